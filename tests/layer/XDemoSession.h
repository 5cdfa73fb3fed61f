#pragma once

// Before Xlib, whose None would clash with GoogleTest's.
#include "DemoSession.h"

#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>

#include "Desktop.h"
#include "Geometry.h"
#include "Platform.h"
#include "ProgramUnderTest.h"
#include "Screen.h"
#include "UserInput.h"
#include "VirtualDisplay.h"
#include "Windows.h"
#include "XConnection.h"

namespace layer {

// The error box demo on a virtual X display of its own: natively, with the
// layer's own box, or its Windows build under Wine, with the system's.
class XDemoSession : public DemoSession {
 public:
  explicit XDemoSession(const std::string& fault);

  void WaitForForm() override { form_ = WaitForWindow(kFormTitle); }
  void WaitForBox() override { box_ = WaitForWindow(kBoxTitle); }
  bool FormShown() override { return windows_.FindTopLevel(kFormTitle).has_value(); }
  void ClickBoomButton() override;
  bool FormPaintsMarkAt(e2e::Point client) override;
  // WM_NAME; a different _NET_WM_NAME shows as "WM_NAME / _NET_WM_NAME".
  std::string BoxTitle() override;
  bool BoxShowsText() override;
  bool BoxStaysWithoutText() override;
  bool BoxShowsErrorIcon() override;
  void CloseBox(CloseBy way) override;
  bool WaitUntilBoxGone() override;
  bool ProgramRunning() override { return program_.IsRunning(); }
  ::testing::AssertionResult EndsCleanly() override;
  std::string Report() override;

 private:
  // Throws std::runtime_error, with the program's exit status and standard
  // error, when no viewable top-level window of that name comes in time.
  Window WaitForWindow(const std::string& name);
  std::runtime_error Failure(const std::string& what);
  // Root coordinates: where the OK button is, and what lies above it.
  e2e::Rect OkButton();
  e2e::Rect BoxBody();

  e2e::VirtualDisplay display_;
  e2e::ProgramUnderTest program_;
  e2e::XConnection connection_;
  e2e::Screen screen_;
  e2e::Windows windows_;
  e2e::Desktop desktop_;
  e2e::UserInput input_;
  Window form_ = None;
  Window box_ = None;
};

}  // namespace layer
