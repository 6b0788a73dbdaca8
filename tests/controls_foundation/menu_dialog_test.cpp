// The menu controller's hooks, measures and drawing into a DIB, and the dialog component's
// defaults.
#include <gtest/gtest.h>

#include <vector>

#include "UiColors.h"
#include "UiDialogComponent.h"
#include "UiMenuController.h"
#include "cl_filer.h"
#include "cl_forms.h"
#include "cl_imagelist.h"
#include "cl_menus.h"
#include "cl_streams.h"
#include "stream_checks.h"

namespace {

// Fixture: a form owns a main menu whose "&File" item holds a plain item, a "-" separator and an
// item that draws itself; the controller is created after all of them, so its SetupMenuItems call
// is what hooks the existing items.
class MenuControllerTest : public ::testing::Test {
protected:
    // Every component is created with the form as owner. The own item's drawing event is bound
    // before the controller exists, so SetupMenuItems finds it already set.
    void SetUp() override {
        form = new TForm(nullptr);
        menu = new TMainMenu(form);
        top = new TMenuItem(form);
        top->SetCaption("&File");
        menu->Items()->Add(top);
        open = new TMenuItem(form);
        open->SetCaption("&Open");
        top->Add(open);
        line = new TMenuItem(form);
        line->SetCaption("-");
        top->Add(line);
        own = new TMenuItem(form);
        own->SetCaption("Own");
        // The lambda only counts calls, so a test can tell the application's drawing from the
        // controller's.
        own->OnAdvancedDrawItem = [this](TObject*, TCanvas*, TRect, TOwnerDrawState) {
            ++ownDraws;
        };
        top->Add(own);
        controller = new TUiMenuController(form);
        controller->SetupMenuItems();
    }
    // Freeing the form also frees the components it owns: menu, items and controller.
    void TearDown() override { form->Free(); }

