/*
 * Ties a Wine prefix to its wineserver, which is recognised from outside through /proc rather than
 * by a remembered process id. Starting and stopping are requested through the prefix object, then
 * confirmed by polling ServerPid until the server appears or is gone. Prepare comes first, since
 * it clears a leftover server and makes the prefix that the other calls rely on.
 */
#include "WineSession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "WaitUntil.h"

namespace bench {

namespace {

constexpr std::chrono::seconds kServerTimeout{60};

// An unreadable link, as of a process that has just ended, gives an empty string instead of an
// exception, so a scan of /proc carries on.
std::string ReadLink(const std::filesystem::path& link) {
  std::error_code error;
  const auto target = std::filesystem::read_symlink(link, error);
  return error ? std::string() : target.string();
}

}  // namespace

WineSession::WineSession(std::string prefixDirectory)
    : prefix_(std::move(prefixDirectory)), server_(e2e::WineServer()) {}

WineSession::~WineSession() {
  // StopServer throws on a timeout, and an exception leaving a destructor would end the program.
  try {
    StopServer();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "could not stop the benchmark's wineserver: %s\n", error.what());
  }
}

void WineSession::Prepare(const std::string& display) {
  StopServer();  // one left over by an interrupted run
  if (!prefix_.IsMade()) prefix_.Make(display);
}

std::vector<std::string> WineSession::Command(const std::string& program,
                                              const std::vector<std::string>& arguments) const {
  std::vector<std::string> command{e2e::WineLoader(), program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

e2e::Environment WineSession::ForWine(const std::string& display) const {
  return prefix_.ForWine(e2e::Environment::Inherited().Set("DISPLAY", display));
}

// Expects an absolute path: /tmp/a.bmp becomes Z:\tmp\a.bmp, while a/b would become Z:a\b,
// relative to the drive's current folder.
std::string WineSession::WindowsPath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::optional<pid_t> WineSession::ServerPid() const {
  // A server works in a folder named after its prefix's device and inode.
  struct stat prefix {};
  if (stat(prefix_.Directory().c_str(), &prefix) != 0) return std::nullopt;
  char folder[64];
  // Both numbers are in hex without padding: device 2050 and inode 6699 give /server-802-1a2b. The
  // leading slash makes the later comparison cover the whole folder name.
  std::snprintf(folder, sizeof folder, "/server-%llx-%llx", (unsigned long long)prefix.st_dev,
                (unsigned long long)prefix.st_ino);
  const std::string suffix = folder;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Only all-digit names are processes; this also keeps std::stol from throwing below.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (ReadLink(entry.path() / "exe") != server_) continue;
    const std::string cwd = ReadLink(entry.path() / "cwd");
    if (cwd.size() >= suffix.size() &&
        cwd.compare(cwd.size() - suffix.size(), suffix.size(), suffix) == 0)
      return pid_t(std::stol(name));
  }
  return std::nullopt;
}

void WineSession::StartPersistentServer() {
  // With a server already up, the wait below would succeed at once without showing that a new one
  // started.
  if (ServerPid()) throw std::logic_error("a wineserver already runs for " + prefix_.Directory());
  prefix_.StartServer();
  // The server runs in the background, which may show in /proc a moment later.
  if (!e2e::WaitUntil([&] { return ServerPid().has_value(); }, kServerTimeout))
    throw std::runtime_error("no wineserver showed up for " + prefix_.Directory());
}

void WineSession::StopServer() {
  prefix_.StopServer();
  if (!e2e::WaitUntil([&] { return !ServerPid(); }, kServerTimeout))
    throw std::runtime_error("the wineserver of " + prefix_.Directory() + " did not stop");
}

}  // namespace bench
