// The site as its users meet it: a page that says in words what keeps the
// program from starting, works offline once visited and takes a newly
// published build on the next visit, can be installed, and reads to
// assistive technology as a named window with an image and a button.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "DragScene.h"
#include "FormLayout.h"
#include "FormTest.h"
#include "ImageAssertions.h"
#include "SiteCopy.h"
#include "WaitUntil.h"
#include "WebPage.h"
#include "WebSession.h"

using namespace e2e;
using nlohmann::json;

namespace {

std::string SiteFolder() { return std::filesystem::path(Platform::Web().WebPage(Quenstrel())).parent_path(); }

// The page's words about its state, and whether they say it failed.
std::string StatusText(Browser& page) {
  const json text = page.Evaluate(
      "(() => { const s = document.getElementById('qs-status'); return s ? s.innerText : null; })()");
  return text.is_string() ? text.get<std::string>() : "";
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Requests(const WebPage& page) {
  std::string list = "; the page asked for";
  for (const std::string& request : page.Server().Requests()) list += " " + request;
  return list;
}

struct BrokenSite {
  const char* name;
  const char* missing;           // a file left out of the site
  const char* damaged;           // a file whose bytes are not what they should be
  const char* scriptBeforePage;  // what the browser lacks
  const char* saysWhat;          // in the heading
  const char* saysWhy;           // in the words below it
};

std::ostream& operator<<(std::ostream& out, const BrokenSite& site) { return out << site.name; }

class BrowserBrokenSiteTest : public ::testing::TestWithParam<BrokenSite> {};

// Whatever keeps the program from starting, the form's place says so in
// words, and the tab keeps the application's title.
TEST_P(BrowserBrokenSiteTest, SaysWhatKeepsTheProgramFromStarting) {
  const BrokenSite& broken = GetParam();
  SiteCopy site(SiteFolder());
  if (*broken.missing) site.Remove(broken.missing);
  if (*broken.damaged) site.Write(broken.damaged, "this is not a program\n");
  BrowserOptions options;
  options.scriptBeforePage = broken.scriptBeforePage;
  WebPage page(site.PageFile(), "", options);
  std::string text;
  EXPECT_TRUE(WaitUntil([&] { return Contains(text = StatusText(page.Driver()), broken.saysWhy); },
                        Browser::kTimeout))
      << "the page says: \"" << text << "\"; " << page.Troubles() << Requests(page);
  EXPECT_TRUE(Contains(text, broken.saysWhat)) << text;
  EXPECT_TRUE(Contains(text, "eload the page")) << "the page does not say what the user can do: " << text;
  EXPECT_EQ(page.Driver().Evaluate("document.getElementById('qs-status').getAttribute('role')"), "alert");
  EXPECT_EQ(page.Driver().Evaluate("document.title").get<std::string>(), "Quenstrel");
  EXPECT_FALSE(page.ClientCanvas().has_value()) << "a form was shown too";
}

INSTANTIATE_TEST_SUITE_P(
    Sites, BrowserBrokenSiteTest,
    ::testing::Values(
        BrokenSite{"WasmMissing", "Quenstrel.wasm", "", "", "Quenstrel could not be loaded",
                   "Quenstrel.wasm could not be fetched (the server answered 404"},
        BrokenSite{"WasmDamaged", "", "Quenstrel.wasm", "", "Quenstrel could not be loaded",
                   "Quenstrel.wasm is damaged"},
        BrokenSite{"ScriptMissing", "Quenstrel.js", "", "", "Quenstrel could not be loaded",
                   "Quenstrel.js could not be fetched"},
        BrokenSite{"NoWebAssembly", "", "", "delete window.WebAssembly;", "Quenstrel cannot run in this browser",
                   "does not run WebAssembly"}),
    [](const auto& info) { return std::string(info.param.name); });

// A program that stops while it starts (it calls exit, traps, or ends
// after its error box for a description error or an exception) leaves no
// form: the page says it stopped, and how to start it again.
TEST(BrowserSiteTest, SaysTheProgramStoppedWhileItWasStarting) {
  struct Fault {
    const char* fault;
    const char* why;  // in the page's words
    std::size_t boxes;  // the error boxes it showed first
  };
  for (const Fault& c : {Fault{"exit", "exit(3)", 0}, Fault{"trap", "unreachable", 0}, Fault{"description", "", 1},
                         Fault{"throw", "", 1}}) {
    SCOPED_TRACE(c.fault);
    WebPage page(Platform::Web().WebPage({"", "", ERROR_BOX_DEMO_WEB}), std::string("?fault=") + c.fault,
                 BrowserOptions{});
    std::string text;
    EXPECT_TRUE(WaitUntil([&] { return Contains(text = StatusText(page.Driver()), "stopped while it was starting"); },
                          Browser::kTimeout))
        << "the page says: \"" << text << "\"; " << page.Troubles();
    EXPECT_TRUE(Contains(text, c.why)) << text;
    EXPECT_TRUE(Contains(text, "Reload the page")) << text;
    EXPECT_EQ(page.Driver().Evaluate("document.getElementById('qs-status').getAttribute('role')"), "alert");
    EXPECT_FALSE(page.ClientCanvas().has_value()) << "a form was shown too";
    EXPECT_EQ(page.Driver().Boxes().size(), c.boxes);
  }
}

// While the program loads, the form's place says so; the form replaces it.
TEST(BrowserSiteTest, SaysItIsLoadingUntilTheFormShows) {
  SiteCopy site(SiteFolder());
  // The program's start waits for a promise the test keeps.
  BrowserOptions options;
  options.scriptBeforePage =
      "(() => { const instantiate = WebAssembly.instantiate;"
      " window.qsLetStart = null; const started = new Promise(go => window.qsLetStart = go);"
      " WebAssembly.instantiate = (...args) => started.then(() => instantiate(...args)); })()";
  WebPage page(site.PageFile(), "", options);
  // The words show once the load has taken a moment.
  std::string text;
  EXPECT_TRUE(WaitUntil([&] { return (text = StatusText(page.Driver())) == "Loading Quenstrel\u2026"; },
                        Browser::kTimeout))
      << "the page says: \"" << text << "\"; " << page.Troubles();
  EXPECT_EQ(page.Driver().Evaluate("document.getElementById('qs-status').getAttribute('role')"), "status");
  page.Driver().Evaluate("qsLetStart(), true");
  EXPECT_TRUE(WaitUntil([&] { return page.Paints() > 0 && StatusText(page.Driver()).empty(); }, Browser::kTimeout))
      << "still says: " << StatusText(page.Driver()) << "; " << page.Troubles();
}

class BrowserOfflineTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (HasFailure() && session_) std::cerr << session_->ProgramReport();
  }
  void Open(const SiteCopy& site) {
    session_ = std::make_unique<WebSession>(ProgramFiles{"", "", site.PageFile()});
  }
  WebSession& Session() { return *session_; }
  Browser& Driver() { return session_->Page().Driver(); }

