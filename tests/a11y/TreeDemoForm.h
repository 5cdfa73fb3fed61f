#ifndef TreeDemoFormH
#define TreeDemoFormH
//---------------------------------------------------------------------------
// A form that changes its own component tree on demand, in the library's
// idiom, with no accessibility code of its own: one button renames itself,
// one adds a button to the form, one removes it again.
#include "Forms.h"
//---------------------------------------------------------------------------
class TTreeDemoForm : public TForm
{
public:  // published: bound by name from the window description
    TButton *RenameButton = nullptr;
    TButton *AddButton = nullptr;
    TButton *RemoveButton = nullptr;
    TButton *DialogButton = nullptr;
    TButton *DeleteDialogButton = nullptr;
    TButton *HiddenButton = nullptr;
    void RenameButtonClick(TObject *Sender);
    void DialogButtonClick(TObject *Sender);
    void DeleteDialogButtonClick(TObject *Sender);
    void AddButtonClick(TObject *Sender);
    void RemoveButtonClick(TObject *Sender);

public:
    explicit TTreeDemoForm(TComponent *Owner) : TForm(Owner) {}
    const char *ClassName() const override { return "TTreeDemoForm"; }

protected:
    void Publish(TPublished &Published) override;

private:
    TButton *Added = nullptr;
    // Shown modally, closed, and kept until "Delete dialog" deletes it.
    TForm *Dialog = nullptr;
};
//---------------------------------------------------------------------------
extern TTreeDemoForm *TreeDemoForm;
//---------------------------------------------------------------------------
#endif
