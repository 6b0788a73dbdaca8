/*
 * Implements the small buttons that a tab control places beside its tabs: a scroller split into
 * two halves, a close button, and a button that pops up a menu of the tabs. The shared base tracks
 * a press. MouseDown captures the mouse and marks the button held, MouseMove records whether the
 * pointer is in the pressed part, and MouseUp calls Released only when the release happens inside;
 * a hold lost any other way ends in EndHold. Each button takes its owner as its tab control and
 * asks it for colours, scroll state, tabs and orientation. Painting uses theme elements when
 * themes are enabled and a drawn face otherwise.
 */
#include "UiTabButtons.h"

#include <memory>
#include <utility>

#include "UiCommon.h"
#include "UiDrawing.h"
#include "UiGrafx.h"
#include "UiThemeSrv.h"
#include "UiTabs.h"
#include "cl_imagelist.h"

namespace {

void DrawThemed(TCanvas* canvas, const TThemedElementDetails& details, const TRect& rect) {
    ThemeServices()->DrawElement(canvas->Handle(), details, rect);
}

bool Themed() { return ThemeServices()->GetThemesEnabled(); }

// Registers FrameColor and Orientation with their defaults, and the three concrete button classes,
// during static initialization.
const bool tabButtonPropertiesRegistered = [] {
    using B = TUiTabButton;
    RegisterProperty(B::StaticClass(), OrdinalProperty<B>("FrameColor", pkColor, &B::FrameColor,
                                                          &B::SetFrameColor, clBtnShadow));
    using S = TUiTabScroller;
    RegisterProperty(S::StaticClass(), EnumProperty<S>("Orientation", &S::Orientation,
                                                       &S::SetOrientation,
                                                       {"orHorizontal", "orVertical"},
                                                       orHorizontal));
    RegisterClasses({S::StaticClass(), TUiTabCloseButton::StaticClass(),
                     TUiTabMenuButton::StaticClass()});
    return true;
}();

}  // namespace

// ---- shared press handling ---------------------------------------------------------------

TUiTabButton::TUiTabButton(TComponent* owner) : TCustomControl(owner) {
    // Not drawn at design time.
    ControlStyle.insert(csNoDesignVisible);
}

void TUiTabButton::SetFrameColor(TColor value) {
    if (StoreChanged(frameColor_, value)) Invalidate();
}

// A hold whose release will not reach the button (another window took the mouse, the system
// cancelled the mode, another control was pressed) ends here: the button would otherwise stay
// pressed, the scroller repeat, and a later release over it click what was never clicked.
void TUiTabButton::Dispatch(TMessage& message) {
    if (held_ && TakesTheMouseAway(this, message)) EndHold();
    TCustomControl::Dispatch(message);
}

void TUiTabButton::EndHold() {
    // Both the hold and the inside flag are cleared, so a later MouseUp finds inside_ false and
    // does not call Released.
    held_ = false;
    inside_ = false;
    if (MouseCapture()) SetMouseCapture(false);
    Invalidate();
}

TUiCustomTabControl* TUiTabButton::TabControl() const {
    return dynamic_cast<TUiCustomTabControl*>(Owner());
}

void TUiTabButton::DrawFace(const TRect& rect, bool down) {
    TUiCustomTabControl* tabs = TabControl();
    const TUiTabColors standalone(nullptr);
    // Without an owning tab control a default TUiTabColors is used.
    const TUiTabColors* colors = tabs ? tabs->TabColors() : &standalone;
    TCanvas* canvas = Canvas();
    TColor first = colors->Unselected(), second = colors->Shadow();
    // A pressed face swaps the gradient's two colours.
    if (down) std::swap(first, second);
    canvas->Pen()->SetColor(frameColor_);
    // When the tab control has gradients off, the face is a filled rectangle framed in FrameColor,
    // and nothing else is drawn.
    if (tabs && !tabs->UseGradients()) {
        canvas->Brush()->SetColor(colors->Unselected());
        canvas->Rectangle(rect);
        return;
    }
    // The gradient fills the area one pixel inside the rect; the frame is then drawn with a clear
    // brush so it does not cover the gradient.
    PaintGradient(canvas, TRect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1),
                  gdHorizontalEnd, first, second, 1);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(rect);
    canvas->Brush()->SetStyle(bsSolid);
}

void TUiTabButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Only when Survives returns true after the base handler does the press begin. Capture keeps
    // MouseMove and MouseUp arriving after the pointer leaves the button.
    if (!Survives([&] { TCustomControl::MouseDown(button, shift, x, y); })) return;
    held_ = true;
    inside_ = true;
    Invalidate();
    SetMouseCapture(true);
}

