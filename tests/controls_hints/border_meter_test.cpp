// Border, LED display and meter: the interior a border leaves, the display's dot geometry,
// drawn characters and scrolling, the meter's bounds, percent and lit segments.
#include "UiFrameController.h"
#include "UiLedDisplay.h"
#include "UiMeter.h"
#include "form_fixture.h"
#include "ui_pump.h"

#include <functional>

namespace {

const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

class BorderTest : public FormTest {};

// Each case sets all five border properties on the one control, so no case inherits anything from
// the one before it. The expected rectangle is in the control's own coordinates. With the groove
// on the left and top only, those two sides are inset 2 more than the others: 5 on the left and
// top, 3 on the right and bottom. A 20-pixel border on a 50-pixel control leaves an empty
// rectangle at the origin, not an inverted one.
TEST_F(BorderTest, ClientRectangleIsInsideTheBordersDrawn) {
    const struct {
        TFrameStyleEx outer, inner;
        int borderWidth, bevelWidth;
        TSides sides;
        TRect client;
    } cases[] = {
        {fsGroove, fsNone, 3, 1, SideBit(sdLeft) | SideBit(sdTop), TRect(5, 5, 47, 47)},
        {fsStatus, fsFlat, 0, 3, AllSides, TRect(4, 4, 46, 46)},
        {fsNone, fsNone, 0, 1, AllSides, TRect(0, 0, 50, 50)},
        {fsFlatBold, fsPopup, 20, 4, AllSides, TRect(0, 0, 0, 0)},
    };
    // One border, 50 x 50 at (10, 10), serves every case.
    auto* border = Add<TUiBorder>(10, 10, 50, 50);
    for (const auto& c : cases) {
        border->SetBorderOuter(c.outer);
        border->SetBorderInner(c.inner);
        border->SetBorderWidth(c.borderWidth);
        border->SetBevelWidth(c.bevelWidth);
        border->SetBorderSides(c.sides);
        const TRect r = border->ClientRect();
        // Compared field by field so a failure names the side that is off.
        EXPECT_EQ(r.Left, c.client.Left);
        EXPECT_EQ(r.Top, c.client.Top);
        EXPECT_EQ(r.Right, c.client.Right);
        EXPECT_EQ(r.Bottom, c.client.Bottom);
    }
}

// Fixture for the LED display tests; its helper samples a dot from the screen.
class LEDDisplayTest : public FormTest {
protected:
    // The colour of dot (column, row) of the first cell of a left-aligned display at (10, 10).
    TColor Dot(const Snapshot& shot, TUiLEDDisplay* led, int column, int row) {
        const TRect client = led->ClientRect();
        // Dots repeat at their size plus the gap between them. With the 100 x 30 default this is 3
        // + 0 = 3.
        const int pitch = led->DotSize() + led->DotGap();
        // The cell is centred vertically in the interior. A 28-pixel interior and a 21-pixel cell
        // give (28 - 21) / 2 = 3.
        const int top = (client.Height() - led->CellHeight()) / 2;
        // The 10s are the control's place on the form. The + 1 samples inside the dot rather than
        // on its first pixel. The column counts from the left edge of the interior, so this only
        // finds dots of the first cell of left-aligned text.
        return shot.At(10 + client.Left + column * pitch + 1,
                       10 + client.Top + top + row * pitch + 1);
    }
};

// The cell is always six dot pitches wide and seven high. A pitch of 3 + 0 gives 18 x 21, a pitch
// of 12 + 1 gives 78 x 90, and a pitch of 1 + 0 gives 6 x 7.
TEST_F(LEDDisplayTest, DotGeometryFollowsTheClientHeight) {
    const struct {
        int height, borderWidth, dot, gap, cellWidth, cellHeight;
    } cases[] = {{30, 0, 3, 0, 18, 21}, {100, 0, 12, 1, 78, 90}, {12, 2, 1, 0, 6, 7}};
    // One display is resized for each case. The border width is set before the bounds, and each
    // failure is labelled with the height.
    auto* led = Add<TUiLEDDisplay>(10, 10, 100, 30);
    for (const auto& c : cases) {
        led->SetBorderWidth(c.borderWidth);
        led->SetBounds(10, 10, 100, c.height);
        EXPECT_EQ(led->DotSize(), c.dot) << c.height;
        EXPECT_EQ(led->DotGap(), c.gap) << c.height;
        EXPECT_EQ(led->CellWidth(), c.cellWidth) << c.height;
        EXPECT_EQ(led->CellHeight(), c.cellHeight) << c.height;
    }
}

// The frame controller's style and sides change the borders as the setters do: the dots follow
// the new interior at once.
TEST_F(LEDDisplayTest, AFrameControllersBordersResizeTheDots) {
    auto* led = Add<TUiLEDDisplay>(10, 10, 100, 38);
    // At 38 pixels high, the default status border leaves 36 pixels for the dots.
    ASSERT_EQ(led->DotSize(), 4) << "36 pixels inside the status border";
    auto* controller = new TUiFrameController(form);
    // The frame is made visible and given its style before the display is attached. This shows
    // that attaching alone applies fsNone to the display.
    controller->SetFrameVisible(true);
    controller->SetFrameStyle(fsNone);
    led->SetFrameController(controller);
    ASSERT_EQ(led->BorderOuter(), fsNone);
    EXPECT_EQ(led->DotSize(), 5) << "38 pixels without a border";
    // A style change made after attaching also reaches the display and resizes the dots.
    controller->SetFrameStyle(fsFlatBold);
    EXPECT_EQ(led->DotSize(), 4) << "34 pixels inside a bold border";
    // With only the left and right sides bordered, nothing is taken off the height, so all 38
    // pixels count again.
    controller->SetFrameSides(SideBit(sdLeft) | SideBit(sdRight));
    ASSERT_EQ(led->BorderSides(), SideBit(sdLeft) | SideBit(sdRight));
    EXPECT_EQ(led->DotSize(), 5) << "no border above or below";
}

TEST_F(LEDDisplayTest, CharactersAreDrawnFromTheirColumnBytes) {
    auto* led = Add<TUiLEDDisplay>(10, 10, 100, 30);
    // Converted to RGB because the snapshot holds plain RGB pixels, and a system colour value
    // would never equal one.
    const TColor on = ColorToRGB(led->SegOnColor()), off = ColorToRGB(led->SegOffColor());
    // "A" is 7E 90 90 90 7E: its first column is lit below the top row.
    led->SetCaption("A");
    Snapshot letter(form);
    EXPECT_EQ(Dot(letter, led, 0, 0), off);
    EXPECT_EQ(Dot(letter, led, 0, 1), on);
    EXPECT_EQ(Dot(letter, led, 1, 0), on);
    EXPECT_EQ(Dot(letter, led, 1, 6), off);
    EXPECT_EQ(Dot(letter, led, 5, 3), off) << "the sixth column spaces the cells";
    // A control character shows the block of code 127 (00 7C 7C 7C 00).
    led->SetCaption(AnsiString("\x01"));
    Snapshot control(form);
    // Checks all 7 rows of all 6 columns, including the spacing column, which must stay unlit.
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 6; ++column) {
            const bool lit = column >= 1 && column <= 3 && row >= 1 && row <= 5;
            EXPECT_EQ(Dot(control, led, column, row), lit ? on : off) << column << "," << row;
        }
}

