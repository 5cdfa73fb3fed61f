/*
 * Runs a private sway as a child process and steers it over its IPC socket. The constructor makes
 * a folder under /tmp with cursor themes and a config, starts sway as another user and waits until
 * its first output is listed. Queries parse the JSON that Ask() returns into positions and titles,
 * while AddOutput() and Unplug() send a command and then poll until sway reports the change. With
 * a host_, this sway's outputs are windows of a second one, which must outlive it.
 */
#include "SwayCompositor.h"

#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "WaitUntil.h"

namespace e2e {

namespace {

constexpr std::chrono::milliseconds kStartTimeout{15000};
// Must match the 65534 given to setpriv below, or sway could not enter its runtime folder of mode
// 0700.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
const char* const kCursorTheme = "quenstrel-invisible";

void Write(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Least significant byte first: 0x10000 becomes 00 00 01 00. Serves both the cursor files and the
// IPC header in Ask().
void PutUint32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += char(value >> (8 * i) & 0xFF);
}

// An Xcursor file with one square image of side x side pixels of one
// ARGB colour, its hotspot at the top-left corner.
std::string SquareCursor(std::uint32_t side, std::uint32_t argb) {
  // The offset 28 written below is the 4 bytes of this magic, three header fields and three fields
  // of the one table entry: 4 + 12 + 12.
  std::string file = "Xcur";
  PutUint32(file, 16);          // header size
  PutUint32(file, 0x10000);     // version
  PutUint32(file, 1);           // entries in the table of contents
  PutUint32(file, 0xFFFD0002);  // an image
  PutUint32(file, 24);          // its nominal size
  PutUint32(file, 28);          // where it starts
  // The image's own header: nine fields of 4 bytes make its size of 36. Type and nominal size
  // repeat the table entry; the last three are the hotspot's x and y and the delay.
  for (std::uint32_t value : {36u, 0xFFFD0002u, 24u, 1u, side, side, 0u, 0u, 0u}) PutUint32(file, value);
  for (std::uint32_t i = 0; i < side * side; ++i) PutUint32(file, argb);
  return file;
}

void MakeCursorTheme(const std::string& dir, const std::string& name, const std::string& cursor) {
  const std::string theme = dir + "/icons/" + name;
  for (const std::string& folder : {dir + "/icons", theme, theme + "/cursors"})
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
      throw std::runtime_error("cannot make " + folder + ": " + std::strerror(errno));
  for (const char* shape : {"left_ptr", "default", "text", "xterm", "pointer", "hand2"})
    Write(theme + "/cursors/" + shape, cursor);
}

// lstat() does not follow links, so a link to a folder is unlinked and its target left alone.
// Failures are ignored; a leftover entry merely makes the rmdir() at the end fail.
void RemoveTree(const std::string& path) {
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == "..") continue;
      const std::string child = path + "/" + name;
      struct stat info;
      if (lstat(child.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) RemoveTree(child);
      else unlink(child.c_str());
    }
    closedir(dir);
  }
  rmdir(path.c_str());
}

}  // namespace

SwayCompositor::SwayCompositor(int scale) : SwayCompositor(scale, 1280, 1024, nullptr) {}

// The host's one output holds the windows of a 1280 x 1024 output at
// scale 2 (2560 x 2048) and its frame: sway keeps a floating window within
// the layout.
SwayCompositor::SwayCompositor(UnpluggableOutputs, int scale)
    : SwayCompositor(scale, 1280, 1024,
                     std::unique_ptr<SwayCompositor>(new SwayCompositor(1, 2600, 2100, nullptr))) {}

