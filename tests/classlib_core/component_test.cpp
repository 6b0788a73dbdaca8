// The object model: metaclasses and the registry, assignment, ownership, names, free
// notifications and the loading protocol.
#include "cl_component.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cl_filer.h"
#include "cl_streams.h"

namespace {

// Shared by all the recording components; SetUp clears it before each test.
std::vector<std::string> journal;

// Records every notification it receives, naming the component by its class and name as
// seen at that moment (a half-destroyed component would report a base class).
class TRecorder : public TComponent {
    CL_COMPONENT_CLASS(TRecorder, TComponent)

    explicit TRecorder(TComponent* owner) : TComponent(owner) {}
    // Cleared in Notification when the partner is removed, so a test can check that the pointer
    // did not outlive the component.
    TComponent* Partner = nullptr;

    void Notification(TComponent* component, TOperation operation) override {
        // The base handler runs first; the record is added after it.
        TComponent::Notification(component, operation);
        if (operation == opRemove) {
            // The class name is read at the moment of notification; the tests expect the most
            // derived class, so the component must still be whole when its watchers are told.
            journal.push_back(Name().str() + " saw removal of " + component->ClassName().str() +
                              ":" + component->Name().str());
            if (component == Partner) Partner = nullptr;
        }
    }
    void Loaded() override {
        TComponent::Loaded();
        // Records whether csReading is still set and whether the sibling Second can already be
        // found at the time Loaded runs.
        journal.push_back("Loaded " + Name().str() + (InState(csReading) ? " reading" : "") +
                          (FindSibling("Second") ? " sees Second" : ""));
    }
    void BeforeDestruction() override {
        // The record is added before the base call.
        journal.push_back("destroying " + Name().str());
        TComponent::BeforeDestruction();
    }

private:
    TComponent* FindSibling(const char* name) const {
        // Without an owner there are no siblings, so the lookup gives null.
        return Owner() ? Owner()->FindComponent(name) : nullptr;
    }
};

class TSpecialRecorder : public TRecorder {
    CL_COMPONENT_CLASS(TSpecialRecorder, TRecorder)
    using TRecorder::TRecorder;
};

TRecorder* MakeRecorder(TComponent* owner, const char* name) {
    auto* recorder = new TRecorder(owner);
    // SetName checks the name against the owner's other components, so a clash throws here.
    recorder->SetName(name);
    return recorder;
}

class ComponentTest : public ::testing::Test {
protected:
    // The journal is global, so each test starts it empty.
    void SetUp() override { journal.clear(); }
};

TEST_F(ComponentTest, MetaclassGivesNameLineageAndCreation) {
    TOwnedPtr<TComponent> owner(new TComponent(nullptr));
    TRecorder* special = new TSpecialRecorder(owner.get());
    EXPECT_EQ(special->ClassName(), "TSpecialRecorder");
    EXPECT_TRUE(special->InheritsFrom(TRecorder::StaticClass()));
    EXPECT_TRUE(special->InheritsFrom(TComponent::StaticClass()));
    EXPECT_FALSE(TRecorder::StaticClass()->InheritsFrom(TSpecialRecorder::StaticClass()));
    EXPECT_EQ(TSpecialRecorder::StaticClass()->ClassParent(), TRecorder::StaticClass());

    // CreateComponent builds the most derived class named by the metaclass and inserts the new
    // component into the owner.
    TComponent* created = CreateComponent(TSpecialRecorder::StaticClass(), owner.get());
    EXPECT_EQ(created->ClassType(), TSpecialRecorder::StaticClass());
    EXPECT_EQ(created->Owner(), owner.get());
    // TPersistent's metaclass refuses creation with EAbstractError.
    EXPECT_THROW(TPersistent::StaticClass()->Create(nullptr), EAbstractError);
}

TEST_F(ComponentTest, RegistryFindsClassesByNameIgnoringCase) {
    RegisterClasses({TRecorder::StaticClass(), TSpecialRecorder::StaticClass()});
    // Lookup by name ignores case.
    EXPECT_EQ(FindClass("tspecialrecorder"), TSpecialRecorder::StaticClass());
    EXPECT_EQ(GetClass("TRecorder"), TRecorder::StaticClass());
    // After unregistering, GetClass gives null, while FindClass throws EClassNotFound for a
    // missing name.
    UnRegisterClass(TRecorder::StaticClass());
    EXPECT_EQ(GetClass("TRecorder"), nullptr);
    try {
        FindClass("TMissing");
        FAIL() << "no exception";
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), "Class TMissing not found");
    }
}