// A display that shows its dot colours and records the cells its painting draws.
class TCellRecordingLED : public TUiLEDDisplay {
public:
    using TUiLEDDisplay::TUiLEDDisplay;
    using TUiLEDDisplay::DotColor;
    // One DrawCell call: the rectangle it was given and the character code drawn there.
    struct Cell {
        TRect rect;
        uint8_t code;
    };
    // Appended in drawing order on every paint and never emptied by the class, so a test clears it
    // before the paint it wants to inspect.
    std::vector<Cell> cells;

protected:
    // Records the call, then draws through the base class so the screen still shows the
    // characters.
    void DrawCell(TCanvas* canvas, const TRect& cell, uint8_t code) override {
        cells.push_back({cell, code});
        TUiLEDDisplay::DrawCell(canvas, cell, code);
    }
};

// Queries DotColor directly, without painting, with red and blue so lit and unlit dots cannot be
// confused. Column 5 is unlit for every code sampled, because it is the spacing column. The cases
// also cover a control character, code 0xFF, code 0x7F and a space.
TEST_F(LEDDisplayTest, DotColorsFollowTheColumnBytes) {
    auto* led = Add<TCellRecordingLED>(10, 10, 100, 30);
    const TColor on = clRed, off = clBlue;
    led->SetSegOnColor(on);
    led->SetSegOffColor(off);
    const struct {
        uint8_t code;
        int column, row;
        TColor color;
    } cases[] = {
        {'A', 0, 0, off},  {'A', 0, 1, on},  {'A', 0, 6, on},  {'A', 1, 0, on},
        {'A', 1, 1, off},  {'A', 4, 3, on},  {'A', 5, 0, off}, {'A', 5, 1, off},
        {'_', 2, 6, on},   {'_', 2, 5, off}, {0xFF, 1, 0, on}, {0xFF, 5, 2, off},
        {0x01, 2, 3, on},  {0x01, 0, 3, off}, {0x7F, 3, 5, on}, {' ', 2, 3, off},
    };
    for (const auto& c : cases)
        EXPECT_EQ(led->DotColor(c.code, c.column, c.row), c.color)
            << int(c.code) << " column " << c.column << " row " << c.row;
}

