/*
 * Runs the shell dialogs. The base class creates a form, copies the dialog's settings into it,
 * shows it modally and reads results back. It keeps the form geometry, which can travel through a
 * stream and the registry. Execute refuses a nested call and goes to DoExecute, which the folder
 * and file dialogs implement through RunForm. RunForm calls InitForm, DoInitialized, ShowModal and
 * SaveFormSettings in that order, then frees the form, watching both the form and the dialog in
 * case a handler frees either. The state stream is little-endian: four 32-bit integers and two
 * enumeration bytes, to which the file dialogs add a tree flag byte and the splitter position.
 * Static initializers register each dialog class's published properties.
 */
#include "UiShellDialogs.h"

#include <cstdint>
#include <vector>

#include "UiBitBtn.h"
#include "UiFramedControl.h"
#include "UiShellFolderForm.h"
#include "UiShellOpenForm.h"
#include "UiShellTree.h"
#include "cl_except.h"
#include "cl_hourglass.h"
#include "cl_settings.h"
#include "cl_streams.h"

namespace {

// The largest state a dialog keeps in the registry.
constexpr int StateCapacity = 128;

void WriteByte(TStream* stream, std::uint8_t value) { stream->WriteBuffer(&value, 1); }

// The bytes are written low first on any host. Negative values go through their 32-bit pattern, so
// -1 becomes FF FF FF FF.
void WriteInt32(TStream* stream, int value) {
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
        static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    stream->WriteBuffer(bytes, 4);
}

std::uint8_t ReadByte(TStream* stream) {
    std::uint8_t value = 0;
    stream->ReadBuffer(&value, 1);
    return value;
}

int ReadInt32(TStream* stream) {
    std::uint8_t bytes[4] = {};
    stream->ReadBuffer(bytes, 4);
    // The inverse of WriteInt32. The top byte is widened to 32-bit unsigned before the 24-bit
    // shift, so a byte like FF reads back as the pattern of -1.
    return static_cast<int>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                            static_cast<std::uint32_t>(bytes[3]) << 24);
}

// A byte that must be one of the first `count` values of an enumeration.
int ReadEnumByte(TStream* stream, int count) {
    const int value = ReadByte(stream);
    // Bytes at or above `count` are rejected. For example, with count 3 a byte of 3 throws
    // EReadError.
    if (value >= count) throw EReadError("Invalid dialog state");
    return value;
}

const std::vector<AnsiString>& PositionIdents() {
    // Eight names, one for each value up to poOwnerFormCenter, the last value ReadGeometry
    // accepts.
    static const std::vector<AnsiString> names = {
        "poDesigned",     "poDefault",       "poDefaultPosOnly", "poDefaultSizeOnly",
        "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"};
    return names;
}

// The geometry as it travels in the state stream.
struct TUiShellDialogGeometry {
    int Left, Top, Width, Height;
    TWindowState WindowState;
    TPosition Position;
};

// Reads in the order WriteStateToStream writes: left, top, width, height, window state, position.
TUiShellDialogGeometry ReadGeometry(TStream* stream) {
    TUiShellDialogGeometry g;
    g.Left = ReadInt32(stream);
    g.Top = ReadInt32(stream);
    g.Width = ReadInt32(stream);
    g.Height = ReadInt32(stream);
    // wsMaximized+1 is the count, so values 0 to wsMaximized are accepted.
    g.WindowState = static_cast<TWindowState>(ReadEnumByte(stream, wsMaximized + 1));
    g.Position = static_cast<TPosition>(ReadEnumByte(stream, poOwnerFormCenter + 1));
    return g;
}

void ApplyGeometry(TUiShellDialog* dialog, const TUiShellDialogGeometry& g) {
    dialog->SetFormLeft(g.Left);
    dialog->SetFormTop(g.Top);
    dialog->SetFormWidth(g.Width);
    dialog->SetFormHeight(g.Height);
    dialog->SetFormWindowState(g.WindowState);
    dialog->SetFormPosition(g.Position);
}

}  // namespace

