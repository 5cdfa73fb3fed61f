/*
 * Turns a DragScene into an expected colour for each pixel that matters and compares a capture
 * with it. ShowsScene runs the checks in turn over one shared Mismatches: first for what must be
 * there (the picture copy, the lines, the trail, the stale segments), then a scan of the whole
 * capture for pure red or blue anywhere else. The checks overlap, so one wrong pixel can be
 * counted more than once, for example a line pixel inside the picture copy.
 */
#include "DragScene.h"

#include <sstream>
#include <string>

#include "FormLayout.h"

namespace e2e {

namespace {

bool OnLineRows(int y) { return y >= form::kLineFirstRow && y <= form::kLineLastRow; }

bool InsideClient(int x) { return x >= 0 && x < form::ClientArea().width; }

bool OutsidePictureCopyRows(int y) {
  return y < form::kPictureCopy.y || y >= form::kPictureCopy.y + form::kPictureCopy.height;
}

// Remembers the first wrong pixel and counts them all, so a failure says
// where to look without flooding the log.
class Mismatches {
 public:
  void Check(const RgbImage& client, int x, int y, Rgb expected, const char* what) {
    const Rgb actual = client.At(x, y);
    if (actual == expected) return;
    // The count is still 0 only at the first mismatch, so the text is written once while the count
    // goes on.
    if (count_++ == 0)
      first_ << what << " at (" << x << ", " << y << "): expected " << expected << ", got "
             << actual;
  }
  void Unexpected(int x, int y, Rgb colour) {
    if (count_++ == 0) first_ << "stray " << colour << " at (" << x << ", " << y << ")";
  }
  int Count() const { return count_; }
  std::string First() const { return first_.str(); }

 private:
  int count_ = 0;
  std::ostringstream first_;
};

// The order of the tests is the drawing order reversed: a trail on a line's column is hidden by
// that line.
Rgb PictureCopyPixel(const RgbImage& picture, const DragScene& scene, int x, int y) {
  // The blue line is drawn last, the trail is what the step erased before.
  if (x == scene.blue) return form::kPureBlue;
  if (x == scene.red) return form::kPureRed;
  if (scene.trail && x == *scene.trail) return form::Background();
  // Turns client coordinates into picture coordinates: the copy's top left corner reads pixel (0,
  // 0), so the picture must be at least as large as the copy.
  return picture.At(x - form::kPictureCopy.x, y - form::kPictureCopy.y);
}

void CheckPictureCopy(const RgbImage& client, const RgbImage& picture, const DragScene& scene,
                      Mismatches& mismatches) {
  const Rect copy = form::kPictureCopy;
  for (int y = copy.y; y < copy.y + copy.height; ++y)
    for (int x = copy.x; x < copy.x + copy.width; ++x)
      mismatches.Check(client, x, y, PictureCopyPixel(picture, scene, x, y), "picture copy");
}

// The whole column over the line's rows; Button1 is a window of its own
// that the drawing never covers.
void CheckColumn(const RgbImage& client, int x, Rgb colour, const char* what,
                 Mismatches& mismatches) {
  // A line dragged to column -1 or to the client width has no pixels to read, and that counts as
  // correct.
  if (!InsideClient(x)) return;
  for (int y = form::kLineFirstRow; y <= form::kLineLastRow; ++y)
    if (!form::kButton1.Contains({x, y})) mismatches.Check(client, x, y, colour, what);
}

// The copy's own rows are left out because CheckPictureCopy expects picture pixels there. Nothing
// here tests for the client's edges or Button1, so the column must lie inside the window and clear
// of the button.
void CheckStaleSegments(const RgbImage& client, int x, Mismatches& mismatches) {
  for (int y = form::kLineFirstRow; y <= form::kLineLastRow; ++y)
    if (OutsidePictureCopyRows(y)) mismatches.Check(client, x, y, form::kPureRed, "stale red");
}

// With red at 100 and stale red at 70, a red pixel in column 70 is accepted above and below the
// copy but counted as stray within the copy's rows.
bool RedAllowedAt(const DragScene& scene, int x, int y) {
  if (!OnLineRows(y)) return false;
  return x == scene.red || (scene.staleRed && x == *scene.staleRed && OutsidePictureCopyRows(y));
}

// Finds what the column checks cannot: a line that was not erased, is too wide or runs past its
// rows. It relies on the picture and the controls having no pure red or blue pixels of their own.
void CheckNoStrayLinePixels(const RgbImage& client, const DragScene& scene,
                            Mismatches& mismatches) {
  for (int y = 0; y < client.Height(); ++y)
    for (int x = 0; x < client.Width(); ++x) {
      const Rgb pixel = client.At(x, y);
      if (pixel == form::kPureRed && !RedAllowedAt(scene, x, y))
        mismatches.Unexpected(x, y, pixel);
      if (pixel == form::kPureBlue && !(x == scene.blue && OnLineRows(y)))
        mismatches.Unexpected(x, y, pixel);
    }
}

}  // namespace

// Returns a changed copy, so calls can be chained and the scene they start from stays as it was.
DragScene DragScene::WithTrailAt(int column) const {
  DragScene scene = *this;
  scene.trail = column;
  return scene;
}

DragScene DragScene::WithStaleRedAt(int column) const {
  DragScene scene = *this;
  scene.staleRed = column;
  return scene;
}

DragScene Lines(int redColumn, int blueColumn) { return DragScene{redColumn, blueColumn, {}, {}}; }

std::ostream& operator<<(std::ostream& out, const DragScene& scene) {
  out << "red line at column " << scene.red << ", blue line at column " << scene.blue;
  if (scene.trail) out << ", background trail at column " << *scene.trail;
  else out << ", no background trail";
  if (scene.staleRed) out << ", stale red segments at column " << *scene.staleRed;
  return out;
}

::testing::AssertionResult ShowsScene(const RgbImage& client, const RgbImage& picture,
                                      const DragScene& scene) {
  Mismatches mismatches;
  CheckPictureCopy(client, picture, scene, mismatches);
  // Unlike PictureCopyPixel, these column checks give no colour precedence. Red, blue and trail
  // must therefore be different columns wherever they are visible, or one pixel is expected in two
  // colours and the scene can never match.
  CheckColumn(client, scene.red, form::kPureRed, "red line", mismatches);
  CheckColumn(client, scene.blue, form::kPureBlue, "blue line", mismatches);
  // The trail must be background over all the line's rows, not just inside the picture copy.
  if (scene.trail) CheckColumn(client, *scene.trail, form::Background(), "trail", mismatches);
  if (scene.staleRed) CheckStaleSegments(client, *scene.staleRed, mismatches);
  CheckNoStrayLinePixels(client, scene, mismatches);
  if (mismatches.Count() == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << scene << "; " << mismatches.First()
                                       << " (" << mismatches.Count() << " wrong pixels)";
}

}  // namespace e2e
