// The frame controller: pushes by property name (filtered by each control's notifications),
// the interface path, batched updates, the colour rules, and load/save through a store.
#include <gtest/gtest.h>
#include <ole2.h>

#include <functional>

#include "UiFrameController.h"
#include "UiRegIniFile.h"
#include "cl_controls.h"

namespace {

// A framed control that publishes a few of the controller's names.
class TFramedProbe : public TGraphicControl {
    CL_COMPONENT_CLASS(TFramedProbe, TGraphicControl)
public:
    explicit TFramedProbe(TComponent* owner) : TGraphicControl(owner) {}
    // The colours start at clNone, a value no push writes in these tests, so a field still holding
    // clNone shows that the controller left it alone.
    TColor color = clNone, focusColor = clNone, frameColor = clNone;
    AnsiString sides, style, hotStyle;
    // All sixteen notification bits are set by default, so the controller pushes every property;
    // tests clear bits to see the push filtered.
    int notifications = 0xFFFF;
    // Only the three colour setters count here; the text properties and the notification set do
    // not. After one full push the count is 3.
    int writes = 0;

    TColor GetColor() const { return color; }
    void PutColor(TColor c) { color = c, ++writes; }
    TColor GetFocusColor() const { return focusColor; }
    void PutFocusColor(TColor c) { focusColor = c, ++writes; }
    TColor GetFrameColor() const { return frameColor; }
    void PutFrameColor(TColor c) { frameColor = c, ++writes; }
    int GetNotifications() const { return notifications; }
    void PutNotifications(int n) { notifications = n; }
};

// Because it implements the framing notifier, the controller tells it of changes instead of
// writing its properties. calls counts those notices, and onChanged lets a test act in the middle
// of a push.
class TFramedListener : public TGraphicControl, public TUiCustomFramingNotifier {
public:
    explicit TFramedListener(TComponent* owner) : TGraphicControl(owner) {}
    // The count is raised before the callback runs, so it already includes the notice that
    // triggered any removal the callback makes.
    void CustomFramingChanged() override {
        ++calls;
        if (onChanged) onChanged();
    }
    int calls = 0;
    std::function<void()> onChanged;
};

// Builds a text-valued property bound to one AnsiString member through a pointer-to-member. Both
// lambdas capture that pointer by value, so the returned info stays usable after the call. They
// cast the object to TFramedProbe without checking, so the info only fits probes.
TPropertyInfo TextProperty(const char* name, TPropertyKind kind, AnsiString TFramedProbe::*field) {
    TPropertyInfo info;
    info.Name = name;
    info.Kind = kind;
    info.GetText = [field](TObject* o) { return static_cast<TFramedProbe*>(o)->*field; };
    info.SetText = [field](TObject* o, const AnsiString& v) {
        static_cast<TFramedProbe*>(o)->*field = v;
    };
    return info;
}

// The static flag makes the registration run once per process, although the fixture's SetUp calls
// this before every test.
void RegisterProbe() {
    static bool done = false;
    if (done) return;
    done = true;
    const TMetaClass* meta = TFramedProbe::StaticClass();
    RegisterProperty(meta, OrdinalProperty<TFramedProbe>("Color", pkColor, &TFramedProbe::GetColor,
                                                         &TFramedProbe::PutColor));
    RegisterProperty(meta, OrdinalProperty<TFramedProbe>("FocusColor", pkColor,
                                                         &TFramedProbe::GetFocusColor,
                                                         &TFramedProbe::PutFocusColor));
    RegisterProperty(meta, OrdinalProperty<TFramedProbe>("FrameColor", pkColor,
                                                         &TFramedProbe::GetFrameColor,
                                                         &TFramedProbe::PutFrameColor));
    // The controller filters its property pushes through this set: a cleared bit keeps the
    // matching property from being written.
    RegisterProperty(meta, OrdinalProperty<TFramedProbe>("FrameControllerNotifications", pkSet,
                                                         &TFramedProbe::GetNotifications,
                                                         &TFramedProbe::PutNotifications));
    RegisterProperty(meta, TextProperty("FrameSides", pkSet, &TFramedProbe::sides));
    RegisterProperty(meta, TextProperty("FrameStyle", pkEnum, &TFramedProbe::style));
    RegisterProperty(meta, TextProperty("FrameHotStyle", pkEnum, &TFramedProbe::hotStyle));
}

class FrameControllerTest : public ::testing::Test {
protected:
    // Each test gets a fresh controller, probe and listener with no owner, so TearDown has to free
    // all three itself.
    void SetUp() override {
        RegisterProbe();
        controller = new TUiFrameController(nullptr);
        probe = new TFramedProbe(nullptr);
        listener = new TFramedListener(nullptr);
    }
    void TearDown() override {
        probe->Free();
        listener->Free();
        controller->Free();
    }
    TUiFrameController* controller = nullptr;
    TFramedProbe* probe = nullptr;
    TFramedListener* listener = nullptr;
};

// A new controller holds the documented look.
TEST_F(FrameControllerTest, ANewControllerHoldsItsDefaults) {
    const TUiFrameController* c = controller;
    // Each row pairs a property name with its actual and expected value as ints (colours, enums
    // and bools all convert), so a failure names the property it concerns.
    const struct {
        const char* property;
        int actual, expected;
    } rows[] = {{"Color", c->Color(), clWindow},
                {"ParentColor", c->ParentColor(), false},
                {"FlatButtonColor", c->FlatButtonColor(), clBtnFace},
                {"FlatButtons", c->FlatButtons(), true},
                {"DisabledColor", c->DisabledColor(), clBtnFace},
                {"ReadOnlyColor", c->ReadOnlyColor(), clInfoBk},
                {"ReadOnlyColorOnFocus", c->ReadOnlyColorOnFocus(), false},
                {"FocusColor", c->FocusColor(), clWindow},
                {"FrameColor", c->FrameColor(), clBtnShadow},
                {"FrameHotColor", c->FrameHotColor(), clBtnShadow},
                {"FrameHotTrack", c->FrameHotTrack(), false},
                {"FrameHotStyle", c->FrameHotStyle(), fsFlatBold},
                {"FrameSides", c->FrameSides(), SideBit(sdLeft) | SideBit(sdTop) |
                                                    SideBit(sdRight) | SideBit(sdBottom)},
                {"FrameStyle", c->FrameStyle(), fsFlat},
                {"FrameVisible", c->FrameVisible(), false},
                {"FramingPreference", c->FramingPreference(), fpXPThemes}};
    // The row's name is streamed into the failure message, so a single loop covers all sixteen
    // settings without losing which one failed.
    for (const auto& row : rows) EXPECT_EQ(row.actual, row.expected) << row.property;
    EXPECT_EQ(c->RegIniFile(), nullptr);
}

TEST_F(FrameControllerTest, RegistrationPushesEverythingOnce) {
    // The sides are changed before registration, so the push carries a non-default set; it is
    // written as names in declaration order, "sdLeft,sdBottom".
    controller->SetFrameSides(SideBit(sdLeft) | SideBit(sdBottom));
    controller->AddControl(probe);
    // Registering the same control twice does not push again: writes stays at 3, one each for
    // Color, FocusColor and FrameColor.
    controller->AddControl(probe);
    EXPECT_EQ(probe->color, clWindow);
    EXPECT_EQ(probe->focusColor, clWindow);
    EXPECT_EQ(probe->frameColor, clBtnShadow);
    EXPECT_EQ(probe->sides, "sdLeft,sdBottom");
    EXPECT_EQ(probe->style, "fsFlat");
    EXPECT_EQ(probe->writes, 3);
    // A notifier gets exactly one notice when it is registered, not one per property.
    controller->AddControl(listener);
    EXPECT_EQ(listener->calls, 1);
}

// A control that leaves the list while a push goes round (as one freed by another's handling
// does) is not reached any more.
TEST_F(FrameControllerTest, AControlThatLeavesDuringAPushIsNotReached) {
    auto* second = new TFramedListener(nullptr);
    controller->AddControl(listener);
    controller->AddControl(second);
    // During the next push, the first listener's handler removes the second control. The push must
    // then pass it by, so its count stays where registration left it.
    listener->onChanged = [&] { controller->RemoveControl(second); };
    const int before = second->calls;
    controller->SetFrameColor(clRed);
    // Two notices: one at registration and one for the frame colour change.
    EXPECT_EQ(listener->calls, 2);
    EXPECT_EQ(second->calls, before);
    second->Free();
}

// Told of the changes for a control that hands out this object as its framing notification; it
// counts the references it was given.
class TFramingDelegate : public IUiCustomFramingNotification {
public:
    // Always refuses. The delegate is only ever reached as the answer the probe hands out.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // These only count and never delete, so a final count of 0 shows that every AddRef was matched
    // by a Release.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    void CustomFramingChanged() override { ++calls; }
    int references = 0, calls = 0;
};

// A COM object of its own that answers the framing notification with a delegate, or not at all.
class TDelegatingProbe : public TFramedProbe, public IUnknown {
public:
    explicit TDelegatingProbe(TComponent* owner) : TFramedProbe(owner) {}
    // A delegate is handed out only for the notification identifier and only when one is set. It
    // is AddRef'd first, since the caller receives a reference it must release.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (iid != IID_IUiCustomFramingNotification || !answer) return E_NOINTERFACE;
        answer->AddRef();
        *object = static_cast<IUiCustomFramingNotification*>(answer);
        return S_OK;
    }
    // Fixed return values: the probe's lifetime follows Free, not a reference count.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    TFramingDelegate* answer = nullptr;
};

