// drag_benchmark [motions] [rounds] [starts]
//
// What one drag step costs in the real program next to the least drawing
// a step allows (minimal_drag), on one private virtual X server. Each run
// starts the program, presses on the red line, sends `motions` XTest motion
// events as fast as they go and times until the last step shows. The two
// programs take turns, `rounds` runs each (default 5); the figures are
// medians, since other load on the machine slows single runs.
//
// Start-up is timed apart, over many starts taking turns: from exec to the
// first frame shown whole, Image1's picture and Button1's caption. The
// yardstick draws the same frame, its caption through Xft as well; started
// with --no-caption it shows what the frame costs without any text.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "CommandLine.h"
#include "DragRun.h"
#include "Environment.h"
#include "TemporaryFile.h"
#include "PictureFile.h"
#include "Statistics.h"
#include "VirtualDisplay.h"

namespace {

constexpr int kDefaultMotions = 20000;
constexpr int kFewestMotions = 10000;
constexpr int kDefaultRounds = 5;
constexpr double kTargetRatio = 1.2;
constexpr int kCountedMotions = 1000;
constexpr int kDefaultStartUps = 25;
// One picture copy and three one-pixel lines.
constexpr double kTargetRequestsPerStep = 4;

struct Options {
  int motions = kDefaultMotions;
  int rounds = kDefaultRounds;
  int starts = kDefaultStartUps;
};

Options ParseOptions(int argc, char** argv) {
  if (argc > 4) throw std::invalid_argument("usage: drag_benchmark [motions] [rounds] [starts]");
  Options options;
  if (argc > 1) options.motions = bench::PositiveNumber(argv[1], "motions", 100000000);
  if (argc > 2) options.rounds = bench::PositiveNumber(argv[2], "rounds", 100000000);
  if (argc > 3) options.starts = bench::PositiveNumber(argv[3], "starts", 100000);
  if (options.motions < kFewestMotions)
    throw std::invalid_argument("motions must be at least " + std::to_string(kFewestMotions) +
                                " for a steady mean");
  return options;
}

struct Summary {
  double stepMicroseconds, stepsPerSecond, cpuMicrosecondsPerStep, peakResidentKiB;
  double fastestStepMicroseconds;  // the run least disturbed by other load
};

Summary Medians(const std::vector<bench::RunFigures>& runs) {
  const auto median = [&](auto field) {
    std::vector<double> values;
    for (const bench::RunFigures& run : runs) values.push_back(double(run.*field));
    return bench::Median(values);
  };
  return {median(&bench::RunFigures::stepMicroseconds), median(&bench::RunFigures::stepsPerSecond),
          median(&bench::RunFigures::cpuMicrosecondsPerStep),
          median(&bench::RunFigures::peakResidentKiB),
          std::min_element(runs.begin(), runs.end(),
                           [](const auto& a, const auto& b) {
                             return a.stepMicroseconds < b.stepMicroseconds;
                           })->stepMicroseconds};
}

void PrintRun(int round, const std::string& name, const bench::RunFigures& run) {
  std::cout << "  round " << round << "  " << std::left << std::setw(13) << name << std::right
            << std::setw(7) << run.stepMicroseconds << " us/step" << std::setw(9)
            << run.stepsPerSecond << " steps/s" << std::setw(6) << run.cpuMicrosecondsPerStep
            << " us CPU/step" << std::setw(8) << run.peakResidentKiB << " KiB peak\n";
}

void PrintRow(const std::string& label, double program, double minimal, bool withRatio) {
  std::cout << std::left << std::setw(34) << label << std::right << std::setw(12) << program
            << std::setw(14) << minimal;
  if (withRatio) std::cout << std::setw(9) << program / minimal;
  std::cout << '\n';
}

void PrintSummary(const Summary& program, const Summary& minimal) {
  std::cout << "\nMedians                            Quenstrel  minimal_drag    ratio\n";
  PrintRow("drag step, mean (us)", program.stepMicroseconds, minimal.stepMicroseconds, true);
  PrintRow("  in the fastest run (us)", program.fastestStepMicroseconds,
           minimal.fastestStepMicroseconds, true);
  PrintRow("motion events handled per second", program.stepsPerSecond, minimal.stepsPerSecond,
           false);
  PrintRow("its own CPU time per step (us)", program.cpuMicrosecondsPerStep,
           minimal.cpuMicrosecondsPerStep, true);
  PrintRow("peak resident memory (KiB)", program.peakResidentKiB, minimal.peakResidentKiB, true);
  const double ratio = program.stepMicroseconds / minimal.stepMicroseconds;
  std::cout << "\nTarget: a drag step within " << kTargetRatio << " x the minimal one: "
            << (ratio <= kTargetRatio ? "met" : "NOT met") << " (" << ratio << " x)\n";
}

void PrintRequests(const bench::RequestFigures& program, const bench::RequestFigures& minimal) {
  std::cout << "\nRequests per drag step, counted by the X server (RECORD); " << program.motionsSent
            << " motions sent to each\n                                   Quenstrel  minimal_drag\n";
  PrintRow("drag steps (picture copies)", program.Steps(), minimal.Steps(), false);
  PrintRow("requests per step", program.RequestsPerStep(), minimal.RequestsPerStep(), false);
  PrintRow("bytes per step", program.BytesPerStep(), minimal.BytesPerStep(), false);
  std::map<std::string, std::pair<double, double>> byName;
  for (const auto& [name, count] : program.tally.requestsByName) byName[name].first = double(count) / program.Steps();
  for (const auto& [name, count] : minimal.tally.requestsByName) byName[name].second = double(count) / minimal.Steps();
  for (const auto& [name, perStep] : byName) PrintRow("  " + name, perStep.first, perStep.second, false);
  const double requests = program.RequestsPerStep();
  // Counting stops once the last step's red line shows; the record of the
  // last steps may then fall short of whole steps by a few requests over a
  // thousand steps, so whole requests and bytes per step are compared.
  const bool met = std::round(requests) <= kTargetRequestsPerStep &&
                   std::round(program.BytesPerStep()) <= std::round(minimal.BytesPerStep());
  std::cout << "\nTarget: " << kTargetRequestsPerStep << " requests per drag step, no more bytes than minimal_drag: "
            << (met ? "met" : "NOT met")
            << " (" << requests << " requests, " << program.BytesPerStep() << " bytes)\n";
}

// The program, the yardstick drawing the same frame and the yardstick
// drawing it without text, each started `starts` times, taking turns;
// prints the medians and checks the program's against the same frame's.
void MeasureStartUps(const bench::DragSubject& program, const bench::DragSubject& sameFrame,
                     const bench::DragSubject& withoutText, const std::string& displayName,
                     const e2e::RgbImage& picture, int starts) {
  const bench::DragSubject* subjects[] = {&program, &sameFrame, &withoutText};
  std::vector<double> times[3];
  for (int round = 0; round < starts; ++round)
    for (int i = 0; i < 3; ++i)
      times[i].push_back(bench::MeasureStartUp(*subjects[i], displayName, picture));
  std::cout << "\nStart-up, exec to the first frame shown whole; " << starts
            << " starts of each, taking turns\n" << std::left << std::setw(34) << "" << std::right
            << std::setw(12) << "median ms" << std::setw(14) << "fastest ms" << '\n';
  for (int i = 0; i < 3; ++i)
    PrintRow(subjects[i]->name, bench::Median(times[i]),
             *std::min_element(times[i].begin(), times[i].end()), false);
  const double ratio = bench::Median(times[0]) / bench::Median(times[1]);
  std::cout << "\nTarget: start-up within " << kTargetRatio << " x " << sameFrame.name
            << "'s, the same frame: " << (ratio <= kTargetRatio ? "met" : "NOT met") << " ("
            << ratio << " x)\n";
}

// Where start-up time and memory go: startup_profile on the same display.
void PrintStartUpProfile(const std::string& displayName) {
  e2e::TemporaryFile output("startup-profile");
  e2e::ChildProcess profile({STARTUP_PROFILE_PROGRAM},
                            e2e::Environment::Inherited().Set("DISPLAY", displayName),
                            e2e::ChildOutput{output.Path(), output.Path()});
  const auto status = profile.WaitForExit(std::chrono::seconds(60));
  std::cout << '\n' << output.Contents();
  if (!status || !status->exitedNormally || status->code != 0)
    throw std::runtime_error("startup_profile failed");
}

void Run(const Options& options) {
  const e2e::RgbImage picture = e2e::ReadPictureFile(QUENSTREL_PICTURE);
  const bench::DragSubject program{"Quenstrel", {bench::MeasuredProgram(QUENSTREL_PROGRAM)}, "Form1", true, true};
  const bench::DragSubject minimal{
      "minimal_drag", {MINIMAL_DRAG_PROGRAM, QUENSTREL_PICTURE}, "minimal_drag", false, true};
  const bench::DragSubject minimalWithoutText{
      "minimal_drag --no-caption", {MINIMAL_DRAG_PROGRAM, "--no-caption", QUENSTREL_PICTURE},
      "minimal_drag", false, false};
  e2e::VirtualDisplay display;

  std::cout << std::fixed << std::setprecision(1) << "Drag benchmark on Xvfb " << display.Name()
            << ": " << options.motions << " motion events per run, " << options.rounds
            << " runs of each program, taking turns\n";
  std::vector<bench::RunFigures> programRuns, minimalRuns;
  for (int round = 1; round <= options.rounds; ++round) {
    programRuns.push_back(bench::MeasureDrag(program, display.Name(), options.motions, picture));
    PrintRun(round, program.name, programRuns.back());
    minimalRuns.push_back(bench::MeasureDrag(minimal, display.Name(), options.motions, picture));
    PrintRun(round, minimal.name, minimalRuns.back());
  }
  std::cout << std::setprecision(2);
  PrintSummary(Medians(programRuns), Medians(minimalRuns));
  PrintRequests(bench::CountDragRequests(program, display.Name(), kCountedMotions, picture),
                bench::CountDragRequests(minimal, display.Name(), kCountedMotions, picture));
  MeasureStartUps(program, minimal, minimalWithoutText, display.Name(), picture, options.starts);
  PrintStartUpProfile(display.Name());
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Run(ParseOptions(argc, argv));
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "drag_benchmark: " << error.what() << '\n';
    return 1;
  }
}
