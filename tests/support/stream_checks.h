// Checks of objects in component streams: the properties an object writes, a form written and
// read into a new form, the published properties of an original and its copy compared, and the
// walkers of the tables of published classes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "cl_actions.h"
#include "cl_controls.h"
#include "cl_filer.h"
#include "cl_forms.h"
#include "cl_graphics.h"
#include "cl_imagelist.h"
#include "cl_lists.h"
#include "cl_menus.h"
#include "cl_streams.h"

inline AnsiString StreamText(TMemoryStream& stream) {
    return AnsiString(static_cast<const char*>(stream.Memory()), static_cast<int>(stream.Size()));
}

// The bytes WriteProperties gives for the object.
inline AnsiString WrittenProperties(TPersistent* instance) {
    TMemoryStream stream;
    {
        TWriter writer(&stream);
        writer.WriteProperties(instance);
    }
    return StreamText(stream);
}

// Whether written properties hold `name` as the stream spells a name: its length, then it.
inline bool WritesProperty(const AnsiString& written, const AnsiString& name) {
    return written.Pos(AnsiString(static_cast<char>(name.Length())) + name) > 0;
}

// `form` written whole and read into a new form, which the caller frees.
inline TForm* CopyOfForm(TForm* form) {
    TMemoryStream stream;
    WriteComponentToStream(&stream, form);
    stream.SetPosition(0);
    auto* copy = new TForm(nullptr);
    try {
        ReadComponentFromStream(&stream, copy);
    } catch (...) {
        copy->Free();
        throw;
    }
    return copy;
}

// A form stream written by hand: the form, then one child of `className` named "Child" with the
// properties that `writeProperties` writes, in its order.
inline void WriteFormWithChild(TMemoryStream& stream, const char* className,
                               const std::function<void(TWriter&)>& writeProperties) {
    TWriter writer(&stream);
    writer.WriteSignature();
    writer.WriteStr("TForm");
    writer.WriteStr("Form");
    writer.WriteListEnd();
    writer.WriteStr(className);
    writer.WriteStr("Child");
    writeProperties(writer);
    writer.WriteListEnd();
    writer.WriteListEnd();
    writer.WriteListEnd();
}

// The stream read into `form`, and the child "Child" it made.
inline TComponent* ReadChild(TMemoryStream& stream, TForm* form) {
    stream.SetPosition(0);
    ReadComponentFromStream(&stream, form);
    return form->FindComponent("Child");
}

// Every published property of `copy` reads as in `original`: sub-objects property by
// property, pictures by their bytes, string lists by their text.
inline void ExpectSameProperties(TPersistent* original, TPersistent* copy) {
    SCOPED_TRACE(original->ClassName().c_str());
    for (const TPropertyInfo* p : PublishedProperties(original->ClassType())) {
        SCOPED_TRACE(p->Name.c_str());
        switch (p->Kind) {
        case pkInteger:
        case pkBool:
        case pkColor:
            EXPECT_EQ(p->GetOrd(copy), p->GetOrd(original));
            break;
        case pkEnum:
        case pkSet:
        case pkString:
            EXPECT_EQ(p->GetText(copy), p->GetText(original));
            break;
        case pkFloat:
            EXPECT_EQ(p->GetFloat(copy), p->GetFloat(original));
            break;
        case pkComponent: {
            TComponent* a = p->GetComponent(original);
            TComponent* b = p->GetComponent(copy);
            EXPECT_EQ(b ? b->Name() : AnsiString(), a ? a->Name() : AnsiString());
            break;
        }
        case pkComponentList: {
            std::vector<AnsiString> a, b;
            for (TComponent* c : p->GetComponents(original)) a.push_back(c->Name());
            for (TComponent* c : p->GetComponents(copy)) b.push_back(c->Name());
            EXPECT_EQ(b, a);
            break;
        }
        case pkObject: {
            TPersistent* a = p->GetSubObject(original);
            TPersistent* b = p->GetSubObject(copy);
            ASSERT_EQ(b == nullptr, a == nullptr);
            if (!a) break;
            if (auto* picture = dynamic_cast<TGraphic*>(a)) {
                EXPECT_TRUE(picture->Equals(dynamic_cast<TGraphic*>(b)));
            } else if (auto* strings = dynamic_cast<TStrings*>(a)) {
                EXPECT_EQ(dynamic_cast<TStrings*>(b)->Text(), strings->Text());
            } else if (!dynamic_cast<TCollection*>(a)) {
                ExpectSameProperties(a, b);
            }
            break;
        }
        }
    }
}