// A character's cell is five columns of dots and a spacing column, seven rows high; a dot or a
// column byte outside it raises the lists' index error.
TEST_F(LEDDisplayTest, DotsOutsideTheCellRaiseTheIndexError) {
    auto* led = Add<TCellRecordingLED>(10, 10, 100, 30);
    // Valid column bytes are 0 to 4. Valid dot columns are 0 to 5, because column 5 is the blank
    // spacing column, and valid rows are 0 to 6.
    EXPECT_EQ(LEDColumnByte('A', 0), 0x7E);
    EXPECT_EQ(LEDColumnByte(0xFF, 4), 0x20);
    const struct {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"column byte -1", [] { LEDColumnByte('A', -1); }},
        {"column byte 5", [] { LEDColumnByte(0xFF, 5); }},
        {"dot column -1", [&] { led->DotColor('A', -1, 0); }},
        {"dot column 6", [&] { led->DotColor('A', 6, 0); }},
        {"dot row -1", [&] { led->DotColor('A', 0, -1); }},
        {"dot row 7", [&] { led->DotColor('A', 5, 7); }},
        {"dot row 9", [&] { led->DotColor('A', 1, 9); }},
    };
    // A call that returns normally is a failure. An exception of any type other than EListError
    // escapes the loop and fails the whole test.
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const EListError& e) {
            // The AnsiString Pos is 1-based, so a result of 1 means the message starts with this
            // text.
            EXPECT_TRUE(e.Message().Pos("List index out of bounds (") == 1) << c.what;
        }
    }
}

// A 100 x 30 display: 98 x 28 inside its status border, cells of 18 x 21 on a line 3 pixels
// down; a descendant's DrawCell gets each character's whole cell.
TEST_F(LEDDisplayTest, DrawCellIsGivenTheCellRectangle) {
    // Two characters, so both the A cell and the B cell can be checked. Rectangles count from the
    // interior's top-left corner. Right-justified text starts at 98 - 2 * 18 = 62, and centred
    // text starts at (98 - 36) / 2 = 31.
    auto* led = Add<TCellRecordingLED>(10, 10, 100, 30);
    led->SetCaption("AB");
    const struct {
        TAlignment alignment;
        TRect a, b;
    } cases[] = {
        {taLeftJustify, TRect(0, 3, 18, 24), TRect(18, 3, 36, 24)},
        {taRightJustify, TRect(62, 3, 80, 24), TRect(80, 3, 98, 24)},
        {taCenter, TRect(31, 3, 49, 24), TRect(49, 3, 67, 24)},
    };
    // Returns an empty rectangle when the code was never drawn, so the comparison below fails
    // instead of reading past the list.
    auto letterCell = [&](uint8_t code) {
        for (const auto& cell : led->cells)
            if (cell.code == code) return cell.rect;
        return TRect();
    };
    for (const auto& c : cases) {
        led->SetAlignment(c.alignment);
        // Emptied before the snapshot so that only the cells drawn by that snapshot's paint are
        // examined.
        led->cells.clear();
        Snapshot shot(form);
        for (const auto& cell : led->cells) {
            EXPECT_EQ(cell.rect.Width(), 18) << c.alignment;
            EXPECT_EQ(cell.rect.Height(), 21) << c.alignment;
        }
        EXPECT_TRUE(letterCell('A') == c.a) << c.alignment;
        EXPECT_TRUE(letterCell('B') == c.b) << c.alignment;
    }
}

