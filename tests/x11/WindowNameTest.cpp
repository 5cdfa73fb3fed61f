// A window's caption, read back the way window managers read it: WM_NAME
// and WM_ICON_NAME decoded by their property type (STRING is Latin-1,
// COMPOUND_TEXT names its character sets, UTF8_STRING), and the EWMH
// names as UTF-8. A manager that reads only WM_NAME must show the caption
// as written, whatever its characters; a control character shows as
// U+FFFD in every name, as on every backend.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <string>

#include "LinuxBackends.h"
#include "VirtualDisplay.h"
#include "WindowSystem.h"
#include "Windows.h"
#include "XConnection.h"

namespace {

// What the property holds, decoded by its type into UTF-8; "<none>" when
// it is missing or cannot be decoded.
std::string DecodedText(Display* x, XTextProperty& property) {
  char** list = nullptr;
  int count = 0;
  std::string text = "<none>";
  if (property.value && Xutf8TextPropertyToTextList(x, &property, &list, &count) == Success && count == 1)
    text = list[0];
  if (list) XFreeStringList(list);
  if (property.value) XFree(property.value);
  return text;
}

std::string WmName(Display* x, Window window) {
  XTextProperty property{};
  if (!XGetWMName(x, window, &property)) return "<none>";
  return DecodedText(x, property);
}

std::string WmIconName(Display* x, Window window) {
  XTextProperty property{};
  if (!XGetWMIconName(x, window, &property)) return "<none>";
  return DecodedText(x, property);
}

struct CaptionCase {
  const char* name;
  std::string caption;  // UTF-8
  std::string shown;    // what every name reads back
};

// A caption shown as it is written.
CaptionCase AsWritten(const char* name, const std::string& caption) { return {name, caption, caption}; }

void PrintTo(const CaptionCase& c, std::ostream* out) { *out << c.name; }

// U+FFFD, the replacement character, in UTF-8.
const std::string kShown = "\xEF\xBF\xBD";

class WindowName : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(WindowName, ReadsBackAsTheCaptionInEveryNameProperty) {
  e2e::VirtualDisplay display;
  setenv("DISPLAY", display.Name().c_str(), 1);
  // The X11 backend itself, whatever compositor the environment names.
  std::unique_ptr<TWindowSystem> windowSystem = OpenX11WindowSystem();
  TTopLevelWindowParams params;
  params.Frame = {10, 10, 210, 110};
  params.Caption = GetParam().caption;
  params.ProgramName = "Quenstrel";
  params.ClassName = "TForm1";
  const TNativeWindow window = windowSystem->CreateTopLevelWindow(params);
  windowSystem->ReadPixel(window, 0, 0);  // waits for a reply: every request before it has reached the server

  e2e::XConnection connection(display.Name());
  Display* x = connection.Get();
  const auto id = static_cast<Window>(window);
  const std::string caption = GetParam().shown;
  EXPECT_EQ(WmName(x, id), caption) << "WM_NAME";
  EXPECT_EQ(WmIconName(x, id), caption) << "WM_ICON_NAME";
  e2e::Windows windows(x);
  EXPECT_EQ(windows.NetWmName(id), caption) << "_NET_WM_NAME";
  windowSystem->DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Captions, WindowName,
                         ::testing::Values(AsWritten("Ascii", "Form1"),
                                           AsWritten("Latin1", "Fen\xC3\xAAtre \xC3\xA0 cl\xC3\xA9"),
                                           AsWritten("Cyrillic", "\xD0\x9E\xD0\xBA\xD0\xBD\xD0\xBE 1"),
                                           AsWritten("Mixed", "Caf\xC3\xA9 \xE2\x80\x94 \xCE\xA9"),
                                           AsWritten("NoBreakSpace", "a\xC2\xA0" "b"),
                                           CaptionCase{"Nul", std::string("ab\0cd", 5), "ab" + kShown + "cd"},
                                           CaptionCase{"Escape", "ab\x1B%Gcd", "ab" + kShown + "%Gcd"},
                                           CaptionCase{"TabAndNewline", "a\tb\nc", "a" + kShown + "b" + kShown + "c"},
                                           CaptionCase{"OtherC0", "\x01" "a\x1F", kShown + "a" + kShown},
                                           CaptionCase{"Delete", "ab\x7F", "ab" + kShown},
                                           CaptionCase{"C1", "a\xC2\x85" "b\xC2\x9B" "c", "a" + kShown + "b" + kShown + "c"},
                                           CaptionCase{"ControlBesideCyrillic", "\xD0\x9E\x01", "\xD0\x9E" + kShown},
                                           // Overlong forms of NUL, ESC and C1 0x85 are no characters.
                                           CaptionCase{"OverlongNul", "ab\xE0\x80\x80" "cd", "ab" + kShown + kShown + kShown + "cd"},
                                           CaptionCase{"OverlongEscape", "a\xE0\x80\x9B", "a" + kShown + kShown + kShown},
                                           CaptionCase{"OverlongC1", "a\xE0\x82\x85", "a" + kShown + kShown + kShown},
                                           CaptionCase{"FiveByteForm", "a\xF8\x88\x80\x80\x80", "a" + kShown + kShown + kShown + kShown + kShown}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