    TForm* form = nullptr;
    TMainMenu* menu = nullptr;
    TMenuItem *top = nullptr, *open = nullptr, *line = nullptr, *own = nullptr;
    TUiMenuController* controller = nullptr;
    int ownDraws = 0;
};

// The plain and top-level items get the controller's events, while the self-drawing item keeps its
// own handler (one call reaches the counter). CleanupMenuItem then leaves both events of an item
// empty.
TEST_F(MenuControllerTest, HooksItemsWithoutTheirOwnDrawing) {
    EXPECT_TRUE(controller->IsHooked(open));
    EXPECT_TRUE(controller->IsHooked(top));
    EXPECT_FALSE(controller->IsHooked(own));
    own->OnAdvancedDrawItem(own, nullptr, TRect(), {});
    EXPECT_EQ(ownDraws, 1);
    controller->CleanupMenuItem(open);
    EXPECT_FALSE(open->OnAdvancedDrawItem);
    EXPECT_FALSE(open->OnMeasureItem);
}

// Covers four ways an item can appear after setup. An item owned by the form is hooked whether it
// is added to a menu, made through CreateComponent, or only created in code. An item with another
// owner is not hooked even inside the form's menu.
TEST_F(MenuControllerTest, ItemsInsertedAtRunTimeAreHooked) {
    auto* added = new TMenuItem(form);
    top->Add(added);
    EXPECT_TRUE(controller->IsHooked(added)) << "placed in a menu";
    auto* byClass = static_cast<TMenuItem*>(CreateComponent(TMenuItem::StaticClass(), form));
    EXPECT_TRUE(controller->IsHooked(byClass)) << "created by class";
    auto* loose = new TMenuItem(form);
    // An item that is only constructed is hooked once the pending constructions are finished,
    // which the test forces here.
    TComponent::FinishPendingConstructions();  // as before the next message
    EXPECT_TRUE(controller->IsHooked(loose)) << "created in code";
    TComponent* other = new TComponent(nullptr);
    auto* foreign = new TMenuItem(other);
    top->Add(foreign);
    EXPECT_FALSE(controller->IsHooked(foreign)) << "another owner's item";
    // The foreign item is detached from the form's menu before its owner frees it.
    top->Remove(foreign);
    other->Free();
}

// A form binds its items' events after building its menus: an item that draws itself is left
// alone, even when it entered a menu before its drawing event was bound.
TEST(MenuControllerLoading, ItemsAreHookedOnceTheFormHasLoaded) {
    TOwnedPtr<TForm> form(new TForm(nullptr));
    // While the form is loading, the controller exists before the menus, and the own item's
    // drawing event is bound after the item entered a menu. Hooking must wait for EndLoading so
    // that it sees that event.
    BeginLoading(form.get());
    auto* controller = new TUiMenuController(form.get());
    auto* menu = new TMainMenu(form.get());
    auto* top = new TMenuItem(form.get());
    menu->Items()->Add(top);
    auto* own = new TMenuItem(form.get());
    top->Add(own);
    int ownDraws = 0;
    own->OnAdvancedDrawItem = [&](TObject*, TCanvas*, TRect, TOwnerDrawState) { ++ownDraws; };
    EndLoading(form.get());
    EXPECT_TRUE(controller->IsHooked(top));
    EXPECT_FALSE(controller->IsHooked(own));
    // Measuring is left to the application too: the controller binds neither event of a
    // self-drawing item.
    EXPECT_FALSE(own->OnMeasureItem) << "the item is measured as the application draws it";
    own->OnAdvancedDrawItem(own, nullptr, TRect(), {});
    EXPECT_EQ(ownDraws, 1);
}

// Heights and widths come back through the reference arguments. A separator is 3 high. A plain
// item with no images is 22 high, and its width grows from 50 to 81. A top-level item keeps the
// width passed in.
TEST_F(MenuControllerTest, MeasuresSeparatorsAndPlainItems) {
    int width = 50, height = 0;
    controller->MeasureMenuItem(line, nullptr, width, height);
    EXPECT_EQ(height, 3);
    width = 50;
    controller->MeasureMenuItem(open, nullptr, width, height);
    EXPECT_EQ(height, 22);
    EXPECT_EQ(width, 81);
    width = 50;
    controller->MeasureMenuItem(top, nullptr, width, height);
    EXPECT_EQ(width, 50);
    // With a 20 by 20 image list, a plain item becomes 26 high, and the separator stays 3. The
    // width is not reset before the last call, and the test expects it to end at 50.
    TCustomImageList* images = new TCustomImageList(form);
    images->SetSize(20, 20);
    menu->SetImages(images);
    width = 50;
    controller->MeasureMenuItem(line, nullptr, width, height);
    EXPECT_EQ(height, 3);
    controller->MeasureMenuItem(open, nullptr, width, height);
    EXPECT_EQ(height, 26);
    EXPECT_EQ(width, 50);
}

TEST_F(MenuControllerTest, DrawsSelectionBoxAndIconBar) {
    // FullColorSupported is a global, so it is saved and put back. With it off and gcsCustom, each
    // part is drawn in its flat colour, which lets single pixels be compared exactly.
    const bool saved = FullColorSupported;
    FullColorSupported = false;
    controller->SetGradientColorStyle(gcsCustom);
    controller->SetSelectionFrameColor(clRed);
    controller->SetSelectionColorStop(clYellow);
    controller->SetIconBarColorStop(clLime);
    controller->SetMenuColor(clWhite);
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(120, 22);
    // When selected, the frame covers the whole 120 by 22 rectangle, corner to corner, and the
    // inside is filled with the selection colour.
    controller->PaintMenuItem(open, bitmap.Canvas(), TRect(0, 0, 120, 22), {odSelected});
    EXPECT_EQ(bitmap.Canvas()->Pixels(0, 0), clRed);
    EXPECT_EQ(bitmap.Canvas()->Pixels(119, 21), clRed);
    EXPECT_EQ(bitmap.Canvas()->Pixels(2, 2), clYellow);
    controller->PaintMenuItem(open, bitmap.Canvas(), TRect(0, 0, 120, 22), {});
    // When not selected, the icon bar spans columns 0 to 23 and the menu colour starts at column
    // 24, so the bar is 24 wide.
    EXPECT_EQ(bitmap.Canvas()->Pixels(2, 2), clLime);
    EXPECT_EQ(bitmap.Canvas()->Pixels(23, 2), clLime);
    EXPECT_EQ(bitmap.Canvas()->Pixels(24, 2), clWhite);
    FullColorSupported = saved;
}

// Colours that make each part of the drawing tell itself apart, without full colour.
class MenuPaintingTest : public MenuControllerTest {
protected:
    // Uses the same colours as the test above, but restores the global in TearDown so that it is
    // put back even when an assertion aborts a test.
    void SetUp() override {
        MenuControllerTest::SetUp();
        saved = FullColorSupported;
        FullColorSupported = false;
        controller->SetGradientColorStyle(gcsCustom);
        controller->SetSelectionFrameColor(clRed);
        controller->SetSelectionColorStop(clYellow);
        controller->SetIconBarColorStop(clLime);
        controller->SetMenuColor(clWhite);
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(120, 22);
        Clear();
    }
    void TearDown() override {
        FullColorSupported = saved;
        MenuControllerTest::TearDown();
    }
    // Fuchsia is used in none of the controller's colours, so any pixel still fuchsia was not
    // painted.
    void Clear() {
        bitmap.Canvas()->Brush()->SetColor(clFuchsia);
        bitmap.Canvas()->FillRect(TRect(0, 0, 120, 22));
    }
    TColor At(int x, int y) { return bitmap.Canvas()->Pixels(x, y); }
    // Scans the half-open rectangle (Right and Bottom excluded) for one pixel of the given colour;
    // an empty rectangle gives false.
    bool Holds(const TRect& r, TColor color) {
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                if (At(x, y) == color) return true;
        return false;
    }
    bool saved = false;
    TBitmap bitmap;
};

// For a 60 by 22 menu-bar item, both selected and hot-lit, the frame spans (1, 1) to (58, 20),
// which is the rectangle inset by one, and pixel (0, 0) stays fuchsia.
TEST_F(MenuPaintingTest, MenuBarItemsAreBoxedWhenSelectedOrHot) {
    for (const TOwnerDrawState& state : {TOwnerDrawState{odSelected}, TOwnerDrawState{odHotLight}}) {
        Clear();
        controller->PaintMenuItem(top, bitmap.Canvas(), TRect(0, 0, 60, 22), state);
        EXPECT_EQ(At(0, 0), clFuchsia) << "the box is inset by one";
        EXPECT_EQ(At(1, 1), clRed);
        EXPECT_EQ(At(58, 20), clRed);
        EXPECT_EQ(At(2, 2), clYellow);
    }
    // The canvas is not cleared first. A plain menu-bar item paints its whole rectangle, corner
    // included, in clBtnFace, over what the loop left.
    controller->PaintMenuItem(top, bitmap.Canvas(), TRect(0, 0, 60, 22), {});
    EXPECT_EQ(At(0, 0), ColorToRGB(clBtnFace));
    EXPECT_EQ(At(1, 1), ColorToRGB(clBtnFace));
}

// The inset icon bar is (1, 1, 23, 21), and taking two more off the right gives a right edge of
// 21. So column 20 is the box's last frame column and column 21 is icon bar again.
TEST_F(MenuPaintingTest, CheckedItemsGetABoxedCheckMark) {
    open->SetChecked(true);
    controller->PaintMenuItem(open, bitmap.Canvas(), TRect(0, 0, 120, 22), {});
    // The box: the icon bar (0, 0, 24, 22) inset by one, its right edge two more.
    EXPECT_EQ(At(0, 0), clLime);
    EXPECT_EQ(At(1, 1), clRed);
    EXPECT_EQ(At(20, 20), clRed);
    EXPECT_EQ(At(21, 10), clLime);
    EXPECT_EQ(At(2, 2), clYellow);
    EXPECT_TRUE(Holds(TRect(4, 3, 20, 19), ColorToRGB(clBtnText))) << "the check mark";
    Clear();
    controller->PaintMenuItem(open, bitmap.Canvas(), TRect(0, 0, 120, 22), {odSelected});
    EXPECT_EQ(At(1, 1), clRed);
    // A checked and selected item fills its box with the selection stop darkened by 40 instead of
    // the plain stop.
    EXPECT_EQ(At(2, 2), DarkerColor(clYellow, 40)) << "the selected form";
    EXPECT_TRUE(Holds(TRect(4, 3, 20, 19), ColorToRGB(clBtnText)));
}

// A checked item with an image shows the framed box with its image over it, and no check mark.
TEST_F(MenuPaintingTest, ACheckedItemWithAnImageShowsTheImageInItsBox) {
    TCustomImageList* images = new TCustomImageList(form);
    images->SetSize(16, 16);
    TBitmap picture;
    picture.SetPixelFormat(pf24bit);
    picture.SetSize(16, 16);
    picture.Canvas()->Brush()->SetColor(clFuchsia);
    picture.Canvas()->FillRect(TRect(0, 0, 16, 16));
    picture.Canvas()->SetPixels(7, 7, clBlue);
    // The mask colour matches the picture's fill, so only pixel (7, 7) is opaque.
    images->AddMasked(&picture, clFuchsia);  // clear but for one pixel: a mark would show
    menu->SetImages(images);
    open->SetImageIndex(0);
    open->SetChecked(true);
    for (const TOwnerDrawState& state : {TOwnerDrawState{}, TOwnerDrawState{odSelected}}) {
        Clear();
        controller->PaintMenuItem(open, bitmap.Canvas(), TRect(0, 0, 120, 22), state);
        EXPECT_EQ(At(1, 1), clRed) << "the box";
        // The image is drawn with its top-left at (3, 3), so its pixel (7, 7) lands at (10, 10).
        // This holds in both the plain and the selected state.
        EXPECT_EQ(At(10, 10), clBlue) << "the image's pixel, the image at (3, 3)";
        EXPECT_FALSE(Holds(TRect(4, 3, 20, 19), ColorToRGB(clBtnText))) << "no check mark";
    }
}

// The separator is a clBtnShadow line at row 1 that starts at column 30, the icon bar's 24 plus 6.
// The pixels left of it and below it are the menu colour.
TEST_F(MenuPaintingTest, SeparatorsAndDisabledCaptions) {
    controller->PaintMenuItem(line, bitmap.Canvas(), TRect(0, 0, 120, 22), {});
    EXPECT_EQ(At(30, 1), ColorToRGB(clBtnShadow)) << "from the text's left, 6 past the icon bar";
    EXPECT_EQ(At(29, 1), clWhite);
    EXPECT_EQ(At(30, 2), clWhite);
    Clear();
    // The menu font colour is used for a plain caption, which is looked for only to the right of
    // column 30.
    controller->SetMenuFontColor(clBlue);
    controller->PaintMenuItem(open, bitmap.Canvas(), TRect(0, 0, 120, 22), {});
    EXPECT_TRUE(Holds(TRect(30, 0, 120, 22), clBlue));
    Clear();
    open->SetEnabled(false);
    controller->PaintMenuItem(open, bitmap.Canvas(), TRect(0, 0, 120, 22), {odSelected});
    // A disabled item ignores odSelected: the icon bar keeps its normal colour, and the caption
    // uses clGrayText instead of the menu font colour.
    EXPECT_EQ(At(2, 2), clLime) << "a disabled item is not selected";
    EXPECT_TRUE(Holds(TRect(30, 0, 120, 22), ColorToRGB(clGrayText)));
    EXPECT_FALSE(Holds(TRect(30, 0, 120, 22), clBlue));
}

// The hooked events go through the controller's handlers, which take the sender as the item
// they draw or measure; another sender is refused.
TEST_F(MenuPaintingTest, HandlersDrawAndMeasureTheSendingItem) {
    // With the sender as a menu item, the handlers give the same results as PaintMenuItem and
    // MeasureMenuItem: a full frame when selected, and 3 or 22 high with a width of 81.
    controller->AdvancedDrawItemHandler(open, bitmap.Canvas(), TRect(0, 0, 120, 22),
                                        {odSelected});
    EXPECT_EQ(At(0, 0), clRed);
    EXPECT_EQ(At(2, 2), clYellow);
    int width = 50, height = 0;
    controller->MeasureItemHandler(line, nullptr, width, height);
    EXPECT_EQ(height, 3);
    width = 50;
    controller->MeasureItemHandler(open, nullptr, width, height);
    EXPECT_EQ(height, 22);
    EXPECT_EQ(width, 81);
    // The sender is cast to a menu item, so a form as sender raises EInvalidCast. The item's
    // hooked events raise it in the same way, since they go through these handlers.
    EXPECT_THROW(controller->AdvancedDrawItemHandler(form, bitmap.Canvas(), TRect(0, 0, 120, 22),
                                                     {}),
                 EInvalidCast);
    EXPECT_THROW(controller->MeasureItemHandler(form, nullptr, width, height), EInvalidCast);
    EXPECT_THROW(open->OnAdvancedDrawItem(form, bitmap.Canvas(), TRect(0, 0, 120, 22), {}),
                 EInvalidCast);
    EXPECT_THROW(open->OnMeasureItem(form, nullptr, width, height), EInvalidCast);
}

// Drawing a caption leaves the canvas's font style and brush style as they came (a clear brush
// is made solid earlier, by the fills of the item's background).
TEST_F(MenuPaintingTest, CaptionsRestoreFontAndBrushStyle) {
    // A default item is drawn on each pass. The loop tries a solid brush and two hatched brushes,
    // with the font set italic each time, and checks both after the paint.
    open->SetDefault(true);
    for (const TBrushStyle style : {bsSolid, bsCross, bsDiagCross}) {
        bitmap.Canvas()->Brush()->SetStyle(style);
        bitmap.Canvas()->Font()->SetStyle({fsItalic});
        controller->PaintMenuItem(open, bitmap.Canvas(), TRect(0, 0, 120, 22), {});
        EXPECT_EQ(bitmap.Canvas()->Brush()->Style(), style);
        EXPECT_EQ(bitmap.Canvas()->Font()->Style(), TFontStyles{fsItalic});
    }
}

// Freeing the controller gives the items back their empty events.
TEST_F(MenuControllerTest, FreeingTheControllerUnhooksItsItems) {
    // ASSERT stops the test if the item was never hooked, since then the later checks would prove
    // nothing.
    ASSERT_TRUE(open->OnAdvancedDrawItem);
    controller->Free();
    EXPECT_FALSE(open->OnAdvancedDrawItem);
    EXPECT_FALSE(open->OnMeasureItem);
    EXPECT_FALSE(top->OnAdvancedDrawItem);
    // Only hooked items are emptied. The self-drawing item's lambda stays bound after the
    // controller is gone.
    EXPECT_TRUE(own->OnAdvancedDrawItem) << "the application's own drawing stays";
}

// Sets HKCU "Control Panel\Desktop" "UserPreferencesMask" for one test and puts back what
// was there.
class TPreferencesMask {
public:
    // Opens or creates the key with full access, then keeps a copy of the current value, up to 256
    // bytes, along with its type. had_ is true only when that query succeeds.
    TPreferencesMask() {
        RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key_, nullptr);
        DWORD size = sizeof(saved_);
        had_ = RegQueryValueExA(key_, "UserPreferencesMask", nullptr, &type_, saved_, &size) ==
               ERROR_SUCCESS;
        savedSize_ = size;
    }
    // Writes the saved bytes and type back. When no value had been read, it deletes the value
    // instead, leaving the key as the test found it.
    ~TPreferencesMask() {
        if (had_)
            RegSetValueExA(key_, "UserPreferencesMask", 0, type_, saved_, savedSize_);
        else
            RegDeleteValueA(key_, "UserPreferencesMask");
        RegCloseKey(key_);
    }
    // An empty vector deletes the value, which stands for a user with no mask set; any other
    // vector is written as REG_BINARY.
    void Set(const std::vector<BYTE>& bytes) {
        if (bytes.empty())
            RegDeleteValueA(key_, "UserPreferencesMask");
        else
            RegSetValueExA(key_, "UserPreferencesMask", 0, REG_BINARY, bytes.data(),
                           static_cast<DWORD>(bytes.size()));
    }

private:
    HKEY key_ = nullptr;
    DWORD type_ = REG_BINARY, savedSize_ = 0;
    BYTE saved_[256] = {};
    bool had_ = false;
};

