// The toolbar's texts: string-table entries of UiToolbar.rc, the defaults of the customisation
// form's nine texts in their order. Shared by the resource script and the unit.
#pragma once

#define IDS_CUSTOMIZE_TITLE 40200
#define IDS_CUSTOMIZE_HINT 40201
#define IDS_CUSTOMIZE_CLOSE 40202
#define IDS_CUSTOMIZE_MOVE_UP 40203
#define IDS_CUSTOMIZE_MOVE_DOWN 40204
#define IDS_CUSTOMIZE_TEXT_OPTIONS 40205
#define IDS_CUSTOMIZE_NO_TEXT_LABELS 40206
#define IDS_CUSTOMIZE_SHOW_TEXT_LABELS 40207
#define IDS_CUSTOMIZE_SELECTIVE_TEXT_ON_RIGHT 40208
