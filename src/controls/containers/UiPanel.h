// The control library's container: a panel with its own border model (outer and inner frame,
// a band, chosen sides), a solid or gradient fill, a grid, an aligned caption and transparency.
#pragma once

#include <initializer_list>

#include "UiBorderSettings.h"
#include "UiColors.h"
#include "UiCommon.h"
#include "UiDrawing.h"
#include "UiGrafx.h"
#include "cl_extctrls.h"
#include "cl_lists.h"

enum TUiGridStyle { gsDots, gsDottedLines, gsSolidLines };

// The identifiers of TOrientation, as form streams write them.
const std::vector<AnsiString>& OrientationIdents();

// A class's own default for a published property: an ordinal, an enumeration's value or the
// bits of a set.
struct TPublishedDefault {
    const char* Name;
    int Value;
};
// The framed panel's published properties, its own and those of the class library's panel: all
// but `omitted`, with the panel's defaults where `defaults` names none.
std::vector<TPropertyInfo> PanelPropertyInfos(std::initializer_list<const char*> omitted = {},
                                              std::initializer_list<TPublishedDefault> defaults = {});
// Publishes those properties on `meta`.
void PublishPanelProperties(const TMetaClass* meta, std::initializer_list<const char*> omitted = {},
                            std::initializer_list<TPublishedDefault> defaults = {});
// Publishes only the `chosen` ones of those properties.
void PublishChosenPanelProperties(const TMetaClass* meta, std::initializer_list<const char*> chosen,
                                  std::initializer_list<TPublishedDefault> defaults = {});
// The `chosen` ones of those properties, for a class that forwards them to a panel.
std::vector<TPropertyInfo> ChosenPanelProperties(std::initializer_list<const char*> chosen,
                                                 std::initializer_list<TPublishedDefault> defaults = {});

class TUiCustomPanel : public TCustomPanel, public TUiSidedBorderSettings {
    CL_COMPONENT_CLASS(TUiCustomPanel, TCustomPanel)

    explicit TUiCustomPanel(TComponent* owner);
    void BeforeDestruction() override;

    // The class library's panel keeps the two widths.
    int BevelWidth() const override { return TCustomPanel::BevelWidth(); }
    void SetBevelWidth(int value) override { TCustomPanel::SetBevelWidth(value); }
    int BorderWidth() const override { return TCustomPanel::BorderWidth(); }
    void SetBorderWidth(int value) override { TCustomPanel::SetBorderWidth(value); }
    TAlignmentVertical AlignmentVertical() const { return alignmentVertical_; }
    virtual void SetAlignmentVertical(TAlignmentVertical value) { Change(alignmentVertical_, value); }
    TUiGradientColorStyle GradientColorStyle() const { return gradientColorStyle_; }
    virtual void SetGradientColorStyle(TUiGradientColorStyle value) {
        Change(gradientColorStyle_, value);
    }
    TColor GradientColorStart() const { return gradientColorStart_; }
    virtual void SetGradientColorStart(TColor value) { ChangeGradient(gradientColorStart_, value); }
    TColor GradientColorStop() const { return gradientColorStop_; }
    virtual void SetGradientColorStop(TColor value) { ChangeGradient(gradientColorStop_, value); }
    TGradientDirection GradientDirection() const { return gradientDirection_; }
    virtual void SetGradientDirection(TGradientDirection value) {
        ChangeGradient(gradientDirection_, value);
    }
    TColor GridColor() const { return gridColor_; }
    virtual void SetGridColor(TColor value) { Change(gridColor_, value); }
    TUiGridStyle GridStyle() const { return gridStyle_; }
    virtual void SetGridStyle(TUiGridStyle value) { Change(gridStyle_, value); }
    int GridXSize() const { return gridXSize_; }
    virtual void SetGridXSize(int value) { Change(gridXSize_, value); }
    int GridYSize() const { return gridYSize_; }
    virtual void SetGridYSize(int value) { Change(gridYSize_, value); }
    void SetGridSize(int x, int y) {
        SetGridXSize(x);
        SetGridYSize(y);
    }
    bool PaintClientArea() const { return paintClientArea_; }
    virtual void SetPaintClientArea(bool value) { Change(paintClientArea_, value); }
    bool ShowDockClientCaptions() const { return showDockClientCaptions_; }
    void SetShowDockClientCaptions(bool value) { showDockClientCaptions_ = value; }
    bool ShowGrid() const { return showGrid_; }
    virtual void SetShowGrid(bool value) { Change(showGrid_, value); }
    int TextMargin() const { return textMargin_; }
    virtual void SetTextMargin(int value) { Change(textMargin_, value); }
    int TextMarginVertical() const { return textMarginVertical_; }
    virtual void SetTextMarginVertical(int value) { Change(textMarginVertical_, value); }
    bool Transparent() const { return transparent_; }
    virtual void SetTransparent(bool value);
    TUiVisualStyle VisualStyle() const { return visualStyle_; }
    virtual void SetVisualStyle(TUiVisualStyle value) { Change(visualStyle_, value); }
    bool WordWrap() const { return wordWrap_; }
    virtual void SetWordWrap(bool value) { Change(wordWrap_, value); }

