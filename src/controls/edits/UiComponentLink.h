// How the edit and list controls point a property at another component: the reference is
// stored and the free notification that clears it moves with it.
#pragma once

#include "cl_component.h"

// Points `field` at `value` and moves `owner`'s free notification from the component it pointed
// at to `value`; false, with nothing done, when it pointed at `value` already.
template <class T> bool StoreComponentLink(TComponent* owner, T*& field, T* value) {
    T* const previous = field;
    if (!StoreChanged(field, value)) return false;
    if (previous) previous->RemoveFreeNotification(owner);
    if (value) value->FreeNotification(owner);
    return true;
}
