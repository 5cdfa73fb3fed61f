// The capture rule a Wayland compositor does not keep: it goes on sending
// motion and the release outside the window for every held button, and
// only the left button may capture.
#include <gtest/gtest.h>

#include "PointerRouting.h"

namespace {

constexpr PointerRouting::Window kForm = 1, kButton = 2;
const TRect kClient{0, 0, 696, 480};
const TRect kButtonBounds{400, 250, 521, 307};
constexpr unsigned kLeft = 1, kRight = 4, kMiddle = 2;

// The form with Button1 inside, as the backend's hit test sees them; the
// layer's calls as TWinControl makes them (only the left button captures).
class Routing : public ::testing::Test {
protected:
    PointerRouting routing{[](TPoint p, TPoint& origin) -> PointerRouting::Window {
                               if (!kClient.Contains(p)) return 0;
                               if (kButtonBounds.Contains(p)) {
                                   origin = {kButtonBounds.Left, kButtonBounds.Top};
                                   return kButton;
                               }
                               origin = {0, 0};
                               return kForm;
                           },
                           [](PointerRouting::Window w) {
                               return w == kButton ? TPoint{kButtonBounds.Left, kButtonBounds.Top} : TPoint{0, 0};
                           }};

    PointerRouting::Routed PressAsTheLayerDoes(TPoint p, unsigned button) {
        PointerRouting::Routed routed = routing.Press(p, button);
        if (routed.Target && button != kLeft) routing.ReleaseCapture();
        return routed;
    }
};

TEST_F(Routing, MotionOutsideWithoutAButtonGoesElsewhere) {
    EXPECT_EQ(routing.Motion({700, 20}).Target, 0u);
    EXPECT_EQ(routing.Motion({-1, 20}).Target, 0u);
    EXPECT_EQ(routing.Motion({20, 20}).Target, kForm);
}

TEST_F(Routing, LeftDragKeepsTheWindowOutsideWithItsOwnCoordinates) {
    EXPECT_EQ(PressAsTheLayerDoes({100, 200}, kLeft).Target, kForm);
    const auto outside = routing.Motion({-30, 600});
    EXPECT_EQ(outside.Target, kForm);
    EXPECT_EQ(outside.Point.X, -30);
    EXPECT_EQ(outside.Point.Y, 600);
    const auto release = routing.Release({900, 600}, kLeft);
    EXPECT_EQ(release.Target, kForm);
    EXPECT_EQ(release.Point.X, 900);
    EXPECT_EQ(routing.Motion({900, 600}).Target, 0u) << "the capture ends with the release";
}

TEST_F(Routing, LeftPressOnAChildWindowCapturesForIt) {
    EXPECT_EQ(PressAsTheLayerDoes({410, 260}, kLeft).Target, kButton);
    const auto moved = routing.Motion({20, 20});
    EXPECT_EQ(moved.Target, kButton);
    EXPECT_EQ(moved.Point.X, 20 - 400);
    EXPECT_EQ(moved.Point.Y, 20 - 250);
}

// A right or middle drag released outside is never seen released: the
// program goes on "dragging", as on X11.
struct OtherButton {
    const char* name;
    unsigned bit;
};

void PrintTo(const OtherButton& button, std::ostream* out) { *out << button.name; }

class OtherButtons : public Routing, public ::testing::WithParamInterface<OtherButton> {};

TEST_P(OtherButtons, MotionAndReleaseOutsideAreDropped) {
    const unsigned button = GetParam().bit;
    EXPECT_EQ(PressAsTheLayerDoes({100, 200}, button).Target, kForm);
    EXPECT_EQ(routing.Motion({150, 200}).Target, kForm) << "inside, motion still reaches the window under it";
    EXPECT_EQ(routing.Motion({410, 260}).Target, kButton) << "no grab: the window under the pointer";
    EXPECT_EQ(routing.Motion({800, 200}).Target, 0u);
    EXPECT_EQ(routing.Release({800, 200}, button).Target, 0u);
    EXPECT_EQ(routing.HeldButtons(), 0u);
}

// What was read with the press, before the layer has handled it and let
// go, is routed as after: the press itself takes no grab.
TEST_P(OtherButtons, MotionReadWithThePressIsNotGrabbed) {
    const unsigned button = GetParam().bit;
    EXPECT_EQ(routing.Press({100, 200}, button).Target, kForm);
    EXPECT_EQ(routing.Motion({-30, 200}).Target, 0u);
    EXPECT_EQ(routing.Release({-30, 200}, button).Target, 0u);
}

TEST_P(OtherButtons, PressedDuringALeftDragKeepsItsGrab) {
    PressAsTheLayerDoes({100, 200}, kLeft);
    EXPECT_EQ(routing.Press({110, 200}, GetParam().bit).Target, kForm);
    EXPECT_EQ(routing.Motion({-30, 200}).Target, kForm);
}

TEST_P(OtherButtons, ReleaseInsideIsSeen) {
    const unsigned button = GetParam().bit;
    PressAsTheLayerDoes({100, 200}, button);
    EXPECT_EQ(routing.Release({120, 200}, button).Target, kForm);
}

INSTANTIATE_TEST_SUITE_P(RightAndMiddle, OtherButtons,
                         ::testing::Values(OtherButton{"Right", kRight}, OtherButton{"Middle", kMiddle}),
                         [](const auto& info) { return info.param.name; });

TEST_F(Routing, LeftPressDuringARightDragCapturesAndItsReleaseEndsIt) {
    PressAsTheLayerDoes({100, 200}, kRight);
    PressAsTheLayerDoes({110, 200}, kLeft);
    EXPECT_EQ(routing.Motion({800, 200}).Target, kForm);
    routing.Release({800, 200}, kLeft);
    routing.ReleaseCapture();  // the layer ends its capture on the left release
    EXPECT_EQ(routing.Motion({810, 200}).Target, 0u) << "right still held, but it never captures";
}

TEST_F(Routing, ForgottenWindowLosesItsGrab) {
    PressAsTheLayerDoes({410, 260}, kLeft);
    routing.Forget(kButton);
    EXPECT_EQ(routing.Motion({800, 200}).Target, 0u);
}

}  // namespace
