// tools/serve_site.js, the server `scripts/run --web` starts, as a client
// meets it: every request gets a status that says what happened and the
// server goes on serving, whatever the file or the client does. Each case
// starts the server (node serve_site.js FOLDER 0) on a folder of its own,
// as an unprivileged user when the tests run as root (so that a file with
// no read permission really cannot be read), and talks raw HTTP to it.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TemporaryFile.h"
#include "WaitUntil.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Larger than what loopback's socket buffers hold, so that a download the
// client abandons is still being sent when the client goes.
constexpr std::size_t kLargeFileBytes = 32 * 1024 * 1024;
const std::string kWasm = std::string("\0asm\x01\0\0\0", 8);

// A folder to serve, with a file beside it that must stay out of reach.
class SiteFolder {
 public:
  SiteFolder() {
    char pattern[] = "/tmp/serve-site-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    base_ = pattern;
    fs::permissions(base_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(Site());
    Write(base_ / "secret.txt", "outside the site\n");
    Write(Site() / "index.html", "<!doctype html><title>Quenstrel</title>\n");
    Write(Site() / "Quenstrel.wasm", kWasm);
    Write(Site() / "large.bin", std::string(kLargeFileBytes, 'x'));
    Write(Site() / "unreadable.js", "var hidden;\n");
    fs::permissions(Site() / "unreadable.js", fs::perms::none);
    fs::create_directory(Site() / "folder.js");
    if (mkfifo((Site() / "fifo.js").c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
    fs::create_symlink(base_ / "secret.txt", Site() / "link.txt");
  }
  ~SiteFolder() {
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }
  fs::path Site() const { return base_ / "site"; }

 private:
  static void Write(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
  }
  fs::path base_;
};

// serve_site.js on the folder, optionally under a descriptor limit.
class Server {
 public:
  explicit Server(const fs::path& folder, std::optional<int> descriptorLimit = std::nullopt,
                  const std::vector<std::string>& arguments = {"0"})
      : output_("serve-site-out"), errors_("serve-site-err") {
    std::vector<std::string> command;
    if (descriptorLimit) command = {"prlimit", "--nofile=" + std::to_string(*descriptorLimit), "--"};
    // As root, chmod 000 hides nothing: serve as nobody, as a user would.
    if (geteuid() == 0) command.insert(command.end(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    command.insert(command.end(), {NODE_PROGRAM, SERVE_SITE_JS, folder.string()});
    command.insert(command.end(), arguments.begin(), arguments.end());
    process_ = std::make_unique<e2e::ChildProcess>(command, e2e::Environment::Inherited(),
                                                   e2e::ChildOutput{output_.Path(), errors_.Path()});
    const std::regex address(R"(at http://127\.0\.0\.1:(\d+)/)");
    std::smatch found;
    std::string printed;
    const bool listening = e2e::WaitUntil(
        [&] {
          printed = output_.Contents();
          return std::regex_search(printed, found, address) || !process_->IsRunning();
        },
        30s);
    if (!listening || found.empty())
      throw std::runtime_error("serve_site.js did not print its address: " + printed + errors_.Contents());
    port_ = std::stoi(found[1]);
  }

  int Port() const { return port_; }
  bool IsRunning() { return process_->IsRunning(); }
  std::string Errors() const { return errors_.Contents(); }

  // The descriptors the server holds now, those numbered below `below`.
  int Descriptors(int below = INT_MAX) const {
    int count = 0;
    const std::string folder = "/proc/" + std::to_string(process_->Pid()) + "/fd";
    if (DIR* entries = opendir(folder.c_str())) {
      while (const dirent* entry = readdir(entries))
        if (entry->d_name[0] != '.' && std::atoi(entry->d_name) < below) ++count;
      closedir(entries);
    }
    return count;
  }

 private:
  e2e::TemporaryFile output_;
  e2e::TemporaryFile errors_;
  std::unique_ptr<e2e::ChildProcess> process_;
  int port_ = 0;
};

// A connection to the server, closed on destruction.
class Connection {
 public:
  explicit Connection(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(std::uint16_t(port));
    if (fd_ < 0 || connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      throw std::runtime_error("cannot connect to the server");
  }
  ~Connection() { close(fd_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Send(const std::string& method, const std::string& target) {
    const std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    if (send(fd_, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
      throw std::runtime_error("cannot send the request");
  }

  // What arrives until the server closes, or until `enough` holds of it.
  template <class Enough>
  std::string Receive(Enough&& enough) {
    std::string received;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!enough(received) && std::chrono::steady_clock::now() < deadline) {
      pollfd readable{fd_, POLLIN, 0};
      if (poll(&readable, 1, 100) <= 0) continue;
      char buffer[65536];
      const ssize_t count = recv(fd_, buffer, sizeof buffer, 0);
      if (count <= 0) break;
      received.append(buffer, std::size_t(count));
    }
    return received;
  }
  std::string ReceiveAll() {
    return Receive([](const std::string&) { return false; });
  }

 private:
  int fd_ = -1;
};

struct Reply {
  int status = 0;  // 0: no status line came
  std::string headers;
  std::string body;
};

Reply Parse(const std::string& received) {
  Reply reply;
  const auto end = received.find("\r\n\r\n");
  std::smatch status;
  const std::string head = received.substr(0, end);
  if (std::regex_search(head, status, std::regex(R"(^HTTP/1\.1 (\d{3}) )"))) reply.status = std::stoi(status[1]);
  reply.headers = head;
  if (end != std::string::npos) reply.body = received.substr(end + 4);
  return reply;
}

Reply Ask(int port, const std::string& method, const std::string& target) {
  Connection connection(port);
  connection.Send(method, target);
  return Parse(connection.ReceiveAll());
}

std::string Header(const Reply& reply, const std::string& name) {
  std::smatch value;
  if (std::regex_search(reply.headers, value, std::regex("\r\n" + name + ": ([^\r]*)", std::regex::icase)))
    return value[1];
  return "<none>";
}

struct RequestCase {
  const char* name;
  const char* method;
  const char* target;  // as sent, not normalised
  int status;
  const char* contentType;  // nullptr: not checked
  std::optional<std::string> body;
};

void PrintTo(const RequestCase& c, std::ostream* out) { *out << c.method << ' ' << c.target; }

class ServeSite : public ::testing::TestWithParam<RequestCase> {};

TEST_P(ServeSite, AnswersWithTheStatusThatFitsAndGoesOnServing) {
  const RequestCase& c = GetParam();
  SiteFolder folder;
  Server server(folder.Site());
  const Reply reply = Ask(server.Port(), c.method, c.target);
  EXPECT_EQ(reply.status, c.status) << reply.headers << "\nserver's errors: " << server.Errors();
  if (c.contentType) {
    EXPECT_EQ(Header(reply, "Content-Type"), c.contentType);
  }
  if (c.body) {
    EXPECT_EQ(reply.body, *c.body);
  }
  EXPECT_EQ(reply.body.find("outside the site"), std::string::npos) << "a file outside the folder was served";
  // Whatever the case, the next request is served.
  const Reply next = Ask(server.Port(), "GET", "/index.html");
  EXPECT_EQ(next.status, 200) << "server's errors: " << server.Errors();
  EXPECT_TRUE(server.IsRunning());
}

const std::string kNotFound = "Not Found\n";

INSTANTIATE_TEST_SUITE_P(
    Requests, ServeSite,
    ::testing::Values(
        RequestCase{"WasmFile", "GET", "/Quenstrel.wasm", 200, "application/wasm", kWasm},
        RequestCase{"Index", "GET", "/", 200, "text/html; charset=utf-8", std::nullopt},
        RequestCase{"HeadHasNoBody", "HEAD", "/Quenstrel.wasm", 200, "application/wasm", std::string()},
        RequestCase{"MissingFile", "GET", "/missing.js", 404, nullptr, kNotFound},
        RequestCase{"DotDot", "GET", "/../secret.txt", 404, nullptr, kNotFound},
        RequestCase{"EncodedDotDot", "GET", "/%2e%2e/secret.txt", 404, nullptr, kNotFound},
        RequestCase{"EncodedSlash", "GET", "/..%2fsecret.txt", 404, nullptr, kNotFound},
        RequestCase{"LinkOutside", "GET", "/link.txt", 404, nullptr, kNotFound},
        RequestCase{"BadEncoding", "GET", "/%e0%a4%a.js", 400, nullptr, std::nullopt},
        RequestCase{"NulByte", "GET", "/%00", 400, nullptr, std::string("Bad Request\n")},
        RequestCase{"NulInAName", "GET", "/index.html%00.js", 400, nullptr, std::string("Bad Request\n")},
        RequestCase{"Post", "POST", "/index.html", 405, nullptr, std::nullopt},
        RequestCase{"Delete", "DELETE", "/index.html", 405, nullptr, std::nullopt},
        RequestCase{"Unreadable", "GET", "/unreadable.js", 403, nullptr, std::string("Forbidden\n")},
        RequestCase{"UnreadableHead", "HEAD", "/unreadable.js", 403, nullptr, std::string()},
        RequestCase{"FolderNamedLikeAFile", "GET", "/folder.js", 404, nullptr, kNotFound},
        RequestCase{"Fifo", "GET", "/fifo.js", 404, nullptr, kNotFound}),
    [](const auto& info) { return std::string(info.param.name); });

// The command line as a user types it: --open without a port picks a free
// one (and opens nothing without a display).
TEST(ServeSiteCommandLine, OpenWithoutAPortServesOnAFreePort) {
  SiteFolder folder;
  Server server(folder.Site(), std::nullopt, {"--open"});
  EXPECT_EQ(Ask(server.Port(), "GET", "/Quenstrel.wasm").body, kWasm) << server.Errors();
}

struct CommandLineCase {
  const char* name;
  std::vector<std::string> arguments;  // after the folder; "PORT-IN-USE" for a port that is taken
  bool folderMissing;
  int exitCode;
  const char* says;  // in its one error line
};

void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }

class ServeSiteRefusal : public ::testing::TestWithParam<CommandLineCase> {};

// What cannot be served ends the server with a clear message and an exit
// code, never with a stack trace.
TEST_P(ServeSiteRefusal, SaysWhyInWordsAndEnds) {
  const CommandLineCase& c = GetParam();
  SiteFolder folder;
  // A port taken by a listener of the test's own.
  const int taken = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(taken, 1), 0);
  ASSERT_EQ(getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length), 0);
  std::vector<std::string> command{NODE_PROGRAM, SERVE_SITE_JS,
                                   (c.folderMissing ? folder.Site() / "missing" : folder.Site()).string()};
  for (const std::string& argument : c.arguments)
    command.push_back(argument == "PORT-IN-USE" ? std::to_string(ntohs(address.sin_port)) : argument);
  e2e::TemporaryFile errors("serve-site-err");
  e2e::ChildProcess server(command, e2e::Environment::Inherited(), e2e::ChildOutput{"/dev/null", errors.Path()});
  const std::optional<e2e::ExitStatus> ended = server.WaitForExit(30s);
  close(taken);
  ASSERT_TRUE(ended.has_value()) << "the server went on running";
  EXPECT_TRUE(ended->exitedNormally);
  EXPECT_EQ(ended->code, c.exitCode);
  const std::string said = errors.Contents();
  EXPECT_NE(said.find(c.says), std::string::npos) << said;
  EXPECT_EQ(said.rfind("serve_site: ", 0), 0u) << said;
  EXPECT_EQ(said.find("    at "), std::string::npos) << "a stack trace: " << said;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ServeSiteRefusal,
    ::testing::Values(
        CommandLineCase{"PortInUse", {"PORT-IN-USE"}, false, 1, "is in use"},
        CommandLineCase{"PortInUseWithOpen", {"PORT-IN-USE", "--open"}, false, 1, "is in use"},
        CommandLineCase{"PortNotANumber", {"eighty"}, false, 2, "the port must be a number"},
        CommandLineCase{"PortTooLarge", {"65536"}, false, 2, "the port must be a number"},
        CommandLineCase{"UnknownOption", {"--close"}, false, 2, "unknown option --close"},
        CommandLineCase{"MissingFolder", {}, true, 1, "no such folder"}),
    [](const auto& info) { return std::string(info.param.name); });

// A download the client abandons gives its descriptor back: fifty of them
// leave the server holding what it held before.
TEST(ServeSiteDescriptors, AbandonedDownloadsCloseTheirFiles) {
  SiteFolder folder;
  Server server(folder.Site());
  // Counted before any request, while no connection comes or goes.
  const int before = server.Descriptors();
  for (int i = 0; i < 50; ++i) {
    Connection download(server.Port());
    download.Send("GET", "/large.bin");
    const Reply started = Parse(download.Receive([](const std::string& r) { return r.size() > 65536; }));
    ASSERT_EQ(started.status, 200) << "download " << i;
  }
  int now = 0;
  EXPECT_TRUE(e2e::WaitUntil([&] { return (now = server.Descriptors()) <= before; }, 20s))
      << before << " descriptors before fifty abandoned downloads, " << now << " after";
  EXPECT_EQ(Ask(server.Port(), "GET", "/Quenstrel.wasm").body, kWasm);
}

// A download the client abandons gives its descriptor back at once, not
// when the garbage collector gets to it: under a limit of 64 descriptors,
// 200 downloads abandoned one after the other each start with 200 (files
// left open would run the server out of descriptors within 50), and node
// never closes a file on garbage collection (which it warns of).
TEST(ServeSiteDescriptors, AbandonedDownloadsCloseTheirFilesAtOnce) {
  SiteFolder folder;
  Server server(folder.Site(), 64);
  for (int i = 0; i < 200; ++i) {
    Connection download(server.Port());
    download.Send("GET", "/large.bin");
    const Reply started = Parse(download.Receive([](const std::string& r) {
      return r.size() > 65536 || (r.find("\r\n\r\n") != std::string::npos && r.rfind("HTTP/1.1 200", 0) != 0);
    }));
    ASSERT_EQ(started.status, 200) << "download " << i << "; server's errors: " << server.Errors();
  }
  EXPECT_EQ(Ask(server.Port(), "GET", "/Quenstrel.wasm").body, kWasm);
  EXPECT_EQ(server.Errors().find("on garbage collection"), std::string::npos) << server.Errors();
}

// Out of descriptors, the request that cannot open its file gets 503 and
// the server lives on; once connections close, it serves again.
TEST(ServeSiteDescriptors, OutOfDescriptorsAnswers503AndRecovers) {
  constexpr int kLimit = 64;
  SiteFolder folder;
  Server server(folder.Site(), kLimit);
  // Idle connections until the server has one descriptor number left under
  // its limit: enough for the next connection, none for the file it asks
  // for. (One it inherited above the limit takes no number under it.)
  // Counted before any request, while no connection comes or goes.
  std::vector<std::unique_ptr<Connection>> idle;
  int held = server.Descriptors(kLimit);
  ASSERT_LT(held, kLimit - 4) << "the server needs more descriptors than the test allows it";
  while (held < kLimit - 1) {
    idle.push_back(std::make_unique<Connection>(server.Port()));
    const int expected = held + 1;
    ASSERT_TRUE(e2e::WaitUntil([&] { return server.Descriptors(kLimit) == expected; }, 10s))
        << "the server did not take connection " << idle.size() << ": " << server.Descriptors(kLimit)
        << " descriptors, " << expected << " expected";
    held = expected;
  }
  const Reply refused = Ask(server.Port(), "GET", "/Quenstrel.wasm");
  EXPECT_EQ(refused.status, 503) << refused.headers << "\nserver's errors: " << server.Errors();
  EXPECT_TRUE(server.IsRunning()) << server.Errors();
  idle.clear();
  Reply served;
  EXPECT_TRUE(e2e::WaitUntil([&] { return (served = Ask(server.Port(), "GET", "/Quenstrel.wasm")).status == 200; },
                             20s))
      << "last status " << served.status << "\nserver's errors: " << server.Errors();
  EXPECT_EQ(served.body, kWasm);
}

}  // namespace
