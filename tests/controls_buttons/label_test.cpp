// Labels: rotation rules, auto-size with borders and turned text, the drawn text layers,
// blinking on the shared timer, the fly-by colour under real mouse moves and the URL label.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "UiCommon.h"
#include "UiFrameController.h"
#include "UiLabel.h"
#include "UiUtils.h"
#include "cl_filer.h"
#include "cl_streams.h"
#include "form_fixture.h"

namespace {

// gtest takes ownership of the environment and sets it up before any test runs; the pointer is
// kept only so the call runs at static initialisation.
const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// A raster font of the test's own, made private to the process while it lives: a bitmap font
// file of one size whose printable characters are all the same hollow box.
class TRasterFont {
public:
    static constexpr const char* Name = "Raster Probe";
    // Writes the generated file into the temporary folder and adds it for this process only. If
    // the file cannot be written, the add fails and `Added` reports false, which the test asserts.
    TRasterFont() {
        char dir[MAX_PATH];
        GetTempPathA(MAX_PATH, dir);
        path_ = AnsiString(dir) + "raster_probe.fnt";
        const std::vector<unsigned char> file = FontFile();
        FILE* out = fopen(path_.c_str(), "wb");
        if (out) {
            fwrite(file.data(), 1, file.size(), out);
            fclose(out);
        }
        added_ = AddFontResourceExA(path_.c_str(), FR_PRIVATE, nullptr) > 0;
    }
    // The font is removed only if it was added, and always before its file is deleted.
    ~TRasterFont() {
        if (added_) RemoveFontResourceExA(path_.c_str(), FR_PRIVATE, nullptr);
        DeleteFileA(path_.c_str());
    }
    bool Added() const { return added_; }

private:
    // Writes v little-endian, low byte first; Put32 writes its two 16-bit halves the same way.
    static void Put16(std::vector<unsigned char>& f, size_t at, int v) {
        f[at] = v & 0xFF;
        f[at + 1] = (v >> 8) & 0xFF;
    }
    static void Put32(std::vector<unsigned char>& f, size_t at, int v) {
        Put16(f, at, v & 0xFFFF);
        Put16(f, at + 2, (v >> 16) & 0xFFFF);
    }
    // A version 2 font file: the 118-byte header, the character table (width and offset of
    // each character and one more), one 8 x 10 bitmap shared by all, then the face name.
    static std::vector<unsigned char> FontFile() {
        // Characters 32 to 126 plus one extra entry make 96 table entries of 4 bytes. The bitmap
        // therefore starts at 118 + 384 = 502 and the face name at 512. With the 12-character name
        // and its terminator, the file is 525 bytes.
        const int first = 32, last = 126, entries = last - first + 2;
        const int table = 118, bits = table + 4 * entries, face = bits + 10;
        const int size = face + static_cast<int>(strlen(Name)) + 1;
        std::vector<unsigned char> f(size, 0);
        Put16(f, 0, 0x200);
        Put32(f, 2, size);
        Put16(f, 68, 10);   // points
        Put16(f, 70, 96);   // vertical resolution
        Put16(f, 72, 96);   // horizontal resolution
        Put16(f, 74, 8);    // ascent
        Put16(f, 83, 400);  // weight
        Put16(f, 86, 8);    // pixel width
        Put16(f, 88, 10);   // pixel height
        f[90] = FF_MODERN;
        Put16(f, 91, 8);  // average width
        Put16(f, 93, 8);  // maximum width
        f[95] = first;
        f[96] = last;
        Put16(f, 99, 1);  // bytes per row
        Put32(f, 105, face);
        Put32(f, 113, bits);
        for (int i = 0; i < entries; ++i) {
            Put16(f, table + 4 * i, 8);
            Put16(f, table + 4 * i + 2, bits);
        }
        for (int row = 0; row < 10; ++row) f[bits + row] = row == 0 || row == 9 ? 0xFF : 0x81;
        memcpy(&f[face], Name, strlen(Name));
        return f;
    }
    AnsiString path_;
    bool added_ = false;
};

class LabelTest : public FormTest {
protected:
    // Every label gets the same 16-pixel Arial font, so its sizes can be compared with `TextSize`
    // measured in that font.
    TUiLabel* AddLabel(const char* caption) {
        auto* label = Add<TUiLabel>(10, 10, 10, 10);
        label->Font()->SetName("Arial");
        label->Font()->SetHeight(-16);
        label->SetCaption(caption);
        return label;
    }
    // The caption's size in the label's font.
    TSize TextSize(TUiLabel* label) {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, label->Font()->Handle());
        RECT r = {0, 0, 0, 0};
        DrawTextA(dc, label->Caption().c_str(), -1, &r, DT_CALCRECT | DT_EXPANDTABS);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        return {r.right, r.bottom};
    }
};

