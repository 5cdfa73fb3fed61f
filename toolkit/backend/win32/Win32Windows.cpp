// Windows and their messages: the window classes, making and showing
// windows, the message loop, and the window procedure that turns each
// message into the layer's event.
#include "Win32WindowSystem.h"

#include "Exception.h"
#include "ShownCaption.h"
#include "Win32Text.h"


namespace {

Win32WindowSystem* theWindowSystem = nullptr;  // the window procedure's way back

const wchar_t plainChildClass[] = L"QuenstrelChild";

// keys: the MK_ flags a mouse message carries; Alt is not among them.
TShiftState ShiftFromKeys(WPARAM keys, bool altHeld) {
    TShiftState shift;
    if (keys & MK_SHIFT) shift << ssShift;
    if (keys & MK_CONTROL) shift << ssCtrl;
    if (altHeld) shift << ssAlt;
    if (keys & MK_LBUTTON) shift << ssLeft;
    if (keys & MK_MBUTTON) shift << ssMiddle;
    if (keys & MK_RBUTTON) shift << ssRight;
    return shift;
}

// The MK_ flags of the moment, for messages that carry none (keys).
WPARAM HeldKeys() {
    WPARAM keys = 0;
    if (GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
    if (GetKeyState(VK_LBUTTON) < 0) keys |= MK_LBUTTON;
    if (GetKeyState(VK_MBUTTON) < 0) keys |= MK_MBUTTON;
    if (GetKeyState(VK_RBUTTON) < 0) keys |= MK_RBUTTON;
    return keys;
}

TKey KeyFromVirtualKey(WPARAM key) {
    switch (key) {
    case VK_RETURN: return keyEnter;
    case VK_SPACE: return keySpace;
    case VK_ESCAPE: return keyEscape;
    case VK_TAB: return keyTab;
    default: return keyOther;
    }
}

// The first main window opens as the program was started: normal,
// maximised or minimised (the show request in STARTUPINFO).
int StartUpShowState() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL;
}

}  // namespace

// Registers our window class of that name on first use. Every class keeps a
// DC of its own for the window's life (CS_OWNDC), so a drag step fetches
// none; top-level ones carry the program's icon, the resource MAINICON, as
// on every Windows program.
const wchar_t* Win32WindowSystem::WindowClass(const std::wstring& name, bool topLevel) {
    for (const std::wstring& registered : FWindowClasses)
        if (registered == name) return registered.c_str();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = FInstance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.lpszClassName = name.c_str();
    if (topLevel) {
        windowClass.hIcon = LoadIconW(FInstance, L"MAINICON");
        windowClass.hIconSm = static_cast<HICON>(LoadImageW(FInstance, L"MAINICON", IMAGE_ICON,
                                                            GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), 0));
    }
    if (!RegisterClassExW(&windowClass))
        throw Exception("The window class " + Narrow(name) + " cannot be registered");
    FWindowClasses.push_back(name);
    return FWindowClasses.back().c_str();
}

TNativeWindow Win32WindowSystem::CreateTopLevelWindow(const TTopLevelWindowParams& params) {
    theWindowSystem = this;
    DWORD style = params.Owner ? WS_POPUP | WS_CAPTION | WS_SYSMENU : WS_OVERLAPPEDWINDOW;
    style |= WS_CLIPCHILDREN;  // drawing on the form never covers its controls
    DWORD exStyle = params.Owner ? WS_EX_DLGMODALFRAME : 0;
    RECT frame{params.Frame.Left, params.Frame.Top, params.Frame.Right, params.Frame.Bottom};
    if (params.ClientSize) {
        RECT client{0, 0, params.ClientSize->Width, params.ClientSize->Height};
        AdjustWindowRectEx(&client, style, FALSE, exStyle);
        frame.right = frame.left + (client.right - client.left);
        frame.bottom = frame.top + (client.bottom - client.top);
    }
    const wchar_t* windowClass =
        WindowClass(params.ClassName.empty() ? L"QuenstrelForm" : Widen(params.ClassName), true);
    // Handed to WM_NCCREATE: the first messages come from inside CreateWindowExW.
    WindowState state;
    state.EraseBackground = params.EraseBackground;
    state.Background = params.Background;
    HWND window = CreateWindowExW(exStyle, windowClass, Widen(ShownCaption(params.Caption)).c_str(), style, frame.left, frame.top,
                             frame.right - frame.left, frame.bottom - frame.top, AsHwnd(params.Owner), nullptr,
                             FInstance, &state);
    if (!window) throw Exception("The window '" + params.Caption + "' cannot be made");
    return AsWindow(window);
}

