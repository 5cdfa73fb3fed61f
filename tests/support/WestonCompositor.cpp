/*
 * Runs a private weston for tests and turns its screenshots into colour and alpha arrays. The
 * constructor writes the configuration, starts the server and polls its socket until a connection
 * succeeds. Each capture then runs weston-screenshooter as a client of that server, picks up the
 * PNG it saved, deletes the file and decodes the bytes. Server and screenshooter share one log,
 * which is quoted when either fails.
 */
#include "WestonCompositor.h"

#include <dirent.h>
#include <png.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "WaitUntil.h"

namespace e2e {

namespace {

constexpr std::chrono::milliseconds kTimeout{30000};
const char* const kSocket = "wayland-weston";

// Connects instead of looking for the socket file, since a file can exist with nobody listening.
// The path must leave room for its terminating NUL: with Linux's 108-byte sun_path, 107 characters
// pass and 108 are refused.
bool Answers(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool answered = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answered;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

WestonCompositor::Capture DecodeRgba(const std::string& bytes) {
  png_image description{};
  description.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&description, bytes.data(), bytes.size()))
    throw std::runtime_error(std::string("weston-screenshooter wrote no PNG image: ") + description.message);
  description.format = PNG_FORMAT_RGBA;  // 8-bit: the colours as written, not premultiplied
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(description));
  if (!png_image_finish_read(&description, nullptr, pixels.data(), 0, nullptr)) {
    const std::string reason = description.message;
    png_image_free(&description);
    throw std::runtime_error("cannot decode weston-screenshooter's image: " + reason);
  }
  WestonCompositor::Capture capture{RgbImage(int(description.width), int(description.height)), {}};
  capture.alpha.reserve(std::size_t(description.width) * description.height);
  // Byte offset of the current pixel, four bytes each, row by row: at width 1280, pixel (2, 1)
  // starts at byte 5128 and its alpha lands at index 1282, where AlphaAt looks.
  std::size_t at = 0;
  for (int y = 0; y < capture.colour.Height(); ++y)
    for (int x = 0; x < capture.colour.Width(); ++x, at += 4) {
      capture.colour.Set(x, y, {pixels[at], pixels[at + 1], pixels[at + 2]});
      capture.alpha.push_back(pixels[at + 3]);
    }
  return capture;
}

}  // namespace

WestonCompositor::WestonCompositor() {
  const std::string config = folder_.Path() + "/weston.ini";
  // The temporary stream closes at the end of this statement, so the file is complete before
  // weston reads it. The background's leading ff makes it opaque.
  std::ofstream(config) << "[core]\nidle-time=0\n[shell]\npanel-position=none\nbackground-color=0xff204060\n";
  if (mkdir((folder_.Path() + "/shots").c_str(), 0700) != 0)
    throw std::runtime_error(std::string("cannot make weston's screenshot folder: ") + std::strerror(errno));
  Environment environment;
  environment.Set("PATH", "/usr/bin:/bin").Set("HOME", folder_.Path()).Set("XDG_RUNTIME_DIR", folder_.Path());
  server_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"weston", "--config=" + config, "--backend=headless-backend.so", "--use-pixman",
                               "--width=1280", "--height=1024", "--socket=" + std::string(kSocket), "--debug"},
      environment, ChildOutput{log_.Path(), log_.Path()});
  const std::string socket = folder_.Path() + "/" + kSocket;
  // An early exit also ends the wait, so a failed start is reported without using up the timeout;
  // the second IsRunning check tells that case from success.
  if (!WaitUntil([&] { return !server_->IsRunning() || Answers(socket); }, kTimeout) || !server_->IsRunning())
    throw std::runtime_error("weston did not start (is it installed? scripts/install-deps.sh linux-test); its log:\n" +
                             log_.Contents());
}

WestonCompositor::~WestonCompositor() { server_->Stop(std::chrono::seconds(5)); }

// Clients look up the socket name inside XDG_RUNTIME_DIR, so the two variables belong together.
Environment WestonCompositor::ForClients(Environment environment) const {
  return environment.Set("XDG_RUNTIME_DIR", folder_.Path()).Set("WAYLAND_DISPLAY", kSocket).Unset("DISPLAY");
}

// weston-screenshooter saves into its working folder, under a name with
// the time; the folder holds one capture at a time.
WestonCompositor::Capture WestonCompositor::CaptureOutput() const {
  const std::string shots = folder_.Path() + "/shots";
  // The second "sh" becomes $0 and the folder $1, so the path needs no quoting of its own. With
  // exec, the exit status is the screenshooter's.
  ChildProcess shooter({"sh", "-c", "cd \"$1\" && exec weston-screenshooter", "sh", shots},
                       ForClients(Environment::Inherited()), ChildOutput{log_.Path(), log_.Path()});
  const auto status = shooter.WaitForExit(kTimeout);
  // An empty status means the timeout passed.
  if (!status || !status->exitedNormally || status->code != 0)
    throw std::runtime_error("weston-screenshooter failed; weston's log:\n" + log_.Contents());
  std::string file;
  if (DIR* dir = opendir(shots.c_str())) {
    while (dirent* entry = readdir(dir))
      if (std::string(entry->d_name).rfind("wayland-screenshot", 0) == 0) file = shots + "/" + entry->d_name;
    closedir(dir);
  }
  if (file.empty()) throw std::runtime_error("weston-screenshooter saved no image in " + shots);
  const std::string bytes = ReadFile(file);
  // Removed before decoding, so that an undecodable image cannot be picked up by the next capture.
  unlink(file.c_str());
  return DecodeRgba(bytes);
}

}  // namespace e2e
