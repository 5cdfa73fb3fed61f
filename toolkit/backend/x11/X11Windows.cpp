// Making windows: top-level windows with the properties a window manager
// reads (ICCCM and EWMH), child windows, and their bookkeeping.
#include "X11WindowSystem.h"

#include "X11Properties.h"
#include "X11WindowName.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <optional>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

// FocusChange and LeaveWindow: to know when the keyboard goes elsewhere.
const long topLevelEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | StructureNotifyMask | PropertyChangeMask | FocusChangeMask |
                            LeaveWindowMask;
const long childEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// How long to wait for a window manager to tell the frame's size.
const std::chrono::milliseconds frameExtentsTimeout{250};

}  // namespace

TNativeWindow X11WindowSystem::CreateTopLevelWindow(const TTopLevelWindowParams& params) {
    XSetWindowAttributes attributes{};
    attributes.background_pixel = FPixels.FromColor(params.Background);
    attributes.background_pixmap = None;
    attributes.event_mask = topLevelEvents;
    attributes.bit_gravity = NorthWestGravity;
    unsigned long mask = CWEventMask | CWBitGravity | (params.EraseBackground ? CWBackPixel : CWBackPixmap);
    TSize size = params.ClientSize.value_or(TSize{params.Frame.Width(), params.Frame.Height()});
    int width = std::max(size.Width, 1), height = std::max(size.Height, 1);
    Window window = XCreateWindow(FDisplay, FRoot, params.Frame.Left, params.Frame.Top, width, height, 0,
                                  CopyFromParent, InputOutput, CopyFromParent, mask, &attributes);
    SetTopLevelProperties(window, params, {width, height});
    WindowState& state = FWindows[window];
    state.Width = width;
    state.Height = height;
    state.Frame = {width, height};
    // The frame's outer size was given: the client gets what the frame leaves.
    if (!params.ClientSize && WindowManagerRuns()) {
        state.AwaitingFrame = true;
        if (WindowManagerAnswersFrameExtents()) RequestFrameExtents(window);
    }
    return window;
}

void X11WindowSystem::SetTopLevelProperties(Window window, const TTopLevelWindowParams& params, TSize size) {
    SetNames(window, params.Caption);

    std::string resName = params.ProgramName, resClass = params.ProgramName;
    std::transform(resName.begin(), resName.end(), resName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    XClassHint classHint{resName.data(), resClass.data()};
    XSetClassHint(FDisplay, window, &classHint);

    char host[256] = {};
    gethostname(host, sizeof host - 1);
    XTextProperty machine;
    char* hostList[] = {host};
    if (XStringListToTextProperty(hostList, 1, &machine)) {
        XSetWMClientMachine(FDisplay, window, &machine);
        XFree(machine.value);
    }
    long pid = static_cast<long>(getpid());
    XChangeProperty(FDisplay, window, FAtoms._NET_WM_PID, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&pid), 1);

    Atom protocols[] = {FAtoms.WM_DELETE_WINDOW};
    XSetWMProtocols(FDisplay, window, protocols, 1);

    XSizeHints sizeHints{};
    sizeHints.flags = USPosition | USSize | PWinGravity;
    sizeHints.x = params.Frame.Left;
    sizeHints.y = params.Frame.Top;
    sizeHints.width = size.Width;
    sizeHints.height = size.Height;
    sizeHints.win_gravity = NorthWestGravity;  // Left and Top place the frame's outer corner
    XSetWMNormalHints(FDisplay, window, &sizeHints);

    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(FDisplay, window, &hints);

    if (params.Owner) {
        XSetTransientForHint(FDisplay, window, params.Owner);
        Atom dialog = FAtoms._NET_WM_WINDOW_TYPE_DIALOG;
        XChangeProperty(FDisplay, window, FAtoms._NET_WM_WINDOW_TYPE, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&dialog), 1);
    }
    if (params.Icon) SetIcon(window, *params.Icon);
}

// The caption goes to WM_NAME and WM_ICON_NAME in a form every window
// manager reads, and as UTF-8 to the EWMH names (both with control
// characters shown as every backend shows them).
void X11WindowSystem::SetNames(Window window, const std::string& caption) {
    X11WindowName name = EncodeWindowName(caption);
    XTextProperty property{};
    property.encoding = name.CompoundText ? FAtoms.COMPOUND_TEXT : XA_STRING;
    property.format = 8;
    property.nitems = name.Bytes.size();
    property.value = reinterpret_cast<unsigned char*>(name.Bytes.data());
    XSetWMName(FDisplay, window, &property);
    XSetWMIconName(FDisplay, window, &property);
    for (Atom ewmhName : {FAtoms._NET_WM_NAME, FAtoms._NET_WM_ICON_NAME})
        XChangeProperty(FDisplay, window, ewmhName, FAtoms.UTF8_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(name.Utf8.data()), static_cast<int>(name.Utf8.size()));
}

