// A component whose notification raises, once, when a component of the watched class goes:
// freeing that component then fails, as a handler run while a component is freed may.
#pragma once

#include "cl_component.h"
#include "cl_except.h"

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
