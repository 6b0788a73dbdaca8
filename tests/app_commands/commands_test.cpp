// The main window's commands: every menu entry and toolbar button against its handler, the
// view toggles, Clear Screen, the preferences entry points and the print preferences copy, the
// picture slots with good, broken and cancelled files, help, about and closing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "DynamicHTMLHelp.h"
#include "ErrorCodes.h"
#include "GIFImage.h"
#include "Preferences.h"
#include "PreviewDialog.h"
#include "QMCAbout.h"
#include "Radon.h"
#include "RadonMainForm.h"
#include "ReportPicture.h"
#include "SettingsFile.h"
#include "UiBitBtn.h"
#include "UiCheckBox.h"
#include "UiEdit.h"
#include "UiGroupBox.h"
#include "UiLabel.h"
#include "UiMenuController.h"
#include "UiPageControl.h"
#include "UiPollingStatus.h"
#include "UiProgressStatus.h"
#include "UiRadioGroup.h"
#include "UiStatusBar.h"
#include "UiStatusPane.h"
#include "UiToolButton.h"
#include "UiToolbar.h"
#include "UiVersionInfo.h"
#include "cl_clipboard.h"
#include "cl_dialogs.h"
#include "cl_extctrls.h"
#include "cl_imagelist.h"
#include "cl_jpeg.h"
#include "cl_menus.h"
#include "cl_number.h"
#include "cl_printer.h"
#include "cl_sys.h"
#include "main_window_environment.h"
#include "test_pump.h"

namespace {

// Drives the main window's commands end to end on the single RadonMainForm built by the global
// environments, the main window being set to port 9, a port that does not exist. A command is
// fired in three ways: by calling its handler, by a WM_COMMAND for its menu item, and by a click
// posted on its toolbar button. EffectRecorder captures what each route shows, answering message
// boxes and common dialogs with Cancel and cancelling modal windows on a timer. WhileModal runs
// checks inside one modal window. Tests put back what they change on the shared window, because
// the tests after them use it.
const auto* environment = ::testing::AddGlobalTestEnvironment(new ControlsEnvironment);

AnsiString Fixture(const char* name) {
    // For example, "../commands_test.cpp" becomes "..\commands_test.cpp" under the fixture folder
    // on drive Z:.
    std::string path = std::string("Z:") + COMMANDS_FIXTURE_DIR + "/" + name;
    for (char& c : path)
        if (c == '/') c = '\\';
    return AnsiString(path.c_str());
}

void Choose(TMenuItem* item) {
    // WM_COMMAND carrying the item's command id is what Windows sends when the entry is picked;
    // SendMessageA returns only after the handler has run.
    SendMessageA(RadonMainForm->WindowHandle(), WM_COMMAND, MAKEWPARAM(item->Command(), 0), 0);
    // Messages the handler posted are processed before the caller checks anything.
    Application->ProcessMessages();
}

void ClickToolButton(TUiToolButton* button) {
    // A hidden button cannot take a click. In this void helper the ASSERT only returns from the
    // helper.
    ASSERT_TRUE(button->Visible());
    // The click is posted at the button's centre, in the toolbar's client coordinates.
    PostClick(RadonMainForm->Toolbar->WindowHandle(), button->Left() + button->Width() / 2,
              button->Top() + button->Height() / 2);
    Application->ProcessMessages();
}

void ClickButton(TWinControl* button) {
    PostClick(button->WindowHandle());
    Application->ProcessMessages();
}

// Runs `inside` once while `form` is shown modally by `command`; false when it never showed.
bool WhileModal(TCustomForm* form, const std::function<void()>& inside,
                const std::function<void()>& command) {
    // Every 50 ms the timer checks whether the form is modal and, on the first tick that finds it
    // so, runs `inside`. `command` must open the modal loop, which dispatches the timer messages,
    // and `inside` must end that loop or `command` never returns.
    bool ran = false;
    // The timer is made with no owner and freed after the command, so it never outlives this call.
    auto* timer = new TTimer(nullptr);
    timer->SetInterval(50);
    timer->SetOnTimer([&](TObject*) {
        if (ran || !form->FormState().count(fsModal)) return;
        ran = true;
        inside();
    });
    command();
    timer->Free();
    return ran;
}

// What a command shows the user, in order: message boxes, common dialogs and modal windows,
// each answered with Cancel; then what it changed of the clipboard and the progress pane.
class EffectRecorder {
public:
    // The current message-box hook is saved for the destructor. ExecuteDialog is reset to null on
    // destruction, not restored.
    EffectRecorder() : savedBox_(Hooks().ShowMessageBox) {
        // Puts a marker text on the clipboard and sets the progress to 100, so Take can see what a
        // command changed.
        Reset();
        Hooks().ShowMessageBox = [this](const AnsiString& text, const AnsiString&, unsigned) {
            effects_.push_back("box: " + std::string(text.c_str()));
            return IDCANCEL;
        };
        Hooks().ExecuteDialog = [this](TCommonDialog& dialog) {
            effects_.push_back("dialog: " + std::string(dialog.ClassName().c_str()));
            return false;
        };
        timer_ = new TTimer(nullptr);
        timer_->SetInterval(50);
        // Every 50 ms each modal window still open is recorded and cancelled.
        timer_->SetOnTimer([this](TObject*) { CancelModalWindows(); });
    }
    ~EffectRecorder() {
        timer_->Free();
        Hooks().ExecuteDialog = nullptr;
        Hooks().ShowMessageBox = savedBox_;
    }
    EffectRecorder(const EffectRecorder&) = delete;
    EffectRecorder& operator=(const EffectRecorder&) = delete;

    std::vector<std::string> Take() {
        // Five rounds of messages with 5 ms sleeps let posted work and the timer run before
        // anything is read.
        for (int i = 0; i < 5; ++i) {
            Application->ProcessMessages();
            Sleep(5);
        }
        const AnsiString clipboard = Clipboard()->AsText();
        // Any clipboard content other than the marker counts. Its trimmed text is cut to 12
        // characters, exactly "Error Flags:"; a bitmap has no text, so it shows as "clipboard: ".
        if (clipboard != ClipboardMark)
            effects_.push_back("clipboard: " + std::string(Trim(clipboard).c_str()).substr(0, 12));
        const int percent = RadonMainForm->ProgressStatus->Percent();
        // A percent left at anything but 100 is recorded, for example "progress: 105".
        if (percent != 100) effects_.push_back("progress: " + std::to_string(percent));
        // Resets the marker and percent for the next command, then swap hands back the effects and
        // leaves the list empty.
        Reset();
        std::vector<std::string> taken;
        taken.swap(effects_);
        return taken;
    }

private:
    static constexpr const char* ClipboardMark = "the user's text";

    void Reset() {
        Clipboard()->SetAsText(ClipboardMark);
        RadonMainForm->ProgressStatus->SetPercent(100);
    }

    void CancelModalWindows() {
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TCustomForm* form = Screen->Forms(i);
            // Skips windows that are not modal or already have a result, so each window is
            // recorded once while its modal loop ends.
            if (!form->FormState().count(fsModal) || form->ModalResult() != mrNone) continue;
            effects_.push_back("window: " + std::string(form->Caption().c_str()));
            // mrCancel ends that window's modal loop as the Cancel button would.
            form->SetModalResult(mrCancel);
        }
    }

    std::function<int(const AnsiString&, const AnsiString&, unsigned)> savedBox_;
    std::vector<std::string> effects_;
    TTimer* timer_;
};

// A port that does not exist: monitor requests fail at once.
const auto* mainWindow = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment(9));

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts with no recorded boxes and the Inspection sheet active.
        Boxes().clear();
        RadonMainForm->UiPageControl1->SetActivePage(RadonMainForm->InspectionSheet);
        Application->ProcessMessages();
    }
    void TearDown() override {
        // Clears any dialog hook a test left and deletes the settings file that commands may have
        // written.
        Hooks().ExecuteDialog = nullptr;
        DeleteFileA(SettingsFileName().c_str());
    }
    TRadonMainForm& form = *RadonMainForm;
};

