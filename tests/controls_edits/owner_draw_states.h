// The system's owner-draw item states and the members a row's state set holds for them, and an
// owner-draw request sent to a control for one row in a given state.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include "cl_controls.h"
#include "cl_graphics.h"

// Every bit of the low word stands for the member of its position; the high word stands for none.
struct OwnerDrawStateCase {
    UINT bits;
    TOwnerDrawState state;
};
inline const OwnerDrawStateCase OwnerDrawStateCases[] = {
    {ODS_SELECTED, {odSelected}},       {ODS_GRAYED, {odGrayed}},
    {ODS_DISABLED, {odDisabled}},       {ODS_CHECKED, {odChecked}},
    {ODS_FOCUS, {odFocused}},           {ODS_DEFAULT, {odDefault}},
    {ODS_HOTLIGHT, {odHotLight}},       {ODS_INACTIVE, {odInactive}},
    {ODS_NOACCEL, {odNoAccel}},         {ODS_NOFOCUSRECT, {odNoFocusRect}},
    {ODS_COMBOBOXEDIT, {odComboBoxEdit}}, {0x10000, {}},
    {ODS_FOCUS | ODS_NOACCEL | ODS_COMBOBOXEDIT, {odFocused, odNoAccel, odComboBoxEdit}},
};

// Sends the reflected owner-draw request for row 0 in `bits` to `control`, drawing into a bitmap.
inline void SendRowDrawRequest(TWinControl* control, UINT ctlType, UINT bits) {
    TBitmap bitmap;
    bitmap.SetSize(100, 20);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ctlType;
    draw.itemID = 0;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = bits;
    draw.hwndItem = control->Handle();
    draw.hDC = bitmap.Canvas()->Handle();
    draw.rcItem = RECT{0, 0, 100, 20};
    control->Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw));
}
