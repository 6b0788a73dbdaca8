// Colour picker: its size and margin, colours selected by value, clicks landing on the cell
// drawn under the mouse, the buttons, dragging, the drawn states and the colour dialog.
#include <vector>

#include "UiColorPicker.h"
#include "cl_extctrls.h"
#include "form_fixture.h"
#include "raising_on_remove.h"
#include "ui_pump.h"

namespace {

// Fixture that builds a picker with every optional row shown and hints off, and counts its
// OnChange and OnClick events.
class ColorPickerTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        form->SetBounds(30, 30, 420, 360);
        // Created with no size, because the picker sizes itself, as MarginAndPreferredSize checks.
        picker = Add<TUiColorPicker>(20, 10, 0, 0);
        // A fixed font keeps the margin and row heights at the values the tests expect.
        picker->Font()->SetName("MS Sans Serif");
        picker->Font()->SetHeight(-11);
        picker->SetShowNoColor(true);
        picker->SetShowDefaultColor(true);
        picker->SetShowCustomColor(true);
        picker->SetShowSystemColors(true);
        picker->SetShowColorHints(false);
        picker->OnChange = [this](TObject*) { ++changes; };
        picker->OnClick = [this](TObject*) { ++clicks; };
    }
    // A click at a point of the picker, as the form receives it.
    void Click(int x, int y) {
        // The coordinates are relative to the picker and are shifted to the form, which is the
        // window that receives the posted click. ProcessMessages delivers it before returning.
        PostClick(form->WindowHandle(), picker->Left() + x, picker->Top() + y);
        Application->ProcessMessages();
    }
    TColor PixelAt(const Snapshot& shot, int x, int y) {
        return shot.At(picker->Left() + x, picker->Top() + y);
    }
    // The row caption buttons' rows: the client rectangle's width at the given top.
    TRect Row(int top) {
        // A band one margin high, starting top pixels below the interior's top. Row(0) is the No
        // Color row and Row(margin) is the Default row.
        const TRect c = picker->ClientRect();
        return TRect(c.Left, c.Top + top, c.Right, c.Top + top + picker->Margin());
    }
    TUiColorPicker* picker = nullptr;
    int changes = 0, clicks = 0;
};

TEST_F(ColorPickerTest, MarginAndPreferredSize) {
    EXPECT_EQ(picker->Margin(), 23);
    const TRect c = picker->ClientRect();
    EXPECT_EQ(c.Left, 4) << "a lowered border two pixels wide inside a border width of 2";
    // The grid is 144 wide, with the same inset on both sides.
    EXPECT_EQ(picker->Width(), 2 * c.Left + 144);
    EXPECT_EQ(picker->Height(), 2 * c.Top + 90 + 80 + 24 + 24 + 23);
    picker->SetShowSystemColors(false);
    picker->SetShowNoColor(false);
    // Hiding the system colours and No Color takes 80 + 24 pixels off the height.
    EXPECT_EQ(picker->Height(), 2 * c.Top + 90 + 24 + 23);
}

TEST_F(ColorPickerTest, SelectedColorFindsItsCell) {
    picker->SetSelectedColor(clNone);
    EXPECT_EQ(picker->SelColorIndex(), cpiNone);
    picker->SetShowNoColor(false);
    picker->SetSelectedColor(0x00FF00);
    EXPECT_EQ(picker->SelColorIndex(), 27);
    EXPECT_EQ(PickerColorName(27), "Bright Green");
    // One past the last cell is out of range.
    EXPECT_THROW(PickerColorName(PickerColorCount), EListError) << "a cell past the grid";
    // cpiNone and the other cpi button codes are not grid cells.
    EXPECT_THROW(PickerColor(cpiNone), EListError) << "a button, not a cell";
    picker->SetSelectedColor(clNone);
    EXPECT_EQ(picker->SelColorIndex(), cpiNone) << "also with the None button hidden";
    EXPECT_EQ(picker->SelectedColor(), clNone);
    // With the system colours shown, a system colour selects its own cell and is kept as the
    // system colour, not as RGB.
    picker->SetSelectedColor(clBtnFace);
    EXPECT_EQ(picker->SelColorIndex(), 55);
    EXPECT_EQ(picker->SelectedColor(), clBtnFace);
    picker->SetSelectedColor(ColorToRGB(clHighlight));
    // clHighlight's RGB value matches the Default row's colour, and that row wins over any grid
    // cell.
    EXPECT_EQ(picker->SelColorIndex(), cpiDefault) << "the default colour wins over the grid";
    picker->SetShowSystemColors(false);
    picker->SetShowDefaultColor(false);
    picker->SetSelectedColor(clBtnFace);
    // Without the system colours, clBtnFace selects the first standard cell with the same RGB
    // value. The loop counts down so the lowest matching index is kept, and the custom swatch is
    // expected if no cell matches.
    int standard = cpiCustomSwatch;
    for (int i = PickerStandardColors - 1; i >= 0; --i)
        if (PickerColor(i) == ColorToRGB(clBtnFace)) standard = i;
    EXPECT_EQ(picker->SelColorIndex(), standard);
    EXPECT_EQ(picker->SelectedColor(), ColorToRGB(clBtnFace));
    // A colour found in no cell goes to the custom swatch and is stored as the custom colour.
    picker->SetSelectedColor(0x123456);
    EXPECT_EQ(picker->SelColorIndex(), cpiCustomSwatch);
    EXPECT_EQ(picker->CustomColor(), 0x123456);
}

