#pragma once
// Where the ATK module (libquenstrel-atk.so) is for this program, as any of
// its modules is found (backend/linux/ModulePath.h): under
// lib/quenstrel/accessibility/ as installed. Empty where the program's own
// path cannot be read.
#include <string>

std::string AtkModulePath();
