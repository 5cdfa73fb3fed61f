#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "DemoSession.h"
#include "WebPage.h"

namespace layer {

// The error box demo's page in headless Chromium: the box is the browser's
// alert, which keeps the page from answering anything until it is closed.
class WebDemoSession : public DemoSession {
 public:
  // Opens the demo's page, with the fault as its query (?fault=...).
  explicit WebDemoSession(const std::string& fault);

  e2e::WebPage& Page() { return page_; }

  void WaitForForm() override;
  void WaitForBox() override;
  // While the box is open the page cannot be read: then what it showed
  // when the box opened.
  bool FormShown() override;
  void ClickBoomButton() override;
  bool FormPaintsMarkAt(e2e::Point client) override;
  std::string BoxTitle() override;
  bool BoxShowsText() override;
  bool BoxStaysWithoutText() override;
  bool BoxShowsErrorIcon() override;
  void CloseBox(CloseBy way) override;
  bool WaitUntilBoxGone() override;
  bool ProgramRunning() override;
  ::testing::AssertionResult EndsCleanly() override;
  std::string Report() override { return page_.Troubles(); }

 private:
  std::runtime_error Failure(const std::string& what);
  // Client coordinates of the form, on the page.
  e2e::Point ToPage(e2e::Point client);
  void Click(e2e::Point onPage);

  e2e::WebPage page_;
  std::optional<e2e::Rect> client_;
};

}  // namespace layer
