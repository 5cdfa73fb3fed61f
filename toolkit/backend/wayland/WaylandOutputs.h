#pragma once
// The compositor's outputs (monitors) with the integer scale and size each
// reports, as they come (wl_registry.global) and go (global_remove: a
// monitor unplugged), and the outputs a window is on (wl_surface.enter and
// leave). Bookkeeping only: the backend binds and releases the proxies.
#include "Types.h"

#include <cstdint>
#include <vector>

struct wl_output;

// The outputs one window's surface has entered and not left.
class OutputSet {
public:
    void Enter(wl_output* output);
    void Leave(wl_output* output);
    bool IsEmpty() const { return FOutputs.empty(); }
    // It entered one once: before that the compositor has not said where it shows.
    bool EverEntered() const { return FEverEntered; }
    const std::vector<wl_output*>& Outputs() const { return FOutputs; }

private:
    std::vector<wl_output*> FOutputs;
    bool FEverEntered = false;
};

class WaylandOutputs {
public:
    // A bound output of the registry's global `name`.
    void Add(wl_output* output, std::uint32_t name);
    // Forgets the global's output and returns it for the caller to drop
    // from every OutputSet and release; null if it is not an output.
    wl_output* Remove(std::uint32_t name);
    std::vector<wl_output*> All() const;
    bool Knows(wl_output* output) const { return Find(output) != nullptr; }

    // The output's events: mode and scale apply with its done.
    void Mode(wl_output* output, int width, int height);
    void Scale(wl_output* output, int scale);
    void Done(wl_output* output);

    // The scale a window's buffers take, as GTK chooses it: the largest of
    // the outputs it is on, so it is sharp on each. Before it has entered
    // any, the largest of all: wherever the compositor shows its first
    // frame, that frame is fine (at worst finer than needed, and redrawn
    // once the compositor says where it is). On none any more (its output
    // gone, or hidden), the scale it had.
    int ScaleFor(const OutputSet& on, int current) const;
    // The first output's size in logical pixels (none: empty).
    TSize FirstSize() const;

private:
    struct Output {
        wl_output* Proxy = nullptr;
        std::uint32_t Name = 0;
        int Scale = 1, PendingScale = 1;
        int Width = 0, Height = 0, PendingWidth = 0, PendingHeight = 0;
    };
    Output* Find(wl_output* output);
    const Output* Find(wl_output* output) const;

    std::vector<Output> FOutputs;  // in the order the compositor announced them
};
