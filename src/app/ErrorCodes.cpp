/*
 * The notices window. Buttons on its bottom panel ask the monitor to report or clear its notices,
 * or save the shown notices in a log file beside the program. A read sends a command to the
 * monitor and turns each set bit of the returned notice bytes into the matching text, in bit
 * order, for the memo. NoticesFound, set by that read, decides whether saving goes ahead. Each
 * monitor exchange goes through AskMonitor, which shows the hourglass and reports a monitor error
 * in a box instead of letting it propagate.
 */
#include "ErrorCodes.h"

#include <optional>

#include "MonitorErrorDisplay.h"
#include "Radon.h"
#include "UiBitBtn.h"
#include "UiGroupBox.h"
#include "UiMemo.h"
#include "UiPageControl.h"
#include "UiPanel.h"
#include "cl_datetime.h"
#include "cl_dialogs.h"
#include "cl_except.h"
#include "cl_hourglass.h"
#include "cl_lists.h"
#include "cl_sys.h"

// Set when the application creates the window at start-up.
TErrorCodesForm* ErrorCodesForm = nullptr;

namespace {

const char* const NoNoticesLine = "No Notices Found.";

}  // namespace

TErrorCodesForm::TErrorCodesForm(TComponent* owner) : TForm(owner) {
    BeginLoading(this);
    SetName("ErrorCodesForm");
    SetCaption("Notices From Monitor");
    SetPosition(poMainFormCenter);
    SetBounds(0, 0, 649, 436);
    CreateControls();
    EndLoading(this);
    OnShow = Bind(this, &TErrorCodesForm::FormShow);
    // The list exists before any read. ReadNotices refills it, and the memo copies it.
    NoticeLines = new TStringList;
    NoticesFound = false;
}

void TErrorCodesForm::BeforeDestruction() {
    TForm::BeforeDestruction();
    delete NoticeLines;
    NoticeLines = nullptr;
}

void TErrorCodesForm::CreateControls() {
    UiPanel4 = PlaceControl<TUiPanel>(this, this, "UiPanel4", 0, 361, 641, 41);
    UiPanel4->SetAlign(alBottom);
    UiPanel4->SetCaption("");
    ReadCodesButton = MakeButton("ReadCodesButton", "Read Notices From Monitor", 8, 170);
    ClearCodesButton = MakeButton("ClearCodesButton", "Clear Notices From Monitor", 186, 170);
    SaveToLogButton = MakeButton("SaveToLogButton", "Save To Log", 364, 120);
    CloseButton = MakeButton("CloseButton", "Close", 538, 95);
    // Close ends the modal showing with mrOk without a handler of its own.
    CloseButton->SetModalResult(mrOk);
    ReadCodesButton->OnClick = Bind(this, &TErrorCodesForm::ReadCodesButtonClick);
    ClearCodesButton->OnClick = Bind(this, &TErrorCodesForm::ClearCodesButtonClick);
    SaveToLogButton->OnClick = Bind(this, &TErrorCodesForm::SaveToLogButtonClick);

    PageControl = PlaceControl<TUiPageControl>(this, this, "PageControl", 0, 0, 641, 361);
    PageControl->SetAlign(alClient);
    MonitorSheet = new TUiTabSheet(this);
    MonitorSheet->SetName("MonitorSheet");
    MonitorSheet->SetPageControl(PageControl);
    // The single sheet hides its tab, so the page control only frames the banner and the memo.
    MonitorSheet->SetTabVisible(false);
    PageControl->SetActivePage(MonitorSheet);

    UiGroupBox5 = PlaceControl<TUiGroupBox>(this, MonitorSheet, "UiGroupBox5", 0, 0, 633, 22);
    UiGroupBox5->SetAlign(alTop);
    UiGroupBox5->SetGroupBoxStyle(gsBanner);
    UiGroupBox5->SetBorderSides(SideBit(sdBottom));
    UiGroupBox5->SetCaption("Notices From The Monitor");
    UiGroupBox5->Font()->SetStyle({fsBold});
    UiGroupBox5->Font()->SetHeight(-13);

    ErrorMemo = PlaceControl<TUiMemo>(this, MonitorSheet, "ErrorMemo", 0, 22, 633, 311);
    ErrorMemo->SetAlign(alClient);
    ErrorMemo->SetScrollBars(ssVertical);
}

