// Which outputs each window is on, and the scale its buffers take: the
// largest of those outputs' (WaylandOutputs::ScaleFor). A new scale gives
// the window new buffers and repaints it.
#include "WaylandWindowSystem.h"

#include "WaylandListeners.h"

// wl_output.release came with version 3; before it the proxy is only destroyed.
void WaylandWindowSystem::ReleaseOutput(wl_output* output) {
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(output)) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output);
    else
        wl_output_destroy(output);
}

// A monitor unplugged: no window is on it any more, whether or not the
// compositor says so, and none keeps its scale for it.
void WaylandWindowSystem::RemoveGlobal(std::uint32_t name) {
    wl_output* output = FOutputs.Remove(name);
    if (!output) return;
    for (auto& [id, window] : FWindows)
        if (window->TopParts) window->TopParts->Outputs.Leave(output);
    ReleaseOutput(output);
    RescaleAll();
}

// An output's new mode or scale, complete.
void WaylandWindowSystem::OutputDone(wl_output* output) {
    FOutputs.Done(output);
    RescaleAll();
}

// An output released since (or not yet known) is none of the window's.
void WaylandWindowSystem::SurfaceEnter(wl_surface* surface, wl_output* output) {
    Window* top = FindTop(surface);
    if (!top || !output || !FOutputs.Knows(output)) return;
    top->TopParts->Outputs.Enter(output);
    Rescale(*top);
}

void WaylandWindowSystem::SurfaceLeave(wl_surface* surface, wl_output* output) {
    Window* top = FindTop(surface);
    if (!top || !output) return;
    top->TopParts->Outputs.Leave(output);
    Rescale(*top);
}

void WaylandWindowSystem::Rescale(Window& top) {
    TopLevelParts& parts = *top.TopParts;
    const int scale = FOutputs.ScaleFor(parts.Outputs, parts.Scale);
    if (scale == parts.Scale) return;
    parts.Scale = scale;
    if (!parts.Configured) return;  // the first configure makes the picture at this scale
    Remake(top, top.Bounds.Width(), top.Bounds.Height(), scale);
    PushPaint(top);
}

void WaylandWindowSystem::RescaleAll() {
    for (auto& [id, window] : FWindows)
        if (window->TopParts) Rescale(*window);
}
