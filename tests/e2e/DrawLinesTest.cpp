// The "Draw Lines" button: the scene it paints and the ways to press it.

#include <string>
#include <vector>

#include "FormTest.h"
#include "ImageAssertions.h"

using namespace e2e;

namespace {

class DrawLinesTest : public FormTest {
 protected:
  void ClickAndWaitForLines() {
    Session().ClickDrawLines();
    ASSERT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn))
        << "no red line at column " << form::kRedColumn << " and blue line at column "
        << form::kBlueColumn << " after clicking \"Draw Lines\"";
  }
};

TEST_F(DrawLinesTest, LinesCoverRows100To299OfTheirColumnsOnly) {
  ASSERT_NO_FATAL_FAILURE(ClickAndWaitForLines());
  struct Line {
    int column;
    Rgb colour;
  };
  for (const Line line : {Line{form::kRedColumn, form::kPureRed},
                          Line{form::kBlueColumn, form::kPureBlue}}) {
    SCOPED_TRACE("line at column " + std::to_string(line.column));
    const int length = form::kLineLastRow - form::kLineFirstRow + 1;
    EXPECT_TRUE(AllPixelsAre(
        Session().CaptureClient({line.column, form::kLineFirstRow, 1, length}), line.colour));
    EXPECT_NE(Session().ClientPixel({line.column, form::kLineFirstRow - 1}),
              line.colour);
    EXPECT_NE(Session().ClientPixel({line.column, form::kLineLastRow + 1}),
              line.colour);
    for (int neighbour : {line.column - 1, line.column + 1})
      EXPECT_EQ(CountPixels(Session().CaptureClient({neighbour, form::kLineFirstRow, 1, length}),
                            line.colour),
                0)
          << "the line is wider than column " << line.column;
  }
}

TEST_F(DrawLinesTest, PictureCopyMatchesImage1ExceptTheLineColumns) {
  ASSERT_NO_FATAL_FAILURE(ClickAndWaitForLines());
  const auto onALine = [](int x, int) {
    return x == form::kRedColumn - form::kPictureCopy.x ||
           x == form::kBlueColumn - form::kPictureCopy.x;
  };
  EXPECT_TRUE(SamePixels(Session().CaptureClient(form::kImage1),
                         Session().CaptureClient(form::kPictureCopy), onALine));
}

TEST_F(DrawLinesTest, ClickingAgainChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(ClickAndWaitForLines());
  const RgbImage afterFirstClick = Session().CaptureClient();
  Session().ClickDrawLines();
  Session().WaitUntilProgramCaughtUp();
  EXPECT_TRUE(SamePixels(afterFirstClick, Session().CaptureClient()));
}

struct KeyStroke {
  std::string name;
  Key key;
  std::vector<Modifier> modifiers;
  bool clicks;
};

void PrintTo(const KeyStroke& stroke, std::ostream* out) { *out << stroke.name; }

class DrawLinesKeyTest : public FormTest, public ::testing::WithParamInterface<KeyStroke> {};

TEST_P(DrawLinesKeyTest, KeyClicksTheFocusedButtonOnlyWithoutModifiers) {
  Session().FocusForm();
  Session().TypeKey(GetParam().key, GetParam().modifiers);
  Session().WaitUntilProgramCaughtUp();
  if (GetParam().clicks) {
    EXPECT_TRUE(Session().ShowsLines(form::kRedColumn, form::kBlueColumn));
  } else {
    const RgbImage client = Session().CaptureClient();
    EXPECT_EQ(CountPixels(client, form::kPureRed) + CountPixels(client, form::kPureBlue), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DrawLinesKeyTest,
    ::testing::Values(KeyStroke{"Enter", Key::Enter, {}, true},
                      KeyStroke{"Space", Key::Space, {}, true},
                      KeyStroke{"CtrlEnter", Key::Enter, {Modifier::Control}, false},
                      KeyStroke{"ShiftEnter", Key::Enter, {Modifier::Shift}, false},
                      KeyStroke{"AltEnter", Key::Enter, {Modifier::Alt}, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
