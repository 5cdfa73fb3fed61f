/*
 * Lets the driver observe its own process: how many GDI objects it holds, and whether a background
 * erase reaches the screen. For erases, a pair of message hooks works around the window procedure:
 * the first marks pixels and records them in a shared list, the second reads the same pixels back
 * and prints the tally. WatchErases has to run on the thread that owns the windows, before the
 * erases of interest.
 */
#include "GdiObjects.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

// Wine's GDI handle table holds 65,536 entries; Windows' per-process quota
// is 10,000 by default. Any pen made past either fails.
const int HandleTableSize = 65536;

HHOOK beforeHook = nullptr;
HHOOK afterHook = nullptr;

// Pixels of the erased window marked before the erase, in a colour nothing
// else paints, every ProbeSpacing pixels across its client area.
const COLORREF ProbeColor = RGB(255, 0, 255);
const int ProbeSpacing = 8;
std::vector<POINT> probes;

// Keeps only pixels that took the colour and read back as it, so clipped ones do not count. An
// unclipped client area of 80 by 40 gives 10 times 5, or 50 probes.
void MarkProbes(HWND window, HDC dc)
{
    probes.clear();
    RECT client{};
    GetClientRect(window, &client);
    for (int y = client.top; y < client.bottom; y += ProbeSpacing)
        for (int x = client.left; x < client.right; x += ProbeSpacing)
            if (SetPixel(dc, x, y, ProbeColor) != static_cast<COLORREF>(-1) && GetPixel(dc, x, y) == ProbeColor)
                probes.push_back({x, y});
}

// A probe that no longer has the marking colour counts as painted. With no probes it prints 0 of
// 0, which is why the test also demands a second number above zero.
void ReportErase(HDC dc)
{
    int painted = 0;
    for (const POINT &probe : probes)
        if (GetPixel(dc, probe.x, probe.y) != ProbeColor)
            ++painted;
    std::fprintf(stderr, "erase painted %d of %d probed pixels\n", painted, static_cast<int>(probes.size()));
    std::fflush(stderr);
}

LRESULT CALLBACK BeforeMessage(int code, WPARAM wParam, LPARAM lParam)
{
    const auto *message = reinterpret_cast<const CWPSTRUCT *>(lParam);
    // For WM_ERASEBKGND, wParam carries the device context to erase, so the marks go where the
    // erase will paint.
    if (code == HC_ACTION && message->message == WM_ERASEBKGND)
        MarkProbes(message->hwnd, reinterpret_cast<HDC>(message->wParam));
    return CallNextHookEx(beforeHook, code, wParam, lParam);
}

LRESULT CALLBACK AfterMessage(int code, WPARAM wParam, LPARAM lParam)
{
    // This hook runs once the window procedure has returned, so the erase is finished by now.
    const auto *message = reinterpret_cast<const CWPRETSTRUCT *>(lParam);
    if (code == HC_ACTION && message->message == WM_ERASEBKGND)
        ReportErase(reinterpret_cast<HDC>(message->wParam));
    return CallNextHookEx(afterHook, code, wParam, lParam);
}

}  // namespace

// Fills the free room with pens and counts them: with 100 handles taken, 65,436 fit and the result
// is 100. A lower quota shifts both counts alike.
int GdiObjectsHeld()
{
    std::vector<HPEN> pens;
    pens.reserve(HandleTableSize);
    while (pens.size() < static_cast<size_t>(HandleTableSize))
    {
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(pens.size() & 0xFF, 1, 2));
        if (!pen)
            break;
        pens.push_back(pen);
    }
    // The pens must go before returning, or the program could create no more GDI objects and the
    // next count would be wrong.
    for (HPEN pen : pens)
        DeleteObject(pen);
    return HandleTableSize - static_cast<int>(pens.size());
}

void WatchErases()
{
    // A null module with the current thread's id hooks this thread only, with procedures from this
    // process.
    beforeHook = SetWindowsHookExW(WH_CALLWNDPROC, BeforeMessage, nullptr, GetCurrentThreadId());
    afterHook = SetWindowsHookExW(WH_CALLWNDPROCRET, AfterMessage, nullptr, GetCurrentThreadId());
}
