/*
 * Checks two pieces of COM plumbing: TUiComStartup, which reports whether it started COM on the
 * thread, and the declared drop target interface, through which OLE must be able to call a target
 * written against it. Each startup case runs on a new thread, so the test runner's own COM state
 * stays out of the way. The drag test runs a real OLE drag: a topmost popup window registers a
 * recording target, a scripted source moves the cursor in and out of it, and DoDragDrop drives the
 * calls the target records. These COM objects live on the stack and are never deleted by a
 * Release.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "UiShellIntf.h"
#include "shown_form.h"

namespace {

// Registers the application environment once for the whole test program; the pointer is kept only
// so the call runs during static initialisation.
const auto* environment = ::testing::AddGlobalTestEnvironment(new AppEnvironment);

// Runs the body on a thread of its own, where COM has not been started yet.
void OnFreshThread(const std::function<void()>& body) { std::thread(body).join(); }

TEST(ComStartup, StartsAndStopsComOnlyWhenItStartedIt) {
    OnFreshThread([] {
        TUiComStartup startup;
        startup.Start();
        EXPECT_TRUE(startup.StartedHere());
        startup.Stop();
        const HRESULT again = CoInitialize(nullptr);
        EXPECT_EQ(S_OK, again);  // stopped: COM is down again
        CoUninitialize();
    });
    OnFreshThread([] {
        // The thread starts COM itself before the object exists, so Start finds it running and
        // must report that it did not start it.
        ASSERT_EQ(S_OK, CoInitialize(nullptr));
        TUiComStartup startup;
        startup.Start();
        EXPECT_FALSE(startup.StartedHere());
        startup.Stop();
        CoUninitialize();
        // The thread's own start still stands after our stop and its own uninitialisation.
        EXPECT_EQ(S_FALSE, CoInitialize(nullptr));
        // Two calls: one for the initialisation just above and one for the count still standing
        // from before.
        CoUninitialize();
        CoUninitialize();
    });
}

// A drop target of ours, laid out through the declared interface, recording its calls.
class TRecordingDropTarget : public IDropTarget_NRC {
public:
    // The order of distinct calls the target received.
    std::vector<std::string> calls;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IDropTarget) {
            *object = this;
            // This QueryInterface adds a reference, so counts taken through it show in References.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        return Record("DragEnter", effect);
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD, POINTL, DWORD* effect) override {
        return Record("DragOver", effect);
    }
    HRESULT STDMETHODCALLTYPE DragLeave() override { return Record("DragLeave", nullptr); }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject*, DWORD, POINTL, DWORD* effect) override {
        return Record("Drop", effect);
    }
    ULONG References() const { return references_; }

private:
    HRESULT Record(const char* call, DWORD* effect) {
        // Repeats of the same call fold into one entry, since DragOver can arrive many times while
        // the cursor waits; this keeps the expected list stable.
        if (calls.empty() || calls.back() != call) calls.push_back(call);
        // Every call that carries an effect answers copy, the only effect the source allows.
        if (effect) *effect = DROPEFFECT_COPY;
        return S_OK;
    }
    // Starts at 0, so after RevokeDragDrop it shows whether registration gave back every reference
    // it took.
    ULONG references_ = 0;
};

// Moves the cursor along a script at each question and drops at its end.
class TScriptedDropSource : public IDropSource_NRC {
public:
    explicit TScriptedDropSource(std::vector<POINT> path) : path_(std::move(path)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IDropSource) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Fixed answers: the source is on the stack and is never deleted by a Release.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL, DWORD) override {
        // Each question moves the cursor to the next scripted point; once the script is used up
        // the source asks to drop where the cursor is.
        if (step_ >= path_.size()) return DRAGDROP_S_DROP;
        SetCursorPos(path_[step_].x, path_[step_].y);
        ++step_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override {
        return DRAGDROP_S_USEDEFAULTCURSORS;
    }

private:
    std::vector<POINT> path_;
    size_t step_ = 0;
};

// A data object that offers nothing: the drag itself is what the test watches.
class TEmptyDataObject : public IDataObject_NRC {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IDataObject) {
            *object = this;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC*, STGMEDIUM*) override { return DV_E_FORMATETC; }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override {
        return DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC*) override { return DV_E_FORMATETC; }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        // The out record's device pointer is cleared even though the call fails.
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
        return OLE_E_ADVISENOTSUPPORTED;
    }
};

// A plain top-level window that the cursor can be over (static controls are transparent to
// hit tests).
HWND CreatePlainWindow() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ShellIntfTestWindow";
    RegisterClassA(&windowClass);
    // Topmost and visible so the scripted points land on it; it spans 100 to 300 on both axes.
    return CreateWindowExA(WS_EX_TOPMOST, windowClass.lpszClassName, "", WS_POPUP | WS_VISIBLE,
                           100, 100, 200, 200, nullptr, nullptr, windowClass.hInstance, nullptr);
}

// The path visits each point for several questions, so that the drag sees it.
std::vector<POINT> Path(std::initializer_list<POINT> points) {
    std::vector<POINT> path;
    // Five copies of each point.
    for (const POINT& point : points) path.insert(path.end(), 5, point);
    return path;
}

TEST(DropTargetDeclaration, RegisteredTargetReceivesTheDragInTableOrder) {
    HWND window = CreatePlainWindow();
    ASSERT_TRUE(window);
    TRecordingDropTarget target;
    ASSERT_EQ(S_OK, RegisterDragDrop(window, &target));
    EXPECT_GT(target.References(), 0u);

    // The cursor starts inside the window, so the drag is over it from the start.
    SetCursorPos(200, 200);
    const POINT inside{210, 210}, outside{600, 600};
    TScriptedDropSource source(Path({inside, outside, inside}));
    TEmptyDataObject data;
    DWORD effect = 0;
    // DoDragDrop runs its own loop, asking the source whether to go on and calling the target's
    // methods, until the source drops.
    const HRESULT result = DoDragDrop(&data, &source, DROPEFFECT_COPY, &effect);

    EXPECT_EQ(DRAGDROP_S_DROP, result);
    EXPECT_EQ(DROPEFFECT_COPY, effect);
    // Inside, outside and back inside gives enter, over, leave, then enter, over and the drop.
    const std::vector<std::string> expected{"DragEnter", "DragOver", "DragLeave",
                                            "DragEnter", "DragOver", "Drop"};
    EXPECT_EQ(expected, target.calls);
    EXPECT_EQ(S_OK, RevokeDragDrop(window));
    // Revoking gives back every reference the registration took.
    EXPECT_EQ(0u, target.References());
    DestroyWindow(window);
}

}  // namespace
