#pragma once

#include "Geometry.h"
#include "Platform.h"
#include "RgbImage.h"

// Where the program shows what, as a user sees it on a display without a
// window manager. Client coordinates unless named otherwise.
namespace e2e::form {

inline constexpr char kTitle[] = "Form1";
// The outer frame's place on the root, as the window description gives it.
inline constexpr Rect kPlaceOnRoot{192, 114, 696, 480};

// The client area and the background colour depend on the platform.
inline Rect ClientOnRoot() { return Platform::Current().ClientOnRoot(kPlaceOnRoot); }
inline Rect ClientArea() { return {0, 0, ClientOnRoot().width, ClientOnRoot().height}; }
inline Rgb Background() { return Platform::Current().buttonFace; }

inline constexpr Rect kImage1{368, 26, 301, 167};
inline constexpr Rect kButton1{448, 256, 121, 57};

// The scene "Draw Lines" paints: the picture copy and two lines.
inline constexpr Rect kPictureCopy{60, 120, 301, 167};
inline constexpr int kRedColumn = 100;
inline constexpr int kBlueColumn = 120;
inline constexpr int kLineFirstRow = 100;
inline constexpr int kLineLastRow = 299;
inline constexpr Rgb kPureRed{255, 0, 0};
inline constexpr Rgb kPureBlue{0, 0, 255};

}  // namespace e2e::form
