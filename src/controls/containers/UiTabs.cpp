/*
 * Implements a tab control that lays out its tab records in one or more rows along one edge,
 * paints them with a card beneath into an off-screen bitmap, and handles selection, scrolling, hot
 * tracking, hints, keys, mnemonics and drag reordering. Layout works in strip coordinates, where x
 * runs along the tabs and y grows toward the card, and CalcMapPoint maps them onto the chosen
 * edge. The layout runs from Paint through CheckCalcNeeded whenever calcNeeded_ is set. Shapes
 * come from UiTabShapes, and strokes are gathered in commands_ before ProcessCommands draws them.
 * Each call that can reach an event handler is wrapped in Survives or a watch, since a handler may
 * free the control.
 */
#include "UiTabs.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "UiColors.h"
#include "UiGrafx.h"
#include "UiTabButtons.h"
#include "UiUtils.h"
#include "cl_extctrls.h"
#include "cl_filer.h"
#include "cl_forms.h"
#include "cl_imagelist.h"

namespace {

// Identifies the hot-track timer both when it is set and when Dispatch recognises its WM_TIMER.
constexpr UINT_PTR HotTrackTimerId = 1;

// Moves the rectangle along the strip's x axis only; the layout uses it for row indents and for
// reverse-order shifts.
void ShiftAlong(TRect& r, int dx) {
    r.Left += dx;
    r.Right += dx;
}

void OffsetRect(TRect& r, int dx, int dy) {
    ShiftAlong(r, dx);
    r.Top += dy;
    r.Bottom += dy;
}

TSize MaxSize(TSize a, TSize b) { return {std::max(a.cx, b.cx), std::max(a.cy, b.cy)}; }

// The caption's lines, cut at each CR LF; no empty last line after a trailing CR LF.
std::vector<AnsiString> ParseTextLines(const AnsiString& text) {
    std::vector<AnsiString> lines;
    const std::string s = text.c_str();
    size_t start = 0;
    // Example: "A\r\nB\r\n" gives "A" and "B". Empty text gives no lines, so its extent is 0×0. A
    // lone CR or LF stays inside its line.
    while (start < s.size()) {
        const size_t end = s.find("\r\n", start);
        if (end == std::string::npos) {
            lines.emplace_back(s.substr(start).c_str());
            break;
        }
        lines.emplace_back(s.substr(start, end - start).c_str());
        start = end + 2;
    }
    return lines;
}

// The line as shown: the first "&" marks the mnemonic, "&&" stands for "&", a last "&" stays.
std::string WithoutMnemonic(const std::string& line) {
    // Drops the first '&' that has a character after it. "Sa&ve" shows as "Save", "&&" shows as
    // "&", and "Go&" is unchanged.
    for (size_t i = 0; i + 1 < line.size(); ++i)
        if (line[i] == '&') return line.substr(0, i) + line.substr(i + 1);
    return line;
}

// A caption cut at its mnemonic: the text before it, the underlined character and the rest.
std::vector<std::string> MnemonicParts(const std::string& text) {
    // Examples: "Sa&ve" gives "Sa", "v", "e". "A&&B" gives "A&", "", "B", so nothing is
    // underlined. "Go&" gives "Go", "", "". Only the first '&' counts; any later one is drawn as
    // it stands.
    const size_t amp = text.find('&');
    if (amp == std::string::npos) return {text};
    if (amp + 1 < text.size() && text[amp + 1] == '&')
        return {text.substr(0, amp + 1), "", text.substr(amp + 2)};
    const std::string underlined = amp + 1 < text.size() ? text.substr(amp + 1, 1) : "";
    const std::string rest = amp + 2 < text.size() ? text.substr(amp + 2) : "";
    return {text.substr(0, amp), underlined, rest};
}

TSize MeasureLine(HDC dc, const std::string& line, bool horizontal) {
    // Measures the line as drawn, without its mnemonic marker, and counts a failed measurement as
    // 0×0. For vertical text the two sizes are swapped, so in the control's axes cx is the extent
    // across the line and cy its length.
    const std::string shown = WithoutMnemonic(line);
    SIZE size = {0, 0};
    if (!GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size)) size = {0, 0};
    if (!horizontal) std::swap(size.cx, size.cy);
    return {size.cx, size.cy};
}

// A font selected into a DC inside a saved drawing state; the font is deleted afterwards.
class TSelectedFont {
public:
    // Owns the font from construction on. When SaveDC fails, the constructor deletes the font
    // before throwing, as no destructor runs then. The destructor restores the DC first, so the
    // font is no longer selected when it is deleted.
    TSelectedFont(HDC dc, HFONT font) : dc_(dc), font_(font) {
        if (SaveDC(dc_) == 0) {
            DeleteObject(font_);
            throw EUiTabControlError(SUiTabSaveDC);
        }
        SelectObject(dc_, font_);
    }
    ~TSelectedFont() {
        RestoreDC(dc_, -1);
        DeleteObject(font_);
    }
    TSelectedFont(const TSelectedFont&) = delete;
    TSelectedFont& operator=(const TSelectedFont&) = delete;

private:
    HDC dc_;
    HFONT font_;
};

// A style added to a font for the scope's life; the font's own style comes back afterwards.
class TAddedFontStyle {
public:
    // The style set is saved even when add is false, and it is written back on leaving either way.
    // DrawCaption and DoTextOut nest these, bold and then underline, and each one restores what
    // the one around it set.
    TAddedFontStyle(TFont* font, TFontStyle style, bool add) : font_(font), saved_(font->Style()) {
        if (!add) return;
        TFontStyles styles = saved_;
        styles.insert(style);
        font_->SetStyle(styles);
    }
    ~TAddedFontStyle() { font_->SetStyle(saved_); }
    TAddedFontStyle(const TAddedFontStyle&) = delete;
    TAddedFontStyle& operator=(const TAddedFontStyle&) = delete;

private:
    TFont* font_;
    TFontStyles saved_;
};

// A screen-compatible memory DC for measuring.
class TMeasureDC {
public:
    // A DC compatible with the screen; each CalcTextExtent call makes one and deletes it.
    TMeasureDC() : dc_(CreateCompatibleDC(nullptr)) {}
    ~TMeasureDC() { DeleteDC(dc_); }
    TMeasureDC(const TMeasureDC&) = delete;
    TMeasureDC& operator=(const TMeasureDC&) = delete;
    HDC Handle() const { return dc_; }

private:
    HDC dc_;
};

}  // namespace

// Registers the streamed properties through tables of name, getter, setter and default. The card
// options ShowCard and TabIndexDefault are added only when withCardOptions is set.
void RegisterTabControlProperties(const TMetaClass* meta, bool withCardOptions) {
    using C = TUiCustomTabControl;
    struct Flag {
        const char* name;
        bool (C::*get)() const;
        void (C::*set)(bool);
        bool def;
    };
    const Flag flags[] = {{"AlignTabs", &C::AlignTabs, &C::SetAlignTabs, false},
                          {"AllowTabDragging", &C::AllowTabDragging, &C::SetAllowTabDragging,
                           false},
                          {"BoldCurrentTab", &C::BoldCurrentTab, &C::SetBoldCurrentTab, false},
                          {"HotTrack", &C::HotTrack, &C::SetHotTrack, true},
                          {"MultiLine", &C::MultiLine, &C::SetMultiLine, false},
                          {"ParentBackgroundColor", &C::ParentBackgroundColor,
                           &C::SetParentBackgroundColor, true},
                          {"ShowCardFrame", &C::ShowCardFrame, &C::SetShowCardFrame, true},
                          {"ShowCloseButton", &C::ShowCloseButton, &C::SetShowCloseButton, false},
                          {"ShowFocusRect", &C::ShowFocusRect, &C::SetShowFocusRect, true},
                          {"ShowFullFrame", &C::ShowFullFrame, &C::SetShowFullFrame, true},
                          {"ShowMenuButton", &C::ShowMenuButton, &C::SetShowMenuButton, false},
                          {"ShowShadow", &C::ShowShadow, &C::SetShowShadow, true},
                          {"SoftCorners", &C::SoftCorners, &C::SetSoftCorners, false},
                          {"TabHints", &C::TabHints, &C::SetTabHints, false},
                          {"Transparent", &C::Transparent, &C::SetTransparent, false},
                          {"UseColoredTabs", &C::UseColoredTabs, &C::SetUseColoredTabs, false},
                          {"UseGradients", &C::UseGradients, &C::SetUseGradients, true}};
    for (const Flag& p : flags)
        RegisterProperty(meta, OrdinalProperty<C>(p.name, pkBool, p.get, p.set, p.def));
    struct Number {
        const char* name;
        TPropertyKind kind;
        int (C::*get)() const;
        void (C::*set)(int);
        int def;
    };
    const Number numbers[] = {
        {"CutCornerSize", pkInteger, &C::CutCornerSize, &C::SetCutCornerSize, 6},
        {"FlatColorAdjustment", pkInteger, &C::FlatColorAdjustment, &C::SetFlatColorAdjustment, 0},
        {"ImageMargin", pkInteger, &C::ImageMargin, &C::SetImageMargin, 2},
        {"Margin", pkInteger, &C::Margin, &C::SetMargin, 0},
        {"RowIndent", pkInteger, &C::RowIndent, &C::SetRowIndent, 5},
        {"RowOverlap", pkInteger, &C::RowOverlap, &C::SetRowOverlap, 5},
        {"TabHeight", pkInteger, &C::TabHeight, &C::SetTabHeight, 0},
        {"TabIndex", pkInteger, &C::TabIndex, &C::SetTabIndex, -1},
        {"TabOverlap", pkInteger, &C::TabOverlap, &C::SetTabOverlap, -1},
        {"TabWidth", pkInteger, &C::TabWidth, &C::SetTabWidth, 0},
        {"FlatColor", pkColor, &C::FlatColor, &C::SetFlatColor, clBtnShadow},
        {"HotTrackColor", pkColor, &C::HotTrackColor, &C::SetHotTrackColor, 1350640}};
    for (const Number& p : numbers)
        RegisterProperty(meta, OrdinalProperty<C>(p.name, p.kind, p.get, p.set, p.def));
    TPropertyInfo background = OrdinalProperty<C>("BackgroundColor", pkColor, &C::BackgroundColor,
                                                  &C::SetBackgroundColor, clBtnFace);
    // BackgroundColor is stored only while the control does not follow its parent's colour.
    // Otherwise Dispatch takes the colour from the parent on CM_PARENTCOLORCHANGED.
    background.IsStored = [](TObject* o) { return !static_cast<C*>(o)->ParentBackgroundColor(); };
    RegisterProperty(meta, background);
    const std::vector<AnsiString> horizontal{"haLeft", "haCenter", "haRight"};
    const std::vector<AnsiString> vertical{"vaTop", "vaCenter", "vaBottom"};
    RegisterProperty(meta, EnumProperty<C>("HotTrackColorType", &C::HotTrackColorType,
                                           &C::SetHotTrackColorType,
                                           {"htctComplement", "htctActual"}, htctActual));
    RegisterProperty(meta, EnumProperty<C>("HotTrackStyle", &C::HotTrackStyle, &C::SetHotTrackStyle,
                                           {"htsTab", "htsText"}, htsTab));
    RegisterProperty(meta, EnumProperty<C>("ImageAlignment", &C::ImageAlignment,
                                           &C::SetImageAlignment, horizontal, haCenter));
    RegisterProperty(meta, EnumProperty<C>("ImageAlignmentVertical", &C::ImageAlignmentVertical,
                                           &C::SetImageAlignmentVertical, vertical, vaCenter));
    RegisterProperty(meta, EnumProperty<C>("ImagePosition", &C::ImagePosition, &C::SetImagePosition,
                                           {"ipLeft", "ipTop", "ipRight", "ipBottom", "ipBack",
                                            "ipStretch"},
                                           ipLeft));
    RegisterProperty(meta, EnumProperty<C>("TabOrientation", &C::TabOrientation,
                                           &C::SetTabOrientation,
                                           {"toTop", "toLeft", "toBottom", "toRight"}, toTop));
    RegisterProperty(meta, EnumProperty<C>("TabSequence", &C::TabSequence, &C::SetTabSequence,
                                           {"tsStandard", "tsReverse"}, tsStandard));
    RegisterProperty(meta, EnumProperty<C>("TabStyle", &C::TabStyle, &C::SetTabStyle,
                                           {"tsSingleSlant", "tsDoubleSlant", "tsCutCorner",
                                            "tsRoundCorners", "tsBackSlant"},
                                           tsSingleSlant));
    RegisterProperty(meta, EnumProperty<C>("TextAlignment", &C::TextAlignment, &C::SetTextAlignment,
                                           horizontal, haCenter));
    RegisterProperty(meta, EnumProperty<C>("TextAlignmentVertical", &C::TextAlignmentVertical,
                                           &C::SetTextAlignmentVertical, vertical, vaCenter));
    RegisterProperty(meta, EnumProperty<C>("TextOrientation", &C::TextOrientation,
                                           &C::SetTextOrientation, {"orHorizontal", "orVertical"},
                                           orHorizontal));
    RegisterProperty(meta, ComponentProperty<C, TCustomImageList>("Images", &C::Images,
                                                                  &C::SetImages));
    RegisterProperty(meta, SubObjectProperty<C>("TabColors", &C::TabColors));
    RegisterProperty(meta, SubObjectProperty<C>("TextColors", &C::TextColors));
    if (!withCardOptions) return;
    RegisterProperty(meta, OrdinalProperty<C>("ShowCard", pkBool, &C::ShowCard, &C::SetShowCard,
                                              true));
    RegisterProperty(meta, OrdinalProperty<C>("TabIndexDefault", pkInteger, &C::TabIndexDefault,
                                              &C::SetTabIndexDefault, 0));
}

