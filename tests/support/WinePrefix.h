#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "Environment.h"

namespace e2e {

// The Wine installation's programs, found where Debian's wine64 package
// puts them (/usr/lib/wine) or else on PATH. Throw std::runtime_error
// naming the package when Wine is not installed.
std::string WineLoader();  // wine64
std::string WineServer();  // wineserver

// The tests' own Wine prefix, a folder in the build tree: never the user's
// ~/.wine, and Wine programs run in it write nothing into the user's home.
class WinePrefix {
 public:
  explicit WinePrefix(std::string directory);
  // The build tree's prefix, the one the test fixture makes.
  static WinePrefix OfTheTests();

  const std::string& Directory() const { return directory_; }
  // Made completely (wineboot finished writing its registry).
  bool IsMade() const;

  // `environment` with what every Wine program of this prefix runs with:
  // WINEPREFIX, no debug output, and neither desktop menu entries in the
  // user's home nor installers for Mono and Gecko.
  Environment ForWine(Environment environment) const;

  // Makes the prefix afresh, replacing an earlier one: wineboot on the
  // given X display, which it needs for its windows. Throws
  // std::runtime_error with wineboot's output when it fails.
  void Make(const std::string& display) const;
  // Starts a wineserver for the prefix that stays up when its last program
  // ends, so every program of a test run shares it.
  void StartServer() const;
  // Stops the prefix's wineserver and every program still running in it,
  // and waits until they are gone. Does nothing when none runs.
  void StopServer() const;

 private:
  // Removes the prefix of an earlier run; refuses anything that is not one.
  void RemoveEarlierPrefix() const;
  // Runs a Wine tool to its end, its output appended to `log`; returns its
  // exit code. Throws std::runtime_error if it takes longer than `timeout`.
  int Run(const std::vector<std::string>& arguments, const Environment& environment,
          const std::string& log, std::chrono::seconds timeout) const;

  std::string directory_;
};

}  // namespace e2e