TEST_F(CommandsTest, MenuBarEntriesWithTheirCaptionsStatesAndGlyphList) {
    struct Entry {
        TMenuItem* item;
        TMenuItem* parent;
        const char* caption;
        bool visible, enabled, checked;
    };
    TRadonMainForm& f = form;
    TMenuItem* bar = f.MainMenu->Items();
    // Hidden entries: Print to PDF, Preferences, Monitor Information, Software Reset and Firmware
    // Download; Firmware Download is the only disabled one. Only the three View toggles start
    // checked.
    const Entry entries[] = {
        {f.File1, bar, "&File", true, true, false},
        {f.Data1, f.File1, "Retrieve Data", true, true, false},
        {f.mnuSaveData, f.File1, "Save Measured Data...", true, true, false},
        {f.mnuLoadData, f.File1, "Open Measured Data...", true, true, false},
        {f.Print1, f.File1, "&Print", true, true, false},
        {f.TestResults1, f.Print1, "&Test Results", true, true, false},
        {f.PrintPreview1, f.File1, "Print Preview", true, true, false},
        {f.PrinttoPDF1, f.File1, "Print to PDF", false, true, false},
        {f.PrintSetup1, f.File1, "Print Set&up...", true, true, false},
        {f.Exit, f.File1, "&Exit", true, true, false},
        {f.Edit1, bar, "&Edit", true, true, false},
        {f.CopyDatamnu, f.Edit1, "&Copy Raw Data", true, true, false},
        {f.submnuCopyChart, f.Edit1, "Copy Char&t", true, true, false},
        {f.WriteRawDatasubmnu, f.Edit1, "&Write Raw Data", true, true, false},
        {f.View1, bar, "&View", true, true, false},
        {f.SubMenuViewToolbar, f.View1, "&Toolbar", true, true, true},
        {f.SubMenuViewLabel, f.View1, "Toolbar &Label", true, true, true},
        {f.SubMenuViewStatusBar, f.View1, "&Status Bar", true, true, true},
        {f.SubMenuErrorCodes, f.View1, "View Notices...", true, true, false},
        {f.Setup1, bar, "&Setup", true, true, false},
        {f.Preferences, f.Setup1, "&Preferences...", false, true, false},
        {f.submnuMonitorInformation, f.Setup1, "&Monitor Information...", false, true, false},
        {f.submnuPrintingPreferences, f.Setup1, "&Monitor Settings...", true, true, false},
        {f.subMenuPrintPreferences, f.Setup1, "&Print Preferences...", true, true, false},
        {f.SerialPort1, f.Setup1, "&Select Serial Port...", true, true, false},
        {f.SoftwareReset1, f.Setup1, "Software Reset", false, true, false},
        {f.FirmwareDownload2, f.Setup1, "Firmware Download", false, false, false},
        {f.Help1, bar, "&Help", true, true, false},
        {f.Manual1, f.Help1, "&Contents...", true, true, false},
        {f.About, f.Help1, "&About...", true, true, false},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.caption);
        EXPECT_EQ(e.item->Caption(), e.caption);
        EXPECT_EQ(e.item->Parent(), e.parent);
        EXPECT_EQ(e.item->Visible(), e.visible);
        EXPECT_EQ(e.item->Enabled(), e.enabled);
        EXPECT_EQ(e.item->Checked(), e.checked);
        // Every entry must be hooked by the menu controller, since the main menu is owner-drawn.
        EXPECT_TRUE(f.UiMenuController1->IsHooked(e.item)) << "drawn by the menu controller";
    }
    EXPECT_EQ(f.WriteRawDatasubmnu->Hint(), "Write Raw Data In A File");
    EXPECT_EQ(f.Menu(), f.MainMenu);
    EXPECT_TRUE(f.MainMenu->OwnerDraw());
    EXPECT_EQ(f.MainMenu->Images(), f.ImageList1);
    EXPECT_EQ(f.ImageList1->Width(), 16);
    EXPECT_GE(f.ImageList1->Count(), 27);
    // The menu Windows shows on the window is this main menu's handle.
    EXPECT_EQ(GetMenu(f.WindowHandle()), f.MainMenu->Handle());
}

TEST_F(CommandsTest, ToolbarButtonsInOrderWithCaptionsHintsAndGlyphs) {
    struct Button {
        const char* name;
        const char* caption;
        const char* hint;
    };
    const Button buttons[] = {
        {"ToolButtonOpen", "Open", "Open Measured Data"},
        {"ToolButtonSave", "Save", "Save Measured Data"},
        {"UiSpacer1", "", ""},
        {"ToolButtonPrint", "Print", "Print Test Results"},
        {"ToolButtonPrintPreview", "Print Preview", "Print Preview"},
        {"UiSpacer2", "", ""},
        {"ToolButtonCopy", "Copy Data", "Copy Raw Data To Clipboard"},
        {"ToolButtonCopyChart", "Copy Chart", "Copy Chart To Clipboard"},
        {"ToolButtonWrite", "Write Into File", "Write Raw Data Into File"},
        {"UiSpacer3", "", ""},
        {"ToolButtonPreferences", "Monitor Settings", "Set Monitor Settings"},
        {"testChangeOptions", "Print Preferences", "Set Print Preferences"},
        {"ToolButtonSerial", "Select Serial Port", "Select Serial Port"},
        {"UiSpacer4", "", ""},
        {"ToolButtonHelp", "Help", "View Help"},
    };
    TUiToolbar* bar = form.Toolbar;
    // Exactly 15 controls, in the listed order: 11 buttons and 4 spacers.
    ASSERT_EQ(bar->ControlCount(), 15);
    int right = 0;
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(buttons[i].name);
        TControl* control = bar->Controls(i);
        EXPECT_EQ(control->Name(), buttons[i].name);
        // Each control starts at or after the right edge of the one before, so none overlap.
        EXPECT_GE(control->Left(), right);
        right = control->Left() + control->Width();
        auto* button = dynamic_cast<TUiToolButton*>(control);
        // Spacers are checked only for name and position.
        if (!button) continue;
        EXPECT_EQ(button->Caption(), buttons[i].caption);
        EXPECT_EQ(button->Hint(), buttons[i].hint);
        EXPECT_EQ(button->ImageList(), form.ImageList1);
        EXPECT_GE(button->ImageIndex(), 0);
        EXPECT_LT(button->ImageIndex(), form.ImageList1->Count());
        EXPECT_EQ(button->Layout(), blGlyphTop);
        EXPECT_TRUE(button->ShowCaption());
        // 60 wide, or wider where the caption needs it on one line.
        TBitmap measure;
        measure.Canvas()->SetFont(button->Font());
        // Width is max(60, caption width + 8): a caption 70 pixels wide gives 78, and one 40 wide
        // gives 60.
        EXPECT_EQ(button->Width(), std::max(60, measure.Canvas()->TextWidth(button->Caption()) + 8));
        EXPECT_EQ(button->Height(), 40);
    }
    EXPECT_TRUE(form.ShowHint());
}

TEST_F(CommandsTest, PicturesSheetHasSixEmptySlotsInTwoRows) {
    TImage* const images[] = {form.Image1, form.Image2, form.Image3,
                              form.Image4, form.Image5, form.Image6};
    TUiBitBtn* const buttons[] = {form.UiBtnImage1, form.UiBtnImage2, form.UiBtnImage3,
                                  form.UiBtnImage4, form.UiBtnImage5, form.UiBtnImage6};
    TUiCheckBox* const checks[] = {form.cbPrintImage1, form.cbPrintImage2, form.cbPrintImage3,
                                   form.cbPrintImage4, form.cbPrintImage5, form.cbPrintImage6};
    TUiEdit* const comments[] = {form.txtImage1Comments, form.txtImage2Comments,
                                 form.txtImage3Comments, form.txtImage4Comments,
                                 form.txtImage5Comments, form.txtImage6Comments};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        const AnsiString n = IntToStr(i + 1);
        EXPECT_EQ(images[i]->Name(), "Image" + n);
        EXPECT_EQ(images[i]->Parent()->Width(), 217);
        EXPECT_EQ(images[i]->Parent()->Height(), 169);
        EXPECT_TRUE(images[i]->Center());
        EXPECT_TRUE(images[i]->Proportional());
        EXPECT_TRUE(images[i]->AutoSize());
        EXPECT_EQ(images[i]->Picture()->Graphic(), nullptr);
        EXPECT_EQ(buttons[i]->Name(), "UiBtnImage" + n);
        EXPECT_EQ(buttons[i]->Caption(), "Select Picture...");
        EXPECT_EQ(checks[i]->Name(), "cbPrintImage" + n);
        EXPECT_EQ(checks[i]->Caption(), "Print Picture");
        EXPECT_FALSE(checks[i]->GetChecked());
        EXPECT_EQ(comments[i]->Name(), "txtImage" + n + "Comments");
        EXPECT_EQ(comments[i]->Text(), "");
        // Slots fill rows of three: slot 5 (i = 4) is row 1, column 1, so its panel top equals
        // Image4's and its left equals Image2's.
        const int row = i / 3, column = i % 3;
        EXPECT_EQ(images[i]->Parent()->Top(), images[3 * row]->Parent()->Top());
        EXPECT_EQ(images[i]->Parent()->Left(), images[column]->Parent()->Left());
        if (column > 0) {
            // Panels are 217 wide, so a left edge more than 217 past the previous one leaves a gap
            // between neighbours.
            EXPECT_GT(images[i]->Parent()->Left(), images[i - 1]->Parent()->Left() + 217);
        }
    }
    // The second row lies below the first row's comment edits.
    EXPECT_GT(form.Image4->Parent()->Top(), form.txtImage1Comments->Top());
    // Slot 1's caption reads upwards beside it, the label's text turned by its angle.
    TUiLabel* cover = form.CoverPagePictureLabel;
    EXPECT_EQ(cover->Caption(), "Cover Page Picture");
    EXPECT_EQ(cover->Angle(), 90);
    EXPECT_EQ(cover->Height(), 169);
    EXPECT_EQ(cover->Top(), form.Image1->Parent()->Top());
    EXPECT_LT(cover->Left() + cover->Width(), form.Image1->Parent()->Left());
    EXPECT_EQ(form.btnCopyAddress->Caption(), "Copy Billing Address to Site Address");
    EXPECT_EQ(form.btnCopyAddress->Parent(), form.CustomerNameEdit->Parent());
    EXPECT_EQ(form.OpenDialog1->Title(), "Load Measured Data");
    EXPECT_NE(form.SaveDialog1, nullptr);
    EXPECT_NE(form.PrintDialog, nullptr);
    EXPECT_NE(form.PrinterSetupDialog, nullptr);
    EXPECT_TRUE(static_cast<bool>(form.ApplicationEvents1->OnHelp));
}

