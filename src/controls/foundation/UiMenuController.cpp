/*
 * Gives the owner form's menus a gradient, framed look by taking over the drawing of their menu
 * items. At design time Loaded and Notification only switch each TMenu of the form to owner
 * drawing. At run time each TMenuItem of the form without its own OnAdvancedDrawItem is hooked:
 * its draw and measure events are bound to this controller, and the item stays in items_ until it
 * is removed or the controller is destroyed. PaintMenuItem takes its colours from SelectionColors,
 * fills the icon column, selection and text area, then draws the check, image, caption and
 * shortcut, while MeasureMenuItem sizes the rows to match.
 */
#include "UiMenuController.h"

#include <algorithm>
#include <vector>

#include "UiColors.h"
#include "UiDrawing.h"
#include "UiGrafx.h"
#include "UiThemeSrv.h"
#include "UiUtils.h"
#include "cl_filer.h"
#include "cl_imagelist.h"
#include "cl_menus.h"
#include "cl_settings.h"
#include "cl_sys.h"

namespace {

// Top-level items sit on the menu bar: their text is centred over the whole item, they get no icon
// column and MeasureMenuItem adds no extra width.
bool OnMenuBar(TMenuItem* item) { return item->IsTopLevel(); }

}  // namespace

TUiMenuController::TUiMenuController(TComponent* owner)
    : TComponent(owner), selectionColorStart_(clBtnFace), selectionColorStop_(clBtnShadow),
      selectionFrameColor_(cl3DDkShadow), iconBarColorStart_(clWhite),
      iconBarColorStop_(clBtnFace), menuColor_(clWindow), menuFontColor_(clWindowText) {}

// At run time every hooked item has its two events cleared here, so no item is left bound to
// handlers that capture this controller; Loaded and Notification hook items only at run time.
void TUiMenuController::BeforeDestruction() {
    if (!InState(csDesigning)) CleanupMenuItems();
    TComponent::BeforeDestruction();
}

// At design time only the menus are switched to owner drawing; at run time the items are hooked
// once loading is over and the form's own event bindings are in place.
void TUiMenuController::Loaded() {
    TComponent::Loaded();
    if (InState(csDesigning))
        SetupMenus();
    else
        SetupMenuItems();
}

// Each TMenu among the owner's components is set to owner drawing; without an owner nothing
// happens.
void TUiMenuController::SetupMenus() {
    TComponent* form = Owner();
    if (!form) return;
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* menu = dynamic_cast<TMenu*>(form->Components(i))) menu->SetOwnerDraw(true);
}

// Walks the owner's component list rather than the menus' item trees, so it reaches each item the
// form owns; without an owner nothing is hooked.
void TUiMenuController::SetupMenuItems() {
    TComponent* form = Owner();
    if (!form) return;
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* item = dynamic_cast<TMenuItem*>(form->Components(i))) SetupMenuItem(item);
}

// An item with an application handler keeps it, and IsHooked stops a second binding and a
// duplicate entry in items_. FreeNotification makes the item report its destruction here as
// opRemove, which unhooks it and drops the pointer.
void TUiMenuController::SetupMenuItem(TMenuItem* item) {
    if (item->OnAdvancedDrawItem || IsHooked(item)) return;
    item->OnAdvancedDrawItem = [this](TObject* sender, TCanvas* canvas, TRect rect,
                                      TOwnerDrawState state) {
        AdvancedDrawItemHandler(sender, canvas, rect, state);
    };
    item->OnMeasureItem = [this](TObject* sender, TCanvas* canvas, int& width, int& height) {
        MeasureItemHandler(sender, canvas, width, height);
    };
    item->FreeNotification(this);
    items_.push_back(item);
}

bool TUiMenuController::IsHooked(TMenuItem* item) const {
    return std::find(items_.begin(), items_.end(), item) != items_.end();
}

// Items not in items_ keep their events untouched, so handlers the application bound itself are
// not cleared.
void TUiMenuController::CleanupMenuItem(TMenuItem* item) {
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end()) return;
    item->OnAdvancedDrawItem = nullptr;
    item->OnMeasureItem = nullptr;
    items_.erase(it);
}

// Each call erases the last entry, so the loop ends once every hooked item has been unhooked.
void TUiMenuController::CleanupMenuItems() {
    while (!items_.empty()) CleanupMenuItem(items_.back());
}

