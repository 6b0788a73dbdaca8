/*
 * Builds the main window entirely in code: an image list, the menu, toolbar, status bar, four tab
 * sheets and the dialogs, then opens the monitor's serial link. Static tables of member pointers
 * (toolbar entries, picture slots, address fields) drive loops that create each control and store
 * it in the form's own field, so a table's order fixes both the layout and the order in which
 * BillingEdits and SiteEdits hand the edits out. Menu and toolbar image indices refer to one
 * copied system image list in which the view glyphs follow the standard ones at ViewGlyphs. The
 * image list has to exist before the menu and toolbar take it, and the monitor's packet and
 * progress callbacks are routed back into the form.
 */
#include "RadonMainForm.h"

#include <commctrl.h>

#include "DynamicHTMLHelp.h"
#include "FormParts.h"
#include "GIFImage.h"
#include "PePDFR1.h"
#include "Preferences.h"
#include "QMCAbout.h"
#include "Radon.h"
#include "SettingsFile.h"
#include "UiBalloonHint.h"
#include "UiBitBtn.h"
#include "UiCheckBox.h"
#include "UiEdit.h"
#include "UiGroupBox.h"
#include "UiLabel.h"
#include "UiMenuController.h"
#include "UiPageControl.h"
#include "UiPanel.h"
#include "UiPollingStatus.h"
#include "UiProgressStatus.h"
#include "UiSpacer.h"
#include "UiStatusBar.h"
#include "UiToolButton.h"
#include "UiToolbar.h"
#include "UiVersionInfo.h"
#include "cl_dialogs.h"
#include "cl_imagelist.h"
#include "cl_menus.h"
#include "cl_sys.h"

// Starts null; nothing in this file assigns it.
TRadonMainForm* RadonMainForm = nullptr;

