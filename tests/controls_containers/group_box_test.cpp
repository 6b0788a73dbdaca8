// Group boxes: the aligned area of each style, the flat frame's cut corners, the caption's gap in
// the etched frame and the banner's caption inside its gradient.
#include <algorithm>

#include "UiGroupBox.h"
#include "cl_stdctrls.h"
#include "form_fixture.h"

namespace {

class GroupBoxTest : public FormTest {
protected:
    // Places a 200 by 100 box at (10, 10) on the form and gives it Arial at height -13, so the
    // text measured later with the same font matches what the group draws.
    TUiGroupBox* AddGroup(const char* caption) {
        auto* group = Add<TUiGroupBox>(10, 10, 200, 100);
        group->Font()->SetName("Arial");
        group->Font()->SetHeight(-13);
        group->SetCaption(caption);
        return group;
    }
    // Measures "Yy" with the group's own font on a screen DC, which gives the caption height that
    // every style reserves above its client area; the old font is selected back before the DC is
    // released.
    int TextHeight(TUiGroupBox* group) {
        HDC dc = GetDC(nullptr);
        HGDIOBJ old = SelectObject(dc, group->Font()->Handle());
        SIZE size{};
        GetTextExtentPoint32A(dc, "Yy", 2, &size);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        return size.cy;
    }
};

TEST_F(GroupBoxTest, EachStyleLeavesItsOwnAlignedArea) {
    // extraTop is the room a style adds below the caption row, and inset is its frame width on the
    // left, right and top. For gsBanner with a text height of 16, the child's top would be 16 + 8
    // + 0 = 24.
    struct Case {
        TUiGroupBoxStyle style;
        int extraTop, inset;
    } const cases[] = {
        {gsStandard, 0, 2}, {gsFlat, 0, 1}, {gsCustom, 0, 2},
        {gsTopLine, 0, 0},  {gsBanner, 8, 0}, {gsUnderline, 4, 0},
    };
    for (const Case& c : cases) {
        TUiGroupBox* group = AddGroup("Options");
        group->SetGroupBoxStyle(c.style);
        auto* child = new TPanel(form);
        child->SetParent(group);
        child->SetAlign(alClient);
        const int h = TextHeight(group);
        EXPECT_EQ(child->Top(), h + c.extraTop + c.inset) << c.style;
        EXPECT_EQ(child->Left(), c.inset) << c.style;
        EXPECT_EQ(child->Left() + child->Width(), 200 - c.inset) << c.style;
        // Each case frees its group, so the next one starts from a new box at the same place.
        group->Free();
    }
}

TEST_F(GroupBoxTest, FlatFrameHasCutCorners) {
    TUiGroupBox* group = AddGroup("");
    group->SetFlatColor(clRed);
    // With no adjustment, the frame is drawn in plain clRed, which is what the pixel checks below
    // compare against.
    group->SetFlatColorAdjustment(0);
    Application->ProcessMessages();
    Snapshot shot(form);
    int frame = -1;  // the frame line's row
    // Finds the top frame row by scanning rows 10 to 29 at x = 60, 50 pixels into the box; frame
    // stays -1 if no red is found.
    for (int y = 10; y < 30 && frame < 0; ++y)
        if (shot.At(10 + 50, y) == ColorToRGB(clRed)) frame = y;
    ASSERT_GE(frame, 0);
    // Along the frame row, the box's outermost column is left blank. The diagonal pixel one column
    // in and one row down is red, and the side line starts two rows down. The right side mirrors
    // this at x = 208 and 209, and the bottom line is at y = 109, the box's last row.
    EXPECT_NE(shot.At(10, frame), ColorToRGB(clRed)) << "cut corner";
    EXPECT_EQ(shot.At(11, frame + 1), ColorToRGB(clRed)) << "corner pixel";
    EXPECT_EQ(shot.At(10, frame + 2), ColorToRGB(clRed)) << "left line";
    EXPECT_EQ(shot.At(10 + 198, frame + 1), ColorToRGB(clRed)) << "right corner pixel";
    EXPECT_EQ(shot.At(10 + 199, frame + 2), ColorToRGB(clRed)) << "right line";
    EXPECT_EQ(shot.At(10 + 50, 10 + 99), ColorToRGB(clRed)) << "bottom line";
}

TEST_F(GroupBoxTest, CaptionInterruptsTheFrameLine) {
    TUiGroupBox* group = AddGroup("&Options");
    group->SetFlatColor(clRed);
    group->SetFlatColorAdjustment(0);
    // The caption rectangle is in the group's coordinates. Its width is compared with "Options"
    // without the ampersand, because the mnemonic prefix is not drawn.
    const TRect caption = group->CaptionRect();
    EXPECT_EQ(caption.Left, 8);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, group->Font()->Handle());
    SIZE size{};
    GetTextExtentPoint32A(dc, "Options", 7, &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    EXPECT_EQ(caption.Width(), size.cx);
    Application->ProcessMessages();
    Snapshot shot(form);
    int frame = -1;
    // Scans at x = 14, left of the caption's gap, which begins at 10 + 8.
    for (int y = 10; y < 30 && frame < 0; ++y)
        if (shot.At(10 + 4, y) == ColorToRGB(clRed)) frame = y;
    ASSERT_GE(frame, 0);
    // The frame row has no red across the caption's span, and the line is red again 2 pixels past
    // its right end.
    EXPECT_EQ(shot.Count(TRect(10 + caption.Left, frame, 10 + caption.Right, frame + 1), clRed), 0);
    EXPECT_EQ(shot.At(10 + caption.Right + 2, frame), ColorToRGB(clRed));
}

// The box of the dark pixels inside `area`, or an empty box.
TRect InkBox(const PixelGrid& grid, const TRect& area) {
    // The box starts inverted, so the first dark pixel sets all four sides; if no pixel is dark,
    // Left stays at least Right and the box is empty.
    TRect box(area.Right, area.Bottom, area.Left, area.Top);
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x) {
            const TColor c = grid.At(x, y);
            // A pixel counts as ink only if each channel is at most 0x80. For example, clRed has a
            // red byte of 0xFF, so the frame colour is never taken as ink.
            if ((c & 0xFF) > 0x80 || ((c >> 8) & 0xFF) > 0x80 || ((c >> 16) & 0xFF) > 0x80)
                continue;
            box = TRect(std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                        std::max(box.Bottom, y + 1));
        }
    return box;
}

