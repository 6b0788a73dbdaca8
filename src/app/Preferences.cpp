/*
 * The preferences window, in two sheets: the monitor's settings (company texts, PIN, units and
 * clock, read from and sent to the monitor) and the print settings kept in the settings file. The
 * window is itself the TPrintSettings it edits. Each showing reads the file into those fields and
 * the controls. OK checks the numeric entries, reads any chosen pictures, copies the controls into
 * the fields and writes the file. Closing any other way puts back what was shown. CompanyFields
 * ties each company text's edit, setting and monitor width together, so building, loading and
 * sending all walk one table.
 */
#include "Preferences.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <utility>

#include "CompanyTexts.h"
#include "FixedFormText.h"
#include "FormParts.h"
#include "MonitorErrorDisplay.h"
#include "Radon.h"
#include "RadonMainForm.h"
#include "ReportPicture.h"
#include "TestDataFile.h"
#include "TestRetrieval.h"
#include "UiBitBtn.h"
#include "UiCheckBox.h"
#include "UiComboBox.h"
#include "UiDateTimePicker.h"
#include "UiEdit.h"
#include "UiGroupBox.h"
#include "UiLabel.h"
#include "UiPageControl.h"
#include "UiRadioGroup.h"
#include "UiToolButton.h"
#include "cl_datetime.h"
#include "cl_dialogs.h"
#include "cl_hourglass.h"
#include "cl_number.h"
#include "cl_sys.h"

// Set when the application creates the window at start-up.
TfrmPreferences* frmPreferences = nullptr;

namespace {

const char* const LockedText =
    "There is radon data in the monitor. Radon monitor information update is not allowed."
    "\nPlease clear the radon data to update the monitor information";
// Height of the one-line edits, lists and tool buttons. Rows are spaced wider than this so they do
// not touch.
const int RowHeight = 21;

TUiGroupBox* MakeGroup(TComponent* owner, TWinControl* parent, const AnsiString& name,
                       const AnsiString& caption, int x, int y, int w, int h) {
    auto* group = PlaceControl<TUiGroupBox>(owner, parent, name, x, y, w, h);
    group->SetGroupBoxStyle(gsStandard);
    group->SetCaption(caption);
    return group;
}

// An edit with its caption to the left, starting at `x`.
TUiEdit* MakeEdit(TComponent* owner, TWinControl* parent, const AnsiString& name,
                  const AnsiString& caption, int x, int y, int labelWidth, int editWidth,
                  int maxLength = 0) {
    // The label sits 3 pixels lower to line up with the edit's text, and stops 4 pixels short of
    // the edit.
    MakeLabel(owner, parent, "", caption, x, y + 3, labelWidth - 4);
    auto* edit = PlaceControl<TUiEdit>(owner, parent, name, x + labelWidth, y, editWidth, RowHeight);
    // The default MaxLength of 0 leaves the edit's length open.
    edit->SetMaxLength(maxLength);
    return edit;
}

TUiCheckBox* MakeCheck(TComponent* owner, TWinControl* parent, const AnsiString& name,
                       const AnsiString& caption, int x, int y, int w) {
    auto* box = PlaceControl<TUiCheckBox>(owner, parent, name, x, y, w, 17);
    box->SetCaption(caption);
    return box;
}

// A drop-down list with no item chosen.
TUiComboBox* MakeList(TComponent* owner, TWinControl* parent, const AnsiString& name, int x, int y,
                      int w, std::initializer_list<const char*> items) {
    auto* combo = PlaceControl<TUiComboBox>(owner, parent, name, x, y, w, RowHeight);
    combo->SetStyle(csDropDownList);
    for (const char* item : items) combo->Items()->Add(item);
    return combo;
}

TUiRadioGroup* MakeRadioGroup(TComponent* owner, TWinControl* parent, const AnsiString& name,
                              const AnsiString& caption, int x, int y, int w, int h,
                              std::initializer_list<const char*> items) {
    auto* group = PlaceControl<TUiRadioGroup>(owner, parent, name, x, y, w, h);
    group->SetCaption(caption);
    // One column per item lays the choices out in a single row.
    group->SetColumns(static_cast<int>(items.size()));
    for (const char* item : items) group->Items()->Add(item);
    return group;
}

TUiToolButton* MakeToolButton(TComponent* owner, TWinControl* parent, const AnsiString& name,
                              const AnsiString& caption, int x, int y, int w) {
    auto* button = PlaceControl<TUiToolButton>(owner, parent, name, x, y, w, RowHeight + 1);
    button->SetCaption(caption);
    button->SetShowCaption(true);
    return button;
}

void GiveHint(TControl* control, const AnsiString& hint) {
    control->SetHint(hint);
    control->SetShowHint(true);
}

// The company texts as the window edits, keeps and sends them, in the monitor's order.
struct CompanyField {
    // Pointers to members let one shared table reach the edit and setting of whichever window it
    // is applied to.
    TUiEdit* TfrmPreferences::*Edit;
    AnsiString TfrmPreferences::*Setting;
    const char* Name;
    const char* Caption;
    int MaxLength;  // what the edit takes
    int SendWidth;  // what the monitor's field is padded to
};
// Indexes pair with CompanyTexts: entry i's edit shows and sends the monitor's i-th text. The
// license number's edit takes 10 characters, while the monitor's field is padded to 20.
const CompanyField CompanyFields[CompanyTextCount] = {
    {&TfrmPreferences::CompanyNameEdit, &TfrmPreferences::CompanyName, "CompanyNameEdit",
     "Company Name", 30, 30},
    {&TfrmPreferences::Address1Edit, &TfrmPreferences::Address1, "Address1Edit", "Address 1", 30,
     30},
    {&TfrmPreferences::Address2Edit, &TfrmPreferences::Address2, "Address2Edit", "Address 2", 30,
     30},
    {&TfrmPreferences::CityEdit, &TfrmPreferences::City, "CityEdit", "City", 20, 20},
    // The monitor keeps 10 characters of the state: two more typed would be lost unsaid.
    {&TfrmPreferences::StateEdit, &TfrmPreferences::State, "StateEdit", "State/Province", 10, 10},
    {&TfrmPreferences::ZipEdit, &TfrmPreferences::Zip, "ZipEdit", "Postal", 10, 10},
    {&TfrmPreferences::PhoneNumberEdit, &TfrmPreferences::PhoneNumber, "PhoneNumberEdit",
     "Phone Number", 20, 20},
    {&TfrmPreferences::LicenseNumberEdit, &TfrmPreferences::LicenseNumber, "LicenseNumberEdit",
     "License Number", 10, 20},
};

// With no monitor object the record counts as holding no test, so nothing is locked.
bool MonitorHoldsTest() { return Monitor && Monitor->NumMeasurements != 0; }

// The date, or today when the monitor's clock holds no possible date (a cleared clock reads 0).
TDateTime DateOrToday(int year, int month, int day) {
    TDateTime date;
    // TryEncodeDate refuses a clock such as month 0 or February 30, and then the current moment is
    // used instead.
    return TryEncodeDate(year, month, day, date) ? date : Now();
}

}  // namespace

