/*
 * Builds a private desktop out of child processes and reads back what Orca does in it. The
 * constructor fills a temporary folder, points the test process's own environment at it, then
 * starts the bus, the speech service and Orca in that order, each inheriting what the earlier
 * steps set. Speech comes back through speech.txt and Orca's debug output through orca.log; both
 * files only grow, and the query methods read them afresh on each call. Keys, focus and pixels go
 * through desktop_, which hides whether X or Wayland is behind it. The destructor takes the
 * processes down before the display they use.
 */
#include "ScreenReaderSession.h"

#include <X11/Xutil.h>
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "Environment.h"
#include "WaitUntil.h"
#include "WaylandProgramDesktop.h"
#include "XProgramDesktop.h"

namespace a11y {

namespace {

// Set to the session folder's path and inherited by the children, so StopOrca can tell this
// session's Orca from another by its environment.
constexpr char kMarkName[] = "QUENSTREL_SCREEN_READER_SESSION";
// Orca ends some time after it is told to; a killed one at once.
constexpr std::chrono::milliseconds kOrcaGone{120000};

// A file that can't be opened reads as empty. The callers rely on this: a process may end between
// being listed and being read, and a log may not exist yet.
std::string ReadWhole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream contents;
  contents << file.rdbuf();
  return contents.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  if (!file) throw std::runtime_error("cannot write " + path);
}

// Makes one level only, so parents have to be made first; a folder that already exists is an error
// too.
void MakeFolder(const std::string& path, mode_t mode = 0755) {
  if (mkdir(path.c_str(), mode) != 0) throw std::runtime_error("cannot make " + path);
}

// The processes named `name`, with `mark` in their environment if given.
std::vector<pid_t> ProcessesNamed(const std::string& name, const std::string& mark = "") {
  std::vector<pid_t> found;
  DIR* proc = opendir("/proc");
  if (!proc) return found;
  while (dirent* entry = readdir(proc)) {
    // Entries of /proc that are not wholly a positive number, such as "self", are no processes and
    // are skipped.
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    if (!end || *end != '\0' || pid <= 0) continue;
    std::string base = "/proc/" + std::string(entry->d_name);
    std::string comm = ReadWhole(base + "/comm");
    // The kernel ends comm with a newline, so the comparison is exact: "orca" doesn't match a
    // longer name that starts with it.
    if (comm != name + "\n") continue;
    if (!mark.empty()) {
      std::string environment = ReadWhole(base + "/environ");
      if (environment.find(mark) == std::string::npos) continue;
    }
    found.push_back(static_cast<pid_t>(pid));
  }
  closedir(proc);
  return found;
}

}  // namespace