// firstOutput_ tests host_ because the parameter has been moved from, and so relies on host_ being
// declared before it. That order also destroys server_ before the host it draws on.
SwayCompositor::SwayCompositor(int scale, int width, int height, std::unique_ptr<SwayCompositor> host)
    : host_(std::move(host)), firstOutput_(host_ ? "WL-1" : "HEADLESS-1") {
  char pattern[] = "/tmp/quenstrel-sway-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  const std::string base = pattern;
  runtimeDir_ = base + "/runtime";
  // mkdtemp() makes base with mode 0700 for the current user; 0755 lets sway's user pass through
  // it to the config and themes. Giving the runtime folder away with chown() needs root's rights.
  if (mkdir(runtimeDir_.c_str(), 0700) != 0 || chown(runtimeDir_.c_str(), kNobody, kNoGroup) != 0 ||
      chmod(base.c_str(), 0755) != 0)
    throw std::runtime_error("cannot make sway's runtime folder " + runtimeDir_ + ": " + std::strerror(errno));
  cursorPath_ = base + "/icons";
  MakeCursorTheme(base, kCursorTheme, SquareCursor(1, 0));
  MakeCursorTheme(base, kVisibleCursorTheme, SquareCursor(8, 0xFFFF00FF));
  const std::string config = base + "/config";
  // The same logical size at every scale.
  Write(config, "output " + firstOutput_ + " resolution " + std::to_string(width * scale) + "x" +
                    std::to_string(height * scale) + " position 0 0 scale " + std::to_string(scale) +
                    "\n"
                    "focus_follows_mouse no\n"
                    "xwayland disable\n"
                    "seat * xcursor_theme " + kCursorTheme + " 24\n"
                    "for_window [app_id=\".*\"] floating enable\n");
  Environment environment;
  environment.Set("PATH", "/usr/bin:/bin")
      .Set("HOME", base)
      .Set("XDG_RUNTIME_DIR", runtimeDir_)
      .Set("XCURSOR_PATH", base + "/icons")
      .Set("WLR_BACKENDS", host_ ? "wayland" : "headless")
      .Set("WLR_RENDERER", "pixman")
      .Set("WLR_LIBINPUT_NO_DEVICES", "1");
  // A full path, because a bare name would be looked up in XDG_RUNTIME_DIR, which here is this
  // sway's folder and not the host's.
  if (host_) environment.Set("WAYLAND_DISPLAY", host_->RuntimeDir() + "/" + host_->DisplayName());
  server_ = std::make_unique<ChildProcess>(
      // --pdeathsig: the uid change clears the death signal ChildProcess set,
      // and a sway left behind by a test killed on its timeout would run on.
      std::vector<std::string>{"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--pdeathsig", "TERM",
                               "sway", "-c",
                               config},
      environment, ChildOutput{log_.Path(), log_.Path()});
  WaitUntilReady();
}

// Stops sway before its files go. Cutting runtimeDir_ at its last slash gives the base folder,
// which also holds the themes and the config. host_ is destroyed after this body, once its client
// has been stopped.
SwayCompositor::~SwayCompositor() {
  server_->Stop(std::chrono::seconds(5));
  RemoveTree(runtimeDir_.substr(0, runtimeDir_.rfind('/')));
}

void SwayCompositor::WaitUntilReady() {
  const bool ready = WaitUntil(
      [this] {
        // A sway that has ended also ends the wait, rather than using up the timeout; the check
        // after the wait turns it into an error with the log.
        if (!server_->IsRunning()) return true;
        if (ipcSocket_.empty()) {
          DIR* dir = opendir(runtimeDir_.c_str());
          if (!dir) return false;
          while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.rfind("sway-ipc.", 0) == 0) ipcSocket_ = runtimeDir_ + "/" + name;
          }
          closedir(dir);
          if (ipcSocket_.empty()) return false;
        }
        // The socket file can be there before sway answers on it; Ask() then throws, which here
        // means try again.
        try {
          return OutputArea(firstOutput_).width > 0 &&
                 access((runtimeDir_ + "/" + DisplayName()).c_str(), F_OK) == 0;
        } catch (const std::runtime_error&) {
          return false;
        }
      },
      kStartTimeout);
  if (!ready || !server_->IsRunning())
    throw std::runtime_error("sway did not start (is it installed? scripts/install-deps.sh linux-test); its log:\n" +
                             log_.Contents());
}