TEST_F(LabelTest, AngleAndRotationRules) {
    TUiLabel* label = AddLabel("Radon");
    // Angles are stored in 0..359: -90 becomes 270 and 450 becomes 90.
    const struct {
        int set, stored;
    } angles[] = {{-90, 270}, {450, 90}, {360, 0}, {45, 45}};
    for (const auto& c : angles) {
        label->SetAngle(c.set);
        EXPECT_EQ(label->Angle(), c.stored) << c.set;
    }
    EXPECT_EQ(label->Rotation(), roFlat) << "a non-zero angle turns the text";
    // Going from curved back to flat resets both the angle and the centre point.
    label->SetRotation(roCurve);
    label->SetCenterPoint(cpLowerLeft);
    label->SetAngle(45);
    label->SetRotation(roFlat);
    EXPECT_EQ(label->Angle(), 0);
    EXPECT_EQ(label->CenterPoint(), cpCenter);

    const TRasterFont rasterFont;
    ASSERT_TRUE(rasterFont.Added());
    // A font that is not TrueType cannot be turned. Asking for an angle replaces it with Verdana,
    // and choosing the raster font again resets the angle to 0.
    TUiLabel* raster = AddLabel("Raster");
    raster->Font()->SetName(TRasterFont::Name);
    ASSERT_FALSE(IsTrueTypeFont(raster->Font()));
    raster->SetAngle(90);
    EXPECT_EQ(raster->Font()->Name(), "Verdana");
    raster->Font()->SetName(TRasterFont::Name);
    EXPECT_EQ(raster->Angle(), 0) << "a raster font cannot be turned";
}

TEST_F(LabelTest, AutoSizeAddsBordersAndTurnsTheBox) {
    TUiLabel* framed = AddLabel("Average Radon");
    const TSize text = TextSize(framed);
    // A raised outer border of width 3 adds 5 pixels on each side, 10 in all; keeping only the
    // left and top sides leaves 5 in width.
    framed->SetBorderOuter(fsRaised);
    framed->SetBorderWidth(3);
    EXPECT_EQ(framed->Width(), text.cx + 10);
    EXPECT_EQ(framed->Height(), text.cy + 10);
    framed->SetBorderSides(SideBit(sdLeft) | SideBit(sdTop));
    EXPECT_EQ(framed->Width(), text.cx + 5);

    TUiLabel* turned = AddLabel("Average Radon");
    turned->SetRotation(roFlat);
    turned->SetAngle(90);
    // At 90 degrees the box is the text box turned, with width and height swapped.
    EXPECT_EQ(turned->Width(), text.cy);
    EXPECT_EQ(turned->Height(), text.cx);
    turned->SetAngle(45);
    // At 45 degrees both sides equal (cx + cy) times sin 45°, the extent of the turned text box,
    // with one pixel allowed for rounding.
    const int diagonal = static_cast<int>(std::nearbyint((text.cx + text.cy) * std::sin(0.785398163)));
    EXPECT_NEAR(turned->Width(), diagonal, 1);
    EXPECT_NEAR(turned->Height(), diagonal, 1);

    // Condensing the caption switches auto-size off.
    turned->SetCondenseCaption(ccAtEnd);
    EXPECT_FALSE(turned->AutoSize());
}

// The borders a frame controller gives a label size it as the same borders set by hand do.
TEST_F(LabelTest, AutoSizeFollowsTheFrameControllersBorder) {
    TUiLabel* label = AddLabel("Hello");
    const TSize text = TextSize(label);
    auto* controller = new TUiFrameController(form);
    controller->SetFrameVisible(true);
    controller->SetFrameStyle(fsFlat);
    label->SetFrameController(controller);
    EXPECT_EQ(label->BorderOuter(), fsFlat);
    // A visible flat frame adds one pixel per side: 2 with all sides, 1 with only left and top. A
    // lowered frame again adds 2.
    EXPECT_EQ(label->Width(), text.cx + 2);
    EXPECT_EQ(label->Height(), text.cy + 2);
    controller->SetFrameSides(SideBit(sdLeft) | SideBit(sdTop));
    EXPECT_EQ(label->Width(), text.cx + 1);
    EXPECT_EQ(label->Height(), text.cy + 1);
    controller->SetFrameStyle(fsLowered);
    EXPECT_EQ(label->Width(), text.cx + 2);
    EXPECT_EQ(label->Height(), text.cy + 2);
}

