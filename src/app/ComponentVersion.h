// The fixed version text that the application's palette components publish: shown by the form
// designer, never stored, and a value read from an older form changes nothing.
#pragma once

#include "cl_component.h"

template <class C> TPropertyInfo ControlVersionProperty() {
    TPropertyInfo info =
        StringProperty<C>("ControlVersion", &C::ControlVersion, &C::SetControlVersion);
    info.IsStored = [](TObject*) { return false; };
    return info;
}
