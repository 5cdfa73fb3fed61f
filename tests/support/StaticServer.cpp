/*
 * Answers HTTP requests for the files of one folder on the loopback address, and can misbehave on
 * demand. Listen() opens the socket and starts a thread in Accept(), which gives each connection a
 * thread running Answer(). mutex_ guards the request log, the behaviour and the list of connection
 * threads; folder_ is read without it and so changes only while no thread runs. The atomic
 * stopping_ ends the loops, so Stop() must set it before joining.
 */
#include "StaticServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace e2e {

namespace {

constexpr int kPollMilliseconds = 50;
// A request line and headers; a browser's are well under this.
constexpr std::size_t kLargestRequest = 64 * 1024;

// send() may take part of the bytes, so the loop goes on from where it left off. MSG_NOSIGNAL
// turns a write to a closed connection into an error instead of a SIGPIPE that would end the test
// process.
void SendAll(int connection, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t count = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return;  // the browser went away: nothing to tell it
    sent += std::size_t(count);
  }
}

// Content-Length is the size of the body even when withBody is false, as a HEAD answer needs. Each
// line in extraHeaders must bring its own line ending, as it goes straight before Content-Type.
std::string Response(int status, const char* reason, const std::string& type, const std::string& body,
                     bool withBody, const std::string& extraHeaders = "") {
  std::ostringstream out;
  out << "HTTP/1.1 " << status << ' ' << reason << "\r\n" << extraHeaders
      << "Content-Type: " << type << "\r\n"
      << "Content-Length: " << body.size() << "\r\n"
      << "Cache-Control: no-store\r\n"
      << "Connection: close\r\n\r\n";
  if (withBody) out << body;
  return out.str();
}

// The path of the request target, without query or fragment; empty if it
// could leave the folder.
std::string SafePath(const std::string& target) {
  std::string path = target.substr(0, target.find_first_of("?#"));
  if (path.empty() || path[0] != '/') return {};
  // Escapes are not decoded, so a name with a % is turned down whole: /a%20b.js ends in 404 just
  // as /../a does.
  if (path.find("..") != std::string::npos || path.find('%') != std::string::npos) return {};
  // /app/ becomes /app/index.html, but /app stays as it is and gets a 404 if it is a folder.
  if (path.back() == '/') path += "index.html";
  return path;
}

}  // namespace

std::string MediaTypeOf(const std::string& path) {
  static const std::map<std::string, std::string> types{
      {".html", "text/html; charset=utf-8"}, {".js", "text/javascript"},
      {".wasm", "application/wasm"},         {".ico", "image/vnd.microsoft.icon"},
      {".png", "image/png"},                 {".css", "text/css"},
      {".json", "application/json"},        {".webmanifest", "application/manifest+json"}};
  // extension() keeps the dot and the case, so a.min.js gives .js, while A.PNG matches nothing and
  // falls back to octet-stream.
  const auto found = types.find(std::filesystem::path(path).extension().string());
  return found == types.end() ? "application/octet-stream" : found->second;
}

StaticServer::StaticServer(const std::string& folder) : folder_(folder) {
  if (!std::filesystem::is_directory(folder_))
    throw std::runtime_error("no folder " + folder_ + " to serve");
  Listen(0);  // any free port
}

// Port 0 lets the system choose; getsockname() then writes the real port into address, and port_
// keeps it for Url() and for a later Restart().
void StaticServer::Listen(int port) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  socklen_t length = sizeof address;
  const int reuse = 1;  // the port again after a stop, its old connections waiting out
  if (listener_ < 0 || setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    // Read before close(), which may change errno.
    const std::string reason = std::strerror(errno);
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
    throw std::runtime_error("cannot listen on 127.0.0.1: " + reason);
  }
  port_ = ntohs(address.sin_port);
  // Cleared before the thread starts: after a restart it is still true, and Accept() would return
  // at once.
  stopping_ = false;
  acceptor_ = std::thread([this] { Accept(); });
}

StaticServer::~StaticServer() { Stop(); }