TUiCustomTabControl::TUiCustomTabControl(TComponent* owner)
    : TCustomControl(owner),
      tabs_(new TUiTabDataList),
      tabColors_(new TUiTabColors(this)),
      textColors_(new TUiTextColors(this)),
      regionCache_(new TUiTabRegionCache),
      buffer_(new TBitmap),
      drawingFont_(new TFont),
      imageChangeLink_(new TChangeLink) {
    // drawingFont_ is a private copy of Font. Measuring and drawing add bold or underline to it
    // for a scope, which leaves the published font untouched, and CM_FONTCHANGED copies Font into
    // it again.
    drawingFont_->Assign(Font());
    // csAcceptsControls lets child controls sit on the card inside GetDisplayRect.
    ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks};
    SetTabStop(true);
    SetBounds(Left(), Top(), 300, 100);
    // A change inside the image list only repaints; switching to a different list goes through
    // SetImages, which rebuilds.
    imageChangeLink_->OnChange = [this](TObject* sender) { ImageListChange(sender); };
}

// The owned objects are freed in BeforeDestruction, not here.
TUiCustomTabControl::~TUiCustomTabControl() = default;

// The hot-track timer is killed before anything else is torn down. The owned objects are deleted
// after the base class's BeforeDestruction, and their pointers are cleared.
void TUiCustomTabControl::BeforeDestruction() {
    CancelHotTrackTimer();
    TCustomControl::BeforeDestruction();
    delete imageChangeLink_;
    delete drawingFont_;
    delete buffer_;
    delete regionCache_;
    delete textColors_;
    delete tabColors_;
    delete tabs_;
    imageChangeLink_ = nullptr;
    drawingFont_ = nullptr;
    buffer_ = nullptr;
    regionCache_ = nullptr;
    textColors_ = nullptr;
    tabColors_ = nullptr;
    tabs_ = nullptr;
}