  // The site's worker controls the page and has stored the site.
  bool WaitUntilKeptOffline() {
    return WaitUntil([&] { return Driver().Evaluate("!!navigator.serviceWorker.controller").get<bool>(); },
                     Browser::kTimeout);
  }
  // Visits the site again as if for the first time: what an earlier visit
  // registered and stored (perhaps before the host behaved as it now does)
  // is gone.
  void VisitAfresh() {
    Driver().Evaluate("Promise.all([navigator.serviceWorker.getRegistrations().then(all => Promise.all("
                      "all.map(r => r.unregister()))), caches.keys().then(names => Promise.all("
                      "names.map(name => caches.delete(name))))]).then(() => true)");
    Session().Reload();
  }
  // What became of the worker, for a failure's message.
  std::string WorkerState() {
    return Driver()
               .Evaluate("navigator.serviceWorker.getRegistration().then(r => !r ? 'no worker registered' :"
                         " 'installing ' + (r.installing && r.installing.state) + ', waiting ' +"
                         " (r.waiting && r.waiting.state) + ', active ' + (r.active && r.active.state))")
               .get<std::string>() +
           "; " + Session().Page().Troubles() + Requests(Session().Page());
  }

  void DrawLines(const char* when) {
    Session().ClickDrawLines();
    EXPECT_TRUE(Session().WaitForLines(form::kRedColumn, form::kBlueColumn)) << when;
    EXPECT_TRUE(ShowsScene(Session().CaptureClient(), QuenstrelPicture(), Lines(100, 120))) << when;
  }

  std::unique_ptr<WebSession> session_;
};

