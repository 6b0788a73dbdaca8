// Operations a descendant may take over: the controls' own code (their properties, layout,
// painting and page switching) reaches the descendant's version, and getters named among them
// exist beside the property readers.
#include <gtest/gtest.h>

#include <vector>

#include "UiButton.h"
#include "UiCheckBox.h"
#include "UiCheckGroup.h"
#include "UiComboBox.h"
#include "UiDateTimeEdit.h"
#include "UiLabel.h"
#include "UiLedDisplay.h"
#include "UiPageControl.h"
#include "UiRadioGroup.h"
#include "UiSpinner.h"
#include "UiTabControl.h"
#include "UiTabData.h"
#include "UiToolButton.h"
#include "UiToolbar.h"
#include "cl_forms.h"
#include "cl_number.h"
#include "shown_form.h"
#include "test_pump.h"

namespace {

// SetProperty uses the text writer when the property has one and otherwise converts with StrToInt
// for the ordinal writer. GetProperty returns "(none)" for an unknown name.
class VirtualOperationsTest : public ShownFormTest {
protected:
    // A published property as the form reader and writer reach it: enumerations and strings
    // as text, the rest as numbers.
    static void SetProperty(TObject* object, const char* name, const AnsiString& text) {
        const TPropertyInfo* info = FindProperty(object, name);
        ASSERT_NE(info, nullptr) << name;
        if (info->SetText)
            info->SetText(object, text);
        else
            info->SetOrd(object, StrToInt(text));
    }
    static AnsiString GetProperty(TObject* object, const char* name) {
        const TPropertyInfo* info = FindProperty(object, name);
        if (!info) return "(none)";
        return info->GetText ? info->GetText(object) : IntToStr(info->GetOrd(object));
    }
    // A log shared with the probe controls: each probe gets a pointer to it and appends one entry
    // per overridden call.
    std::vector<AnsiString> calls;
};

// Returns red as its colour, fixed tab index 7, and logs each SetPageIndex before passing it on.
class ProbeSheet : public TUiTabSheet {
public:
    using TUiTabSheet::TUiTabSheet;
    TColor GetColor() const override { return clRed; }
    void SetPageIndex(int index) override {
        calls->push_back("SetPageIndex " + IntToStr(index));
        TUiTabSheet::SetPageIndex(index);
    }
    int GetTabIndex() const override { return 7; }
    std::vector<AnsiString>* calls = nullptr;
};

class ProbePages : public TUiPageControl {
public:
    using TUiPageControl::TUiPageControl;
    void SetActivePage(TUiTabSheet* page) override {
        calls->push_back("SetActivePage");
        TUiPageControl::SetActivePage(page);
    }
    void SetRowExtent(int value) override {
        calls->push_back("SetRowExtent " + IntToStr(value));
        TUiPageControl::SetRowExtent(value);
    }
    std::vector<AnsiString>* calls = nullptr;
};

TEST_F(VirtualOperationsTest, PageControlAndSheetsReachTheDescendantsOperations) {
    auto* pages = Add<ProbePages>(10, 10, 300, 200);
    pages->calls = &calls;
    auto* first = new ProbeSheet(form);
    first->calls = &calls;
    first->SetPageControl(pages);
    auto* second = new TUiTabSheet(form);
    second->SetPageControl(pages);
    Application->ProcessMessages();

    TUiTabData data;
    // Assign reads the colour through the sheet's GetColor override. PageForTab(7) can only find
    // the first sheet through its GetTabIndex override.
    data.Assign(first);
    EXPECT_EQ(data.Color, clRed) << "the tab takes the sheet's GetColor";
    EXPECT_EQ(GetProperty(first, "Color"), IntToStr(clRed));
    EXPECT_EQ(pages->PageForTab(7), first) << "the tab of a sheet is its GetTabIndex";

    calls.clear();
    // SetActivePageIndex must go through the SetActivePage override, and SetChildOrder through
    // SetPageIndex 1. Multi-line plus the repaint ends on SetRowExtent. SubString is 1-based, so
    // (1, 12) takes the name alone, whatever value follows it.
    pages->SetActivePageIndex(1);
    pages->SetChildOrder(first, 1);
    pages->SetMultiLine(true);
    pages->Repaint();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "SetActivePage");
    EXPECT_EQ(calls[1], "SetPageIndex 1");
    EXPECT_EQ(calls.back().SubString(1, 12), "SetRowExtent");