// Height of `text` drawn word-wrapped into `width` pixels with `label`'s font.
int WrappedHeight(TUiLabel* label, const AnsiString& text, int width) {
    TBitmap measure;
    measure.Canvas()->SetFont(label->Font());
    // A rect with a zero bottom: DT_CALCRECT makes DrawTextA only measure, setting rect.bottom to
    // the height of the text wrapped at `width`; nothing is drawn.
    RECT rect = {0, 0, width, 0};
    DrawTextA(measure.Canvas()->Handle(), text.c_str(), -1, &rect,
              DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    return rect.bottom;
}

// The sheets, the Inspection sheet's captions and fixed texts, and the checklist, as the main
// window shows them before any test: each fixed text wraps its words inside its label's place
// and stands there whole.
TEST_F(CommandsTest, SheetsCaptionsAndFixedTextsOfTheMainWindow) {
    EXPECT_EQ(form.Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(form.Position(), poScreenCenter);
    const std::pair<TUiTabSheet*, const char*> sheets[] = {{form.InspectionSheet, "Inspection"},
                                                           {form.ChartSheet, " Chart "},
                                                           {form.ImagesSheet, "Pictures"},
                                                           {form.TabSheet1, "Checklist"}};
    ASSERT_EQ(form.UiPageControl1->PageCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form.UiPageControl1->Pages(i), sheets[i].first);
        EXPECT_EQ(sheets[i].first->Caption(), sheets[i].second);
    }
    EXPECT_EQ(form.ButtonRetrive->Caption(), "Retrieve Data From Monitor");
    EXPECT_TRUE(form.ButtonRetrive->Default());
    EXPECT_EQ(form.UiBitBtn2->Caption(), "Close");
    EXPECT_EQ(form.buttonClearScreen->Caption(), "Clear Screen");

    const std::pair<const char*, const char*> identity[] = {
        {"ModelNumberLB", "Model Number:"}, {"SerialNumberLB", "Serial Number:"},
        {"CalibrationDateLB", "Calibration Date:"}, {"BatteryStatusLB", "Battery:"},
        {"CFLB", "CF:"}};
    // Identity labels are found by component name and checked by caption.
    for (const auto& [name, caption] : identity) {
        auto* label = dynamic_cast<TUiLabel*>(form.FindComponent(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->Caption(), caption);
    }
    // Each test value label stands right of its caption, on the caption's line.
    const std::pair<const char*, const char*> values[] = {
        {"Start Time:", "StartDateVal"}, {"Measurements:", "NumMeasurementsVal"},
        {"Measurement Interval:", "MeasurementIntervalVal"}, {"Hours Delayed:", "HoursDelayVal"},
        {"Test Duration:", "TestDurationVal"}, {"Overall Average:", "LabelOverallAverage"},
        {"EPA Average:", "LabelEPAAverage"}};
    TWinControl* testGroup = form.StartDateVal->Parent();
    for (const auto& [caption, name] : values) {
        SCOPED_TRACE(caption);
        auto* value = dynamic_cast<TUiLabel*>(form.FindComponent(name));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->Parent(), testGroup);
        TControl* captionLabel = nullptr;
        // The caption label is found by its text among the group's controls; the last match wins.
        for (int i = 0; i < testGroup->ControlCount(); ++i) {
            auto* label = dynamic_cast<TUiLabel*>(testGroup->Controls(i));
            if (label && label->Caption() == caption) captionLabel = label;
        }
        ASSERT_NE(captionLabel, nullptr);
        EXPECT_EQ(captionLabel->Top(), value->Top());
        // The caption ends at or before the value's left edge.
        EXPECT_LE(captionLabel->Left() + captionLabel->Width(), value->Left());
    }

    // The customer's rows: a caption, the billing edit and the site edit on one line.
    const std::pair<const char*, const char*> customerRows[] = {
        {"Name", "CustomerNameEdit"},         {"Address 1", "CustomerAddress1Edit"},
        {"Address 2", "CustomerAddress2Edit"}, {"City", "CustomerCityEdit"},
        {"State/Province", "CustomerStateEdit"}, {"Zip", "CustomerZipEdit"},
        {"Phone Number", "CustomerPhoneNumberEdit"}};
    TWinControl* customer = form.CustomerNameEdit->Parent();
    // Returns the last label in `parent` with that caption, or null.
    auto captionIn = [](TWinControl* parent, const AnsiString& caption) -> TControl* {
        for (int i = 0; i < parent->ControlCount(); ++i) {
            auto* label = dynamic_cast<TUiLabel*>(parent->Controls(i));
            if (label && label->Caption() == caption) return label;
        }
        return nullptr;
    };
    TControl* billingHead = captionIn(customer, "Billing Address");
    TControl* siteHead = captionIn(customer, "Site Address");
    ASSERT_TRUE(billingHead && siteHead);
    for (const auto& [caption, name] : customerRows) {
        SCOPED_TRACE(name);
        auto* billing = dynamic_cast<TUiEdit*>(form.FindComponent(name));
        auto* site = dynamic_cast<TUiEdit*>(form.FindComponent(AnsiString("Site") + name));
        TControl* rowCaption = captionIn(customer, caption);
        ASSERT_TRUE(billing && site && rowCaption);
        EXPECT_EQ(billing->Parent(), customer);
        EXPECT_EQ(site->Parent(), customer);
        EXPECT_EQ(billing->Top(), site->Top());
        EXPECT_LT(rowCaption->Left(), billing->Left());
        EXPECT_LT(billing->Left(), site->Left());
        // Each column head may start at most 2 pixels left of its column's edits.
        EXPECT_GE(billingHead->Left(), billing->Left() - 2);
        EXPECT_GE(siteHead->Left(), site->Left() - 2);
    }

    const std::pair<const char*, const char*> fixedTexts[] = {
        {"labelRadonRiskInfo",
         "Radon is the second leading cause of lung cancer, after smoking.  The US EPA and "
         "Surgeon General strongly recommend taking further action when a homes radon test "
         "results are 4.0 pCi/l or greater.  The concentration of radon in the home is measured "
         "in picocuries per liter of air (pCi/l).  Radon levels less than 4.0 pCi/l still pose "
         "some risk and in many cases may be reduced.  If the radon level in the home is between "
         "2.0 and 4.0 pCi/l, the EPA still recommends that you consider fixing the home.  The "
         "average indoor radon level is estimated to be about 1.3 pCi/l; roughly 0.4 pCi/l of "
         "radon is normally found in the outside air.  The higher the home radon level, the "
         "greater the health risk. Even homes with very high radon levels can be reduced to "
         "below 4.0 pCi/l and many homes can be reduced to 2.0 pCi/l or less."},
        {"UiLabel21", "Continuous Monitor Results:"},
        {"labelResult1", "Single test result average 4.0 pCi/l or more"},
        {"UiLabel30", "Fix the home"},
        {"labelResult2", "Single test result average between 2.0 and 4.0 pCi/l                  "},
        {"UiLabel31", "Consider fixing the home"},
        {"labelResult3",
         "Less than 4.0 pCi/l: confirm the low result by testing again at least every two years "
         "and whenever significant changes to the home structure or mechanical systems occur."},
        {"labelResult4",
         "Test during different seasons and different weather conditions to reduce your risk of "
         "exposure."},
        {"UiLabel23", "* Prior Notice of Inspection"},
        {"UiLabel24", "* Closed House Conditions Met"},
        {"UiLabel26", "* Non-Interference Agreement"},
    };
    for (const auto& [name, text] : fixedTexts) {
        SCOPED_TRACE(name);
        auto* label = dynamic_cast<TUiLabel*>(form.FindComponent(name));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Caption(), text);
        EXPECT_TRUE(label->WordWrap());
        // A wrapped height within the label's height means no line is cut off.
        EXPECT_LE(WrappedHeight(label, text, label->Width()), label->Height()) << "shown whole";
        EXPECT_LE(label->Left() + label->Width(), label->Parent()->ClientWidth());
    }
    // The result texts and their advice stand side by side, the words of one clear of the
    // other's.
    for (const auto& [text, advice] : {std::pair{"labelResult1", "UiLabel30"},
                                       std::pair{"labelResult2", "UiLabel31"}}) {
        auto* left = static_cast<TUiLabel*>(form.FindComponent(text));
        auto* right = static_cast<TUiLabel*>(form.FindComponent(advice));
        TBitmap measure;
        measure.Canvas()->SetFont(left->Font());
        EXPECT_EQ(left->Top(), right->Top()) << text;
        // TrimRight drops labelResult2's trailing spaces, so only the drawn words must end before
        // the advice label.
        EXPECT_LT(left->Left() + measure.Canvas()->TextWidth(TrimRight(left->Caption())),
                  right->Left())
            << text;
    }

    const char* const checklist[] = {
        "The location of the detector was selected so the detector was not to be disturbed "
        "during testing.",
        "The detector was not located near drafts caused by HVAC vents, windows and doors.",
        "The detector was not placed near areas of excessive heat, such as a fireplace or in "
        "direct sunlight.",
        "The detector was placed within the breathing zone of 6 to 8 feet, 20 inches above the "
        "floor level and 4 inches away from other objects to not impede air flow.",
        "The detector was not placed within 1 foot  of outside walls of the home or within 3 "
        "feet  of any windows or doors to the exterior of the home. ",
        "The monitor was not placed in a kitchen, laundry room, root cellar, garage, crawl space "
        "or sump area. ",
        "Whole house fans were turned off during testing.",
        "Portable window fans were removed or sealed in place prior to testing.",
        "Window air conditioners were operable in recirculation mode only.",
        "Ceiling fans, portable dehumidifiers, portable humidifiers, portable air filters, and "
        "all window air conditioners are not operated within 20 feet of the detector.",
    };
    std::vector<TUiCheckBox*> boxes;
    // The ten checkboxes are sorted by Top, so they are compared in screen order, not creation
    // order.
    for (int i = 0; i < form.TabSheet1->ControlCount(); ++i)
        if (auto* box = dynamic_cast<TUiCheckBox*>(form.TabSheet1->Controls(i)))
            boxes.push_back(box);
    ASSERT_EQ(boxes.size(), 10u);
    std::sort(boxes.begin(), boxes.end(),
              [](TUiCheckBox* a, TUiCheckBox* b) { return a->Top() < b->Top(); });
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(boxes[i]->Caption(), checklist[i]);
        EXPECT_FALSE(boxes[i]->GetChecked());
    }
}

