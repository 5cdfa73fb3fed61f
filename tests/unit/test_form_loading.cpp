// Reading a window description into a form: components made by class name,
// properties set by name, fields and handlers bound by name, OnCreate last;
// and for every kind of broken description an Exception naming the problem.
#include "FakeWindowSystem.h"
#include "FormParser.h"
#include "FormStreamWriter.h"
#include "Forms.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low size bytes of value, lowest first: 54 with size 4 gives 36 00 00 00. Size must
// not exceed 4, since shifting a 32-bit value by 32 or more is undefined; with a smaller size the
// higher bytes are dropped.
void PutLE(Bytes& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The colour the test picture has at (x, y).
TColor TestPictureColor(int x, int y) { return ColorFromRGB(40 * x + 10, 100 * y + 20, 200); }

// A 24-bit uncompressed BMP file, rows bottom-up, each padded to 4 bytes.
Bytes TestBmp(int width, int height) {
    // Rounds the row up to a multiple of 4 by integer division: width 3 needs 9 bytes, and (9 + 3)
    // / 4 * 4 gives 12.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    // The pixels start after a 14-byte file header and a 40-byte info header, hence 54. The 3 x 2
    // test picture has 24 pixel bytes and a file size of 78.
    const std::uint32_t pixelBytes = rowBytes * height, fileSize = 54 + pixelBytes;
    Bytes bmp = {'B', 'M'};
    PutLE(bmp, fileSize, 4);
    PutLE(bmp, 0, 4);
    PutLE(bmp, 54, 4);
    // Info header size, width and height. Width lands at byte 18 and height at byte 22, the
    // offsets the oversized picture case overwrites, so the order and sizes of the fields before
    // them must not change. A positive height means that the bottom row is stored first.
    for (std::uint32_t field : {40u, std::uint32_t(width), std::uint32_t(height)}) PutLE(bmp, field, 4);
    PutLE(bmp, 1, 2);   // planes
    PutLE(bmp, 24, 2);  // bits per pixel
    // Compression 0 for plain pixels, the pixel byte count, the two resolutions, and zeros for the
    // palette fields, which a 24-bit picture does not use.
    for (std::uint32_t field : {0u, pixelBytes, 3780u, 3780u, 0u, 0u}) PutLE(bmp, field, 4);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            TColor c = TestPictureColor(x, y);
            // BMP stores a pixel as blue, green, red, the reverse of the order in which colours
            // are usually written.
            bmp.insert(bmp.end(), {std::uint8_t(BlueOf(c)), std::uint8_t(GreenOf(c)), std::uint8_t(RedOf(c))});
        }
        // Fills the row up to rowBytes with zeros: 3 bytes for a width of 3. Without them each
        // following row would be read shifted.
        bmp.resize(bmp.size() + rowBytes - width * 3, 0);
    }
    return bmp;
}

// Picture.Data's bytes: class name with a length byte, a little-endian count, the file.
Bytes PictureData(const std::string& className, const Bytes& file, std::uint32_t count) {
    // The count is passed separately from the file so that a test can state a wrong one. The class
    // name's length must fit in one byte, so at most 255 characters.
    Bytes data;
    data.push_back(std::uint8_t(className.size()));
    for (char c : className) data.push_back(std::uint8_t(c));
    PutLE(data, count, 4);
    data.insert(data.end(), file.begin(), file.end());
    return data;
}

// The "Picture.Data = { ... }" property, hex in lines of 32 bytes.
std::string PictureProperty(const Bytes& data) {
    std::string text = "    Picture.Data = {";
    // A line break goes before bytes 0, 32, 64 and so on. The good picture has 1 + 7 + 4 + 78 = 90
    // bytes, which makes lines of 32, 32 and 26 bytes.
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i % 32 == 0) text += "\n      ";
        // Two hex digits and the terminating null.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", data[i]);
        text += hex;
    }
    // No newline after the brace, because Lines adds one to each entry.
    return text + "}";
}

// These constants build on one another and are initialised in the order they are written, so kBmp
// must stay below the sizes and kPicture below kBmp.
const int kPictureWidth = 3, kPictureHeight = 2;
const Bytes kBmp = TestBmp(kPictureWidth, kPictureHeight);
const std::string kPicture = PictureProperty(PictureData("TBitmap", kBmp, kBmp.size()));

// An entry may itself hold several lines, as a picture property does. Line numbers in expected
// errors therefore match the entry's position only up to and including the first such entry.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// A null object or one that is not a component gives "?", so a wrong sender shows up in the
// recorded call instead of crashing the test.
std::string NameOf(TObject* object) {
    auto* component = dynamic_cast<TComponent*>(object);
    return component ? component->Name : "?";
}

