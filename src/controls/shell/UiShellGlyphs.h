// The pictures of the shell forms' tool buttons: 16 x 16 glyphs drawn on a mask colour.
#pragma once

#include <initializer_list>

class TImageList;

enum TUiShellGlyph {
    sgNewFolder,
    sgNewFolderDisabled,
    sgDelete,
    sgDeleteDisabled,
    sgUpOneLevel,
    sgDesktop,
    sgTree,
    sgList,
    sgDetails
};

// Sizes the list to 16 x 16 and adds the glyphs in the order given.
void AddShellGlyphs(TImageList* images, std::initializer_list<TUiShellGlyph> glyphs);
