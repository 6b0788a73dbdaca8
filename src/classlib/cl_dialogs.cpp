/*
 * Wraps the Windows common dialogs and message boxes for the component classes.
 * TCommonDialog::Execute runs an optional hook in place of everything else, or else OnShow, the
 * subclass's DoExecute and OnClose in that order. Each DoExecute copies its properties into the
 * system's structure, shows the dialog, and copies the answers back only when the user confirms.
 * Message dialogs map the button set and type to MessageBox flags, then show the box through the
 * application, a hook, or MessageBoxA, whichever is available first. The open, font and colour
 * dialogs own helper objects that BeforeDestruction frees.
 */
#include "cl_dialogs.h"

#include <commdlg.h>

#include <cstring>
#include <vector>

#include "cl_forms.h"
#include "cl_graphics.h"
#include "cl_hooks.h"
#include "cl_printer.h"

namespace {

struct MsgDlgText {
    TMsgDlgType type;
    const char* caption;
    UINT icon;
};

// The captions of the message dialogs, by type (mtCustom takes the application's title).
constexpr MsgDlgText kMsgDlgTexts[] = {
    {mtWarning, "Warning", MB_ICONWARNING},
    {mtError, "Error", MB_ICONERROR},
    {mtInformation, "Information", MB_ICONINFORMATION},
    {mtConfirmation, "Confirmation", MB_ICONQUESTION},
    {mtCustom, nullptr, 0},
};

struct ButtonSet {
    TMsgDlgButtons buttons;
    UINT flags;
};

UINT ButtonFlags(TMsgDlgButtons buttons) {
    // Help is removed here because MsgDlgFlags adds it as a separate flag.
    buttons.erase(mbHelp);
    static const ButtonSet kSets[] = {
        {{mbYes, mbNo, mbCancel}, MB_YESNOCANCEL},
        {{mbYes, mbNo}, MB_YESNO},
        {{mbOK, mbCancel}, MB_OKCANCEL},
        {{mbRetry, mbCancel}, MB_RETRYCANCEL},
        {{mbAbort, mbRetry, mbIgnore}, MB_ABORTRETRYIGNORE},
    };
    for (const ButtonSet& set : kSets)
        if (set.buttons == buttons) return set.flags;
    // A set with no exact match gets the closest box: {mbYes, mbAll} gives MB_YESNO, and {mbOK,
    // mbAll} gives MB_OK.
    if (buttons.count(mbYes) || buttons.count(mbNo))
        return buttons.count(mbCancel) ? MB_YESNOCANCEL : MB_YESNO;
    return buttons.count(mbCancel) ? MB_OKCANCEL : MB_OK;
}

AnsiString ApplicationTitle() { return Application ? Application->Title() : AnsiString(); }

// The application's message box is used first, then a hook, and last a task-modal MessageBoxA with
// no owner.
int ShowMessageBox(const AnsiString& text, const AnsiString& caption, UINT flags) {
    if (Application) return Application->MessageBox(text, caption, flags);
    if (Hooks().ShowMessageBox) return Hooks().ShowMessageBox(text, caption, flags);
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(), flags | MB_TASKMODAL);
}

// "A|b|C|d" -> "A\0b\0C\0d\0\0", as the file dialogs take it.
std::vector<char> FilterBuffer(const AnsiString& filter) {
    // The string's own terminator is not copied; the two pushes below end the last entry and then
    // the whole list.
    std::vector<char> buffer(filter.c_str(), filter.c_str() + filter.Length());
    for (char& c : buffer)
        if (c == '|') c = '\0';
    buffer.push_back('\0');
    buffer.push_back('\0');
    return buffer;
}

// A null pointer lets the system use its default instead of an empty title, folder or extension.
const char* NullIfEmpty(const AnsiString& text) { return text.IsEmpty() ? nullptr : text.c_str(); }

// Index 0 gives "ColorA", and index 15 gives "ColorP".
AnsiString CustomColorName(int index) { return AnsiString("Color") + char('A' + index); }

}  // namespace

// ---------------------------------------------------------------------------------------------
bool TCommonDialog::Execute() {
    // A hook takes over the whole run, including OnShow and OnClose.
    if (Hooks().ExecuteDialog) return Hooks().ExecuteDialog(*this);
    // The handlers run from a copy; a dialog freed by its OnShow does not run.
    const TNotifyEvent onShow = OnShow;
    if (onShow && !Survives([&] { onShow(this); })) return false;
    bool result = DoExecute();
    // OnClose runs whether or not the user confirmed the dialog.
    if (const TNotifyEvent onClose = OnClose) onClose(this);
    return result;
}

