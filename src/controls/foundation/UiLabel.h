// The control library's labels: 3-D text styles, inner and outer borders, text turned by an
// angle or laid along an arc, condensed captions, blinking, a fly-by colour, frame-controller
// settings, and a label that opens a web address or document when clicked.
#pragma once

#include <optional>
#include <vector>

#include "UiBlinkSettings.h"
#include "UiBorderSettings.h"
#include "UiCommon.h"
#include "cl_stdctrls.h"

enum TRotation { roNone, roFlat, roCurve };
enum TCenterPoint {
    cpUpperLeft, cpUpperCenter, cpUpperRight, cpLeftCenter, cpCenter, cpRightCenter,
    cpLowerLeft, cpLowerCenter, cpLowerRight
};
enum TUiCondenseCaption { ccNone, ccAtEnd, ccWithinPath };

class TUiLabel : public TLabel, public TUiSidedBorderSettings, public TUiBlinkSettings {
    CL_COMPONENT_CLASS(TUiLabel, TLabel)

    explicit TUiLabel(TComponent* owner);

    int Angle() const { return angle_; }
    virtual void SetAngle(int value);
    // The label's layout, published again.
    virtual TTextLayout GetLayout() const { return Layout(); }
    virtual void SetLayout(TTextLayout value) { TLabel::SetLayout(value); }
    TUiCondenseCaption CondenseCaption() const { return condenseCaption_; }
    virtual void SetCondenseCaption(TUiCondenseCaption value);
    TCenterPoint CenterPoint() const { return centerPoint_; }
    virtual void SetCenterPoint(TCenterPoint value) { Change(centerPoint_, value); }
    TColor FlyByColor() const { return flyByColor_; }
    virtual void SetFlyByColor(TColor value) { Change(flyByColor_, value); }
    bool FlyByEnabled() const { return flyByEnabled_; }
    virtual void SetFlyByEnabled(bool value);
    bool LightTextStyle() const { return lightTextStyle_; }
    virtual void SetLightTextStyle(bool value) { Change(lightTextStyle_, value); }
    TRotation Rotation() const { return rotation_; }
    virtual void SetRotation(TRotation value);
    int TextMargin() const { return textMargin_; }
    virtual void SetTextMargin(int value) { Change(textMargin_, value); }
    TTextStyle TextStyle() const { return textStyle_; }
    virtual void SetTextStyle(TTextStyle value) { Change(textStyle_, value); }
    TColor HighlightColor() const { return highlightColor_; }
    virtual void SetHighlightColor(TColor value) { Change(highlightColor_, value); }
    TColor ShadowColor() const { return shadowColor_; }
    virtual void SetShadowColor(TColor value) { Change(shadowColor_, value); }
    int ShadowDepth() const { return shadowDepth_; }
    virtual void SetShadowDepth(int value) { Change(shadowDepth_, value); }
    // The colour the caption is painted in now: the font's, or BlinkColor in a blink phase.
    TColor CurrentTextColor() const { return currentTextColor_; }

    void Blink(TBlinkState state) override;
    // Grows a size (Right = width, Bottom = height) by the borders, shadow and rotation.
    virtual void AdjustForBorders(TRect& rect);
    // Shrinks a rectangle to the text area (with `withBorderWidth` also by BorderWidth).
    virtual void FixClientRect(TRect& rect, bool withBorderWidth);

    void Dispatch(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;
    void Loaded() override;
    void DefineProperties(TFiler* filer) override;
    // Under the mouse, the fly-by colour is shown: the form keeps the font colour saved for it.
    void WriteState(TWriter* writer) override;
    void BeforeDestruction() override;

protected:
    ~TUiLabel() override = default;
    void Paint() override;
    void AdjustBounds() override;
    void BordersResized() override { AdjustBounds(); }
    // The controller's style and sides go through the setters, so the auto-size follows them.
    void TakeFrameStyle(TFrameStyle style) override { SetBorderOuter(style); }
    void TakeFrameSides(TSides sides) override { SetBorderSides(sides); }
    void BlinkingStopped() override;

private:
    template <class T>
    void Change(T& field, T value) {
        if (StoreChanged(field, value)) Invalidate();
    }
    UINT CondenseFlag() const;
    UINT DrawFlags() const;
    void SwitchToTrueTypeFont();
    void FollowFontColor();
    void MouseEntered(bool entered);
    void PaintText();
    void PaintFlatText(const TRect& textRect, UINT flags);
    void PaintCurvedText();
    struct Pass {
        TColor Color;
        int Dx, Dy;
    };
    // The coloured layers of the caption in drawing order, the caption itself last; a
    // disabled label draws its style layers only when asked.
    std::vector<Pass> Passes(int shadowOffset, int captionOffset, bool stylesWhenDisabled) const;
    void DrawPass(TRect rect, UINT flags, TColor color);
    void PlaceVertically(TRect& rect, UINT flags);
    TPoint FlatReferencePoint(const TRect& textRect, int shadowStep, UINT& textAlign);

    int angle_ = 0;
    TUiCondenseCaption condenseCaption_ = ccNone;
    TCenterPoint centerPoint_ = cpCenter;
    TColor flyByColor_ = clHighlight;
    bool flyByEnabled_ = false;
    bool lightTextStyle_ = false;
    TRotation rotation_ = roNone;
    int textMargin_ = 0;
    TTextStyle textStyle_ = tsNormal;
    TColor highlightColor_ = clBtnHighlight;
    TColor shadowColor_ = clBtnShadow;
    int shadowDepth_ = 2;
    TColor normalTextColor_;
    TColor currentTextColor_;
    // The font colour at the last mouse entry; none until the mouse first enters.
    std::optional<TColor> savedFlyByColor_;
    // The font shows FlyByColor: the mouse entered while fly-by was on and has not left.
    bool flyByShown_ = false;
};

// The link's font: underlined, in the highlight colour.
class TUiURLLabelFont : public TFont {
    CL_CLASS(TUiURLLabelFont, TFont)

    TUiURLLabelFont();
};

// A label that opens its URL (or, when that is blank, its caption) with the shell when clicked.
class TUiURLLabel : public TUiLabel {
    CL_COMPONENT_CLASS(TUiURLLabel, TUiLabel)

    explicit TUiURLLabel(TComponent* owner);

    const AnsiString& URL() const { return url_; }
    void SetURL(const AnsiString& value) { url_ = value; }
    bool Visited() const { return visited_; }
    virtual void SetVisited(bool value);
    TColor UnvisitedColor() const { return unvisitedColor_; }
    virtual void SetUnvisitedColor(TColor value);
    TColor VisitedColor() const { return visitedColor_; }
    virtual void SetVisitedColor(TColor value);

protected:
    ~TUiURLLabel() override = default;
    void Click() override;
    virtual void UpdateFontColor();

private:
    AnsiString url_;
    bool visited_ = false;
    TColor unvisitedColor_ = clHighlight;
    TColor visitedColor_ = clPurple;
};

// Cursor table index of the hand cursor the URL labels show.
constexpr TCursor crUiHandPoint = 26000;
