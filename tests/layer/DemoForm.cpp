//---------------------------------------------------------------------------
#include "DemoForm.h"
//---------------------------------------------------------------------------
TDemoForm *DemoForm;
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
    Published.Field("BoomButton", BoomButton);
    Published.Method("BoomButtonClick", this, &TDemoForm::BoomButtonClick);
    Published.Method("FormMouseDown", this, &TDemoForm::FormMouseDown);
    Published.Method("FormCreate", this, &TDemoForm::FormCreate);
}
//---------------------------------------------------------------------------
void TDemoForm::FormCreate(TObject *)
{
    if (ThrowNonExceptionOnCreate)
        throw 42;
}
//---------------------------------------------------------------------------
void TDemoForm::BoomButtonClick(TObject *)
{
    throw Exception("Boom from the handler");
}
//---------------------------------------------------------------------------
void TDemoForm::FormMouseDown(TObject *, TMouseButton, TShiftState, int X, int Y)
{
    Canvas->Brush->Color = clRed;
    Canvas->FillRect(Bounds(X - MarkSize / 2, Y - MarkSize / 2, MarkSize, MarkSize));
}
//---------------------------------------------------------------------------
