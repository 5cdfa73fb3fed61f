#include "Win32WindowSystem.h"

#include "Exception.h"
#include "Win32Text.h"

#include <algorithm>
#include <cstring>

std::unique_ptr<TWindowSystem> OpenWindowSystem() { return std::make_unique<Win32WindowSystem>(); }

Win32WindowSystem::Win32WindowSystem()
    : FInstance(GetModuleHandleW(nullptr)), FMeasureDC(CreateCompatibleDC(nullptr)) {}

Win32WindowSystem::~Win32WindowSystem() {
    DeselectDrawingObjects();
    for (auto& [window, state] : FWindows) ReleaseBuffer(state);
    DeleteDC(FMeasureDC);
}

std::string Win32WindowSystem::ExecutablePath() {
    std::wstring path(32768, L'\0');
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return Narrow(path);
}

TSize Win32WindowSystem::ScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

TNativeImage Win32WindowSystem::CreateImage(const DecodedImage& image) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = image.Width;
    info.bmiHeader.biHeight = -image.Height;  // top-down rows, as decoded
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) throw Exception("The window system cannot hold a picture of this size");
    // A 32-bit DIB keeps 0x00RRGGBB per pixel: the decoded ARGB, alpha unused.
    std::memcpy(bits, image.Pixels.data(), image.Pixels.size() * sizeof(std::uint32_t));
    auto* kept = new Image{CreateCompatibleDC(nullptr), bitmap, nullptr};
    kept->Default = SelectObject(kept->Dc, bitmap);
    return reinterpret_cast<TNativeImage>(kept);
}

void Win32WindowSystem::DestroyImage(TNativeImage handle) {
    auto* image = reinterpret_cast<Image*>(handle);
    SelectObject(image->Dc, image->Default);
    DeleteDC(image->Dc);
    DeleteObject(image->Bitmap);
    delete image;
}

// Our window classes have DCs of their own (CS_OWNDC): taken once, kept
// for the window's life, so a drag step asks the system for no DC at all.
HDC Win32WindowSystem::WindowDC(HWND window) {
    WindowState* state = Find(window);
    if (!state) return nullptr;  // not a window of ours: the layer reports it cannot draw
    if (!state->Dc) state->Dc = GetDC(window);
    return state->Dc;
}

HDC Win32WindowSystem::DrawingDC(HWND window) {
    if (WindowState* state = Find(window); state && state->PaintDC) return state->PaintDC;
    return WindowDC(window);
}

TNativeSurface Win32WindowSystem::WindowSurface(TNativeWindow window) {
    return reinterpret_cast<TNativeSurface>(DrawingDC(AsHwnd(window)));
}

// A window's own DC keeps the last font selected between messages, and GDI
// does not delete an object still selected: put the stock one back first.
// (Lines draw with the stock DC_PEN, which is never deleted.)
void Win32WindowSystem::DeselectDrawingObjects() {
    for (const auto& [window, state] : FWindows)
        for (HDC dc : {state.Dc, state.BufferDC})
            if (dc) SelectObject(dc, GetStockObject(SYSTEM_FONT));
}

void Win32WindowSystem::FillRect(TNativeSurface surface, const TRect& rect, TColor color) {
    HDC dc = reinterpret_cast<HDC>(surface);
    RECT r{rect.Left, rect.Top, rect.Right, rect.Bottom};
    SetDCBrushColor(dc, color);
    ::FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void Win32WindowSystem::DrawImage(TNativeSurface surface, TNativeImage image, const TRect& source, int x, int y) {
    BitBlt(reinterpret_cast<HDC>(surface), x, y, source.Width(), source.Height(), reinterpret_cast<Image*>(image)->Dc,
           source.Left, source.Top, SRCCOPY);
}

void Win32WindowSystem::DrawLine(TNativeSurface surface, TPoint from, TPoint to, TColor color) {
    HDC dc = reinterpret_cast<HDC>(surface);
    // The stock pen whose colour the DC keeps: no pen to make or free per colour.
    SelectObject(dc, GetStockObject(DC_PEN));
    SetDCPenColor(dc, color);
    MoveToEx(dc, from.X, from.Y, nullptr);
    LineTo(dc, to.X, to.Y);  // the end point is not painted, as the boundary promises
}

TColor Win32WindowSystem::ReadPixel(TNativeWindow window, int x, int y) {
    HDC dc = WindowDC(AsHwnd(window));
    COLORREF color = dc ? GetPixel(dc, x, y) : CLR_INVALID;
    return color == CLR_INVALID ? clInvalidPixel : color;
}

TNativeSurface Win32WindowSystem::BeginBufferedPaint(TNativeWindow window, const TRect& area) {
    WindowState* state = Find(AsHwnd(window));
    if (!state) return WindowSurface(window);
    RECT client;
    GetClientRect(AsHwnd(window), &client);
    SIZE needed{std::max<LONG>(client.right, area.Right), std::max<LONG>(client.bottom, area.Bottom)};
    if (!state->BufferDC || state->BufferSize.cx < needed.cx || state->BufferSize.cy < needed.cy) {
        ReleaseBuffer(*state);
        HDC screen = GetDC(nullptr);
        state->Buffer = CreateCompatibleBitmap(screen, std::max<LONG>(needed.cx, 1), std::max<LONG>(needed.cy, 1));
        ReleaseDC(nullptr, screen);
        state->BufferDC = CreateCompatibleDC(nullptr);
        state->BufferDefault = SelectObject(state->BufferDC, state->Buffer);
        state->BufferSize = needed;
    }
    return reinterpret_cast<TNativeSurface>(state->BufferDC);
}

void Win32WindowSystem::EndBufferedPaint(TNativeWindow window, const TRect& area) {
    WindowState* state = Find(AsHwnd(window));
    if (!state || !state->BufferDC || area.IsEmpty()) return;
    BitBlt(DrawingDC(AsHwnd(window)), area.Left, area.Top, area.Width(), area.Height(), state->BufferDC, area.Left,
           area.Top, SRCCOPY);
}

void Win32WindowSystem::ReleaseBuffer(WindowState& state) {
    if (!state.BufferDC) return;
    SelectObject(state.BufferDC, state.BufferDefault);
    DeleteDC(state.BufferDC);
    DeleteObject(state.Buffer);
    state.BufferDC = nullptr;
    state.Buffer = nullptr;
}

bool Win32WindowSystem::ShowSystemErrorBox(TNativeWindow owner, const std::string& title, const std::string& message) {
    // The wide call shows any message as written, whatever the system's code page.
    EnterSystemLoop();
    MessageBoxW(AsHwnd(owner), Widen(message).c_str(), Widen(title).c_str(), MB_OK | MB_ICONERROR);
    LeaveSystemLoop();
    return true;
}
