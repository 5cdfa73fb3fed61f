#pragma once
// A window system without a display: it hands out window ids, records what
// the component classes ask of it, answers pixel reads from a map the test
// fills, and plays back events the test queues. Calls on windows, images or
// fonts it never handed out (or already took back) are recorded as misuse.
#include "Colors.h"
#include "TApplication.h"
#include "WindowSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

struct FakeWindow {
    TNativeWindow Parent = 0;  // 0: a top-level window
    TRect Bounds;              // top-level: the outer frame on the screen; child: in the parent's client area
    std::string Caption;
    TChildWindowKind Kind = TChildWindowKind::Plain;
    std::optional<TSize> ClientSizeAsked;  // top-level only
    bool Shown = false;
    bool Destroyed = false;
};

// One drawing call, with the window it ended up on.
struct FakeDrawing {
    enum class Kind { Fill, Image, Line, Text } What;
    TNativeWindow Window;
    bool Buffered;      // drawn on the off-screen buffer of a buffered paint
    std::string Text;   // Text only
};

class FakeWindowSystem : public TWindowSystem {
public:
    // Makes the next event; called when WaitAndDispatch reaches it, so it can name
    // windows that do not exist yet when the test queues it.
    using EventSource = std::function<TWindowEvent(FakeWindowSystem&)>;

    static constexpr TSize kScreen{1280, 1024};
    static constexpr const char* kExecutablePath = "/opt/fake/FAKE_PROGRAM.bin";

    // What the test sets up.
    void SetPixel(TNativeWindow window, int x, int y, TColor color) { FPixels[{window, x, y}] = color; }
    void Post(const TWindowEvent& event) {
        FQueue.push_back([event](FakeWindowSystem&) { return event; });
    }
    void Post(EventSource source) { FQueue.push_back(std::move(source)); }
    std::size_t QueuedEvents() const { return FQueue.size(); }

    // What the layer did.
    const FakeWindow& Window(TNativeWindow id) const { return FWindows.at(id); }
    const std::map<TNativeWindow, FakeWindow>& AllWindows() const { return FWindows; }
    std::vector<TNativeWindow> TopLevelWindowsCreated() const { return WindowsWithParent(0, true); }
    std::vector<TNativeWindow> LiveChildren(TNativeWindow parent) const { return WindowsWithParent(parent, false); }
    // The most recently created top-level window that still exists, or 0.
    TNativeWindow LastLiveTopLevel() const {
        for (auto it = FWindows.rbegin(); it != FWindows.rend(); ++it)
            if (it->second.Parent == 0 && !it->second.Destroyed) return it->first;
        return 0;
    }
    std::vector<TNativeWindow> Captures;  // SetCapture calls, in order
    int ReleaseCaptureCalls = 0;
    std::vector<FakeDrawing> Drawings;
    std::vector<std::string> Misuse;
    std::vector<TFontDescription> FontsOpened;
    bool HasSystemErrorBox = false;
    struct SystemErrorBox {
        TNativeWindow Owner;
        std::string Title, Message;
    };
    std::vector<SystemErrorBox> SystemErrorBoxes;
    // WaitAndDispatch found the queue empty: a test expected fewer reads than the
    // layer made. The fake then answers with a close request for the last
    // top-level window, so a modal loop cannot spin for ever.
    int EmptyQueueReads = 0;
    int PixelReads = 0;

    // Forgets what was recorded (windows stay known, to catch stale ids).
    void ClearRecords() {
        Captures.clear();
        ReleaseCaptureCalls = 0;
        Drawings.clear();
        Misuse.clear();
        FontsOpened.clear();
        SystemErrorBoxes.clear();
        HasSystemErrorBox = false;
        EmptyQueueReads = 0;
        PixelReads = 0;
        FQueue.clear();
        FPixels.clear();
    }

    // TWindowSystem
    void SetEventSink(TEventSink* sink) override { FSink = sink; }
    // Set: behaves like a browser, whose host runs the loop and hands its
    // events over with Deliver; WaitAndDispatch then counts as misuse.
    bool HostLoop = false;
    bool HostOwnsLoop() const override { return HostLoop; }
    void Deliver(const TWindowEvent& event) {
        if (FSink) FSink->HandleWindowEvent(event);
    }
    void WaitAndDispatch() override {
        if (HostLoop) Misuse.push_back("WaitAndDispatch where the host runs the loop");
        TWindowEvent event;
        if (FQueue.empty()) {
            ++EmptyQueueReads;
            event.Kind = TEventKind::Close;
            event.Window = LastLiveTopLevel();
        } else {
            EventSource next = std::move(FQueue.front());
            FQueue.pop_front();
            event = next(*this);
        }
        if (FSink) FSink->HandleWindowEvent(event);
    }

