// a11y_startup_benchmark: what the accessibility bridge costs the
// program's start. The program starts on a virtual X server, taking turns
// in three desktops: without any bus (the bridge is never made), with a
// session bus and NO_AT_BRIDGE=1 (turned off), and with a session bus (the
// bridge starts once the first frame is shown; the accessibility bus is
// started on demand by the first start and runs for the later ones, as on
// a desktop). For each: exec to the first frame shown whole (Image1 and
// Button1 painted), the CPU time the program used until it is idle (on
// the bus, where it goes there), and its resident memory then.
//
//     a11y_startup_benchmark [starts]

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "AccessibilityBus.h"
#include "FormLayout.h"
#include "Platform.h"
#include "Screen.h"
#include "VirtualDisplay.h"
#include "WaitUntil.h"
#include "Windows.h"
#include "XConnection.h"

using namespace e2e;
using Clock = std::chrono::steady_clock;

namespace {

struct Start {
  double firstFrameMs = 0;
  double cpuMs = 0;
  long residentKiB = 0;
};

double CpuMilliseconds(pid_t pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  double nanoseconds = 0;
  schedstat >> nanoseconds;  // time spent on a CPU
  return nanoseconds / 1e6;
}

long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string name; status >> name;) {
    if (name == "VmRSS:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

bool Drawn(const e2e::Screen& screen, const Rect& area) {
  const Rgb face = Platform::X11().buttonFace;
  for (Rgb pixel : screen.Capture(area).Pixels())
    if (pixel != face && pixel != Rgb{0, 0, 0}) return true;
  return false;
}

Start StartOnce(const VirtualDisplay& display, bool waitForBus) {
  XConnection connection(display.Name());
  Windows windows(connection.Get());
  e2e::Screen screen(connection.Get());
  const auto started = Clock::now();
  ChildProcess program({QUENSTREL_PROGRAM}, Environment::Inherited().Set("DISPLAY", display.Name()), {});
  const Rect client = form::kPlaceOnRoot;  // no window manager: the frame is the client area
  const bool shown = WaitUntil(
      [&] {
        return windows.FindTopLevel(form::kTitle) && Drawn(screen, form::kImage1.MovedBy(client.TopLeft())) &&
               Drawn(screen, form::kButton1.MovedBy(client.TopLeft()));
      },
      std::chrono::milliseconds(30000), std::chrono::milliseconds(1));
  if (!shown) throw std::runtime_error("the program showed no first frame");
  Start start;
  start.firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
  if (waitForBus &&
      !WaitUntil([] { return a11y::RunClient({"dump", "Quenstrel"}).exitCode == 0; }, std::chrono::milliseconds(30000)))
    throw std::runtime_error("the program never appeared on the bus");
  // Idle: its CPU time stands still.
  double cpu = CpuMilliseconds(program.Pid());
  WaitUntil(
      [&] {
        const double now = CpuMilliseconds(program.Pid());
        const bool still = now == cpu;
        cpu = now;
        return still;
      },
      std::chrono::milliseconds(5000), std::chrono::milliseconds(50));
  start.cpuMs = cpu;
  start.residentKiB = ResidentKiB(program.Pid());
  program.Stop(std::chrono::milliseconds(2000));
  return start;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int starts = argc > 1 ? std::atoi(argv[1]) : 15;
  struct Case {
    const char* name;
    a11y::DesktopSession::Bus bus;
    bool bridgeOff;
    std::vector<Start> figures;
  };
  std::vector<Case> cases{{"no bus", a11y::DesktopSession::Bus::Absent, false, {}},
                          {"bus, NO_AT_BRIDGE=1", a11y::DesktopSession::Bus::Session, true, {}},
                          {"bus, bridge up", a11y::DesktopSession::Bus::Session, false, {}}};
  try {
    VirtualDisplay display;
    for (int round = 0; round < starts; ++round)
      for (Case& c : cases) {
        a11y::DesktopSession session(c.bus);
        if (c.bridgeOff) setenv("NO_AT_BRIDGE", "1", 1);
        // A first start on the bus starts the accessibility bus: measured apart.
        if (!c.bridgeOff && c.bus == a11y::DesktopSession::Bus::Session) StartOnce(display, true);
        c.figures.push_back(StartOnce(display, !c.bridgeOff && c.bus == a11y::DesktopSession::Bus::Session));
        unsetenv("NO_AT_BRIDGE");
      }
  } catch (const std::exception& e) {
    std::cerr << "a11y_startup_benchmark: " << e.what() << '\n';
    return 1;
  }
  std::cout << "Start-up with and without the accessibility bridge; medians of " << starts
            << " starts each, taking turns\n\n"
            << std::left << std::setw(24) << "" << std::right << std::setw(18) << "first frame ms"
            << std::setw(18) << "CPU until idle ms" << std::setw(16) << "resident KiB" << '\n';
  for (const Case& c : cases) {
    std::vector<double> frame, cpu, resident;
    for (const Start& s : c.figures) {
      frame.push_back(s.firstFrameMs);
      cpu.push_back(s.cpuMs);
      resident.push_back(static_cast<double>(s.residentKiB));
    }
    std::cout << std::left << std::setw(24) << c.name << std::right << std::fixed << std::setprecision(1)
              << std::setw(18) << Median(frame) << std::setw(18) << Median(cpu) << std::setprecision(0)
              << std::setw(16) << Median(resident) << '\n';
  }
  return 0;
}