void TUiCustomTabControl::CreateParams(TCreateParams& params) {
    TCustomControl::CreateParams(params);
    // Without CS_HREDRAW and CS_VREDRAW, a resize does not invalidate the whole window; Dispatch
    // answers WM_SIZE with Rebuild instead.
    params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

void TUiCustomTabControl::DefineProperties(TFiler* filer) {
    TCustomControl::DefineProperties(filer);
    // FixedDimension, the depth of one tab row, is streamed as a hidden property. GetIndexHeight
    // and the display rectangle therefore have a value while a form loads, before any layout has
    // run.
    filer->DefineProperty(
        "FixedDimension", [this](TReader* reader) { fixedDimension_ = reader->ReadInteger(); },
        [this](TWriter* writer) { writer->WriteInteger(fixedDimension_); }, true);
}

void TUiCustomTabControl::Notification(TComponent* component, TOperation operation) {
    TCustomControl::Notification(component, operation);
    // Drops the image list reference when that list is being freed.
    if (operation == opRemove && component == images_) SetImages(nullptr);
}

void TUiCustomTabControl::InvalidateControl() {
    // A full repaint draws the card shadow again; only the strip invalidations made by hot
    // tracking set hotTrackRepaint_.
    hotTrackRepaint_ = false;
    Invalidate();
}

void TUiCustomTabControl::SetCalcNeeded(bool value) {
    // Only a change to true repaints; clearing the flag, as CheckCalcNeeded does, asks for
    // nothing.
    if (!StoreChanged(calcNeeded_, value)) return;
    if (value) InvalidateControl();
}

// An owner that shortens the tab list may leave TabIndex beyond it until a tab can be selected
// again (the layout keeps the selection while none can): drawing and hit tests then take no
// tab as active, where reading past the list would raise from every paint.
TUiTabData* TUiCustomTabControl::ActiveTab() const {
    return tabIndex_ >= 0 && tabIndex_ < tabs_->GetCount() ? tabs_->GetItem(tabIndex_) : nullptr;
}

int TUiCustomTabControl::GetFirstVisible() const {
    for (int i = 0; i < tabs_->GetCount(); ++i)
        if (tabs_->GetItem(i)->Visible) return i;
    return -1;
}

int TUiCustomTabControl::GetLastVisible() const {
    for (int i = tabs_->GetCount() - 1; i >= 0; --i)
        if (tabs_->GetItem(i)->Visible) return i;
    return -1;
}

// A snapshot of the shape properties for the UiTabShapes functions; the text counts as vertical
// only for orVertical.
TUiTabGeometry TUiCustomTabControl::Geometry() const {
    TUiTabGeometry g;
    g.Style = tabStyle_;
    g.Orientation = tabOrientation_;
    g.VerticalText = textOrientation_ == orVertical;
    g.SoftCorners = softCorners_;
    g.CutCornerSize = cutCornerSize_;
    g.TabOverlap = tabOverlap_;
    return g;
}

TColor TUiCustomTabControl::FrameColor() const { return AdjustColor(flatColor_, flatColorAdjustment_); }

// ---- properties ------------------------------------------------------------------------

void TUiCustomTabControl::SetAlignTabs(bool value) {
    if (!StoreChanged(alignTabs_, value)) return;
    // Aligned rows exist only in a multi-line layout, so a single row needs no rebuild.
    if (multiLine_) Rebuild();
}

void TUiCustomTabControl::SetBackgroundColor(TColor value) {
    if (!StoreChanged(backgroundColor_, value)) return;
    // An explicit colour stops the control following its parent. Dispatch sets the flag back after
    // it adopts the parent colour through this setter.
    parentBackgroundColor_ = false;
    InvalidateControl();
}

void TUiCustomTabControl::SetParentBackgroundColor(bool value) {
    if (!StoreChanged(parentBackgroundColor_, value)) return;
    // Asks Dispatch to take the parent colour at once, when there is a parent.
    if (Parent()) Perform(CM_PARENTCOLORCHANGED);
}

void TUiCustomTabControl::SetCutCornerSize(int value) {
    // Negative sizes are ignored. The layout changes only while the cut-corner style is in use.
    if (value < 0) return;
    if (StoreChanged(cutCornerSize_, value) && tabStyle_ == tsCutCorner) Rebuild();
}

// The scroller and the buttons draw their frames in the same colour as the tabs.
void TUiCustomTabControl::ApplyFrameColor() {
    const TColor color = FrameColor();
    if (scroller_) scroller_->SetFrameColor(color);
    if (closeButton_) closeButton_->SetFrameColor(color);
    if (menuButton_) menuButton_->SetFrameColor(color);
    InvalidateControl();
}

void TUiCustomTabControl::SetFlatColor(TColor value) {
    if (StoreChanged(flatColor_, value)) ApplyFrameColor();
}

void TUiCustomTabControl::SetFlatColorAdjustment(int value) {
    if (StoreChanged(flatColorAdjustment_, value)) ApplyFrameColor();
}

void TUiCustomTabControl::SetHotTrack(bool value) {
    if (!StoreChanged(hotTrack_, value)) return;
    // One timer serves both hot tracking and tab hints, so it stops only when both are off.
    if (!value && !tabHints_) CancelHotTrackTimer();
}

void TUiCustomTabControl::SetTabHints(bool value) {
    if (!StoreChanged(tabHints_, value)) return;
    // The control's own hint is kept from here too, not only by Loaded: a control made in code
    // is never loaded, and the first pointer off a tab would replace its hint with nothing.
    if (value && !InState(csLoading)) savedHint_ = Hint();
    if (!value && !hotTrack_) CancelHotTrackTimer();
}

void TUiCustomTabControl::SetImages(TCustomImageList* value) {
    TCustomImageList* old = images_;
    if (!RelinkImageList(this, images_, value, imageChangeLink_)) return;
    // The old list stops notifying this control when it is freed.
    if (old) old->RemoveFreeNotification(this);
    Rebuild();
}

void TUiCustomTabControl::ImageListChange(TObject*) { InvalidateControl(); }

void TUiCustomTabControl::SetShowCloseButton(bool value) {
    if (!StoreChanged(showCloseButton_, value)) return;
    // The buttons are created on first use and only shown or hidden afterwards. Rebuild follows,
    // since GetCloseButtonSize, GetMenuButtonSize and ButtonsLength change the room left for tabs.
    if (!closeButton_) CreateCloseButton();
    closeButton_->SetVisible(value);
    Rebuild();
    InvalidateControl();
}

void TUiCustomTabControl::SetShowMenuButton(bool value) {
    if (!StoreChanged(showMenuButton_, value)) return;
    if (!menuButton_) CreateMenuButton();
    menuButton_->SetVisible(value);
    Rebuild();
    InvalidateControl();
}

void TUiCustomTabControl::SetShowFocusRect(bool value) {
    if (StoreChanged(showFocusRect_, value)) Invalidate();
}

void TUiCustomTabControl::SetShowFullFrame(bool value) {
    if (!StoreChanged(showFullFrame_, value)) return;
    // A shadow needs the full frame: clearing ShowFullFrame clears ShowShadow, and
    // SetShowShadow(true) sets ShowFullFrame.
    if (!value) showShadow_ = false;
    Rebuild();
}

void TUiCustomTabControl::SetShowShadow(bool value) {
    if (!StoreChanged(showShadow_, value)) return;
    if (value) showFullFrame_ = true;
    Rebuild();
    InvalidateControl();
}

void TUiCustomTabControl::SetTabOrientation(TUiTabOrientation value) {
    if (!StoreChanged(tabOrientation_, value)) return;
    // While loading or reading, the layout waits for Loaded, which marks it as needed.
    if (!InState(csLoading) && !InState(csReading)) Rebuild();
}

void TUiCustomTabControl::SetTextOrientation(TOrientation value) {
    if (!StoreChanged(textOrientation_, value)) return;
    // Rotated text needs a TrueType face, so outside loading a non-TrueType font is replaced by
    // Verdana; Loaded does the same for streamed values.
    if (!InState(csLoading) && !IsTrueTypeFont(Font())) Font()->SetName("Verdana");
    Rebuild();
}

void TUiCustomTabControl::SetTabRegionCacheSize(int value) {
    // -1 keeps every region. Zero, any other negative value and the current capacity leave the
    // cache alone.
    if (value == -1 || (value > 0 && value != regionCache_->Capacity()))
        regionCache_->SetCapacity(value);
}

// ---- selection -------------------------------------------------------------------------

bool TUiCustomTabControl::TabSelectable(int index) const {
    if (index < 0 || index >= tabs_->GetCount()) return false;
    const TUiTabData* tab = tabs_->GetItem(index);
    // At design time a disabled tab can still be selected.
    return tab->Visible && (tab->Enabled || InState(csDesigning));
}

bool TUiCustomTabControl::CanSelectTab(int index) {
    bool allowed = TabSelectable(index);
    // OnChanging is asked only about a selectable tab other than the active one, and it may veto
    // the change by clearing allowed.
    if (allowed && index != tabIndex_) Changing(index, allowed);
    return allowed;
}

void TUiCustomTabControl::Changing(int newIndex, bool& allowChange) {
    // From a copy: the handler may free the control.
    if (const TUiTabChangingEvent handler = OnChanging) handler(this, newIndex, allowChange);
}

void TUiCustomTabControl::Change() {
    if (OnChange) OnChange(this);
}

void TUiCustomTabControl::PageChange() {
    if (OnPageChange) OnPageChange(this);
}

void TUiCustomTabControl::TabClick() {
    if (OnTabClick) OnTabClick(this);
}

void TUiCustomTabControl::TabOrderChange(int oldIndex, int newIndex) {
    if (OnTabOrderChange) OnTabOrderChange(this, oldIndex, newIndex);
}

bool TUiCustomTabControl::CanClose() {
    bool allow = false;
    // Without an OnClose handler nothing closes, because allow starts false.
    if (OnClose) OnClose(this, allow);
    return allow;
}

void TUiCustomTabControl::CloseActiveTab() {
    if (tabIndex_ == -1) return;
    bool allow = false;
    // OnClose may free the control.
    if (Survives([&] { allow = CanClose(); }) && allow) DestroyActiveTab();
}

void TUiCustomTabControl::SetTabIndex(int value) {
    // SkipChanging covers the control's own call only: a tab that a handler of this change
    // selects meanwhile (OnChange showing another page) is asked for, and switches pages, as
    // every other selection is.
    const bool skip = std::exchange(skipChanging_, false);
    // While loading or reading, the value is stored unchecked and without events; Loaded applies
    // it again through SetTabIndex.
    if (InState(csLoading) || InState(csReading)) {
        tabIndex_ = value;
        return;
    }
    const int old = tabIndex_;
    bool scrolled = false;
    if (value < 0 || value >= tabs_->GetCount()) {
        // Only clears the selection: no change events.
        tabIndex_ = -1;
        InvalidateControl();
        InvalidateButtons();
        return;
    }
    // OnChanging, OnChange and OnPageChange may free the control.
    bool allow = value == tabIndex_ || skip;
    // Reselecting the active tab, or a call flagged by skipChanging_ whose caller already asked
    // OnChanging, is allowed without asking. Otherwise CanSelectTab decides, and a control freed
    // by its handler ends the call here.
    if (!allow && !Survives([&] { allow = CanSelectTab(value); })) return;
    if (allow) {
        tabIndex_ = value;
        // With a scroller, the strip scrolls so the new tab is shown. It goes back to the tab when
        // the tab lies before the first shown one, and otherwise forward one tab at a time until
        // the tab fits. Example: scrollIndex_ 5 and value 2 make scrollIndex_ 2.
        if (scrollerNeeded_) {
            if (value < scrollIndex_) {
                scrollIndex_ = value;
                scrolled = true;
            }
            while (tabIndex_ > scrollIndex_ && !TabInView(tabs_->GetItem(tabIndex_))) {
                ++scrollIndex_;
                scrolled = true;
            }
        } else if (multiLine_) {
            // In a multi-line layout, the selected tab's row is rotated to the front, next to the
            // card.
            BringTabToFrontRow(tabs_->GetItem(value));
        }
    }
    // A scroll alone repaints without any change event.
    if (scrolled || tabIndex_ != old) {
        InvalidateControl();
        if (scroller_) scroller_->Invalidate();
    }
    if (tabIndex_ != old) {
        // OnChange fires, then OnPageChange; if either frees the control, nothing more is touched.
        if (!Survives([this] { Change(); }) || !Survives([this] { PageChange(); })) return;
        // The designer's inspector is refreshed only once the control has painted.
        if (InState(csDesigning) && painted_) UpdateObjectInspector(this);
    }
    InvalidateButtons();
}

void TUiCustomTabControl::InvalidateButtons() {
    if (showCloseButton_ && closeButton_) closeButton_->Invalidate();
    if (showMenuButton_ && menuButton_) menuButton_->Invalidate();
}

// Rotates the row numbers cyclically so the chosen tab's row becomes row 0. Example: with 3 rows
// and the choice in row 2, the shift is 1, which maps rows 2, 0 and 1 to 0, 1 and 2. Each visible
// tab then takes the Top and Bottom that the first visible tab of its new row had, and keeps its
// own Left and Right.
void TUiCustomTabControl::BringTabToFrontRow(const TUiTabData* chosen) {
    int rows = 0;
    for (int i = 0; i < tabs_->GetCount(); ++i)
        rows = std::max(rows, tabs_->GetItem(i)->RowIndex);
    rows += 1;
    std::vector<int> tops(rows, 0), bottoms(rows, 0);
    std::vector<bool> noted(rows, false);
    for (int i = 0; i < tabs_->GetCount(); ++i) {
        const TUiTabData* tab = tabs_->GetItem(i);
        // Only the first visible tab of each row records that row's strip position.
        if (!tab->Visible || noted[tab->RowIndex]) continue;
        noted[tab->RowIndex] = true;
        tops[tab->RowIndex] = tab->LayoutRect.Top;
        bottoms[tab->RowIndex] = tab->LayoutRect.Bottom;
    }
    // A chosen tab already in row 0 gives shift 0 and leaves every row where it is.
    const int shift = (rows - chosen->RowIndex) % rows;
    for (int i = 0; i < tabs_->GetCount(); ++i) {
        TUiTabData* tab = tabs_->GetItem(i);
        if (!tab->Visible) continue;
        tab->RowIndex = (tab->RowIndex + shift) % rows;
        tab->LayoutRect.Top = tops[tab->RowIndex];
        tab->LayoutRect.Bottom = bottoms[tab->RowIndex];
    }
}

// ---- measuring -------------------------------------------------------------------------

HFONT TUiCustomTabControl::CreateDrawingFont() {
    // Builds a GDI font from drawingFont_, so any style added for the current scope is included;
    // the caller owns the handle, and TSelectedFont deletes it. Vertical text is turned 270
    // degrees on right tabs and 90 degrees everywhere else, lfEscapement being in tenths of a
    // degree.
    TFont* font = drawingFont_;
    LOGFONTA lf = {};
    lf.lfHeight = font->Height();
    if (textOrientation_ == orVertical) lf.lfEscapement = tabOrientation_ == toRight ? 2700 : 900;
    lf.lfWeight = font->Style().count(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font->Style().count(fsItalic) != 0;
    lf.lfUnderline = font->Style().count(fsUnderline) != 0;
    lf.lfStrikeOut = font->Style().count(fsStrikeOut) != 0;
    lf.lfCharSet = static_cast<BYTE>(font->Charset());
    lstrcpynA(lf.lfFaceName, font->Name().c_str(), LF_FACESIZE);
    return CreateFontIndirectA(&lf);
}

// Each call creates a screen-compatible DC and a font for one measurement, and frees both on
// return, also when measuring throws.
TSize TUiCustomTabControl::CalcTextExtent(const AnsiString& text, bool horizontal) {
    TMeasureDC dc;
    TSelectedFont font(dc.Handle(), CreateDrawingFont());
    return MeasureText(dc.Handle(), text, horizontal);
}

// Lines stack across the text. Horizontal text takes the widest line and the sum of the heights;
// vertical text takes the sum of the widths and the longest line. Example: two horizontal lines of
// 30×13 and 50×13 measure 50×26.
TSize TUiCustomTabControl::MeasureText(HDC dc, const AnsiString& text, bool horizontal) {
    TSize extent{0, 0};
    for (const AnsiString& line : ParseTextLines(text)) {
        const TSize size = MeasureLine(dc, line.c_str(), horizontal);
        if (horizontal) {
            extent.cx = std::max(extent.cx, size.cx);
            extent.cy += size.cy;
        } else {
            extent.cx += size.cx;
            extent.cy = std::max(extent.cy, size.cy);
        }
    }
    return extent;
}

TSize TUiCustomTabControl::CalcImageExtent(int imageIndex) const {
    // No image index or no image list takes no room; every image of a list has the list's size.
    if (imageIndex == -1 || !images_) return {0, 0};
    return {images_->Width(), images_->Height()};
}

// The sample is measured in the text's own direction, as the captions are: for vertical text
// its "height" is then its length along the text, so the default face is as long as the sample
// whichever way the text runs.
TSize TUiCustomTabControl::CalcDefaultTabFaceExtent(TFont* font) {
    // Bold is added when BoldCurrentTab is set, as in TabFaceExtent, and round corners measure
    // three letters for a wider minimum. The depth across the text comes from the height of the
    // font given, not from the measurement.
    const TAddedFontStyle bold(drawingFont_, fsBold, boldCurrentTab_);
    const TSize measured =
        CalcTextExtent(RoundCorners() ? "AAA" : "A", textOrientation_ == orHorizontal);
    const int height = std::abs(font->Height());
    if (textOrientation_ == orVertical) return {height, measured.cy};
    return {measured.cx, height};
}

// Hidden tabs take no room. Otherwise the image and caption combine as ImagePosition places them:
// side by side with ImageMargin between, stacked with ImageMargin between, or overlaid for ipBack;
// ipStretch counts the caption only. Example: ipLeft with a 16×16 image, margin 2 and a 40×13
// caption gives 58×16. An automatic width or height (0) is then raised to
// CalcDefaultTabFaceExtent.
TSize TUiCustomTabControl::TabFaceExtent(const TUiTabData* tab) {
    if (!tab->Visible) return {0, 0};
    const TSize image = CalcImageExtent(tab->ImageIndex);
    TSize text;
    {
        // Bold for every tab, so that the selection never changes a tab's size.
        const TAddedFontStyle bold(drawingFont_, fsBold, boldCurrentTab_);
        text = CalcTextExtent(tab->Caption, textOrientation_ == orHorizontal);
    }
    TSize face;
    switch (imagePosition_) {
    case ipLeft:
    case ipRight:
        face = {imageMargin_ + image.cx + text.cx, std::max(image.cy, text.cy)};
        break;
    case ipTop:
    case ipBottom:
        face = {std::max(image.cx, text.cx), imageMargin_ + image.cy + text.cy};
        break;
    case ipBack: face = MaxSize(image, text); break;
    case ipStretch: face = text; break;
    }
    const TSize standard = CalcDefaultTabFaceExtent(Font());
    if (tabWidth_ == 0) face.cx = std::max(face.cx, standard.cx);
    if (tabHeight_ == 0) face.cy = std::max(face.cy, standard.cy);
    return face;
}

int TUiCustomTabControl::GetTabOffset(int length) const { return Geometry().Offset(length); }

// Adds a pixel of border on each side of the face, then the room the style's outline needs.
// Example: a top single slant with a 40×16 face has w 42, h 18 and Offset(22) 11, so with
// TabHeight 0 the tab is 42+22+4 = 68 long and 22 deep. Cut and round corners depend on whether
// the text runs along the tab.
TSize TUiCustomTabControl::CalcTabExtentFromTabFaceExtent(TSize face) {
    const int w = face.cx + 2, h = face.cy + 2, c = cutCornerSize_;
    const bool across = Horizontal();
    const bool textAcross = textOrientation_ == orHorizontal;
    switch (tabStyle_) {
    case tsSingleSlant:
    case tsBackSlant:
        if (across) return {w + 2 * GetTabOffset(h + 4) + 4 + tabHeight_ / 2, h + 4};
        return {w + 4, h + 2 * GetTabOffset(w + 4) + 4 + tabHeight_ / 2};
    case tsDoubleSlant:
        if (across) return {w + 2 * GetTabOffset(h) + 4 + tabHeight_, h + 4};
        return {w + 4, h + 2 * GetTabOffset(w) + 4 + tabHeight_};
    case tsCutCorner:
        if (textAcross) return across ? TSize{w + 2 * c + 6, h + 5} : TSize{w + c + 5, h + 8};
        return across ? TSize{w + 8, h + c + 5} : TSize{w + 5, h + 2 * c + 6};
    case tsRoundCorners:
        return textAcross ? TSize{w + 14, h + 4} : TSize{w + 4, h + 14};
    }
    return {w, h};
}

// All tabs of a strip share the largest face depth, so they are equally deep, and a set TabWidth
// or TabHeight replaces the computed extent. The length is capped to the room available, less 4
// with round corners, which CalcTabRect spends widening the active tab by 2 on each side.
int TUiCustomTabControl::TabLength(const TUiTabData* tab, TSize largestFace, int available) {
    TSize face = TabFaceExtent(tab);
    if (Horizontal())
        face.cy = std::max(face.cy, largestFace.cy);
    else
        face.cx = std::max(face.cx, largestFace.cx);
    TSize extent = CalcTabExtentFromTabFaceExtent(face);
    if (tabWidth_ > 0) extent.cx = tabWidth_;
    if (tabHeight_ > 0) extent.cy = tabHeight_;
    const int length = Horizontal() ? extent.cx : extent.cy;
    return std::min(length, available - (RoundCorners() ? 4 : 0));
}

// ---- layout ----------------------------------------------------------------------------

TRect TUiCustomTabControl::CalcWholeRect() {
    // Right and Bottom are inclusive, the last pixel column and row, so each is one less than the
    // size. Before the window exists, the control's own width and height are used.
    if (HandleAllocated()) {
        const TRect client = ClientRect();
        return TRect(0, 0, client.Width() - 1, client.Height() - 1);
    }
    return TRect(0, 0, Width() - 1, Height() - 1);
}

int TUiCustomTabControl::GetIndexHeight() {
    // With a card, the strip holds every row: one full row depth, plus fixedDimension_-rowOverlap_
    // for each further row, plus 3 for round corners. Example: depth 22, overlap 5 and 3 rows give
    // 22+17·2 = 56. Without a card, the strip spans the whole control's depth, one less on the
    // bottom or right with round corners.
    if (showCard_)
        return (RoundCorners() ? 3 : 0) + fixedDimension_ +
               (fixedDimension_ - rowOverlap_) * (rowExtent_ - 1);
    const TRect whole = CalcWholeRect();
    const int height = Horizontal() ? whole.Bottom : whole.Right;
    const bool farSide = tabOrientation_ == toBottom || tabOrientation_ == toRight;
    return height - (RoundCorners() && farSide ? 1 : 0);
}

TRect TUiCustomTabControl::GetIndexRect() {
    const TRect whole = CalcWholeRect();
    const int w = whole.Right + 1, h = whole.Bottom + 1, depth = GetIndexHeight();
    switch (tabOrientation_) {
    // Top tabs in standard order with a shadow stop two pixels short, leaving room for the shadow
    // at the right.
    case toTop: return TRect(0, 0, w - 1 - (showShadow_ && !Reverse() ? 2 : 0), depth);
    case toBottom: return TRect(0, h - 1 - depth, w - 1, h - 1);
    case toLeft: return TRect(0, 0, depth, h - 1);
    case toRight: return TRect(w - 1 - depth, 0, w - 1, h - 1);
    }
    return TRect();
}

int TUiCustomTabControl::GetIndexWidth() {
    const TRect r = GetIndexRect();
    return Horizontal() ? r.Right - r.Left : r.Bottom - r.Top;
}

int TUiCustomTabControl::GetCloseButtonSize() {
    // Without tabs, the buttons take no room even when shown.
    return showCloseButton_ && tabs_->GetCount() > 0 ? GetScrollerSize() : 0;
}

int TUiCustomTabControl::GetMenuButtonSize() {
    return showMenuButton_ && tabs_->GetCount() > 0 ? GetScrollerSize() : 0;
}

int TUiCustomTabControl::ButtonsLength() {
    // Each shown button takes its size plus a 2-pixel gap.
    return (showCloseButton_ ? GetCloseButtonSize() + 2 : 0) + (showMenuButton_ ? GetMenuButtonSize() + 2 : 0);
}

// The scroller is the height of an "A" plus 4 (plus 2 for vertical text), kept within
// fixedDimension_-2 so it fits in a row. When the tabs have a fixed depth across their text, it
// grows to at least that value instead. Example: an "A" 13 high with rows 22 deep gives 17, or 20
// with a fixed TabHeight on top tabs.
int TUiCustomTabControl::GetScrollerSize() {
    const TSize a = CalcTextExtent("A", true);
    int size = a.cy + (textOrientation_ == orVertical ? 2 : 4);
    const bool grow = Horizontal() ? textOrientation_ == orHorizontal && tabHeight_ > 0
                                   : textOrientation_ == orVertical && tabWidth_ > 0;
    return grow ? std::max(size, fixedDimension_ - 2) : std::min(size, fixedDimension_ - 2);
}

// Runs the layout in the order it needs. The deepest tab fixes fixedDimension_, which both the row
// count and the positions use through GetTabOffset and GetIndexHeight, and justifying then works
// on the positions. Hidden tabs are left out of every maximum.
void TUiCustomTabControl::CalcMetrics() {
    TSize largestFace{0, 0}, largestTab{0, 0};
    const TSize standard = CalcDefaultTabFaceExtent(Font());
    for (int i = 0; i < tabs_->GetCount(); ++i) {
        const TUiTabData* tab = tabs_->GetItem(i);
        if (!tab->Visible) continue;
        const TSize face = TabFaceExtent(tab);
        largestFace = MaxSize(largestFace, face);
        // The tab depth counts each face raised to the default face size, while largestFace keeps
        // the faces as measured.
        largestTab = MaxSize(largestTab, CalcTabExtentFromTabFaceExtent(MaxSize(face, standard)));
    }
    if (tabWidth_ > 0) largestTab.cx = tabWidth_;
    if (tabHeight_ > 0) largestTab.cy = tabHeight_;
    fixedDimension_ = Horizontal() ? largestTab.cy : largestTab.cx;
    CalcRows(largestFace);
    CalcPositions(largestFace);
    JustifyRows();
}

// Counts rows by laying the tabs out without storing them. A tab that does not fit moves to the
// next row while rows remain. When they run out, a row is added, the room shrinks by RowIndent for
// every row, and the walk restarts from the first tab. A tab too long even for an empty row takes
// that row alone, and a last tab in that case is accepted where it is. The rows actually used
// become the row extent.
void TUiCustomTabControl::CalcRows(TSize largestFace) {
    if (!multiLine_) return SetRowExtent(1);
    const int last = GetLastVisible();
    int pos = margin_, avail = GetIndexWidth() - 2 * margin_, rows = 1, used = 1;
    for (int i = 0; i < tabs_->GetCount();) {
        const TUiTabData* tab = tabs_->GetItem(i);
        if (!tab->Visible) {
            ++i;
            continue;
        }
        const int length = TabLength(tab, largestFace, avail);
        if (pos + length < avail) {
            // The next tab starts overlapping this one by Offset(fixedDimension_)-1 pixels.
            pos += length - GetTabOffset(fixedDimension_) + 1;
            ++i;
        } else if (used < rows) {
            ++used;
            if (pos == margin_) ++i;
            pos = margin_;
        } else if (pos != margin_ || i != last) {
            ++rows;
            avail -= rowIndent_;
            i = 0;
            used = 1;
            pos = margin_;
        } else {
            ++i;
            pos = margin_;
        }
    }
    SetRowExtent(used);
}

// Places the visible tabs in strip coordinates. Row 0 lies deepest, next to the card, and each
// further row lies fixedDimension_-rowOverlap_ farther out. Neighbours overlap by advance, the
// Offset of the row depth less one. Example: a single-slant row 22 deep has Offset 11, so each tab
// starts 10 pixels before the previous one ends. Reverse order counts x down from -margin_ and
// finally shifts every tab right: by the length used for one row, or by Width() for several rows.
void TUiCustomTabControl::CalcPositions(TSize largestFace) {
    int y = GetIndexHeight() - fixedDimension_, row = 0;
    int avail = GetIndexWidth() - 2 * margin_;
    // A multi-line layout loses the indents of all rows behind the front one. A single line leaves
    // out the buttons and the two scroller squares.
    if (multiLine_)
        avail -= (rowExtent_ - 1) * rowIndent_;
    else
        avail -= ButtonsLength() + 2 * GetScrollerSize() + 2;
    const int advance = GetTabOffset(fixedDimension_) - 1;
    const int start = Reverse() ? -margin_ : margin_;
    int x = start;
    auto nextRow = [&] {
        y -= fixedDimension_ - rowOverlap_;
        ++row;
    };
    for (int i = 0; i < tabs_->GetCount(); ++i) {
        TUiTabData* tab = tabs_->GetItem(i);
        if (!tab->Visible) continue;
        const int length = TabLength(tab, largestFace, avail);
        const bool overflow =
            multiLine_ && (Reverse() ? x - length <= -avail : x + length >= avail);
        // A tab that overflows a row it starts on its own stays there, and the next row begins
        // with the tab after it.
        const bool placeFirst = overflow && x == start;
        if (overflow && !placeFirst) {
            x = start;
            nextRow();
        }
        tab->RowIndex = row;
        if (Reverse()) {
            tab->LayoutRect = TRect(x - length, y, x, y + fixedDimension_);
            x = x - length + advance;
        } else {
            tab->LayoutRect = TRect(x, y, x + length, y + fixedDimension_);
            x += length - advance;
        }
        if (placeFirst) {
            x = start;
            nextRow();
        }
    }
    if (!Reverse()) return;
    const int shift = multiLine_ ? Width() : std::abs(x);
    for (int i = 0; i < tabs_->GetCount(); ++i) {
        TUiTabData* tab = tabs_->GetItem(i);
        if (tab->Visible) ShiftAlong(tab->LayoutRect, shift);
    }
}

// Spreads each row's spare room over its tabs, only when AlignTabs and MultiLine are on and the
// tab length is automatic. Each tab grows by an equal share, the first extra%n tabs by one pixel
// more, and each tab moves by the growth of those before it. Example: 10 spare pixels over 3 tabs
// grow them by 4, 3 and 3 and shift them by 0, 4 and 7.
void TUiCustomTabControl::JustifyRows() {
    if (!alignTabs_ || !multiLine_ || (Horizontal() ? tabWidth_ : tabHeight_) != 0) return;
    const int avail = GetIndexWidth() - 2 * margin_ - (rowExtent_ - 1) * rowIndent_;
    for (int row = 0; row < rowExtent_; ++row) {
        std::vector<TUiTabData*> members;
        for (int i = 0; i < tabs_->GetCount(); ++i) {
            TUiTabData* tab = tabs_->GetItem(i);
            if (tab->Visible && tab->RowIndex == row) members.push_back(tab);
        }
        if (members.empty()) continue;
        const TRect& first = members.front()->LayoutRect;
        const TRect& last = members.back()->LayoutRect;
        // Round corners reserve the same 4 pixels as TabLength.
        const int used =
            (Reverse() ? first.Right - last.Left : last.Right - first.Left) + (RoundCorners() ? 4 : 0);
        const int extra = avail - used;
        if (extra <= 0) continue;
        const int n = static_cast<int>(members.size());
        int q = extra / n, r = extra % n, shift = 0;
        for (TUiTabData* tab : members) {
            const int growth = q + (r > 0 ? 1 : 0);
            if (r > 0) --r;
            if (Reverse()) {
                tab->LayoutRect.Right -= shift;
                tab->LayoutRect.Left -= shift + growth;
            } else {
                tab->LayoutRect.Left += shift;
                tab->LayoutRect.Right += shift + growth;
            }
            shift += growth;
        }
    }
}

int TUiCustomTabControl::GetInitialTabOffset() {
    // Until the next layout, tabs removed since the last one may leave it beyond the list.
    if (scrollIndex_ < 0 || scrollIndex_ >= tabs_->GetCount()) return 0;
    // Gives the strip x where the first shown tab starts, less the margin and 2 more for round
    // corners. CalcMapPoint subtracts this, so that tab appears at the strip's start; reverse
    // order measures from the tab's right edge.
    const int b = margin_ + (RoundCorners() ? 2 : 0);
    const TRect& r = tabs_->GetItem(scrollIndex_)->LayoutRect;
    return Reverse() ? r.Right + b : r.Left - b;
}

// Maps strip coordinates into the control: x runs along the tabs, less the scroll offset, and y
// grows toward the card. Top tabs keep y, and bottom tabs flip it from the strip's bottom. Left
// tabs run x upward from the bottom and use y as the control's x; right tabs run x downward and
// flip y from the right. Reverse order counts x from the opposite end. Example: left tabs in strip
// 0,0,22,99 with no scroll map (10,5) to (5,89).
TPoint TUiCustomTabControl::CalcMapPoint(TPoint p) {
    const int off = GetInitialTabOffset();
    const TRect ir = GetIndexRect();
    const bool rev = Reverse();
    switch (tabOrientation_) {
    case toTop: return rev ? TPoint(ir.Right - (off - p.X), p.Y + ir.Top) : TPoint(p.X - off + ir.Left, p.Y + ir.Top);
    case toBottom:
        return rev ? TPoint(ir.Right - (off - p.X), ir.Bottom - p.Y) : TPoint(p.X - off + ir.Left, ir.Bottom - p.Y);
    case toLeft: return rev ? TPoint(p.Y + ir.Left, (off - p.X) + ir.Top) : TPoint(p.Y + ir.Left, ir.Bottom - (p.X - off));
    case toRight:
        return rev ? TPoint(ir.Right - p.Y, ir.Bottom - (off - p.X)) : TPoint(ir.Right - p.Y, (p.X - off) + ir.Top);
    }
    return p;
}

TRect TUiCustomTabControl::CalcMapRect(const TRect& rect) {
    const TPoint a = CalcMapPoint(TPoint(rect.Left, rect.Top));
    const TPoint b = CalcMapPoint(TPoint(rect.Right, rect.Bottom));
    // Mapping can swap corners, so the result is normalised.
    return TRect(std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y));
}

// Tabs in rows behind the front one shift along by RowIndent per row, in the opposite direction in
// reverse layout. The active tab of the round style grows by 2 at both ends and by 2 outward.
TRect TUiCustomTabControl::CalcTabRect(int index, const TUiTabData* tab) {
    TRect r = tab->LayoutRect;
    if (tab->RowIndex > 0) ShiftAlong(r, (Reverse() ? -1 : 1) * tab->RowIndex * rowIndent_);
    if (RoundCorners() && index == tabIndex_) {
        r.Left -= 2;
        r.Right += 2;
        r.Top -= 2;
    }
    return r;
}

TRect TUiCustomTabControl::CalcMappedTabRect(int index, const TUiTabData* tab) {
    return CalcMapRect(CalcTabRect(index, tab));
}

// Only a single line can scroll. Its end is the Right of the last visible tab, or in reverse order
// of the first, which the final shift puts last along x. That end is compared with the strip's
// room less the margins and buttons.
void TUiCustomTabControl::CalcScrollerNeeded() {
    scrollerNeeded_ = false;
    const int first = GetFirstVisible(), last = GetLastVisible();
    if (multiLine_ || first < 0) return;
    const int avail = GetIndexWidth() - 2 * margin_ - ButtonsLength();
    const int edge = tabs_->GetItem(Reverse() ? first : last)->LayoutRect.Right;
    scrollerNeeded_ = edge > avail;
}

// A tab is in view when it lies wholly inside a window that starts at the first shown tab's
// offset. The window is as long as the strip less the margins, the buttons and the two scroller
// squares. Without a scroller, every visible tab is in view.
bool TUiCustomTabControl::TabInView(const TUiTabData* tab) {
    if (!tab->Visible) return false;
    if (!scrollerNeeded_) return true;
    const int avail = GetIndexWidth() - 2 * GetScrollerSize() - 2 * margin_ - ButtonsLength();
    const int off = GetInitialTabOffset();
    const TRect& r = tab->LayoutRect;
    if (Reverse()) return off >= r.Right && off - r.Left <= avail;
    return r.Left >= off && r.Right - off <= avail;
}

// Not re-entered: a paint or hit test that a handler of the selection repair asks for meanwhile
// takes the layout as it stands.
void TUiCustomTabControl::CheckCalcNeeded() {
    if (!calcNeeded_ || recalculating_) return;
    TLifeline::TFlagGuard recalculating(Lifeline(), recalculating_);
    // The flag is cleared before the layout runs, so a request that a handler makes during the
    // selection repair leaves it set for Paint to see.
    SetCalcNeeded(false);
    CalcMetrics();
    // The cached regions belong to the old rectangles.
    regionCache_->Clear();
    const int saved = scrollIndex_, first = GetFirstVisible(), count = tabs_->GetCount();
    CalcScrollerNeeded();
    // The first shown tab moves forward to the first tab that fits. Past the end, it walks back
    // from the tab before the old one, or from the last tab when that is lower; for example it
    // starts at 4 when 5 tabs remain and it was 7. If no tab fits at all, it falls back to the
    // first visible tab.
    if (scrollerNeeded_) {
        while (scrollIndex_ >= 0 && scrollIndex_ < count && !TabInView(tabs_->GetItem(scrollIndex_)))
            ++scrollIndex_;
        if (scrollIndex_ >= count) {
            // Tabs removed since the last layout may leave the first one shown beyond the list:
            // the walk back then starts at the last tab.
            scrollIndex_ = std::min(saved - 1, count - 1);
            while (scrollIndex_ >= 0 && !TabInView(tabs_->GetItem(scrollIndex_))) --scrollIndex_;
        }
        if (scrollIndex_ < 0) scrollIndex_ = first;
    } else {
        scrollIndex_ = first;
    }
    // Children are realigned only when the repair survived and the display rectangle differs from
    // the last alignment.
    if (RepairSelection()) DoRealign();
}

// Each candidate is asked for through CanSelectTab, so a page control switches pages with the
// selection. When no tab can be selected the selection stays as it is.
bool TUiCustomTabControl::RepairSelection() {
    const TLifeline::TWatch watch = Watch();
    const int count = tabs_->GetCount();
    // No visible tab, or no selection (-1), leaves t at -1, so the selection is unchanged.
    // Otherwise the walk goes forward from the active tab to the first selectable one.
    int t = GetFirstVisible() < 0 ? -1 : std::max(tabIndex_, -1);
    while (t >= 0 && t < count && !CanSelectTab(t) && !watch.Ended()) ++t;
    if (watch.Ended()) return false;
    if (t >= count) {
        // Past the end, the walk turns back. It starts from the last tab when the selection was
        // just past the list, and otherwise from the lower of the active tab and the last tab. If
        // no tab can be selected, the selection is kept.
        t = tabIndex_ == count ? tabIndex_ - 1 : std::min(tabIndex_, count - 1);
        while (t >= 0 && !CanSelectTab(t) && !watch.Ended()) --t;
        if (watch.Ended()) return false;
        if (t < 0) return true;
    }
    if (t == tabIndex_) return true;
    // The candidate was already asked about through CanSelectTab, so SetTabIndex skips OnChanging
    // for it. A false result tells CheckCalcNeeded that the control was freed.
    TLifeline::TFlagGuard skipping(Lifeline(), skipChanging_);
    if (t != -1) SetTabIndex(t);
    return !watch.Ended();
}

// Gives the card of a row in control coordinates. Row r starts r·(fixedDimension_-rowOverlap_)
// nearer the tabs' edge than the front card, and stops as far short of the opposite edge. It is
// indented by r indents on the leading end and by one indent per row behind it on the trailing
// end. Without tabs, a shown card fills the control, and a card squeezed to nothing becomes
// 0,0,0,0, which DrawCard skips. With ShowCard off, the rectangle reaches 3 pixels past every edge
// except the tabs' edge.
TRect TUiCustomTabControl::CalcMappedCardRect(int row) {
    TRect r = CalcWholeRect();
    if (tabs_->GetCount() == 0 && showCard_) return r;
    const int step = fixedDimension_ - rowOverlap_;
    const int h = GetIndexHeight() - row * step, d = row * step;
    const int e = row * rowIndent_, f = (rowExtent_ - row - 1) * rowIndent_;
    const bool rev = Reverse();
    switch (tabOrientation_) {
    case toTop:
        r.Top += h, r.Bottom -= d, r.Left += rev ? f : e, r.Right -= rev ? e : f;
        break;
    case toBottom:
        r.Top += d, r.Bottom -= h, r.Left += rev ? f : e, r.Right -= rev ? e : f;
        break;
    case toLeft:
        r.Top += rev ? e : f, r.Bottom -= rev ? f : e, r.Left += h, r.Right -= d;
        break;
    case toRight:
        r.Top += rev ? f : e, r.Bottom -= rev ? e : f, r.Left += d, r.Right -= h;
        break;
    }
    if (r.Left > r.Right || r.Top > r.Bottom) r = TRect(0, 0, 0, 0);
    if (!showCard_) {
        if (tabOrientation_ != toRight) r.Right += 3;
        if (tabOrientation_ != toLeft) r.Left -= 3;
        if (tabOrientation_ != toTop) r.Top -= 3;
        if (tabOrientation_ != toBottom) r.Bottom += 3;
    }
    return r;
}

// Gives the area left for children. With no card it lies off the control entirely. Otherwise it is
// the front card, moved by a pixel for the frame lines drawn, and two pixels smaller at the right
// and bottom for the shadow of top tabs in standard order.
TRect TUiCustomTabControl::GetDisplayRect() {
    if (!showCard_) return TRect(-2, -2, -1, -1);
    TRect r = CalcMappedCardRect(0);
    if (showCardFrame_ && showFullFrame_) {
        r.Left += 1;
        r.Top += 1;
        if (tabOrientation_ == toTop && !Reverse() && showShadow_) {
            r.Right -= 2;
            r.Bottom -= 2;
        }
    } else if (showCardFrame_) {
        if (tabOrientation_ == toTop) r.Top += 1;
        r.Right += 1;
        r.Bottom += 1;
    } else {
        if (!showFullFrame_) {
            if (tabOrientation_ == toLeft) r.Left -= 1;
            if (tabOrientation_ == toBottom) r.Bottom += 1;
            if (tabOrientation_ == toRight) r.Right += 1;
        }
        r.Right += 1;
        r.Bottom += 1;
    }
    return r;
}

// The layout waits for the next paint: until then the children take the display rectangle of
// the last layout (or of the stored tab depth while a form loads), and paint realigns them when
// it changes.
void TUiCustomTabControl::AdjustClientRect(TRect& rect) { rect = GetDisplayRect(); }

// The buttons are placed before the children. The display rectangle used is kept, so DoRealign can
// tell when a new layout moved it.
void TUiCustomTabControl::AlignControls(TControl* control, TRect& rect) {
    AlignCloseButton();
    AlignMenuButton();
    AlignScroller();
    lastDisplayRect_ = GetDisplayRect();
    rect = lastDisplayRect_;
    TCustomControl::AlignControls(control, rect);
}

void TUiCustomTabControl::DoRealign() {
    if (!(GetDisplayRect() == lastDisplayRect_)) Realign();
}

// ---- painting --------------------------------------------------------------------------

void TUiCustomTabControl::PaintBackground(TCanvas* canvas, const TRect& rect, bool& handled) {
    if (OnPaintBackground) OnPaintBackground(this, canvas, rect, handled);
}

void TUiCustomTabControl::PaintCardBackground(TCanvas* canvas, int row, const TRect& rect, bool& handled) {
    if (OnPaintCardBackground) OnPaintCardBackground(this, canvas, row, rect, handled);
}

void TUiCustomTabControl::PaintTabBackground(TCanvas* canvas, int tabIndex, const TRect& rect,
                                             bool& handled) {
    if (OnPaintTabBackground) OnPaintTabBackground(this, canvas, tabIndex, rect, handled);
}

void TUiCustomTabControl::GetTextColor(int tabIndex, TUiTextStyle style, TColor& color, bool& handled) {
    if (OnGetTextColor) OnGetTextColor(this, tabIndex, style, color, handled);
}

void TUiCustomTabControl::Paint() {
    painted_ = true;
    // The layout runs first, and it may free the control through a selection handler.
    if (!Survives([this] { CheckCalcNeeded(); })) return;
    // The selection repair runs handlers (OnChanging, OnChange, a page switch) that may change
    // the tabs again or paint meanwhile: the control is then painted once the tabs are laid out.
    if (calcNeeded_) {
        InvalidateControl();
        return;
    }
    const int w = Width(), h = Height();
    // The buffer is resized only when the control's size has changed.
    if (buffer_->Width() != w || buffer_->Height() != h) buffer_->SetSize(w, h);
    TCanvas* canvas = buffer_->Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(clBlack);
    const TRect whole = CalcWholeRect();
    const TRect rect(0, 0, whole.Right + 1, whole.Bottom + 1);
    bool handled = false;
    // An OnPaintBackground handler that sets handled replaces the fill. Otherwise a transparent
    // control copies its parent's image, and any other control fills with BackgroundColor.
    PaintBackground(canvas, rect, handled);
    if (!handled) {
        if (transparent_) {
            DrawParentImage(this, canvas);
        } else {
            canvas->Brush()->SetColor(backgroundColor_);
            canvas->FillRect(rect);
        }
    }
    // The buttons are placed against the current layout before anything is drawn.
    AlignCloseButton();
    AlignMenuButton();
    AlignScroller();
    DrawControlButtons();
    DrawTabs();
    const TRect client = ClientRect();
    // The finished image goes to the screen in one copy, so a paint never shows a half-drawn
    // state.
    Canvas()->CopyRect(client, canvas, client);
    // Only the paint that hot tracking asked for leaves the shadow out; a later paint (the
    // control uncovered by another window) would otherwise show the card's fill where the
    // shadow lies.
    hotTrackRepaint_ = false;
}

// The buttons and the scroller are child windows that paint themselves; invalidating them makes
// them repaint over the freshly drawn strip.
void TUiCustomTabControl::DrawControlButtons() {
    if (showMenuButton_ && menuButton_) menuButton_->Invalidate();
    if (showCloseButton_ && closeButton_) closeButton_->Invalidate();
    if (scroller_) scroller_->Invalidate();
}

// Draws from back to front. Tabs go in falling index order, starting just before the first visible
// tab of row 0 and wrapping round, so the rows behind come first and within a row each tab lies
// over the one after it. A row's card is drawn once the walk reaches a nearer row. The active tab
// comes after all other tabs, and the front card last, its frame open where the active tab meets
// it.
void TUiCustomTabControl::DrawTabs() {
    const int count = tabs_->GetCount();
    if (count > 0) {
        int start = count;
        for (int i = 0; i < count; ++i) {
            const TUiTabData* tab = tabs_->GetItem(i);
            if (tab->Visible && tab->RowIndex == 0) {
                // When row 0 starts at index 0, start is count, so the walk begins at the last
                // tab.
                start = i == 0 ? count : i;
                break;
            }
        }
        int cur = rowExtent_ - 1;
        for (int step = 1; step <= count; ++step) {
            const int i = ((start - step) % count + count) % count;
            const TUiTabData* tab = tabs_->GetItem(i);
            if (!tab->Visible || !TabInView(tab) || i < scrollIndex_ || i == tabIndex_) continue;
            if (tab->RowIndex < cur && cur > 0) {
                DrawCard(cur);
                cur = tab->RowIndex;
            }
            DrawTab(i);
        }
        // Row 1's card is still owed when no tab of row 0 other than the active one was drawn.
        if (cur == 1) DrawCard(1);
        if (ActiveTab() && tabIndex_ >= scrollIndex_ && TabInView(ActiveTab())) DrawTab(tabIndex_);
    }
    DrawCard(0);
}

std::vector<TPoint> TUiCustomTabControl::CalcTabRegionPts(int index) {
    return TabOutline(Geometry(), CalcTabRect(index, tabs_->GetItem(index)));
}

std::vector<TPoint> TUiCustomTabControl::CalcMappedTabRegionPts(int index) {
    std::vector<TPoint> points = CalcTabRegionPts(index);
    for (TPoint& p : points) p = CalcMapPoint(p);
    return points;
}

TRect TUiCustomTabControl::CalcTabFaceRect(const TRect& rect) const { return TabFaceRect(Geometry(), rect); }

// Regions are cached by mapped rectangle and belong to the cache, which CheckCalcNeeded empties
// after each layout, so callers must not delete them. A shape of fewer than three points has no
// region, and a failed creation raises.
HRGN TUiCustomTabControl::CalcTabRegion(int index, const TRect& rect) {
    if (HRGN cached = regionCache_->Find(rect)) return cached;
    const std::vector<TPoint> points = CalcMappedTabRegionPts(index);
    if (points.size() < 3) return nullptr;
    std::vector<POINT> raw;
    for (const TPoint& p : points) raw.push_back({p.X, p.Y});
    HRGN region = CreatePolygonRgn(raw.data(), static_cast<int>(raw.size()), ALTERNATE);
    if (!region) throw EUiTabControlError(SUiTabCreateRegion);
    regionCache_->Add(rect, region);
    return region;
}

void TUiCustomTabControl::DrawTab(int index) {
    TCanvas* canvas = buffer_->Canvas();
    const TRect rect = CalcMappedTabRect(index, tabs_->GetItem(index));
    // As the system intersects rectangles: a tab left with no length is not drawn at all.
    RECT common;
    const RECT tab = ToRECT(rect), clip = ToRECT(canvas->ClipRect());
    if (!IntersectRect(&common, &tab, &clip)) return;
    // Background and face are clipped to the tab's outline. The DC is restored and the canvas
    // refreshed on the failing path as on the normal one, so a throwing handler leaves no clip
    // region behind.
    if (HRGN region = CalcTabRegion(index, rect)) {
        HDC dc = canvas->Handle();
        if (SaveDC(dc) == 0) throw EUiTabControlError(SUiTabSaveDC);
        SelectClipRgn(dc, region);
        try {
            DrawTabBackground(index, rect);
            DrawTabFace(index, rect);
        } catch (...) {
            RestoreDC(dc, -1);
            canvas->Refresh();
            throw;
        }
        RestoreDC(dc, -1);
        canvas->Refresh();
    }
    // The outline is stroked after the clip is gone, from a command list headed by an element
    // marker that holds 0 and the tab's index.
    commands_.Clear();
    commands_.AddCommandPt(tcElement, TPoint(0, index));
    CalcTabDrawCommands(index);
    ProcessCommands();
}

void TUiCustomTabControl::CalcTabDrawCommands(int index) {
    const std::vector<TPoint> points = CalcMappedTabRegionPts(index);
    // The outline must have as many points as the style promises, because AddTabOutlineCommands
    // picks strokes by point index.
    if (static_cast<int>(points.size()) != TabOutlinePointCount(Geometry()))
        throw EUiTabControlError(SUiTabShapePoints);
    AddTabOutlineCommands(commands_, Geometry(), points);
}

void TUiCustomTabControl::DrawCard(int row) {
    const TRect card = CalcMappedCardRect(row);
    if (card == TRect(0, 0, 0, 0)) return;
    TRect rect = card;
    // The card rectangle is inclusive, while FillRect leaves out the right and bottom edges; with
    // a card shown, the fill is widened by one to cover them.
    if (showCard_) {
        rect.Right += 1;
        rect.Bottom += 1;
    }
    TCanvas* canvas = buffer_->Canvas();
    bool handled = false;
    PaintCardBackground(canvas, row, rect, handled);
    if (!handled) {
        canvas->Brush()->SetStyle(bsSolid);
        // With coloured tabs, the card takes the active tab's colour.
        canvas->Brush()->SetColor(useColoredTabs_ && ActiveTab() ? ActiveTab()->Color : Color());
        canvas->FillRect(rect);
    }
    // A card without a frame is only filled.
    if (!showCardFrame_) return;
    commands_.Clear();
    commands_.AddCommandPt(tcElement, TPoint(1, row));
    CalcCardDrawCommands(row);
    ProcessCommands();
}

// The frame stays open where the active tab's base meets the card of the front row.
void TUiCustomTabControl::CalcCardDrawCommands(int row) {
    TUiCardFrame frame;
    frame.Card = CalcMappedCardRect(row);
    frame.Full = showFullFrame_;
    frame.Shadowed = Shadowed();
    frame.DrawShadow = !hotTrackRepaint_;
    const int active = tabIndex_;
    if (row == 0 && ActiveTab() && active >= scrollIndex_ && TabInView(ActiveTab())) {
        const std::vector<TPoint> outline = CalcTabRegionPts(active);
        frame.Open = true;
        // The opening runs from one pixel past the outline's first point to its last point, the
        // two ends of the active tab's base, both mapped to control coordinates.
        frame.A = CalcMapPoint(TPoint(outline.front().X + 1, outline.front().Y));
        frame.B = CalcMapPoint(outline.back());
    }
    AddCardFrameCommands(commands_, Geometry(), frame);
}

// Plays commands_. Codes below tcElement stand alone, and among them only tcFrameColor sets the
// pen; every other code carries a point. A tcElement point resets the frame colour, MoveTo and
// LineTo draw with a 1-pixel solid pen, and the shadow codes blend toward black by 30 or 15. The
// parent's image is captured once per list, and only when the list holds a shadow step.
void TUiCustomTabControl::ProcessCommands() {
    TCanvas* canvas = buffer_->Canvas();
    TColor frameColor = FrameColor();
    std::unique_ptr<TBitmap> background;
    if (commands_.HasShadow()) {
        background = std::make_unique<TBitmap>();
        background->SetSize(Width(), Height());
        DrawParentImage(this, background->Canvas());
    }
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    const std::vector<int>& items = commands_.Items();
    for (size_t i = 0; i < items.size();) {
        const int code = items[i];
        if (code < tcElement) {
            if (code == tcFrameColor) canvas->Pen()->SetColor(frameColor);
            ++i;
            continue;
        }
        // A code left without its two coordinates ends the walk.
        if (i + 2 >= items.size()) break;
        const TPoint p(items[i + 1], items[i + 2]);
        switch (code) {
        case tcElement: frameColor = FrameColor(); break;
        case tcMoveTo: canvas->MoveTo(p.X, p.Y); break;
        case tcLineTo: canvas->LineTo(p.X, p.Y); break;
        case tcDarkShadow: ShadowLine(canvas->PenPos(), p, 30, background.get()); break;
        case tcLightShadow: ShadowLine(canvas->PenPos(), p, 15, background.get()); break;
        default: break;
        }
        i += 3;
    }
}

// Each covered pixel becomes black blended over what lies behind the control.
void TUiCustomTabControl::ShadowLine(TPoint from, TPoint to, uint8_t amount, TBitmap* background) {
    // Lines whose ends share X are vertical; all others run horizontally along from.Y, with both
    // ends shaded. Pixels outside the buffer are skipped, and the pen ends at the line's end so
    // the next step continues from there. background is the parent image that ProcessCommands
    // captured for this list.
    TCanvas* canvas = buffer_->Canvas();
    auto shade = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= buffer_->Width() || y >= buffer_->Height()) return;
        canvas->SetPixels(x, y, BlendColors(clBlack, background->Canvas()->Pixels(x, y), amount));
    };
    if (from.X == to.X) {
        for (int y = std::min(from.Y, to.Y); y <= std::max(from.Y, to.Y); ++y) shade(from.X, y);
    } else {
        for (int x = std::min(from.X, to.X); x <= std::max(from.X, to.X); ++x) shade(x, from.Y);
    }
    canvas->MoveTo(to.X, to.Y);
}

