// The class library's published properties: each shared run of rows on a plain control of its
// class, compared both ways with what the class publishes and streamed with every sample set;
// settings that wait for others while a form is read; names looked up by generic code.
#include <gtest/gtest.h>

#include "cl_comctrls.h"
#include "cl_listview.h"
#include "cl_stdctrls.h"
#include "cl_treeview.h"
#include "published_runs.h"
#include "stream_checks.h"

namespace {

// Registering these classes during static initialisation lets GetClass find them by name before
// any test runs; the defaults test below looks its five classes up that way. The lambda's result
// only forces the call.
const bool plainControlsRegistered = [] {
    RegisterClasses({TGraphicControl::StaticClass(), TLabel::StaticClass(), TEdit::StaticClass(),
                     TMemo::StaticClass(), TRichEdit::StaticClass(), TComboBox::StaticClass(),
                     TListBox::StaticClass(), TTreeView::StaticClass(), TListView::StaticClass(),
                     TDateTimePicker::StaticClass(), THotKey::StaticClass()});
    return true;
}();

TEST(ClassLibraryPublished, EveryRunComesBackOnAPlainControlOfItsClass) {
    // Each entry pairs a class with the run of rows its plain control must bring back. TRichEdit
    // reuses the memo's rows, and TDateTimePicker and THotKey get the window-control rows joined
    // in front of their own. The list view appears twice, each time with a different run and a
    // different one-name list in the third field.
    ExpectPublishedClassesMatch({{"TGraphicControl", ControlRows()},
                                 {"TWinControl", WinControlRows()},
                                 {"TLabel", LabelRows()},
                                 {"TEdit", EditRows()},
                                 {"TMemo", MemoRows()},
                                 {"TRichEdit", MemoRows()},
                                 {"TComboBox", ComboBoxRows()},
                                 {"TListBox", ListBoxRows()},
                                 {"TTreeView", TreeViewRows()},
                                 {"TListView", ListViewRows(), {"OwnerData"}},
                                 {"TListView", OwnerDataListViewRows(), {"Items"}},
                                 {"TDateTimePicker", JoinRows({WinControlRows(),
                                                               DateTimePickerRows()})},
                                 {"THotKey", JoinRows({WinControlRows(), HotKeyRows()})}});
}

// As its constructor leaves it, a control writes none of its settings that have a default.
TEST(ClassLibraryPublished, AControlAsMadeWritesNoneOfItsDefaults) {
    // form.get() is the owner of every control made below.
    TOwnedPtr<TForm> form(new TForm(nullptr));
    for (const char* name : {"TMemo", "TRichEdit", "TListView", "TDateTimePicker", "THotKey"}) {
        // The control is made through its registered class by name, so GetClass must find each
        // listed name. The static_cast relies on every name in the list being a window control.
        auto* control = static_cast<TWinControl*>(GetClass(name)->Create(form.get()));
        control->SetParent(form.get());
        ExpectDefaultsNotWritten(control);
    }
    // A column is checked on its own: Add gives a fresh column that carries only what its
    // constructor set.
    auto* list = new TListView(form.get());
    ExpectDefaultsNotWritten(list->Columns()->Add());
}

// The table above counts a list view's columns; each column's settings come back too.
TEST(ClassLibraryPublished, ListViewColumnsComeBackSettingBySetting) {
    TOwnedPtr<TForm> form(new TForm(nullptr));
    auto* list = new TListView(form.get());
    // The name is what FindComponent looks up in the copy once the form has been read back.
    list->SetName("Subject");
    list->SetParent(form.get());
    SetSampleListColumns(list->Columns());
    // The column settings reach the copy only through CopyOfForm, so each expectation below checks
    // one setting that came back.
    TOwnedPtr<TForm> copy(CopyOfForm(form.get()));
    auto* read = dynamic_cast<TListView*>(copy->FindComponent("Subject"));
    ASSERT_NE(read, nullptr);
    // SetSampleListColumns makes two columns. The values checked for them are the ones that must
    // survive the round trip.
    ASSERT_EQ(read->Columns()->Count(), 2);
    EXPECT_EQ(read->Column(0)->Caption(), "Gas");
    const TListColumn* level = read->Column(1);
    EXPECT_EQ(level->Caption(), "Level");
    EXPECT_EQ(level->Alignment(), taRightJustify);
    EXPECT_EQ(level->MinWidth(), 40);
    EXPECT_EQ(level->MaxWidth(), 120);
    EXPECT_EQ(level->Width(), 90);
    EXPECT_EQ(level->ImageIndex(), 2);
    EXPECT_EQ(level->Tag(), 7);
}

// The items are written as a list property named "Items.Strings" after the other settings. Any
// setting written earlier is therefore read while the list is still empty.
void WriteItems(TWriter& writer, std::initializer_list<const char*> items) {
    writer.WritePropName("Items.Strings");
    writer.WriteListBegin();
    for (const char* item : items) writer.WriteString(item);
    writer.WriteListEnd();
}

TEST(ClassLibraryPublished, ASettingReadBeforeTheOneItDependsOnWaitsForIt) {
    TMemoryStream listStream;
    // ItemIndex 2 is written before the three items exist, so when it is read, index 2 lies
    // outside an empty list. Getting 2 back shows that the setting waited for the items.
    WriteFormWithChild(listStream, "TListBox", [](TWriter& writer) {
        writer.WritePropName("ItemIndex");
        writer.WriteInteger(2);
        WriteItems(writer, {"Radon", "Thoron", "Progeny"});
    });
    TOwnedPtr<TForm> listForm(new TForm(nullptr));
    auto* list = dynamic_cast<TListBox*>(ReadChild(listStream, listForm.get()));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ItemIndex(), 2);