TEST_F(ColorPickerTest, EveryCellIsSelectedWhereItIsDrawn) {
    Snapshot shot(form);
    for (int index = 0; index < PickerColorCount; ++index) {
        const TRect cell = picker->GetCellRect(index);
        // Wider than 8 pixels, so the two corners and the centre are three distinct points.
        ASSERT_GT(cell.Width(), 8) << index;
        const int cx = (cell.Left + cell.Right) / 2, cy = (cell.Top + cell.Bottom) / 2;
        EXPECT_EQ(PixelAt(shot, cx, cy), ColorToRGB(PickerColor(index))) << index;
        // Right - 1 and Bottom - 1, because the rectangle's right and bottom edges lie outside the
        // cell.
        const TPoint corners[] = {{cell.Left, cell.Top}, {cell.Right - 1, cell.Bottom - 1},
                                  {cx, cy}};
        for (const TPoint& p : corners) {
            // Reset before each click so a selection left from the previous click cannot pass.
            picker->SetSelectedColor(clNone);
            Click(p.X, p.Y);
            EXPECT_EQ(picker->SelColorIndex(), index) << index << " at " << p.X << "," << p.Y;
        }
    }
}

TEST_F(ColorPickerTest, SwatchLiesInsideItsCell) {
    const TColor colours[] = {0x00FF00, 0xFF00FF, 0x663399, 0x663300};
    Snapshot shot(form);
    for (TColor colour : colours) {
        // Bounding box of every pixel of this colour, found by scanning the whole picker.
        TRect found(1000, 1000, -1, -1);
        for (int y = 0; y < picker->Height(); ++y)
            for (int x = 0; x < picker->Width(); ++x)
                if (PixelAt(shot, x, y) == colour) {
                    found.Left = std::min(found.Left, x);
                    found.Top = std::min(found.Top, y);
                    found.Right = std::max(found.Right, x + 1);
                    found.Bottom = std::max(found.Bottom, y + 1);
                }
        int index = 0;
        while (PickerColor(index) != colour) ++index;
        const TRect cell = picker->GetCellRect(index);
        // The swatch is the cell shrunk by 4 on every side.
        EXPECT_EQ(found.Left, cell.Left + 4) << index;
        EXPECT_EQ(found.Top, cell.Top + 4) << index;
        EXPECT_EQ(found.Right, cell.Right - 4) << index;
        EXPECT_EQ(found.Bottom, cell.Bottom - 4) << index;
    }
}

