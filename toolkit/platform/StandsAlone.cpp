// Compiled with this folder alone on the include path: the boundary's
// headers must never reach up into the component classes.
#include "WindowSystem.h"
#include "ShownCaption.h"
