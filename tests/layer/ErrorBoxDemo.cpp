//---------------------------------------------------------------------------
// A tiny program of the layer's own for testing its error box. The
// environment variable ERROR_BOX_DEMO_FAULT picks a failure at start-up:
//   description  the form's description names an unknown property
//   throw        FormCreate throws something that is not an Exception
#include "DemoForm.h"

#include <cstdlib>
#include <string>
//---------------------------------------------------------------------------
static std::string StartUpFault()
{
    const char *fault = std::getenv("ERROR_BOX_DEMO_FAULT");
    return fault ? fault : "";
}
//---------------------------------------------------------------------------
int main()
{
    const std::string fault = StartUpFault();
    try
    {
        Application->Initialize();
        if (fault == "description")
            Application->CreateForm(BrokenDemoForm);
        else
        {
            ThrowNonExceptionOnCreate = fault == "throw";
            Application->CreateForm(DemoForm);
        }
        Application->Run();
    }
    catch (Exception &exception)
    {
        Application->ShowException(&exception);
    }
    catch (...)
    {
        try
        {
            throw Exception("");
        }
        catch (Exception &exception)
        {
            Application->ShowException(&exception);
        }
    }
    return 0;
}
//---------------------------------------------------------------------------
