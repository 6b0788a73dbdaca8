/*
 * Reads ten fields from a file's version resource and shows them, and other texts, in status-bar
 * panes. TUiVersionInfo loads the resource into fields_, in FieldKeys order. It reloads on
 * construction (outside design), in Loaded and when FilePath changes, then refreshes the captions
 * of the TUiVersionInfoStatus panes listed through AddStatus. Each such pane links to one
 * TUiVersionInfo and takes one field as its caption. The pane and the component drop each other
 * through RemoveStatus and free notifications. TUiCustomFieldStatus draws a coloured label before
 * its caption. TUiMarqueeStatus moves its caption across the pane on a timer, drawing through an
 * off-screen bitmap.
 */
#include "UiVersionInfo.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "UiStatusBar.h"
#include "UiThemeSrv.h"
#include "cl_extctrls.h"
#include "cl_listwalk.h"
#include "cl_string.h"
#include "cl_sys.h"

// The text of every field when the file has no readable version resource, and of GetCustomKeyValue
// when the key is not found.
const char* const SValueNotAvailable = "Value Not Available";

namespace {

// Ten keys, in the order of the vif names registered below and of DesignCaptions; fields_ is
// filled in this order.
const char* const FieldKeys[] = {"CompanyName",      "FileDescription", "FileVersion",
                                 "InternalName",     "LegalCopyright",  "LegalTrademarks",
                                 "OriginalFilename", "ProductName",     "ProductVersion",
                                 "Comments"};

// Placeholders shown at design time, indexed by the pane's field.
const char* const DesignCaptions[] = {"{CompanyName}",      "{FileDescription}", "{FileVersion}",
                                      "{InternalName}",     "{Copyright}",       "{Trademarks}",
                                      "{OriginalFilename}", "{ProductName}",     "{ProductVersion}",
                                      "{Comments}"};

// The version resource of a file and the string table its translation names. Without a
// translation entry no table is named: the keys are looked for under an empty table name and
// are not found.
class TVersionBlock {
public:
    bool Load(const AnsiString& path) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
        // A size of 0 means the file has no version resource or cannot be read.
        if (size == 0) return false;
        data_.resize(size);
        // A block that cannot be read is taken for none: its bytes would be no version
        // information to look keys up in.
        if (!GetFileVersionInfoA(path.c_str(), 0, size, data_.data())) return false;
        void* translation = nullptr;
        UINT length = 0;
        // The first translation entry holds a language word and a code-page word; both must be
        // present, so at least 4 bytes are required.
        if (VerQueryValueA(data_.data(), "\\VarFileInfo\\Translation", &translation, &length) &&
            translation && length >= 4) {
            const auto* words = static_cast<const WORD*>(translation);
            // Each word becomes four hex digits: words 0x0001 and 0x0002 would name table
            // "00010002".
            table_ = ::Format("%.4x%.4x", static_cast<int>(words[0]), static_cast<int>(words[1]));
        }
        return true;
    }
    // False when the table does not hold the key. The value is read no further than the
    // length the resource gives it, so a value without its terminating NUL stays inside.
    bool Query(const AnsiString& key, AnsiString& value) {
        // For example "\StringFileInfo\00010002\ProductName".
        const AnsiString path = "\\StringFileInfo\\" + table_ + "\\" + key;
        void* text = nullptr;
        UINT length = 0;
        // On a miss `value` is left as the caller passed it.
        if (!VerQueryValueA(data_.data(), path.c_str(), &text, &length) || !text) return false;
        const auto* chars = static_cast<const char*>(text);
        // Cut at the first NUL within the given length, or at the length itself: a length of 0
        // yields an empty string.
        value = AnsiString(chars, static_cast<int>(std::find(chars, chars + length, '\0') - chars));
        return true;
    }

private:
    std::vector<char> data_;
    AnsiString table_;
};