// A handler that sets handled replaces the fill. Coloured tabs use their own colour in both
// states, with a shadow made by DarkerColor by 30, or the button face for a white tab. Inactive
// tabs get a gradient between the shadow and unselected colours when gradients are on and full
// colour is supported, with the order swapped for bottom and right tabs. All other tabs are filled
// flat.
void TUiCustomTabControl::DrawTabBackground(int index, const TRect& rect) {
    TCanvas* canvas = buffer_->Canvas();
    bool handled = false;
    PaintTabBackground(canvas, index, rect, handled);
    if (handled) return;
    const TUiTabData* tab = tabs_->GetItem(index);
    TColor selected = Color(), unselected = tabColors_->Unselected(), shadow = tabColors_->Shadow();
    if (useColoredTabs_) {
        selected = unselected = tab->Color;
        shadow = ColorToRGB(tab->Color) == clWhite ? clBtnFace : DarkerColor(tab->Color, 30);
    }
    canvas->Brush()->SetStyle(bsSolid);
    if (index != tabIndex_ && useGradients_ && FullColorSupported) {
        const bool across = Horizontal();
        const bool fromCard = tabOrientation_ == toBottom || tabOrientation_ == toRight;
        PaintGradient(canvas, rect, across ? gdHorizontalEnd : gdVerticalEnd, fromCard ? shadow : unselected,
                      fromCard ? unselected : shadow, 1);
        return;
    }
    canvas->Brush()->SetColor(index == tabIndex_ ? selected : unselected);
    canvas->FillRect(rect);
}

