// Polling panes: the one shared timer and its list (also when a pane goes away inside its own
// refresh), the clock's text over time, key panes following the keyboard's toggle state, and
// the resource pane's reading, hint and display.
#include "UiPollingStatus.h"
#include "cl_extctrls.h"
#include "cl_filer.h"
#include "cl_number.h"
#include "cl_streams.h"
#include "pane_fixture.h"
#include "raised_by.h"

namespace {

// Sets the toggle bit of `key` in this thread's keyboard state.
void SetToggle(BYTE key, bool on) {
    // Reads all 256 key states, changes only bit 0, the toggle bit, of `key`, and writes the whole
    // array back, so the other keys keep their states; only the calling thread's keyboard state is
    // changed.
    BYTE state[256];
    GetKeyboardState(state);
    state[key] = on ? (state[key] | 1) : (state[key] & ~1);
    SetKeyboardState(state);
}

class PollingTest : public PaneTest {
protected:
    // The memory hook is reset so that later tests read the system, and the toggles are cleared so
    // that no key state carries over. Once the base TearDown has freed the panes, the shared list
    // must be gone.
    void TearDown() override {
        TUiResourceStatus::ReadMemory = nullptr;
        for (BYTE key : {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL, VK_INSERT}) SetToggle(key, false);
        PaneTest::TearDown();
        ASSERT_EQ(PollingList(), nullptr) << "the last polling pane frees the list";
    }
};

// Three panes of two kinds join one list. The interval is shared: setting it on the key pane also
// changes it on both clocks, and the default is 500 ms.
TEST_F(PollingTest, AllPollingPanesShareOneTimer) {
    auto* clock1 = AddPane<TUiClockStatus>();
    auto* clock2 = AddPane<TUiClockStatus>();
    auto* key = AddPane<TUiKeyStatus>();
    ASSERT_NE(PollingList(), nullptr);
    EXPECT_EQ(PollingList()->GetCount(), 3);
    EXPECT_EQ(clock1->Interval(), 500);
    EXPECT_TRUE(clock2->Active());
    key->SetInterval(1000);
    EXPECT_EQ(clock1->Interval(), 1000);
    EXPECT_EQ(clock2->Interval(), 1000);
    key->SetInterval(50);
    int first = 0, second = 0, keys = 0;
    clock1->OnTimerExpired = [&](TObject*) { ++first; };
    clock2->OnTimerExpired = [&](TObject*) { ++second; };
    key->OnTimerExpired = [&](TObject*) { ++keys; };
    // Each PumpUntil pumps messages until its predicate holds or its time limit in milliseconds
    // runs out, and returns whether the predicate held.
    ASSERT_TRUE(PumpUntil([&] { return first >= 2 && second >= 2 && keys >= 2; }, 30000));
    // Once the second clock is hidden its handler no longer runs, while the first clock goes on
    // for three more ticks.
    clock2->SetVisible(false);
    const int hidden = second;
    const int target = first + 3;
    ASSERT_TRUE(PumpUntil([&] { return first >= target; }, 30000));
    EXPECT_EQ(second, hidden) << "hidden panes are skipped";
    // Switching off one pane stops the shared timer, so the other panes report themselves as
    // inactive too; a 200 ms wait then shows no tick.
    key->SetActive(false);
    EXPECT_FALSE(clock1->Active());
    const int stopped = first;
    PumpUntil([] { return false; }, 200);
    EXPECT_EQ(first, stopped);
    // Freeing the last pane frees the list; a new pane starts a new list at the defaults, because
    // the interval of 50 ms and the inactive state went with the old one.
    for (auto* pane : std::initializer_list<TUiPollingStatus*>{clock1, clock2, key}) pane->Free();
    EXPECT_EQ(PollingList(), nullptr);
    auto* fresh = AddPane<TUiKeyStatus>();
    EXPECT_EQ(fresh->Interval(), 500);
    EXPECT_TRUE(fresh->Active());
}

// Four panes share a 30 ms timer. In one round the first pane frees the third and then itself; the
// fourth must still tick, and the panes left are 1 and 3, so the count is 2.
TEST_F(PollingTest, PanesFreedInsideARefreshLeaveTheListWhole) {
    std::vector<TUiClockStatus*> panes;
    for (int i = 0; i < 4; ++i) panes.push_back(AddPane<TUiClockStatus>());
    panes[0]->SetInterval(30);
    int laterTicks = 0;
    // The first pane frees itself and the third one during the same round.
    panes[0]->OnTimerExpired = [&](TObject* sender) {
        panes[2]->Free();
        static_cast<TUiClockStatus*>(sender)->Free();
    };
    // Once freed in the first pane's handler, the third pane must never be refreshed again.
    panes[2]->OnTimerExpired = [&](TObject*) { ADD_FAILURE() << "freed pane refreshed"; };
    panes[3]->OnTimerExpired = [&](TObject*) { ++laterTicks; };
    ASSERT_TRUE(PumpUntil([&] { return laterTicks >= 2; }, 30000));
    EXPECT_EQ(PollingList()->GetCount(), 2);
    // The last panes free themselves inside one tick: the list goes with them.
    panes[1]->OnTimerExpired = [&](TObject* sender) { static_cast<TUiClockStatus*>(sender)->Free(); };
    bool gone = false;
    // The flag is set first: the handler's captures go with the pane it frees.
    panes[3]->OnTimerExpired = [&](TObject* sender) {
        gone = true;
        static_cast<TUiClockStatus*>(sender)->Free();
    };
    // Panes 1 and 3 free themselves in the same tick; after that the list must be gone. The 100 ms
    // wait lets any pending tick arrive with no list, and a new pane then starts a one-pane list
    // at the default interval.
    ASSERT_TRUE(PumpUntil([&] { return gone; }, 30000));
    EXPECT_EQ(PollingList(), nullptr);
    PumpUntil([] { return false; }, 100);
    auto* fresh = AddPane<TUiClockStatus>();
    EXPECT_EQ(PollingList()->GetCount(), 1);
    EXPECT_EQ(fresh->Interval(), 500);
}

// A handler that pumps messages (as a modal box does) lets the timer tick again: that tick is
// not run inside the one still going, which goes on over the panes that remain.
TEST_F(PollingTest, ATickArrivingInsideARefreshIsNotRunThere) {
    // On its first run the first pane frees the second and pumps for 300 ms, which lets the timer
    // fire again. `depth` and `deepest` record whether a refresh ever runs inside another. The
    // expected result is that deepest stays at 1, the third pane still ticks, and the count ends
    // at 2.
    std::vector<TUiClockStatus*> panes;
    for (int i = 0; i < 3; ++i) panes.push_back(AddPane<TUiClockStatus>());
    panes[0]->SetInterval(30);
    int depth = 0, deepest = 0, firstRuns = 0, lastRuns = 0;
    bool pumped = false;
    panes[0]->OnTimerExpired = [&](TObject*) {
        ++firstRuns;
        deepest = std::max(deepest, ++depth);
        if (!pumped) {
            pumped = true;
            panes[1]->Free();
            PumpUntil([] { return false; }, 300);
        }
        --depth;
    };
    panes[2]->OnTimerExpired = [&](TObject*) { ++lastRuns; };
    ASSERT_TRUE(PumpUntil([&] { return lastRuns >= 2; }, 30000));
    EXPECT_EQ(deepest, 1) << "no refresh runs inside another";
    EXPECT_EQ(PollingList()->GetCount(), 2);
    EXPECT_GE(firstRuns, 2);
}

// A refresh that raises ends its tick only: the later ticks run.
TEST_F(PollingTest, ARaisingRefreshEndsOnlyItsTick) {
    // Only the first refresh throws. Application->OnException counts it once, and the later ticks
    // keep running until `runs` reaches 3. The handler is cleared before the checks, since it
    // captures locals of this test.
    auto* pane = AddPane<TUiClockStatus>();
    pane->SetInterval(30);
    int runs = 0;
    pane->OnTimerExpired = [&](TObject*) {
        if (++runs == 1) throw Exception("refused");
    };
    int reported = 0;
    Application->OnException = [&](TObject*, Exception*) { ++reported; };
    const bool later = PumpUntil([&] { return runs >= 3; }, 30000);
    Application->OnException = nullptr;
    EXPECT_TRUE(later);
    EXPECT_EQ(reported, 1);
}

// Counts every top-level window of this thread, the form included; the tests only compare counts
// taken before and after.
BOOL CALLBACK CountWindow(HWND, LPARAM counter) {
    ++*reinterpret_cast<int*>(counter);
    return TRUE;
}

int ThreadWindowCount() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

// Making the first pane adds a window for the shared timer. The pane frees itself inside its tick,
// and within one second the count must fall back to where it was, with no new pane to set off the
// freeing.
TEST_F(PollingTest, AListGoneWithItsLastPaneInsideATickIsFreedAfterTheTick) {
    const int windowsBefore = ThreadWindowCount();
    auto* pane = AddPane<TUiClockStatus>();
    pane->SetInterval(30);
    ASSERT_GT(ThreadWindowCount(), windowsBefore) << "the shared timer has its window";
    bool gone = false;
    pane->OnTimerExpired = [&](TObject* sender) {
        gone = true;
        static_cast<TUiClockStatus*>(sender)->Free();
    };
    ASSERT_TRUE(PumpUntil([&] { return gone; }, 30000));
    EXPECT_TRUE(PumpUntil([&] { return ThreadWindowCount() == windowsBefore; }, 1000))
        << "the list and its timer are freed without a new pane";
}

// OnGetDateTime supplies the time shown, and with AutoSize the width is the text width plus 10. A
// tick that yields the same text causes no resize, and a new time changes the caption. A hidden
// pane keeps its old text even at a 20 ms interval, and an empty format falls back to
// DateTimeToStr.
TEST_F(PollingTest, ClockShowsItsFormatAndChangesOnlyWithTheText) {
    auto* clock = AddPane<TUiClockStatus>();
    TDateTime shown = EncodeDate(2026, 3, 7) + EncodeTime(14, 5, 0, 0);
    clock->OnGetDateTime = [&](TObject* sender, TDateTime& value) {
        EXPECT_EQ(sender, clock);
        value = shown;
    };
    clock->SetAutoSize(true);
    clock->SetFormat("yyyy-mm-dd hh:nn");
    EXPECT_EQ(clock->Caption(), "2026-03-07 14:05");
    EXPECT_EQ(clock->Width(), TextWidth(clock->Font(), "2026-03-07 14:05") + 10);
    int resized = 0;
    clock->OnResize = [&](TObject*) { ++resized; };
    clock->TimerExpired();
    EXPECT_EQ(resized, 0) << "same text";
    shown = EncodeDate(2026, 12, 17) + EncodeTime(9, 0, 0, 0);
    clock->TimerExpired();
    EXPECT_EQ(clock->Caption(), "2026-12-17 09:00");
    clock->SetVisible(false);
    clock->SetInterval(20);
    shown = EncodeDate(2027, 1, 1);
    PumpUntil([] { return false; }, 150);
    EXPECT_EQ(clock->Caption(), "2026-12-17 09:00") << "hidden keeps its text";
    clock->SetVisible(true);
    ASSERT_TRUE(PumpUntil([&] { return clock->Caption() == "2027-01-01 00:00"; }, 30000));
    clock->SetFormat("");
    EXPECT_EQ(clock->Caption(), DateTimeToStr(shown));
}

// The size grip takes 12 more pixels only from the pane aligned to the client area; the left pane
// keeps the usual 2-pixel caption inset.
TEST_F(PollingTest, ClockMakesRoomForTheSizeGrip) {
    bar->SetShowSizeGrip(true);
    auto* left = AddPane<TUiClockStatus>();
    auto* right = AddPane<TUiClockStatus>(100, alClient);
    EXPECT_EQ(left->GetCaptionRect().Right, left->Width() - 2);
    EXPECT_EQ(right->GetCaptionRect().Right, right->Width() - 2 - 12);
}

// The Caps pane keeps the default key and appearance, the Num pane is dimmed when off, and the
// Scroll pane keeps the default appearance. Each step calls TimerExpired directly instead of
// waiting for the timer, and processes messages before taking the snapshot, so the panes are
// painted. When its key is off, the Caps pane shows an empty text; the dimmed Num pane keeps "NUM"
// and draws it in clGrayText instead of blue.
TEST_F(PollingTest, KeyPanesFollowTheToggleState) {
    auto* caps = AddPane<TUiKeyStatus>(60);
    auto* num = AddPane<TUiKeyStatus>(60);
    num->SetKey(tkNumLock);
    num->SetKeyOffAppearance(koaDimmed);
    auto* scroll = AddPane<TUiKeyStatus>(60);
    scroll->SetKey(tkScrollLock);
    for (auto* pane : {caps, num, scroll}) pane->Font()->SetColor(clBlue);
    const struct {
        bool caps, num, scroll;
    } steps[] = {{true, false, false}, {false, true, true}, {true, true, false}, {false, false, false}};
    for (const auto& s : steps) {
        SetToggle(VK_CAPITAL, s.caps);
        SetToggle(VK_NUMLOCK, s.num);
        SetToggle(VK_SCROLL, s.scroll);
        for (auto* pane : {caps, num, scroll}) pane->TimerExpired();
        EXPECT_EQ(caps->State(), s.caps ? tsOn : tsOff);
        EXPECT_EQ(num->State(), s.num ? tsOn : tsOff);
        Application->ProcessMessages();
        Snapshot shot(form);
        EXPECT_EQ(caps->Caption(), s.caps ? "CAPS" : "");
        EXPECT_EQ(shot.Count(Area(caps), clBlue) > 0, s.caps);
        EXPECT_EQ(num->Caption(), "NUM") << "dimmed keeps its text";
        EXPECT_EQ(shot.Count(Area(num), clBlue) > 0, s.num);
        EXPECT_EQ(shot.Count(Area(num), clGrayText) > 0, !s.num);
        EXPECT_EQ(scroll->Caption(), s.scroll ? "SCR" : "");
    }
    caps->KeyStrings()->Set(tkCapsLock, "Caps");
    EXPECT_TRUE(caps->KeyStringsChanged());
    SetToggle(VK_CAPITAL, true);
    caps->TimerExpired();
    Application->ProcessMessages();
    EXPECT_EQ(caps->Caption(), "Caps");
}

// Both text sets are read and written by index; an index outside them raises the lists' index
// error, as a list does.
TEST_F(PollingTest, TextsOutsideTheirIndexesRaiseTheListsIndexError) {
    // The key texts hold 5 entries and the resource texts 2. Both the index -1 and the count
    // itself raise the list index error, and the message names the index, for reading and for
    // writing alike.
    auto* key = AddPane<TUiKeyStatus>();
    auto* resource = AddPane<TUiResourceStatus>();
    const struct {
        const char* texts;
        std::function<void(int)> get, set;
        int count;
    } sets[] = {
        {"key", [&](int i) { key->KeyStrings()->Get(i); },
         [&](int i) { key->KeyStrings()->Set(i, "X"); }, 5},
        {"resource", [&](int i) { resource->ResourceStrings()->Get(i); },
         [&](int i) { resource->ResourceStrings()->Set(i, "X"); }, 2},
    };
    for (const auto& texts : sets) {
        for (const int index : {-1, texts.count}) {
            const std::string error = "List index out of bounds (" + std::to_string(index) + ")";
            EXPECT_EQ(RaisedBy([&] { texts.get(index); }), error) << texts.texts;
            EXPECT_EQ(RaisedBy([&] { texts.set(index); }), error) << texts.texts;
        }
    }
    // None of the refused writes marks the key texts as changed. Index 4 is the Overwrite text,
    // and index 1 of the resource texts is "Memory".
    EXPECT_FALSE(key->KeyStringsChanged());
    key->KeyStrings()->Set(4, "OVR");
    EXPECT_EQ(key->KeyStrings()->Overwrite(), "OVR");
    EXPECT_EQ(resource->ResourceStrings()->Get(1), "Memory");
}

// With the default starting state, the toggle off shows "Insert" and the toggle on shows
// "Overwrite", so each press switches the mode. With isOverwrite as the starting state, the toggle
// on shows "Overwrite" and off shows "Insert".
TEST_F(PollingTest, InsertPaneSwitchesModeWithEachPress) {
    SetToggle(VK_INSERT, false);
    auto* insert = AddPane<TUiKeyStatus>(80);
    insert->SetKey(tkInsert);
    const char* const expected[] = {"Insert", "Overwrite", "Insert"};
    for (int press = 0; press < 3; ++press) {
        SetToggle(VK_INSERT, press % 2 == 1);
        insert->TimerExpired();
        Application->ProcessMessages();
        EXPECT_EQ(insert->Caption(), expected[press]) << press;
    }
    SetToggle(VK_INSERT, true);
    insert->SetInitInsertState(isOverwrite);
    insert->TimerExpired();
    Application->ProcessMessages();
    EXPECT_EQ(insert->Caption(), "Overwrite") << "the starting position is the given mode";
    SetToggle(VK_INSERT, false);
    insert->TimerExpired();
    Application->ProcessMessages();
    EXPECT_EQ(insert->Caption(), "Insert");
}

// The ReadMemory hook supplies fixed readings in place of the system's. For example 1 of 8 gives
// 12 and 3 of 8 gives 38. A total of 0 gives 0 without a division error, and FreeKB is always the
// available value. The hint is only checked for the nonzero cases.
TEST_F(PollingTest, ResourcePaneReadsMemoryAndGuardsAnEmptyPageFile) {
    auto* pane = AddPane<TUiResourceStatus>(120);
    ASSERT_EQ(pane->ResourceType(), rtMemory) << "NT family";
    const struct {
        uint64_t available, total;
        int percent;
        const char* hint;
    } cases[] = {{1, 8, 12, "Memory: 12%"},
                 {3, 8, 38, "Memory: 38%"},
                 {2048, 2048, 100, "Memory: 100%"},
                 {500, 0, 0, "Memory: 0%"},
                 {0, 0, 0, "Memory: 0%"}};
    for (const auto& c : cases) {
        TUiResourceStatus::ReadMemory = [&] { return TUiMemoryReading{c.available, c.total}; };
        pane->TimerExpired();
        EXPECT_EQ(pane->FreePercent(), c.percent) << c.available << "/" << c.total;
        EXPECT_EQ(pane->FreeKB(), c.available);
        if (c.percent != 0) {
            EXPECT_EQ(pane->Hint(), c.hint);
        }
    }
    // Renaming text 1 rebuilds the hint at once from the last reading, 0 of 0. Then 1234567 of
    // 2469134 is exactly half, which gives 50%.
    pane->ResourceStrings()->Set(1, "Page file");
    EXPECT_EQ(pane->Hint(), "Page file: 0%");
    TUiResourceStatus::ReadMemory = [] { return TUiMemoryReading{1234567, 2469134}; };
    pane->TimerExpired();
    EXPECT_EQ(pane->Hint(), "Page file: 50%");
    // In text style the caption shows the free kilobytes with thousands separators and a " KB"
    // suffix.
    pane->SetDisplayStyle(dsText);
    Application->ProcessMessages();
    EXPECT_EQ(pane->Caption(), FloatToStrF(1234567, ffNumber, 10, 0) + " KB");
    // Without the hook the pane reads the system again, and the result must be above zero.
    TUiResourceStatus::ReadMemory = nullptr;
    pane->TimerExpired();
    EXPECT_GT(pane->FreePercent(), 0) << "the system's page file";
}

// Settings of older releases are read and dropped: the resource type (an identifier) and the
// texts for user and GDI resources.
TEST_F(PollingTest, ResourceSettingsOfOlderFormsAreReadAndDropped) {
    // Writes by hand a stream with the property names of older releases, followed by the integer
    // 4711. The first property is read into the pane, the two text properties into
    // ResourceStrings. Reading 4711 back afterwards shows that all three were used up exactly,
    // while the type stays rtMemory and the current texts keep their defaults.
    auto* pane = AddPane<TUiResourceStatus>(120);
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WritePropName("ResourceType");
        writer.WriteIdent("rtSystem");
        writer.WritePropName("User");
        writer.WriteString("User");
        writer.WritePropName("GDI");
        writer.WriteString("GDI");
        writer.WriteInteger(4711);
    }
    stream.SetPosition(0);
    TReader reader(&stream);
    reader.ReadProperty(pane);
    reader.ReadProperty(pane->ResourceStrings());
    reader.ReadProperty(pane->ResourceStrings());
    EXPECT_EQ(reader.ReadInteger(), 4711);
    EXPECT_EQ(pane->ResourceType(), rtMemory);
    EXPECT_EQ(pane->ResourceStrings()->System(), "System");
    EXPECT_EQ(pane->ResourceStrings()->Memory(), "Memory");
}