    std::string ExecutablePath() override { return kExecutablePath; }
    TSize ScreenSize() override { return kScreen; }
    TColor SystemColor(unsigned index) override { return DefaultSystemColor(index); }

    TNativeWindow CreateTopLevelWindow(const TTopLevelWindowParams& params) override {
        if (params.Owner) CheckWindow(params.Owner, "CreateTopLevelWindow owner");
        // No window manager: the window is the client area, sized as asked.
        TRect bounds = params.Frame;
        if (params.ClientSize) bounds = Bounds(bounds.Left, bounds.Top, params.ClientSize->Width, params.ClientSize->Height);
        return AddWindow({0, bounds, params.Caption, TChildWindowKind::Plain, params.ClientSize});
    }
    TNativeWindow CreateChildWindow(TNativeWindow parent, const TChildWindowParams& params) override {
        CheckWindow(parent, "CreateChildWindow parent");
        return AddWindow({parent, params.Bounds, params.Caption, params.Kind, std::nullopt});
    }
    void ShowWindow(TNativeWindow window) override {
        if (CheckWindow(window, "ShowWindow")) FWindows[window].Shown = true;
    }
    // Children go with their parent, as on every real window system.
    void DestroyWindow(TNativeWindow window) override {
        if (!CheckWindow(window, "DestroyWindow")) return;
        for (auto& [id, child] : FWindows)
            if (child.Parent == window && !child.Destroyed) DestroyWindow(id);
        FWindows[window].Destroyed = true;
    }
    TRect ClientRect(TNativeWindow window) override {
        CheckWindow(window, "ClientRect");
        const TRect& bounds = FWindows[window].Bounds;
        return Bounds(0, 0, bounds.Width(), bounds.Height());
    }

    void SetCapture(TNativeWindow window) override {
        CheckWindow(window, "SetCapture");
        Captures.push_back(window);
    }
    void ReleaseCapture() override { ++ReleaseCaptureCalls; }

    TNativeImage CreateImage(const DecodedImage& image) override {
        FImages[++FLastImage] = image;
        return FLastImage;
    }
    const std::map<TNativeImage, DecodedImage>& Images() const { return FImages; }
    void DestroyImage(TNativeImage image) override {
        if (!FImages.erase(image)) Misuse.push_back("DestroyImage of an unknown image");
    }

    TNativeFont OpenFont(const TFontDescription& font) override {
        FFonts.push_back(++FLastFont);
        FontsOpened.push_back(font);
        return FLastFont;
    }
    void CloseFont(TNativeFont font) override {
        auto it = std::find(FFonts.begin(), FFonts.end(), font);
        if (it == FFonts.end())
            Misuse.push_back("CloseFont of an unknown font");
        else
            FFonts.erase(it);
    }
    TSize TextExtent(TNativeFont font, std::string_view text) override {
        CheckFont(font, "TextExtent");
        return {kCharWidth * static_cast<int>(text.size()), kLineHeight};
    }

    TNativeSurface WindowSurface(TNativeWindow window) override {
        CheckWindow(window, "WindowSurface");
        return window;
    }
    void FillRect(TNativeSurface surface, const TRect&, TColor) override { Record(FakeDrawing::Kind::Fill, surface, ""); }
    void DrawImage(TNativeSurface surface, TNativeImage image, const TRect&, int, int) override {
        if (!FImages.count(image)) Misuse.push_back("DrawImage of an unknown image");
        Record(FakeDrawing::Kind::Image, surface, "");
    }
    void DrawLine(TNativeSurface surface, TPoint, TPoint, TColor) override { Record(FakeDrawing::Kind::Line, surface, ""); }
    void DrawString(TNativeSurface surface, TNativeFont font, int, int, std::string_view text, TColor) override {
        CheckFont(font, "DrawString");
        Record(FakeDrawing::Kind::Text, surface, std::string(text));
    }
    TColor ReadPixel(TNativeWindow window, int x, int y) override {
        CheckWindow(window, "ReadPixel");
        ++PixelReads;
        auto it = FPixels.find({window, x, y});
        return it == FPixels.end() ? clInvalidPixel : it->second;
    }

    TNativeSurface BeginBufferedPaint(TNativeWindow window, const TRect&) override {
        CheckWindow(window, "BeginBufferedPaint");
        return window + kBufferedSurface;
    }
    void EndBufferedPaint(TNativeWindow window, const TRect&) override { CheckWindow(window, "EndBufferedPaint"); }