namespace {

// Glyphs of the system's standard small toolbar images, followed by its view images.
constexpr int ViewGlyphs = STD_PRINT + 1;
// The image index given to a menu item that shows no picture.
constexpr int NoGlyph = -1;

using Handler = void (TRadonMainForm::*)(TObject*);

// One toolbar control, in left-to-right order. A row left empty ({}) has a null Field and becomes
// a grooved spacer rather than a button.
struct ToolButtonEntry {
    TUiToolButton* TRadonMainForm::*Field;  // null for a separator
    const char* Name;
    const char* Caption;
    const char* Hint;
    int Glyph;
    Handler OnClick;
};

// The toolbar's controls in the order they are placed: each of the four empty rows becomes a
// spacer, named UiSpacer1 to UiSpacer4 in turn. The Print Preferences button uses the menu's
// handler directly. A view glyph is offset past the standard ones, e.g. ViewGlyphs + VIEW_DETAILS.
const ToolButtonEntry ToolButtons[] = {
    {&TRadonMainForm::ToolButtonOpen, "ToolButtonOpen", "Open", "Open Measured Data",
     STD_FILEOPEN, &TRadonMainForm::ToolButtonOpenClick},
    {&TRadonMainForm::ToolButtonSave, "ToolButtonSave", "Save", "Save Measured Data",
     STD_FILESAVE, &TRadonMainForm::ToolButtonSaveClick},
    {},
    {&TRadonMainForm::ToolButtonPrint, "ToolButtonPrint", "Print", "Print Test Results",
     STD_PRINT, &TRadonMainForm::ToolButtonPrintClick},
    {&TRadonMainForm::ToolButtonPrintPreview, "ToolButtonPrintPreview", "Print Preview",
     "Print Preview", STD_PRINTPRE, &TRadonMainForm::ToolButtonPrintPreviewClick},
    {},
    {&TRadonMainForm::ToolButtonCopy, "ToolButtonCopy", "Copy Data",
     "Copy Raw Data To Clipboard", STD_COPY, &TRadonMainForm::ToolButtonCopyClick},
    {&TRadonMainForm::ToolButtonCopyChart, "ToolButtonCopyChart", "Copy Chart",
     "Copy Chart To Clipboard", ViewGlyphs + VIEW_LARGEICONS,
     &TRadonMainForm::ToolButtonCopyChartClick},
    {&TRadonMainForm::ToolButtonWrite, "ToolButtonWrite", "Write Into File",
     "Write Raw Data Into File", STD_FILENEW, &TRadonMainForm::ToolButtonWriteClick},
    {},
    {&TRadonMainForm::ToolButtonPreferences, "ToolButtonPreferences", "Monitor Settings",
     "Set Monitor Settings", STD_PROPERTIES, &TRadonMainForm::ToolButtonPreferencesClick},
    {&TRadonMainForm::testChangeOptions, "testChangeOptions", "Print Preferences",
     "Set Print Preferences", ViewGlyphs + VIEW_DETAILS,
     &TRadonMainForm::subMenuPrintPreferencesClick},
    {&TRadonMainForm::ToolButtonSerial, "ToolButtonSerial", "Select Serial Port",
     "Select Serial Port", ViewGlyphs + VIEW_NETCONNECT, &TRadonMainForm::ToolButtonSerialClick},
    {},
    {&TRadonMainForm::ToolButtonHelp, "ToolButtonHelp", "Help", "View Help", STD_HELP,
     &TRadonMainForm::ToolButtonHelpClick},
};

// The five members that make up one picture slot. PICTURE_SLOT(2) pastes the number into every
// name, giving Image2, UiBtnImage2, cbPrintImage2, txtImage2Comments and UiBtnImage2Click.
struct PictureSlotFields {
    TImage* TRadonMainForm::*Image;
    TUiBitBtn* TRadonMainForm::*Button;
    TUiCheckBox* TRadonMainForm::*PrintCheck;
    TUiEdit* TRadonMainForm::*Comments;
    Handler OnClick;
};

#define PICTURE_SLOT(n)                                                                     \
    {&TRadonMainForm::Image##n, &TRadonMainForm::UiBtnImage##n,                                \
     &TRadonMainForm::cbPrintImage##n, &TRadonMainForm::txtImage##n##Comments,                 \
     &TRadonMainForm::UiBtnImage##n##Click}
// Indexed by the zero-based slot of CreatePictureSlot: entry i holds the members numbered i + 1.
const PictureSlotFields PictureSlots[] = {PICTURE_SLOT(1), PICTURE_SLOT(2),
                                          PICTURE_SLOT(3), PICTURE_SLOT(4),
                                          PICTURE_SLOT(5), PICTURE_SLOT(6)};
#undef PICTURE_SLOT

// Destroys a window made only for a moment.
struct TransientWindow {
    // Null when CreateWindowExA failed; the destructor then has nothing to destroy.
    HWND Handle;
    // Runs on every way out of SystemToolbarImages, including a throw from RaiseLastOSError, so
    // the hidden window never outlives the call.
    ~TransientWindow() { if (Handle) DestroyWindow(Handle); }
};

// A copy of the system's standard and view toolbar images (16 x 16), loaded through a hidden
// toolbar window, which is how the system hands them out.
HIMAGELIST SystemToolbarImages() {
    // A zero-sized popup toolbar with no parent or owner, never shown; it only exists to load the
    // system images.
    TransientWindow bar{CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_POPUP, 0, 0, 0, 0, nullptr,
                                        nullptr, nullptr, nullptr)};
    // Without the window no images can be loaded, so the failure is raised as the system's last
    // error.
    if (!bar.Handle) RaiseLastOSError();
    // The toolbar is told the size of its button structure before it is sent any other message.
    SendMessageA(bar.Handle, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // The standard images load first, so each keeps its STD_ index; the view images appended next
    // start right after STD_PRINT, at ViewGlyphs.
    SendMessageA(bar.Handle, TB_LOADIMAGES, IDB_STD_SMALL_COLOR,
                 reinterpret_cast<LPARAM>(HINST_COMMCTRL));
    SendMessageA(bar.Handle, TB_LOADIMAGES, IDB_VIEW_SMALL_COLOR,
                 reinterpret_cast<LPARAM>(HINST_COMMCTRL));
    // The list the toolbar built from the two loads; the message returns it as an integer, hence
    // the cast.
    auto* images = reinterpret_cast<HIMAGELIST>(SendMessageA(bar.Handle, TB_GETIMAGELIST, 0, 0));
    // The caller gets a duplicate, independent of the toolbar window destroyed on return; null
    // when the toolbar reported no list.
    return images ? ImageList_Duplicate(images) : nullptr;
}

// Captions in the same order as the identity labels made in CreateInspectionSheet: entry i heads
// label i.
const char* const IdentityCaptions[] = {"Model Number:", "Serial Number:", "Calibration Date:",
                                        "Battery:", "CF:"};
// Captions in the same order as the value labels in CreateInspectionSheet, where caption i sits at
// x 10 and value i at x 160 on the same row.
const char* const TestCaptions[] = {"Start Time:", "Measurements:", "Measurement Interval:",
                                    "Hours Delayed:", "Test Duration:", "Overall Average:",
                                    "EPA Average:"};
// The customer's address fields, a billing and a site edit each, in the test data file's order.
struct AddressField {
    TUiEdit* TRadonMainForm::*Billing;
    TUiEdit* TRadonMainForm::*Site;
    const char* BillingName;
    const char* Caption;
};
// Index 5 is the zip and index 6 the phone; Clear Screen's PhoneBeforeZip swaps exactly these two.
// Each site edit is named "Site" plus the billing name, e.g. SiteCustomerZipEdit.
const AddressField AddressFields[CustomerFieldCount] = {
    {&TRadonMainForm::CustomerNameEdit, &TRadonMainForm::SiteCustomerNameEdit,
     "CustomerNameEdit", "Name"},
    {&TRadonMainForm::CustomerAddress1Edit, &TRadonMainForm::SiteCustomerAddress1Edit,
     "CustomerAddress1Edit", "Address 1"},
    {&TRadonMainForm::CustomerAddress2Edit, &TRadonMainForm::SiteCustomerAddress2Edit,
     "CustomerAddress2Edit", "Address 2"},
    {&TRadonMainForm::CustomerCityEdit, &TRadonMainForm::SiteCustomerCityEdit,
     "CustomerCityEdit", "City"},
    {&TRadonMainForm::CustomerStateEdit, &TRadonMainForm::SiteCustomerStateEdit,
     "CustomerStateEdit", "State/Province"},
    {&TRadonMainForm::CustomerZipEdit, &TRadonMainForm::SiteCustomerZipEdit, "CustomerZipEdit",
     "Zip"},
    {&TRadonMainForm::CustomerPhoneNumberEdit, &TRadonMainForm::SiteCustomerPhoneNumberEdit,
     "CustomerPhoneNumberEdit", "Phone Number"},
};

// The text of the Radon Risk Information group, wrapped by FixedText inside a 400 by 144 place.
const char* const RadonRiskText =
    "Radon is the second leading cause of lung cancer, after smoking.  The US EPA and Surgeon "
    "General strongly recommend taking further action when a homes radon test results are 4.0 "
    "pCi/l or greater.  The concentration of radon in the home is measured in picocuries per "
    "liter of air (pCi/l).  Radon levels less than 4.0 pCi/l still pose some risk and in many "
    "cases may be reduced.  If the radon level in the home is between 2.0 and 4.0 pCi/l, the EPA "
    "still recommends that you consider fixing the home.  The average indoor radon level is "
    "estimated to be about 1.3 pCi/l; roughly 0.4 pCi/l of radon is normally found in the "
    "outside air.  The higher the home radon level, the greater the health risk. Even homes "
    "with very high radon levels can be reduced to below 4.0 pCi/l and many homes can be "
    "reduced to 2.0 pCi/l or less.";

// Ten captions, one for each of the ten check boxes CreateChecklistSheet makes, CheckBox1 to
// CheckBox10 in this order.
const char* const ChecklistCaptions[] = {
    "The location of the detector was selected so the detector was not to be disturbed during "
    "testing.",
    "The detector was not located near drafts caused by HVAC vents, windows and doors.",
    "The detector was not placed near areas of excessive heat, such as a fireplace or in direct "
    "sunlight.",
    "The detector was placed within the breathing zone of 6 to 8 feet, 20 inches above the floor "
    "level and 4 inches away from other objects to not impede air flow.",
    "The detector was not placed within 1 foot  of outside walls of the home or within 3 feet  "
    "of any windows or doors to the exterior of the home. ",
    "The monitor was not placed in a kitchen, laundry room, root cellar, garage, crawl space or "
    "sump area. ",
    "Whole house fans were turned off during testing.",
    "Portable window fans were removed or sealed in place prior to testing.",
    "Window air conditioners were operable in recirculation mode only.",
    "Ceiling fans, portable dehumidifiers, portable humidifiers, portable air filters, and all "
    "window air conditioners are not operated within 20 feet of the detector.",
};

// A group under a gradient banner carrying its title.
TUiGroupBox* Group(TComponent* owner, TWinControl* parent, const AnsiString& name,
                   const char* title, int x, int y, int w, int h) {
    // Placed first with the given bounds; the banner and gradient styles then only change its
    // look.
    auto* group = PlaceControl<TUiGroupBox>(owner, parent, name, x, y, w, h);
    group->SetGroupBoxStyle(gsBanner);
    group->SetVisualStyle(vsGradient);
    group->SetGradientColorStyle(gcsMSOffice);
    group->SetCaption(title);
    group->Font()->SetStyle({fsBold});
    return group;
}

// A fixed text of the Inspection sheet: its words wrap inside the place it is given.
TUiLabel* FixedText(TComponent* owner, TWinControl* parent, const AnsiString& name,
                    const AnsiString& caption, int x, int y, int w, int h = 15) {
    // Auto-size is switched off and the bounds set again, so the label keeps the width and height
    // given here and word wrap works inside them instead of the label sizing to its text.
    TUiLabel* label = MakeLabel(owner, parent, name, caption, x, y, w, h);
    label->SetAutoSize(false);
    label->SetBounds(x, y, w, h);
    label->SetWordWrap(true);
    return label;
}

}  // namespace

// Every control is created between BeginLoading and EndLoading; the monitor is opened only after
// loading ends.
TRadonMainForm::TRadonMainForm(TComponent* owner) : TForm(owner) {
    BeginLoading(this);
    SetName("RadonMainForm");
    SetCaption("Continuous Radon Monitor");
    SetPosition(poScreenCenter);
    SetBounds(0, 0, 892, 758);
    Font()->SetName("MS Sans Serif");
    SetShowHint(true);
    // The image list comes before the menu and the toolbar, both of which call
    // SetImages(ImageList1).
    CreateImageList();
    CreateMainMenu();
    CreateToolbar();
    CreateStatusBar();
    CreatePages();
    CreateDialogs();
    DynamicHTMLHelp = new TDynamicHTMLHelp(this);
    DynamicHTMLHelp->SetName("DynamicHTMLHelp");
    QMCAboutComponent = new TQMCAboutComponent(this);
    QMCAboutComponent->SetName("QMCAboutComponent");
    PePDFPrinter = new TPePDFPrinter(this);
    PePDFPrinter->SetName("PePDFPrinter");
    // Errors of the PDF printer are reported through the form's PePDFPrinterError.
    PePDFPrinter->OnError = Bind(this, &TRadonMainForm::PePDFPrinterError);
    ApplicationEvents1 = new TApplicationEvents(this);
    ApplicationEvents1->SetName("ApplicationEvents1");
    // Help requests of the whole application go through ApplicationEvents1Help, which passes them
    // to DynamicHTMLHelp.
    ApplicationEvents1->OnHelp = Bind(this, &TRadonMainForm::ApplicationEvents1Help);
    CreateBalloonHints();
    OnShow = Bind(this, &TRadonMainForm::FormShow);
    OnClose = Bind(this, &TRadonMainForm::FormClose);
    EndLoading(this);
    // Opens the serial link only after the window is built, so a monitor that sends data at once
    // finds ProgressStatus and the other controls in place.
    OpenMonitor();
    ExeDirectory = ExtractFilePath(ExeFileName());
    DynamicHTMLHelp->SethtmlHelpFile(ExeDirectory + "Duvor Idiv.ede");
    // RadonChartAfterDraw draws motion lines only when this is true, so none are drawn until a
    // test is shown.
    TestShown = false;
}

// Fixed line settings: 57600 baud with DTR and RTS held off. Each received packet goes to
// ComAPacketReceived and each progress step to IncProgress.
void TRadonMainForm::OpenMonitor() {
    Monitor = new TRadon(this);
    Monitor->SetBaud(57600);
    Monitor->OnPacketReceived = Bind(this, &TRadonMainForm::ComAPacketReceived);
    Monitor->SetDtrControl(dtrDisable);
    Monitor->SetRtsControl(rtsDisable);
    Monitor->OnIncProgress = [this](uint16_t n) { IncProgress(n); };
    // The saved port settings are read before ComInit, so the link opens on the chosen port.
    ReadPortSetting(this);
    // Any failure to open the port is dropped, so the window still opens and can be used without a
    // monitor attached.
    try {
        Monitor->ComInit();
    } catch (...) {
    }
}

// Clears the pointer after the base class's step; the monitor object itself was created with the
// form as its owner.
void TRadonMainForm::BeforeDestruction() {
    TForm::BeforeDestruction();
    Monitor = nullptr;
}

// Every hint of the program is a balloon that opens 50 ms after the mouse comes to rest.
void TRadonMainForm::CreateBalloonHints() {
    UiBalloonHints1 = new TUiBalloonHints(this);
    UiBalloonHints1->SetName("UiBalloonHints1");
    UiBalloonHints1->SetCorner(hcLowerRight);
    UiBalloonHints1->SetCaptionWidth(110);
    UiBalloonHints1->SetFrameColor(cl3DDkShadow);
    UiBalloonHints1->SetHintPause(50);
    UiBalloonHints1->Font()->SetName("Tahoma");
    UiBalloonHints1->Font()->SetHeight(-11);
    UiBalloonHints1->Font()->SetColor(clInfoText);
    // Olive pixels of the hint bitmaps are drawn as transparent.
    UiBalloonHints1->Bitmaps()->SetTransparentColor(clOlive);
}

void TRadonMainForm::CreateImageList() {
    ImageList1 = new TImageList(this);
    ImageList1->SetName("ImageList1");
    // Takes the copied system list from SystemToolbarImages; a null handle leaves the list with no
    // images.
    ImageList1->SetHandle(SystemToolbarImages());
}

void TRadonMainForm::CreateMainMenu() {
    MainMenu = new TMainMenu(this);
    MainMenu->SetName("MainMenu");
    MainMenu->SetImages(ImageList1);
    MainMenu->SetOwnerDraw(true);
    // Makes one item: an empty name leaves it unnamed, a null handler leaves it without OnClick,
    // and a null parent puts it on the menu bar itself.
    auto entry = [this](TMenuItem* parent, const char* name, const char* caption, Handler onClick,
                        int glyph) {
        auto* item = new TMenuItem(this);
        if (*name) item->SetName(name);
        item->SetCaption(caption);
        item->SetImageIndex(glyph);
        if (onClick) item->OnClick = Bind(this, onClick);
        (parent ? parent : MainMenu->Items())->Add(item);
        return item;
    };
    // A separator: an unnamed item captioned "-" with no picture and no handler.
    auto line = [&](TMenuItem* parent) { entry(parent, "", "-", nullptr, NoGlyph); };
    using F = TRadonMainForm;

    File1 = entry(nullptr, "File1", "&File", nullptr, NoGlyph);
    Data1 = entry(File1, "Data1", "Retrieve Data", &F::Data1Click, ViewGlyphs + VIEW_NETCONNECT);
    line(File1);
    mnuSaveData = entry(File1, "mnuSaveData", "Save Measured Data...", &F::mnuSaveDataClick,
                        STD_FILESAVE);
    mnuLoadData = entry(File1, "mnuLoadData", "Open Measured Data...", &F::mnuLoadDataClick,
                        STD_FILEOPEN);
    line(File1);
    // Has no handler of its own; its one sub-item, Test Results, does the printing.
    Print1 = entry(File1, "Print1", "&Print", nullptr, STD_PRINT);
    TestResults1 = entry(Print1, "TestResults1", "&Test Results", &F::TestResults1Click, NoGlyph);
    PrintPreview1 = entry(File1, "PrintPreview1", "Print Preview", &F::PrintPreview1Click,
                          STD_PRINTPRE);
    PrinttoPDF1 = entry(File1, "PrinttoPDF1", "Print to PDF", &F::PrinttoPDF1Click, NoGlyph);
    // Hidden: the PDF printing command cannot be reached from the menu.
    PrinttoPDF1->SetVisible(false);
    PrintSetup1 = entry(File1, "PrintSetup1", "Print Set&up...", &F::PrintSetup1Click, NoGlyph);
    line(File1);
    Exit = entry(File1, "Exit", "&Exit", &F::ExitClick, NoGlyph);

    Edit1 = entry(nullptr, "Edit1", "&Edit", nullptr, NoGlyph);
    CopyDatamnu = entry(Edit1, "CopyDatamnu", "&Copy Raw Data", &F::CopyDatamnuClick, STD_COPY);
    submnuCopyChart = entry(Edit1, "submnuCopyChart", "Copy Char&t", &F::submnuCopyChartClick,
                            ViewGlyphs + VIEW_LARGEICONS);
    WriteRawDatasubmnu = entry(Edit1, "WriteRawDatasubmnu", "&Write Raw Data",
                               &F::WriteRawDatasubmnuClick, STD_FILENEW);
    WriteRawDatasubmnu->SetHint("Write Raw Data In A File");

    View1 = entry(nullptr, "View1", "&View", nullptr, NoGlyph);
    SubMenuViewToolbar = entry(View1, "SubMenuViewToolbar", "&Toolbar",
                               &F::SubMenuViewToolbarClick, NoGlyph);
    SubMenuViewLabel = entry(View1, "SubMenuViewLabel", "Toolbar &Label",
                             &F::SubMenuViewLabelClick, NoGlyph);
    SubMenuViewStatusBar = entry(View1, "SubMenuViewStatusBar", "&Status Bar",
                                 &F::SubMenuViewStatusBarClick, NoGlyph);
    // The three view toggles start checked because the toolbar, its labels and the status bar all
    // start visible; each click handler inverts Checked, so they must begin in step.
    for (TMenuItem* toggle : {SubMenuViewToolbar, SubMenuViewLabel, SubMenuViewStatusBar})
        toggle->SetChecked(true);
    line(View1);
    SubMenuErrorCodes = entry(View1, "SubMenuErrorCodes", "View Notices...",
                              &F::SubMenuErrorCodesClick, ViewGlyphs + VIEW_LIST);

    Setup1 = entry(nullptr, "Setup1", "&Setup", nullptr, NoGlyph);
    Preferences = entry(Setup1, "Preferences", "&Preferences...", &F::PreferencesClick, NoGlyph);
    // Hidden, yet PreferencesClick stays reachable through Monitor Settings and the toolbar's
    // Monitor Settings button.
    Preferences->SetVisible(false);
    submnuMonitorInformation = entry(Setup1, "submnuMonitorInformation",
                                     "&Monitor Information...",
                                     &F::submnuMonitorInformationClick, NoGlyph);
    // Hidden, so nothing in this menu opens the preferences window through its plain ShowModal
    // path.
    submnuMonitorInformation->SetVisible(false);
    submnuPrintingPreferences = entry(Setup1, "submnuPrintingPreferences", "&Monitor Settings...",
                                      &F::submnuPrintingPreferencesClick, STD_PROPERTIES);
    subMenuPrintPreferences = entry(Setup1, "subMenuPrintPreferences", "&Print Preferences...",
                                    &F::subMenuPrintPreferencesClick, ViewGlyphs + VIEW_DETAILS);
    SerialPort1 = entry(Setup1, "SerialPort1", "&Select Serial Port...", &F::SerialPort1Click,
                        NoGlyph);
    SoftwareReset1 = entry(Setup1, "SoftwareReset1", "Software Reset", &F::SoftwareReset1Click,
                           NoGlyph);
    // Hidden: the software reset cannot be reached from the menu.
    SoftwareReset1->SetVisible(false);
    FirmwareDownload2 = entry(Setup1, "FirmwareDownload2", "Firmware Download",
                              &F::FirmwareDownload1Click, NoGlyph);
    // Both hidden and disabled.
    FirmwareDownload2->SetVisible(false);
    FirmwareDownload2->SetEnabled(false);

    Help1 = entry(nullptr, "Help1", "&Help", nullptr, NoGlyph);
    Manual1 = entry(Help1, "Manual1", "&Contents...", &F::Manual1Click, STD_HELP);
    About = entry(Help1, "About", "&About...", &F::AboutClick, NoGlyph);
    // The built menu becomes the form's menu bar only after every item has been added.
    SetMenu(MainMenu);
    // Draws every item of the form's menus once the form has loaded.
    UiMenuController1 = new TUiMenuController(this);
    UiMenuController1->SetName("UiMenuController1");
}

void TRadonMainForm::CreateToolbar() {
    // Takes the full width at the top; the page control placed below it starts at y 44, the
    // toolbar's height.
    Toolbar = PlaceControl<TUiToolbar>(this, this, "Toolbar", 0, 0, 892, 44);
    Toolbar->SetVisualStyle(vsGradient);
    Toolbar->SetGradientColorStyle(gcsMSOffice);
    Toolbar->SetImages(ImageList1);
    // Labels are shown from the start, matching the checked Toolbar Label item.
    Toolbar->SetTextOptions(ttoShowTextLabels);
    Toolbar->SetBorderOuter(fsGroove);
    Toolbar->SetBorderSides(SideBit(sdTop) | SideBit(sdBottom));
    Toolbar->SetAutoStyle(false);
    int spacer = 0;
    for (const ToolButtonEntry& entry : ToolButtons) {
        // An empty row becomes an 8 pixel grooved gap; the counter numbers the gaps from 1.
        if (!entry.Field) {
            auto* gap = PlaceControl<TUiSpacer>(this, Toolbar, "UiSpacer" + IntToStr(++spacer), 0, 0, 8, 40);
            gap->SetGrooved(true);
            continue;
        }
        auto* button = PlaceControl<TUiToolButton>(this, Toolbar, entry.Name, 0, 0, 60, 40);
        button->SetCaption(entry.Caption);
        button->SetHint(entry.Hint);
        button->SetImageIndex(entry.Glyph);
        button->OnClick = Bind(this, entry.OnClick);
        // Stores the new button in the form field the row names, e.g. ToolButtonOpen.
        this->*entry.Field = button;
    }
    // Set again after the buttons were added, keeping the bar at 44 pixels.
    Toolbar->SetHeight(44);
}

void TRadonMainForm::CreateStatusBar() {
    // Each pane below is placed and then aligned; the left-aligned ones stack from the left and
    // the text pane fills whatever remains.
    StatusBar = PlaceControl<TUiStatusBar>(this, this, "StatusBar", 0, 0, 892, 19);
    StatusBar->SetVisualStyle(vsGradient);
    StatusBar->SetGradientColorStyle(gcsMSOffice);
    VersionInfo = new TUiVersionInfo(this);
    VersionInfo->SetName("VersionInfo");
    auto* version = PlaceControl<TUiVersionInfoStatus>(this, StatusBar, "VersionStatus", 0, 0, 120, 19);
    // The version pane sits at the right edge, 120 pixels wide.
    version->SetAlign(alRight);
    version->SetFieldLabel("Version");
    version->SetFieldLabelColor(clBlack);
    version->SetHint("Software Version");
    version->SetVersionInfo(VersionInfo);
    auto* clock = PlaceControl<TUiClockStatus>(this, StatusBar, "ClockStatus", 0, 0, 240, 19);
    clock->SetAlign(alLeft);
    clock->SetFormat("dddddd tt");
    // Caps, Num and Scroll Lock panes at x 240, 280 and 320, 40 pixels each, just after the 240
    // pixel clock.
    const TUiToggleKey keys[] = {tkCapsLock, tkNumLock, tkScrollLock};
    const char* const keyNames[] = {"CapsLockStatus", "NumLockStatus", "ScrollLockStatus"};
    for (int i = 0; i < 3; ++i) {
        auto* key = PlaceControl<TUiKeyStatus>(this, StatusBar, keyNames[i], 240 + 40 * i, 0, 40, 19);
        key->SetAlign(alLeft);
        key->SetKey(keys[i]);
    }
    // The bar that IncProgress advances; it starts full at 100 percent.
    ProgressStatus = PlaceControl<TUiProgressStatus>(this, StatusBar, "ProgressStatus", 360, 0, 150, 19);
    ProgressStatus->SetAlign(alLeft);
    ProgressStatus->SetBarStyle(bsGradient);
    ProgressStatus->SetBorderWidth(0);
    ProgressStatus->SetTransparent(false);
    ProgressStatus->SetParentColor(false);
    ProgressStatus->SetColor(clBtnFace);
    ProgressStatus->SetPercent(100);
    auto* text = PlaceControl<TUiStatusPane>(this, StatusBar, "TextStatus", 510, 0, 200, 19);
    text->SetAlign(alClient);
    text->SetCaption("QMC Continuous Radon Monitor");
}

void TRadonMainForm::CreatePages() {
    // Fills the client area left between the toolbar and the status bar.
    UiPageControl1 = PlaceControl<TUiPageControl>(this, this, "UiPageControl1", 0, 44, 892, 600);
    UiPageControl1->SetAlign(alClient);
    auto sheet = [&](const char* name, const char* caption) {
        auto* page = new TUiTabSheet(this);
        page->SetName(name);
        page->SetCaption(caption);
        page->SetPageControl(UiPageControl1);
        return page;
    };
    // The order of creation gives the tab order: Inspection, Chart, Pictures, Checklist.
    InspectionSheet = sheet("InspectionSheet", "Inspection");
    ChartSheet = sheet("ChartSheet", " Chart ");
    ImagesSheet = sheet("ImagesSheet", "Pictures");
    TabSheet1 = sheet("TabSheet1", "Checklist");
    UiPageControl1->SetActivePage(InspectionSheet);
    // The sheets' contents are filled after all four sheets exist; the chart sheet is filled last
    // though its tab is second.
    CreateInspectionSheet();
    CreatePicturesSheet();
    CreateChecklistSheet();
    CreateChartSheet();
}

void TRadonMainForm::CreateInspectionSheet() {
    TWinControl* sheet = InspectionSheet;
    TUiGroupBox* monitor = Group(this, sheet, "UiGroupBox1", "Continuous Radon Monitor", 6, 6, 420, 122);
    // Five labels 19 pixels apart from y 24, so the last, CF, sits at 24 + 19 * 4 = 100 inside the
    // 122 pixel group.
    TUiLabel** identity[] = {&ModelNumberLB, &SerialNumberLB, &CalibrationDateLB,
                             &BatteryStatusLB, &CFLB};
    const char* const identityNames[] = {"ModelNumberLB", "SerialNumberLB", "CalibrationDateLB",
                                         "BatteryStatusLB", "CFLB"};
    for (int i = 0; i < 5; ++i)
        *identity[i] = MakeLabel(this, monitor, identityNames[i], IdentityCaptions[i], 10, 24 + 19 * i, 400);

    TUiGroupBox* test = Group(this, sheet, "UiGroupBox2", "Test Parameters", 6, 134, 420, 160);
    TUiLabel** values[] = {&StartDateVal, &NumMeasurementsVal, &MeasurementIntervalVal,
                           &HoursDelayVal, &TestDurationVal, &LabelOverallAverage,
                           &LabelEPAAverage};
    const char* const valueNames[] = {"StartDateVal", "NumMeasurementsVal",
                                      "MeasurementIntervalVal", "HoursDelayVal", "TestDurationVal",
                                      "LabelOverallAverage", "LabelEPAAverage"};
    // Each row has an unnamed caption label and a named value label beside it; the seventh row,
    // EPA Average, sits at y 24 + 19 * 6 = 138.
    for (int i = 0; i < 7; ++i) {
        MakeLabel(this, test, "", TestCaptions[i], 10, 24 + 19 * i, 140);
        *values[i] = MakeLabel(this, test, valueNames[i], "", 160, 24 + 19 * i, 250);
    }
    ButtonRetrive = PlaceControl<TButton>(this, sheet, "ButtonRetrive", 6, 300, 220, 30);
    ButtonRetrive->SetCaption("Retrieve Data From Monitor");
    // As the default button, Enter in the window triggers the retrieve.
    ButtonRetrive->SetDefault(true);
    ButtonRetrive->OnClick = Bind(this, &TRadonMainForm::ButtonRetriveClick);
    buttonClearScreen = PlaceControl<TUiBitBtn>(this, sheet, "buttonClearScreen", 234, 300, 92, 30);
    buttonClearScreen->SetCaption("Clear Screen");
    buttonClearScreen->OnClick = Bind(this, &TRadonMainForm::buttonClearScreenClick);
    UiBitBtn2 = PlaceControl<TUiBitBtn>(this, sheet, "UiBitBtn2", 334, 300, 92, 30);
    UiBitBtn2->SetCaption("Close");
    UiBitBtn2->OnClick = Bind(this, &TRadonMainForm::UiBitBtn2Click);

    TUiGroupBox* customer = Group(this, sheet, "UiGroupBox3", "Customer Information", 434, 6, 436, 236);
    MakeLabel(this, customer, "", "Billing Address", 90, 22, 150);
    MakeLabel(this, customer, "", "Site Address", 262, 22, 150);
    // Rows are 23 pixels apart from y 40, so the seventh, the phone, is at 178 and the copy button
    // fits below it at 206.
    for (int i = 0; i < CustomerFieldCount; ++i) {
        const AddressField& field = AddressFields[i];
        const int y = 40 + 23 * i;
        // Moved down 3 pixels to line the caption up with the edit's text.
        MakeLabel(this, customer, "", field.Caption, 8, y + 3, 80);
        this->*field.Billing =
            PlaceControl<TUiEdit>(this, customer, field.BillingName, 90, y, 165, 21);
        this->*field.Site = PlaceControl<TUiEdit>(
            this, customer, AnsiString("Site") + field.BillingName, 262, y, 165, 21);
        // What they hold goes into a test data file's fields.
        (this->*field.Billing)->SetMaxLength(MaxFieldLength);
        (this->*field.Site)->SetMaxLength(MaxFieldLength);
    }
    // Copies the billing edits into the site edits through btnCopyAddressClick.
    btnCopyAddress = PlaceControl<TUiBitBtn>(this, customer, "btnCopyAddress", 200, 206, 227, 24);
    btnCopyAddress->SetCaption("Copy Billing Address to Site Address");
    btnCopyAddress->OnClick = Bind(this, &TRadonMainForm::btnCopyAddressClick);
    TUiGroupBox* company = Group(this, sheet, "UiGroupBox4", "Inspection Company", 434, 248, 436, 130);
    // A four-line area for the inspector's details, set by other code and emptied by Clear Screen.
    InspectorInfo = MakeLabel(this, company, "InspectorInfo", "", 10, 22, 416, 104);

    TUiGroupBox* risk = Group(this, sheet, "UiGroupBox5", "Radon Risk Information", 6, 338, 420, 170);
    FixedText(this, risk, "labelRadonRiskInfo", RadonRiskText, 10, 24, 400, 144);

    TUiGroupBox* protocols = Group(this, sheet, "UiGroupBox6",
                                   "Understanding Time-Sensitive Testing Protocols", 434, 384,
                                   436, 214);
    FixedText(this, protocols, "UiLabel21", "Continuous Monitor Results:", 10, 24, 400);
    // The result text on the left and its advice on the right share the row, the advice starting
    // at x 292.
    FixedText(this, protocols, "labelResult1", "Single test result average 4.0 pCi/l or more", 10, 44, 280);
    FixedText(this, protocols, "UiLabel30", "Fix the home", 292, 44, 140);
    // Wide enough for its trailing spaces too, which run invisibly under the advice beside it:
    // a narrower place would wrap the line and push its last word out of sight.
    FixedText(this, protocols, "labelResult2",
              "Single test result average between 2.0 and 4.0 pCi/l                  ", 10, 62,
              360);
    FixedText(this, protocols, "UiLabel31", "Consider fixing the home", 292, 62, 140);
    FixedText(this, protocols, "labelResult3",
         "Less than 4.0 pCi/l: confirm the low result by testing again at least every two years "
         "and whenever significant changes to the home structure or mechanical systems occur.",
         10, 86, 416, 58);
    FixedText(this, protocols, "labelResult4",
         "Test during different seasons and different weather conditions to reduce your risk of "
         "exposure.",
         10, 148, 416, 44);

    TUiGroupBox* documents = Group(this, sheet, "UiGroupBox7", "Documents Provided", 6, 514, 420, 84);
    const char* const documentNames[] = {"UiLabel23", "UiLabel24", "UiLabel26"};
    const char* const documentTexts[] = {"* Prior Notice of Inspection",
                                         "* Closed House Conditions Met",
                                         "* Non-Interference Agreement"};
    for (int i = 0; i < 3; ++i)
        FixedText(this, documents, documentNames[i], documentTexts[i], 10, 24 + 18 * i, 400);
}

void TRadonMainForm::CreatePicturesSheet() {
    RegisterGIFImage();  // the slots read GIF files too
    // A narrow 24 by 169 label turned through 90 degrees, so its words run upward beside the first
    // slot's 169 pixel frame.
    CoverPagePictureLabel = MakeLabel(this, ImagesSheet, "CoverPagePictureLabel",
                                      "Cover Page Picture", 24, 16, 24, 169);
    CoverPagePictureLabel->SetWordWrap(false);
    CoverPagePictureLabel->SetAlignment(taCenter);
    CoverPagePictureLabel->Font()->SetName("Tahoma");
    CoverPagePictureLabel->Font()->SetSize(9);
    CoverPagePictureLabel->Font()->SetStyle({fsBold});
    CoverPagePictureLabel->SetAngle(90);
    // Three slots to a row: column slot % 3 and row slot / 3, e.g. slot 4 sits at x 56 + 280 = 336
    // and y 16 + 270 = 286.
    for (int slot = 0; slot < 6; ++slot)
        CreatePictureSlot(slot, 56 + 280 * (slot % 3), 16 + 270 * (slot / 3));
}

void TRadonMainForm::CreatePictureSlot(int slot, int x, int y) {
    const PictureSlotFields& fields = PictureSlots[slot];
    const AnsiString n = IntToStr(slot + 1);
    // A lowered 217 by 169 frame around the picture; the image inside fills it with a 1 pixel
    // margin.
    auto* frame = PlaceControl<TUiPanel>(this, ImagesSheet, "PicturePanel" + n, x, y, 217, 169);
    frame->SetBorderOuter(fsLowered);
    frame->SetCaption("");
    TImage* image = PlaceControl<TImage>(this, frame, "Image" + n, 1, 1, 215, 167);
    image->SetAlign(alClient);
    image->SetCenter(true);
    // The picture is scaled keeping its proportions and centred in the frame.
    image->SetProportional(true);
    image->SetAutoSize(true);
    this->*fields.Image = image;
    // The select button starts 176 pixels below the slot's top, 7 pixels under the frame; the
    // check box sits 122 pixels right of it.
    TUiBitBtn* button = PlaceControl<TUiBitBtn>(this, ImagesSheet, "UiBtnImage" + n, x, y + 176, 110, 25);
    button->SetCaption("Select Picture...");
    button->OnClick = Bind(this, fields.OnClick);
    this->*fields.Button = button;
    TUiCheckBox* print = PlaceControl<TUiCheckBox>(this, ImagesSheet, "cbPrintImage" + n, x + 122,
                                            y + 180, 95, 17);
    print->SetCaption("Print Picture");
    this->*fields.PrintCheck = print;
    MakeLabel(this, ImagesSheet, "", "Comments:", x, y + 210, 217);
    // The comment edit is the same width as the frame, under its "Comments:" label.
    this->*fields.Comments = PlaceControl<TUiEdit>(this, ImagesSheet, "txtImage" + n + "Comments", x,
                                            y + 226, 217, 21);
}

void TRadonMainForm::CreateDialogs() {
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->SetTitle("Load Measured Data");
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    PrintDialog = new TPrintDialog(this);
    PrintDialog->SetName("PrintDialog");
    PrinterSetupDialog = new TPrinterSetupDialog(this);
    PrinterSetupDialog->SetName("PrinterSetupDialog");
    OpenPictureDialog = new TOpenPictureDialog(this);
    OpenPictureDialog->SetName("OpenPictureDialog");
    // SelectPicture opens this dialog; its filter lists the picture files it accepts.
    OpenPictureDialog->SetFilter(PictureFileFilter);
}

void TRadonMainForm::CreateChecklistSheet() {
    for (int i = 0; i < 10; ++i) {
        // Ten boxes 34 pixels apart, each wide enough for the longest caption on one or two lines.
        ChecklistBoxes[i] = PlaceControl<TUiCheckBox>(this, TabSheet1, "CheckBox" + IntToStr(i + 1), 16,
                                               16 + 34 * i, 850, 28);
        ChecklistBoxes[i]->SetCaption(ChecklistCaptions[i]);
    }
}

// The billing edits in AddressFields' order, name to phone; Clear Screen empties them.
TAddressEdits TRadonMainForm::BillingEdits() const {
    TAddressEdits edits;
    for (int i = 0; i < CustomerFieldCount; ++i) edits[i] = this->*AddressFields[i].Billing;
    return edits;
}

// The site edits in the same order as BillingEdits, so index i of both lists is the same field.
TAddressEdits TRadonMainForm::SiteEdits() const {
    TAddressEdits edits;
    for (int i = 0; i < CustomerFieldCount; ++i) edits[i] = this->*AddressFields[i].Site;
    return edits;
}

// Start-up shows the main window once every window exists; one shown on its own, before the
// preferences window is made, has no print preferences to reload.
void TRadonMainForm::FormShow(TObject*) {
    if (frmPreferences) frmPreferences->ReadSettings();
    // Each time the window is shown it opens on the Inspection sheet, whatever sheet was last
    // active.
    UiPageControl1->SetActivePage(InspectionSheet);
}

// Closing the main window also closes the help windows it opened.
void TRadonMainForm::FormClose(TObject*, TCloseAction&) { DynamicHTMLHelp->CloseAllHelp(); }

// The packet's text is ignored; the monitor object reads and handles the received data itself.
void TRadonMainForm::ComAPacketReceived(TObject*, const AnsiString&) {
    Monitor->HandleComADataRecieved();
}

void TRadonMainForm::FirmwareDownload1Click(TObject*) {}

// Adds the monitor's step to the bar's current percent, e.g. 40 plus a step of 25 sets 65; the sum
// is narrowed to 16 bits before it is set.
void TRadonMainForm::IncProgress(uint16_t n) {
    ProgressStatus->SetPercent(static_cast<uint16_t>(ProgressStatus->Percent() + n));
}
