#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "ChildProcess.h"
#include "ProgramDesktop.h"

namespace a11y {

// The programs on the screen reader's own X display, under openbox or no
// window manager, driven with XTest.
class XProgramDesktop final : public ProgramDesktop {
 public:
  enum class WindowManager { Absent, Openbox };
  // `display` stays the caller's and outlives this.
  XProgramDesktop(Display* display, WindowManager windowManager);
  ~XProgramDesktop() override;

  e2e::Environment ForPrograms(e2e::Environment environment) const override { return environment; }
  e2e::Environment ForSessionBus(e2e::Environment environment) const override { return environment; }
  bool WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) override;
  void GiveFocus(const std::string& title) override;
  void TypeKey(KeySym key, const std::vector<KeySym>& modifiers) override;
  e2e::Rgb ClientPixel(const std::string& title, e2e::Point client) override;

 private:
  Window Find(const std::string& title);

  Display* display_;
  std::unique_ptr<e2e::ChildProcess> windowManager_;
};

}  // namespace a11y
