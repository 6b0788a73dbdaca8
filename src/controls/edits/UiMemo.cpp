/*
 * Registers the memo class and its framed memo properties at static initialization; the
 * constructor only forwards the owner.
 */
#include "UiMemo.h"

namespace {

const bool memoPropertiesRegistered = [] {
    RegisterFramedMemoProperties<TUiMemo>();
    RegisterClass(TUiMemo::StaticClass());
    return true;
}();

}  // namespace

TUiMemo::TUiMemo(TComponent* owner) : TUiFramedMemo<TMemo>(owner) {}
