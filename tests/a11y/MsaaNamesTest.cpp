// What a Windows screen reader reads through MSAA, under Wine: the
// system's own accessible objects for the form's window and for the
// system's push button, which the layer makes for Button1.

#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"
#include "FormLayout.h"
#include "FormSession.h"
#include "TemporaryFile.h"
#include "WinePrefix.h"

using namespace e2e;

namespace {

TEST(MsaaNamesTest, FormAndButtonAreNamedByTheirCaptions) {
  FormSession form(ProgramFiles{QUENSTREL_PROGRAM, QUENSTREL_WINDOWS_PROGRAM}, Platform::Wine());
  TemporaryFile output("msaa-out"), errors("msaa-err");
  ChildProcess client({WineLoader(), MSAA_NAMES_PROGRAM, form::kTitle},
                      WinePrefix::OfTheTests().ForWine(Environment::Inherited().Set("DISPLAY", form.DisplayName())),
                      {output.Path(), errors.Path()});
  std::optional<ExitStatus> status = client.WaitForExit(ClientSession::kTimeout);
  ASSERT_TRUE(status) << "the MSAA client did not end";
  ASSERT_TRUE(status->exitedNormally && status->code == 0) << *status << "\n" << errors.Contents();
  const std::string text = output.Contents();
  std::cout << text;
  // Wine gives both client objects the role CLIENT (10); Windows gives the button PUSHBUTTON.
  EXPECT_NE(text.find("window: Form1 ("), std::string::npos) << text;
  EXPECT_NE(text.find("child: Draw Lines ("), std::string::npos) << text;
}

}  // namespace