void TUiMenuController::AdvancedDrawItemHandler(TObject* sender, TCanvas* canvas, TRect rect,
                                                TOwnerDrawState state) {
    PaintMenuItem(CheckedCast<TMenuItem>(sender), canvas, rect, state);
}

void TUiMenuController::MeasureItemHandler(TObject* sender, TCanvas* canvas, int& width,
                                           int& height) {
    MeasureMenuItem(CheckedCast<TMenuItem>(sender), canvas, width, height);
}

// At design time only insertions count: the controller's own insertion sets up the form's menus,
// and each menu added later is switched to owner drawing. At run time only menu items are handled.
void TUiMenuController::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (InState(csDesigning)) {
        if (operation != opInsert) return;
        if (component == this) SetupMenus();
        if (auto* menu = dynamic_cast<TMenu*>(component)) menu->SetOwnerDraw(true);
        return;
    }
    auto* item = dynamic_cast<TMenuItem*>(component);
    if (!item) return;
    // While the form loads, an item may enter its menu before its own drawing event is bound:
    // hooked then, it would keep this controller's measuring under the application's drawing.
    // Loaded hooks the form's items once their events are in place.
    if (operation == opInsert && !InState(csLoading))
        SetupMenuItem(item);
    else if (operation == opRemove)
        CleanupMenuItem(item);
}

// Properties of older streams are still read: the two booleans are consumed and dropped, and the
// three colours go to the selection start, stop and frame colours. None has a writer, so none is
// saved again.
void TUiMenuController::DefineProperties(TFiler* filer) {
    TComponent::DefineProperties(filer);
    filer->DefineProperty("GradientColorDefault", &TUiOldPropReader::ReadOldBooleanProp, nullptr,
                          false);
    filer->DefineProperty("ThemeAware", &TUiOldPropReader::ReadOldBooleanProp, nullptr, false);
    filer->DefineProperty("GradientColorStart", [this](TReader* reader) {
        selectionColorStart_ = ReadLegacyColor(reader);
    }, nullptr, false);
    filer->DefineProperty("GradientColorStop", [this](TReader* reader) {
        selectionColorStop_ = ReadLegacyColor(reader);
    }, nullptr, false);
    filer->DefineProperty("FrameColor", [this](TReader* reader) {
        selectionFrameColor_ = ReadLegacyColor(reader);
    }, nullptr, false);
}

// Separators are 3 pixels high; other rows take the image height plus 6 (16-pixel images give 22),
// or 22 without images. Items off the bar without an image list widen by 31 pixels to make room
// for the icon column PaintMenuItem draws before their text.
void TUiMenuController::MeasureMenuItem(TMenuItem* item, TCanvas*, int& width, int& height) {
    TCustomImageList* images = item->GetImageList();
    if (item->IsLine())
        height = 3;
    else
        height = images ? images->Height() + 6 : 22;
    if (!OnMenuBar(item) && !images) width += 31;
}

// gcsCustom uses the five stored colours; any other style derives the selection and icon-bar
// colours from the style and ignores the stored ones.
void TUiMenuController::SelectionColors(TColor& frame, TColor& start, TColor& stop,
                                        TColor& iconStart, TColor& iconStop) const {
    if (gradientColorStyle_ == gcsCustom) {
        frame = selectionFrameColor_;
        start = selectionColorStart_;
        stop = selectionColorStop_;
        iconStart = iconBarColorStart_;
        iconStop = iconBarColorStop_;
        return;
    }
    GetGradientSelectionColors(gradientColorStyle_, frame, start, stop);
    GetGradientPanelColors(gradientColorStyle_, iconStart, iconStop);
}

// Without full colour the gradient becomes a flat fill in its stop colour.
void TUiMenuController::FillSelection(TCanvas* canvas, const TRect& rect, TColor start,
                                      TColor stop) const {
    if (FullColorSupported) {
        PaintGradient(canvas, rect, gdHorizontalEnd, start, stop);
    } else {
        canvas->Brush()->SetColor(stop);
        canvas->FillRect(rect);
    }
}

