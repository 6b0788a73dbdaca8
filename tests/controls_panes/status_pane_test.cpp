// Status pane base and progress pane: auto-size, caption placement, frames and dividers as
// painted, blinking, the size grip seen through a pane, frame controller, hints, glyphs, and
// the progress bar counted in parts and drawn in its styles.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include <windowsx.h>

#include "UiFrameController.h"
#include "UiProgressStatus.h"
#include "cl_actions.h"
#include "cl_imagelist.h"
#include "pane_fixture.h"

namespace {

// With no caption the width stays at 40 for each frame style tried; a caption adds 10 to its text
// width, and the width is measured again after each caption, offset or font change.
TEST_F(PaneTest, AutoSizeMeasuresTheWholeCaption) {
    auto* pane = AddPane<TUiStatusPane>();
    pane->SetAutoSize(true);
    for (TFrameStyle style : {fsNone, fsFlat, fsFlatBold}) {
        pane->SetFrameStyle(style);
        pane->SetCaption("");
        EXPECT_EQ(pane->Width(), 40) << style;
    }
    pane->SetCaption("Ready");
    EXPECT_EQ(pane->Width(), TextWidth(pane->Font(), "Ready") + 10);
    // 300 characters with the wide letters last, so a measure that stopped short of the end would
    // miss the widest part of the caption.
    const AnsiString longCaption = AnsiString(std::string(290, 'x').c_str()) + "WWWWWWWWWW";
    pane->SetCaption(longCaption);
    EXPECT_EQ(pane->Width(), TextWidth(pane->Font(), longCaption) + 10);
    // Raising the offset to 5 adds 3 pixels: 13 over the text width against 10 before.
    pane->SetCaptionOffset(5);
    EXPECT_EQ(pane->Width(), TextWidth(pane->Font(), longCaption) + 13);
    // The expectation reads TextWidth after the size change, so the pane must have measured again
    // with the larger font.
    pane->Font()->SetSize(20);
    EXPECT_EQ(pane->Width(), TextWidth(pane->Font(), longCaption) + 13);
}

TEST_F(PaneTest, CaptionRectangleShrinksByBorderAndFrame) {
    auto* pane = AddPane<TUiStatusPane>();
    const struct {
        TFrameStyle style;
        int border, inset;
    } cases[] = {{fsNone, 1, 1}, {fsFlat, 1, 2}, {fsStatus, 0, 1}, {fsFlatBold, 1, 3},
                 {fsLowered, 2, 4}, {fsButtonUp, 0, 2}};
    for (const auto& c : cases) {
        pane->SetFrameStyle(c.style);
        pane->SetBorderWidth(c.border);
        const TRect r = pane->GetCaptionRect();
        EXPECT_EQ(r.Left, c.inset) << c.style;
        EXPECT_EQ(r.Top, c.inset) << c.style;
        EXPECT_EQ(r.Right, pane->Width() - c.inset) << c.style;
        EXPECT_EQ(r.Bottom, pane->Height() - c.inset) << c.style;
    }
}

TEST_F(PaneTest, OpaquePaneDrawsFillFlatFrameWithOpenCornersAndCaption) {
    auto* pane = AddPane<TUiStatusPane>(120);
    pane->SetParentColor(false);
    pane->SetColor(clYellow);
    pane->SetTransparent(false);
    pane->SetFlatColor(clRed);
    pane->SetFlatColorAdjustment(0);
    pane->Font()->SetColor(clBlue);
    pane->SetCaption("MMMM");
    Application->ProcessMessages();
    Snapshot shot(form);
    const int h = pane->Height();
    // At width 120 the flat frame lies at columns 1 and 118, one pixel in from each edge, while
    // column 0 and the corner pixel (1, 1) keep the fill, so the frame leaves its corners open.
    EXPECT_EQ(shot.At(At(pane, 1, h / 2).X, At(pane, 1, h / 2).Y), ColorToRGB(clRed)) << "left";
    EXPECT_EQ(shot.At(At(pane, 118, h / 2).X, At(pane, 118, h / 2).Y), ColorToRGB(clRed));
    EXPECT_EQ(shot.At(At(pane, 1, 1).X, At(pane, 1, 1).Y), ColorToRGB(clYellow)) << "corner";
    EXPECT_EQ(shot.At(At(pane, 0, h / 2).X, At(pane, 0, h / 2).Y), ColorToRGB(clYellow));
    EXPECT_GT(shot.Count(Area(pane), clBlue), 10) << "caption";
    EXPECT_GT(shot.Count(Area(pane), clYellow), 100) << "fill";

    // A fill colour of its own clears ParentFillColor; disabled, the caption is drawn in
    // clBtnShadow instead of the font's blue, still on the lime fill.
    pane->SetFillColor(clLime);
    EXPECT_FALSE(pane->ParentFillColor());
    pane->SetEnabled(false);
    Application->ProcessMessages();
    Snapshot disabled(form);
    EXPECT_EQ(disabled.Count(Area(pane), clBlue), 0);
    EXPECT_GT(disabled.Count(Area(pane), clBtnShadow), 10);
    EXPECT_GT(disabled.Count(Area(pane), clLime), 100) << "caption background";
}

// The fill follows the pane's colour until a fill colour of its own is set; setting the one it
// has sets nothing.
TEST_F(PaneTest, TheFillFollowsTheColourUntilAnotherFillIsSet) {
    auto* pane = AddPane<TUiStatusPane>(120);
    pane->SetTransparent(false);
    // Setting the fill to the value it already has must leave ParentFillColor true.
    pane->SetFillColor(pane->FillColor());
    EXPECT_TRUE(pane->ParentFillColor()) << "an unchanged fill";
    // While ParentColor holds, the pane takes the bar's colour, and the fill follows the pane.
    bar->SetColor(clAqua);
    EXPECT_EQ(pane->Color(), clAqua);
    EXPECT_EQ(pane->FillColor(), clAqua) << "follows the parent colour";
    pane->SetParentColor(false);
    pane->SetColor(clYellow);
    EXPECT_EQ(pane->FillColor(), clYellow) << "follows the own colour";
    pane->SetFillColor(clLime);
    EXPECT_FALSE(pane->ParentFillColor());
    pane->SetColor(clTeal);
    EXPECT_EQ(pane->FillColor(), clLime);
    // Switching ParentFillColor back on takes the pane's current colour, teal, with no further
    // colour change needed.
    pane->SetParentFillColor(true);
    EXPECT_EQ(pane->FillColor(), clTeal) << "taken again at once";
}

TEST_F(PaneTest, GradientStatusBarDrawsDividersExceptAtTheLeftEnd) {
    bar->SetVisualStyle(vsGradient);
    auto* first = AddPane<TUiStatusPane>(100);
    auto* second = AddPane<TUiStatusPane>(100);
    Application->ProcessMessages();
    TColor light, dark, divider;
    GetGradientStatusBarColors(bar->GradientColorStyle(), light, dark, divider);
    Snapshot shot(form);
    const int y = first->Height() / 2;
    // Column 1 of each pane at mid-height: only the second pane, which has a pane on its left,
    // carries the divider.
    const TPoint firstEdge = At(first, 1, y), secondEdge = At(second, 1, y);
    EXPECT_NE(shot.At(firstEdge.X, firstEdge.Y), ColorToRGB(divider));
    EXPECT_EQ(shot.At(secondEdge.X, secondEdge.Y), ColorToRGB(divider));
    const TPoint inside = At(second, 50, y);
    EXPECT_NE(shot.At(inside.X, inside.Y), ColorToRGB(divider)) << "no frame";
}

TEST_F(PaneTest, PaneLoadedWithOwnColourPaintsOpaque) {
    // Between BeginLoading and EndLoading the settings arrive as a form stream would set them; the
    // checks show what the end of loading derives: an own colour makes the pane opaque, the
    // caption colour comes from the font, and auto-size gives the empty-caption width of 40.
    BeginLoading(form);
    auto* pane = new TUiStatusPane(form);
    pane->SetParent(bar);
    pane->SetParentColor(false);
    pane->SetColor(clAqua);
    pane->SetAutoSize(true);
    pane->Font()->SetColor(clMaroon);
    EndLoading(form);
    EXPECT_FALSE(pane->Transparent());
    EXPECT_EQ(pane->CaptionColor(), clMaroon);
    EXPECT_EQ(pane->Width(), 40);
    EXPECT_EQ(pane->FillColor(), clAqua);
}

// Every setter of the pane repaints it when its value changes, and only then: switching the
// blinking on too, whose colour waits for the timer's next tick.
TEST_F(PaneTest, EverySetterRepaintsThePaneOnlyWhenItsValueChanges) {
    auto* pane = AddPane<TUiStatusPane>();
    // Each setter sets a value that differs from a new pane's, since its first call must queue a
    // repaint; the second call sets the same value again and must queue none.
    const std::pair<const char*, std::function<void()>> setters[] = {
        {"Alignment", [pane] { pane->SetAlignment(taCenter); }},
        {"DefaultWidth", [pane] { pane->SetDefaultWidth(60); }},
        {"Blinking", [pane] { pane->SetBlinking(true); }},
        {"BlinkColor", [pane] { pane->SetBlinkColor(clRed); }},
        {"BorderWidth", [pane] { pane->SetBorderWidth(3); }},
        {"Caption", [pane] { pane->SetCaption("Ready"); }},
        {"CaptionOffset", [pane] { pane->SetCaptionOffset(5); }},
        {"FillColor", [pane] { pane->SetFillColor(clYellow); }},
        {"ParentFillColor", [pane] { pane->SetParentFillColor(true); }},
        {"FlatColor", [pane] { pane->SetFlatColor(clNavy); }},
        {"FlatColorAdjustment", [pane] { pane->SetFlatColorAdjustment(-10); }},
        {"FrameStyle", [pane] { pane->SetFrameStyle(fsRaised); }},
        {"Transparent", [pane] { pane->SetTransparent(false); }},
    };
    // A repaint counts only if the bar's update region meets the pane's bounds, taken in the bar's
    // client coordinates.
    const auto repaintPending = [this, pane] {
        RECT update{};
        if (!GetUpdateRect(bar->Handle(), &update, FALSE)) return false;
        RECT area = {pane->Left(), pane->Top(), pane->Left() + pane->Width(),
                     pane->Top() + pane->Height()}, both{};
        return IntersectRect(&both, &update, &area) != FALSE;
    };
    for (const auto& [name, set] : setters) {
        SCOPED_TRACE(name);
        // Messages are pumped and the bar validated first, so only the setter's own invalidation
        // is seen.
        Application->ProcessMessages();
        ValidateRect(bar->Handle(), nullptr);
        set();
        EXPECT_TRUE(repaintPending()) << "changed";
        ValidateRect(bar->Handle(), nullptr);
        set();
        EXPECT_FALSE(repaintPending()) << "unchanged";
    }
    // Blinking is turned off again so the pane takes no further part in the blinking.
    pane->SetBlinking(false);
}

TEST_F(PaneTest, BlinkingPanesShareThePhaseAndTheIntervals) {
    auto* a = AddPane<TUiStatusPane>();
    auto* b = AddPane<TUiStatusPane>();
    for (auto* pane : {a, b}) {
        pane->SetCaption("Busy");
        pane->SetBlinkColor(clRed);
        pane->SetBlinking(true);
    }
    // An interval set on one pane is read back from the other, so the intervals are shared rather
    // than kept per pane.
    a->SetBlinkIntervalOn(120);
    EXPECT_EQ(b->GetBlinkIntervalOn(), 120);
    a->SetBlinkIntervalOff(80);
    EXPECT_EQ(b->GetBlinkIntervalOff(), 80);
    // PumpUntil runs messages until the condition holds or the 30000 limit passes; b is checked
    // right when a changes, which shows both panes switch on the same tick.
    ASSERT_TRUE(PumpUntil([&] { return a->CaptionColor() == clRed; }, 30000));
    EXPECT_EQ(b->CaptionColor(), clRed);
    ASSERT_TRUE(PumpUntil([&] { return a->CaptionColor() != clRed; }, 30000));
    EXPECT_EQ(b->CaptionColor(), b->Font()->Color());
    ASSERT_TRUE(PumpUntil([&] { return a->CaptionColor() == clRed; }, 30000));
    // Stopping restores the font colour at once, without waiting for a tick, and only a's
    // CM_GETBLINKING answer turns to 0.
    a->SetBlinking(false);
    EXPECT_EQ(a->CaptionColor(), a->Font()->Color()) << "restored at once";
    EXPECT_EQ(a->Perform(CM_GETBLINKING), 0);
    EXPECT_EQ(b->Perform(CM_GETBLINKING), 1);
    // A bsOff blink sent to a pane that no longer blinks leaves its caption colour alone.
    a->Perform(CM_BLINK, bsOff);
    EXPECT_EQ(a->CaptionColor(), a->Font()->Color()) << "not blinking";
    // The intervals are set to 500 each before the test ends, as they are shared by the blinking
    // panes.
    a->SetBlinkIntervalOn(500);
    a->SetBlinkIntervalOff(500);
}

// A status bar that answers the non-client hit test itself, and keeps the point it was asked.
class TGripAnsweringBar : public TUiStatusBar {
public:
    explicit TGripAnsweringBar(TComponent* owner) : TUiStatusBar(owner) {}
    std::vector<TPoint> asked;
    // Only WM_NCHITTEST is answered here, with HTBOTTOMRIGHT and the point taken from the signed
    // coordinates in LParam; every other message goes to the base status bar.
    void Dispatch(TMessage& message) override {
        if (message.Msg != WM_NCHITTEST) return TUiStatusBar::Dispatch(message);
        asked.push_back(TPoint(GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)));
        message.Result = HTBOTTOMRIGHT;
    }
};

