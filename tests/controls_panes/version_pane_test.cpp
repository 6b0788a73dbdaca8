// Version information against the program's own version resource (linked into this test), a
// file without a translation entry, a file whose translation names one of two tables and a file
// without any resource; the version pane's caption,
// the field pane's label and the marquee pane's scrolling.
#include "UiVersionInfo.h"
#include "cl_sys.h"
#include "pane_fixture.h"

namespace {

// Joins the folder part of the running executable's path with the given name, so the helper
// libraries and the missing file are looked up beside the test program.
AnsiString BesideTest(const char* name) { return ExtractFilePath(ExeFileName()) + name; }

using VersionTest = PaneTest;

// With no path set, the info reads the running executable, so the values below come from the
// version resource linked into this test.
TEST_F(VersionTest, OwnVersionResourceFillsTheFields) {
    auto* info = new TUiVersionInfo(form);
    EXPECT_TRUE(info->HasVersionInfo());
    EXPECT_EQ(info->FilePath(), ExeFileName());
    const struct {
        TUiVersionInfoField field;
        const char* value;
    } cases[] = {{vifCompanyName, "QMC"},
                 {vifFileDescription, "QMC Continuous Radon Monitor"},
                 {vifFileVersion, "1.0.0.0"},
                 {vifCopyright, "Copyright (C) 2026 QMC"},
                 {vifTrademarks, ""},
                 {vifProductVersion, "1.0.0"},
                 {vifComments, ""}};
    // Streaming the field into the assertion names the failing field when one value differs.
    for (const auto& c : cases) EXPECT_EQ(info->GetVerField(c.field), c.value) << c.field;
    EXPECT_EQ(info->GetCustomKeyValue("InternalName"), "RadonMonitor");
    // An absent key gives the not-available text from GetCustomKeyValue, while GetVerField gives
    // an empty string for fields with no value, as Trademarks and Comments show.
    EXPECT_EQ(info->GetCustomKeyValue("PrivateBuild"), "Value Not Available");
    // Field indexes run from 0 to 9 (the missing-file test reads all ten), so index 10 must raise
    // Exception rather than return any text.
    EXPECT_THROW(info->GetField(10), Exception);
}

// Without a translation entry no string table is named, so no key is found, though the file
// holds a table with them.
TEST_F(VersionTest, WithoutATranslationEntryNoKeyIsFound) {
    auto* info = new TUiVersionInfo(form);
    info->SetFilePath(BesideTest("panes_no_translation.dll"));
    // The resource exists, so HasVersionInfo is true even though no table can be chosen.
    EXPECT_TRUE(info->HasVersionInfo());
    EXPECT_EQ(info->GetVerField(vifProductName), "");
    EXPECT_EQ(info->GetVerField(vifProductVersion), "");
    // The same missing lookup that GetVerField turns into an empty string comes back as the
    // not-available text through GetCustomKeyValue.
    EXPECT_EQ(info->GetCustomKeyValue("CompanyName"), "Value Not Available");
}

TEST_F(VersionTest, KeysAreReadFromTheTranslationsTableOnly) {
    auto* info = new TUiVersionInfo(form);
    // The library holds two tables and its translation names the one whose ProductName is
    // "Deutsche Probe"; Comments lives only in the other table, so both lookups of it find
    // nothing.
    info->SetFilePath(BesideTest("panes_two_tables.dll"));
    EXPECT_EQ(info->GetVerField(vifProductName), "Deutsche Probe");
    EXPECT_EQ(info->GetVerField(vifProductVersion), "3.1");
    EXPECT_EQ(info->GetVerField(vifComments), "") << "not taken from the English table";
    EXPECT_EQ(info->GetCustomKeyValue("Comments"), "Value Not Available");
}

TEST_F(VersionTest, FileWithoutResourceGivesValueNotAvailable) {
    auto* info = new TUiVersionInfo(form);
    // Attaching before the path changes checks that a pane re-reads when its info switches files,
    // not only when first attached.
    auto* pane = AddPane<TUiVersionInfoStatus>(150);
    pane->SetVersionInfo(info);
    // A new pane shows vifProductVersion by default, here "1.0.0" from the executable.
    EXPECT_EQ(pane->Caption(), "1.0.0");
    info->SetFilePath(BesideTest("no such file.exe"));
    EXPECT_FALSE(info->HasVersionInfo());
    // Once the file has no resource, every one of the ten indexes yields the not-available text
    // instead of throwing.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(info->GetField(i), "Value Not Available") << i;
    EXPECT_EQ(pane->Caption(), "Value Not Available") << "panes follow a new file";
    EXPECT_EQ(info->GetCustomKeyValue("ProductName"), "Value Not Available");
}

TEST_F(VersionTest, VersionPaneShowsItsFieldAndKeepsItAfterTheInfoGoes) {
    auto* pane = AddPane<TUiVersionInfoStatus>(150);
    // While no info is attached, the pane keeps whatever caption it was given.
    pane->SetCaption("before");
    EXPECT_EQ(pane->Field(), vifProductVersion);
    EXPECT_EQ(pane->Caption(), "before") << "no version information";
    auto* info = new TUiVersionInfo(form);
    pane->SetVersionInfo(info);
    EXPECT_EQ(pane->Caption(), "1.0.0");
    pane->SetField(vifCompanyName);
    EXPECT_EQ(pane->Caption(), "QMC");
    pane->SetCaption("changed");
    // Setting the field the pane already shows still re-reads it, so a caption overwritten in
    // between is restored.
    pane->SetField(vifCompanyName);
    EXPECT_EQ(pane->Caption(), "QMC") << "the same field refreshes";
    auto* second = AddPane<TUiVersionInfoStatus>(150);
    second->SetVersionInfo(info);
    // Freeing the info must clear the link in every pane that uses it, so neither keeps a dangling
    // pointer, while each keeps the last caption it showed.
    info->Free();
    EXPECT_EQ(pane->VersionInfo(), nullptr);
    EXPECT_EQ(second->VersionInfo(), nullptr);
    EXPECT_EQ(pane->Caption(), "QMC");
    EXPECT_EQ(second->Caption(), "1.0.0");
}

TEST_F(VersionTest, FieldLabelMovesTheCaptionAndIsDrawnInItsColour) {
    auto* plain = AddPane<TUiStatusPane>(150);
    auto* field = AddPane<TUiFieldStatus>(150);
    for (TUiCustomStatusPane* pane : std::initializer_list<TUiCustomStatusPane*>{plain, field}) {
        pane->SetCaption("1.0.0");
        pane->SetAutoSize(true);
    }
    EXPECT_EQ(field->GetCaptionRect().Left, plain->GetCaptionRect().Left);
    // With an empty label both captions start at the same place, and the field pane is still 4
    // pixels wider than the plain one.
    EXPECT_EQ(field->Width(), plain->Width() + 4) << "2 x CaptionOffset wider";
    field->SetFieldLabel("Version");
    field->SetFieldLabelColor(clRed);
    const int label = TextWidth(field->Font(), "Version");
    // The label pushes the caption right by its text width plus 4. For example, if "Version"
    // measured 40 pixels, the caption would start 44 pixels further right and the pane would be 44
    // pixels wider than the plain one.
    EXPECT_EQ(field->GetCaptionRect().Left, plain->GetCaptionRect().Left + label + 4);
    EXPECT_EQ(field->Width(), plain->Width() + label + 4);
    // The caption font turns blue while the label stays red, so the two parts can be told apart by
    // colour.
    field->Font()->SetColor(clBlue);
    Application->ProcessMessages();
    Snapshot shot(form);
    const TRect area = Area(field);
    // The caption rectangle is relative to the pane, so the pane's own left is added to get the
    // column in the snapshot that divides label from caption.
    const int split = area.Left + field->GetCaptionRect().Left;
    const TRect labelArea(area.Left, area.Top, split, area.Bottom);
    const TRect captionArea(split, area.Top, area.Right, area.Bottom);
    // Red appears only left of the split and blue only right of it, so the label and the caption
    // are each drawn in their own colour.
    EXPECT_GT(shot.Count(labelArea, clRed), 10);
    EXPECT_EQ(shot.Count(labelArea, clBlue), 0);
    EXPECT_GT(shot.Count(captionArea, clBlue), 10);
    EXPECT_EQ(shot.Count(captionArea, clRed), 0);
}

TEST_F(VersionTest, MarqueeRunsThroughThePaneAndStartsAgain) {
    auto* pane = AddPane<TUiMarqueeStatus>(80);
    pane->SetScrolling(false);
    pane->SetCaption("News");
    // One full pass moves the text from wholly outside one edge to wholly outside the other: text
    // width plus pane width. For example, 30 pixels of text in an 80-pixel pane give 110 steps.
    const int steps = TextWidth(pane->Font(), "News") + 80;
    EXPECT_EQ(pane->StepCount(), steps);
    pane->SetScrolling(true);
    // A long delay keeps timer ticks from moving the text while the test steps it by hand through
    // Scroll.
    pane->SetScrollDelay(10000);
    pane->SetScrollSize(0);
    // A step size of 0 is raised to 1, so scrolling always advances.
    EXPECT_EQ(pane->ScrollSize(), 1);
    pane->SetScrollSize(4);
    std::vector<int> positions;
    // This runs the ticks for one pass rounded up, plus two more. With 110 steps and a size of 4,
    // that is 28 ticks: the first reaches 4, the 28th would pass 110 and wraps to 0, and the 29th
    // gives 4 again.
    for (int i = 0; i < (steps + 3) / 4 + 2; ++i) {
        pane->Scroll();
        positions.push_back(pane->ScrollPosition());
    }
    EXPECT_EQ(positions[0], 4);
    EXPECT_EQ(positions[(steps + 3) / 4 - 1], 0) << "back at the start after text + width";
    EXPECT_EQ(positions[(steps + 3) / 4], 4);
    pane->SetWidth(100);
    // Widening the pane by 20 pixels lengthens the pass by the same 20 steps.
    EXPECT_EQ(pane->StepCount(), steps + 20);
    pane->SetScrolling(false);
    // Switching scrolling off returns the text to the start and stops the timer.
    EXPECT_EQ(pane->ScrollPosition(), 0);
    EXPECT_FALSE(pane->TimerRunning());
    pane->SetScrollType(TUiScrollType::stNone);
    // Choosing a moving direction starts the timer again even though scrolling was switched off
    // just before.
    pane->SetScrollType(TUiScrollType::stLeftToRight);
    EXPECT_TRUE(pane->TimerRunning()) << "a moving direction starts the timer";
    pane->SetScrollType(TUiScrollType::stNone);
    // With stNone, switching scrolling on still runs the timer although nothing moves.
    pane->SetScrolling(true);
    EXPECT_TRUE(pane->TimerRunning()) << "runs without moving text";
}

// A marquee on no window has nothing to draw on: its ticks still move the caption.
TEST_F(VersionTest, AMarqueeOnNoWindowStillScrolls) {
    auto* pane = new TUiMarqueeStatus(form);
    pane->SetCaption("News");
    EXPECT_NO_THROW(pane->Scroll());
    // Without a parent window a tick still advances the position by the default step of 1.
    EXPECT_EQ(pane->ScrollPosition(), 1);
    pane->Free();
}

TEST_F(VersionTest, MarqueeTextEntersRightAndLeavesLeft) {
    auto* pane = AddPane<TUiMarqueeStatus>(120);
    // Switching off and on again restarts the marquee from the start before the colours are set.
    pane->SetScrolling(false);
    pane->SetScrolling(true);
    pane->SetScrollDelay(10000);
    // An opaque white background behind blue text means any blue pixel in the snapshot belongs to
    // the caption.
    pane->SetParentColor(false);
    pane->SetColor(clWhite);
    pane->SetFillColor(clWhite);
    pane->SetTransparent(false);
    pane->Font()->SetColor(clBlue);
    pane->SetCaption("MMMMMMMM");
    pane->SetScrollSize(20);
    const TRect area = Area(pane);
    // The 120-pixel pane is split into two 60-pixel halves to see which side the text occupies.
    const TRect leftHalf(area.Left, area.Top, area.Left + 60, area.Bottom);
    const TRect rightHalf(area.Left + 60, area.Top, area.Right, area.Bottom);
    for (auto type : {TUiScrollType::stRightToLeft, TUiScrollType::stLeftToRight}) {
        pane->SetScrollType(type);
        // Toggling scrolling after each direction change restarts from position 0, so both
        // directions begin alike.
        pane->SetScrolling(false);
        pane->SetScrolling(true);
        // After one 20-pixel step the text shows only on the side it enters from.
        pane->Scroll();
        Snapshot entering(form);
        const bool rightToLeft = type == TUiScrollType::stRightToLeft;
        EXPECT_GT(entering.Count(rightToLeft ? rightHalf : leftHalf, clBlue), 0);
        EXPECT_EQ(entering.Count(rightToLeft ? leftHalf : rightHalf, clBlue), 0);
        // Nine steps of 20 move the text 180 pixels, more than the pane's width, so it has reached
        // the far half.
        for (int i = 0; i < 8; ++i) pane->Scroll();
        Snapshot later(form);
        EXPECT_GT(later.Count(rightToLeft ? leftHalf : rightHalf, clBlue), 0);
    }
}

// A status bar whose gradient runs in colours of its own.
class TOwnGradientBar : public TUiStatusBar {
public:
    using TUiStatusBar::TUiStatusBar;
    // Equal start and stop colours make the whole gradient one lime colour, so any other colour
    // under the pane would show a seam.
    void GetGradientColors(TColor& start, TColor& stop) override { start = stop = clLime; }
};

// A transparent marquee on a gradient bar shows the gradient in the colours the bar gives: on a
// bar with colours of its own, the pane leaves no seam.
TEST_F(VersionTest, TransparentMarqueeTakesTheBarsGradientColours) {
    auto* own = new TOwnGradientBar(form);
    own->SetParent(form);
    own->SetAlign(alTop);
    own->SetShowSizeGrip(false);
    // The gradient style makes the bar, and a transparent pane on it, paint through
    // GetGradientColors.
    own->SetVisualStyle(vsGradient);
    auto* pane = new TUiMarqueeStatus(form);
    pane->SetParent(own);
    pane->SetAlign(alLeft);
    pane->SetWidth(120);
    pane->SetScrolling(false);
    pane->SetTransparent(true);
    Application->ProcessMessages();
    Snapshot shot(form);
    const TRect caption = pane->GetCaptionRect();
    // The caption rectangle is relative to the pane and the pane to the bar, so both offsets are
    // added to reach form coordinates in the snapshot.
    const int dx = own->Left() + pane->Left(), dy = own->Top() + pane->Top();
    const TRect inner(caption.Left + dx, caption.Top + dy, caption.Right + dx, caption.Bottom + dy);
    ASSERT_GT(inner.Width(), 0);
    ASSERT_GT(inner.Height(), 0);
    // Every pixel of the caption area must be lime, which shows the pane painted the gradient in
    // the colours the bar's override gives.
    EXPECT_EQ(shot.Count(inner, clLime), inner.Width() * inner.Height());
}

}  // namespace