// Keyboard cues are off (prefixes hidden) when bit 0x20 of the mask's first byte is clear.
TEST(MenuControllerPrefix, HiddenWhenTheFirstMaskByteHasNoKeyboardCues) {
    // The destructor puts the registry value back when the test ends. According to the expected
    // results, a missing value and a two-byte value both show prefixes even though 0x90 has bit
    // 0x20 clear. Values of four bytes or more follow the bit: 0x90 hides prefixes, and 0xB0 shows
    // them.
    TPreferencesMask mask;
    const struct {
        std::vector<BYTE> bytes;
        bool hidden;
    } cases[] = {
        {{}, false},
        {{0x90, 0x12}, false},
        {{0x90, 0x12, 0x03, 0x80}, true},
        {{0xB0, 0x12, 0x03, 0x80}, false},
        {{0x90, 0x12, 0x03, 0x80, 0x10, 0x00, 0x00, 0x00}, true},
        {{0x9E, 0x3E, 0x07, 0x80, 0x12, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
          0x08, 0x09, 0x0A, 0x0B, 0x0C},
         true},
    };
    for (const auto& c : cases) {
        mask.Set(c.bytes);
        // The byte count is printed so that a failing case can be told apart.
        EXPECT_EQ(TUiMenuController::HideMenuPrefix(), c.hidden) << c.bytes.size() << " bytes";
    }
}