// Does nothing if already stopped, so the destructor can follow an explicit call. The acceptor is
// joined first: from then on nothing polls listener_ or adds to connections_.
void StaticServer::Stop() {
  if (listener_ < 0) return;
  stopping_ = true;
  acceptor_.join();
  close(listener_);
  listener_ = -1;
  std::vector<std::thread> connections;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken out under the lock but joined without it, since Answer() locks mutex_ too and the two
    // could wait for each other forever.
    connections.swap(connections_);
  }
  for (std::thread& connection : connections) connection.join();
}

void StaticServer::Restart(const std::string& folder) {
  // Checked before stopping, so a missing folder leaves the old one being served. The request log
  // and the behaviour carry over a restart.
  if (!std::filesystem::is_directory(folder)) throw std::runtime_error("no folder " + folder + " to serve");
  Stop();
  folder_ = folder;
  Listen(port_);
}

void StaticServer::Behave(const HostBehaviour& behaviour) {
  std::lock_guard<std::mutex> lock(mutex_);
  behaviour_ = behaviour;
}

std::string StaticServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
}

std::vector<std::string> StaticServer::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

void StaticServer::Accept() {
  while (!stopping_) {
    pollfd incoming{listener_, POLLIN, 0};
    if (poll(&incoming, 1, kPollMilliseconds) <= 0) continue;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    // A browser opens connections ahead of need and may leave one idle:
    // each has a thread of its own so none holds up the others.
    std::lock_guard<std::mutex> lock(mutex_);
    connections_.emplace_back([this, connection] {
      Answer(connection);
      close(connection);
    });
  }
}

// Logs the request, then tries in this order: no answer, error status, redirect, method check,
// file. Hence an error status also hides the redirect and answers a POST.
void StaticServer::Answer(int connection) {
  std::string request;
  while (request.find("\r\n\r\n") == std::string::npos) {
    if (stopping_ || request.size() > kLargestRequest) return;
    pollfd readable{connection, POLLIN, 0};
    if (poll(&readable, 1, kPollMilliseconds) <= 0) continue;
    char buffer[4096];
    const ssize_t count = recv(connection, buffer, sizeof buffer, 0);
    if (count <= 0) return;
    request.append(buffer, std::size_t(count));
  }
  std::istringstream line(request.substr(0, request.find("\r\n")));
  std::string method, target;
  line >> method >> target;
  HostBehaviour behaviour;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(target);
    behaviour = behaviour_;
  }
  const std::string asked = target.substr(0, target.find_first_of("?#"));
  if (behaviour.answersNothing) {
    while (!stopping_) poll(nullptr, 0, kPollMilliseconds);
    return;
  }
  if (behaviour.errorStatus && (behaviour.onlyPath.empty() || behaviour.onlyPath == asked))
    return SendAll(connection, Response(behaviour.errorStatus, behaviour.errorStatus == 503 ? "Service Unavailable"
                                                               : behaviour.errorStatus == 404 ? "Not Found"
                                                                                              : "Internal Server Error",
                                        "text/plain", "the host's error page\n", method != "HEAD"));
  const std::string indexPage = "/index.html";
  if (behaviour.redirectsIndexPages && asked.size() >= indexPage.size() &&
      asked.compare(asked.size() - indexPage.size(), indexPage.size(), indexPage) == 0) {
    // For /app/index.html?v=1, asked has 15 characters; 15 - 11 + 1 = 5 keeps /app/, and the query
    // is put back, giving /app/?v=1.
    const std::string folder = asked.substr(0, asked.size() - indexPage.size() + 1) + target.substr(asked.size());
    return SendAll(connection, Response(301, "Moved Permanently", "text/plain", "moved\n", method != "HEAD",
                                        "Location: " + folder + "\r\n"));
  }
  const bool head = method == "HEAD";
  if (method != "GET" && !head)
    return SendAll(connection, Response(405, "Method Not Allowed", "text/plain", "GET only\n", true));
  const std::string path = SafePath(target);
  std::ifstream file;
  if (!path.empty() && std::filesystem::is_regular_file(folder_ + path))
    file.open(folder_ + path, std::ios::binary);
  // A stream never opened is not failed: ask whether it is open.
  if (!file.is_open()) return SendAll(connection, Response(404, "Not Found", "text/plain", target + " not found\n", !head));
  std::ostringstream body;
  body << file.rdbuf();
  SendAll(connection, Response(200, "OK", MediaTypeOf(path), body.str(), !head));
}

}  // namespace e2e