// The form that descriptions are read into. Its handlers write down who called them and with what,
// and their three different signatures let the broken cases bind a method to an event it does not
// fit.
class TLoadTestForm : public TForm {
public:
    // Null until the loader binds a component of the same name, so a test can tell a bound field
    // from one that was left alone.
    TImage* Picture1 = nullptr;
    TButton* Button1 = nullptr;

    void ButtonClick(TObject* Sender) { Calls.push_back("ButtonClick from " + NameOf(Sender)); }
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int X, int Y) {
        Calls.push_back("FormMouseDown from " + NameOf(Sender) + " button " + std::to_string(Button) + " at " +
                        std::to_string(X) + "," + std::to_string(Y));
    }
    void FormMouseMove(TObject* Sender, TShiftState, int X, int Y) {
        Calls.push_back("FormMouseMove from " + NameOf(Sender) + " at " + std::to_string(X) + "," + std::to_string(Y));
    }
    void FormCreate(TObject* Sender) {
        // A counter and not a flag, so that a second OnCreate is noticed as well as a missing one.
        ++Creates;
        CreateSender = Sender;
        // What OnCreate sees must be the finished form.
        PictureReadyAtCreate = Picture1 && Picture1->Width == kPictureWidth && Picture1->Picture->Graphic();
        // Compares with the caption in GoodDescription, so this holds only for forms read from
        // that description.
        ButtonReadyAtCreate = Button1 && Button1->OnClick && Button1->Caption == "Press";
        // Taken inside OnCreate, to show that the focus was already set by then and not merely by
        // the time loading returned.
        FocusAtCreate = ActiveControl;
    }

    std::vector<std::string> Calls;
    int Creates = 0;
    TObject* CreateSender = nullptr;
    bool PictureReadyAtCreate = false;
    bool ButtonReadyAtCreate = false;
    TWinControl* FocusAtCreate = nullptr;

    TLoadTestForm() : TForm(Application) {}
    const char* ClassName() const override { return "TLoadTestForm"; }

protected:
    // Descriptions can bind only the names registered here. The broken cases rely on Image2 and
    // NoSuchHandler being absent, and on Picture1 being a TImage field, so that a TButton of that
    // name is refused.
    void Publish(TPublished& published) override {
        published.Field("Picture1", Picture1);
        published.Field("Button1", Button1);
        published.Method("ButtonClick", this, &TLoadTestForm::ButtonClick);
        published.Method("FormMouseDown", this, &TLoadTestForm::FormMouseDown);
        published.Method("FormMouseMove", this, &TLoadTestForm::FormMouseMove);
        published.Method("FormCreate", this, &TLoadTestForm::FormCreate);
    }
};

using FormLoading = FakeWindowSystemTest;

std::string GoodDescription() {
    // OnMouseDown and OnMouseUp deliberately name the same method: one handler may serve several
    // events. The picture's 200 x 100 differs from its real size, so that AutoSize has something
    // to change.
    return Lines({
        "object LoadTestForm: TLoadTestForm",
        "  Left = 10",
        "  Top = 20",
        "  Width = 400",
        "  Height = 300",
        "  Caption = 'Loader test'",
        "  Color = clWhite",
        "  Font.Charset = DEFAULT_CHARSET",
        "  Font.Height = -13",
        "  Font.Name = 'Test Sans'",
        "  Font.Style = [fsBold]",
        "  OnCreate = FormCreate",
        "  OnMouseDown = FormMouseDown",
        "  OnMouseMove = FormMouseMove",
        "  OnMouseUp = FormMouseDown",
        "  object Picture1: TImage",
        "    Left = 30",
        "    Top = 40",
        "    Width = 200",
        "    Height = 100",
        "    AutoSize = True",
        kPicture,
        "  end",
        "  object Button1: TButton",
        "    Left = 50",
        "    Top = 60",
        "    Width = 70",
        "    Height = 25",
        "    Caption = 'Press'",
        "    TabOrder = 0",
        "    OnClick = ButtonClick",
        "  end",
        "end",
    });
}

