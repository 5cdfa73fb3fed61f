#include "MessageBox.h"

#include "TApplication.h"
#include "TMessageForm.h"

#include <memory>

void ShowErrorBox(const std::string& title, const std::string& message) {
    auto box = std::make_unique<TMessageForm>(nullptr, title, message);
    box->ShowModal();
}