TNativeWindow Win32WindowSystem::CreateChildWindow(TNativeWindow parent, const TChildWindowParams& params) {
    theWindowSystem = this;
    const TRect& b = params.Bounds;
    bool pushButton = params.Kind == TChildWindowKind::PushButton;
    const wchar_t* windowClass = pushButton ? L"BUTTON" : WindowClass(plainChildClass, false);
    WindowState state;
    state.Parent = AsHwnd(parent);
    state.PushButton = pushButton;
    state.Background = params.Background;
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (pushButton ? WS_TABSTOP | BS_PUSHBUTTON : WS_CLIPCHILDREN);
    HWND window = CreateWindowExW(0, windowClass, Widen(params.Caption).c_str(), style,
                                  b.Left, b.Top, b.Width(), b.Height(), AsHwnd(parent), nullptr, FInstance, &state);
    if (!window) throw Exception("The control '" + params.Caption + "' cannot be made");
    if (pushButton) {
        // The system's own class sends us no WM_NCCREATE: keep its state here.
        FWindows[window] = state;
        if (params.Font) SendMessageW(window, WM_SETFONT, static_cast<WPARAM>(params.Font), FALSE);
    }
    return AsWindow(window);
}

void Win32WindowSystem::ShowWindow(TNativeWindow handle) {
    HWND window = AsHwnd(handle);
    WindowState* state = Find(window);
    int show = SW_SHOW;
    if (state && !state->Parent && !GetWindow(window, GW_OWNER)) {
        show = FShownFirstWindow ? SW_SHOWNORMAL : StartUpShowState();
        FShownFirstWindow = true;
    }
    ::ShowWindow(window, show);
}

void Win32WindowSystem::DestroyWindow(TNativeWindow handle) {
    HWND window = AsHwnd(handle);
    WindowState* state = Find(window);
    bool pushButton = state && state->PushButton;
    ::DestroyWindow(window);
    if (pushButton) Forget(window);  // our own classes forget on WM_NCDESTROY
}

TRect Win32WindowSystem::ClientRect(TNativeWindow window) {
    RECT client{};
    GetClientRect(AsHwnd(window), &client);
    return {client.left, client.top, client.right, client.bottom};
}

Win32WindowSystem::WindowState* Win32WindowSystem::Find(HWND window) {
    auto it = FWindows.find(window);
    return it == FWindows.end() ? nullptr : &it->second;
}

// Drops what the backend keeps for the window and its children, which
// Windows destroys with it.
void Win32WindowSystem::Forget(HWND window) {
    std::vector<HWND> children;
    for (const auto& [id, state] : FWindows)
        if (state.Parent == window) children.push_back(id);
    for (HWND child : children) Forget(child);
    if (WindowState* state = Find(window)) {
        ReleaseBuffer(*state);
        if (state->Dc) ReleaseDC(window, state->Dc);
        FWindows.erase(window);
    }
}