// The published properties the class adds or publishes again with its own entry: those every
// windowed control publishes alike are left out.
inline std::vector<const TPropertyInfo*> OwnProperties(const TMetaClass* metaClass) {
    const std::vector<const TPropertyInfo*> common = PublishedProperties(TWinControl::StaticClass());
    std::vector<const TPropertyInfo*> own;
    for (const TPropertyInfo* p : PublishedProperties(metaClass))
        if (std::find(common.begin(), common.end(), p) == common.end()) own.push_back(p);
    return own;
}

// An object as its constructor left it writes none of its own published properties that have
// a default: the registered defaults are the constructor's values.
inline void ExpectDefaultsNotWritten(TPersistent* fresh) {
    SCOPED_TRACE(fresh->ClassName().c_str());
    const AnsiString written = WrittenProperties(fresh);
    for (const TPropertyInfo* p : OwnProperties(fresh->ClassType())) {
        const bool ordinal = p->Kind == pkInteger || p->Kind == pkBool || p->Kind == pkColor;
        if ((ordinal && !p->HasDefault) || p->Kind == pkObject || p->Kind == pkFloat) continue;
        EXPECT_FALSE(WritesProperty(written, p->Name)) << p->Name.c_str();
    }
}

// Each of its own published properties that the object stores is written: a test that
// changes every setting reaches them all.
inline void ExpectEveryOwnPropertyWritten(TPersistent* instance) {
    const AnsiString written = WrittenProperties(instance);
    for (const TPropertyInfo* p : OwnProperties(instance->ClassType())) {
        if (p->Kind == pkObject || (p->IsStored && !p->IsStored(instance))) continue;
        EXPECT_TRUE(WritesProperty(written, p->Name))
            << instance->ClassName().c_str() << " " << p->Name.c_str();
    }
}

// The class publishes each of `names`, or none of them.
inline void ExpectPublished(const TMetaClass* metaClass, std::initializer_list<const char*> names,
                            bool published) {
    const std::vector<const TPropertyInfo*> properties = PublishedProperties(metaClass);
    for (const char* name : names) {
        const bool found = std::any_of(properties.begin(), properties.end(),
                                       [name](const TPropertyInfo* p) { return p->Name == name; });
        EXPECT_EQ(found, published) << metaClass->ClassName().c_str() << " " << name;
    }
}

// One published property of a class as its library documents it, with a sample that differs
// from its default, spelt as a form stream spells values: an identifier, a number, a set
// "a,b", a text, a colour name; "True"/"False". A sub-object's property is named by its path
// ("Font.Size"); a string list's sample is its lines joined by "|", a graphic's its size "WxH"
// and a collection's its item count; a component reference's sample is the class of a
// component made to be referred to, followed by " in Subject" when it must be placed in the
// object that refers to it (a page control's page). Another sub-object that streams itself
// through defined properties has a row of its own: SetSample gives it its sample (Sample then
// only describes it), and it reads back as it writes. Events are not streamed and have no rows.
// A row of any kind may give SetSample, which then sets the sample (a tab order needs its
// siblings); it gets the object whose property the row names.
// A row whose value is stored through another one names it in StoredWith: ParentColor "False"
// comes back by reading Color, so it is read back as set but need not be written itself.
struct TPublishedProperty {
    const char* Name;
    TPropertyKind Kind;
    const char* Sample;
    std::function<void(TPersistent*)> SetSample = nullptr;
    const char* StoredWith = nullptr;
};
// A picture property's row has the kind pkObject and names a graphic class as its sample
// ("TBitmap"): the picture gets a small graphic of that class and comes back by its bytes.

// A published class with the properties it adds; `Parent` names the class of the component it
// is placed in when that is not the form (a series in a chart, say).
struct TPublishedClass {
    const char* ClassName;
    std::vector<TPublishedProperty> Properties;
    const char* Parent = nullptr;
};

// A published class with everything it publishes, written from its documentation: a row with a
// sample for each property it stores (the class library's runs of rows, then its own) and the
// names of those it publishes but never stores. ExpectPublishedClassesMatch compares the entry
// both ways with what the class publishes.
struct TPublishedEntry {
    const char* ClassName;
    std::vector<TPublishedProperty> Properties;
    std::vector<const char*> NotStored = {};
    const char* Parent = nullptr;
};