TUiShellDialog::TUiShellDialog(TComponent* owner) : TComponent(owner) {}

bool TUiShellDialog::Execute() {
    // executing_ is held through DoExecute by the guard below, so a nested Execute throws here.
    if (executing_) throw Exception(ClassName() + " already executing");
    const TLifeline::TFlagGuard executing(Lifeline(), executing_);
    return DoExecute();
}

void TUiShellDialog::DoInitialized() {
    if (OnInitialized) OnInitialized(this);
}

bool TUiShellDialog::RunForm() {
    THourglass hourglass;
    bool confirmed = false;
    // The form comes from the subclass's CreateForm; this method owns it until it is freed below.
    TForm* form = CreateForm();
    // A handler run while the form is up may free it: nothing is then read back or freed again.
    // One may free the dialog too: the form it set up still runs and goes, and nothing is then
    // read back into the dialog.
    const TLifeline::TWatch running = form->Watch();
    const TLifeline::TWatch dialog = Watch();
    TryFinally(
        [&] {
            // InitForm runs before form_ is set, so setters called from it only store values.
            // OnInitialized then sees a form that is fully set up.
            InitForm(form);
            form_ = form;
            DoInitialized();
            // The hourglass covers the set-up and the saving, not the form the user works in:
            // the screen's cursor would otherwise stand over every control of it.
            Screen->SetCursor(crDefault);
            // Only mrOk confirms; any other modal result returns false.
            confirmed = form->ShowModal() == mrOk;
            Screen->SetCursor(crHourGlass);
            // Saving is skipped when the form or the dialog was freed meanwhile, and at design
            // time.
            if (!running.Ended() && !dialog.Ended() && !InState(csDesigning))
                SaveFormSettings(form);
        },
        [&] {
            // form_ belongs to the dialog, so it is cleared only while the dialog still exists.
            if (!dialog.Ended()) form_ = nullptr;
            // The form is freed only if nothing freed it while it ran.
            if (!running.Ended()) TObject::Free(form);
        });
    return confirmed;
}

void TUiShellDialog::InitFormPosition(TForm* form) {
    // The window takes the form's own client size first; the stored size then overrides it.
    form->HandleNeeded();
    form->SetPosition(formPosition_);
    // Stored left and top are applied only for poDesigned; other positions let the form place
    // itself.
    if (formPosition_ == poDesigned) {
        form->SetLeft(formLeft_);
        form->SetTop(formTop_);
    }
}

void TUiShellDialog::InitFormSize(TForm* form) {
    // A non-positive size, such as the published default -1, keeps the form's own size.
    if (formWidth_ > 0) form->SetWidth(formWidth_);
    if (formHeight_ > 0) form->SetHeight(formHeight_);
    form->SetWindowState(formWindowState_);
}

void TUiShellDialog::SaveFormGeometry(TForm* form) {
    WINDOWPLACEMENT placement = {};
    placement.length = sizeof placement;
    // rcNormalPosition is the restored rectangle, so a maximized dialog keeps its normal size.
    // Without a handle, the old geometry stays.
    if (form->HandleAllocated() && GetWindowPlacement(form->WindowHandle(), &placement)) {
        const RECT& r = placement.rcNormalPosition;
        formLeft_ = r.left;
        formTop_ = r.top;
        // For example, a rectangle from 100,50 to 740,530 stores width 640 and height 480.
        formWidth_ = r.right - r.left;
        formHeight_ = r.bottom - r.top;
    }
    // State and position are taken from the form even when the placement could not be read.
    formWindowState_ = form->WindowState();
    formPosition_ = form->Position();
}

