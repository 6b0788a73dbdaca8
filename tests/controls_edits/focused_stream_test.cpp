// A framed control that holds the focus or is disabled while its form is written stores its own
// colour (and its focus colour apart): read back, it shows its own colour.
#include "UiCheckList.h"
#include "UiCheckTree.h"
#include "UiColorComboBox.h"
#include "UiColorEdit.h"
#include "UiComboBox.h"
#include "UiDateTimeEdit.h"
#include "UiDateTimePicker.h"
#include "UiEditListBox.h"
#include "UiExpandEdit.h"
#include "UiFontComboBox.h"
#include "UiFontListBox.h"
#include "UiHotKeyEdit.h"
#include "UiImageComboBox.h"
#include "UiListView.h"
#include "UiMRUComboBox.h"
#include "UiMaskEdit.h"
#include "UiMemo.h"
#include "UiNumericEdit.h"
#include "UiRankListBox.h"
#include "UiRichEdit.h"
#include "UiShellCombo.h"
#include "UiShellList.h"
#include "UiShellTree.h"
#include "UiSpinEdit.h"
#include "UiTabbedListBox.h"
#include "UiTreeView.h"
#include "edit_fixture.h"
#include "stream_checks.h"

namespace {

// Fixture whose two tests loop over the same list of framed control classes, making one subject at
// a time on the fixture's form and checking what a written and read-back copy of that form holds.
class FocusedStreamTest : public EditFormTest {
protected:
    // Built once on first call and shared by both tests; the focus test asserts that each class in
    // it publishes a FocusColor property.
    static const std::vector<const TMetaClass*>& FramedClasses() {
        static const std::vector<const TMetaClass*> classes = {
            TUiEdit::StaticClass(),          TUiMaskEdit::StaticClass(),
            TUiExpandEdit::StaticClass(),    TUiNumericEdit::StaticClass(),
            TUiColorEdit::StaticClass(),     TUiDateTimeEdit::StaticClass(),
            TUiSpinEdit::StaticClass(),      TUiMemo::StaticClass(),
            TUiRichEdit::StaticClass(),      TUiDateTimePicker::StaticClass(),
            TUiHotKeyEdit::StaticClass(),    TUiComboBox::StaticClass(),
            TUiMRUComboBox::StaticClass(),   TUiColorComboBox::StaticClass(),
            TUiImageComboBox::StaticClass(), TUiFontComboBox::StaticClass(),
            TUiListBox::StaticClass(),       TUiTabbedListBox::StaticClass(),
            TUiCheckList::StaticClass(),     TUiEditListBox::StaticClass(),
            TUiRankListBox::StaticClass(),   TUiFontListBox::StaticClass(),
            TUiTreeView::StaticClass(),      TUiCheckTree::StaticClass(),
            TUiListView::StaticClass(),      TUiShellList::StaticClass(),
            TUiShellTree::StaticClass(),     TUiShellCombo::StaticClass()};
        return classes;
    }
    TWinControl* AddSubject(const TMetaClass* meta) {
        // Owned by the form, which is what lets FindComponent on the copy find the subject by
        // name; the cast takes each listed class to descend from TWinControl.
        auto* control = static_cast<TWinControl*>(meta->Create(form));
        // The fixed name is the key both tests use to find the subject again in the copy.
        control->SetName("Subject");
        control->SetParent(form);
        control->SetBounds(10, 10, 150, 60);
        return control;
    }
};

TEST_F(FocusedStreamTest, AFocusedControlStoresItsOwnColour) {
    for (const TMetaClass* meta : FramedClasses()) {
        SCOPED_TRACE(meta->ClassName().c_str());
        TWinControl* control = AddSubject(meta);
        const TPropertyInfo* focusColor = FindProperty(control, "FocusColor");
        ASSERT_NE(focusColor, nullptr);
        control->SetColor(clYellow);
        focusColor->SetOrd(control, clAqua);
        // Focus swaps the shown colour to aqua, so a form that wrote Color as shown would read
        // back aqua, not yellow.
        Focus(control);
        ASSERT_EQ(control->Color(), clAqua) << "the focus colour is shown while writing";

        TOwnedPtr<TForm> copy(CopyOfForm(form));
        auto* read = static_cast<TWinControl*>(copy->FindComponent("Subject"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Color(), clYellow);
        // FocusColor is checked apart from Color so that neither value is lost into the other.
        EXPECT_EQ(focusColor->GetOrd(read), clAqua);
        // Freed at the end of each pass so that the next class's subject is the only component
        // named Subject on the form.
        control->Free();
    }
}

// A disabled control shows its disabled colour while written, but the form keeps its own.
TEST_F(FocusedStreamTest, ADisabledControlStoresItsOwnColour) {
    for (const TMetaClass* meta : FramedClasses()) {
        SCOPED_TRACE(meta->ClassName().c_str());
        TWinControl* control = AddSubject(meta);
        control->SetColor(clYellow);
        // Disabling replaces the shown colour, and the next check makes sure it really differs, so
        // the test can tell the stored colour from the shown one.
        control->SetEnabled(false);
        ASSERT_NE(control->Color(), clYellow) << "the disabled colour is shown while writing";

        TOwnedPtr<TForm> copy(CopyOfForm(form));
        auto* read = static_cast<TWinControl*>(copy->FindComponent("Subject"));
        ASSERT_NE(read, nullptr);
        EXPECT_FALSE(read->Enabled());
        // Only once enabled does the copy show the colour it read, so yellow here means the stored
        // colour was the subject's own and not the disabled one.
        read->SetEnabled(true);
        EXPECT_EQ(read->Color(), clYellow);
        control->Free();
    }
}

}  // namespace