// The box sits in the icon column, 1 pixel in at the left, top and bottom and 3 at the right. A
// selected row fills it with the stop colour darkened by 40; an unselected one gets a gradient
// from that colour to the start colour. An item with an image list and an image index other than
// -1 keeps only the box, and PaintMenuItem then draws the image over it. Other items get the
// system check mark, or a bullet for radio items, as a 16 x 16 glyph centred in the column.
void TUiMenuController::DrawCheck(TMenuItem* item, TCanvas* canvas, const TRect& icon,
                                  bool selected, TColor frame, TColor start, TColor stop) {
    const TRect r(icon.Left + 1, icon.Top + 1, icon.Right - 3, icon.Bottom - 1);
    const TRect inside = DrawBox(canvas, r, frame);
    const TColor dark = DarkerColor(stop, 40);
    if (selected) {
        canvas->Brush()->SetColor(dark);
        canvas->FillRect(inside);
    } else if (FullColorSupported) {
        PaintGradient(canvas, inside, gdHorizontalEnd, dark, start);
    } else {
        canvas->Brush()->SetColor(stop);
        canvas->FillRect(inside);
    }
    if (item->GetImageList() && item->ImageIndex() != -1) return;
    TBitmap glyph;
    glyph.SetPixelFormat(pf24bit);
    glyph.SetSize(16, 16);
    RECT box = {0, 0, 16, 16};
    DrawFrameControl(glyph.Canvas()->Handle(), &box, DFC_MENU,
                     item->RadioItem() ? DFCS_MENUBULLET : DFCS_MENUCHECK);
    // The glyph is black on white: white is left out, black takes the text colour.
    const TColor savedFont = canvas->Font()->Color();
    // The font colour PaintMenuItem set is saved first and put back at the end, so the caption
    // drawn afterwards keeps it.
    canvas->Font()->SetColor(clBtnText);
    const TRect at = CenterRect(icon, 16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (glyph.Canvas()->Pixels(x, y) == 0)
                canvas->SetPixels(at.Left + x, at.Top + y, canvas->Font()->Color());
    canvas->Font()->SetColor(savedFont);
}

void TUiMenuController::PaintMenuItem(TMenuItem* item, TCanvas* canvas, TRect rect,
                                      const TOwnerDrawState& state) {
    // The icon column is the image width plus 8 pixels, or 24 without images; a 16-pixel image
    // list also gives 24.
    TColor frame, start, stop, iconStart, iconStop;
    SelectionColors(frame, start, stop, iconStart, iconStop);
    TCustomImageList* images = item->GetImageList();
    const bool bar = OnMenuBar(item);
    const bool selected = state.count(odSelected) != 0;
    const bool checked = item->Checked();
    TRect icon = rect;
    icon.Right = rect.Left + (images ? images->Width() + 8 : 24);
    TRect text = rect;
    // Bar items use the whole rectangle for their text and get no icon-column fill.
    if (!bar) text.Left = icon.Right;
    canvas->Font()->SetColor(menuFontColor_);
    // A selected or hot bar item is framed 1 pixel in from its edges and filled with the selection
    // gradient; otherwise it takes the themed menu-bar colour, or clBtnFace without themes.
    if (bar) {
        if (selected || state.count(odHotLight)) {
            const TRect inside =
                DrawBox(canvas, TRect(rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1),
                        frame);
            FillSelection(canvas, inside, start, stop);
        } else {
            canvas->Brush()->SetColor(ThemeServices()->GetThemesEnabled() ? clMenuBar : clBtnFace);
            canvas->FillRect(rect);
        }
        // Inactive bar captions turn grey only on system versions above 4.0.
        const bool newer =
            Win32MajorVersion > 4 || (Win32MajorVersion == 4 && Win32MinorVersion > 0);
        if (newer && state.count(odInactive)) canvas->Font()->SetColor(clGrayText);
    } else {
        // A selected, enabled row is framed across its whole width, icon column included; disabled
        // rows never show the selection and keep the icon-bar gradient and the menu colour.
        if (selected && item->Enabled()) {
            const TRect inside = DrawBox(canvas, rect, frame);
            FillSelection(canvas, inside, start, stop);
            if (checked) DrawCheck(item, canvas, icon, true, frame, start, stop);
        } else {
            if (FullColorSupported) {
                PaintGradient(canvas, icon, gdVerticalEnd, iconStart, iconStop);
            } else {
                canvas->Brush()->SetColor(iconStop);
                canvas->FillRect(icon);
            }
            if (checked) DrawCheck(item, canvas, icon, false, frame, start, stop);
            canvas->Brush()->SetColor(menuColor_);
            canvas->FillRect(text);
        }
        // The 6-pixel indent comes after the fills, so only the caption moves. Images sit 3 pixels
        // in and are drawn only for an index inside the list.
        text.Left += 6;
        if (images && item->ImageIndex() >= 0 && item->ImageIndex() < images->Count())
            images->Draw(canvas, icon.Left + 3, icon.Top + 3, item->ImageIndex(), item->Enabled());
    }
    if (item->IsLine()) {
        canvas->Pen()->SetColor(clBtnShadow);
        canvas->MoveTo(text.Left, text.Top + 1);
        canvas->LineTo(text.Right, text.Top + 1);
        return;
    }
    const TFontStyles savedStyle = canvas->Font()->Style();
    const TBrushStyle savedBrushStyle = canvas->Brush()->Style();
    canvas->Brush()->SetStyle(bsClear);
    // Bar captions are centred. The prefix underline is hidden only when the menu asks for no
    // accelerators, HideMenuPrefix reports cues off and the system is NT 5 or later.
    UINT flags = DT_VCENTER | DT_SINGLELINE | DT_EXPANDTABS;
    if (bar) flags |= DT_CENTER;
    if (state.count(odNoAccel) && HideMenuPrefix() && Win32Platform == VER_PLATFORM_WIN32_NT &&
        Win32MajorVersion >= 5)
        flags |= DT_HIDEPREFIX;
    // Default items draw in bold. The font style and brush style are restored at the end; the font
    // colour is not.
    if (item->Default()) {
        TFontStyles bold = savedStyle;
        bold.insert(fsBold);
        canvas->Font()->SetStyle(bold);
    }
    if (!item->Enabled()) canvas->Font()->SetColor(clGrayText);
    RECT r = ToRECT(text);
    HDC dc = canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, item->Caption().c_str(), -1, &r, flags);
    // Shortcut text is right-aligned 10 pixels short of the text area's right edge, on the same
    // row as the caption.
    if (!bar && item->ShortCut()) {
        RECT s = ToRECT(TRect(text.Left, text.Top, text.Right - 10, text.Bottom));
        DrawTextA(dc, ShortCutToText(item->ShortCut()).c_str(), -1, &s,
                  DT_VCENTER | DT_SINGLELINE | DT_RIGHT);
    }
    canvas->Font()->SetStyle(savedStyle);
    canvas->Brush()->SetStyle(savedBrushStyle);
}

