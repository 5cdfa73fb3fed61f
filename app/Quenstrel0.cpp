//---------------------------------------------------------------------------
// The main window: draws the picture copy and two vertical lines on demand
// and lets the user drag the lines sideways, red always left of blue.
#include "Quenstrel0.h"
//---------------------------------------------------------------------------
TForm1 *Form1;

const int PictureLeft = 60;
const int PictureTop = 120;
const int LineTop = 100;
const int LineLength = 200;

int RedX = 0;
int BlueX = 0;
bool RedSelected = false;
bool Dragging = false;
//---------------------------------------------------------------------------
TForm1::TForm1(TComponent *Owner) : TForm(Owner)
{
}
//---------------------------------------------------------------------------
void TForm1::Publish(TPublished &Published)
{
    Published.Field("Button1", Button1);
    Published.Field("Image1", Image1);
    Published.Method("Button1Click", this, &TForm1::Button1Click);
    Published.Method("FormMouseDown", this, &TForm1::FormMouseDown);
    Published.Method("FormMouseMove", this, &TForm1::FormMouseMove);
    Published.Method("FormMouseUp", this, &TForm1::FormMouseUp);
    Published.Method("FormCreate", this, &TForm1::FormCreate);
}
//---------------------------------------------------------------------------
static void DrawLine(int X, TColor Color)
{
    Form1->Canvas->Pen->Color = Color;
    Form1->Canvas->MoveTo(X, LineTop);
    Form1->Canvas->LineTo(X, LineTop + LineLength);
}
//---------------------------------------------------------------------------
static void DrawPicture()
{
    Form1->Canvas->Draw(PictureLeft, PictureTop, Form1->Image1->Picture->Graphic());
}
//---------------------------------------------------------------------------
void TForm1::FormCreate(TObject *Sender)
{
    DoubleBuffered = true;
}
//---------------------------------------------------------------------------
void TForm1::Button1Click(TObject *Sender)
{
    DrawPicture();
    RedX = 100;
    DrawLine(RedX, clRed);
    BlueX = 120;
    DrawLine(BlueX, clBlue);
}
//---------------------------------------------------------------------------
void TForm1::FormMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
}
//---------------------------------------------------------------------------
void TForm1::FormMouseMove(TObject *Sender, TShiftState Shift, int X, int Y)
{
}
//---------------------------------------------------------------------------
void TForm1::FormMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
}
//---------------------------------------------------------------------------
