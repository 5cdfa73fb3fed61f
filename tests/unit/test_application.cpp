// The application object: its title, CreateForm's handling of the form
// reference, and the error box that an exception leaving a handler brings up
// while the message loop goes on.
#include "FakeWindowSystem.h"
#include "Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The unit tests' backend: a program linked with the core alone gets the fake.
std::unique_ptr<TWindowSystem> OpenWindowSystem() { return std::make_unique<FakeWindowSystem>(); }

namespace {

struct TitleCase {
    const char* Path;
    const char* Title;
};

// The directory goes first, at a slash or a backslash, so the full stops in "/dir.with.dots/Prog"
// do no harm. The first letter keeps its case: "mIXED.Case" gives "mixed", not "Mixed". A name
// that starts with a full stop, or a path that ends in a slash, gives an empty title.
TEST(ApplicationTitle, IsTheFileNameCutAtTheFirstFullStopWithLaterLettersInLowerCase) {
    const TitleCase cases[] = {
        {"/x/y/QUENSTREL.EXE", "Quenstrel"},
        {"quenstrel", "quenstrel"},
        {"a.b.c", "a"},
        {"/usr/local/bin/error_box_demo", "error_box_demo"},
        {"/x/mIXED.Case", "mixed"},
        {"/dir.with.dots/Prog", "Prog"},
        {"C:\\Apps\\MY APP.exe", "My app"},
        {"/x/ABC123.tar.gz", "Abc123"},
        {"/x/.hidden", ""},
        {"/x/y/", ""},
        {"", ""},
    };
    for (const TitleCase& c : cases) EXPECT_EQ(TitleFromExecutablePath(c.Path), c.Title) << c.Path;
}

// A form whose description comes from a string the test sets, not from the
// executable's resources (the unit tests embed none).
class TCreatedForm;
// The form reference handed to CreateForm. It is declared ahead of the class so that the form's
// own methods can look at it while CreateForm is still running.
TCreatedForm* CreatedForm = nullptr;

// What the form sees goes into static members, because a failed CreateForm destroys the form
// before the test can ask it anything.
class TCreatedForm : public TForm {
public:
    // Has to be set before CreateForm is called, which both constructs the form and reads this
    // text. SetUp leaves it alone, so each test that creates this form sets its own.
    static inline std::string Description;
    static inline bool ReferenceSetBeforeReading = false;
    static inline TCreatedForm* ReferenceInOnCreate = nullptr;

    explicit TCreatedForm(TComponent* owner) : TForm(owner) {}
    const char* ClassName() const override { return "TCreatedForm"; }

    // Hides TForm::ReadDescription(), which CreateForm calls.
    void ReadDescription() {
        // Noted before the parsing starts, so the answer survives a description that makes the
        // next line throw.
        ReferenceSetBeforeReading = CreatedForm == this;
        // The qualification is needed: the method above hides the base class's overloads of the
        // same name, including the one that takes a text.
        TForm::ReadDescription(Description);
    }
    // Stores the global reference rather than `this`, since the question is whether a handler can
    // already reach its form through it.
    void FormCreate(TObject*) { ReferenceInOnCreate = CreatedForm; }

protected:
    // Ties the name in the description's "OnCreate = FormCreate" to the method.
    void Publish(TPublished& published) override { published.Method("FormCreate", this, &TCreatedForm::FormCreate); }
};

// A form with no description anywhere: reading it must fail.
class TResourcelessForm : public TForm {
public:
    explicit TResourcelessForm(TComponent* owner) : TForm(owner) {}
    const char* ClassName() const override { return "TResourcelessForm"; }
};

class CreateForm : public FakeWindowSystemTest {
protected:
    void SetUp() override {
        FakeWindowSystemTest::SetUp();
        // Application outlives the tests. A main form left from an earlier one would keep the form
        // created here from becoming the main form.
        Application->MainForm = nullptr;
        CreatedForm = nullptr;
        TCreatedForm::ReferenceSetBeforeReading = false;
        TCreatedForm::ReferenceInOnCreate = nullptr;
        // A count to compare with rather than zero, as Application may own components that these
        // tests did not make.
        componentsBefore = Application->ComponentCount();
    }
    void TearDown() override {
        // Comes before the count is compared, since a form that Application still owns would be
        // counted as left over. After a failed creation the reference is null and the delete does
        // nothing.
        delete CreatedForm;
        CreatedForm = nullptr;
        // Deleting a form does not clear MainForm; later tests must not see a dangling one.
        Application->MainForm = nullptr;
        EXPECT_EQ(Application->ComponentCount(), componentsBefore);
        // Comes last so that any misuse recorded while the form was being deleted still fails this
        // test.
        FakeWindowSystemTest::TearDown();
    }