TEST_F(ComponentTest, AssignWithoutSupportRaisesTheAssignmentError) {
    TOwnedPtr<TComponent> a(new TComponent(nullptr));
    TOwnedPtr<TRecorder> b(new TRecorder(nullptr));
    try {
        a->Assign(b.get());
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        // The message names the source class first, then the target class.
        EXPECT_EQ(e.Message(), "Cannot assign a TRecorder to a TComponent");
    }
    // A null source raises the same error class.
    EXPECT_THROW(a->Assign(nullptr), EConvertError);
}

TEST_F(ComponentTest, OwnerFreesItsComponentsLastCreatedFirst) {
    TRecorder* form = MakeRecorder(nullptr, "Form");
    MakeRecorder(form, "First");
    TRecorder* second = MakeRecorder(form, "Second");
    // Form owns First and Second, and Second owns Inner, so the free below runs through two levels
    // of ownership.
    MakeRecorder(second, "Inner");
    EXPECT_EQ(form->ComponentCount(), 2);
    // Second was created second under Form, so its index is 1.
    EXPECT_EQ(second->ComponentIndex(), 1);
    form->Free();
    // Form begins first; its components go last created first, so Second is freed and frees Inner
    // before First goes; each removal is reported to the remaining parties while the removed
    // component still has its own class.
    const std::vector<std::string> expected = {
        "destroying Form",
        "destroying Second",
        "destroying Inner",
        "Second saw removal of TRecorder:Inner",
        "First saw removal of TRecorder:Second",
        "Form saw removal of TRecorder:Second",
        "destroying First",
        "Form saw removal of TRecorder:First",
    };
    EXPECT_EQ(journal, expected);
}

TEST_F(ComponentTest, FreedComponentNotifiesSubscribersWhileStillWhole) {
    TOwnedPtr<TComponent> form(new TComponent(nullptr));
    TRecorder* watcher = MakeRecorder(nullptr, "Watcher");
    TSpecialRecorder* target = new TSpecialRecorder(form.get());
    target->SetName("Target");
    watcher->Partner = target;
    // Watcher is not owned by the form, so only the free notification tells it that the target is
    // going.
    target->FreeNotification(watcher);

    target->Free();
    EXPECT_EQ(watcher->Partner, nullptr);
    ASSERT_FALSE(journal.empty());
    // The subscriber sees TSpecialRecorder, not a base class, so the notice comes before the
    // target is taken apart.
    EXPECT_EQ(journal.back(), "Watcher saw removal of TSpecialRecorder:Target");
    // The freed component has also left its owner's list.
    EXPECT_EQ(form->ComponentCount(), 0);
    // Watcher has no owner, so the test frees it by hand.
    watcher->Free();
}

TEST_F(ComponentTest, FreeNotificationIsForgottenWhenTheSubscriberGoesFirst) {
    TRecorder* target = MakeRecorder(nullptr, "Target");
    TRecorder* watcher = MakeRecorder(nullptr, "Watcher");
    target->FreeNotification(watcher);
    watcher->Free();
    // Drops the watcher's own destruction record, so only what the target's free produces is
    // compared.
    journal.clear();
    target->Free();  // must not call into the freed watcher
    EXPECT_EQ(journal, std::vector<std::string>{"destroying Target"});
}

TEST_F(ComponentTest, NamesAreUniqueAmongTheOwnersComponents) {
    TOwnedPtr<TComponent> form(new TComponent(nullptr));
    TRecorder* a = MakeRecorder(form.get(), "Button1");
    TRecorder* b = MakeRecorder(form.get(), "Button2");
    // FindComponent ignores case, as SetName's uniqueness check does below.
    EXPECT_EQ(form->FindComponent("BUTTON2"), b);
    EXPECT_EQ(form->FindComponent("Nothing"), nullptr);
    try {
        b->SetName("button1");
        FAIL() << "no exception";
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), "A component named button1 already exists");
    }
    // A refused rename leaves the old name in place.
    EXPECT_EQ(b->Name(), "Button2");
    // A name that starts with a digit, or that contains a blank, is refused.
    EXPECT_THROW(a->SetName("1st"), EComponentError);
    EXPECT_THROW(a->SetName("has blank"), EComponentError);
    a->SetName("Button1");  // its own name again
    // An empty name is allowed, and it frees "Button1" for b on the next line.
    a->SetName("");
    b->SetName("Button1");
    EXPECT_EQ(form->FindComponent("Button1"), b);
}