// Colours older forms stored under other names, by identifier or number.
TEST(MenuControllerLegacy, OldColourPropertiesAreMapped) {
    // The writer is kept in its own scope, so it is destroyed, and its buffer written to the
    // stream, before the stream is rewound for reading.
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WritePropName("GradientColorDefault");
        writer.WriteBoolean(true);
        writer.WritePropName("GradientColorStart");
        writer.WriteIdent("clRed");
        writer.WritePropName("GradientColorStop");
        writer.WriteInteger(0x123456);
        writer.WritePropName("FrameColor");
        writer.WriteIdent("clBtnFace");
        writer.WritePropName("ThemeAware");
        writer.WriteBoolean(false);
    }
    TUiMenuController* controller = new TUiMenuController(nullptr);
    stream.SetPosition(0);
    {
        TReader reader(&stream);
        // Reads exactly the five properties written. Each old name must be accepted by the
        // controller, including the two with nothing to map to.
        for (int i = 0; i < 5; ++i) reader.ReadProperty(controller);
    }
    // The old colour names map to the selection colours, whether the value was written as an
    // identifier or as a number.
    EXPECT_EQ(controller->SelectionColorStart(), clRed);
    EXPECT_EQ(controller->SelectionColorStop(), 0x123456);
    EXPECT_EQ(controller->SelectionFrameColor(), clBtnFace);
    TMemoryStream out;
    {
        TWriter writer(&out);
        writer.WriteProperties(controller);
    }
    // After the old names are read, writing the controller's properties must not bring them back.
    // Pos returns 0 when the text is absent.
    const AnsiString written(static_cast<const char*>(out.Memory()), static_cast<int>(out.Size()));
    EXPECT_EQ(written.Pos("GradientColor"), 0);
    EXPECT_EQ(written.Pos("ThemeAware"), 0);
    controller->Free();
}

