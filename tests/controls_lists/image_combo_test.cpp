#include <gtest/gtest.h>

#include "../controls_shell/freed_memory_watch.h"
#include "UiImageComboBox.h"
#include "lists_fixture.h"

namespace {

// Draws a row into a bitmap as the owner-draw request does.
class RowDrawingCombo : public TUiImageComboBox {
public:
    explicit RowDrawingCombo(TComponent* owner) : TUiImageComboBox(owner) {}
    void DrawRowOn(TBitmap* bitmap, int index, const TOwnerDrawState& state) {
        TControlCanvas* canvas = Canvas();
        canvas->BindDC(bitmap->Canvas()->Handle());
        canvas->Font()->Assign(Font());
        canvas->Brush()->SetColor(state.count(odSelected) ? clHighlight : Color());
        canvas->Font()->SetColor(state.count(odSelected) ? clHighlightText : clWindowText);
        try {
            DrawItem(index, TRect(0, 0, bitmap->Width(), bitmap->Height()), state);
        } catch (...) {
            canvas->BindDC(nullptr);
            throw;
        }
        canvas->BindDC(nullptr);
    }
};

// Counts the windows made for it; the count outlives the combo.
class WindowCountingCombo : public TUiImageComboBox {
public:
    WindowCountingCombo(TComponent* owner, int& created)
        : TUiImageComboBox(owner), created_(created) {}

protected:
    void CreateWnd() override {
        ++created_;
        TUiImageComboBox::CreateWnd();
    }

private:
    int& created_;
};

class ImageComboTest : public ListsFormTest {
protected:
    void SetUp() override {
        ListsFormTest::SetUp();
        images = new TCustomImageList(form, 16, 16);
        TBitmap red;
        red.SetSize(16, 16);
        red.Canvas()->Brush()->SetColor(clRed);
        red.Canvas()->FillRect(TRect(0, 0, 16, 16));
        images->Add(&red, nullptr);
        combo = Add<RowDrawingCombo>(10, 10, 200, 22);
        combo->SetColor(clWhite);
        combo->SetFocusColor(clWhite);
    }
    static TColor Pixel(TBitmap& bitmap, int x, int y) {
        return static_cast<TColor>(GetPixel(bitmap.Canvas()->Handle(), x, y));
    }
    TCustomImageList* images = nullptr;
    RowDrawingCombo* combo = nullptr;
};

TEST_F(ImageComboTest, RowPlacesImageAndCaptionByIndent) {
    combo->SetImages(images);
    combo->AddItem("Documents", 0, 2);
    TBitmap row;
    row.SetSize(200, 20);
    struct Case {
        TOwnerDrawState state;
        int imageLeft;
    } cases[] = {{{odSelected}, 26}, {{odSelected, odComboBoxEdit}, 2}};
    for (const Case& c : cases) {
        combo->DrawRowOn(&row, 0, c.state);
        EXPECT_EQ(clRed, Pixel(row, c.imageLeft, 10));
        EXPECT_EQ(clWhite, Pixel(row, c.imageLeft - 1, 10));
        // The caption's highlighted box starts 5 pixels after the image; the image area stays
        // in the control's colour.
        const int captionLeft = c.imageLeft - 2 + 16 + 5;
        EXPECT_EQ(clWhite, Pixel(row, captionLeft - 1, 1));
        EXPECT_EQ(ColorToRGB(clHighlight), Pixel(row, captionLeft, 1));
    }
}

// A disabled combo box draws each image as it is, with its overlay, and dims only the caption.
TEST_F(ImageComboTest, ADisabledComboDrawsThePlainImageAndDimsTheCaption) {
    TBitmap blue;
    blue.SetSize(16, 16);
    blue.Canvas()->Brush()->SetColor(clFuchsia);
    blue.Canvas()->FillRect(TRect(0, 0, 16, 16));
    blue.Canvas()->Brush()->SetColor(clBlue);
    blue.Canvas()->FillRect(TRect(0, 0, 4, 4));
    images->Overlay(images->AddMasked(&blue, clFuchsia), 0);
    combo->SetImages(images);
    combo->AddItem("Documents", 0, 0);
    combo->AddItem("Shared", 0, 0)->SetOverlayIndex(0);
    combo->SetEnabled(false);
    TBitmap row;
    row.SetSize(200, 20);
    for (int index : {0, 1}) {
        combo->DrawRowOn(&row, index, {});
        EXPECT_EQ(clRed, Pixel(row, 2 + 8, 10)) << index;
        const TRect caption(23, 1, 100, 19);
        int dimmed = 0, black = 0;
        for (int x = caption.Left; x < caption.Right; ++x)
            for (int y = caption.Top; y < caption.Bottom; ++y) {
                dimmed += Pixel(row, x, y) == ColorToRGB(clBtnShadow);
                black += Pixel(row, x, y) == clBlack;
            }
        EXPECT_GT(dimmed, 10) << index;
        EXPECT_EQ(black, 0) << index;
    }
    EXPECT_EQ(clBlue, Pixel(row, 2 + 1, 2 + 1)) << "the overlay's corner";
}

// A row without an object draws nothing; a row holding another object than an item is the
// cast error, drawn or asked for.
TEST_F(ImageComboTest, RowsWithoutAnItemAreSkipped) {
    TStringList stranger;
    combo->AddObject("stranger", &stranger);
    combo->AddItem("Music", 0, 0);
    combo->Add("bare");
    TBitmap row;
    row.SetSize(200, 20);
    EXPECT_THROW(combo->DrawRowOn(&row, 0, {}), EInvalidCast);
    EXPECT_NO_THROW(combo->DrawRowOn(&row, 2, {}));
    EXPECT_EQ(nullptr, combo->GetImageComboBoxItem(2));
    combo->Delete(2);
    EXPECT_THROW(combo->GetImageComboBoxItem(0), EInvalidCast);
    EXPECT_EQ(1, combo->IndexOf("MUSIC"));
    EXPECT_EQ(-1, combo->IndexOf("stranger"));
    EXPECT_EQ(0, combo->IndexOf(""));  // a row without an item has an empty caption
    combo->Delete(0);
}

TEST_F(ImageComboTest, DeleteFreesTheItemRecreationKeepsIt) {
    TUiImageComboBoxItem* music = combo->AddItem("Music", 0, 0);
    TUiImageComboBoxItem* pictures = combo->AddItem("Pictures", 0, 1);
    int data = 0;
    pictures->SetData(&data);
    std::vector<TUiImageComboBoxItem*> deleted;
    combo->OnDeleteItem = [&](TObject*, TUiImageComboBoxItem* item) { deleted.push_back(item); };
    combo->SetSorted(true);
    EXPECT_EQ(music, combo->GetImageComboBoxItem(combo->IndexOfItem(music)));
    EXPECT_STREQ("Pictures", pictures->Caption().c_str());
    EXPECT_EQ(combo->IndexOfItem(pictures), combo->IndexOfData(&data));
    deleted.clear();
    combo->Delete(combo->IndexOfItem(music));
    EXPECT_EQ((std::vector<TUiImageComboBoxItem*>{music}), deleted);
    EXPECT_EQ(1, combo->Items()->Count());
    EXPECT_EQ(-1, combo->IndexOfItem(music));
    combo->OnDeleteItem = nullptr;  // the form's end deletes the rest: `deleted` is gone then
}

// Rows removed in any other way than by the window's re-creation take their items with them,
// with a window or without.
TEST_F(ImageComboTest, RemovedRowsFreeTheirItems) {
    struct Case {
        bool window;
        bool clear;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "window " << c.window << ", clear " << c.clear);
        auto* subject = new TUiImageComboBox(form);
        if (c.window) subject->SetParent(form);
        subject->AddItem("Music", 0, 0);
        TUiImageComboBoxItem* pictures = subject->AddItem("Pictures", 0, 1);
        ASSERT_EQ(c.window, subject->HandleAllocated());
        std::vector<TUiImageComboBoxItem*> deleted;
        subject->OnDeleteItem = [&](TObject*, TUiImageComboBoxItem* item) {
            deleted.push_back(item);
        };
        TFreedMemoryWatch watch;
        if (c.clear) {
            subject->ClearItems();
            subject->AddItem("Videos", 0, 0);  // a windowless clear is found out here
        } else {
            subject->Delete(1);
            EXPECT_EQ((std::vector<TUiImageComboBoxItem*>{pictures}), deleted);
        }
        EXPECT_TRUE(watch.Freed(pictures));
        subject->OnDeleteItem = nullptr;
        subject->Free();
    }
}