TEST_F(FormLoading, AGoodDescriptionBuildsTheFormAndRaisesOnCreateLast) {
    const std::string description = GoodDescription();
    auto form = std::make_unique<TLoadTestForm>();
    form->ReadDescription(description);

    EXPECT_EQ(form->Name, "LoadTestForm");
    EXPECT_EQ(form->Caption, "Loader test");
    EXPECT_EQ(form->Color, clWhite);
    EXPECT_EQ(form->Font()->Height, -13);
    EXPECT_EQ(form->Font()->Name, "Test Sans");
    EXPECT_EQ(form->Font()->Style, unsigned(fsBold));

    ASSERT_NE(form->Picture1, nullptr);
    ASSERT_NE(form->Button1, nullptr);
    EXPECT_EQ(form->Picture1, form->FindComponent("Picture1"));
    EXPECT_EQ(form->Button1, form->FindComponent("Button1"));
    // The form is both the parent, which shows the control, and the owner, which deletes it. The
    // two are set separately, so each is checked.
    for (TControl* control : {static_cast<TControl*>(form->Picture1), static_cast<TControl*>(form->Button1)}) {
        EXPECT_EQ(control->Parent(), form.get()) << control->Name;
        EXPECT_EQ(control->Owner(), form.get()) << control->Name;
    }
    EXPECT_EQ(form->ControlCount(), 2);

    auto bounds = [](TControl* c) { return std::vector<int>{c->Left, c->Top, c->Width, c->Height}; };
    EXPECT_EQ(bounds(form.get()), (std::vector<int>{10, 20, 400, 300}));
    // AutoSize replaces the described 200 x 100 with the picture's own 3 x 2, while Left and Top
    // stay as described.
    EXPECT_EQ(bounds(form->Picture1), (std::vector<int>{30, 40, kPictureWidth, kPictureHeight})) << "AutoSize";
    EXPECT_EQ(bounds(form->Button1), (std::vector<int>{50, 60, 70, 25}));
    EXPECT_EQ(form->Button1->Caption, "Press");
    EXPECT_EQ(form->Button1->TabOrder, 0);
    EXPECT_EQ(form->ActiveControl, form->Button1) << "the button with TabOrder 0 has the focus";

    // The cast gives null for an empty picture as well as for a graphic of another class, so the
    // next check covers both.
    auto* bitmap = dynamic_cast<TBitmap*>(form->Picture1->Picture->Graphic());
    ASSERT_NE(bitmap, nullptr);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x) {
            TColor c = TestPictureColor(x, y);
            // The file has no alpha, so each pixel must come out opaque. At (2, 1) red is 40 * 2 +
            // 10 = 90, green 120 and blue 200, which makes 0xFF5A78C8. Each position has its own
            // colour, so a flipped picture or swapped channels would fail.
            std::uint32_t argb = 0xFF000000u | RedOf(c) << 16 | GreenOf(c) << 8 | BlueOf(c);
            EXPECT_EQ(bitmap->Image().At(x, y), argb) << "pixel " << x << "," << y;
        }

    EXPECT_EQ(form->Creates, 1);
    EXPECT_EQ(form->CreateSender, form.get());
    EXPECT_TRUE(form->PictureReadyAtCreate) << "OnCreate ran before the picture was loaded and sized";
    EXPECT_TRUE(form->ButtonReadyAtCreate) << "OnCreate ran before the button was read";
    EXPECT_EQ(form->FocusAtCreate, form->Button1);

    ASSERT_TRUE(form->Button1->OnClick && form->OnMouseDown && form->OnMouseMove && form->OnMouseUp);
    // The events are called directly, without the window system, so this tests the binding alone
    // and not how input is routed.
    form->Button1->OnClick(form->Button1);
    form->OnMouseDown(form.get(), mbRight, {}, 1, 2);
    // The negative coordinate checks that positions arrive with their sign.
    form->OnMouseMove(form.get(), {}, -3, 4);
    // Recorded as FormMouseDown because the description binds that method here too; button and
    // position differ from the earlier call, so the two records cannot be mistaken for each other.
    form->OnMouseUp(form.get(), mbLeft, {}, 5, 6);
    EXPECT_EQ(form->Calls, (std::vector<std::string>{
                               "ButtonClick from Button1",
                               "FormMouseDown from LoadTestForm button 1 at 1,2",
                               "FormMouseMove from LoadTestForm at -3,4",
                               "FormMouseDown from LoadTestForm button 0 at 5,6",
                           }));
    EXPECT_FALSE(form->Picture1->OnMouseDown) << "bound a handler the description did not name";
}

// One description that must be refused. Mentions are plain substrings of the message and may
// appear in any order.
struct BrokenCase {
    const char* Name;
    std::string Description;
    std::vector<std::string> Mentions;  // what the message must name, the line among them
};