void Win32WindowSystem::WaitAndDispatch() {
    MSG msg;
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) throw Exception("The window system's message queue failed");
    if (got == 0) {
        // Somebody asked the whole program to quit: close every window.
        std::vector<HWND> topLevel;
        for (const auto& [window, state] : FWindows)
            if (!state.Parent) topLevel.push_back(window);
        for (HWND window : topLevel) Deliver(TEventKind::Close, window);
        return;
    }
    FollowAlt(msg);
    if (ClicksFocusedButton(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

// Alt's state follows the key messages the loop sees, so that a mouse
// message costs no GetKeyState, which under Wine is a request to its
// server. The loop sees them all only while a window of ours is active and
// no modal loop of the system takes them: otherwise the system is asked
// each time, and what was followed before is forgotten.
void Win32WindowSystem::FollowAlt(const MSG& msg) {
    bool isKey = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN || msg.message == WM_KEYUP ||
                 msg.message == WM_SYSKEYUP;
    if (!isKey || msg.wParam != VK_MENU) return;
    FAlt = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN ? AltState::Down : AltState::Up;
}

bool Win32WindowSystem::AltHeld() {
    if (!FActive || FSystemLoops > 0) return GetKeyState(VK_MENU) < 0;
    if (FAlt == AltState::Unknown) FAlt = GetKeyState(VK_MENU) < 0 ? AltState::Down : AltState::Up;
    return FAlt == AltState::Down;
}

void Win32WindowSystem::EnterSystemLoop() {
    ++FSystemLoops;
    FAlt = AltState::Unknown;
}

void Win32WindowSystem::LeaveSystemLoop() {
    if (FSystemLoops > 0) --FSystemLoops;
    FAlt = AltState::Unknown;
}

// Enter, without Shift, Ctrl or Alt, clicks the focused push button (the
// button itself answers only the space bar).
bool Win32WindowSystem::ClicksFocusedButton(const MSG& msg) {
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_RETURN) return false;
    WindowState* state = Find(msg.hwnd);
    if (!state || !state->PushButton) return false;
    if (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return true;
    Deliver(TEventKind::Click, msg.hwnd);
    return true;
}

void Win32WindowSystem::Deliver(const TWindowEvent& event) {
    if (FSink) FSink->HandleWindowEvent(event);
}

void Win32WindowSystem::Deliver(TEventKind kind, HWND window) {
    TWindowEvent event;
    event.Kind = kind;
    event.Window = AsWindow(window);
    Deliver(event);
}

LRESULT CALLBACK Win32WindowSystem::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE && theWindowSystem) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        theWindowSystem->FWindows[window] = *static_cast<const WindowState*>(create->lpCreateParams);
    }
    if (!theWindowSystem) return DefWindowProcW(window, message, wParam, lParam);
    return theWindowSystem->Handle(window, message, wParam, lParam);
}

LRESULT Win32WindowSystem::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowState* state = Find(window);
    if (!state) return DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT: HandlePaint(window, *state); return 0;
    case WM_ERASEBKGND:
        // A double-buffered window erases nothing on screen: its paint covers every pixel.
        if (state->EraseBackground) {
            RECT client;
            GetClientRect(window, &client);
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetDCBrushColor(dc, state->Background);
            ::FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
        }
        return 1;
    case WM_SIZE: {
        TWindowEvent event;
        event.Kind = TEventKind::Resize;
        event.Window = AsWindow(window);
        event.Area = Bounds(0, 0, LOWORD(lParam), HIWORD(lParam));
        Deliver(event);
        return 0;
    }
    case WM_CLOSE: Deliver(TEventKind::Close, window); return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && lParam && Find(reinterpret_cast<HWND>(lParam)))
            Deliver(TEventKind::Click, reinterpret_cast<HWND>(lParam));
        return 0;
    case WM_CAPTURECHANGED: Deliver(TEventKind::CaptureLost, window); return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        TWindowEvent event;
        event.Kind = message == WM_KEYDOWN ? TEventKind::KeyDown : TEventKind::KeyUp;
        event.Window = AsWindow(window);
        event.Key = KeyFromVirtualKey(wParam);
        event.Shift = ShiftFromKeys(HeldKeys(), AltHeld());
        event.Time = static_cast<std::uint32_t>(GetMessageTime());
        Deliver(event);
        return 0;
    }
    case WM_ACTIVATE: HandleActivate(window, *state, wParam); break;
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE: EnterSystemLoop(); break;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE: LeaveSystemLoop(); break;
    case WM_SETFOCUS: HandleFocus(window, *state); return 0;
    case WM_KILLFOCUS: HandleFocusLoss(window, reinterpret_cast<HWND>(wParam)); return 0;
    case WM_NCDESTROY: Forget(window); break;
    default:
        if (HandleMouse(window, message, wParam, lParam)) return 0;
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Win32WindowSystem::HandleMouse(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    TWindowEvent event;
    switch (message) {
    case WM_LBUTTONDOWN: event.Kind = TEventKind::MouseDown; event.Button = mbLeft; break;
    case WM_RBUTTONDOWN: event.Kind = TEventKind::MouseDown; event.Button = mbRight; break;
    case WM_MBUTTONDOWN: event.Kind = TEventKind::MouseDown; event.Button = mbMiddle; break;
    case WM_LBUTTONUP: event.Kind = TEventKind::MouseUp; event.Button = mbLeft; break;
    case WM_RBUTTONUP: event.Kind = TEventKind::MouseUp; event.Button = mbRight; break;
    case WM_MBUTTONUP: event.Kind = TEventKind::MouseUp; event.Button = mbMiddle; break;
    case WM_MOUSEMOVE: event.Kind = TEventKind::MouseMove; break;
    default: return false;
    }
    event.Window = AsWindow(window);
    // Signed: with the capture held the pointer may be left of or above the window.
    event.X = static_cast<short>(LOWORD(lParam));
    event.Y = static_cast<short>(HIWORD(lParam));
    event.Shift = ShiftFromKeys(wParam, AltHeld());
    event.Time = static_cast<std::uint32_t>(GetMessageTime());
    MarkPenOrTouch(event);
    Deliver(event);
    return true;
}

