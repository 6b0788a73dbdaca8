#include "QMCAbout.h"

#include <windows.h>

#include <type_traits>
#include <vector>

#include "ComponentVersion.h"
#include "VersionValue.h"
#include "cl_dialogs.h"
#include "cl_sys.h"

namespace {

// Shown by CheckPair for any pair number outside 1 to 4.
const char* const PairError = "Only 4 additional version boxes available!";

// For example Numbered("Version", 3) gives "Version3", used both for property names and for
// control names.
AnsiString Numbered(const char* base, int n) { return AnsiString(base) + IntToStr(n); }

// Pair n (1 to 4) of the published texts and switches: Description1, Version1, Visible1 ...
template <class T>
TPropertyInfo PairProperty(const char* base, int n, TPropertyKind kind,
                           T (TQMCAboutComponent::*pairs)[4]) {
    TPropertyInfo info;
    info.Name = Numbered(base, n);
    info.Kind = kind;
    // The accessor reaches element n - 1 of the object's array, so pair 1 maps to index 0.
    auto field = [pairs, n](TObject* o) -> T& {
        return (static_cast<TQMCAboutComponent*>(o)->*pairs)[n - 1];
    };
    // Bool pairs get ordinal accessors reading 1 or 0 and a default flag; string pairs get text
    // accessors and no default.
    if constexpr (std::is_same_v<T, bool>) {
        info.GetOrd = [field](TObject* o) { return field(o) ? 1 : 0; };
        info.SetOrd = [field](TObject* o, int value) { field(o) = value != 0; };
        info.HasDefault = true;
    } else {
        info.GetText = [field](TObject* o) { return field(o); };
        info.SetText = [field](TObject* o, const AnsiString& value) { field(o) = value; };
    }
    return info;
}

// The flag exists only to run this lambda once during the file's initialisation, registering the
// properties in this order and then the class itself.
const bool aboutComponentPropertiesRegistered = [] {
    using C = TQMCAboutComponent;
    const TMetaClass* meta = C::StaticClass();
    for (int n = 1; n <= 4; ++n)
        RegisterProperty(meta, PairProperty("Description", n, pkString, &C::Description));
    for (int n = 1; n <= 4; ++n)
        RegisterProperty(meta, PairProperty("Version", n, pkString, &C::Version));
    RegisterProperty(meta, ControlVersionProperty<C>());
    for (int n = 1; n <= 4; ++n)
        RegisterProperty(meta, PairProperty("Visible", n, pkBool, &C::Visible));
    // Getter and setter are the same field, with false as the default.
    RegisterProperty(meta, BoolProperty<C>("VisibleList", &C::VisibleList, &C::VisibleList,
                                           false));
    RegisterProperty(meta, SubObjectProperty<C>("LabelList", &C::LabelList));
    RegisterProperty(meta, SubObjectProperty<C>("VersionList", &C::VersionList));
    // 14 matches the item height CreateControls gives the list box.
    RegisterProperty(meta, OrdinalProperty<C>("ListLineHeight", pkInteger, &C::ListLineHeight,
                                              &C::ListLineHeight, 14));
    RegisterClass(meta);
    return true;
}();

// The string values of the program's version resource under its first translation.
class VersionResource {
public:
    // GetFileVersionInfoSizeA gives 0 when the program has no version resource, so false means the
    // box keeps its placeholder captions.
    bool Load() {
        const AnsiString file = ExeFileName();
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(file.c_str(), &ignored);
        if (size == 0) return false;
        data_.resize(size);
        if (!GetFileVersionInfoA(file.c_str(), 0, size, data_.data())) return false;
        void* translation = nullptr;
        UINT length = 0;
        // The Translation value is an array of language and code page word pairs; fewer than 4
        // bytes holds no whole pair.
        if (!VerQueryValueA(data_.data(), "\\VarFileInfo\\Translation", &translation, &length) ||
            length < 4)
            return false;
        const auto* words = static_cast<const WORD*>(translation);
        char path[40];
        // Only the first pair is used: language 0x0409 with code page 0x04B0 gives
        // "\StringFileInfo\040904B0", which fits the 40-byte buffer.
        wsprintfA(path, "\\StringFileInfo\\%04X%04X", words[0], words[1]);
        path_ = path;
        return true;
    }
    // Meaningful only after Load returned true, since data_ and path_ are set there.
    AnsiString Value(const char* key) { return VersionValue(data_.data(), path_, key); }

private:
    std::vector<char> data_;
    AnsiString path_;
};

}  // namespace

// The picture and resource texts come after EndLoading, so the resource captions replace the
// placeholders CreateControls sets.
TQMCAboutBox::TQMCAboutBox(TComponent* owner) : TForm(owner) {
    BeginLoading(this);
    SetName("QMCAboutBox");
    SetCaption("QMC About");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientWidth(296);
    SetClientHeight(326);
    CreateControls();
    EndLoading(this);
    DrawProgramPicture();
    ReadVersionResource();
}

