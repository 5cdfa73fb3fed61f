// The page's events, as the layer's window events.
#include "WebPage.h"
#include "WebWindowSystem.h"

#include <emscripten/emscripten.h>

namespace {

TShiftState ShiftFrom(int buttons, int modifiers) {
    TShiftState shift;
    if (modifiers & 1) shift << ssShift;
    if (modifiers & 2) shift << ssCtrl;
    if (modifiers & 4) shift << ssAlt;
    if (buttons & 1) shift << ssLeft;
    if (buttons & 2) shift << ssRight;
    if (buttons & 4) shift << ssMiddle;
    return shift;
}

bool ButtonFrom(int button, TMouseButton& result) {
    switch (button) {
    case 0: result = mbLeft; return true;
    case 1: result = mbMiddle; return true;
    case 2: result = mbRight; return true;
    default: return false;  // back, forward and the like press nothing here
    }
}

bool Translate(int kind, int button, TWindowEvent& event) {
    switch (kind) {
    case pePointerDown: event.Kind = TEventKind::MouseDown; return ButtonFrom(button, event.Button);
    case pePointerMove: event.Kind = TEventKind::MouseMove; return true;
    case pePointerUp: event.Kind = TEventKind::MouseUp; return ButtonFrom(button, event.Button);
    case peClick: event.Kind = TEventKind::Click; return true;
    case peCaptureLost: event.Kind = TEventKind::CaptureLost; return true;
    case peFocusLost: event.Kind = TEventKind::FocusLost; return true;
    case pePaint: event.Kind = TEventKind::Paint; return true;
    default: return false;
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void qs_page_flush() {
    if (WebWindowSystem* windowSystem = WebWindowSystem::Current()) windowSystem->FlushOutsideEvents();
}

extern "C" EMSCRIPTEN_KEEPALIVE void qs_page_event(int kind, int window, int x, int y, int button, int buttons,
                                                   int modifiers, double time, int width, int height) {
    WebWindowSystem* windowSystem = WebWindowSystem::Current();
    TWindowEvent event;
    if (!windowSystem || !Translate(kind, button, event)) return;
    event.Window = TNativeWindow(window);
    event.X = x;
    event.Y = y;
    event.Shift = ShiftFrom(buttons, modifiers);
    event.Time = time > 0 && time < 1e15 ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(time)) : 0;
    event.Area = Bounds(0, 0, width, height);
    windowSystem->Deliver(event);
}
