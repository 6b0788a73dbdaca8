/*
 * Routes actions from their clients to whatever handles them, and spreads an action's property
 * changes to the links of its clients. A contained action asks its list's OnExecute or OnUpdate
 * first, then the application, then its own handler. Without OnExecute, the action is sent as a
 * message to the active form's controls. TCustomAction's setters push a new value to each link
 * whose Is*Linked test passes, store it, then call Change. Actions and links point at each other,
 * and destruction on either side clears the other's entry. Handlers may free the action, so
 * lifelines are checked after calls.
 */
#include "cl_actions.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

#include "cl_forms.h"
#include "cl_imagelist.h"
#include "cl_listwalk.h"

namespace {

// Asks each step in turn until one handles the action; a step whose handler freed the action
// ends the round as handled.
bool FirstToHandle(const TComponent* action, std::initializer_list<std::function<bool()>> steps) {
    // The watch is taken before any step runs, so a step that frees the action stops the loop
    // before later steps touch it.
    const TLifeline::TWatch watch = action->Watch();
    for (const auto& step : steps)
        if (step() || watch.Ended()) return true;
    return false;
}

void InstallActionLinks() {
    // Installs the factory once and leaves one already set elsewhere in place.
    if (!DefaultControlActionLinkClass)
        DefaultControlActionLinkClass = [](TControl* client) -> TControlActionLinkBase* {
            return new TControlActionLink(client);
        };
}

}  // namespace

TBasicAction::TBasicAction(TComponent* owner) : TComponent(owner) { InstallActionLinks(); }

void TBasicAction::BeforeDestruction() {
    // Links may outlive the action: nulling their pointer stops their destructor from
    // unregistering from a freed action.
    for (TActionLink* link : clients_) link->action_ = nullptr;
    clients_.clear();
    TComponent::BeforeDestruction();
}

// The handlers run from a copy: a handler may free the action.
bool TBasicAction::Execute() {
    const TNotifyEvent handler = OnExecute;
    // Without a handler the result is whether some control took the action.
    if (!handler) return DispatchActionToControls(this, true);
    handler(this);
    return true;
}

bool TBasicAction::Update() {
    const TNotifyEvent handler = OnUpdate;
    if (!handler) return DispatchActionToControls(this, false);
    handler(this);
    return true;
}

// By default no target is handled, so TComponent::ExecuteAction and UpdateAction return false for
// a basic action.
bool TBasicAction::HandlesTarget(TObject*) { return false; }

void TBasicAction::ExecuteTarget(TObject*) {}

void TBasicAction::UpdateTarget(TObject*) {}

bool DispatchActionToControls(TBasicAction* action, bool execute) {
    // Screen and Application may both be null; with no form at all the action counts as not
    // handled.
    TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
    if (!form && Application) form = Application->MainForm();
    if (!form) return false;
    // The form's nonzero reply means a control took the action.
    return form->Perform(execute ? CM_ACTIONEXECUTE : CM_ACTIONUPDATE, 0,
                         reinterpret_cast<LPARAM>(action)) != 0;
}

void TBasicAction::RegisterChanges(TActionLink* link) {
    // Registering a link twice keeps one entry, so Change reaches it once.
    if (std::find(clients_.begin(), clients_.end(), link) == clients_.end())
        clients_.push_back(link);
}

void TBasicAction::UnRegisterChanges(TActionLink* link) {
    // Removes every entry of the link; an unknown link leaves the list unchanged.
    clients_.erase(std::remove(clients_.begin(), clients_.end(), link), clients_.end());
}

// A link's handler may free other links, or the action: those gone are skipped.
void TBasicAction::Change() {
    const TLifeline::TWatch watch = Watch();
    AnyStillListed(clients_, [](TActionLink* link) { link->Change(); }, &watch);
}

void TContainedAction::BeforeDestruction() {
    // Leaving the list first removes this action from the list's actions_, so the list holds no
    // pointer to it afterwards.
    SetActionList(nullptr);
    TBasicAction::BeforeDestruction();
}

bool TContainedAction::Execute() {
    // The first step that returns true ends the round: a list or application handler that takes
    // the action keeps OnExecute from running.
    return FirstToHandle(this, {[this] { return actionList_ && actionList_->ExecuteAction(this); },
                                [this] { return Application && Application->ExecuteAction(this); },
                                [this] { return TBasicAction::Execute(); }});
}