ScreenReaderSession::ScreenReaderSession(Desktop desktop, KeyboardLayout layout) {
  WaitForNoOtherOrca();
  MakeFolder(dir_ + "/runtime", 0700);
  MakeFolder(dir_ + "/home");
  MakeFolder(dir_ + "/home/.config");
  MakeFolder(dir_ + "/home/.local");
  MakeFolder(dir_ + "/home/.local/share");
  MakeFolder(dir_ + "/home/.cache");
  // Made empty up front, before anything is spoken.
  WriteFile(dir_ + "/speech.txt", "");
  // Has to be in place before StartOrca. The layout and its modifier keys stand both in the
  // general section and in the default profile.
  if (layout == KeyboardLayout::Laptop) {
    MakeFolder(dir_ + "/home/.local/share/orca");
    WriteFile(dir_ + "/home/.local/share/orca/user-settings.conf",
              R"({"general": {"keyboardLayout": 2, "orcaModifierKeys": ["Caps_Lock", "Shift_Lock"]},)"
              R"( "keybindings": {}, "pronunciations": {},)"
              R"( "profiles": {"default": {"profile": ["Default", "default"], "keyboardLayout": 2,)"
              R"( "orcaModifierKeys": ["Caps_Lock", "Shift_Lock"]}}})");
  }

  display_ = std::make_unique<e2e::VirtualDisplay>();
  // A private desktop session: the display first, as the bus's services
  // take it from the bus.
  setenv("DISPLAY", display_->Name().c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (dir_ + "/runtime").c_str(), 1);
  setenv("HOME", (dir_ + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir_ + "/home/.config").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir_ + "/home/.local/share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (dir_ + "/home/.cache").c_str(), 1);
  // Settings are kept in memory, so the session neither reads nor changes the user's stored ones.
  setenv("GSETTINGS_BACKEND", "memory", 1);
  setenv(kMarkName, dir_.c_str(), 1);
  // Values left from the surrounding desktop would lead programs to a foreign accessibility bus or
  // turn the bridge off. The session bus address is dropped as well, until StartBus sets the new
  // one.
  unsetenv("AT_SPI_BUS_ADDRESS");
  unsetenv("NO_AT_BRIDGE");
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  connection_ = std::make_unique<e2e::XConnection>(display_->Name());
  // Needed before StartBus, which asks desktop_ for the bus's environment.
  if (desktop == Desktop::Wayland)
    desktop_ = std::make_unique<WaylandProgramDesktop>();
  else
    desktop_ = std::make_unique<XProgramDesktop>(connection_->Get(), desktop == Desktop::XWithOpenbox
                                                          ? XProgramDesktop::WindowManager::Openbox
                                                          : XProgramDesktop::WindowManager::Absent);
  // The bus comes first because it puts its address into the environment the next two inherit;
  // speech precedes Orca because StartOrca waits to hear it.
  StartBus();
  StartSpeech();
  StartOrca();
}

ScreenReaderSession::~ScreenReaderSession() {
  // Programs end first, while the bus, Orca and the desktop they are connected to still run.
  for (auto& program : programs_) program->Stop(std::chrono::milliseconds(5000));
  programs_.clear();
  StopOrca();
  speech_.reset();
  bus_.reset();
  desktop_.reset();
  connection_.reset();
  display_.reset();
  // The bus is gone, so its address must not reach anything started later in this process.
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

void ScreenReaderSession::WaitForNoOtherOrca() {
  if (!e2e::WaitUntil([] { return ProcessesNamed("orca").empty(); }, kOrcaGone, std::chrono::milliseconds(200)))
    throw std::runtime_error("another Orca still runs for this user (Orca runs once per user)");
}

// The session bus, which starts the accessibility bus and the registry on
// demand with this environment.
void ScreenReaderSession::StartBus() {
  busAddress_ = std::make_unique<e2e::TemporaryFile>("orca-bus");
  bus_ = std::make_unique<e2e::ChildProcess>(
      std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"},
      desktop_->ForSessionBus(e2e::Environment::Inherited()), e2e::ChildOutput{busAddress_->Path(), "/dev/null"});
  std::string address;
  // The file may be read while the daemon is still writing; only the newline shows that the
  // address is complete.
  if (!e2e::WaitUntil(
          [&] {
            address = busAddress_->Contents();
            return address.find('\n') != std::string::npos;
          },
          kTimeout))
    throw std::runtime_error("dbus-daemon printed no address");
  address.erase(address.find('\n'));
  setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
}

// speech-dispatcher with one output module, a generic one that appends
// each utterance to speech.txt. libao as the audio method: with its
// default, pulse, it fails and ends while Orca goes on speaking to nobody.
void ScreenReaderSession::StartSpeech() {
  const std::string config = dir_ + "/speechd";
  MakeFolder(config);
  MakeFolder(config + "/modules");
  MakeFolder(dir_ + "/speechd-logs");
  WriteFile(config + "/speechd.conf",
            "AudioOutputMethod \"libao\"\n"
            "AddModule \"capture\" \"sd_generic\" \"capture.conf\"\n"
            "DefaultModule capture\n");
  // The four backslashes here are two in the written file. The newline printf adds after each
  // utterance is what Hears takes as the end of a spoken line.
  WriteFile(config + "/modules/capture.conf",
            "GenericExecuteSynth \"printf '%s\\\\n' '$DATA' >> " + dir_ + "/speech.txt\"\n"
            "AddVoice \"en\" \"MALE1\" \"en\"\n");
  // -s keeps the server in the foreground as a direct child, and -t 0 keeps it from ending when no
  // client is connected.
  speech_ = std::make_unique<e2e::ChildProcess>(
      std::vector<std::string>{"speech-dispatcher", "-s", "-t", "0", "-C", config, "-c", "unix_socket", "-S", "default",
                               "-L", dir_ + "/speechd-logs"},
      e2e::Environment::Inherited(), e2e::ChildOutput{dir_ + "/speechd.out", dir_ + "/speechd.out"});
}

// Orca on a pty (through script), so its debug log is written line by line.
void ScreenReaderSession::StartOrca() {
  // -f makes script flush after each write, and /dev/tty is the pty whose output script copies
  // into orca.log. With exec, Orca takes the place of the shell.
  orca_ = std::make_unique<e2e::ChildProcess>(
      std::vector<std::string>{"script", "-qfec", "exec orca --debug-file=/dev/tty", dir_ + "/orca.log"},
      e2e::Environment::Inherited(), e2e::ChildOutput{});
  // Hearing the greeting proves the whole chain from Orca to speech.txt; it is then put behind the
  // mark so that tests don't hear it.
  if (!Hears({"Screen reader on"}))
    throw std::runtime_error("Orca did not say that it is on; its log ends:\n" + Report());
  ForgetSpeech();
}

void ScreenReaderSession::StopOrca() {
  // orca_ is script and not Orca itself, so Orca is looked up by name and mark and killed
  // directly.
  for (pid_t pid : ProcessesNamed("orca", std::string(kMarkName) + "=" + dir_)) kill(pid, SIGKILL);
  orca_.reset();
  // The result is ignored: this runs in the destructor, which goes on even if the wait times out.
  e2e::WaitUntil([this] { return ProcessesNamed("orca", std::string(kMarkName) + "=" + dir_).empty(); }, kOrcaGone,
                 std::chrono::milliseconds(100));
}

void ScreenReaderSession::StartProgram(const std::string& executable, const std::string& title) {
  Launch({executable});
  if (!desktop_->WaitForWindow(title, kTimeout))
    throw std::runtime_error("no window titled \"" + title + "\" showed within " + std::to_string(kTimeout.count()) +
                             " ms\n" + Report());
  if (programTitle_.empty()) programTitle_ = title;
}

void ScreenReaderSession::Launch(const std::vector<std::string>& command) {
  // One file takes the standard error of all programs; it is null until the first launch, which
  // Report checks.
  if (!programErrors_) programErrors_ = std::make_unique<e2e::TemporaryFile>("orca-program");
  programs_.push_back(std::make_unique<e2e::ChildProcess>(command, desktop_->ForPrograms(e2e::Environment::Inherited()),
                                                          e2e::ChildOutput{"/dev/null", programErrors_->Path()}));
}

void ScreenReaderSession::ForgetSpeech() { speechMark_ = ReadWhole(dir_ + "/speech.txt").size(); }

std::string ScreenReaderSession::Heard() const {
  std::string speech = ReadWhole(dir_ + "/speech.txt");
  // The mark is a byte offset. The comparison gives an empty string when nothing was said since,
  // and keeps substr from throwing on an offset past the end.
  return speechMark_ < speech.size() ? speech.substr(speechMark_) : std::string();
}

// Each search starts at the end of the line that held the previous match, so two utterances need
// two lines. For {"Name", "button"}, "Name edit\nOK button\n" matches: "Name" at 0 moves on to the
// newline at 9, and "button" is found at 13. "Name button\n" does not match. An empty list is true
// at once.
bool ScreenReaderSession::Hears(const std::vector<std::string>& utterances, std::chrono::milliseconds timeout) {
  return e2e::WaitUntil(
      [&] {
        std::string heard = Heard();
        std::size_t at = 0;
        for (const std::string& utterance : utterances) {
          std::size_t found = heard.find(utterance, at);
          if (found == std::string::npos) return false;
          at = heard.find('\n', found);
          if (at == std::string::npos) return false;  // the line is still being written
        }
        return true;
      },
      timeout, std::chrono::milliseconds(50));
}

std::string ScreenReaderSession::Report() const {
  std::istringstream log(ReadWhole(dir_ + "/orca.log"));
  std::string kept;
  for (std::string line; std::getline(log, line);)
    if (line.find("KEYBOARD_EVENT") != std::string::npos || line.find("SPEECH OUTPUT") != std::string::npos ||
        line.find("EVENT MANAGER: object:") != std::string::npos ||
        line.find("EVENT MANAGER: window:") != std::string::npos ||
        line.find("EVENT SYNTHESIZER") != std::string::npos)
      kept += line + "\n";
  // Keeps the newest 6000 bytes, so the first line after the dots may be cut.
  if (kept.size() > 6000) kept = "...\n" + kept.substr(kept.size() - 6000);
  std::string report =
      "Orca's log (keys, events, speech, synthesized input):\n" + kept + "Heard since the mark:\n" + Heard();
  if (programErrors_) report += "The program's standard error:\n" + programErrors_->Contents();
  return report + desktop_->Report();
}

void ScreenReaderSession::TypeKey(KeySym key, const std::vector<KeySym>& modifiers) {
  desktop_->TypeKey(key, modifiers);
  // Control and Shift held around F add 3, the number of key releases the stroke causes, which
  // makes the sum comparable with KeyReleasesOrcaHandled.
  keysTyped_ += 1 + modifiers.size();
}

// Orca's log ends its processing of each key event with a line
// "^^^^^ PROCESS ATSPI_KEY_RELEASED_EVENT: ..." (or PRESSED).
std::size_t ScreenReaderSession::KeyReleasesOrcaHandled() const {
  // Counts from the start of the log; ForgetSpeech doesn't reset it. Each line adds 0 or 1, and
  // the rfind at position 0 demands that the line starts with the marker.
  std::istringstream log(ReadWhole(dir_ + "/orca.log"));
  std::size_t releases = 0;
  for (std::string line; std::getline(log, line);)
    releases += line.rfind("^^^^^ PROCESS ", 0) == 0 && line.find("KEY_RELEASED_EVENT") != std::string::npos;
  return releases;
}

void ScreenReaderSession::GiveFocus(const std::string& title) { desktop_->GiveFocus(title); }

// Looks at the title StartProgram stored; Launch stores none.
e2e::Rgb ScreenReaderSession::ClientPixel(e2e::Point client) { return desktop_->ClientPixel(programTitle_, client); }

}  // namespace a11y
