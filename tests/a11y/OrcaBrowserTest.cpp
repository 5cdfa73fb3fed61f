// The browser program with Orca: Chromium shows the page on the session's
// display and serves its accessibility tree on the bus, and Orca reads it
// as it reads any page: the form, its picture and its button, and nothing
// it would call "clickable" but the button (which a press on the drawing
// area's listeners would otherwise invite, with an Enter that does nothing).

#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "ScreenReaderSession.h"
#include "StaticServer.h"
#include "TemporaryFile.h"

using a11y::ScreenReaderSession;

namespace {

std::vector<std::string> BrowserShowing(const std::string& url, const std::string& profile) {
  std::vector<std::string> command{"/usr/bin/chromium", "--user-data-dir=" + profile,
                                   "--force-renderer-accessibility", "--no-first-run", "--disable-gpu",
                                   "--disable-background-networking", "--disable-component-update",
                                   "--disable-sync", "--password-store=basic", "--app=" + url};
  // Chromium will not start as root with its sandbox; the project's users are not root.
  if (geteuid() == 0) command.insert(command.begin() + 1, "--no-sandbox");
  return command;
}

TEST(OrcaBrowser, ReadsThePageAsAPlainPageWithOnlyTheButtonToPress) {
  e2e::StaticServer server(QUENSTREL_WEB_DIR);
  e2e::TemporaryFolder profile("orca-browser");
  std::optional<ScreenReaderSession> session;
  session.emplace(ScreenReaderSession::Desktop::XWithOpenbox);
  session->Launch(BrowserShowing(server.Url("index.html"), profile.Path()));
  ASSERT_TRUE(session->Hears({"Finished loading " QUENSTREL_PAGE_TITLE}))
      << "Orca did not hear the page load; it said:\n" << session->Heard() << session->Report();
  // Orca's "say all" (KP_Add) from the page's top (Control+Home) reads the
  // whole page: the drawing area as an image and the button, and nothing
  // announced as clickable.
  session->TypeKey(XK_Home, {XK_Control_L});
  session->ForgetSpeech();
  session->TypeKey(XK_KP_Add);
  EXPECT_TRUE(session->Hears({"Form1 drawing area image"}) && session->Hears({"Draw Lines"}))
      << "it said:\n" << session->Heard();
  EXPECT_EQ(session->Heard().find("clickable"), std::string::npos) << "it said:\n" << session->Heard();
}

}  // namespace
