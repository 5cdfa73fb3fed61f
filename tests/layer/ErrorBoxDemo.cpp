//---------------------------------------------------------------------------
// A tiny program of the layer's own for testing its error box. The
// environment variable ERROR_BOX_DEMO_FAULT picks a failure at start-up:
//   description  the form's description names an unknown property
//   throw        FormCreate throws something that is not an Exception
//   exit         the program calls exit(3) before it makes its form
//   trap         the program stops at a trap before it makes its form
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
    if (fault == "exit")
        std::exit(3);
    if (fault == "trap")
        __builtin_trap();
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
