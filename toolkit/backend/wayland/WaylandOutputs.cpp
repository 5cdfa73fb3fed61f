/*
 * Keeps the list of outputs and works out from it the scale for a window's buffers. Mode and Scale
 * write pending values, and Done copies them to the ones ScaleFor and FirstSize read.
 */
#include "WaylandOutputs.h"

#include <algorithm>

// Entering twice adds the output once, so a single Leave removes it.
void OutputSet::Enter(wl_output* output) {
    FEverEntered = true;
    if (std::find(FOutputs.begin(), FOutputs.end(), output) == FOutputs.end()) FOutputs.push_back(output);
}

void OutputSet::Leave(wl_output* output) {
    FOutputs.erase(std::remove(FOutputs.begin(), FOutputs.end(), output), FOutputs.end());
}

void WaylandOutputs::Add(wl_output* output, std::uint32_t name) {
    Output added;
    added.Proxy = output;
    added.Name = name;
    FOutputs.push_back(added);
}

wl_output* WaylandOutputs::Remove(std::uint32_t name) {
    auto it = std::find_if(FOutputs.begin(), FOutputs.end(), [&](const Output& o) { return o.Name == name; });
    if (it == FOutputs.end()) return nullptr;
    wl_output* output = it->Proxy;
    FOutputs.erase(it);
    return output;
}

std::vector<wl_output*> WaylandOutputs::All() const {
    std::vector<wl_output*> all;
    for (const Output& output : FOutputs) all.push_back(output.Proxy);
    return all;
}

// The pointer is into the vector: Add or Remove may invalidate it.
WaylandOutputs::Output* WaylandOutputs::Find(wl_output* output) {
    auto it = std::find_if(FOutputs.begin(), FOutputs.end(), [&](const Output& o) { return o.Proxy == output; });
    return it == FOutputs.end() ? nullptr : &*it;
}

const WaylandOutputs::Output* WaylandOutputs::Find(wl_output* output) const {
    return const_cast<WaylandOutputs*>(this)->Find(output);
}

void WaylandOutputs::Mode(wl_output* output, int width, int height) {
    if (Output* found = Find(output)) found->PendingWidth = width, found->PendingHeight = height;
}

void WaylandOutputs::Scale(wl_output* output, int scale) {
    // Keeps the scale at 1 or more, which FirstSize relies on when dividing.
    if (Output* found = Find(output)) found->PendingScale = scale > 0 ? scale : 1;
}

void WaylandOutputs::Done(wl_output* output) {
    Output* found = Find(output);
    if (!found) return;
    found->Scale = found->PendingScale;
    found->Width = found->PendingWidth;
    found->Height = found->PendingHeight;
}

// A window on outputs of scale 1 and 2 gets 2; leaving the second gives 1, and leaving both keeps
// 1. With no outputs known, current stays too.
int WaylandOutputs::ScaleFor(const OutputSet& on, int current) const {
    if (on.EverEntered() && on.IsEmpty()) return current;
    int largest = 0;
    for (const Output& output : FOutputs)
        if (!on.EverEntered() || std::find(on.Outputs().begin(), on.Outputs().end(), output.Proxy) != on.Outputs().end())
            largest = std::max(largest, output.Scale);
    return largest > 0 ? largest : current;
}

TSize WaylandOutputs::FirstSize() const {
    if (FOutputs.empty()) return {};
    const Output& first = FOutputs.front();
    // A 3840x2160 mode at scale 2 gives 1920x1080. Until the first Done the size is 0x0.
    return {first.Width / first.Scale, first.Height / first.Scale};
}
