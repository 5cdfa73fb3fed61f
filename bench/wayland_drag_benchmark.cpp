// wayland_drag_benchmark [--without-xdg-decoration] [motions] [rounds] [starts]
//
// What one drag step costs the Wayland program next to the least a
// Wayland client that draws straight to its window can do
// (minimal_drag_wayland), on one private headless sway. The two take
// turns, `rounds` runs each (default 5), and the figures are medians:
// - its own CPU time per drag step: `motions` virtual-pointer motions with
//   the left button held on the red line, one compositor round trip each,
//   from the first motion until the client is idle again (schedstat);
// - motion to pixel: from a motion sent until grim reads the red line at
//   its new column; grim waits for the compositor's next frame, so this
//   counts in frames of the headless output (sway's 60 Hz) plus grim's own
//   start, the same for both;
// - peak resident memory (VmHWM) after the drag;
// - start-up, over many starts taking turns: exec until the compositor
//   lists the window, which it does once the first buffer is committed
//   (the whole first frame: the program commits after its first paint).
// --without-xdg-decoration: both reach sway through a socket that hides
// xdg-decoration from them (WaylandGlobalFilter), as on a compositor that
// draws no decorations (GNOME's): the program loads libdecor and draws its
// title bar, the raw client shows none.

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "ClientIdle.h"
#include "CommandLine.h"
#include "PictureFile.h"
#include "ProcessFigures.h"
#include "Statistics.h"
#include "SwayCompositor.h"
#include "VirtualInput.h"
#include "WaitUntil.h"
#include "WaylandGlobalFilter.h"
#include "WaylandScreen.h"

namespace {

constexpr int kDefaultMotions = 5000;
constexpr int kDefaultRounds = 5;
constexpr int kLatencySamples = 30;
constexpr int kDefaultStartUps = 15;
constexpr int kLineRow = 200;
constexpr std::chrono::milliseconds kTimeout{60000};
const e2e::Rect kImage1{368, 26, 301, 167};
const e2e::Point kButton1Centre{448 + 60, 256 + 28};
constexpr double kStepTarget = 1.1, kStartTarget = 1.2, kMemoryTarget = 1.3;

struct Subject {
  std::string name;
  std::vector<std::string> command;
  std::string appId, title;
  bool needsDrawLines;  // the program shows no scene before "Draw Lines"
  int titleBar = 0;     // drawn by the client above its content, in its window's geometry
};

// Where the subjects connect: sway's own socket, or one without xdg-decoration.
struct Display {
  std::optional<std::string> name;
};

struct Figures {
  double cpuMicrosecondsPerStep = 0, latencyMedianMs = 0, latencyP95Ms = 0, peakResidentKiB = 0;
};

double Ms(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double CpuNanoseconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  double ns = 0;
  in >> ns;
  return ns;
}

bool IsRed(e2e::Rgb p) { return p.red == 255 && p.green == 0 && p.blue == 0; }

class Run {
 public:
  Run(const Subject& subject, e2e::SwayCompositor& compositor, e2e::VirtualInput& input, const e2e::WaylandScreen& screen,
      const Display& display)
      : subject_(subject), compositor_(compositor), input_(input), screen_(screen), display_(display) {}

