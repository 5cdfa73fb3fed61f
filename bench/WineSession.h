#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Environment.h"
#include "WinePrefix.h"

namespace bench {

// The Wine prefix the Windows drag benchmark runs its programs in (a folder
// in the build tree, never ~/.wine, made as the tests make theirs) and that
// prefix's wineserver, which it watches. The server is stopped when the
// session ends.
class WineSession {
 public:
  // Throws std::runtime_error when Wine is not installed.
  explicit WineSession(std::string prefixDirectory);
  ~WineSession();
  WineSession(const WineSession&) = delete;
  WineSession& operator=(const WineSession&) = delete;

  // Makes the prefix with wineboot on the given X display unless an earlier
  // run made it. Throws std::runtime_error with wineboot's output on failure.
  void Prepare(const std::string& display);

  // The command line that runs a Windows program of this prefix.
  std::vector<std::string> Command(const std::string& program,
                                   const std::vector<std::string>& arguments) const;
  // What every program of the prefix runs with, on the given display.
  e2e::Environment ForWine(const std::string& display) const;
  // A path as the Windows programs see it (Wine maps / to drive Z:).
  static std::string WindowsPath(const std::string& unixPath);

  // The prefix's running wineserver, if any.
  std::optional<pid_t> ServerPid() const;
  // Starts a wineserver that stays up after the last program ends, until
  // StopServer; none may run yet.
  void StartPersistentServer();
  // Stops the wineserver and every program of the prefix, and waits until
  // they are gone; the next program starts a cold server.
  void StopServer();

 private:
  e2e::WinePrefix prefix_;
  std::string server_;
};

}  // namespace bench