void TUiShellDialog::WriteStateToStream(TStream* stream) {
    // This order is the stream layout, 18 bytes for the base dialog; ReadGeometry must read in the
    // same order.
    WriteInt32(stream, formLeft_);
    WriteInt32(stream, formTop_);
    WriteInt32(stream, formWidth_);
    WriteInt32(stream, formHeight_);
    WriteByte(stream, static_cast<std::uint8_t>(formWindowState_));
    WriteByte(stream, static_cast<std::uint8_t>(formPosition_));
}

void TUiShellDialog::ReadStateFromStream(TStream* stream) {
    ApplyGeometry(this, ReadGeometry(stream));
}

void TUiShellDialog::WriteStateToRegistry(HKEY root, const AnsiString& keyPath,
                                          const AnsiString& valueName) {
    // The whole state is built in memory first and then written as one binary value.
    TMemoryStream state;
    WriteStateToStream(&state);
    TRegistry registry;
    registry.SetRootKey(root);
    // The key is created if it is missing; failing to open or create it throws.
    if (!registry.OpenKey(keyPath, true))
        throw ERegistryException("Failed to create key '" + keyPath + "'");
    registry.WriteBinaryData(valueName, state.Memory(), static_cast<int>(state.Size()));
    registry.CloseKey();
}

void TUiShellDialog::ReadStateFromRegistry(HKEY root, const AnsiString& keyPath,
                                           const AnsiString& valueName) {
    // The buffer holds the base state (18 bytes) and the file dialog's 23 bytes, with room to
    // spare.
    std::uint8_t buffer[StateCapacity];
    // A missing key or value leaves length 0, so ReadStateFromStream gets an empty stream.
    int length = 0;
    TRegistry registry;
    registry.SetRootKey(root);
    if (registry.OpenKeyReadOnly(keyPath)) {
        if (registry.ValueExists(valueName))
            length = registry.ReadBinaryData(valueName, buffer, StateCapacity);
        registry.CloseKey();
    }
    TMemoryStream state;
    state.WriteBuffer(buffer, length);
    // The position is rewound so reading starts at the first written byte.
    state.SetPosition(0);
    // The virtual reader runs, so a file dialog also reads its tree flag and splitter position.
    ReadStateFromStream(&state);
}

// ---------------------------------------------------------------------------------------------
TUiCustomSelectFolderDialog::TUiCustomSelectFolderDialog(TComponent* owner)
    : TUiShellDialog(owner),
      selectedFolder_(new TUiShellLocator),
      baseFolder_(new TUiShellLocator),
      options_{sfdoContextMenus, sfdoCreateFolderIcon, sfdoDeleteFolderIcon, sfdoShowHidden} {}

TUiCustomSelectFolderDialog::~TUiCustomSelectFolderDialog() {
    TObject::Free(selectedFolder_);
    TObject::Free(baseFolder_);
}

TUiSelectFolderForm* TUiCustomSelectFolderDialog::FolderForm() const {
    // The running form is always made by CreateForm, which returns a folder form.
    return static_cast<TUiSelectFolderForm*>(RunningForm());
}

void TUiCustomSelectFolderDialog::SetStatus(const AnsiString& value) {
    // The status is always stored, so a later run picks it up in InitForm, and it is also
    // forwarded to a running form.
    status_ = value;
    if (FolderForm()) FolderForm()->SetStatus(value);
}

bool TUiCustomSelectFolderDialog::GetOkEnabled() const {
    // The OK button exists only on a running form, so both the getter and the setter throw without
    // one.
    if (!FolderForm()) throw Exception("TUiSelectFolderDialog form not active");
    return FolderForm()->GetOkEnabled();
}

void TUiCustomSelectFolderDialog::SetOkEnabled(bool enabled) {
    if (!FolderForm()) throw Exception("TUiSelectFolderDialog form not active");
    FolderForm()->SetOkEnabled(enabled);
}

TForm* TUiCustomSelectFolderDialog::CreateForm() { return new TUiSelectFolderForm(Application); }

