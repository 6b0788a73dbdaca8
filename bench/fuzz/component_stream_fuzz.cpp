// The component stream reader from any bytes: a tree of the class library's standard controls
// and the control library's edits (masked and numeric ones among them) read into a new root,
// which is freed after. A malformed stream raises EReadError and leaves nothing behind.
#include "FuzzDriver.h"
#include "UiMaskEdit.h"
#include "UiNumericEdit.h"
#include "WrittenStream.h"
#include "cl_extctrls.h"
#include "cl_filer.h"
#include "cl_forms.h"
#include "cl_stdctrls.h"

namespace {

template <class T> T* Child(TWinControl* parent, const char* name) {
    T* control = new T(parent);
    control->SetName(name);
    control->SetParent(parent);
    return control;
}

// A panel holding one control of each kind, written by the real writer.
std::string PanelStream() {
    TPanel* panel = new TPanel(nullptr);
    panel->SetName("Panel1");
    panel->SetCaption("Panel");
    panel->SetBounds(0, 0, 300, 200);
    Child<TEdit>(panel, "Edit1")->SetText("abc");
    auto* mask = Child<TMaskEdit>(panel, "MaskEdit1");
    mask->SetEditMask("(000) 000-0000;1;_");
    mask->SetText("5551234567");
    Child<TLabel>(panel, "Label1")->SetCaption("&Name");
    Child<TCheckBox>(panel, "CheckBox1")->SetChecked(true);
    auto* combo = Child<TComboBox>(panel, "ComboBox1");
    combo->Items()->Add("one");
    combo->Items()->Add("two");
    Child<TListBox>(panel, "ListBox1")->Items()->Add("item");
    Child<TMemo>(panel, "Memo1")->Lines()->Add("line");
    auto* number = Child<TUiNumericEdit>(panel, "NumericEdit1");
    number->SetDisplayFormat("#,##0.00;(#,##0.00)");
    number->SetIntegersOnly(false);
    number->SetMax(100);
    number->SetValue(12.5);
    Child<TUiMaskEdit>(panel, "UiMaskEdit1")->SetEditMask("!99/99/0000;1;_");
    return WrittenStream(panel, panel);
}

}  // namespace

int main(int argc, char** argv) {
    Application->Initialize();
    RegisterClasses({TPanel::StaticClass(), TEdit::StaticClass(), TMaskEdit::StaticClass(),
                     TLabel::StaticClass(), TCheckBox::StaticClass(), TComboBox::StaticClass(),
                     TListBox::StaticClass(), TMemo::StaticClass(), TButton::StaticClass(),
                     TUiNumericEdit::StaticClass(), TUiMaskEdit::StaticClass()});
    TFuzzTarget target;
    target.Run = [](const uint8_t* data, size_t size) {
        TMemoryStream stream;
        if (size) stream.WriteBuffer(data, static_cast<int>(size));
        stream.SetPosition(0);
        TComponent* owner = new TComponent(nullptr);
        try {
            ReadComponentFromStream(&stream, nullptr, owner);
        } catch (const EReadError&) {
        }
        TObject::Free(owner);
    };
    target.Seeds = {PanelStream()};
    target.Dictionary = {"TPanel", "TEdit", "TMaskEdit", "TMemo", "TUiNumericEdit", "Text",
                         "EditMask", "Lines.Strings", "Items.Strings", "Value", "DisplayFormat",
                         "Font.Height", "Caption", "Name", "Left", "Width", "Color", "clRed",
                         std::string("\0", 1), "\x01", "\x06", "\x0B"};
    target.MaxLength = 16 * 1024;
    return RunFuzzer(argc, argv, "component_stream", target);
}