// Once visited, the site starts with its server gone; a build published
// afterwards runs on the next visit.
TEST_F(BrowserOfflineTest, StartsOfflineAndTakesANewBuildOnTheNextVisit) {
  SiteCopy site(SiteFolder());
  Open(site);
  ASSERT_TRUE(WaitUntilKeptOffline()) << "no service worker took the page: " << WorkerState();
  const std::string firstKept = Driver().Evaluate("caches.keys().then(names => names.join())").get<std::string>();

  Session().Page().Server().Stop();
  Session().Reload();
  DrawLines("offline");

  SiteCopy published(site.Folder());
  const std::string oldWorker = published.Read("service-worker.js");
  published.Write("Quenstrel.js", published.Read("Quenstrel.js") +
                                      "\ndocument.documentElement.dataset.qsBuild = 'published anew';\n");
  published.Publish();
  ASSERT_NE(published.Read("service-worker.js"), oldWorker) << "the worker's version did not change";
  Session().Page().Server().Restart(published.Folder());
  Session().Reload();
  EXPECT_EQ(Driver().Evaluate("document.documentElement.dataset.qsBuild || ''").get<std::string>(),
            "published anew")
      << "the visit after publishing ran the old build";
  DrawLines("the new build");

  // The new build is what is kept offline now, in place of the old.
  std::string kept;
  EXPECT_TRUE(WaitUntil([&] {
    kept = Driver().Evaluate("caches.keys().then(names => names.join())").get<std::string>();
    return !kept.empty() && kept.find(',') == std::string::npos && kept != firstKept;
  }, Browser::kTimeout)) << "the caches are " << kept << ", the first visit's " << firstKept;
  Session().Page().Server().Stop();
  Session().Reload();
  EXPECT_EQ(Driver().Evaluate("document.documentElement.dataset.qsBuild || ''").get<std::string>(),
            "published anew")
      << "offline, the old build ran";
  DrawLines("offline, the new build");
}

// The page's words about where the program came from when the stored
// copy stood in for the server; empty when it came from the server.
std::string StoredNote(Browser& page) {
  const json text = page.Evaluate(
      "(() => { const s = document.getElementById('qs-stored'); return s ? s.innerText : ''; })()");
  return text.is_string() ? text.get<std::string>() : "";
}

// Offline, the stored page serves, and says so.
TEST_F(BrowserOfflineTest, SaysTheStoredCopyRunsWhenTheServerIsGone) {
  SiteCopy site(SiteFolder());
  Open(site);
  ASSERT_TRUE(WaitUntilKeptOffline()) << "no service worker took the page: " << WorkerState();
  EXPECT_EQ(StoredNote(Driver()), "") << "the page from the server says it is the stored copy";
  Session().Page().Server().Stop();
  Session().Reload();
  EXPECT_TRUE(Contains(StoredNote(Driver()), "runs from the copy kept on this device: the server cannot be reached"))
      << StoredNote(Driver());
  DrawLines("offline");
}

struct HostCase {
  const char* name;
  HostBehaviour trouble;
  const char* says;  // what the page says of the server
};

std::ostream& operator<<(std::ostream& out, const HostCase& host) { return out << host.name; }

class BrowserHostInTroubleTest : public BrowserOfflineTest, public ::testing::WithParamInterface<HostCase> {};

// A host that answers with a server error, or not at all, while the site
// is kept offline: the stored program starts, after a short wait at most,
// and the page says why.
TEST_P(BrowserHostInTroubleTest, StartsTheStoredProgramAndSaysWhy) {
  SiteCopy site(SiteFolder());
  Open(site);
  ASSERT_TRUE(WaitUntilKeptOffline()) << "no service worker took the page: " << WorkerState();
  Session().Page().Server().Behave(GetParam().trouble);
  Session().Reload();
  EXPECT_TRUE(Contains(StoredNote(Driver()), GetParam().says)) << "the page says: " << StoredNote(Driver());
  DrawLines("from the stored copy");
}

HostBehaviour Failing(int status) {
  HostBehaviour behaviour;
  behaviour.errorStatus = status;
  return behaviour;
}

HostBehaviour Silent() {
  HostBehaviour behaviour;
  behaviour.answersNothing = true;
  return behaviour;
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, BrowserHostInTroubleTest,
    ::testing::Values(HostCase{"ServiceUnavailable", Failing(503), "the server answered 503 Service Unavailable"},
                      HostCase{"InternalError", Failing(500), "the server answered 500 Internal Server Error"},
                      HostCase{"NoAnswer", Silent(), "the server did not answer within 4 seconds"}),
    [](const auto& info) { return std::string(info.param.name); });

// A host with clean URLs sends /index.html to /: the page stored from it
// still starts offline (a redirected response is refused for a page).
TEST_F(BrowserOfflineTest, StartsOfflineFromAHostThatRedirectsTheIndexPage) {
  SiteCopy site(SiteFolder());
  session_ = std::make_unique<WebSession>(ProgramFiles{"", "", site.PageFile()});
  HostBehaviour cleanUrls;
  cleanUrls.redirectsIndexPages = true;
  Session().Page().Server().Behave(cleanUrls);
  VisitAfresh();
  ASSERT_EQ(Driver().Evaluate("location.pathname").get<std::string>(), "/") << "the host did not redirect";
  ASSERT_TRUE(WaitUntilKeptOffline()) << "no service worker took the page: " << WorkerState();
  Session().Page().Server().Stop();
  for (const char* page : {"", "index.html"}) {
    SCOPED_TRACE(std::string("offline at /") + page);
    Session().GoTo(page);
    DrawLines("offline");
  }
}