void X11WindowSystem::SetIcon(Window window, const DecodedImage& icon) {
    // _NET_WM_ICON: width, height, then ARGB rows, each in a long as Xlib wants for format 32.
    std::vector<unsigned long> data;
    data.reserve(2 + icon.Pixels.size());
    data.push_back(static_cast<unsigned long>(icon.Width));
    data.push_back(static_cast<unsigned long>(icon.Height));
    for (std::uint32_t argb : icon.Pixels) data.push_back(argb);
    XChangeProperty(FDisplay, window, FAtoms._NET_WM_ICON, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
}

bool X11WindowSystem::WindowManagerRuns() {
    return ReadLongProperty(FDisplay, FRoot, FAtoms._NET_SUPPORTING_WM_CHECK, XA_WINDOW, 1).size() == 1;
}

// Some managers (sway's XWayland) run but never answer the request: asking
// them would only wait out the timeout.
bool X11WindowSystem::WindowManagerAnswersFrameExtents() {
    const unsigned long enoughForAnyManager = 4096;
    const std::vector<long> supported =
        ReadLongProperty(FDisplay, FRoot, FAtoms._NET_SUPPORTED, XA_ATOM, enoughForAnyManager);
    return std::find(supported.begin(), supported.end(), static_cast<long>(FAtoms._NET_REQUEST_FRAME_EXTENTS)) !=
           supported.end();
}

// Asks the window manager how thick its frame around window will be, and
// waits a little for the answer so the first frame has the right size. A
// later answer still fits the window (TranslateProperty).
void X11WindowSystem::RequestFrameExtents(Window window) {
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = FAtoms._NET_REQUEST_FRAME_EXTENTS;
    request.xclient.format = 32;
    XSendEvent(FDisplay, FRoot, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(FDisplay);

    auto deadline = std::chrono::steady_clock::now() + frameExtentsTimeout;
    XEvent event;
    while (!XCheckTypedWindowEvent(FDisplay, window, PropertyNotify, &event) ||
           event.xproperty.atom != FAtoms._NET_FRAME_EXTENTS) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return;
        pollfd fd{ConnectionNumber(FDisplay), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left.count()));
        XEventsQueued(FDisplay, QueuedAfterReading);
    }
    WindowState& state = FWindows[window];
    if (std::optional<TSize> client = FitToFrame(window, state)) {
        state.Width = client->Width;
        state.Height = client->Height;
    }
}

// The frame's outer size is what was asked for: the client gets the rest.
// Returns the new client size, which the ConfigureNotify to come confirms.
std::optional<TSize> X11WindowSystem::FitToFrame(Window window, WindowState& state) {
    // left, right, top, bottom
    std::vector<long> extents = ReadLongProperty(FDisplay, window, FAtoms._NET_FRAME_EXTENTS, XA_CARDINAL, 4);
    if (extents.size() != 4) return std::nullopt;
    TSize client{std::max(state.Frame.Width - static_cast<int>(extents[0] + extents[1]), 1),
                 std::max(state.Frame.Height - static_cast<int>(extents[2] + extents[3]), 1)};
    XResizeWindow(FDisplay, window, client.Width, client.Height);
    state.AwaitingFrame = false;
    return client;
}

bool X11WindowSystem::TranslateProperty(const XPropertyEvent& property) {
    WindowState* state = Find(property.window);
    if (state && state->AwaitingFrame && property.atom == FAtoms._NET_FRAME_EXTENTS) FitToFrame(property.window, *state);
    return false;
}

// X11 has no push buttons of its own: every child window is plain, and the
// layer draws it.
TNativeWindow X11WindowSystem::CreateChildWindow(TNativeWindow parent, const TChildWindowParams& params) {
    const TRect& bounds = params.Bounds;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = FPixels.FromColor(params.Background);
    attributes.event_mask = childEvents;
    int width = std::max(bounds.Width(), 1), height = std::max(bounds.Height(), 1);
    Window window = XCreateWindow(FDisplay, parent, bounds.Left, bounds.Top, width, height, 0, CopyFromParent,
                                  InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    WindowState& state = FWindows[window];
    state.Parent = parent;
    state.Width = width;
    state.Height = height;
    return window;
}

void X11WindowSystem::ShowWindow(TNativeWindow window) { XMapWindow(FDisplay, window); }

void X11WindowSystem::DestroyWindow(TNativeWindow window) {
    ForgetWindow(window);
    XDestroyWindow(FDisplay, window);
}

// Drops what the backend keeps for the window and its descendants, which
// X destroys with it.
void X11WindowSystem::ForgetWindow(Window window) {
    std::vector<Window> children;
    for (const auto& [id, state] : FWindows)
        if (state.Parent == window) children.push_back(id);
    for (Window child : children) ForgetWindow(child);
    ForgetTextDrawable(window);
    if (WindowState* state = Find(window)) {
        ForgetTextDrawable(state->Buffer);
        if (state->Buffer) XFreePixmap(FDisplay, state->Buffer);
        FWindows.erase(window);
    }
}

TRect X11WindowSystem::ClientRect(TNativeWindow window) {
    WindowState* state = Find(window);
    return state ? Bounds(0, 0, state->Width, state->Height) : TRect{};
}
