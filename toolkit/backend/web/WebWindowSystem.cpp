/*
 * Keeps the C++ record of windows and fonts in step with what the page holds. Windows, images and
 * fonts take their handles from one counter, and the page knows its elements and images by those
 * numbers. Page events come in through Deliver, which hands them to the sink and then normally
 * flushes the draw queue, so what a handler drew reaches the canvas together. Calls that show or
 * destroy a window, drop an image or open the browser's box flush that queue first, so earlier
 * drawing still finds what it refers to.
 */
#include "WebWindowSystem.h"

#include "Exception.h"
#include "ShownCaption.h"
#include "WebFonts.h"
#include "WebFrame.h"
#include "WebPage.h"

#include <algorithm>

namespace {
WebWindowSystem* currentWindowSystem = nullptr;

// An image's pixels in the order of a canvas' ImageData: the bytes red,
// green, blue, alpha of each. Swapped here, where the loop is compiled
// ahead of time; the page's first frame waits for it.
std::vector<std::uint32_t> CanvasOrder(const DecodedImage& image) {
    std::vector<std::uint32_t> pixels(image.Pixels.size());
    std::transform(image.Pixels.begin(), image.Pixels.end(), pixels.begin(), [](std::uint32_t argb) {
        // Alpha and green stay, red and blue change places: 0xFF112233 becomes 0xFF332211, which
        // lies in little-endian memory as the bytes 11 22 33 FF.
        return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
    });
    return pixels;
}
}  // namespace

std::unique_ptr<TWindowSystem> OpenWindowSystem() { return std::make_unique<WebWindowSystem>(); }

WebWindowSystem::WebWindowSystem() { currentWindowSystem = this; }

WebWindowSystem::~WebWindowSystem() {
    // Destroying an older instance must not clear the pointer to a newer one that has since taken
    // its place.
    if (currentWindowSystem == this) currentWindowSystem = nullptr;
}

WebWindowSystem* WebWindowSystem::Current() { return currentWindowSystem; }

void WebWindowSystem::Deliver(const TWindowEvent& event, bool drawNow) {
    // An event may arrive for a window already destroyed; it is dropped here, before the sink sees
    // a handle that no longer exists.
    if (!FSink || !FWindows.count(event.Window)) return;
    ++FEventDepth;  // the page may hand over an event while one is handled (a blur under an alert)
    FSink->HandleWindowEvent(event);
    --FEventDepth;
    if (drawNow) FDrawing.Flush();
}

void WebWindowSystem::QueueFlushOutsideEvents() {
    // One request covers all drawing until FlushOutsideEvents clears the flag, so ten fills in a
    // row ask the page once.
    if (FEventDepth > 0 || FFlushRequested) return;  // the end of the event draws it
    FFlushRequested = true;
    qs_page_request_flush();
}

void WebWindowSystem::WaitAndDispatch() {
    throw Exception("The browser runs the message loop: nothing in the page may wait for a message");
}

std::string WebWindowSystem::ExecutablePath() {
    char url[1024];
    qs_page_program_url(url, sizeof url);
    // With neither mark in the URL, find_first_of gives npos and substr keeps the whole text.
    std::string path = url;
    // The title is made from the file name: leave out a query or fragment.
    return path.substr(0, path.find_first_of("?#"));
}

TSize WebWindowSystem::ScreenSize() { return {qs_page_viewport_width(), qs_page_viewport_height()}; }

WebWindowSystem::WindowState& WebWindowSystem::Find(TNativeWindow window, const char* operation) {
    // Looks up without inserting, so a wrong handle throws instead of creating an empty window.
    // The reference stays valid while other windows are added, until this one is erased.
    auto it = FWindows.find(window);
    if (it == FWindows.end()) throw Exception(std::string(operation) + ": no such window");
    return it->second;
}

TNativeWindow WebWindowSystem::CreateTopLevelWindow(const TTopLevelWindowParams& params) {
    TSize frame{params.Frame.Width(), params.Frame.Height()};
    // A requested client size overrides the frame's size but not its position: 300 x 200 gives a
    // 308 x 227 frame with the client from (4, 23) to (304, 223).
    if (params.ClientSize) frame = FrameAround(*params.ClientSize);
    TRect client = ClientInFrame(frame);
    // A frame 6 wide would give a client from 4 to 2, a width of -2; it becomes an empty area at
    // the same corner, so no negative size reaches the page.
    if (client.IsEmpty()) client = {client.Left, client.Top, client.Left, client.Top};
    const DecodedImage* icon = params.Icon;
    const std::vector<std::uint32_t> iconPixels = icon ? CanvasOrder(*icon) : std::vector<std::uint32_t>{};
    TNativeWindow window = FNextHandle++;
    qs_page_create_top_level(int(window), params.Frame.Left, params.Frame.Top, frame.Width, frame.Height,
                             client.Left, client.Top, client.Width(), client.Height(), ShownCaption(params.Caption).c_str(),
                             icon ? iconPixels.data() : nullptr, icon ? icon->Width : 0, icon ? icon->Height : 0);
    WindowState state;
    state.TopLevel = true;
    // An owned window keeps an empty Title, and ShowWindow then passes 0 for topLevel.
    if (!params.Owner) state.Title = params.ProgramName;
    state.Client = {client.Width(), client.Height()};
    FWindows[window] = state;
    return window;
}