  // Starts the subject; the milliseconds from exec until its window is listed.
  double Start() {
    const auto started = std::chrono::steady_clock::now();
    e2e::Environment environment = compositor_.ForClients(e2e::Environment::Inherited());
    if (display_.name) environment.Set("WAYLAND_DISPLAY", *display_.name);
    process_.emplace(subject_.command, environment, e2e::ChildOutput{"/dev/null", stderr_.Path()});
    // Polled finely: the start takes milliseconds.
    while (Content().width == 0) {
      if (!process_->IsRunning() || std::chrono::steady_clock::now() - started > kTimeout)
        throw Failure("showed no window");
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return Ms(std::chrono::steady_clock::now() - started);
  }

  // Waits until the first frame shows and the red line can be grabbed.
  void Prepare(const e2e::RgbImage& picture) {
    Await([&] { return SamePixels(screen_.Capture(OnScreen(kImage1)), picture); }, "show its picture");
    if (subject_.needsDrawLines) Click(kButton1Centre);
    Await([&] { return IsRed(Pixel({100, kLineRow})); }, "show the red line");
    Move({100, kLineRow});
    input_.Press(e2e::MouseButton::Left);
  }

  double CpuMicrosecondsPerStep(int motions) {
    Idle();
    const double before = CpuNanoseconds(process_->Pid());
    for (int i = 0; i < motions; ++i) Move({20 + i % 80, kLineRow});
    Idle();
    const double after = CpuNanoseconds(process_->Pid());
    const int last = 20 + (motions - 1) % 80;
    Await([&] { return IsRed(Pixel({last, kLineRow})); }, "show the last step");
    return (after - before) / 1000.0 / motions;
  }

  std::vector<double> Latencies() {
    std::vector<double> samples;
    for (int i = 0; i < kLatencySamples; ++i) {
      const int column = i % 2 ? 40 : 70;
      Idle();
      const auto sent = std::chrono::steady_clock::now();
      Move({column, kLineRow});
      Await([&] { return IsRed(Pixel({column, kLineRow})); }, "show a step");
      samples.push_back(Ms(std::chrono::steady_clock::now() - sent));
    }
    return samples;
  }

  double PeakResidentKiB() { return double(e2e::PeakResidentKiB(process_->Pid())); }

  void Close() {
    input_.Release(e2e::MouseButton::Left);
    compositor_.Command("[title=\"^" + subject_.title + "$\"] kill");
    if (!process_->WaitForExit(kTimeout)) throw Failure("did not end when its window was closed");
  }

  void Kill() { process_->Stop(std::chrono::seconds(5)); }

 private:
  e2e::Rect Content() {
    const e2e::Rect window = compositor_.ContentOf(subject_.appId, subject_.title);
    if (window.width == 0) return window;
    return {window.x, window.y + subject_.titleBar, window.width, window.height - subject_.titleBar};
  }
  e2e::Rect OnScreen(const e2e::Rect& client) { return client.MovedBy(Content().TopLeft()); }
  e2e::Rgb Pixel(e2e::Point client) { return screen_.Capture(OnScreen({client.x, client.y, 1, 1})).At(0, 0); }
  void Move(e2e::Point client) { input_.MoveTo(client + origin()); }
  e2e::Point origin() {
    if (!origin_) origin_ = Content().TopLeft();
    return *origin_;
  }
  void Click(e2e::Point client) {
    Move(client);
    input_.Press(e2e::MouseButton::Left);
    input_.Release(e2e::MouseButton::Left);
  }
  void Idle() {
    if (!e2e::WaitUntilClientIdle(process_->Pid(), input_, kTimeout)) throw Failure("did not go idle");
  }
  template <class Predicate>
  void Await(Predicate&& shown, const std::string& what) {
    if (!e2e::WaitUntil([&] { return shown() || !process_->IsRunning(); }, kTimeout) || !process_->IsRunning())
      throw Failure("did not " + what);
  }
  static bool SamePixels(const e2e::RgbImage& a, const e2e::RgbImage& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() && a.Pixels() == b.Pixels();
  }
  std::runtime_error Failure(const std::string& what) {
    return std::runtime_error(subject_.name + " " + what + "; its standard error:\n" + stderr_.Contents());
  }

  const Subject& subject_;
  e2e::SwayCompositor& compositor_;
  e2e::VirtualInput& input_;
  const e2e::WaylandScreen& screen_;
  const Display& display_;
  e2e::TemporaryFile stderr_{"wayland-bench-stderr"};
  std::optional<e2e::ChildProcess> process_;
  std::optional<e2e::Point> origin_;
};

void PrintRow(const std::string& label, double program, double minimal, double target) {
  std::cout << std::left << std::setw(34) << label << std::right << std::setw(12) << program << std::setw(14)
            << minimal << std::setw(9) << program / minimal;
  if (target > 0) std::cout << "   target <= " << target << (program / minimal <= target ? " met" : " NOT met");
  std::cout << '\n';
}

void Main(bool withoutXdgDecoration, int motions, int rounds, int starts) {
  const e2e::RgbImage picture = e2e::ReadPictureFile(QUENSTREL_PICTURE);
  // libdecor 0.1.1's cairo plugin: a title bar of 24 pixels.
  const Subject program{"Quenstrel", {bench::MeasuredProgram(QUENSTREL_PROGRAM)}, "org.quenstrel.Quenstrel", "Form1",
                        true, withoutXdgDecoration ? 24 : 0};
  const Subject minimal{"minimal_drag_wayland", {MINIMAL_DRAG_WAYLAND_PROGRAM, QUENSTREL_PICTURE},
                        "org.quenstrel.minimal_drag_wayland", "minimal_drag_wayland", false};
  e2e::SwayCompositor compositor;
  e2e::VirtualInput input(compositor);
  e2e::WaylandScreen screen(compositor);
  std::optional<e2e::WaylandGlobalFilter> filter;
  Display display;
  if (withoutXdgDecoration) {
    display.name = "without-xdg-decoration";
    filter.emplace(compositor.RuntimeDir() + "/" + *display.name, compositor.SocketPath(), "zxdg_decoration_manager_v1");
  }
  std::cout << std::fixed << std::setprecision(2) << "Wayland drag benchmark on a headless sway (pixman): "
            << motions << " motions per run, " << rounds << " runs of each, taking turns\n";
  if (withoutXdgDecoration)
    std::cout << "xdg-decoration hidden from both: Quenstrel draws libdecor's title bar, the raw client none\n";

  std::vector<Figures> runs[2];
  std::vector<double> latencies[2];
  const Subject* subjects[] = {&program, &minimal};
  for (int round = 1; round <= rounds; ++round)
    for (int s = 0; s < 2; ++s) {
      Run run(*subjects[s], compositor, input, screen, display);
      run.Start();
      run.Prepare(picture);
      Figures figures;
      figures.cpuMicrosecondsPerStep = run.CpuMicrosecondsPerStep(motions);
      const std::vector<double> samples = run.Latencies();
      latencies[s].insert(latencies[s].end(), samples.begin(), samples.end());
      figures.latencyMedianMs = bench::Median(samples);
      figures.latencyP95Ms = bench::Percentile(samples, 0.95);
      figures.peakResidentKiB = run.PeakResidentKiB();
      run.Close();
      runs[s].push_back(figures);
      std::cout << "  round " << round << "  " << std::left << std::setw(22) << subjects[s]->name << std::right
                << std::setw(8) << figures.cpuMicrosecondsPerStep << " us CPU/step" << std::setw(8)
                << figures.latencyMedianMs << " ms motion-to-pixel (p95 " << figures.latencyP95Ms << ")"
                << std::setw(9) << figures.peakResidentKiB << " KiB peak\n";
    }

  std::vector<double> startUps[2];
  for (int i = 0; i < starts; ++i)
    for (int s = 0; s < 2; ++s) {
      Run run(*subjects[s], compositor, input, screen, display);
      startUps[s].push_back(run.Start());
      run.Kill();
    }

  const auto median = [&](int s, double Figures::*field) {
    std::vector<double> values;
    for (const Figures& f : runs[s]) values.push_back(f.*field);
    return bench::Median(values);
  };
  std::cout << "\nMedians                            Quenstrel  minimal_drag_wayland  ratio\n";
  PrintRow("its own CPU time per step (us)", median(0, &Figures::cpuMicrosecondsPerStep),
           median(1, &Figures::cpuMicrosecondsPerStep), kStepTarget);
  PrintRow("motion to pixel, median (ms)", bench::Median(latencies[0]), bench::Median(latencies[1]), kStepTarget);
  PrintRow("motion to pixel, p95 (ms)", bench::Percentile(latencies[0], 0.95), bench::Percentile(latencies[1], 0.95),
           kStepTarget);
  PrintRow("peak resident memory (KiB)", median(0, &Figures::peakResidentKiB), median(1, &Figures::peakResidentKiB),
           kMemoryTarget);
  std::cout << "\nStart-up, exec until the compositor lists the window (first buffer committed); " << starts
            << " starts of each, taking turns\n";
  PrintRow("median (ms)", bench::Median(startUps[0]), bench::Median(startUps[1]), kStartTarget);
  PrintRow("fastest (ms)", *std::min_element(startUps[0].begin(), startUps[0].end()),
           *std::min_element(startUps[1].begin(), startUps[1].end()), 0);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const bool withoutXdgDecoration = argc > 1 && std::string(argv[1]) == "--without-xdg-decoration";
    if (withoutXdgDecoration) {
      --argc;
      ++argv;
    }
    if (argc > 4)
      throw std::invalid_argument("usage: wayland_drag_benchmark [--without-xdg-decoration] [motions] [rounds] [starts]");
    const int motions = argc > 1 ? bench::PositiveNumber(argv[1], "motions", 10000000) : kDefaultMotions;
    const int rounds = argc > 2 ? bench::PositiveNumber(argv[2], "rounds", 1000) : kDefaultRounds;
    const int starts = argc > 3 ? bench::PositiveNumber(argv[3], "starts", 100000) : kDefaultStartUps;
    Main(withoutXdgDecoration, motions, rounds, starts);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "wayland_drag_benchmark: " << error.what() << '\n';
    return 1;
  }
}
