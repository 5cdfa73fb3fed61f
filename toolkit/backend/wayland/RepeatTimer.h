#pragma once
// The clock a held key repeats by: a timerfd that the loop polls beside the
// display's descriptor, and one descriptor readable when either is (an
// epoll set), for the accessibility bridge's wait, which polls one
// descriptor of the window system's beside the bus's.
#include <cstdint>

class RepeatTimer {
public:
    // Throws EWindowSystemUnavailable where the system gives no timer.
    explicit RepeatTimer(int displayDescriptor);
    ~RepeatTimer();
    RepeatTimer(const RepeatTimer&) = delete;
    RepeatTimer& operator=(const RepeatTimer&) = delete;

    // The monotonic clock, in microseconds.
    static std::int64_t Now();
    // Wakes the loop at `due` (Now's clock) while `active`, else never.
    // Setting it anew clears an expiry not yet read; set as it is, it
    // costs nothing.
    void Follow(bool active, std::int64_t due);

    int Descriptor() const { return FTimer; }
    // Readable while the display's descriptor or the timer is.
    int InputDescriptor() const { return FEither; }

private:
    int FTimer = -1;
    int FEither = -1;
    bool FArmed = false;
    std::int64_t FArmedAt = 0;
};
