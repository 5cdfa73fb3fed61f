// check_installed_program <program> <wm-class> <icon.png> <app-id>
//
// What scripts/check-package asks of the installed program, run twice on a
// private virtual X server: its window "Form1" appears with the menu entry's
// window class and the installed icon; "Draw Lines" paints both lines; and
// each time closing the window ends it with exit code 0. Then once more on
// a private headless Wayland compositor (sway): the window "Form1" with the
// menu entry's name as its app_id (how a compositor finds its icon), "Draw
// Lines" paints both lines, closing it ends it with exit code 0. Prints
// each check as it passes; the first that fails ends the run with exit
// code 1.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <png.h>

#include <cstdint>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "Desktop.h"
#include "Environment.h"
#include "FormLayout.h"
#include "FormSession.h"
#include "ProgramUnderTest.h"
#include "VirtualDisplay.h"
#include "WaylandSession.h"
#include "Windows.h"
#include "XConnection.h"

namespace {

// 0xAARRGGBB per pixel, row by row from the top.
struct ArgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

ArgbImage ReadPng(const std::string& path) {
  png_image description{};
  description.version = PNG_IMAGE_VERSION;
  std::vector<png_byte> rgba;
  bool read = png_image_begin_read_from_file(&description, path.c_str());
  if (read) {
    description.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(description));
    read = png_image_finish_read(&description, nullptr, rgba.data(), 0, nullptr);
  }
  const std::string reason = description.message;
  png_image_free(&description);
  if (!read) throw std::runtime_error("cannot read " + path + ": " + reason);
  ArgbImage image{int(description.width), int(description.height), {}};
  for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
    image.pixels.push_back(std::uint32_t(rgba[i + 3]) << 24 | std::uint32_t(rgba[i]) << 16 |
                           std::uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
  return image;
}

// _NET_WM_ICON's first image: width, height, then one ARGB value a pixel.
ArgbImage WindowIcon(Display* display, Window window) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  ArgbImage icon;
  e2e::XErrorTrap trap(display);
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20,
                         False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && format == 32 && count >= 2) {
    const long* values = reinterpret_cast<const long*>(data);
    icon.width = int(values[0]);
    icon.height = int(values[1]);
    if (icon.width > 0 && icon.height > 0 &&
        count - 2 >= static_cast<unsigned long>(icon.width) * icon.height)
      for (unsigned long i = 0; i < static_cast<unsigned long>(icon.width) * icon.height; ++i)
        icon.pixels.push_back(std::uint32_t(values[2 + i]));
  }
  if (data) XFree(data);
  if (icon.pixels.empty()) throw e2e::WindowError(window, "has no _NET_WM_ICON");
  return icon;
}

// Same size, same alpha everywhere, same colour wherever a pixel shows.
bool SameIcon(const ArgbImage& a, const ArgbImage& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) {
    const std::uint32_t alpha = a.pixels[i] >> 24;
    if (alpha != b.pixels[i] >> 24) return false;
    if (alpha != 0 && (a.pixels[i] & 0xFFFFFF) != (b.pixels[i] & 0xFFFFFF)) return false;
  }
  return true;
}

void Check(bool passed, const std::string& what) {
  if (!passed) throw std::runtime_error("failed: " + what);
  std::cout << "ok: " << what << '\n';
}

void CheckClosingEndsIt(e2e::ProgramUnderTest& program, e2e::Desktop& desktop, Window form) {
  desktop.SendDeleteWindow(form);
  const auto status = program.WaitForExit(e2e::FormSession::kTimeout);
  Check(status && status->exitedNormally && status->code == 0,
        "closing the window ended the program with exit code 0");
}

// The window as the desktop knows it: the class that ties it to its menu
// entry, and its icon.
void CheckWindowIdentity(const std::string& program, const std::string& windowClass,
                         const std::string& iconPath) {
  e2e::VirtualDisplay display;
  e2e::ProgramUnderTest running(program,
                                e2e::Environment::Inherited().Set("DISPLAY", display.Name()));
  e2e::XConnection connection(display.Name());
  e2e::Windows windows(connection.Get());
  const Window form = windows.WaitForTopLevel(e2e::form::kTitle, e2e::FormSession::kTimeout);
  std::cout << "ok: " << program << " showed its window \"" << e2e::form::kTitle << "\"\n";

  const std::vector<std::string> classHint = windows.Class(form);
  Check(classHint.size() == 2 && classHint[1] == windowClass,
        "its WM_CLASS is the menu entry's StartupWMClass, " + windowClass);
  const ArgbImage icon = WindowIcon(connection.Get(), form);
  Check(SameIcon(icon, ReadPng(iconPath)), "its " + std::to_string(icon.width) + "x" +
                                               std::to_string(icon.height) +
                                               " window icon is the installed " + iconPath);

  e2e::Desktop desktop(connection.Get());
  CheckClosingEndsIt(running, desktop, form);
}

void CheckDrawLines(const std::string& program) {
  e2e::FormSession session(program);
  session.ClickDrawLines();
  Check(session.WaitForLines(e2e::form::kRedColumn, e2e::form::kBlueColumn),
        "\"Draw Lines\" painted the red and the blue line");
  CheckClosingEndsIt(session.Program(), session.DesktopActions(), session.Form());
}

void CheckOnWayland(const std::string& program, const std::string& appId) {
  e2e::WaylandSession session(std::vector<std::string>{program});
  const std::vector<std::string> titles = session.Compositor().TitlesOf(appId);
  Check(titles.size() == 1 && titles.front() == e2e::form::kTitle,
        "on Wayland its window \"" + std::string(e2e::form::kTitle) + "\" has the app_id " + appId);
  session.ClickDrawLines();
  Check(session.WaitForLines(e2e::form::kRedColumn, e2e::form::kBlueColumn),
        "on Wayland \"Draw Lines\" painted the red and the blue line");
  session.Compositor().Command("[app_id=\"" + appId + "\"] kill");
  const auto status = session.Program().WaitForExit(e2e::FormSession::kTimeout);
  Check(status && status->exitedNormally && status->code == 0,
        "on Wayland closing the window ended the program with exit code 0");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: check_installed_program <program> <wm-class> <icon.png> <app-id>\n";
    return 2;
  }
  try {
    CheckWindowIdentity(argv[1], argv[2], argv[3]);
    CheckDrawLines(argv[1]);
    CheckOnWayland(argv[1], argv[4]);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "check_installed_program: " << error.what() << '\n';
    return 1;
  }
}
