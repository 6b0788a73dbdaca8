// A panel split into two panes by a bar the user drags; an optional hot spot on the bar
// collapses one pane with a click and restores it with a second one.
#pragma once

#include <climits>

#include "UiPanel.h"

enum TSplitterStyle { ssStandard, ssGroove, ssBump, ssGroupBar };
enum TFixedPane { fpUpperLeft, fpLowerRight };
enum TSelectedPane { spUpperLeft, spLowerRight };
enum THotSpotDirection { hsdMin, hsdMax, hsdBoth };

const std::vector<AnsiString>& SplitterStyleIdents();
const std::vector<AnsiString>& GroupBarGradientPathIdents();

using TPositionChangingEvent = std::function<void(TObject* sender, int newPos, bool& allowChange)>;
using TGetSiteInfoEvent = decltype(TWinControl::OnGetSiteInfo);
using TDockOverEvent = decltype(TWinControl::OnDockOver);
using TDockDropEvent = decltype(TWinControl::OnDockDrop);
using TUnDockEvent = decltype(TWinControl::OnUnDock);

// The 8 x 8 pattern of the drag feedback: white, black where x + y is odd.
HBITMAP CreateMaskBitmap();
// Inverts `rect` (screen coordinates) with the mask pattern; drawing it twice restores the screen.
void InvertMaskRect(HBITMAP mask, const TRect& rect);

// The library's four sizing cursors ("UISPLIT_*" resources), loaded for one bar and destroyed
// with it.
class TSplitCursors {
public:
    TSplitCursors();
    ~TSplitCursors();
    TSplitCursors(const TSplitCursors&) = delete;
    TSplitCursors& operator=(const TSplitCursors&) = delete;
    // The cursor over a bar that sizes vertically (a horizontal bar) or horizontally.
    HCURSOR Get(bool sizesVertically, bool onHotSpot) const;

private:
    HCURSOR cursors_[4];
};

// The least width of a bar drawn in a style other than ssStandard, and of a bar that shows its
// hot spot.
constexpr int StyledBarWidth = 6;
constexpr int HotSpotBarWidth = 7;
// Whether a bar `width` pixels wide must widen to `least`: not while it is read from a form,
// which stores the width with the style and the hot spot.
bool BarNeedsWidth(const TControl* bar, int width, int least);

// The hot spot of `bar`: centred on it, `percent` of its length long.
TRect CentredHotSpot(const TRect& bar, bool horizontalBar, int percent);

// What the splitter's bar and the size panel's bar share: the switches that lock the bar, move
// it in real time and show its hot spot, the drag that moves it, the feedback a drag inverts on
// the screen, and the sizing cursors. A left press on the bar starts a drag (on a locked bar
// only a press on the visible hot spot); the control then holds the focus and the mouse until
// the drag stops.
class TSizingBar {
public:
    explicit TSizingBar(TWinControl* control) : control_(control), mask_(CreateMaskBitmap()) {}
    ~TSizingBar() { DeleteObject(mask_); }
    TSizingBar(const TSizingBar&) = delete;
    TSizingBar& operator=(const TSizingBar&) = delete;