TEST_F(PaneTest, SizeGripAnswersThroughThePaneUnderIt) {
    // The fixture's bar is replaced by the answering bar so that panes added afterwards go onto
    // it.
    bar->Free();
    auto* gripBar = new TGripAnsweringBar(form);
    bar = gripBar;
    bar->SetParent(form);
    bar->SetVisualStyle(vsClassic);
    bar->SetShowSizeGrip(true);
    auto* left = AddPane<TUiStatusPane>(100);
    auto* right = AddPane<TUiStatusPane>(100, alClient);
    Application->ProcessMessages();
    // edge is the bar's right client edge in the right pane's coordinates, the end the
    // client-aligned pane fills to.
    const int edge = bar->GetClientRect().Right - right->Left();
    EXPECT_TRUE(right->UnderSizeGrip(right->ClientRect()));
    EXPECT_FALSE(left->UnderSizeGrip(left->ClientRect()));
    const struct {
        int x;
        bool grip;
    } cases[] = {{10, false}, {edge - 13, false}, {edge - 12, true}, {edge - 1, true}};
    for (const auto& c : cases) {
        gripBar->asked.clear();
        EXPECT_EQ(right->Perform(CM_HITTEST, 0, MAKELPARAM(c.x, 5)), c.grip ? HTBOTTOMRIGHT : HTCLIENT)
            << c.x;
        // Inside the grip the bar is asked once, at the pane point turned into screen coordinates;
        // outside it the bar is not asked at all.
        const std::vector<TPoint> asked =
            c.grip ? std::vector<TPoint>{right->ClientToScreen(TPoint(c.x, 5))} : std::vector<TPoint>{};
        EXPECT_EQ(gripBar->asked, asked) << "the bar is asked at the screen point, " << c.x;
    }
    bar->SetShowSizeGrip(false);
    EXPECT_EQ(right->Perform(CM_HITTEST, 0, MAKELPARAM(edge - 1, 5)), HTCLIENT);
}

