// The clock-face time picker: clicks and drags of both hands, snapping, AM and PM, the keys, the
// Set button, handlers that free it, and its looks.
#include "shown_window.h"
#include "UiTimePicker.h"
#include "UiThemeSrv.h"
#include "UiUtils.h"
#include "../controls_edits/edit_fixture.h"
#include "freed_object_guard.h"
#include "cl_filer.h"
#include "cl_streams.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

class TimePickerTest : public EditFormTest {
protected:
    void SetUp() override {
        EditFormTest::SetUp();
        picker = new TUiTimePicker(form);
        picker->SetParent(form);
        picker->SetLeft(10);
        picker->SetTop(10);
        picker->OnSetTime = [this](TObject*) { ++setTimes; };
        picker->OnSetBtnClick = [this](TObject*) { ++setClicks; };
        picker->SetShowHowToUseHint(false);
        Pump();
    }
    // The client point at a clock angle (degrees from 12, clockwise), well inside the face.
    TPoint AtClock(double degrees) {
        const TRect face = picker->FaceRect();
        const double phi = (degrees - 90) * 3.14159265358979 / 180;
        const double length = face.Width() * 0.3;
        return TPoint((face.Left + face.Right) / 2 + static_cast<int>(std::lround(std::cos(phi) * length)),
                      (face.Top + face.Bottom) / 2 + static_cast<int>(std::lround(std::sin(phi) * length)));
    }
    TPoint AtMinute(int minute) { return AtClock(minute * 6); }
    void Send(UINT msg, WPARAM keys, TPoint at) {
        SendMessageA(picker->Handle(), msg, keys, MAKELPARAM(at.X, at.Y));
    }
    void LeftClick(TPoint at) {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, at);
        Send(WM_LBUTTONUP, 0, at);
    }
    // A right-button drag through the minutes given, pressed on the first, released on the last.
    void RightDrag(std::initializer_list<int> minutes, bool ctrl = false) {
        SetModifiers(false, ctrl);
        const WPARAM extra = ctrl ? MK_CONTROL : 0;
        const int first = *minutes.begin();
        Send(WM_RBUTTONDOWN, MK_RBUTTON | extra, AtMinute(first));
        int last = first;
        for (int minute : minutes) {
            Send(WM_MOUSEMOVE, MK_RBUTTON | extra, AtMinute(minute));
            last = minute;
        }
        Send(WM_RBUTTONUP, extra, AtMinute(last));
        SetModifiers(false, false);
    }
    void LeftDrag(std::initializer_list<int> hours) {
        const int first = *hours.begin();
        Send(WM_LBUTTONDOWN, MK_LBUTTON, AtClock(first * 30));
        int last = first;
        for (int hour : hours) {
            Send(WM_MOUSEMOVE, MK_LBUTTON, AtClock(hour * 30));
            last = hour;
        }
        Send(WM_LBUTTONUP, 0, AtClock(last * 30));
    }
    static TPoint Middle(const TRect& r) {
        return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    }
    void ExpectTime(int hour, int minute, const char* what) {
        EXPECT_EQ(picker->Time(), EncodeTime(hour, minute, 0, 0))
            << what << ": " << FormatDateTime("hh:nn", picker->Time()).c_str();
    }

    TUiTimePicker* picker = nullptr;
    int setTimes = 0;
    int setClicks = 0;
};

TEST_F(TimePickerTest, ALeftClickSetsTheHourOnTheCurrentSide) {
    picker->SetTime(EncodeTime(10, 20, 0, 0));
    LeftClick(AtClock(30));
    ExpectTime(1, 20, "on the 1 in the morning");
    EXPECT_EQ(setTimes, 1);
    picker->SetTime(EncodeTime(14, 20, 0, 0));
    LeftClick(AtClock(30));
    ExpectTime(13, 20, "on the 1 in the afternoon");
    LeftClick(AtClock(0));
    ExpectTime(12, 20, "on the 12 in the afternoon");
}

TEST_F(TimePickerTest, DraggingTheMinuteHandPastTwelveStepsTheHourTheWayItMoved) {
    picker->SetTime(EncodeTime(10, 50, 0, 0));
    RightDrag({50, 55, 0, 5});
    ExpectTime(11, 5, "clockwise past 12");
    RightDrag({5, 0, 55});
    ExpectTime(10, 55, "back past 12");
    picker->SetTime(EncodeTime(10, 25, 0, 0));
    RightDrag({25, 29, 31, 35});
    ExpectTime(10, 35, "across the 30-minute mark");
    RightDrag({35, 31, 29});
    ExpectTime(10, 29, "back across the 30-minute mark");
    picker->SetTime(EncodeTime(23, 45, 0, 0));
    RightDrag({45, 50, 56, 3}, true);
    ExpectTime(0, 5, "snapped past 12 at the end of the day");
    EXPECT_FALSE(picker->IsPM());
}