// OnGetTextColor may replace the fallback colour; its handled flag is not used.
TColor TUiCustomTabControl::CaptionColor(int index, TUiTextStyle style, TColor fallback) {
    TColor color = fallback;
    bool handled = false;
    GetTextColor(index, style, color, handled);
    return color;
}

// Splits the face into the image's place and the caption's rectangle by ImagePosition, with
// ImageMargin between them only when the tab has an image; ipBack and ipStretch share the whole
// face. A disabled caption is drawn twice, the highlight one pixel right and down and then the
// shadow. With hot tracking, the hot tab gets the hot-track bar in the htsTab style, and the
// active tab gets the highlight bar.
void TUiCustomTabControl::DrawTabFace(int index, const TRect& rect) {
    const TUiTabData* tab = tabs_->GetItem(index);
    const TRect face = CalcTabFaceRect(rect);
    const TSize image = CalcImageExtent(tab->ImageIndex);
    const int m = tab->ImageIndex == -1 ? 0 : imageMargin_;
    TRect text = face, place = face;
    switch (imagePosition_) {
    case ipLeft: text.Left += image.cx + m, place.Right = place.Left + image.cx; break;
    case ipTop: text.Top += image.cy + m, place.Bottom = place.Top + image.cy; break;
    case ipRight: text.Right -= image.cx + m, place.Left = place.Right - image.cx; break;
    case ipBottom: text.Bottom -= image.cy + m, place.Top = place.Bottom - image.cy; break;
    default: break;
    }
    if (images_ && tab->ImageIndex != -1) DrawTabImage(tab, place, face);
    if (!tab->Enabled) {
        DrawCaption(index, text, CaptionColor(index, tsDisabledHighlight, textColors_->DisabledHighlight()), 1);
        DrawCaption(index, text, CaptionColor(index, tsDisabledShadow, textColors_->DisabledShadow()), 0);
    } else if (hotTrack_ && index == hotTabIndex_) {
        if (hotTrackStyle_ == htsTab) DrawBar(index, true);
        const TColor fallback = hotTrackStyle_ == htsText ? hotTrackColor_ : textColors_->Selected();
        DrawCaption(index, text, CaptionColor(index, tsHotTrack, fallback), 0);
    } else if (index == tabIndex_) {
        if (hotTrack_ && hotTrackStyle_ == htsTab) DrawBar(index, false);
        DrawCaption(index, text, CaptionColor(index, tsSelected, textColors_->Selected()), 0);
    } else {
        DrawCaption(index, text, CaptionColor(index, tsUnselected, textColors_->Unselected()), 0);
    }
    if (showFocusRect_ && index == tabIndex_ && Focused()) DrawFocus(index, text);
}

