// A panel at one edge of its parent that the user resizes by the size bar on its inner edge; the
// bar's hot spot collapses and restores it. As a dock site it keeps docked controls off the bar.
#pragma once

#include "UiPanelDockManager.h"
#include "UiSplitter.h"

class TUiCustomSizePanel : public TUiCustomPanel {
    CL_COMPONENT_CLASS(TUiCustomSizePanel, TUiCustomPanel)

    explicit TUiCustomSizePanel(TComponent* owner);

    virtual TAlign GetAlign() const { return Align(); }
    virtual void SetAlign(TAlign value);
    TSide Side() const { return side_; }
    virtual void SetSide(TSide value);
    int SizeBarWidth() const { return sizeBarWidth_; }
    virtual void SetSizeBarWidth(int value);
    TSplitterStyle SizeBarStyle() const { return sizeBarStyle_; }
    virtual void SetSizeBarStyle(TSplitterStyle value);
    int MarginMin() const { return marginMin_; }
    virtual void SetMarginMin(int value);
    int MarginMax() const { return marginMax_; }
    virtual void SetMarginMax(int value);
    bool LockBar() const { return bar_.LockBar; }
    void SetLockBar(bool value) { bar_.LockBar = value; }
    bool RealTimeDrag() const { return bar_.RealTimeDrag; }
    void SetRealTimeDrag(bool value) { bar_.RealTimeDrag = value; }
    bool HotSpotVisible() const { return bar_.HotSpotVisible; }
    virtual void SetHotSpotVisible(bool value);
    bool HotSpotIgnoreMargins() const { return hotSpotIgnoreMargins_; }
    void SetHotSpotIgnoreMargins(bool value) { hotSpotIgnoreMargins_ = value; }
    int HotSpotSizePercent() const { return hotSpotSizePercent_; }
    virtual void SetHotSpotSizePercent(int value);
    const THotSpotLook& HotSpotLook() const { return hotSpotColors_.Look(); }
    virtual void SetHotSpotHighlight(TColor value) { hotSpotColors_.SetHighlight(value); }
    void SetHotSpotColors(const THotSpotLook& look) { hotSpotColors_.Set(look); }
    int GradientColorAdjustment() const { return gradientColorAdjustment_; }
    virtual void SetGradientColorAdjustment(int value);
    TUiGroupBarGradientPath GradientPath() const { return gradientPath_; }
    virtual void SetGradientPath(TUiGroupBarGradientPath value);

    bool HotSpotClosed() const { return hotSpotClosed_; }
    int HotSpotPosition() const { return hotSpotPosition_; }
    void CloseHotSpot();
    void RestoreHotSpot();
    virtual void ResetHotSpot() { hotSpotClosed_ = false; }

    // The bar in client coordinates (empty for alClient); also places the hot spot on it.
    virtual TRect GetSizeBarRect();
    TRect HotSpotRect() const { return hotSpotRect_; }
    // The parent's client area less its edge-aligned children; raises without a parent.
    virtual TRect GetParentWorkingRect();
    virtual int GetMarginExtent(const TRect& workingRect);
    // Clamps a bar coordinate (the new size, or the bar's offset at the near edge).
    virtual void CheckPosition(int& position);
    // True when the bar lies horizontally (the panel resizes vertically).
    virtual bool HotSpotTopBottom();
    bool Dragging() const { return bar_.Dragging(); }

    TRect GetClientRect() override;
    void SetBounds(int left, int top, int width, int height) override;

    TNotifyEvent OnHotSpotClick;

protected:
    void Paint() override;
    void FixClientRect(TRect& rect, bool includeBorderWidth) override;
    TRect GetControlRect() override;
    IDockManager* CreateDockManager() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(uint16_t& key, TShiftState shift) override;
    void Resize() override;
    void DestroyWnd() override;
    void Dispatch(TMessage& message) override;
    void DefineProperties(TFiler* filer) override;

    virtual void DrawMask(int position);
    virtual void UpdateHotSpotRect(const TRect& barRect);
    virtual void DrawHotSpot(bool highlight);
    virtual void DrawSizeBar();
    virtual void HotSpotClick();

private:
    friend class TUiSizePanelDockManager;
    // The edge the panel stands at: the alignment, or Side when it is not aligned to an edge.
    bool HasBar();
    TSide Edge();
    bool FarEdge() { return Edge() == sdTop || Edge() == sdLeft; }
    int Extent() { return HotSpotTopBottom() ? Height() : Width(); }
    // The smallest size the margins and the bar allow.
    int MinimumExtent() const { return marginMin_ + sizeBarWidth_ + 1; }
    void SetExtent(int size);
    int ScreenAlong(int x, int y);
    // The panel's top (bar across) or left edge in its parent.
    int NearCoordinate();
    void ToggleHotSpot();
    void PaintSizeBar(TCanvas* canvas);
    void PaintHotSpot(TCanvas* canvas, bool highlight);
    void TrackHotSpot(TPoint point);
    bool SetBarCursor();
    // A panel aligned to an edge and resized by a live drag tells the form designer, if any.
    void TellDesigner();

    TSide side_ = sdLeft;
    int sizeBarWidth_ = 4;
    TSplitterStyle sizeBarStyle_ = ssStandard;
    int marginMin_ = 0, marginMax_ = 0;
    bool hotSpotIgnoreMargins_ = false;
    int hotSpotSizePercent_ = 40;
    THotSpotColors hotSpotColors_{this};
    int gradientColorAdjustment_ = 30;
    TUiGroupBarGradientPath gradientPath_ = gpTopToBottom;
    bool hotSpotClosed_ = false;
    int hotSpotPosition_ = 100;
    TRect hotSpotRect_;
    int nearAtDown_ = 0;
    int sizeAtDown_ = 0;
    bool outsideHotSpot_ = true;
    bool windowPosChanged_ = false;
    bool destroyingWindow_ = false;
    TSizingBar bar_{this};
};

class TUiSizePanel : public TUiCustomSizePanel {
    CL_COMPONENT_CLASS(TUiSizePanel, TUiCustomSizePanel)

    explicit TUiSizePanel(TComponent* owner) : TUiCustomSizePanel(owner) {}
};

// The dock layout of a size panel: the panel dock manager's caption-bar grabbers, with the size
// bar kept free of docked controls and their grabbers.
class TUiSizePanelDockManager : public TUiPanelDockManager {
    CL_CLASS(TUiSizePanelDockManager, TUiPanelDockManager)

    explicit TUiSizePanelDockManager(TUiCustomSizePanel* panel);

    void PositionDockRect(TControl* client, TControl* dropControl, TAlign dropAlign,
                          TRect& dockRect) override;
    void PaintSite(HDC dc) override;
    void PaintDockFrame(TCanvas* canvas, TControl* control, const TRect& rect) override;

private:
    TUiCustomSizePanel* panel_;
};