// The rows of a table entry made of shared runs of rows and its own.
inline std::vector<TPublishedProperty> JoinRows(
    std::initializer_list<std::vector<TPublishedProperty>> parts) {
    std::vector<TPublishedProperty> rows;
    for (const auto& part : parts) rows.insert(rows.end(), part.begin(), part.end());
    return rows;
}

inline std::vector<const char*> JoinNames(std::initializer_list<std::vector<const char*>> parts) {
    std::vector<const char*> names;
    for (const auto& part : parts) names.insert(names.end(), part.begin(), part.end());
    return names;
}

// The rows of `run` with their paths below `path` ("BottomAxis" makes "BottomAxis.Inverted").
inline std::vector<TPublishedProperty> RowsBelow(const char* path,
                                                 const std::vector<TPublishedProperty>& run) {
    static std::deque<std::string> names;  // rows keep their names as plain pointers
    std::vector<TPublishedProperty> rows;
    for (TPublishedProperty row : run) {
        names.push_back(std::string(path) + "." + row.Name);
        row.Name = names.back().c_str();
        rows.push_back(row);
    }
    return rows;
}

// The property a row names: "Font" for "Font.Height".
inline AnsiString TopPropertyName(const char* rowName) {
    const AnsiString name = rowName;
    const int dot = name.Pos(".");
    return dot ? name.SubString(1, dot - 1) : name;
}

inline bool NamesProperty(const std::vector<const char*>& names, const AnsiString& property) {
    return std::any_of(names.begin(), names.end(),
                       [&property](const char* name) { return TopPropertyName(name) == property; });
}

// The rows of `run` for the properties `names` (a sub-object's rows by its name: "Constraints"),
// in the run's order. A name the run lacks gets a row without a sample, which the walker
// reports.
inline std::vector<TPublishedProperty> RowsNamed(const std::vector<TPublishedProperty>& run,
                                                 const std::vector<const char*>& names) {
    std::vector<TPublishedProperty> rows;
    for (const TPublishedProperty& row : run)
        if (NamesProperty(names, TopPropertyName(row.Name))) rows.push_back(row);
    for (const char* name : names)
        if (std::none_of(rows.begin(), rows.end(), [name](const TPublishedProperty& row) {
                return TopPropertyName(row.Name) == name;
            }))
            rows.push_back({name, pkInteger, nullptr});
    return rows;
}

// The rows of `run` but those for the properties `names` (a class that does not publish them).
inline std::vector<TPublishedProperty> RowsWithout(const std::vector<TPublishedProperty>& run,
                                                   const std::vector<const char*>& names) {
    std::vector<TPublishedProperty> rows;
    for (const TPublishedProperty& row : run)
        if (!NamesProperty(names, TopPropertyName(row.Name))) rows.push_back(row);
    return rows;
}

// The object and property info a property path ("Font.Size") reaches from `instance`.
inline std::pair<TPersistent*, const TPropertyInfo*> ResolvePropertyPath(TPersistent* instance,
                                                                         AnsiString path) {
    for (int dot = path.Pos("."); dot > 0 && instance; dot = path.Pos(".")) {
        const TPropertyInfo* owner = FindProperty(instance, path.SubString(1, dot - 1));
        instance = owner && owner->Kind == pkObject ? owner->GetSubObject(instance) : nullptr;
        path = path.SubString(dot + 1, path.Length());
    }
    return {instance, instance ? FindProperty(instance, path) : nullptr};
}

// A 3 x 2 bitmap of distinct pixels.
inline void SetSamplePicture(TPicture* picture, const AnsiString& graphicClass) {
    ASSERT_TRUE(graphicClass == "TBitmap") << "picture samples are bitmaps";
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            bitmap.Canvas()->SetPixels(x, y, static_cast<TColor>(0x102030 * (x + 3 * y + 1)));
    picture->Assign(&bitmap);
}

inline AnsiString PropertyValueText(TPersistent* instance, const TPropertyInfo* p) {
    switch (p->Kind) {
    case pkInteger:
    case pkBool:
    case pkColor:
        return AnsiString(std::to_string(p->GetOrd(instance)).c_str());
    case pkFloat:
        return AnsiString(std::to_string(p->GetFloat(instance)).c_str());
    case pkComponent: {
        TComponent* c = p->GetComponent(instance);
        return c ? c->Name() : AnsiString();
    }
    case pkObject: {
        TPersistent* sub = p->GetSubObject(instance);
        if (auto* strings = dynamic_cast<TStrings*>(sub)) return strings->Text();
        if (auto* collection = dynamic_cast<TCollection*>(sub))
            return AnsiString(std::to_string(collection->Count()).c_str());
        if (auto* graphic = dynamic_cast<TGraphic*>(sub)) {
            TMemoryStream bytes;
            graphic->SaveToStream(&bytes);
            return StreamText(bytes);
        }
        return sub ? WrittenProperties(sub) : AnsiString();
    }
    default:
        return p->GetText(instance);
    }
}

