#pragma once

#include <vector>

#include "DragScene.h"
#include "DragSteps.h"
#include "FormTest.h"

// Runs drag cases against one program: each case starts from a freshly
// painted scene, so a table of cases needs a single program start.
class DragFixture : public FormTest {
 protected:
  // A background point no case uses for anything else, inside the client
  // area on every platform (Wine's is 453 pixels high).
  static constexpr e2e::Point kEmptyBackground{20, 440};
  static constexpr e2e::Point kOnRedLine{100, 200};
  static constexpr e2e::Point kOnBlueLine{120, 200};

  void SetUp() override;

  void RunTable(const std::vector<e2e::DragCase>& cases);
  void Run(const e2e::DragCase& dragCase);
  void Perform(const e2e::DragStep& step);

  // Ends any drag a case left going, repaints the whole window and clicks
  // "Draw Lines": lines at 100 and 120, nothing else drawn.
  void StartFromFreshScene();
  // Returns once the program has handled all input sent so far. Throws
  // std::runtime_error if it does not answer in time.
  void WaitUntilCaughtUp();
  // What the client area shows with nothing drawn on it: background,
  // Image1, and Button1 as it looks now (it may show a focus mark).
  e2e::RgbImage WipedClient();
  ::testing::AssertionResult ShowsNow(const e2e::DragScene& scene);
  // After a captured drag of the blue line across Image1: Image1's rows that
  // the lines cross show the background in every column, except the blue
  // line at `blueColumn` (if that lies over Image1). A column no drag step
  // erased still shows the picture.
  ::testing::AssertionResult Image1LineBandSweptExcept(int blueColumn);

  const e2e::RgbImage& PictureImage() const { return picture_; }

 private:
  e2e::RgbImage picture_;
};
