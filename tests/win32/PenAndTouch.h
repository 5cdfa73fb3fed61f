#pragma once
// Presses as Windows makes them from a finger and from a pen: a left press
// and release at the pointer's place each, whose mouse messages carry the
// signature Windows puts in the extra information of such messages.
void SendTouchAndPenPresses();
