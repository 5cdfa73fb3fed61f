#pragma once
// The form behind the error box: the icon painted, the message a label of
// its own (so assistive technology reads it), one OK button.
#include "TBitmap.h"
#include "TButton.h"
#include "TForm.h"
#include "TGraphicControl.h"

#include <string>
#include <vector>

// The message's lines, painted in the form's font.
class TMessageText : public TGraphicControl {
public:
    TMessageText(TComponent* AOwner, const std::string& message);
    const char* ClassName() const override { return "TMessageText"; }
    const std::vector<std::string>& Lines() const { return FLines; }
    void Paint(TCanvas& canvas) override;
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Label; }

private:
    std::vector<std::string> FLines;
};

class TMessageForm : public TForm {
public:
    TMessageForm(TComponent* AOwner, const std::string& title, const std::string& message);
    const char* ClassName() const override { return "TMessageForm"; }
    // Read as a message, named by its title, as other toolkits' error boxes are.
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Alert; }

protected:
    void PaintBackground(TCanvas& canvas, const TRect& area) override;

private:
    void Layout();

    TBitmap FIcon;
    TMessageText* FText;
    TButton* FOkButton;
};
