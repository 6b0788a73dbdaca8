// A control whose own setter (or method) fires an event whose handler frees the control: the
// setter reads and writes nothing of it after the handler.
#include <functional>
#include <utility>

#include "UiCalendar.h"
#include "UiColorPicker.h"
#include "UiDateTimeEdit.h"
#include "UiImageComboBox.h"
#include "UiLabel.h"
#include "UiLedDisplay.h"
#include "UiMRUComboBox.h"
#include "UiNumericEdit.h"
#include "UiProgressBar.h"
#include "UiShapeButton.h"
#include "UiSpinButtons.h"
#include "UiSpinEdit.h"
#include "UiSpinner.h"
#include "UiTimePicker.h"
#include "UiToolButton.h"
#include "UiToolbar.h"
#include "cl_imagelist.h"
#include "cl_menus.h"
#include "cl_stdctrls.h"
#include "form_fixture.h"
#include "freed_memory_watch.h"
#include "freed_object_guard.h"

namespace {

// Checks that a setter or method which fires one of the control's own events, whose handler frees
// the control, touches nothing of that control once the handler returns. Each table row builds a
// control with a handler that sets a flag and frees its sender, and returns a closure that makes
// the call under test. The loop runs that closure inside a TFreedMemoryWatch and a
// TFreedObjectGuard. It then expects the handler to have run, one freeing to be counted, and
// neither the object nor the memory it owned to be read or written afterwards. The helpers above
// the test build dates in one fixed year and a spin edit whose font grew while its height did not.
TDateTime Day(int month, int day) { return EncodeDate(2020, month, day); }

// A spin edit whose font grew unheard: the next sizing of its buttons gives it the font's height.
TUiSpinEdit* SpinEditLowerThanItsFont(TForm* form) {
    // The edit is placed on the form at 80 by 21 before its font is touched.
    auto* edit = Placed<TUiSpinEdit>(form, 80, 21);
    // The window is created first, so a later font change has a window to act on.
    edit->HandleNeeded();
    // The font's change notice is detached while its size changes, so the edit keeps its old
    // height of 21 with a font of size 20.
    const TNotifyEvent told = std::exchange(edit->Font()->OnChange, nullptr);
    edit->Font()->SetSize(20);
    // The notice is put back, so the next call that sizes the buttons is what picks up the larger
    // font.
    edit->Font()->OnChange = told;
    return edit;
}

// Adds nothing to the form fixture; each case places its control on the fixture's form.
class FreedBySetterTest : public FormTest {};

TEST_F(FreedBySetterTest, AControlFreedByTheEventItsSetterFiresIsLeftAlone) {
    using Free = TNotifyEvent;
    using Fire = std::function<void()>;
    // Each row has a name for the trace and a step that builds the control and returns the call
    // under test.
    const struct {
        const char* name;
        // Makes the control with `free` as the handler under test; returns what fires it.
        std::function<Fire(TForm*, const Free&)> arrange;
    } cases[] = {
        {"progress bar: Percent, OnChange",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiProgressBar>(f, 200, 24);
             c->OnChange = [free](TObject* s, int) { free(s); };
             // The closure captures only the control, so once the handler frees it, any read of
             // the control after SetPercent would be seen by the guard.
             return [c] { c->SetPercent(40); };
         }},
        {"progress bar: a new size, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiProgressBar>(f, 200, 24);
             c->OnResize = free;
             // A width of 20 and height of 120, different from the 200 by 24 it was placed with,
             // so the resize handler runs.
             return [c] { c->SetBounds(10, 10, 20, 120); };
         }},
        {"LED display: a new size, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiLEDDisplay>(f, 200, 40);
             c->OnResize = free;
             return [c] { c->SetBounds(10, 10, 240, 60); };
         }},
        {"tool button: a drop-down ToolStyle widening it, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiToolButton>(f, 25, 25);
             c->OnResize = free;
             return [c] { c->SetToolStyle(tsDropDown); };
         }},
        {"tool button on a toolbar: the toolbar's ButtonWidth, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             // The toolbar is made without the guard; only the button on it is guarded, and it is
             // the one the handler frees.
             auto* toolbar = new TUiToolbar(f);
             toolbar->SetParent(f);
             auto* c = new TGuarded<TUiToolButton>(f);
             c->SetParent(toolbar);
             c->OnResize = free;
             // The setter is called on the toolbar, which resizes its button, so the button is
             // freed in a call made on another object.
             return [toolbar] { toolbar->SetButtonWidth(60); };
         }},
        {"tool button: an image list larger than it, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiToolButton>(f, 25, 25);
             // 40 by 40 images do not fit in a 25 by 25 button, so assigning the list has to
             // resize the button.
             auto* images = new TImageList(f, 40, 40);
             c->OnResize = free;
             return [c, images] { c->SetImages(images); };
         }},
        {"colour picker: ShowNoColor sizing it, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiColorPicker>(f, 150, 150);
             // Set off before the handler goes in, so turning it on below is a real change that
             // resizes the picker.
             c->SetShowNoColor(false);
             c->OnResize = free;
             return [c] { c->SetShowNoColor(true); };
         }},
        {"shape button: a bitmap of another size, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiShapeButton>(f, 80, 80);
             c->OnResize = free;
             return [c] {
                 // The bitmap is local to the closure and is destroyed when the closure returns.
                 TBitmap bitmap;
                 bitmap.SetSize(40, 30);
                 c->SetBitmap(&bitmap);
             };
         }},
        {"shape button with a bitmap: AutoSize, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiShapeButton>(f, 80, 80);
             // Auto size is off while the bitmap goes in, so the resize happens only when it is
             // turned on below.
             c->SetAutoSize(false);
             TBitmap bitmap;
             bitmap.SetSize(40, 30);
             c->SetBitmap(&bitmap);
             c->OnResize = free;
             return [c] { c->SetAutoSize(true); };
         }},
        {"calendar: ShowDays sizing it, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiCalendar>(f, 200, 160);
             c->OnResize = free;
             // Hiding the days is expected to change the calendar's size and so run the resize
             // handler.
             return [c] { c->SetShowDays(false); };
         }},
        {"calendar: a larger font sizing it, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiCalendar>(f, 200, 160);
             c->OnResize = free;
             // The font is changed through the font object, not a setter of the calendar, so the
             // resize comes from the font's change notice.
             return [c] { c->Font()->SetSize(16); };
         }},
        {"time picker: a larger font sizing it, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiTimePicker>(f, 160, 190);
             c->OnResize = free;
             return [c] { c->Font()->SetSize(16); };
         }},
        {"MRU combo box: its menu taking the focus, OnEnter",
         [](TForm* f, const Free& free) -> Fire {
             // A plain edit takes the focus first, so the menu popping up has to move the focus
             // into the combo to run its enter handler.
             auto* other = new TEdit(f);
             other->SetParent(f);
             other->SetBounds(10, 60, 80, 21);
             auto* c = Placed<TUiMRUComboBox>(f, 150, 21);
             other->SetFocus();
             c->OnEnter = free;
             // The embedded menu is popped up at screen point (0, 0).
             return [c] { c->EmbeddedMenu()->Popup(0, 0); };
         }},
        {"date-time edit: Date written as text, OnChange",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiDateTimeEdit>(f, 100, 21);
             c->OnChange = free;
             return [c] { c->SetDate(Day(1, 2)); };
         }},
        {"date-time edit: Clear, OnChange",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiDateTimeEdit>(f, 100, 21);
             // A date set before the handler goes in gives Clear something to remove.
             c->SetDate(Day(1, 2));
             c->OnChange = free;
             return [c] { c->Clear(); };
         }},
        {"date-time edit: MinDate moving the date, OnDateTimeChange",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiDateTimeEdit>(f, 100, 21);
             c->SetDate(Day(1, 10));
             c->OnDateTimeChange = [free](TObject* s, TDateTime) { free(s); };
             // A minimum of February 1 is later than the date of January 10, so the setter has to
             // move the date and report the change.
             return [c] { c->SetMinDate(Day(2, 1)); };
         }},
        {"calendar: MaxDate moving the date, OnChange",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiCalendar>(f, 200, 160);
             c->SetDateProperty(Day(3, 10));
             c->OnChange = free;
             // A maximum of February 1 is earlier than the date of March 10, so the setter has to
             // move the date.
             return [c] { c->SetMaxDate(Day(2, 1)); };
         }},
        {"numeric edit: DisplayFormat over an empty text, OnChange",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiNumericEdit>(f, 80, 21);
             // The text is emptied before the format is set, so the row checks the format setter
             // acting on an empty text.
             c->SetText("");
             c->OnChange = free;
             return [c] { c->SetDisplayFormat("0.00"); };
         }},
        {"numeric edit: IntegersOnly over an empty text, OnChange",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiNumericEdit>(f, 80, 21);
             // Turned off first, with an empty text, so turning it on below is a real change.
             c->SetIntegersOnly(false);
             c->SetText("");
             c->OnChange = free;
             return [c] { c->SetIntegersOnly(true); };
         }},
        {"spin edit: IntegersOnly rounding the value, OnChange",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiSpinEdit>(f, 80, 21);
             c->SetIntegersOnly(false);
             c->SetDecimals(1);
             // With one decimal, 2.5 has a fraction, so switching to integers only has to round it
             // and change the value.
             c->SetValue(2.5);
             c->OnChange = free;
             return [c] { c->SetIntegersOnly(true); };
         }},
        {"spin edit: Max below the value, OnChange",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiSpinEdit>(f, 80, 21);
             // A value of 80 above the new maximum of 50, so lowering the maximum has to change
             // the value.
             c->SetValue(80);
             c->OnChange = free;
             return [c] { c->SetMax(50); };
         }},
        {"spin edit: the height following a larger font, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiSpinEdit>(f, 80, 21);
             c->HandleNeeded();
             // The font alone grows here; its notice is what is under test.
             const TNotifyEvent told = std::exchange(c->Font()->OnChange, nullptr);
             c->Font()->SetSize(20);
             c->Font()->OnChange = told;
             c->OnResize = free;
             // The font change message is sent by hand, standing for the notice that was held
             // back, so the edit's response to it is what resizes it.
             return [c] { c->Perform(CM_FONTCHANGED, 0, 0); };
         }},
        {"spin edit: ButtonWidth taking a larger font's height, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = SpinEditLowerThanItsFont(f);
             c->OnResize = free;
             // Changing the button width makes the edit size its buttons again, which takes the
             // larger font's height.
             return [c] { c->SetButtonWidth(30); };
         }},
        {"spin edit: Orientation taking a larger font's height, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = SpinEditLowerThanItsFont(f);
             c->OnResize = free;
             return [c] { c->SetOrientation(orHorizontal); };
         }},
        {"spin buttons: Orientation, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             // A tall narrow box of 16 by 25, so turning the buttons horizontal changes their
             // size.
             auto* c = Placed<TUiSpinButtons>(f, 16, 25);
             c->OnResize = free;
             return [c] { c->SetOrientation(orHorizontal); };
         }},
        {"spinner: Max below the value, OnChange",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiSpinner>(f, 160, 24);
             c->SetValue(80);
             c->OnChange = free;
             return [c] { c->SetMax(50); };
         }},
        {"image combo box: Delete, OnDeleteItem",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiImageComboBox>(f, 150, 21);
             // One item gives Delete(0) a valid index to remove.
             c->AddItem("Music", 0, 0);
             c->OnDeleteItem = [free](TObject* s, TUiImageComboBoxItem*) { free(s); };
             return [c] { c->Delete(0); };
         }},
        {"label: a larger font, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiLabel>(f, 100, 16);
             c->SetCaption("Radon");
             c->OnResize = free;
             return [c] { c->Font()->SetSize(30); };
         }},
        {"label: a longer caption, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiLabel>(f, 100, 16);
             c->SetCaption("Radon");
             c->OnResize = free;
             return [c] { c->SetCaption("Radon in picocuries per litre"); };
         }},
        {"label: Angle, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiLabel>(f, 100, 16);
             // A named font is set before the caption, so only the angle changes in the call under
             // test.
             c->Font()->SetName("Arial");
             c->SetCaption("Radon in picocuries");
             c->OnResize = free;
             return [c] { c->SetAngle(90); };
         }},
        {"label: Angle switching to a TrueType font, OnResize",
         [](TForm* f, const Free& free) -> Fire {
             auto* c = Placed<TUiLabel>(f, 100, 16);
             c->Font()->SetName("System");
             c->SetCaption("Radon in picocuries");
             c->OnResize = free;
             return [c] { c->SetAngle(45); };
         }},
    };
    // Each case makes its own control, since the previous case's handler freed its one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool freed = false;
        const Fire fire = c.arrange(form, [&freed](TObject* sender) {
            freed = true;
            sender->Free();
        });
        // Lets the control create its window and settle before either watch starts.
        Application->ProcessMessages();
        // The object guard spans both the memory watch and the checks after it, so its counts
        // cover the whole call.
        TFreedObjectGuard guard;
        {
            // Watches the memory the control owned for writes while the call under test runs.
            TFreedMemoryWatch watch;
            try {
                fire();
            } catch (const std::exception& e) {
                ADD_FAILURE() << "raised " << e.what();
            }
            // Checked when the call returns, while the watch is still in scope.
            EXPECT_TRUE(watch.Untouched()) << "something wrote into what the control owned";
        }
        EXPECT_TRUE(freed) << "the handler did not run";
        // One freeing is expected only if the handler ran; otherwise none, so a missed handler
        // fails once, on the line above.
        EXPECT_EQ(guard.Freed(), freed ? 1 : 0);
        EXPECT_EQ(guard.Touched(), 0) << "nothing read or wrote the freed control";
        // Drains messages the freeing left queued before the next case's control is made.
        Application->ProcessMessages();
    }
}

}  // namespace