// Runs once during static initialisation, registering the streamed properties and their defaults:
// FieldLabelColor clHighlight, Field vifProductVersion, ScrollType right-to-left, Scrolling on,
// ScrollSize 1 and ScrollDelay 100.
const bool versionPropertiesRegistered = [] {
    RegisterProperty(TUiVersionInfo::StaticClass(),
                     StringProperty<TUiVersionInfo>("FilePath", &TUiVersionInfo::FilePath,
                                                    &TUiVersionInfo::SetFilePath));
    using F = TUiCustomFieldStatus;
    RegisterProperty(F::StaticClass(),
                     StringProperty<F>("FieldLabel", &F::FieldLabel, &F::SetFieldLabel));
    RegisterProperty(F::StaticClass(), OrdinalProperty<F>("FieldLabelColor", pkColor,
                                                          &F::FieldLabelColor,
                                                          &F::SetFieldLabelColor, clHighlight));
    using V = TUiVersionInfoStatus;
    RegisterProperty(V::StaticClass(), ComponentProperty<V, TUiVersionInfo>(
                                           "VersionInfo", &V::VersionInfo, &V::SetVersionInfo));
    RegisterProperty(V::StaticClass(),
                     EnumProperty<V>("Field", &V::Field, &V::SetField,
                                     {"vifCompanyName", "vifFileDescription", "vifFileVersion",
                                      "vifInternalName", "vifCopyright", "vifTrademarks",
                                      "vifOriginalFilename", "vifProductName",
                                      "vifProductVersion", "vifComments"},
                                     vifProductVersion));
    PublishProperties(TUiFieldStatus::StaticClass(),
                      {"Caption", "AutoHint", "Alignment", "AutoSize", "Blinking", "BlinkColor",
                       "BlinkIntervalOn", "BlinkIntervalOff", "CaptionOffset"});
    // The version pane's caption is its field's text.
    PublishProperties(V::StaticClass(),
                      {"AutoHint", "Alignment", "AutoSize", "Blinking", "BlinkColor",
                       "BlinkIntervalOn", "BlinkIntervalOff", "CaptionOffset"});
    using M = TUiMarqueeStatus;
    RegisterProperty(M::StaticClass(),
                     EnumProperty<M>("ScrollType", &M::ScrollType, &M::SetScrollType,
                                     {"stNone", "stRightToLeft", "stLeftToRight"},
                                     static_cast<int>(TUiScrollType::stRightToLeft)));
    RegisterProperty(M::StaticClass(), OrdinalProperty<M>("Scrolling", pkBool, &M::Scrolling,
                                                          &M::SetScrolling, true));
    RegisterProperty(M::StaticClass(), OrdinalProperty<M>("ScrollSize", pkInteger,
                                                          &M::ScrollSize, &M::SetScrollSize, 1));
    RegisterProperty(M::StaticClass(), OrdinalProperty<M>("ScrollDelay", pkInteger,
                                                          &M::ScrollDelay, &M::SetScrollDelay,
                                                          100));
    // Registered so the streaming system can create these classes by name.
    RegisterClasses({TUiVersionInfo::StaticClass(), TUiFieldStatus::StaticClass(),
                     V::StaticClass(), M::StaticClass()});
    return true;
}();

}  // namespace

TUiVersionInfo::TUiVersionInfo(TComponent* owner)
    : TComponent(owner), fields_(new TStringList) {
    // At run time the fields are ready at once; at design time nothing is read, here or in Loaded.
    if (!InState(csDesigning)) GetVersionInfo();
}

TUiVersionInfo::~TUiVersionInfo() { delete fields_; }

void TUiVersionInfo::BeforeDestruction() {
    TComponent::BeforeDestruction();
    // The pane list is dropped once destruction starts, so no caption update reaches a pane from
    // here on.
    panes_.clear();
}

void TUiVersionInfo::SetFilePath(const AnsiString& value) {
    if (!StoreChanged(filePath_, value)) return;
    // While loading, Loaded reads the resource once with the final path; at design time it is
    // never read.
    if (InState(csLoading) || InState(csDesigning)) return;
    GetVersionInfo();
    UpdateStatusControls();
}

void TUiVersionInfo::Loaded() {
    TComponent::Loaded();
    if (InState(csDesigning)) return;
    GetVersionInfo();
    UpdateStatusControls();
}