TEST_F(ColorPickerTest, ButtonsAndPlacesThatSelectNothing) {
    const int margin = picker->Margin();
    const TRect last = picker->GetCellRect(69);
    const TRect fifthRow = picker->GetCellRect(39);
    const TRect client = picker->ClientRect();
    const struct {
        const char* what;
        TPoint at;
        // 27 means the selection is unchanged from the starting colour, so no change event is
        // expected for those cases.
        int selected;
    } cases[] = {
        {"None", {client.Left + 30, Row(0).Top + 10}, cpiNone},
        {"Default caption", {client.Left + 30, Row(margin).Top + 10}, cpiDefault},
        {"Default swatch", {client.Right - 10, Row(margin).Top + 10}, cpiDefault},
        {"custom swatch", {client.Right - 10, client.Bottom - 10}, cpiCustomSwatch},
        {"cell after Menu Bar", {last.Right + 5, last.Top + 5}, 27},
        {"last cell of that row", {client.Right - 3, last.Top + 5}, 27},
        {"separator band", {client.Left + 20, fifthRow.Bottom + 3}, 27},
        {"border", {1, 1}, 27},
    };
    for (const auto& c : cases) {
        picker->SetSelectedColor(0x00FF00);
        changes = clicks = 0;
        Click(c.at.X, c.at.Y);
        EXPECT_EQ(picker->SelColorIndex(), c.selected) << c.what;
        // Only a new selection counts as a change, but every click is reported.
        EXPECT_EQ(changes, c.selected == 27 ? 0 : 1) << c.what;
        EXPECT_EQ(clicks, 1) << c.what << ": one click, also for the custom colour";
    }
    picker->SetSelColorIndex(cpiDefault);
    // Selecting the Default row yields clHighlight, the default colour.
    EXPECT_EQ(picker->SelectedColor(), clHighlight);
}

TEST_F(ColorPickerTest, DraggingSelectsEachCellInTurn) {
    const TRect first = picker->GetCellRect(0);
    const int y = picker->Top() + first.Top + 5;
    const HWND window = form->WindowHandle();
    // The button press, the moves and the release are all posted first and then processed together
    // in order.
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(picker->Left() + first.Left + 5, y));
    std::vector<int> seen;
    // Installed after the press is posted but before it is processed, so the press's own selection
    // of cell 0 is recorded too.
    picker->OnChange = [&](TObject*) { seen.push_back(picker->SelColorIndex()); };
    for (int index = 0; index < 8; ++index) {
        const TRect cell = picker->GetCellRect(index);
        // Each move keeps the button flag held, crossing the first eight cells of the top row.
        PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON,
                     MAKELPARAM(picker->Left() + cell.Left + 5, y));
    }
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(picker->Left() + first.Left + 5, y));
    Application->ProcessMessages();
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

// Held down, the button selects whatever lies under the mouse but "More Colors...": the band
// between the grids selects nothing, and says so.
TEST_F(ColorPickerTest, DraggingOntoTheSeparatorSelectsNothing) {
    const TRect fifthRow = picker->GetCellRect(39);
    const int x = picker->Left() + fifthRow.Left + 5;
    const HWND window = form->WindowHandle();
    std::vector<int> seen;
    picker->OnChange = [&](TObject*) { seen.push_back(picker->SelColorIndex()); };
    // Presses on cell 39, then moves into the band below its row.
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(x, picker->Top() + fifthRow.Top + 5));
    PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON,
                 MAKELPARAM(x, picker->Top() + fifthRow.Bottom + 3));
    Application->ProcessMessages();
    EXPECT_EQ(seen, (std::vector<int>{39, cpiNothing}));
    EXPECT_EQ(picker->SelectedColor(), clNone);
    // Released so the drag ends and the button is not left held.
    PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, picker->Top() + fifthRow.Bottom + 3));
    Application->ProcessMessages();
}

TEST_F(ColorPickerTest, SelectedAndHotCellsAreMarked) {
    const TRect selected = picker->GetCellRect(10), hot = picker->GetCellRect(12);
    picker->SetSelColorIndex(10);
    // Hovering over cell 12 makes it the hot cell.
    MoveMouse(picker->Left() + hot.Left + 10, picker->Top() + hot.Top + 10);
    EXPECT_EQ(picker->HighlightColorIndex(), 12);
    Snapshot shot(form);
    // The selected cell has an outer edge in the highlight colour, with its inner ring at (2, 2)
    // in the window colour.
    EXPECT_EQ(PixelAt(shot, selected.Left, selected.Top + 5), ColorToRGB(clHighlight));
    EXPECT_EQ(PixelAt(shot, selected.Left + 2, selected.Top + 2), ColorToRGB(clWindow));
    EXPECT_EQ(PixelAt(shot, hot.Left + 2, hot.Top + 2), ColorToRGB(clBtnFace));
    const TRect plain = picker->GetCellRect(14);
    // A cell that is neither selected nor hot shows only the picker's colour.
    EXPECT_EQ(PixelAt(shot, plain.Left + 2, plain.Top + 2), ColorToRGB(picker->Color()));
    EXPECT_EQ(PixelAt(shot, plain.Left, plain.Top + 5), ColorToRGB(picker->Color()));
    const TRect fifthRow = picker->GetCellRect(39);
    EXPECT_EQ(PixelAt(shot, fifthRow.Left, fifthRow.Bottom + 4), ColorToRGB(clBtnShadow))
        << "the line above the system colours";
}

