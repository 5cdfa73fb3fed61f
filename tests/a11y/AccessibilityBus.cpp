/*
 * Sets up and tears down the environment a tested program runs in, and looks through /proc for
 * processes that outlive it. The constructor writes its settings into this process's own
 * environment, where children started later inherit them, so a DesktopSession has to exist before
 * the program is launched. One variable is a mark unique to the session, and MarkedProcesses finds
 * it again in each process's environ entry. RunClient passes the same environment to the Python
 * client, which is how both sides come to the same bus.
 */
#include "AccessibilityBus.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "Environment.h"
#include "WaitUntil.h"

namespace a11y {

namespace {

constexpr char kMarkName[] = "QUENSTREL_A11Y_TEST_MARK";
constexpr std::chrono::milliseconds kStartTimeout{20000};

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

// The NUL-separated entries of a /proc file; empty when unreadable.
std::vector<std::string> ProcEntries(pid_t pid, const char* file) {
  std::vector<std::string> entries;
  std::string text = ReadWhole("/proc/" + std::to_string(pid) + "/" + file);
  // For "a\0bc\0" the cuts are at 1 and 4: "a" and "bc" are stored, start becomes 5, the text's
  // size, and the loop ends without an empty last entry. Text that lacks the final NUL still
  // yields its last piece.
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    entries.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return entries;
}

// From "42 (a b) S 7 ..." the part after the last parenthesis is " S 7 ...", so state takes S and
// parent takes 7. A process that has ended meanwhile reads as empty text and gives 0.
pid_t ParentOf(pid_t pid) {
  std::string stat = ReadWhole("/proc/" + std::to_string(pid) + "/stat");
  std::size_t afterName = stat.rfind(')');  // the command's name may hold spaces and parentheses
  if (afterName == std::string::npos) return 0;
  std::istringstream fields(stat.substr(afterName + 1));
  char state;
  pid_t parent = 0;
  fields >> state >> parent;
  return parent;
}

std::vector<pid_t> AllProcesses() {
  std::vector<pid_t> pids;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      char* end = nullptr;
      long pid = std::strtol(entry->d_name, &end, 10);
      // Names such as "self" stop strtol before their end and are passed over; only wholly numeric
      // names are processes.
      if (end && *end == '\0' && pid > 0) pids.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
  }
  return pids;
}

}  // namespace

DesktopSession::DesktopSession(Bus bus) {
  static int sessions = 0;
  // The second session of process 1234 gets "1234-2", which sets it apart from earlier sessions
  // here and from test processes running in parallel.
  mark_ = std::to_string(getpid()) + "-" + std::to_string(++sessions);
  char dir[] = "/tmp/a11y-runtime-XXXXXX";
  if (!mkdtemp(dir)) throw std::runtime_error("cannot make a private XDG_RUNTIME_DIR");
  runtimeDir_ = dir;
  setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
  setenv("GSETTINGS_BACKEND", "memory", 1);
  setenv(kMarkName, mark_.c_str(), 1);
  // Addresses inherited from the surrounding desktop would lead to a different bus. They are
  // cleared before the return for Bus::Absent, so that case is left with no address.
  unsetenv("AT_SPI_BUS_ADDRESS");
  unsetenv("NO_AT_BRIDGE");
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  if (bus == Bus::Absent) return;
  address_ = std::make_unique<e2e::TemporaryFile>("dbus-address");
  // With --nofork the daemon stays this process's direct child, which Stop can reach and
  // MarkedProcesses leaves out by its parent.
  daemon_ = std::make_unique<e2e::ChildProcess>(
      std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"},
      e2e::Environment::Inherited(), e2e::ChildOutput{address_->Path(), "/dev/null"});
  std::string address;
  // The file can be read while the address is still being written; the newline shows that the line
  // is complete.
  if (!e2e::WaitUntil(
          [&] {
            address = address_->Contents();
            return address.find('\n') != std::string::npos;
          },
          kStartTimeout))
    throw std::runtime_error("dbus-daemon printed no address");
  address.erase(address.find('\n'));
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

DesktopSession::~DesktopSession() {
  daemon_.reset();
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  std::string command = "rm -rf '" + runtimeDir_ + "'";
  if (std::system(command.c_str()) != 0) {
    // A leftover folder under /tmp is no reason to fail a test.
  }
}

std::vector<pid_t> DesktopSession::MarkedProcesses(const std::vector<pid_t>& except) const {
  // Whole entries are compared, so the mark "1234-1" does not match a process marked "1234-10".
  const std::string entry = std::string(kMarkName) + "=" + mark_;
  std::vector<pid_t> marked;
  for (pid_t pid : AllProcesses()) {
    // The test's own: itself, and what it started and ends (Xvfb, the bus, clients).
    if (pid == getpid() || ParentOf(pid) == getpid()) continue;
    bool excepted = false;
    for (pid_t other : except) excepted = excepted || other == pid;
    if (excepted) continue;
    for (const std::string& variable : ProcEntries(pid, "environ"))
      if (variable == entry) {
        // A zombie child of ours has no environment left to read; one that
        // has it still runs.
        marked.push_back(pid);
        break;
      }
  }
  return marked;
}

bool DesktopSession::EndAndWaitForProcessesToEnd(std::chrono::milliseconds timeout) {
  // The daemon gets up to 2 s of its own, outside `timeout`. Once reset, a second call or the
  // destructor finds no daemon left to stop.
  if (daemon_) daemon_->Stop(std::chrono::milliseconds(2000));
  daemon_.reset();
  return e2e::WaitUntil([&] { return MarkedProcesses().empty(); }, timeout, std::chrono::milliseconds(50));
}

std::string DesktopSession::Describe(const std::vector<pid_t>& processes) {
  std::string text;
  for (pid_t pid : processes) {
    text += "\n  " + std::to_string(pid);
    for (const std::string& argument : ProcEntries(pid, "cmdline")) text += " " + argument;
  }
  return text;
}

ClientRun RunClient(const std::vector<std::string>& arguments) {
  std::vector<std::string> command{"/usr/bin/python3", QUENSTREL_ATSPI_CLIENT};
  command.insert(command.end(), arguments.begin(), arguments.end());
  e2e::TemporaryFile output("atspi-out"), errors("atspi-err");
  e2e::ChildProcess client(command, e2e::Environment::Inherited(), {output.Path(), errors.Path()});
  // A client whose program stopped serving the bus waits 15 s for a reply.
  std::optional<e2e::ExitStatus> status = client.WaitForExit(std::chrono::milliseconds(60000));
  ClientRun run;
  // A timeout and an end by signal both give -1, so 0 means that the client itself exited with
  // success.
  run.exitCode = status && status->exitedNormally ? status->code : -1;
  run.output = output.Contents();
  run.errors = errors.Contents();
  return run;
}

}  // namespace a11y
