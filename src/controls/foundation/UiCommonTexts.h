// The common unit's texts: string-table entries of UiCommon.rc, numbered in the order of their
// uses (the toolbar's layout, the frame controller, the custom colours, a form's state). Shared
// by the resource script and the unit.
#pragma once

#define IDS_NO_REG_INI_FILE 65412
#define IDS_NO_REG_INI_FILE_FRAME_LOAD 65413
#define IDS_NO_REG_INI_FILE_FRAME_SAVE 65414
#define IDS_NO_REG_INI_FILE_COLORS_LOAD 65415
#define IDS_NO_REG_INI_FILE_COLORS_SAVE 65416
#define IDS_NO_REG_INI_FILE_FORM_RESTORE 65417
#define IDS_NO_REG_INI_FILE_FORM_SAVE 65418