    // Starts a drag for a left press at `point`; false when the press starts none. The control
    // takes the focus unless it is designed or the drag moves the bar in real time; since that
    // may move the bar, the caller reads the drag's start afterwards and passes it to SetStart.
    bool StartDrag(TPoint point, const TRect& bar, const TRect& hotSpot);
    // The drag starts from `position`, `mouse` being the press along the dragged axis.
    void SetStart(int position, int mouse) {
        startPosition_ = lastPosition_ = position;
        startMouse_ = mouse;
    }
    // Ends the drag and releases the mouse.
    void StopDrag();
    // Ends the drag (and a press on the hot spot) where the control has lost the mouse, which
    // is then no longer its to release.
    void Abandon() { dragging_ = hotSpotPressed_ = false; }
    // Whether releasing `button` ends the drag or a press on the hot spot.
    bool EndedBy(TMouseButton button) const {
        return (button == mbLeft && dragging_) || hotSpotPressed_;
    }
    bool Dragging() const { return dragging_; }
    bool HotSpotPressed() const { return hotSpotPressed_; }
    void ReleaseHotSpot() { hotSpotPressed_ = false; }
    // A locked bar pressed on its hot spot does not move.
    bool Held() const { return hotSpotPressed_ && LockBar; }
    // The position the drag reaches with the mouse at `mouse` along the dragged axis.
    int PositionAt(int mouse) const { return startPosition_ + mouse - startMouse_; }
    // Where the feedback was drawn last.
    int LastPosition() const { return lastPosition_; }
    void SetLastPosition(int position) { lastPosition_ = position; }
    // Inverts the feedback over `rect` (screen coordinates); drawing it twice restores the screen.
    void InvertFeedback(const TRect& rect) const { InvertMaskRect(mask_, rect); }
    // Shows the sizing cursor for `point` over `bar`; false off the bar and on a locked bar,
    // where the inherited cursor applies.
    bool ShowCursor(TPoint point, const TRect& bar, const TRect& hotSpot,
                    bool sizesVertically) const;

    bool LockBar = false;
    bool RealTimeDrag = false;
    bool HotSpotVisible = false;

private:
    TWinControl* control_;
    bool dragging_ = false, hotSpotPressed_ = false;
    int startPosition_ = 0, startMouse_ = 0, lastPosition_ = 0;
    TSplitCursors cursors_;
    HBITMAP mask_;
};

// The colours and arrows of a bar's hot spot, shared by the splitter and the size panel.
struct THotSpotLook {
    TColor color = clBtnFace, highlight = clWindow, frameColor = clBtnShadow, dotColor = clHighlight;
    bool operator==(const THotSpotLook& other) const {
        return color == other.color && highlight == other.highlight &&
               frameColor == other.frameColor && dotColor == other.dotColor;
    }
};
// A bar's hot-spot look as its properties keep it: a change repaints the bar.
class THotSpotColors {
public:
    explicit THotSpotColors(TControl* bar) : bar_(bar) {}
    const THotSpotLook& Look() const { return look_; }
    void SetHighlight(TColor value) {
        if (StoreChanged(look_.highlight, value)) bar_->Invalidate();
    }
    void Set(const THotSpotLook& look) {
        if (look == look_) return;
        look_ = look;
        bar_->Invalidate();
    }

private:
    TControl* bar_;
    THotSpotLook look_;
};
// The part of a hot spot's inside filled with the highlight colour.
enum THotSpotHighlight { hhNone, hhWhole, hhFirstHalf, hhSecondHalf };
// What a hot spot shows: the highlighted part, whether each arrow points toward the start of
// the bar's length, and the middle divider of a hot spot that collapses either pane.
struct THotSpotState {
    THotSpotHighlight highlight;
    bool firstTowardStart, secondTowardStart;
    bool divided;
};
// Draws the hot spot: frame, fill, an arrow near each end and the dots between them; a divided
// hot spot is crossed by a line at its middle and has no dots next to it.
void DrawBarHotSpot(TCanvas* canvas, const TRect& rect, bool horizontalBar, const THotSpotLook& look,
                    const THotSpotState& state);

// Publishes the four hot-spot colours of a class with HotSpotLook and SetHotSpotColors.
template <class C> void PublishHotSpotColors(const TMetaClass* meta) {
    const struct {
        const char* name;
        TColor THotSpotLook::*field;
        TColor def;
    } colors[] = {{"HotSpotColor", &THotSpotLook::color, clBtnFace},
                  {"HotSpotHighlight", &THotSpotLook::highlight, clWindow},
                  {"HotSpotFrameColor", &THotSpotLook::frameColor, clBtnShadow},
                  {"HotSpotDotColor", &THotSpotLook::dotColor, clHighlight}};
    for (const auto& c : colors) {
        TPropertyInfo info;
        info.Name = c.name;
        info.Kind = pkColor;
        info.GetOrd = [field = c.field](TObject* o) {
            return static_cast<int>(static_cast<C*>(o)->HotSpotLook().*field);
        };
        info.SetOrd = [field = c.field](TObject* o, int value) {
            THotSpotLook look = static_cast<C*>(o)->HotSpotLook();
            look.*field = static_cast<TColor>(value);
            static_cast<C*>(o)->SetHotSpotColors(look);
        };
        info.HasDefault = true;
        info.DefaultOrd = c.def;
        RegisterProperty(meta, info);
    }
}

