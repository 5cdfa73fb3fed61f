#pragma once
// fontconfig's process-long configuration, read once (FcInit), by either
// backend. fontconfig 2.14 keeps a pattern's element array by its offset
// from the pattern, not by a pointer, so a leak checker cannot see that the
// configuration owns the one that /etc/fonts/conf.d/70-no-bitmaps.conf
// adds (scripts/valgrind.supp has it for memcheck); whether LeakSanitizer
// meets a stray word that looks like a pointer to it depends on how the
// program is laid out. Under the sanitizers, what reading the
// configuration allocates is left out of the leak check.
#include <fontconfig/fontconfig.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

inline void ReadFontConfiguration() {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler configurationOwnsWhatItAllocates;
#endif
    FcInit();
}
