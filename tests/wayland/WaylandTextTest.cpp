// The caption's pixels under a desktop's subpixel settings: fontconfig's
// rgba, lcdfilter and hint style, set in a fontconfig file of the case's
// own, as Xft applies them on X11.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "FormLayout.h"
#include "FormSession.h"
#include "TemporaryFile.h"
#include "WaylandSession.h"

using namespace e2e;

namespace {

// fontconfig's own configuration with the row's edits after it, as a
// desktop's settings would be; FONTCONFIG_FILE names it for every program
// the case starts.
class FontSettings {
 public:
  explicit FontSettings(const std::string& edits) {
    std::ofstream out(path_);
    out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
           "  <include ignore_missing=\"no\">/etc/fonts/fonts.conf</include>\n"
           "  <match target=\"pattern\">\n"
        << edits << "  </match>\n</fontconfig>\n";
    if (!out) throw std::runtime_error("cannot write " + path_);
    out.close();
    if (const char* before = std::getenv("FONTCONFIG_FILE")) before_ = before;
    setenv("FONTCONFIG_FILE", path_.c_str(), 1);
  }
  ~FontSettings() {
    if (before_) setenv("FONTCONFIG_FILE", before_->c_str(), 1);
    else unsetenv("FONTCONFIG_FILE");
  }
  FontSettings(const FontSettings&) = delete;
  FontSettings& operator=(const FontSettings&) = delete;

 private:
  TemporaryFolder folder_{"fontconfig"};
  std::string path_ = folder_.Path() + "/fonts.conf";
  std::optional<std::string> before_;
};

std::string Edit(const std::string& name, const std::string& constant) {
  return "    <edit name=\"" + name + "\" mode=\"assign\"><const>" + constant + "</const></edit>\n";
}

std::string BoolEdit(const std::string& name, bool value) {
  return "    <edit name=\"" + name + "\" mode=\"assign\"><bool>" + (value ? "true" : "false") + "</bool></edit>\n";
}

// A pixel whose channels differ: a subpixel rendering's fringe (the
// caption is black on a grey face).
int Coloured(const RgbImage& image) {
  int coloured = 0;
  for (Rgb pixel : image.Pixels()) coloured += pixel.red != pixel.green || pixel.green != pixel.blue;
  return coloured;
}

struct TextSettings {
  std::string name;
  std::string edits;
  bool subpixel;  // Xft draws coloured fringes
};

void PrintTo(const TextSettings& settings, std::ostream* out) { *out << settings.name; }

class SubpixelText : public ::testing::TestWithParam<TextSettings> {};

// Button1 on Wayland looks as the X11 program's under the same settings,
// pixel for pixel.
TEST_P(SubpixelText, Button1LooksAsOnX11) {
  FontSettings settings(GetParam().edits);
  WaylandSession wayland(std::vector<std::string>{QUENSTREL_PROGRAM});
  FormSession x11(std::string(QUENSTREL_PROGRAM));
  const RgbImage onWayland = wayland.LookOfClient(form::kButton1), onX11 = x11.LookOfClient(form::kButton1);
  if (GetParam().subpixel)
    ASSERT_GT(Coloured(onX11), 50) << "Xft drew no colour fringes: the settings did not reach it";
  else
    ASSERT_EQ(Coloured(onX11), 0) << "Xft drew colour fringes";
  int differing = 0;
  for (int y = 0; y < onX11.Height(); ++y)
    for (int x = 0; x < onX11.Width(); ++x) differing += onX11.At(x, y) != onWayland.At(x, y);
  EXPECT_EQ(differing, 0) << "of " << onX11.Width() * onX11.Height() << " pixels of Button1";
}

INSTANTIATE_TEST_SUITE_P(
    FontconfigSettings, SubpixelText,
    ::testing::Values(
        TextSettings{"RgbDefaultFilter", Edit("rgba", "rgb") + Edit("lcdfilter", "lcddefault"), true},
        TextSettings{"BgrDefaultFilter", Edit("rgba", "bgr") + Edit("lcdfilter", "lcddefault"), true},
        TextSettings{"VrgbDefaultFilter", Edit("rgba", "vrgb") + Edit("lcdfilter", "lcddefault"), true},
        TextSettings{"VbgrDefaultFilter", Edit("rgba", "vbgr") + Edit("lcdfilter", "lcddefault"), true},
        TextSettings{"RgbLightFilter", Edit("rgba", "rgb") + Edit("lcdfilter", "lcdlight"), true},
        TextSettings{"RgbLegacyFilter", Edit("rgba", "rgb") + Edit("lcdfilter", "lcdlegacy"), true},
        TextSettings{"RgbNoFilter", Edit("rgba", "rgb") + Edit("lcdfilter", "lcdnone"), true},
        // Full hinting loads the glyphs for an LCD (FreeType's LCD target).
        TextSettings{"RgbFullHinting", Edit("rgba", "rgb") + Edit("hintstyle", "hintfull"), true},
        TextSettings{"VrgbFullHinting", Edit("rgba", "vrgb") + Edit("hintstyle", "hintfull"), true},
        // No hinting still loads the glyphs for an LCD.
        TextSettings{"RgbNoHinting", Edit("rgba", "rgb") + Edit("hintstyle", "hintnone"), true},
        TextSettings{"RgbAutohinter", Edit("rgba", "rgb") + BoolEdit("autohint", true), true},
        // Without antialiasing the glyphs are one bit deep: no subpixels.
        TextSettings{"RgbWithoutAntialiasing", Edit("rgba", "rgb") + BoolEdit("antialias", false), false},
        TextSettings{"NoSubpixels", Edit("rgba", "none"), false},
        // Xft hints the medium style lightly, as the slight one.
        TextSettings{"MediumHinting", Edit("hintstyle", "hintmedium"), false},
        TextSettings{"FullHinting", Edit("hintstyle", "hintfull"), false}),
    [](const auto& info) { return info.param.name; });

// At scale 2 the caption is drawn at the device's resolution with the same
// settings: grey without subpixels, coloured with them, and BGR's fringes
// are RGB's with red and blue swapped (the same glyphs, the subpixels in
// the other order).
RgbImage CaptionAtScale2(const std::string& edits) {
  FontSettings settings(edits);
  WaylandSession session(std::vector<std::string>{QUENSTREL_PROGRAM}, 2);
  return session.CaptureClient(form::kButton1);
}

TEST(SubpixelTextAtScale2, TakesTheSameSettings) {
  const RgbImage grey = CaptionAtScale2(Edit("rgba", "none"));
  const RgbImage rgb = CaptionAtScale2(Edit("rgba", "rgb"));
  const RgbImage bgr = CaptionAtScale2(Edit("rgba", "bgr"));
  ASSERT_EQ(grey.Width(), 2 * form::kButton1.width) << "not captured at scale 2";
  EXPECT_EQ(Coloured(grey), 0) << "colour fringes without subpixels";
  EXPECT_GT(Coloured(rgb), 100) << "no colour fringes at scale 2 with rgba rgb";
  int unlike = 0;
  for (int y = 0; y < rgb.Height(); ++y)
    for (int x = 0; x < rgb.Width(); ++x) {
      const Rgb a = rgb.At(x, y), b = bgr.At(x, y);
      unlike += !(a.red == b.blue && a.green == b.green && a.blue == b.red);
    }
  EXPECT_EQ(unlike, 0) << "pixels of BGR's caption are not RGB's with red and blue swapped";
}

}  // namespace
