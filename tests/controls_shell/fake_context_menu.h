// A context menu of the test's own, a folder that offers it for its items, and a folder that
// cannot compare its items.
#pragma once

#include <windows.h>

#include <vector>

#include "UiShellIntf.h"
#include "UiShellUtils.h"

// A context menu of verbs ("open", "copy" unless others are given) after one item of the
// control's own, with or without the second interface; records what it is asked.
class TFakeContextMenu : public IContextMenu2_NRC {
public:
    // The count starts at 1 for the test's own reference. Release only counts down and never
    // deletes, so the test owns the object and can read from References what the control left
    // unreleased.
    explicit TFakeContextMenu(bool secondInterface) : secondInterface_(secondInterface) {}
    ULONG References() const { return references_; }
    // When set, QueryContextMenu adds nothing and reports out of memory.
    bool failQuery = false;
    std::vector<const char*> verbs{"open", "copy"};
    // Holds the message of each HandleMenuMsg call, in order.
    std::vector<UINT> forwarded;
    // Holds the low word of lpVerb from each InvokeCommand call, which is the command offset when
    // the caller passes an index.
    std::vector<UINT> invoked;
    CMINVOKECOMMANDINFO lastInvoke{};

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        // IContextMenu2 is answered only when asked for at construction, so the control can be
        // driven with and without message forwarding.
        if (iid == IID_IUnknown || iid == IID_IContextMenu ||
            (secondInterface_ && iid == IID_IContextMenu2)) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }
    // Puts an item with identifier 5 at the given position, then each verb after it with
    // identifiers counting up from first. The result code is the verb count, so item 5 is not
    // counted. For example, with first at 100 and two verbs, the identifiers are 100 and 101 and
    // the code is 2.
    HRESULT STDMETHODCALLTYPE QueryContextMenu(HMENU menu, UINT position, UINT first, UINT,
                                               UINT) override {
        if (failQuery) return E_OUTOFMEMORY;
        InsertMenuA(menu, position, MF_BYPOSITION, 5, "Own item");
        for (UINT i = 0; i < verbs.size(); ++i)
            InsertMenuA(menu, position + 1 + i, MF_BYPOSITION, first + i, verbs[i]);
        return MAKE_HRESULT(SEVERITY_SUCCESS, 0, verbs.size());
    }
    HRESULT STDMETHODCALLTYPE InvokeCommand(CMINVOKECOMMANDINFO* info) override {
        lastInvoke = *info;
        invoked.push_back(LOWORD(reinterpret_cast<UINT_PTR>(info->lpVerb)));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCommandString(UINT_PTR offset, UINT type, UINT*, LPSTR text,
                                               UINT size) override {
        // Offsets past the verb list are rejected before indexing it.
        if (offset >= verbs.size()) return E_INVALIDARG;
        // GCS_VERBA gives the verb itself, and GCS_HELPTEXTA gives "Opens it" for offset 0 and
        // "Copies it" for any other offset. Every other type returns E_NOTIMPL.
        const char* answer = type == GCS_VERBA ? verbs[offset]
                             : type == GCS_HELPTEXTA ? (offset ? "Copies it" : "Opens it")
                                                     : nullptr;
        if (!answer) return E_NOTIMPL;
        // lstrcpynA copies at most size characters including the terminator, cutting longer
        // answers short.
        lstrcpynA(text, answer, size);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE HandleMenuMsg(UINT message, WPARAM, LPARAM) override {
        forwarded.push_back(message);
        return S_OK;
    }

private:
    bool secondInterface_;
    ULONG references_ = 1;
};

// A shell folder as the shell gives it, except that it offers its own context menu for items
// and notes the item lists it is asked about.
class TMenuOfferingFolder : public IShellFolder_NRC {
public:
    // Takes a reference on the wrapped folder, which the destructor releases. The menu gets no
    // reference here and must outlive this object.
    TMenuOfferingFolder(IShellFolder_NRC* folder, IContextMenu_NRC* menu)
        : folder_(folder), menu_(menu) {
        folder_->AddRef();
    }
    ~TMenuOfferingFolder() { folder_->Release(); }
    // The bytes of each item list the folder was asked a context menu for.
    std::vector<std::vector<BYTE>> asked;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (iid == IID_IUnknown || iid == IID_IShellFolder) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override { return --references_; }
    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND owner, IBindCtx* context, LPWSTR name,
                                               ULONG* eaten, PIDLIST_RELATIVE* pidl,
                                               ULONG* attributes) override {
        return folder_->ParseDisplayName(owner, context, name, eaten, pidl, attributes);
    }
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND owner, SHCONTF flags,
                                          IEnumIDList** items) override {
        return folder_->EnumObjects(owner, flags, items);
    }
    HRESULT STDMETHODCALLTYPE BindToObject(PCUIDLIST_RELATIVE pidl, IBindCtx* context, REFIID iid,
                                           void** object) override {
        return folder_->BindToObject(pidl, context, iid, object);
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(PCUIDLIST_RELATIVE pidl, IBindCtx* context,
                                            REFIID iid, void** object) override {
        return folder_->BindToStorage(pidl, context, iid, object);
    }
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM column, PCUIDLIST_RELATIVE a,
                                         PCUIDLIST_RELATIVE b) override {
        return folder_->CompareIDs(column, a, b);
    }
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND owner, REFIID iid, void** object) override {
        return folder_->CreateViewObject(owner, iid, object);
    }
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT count, PCUITEMID_CHILD_ARRAY items,
                                              SFGAOF* attributes) override {
        return folder_->GetAttributesOf(count, items, attributes);
    }
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND owner, UINT count, PCUITEMID_CHILD_ARRAY items,
                                            REFIID iid, UINT* reserved, void** object) override {
        // Only IContextMenu requests are diverted; every other UI object comes from the wrapped
        // folder.
        if (iid != IID_IContextMenu)
            return folder_->GetUIObjectOf(owner, count, items, iid, reserved, object);
        for (UINT i = 0; i < count; ++i) {
            const BYTE* bytes = reinterpret_cast<const BYTE*>(items[i]);
            // Copies the bytes of each item list, up to the length IdListLen gives, so they can be
            // checked after the caller frees the lists.
            asked.emplace_back(bytes, bytes + IdListLen(items[i]));
        }
        // The menu's QueryInterface adds a reference, which the caller must release.
        return menu_->QueryInterface(iid, object);
    }
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(PCUITEMID_CHILD pidl, SHGDNF flags,
                                               STRRET* name) override {
        return folder_->GetDisplayNameOf(pidl, flags, name);
    }
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND owner, PCUITEMID_CHILD pidl, LPCWSTR name,
                                        SHGDNF flags, PITEMID_CHILD* out) override {
        return folder_->SetNameOf(owner, pidl, name, flags, out);
    }

private:
    IShellFolder_NRC* folder_;
    IContextMenu_NRC* menu_;
    ULONG references_ = 1;
};

// A folder as the shell gives it whose comparisons all fail, with a code whose low word reads
// as "less" (E_UNEXPECTED).
class TUncomparableFolder : public TMenuOfferingFolder {
public:
    explicit TUncomparableFolder(IShellFolder_NRC* folder) : TMenuOfferingFolder(folder, nullptr) {}
    // The result does not depend on the column or the items, so every comparison the control makes
    // fails.
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM, PCUIDLIST_RELATIVE, PCUIDLIST_RELATIVE) override {
        return E_UNEXPECTED;
    }
};
