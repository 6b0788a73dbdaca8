// What the list view and the tree view share: their window side (canvas, border, styles, colours),
// the window put in the model's order, nested redraw locks, image lists and custom drawing.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <initializer_list>
#include <utility>

#include "cl_comctrls.h"
#include "cl_imagelist.h"

// Counts the library's own inserting, expanding and deleting while it lasts, so that the
// window's notifications of them are not passed on a second time.
class TManualNotify {
public:
    explicit TManualNotify(int& counter) : counter_(counter) { ++counter_; }
    ~TManualNotify() { --counter_; }
    TManualNotify(const TManualNotify&) = delete;
    TManualNotify& operator=(const TManualNotify&) = delete;

private:
    int& counter_;
};

// The base of the list view and the tree view: the canvas their custom drawing paints on, the
// border, the styles that re-create the window, the window's colours, and the items cleared
// before the view goes.
class TCustomItemView : public TWinControl {
    CL_CLASS(TCustomItemView, TWinControl)

    void BeforeDestruction() override;

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle value);
    TCanvas* Canvas() const { return canvas_; }

    void Dispatch(TMessage& message) override;

protected:
    TCustomItemView(TComponent* owner, int width, int height);
    ~TCustomItemView() override;
    // Window class `className` of the common controls `classes`, with `style` and the border.
    void CreateViewParams(TCreateParams& params, DWORD classes, const char* className,
                          DWORD style);
    // A style the window takes only when it is created.
    void SetStyleFlag(bool& flag, bool value);
    void ApplyColors();
    virtual void SendColors(COLORREF background, COLORREF text) = 0;
    virtual void ClearItems() = 0;

    TControlCanvas* canvas_;
    // Set while the library itself inserts, expands, collapses or deletes, so that the window's
    // own notifications of it are not passed on a second time.
    int manualNotify_ = 0;
    // The end of an edit that the program cancels, whatever text the window reports with it.
    bool cancellingEdit_ = false;
    // Between an allowed start of label editing and its (first) end notification.
    bool labelEditing_ = false;

private:
    TBorderStyle borderStyle_ = bsSingle;
};

// What a hit test's `flags` say, by a table of the window's flags; `onItem`: any part of an item.
THitTests HitTestsOf(UINT flags, std::initializer_list<std::pair<UINT, THitTest>> table,
                     UINT onItem);

// The window's sort callback that puts its items in the model's order: each window item
// carries its model item as parameter.
template <class Item>
int CALLBACK CompareByModelIndex(LPARAM item1, LPARAM item2, LPARAM) {
    return reinterpret_cast<Item*>(item1)->Index() - reinterpret_cast<Item*>(item2)->Index();
}

// Ordering by the items' texts, or by the view's OnCompare when it is set.
template <class Item, class CompareEvent>
std::function<int(Item*, Item*)> TextOrder(TObject* view, const CompareEvent& onCompare,
                                           const AnsiString& (Item::*text)() const) {
    return [view, &onCompare, text](Item* a, Item* b) {
        int result = 0;
        if (onCompare)
            onCompare(view, a, b, result);
        else
            result = AnsiCompareText((a->*text)(), (b->*text)());
        return result;
    };
}

// Nested updates of a view's items: the outermost begin stops the window's redrawing, the
// outermost end redraws the whole window.
void BeginRedrawLock(TWinControl* view, int& updateCount);
void EndRedrawLock(TWinControl* view, int& updateCount);

// Runs `body` inside the items' BeginUpdate and EndUpdate, ending the update when it throws; a
// body whose handlers freed the view leaves it (and its items) alone.
template <class Items, class Body>
void WithinUpdate(Items& items, Body&& body) {
    const TLifeline::TWatch view = items.Owner()->Watch();
    items.BeginUpdate();
    try {
        body();
    } catch (...) {
        if (!view.Ended()) items.EndUpdate();
        throw;
    }
    if (!view.Ended()) items.EndUpdate();
}

// Puts `images` into `field` of `view`: the change link and the free notification move with it.
void SwapImageList(TComponent* view, TCustomImageList*& field, TCustomImageList* images,
                   TChangeLink* link);

// Runs a custom-draw handler with the canvas of `view` on `dc`; the handler's answer (true: draw
// the default). A handler that freed the view answers false.
bool DrawWithCanvas(const TComponent* view, TControlCanvas* canvas, HDC dc,
                    const std::function<bool()>& handler);

// The answer to the control's pre-paint notification: the control's own drawing (where it is
// custom drawn) may skip the default drawing; else the items are asked for where they are.
LRESULT PrePaintAnswer(const TComponent* view, TControlCanvas* canvas, const NMCUSTOMDRAW& custom,
                       const std::function<bool(TCustomDrawTarget)>& isCustomDrawn,
                       const std::function<bool(const TRect&)>& customDraw);

// The same for an item: the canvas starts with `font` and the item's colours; the colours the
// handler leaves go back to the window, and its font too when the default drawing follows.
bool DrawItemWithCanvas(const TComponent* view, TControlCanvas* canvas, TFont* font, HDC dc,
                        COLORREF& textColor, COLORREF& backColor,
                        const std::function<bool()>& handler);