HWND TCommonDialog::OwnerWindow() {
    HWND active = GetActiveWindow();
    if (active) return active;
    // The owner is the active window, or else the application's handle, or else no owner at all.
    return Application ? Application->Handle() : nullptr;
}

// ---------------------------------------------------------------------------------------------
TOpenDialog::TOpenDialog(TComponent* owner) : TCommonDialog(owner), files_(new TStringList) {}

void TOpenDialog::BeforeDestruction() {
    delete files_;
    // The pointer is nulled so later calls during destruction find no list.
    files_ = nullptr;
    TCommonDialog::BeforeDestruction();
}

// kFlags is indexed by TOpenOption, so its entries must stay in the enum's order. An option whose
// entry is 0 adds no flag.
DWORD TOpenDialog::OptionFlags(const TOpenOptions& options) {
    static const DWORD kFlags[] = {
        OFN_READONLY, OFN_OVERWRITEPROMPT, OFN_HIDEREADONLY, OFN_NOCHANGEDIR, OFN_SHOWHELP,
        OFN_NOVALIDATE, OFN_ALLOWMULTISELECT, OFN_EXTENSIONDIFFERENT, OFN_PATHMUSTEXIST,
        OFN_FILEMUSTEXIST, OFN_CREATEPROMPT, OFN_SHAREAWARE, OFN_NOREADONLYRETURN,
        OFN_NOTESTFILECREATE, OFN_NONETWORKBUTTON, OFN_NOLONGNAMES, 0,
        OFN_NODEREFERENCELINKS, OFN_ENABLEINCLUDENOTIFY, OFN_ENABLESIZING};
    // The explorer-style dialog is used unless the old style is requested.
    DWORD flags = options.count(ofOldStyleDialog) ? 0 : OFN_EXPLORER;
    for (TOpenOption option : options) flags |= kFlags[option];
    return flags;
}

void TOpenDialog::ParseFileList(const char* buffer, size_t listOffset, TStrings* files) {
    files->Clear();
    // If the character before the list offset is not a null, the buffer holds one full path. With
    // a list, it holds the folder and then null-separated names ending in two nulls: "C:\dir",
    // "a.txt", "b.txt" becomes "C:\dir\a.txt" and "C:\dir\b.txt".
    if (listOffset == 0 || buffer[listOffset - 1] != '\0') {
        if (*buffer) files->Add(buffer);
        return;
    }
    AnsiString folder = buffer;
    // AnsiString indexes from 1, so this reads the folder's last character.
    if (folder.Length() > 0 && folder[folder.Length()] != '\\') folder += "\\";
    for (const char* next = buffer + listOffset; *next; next += strlen(next) + 1)
        files->Add(folder + next);
}

bool TOpenDialog::DoExecute() {
    // Multi-selection needs room for many names, so it gets a 64 KiB buffer.
    const size_t size = options_.count(ofAllowMultiSelect) ? 0x10000 : MAX_PATH * 4;
    std::vector<char> file(size, '\0');
    // The old file name seeds the dialog and is truncated to fit the buffer.
    lstrcpynA(file.data(), fileName_.c_str(), static_cast<int>(size) - 1);
    std::vector<char> filter = FilterBuffer(filter_);
    AnsiString defaultExt = defaultExt_;
    // A leading dot is dropped, so ".txt" becomes "txt", the form lpstrDefExt takes.
    if (!defaultExt.IsEmpty() && defaultExt[1] == '.') defaultExt.Delete(1, 1);

    OPENFILENAMEA info{};
    info.lStructSize = sizeof(info);
    info.hwndOwner = OwnerWindow();
    // An empty filter passes no filter at all, rather than a buffer holding only the two
    // terminators.
    info.lpstrFilter = filter_.IsEmpty() ? nullptr : filter.data();
    info.nFilterIndex = static_cast<DWORD>(filterIndex_);
    info.lpstrFile = file.data();
    info.nMaxFile = static_cast<DWORD>(size);
    info.lpstrInitialDir = NullIfEmpty(initialDir_);
    info.lpstrTitle = NullIfEmpty(title_);
    info.lpstrDefExt = NullIfEmpty(defaultExt);
    info.Flags = OptionFlags(options_);
    // Nothing on the dialog changes unless the dialog reports success.
    if (!ShowSystemDialog(info)) return false;

    filterIndex_ = static_cast<int>(info.nFilterIndex);
    options_.erase(ofReadOnly);
    // ofReadOnly now mirrors the read-only box as the user left it.
    if (info.Flags & OFN_READONLY) options_.insert(ofReadOnly);
    // What follows the name's end is the tail of the name the buffer held before, unless a
    // multi-select dialog put a list there.
    ParseFileList(file.data(), options_.count(ofAllowMultiSelect) ? info.nFileOffset : 0, files_);
    // FileName becomes the first selected file.
    fileName_ = files_->Count() > 0 ? files_->Strings(0) : AnsiString(file.data());
    return true;
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* owner) : TOpenDialog(owner) {
    SetFilter(TPicture::GraphicFilter(TGraphic::StaticClass()));
}