TEST_F(PaneTest, FrameControllerSettingsAreTakenAsAdmitted) {
    auto* pane = AddPane<TUiStatusPane>();
    auto* controller = new TUiFrameController(form);
    // Style and colour are set while the controller's frame is not visible, and the pane keeps
    // fsFlat until SetFrameVisible(true).
    controller->SetFrameStyle(fsLowered);
    controller->SetFrameColor(clRed);
    pane->SetFrameController(controller);
    EXPECT_EQ(pane->FrameStyle(), fsFlat) << "frame not visible";
    controller->SetFrameVisible(true);
    EXPECT_EQ(pane->FrameStyle(), fsLowered);
    // Taking the controller's colour also sets the flat colour adjustment to 0.
    EXPECT_EQ(pane->FlatColor(), clRed);
    EXPECT_EQ(pane->FlatColorAdjustment(), 0);
    auto* other = AddPane<TUiStatusPane>();
    // The mask clears only the frame style's bit, so this pane keeps fsFlat yet still takes the
    // colour.
    other->SetFrameControllerNotifications(AllFrameControllerNotifications &
                                           ~(1u << fcpFrameStyle));
    other->SetFrameController(controller);
    EXPECT_EQ(other->FrameStyle(), fsFlat);
    EXPECT_EQ(other->FlatColor(), clRed);
    // Freeing the controller clears it from each pane that uses it.
    controller->Free();
    EXPECT_EQ(pane->FrameController(), nullptr);
    EXPECT_EQ(other->FrameController(), nullptr);
}

