/*
 * Drives the program on X11 and under Wine through the same actions and compares their client
 * areas pixel by pixel. Perform() gives an action to both, waits for both, then captures; the
 * images taken at construction serve actions that need the first look.
 */
#include "TwinSessions.h"

#include <cctype>
#include <stdexcept>

#include "FormLayout.h"
#include "PngWriter.h"

namespace parity {

namespace {

e2e::ProgramFiles Quenstrel() { return {QUENSTREL_PROGRAM, QUENSTREL_WINDOWS_PROGRAM}; }

std::string FileName(const std::string& action) {
  std::string name;
  // Each character but a letter or digit becomes a dash, so click "Draw Lines" gives
  // click--Draw-Lines-. The cast is needed because isalnum() is undefined for negative values.
  for (char c : action) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
  return name;
}

}  // namespace

TwinSessions::TwinSessions()
    : x11_(Quenstrel(), e2e::Platform::X11()),
      wine_(Quenstrel(), e2e::Platform::Wine()),
      x11AtStart_(x11_.CaptureClient()),
      wineAtStart_(wine_.CaptureClient()) {}

std::optional<Difference> TwinSessions::Perform(const Action& action) {
  action.perform(x11_, x11AtStart_);
  action.perform(wine_, wineAtStart_);
  x11_.WaitUntilProgramCaughtUp();
  wine_.WaitUntilProgramCaughtUp();
  // Both show at least the area the Windows client has.
  const e2e::Rect common = wine_.ClientArea();
  const e2e::RgbImage x11 = x11_.CaptureClient(common), wine = wine_.CaptureClient(common);
  const e2e::Rgb x11Face = x11_.OnPlatform().buttonFace, wineFace = wine_.OnPlatform().buttonFace;
  for (int y = 0; y < common.height; ++y)
    for (int x = 0; x < common.width; ++x) {
      if (e2e::form::kButton1.Contains({x, y})) continue;
      const e2e::Rgb a = x11.At(x, y), b = wine.At(x, y);
      // Differing backgrounds are excused only where both programs show their own at that pixel; a
      // line against a background still counts.
      if (a != b && !(a == x11Face && b == wineFace)) return Difference{{x, y}, a, b};
    }
  return std::nullopt;
}

// Captures anew, so the files show the windows as they are now, not the images Perform() compared.
std::string TwinSessions::SaveScreenshots(const std::string& action) {
  const std::string base = std::string(PARITY_OUTPUT_DIR) + "/parity-" + FileName(action);
  e2e::WritePng(x11_.CaptureClient(), base + "-x11.png");
  e2e::WritePng(wine_.CaptureClient(), base + "-wine.png");
  return base + "-x11.png and " + base + "-wine.png";
}

}  // namespace parity
