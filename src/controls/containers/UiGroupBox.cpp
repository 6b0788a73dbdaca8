/*
 * Draws the library's group box: a panel whose client area, caption rectangle and frame all depend
 * on the group style. AdjustClientRect and CaptionRect measure the font on the screen, so layout
 * works before the control has a window. Paint picks one of three paths: the themed element for
 * gsStandard and gsFlat under XP themes, the panel's own painting for gsCustom, or a hand-drawn
 * frame or banner. In every path the caption text is drawn last. While the frame is painted, the
 * caption rectangle is left out of the clip region; it is restored before the text is drawn.
 */
#include "UiGroupBox.h"

#include "UiDrawing.h"
#include "UiThemeSrv.h"
#include "UiUtils.h"

namespace {

// Runs once during static initialisation, so the properties are published and the class is
// registered before any form is read.
const bool groupBoxPropertiesRegistered = [] {
    PublishGroupBoxProperties(TUiGroupBox::StaticClass());
    RegisterClass(TUiGroupBox::StaticClass());
    return true;
}();

}  // namespace

void PublishGroupBoxProperties(const TMetaClass* meta) {
    using C = TUiCustomGroupBox;
    // The overridden defaults for Alignment and BorderOuter match what the constructor sets, so a
    // freshly created group box agrees with its published defaults.
    PublishPanelProperties(meta,
                           {"AlignmentVertical", "BorderHighlight", "BorderShadow", "FullRepaint",
                            "GridColor", "GridStyle", "GridXSize", "GridYSize", "Locked",
                            "PaintClientArea", "ShowGrid", "TextMargin", "TextMarginVertical",
                            "UseDockManager", "WordWrap"},
                           {{"Alignment", taLeftJustify}, {"BorderOuter", fsNone}});
    // The gsFlat default matches groupStyle_'s initialiser.
    RegisterProperty(meta, EnumProperty<C>("GroupStyle", &C::GroupStyle, &C::SetGroupBoxStyle,
                                           {"gsStandard", "gsCustom", "gsTopLine", "gsFlat",
                                            "gsBanner", "gsUnderline"},
                                           gsFlat));
}

TUiCustomGroupBox::TUiCustomGroupBox(TComponent* owner) : TUiCustomPanel(owner) {
    ControlStyle.insert(csSetCaption);
    ControlStyle.insert(csDoubleClicks);
    SetBorderOuter(fsNone);
    SetBorderInner(fsNone);
    SetAlignment(taLeftJustify);
    SetAlignmentVertical(avTop);
    SetHeight(105);
}

// Measured on the screen, so that laying out the children needs no window of the group box.
int TUiCustomGroupBox::TextHeight(const AnsiString& text) {
    ScreenDC screen;
    HGDIOBJ previous = SelectObject(screen, Font()->Handle());
    SIZE size{};
    GetTextExtentPoint32A(screen, text.c_str(), text.Length(), &size);
    SelectObject(screen, previous);
    return size.cy;
}

void TUiCustomGroupBox::SetGroupBoxStyle(TUiGroupBoxStyle style) {
    // StoreChanged returns false when the style is unchanged, so setting the same style neither
    // realigns nor repaints.
    if (!StoreChanged(groupStyle_, style)) return;
    // Realign comes first because AdjustClientRect insets the children differently for each style.
    Realign();
    Invalidate();
}