void TUiCustomSelectFolderDialog::InitForm(TForm* form) {
    auto* folderForm = static_cast<TUiSelectFolderForm*>(form);
    // Handlers are copied when the form is set up; changing the dialog's events later does not
    // reach a running form.
    folderForm->OnSelChange = OnSelChange;
    folderForm->ShellTree->OnAddItem = OnAddItem;
    folderForm->OnFormShow = OnFormShow;
    folderForm->OnFormClose = OnFormClose;
    folderForm->SetStatus(status_);
    // Position comes before size, because InitFormPosition creates the handle that the stored size
    // then overrides.
    InitFormPosition(form);
    InitFormSize(form);
    folderForm->SetOptions(options_);
    // An empty Title falls back to the default caption.
    folderForm->SetCaption(Title().IsEmpty() ? AnsiString("Browse for Folder") : Title());
    folderForm->InitFraming(Look.FrameColor, Look.FrameStyle, Look.FrameVisible,
                            Look.FramingPreference);
    folderForm->InitHotTracking(Look.ButtonColor, Look.HotTrack, Look.HighlightColor,
                                Look.HotTrackColor, Look.HotTrackColorType);
    folderForm->InitShowButtonGlyphs(Look.ShowButtonGlyphs);
    folderForm->InitToolButtons(Look.ToolBtnGradientColorStyle, Look.ToolBtnSelectionColorStart,
                                Look.ToolBtnSelectionColorStop, Look.ToolBtnSelectionFrameColor,
                                Look.ToolBtnVisualStyle);
    // The base folder is given to the tree before the selected folder.
    folderForm->ShellTree->SetBaseFolder(baseFolder_);
    folderForm->ShellTree->SetSelectedFolder(selectedFolder_);
}

void TUiCustomSelectFolderDialog::SaveFormSettings(TForm* form) {
    SaveFormGeometry(form);
    // Geometry is always saved, but the selected folder is copied back only when the user
    // confirmed with OK.
    if (form->ModalResult() == mrOk)
        selectedFolder_->Assign(static_cast<TUiSelectFolderForm*>(form)->ShellTree->SelectedFolder());
}

bool TUiCustomSelectFolderDialog::DoExecute() {
    // A running form means a run is already in progress.
    if (RunningForm()) throw Exception("TUiSelectFolderDialog form already active");
    return RunForm();
}

// ---------------------------------------------------------------------------------------------
TUiFileDialog::TUiFileDialog(TComponent* owner)
    : TUiShellDialog(owner), files_(new TStringList), historyList_(new TStringList) {}

TUiFileDialog::~TUiFileDialog() {
    delete files_;
    delete historyList_;
}

TUiShellOpenSaveForm* TUiFileDialog::FileForm() const {
    return static_cast<TUiShellOpenSaveForm*>(RunningForm());
}

AnsiString TUiFileDialog::GetFilename() const {
    // While the form runs, its filename is used; otherwise the first stored file, or empty when
    // none is stored.
    if (FileForm()) return FileForm()->GetFilename();
    return files_->Count() > 0 ? files_->Strings(0) : AnsiString();
}

// Setting a filename replaces every stored file with this one entry.
void TUiFileDialog::SetFilename(const AnsiString& value) {
    files_->Clear();
    files_->Add(value);
    if (FileForm()) FileForm()->SetFilename(value);
}

void TUiFileDialog::SetOptions(const TUiOpenSaveOptions& value) {
    options_ = value;
    if (FileForm()) FileForm()->SetOptions(value);
}

void TUiFileDialog::SetFilter(const AnsiString& value) {
    filter_ = value;
    if (FileForm()) FileForm()->SetFilter(value);
}

int TUiFileDialog::FilterIndex() const {
    // While the form runs, the index comes from the form; otherwise from the stored value.
    return FileForm() ? FileForm()->GetFilterIndex() : filterIndex_;
}

