// A whole session of the program under valgrind's memcheck: start, "Draw
// Lines", a drag of each line, close. Memcheck must find no error and no
// definite leak; its only suppressions are system libraries' own leaks.

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "FormLayout.h"
#include "FormSession.h"
#include "TemporaryFile.h"

using namespace e2e;

namespace {

// Memcheck's exit code when it found an error or a definite leak.
constexpr int kMemcheckFoundErrors = 99;
// Under memcheck the program runs many times slower, and the leak check at
// the end takes a while of its own.
constexpr std::chrono::minutes kExitTimeout{3};

std::vector<std::string> MemcheckCommand(const std::string& logPath) {
  return {"valgrind",
          "--tool=memcheck",
          "--leak-check=full",
          "--show-leak-kinds=definite",
          "--errors-for-leak-kinds=definite",
          "--error-exitcode=" + std::to_string(kMemcheckFoundErrors),
          "--suppressions=" QUENSTREL_VALGRIND_SUPPRESSIONS,
          "--num-callers=40",
          "--log-file=" + logPath,
          QUENSTREL_PROGRAM};
}

// Presses on the line at `from` and moves it one column at a time to `to`.
void DragLine(FormSession& session, int from, int to) {
  constexpr int kRow = 200;
  std::vector<Point> path;
  const int direction = to > from ? 1 : -1;
  for (int x = from; x != to + direction; x += direction) path.push_back(session.ToRoot(Point{x, kRow}));
  session.Input().Drag(path);
}

TEST(Memcheck, AWholeSessionHasNoErrorsAndNoDefiniteLeaks) {
  TemporaryFile log("memcheck-log");
  FormSession session(MemcheckCommand(log.Path()));

  session.ClickDrawLines();
  ASSERT_TRUE(session.WaitForLines(form::kRedColumn, form::kBlueColumn)) << "after \"Draw Lines\"";
  DragLine(session, form::kRedColumn, 80);
  ASSERT_TRUE(session.WaitForLines(80, form::kBlueColumn)) << "after dragging the red line";
  DragLine(session, form::kBlueColumn, 150);
  ASSERT_TRUE(session.WaitForLines(80, 150)) << "after dragging the blue line";

  session.DesktopActions().SendDeleteWindow(session.Form());
  const auto status = session.Program().WaitForExit(kExitTimeout);
  const std::string report = log.Contents();
  ASSERT_TRUE(status) << "the program did not end after its window was closed";
  EXPECT_TRUE(status->exitedNormally) << *status;
  EXPECT_NE(status->code, kMemcheckFoundErrors) << "memcheck's report:\n" << report;
  EXPECT_EQ(status->code, 0) << "memcheck's report:\n" << report;
  // The summary, to see what was suppressed.
  const std::size_t summary = report.find("LEAK SUMMARY");
  std::cout << (summary == std::string::npos ? report : report.substr(report.rfind("\n==", summary) + 1));
}

}  // namespace