// With W the interior's width: the "Default" and "More Colors..." rows end their caption button at
// x = W - Margin and give the rest to the swatch; the line above the system colours runs from
// 3 pixels in from the interior's left to x = W. Only the custom colour selection (-2), not the
// "More Colors..." button (-3), marks the custom swatch.
TEST_F(ColorPickerTest, RowsSplitAndSeparatorEndAtTheInteriorWidth) {
    const TRect c = picker->ClientRect();
    const int margin = picker->Margin(), w = c.Width();
    ASSERT_EQ(c.Left, 4);
    // The custom colour row is the last margin-high band of the interior.
    const TRect defaultRow = Row(margin), customRow(c.Left, c.Bottom - margin, c.Right, c.Bottom);
    const int middle = defaultRow.Top + margin / 2;
    picker->SetSelColorIndex(cpiMoreColors);
    Snapshot shot(form);
    EXPECT_EQ(PixelAt(shot, w - margin + 4, middle), ColorToRGB(picker->DefaultColor()))
        << "the swatch: its part shrunk by 4";
    EXPECT_EQ(PixelAt(shot, w - margin - 4, middle), ColorToRGB(picker->FlatColor()))
        << "the caption button's right side: its part shrunk by 3";
    // The split between the caption button and the swatch lies between x = W - Margin - 1 and W -
    // Margin + 1.
    EXPECT_EQ(picker->HitTest(w - margin + 1, customRow.Top + 5), cpiCustomSwatch);
    EXPECT_EQ(picker->HitTest(w - margin - 1, customRow.Top + 5), cpiMoreColors);
    // The separator line is 4 pixels below the bottom of row 39's cells.
    const int y = picker->GetCellRect(39).Bottom + 4;
    EXPECT_EQ(PixelAt(shot, c.Left + 3, y), ColorToRGB(clBtnShadow));
    EXPECT_EQ(PixelAt(shot, w - 1, y), ColorToRGB(clBtnShadow));
    EXPECT_EQ(PixelAt(shot, w, y), ColorToRGB(picker->Color())) << "the line ends at x = W";
    EXPECT_EQ(shot.Count(TRect(picker->Left() + customRow.Left, picker->Top() + customRow.Top,
                               picker->Left() + customRow.Right, picker->Top() + customRow.Bottom),
                         clHighlight),
              0)
        << "-3 selected: the custom swatch is not marked";
    picker->SetSelColorIndex(cpiCustomSwatch);
    Snapshot custom(form);
    EXPECT_EQ(PixelAt(custom, w - margin, customRow.Top + 5), ColorToRGB(clHighlight))
        << "-2 selected: the swatch part outlined";
}

// The row captions ("No Color", "Default", "More Colors...") are written in the font's colour,
// one that no swatch has.
TEST_F(ColorPickerTest, RowCaptionsTakeTheFontColour) {
    // A colour that no swatch has, so every pixel counted below belongs to caption text.
    const TColor ink = static_cast<TColor>(0x3A1F5C);
    picker->Font()->SetColor(ink);
    Snapshot shot(form);
    int inked = 0;
    for (int y = 0; y < picker->Height(); ++y)
        for (int x = 0; x < picker->Width(); ++x)
            if (PixelAt(shot, x, y) == ink) ++inked;
    EXPECT_GT(inked, 30);
}