    void Notification(TComponent* component, TOperation operation) override;
    void SetBounds(int left, int top, int width, int height) override;
    void AdjustClientRect(TRect& rect) override;
    void AlignControls(TControl* control, TRect& rect) override;
    void Dispatch(TMessage& message) override;
    // Reads what older releases stored: "FrameSides" and "ThemeAware" are dropped, a True
    // "UseGradients" becomes the gradient style.
    void DefineProperties(TFiler* filer) override;
    // A docking site gets the panel dock manager.
    IDockManager* CreateDockManager() override;

protected:
    ~TUiCustomPanel() override = default;
    // The mouse cursor in client coordinates.
    virtual TPoint CursorPosition();
    // Shrinks `rect` by the frames on the chosen sides, first by the band when asked.
    virtual void FixClientRect(TRect& rect, bool includeBorderWidth);
    virtual TRect GetControlRect() { return TRect(0, 0, Width(), Height()); }
    // The strip along the right and bottom edge repainted on a resize.
    virtual TPoint InvalidateMarginSize() { return TPoint(1, 1); }
    virtual void GetGradientColors(TColor& start, TColor& stop);
    virtual void GetGradientFrameColor(TColor& frameColor, int& adjustment);
    virtual void DrawCaption(TRect rect);
    virtual void DrawGrid(const TRect& rect);
    void Paint() override;
    void GetBorderFlatColor(TColor& color, int& adjustment) override {
        GetGradientFrameColor(color, adjustment);
    }
    void BordersResized() override {
        Realign();
        Invalidate();
    }
    // WM_PAINT through an off-screen bitmap of the whole control when DoubleBuffered is set (the
    // class library's buffer takes the client rectangle's size, which an inset client
    // rectangle cuts short); the class library's painting otherwise.
    void PaintBuffered(TMessage& message);
    // Sets the border fields without realigning or repainting.
    void StoreBorders(TFrameStyleEx inner, TFrameStyleEx outer, TSides sides) {
        borderInner_ = inner;
        borderOuter_ = outer;
        borderSides_ = sides;
    }

private:
    template <class T>
    void Change(T& field, T value) {
        if (StoreChanged(field, value)) Invalidate();
    }
    template <class T>
    void ChangeGradient(T& field, T value) {
        if (!StoreChanged(field, value)) return;
        Invalidate();
        InvalidateControls(this);
    }
    void EnabledChanged();
    void ForgetEnabledState(TComponent* child);
    void RememberSizeBeforeChange(const WINDOWPOS& pos);
    void InvalidateOldBorders(const WINDOWPOS& pos);

    TAlignmentVertical alignmentVertical_ = avCenter;
    TUiGradientColorStyle gradientColorStyle_ = gcsSystem;
    TColor gradientColorStart_ = clWhite;
    TColor gradientColorStop_ = clBtnFace;
    TGradientDirection gradientDirection_ = gdHorizontalEnd;
    TColor gridColor_ = clBtnShadow;
    TUiGridStyle gridStyle_ = gsDots;
    int gridXSize_ = 8;
    int gridYSize_ = 8;
    bool paintClientArea_ = true;
    bool showDockClientCaptions_ = true;
    bool showGrid_ = false;
    int textMargin_ = 0;
    int textMarginVertical_ = 0;
    bool transparent_ = false;
    TUiVisualStyle visualStyle_ = vsWinXP;
    bool wordWrap_ = true;
    // While disabled: one entry per child, "1" or "0" for its enabled state, the child as object.
    TStringList* enabledStates_ = nullptr;
    TPoint sizeBeforeChange_;
};

class TUiPanel : public TUiCustomPanel {
    CL_COMPONENT_CLASS(TUiPanel, TUiCustomPanel)

    explicit TUiPanel(TComponent* owner) : TUiCustomPanel(owner) {}

protected:
    ~TUiPanel() override = default;
};