// Each show of the main window reads the print preferences from the settings file again and
// opens on the Inspection sheet, whichever sheet was shown when it was hidden.
TEST_F(CommandsTest, EveryShowRereadsThePrintPreferencesAndOpensOnTheInspectionSheet) {
    for (double level : {6.5, 7.25}) {
        SCOPED_TRACE(level);
        form.Hide();
        Application->ProcessMessages();
        // The Chart sheet is made active while the window is hidden, so the next Show must switch
        // back.
        form.UiPageControl1->SetActivePage(form.ChartSheet);
        {
            TIniFile ini(SettingsFileName());
            TPrintSettingsEntry entry;
            entry.Flags.InspectorName = "Pat Inspector";
            entry.LetterHeadSpaceText = "0";
            entry.ActionLevelText = FloatToStr(level);
            WritePrintSettings(ini, entry);
        }
        form.Show();
        Application->ProcessMessages();
        EXPECT_EQ(frmPreferences->ActionLevel, level);
        EXPECT_EQ(frmPreferences->InspectorName, "Pat Inspector");
        EXPECT_EQ(form.UiPageControl1->ActivePage(), form.InspectionSheet);
    }
    // Puts the preferences window's settings part back to its defaults for the tests after this
    // one.
    static_cast<TPrintSettings&>(*frmPreferences) = TPrintSettings{};
}

// The status bar's panes left to right: the clock, the three key states, the progress bar, the
// fixed text and the version from the program's version resource.
TEST_F(CommandsTest, StatusBarPanesFromLeftToRight) {
    std::vector<TControl*> panes;
    // Only visible panes count, sorted by their left edges.
    for (int i = 0; i < form.StatusBar->ControlCount(); ++i)
        if (form.StatusBar->Controls(i)->Visible()) panes.push_back(form.StatusBar->Controls(i));
    std::sort(panes.begin(), panes.end(),
              [](TControl* a, TControl* b) { return a->Left() < b->Left(); });
    ASSERT_EQ(panes.size(), 7u);
    auto* clock = dynamic_cast<TUiClockStatus*>(panes[0]);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->Format(), "dddddd tt");
    const TUiToggleKey keys[] = {tkCapsLock, tkNumLock, tkScrollLock};
    for (int i = 0; i < 3; ++i) {
        auto* key = dynamic_cast<TUiKeyStatus*>(panes[1 + i]);
        ASSERT_NE(key, nullptr) << i;
        EXPECT_EQ(key->Key(), keys[i]);
    }
    EXPECT_EQ(panes[4], form.ProgressStatus);
    EXPECT_EQ(form.ProgressStatus->BarStyle(), bsGradient);
    auto* text = dynamic_cast<TUiStatusPane*>(panes[5]);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(text->Caption(), "");
    auto* version = dynamic_cast<TUiVersionInfoStatus*>(panes[6]);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->FieldLabel(), "Version");
    EXPECT_EQ(version->Caption(), "1.0.0");
    // The version pane ends at the status bar's right edge.
    EXPECT_EQ(version->Left() + version->Width(), form.StatusBar->ClientWidth());
}

// The Inspection sheet's groups are banner group boxes in the order of their captions.
TEST_F(CommandsTest, InspectionSheetGroupsUnderGradientBanners) {
    const char* const captions[] = {"Continuous Radon Monitor", "Test Parameters",
                                    "Customer Information", "Inspection Company",
                                    "Radon Risk Information",
                                    "Understanding Time-Sensitive Testing Protocols",
                                    "Documents Provided"};
    std::vector<std::string> found;
    // Group boxes are collected in the sheet's control order and compared with the caption list as
    // a whole.
    for (int i = 0; i < form.InspectionSheet->ControlCount(); ++i)
        if (auto* group = dynamic_cast<TUiGroupBox*>(form.InspectionSheet->Controls(i))) {
            found.push_back(group->Caption().c_str());
            EXPECT_EQ(group->GroupStyle(), gsBanner);
            EXPECT_EQ(group->GradientColorStyle(), gcsMSOffice);
        }
    EXPECT_EQ(found, std::vector<std::string>(std::begin(captions), std::end(captions)));
    EXPECT_EQ(form.ModelNumberLB->Parent()->Name(), "UiGroupBox1");
    EXPECT_EQ(form.CustomerNameEdit->Parent()->Name(), "UiGroupBox3");
}

// Each menu entry and toolbar button does exactly what its handler does when called, and each
// handler what it should with a retrieved test in the record and the monitor out of reach.
TEST_F(CommandsTest, EveryEntryAndButtonRunsItsHandler) {
    using Handler = void (TRadonMainForm::*)(TObject*);
    // Pointers to members, so one table row names the item, the button and the handler on the same
    // form.
    struct Command {
        TMenuItem* TRadonMainForm::*item;
        TUiToolButton* TRadonMainForm::*button;
        Handler handler;
        std::vector<std::string> effects;
    };
    using F = TRadonMainForm;
    const std::vector<std::string> none, preferences{"window: Preferences"};
    // Port 9 fails, so Retrieve shows its box and leaves the progress at 105. Save stops at the
    // emptied customer name before any dialog. Firmware Download shows nothing.
    const Command commands[] = {
        {&F::Data1, nullptr, &F::ButtonRetriveClick,
         {"box: Could not find the device on COM port.\nMake sure the device is connected and "
          "COM port is selected",
          "progress: 105"}},
        {&F::mnuSaveData, &F::ToolButtonSave, &F::mnuSaveDataClick,
         {"box: Customer name is a required field."}},
        {&F::mnuLoadData, &F::ToolButtonOpen, &F::mnuLoadDataClick, {"dialog: TOpenDialog"}},
        // The print dialog and the PDF file dialog are cancelled, the preview closed.
        {&F::TestResults1, &F::ToolButtonPrint, &F::TestResults1Click, {"dialog: TPrintDialog"}},
        {&F::PrintPreview1, &F::ToolButtonPrintPreview, &F::PrintPreview1Click,
         {"window: Print Preview"}},
        {&F::PrinttoPDF1, nullptr, &F::PrinttoPDF1Click, {"dialog: TSaveDialog"}},
        {&F::PrintSetup1, nullptr, &F::PrintSetup1Click, {"dialog: TPrinterSetupDialog"}},
        {&F::CopyDatamnu, &F::ToolButtonCopy, &F::CopyDatamnuClick, {"clipboard: Error Flags:"}},
        // The chart's bitmap takes the place of the clipboard's text.
        {&F::submnuCopyChart, &F::ToolButtonCopyChart, &F::submnuCopyChartClick, {"clipboard: "}},
        {&F::WriteRawDatasubmnu, &F::ToolButtonWrite, &F::WriteRawDatasubmnuClick,
         {"dialog: TSaveDialog"}},
        {&F::SubMenuErrorCodes, nullptr, &F::SubMenuErrorCodesClick,
         {"window: Notices From Monitor"}},
        {&F::Preferences, &F::ToolButtonPreferences, &F::PreferencesClick, preferences},
        {&F::submnuPrintingPreferences, &F::ToolButtonPreferences, &F::PreferencesClick,
         preferences},
        {&F::submnuMonitorInformation, nullptr, &F::submnuMonitorInformationClick, preferences},
        {&F::subMenuPrintPreferences, &F::testChangeOptions, &F::subMenuPrintPreferencesClick,
         preferences},
        // Cancelled, the port dialog opens the stored port again, which does not exist.
        {&F::SerialPort1, &F::ToolButtonSerial, &F::SerialPort1Click,
         {"window: Select Port", "box: Set Serial port before Starting"}},
        {&F::SoftwareReset1, nullptr, &F::SoftwareReset1Click,
         {"box: Performing a software reset will corrupt monitor test"}},
        {&F::About, nullptr, &F::AboutClick, {"window: QMC About"}},
        {&F::FirmwareDownload2, nullptr, &F::FirmwareDownload1Click, none},
    };
    // A retrieved test without readings: the data commands have something to work on, and the
    // preferences window no test to lock.
    Monitor->CF1 = 2.7f;
    Monitor->CF2 = 2.7f;
    // Marks the test as retrieved from the monitor, so the data commands have something to work
    // on.
    form.TestFromMonitor = true;
    // Both name edits are emptied, so Save stops at the required-field box before its file dialog.
    for (TUiEdit* edit : {form.CustomerNameEdit, form.SiteCustomerNameEdit}) edit->SetText("");
    EffectRecorder recorder;
    for (const Command& c : commands) {
        TMenuItem* item = form.*c.item;
        SCOPED_TRACE(item->Name().c_str());
        try {
            (form.*c.handler)(nullptr);
        } catch (...) {
            // An exception is passed to the application's handler, as the message loop does for
            // the other routes, so its box is recorded the same way.
            Application->HandleException(nullptr);
        }
        // The effects of the direct call are the reference the menu and button routes must match.
        const std::vector<std::string> direct = recorder.Take();
        EXPECT_EQ(direct, c.effects);
        // A hidden item cannot be picked from the menu, so its Click is called instead.
        if (item->Visible())
            Choose(item);
        else
            item->Click();
        EXPECT_EQ(recorder.Take(), direct);
        if (c.button) {
            ClickToolButton(form.*c.button);
            EXPECT_EQ(recorder.Take(), direct);
        }
    }
    // Puts back the monitor's CF values and the retrieved flag for later tests.
    Monitor->CF1 = Monitor->CF2 = 0;
    form.TestFromMonitor = false;
}