// Draws the two 3-pixel strips of a groove or bump bar along the middle of `rect`.
void DrawBarGrooves(TCanvas* canvas, const TRect& rect, TSplitterStyle style, bool horizontalBar);

class TUiSplitter;

// One of the splitter's two panes; controls are placed into it.
class TUiSplitterPane : public TUiCustomPanel {
    CL_COMPONENT_CLASS(TUiSplitterPane, TUiCustomPanel)

    explicit TUiSplitterPane(TComponent* owner);
    TUiSplitter* Splitter() const { return splitter_; }

    void Dispatch(TMessage& message) override;
    // Read from a splitter's stream, the pane's contents belong to the form.
    void ReadState(TReader* reader) override;

protected:
    void Paint() override;

private:
    TUiSplitter* splitter_;
};

// The published settings of one pane, read from and written to the pane itself.
class TUiPaneData : public TPersistent {
    CL_CLASS(TUiPaneData, TPersistent)

    explicit TUiPaneData(TUiSplitterPane* pane) : pane_(pane) {}
    TUiSplitterPane* Pane() const { return pane_; }

    TColor BorderColor() const { return pane_->BorderColor(); }
    void SetBorderColor(TColor value) { pane_->SetBorderColor(value); }
    TFrameStyleEx BorderInner() const { return pane_->BorderInner(); }
    void SetBorderInner(TFrameStyleEx value) { pane_->SetBorderInner(value); }
    TFrameStyleEx BorderOuter() const { return pane_->BorderOuter(); }
    void SetBorderOuter(TFrameStyleEx value) { pane_->SetBorderOuter(value); }
    int BorderWidth() const { return pane_->BorderWidth(); }
    void SetBorderWidth(int value) { pane_->SetBorderWidth(value); }
    TColor Color() const { return pane_->Color(); }
    void SetColor(TColor value) { pane_->SetColor(value); }
    TColor FlatColor() const { return pane_->FlatColor(); }
    void SetFlatColor(TColor value) { pane_->SetFlatColor(value); }
    int FlatColorAdjustment() const { return pane_->FlatColorAdjustment(); }
    void SetFlatColorAdjustment(int value) { pane_->SetFlatColorAdjustment(value); }
    bool DockSite() const { return pane_->DockSite(); }
    void SetDockSite(bool value) { pane_->SetDockSite(value); }
    bool ShowDockClientCaptions() const { return pane_->ShowDockClientCaptions(); }
    void SetShowDockClientCaptions(bool value) { pane_->SetShowDockClientCaptions(value); }
    bool Visible() const { return pane_->Visible(); }
    void SetVisible(bool value) { pane_->SetVisible(value); }

    // Copies the settings of another pane's data.
    void Assign(TPersistent* source) override;

private:
    TUiSplitterPane* pane_;
};

class TUiSplitter : public TUiCustomPanel {
    CL_COMPONENT_CLASS(TUiSplitter, TUiCustomPanel)

    explicit TUiSplitter(TComponent* owner);
    ~TUiSplitter() override;

    // The panes themselves, for placing controls in code.
    TUiSplitterPane* UpperLeft() const { return upperLeft_; }
    TUiSplitterPane* LowerRight() const { return lowerRight_; }
    // The published settings of pane 0 (upper-left) or 1 (lower-right); setting copies them.
    // Another index raises the lists' index error.
    virtual TUiPaneData* GetPaneData(int index) const;
    virtual void SetPaneData(int index, TUiPaneData* value);

