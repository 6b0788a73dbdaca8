#include "FormParts.h"

#include "UiLabel.h"

const char* const PictureFileFilter =
    "All (*.gif;*.jpg;*.jpeg;*.bmp)|*.gif;*.jpg;*.jpeg;*.bmp|GIF Image (*.gif)|*.gif|JPEG Image "
    "File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp";

TUiLabel* MakeLabel(TComponent* owner, TWinControl* parent, const AnsiString& name,
                    const AnsiString& caption, int x, int y, int w, int h) {
    auto* label = PlaceControl<TUiLabel>(owner, parent, name, x, y, w, h);
    const bool wrapped = h > 15;
    // A wrapped label keeps its place: sized to its text, an empty one would shrink to nothing
    // and wrap the next text word by word.
    label->SetAutoSize(!wrapped);
    label->SetCaption(caption);
    label->SetWordWrap(wrapped);
    label->SetTransparent(true);
    return label;
}