    int componentsBefore = 0;
};

TEST_F(CreateForm, StoresTheFormInTheReferenceBeforeReadingItsDescription) {
    TCreatedForm::Description = "object CreatedForm: TCreatedForm\n  OnCreate = FormCreate\nend\n";
    Application->CreateForm(CreatedForm);
    ASSERT_NE(CreatedForm, nullptr);
    EXPECT_TRUE(TCreatedForm::ReferenceSetBeforeReading);
    EXPECT_EQ(TCreatedForm::ReferenceInOnCreate, CreatedForm) << "OnCreate could not reach the form through its reference";
    EXPECT_EQ(CreatedForm->Owner(), Application);
    EXPECT_EQ(Application->MainForm, CreatedForm) << "the first form created is the main form";
}

TEST_F(CreateForm, PutsNullBackAndDestroysTheFormWhenTheDescriptionIsBroken) {
    TCreatedForm::Description = "object CreatedForm: TCreatedForm\n  NoSuchProperty = 1\n  OnCreate = FormCreate\nend\n";
    EXPECT_THROW(Application->CreateForm(CreatedForm), Exception);
    // Shows that the null checked next was put back, and not simply never replaced.
    EXPECT_TRUE(TCreatedForm::ReferenceSetBeforeReading);
    EXPECT_EQ(CreatedForm, nullptr);
    // The reference was set while the description was being read, so a handler run at that point
    // would have stored something other than null here.
    EXPECT_EQ(TCreatedForm::ReferenceInOnCreate, nullptr) << "OnCreate ran on a broken description";
    EXPECT_EQ(Application->ComponentCount(), componentsBefore) << "the broken form was kept";
    EXPECT_EQ(Application->MainForm, nullptr);
}

TEST_F(CreateForm, NamesTheMissingDescriptionResource) {
    TResourcelessForm* reference = nullptr;
    try {
        Application->CreateForm(reference);
        ADD_FAILURE() << "a form without a description was created";
    } catch (const Exception& e) {
        // Looks only for the class name in capitals, which leaves the rest of the wording free to
        // change.
        EXPECT_NE(e.Message().find("TRESOURCELESSFORM"), std::string::npos) << e.Message();
    }
    EXPECT_EQ(reference, nullptr);
    EXPECT_EQ(Application->MainForm, nullptr);
}

// A form with a button that throws what the test gives it, and a count of
// the presses that reach the form.
class TThrowingForm : public TForm {
public:
    explicit TThrowingForm(std::function<void()> fail) : TForm(Application) {
        SetBounds(100, 100, 300, 200);
        Button1 = new TButton(this);
        Button1->SetParent(this);
        Button1->SetBounds(10, 10, 100, 30);
        Button1->OnClick = [fail](TObject*) { fail(); };
        // Lets an Enter key sent to the form's own window click the button;
        // ClickFailingButtonAndClose relies on it.
        ActiveControl = Button1;
        // Counts presses on the form itself. The tests press at 200,100, which is inside the 300
        // by 200 form but clear of the button, which ends at 110,40.
        OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { ++Presses; };
        Show();
    }

    TButton* Button1;
    int Presses = 0;
};

// The error box as the fake saw it: the newest top-level window.
TNativeWindow Box(FakeWindowSystem& ws) { return ws.LastLiveTopLevel(); }

// In the window's own coordinates, as mouse events carry them, so Left and Top stay out of it: a
// 100 by 30 button at 10,10 gives 50,15.
TPoint CentreOf(const FakeWindow& window) { return {window.Bounds.Width() / 2, window.Bounds.Height() / 2}; }

class ErrorBox : public FakeWindowSystemTest {
protected:
    void TearDown() override {
        // The form goes before the base class checks for misuse, so calls made by its destruction
        // are checked too.
        form.reset();
        FakeWindowSystemTest::TearDown();
    }

