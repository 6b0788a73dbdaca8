/*
 * Tests the shared device-change handler and the drive-info cache lock. A WM_DEVICECHANGE sent to
 * the handler's window reaches no registered method during the send. The methods are called only
 * when the application processes its messages, as CM_UIDEVICECHANGE with the event in WParam, in
 * the order they were added. The handler is one shared instance, so each test removes every
 * registration it adds and restores the active state, leaving the count where it began.
 */
#include "UiShellDrives.h"
#include "raised_by.h"
#include "shell_fixture.h"
#include "shown_form.h"

#include <dbt.h>
#include <objidl.h>

namespace {

// Records the device events its two methods receive.
class TDriveWatcher {
public:
    // Two methods on one object give two distinct registrations, and the recorded name shows which
    // of them ran.
    void First(TObject* sender, TMessage& message) { Record("first", sender, message); }
    void Second(TObject* sender, TMessage& message) { Record("second", sender, message); }
    std::vector<std::string> calls;
    TObject* lastSender = nullptr;
    UINT lastMessage = 0;
    WPARAM lastEvent = 0;

private:
    // Only the last call's sender, message and event are kept; the order of all calls lives in
    // calls.
    void Record(const char* name, TObject* sender, TMessage& message) {
        calls.push_back(name);
        lastSender = sender;
        lastMessage = message.Msg;
        lastEvent = message.WParam;
    }
};

// A handler whose refresh fails, as a list's does when the drives folder cannot be had.
class TFailingWatcher {
public:
    // Throws as a Refresh does when the drives folder cannot be had; the EOleSysError carries
    // E_FAIL.
    void Refresh(TObject*, TMessage&) { throw EOleSysError("no drives folder", E_FAIL); }
};

// A handler whose refresh removes a registration, as freeing a control removes the control's.
class TRemovingWatcher {
public:
    // Removes whichever registration the case put in removed, from the shared handler, while that
    // handler is still calling its registrations.
    void Refresh(TObject*, TMessage&) { UiDeviceChangeHandler()->Remove(removed); }
    TUiDeviceChangeEvent removed;
};

// The send delivers WM_DEVICECHANGE synchronously, but the tests show the registered methods run
// only after ProcessMessages.
void Broadcast(TUiDeviceChangeHandler* handler, WPARAM event) {
    SendMessageA(handler->Handle(), WM_DEVICECHANGE, event, 0);
}

TEST(DeviceChangeHandler, PassesDeviceEventsOnAfterTheBroadcast) {
    TUiDeviceChangeHandler* handler = UiDeviceChangeHandler();
    // Both calls return the same object, which is why state left behind would leak into later
    // tests.
    EXPECT_EQ(handler, UiDeviceChangeHandler());
    TDriveWatcher watcher;
    const auto first = DeviceChangeMethod<&TDriveWatcher::First>(&watcher);
    const auto second = DeviceChangeMethod<&TDriveWatcher::Second>(&watcher);
    handler->Add(first);
    handler->Add(second);
    // The same method may be registered twice, and then it is called twice per event.
    handler->Add(first);

    Broadcast(handler, DBT_DEVICEARRIVAL);
    // Nothing runs during the send itself; the calls wait for the message queue.
    EXPECT_TRUE(watcher.calls.empty());
    Application->ProcessMessages();
    EXPECT_EQ((std::vector<std::string>{"first", "second", "first"}), watcher.calls);
    EXPECT_EQ(handler, watcher.lastSender);
    // The watchers see CM_UIDEVICECHANGE, not WM_DEVICECHANGE, with the original event kept in
    // WParam.
    EXPECT_EQ(CM_UIDEVICECHANGE, watcher.lastMessage);
    EXPECT_EQ(static_cast<WPARAM>(DBT_DEVICEARRIVAL), watcher.lastEvent);

    watcher.calls.clear();
    // Removes one of the two registrations of first, the earlier one: the next broadcast gives
    // "second", "first".
    handler->Remove(first);
    TDriveWatcher other;
    // A method bound to another object is a different registration, so this removes nothing and
    // second is still called.
    handler->Remove(DeviceChangeMethod<&TDriveWatcher::Second>(&other));
    Broadcast(handler, DBT_DEVICEREMOVECOMPLETE);
    Application->ProcessMessages();
    EXPECT_EQ((std::vector<std::string>{"second", "first"}), watcher.calls);
    EXPECT_EQ(static_cast<WPARAM>(DBT_DEVICEREMOVECOMPLETE), watcher.lastEvent);

    watcher.calls.clear();
    // While inactive, the handler ignores broadcasts entirely.
    handler->SetActive(false);
    Broadcast(handler, DBT_DEVICEARRIVAL);
    Application->ProcessMessages();
    EXPECT_TRUE(watcher.calls.empty());
    // Re-activated before cleanup so that later tests find the handler active.
    handler->SetActive(true);
    handler->Remove(second);
    handler->Remove(first);
    EXPECT_EQ(0, handler->Count());
}

TEST(DeviceChangeHandler, AFailingHandlerIsReportedAndTheOthersStillHearOfTheDevice) {
    TUiDeviceChangeHandler* handler = UiDeviceChangeHandler();
    TFailingWatcher failing;
    TDriveWatcher watcher;
    const auto refresh = DeviceChangeMethod<&TFailingWatcher::Refresh>(&failing);
    const auto first = DeviceChangeMethod<&TDriveWatcher::First>(&watcher);
    handler->Add(refresh);
    handler->Add(first);
    std::vector<std::string> reported;
    TObject* reporter = nullptr;
    // The failure is caught by the handler and passed to Application's exception reporting, with
    // the handler as sender.
    Application->OnException = [&](TObject* sender, Exception* e) {
        reporter = sender;
        reported.push_back(e->Message().c_str());
    };
    Broadcast(handler, DBT_DEVICEARRIVAL);
    Application->ProcessMessages();
    // Cleared before the locals captured by reference go out of scope.
    Application->OnException = nullptr;
    handler->Remove(refresh);
    handler->Remove(first);
    // first, added after the failing method, still hears of the device.
    EXPECT_EQ((std::vector<std::string>{"first"}), watcher.calls);
    EXPECT_EQ((std::vector<std::string>{"no drives folder"}), reported);
    EXPECT_EQ(handler, reporter);
}

TEST(DeviceChangeHandler, AHandlerRemovedDuringTheBroadcastIsNotCalledAndNoOtherIsSkipped) {
    TUiDeviceChangeHandler* handler = UiDeviceChangeHandler();
    TRemovingWatcher remover;
    TDriveWatcher watcher;
    const auto refresh = DeviceChangeMethod<&TRemovingWatcher::Refresh>(&remover);
    const auto first = DeviceChangeMethod<&TDriveWatcher::First>(&watcher);
    const auto second = DeviceChangeMethod<&TDriveWatcher::Second>(&watcher);
    struct Case {
        TUiDeviceChangeEvent removed;
        std::vector<std::string> calls;
    } cases[] = {{first, {"second"}}, {refresh, {"first", "second"}}};
    for (const Case& c : cases) {
        handler->Add(refresh);
        handler->Add(first);
        handler->Add(second);
        remover.removed = c.removed;
        watcher.calls.clear();
        Broadcast(handler, DBT_DEVICEARRIVAL);
        Application->ProcessMessages();
        EXPECT_EQ(c.calls, watcher.calls);
        // Removes all three, including one the broadcast already removed; removing an absent
        // registration leaves the count unchanged, as the check below shows.
        for (const auto& registered : {refresh, first, second}) handler->Remove(registered);
        EXPECT_EQ(0, handler->Count());
    }
}

TEST(DeviceChangeHandler, DeletingOutsideTheListRaisesTheListsIndexError) {
    TUiDeviceChangeHandler* handler = UiDeviceChangeHandler();
    TDriveWatcher watcher;
    const auto first = DeviceChangeMethod<&TDriveWatcher::First>(&watcher);
    const auto second = DeviceChangeMethod<&TDriveWatcher::Second>(&watcher);
    // The handler may already hold registrations made elsewhere, so indices are taken relative to
    // this count.
    const int before = handler->Count();
    handler->Add(first);
    handler->Add(second);
    // -1 is below the list, and before + 2 is one past its last index, since the count is now
    // before + 2; the message names the index.
    for (const int index : {-1, before + 2})
        EXPECT_EQ(RaisedBy([&] { handler->DeleteItem(index); }),
                  "List index out of bounds (" + std::to_string(index) + ")");
    // The failed deletions changed nothing.
    EXPECT_EQ(before + 2, handler->Count());
    // Index before is first's registration, so only second hears the next broadcast.
    handler->DeleteItem(before);
    Broadcast(handler, DBT_DEVICEARRIVAL);
    Application->ProcessMessages();
    EXPECT_EQ((std::vector<std::string>{"second"}), watcher.calls);
    handler->Remove(second);
    EXPECT_EQ(before, handler->Count());
}

// Flushing is measured by the COM task allocations it makes; two locks and one unlock leave the
// count at 1, so no flush happens until the second unlock.
TEST(FlushDriveInfoCache, FlushesUnlessLockedAndLocksNest) {
    TCountingMallocSpy spy;
    // ASSERT stops the test if the spy could not be registered, so nothing is counted against an
    // absent spy.
    ASSERT_EQ(S_OK, CoRegisterMallocSpy(&spy));
    auto flushAllocations = [&spy] {
        const int before = spy.allocations;
        FlushDriveInfoCache();
        return spy.allocations - before;
    };
    EXPECT_GT(flushAllocations(), 0);
    LockFlushDriveInfoCache();
    LockFlushDriveInfoCache();
    UnlockFlushDriveInfoCache();
    EXPECT_EQ(1, gFlushDriveInfoSem);
    EXPECT_EQ(0, flushAllocations());
    UnlockFlushDriveInfoCache();
    EXPECT_EQ(0, gFlushDriveInfoSem);
    EXPECT_GT(flushAllocations(), 0);
    CoRevokeMallocSpy();
}

TEST(IsNetworkDriveConnected, LocalDrivesAreNoNetworkConnections) {
    // Drive C is expected to be a local drive, never a network connection.
    EXPECT_FALSE(IsNetworkDriveConnected('C'));
}

}  // namespace
