#include "WaylandGlobalFilter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace e2e {

namespace {

// libwayland reads at most this many descriptors with one message batch.
constexpr std::size_t kMaxFdsAtOnce = 28;
constexpr std::uint32_t kDisplayId = 1;
constexpr std::uint16_t kGetRegistry = 1;    // wl_display.get_registry(new_id)
constexpr std::uint16_t kGlobal = 0;         // wl_registry.global(name, interface, version)
constexpr std::uint16_t kGlobalRemove = 1;   // wl_registry.global_remove(name)

std::uint32_t Word(const unsigned char* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);  // the wire is in the host's byte order
  return value;
}

sockaddr_un AddressOf(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) throw std::runtime_error("socket path too long: " + path);
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Sends the bytes with the descriptors, at most kMaxFdsAtOnce a call (each
// call carries at least one byte); descriptors left over wait for more
// bytes. False once the peer is gone.
bool Send(int to, const std::vector<unsigned char>& bytes, std::vector<int>& fds) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const std::size_t withFds = std::min(fds.size(), kMaxFdsAtOnce);
    // Descriptors beyond one call's share go with later bytes: one byte a call until they are out.
    const std::size_t length = fds.size() > kMaxFdsAtOnce ? 1 : bytes.size() - sent;
    iovec iov{const_cast<unsigned char*>(bytes.data() + sent), length};
    msghdr message{};
    message.msg_iov = &iov;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxFdsAtOnce)];
    if (withFds > 0) {
      message.msg_control = control;
      message.msg_controllen = CMSG_SPACE(sizeof(int) * withFds);
      cmsghdr* header = CMSG_FIRSTHDR(&message);
      header->cmsg_level = SOL_SOCKET;
      header->cmsg_type = SCM_RIGHTS;
      header->cmsg_len = CMSG_LEN(sizeof(int) * withFds);
      std::memcpy(CMSG_DATA(header), fds.data(), sizeof(int) * withFds);
    }
    const ssize_t n = sendmsg(to, &message, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    for (std::size_t i = 0; i < withFds; ++i) close(fds[i]);
    fds.erase(fds.begin(), fds.begin() + std::ptrdiff_t(withFds));
    sent += std::size_t(n);
  }
  return true;
}

}  // namespace

WaylandGlobalFilter::WaylandGlobalFilter(std::string socketPath, std::string compositorPath,
                                         std::string hiddenInterface)
    : socketPath_(std::move(socketPath)),
      compositorPath_(std::move(compositorPath)),
      hiddenInterface_(std::move(hiddenInterface)) {
  const sockaddr_un address = AddressOf(socketPath_);
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0 || pipe2(stop_, O_CLOEXEC) != 0)
    throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  unlink(socketPath_.c_str());
  if (bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 8) != 0)
    throw std::runtime_error("cannot listen at " + socketPath_ + ": " + std::strerror(errno));
  acceptor_ = std::thread([this] { Accept(); });
}

WaylandGlobalFilter::~WaylandGlobalFilter() {
  const char stop = 1;
  if (write(stop_[1], &stop, 1) != 1) {
  }  // the acceptor also ends when the pipe closes below
  acceptor_.join();
  std::lock_guard<std::mutex> guard(connectionsLock_);
  for (auto& connection : connections_) {
    shutdown(connection->client, SHUT_RDWR);
    shutdown(connection->compositor, SHUT_RDWR);
    connection->toCompositor.join();
    connection->toClient.join();
    close(connection->client);
    close(connection->compositor);
  }
  close(listener_);
  close(stop_[0]);
  close(stop_[1]);
  unlink(socketPath_.c_str());
}

void WaylandGlobalFilter::Accept() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    const sockaddr_un address = AddressOf(compositorPath_);
    const int compositor = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (compositor < 0 || connect(compositor, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      if (compositor >= 0) close(compositor);
      close(client);  // the client sees the compositor gone, as it would be
      continue;
    }
    auto connection = std::make_unique<Connection>();
    connection->client = client;
    connection->compositor = compositor;
    Connection& made = *connection;
    made.toCompositor = std::thread([this, &made] { Forward(made, true); });
    made.toClient = std::thread([this, &made] { Forward(made, false); });
    std::lock_guard<std::mutex> guard(connectionsLock_);
    connections_.push_back(std::move(connection));
  }
}

