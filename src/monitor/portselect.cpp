/*
 * Builds the port selection dialog in code: a centred prompt, a drop-down list of ports, an
 * information label and a Find button that start hidden, and Save, Cancel and Help buttons. Save
 * and Cancel close the modal dialog through their modal results. The information label is shown on
 * display only when the dialog was constructed with showInformation. SelectedPort reads the port
 * number from the chosen item's text.
 */
#include "portselect.h"

#include "cl_number.h"

namespace {

// AutoSize is turned off so the label keeps the given width and the text centres across it.
TLabel* CentredLabel(TSelectPortDlg* form, const char* name, const char* caption, int x, int y,
                     int w, int h) {
    auto* label = PlaceControl<TLabel>(form, form, name, x, y, w, h);
    label->SetAutoSize(false);
    label->SetAlignment(taCenter);
    label->SetCaption(caption);
    return label;
}

TButton* Button(TSelectPortDlg* form, const char* name, const char* caption, int x, int y) {
    auto* button = PlaceControl<TButton>(form, form, name, x, y, 75, 25);
    button->SetCaption(caption);
    return button;
}

}  // namespace

TSelectPortDlg::TSelectPortDlg(TComponent* owner, bool showInformation) : TForm(owner) {
    BeginLoading(this);
    SetName("SelectPortDlg");
    SetCaption("Select Port");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetBounds(0, 0, 263, 201);
    Font()->SetName("MS Sans Serif");
    CreateControls();
    OnShow = Bind(this, &TSelectPortDlg::FormShow);
    EndLoading(this);
    // Set after loading ends but before the dialog can be shown, so FormShow reads the value
    // passed in.
    ShowInformation = showInformation;
}

void TSelectPortDlg::CreateControls() {
    Label1 = CentredLabel(this, "Label1", "Select the Proper Port", 57, 30, 142, 13);
    PortComboBox = PlaceControl<TComboBox>(this, this, "PortComboBox", 55, 58, 145, 21);
    // With a drop-down list the user can only pick listed items; ItemIndex stays -1 until one is
    // picked.
    PortComboBox->SetStyle(csDropDownList);
    PortComboBox->SetTabOrder(0);
    InformationLabel = CentredLabel(this, "InformationLabel", "", 55, 88, 145, 13);
    InformationLabel->SetVisible(false);
    FindButton = Button(this, "FindButton", "Find", 90, 110);
    FindButton->SetVisible(false);
    Save = Button(this, "Save", "Save", 9, 141);
    Save->SetModalResult(mrOk);
    Cancel = Button(this, "Cancel", "Cancel", 90, 141);
    Cancel->SetModalResult(mrCancel);
    HelpBtn = Button(this, "HelpBtn", "&Help", 170, 141);
    HelpBtn->OnClick = Bind(this, &TSelectPortDlg::HelpBtnClick);
}

void TSelectPortDlg::FormShow(TObject*) {
    if (ShowInformation) InformationLabel->SetVisible(true);
}

void TSelectPortDlg::HelpBtnClick(TObject*) { Application->HelpContext(HelpContext()); }

// An index outside the list (nothing selected, the list empty) names no port either: the lists'
// index error would end the dialog's Save before the port is reopened and the dialog freed.
int TSelectPortDlg::PortNumberAt(int index) const {
    TStrings* items = PortComboBox->Items();
    if (index < 0 || index >= items->Count()) return -1;
    const AnsiString text = items->Strings(index);
    // The first three characters are skipped whatever they are. An item such as "COM12" gives
    // SubString(4, 2) = "12", so 12; a text of three characters or fewer, or one with a
    // non-numeric rest, gives -1.
    if (text.Length() <= 3) return -1;
    int port = -1;
    return TryStrToInt(text.SubString(4, text.Length() - 3), port) ? port : -1;
}

int TSelectPortDlg::SelectedPort() const { return PortNumberAt(PortComboBox->ItemIndex()); }