// Copy Chart with no test shown puts the empty chart on the clipboard as a bitmap of the
// chart's size, in place of the text that was there.
TEST_F(CommandsTest, CopyChartWithoutATestCopiesTheEmptyChart) {
    ASSERT_FALSE(form.TestShown);
    for (const std::function<void()>& copy :
         {std::function<void()>([&] { Choose(form.submnuCopyChart); }),
          std::function<void()>([&] { ClickToolButton(form.ToolButtonCopyChart); })}) {
        // The marker text must be replaced, not joined, by the chart bitmap.
        Clipboard()->SetAsText("the user's text");
        copy();
        ASSERT_TRUE(OpenClipboard(nullptr));
        EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
        auto* bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
        BITMAP info{};
        const bool found = bitmap && GetObjectA(bitmap, sizeof info, &info) != 0;
        // The clipboard is closed before the ASSERT, so a failure does not leave it open.
        CloseClipboard();
        ASSERT_TRUE(found);
        RECT chart{};
        // The chart is the first child window of the Chart sheet; the bitmap must match its window
        // size.
        ASSERT_TRUE(GetWindowRect(GetWindow(form.ChartSheet->Handle(), GW_CHILD), &chart));
        ASSERT_GT(chart.right - chart.left, 0);
        EXPECT_EQ(info.bmWidth, chart.right - chart.left);
        EXPECT_EQ(info.bmHeight, chart.bottom - chart.top);
    }
}

TEST_F(CommandsTest, ViewTogglesKeepTheCheckMarkEqualToWhatIsShown) {
    struct Toggle {
        TMenuItem* item;
        TControl* control;
    };
    for (const Toggle& t : {Toggle{form.SubMenuViewToolbar, form.Toolbar},
                            Toggle{form.SubMenuViewStatusBar, form.StatusBar}}) {
        SCOPED_TRACE(t.item->Name().c_str());
        // Both bars start shown, so the first Choose hides the bar and unchecks the entry, and the
        // second shows and checks it again.
        for (bool shown : {false, true}) {
            Choose(t.item);
            EXPECT_EQ(t.item->Checked(), shown);
            EXPECT_EQ(t.control->Visible(), shown);
        }
    }
    // With the toolbar hidden, the page control moves up to the top of the client area.
    Choose(form.SubMenuViewToolbar);
    EXPECT_EQ(form.UiPageControl1->Top(), 0);
    Choose(form.SubMenuViewToolbar);
    EXPECT_EQ(form.Toolbar->Top(), 0);
    // When the toolbar is shown again, it sits at the top and the page control sits right below
    // it.
    EXPECT_EQ(form.UiPageControl1->Top(), form.Toolbar->Height());
    EXPECT_EQ(form.StatusBar->Top() + form.StatusBar->Height(), form.ClientHeight());

    struct Labels {
        bool checked;
        TUiToolbarTextOptions options;
        int width, height;
        bool captions;
    };
    // The first Choose turns the labels off (25 x 25 buttons with no captions); the second
    // restores 60 x 40 with captions.
    for (const Labels& step : {Labels{false, ttoNoTextLabels, 25, 25, false},
                               Labels{true, ttoShowTextLabels, 60, 40, true}}) {
        Choose(form.SubMenuViewLabel);
        EXPECT_EQ(form.SubMenuViewLabel->Checked(), step.checked);
        EXPECT_EQ(form.Toolbar->TextOptions(), step.options);
        EXPECT_EQ(form.ToolButtonHelp->Width(), step.width);
        EXPECT_EQ(form.ToolButtonHelp->Height(), step.height);
        EXPECT_EQ(form.ToolButtonHelp->ShowCaption(), step.captions);
    }
}

// While a print job runs, the printer lets the window's messages run at every page. A test
// retrieved or opened then, texts cleared, a picture chosen or print preferences applied would
// change the pages still to come: these commands are refused with the report commands'
// message, before any dialog or window shows.
TEST_F(CommandsTest, CommandsThatChangeTheReportAreRefusedWhileAPrintJobRuns) {
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"Retrieve Data", [&] { Choose(form.Data1); }},
        {"Open button", [&] { ClickToolButton(form.ToolButtonOpen); }},
        {"Clear Screen", [&] { form.buttonClearScreen->Click(); }},
        {"picture 1", [&] { ClickButton(form.UiBtnImage1); }},
        {"picture 6", [&] { ClickButton(form.UiBtnImage6); }},
        {"Monitor Settings menu", [&] { Choose(form.submnuPrintingPreferences); }},
        {"Monitor Settings button", [&] { ClickToolButton(form.ToolButtonPreferences); }},
        {"hidden Preferences", [&] { form.Preferences->Click(); }},
        {"Print Preferences menu", [&] { Choose(form.subMenuPrintPreferences); }},
        {"Print Preferences button", [&] { ClickToolButton(form.testChangeOptions); }},
        {"hidden Monitor Information", [&] { form.submnuMonitorInformation->Click(); }},
    };
    // The Pictures sheet is shown so the picture buttons can take a posted click.
    form.UiPageControl1->SetActivePage(form.ImagesSheet);
    Application->ProcessMessages();
    Hooks().CreatePrinterStandIn = [] { return TPrinterStandIn(); };
    // SetPrinter(nullptr) returns the printer in use, which is deleted; the next Printer() call
    // builds one through the CreatePrinterStandIn hook.
    delete SetPrinter(nullptr);
    // BeginDoc puts the printer into the printing state the commands must refuse.
    Printer()->BeginDoc();
    std::vector<std::vector<std::string>> effects;
    {
        EffectRecorder recorder;
        for (const auto& command : commands) {
            command.second();
            effects.push_back(recorder.Take());
        }
    }
    Printer()->EndDoc();
    // Deletes the hook's printer and clears the hook, so later Printer() calls do not build
    // another.
    delete SetPrinter(nullptr);
    Hooks().CreatePrinterStandIn = nullptr;
    // Each command shows exactly one box, the refusal; the printing state must stop it before any
    // dialog or window.
    for (size_t i = 0; i < effects.size(); ++i)
        EXPECT_EQ(effects[i],
                  std::vector<std::string>{"box: Cannot print now. Printing in process."})
            << commands[i].first;
}

TEST_F(CommandsTest, ClearScreenEmptiesOnlyTheInspectionTexts) {
    TUiLabel* const identity[] = {form.ModelNumberLB, form.CFLB, form.CalibrationDateLB,
                                  form.BatteryStatusLB, form.SerialNumberLB};
    const char* const bare[] = {"Model Number:", "CF:", "Calibration Date:", "Battery:",
                                "Serial Number:"};
    TUiLabel* const values[] = {form.StartDateVal, form.HoursDelayVal, form.TestDurationVal,
                                form.MeasurementIntervalVal, form.NumMeasurementsVal,
                                form.LabelOverallAverage, form.LabelEPAAverage,
                                form.InspectorInfo};
    TUiEdit* const edits[] = {
        form.CustomerNameEdit, form.CustomerAddress1Edit, form.CustomerAddress2Edit,
        form.CustomerCityEdit, form.CustomerStateEdit, form.CustomerPhoneNumberEdit,
        form.CustomerZipEdit, form.SiteCustomerNameEdit, form.SiteCustomerAddress1Edit,
        form.SiteCustomerAddress2Edit, form.SiteCustomerCityEdit, form.SiteCustomerStateEdit,
        form.SiteCustomerPhoneNumberEdit, form.SiteCustomerZipEdit};
    // Identity captions gain a model number that Clear Screen must remove, leaving the bare
    // captions.
    for (TUiLabel* label : identity) label->SetCaption(label->Caption() + " 6916");
    for (TUiLabel* label : values) label->SetCaption("shown");
    for (TUiEdit* edit : edits) edit->SetText("typed");
    // Font, picture, print box, comment, checklist, monitor, window and preferences state are set
    // so the checks after the click can show Clear Screen leaves them alone.
    form.CalibrationDateLB->Font()->SetColor(clRed);
    form.CalibrationDateLB->Font()->SetStyle({fsBold});
    form.Image2->Picture()->Bitmap()->SetSize(10, 10);
    form.cbPrintImage2->SetChecked(true);
    form.txtImage2Comments->SetText("Basement");
    form.ChecklistBoxes[3]->SetChecked(true);
    Monitor->CF1 = 1.5f;
    Monitor->NumMeasurements = 12;
    form.TestShown = true;
    form.OverallAverage = 3.2;
    frmPreferences->InspectorName = "Pat";
    std::vector<TUiEdit*> emptied;  // the edits in the order they were emptied
    // Each edit records itself when its text changes, giving the order in which Clear Screen
    // empties them.
    for (TUiEdit* edit : edits)
        edit->OnChange = [&emptied, edit](TObject*) { emptied.push_back(edit); };

    ClickButton(form.buttonClearScreen);

    // The handlers capture the local vector by reference, so they are removed before any later
    // change could run them.
    for (TUiEdit* edit : edits) edit->OnChange = nullptr;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(identity[i]->Caption(), bare[i]);
    for (TUiLabel* label : values) EXPECT_EQ(label->Caption(), "") << label->Name().c_str();
    for (TUiEdit* edit : edits) EXPECT_EQ(edit->Text(), "") << edit->Name().c_str();
    // The expected order is the `edits` array: billing before site, each with the phone before the
    // zip.
    EXPECT_EQ(emptied, std::vector<TUiEdit*>(std::begin(edits), std::end(edits)))
        << "billing before site, each with the phone before the zip";
    EXPECT_EQ(form.CalibrationDateLB->Font()->Color(), clRed);
    EXPECT_EQ(form.CalibrationDateLB->Font()->Style(), TFontStyles{fsBold});
    EXPECT_EQ(form.Image2->Picture()->Width(), 10);
    EXPECT_TRUE(form.cbPrintImage2->GetChecked());
    EXPECT_EQ(form.txtImage2Comments->Text(), "Basement");
    EXPECT_TRUE(form.ChecklistBoxes[3]->GetChecked());
    EXPECT_EQ(Monitor->CF1, 1.5f);
    EXPECT_EQ(Monitor->NumMeasurements, 12);
    EXPECT_TRUE(form.TestShown);
    EXPECT_EQ(form.OverallAverage, 3.2);
    EXPECT_EQ(frmPreferences->InspectorName, "Pat");

    // Puts back everything set above that Clear Screen left, for later tests.
    form.CalibrationDateLB->Font()->SetColor(clWindowText);
    form.CalibrationDateLB->Font()->SetStyle({});
    form.Image2->Picture()->SetGraphic(nullptr);
    form.cbPrintImage2->SetChecked(false);
    form.txtImage2Comments->SetText("");
    form.ChecklistBoxes[3]->SetChecked(false);
    Monitor->CF1 = 0;
    Monitor->NumMeasurements = 0;
    form.TestShown = false;
    form.OverallAverage = 0;
}

