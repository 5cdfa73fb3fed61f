#pragma once
// The one application object: opens the window system, creates the forms,
// runs the message loop and shows the exceptions that leave a handler.
#include "DecodedImage.h"
#include "Exception.h"
#include "TComponent.h"
#include "WindowSystem.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

class TForm;
class TWinControl;

class TApplication : public TComponent, public TAccessibleNode, private TEventSink {
public:
    TApplication();
    ~TApplication() override;
    const char* ClassName() const override { return "TApplication"; }

    // The error box's title; by default made from the executable's file name.
    std::string Title;
    TForm* MainForm = nullptr;

    // Opens the window system; with none to open, says so on stderr and ends the process.
    void Initialize();
    // Uses the given window system instead of opening one (for tests).
    void Initialize(std::unique_ptr<TWindowSystem> windowSystem);

    // Creates a form owned by the application, stores it in reference before
    // its description is read, and puts null back if that fails.
    template <class T>
    void CreateForm(T*& reference);

    // Shows the main form and handles messages until it closes.
    void Run();
    void Terminate() { FTerminated = true; }
    bool Terminated() const { return FTerminated; }
    // Waits for one message and handles it; an exception from a handler is shown.
    void HandleMessage() { WindowSystem().WaitAndDispatch(); }
    void RunModal(TForm& form);
    // Throws Exception where the host runs the loop and nothing may wait.
    void RequireOwnLoop();

    void ShowException(const Exception* exception);
    const DecodedImage* Icon();

    bool HasWindowSystem() const { return FWindowSystem != nullptr; }
    TWindowSystem& WindowSystem();
    void RegisterWindow(TNativeWindow window, TWinControl* control);
    void UnregisterWindow(TNativeWindow window);
    // Hands one event to the control whose window it came from.
    void Dispatch(TWindowEvent event);
    // The window system's font for the description, opened on first use
    // and kept while the window system is open.
    TNativeFont FontHandle(const TFontDescription& font);

    // Where the tree of accessible nodes is announced; null without a
    // window system or where nobody listens.
    TAccessibility* Accessibility() { return FWindowSystem ? FWindowSystem->Accessibility() : nullptr; }
    // The root of that tree: the program, its windows as children.
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Application; }
    const std::string& AccessibleName() const override { return Title; }
    TAccessibleNode* AccessibleParent() const override { return nullptr; }
    int AccessibleChildCount() const override { return static_cast<int>(FTopLevels.size()); }
    TAccessibleNode* AccessibleChild(int index) const override;
    TAccessibleStates AccessibleStates() const override { return {}; }
    TNativeWindow AccessibleWindow() override { return 0; }
    TRect AccessibleBounds() const override { return {}; }
    const char* DefaultActionName() const override { return ""; }
    void DoDefaultAction() override {}

private:
    // Every event of the window system comes here; whatever a handler
    // throws is shown and goes no further.
    void HandleWindowEvent(const TWindowEvent& event) noexcept override;
    void HandleAccessibleAction(TAccessibleNode& node) noexcept override;
    // Runs a handler; whatever it throws is shown and goes no further.
    template <class Handler>
    void Guarded(Handler&& handler) noexcept;
    bool BlockedByModalForm(TWinControl* control) const;
    void UseWindowSystem(std::unique_ptr<TWindowSystem> windowSystem);
    void CloseWindowSystem();
    void MarkDoubleClick(TWindowEvent& event);
    void SetMainForm(TForm* form);

    std::unique_ptr<TWindowSystem> FWindowSystem;
    std::map<TFontDescription, TNativeFont> FFonts;
    std::unordered_map<TNativeWindow, TWinControl*> FWindows;
    std::vector<TWinControl*> FTopLevels;  // the forms with a window, in the order they got it
    TForm* FModalForm = nullptr;
    bool FTerminated = false;
    std::optional<DecodedImage> FIcon;
    bool FIconLoaded = false;
    TWindowEvent FLastPress;
};

extern TApplication* Application;

// The application's window system; throws Exception before Initialize.
TWindowSystem& WindowSystem();
bool HasWindowSystem();

// "dir/QUENSTREL.exe" -> "Quenstrel": the file name without its directory,
// cut at its first full stop, every letter after the first in lower case.
std::string TitleFromExecutablePath(const std::string& path);

template <class T>
void TApplication::CreateForm(T*& reference) {
    T* form = new T(this);
    reference = form;
    try {
        form->ReadDescription();
    } catch (...) {
        reference = nullptr;
        delete form;
        throw;
    }
    SetMainForm(form);
}