void TQMCAboutBox::CreateControls() {
    Panel1 = PlaceControl<TPanel>(this, this, "Panel1", 8, 8, 280, 232);
    Panel1->SetColor(clWhite);
    Panel1->SetBevelOuter(bvRaised);
    ProgramIcon = PlaceControl<TImage>(this, Panel1, "ProgramIcon", 31, 10, 217, 49);
    ProgramIcon->SetStretch(true);
    ProductName = PlaceControl<TLabel>(this, Panel1, "ProductName", 8, 68, 264, 16);
    // Keeps the panel's width, so that any name read from the version resource is centred.
    ProductName->SetAutoSize(false);
    ProductName->SetAlignment(taCenter);
    ProductName->SetCaption("Product Name");
    ProductName->Font()->SetStyle({fsBold});
    Bevel1 = PlaceControl<TBevel>(this, Panel1, "Bevel1", 8, 92, 264, 2);
    Bevel1->SetShape(bsTopLine);
    VersionStaticText =
        PlaceControl<TStaticText>(this, Panel1, "VersionStaticText", 16, 102, 120, 17);
    VersionStaticText->SetCaption("Application Version");
    Version = PlaceControl<TLabel>(this, Panel1, "Version", 150, 102, 120, 17);
    Version->SetCaption("");
    // Four hidden pairs on rows 22 pixels apart, at y 124, 146, 168 and 190, named with suffixes 1
    // to 4.
    for (int i = 0; i < 4; ++i) {
        const int y = 124 + i * 22;
        UserDefineText[i] = PlaceControl<TStaticText>(this, Panel1, Numbered("UserDefineText", i + 1).c_str(),
                                               16, y, 120, 17);
        UserDefineText[i]->SetCaption("");
        UserDefineText[i]->SetVisible(false);
        UserDefineVersion[i] = PlaceControl<TLabel>(
            this, Panel1, Numbered("UserDefineVersion", i + 1).c_str(), 150, y, 120, 17);
        UserDefineVersion[i]->SetCaption("");
        UserDefineVersion[i]->SetVisible(false);
    }
    // Covers the same area as the pair rows and stays hidden until OpenAbout applies VisibleList.
    // Being virtual, it holds only a count; rows are painted by OnlbDrawItem.
    lbCustomFields = PlaceControl<TListBox>(this, Panel1, "lbCustomFields", 1, 122, 278, 108);
    lbCustomFields->SetStyle(lbVirtualOwnerDraw);
    lbCustomFields->SetBorderStyle(bsNone);
    lbCustomFields->SetItemHeight(14);
    lbCustomFields->SetAlign(alBottom);
    lbCustomFields->SetVisible(false);
    CopyrightStaticText = PlaceControl<TStaticText>(this, this, "CopyrightStaticText", 8, 248, 100, 17);
    CopyrightStaticText->SetCaption("Copyright");
    Panel2 = PlaceControl<TPanel>(this, this, "Panel2", 8, 266, 280, 22);
    Panel2->SetColor(clWhite);
    Panel2->SetBevelOuter(bvLowered);
    Copyright = PlaceControl<TLabel>(this, Panel2, "Copyright", 6, 4, 268, 15);
    Copyright->SetCaption("");
    OKButton = PlaceControl<TButton>(this, this, "OKButton", 110, 295, 75, 25);
    OKButton->SetCaption("OK");
    OKButton->SetDefault(true);
    // Closes the modal box with mrOk.
    OKButton->SetModalResult(mrOk);
}

// The program's picture: a navy band with a white wave and the company initials.
void TQMCAboutBox::DrawProgramPicture() {
    TBitmap* bitmap = ProgramIcon->Picture()->Bitmap();
    // Same size as ProgramIcon, so stretching does not rescale it.
    bitmap->SetSize(217, 49);
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(clNavy);
    canvas->FillRect(TRect(0, 0, 217, 49));
    canvas->Pen()->SetColor(clWhite);
    canvas->Pen()->SetWidth(2);
    const TPoint wave[] = {{6, 34}, {20, 22}, {34, 30}, {48, 12}, {62, 26}, {76, 18}};
    canvas->Polyline(wave, 6);
    // Clear brush so the text is drawn without a background, keeping the navy band.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetName("Arial");
    // A negative font height gives the character height in pixels.
    canvas->Font()->SetHeight(-26);
    canvas->Font()->SetStyle({fsBold});
    canvas->Font()->SetColor(clWhite);
    canvas->TextOut(90, 9, "QMC");
    canvas->Font()->SetHeight(-11);
    canvas->Font()->SetStyle({});
    canvas->TextOut(152, 20, "Radon");
}

void TQMCAboutBox::ReadVersionResource() {
    VersionResource resource;
    // When the resource cannot be read, the captions stay as CreateControls left them.
    if (!resource.Load()) return;
    Copyright->SetCaption(resource.Value("LegalCopyright"));
    ProductName->SetCaption(resource.Value("ProductName"));
    Version->SetCaption(resource.Value("ProductVersion"));
}