// Rows of the label's place on its parent (as the screen shows it) that hold dark text pixels
// right of `fromX` (label coordinates).
int InkedRows(TUiLabel* label, int fromX) {
    HWND parent = label->Parent()->WindowHandle();
    // Forces the parent and its children to repaint now, so the pixels read are current.
    RedrawWindow(parent, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    HDC dc = GetDC(parent);
    int rows = 0;
    for (int y = 0; y < label->Height(); ++y) {
        bool ink = false;
        for (int x = fromX; x < label->Width() && !ink; ++x) {
            const COLORREF c = GetPixel(dc, label->Left() + x, label->Top() + y);
            // A pixel counts as ink when each of its channels is below 96.
            ink = GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96;
        }
        // A row counts once, whatever its number of ink pixels.
        rows += ink;
    }
    ReleaseDC(parent, dc);
    return rows;
}

// The inspection company block keeps its place after Clear Screen emptied it: the next test's
// lines stand in full, not wrapped word by word into a narrow column and cut off below.
TEST_F(CommandsTest, TheCompanyBlockKeepsItsWidthAfterClearScreen) {
    const AnsiString block =
        "Pat Inspector\r\nRadon Inspections Inc.\r\n12 Main Street\r\nSuite 4\r\n"
        "Springfield\r\nIL-62701\r\nPhone: 217-555-0100\r\nLicense Number : LIC-7788";
    TUiLabel* info = form.InspectorInfo;
    // Size before Clear Screen; it must be the same afterwards.
    const int width = info->Width(), height = info->Height();
    info->SetCaption(block);
    // Rows with ink right of x = 60: text wrapped into a narrow column would leave few or none
    // there.
    const int shownRows = InkedRows(info, 0), rowsRightOfAWord = InkedRows(info, 60);
    ASSERT_GT(rowsRightOfAWord, 0);
    // Clear Screen runs between two settings of the same block, so any change in its rows comes
    // from Clear Screen.
    ClickButton(form.buttonClearScreen);
    info->SetCaption(block);
    EXPECT_EQ(info->Width(), width);
    EXPECT_EQ(info->Height(), height);
    EXPECT_EQ(InkedRows(info, 0), shownRows) << "every line shown, none cut off";
    EXPECT_EQ(InkedRows(info, 60), rowsRightOfAWord) << "the lines not wrapped word by word";
    // Leaves the block empty for later tests.
    info->SetCaption("");
}

// The three ways into the preferences window: the sheet shown, the flags handed over, and the
// settings fields afterwards. Those entry points that always apply leave the fields equal to
// the controls; "Monitor Information" applies only on OK. After Cancel the fields keep what was
// in force: the window has put its controls back before they are applied.
TEST_F(CommandsTest, PreferencesEntryPointsShowTheirSheetAndApplyTheControls) {
    struct EntryPoint {
        const char* name;
        std::function<void()> run;
        int page;
        bool announceBefore, lock, announce, appliesOnCancel;
    };
    // The lock flag starts set and the shown test is not the monitor's.
    const EntryPoint entries[] = {
        {"Monitor Settings menu", [&] { Choose(form.submnuPrintingPreferences); }, 0, false,
         false, true, true},
        {"Monitor Settings button", [&] { ClickToolButton(form.ToolButtonPreferences); }, 0,
         false, false, true, true},
        {"hidden Preferences", [&] { form.Preferences->Click(); }, 0, false, false, true, true},
        {"Print Preferences menu", [&] { Choose(form.subMenuPrintPreferences); }, 1, true, true,
         false, true},
        {"Print Preferences button", [&] { ClickToolButton(form.testChangeOptions); }, 1, true,
         true, false, true},
        {"hidden Monitor Information", [&] { form.submnuMonitorInformation->Click(); }, 0, true,
         true, true, false},
    };
    TfrmPreferences& p = *frmPreferences;
    // Starts at 5.25 and rises by 1 each run (6.25, 7.25, ...), so every run types a value
    // different from both 4 and the value before.
    double edited = 5.25;
    for (const EntryPoint& e : entries) {
        for (bool ok : {true, false}) {
            SCOPED_TRACE(std::string(e.name) + (ok ? " OK" : " Cancel"));
            // Each run starts with no settings file and a known preferences state.
            DeleteFileA(SettingsFileName().c_str());
            p.ActionLevel = 4.0;
            p.InspectorName = "";
            p.LockMonitor = true;
            p.AnnounceLock = e.announceBefore;
            form.TestFromMonitor = false;
            // The opposite page is made active first, so the page seen inside proves the entry
            // point chose its own.
            p.PageControl->SetActivePageIndex(1 - e.page);
            edited += 1;
            int page = -1;
            bool lock = false, announce = false;
            // ASSERT stops the test if the window never became modal, since the checks after it
            // would mean nothing.
            ASSERT_TRUE(WhileModal(
                &p,
                [&] {
                    // The state is read inside the modal window, after the entry point has set it
                    // and before OK or Cancel.
                    page = p.PageControl->ActivePageIndex();
                    lock = p.LockMonitor;
                    announce = p.AnnounceLock;
                    p.ActionLevelEdit->SetText(FloatToStr(edited));
                    p.InspectorNameEdit->SetText("Inspector " + FloatToStr(edited));
                    (ok ? p.btnOK : p.btnCancel)->Click();
                },
                e.run));
            EXPECT_EQ(page, e.page);
            EXPECT_EQ(lock, e.lock);
            EXPECT_EQ(announce, e.announce);
            if (ok) {
                EXPECT_EQ(p.ActionLevel, edited);
                EXPECT_EQ(p.InspectorName, p.InspectorNameEdit->Text());
            } else {
                // Cancel discards the entries: those entry points that apply the controls
                // afterwards find them put back.
                EXPECT_EQ(p.ActionLevel, 4.0);
                EXPECT_EQ(p.InspectorName, "");
                // After Cancel the entry points that still apply find the edit put back to "4";
                // Monitor Information applies nothing, so it keeps the typed text, for example
                // "6.25".
                EXPECT_EQ(p.ActionLevelEdit->Text(), e.appliesOnCancel ? "4" : FloatToStr(edited));
            }
            if (ok || e.appliesOnCancel) {
                // Wherever the controls were applied, the fields equal the controls.
                EXPECT_EQ(p.ActionLevel, StrToFloat(p.ActionLevelEdit->Text()));
                EXPECT_EQ(p.InspectorName, p.InspectorNameEdit->Text());
            }
        }
    }
    // No entry point shows a message box.
    EXPECT_TRUE(Boxes().empty());
}

// The row of the chart's window with the most red pixels (the action level line) as the screen
// shows it; -1 when no row is red over half its width.
int RedRowOnScreen(HWND chart) {
    RECT client;
    GetClientRect(chart, &client);
    HDC dc = GetDC(chart);
    int best = -1, bestCount = 0;
    for (int y = 0; y < client.bottom; ++y) {
        int red = 0;
        // Only pure red pixels count.
        for (int x = 0; x < client.right; ++x) red += GetPixel(dc, x, y) == RGB(255, 0, 0);
        if (red > bestCount) best = y, bestCount = red;
    }
    ReleaseDC(chart, dc);
    // For a client 600 wide, more than 300 red pixels are needed in the best row.
    return bestCount > client.right / 2 ? best : -1;
}

// Readings of 10 pCi/l: the left axis runs from 0 to 10.5 for both levels. The preferences
// window covers the chart while it is open.
TEST_F(CommandsTest, ANewActionLevelIsOnTheChartOnTheScreenAfterOK) {
    TRadon& r = *Monitor;
    // Resets the monitor's record to its defaults before filling in one test.
    static_cast<TDeviceRecord&>(r) = TDeviceRecord{};
    r.ModelNumber = "6915";
    r.CF1 = 1.0f;
    r.UnitsIndex = 1;
    r.NumMeasurements = 10;
    r.StartTime = EncodeDate(2026, 3, 14);
    // Ten readings of the same counts, so the chart is flat and only the action-level line moves.
    for (int i = 0; i < 10; ++i) r.Measurements[i].Alpha0Counts = 10;
    TfrmPreferences& p = *frmPreferences;
    p.ActionLevel = 4.0;
    // The field and its edit start at 4, so the chart's first line is at 4.
    p.ActionLevelEdit->SetText("4");
    form.ShowLoadedTest();
    form.UiPageControl1->SetActivePage(form.ChartSheet);
    HWND chart = GetWindow(form.ChartSheet->Handle(), GW_CHILD);
    // Processes messages, waits, then forces the paint, so the pixels read show the chart as it is
    // now drawn.
    auto shown = [chart] {
        for (int i = 0; i < 5; ++i) {
            Application->ProcessMessages();
            Sleep(10);
        }
        UpdateWindow(chart);
        return RedRowOnScreen(chart);
    };
    const int before = shown();
    // The line for level 4 must be on the screen before the change.
    ASSERT_GT(before, 0);

    ASSERT_TRUE(WhileModal(
        &p,
        [&] {
            p.ActionLevelEdit->SetText("8");
            p.btnOK->Click();
        },
        [&] { Choose(form.subMenuPrintPreferences); }));
    EXPECT_EQ(p.ActionLevel, 8.0);
    const int after = shown();
    ASSERT_GT(after, 0) << "the chart is on the screen";
    // Screen rows count down from the top, so a higher level gives a smaller row.
    EXPECT_LT(after, before - 100) << "the line moved up to the new level";

    // Puts back the sheet, level, monitor and shown flag for later tests.
    form.UiPageControl1->SetActivePage(form.InspectionSheet);
    p.ActionLevel = 4.0;
    p.ActionLevelEdit->SetText("4");
    r.CF1 = 0;
    r.NumMeasurements = 0;
    form.TestShown = false;
}

TEST_F(CommandsTest, ApplyPrintPreferencesCopiesEveryPrintControl) {
    TfrmPreferences& p = *frmPreferences;
    // Starts from the default settings.
    static_cast<TPrintSettings&>(p) = TPrintSettings{};
    TUiCheckBox* const boxes[] = {
        p.PrintAtomosphericConditionschk, p.PrintWindchk, p.PrintMonitorLocationchk,
        p.PrintStructureTypechk, p.PrintYearBuiltchk, p.PrintSQFTchk, p.PrintOverallAveragechk,
        p.CreateCoverPagechk, p.PrintEPAAveragechk, p.PrintRadonRiskchk,
        p.PrintUnderstandingResultschk, p.PrintSignatureOnFirstPagechk, p.DisplayDataOnChartchk};
    bool* const flags[] = {&p.PrintAtomosphericConditions, &p.PrintWind, &p.PrintMonitorLocation,
                           &p.PrintStructureType, &p.PrintYearBuilt, &p.PrintSQFT,
                           &p.PrintOverallAverage, &p.CreateCoverPage, &p.PrintEPAAverage,
                           &p.PrintRiskInformation, &p.PrintUnderstandingResults,
                           &p.PrintSignatureOnFirstPage, &p.DisplayDataOnChart};
    // Each box is set opposite to its flag, so each copied value shows as a change.
    for (int i = 0; i < 13; ++i) boxes[i]->SetChecked(!*flags[i]);
    p.editDigitalSignaturePath->SetText("C:\\pictures\\signature.bmp");
    p.editHeaderImagePath->SetText("C:\\pictures\\header.jpg");
    p.InspectorNameEdit->SetText("Pat Inspector");
    p.LetterHeadSpaceEdit->SetText("1.25");
    p.ActionLevelEdit->SetText("2.7");
    // Item 2 of the alignment group, expected as HeaderImageAlignment 2.
    p.radioHeaderImageAlignment->SetItemIndex(2);

    form.ApplyPrintPreferences();
    for (int i = 0; i < 13; ++i) EXPECT_EQ(*flags[i], boxes[i]->GetChecked()) << i;
    EXPECT_EQ(p.DigitalSignature, "C:\\pictures\\signature.bmp");
    EXPECT_EQ(p.HeaderImage, "C:\\pictures\\header.jpg");
    EXPECT_EQ(p.InspectorName, "Pat Inspector");
    EXPECT_EQ(p.LetterHeadSpace, 1.25f);
    EXPECT_EQ(p.ActionLevel, 2.7);
    EXPECT_EQ(p.HeaderImageAlignment, 2);

    // An action level that is no number stops the copy there: what comes after it stays.
    for (int i = 0; i < 13; ++i) boxes[i]->SetChecked(!*flags[i]);
    p.LetterHeadSpaceEdit->SetText("0.5");
    p.ActionLevelEdit->SetText("four");
    p.radioHeaderImageAlignment->SetItemIndex(0);
    // "four" cannot be converted to a number, so ApplyPrintPreferences throws EConvertError.
    EXPECT_THROW(form.ApplyPrintPreferences(), EConvertError);
    // The first nine flags and the letter-head space are copied before the action level is
    // converted. The last four flags and the alignment (still 2, though item 0 is chosen) come
    // after it and keep their old values.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(*flags[i], boxes[i]->GetChecked()) << i;
    for (int i = 9; i < 13; ++i) EXPECT_NE(*flags[i], boxes[i]->GetChecked()) << i;
    EXPECT_EQ(p.LetterHeadSpace, 0.5f);
    EXPECT_EQ(p.ActionLevel, 2.7);
    EXPECT_EQ(p.HeaderImageAlignment, 2);

    // Puts the defaults back for later tests.
    static_cast<TPrintSettings&>(p) = TPrintSettings{};
}

TEST_F(CommandsTest, PictureSlotsLoadBitmapsJpegAndGifAndKeepTheirPictureOnFailure) {
    // The Pictures sheet is shown so its buttons can take a posted click.
    form.UiPageControl1->SetActivePage(form.ImagesSheet);
    Application->ProcessMessages();
    struct Step {
        const char* name;
        TUiBitBtn* button;
        TImage* image;
        const char* file;  // null: the dialog is cancelled
        const TMetaClass* graphic;
        int width, height;
        bool fails;
    };
    // Good files fill slots 1, 5 and 3 first. Each later failure or cancel uses one of those slots
    // and must leave that slot's graphic class and size as they were.
    const Step steps[] = {
        {"bitmap", form.UiBtnImage1, form.Image1, "slot.bmp", TBitmap::StaticClass(), 48, 32,
         false},
        {"jpeg", form.UiBtnImage5, form.Image5, "slot.jpg", TJPEGImage::StaticClass(), 64, 40,
         false},
        {"gif", form.UiBtnImage3, form.Image3, "slot.gif", TGIFImage::StaticClass(), 30, 20,
         false},
        {"broken", form.UiBtnImage1, form.Image1, "broken.jpg", TBitmap::StaticClass(), 48, 32,
         true},
        {"jpeg cut in its image data", form.UiBtnImage3, form.Image3, "cut.jpg",
         TGIFImage::StaticClass(), 30, 20, true},
        {"gif whose image data ends before its frame is full", form.UiBtnImage3, form.Image3,
         "cut_data.gif", TGIFImage::StaticClass(), 30, 20, true},
        {"gif with 200 bytes of its image data overwritten", form.UiBtnImage3, form.Image3,
         "overwritten_data.gif", TGIFImage::StaticClass(), 30, 20, true},
        {"gif with a damaged header", form.UiBtnImage1, form.Image1, "damaged_header.gif",
         TBitmap::StaticClass(), 48, 32, true},
        {"unknown extension", form.UiBtnImage5, form.Image5, "../commands_test.cpp",
         TJPEGImage::StaticClass(), 64, 40, true},
        {"cancelled", form.UiBtnImage3, form.Image3, nullptr, TGIFImage::StaticClass(), 30, 20,
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        Boxes().clear();
        std::vector<TCommonDialog*> shown;
        AnsiString title, filter;
        // The hook replaces the dialog: it records it, reads its title and filter, and sets the
        // fixture file unless the step cancels.
        Hooks().ExecuteDialog = [&](TCommonDialog& dialog) {
            shown.push_back(&dialog);
            auto& open = dynamic_cast<TOpenDialog&>(dialog);
            title = open.Title();
            filter = open.Filter();
            if (step.file) open.SetFileName(Fixture(step.file));
            return step.file != nullptr;
        };
        ClickButton(step.button);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], form.OpenPictureDialog);
        EXPECT_EQ(title, "Open Picture");
        EXPECT_EQ(filter,
                  "All (*.gif;*.jpg;*.jpeg;*.bmp)|*.gif;*.jpg;*.jpeg;*.bmp|GIF Image "
                  "(*.gif)|*.gif|JPEG Image File (*.jpg)|*.jpg|JPEG Image File "
                  "(*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp");
        TGraphic* graphic = step.image->Picture()->Graphic();
        ASSERT_NE(graphic, nullptr);
        EXPECT_TRUE(graphic->ClassType() == step.graphic);
        EXPECT_EQ(graphic->Width(), step.width);
        EXPECT_EQ(graphic->Height(), step.height);
        ASSERT_EQ(Boxes().size(), step.fails ? 1u : 0u);
        if (step.fails) {
            // Named, said to be unreadable, the reason after.
            const AnsiString named = FilePictureName(Fixture(step.file)) + " cannot be read:\n";
            // AnsiString positions count from 1, so 1 means the message starts with the name.
            EXPECT_EQ(Boxes()[0].text.Pos(named), 1) << Boxes()[0].text.c_str();
            // The message must carry a reason after the name.
            EXPECT_GT(Boxes()[0].text.Length(), named.Length());
            EXPECT_EQ(Boxes()[0].text.Pos("Image is too large"), 0) << Boxes()[0].text.c_str();
            // The graphic error reaches the application's exception display.
            EXPECT_EQ(Boxes()[0].caption, Application->Title());
            // MB_ICONMASK keeps only the icon bits, which must be the stop icon.
            EXPECT_EQ(Boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONSTOP));
        }
    }
    // The 48-pixel bitmap in slot 1 is drawn centred: its left is (image width - 48) / 2 with
    // integer division.
    const TRect shown = form.Image1->DestRect();
    EXPECT_EQ(shown.Right - shown.Left, 48);
    EXPECT_EQ(shown.Left, (form.Image1->Width() - 48) / 2);
    // Loading a picture does not tick its print box.
    for (TUiCheckBox* box : {form.cbPrintImage1, form.cbPrintImage3, form.cbPrintImage5})
        EXPECT_FALSE(box->GetChecked());
    // Empties the three slots for later tests.
    for (TImage* image : {form.Image1, form.Image3, form.Image5})
        image->Picture()->SetGraphic(nullptr);
}