// Clients take their cursor from the same invisible theme as the compositor.
Environment SwayCompositor::ForClients(Environment environment) const {
  return environment.Set("XDG_RUNTIME_DIR", runtimeDir_)
      .Set("WAYLAND_DISPLAY", DisplayName())
      .Unset("DISPLAY")
      .Set("XCURSOR_PATH", cursorPath_)
      .Set("XCURSOR_THEME", kCursorTheme)
      .Set("XCURSOR_SIZE", "24");
}

// Each call opens a connection of its own, sends 14 bytes of header (6 of magic, 4 of length, 4 of
// type) and the payload, and reads one answer laid out the same way.
std::string SwayCompositor::Ask(unsigned type, const std::string& payload) const {
  sockaddr_un address{};
  // An equal size is refused too, as the memcpy() below also copies the terminating zero.
  if (ipcSocket_.size() >= sizeof address.sun_path) throw std::runtime_error("sway's socket path is too long");
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, ipcSocket_.c_str(), ipcSocket_.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("cannot reach sway at " + ipcSocket_ + ": " + std::strerror(errno));
  std::string message = "i3-ipc";
  PutUint32(message, std::uint32_t(payload.size()));
  PutUint32(message, type);
  message += payload;
  for (std::size_t sent = 0; sent < message.size();) {
    const ssize_t n = write(fd, message.data() + sent, message.size() - sent);
    if (n <= 0) throw std::runtime_error("cannot write to sway's socket");
    sent += std::size_t(n);
  }
  auto readExactly = [&](std::size_t count) {
    std::string data(count, '\0');
    for (std::size_t got = 0; got < count;) {
      const ssize_t n = read(fd, &data[got], count - got);
      if (n <= 0) throw std::runtime_error("sway closed its socket before answering");
      got += std::size_t(n);
    }
    return data;
  };
  const std::string header = readExactly(14);
  std::uint32_t length = 0;
  // The length sits at bytes 6 to 9: 2C 01 00 00 gives 0x2C + 0x100 = 300. The cast to uint8_t
  // keeps a byte above 0x7F from turning negative.
  for (int i = 0; i < 4; ++i) length |= std::uint32_t(std::uint8_t(header[6 + i])) << (8 * i);
  return readExactly(length);
}

// sway answers with one result per command in the string. When a later one is refused, those
// before it may already have taken effect.
void SwayCompositor::Command(const std::string& command) const {
  const auto answer = nlohmann::json::parse(Ask(0, command));
  for (const auto& result : answer)
    if (!result.value("success", false))
      throw std::runtime_error("sway refused '" + command + "': " + result.value("error", std::string("?")));
}

namespace {

// Searches depth first, a node before its children and tiled ones before floating. An empty title
// matches any. The result points into node, so the caller must keep the parsed tree alive while
// using it.
const nlohmann::json* FindWindow(const nlohmann::json& node, const std::string& appId, const std::string& title) {
  if (node.contains("app_id") && node["app_id"].is_string() && node["app_id"] == appId &&
      (title.empty() || (node.contains("name") && node["name"].is_string() && node["name"] == title)))
    return &node;
  for (const char* children : {"nodes", "floating_nodes"})
    if (node.contains(children))
      for (const auto& child : node[children])
        if (const nlohmann::json* found = FindWindow(child, appId, title)) return found;
  return nullptr;
}

}  // namespace

// sway's rect holds the borders, window_rect the content within it, and
// deco_rect the title bar above it.
Rect SwayCompositor::ContentOf(const std::string& appId, const std::string& title) const {
  const auto tree = nlohmann::json::parse(Ask(4));
  const nlohmann::json* node = FindWindow(tree, appId, title);
  if (!node) return {};
  const auto& rect = (*node)["rect"];
  const auto& window = (*node)["window_rect"];
  // window_rect is relative to rect: a rect at 100, 50 with a window_rect at 2, 26 puts the
  // content at 102, 76.
  return {rect["x"].get<int>() + window["x"].get<int>(), rect["y"].get<int>() + window["y"].get<int>(),
          window["width"].get<int>(), window["height"].get<int>()};
}

