/*
 * Gives popup content panels their layout and painting: a focusable, double-buffered panel that
 * draws a background, bands and push-style buttons, either with the system theme or with the
 * library's own borders. The two Publish functions choose which properties a given class exposes
 * and their defaults. Setters repaint only on change. A font change recomputes the size through
 * CalcFontSize and AdjustSize, and gaining or losing focus repaints. PaintBackground leaves the
 * control's font on the canvas for the captions that PaintButton then draws in the button font
 * colour.
 */
#include "UiPopupContent.h"

#include "UiColors.h"
#include "UiDrawing.h"
#include "UiThemeSrv.h"

// Hides properties that don't apply and publishes a chosen set of panel properties, with
// BorderOuter defaulting to fsLowered and FlatColorAdjustment to 0, the values the constructor
// sets.
void PublishPopupContentProperties(const TMetaClass* meta) {
    HideProperties(meta, {"Action", "BiDiMode", "Caption", "Enabled", "ParentBiDiMode", "Ctl3D",
                          "ParentCtl3D", "ImeMode", "ImeName"});
    PublishChosenPanelProperties(meta,
                                 {"BevelWidth", "BorderInner", "BorderOuter", "BorderSides",
                                  "BorderColor", "BorderHighlight", "BorderShadow", "BorderWidth",
                                  "FlatColor", "FlatColorAdjustment", "FrameController",
                                  "FrameControllerNotifications"},
                                 {{"BorderOuter", fsLowered}, {"FlatColorAdjustment", 0}});
    // TabStop is republished with true as its default, matching the constructor.
    RegisterProperty(meta,
                     BoolProperty<TWinControl>("TabStop", &TWinControl::TabStop,
                                               &TWinControl::SetTabStop, true));
}

void PublishPopupButtonColors(const TMetaClass* meta) {
    using C = TUiPopupContent;
    // The defaults are clBtnFace and clWindowText; clBtnFace is also the colour for which
    // PaintButton draws system-style borders.
    RegisterProperty(meta, OrdinalProperty<C>("ButtonColor", pkColor, &C::ButtonColor,
                                              &C::SetButtonColor, clBtnFace));
    RegisterProperty(meta, OrdinalProperty<C>("ButtonFontColor", pkColor, &C::ButtonFontColor,
                                              &C::SetButtonFontColor, clWindowText));
}

TUiPopupContent::TUiPopupContent(TComponent* owner) : TUiCustomPanel(owner) {
    SetColor(clWindow);
    SetFlatColorAdjustment(0);
    SetBorderOuter(fsLowered);
    SetTabStop(true);
    SetDoubleBuffered(true);
    // No child controls can be placed on it, its name is not copied into a caption, and standard
    // mouse events are delivered; csReflector is added.
    ControlStyle.erase(csAcceptsControls);
    ControlStyle.erase(csSetCaption);
    ControlStyle.erase(csNoStdEvents);
    ControlStyle.insert(csReflector);
}

void TUiPopupContent::SetButtonColor(TColor value) {
    // Each setter repaints only when StoreChanged reports a new value.
    if (StoreChanged(buttonColor_, value)) Invalidate();
}

void TUiPopupContent::SetButtonFontColor(TColor value) {
    if (StoreChanged(buttonFontColor_, value)) Invalidate();
}

void TUiPopupContent::SetThemeAware(bool value) {
    if (StoreChanged(themeAware_, value)) Invalidate();
}

void TUiPopupContent::AdjustClientRect(TRect& rect) {
    TUiCustomPanel::AdjustClientRect(rect);
    FixClientRect(rect, false);
}

void TUiPopupContent::Dispatch(TMessage& message) {
    TUiCustomPanel::Dispatch(message);
    // The base handles the font change first, so AdjustForFont sees the new font.
    if (message.Msg == CM_FONTCHANGED) AdjustForFont();
}

void TUiPopupContent::AdjustForFont() {
    CalcFontSize();
    // The new size runs OnResize, which may free the control.
    if (Survives([this] { AdjustSize(); })) Invalidate();
}

void TUiPopupContent::ConstrainedResize(int& minWidth, int& minHeight, int& maxWidth,
                                        int& maxHeight) {
    // The natural size is the minimum; where the content leaves a size as proposed, the minimum
    // handed in (the control's own constraints) is kept.
    int width = minWidth, height = minHeight;
    // CanAutoSize may change the proposed size to what the content needs; the adjusted minima then
    // go to the base.
    CanAutoSize(width, height);
    minWidth = width;
    minHeight = height;
    TUiCustomPanel::ConstrainedResize(minWidth, minHeight, maxWidth, maxHeight);
}

