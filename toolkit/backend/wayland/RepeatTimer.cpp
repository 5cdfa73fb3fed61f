/*
 * Wraps a timerfd and an epoll set that joins it with the display's descriptor; Follow arms or
 * disarms the timer at an absolute time on Now's clock.
 */
#include "RepeatTimer.h"

#include "WindowSystem.h"

#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

RepeatTimer::RepeatTimer(int displayDescriptor) {
    FTimer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    FEither = epoll_create1(EPOLL_CLOEXEC);
    epoll_event display{}, timer{};
    display.events = timer.events = EPOLLIN;
    display.data.fd = displayDescriptor;
    timer.data.fd = FTimer;
    if (FTimer < 0 || FEither < 0 || epoll_ctl(FEither, EPOLL_CTL_ADD, displayDescriptor, &display) != 0 ||
        epoll_ctl(FEither, EPOLL_CTL_ADD, FTimer, &timer) != 0) {
        // Taken before the closes, which can change errno. The destructor does not run when a
        // constructor throws, so both descriptors are closed here.
        const std::string why = std::strerror(errno);
        if (FTimer >= 0) close(FTimer);
        if (FEither >= 0) close(FEither);
        throw EWindowSystemUnavailable("Cannot make the keyboard's repeat timer: " + why + ".");
    }
}

RepeatTimer::~RepeatTimer() {
    close(FEither);
    close(FTimer);
}

std::int64_t RepeatTimer::Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void RepeatTimer::Follow(bool active, std::int64_t due) {
    if (active == FArmed && (!active || due == FArmedAt)) return;
    itimerspec at{};
    if (active) {
        at.it_value.tv_sec = time_t(due / 1000000);
        // A due of 2500000 becomes 2 seconds and 500000000 nanoseconds.
        at.it_value.tv_nsec = long(due % 1000000) * 1000;
        if (at.it_value.tv_sec <= 0 && at.it_value.tv_nsec <= 0) at.it_value.tv_nsec = 1;  // zero would disarm
    }
    // When not active, `at` is still all zero, which disarms the timer.
    timerfd_settime(FTimer, TFD_TIMER_ABSTIME, &at, nullptr);
    FArmed = active;
    FArmedAt = due;
}
