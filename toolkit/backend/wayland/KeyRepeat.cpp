#include "KeyRepeat.h"

void KeyRepeat::SetRate(int rate, int delay) {
    FRate = rate > 0 ? rate : 0;
    FDelay = delay > 0 ? delay : 0;
    if (FRate == 0) FActive = false;
}

void KeyRepeat::Press(std::uint32_t key, bool repeats, std::uint32_t time, std::int64_t now) {
    // A key that does not repeat (a modifier) leaves the held one going.
    if (!repeats) return;
    if (FRate == 0) {
        FActive = false;
        return;
    }
    FActive = true;
    FKey = key;
    FPressTime = time;
    FPressedAt = now;
    FDue = now + std::int64_t(FDelay) * 1000;
}

void KeyRepeat::Release(std::uint32_t key) {
    if (FActive && key == FKey) FActive = false;
}

bool KeyRepeat::TakeDue(std::int64_t now, Repeated& press) {
    if (!FActive || now < FDue) return false;
    press.Key = FKey;
    press.Time = FPressTime + std::uint32_t((FDue - FPressedAt) / 1000);
    FDue += Interval();
    if (FDue <= now) FDue = now + Interval();  // late: the ones missed are dropped
    return true;
}
