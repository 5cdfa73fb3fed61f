/*
 * Picks the session class for the current platform; Web and Wayland are tested for by kind, and
 * any other kind gets the X session.
 */
#include "DemoSession.h"

#include "Platform.h"
#include "WaylandDemoSession.h"
#include "WebDemoSession.h"
#include "XDemoSession.h"

namespace layer {

std::unique_ptr<DemoSession> DemoSession::Start(const std::string& fault) {
  if (e2e::Platform::Current().kind == e2e::Platform::Kind::Web)
    return std::make_unique<WebDemoSession>(fault);
  if (e2e::Platform::Current().kind == e2e::Platform::Kind::Wayland)
    return std::make_unique<WaylandDemoSession>(fault);
  return std::make_unique<XDemoSession>(fault);
}

}  // namespace layer
