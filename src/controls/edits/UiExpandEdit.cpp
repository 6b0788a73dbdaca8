/*
 * Registers ExpandedWidth and ExpandOn and widens the edit to ExpandedWidth on focus or on a right
 * click, as ExpandOn says. Expand saves the current width, and RestoreWidth puts it back on focus
 * loss or a second right click. Every width change runs through Survives. A false result means the
 * edit was freed, and callers then return without touching its members.
 */
#include "UiExpandEdit.h"

namespace {

const bool expandEditPropertiesRegistered = [] {
    using C = TUiExpandEdit;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, OrdinalProperty<C>("ExpandedWidth", pkInteger, &C::ExpandedWidth,
                                              &C::SetExpandedWidth, 0));
    RegisterProperty(meta, EnumProperty<C>("ExpandOn", &C::ExpandOn, &C::SetExpandOn,
                                           {"etMouseButton2Click", "etFocus", "etNone"}, etNone));
    RegisterClass(TUiExpandEdit::StaticClass());
    return true;
}();

}  // namespace

void TUiExpandEdit::SetExpandedWidth(int value) {
    if (StoreChanged(expandedWidth_, value)) Invalidate();
}

void TUiExpandEdit::SetExpandOn(TExpandOnType value) {
    if (StoreChanged(expandOn_, value)) Invalidate();
}

bool TUiExpandEdit::Expand() {
    // Brought to front so that the widened edit draws over the siblings it now covers. The width
    // is saved before it is changed.
    BringToFront();
    expanded_ = true;
    restoreWidth_ = Width();
    return Survives([this] { SetWidth(expandedWidth_); });
}

bool TUiExpandEdit::RestoreWidth() {
    return Survives([this] { SetWidth(restoreWidth_); });
}

void TUiExpandEdit::SelectWhole() {
    SetSelLength(0);
    SelectAll();
}

bool TUiExpandEdit::ToggleByRightClick() {
    if (expandOn_ != etMouseButton2Click || expandedWidth_ <= 0) return false;
    if (expanded_) {
        // expanded_ is cleared only if the edit survived the resize. The click counts as taken
        // either way.
        if (RestoreWidth()) expanded_ = false;
        return true;
    }
    // OnEnter may free the edit.
    if (Expand() && Survives([this] { SetFocus(); }) && AutoSelect()) SelectWhole();
    return true;
}

void TUiExpandEdit::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_SETFOCUS:
        // Only etFocus expands on focus. If the edit is freed while expanding, the message goes no
        // further.
        if (expandOn_ == etFocus && !expanded_ && expandedWidth_ > 0 && !Expand()) return;
        if (AutoSelect()) SelectWhole();
        return TUiEdit::Dispatch(message);
    case WM_RBUTTONUP:
        // A right click that is not taken goes to the base as usual.
        if (!ToggleByRightClick()) TUiEdit::Dispatch(message);
        return;
    case WM_KILLFOCUS:
        // An edit expanded by either trigger shrinks on focus loss. expanded_ is cleared even when
        // nothing was restored.
        if (expandOn_ != etNone && expandedWidth_ > 0 && expanded_ && !RestoreWidth()) return;
        expanded_ = false;
        return TUiEdit::Dispatch(message);
    default:
        TUiEdit::Dispatch(message);
    }
}