// Mouse messages that Windows makes from a pen or a finger carry a
// signature in their extra information; bit 0x80 tells touch from pen. The
// program is not DPI-aware: its client pixels are 1/96 inch, as the reach.
void Win32WindowSystem::MarkPenOrTouch(TWindowEvent& event) {
    const auto extra = static_cast<std::uint32_t>(GetMessageExtraInfo());
    constexpr std::uint32_t kSignatureMask = 0xFFFFFF00, kPenOrTouchSignature = 0xFF515700, kTouchBit = 0x80;
    if ((extra & kSignatureMask) != kPenOrTouchSignature) return;
    if (!(extra & kTouchBit)) return void(event.Shift << ssPen);
    event.Shift << ssTouch;
    if (event.Kind == TEventKind::MouseDown) event.TouchReach = kTouchReach;
}

void Win32WindowSystem::HandlePaint(HWND window, WindowState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    state.PaintDC = dc;
    TWindowEvent event;
    event.Kind = TEventKind::Paint;
    event.Window = AsWindow(window);
    event.Area = {paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom};
    Deliver(event);
    // The layer may have destroyed the window meanwhile.
    if (WindowState* still = Find(window)) still->PaintDC = nullptr;
    EndPaint(window, &paint);
}

// The focus goes back to the control that had it when the window is
// activated again. A control the system draws loses the focus without
// telling us: the window's focus loss is reported here for it.
void Win32WindowSystem::HandleActivate(HWND window, WindowState& state, WPARAM wParam) {
    FActive = LOWORD(wParam) != WA_INACTIVE;
    FAlt = AltState::Unknown;
    if (FActive) return;
    HWND focus = GetFocus();
    if (!focus || !IsChild(window, focus)) return;
    state.FocusChild = focus;
    WindowState* child = Find(focus);
    if (!child || child->PushButton) Deliver(TEventKind::FocusLost, window);
}

// The keys go to a window outside this one's top-level window now.
void Win32WindowSystem::HandleFocusLoss(HWND window, HWND newFocus) {
    FAlt = AltState::Unknown;
    HWND topLevel = GetAncestor(window, GA_ROOT);
    if (newFocus && (newFocus == topLevel || IsChild(topLevel, newFocus))) return;
    Deliver(TEventKind::FocusLost, topLevel);
}

void Win32WindowSystem::HandleFocus(HWND window, WindowState& state) {
    if (state.Parent) return;
    HWND child = state.FocusChild && IsChild(window, state.FocusChild) ? state.FocusChild
                                                                         : GetNextDlgTabItem(window, nullptr, FALSE);
    if (child && child != window) SetFocus(child);
}
