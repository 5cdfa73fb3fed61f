#include "WineSession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "ChildProcess.h"
#include "TemporaryFile.h"
#include "WaitUntil.h"

namespace bench {

namespace {

// Debian's wine64 package keeps its programs here, off PATH.
constexpr char kLoader[] = "/usr/lib/wine/wine64";
// The server itself, not Debian's wrapper script beside it (which the
// loader starts, adding -p0: the server ends soon after the last program).
constexpr char kServer[] = "/usr/lib/wine/wineserver64";

// wineboot takes 5 to 12 s on the 2-core machine; a busy one is slower.
constexpr std::chrono::seconds kMakeTimeout{180};
constexpr std::chrono::seconds kServerTimeout{60};

std::string Installed(const char* path) {
  if (access(path, X_OK) != 0)
    throw std::runtime_error(std::string("Wine is not installed: no ") + path +
                             " (scripts/install-deps.sh installs Debian's wine64)");
  return path;
}

std::string ReadLink(const std::filesystem::path& link) {
  std::error_code error;
  const auto target = std::filesystem::read_symlink(link, error);
  return error ? std::string() : target.string();
}

}  // namespace

WineSession::WineSession(std::string prefixDirectory)
    : prefix_(std::move(prefixDirectory)),
      loader_(Installed(kLoader)),
      server_(Installed(kServer)) {
  if (prefix_.empty() || prefix_.front() != '/')
    throw std::invalid_argument("the Wine prefix needs an absolute path, not \"" + prefix_ + "\"");
}

WineSession::~WineSession() {
  try {
    StopServer();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "could not stop the benchmark's wineserver: %s\n", error.what());
  }
}

bool WineSession::IsMade() const {
  return std::filesystem::exists(prefix_ + "/system.reg") &&
         std::filesystem::exists(prefix_ + "/user.reg");
}

void WineSession::Prepare(const std::string& display) {
  StopServer();  // one left over by an interrupted run
  if (IsMade()) return;
  namespace fs = std::filesystem;
  // A half-made prefix of an interrupted wineboot; never anything else.
  if (fs::exists(prefix_)) {
    if (!fs::is_directory(prefix_) ||
        !(fs::is_empty(prefix_) || fs::exists(prefix_ + "/dosdevices")))
      throw std::runtime_error("will not replace " + prefix_ + ": it is no Wine prefix");
    fs::remove_all(prefix_);
  }
  e2e::TemporaryFile log("wineboot-log");
  const e2e::Environment environment = ForWine(display);
  const int code = RunTool({loader_, "wineboot", "--init"}, environment, log.Path(), kMakeTimeout);
  // wineboot returns before the server has written the registry; -w waits.
  RunTool({server_, "-w"}, environment, log.Path(), kServerTimeout);
  if (code != 0 || !IsMade())
    throw std::runtime_error("wineboot could not make the Wine prefix " + prefix_ + " (exit code " +
                             std::to_string(code) + "); its output:\n" + log.Contents());
}

std::vector<std::string> WineSession::Command(const std::string& program,
                                              const std::vector<std::string>& arguments) const {
  std::vector<std::string> command{loader_, program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}

e2e::Environment WineSession::ForWine(const std::string& display) const {
  return PrefixEnvironment().Set("DISPLAY", display);
}

e2e::Environment WineSession::PrefixEnvironment() const {
  e2e::Environment environment = e2e::Environment::Inherited();
  environment.Unset("DISPLAY")
      .Set("WINEPREFIX", prefix_)
      .Set("WINEDEBUG", "-all")
      // No menu entries in the user's home, no offers to install Mono or Gecko.
      .Set("WINEDLLOVERRIDES", "winemenubuilder.exe=d;mscoree=d;mshtml=d");
  return environment;
}

std::string WineSession::WindowsPath(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

std::optional<pid_t> WineSession::ServerPid() const {
  // A server works in a folder named after its prefix's device and inode.
  struct stat prefix {};
  if (stat(prefix_.c_str(), &prefix) != 0) return std::nullopt;
  char folder[64];
  std::snprintf(folder, sizeof folder, "/server-%llx-%llx", (unsigned long long)prefix.st_dev,
                (unsigned long long)prefix.st_ino);
  const std::string suffix = folder;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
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
  if (ServerPid()) throw std::logic_error("a wineserver already runs for " + prefix_);
  e2e::TemporaryFile log("wineserver-log");
  // -p without a delay: up until it is told to stop. It returns once the
  // server runs in the background, which may show in /proc a moment later.
  const bool started =
      RunTool({server_, "-p"}, PrefixEnvironment(), log.Path(), kServerTimeout) == 0 &&
      e2e::WaitUntil([&] { return ServerPid().has_value(); }, kServerTimeout);
  if (!started)
    throw std::runtime_error("wineserver -p did not start a server for " + prefix_ + ": " +
                             log.Contents());
}

void WineSession::StopServer() {
  e2e::TemporaryFile log("wineserver-log");
  const e2e::Environment environment = PrefixEnvironment();
  // -k fails when no server runs, which is fine; -w waits until it is gone.
  RunTool({server_, "-k"}, environment, log.Path(), kServerTimeout);
  const bool stopped = RunTool({server_, "-w"}, environment, log.Path(), kServerTimeout) == 0 &&
                       e2e::WaitUntil([&] { return !ServerPid(); }, kServerTimeout);
  if (!stopped)
    throw std::runtime_error("the wineserver of " + prefix_ + " did not stop: " + log.Contents());
}

int WineSession::RunTool(const std::vector<std::string>& arguments,
                         const e2e::Environment& environment, const std::string& log,
                         std::chrono::seconds timeout) const {
  e2e::ChildProcess tool(arguments, environment, e2e::ChildOutput{log, log});
  const auto status = tool.WaitForExit(timeout);
  if (!status) {
    std::ostringstream command;
    for (const std::string& argument : arguments) command << argument << ' ';
    throw std::runtime_error(command.str() + "did not end within " +
                             std::to_string(timeout.count()) + " s");
  }
  return status->exitedNormally ? status->code : 128 + status->signal;
}

}  // namespace bench