TEST_F(PaneTest, AutoHintTakesTheHintActionsText) {
    auto* pane = AddPane<TUiStatusPane>();
    auto* action = new THintAction(form);
    action->SetHint("Saving the report");
    // Without AutoHint the pane declines the hint action, returning false and leaving the caption
    // empty.
    EXPECT_FALSE(pane->ExecuteAction(action));
    EXPECT_EQ(pane->Caption(), "");
    pane->SetAutoHint(true);
    EXPECT_TRUE(pane->ExecuteAction(action));
    EXPECT_EQ(pane->Caption(), "Saving the report");
}

TEST_F(PaneTest, GlyphStripSetsItsCellCount) {
    auto* pane = AddPane<TUiGlyphStatus>();
    const struct {
        int width, height, before, after;
    } cases[] = {{48, 16, 1, 3}, {80, 16, 2, 1}, {20, 16, 2, 2}, {64, 16, 1, 4}};
    for (const auto& c : cases) {
        pane->SetNumGlyphs(c.before);
        TBitmap strip;
        strip.SetSize(c.width, c.height);
        pane->SetGlyph(&strip);
        EXPECT_EQ(pane->NumGlyphs(), c.after) << c.width;
    }
    pane->SetAutoSize(true);
    pane->SetCaption("Ok");
    // The last strip's 16-pixel cell plus 2 more are added to the 10 an auto-sized caption takes.
    EXPECT_EQ(pane->Width(), TextWidth(pane->Font(), "Ok") + 10 + 2 + 16);
}