    TOrientation Orientation() const { return orientation_; }
    virtual void SetOrientation(TOrientation value);
    TSelectedPane SelectedPane() const { return selectedPane_; }
    virtual void SetSelectedPane(TSelectedPane value);
    // The pane that SelectedPane names.
    virtual TUiSplitterPane* GetSelectedPaneControl() const;
    int Position() const { return position_; }
    virtual void SetPosition(int value);
    virtual void SetLockedPosition(int value);
    int Percent() const { return percent_; }
    virtual void SetPercent(int value);
    bool UsePercent() const { return usePercent_; }
    virtual void SetUsePercent(bool value);
    int PercentMin() const { return percentMin_; }
    virtual void SetPercentMin(int value);
    int PercentMax() const { return percentMax_; }
    virtual void SetPercentMax(int value);
    int MarginMin() const { return marginMin_; }
    virtual void SetMarginMin(int value);
    int MarginMax() const { return marginMax_; }
    virtual void SetMarginMax(int value);
    TFixedPane FixedPane() const { return fixedPane_; }
    virtual void SetFixedPane(TFixedPane value);
    int SplitterWidth() const { return splitterWidth_; }
    virtual void SetSplitterWidth(int value);
    TSplitterStyle SplitterStyle() const { return splitterStyle_; }
    virtual void SetSplitterStyle(TSplitterStyle value);
    bool LockBar() const { return bar_.LockBar; }
    void SetLockBar(bool value) { bar_.LockBar = value; }
    bool RealTimeDrag() const { return bar_.RealTimeDrag; }
    void SetRealTimeDrag(bool value) { bar_.RealTimeDrag = value; }
    TUiGroupBarGradientPath GradientPath() const { return gradientPath_; }
    virtual void SetGradientPath(TUiGroupBarGradientPath value);
    // Stored with the form; the bar's drawing does not use it.
    int GradientColorAdjustment() const { return gradientColorAdjustment_; }
    virtual void SetGradientColorAdjustment(int value) {
        if (StoreChanged(gradientColorAdjustment_, value)) Invalidate();
    }
    virtual bool GetParentColor() const { return ParentColor(); }
    // Also sets both panes' ParentColor.
    virtual void SetParentColor(bool value);
    // Also sets both panes'.
    void SetTransparent(bool value) override;
    void SetBorderInner(TFrameStyleEx value) override;
    void SetBorderOuter(TFrameStyleEx value) override;
    void SetBorderSides(TSides value) override;
    bool HotSpotVisible() const { return bar_.HotSpotVisible; }
    virtual void SetHotSpotVisible(bool value);
    THotSpotDirection HotSpotDirection() const { return hotSpotDirection_; }
    virtual void SetHotSpotDirection(THotSpotDirection value);
    int HotSpotSizePercent() const { return hotSpotSizePercent_; }
    virtual void SetHotSpotSizePercent(int value);
    bool HotSpotIgnoreMargins() const { return hotSpotIgnoreMargins_; }
    void SetHotSpotIgnoreMargins(bool value) {
        if (StoreChanged(hotSpotIgnoreMargins_, value)) Invalidate();
    }
    const THotSpotLook& HotSpotLook() const { return hotSpotColors_.Look(); }
    virtual void SetHotSpotHighlight(TColor value) { hotSpotColors_.SetHighlight(value); }
    void SetHotSpotColors(const THotSpotLook& look) { hotSpotColors_.Set(look); }
    bool HotSpotClosed() const { return hotSpotClosed_; }
    bool HotSpotClosedToMin() const { return closedToMin_; }
    bool HotSpotClosedToMax() const { return closedToMax_; }
    int HotSpotPosition() const { return hotSpotPosition_; }

    void CloseHotSpot(bool toMin);
    void CloseHotSpot() { CloseHotSpot(hotSpotDirection_ == hsdMin); }
    void RestoreHotSpot();
    virtual void ResetHotSpot();
    virtual void ResizePanes();

    TRect BarRect() const { return barRect_; }
    TRect HotSpotRect() const { return hotSpotRect_; }
    bool Dragging() const { return bar_.Dragging(); }
    // The client rectangle inside the border model (unchanged for a docking site).
    TRect GetClientRect() override;
    void ShowControl(TControl* control) override;
    void AlignControls(TControl* control, TRect& rect) override;
    void Dispatch(TMessage& message) override;
    // The bar, the collapse state and the names of each pane's controls.
    void DefineProperties(TFiler* filer) override;
    // The panes' controls are written as the splitter's children.
    void GetChildren(const TGetChildProc& proc, TComponent* root) override;
    // Places the controls read as the splitter's children into their panes.
    void Loaded() override;

