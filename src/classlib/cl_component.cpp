/*
 * Implements the object model: a process-wide class registry guarded by one mutex, per-class
 * property registrations, and published-property lists. Those lists are worked out on first use by
 * walking a class's parent chain from the root down, and any registration clears them. Each
 * TComponent joins a thread-local queue when constructed and leaves it when FinishConstruction
 * runs its AfterConstruction step and then notifies the owner. Free() runs BeforeDestruction while
 * the object is whole: it marks the subtree destroying, tells free-notification partners, frees
 * owned components last-first, then leaves the owner. BeginLoading and EndLoading bracket building
 * a form by setting the loading states and later settling them.
 */
#include "cl_component.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

namespace {

// What one class does to the published properties: the ones it registers, then the names it
// hides or publishes again.
struct ClassProperties {
    // Stable addresses: FindProperty hands out pointers into the list.
    std::deque<TPropertyInfo> registered;
    // Hide (false) and publish (true) requests in call order; a later request for the same name
    // overrides an earlier one.
    std::vector<std::pair<AnsiString, bool>> visibility;
};

// The lock guards every field; the cached lists of published properties hold pointers into the
// registered deques.
struct ClassRegistry {
    std::mutex lock;
    std::vector<const TMetaClass*> classes;
    std::map<const TMetaClass*, ClassProperties> properties;
    // Each class's published properties, worked out on first use; any change clears it.
    std::map<const TMetaClass*, std::vector<const TPropertyInfo*>> published;
};

// A function-local static is built on its first call, so registrations made from other units'
// static initializers still find it ready.
ClassRegistry& Registry() {
    static ClassRegistry registry;
    return registry;
}

// AnsiString is indexed from 1. Letters and underscores are allowed anywhere, digits only after
// the first character, so "a2" passes and "2a" fails; only ASCII letters count.
bool IsIdentifier(const AnsiString& name) {
    if (name.IsEmpty()) return false;
    for (int i = 1; i <= name.Length(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 1)) return false;
    }
    return true;
}

// Erases every occurrence; an absent component leaves the list unchanged.
void Remove(std::vector<TComponent*>& list, TComponent* component) {
    list.erase(std::remove(list.begin(), list.end(), component), list.end());
}

// Depth-first, in each owner's list order, without the root itself: a root owning A (which owns
// A1) and B gives A, A1, B.
void CollectTree(TComponent* root, std::vector<TComponent*>& out) {
    for (int i = 0; i < root->ComponentCount(); ++i) {
        TComponent* child = root->Components(i);
        out.push_back(child);
        CollectTree(child, out);
    }
}

}  // namespace

// The walk starts at this class, so a class inherits from itself; a null `other` never matches.
bool TMetaClass::InheritsFrom(const TMetaClass* other) const {
    for (const TMetaClass* c = this; c; c = c->parent_)
        if (c == other) return true;
    return false;
}

TObject* TMetaClass::Create(TObject* context) const {
    if (!factory_) throw EAbstractError("Cannot create an instance of abstract class " + name_);
    TObject* object = factory_(context);
    // The factory has returned, so the most-derived class is complete and AfterConstruction's
    // overrides are reached.
    if (auto* component = dynamic_cast<TComponent*>(object)) component->FinishConstruction();
    return object;
}

const TMetaClass* TObject::StaticClass() {
    static const TMetaClass meta("TObject", nullptr, nullptr);
    return &meta;
}

void TObject::Free() {
    // Runs before the delete so that overrides of BeforeDestruction still dispatch.
    BeforeDestruction();
    delete this;
}

// Duplicates are ignored. Registration order matters because GetClass returns the first
// case-insensitive match.
void RegisterClass(const TMetaClass* metaClass) {
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (std::find(registry.classes.begin(), registry.classes.end(), metaClass) ==
        registry.classes.end())
        registry.classes.push_back(metaClass);
}

void RegisterClasses(std::initializer_list<const TMetaClass*> metaClasses) {
    for (const TMetaClass* metaClass : metaClasses) RegisterClass(metaClass);
}

void UnRegisterClass(const TMetaClass* metaClass) {
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto& classes = registry.classes;
    classes.erase(std::remove(classes.begin(), classes.end(), metaClass), classes.end());
}

void UnRegisterClasses(std::initializer_list<const TMetaClass*> metaClasses) {
    for (const TMetaClass* metaClass : metaClasses) UnRegisterClass(metaClass);
}