// A GIF whose header gives a size the GIF reader refuses is told by what the header gives: a
// picture of 300 x 80 pixels whose header gives 65535 x 65535 is not "too large"; one whose
// header and image are both that large is. An image whose descriptor has a side of 0 takes the
// screen's size, as the reader gives it; a file refused for all its frames together keeps the
// reader's own reason. The picture keeps what it held.
TEST(ReportPictureLoading, AGifRefusedForItsSizeIsToldByWhatItsHeaderGives) {
    // GIF89a, a logical screen without a colour table, then images of the descriptors' sizes,
    // each with a two-colour table and an empty data block, and the trailer.
    using Sizes = std::vector<std::pair<int, int>>;
    const auto gif = [](int screenWidth, int screenHeight, const Sizes& images) {
        // Two bytes, low first: word(300) gives 44 and then 1.
        const auto word = [](int value) { return std::string{char(value & 0xFF), char(value >> 8)}; };
        std::string bytes = "GIF89a" + word(screenWidth) + word(screenHeight);
        bytes += std::string("\0\0\0", 3);
        for (const auto& [width, height] : images) {
            bytes += std::string("\x2C\0\0\0\0", 5) + word(width) + word(height);
            bytes += std::string("\x80\0\0\0\xFF\xFF\xFF\x02\0", 9);
        }
        return bytes + "\x3B";
    };
    // Five images the reader gives 4096 x 4096 pixels, the largest it takes: four of them are
    // all it takes together. A sixth, too large on its own, is never reached.
    Sizes together(5, {0, 65535});
    // The sixth image, too large on its own, comes after the five that are refused together.
    together.push_back({65535, 300});
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    const struct {
        const char* what;
        AnsiString file;
        std::string bytes;  // written to `file` when not empty
        const char* reason;
    } cases[] = {
        {"header damaged", Fixture("damaged_header.gif"), "",
         "Its header gives the picture a size of 65535 x 65535 pixels, while its image is 300 x "
         "80 pixels; a GIF picture may have at most 16777216 pixels."},
        {"screen and image too large", AnsiString(folder) + "huge_gif.gif",
         gif(5000, 5000, {{5000, 5000}}),
         "Its header gives the picture a size of 5000 x 5000 pixels; a GIF picture may have at "
         "most 16777216 pixels."},
        {"image larger than its screen", AnsiString(folder) + "huge_image.gif",
         gif(300, 80, {{65535, 300}}),
         "The header of its image 1 gives a size of 65535 x 300 pixels; a GIF image may have at "
         "most 16777216 pixels."},
        {"image of a side 0 on a screen too large", AnsiString(folder) + "zero_side.gif",
         gif(65535, 65535, {{0, 80}}),
         "Its header gives the picture a size of 65535 x 65535 pixels; a GIF picture may have at "
         "most 16777216 pixels."},
        {"images together too large", AnsiString(folder) + "many_frames.gif", gif(4096, 4096, together),
         "Image is too large"},
        {"image data ending early", Fixture("cut_data.gif"), "", "Decoder bit buffer under-run"},
        {"200 bytes of image data overwritten", Fixture("overwritten_data.gif"), "",
         "Decoder code beyond the table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Built files are written to the temp folder; fixture files are used as they are.
        if (!c.bytes.empty()) WriteFileWhole(c.file, c.bytes.data(), c.bytes.size());
        TPicture picture;
        picture.Bitmap()->SetSize(7, 5);
        try {
            // Every case must throw; reaching the next line is a failure.
            LoadReportPicture(&picture, c.file);
            ADD_FAILURE() << "read";
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(e.Message().str(),
                      (FilePictureName(c.file) + " cannot be read:\n" + c.reason).str());
        }
        EXPECT_EQ(picture.Width(), 7);
        // Deletes only the files this test wrote.
        if (!c.bytes.empty()) DeleteFileA(c.file.c_str());
    }
}

// A reason that quotes the picture's file (the file system's, for a file that cannot be opened)
// quotes a long path shortened in its middle as the name does.
TEST(ReportPictureLoading, AReasonQuotingALongPathQuotesItShortened) {
    const std::string head = "C:\\Radon\\Customers\\Lakeside Dr\\2";
    const std::string tail = "\\no such folder\\signature-01.bmp";
    // 200 'x' characters make the path long enough to be shortened.
    const std::string path = head + std::string(200, 'x') + tail;
    TPicture picture;
    try {
        LoadReportPicture(&picture, path.c_str());
        ADD_FAILURE() << "read";
    } catch (const EInvalidGraphic& e) {
        // The shortened form keeps the head and the tail and puts "..." in place of the 200 'x'
        // characters.
        const std::string shortened = head + "..." + tail;
        const std::string start = "The picture \"" + shortened +
                                  "\" cannot be read:\nCannot open file \"" + shortened + "\". ";
        // Only the start is compared; the file system's text that follows is not.
        EXPECT_EQ(e.Message().str().substr(0, start.size()), start);
    }
}

TEST_F(CommandsTest, ContentsHandsTheFinderRequestToTheHelpComponent) {
    std::vector<std::pair<uint16_t, int>> passedOn;
    auto* after = new TApplicationEvents(nullptr);
    // A second events object sees any help request passed on; setting callHelp to false stops the
    // class library from handling it.
    after->OnHelp = [&](uint16_t command, int data, bool& callHelp) {
        passedOn.push_back({command, data});
        callHelp = false;
        return true;
    };
    TDynamicHTMLHelp* help = form.DynamicHTMLHelp;
    const AnsiString file = help->htmlHelpFile();
    // Points the component at a file that does not exist, and keeps the real name to put back.
    help->SethtmlHelpFile("C:\\no such folder\\Duvor Idiv.ede");
    ASSERT_TRUE(help->Loaded());
    // With the help library the component answers the request itself.
    Choose(form.Manual1);
    ClickToolButton(form.ToolButtonHelp);
    // With the library loaded, neither route passes the request on.
    EXPECT_TRUE(passedOn.empty());
    // Without it the component leaves the request to the class library.
    help->freeHTMLHelp();
    Choose(form.Manual1);
    ClickToolButton(form.ToolButtonHelp);
    // The same command and data pair, once from the menu and once from the button.
    const std::vector<std::pair<uint16_t, int>> finder{{11, 1000}, {11, 1000}};
    EXPECT_EQ(passedOn, finder);
    // Reloads the library and puts back the real help file.
    help->loadHTMLHelp();
    help->SethtmlHelpFile(file);
    after->Free();
    EXPECT_TRUE(Boxes().empty());
}

// The program sets no pair and no list: the box shows the product name, version and copyright
// of the program's version resource and nothing else.
TEST_F(CommandsTest, AboutOpensTheAboutBoxModally) {
    TQMCAboutBox* box = form.QMCAboutComponent->AboutBox();
    EXPECT_TRUE(WhileModal(
        box,
        [&] {
            EXPECT_EQ(box->ProductName->Caption(), "QMC Continuous Radon Monitor");
            EXPECT_EQ(box->Version->Caption(), "1.0.0");
            EXPECT_EQ(box->Copyright->Caption(), "Copyright (C) 2026 QMC");
            EXPECT_TRUE(box->VersionStaticText->Visible());
            // All four user-defined text and version pairs are hidden, and so is the custom field
            // list.
            for (int i = 0; i < 4; ++i) {
                EXPECT_FALSE(box->UserDefineText[i]->Visible()) << i;
                EXPECT_FALSE(box->UserDefineVersion[i]->Visible()) << i;
            }
            EXPECT_FALSE(box->lbCustomFields->Visible());
            box->OKButton->Click();
        },
        [&] { Choose(form.About); }));
    // OK leaves mrOk as the result and closes the box.
    EXPECT_EQ(box->ModalResult(), mrOk);
    EXPECT_FALSE(box->Visible());
}

TEST(CommandsCloseTest, ExitAndCloseCloseTheWindow) {
    TRadon* const previous = Monitor;
    // The window installs its own monitor, so the global is saved and put back after the window is
    // freed.
    auto* window = new TRadonMainForm(nullptr);
    // The same window is shown again for the second route, so closing it must hide it, not destroy
    // it.
    for (bool byMenu : {true, false}) {
        window->Show();
        Application->ProcessMessages();
        ASSERT_TRUE(window->Visible());
        if (byMenu)
            SendMessageA(window->WindowHandle(), WM_COMMAND,
                         MAKEWPARAM(window->Exit->Command(), 0), 0);
        else
            PostClick(window->UiBitBtn2->WindowHandle());
        // Waits until the window is hidden, whichever route closed it.
        EXPECT_TRUE(PumpUntil([&] { return !window->Visible(); })) << byMenu;
    }
    window->Free();
    Monitor = previous;
}

}  // namespace