// Any nonzero units index selects the list's second item, pCi/l. Only 0 selects Bq/m3.
int UnitsComboIndex(int64_t unitsIndex) { return unitsIndex != 0 ? 1 : 0; }

TfrmPreferences::TfrmPreferences(TComponent* owner) : TForm(owner) {
    BeginLoading(this);
    SetName("frmPreferences");
    SetCaption("Preferences");
    SetBorderStyle(bsDialog);
    SetPosition(poMainFormCenter);
    SetClientWidth(640);
    SetClientHeight(456);
    Font()->SetName("MS Sans Serif");
    PageControl = PlaceControl<TUiPageControl>(this, this, "PageControl", 8, 8, 624, 408);
    MonitorSheet = new TUiTabSheet(this);
    MonitorSheet->SetName("MonitorSheet");
    MonitorSheet->SetCaption("Monitor Settings");
    MonitorSheet->SetPageControl(PageControl);
    PrintingSheet = new TUiTabSheet(this);
    PrintingSheet->SetName("PrintingSheet");
    PrintingSheet->SetCaption("Print");
    PrintingSheet->SetPageControl(PageControl);
    CreateMonitorSheet();
    CreatePrintSheet();
    btnOK = PlaceControl<TUiBitBtn>(this, this, "btnOK", 464, 424, 80, 25);
    btnOK->SetCaption("OK");
    btnOK->SetDefault(true);
    // OK closes only through btnOKClick, which sets the modal result once every check passes.
    // Cancel's own modal result closes the window at once.
    btnOK->OnClick = Bind(this, &TfrmPreferences::btnOKClick);
    btnCancel = PlaceControl<TUiBitBtn>(this, this, "btnCancel", 552, 424, 80, 25);
    btnCancel->SetCaption("Cancel");
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    PictureDialog = new TOpenPictureDialog(this);
    PictureDialog->SetName("PictureDialog");
    PictureDialog->SetFilter(PictureFileFilter);
    PageControl->SetActivePage(MonitorSheet);
    // Every print option starts on until the settings file is read.
    for (const auto& flag : PrintBoxes()) this->*flag.second = true;
    OnShow = Bind(this, &TfrmPreferences::FormShow);
    EndLoading(this);
}

void TfrmPreferences::CreateMonitorSheet() {
    UpdateMonitorGroup = MakeGroup(this, MonitorSheet, "UpdateMonitorGroup",
                                   "Update Monitor Information", 8, 4, 604, 84);
    Step1Label = MakeLabel(this, UpdateMonitorGroup, "Step1Label", "Step 1:", 12, 24, 40);
    btnRetrieve = PlaceControl<TUiBitBtn>(this, UpdateMonitorGroup, "btnRetrieve", 56, 20, 170, 25);
    btnRetrieve->SetCaption("Retrieve Data From Monitor");
    btnRetrieve->OnClick = Bind(this, &TfrmPreferences::btnRetrieveClick);
    Step2Label = MakeLabel(this, UpdateMonitorGroup, "Step2Label", "Step 2:", 280, 24, 40);
    Step3Label = MakeLabel(this, UpdateMonitorGroup, "Step3Label", "Step 3:", 372, 24, 40);
    SetupSendRMBtn = PlaceControl<TUiBitBtn>(this, UpdateMonitorGroup, "SetupSendRMBtn", 416, 20, 170, 25);
    SetupSendRMBtn->SetCaption("Send Data To Monitor");
    // Sending stays off until a retrieval finds the monitor without a test.
    SetupSendRMBtn->SetEnabled(false);
    SetupSendRMBtn->OnClick = Bind(this, &TfrmPreferences::SetupSendRMBtnClick);
    NoteLabel = MakeLabel(this, UpdateMonitorGroup, "NoteLabel",
                          "Note: Please make sure data from the monitor's memory is cleared "
                          "before updating monitor information.",
                          12, 52, 580, 28);
    CreateCompanyGroup();
    CreateRadonMonitorGroup();
}

void TfrmPreferences::CreateCompanyGroup() {
    InspectionCompanyGroup = MakeGroup(this, MonitorSheet, "InspectionCompanyGroup",
                                       "Inspection Company", 8, 96, 300, 276);
    TWinControl* g = InspectionCompanyGroup;
    // Rows are 28 pixels apart from 20, so row 3 is at 104.
    auto row = [](int i) { return 20 + 28 * i; };
    InspectorNameEdit =
        MakeEdit(this, g, "InspectorNameEdit", "Name", 8, row(0), 96, 188, MaxSettingLength);
    GiveHint(InspectorNameEdit, "Name is not stored in the Monitor.");
    for (int i = 0; i < CompanyTextCount; ++i) {
        const CompanyField& field = CompanyFields[i];
        // The company rows follow the inspector's name, so company text i sits on row i + 1.
        this->*field.Edit =
            MakeEdit(this, g, field.Name, field.Caption, 8, row(i + 1), 96, 188, field.MaxLength);
    }
}

std::array<TUiEdit*, CompanyTextCount> TfrmPreferences::CompanyEdits() const {
    std::array<TUiEdit*, CompanyTextCount> edits;
    for (int i = 0; i < CompanyTextCount; ++i) edits[i] = this->*CompanyFields[i].Edit;
    return edits;
}

std::array<AnsiString*, CompanyTextCount> TfrmPreferences::CompanySettings() {
    std::array<AnsiString*, CompanyTextCount> settings;
    for (int i = 0; i < CompanyTextCount; ++i) settings[i] = &(this->*CompanyFields[i].Setting);
    return settings;
}

