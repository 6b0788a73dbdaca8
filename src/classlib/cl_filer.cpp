/*
 * Saves and loads component trees in a tagged binary stream. TWriter writes a signature and then,
 * for each component, its class name, its name, the properties that differ from an ancestor or
 * default, an end marker, its children and a second end marker. Each value starts with a type tag
 * byte, and integers use the narrowest width that holds them. TReader checks the signature and
 * reads the same layout back, reusing or creating each component. It defers component references
 * to fixups that are resolved once the whole tree is in, and then calls Loaded on everything it
 * read. A reader keeps root_, owner_, a reading_ stack and the loaded_ list; a writer keeps root_,
 * ancestor_ and propPath_.
 */
#include "cl_filer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "cl_graphics.h"
#include "cl_lists.h"

namespace {

// Every stream begins with these four bytes, and ReadSignature rejects any stream whose first four
// bytes differ.
const char kSignature[4] = {'C', 'L', 'F', '1'};

// The unit's texts.
const char* const SInvalidStream = "Invalid stream format";
const char* const SInvalidValue = "Invalid property value";
const char* const SInvalidLength = "Invalid length %d in stream";
const char* const SIntegerRange = "Integer value out of range in stream";
const char* const SUnknownProperty = "Property %s does not exist";
// PropertyError fills this with the object's name, the current property name and the underlying
// message.
const char* const SPropertyError = "Error reading %s.%s: %s";
const char* const SClassNotFound = "Class %s not found";
const char* const SNameTooLong = "Name too long for stream: %s";

// A name the component refuses makes the stream malformed.
void NameComponent(TComponent* component, const AnsiString& name) {
    // The EComponentError from SetName is turned into EReadError, so ReadProperty and other read
    // callers treat it as a stream error and pass it on unchanged.
    try {
        component->SetName(name);
    } catch (const EComponentError& e) {
        throw EReadError(e.Message());
    }
}

// Stores the low `count` bytes, least significant first, and drops the higher ones. For example,
// 0x1234 with count 2 gives 34 12.
void StoreLittleEndian(uint8_t* bytes, uint64_t value, int count) {
    for (int i = 0; i < count; ++i, value >>= 8) bytes[i] = static_cast<uint8_t>(value);
}

// Joins with commas and no spaces: {"a","b"} gives "a,b", and an empty vector gives an empty
// string.
AnsiString JoinNames(const std::vector<AnsiString>& names) {
    AnsiString text;
    for (size_t i = 0; i < names.size(); ++i) text += (i ? "," : "") + names[i];
    return text;
}

// Used only in error messages. It prefers a component's non-empty name, falls back to the class
// name, and gives "nil" for null.
AnsiString ObjectName(TPersistent* instance) {
    if (auto* component = dynamic_cast<TComponent*>(instance))
        if (!component->Name().IsEmpty()) return component->Name();
    return instance ? instance->ClassName() : AnsiString("nil");
}

// True only for a non-null ancestor of exactly the same class; an ancestor of a base or derived
// class does not count. `instance` must be non-null.
bool SameClassOrNull(TPersistent* ancestor, TPersistent* instance) {
    return ancestor && ancestor->ClassType() == instance->ClassType();
}

// The name under which a component's writer records it.
AnsiString ReferenceName(TComponent* component, TComponent* root) {
    // A null component yields an empty name.
    if (!component) return AnsiString();
    // The root, an unowned component or one owned by the root is written by its bare name.
    // Anything deeper is written as "Owner.Name", which FindReference splits at the first dot; for
    // example, Button1 owned by Frame1, which the root owns, becomes "Frame1.Button1".
    if (component == root || component->Owner() == root || !component->Owner())
        return component->Name();
    return component->Owner()->Name() + "." + component->Name();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TReader

// The components read, in reading order. One freed while the read goes on (a control freed
// with the control it was read onto, say) leaves the list.
class TReader::TLoadedList : public TComponent {
    CL_CLASS(TLoadedList, TComponent)

    TLoadedList() : TComponent(nullptr) {}
    const std::vector<TComponent*>& Items() const { return items_; }
    bool Contains(TComponent* component) const {
        return std::find(items_.begin(), items_.end(), component) != items_.end();
    }
    // The free notification makes Notification drop the pointer if the component is freed while
    // the read is still going on.
    void Add(TComponent* component) {
        items_.push_back(component);
        component->FreeNotification(this);
    }
    // Also unregisters the notification, so the list gets no further calls about a component it no
    // longer holds.
    void Remove(TComponent* component) {
        items_.erase(std::remove(items_.begin(), items_.end(), component), items_.end());
        component->RemoveFreeNotification(this);
    }
    void Clear() {
        while (!items_.empty()) Remove(items_.back());
    }
    // opRemove arrives when a watched component is being freed. Only the pointer is erased here,
    // because that component is already on its way out.
    void Notification(TComponent* component, TOperation operation) override {
        TComponent::Notification(component, operation);
        if (operation == opRemove)
            items_.erase(std::remove(items_.begin(), items_.end(), component), items_.end());
    }

protected:
    ~TLoadedList() override = default;

private:
    std::vector<TComponent*> items_;
};

// The list has no owner; the reader creates it here and frees it in the destructor.
TReader::TReader(TStream* stream, int) : TFiler(stream), loaded_(new TLoadedList) {}

TReader::~TReader() {
    // Emptied first so that no surviving component keeps a free notification pointing at the list
    // being freed.
    loaded_->Clear();
    TObject::Free(loaded_);
}

// Bounds-checked against the bytes that remain, so a truncated stream raises EReadError instead of
// reading past its end. A count of zero or less reads nothing.
void TReader::ReadBytes(void* buffer, int64_t count) {
    if (count <= 0) return;
    if (count > stream_->Size() - stream_->Position()) throw EReadError("Stream read error");
    stream_->ReadBuffer(buffer, static_cast<int>(count));
}

// Guards every length taken from the stream. A negative length, or one beyond the remaining bytes,
// is rejected before anything is allocated; with 10 bytes left, 11 throws.
int64_t TReader::ReadLength(int64_t length) {
    if (length < 0 || length > stream_->Size() - stream_->Position())
        throw EReadError(SInvalidLength, static_cast<int>(length));
    return length;
}

TValueType TReader::ReadValue() {
    uint8_t tag = 0;
    ReadBytes(&tag, 1);
    // Any tag numbered above vaCollection is rejected as an unknown value type.
    if (tag > vaCollection) throw EReadError(SInvalidValue);
    return static_cast<TValueType>(tag);
}

// Peeks at the next tag: it reads one byte and seeks back, so the position is unchanged.
TValueType TReader::NextValue() {
    const TValueType value = ReadValue();
    stream_->Seek(-1, soCurrent);
    return value;
}

// Between properties the byte ahead is a name's length byte, which may be any value; only a
// zero ends the list.
bool TReader::EndOfList() {
    // Reads the raw byte without ReadValue's tag check, since a name's length byte may exceed
    // vaCollection.
    uint8_t next = 0;
    ReadBytes(&next, 1);
    stream_->Seek(-1, soCurrent);
    return next == vaNull;
}

void TReader::ReadListBegin() {
    if (ReadValue() != vaList) throw EReadError(SInvalidValue);
}

void TReader::ReadListEnd() {
    if (ReadValue() != vaNull) throw EReadError(SInvalidValue);
}

// Assembles `size` (at most 8) little-endian bytes from the most significant end. For example,
// bytes 34 12 give 0x1234.
uint64_t TReader::ReadUnsigned(int size) {
    uint8_t bytes[8];
    ReadBytes(bytes, size);
    uint64_t value = 0;
    for (int i = size; i-- > 0;) value = (value << 8) | bytes[i];
    return value;
}

// The casts sign-extend, so vaInt8 followed by FF reads as -1.
int64_t TReader::ReadInt64() {
    switch (ReadValue()) {
    case vaInt8: return static_cast<int8_t>(ReadUnsigned(1));
    case vaInt16: return static_cast<int16_t>(ReadUnsigned(2));
    case vaInt32: return static_cast<int32_t>(ReadUnsigned(4));
    case vaInt64: return static_cast<int64_t>(ReadUnsigned(8));
    default: throw EReadError(SInvalidValue);
    }
}

int TReader::ReadInteger() {
    const int64_t value = ReadInt64();
    // Values read as 64 bits must fit in 32 bits, or the read fails.
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        throw EReadError(SIntegerRange);
    return static_cast<int>(value);
}

double TReader::ReadFloat() {
    // Integer tags are accepted too, so a float property stored as a whole number reads back. A
    // vaDouble holds the raw IEEE bits in 8 little-endian bytes.
    if (NextValue() != vaDouble) return static_cast<double>(ReadInt64());
    ReadValue();
    const uint64_t bits = ReadUnsigned(8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Reads an untagged short string: one length byte (0 to 255) and then the characters. Used for
// class names, component names, property names, identifiers and set elements.
AnsiString TReader::ReadStr() {
    uint8_t length = 0;
    ReadBytes(&length, 1);
    AnsiString text;
    text.SetLength(length);
    if (length) ReadBytes(&text[1], length);
    return text;
}

AnsiString TReader::ReadString() {
    int64_t length = 0;
    switch (ReadValue()) {
    case vaString:
        length = static_cast<int64_t>(ReadUnsigned(1));
        break;
    case vaLString:
        // The 4-byte length is taken as signed, so a huge value turns negative and ReadLength
        // rejects it.
        length = static_cast<int32_t>(ReadUnsigned(4));
        break;
    default: throw EReadError(SInvalidValue);
    }
    AnsiString text;
    text.SetLength(static_cast<int>(ReadLength(length)));
    if (length) ReadBytes(&text[1], length);
    return text;
}

AnsiString TReader::ReadIdent() {
    // The special tags come back as their words, so an identifier such as "True" or "nil" survives
    // a round trip through WriteIdent.
    switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default: throw EReadError(SInvalidValue);
    }
}

bool TReader::ReadBoolean() {
    switch (ReadValue()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: throw EReadError(SInvalidValue);
    }
}

char TReader::ReadChar() {
    // A char is stored as a string that must be exactly one character long.
    const AnsiString text = ReadString();
    if (text.Length() != 1) throw EReadError(SInvalidValue);
    return text[1];
}

std::vector<AnsiString> TReader::ReadSet() {
    if (ReadValue() != vaSet) throw EReadError(SInvalidValue);
    std::vector<AnsiString> names;
    // Names run until an empty one; WriteSet never writes an empty element, so the empty name
    // always ends the set.
    for (AnsiString name = ReadStr(); !name.IsEmpty(); name = ReadStr()) names.push_back(name);
    return names;
}

std::vector<uint8_t> TReader::ReadBinary() {
    if (ReadValue() != vaBinary) throw EReadError(SInvalidValue);
    // Read as signed, so a length with the top bit set is negative and fails in ReadLength.
    const int32_t length = static_cast<int32_t>(ReadUnsigned(4));
    std::vector<uint8_t> data(static_cast<size_t>(ReadLength(length)));
    ReadBytes(data.data(), length);
    return data;
}

// Iterative, so that a stream of deeply nested lists cannot exhaust the stack.
void TReader::SkipValue() {
    // `depth` counts the lists opened so far. After each value, every list whose end comes next is
    // closed. For a list holding one integer: vaList raises depth to 1, the integer is read,
    // EndOfList is true, ReadListEnd brings depth back to 0, and the loop stops.
    int depth = 0;
    do {
        switch (NextValue()) {
        case vaList: case vaCollection: ReadValue(); ++depth; break;
        case vaInt8: case vaInt16: case vaInt32: case vaInt64: ReadInt64(); break;
        case vaDouble: ReadFloat(); break;
        case vaString: case vaLString: ReadString(); break;
        case vaIdent: case vaFalse: case vaTrue: case vaNil: case vaNull: ReadIdent(); break;
        case vaBinary: ReadBinary(); break;
        case vaSet: ReadSet(); break;
        }
        for (; depth > 0 && EndOfList(); --depth) ReadListEnd();
    } while (depth > 0);
}

void TReader::ReadSignature() {
    char signature[4];
    ReadBytes(signature, 4);
    if (std::memcmp(signature, kSignature, 4) != 0) throw EReadError(SInvalidStream);
}

// Always throws; the message names the object and propName_, which holds the property being read.
void TReader::PropertyError(TPersistent* instance, const AnsiString& text) {
    throw EReadError(SPropertyError, ObjectName(instance), propName_, text);
}

void TReader::ReadProperty(TPersistent* instance) {
    const AnsiString name = ReadStr();
    // propName_ is saved and restored because reading a collection calls ReadProperty again for
    // each item's properties.
    const AnsiString savedName = propName_;
    propName_ = name;
    try {
        // Published properties come first. Only when none matches does DefineProperties get a
        // turn; a DefineProperty whose name matches sets propertyRead_.
        if (!ReadPublished(instance, name)) {
            propertyRead_ = false;
            instance->DefineProperties(this);
            if (!propertyRead_) PropertyError(instance, Format(SUnknownProperty, name));
        }
    } catch (EReadError&) {
        propName_ = savedName;
        throw;
    } catch (Exception& e) {
        PropertyError(instance, e.Message());
    }
    propName_ = savedName;
}

// Dotted names walk into sub-objects: "Font.Size" is Size of the Font.
bool TReader::ReadPublished(TPersistent* instance, const AnsiString& name) {
    // Tracing "Font.Size": head is "Font", which must be a pkObject property with a non-null
    // sub-object, and then "Size" is looked up on that sub-object.
    const int dot = name.Pos(".");
    const AnsiString head = dot ? name.SubString(1, dot - 1) : name;
    const TPropertyInfo* property = FindProperty(instance, head);
    if (!property) return false;
    if (!dot) {
        ReadPropertyValue(instance, *property);
        return true;
    }
    if (property->Kind != pkObject) return false;
    TPersistent* sub = property->GetSubObject(instance);
    if (!sub) return false;
    const AnsiString rest = name.SubString(dot + 1, name.Length());
    if (ReadPublished(sub, rest)) return true;
    // If the sub-object publishes no such property, its DefineProperties sees only the rest of the
    // name, so a DefineProperty("Size") matches. The full name is restored afterwards.
    propName_ = rest;
    propertyRead_ = false;
    sub->DefineProperties(this);
    propName_ = name;
    return propertyRead_;
}

void TReader::ReadPropertyValue(TPersistent* instance, const TPropertyInfo& property) {
    switch (property.Kind) {
    case pkInteger:
        return property.SetOrd(instance, ReadInteger());
    case pkBool:
        return property.SetOrd(instance, ReadBoolean() ? 1 : 0);
    case pkColor: {
        // A colour comes either as a named identifier converted by IdentToColor or as a plain
        // integer.
        if (NextValue() != vaIdent) return property.SetOrd(instance, ReadInteger());
        TColor color = 0;
        if (!IdentToColor(ReadIdent(), color)) throw EReadError(SInvalidValue);
        return property.SetOrd(instance, color);
    }
    case pkEnum:
        return property.SetText(instance, ReadIdent());
    case pkSet:
        return property.SetText(instance, JoinNames(ReadSet()));
    case pkString:
        return property.SetText(instance, ReadString());
    case pkFloat:
        return property.SetFloat(instance, ReadFloat());
    case pkObject: {
        // Only a collection is read inline; other sub-objects arrive as dotted property names
        // handled by ReadPublished.
        auto* collection = dynamic_cast<TCollection*>(property.GetSubObject(instance));
        if (!collection) throw EReadError(SInvalidValue);
        return ReadCollection(collection);
    }
    case pkComponent: {
        const AnsiString name = ReadIdent();
        if (name == "nil") return property.SetComponent(instance, nullptr);
        // References are only recorded here, since the target may come later in the stream;
        // ResolveFixups sets them after the whole tree is read. Only "nil" is applied at once.
        fixups_.push_back({instance, &property, {name}});
        return;
    }
    case pkComponentList: {
        Fixup fixup{instance, &property, {}};
        ReadListBegin();
        while (!EndOfList()) fixup.names.push_back(ReadString());
        ReadListEnd();
        fixups_.push_back(fixup);
        return;
    }
    }
}

void TReader::ReadCollection(TCollection* collection) {
    // Layout: vaCollection, then each item as a list of properties ended by vaNull, and a final
    // vaNull. Existing items are cleared first.
    if (ReadValue() != vaCollection) throw EReadError(SInvalidValue);
    collection->BeginUpdate();
    try {
        collection->Clear();
        while (!EndOfList()) {
            ReadListBegin();
            TCollectionItem* item = collection->Add();
            while (!EndOfList()) ReadProperty(item);
            ReadListEnd();
        }
        ReadListEnd();
    } catch (...) {
        // Keeps BeginUpdate and EndUpdate paired even when an item fails to read.
        collection->EndUpdate();
        throw;
    }
    collection->EndUpdate();
}

void TReader::DefineProperty(const AnsiString& name, const TReaderProc& read, const TWriterProc&,
                             bool) {
    // Only the first definition whose name matches propName_ (ignoring case) reads the value;
    // later matches and the writer-side arguments are ignored.
    if (propertyRead_ || !read || !SameText(name, propName_)) return;
    read(this);
    propertyRead_ = true;
}

void TReader::DefineBinaryProperty(const AnsiString& name, const TStreamProc& read,
                                   const TStreamProc&, bool) {
    if (propertyRead_ || !read || !SameText(name, propName_)) return;
    // The payload is copied into a memory stream and rewound to 0, so the callback reads it from
    // the start.
    const std::vector<uint8_t> data = ReadBinary();
    TMemoryStream block;
    if (!data.empty()) block.WriteBuffer(data.data(), static_cast<int>(data.size()));
    block.SetPosition(0);
    read(&block);
    propertyRead_ = true;
}

// Mirrors WriteData: properties up to an end marker, then child components up to a second end
// marker. Children are read with no instance, so they are reused or created under owner_.
void TReader::ReadData(TComponent* instance) {
    while (!EndOfList()) ReadProperty(instance);
    ReadListEnd();
    while (!EndOfList()) ReadComponent(nullptr);
    ReadListEnd();
}

TComponent* TReader::ReadComponent(TComponent* component) {
    const AnsiString className = ReadStr();
    const AnsiString name = ReadStr();
    // When the owner already has a component of this name and class, it is read into rather than
    // created anew; reading into an existing form with existing children works this way.
    if (!component && owner_) {
        // One still being read higher up is no component to reuse: moved below itself, it
        // would be freed with what is read into it and again on its own way out.
        TComponent* existing = owner_->FindComponent(name);
        if (existing && SameText(existing->ClassName(), className) && !BeingRead(existing))
            component = existing;
    }
    bool created = false;
    if (!component) {
        const TMetaClass* metaClass = GetClass(className);
        if (!metaClass || !metaClass->CanCreate())
            throw EReadError(SClassNotFound, className);
        component = CreateComponent(metaClass, owner_);
        created = true;
    }
    try {
        // csReading is cleared once the whole tree is read; csLoading lasts until the Loaded pass
        // in ReadRootComponent.
        component->IncludeState(csLoading);
        component->IncludeState(csReading);
        if (!name.IsEmpty()) NameComponent(component, name);
        // Recorded before its own data is read, so it receives Loaded and is cleaned up even when
        // its children fail.
        loaded_->Add(component);
        // The reading_ stack holds the components whose data is still open; BeingRead checks it.
        reading_.push_back(component);
        component->ReadState(this);
        reading_.pop_back();
    } catch (...) {
        // Erased by value, not popped. On failure only a component this call created is freed; a
        // reused one stays with its owner.
        reading_.erase(std::remove(reading_.begin(), reading_.end(), component), reading_.end());
        if (created) {
            loaded_->Remove(component);
            component->Free();
        }
        throw;
    }
    return component;
}

bool TReader::BeingRead(TComponent* component) const {
    return std::find(reading_.begin(), reading_.end(), component) != reading_.end();
}

// Inverse of ReferenceName: the root's own name, a bare name owned by the root, or "Owner.Name"
// split at the first dot. Returns null before a root is set.
TComponent* TReader::FindReference(const AnsiString& name) const {
    if (!root_) return nullptr;
    if (SameText(root_->Name(), name)) return root_;
    const int dot = name.Pos(".");
    if (!dot) return root_->FindComponent(name);
    TComponent* owner = root_->FindComponent(name.SubString(1, dot - 1));
    return owner ? owner->FindComponent(name.SubString(dot + 1, name.Length())) : nullptr;
}

// A name that no component answers leaves a reference unset and is left out of a list.
void TReader::ResolveFixups() {
    // For a list, missing names are dropped: {"A","Missing","B"} sets {A, B}. The fixups are
    // cleared afterwards, so each is applied once.
    for (const Fixup& fixup : fixups_) {
        if (fixup.property->Kind == pkComponentList) {
            std::vector<TComponent*> targets;
            for (const AnsiString& name : fixup.names)
                if (TComponent* target = FindReference(name)) targets.push_back(target);
            fixup.property->SetComponents(fixup.instance, targets);
        } else if (TComponent* target = FindReference(fixup.names.front())) {
            fixup.property->SetComponent(fixup.instance, target);
        }
    }
    fixups_.clear();
}

// With no root given, one is created from the stream's class name and owned by owner_. The
// stream's name is applied only to a root that has none.
TComponent* TReader::ReadRootComponent(TComponent* root) {
    ReadSignature();
    const AnsiString className = ReadStr();
    const AnsiString name = ReadStr();
    bool created = false;
    if (!root) {
        const TMetaClass* metaClass = GetClass(className);
        if (!metaClass || !metaClass->CanCreate())
            throw EReadError(SClassNotFound, className);
        root = CreateComponent(metaClass, owner_);
        created = true;
    }
    root_ = root;
    owner_ = root;
    // Emptied first, so this read's cleanup and Loaded pass cover only the components it reads
    // itself.
    loaded_->Clear();
    try {
        if (root->Name().IsEmpty() && !name.IsEmpty()) NameComponent(root, name);
        root->IncludeState(csLoading);
        root->IncludeState(csReading);
        reading_.assign(1, root);
        root->ReadState(this);
        reading_.clear();
        ResolveFixups();
    } catch (...) {
        reading_.clear();
        // On failure every component read so far leaves both states, and only a root created here
        // is freed.
        for (TComponent* component : loaded_->Items()) {
            component->ExcludeState(csReading);
            component->ExcludeState(csLoading);
        }
        loaded_->Clear();
        root->ExcludeState(csReading);
        root->ExcludeState(csLoading);
        if (created) root->Free();
        throw;
    }
    // The root is added last, so its Loaded runs after every component read inside it.
    loaded_->Add(root);
    // csReading is cleared for all of them before any Loaded call, so a Loaded handler sees no
    // component still marked as being read.
    for (TComponent* component : loaded_->Items()) component->ExcludeState(csReading);
    // A component's Loaded may free another one.
    const std::vector<TComponent*> loaded = loaded_->Items();
    for (TComponent* component : loaded)
        if (loaded_->Contains(component) && component->InState(csLoading)) component->Loaded();
    loaded_->Clear();
    return root;
}

// ---------------------------------------------------------------------------------------------
// TWriter

TWriter::TWriter(TStream* stream, int) : TFiler(stream) {}

void TWriter::WriteBytes(const void* data, int64_t count) {
    // Zero or negative counts write nothing.
    if (count > 0) stream_->WriteBuffer(data, static_cast<int>(count));
}

void TWriter::WriteValue(TValueType value) {
    const uint8_t tag = value;
    WriteBytes(&tag, 1);
}

void TWriter::WriteListBegin() { WriteValue(vaList); }

void TWriter::WriteListEnd() { WriteValue(vaNull); }

// Picks the narrowest tag. For example, 300 becomes vaInt16 followed by 2C 01, -1 becomes vaInt8
// followed by FF, and anything beyond 32 bits is written as vaInt64.
void TWriter::WriteInteger(int64_t value) {
    uint8_t bytes[9];
    int size = 8;
    bytes[0] = vaInt64;
    if (value >= -128 && value <= 127) {
        bytes[0] = vaInt8;
        size = 1;
    } else if (value >= -32768 && value <= 32767) {
        bytes[0] = vaInt16;
        size = 2;
    } else if (value >= std::numeric_limits<int32_t>::min() &&
               value <= std::numeric_limits<int32_t>::max()) {
        bytes[0] = vaInt32;
        size = 4;
    }
    StoreLittleEndian(bytes + 1, static_cast<uint64_t>(value), size);
    WriteBytes(bytes, size + 1);
}

// Writes the raw IEEE bits little-endian, exactly as ReadFloat expects.
void TWriter::WriteFloat(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t bytes[9];
    bytes[0] = vaDouble;
    StoreLittleEndian(bytes + 1, bits, 8);
    WriteBytes(bytes, 9);
}

void TWriter::WriteStr(const AnsiString& value) {
    // Names and identifiers have only one length byte, so a longer one raises EWriteError rather
    // than being cut.
    if (value.Length() > 255) throw EWriteError(SNameTooLong, value);
    const uint8_t length = static_cast<uint8_t>(value.Length());
    WriteBytes(&length, 1);
    WriteBytes(value.c_str(), length);
}

void TWriter::WriteString(const AnsiString& value) {
    // Up to 255 characters use vaString and a length byte. A 300-character string is written as
    // vaLString, then 2C 01 00 00, then the characters.
    if (value.Length() <= 255) {
        WriteValue(vaString);
        return WriteStr(value);
    }
    uint8_t bytes[5];
    bytes[0] = vaLString;
    StoreLittleEndian(bytes + 1, static_cast<uint32_t>(value.Length()), 4);
    WriteBytes(bytes, 5);
    WriteBytes(value.c_str(), value.Length());
}

void TWriter::WriteIdent(const AnsiString& ident) {
    // The reserved words become bare tags, matched without regard to case; "true" is written as
    // vaTrue and reads back as "True".
    if (SameText(ident, "False")) return WriteValue(vaFalse);
    if (SameText(ident, "True")) return WriteValue(vaTrue);
    if (SameText(ident, "nil")) return WriteValue(vaNil);
    if (SameText(ident, "Null")) return WriteValue(vaNull);
    WriteValue(vaIdent);
    WriteStr(ident);
}

void TWriter::WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }

void TWriter::WriteChar(char value) { WriteString(AnsiString(value)); }

void TWriter::WriteSet(const std::vector<AnsiString>& names) {
    WriteValue(vaSet);
    // Empty names are skipped, because an empty name marks the end of the set.
    for (const AnsiString& name : names)
        if (!name.IsEmpty()) WriteStr(name);
    WriteStr(AnsiString());
}

void TWriter::WriteBinary(const void* data, int size) {
    uint8_t bytes[5];
    bytes[0] = vaBinary;
    StoreLittleEndian(bytes + 1, static_cast<uint32_t>(size), 4);
    WriteBytes(bytes, 5);
    WriteBytes(data, size);
}

// propPath_ prefixes the sub-object path, so Size inside Font is written as "Font.Size".
void TWriter::WritePropName(const AnsiString& name) { WriteStr(propPath_ + name); }

void TWriter::WriteSignature() { WriteBytes(kSignature, 4); }

void TWriter::WriteProperties(TPersistent* instance) {
    // The ancestor is used only if it has the same class as the instance. DefineProperties sees
    // ancestor_ set to that ancestor or to null, and the outer ancestor_ is restored afterwards.
    TPersistent* ancestor = SameClassOrNull(ancestor_, instance) ? ancestor_ : nullptr;
    for (const TPropertyInfo* property : PublishedProperties(instance->ClassType()))
        WritePublished(instance, *property, ancestor);
    TPersistent* savedAncestor = ancestor_;
    ancestor_ = ancestor;
    try {
        instance->DefineProperties(this);
    } catch (...) {
        ancestor_ = savedAncestor;
        throw;
    }
    ancestor_ = savedAncestor;
}

void TWriter::WritePublished(TPersistent* instance, const TPropertyInfo& property,
                             TPersistent* ancestor) {
    // A property is skipped when IsStored says no, or when its value equals the ancestor's, or the
    // default if there is no ancestor.
    if (property.IsStored && !property.IsStored(instance)) return;
    switch (property.Kind) {
    case pkInteger:
    case pkBool:
    case pkColor: {
        const int value = property.GetOrd(instance);
        // With no ancestor, an ordinal property is written only when it has a default and differs
        // from it, or has no default at all.
        if (ancestor ? value == property.GetOrd(ancestor)
                     : property.HasDefault && value == property.DefaultOrd)
            return;
        WritePropName(property.Name);
        AnsiString ident;
        if (property.Kind == pkBool) return WriteBoolean(value != 0);
        // Named colours are written as identifiers, others as integers; booleans are written as
        // bare tags.
        if (property.Kind == pkColor && ColorToIdent(value, ident)) return WriteIdent(ident);
        return WriteInteger(value);
    }
    case pkEnum:
    case pkSet:
    case pkString: {
        const AnsiString value = property.GetText(instance);
        const AnsiString reference =
            ancestor ? property.GetText(ancestor)
                     : (property.Kind == pkString ? AnsiString() : property.DefaultText);
        // Sets are compared as lists of names from SplitNames, not as raw text.
        if (property.Kind == pkSet ? SplitNames(value) == SplitNames(reference) : value == reference)
            return;
        WritePropName(property.Name);
        if (property.Kind == pkEnum) return WriteIdent(value);
        if (property.Kind == pkSet) return WriteSet(SplitNames(value));
        return WriteString(value);
    }
    case pkFloat: {
        const double value = property.GetFloat(instance);
        if (value == (ancestor ? property.GetFloat(ancestor) : property.DefaultFloat)) return;
        WritePropName(property.Name);
        return WriteFloat(value);
    }
    case pkComponent: {
        TComponent* value = property.GetComponent(instance);
        // With no ancestor, only a non-null reference is written.
        if (value == (ancestor ? property.GetComponent(ancestor) : nullptr)) return;
        WritePropName(property.Name);
        if (!value) return WriteIdent("nil");
        return WriteIdent(ReferenceName(value, root_));
    }
    // The names as strings: a name such as "nil" or "Null" is no identifier's word here.
    case pkComponentList: {
        const std::vector<TComponent*> value = property.GetComponents(instance);
        if (value == (ancestor ? property.GetComponents(ancestor) : std::vector<TComponent*>()))
            return;
        WritePropName(property.Name);
        WriteListBegin();
        for (TComponent* component : value) WriteString(ReferenceName(component, root_));
        return WriteListEnd();
    }
    case pkObject: {
        TPersistent* sub = property.GetSubObject(instance);
        if (!sub) return;
        if (auto* collection = dynamic_cast<TCollection*>(sub)) {
            // An empty collection writes nothing, so reading the stream leaves that collection
            // untouched.
            if (collection->Count() == 0) return;
            WritePropName(property.Name);
            return WriteCollection(collection);
        }
        // Any other sub-object is written as dotted properties of its owner, compared against the
        // ancestor's matching sub-object.
        const AnsiString savedPath = propPath_;
        TPersistent* savedAncestor = ancestor_;
        propPath_ = propPath_ + property.Name + ".";
        ancestor_ = ancestor ? property.GetSubObject(ancestor) : nullptr;
        try {
            WriteProperties(sub);
        } catch (...) {
            propPath_ = savedPath;
            ancestor_ = savedAncestor;
            throw;
        }
        propPath_ = savedPath;
        ancestor_ = savedAncestor;
        return;
    }
    }
}

// Each item is written with an empty path and no ancestor, so its property names are bare and
// every non-default value is stored, matching ReadCollection's per-item ReadProperty.
void TWriter::WriteCollection(TCollection* collection) {
    const AnsiString savedPath = propPath_;
    TPersistent* savedAncestor = ancestor_;
    propPath_ = AnsiString();
    ancestor_ = nullptr;
    WriteValue(vaCollection);
    try {
        for (int i = 0; i < collection->Count(); ++i) {
            WriteListBegin();
            WriteProperties(collection->Items(i));
            WriteListEnd();
        }
    } catch (...) {
        propPath_ = savedPath;
        ancestor_ = savedAncestor;
        throw;
    }
    WriteListEnd();
    propPath_ = savedPath;
    ancestor_ = savedAncestor;
}

void TWriter::DefineProperty(const AnsiString& name, const TReaderProc&, const TWriterProc& write,
                             bool hasData) {
    // Without data nothing is written, so on reading this DefineProperty is never matched.
    if (!hasData || !write) return;
    WritePropName(name);
    write(this);
}

void TWriter::DefineBinaryProperty(const AnsiString& name, const TStreamProc&,
                                   const TStreamProc& write, bool hasData) {
    if (!hasData || !write) return;
    TMemoryStream block;
    // The callback fills a memory block first, and the name is written only after it succeeds, so
    // a callback that throws leaves no stray name in the stream.
    write(&block);
    WritePropName(name);
    WriteBinary(block.Memory(), static_cast<int>(block.Size()));
}

// Same layout that ReadData reads: class name, name, properties, end, children, end. GetChildren
// receives root_ to select which children are written.
void TWriter::WriteData(TComponent* instance) {
    WriteStr(instance->ClassName());
    WriteStr(instance->Name());
    WriteProperties(instance);
    WriteListEnd();
    instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, root_);
    WriteListEnd();
}

void TWriter::WriteComponent(TComponent* component) {
    // csWriting is cleared only if this call set it, so a component that was already being written
    // keeps the flag.
    const bool wasWriting = component->InState(csWriting);
    component->IncludeState(csWriting);
    try {
        component->WriteState(this);
    } catch (...) {
        if (!wasWriting) component->ExcludeState(csWriting);
        throw;
    }
    if (!wasWriting) component->ExcludeState(csWriting);
}

void TWriter::WriteRootComponent(TComponent* root) {
    // root_ is set before anything is written, since ReferenceName and GetChildren depend on it.
    root_ = root;
    WriteSignature();
    WriteComponent(root);
}

// ---------------------------------------------------------------------------------------------
// TComponent streaming and the whole-tree helpers

void TComponent::ReadState(TReader* reader) { reader->ReadData(this); }

void TComponent::WriteState(TWriter* writer) { writer->WriteData(this); }

void WriteComponentToStream(TStream* stream, TComponent* instance) {
    TWriter writer(stream);
    writer.WriteRootComponent(instance);
}

// With no instance given, the root is created from the stream's class name and owned by `owner`,
// which also owns the children created during the read.
TComponent* ReadComponentFromStream(TStream* stream, TComponent* instance, TComponent* owner) {
    TReader reader(stream);
    reader.SetOwner(owner);
    return reader.ReadRootComponent(instance);
}