TNativeWindow WebWindowSystem::CreateChildWindow(TNativeWindow parent, const TChildWindowParams& params) {
    // Called for its check alone: an unknown parent throws before a handle is used or an element
    // made.
    Find(parent, "CreateChildWindow");
    TNativeWindow window = FNextHandle++;
    const TRect& bounds = params.Bounds;
    if (params.Kind == TChildWindowKind::PushButton)
        qs_page_create_push_button(int(window), int(parent), bounds.Left, bounds.Top, bounds.Width(),
                                   bounds.Height(), params.Caption.c_str(), FontFor(params.Font).c_str());
    else
        qs_page_create_plain_child(int(window), int(parent), bounds.Left, bounds.Top, bounds.Width(),
                                   bounds.Height());
    WindowState state;
    state.Parent = parent;
    state.Client = {bounds.Width(), bounds.Height()};
    // Kept in the parent's coordinates because ShowWindow turns it into a hole in the parent's
    // drawing; until then the child cuts nothing out.
    state.Bounds = bounds;
    FWindows[window] = state;
    return window;
}

void WebWindowSystem::ShowWindow(TNativeWindow window) {
    WindowState& state = Find(window, "ShowWindow");
    FDrawing.Flush();
    if (state.Parent) {
        // Taking out an equal hole first keeps a second ShowWindow from adding the same rectangle
        // twice.
        ForgetChildHole(window);
        FWindows[state.Parent].ChildHoles.push_back(state.Bounds);
    }
    qs_page_show_window(int(window), state.TopLevel && !state.Title.empty(), state.Title.c_str());
}

void WebWindowSystem::ForgetChildHole(TNativeWindow child) {
    // operator[] would add an entry for an unknown handle, so callers check that the window exists
    // first.
    const WindowState& state = FWindows[child];
    auto parent = FWindows.find(state.Parent);
    // Top-level windows leave here: their Parent is 0, and handles start at 1.
    if (parent == FWindows.end()) return;
    std::vector<TRect>& holes = parent->second.ChildHoles;
    for (auto it = holes.begin(); it != holes.end(); ++it)
        if (it->Left == state.Bounds.Left && it->Top == state.Bounds.Top && it->Right == state.Bounds.Right &&
            it->Bottom == state.Bounds.Bottom)
            return void(holes.erase(it));
}

void WebWindowSystem::DestroyWindow(TNativeWindow window) {
    if (!FWindows.count(window)) return;
    FDrawing.Flush();
    // Needs the window's Parent and Bounds, so it has to run before the entry is erased.
    ForgetChildHole(window);
    qs_page_destroy_window(int(window));
    // Direct children lose their entries too, so Deliver drops late events for them. erase returns
    // the next iterator, which keeps the loop valid.
    for (auto it = FWindows.begin(); it != FWindows.end();)
        it = it->second.Parent == window ? FWindows.erase(it) : std::next(it);
    FWindows.erase(window);
}

TRect WebWindowSystem::ClientRect(TNativeWindow window) {
    const WindowState& state = Find(window, "ClientRect");
    return Bounds(0, 0, state.Client.Width, state.Client.Height);
}

void WebWindowSystem::SetCapture(TNativeWindow window) {
    Find(window, "SetCapture");
    qs_page_set_capture(int(window));
}

void WebWindowSystem::ReleaseCapture() { qs_page_release_capture(); }

TNativeImage WebWindowSystem::CreateImage(const DecodedImage& image) {
    TNativeImage handle = FNextHandle++;
    // The temporary vector lives until the call returns, which is long enough because the page
    // copies the pixels.
    qs_page_create_image(int(handle), CanvasOrder(image).data(), image.Width, image.Height);
    return handle;
}

void WebWindowSystem::DestroyImage(TNativeImage image) {
    // Queued copies name the image by its handle, so they must be drawn while the page still has
    // it.
    FDrawing.Flush();
    qs_page_destroy_image(int(image));
}

TNativeFont WebWindowSystem::OpenFont(const TFontDescription& font) {
    TNativeFont handle = FNextHandle++;
    // The CSS text is all there is to a font here, so CloseFont has only this entry to remove.
    FFonts[handle] = CssFont(font);
    return handle;
}

void WebWindowSystem::CloseFont(TNativeFont font) { FFonts.erase(font); }

const std::string& WebWindowSystem::FontFor(TNativeFont font) {
    // Built once, and used for any handle that is not open, so text is still measured with a valid
    // CSS font.
    static const std::string fallback = CssFont({});
    auto it = FFonts.find(font);
    return it == FFonts.end() ? fallback : it->second;
}

TSize WebWindowSystem::TextExtent(TNativeFont font, std::string_view text) {
    TSize size;
    // A string_view need not end in a null character, which the page's function relies on, hence
    // the copy.
    qs_page_text_extent(FontFor(font).c_str(), std::string(text).c_str(), &size.Width, &size.Height);
    return size;
}

bool WebWindowSystem::ShowSystemErrorBox(TNativeWindow, const std::string&, const std::string& message) {
    // The browser's own box: modal, and it shows the message alone, over
    // what was drawn before it.
    FDrawing.Flush();
    qs_page_alert(message.c_str());
    return true;
}