// A text drawn on white at a place, as the group box draws its caption.
class DrawnText : public PixelGrid {
public:
    DrawnText(TFont* font, const char* text, const TRect& place, int width, int height) {
        HDC screen = GetDC(nullptr);
        Capture(screen, width, height, [&](HDC dc) {
            RECT all = {0, 0, width, height};
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
            HGDIOBJ old = SelectObject(dc, font->Handle());
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            RECT r = {place.Left, place.Top, place.Right, place.Bottom};
            DrawTextA(dc, text, -1, &r, DT_LEFT | DT_SINGLELINE);
            SelectObject(dc, old);
        });
        ReleaseDC(nullptr, screen);
    }
};

TEST_F(GroupBoxTest, BannerCaptionSitsInsideTheGradient) {
    TUiGroupBox* group = AddGroup("Heading");
    group->SetGroupBoxStyle(gsBanner);
    // A white-to-white gradient leaves the banner light, so only the caption's black text counts
    // as ink.
    group->SetGradientColorStyle(gcsCustom);
    group->SetGradientColorStart(clWhite);
    group->SetGradientColorStop(clWhite);
    group->SetFlatColor(clRed);
    group->SetFlatColorAdjustment(0);
    group->Font()->SetColor(clBlack);
    const TRect caption = group->CaptionRect();
    Application->ProcessMessages();
    Snapshot shot(form);
    const TRect drawn = InkBox(shot, TRect(10, 10, 210, 10 + caption.Bottom));
    // The gradient is the caption rectangle inset by 1; the text sits 4 and 1 further in.
    DrawnText expected(group->Font(), "Heading", TRect(5, 2, 195, caption.Bottom - 2), 200,
                       caption.Bottom);
    const TRect want = InkBox(expected, TRect(0, 0, 200, caption.Bottom));
    // If the reference left no ink, both boxes would be empty and the comparisons below could pass
    // without checking anything.
    ASSERT_LT(want.Left, want.Right) << "the reference text leaves ink";
    EXPECT_EQ(drawn.Left - 10, want.Left);
    EXPECT_EQ(drawn.Top - 10, want.Top);
    EXPECT_EQ(drawn.Right - 10, want.Right);
    EXPECT_EQ(drawn.Bottom - 10, want.Bottom);
}

