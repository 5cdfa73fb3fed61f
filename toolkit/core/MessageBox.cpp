/*
 * Shows an error modally, through the window system's own box or, if that declines, a message form
 * made for the call.
 */
#include "MessageBox.h"

#include "TApplication.h"
#include "TForm.h"
#include "TMessageForm.h"

#include <memory>

void ShowErrorBox(const std::string& title, const std::string& message) {
    TNativeWindow owner = 0;
    // The owner stays 0 until the main form has a window.
    if (Application->MainForm && Application->MainForm->HandleAllocated()) owner = Application->MainForm->Handle();
    if (WindowSystem().ShowSystemErrorBox(owner, title, message)) return;
    auto box = std::make_unique<TMessageForm>(nullptr, title, message);
    box->ShowModal();
}