void TUiCustomGroupBox::AdjustClientRect(TRect& rect) {
    TUiCustomPanel::AdjustClientRect(rect);
    // h is the font's line height. Themed and frame styles push the top down by a, which puts the
    // children below the caption line.
    const int h = TextHeight("Yy");
    // Example with h = 13: BorderWidth 8 gives 5 < 8, so a = 5. BorderWidth 0 fails the test, so a
    // = 13 − 0 = 13.
    const int a = h / 2 - 1 < BorderWidth() ? h / 2 - 1 : h - BorderWidth();
    auto inset = [&rect](int n) { rect = TRect(rect.Left + n, rect.Top + n, rect.Right - n, rect.Bottom - n); };
    switch (groupStyle_) {
    case gsStandard: rect.Top += a; inset(2); break;
    case gsFlat: rect.Top += a; inset(1); break;
    case gsCustom:
        // gsCustom reserves caption space only when there is a caption; CaptionRect is empty for
        // this style anyway.
        if (!Caption().IsEmpty()) rect.Top += h;
        inset(2);
        break;
    case gsTopLine: rect.Top += h; break;
    // The banner is size.cy + 6 tall (see CaptionRect). The +8 keeps the children 2 pixels below
    // it; the underline style does the same with cy + 2 and +4.
    case gsBanner: rect.Top += h + 8; break;
    case gsUnderline: rect.Top += h + 4; break;
    }
}

void TUiCustomGroupBox::CustomFramingChanged() {
    // Only the custom style draws the panel's framing, so framing changes in any other style are
    // ignored.
    if (groupStyle_ == gsCustom) TUiCustomPanel::CustomFramingChanged();
}

TRect TUiCustomGroupBox::CaptionRect() {
    if (Caption().IsEmpty() || groupStyle_ == gsCustom) return TRect(0, 0, 0, 0);
    // Prefix characters are removed so the measured width matches the text DrawText shows, with
    // the accelerator ampersand left out.
    const AnsiString text = RemovePrefixChars(Caption());
    ScreenDC screen;
    HGDIOBJ previous = SelectObject(screen, Font()->Handle());
    SIZE size{};
    GetTextExtentPoint32A(screen, text.c_str(), text.Length(), &size);
    SelectObject(screen, previous);
    const bool rightToLeft = UseRightToLeftAlignment();
    auto placed = [&](int margin) {
        // Right to left mirrors the caption from the right edge. Width 185, text 40, margin 8
        // gives (137,0,177,cy) instead of (8,0,48,cy).
        return rightToLeft ? TRect(Width() - size.cx - margin, 0, Width() - margin, size.cy)
                           : TRect(margin, 0, size.cx + margin, size.cy);
    };
    switch (groupStyle_) {
    case gsStandard:
    case gsFlat: return placed(8);
    // Left to right, the top-line caption starts at the edge. The 4 extra pixels on its right keep
    // the line from touching the text.
    case gsTopLine: return rightToLeft ? placed(4) : TRect(0, 0, size.cx + 4, size.cy);
    case gsBanner: return TRect(0, 0, Width(), size.cy + 6);
    default: return TRect(0, 0, Width(), size.cy + 2);
    }
}

bool TUiCustomGroupBox::Themed() {
    return VisualStyle() == vsWinXP && ThemeServices()->GetThemesEnabled() &&
           (groupStyle_ == gsStandard || groupStyle_ == gsFlat);
}

void TUiCustomGroupBox::Paint() {
    TCanvas* canvas = Canvas();
    canvas->SetFont(Font());
    // The frame's top edge lies about half a line down, so the top line runs through the middle of
    // the caption.
    const int frameTop = canvas->TextHeight("Pp") / 2 - 1;
    if (Themed()) {
        PaintThemed(CaptionRect(), frameTop);
        return;
    }
    if (groupStyle_ == gsCustom) {
        TUiCustomPanel::Paint();
        return;
    }
    TRect captionRect = CaptionRect();
    HDC dc = canvas->Handle();
    if (!Transparent()) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(TRect(0, 0, Width(), Height()));
    } else if (groupStyle_ != gsBanner) {
        ExcludeClipRect(dc, captionRect.Left, captionRect.Top, captionRect.Right,
                        captionRect.Bottom);
    }
    // PaintBanner shrinks captionRect to the gradient, and the text below is placed inside that
    // smaller rectangle.
    if (groupStyle_ == gsBanner)
        PaintBanner(captionRect);
    else
        PaintFrame(captionRect, frameTop);
    PaintCaptionText(captionRect);
}