// ---------------------------------------------------------------------------------------------
namespace {

// The current printer as the print dialog takes it: a DEVNAMES block and a DEVMODE copy.
void GetPrinterHandles(HGLOBAL& devMode, HGLOBAL& devNames) {
    char device[129], driver[129], port[129];
    Printer()->GetPrinter(device, driver, port, devMode);
    const size_t deviceLength = strlen(device) + 1, driverLength = strlen(driver) + 1,
                 portLength = strlen(port) + 1;
    // DEVNAMES is followed by the driver, device and port strings, and each offset is counted from
    // the start of the block.
    devNames = GlobalAlloc(GHND, sizeof(DEVNAMES) + deviceLength + driverLength + portLength);
    auto* names = static_cast<DEVNAMES*>(GlobalLock(devNames));
    char* base = reinterpret_cast<char*>(names);
    names->wDriverOffset = sizeof(DEVNAMES);
    names->wDeviceOffset = static_cast<WORD>(names->wDriverOffset + driverLength);
    names->wOutputOffset = static_cast<WORD>(names->wDeviceOffset + deviceLength);
    memcpy(base + names->wDriverOffset, driver, driverLength);
    memcpy(base + names->wDeviceOffset, device, deviceLength);
    memcpy(base + names->wOutputOffset, port, portLength);
    GlobalUnlock(devNames);
}

void SetPrinterFromHandles(HGLOBAL devMode, HGLOBAL devNames) {
    auto* names = static_cast<DEVNAMES*>(GlobalLock(devNames));
    const char* base = reinterpret_cast<const char*>(names);
    Printer()->SetPrinter(base + names->wDeviceOffset, base + names->wDriverOffset,
                          base + names->wOutputOffset, devMode);
    GlobalUnlock(devNames);
}

}  // namespace

bool TPrintDialog::DoExecute() {
    PRINTDLGA info{};
    info.lStructSize = sizeof(info);
    info.hwndOwner = OwnerWindow();
    // The dialog starts on the current printer and its settings.
    GetPrinterHandles(info.hDevMode, info.hDevNames);
    info.Flags = DialogFlags();
    info.nCopies = static_cast<WORD>(copies_);
    const bool ok = PrintDlgA(&info) != 0;
    if (ok) {
        copies_ = info.nCopies;
        SetPrinterFromHandles(info.hDevMode, info.hDevNames);
    }
    // Whatever handles the dialog left in info are freed, whether or not the user confirmed.
    if (info.hDevMode) GlobalFree(info.hDevMode);
    if (info.hDevNames) GlobalFree(info.hDevNames);
    if (info.hDC) DeleteDC(info.hDC);
    return ok;
}

// ---------------------------------------------------------------------------------------------
TFontDialog::TFontDialog(TComponent* owner) : TCommonDialog(owner), font_(new TFont) {}

void TFontDialog::BeforeDestruction() {
    delete font_;
    font_ = nullptr;
    TCommonDialog::BeforeDestruction();
}

void TFontDialog::SetFont(TFont* font) { font_->Assign(font); }