// Two builds on one origin (under /a/ and /b/) each keep their own
// offline copy: cache storage is the origin's, not a site's.
TEST_F(BrowserOfflineTest, TwoSitesOnOneOriginKeepTheirOwnCopies) {
  SiteCopy sites(SiteFolder());
  sites.CopyInto("a");
  sites.CopyInto("b");
  sites.Write("b/Quenstrel.js", sites.Read("b/Quenstrel.js") + "\n// another build\n");
  sites.Publish("b");
  ASSERT_NE(sites.Read("a/service-worker.js"), sites.Read("b/service-worker.js"));
  // The server's root is the copy's folder; its own site there keeps nothing.
  sites.Remove("service-worker.js");
  session_ = std::make_unique<WebSession>(ProgramFiles{"", "", sites.PageFile()});
  Session().GoTo("a/index.html");
  ASSERT_TRUE(WaitUntilKeptOffline()) << "a: no service worker took the page: " << WorkerState();
  Session().GoTo("b/index.html");
  ASSERT_TRUE(WaitUntilKeptOffline()) << "b: no service worker took the page: " << WorkerState();
  // b's worker has taken over and cleaned up.
  std::string kept;
  EXPECT_TRUE(WaitUntil([&] {
    kept = Driver().Evaluate("caches.keys().then(names => names.join(' | '))").get<std::string>();
    return kept.find("/b/") != std::string::npos;
  }, Browser::kTimeout)) << kept;
  Session().Page().Server().Stop();
  for (const char* page : {"a/index.html", "b/index.html"}) {
    SCOPED_TRACE(std::string("offline at ") + page);
    Session().GoTo(page);
    DrawLines("offline");
  }
}

struct UnsentFile {
  const char* name;
  bool missing;    // else the server answers 500 for it
};

std::ostream& operator<<(std::ostream& out, const UnsentFile& file) { return out << file.name; }

class BrowserUnsentFileTest : public BrowserOfflineTest, public ::testing::WithParamInterface<UnsentFile> {};

// A file the server does not send while the site is stored (404, 500)
// fails the whole copy: nothing is kept of it, and once the file is sent
// the next visit stores the site, which then serves the file offline.
TEST_P(BrowserUnsentFileTest, IsNeverStored) {
  SiteCopy site(SiteFolder());
  const std::string icon = site.Read("Quenstrel-512.png");
  if (GetParam().missing) site.Remove("Quenstrel-512.png");
  Open(site);
  HostBehaviour failing;
  failing.errorStatus = 500;
  failing.onlyPath = "/Quenstrel-512.png";
  if (!GetParam().missing) Session().Page().Server().Behave(failing);
  VisitAfresh();
  // The worker's install ends, and fails: no worker is left registered.
  std::string state;
  ASSERT_TRUE(WaitUntil([&] {
    state = Driver().Evaluate("navigator.serviceWorker.getRegistration().then(r => r ? [r.installing, r.waiting,"
                              " r.active].map(w => w && w.state).join() : 'none')").get<std::string>();
    return state != "installing,," && state != ",,";
  }, Browser::kTimeout)) << state;
  EXPECT_EQ(state, "none") << "a worker took a site with a file the server did not send";
  EXPECT_EQ(Driver()
                .Evaluate("caches.keys().then(names => Promise.all(names.map(name => caches.open(name)"
                          ".then(cache => cache.keys())))).then(kept => kept.flat().length)")
                .get<int>(),
            0)
      << "part of the site was stored";
  site.Write("Quenstrel-512.png", icon);
  Session().Page().Server().Behave({});
  Session().Reload();
  ASSERT_TRUE(WaitUntilKeptOffline()) << "no service worker took the page: " << WorkerState();
  Session().Page().Server().Stop();
  Session().Reload();
  EXPECT_EQ(Driver().Evaluate("fetch('Quenstrel-512.png').then(r => r.status)").get<int>(), 200);
  DrawLines("offline");
}