void TfrmPreferences::CreateRadonMonitorGroup() {
    RadonMonitorGroup =
        MakeGroup(this, MonitorSheet, "RadonMonitorGroup", "Radon Monitor", 316, 96, 296, 276);
    TWinControl* g = RadonMonitorGroup;
    auto row = [](int i) { return 20 + 28 * i; };
    // One column for every picker, list and value label in the group: 112 pixels in and 172 wide.
    const int x = 112, w = 172;
    MakeLabel(this, g, "", "Date", 8, row(0) + 3, 100);
    DatePicker = PlaceControl<TUiDateTimePicker>(this, g, "DatePicker", x, row(0), w, RowHeight);
    DatePicker->SetFormat("MM/dd/yyyy");
    DatePicker->SetMinDate(EncodeDate(1970, 2, 1));
    MakeLabel(this, g, "", "Time", 8, row(1) + 3, 100);
    TimePicker = PlaceControl<TUiDateTimePicker>(this, g, "TimePicker", x, row(1), w, RowHeight);
    TimePicker->SetKind(dtkTime);
    TimePicker->SetFormat("hh:mm tt");
    SetMonitorTimeCB = MakeCheck(this, g, "SetMonitorTimeCB", "Set Monitor Time", x, row(2) + 2, w);
    SetMonitorTimeCB->SetChecked(true);
    SetMonitorTimeCB->OnClick = Bind(this, &TfrmPreferences::SetMonitorTimeCBClick);
    PinNumberEdit = MakeEdit(this, g, "PinNumberEdit", "Pin", 8, row(3), x - 8, 60, 4);
    GiveHint(PinNumberEdit, "4 digit pin number");
    MakeLabel(this, g, "", "Radon Units", 8, row(4) + 3, 100);
    RadonUnitsComboBox = MakeList(this, g, "RadonUnitsComboBox", x, row(4), 80, {"Bq/m3", "pCi/l"});
    // pCi/l is chosen until a reading or the settings file says otherwise.
    RadonUnitsComboBox->SetItemIndex(1);
    RadonUnitsComboBox->OnChange = Bind(this, &TfrmPreferences::RadonUnitsComboBoxChange);
    MakeLabel(this, g, "", "Temperature Units", 8, row(5) + 3, 100);
    TemperatureUnitsLabel =
        MakeLabel(this, g, "TemperatureUnitsLabel", "Celcius", x, row(5) + 3, w);
    MakeLabel(this, g, "", "Pressure Units", 8, row(6) + 3, 100);
    PressureUnitsValue = MakeLabel(this, g, "PressureUnitsValue", "kPa", x, row(6) + 3, w);
    MakeLabel(this, g, "", "Firmware Version", 8, row(7) + 3, 100);
    FirmwareVersionVal = MakeLabel(this, g, "FirmwareVersionVal", "", x, row(7) + 3, w);
    MakeLabel(this, g, "", "Serial Number", 8, row(8) + 3, 100);
    SerialNumberVal = MakeLabel(this, g, "SerialNumberVal", "", x, row(8) + 3, w);
}

void TfrmPreferences::CreatePrintSheet() {
    PrintingPreferencesGroup = MakeGroup(this, PrintingSheet, "PrintingPreferencesGroup",
                                         "Printing Preferences", 8, 4, 604, 284);
    CreateSiteRows();
    CreatePictureRows();
    CreateReportOptions();
    GeneralPreferencesGroup = MakeGroup(this, PrintingSheet, "GeneralPreferencesGroup",
                                        "General Preferences", 8, 296, 604, 56);
    ActionLevelEdit = MakeEdit(this, GeneralPreferencesGroup, "ActionLevelEdit",
                               "Chart Action Level", 8, 24, 120, 56);
    ActionLevelEdit->SetText("4");
    GiveHint(ActionLevelEdit, "A red line is displayed along the action level on chart");
    DisplayDataOnChartchk = MakeCheck(this, GeneralPreferencesGroup, "DisplayDataOnChartchk",
                                      "Display Average Data on Chart", 290, 26, 220);
    DisplayDataOnChartchk->OnClick = Bind(this, &TfrmPreferences::PrintOptionClick);
}

void TfrmPreferences::CreateSiteRows() {
    TWinControl* g = PrintingPreferencesGroup;
    auto row = [](int i) { return 34 + 26 * i; };
    const int labelWidth = 122, editWidth = 114, checkX = 252;
    MakeLabel(this, g, "", "Print", checkX - 6, 18, 30);
    StructureTypeEdit = MakeEdit(this, g, "StructureTypeEdit", "Structure Type", 8, row(0),
                                 labelWidth, editWidth, 20);
    YearBuildEdit =
        MakeEdit(this, g, "YearBuildEdit", "Year Built", 8, row(1), labelWidth, editWidth, 12);
    SqftEdit = MakeEdit(this, g, "SqftEdit", "SqFt", 8, row(2), labelWidth, editWidth, 20);
    LocationEdit =
        MakeEdit(this, g, "LocationEdit", "Monitor Location", 8, row(3), labelWidth, editWidth, 20);
    // NA is each site answer's starting text.
    for (TUiEdit* edit : {StructureTypeEdit, YearBuildEdit, SqftEdit, LocationEdit})
        edit->SetText("NA");
    MakeLabel(this, g, "", "Atmospheric Conditions", 8, row(4) + 3, labelWidth - 4);
    AtomosphericConditionsCB =
        MakeList(this, g, "AtomosphericConditionsCB", 8 + labelWidth, row(4), editWidth,
                 {"NA", "Clear and Dry", "Overcast", "Raining", "Recent Rainfall", "Snowing",
                  "Recent Snow Fall"});
    MakeLabel(this, g, "", "Wind Direction/Speed", 8, row(5) + 3, labelWidth - 4);
    // Of the two lists' items, the empty one is read as the speed list's first (no speed given),
    // not as the direction list's last.
    WindDirCB = MakeList(this, g, "WindDirCB", 8 + labelWidth, row(5), 46,
                         {"NA", "N", "NE", "E", "SE", "S", "SW", "W", "NW"});
    WindSpeedCB = MakeList(this, g, "WindSpeedCB", 8 + labelWidth + 50, row(5), editWidth - 50,
                           {"", "0 - 5mph", "1-10mph", "10-15mph", "15-20mph", ">20mph"});
    for (TUiComboBox* combo : {AtomosphericConditionsCB, WindDirCB, WindSpeedCB})
        combo->OnChange = Bind(this, &TfrmPreferences::RadonUnitsComboBoxChange);
    PrintStructureTypechk = MakeCheck(this, g, "PrintStructureTypechk", "", checkX, row(0) + 2, 17);
    PrintYearBuiltchk = MakeCheck(this, g, "PrintYearBuiltchk", "", checkX, row(1) + 2, 17);
    PrintSQFTchk = MakeCheck(this, g, "PrintSQFTchk", "", checkX, row(2) + 2, 17);
    PrintMonitorLocationchk =
        MakeCheck(this, g, "PrintMonitorLocationchk", "", checkX, row(3) + 2, 17);
    PrintAtomosphericConditionschk =
        MakeCheck(this, g, "PrintAtomosphericConditionschk", "", checkX, row(4) + 2, 17);
    PrintWindchk = MakeCheck(this, g, "PrintWindchk", "", checkX, row(5) + 2, 17);
    for (TUiCheckBox* box : {PrintStructureTypechk, PrintYearBuiltchk, PrintSQFTchk,
                             PrintMonitorLocationchk, PrintAtomosphericConditionschk, PrintWindchk})
        box->OnClick = Bind(this, &TfrmPreferences::PrintOptionClick);
}