void TUiCustomGroupBox::PaintThemed(const TRect& captionRect, int frameTop) {
    HDC dc = Canvas()->Handle();
    if (!Transparent()) DrawParentImage(this, dc, true);
    // The themed frame is drawn from frameTop with the caption cut out of the clip. The clip is
    // reset before the text so the caption itself is not clipped away.
    ExcludeClipRect(dc, captionRect.Left, captionRect.Top, captionRect.Right, captionRect.Bottom);
    const auto details =
        TThemeServices::GetElementDetails(Enabled() ? tbGroupBoxNormal : tbGroupBoxDisabled);
    ThemeServices()->DrawElement(dc, details, TRect(0, frameTop, Width(), Height()));
    SelectClipRgn(dc, nullptr);
    if (!Caption().IsEmpty())
        ThemeServices()->DrawText(dc, details, Caption(), captionRect,
                                  DrawTextAlignments[Alignment()], 0);
}

void TUiCustomGroupBox::PaintFrame(const TRect& captionRect, int frameTop) {
    TCanvas* canvas = Canvas();
    const TRect r(0, frameTop, Width(), Height());
    const TColor fc = AdjustedFlatColor();
    canvas->Pen()->SetColor(fc);
    auto line = [canvas](int x1, int y1, int x2, int y2) {
        canvas->MoveTo(x1, y1);
        canvas->LineTo(x2, y2);
    };
    // GDI's LineTo leaves out the end point, so each line stops one pixel short of its end
    // coordinate.
    const int l = r.Left, t = r.Top, rt = r.Right, b = r.Bottom;
    switch (groupStyle_) {
    case gsStandard:
        if (BorderOuter() == fsNone)
            DrawBorderSides(canvas, r, fsGroove, AllSides);
        else if (BorderOuter() == fsFlat)
            DrawBox(canvas, r, fc);
        else if (BorderOuter() == fsFlatBold)
            DrawBevel(canvas, r, fc, fc, 2, AllSides);
        else
            DrawBorderSides(canvas, r, BorderOuter(), AllSides);
        break;
    case gsTopLine:
        if (BorderOuter() == fsNone)
            DrawBorderSides(canvas, r, fsGroove, SideBit(sdTop));
        else if (BorderOuter() == fsFlat || BorderOuter() == fsFlatBold) {
            line(l + 2, t, rt - 2, t);
            if (BorderOuter() == fsFlatBold) line(l + 2, t + 1, rt - 2, t + 1);
        } else {
            DrawBorderSides(canvas, r, BorderOuter(), SideBit(sdTop));
        }
        break;
    case gsFlat: {
        // The four sides stop 2 pixels short of each corner. The SetPixel calls below fill the
        // diagonal pixel, which gives cut corners instead of square ones.
        line(l, t + 2, l, b - 2);
        line(l + 2, t, rt - 2, t);
        line(rt - 1, t + 2, rt - 1, b - 2);
        line(l + 2, b - 1, rt - 2, b - 1);
        const COLORREF color = ColorToRGB(fc);
        HDC dc = canvas->Handle();
        SetPixel(dc, l + 1, t + 1, color);
        SetPixel(dc, rt - 2, t + 1, color);
        SetPixel(dc, rt - 2, b - 2, color);
        SetPixel(dc, l + 1, b - 2, color);
        break;
    }
    case gsUnderline:
        // The underline runs along the bottom edge of the caption rectangle, across the full
        // width.
        line(captionRect.Left, captionRect.Bottom, captionRect.Right, captionRect.Bottom);
        break;
    // gsBanner is painted by PaintBanner and gsCustom by the panel, so neither draws a frame here.
    default:
        break;
    }
}