TEST_F(PaneTest, DisabledGlyphPaneShowsTheSecondCell) {
    auto* pane = AddPane<TUiGlyphStatus>(80);
    TBitmap strip;
    strip.SetSize(32, 16);
    strip.Canvas()->Brush()->SetColor(clRed);
    strip.Canvas()->FillRect(TRect(0, 0, 16, 16));
    strip.Canvas()->Brush()->SetColor(clBlue);
    strip.Canvas()->FillRect(TRect(16, 0, 32, 16));
    // The bottom-left pixel of each cell turns fuchsia, which then becomes the transparent colour,
    // so the counts below show it is left out.
    strip.Canvas()->SetPixels(0, 15, clFuchsia);
    strip.Canvas()->SetPixels(16, 15, clFuchsia);
    strip.SetTransparentColor(clFuchsia);
    pane->SetGlyph(&strip);
    ASSERT_EQ(pane->NumGlyphs(), 2);
    Application->ProcessMessages();
    // Only the first 24 pixels of the pane are counted, where the glyph is drawn.
    const TRect strip20(Area(pane).Left, Area(pane).Top, Area(pane).Left + 24, Area(pane).Bottom);
    Snapshot enabled(form);
    EXPECT_GT(enabled.Count(strip20, clRed), 100);
    EXPECT_EQ(enabled.Count(strip20, clBlue), 0);
    EXPECT_EQ(enabled.Count(strip20, clFuchsia), 0) << "transparent colour left out";
    pane->SetEnabled(false);
    Application->ProcessMessages();
    Snapshot disabled(form);
    EXPECT_GT(disabled.Count(strip20, clBlue), 100);
    EXPECT_EQ(disabled.Count(strip20, clRed), 0);
    // With the count back at 1 there is no second cell, and the disabled pane shows the red first
    // cell.
    pane->SetNumGlyphs(1);
    Application->ProcessMessages();
    Snapshot single(form);
    EXPECT_GT(single.Count(strip20, clRed), 100);
}