// A row that holds an object of its own leaves the items no fewer than the rows: an item whose
// row went is still found and freed.
TEST_F(ImageComboTest, AnItemWhoseRowWentIsFreedBesideRowsOfOtherObjects) {
    auto* subject = new TUiImageComboBox(form);
    subject->SetParent(form);
    TStringList own;
    subject->Items()->AddObject("own", &own);
    TUiImageComboBoxItem* music = subject->AddItem("Music", 0, 0);
    TFreedMemoryWatch watch;
    subject->Items()->Delete(subject->IndexOfItem(music));
    TUiImageComboBoxItem* pictures = subject->AddItem("Pictures", 0, 0);
    EXPECT_TRUE(watch.Freed(music));
    EXPECT_FALSE(watch.Freed(pictures));
    EXPECT_FALSE(watch.Freed(&own));
    subject->Free();
}

// Moving a row or setting its text takes the row out and puts it back with the same item,
// with a window or without: the items live on, also past the next AddItem.
TEST_F(ImageComboTest, MovedAndRewrittenRowsKeepTheirItems) {
    for (bool window : {true, false}) {
        SCOPED_TRACE(window ? "window" : "no window");
        auto* subject = new TUiImageComboBox(form);
        if (window) subject->SetParent(form);
        TUiImageComboBoxItem* music = subject->AddItem("Music", 0, 0);
        TUiImageComboBoxItem* pictures = subject->AddItem("Pictures", 0, 1);
        TFreedMemoryWatch watch;
        subject->Items()->Move(0, 1);
        subject->Items()->Put(0, "Photos");
        subject->AddItem("Videos", 0, 0);
        EXPECT_FALSE(watch.Freed(music));
        EXPECT_FALSE(watch.Freed(pictures));
        EXPECT_EQ(1, subject->IndexOfItem(music));
        EXPECT_EQ(0, subject->IndexOfItem(pictures));
        subject->Free();
    }
}

