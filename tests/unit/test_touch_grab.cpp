// The program's press rule for a finger: a touch press grabs the nearest
// red or blue pixel within the finger's reach, as the layer gives it for
// the press (Mouse->TouchReach); a mouse or pen press grabs by the pixel
// under it alone. The program's own unit runs on the fake window system,
// whose pixels the test sets.
#include "FakeWindowSystem.h"
#include "Forms.h"
#include "Quenstrel0.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The program's scene state.
extern int RedX;
extern int BlueX;
extern bool RedSelected;
extern bool Dragging;

namespace {

enum class Pointer { Mouse, Pen, Touch };

struct PressRow {
    std::string Name;
    Pointer By;
    int X, Y;
    int Reach;  // client pixels, as the window system reports it with the press
    // What the press grabs: "red at X", "blue at X" (the grabbed line takes
    // its pixel's column X) or "nothing".
    std::string Grabs;
};

class TouchGrab : public FakeWindowSystemTest {
protected:
    static void SetUpTestSuite() {
        FakeWindowSystemTest::SetUpTestSuite();
        if (!Form1) Application->CreateForm(Form1);
    }

    // The scene as "Draw Lines" leaves it: red at 100, blue at 120, rows 100 to 299.
    void ShowLines() {
        const TNativeWindow window = Form1->Handle();
        for (int y = 100; y < 300; ++y) {
            fake->SetPixel(window, 100, y, clRed);
            fake->SetPixel(window, 120, y, clBlue);
        }
    }
};

std::string Grabbed(int redBefore, int blueBefore) {
    if (!Dragging) return RedX == redBefore && BlueX == blueBefore ? "nothing" : "nothing, yet a column moved";
    if (RedSelected) return "red at " + std::to_string(RedX);
    return "blue at " + std::to_string(BlueX);
}

TEST_F(TouchGrab, NearestLineWithinTheFingersReach) {
    const std::vector<PressRow> rows = {
        {"touch beside red grabs red", Pointer::Touch, 108, 150, 24, "red at 100"},
        {"touch beside blue grabs blue", Pointer::Touch, 113, 150, 24, "blue at 120"},
        {"touch on the red pixel itself", Pointer::Touch, 100, 150, 24, "red at 100"},
        {"of two as near, the left one", Pointer::Touch, 110, 150, 24, "red at 100"},
        {"touch above the line's top end reaches its first row", Pointer::Touch, 104, 90, 24, "red at 100"},
        {"touch at the reach's very edge", Pointer::Touch, 76, 150, 24, "red at 100"},
        {"touch one pixel beyond the reach grabs nothing", Pointer::Touch, 75, 150, 24, "nothing"},
        {"touch far from both lines grabs nothing", Pointer::Touch, 300, 150, 24, "nothing"},
        {"touch below the lines' ends, out of reach", Pointer::Touch, 110, 330, 24, "nothing"},
        {"a larger reach (the form shown smaller) reaches further", Pointer::Touch, 75, 150, 48, "red at 100"},
        {"a mouse press never searches", Pointer::Mouse, 108, 150, 24, "nothing"},
        {"a pen press never searches", Pointer::Pen, 108, 150, 24, "nothing"},
        {"a mouse press on the red pixel", Pointer::Mouse, 100, 150, 0, "red at 100"},
    };
    for (const PressRow& row : rows) {
        SCOPED_TRACE(row.Name);
        fake->ClearRecords();
        ShowLines();
        RedX = BlueX = -1;
        Dragging = false;
        fake->PixelReads = 0;
        TWindowEvent press = MouseEvent(TEventKind::MouseDown, Form1->Handle(), mbLeft, row.X, row.Y);
        press.Shift << ssLeft;
        if (row.By == Pointer::Touch) press.Shift << ssTouch;
        if (row.By == Pointer::Pen) press.Shift << ssPen;
        press.TouchReach = row.Reach;
        fake->Post(press);
        Application->HandleMessage();

        EXPECT_EQ(Grabbed(-1, -1), row.Grabs);
        EXPECT_EQ(Mouse->TouchReach, 0) << "the reach outlived its press";
        // The search reads each pixel of the reach's square at most once.
        const int square = (2 * row.Reach + 1) * (2 * row.Reach + 1);
        if (row.By == Pointer::Touch) {
            EXPECT_LE(fake->PixelReads, square + 1);
        } else {
            EXPECT_EQ(fake->PixelReads, 1) << "a press that is no finger's searched";
        }

        fake->Post(MouseEvent(TEventKind::MouseUp, Form1->Handle(), mbLeft, row.X, row.Y));
        Application->HandleMessage();
        EXPECT_FALSE(Dragging);
    }
}

}  // namespace