TEST_F(LEDDisplayTest, AlignmentPlacesTheTextCells) {
    auto* led = Add<TUiLEDDisplay>(10, 10, 100, 30);
    led->SetCaption("A");
    const TRect client = led->ClientRect();
    const int width = client.Width(), cell = led->CellWidth();
    const struct {
        TAlignment alignment;
        int cellLeft;
    } cases[] = {
        {taLeftJustify, 0}, {taRightJustify, width - cell}, {taCenter, (width - cell) / 2}};
    const int top = (client.Height() - led->CellHeight()) / 2;
    for (const auto& c : cases) {
        led->SetAlignment(c.alignment);
        Snapshot shot(form);
        // Column 1 of "A" (0x90) is lit in the top row.
        auto dot = [&](int x) {
            // The 3 is the dot pitch of a 30-pixel-high display, so this samples column 1 of the
            // cell. The + 1 moves inside the dot.
            return shot.At(10 + client.Left + x + 3 + 1, 10 + client.Top + top + 1);
        };
        EXPECT_EQ(dot(c.cellLeft), ColorToRGB(led->SegOnColor())) << c.alignment;
        // Walks every other cell-sized slot that fits, on the same grid as the text. Centred text
        // at 40 gives slots at 4, 22, 58 and 76. An empty slot must show unlit dots, not
        // background.
        for (int x = c.cellLeft % cell; x + cell <= width; x += cell) {
            if (x == c.cellLeft) continue;
            EXPECT_EQ(dot(x), ColorToRGB(led->SegOffColor())) << x;
        }
    }
}

TEST_F(LEDDisplayTest, ScrollingPassCoversTextAndControlWidth) {
    auto* led = Add<TUiLEDDisplay>(10, 10, 100, 30);
    led->SetCaption("AB");
    // One pass is the text's width plus the control's full width: 2 * 18 + 100 = 136.
    EXPECT_EQ(led->ScrollSteps(), 2 * 18 + 100);
    int passes = 0;
    std::vector<int> offsets;
    // Two completed passes are waited for, so the offset has to wrap at least once.
    led->OnScrollComplete = [&](TObject*) { ++passes; };
    // The shortest delay keeps the ticks fast enough for the pump limit.
    led->SetScrollDelay(1);
    led->SetScrolling(true);
    // Records the offset each time it differs from the last one seen, building the sequence of
    // distinct positions.
    ASSERT_TRUE(PumpUntil([&] {
        if (offsets.empty() || offsets.back() != led->ScrollOffset())
            offsets.push_back(led->ScrollOffset());
        return passes == 2;
    }, 20000));
    for (int offset : offsets) EXPECT_EQ(offset % 3, 0) << "the text moves a dot at a time";
    // The offset starts over before it reaches the step count, so 136 itself is never shown.
    EXPECT_LT(*std::max_element(offsets.begin(), offsets.end()), 136);
    led->SetScrolling(false);
    // Stopping the scroll puts the text back at offset 0.
    EXPECT_EQ(led->ScrollOffset(), 0);
}

