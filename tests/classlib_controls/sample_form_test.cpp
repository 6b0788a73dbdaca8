// A sample form with every control of the library, shown for a screenshot when
// CONTROLS_SAMPLE_SECONDS is set (take it with `import -window root` on the test display).
#include <gtest/gtest.h>

#include <cstdlib>

#include "cl_comctrls.h"
#include "cl_extctrls.h"
#include "cl_listview.h"
#include "cl_menus.h"
#include "cl_stdctrls.h"
#include "cl_treeview.h"
#include "placed_controls.h"
#include "test_pump.h"

namespace {

// Every component, the form included, has `owner` as its owner. Freeing that one component frees
// the form, the menu, its items and all the controls together.
TForm* BuildSampleForm(TComponent* owner) {
    auto* form = new TForm(owner);
    form->SetCaption("Class library controls");
    form->SetBounds(20, 20, 800, 420);
    auto* menu = new TMainMenu(owner);
    // Each of the three top-level items gets one "&Open" child with Ctrl+O as its short cut. The
    // menu shows only once SetMenu gives it to the form.
    for (const char* caption : {"&File", "&View", "&Help"}) {
        auto* item = new TMenuItem(owner);
        item->SetCaption(caption);
        auto* child = new TMenuItem(owner);
        child->SetCaption("&Open");
        child->SetShortCut(ShortCut('O', {ssCtrl}));
        item->Add(child);
        menu->Items()->Add(item);
    }
    form->SetMenu(menu);

    // The alTop alignment stretches the panel across the form, so the width of 0 is not kept; only
    // the 36-pixel height matters.
    auto* top = Place<TPanel>(owner, form, 0, 0, 0, 36);
    top->SetAlign(alTop);
    top->SetCaption("Panel (raised, caption centred)");
    // The three speed buttons sit 26 pixels apart (x = 6, 32, 58) and are captioned A, B and C.
    // Group index 1 makes them one group, with B (i == 1) shown down.
    for (int i = 0; i < 3; ++i) {
        auto* speed = Place<TSpeedButton>(owner, top, 6 + i * 26, 6, 24, 24);
        speed->SetCaption(AnsiString(static_cast<char>('A' + i)));
        speed->SetGroupIndex(1);
        speed->SetDown(i == 1);
    }
    auto* label = Place<TLabel>(owner, form, 10, 50, 60, 17);
    label->SetCaption("&Customer:");
    auto* edit = Place<TEdit>(owner, form, 90, 46, 150, 21);
    edit->SetText("Edit text");
    // The label's accelerator, C, moves focus to the edit.
    label->SetFocusControl(edit);
    auto* redLabel = Place<TLabel>(owner, form, 260, 50, 60, 17);
    redLabel->SetCaption("Calibration due");
    redLabel->Font()->SetColor(clRed);
    redLabel->Font()->SetStyle({fsBold});
    auto* mask = Place<TMaskEdit>(owner, form, 90, 74, 150, 21);
    mask->SetText("Masked edit");
    auto* memo = Place<TMemo>(owner, form, 10, 104, 230, 80);
    memo->Lines()->Add("Memo line one");
    memo->Lines()->Add("Memo line two");
    memo->SetScrollBars(ssVertical);
    auto* combo = Place<TComboBox>(owner, form, 260, 74, 150, 21);
    combo->SetStyle(csDropDownList);
    for (const char* item : {"25 %", "50 %", "100 %", "200 %"}) combo->Items()->Add(item);
    // Index 2 selects "100 %" from the four items.
    combo->SetItemIndex(2);
    auto* list = Place<TListBox>(owner, form, 260, 104, 150, 80);
    for (const char* item : {"List item 1", "List item 2", "List item 3"}) list->Items()->Add(item);
    list->SetItemIndex(1);
    auto* check = Place<TCheckBox>(owner, form, 10, 194, 140, 17);
    check->SetCaption("Check box");
    check->SetChecked(true);
    auto* grayed = Place<TCheckBox>(owner, form, 10, 214, 140, 17);
    grayed->SetCaption("Greyed check box");
    grayed->SetAllowGrayed(true);
    grayed->SetState(cbGrayed);
    auto* radio1 = Place<TRadioButton>(owner, form, 160, 194, 90, 17);
    radio1->SetCaption("Radio 1");
    radio1->SetChecked(true);
    auto* radio2 = Place<TRadioButton>(owner, form, 160, 214, 90, 17);
    radio2->SetCaption("Radio 2");
    auto* staticText = Place<TStaticText>(owner, form, 260, 194, 120, 17);
    staticText->SetCaption("Static text");
    staticText->SetBorderStyle(sbsSunken);
    // A bevel 2 pixels high, drawn as its top line, divides the form across its first 400 pixels.
    auto* bevel = Place<TBevel>(owner, form, 10, 240, 400, 2);
    bevel->SetShape(bsTopLine);
    auto* picker = Place<TDateTimePicker>(owner, form, 10, 252, 130, 21);
    picker->SetFormat("MM/dd/yyyy");
    // A fixed date and time make every screenshot show the same values.
    picker->SetDateTime(EncodeDate(2024, 5, 6));
    auto* timePicker = Place<TDateTimePicker>(owner, form, 150, 252, 100, 21);
    timePicker->SetKind(dtkTime);
    timePicker->SetFormat("hh:mm tt");
    timePicker->SetTime(EncodeTime(14, 30, 0, 0));
    // With Stretch set, the 20 by 20 bitmap (a yellow circle on navy) fills the whole 100 by 100
    // image.
    auto* image = Place<TImage>(owner, form, 430, 50, 100, 100);
    image->SetStretch(true);
    TBitmap* bitmap = image->Picture()->Bitmap();
    bitmap->SetSize(20, 20);
    bitmap->Canvas()->Brush()->SetColor(clNavy);
    bitmap->Canvas()->FillRect(Rect(0, 0, 20, 20));
    bitmap->Canvas()->Brush()->SetColor(clYellow);
    bitmap->Canvas()->Ellipse(2, 2, 18, 18);
    auto* box = Place<TBevel>(owner, form, 430, 160, 100, 60);
    box->SetShape(bsFrame);
    auto* tree = Place<TTreeView>(owner, form, 560, 60, 220, 130);
    // Add with nullptr makes a root node, and AddChild puts a node under the one given. Only Fruit
    // is expanded, so Vegetables shows collapsed with Leek hidden.
    TTreeNode* fruit = tree->Items()->Add(nullptr, "Fruit");
    tree->Items()->AddChild(fruit, "Apple");
    tree->Items()->AddChild(fruit, "Pear");
    tree->Items()->AddChild(tree->Items()->Add(nullptr, "Vegetables"), "Leek");
    fruit->Expand(false);
    auto* listView = Place<TListView>(owner, form, 560, 190, 220, 130);
    listView->SetViewStyle(vsReport);
    listView->SetRowSelect(true);
    for (const char* caption : {"Name", "Size"}) {
        TListColumn* column = listView->Columns()->Add();
        column->SetCaption(caption);
        column->SetWidth(90);
    }
    // In report view, each row's caption fills the "Name" column and its one sub item fills the
    // "Size" column.
    for (const char* name : {"radon.txt", "chart.gif"}) {
        TListItem* item = listView->Items()->Add();
        item->SetCaption(name);
        item->SubItems()->Add("12 KB");
    }
    auto* ok = Place<TButton>(owner, form, 370, 330, 75, 25);
    ok->SetCaption("OK");
    // OK is the default button and Cancel the cancel button, the ones that Enter and Esc press.
    ok->SetDefault(true);
    auto* cancel = Place<TButton>(owner, form, 455, 330, 75, 25);
    cancel->SetCaption("Cancel");
    cancel->SetCancel(true);
    return form;
}

TEST(SampleForm, ShowsEveryControlForAScreenshot) {
    auto* owner = new TComponent(nullptr);
    TForm* form = BuildSampleForm(owner);
    form->Show();
    // Pumping messages lets the windows be created and painted before Showing is checked.
    Application->ProcessMessages();
    EXPECT_TRUE(form->Showing());
    // Without the variable, the test only checks that the form shows. With it set to, for example,
    // "5", the loop keeps pumping for 5000 ms so the form stays painted for the screenshot. A
    // value atoi cannot read gives 0, so there is no wait.
    if (const char* seconds = std::getenv("CONTROLS_SAMPLE_SECONDS")) {
        const DWORD until = GetTickCount() + static_cast<DWORD>(std::atoi(seconds) * 1000);
        while (GetTickCount() < until) {
            Application->ProcessMessages();
            Sleep(20);
        }
    }
    // Freeing the owner frees the form and everything BuildSampleForm made.
    owner->Free();
}

}  // namespace
