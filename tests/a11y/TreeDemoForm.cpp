//---------------------------------------------------------------------------
#include "TreeDemoForm.h"
//---------------------------------------------------------------------------
TTreeDemoForm *TreeDemoForm;
//---------------------------------------------------------------------------
void TTreeDemoForm::Publish(TPublished &Published)
{
    // These strings are the keys for binding by name, so renaming a member here means changing the
    // window description too.
    Published.Field("RenameButton", RenameButton);
    Published.Field("AddButton", AddButton);
    Published.Field("RemoveButton", RemoveButton);
    Published.Method("RenameButtonClick", this, &TTreeDemoForm::RenameButtonClick);
    Published.Method("AddButtonClick", this, &TTreeDemoForm::AddButtonClick);
    Published.Method("RemoveButtonClick", this, &TTreeDemoForm::RemoveButtonClick);
}
//---------------------------------------------------------------------------
void TTreeDemoForm::RenameButtonClick(TObject *Sender)
{
    RenameButton->Caption = "Renamed";
    RenameButton->Repaint();
}
//---------------------------------------------------------------------------
void TTreeDemoForm::AddButtonClick(TObject *Sender)
{
    // One added button at a time: a second would overwrite the pointer, leaving the first beyond
    // RemoveButtonClick's reach.
    if (Added)
        return;
    Added = new TButton(this);
    Added->Name = "AddedButton";
    Added->Caption = "Added";
    Added->SetBounds(16, 112, 120, 32);
    // Parented last, so the button joins the tree with its caption already set; the listening test
    // expects the new child to be called "Added".
    Added->SetParent(this);
}
//---------------------------------------------------------------------------
void TTreeDemoForm::RemoveButtonClick(TObject *Sender)
{
    // Deleting null does nothing, so Remove may come before Add.
    delete Added;
    // Cleared so that Add works again and a repeated Remove cannot delete twice.
    Added = nullptr;
}
//---------------------------------------------------------------------------
