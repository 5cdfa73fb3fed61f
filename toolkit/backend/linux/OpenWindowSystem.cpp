// The Linux program's one factory: Wayland or X11, chosen at start from
// the environment, and only that one's module loaded (BackendModules.h).
// Reaching a compositor is tried with a plain socket, so the choice itself
// needs neither window system's library.
#include "BackendModules.h"
#include "WindowSystemChoice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

bool CompositorAnswers(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool answers = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

}  // namespace

std::unique_ptr<TWindowSystem> OpenWindowSystem() {
    const TWindowSystemChoice choice = ChooseWindowSystem(
        {std::getenv("QUENSTREL_BACKEND"), std::getenv("WAYLAND_DISPLAY"), std::getenv("XDG_RUNTIME_DIR")},
        CompositorAnswers);
    if (choice.Kind == TLinuxWindowSystem::None) throw EWindowSystemUnavailable(choice.Problem);
    return OpenBackendModule(choice.Kind);
}