// The tick that ends a pass shows the text moved all the way out, then starts over at 0.
TEST_F(LEDDisplayTest, APassEndsOnTheFrameWithTheTextGone) {
    // The completion handler reads the screen itself, at the moment the pass ends, rather than
    // waiting for a later paint.
    auto* led = Add<TUiLEDDisplay>(10, 10, 100, 30);
    led->SetCaption("AB");
    const TRect client = led->ClientRect();
    int litOnScreen = -1, offsetAtEnd = -1;
    led->OnScrollComplete = [&](TObject*) {
        // Only the first completed pass is measured. Later events return at once.
        if (litOnScreen >= 0) return;
        offsetAtEnd = led->ScrollOffset();
        HDC dc = GetDC(form->WindowHandle());
        litOnScreen = 0;
        // Counts the interior's pixels that show the lit colour. The 10s are the control's place
        // on the form's window.
        for (int y = client.Top; y < client.Bottom; ++y)
            for (int x = client.Left; x < client.Right; ++x)
                litOnScreen +=
                    GetPixel(dc, 10 + x, 10 + y) == COLORREF(ColorToRGB(led->SegOnColor()));
        ReleaseDC(form->WindowHandle(), dc);
    };
    led->SetScrollDelay(1);
    led->SetScrolling(true);
    // Pumps until the handler has run once.
    ASSERT_TRUE(PumpUntil([&] { return litOnScreen >= 0; }, 20000));
    // Stopped before the checks so the timer stops advancing the display.
    led->SetScrolling(false);
    EXPECT_EQ(litOnScreen, 0) << "the text has left the display";
    EXPECT_EQ(offsetAtEnd, 0);
}

class MeterTest : public FormTest {};

TEST_F(MeterTest, BoundsValueAndPercent) {
    // The defaults are Min 0 and Max 100, so a value of 50 is 50%.
    auto* meter = Add<TUiMeter>(10, 10, 150, 30);
    meter->SetValue(50);
    EXPECT_EQ(meter->GetPercent(), 50);
    // A value past Max is clamped to Max.
    meter->SetValue(150);
    EXPECT_EQ(meter->Value(), 100);
    // 100 - 130 = -30, which is clamped to Min 0.
    meter->AddValue(-130);
    EXPECT_EQ(meter->Value(), 0);
    meter->SetMax(0);
    EXPECT_EQ(meter->Max(), 1) << "Max equal to Min becomes Min + 1";
    meter->SetMax(100);
    meter->SetMin(100);
    EXPECT_EQ(meter->Min(), 99) << "Min equal to Max becomes Max - 1";
}

// Counts each Invalidate call before passing it on to the meter.
class TCountingMeter : public TUiMeter {
public:
    using TUiMeter::TUiMeter;
    void Invalidate() override {
        ++invalidated;
        TUiMeter::Invalidate();
    }
    int invalidated = 0;
};

// The bounds store and repaint whatever they are given, and a value added repaints, also when
// nothing changes.
TEST_F(MeterTest, BoundsAndAddedValuesRepaintEvenWhenNothingChanges) {
    // Each change below might change nothing at all. The test still expects it to request a
    // repaint.
    auto* meter = Add<TCountingMeter>(10, 10, 150, 30);
    meter->SetValue(40);
    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {{"Min as it is", [&] { meter->SetMin(0); }},
                 {"Max as it is", [&] { meter->SetMax(100); }},
                 {"nothing added", [&] { meter->AddValue(0); }},
                 {"added past Max", [&] { meter->AddValue(500); }}};
    for (const auto& c : cases) {
        // Reset before each change so every case is counted on its own.
        meter->invalidated = 0;
        c.change();
        EXPECT_GE(meter->invalidated, 1) << c.what;
    }
    // 40 + 500 was clamped to Max, 100.
    EXPECT_EQ(meter->Value(), 100);
}

// The setters let Min pass Max; a value then stays between the two bounds whichever is larger.
TEST_F(MeterTest, ValueKeepsBetweenBoundsSetTheWrongWayRound) {
    auto* meter = Add<TUiMeter>(10, 10, 150, 30);
    // Min passes Max without being adjusted, because the two are not equal.
    meter->SetMin(200);
    ASSERT_EQ(meter->Min(), 200);
    ASSERT_EQ(meter->Max(), 100);
    const struct {
        int value, stored;
    } cases[] = {{150, 150}, {50, 100}, {250, 200}};
    for (const auto& c : cases) {
        meter->SetValue(c.value);
        EXPECT_EQ(meter->Value(), c.stored) << c.value;
    }
}

