#pragma once
// The frame the page draws around a top-level window's client area: the
// metrics of Windows' default sizeable frame (a 4-pixel border on each
// side, a 19-pixel caption), so a form gets the same client area in the
// browser as the Windows program does.
#include "Types.h"

constexpr int kFrameBorder = 4;
constexpr int kCaptionHeight = 19;

inline TRect ClientInFrame(TSize frame) {
    return {kFrameBorder, kFrameBorder + kCaptionHeight, frame.Width - kFrameBorder,
            frame.Height - kFrameBorder};
}

inline TSize FrameAround(TSize client) {
    return {client.Width + 2 * kFrameBorder, client.Height + kCaptionHeight + 2 * kFrameBorder};
}
