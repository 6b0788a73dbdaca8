/*
 * A file open and save dialog built in code from a shell combo, tree and list, with a places bar,
 * a file name edit and a file type combo. Free helpers at the top split filter strings, combine
 * typed names with the current folder as UTF-16, and add default extensions. The constructor
 * builds every control, the setters configure the form before it shows, and DoShow runs
 * SetUpShown, which picks the first folder and sets shown_. List and combo events keep the edit
 * and the place buttons current. On OK, FormCloseQuery parses the edit through ParseInputstring
 * into selectedFiles_. Many steps are wrapped in Survives or Watch because a handler they run may
 * free the form.
 */
#include "UiShellOpenForm.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "UiBitBtn.h"
#include "UiCheckBox.h"
#include "UiComboBox.h"
#include "UiEdit.h"
#include "UiShellCombo.h"
#include "UiShellFormLook.h"
#include "UiShellGlyphs.h"
#include "UiShellHelpers.h"
#include "UiShellLinks.h"
#include "UiShellList.h"
#include "UiShellOpenFormTexts.h"
#include "UiShellStrings.h"
#include "UiShellTree.h"
#include "UiSplitter.h"
#include "UiToolButton.h"
#include "UiUtils.h"
#include "cl_dialogs.h"
#include "cl_extctrls.h"
#include "cl_hourglass.h"
#include "cl_imagelist.h"
#include "cl_menus.h"
#include "cl_settings.h"
#include "cl_sys.h"

namespace {

// Calls `visit` with the 0-based index of every single-byte character.
template <class F>
void ForEachSingleByte(const std::string& text, F visit) {
    // A lead byte's trail byte is stepped over, so it is never visited even when its value equals
    // '*', '?' or a backslash; a lead byte at the very end just ends the loop.
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(text[i]))) {
            ++i;
            continue;
        }
        // A false answer from `visit` ends the scan; HasWildcards uses this to stop at the first
        // wildcard.
        if (!visit(i)) return;
    }
}

// Typed names are combined as UTF-16, where no byte of a double-byte character can pass for
// a backslash.
using TWidePath = std::wstring;
// The length handed to ShellWideText for both the folder and the name in CombineFolderAndName.
constexpr int kMaxCombinedChars = 522;

// Only the second character is checked, so "C:", "C:\x" and "C:x" all count as drive paths.
bool IsDrivePath(const TWidePath& text) { return text.size() >= 2 && text[1] == L':'; }

// The part of the folder no name may go above: "X:" or "\\server\share".
TWidePath FolderRoot(const TWidePath& folder) {
    // Not a UNC path: the drive, e.g. "C:\a\b" gives "C:". For "\\srv\share\dir" the first search
    // finds the backslash after "srv" and the second the one after "share", giving "\\srv\share";
    // with no second backslash the whole folder is the root.
    if (folder.compare(0, 2, L"\\\\") != 0) return folder.substr(0, 2);
    const size_t server = folder.find(L'\\', 2);
    if (server == TWidePath::npos) return folder;
    const size_t share = folder.find(L'\\', server + 1);
    return share == TWidePath::npos ? folder : folder.substr(0, share);
}

// Each level cuts the path at its last backslash, but never below the root: from "C:\a\b" with
// root "C:", one level gives "C:\a", two give "C:", and a third stops because the size is no
// longer above the root's.
TWidePath GoUp(const TWidePath& path, size_t levels, const TWidePath& root) {
    TWidePath result = path;
    for (size_t i = 0; i < levels && result.size() > root.size(); ++i)
        result.erase(std::max(result.rfind(L'\\'), root.size()));
    return result;
}

// The name is walked part by part between backslashes; a part of only dots goes up one level less
// than its dot count ("." stays, ".." goes up one, "..." up two), and any other part is appended.
// With folder "C:\a\b", "..\c" gives "C:\a\c" and "..\.." gives "C:\".
TWidePath CombineRelative(const TWidePath& folder, const TWidePath& name) {
    const TWidePath root = FolderRoot(folder);
    TWidePath result = folder;
    size_t start = 0;
    // `<=` lets the last part be read; after it start becomes size + 1 and the loop ends, and min
    // turns a missing backslash (npos) into the end of the name.
    while (start <= name.size()) {
        const size_t end = std::min(name.find(L'\\', start), name.size());
        const TWidePath part = name.substr(start, end - start);
        // An empty part ends the walk: a trailing backslash ("sub\") adds nothing, and a doubled
        // one ("a\\b") drops everything after it.
        if (part.empty()) break;
        if (part.find_first_not_of(L'.') == TWidePath::npos)
            result = GoUp(result, part.size() - 1, root);
        else
            result += L"\\" + part;
        start = end + 1;
    }
    // Gone up to the drive, the name is the drive's root: "X:" alone would name the drive's
    // current directory.
    return result == root && IsDrivePath(root) ? result + L"\\" : result;
}

// The folder loses a trailing backslash only when longer than two characters, so "C:\" becomes
// "C:" and "C:" stays. A UNC name is taken as is, an empty name gives empty, a rooted name goes
// under the folder's root ("C:\a" and "\x" give "C:\x"), a drive path is kept with a bare "D:"
// made "D:\", and anything else is relative.
TWidePath CombineWide(TWidePath folder, const TWidePath& name) {
    if (folder.size() > 2 && folder.back() == L'\\') folder.pop_back();
    if (name.size() > 2 && name.compare(0, 2, L"\\\\") == 0) return name;
    if (name.empty()) return TWidePath();
    if (name[0] == L'\\') return FolderRoot(folder) + name;
    if (!IsDrivePath(name)) return CombineRelative(folder, name);
    return name.size() == 2 ? name + L"\\" : name;
}

// The position after the last backslash or colon of the name, as UTF-16; 0 when it has none.
size_t NameStart(const TWidePath& name) {
    // "C:\a\b.txt" gives 5, "C:x.txt" gives 2.
    const size_t separator = name.find_last_of(L"\\:");
    return separator == TWidePath::npos ? 0 : separator + 1;
}

// Split as UTF-16 so a trail byte that equals a backslash is never taken as a separator;
// "C:\a\b.txt" gives "b.txt".
AnsiString NamePart(const AnsiString& path) {
    const TWidePath wide = ShellWideText(path, path.Length());
    return ShellAnsiText(wide.substr(NameStart(wide)).c_str());
}

// With its trailing separator; empty when the path has none.
AnsiString FolderPart(const AnsiString& path) {
    // "C:\a\b.txt" gives "C:\a\".
    const TWidePath wide = ShellWideText(path, path.Length());
    return ShellAnsiText(wide.substr(0, NameStart(wide)).c_str());
}

// The dot is looked for only in the name part, so "C:\dir.x\file" has no extension; the result
// keeps its dot: "a.txt" gives ".txt", "a." gives ".".
std::string ExtensionOf(const std::string& name) {
    const std::string fileName = NamePart(AnsiString(name)).str();
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

// The extension of the pattern ("*.txt;*.log" gives ".log"). One that is itself a wildcard
// ("*.*") gives none: a name ending in ".*" would name no file.
std::string PatternExtension(const std::string& pattern) {
    const std::string extension = ExtensionOf(pattern);
    // A "?" counts as a wildcard too: "*.tx?" gives no extension.
    return extension.find_first_of("*?") == std::string::npos ? extension : std::string();
}

// The extension comes without its dot; one dot is added unless the name ends in one: ("a", "txt")
// and ("a.", "txt") both give "a.txt", and ("a.xyz", "log") gives "a.xyz.log".
std::string WithExtension(std::string name, const std::string& extension) {
    if (name.empty() || name.back() != '.') name += '.';
    return name + extension;
}

// The key whose values Place0 to Place4 ReadPlaces reads from the current user's hive.
const char* const PlacesBarKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Comdlg32\\Placesbar";
// As many values as CreatePlaces makes place buttons.
constexpr int MaxPlaces = 5;

// The shell's name for the folder: its in-folder name, else its normal display name.
AnsiString FolderCaption(LPCITEMIDLIST pidl) {
    const AnsiString name = ShellGetFriendlyNameForLastIdListElement(pidl);
    return name.IsEmpty() ? ShellGetFriendlyNameFromIdList(nullptr, pidl, fnNormal) : name;
}

// A special folder that the shell cannot resolve (a folder number it does not know) makes no
// place.
bool AddSpecialFolderPlace(std::vector<TUiPlaceData>& places, TCSIDL csidl) {
    TUiPidlGuard pidl;
    // Both a failed call and a success with no list make no place; ReadPlaces ignores the answer,
    // so later places move up.
    if (FAILED(ShellGetSpecialFolderIdList(nullptr, csidl, pidl.Out())) || !pidl.Get()) return false;
    TUiPlaceData place;
    place.CSIDL = csidl;
    place.Caption = FolderCaption(pidl.Get());
    // Used as the image index of a place button, whose image list FormCreate points at the
    // system's large image list.
    place.IconIndex = ShellGetIconIndex(pidl.Get(), 0);
    places.push_back(place);
    return true;
}

// Environment variables in the value are expanded first. A path longer than three characters shows
// its last element; for "C:\" or "C:" that element is empty, so the shell is asked for the
// folder's name instead.
TUiPlaceData PathPlace(const AnsiString& text) {
    TUiPlaceData place;
    place.Path = ExpandEnvironmentVariables(text);
    if (place.Path.Length() > 3) {
        place.Caption = ExtractFileName(place.Path);
    } else {
        LPITEMIDLIST pidl = nullptr;
        if (SUCCEEDED(ShellGetIdListFromPath(place.Path, pidl))) {
            place.Caption = FolderCaption(pidl);
            // The list ShellGetIdListFromPath answered is freed here; when the call fails the
            // caption stays empty.
            ShellMemFree(pidl);
        }
    }
    place.IconIndex = ShellGetIconIndexFromPath(place.Path, 0);
    return place;
}

}  // namespace

