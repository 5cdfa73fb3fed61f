/*
 * Draws a picture at the control's origin and loads it from a form description. The size is
 * settled in Loaded, because AutoSize needs both its own value and the picture, whichever is read
 * first.
 */
#include "TImage.h"

#include "Exception.h"
#include "FormLoader.h"

void TImage::Paint(TCanvas& canvas) { canvas.Draw(0, 0, Picture->Graphic()); }

bool TImage::ReadProperty(const TFormProperty& property, TFormLoader& loader) {
    const std::string& name = property.Name;
    if (name == "AutoSize") {
        AutoSize = loader.Boolean(property);
    } else if (name == "Picture.Data") {
        const std::vector<std::uint8_t>& data = loader.Binary(property);
        try {
            Picture->LoadFromData(data.data(), data.size());
        } catch (const Exception& e) {
            // Reports the picture's own error together with the property's line and the control's
            // name.
            loader.Fail(property.Line, Name + ".Picture.Data: " + e.Message());
        }
    } else if (name == "Stretch" || name == "Center" || name == "Transparent") {
        // False is accepted without being stored, as it matches how the image is drawn anyway.
        if (loader.Boolean(property)) loader.Fail(property.Line, Name + "." + name + " = True is not supported");
    } else {
        return TGraphicControl::ReadProperty(property, loader);
    }
    return true;
}

void TImage::Loaded() {
    TGraphic* graphic = Picture->Graphic();
    if (AutoSize && graphic) SetBounds(Left, Top, graphic->Width(), graphic->Height());
}
