//---------------------------------------------------------------------------
// The Win32 driver: a small program of the layer's own, built for Windows
// only, that the win32.* tests run under Wine to see what the Win32 backend
// hands the layer (see DriverForm.h).
#include "DriverForm.h"
#include "GdiObjects.h"
//---------------------------------------------------------------------------
int main()
{
    try
    {
        WatchErases();
        Application->Initialize();
        Application->CreateForm(DriverForm);
        Application->Run();
    }
    catch (Exception &exception)
    {
        Application->ShowException(&exception);
    }
    return 0;
}
//---------------------------------------------------------------------------
