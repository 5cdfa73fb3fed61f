#pragma once
// Where the ATK module (libquenstrel-atk.so) is for this program: the build
// tree's when the program runs from the build tree it was built in, else
// the installed one, found from the program's own folder as installed
// (bin/ → lib/quenstrel/accessibility/), so any prefix works. Empty where
// the program's own path cannot be read.
#include <string>

std::string AtkModulePath();