void TfrmPreferences::CreatePictureRows() {
    TWinControl* g = PrintingPreferencesGroup;
    LetterHeadSpaceEdit =
        MakeEdit(this, g, "LetterHeadSpaceEdit", "Letter Head Space", 8, 194, 122, 48);
    LetterHeadSpaceEdit->SetText("0.0");
    GiveHint(LetterHeadSpaceEdit, "Maximum letter head space allowed is 2 inches");
    MakeLabel(this, g, "", "inches", 184, 197, 40);
    btnSelectDigitalSignature =
        MakeToolButton(this, g, "btnSelectDigitalSignature", "Select Signature Image", 8, 224, 126);
    btnSelectDigitalSignature->OnClick =
        Bind(this, &TfrmPreferences::btnSelectDigitalSignatureClick);
    editDigitalSignaturePath =
        PlaceControl<TUiEdit>(this, g, "editDigitalSignaturePath", 138, 224, 112, RowHeight);
    editDigitalSignaturePath->SetMaxLength(MaxSettingLength);
    UiToolButton1 = MakeToolButton(this, g, "UiToolButton1", "X", 252, 224, 22);
    GiveHint(UiToolButton1, "Clear Image");
    UiToolButton1->OnClick = Bind(this, &TfrmPreferences::UiToolButton1Click);
    btnSelectHeaderImage =
        MakeToolButton(this, g, "btnSelectHeaderImage", "Select Header Image", 8, 252, 126);
    btnSelectHeaderImage->OnClick = Bind(this, &TfrmPreferences::btnSelectHeaderImageClick);
    editHeaderImagePath = PlaceControl<TUiEdit>(this, g, "editHeaderImagePath", 138, 252, 112, RowHeight);
    editHeaderImagePath->SetMaxLength(MaxSettingLength);
    UiToolButton2 = MakeToolButton(this, g, "UiToolButton2", "X", 252, 252, 22);
    GiveHint(UiToolButton2, "Clear Image");
    UiToolButton2->OnClick = Bind(this, &TfrmPreferences::UiToolButton2Click);
    // The pictures are held in hidden 1 by 1 images owned by the window. Only their Picture
    // objects are used.
    ImageDigitalSignature = PlaceControl<TImage>(this, this, "ImageDigitalSignature", 0, 0, 1, 1);
    ImageDigitalSignature->SetVisible(false);
    ImageHeaderImage = PlaceControl<TImage>(this, this, "ImageHeaderImage", 0, 0, 1, 1);
    ImageHeaderImage->SetVisible(false);
}

void TfrmPreferences::CreateReportOptions() {
    TWinControl* g = PrintingPreferencesGroup;
    const int x = 290, w = 302;
    radioHeaderImageAlignment =
        MakeRadioGroup(this, g, "radioHeaderImageAlignment", "Header Image Alignment", x, 16, w, 42,
                       {"Left Aligned", "Center Aligned", "Right Aligned"});
    // Center is the starting alignment, until the settings file is read.
    radioHeaderImageAlignment->SetItemIndex(1);
    auto row = [](int i) { return 66 + 22 * i; };
    PrintEPAAveragechk =
        MakeCheck(this, g, "PrintEPAAveragechk", "Print EPA Average", x, row(0), w);
    PrintOverallAveragechk =
        MakeCheck(this, g, "PrintOverallAveragechk", "Print Overall Average", x, row(1), w);
    PrintRadonRiskchk =
        MakeCheck(this, g, "PrintRadonRiskchk", "Print Radon Risk Information", x, row(2), w);
    PrintUnderstandingResultschk = MakeCheck(this, g, "PrintUnderstandingResultschk",
                                             "Print Understanding Testing Protocols", x, row(3), w);
    CreateCoverPagechk =
        MakeCheck(this, g, "CreateCoverPagechk", "Create Cover Page", x, row(4), w);
    PrintSignatureOnFirstPagechk = MakeCheck(this, g, "PrintSignatureOnFirstPagechk",
                                             "Print Signature on First Page", x, row(5), w);
    PrintMitigationSystemInstalledchk = MakeCheck(this, g, "PrintMitigationSystemInstalledchk",
                                                  "Mitigation System Installed", x, row(6) + 6, w);
    PrintMitigationSystemInstalledchk->OnClick =
        Bind(this, &TfrmPreferences::PrintMitigationSystemInstalledchkClick);
    radioMitigationWorking =
        MakeRadioGroup(this, g, "radioMitigationWorking", "Mitigation System Working Properly", x,
                       row(7) + 8, w, 42, {"Yes", "No"});
    radioMitigationWorking->SetItemIndex(0);
    // The working answer is enabled only while Mitigation System Installed is checked, as that
    // box's click handler keeps it.
    radioMitigationWorking->SetEnabled(false);
}

// LockMonitor decides, at showing, whether a test in the monitor locks its fields. AnnounceLock
// asks for the lock to be explained in a box. The result is true whatever the window returns.
bool TfrmPreferences::ShowMonitorSettings(bool lock) {
    LockMonitor = lock;
    AnnounceLock = true;
    ShowRestoringOnCancel();
    return true;
}