// The hour hand sets the hour on the side of the day that AM and PM choose, also past 12.
TEST_F(TimePickerTest, DraggingTheHourHandKeepsTheHalfOfTheDay) {
    picker->SetTime(EncodeTime(23, 10, 0, 0));
    LeftDrag({11, 12, 1});
    ExpectTime(13, 10, "clockwise from 11 PM");
    EXPECT_TRUE(picker->IsPM());
    LeftDrag({1, 12, 11});
    ExpectTime(23, 10, "back from 1 PM");
    picker->SetTime(EncodeTime(9, 10, 0, 0));
    LeftDrag({9, 10, 11, 12});
    ExpectTime(0, 10, "up to 12 in the morning");
    EXPECT_FALSE(picker->IsPM());
}

// A press on the face whose release will not reach the picker ends where the picker loses the
// mouse: moving over the face with no button down then leaves the hands where they are.
TEST_F(TimePickerTest, APressEndsWhenThePickerLosesTheMouse) {
    const struct {
        const char* what;
        std::function<void(TUiTimePicker*)> lose;
    } ways[] = {
        {"another window takes the capture",
         [](TUiTimePicker* p) { SetCapture(p->Parent()->Handle()); }},
        {"the system's cancel mode",
         [](TUiTimePicker* p) { SendMessageA(p->Handle(), WM_CANCELMODE, 0, 0); }},
        {"another control is pressed",
         [](TUiTimePicker* p) {
             p->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(p->Parent()));
         }},
        {"a modal box opens", [](TUiTimePicker*) { OpenAModalBox(); }},
    };
    const struct {
        const char* button;
        UINT down;
        WPARAM keys;
    } presses[] = {{"left", WM_LBUTTONDOWN, MK_LBUTTON}, {"right", WM_RBUTTONDOWN, MK_RBUTTON}};
    for (const auto& way : ways) {
        for (const auto& press : presses) {
            SCOPED_TRACE(std::string(press.button) + " press, " + way.what);
            picker->SetTime(EncodeTime(3, 15, 0, 0));
            Send(press.down, press.keys, AtClock(90));
            ASSERT_EQ(GetCapture(), picker->Handle());
            way.lose(picker);
            Pump();
            Send(WM_MOUSEMOVE, 0, AtClock(210));
            ExpectTime(3, 15, "the hands stay");
            ReleaseCapture();
        }
    }
}

