/*
 * Puts off the screen reader bridge until the loop first waits after a painted frame, then
 * forwards to it. Before that, the root and the focused window are only remembered and tree
 * changes are dropped, because Load hands the bridge the root. FState leaves NotLoaded once, for
 * Running or Failed, so a failed load is not tried again.
 */
#include "OnDemandAccessibility.h"

#include "AtkModulePath.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool EnvironmentNames(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

}  // namespace

std::unique_ptr<OnDemandAccessibility> OnDemandAccessibility::OpenIfBusReachable(TAccessibilityHost& host) {
    const char* off = std::getenv("NO_AT_BRIDGE");
    // Exactly "1" turns the bridge off; "0" or "true" does not.
    if (off && std::strcmp(off, "1") == 0) return nullptr;
    if (!EnvironmentNames("AT_SPI_BUS_ADDRESS") && !EnvironmentNames("DBUS_SESSION_BUS_ADDRESS") &&
        !host.AnnouncesAccessibilityBus())
        return nullptr;
    return std::make_unique<OnDemandAccessibility>(host);
}

// The module stays loaded: the GObject types it registered cannot go.
OnDemandAccessibility::~OnDemandAccessibility() = default;

bool OnDemandAccessibility::Load() {
    std::string path = AtkModulePath();
    if (path.empty()) {
        std::fprintf(stderr, "No screen reader support: the program's own path cannot be read from /proc/self/exe\n");
        return false;
    }
    // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, not at a later
    // call.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto factory = module ? reinterpret_cast<TAccessibilityBridgeFactory>(dlsym(module, QUENSTREL_ATK_BRIDGE_FACTORY))
                          : nullptr;
    if (!factory) {
        const char* why = dlerror();
        std::fprintf(stderr, "No screen reader support: %s\n", why ? why : ("cannot load " + path).c_str());
        return false;
    }
    FBridge.reset(factory(FHost, QUENSTREL_TOOLKIT_VERSION));
    // SetRoot must have come before the first wait that loads: without a root the load fails for
    // good.
    if (!FBridge || !FRoot) return false;
    FBridge->SetRoot(*FRoot);
    FBridge->FocusWindow(FFocusWindow);
    return FBridge->Start();
}

bool OnDemandAccessibility::WaitServingBus() {
    if (FState == State::NotLoaded && !FFramePainted) return false;
    if (FState == State::NotLoaded) {
        FHost.Flush();  // the first frame goes out before the bridge loads
        FState = Load() ? State::Running : State::Failed;
        // The forwarding methods test FBridge alone, so a bridge that did not start must go.
        if (FState == State::Failed) FBridge.reset();
    }
    if (FState != State::Running) return false;
    FBridge->WaitServingBus();
    return true;
}

void OnDemandAccessibility::ChildAdded(TAccessibleNode& parent, TAccessibleNode& child, int index) {
    if (FBridge) FBridge->ChildAdded(parent, child, index);
}

void OnDemandAccessibility::ChildRemoved(TAccessibleNode& parent, TAccessibleNode& child, int index) {
    if (FBridge) FBridge->ChildRemoved(parent, child, index);
}

void OnDemandAccessibility::NodeDestroyed(TAccessibleNode& node) {
    if (FBridge) FBridge->NodeDestroyed(node);
}

void OnDemandAccessibility::WindowFocus(TNativeWindow topLevel, bool focused) {
    // If B's focus-in arrives before A's focus-out, the late focus-out no longer matches and B
    // stays.
    if (focused) FFocusWindow = topLevel;
    else if (FFocusWindow == topLevel) FFocusWindow = 0;
    if (FBridge) {
        FBridge->FocusWindow(FFocusWindow);
        FBridge->ReportChanges();
    }
}
