// A walk through the objects a page's drawing may reach, for their mesh shadings.
#include "PageLoad.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "InputBudget.h"
#include "Jbig2Extent.h"
#include "Object.h"
#include "Page.h"
#include "ShadingMesh.h"
#include "XRef.h"

namespace pdfengine {

namespace {

// What an object is to the page: the same object may be reached as more than one. A form is
// drawn as one whatever its subtype (an appearance, a soft mask's group); an XObject only when
// it says it is a form; content is decoded as the page's content or a glyph's procedure.
enum class Role {
    Resources, Shading, Pattern, Font, GraphicsState, XObject, Form, Content, Annotation
};

class ResourceWalk {
public:
    ResourceWalk(XRef* xref, PageBudget& budget) : xref_(xref), budget_(budget) {}

    void Add(const Object& object, Role role) {
        if (object.isRef() && !seen_.insert({object.getRef(), role}).second) return;
        pending_.emplace_back(object.copy(), role);
    }

    bool Run() {
        while (!pending_.empty() && budget_.Left()) {
            const Object reference = std::move(pending_.back().first);
            const Role role = pending_.back().second;
            pending_.pop_back();
            Visit(reference.fetch(xref_), reference, role);
        }
        return budget_.Left();
    }

private:
    void AddEach(const Object& dictionary, Role role) {
        if (!dictionary.isDict()) return;
        for (int i = 0; i < dictionary.dictGetLength(); ++i) {
            Add(dictionary.dictGetValNF(i), role);
        }
    }

    static Dict* DictionaryOf(const Object& object) {
        return object.isStream() ? object.streamGetDict()
                                 : object.isDict() ? object.getDict() : nullptr;
    }

    // Only images have their JBIG2 data charged, by the device: anywhere else, decoding them
    // is taken as past any ceiling of image samples.
    bool Decodable(const Object& object, Dict* dictionary) {
        return !object.isStream() || !IsJbig2Coded(dictionary) || budget_.ReadImage(HUGE_VAL);
    }

    // A mesh whose data it reads whole is charged to the page, unless it is a lattice of rows
    // longer than its data, which is left out of the document: such a lattice makes no triangle,
    // and Poppler would draw triangles of it that it never made (see RowsLongerThanData). A
    // mesh shading is a stream, so always an object of its own that can be replaced.
    void ChargeMesh(const Object& shading, const Object& reference) {
        const MeshStream mesh = ReadMesh(shading, double(budget_.Limits().meshBytes));
        if (mesh.complete && reference.isRef() && RowsLongerThanData(mesh.layout, mesh.dataBytes)) {
            const Object noShading(0);
            xref_->setModifiedObject(&noShading, reference.getRef());
            return;
        }
        budget_.LoadMesh(MeshBytes(mesh.layout, mesh.dataBytes));
    }

    // `reference` is the object as named, before it was fetched.
    void Visit(const Object& object, const Object& reference, Role role) {
        Dict* dictionary = DictionaryOf(object);
        if (!dictionary) return;
        const bool drawn = role != Role::XObject || dictionary->lookup("Subtype").isName("Form");
        if (drawn && !Decodable(object, dictionary)) return;
        switch (role) {
            case Role::Resources:
                AddEach(dictionary->lookup("Shading"), Role::Shading);
                AddEach(dictionary->lookup("Pattern"), Role::Pattern);
                AddEach(dictionary->lookup("XObject"), Role::XObject);
                AddEach(dictionary->lookup("Font"), Role::Font);
                AddEach(dictionary->lookup("ExtGState"), Role::GraphicsState);
                break;
            case Role::Shading:
                ChargeMesh(object, reference);
                break;
            case Role::Pattern:
                Add(dictionary->lookupNF("Shading"), Role::Shading);
                Add(dictionary->lookupNF("Resources"), Role::Resources);
                break;
            case Role::Font:
                AddEach(dictionary->lookup("CharProcs"), Role::Content);
                Add(dictionary->lookupNF("Resources"), Role::Resources);
                break;
            case Role::XObject:
            case Role::Form:
                if (drawn) Add(dictionary->lookupNF("Resources"), Role::Resources);
                break;
            case Role::Content:
                break;
            case Role::GraphicsState: {
                const Object mask = dictionary->lookup("SMask");
                if (mask.isDict()) Add(mask.dictLookupNF("G"), Role::Form);
                break;
            }
            case Role::Annotation:
                // Normal, rollover and down appearances, each a form or a form for each state.
                const Object appearances = dictionary->lookup("AP");
                if (!appearances.isDict()) break;
                for (int i = 0; i < appearances.dictGetLength(); ++i) {
                    const Object appearance = appearances.dictGetVal(i);
                    if (appearance.isDict()) AddEach(appearance, Role::Form);
                    else Add(appearances.dictGetValNF(i), Role::Form);
                }
                break;
        }
    }

    XRef* xref_;
    PageBudget& budget_;
    std::vector<std::pair<Object, Role>> pending_;
    std::set<std::pair<Ref, Role>> seen_;
};

}  // namespace

bool CheckPageLoad(Page& page, XRef* xref, PageBudget& budget) {
    const Object annotations = page.getAnnotsObject(xref);
    if (annotations.isArray() && !budget.LoadAnnotations(annotations.arrayGetLength())) {
        return false;
    }
    ResourceWalk walk(xref, budget);
    if (Object* resources = page.getResourceDictObject()) walk.Add(*resources, Role::Resources);
    const Object contents = page.getContents();
    if (contents.isArray()) {
        for (int i = 0; i < contents.arrayGetLength(); ++i) {
            walk.Add(contents.arrayGetNF(i), Role::Content);
        }
    } else {
        walk.Add(contents, Role::Content);
    }
    for (int i = 0; annotations.isArray() && i < annotations.arrayGetLength(); ++i) {
        walk.Add(annotations.arrayGetNF(i), Role::Annotation);
    }
    return walk.Run();
}

}  // namespace pdfengine