// ipStretch puts the image at the face's top-left corner. Other positions align it within its
// place by the image alignments, splitting any spare room for centring. A tab with a DisabledIndex
// shows that image while disabled, drawn as enabled; without one, ImageIndex is drawn with the
// tab's Enabled passed on to the list.
void TUiCustomTabControl::DrawTabImage(const TUiTabData* tab, TRect place, const TRect& face) {
    TPoint at(face.Left, face.Top);
    if (imagePosition_ != ipStretch) {
        const int w = images_->Width(), h = images_->Height();
        const int roomX = place.Width() - w, roomY = place.Height() - h;
        at.X = place.Left + (imageAlignment_ == haLeft ? 0 : imageAlignment_ == haCenter ? roomX / 2 : roomX);
        at.Y = place.Top + (imageAlignmentVertical_ == vaTop ? 0 : imageAlignmentVertical_ == vaCenter ? roomY / 2 : roomY);
    }
    if (tab->DisabledIndex != -1)
        images_->Draw(buffer_->Canvas(), at.X, at.Y, tab->Enabled ? tab->ImageIndex : tab->DisabledIndex, true);
    else
        images_->Draw(buffer_->Canvas(), at.X, at.Y, tab->ImageIndex, tab->Enabled);
}

// Paints a bar along the tab's outer edge, over the tab rectangle grown by one: 6 pixels deep for
// top and left tabs, 4 for bottom and right tabs. Hot bars use HotTrackColor or its complement, by
// HotTrackColorType; other bars use the tab colours' HighlightBar. The pen is cleared so Rectangle
// only fills, and the brush colour is put back afterwards.
void TUiCustomTabControl::DrawBar(int index, bool hot) {
    TCanvas* canvas = buffer_->Canvas();
    TRect r = CalcMappedTabRect(index, tabs_->GetItem(index));
    r = TRect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1);
    const TColor previous = canvas->Brush()->Color();
    TColor color = tabColors_->HighlightBar();
    if (hot) color = hotTrackColorType_ == htctActual ? hotTrackColor_ : ComplementaryColor(hotTrackColor_, 140);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    canvas->Pen()->SetStyle(psClear);
    switch (tabOrientation_) {
    case toTop: r.Bottom = r.Top + 6; break;
    case toLeft: r.Right = r.Left + 6; break;
    case toBottom: r.Top = r.Bottom - 4; break;
    case toRight: r.Left = r.Right - 4; break;
    }
    canvas->Rectangle(r);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetColor(previous);
}

// The text rectangle narrowed to the caption block as the alignments place it.
TRect TUiCustomTabControl::FitTextRect(int index, TRect r) {
    const TUiTabData* tab = tabs_->GetItem(index);
    const bool horizontal = textOrientation_ == orHorizontal;
    const TSize extent = CalcTextExtent(tab->Caption, horizontal);
    // Horizontal text narrows only across its lines, by TextAlignmentVertical, and each line's
    // horizontal place is left to DrawCaption. Vertical text narrows across by TextAlignment,
    // mirrored for right tabs. Example: a face 30 wide with text 20 wide, centred, loses 5 pixels
    // on each side.
    if (horizontal) {
        const int spare = r.Height() - extent.cy;
        if (textAlignmentVertical_ == vaCenter) {
            r.Top += spare / 2;
            r.Bottom -= spare / 2;
        } else if (textAlignmentVertical_ == vaBottom) {
            r.Top = r.Bottom - extent.cy;
        }
        return r;
    }
    const int spare = r.Width() - extent.cx;
    if (textAlignment_ == haCenter) {
        r.Left += spare / 2;
        r.Right -= spare / 2;
    } else if (tabOrientation_ == toRight && textAlignment_ == haLeft) {
        r.Right = r.Left + extent.cx;
    } else if (tabOrientation_ != toRight && textAlignment_ == haRight) {
        r.Left = r.Right - extent.cx;
    }
    return r;
}

// When BoldCurrentTab is set, the active tab's bold matches the bold that every tab was measured
// with. Lines follow one another across the text. Horizontal lines go downward, each aligned by
// TextAlignment. Vertical lines go leftward from the right edge on right tabs and rightward from
// the left edge elsewhere, each aligned along its length by TextAlignmentVertical from the end
// where its text starts. offset shifts the whole caption, as the disabled highlight needs.
void TUiCustomTabControl::DrawCaption(int index, const TRect& textRect, TColor color, int offset) {
    const TUiTabData* tab = tabs_->GetItem(index);
    if (tab->Caption.IsEmpty()) return;
    const bool horizontal = textOrientation_ == orHorizontal;
    const TAddedFontStyle bold(drawingFont_, fsBold, index == tabIndex_ && boldCurrentTab_);
    const TRect r = FitTextRect(index, textRect);
    const int w = r.Width(), h = r.Height();
    int along = 0, across = 0;
    for (const AnsiString& line : ParseTextLines(tab->Caption)) {
        const TSize e = CalcTextExtent(line, horizontal);
        int x, y;
        if (horizontal) {
            x = r.Left + (textAlignment_ == haLeft ? 0 : textAlignment_ == haCenter ? (w - e.cx) / 2 : w - e.cx);
            y = r.Top + across;
            across += e.cy;
        } else if (tabOrientation_ == toRight) {
            x = r.Right - along;
            y = r.Top + (textAlignmentVertical_ == vaTop      ? 0
                         : textAlignmentVertical_ == vaCenter ? (h - e.cy) / 2
                                                              : h - e.cy);
            along += e.cx;
        } else {
            x = r.Left + along;
            y = r.Bottom - (textAlignmentVertical_ == vaTop      ? h - e.cy
                            : textAlignmentVertical_ == vaCenter ? (h - e.cy) / 2
                                                                 : 0);
            along += e.cx;
        }
        DoTextOut(x + offset, y + offset, line, buffer_->Canvas(), horizontal, color);
    }
}