// The release ends the press on every path: a handler of the release that raises hands its
// error to the application, and the hands no longer follow the mouse.
TEST_F(TimePickerTest, AReleaseWhoseHandlerRaisesStillEndsThePress) {
    const auto raise = [] { throw Exception("refused"); };
    const struct {
        const char* what;
        std::function<void()> arm;
    } cases[] = {
        {"OnMouseUp",
         [&] {
             picker->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { raise(); };
         }},
        {"OnSetTime", [&] { picker->OnSetTime = [&](TObject*) { raise(); }; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> reported;
        Application->OnException = [&](TObject*, Exception* e) {
            reported.push_back(e->Message().c_str());
        };
        picker->SetTime(EncodeTime(3, 15, 0, 0));
        Send(WM_LBUTTONDOWN, MK_LBUTTON, AtClock(90));
        c.arm();
        Send(WM_LBUTTONUP, 0, AtClock(90));
        picker->OnMouseUp = nullptr;
        picker->OnSetTime = nullptr;
        Application->OnException = nullptr;
        EXPECT_EQ(reported, std::vector<std::string>{"refused"});
        Send(WM_MOUSEMOVE, 0, AtClock(210));
        ExpectTime(3, 15, "the hands stay");
        ReleaseCapture();
    }
}

// An hour or a minute past its clock goes round it.
TEST_F(TimePickerTest, HoursAndMinutesPastTheirClockGoRound) {
    picker->SetTime(EncodeTime(9, 20, 0, 0));
    picker->SetHour(24);
    ExpectTime(0, 20, "the hour 24");
    picker->SetMinutes(75);
    ExpectTime(0, 15, "the minute 75");
}

TEST_F(TimePickerTest, CtrlSnapsTheMinutes) {
    picker->SetTime(EncodeTime(10, 20, 0, 0));
    RightDrag({58}, true);
    ExpectTime(10, 0, "58 snaps to 0");
    RightDrag({57}, true);
    ExpectTime(10, 55, "57 snaps to 55");
    RightDrag({57});
    ExpectTime(10, 57, "without Ctrl");
    EXPECT_THROW(picker->SetRestrictMinutesBy(7), EInvalidOperation);
    EXPECT_THROW(picker->SetRestrictMinutesBy(0), EInvalidOperation);
    EXPECT_EQ(picker->RestrictMinutesBy(), 5);
    picker->SetRestrictMinutesBy(15);
    picker->SetRestrictMinutes(true);
    RightDrag({50});
    ExpectTime(10, 45, "always snapped to quarters");
    EXPECT_NE(picker->HowToUseText().Pos("15 minutes"), 0);
}

TEST_F(TimePickerTest, AMAndPMMoveTheTimeByTwelveHours) {
    picker->SetTime(EncodeTime(12, 30, 0, 0));
    LeftClick(Middle(picker->AMRect()));
    ExpectTime(0, 30, "AM");
    LeftClick(Middle(picker->PMRect()));
    ExpectTime(12, 30, "PM");
    LeftClick(Middle(picker->PMRect()));
    ExpectTime(12, 30, "PM again");
}

TEST_F(TimePickerTest, KeysStepHoursAndMinutesAroundMidnight) {
    Focus(picker);
    picker->SetTime(EncodeTime(0, 15, 0, 0));
    Key(picker, VK_NEXT);
    ExpectTime(23, 15, "Page Down");
    EXPECT_TRUE(picker->IsPM());
    picker->SetTime(EncodeTime(23, 59, 0, 0));
    Key(picker, VK_UP);
    ExpectTime(0, 0, "Up");
    Key(picker, VK_DOWN);
    ExpectTime(23, 59, "Down");
    Key(picker, VK_PRIOR);
    ExpectTime(0, 59, "Page Up");
}

TEST_F(TimePickerTest, TheSetButtonOnlyWhenShown) {
    const TPoint set = Middle(picker->SetRect());
    LeftClick(set);
    EXPECT_EQ(setClicks, 0);
    picker->SetShowSetButton(true);
    LeftClick(set);
    EXPECT_EQ(setClicks, 1);
    Focus(picker);
    Key(picker, VK_RETURN);
    EXPECT_EQ(setClicks, 2);
}

TEST_F(TimePickerTest, SecondsAreDroppedAndChangesNoticed) {
    int changes = 0;
    picker->OnChange = [&](TObject*) { ++changes; };
    picker->SetTime(EncodeTime(8, 5, 42, 500));
    ExpectTime(8, 5, "seconds dropped");
    picker->SetTime(EncodeTime(8, 5, 10, 0));
    EXPECT_EQ(changes, 2) << "another time of day, although the same minute";
    ExpectTime(8, 5, "seconds dropped");
    picker->SetTime(EncodeTime(8, 5, 0, 0));
    EXPECT_EQ(changes, 2) << "the time held: no change";
}

TEST_F(TimePickerTest, AcceleratorsChooseTheHalfOfTheDayAndSet) {
    picker->SetCaptionAM("&Morning");
    picker->SetCaptionPM("&Afternoon");
    picker->SetCaptionSet("&Set");
    picker->SetTime(EncodeTime(9, 30, 0, 0));
    EXPECT_EQ(picker->Perform(CM_DIALOGCHAR, 'a', 0), 1);
    ExpectTime(21, 30, "the PM caption's key");
    EXPECT_EQ(picker->Perform(CM_DIALOGCHAR, 'm', 0), 1);
    ExpectTime(9, 30, "the AM caption's key");
    EXPECT_EQ(picker->Perform(CM_DIALOGCHAR, 's', 0), 1);
    EXPECT_EQ(setClicks, 1) << "the Set button need not be shown";
    EXPECT_EQ(picker->Perform(CM_DIALOGCHAR, 'x', 0), 0);
}

TEST_F(TimePickerTest, TheHowToUseHintShowsBelowTheControlWhileOverTheFace) {
    picker->SetShowHowToUseHint(true);
    const AnsiString text =
        "Left-click to set Hour\rRight-click to set Minute\r    Ctrl key restricts to 5 minutes";
    EXPECT_EQ(picker->HowToUseText(), text);
    Send(WM_MOUSEMOVE, 0, AtClock(45));
    HWND hint = ShownWindowWithText(text);
    ASSERT_NE(nullptr, hint);
    RECT shown;
    GetWindowRect(hint, &shown);
    const TPoint corner = picker->ClientToScreen(TPoint(0, picker->Height()));
    EXPECT_EQ(corner.X, shown.left);
    EXPECT_EQ(corner.Y, shown.top);
    Send(WM_MOUSEMOVE, 0, Middle(picker->AMRect()));
    EXPECT_EQ(nullptr, ShownWindowWithText(text)) << "off the face the hint goes";
    picker->SetHowToUseMsg("Use the hands");
    Send(WM_MOUSEMOVE, 0, AtClock(45));
    EXPECT_NE(nullptr, ShownWindowWithText("Use the hands"));
    picker->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(nullptr, ShownWindowWithText("Use the hands")) << "leaving the control";
}

TEST_F(TimePickerTest, PropertiesSurviveAStreamRoundTrip) {
    picker->SetName("Picker1");
    picker->SetTime(EncodeTime(17, 45, 0, 0));
    picker->SetRestrictMinutesBy(15);
    picker->SetShowSetButton(true);
    picker->SetCaptionSet("&OK");
    TMemoryStream stream;
    WriteComponentToStream(&stream, picker);
    stream.SetPosition(0);
    auto* copy = new TUiTimePicker(form);
    copy->SetName("Picker2");
    ReadComponentFromStream(&stream, copy, form);
    EXPECT_EQ(copy->Time(), EncodeTime(17, 45, 0, 0));
    EXPECT_EQ(copy->RestrictMinutesBy(), 15);
    EXPECT_TRUE(copy->ShowSetButton());
    EXPECT_EQ(copy->CaptionSet(), "&OK");
}

SIZE TextSize(TFont* font, const char* text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font->Handle());
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}

// A handler of the picker's own events may free it: the Set button's (by a click or Enter), the
// time set by a click on the face, and the change of the time under a press, a release, a drag
// past 12, a key or AM. Nothing of it is touched afterwards.
TEST_F(TimePickerTest, AHandlerThatFreesThePickerLeavesItAlone) {
    enum TFreeingEvent { feSetBtnClick, feSetTime, feChange, feSecondChange, feHourChange };
    struct TInput {
        UINT down, up;
        WPARAM keys;
        std::vector<TPoint> path;  // pressed on the first point, moved on, released on the last
    };
    const auto left = [](std::vector<TPoint> path) {
        return TInput{WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, path};
    };
    const auto right = [](std::vector<TPoint> path) {
        return TInput{WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, path};
    };
    const auto key = [](UINT code) { return TInput{WM_KEYDOWN, WM_KEYUP, code, {}}; };
    const struct {
        const char* name;
        TFreeingEvent event;
        std::function<TInput()> input;
    } cases[] = {
        {"the Set button", feSetBtnClick, [&] { return left({Middle(picker->SetRect())}); }},
        {"Enter", feSetBtnClick, [&] { return key(VK_RETURN); }},
        {"a left click on the face", feSetTime, [&] { return left({AtClock(30)}); }},
        {"a right click on the face", feSetTime, [&] { return right({AtMinute(20)}); }},
        {"a left press on the face", feChange, [&] { return left({AtClock(30)}); }},
        {"a left release on another hour", feSecondChange,
         [&] { return left({AtClock(30), AtClock(60)}); }},
        {"a minute drag past 12", feHourChange,
         [&] { return right({AtMinute(50), AtMinute(55), AtMinute(5), AtMinute(10)}); }},
        {"a minute release past 12", feHourChange,
         [&] { return right({AtMinute(50), AtMinute(5)}); }},
        {"Page Up", feChange, [&] { return key(VK_PRIOR); }},
        {"a click on AM", feChange, [&] { return left({Middle(picker->AMRect())}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        picker = new TGuarded<TUiTimePicker>(form);
        picker->SetParent(form);
        picker->SetBounds(200, 10, picker->Width(), picker->Height());
        picker->SetShowHowToUseHint(false);
        picker->SetShowSetButton(true);
        picker->SetTime(EncodeTime(22, 50, 0, 0));
        Focus(picker);
        const HWND window = picker->Handle();
        const TInput input = c.input();
        // Bound to the picker: it is done with the test before the picker goes.
        const auto freePicker = [this] { std::exchange(picker, nullptr)->Free(); };
        switch (c.event) {
        case feSetBtnClick: picker->OnSetBtnClick = [=](TObject*) { freePicker(); }; break;
        case feSetTime: picker->OnSetTime = [=](TObject*) { freePicker(); }; break;
        case feChange: picker->OnChange = [=](TObject*) { freePicker(); }; break;
        case feSecondChange:
            picker->OnChange = [=, changes = 0](TObject*) mutable {
                if (++changes == 2) freePicker();
            };
            break;
        case feHourChange:
            picker->OnChange = [=](TObject*) {
                if (picker->Time() >= EncodeTime(23, 0, 0, 0)) freePicker();
            };
            break;
        }
        TFreedObjectGuard guard;
        if (input.path.empty()) {
            SendMessageA(window, input.down, input.keys, 1);
            SendMessageA(window, input.up, input.keys, 0xC0000001);
        } else {
            const auto at = [](TPoint p) { return MAKELPARAM(p.X, p.Y); };
            SendMessageA(window, input.down, input.keys, at(input.path.front()));
            for (size_t i = 1; i + 1 < input.path.size(); ++i)
                SendMessageA(window, WM_MOUSEMOVE, input.keys, at(input.path[i]));
            SendMessageA(window, input.up, 0, at(input.path.back()));
        }
        Pump();
        EXPECT_EQ(picker, nullptr) << "the handler did not run";
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0) << "something read or wrote the freed picker";
    }
}

// The mouse entering or leaving runs OnMouseEnter or OnMouseLeave before the how-to-use hint is
// shown or released; a handler that frees the picker leaves nothing of it to touch.
TEST_F(TimePickerTest, AMouseEnterOrLeaveHandlerThatFreesThePickerLeavesItAlone) {
    for (const UINT message : {CM_MOUSEENTER, CM_MOUSELEAVE}) {
        SCOPED_TRACE(message == CM_MOUSEENTER ? "enter" : "leave");
        auto* made = new TGuarded<TUiTimePicker>(form);
        picker = made;
        picker->SetParent(form);
        picker->SetBounds(200, 10, picker->Width(), picker->Height());
        Pump();
        // Bound to the picker: it is done with the test before the picker goes.
        const auto freePicker = [this](TObject*) { std::exchange(picker, nullptr)->Free(); };
        if (message == CM_MOUSEENTER)
            picker->OnMouseEnter = freePicker;
        else
            picker->OnMouseLeave = freePicker;
        TFreedObjectGuard guard;
        made->Perform(message, 0, reinterpret_cast<LPARAM>(made));
        Pump();
        EXPECT_EQ(picker, nullptr) << "the handler did not run";
        EXPECT_EQ(guard.Freed(), 1);
        EXPECT_EQ(guard.Touched(), 0) << "something read or wrote the freed picker";
    }
}

// The picker takes its natural size from the font and the Set caption, and lays out AM, PM and
// the clock face in it.
TEST_F(TimePickerTest, SizeAndLayoutFollowTheFont) {
    const SIZE zero = TextSize(picker->Font(), "0");
    EXPECT_EQ(14 * zero.cy + 8, picker->Height());
    EXPECT_EQ(std::max(13 * (zero.cx + 6), 24 * zero.cx), picker->Width());
    picker->SetCaptionSet("Take this time now");
    EXPECT_EQ(std::max(13 * (zero.cx + 6), (2 * 18 + 16) * zero.cx), picker->Width());
    const int fh = GetMinFontHeight(picker->Font());
    const TRect am = picker->AMRect();
    EXPECT_EQ(TRect(5, picker->Height() - fh - 9, 5 + TextSize(picker->Font(), "AM").cx + 14,
                    picker->Height() - 5),
              am);
    const TRect pm = picker->PMRect();
    EXPECT_EQ(am.Right + 5, pm.Left);
    EXPECT_EQ(TextSize(picker->Font(), "PM").cx + 14, pm.Width());
    EXPECT_EQ(TRect(pm.Right + (picker->Width() - 5 - pm.Right) / 3, am.Top,
                    picker->Width() - 5, am.Bottom),
              picker->SetRect());
    const int space = am.Top - (fh + 4) - 10;
    const int radius = std::min((picker->Width() - 10) / 2, space / 2);
    const TPoint centre((picker->Width() - 10) / 2 + 5, fh + 4 + 3 + space / 2);
    EXPECT_EQ(TRect(centre.X - radius, centre.Y - radius, centre.X + radius, centre.Y + radius),
              picker->FaceRect());
}

TEST_F(TimePickerTest, Looks) {
    picker->SetTime(EncodeTime(3, 0, 0, 0));
    picker->SetShowSetButton(true);
    const WindowShot shot(picker);
    const TRect face = picker->FaceRect();
    const TPoint centre = Middle(face);
    EXPECT_EQ(shot.At(centre.X, centre.Y), ColorToRGB(clWindowText)) << "the hands meet here";
    const TPoint hourHand = AtClock(90);  // towards 3 o'clock
    EXPECT_EQ(shot.At(hourHand.X - face.Width() / 10, hourHand.Y), ColorToRGB(clWindowText));
    const TPoint empty = AtClock(225);
    EXPECT_EQ(shot.At(empty.X, empty.Y), ColorToRGB(clBtnFace)) << "the face";
}

// A point whose exact place lies half a pixel from a whole one takes the even side, though the
// sine or cosine behind it is a last bit off. On a face of radius 73 the hour ticks stand at 67
// from the centre, so the ticks at 2, 4, 8 and 10 o'clock are centred 33.5 rows above or below
// it: on rows -34 and 34, each three rows high. The minute hand at 20 past has its base 18 out
// at 120 degrees, (16, 9), and a side offset of 3 at 120 degrees, (-1.5, 2.6): (-2, 3); its
// base corners lie at (18, 6) and (14, 12).
TEST_F(TimePickerTest, PointsHalfAPixelOffTakeTheEvenSide) {
    picker->SetAutoSize(false);
    picker->SetBounds(10, 10, 156, 320);
    picker->SetTime(EncodeTime(0, 20, 0, 0));
    TUiClockFaceColors* colors = picker->ClockFaceColors();
    colors->SetColor(0, clWhite);
    colors->SetColor(1, clBlue);
    colors->SetColor(3, clRed);
    ASSERT_EQ(picker->FaceRect().Width(), 2 * 73);
    const TPoint centre = Middle(picker->FaceRect());
    const WindowShot shot(picker);
    RECT window;
    GetWindowRect(picker->Handle(), &window);
    const TPoint origin = picker->ClientOrigin();
    // The colour at a point given from the centre of the face.
    const auto at = [&](int dx, int dy) {
        return shot.At(origin.X - window.left + centre.X + dx,
                       origin.Y - window.top + centre.Y + dy);
    };
    const struct {
        const char* name;
        int x, outerRow, innerRow;
    } ticks[] = {{"2 o'clock", 58, -35, -32},
                 {"4 o'clock", 58, 35, 32},
                 {"8 o'clock", -58, 35, 32},
                 {"10 o'clock", -58, -35, -32}};
    for (const auto& tick : ticks) {
        EXPECT_EQ(at(tick.x, tick.outerRow), clRed) << tick.name;
        EXPECT_NE(at(tick.x, tick.innerRow), clRed) << tick.name;
    }
    EXPECT_EQ(at(18, 6), clBlue) << "the minute hand's corner behind";
    EXPECT_EQ(at(14, 12), clBlue) << "the minute hand's corner ahead";
}

// The time caption: a band in ButtonColor at the top with the time in ButtonFontColor; without
// ShowTime the face moves up into its place.
TEST_F(TimePickerTest, TheTimeCaptionIsABandInTheButtonColours) {
    ASSERT_FALSE(ThemeServices()->GetThemesEnabled());
    picker->SetTime(EncodeTime(10, 0, 0, 0));
    picker->SetButtonColor(clYellow);
    picker->SetButtonFontColor(clRed);
    const int bandBottom = GetMinFontHeight(picker->Font()) + 4;
    auto count = [&](const WindowShot& shot, TColor color) {
        int n = 0;
        for (int y = 0; y < bandBottom; ++y)
            for (int x = 0; x < picker->Width(); ++x) n += shot.At(x, y) == color;
        return n;
    };
    const WindowShot shown(picker);
    EXPECT_GT(count(shown, clYellow), picker->Width() * bandBottom / 3);
    EXPECT_GT(count(shown, clRed), 5) << "the time's text";
    const int faceTop = picker->FaceRect().Top;
    picker->SetShowTime(false);
    const WindowShot hidden(picker);
    EXPECT_EQ(0, count(hidden, clYellow));
    EXPECT_LT(picker->FaceRect().Top, faceTop);
}

}  // namespace