void TUiTabButton::MouseMove(TShiftState shift, int x, int y) {
    if (!Survives([&] { TCustomControl::MouseMove(shift, x, y); })) return;
    if (!held_) return;
    const bool inside = InPressedPart(x, y);
    // During a hold, repaints only when the pointer crosses the edge of the pressed part.
    if (StoreChanged(inside_, inside)) Invalidate();
}

void TUiTabButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TCustomControl::MouseUp(button, shift, x, y); })) return;
    // Capture and the hold end on every release. Released runs only if the pointer was still
    // inside, and the repaint after it only when Survives returns true.
    SetMouseCapture(false);
    held_ = false;
    if (!inside_) return;
    inside_ = false;
    if (Survives([this] { Released(); })) Invalidate();
}

// ---- scroller ------------------------------------------------------------------------------

TUiTabScroller::TUiTabScroller(TComponent* owner) : TUiTabButton(owner) {}

void TUiTabScroller::Dispatch(TMessage& message) {
    // Background erasing is reported as handled, so the background is not erased before Paint.
    // Answering CM_DESIGNHITTEST with 1 lets the designer pass mouse input to the scroller.
    if (message.Msg == WM_ERASEBKGND || message.Msg == CM_DESIGNHITTEST) {
        message.Result = 1;
        return;
    }
    TUiTabButton::Dispatch(message);
}

void TUiTabScroller::EndHold() {
    // Stops the repeat before the shared hold ends.
    if (repeatTimer_) repeatTimer_->SetEnabled(false);
    TUiTabButton::EndHold();
}

void TUiTabScroller::BeforeDestruction() {
    // The timer is disabled before the base teardown runs.
    if (repeatTimer_) repeatTimer_->SetEnabled(false);
    TUiTabButton::BeforeDestruction();
}

void TUiTabScroller::SetOrientation(TOrientation value) {
    if (StoreChanged(orientation_, value)) Invalidate();
}

bool TUiTabScroller::InPressedPart(int x, int y) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return false;
    // Only the half chosen at MouseDown counts: the right half for upRight_ and the left half
    // otherwise, or in vertical mode the top half (y ≤ Height/2) for up. With Width 30, x from 15
    // to 29 is the right half.
    if (orientation_ == orHorizontal) return upRight_ ? x >= Width() / 2 : x < Width() / 2;
    return upRight_ ? y <= Height() / 2 : y > Height() / 2;
}

void TUiTabScroller::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // upRight_ is fixed at press time from where the press lands, before the base press begins;
    // later moves only test that same half.
    upRight_ = orientation_ == orHorizontal ? x >= Width() / 2 : y <= Height() / 2;
    if (!Survives([&] { TUiTabButton::MouseDown(button, shift, x, y); })) return;
    // The timer is created on the first press and owned by the scroller. Every press restarts it
    // at 400 ms, and the first tick lowers it to 100 ms for the repeats.
    if (!repeatTimer_) {
        repeatTimer_ = new TTimer(this);
        repeatTimer_->SetOnTimer([this](TObject* sender) { RepeatTimerExpired(sender); });
    }
    repeatTimer_->SetEnabled(false);
    repeatTimer_->SetInterval(400);
    repeatTimer_->SetEnabled(true);
}

void TUiTabScroller::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // Stops the repeat before the base release logic runs.
    if (repeatTimer_) repeatTimer_->SetEnabled(false);
    TUiTabButton::MouseUp(button, shift, x, y);
}

void TUiTabScroller::RepeatTimerExpired(TObject*) {
    repeatTimer_->SetInterval(100);
    // Repeats only while the pointer stays in the pressed half and capture is still held.
    if (inside_ && MouseCapture()) RunRepeatedClick(this, repeatTimer_, [this] { Released(); });
}

void TUiTabScroller::Released() {
    // Sends the click to the half chosen at MouseDown.
    if (upRight_)
        UpRightClick();
    else
        DownLeftClick();
}

void TUiTabScroller::DownLeftClick() {
    if (OnDownLeftClick) OnDownLeftClick(this);
}

void TUiTabScroller::UpRightClick() {
    if (OnUpRightClick) OnUpRightClick(this);
}

