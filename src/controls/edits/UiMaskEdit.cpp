/*
 * Registers the masked edit's class and its EditMask property at static initialization; the
 * constructor only forwards the owner.
 */
#include "UiMaskEdit.h"

namespace {

const bool maskEditPropertiesRegistered = [] {
    using C = TUiMaskEdit;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, StringProperty<C>("EditMask", &C::EditMask, &C::SetEditMask));
    RegisterClass(TUiMaskEdit::StaticClass());
    return true;
}();

}  // namespace

TUiMaskEdit::TUiMaskEdit(TComponent* owner) : TUiCustomEdit(owner) {}
