#pragma once
// The window-system side of the accessibility bridge on X11
// (TAccessibilityHost), and the keys in the bridge's terms.
#include "AccessibilityHost.h"

#include <X11/Xlib.h>

class X11AccessibilityHost final : public TAccessibilityHost {
public:
    X11AccessibilityHost(Display* display, Window root, Atom frameExtents)
        : FDisplay(display), FRoot(root), FFrameExtents(frameExtents) {}

    bool AnnouncesAccessibilityBus() override;
    int InputDescriptor() override { return ConnectionNumber(FDisplay); }
    void Flush() override { XFlush(FDisplay); }
    TPoint OriginInTopLevel(TNativeWindow window, TNativeWindow topLevel) override;
    std::optional<TPoint> ClientOnScreen(TNativeWindow topLevel) override;
    TRect FrameExtents(TNativeWindow topLevel) override;

private:
    TPoint Translate(Window from, Window to);

    Display* FDisplay;
    Window FRoot;
    Atom FFrameExtents;
};

// The key event as GTK would hand it to the bridge.
TAccessibleKeyEvent AccessibleKey(const XKeyEvent& key);