// Writes the mnemonic parts one after another, underlining the middle one, each with a new font
// selected for that part alone. After each part the position advances by its measured extent:
// rightward for horizontal text, and for vertical text downward on right tabs and upward
// elsewhere. A caption without '&' is one part and needs no measuring, and an empty part moves
// nothing.
void TUiCustomTabControl::DoTextOut(int x, int y, const AnsiString& text, TCanvas* canvas, bool horizontal,
                                    TColor color) {
    const std::vector<std::string> parts = MnemonicParts(text.c_str());
    HDC dc = canvas->Handle();
    for (size_t i = 0; i < parts.size(); ++i) {
        const AnsiString part = parts[i].c_str();
        const TAddedFontStyle underline(drawingFont_, fsUnderline, i == 1);
        TSelectedFont font(dc, CreateDrawingFont());
        SetTextColor(dc, ColorToRGB(color));
        SetBkMode(dc, TRANSPARENT);
        TextOutA(dc, x, y, part.c_str(), part.Length());
        if (parts.size() == 1 || part.IsEmpty()) continue;
        const TSize e = CalcTextExtent(part, horizontal);
        if (horizontal)
            x += e.cx;
        else if (tabOrientation_ == toRight)
            y += e.cy;
        else
            y -= e.cy;
    }
}

// Around the text rectangle as the caption of the active tab was fitted into it.
void TUiCustomTabControl::DrawFocus(int index, const TRect& textRect) {
    TRect r;
    {
        const TAddedFontStyle bold(drawingFont_, fsBold, boldCurrentTab_);
        r = FitTextRect(index, textRect);
    }
    // The rectangle is widened by a pixel around the fitted caption, and round tabs move it inward
    // from the outer edge by one or two pixels.
    if (Horizontal()) {
        r.Left -= 1;
        r.Right += 1;
        r.Bottom += 1;
    } else {
        r.Top -= 1;
        r.Bottom += 1;
    }
    if (RoundCorners()) {
        switch (tabOrientation_) {
        case toTop: r.Top += 1; break;
        case toLeft: r.Left += 2; break;
        case toBottom: r.Bottom -= 1; break;
        case toRight: r.Right -= 2; break;
        }
    }
    TCanvas* canvas = buffer_->Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Font()->SetColor(clBlack);
    canvas->DrawFocusRect(r);
}

// ---- control buttons -------------------------------------------------------------------

void TUiCustomTabControl::CreateScroller() {
    // The scroller is created only when first needed. Its two arrows scroll through ScrollerClick,
    // which maps them to forward or back.
    scroller_ = new TUiTabScroller(this);
    scroller_->SetParent(this);
    scroller_->SetFrameColor(FrameColor());
    scroller_->OnDownLeftClick = [this](TObject*) { ScrollerClick(false); };
    scroller_->OnUpRightClick = [this](TObject*) { ScrollerClick(true); };
}

void TUiCustomTabControl::CreateCloseButton() {
    closeButton_ = new TUiTabCloseButton(this);
    closeButton_->SetParent(this);
    closeButton_->SetFrameColor(FrameColor());
    // The close button's click closes the active tab through CloseActiveTab, which asks OnClose
    // first.
    closeButton_->OnClose = [this](TObject*) { CloseActiveTab(); };
}

void TUiCustomTabControl::CreateMenuButton() {
    menuButton_ = new TUiTabMenuButton(this);
    menuButton_->SetParent(this);
    menuButton_->SetFrameColor(FrameColor());
}

// Where a button `along` long and `across` deep goes, after `before` pixels of other buttons.
TPoint TUiCustomTabControl::ButtonPlace(int along, int across, int before) {
    // Buttons sit at the end of the strip away from the first tab, or at its start in reverse
    // order, 2 pixels out from the card edge, and each later one lies `before` pixels further in.
    // With a shadow, top tabs move the buttons 2 pixels nearer the start.
    const TRect ir = GetIndexRect();
    const int m = margin_;
    const bool rev = Reverse();
    switch (tabOrientation_) {
    case toTop:
        return rev ? TPoint(ir.Left + m + before, ir.Bottom - across - 2)
                   : TPoint(ir.Right - along - m - before + (showShadow_ ? -1 : 1), ir.Bottom - across - 2);
    case toBottom:
        return TPoint(rev ? ir.Left + m + before : ir.Right - along - m - before + 1, ir.Top + 2);
    case toLeft:
        return TPoint(ir.Right - across - 2, rev ? ir.Bottom - along - m - before + 1 : ir.Top + m + before);
    case toRight:
        return TPoint(ir.Left + 2, rev ? ir.Top + m + before : ir.Bottom - along - m - before + 1);
    }
    return TPoint(0, 0);
}

void TUiCustomTabControl::AlignCloseButton() {
    if (!showCloseButton_ || !closeButton_ || InState(csLoading) || InState(csReading)) return;
    const int size = GetCloseButtonSize();
    const TPoint at = ButtonPlace(size, size, 0);
    closeButton_->SetBounds(at.X, at.Y, size, size);
}

void TUiCustomTabControl::AlignMenuButton() {
    if (!showMenuButton_ || !menuButton_ || InState(csLoading) || InState(csReading)) return;
    const int size = GetMenuButtonSize();
    // The menu button goes next to the close button, after its size plus a 2-pixel gap.
    const TPoint at = ButtonPlace(size, size, showCloseButton_ ? GetCloseButtonSize() + 2 : 0);
    menuButton_->SetBounds(at.X, at.Y, size, size);
}

// An unneeded scroller is parked just outside the top-left corner rather than hidden. A needed one
// is created on demand, made 2·size−1 long, and placed after all the buttons.
void TUiCustomTabControl::AlignScroller() {
    if (InState(csLoading) || InState(csReading)) return;
    if (!scrollerNeeded_) {
        if (scroller_) scroller_->SetBounds(-scroller_->Width() - 1, -scroller_->Height() - 1,
                                            scroller_->Width(), scroller_->Height());
        return;
    }
    if (!scroller_) CreateScroller();
    const int s = GetScrollerSize(), along = 2 * s - 1;
    const TPoint at = ButtonPlace(along, s, ButtonsLength());
    scroller_->SetOrientation(Horizontal() ? orHorizontal : orVertical);
    if (Horizontal())
        scroller_->SetBounds(at.X, at.Y, along, s);
    else
        scroller_->SetBounds(at.X, at.Y, s, along);
    scroller_->SetVisible(true);
}

bool TUiCustomTabControl::ScrollsForward(bool upRight) const {
    // The up/right arrow scrolls forward unless exactly one of reverse order and right tabs holds.
    // Example: top tabs in standard order scroll forward with it, and right tabs in standard order
    // scroll backward.
    const bool upRightForward = Reverse() == (tabOrientation_ == toRight);
    return upRight == upRightForward;
}

// Scrolls forward while the last visible tab is not wholly shown, and back while the first is not;
// never without a scroller.
bool TUiCustomTabControl::CanScrollTabs(bool forward) {
    if (!scrollerNeeded_) return false;
    const int count = tabs_->GetCount();
    if (forward) {
        const int last = GetLastVisible();
        return scrollIndex_ < count - 1 && last >= 0 && !TabInView(tabs_->GetItem(last));
    }
    const int first = GetFirstVisible();
    return scrollIndex_ > 0 && first >= 0 && !TabInView(tabs_->GetItem(first));
}

// Moves the first shown tab one step at a time until it reaches a tab that fits. If none does
// before the list ends, the old first tab is kept and nothing is repainted.
void TUiCustomTabControl::ScrollTabs(bool forward) {
    if (!CanScrollTabs(forward)) return;
    const int saved = scrollIndex_, count = tabs_->GetCount();
    const int step = forward ? 1 : -1;
    do {
        scrollIndex_ += step;
    } while (scrollIndex_ >= 0 && scrollIndex_ < count && !TabInView(tabs_->GetItem(scrollIndex_)));
    if (scrollIndex_ < 0 || scrollIndex_ >= count) {
        scrollIndex_ = saved;
        return;
    }
    InvalidateControl();
}

void TUiCustomTabControl::ScrollerClick(bool upRight) {
    ScrollTabs(ScrollsForward(upRight));
    if (scroller_) scroller_->Invalidate();
}

// ---- mouse -----------------------------------------------------------------------------

int TUiCustomTabControl::TabAtPos(TPoint point) {
    const int count = tabs_->GetCount();
    if (count == 0 || scrollIndex_ < 0) return -1;
    auto hit = [&](int i) {
        const TUiTabData* tab = tabs_->GetItem(i);
        if (!TabInView(tab)) return false;
        const TRect rect = CalcMappedTabRect(i, tab);
        if (!rect.Contains(point)) return false;
        HRGN region = CalcTabRegion(i, rect);
        return region && PtInRegion(region, point.X, point.Y);
    };
    if (ActiveTab() && hit(tabIndex_)) return tabIndex_;
    // Tabs removed since the last layout may leave the first one shown beyond the list.
    int i = std::min(scrollIndex_, count - 1);
    do {
        if (i != tabIndex_ && hit(i)) return i;
        i = (i + 1) % count;
    } while (i != std::min(scrollIndex_, count - 1));
    return -1;
}

void TUiCustomTabControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // The base handler runs first, and it may free the control through OnMouseDown.
    if (!Survives([&] { TCustomControl::MouseDown(button, shift, x, y); })) return;
    // Only the left button acts, and only on an enabled control or at design time.
    if (button != mbLeft || !(Enabled() || InState(csDesigning))) return;
    const int index = TabAtPos(TPoint(x, y));
    if (index >= 0 && tabs_->GetItem(index)->Enabled) {
        // A press on the active tab of a control that takes the focus only focuses it.
        if (TabStop() && index == tabIndex_ && !InState(csDesigning)) {
            if (!Survives([this] { SetFocus(); }) || !Focused()) return;
        } else if (!SelectAndClickTab(index)) {
            return;
        }
    }
    // The pressed tab is remembered for dragging, -1 for none. A press whose handlers freed the
    // control or refused it the focus records nothing.
    mouseDownTabIndex_ = index;
}

void TUiCustomTabControl::MouseMove(TShiftState shift, int x, int y) {
    // Hot tracking runs before the base handler, and only at run time.
    if (!InState(csDesigning) && (hotTrack_ || tabHints_)) TrackHotTab(x, y);
    if (!Survives([&] { TCustomControl::MouseMove(shift, x, y); })) return;
    // A handler of the press may have removed tabs since.
    if (allowTabDragging_ && shift.count(ssLeft) && mouseDownTabIndex_ >= 0 &&
        mouseDownTabIndex_ < tabs_->GetCount() && tabs_->GetItem(mouseDownTabIndex_)->Enabled)
        BeginDrag(false);
}

// On a tab, it acts only when the hot tab has changed. The strip alone is repainted without
// erasing, flagged as a hot-track paint, and the hint is switched. A 60 ms timer also starts, and
// Dispatch checks on each tick whether the pointer has left. Off every tab, hot tracking stops.
// Inside the strip, the saved hint is blanked while StopHotTracking sets it, so the gaps between
// tabs show no hint, and then it is restored.
void TUiCustomTabControl::TrackHotTab(int x, int y) {
    const int index = TabAtPos(TPoint(x, y));
    if (index >= 0) {
        if (!StoreChanged(hotTabIndex_, index)) return;
        if (hotTrack_) {
            hotTrackRepaint_ = true;
            const TRect strip = GetIndexRect();
            const RECT r = {strip.Left, strip.Top, strip.Right + 1, strip.Bottom + 1};
            InvalidateRect(WindowHandle(), &r, FALSE);
        }
        if (tabHints_) {
            Application->CancelHint();
            // A tab without a hint shows the control's own: keeping the hint of the tab left
            // behind would show it over the wrong tab.
            const AnsiString& hint = tabs_->GetItem(index)->Hint;
            SetHint(hint.IsEmpty() ? savedHint_ : hint);
        }
        if (!hotTrackTimer_) {
            hotTrackWindow_ = WindowHandle();
            hotTrackTimer_ = SetTimer(hotTrackWindow_, HotTrackTimerId, 60, nullptr);
        }
        return;
    }
    const bool inStrip = GetIndexRect().Contains(TPoint(x, y));
    const AnsiString saved = savedHint_;
    if (tabHints_) {
        if (hotTabIndex_ != -1 || inStrip) Application->CancelHint();
        if (inStrip) savedHint_ = "";
    }
    StopHotTracking();
    if (tabHints_ && inStrip) savedHint_ = saved;
}

// The timer is killed on the window stored when it was set.
void TUiCustomTabControl::CancelHotTrackTimer() {
    if (!hotTrackTimer_) return;
    KillTimer(hotTrackWindow_, HotTrackTimerId);
    hotTrackTimer_ = 0;
    hotTrackWindow_ = nullptr;
}

// Only leaving a hot tab marks the strip's repaint as a hot-track one; the strip itself is
// repainted whenever the window exists.
void TUiCustomTabControl::StopHotTracking() {
    CancelHotTrackTimer();
    const bool hotTabLeft = hotTabIndex_ != -1;
    hotTabIndex_ = -1;
    if (HandleAllocated()) {
        if (hotTabLeft) hotTrackRepaint_ = true;
        const TRect strip = GetIndexRect();
        const RECT r = {strip.Left, strip.Top, strip.Right + 1, strip.Bottom + 1};
        InvalidateRect(WindowHandle(), &r, FALSE);
    }
    // Only tab hints replace the hint: without them the saved one may be older than a hint
    // set since, which would be lost.
    if (tabHints_) SetHint(savedHint_);
}

// ---- keys ------------------------------------------------------------------------------

int TUiCustomTabControl::StepToSelectable(int start, int step, bool wrap) {
    // Tries at most count tabs from start, moving by step. It stops at the active tab, at the
    // first tab CanSelectTab allows, or at the tab whose handler freed the control. Without wrap
    // it also stops at either end, and finding nothing keeps the active tab.
    const int count = tabs_->GetCount();
    int t = start;
    for (int tried = 0; tried < count; ++tried) {
        if (t == tabIndex_) return t;
        bool selectable = false;
        // OnChanging may free the control: the search ends there.
        if (!Survives([&] { selectable = CanSelectTab(t); }) || selectable) return t;
        t += step;
        if (wrap) t = (t + count) % count;
        if (t < 0 || t >= count) break;
    }
    return tabIndex_;
}

