#pragma once
// The standard error box: a modal window titled with the application's title,
// an error icon, the message and an OK button (click, Enter, Space or Escape
// close it).
#include <string>

void ShowErrorBox(const std::string& title, const std::string& message);
