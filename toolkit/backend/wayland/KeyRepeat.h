#pragma once
// A held key's repeated presses, which Wayland leaves to the client: the
// compositor says how fast (wl_keyboard.repeat_info) and sends one press
// and one release. The last key pressed that repeats is the one that
// repeats; its release, the focus leaving or a new keymap stops it, the
// release of another key does not. Times are the loop's clock, in
// microseconds; the repeated presses carry the compositor's time of the
// press moved on by as much.
//
// When the program was busy past several due times, the next press goes
// out alone and the one after falls due an interval later: the presses
// missed are dropped, never delivered as a burst (the X server sends each
// as it falls due, and a busy client reads them all at once, acting on
// keys the user let go of long before).
#include <cstdint>

class KeyRepeat {
public:
    // rate: presses a second, 0 for none; delay: milliseconds from the
    // press to the first repeat. Negative values count as 0. The key held
    // now goes on at the new pace from its next press on.
    void SetRate(int rate, int delay);

    // A compositor's press: `repeats` is the keymap's word for the key.
    void Press(std::uint32_t key, bool repeats, std::uint32_t time, std::int64_t now);
    void Release(std::uint32_t key);
    void Stop() { FActive = false; }

    bool Active() const { return FActive; }
    // When the next press falls due (only while Active).
    std::int64_t Due() const { return FDue; }

    struct Repeated {
        std::uint32_t Key = 0;
        std::uint32_t Time = 0;  // the compositor's clock, in milliseconds
    };
    // Takes the press due by `now`, if there is one, and schedules the next.
    bool TakeDue(std::int64_t now, Repeated& press);

private:
    std::int64_t Interval() const { return 1000000 / FRate; }

    int FRate = 25, FDelay = 600;  // until the compositor says: sway's and X's usual pace
    bool FActive = false;
    std::uint32_t FKey = 0;
    std::uint32_t FPressTime = 0;
    std::int64_t FPressedAt = 0, FDue = 0;
};