const TMetaClass* GetClass(const AnsiString& name) {
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (const TMetaClass* metaClass : registry.classes)
        if (SameText(metaClass->ClassName(), name)) return metaClass;
    return nullptr;
}

const TMetaClass* FindClass(const AnsiString& name) {
    const TMetaClass* metaClass = GetClass(name);
    if (!metaClass) throw EClassNotFound("Class " + name + " not found");
    return metaClass;
}

void RegisterProperty(const TMetaClass* metaClass, const TPropertyInfo& info) {
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // A deque keeps earlier entries at their addresses as it grows. The cache is cleared because
    // every descendant's list depends on this class.
    registry.properties[metaClass].registered.push_back(info);
    registry.published.clear();
}

namespace {

void SetVisibility(const TMetaClass* metaClass, std::initializer_list<const char*> names,
                   bool visible) {
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto& visibility = registry.properties[metaClass].visibility;
    // Requests are only recorded here; Published applies them when it rebuilds the list.
    for (const char* name : names) visibility.emplace_back(name, visible);
    registry.published.clear();
}

struct PublishedEntry {
    const TPropertyInfo* info;
    bool visible;
};

// Called with the registry locked.
const std::vector<const TPropertyInfo*>& Published(ClassRegistry& registry,
                                                   const TMetaClass* metaClass) {
    // Cached lists are reused until the next registration or visibility change.
    auto cached = registry.published.find(metaClass);
    if (cached != registry.published.end()) return cached->second;
    std::vector<const TMetaClass*> chain;
    for (const TMetaClass* c = metaClass; c; c = c->ClassParent()) chain.push_back(c);
    std::vector<PublishedEntry> entries;
    auto entryNamed = [&entries](const AnsiString& name) {
        return std::find_if(entries.begin(), entries.end(), [&name](const PublishedEntry& e) {
            return SameText(e.info->Name, name);
        });
    };
    // Root first. A registered name replaces an earlier entry in its slot and makes it visible
    // again; then this class's visibility requests apply, to known names only. Example: TBase
    // registers Color and Font, TMid hides Color, and TTop registers Color again, which gives
    // Color (TTop's entry) and Font, in that order.
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
        auto found = registry.properties.find(*c);
        if (found == registry.properties.end()) continue;
        for (const TPropertyInfo& info : found->second.registered) {
            auto same = entryNamed(info.Name);
            if (same != entries.end())
                *same = {&info, true};
            else
                entries.push_back({&info, true});
        }
        for (const auto& [name, visible] : found->second.visibility) {
            auto same = entryNamed(name);
            if (same != entries.end()) same->visible = visible;
        }
    }
    // Even an empty result is cached. The returned reference into the map stays valid until the
    // next clear, so callers use it only under the lock.
    std::vector<const TPropertyInfo*>& result = registry.published[metaClass];
    for (const PublishedEntry& entry : entries)
        if (entry.visible) result.push_back(entry.info);
    return result;
}

}  // namespace

void HideProperties(const TMetaClass* metaClass, std::initializer_list<const char*> names) {
    SetVisibility(metaClass, names, false);
}

void PublishProperties(const TMetaClass* metaClass, std::initializer_list<const char*> names) {
    SetVisibility(metaClass, names, true);
}

const TPropertyInfo* FindProperty(const TObject* object, const AnsiString& name) {
    if (!object) return nullptr;
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // A linear, case-insensitive search over the cached list.
    for (const TPropertyInfo* info : Published(registry, object->ClassType()))
        if (SameText(info->Name, name)) return info;
    return nullptr;
}

std::vector<const TPropertyInfo*> PublishedProperties(const TMetaClass* metaClass) {
    ClassRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // The vector is copied into the return value while the guard is still held.
    return Published(registry, metaClass);
}

void TPersistent::Assign(TPersistent* source) {
    // A non-null source does the work through its AssignTo; a null one raises EConvertError.
    if (source) {
        source->AssignTo(this);
        return;
    }
    throw EConvertError("Cannot assign a nil to a " + ClassName());
}

void TPersistent::AssignTo(TPersistent* dest) {
    throw EConvertError("Cannot assign a " + ClassName() + " to a " +
                        (dest ? dest->ClassName() : AnsiString("nil")));
}

AnsiString TPersistent::GetNamePath() {
    // A component gives its name, which may be empty; other objects give their class name.
    if (auto* component = dynamic_cast<TComponent*>(this)) return component->Name();
    return ClassName();
}