bool TContainedAction::Update() {
    return FirstToHandle(this, {[this] { return actionList_ && actionList_->UpdateAction(this); },
                                [this] { return Application && Application->UpdateAction(this); },
                                [this] { return TBasicAction::Update(); }});
}

void TContainedAction::SetActionList(TCustomActionList* list) {
    // Setting the same list again would otherwise remove and re-add the action, moving it to the
    // end.
    if (list == actionList_) return;
    if (actionList_) {
        auto& actions = actionList_->actions_;
        actions.erase(std::remove(actions.begin(), actions.end(), this), actions.end());
    }
    actionList_ = list;
    // Appending makes the action last in the new list: its Index becomes the list's old count.
    if (list) list->actions_.push_back(this);
}

int TContainedAction::Index() const {
    if (!actionList_) return -1;
    const auto& actions = actionList_->actions_;
    // SetActionList keeps each action in its list's actions_, so the search finds it; -1 only
    // without a list.
    return static_cast<int>(std::find(actions.begin(), actions.end(), this) - actions.begin());
}

void TCustomAction::SetCaption(const AnsiString& caption) {
    // An equal value tells no link and runs no Change. Links get the new value before caption_ is
    // stored, so during a link's SetCaption the action still reports the old caption; the other
    // setters below keep the same order.
    if (caption == caption_) return;
    for (TActionLink* link : Clients())
        if (link->IsCaptionLinked()) link->SetCaption(caption);
    caption_ = caption;
    // Change runs after the store, so each link's Change and OnChange read the new value.
    Change();
}

void TCustomAction::SetChecked(bool checked) {
    if (checked == checked_) return;
    for (TActionLink* link : Clients())
        if (link->IsCheckedLinked()) link->SetChecked(checked);
    checked_ = checked;
    Change();
}

void TCustomAction::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    for (TActionLink* link : Clients())
        if (link->IsEnabledLinked()) link->SetEnabled(enabled);
    enabled_ = enabled;
    Change();
}

void TCustomAction::SetVisible(bool visible) {
    if (visible == visible_) return;
    for (TActionLink* link : Clients())
        if (link->IsVisibleLinked()) link->SetVisible(visible);
    visible_ = visible;
    Change();
}

void TCustomAction::SetHint(const AnsiString& hint) {
    if (hint == hint_) return;
    for (TActionLink* link : Clients())
        if (link->IsHintLinked()) link->SetHint(hint);
    hint_ = hint;
    Change();
}

void TCustomAction::SetImageIndex(int imageIndex) {
    if (imageIndex == imageIndex_) return;
    for (TActionLink* link : Clients())
        if (link->IsImageIndexLinked()) link->SetImageIndex(imageIndex);
    imageIndex_ = imageIndex;
    Change();
}

void TCustomAction::SetShortCut(TShortCut shortCut) {
    if (shortCut == shortCut_) return;
    for (TActionLink* link : Clients())
        if (link->IsShortCutLinked()) link->SetShortCut(shortCut);
    shortCut_ = shortCut;
    Change();
}

TCustomImageList* TCustomAction::Images() const {
    // Images belong to the list; an action outside a list has none.
    return ActionList() ? ActionList()->Images() : nullptr;
}

bool TCustomAction::Execute() {
    // OnUpdate may free the action: nothing is then left to execute.
    return Survives([this] { Update(); }) && enabled_ && TContainedAction::Execute();
}

void TCustomActionList::BeforeDestruction() {
    // Iterates a copy: SetActionList(nullptr) erases each action from actions_, which would break
    // iteration over the live vector.
    for (TContainedAction* action : std::vector<TContainedAction*>(actions_))
        action->SetActionList(nullptr);
    TComponent::BeforeDestruction();
}

void TCustomActionList::SetImages(TCustomImageList* images) {
    SetComponentReference(this, images_, images);
}

void TCustomActionList::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    // The removed image list must not stay referenced, or Images() would hand it on to the
    // actions.
    if (operation == opRemove && component == images_) images_ = nullptr;
}