void TUiFileDialog::SetFilterIndex(int value) {
    filterIndex_ = value;
    if (FileForm()) FileForm()->SetFilterIndex(value);
}

void TUiFileDialog::SetFormSplitterPos(int value) {
    formSplitterPos_ = value;
    if (FileForm()) FileForm()->SetFormSplitterPos(value);
}

void TUiFileDialog::SetOnAddListItem(const TUiShAddItemEvent& event) {
    onAddListItem_ = event;
    if (FileForm()) FileForm()->SetOnAddListItem(event);
}

void TUiFileDialog::SetOnAddTreeItem(const TUiShAddItemEvent& event) {
    onAddTreeItem_ = event;
    if (FileForm()) FileForm()->SetOnAddTreeItem(event);
}

TForm* TUiFileDialog::CreateForm() { return new TUiShellOpenSaveForm(Application); }

void TUiFileDialog::InitForm(TForm* form) {
    auto* fileForm = static_cast<TUiShellOpenSaveForm*>(form);
    fileForm->SetOnAddListItem(onAddListItem_);
    fileForm->SetOnAddTreeItem(onAddTreeItem_);
    fileForm->SetOnAddComboItem(onAddComboItem_);
    fileForm->OnFormClose = OnFormClose;
    fileForm->OnFormShow = OnFormShow;
    fileForm->OnTypeChanged = OnTypeChanged;
    fileForm->OnFolderChanged = OnFolderChanged;
    fileForm->OnSelectionChanged = OnSelectionChanged;
    fileForm->SetInitialDir(initialDir_);
    // form_ is not yet set during InitForm, so this filename comes from files_.
    fileForm->SetFilename(GetFilename());
    fileForm->DefaultExt = defaultExt_;
    InitFormPosition(form);
    fileForm->SetOptions(options_);
    InitFormSize(form);
    fileForm->SetFilter(filter_);
    fileForm->SetFilterIndex(filterIndex_);
    fileForm->SetFormSplitterPos(formSplitterPos_);
    fileForm->InitFraming(Look.FrameColor, Look.FrameStyle, Look.FrameVisible,
                          Look.FramingPreference);
    fileForm->InitHotTracking(Look.ButtonColor, Look.HotTrack, Look.HighlightColor,
                              Look.HotTrackColor, Look.HotTrackColorType);
    fileForm->InitShowButtonGlyphs(Look.ShowButtonGlyphs);
    fileForm->InitToolButtons(Look.ToolBtnGradientColorStyle, Look.ToolBtnSelectionColorStart,
                              Look.ToolBtnSelectionColorStop, Look.ToolBtnSelectionFrameColor,
                              Look.ToolBtnVisualStyle);
    // These label captions are fixed.
    fileForm->lblLookIn->SetCaption("Look &in:");
    fileForm->lblFilesOfType->SetCaption("Files of &type:");
    fileForm->SetHelpContext(helpContext_);
    fileForm->OnHelp = OnHelp;
}

void TUiFileDialog::SaveFormSettings(TForm* form) {
    auto* fileForm = static_cast<TUiShellOpenSaveForm*>(form);
    // Unlike the folder dialog, options, files, geometry, filter index and splitter are read back
    // whatever the modal result.
    options_ = fileForm->Options();
    files_->Assign(fileForm->GetFiles());
    SaveFormGeometry(form);
    filterIndex_ = fileForm->GetFilterIndex();
    formSplitterPos_ = fileForm->GetFormSplitterPos();
}

bool TUiFileDialog::DoExecute() {
    if (RunningForm()) throw Exception(Name() + " already executing");
    // At design time the stored files are cleared, so the form opens with no filename.
    if (InState(csDesigning)) files_->Clear();
    return RunForm();
}

void TUiFileDialog::WriteStateToStream(TStream* stream) {
    TUiShellDialog::WriteStateToStream(stream);
    // The file dialog's part follows the base layout: one tree flag byte and a 32-bit splitter
    // position, 23 bytes in all.
    WriteByte(stream, options_.count(osoShowTree) ? 1 : 0);
    WriteInt32(stream, formSplitterPos_);
}