    TNotifyEvent OnChange;
    TPositionChangingEvent OnChanging;
    TNotifyEvent OnHotSpotClick;
    // The panes' docking events, passed on with the splitter as sender.
    TGetSiteInfoEvent OnULGetSiteInfo, OnLRGetSiteInfo;
    TDockOverEvent OnULDockOver, OnLRDockOver;
    TDockDropEvent OnULDockDrop, OnLRDockDrop;
    TUnDockEvent OnULUnDock, OnLRUnDock;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;

    virtual void UpdateFixedSize();
    virtual int GetBorderOffset();
    virtual void DrawMask(int position);
    virtual void UpdateHotSpotRect();
    virtual void DrawHotSpot(bool highlight, TPoint point);
    virtual void DrawSplitterBar();
    virtual void CheckPosition(int& position);
    virtual void UpdateManualPosition(int position);
    virtual void Change();
    virtual bool CanChange(int newPos);
    virtual void HotSpotClick();

private:
    int Extent() { return orientation_ == orHorizontal ? Width() : Height(); }
    int EffectiveExtent() { return Extent() - (splitterWidth_ >> 1); }
    int Along(int x, int y) const { return orientation_ == orHorizontal ? x : y; }
    bool BothPanesVisible() const { return upperLeft_->Visible() && lowerRight_->Visible(); }
    bool Loading() const;
    TUiSplitterPane* MakePane();
    void WireDockEvents(TUiSplitterPane* pane, TGetSiteInfoEvent TUiSplitter::*siteInfo,
                        TDockOverEvent TUiSplitter::*over, TDockDropEvent TUiSplitter::*drop,
                        TUnDockEvent TUiSplitter::*undock);
    void ApplyPercentMargins();
    // What ending a drag leaves without moving the bar: no feedback, and the manual position
    // taken from the unchanged position.
    void DragCancelled();
    void ToggleHotSpot(TPoint point);
    void TrackHotSpot(TPoint point);
    bool SetBarCursor();
    bool DesignHitTest(const TMessage& message);
    void ActivateSplitterIfFocusInside();
    void AdoptNamedControls(TUiSplitterPane* pane, const TStringList* names);
    void ReadBarSize(TReader* reader);
    void WriteBarSize(TWriter* writer);
    static void ReadNames(TReader* reader, TStringList* names);
    static void WritePaneNames(TWriter* writer, TUiSplitterPane* pane);

    TUiSplitterPane* upperLeft_ = nullptr;
    TUiSplitterPane* lowerRight_ = nullptr;
    TUiPaneData* paneData_[2] = {};
    // The names of each pane's controls as a form stream lists them.
    TStringList* upperLeftNames_;
    TStringList* lowerRightNames_;
    TOrientation orientation_ = orHorizontal;
    TSelectedPane selectedPane_ = spUpperLeft;
    int position_ = 100;
    int percent_ = 50;
    bool usePercent_ = false;
    int percentMin_ = 0, percentMax_ = 100;
    int marginMin_ = 0, marginMax_ = 0;
    TFixedPane fixedPane_ = fpUpperLeft;
    int splitterWidth_ = 4;
    TSplitterStyle splitterStyle_ = ssStandard;
    TUiGroupBarGradientPath gradientPath_ = gpTopToBottom;
    int gradientColorAdjustment_ = 30;
    THotSpotDirection hotSpotDirection_ = hsdMin;
    int hotSpotSizePercent_ = 40;
    bool hotSpotIgnoreMargins_ = true;
    THotSpotColors hotSpotColors_{this};
    TRect barRect_;
    TRect hotSpotRect_;
    bool hotSpotClosed_ = false, closedToMin_ = false, closedToMax_ = false;
    int hotSpotPosition_ = 100;
    int manualPosition_ = 100;
    int fixedSize_ = 100;
    bool outsideHotSpot_ = true;
    bool resizing_ = false;
    TSizingBar bar_{this};
};