// A new menu controller and a new dialog component hold their documented settings.
TEST(NonVisualDefaults, MenuControllerAndDialogComponent) {
    // Colours and enumerations are compared as ints, so one table can cover both components; each
    // row prints its property name on failure.
    TOwnedPtr<TUiMenuController> menus(new TUiMenuController(nullptr));
    TOwnedPtr<TUiDialogComponent> dialog(new TUiDialogComponent(nullptr));
    const struct {
        const char* property;
        int actual, expected;
    } rows[] = {{"GradientColorStyle", menus->GradientColorStyle(), gcsSystem},
                {"SelectionColorStart", menus->SelectionColorStart(), clBtnFace},
                {"SelectionColorStop", menus->SelectionColorStop(), clBtnShadow},
                {"SelectionFrameColor", menus->SelectionFrameColor(), cl3DDkShadow},
                {"IconBarColorStart", menus->IconBarColorStart(), clWhite},
                {"IconBarColorStop", menus->IconBarColorStop(), clBtnFace},
                {"MenuColor", menus->MenuColor(), clWindow},
                {"MenuFontColor", menus->MenuFontColor(), clWindowText},
                {"CenterToParent", dialog->CenterToParent(), false},
                {"OriginLeft", dialog->OriginLeft(), 100},
                {"OriginTop", dialog->OriginTop(), 100},
                {"Position", dialog->Position(), poScreenCenter}};
    for (const auto& row : rows) EXPECT_EQ(row.actual, row.expected) << row.property;
}