TEST_F(FormLoading, EveryBrokenDescriptionIsAnExceptionNamingTheProblemAndItsLine) {
    const std::string head = "object LoadTestForm: TLoadTestForm";
    // The picture itself is intact; only the count is wrong, claiming 79 bytes where 78 follow.
    const std::string badCount = PictureProperty(PictureData("TBitmap", kBmp, kBmp.size() + 1));
    // Count and bytes are correct here, so the class name is the only thing left to object to.
    const std::string notABitmap = PictureProperty(PictureData("TIcon", kBmp, kBmp.size()));
    Bytes hugeBmp = kBmp;  // claims 5000 x 5000 pixels; the header alone must be refused
    // Overwrites width and height with 5000, stored as 88 13 00 00. The rest of the file keeps its
    // 3 x 2 content, so the expected message can come only from the header's numbers.
    for (std::size_t field : {18u, 22u})
        for (int i = 0; i < 4; ++i) hugeBmp[field + i] = std::uint8_t(5000u >> (8 * i));
    const std::string hugePicture = PictureProperty(PictureData("TBitmap", hugeBmp, hugeBmp.size()));
    const std::vector<BrokenCase> cases = {
        {"unknown class", Lines({head, "  object Picture1: TNoSuchControl", "  end", "end"}),
         {"line 2", "TNoSuchControl"}},
        {"unknown property of the form", Lines({head, "  Colour = clRed", "end"}), {"line 2", "Colour"}},
        {"unknown property of a control",
         Lines({head, "  object Picture1: TImage", "    Left = 1", "    Caption = 'x'", "  end", "end"}),
         {"line 4", "Picture1.Caption"}},
        {"no field for the component", Lines({head, "  object Image2: TImage", "  end", "end"}),
         {"line 2", "Image2"}},
        {"field of another class", Lines({head, "  object Picture1: TButton", "  end", "end"}),
         {"line 2", "Picture1"}},
        {"unknown handler", Lines({head, "  object Button1: TButton", "    OnClick = NoSuchHandler", "  end", "end"}),
         {"line 3", "NoSuchHandler"}},
        {"OnClick bound to a mouse handler",
         Lines({head, "  object Button1: TButton", "    OnClick = FormMouseDown", "  end", "end"}),
         {"line 3", "FormMouseDown", "OnClick"}},
        {"OnMouseDown bound to a motion handler", Lines({head, "  OnMouseDown = FormMouseMove", "end"}),
         {"line 2", "FormMouseMove", "OnMouseDown"}},
        {"OnMouseMove bound to a notify handler", Lines({head, "  OnMouseMove = FormCreate", "end"}),
         {"line 2", "FormCreate", "OnMouseMove"}},
        {"OnCreate bound to a mouse handler", Lines({head, "  OnCreate = FormMouseDown", "end"}),
         {"line 2", "FormMouseDown", "OnCreate"}},
        {"text for a number", Lines({head, "  Left = 'abc'", "end"}), {"line 2", "Left"}},
        {"number out of range", Lines({head, "  Width = 99999999999", "end"}), {"line 2", "Width"}},
        {"unknown colour", Lines({head, "  Color = clNoSuchColour", "end"}), {"line 2", "clNoSuchColour"}},
        {"neither True nor False",
         Lines({head, "  object Picture1: TImage", "    AutoSize = Perhaps", "  end", "end"}),
         {"line 3", "Perhaps"}},
        {"unknown font style", Lines({head, "  Font.Style = [fsWobbly]", "end"}), {"line 2", "fsWobbly"}},
        {"another form's description", Lines({"object Form1: TForm1", "end"}), {"line 1", "TForm1"}},
        {"picture data with a wrong count",
         Lines({head, "  object Picture1: TImage", badCount, "  end", "end"}),
         {"line 3", "Picture1.Picture.Data"}},
        {"picture data of an unknown graphic class",
         Lines({head, "  object Picture1: TImage", notABitmap, "  end", "end"}),
         {"line 3", "TIcon"}},
        {"picture larger than a bitmap may be",
         Lines({head, "  object Picture1: TImage", hugePicture, "  end", "end"}),
         {"line 3", "Picture1.Picture.Data", "5000 x 5000 pixels is larger than"}},
        {"two components of one name",
         Lines({head, "  object Button1: TButton", "  end", "  object Button1: TButton", "  end", "end"}),
         {"line 4", "Button1"}},
        {"no closing end", Lines({head, "  object Button1: TButton", "  end"}), {"line 4", "end"}},
        {"an inherited component", Lines({head, "  inherited Picture1: TImage", "  end", "end"}),
         {"line 2", "Picture1 is inherited from an ancestor form, which the layer does not load"}},
        {"an inline frame", Lines({head, "  inline Picture1: TImage", "  end", "end"}),
         {"line 2", "Picture1 is an inline frame"}},
        {"an unnamed component", Lines({head, "  object TImage", "  end", "end"}),
         {"line 2", "an unnamed TImage: every component the layer loads has a name"}},
        {"an inherited form", Lines({"inherited LoadTestForm: TLoadTestForm", "end"}), {"line 1", "inherited"}},
        {"a list for a number", Lines({head, "  Left = (", "    1", "    2)", "end"}), {"line 2", "Left"}},
        {"a float for a number", Lines({head, "  Left = 1.5", "end"}), {"line 2", "Left"}},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new form for each case, so nothing a failed load left behind can affect the next one.
        auto form = std::make_unique<TLoadTestForm>();
        try {
            form->ReadDescription(c.Description);
            // Records the failure and carries on, so the remaining cases still run. An exception
            // of another type is not caught here and ends the whole test.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            const std::string message = e.Message();
            for (const std::string& mention : c.Mentions)
                EXPECT_NE(message.find(mention), std::string::npos) << message << "\ndoes not name " << mention;
            const std::string prefix = "Window description, line";
            // Looks for the prefix again from one character past its first occurrence, so a
            // message that was wrapped twice with its place is caught. With no prefix at all, npos
            // + 1 wraps to 0 and the check passes; the line number among the mentions covers that
            // case.
            EXPECT_EQ(message.find(prefix, message.find(prefix) + 1), std::string::npos)
                << "the place is given twice: " << message;
        }
        EXPECT_EQ(form->Creates, 0) << "OnCreate ran on a broken description";
    }
}