// Without the policy key the five standard folders are the places. With it, Place0 to Place4 are
// read in order: string values become path places, any other type is read as a folder number, and
// a missing value is skipped, so Place0 and Place2 alone give two places at indexes 0 and 1.
std::vector<TUiPlaceData> ReadPlaces() {
    std::vector<TUiPlaceData> places;
    TRegistry registry;
    registry.SetRootKey(HKEY_CURRENT_USER);
    if (!registry.OpenKeyReadOnly(PlacesBarKey)) {
        for (TCSIDL csidl : {csidlRecent, csidlDesktop, csidlPersonal, csidlDrives, csidlNetwork})
            AddSpecialFolderPlace(places, csidl);
        return places;
    }
    for (int n = 0; n < MaxPlaces; ++n) {
        const AnsiString name = "Place" + IntToStr(n);
        if (!registry.ValueExists(name)) continue;
        const TRegDataType type = registry.GetDataType(name);
        // A value that cannot be read as its type raises ERegistryException, which drops only that
        // place.
        try {
            if (type == rdString || type == rdExpandString)
                places.push_back(PathPlace(registry.ReadString(name)));
            else
                AddSpecialFolderPlace(places, static_cast<TCSIDL>(registry.ReadInteger(name)));
        } catch (const ERegistryException&) {
        }
    }
    return places;
}

// Both sides are converted to UTF-16, combined by CombineWide and converted back: "C:\a\" and
// "b.txt" give "C:\a\b.txt", "C:\a\" and "..\b.txt" give "C:\b.txt".
AnsiString CombineFolderAndName(const AnsiString& folder, const AnsiString& name) {
    return ShellAnsiText(CombineWide(ShellWideText(folder, kMaxCombinedChars),
                                     ShellWideText(name, kMaxCombinedChars))
                             .c_str());
}

// Rejects '/', '<', '>', '|' and a backslash that follows another, except at index 1, so a leading
// "\\" of a UNC path passes while "C:\a\\b" fails. Colons, quotes and wildcards are not checked
// here.
bool IsValidFileNameText(const AnsiString& textValue) {
    const std::wstring text = ShellWideText(textValue, textValue.Length());
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        const bool doubleBackslash = c == L'\\' && i > 1 && text[i - 1] == L'\\';
        if (c == L'/' || c == L'<' || c == L'>' || c == L'|' || doubleBackslash) return false;
    }
    return true;
}

// Byte scan with trail bytes of double-byte characters skipped; stops at the first '*' or '?'.
bool HasWildcards(const AnsiString& textValue) {
    const std::string& text = textValue.str();
    bool found = false;
    ForEachSingleByte(text, [&](size_t i) {
        found = text[i] == '*' || text[i] == '?';
        return !found;
    });
    return found;
}

