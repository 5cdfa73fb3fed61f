//---------------------------------------------------------------------------
// Entry point: the application, its one form, the message loop.
#include "Forms.h"
#include "Quenstrel0.h"
//---------------------------------------------------------------------------
int main()
{
    try
    {
        Application->Initialize();
        Application->CreateForm(Form1);
        Application->Run();
    }
    catch (Exception &exception)
    {
        Application->ShowException(&exception);
    }
    catch (...)
    {
        // ShowException takes a pointer to an Exception, so anything else that was thrown is
        // replaced by a new Exception, caught at once and shown by the same call.
        try
        {
            throw Exception("");
        }
        catch (Exception &exception)
        {
            Application->ShowException(&exception);
        }
    }
    // Reached after a shown exception too, so the exit status is 0 either way.
    return 0;
}
//---------------------------------------------------------------------------