    // The layer's own box is what the tests look at; a system box is
    // recorded and, when SystemErrorBox is set, stands in for it.
    bool ShowSystemErrorBox(TNativeWindow owner, const std::string& title, const std::string& message) override {
        if (owner) CheckWindow(owner, "ShowSystemErrorBox owner");
        if (!HasSystemErrorBox) return false;
        SystemErrorBoxes.push_back({owner, title, message});
        return true;
    }

    static constexpr int kCharWidth = 7;
    static constexpr int kLineHeight = 13;

private:
    // Surfaces of buffered paints: the window id plus this.
    static constexpr TNativeSurface kBufferedSurface = TNativeSurface(1) << 40;

    TNativeWindow AddWindow(FakeWindow window) {
        // Ids never repeat, not even across fakes, so a stale id cannot alias a new window.
        static TNativeWindow lastId = 0;
        FWindows[++lastId] = std::move(window);
        return lastId;
    }

    bool CheckWindow(TNativeWindow window, const char* call) {
        auto it = FWindows.find(window);
        if (it != FWindows.end() && !it->second.Destroyed) return true;
        Misuse.push_back(std::string(call) + " on window " + std::to_string(window) +
                         (it == FWindows.end() ? ", never created" : ", already destroyed"));
        return false;
    }

    void CheckFont(TNativeFont font, const char* call) {
        if (std::find(FFonts.begin(), FFonts.end(), font) == FFonts.end())
            Misuse.push_back(std::string(call) + " with an unknown font");
    }

    void Record(FakeDrawing::Kind kind, TNativeSurface surface, std::string text) {
        bool buffered = surface >= kBufferedSurface;
        TNativeWindow window = buffered ? surface - kBufferedSurface : surface;
        CheckWindow(window, "drawing");
        Drawings.push_back({kind, window, buffered, std::move(text)});
    }

    std::vector<TNativeWindow> WindowsWithParent(TNativeWindow parent, bool includeDestroyed) const {
        std::vector<TNativeWindow> found;
        for (const auto& [id, window] : FWindows)
            if (window.Parent == parent && (includeDestroyed || !window.Destroyed)) found.push_back(id);
        return found;
    }

    std::map<TNativeWindow, FakeWindow> FWindows;  // ordered by id: by creation
    std::map<TNativeImage, DecodedImage> FImages;
    TNativeImage FLastImage = 0;
    std::vector<TNativeFont> FFonts;
    TNativeFont FLastFont = 0;
    std::map<std::tuple<TNativeWindow, int, int>, TColor> FPixels;
    std::deque<EventSource> FQueue;
    TEventSink* FSink = nullptr;
};

// Events as a window system delivers them.
inline TWindowEvent MouseEvent(TEventKind kind, TNativeWindow window, TMouseButton button, int x, int y,
                               std::uint32_t time = 0) {
    TWindowEvent event;
    event.Kind = kind;
    event.Window = window;
    event.Button = button;
    event.X = x;
    event.Y = y;
    event.Time = time;
    return event;
}

inline TWindowEvent KeyEvent(TEventKind kind, TNativeWindow window, TKey key, TShiftState shift = {}) {
    TWindowEvent event;
    event.Kind = kind;
    event.Window = window;
    event.Key = key;
    event.Shift = shift;
    return event;
}

inline TWindowEvent WindowEvent(TEventKind kind, TNativeWindow window, TRect area = {}) {
    TWindowEvent event;
    event.Kind = kind;
    event.Window = window;
    event.Area = area;
    return event;
}

// Hands a new fake to the one Application object, which keeps it until the
// next call (or the end of the process). Once per test suite is enough.
inline FakeWindowSystem& InstallFakeWindowSystem() {
    auto fake = std::make_unique<FakeWindowSystem>();
    FakeWindowSystem& installed = *fake;
    Application->Initialize(std::move(fake));
    return installed;
}

// Tests of the component classes on a fake installed once per suite; every
// test starts with nothing recorded and must leave no misuse and no read of
// an empty event queue behind.
class FakeWindowSystemTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fake = &InstallFakeWindowSystem(); }
    void SetUp() override { fake->ClearRecords(); }
    void TearDown() override {
        for (const std::string& misuse : fake->Misuse) ADD_FAILURE() << "window system misused: " << misuse;
        EXPECT_EQ(fake->EmptyQueueReads, 0) << "the layer waited for more events than the test queued";
    }

    static inline FakeWindowSystem* fake = nullptr;
};