void TUiVersionInfo::GetVersionInfo() {
    // An empty path means the running executable, and the path is stored, so FilePath then reports
    // the executable's name.
    if (filePath_.IsEmpty()) filePath_ = ExeFileName();
    TVersionBlock block;
    hasVersionInfo_ = block.Load(filePath_);
    fields_->Clear();
    for (const char* key : FieldKeys) {
        // Without a resource every field reads SValueNotAvailable. With one, a key the table lacks
        // stays empty, because Query leaves the empty start value untouched.
        AnsiString value = hasVersionInfo_ ? AnsiString() : AnsiString(SValueNotAvailable);
        if (hasVersionInfo_) block.Query(key, value);
        fields_->Add(value);
    }
}

AnsiString TUiVersionInfo::GetCustomKeyValue(const AnsiString& key) {
    // Loads the resource afresh on each call, independent of the fields read by GetVersionInfo.
    if (filePath_.IsEmpty()) filePath_ = ExeFileName();
    TVersionBlock block;
    AnsiString value;
    if (block.Load(filePath_) && block.Query(key, value)) return value;
    return SValueNotAvailable;
}

void TUiVersionInfo::AddStatus(TUiVersionInfoStatus* pane) {
    // A pane already listed is not added again, so each pane is updated once.
    if (std::find(panes_.begin(), panes_.end(), pane) == panes_.end()) panes_.push_back(pane);
}

void TUiVersionInfo::RemoveStatus(TUiVersionInfoStatus* pane) {
    // Removes every occurrence; a pane not listed leaves the list unchanged.
    panes_.erase(std::remove(panes_.begin(), panes_.end(), pane), panes_.end());
}

// A pane's new caption resizes it: its OnResize may free panes, or this component.
void TUiVersionInfo::UpdateStatusControls() {
    const TLifeline::TWatch watch = Watch();
    AnyStillListed(panes_, [](TUiVersionInfoStatus* pane) { pane->UpdateCaption(); }, &watch);
}

void TUiCustomFieldStatus::SetFieldLabel(const AnsiString& value) {
    if (!StoreChanged(fieldLabel_, value)) return;
    Invalidate();
    // The label takes room from the caption: an auto-sized pane widens with it.
    AdjustBounds();
}

int TUiCustomFieldStatus::GetMinWidth() {
    // Room for the label, two caption offsets around it, and the inherited minimum.
    return MeasureText(fieldLabel_) + TUiCustomStatusPane::GetMinWidth() + 2 * CaptionOffset();
}

TRect TUiCustomFieldStatus::GetCaptionRect() {
    TRect rect = TUiCustomStatusPane::GetCaptionRect();
    // The caption moves right past the label: a label 40 pixels wide with CaptionOffset 2 moves
    // Left by 44.
    if (!fieldLabel_.IsEmpty()) rect.Left += MeasureText(fieldLabel_) + 2 * CaptionOffset();
    return rect;
}

void TUiCustomFieldStatus::DrawCaption(const AnsiString& caption) {
    TUiCustomStatusPane::DrawCaption(caption);
    if (fieldLabel_.IsEmpty()) return;
    TCanvas* canvas = Canvas();
    TRect rect = TUiCustomStatusPane::GetCaptionRect();
    // The label's box starts at the inherited caption rectangle's left edge and is the label's
    // width plus one offset and 2 pixels.
    rect.Right = rect.Left + MeasureText(fieldLabel_) + CaptionOffset() + 2;
    canvas->SetFont(Font());
    if (Transparent()) {
        canvas->Brush()->SetStyle(bsClear);
    } else {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(FillColor());
    }
    SetTextAlign(canvas->Handle(), TA_LEFT);
    const int y = rect.Top + (rect.Height() - canvas->TextHeight("Pp")) / 2;
    const int x = rect.Left + CaptionOffset() + 1;
    // Disabled, the label is embossed: first a highlight copy one pixel down and right, then the
    // shadow-coloured text over it with a clear brush so the first copy is not painted out.
    if (!Enabled()) {
        canvas->Font()->SetColor(clBtnHighlight);
        canvas->TextRect(rect, x + 1, y + 1, fieldLabel_);
        canvas->Font()->SetColor(clBtnShadow);
        canvas->Brush()->SetStyle(bsClear);
    } else {
        canvas->Font()->SetColor(fieldLabelColor_);
    }
    canvas->TextRect(rect, x, y, fieldLabel_);
}