TEST_F(ComponentTest, ComponentIndexMovesWithinTheOwner) {
    TOwnedPtr<TComponent> form(new TComponent(nullptr));
    TRecorder* a = MakeRecorder(form.get(), "A");
    TRecorder* b = MakeRecorder(form.get(), "B");
    TRecorder* c = MakeRecorder(form.get(), "C");
    // Moving C to index 0 shifts A and B up by one.
    c->SetComponentIndex(0);
    EXPECT_EQ(form->Components(0), c);
    EXPECT_EQ(form->Components(1), a);
    EXPECT_EQ(form->Components(2), b);
    // Index 3 is one past the last of three.
    EXPECT_THROW(form->Components(3), EListError);
}

TEST_F(ComponentTest, ComponentsMoveBetweenOwners) {
    TRecorder* first = MakeRecorder(nullptr, "First");
    TRecorder* second = MakeRecorder(nullptr, "Second");
    TRecorder* child = MakeRecorder(first, "Child");
    // Insertion into a new owner first removes the child from its old one, which First is told
    // about.
    second->InsertComponent(child);
    EXPECT_EQ(child->Owner(), second);
    EXPECT_EQ(first->ComponentCount(), 0);
    EXPECT_EQ(journal.back(), "First saw removal of TRecorder:Child");
    MakeRecorder(first, "Child");  // the name is free again there
    // The name Child is taken in First again, so inserting it there throws and the move does not
    // happen.
    EXPECT_THROW(first->InsertComponent(child), EComponentError);
    EXPECT_EQ(child->Owner(), second);  // refused: it stays where it was
    second->RemoveComponent(child);
    // An unowned component is freed by hand below.
    EXPECT_EQ(child->Owner(), nullptr);
    child->Free();
    first->Free();
    second->Free();
}

TEST_F(ComponentTest, LoadingProtocolCallsLoadedInCreationOrderRootLast) {
    TRecorder* form = new TRecorder(nullptr);
    // Components created under the root during loading are marked csLoading and csReading.
    BeginLoading(form);
    form->SetName("Form");
    TRecorder* first = MakeRecorder(form, "First");
    MakeRecorder(form, "Second");
    EXPECT_TRUE(first->InState(csLoading));
    EXPECT_TRUE(first->InState(csReading));
    // EndLoading calls Loaded in creation order with the root last; none of the entries says "
    // reading", so csReading is off by then, and both children already see Second.
    EndLoading(form);
    const std::vector<std::string> expected = {"Loaded First sees Second", "Loaded Second sees Second",
                                               "Loaded Form"};
    EXPECT_EQ(journal, expected);
    EXPECT_FALSE(first->InState(csLoading));
    EXPECT_FALSE(form->InState(csLoading));
    // Once loading is over, new components are created without csLoading.
    TRecorder* late = MakeRecorder(form, "Late");
    EXPECT_FALSE(late->InState(csLoading));
    form->Free();
}

// A component whose after-construction step calls a virtual builder, a descendant that
// overrides it, and an owner that looks at the kind of each component inserted.
class TBuilt : public TComponent {
    CL_COMPONENT_CLASS(TBuilt, TComponent)
    explicit TBuilt(TComponent* owner) : TComponent(owner) {}
    // Build runs after every constructor has finished, so TSpecialBuilt's override sees part_
    // already set.
    void AfterConstruction() override {
        TComponent::AfterConstruction();
        Build();
    }
    virtual void Build() { journal.push_back("base built"); }
    void Loaded() override {
        TComponent::Loaded();
        journal.push_back("loaded");
    }
};

class TSpecialBuilt : public TBuilt {
    CL_COMPONENT_CLASS(TSpecialBuilt, TBuilt)
    explicit TSpecialBuilt(TComponent* owner) : TBuilt(owner), part_("special") {}
    void Build() override { journal.push_back(part_ + " built"); }

private:
    std::string part_;  // set by this constructor: an early Build would not see it
};

class TWatchingOwner : public TComponent {
    CL_COMPONENT_CLASS(TWatchingOwner, TComponent)
    explicit TWatchingOwner(TComponent* owner) : TComponent(owner) {}
    // Only insertions are logged, and each names whether the new component is a TSpecialBuilt.
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == opInsert)
            journal.push_back(dynamic_cast<TSpecialBuilt*>(component) ? "owner saw special"
                                                                      : "owner saw other");
    }
};

