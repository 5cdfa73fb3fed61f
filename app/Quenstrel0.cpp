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
// A finger covers many pixels: it presses on the nearest red or blue pixel
// within its reach (of two as near, the upper, then the left one), or where
// it is if there is none. Rings of growing size, read outwards until no
// nearer pixel can follow.
static void NearestLinePixel(int &X, int &Y, int Reach)
{
    int Nearest = Reach * Reach + 1;
    int NearestX = X, NearestY = Y;
    for (int Ring = 0; Ring <= Reach && Ring * Ring < Nearest; Ring++)
        for (int DY = -Ring; DY <= Ring; DY++)
        {
            int Step = DY == -Ring || DY == Ring ? 1 : 2 * Ring;
            for (int DX = -Ring; DX <= Ring; DX += Step)
            {
                int Distance = DX * DX + DY * DY;
                if (Distance >= Nearest)
                    continue;
                TColor Pixel = Form1->Canvas->Pixels[X + DX][Y + DY];
                if (Pixel == clRed || Pixel == clBlue)
                {
                    Nearest = Distance;
                    NearestX = X + DX;
                    NearestY = Y + DY;
                }
            }
        }
    X = NearestX;
    Y = NearestY;
}
//---------------------------------------------------------------------------
// A line is grabbed by the colour shown under the pointer, not by its column.
void TForm1::FormMouseDown(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Shift.Contains(ssTouch))
        NearestLinePixel(X, Y, Mouse->TouchReach);
    TColor Pixel = Canvas->Pixels[X][Y];
    if (Pixel == clRed)
    {
        Dragging = true;
        RedX = X;
        RedSelected = true;
    }
    else if (Pixel == clBlue)
    {
        Dragging = true;
        BlueX = X;
        RedSelected = false;
    }
}
//---------------------------------------------------------------------------
// One drag step: picture copy, the old column in the background colour,
// the move (red kept left of blue), then both lines.
void TForm1::FormMouseMove(TObject *Sender, TShiftState Shift, int X, int Y)
{
    if (!Dragging)
        return;
    int OldX = RedSelected ? RedX : BlueX;
    DrawPicture();
    DrawLine(OldX, Color);
    if (RedSelected)
        RedX = X < BlueX ? X : BlueX - 1;
    else
        BlueX = X > RedX ? X : RedX + 1;
    DrawLine(RedX, clRed);
    DrawLine(BlueX, clBlue);
}
//---------------------------------------------------------------------------
void TForm1::FormMouseUp(TObject *Sender, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    Dragging = false;
}
//---------------------------------------------------------------------------
