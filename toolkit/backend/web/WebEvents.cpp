// The page's events, as the layer's window events.
#include "WebPage.h"
#include "WebWindowSystem.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>

namespace {

// The two masks are independent: buttons 3 with modifiers 2 gives ssLeft, ssRight and ssCtrl
// together.
TShiftState ShiftFrom(int buttons, int modifiers, int pointer) {
    TShiftState shift;
    if (pointer == ppTouch) shift << ssTouch;
    if (pointer == ppPen) shift << ssPen;
    if (modifiers & 1) shift << ssShift;
    if (modifiers & 2) shift << ssCtrl;
    if (modifiers & 4) shift << ssAlt;
    if (buttons & 1) shift << ssLeft;
    if (buttons & 2) shift << ssRight;
    if (buttons & 4) shift << ssMiddle;
    return shift;
}

// Numbered unlike the mask in ShiftFrom: here 1 is the middle button and 2 the right, while there
// bit 2 is right and bit 4 middle. On false, result is left as it was.
bool ButtonFrom(int button, TMouseButton& result) {
    switch (button) {
    case 0: result = mbLeft; return true;
    case 1: result = mbMiddle; return true;
    case 2: result = mbRight; return true;
    default: return false;  // back, forward and the like press nothing here
    }
}

// False tells the caller to drop the event, though Kind may already be set by then.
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

// A finger's reach in client pixels: screen pixels over the window's scale.
int TouchReachAt(double screenScale) {
    // Written as a negated range so that NaN, which fails every comparison, also falls back to 1.
    if (!(screenScale > 0.01 && screenScale < 100)) screenScale = 1;  // no scale the page can have
    // A scale of 2 halves the reach; however large the scale, at least one pixel remains.
    return std::max(1, static_cast<int>(std::lround(kTouchReach / screenScale)));
}

// The browser sends a move at the position of the one before when the
// pointer leaves its window during a drag; the program gets one move per
// motion, as on the desktop.
class TMoveFilter {
public:
    // The comparison is with the last pointer event of whatever kind, so a move at the spot of a
    // press with the same shift state is dropped too. Time is left out: a later time alone does
    // not make a new move.
    bool Repeats(const TWindowEvent& event) const {
        return event.Kind == TEventKind::MouseMove && FKnown && event.Window == FLast.Window &&
               event.X == FLast.X && event.Y == FLast.Y && event.Shift.Bits == FLast.Shift.Bits;
    }
    void Delivered(const TWindowEvent& event) {
        FLast = event;
        FKnown = true;
    }

private:
    TWindowEvent FLast;
    bool FKnown = false;
};

// Shared by qs_page_event and qs_page_moves, so a repeat is caught even when the two moves came in
// by different ways.
TMoveFilter moveFilter;

// Hands a pointer event over unless it repeats the move before it.
void DeliverPointer(WebWindowSystem& windowSystem, const TWindowEvent& event, bool drawNow = true) {
    if (moveFilter.Repeats(event)) return;
    moveFilter.Delivered(event);
    windowSystem.Deliver(event, drawNow);
}

std::uint32_t MillisecondsFrom(double time) {
    // The range check comes first because converting a negative, NaN or too large double to an
    // integer is undefined. The narrowing then wraps at 2^32: 4294967300 becomes 4.
    return time > 0 && time < 1e15 ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(time)) : 0;
}

// The moves of one merged pointer event: x, y and time of each.
constexpr int kMoveWords = 3;
constexpr int kMoveCapacity = 64;
// Static storage keeps the address given out by qs_page_move_buffer valid between calls.
std::array<std::int32_t, kMoveWords * kMoveCapacity> pageMoves{};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void qs_page_flush() {
    if (WebWindowSystem* windowSystem = WebWindowSystem::Current()) windowSystem->FlushOutsideEvents();
}

extern "C" EMSCRIPTEN_KEEPALIVE void qs_page_event(int kind, int window, int x, int y, int button, int buttons,
                                                   int modifiers, double time, int width, int height,
                                                   int pointer, double screenScale) {
    WebWindowSystem* windowSystem = WebWindowSystem::Current();
    TWindowEvent event;
    if (!windowSystem || !Translate(kind, button, event)) return;
    event.Window = TNativeWindow(window);
    event.X = x;
    event.Y = y;
    event.Shift = ShiftFrom(buttons, modifiers, pointer);
    event.Time = MillisecondsFrom(time);
    event.Area = Bounds(0, 0, width, height);
    if (event.Kind == TEventKind::MouseDown && pointer == ppTouch) event.TouchReach = TouchReachAt(screenScale);
    // Other kinds bypass the filter and leave its memory alone: a move after a click is still
    // compared with the pointer event before that click.
    if (kind == pePointerDown || kind == pePointerMove || kind == pePointerUp)
        DeliverPointer(*windowSystem, event);
    else
        windowSystem->Deliver(event);
}

extern "C" EMSCRIPTEN_KEEPALIVE std::int32_t* qs_page_move_buffer() { return pageMoves.data(); }

extern "C" EMSCRIPTEN_KEEPALIVE int qs_page_move_capacity() { return kMoveCapacity; }

extern "C" EMSCRIPTEN_KEEPALIVE void qs_page_moves(int window, int count, int buttons, int modifiers, int pointer) {
    WebWindowSystem* windowSystem = WebWindowSystem::Current();
    if (!windowSystem) return;
    TWindowEvent event;
    event.Kind = TEventKind::MouseMove;
    event.Window = TNativeWindow(window);
    event.Shift = ShiftFrom(buttons, modifiers, pointer);
    // Keeps the reads inside the buffer: a count of 70 handles the first 64 moves, a negative one
    // none.
    count = std::clamp(count, 0, kMoveCapacity);
    for (int i = 0; i < count; ++i) {
        const std::int32_t* move = &pageMoves[std::size_t(i) * kMoveWords];
        event.X = move[0];
        event.Y = move[1];
        // The cast restores times above the signed range: a stored -1 reads as 4294967295.
        event.Time = static_cast<std::uint32_t>(move[2]);
        // With drawNow false the drawing is left to the one DrawQueued call after the loop,
        // instead of being asked for at each move.
        DeliverPointer(*windowSystem, event, false);
    }
    windowSystem->DrawQueued();
}
