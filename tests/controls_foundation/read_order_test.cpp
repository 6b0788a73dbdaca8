// Forms read back what was written, in any order: a setting that another one limits or changes
// on its way in is read before that one, and still comes back as written. Each case is a form
// stream written by hand with one control whose properties come in the order that loses a
// value.
#include <gtest/gtest.h>

#include <cstdlib>

#include "UiButton.h"
#include "UiColorPicker.h"
#include "UiDialogComponent.h"
#include "UiLabel.h"
#include "UiMeter.h"
#include "UiProgressBar.h"
#include "UiShapeButton.h"
#include "UiToolButton.h"
#include "stream_checks.h"

namespace {

// One property as a form stream holds it.
struct TStreamed {
    const char* Name;
    std::function<void(TWriter&)> Write;
};

TStreamed Int(const char* name, int value) {
    return {name, [value](TWriter& writer) { writer.WriteInteger(value); }};
}
TStreamed Ident(const char* name, const char* ident) {
    return {name, [ident](TWriter& writer) { writer.WriteIdent(ident); }};
}
TStreamed Bool(const char* name, bool value) {
    return {name, [value](TWriter& writer) { writer.WriteBoolean(value); }};
}

// A form holding one control "Child" of `className` with `properties`, in their order.
void WriteForm(TMemoryStream& stream, const char* className,
               const std::vector<TStreamed>& properties) {
    WriteFormWithChild(stream, className, [&properties](TWriter& writer) {
        for (const TStreamed& property : properties) {
            writer.WritePropName(property.Name);
            property.Write(writer);
        }
    });
}

// The property's value spelt as a form stream spells it: "True", a number, an identifier.
void ExpectValue(TComponent* component, const char* name, const AnsiString& expected) {
    const TPropertyInfo* p = FindProperty(component, name);
    ASSERT_NE(p, nullptr) << name;
    switch (p->Kind) {
    case pkBool:
        EXPECT_EQ(p->GetOrd(component), SameText(expected, "True") ? 1 : 0) << name;
        break;
    case pkColor:
        EXPECT_EQ(p->GetOrd(component), static_cast<int>(StringToColor(expected))) << name;
        break;
    case pkInteger:
        EXPECT_EQ(p->GetOrd(component), std::atoi(expected.c_str())) << name;
        break;
    default:
        EXPECT_EQ(p->GetText(component), expected) << name;
    }
}

struct TReadOrderCase {
    const char* ClassName;
    std::vector<TStreamed> Stream;
    std::vector<std::pair<const char*, const char*>> Expected;
};

const bool classesLinked = [] {
    for (const TMetaClass* meta : std::initializer_list<const TMetaClass*>{
             TUiButton::StaticClass(), TUiColorPicker::StaticClass(),
             TUiDialogComponent::StaticClass(), TUiLabel::StaticClass(), TUiMeter::StaticClass(),
             TUiProgressBar::StaticClass(), TUiShapeButton::StaticClass(),
             TUiToolButton::StaticClass()})
        if (!meta) return false;
    return true;
}();

TEST(FoundationReadOrder, ASettingReadBeforeWhatLimitsOrChangesItComesBackAsWritten) {
    ASSERT_TRUE(classesLinked);
    const TReadOrderCase cases[] = {
        // The default maximum is the minimum that is read first.
        {"TUiMeter",
         {Int("Value", 150), Int("Min", 100), Int("Max", 200)},
         {{"Min", "100"}, {"Max", "200"}, {"Value", "150"}}},
        // A system colour is selected only among the system colours shown; the custom colour
        // stays what it was.
        {"TUiColorPicker",
         {Ident("SelectedColor", "clBtnFace"), Ident("CustomColor", "clTeal"),
          Bool("ShowSystemColors", true)},
         {{"SelectedColor", "clBtnFace"}, {"CustomColor", "clTeal"}}},
        // The default colour is selected only when its button is shown.
        {"TUiColorPicker",
         {Int("SelectedColor", 0x123456), Int("DefaultColor", 0x123456),
          Bool("ShowDefaultColor", true), Ident("CustomColor", "clTeal")},
         {{"SelectedColor", "$00123456"}, {"CustomColor", "clTeal"}}},
        // Setting a caption position by coordinates does not take a centred caption along.
        {"TUiShapeButton", {Int("CaptionX", 3), Int("CaptionY", 5)},
         {{"CaptionX", "3"}, {"CaptionY", "5"}, {"CaptionPosition", "cpCentered"}}},
        // The bar style sets the percent text and the interior offset, each stored of its own.
        {"TUiProgressBar",
         {Bool("ShowPercent", false), Int("InteriorOffset", 3), Ident("BarStyle", "bsGradient"),
          Int("PartsComplete", 2), Int("TotalParts", 5), Int("Percent", 40)},
         {{"ShowPercent", "False"}, {"InteriorOffset", "3"}, {"BarStyle", "bsGradient"},
          {"PartsComplete", "2"}, {"TotalParts", "5"}, {"Percent", "40"}}},
        // Centring on the parent sets a position, which the form stores of its own.
        {"TUiDialogComponent", {Ident("Position", "poDefault"), Bool("CenterToParent", true)},
         {{"Position", "poDefault"}, {"CenterToParent", "True"}}},
        // Only a button of a group can be down.
        {"TUiButton", {Bool("Down", true), Int("GroupIndex", 3)},
         {{"Down", "True"}, {"GroupIndex", "3"}}},
        {"TUiToolButton", {Bool("Down", true), Int("GroupIndex", 3)},
         {{"Down", "True"}, {"GroupIndex", "3"}}},
        // Choosing a flat rotation centres the centre point, which the form holds before it.
        {"TUiLabel", {Ident("CenterPoint", "cpUpperLeft"), Ident("Rotation", "roFlat")},
         {{"CenterPoint", "cpUpperLeft"}, {"Rotation", "roFlat"}}},
    };
    for (const TReadOrderCase& c : cases) {
        SCOPED_TRACE(c.ClassName);
        TMemoryStream stream;
        WriteForm(stream, c.ClassName, c.Stream);
        TOwnedPtr<TForm> form(new TForm(nullptr));
        TComponent* child = ReadChild(stream, form.get());
        ASSERT_NE(child, nullptr);
        for (const auto& [name, value] : c.Expected) ExpectValue(child, name, value);
    }
}

// Reading the selection of a colour picker tells nobody: no change, no click.
TEST(FoundationReadOrder, APickerReadFromAFormRaisesNoEvents) {
    TMemoryStream stream;
    WriteForm(stream, "TUiColorPicker",
              {Int("SelectedColor", 0x123456), Ident("CustomColor", "clTeal"),
               Bool("ShowCustomColor", true)});
    TOwnedPtr<TForm> form(new TForm(nullptr));
    auto* picker = new TUiColorPicker(form.get());
    picker->SetName("Child");
    int events = 0;
    picker->OnChange = [&events](TObject*) { ++events; };
    picker->OnClick = [&events](TObject*) { ++events; };
    ASSERT_EQ(ReadChild(stream, form.get()), picker);
    EXPECT_EQ(picker->SelectedColor(), static_cast<TColor>(0x123456));
    EXPECT_EQ(picker->SelColorIndex(), cpiCustomSwatch);
    EXPECT_EQ(events, 0);
}

}  // namespace