void TUiFileDialog::ReadStateFromStream(TStream* stream) {
    // Everything is read before anything is applied, so a bad byte throws and leaves the dialog
    // unchanged.
    const TUiShellDialogGeometry geometry = ReadGeometry(stream);
    const bool showTree = ReadByte(stream) != 0;
    const int splitterPos = ReadInt32(stream);
    ApplyGeometry(this, geometry);
    // Only osoShowTree follows the stored flag; the other options are kept.
    if (showTree)
        options_.insert(osoShowTree);
    else
        options_.erase(osoShowTree);
    formSplitterPos_ = splitterPos;
}

// ---------------------------------------------------------------------------------------------
namespace {

// The open and save dialogs' default options.
const TUiOpenSaveOptions FileDialogDefaultOptions = {
    osoHideReadOnly, osoAllowTree, osoShowHints, osoOleDrag, osoOleDrop, osoShowHidden};

void InitFileFormCaptions(TForm* form, const AnsiString& title, const char* caption,
                          const char* button) {
    // An empty Title falls back to the given caption.
    form->SetCaption(title.IsEmpty() ? AnsiString(caption) : title);
    // The cast relies on this being called only with forms from TUiFileDialog::CreateForm.
    static_cast<TUiShellOpenSaveForm*>(form)->btnOpen->SetCaption(button);
}

}  // namespace

TUiCustomOpenDialog::TUiCustomOpenDialog(TComponent* owner) : TUiFileDialog(owner) {
    // Before any run, no form exists, so this only stores the defaults that the published
    // DefaultText describes.
    SetOptions(FileDialogDefaultOptions);
}

void TUiCustomOpenDialog::InitForm(TForm* form) {
    TUiFileDialog::InitForm(form);
    // Runs after the base set-up, so these captions are the ones shown.
    InitFileFormCaptions(form, Title(), "Open", "&Open");
}

TUiCustomSaveDialog::TUiCustomSaveDialog(TComponent* owner) : TUiFileDialog(owner) {
    SetOptions(FileDialogDefaultOptions);
}

void TUiCustomSaveDialog::InitForm(TForm* form) {
    TUiFileDialog::InitForm(form);
    InitFileFormCaptions(form, Title(), "Save As", "&Save");
}

