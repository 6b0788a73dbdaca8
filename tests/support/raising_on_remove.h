// A component whose notification raises, once, when a component of the watched class goes:
// freeing that component then fails, as a handler run while a component is freed may.
#pragma once

#include <functional>
#include <vector>

#include "cl_component.h"
#include "cl_dialogs.h"
#include "cl_except.h"
#include "cl_forms.h"
#include "cl_hooks.h"

class TRaisingOnRemove : public TComponent {
public:
    TRaisingOnRemove(TComponent* owner, const TMetaClass* watched)
        : TComponent(owner), watched_(watched) {}
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (armed_ && operation == opRemove && component->InheritsFrom(watched_)) {
            armed_ = false;
            throw Exception("freeing failed");
        }
    }

protected:
    ~TRaisingOnRemove() override = default;

private:
    const TMetaClass* watched_;
    bool armed_ = true;
};

// Runs `work`, which shows a common dialog (answered as cancelled) through a message, with the
// freeing of that dialog made to fail once; answers the errors the application reported, and
// frees the dialog after.
inline std::vector<AnsiString> ReportedWhenFreeingTheDialogFails(
    TComponent* owner, const std::function<void()>& work) {
    auto* raiser = new TRaisingOnRemove(owner, TCommonDialog::StaticClass());
    TCommonDialog* shown = nullptr;
    Hooks().ExecuteDialog = [&](TCommonDialog& dialog) {
        shown = &dialog;
        dialog.FreeNotification(raiser);
        return false;
    };
    std::vector<AnsiString> reported;
    Application->OnException = [&](TObject*, Exception* e) { reported.push_back(e->Message()); };
    work();
    Application->OnException = nullptr;
    Hooks().ExecuteDialog = nullptr;
    if (shown) TObject::Free(shown);  // the freeing that failed, done now
    return reported;
}
