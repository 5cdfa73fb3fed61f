/*
 * Builds the error box in code, without a description: a computed icon, the message as a graphic
 * child and an OK button. The constructor creates the children first, because Layout measures the
 * message lines and then places everything and sizes the form. The icon is no control;
 * PaintBackground draws it on the form.
 */
#include "TMessageForm.h"

#include "TApplication.h"

#include <algorithm>
#include <cmath>

namespace {

const int margin = 12;
const int iconSize = 32;
const int buttonWidth = 75, buttonHeight = 23;

// A red disc with a white cross, drawn here so the box needs no resource.
DecodedImage ErrorIcon(TColor background) {
    DecodedImage image;
    image.Width = image.Height = iconSize;
    image.Pixels.resize(iconSize * iconSize);
    TColor rgb = ColorToRGB(background);
    // Pixels are laid out as 0xAARRGGBB, here with full alpha.
    std::uint32_t ground = 0xFF000000u | RedOf(rgb) << 16 | GreenOf(rgb) << 8 | BlueOf(rgb);
    // For 32 pixels the centre is 15.5, between two pixels, which keeps the disc symmetric; the
    // radius is 15.
    const double centre = (iconSize - 1) / 2.0, radius = iconSize / 2.0 - 1;
    for (int y = 0; y < iconSize; ++y)
        for (int x = 0; x < iconSize; ++x) {
            double dx = x - centre, dy = y - centre;
            bool disc = std::sqrt(dx * dx + dy * dy) <= radius;
            // A pixel is on a diagonal when |dx| and |dy| differ by less than 2, and the arms end
            // at 7.5 from the centre. So dx 4.5, dy -5.5 is white.
            bool cross = std::abs(std::abs(dx) - std::abs(dy)) < 2.0 && std::abs(dx) < radius * 0.5;
            image.Pixels[y * iconSize + x] = !disc ? ground : cross ? 0xFFFFFFFFu : 0xFFD02020u;
        }
    return image;
}

// Always returns at least one line: empty text gives one empty line, and "a\n" gives "a" and an
// empty line.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

}  // namespace

TMessageText::TMessageText(TComponent* AOwner, const std::string& message)
    : TGraphicControl(AOwner), FLines(SplitLines(message)) {
    // The lines were split once above; changing Caption later does not change what is painted.
    Caption = message;
}

void TMessageText::Paint(TCanvas& canvas) {
    if (TFont* font = Font()) canvas.Font->Assign(*font);
    // The same measure as in Layout, so the painted rows fit the height reserved there.
    int lineHeight = canvas.TextExtent("Ag").Height;
    for (std::size_t i = 0; i < FLines.size(); ++i) canvas.TextOut(0, lineHeight * static_cast<int>(i), FLines[i]);
}

// The message comes before OK, as it is read.
TMessageForm::TMessageForm(TComponent* AOwner, const std::string& title, const std::string& message)
    : TForm(AOwner), FText(new TMessageText(this, message)), FOkButton(new TButton(this)) {
    Caption = title;
    DoubleBuffered = true;
    // The corners are filled with the form's colour of this moment, so Color must be set before.
    FIcon.Assign(ErrorIcon(Color));
    FText->SetParent(this);
    FOkButton->Caption = "OK";
    FOkButton->ModalResult = mrOk;
    FOkButton->SetParent(this);
    // No description is loaded here, so the focus is set directly.
    ActiveControl = FOkButton;
    Layout();
}

// Example: two lines, 100 wide and 13 high each, need 12+32+12+100+12 = 168, raised to the minimum
// of 200. The height is 12+32+12+23+12 = 91, the text starts at 12+(32-26)/2 = 15 and the button
// at 62, 56. Text taller than the icon starts at the margin.
void TMessageForm::Layout() {
    const std::vector<std::string>& lines = FText->Lines();
    int textWidth = 0, lineHeight = Canvas->TextExtent("Ag").Height;
    for (const std::string& line : lines) textWidth = std::max(textWidth, Canvas->TextExtent(line).Width);
    int textHeight = lineHeight * static_cast<int>(lines.size());
    int clientWidth = std::max(margin + iconSize + margin + textWidth + margin, buttonWidth + 2 * margin);
    clientWidth = std::max(clientWidth, 200);
    int bodyHeight = std::max(iconSize, textHeight);
    int clientHeight = margin + bodyHeight + margin + buttonHeight + margin;
    int textLeft = margin + iconSize + margin;
    FText->SetBounds(textLeft, margin + std::max(0, (iconSize - textHeight) / 2), clientWidth - textLeft, textHeight);
    FOkButton->SetBounds((clientWidth - buttonWidth) / 2, margin + bodyHeight + margin, buttonWidth, buttonHeight);
    TSize screen = WindowSystem().ScreenSize();
    Left = (screen.Width - clientWidth) / 2;
    Top = (screen.Height - clientHeight) / 2;
    SetClientSize(clientWidth, clientHeight);
}

void TMessageForm::PaintBackground(TCanvas& canvas, const TRect& area) {
    // The base fills the area first; drawn earlier, the icon would be painted over.
    TForm::PaintBackground(canvas, area);
    canvas.Draw(margin, margin, &FIcon);
}
