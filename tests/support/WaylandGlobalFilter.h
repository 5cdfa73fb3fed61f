#pragma once

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace e2e {

// A Wayland socket in front of a compositor that hides one global from
// its clients' registries and passes everything else on byte for byte,
// file descriptors included. A client of it sees the compositor without
// that interface (such as one without xdg-decoration, as GNOME's is),
// while the tests' own clients keep talking to the compositor itself.
// Each connection is forwarded by two threads of its own, one a direction.
class WaylandGlobalFilter {
 public:
  // Listens at `socketPath` (made here, removed by the destructor) and
  // connects each client to the compositor at `compositorPath`. Throws
  // std::runtime_error if it cannot listen.
  WaylandGlobalFilter(std::string socketPath, std::string compositorPath, std::string hiddenInterface);
  ~WaylandGlobalFilter();
  WaylandGlobalFilter(const WaylandGlobalFilter&) = delete;
  WaylandGlobalFilter& operator=(const WaylandGlobalFilter&) = delete;

  // How many announcements of the hidden interface it kept from clients.
  int HiddenAnnouncements() const { return hidden_; }
  // Whether everything either side sent it has gone on: no byte unread at
  // either end of any connection, none read and not yet sent. A catch-up
  // through it waits for this, as a busy machine may leave the forwarding
  // threads behind.
  bool AllForwarded();

 private:
  struct Connection {
    int client = -1, compositor = -1;
    std::mutex lock;
    std::set<std::uint32_t> registries;   // the client's wl_registry ids
    std::set<std::uint32_t> hiddenNames;  // the hidden interface's global names
    std::thread toCompositor, toClient;
    std::atomic<bool> holding[2] = {false, false};  // read, not yet all sent: from the client, from the compositor
  };

  void Accept();
  void Forward(Connection& connection, bool fromClient);
  // Whether one whole message goes on; notes what the filter must know.
  bool Passes(Connection& connection, bool fromClient, const unsigned char* message, std::size_t size);

  std::string socketPath_, compositorPath_, hiddenInterface_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::atomic<int> hidden_{0};
  std::mutex connectionsLock_;
  std::list<std::unique_ptr<Connection>> connections_;
  std::thread acceptor_;
};

}  // namespace e2e
