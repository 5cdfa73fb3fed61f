// A repaint of a double-buffered window puts each pixel on screen once: the
// X server erases nothing of it (the window has no background), and the
// program's only drawing on the window is the copy of its off-screen
// picture, each exposed pixel copied once. A finished frame looks the same
// either way; only the flash of an erase before the copy tells them apart.
// The program is the real one, whose form is double-buffered.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "FormSession.h"
#include "Geometry.h"
#include "Platform.h"
#include "WaitUntil.h"
#include "XConnection.h"

using namespace e2e;

namespace {

constexpr std::chrono::milliseconds kTimeout{30000};
// A part of the form's own client area, away from Button1 (a window of its own).
constexpr Rect kExposed{20, 20, 100, 60};
// What covers it, then leaves it to the form: the cover's colour.
constexpr Rgb kCoverColour{0, 0, 0};

// One drawing request of the program, on the drawable it names.
struct Drawing {
  int opcode;
  XID drawable;
  Rect area;  // CopyArea: the destination; others: empty
};

// Records the drawing requests of the client that made a window, as the X
// server receives them (the RECORD extension).
class DrawingRecorder {
 public:
  explicit DrawingRecorder(const std::string& displayName)
      : control_(displayName), data_(displayName) {
    int major = 0, minor = 0;
    if (!XRecordQueryVersion(control_.Get(), &major, &minor))
      throw std::runtime_error("the X server has no RECORD extension");
  }
  ~DrawingRecorder() {
    if (context_) Stop();
  }

  void Start(XID clientResource) {
    XRecordRange* range = XRecordAllocRange();
    range->core_requests.first = X_ClearArea;
    range->core_requests.last = X_ImageText16;  // every core drawing request lies between
    XRecordClientSpec client = clientResource;
    context_ = XRecordCreateContext(control_.Get(), 0, &client, 1, &range, 1);
    XFree(range);
    if (!context_) throw std::runtime_error("cannot create a RECORD context");
    XSync(control_.Get(), False);
    if (!XRecordEnableContextAsync(data_.Get(), context_, &DrawingRecorder::Intercept,
                                   reinterpret_cast<XPointer>(this)))
      throw std::runtime_error("cannot enable the RECORD context");
    XRecordProcessReplies(data_.Get());
    XSync(control_.Get(), False);
  }

  std::vector<Drawing> Stop() {
    XRecordDisableContext(control_.Get(), context_);
    XSync(control_.Get(), False);
    while (!ended_) XRecordProcessReplies(data_.Get());
    XRecordFreeContext(control_.Get(), context_);
    XSync(control_.Get(), False);
    context_ = 0;
    return drawings_;
  }

 private:
  static std::uint32_t Card32(const unsigned char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  }
  static int Int16(const unsigned char* at) {
    std::int16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  }

  static void Intercept(XPointer closure, XRecordInterceptData* data) {
    auto* self = reinterpret_cast<DrawingRecorder*>(closure);
    if (data->category == XRecordEndOfData) self->ended_ = true;
    if (data->category == XRecordFromClient && data->data_len >= 3 && !data->client_swapped) {
      const unsigned char* request = data->data;
      Drawing drawing{request[0], Card32(request + 4), {}};
      if (drawing.opcode == X_CopyArea) {
        drawing.drawable = Card32(request + 8);  // the destination
        drawing.area = {Int16(request + 20), Int16(request + 22), Int16(request + 24), Int16(request + 26)};
      }
      self->drawings_.push_back(drawing);
    }
    XRecordFreeData(data);
  }

  XConnection control_;
  XConnection data_;
  XRecordContext context_ = 0;
  bool ended_ = false;
  std::vector<Drawing> drawings_;
};

class DoubleBufferedRepaint : public ::testing::Test {
 protected:
  void TearDown() override { kill(session_.Program().Pid(), SIGCONT); }

  bool WaitUntilExposedShowsBackground() {
    return WaitUntil([&] { return AllAre(session_.CaptureClient(kExposed), Platform::X11().buttonFace); }, kTimeout);
  }

  static bool AllAre(const RgbImage& image, Rgb colour) {
    for (Rgb pixel : image.Pixels())
      if (!(pixel == colour)) return false;
    return true;
  }

  void CoverAndUncoverExposed() { session_.DesktopActions().CoverAndUncover(session_.ToRoot(kExposed)); }

  FormSession session_{std::string(QUENSTREL_PROGRAM)};  // returns once the form is painted
};

TEST_F(DoubleBufferedRepaint, TheServerErasesNothingBeforeTheProgramPaints) {
  // Stopped, the program cannot draw: what shows is the server's doing.
  ASSERT_EQ(kill(session_.Program().Pid(), SIGSTOP), 0);
  CoverAndUncoverExposed();
  EXPECT_TRUE(AllAre(session_.CaptureClient(kExposed), kCoverColour))
      << "the server painted the uncovered part before the program's repaint";
  ASSERT_EQ(kill(session_.Program().Pid(), SIGCONT), 0);
  EXPECT_TRUE(WaitUntilExposedShowsBackground()) << "the program did not repaint the uncovered part";
}

TEST_F(DoubleBufferedRepaint, TheProgramCopiesEachExposedPixelOnceAndDrawsNothingElseOnTheWindow) {
  DrawingRecorder recorder(session_.DisplayName());
  const Window form = session_.Form();
  recorder.Start(form);
  CoverAndUncoverExposed();
  ASSERT_TRUE(WaitUntilExposedShowsBackground()) << "the program did not repaint the uncovered part";
  const std::vector<Drawing> drawings = recorder.Stop();

  long copiedPixels = 0;
  for (const Drawing& drawing : drawings) {
    if (drawing.drawable != form) continue;
    EXPECT_EQ(drawing.opcode, X_CopyArea) << "the program drew on the window with request " << drawing.opcode;
    if (drawing.opcode != X_CopyArea) continue;
    EXPECT_EQ(drawing.area, kExposed) << "a copy beside the exposed area";
    copiedPixels += long(drawing.area.width) * drawing.area.height;
  }
  EXPECT_EQ(copiedPixels, long(kExposed.width) * kExposed.height)
      << "each exposed pixel is copied to the window once";
}

}  // namespace