// With no border and no frame the bar uses the full 104 pixels. A reading of 1 of 4 is 25% free,
// which gives 26 red columns, each Height - 2 pixels high. Choosing the LED style turns
// ShowPercent off.
TEST_F(PollingTest, ResourceBarShowsTheFreeShare) {
    auto* pane = AddPane<TUiResourceStatus>(104);
    pane->SetBorderWidth(0);
    pane->SetFrameStyle(fsNone);
    pane->SetBarColor(clRed);
    TUiResourceStatus::ReadMemory = [] { return TUiMemoryReading{1, 4}; };
    pane->TimerExpired();
    Application->ProcessMessages();
    Snapshot shot(form);
    EXPECT_EQ(shot.Count(Area(pane), clRed), 26 * (pane->Height() - 2));
    pane->SetBarStyle(bsLED);
    EXPECT_FALSE(pane->ShowPercent());
}

}  // namespace

namespace {

// The pane written to a form stream and read back into a fresh one of its class.
template <class T> T* RoundTrip(T* pane, TComponent* owner, std::string* bytes = nullptr) {
    // The bytes are copied out before the rewind, so a test can search the stream. The copy is
    // owned by `owner` and freed with it.
    TMemoryStream stream;
    WriteComponentToStream(&stream, pane);
    if (bytes) bytes->assign(static_cast<const char*>(stream.Memory()), stream.Size());
    stream.SetPosition(0);
    auto* copy = new T(owner);
    ReadComponentFromStream(&stream, copy);
    return copy;
}

// The clock keeps its format, frame and fill colour, and setting a fill colour leaves
// ParentFillColor false. Unchanged key texts leave no "KeyStrings" entry in the stream; after one
// is changed, both the changed and the unchanged texts read back. The progress pane reads back 3
// of 8 parts, which gives a Percent of 38.
TEST_F(PollingTest, PaneSettingsSurviveAFormStream) {
    auto* clock = AddPane<TUiClockStatus>();
    clock->SetFormat("hh:nn");
    clock->SetFrameStyle(fsLowered);
    clock->SetFillColor(clAqua);
    EXPECT_EQ(RoundTrip(clock, form)->Format(), "hh:nn");
    auto* key = AddPane<TUiKeyStatus>();
    std::string bytes;
    RoundTrip(key, form, &bytes);
    EXPECT_EQ(bytes.find("KeyStrings"), std::string::npos) << "unchanged texts are not stored";
    key->SetKey(tkInsert);
    key->SetKeyOffAppearance(koaDimmed);
    key->KeyStrings()->Set(4, "OVR");
    auto* keyCopy = RoundTrip(key, form);
    EXPECT_EQ(keyCopy->Key(), tkInsert);
    EXPECT_EQ(keyCopy->KeyOffAppearance(), koaDimmed);
    EXPECT_EQ(keyCopy->KeyStrings()->Overwrite(), "OVR");
    EXPECT_EQ(keyCopy->KeyStrings()->CapsLock(), "CAPS");
    auto* progress = AddPane<TUiProgressStatus>();
    progress->SetTotalParts(8);
    progress->SetPartsComplete(3);
    progress->SetBarStyle(bsGradient);
    progress->SetGradientDirection(gdVerticalEnd);
    auto* progressCopy = RoundTrip(progress, form);
    EXPECT_EQ(progressCopy->TotalParts(), 8u);
    EXPECT_EQ(progressCopy->PartsComplete(), 3u);
    EXPECT_EQ(progressCopy->Percent(), 38);
    EXPECT_EQ(progressCopy->BarStyle(), bsGradient);
    EXPECT_EQ(progressCopy->GradientDirection(), gdVerticalEnd);
    auto* clockCopy = RoundTrip(clock, form);
    EXPECT_EQ(clockCopy->FrameStyle(), fsLowered);
    EXPECT_EQ(clockCopy->FillColor(), clAqua);
    EXPECT_FALSE(clockCopy->ParentFillColor());
}

}  // namespace