INSTANTIATE_TEST_SUITE_P(Files, BrowserUnsentFileTest,
                         ::testing::Values(UnsentFile{"Missing", true}, UnsentFile{"ServerError", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Chromium can install the site as an app: the manifest, its icons and
// the worker are all there.
TEST(BrowserSiteTest, IsInstallable) {
  SiteCopy site(SiteFolder());
  WebPage page(site.PageFile(), "", {});
  json errors;
  EXPECT_TRUE(WaitUntil([&] {
    errors = page.Driver().Call("Page.getInstallabilityErrors")["installabilityErrors"];
    return errors.empty();
  }, Browser::kTimeout)) << errors.dump();
  const json manifest = page.Driver().Call("Page.getAppManifest");
  EXPECT_TRUE(manifest.value("errors", json::array()).empty()) << manifest.dump();
  const json parsed = page.Driver().Evaluate(
      "fetch('Quenstrel.webmanifest').then(r => r.json())");
  EXPECT_EQ(parsed["name"], "Quenstrel");
  EXPECT_EQ(parsed["background_color"], "#d4d0c8");
  for (const char* icon : {"Quenstrel-192.png", "Quenstrel-512.png"}) {
    const json size = page.Driver().Evaluate(std::string("(async () => { const b = await createImageBitmap("
                                                         "await (await fetch('") + icon +
                                             "')).blob()); return [b.width, b.height]; })()");
    EXPECT_EQ(size[0], size[1]) << icon;
    EXPECT_TRUE(Contains(icon, std::to_string(size[0].get<int>()))) << icon << " is " << size.dump();
  }
}

// What assistive technology reads: the window as a region named after its
// caption (read once), its drawing as a named image, the button by its
// caption; the button found in the tree and pressed from the keyboard
// draws the scene.
TEST(BrowserSiteTest, ReadsAsANamedWindowWithAnImageAndAButton) {
  WebSession session(Quenstrel());
  Browser& page = session.Page().Driver();
  page.Call("Accessibility.enable");
  const json nodes = page.Call("Accessibility.getFullAXTree")["nodes"];
  auto named = [&](const std::string& role, const std::string& name) {
    return std::count_if(nodes.begin(), nodes.end(), [&](const json& node) {
      return !node.value("ignored", false) && node["role"].value("value", "") == role &&
             node.contains("name") && node["name"].value("value", "") == name;
    });
  };
  auto anyNamed = [&](const std::string& name) {
    return std::count_if(nodes.begin(), nodes.end(), [&](const json& node) {
      return !node.value("ignored", false) && node.contains("name") && node["name"].value("value", "") == name;
    });
  };
  EXPECT_EQ(named("region", "Form1"), 1) << nodes.dump();
  EXPECT_EQ(named("image", "Form1 drawing area"), 1);
  EXPECT_EQ(named("button", "Draw Lines"), 1);
  EXPECT_EQ(anyNamed("Form1"), 1) << "the caption is read besides the window's name";

  // Only the button listens to the pointer: a node with a listener for a
  // press or a click is announced as clickable (the image would invite an
  // Enter that does nothing).
  page.Call("DOM.enable");
  page.Call("DOM.getDocument");
  for (const json& node : nodes) {
    if (node.value("ignored", false) || !node.contains("backendDOMNodeId")) continue;
    const std::string role = node["role"].value("value", "");
    if (role == "button" || role == "StaticText" || role == "InlineTextBox") continue;
    const json object = page.Call("DOM.resolveNode", {{"backendNodeId", node["backendDOMNodeId"]}})["object"];
    if (!object.contains("objectId")) continue;
    const json listeners = page.Call("DOMDebugger.getEventListeners", {{"objectId", object["objectId"]}})["listeners"];
    for (const json& listener : listeners) {
      const std::string type = listener.value("type", "");
      EXPECT_TRUE(type != "click" && type != "mousedown" && type != "mouseup" && type != "pointerdown" &&
                  type != "pointerup")
          << "the " << role << " \"" << (node.contains("name") ? node["name"].value("value", "") : "")
          << "\" listens to " << type;
    }
  }

  const auto region = std::find_if(nodes.begin(), nodes.end(), [](const json& node) {
    return node["role"].value("value", "") == "region";
  });
  ASSERT_NE(region, nodes.end());
  const json found = page.Call("Accessibility.queryAXTree", {{"backendNodeId", (*region)["backendDOMNodeId"]},
                                                            {"role", "button"},
                                                            {"accessibleName", "Draw Lines"}})["nodes"];
  ASSERT_EQ(found.size(), 1u);
  page.Evaluate("document.activeElement.blur(), true");
  page.Call("DOM.focus", {{"backendNodeId", found[0]["backendDOMNodeId"]}});
  session.TypeKey(Key::Space);
  EXPECT_TRUE(session.WaitForLines(form::kRedColumn, form::kBlueColumn)) << session.ProgramReport();
}

}  // namespace