// Reads whatever comes, passes on the whole messages that pass, and keeps
// a message's start until the rest of it has come.
void WaylandGlobalFilter::Forward(Connection& connection, bool fromClient) {
  const int from = fromClient ? connection.client : connection.compositor;
  const int to = fromClient ? connection.compositor : connection.client;
  std::atomic<bool>& holding = connection.holding[fromClient ? 0 : 1];
  std::vector<unsigned char> pending, out;
  std::vector<int> fds;
  for (;;) {
    // Marked before the read: AllForwarded sees the bytes unread or held.
    holding = !pending.empty() || !fds.empty();
    pollfd readable{from, POLLIN, 0};
    if (poll(&readable, 1, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    holding = true;
    unsigned char buffer[4096];
    iovec iov{buffer, sizeof buffer};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * 64)];
    msghdr message{};
    message.msg_iov = &iov;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(from, &message, MSG_CMSG_CLOEXEC);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header))
      if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
        const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        const int* received = reinterpret_cast<const int*>(CMSG_DATA(header));
        fds.insert(fds.end(), received, received + count);
      }
    pending.insert(pending.end(), buffer, buffer + n);
    std::size_t at = 0;
    out.clear();
    while (pending.size() - at >= 8) {
      const std::size_t size = Word(&pending[at + 4]) >> 16;
      if (size < 8) {  // not Wayland: pass it on as it is and let the peer say so
        out.insert(out.end(), pending.begin() + std::ptrdiff_t(at), pending.end());
        at = pending.size();
        break;
      }
      if (pending.size() - at < size) break;
      if (Passes(connection, fromClient, &pending[at], size))
        out.insert(out.end(), pending.begin() + std::ptrdiff_t(at), pending.begin() + std::ptrdiff_t(at + size));
      at += size;
    }
    pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(at));
    if (!out.empty() && !Send(to, out, fds)) break;
  }
  for (int fd : fds) close(fd);
  holding = false;
  // Either side gone ends the connection for both, as a compositor's end would.
  shutdown(connection.client, SHUT_RDWR);
  shutdown(connection.compositor, SHUT_RDWR);
}

bool WaylandGlobalFilter::AllForwarded() {
  std::lock_guard<std::mutex> guard(connectionsLock_);
  for (auto& connection : connections_)
    for (int side = 0; side < 2; ++side) {
      int unread = 0;
      // Unread first: bytes read after this were held before it.
      if (ioctl(side == 0 ? connection->client : connection->compositor, FIONREAD, &unread) == 0 && unread > 0)
        return false;
      if (connection->holding[side]) return false;
    }
  return true;
}

bool WaylandGlobalFilter::Passes(Connection& connection, bool fromClient, const unsigned char* message,
                                 std::size_t size) {
  const std::uint32_t object = Word(message);
  const std::uint16_t opcode = std::uint16_t(Word(message + 4) & 0xFFFF);
  std::lock_guard<std::mutex> guard(connection.lock);
  if (fromClient) {
    if (object == kDisplayId && opcode == kGetRegistry && size >= 12) connection.registries.insert(Word(message + 8));
    return true;
  }
  if (!connection.registries.count(object)) return true;
  if (opcode == kGlobalRemove && size >= 12) return !connection.hiddenNames.count(Word(message + 8));
  if (opcode != kGlobal || size < 16) return true;
  const std::uint32_t name = Word(message + 8);
  const std::uint32_t length = Word(message + 12);  // with its terminating zero
  if (length == 0 || 16 + std::size_t(length) > size) return true;
  const std::string interface(reinterpret_cast<const char*>(message + 16), length - 1);
  if (interface != hiddenInterface_) return true;
  connection.hiddenNames.insert(name);
  ++hidden_;
  return false;
}

}  // namespace e2e