bool TCustomActionList::ExecuteAction(TBasicAction* action) {
    bool handled = false;
    // handled starts false, so without a handler, or when the handler leaves it, the action passes
    // to the next step of TContainedAction.
    if (OnExecute) OnExecute(action, handled);
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* action) {
    bool handled = false;
    if (OnUpdate) OnUpdate(action, handled);
    return handled;
}

TActionLink::~TActionLink() {
    // action_ is already null when the action was destroyed first, so only a live action is told.
    if (action_) action_->UnRegisterChanges(this);
}

void TActionLink::SetAction(TBasicAction* action) {
    // Same action: nothing changes and ApplyAll is not rerun.
    if (action == action_) return;
    if (action_) action_->UnRegisterChanges(this);
    action_ = action;
    if (action_) {
        action_->RegisterChanges(this);
        // The client takes every linked property of the new action at once.
        ApplyAll();
    }
}

void TActionLink::ApplyAll() {
    TCustomAction* action = CustomAction();
    // Only a TCustomAction has these properties; a basic action leaves the client unchanged.
    if (!action) return;
    if (IsCaptionLinked()) SetCaption(action->Caption());
    if (IsCheckedLinked()) SetChecked(action->Checked());
    if (IsEnabledLinked()) SetEnabled(action->Enabled());
    if (IsHintLinked()) SetHint(action->Hint());
    if (IsImageIndexLinked()) SetImageIndex(action->ImageIndex());
    if (IsShortCutLinked()) SetShortCut(action->ShortCut());
    if (IsVisibleLinked()) SetVisible(action->Visible());
}

bool TActionLink::Execute(TComponent* target) {
    if (!action_) return false;
    // The action's handler may free the action, or this link (with its client, or by taking the
    // client's action away): only the action is touched after it, and only while it exists.
    TBasicAction* action = action_;
    const TLifeline::TWatch watch = action->Watch();
    // The handler sees the target as ActionComponent during Execute.
    action->SetActionComponent(target);
    const bool result = action->Execute();
    if (!watch.Ended()) action->SetActionComponent(nullptr);
    return result;
}

// Without an action nothing is updated and the result is false.
bool TActionLink::Update() { return action_ && action_->Update(); }

void TActionLink::Change() {
    // OnChange gets the action as sender, which may be null.
    if (OnChange) OnChange(action_);
}

// A property is linked only when the action is a TCustomAction; the control link further requires
// a client.
bool TActionLink::IsCaptionLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsShortCutLinked() const { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() const { return CustomAction() != nullptr; }

bool TControlActionLink::IsCaptionLinked() const {
    return client_ && TActionLink::IsCaptionLinked();
}
bool TControlActionLink::IsEnabledLinked() const {
    return client_ && TActionLink::IsEnabledLinked();
}
bool TControlActionLink::IsHintLinked() const { return client_ && TActionLink::IsHintLinked(); }
bool TControlActionLink::IsVisibleLinked() const {
    return client_ && TActionLink::IsVisibleLinked();
}

void TControlActionLink::SetCaption(const AnsiString& caption) {
    // Each setter re-checks the link, so without a client or a custom action the call does
    // nothing.
    if (IsCaptionLinked()) client_->SetCaption(caption);
}

void TControlActionLink::SetEnabled(bool enabled) {
    if (IsEnabledLinked()) client_->SetEnabled(enabled);
}

void TControlActionLink::SetHint(const AnsiString& hint) {
    if (IsHintLinked()) client_->SetHint(hint);
}

void TControlActionLink::SetVisible(bool visible) {
    if (IsVisibleLinked()) client_->SetVisible(visible);
}

void TControlActionLink::Change() {
    TActionLink::Change();
    // The control hears of a change only when it has a client and an action, after OnChange has
    // run.
    if (client_ && Action()) client_->ActionChange(Action(), false);
}

// ---------------------------------------------------------------------------------------------
// The component side of actions

bool TComponent::ExecuteAction(TBasicAction* action) {
    // A component takes the action only when the action accepts it as target; true tells the
    // caller to stop looking.
    if (!action->HandlesTarget(this)) return false;
    action->ExecuteTarget(this);
    return true;
}

bool TComponent::UpdateAction(TBasicAction* action) {
    if (!action->HandlesTarget(this)) return false;
    action->UpdateTarget(this);
    return true;
}