// Print preferences show without the lock's box. LockMonitor keeps its last value, so the monitor
// fields may still be locked.
bool TfrmPreferences::ShowPrintPreferences() {
    AnnounceLock = false;
    ShowRestoringOnCancel();
    return true;
}

void TfrmPreferences::FormShow(TObject*) {
    // The lock depends on the monitor record as last read and on the caller's wish. Either alone
    // leaves the fields open.
    if (MonitorHoldsTest() && LockMonitor) {
        LockMonitorFields();
        if (AnnounceLock) Application->MessageBox(LockedText, "Message", MB_ICONEXCLAMATION);
    } else {
        UnlockMonitorFields();
    }
    SettingsToControls();
    // The site and mitigation answers are not in the settings file. They keep their values between
    // showings and are captured here for Cancel to restore.
    shownAnswers_ = SiteAnswers();
}

// Closed without OK, the window puts back what it showed: the print fields written out exactly,
// so that copying the controls into the fields changes nothing, and the site and mitigation
// answers. Left as edited, cancelled preferences would be in force for the chart and the
// report until the next reading of the settings file.
void TfrmPreferences::ShowRestoringOnCancel() {
    if (ShowModal() == mrOk) return;
    // FloatToStr gives the held numbers in full, unlike the two-decimal texts shown at showing.
    PrintFieldsToControls(FloatToStr(LetterHeadSpace), FloatToStr(ActionLevel));
    SetSiteAnswers(shownAnswers_);
}

void TfrmPreferences::SetMonitorFieldsEnabled(bool enabled) {
    for (TUiEdit* edit : CompanyEdits()) edit->SetEnabled(enabled);
    for (TControl* control : std::initializer_list<TControl*>{
             DatePicker, TimePicker, SetMonitorTimeCB, PinNumberEdit, RadonUnitsComboBox})
        control->SetEnabled(enabled);
}

void TfrmPreferences::LockMonitorFields() {
    SetMonitorFieldsEnabled(false);
    SetupSendRMBtn->SetEnabled(false);
}

// Unlocking leaves Send Data To Monitor as it is. Only a retrieval that finds no test turns it on.
void TfrmPreferences::UnlockMonitorFields() { SetMonitorFieldsEnabled(true); }

void TfrmPreferences::ReadSettings() {
    TIniFile ini(SettingsFileName());
    // Only the TPrintSettings part of the window is replaced. ReadPrintSettings also fills
    // stored_, whose texts WriteSettings writes back for unchanged entries and whose Unusable list
    // is reported next.
    static_cast<TPrintSettings&>(*this) = ReadPrintSettings(ini, &stored_);
    CutLongInspectorName();
    TellUnusableSettings(stored_.Unusable);
    LoadPictures();
}

// A name longer than a settings key holds (less than a field of the test data file) is cut to
// that, and said once: so OK can write it back.
void TfrmPreferences::CutLongInspectorName() {
    if (InspectorName.Length() <= MaxSettingLength) return;
    InspectorName.SetLength(MaxSettingLength);
    // The name is cut on every read, but the box appears only once for the window's life.
    if (longInspectorNameReported_) return;
    longInspectorNameReported_ = true;
    Application->MessageBox(Format("The inspector name in the settings file is longer than %d "
                                   "characters; its first %d are used.",
                                   MaxSettingLength, MaxSettingLength),
                            "Message", MB_ICONWARNING);
}

void TfrmPreferences::LoadPictures() {
    LoadPicture(ImageDigitalSignature, DigitalSignature);
    LoadPicture(ImageHeaderImage, HeaderImage);
}

// A missing file leaves the picture as it was; one that cannot be read empties it and is
// reported the first time only. Raised, its error would end every retrieval and every showing
// of this window, which all read the settings.
void TfrmPreferences::LoadPicture(TImage* image, const AnsiString& fileName) {
    if (!FileExists(fileName)) return;
    try {
        LoadReportPicture(image->Picture(), fileName);
        // A file that reads again is forgotten, so a later failure is reported anew.
        unreadablePictures_.erase(fileName.str());
    } catch (const EInvalidGraphic& error) {
        image->Picture()->SetGraphic(nullptr);
        // insert's second member is false for a file already reported, so its box is not shown
        // again.
        if (!unreadablePictures_.insert(fileName.str()).second) return;
        Application->MessageBox(error.Message() + "\nThe report is printed without it.", "Message",
                                MB_ICONWARNING);
    }
}

// The picture chosen in `pathEdit`, read into `picture`; an empty path chooses none. False,
// after saying why with the focus on the path, when the path names no file (a missing one or a
// folder) or a file that cannot be read: taken, such a path would leave the report without its
// picture and without a word.
bool TfrmPreferences::ReadChosenPicture(TUiEdit* pathEdit, TPicture& picture, bool& chosen) {
    const AnsiString path = pathEdit->GetText();
    chosen = !path.IsEmpty();
    // An empty path is accepted and chosen stays false, so the picture in force is kept.
    if (!chosen) return true;
    try {
        // A missing path becomes the same exception as an unreadable picture, so the one handler
        // below reports both.
        if (!FileExists(path))
            throw EInvalidGraphic(FilePictureName(path) + " cannot be read:\n" +
                                  (DirectoryExists(path) ? "It is a folder, not a file."
                                                         : "There is no such file."));
        LoadReportPicture(&picture, path);
        return true;
    } catch (const EInvalidGraphic& error) {
        Application->MessageBox(error.Message(), "Message", MB_ICONWARNING);
        PageControl->SetActivePage(PrintingSheet);
        // CanFocus is checked first, because SetFocus on an edit that cannot take the focus raises
        // an error.
        if (pathEdit->CanFocus()) pathEdit->SetFocus();
        return false;
    }
}