// An outline with cut corners around a gradient; the caption rectangle shrinks to the gradient.
// Without a caption the rectangle is empty: its outline would be stray dots in the corner.
void TUiCustomGroupBox::PaintBanner(TRect& captionRect) {
    if (captionRect.Height() == 0) return;
    TColor start, stop, outline;
    if (GradientColorStyle() == gcsCustom) {
        start = GradientColorStart();
        stop = GradientColorStop();
        outline = AdjustedFlatColor();
    } else {
        // The colours come back as stop, then start, so the gradient runs in the opposite order to
        // the argument names.
        GetGradientStatusBarColors(GradientColorStyle(), stop, start, outline);
    }
    TCanvas* canvas = Canvas();
    canvas->Pen()->SetColor(outline);
    const int l = captionRect.Left, t = captionRect.Top;
    const int r = captionRect.Right, b = captionRect.Bottom;
    canvas->MoveTo(l, t + 1);
    // Each side starts one pixel in from the corner, so the four corner pixels stay unpainted.
    canvas->LineTo(l, b - 1);
    canvas->MoveTo(l + 1, t);
    canvas->LineTo(r - 1, t);
    canvas->MoveTo(r - 1, t + 1);
    canvas->LineTo(r - 1, b - 1);
    canvas->MoveTo(l + 1, b - 1);
    canvas->LineTo(r - 1, b - 1);
    captionRect = TRect(l + 1, t + 1, r - 1, b - 1);
    PaintGradient(canvas, captionRect, gdHorizontalEnd, start, stop);
}

void TUiCustomGroupBox::PaintCaptionText(TRect captionRect) {
    if (Caption().IsEmpty()) return;
    TCanvas* canvas = Canvas();
    HDC dc = canvas->Handle();
    // An opaque caption gets the control's colour behind it, which hides the frame line drawn
    // across it. The banner keeps its gradient instead.
    if (!Transparent() && groupStyle_ != gsBanner) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(captionRect);
    }
    if (groupStyle_ == gsBanner)
        captionRect = TRect(captionRect.Left + 4, captionRect.Top + 1, captionRect.Right - 4,
                            captionRect.Bottom - 1);
    canvas->Brush()->SetStyle(bsClear);
    SetBkMode(dc, TRANSPARENT);
    const UINT flags = DrawTextAlignments[Alignment()] | DT_SINGLELINE;
    TColor color = Font()->Color();
    if (Enabled() && VisualStyle() == vsWinXP && ThemeServices()->GetThemesEnabled())
        color = GetXPThemeColor(xptcGroupBoxFont);
    // A disabled caption is drawn twice: first in the highlight colour, shifted one pixel down and
    // right, then in the shadow colour on top. This gives an embossed look.
    if (!Enabled()) {
        RECT shifted = {captionRect.Left + 1, captionRect.Top + 1, captionRect.Right + 1,
                        captionRect.Bottom + 1};
        SetTextColor(dc, ColorToRGB(clBtnHighlight));
        DrawTextA(dc, Caption().c_str(), -1, &shifted, flags);
        color = clBtnShadow;
    }
    // Removes the caption exclusion set in Paint; without this, the text inside the caption
    // rectangle would be clipped out.
    SelectClipRgn(dc, nullptr);
    SetTextColor(dc, ColorToRGB(color));
    RECT target = {captionRect.Left, captionRect.Top, captionRect.Right, captionRect.Bottom};
    DrawTextA(dc, Caption().c_str(), -1, &target, flags);
}

// The caption's accelerator belongs to the group box: it focuses the first child. A child that
// cannot take the focus (disabled, hidden or windowless) is passed over for the next one: made
// the form's active control, it would leave the focus where it was.
void TUiCustomGroupBox::Dispatch(TMessage& message) {
    if (message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<uint16_t>(message.WParam), Caption()) &&
        CanFocus()) {
        for (int i = 0; i < ControlCount(); ++i) {
            auto* child = dynamic_cast<TWinControl*>(Controls(i));
            if (!child || !child->CanFocus()) continue;
            child->SetFocus();
            break;
        }
        // Result 1 marks the character as handled, even when no child could take the focus.
        message.Result = 1;
        return;
    }
    TUiCustomPanel::Dispatch(message);
    // Caption size and frameTop come from the font, so a font change needs a repaint after the
    // panel has handled it.
    if (message.Msg == CM_FONTCHANGED) Invalidate();
}