namespace {

// Components of this thread whose after-construction step is still due, oldest first.
std::vector<TComponent*>& PendingConstructions() {
    // One queue per thread, so FinishPendingConstructions only reaches components the calling
    // thread created.
    static thread_local std::vector<TComponent*> pending;
    return pending;
}

}  // namespace

TComponent::TComponent(TComponent* owner) {
    // Queued before anything else, owner or not.
    PendingConstructions().push_back(this);
    if (!owner) return;
    // A component created under a loading owner starts loading and reading too, which is how
    // BeginLoading reaches later children.
    if (owner->InState(csLoading)) {
        state_.insert(csLoading);
        state_.insert(csReading);
    }
    // constructionFinished_ is still false here, so the owner is not notified yet. The empty name
    // makes the rename check pass.
    owner->InsertComponent(this);
}

TComponent::~TComponent() {
    // Normally empty by now: Free() ran BeforeDestruction.
    if (!InState(csDestroying)) BeforeDestruction();
}

TComponent* TComponent::Components(int index) const {
    CheckListIndex(index, ComponentCount());
    return components_[index];
}

int TComponent::ComponentIndex() const {
    if (!owner_) return -1;
    const auto& siblings = owner_->components_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) -
                            siblings.begin());
}

// The index is clamped to the list: with 3 siblings, 7 becomes 2 and -1 becomes 0. After the
// erase, the size is at least index, so the insert is in range.
void TComponent::SetComponentIndex(int index) {
    if (!owner_) return;
    auto& siblings = owner_->components_;
    const int current = ComponentIndex();
    index = std::max(0, std::min(index, static_cast<int>(siblings.size()) - 1));
    if (index == current) return;
    siblings.erase(siblings.begin() + current);
    siblings.insert(siblings.begin() + index, this);
}

TComponent* TComponent::FindComponent(const AnsiString& name) const {
    // Unnamed components are never found, so any number of them may share an owner.
    if (name.IsEmpty()) return nullptr;
    for (TComponent* component : components_)
        if (SameText(component->name_, name)) return component;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component) {
    // Checks the name against this owner's components before anything changes, so a clash raises
    // and leaves the component where it was. Leaving the old owner notifies it with opRemove.
    if (!component || component->owner_ == this) return;
    ValidateRename(component, AnsiString(), component->name_);
    if (component->owner_) component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
    // A component still constructing is announced by its after-construction step.
    if (component->constructionFinished_) Notification(component, opInsert);
}

void TComponent::FinishConstruction() {
    if (constructionFinished_) return;
    // The flag and the dequeue come before the step: a reentrant call returns at once, and the
    // queue shrinks before AfterConstruction can add to it.
    constructionFinished_ = true;
    Remove(PendingConstructions(), this);
    AfterConstruction();
    if (owner_) owner_->Notification(this, opInsert);
}

void TComponent::FinishPendingConstructions() {
    std::vector<TComponent*>& pending = PendingConstructions();
    // A step may create (and so queue) further components; they are finished as well.
    while (!pending.empty()) pending.front()->FinishConstruction();
}

void TComponent::RemoveComponent(TComponent* component) {
    if (!component || component->owner_ != this) return;
    // The owner and its other children hear of the removal while the component is still in the
    // list.
    Notification(component, opRemove);
    Remove(components_, component);
    component->owner_ = nullptr;
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) components_.back()->Free();
}

void TComponent::ValidateRename(TComponent* component, const AnsiString& currentName,
                                const AnsiString& newName) {
    // A case-only rename, say Button1 to BUTTON1, skips the search; the component finding itself
    // is not a clash.
    if (newName.IsEmpty() || SameText(currentName, newName)) return;
    TComponent* existing = FindComponent(newName);
    if (existing && existing != component)
        throw EComponentError("A component named " + newName + " already exists");
}

void TComponent::SetName(const AnsiString& name) {
    // An exact comparison, so a case-only change still goes through validation. An empty name is
    // allowed and clears the name.
    if (name == name_) return;
    if (!name.IsEmpty() && !IsIdentifier(name))
        throw EComponentError("'" + name + "' is not a valid component name");
    // The owner's check runs before the assignment, so a clash leaves the old name in place.
    if (owner_) owner_->ValidateRename(this, name_, name);
    name_ = name;
}

