// Tab shapes and painting, checked in the painted pixels: outlines of every style, the face and
// its focus rectangle, disabled captions, hot-track and selection bars, gradients toward the
// card, transparency, handlers that paint a tab themselves (or fail), the card frame open under
// the active tab, the drawing order, the card's shadow over the parent and underlined mnemonics.
#include <functional>

#include "UiColors.h"
#include "UiGrafx.h"
#include "UiTabShapes.h"
#include "UiTabs.h"
#include "cl_imagelist.h"
#include "form_fixture.h"

namespace {

TEST(TabShapes, OutlinesOfEveryStyle) {
    // A tab at (0, 0, 60, 20): H = 20, C = 6.
    using Pts = std::vector<TPoint>;
    const struct {
        TUiTabStyle style;
        bool soft;
        Pts points;
    } cases[] = {
        {tsSingleSlant, false, Pts{{0, 20}, {0, 2}, {2, 0}, {40, 0}, {60, 20}}},
        {tsSingleSlant, true, Pts{{0, 20}, {0, 2}, {2, 0}, {36, 0}, {42, 2}, {60, 20}}},
        {tsDoubleSlant, false, Pts{{0, 20}, {20, 0}, {40, 0}, {60, 20}}},
        {tsDoubleSlant, true, Pts{{0, 20}, {18, 2}, {24, 0}, {36, 0}, {42, 2}, {60, 20}}},
        {tsCutCorner, false, Pts{{0, 20}, {0, 0}, {54, 0}, {60, 6}, {60, 20}}},
        {tsCutCorner, true, Pts{{0, 20}, {0, 0}, {54, 0}, {60, 6}, {60, 20}}},
        {tsRoundCorners, false, Pts{{0, 20}, {0, 2}, {2, 0}, {58, 0}, {60, 2}, {60, 20}}},
        {tsRoundCorners, true, Pts{{0, 20}, {0, 2}, {2, 0}, {58, 0}, {60, 2}, {60, 20}}},
        {tsBackSlant, false, Pts{{0, 20}, {20, 0}, {58, 0}, {60, 2}, {60, 20}}},
        {tsBackSlant, true, Pts{{0, 20}, {18, 2}, {24, 0}, {58, 0}, {60, 2}, {60, 20}}}};
    for (const auto& c : cases) {
        TUiTabGeometry g;
        g.Style = c.style;
        g.SoftCorners = c.soft;
        EXPECT_EQ(TabOutline(g, TRect(0, 0, 60, 20)), c.points) << c.style << " " << c.soft;
        EXPECT_EQ(TabOutlinePointCount(g), static_cast<int>(c.points.size())) << c.style << " " << c.soft;
    }
}

class TabPaintTest : public FormTest {
protected:
    TUiCustomTabControl* AddTabs(std::initializer_list<const char*> captions, int left = 10, int top = 10) {
        auto* tabs = Add<TUiCustomTabControl>(left, top, 400, 120);
        for (const char* caption : captions) {
            auto* tab = new TUiTabData;
            tab->Caption = caption;
            tabs->GetTabDataList()->Add(tab);
        }
        tabs->Rebuild();
        tabs->SetTabIndex(0);
        return tabs;
    }
    // The tab's rectangle on the form.
    static TRect OnForm(TUiCustomTabControl* tabs, int index) {
        tabs->CheckCalcNeeded();
        TRect r = tabs->CalcMappedTabRect(index, tabs->GetTabDataList()->GetItem(index));
        return TRect(r.Left + tabs->Left(), r.Top + tabs->Top(), r.Right + tabs->Left(), r.Bottom + tabs->Top());
    }
    // The tab's face, away from its slanted edges.
    static TRect Inner(const TRect& r) { return TRect(r.Left + 2, r.Top + 2, r.Right - r.Height(), r.Bottom - 1); }
    void Settle() {
        for (int i = 0; i < 3; ++i) Application->ProcessMessages();
        form->Repaint();
    }
    // Three tabs in plain colours, the middle one active: the card and the active tab in white,
    // the others in aqua, outlines and frames in lime.
    TUiCustomTabControl* AddPlainTabs(TUiTabOrientation orientation, TUiTabStyle style) {
        TUiCustomTabControl* tabs = AddTabs({"One", "Two", "Three"}, 10, 10);
        tabs->SetBounds(10, 10, 300, 220);
        tabs->SetTabOrientation(orientation);
        tabs->SetTabStyle(style);
        tabs->SetUseGradients(false);
        tabs->SetHotTrack(false);
        tabs->SetColor(clWhite);
        tabs->TabColors()->SetUnselected(clAqua);
        tabs->SetFlatColor(clLime);
        tabs->SetTabIndex(1);
        return tabs;
    }
    void HoverOver(TUiCustomTabControl* tabs, int index) {
        const TRect r = OnForm(tabs, index);
        const int x = (r.Left + r.Right) / 2 - tabs->Left(), y = (r.Top + r.Bottom) / 2 - tabs->Top();
        Mouse->SetCursorPos(tabs->ClientToScreen(TPoint(x, y)));
        PostMessageA(tabs->WindowHandle(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        Settle();
    }
};

// Item 1 is disabled and its two text colours are set to pure red and blue, so each pass of the
// disabled caption can be found by exact colour inside the tab's form rectangle. Rebuild runs
// after the Enabled change and before Settle paints the tab.
TEST_F(TabPaintTest, ADisabledCaptionIsDrawnTwiceOffsetByOnePixel) {
    TUiCustomTabControl* tabs = AddTabs({"One", "Two"});
    tabs->GetTabDataList()->GetItem(1)->Enabled = false;
    tabs->TextColors()->SetDisabledHighlight(clRed);
    tabs->TextColors()->SetDisabledShadow(clBlue);
    tabs->Rebuild();
    Settle();
    const Snapshot shot(form);
    const TRect r = OnForm(tabs, 1);
    // 10000 stands for "not found". Each min keeps the leftmost column and the topmost row of its
    // colour separately, so the two passes are compared by their top-left extents.
    int redLeft = 10000, blueLeft = 10000, redTop = 10000, blueTop = 10000;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x) {
            if (shot.At(x, y) == clRed) redLeft = std::min(redLeft, x), redTop = std::min(redTop, y);
            if (shot.At(x, y) == clBlue) blueLeft = std::min(blueLeft, x), blueTop = std::min(blueTop, y);
        }
    // This ASSERT stops the test before sentinel values could be compared. If only the highlight
    // were missing, the EXPECTs below would still fail on it.
    ASSERT_LT(blueLeft, 10000) << "the shadow pass";
    EXPECT_EQ(redLeft, blueLeft + 1) << "the highlight pass lies one pixel to the right";
    EXPECT_EQ(redTop, blueTop + 1) << "and one pixel down";
}

// The highlight bar is lime and the hot-track colour is red. With the default style, bars are
// looked for in the top three rows between 2 and 20 pixels in from each tab's left side. After
// htsText, no bar colour may appear, and red must show in the hot tab's face instead.
TEST_F(TabPaintTest, HotTrackingMarksTabsWithBarsOrRecoloursTheCaption) {
    TUiCustomTabControl* tabs = AddTabs({"One", "Two", "Three"});
    tabs->TabColors()->SetHighlightBar(clLime);
    tabs->SetHotTrackColor(clRed);
    // HoverOver posts the mouse move and settles, and the ASSERT confirms the control took tab 1
    // as hot before any pixels are read.
    HoverOver(tabs, 1);
    ASSERT_EQ(tabs->HotTabIndex(), 1);
    {
        const Snapshot shot(form);
        const TRect active = OnForm(tabs, 0), hot = OnForm(tabs, 1);
        EXPECT_GT(shot.Count(TRect(active.Left + 2, active.Top, active.Left + 20, active.Top + 3), clLime), 0)
            << "the active tab carries the highlight bar";
        EXPECT_GT(shot.Count(TRect(hot.Left + 2, hot.Top, hot.Left + 20, hot.Top + 3), clRed), 0)
            << "the hot tab carries the hot bar";
    }
    tabs->SetHotTrackStyle(htsText);
    Settle();
    const Snapshot shot(form);
    const TRect active = OnForm(tabs, 0), hot = OnForm(tabs, 1);
    // The whole active rectangle is checked, not just the bar rows, so with htsText no lime may
    // appear anywhere on it.
    EXPECT_EQ(shot.Count(TRect(active.Left, active.Top, active.Right, active.Bottom), clLime), 0);
    EXPECT_EQ(shot.Count(TRect(hot.Left, hot.Top, hot.Right, hot.Top + 3), clRed), 0) << "no bar";
    EXPECT_GT(shot.Count(Inner(hot), clRed), 0) << "the hot caption takes the hot-track colour";
}

// Tab 0 stays active. Tabs 1 and 2 get their own colours, and with colored tabs on, each face is
// expected to run from its colour near the top toward a shadow near the bottom.
TEST_F(TabPaintTest, ColouredTabsShadeTheirGradient) {
    TUiCustomTabControl* tabs = AddTabs({"One", "Two", "Three"});
    // The skip comes after AddTabs, so the control is already on the form when the test bails out.
    if (!FullColorSupported) GTEST_SKIP() << "gradients need full colour";
    tabs->GetTabDataList()->GetItem(1)->Color = clWhite;
    tabs->GetTabDataList()->GetItem(2)->Color = clYellow;
    tabs->SetUseColoredTabs(true);
    tabs->Rebuild();
    Settle();
    const Snapshot shot(form);
    // Two colours count as similar when each of the three low bytes differs by at most 8.
    // ColorToRGB first turns system colours such as clBtnFace into RGB values. For example,
    // 0x00FFFF and 0x08F8FF pass, but 0x00FFFF and 0x10FFFF do not.
    auto similar = [](TColor a, TColor b) {
        const TColor x = ColorToRGB(a), y = ColorToRGB(b);
        for (int shift : {0, 8, 16})
            if (std::abs(((x >> shift) & 0xFF) - ((y >> shift) & 0xFF)) > 8) return false;
        return true;
    };
    const struct {
        int tab;
        TColor shadow;
    } cases[] = {{1, clBtnFace}, {2, DarkerColor(clYellow, 30)}};
    for (const auto& c : cases) {
        const TRect r = OnForm(tabs, c.tab);
        // One slant width (the tab's height) plus two pixels in from the right keeps the sampled
        // column on the face, clear of the slanted edge.
        const int x = r.Right - r.Height() - 2;
        EXPECT_TRUE(similar(shot.At(x, r.Top + 2), tabs->GetTabDataList()->GetItem(c.tab)->Color)) << c.tab;
        EXPECT_TRUE(similar(shot.At(x, r.Bottom - 1), c.shadow)) << c.tab << " " << std::hex << shot.At(x, r.Bottom - 1);
    }
}

TEST_F(TabPaintTest, ATransparentControlShowsItsParent) {
    form->SetColor(clTeal);
    TUiCustomTabControl* tabs = AddTabs({"One"});
    tabs->SetBackgroundColor(clLime);
    Settle();
    // This point lies 380 pixels into the 400-wide control and 3 rows down, to the right of the
    // only tab, so it shows the strip's background rather than a tab or the card.
    const TPoint strip(tabs->Left() + 380, tabs->Top() + 3);
    EXPECT_EQ(Snapshot(form).At(strip.X, strip.Y), clLime);
    tabs->SetTransparent(true);
    Settle();
    // Once the control is transparent, the lime background colour set above is ignored and the
    // form's teal shows through.
    EXPECT_EQ(Snapshot(form).At(strip.X, strip.Y), clTeal) << "the background colour is ignored";
}

// The background tracks the parent's colour while ParentBackgroundColor is true. Setting the
// colour it already has leaves that flag set. Setting a different colour clears the flag, so the
// later change of the form's colour no longer reaches the control.
TEST_F(TabPaintTest, TheBackgroundFollowsTheParentUntilAnotherColourIsSet) {
    TUiCustomTabControl* tabs = AddTabs({"One"});
    form->SetColor(clTeal);
    EXPECT_EQ(tabs->BackgroundColor(), clTeal);
    tabs->SetBackgroundColor(clTeal);
    EXPECT_TRUE(tabs->ParentBackgroundColor()) << "the colour it has changes nothing";
    form->SetColor(clYellow);
    EXPECT_EQ(tabs->BackgroundColor(), clYellow);
    tabs->SetBackgroundColor(clLime);
    EXPECT_FALSE(tabs->ParentBackgroundColor());
    form->SetColor(clTeal);
    EXPECT_EQ(tabs->BackgroundColor(), clLime);
}

// The handler records every index it is called for, fills the given rectangle plus one pixel right
// and down with yellow, and sets handled. The control must then skip its own aqua fill but still
// draw the black caption and the red outline over the yellow.
TEST_F(TabPaintTest, AHandlerThatPaintsATabKeepsItsOutlineAndCaption) {
    TUiCustomTabControl* tabs = AddTabs({"One", "Two"});
    std::vector<int> painted;
    // The lambda captures painted by reference, which is safe here because the control is only
    // painted before the test ends.
    tabs->OnPaintTabBackground = [&](TObject*, TCanvas* canvas, int index, const TRect& rect, bool& handled) {
        painted.push_back(index);
        canvas->Brush()->SetColor(clYellow);
        canvas->FillRect(TRect(rect.Left, rect.Top, rect.Right + 1, rect.Bottom + 1));
        handled = true;
    };
    tabs->TabColors()->SetUnselected(clAqua);
    tabs->SetFlatColor(clRed);
    Settle();
    const Snapshot shot(form);
    const TRect r = OnForm(tabs, 1);
    EXPECT_FALSE(painted.empty());
    EXPECT_GT(shot.Count(Inner(r), clYellow), 0);
    EXPECT_EQ(shot.Count(r, clAqua), 0) << "no default fill";
    EXPECT_GT(shot.Count(Inner(r), clBlack), 0) << "the caption";
    // The rectangle is widened by one pixel to the right, matching the extra column the handler
    // fills, so an outline on the right edge is counted too.
    EXPECT_GT(shot.Count(TRect(r.Left, r.Top, r.Right + 1, r.Bottom), clRed), 0) << "the outline";
}

// Along the control's last column and last row, the pixel on the outer edge is silver blended with
// black at 15. The pixel next to it inward is blended at 30. The card frame's clBtnShadow line
// sits on the third pixel in.
TEST_F(TabPaintTest, TheShadowDarkensTheParentAlongTheRightAndBottomEdges) {
    form->SetColor(clSilver);
    TUiCustomTabControl* tabs = AddTabs({"One"});
    Settle();
    const Snapshot shot(form);
    const int right = tabs->Left() + tabs->Width() - 1, bottom = tabs->Top() + tabs->Height() - 1;
    // Row 60 and column 200 are away from the corners and from the tab strip, so only the straight
    // parts of the shadow are sampled.
    const int midY = tabs->Top() + 60, midX = tabs->Left() + 200;
    const TColor dark = BlendColors(clBlack, clSilver, 30), light = BlendColors(clBlack, clSilver, 15);
    EXPECT_EQ(shot.At(right, midY), light);
    EXPECT_EQ(shot.At(right - 1, midY), dark);
    EXPECT_EQ(shot.At(midX, bottom), light);
    EXPECT_EQ(shot.At(midX, bottom - 1), dark);
    EXPECT_EQ(shot.At(right - 2, midY), ColorToRGB(clBtnShadow)) << "the frame ends two pixels inside";
}

// Each case places an unmarked and a marked caption on two controls, one above the other at rows
// 10 and 140, and compares how many black pixels each tab holds. An underline must add more than
// three black pixels. A doubled ampersand must add pixels, for the single ampersand it shows, but
// no underline.
TEST_F(TabPaintTest, AMnemonicIsUnderlinedAndADoubleAmpersandIsNot) {
    const struct {
        const char* plain;
        const char* marked;
        bool underlined;
    } cases[] = {{"Chart", "&Chart", true}, {"Chart", "Cha&&rt", false}};
    for (const auto& c : cases) {
        TUiCustomTabControl* a = AddTabs({c.plain}, 10, 10);
        TUiCustomTabControl* b = AddTabs({c.marked}, 10, 140);
        Settle();
        const Snapshot shot(form);
        const int plain = shot.Count(OnForm(a, 0), clBlack), marked = shot.Count(OnForm(b, 0), clBlack);
        if (c.underlined)
            EXPECT_GT(marked, plain + 3) << c.marked;
        else
            EXPECT_GT(marked, plain) << "one ampersand shows";
        if (!c.underlined) {
            // The ampersand is the only addition: no underline row below the caption.
            const TRect r = OnForm(b, 0);
            // A row counts if its longest unbroken run of black is over 8 pixels. The test takes
            // such a run as an underline and expects none.
            int rowsWithLongRuns = 0;
            for (int y = r.Top; y < r.Bottom; ++y) {
                int run = 0, longest = 0;
                for (int x = r.Left; x < r.Right; ++x) {
                    run = shot.At(x, y) == clBlack ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
                rowsWithLongRuns += longest > 8;
            }
            EXPECT_EQ(rowsWithLongRuns, 0);
        }
        // Both controls are freed each round, because the next case adds new ones at the same
        // places and the old ones would otherwise overlap them.
        a->Free();
        b->Free();
    }
}

// With BoldCurrentTab the active tab's caption is drawn bold, and only that one: the same caption
// runs wider on the active tab than on the other.
TEST_F(TabPaintTest, OnlyTheActiveCaptionIsBold) {
    // The unselected colour is set to the card's white and the outline to lime. As a result, any
    // pixel in a face that is neither white nor lime belongs to the caption, and its horizontal
    // extent gives the caption's width.
    for (bool bold : {false, true}) {
        TUiCustomTabControl* tabs = AddTabs({"Chart", "Chart"});
        tabs->SetUseGradients(false);
        tabs->SetHotTrack(false);
        tabs->SetColor(clWhite);
        tabs->TabColors()->SetUnselected(clWhite);
        tabs->SetFlatColor(clLime);
        tabs->SetBoldCurrentTab(bold);
        Settle();
        const Snapshot shot(form);
        auto captionWidth = [&](int index) {
            const TRect r = Inner(OnForm(tabs, index));
            // The bounds start crossed (left at the right edge, right at the left edge), so a face
            // with no caption pixels yields a negative width. The ASSERT on the inactive tab
            // catches that case.
            int left = r.Right, right = r.Left;
            for (int y = r.Top; y < r.Bottom; ++y)
                for (int x = r.Left; x < r.Right; ++x)
                    if (shot.At(x, y) != ColorToRGB(clWhite) && shot.At(x, y) != ColorToRGB(clLime))
                        left = std::min(left, x), right = std::max(right, x);
            return right - left;
        };
        const int active = captionWidth(0), other = captionWidth(1);
        ASSERT_GT(other, 0);
        // Bold must widen the active caption by at least two pixels. Without bold, both "Chart"
        // captions must measure exactly the same.
        if (bold)
            EXPECT_GT(active, other + 1);
        else
            EXPECT_EQ(active, other);
        tabs->Free();
    }
}

TEST_F(TabPaintTest, ImagesSitBesideTheCaptionAndDisabledTabsShowTheirOwnImage) {
    // Image 0 is a solid red 12 by 12 bitmap and image 1 a solid blue one. Each colour then
    // appears only where its image is drawn, and a fully shown image covers 144 pixels.
    auto* images = new TImageList(form, 12, 12);
    for (TColor color : {clRed, clBlue}) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetSize(12, 12);
        bitmap->Canvas()->Brush()->SetColor(color);
        bitmap->Canvas()->FillRect(TRect(0, 0, 12, 12));
        images->Add(bitmap.get(), nullptr);
    }
    TUiCustomTabControl* tabs = AddTabs({"One", "Two"});
    // The width is taken before images are assigned, so the later check sees exactly the 12 pixels
    // the image adds.
    const int plainWidth = OnForm(tabs, 1).Width();
    tabs->SetImages(images);
    for (int i = 0; i < 2; ++i) {
        tabs->GetTabDataList()->GetItem(i)->ImageIndex = 0;
        tabs->GetTabDataList()->GetItem(i)->DisabledIndex = 1;
    }
    tabs->GetTabDataList()->GetItem(0)->Enabled = false;
    tabs->Rebuild();
    // Tab 1 is made active after the rebuild, since tab 0 is now disabled.
    tabs->SetTabIndex(1);
    Settle();
    EXPECT_EQ(OnForm(tabs, 1).Width(), plainWidth + 12) << "the image widens the tab";
    const Snapshot shot(form);
    const TRect enabled = OnForm(tabs, 1), disabled = OnForm(tabs, 0);
    EXPECT_EQ(shot.Count(enabled, clRed), 144);
    EXPECT_EQ(shot.Count(disabled, clBlue), 144) << "the disabled image";
    // Nothing red may appear between the disabled tab's left edge and the enabled tab's left edge.
    // The disabled tab must draw only its DisabledIndex image.
    EXPECT_EQ(shot.Count(TRect(disabled.Left, disabled.Top, enabled.Left, disabled.Bottom), clRed), 0);
    int imageRight = 0, textLeft = 10000;
    for (int y = enabled.Top; y < enabled.Bottom; ++y)
        for (int x = enabled.Left; x < enabled.Right; ++x) {
            if (shot.At(x, y) == clRed) imageRight = std::max(imageRight, x);
            if (shot.At(x, y) == clBlack) textLeft = std::min(textLeft, x);
        }
    // The rightmost red column must lie left of the leftmost black caption pixel, putting the
    // image wholly before the text.
    EXPECT_LT(imageRight, textLeft) << "left of the caption";
}

// Each case gives the gradient direction and colour order that PaintGradient should reproduce for
// one orientation. The order is red to blue for top and left tabs, and reversed for bottom and
// right tabs.
TEST_F(TabPaintTest, UnselectedTabsShadeTowardTheCardOverTheirRectangle) {
    if (!FullColorSupported) GTEST_SKIP() << "gradients need full colour";
    const struct {
        TUiTabOrientation orientation;
        TGradientDirection direction;
        TColor from, to;
    } cases[] = {{toTop, gdHorizontalEnd, clRed, clBlue},
                 {toLeft, gdVerticalEnd, clRed, clBlue},
                 {toBottom, gdHorizontalEnd, clBlue, clRed},
                 {toRight, gdVerticalEnd, clBlue, clRed}};
    for (const auto& c : cases) {
        // One tab without a caption and none selected: its face is the bare gradient.
        auto* tabs = Add<TUiCustomTabControl>(10, 10, 300, 140);
        tabs->GetTabDataList()->Add(new TUiTabData);
        tabs->SetTabOrientation(c.orientation);
        tabs->TabColors()->SetUnselected(clRed);
        tabs->TabColors()->SetShadow(clBlue);
        tabs->SetFlatColor(clLime);
        Settle();
        ASSERT_EQ(tabs->TabIndex(), -1);
        const TRect rect = OnForm(tabs, 0);
        // OnForm added the control's (10, 10) offset. Subtracting it again gives the tab in the
        // control's own coordinates, which the region points and the card rectangle also use.
        const TRect tab(rect.Left - 10, rect.Top - 10, rect.Right - 10, rect.Bottom - 10);
        TBitmap expected;
        expected.SetSize(tabs->Width(), tabs->Height());
        // The reference gradient is painted into a bitmap the size of the control, over exactly
        // the tab's rectangle, so its pixels can be read at the same coordinates.
        PaintGradient(expected.Canvas(), tab, c.direction, c.from, c.to, 1);
        std::vector<POINT> outline;
        for (const TPoint& p : tabs->CalcMappedTabRegionPts(0)) outline.push_back({p.X, p.Y});
        // The polygon from the control's own outline points limits the comparison to pixels inside
        // the tab's shape. DeleteObject below releases it.
        HRGN region = CreatePolygonRgn(outline.data(), static_cast<int>(outline.size()), ALTERNATE);
        const TRect card = tabs->CalcMappedCardRect(0);
        const Snapshot shot(form);
        int compared = 0, differing = 0;
        // Both ends are inclusive, so the edges of the tab's rectangle are compared too.
        for (int y = tab.Top; y <= tab.Bottom; ++y)
            for (int x = tab.Left; x <= tab.Right; ++x) {
                const bool onCard =
                    x >= card.Left && x <= card.Right && y >= card.Top && y <= card.Bottom;
                const TColor seen = shot.At(x + 10, y + 10);
                // Skipped pixels are those outside the shape, those on the card, and those that
                // are lime, which is the outline colour.
                if (!PtInRegion(region, x, y) || onCard || seen == clLime) continue;
                ++compared;
                // Only the first mismatch is reported in detail. differing counts all mismatches
                // for the final EXPECT.
                if (seen != expected.Canvas()->Pixels(x, y) && differing++ == 0)
                    ADD_FAILURE() << c.orientation << " at " << x << "," << y << std::hex << ": "
                                  << seen << " instead of " << expected.Canvas()->Pixels(x, y);
            }
        DeleteObject(region);
        // Requiring more than 100 compared pixels keeps the test from passing when the filters
        // leave nothing to check.
        EXPECT_GT(compared, 100) << c.orientation;
        EXPECT_EQ(differing, 0) << c.orientation;
        tabs->Free();
    }
}

TEST_F(TabPaintTest, ATabLeftWithoutLengthIsNotDrawn) {
    // Round tabs at the bottom of a control so narrow that the tabs after the active one keep
    // no length at all.
    for (int width = 20; width < 120; ++width) {
        TUiCustomTabControl* tabs = AddTabs({"A", "B", "C"});
        tabs->SetBounds(10, 10, width, 100);
        tabs->SetTabStyle(tsRoundCorners);
        tabs->SetTabOrientation(toBottom);
        tabs->SetFlatColor(clLime);
        tabs->CheckCalcNeeded();
        if (OnForm(tabs, 2).Width() != 0) {
            tabs->Free();
            continue;
        }
        Settle();
        const TRect active = OnForm(tabs, 0);
        // GetIndexRect is in the control's coordinates. The +11 shifts below map it onto the form
        // with one extra row.
        const TRect strip = tabs->GetIndexRect();
        const Snapshot shot(form);
        // This region starts one column past the active tab and runs to the control's right edge
        // across the strip. No lime outline may be drawn there for the lengthless tabs.
        const TRect beyond(active.Right + 1, strip.Top + 11, width + 10, strip.Bottom + 11);
        EXPECT_EQ(shot.Count(beyond, clLime), 0) << "width " << width;
        // The return ends the test after the first width that leaves tab 2 without length. The
        // FAIL below is reached only if no width did.
        return;
    }
    FAIL() << "no width leaves the tabs without length";
}

TEST_F(TabPaintTest, APaintAfterAHotTrackRepaintShowsTheShadowAgain) {
    form->SetColor(clSilver);
    TUiCustomTabControl* tabs = AddTabs({"One", "Two"});
    HoverOver(tabs, 1);
    ASSERT_EQ(tabs->HotTabIndex(), 1);
    // Another window uncovers the control: the system, not the control, asks for the paint.
    InvalidateRect(tabs->WindowHandle(), nullptr, FALSE);
    UpdateWindow(tabs->WindowHandle());
    const Snapshot shot(form);
    const int right = tabs->Left() + tabs->Width() - 1, bottom = tabs->Top() + tabs->Height() - 1;
    EXPECT_EQ(shot.At(right - 1, tabs->Top() + 60), BlendColors(clBlack, clSilver, 30));
    EXPECT_EQ(shot.At(tabs->Left() + 200, bottom), BlendColors(clBlack, clSilver, 15));
}

TEST_F(TabPaintTest, ATabPaintThatFailsLeavesTheNextPaintWhole) {
    TUiCustomTabControl* tabs = AddTabs({"One", "Two"});
    Settle();
    // The handler throws for tab 1 only while fail is set. The other tabs, and every later paint,
    // run it without effect.
    bool fail = true;
    tabs->OnPaintTabBackground = [&](TObject*, TCanvas*, int index, const TRect&, bool&) {
        if (fail && index == 1) throw Exception("no paint");
    };
    std::vector<std::string> reported;
    // The handler collects each reported message and is removed right after the Repaint.
    // Exceptions raised later are then not written into this test's local vector.
    Application->OnException = [&](TObject*, Exception* e) { reported.push_back(e->Message().c_str()); };
    tabs->Repaint();
    Application->OnException = nullptr;
    // Exactly one report is expected from the failed paint of tab 1.
    ASSERT_EQ(reported, std::vector<std::string>{"no paint"});
    fail = false;
    tabs->SetColor(clYellow);
    Settle();
    // Point (200, 80) in the control lies on the card below the strip. It must turn yellow after
    // the colour change, so the paint after the failure still reaches the card.
    EXPECT_EQ(Snapshot(form).At(tabs->Left() + 200, tabs->Top() + 80), clYellow)
        << "the card is painted outside the failed tab's outline";
}

// Every orientation is checked with both a slanted and a rounded style, with the frame full and
// not full. Each control is freed before the next is added in the same place.
TEST_F(TabPaintTest, TheCardStaysOpenUnderTheActiveTab) {
    for (TUiTabOrientation orientation : {toTop, toLeft, toBottom, toRight})
        for (TUiTabStyle style : {tsSingleSlant, tsRoundCorners})
            for (bool full : {true, false}) {
                TUiCustomTabControl* tabs = AddPlainTabs(orientation, style);
                tabs->SetShowFullFrame(full);
                Settle();
                const Snapshot shot(form);
                // A and B, the ends of the active tab's base.
                const std::vector<TPoint> outline = tabs->CalcMappedTabRegionPts(1);
                // a and b are the first and last outline points, which the test takes as the ends
                // of the active tab's base.
                const TPoint a = outline.front(), b = outline.back();
                const TRect k = tabs->CalcMappedCardRect(0);
                // The frame's edge on the strip side (one pixel outside the card when the frame
                // is not full, except on top), open from `first` to `last` along it; the edge
                // across from it shows only in a full frame.
                const bool across = orientation == toTop || orientation == toBottom;
                // line is the depth of the strip-side frame edge. first and last are the base's
                // inner ends along that edge. opposite is the depth of the edge across the card.
                // Adding or subtracting !full moves the edge one pixel outward when the frame is
                // not full.
                int line = 0, first = 0, last = 0, opposite = 0;
                switch (orientation) {
                case toTop:
                    line = k.Top, first = a.X + 1, last = b.X - 1, opposite = k.Bottom - 2;
                    break;
                case toBottom:
                    line = k.Bottom + !full, first = a.X + 1, last = b.X - 1, opposite = k.Top;
                    break;
                case toLeft:
                    // For left tabs, b is the upper end of the base, so first comes from b and
                    // last from a.
                    line = k.Left - !full, first = b.Y + 1, last = a.Y - 1, opposite = k.Right;
                    break;
                case toRight:
                    line = k.Right + !full, first = a.Y + 1, last = b.Y - 1, opposite = k.Left;
                    break;
                }
                // at() takes a position along the edge and a depth across it, swaps them into x
                // and y for left and right tabs, and adds the control's (10, 10) offset.
                auto at = [&](int along, int depth) {
                    return across ? shot.At(along + 10, depth + 10) : shot.At(depth + 10, along + 10);
                };
                const std::string where = std::to_string(orientation) + " " + std::to_string(style) +
                                          (full ? " full" : " open");
                // Three pixels beyond each end of the base, the frame line is drawn. Between them,
                // two pixels in from each end, only the white of the card and the active tab
                // shows.
                EXPECT_EQ(at(first - 3, line), clLime) << where;
                EXPECT_EQ(at(last + 3, line), clLime) << where;
                for (int p = first + 2; p <= last - 2; ++p)
                    EXPECT_EQ(at(p, line), clWhite) << where << " " << p;
                const int middle = across ? (k.Left + k.Right) / 2 : (k.Top + k.Bottom) / 2;
                // The opposite edge, sampled at its middle, is lime only when the full frame is
                // on.
                EXPECT_EQ(at(middle, opposite) == clLime, full) << where;
                tabs->Free();
            }
}

// The active tab 1 is sampled four pixels in from its straight leading end, going inward from the
// outer edge. The expected sequence is the lime outline, three pixels of blue bar, then the white
// face.
TEST_F(TabPaintTest, BarsLieAlongTheOuterEdgeOfTheirTabs) {
    for (TUiTabOrientation orientation : {toTop, toLeft, toBottom, toRight}) {
        TUiCustomTabControl* tabs = AddPlainTabs(orientation, tsSingleSlant);
        tabs->SetHotTrack(true);
        tabs->TabColors()->SetHighlightBar(clBlue);
        Settle();
        const Snapshot shot(form);
        const TRect r = OnForm(tabs, 1);
        // From the outline on the outer edge inward, near the tab's straight leading end: the
        // bar is three pixels deep.
        std::vector<TColor> inward;
        for (int i = 0; i < 5; ++i) {
            switch (orientation) {
            case toTop: inward.push_back(shot.At(r.Left + 4, r.Top + i)); break;
            case toBottom: inward.push_back(shot.At(r.Left + 4, r.Bottom - i)); break;
            case toLeft: inward.push_back(shot.At(r.Left + i, r.Bottom - 4)); break;
            case toRight: inward.push_back(shot.At(r.Right - i, r.Top + 4)); break;
            }
        }
        EXPECT_EQ(inward, (std::vector<TColor>{clLime, clBlue, clBlue, clBlue, clWhite})) << orientation;
        tabs->Free();
    }
}

// The rectangle and height are the active tab's on the form. For example, a 30-pixel-high
// single-slant tab gives a left side at L + 4 and a right side at R - 31. The h / 2 rounds down,
// so an odd height of 31 gives the same R - 31.
TEST_F(TabPaintTest, TheFocusRectangleFramesTheFaceOfTheActiveTab) {
    // Left and right edges of the face of a top tab (L, R its rectangle, h its height),
    // less one pixel at the left: where the focus rectangle's sides run.
    const struct {
        TUiTabStyle style;
        std::function<int(int L, int h)> left;
        std::function<int(int R, int h)> right;
    } cases[] = {
        {tsSingleSlant, [](int L, int) { return L + 4; },
         [](int R, int h) { return R - 2 * (h / 2) - 1; }},
        {tsBackSlant, [](int L, int h) { return L + 2 * (h / 2); }, [](int R, int) { return R - 5; }},
        {tsDoubleSlant, [](int L, int h) { return L + h; }, [](int R, int h) { return R + 1 - h; }},
        {tsCutCorner, [](int L, int) { return L + 6 + 3; }, [](int R, int) { return R - 6 - 4; }},
        {tsRoundCorners, [](int L, int) { return L + 4; }, [](int R, int) { return R - 5; }}};
    for (const auto& c : cases) {
        TUiCustomTabControl* tabs = AddPlainTabs(toTop, c.style);
        tabs->SetTabWidth(110);
        tabs->SetTabHeight(30);
        tabs->GetTabDataList()->GetItem(1)->Caption = "A";
        tabs->Rebuild();
        // The control takes focus before painting, so the focus rectangle is drawn on its active
        // tab.
        tabs->SetFocus();
        Settle();
        const TRect r = OnForm(tabs, 1);
        const int left = c.left(r.Left, r.Height()), right = c.right(r.Right, r.Height());
        // dots counts non-white pixels in one column of the face, keeping 8 rows clear at the top
        // and bottom so the outline and bars stay out. The one-letter caption keeps text away from
        // the side columns.
        auto dots = [&](const Snapshot& shot, int x) {
            int n = 0;
            for (int y = r.Top + 8; y < r.Bottom - 8; ++y) n += shot.At(x, y) != clWhite;
            return n;
        };
        {
            const Snapshot shot(form);
            // The column of each side must carry dots, and the column just outside it none. This
            // pins each side to an exact column.
            EXPECT_GT(dots(shot, left), 2) << c.style;
            EXPECT_EQ(dots(shot, left - 1), 0) << c.style;
            EXPECT_GT(dots(shot, right), 2) << c.style;
            EXPECT_EQ(dots(shot, right + 1), 0) << c.style;
        }
        tabs->SetShowFocusRect(false);
        Settle();
        EXPECT_EQ(dots(Snapshot(form), left), 0) << c.style;
        tabs->Free();
    }
}

// With tab 2 active, the test reads the left-edge pixel of tabs 1 and 2, two rows above the
// bottom. Tab 1's edge shows tab 0's aqua because tab 0 is drawn over it. The active tab 2 keeps
// its lime outline because it is drawn over both neighbours.
TEST_F(TabPaintTest, EachTabLiesOverItsRightNeighbourAndTheActiveOneOverBoth) {
    TUiCustomTabControl* tabs = AddPlainTabs(toTop, tsSingleSlant);
    tabs->SetTabIndex(2);
    Settle();
    const Snapshot shot(form);
    const int row = OnForm(tabs, 1).Bottom - 2;
    EXPECT_EQ(shot.At(OnForm(tabs, 1).Left, row), clAqua) << "the first tab hides the second's edge";
    EXPECT_EQ(shot.At(OnForm(tabs, 2).Left, row), clLime) << "the active tab shows its edge";
}

}  // namespace
