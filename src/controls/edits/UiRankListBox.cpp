#include "UiRankListBox.h"

namespace {

const bool rankListPropertiesRegistered = [] {
    using C = TUiRankListBox;
    const TMetaClass* meta = C::StaticClass();
    RegisterProperty(meta, EnumProperty<C>("ModifierKey", &C::ModifierKey, &C::SetModifierKey,
                                           {"mkShift", "mkNone"}, mkShift));
    RegisterProperty(meta, OrdinalProperty<C>("MoveOnDrag", pkBool, &C::MoveOnDrag,
                                              &C::SetMoveOnDrag, true));
    // Fixed for this list, which hides their setters: a form only shows them.
    using L = TUiListBox;
    for (const TPropertyInfo& info :
         {OrdinalProperty<C>("Columns", pkInteger, &C::Columns, &L::SetColumns),
          OrdinalProperty<C>("DragCursor", pkInteger, &C::DragCursor, &L::SetDragCursor),
          EnumProperty<C>("DragMode", &C::DragMode, &L::SetDragMode, {"dmManual", "dmAutomatic"},
                          dmManual),
          BoolProperty<C>("ExtendedSelect", &C::ExtendedSelect, &L::SetExtendedSelect, false),
          BoolProperty<C>("MultiSelect", &C::MultiSelect, &L::SetMultiSelect, false),
          BoolProperty<C>("Sorted", &C::Sorted, &L::SetSorted, false)})
        RegisterProperty(meta, ShownOnly(info));
    RegisterClass(TUiRankListBox::StaticClass());
    return true;
}();

}  // namespace

TUiRankListBox::TUiRankListBox(TComponent* owner) : TUiListBox(owner) {
    SetExtendedSelect(false);
}

void TUiRankListBox::SetMoveOnDrag(bool value) {
    if (moving_) throw Exception("MoveOnDrag property cannot be changed while moving an item");
    moveOnDrag_ = value;
}

void TUiRankListBox::MoveItem(int from, int to) {
    Items()->Move(from, to);
    SetItemIndex(to);
    if (OnMoveItem) OnMoveItem(this, from, to);
}

int TUiRankListBox::DropTarget(TPoint point, bool above) {
    const int index = ItemAtPos(point, true);
    if (index >= 0) return index;
    return above ? 0 : Items()->Count() - 1;
}

bool TUiRankListBox::StartsDrag(TShiftState shift, TPoint point) {
    const bool modifierHeld = modifierKey_ == mkNone || shift.count(ssShift);
    return modifierHeld && ItemAtPos(point, true) >= 0;
}

// The drag starts once OnMouseDown has run, and only while the list still holds the mouse: a
// handler that opens a modal box or takes the capture leaves a press whose release never comes
// here, and a drag begun for it would keep crDrag on the application and go on moving items.
// The second press of a double click holds the mouse too: the list takes it for that press
// itself (see Dispatch).
void TUiRankListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (!Survives([&] { TUiListBox::MouseDown(button, shift, x, y); })) return;
    const TPoint point(x, y);
    if (button != mbLeft || !StartsDrag(shift, point) || GetCapture() != WindowHandle()) return;
    oldIndex_ = ItemAtPos(point, true);
    savedCursor_ = Screen->Cursor();
    Screen->SetCursor(crDrag);
    moving_ = true;
}

void TUiRankListBox::StopMoving() {
    if (!moving_) return;
    Screen->SetCursor(savedCursor_);
    moving_ = false;
}

void TUiRankListBox::MouseMove(TShiftState shift, int x, int y) {
    if (!Survives([&] { TUiListBox::MouseMove(shift, x, y); })) return;
    if (!moving_) return;
    const TRect client = ClientRect();
    const bool above = y < client.Top;
    const TPoint inside(Max(client.Left, Min(x, client.Right - 1)),
                        Max(client.Top, Min(y, client.Bottom - 1)));
    if (inside.X != x || inside.Y != y) {
        const TPoint screen = ClientToScreen(inside);
        SetCursorPos(screen.X, screen.Y);
    }
    if (!moveOnDrag_) return;
    const int target = DropTarget(inside, above);
    if (target >= 0 && target != oldIndex_) {
        if (!Survives([&] { MoveItem(oldIndex_, target); })) return;  // OnMoveItem freed it
        oldIndex_ = ItemIndex();
    }
}

// The list has given the mouse up by the time it reports the release, so nothing else would end
// a drag whose move raises (an OnMoveItem that refuses): the drag ends on every path, after the
// move, unless OnMoveItem freed the list.
void TUiRankListBox::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (moving_) {
        const TLifeline::TWatch watch = Watch();
        TryFinally([&] { if (!moveOnDrag_) MoveToRelease(TPoint(x, y)); },
                   [&] { if (!watch.Ended()) StopMoving(); });
        if (watch.Ended()) return;
    }
    TUiListBox::MouseUp(button, shift, x, y);
}

void TUiRankListBox::MoveToRelease(TPoint point) {
    const int target = DropTarget(point, point.Y < ClientRect().Top);
    if (target >= 0 && target != oldIndex_) MoveItem(oldIndex_, target);
}

// A drag whose release will not reach the list ends where the list loses the mouse. The list
// box gives the capture up itself while it handles the release (the button is no longer down
// then), and the release still finishes the drag.
void TUiRankListBox::Dispatch(TMessage& message) {
    switch (message.Msg) {
    // The system list box takes the mouse for a press over an item before it reports the press,
    // but none for the second press of a double click, whose OnDblClick it runs at once. The list
    // takes the mouse for that press itself before the system sees it: the press then starts a
    // drag like a first press, and an OnDblClick or OnMouseDown that takes the mouse away (a
    // modal box releases the capture) leaves it without one.
    case WM_LBUTTONDBLCLK:
        if (StartsDrag(KeysToShiftState(message.Keys()), message.Pos())) SetMouseCapture(true);
        break;
    default:
        if (TakesTheMouseAway(this, message)) StopMoving();
        break;
    }
    TUiListBox::Dispatch(message);
}

void TUiRankListBox::KeyDown(uint16_t& key, TShiftState shift) {
    const TLifeline::TWatch watch = Watch();  // OnMoveItem may free the list box
    if (shift.count(ssShift) && !moving_) {
        oldIndex_ = ItemIndex();
        const int last = Items()->Count() - 1;
        const bool some = oldIndex_ >= 0;
        // Each of these keys is consumed, also where the item cannot move that way.
        switch (key) {
        case VK_END:
            if (some && oldIndex_ < last) MoveItem(oldIndex_, last);
            key = 0;
            break;
        case VK_HOME:
            if (some && oldIndex_ > 0) MoveItem(oldIndex_, 0);
            key = 0;
            break;
        case VK_UP:
            if (some && oldIndex_ > 0) MoveItem(oldIndex_, oldIndex_ - 1);
            key = 0;
            break;
        case VK_DOWN:
            if (some && oldIndex_ < last) MoveItem(oldIndex_, oldIndex_ + 1);
            key = 0;
            break;
        default:
            break;
        }
    }
    if (!watch.Ended()) TUiListBox::KeyDown(key, shift);
}