void TUiTabScroller::Paint() {
    const int w = Width(), h = Height();
    const bool horizontal = orientation_ == orHorizontal;
    const bool themed = Themed();
    const int grow = themed ? 0 : 1;
    // Without themes each half grows one pixel toward the middle, so the faces overlap there: with
    // w 30, the left half covers 0 to 16 and the right half 14 to 30. In vertical mode the up half
    // is the top one.
    const TRect downLeft = horizontal ? TRect(0, 0, w / 2 + grow, h) : TRect(0, h - h / 2 - grow, w, h);
    const TRect upRight = horizontal ? TRect(w - w / 2 - grow, 0, w, h) : TRect(0, 0, w, h / 2 + grow);
    if (themed) {
        PaintThemedHalf(downLeft, false);
        if (horizontal) {
            // Themed horizontal halves are split by a white line at the middle.
            Canvas()->Pen()->SetColor(clWhite);
            Canvas()->MoveTo(w / 2, 0);
            Canvas()->LineTo(w / 2, h);
        }
        PaintThemedHalf(upRight, true);
        return;
    }
    PaintHalf(downLeft, false);
    PaintHalf(upRight, true);
}

// A half is disabled when scrolling its way is impossible, taken as the scrolling itself decides
// it: backward also when every tab before the first one shown is hidden (the first tab index is
// then not 0, yet nothing lies before it), forward once the last visible tab is in view.
bool TUiTabScroller::CanScroll(bool upRight) const {
    TUiCustomTabControl* tabs = TabControl();
    return tabs && tabs->CanScrollTabs(tabs->ScrollsForward(upRight));
}

void TUiTabScroller::PaintHalf(const TRect& rect, bool upRight) {
    const bool enabled = CanScroll(upRight);
    // A half counts as pressed only while the hold is inside it; it greys its arrow when its
    // direction cannot scroll.
    const bool pressed = held_ && inside_ && upRight_ == upRight;
    DrawFace(rect, pressed);
    const TDirection direction = orientation_ == orHorizontal ? (upRight ? dirRight : dirLeft)
                                                              : (upRight ? dirUp : dirDown);
    DrawSpinArrow(Canvas(), rect, uiWindows95, direction, pressed, enabled);
}

void TUiTabScroller::PaintThemedHalf(const TRect& rect, bool upRight) {
    const bool enabled = CanScroll(upRight);
    const bool pressed = held_ && inside_ && upRight_ == upRight;
    // Disabled takes precedence over pressed, which gives index 2, 1 or 0 into each element table.
    const int state = !enabled ? 2 : pressed ? 1 : 0;
    static const TThemedSpin horizontalUp[] = {tsUpHorzNormal, tsUpHorzPressed, tsUpHorzDisabled};
    static const TThemedSpin horizontalDown[] = {tsDownHorzNormal, tsDownHorzPressed, tsDownHorzDisabled};
    static const TThemedSpin verticalUp[] = {tsUpNormal, tsUpPressed, tsUpDisabled};
    static const TThemedSpin verticalDown[] = {tsDownNormal, tsDownPressed, tsDownDisabled};
    const TThemedSpin* parts = orientation_ == orHorizontal ? (upRight ? horizontalUp : horizontalDown)
                                                            : (upRight ? verticalUp : verticalDown);
    DrawThemed(Canvas(), TThemeServices::GetElementDetails(parts[state]), rect);
}

// ---- close button --------------------------------------------------------------------------

void TUiTabCloseButton::DoClose() {
    if (OnClose) OnClose(this);
}

void TUiTabCloseButton::Paint() {
    const TRect rect(0, 0, Width(), Height());
    if (Themed()) {
        TUiCustomTabControl* tabs = TabControl();
        // The themed button shows disabled when there is no tab control or no tab is selected, and
        // pushed while the pointer is inside during a hold.
        const TThemedWindow part = !tabs || tabs->TabIndex() == -1 ? twSmallCloseButtonDisabled
                                   : inside_                         ? twSmallCloseButtonPushed
                                                                     : twSmallCloseButtonNormal;
        DrawThemed(Canvas(), TThemeServices::GetElementDetails(part), rect);
        return;
    }
    DrawFace(rect, inside_);
    DrawCloseX(Canvas(), rect, uiWindows95, inside_, true);
}

// ---- menu button ---------------------------------------------------------------------------

TUiTabMenuButton::TUiTabMenuButton(TComponent* owner) : TUiTabButton(owner), menu_(new TPopupMenu(this)) {}