TUiVersionInfoStatus::TUiVersionInfoStatus(TComponent* owner) : TUiCustomFieldStatus(owner) {
    // At design time the pane shows its field's placeholder as soon as it exists.
    if (InState(csDesigning)) UpdateCaption();
}

void TUiVersionInfoStatus::BeforeDestruction() {
    // Unlisted before destruction, so UpdateStatusControls never reaches a pane being freed.
    if (versionInfo_) versionInfo_->RemoveStatus(this);
    TUiCustomFieldStatus::BeforeDestruction();
}

void TUiVersionInfoStatus::SetVersionInfo(TUiVersionInfo* value) {
    // Leaves the old component's list and its free notifications before linking to the new one;
    // null only unlinks.
    if (versionInfo_) {
        versionInfo_->RemoveStatus(this);
        versionInfo_->RemoveFreeNotification(this);
    }
    versionInfo_ = value;
    if (!versionInfo_) return;
    versionInfo_->AddStatus(this);
    versionInfo_->FreeNotification(this);
    UpdateCaption();
}

void TUiVersionInfoStatus::SetField(TUiVersionInfoField value) {
    // No change check: setting the same field still refreshes the caption.
    field_ = value;
    UpdateCaption();
}

void TUiVersionInfoStatus::UpdateCaption() {
    if (InState(csDesigning))
        SetCaption(DesignCaptions[field_]);
    else if (versionInfo_)
        SetCaption(versionInfo_->GetVerField(field_));
}

void TUiVersionInfoStatus::Notification(TComponent* component, TOperation operation) {
    TUiCustomFieldStatus::Notification(component, operation);
    if (operation == opRemove && component == versionInfo_) versionInfo_ = nullptr;
}

TUiMarqueeStatus::TUiMarqueeStatus(TComponent* owner)
    : TUiStatusPane(owner), bitmap_(new TBitmap), timer_(new TTimer(this)) {
    // Until a caption is measured, one pass is the pane's width.
    steps_ = Width();
    timer_->SetInterval(scrollDelay_);
    // The timer starts at once when scrolling is on.
    timer_->SetEnabled(scrolling_);
    timer_->SetOnTimer([this](TObject*) { Scroll(); });
}

TUiMarqueeStatus::~TUiMarqueeStatus() { delete bitmap_; }

void TUiMarqueeStatus::BeforeDestruction() {
    // Stopped first, so no Scroll runs on a pane being freed.
    timer_->SetEnabled(false);
    TUiStatusPane::BeforeDestruction();
}

bool TUiMarqueeStatus::TimerRunning() const { return timer_->Enabled(); }

void TUiMarqueeStatus::SetScrollType(TUiScrollType value) {
    if (!StoreChanged(scrollType_, value)) return;
    // stNone stops the timer and any other type starts it.
    timer_->SetEnabled(value != TUiScrollType::stNone);
    Invalidate();
}

void TUiMarqueeStatus::SetScrolling(bool value) {
    if (!StoreChanged(scrolling_, value)) return;
    timer_->SetEnabled(value);
    // Stopping also returns the caption to its starting point.
    if (!value) position_ = 0;
    Invalidate();
}

void TUiMarqueeStatus::SetScrollDelay(uint16_t value) {
    scrollDelay_ = value;
    timer_->SetInterval(value);
}

void TUiMarqueeStatus::SetBounds(int left, int top, int width, int height) {
    // The new size runs OnResize, which may free the pane.
    if (!Survives([&] { TUiStatusPane::SetBounds(left, top, width, height); })) return;
    UpdateSteps();
}

// One pass is the caption's width plus the pane's width, from entering one edge to having fully
// left the other: a caption of 60 pixels in a pane of 100 gives 160 steps, which at ScrollSize 1
// and 100 ms is about 16 seconds.
void TUiMarqueeStatus::UpdateSteps() { steps_ = MeasureText(Caption()) + Width(); }

