/*
 * Registers the framed hot-key edit's published properties and class once at static
 * initialization, and gives each new instance a height of 21.
 */
#include "UiHotKeyEdit.h"

namespace {

const bool hotKeyEditPropertiesRegistered = [] {
    RegisterFramedProperties<TUiHotKeyEdit>(fpubNotifications);
    RegisterProperty(TUiHotKeyEdit::StaticClass(), AboutProperty());
    RegisterClass(TUiHotKeyEdit::StaticClass());
    return true;
}();

}  // namespace

TUiHotKeyEdit::TUiHotKeyEdit(TComponent* owner) : TUiFramedControl<THotKey>(owner) {
    SetHeight(21);
}