TEST(DialogComponent, FontFromTheOwnerFormOrTheDefault) {
    TComponent* module = new TComponent(nullptr);
    // The owner is a plain component, not a form, so the dialog takes the default font.
    TUiDialogComponent* dialog = new TUiDialogComponent(module);
    EXPECT_EQ(dialog->Font()->Name(), "MS Sans Serif");
    EXPECT_EQ(dialog->Font()->Size(), 8);
    EXPECT_EQ(dialog->Position(), poScreenCenter);
    EXPECT_EQ(dialog->OriginLeft(), 100);
    // Turning CenterToParent on sets Position to poOwnerFormCenter. Turning it off sets
    // poScreenCenter, not the poDesigned that was there before.
    dialog->SetPosition(poDesigned);
    dialog->SetCenterToParent(true);
    EXPECT_EQ(dialog->Position(), poOwnerFormCenter);
    dialog->SetCenterToParent(false);
    EXPECT_EQ(dialog->Position(), poScreenCenter);
    // Freeing the module also frees the dialog it owns.
    module->Free();

    TForm* form = new TForm(nullptr);
    form->Font()->SetName("Arial");
    form->Font()->SetSize(11);
    // Owned by a form, the dialog copies that form's font name and size.
    TUiDialogComponent* owned = new TUiDialogComponent(form);
    EXPECT_EQ(owned->Font()->Name(), "Arial");
    EXPECT_EQ(owned->Font()->Size(), 11);
    TForm* shown = new TForm(nullptr);
    owned->SetCenterToParent(true);
    // With CenterToParent on, CenterForm sets the shown form's Position to poOwnerFormCenter.
    owned->CenterForm(shown);
    EXPECT_EQ(shown->Position(), poOwnerFormCenter);
    shown->Free();
    form->Free();
}

