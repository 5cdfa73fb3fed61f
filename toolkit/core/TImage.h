#pragma once
// Shows a picture at its own size; painted by its parent window.
#include "TGraphicControl.h"
#include "TPicture.h"

class TImage : public TGraphicControl {
public:
    explicit TImage(TComponent* AOwner) : TGraphicControl(AOwner) {}
    const char* ClassName() const override { return "TImage"; }

    TPicture* const Picture = &FPicture;
    bool AutoSize = false;

    void Paint(TCanvas& canvas) override;
    bool ReadProperty(const TFormProperty& property, TFormLoader& loader) override;
    void Loaded() override;

    // A picture has no text of its own: it is named by its name in the description.
    TAccessibleRole AccessibleRole() const override { return TAccessibleRole::Image; }
    const std::string& AccessibleName() const override { return Name; }

private:
    TPicture FPicture;
};