void TUiCustomTabControl::KeyDown(WORD& key, TShiftState shift) {
    if (!Survives([&] { TCustomControl::KeyDown(key, shift); })) return;
    if (tabs_->GetCount() == 0) return;
    int t = tabIndex_;
    // The search asks OnChanging, which may free the control; so may OnChange and OnTabClick.
    if (!Survives([&] { t = KeyTarget(key); }) || t == tabIndex_) return;
    const TLifeline::TWatch watch = Watch();
    {
        // The key search already asked OnChanging about t, so SetTabIndex does not ask again.
        // OnTabClick follows only if the control survived.
        TLifeline::TFlagGuard skipping(Lifeline(), skipChanging_);
        SetTabIndex(t);
    }
    if (!watch.Ended()) TabClick();
}

// The tab an arrow, Home or End moves to; the active one for other keys.
int TUiCustomTabControl::KeyTarget(WORD key) {
    // flipped is set for left tabs, which run upward, or for reverse order, but not for both.
    // Example: with top tabs in standard order, Right and Down move to the next tab; with left
    // tabs in standard order, Up and Left do. Arrows wrap from the last tab to the first and back.
    // Home and End go to the ends without wrapping, swapped when flipped.
    const bool flipped = (tabOrientation_ == toLeft) != Reverse();
    const int last = tabs_->GetCount() - 1;
    const int t = tabIndex_;
    switch (key) {
    case VK_RIGHT:
    case VK_DOWN:
    case VK_LEFT:
    case VK_UP: {
        const bool up = key == VK_LEFT || key == VK_UP;
        const int step = up == flipped ? 1 : -1;
        const int start = step > 0 ? (t >= last ? 0 : t + 1) : (t <= 0 ? last : t - 1);
        return StepToSelectable(start, step, true);
    }
    case VK_HOME: return flipped ? StepToSelectable(last, -1, false) : StepToSelectable(0, 1, false);
    case VK_END: return flipped ? StepToSelectable(0, 1, false) : StepToSelectable(last, -1, false);
    default: return t;
    }
}

// Returns false when the control was freed. OnTabClick fires only if the tab actually became
// active, so a vetoed selection returns true with no click.
bool TUiCustomTabControl::SelectAndClickTab(int index) {
    if (!Survives([&] { SetTabIndex(index); })) return false;
    return index != tabIndex_ || Survives([this] { TabClick(); });
}

// Picks the first enabled, visible tab whose caption has the key as its accelerator, and selects
// and clicks it once the control holds the focus. Nothing happens unless the control can take the
// focus, and the key counts as handled even when focusing fails.
bool TUiCustomTabControl::SelectByMnemonic(uint16_t key) {
    if (!CanFocus()) return false;
    for (int i = 0; i < tabs_->GetCount(); ++i) {
        const TUiTabData* tab = tabs_->GetItem(i);
        if (!tab->Enabled || !tab->Visible || !IsAccel(key, tab->Caption)) continue;
        if (Survives([this] { SetFocus(); }) && Focused()) SelectAndClickTab(i);
        return true;
    }
    return false;
}

// ---- dragging a tab --------------------------------------------------------------------

TRect TUiCustomTabControl::CalcMoveIndicatorRect(int target) {
    TRect r = CalcMappedTabRect(target, tabs_->GetItem(target));
    const bool before = Reverse() ? target > tabIndex_ : target < tabIndex_;
    const int half = fixedDimension_ / 2;
    const bool slantFront = tabStyle_ == tsDoubleSlant || tabStyle_ == tsBackSlant;
    const bool slantBack = tabStyle_ == tsSingleSlant || tabStyle_ == tsDoubleSlant;
    const bool square = tabStyle_ == tsCutCorner || tabStyle_ == tsRoundCorners;
    switch (tabOrientation_) {
    case toTop:
    case toBottom:
        if (tabOrientation_ == toTop) {
            r.Top -= 2;
            r.Bottom = r.Top + 8;
        } else {
            r.Bottom += 2;
            r.Top = r.Bottom - 8;
        }
        if (before) {
            r.Left -= 8;
            r.Right = r.Left + 15;
            if (slantFront) OffsetRect(r, half, 0);
        } else {
            r.Right += 8;
            r.Left = r.Right - 15;
            if (slantBack) OffsetRect(r, -half, 0);
            if (square) OffsetRect(r, 1, 0);
        }
        break;
    case toLeft:
        r.Left -= 2;
        r.Right = r.Left + 8;
        if (before) {
            r.Bottom += 8;
            r.Top = r.Bottom - 15;
            if (slantFront) OffsetRect(r, 0, -half);
            if (square) OffsetRect(r, 0, 1);
        } else {
            r.Top -= 8;
            r.Bottom = r.Top + 15;
            if (slantBack) OffsetRect(r, 0, half);
        }
        break;
    case toRight:
        r.Right += 3;
        r.Left = r.Right - 8;
        if (before) {
            r.Top -= 8;
            r.Bottom = r.Top + 15;
            if (slantFront) OffsetRect(r, 0, half + 1);
        } else {
            r.Bottom += 8;
            r.Top = r.Bottom - 15;
            if (slantBack) OffsetRect(r, 0, -half);
            if (square) OffsetRect(r, 0, 1);
        }
        break;
    }
    return r;
}

// An arrow pointing at the card, inverted onto the screen: drawing it twice restores the screen.
void TUiCustomTabControl::DrawMoveTabIndicator(const TRect& rect) {
    auto arrow = std::make_unique<TBitmap>();
    arrow->SetSize(rect.Width(), rect.Height());
    TCanvas* canvas = arrow->Canvas();
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FillRect(TRect(0, 0, rect.Width(), rect.Height()));
    canvas->Brush()->SetColor(clBlack);
    canvas->Pen()->SetStyle(psClear);
    // One row of two triangles per orientation, in the order toTop, toLeft, toBottom, toRight,
    // indexed by the enum's value; together the two triangles form the arrow.
    static const TPoint triangles[4][6] = {
        {{0, 0}, {8, 8}, {0, 8}, {7, 8}, {15, 0}, {15, 8}},
        {{1, 0}, {8, 0}, {8, 8}, {-1, 15}, {8, 7}, {8, 15}},
        {{-1, 8}, {-1, -1}, {8, -1}, {7, -1}, {15, 0}, {15, 8}},
        {{0, 0}, {7, 0}, {0, 7}, {0, 7}, {8, 15}, {0, 15}},
    };
    const TPoint* points = triangles[tabOrientation_];
    canvas->Polygon(points, 3);
    canvas->Polygon(points + 3, 3);
    const TPoint origin = ClientToScreen(TPoint(rect.Left, rect.Top));
    ScreenDC screen;
    BitBlt(screen, origin.X, origin.Y, rect.Width(), rect.Height(), canvas->Handle(), 0, 0, SRCINVERT);
}

// ShowIndicator and HideIndicator keep at most one indicator on screen; a second inversion of
// indicatorRect_ removes it.
void TUiCustomTabControl::ShowIndicator(const TRect& rect) {
    DrawMoveTabIndicator(rect);
    indicatorRect_ = rect;
    indicatorShown_ = true;
}

void TUiCustomTabControl::HideIndicator() {
    if (!indicatorShown_) return;
    DrawMoveTabIndicator(indicatorRect_);
    indicatorShown_ = false;
}

void TUiCustomTabControl::DragOver(TObject* source, int x, int y, TDragState state, bool& accept) {
    // OnDragOver may free the control.
    if (!Survives([&] { TCustomControl::DragOver(source, x, y, state, accept); })) return;
    // Only drags of this control's own tabs are handled here.
    if (source != this) return;
    const int target = TabAtPos(TPoint(x, y));
    // Off every tab, the drag-scroll timer starts, firing first after 400 ms.
    if (target < 0) {
        if (!dragScrollTimer_) {
            dragScrollTimer_ = new TTimer(this);
            dragScrollTimer_->SetOnTimer([this](TObject* sender) { ScrollTimerExpired(sender); });
        }
        dragScrollTimer_->SetInterval(400);
        dragScrollTimer_->SetEnabled(true);
    }
    // A drop is accepted only on another tab, and the indicator moves only when the target
    // changes.
    accept = target >= 0 && target != tabIndex_;
    if (StoreChanged(dragOverTabIndex_, target)) {
        HideIndicator();
        if (accept) ShowIndicator(CalcMoveIndicatorRect(target));
    }
    // On leaving, the target is forgotten, so coming back over the same tab shows the indicator
    // again.
    if (state == dsDragLeave && indicatorShown_) {
        HideIndicator();
        dragOverTabIndex_ = -1;
    }
}

bool TUiCustomTabControl::DragScrollTimerRunning() const {
    return dragScrollTimer_ && dragScrollTimer_->Enabled();
}

void TUiCustomTabControl::ScrollTimerExpired(TObject*) {
    // Every tick after the first comes 300 ms later.
    dragScrollTimer_->SetInterval(300);
    // A drag that ended without a drop on the tabs (dropped elsewhere or cancelled) leaves no
    // one else to stop the timer: its next tick does.
    if (!Dragging()) {
        dragScrollTimer_->SetEnabled(false);
        return;
    }
    try {
        const TPoint p = ScreenToClient(Mouse->CursorPos());
        const bool rev = Reverse();
        int direction = 0;  // 1 forward, -1 backward
        // A pointer beyond one end of the control scrolls toward that end. Left tabs run upward,
        // so above the control is forward for them, and reverse order turns every direction round.
        switch (tabOrientation_) {
        case toTop:
        case toBottom: direction = p.X < 0 ? -1 : p.X > Width() ? 1 : 0; break;
        case toLeft: direction = p.Y < 0 ? 1 : p.Y > Height() ? -1 : 0; break;
        case toRight: direction = p.Y < 0 ? -1 : p.Y > Height() ? 1 : 0; break;
        }
        if (rev) direction = -direction;
        if (direction != 0) ScrollTabs(direction > 0);
    } catch (...) {
        dragScrollTimer_->SetEnabled(false);
        throw;
    }
}

// A drop of one of its own tabs stops the drag scrolling, removes the indicator, and moves the
// active tab to the tab under the pointer through ActiveTabMoved. The base handler then runs,
// unless the control was freed.
void TUiCustomTabControl::DragDrop(TObject* source, int x, int y) {
    if (allowTabDragging_ && source == this) {
        if (dragScrollTimer_) dragScrollTimer_->SetEnabled(false);
        HideIndicator();
        const int target = TabAtPos(TPoint(x, y));
        // OnTabOrderChange may free the control.
        if (target >= 0 && !Survives([&] { ActiveTabMoved(target); })) return;
    }
    TCustomControl::DragDrop(source, x, y);
}

// ---- messages --------------------------------------------------------------------------

void TUiCustomTabControl::Loaded() {
    TCustomControl::Loaded();
    savedHint_ = Hint();
    calcNeeded_ = true;
    if (tabIndexDefault_ != tabIndex_) tabIndex_ = tabIndexDefault_;
    if (textOrientation_ == orVertical && !IsTrueTypeFont(Font())) Font()->SetName("Verdana");
    SetTabIndex(tabIndex_);
}

void TUiCustomTabControl::Dispatch(TMessage& message) {
    switch (message.Msg) {
    // Erasing is skipped, since Paint covers the client area from its buffer. WM_GETDLGCODE
    // answers 1, DLGC_WANTARROWS, so arrow keys reach KeyDown.
    case WM_ERASEBKGND:
    case WM_GETDLGCODE: message.Result = 1; return;
    // Focus changes repaint for the focus rectangle.
    case WM_SETFOCUS:
    case WM_KILLFOCUS: InvalidateControl(); break;
    case WM_TIMER:
        // Only this control's hot-track timer is taken here: each tick stops hot tracking once the
        // pointer is off every tab.
        if (message.WParam == HotTrackTimerId && hotTrackTimer_) {
            if (TabAtPos(ScreenToClient(Mouse->CursorPos())) < 0) StopHotTracking();
            return;
        }
        break;
    case CM_DIALOGCHAR:
        // A mnemonic that selects a tab is consumed; any other goes on to the base class.
        if (SelectByMnemonic(static_cast<uint16_t>(message.WParam))) {
            message.Result = 1;
            return;
        }
        break;
    case CM_DESIGNHITTEST: {
        // At design time, clicks on tabs other than the active one go to the control, so those
        // tabs can be selected there.
        const int index = TabAtPos(TPoint(LOWORD(message.LParam), HIWORD(message.LParam)));
        message.Result = index >= 0 && index != tabIndex_;
        return;
    }
    case CM_FONTCHANGED:
        // drawingFont_ follows the published font.
        drawingFont_->Assign(Font());
        // Laid out anew before the children hear of the font.
        Rebuild();
        break;
    case CM_COLORCHANGED:
        // With coloured tabs, a colour change goes only to the children, and the base class never
        // hears of it.
        if (useColoredTabs_) {
            NotifyControls(CM_PARENTCOLORCHANGED);
            return;
        }
        TCustomControl::Dispatch(message);
        InvalidateControl();
        return;
    default: break;
    }
    TCustomControl::Dispatch(message);
    // A resize rebuilds after the base class has handled it.
    if (message.Msg == WM_SIZE) Rebuild();
    // Adopting the parent colour goes through SetBackgroundColor, which clears the follow flag, so
    // the flag is set again here.
    if (message.Msg == CM_PARENTCOLORCHANGED && parentBackgroundColor_ && Parent()) {
        SetBackgroundColor(Parent()->Color());
        parentBackgroundColor_ = true;
    }
}