// A descendant, which builds its dialog from the settings the base holds for it.
class TDialogProbe : public TUiDialogComponent {
public:
    // The using declarations make the base's protected settings public, so the test can read them
    // directly.
    explicit TDialogProbe(TComponent* owner) : TUiDialogComponent(owner) {}
    using TUiDialogComponent::borderStyle_;
    using TUiDialogComponent::captionCancel_;
    using TUiDialogComponent::captionHelp_;
    using TUiDialogComponent::captionOK_;
    using TUiDialogComponent::frameColor_;
    using TUiDialogComponent::frameStyle_;
    using TUiDialogComponent::frameVisible_;
    using TUiDialogComponent::framingPreference_;
    using TUiDialogComponent::height_;
    using TUiDialogComponent::helpContext_;
    using TUiDialogComponent::width_;
};

TEST(DialogComponent, HoldsTheSettingsOfItsDescendantsDialog) {
    TOwnedPtr<TDialogProbe> dialog(new TDialogProbe(nullptr));
    EXPECT_EQ(dialog->width_, 350);
    EXPECT_EQ(dialog->height_, 300);
    EXPECT_EQ(dialog->borderStyle_, bsSizeable);
    EXPECT_EQ(dialog->helpContext_, 0);
    EXPECT_EQ(dialog->frameColor_, clBtnShadow);
    EXPECT_EQ(dialog->frameStyle_, fsFlat);
    EXPECT_FALSE(dialog->frameVisible_);
    EXPECT_EQ(dialog->framingPreference_, fpXPThemes);
    EXPECT_EQ(dialog->captionOK_, "OK");
    EXPECT_EQ(dialog->captionCancel_, "Cancel");
    EXPECT_EQ(dialog->captionHelp_, "&Help");
    EXPECT_TRUE(dialog->Font()->Style().empty());
    TFont bold;
    bold.SetName("Arial");
    bold.SetStyle({fsBold});
    // SetFont copies name and style into the dialog's own font object and keeps no pointer to the
    // argument.
    dialog->SetFont(&bold);
    EXPECT_EQ(dialog->Font()->Name(), "Arial");
    EXPECT_EQ(dialog->Font()->Style(), TFontStyles{fsBold});
    EXPECT_NE(dialog->Font(), &bold) << "copied into the dialog's own font";
}

}  // namespace

