#pragma once
// The standard error box: modal, titled with the application's title, an
// error icon, the message and an OK button. The window system's own where it
// has one; otherwise the layer's (click, Enter, Space or Escape close it).
#include <string>

void ShowErrorBox(const std::string& title, const std::string& message);