// The controller asks each control for the notification by its identifier: what the control
// answers is told of the change and released after; a control that answers nothing is written
// by property name.
TEST_F(FrameControllerTest, TheControllerAsksForTheNotificationByItsIdentifier) {
    TFramingDelegate delegate;
    auto* answering = new TDelegatingProbe(nullptr);
    answering->answer = &delegate;
    // This probe has no delegate, so QueryInterface fails for it and it must be written by
    // property name.
    auto* silent = new TDelegatingProbe(nullptr);
    controller->AddControl(answering);
    controller->AddControl(silent);
    controller->SetFrameColor(clRed);
    EXPECT_EQ(delegate.calls, 2) << "registration and the change";
    EXPECT_EQ(delegate.references, 0) << "each reference given was released";
    // Notifying a control replaces the property writes rather than adding to them, so the
    // answering probe's frame colour stays clNone.
    EXPECT_EQ(answering->frameColor, clNone) << "the notified control is not written";
    EXPECT_EQ(silent->frameColor, clRed);
    answering->Free();
    silent->Free();
}

// The library's controls answer the notification and IUnknown with themselves, nothing else, and
// count no references: releasing them frees nothing.
TEST_F(FrameControllerTest, ControlsAnswerTheNotificationWithoutCountingReferences) {
    // Parsing the identifier's text form and comparing it with the exported constant ties the two
    // together; a change to either one fails here.
    IID expected{};
    ASSERT_EQ(IIDFromString(L"{64B1C9EA-C954-428A-95C4-4EA2EB0F1E16}", &expected), S_OK);
    EXPECT_TRUE(IID_IUiCustomFramingNotification == expected);
    // The conversion compiles because the listener is an IUnknown through its bases.
    IUnknown* control = listener;
    void* answer = nullptr;
    ASSERT_EQ(control->QueryInterface(IID_IUiCustomFramingNotification, &answer), S_OK);
    EXPECT_EQ(answer, static_cast<IUiCustomFramingNotification*>(listener));
    ASSERT_EQ(control->QueryInterface(IID_IUnknown, &answer), S_OK);
    EXPECT_EQ(answer, control);
    EXPECT_EQ(control->QueryInterface(IID_IDropTarget, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    // Both AddRef and Release return ULONG(-1) rather than a count. The three releases do not free
    // the listener, as the registration below still reaches it.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(control->Release(), ULONG(-1));
    EXPECT_EQ(control->AddRef(), ULONG(-1));
    controller->AddControl(listener);
    EXPECT_EQ(listener->calls, 1) << "still there to be told";
}

// fsFlatRounded lies past the frame styles. Both setters throw EOutOfRange and keep their previous
// value, and a valid style set afterwards is still pushed.
TEST_F(FrameControllerTest, StylesBeyondTheFrameStylesAreRefused) {
    controller->AddControl(probe);
    EXPECT_THROW(controller->SetFrameStyle(fsFlatRounded), EOutOfRange);
    EXPECT_THROW(controller->SetFrameHotStyle(fsFlatRounded), EOutOfRange);
    EXPECT_EQ(controller->FrameStyle(), fsFlat);
    EXPECT_EQ(controller->FrameHotStyle(), fsFlatBold);
    controller->SetFrameStyle(fsFlatBold);
    EXPECT_EQ(probe->style, "fsFlatBold");
}

TEST_F(FrameControllerTest, NotificationsFilterThePropertyPath) {
    // Only FrameColor's bit is cleared, so the probe still takes every other property.
    probe->notifications = 0xFFFF & ~(1 << fcpFrameColor);
    controller->AddControl(probe);
    controller->AddControl(listener);
    // The clLime preset shows whether the filtered push wrote the field.
    probe->frameColor = clLime;
    controller->SetFrameColor(clRed);
    EXPECT_EQ(probe->frameColor, clLime);
    // The listener publishes no set, so it is still told of the change: registration plus this
    // change make 2.
    EXPECT_EQ(listener->calls, 2);
    controller->SetFrameStyle(fsLowered);
    EXPECT_EQ(probe->style, "fsLowered");
}

// The set's elements are the sixteen properties fcpColor .. fcpFramingPreference, bit n for the
// n-th; fcpAll is none of them.
TEST(FrameControllerNotifications, ElementsAreTheSixteenPropertiesBeforeAll) {
    // Sixteen elements with bit n for the n-th, so the full set is 2^16 - 1 = 65535.
    EXPECT_EQ(FrameControllerPropertyConnectionCount, 16);
    EXPECT_EQ(AllFrameControllerNotifications, 65535);
    EXPECT_EQ(FrameControllerPropertyNames().size(), 16u);
    EXPECT_EQ(FrameControllerPropertyNames().back(), "fcpFramingPreference");
    const TUiFrameControllerPropertyConnection first = fcpColor, last = fcpFramingPreference;
    // fcpColor is bit 0, so the value 1 holds it and not fcpFocusColor. 0x8000 is bit 15, the
    // sixteenth and last.
    EXPECT_TRUE(NotificationsInclude(1, first));
    EXPECT_FALSE(NotificationsInclude(1, fcpFocusColor));
    EXPECT_TRUE(NotificationsInclude(0x8000, last));
    // fcpAll lies past the sixteen bits, so even the full set does not include it.
    EXPECT_FALSE(NotificationsInclude(AllFrameControllerNotifications, fcpAll));
}

// A control that publishes no notification set takes every setting.
TEST_F(FrameControllerTest, AControlWithoutNotificationsTakesEverySetting) {
    // The listener has no FrameControllerNotifications property, so the static lookup reports all
    // bits.
    EXPECT_EQ(TUiFrameController::GetNotifications(listener), 0xFFFF);
    // With only the Color bit set, registration writes the colour but leaves the frame colour at
    // clNone.
    probe->notifications = 1 << fcpColor;
    EXPECT_EQ(TUiFrameController::GetNotifications(probe), 1 << fcpColor);
    controller->AddControl(probe);
    EXPECT_EQ(probe->color, clWindow);
    EXPECT_EQ(probe->frameColor, clNone);
}

// Color and FocusColor both start at clWindow. While they are equal, setting Color moves
// FocusColor with it (clYellow); once FocusColor is set apart to clAqua, the later clRed leaves it
// there.
TEST_F(FrameControllerTest, FocusColourFollowsColourWhileEqual) {
    controller->SetColor(clYellow);
    EXPECT_EQ(controller->FocusColor(), clYellow);
    controller->SetFocusColor(clAqua);
    controller->SetColor(clRed);
    EXPECT_EQ(controller->FocusColor(), clAqua);
}

TEST_F(FrameControllerTest, UpdatesBetweenBeginAndEndPushOnce) {
    controller->AddControl(listener);
    // The five setters inside the update push nothing, so calls stays at the 1 from registration.
    // EndUpdate then pushes once, making 2.
    controller->BeginUpdate();
    controller->SetColor(clRed);
    controller->SetFrameColor(clBlue);
    controller->SetFrameStyle(fsBump);
    controller->SetFlatButtons(false);
    controller->SetFocusColor(clLime);
    EXPECT_EQ(listener->calls, 1);
    controller->EndUpdate();
    EXPECT_EQ(listener->calls, 2);
    // Once removed, the listener is reached by no later push.
    controller->RemoveControl(listener);
    controller->SetColor(clBlack);
    EXPECT_EQ(listener->calls, 2);
}

// ParentColor: its own push only; a full push leaves Color out while it is set; switching it
// off pushes Color too, and setting Color switches it off.
TEST_F(FrameControllerTest, ParentColourKeepsColourOutOfThePush) {
    controller->AddControl(probe);
    // Both fields are cleared so that each of the following pushes shows what it writes.
    probe->color = probe->focusColor = clNone;
    // Setting ParentColor pushes only that property, which the probe does not publish, so its
    // colour stays clNone.
    controller->SetParentColor(true);
    EXPECT_EQ(probe->color, clNone);
    // While ParentColor is set, a full push writes FocusColor (clWindow) but leaves Color out.
    controller->UpdateControls();
    EXPECT_EQ(probe->color, clNone);
    EXPECT_EQ(probe->focusColor, clWindow);
    // Switching ParentColor off pushes Color as well, so the probe gets clWindow.
    controller->SetParentColor(false);
    EXPECT_EQ(probe->color, clWindow);
    controller->SetParentColor(true);
    // Setting Color switches ParentColor off and pushes the new colour.
    controller->SetColor(clRed);
    EXPECT_FALSE(controller->ParentColor());
    EXPECT_EQ(probe->color, clRed);
}

// Assigning another controller copies its sixteen settings and pushes everything once.
TEST_F(FrameControllerTest, AssignCopiesEverySettingWithOnePush) {
    TUiFrameController* other = new TUiFrameController(nullptr);
    other->SetColor(clYellow);
    other->SetFocusColor(clAqua);
    other->SetFrameStyle(fsGroove);
    other->SetFrameSides(SideBit(sdTop));
    other->SetFramingPreference(fpCustomFraming);
    other->SetParentColor(true);
    controller->AddControl(listener);
    controller->AddControl(probe);
    // The count is reset so that only Assign's own push is measured.
    probe->writes = 0;
    controller->Assign(other);
    // One notice for the whole Assign: 1 from registration plus 1 makes 2, not one per copied
    // setting.
    EXPECT_EQ(listener->calls, 2);
    EXPECT_EQ(controller->Color(), clYellow);
    EXPECT_EQ(controller->FocusColor(), clAqua);
    EXPECT_EQ(controller->FrameStyle(), fsGroove);
    EXPECT_EQ(controller->FrameSides(), SideBit(sdTop));
    EXPECT_EQ(controller->FramingPreference(), fpCustomFraming);
    EXPECT_TRUE(controller->ParentColor());
    EXPECT_EQ(probe->style, "fsGroove");
    // The copied ParentColor is true, so the push leaves Color out and counts only two colour
    // writes.
    EXPECT_EQ(probe->writes, 2) << "one push: FocusColor and FrameColor, Color left to the parent";
    // Assigning from anything other than a controller throws EConvertError.
    EXPECT_THROW(controller->Assign(listener), EConvertError);
    other->Free();
}

// A load that fails for want of a store still ends its update: the controls get one push of the
// unchanged settings.
TEST_F(FrameControllerTest, ALoadWithoutAStorePushesTheUnchangedSettings) {
    controller->SetColor(clYellow);
    controller->AddControl(listener);
    controller->AddControl(probe);
    // Cleared so that any colour the load pushes shows up.
    probe->color = clNone;
    try {
        // No store is set, so Load throws; FAIL is reached only if it does not.
        controller->Load("Frames");
        FAIL();
    } catch (const ENoRegIniFile& e) {
        EXPECT_STREQ(e.what(),
                     "Cannot load Custom Framing settings--No TUiRegIniFile component specified");
    }
    // Registration plus the push made when the failed load ends its update give 2, and the probe
    // takes the unchanged clYellow.
    EXPECT_EQ(listener->calls, 2);
    EXPECT_EQ(probe->color, clYellow);
    EXPECT_EQ(controller->Color(), clYellow);
    controller->SetColor(clRed);
    EXPECT_EQ(listener->calls, 3) << "the update count is back at zero";
}

// Turning hot tracking on at run time makes the frame visible and replaces the single side with
// all four.
TEST_F(FrameControllerTest, HotTrackingShowsTheFrameOnAllSides) {
    controller->SetFrameSides(SideBit(sdTop));
    controller->SetFrameHotTrack(true);
    EXPECT_TRUE(controller->FrameVisible());
    EXPECT_EQ(controller->FrameSides(), AllSides);
}

TEST_F(FrameControllerTest, LoadAndSaveThroughTheStore) {
    // Load and Save both require a store and throw ENoRegIniFile without one.
    EXPECT_THROW(controller->Load("Frames"), ENoRegIniFile);
    try {
        controller->Save("Frames");
        FAIL();
    } catch (const ENoRegIniFile& e) {
        EXPECT_STREQ(e.what(),
                     "Cannot save Custom Framing settings--No TUiRegIniFile component specified");
    }
    TUiRegIniFile* store = new TUiRegIniFile(nullptr);
    store->SetPathType(ptRegistry);
    store->SetPath("\\Software\\RadonTests\\Frames");
    // The section is erased first so that values left by an earlier run cannot affect what is
    // loaded.
    store->EraseSection("Frames");
    controller->SetRegIniFile(store);
    controller->SetColor(clYellow);
    controller->SetFrameStyle(fsGroove);
    controller->SetFrameSides(SideBit(sdRight));
    controller->SetDisabledColor(clGray);
    controller->Save("Frames");
    // Removing one saved key shows how a missing value loads: DisabledColor reads back as
    // clWindow, neither the saved clGray nor the default clBtnFace.
    store->DeleteKey("Frames", "DisabledColor");

    // A second controller on the same store starts from the defaults, so only the stored values
    // can change it.
    TUiFrameController* loaded = new TUiFrameController(nullptr);
    loaded->SetRegIniFile(store);
    loaded->AddControl(listener);
    loaded->Load("Frames");
    // Registration plus the single push at the end of the load make 2.
    EXPECT_EQ(listener->calls, 2);
    EXPECT_EQ(loaded->Color(), clYellow);
    EXPECT_EQ(loaded->FrameStyle(), fsGroove);
    EXPECT_EQ(loaded->FrameSides(), SideBit(sdRight));
    EXPECT_EQ(loaded->DisabledColor(), clWindow);
    // Save writes FrameHotStyle as its ordinal even at its default; the -1 fallback would show
    // that the key is missing.
    EXPECT_EQ(store->ReadInteger("Frames", "FrameHotStyle", -1), fsFlatBold);
    store->EraseSection("Frames");
    store->Free();
    // Freeing the store clears the controller's reference to it.
    EXPECT_EQ(loaded->RegIniFile(), nullptr);
    loaded->Free();
}

// Stored ordinals the types cannot hold are not taken as they stand: a frame style outside
// fsNone .. fsFlatBold keeps the current one, a framing preference other than 0 is the themes.
TEST_F(FrameControllerTest, StoredOrdinalsOutsideTheirTypesAreNotTaken) {
    TUiRegIniFile* store = new TUiRegIniFile(nullptr);
    store->SetPathType(ptRegistry);
    store->SetPath("\\Software\\RadonTests\\Frames");
    controller->SetRegIniFile(store);
    controller->AddControl(probe);
    // Each case saves a known state, overwrites one key with the stored ordinal and loads. The
    // columns give what the style, hot style and framing preference must read afterwards.
    const struct {
        const char* key;
        int stored;
        int style, hotStyle, framing;
    } cases[] = {
        {"FramingPreference", 0, fsGroove, fsLowered, fpCustomFraming},
        {"FramingPreference", 1, fsGroove, fsLowered, fpXPThemes},
        {"FramingPreference", 2, fsGroove, fsLowered, fpXPThemes},
        {"FramingPreference", -1, fsGroove, fsLowered, fpXPThemes},
        {"FrameStyle", fsFlatBold, fsFlatBold, fsLowered, fpCustomFraming},
        {"FrameStyle", fsFlatRounded, fsGroove, fsLowered, fpCustomFraming},
        {"FrameStyle", -1, fsGroove, fsLowered, fpCustomFraming},
        {"FrameHotStyle", 99, fsGroove, fsLowered, fpCustomFraming},
    };
    // The settings are reset at the start of each case so that one case's load cannot carry over
    // into the next.
    for (const auto& c : cases) {
        // Any failure inside this case reports the key and the value written for it.
        SCOPED_TRACE(::testing::Message() << c.key << " = " << c.stored);
        controller->SetFrameStyle(fsGroove);
        controller->SetFrameHotStyle(fsLowered);
        controller->SetFramingPreference(fpCustomFraming);
        store->EraseSection("Frames");
        controller->Save("Frames");
        store->WriteInteger("Frames", c.key, c.stored);
        controller->Load("Frames");
        EXPECT_EQ(controller->FrameStyle(), c.style);
        EXPECT_EQ(controller->FrameHotStyle(), c.hotStyle);
        EXPECT_EQ(controller->FramingPreference(), c.framing);
        // The identifier indexed by the expected style is what the load's push must have written
        // to the probe.
        EXPECT_EQ(probe->style, FrameStyleExIdents()[c.style]) << "the load's push";
    }
    store->EraseSection("Frames");
    store->Free();
}

}  // namespace

#include "cl_filer.h"
#include "cl_forms.h"
#include "cl_streams.h"
#include "stream_checks.h"

namespace {

TEST(FrameControllerLegacy, OldPropertiesAreReadAndNeverWritten) {
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        // No style carries this identifier, yet the reader must still consume it, as the 4711 read
        // after the three properties shows.
        writer.WritePropName("FrameFlatStyle");
        writer.WriteIdent("fsWhatever");
        writer.WritePropName("FrameFlat");
        writer.WriteBoolean(true);
        writer.WritePropName("FrameFocusStyle");
        writer.WriteIdent("fsBump");
        // This trailing integer marks where the three old properties must end.
        writer.WriteInteger(4711);
    }
    TUiFrameController* controller = new TUiFrameController(nullptr);
    stream.SetPosition(0);
    {
        TReader reader(&stream);
        reader.ReadProperty(controller);
        reader.ReadProperty(controller);
        reader.ReadProperty(controller);
        EXPECT_EQ(reader.ReadInteger(), 4711);
    }
    // FrameFlat set to true turns on hot tracking with the style fsStatus, and FrameFocusStyle
    // becomes the hot style.
    EXPECT_TRUE(controller->FrameHotTrack());
    EXPECT_TRUE(controller->FrameVisible()) << "hot tracking shows the frames";
    EXPECT_EQ(controller->FrameStyle(), fsStatus);
    EXPECT_EQ(controller->FrameHotStyle(), fsBump);

    TMemoryStream out;
    {
        TWriter writer(&out);
        writer.WriteProperties(controller);
    }
    const AnsiString written(static_cast<const char*>(out.Memory()), static_cast<int>(out.Size()));
    // Pos returns 0 when the text is absent, so neither FrameFlat nor FrameFlatStyle is written.
    EXPECT_EQ(written.Pos("FrameFlat"), 0);
    controller->Free();
}

// The old settings are set as the new ones are: a control registered by then takes each at once.
TEST_F(FrameControllerTest, OldPropertiesReachTheControlsRegisteredByThen) {
    controller->AddControl(probe);
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WritePropName("FrameFlat");
        writer.WriteBoolean(true);
        writer.WritePropName("FrameFocusStyle");
        writer.WriteIdent("fsBump");
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    reader.ReadProperty(controller);
    // FrameFlat alone sets the style to fsStatus and the hot style to fsLowered. The
    // FrameFocusStyle read next replaces the hot style.
    EXPECT_EQ(probe->style, "fsStatus");
    EXPECT_EQ(probe->hotStyle, "fsLowered");
    reader.ReadProperty(controller);
    EXPECT_EQ(probe->hotStyle, "fsBump");
}

// Hot tracking read from a form keeps the sides the form holds: only set at run time does it
// make them all four.
TEST(FrameControllerLoading, HotTrackingReadFromAFormKeepsTheFormsSides) {
    TMemoryStream stream;
    // Writes a form whose child controller holds the sides first and the old FrameFlat after them.
    WriteFormWithChild(stream, "TUiFrameController", [](TWriter& writer) {
        writer.WritePropName("FrameSides");
        writer.WriteSet({"sdTop"});
        writer.WritePropName("FrameFlat");
        writer.WriteBoolean(true);
    });
    TOwnedPtr<TForm> form(new TForm(nullptr));
    auto* read = dynamic_cast<TUiFrameController*>(ReadChild(stream, form.get()));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->FrameHotTrack());
    // Read from a form, hot tracking keeps sdTop, whereas the run-time setter above widens the
    // sides to all four.
    EXPECT_EQ(read->FrameSides(), SideBit(sdTop));
}

