// The font lists on a system without printers: a screen list of the printer's families is
// empty, while a printer list meets the printer's own error.
#include <gtest/gtest.h>

#include "UiFontComboBox.h"
#include "UiFontListBox.h"
#include "cl_printer.h"
#include "lists_fixture.h"

namespace {

const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

class FontsWithoutPrinterTest : public ListsFormTest {
protected:
    template <class List> void ExpectNoPrinterFamilies() {
        ASSERT_EQ(Printer()->PrinterIndex(), -1) << "a printer is installed";
        auto* list = new List(form);
        list->SetFontType(ftPrinter);
        list->SetBounds(10, 10, 200, 100);
        EXPECT_NO_THROW(list->SetParent(form));
        ASSERT_TRUE(list->HandleAllocated());
        EXPECT_EQ(list->Items()->Count(), 0);
        list->SetFontType(ftAll);
        EXPECT_GT(list->Items()->Count(), 0) << "the screen's families";
        EXPECT_THROW(list->SetFontDevice(fdPrinter), EPrinter);
    }
};

TEST_F(FontsWithoutPrinterTest, TheComboBoxListsNoPrinterFamilies) {
    ExpectNoPrinterFamilies<TUiFontComboBox>();
}

TEST_F(FontsWithoutPrinterTest, TheListBoxListsNoPrinterFamilies) {
    ExpectNoPrinterFamilies<TUiFontListBox>();
}

}  // namespace