// Returns true only when the mask's first byte has bit 0x20 clear. A missing key, a value shorter
// than 4 bytes, a short read or any exception gives false, so the prefixes stay shown.
bool TUiMenuController::HideMenuPrefix() {
    try {
        TRegistry registry(KEY_READ);
        if (!registry.OpenKeyReadOnly("\\Control Panel\\Desktop")) return false;
        // The system keeps the mask in 8 bytes or more: a value of at least 4 bytes is read
        // whole, whatever its length, and only its first byte counts.
        const int size = registry.GetDataSize("UserPreferencesMask");
        if (size < 4) return false;
        std::vector<uint8_t> mask(static_cast<size_t>(size));
        if (registry.ReadBinaryData("UserPreferencesMask", mask.data(), size) < 4) return false;
        return (mask[0] & 0x20) == 0;
    } catch (...) {
        return false;
    }
}

namespace {

// The controller's published properties, for the component streams.
const bool menuControllerPropertiesRegistered = [] {
    using C = TUiMenuController;
    // Each property is registered with a default equal to the value the constructor sets.
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, EnumProperty<C>("GradientColorStyle", &C::GradientColorStyle,
                                           &C::SetGradientColorStyle,
                                           {"gcsSystem", "gcsMSOffice", "gcsCustom"}, gcsSystem));
    RegisterColors<C>(
        meta,
        {{"SelectionColorStart", &C::SelectionColorStart, &C::SetSelectionColorStart, clBtnFace},
         {"SelectionColorStop", &C::SelectionColorStop, &C::SetSelectionColorStop, clBtnShadow},
         {"SelectionFrameColor", &C::SelectionFrameColor, &C::SetSelectionFrameColor, cl3DDkShadow},
         {"IconBarColorStart", &C::IconBarColorStart, &C::SetIconBarColorStart, clWhite},
         {"IconBarColorStop", &C::IconBarColorStop, &C::SetIconBarColorStop, clBtnFace},
         {"MenuColor", &C::MenuColor, &C::SetMenuColor, clWindow},
         {"MenuFontColor", &C::MenuFontColor, &C::SetMenuFontColor, clWindowText}});
    RegisterClass(TUiMenuController::StaticClass());
    return true;
}();

}  // namespace
