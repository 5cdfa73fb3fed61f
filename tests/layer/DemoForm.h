#ifndef DemoFormH
#define DemoFormH
//---------------------------------------------------------------------------
// The error box demo's form: a button whose handler fails, and a press on
// the form that paints a red square, to show the form still works after
// (a right press: a grid of red marks).
#include "Forms.h"
//---------------------------------------------------------------------------
class TDemoForm : public TForm
{
public:  // published: bound by name from the window description
    TButton *BoomButton = nullptr;
    void BoomButtonClick(TObject *Sender);
    void FormMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormCreate(TObject *Sender);

public:
    explicit TDemoForm(TComponent *Owner);
    const char *ClassName() const override { return "TDemoForm"; }

protected:
    void Publish(TPublished &Published) override;
};
//---------------------------------------------------------------------------
// The same form, read from a description that names an unknown property.
class TBrokenDemoForm : public TDemoForm
{
public:
    explicit TBrokenDemoForm(TComponent *Owner) : TDemoForm(Owner) {}
    const char *ClassName() const override { return "TBrokenDemoForm"; }
};
//---------------------------------------------------------------------------
// The grid a right press paints: marks of GridMarkSize pixels, GridStep apart.
const int GridRows = 12;
const int GridColumns = 30;
const int GridStep = 4;
const int GridMarkSize = 2;
//---------------------------------------------------------------------------
extern TDemoForm *DemoForm;
extern TBrokenDemoForm *BrokenDemoForm;
// Set before the form is created: FormCreate throws something that is not an Exception.
extern bool ThrowNonExceptionOnCreate;
//---------------------------------------------------------------------------
#endif