bool TFontDialog::DoExecute() {
    LOGFONTA logFont{};
    // The dialog starts from the current font's LOGFONT, which CF_INITTOLOGFONTSTRUCT tells it to
    // use, and writes the choice back into that same structure.
    GetObjectA(font_->Handle(), sizeof(logFont), &logFont);
    CHOOSEFONTA info{};
    info.lStructSize = sizeof(info);
    info.hwndOwner = OwnerWindow();
    info.lpLogFont = &logFont;
    info.rgbColors = static_cast<COLORREF>(ColorToRGB(font_->Color()));
    info.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT |
                 (options_.count(fdEffects) ? CF_EFFECTS : 0) |
                 (options_.count(fdFixedPitchOnly) ? CF_FIXEDPITCHONLY : 0) |
                 (options_.count(fdNoSimulations) ? CF_NOSIMULATIONS : 0) |
                 (options_.count(fdTrueTypeOnly) ? CF_TTONLY : 0);
    if (!ChooseFontA(&info)) return false;
    font_->SetHandle(CreateFontIndirectA(&logFont));
    // The colour is taken only with fdEffects, because only then does the dialog offer it.
    if (options_.count(fdEffects)) font_->SetColor(static_cast<TColor>(info.rgbColors));
    return true;
}

// ---------------------------------------------------------------------------------------------
TColorDialog::TColorDialog(TComponent* owner)
    : TCommonDialog(owner), customColors_(new TStringList) {}

void TColorDialog::BeforeDestruction() {
    delete customColors_;
    customColors_ = nullptr;
    TCommonDialog::BeforeDestruction();
}

bool TColorDialog::DoExecute() {
    COLORREF custom[16];
    for (int i = 0; i < 16; ++i) {
        AnsiString value = customColors_->Values(CustomColorName(i));
        // Custom colours are stored as hex values under the names ColorA..ColorP. A missing name
        // starts as white.
        custom[i] = value.IsEmpty() ? RGB(255, 255, 255)
                                    : static_cast<COLORREF>(strtoul(value.c_str(), nullptr, 16));
    }
    CHOOSECOLORA info{};
    info.lStructSize = sizeof(info);
    info.hwndOwner = OwnerWindow();
    info.rgbResult = static_cast<COLORREF>(ColorToRGB(color_));
    info.lpCustColors = custom;
    info.Flags = CC_RGBINIT | (options_.count(cdFullOpen) ? CC_FULLOPEN : 0) |
                 (options_.count(cdPreventFullOpen) ? CC_PREVENTFULLOPEN : 0) |
                 (options_.count(cdShowHelp) ? CC_SHOWHELP : 0) |
                 (options_.count(cdSolidColor) ? CC_SOLIDCOLOR : 0) |
                 (options_.count(cdAnyColor) ? CC_ANYCOLOR : 0);
    if (!ChooseColorA(&info)) return false;
    color_ = static_cast<TColor>(info.rgbResult);
    for (int i = 0; i < 16; ++i)
        customColors_->SetValue(CustomColorName(i), IntToHex(custom[i], 6));
    return true;
}

// ---------------------------------------------------------------------------------------------
AnsiString MsgDlgCaption(TMsgDlgType type) {
    // kMsgDlgTexts is indexed by type, so its entries must stay in TMsgDlgType order. The null
    // caption of mtCustom selects the application's title.
    const char* caption = kMsgDlgTexts[type].caption;
    return caption ? AnsiString(caption) : ApplicationTitle();
}

UINT MsgDlgFlags(TMsgDlgType type, const TMsgDlgButtons& buttons) {
    // The help button is added as its own flag on top of the button set and the icon.
    return ButtonFlags(buttons) | kMsgDlgTexts[type].icon |
           (buttons.count(mbHelp) ? MB_HELP : 0);
}

int MessageDlg(const AnsiString& msg, TMsgDlgType type, const TMsgDlgButtons& buttons,
               int helpContext) {
    return MessageDlg(msg, type, buttons, helpContext, MsgDlgCaption(type));
}

int MessageDlg(const AnsiString& msg, TMsgDlgType type, const TMsgDlgButtons& buttons,
               int, const AnsiString& caption) {
    // The message box answers IDOK .. IDNO, which are the modal results mrOk .. mrNo.
    return ShowMessageBox(msg, caption, MsgDlgFlags(type, buttons));
}

void ShowMessage(const AnsiString& msg) {
    // ShowMessage uses the application's title and an information icon with a single OK button.
    ShowMessageBox(msg, ApplicationTitle(), MB_OK | MB_ICONINFORMATION);
}

AnsiString MsgDlgButtonCaption(TMsgDlgBtn button) {
    static const char* const kCaptions[] = {
        SYesButton,   SNoButton,    SOKButton,      SCancelButton,   SAbortButton, SRetryButton,
        SIgnoreButton, SAllButton,  SNoToAllButton, SYesToAllButton, SHelpButton};
    // kCaptions is indexed by TMsgDlgBtn, so its entries must stay in the enum's order.
    return kCaptions[button];
}