// A condensed caption wider than its label ends in an ellipsis: drawn as the system draws the
// text with DT_END_ELLIPSIS in the label's place, unlike the plainly cut caption.
TEST_F(LabelTest, CondensedCaptionEndsInAnEllipsis) {
    TUiLabel* label = AddLabel("A caption far too long for its label");
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 120, 20);
    // Reads the label's 120 x 20 area from a snapshot of the form, row by row.
    const auto drawn = [&] {
        const Snapshot shot(form);
        std::vector<TColor> pixels;
        for (int y = 10; y < 30; ++y)
            for (int x = 10; x < 130; ++x) pixels.push_back(shot.At(x, y));
        return pixels;
    };
    const std::vector<TColor> cut = drawn();
    label->SetCondenseCaption(ccAtEnd);
    const std::vector<TColor> condensed = drawn();
    EXPECT_NE(condensed, cut);

    // Draws the reference the system would draw: the label's colour as background, its font and
    // text colour, transparent text and `DT_END_ELLIPSIS` in a rectangle of the label's size.
    TBitmap reference;
    reference.SetSize(120, 20);
    TCanvas* canvas = reference.Canvas();
    canvas->Brush()->SetColor(label->Color());
    canvas->FillRect(TRect(0, 0, 120, 20));
    canvas->SetFont(label->Font());
    SetBkMode(canvas->Handle(), TRANSPARENT);
    SetTextColor(canvas->Handle(), ColorToRGB(label->Font()->Color()));
    RECT r = {0, 0, 120, 20};
    DrawTextA(canvas->Handle(), "A caption far too long for its label", -1, &r,
              DT_LEFT | DT_EXPANDTABS | DT_END_ELLIPSIS);
    std::vector<TColor> expected;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x) expected.push_back(ColorToRGB(canvas->Pixels(x, y)));
    EXPECT_EQ(condensed, expected);
}

// A label whose text stands at the right (right-aligned, or left-aligned and mirrored by
// right-to-left layout) keeps its right edge when it sizes itself.
TEST_F(LabelTest, AutoSizeKeepsTheEdgeTheTextStandsAt) {
    const struct {
        TBiDiMode mode;
        TAlignment alignment;
        bool keepsRight;
    } cases[] = {{bdLeftToRight, taLeftJustify, false}, {bdLeftToRight, taRightJustify, true},
                 {bdRightToLeft, taLeftJustify, true}, {bdRightToLeft, taRightJustify, false},
                 {bdRightToLeftReadingOnly, taLeftJustify, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.alignment);
        TUiLabel* label = AddLabel("Short");
        label->SetBiDiMode(c.mode);
        label->SetAlignment(c.alignment);
        // The label starts at left 100. After the longer caption, exactly one of its right edge or
        // its left edge stays put.
        label->SetBounds(100, 10, 200, 30);
        const int right = label->Left() + label->Width();
        label->SetCaption("A longer caption");
        EXPECT_EQ(label->Left() + label->Width() == right, c.keepsRight);
        EXPECT_EQ(label->Left() == 100, !c.keepsRight);
        // Freed in the loop so that each case starts with only its own label added.
        label->Free();
    }
}