// Colours of the runs of one pixel row, background pixels skipped.
std::vector<TColor> Runs(const Snapshot& shot, int y, int left, int right, TColor background) {
    // A run starts at each pixel whose colour differs from the pixel before it and is not the
    // background. Segments of one colour separated by background therefore count as separate runs.
    std::vector<TColor> runs;
    // Starting from the background colour makes the first non-background pixel open a run.
    TColor previous = ColorToRGB(background);
    for (int x = left; x < right; ++x) {
        const TColor c = shot.At(x, y);
        if (c != previous && c != ColorToRGB(background)) runs.push_back(c);
        previous = c;
    }
    return runs;
}

// A range whose span times a hundred, or times the bar's length, passes 32 bits still gives the
// share the value has reached: 25,000,000 of 30,000,000 is 83%, a bar five sixths long and eight
// of ten segments.
TEST_F(MeterTest, AWideRangeKeepsItsPercentBarAndSegments) {
    // 25,000,000 of 30,000,000 is 83.3%, which gives 83. A span of 4,000,000,000 does not fit in
    // 32 bits, yet 0 is half of it and 2,000,000,000 is all of it.
    const struct {
        int min, max, value, percent;
    } cases[] = {{0, 30000000, 25000000, 83},
                 {-2000000000, 2000000000, 0, 50},
                 {-2000000000, 2000000000, 2000000000, 100}};
    auto* meter = Add<TUiMeter>(10, 10, 150, 30);
    for (const auto& c : cases) {
        // Max is set first so that setting Min never makes the two bounds equal, which would shift
        // one of them.
        meter->SetMax(c.max);
        meter->SetMin(c.min);
        meter->SetValue(c.value);
        EXPECT_EQ(meter->GetPercent(), c.percent) << c.min << ".." << c.max << ": " << c.value;
    }
    meter->SetMin(0);
    meter->SetMax(30000000);
    meter->SetValue(25000000);
    meter->SetSegOffColor(clGray);
    meter->SetShowPercent(false);
    Snapshot led(form);
    const TColor green = 0x008000, yellow = 0x00FFFF, grey = ColorToRGB(clGray);
    // Scans row 25 from 2 pixels inside the 150-pixel meter on both sides. 83% lights 8 of the 10
    // segments: 5 green, 3 yellow and 2 grey unlit ones.
    EXPECT_EQ(Runs(led, 25, 12, 158, clBlack),
              (std::vector<TColor>{green, green, green, green, green, yellow, yellow, yellow,
                                   grey, grey}));
    meter->SetMeterType(mtNormal);
    meter->SetBarColor(clBlue);
    Snapshot bar(form);
    // The bar ends five sixths of the way along the interior. The pixels 3 before and 3 after that
    // point must be the bar colour and the black background.
    const int end = 10 + meter->ClientRect().Left + (meter->ClientRect().Width() - 1) * 5 / 6;
    EXPECT_EQ(bar.At(end - 3, 25), ColorToRGB(clBlue));
    EXPECT_EQ(bar.At(end + 3, 25), ColorToRGB(clBlack));
}

// The three segment groups are numbered 1 to 3; another number raises the lists' index error.
TEST_F(MeterTest, SegmentGroupsOutsideOneToThreeRaiseTheIndexError) {
    auto* meter = Add<TUiMeter>(10, 10, 150, 30);
    // Group 3 and group 1 are valid numbers, and both settings can be read back.
    meter->SetSegCount(3, 4);
    meter->SetSegColor(1, clBlue);
    EXPECT_EQ(meter->GetSegCount(3), 4);
    EXPECT_EQ(meter->GetSegColor(1), clBlue);
    const std::function<void()> calls[] = {[&] { meter->GetSegCount(0); },
                                           [&] { meter->SetSegCount(4, 1); },
                                           [&] { meter->GetSegColor(4); },
                                           [&] { meter->SetSegColor(0, clRed); }};
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const EListError& e) {
            EXPECT_TRUE(e.Message().Pos("List index out of bounds (") == 1) << e.Message().c_str();
        }
    }
    // The valid groups were left as they were: group 1 keeps its 5 segments and group 3 keeps
    // 0x0000FF.
    EXPECT_EQ(meter->GetSegCount(1), 5);
    EXPECT_EQ(meter->GetSegColor(3), 0x0000FF);
}