    // Clicks the button (the handler fails), then queues: a paint of the box,
    // a press on the form while the box is up, the given way of closing the
    // box, and a press on the form once it is gone.
    void ClickFailingButtonAndClose(std::function<void()> fail, const std::vector<FakeWindowSystem::EventSource>& close) {
        form = std::make_unique<TThrowingForm>(std::move(fail));
        // Taken once the form has its window. The list keeps destroyed windows, so the box still
        // shows up as one more after it has closed.
        topLevelsBefore = fake->TopLevelWindowsCreated().size();
        const TNativeWindow w = form->Handle();
        fake->Post(KeyEvent(TEventKind::KeyDown, w, keyEnter));
        // Box is asked only when the loop reaches this event. Asked now, it would name the form,
        // the newest top-level window so far.
        fake->Post([](FakeWindowSystem& ws) {
            return WindowEvent(TEventKind::Paint, Box(ws), ws.ClientRect(Box(ws)));
        });
        fake->Post(MouseEvent(TEventKind::MouseDown, w, mbLeft, 200, 100));
        fake->Post(MouseEvent(TEventKind::MouseUp, w, mbLeft, 200, 100));
        for (const auto& event : close) fake->Post(event);
        // Another button and a much later time than the default 0 of the first press, so the two
        // do not pair up as a double click.
        fake->Post(MouseEvent(TEventKind::MouseDown, w, mbRight, 200, 100, 10000));
        fake->Post(MouseEvent(TEventKind::MouseUp, w, mbRight, 200, 100, 10000));

        Application->HandleMessage();  // the click; returns once the box is closed
        // Read between the two presses: the box's own loop has taken the first from the queue, and
        // the second is still waiting. With a system box no such loop runs, and both are still
        // queued here.
        pressesWhileBoxShown = form->Presses;
        while (fake->QueuedEvents() > 0) Application->HandleMessage();
    }

    // The one top-level window created since the form.
    TNativeWindow BoxWindow() {
        // The ids come in order of creation, so the last one is the newest window. The form's
        // window is in the list too, so it is not empty even when no box was made.
        std::vector<TNativeWindow> windows = fake->TopLevelWindowsCreated();
        EXPECT_EQ(windows.size(), topLevelsBefore + 1) << "expected exactly one box";
        return windows.back();
    }

    // Buffered and direct drawing both count. Text on a child window is recorded under the child's
    // id and so left out, and empty strings are skipped, so an empty message gives an empty list.
    std::vector<std::string> TextOn(TNativeWindow window) {
        std::vector<std::string> texts;
        for (const FakeDrawing& d : fake->Drawings)
            if (d.What == FakeDrawing::Kind::Text && d.Window == window && !d.Text.empty()) texts.push_back(d.Text);
        return texts;
    }

    // Tells a box painted without text from one that was never painted; TextOn is empty for both.
    bool Painted(TNativeWindow window) {
        for (const FakeDrawing& d : fake->Drawings)
            if (d.What == FakeDrawing::Kind::Fill && d.Window == window) return true;
        return false;
    }

    std::unique_ptr<TThrowingForm> form;
    std::size_t topLevelsBefore = 0;
    // Starts at -1 so that a check for 0 cannot pass unless the click was really played.
    int pressesWhileBoxShown = -1;
};

FakeWindowSystem::EventSource KeyOnBox(TEventKind kind, TKey key) {
    return [kind, key](FakeWindowSystem& ws) { return KeyEvent(kind, Box(ws), key); };
}

// The OK button is looked up when the event is read, as the box's first live child. With no child
// the event names window 0 instead of reading from an empty list.
FakeWindowSystem::EventSource ClickOnOk(TEventKind kind) {
    return [kind](FakeWindowSystem& ws) {
        std::vector<TNativeWindow> buttons = ws.LiveChildren(Box(ws));
        TNativeWindow ok = buttons.empty() ? 0 : buttons.front();
        TPoint centre = buttons.empty() ? TPoint{} : CentreOf(ws.Window(ok));
        return MouseEvent(kind, ok, mbLeft, centre.X, centre.Y);
    };
}

struct CloseCase {
    const char* Name;
    std::vector<FakeWindowSystem::EventSource> Events;
};

TEST_F(ErrorBox, AnExceptionFromAHandlerShowsTheBoxAndTheLoopGoesOn) {
    const std::vector<CloseCase> cases = {
        {"Escape", {KeyOnBox(TEventKind::KeyDown, keyEscape)}},
        {"Enter", {KeyOnBox(TEventKind::KeyDown, keyEnter)}},
        {"Space", {KeyOnBox(TEventKind::KeyDown, keySpace), KeyOnBox(TEventKind::KeyUp, keySpace)}},
        {"OK clicked", {ClickOnOk(TEventKind::MouseDown), ClickOnOk(TEventKind::MouseUp)}},
        {"closed by the window manager",
         {[](FakeWindowSystem& ws) { return WindowEvent(TEventKind::Close, Box(ws)); }}},
    };
    // The records are not cleared between cases. They do not mix, because window ids never repeat
    // and the checks go by the id of the current box.
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ClickFailingButtonAndClose([] { throw Exception("Boom from the handler"); }, c.Events);
        TNativeWindow box = BoxWindow();
        // The reference stays good after the box is gone, since the fake marks windows as
        // destroyed and keeps their entries.
        const FakeWindow& boxWindow = fake->Window(box);
        // The title the fake's executable, FAKE_PROGRAM.bin, gives.
        EXPECT_EQ(boxWindow.Caption, "Fake_program") << "not titled with the application's title";
        EXPECT_TRUE(boxWindow.Shown);
        EXPECT_TRUE(boxWindow.Destroyed) << "the box is still there";
        EXPECT_TRUE(fake->LiveChildren(box).empty()) << "the box's OK button outlived it";
        EXPECT_EQ(TextOn(box), std::vector<std::string>{"Boom from the handler"});
        EXPECT_EQ(pressesWhileBoxShown, 0) << "the form took input while the box was up";
        // Only the right press sent after the box counts. 2 would mean the earlier one got
        // through, 0 that the form stayed blocked.
        EXPECT_EQ(form->Presses, 1) << "the form no longer handles input after the box";
        EXPECT_FALSE(Application->Terminated());
        // A box that ignored its closing events would use up the queue and be ended by the fake's
        // own close request, which is counted here.
        EXPECT_EQ(fake->EmptyQueueReads, 0) << "the box did not close";
    }
}