void TfrmPreferences::WriteSettings() {
    TPrintSettingsEntry entry;
    // The flags come from the controls, not the fields. PrintFactor is the exception, having no
    // control on the window.
    entry.Flags = PrintControlValues();
    entry.Flags.PrintFactor = PrintFactor;
    entry.LetterHeadSpaceText = LetterHeadSpaceEdit->GetText();
    entry.ActionLevelText = ActionLevelEdit->GetText();
    // KeptText returns the file's own text for an entry left as shown and an empty text for an
    // edited one. A shown "4.00" left alone therefore keeps whatever form the file wrote.
    entry.KeptLetterHeadSpace =
        KeptText(LetterHeadSpaceEdit, shownLetterHeadSpace_, stored_.LetterHeadSpaceText);
    entry.KeptActionLevel = KeptText(ActionLevelEdit, shownActionLevel_, stored_.ActionLevelText);
    // The alignment keeps the file's text only while the radio group shows what it showed at
    // loading.
    if (radioHeaderImageAlignment->ItemIndex() == shownAlignment_)
        entry.KeptHeaderImageAlignment = stored_.HeaderImageAlignmentText;
    // The print factor has no control, so its stored text is always kept.
    entry.KeptPrintFactor = stored_.PrintFactorText;
    TIniFile ini(SettingsFileName());
    WritePrintSettings(ini, entry);
}

void TfrmPreferences::SettingsToControls() {
    ReadSettings();
    for (const CompanyField& field : CompanyFields)
        (this->*field.Edit)->SetText(this->*field.Setting);
    PinNumberEdit->SetText(Pin);
    SerialNumberVal->SetCaption(SerialNumber);
    FirmwareVersionVal->SetCaption(FirmwareVersion);
    // An empty date or time in the file leaves its picker as it stood.
    if (!TestDate.IsEmpty()) {
        String2Date(&TestDateFields, TestDate);
        DatePicker->SetDate(
            DateOrToday(TestDateFields.Year, TestDateFields.Month, TestDateFields.Day));
    }
    if (!TestTime.IsEmpty()) TimePicker->SetTime(FixedTextToTimeOrNow(TestTime));
    RadonUnitsComboBox->SetItemIndex(UnitsComboIndex(UnitsIndex));
    // The numbers are shown with two decimals. Those very texts become the shown texts that later
    // tell edited entries from untouched ones.
    PrintFieldsToControls(FloatToStrF(LetterHeadSpace, ffFixed, 7, 2),
                          FloatToStrF(ActionLevel, ffFixed, 7, 2));
}

void TfrmPreferences::PrintFieldsToControls(const AnsiString& letterHeadSpace,
                                            const AnsiString& actionLevel) {
    InspectorNameEdit->SetText(InspectorName);
    for (const auto& [box, flag] : PrintBoxes()) box->SetChecked(this->*flag);
    editDigitalSignaturePath->SetText(DigitalSignature);
    editHeaderImagePath->SetText(HeaderImage);
    LetterHeadSpaceEdit->SetText(letterHeadSpace);
    ActionLevelEdit->SetText(actionLevel);
    shownLetterHeadSpace_ = letterHeadSpace;
    shownActionLevel_ = actionLevel;
    radioHeaderImageAlignment->SetItemIndex(HeaderImageAlignment);
    // The alignment is read back from the group, not taken from the field, so it compares like for
    // like with what ItemIndex reports at OK.
    shownAlignment_ = radioHeaderImageAlignment->ItemIndex();
}

// One table of check box and flag pairs serves the constructor's defaults, the loading of the
// boxes and the reading back of their values.
std::vector<std::pair<TUiCheckBox*, bool TPrintSettings::*>> TfrmPreferences::PrintBoxes() const {
    return {{PrintAtomosphericConditionschk, &TPrintSettings::PrintAtomosphericConditions},
            {PrintWindchk, &TPrintSettings::PrintWind},
            {PrintMonitorLocationchk, &TPrintSettings::PrintMonitorLocation},
            {PrintStructureTypechk, &TPrintSettings::PrintStructureType},
            {PrintYearBuiltchk, &TPrintSettings::PrintYearBuilt},
            {PrintSQFTchk, &TPrintSettings::PrintSQFT},
            {PrintOverallAveragechk, &TPrintSettings::PrintOverallAverage},
            {CreateCoverPagechk, &TPrintSettings::CreateCoverPage},
            {PrintEPAAveragechk, &TPrintSettings::PrintEPAAverage},
            {PrintRadonRiskchk, &TPrintSettings::PrintRiskInformation},
            {PrintUnderstandingResultschk, &TPrintSettings::PrintUnderstandingResults},
            {PrintSignatureOnFirstPagechk, &TPrintSettings::PrintSignatureOnFirstPage},
            {DisplayDataOnChartchk, &TPrintSettings::DisplayDataOnChart}};
}

// The print settings as the controls show them; the two numbers stay those of the fields.
TPrintSettings TfrmPreferences::PrintControlValues() {
    // Starting from a copy of the window's own settings lets fields without a control pass through
    // unchanged, such as the two numbers and PrintFactor.
    TPrintSettings values = *this;
    values.InspectorName = InspectorNameEdit->GetText();
    for (const auto& [box, flag] : PrintBoxes()) values.*flag = box->GetChecked();
    values.DigitalSignature = editDigitalSignaturePath->GetText();
    values.HeaderImage = editHeaderImagePath->GetText();
    values.HeaderImageAlignment = radioHeaderImageAlignment->ItemIndex();
    return values;
}

// The chosen pictures are read before anything is kept: a file that cannot be read is refused
// and the preferences in force, with their pictures, stay as they were. Taken, its path would
// drop the picture in force and be written for every later start to refuse again.
bool TfrmPreferences::ControlsToSettings() {
    TPicture signature, header;
    bool signatureChosen = false, headerChosen = false;
    if (!ReadChosenPicture(editDigitalSignaturePath, signature, signatureChosen) ||
        !ReadChosenPicture(editHeaderImagePath, header, headerChosen))
        return false;
    TPrintSettings values = PrintControlValues();
    values.LetterHeadSpace = EnteredLetterHeadSpace();
    values.ActionLevel = EnteredActionLevel();
    static_cast<TPrintSettings&>(*this) = values;
    // An empty path leaves the picture in force as it is, even though the path field is now empty.
    if (signatureChosen) ImageDigitalSignature->Picture()->Assign(&signature);
    if (headerChosen) ImageHeaderImage->Picture()->Assign(&header);
    return true;
}

// Through the double that the settings file reads, so that the number written reads back as
// the one held.
float TfrmPreferences::EnteredLetterHeadSpace() {
    const AnsiString text = LetterHeadSpaceEdit->GetText();
    // An untouched entry keeps the held value exactly. A held 1.3333 is shown as "1.33", and
    // reading that back would change it.
    return text == shownLetterHeadSpace_
               ? LetterHeadSpace
               : static_cast<float>(static_cast<double>(StrToFloat(text)));
}

