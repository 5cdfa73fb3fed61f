#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// How the server behaves like hosts that are not plain: clean URLs, a
// server in trouble.
struct HostBehaviour {
  // A request for a page named index.html is sent to its folder (301 to
  // ".../"), which serves it: "clean URLs", the default of many hosts.
  bool redirectsIndexPages = false;
  // Every request (or only that of `onlyPath`) gets this status, not the
  // file: 503 for a host behind a CDN whose origin is down. 0: none.
  int errorStatus = 0;
  std::string onlyPath;
  // Requests are read and never answered, until the server stops.
  bool answersNothing = false;
};

// Serves the files of one folder over HTTP on 127.0.0.1, on a free port the
// system picks, from a thread of the test process, until destruction. GET
// and HEAD only, one request per connection; `.wasm` as application/wasm,
// as a browser wants it to compile the module while it loads.
class StaticServer {
 public:
  // Throws std::runtime_error if the folder is missing or no port is free.
  explicit StaticServer(const std::string& folder);
  ~StaticServer();
  StaticServer(const StaticServer&) = delete;
  StaticServer& operator=(const StaticServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:port/" followed by `path` (such as "index.html").
  std::string Url(const std::string& path) const;
  // The paths asked for so far, in order: what a page loaded.
  std::vector<std::string> Requests() const;
  // Stops serving: the port refuses connections, as a server gone away.
  void Stop();
  // Serves `folder` on the same port again (the same origin for the page):
  // a site published anew.
  void Restart(const std::string& folder);
  // From the next request on.
  void Behave(const HostBehaviour& behaviour);

 private:
  void Listen(int port);
  void Accept();
  void Answer(int connection);

  std::string folder_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> connections_;
  std::vector<int> openConnections_;
  std::vector<std::string> requests_;
  HostBehaviour behaviour_;
};

// The media type a browser needs for a file, by its extension.
std::string MediaTypeOf(const std::string& path);

}  // namespace e2e
