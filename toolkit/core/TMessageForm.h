#pragma once
// The form behind the error box: icon and message painted, one OK button.
#include "TBitmap.h"
#include "TButton.h"
#include "TForm.h"

#include <string>
#include <vector>

class TMessageForm : public TForm {
public:
    TMessageForm(TComponent* AOwner, const std::string& title, const std::string& message);
    const char* ClassName() const override { return "TMessageForm"; }

protected:
    void PaintBackground(TCanvas& canvas, const TRect& area) override;

private:
    void Layout();

    std::vector<std::string> FLines;
    TBitmap FIcon;
    TButton* FOkButton;
};