void TUiMarqueeStatus::Dispatch(TMessage& message) {
    // A new caption or font resizes an auto-sized pane, whose OnResize may free it.
    if (!Survives([&] { TUiStatusPane::Dispatch(message); })) return;
    if (message.Msg == CM_TEXTCHANGED || message.Msg == CM_FONTCHANGED) {
        UpdateSteps();
        Invalidate();
    }
}

void TUiMarqueeStatus::Scroll() {
    // A stopped timer or hidden pane does not move the caption.
    if (!timer_->Enabled() || !Visible()) return;
    position_ += scrollSize_;
    // A pane on no window has nothing to draw on: the caption still moves.
    if (Parent() && Parent()->HandleAllocated()) DrawCaption(Caption());
    // Wraps after drawing: with ScrollSize 3 and 160 steps, the caption is drawn at 162 and then
    // starts over at 0.
    if (position_ >= steps_) position_ = 0;
}

void TUiMarqueeStatus::PaintBackground(TCanvas* target, const TRect& rect) {
    // The target is a bitmap the size of `rect`, so the background is painted at its origin.
    const TRect whole(0, 0, rect.Width(), rect.Height());
    auto* bar = StatusBar();
    if (StatusBarThemed()) {
        CopyThemedBackground(target, rect, whole);
        target->Brush()->SetStyle(bsClear);
    } else if (Transparent() && bar) {
        target->Brush()->SetStyle(bsClear);
        TBitmap background;
        // The whole bar's background is rendered and only the part under the pane is copied, so a
        // gradient lines up with the bar's own painting.
        background.SetSize(bar->Width(), bar->Height());
        const TRect all(0, 0, bar->Width(), bar->Height());
        if (bar->VisualStyle() == vsGradient) {
            TColor start, stop;
            bar->GetGradientColors(start, stop);
            PaintGradient(background.Canvas(), all, bar->GradientDirection(), start, stop);
        } else {
            background.Canvas()->Brush()->SetColor(Color());
            background.Canvas()->FillRect(all);
        }
        BitBlt(target->Handle(), 0, 0, whole.Width(), whole.Height(),
               background.Canvas()->Handle(), rect.Left + Left(), rect.Top + Top(), SRCCOPY);
    } else {
        target->Brush()->SetStyle(bsSolid);
        target->Brush()->SetColor(FillColor());
        target->FillRect(whole);
    }
}

void TUiMarqueeStatus::DrawCaption(const AnsiString& caption) {
    // Without a scroll type the caption is drawn the usual way.
    if (scrollType_ == TUiScrollType::stNone) return TUiStatusPane::DrawCaption(caption);
    const TRect rect = GetCaptionRect();
    if (rect.Width() <= 0 || rect.Height() <= 0) return;  // no room to show any of it
    bitmap_->SetSize(rect.Width(), rect.Height());
    TCanvas* canvas = bitmap_->Canvas();
    canvas->SetFont(Font());
    canvas->Font()->SetColor(CaptionColor());
    PaintBackground(canvas, rect);
    // Centred vertically in pane coordinates, then shifted by BorderWidth() + 1, the offset at
    // which the bitmap is copied onto the pane.
    const int y = rect.Top + (rect.Height() - canvas->TextHeight("Pp")) / 2 - BorderWidth() - 1;
    // Right to left, the text starts at x = Width and moves left; at position steps_ it lies at
    // -TextWidth, just past the left edge. Left to right, it runs from -TextWidth to Width.
    const int x = scrollType_ == TUiScrollType::stRightToLeft
                      ? Width() - position_
                      : position_ - canvas->TextWidth(caption);
    SetTextAlign(canvas->Handle(), TA_LEFT);
    canvas->TextRect(TRect(0, 0, rect.Width(), rect.Height()), x, y, caption);
    // Drawn off-screen and copied in one step at the border's inner corner.
    Canvas()->Draw(BorderWidth() + 1, BorderWidth() + 1, bitmap_);
}
