#pragma once
// Window events waiting for the loop, first in first out. Wayland's
// listeners only note what happened; the loop hands each event to the
// layer, so a handler that waits for messages (a modal box) never runs
// inside libwayland's dispatch. Grows only past its largest burst so far.
#include "WindowSystem.h"

#include <cstddef>
#include <vector>

class EventRing {
public:
    EventRing() : FSlots(64) {}
    bool IsEmpty() const { return FCount == 0; }
    void Push(const TWindowEvent& event) {
        if (FCount == FSlots.size()) Grow();
        FSlots[(FFirst + FCount) % FSlots.size()] = event;
        ++FCount;
    }
    TWindowEvent Pop() {
        TWindowEvent event = FSlots[FFirst];
        FFirst = (FFirst + 1) % FSlots.size();
        --FCount;
        return event;
    }

private:
    void Grow() {
        std::vector<TWindowEvent> larger(FSlots.size() * 2);
        for (std::size_t i = 0; i < FCount; ++i) larger[i] = FSlots[(FFirst + i) % FSlots.size()];
        FSlots.swap(larger);
        FFirst = 0;
    }
    std::vector<TWindowEvent> FSlots;
    std::size_t FFirst = 0, FCount = 0;
};