TEST_F(PaneTest, ImageListPictureReplacesTheGlyphAndFollowsTheList) {
    auto* pane = AddPane<TUiGlyphStatus>(80);
    auto* images = new TImageList(form, 12, 12);
    TBitmap cell;
    cell.SetSize(24, 12);
    cell.Canvas()->Brush()->SetColor(clRed);
    cell.Canvas()->FillRect(TRect(0, 0, 12, 12));
    cell.Canvas()->Brush()->SetColor(clBlue);
    cell.Canvas()->FillRect(TRect(12, 0, 24, 12));
    // The 24-wide bitmap goes into a 12 by 12 list, giving image 0 red and image 1 blue, as the
    // checks below use them.
    images->Add(&cell, nullptr);
    TBitmap glyph;
    glyph.SetSize(16, 16);
    glyph.Canvas()->Brush()->SetColor(clLime);
    glyph.Canvas()->FillRect(TRect(0, 0, 16, 16));
    glyph.Canvas()->SetPixels(0, 15, clFuchsia);  // the transparent colour
    pane->SetGlyph(&glyph);
    pane->SetImages(images);
    const TRect picture(Area(pane).Left, Area(pane).Top, Area(pane).Left + 20, Area(pane).Bottom);
    auto shown = [&](TColor color) {
        Application->ProcessMessages();
        return Snapshot(form).Count(picture, color);
    };
    // Until an image index is chosen the glyph is drawn, though a list is set.
    EXPECT_EQ(shown(clRed), 0) << "no image chosen: the glyph";
    EXPECT_GT(shown(clLime), 100);
    pane->SetImageIndex(0);
    EXPECT_GT(shown(clRed), 100);
    EXPECT_EQ(shown(clLime), 0);
    pane->SetDisabledIndex(1);
    pane->SetEnabled(false);
    EXPECT_GT(shown(clBlue), 100);
    EXPECT_EQ(shown(clRed), 0);
    // Freeing the list clears the pane's reference, and painting falls back to the lime glyph.
    images->Free();
    EXPECT_EQ(pane->Images(), nullptr);
    EXPECT_GT(shown(clLime), 0) << "back to the glyph";
}

TEST_F(PaneTest, ProgressCountsPartsRoundingHalvesToEven) {
    auto* pane = AddPane<TUiProgressStatus>();
    pane->SetTotalParts(8);
    // Eight parts step by 12.5 percent, and the halves go to the even neighbour: 12.5 to 12, 37.5
    // to 38, 62.5 to 62, 87.5 to 88.
    const int expected[] = {12, 25, 38, 50, 62, 75, 88, 100};
    for (int percent : expected) {
        pane->IncPartsByOne();
        EXPECT_EQ(pane->Percent(), percent) << pane->PartsComplete();
    }
    // A new total resets the parts done to 0; a count past the total, 20 of 10, is held at 10.
    pane->SetTotalParts(10);
    EXPECT_EQ(pane->PartsComplete(), 0u);
    EXPECT_EQ(pane->Percent(), 0);
    pane->SetPartsComplete(20);
    EXPECT_EQ(pane->PartsComplete(), 10u);
    EXPECT_EQ(pane->Percent(), 100);
    pane->SetTotalParts(0);
    EXPECT_EQ(pane->PartsComplete(), 0u);
    EXPECT_EQ(pane->Percent(), 0);
    // With a total of 0 a percent set directly is kept, and a parts count of 5 does not change it.
    pane->SetPercent(30);
    pane->SetPartsComplete(5);
    EXPECT_EQ(pane->Percent(), 30) << "parts not counted";
}

// A progress pane that counts its paintings.
class TCountedProgress : public TUiProgressStatus {
public:
    using TUiProgressStatus::TUiProgressStatus;
    int paints = 0;

protected:
    void Paint() override {
        ++paints;
        TUiProgressStatus::Paint();
    }
};

// A new percentage is painted at once, with no message taken (the main thread stepping the bar
// takes none); the percentage shown already paints nothing.
TEST_F(PaneTest, ProgressPaintsANewPercentAtOnceAndTheSameOneNotAtAll) {
    // Created directly so the paint counter can be read; counting starts after the first pump, so
    // only SetPercent's painting is counted.
    auto* pane = new TCountedProgress(form);
    pane->SetParent(bar);
    pane->SetAlign(alLeft);
    Application->ProcessMessages();
    pane->paints = 0;
    pane->SetPercent(40);
    // One paint and no update region left on the bar show the painting happened inside SetPercent,
    // not through a queued WM_PAINT.
    EXPECT_EQ(pane->paints, 1);
    RECT update;
    EXPECT_FALSE(GetUpdateRect(bar->Handle(), &update, FALSE)) << "nothing left to paint";
    pane->SetPercent(40);
    EXPECT_EQ(pane->paints, 1);
    EXPECT_FALSE(GetUpdateRect(bar->Handle(), &update, FALSE));
}

// A step too large to add stops at the total: wrapped round, more parts done would show less.
TEST_F(PaneTest, ProgressStepPastTheLargestCountCompletesTheBar) {
    auto* pane = AddPane<TUiProgressStatus>();
    pane->SetTotalParts(10);
    pane->SetPartsComplete(5);
    // 5 + UINT32_MAX would wrap to 4 in 32 bits; the pane stops at the total of 10 instead.
    pane->IncParts(UINT32_MAX);
    EXPECT_EQ(pane->PartsComplete(), 10u);
    EXPECT_EQ(pane->Percent(), 100);
}