double TfrmPreferences::EnteredActionLevel() {
    const AnsiString text = ActionLevelEdit->GetText();
    return text == shownActionLevel_ ? ActionLevel : static_cast<double>(StrToFloat(text));
}

AnsiString TfrmPreferences::KeptText(TUiEdit* edit, const AnsiString& shown,
                                     const AnsiString& stored) {
    return edit->GetText() == shown ? stored : AnsiString();
}

TfrmPreferences::TSiteAnswers TfrmPreferences::SiteAnswers() {
    TSiteAnswers answers;
    TUiEdit* const edits[] = {StructureTypeEdit, YearBuildEdit, SqftEdit, LocationEdit};
    TUiComboBox* const combos[] = {AtomosphericConditionsCB, WindDirCB, WindSpeedCB};
    // The counts follow the two arrays above: four edits and three lists.
    for (int i = 0; i < 4; ++i) answers.Texts[i] = edits[i]->GetText();
    for (int i = 0; i < 3; ++i) answers.Choices[i] = combos[i]->ItemIndex();
    answers.MitigationInstalled = PrintMitigationSystemInstalledchk->GetChecked();
    answers.MitigationWorking = radioMitigationWorking->ItemIndex();
    return answers;
}

void TfrmPreferences::SetSiteAnswers(const TSiteAnswers& answers) {
    TUiEdit* const edits[] = {StructureTypeEdit, YearBuildEdit, SqftEdit, LocationEdit};
    TUiComboBox* const combos[] = {AtomosphericConditionsCB, WindDirCB, WindSpeedCB};
    for (int i = 0; i < 4; ++i) edits[i]->SetText(answers.Texts[i]);
    for (int i = 0; i < 3; ++i) combos[i]->SetItemIndex(answers.Choices[i]);
    PrintMitigationSystemInstalledchk->SetChecked(answers.MitigationInstalled);
    radioMitigationWorking->SetItemIndex(answers.MitigationWorking);
}

// Refused while a print job runs, as the main window's Retrieve: the retrieval reads the test
// the job's pages print.
void TfrmPreferences::btnRetrieveClick(TObject* sender) {
    if (!TRadonMainForm::PrinterFree("Warning", MB_ICONEXCLAMATION)) return;
    RetrieveMonitorInformation();
    // The units captions are refreshed for the units just read.
    RadonUnitsComboBoxChange(sender);
}

// The retrieval reads the device record that the main window shows: the main window then shows
// the test read, as after its own Retrieve. Left showing the earlier test, its averages would be
// saved and printed with the readings of this one.
void TfrmPreferences::RetrieveMonitorInformation() {
    {
        THourglass hourglass;
        try {
            RetrieveWholeTest(*Monitor);
        } catch (const QMCRadonDataError& e) {
            ShowMonitorError(e);
            return;
        }
        // The calibration is marked on the main window's label, without the reminder's box:
        // this window's own retrieval asks nothing of the calibration.
        RadonMainForm->ShowTestReadFromMonitor(false);
        // The controls take the record only after a successful retrieval. A failed one returns
        // above with the controls untouched.
        MonitorRecordToControls();
    }
    // After a retrieval a test always locks the fields and is announced, whatever LockMonitor
    // holds.
    if (MonitorHoldsTest()) {
        LockMonitorFields();
        Application->MessageBox(LockedText, "Message", MB_ICONEXCLAMATION);
    }
    // The clock pickers are enabled again after any lock, whatever the Set Monitor Time box shows.
    DatePicker->SetEnabled(true);
    TimePicker->SetEnabled(true);
    if (!MonitorHoldsTest()) {
        SetupSendRMBtn->SetEnabled(true);
        UnlockMonitorFields();
    }
}

void TfrmPreferences::MonitorRecordToControls() {
    const auto texts = CompanyTexts(std::as_const(*Monitor));
    const auto edits = CompanyEdits();
    // The monitor's texts are padded fields, so trailing blanks are trimmed. The serial number is
    // trimmed on both sides.
    for (int i = 0; i < CompanyTextCount; ++i) edits[i]->SetText(TrimRight(*texts[i]));
    SerialNumberVal->SetCaption(Trim(Monitor->SerialNumber));
    FirmwareVersionVal->SetCaption(UIntToStr(Monitor->FirmwareVersion));
    ModelNumber = Monitor->ModelNumber;
    RadonUnitsComboBox->SetItemIndex(UnitsComboIndex(Monitor->UnitsIndex));
    PinNumberEdit->SetText(Monitor->GetPin());
    const uint16_t* clock = Monitor->SystemTime;
    DatePicker->SetDate(DateOrToday(clock[0], clock[1], clock[2]));
    TimePicker->SetFormat("HH:MM");
    // The clock's hour and minute become "h:m" text, so 9 and 5 give "9:5". An hour of 24 cannot
    // be encoded, and the present time is shown instead.
    TimePicker->SetTime(FixedTextToTimeOrNow(IntToStr(clock[3]) + ":" + IntToStr(clock[4])));
    TimePicker->SetFormat("hh:mm tt");
}

void TfrmPreferences::SetupSendRMBtnClick(TObject*) {
    // This checks the monitor record as last read, not the monitor itself.
    if (MonitorHoldsTest()) {
        Application->MessageBox("Cannot update monitor until test is cleared", "Update Message",
                                MB_OK);
        return;
    }
    THourglass hourglass;
    try {
        SendCompanyPinAndUnits();
    } catch (const QMCRadonDataError& e) {
        // The cursor is restored before the box, so the box is not shown under the hourglass.
        hourglass.Restore();
        ShowMonitorError(e);
        return;
    }
    // A failure of the clock is not caught here: it leaves the handler, the cursor back, for the
    // application's exception handling.
    if (SetMonitorTimeCB->GetChecked()) SendClock();
}

// The PIN is checked before anything else, so a bad one leaves the record and monitor as they were.
void TfrmPreferences::SendCompanyPinAndUnits() {
    Monitor->SetPin(PinNumberEdit->GetText());
    Monitor->UnitsIndex = static_cast<uint32_t>(RadonUnitsComboBox->ItemIndex());
    const auto texts = CompanyTexts(*Monitor);
    for (int i = 0; i < CompanyTextCount; ++i) {
        const CompanyField& field = CompanyFields[i];
        // Each edit's text is padded to its field's send width, so a 4-character city goes out as
        // a 20-character field.
        Monitor->PadString((this->*field.Edit)->GetText(), *texts[i], field.SendWidth);
    }
    Monitor->SendAll();
    const uint8_t payload[2] = {0xB0, 0x00};
    Monitor->SendMessageA(2, 72, 0, payload);
}

