//---------------------------------------------------------------------------
#include "DemoForm.h"
//---------------------------------------------------------------------------
TDemoForm *DemoForm;
// Holds the form built from the description with the unknown property; main fills this one or
// DemoForm, depending on the fault.
TBrokenDemoForm *BrokenDemoForm;
bool ThrowNonExceptionOnCreate = false;

const int MarkSize = 10;
//---------------------------------------------------------------------------
TDemoForm::TDemoForm(TComponent *Owner) : TForm(Owner)
{
}
//---------------------------------------------------------------------------
void TDemoForm::Publish(TPublished &Published)
{
    // Ties each name a window description may use to the member behind it, so a renamed member
    // needs its string here kept in step with the description.
    Published.Field("BoomButton", BoomButton);
    Published.Method("BoomButtonClick", this, &TDemoForm::BoomButtonClick);
    Published.Method("FormMouseDown", this, &TDemoForm::FormMouseDown);
    Published.Method("FormCreate", this, &TDemoForm::FormCreate);
}
//---------------------------------------------------------------------------
void TDemoForm::FormCreate(TObject *)
{
    // An int matches no handler for Exception, so just a catch-all can take it.
    if (ThrowNonExceptionOnCreate)
        throw 42;
}
//---------------------------------------------------------------------------
void TDemoForm::BoomButtonClick(TObject *)
{
    throw Exception("Boom from the handler");
}
//---------------------------------------------------------------------------
// A right press paints a grid of small marks from the press point on
// instead: more drawing in one event than a backend may hold back at once.
void TDemoForm::FormMouseDown(TObject *, TMouseButton Button, TShiftState, int X, int Y)
{
    Canvas->Brush->Color = clRed;
    if (Button != mbRight)
    {
        // Centres the square on the press: at (200, 120) it starts at (195, 115), so the pressed
        // pixel itself turns red.
        Canvas->FillRect(Bounds(X - MarkSize / 2, Y - MarkSize / 2, MarkSize, MarkSize));
        return;
    }
    // Makes 12 * 30 = 360 separate fills; the last mark starts at X + 116, Y + 44.
    for (int Row = 0; Row < GridRows; Row++)
        for (int Column = 0; Column < GridColumns; Column++)
            Canvas->FillRect(Bounds(X + Column * GridStep, Y + Row * GridStep, GridMarkSize, GridMarkSize));
}
//---------------------------------------------------------------------------
