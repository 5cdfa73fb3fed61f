//---------------------------------------------------------------------------
#include "DriverForm.h"

#include "GdiObjects.h"
#include "PenAndTouch.h"

#include <cstdio>
//---------------------------------------------------------------------------
TDriverForm *DriverForm;

// The mark covers client rows 2 to 6; the test reads row 4, its middle.
const int MarkTop = 2;
const int MarkSize = 5;
// Far above the 50 objects the test tolerates, so one pen held per colour cannot go unnoticed.
const int ManyLines = 5000;
const TColor AltUpMark = 0x00FF00;  // pure green
//---------------------------------------------------------------------------
static void Report(const char *Format, int A = 0, int B = 0, int C = 0, int D = 0)
{
    // Takes up to four integers; those the format does not use are ignored. The flush lets a test
    // waiting on standard error see the line at once.
    std::fprintf(stderr, Format, A, B, C, D);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}
//---------------------------------------------------------------------------
TDriverForm::TDriverForm(TComponent *Owner) : TForm(Owner)
{
}
//---------------------------------------------------------------------------
void TDriverForm::Publish(TPublished &Published)
{
    Published.Method("FormCreate", this, &TDriverForm::FormCreate);
    Published.Method("FormMouseDown", this, &TDriverForm::FormMouseDown);
    Published.Method("FormMouseMove", this, &TDriverForm::FormMouseMove);
}
//---------------------------------------------------------------------------
void TDriverForm::FormCreate(TObject *)
{
    DoubleBuffered = true;
}
//---------------------------------------------------------------------------
void TDriverForm::FormMouseMove(TObject *, TShiftState Shift, int X, int)
{
    Canvas->Brush->Color = Shift.Contains(ssAlt) ? clRed : AltUpMark;
    // Centred on the pointer: X = 24 paints columns 22 to 26. A mark at X = 20 ends at column 22,
    // so it cannot be mistaken for the one at 24.
    Canvas->FillRect(Bounds(X - MarkSize / 2, MarkTop, MarkSize, MarkSize));
}
//---------------------------------------------------------------------------
void TDriverForm::FormMouseDown(TObject *, TMouseButton Button, TShiftState Shift, int, int)
{
    Report("press: touch %d, pen %d, reach %d", Shift.Contains(ssTouch), Shift.Contains(ssPen), Mouse->TouchReach);
    // The presses sent here are left ones. They come back through this handler, are reported
    // above, and stop at the check below without sending more.
    if (Button == mbMiddle)
        SendTouchAndPenPresses();
    if (Button != mbRight)
        return;
    // Static, so the colours run on between presses: the first uses 0x800000 to 0x801387, the next
    // starts at 0x801388. Pens kept from an earlier press therefore cannot serve a later one.
    static int NextColor = 0x800000;  // every press draws in colours not drawn in before
    // The count has an unknown constant in it, so only the difference across the loop means
    // anything.
    const int Before = GdiObjectsHeld();
    for (int i = 0; i < ManyLines; ++i)
    {
        Canvas->Pen->Color = static_cast<TColor>(NextColor++);
        Canvas->MoveTo(20 + i % 300, 40);
        Canvas->LineTo(20 + i % 300, 60);
    }
    Report("lines %d, GDI objects held more %d", ManyLines, GdiObjectsHeld() - Before);
}
//---------------------------------------------------------------------------
void TDriverForm::FocusLost()
{
    Report("focus lost");
    TForm::FocusLost();
}
//---------------------------------------------------------------------------
void TDriverForm::PaintWindow(const TRect &Area)
{
    TForm::PaintWindow(Area);
    // Reported after the inherited painting, so whoever reads this line knows that the painting it
    // describes is over.
    Report("painted %d %d %d %d", Area.Left, Area.Top, Area.Right, Area.Bottom);
}
//---------------------------------------------------------------------------