TEST(LegacyReader, EachReaderConsumesOneValue) {
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WriteBoolean(false);
        writer.WriteIdent("x");
        writer.WriteInteger(70000);
        writer.WriteSet({"a", "b"});
        writer.WriteString("text");
        writer.WriteInteger(9);
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    // The final 9 is read correctly only if each of the five helpers consumed exactly one value.
    TUiOldPropReader::ReadOldBooleanProp(&reader);
    TUiOldPropReader::ReadOldEnumProp(&reader);
    TUiOldPropReader::ReadOldIntegerProp(&reader);
    TUiOldPropReader::ReadOldSetProp(&reader);
    TUiOldPropReader::ReadOldStringProp(&reader);
    EXPECT_EQ(reader.ReadInteger(), 9);
}

}  // namespace

namespace {

// The controller's sides read as every set reads: names in any case, and an unknown name refused
// with the sides left as they were.
TEST(FrameControllerPublished, SidesReadAsEverySetReads) {
    TUiFrameController* controller = new TUiFrameController(nullptr);
    const TPropertyInfo* sides = FindProperty(controller, "FrameSides");
    ASSERT_NE(sides, nullptr);
    // Element names match in any case.
    sides->SetText(controller, "sdleft,SDBOTTOM");
    EXPECT_EQ(controller->FrameSides(), SideBit(sdLeft) | SideBit(sdBottom));
    // The unknown sdMiddle makes the whole text fail with EReadError; sdTop is not applied either,
    // and the sides stay as they were.
    EXPECT_THROW(sides->SetText(controller, "sdTop,sdMiddle"), EReadError);
    EXPECT_EQ(controller->FrameSides(), SideBit(sdLeft) | SideBit(sdBottom));
    controller->Free();
}

TEST(FrameControllerPublished, PropertiesReachTheComponentStreams) {
    TUiFrameController* controller = new TUiFrameController(nullptr);
    const TPropertyInfo* sides = FindProperty(controller, "FrameSides");
    ASSERT_NE(sides, nullptr);
    // The default text lists all four sides in declaration order, separated by commas without
    // spaces.
    EXPECT_EQ(sides->GetText(controller), "sdLeft,sdTop,sdRight,sdBottom");
    // Spaces after the commas are accepted.
    sides->SetText(controller, "sdTop, sdBottom");
    EXPECT_EQ(controller->FrameSides(), SideBit(sdTop) | SideBit(sdBottom));
    FindProperty(controller, "FrameStyle")->SetText(controller, "fsPopup");
    EXPECT_EQ(controller->FrameStyle(), fsPopup);
    controller->SetParentColor(true);
    // While ParentColor is set, Color is not stored, so the inherited colour is not written out.
    EXPECT_FALSE(FindProperty(controller, "Color")->IsStored(controller));
    TUiRegIniFile* store = new TUiRegIniFile(nullptr);
    // The store's path type is set through its published property by its text name.
    FindProperty(store, "PathType")->SetText(store, "ptRegistry");
    EXPECT_EQ(store->PathType(), ptRegistry);
    store->Free();
    controller->Free();
}

}  // namespace