TEST_F(PaneTest, ProgressBarFillsItsShareAndFullBeyondAHundred) {
    auto* pane = AddPane<TUiProgressStatus>(104);
    pane->SetBorderWidth(0);
    pane->SetFrameStyle(fsNone);
    pane->SetParentColor(false);
    pane->SetColor(clYellow);
    pane->SetTransparent(false);
    pane->SetBarColor(clRed);
    pane->SetBarColorStop(clRed);
    const TRect area = Area(pane);
    // The bar leaves one row at top and bottom, so each red column holds Height() - 2 pixels.
    const int rows = pane->Height() - 2;
    const struct {
        TBarStyle style;
        int percent;
        int red;
    } cases[] = {
        {bsTraditional, 50, 52 * rows}, {bsTraditional, 100, 104 * rows},
        {bsTraditional, 250, 104 * rows}, {bsGradient, 25, 26 * rows},
        {bsGradient, 400, 104 * rows},
    };
    auto redShown = [&] {
        Application->ProcessMessages();
        return Snapshot(form).Count(area, clRed);
    };
    for (const auto& c : cases) {
        pane->SetBarStyle(c.style);
        pane->SetPercent(static_cast<uint16_t>(c.percent));
        EXPECT_EQ(pane->Percent(), c.percent) << "stored as given";
        EXPECT_EQ(redShown(), c.red) << c.style << " " << c.percent;
    }
    // The segments stop at the bar's end: beyond a hundred lights them all, no more.
    pane->SetBarStyle(bsLED);
    pane->SetPercent(0);
    EXPECT_EQ(redShown(), 0);
    pane->SetPercent(100);
    const int full = redShown();
    // LED segments: a full bar lights more than 40 columns of rows - 2 pixels, half lights under
    // 60 percent of that, and 300 lights exactly what 100 did.
    EXPECT_GT(full, 40 * (rows - 2));
    pane->SetPercent(50);
    EXPECT_LT(redShown(), full * 6 / 10);
    pane->SetPercent(300);
    EXPECT_EQ(redShown(), full);
}

TEST_F(PaneTest, ProgressTextShowsTheStoredNumberAndGoesWithAStyleChange) {
    auto* pane = AddPane<TUiProgressStatus>(120);
    pane->SetShowPercent(true);
    pane->SetPercent(150);
    pane->SetBackColor(clLime);
    pane->SetBarColor(clNavy);
    Application->ProcessMessages();
    Snapshot shot(form);
    // The bar is navy and full at 150, so the lime pixels can come only from the percent text.
    EXPECT_GT(shot.Count(Area(pane), clLime), 5) << "150% drawn over the full bar";
    pane->SetBarStyle(bsGradient);
    EXPECT_FALSE(pane->ShowPercent());
}

TEST_F(PaneTest, MainWindowProgressPaneOnGradientBarShowsColourAndDivider) {
    bar->SetVisualStyle(vsGradient);
    bar->SetGradientColorStyle(gcsMSOffice);
    AddPane<TUiStatusPane>(60);
    auto* pane = AddPane<TUiProgressStatus>(150);
    pane->SetBarStyle(bsGradient);
    pane->SetBorderWidth(0);
    pane->SetTransparent(false);
    pane->SetParentColor(false);
    pane->SetColor(clBtnFace);
    pane->SetPercent(50);
    Application->ProcessMessages();
    TColor light, dark, divider;
    GetGradientStatusBarColors(gcsMSOffice, light, dark, divider);
    Snapshot shot(form);
    // Column 0 carries the divider since a pane lies to the left; column 140 is past the half that
    // 50 percent fills, so it shows the pane's clBtnFace.
    const TPoint edge = At(pane, 0, pane->Height() / 2);
    EXPECT_EQ(shot.At(edge.X, edge.Y), ColorToRGB(divider));
    const TPoint empty = At(pane, 140, pane->Height() / 2);
    EXPECT_EQ(shot.At(empty.X, empty.Y), ColorToRGB(clBtnFace));
    // The top row at that column also shows the pane colour, so no frame is drawn around the pane.
    const TPoint top = At(pane, 140, 0);
    EXPECT_EQ(shot.At(top.X, top.Y), ColorToRGB(clBtnFace)) << "no frame";
}

}  // namespace