TEST_F(LabelTest, RightToLeftMirrorsTheAlignmentAndReadsRightToLeft) {
    const struct {
        TBiDiMode mode;
        TAlignment alignment;
        bool inkOnTheRight, dotFirst;
    } cases[] = {{bdLeftToRight, taLeftJustify, false, false},
                 {bdRightToLeft, taLeftJustify, true, true},
                 {bdRightToLeft, taRightJustify, false, true},
                 {bdRightToLeftReadingOnly, taLeftJustify, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << "/" << c.alignment);
        TUiLabel* label = AddLabel("W.");
        label->Font()->SetColor(clBlue);
        label->SetAutoSize(false);
        label->SetBiDiMode(c.mode);
        label->SetAlignment(c.alignment);
        label->SetBounds(100, 10, 200, 30);
        const Snapshot shot(form);
        int first = -1, top = -1;
        // Scans columns from the left, stops at the first column holding blue ink, and notes the
        // row found in it.
        for (int x = 100; x < 300 && first < 0; ++x)
            for (int y = 10; y < 40; ++y)
                if (shot.At(x, y) == clBlue) {
                    first = x;
                    top = y;
                    break;
                }
        ASSERT_GE(first, 0);
        EXPECT_EQ(first > 200, c.inkOnTheRight) << first;
        // In "W." the dot sits low while the W reaches the top. First ink below half the text
        // height means the dot was drawn first, so the text reads right to left.
        EXPECT_EQ(top > 10 + TextSize(label).cy / 2, c.dotFirst) << "first ink at " << top;
        label->Free();
    }
}

TEST_F(LabelTest, TextLayersAreDrawnInTheirColours) {
    TUiLabel* label = AddLabel("WWWW");
    label->Font()->SetColor(clBlue);
    label->SetShadowColor(clRed);
    label->SetHighlightColor(clLime);
    const TRect area(label->Left(), label->Top(), label->Left() + label->Width(),
                     label->Top() + label->Height());
    const struct {
        TTextStyle style;
        bool light, enabled;
        bool red, lime, blue;
    } cases[] = {
        {tsNormal, false, true, false, false, true},
        {tsShadow, false, true, true, false, true},
        {tsRaised, false, true, true, true, true},
        {tsRaised, true, true, false, true, true},
        {tsRecessed, true, true, false, true, true},
        {tsRaised, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        label->SetTextStyle(c.style);
        label->SetLightTextStyle(c.light);
        label->SetEnabled(c.enabled);
        const Snapshot shot(form);
        EXPECT_EQ(shot.Count(area, clRed) > 0, c.red) << c.style << c.light << c.enabled;
        EXPECT_EQ(shot.Count(area, clLime) > 0, c.lime) << c.style << c.light << c.enabled;
        EXPECT_EQ(shot.Count(area, clBlue) > 0, c.blue) << c.style << c.light << c.enabled;
        if (!c.enabled) {
            EXPECT_GT(shot.Count(area, clBtnShadow), 0);
        }
    }
}

TEST_F(LabelTest, TurnedAndCurvedTextIsDrawnAndAFlatArcDrawsNothing) {
    TUiLabel* label = AddLabel("Radon");
    label->Font()->SetColor(clBlue);
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 120, 120);
    const TRect area(10, 10, 130, 130);
    label->SetAngle(90);
    // Blue ink in the area shows the text was drawn turned; the next check shows it drawn curved.
    EXPECT_GT(Snapshot(form).Count(area, clBlue), 0);
    label->SetRotation(roCurve);
    EXPECT_GT(Snapshot(form).Count(area, clBlue), 0);
    label->SetBorderWidth(40);  // radius 60 - 80 < 0
    EXPECT_EQ(Snapshot(form).Count(area, clBlue), 0);
}

int CALLBACK NoteCreatedFont(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM found) {
    // Collects the logical font of each font-creation record. Returning 1 keeps the enumeration
    // going over every record.
    if (record->iType == EMR_EXTCREATEFONTINDIRECTW)
        reinterpret_cast<std::vector<LOGFONTW>*>(found)->push_back(
            reinterpret_cast<const EMREXTCREATEFONTINDIRECTW*>(record)->elfw.elfLogFont);
    return 1;
}

// The fonts a paint of the form selects, as an enhanced metafile records them.
std::vector<LOGFONTW> FontsSelectedByPaint(TForm* form) {
    // Painting into an enhanced metafile records each font created for the paint. Enumerating with
    // a null DC only visits the records without playing them.
    HDC metafile = CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
    form->PaintTo(metafile, 0, 0);
    HENHMETAFILE recorded = CloseEnhMetaFile(metafile);
    std::vector<LOGFONTW> fonts;
    EnumEnhMetaFile(nullptr, recorded, NoteCreatedFont, &fonts, nullptr);
    DeleteEnhMetaFile(recorded);
    return fonts;
}