    // The getters the page control names, and their list error.
    TUiPageControl* base = pages;
    // Moving the first sheet to index 1 leaves the second at index 0. The second sheet was made
    // active at index 1, so the active index now reads 0.
    EXPECT_EQ(base->GetPageCount(), 2);
    EXPECT_EQ(base->GetPage(0), second);
    EXPECT_EQ(base->GetActivePageIndex(), 0);
    EXPECT_EQ(first->GetPageIndex(), 1);
    EXPECT_TRUE(second->GetVisible());
    // An index past either end throws EListError, and the message includes the bad index.
    EXPECT_THROW(base->GetPage(2), EListError);
    try {
        base->GetPage(-1);
        ADD_FAILURE() << "no error";
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (-1)");
    }
}

class ProbeRadioGroup : public TUiRadioGroup {
public:
    using TUiRadioGroup::TUiRadioGroup;
    void SetButtonCount(int count) override {
        calls->push_back("SetButtonCount " + IntToStr(count));
        TUiRadioGroup::SetButtonCount(count);
    }
    void ArrangeButtons() override {
        calls->push_back("ArrangeButtons");
        TUiRadioGroup::ArrangeButtons();
    }
    void UpdateButtons() override {
        calls->push_back("UpdateButtons");
        TUiRadioGroup::UpdateButtons();
    }
    void SetCaption(const AnsiString& value) override {
        calls->push_back("SetCaption " + value);
        TUiRadioGroup::SetCaption(value);
    }
    std::vector<AnsiString>* calls = nullptr;
};

class ProbeCheckGroup : public TUiCheckGroup {
public:
    using TUiCheckGroup::TUiCheckGroup;
    void SetCheckCount(int count) override {
        calls->push_back("SetCheckCount " + IntToStr(count));
        TUiCheckGroup::SetCheckCount(count);
    }
    void ArrangeChecks() override {
        calls->push_back("ArrangeChecks");
        TUiCheckGroup::ArrangeChecks();
    }
    void UpdateChecks() override {
        calls->push_back("UpdateChecks");
        TUiCheckGroup::UpdateChecks();
    }
    AnsiString GetCaption() override { return "Probe"; }
    std::vector<AnsiString>* calls = nullptr;
};

TEST_F(VirtualOperationsTest, RadioAndCheckGroupsReachTheDescendantsOperations) {
    auto* radio = new ProbeRadioGroup(form);
    radio->calls = &calls;
    radio->SetParent(form);
    calls.clear();
    // One added item produces the update, then the count of 1, then the arrangement. SetColumns
    // arranges once, and the Caption written through the property writer reaches the SetCaption
    // override, after which the buttons are arranged again.
    radio->Items()->Add("One");
    EXPECT_EQ(calls, (std::vector<AnsiString>{"UpdateButtons", "SetButtonCount 1",
                                              "ArrangeButtons"}));
    calls.clear();
    radio->SetColumns(2);
    SetProperty(radio, "Caption", "Choose");
    EXPECT_EQ(calls, (std::vector<AnsiString>{"ArrangeButtons", "SetCaption Choose",
                                              "ArrangeButtons"}));
    EXPECT_NE(static_cast<TUiCustomRadioGroup*>(radio)->GetButtons(0), nullptr);

    calls.clear();
    auto* checks = new ProbeCheckGroup(form);
    checks->calls = &calls;
    checks->SetParent(form);
    // The log is cleared after SetParent so that construction calls are left out. The Caption
    // property reader reaches the GetCaption override.
    calls.clear();
    checks->Items()->Add("One");
    checks->SetColumns(2);
    EXPECT_EQ(calls, (std::vector<AnsiString>{"UpdateChecks", "SetCheckCount 1",
                                              "ArrangeChecks", "ArrangeChecks"}));
    EXPECT_EQ(GetProperty(checks, "Caption"), "Probe");
    EXPECT_NE(static_cast<TUiCustomCheckGroup*>(checks)->GetChecks(0), nullptr);
}

// Each probe below overrides a single accessor or step, so a test can see whether the published
// property or the painting code goes through it.
class ProbeToolbar : public TUiToolbar {
public:
    using TUiToolbar::TUiToolbar;
    TAlign GetAlign() const override { return alLeft; }
};

class ProbeToolButton : public TUiToolButton {
public:
    using TUiToolButton::TUiToolButton;
    int GetWidth() const override { return 55; }
    void SetHeight(int value) override { TUiToolButton::SetHeight(value + 1); }
};