TEST_F(ComponentTest, TheStepAfterConstructionReachesTheDescendantOnEveryRoute) {
    // The builder runs before the owner hears of the insertion.
    const std::vector<std::string> built = {"special built", "owner saw special"};
    TWatchingOwner* owner = new TWatchingOwner(nullptr);

    // Created by metaclass, the component finishes construction at once.
    CreateComponent(TSpecialBuilt::StaticClass(), owner)->Free();
    EXPECT_EQ(journal, built) << "created by class";

    journal.clear();
    BeginLoading(owner);
    new TSpecialBuilt(owner);
    // While the owner is loading, construction stays pending until EndLoading, which then builds,
    // inserts and calls Loaded.
    EXPECT_TRUE(journal.empty());
    EndLoading(owner);
    EXPECT_EQ(journal, (std::vector<std::string>{"special built", "owner saw special", "loaded"}))
        << "created while loading";

    journal.clear();
    new TSpecialBuilt(owner);
    // Created directly with new, the step waits until pending constructions are finished.
    EXPECT_TRUE(journal.empty());
    TComponent::FinishPendingConstructions();  // what the message loop does before a message
    EXPECT_EQ(journal, built) << "created at run time";

    journal.clear();
    auto* wanted = new TSpecialBuilt(owner);
    wanted->FinishConstruction();
    // A second FinishConstruction does nothing, so the journal holds one build.
    wanted->FinishConstruction();
    EXPECT_EQ(journal, built) << "finished on demand, once";

    journal.clear();
    // A component freed before its step never builds and is never reported to the owner.
    TObject::Free(new TSpecialBuilt(owner));
    TComponent::FinishPendingConstructions();
    EXPECT_TRUE(journal.empty()) << "freed before its step";
    owner->Free();
}

TEST_F(ComponentTest, DestroyingFlagReachesOwnedComponentsBeforeTheyGo) {
    class TProbe : public TComponent {
        CL_CLASS(TProbe, TComponent)
        explicit TProbe(TComponent* owner, bool* ownerDestroying)
            : TComponent(owner), ownerDestroying_(ownerDestroying) {}
        void BeforeDestruction() override {
            *ownerDestroying_ = Owner() && Owner()->InState(csDestroying) && InState(csDestroying);
            TComponent::BeforeDestruction();
        }

    private:
        bool* ownerDestroying_;
    };
    bool seen = false;
    TComponent* form = new TComponent(nullptr);
    new TProbe(form, &seen);
    form->Free();
    EXPECT_TRUE(seen);
}

TEST_F(ComponentTest, PublishedPropertiesAreFoundThroughAncestors) {
    TPropertyInfo color;
    color.Name = "Color";
    color.Kind = pkColor;
    // Color is mapped onto Tag, so setting the property can be checked through Tag.
    color.GetOrd = [](TObject* o) { return static_cast<TRecorder*>(o)->Tag(); };
    color.SetOrd = [](TObject* o, int v) { static_cast<TRecorder*>(o)->SetTag(v); };
    RegisterProperty(TRecorder::StaticClass(), color);

    TOwnedPtr<TSpecialRecorder> special(new TSpecialRecorder(nullptr));
    // The property is registered on TRecorder but found through its descendant, and lookup ignores
    // case.
    const TPropertyInfo* found = FindProperty(special.get(), "color");
    ASSERT_NE(found, nullptr);
    found->SetOrd(special.get(), 0x123456);
    EXPECT_EQ(special->Tag(), 0x123456);
    // A name never registered gives null.
    EXPECT_EQ(FindProperty(special.get(), "FrameSides"), nullptr);
    TOwnedPtr<TComponent> plain(new TComponent(nullptr));
    // TComponent is no descendant of TRecorder, so it does not see the property.
    EXPECT_EQ(FindProperty(plain.get(), "Color"), nullptr);
}

// A line of three classes: the first publishes Count, Label and Size, the second hides Label
// and Size and registers Secret hidden, the third publishes Label and Secret.
class TPublisher : public TComponent {
    CL_COMPONENT_CLASS(TPublisher, TComponent)
    using TComponent::TComponent;
    int Count = 0;
    AnsiString Label;
    int Size = 0;
};
class THider : public TPublisher {
    CL_COMPONENT_CLASS(THider, TPublisher)
    using TPublisher::TPublisher;
    int Secret = 0;
};
class TRepublisher : public THider {
    CL_COMPONENT_CLASS(TRepublisher, THider)
    using THider::THider;
};