void TComponent::Notification(TComponent* component, TOperation operation) {
    if (operation == opRemove && component) RemoveFreeNotification(component);
    // Last to first, staying in range: a handler may free or insert components.
    for (int i = ComponentCount() - 1; i >= 0; --i) {
        // When a handler removed children, the index is pulled back into range; once nothing is
        // left, the loop stops.
        if (i >= ComponentCount()) i = ComponentCount() - 1;
        if (i < 0) break;
        TComponent* child = components_[i];
        if (child != component) child->Notification(component, operation);
    }
}

void TComponent::FreeNotification(TComponent* component) {
    if (!component || component == this) return;
    // The link is kept on both sides, so whichever partner is freed first tells the other. Repeats
    // add nothing.
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
        freeNotifies_.push_back(component);
    if (std::find(component->freeNotifies_.begin(), component->freeNotifies_.end(), this) ==
        component->freeNotifies_.end())
        component->freeNotifies_.push_back(this);
    state_.insert(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* component) {
    if (!component) return;
    // Unlinks both directions, so either partner can end the link.
    Remove(freeNotifies_, component);
    Remove(component->freeNotifies_, this);
}

void TComponent::SendFreeNotifications() {
    while (!freeNotifies_.empty()) {
        // The link is dropped on both sides before the handler runs, so a handler that calls
        // RemoveFreeNotification finds nothing left to remove.
        TComponent* subscriber = freeNotifies_.back();
        freeNotifies_.pop_back();
        Remove(subscriber->freeNotifies_, this);
        subscriber->Notification(this, opRemove);
    }
}

void TComponent::Destroying() {
    if (InState(csDestroying)) return;
    state_.insert(csDestroying);
    // Marks the whole subtree before anything is freed; the guard stops the recursion from marking
    // a component twice.
    for (TComponent* component : components_) component->Destroying();
}

void TComponent::BeforeDestruction() {
    // This component will never be announced, so it leaves the queue and a later
    // FinishConstruction does nothing.
    if (!constructionFinished_) {
        // Freed before its step ran: nothing announces it any more.
        constructionFinished_ = true;
        Remove(PendingConstructions(), this);
    }
    Destroying();
    SendFreeNotifications();
    DestroyComponents();
    // The owner hears last, after the owned components are gone.
    if (owner_) owner_->RemoveComponent(this);
}

// csReading has already been cleared by EndLoading before Loaded runs.
void TComponent::Loaded() { state_.erase(csLoading); }

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}

TComponent* CreateComponent(const TMetaClass* metaClass, TComponent* owner) {
    TObject* object = metaClass->Create(owner);
    if (auto* component = dynamic_cast<TComponent*>(object)) return component;
    // A non-component object is freed before the error is raised.
    TObject::Free(object);
    throw EInvalidCast(metaClass->ClassName() + " is not a component class");
}

void BeginLoading(TComponent* root) {
    // Marks the root and the subtree it owns now; components created later under a loading owner
    // inherit the states in the constructor.
    std::vector<TComponent*> tree{root};
    CollectTree(root, tree);
    for (TComponent* component : tree) {
        component->IncludeState(csLoading);
        component->IncludeState(csReading);
    }
}

void EndLoading(TComponent* root) {
    std::vector<TComponent*> tree;
    CollectTree(root, tree);
    // The components the root created have finished their constructors by now; the root's own
    // constructor may still be running (EndLoading is its last call), so its step waits.
    for (TComponent* component : tree) component->FinishConstruction();
    // The root is added only after the construction steps, and it comes last in both later passes.
    tree.push_back(root);
    for (TComponent* component : tree) component->ExcludeState(csReading);
    // Every component's csReading is cleared before the first Loaded, so no handler sees a
    // component still reading.
    for (TComponent* component : tree)
        if (component->InState(csLoading)) component->Loaded();
}

std::vector<AnsiString> SplitNames(const AnsiString& text) {
    std::vector<AnsiString> names;
    AnsiString rest = text;
    while (!rest.IsEmpty()) {
        // Pos is 1-based and 0 when the comma is absent. For "red, green", the comma is at 4,
        // which gives "red"; the rest " green" gives "green".
        const int comma = rest.Pos(",");
        const AnsiString name = Trim(comma ? rest.SubString(1, comma - 1) : rest);
        // Blank items are skipped, so "a,,b" and "a," give only the non-empty names.
        if (!name.IsEmpty()) names.push_back(name);
        rest = comma ? rest.SubString(comma + 1, rest.Length()) : AnsiString();
    }
    return names;
}