namespace {

// A form keeps the position it was saved with: reading CenterToParent does not move Position
// away from the value stored beside it (or from its default when none is stored).
TEST(DialogComponentStream, PositionComesBackAsSaved) {
    // The class is registered so that reading the copied form can create the dialog from its
    // stored class name.
    RegisterClass(TUiDialogComponent::StaticClass());
    // CenterToParent is set before Position, so each position, poDesigned included, overrides the
    // centring. Reading back must give CenterToParent true without letting it reset the Position
    // stored beside it.
    for (const TPosition position : {poScreenCenter, poOwnerFormCenter, poDesigned}) {
        TOwnedPtr<TForm> form(new TForm(nullptr));
        auto* written = new TUiDialogComponent(form.get());
        written->SetName("Dialog");
        written->SetCenterToParent(true);
        written->SetPosition(position);
        TOwnedPtr<TForm> copy(CopyOfForm(form.get()));
        // The copy is searched by the name given before copying; a null result ends this pass.
        auto* read = dynamic_cast<TUiDialogComponent*>(copy->FindComponent("Dialog"));
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->CenterToParent());
        EXPECT_EQ(read->Position(), position);
    }
}

TEST(PublishedProperties, MenuControllerAndDialogComponent) {
    TUiMenuController* menus = new TUiMenuController(nullptr);
    // Enumerations are set through the property's text, by their identifier, and colours through
    // the ordinal.
    FindProperty(menus, "GradientColorStyle")->SetText(menus, "gcsCustom");
    EXPECT_EQ(menus->GradientColorStyle(), gcsCustom);
    FindProperty(menus, "MenuColor")->SetOrd(menus, clRed);
    EXPECT_EQ(menus->MenuColor(), clRed);
    menus->Free();
    TUiDialogComponent* dialog = new TUiDialogComponent(nullptr);
    FindProperty(dialog, "Position")->SetText(dialog, "poDesigned");
    EXPECT_EQ(dialog->Position(), poDesigned);
    // Setting CenterToParent through the property changes Position just as the setter does, from
    // poDesigned to poOwnerFormCenter.
    FindProperty(dialog, "CenterToParent")->SetOrd(dialog, 1);
    EXPECT_EQ(dialog->Position(), poOwnerFormCenter);
    dialog->Free();
}

}  // namespace