    TMemoryStream comboStream;
    // The text, the index and the style all come before the items. ItemIndex 1 alone would pick
    // "Medium", but the text "High" overrides it.
    WriteFormWithChild(comboStream, "TComboBox", [](TWriter& writer) {
        writer.WritePropName("Text");
        writer.WriteString("High");
        writer.WritePropName("ItemIndex");
        writer.WriteInteger(1);
        writer.WritePropName("Style");
        writer.WriteIdent("csDropDownList");
        WriteItems(writer, {"Low", "Medium", "High"});
    });
    TOwnedPtr<TForm> comboForm(new TForm(nullptr));
    auto* combo = dynamic_cast<TComboBox*>(ReadChild(comboStream, comboForm.get()));
    ASSERT_NE(combo, nullptr);
    // The text, settled last, selects its item.
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "High");
}

TEST(ClassLibraryPublished, SettlingWhatWaitedRaisesNoEvents) {
    TMemoryStream stream;
    WriteFormWithChild(stream, "TComboBox", [](TWriter& writer) {
        writer.WritePropName("ItemIndex");
        writer.WriteInteger(0);
        WriteItems(writer, {"Low", "High"});
    });
    TOwnedPtr<TForm> form(new TForm(nullptr));
    // The child is made and named "Child" before reading. ReadChild then fills this existing
    // component instead of making a new one, which the ASSERT_EQ on the returned pointer checks.
    auto* combo = new TComboBox(form.get());
    combo->SetName("Child");
    int events = 0;
    // Both handlers count into one counter, so any change or select event raised while the waiting
    // ItemIndex is settled makes the count non-zero.
    combo->OnChange = [&events](TObject*) { ++events; };
    combo->OnSelect = [&events](TObject*) { ++events; };
    ASSERT_EQ(ReadChild(stream, form.get()), combo);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(events, 0);
}

TEST(ClassLibraryPublished, GenericCodeFindsALabelTransparentByName) {
    TOwnedPtr<TForm> form(new TForm(nullptr));
    auto* label = new TLabel(form.get());
    label->SetTransparent(true);
    // FindProperty looks the setting up by its name at run time, as code that does not know TLabel
    // would. A true boolean reads back as ordinal 1.
    const TPropertyInfo* transparent = FindProperty(label, "Transparent");
    ASSERT_NE(transparent, nullptr);
    EXPECT_EQ(transparent->GetOrd(label), 1);
}

}  // namespace