// A string list's, a graphic's or a collection's sample (see TPublishedProperty); false for
// other sub-objects.
inline bool SetSubObjectSample(TPersistent* sub, const AnsiString& sample) {
    if (auto* picture = dynamic_cast<TPicture*>(sub)) {
        SetSamplePicture(picture, sample);
        return true;
    }
    if (auto* collection = dynamic_cast<TCollection*>(sub)) {
        collection->Clear();
        for (int i = std::atoi(sample.c_str()); i > 0; --i) collection->Add();
        return true;
    }
    if (auto* strings = dynamic_cast<TStrings*>(sub)) {
        AnsiString text = sample;
        for (int bar = text.Pos("|"); bar > 0; bar = text.Pos("|"))
            text = text.SubString(1, bar - 1) + "\r\n" + text.SubString(bar + 1, text.Length());
        strings->SetText(text);
        return true;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(sub)) {
        const int x = sample.Pos("x");
        const int width = std::atoi(sample.SubString(1, x - 1).c_str());
        const int height = std::atoi(sample.SubString(x + 1, sample.Length()).c_str());
        if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) return bitmap->SetSize(width, height), true;
        graphic->SetWidth(width);
        graphic->SetHeight(height);
        return true;
    }
    return false;
}

inline void SetSampleValue(TForm* form, TPersistent* instance, const TPropertyInfo* p,
                           const TPublishedProperty& row) {
    if (row.SetSample && p->Kind != pkObject) return row.SetSample(instance);
    const AnsiString sample = row.Sample;
    switch (p->Kind) {
    case pkInteger:
        return p->SetOrd(instance, std::atoi(row.Sample));
    case pkBool:
        return p->SetOrd(instance, SameText(sample, "True") ? 1 : 0);
    case pkColor:
        return p->SetOrd(instance, static_cast<int>(StringToColor(sample)));
    case pkFloat:
        return p->SetFloat(instance, std::strtod(row.Sample, nullptr));
    case pkComponent: {
        const int placed = sample.Pos(" in Subject");
        const AnsiString className = placed > 0 ? sample.SubString(1, placed - 1) : sample;
        auto* target = static_cast<TComponent*>(FindClass(className)->Create(form));
        target->SetName(AnsiString(("Ref" + std::to_string(form->ComponentCount())).c_str()));
        // A control is written only as a child of the form or of the object placing it.
        target->SetParentComponent(placed > 0 ? dynamic_cast<TComponent*>(instance) : form);
        return p->SetComponent(instance, target);
    }
    case pkObject:
        if (row.SetSample) return row.SetSample(p->GetSubObject(instance));
        if (SetSubObjectSample(p->GetSubObject(instance), sample)) return;
        FAIL() << "a sub-object is streamed by its own properties: list them as \"" << row.Name
               << ".Property\"";
        return;
    default:
        return p->SetText(instance, sample);
    }
}

// The class's instance "Subject" on a new form, placed in a component of class `parent` when
// one is named.
inline TComponent* PlaceSubject(TForm* form, const TMetaClass* meta, const char* parentClass) {
    TComponent* parent = form;
    if (parentClass) {
        parent = static_cast<TComponent*>(FindClass(parentClass)->Create(form));
        parent->SetName("Host");
        parent->SetParentComponent(form);
    }
    auto* instance = static_cast<TComponent*>(meta->Create(form));
    instance->SetName("Subject");
    instance->SetParentComponent(parent);
    return instance;
}