struct FailureCase {
    const char* Name;
    std::function<void()> Fail;
    std::vector<std::string> Lines;  // the box's text
};

TEST_F(ErrorBox, ShowsTheMessageOfAnExceptionAndNoTextForAnythingElse) {
    const std::vector<FailureCase> cases = {
        {"Exception", [] { throw Exception("Boom"); }, {"Boom"}},
        {"message of two lines", [] { throw Exception("first\nsecond"); }, {"first", "second"}},
        {"empty message", [] { throw Exception(""); }, {}},
        {"an int", [] { throw 42; }, {}},
        {"a standard exception", [] { throw std::runtime_error("not shown"); }, {}},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Escape is enough here, as the ways of closing the box have their own test.
        ClickFailingButtonAndClose(c.Fail, {KeyOnBox(TEventKind::KeyDown, keyEscape)});
        TNativeWindow box = BoxWindow();
        EXPECT_TRUE(Painted(box));
        EXPECT_EQ(TextOn(box), c.Lines);
        EXPECT_EQ(form->Presses, 1);
        EXPECT_EQ(fake->EmptyQueueReads, 0) << "the box did not close";
    }
}

TEST_F(ErrorBox, SizesItsClientAreaSoTheOkButtonFitsUnderAnyFrame) {
    ClickFailingButtonAndClose([] { throw Exception("Boom"); }, {KeyOnBox(TEventKind::KeyDown, keyEscape)});
    const FakeWindow& box = fake->Window(BoxWindow());
    ASSERT_TRUE(box.ClientSizeAsked) << "the box gave a frame size, which a window manager's frame eats into";
    TNativeWindow ok = 0;
    // Searches all windows, destroyed ones included: the box has closed by now, so LiveChildren
    // would find nothing.
    for (const auto& [id, window] : fake->AllWindows())
        if (window.Parent == BoxWindow()) ok = id;
    ASSERT_NE(ok, 0u);
    const TRect& button = fake->Window(ok).Bounds;
    // A child's bounds are relative to its parent's client area, so they compare directly with the
    // size asked for.
    EXPECT_LE(button.Bottom, box.ClientSizeAsked->Height);
    EXPECT_LE(button.Right, box.ClientSizeAsked->Width);
}

TEST_F(ErrorBox, TheWindowSystemsOwnBoxStandsInForTheLayers) {
    fake->HasSystemErrorBox = true;
    ClickFailingButtonAndClose(
        [this] {
            // Set inside the handler because the form does not exist until
            // ClickFailingButtonAndClose makes it.
            Application->MainForm = form.get();
            throw Exception("Boom from the handler");
        },
        {});
    EXPECT_EQ(fake->TopLevelWindowsCreated().size(), topLevelsBefore) << "the layer made a box of its own too";
    ASSERT_EQ(fake->SystemErrorBoxes.size(), 1u);
    EXPECT_EQ(fake->SystemErrorBoxes[0].Title, "Fake_program");
    EXPECT_EQ(fake->SystemErrorBoxes[0].Message, "Boom from the handler");
    EXPECT_EQ(fake->SystemErrorBoxes[0].Owner, form->Handle()) << "the box must be modal to the main form";
    // Both presses arrive: the system box returns at once, so no loop of the layer's own swallows
    // the first one.
    EXPECT_EQ(form->Presses, 2) << "the form no longer handles input after the box";
}