TEST_F(ColorPickerTest, ColourHintNamesTheCellUnderTheMouse) {
    // The only test that turns hints on.
    picker->SetShowColorHints(true);
    const TRect cell = picker->GetCellRect(27);
    MoveMouse(picker->Left() + cell.Left + 5, picker->Top() + cell.Top + 5);
    THintWindow* hint = nullptr;
    // The hint window is found among the picker's owned components.
    for (int i = 0; i < picker->ComponentCount(); ++i)
        if (auto* window = dynamic_cast<THintWindow*>(picker->Components(i))) hint = window;
    ASSERT_NE(hint, nullptr);
    ASSERT_TRUE(hint->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(hint->WindowHandle()));
    EXPECT_EQ(hint->Caption(), "Bright Green");
    RECT r;
    GetWindowRect(hint->WindowHandle(), &r);
    const TPoint corner = picker->ClientToScreen(TPoint(cell.Left, cell.Bottom));
    // The hint's top-left corner is 4 pixels right of and 12 below the cell's bottom-left corner,
    // in screen coordinates.
    EXPECT_EQ(r.left, corner.X + 4);
    EXPECT_EQ(r.top, corner.Y + 12);
    const TRect band = picker->GetCellRect(39);
    // The band between the grids is not a colour cell.
    MoveMouse(picker->Left() + band.Left + 5, picker->Top() + band.Bottom + 3);
    EXPECT_FALSE(hint->HandleAllocated() && IsWindowVisible(hint->WindowHandle()))
        << "no hint off the colours";
}

// The hint of a cell: the hint window's measure of the colour's name in the picker's font, as
// wide as the screen allows, 4 pixels right of and 12 below the cell's bottom-left corner.
TEST_F(ColorPickerTest, HintRectangleSitsBelowTheCellItNames) {
    picker->Font()->SetHeight(-15);
    const struct {
        int index;
        const char* name;
    } cells[] = {{0, "Black"}, {27, "Bright Green"}, {39, "White"}, {40, "Scroll Bar"},
                 {69, "Menu Bar"}};
    // A separate hint window with the picker's font measures each name independently of the
    // picker.
    TOwnedPtr<THintWindow> measure(new THintWindow(nullptr));
    measure->Font()->Assign(picker->Font());
    for (const auto& c : cells) {
        const TRect size = measure->CalcHintRect(Screen->Width(), c.name, nullptr);
        const TRect cell = picker->GetCellRect(c.index);
        const TPoint corner = picker->ClientToScreen(TPoint(cell.Left, cell.Bottom));
        EXPECT_EQ(picker->CalcHintRect(c.index),
                  Bounds(corner.X + 4, corner.Y + 12, size.Width(), size.Height()))
            << c.name;
    }
    // -1 and 70 lie on either side of the cells tested.
    for (const int index : {-1, 70}) EXPECT_THROW(picker->CalcHintRect(index), EListError);
}

// EnumThreadWindows callback. It stops at the first visible window of the standard dialog class
// "#32770" and writes that window's handle through the LPARAM.
BOOL CALLBACK FindColorDialog(HWND window, LPARAM found) {
    char name[16] = {};
    GetClassNameA(window, name, sizeof(name));
    if (std::string(name) != "#32770" || !IsWindowVisible(window)) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

TEST_F(ColorPickerTest, MoreColorsConfirmedInTheDialogBecomesTheCustomColour) {
    picker->SetSelectedColor(0x00FF00);
    picker->SetCustomColor(0x00FF00);
    changes = clicks = 0;
    bool dialogShown = false;
    auto* closer = new TTimer(form);
    // Checks every 200 ms until the dialog opened by the click shows, then confirms it with OK.
    closer->SetInterval(200);
    closer->SetOnTimer([&](TObject*) {
        HWND dialog = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindColorDialog,
                          reinterpret_cast<LPARAM>(&dialog));
        if (!dialog) return;
        dialogShown = true;
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    const TRect client = picker->ClientRect();
    // Clicks the More Colors... caption. The dialog runs inside the click's message processing, so
    // Click returns only after the dialog has closed.
    Click(client.Left + 30, client.Bottom - 10);
    // Freed at once so the timer cannot fire in a later test.
    closer->Free();
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(picker->SelColorIndex(), cpiCustomSwatch);
    EXPECT_EQ(picker->SelectedColor(), 0x00FF00);
    // Confirming the dialog changes the selection from the grid cell to the custom swatch, even
    // though the colour stays the same.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(clicks, 1) << "even though the colour is the custom colour already";
}

// The colour dialog is freed on every way out; an error raised while it goes is reported as
// the application reports any other.
TEST_F(ColorPickerTest, AnErrorFreeingTheColourDialogIsReported) {
    const TRect client = picker->ClientRect();
    // Returns every message the application reported while the click ran. Exactly one report is
    // expected, the error raised while the dialog was being freed.
    EXPECT_EQ(ReportedWhenFreeingTheDialogFails(
                  form, [&] { Click(client.Left + 30, client.Bottom - 10); }),
              std::vector<AnsiString>{"freeing failed"});
}

}  // namespace