TEST_F(MeterTest, LEDMeterLightsSegmentsByGroup) {
    auto* meter = Add<TUiMeter>(10, 10, 150, 30);
    meter->SetSegOffColor(clGray);
    meter->SetValue(70);
    Snapshot shot(form);
    // Value 70 lights 7 of the 10 segments: the 5 green ones of the first group and 2 yellow ones,
    // with the last 3 unlit in grey.
    const std::vector<TColor> runs = Runs(shot, 25, 12, 158, clBlack);
    const TColor green = 0x008000, yellow = 0x00FFFF, grey = ColorToRGB(clGray);
    EXPECT_EQ(runs, (std::vector<TColor>{green, green, green, green, green, yellow, yellow, grey,
                                         grey, grey}));
}

TEST_F(MeterTest, NormalBarFillsToTheValue) {
    auto* meter = Add<TUiMeter>(10, 10, 150, 30);
    meter->SetMeterType(mtNormal);
    meter->SetShowPercent(false);
    meter->SetBarColor(clBlue);
    meter->SetValue(50);
    Snapshot shot(form);
    // At 50, x = 30 lies in the filled half of the 150-pixel meter and x = 140 lies in the empty
    // half, which shows the black background.
    EXPECT_EQ(shot.At(30, 25), ColorToRGB(clBlue));
    EXPECT_EQ(shot.At(140, 25), ColorToRGB(clBlack));
    meter->SetShowPercent(true);
    meter->Font()->SetColor(clWhite);
    Snapshot text(form);
    // Counts white pixels in the middle of the meter, where the percent text is written.
    EXPECT_GT(text.Count(TRect(60, 12, 110, 38), clWhite), 10) << "the percent is written";
}

TEST_F(MeterTest, A3DBarsBevelSitsOnTheClientRectangleUpToTheBarsEnd) {
    auto* meter = Add<TUiMeter>(10, 10, 150, 30);
    meter->SetMeterType(mtBar3D);
    meter->SetShowPercent(false);
    meter->SetBarColor(clBlue);
    meter->SetValue(50);
    const TRect client = meter->ClientRect();
    const int left = 10 + client.Left, top = 10 + client.Top;
    // Half of the interior width, measured from the client rectangle's left edge.
    const int end = client.Width() * 50 / 100;  // the bar's end in the bitmap
    Snapshot shot(form);
    // The highlight is on the left and top sides of the bevel, and the shadow is on the bar's end
    // and on the bottom side.
    EXPECT_EQ(shot.At(left, top + client.Height() / 2), ColorToRGB(clBtnHighlight)) << "left";
    EXPECT_EQ(shot.At(left + 20, top), ColorToRGB(clBtnHighlight)) << "top";
    EXPECT_EQ(shot.At(left + end - 1, top + client.Height() / 2), ColorToRGB(clBtnShadow))
        << "the bar's end";
    EXPECT_EQ(shot.At(left + 20, top + client.Height() - 1), ColorToRGB(clBtnShadow)) << "bottom";
    EXPECT_EQ(shot.At(left + 20, top + client.Height() / 2), ColorToRGB(clBlue));
}

// On a trapezoidal meter too the raised bevel follows the client rectangle, not the bar area
// inside the lowered border: 150 x 40 with a lowered border gives (2, 2, 149, 38) at 100.
TEST_F(MeterTest, ATrapezoidal3DBarsBevelSitsOnTheClientRectangle) {
    auto* meter = Add<TUiMeter>(10, 10, 150, 40);
    meter->SetMeterShape(msTrapezoidal);
    meter->SetBorderOuter(fsLowered);
    meter->SetMeterType(mtBar3D);
    meter->SetShowPercent(false);
    meter->SetValue(100);
    ASSERT_EQ(meter->ClientRect(), TRect(2, 2, 148, 38));
    Snapshot shot(form);
    EXPECT_EQ(shot.At(10 + 2, 10 + 20), ColorToRGB(clBtnHighlight)) << "the bevel's left side";
    // One pixel left of the client rectangle the meter still shows the bar colour, red.
    EXPECT_EQ(shot.At(10 + 1, 10 + 20), ColorToRGB(clRed)) << "the bar outside it";
    EXPECT_EQ(shot.At(10 + 5, 10 + 2), ColorToRGB(clBtnHighlight)) << "the top side";
}

