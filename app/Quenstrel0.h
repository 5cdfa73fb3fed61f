/*
 * Declares the window whose mouse handlers share one drag: a press on a red or blue pixel starts
 * it, moves redraw the picture and both lines, and a release ends it.
 */
#ifndef Quenstrel0H
#define Quenstrel0H
//---------------------------------------------------------------------------
#include "Forms.h"
//---------------------------------------------------------------------------
class TForm1 : public TForm
{
public:  // published: bound by name from the window description
    TButton *Button1 = nullptr;
    // Each redraw reads its Picture, so it must be bound before the first click or drag step.
    TImage *Image1 = nullptr;
    void Button1Click(TObject *Sender);
    void FormMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject *Sender, TShiftState Shift, int X, int Y);
    void FormMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormCreate(TObject *Sender);

public:
    explicit TForm1(TComponent *Owner);
    const char *ClassName() const override { return "TForm1"; }

protected:
    void Publish(TPublished &Published) override;
};
//---------------------------------------------------------------------------
extern TForm1 *Form1;
//---------------------------------------------------------------------------
#endif
