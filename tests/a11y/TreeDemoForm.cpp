//---------------------------------------------------------------------------
#include "TreeDemoForm.h"
//---------------------------------------------------------------------------
TTreeDemoForm *TreeDemoForm;
//---------------------------------------------------------------------------
void TTreeDemoForm::Publish(TPublished &Published)
{
    Published.Field("RenameButton", RenameButton);
    Published.Field("AddButton", AddButton);
    Published.Field("RemoveButton", RemoveButton);
    // Handlers are registered together with this, which ties them to this form instance.
    Published.Method("RenameButtonClick", this, &TTreeDemoForm::RenameButtonClick);
    Published.Method("AddButtonClick", this, &TTreeDemoForm::AddButtonClick);
    Published.Method("RemoveButtonClick", this, &TTreeDemoForm::RemoveButtonClick);
    Published.Field("DialogButton", DialogButton);
    Published.Field("DeleteDialogButton", DeleteDialogButton);
    Published.Field("HiddenButton", HiddenButton);
    Published.Method("DialogButtonClick", this, &TTreeDemoForm::DialogButtonClick);
    Published.Method("DeleteDialogButtonClick", this, &TTreeDemoForm::DeleteDialogButtonClick);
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
    // Added holds a single button. A second click without this check would lose the pointer to the
    // first, and RemoveButtonClick could no longer delete it.
    if (Added)
        return;
    Added = new TButton(this);
    Added->Name = "AddedButton";
    Added->Caption = "Added";
    Added->SetBounds(16, 112, 120, 32);
    // The parent is set last, so the button joins the form with its name, caption and place
    // already set.
    Added->SetParent(this);
}
//---------------------------------------------------------------------------
void TTreeDemoForm::RemoveButtonClick(TObject *Sender)
{
    // Deleting null does nothing, so a click before any "Add" is harmless. The reset to null lets
    // AddButtonClick make a new button.
    delete Added;
    Added = nullptr;
}
//---------------------------------------------------------------------------
//---------------------------------------------------------------------------
void TTreeDemoForm::DialogButtonClick(TObject *Sender)
{
    // The pointer outlives the closing of the dialog, so further clicks do nothing until
    // DeleteDialogButtonClick has run.
    if (Dialog)
        return;
    // Without an owner, the form is not freed along with this one; DeleteDialogButtonClick deletes
    // it.
    Dialog = new TForm(nullptr);
    Dialog->Caption = "Dialog";
    Dialog->SetClientSize(200, 80);
    TButton *close = new TButton(Dialog);
    close->Caption = "Close dialog";
    // A click on a button with a modal result closes the modal form, and ShowModal returns.
    close->ModalResult = mrOk;
    close->SetBounds(40, 24, 120, 32);
    close->SetParent(Dialog);
    Dialog->ActiveControl = close;
    // Once this returns the form is closed but still exists, the state in which a client can still
    // ask for its objects.
    Dialog->ShowModal();
}
//---------------------------------------------------------------------------
void TTreeDemoForm::DeleteDialogButtonClick(TObject *Sender)
{
    // The close button is owned by Dialog and goes with it.
    delete Dialog;
    Dialog = nullptr;
}