void TfrmPreferences::SendClock() {
    int year, month, day, hour, minute, second, ms;
    DecodeDate(DatePicker->Date(), year, month, day);
    DecodeTime(TimePicker->Time(), hour, minute, second, ms);
    // The clock holds year, month, day, hour and minute in this order, the same order
    // MonitorRecordToControls reads. Seconds are dropped.
    const int clock[5] = {year, month, day, hour, minute};
    std::copy(clock, clock + 5, Monitor->SystemTime);
    Monitor->SendSystemTime();
    // Unchecked after a send, so a later send leaves the clock alone unless the box is checked
    // again.
    SetMonitorTimeCB->SetChecked(false);
}

void TfrmPreferences::SetMonitorTimeCBClick(TObject*) {
    const bool setClock = SetMonitorTimeCB->GetChecked();
    DatePicker->SetEnabled(setClock);
    TimePicker->SetEnabled(setClock);
    // Either way, the pickers jump to the present moment.
    DatePicker->SetDate(Now());
    TimePicker->SetTime(Now());
}

void TfrmPreferences::PrintOptionClick(TObject*) {}

void TfrmPreferences::RadonUnitsComboBoxChange(TObject*) {
    if (MonitorHoldsTest()) {
        // The sensor captions are shown only for model 6916, and only while the record holds a
        // test. Otherwise their visibility is left as it was.
        const bool sensors = ModelNumber == "6916";
        TemperatureUnitsLabel->SetVisible(sensors);
        PressureUnitsValue->SetVisible(sensors);
    }
    // Item 0, Bq/m3, goes with Celsius and kPa. Any other item goes with Fahrenheit and inHg.
    const bool metric = RadonUnitsComboBox->ItemIndex() == 0;
    TemperatureUnitsLabel->SetCaption(metric ? "Celsius" : "Fahrenheit");
    PressureUnitsValue->SetCaption(metric ? "kPa" : "inHg");
}

void TfrmPreferences::SelectPicture(TUiEdit* pathEdit) {
    if (!PictureDialog->Execute()) return;
    pathEdit->SetText(PictureDialog->FileName());
    // The caret goes to the end, so the file name rather than the folder is in view.
    pathEdit->SetSelStart(pathEdit->GetText().Length());
}

void TfrmPreferences::btnSelectDigitalSignatureClick(TObject*) {
    SelectPicture(editDigitalSignaturePath);
}

void TfrmPreferences::btnSelectHeaderImageClick(TObject*) { SelectPicture(editHeaderImagePath); }

// Clearing only empties the path. On OK the setting becomes empty, but the picture already loaded
// stays in the hidden image.
void TfrmPreferences::UiToolButton1Click(TObject*) { editDigitalSignaturePath->SetText(""); }

void TfrmPreferences::UiToolButton2Click(TObject*) { editHeaderImagePath->SetText(""); }

void TfrmPreferences::PrintMitigationSystemInstalledchkClick(TObject*) {
    radioMitigationWorking->SetEnabled(PrintMitigationSystemInstalledchk->GetChecked());
}

// OK refuses, in the window's own box with the window open, every entry that the settings
// file's reader would not use (judged by the reader's own rules), and a letter-head space above
// 2 inches; the settings file keeps any other number. Taken, a refused entry would be saved for
// the next start to tell and replace, and one that is no number would raise the conversion
// error, closing the window on an action level with nothing saved.
void TfrmPreferences::btnOKClick(TObject*) {
    // Both numbers are judged before any picture is read, and nothing is kept until every step has
    // passed.
    if (!LetterHeadSpaceEntered() || !ActionLevelEntered()) return;
    if (!ControlsToSettings()) return;
    if (!SaveSettings()) return;
    SetModalResult(mrOk);
}

bool TfrmPreferences::LetterHeadSpaceEntered() {
    const AnsiString text = LetterHeadSpaceEdit->GetText();
    double space = 0;
    // The judge fills space even for an out-of-range text, so the case below can tell its sign.
    switch (JudgeLetterHeadSpace(text, space)) {
        case TNumberFault::None:
            break;
        case TNumberFault::BeyondRange:
            // A number too large for the space's type is still above 2 inches, or below 0.
            if (space > 0) break;
            [[fallthrough]];
        case TNumberFault::BelowZero:
            RefuseEntry(LetterHeadSpaceEdit, "Letter head space can not be less than 0 inches");
            return false;
        default:
            RefuseEntry(LetterHeadSpaceEdit, "'" + text + "' is not a valid floating point value");
            return false;
    }
    // An upper bound the judge does not check: a value such as 2.5 passes the judge and is refused
    // here.
    if (space <= MaxLetterHeadSpace) return true;
    RefuseEntry(LetterHeadSpaceEdit, "Letter head space can not be more than 2 inches");
    return false;
}

bool TfrmPreferences::ActionLevelEntered() {
    const AnsiString text = ActionLevelEdit->GetText();
    double level = 0;
    // Whatever the kind of failure, the action level is refused with the one message.
    if (JudgeNumber(text, level) == TNumberFault::None) return true;
    RefuseEntry(ActionLevelEdit, "'" + text + "' is not a valid floating point value");
    return false;
}

// A settings file that refuses the write is reported; the preferences in force, already copied
// from the entries, become again what the file holds (a write may stop half-way), and the window
// keeps the entries.
bool TfrmPreferences::SaveSettings() {
    try {
        WriteSettings();
        return true;
    } catch (const EIniFileException& error) {
        ReadSettings();
        Application->MessageBox(AnsiString("The preferences could not be saved: ") +
                                    error.what() + "\nThey stay as they were.",
                                "Message", MB_ICONWARNING);
        return false;
    }
}

// The entries checked on OK all lie on the Print sheet.
void TfrmPreferences::RefuseEntry(TUiEdit* edit, const AnsiString& text) {
    Application->MessageBox(text, "Message", MB_OK);
    PageControl->SetActivePage(PrintingSheet);
    if (edit->CanFocus()) edit->SetFocus();
}