TEST_F(ErrorBox, AFailureInALeftPressEndsTheCaptureSoThePointerReachesTheBox) {
    form = std::make_unique<TThrowingForm>([] {});
    form->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw Exception("Boom"); };
    // Starts as something other than null, so the null expected below can only come from the event
    // source having run.
    TControl* captureWhileBoxShown = form.get();
    int releasesWhileBoxShown = 0;
    fake->Post(MouseEvent(TEventKind::MouseDown, form->Handle(), mbLeft, 200, 100));
    // Runs when the box's loop asks for its next event, which is the moment the box is up. It
    // notes the state of the capture, then closes the box with Escape.
    fake->Post([&](FakeWindowSystem& ws) {
        captureWhileBoxShown = GetCaptureControl();
        releasesWhileBoxShown = ws.ReleaseCaptureCalls;
        return KeyEvent(TEventKind::KeyDown, Box(ws), keyEscape);
    });
    Application->HandleMessage();
    EXPECT_EQ(fake->Captures, std::vector<TNativeWindow>{form->Handle()}) << "the press took the capture first";
    EXPECT_EQ(captureWhileBoxShown, nullptr);
    EXPECT_EQ(releasesWhileBoxShown, 1) << "the window system still holds the pointer for the form";
}

// Where the host runs the loop (a browser), Run shows the main form and
// returns to the host, whose callbacks bring every further event; nothing
// may wait for a message there.
class HostOwnedLoop : public FakeWindowSystemTest {
protected:
    void SetUp() override {
        FakeWindowSystemTest::SetUp();
        // ClearRecords does not reset this flag and the fake serves the whole suite, so TearDown
        // has to.
        fake->HostLoop = true;
        // Must follow the base SetUp, whose ClearRecords switches it off. With it on, an error is
        // shown without a loop that waits for events.
        fake->HasSystemErrorBox = true;
    }
    void TearDown() override {
        Application->MainForm = nullptr;
        form.reset();
        fake->HostLoop = false;
        fake->HasSystemErrorBox = false;
        FakeWindowSystemTest::TearDown();
    }

    std::unique_ptr<TThrowingForm> form;
};

TEST_F(HostOwnedLoop, RunShowsTheMainFormAndLeavesTheEventsToTheHost) {
    form = std::make_unique<TThrowingForm>([] { throw Exception("Boom from the handler"); });
    Application->MainForm = form.get();
    Application->Run();  // a wait for a message would be recorded as misuse
    EXPECT_TRUE(fake->Window(form->Handle()).Shown);
    const TNativeWindow button = form->Button1->Handle();
    // Goes straight to the event sink, past the queue, as a host's callback would.
    fake->Deliver(WindowEvent(TEventKind::Click, button));
    ASSERT_EQ(fake->SystemErrorBoxes.size(), 1u) << "the handler's exception was not shown";
    EXPECT_EQ(fake->SystemErrorBoxes[0].Message, "Boom from the handler");
    fake->Deliver(MouseEvent(TEventKind::MouseDown, form->Handle(), mbLeft, 200, 100));
    fake->Deliver(MouseEvent(TEventKind::MouseUp, form->Handle(), mbLeft, 200, 100));
    EXPECT_EQ(form->Presses, 1) << "the form no longer handles events after the error";
}

TEST_F(HostOwnedLoop, AModalFormRefusesInsteadOfWaiting) {
    TForm modal(Application);
    try {
        modal.ShowModal();
        ADD_FAILURE() << "ShowModal returned where nothing may wait";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("modal"), std::string::npos) << e.Message();
    }
    EXPECT_FALSE(modal.HandleAllocated()) << "the modal form was shown before it refused";
}

using Fonts = FakeWindowSystemTest;

TEST_F(Fonts, EachDescribedFontIsOpenedOnceWithItsHeightAsDescribed) {
    auto form = std::make_unique<TThrowingForm>([] {});
    const TNativeWindow button = form->Button1->Handle();
    // Three paints through Dispatch, without the queue. A single opened font at the end means that
    // the later paints reused the first one's.
    for (int paint = 0; paint < 3; ++paint)
        Application->Dispatch(WindowEvent(TEventKind::Paint, button, fake->ClientRect(button)));
    ASSERT_EQ(fake->FontsOpened.size(), 1u) << "a font was opened again for a later paint";
    EXPECT_EQ(fake->FontsOpened[0], (TFontDescription{"MS Sans Serif", -11, 0}));
}

}  // namespace
