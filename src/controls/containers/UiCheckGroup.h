// The control library's check group: a group box holding one check box per line of Items,
// laid out in columns, each with its own check state; OnChange reports a changed item.
#pragma once

#include <functional>

#include "UiGroupItems.h"
#include "UiIntegerList.h"

class TUiCustomCheckGroup;

using TStateChangeEvent = std::function<void(TObject* sender, int index, TCheckBoxState newState)>;

// One item check box of a check group.
class TUiGroupCheck : public TUiGroupItem<TUiCustomCheckBox> {
    CL_CLASS(TUiGroupCheck, TUiCustomCheckBox)

    explicit TUiGroupCheck(TUiCustomCheckGroup* group);

protected:
    ~TUiGroupCheck() override = default;
};

class TUiCustomCheckGroup : public TUiCustomItemGroup {
    CL_COMPONENT_CLASS(TUiCustomCheckGroup, TUiCustomItemGroup)

    explicit TUiCustomCheckGroup(TComponent* owner);

    bool AllowGrayed() const { return allowGrayed_; }
    virtual void SetAllowGrayed(bool value);
    virtual TUiGroupCheck* GetChecks(int index) const;
    virtual void SetCheckCount(int count) { TUiCustomItemGroup::SetItemCount(count); }
    virtual void ArrangeChecks() { TUiCustomItemGroup::ArrangeItems(); }
    virtual void UpdateChecks() { TUiCustomItemGroup::UpdateItems(); }
    virtual bool GetItemChecked(int index) const;
    virtual void SetItemChecked(int index, bool value);
    virtual TCheckBoxState GetItemState(int index) const;
    virtual void SetItemState(int index, TCheckBoxState state);

    // The states travel as "CheckStates", one per item, applied once loading ends.
    void DefineProperties(TFiler* filer) override;
    void Loaded() override;

    TStateChangeEvent OnChange;

protected:
    ~TUiCustomCheckGroup() override = default;
    virtual void Change(int index, TCheckBoxState state);
    TUiCustomGlyphButton* CreateItem() override;
    void SetItemCount(int count) final { SetCheckCount(count); }
    void ArrangeItems() final { ArrangeChecks(); }
    void UpdateItems() final { UpdateChecks(); }
    // Every layout also gives each check box the group's AllowGrayed.
    void ApplyLook(TUiCustomGlyphButton* item) override;

private:
    void CheckClicked(TObject* sender);
    void ReadCheckStates(TReader* reader);
    void WriteCheckStates(TWriter* writer);

    bool allowGrayed_ = false;
    // The streamed check states, applied once loading ends; repeated states are kept.
    TUiIntegerList storedStates_;
};

class TUiCheckGroup : public TUiCustomCheckGroup {
    CL_COMPONENT_CLASS(TUiCheckGroup, TUiCustomCheckGroup)

    explicit TUiCheckGroup(TComponent* owner) : TUiCustomCheckGroup(owner) {}

protected:
    ~TUiCheckGroup() override = default;
};
