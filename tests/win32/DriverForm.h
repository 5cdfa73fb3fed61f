#ifndef DriverFormH
#define DriverFormH
//---------------------------------------------------------------------------
// The Win32 driver's form, double-buffered as the program's. What its
// handlers see shows on it or goes to standard error, for the tests that
// run it under Wine to read:
// - every pointer motion paints a mark above the pointer, at the top of the
//   client area: pure red while the handler sees Alt held, pure green
//   otherwise;
// - a right press draws many lines, each in a colour of its own, and
//   reports how many GDI objects the process holds more afterwards;
// - each repaint and each focus loss of the window is reported;
// - every press is reported with its pointer's kind (touch, pen) and the
//   finger's reach; a middle press then sends a finger's and a pen's press
//   as Windows makes them.
#include "Forms.h"
//---------------------------------------------------------------------------
class TDriverForm : public TForm
{
public:  // published: bound by name from the window description
    void FormCreate(TObject *Sender);
    void FormMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject *Sender, TShiftState Shift, int X, int Y);

public:
    explicit TDriverForm(TComponent *Owner);
    const char *ClassName() const override { return "TDriverForm"; }
    void FocusLost() override;
    void PaintWindow(const TRect &Area) override;

protected:
    void Publish(TPublished &Published) override;
};
//---------------------------------------------------------------------------
extern TDriverForm *DriverForm;
//---------------------------------------------------------------------------
#endif
