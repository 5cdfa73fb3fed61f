//---------------------------------------------------------------------------
// tree_demo: the layer's program whose component tree changes on demand.
#include "Forms.h"
#include "TreeDemoForm.h"
//---------------------------------------------------------------------------
int main()
{
    try
    {
        Application->Initialize();
        // The form must exist before Run starts handling its events.
        Application->CreateForm(TreeDemoForm);
        Application->Run();
    }
    catch (Exception &exception)
    {
        // Execution continues to the return below after this, so the exit code is 0 even when an
        // exception ended the run.
        Application->ShowException(&exception);
    }
    return 0;
}
//---------------------------------------------------------------------------
