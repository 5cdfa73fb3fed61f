#pragma once

#include "Geometry.h"
#include "RgbImage.h"

// Where the program shows what, as a user sees it on a display without a
// window manager. Client coordinates unless named otherwise.
namespace e2e::form {

inline constexpr char kTitle[] = "Form1";
inline constexpr Rect kPlaceOnRoot{192, 114, 696, 480};
inline constexpr Rect kClientArea{0, 0, 696, 480};
inline constexpr Rgb kBackground{240, 240, 240};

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