// ---------------------------------------------------------------------------------------------
namespace {

// A look value published through its field.
template <class T>
TPropertyInfo LookProperty(const char* name, TPropertyKind kind, T TUiShellDialogLook::*field,
                           T def) {
    TPropertyInfo info;
    info.Name = name;
    info.Kind = kind;
    // The field is read through the member pointer and converted to int; SetOrd casts the int back
    // to the field's type.
    info.GetOrd = [field](TObject* o) {
        return static_cast<int>(static_cast<TUiShellDialog*>(o)->Look.*field);
    };
    info.SetOrd = [field](TObject* o, int value) {
        static_cast<TUiShellDialog*>(o)->Look.*field = static_cast<T>(value);
    };
    info.HasDefault = true;
    info.DefaultOrd = static_cast<int>(def);
    return info;
}

template <class T>
TPropertyInfo LookEnumProperty(const char* name, T TUiShellDialogLook::*field,
                               const std::vector<AnsiString>& names, T def) {
    TPropertyInfo info;
    info.Name = name;
    info.Kind = pkEnum;
    // The names are indexed by the field's value, so the list order must follow the enumeration's
    // values.
    info.GetText = [field, names](TObject* o) {
        return names[static_cast<size_t>(static_cast<TUiShellDialog*>(o)->Look.*field)];
    };
    // Matching ignores case, and the matched index becomes the value; for example "HTCTACTUAL"
    // sets 1. Unknown text throws EConvertError.
    info.SetText = [field, names](TObject* o, const AnsiString& text) {
        for (size_t i = 0; i < names.size(); ++i)
            if (SameText(names[i], text)) {
                static_cast<TUiShellDialog*>(o)->Look.*field = static_cast<T>(i);
                return;
            }
        throw EConvertError("Invalid property value " + text);
    };
    info.DefaultText = names[static_cast<size_t>(def)];
    return info;
}

void PublishLook(const TMetaClass* meta) {
    // A default-constructed look supplies the published defaults for the colors and enumerations;
    // the three booleans are published with default false.
    const TUiShellDialogLook d;
    using L = TUiShellDialogLook;
    const struct {
        const char* name;
        TColor L::*field;
        TColor def;
    } colors[] = {{"FrameColor", &L::FrameColor, d.FrameColor},
                  {"ButtonColor", &L::ButtonColor, d.ButtonColor},
                  {"HighlightColor", &L::HighlightColor, d.HighlightColor},
                  {"HotTrackColor", &L::HotTrackColor, d.HotTrackColor},
                  {"ToolBtnSelectionColorStart", &L::ToolBtnSelectionColorStart,
                   d.ToolBtnSelectionColorStart},
                  {"ToolBtnSelectionColorStop", &L::ToolBtnSelectionColorStop,
                   d.ToolBtnSelectionColorStop},
                  {"ToolBtnSelectionFrameColor", &L::ToolBtnSelectionFrameColor,
                   d.ToolBtnSelectionFrameColor}};
    // Seven color properties, one per table entry.
    for (const auto& p : colors)
        RegisterProperty(meta, LookProperty(p.name, pkColor, p.field, p.def));
    RegisterProperty(meta, LookProperty("FrameVisible", pkBool, &L::FrameVisible, false));
    RegisterProperty(meta, LookProperty("ShowButtonGlyphs", pkBool, &L::ShowButtonGlyphs, false));
    RegisterProperty(meta, LookProperty("HotTrack", pkBool, &L::HotTrack, false));
    RegisterProperty(meta, LookEnumProperty("FrameStyle", &L::FrameStyle, FrameStyleIdents(),
                                            d.FrameStyle));
    RegisterProperty(meta, LookEnumProperty("FramingPreference", &L::FramingPreference,
                                            FramingPreferenceIdents(), d.FramingPreference));
    RegisterProperty(meta, LookEnumProperty("HotTrackColorType", &L::HotTrackColorType,
                                            {"htctComplement", "htctActual"},
                                            d.HotTrackColorType));
    RegisterProperty(meta, LookEnumProperty("ToolBtnGradientColorStyle",
                                            &L::ToolBtnGradientColorStyle,
                                            GradientColorStyleIdents(),
                                            d.ToolBtnGradientColorStyle));
    RegisterProperty(meta, LookEnumProperty("ToolBtnVisualStyle", &L::ToolBtnVisualStyle,
                                            VisualStyleIdents(), d.ToolBtnVisualStyle));
}

// The lambda runs once during static initialization; its result only gives it a variable to
// initialize.
const bool shellDialogPropertiesRegistered = [] {
    using C = TUiShellDialog;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, StringProperty<C>("Title", &C::Title, &C::SetTitle));
    RegisterProperty(meta, EnumProperty<C>("FormPosition", &C::FormPosition, &C::SetFormPosition,
                                           PositionIdents(), poScreenCenter));
    // The -1 defaults match InitFormSize, which keeps the form's own size for a non-positive width
    // or height.
    RegisterIntegers<C>(meta, {{"FormLeft", &C::FormLeft, &C::SetFormLeft, -1},
                               {"FormTop", &C::FormTop, &C::SetFormTop, -1},
                               {"FormWidth", &C::FormWidth, &C::SetFormWidth, -1},
                               {"FormHeight", &C::FormHeight, &C::SetFormHeight, -1}});
    RegisterProperty(meta, EnumProperty<C>("FormWindowState", &C::FormWindowState,
                                           &C::SetFormWindowState,
                                           {"wsNormal", "wsMinimized", "wsMaximized"}, wsNormal));
    return true;
}();