// Turned text is written with a font turned by its escapement alone, its characters kept upright
// to the line: the font's orientation stays that of the label's font.
TEST_F(LabelTest, TurnedTextTurnsTheFontsEscapementOnly) {
    TUiLabel* label = AddLabel("Radon");
    label->SetAutoSize(false);
    label->SetBounds(10, 10, 120, 120);
    label->SetAngle(45);
    std::vector<LOGFONTW> turned;
    for (const LOGFONTW& font : FontsSelectedByPaint(form))
        if (font.lfEscapement == 450) turned.push_back(font);
    ASSERT_FALSE(turned.empty());
    for (const LOGFONTW& font : turned) EXPECT_EQ(font.lfOrientation, 0);

    label->SetRotation(roCurve);
    label->SetAngle(30);
    turned.clear();
    for (const LOGFONTW& font : FontsSelectedByPaint(form))
        if (font.lfEscapement != 0) turned.push_back(font);
    // Curved text creates a font per character, so "Radon" gives at least five turned fonts, the
    // first at 30 degrees.
    ASSERT_GE(turned.size(), 5u) << "one turned font for each character";
    EXPECT_EQ(turned.front().lfEscapement, 300);
    for (const LOGFONTW& font : turned) EXPECT_EQ(font.lfOrientation, 0);
}

TEST_F(LabelTest, BlinkingLabelsChangeColourOnTheSameTick) {
    TUiLabel* first = AddLabel("One");
    TUiLabel* second = AddLabel("Two");
    TUiLabel* still = AddLabel("Three");
    first->SetBlinking(true);
    second->SetBlinking(true);
    second->SetBlinkColor(clRed);
    // An interval set on one label reads back from another, so it is shared by the blinking
    // labels.
    first->SetBlinkIntervalOn(120);
    EXPECT_EQ(second->GetBlinkIntervalOn(), 120);
    // Waits for the shared timer's on phase, in which text shows its font colour. In the off phase
    // it shows the blink colour, or `clHighlight` where none was set.
    ASSERT_TRUE(PumpUntil([&] { return BlinkingControls->State() == bsOn; }, 30000));
    EXPECT_EQ(second->CurrentTextColor(), second->Font()->Color());
    ASSERT_TRUE(PumpUntil([&] { return BlinkingControls->State() == bsOff; }, 30000));
    EXPECT_EQ(first->CurrentTextColor(), clHighlight);
    EXPECT_EQ(second->CurrentTextColor(), clRed);
    EXPECT_EQ(still->CurrentTextColor(), still->Font()->Color());
    second->SetBlinking(false);
    // Stopping the blinking gives the font colour back at once.
    EXPECT_EQ(second->CurrentTextColor(), second->Font()->Color());
}

TEST_F(LabelTest, FlyByColourFollowsTheMouse) {
    TUiLabel* label = AddLabel("Hover");
    label->Font()->SetColor(clGreen);
    int entered = 0, left = 0;
    label->OnMouseEnter = [&](TObject*) { ++entered; };
    label->OnMouseLeave = [&](TObject*) { ++left; };
    label->SetFlyByEnabled(true);
    label->SetFlyByColor(clRed);
    // Real mouse moves over and away from the label. Entering puts the fly-by colour into the font
    // itself, leaving restores green, and each event fires once.
    MoveMouse(label->Left() + 3, label->Top() + 3);
    EXPECT_EQ(label->Font()->Color(), clRed);
    EXPECT_EQ(label->CurrentTextColor(), clRed);
    MoveMouse(300, 250);
    EXPECT_EQ(label->Font()->Color(), clGreen);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(left, 1);

    label->Font()->SetColor(clBlue);
    // Disabling fly-by restores the colour saved when the mouse last entered, green, over the blue
    // set meanwhile.
    label->SetFlyByEnabled(false);
    EXPECT_EQ(label->Font()->Color(), clGreen) << "the colour saved at the last entry";

    TUiLabel* untouched = AddLabel("Never entered");
    untouched->Font()->SetColor(clGreen);
    untouched->SetFlyByEnabled(true);
    untouched->SetFlyByEnabled(false);
    EXPECT_EQ(untouched->Font()->Color(), clGreen) << "nothing was saved: the colour stays";
}

// Raises from the change notice of its font once the count set runs out.
class TFontRaisingLabel : public TUiLabel {
public:
    using TUiLabel::TUiLabel;
    void Dispatch(TMessage& message) override {
        // Counts font-change notices down from the value set. 0 never raises, since the count is
        // decremented only while positive.
        if (message.Msg == CM_FONTCHANGED && raiseAtChange > 0 && --raiseAtChange == 0)
            throw Exception("font");
        TUiLabel::Dispatch(message);
    }
    int raiseAtChange = 0;
};