TQMCAboutComponent::TQMCAboutComponent(TComponent* owner)
    : TComponent(owner), labelList_(new TStringList), versionList_(new TStringList) {
    box_ = new TQMCAboutBox(this);
}

// The base class runs first, then both lists are freed.
void TQMCAboutComponent::BeforeDestruction() {
    TComponent::BeforeDestruction();
    delete labelList_;
    delete versionList_;
    labelList_ = versionList_ = nullptr;
}

void TQMCAboutComponent::OpenAbout() {
    // Runs on every opening, so property changes made since construction appear; the numbers 1 to
    // 4 always pass CheckPair.
    for (int n = 1; n <= 4; ++n) SetExtraDescriptionText(n, Description[n - 1]);
    for (int n = 1; n <= 4; ++n) SetExtraVersionText(n, Version[n - 1]);
    for (int n = 1; n <= 4; ++n) SetExtraVersionVisible(n, Visible[n - 1]);
    box_->lbCustomFields->SetVisible(VisibleList);
    box_->lbCustomFields->OnDrawItem = Bind(this, &TQMCAboutComponent::OnlbDrawItem);
    // Set before the count so rows use the chosen height.
    box_->lbCustomFields->SetItemHeight(ListLineHeight);
    RecalcAndDisplayListBox();
    box_->ShowModal();
}

void TQMCAboutComponent::AppendVersionInfo(const AnsiString& label, const AnsiString& version) {
    // Both lists grow together, so the new label and version share one row index.
    labelList_->Add(label);
    versionList_->Add(version);
    RecalcAndDisplayListBox();
}

void TQMCAboutComponent::SetLabelList(TStrings* list) {
    // Replaces the list's contents; the two lists may end up of different lengths.
    labelList_->Assign(list);
    RecalcAndDisplayListBox();
}

void TQMCAboutComponent::SetVersionList(TStrings* list) {
    versionList_->Assign(list);
    RecalcAndDisplayListBox();
}

void TQMCAboutComponent::RecalcAndDisplayListBox() {
    // At design time the list box count is left alone.
    if (InState(csDesigning)) return;
    // For example 3 labels and 5 versions give 5 rows; rows 3 and 4 draw only a version.
    box_->lbCustomFields->SetCount(Max(labelList_->Count(), versionList_->Count()));
}

bool TQMCAboutComponent::CheckPair(int n) {
    if (n >= 1 && n <= 4) return true;
    // The message appears on every out-of-range call; the setters then change nothing and the
    // getters return empty text or false.
    MessageDlg(PairError, mtError, {mbOK}, 0);
    return false;
}

void TQMCAboutComponent::SetExtraDescriptionText(int n, const AnsiString& text) {
    if (CheckPair(n)) box_->UserDefineText[n - 1]->SetCaption(text);
}

void TQMCAboutComponent::SetExtraVersionText(int n, const AnsiString& text) {
    if (CheckPair(n)) box_->UserDefineVersion[n - 1]->SetCaption(text);
}

AnsiString TQMCAboutComponent::GetExtraDescriptionText(int n) {
    return CheckPair(n) ? box_->UserDefineText[n - 1]->Caption() : AnsiString();
}

void TQMCAboutComponent::SetExtraVersionVisible(int n, bool visible) {
    if (!CheckPair(n)) return;
    box_->UserDefineText[n - 1]->SetVisible(visible);
    box_->UserDefineVersion[n - 1]->SetVisible(visible);
}

bool TQMCAboutComponent::GetExtraVersionVisible(int n) {
    // Visibility is read from the version label; SetExtraVersionVisible sets both labels together.
    // The && skips the index when n is out of range.
    return CheckPair(n) && box_->UserDefineVersion[n - 1]->Visible();
}

void TQMCAboutComponent::OnlbDrawItem(TObject*, int index, TRect rect, TOwnerDrawState) {
    TCanvas* canvas = box_->lbCustomFields->Canvas();
    // For a row from 0 to 278, middle is 139: the label draws in 14 to 139, the version in 139 to
    // 278.
    const int middle = (rect.Left + rect.Right) / 2;
    const TRect left(14, rect.Top, middle, rect.Bottom), right(middle, rect.Top, rect.Right,
                                                               rect.Bottom);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clWhite);
    // A white fill first clears the row whatever its draw state.
    canvas->FillRect(rect);
    canvas->SetFont(box_->lbCustomFields->Font());
    canvas->Brush()->SetStyle(bsClear);
    // Both lists are checked by index because their lengths may differ.
    if (index < labelList_->Count()) canvas->TextRect(left, left.Left, left.Top, labelList_->Get(index));
    TFontStyles plain = canvas->Font()->Style();
    // The label keeps the list box font's style; the version is never bold.
    plain.erase(fsBold);
    canvas->Font()->SetStyle(plain);
    if (index < versionList_->Count())
        canvas->TextRect(right, right.Left, right.Top, versionList_->Get(index));
}
