#pragma once

#include "DemoSession.h"

#include <optional>
#include <stdexcept>
#include <string>

#include "Geometry.h"
#include "ProgramUnderTest.h"
#include "SwayCompositor.h"
#include "VirtualInput.h"
#include "WaylandScreen.h"

namespace layer {

// The error box demo as a Wayland client of a headless sway of its own,
// with the layer's own box: a toplevel of its own, the form's child, which
// the compositor lists with its title.
class WaylandDemoSession : public DemoSession {
 public:
  explicit WaylandDemoSession(const std::string& fault);

  void WaitForForm() override { form_ = WaitForWindow(kFormTitle); }
  void WaitForBox() override { box_ = WaitForWindow(kBoxTitle); }
  bool FormShown() override { return Content(kFormTitle).width > 0; }
  void ClickBoomButton() override;
  bool FormPaintsMarkAt(e2e::Point client) override;
  // The toplevel's title, as the compositor lists it.
  std::string BoxTitle() override;
  bool BoxShowsText() override;
  bool BoxStaysWithoutText() override;
  bool BoxShowsErrorIcon() override;
  void CloseBox(CloseBy way) override;
  bool WaitUntilBoxGone() override;
  bool ProgramRunning() override { return program_->IsRunning(); }
  ::testing::AssertionResult EndsCleanly() override;
  std::string Report() override;

 private:
  e2e::Rect Content(const std::string& title) const;
  // Throws std::runtime_error when no window with the title comes in time.
  e2e::Rect WaitForWindow(const std::string& title);
  std::runtime_error Failure(const std::string& what);
  // On the output: where the box's OK button is, and what lies above it.
  e2e::Rect OkButton();
  e2e::Rect BoxBody();

  e2e::SwayCompositor compositor_;
  e2e::VirtualInput input_;
  e2e::WaylandScreen screen_;
  std::optional<e2e::ProgramUnderTest> program_;
  e2e::Rect form_{};
  e2e::Rect box_{};
};

}  // namespace layer