// Sets every row's sample on one instance of the class (in the rows' order), writes the form
// and reads it into a new one: each row's property is written and reads back as set, and none
// of `notStored` is written.
inline void ExpectRowsStream(const char* className, const std::vector<TPublishedProperty>& rows,
                             const char* parentClass,
                             const std::vector<const char*>& notStored = {}) {
    const TMetaClass* meta = GetClass(className);
    ASSERT_NE(meta, nullptr) << "class not registered";
    TOwnedPtr<TForm> form(new TForm(nullptr));
    TComponent* instance = PlaceSubject(form.get(), meta, parentClass);
    for (const TPublishedProperty& row : rows) {
        SCOPED_TRACE(row.Name);
        const auto [object, p] = ResolvePropertyPath(instance, row.Name);
        if (!row.Sample) {
            ADD_FAILURE() << "no sample: the run of rows does not have the property";
        } else if (!p) {
            ADD_FAILURE() << "property not registered";
        } else if (p->Kind != row.Kind) {
            ADD_FAILURE() << "property registered with another kind";
        } else {
            SetSampleValue(form.get(), object, p, row);
        }
    }
    const AnsiString written = WrittenProperties(instance);
    TOwnedPtr<TForm> copy(CopyOfForm(form.get()));
    auto* read = copy->FindComponent("Subject");
    ASSERT_NE(read, nullptr);
    for (const TPublishedProperty& row : rows) {
        SCOPED_TRACE(row.Name);
        const auto [object, p] = ResolvePropertyPath(instance, row.Name);
        const auto [readObject, readP] = ResolvePropertyPath(read, row.Name);
        if (!row.Sample || !p || p->Kind != row.Kind || !readP) continue;
        // A string list or a graphic is written under its own defined property's path.
        const bool isWritten = WritesProperty(written, row.Name) ||
                               (p->Kind == pkObject && written.Pos(AnsiString(row.Name) + ".") > 0);
        if (row.StoredWith)
            EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                                    [&row](const TPublishedProperty& r) {
                                        return AnsiString(r.Name) == row.StoredWith;
                                    }))
                << "stored with " << row.StoredWith << ", which has no row";
        else
            EXPECT_TRUE(isWritten) << "the sample equals the default";
        EXPECT_EQ(PropertyValueText(readObject, readP).str(), PropertyValueText(object, p).str());
    }
    for (const char* name : notStored)
        EXPECT_FALSE(WritesProperty(written, name)) << name << " is written";
}

// Walks a library's table of published classes: each class is registered; each listed property
// is registered with its kind; set to its sample, it is written to a form stream and reads back
// as set. A class the table lists and the library does not publish fails here.
inline void ExpectPublishedClassesStream(const std::vector<TPublishedClass>& table) {
    for (const TPublishedClass& entry : table) {
        SCOPED_TRACE(entry.ClassName);
        ExpectRowsStream(entry.ClassName, entry.Properties, entry.Parent);
    }
}

// Every property the class publishes is named by the entry, a row or a not-stored name, and
// every name of the entry is published; each failure names the property.
inline void ExpectSamePublishedNames(const TMetaClass* meta, const TPublishedEntry& entry) {
    std::vector<const char*> named = entry.NotStored;
    for (const TPublishedProperty& row : entry.Properties) named.push_back(row.Name);
    const std::vector<const TPropertyInfo*> published = PublishedProperties(meta);
    for (const TPropertyInfo* p : published)
        EXPECT_TRUE(NamesProperty(named, p->Name))
            << "published, but not in the table: " << p->Name.c_str();
    for (const char* name : named) {
        const AnsiString property = TopPropertyName(name);
        EXPECT_TRUE(std::any_of(published.begin(), published.end(),
                                [&property](const TPropertyInfo* p) {
                                    return SameText(p->Name, property);
                                }))
            << "in the table, but not published: " << property.c_str();
    }
}

// What the shared runs of rows refer to: made by class name on the form and read back by it.
inline void RegisterSampleClasses() {
    RegisterClasses({TWinControl::StaticClass(), TPopupMenu::StaticClass(),
                     TBasicAction::StaticClass(), TImageList::StaticClass()});
}

// Walks a table of published classes written from their documentation: each entry names
// exactly what its class publishes, and its rows stream as ExpectPublishedClassesStream checks
// them, their samples set together so that a property read before the one it depends on fails.
inline void ExpectPublishedClassesMatch(const std::vector<TPublishedEntry>& table) {
    RegisterSampleClasses();
    for (const TPublishedEntry& entry : table) {
        SCOPED_TRACE(entry.ClassName);
        const TMetaClass* meta = GetClass(entry.ClassName);
        ASSERT_NE(meta, nullptr) << "class not registered";
        ExpectSamePublishedNames(meta, entry);
        ExpectRowsStream(entry.ClassName, entry.Properties, entry.Parent, entry.NotStored);
    }
}