class ProbeLed : public TUiLEDDisplay {
public:
    using TUiLEDDisplay::TUiLEDDisplay;
    void SetCaption(const AnsiString& value) override { TUiLEDDisplay::SetCaption(value + "!"); }
};

class ProbeCombo : public TUiComboBox {
public:
    using TUiComboBox::TUiComboBox;
    void SetDropDownWidth(int value) override { TUiComboBox::SetDropDownWidth(2 * value); }
};

class ProbeSpinner : public TUiSpinner {
public:
    using TUiSpinner::TUiSpinner;
    int GetImageIndex(int index) const override { return 10 + index; }
};

class ProbeDateTimeEdit : public TUiDateTimeEdit {
public:
    using TUiDateTimeEdit::TUiDateTimeEdit;
    bool IsDate() const override { return false; }
    bool IsTime() const override { return true; }
};

class ProbeLabel : public TUiLabel {
public:
    using TUiLabel::TUiLabel;
    TTextLayout GetLayout() const override { return tlBottom; }
};

class ProbeButton : public TUiButton {
public:
    using TUiButton::TUiButton;
    void Draw3DText(TCanvas* canvas, const TRect& rect, UINT flags) override {
        ++drawn;
        TUiButton::Draw3DText(canvas, rect, flags);
    }
    int drawn = 0;
};

class ProbeCheckBox : public TUiCheckBox {
public:
    using TUiCheckBox::TUiCheckBox;
    void ExtractGlyph(int index, TBitmap* destination, TBitmap* source, int width,
                      int height) override {
        ++extracted;
        TUiCheckBox::ExtractGlyph(index, destination, source, width, height);
    }
    int extracted = 0;
};

// Properties read and written through their published accessors reach the descendant's.
TEST_F(VirtualOperationsTest, PublishedAccessorsReachTheDescendantsOperations) {
    auto* toolbar = Add<ProbeToolbar>(0, 0, 200, 30);
    EXPECT_EQ(GetProperty(toolbar, "Align"), "alLeft");
    auto* button = Add<ProbeToolButton>(0, 40, 30, 25);
    // Writing Height 30 through the property gives 31, and the LED caption gains "!".
    EXPECT_EQ(GetProperty(button, "Width"), "55");
    SetProperty(button, "Height", "30");
    EXPECT_EQ(button->Height(), 31);
    auto* led = Add<ProbeLed>(0, 80, 120, 30);
    SetProperty(led, "Caption", "ON");
    EXPECT_EQ(led->Caption(), "ON!");
    auto* combo = Add<ProbeCombo>(0, 120, 120, 21);
    SetProperty(combo, "DropDownWidth", "90");
    // A drop-down width of 90 is doubled to 180.
    EXPECT_EQ(combo->DropDownWidth(), 180);
    auto* spinner = Add<ProbeSpinner>(0, 150, 80, 21);
    // GetImageIndex returns 10 + index, so the plus image reading 11 shows it asks for index 1,
    // and the minus image reading 10 shows it asks for index 0.
    EXPECT_EQ(spinner->ImageIndexPlus(), 11);
    EXPECT_EQ(GetProperty(spinner, "ImageIndexMinus"), "10");
    auto* label = Add<ProbeLabel>(0, 180, 80, 21);
    EXPECT_EQ(GetProperty(label, "Layout"), "tlBottom");
    // Holding the edit by its base type makes IsDate and IsTime dispatch to the overrides.
    TUiDateTimeEdit* edit = Add<ProbeDateTimeEdit>(0, 210, 80, 21);
    EXPECT_FALSE(edit->IsDate());
    EXPECT_TRUE(edit->IsTime());
}

// Painting reaches the descendant's text and glyph steps.
TEST_F(VirtualOperationsTest, PaintingReachesTheDescendantsSteps) {
    auto* button = Add<ProbeButton>(10, 10, 80, 25);
    button->SetCaption("Go");
    auto* box = Add<ProbeCheckBox>(10, 50, 80, 17);
    box->SetCaption("Check");
    TBitmap strip;
    // The strip is twelve 13-pixel glyph cells side by side. Repainting and then pumping must
    // reach each overridden step at least once.
    strip.SetSize(13 * 12, 13);
    box->SetCustomGlyphs(&strip);
    box->Repaint();
    button->Repaint();
    Application->ProcessMessages();
    EXPECT_GT(button->drawn, 0);
    EXPECT_GT(box->extracted, 0);
}

}  // namespace