// The binary form (how the build stores a description) builds the same form;
// its errors name byte offsets where the text's name lines.
TEST_F(FormLoading, TheBinaryFormBuildsTheSameFormAndItsErrorsNameBytes) {
    auto fromText = std::make_unique<TLoadTestForm>();
    fromText->ReadDescription(GoodDescription());
    auto fromStream = std::make_unique<TLoadTestForm>();
    // The stream is made from the same text, so any difference between the two forms comes from
    // writing or reading the binary form.
    fromStream->ReadDescription(WriteFormStream(ParseFormDescription(GoodDescription())));

    // Reduces a form to a list of strings, so that one comparison covers everything and a failure
    // prints both lists. The pixel at (2, 1) is the last one of the 3 x 2 picture and is wrong if
    // the data were cut short or shifted.
    auto state = [](TLoadTestForm& form) {
        auto* bitmap = dynamic_cast<TBitmap*>(form.Picture1->Picture->Graphic());
        return std::vector<std::string>{
            form.Name, form.Caption, std::to_string(form.Color), form.Font()->Name,
            std::to_string(form.Font()->Height), std::to_string(form.Font()->Style),
            std::to_string(form.Left) + "," + std::to_string(form.Top) + "," + std::to_string(form.Width),
            std::to_string(form.Picture1->Width) + "x" + std::to_string(form.Picture1->Height),
            bitmap ? std::to_string(bitmap->Image().At(2, 1)) : "no bitmap", form.Button1->Caption,
            std::to_string(form.Button1->TabOrder), std::to_string(form.Creates),
            std::to_string(bool(form.Button1->OnClick && form.OnMouseDown && form.OnMouseMove && form.OnMouseUp))};
    };
    // The state function follows both pointers, so the test has to stop here if either is null.
    ASSERT_TRUE(fromStream->Picture1 && fromStream->Button1);
    EXPECT_EQ(state(*fromStream), state(*fromText));
    EXPECT_TRUE(fromStream->PictureReadyAtCreate && fromStream->ButtonReadyAtCreate);

    // "TPF0", the class name (1 + 13 bytes), the object name (1 + 12): the first property is at byte 31.
    auto broken = std::make_unique<TLoadTestForm>();
    try {
        // The parser and the writer must let the unknown property through: the error has to come
        // from the form reading the stream, or the message would not carry a byte offset.
        broken->ReadDescription(
            WriteFormStream(ParseFormDescription(Lines({"object LoadTestForm: TLoadTestForm", "  Colour = clRed", "end"}))));
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        // The whole message is compared, unlike in the text cases, which fixes the wording as well
        // as the offset.
        EXPECT_EQ(e.Message(), "Window description, byte 31: unknown property LoadTestForm.Colour of class TLoadTestForm");
    }
    EXPECT_EQ(broken->Creates, 0);
}

}  // namespace
