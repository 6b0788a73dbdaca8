// The host has no Windows locale to read: the formats keep the defaults they start with.
#include "cl_locale.h"

void InitLocaleFormats() {}