void TUiTabMenuButton::BuildMenu() {
    TUiCustomTabControl* tabs = TabControl();
    // The menu is rebuilt on every showing. Hidden tabs are skipped, but Tag keeps each tab's
    // index in the full list, and TabSelectedHandler passes that index back.
    menu_->Items()->Clear();
    if (!tabs) return;
    menu_->SetImages(tabs->Images());
    TUiTabDataList* list = tabs->GetTabDataList();
    for (int i = 0; i < list->GetCount(); ++i) {
        const TUiTabData* tab = list->GetItem(i);
        if (!tab->Visible) continue;
        auto* item = new TMenuItem(menu_);
        item->SetCaption(tab->Caption);
        item->SetEnabled(tab->Enabled);
        item->SetChecked(i == tabs->TabIndex());
        // A disabled tab shows its DisabledIndex image when it has one.
        item->SetImageIndex(!tab->Enabled && tab->DisabledIndex != -1 ? tab->DisabledIndex : tab->ImageIndex);
        item->SetTag(i);
        item->OnClick = [this](TObject* sender) { TabSelectedHandler(sender); };
        menu_->Items()->Add(item);
    }
}

void TUiTabMenuButton::TabSelectedHandler(TObject* sender) {
    // Expects the sender to be an item made by BuildMenu and the owner to still be a tab control.
    TabControl()->SetTabIndex(static_cast<TMenuItem*>(sender)->Tag());
}

void TUiTabMenuButton::DisplayMenu() {
    TUiCustomTabControl* tabs = TabControl();
    if (!tabs) return;
    BuildMenu();
    const TUiTabOrientation orientation = tabs->TabOrientation();
    const bool rev = tabs->TabSequence() == tsReverse;
    TPoint corner(0, 0);
    TPopupAlignment alignment = paRight;
    // Top tabs use the bottom-right corner with right alignment, or when reversed the bottom-left
    // corner with left alignment. Bottom tabs use the top corners in the same way, and left tabs
    // use the top-right corner with left alignment. Right tabs keep (0, 0) with right alignment.
    switch (orientation) {
    case toTop:
        corner = rev ? TPoint(0, Height()) : TPoint(Width(), Height());
        alignment = rev ? paLeft : paRight;
        break;
    case toBottom:
        corner = rev ? TPoint(0, 0) : TPoint(Width(), 0);
        alignment = rev ? paLeft : paRight;
        break;
    case toLeft:
        corner = TPoint(Width(), 0);
        alignment = paLeft;
        break;
    case toRight: break;
    }
    menu_->SetAlignment(alignment);
    const TPoint screen = ClientToScreen(corner);
    menu_->Popup(screen.X, screen.Y);
}

void TUiTabMenuButton::Paint() {
    TUiCustomTabControl* tabs = TabControl();
    const TUiTabOrientation orientation = tabs ? tabs->TabOrientation() : toTop;
    if (!Themed()) {
        const TRect rect(0, 0, Width(), Height());
        DrawFace(rect, inside_);
        // The arrow direction is taken from a table indexed by the orientation value, as are the
        // themed elements below.
        static const TDirection directions[] = {dirDown, dirRight, dirUp, dirLeft};
        DrawSpinArrow(Canvas(), rect, uiWindows95, directions[orientation], inside_, true);
        return;
    }
    static const TThemedScrollBar normal[] = {tsArrowBtnDownNormal, tsArrowBtnRightNormal,
                                              tsArrowBtnUpNormal, tsArrowBtnLeftNormal};
    static const TThemedScrollBar pressed[] = {tsArrowBtnDownPressed, tsArrowBtnRightPressed,
                                               tsArrowBtnUpPressed, tsArrowBtnLeftPressed};
    const bool across = orientation == toLeft || orientation == toRight;
    auto image = std::make_unique<TBitmap>();
    // The themed arrow is drawn larger than the button and cropped. Left or right tabs add 1 to
    // the width and 2 to the height and shift 1 down; other sides add 2 to the width and 1 to the
    // height and shift 1 right. With a 16×16 button and top tabs, an 18×17 image is copied from
    // (1, 0, 17, 16).
    image->SetSize(Width() + (across ? 1 : 2), Height() + (across ? 2 : 1));
    DrawThemed(image->Canvas(), TThemeServices::GetElementDetails((inside_ ? pressed : normal)[orientation]),
               TRect(0, 0, image->Width(), image->Height()));
    const int dx = across ? 0 : 1, dy = across ? 1 : 0;
    Canvas()->CopyRect(TRect(0, 0, Width(), Height()), image->Canvas(),
                       TRect(dx, dy, dx + Width(), dy + Height()));
}