// Registration runs during static initialization, so it is done before any test runs.
const bool publisherPropertiesRegistered = [] {
    using P = TPublisher;
    RegisterProperty(P::StaticClass(),
                     OrdinalProperty<P>("Count", pkInteger, &P::Count, &P::Count, 0));
    RegisterProperty(P::StaticClass(), StringProperty<P>("Label", &P::Label, &P::Label));
    RegisterProperty(P::StaticClass(), OrdinalProperty<P>("Size", pkInteger, &P::Size, &P::Size, 0));
    RegisterProperty(THider::StaticClass(), OrdinalProperty<THider>("Secret", pkInteger,
                                                                    &THider::Secret,
                                                                    &THider::Secret, 0));
    // The names are matched without regard to case: "size" hides Size.
    HideProperties(THider::StaticClass(), {"Label", "size", "Secret", "NeverPublished"});
    // Publishing again in the descendant brings back Label and the Secret that was hidden where it
    // was registered; Size stays hidden.
    PublishProperties(TRepublisher::StaticClass(), {"Label", "Secret"});
    RegisterClasses({P::StaticClass(), THider::StaticClass(), TRepublisher::StaticClass()});
    return true;
}();

std::vector<std::string> PublishedNames(const TMetaClass* metaClass) {
    std::vector<std::string> names;
    for (const TPropertyInfo* p : PublishedProperties(metaClass)) names.push_back(p->Name.str());
    return names;
}

TEST_F(ComponentTest, AHiddenPropertyIsPublishedNeitherByTheClassNorBelowUntilPublishedAgain) {
    struct Case {
        const TMetaClass* metaClass;
        std::vector<std::string> names;
    } cases[] = {{TPublisher::StaticClass(), {"Count", "Label", "Size"}},
                 {THider::StaticClass(), {"Count"}},
                 {TRepublisher::StaticClass(), {"Count", "Label", "Secret"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metaClass->ClassName().c_str());
        const std::vector<std::string>& expected = c.names;
        std::vector<std::string> names = PublishedNames(c.metaClass);
        // Tag is published further up and is dropped so the lists compare only the names set up
        // here.
        names.erase(std::remove(names.begin(), names.end(), "Tag"), names.end());
        EXPECT_EQ(names, expected);
        TOwnedPtr<TComponent> instance(CreateComponent(c.metaClass, nullptr));
        for (const std::string name : {"Count", "Label", "Size", "Secret"}) {
            const bool published =
                std::find(expected.begin(), expected.end(), name) != expected.end();
            // FindProperty on an instance must agree with the published list for each of the four
            // names.
            EXPECT_EQ(FindProperty(instance.get(), name.c_str()) != nullptr, published) << name;
        }
    }
}

TEST_F(ComponentTest, StreamsNeitherWriteNorReadAHiddenProperty) {
    TOwnedPtr<THider> hider(new THider(nullptr));
    hider->SetName("Hider");
    hider->Count = 2;
    hider->Label = "hidden";
    hider->Size = 7;
    TMemoryStream stream;
    WriteComponentToStream(&stream, hider.get());
    // The raw stream bytes are searched for the property names.
    const std::string bytes(static_cast<const char*>(stream.Memory()),
                            static_cast<size_t>(stream.Size()));
    EXPECT_NE(bytes.find("Count"), std::string::npos);
    EXPECT_EQ(bytes.find("Label"), std::string::npos);
    EXPECT_EQ(bytes.find("Size"), std::string::npos);

    // A stream of the publishing class, read into a class that hides the property.
    TOwnedPtr<TPublisher> publisher(new TPublisher(nullptr));
    publisher->SetName("Hider");
    publisher->Label = "hidden";
    TMemoryStream published;
    WriteComponentToStream(&published, publisher.get());
    published.SetPosition(0);
    TOwnedPtr<THider> reader(new THider(nullptr));
    // Reading Label into a class that hides it fails with EReadError, and the field is left empty.
    EXPECT_THROW(ReadComponentFromStream(&published, reader.get()), EReadError);
    EXPECT_EQ(reader->Label, "");
}

}  // namespace
