/*
 * Provides the single object that the global Mouse points at.
 */
#include "TMouse.h"

namespace {
TMouse theMouse;
}

TMouse* Mouse = &theMouse;