void TUiPopupContent::DoEnter() {
    // Repaints after OnEnter, unless the handler freed the control; DoExit does the same after
    // OnExit.
    if (!Survives([this] { TUiCustomPanel::DoEnter(); })) return;
    Invalidate();
}

void TUiPopupContent::DoExit() {
    if (!Survives([this] { TUiCustomPanel::DoExit(); })) return;
    Invalidate();
}

bool TUiPopupContent::Themed() const {
    // Themed drawing needs both ThemeAware and themes enabled in the system; otherwise the
    // library's own borders are used.
    return themeAware_ && ThemeServices()->GetThemesEnabled();
}

bool TUiPopupContent::Flat() const {
    // Any of the three flat border styles counts as flat for the band and button borders.
    return BorderOuter() == fsFlat || BorderOuter() == fsFlatBold ||
           BorderOuter() == fsFlatRounded;
}

void TUiPopupContent::PaintBackground() {
    TCanvas* canvas = Canvas();
    if (Themed()) {
        // DrawBox frames the client area in the theme's edit border colour, and the rectangle
        // inside it is filled with Color.
        const TRect inside = DrawBox(canvas, ClientRect(), GetXPThemeColor(xptcEditBorder));
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(inside);
    } else {
        TUiCustomPanel::Paint();
    }
    // The control's font is copied to the canvas last, for the text drawn afterwards.
    canvas->Font()->Assign(Font());
}

void TUiPopupContent::PaintBand(TRect rect) {
    TCanvas* canvas = Canvas();
    if (Themed()) {
        TColor start, stop;
        // Themed bands take the end colour of the gcsMSOffice gradient pair and fill with it as a
        // solid colour.
        GetGradientPanelColors(gcsMSOffice, start, stop);
        canvas->Brush()->SetColor(stop);
    } else {
        // Non-flat styles draw a popup border and fill only the rectangle inside it.
        if (!Flat()) rect = DrawBorder(canvas, rect, fsPopup);
        canvas->Brush()->SetColor(buttonColor_);
    }
    canvas->Brush()->SetStyle(bsSolid);
    canvas->FillRect(rect);
}

void TUiPopupContent::PaintButton(const TRect& rect, const AnsiString& caption, bool pressed) {
    TCanvas* canvas = Canvas();
    if (Themed()) {
        ThemeServices()->DrawElement(
            canvas->Handle(),
            TThemeServices::GetElementDetails(pressed ? tbPushButtonPressed : tbPushButtonNormal),
            rect);
    } else {
        TRect inside;
        // With the default button face, system-style borders are drawn: sunken when pressed, a
        // flat frame for flat styles, otherwise a raised 3D border. Any other colour gets coloured
        // borders, which are flat only when the style is flat and the button is not pressed.
        if (buttonColor_ == clBtnFace)
            inside = pressed ? DrawButtonBorder(canvas, rect, true)
                     : Flat() ? DrawBorder(canvas, rect, fsFlat)
                              : DrawCtl3DBorder(canvas, rect, false);
        else
            inside = Flat() && !pressed ? DrawColorBorder(canvas, rect, buttonColor_, fsFlat)
                                        : DrawColorButtonBorder(canvas, rect, buttonColor_, pressed);
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(buttonColor_);
        canvas->FillRect(inside);
    }
    TRect text = rect;
    // A pressed caption shifts one pixel right and down.
    if (pressed) text = TRect(rect.Left + 1, rect.Top + 1, rect.Right + 1, rect.Bottom + 1);
    canvas->Brush()->SetStyle(bsClear);
    // The caption uses ButtonFontColor in themed and unthemed drawing alike, on a clear brush so
    // the button face shows through.
    canvas->Font()->SetColor(buttonFontColor_);
    DrawLine(canvas, text, caption, DT_CENTER);
}

void TUiPopupContent::DrawLine(TCanvas* canvas, const TRect& rect, const AnsiString& text,
                               UINT flags) {
    // DT_NOPREFIX shows '&' as is instead of underlining the next character; the text is drawn on
    // one line, centred vertically, with the caller's horizontal flags.
    RECT r = {rect.Left, rect.Top, rect.Right, rect.Bottom};
    DrawTextA(canvas->Handle(), text.c_str(), text.Length(), &r,
              flags | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}