// The text is split at each '|' and the fields taken in pairs of description and pattern:
// "Text|*.txt|All|*.*" gives two pairs, and an odd last field is dropped.
std::vector<std::pair<AnsiString, AnsiString>> ParseFilter(const AnsiString& filterText) {
    std::vector<std::string> fields;
    const std::string& filter = filterText.str();
    size_t start = 0;
    // The loop ends once start passes the end, so a trailing '|' adds no empty field.
    while (start < filter.size()) {
        const size_t end = std::min(filter.find('|', start), filter.size());
        fields.push_back(filter.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::pair<AnsiString, AnsiString>> pairs;
    for (size_t i = 0; i + 1 < fields.size(); i += 2)
        pairs.emplace_back(AnsiString(fields[i]), AnsiString(fields[i + 1]));
    return pairs;
}

// Nothing changes without a default extension. A name whose extension is registered keeps it.
// Otherwise the filter's extension is added when it differs from the name's, or the default
// extension when the filter has none. With default "txt": "notes" under "*.log" gives "notes.log"
// and Set, "notes" under "*.*" gives "notes.txt" and Clear, and "a.log" under "*.log",
// unregistered, is left alone with the flag as first made.
TDefaultExtResult ApplyDefaultExt(const AnsiString& nameText, const AnsiString& defaultExt,
                                  const AnsiString& filterPattern,
                                  bool (*registered)(const AnsiString& extension)) {
    const std::string& name = nameText.str();
    TDefaultExtResult result{nameText};
    if (defaultExt.IsEmpty()) return result;
    const std::string extension = ExtensionOf(name);
    // Longer than one so a bare trailing dot ("a.") does not count; the extension goes to
    // `registered` with its dot, e.g. ".txt".
    if (extension.size() > 1 && registered(AnsiString(extension))) {
        // Marked as different only when it is: "a.txt" keeps a default extension "txt".
        result.ExtensionDifferent = SameText(AnsiString(extension), "." + defaultExt)
                                        ? TDefaultExtResult::Clear
                                        : TDefaultExtResult::Set;
        return result;
    }
    const std::string filterExtension = PatternExtension(filterPattern.str());
    if (filterExtension.empty()) {
        result.Name = AnsiString(WithExtension(name, defaultExt.str()));
        result.ExtensionDifferent = TDefaultExtResult::Clear;
    } else if (!SameText(AnsiString(filterExtension), AnsiString(extension))) {
        result.Name = AnsiString(WithExtension(name, filterExtension.substr(1)));
        result.ExtensionDifferent = SameText(AnsiString(filterExtension), "." + defaultExt)
                                        ? TDefaultExtResult::Clear
                                        : TDefaultExtResult::Set;
    }
    return result;
}

// Registered means the extension, dot included, is a key under HKEY_CLASSES_ROOT; the key is
// opened only to test that and closed at once.
bool IsRegisteredExtension(const AnsiString& extension) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, extension.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// ---------------------------------------------------------------------------------------------
namespace {

// The smallest window size Dispatch lets the user drag the form to.
constexpr int MinTrackWidth = 463;
constexpr int MinTrackHeight = 274;
// Side of the square size grip in pixels, at the client area's bottom-right corner.
constexpr int SizeGripSize = 13;
// A child scroll bar in size-grip style, clipping siblings and children.
constexpr DWORD SizeGripStyle = 1442840592;

// Case-insensitive comparison through lstrcmpiA.
bool SameName(const AnsiString& a, const AnsiString& b) {
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

// The target of a ".lnk" shortcut when it resolves to a path, else the name itself. The user
// opens it: the shell may look for a target that moved and ask about it, over the form.
AnsiString ShortcutTarget(const AnsiString& name, HWND owner) {
    const std::string s = name.str();
    // Only names ending in ".lnk" in any letter case are resolved.
    if (s.size() < 4 || !SameName(AnsiString(s.substr(s.size() - 4)), ".lnk")) return name;
    TLinkData link;
    // A failed resolve, or a target with no file-system path, keeps the shortcut's own name.
    if (FAILED(ResolveShortcut(name, link, false, owner)) || link.PathName.IsEmpty()) return name;
    return link.PathName;
}

void Translate(TMenuItem* item, UINT captionId, UINT hintId) {
    item->SetCaption(StringTableText(captionId));
    item->SetHint(StringTableText(hintId));
}

// The item belongs to `owner`; the tag carries a view style for the menu items ViewBtnClick reads.
TMenuItem* AddMenuItem(TComponent* owner, TMenuItem* parent, const char* name, int tag = 0) {
    auto* item = new TMenuItem(owner);
    item->SetName(name);
    item->SetTag(tag);
    parent->Add(item);
    return item;
}

void AddSeparator(TComponent* owner, TMenuItem* parent) {
    auto* separator = new TMenuItem(owner);
    // A caption of "-" makes the item a separator.
    separator->SetCaption("-");
    parent->Add(separator);
}

// Whether the shell reports the absolute item as a folder (asked after the parse).
bool ShellReportsFolder(LPCITEMIDLIST pidl) {
    IShellFolder_NRC* parent = nullptr;
    LPCITEMIDLIST last = nullptr;
    // SHBindToParent answers the parent folder and a pointer to the last element inside `pidl`, so
    // only the folder is released below.
    if (FAILED(SHBindToParent(pidl, IID_IShellFolder, reinterpret_cast<void**>(&parent), &last)))
        return false;
    // Passed in as the attribute asked for; a failed query counts as not a folder.
    ULONG attributes = SFGAO_FOLDER;
    const bool asked = SUCCEEDED(parent->GetAttributesOf(1, &last, &attributes));
    parent->Release();
    return asked && (attributes & SFGAO_FOLDER);
}

// Existing and not a directory.
bool IsExistingFile(const AnsiString& name) {
    const DWORD attributes = GetFileAttributesA(name.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// Everything is built in code between BeginLoading and EndLoading; the two string lists are owned
// by the form and deleted in the destructor.
TUiShellOpenSaveForm::TUiShellOpenSaveForm(TComponent* owner)
    : TForm(owner), files_(new TStringList), selectedFiles_(new TStringList) {
    BeginLoading(this);
    SetName("UiShellOpenSaveForm");
    SetClientWidth(552);
    SetClientHeight(386);
    SetCaption("Open");
    SetPosition(poScreenCenter);
    SetBorderIcons({biSystemMenu, biMaximize});
    Constraints()->SetMinWidth(560);
    Constraints()->SetMinHeight(420);
    // Key preview lets FormKeyDown see F4, F5 and F12 before the focused control does.
    SetKeyPreview(true);
    SetShowHint(true);
    SetColor(clBtnFace);
    Font()->SetName("MS Sans Serif");
    Font()->SetHeight(-11);
    OnCreate = Bind(this, &TUiShellOpenSaveForm::FormCreate);
    OnDestroy = Bind(this, &TUiShellOpenSaveForm::FormDestroy);
    OnResize = Bind(this, &TUiShellOpenSaveForm::FormResize);
    OnCloseQuery = Bind(this, &TUiShellOpenSaveForm::FormCloseQuery);
    OnKeyDown = Bind(this, &TUiShellOpenSaveForm::FormKeyDown);
    CreateControls();
    EndLoading(this);
}

TUiShellOpenSaveForm::~TUiShellOpenSaveForm() {
    delete files_;
    delete selectedFiles_;
}

// The order matters: CreatePlaces makes lblLookIn before the combo becomes its focus control, the
// combo exists before the tool buttons are laid out after it and before CreateWorkArea links it to
// the list, and the list exists before the popup menu is attached to it.
void TUiShellOpenSaveForm::CreateControls() {
    imlPlaces = new TImageList(this);
    imlPlaces->SetName("imlPlaces");
    imlPlaces->SetSize(32, 32);
    imlPlaces->SetDrawingStyle(dsTransparent);
    imlToolbar = new TImageList(this);
    imlToolbar->SetName("imlToolbar");
    // The glyphs take indexes 0 to 5 in this order, which CreateToolButtons' image numbers rely
    // on.
    AddShellGlyphs(imlToolbar, {sgUpOneLevel, sgDesktop, sgNewFolder, sgTree, sgList, sgDetails});
    PnlJumps = PlaceControl<TPanel>(this, this, "PnlJumps", 0, 0, 105, 386);
    PnlJumps->SetAlign(alLeft);
    PnlJumps->SetBevelOuter(bvNone);
    CreatePlaces();
    PnlWork = PlaceControl<TPanel>(this, this, "PnlWork", 105, 0, 447, 386);
    PnlWork->SetAlign(alClient);
    PnlWork->SetBevelOuter(bvNone);
    ShellCombo = PlaceControl<TUiShellCombo>(this, PnlWork, "ShellCombo", 0, 8, 286, 22);
    ShellCombo->SetOptions({scoAutofill});
    ShellCombo->SetDropDownCount(16);
    lblLookIn->SetFocusControl(ShellCombo);
    CreateToolButtons();
    CreateWorkArea();
    CreateEdits();
    CreatePopupMenu();
}

void TUiShellOpenSaveForm::CreatePlaces() {
    lblLookIn = PlaceControl<TLabel>(this, PnlJumps, "lblLookIn", 8, 12, 89, 13);
    lblLookIn->SetAutoSize(false);
    lblLookIn->SetAlignment(taRightJustify);
    lblLookIn->SetCaption("Look &in:");
    // Default captions; InitCustomPlaces replaces them with the places read and hides buttons
    // without a place.
    const char* const captions[] = {"My Recent Documents", "Desktop", "My Documents",
                                    "My Computer", "My Network Places"};
    // Five buttons 65 pixels apart from y 39. The tag is the index into places_ for JumpToPlace;
    // group 10 with all-up allowed keeps at most one down, and none when the folder is no place.
    for (int k = 0; k < 5; ++k) {
        TUiToolButton* button = PlaceControl<TUiToolButton>(
            this, PnlJumps, AnsiString("btnPlace") + AnsiString(std::to_string(k)), 9,
            39 + 65 * k, 87, 65);
        button->SetTag(k);
        button->SetGroupIndex(10);
        button->SetAllowAllUp(true);
        button->SetLayout(blGlyphTop);
        button->SetShowCaption(true);
        button->SetImages(imlPlaces);
        button->SetCaption(captions[k]);
        button->OnClick = Bind(this, &TUiShellOpenSaveForm::btnPlaceClick);
        btnPlace[k] = button;
    }
}

// Each entry holds a reference to its member, so the loop below sets the form's own fields.
void TUiShellOpenSaveForm::CreateToolButtons() {
    struct Button {
        TUiToolButton*& field;
        const char* name;
        int image;
        std::function<void(TObject*)> click;
    } const buttons[] = {
        {btnUpOneLevel, "btnUpOneLevel", 0,
         Bind(this, &TUiShellOpenSaveForm::btnUpOneLevelClick)},
        {btnShowDesktop, "btnShowDesktop", 1,
         Bind(this, &TUiShellOpenSaveForm::btnShowDesktopClick)},
        {btnCreateNewFolder, "btnCreateNewFolder", 2,
         Bind(this, &TUiShellOpenSaveForm::btnCreateNewFolderClick)},
        {btnShowTree, "btnShowTree", 3, Bind(this, &TUiShellOpenSaveForm::btnShowTreeClick)},
        {btnList, "btnList", 4, Bind(this, &TUiShellOpenSaveForm::ViewBtnClick)},
        {btnDetails, "btnDetails", 5, Bind(this, &TUiShellOpenSaveForm::ViewBtnClick)},
    };
    // All start at x 0; LayOutToolButtons places them.
    for (const Button& b : buttons) {
        b.field = PlaceControl<TUiToolButton>(this, PnlWork, b.name, 0, 7, 23, 22);
        b.field->SetImages(imlToolbar);
        b.field->SetImageIndex(b.image);
        b.field->SetFlat(true);
        b.field->OnClick = b.click;
    }
    btnUpOneLevel->SetHint("Up One Level");
    btnShowDesktop->SetHint("Show Desktop");
    btnCreateNewFolder->SetHint("Create New Folder");
    btnShowTree->SetHint("Show Tree (F12)");
    // Alone in group 2 with all-up allowed, the tree button toggles; btnShowTreeClick reads its
    // Down state.
    btnShowTree->SetGroupIndex(2);
    btnShowTree->SetAllowAllUp(true);
    btnList->SetHint("List|Displays items in a list.");
    // List and details act as radio buttons in group 1; their tags are the view styles
    // ViewBtnClick applies.
    btnList->SetGroupIndex(1);
    btnList->SetTag(vsList);
    btnList->SetDown(true);
    btnDetails->SetHint("Details|Displays information about each item in the window.");
    btnDetails->SetGroupIndex(1);
    btnDetails->SetTag(vsReport);
    LayOutToolButtons();
}

// The tool buttons in a row after the look-in combo, the hidden ones left out.
void TUiShellOpenSaveForm::LayOutToolButtons() {
    // Six pixels after the combo, one pixel between visible buttons. A hidden button is placed but
    // moves x on by nothing, so with btnShowTree hidden btnList takes its place.
    int x = ShellCombo->Left() + ShellCombo->Width() + 6;
    for (TUiToolButton* button : {btnUpOneLevel, btnShowDesktop, btnCreateNewFolder, btnShowTree,
                                  btnList, btnDetails}) {
        button->SetLeft(x);
        if (button->Visible()) x += button->Width() + 1;
    }
}

void TUiShellOpenSaveForm::CreateWorkArea() {
    UiSplitter1 = PlaceControl<TUiSplitter>(this, PnlWork, "UiSplitter1", 0, 38, 439, 258);
    UiSplitter1->SetPosition(160);
    UiSplitter1->SetPercent(37);
    UiSplitter1->SetHotSpotVisible(true);
    UiSplitter1->SetSplitterWidth(7);
    // The tree goes in the splitter's upper-left pane and the list in the lower-right.
    ShellTree = PlaceControl<TUiShellTree>(this, UiSplitter1->UpperLeft(), "ShellTree", 0, 0, 160, 258);
    ShellTree->SetAlign(alClient);
    ShellTree->SetOptions({stoAutoFill, stoDefaultKeyHandling, stoContextMenus, stoDynamicRefresh});
    ShellTree->SetDragMode(dmAutomatic);
    ShellTree->OnChange = Bind(this, &TUiShellOpenSaveForm::ShellTreeChange);
    ShellList = PlaceControl<TUiShellList>(this, UiSplitter1->LowerRight(), "ShellList", 0, 0, 272, 258);
    ShellList->SetAlign(alClient);
    ShellList->SetOptions({sloAutoFill, sloDefaultKeyHandling, sloContextMenus, sloDynamicRefresh});
    ShellList->SetViewStyle(vsList);
    ShellList->OnChange = Bind(this, &TUiShellOpenSaveForm::ShellListChange);
    ShellList->OnFolderChanged = Bind(this, &TUiShellOpenSaveForm::ShellListFolderChanged);
    // A double-click that opens a file closes the form with mrOk, through FormCloseQuery, and
    // marks the double-click as handled.
    ShellList->OnDblClickOpen = [this](TObject*, bool& handled) {
        SetModalResult(mrOk);
        handled = true;
    };
    // The combo drives the list until ShowTree links it to the tree.
    ShellCombo->SetShellList(ShellList);
    // The tree pane stays hidden until ShowTree(true).
    UiSplitter1->UpperLeft()->SetVisible(false);
}

void TUiShellOpenSaveForm::CreateEdits() {
    PnlEdits = PlaceControl<TPanel>(this, PnlWork, "PnlEdits", 0, 296, 447, 90);
    PnlEdits->SetAlign(alBottom);
    PnlEdits->SetBevelOuter(bvNone);
    lblFileName = PlaceControl<TLabel>(this, PnlEdits, "lblFileName", 0, 12, 70, 13);
    lblFileName->SetCaption("File &name:");
    lblFilesOfType = PlaceControl<TLabel>(this, PnlEdits, "lblFilesOfType", 0, 40, 70, 13);
    lblFilesOfType->SetCaption("Files of &type:");
    edtFileName = PlaceControl<TUiEdit>(this, PnlEdits, "edtFileName", 80, 8, 260, 21);
    edtFileName->OnChange = Bind(this, &TUiShellOpenSaveForm::edtFileNameChange);
    lblFileName->SetFocusControl(edtFileName);
    // Same bounds as edtFileName and hidden.
    cbxFileName = PlaceControl<TUiComboBox>(this, PnlEdits, "cbxFileName", 80, 8, 260, 21);
    cbxFileName->SetVisible(false);
    cbxFileTypes = PlaceControl<TUiComboBox>(this, PnlEdits, "cbxFileTypes", 80, 36, 260, 21);
    // The user can only pick a type; OnSelEndOk runs once a pick is confirmed.
    cbxFileTypes->SetStyle(csDropDownList);
    cbxFileTypes->OnSelEndOk = Bind(this, &TUiShellOpenSaveForm::cbxFileTypesSelEndOk);
    lblFilesOfType->SetFocusControl(cbxFileTypes);
    chkReadOnly = PlaceControl<TUiCheckBox>(this, PnlEdits, "chkReadOnly", 80, 64, 200, 17);
    chkReadOnly->SetCaption("Open as &read-only");
    chkReadOnly->OnClick = Bind(this, &TUiShellOpenSaveForm::chkReadOnlyClick);
    btnOpen = PlaceControl<TUiBitBtn>(this, PnlEdits, "btnOpen", 356, 6, 75, 23);
    btnOpen->SetCaption("&Open");
    btnOpen->SetDefault(true);
    // OK closes with mrOk, which FormCloseQuery checks and may refuse.
    btnOpen->SetModalResult(mrOk);
    btnCancel = PlaceControl<TUiBitBtn>(this, PnlEdits, "btnCancel", 356, 34, 75, 23);
    btnCancel->SetCaption("Cancel");
    btnCancel->SetCancel(true);
    btnCancel->SetModalResult(mrCancel);
    btnHelp = PlaceControl<TUiBitBtn>(this, PnlEdits, "btnHelp", 356, 62, 75, 23);
    btnHelp->SetCaption("&Help");
    // Shown only with osoShowHelp, through SetOptions.
    btnHelp->SetVisible(false);
    btnHelp->OnClick = Bind(this, &TUiShellOpenSaveForm::btnHelpClick);
}

// The list's background menu: view styles by tag, all handled by ViewBtnClick, then paste, new
// folder and properties for the current folder.
void TUiShellOpenSaveForm::CreatePopupMenu() {
    LvPopup = new TPopupMenu(this);
    LvPopup->SetName("LvPopup");
    TMenuItem* root = LvPopup->Items();
    View1Mitm = AddMenuItem(this, root, "View1Mitm");
    View1Mitm->SetCaption("&View");
    LargeIcons1Mitm = AddMenuItem(this, View1Mitm, "LargeIcons1Mitm", vsIcon);
    Smallicons1MItm = AddMenuItem(this, View1Mitm, "Smallicons1MItm", vsSmallIcon);
    List1Mitm = AddMenuItem(this, View1Mitm, "List1Mitm", vsList);
    Details1Mitm = AddMenuItem(this, View1Mitm, "Details1Mitm", vsReport);
    for (TMenuItem* item : {LargeIcons1Mitm, Smallicons1MItm, List1Mitm, Details1Mitm}) {
        item->SetRadioItem(true);
        item->OnClick = Bind(this, &TUiShellOpenSaveForm::ViewBtnClick);
    }
    // Only the list and details styles, those the tool buttons offer, can be chosen.
    LargeIcons1Mitm->SetEnabled(false);
    Smallicons1MItm->SetEnabled(false);
    List1Mitm->SetChecked(true);
    AddSeparator(this, root);
    Paste1Mitm = AddMenuItem(this, root, "Paste1Mitm");
    Paste1Mitm->OnClick = Bind(this, &TUiShellOpenSaveForm::Paste1MitmClick);
    AddSeparator(this, root);
    New1Mitm = AddMenuItem(this, root, "New1Mitm");
    Folder1Mitm = AddMenuItem(this, New1Mitm, "Folder1Mitm");
    Folder1Mitm->OnClick = Bind(this, &TUiShellOpenSaveForm::btnCreateNewFolderClick);
    AddSeparator(this, root);
    Properties1Mitm = AddMenuItem(this, root, "Properties1Mitm");
    Properties1Mitm->OnClick = Bind(this, &TUiShellOpenSaveForm::Properties1MitmClick);
    ShellList->SetPopupMenu(LvPopup);
}

void TUiShellOpenSaveForm::FormCreate(TObject*) {
    // Share-images keeps the image list from destroying the system list's handle it is given next.
    imlPlaces->SetShareImages(true);
    imlPlaces->SetHandle(ShellGetSystemImageList(iszLarge));
    InitCustomPlaces();
}

// Button k shows place k; buttons past the number of places read are hidden.
void TUiShellOpenSaveForm::InitCustomPlaces() {
    places_ = ReadPlaces();
    for (int k = 0; k < MaxPlaces; ++k) {
        const bool present = k < static_cast<int>(places_.size());
        btnPlace[k]->SetVisible(present);
        if (!present) continue;
        btnPlace[k]->SetCaption(places_[k].Caption);
        btnPlace[k]->SetImageIndex(places_[k].IconIndex);
    }
}

// Each file type entry owns the TFilterItemRec SetFilter gave it; the object is also cleared, so a
// later SelectedPattern finds none and answers empty.
void TUiShellOpenSaveForm::FormDestroy(TObject*) {
    TStrings* entries = cbxFileTypes->Items();
    for (int i = 0; i < entries->Count(); ++i) {
        delete static_cast<TFilterItemRec*>(entries->Objects(i));
        entries->PutObject(i, nullptr);
    }
}

void TUiShellOpenSaveForm::CreateWnd() {
    TForm::CreateWnd();
    const TRect client = ClientRect();
    // A size grip made each time the window is created, at the client area's bottom-right corner;
    // FormResize moves it.
    sizeGrip_ = CreateWindowExA(0, "SCROLLBAR", nullptr, SizeGripStyle,
                                client.Right - SizeGripSize, client.Bottom - SizeGripSize,
                                SizeGripSize, SizeGripSize, WindowHandle(), nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    // Raised to the top of the z-order so the panels do not cover it.
    SetWindowPos(sizeGrip_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// While shown_ is false, before showing and again after DoHide, the edit's text is the answer;
// while shown, the first accepted file or empty.
AnsiString TUiShellOpenSaveForm::GetFilename() {
    if (!shown_) return edtFileName->Text();
    return selectedFiles_->Count() > 0 ? selectedFiles_->Strings(0) : AnsiString();
}

void TUiShellOpenSaveForm::SetFilename(const AnsiString& name) { edtFileName->SetText(name); }

// Copied afresh on each call into the same list, which the form owns.
TStrings* TUiShellOpenSaveForm::GetFiles() {
    files_->Assign(selectedFiles_);
    return files_;
}

void TUiShellOpenSaveForm::GetSelectedFiles(TStrings* files) { files->Assign(selectedFiles_); }

void TUiShellOpenSaveForm::SetFilter(const AnsiString& filter) {
    filter_ = filter;
    // The list fills again, and its add-item handler may free the form.
    if (!Survives([&] { ShellList->SetFileFilter(filter); })) return;
    // The records belong to the combo's entries and are deleted in FormDestroy.
    for (const auto& entry : ParseFilter(filter))
        cbxFileTypes->Items()->AddObject(entry.first, new TFilterItemRec(entry.second));
}

// The index is 1-based: with three types, 2 selects entry 1, while 0 or 4 select entry 0. Setting
// ItemIndex raises no OnSelEndOk, so the list follows the choice only through the call below.
void TUiShellOpenSaveForm::SetFilterIndex(int index) {
    const int count = cbxFileTypes->Items()->Count();
    if (count == 0) return;
    // An index out of range shows the first type, and the list lists by it: left with the
    // whole filter text as its pattern, it would show no file at all.
    cbxFileTypes->SetItemIndex(index >= 1 && index <= count ? index - 1 : 0);
    cbxFileTypesSelEndOk(cbxFileTypes);
}

int TUiShellOpenSaveForm::GetFilterIndex() const {
    // 1-based again; 0 when there are no types.
    return cbxFileTypes->Items()->Count() == 0 ? 0 : cbxFileTypes->ItemIndex() + 1;
}

// Empty with no type selected or no record on the entry.
AnsiString TUiShellOpenSaveForm::SelectedPattern() const {
    const int index = cbxFileTypes->ItemIndex();
    if (index < 0) return AnsiString();
    const auto* record = static_cast<TFilterItemRec*>(cbxFileTypes->Items()->Objects(index));
    return record ? record->Pattern : AnsiString();
}

void TUiShellOpenSaveForm::SetInitialDir(const AnsiString& dir) {
    // Kept for SetUpShown, which selects it in the combo when the form shows.
    initialDir_ = dir;
    ShellList->Folder()->SetPathName(dir);
}

// Each option is written to the tree's and list's sets both ways, added when present and removed
// when not, so a later call with fewer options turns them off. osoShowTree and osoAllowTree are
// read later, by SetUpShown and FormKeyDown.
void TUiShellOpenSaveForm::SetOptions(const TUiOpenSaveOptions& options) {
    options_ = options;
    auto has = [&](TUiOpenSaveOption o) { return options.count(o) != 0; };
    TUiShellTreeOptions tree = ShellTree->Options();
    TUiShellListOptions list = ShellList->Options();
    auto apply = [](auto& set, auto value, bool on) {
        if (on)
            set.insert(value);
        else
            set.erase(value);
    };
    apply(tree, stoOleDrag, has(osoOleDrag));
    apply(list, sloOleDrag, has(osoOleDrag));
    apply(tree, stoOleDrop, has(osoOleDrop));
    apply(list, sloOleDrop, has(osoOleDrop));
    apply(tree, stoShowHidden, has(osoShowHidden));
    apply(list, sloShowHidden, has(osoShowHidden));
    apply(list, sloHideFoldersWhenLinkedToTree, has(osoHideFoldersInListWhenTreeVisible));
    apply(list, sloFilesCanBeFolders, has(osoFilesCanBeFolders));
    ShellTree->SetOptions(tree);
    ShellList->SetOptions(list);
    ShellList->SetMultiSelect(has(osoAllowMultiselect));
    chkReadOnly->SetVisible(!has(osoHideReadOnly));
    btnHelp->SetVisible(has(osoShowHelp));
    SetShowHint(has(osoShowHints));
}

int TUiShellOpenSaveForm::GetFormSplitterPos() const { return UiSplitter1->Position(); }

void TUiShellOpenSaveForm::SetFormSplitterPos(int position) { UiSplitter1->SetPosition(position); }

// The handlers run on every fill of the control and may free the form, hence the Survives calls
// around fills.
void TUiShellOpenSaveForm::SetOnAddListItem(const TUiShAddItemEvent& event) {
    ShellList->OnAddItem = event;
}

void TUiShellOpenSaveForm::SetOnAddTreeItem(const TUiShAddItemEvent& event) {
    ShellTree->OnAddItem = event;
}

TUiShAddItemEvent TUiShellOpenSaveForm::GetOnAddListItem() const { return ShellList->OnAddItem; }

TUiShAddItemEvent TUiShellOpenSaveForm::GetOnAddTreeItem() const { return ShellTree->OnAddItem; }

void TUiShellOpenSaveForm::InitFraming(TColor frameColor, TFrameStyle frameStyle,
                                       bool frameVisible, TFramingPreference framingPreference) {
    // The same framing for each edit-like control; the combos also get flat buttons when the frame
    // is visible.
    ApplyFraming(ShellCombo, frameColor, frameStyle, frameVisible, framingPreference);
    ApplyFraming(ShellTree, frameColor, frameStyle, frameVisible, framingPreference);
    ApplyFraming(ShellList, frameColor, frameStyle, frameVisible, framingPreference);
    ApplyFraming(edtFileName, frameColor, frameStyle, frameVisible, framingPreference);
    for (TUiComboBox* combo : {cbxFileName, cbxFileTypes}) {
        ApplyFraming(combo, frameColor, frameStyle, frameVisible, framingPreference);
        combo->SetFlatButtons(frameVisible);
    }
}

void TUiShellOpenSaveForm::InitHotTracking(TColor buttonColor, bool hotTrack,
                                           TColor highlightColor, TColor hotTrackColor,
                                           TUiHotTrackColorType hotTrackColorType) {
    ApplyHotTracking(chkReadOnly, hotTrack, highlightColor, hotTrackColor, hotTrackColorType);
    for (TUiBitBtn* button : {btnOpen, btnCancel, btnHelp}) {
        button->SetColor(buttonColor);
        ApplyHotTracking(button, hotTrack, highlightColor, hotTrackColor, hotTrackColorType);
    }
}

// Nothing happens unless glyphs are asked for; each button's glyph is loaded from the module's
// resources and the button made 20 pixels wider to fit it.
void TUiShellOpenSaveForm::InitShowButtonGlyphs(bool show) {
    if (!show) return;
    const struct {
        TUiBitBtn* button;
        const char* resource;
    } glyphs[] = {{btnOpen, "UICOMMON_OK"}, {btnCancel, "UICOMMON_CANCEL"},
                  {btnHelp, "UICOMMON_HELP"}};
    for (const auto& g : glyphs) {
        TBitmap glyph;
        glyph.LoadFromResourceName(GetModuleHandleA(nullptr), g.resource);
        g.button->SetGlyph(&glyph);
        g.button->SetWidth(g.button->Width() + 20);
    }
}

void TUiShellOpenSaveForm::InitToolButtons(TUiGradientColorStyle gradientStyle,
                                           TColor selectionStart, TColor selectionStop,
                                           TColor selectionFrame, TUiVisualStyle visualStyle) {
    // The five place buttons and the six tool buttons.
    std::vector<TUiToolButton*> buttons(btnPlace, btnPlace + 5);
    buttons.insert(buttons.end(), {btnUpOneLevel, btnShowDesktop, btnCreateNewFolder,
                                   btnShowTree, btnList, btnDetails});
    for (TUiToolButton* button : buttons)
        ApplyToolButtonLook(button, gradientStyle, selectionStart, selectionStop, selectionFrame,
                            visualStyle);
}

// Showing returns early when the tree is already linked and visible. Otherwise the button goes
// down first and comes up again if linking throws. When the combo is not on the tree, the tree
// first takes the combo's folder, then the combo drops the list for the tree and the tree drives
// the list. A negative splitter position becomes 200. Hiding moves focus off the tree and gives
// the list back to the combo.
void TUiShellOpenSaveForm::ShowTree(bool show) {
    if (show) {
        if (ShellCombo->ShellTree() == ShellTree && UiSplitter1->UpperLeft()->Visible()) return;
        btnShowTree->SetDown(true);
        try {
            if (ShellCombo->ShellTree() != ShellTree) {
                THourglass hourglass;
                ShellTree->SetSelectedFolder(ShellCombo->GetSelectedFolder());
                ShellCombo->SetShellList(nullptr);
                ShellCombo->SetShellTree(ShellTree);
            }
            ShellTree->SetShellList(ShellList);
            // The pane shows also when the combo was linked already: hidden, it would leave the
            // tree unseen behind a button that is down.
            UiSplitter1->UpperLeft()->SetVisible(true);
            UiSplitter1->SetPosition(UiSplitter1->Position() < 0 ? 200 : UiSplitter1->Position());
        } catch (...) {
            btnShowTree->SetDown(false);
            throw;
        }
        options_.insert(osoShowTree);
        ShellTree->SetTabStop(true);
    } else {
        btnShowTree->SetDown(false);
        if (ShellTree->Focused()) ShellList->SetFocus();
        ShellTree->SetTabStop(false);
        ShellTree->SetShellList(nullptr);
        ShellCombo->SetShellTree(nullptr);
        ShellCombo->SetShellList(ShellList);
        UiSplitter1->UpperLeft()->SetVisible(false);
        options_.erase(osoShowTree);
    }
    // The list hides folders only while linked to the tree, so each change of link refills it to
    // show or drop them.
    if (ShellList->Visible() && ShellList->HasOption(sloHideFoldersWhenLinkedToTree))
        ShellList->FillItems();
}

// Remembered so the next file type chosen clears the edit that holds this pattern.
void TUiShellOpenSaveForm::ApplyUserFilter(const AnsiString& pattern) {
    userFilter_ = pattern;
    // Each fill runs the list's add-item handler, which may free the form.
    if (!Survives([&] { ShellList->SetFileFilter(pattern); })) return;
    ShellList->FillItems();
}

void TUiShellOpenSaveForm::ViewBtnClick(TObject* sender) {
    // The sender's tag is the view style, for the tool buttons and the menu items alike; both sets
    // are then brought in line with it.
    const int style = static_cast<TComponent*>(sender)->Tag();
    ShellList->SetViewStyle(static_cast<TViewStyle>(style));
    // Set through the properties' own setters ("Down", "Checked"): the class library reaches
    // properties by name through no other path, and these are what such an access runs.
    for (TUiToolButton* button : {btnList, btnDetails}) button->SetDown(button->Tag() == style);
    for (TMenuItem* item : {LargeIcons1Mitm, Smallicons1MItm, List1Mitm, Details1Mitm})
        item->SetChecked(item->Tag() == style);
}

// Goes up one level in the list's folder.
void TUiShellOpenSaveForm::btnUpOneLevelClick(TObject*) { ShellList->GoUp(1); }

// The click has already toggled Down, so its new state is what ShowTree gets.
void TUiShellOpenSaveForm::btnShowTreeClick(TObject*) { ShowTree(btnShowTree->Down()); }

void TUiShellOpenSaveForm::ShellTreeChange(TObject*, TTreeNode*) {}

// Kept in options_ as osoReadOnly.
void TUiShellOpenSaveForm::chkReadOnlyClick(TObject*) {
    if (chkReadOnly->GetChecked())
        options_.insert(osoReadOnly);
    else
        options_.erase(osoReadOnly);
}

// The tree makes the folder when it has focus, or when it is shown while the list hides folders,
// where a new folder would not appear in the list; otherwise the list does.
void TUiShellOpenSaveForm::btnCreateNewFolderClick(TObject*) {
    const bool treeShown = UiSplitter1->UpperLeft()->Visible();
    if (ShellTree->Focused() || (treeShown && options_.count(osoHideFoldersInListWhenTreeVisible)))
        ShellTree->CreateNewFolder(false);
    else
        ShellList->CreateNewFolder(true);
}

void TUiShellOpenSaveForm::btnShowDesktopClick(TObject*) {
    // The list's folder-changed event then updates the place buttons.
    ShellList->Folder()->SetCSIDL(csidlDesktop);
}

void TUiShellOpenSaveForm::btnHelpClick(TObject*) {
    // Application may be null.
    if (Application) Application->HelpContext(HelpContext());
}

// Runs the shell's "paste" verb on the list's current folder.
void TUiShellOpenSaveForm::Paste1MitmClick(TObject*) { ShellList->DoCommandForFolder("paste"); }

void TUiShellOpenSaveForm::Properties1MitmClick(TObject*) {
    ShellList->DoCommandForFolder("properties");
}

// Choosing a type drops a typed wildcard pattern and clears the edit that showed it, then filters
// by the type's pattern. The type-changed event fires only once shown, so SetFilterIndex before
// showing raises none.
void TUiShellOpenSaveForm::cbxFileTypesSelEndOk(TObject*) {
    if (!userFilter_.IsEmpty()) edtFileName->SetText("");
    userFilter_ = AnsiString();
    // The list fills again, and its add-item handler may free the form.
    if (!Survives([this] { ShellList->SetFileFilter(SelectedPattern()); })) return;
    if (shown_) DoOnTypeChanged();
}

void TUiShellOpenSaveForm::edtFileNameChange(TObject*) {
    // Typing marks the edit as the last input, so CompleteSingleName takes the typed text over the
    // list's selection; SetFilename before showing does not count.
    if (shown_) lastInput_ = lisEdit;
}

// Only state changes after showing count. Selected files, never folders, are gathered: several
// become quoted names separated by spaces, such as "a.txt" "b.txt", which ParseInputstring splits
// again; one becomes its display name; none leaves the edit as it is. The list is the last input
// in every case.
void TUiShellOpenSaveForm::ShellListChange(TObject*, TListItem*, TItemChange change) {
    if (!shown_ || change != ctState) return;
    std::vector<TUiShellListData*> chosen;
    for (int i = 0; i < ShellList->Items()->Count(); ++i) {
        TListItem* item = ShellList->Items()->Item(i);
        TUiShellListData* data = ShellList->GetDataFromItem(item);
        if (item->Selected() && data && !data->IsFolder()) chosen.push_back(data);
    }
    if (chosen.size() > 1) {
        AnsiString text;
        for (TUiShellListData* data : chosen) {
            if (!text.IsEmpty()) text += " ";
            text += "\"" + NamePart(data->GetPathName()) + "\"";
        }
        edtFileName->SetText(text);
    } else if (chosen.size() == 1) {
        edtFileName->SetText(chosen[0]->GetDisplayName());
    }
    lastInput_ = lisList;
    DoOnSelectionChanged();
}

void TUiShellOpenSaveForm::ShellListFolderChanged(TObject*) {
    // The caller's handler runs first; the place buttons are updated only if the form is still
    // there.
    if (!shown_) return;
    // OnFolderChanged may free the form.
    if (!Survives([this] { DoOnFolderChanged(); })) return;
    UpdateCurrentPlace();
}

void TUiShellOpenSaveForm::btnPlaceClick(TObject* sender) {
    // The jump tells of the new folder, whose handler may free the form.
    if (!Survives([&] { JumpToPlace(static_cast<TComponent*>(sender)->Tag()); })) return;
    UpdateCurrentPlace();
}

void TUiShellOpenSaveForm::JumpToPlace(int index) {
    // The index is a button's tag; one without a place does nothing.
    if (index < 0 || index >= static_cast<int>(places_.size())) return;
    const TUiPlaceData& place = places_[index];
    // A path place goes by its path, any other by its folder number.
    if (place.CSIDL == csidlNone)
        ShellList->Folder()->SetPathName(place.Path);
    else
        ShellList->Folder()->SetCSIDL(place.CSIDL);
}

void TUiShellOpenSaveForm::UpdateCurrentPlace() {
    // The list reaches the desktop through a null list too ("Up One Level" from a desktop child,
    // the combo's desktop row); compared as null, it would match no special folder.
    const TCSIDL current = ShellFindCSIDLFromIdList(OrDesktop(ShellList->Folder()->GetIdList()));
    const AnsiString path = ShellList->Folder()->GetPathName();
    // A path place is told by its path alone: its folder number (none) would match every
    // folder that is no special folder, and put it down far from its own folder.
    for (int k = 0; k < static_cast<int>(places_.size()) && k < 5; ++k) {
        const TUiPlaceData& place = places_[k];
        btnPlace[k]->SetDown(place.CSIDL == csidlNone ? SameName(place.Path, path)
                                                      : place.CSIDL == current);
    }
}

AnsiString TUiShellOpenSaveForm::CurrentFolderPath() {
    // With a trailing backslash, the form FolderPart answers, so CompleteSingleName can compare
    // the two directly.
    return EnsureTrailingCharDB(ShellList->Folder()->GetPathName(), '\\');
}

void TUiShellOpenSaveForm::SetCurrentFolder(const AnsiString& path) {
    // Selected through the combo, which moves the list or tree linked to it.
    TUiShellLocator locator;
    locator.SetPathName(path);
    ShellCombo->SetSelectedFolder(&locator);
}

void TUiShellOpenSaveForm::FormCloseQuery(TObject*, bool& canClose) {
    // Only OK is checked; any other close goes ahead.
    if (ModalResult() != mrOk) return;
    const AnsiString text = edtFileName->Text();
    const AnsiString name = NamePart(text);
    // A name with wildcards keeps the form open: its folder part is entered and the name becomes
    // the list's filter, left selected in the edit. "C:\src\*.cpp" enters "C:\src\" and filters by
    // "*.cpp"; "*.txt" alone parses an empty folder part, which enters nothing.
    if (HasWildcards(name)) {
        canClose = false;
        // The typed folder's handlers, and the list's refill for the pattern, may free the form.
        if (!Survives([&] { ParseInputstring(FolderPart(text)); }) ||
            !Survives([&] { ApplyUserFilter(name); }))
            return;
        edtFileName->SetText(name);
        edtFileName->SelectAll();
        return;
    }
    // A message's loop, or a folder's handlers, may free the form while the text is parsed.
    const TLifeline::TWatch form = Watch();
    canClose = ParseInputstring(text);
    if (form.Ended()) return;
    const AnsiString folder = ShellList->Folder()->GetPathName();
    // On success the process's current directory becomes the list's folder, unless osoNoChangeDir
    // or the folder has no path.
    if (canClose && !options_.count(osoNoChangeDir) && !folder.IsEmpty())
        SetCurrentDirectoryA(folder.c_str());
}

// Quoted text is split into several names, other text taken as one. Each is combined with the
// current folder; empty results are skipped. A name that is a folder is entered and ends the
// parse. Each name must then pass AcceptName; the first that fails ends the loop, and the clear at
// the end drops every name kept before it.
bool TUiShellOpenSaveForm::ParseInputstring(const AnsiString& text) {
    selectedFiles_->Clear();
    TStringList names;
    if (text.str().find('"') != std::string::npos)
        ParametizeCmdLineDB(text, &names);
    else
        names.Add(text);
    const AnsiString folder = CurrentFolderPath();
    // A message's loop, or a folder's handlers, may free the form: it is then left alone.
    const TLifeline::TWatch form = Watch();
    bool accepted = false;
    for (int i = 0; i < names.Count(); ++i) {
        accepted = false;
        // Unless osoNoValidate, the whole typed text is checked; a character IsValidFileNameText
        // rejects warns and ends the parse.
        if (!options_.count(osoNoValidate) && !IsValidFileNameText(text)) {
            Warn(IDS_OSF_INVALID_NAME, text, mtWarning, {mbOK});
            break;
        }
        // The warning ran a message loop, in which the form may have been freed.
        if (form.Ended()) return false;
        AnsiString name = CombineFolderAndName(folder, names.Strings(i));
        if (name.IsEmpty()) continue;
        // The typed folder is now shown, and the edit's text left selected for the next name; the
        // parse answers false, so the form stays open.
        if (EnterTypedFolder(name)) {
            if (form.Ended()) return false;
            edtFileName->SelectAll();
            break;
        }
        // The form is the owner of any window the resolve shows.
        if (!options_.count(osoNoDereferenceLinks)) name = ShortcutTarget(name, Handle());
        // Only a lone name is completed; quoted names are taken as combined.
        if (names.Count() == 1 && !CompleteSingleName(name)) break;
        if (form.Ended()) return false;
        if (!AcceptName(name)) break;
        if (form.Ended()) return false;
        selectedFiles_->Add(name);
        accepted = true;
    }
    if (form.Ended()) return false;
    // Any failure leaves no name, so GetFiles then reports none.
    if (!accepted) selectedFiles_->Clear();
    return accepted;
}

// True once the name has been entered as a folder. The name must parse to a list that the shell
// reports as a folder and must not be an existing file. A folder that cannot then be bound raises
// a system error rather than answering false.
bool TUiShellOpenSaveForm::EnterTypedFolder(const AnsiString& name) {
    TUiPidlGuard pidl;
    if (FAILED(ShellGetIdListFromPath(name, pidl.Out())) || !pidl.Get()) return false;
    if (!ShellReportsFolder(pidl.Get()) || IsExistingFile(name)) return false;
    IShellFolder_NRC* folder = nullptr;
    const HRESULT bound = ShellGetFolderFromIdList(pidl.Get(), folder);
    if (FAILED(bound)) RaiseSysError(static_cast<DWORD>(bound));
    folder->Release();
    TUiShellLocator locator;
    locator.SetIdList(pidl.Get());
    ShellCombo->SetSelectedFolder(&locator);
    return true;
}

// With the list as last input and an item selected, that item's path is taken as it is. Otherwise
// the default extension is applied and osoExtensionDifferent follows its result, the list moves to
// the name's folder when it differs ("C:\b\x.txt" while in "C:\a\" moves to "C:\b\"), and the name
// part is looked up among the list's items. Two items of that caption warn, select the first and
// keep the form open.
bool TUiShellOpenSaveForm::CompleteSingleName(AnsiString& name) {
    if (lastInput_ == lisList && ShellList->GetSelectedItem()) {
        name = ShellList->GetSelectedItem()->GetPathName();
        return true;
    }
    if (!DefaultExt.IsEmpty()) {
        const TDefaultExtResult result =
            ApplyDefaultExt(name, DefaultExt, SelectedPattern(), IsRegisteredExtension);
        name = result.Name;
        if (result.ExtensionDifferent == TDefaultExtResult::Set) options_.insert(osoExtensionDifferent);
        if (result.ExtensionDifferent == TDefaultExtResult::Clear) options_.erase(osoExtensionDifferent);
    }
    // The new folder's handlers may free the form.
    if (!SameName(FolderPart(name), CurrentFolderPath()) &&
        !Survives([&] { SetCurrentFolder(FolderPart(name)); }))
        return false;
    const AnsiString fileName = NamePart(name);
    TListItem* match = ItemNamed(fileName, 0);
    // A second item is looked for after the first one found.
    if (match && ItemNamed(fileName, match->Index() + 1)) {
        const TLifeline::TWatch form = Watch();
        Warn(IDS_OSF_MORE_THAN_ONE, fileName, mtWarning, {mbOK});
        if (form.Ended()) return false;
        // The message's loop lets the list refresh, which may have freed the item found before:
        // the first item of the name is looked for again.
        if (TListItem* first = ItemNamed(fileName, 0)) {
            ShellList->SetSelected(first);
            first->SetFocused(true);
        }
        ShellList->SetFocus();
        return false;
    }
    // One match: its own path replaces the typed name.
    if (match && ShellList->GetDataFromItem(match))
        name = ShellList->GetDataFromItem(match)->GetPathName();
    return true;
}

// The first item at or after `from` whose caption equals the name, letter case ignored.
TListItem* TUiShellOpenSaveForm::ItemNamed(const AnsiString& fileName, int from) {
    for (int i = from; i < ShellList->Items()->Count(); ++i) {
        TListItem* item = ShellList->Items()->Item(i);
        if (SameName(item->Caption(), fileName)) return item;
    }
    return nullptr;
}

// An existing file or folder is refused when read-only under osoNoReadOnlyReturn, and needs a Yes
// under osoOverwritePrompt. A missing one is refused under osoFileMustExist, and needs a Yes to
// the create question, which shows only the name part, under osoCreatePrompt.
bool TUiShellOpenSaveForm::AcceptName(const AnsiString& name) {
    const DWORD attributes = GetFileAttributesA(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_READONLY) && options_.count(osoNoReadOnlyReturn)) {
            Warn(IDS_OSF_READ_ONLY_EXISTS, name, mtWarning, {mbOK});
            return false;
        }
        return !options_.count(osoOverwritePrompt) ||
               Warn(IDS_OSF_REPLACE, name, mtWarning, {mbYes, mbNo}) == mrYes;
    }
    if (options_.count(osoFileMustExist)) {
        Warn(IDS_OSF_NOT_FOUND, name, mtWarning, {mbOK});
        return false;
    }
    return !options_.count(osoCreatePrompt) ||
           Warn(IDS_OSF_CREATE, NamePart(name), mtConfirmation, {mbYes, mbNo}) == mrYes;
}

int TUiShellOpenSaveForm::Warn(UINT textId, const AnsiString& name, TMsgDlgType type,
                               const TMsgDlgButtons& buttons) {
    // The string table's text with the name put in, under the form's caption; the answer is the
    // dialog's modal result.
    return MessageDlg(Format(StringTableText(textId), name), type, buttons, 0, Caption());
}

void TUiShellOpenSaveForm::FormKeyDown(TObject*, uint16_t& key, TShiftState shift) {
    // Only keys pressed with no shift, control or alt are handled.
    if (!shift.empty()) return;
    switch (key) {
    case VK_F4:
        // Closing the drop-down commits the highlighted folder, as the combo would on a confirmed
        // choice, and puts focus on the list; otherwise the combo gets focus and drops down.
        if (ShellCombo->DroppedDown()) {
            ShellCombo->SetDroppedDown(false);
            ShellList->SetFocus();
            ShellCombo->Perform(CN_COMMAND, MAKEWPARAM(0, CBN_SELENDOK),
                                reinterpret_cast<LPARAM>(ShellCombo->Handle()));
        } else {
            ShellCombo->SetFocus();
            ShellCombo->SetDroppedDown(true);
        }
        break;
    case VK_F5: {
        // The refills' handlers (a selection that goes with its items) may free the form.
        const TLifeline::TWatch watch = Watch();
        // Each control is refilled only when it has no focus; the tree only while it drives the
        // list, that is while shown.
        if (!ShellCombo->Focused()) ShellCombo->FillItems();
        if (!watch.Ended() && !ShellList->Focused()) ShellList->FillItems();
        if (!watch.Ended() && ShellTree->ShellList() && !ShellTree->Focused())
            ShellTree->RefreshNodes();
        break;
    }
    case VK_F12:
        // F12 toggles the tree only when osoAllowTree is set.
        if (options_.count(osoAllowTree)) ShowTree(!btnShowTree->Down());
        break;
    default: break;
    }
}

void TUiShellOpenSaveForm::FormResize(TObject*) {
    // The splitter starts 8 pixels below the combo.
    const int top = ShellCombo->Top() + ShellCombo->Height() + 8;
    // Down to the edits panel: a height taken from the form's outer height would run the list's
    // last rows and scroll bar under the panel.
    UiSplitter1->SetBounds(0, top, PnlWork->Width() - 8, PnlEdits->Top() - top);
    // The buttons line up 16 pixels from the work panel's right edge and the edits end 8 pixels
    // before them: at width 447 with a 75-pixel button, x is 356 and an edit from 80 is 268 wide.
    const int x = PnlWork->Width() - btnOpen->Width() - 16;
    for (TUiBitBtn* button : {btnOpen, btnCancel, btnHelp}) button->SetLeft(x);
    for (TWinControl* edit : std::initializer_list<TWinControl*>{edtFileName, cbxFileName, cbxFileTypes})
        edit->SetWidth(x - 8 - edit->Left());
    // No grip exists until CreateWnd has run.
    if (!sizeGrip_) return;
    const TRect client = ClientRect();
    SetWindowPos(sizeGrip_, HWND_TOP, client.Right - SizeGripSize, client.Bottom - SizeGripSize,
                 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void TUiShellOpenSaveForm::DoShow() {
    // The hourglass on the screen and on the form while it sets itself up; then the default
    // cursors, not the screen's cursor from before: the user works in the form now, also when
    // its caller showed it under the hourglass. The form's own only while it lives: a showing
    // handler may free it.
    const TLifeline::TWatch form = Watch();
    Screen->SetCursor(crHourGlass);
    SetCursor(crHourGlass);
    // The second function runs even when set-up throws, so the hourglass never stays.
    TryFinally([this] { SetUpShown(); },
               [&] {
                   Screen->SetCursor(crDefault);
                   if (!form.Ended()) SetCursor(crDefault);
               });
}

void TUiShellOpenSaveForm::SetUpShown() {
    // The base class runs the showing handler first, which may free the form.
    if (!Survives([this] { TForm::DoShow(); })) return;
    Font()->SetName(StringTableText(IDS_OSF_FONT_NAME));
    // The extended interface lets the down arrow drop the file type list.
    SendMessageA(cbxFileTypes->Handle(), CB_SETEXTENDEDUI, TRUE, 0);
    // Without osoAllowTree the tree button is hidden and the others close up.
    if (!options_.count(osoAllowTree)) {
        btnShowTree->SetVisible(false);
        LayOutToolButtons();
    }
    FitEditsPanel();
    DoTranslation();
    ShowTree(options_.count(osoShowTree) != 0);
    // The first folder is the initial directory, else the folder of a preset file name, which
    // leaves the edit with only the name ("C:\docs\a.txt" gives folder "C:\docs\" and edit
    // "a.txt"), else the process's current directory.
    if (!initialDir_.IsEmpty()) {
        SetCurrentFolder(initialDir_);
    } else if (!FolderPart(edtFileName->Text()).IsEmpty()) {
        SetCurrentFolder(FolderPart(edtFileName->Text()));
        edtFileName->SetText(NamePart(edtFileName->Text()));
    } else {
        // Zero-filled, so a failed call leaves an empty path.
        char directory[MAX_PATH] = {};
        GetCurrentDirectoryA(MAX_PATH, directory);
        SetCurrentFolder(directory);
    }
    lastInput_ = lisList;
    // Set last, so events raised while setting up count as before showing.
    shown_ = true;
    DoOnFormShow();
}

// The edits panel just high enough for its visible controls, and 8 pixels below them.
void TUiShellOpenSaveForm::FitEditsPanel() {
    // With help hidden, the read-only box ends lowest at 81, giving 89; with it hidden too, the
    // type combo and Cancel end at 57, giving 65.
    int bottom = 0;
    for (int i = 0; i < PnlEdits->ControlCount(); ++i) {
        TControl* control = PnlEdits->Controls(i);
        if (control->Visible()) bottom = std::max(bottom, control->Top() + control->Height());
    }
    PnlEdits->SetHeight(bottom + 8);
}

void TUiShellOpenSaveForm::DoTranslation() {
    // The texts come from the string table, replacing the built-in English ones.
    btnCancel->SetCaption(StringTableText(IDS_OSF_CANCEL));
    btnHelp->SetCaption(StringTableText(IDS_OSF_HELP));
    btnUpOneLevel->SetHint(StringTableText(IDS_OSF_UP_ONE_LEVEL));
    btnCreateNewFolder->SetHint(StringTableText(IDS_OSF_CREATE_NEW_FOLDER));
    btnList->SetHint(StringTableText(IDS_OSF_LIST) + "|" + StringTableText(IDS_OSF_HINT_LIST));
    btnDetails->SetHint(StringTableText(IDS_OSF_DETAILS) + "|" + StringTableText(IDS_OSF_HINT_DETAILS));
    btnShowTree->SetHint(StringTableText(IDS_OSF_SHOW_TREE));
    chkReadOnly->SetCaption(StringTableText(IDS_OSF_OPEN_READ_ONLY));
    lblFileName->SetCaption(StringTableText(IDS_OSF_FILE_NAME));
    Translate(View1Mitm, IDS_OSF_MENU_VIEW, IDS_OSF_HINT_VIEW);
    Translate(LargeIcons1Mitm, IDS_OSF_MENU_LARGE_ICONS, IDS_OSF_HINT_LARGE_ICONS);
    Translate(Smallicons1MItm, IDS_OSF_MENU_SMALL_ICONS, IDS_OSF_HINT_SMALL_ICONS);
    Translate(List1Mitm, IDS_OSF_MENU_LIST, IDS_OSF_HINT_LIST);
    Translate(Details1Mitm, IDS_OSF_MENU_DETAILS, IDS_OSF_HINT_DETAILS);
    Translate(Paste1Mitm, IDS_OSF_MENU_PASTE, IDS_OSF_HINT_PASTE);
    Translate(New1Mitm, IDS_OSF_MENU_NEW, IDS_OSF_HINT_NEW);
    Translate(Folder1Mitm, IDS_OSF_MENU_FOLDER, IDS_OSF_HINT_FOLDER);
    Translate(Properties1Mitm, IDS_OSF_MENU_PROPERTIES, IDS_OSF_HINT_PROPERTIES);
    // The edits start 8 pixels past the wider label and keep their right edges: labels ending at
    // 70 and 78 put them at 86.
    const int left = std::max(lblFileName->Left() + lblFileName->Width(),
                              lblFilesOfType->Left() + lblFilesOfType->Width()) + 8;
    for (TControl* control : std::initializer_list<TControl*>{cbxFileTypes, edtFileName, chkReadOnly}) {
        const int right = control->Left() + control->Width();
        control->SetBounds(left, control->Top(), right - left, control->Height());
    }
}

void TUiShellOpenSaveForm::DoHide() {
    // Cleared first, so events during hiding no longer count as the user's.
    shown_ = false;
    // A hiding handler that freed the form leaves no form to tell of its closing.
    if (!Survives([this] { TForm::DoHide(); })) return;
    DoOnFormClose();
}

void TUiShellOpenSaveForm::DoOnFormClose() {
    if (OnFormClose) OnFormClose(this);
}

void TUiShellOpenSaveForm::DoOnFolderChanged() {
    if (OnFolderChanged) OnFolderChanged(this);
}

void TUiShellOpenSaveForm::DoOnSelectionChanged() {
    if (OnSelectionChanged) OnSelectionChanged(this);
}

void TUiShellOpenSaveForm::DoOnFormShow() {
    // The layout is done before the caller's handler sees the form.
    FormResize(this);
    if (OnFormShow) OnFormShow(this);
}

void TUiShellOpenSaveForm::DoOnTypeChanged() {
    if (OnTypeChanged) OnTypeChanged(this);
}

void TUiShellOpenSaveForm::Dispatch(TMessage& message) {
    TForm::Dispatch(message);
    // After the base handling, the message is given to LimitTrackSize with the minimum size 463 by
    // 274.
    LimitTrackSize(message, MinTrackWidth, MinTrackHeight);
}
