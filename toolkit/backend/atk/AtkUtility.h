#pragma once
// ATK's utility class as a toolkit provides it (GTK does the same): the
// root, the toolkit's name and version, and the key-event listeners the
// AT-SPI bridge registers, which see every key before the program does.
#include "AccessibilityHost.h"

#include <atk/atk.h>

// From now on ATK's root is `root` (borrowed; it outlives the bridge).
void InstallAtkUtility(AtkObject* root, const char* toolkitVersion);
// Calls every key-event listener with the key; true if one consumed it.
bool NotifyKeyListeners(const TAccessibleKeyEvent& key);
