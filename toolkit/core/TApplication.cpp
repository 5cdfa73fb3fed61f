#include "TApplication.h"

#include "IcoDecoder.h"
#include "MessageBox.h"
#include "Resources.h"
#include "TForm.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {
TApplication theApplication;

// Paint and Resize still reach forms behind a modal one, so those keep their looks while their
// input is blocked.
bool IsInput(TEventKind kind) { return kind != TEventKind::Paint && kind != TEventKind::Resize; }
}  // namespace

TApplication* Application = &theApplication;

TWindowSystem& WindowSystem() { return Application->WindowSystem(); }
bool HasWindowSystem() { return Application->HasWindowSystem(); }

std::string TitleFromExecutablePath(const std::string& path) {
    // Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole path is kept.
    // "/opt/CLOCK.tar.gz" becomes "CLOCK" after the cut below and "Clock" after the loop.
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    name = name.substr(0, name.find('.'));
    // The first character keeps its case. The cast to unsigned char is needed because tolower is
    // undefined for negative values other than EOF.
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication() {
    // Forms and their windows go before the window system they live in.
    DestroyComponents();
    CloseWindowSystem();
}

void TApplication::CloseWindowSystem() {
    if (!FWindowSystem) return;
    // Fonts are closed while the window system that opened them still exists. Clearing the map
    // keeps old handles from being given out under the next window system.
    for (const auto& [description, font] : FFonts) FWindowSystem->CloseFont(font);
    FFonts.clear();
    FWindowSystem.reset();
}

void TApplication::Initialize() {
    // A second call changes nothing, whereas the overload taking a window system replaces the one
    // in use.
    if (FWindowSystem) return;
    try {
        UseWindowSystem(OpenWindowSystem());
    } catch (const EWindowSystemUnavailable& e) {
        std::fprintf(stderr, "%s\n", e.what());
        std::exit(1);
    }
}

void TApplication::Initialize(std::unique_ptr<TWindowSystem> windowSystem) { UseWindowSystem(std::move(windowSystem)); }

void TApplication::UseWindowSystem(std::unique_ptr<TWindowSystem> windowSystem) {
    CloseWindowSystem();
    FWindowSystem = std::move(windowSystem);
    FWindowSystem->SetEventSink(this);
    FTerminated = false;
    // A title set before Initialize is kept.
    if (Title.empty()) Title = TitleFromExecutablePath(FWindowSystem->ExecutablePath());
    if (TAccessibility* accessibility = Accessibility()) accessibility->SetRoot(*this);
}

TWindowSystem& TApplication::WindowSystem() {
    if (!FWindowSystem) throw Exception("The application has no window system: Initialize was not called");
    return *FWindowSystem;
}

void TApplication::SetMainForm(TForm* form) {
    // CreateForm calls this after the description was read, so the first form that loads
    // completely becomes the main form, unless one was assigned already.
    if (!MainForm) MainForm = form;
}

void TApplication::RegisterWindow(TNativeWindow window, TWinControl* control) {
    FWindows[window] = control;
    // Only controls without a parent count as top-level windows and as accessible children of the
    // application.
    if (control->Parent()) return;
    FTopLevels.push_back(control);
    if (TAccessibility* accessibility = Accessibility())
        accessibility->ChildAdded(*this, *control, static_cast<int>(FTopLevels.size()) - 1);
}

void TApplication::UnregisterWindow(TNativeWindow window) {
    auto it = FWindows.find(window);
    if (it == FWindows.end()) return;
    TWinControl* control = it->second;
    FWindows.erase(it);
    auto top = std::find(FTopLevels.begin(), FTopLevels.end(), control);
    if (top == FTopLevels.end()) return;
    // The index is taken before the erase, because listeners are told the position the window had.
    int index = static_cast<int>(top - FTopLevels.begin());
    FTopLevels.erase(top);
    if (TAccessibility* accessibility = Accessibility()) accessibility->ChildRemoved(*this, *control, index);
}

TAccessibleNode* TApplication::AccessibleChild(int index) const {
    return index >= 0 && index < static_cast<int>(FTopLevels.size()) ? FTopLevels[static_cast<std::size_t>(index)]
                                                                        : nullptr;
}

void TApplication::Run() {
    // Without a main form there is nothing to show, and Run returns at once.
    if (!MainForm) return;
    MainForm->Show();
    // Where the host runs the loop, the program returns to it and the
    // host's callbacks bring every further message.
    if (WindowSystem().HostOwnsLoop()) return;
    while (!FTerminated) HandleMessage();
}

void TApplication::HandleWindowEvent(const TWindowEvent& event) noexcept {
    Guarded([&] { Dispatch(event); });
}

void TApplication::HandleAccessibleAction(TAccessibleNode& node) noexcept {
    Guarded([&] {
        // Nodes that are not controls, such as the application itself, and controls without a host
        // window are ignored.
        auto* control = dynamic_cast<TControl*>(&node);
        TWinControl* host = control ? control->HostWindow() : nullptr;
        if (!host || BlockedByModalForm(host)) return;  // as a click there would be
        node.DoDefaultAction();
    });
}

template <class Handler>
void TApplication::Guarded(Handler&& handler) noexcept {
    // The inner try shows what the handler threw; the outer one catches a failure of the showing
    // itself. Nothing may escape, because leaving a noexcept function by an exception ends the
    // process.
    try {
        try {
            handler();
        } catch (const Exception& exception) {
            ShowException(&exception);
        } catch (...) {
            // Something other than an Exception carries no message that could be read here, so an
            // empty one is shown.
            Exception exception("");
            ShowException(&exception);
        }
    } catch (...) {
        // Not even the error could be shown; the next message still comes.
        std::fputs("An error could not be shown.\n", stderr);
    }
}

TNativeFont TApplication::FontHandle(const TFontDescription& font) {
    auto it = FFonts.find(font);
    // OpenFont runs before the entry is made, so a failed opening leaves nothing in the map and
    // the next request tries again.
    if (it == FFonts.end()) it = FFonts.emplace(font, WindowSystem().OpenFont(font)).first;
    return it->second;
}

void TApplication::RequireOwnLoop() {
    if (WindowSystem().HostOwnsLoop())
        throw Exception("A modal form needs a message loop of the program's own, and this window system's host runs the loop");
}

void TApplication::RunModal(TForm& form) {
    RequireOwnLoop();
    // Modal forms can nest: when form B is opened from modal form A, A is remembered here and
    // blocks the others again once B is done. Terminate ends the inner loops too, as each tests
    // FTerminated.
    TForm* outer = FModalForm;
    FModalForm = &form;
    while (form.ModalResult == mrNone && !FTerminated) HandleMessage();
    FModalForm = outer;
}

void TApplication::Dispatch(TWindowEvent event) {
    auto it = FWindows.find(event.Window);
    if (it == FWindows.end()) return;
    TWinControl* control = it->second;
    if (IsInput(event.Kind) && BlockedByModalForm(control)) return;
    if (event.Kind == TEventKind::MouseDown) MarkDoubleClick(event);
    control->HandleEvent(event);
}

// A modal form blocks input to the others, an assistive technology's too.
bool TApplication::BlockedByModalForm(TWinControl* control) const {
    return FModalForm && GetParentForm(*control) != FModalForm;
}

void TApplication::MarkDoubleClick(TWindowEvent& event) {
    const std::uint32_t doubleClickTime = 500;
    const int doubleClickDistance = 4;
    const TWindowEvent& last = FLastPress;
    // Both presses must hit the same window with the same button. The distance is tested per axis:
    // after a press at (10, 10), one at (14, 6) can count, one at (15, 10) cannot.
    bool isDouble = last.Window == event.Window && last.Button == event.Button &&
                    event.Time - last.Time <= doubleClickTime && std::abs(event.X - last.X) <= doubleClickDistance &&
                    std::abs(event.Y - last.Y) <= doubleClickDistance;
    if (isDouble) {
        event.Shift << ssDouble;
        FLastPress = TWindowEvent{};  // a third press starts a new pair
    } else {
        FLastPress = event;
    }
}

// A null exception is shown with an empty message. Before Initialize the text goes straight to
// stderr.
void TApplication::ShowException(const Exception* exception) {
    std::string message = exception ? exception->Message() : "";
    if (FWindowSystem) {
        try {
            ShowErrorBox(Title, message);
            return;
        } catch (...) {
            // Fall through to stderr: the box itself could not be shown.
        }
    }
    std::fprintf(stderr, "%s: %s\n", Title.c_str(), message.c_str());
}

const DecodedImage* TApplication::Icon() {
    if (!FIconLoaded) {
        // Set before the loading, so an icon that is missing or fails to decode is tried only
        // once; later calls return null.
        FIconLoaded = true;
        if (std::optional<std::string_view> icon = LookupResource("MAINICON"))
            FIcon = DecodeIco(reinterpret_cast<const std::uint8_t*>(icon->data()), icon->size());
    }
    return FIcon ? &*FIcon : nullptr;
}
