#include "PenAndTouch.h"

#include <windows.h>

namespace {

// The signature of mouse messages made from a pen or a finger; bit 0x80
// set: a finger.
constexpr ULONG_PTR kFingerPress = 0xFF515780;
constexpr ULONG_PTR kPenPress = 0xFF515700;

void SendPress(ULONG_PTR extraInfo) {
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_MOUSE;
        input.mi.dwExtraInfo = extraInfo;
    }
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, inputs, sizeof(INPUT));
}

}  // namespace

void SendTouchAndPenPresses() {
    SendPress(kFingerPress);
    SendPress(kPenPress);
}