// Freeing a combo whose rows took their height from the images makes no new window for it.
TEST_F(ImageComboTest, FreeingTheComboMakesNoWindow) {
    auto* tall = new TCustomImageList(form, 32, 32);
    int created = 0;
    auto* subject = new WindowCountingCombo(form, created);
    subject->SetParent(form);
    subject->SetImages(tall);
    subject->AddItem("Music", 0, 0);
    ASSERT_EQ(32, subject->ItemHeight());
    created = 0;
    subject->Free();
    EXPECT_EQ(0, created);
}

TEST_F(ImageComboTest, RowHeightFollowsFontAndImages) {
    combo->Font()->SetHeight(-8);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, combo->Font()->Handle());
    TEXTMETRICA metric{};
    GetTextMetricsA(dc, &metric);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    ASSERT_LT(metric.tmHeight + 4, 16) << "the images must decide the height";
    EXPECT_EQ(metric.tmHeight + 4, combo->ItemHeight());
    combo->SetImages(images);
    EXPECT_EQ(std::max<int>(metric.tmHeight + 4, 16), combo->ItemHeight());
    combo->Font()->SetHeight(-30);
    EXPECT_GT(combo->ItemHeight(), 30);
    combo->Font()->SetHeight(-8);
    images->SetSize(16, 24);
    combo->SetImages(images);
    EXPECT_EQ(24, combo->ItemHeight()) << "the same list given again is measured again";
    combo->SetImages(nullptr);
    EXPECT_EQ(metric.tmHeight + 4, combo->ItemHeight()) << "the images' height is given up";
}

TEST_F(ImageComboTest, RowHeightFollowsTheFontTheWindowIsGiven) {
    combo->HandleNeeded();
    TFont big;
    big.SetHeight(-40);
    SendMessageA(combo->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(big.Handle()), 0);
    EXPECT_GT(combo->ItemHeight(), 40);
}

}  // namespace
