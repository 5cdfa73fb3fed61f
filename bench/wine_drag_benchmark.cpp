// wine_drag_benchmark [steps] [rounds]
//
// What one drag step costs in the Windows program under Wine next to the
// least a raw Win32 GDI program needs for it (minimal_drag_win32), both
// x86-64 builds run with wine64 on one private virtual X server and a Wine
// prefix of the benchmark's own. Wine keeps at most one pointer motion
// waiting and merges the rest, so a flood of motions measures nothing
// useful: each step is one motion, timed until its column shows, before
// the next is sent. First each program starts cold, the wineserver stopped
// before, so that it starts one itself; then warm, with one server kept up
// for them all. The two programs take turns run by run.

#include <sys/prctl.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "PictureFile.h"
#include "Statistics.h"
#include "VirtualDisplay.h"
#include "WineDragRun.h"
#include "WineSession.h"

namespace {

constexpr int kDefaultSteps = 500;
constexpr int kFewestSteps = 100;  // for a 95th percentile worth the name
// Single runs on the shared 2-core machine move by 15 % and more: five
// rounds of the same two programs gave CPU ratios from 0.85 to 1.3, fifteen
// rounds 1.02 to 1.07 in two sessions, close enough to judge a 1.1 x target.
constexpr int kDefaultRounds = 15;
constexpr double kStepTarget = 1.1;  // latency and CPU per step
constexpr double kStartUpTarget = 1.2;

struct Options {
  int steps = kDefaultSteps;
  int rounds = kDefaultRounds;
};

Options ParseOptions(int argc, char** argv) {
  if (argc > 3) throw std::invalid_argument("usage: wine_drag_benchmark [steps] [rounds]");
  Options options;
  if (argc > 1) options.steps = bench::PositiveNumber(argv[1], "steps", 1000000);
  if (argc > 2) options.rounds = bench::PositiveNumber(argv[2], "rounds", 1000000);
  if (options.steps < kFewestSteps)
    throw std::invalid_argument("steps must be at least " + std::to_string(kFewestSteps) +
                                " for a 95th percentile");
  return options;
}

std::string RequireFile(const std::string& path) {
  if (access(path.c_str(), R_OK) != 0)
    throw std::runtime_error(path + " is missing: scripts/build-windows builds it");
  return path;
}

std::string LoadAverage() {
  std::ifstream loadavg("/proc/loadavg");
  std::string one, five, fifteen;
  loadavg >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// Every run of one program.
struct Runs {
  std::vector<bench::WineRunFigures> all;

  // One figure of each run, or of the runs with the given server start.
  std::vector<double> Each(const std::function<double(const bench::WineRunFigures&)>& field,
                           std::optional<bench::ServerStart> only = std::nullopt) const {
    std::vector<double> values;
    for (const auto& run : all)
      if (!only || run.server == *only) values.push_back(field(run));
    return values;
  }
  std::vector<double> AllSteps() const {
    std::vector<double> steps;
    for (const auto& run : all)
      steps.insert(steps.end(), run.stepMicroseconds.begin(), run.stepMicroseconds.end());
    return steps;
  }
};

struct Summary {
  double stepMedian, stepP95, programCpu, serverCpu, coldStartUp, warmStartUp;
  double programPeakKiB, serverPeakKiB;
};

Summary Summarise(const Runs& runs) {
  using bench::Median;
  using Figures = bench::WineRunFigures;
  constexpr auto Cold = bench::ServerStart::Cold;
  constexpr auto Warm = bench::ServerStart::Warm;
  const std::vector<double> steps = runs.AllSteps();
  return {
      Median(steps), bench::Percentile(steps, 0.95),
      Median(runs.Each([](const Figures& r) { return r.programCpuMicrosecondsPerStep; })),
      Median(runs.Each([](const Figures& r) { return r.serverCpuMicrosecondsPerStep; })),
      Median(runs.Each([](const Figures& r) { return r.startUpMilliseconds; }, Cold)),
      Median(runs.Each([](const Figures& r) { return r.startUpMilliseconds; }, Warm)),
      Median(runs.Each([](const Figures& r) { return double(r.programPeakResidentKiB); })),
      // After a warm start the server's peak is that of every program before.
      Median(runs.Each([](const Figures& r) { return double(r.serverPeakResidentKiB); }, Cold))};
}

void PrintRun(int round, const std::string& name, const bench::WineRunFigures& run) {
  std::vector<double> steps = run.stepMicroseconds;
  std::cout << "  round " << round << "  " << std::left << std::setw(19) << name
            << (run.server == bench::ServerStart::Cold ? "cold" : "warm") << std::right
            << std::setw(8) << run.startUpMilliseconds << " ms start-up" << std::setw(7)
            << bench::Median(steps) << " / " << std::setw(5) << bench::Percentile(steps, 0.95)
            << " us step median/p95" << std::setw(6) << run.programCpuMicrosecondsPerStep << " + "
            << std::setw(5) << run.serverCpuMicrosecondsPerStep << " us CPU/step (program + server)"
            << std::setw(7) << run.programPeakResidentKiB << " + " << run.serverPeakResidentKiB
            << " KiB peak\n";
}

// A row of the table; a target of 0 means none.
void PrintRow(const std::string& label, double program, double minimal, double target) {
  const double ratio = program / minimal;
  std::cout << std::left << std::setw(40) << label << std::right << std::setw(11) << program
            << std::setw(20) << minimal << std::setw(8) << ratio;
  if (target > 0)
    std::cout << "   within " << target << " x: " << (ratio <= target ? "met" : "NOT met");
  std::cout << '\n';
}

void PrintSummary(const Summary& program, const Summary& minimal) {
  std::cout << "\nUnder Wine                               Quenstrel  minimal_drag_win32   ratio\n";
  PrintRow("drag step, motion to pixel, median (us)", program.stepMedian, minimal.stepMedian,
           kStepTarget);
  PrintRow("drag step, motion to pixel, p95 (us)", program.stepP95, minimal.stepP95, kStepTarget);
  PrintRow("CPU per step, the program (us)", program.programCpu, minimal.programCpu, kStepTarget);
  PrintRow("CPU per step, the wineserver (us)", program.serverCpu, minimal.serverCpu, kStepTarget);
  PrintRow("start-up, cold wineserver (ms)", program.coldStartUp, minimal.coldStartUp,
           kStartUpTarget);
  PrintRow("start-up, warm wineserver (ms)", program.warmStartUp, minimal.warmStartUp,
           kStartUpTarget);
  PrintRow("peak resident, the program (MiB)", program.programPeakKiB / 1024,
           minimal.programPeakKiB / 1024, 0);
  PrintRow("peak resident, the wineserver (MiB)", program.serverPeakKiB / 1024,
           minimal.serverPeakKiB / 1024, 0);
}

void Run(const Options& options) {
  const e2e::RgbImage picture = e2e::ReadPictureFile(QUENSTREL_PICTURE);
  const std::string programExe = RequireFile(WINDOWS_BUILD_DIR "/Quenstrel.exe");
  const std::string minimalExe = RequireFile(WINDOWS_BUILD_DIR "/minimal_drag_win32.exe");
  e2e::VirtualDisplay display;
  bench::WineSession wine(WINE_PREFIX);
  std::cout << "Preparing the Wine prefix " << WINE_PREFIX << " ..." << std::endl;
  wine.Prepare(display.Name());

  const bench::DragSubject program{"Quenstrel", wine.Command(programExe, {}), "Form1", true, true};
  const bench::DragSubject minimal{
      "minimal_drag_win32",
      wine.Command(minimalExe, {bench::WineSession::WindowsPath(QUENSTREL_PICTURE)}),
      "minimal_drag", false, true};

  std::cout << std::fixed << std::setprecision(1) << "Drag benchmark under Wine on Xvfb "
            << display.Name() << ": " << options.steps << " single steps per run, "
            << options.rounds << " cold and " << options.rounds
            << " warm starts of each program, taking turns; " << sysconf(_SC_NPROCESSORS_ONLN)
            << " CPUs, load average " << LoadAverage() << "\n";
  Runs programRuns, minimalRuns;
  const auto measure = [&](const bench::DragSubject& subject, Runs& runs, bench::ServerStart server,
                           int round) {
    runs.all.push_back(
        bench::MeasureWineDrag(subject, wine, server, display.Name(), options.steps, picture));
    PrintRun(round, subject.name, runs.all.back());
  };
  for (int round = 1; round <= options.rounds; ++round) {
    measure(program, programRuns, bench::ServerStart::Cold, round);
    measure(minimal, minimalRuns, bench::ServerStart::Cold, round);
  }
  wine.StopServer();
  wine.StartPersistentServer();
  // A server is warm once Wine's own services and desktop run: the first
  // program on it starts them. Each program runs once unmeasured.
  for (const bench::DragSubject* subject : {&program, &minimal})
    bench::MeasureWineDrag(*subject, wine, bench::ServerStart::Warm, display.Name(), 1, picture);
  for (int round = 1; round <= options.rounds; ++round) {
    measure(program, programRuns, bench::ServerStart::Warm, round);
    measure(minimal, minimalRuns, bench::ServerStart::Warm, round);
  }
  std::cout << std::setprecision(2);
  PrintSummary(Summarise(programRuns), Summarise(minimalRuns));
  std::cout << "\nLoad average at the end: " << LoadAverage() << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = ParseOptions(argc, argv);
    // Sleeps between polls end when asked, not up to 50 us later.
    prctl(PR_SET_TIMERSLACK, 1UL);
    Run(options);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "wine_drag_benchmark: " << error.what() << '\n';
    return 1;
  }
}