TUiBitBtn* TErrorCodesForm::MakeButton(const char* name, const char* caption, int x, int width) {
    auto* button = PlaceControl<TUiBitBtn>(this, UiPanel4, name, x, 8, width, 25);
    button->SetCaption(caption);
    return button;
}

AnsiString TErrorCodesForm::LogFileName() {
    return ExtractFilePath(ExeFileName()) + "ErrorLog.txt";
}

// Each showing starts with an empty memo until Read Notices is pressed again.
void TErrorCodesForm::FormShow(TObject*) { ErrorMemo->Lines()->Clear(); }

void TErrorCodesForm::ReadCodesButtonClick(TObject*) { ReadNotices(); }

bool TErrorCodesForm::AskMonitor(uint8_t command) {
    std::optional<QMCRadonDataError> failure;
    {
        // The hourglass lives only in this block, so the cursor is back before the error box
        // appears. The error is copied out of the catch so that it can be shown after the block.
        THourglass busy;
        try {
            Monitor->SendMessageA(0, command, ReadSubCode, nullptr);
        } catch (const QMCRadonDataError& e) {
            failure = e;
        }
    }
    if (failure) ShowMonitorError(*failure);
    return !failure;
}

void TErrorCodesForm::ReadNotices() {
    // On a failed read the earlier lines and NoticesFound stay as they were.
    if (!AskMonitor(64)) return;
    // NoticeIndex counts bits across all bytes. Bit b of byte k is text 8k + b, so bit 3 of the
    // second byte is text 11.
    NoticeIndex = 0;
    NoticeLines->Clear();
    bool anySet = false;
    for (uint8_t noticeByte : Monitor->ErrorCodes)
        if (AddNoticeTexts(noticeByte)) anySet = true;
    NoticesFound = anySet;
    // With no bit set in any byte, the memo shows a single line saying so, and saving is refused.
    if (!anySet) NoticeLines->Add(NoNoticesLine);
    ErrorMemo->Lines()->Assign(NoticeLines);
}

bool TErrorCodesForm::AddNoticeTexts(uint8_t noticeByte) {
    bool anySet = false;
    // The index advances on every bit, set or not, so each byte covers exactly 8 texts whatever it
    // holds.
    for (int bit = 0; bit < 8; ++bit, ++NoticeIndex) {
        if (!(noticeByte & (1u << bit))) continue;
        // The index is public and left at 32 by every read: one outside the texts raises the
        // lists' index error, as the texts' own lookup does, rather than reading past them.
        CheckListIndex(NoticeIndex, NoticeCount);
        NoticeLines->Add(Monitor->Errors[NoticeIndex]);
        // An empty line follows each text, so notices stand apart in the memo and the log.
        NoticeLines->Add("");
        anySet = true;
    }
    return anySet;
}

void TErrorCodesForm::ClearCodesButtonClick(TObject*) {
    // A failed clear is reported by AskMonitor, and no confirmation follows it.
    if (!AskMonitor(65)) return;
    MessageDlg("Errors in the monitor have been cleared.", mtInformation, {mbOK}, 0);
}

void TErrorCodesForm::SaveToLogButtonClick(TObject*) {
    if (!NoticesFound) {
        MessageDlg("No errors were found in the monitor.", mtInformation, {mbOK}, 0);
        return;
    }
    // The memo's lines already end in CR LF: written as they stand, not as text-mode output
    // that would put a second CR before each LF. A log that cannot be written is said so,
    // never confirmed as saved.
    const AnsiString log = DateToStr(Date()) + "\r\n" + ErrorMemo->Text();
    try {
        WriteFileWhole(LogFileName(), log.c_str(), static_cast<size_t>(log.Length()));
    } catch (const EFCreateError& e) {
        MessageDlg("The notices could not be saved in the log file.\n" + e.Message(), mtError,
                   {mbOK}, 0);
        return;
    }
    MessageDlg("Errors have been saved in a log file.", mtWarning, {mbOK}, 0);
}