// A trapezoid that grows with the value cuts the outer trapezoid at the bar's end as well as
// the inner one, and the raised bevel follows the outer trapezoid: down a column through the
// bar, the meter's first pixel is the bevel's highlight, not the lowered border's shadow.
TEST_F(MeterTest, AGrowingTrapezoidal3DBarsBevelFollowsTheOuterTrapezoid) {
    auto* meter = Add<TUiMeter>(10, 10, 150, 40);
    meter->SetMeterShape(msTrapezoidal);
    meter->SetTrapDirect(tdSmallToLarge);
    meter->SetBorderOuter(fsLowered);
    meter->SetMeterType(mtBar3D);
    meter->SetShowPercent(false);
    meter->SetValue(50);
    Snapshot shot(form);
    // Walks down each column from the control's top, past the form's button-face pixels outside
    // the trapezoid. The first meter pixel must be the bevel highlight, with the red bar 3 pixels
    // below it.
    for (const int x : {10 + 20, 10 + 50}) {
        int y = 10;
        while (y < 50 && shot.At(x, y) == ColorToRGB(clBtnFace)) ++y;
        EXPECT_EQ(shot.At(x, y), ColorToRGB(clBtnHighlight)) << "column " << x;
        EXPECT_EQ(shot.At(x, y + 3), ColorToRGB(clRed)) << "column " << x;
    }
}

TEST_F(MeterTest, ABitmapChangedInPlaceIsRepainted) {
    auto* meter = Add<TUiMeter>(10, 10, 150, 30);
    meter->SetMeterType(mtNormal);
    meter->SetShowPercent(false);
    meter->SetValue(100);
    TBitmap tile;
    tile.SetSize(4, 4);
    tile.Canvas()->Brush()->SetColor(clRed);
    tile.Canvas()->FillRect(TRect(0, 0, 4, 4));
    // A 4 x 4 red tile fills the bar.
    meter->SetBitmap(&tile);
    Application->ProcessMessages();
    // Reads the window's pixels directly, so only a real repaint of the window can change the
    // result.
    const auto screen = [&] {
        HDC dc = GetDC(form->WindowHandle());
        const COLORREF c = GetPixel(dc, 40, 25);
        ReleaseDC(form->WindowHandle(), dc);
        return static_cast<TColor>(c);
    };
    EXPECT_EQ(screen(), ColorToRGB(clRed));
    // The meter's bitmap is painted through Bitmap(), not through tile, and no setter is called.
    // The repaint has to follow from the bitmap's own change.
    meter->Bitmap()->Canvas()->Brush()->SetColor(clLime);
    meter->Bitmap()->Canvas()->FillRect(TRect(0, 0, 4, 4));
    Application->ProcessMessages();
    EXPECT_EQ(screen(), ColorToRGB(clLime));
}

TEST_F(MeterTest, TrapezoidalMeterFillsItsTrapezoid) {
    // A white back colour makes an empty meter differ from every lit colour.
    auto* meter = Add<TUiMeter>(10, 10, 150, 40);
    meter->SetMeterShape(msTrapezoidal);
    meter->SetBorderOuter(fsLowered);
    meter->SetShowPercent(false);
    meter->SetBackColor(clWhite);
    // Runs the same checks for each of the three meter types.
    for (TUiMeterType type : {mtNormal, mtBar3D, mtLED}) {
        meter->SetMeterType(type);
        meter->SetValue(100);
        Snapshot full(form);
        // The eighth of ten LED segments is yellow.
        const TColor lit = type == mtLED ? 0x00FFFF : ColorToRGB(clRed);
        // (117, 30) on the form lies inside the trapezoid near its far end. (150, 12) lies above
        // its narrow end, where the form's button face shows.
        EXPECT_EQ(full.At(10 + 107, 10 + 20), lit) << "near the far end, " << type;
        EXPECT_EQ(full.At(10 + 140, 10 + 2), ColorToRGB(clBtnFace)) << "outside the narrow end";
        meter->SetValue(0);
        Snapshot empty(form);
        EXPECT_NE(empty.At(10 + 107, 10 + 20), lit) << type;
    }
}

}  // namespace
