/*
 * Resolves the ATK module's path from the executable's own and compiled-in places.
 */
#include "AtkModulePath.h"

#include "ModulePath.h"

std::string AtkModulePath() {
    return ModulePath(ExecutablePath(), QUENSTREL_BUILD_DIR,
                      {QUENSTREL_ATK_MODULE_IN_BUILD_TREE, QUENSTREL_ATK_MODULE_FROM_BINDIR});
}