// Written while the fly-by colour shows, the label stores its own colour and shows the fly-by
// colour again after; an error of giving that colour back reaches the writer's caller.
TEST_F(LabelTest, AFlyByLabelIsWrittenInItsOwnColour) {
    auto* label = Add<TFontRaisingLabel>(10, 10, 60, 20);
    label->SetCaption("Hover");
    label->Font()->SetColor(clGreen);
    label->SetFlyByEnabled(true);
    label->SetFlyByColor(clRed);
    MoveMouse(label->Left() + 3, label->Top() + 3);
    ASSERT_EQ(label->Font()->Color(), clRed);
    TMemoryStream stream;
    // Writing briefly gives the label its own colour and then shows red again, so the copy reads
    // green.
    WriteComponentToStream(&stream, label);
    EXPECT_EQ(label->Font()->Color(), clRed);
    stream.SetPosition(0);
    auto* copy = new TUiLabel(form);
    ReadComponentFromStream(&stream, copy, nullptr);
    EXPECT_EQ(copy->Font()->Color(), clGreen);
    label->raiseAtChange = 2;  // the second change: the fly-by colour given back
    TMemoryStream again;
    // The exception raised while restoring the fly-by colour comes out of the write.
    EXPECT_THROW(WriteComponentToStream(&again, label), Exception);
}

TEST_F(LabelTest, UrlLabelColoursAndBlankTargets) {
    auto* link = Add<TUiURLLabel>(10, 10, 100, 20);
    // The defaults are highlight colour, underline and the hand cursor. Visited turns the font
    // purple, or the visited colour once one is set.
    EXPECT_EQ(link->Font()->Color(), clHighlight);
    EXPECT_TRUE(link->Font()->Style().count(fsUnderline));
    EXPECT_EQ(link->Cursor(), crUiHandPoint);
    link->SetVisited(true);
    EXPECT_EQ(link->Font()->Color(), clPurple);
    link->SetVisitedColor(clRed);
    EXPECT_EQ(link->Font()->Color(), clRed);
    link->SetVisited(false);

    int clicks = 0;
    link->OnClick = [&](TObject*) { ++clicks; };
    // A blank caption and URL still deliver the click but open nothing, so Visited stays false; a
    // path that cannot be opened likewise leaves it unvisited.
    link->SetCaption("   ");
    link->SetURL("  ");
    PostClick(form->WindowHandle(), 15, 15);
    PumpUntil([&] { return clicks == 1; });
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(link->Visited()) << "a blank target opens nothing";
    link->SetURL("Z:\\no such folder\\no such file.xyz");
    PostClick(form->WindowHandle(), 15, 15);
    PumpUntil([&] { return clicks == 2; });
    EXPECT_FALSE(link->Visited()) << "a failed open leaves the link unvisited";
}

// Counts its repaint requests.
class TCountingLabel : public TUiLabel {
public:
    using TUiLabel::TUiLabel;
    // Counts every repaint request before passing it on.
    void Invalidate() override {
        ++invalidations;
        TUiLabel::Invalidate();
    }
    int invalidations = 0;

protected:
    // The protected destructor keeps the label off the stack and out of direct deletion here; the
    // owning form destroys it.
    ~TCountingLabel() override = default;
};

// Once loaded, a label repaints at design time, and only then.
TEST_F(LabelTest, LoadedAtDesignTimeRepaints) {
    auto* label = new TCountingLabel(form);
    label->SetParent(form);
    Application->ProcessMessages();
    // Sets or clears design state, marks the label loading, and returns how many invalidations
    // `Loaded` makes.
    const auto repaintsOnLoading = [&](bool designing) {
        if (designing)
            label->IncludeState(csDesigning);
        else
            label->ExcludeState(csDesigning);
        label->IncludeState(csLoading);
        label->invalidations = 0;
        label->Loaded();
        return label->invalidations;
    };
    // Each call sets its own state first, so the unspecified order of the two calls does not
    // matter. Design time must give exactly one invalidation more.
    EXPECT_EQ(repaintsOnLoading(true), repaintsOnLoading(false) + 1);
    // Design state is cleared again before the form is torn down.
    label->ExcludeState(csDesigning);
}

}  // namespace