const bool selectFolderDialogPropertiesRegistered = [] {
    using C = TUiCustomSelectFolderDialog;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, SubObjectProperty<C>("BaseFolder", &C::BaseFolder));
    TPropertyInfo options = SetProperty<C, TUiSelectFolderDialogOption>(
        "Options", &C::Options, &C::SetOptions,
        {"sfdoCreateDeleteButtons", "sfdoContextMenus", "sfdoReadOnly", "sfdoIncludeNonFolders",
         "sfdoOleDrag", "sfdoOleDrop", "sfdoCreateFolderIcon", "sfdoDeleteFolderIcon",
         "sfdoVirtualFolders", "sfdoShowHidden"});
    // Kept equal to the set the folder dialog's constructor starts with.
    options.DefaultText =
        "sfdoContextMenus,sfdoCreateFolderIcon,sfdoDeleteFolderIcon,sfdoShowHidden";
    RegisterProperty(meta, options);
    // The file dialogs use the look too, but only the folder dialog publishes it.
    PublishLook(meta);
    // The concrete folder dialog is registered along with the base class's properties.
    RegisterClass(TUiSelectFolderDialog::StaticClass());
    return true;
}();

const bool fileDialogPropertiesRegistered = [] {
    using C = TUiFileDialog;
    const TMetaClass* meta = C::StaticClass();
    TPropertyInfo options = SetProperty<C, TUiOpenSaveOption>(
        "Options", &C::Options, &C::SetOptions,
        {"osoAllowMultiselect", "osoCreatePrompt", "osoExtensionDifferent", "osoFileMustExist",
         "osoHideReadOnly", "osoNoChangeDir", "osoNoDereferenceLinks", "osoNoReadOnlyReturn",
         "osoNoTestFileCreate", "osoNoValidate", "osoOverwritePrompt", "osoReadOnly",
         "osoPathMustExist", "osoShareAware", "osoShowHelp", "osoAllowTree", "osoShowTree",
         "osoShowHints", "osoHideFoldersInListWhenTreeVisible", "osoOleDrag", "osoOleDrop",
         "osoShowHidden", "osoFilesCanBeFolders"});
    // Kept equal to FileDialogDefaultOptions, which both file dialog constructors apply.
    options.DefaultText =
        "osoHideReadOnly,osoAllowTree,osoShowHints,osoOleDrag,osoOleDrop,osoShowHidden";
    RegisterProperty(meta, options);
    RegisterProperty(meta, StringProperty<C>("Filter", &C::Filter, &C::SetFilter));
    RegisterProperty(meta, OrdinalProperty<C>("FilterIndex", pkInteger, &C::FilterIndex,
                                              &C::SetFilterIndex, 1));
    RegisterProperty(meta, OrdinalProperty<C>("FormSplitterPos", pkInteger, &C::FormSplitterPos,
                                              &C::SetFormSplitterPos, -1));
    RegisterProperty(meta, OrdinalProperty<C>("HelpContext", pkInteger, &C::HelpContext,
                                              &C::SetHelpContext, 0));
    RegisterProperty(meta, SubObjectProperty<C>("HistoryList", &C::HistoryList));
    RegisterProperty(meta, StringProperty<C>("InitialDir", &C::InitialDir, &C::SetInitialDir));
    RegisterProperty(meta, StringProperty<C>("DefaultExt", &C::DefaultExt, &C::SetDefaultExt));
    // Both concrete file dialogs share the properties registered on TUiFileDialog.
    RegisterClass(TUiOpenDialog::StaticClass());
    RegisterClass(TUiSaveDialog::StaticClass());
    return true;
}();

}  // namespace
