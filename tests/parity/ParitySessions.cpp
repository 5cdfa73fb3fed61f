#include "ParitySessions.h"

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "FormLayout.h"
#include "PngWriter.h"
#include "WaitUntil.h"
#include "WebSession.h"

namespace parity {

namespace {

e2e::ProgramFiles Quenstrel() {
  return {QUENSTREL_PROGRAM, QUENSTREL_WINDOWS_PROGRAM, QUENSTREL_WEB_PAGE};
}

std::string FileName(const std::string& action) {
  std::string name;
  for (char c : action) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
  return name;
}

// How long a difference may show before it counts: far longer than any
// program takes to draw what it was given, even on a busy machine where
// Wine's program may wait seconds for the processor; paid only on a failure.
constexpr std::chrono::milliseconds kSettling = e2e::ClientSession::kTimeout;

e2e::Rect Overlap(const e2e::Rect& a, const e2e::Rect& b) {
  const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
  const int right = std::min(a.x + a.width, b.x + b.width);
  const int bottom = std::min(a.y + a.height, b.y + b.height);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// Names a missing build before any program starts: they start slowly.
void RequireBuilds(const std::vector<const e2e::Platform*>& platforms) {
  for (const e2e::Platform* platform : platforms) {
    if (platform->kind == e2e::Platform::Kind::Web)
      platform->WebPage(Quenstrel());
    else
      platform->Command(Quenstrel());
  }
}

}  // namespace

ParitySessions::ParitySessions(const std::vector<const e2e::Platform*>& others) {
  RequireBuilds(others);
  x11_.session = e2e::StartClientSession(Quenstrel(), e2e::Platform::X11());
  x11_.atStart = x11_.session->CaptureClient();
  common_ = x11_.session->ClientArea();
  for (const e2e::Platform* platform : others) {
    Running running{e2e::StartClientSession(Quenstrel(), *platform), {}};
    running.atStart = running.session->CaptureClient();
    common_ = Overlap(common_, running.session->ClientArea());
    others_.push_back(std::move(running));
  }
}

std::optional<Difference> ParitySessions::Perform(const Action& action) {
  action.perform(*x11_.session, x11_.atStart);
  for (Running& other : others_) action.perform(*other.session, other.atStart);
  x11_.session->WaitUntilProgramCaughtUp();
  for (Running& other : others_) other.session->WaitUntilProgramCaughtUp();
  for (Running& other : others_) {
    // Wine reads the input and the catch-up check's uncovering from the X
    // server in one batch when the program is slow to get to them (a busy
    // machine), and puts the uncovered area back before the program has
    // handled the input: so a difference counts only once it stays.
    std::optional<Difference> difference;
    e2e::WaitUntil([&] { return !(difference = Compare(other)); }, kSettling);
    if (difference) return difference;
  }
  return std::nullopt;
}

std::optional<Difference> ParitySessions::Compare(Running& other) {
  const e2e::RgbImage x11 = x11_.session->CaptureClient(common_);
  const e2e::RgbImage shown = other.session->CaptureClient(common_);
  const e2e::Rgb x11Face = x11_.session->OnPlatform().buttonFace;
  const e2e::Rgb otherFace = other.session->OnPlatform().buttonFace;
  for (int y = 0; y < common_.height; ++y)
    for (int x = 0; x < common_.width; ++x) {
      const e2e::Point pixel{common_.x + x, common_.y + y};
      if (e2e::form::kButton1.Contains(pixel)) continue;
      const e2e::Rgb a = x11.At(x, y), b = shown.At(x, y);
      if (a != b && !(a == x11Face && b == otherFace))
        return Difference{&other.session->OnPlatform(), pixel, a, b};
    }
  return std::nullopt;
}

std::string ParitySessions::SaveScreenshots(const std::string& action) {
  const std::string base = std::string(PARITY_OUTPUT_DIR) + "/parity-" + FileName(action);
  std::string paths = base + "-x11.png";
  e2e::WritePng(x11_.session->CaptureClient(), paths);
  for (Running& other : others_) {
    const std::string path = base + "-" + other.session->OnPlatform().name + ".png";
    e2e::WritePng(other.session->CaptureClient(), path);
    paths += ", " + path;
  }
  return paths;
}

std::vector<const e2e::Platform*> PlatformsToCompare() {
  const char* chosen = std::getenv("QUENSTREL_PARITY_PLATFORMS");
  std::istringstream names(chosen ? chosen : "wine,web,wayland");
  std::vector<const e2e::Platform*> platforms;
  for (std::string name; std::getline(names, name, ',');) {
    if (name == e2e::Platform::Wine().name) {
      platforms.push_back(&e2e::Platform::Wine());
    } else if (name == e2e::Platform::Web().name) {
      platforms.push_back(&e2e::Platform::Web());
    } else if (name == e2e::Platform::Wayland().name) {
      platforms.push_back(&e2e::Platform::Wayland());
    } else {
      throw std::runtime_error("QUENSTREL_PARITY_PLATFORMS names \"" + name +
                               "\"; the platforms compared with X11 are \"wine\", \"web\" and \"wayland\"");
    }
  }
  if (platforms.empty())
    throw std::runtime_error("QUENSTREL_PARITY_PLATFORMS names no platform to compare with X11");
  return platforms;
}

}  // namespace parity