// The caption's accelerator focuses the first child that can take the focus and is answered
// as handled, also when no child can take it.
TEST_F(GroupBoxTest, TheAcceleratorFocusesTheFirstChildThatCanTakeTheFocus) {
    // The children come in this order: the label is not a windowed control, and the disabled and
    // hidden edits can't take the focus. This leaves the last edit as the first child that can.
    TUiGroupBox* group = AddGroup("&Options");
    auto* label = new TLabel(form);
    label->SetParent(group);
    auto* disabled = new TEdit(form);
    disabled->SetParent(group);
    disabled->SetEnabled(false);
    auto* hidden = new TEdit(form);
    hidden->SetParent(group);
    hidden->SetVisible(false);
    auto* edit = new TEdit(form);
    edit->SetParent(group);
    Application->ProcessMessages();
    EXPECT_EQ(group->Perform(CM_DIALOGCHAR, 'o', 0), 1);
    Application->ProcessMessages();
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(form->ActiveControl(), edit);

    TUiGroupBox* empty = AddGroup("&Empty");
    auto* other = new TEdit(form);
    other->SetParent(form);
    other->SetFocus();
    Application->ProcessMessages();
    // The group answers 1 even though it has no child to focus, and the focus stays on the other
    // edit.
    EXPECT_EQ(empty->Perform(CM_DIALOGCHAR, 'e', 0), 1) << "answered without a child to focus";
    EXPECT_TRUE(other->Focused());
    // 'x' is not the caption's mnemonic, so the group answers 0.
    EXPECT_EQ(group->Perform(CM_DIALOGCHAR, 'x', 0), 0) << "another key is not the group's";
}

// A new font repaints the group box but leaves its children where they are.
TEST_F(GroupBoxTest, ANewFontRepaintsWithoutRealigning) {
    TUiGroupBox* group = AddGroup("Options");
    auto* child = new TPanel(form);
    child->SetParent(group);
    child->SetAlign(alClient);
    const int top = child->Top();
    Application->ProcessMessages();
    // Clearing the pending paint first means any update region found afterwards comes from the
    // font change alone.
    ValidateRect(group->Handle(), nullptr);
    group->Font()->SetHeight(-30);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(group->Handle(), &update, FALSE));
    EXPECT_EQ(child->Top(), top);
}

// A banner without a caption has an empty caption rectangle: nothing of its outline is drawn.
TEST_F(GroupBoxTest, ABannerWithoutCaptionDrawsNoOutline) {
    TUiGroupBox* group = AddGroup("");
    group->SetGroupBoxStyle(gsBanner);
    group->SetFlatColor(clRed);
    group->SetFlatColorAdjustment(0);
    group->SetGradientColorStyle(gcsCustom);
    Application->ProcessMessages();
    Snapshot shot(form);
    // The 4 by 4 square at the box's top-left corner is where a drawn outline would start.
    EXPECT_EQ(shot.Count(TRect(10, 10, 14, 14), clRed), 0);
}

}  // namespace