namespace {

void CollectTitles(const nlohmann::json& node, const std::string& appId, std::vector<std::string>& titles) {
  // A window without a name adds an empty string, so there is still one title per window.
  if (node.contains("app_id") && node["app_id"].is_string() && node["app_id"] == appId)
    titles.push_back(node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "");
  for (const char* children : {"nodes", "floating_nodes"})
    if (node.contains(children))
      for (const auto& child : node[children]) CollectTitles(child, appId, titles);
}

}  // namespace

std::vector<std::string> SwayCompositor::TitlesOf(const std::string& appId) const {
  std::vector<std::string> titles;
  CollectTitles(nlohmann::json::parse(Ask(4)), appId, titles);
  return titles;
}

namespace {

std::vector<std::string> OutputNames(const nlohmann::json& outputs) {
  std::vector<std::string> names;
  for (const auto& output : outputs) names.push_back(output.value("name", std::string()));
  return names;
}

}  // namespace

Rect SwayCompositor::OutputArea(const std::string& name) const {
  // An inactive output counts as absent and gives the empty Rect, which the waits for start and
  // unplugging recognise by its width.
  for (const auto& output : nlohmann::json::parse(Ask(3)))
    if (output.value("name", std::string()) == name && output.value("active", false)) {
      const auto& rect = output["rect"];
      return {rect["x"].get<int>(), rect["y"].get<int>(), rect["width"].get<int>(), rect["height"].get<int>()};
    }
  return {};
}

std::string SwayCompositor::AddOutput(int scale, Point at) {
  // The new output is recognised as the name missing from this list, so it must be taken before
  // create_output runs.
  const std::vector<std::string> before = OutputNames(nlohmann::json::parse(Ask(3)));
  Command("create_output");
  std::string name;
  if (!WaitUntil(
          [&] {
            for (const std::string& listed : OutputNames(nlohmann::json::parse(Ask(3))))
              if (std::find(before.begin(), before.end(), listed) == before.end()) name = listed;
            return !name.empty();
          },
          kStartTimeout))
    throw std::runtime_error("sway made no output; its log:\n" + log_.Contents());
  Command("output " + name + " resolution " + std::to_string(1280 * scale) + "x" + std::to_string(1024 * scale) +
          " position " + std::to_string(at.x) + " " + std::to_string(at.y) + " scale " + std::to_string(scale));
  // The command takes physical pixels, this area is in logical ones: at scale 2, 2560 x 2048
  // becomes 1280 x 1024 again. Comparing the whole area waits for position, size and scale
  // together.
  const Rect wanted{at.x, at.y, 1280, 1024};
  if (!WaitUntil([&] { return OutputArea(name) == wanted; }, kStartTimeout))
    throw std::runtime_error("sway did not put " + name + " at " + std::to_string(at.x) + ", " +
                             std::to_string(at.y) + " with 1280 x 1024 logical pixels");
  return name;
}

// wlroots' Wayland backend names its window on the host "wlroots - NAME".
void SwayCompositor::Unplug(const std::string& output) {
  if (!host_) throw std::logic_error("sway 1.7 cannot unplug a headless output such as " + output);
  // The anchors keep WL-1 from also matching WL-10.
  host_->Command("[title=\"^wlroots - " + output + "$\"] kill");
  if (!WaitUntil([&] { return OutputArea(output).width == 0; }, kStartTimeout))
    throw std::runtime_error("sway still lists " + output + " after its window on the host closed");
}

Rect SwayCompositor::OuterOf(const std::string& appId, const std::string& title) const {
  const auto tree = nlohmann::json::parse(Ask(4));
  const nlohmann::json* node = FindWindow(tree, appId, title);
  if (!node) return {};
  const auto& rect = (*node)["rect"];
  // The bar lies above rect, so it comes off y and is added to the height: y 80, height 600 and a
  // bar of 24 give y 56, height 624.
  const int titleBar = (*node)["deco_rect"]["height"].get<int>();
  return {rect["x"].get<int>(), rect["y"].get<int>() - titleBar, rect["width"].get<int>(),
          rect["height"].get<int>() + titleBar};
}

}  // namespace e2e
