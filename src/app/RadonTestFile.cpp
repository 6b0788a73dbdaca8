// The main window's test data file commands and the text blocks the file and the window share.
#include <exception>
#include <memory>
#include <new>

#include "Preferences.h"
#include "RadonAverages.h"
#include "Radon.h"
#include "RadonMainForm.h"
#include "TestDataFile.h"
#include "UiCheckBox.h"
#include "UiEdit.h"
#include "UiPageControl.h"
#include "UiRadioGroup.h"
#include "cl_dialogs.h"
#include "cl_sys.h"

namespace {

const char* const TextFileFilter = "Text file (*.txt)|*.txt";
const char* const NotFromDeviceText =
    "Only data from the device can be saved into a file.\nPlease connect the device and "
    "retrieve the data.";
const char* const OpenFailedText = "Error occured while opening the file.\n\n";
// The message of an empty required customer field; address 2 and phone may stay empty.
const char* const RequiredFieldTexts[CustomerFieldCount] = {
    "Customer name is a required field.", "Address 1 is a required field.", nullptr,
    "City is a required field.", "State is a required field.", "Zai code is a required field.",
    nullptr};

TTestFileWindow WindowFields(const TRadonMainForm& form) {
    TTestFileWindow window;
    window.MitigationInstalled = frmPreferences->PrintMitigationSystemInstalledchk->GetChecked();
    window.MitigationWorking = frmPreferences->radioMitigationWorking->ItemIndex();
    window.InspectorName = frmPreferences->InspectorName;
    const TAddressEdits billing = form.BillingEdits(), site = form.SiteEdits();
    for (int i = 0; i < CustomerFieldCount; ++i) {
        window.Billing[i] = billing[i]->Text();
        window.Site[i] = site[i]->Text();
    }
    return window;
}

void ShowWindowFields(const TRadonMainForm& form, const TTestFileWindow& window) {
    frmPreferences->PrintMitigationSystemInstalledchk->SetChecked(window.MitigationInstalled);
    frmPreferences->radioMitigationWorking->SetItemIndex(window.MitigationWorking);
    frmPreferences->InspectorName = window.InspectorName;
    const TAddressEdits billing = form.BillingEdits(), site = form.SiteEdits();
    for (int i = 0; i < CustomerFieldCount; ++i) {
        billing[i]->SetText(window.Billing[i]);
        site[i]->SetText(window.Site[i]);
    }
}

// Runs a step of opening a file; any failure, the class library's or another, a file that
// cannot be opened included, is shown behind the open error text and gives false: the window
// would otherwise go on showing the earlier test as if it were the chosen file's.
template <class Step> bool OpenStep(Step step) {
    AnsiString failure;
    try {
        step();
        return true;
    } catch (const Exception& e) {
        failure = e.Message();
    } catch (const std::bad_alloc&) {
        failure = "There is not enough memory to read the file.";
    } catch (const std::exception& e) {
        failure = e.what();
    }
    MessageDlg(OpenFailedText + failure, mtError, {mbOK}, 0);
    return false;
}

// The sensor averages of an opened file: its sensor columns averaged, or for a file without
// them (a 6915's) the averages of zero sums in the display unit, where 0 degrees C is 32 F.
TSensorAverages OpenedSensorAverages(const TRadon& record) {
    if (HasSensorColumns(record)) return AverageSensorReadings(record);
    TSensorAverages zero;
    if (ReadingCount(record) >= 1 && record.UnitsIndex != 0) zero.Temperature = 0 * 1.8 + 32;
    return zero;
}

// A file that would reopen with other averages is saved only when the user says so.
bool AcceptAveragesOfTheFile(const TRadonMainForm& form) {
    const AnsiString change =
        AveragesTheFileWouldChange(*Monitor, WindowFields(form), form.IntervalHours);
    return change.IsEmpty() ||
           MessageDlg(change + "\n\nSave the test all the same?", mtWarning, {mbYes, mbNo}, 0) ==
               mrYes;
}

bool UserReplaces(const AnsiString& fileName) {
    return Application->MessageBox(fileName + " already exists.\nDo you want to replace it?",
                                   "Warning", MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

}  // namespace

void TRadonMainForm::mnuSaveDataClick(TObject*) {
    if (!TestFromMonitor) {
        MessageDlg(NotFromDeviceText, mtWarning, {mbOK}, 0);
        return;
    }
    if (Monitor->CF1 == 0) {
        MessageDlg("There is no data to save.", mtError, {mbOK}, 0);
        return;
    }
    SaveDialog1->SetFilter(TextFileFilter);
    if (!BuildCustomerText()) return;
    // The whole text is built before a file is chosen: a test whose readings cannot be written
    // (an interval without hours) raises here, before any file is touched, so no file is left
    // cut after its header.
    if (!AcceptAveragesOfTheFile(*this)) return;
    const AnsiString text = TestDataFileText(*Monitor, WindowFields(*this), ProductVersionText());
    const AnsiString fileName = ChooseTextFileToSave(testFileName_);
    if (fileName.IsEmpty()) return;
    // The file is written from the text itself; its readings, as counts, are then left on the
    // clipboard too, where Copy Raw Data leaves them converted.
    if (WriteTextFile(fileName, text))
        PutOnClipboard(BuildRawDataText(false), "The test was saved to " + fileName,
                       "its readings");
}

// Refused while a print job runs: the printer lets the window's commands run during the job,
// whose pages would then print the opened test in place of the one the preview showed.
void TRadonMainForm::mnuLoadDataClick(TObject*) {
    if (!PrinterFree("Warning", MB_ICONEXCLAMATION)) return;
    OpenDialog1->SetFilter(TextFileFilter);
    if (!OpenDialog1->Execute()) return;
    const auto test = std::make_unique<TLoadedTest>();
    if (!OpenStep([&] { LoadTestDataFile(OpenDialog1->FileName(), *test); })) return;
    CopyTestFileFields(test->Record, *Monitor);
    ShowWindowFields(*this, test->Window);
    const TSensorAverages sensors = OpenedSensorAverages(*Monitor);
    AvgTemperature = sensors.Temperature;
    AvgPressure = sensors.Pressure;
    AvgHumidity = sensors.Humidity;
    TestFromMonitor = false;
    OpenStep([&] { ShowLoadedTest(); });
}

void TRadonMainForm::btnCopyAddressClick(TObject*) {
    const TAddressEdits billing = BillingEdits(), site = SiteEdits();
    for (int i = 0; i < CustomerFieldCount; ++i) site[i]->SetText(billing[i]->Text());
}

bool TRadonMainForm::BuildCustomerText() {
    for (const TAddressEdits& edits : {BillingEdits(), SiteEdits()}) {
        for (int i = 0; i < CustomerFieldCount; ++i) {
            if (!RequiredFieldTexts[i] || !Trim(edits[i]->Text()).IsEmpty()) continue;
            MessageDlg(RequiredFieldTexts[i], mtError, {mbOK}, 0);
            UiPageControl1->SetActivePage(InspectionSheet);
            edits[i]->SetFocus();
            return false;
        }
    }
    CustomerText = CustomerBlockText(WindowFields(*this));
    return true;
}

AnsiString TRadonMainForm::CompanyBlockText() {
    return ::CompanyBlockText(frmPreferences->InspectorName, *Monitor);
}

AnsiString TRadonMainForm::InspectorInfoText() {
    return ::InspectorInfoText(frmPreferences->InspectorName, *Monitor);
}

AnsiString TRadonMainForm::ReadFieldValue(TStream& stream) { return ::ReadFieldValue(stream); }

// The dialog starts from the command's own last name: the shared dialog would otherwise offer
// the test file's name to Write Raw Data, and Enter would replace the saved test with the raw
// text. An existing file is replaced only when the user says so, for the same reason; No
// brings the dialog back with the chosen name in place, as the system's own question does.
AnsiString TRadonMainForm::ChooseTextFileToSave(AnsiString& lastName) {
    SaveDialog1->SetFilter(TextFileFilter);
    SaveDialog1->SetFileName(lastName);
    for (;;) {
        if (!SaveDialog1->Execute()) return AnsiString();
        const AnsiString fileName = WithTxtExtension(SaveDialog1->FileName());
        if (!FileExists(fileName) || UserReplaces(fileName)) {
            lastName = fileName;
            return fileName;
        }
    }
}

bool TRadonMainForm::WriteTextFile(const AnsiString& fileName, const AnsiString& text) {
    try {
        WriteFileWhole(fileName, text.c_str(), static_cast<size_t>(text.Length()));
        return true;
    } catch (const EStreamError& e) {
        MessageDlg(e.Message(), mtError, {mbOK}, 0);
        return false;
    }
}
