#include "WinePrefix.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "TemporaryFile.h"

namespace e2e {

namespace {

// wineboot takes 5 to 12 s on the 2-core machine; a busy one may be slower.
constexpr std::chrono::seconds kMakeTimeout{180};
constexpr std::chrono::seconds kServerTimeout{60};

// Debian's wine64 package keeps its programs out of PATH.
constexpr char kDebianWineFolder[] = "/usr/lib/wine/";

bool IsExecutable(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

std::string OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && IsExecutable(folder + "/" + name)) return folder + "/" + name;
  return "";
}

std::string WineProgram(const std::string& debianName, const std::string& pathName) {
  if (IsExecutable(kDebianWineFolder + debianName)) return kDebianWineFolder + debianName;
  const std::string found = OnPath(pathName);
  if (found.empty())
    throw std::runtime_error("Wine is not installed: no " + std::string(kDebianWineFolder) +
                             debianName + " and no " + pathName +
                             " on PATH (scripts/install-deps.sh installs Debian's wine64)");
  return found;
}

}  // namespace

std::string WineLoader() { return WineProgram("wine64", "wine64"); }

// The plain server, not Debian's wrapper script, which would add -p0.
std::string WineServer() { return WineProgram("wineserver64", "wineserver"); }

WinePrefix::WinePrefix(std::string directory) : directory_(std::move(directory)) {
  if (directory_.empty() || directory_.front() != '/')
    throw std::invalid_argument("a Wine prefix needs an absolute path, not \"" + directory_ + "\"");
}

WinePrefix WinePrefix::OfTheTests() { return WinePrefix(QUENSTREL_WINE_PREFIX); }

bool WinePrefix::IsMade() const {
  return std::filesystem::exists(directory_ + "/system.reg") &&
         std::filesystem::exists(directory_ + "/user.reg");
}

Environment WinePrefix::ForWine(Environment environment) const {
  environment.Set("WINEPREFIX", directory_);
  environment.Set("WINEDEBUG", "-all");
  // winemenubuilder writes menu entries and icons under ~/.local and
  // ~/.config; mscoree and mshtml would offer to install Mono and Gecko.
  environment.Set("WINEDLLOVERRIDES", "winemenubuilder.exe=d;mscoree=d;mshtml=d");
  return environment;
}

void WinePrefix::Make(const std::string& display) const {
  StopServer();  // one left over by an interrupted run
  RemoveEarlierPrefix();
  TemporaryFile log("wineboot-log");
  const Environment environment = ForWine(Environment::Inherited().Set("DISPLAY", display));
  const int code = Run({WineLoader(), "wineboot", "--init"}, environment, log.Path(), kMakeTimeout);
  // wineboot returns before its server has written the registry; the
  // server ends by itself once it has, and -w waits for that.
  Run({WineServer(), "-w"}, environment, log.Path(), kServerTimeout);
  if (code != 0 || !IsMade())
    throw std::runtime_error("wineboot could not make the Wine prefix " + directory_ +
                             " (exit code " + std::to_string(code) + "); its output:\n" +
                             log.Contents());
}

void WinePrefix::StartServer() const {
  TemporaryFile log("wineserver-log");
  // Without a delay, -p keeps the server up until it is told to stop; it
  // returns once the server runs in the background.
  const int code =
      Run({WineServer(), "-p"}, ForWine(Environment::Inherited()), log.Path(), kServerTimeout);
  if (code != 0)
    throw std::runtime_error("wineserver -p failed for " + directory_ + " (exit code " +
                             std::to_string(code) + "): " + log.Contents());
}

void WinePrefix::StopServer() const {
  TemporaryFile log("wineserver-log");
  const Environment environment = ForWine(Environment::Inherited());
  // -k fails when no server runs, which is fine; -w waits until it is gone.
  Run({WineServer(), "-k"}, environment, log.Path(), kServerTimeout);
  const int code = Run({WineServer(), "-w"}, environment, log.Path(), kServerTimeout);
  if (code != 0)
    throw std::runtime_error("the wineserver of " + directory_ + " did not stop: " +
                             log.Contents());
}

void WinePrefix::RemoveEarlierPrefix() const {
  namespace fs = std::filesystem;
  if (!fs::exists(directory_)) return;
  // Only ever a folder Wine made, however the path was configured.
  const bool wineMadeIt = fs::exists(directory_ + "/dosdevices") ||
                          fs::exists(directory_ + "/system.reg") || fs::is_empty(directory_);
  if (!fs::is_directory(directory_) || !wineMadeIt)
    throw std::runtime_error("will not replace " + directory_ + ": it is no Wine prefix");
  fs::remove_all(directory_);
}

int WinePrefix::Run(const std::vector<std::string>& arguments, const Environment& environment,
                    const std::string& log, std::chrono::seconds timeout) const {
  ChildProcess tool(arguments, environment, ChildOutput{log, log});
  const auto status = tool.WaitForExit(timeout);
  if (!status) {
    std::ostringstream command;
    for (const std::string& argument : arguments) command << argument << " ";
    throw std::runtime_error(command.str() + "did not end within " +
                             std::to_string(timeout.count()) + " s");
  }
  return status->exitedNormally ? status->code : 128 + status->signal;
}

}  // namespace e2e
