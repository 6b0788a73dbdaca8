// A walk through the objects a page's drawing may reach, for their mesh shadings.
#include "PageLoad.h"

#include <set>
#include <utility>
#include <vector>

#include "InputBudget.h"
#include "Object.h"
#include "Page.h"
#include "ShadingMesh.h"

namespace pdfengine {

namespace {

// What an object is to the page: the same object may be reached as more than one.
enum class Role { Resources, Shading, Pattern, Font, GraphicsState, Form, Annotation };

class ResourceWalk {
public:
    ResourceWalk(XRef* xref, PageBudget& budget) : xref_(xref), budget_(budget) {}

    void Add(const Object& object, Role role) {
        if (object.isRef() && !seen_.insert({object.getRef(), role}).second) return;
        pending_.emplace_back(object.copy(), role);
    }

    bool Run() {
        while (!pending_.empty() && budget_.Left()) {
            const Object object = pending_.back().first.fetch(xref_);
            const Role role = pending_.back().second;
            pending_.pop_back();
            Visit(object, role);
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

    void Visit(const Object& object, Role role) {
        Dict* dictionary = DictionaryOf(object);
        if (!dictionary) return;
        switch (role) {
            case Role::Resources:
                AddEach(dictionary->lookup("Shading"), Role::Shading);
                AddEach(dictionary->lookup("Pattern"), Role::Pattern);
                AddEach(dictionary->lookup("XObject"), Role::Form);
                AddEach(dictionary->lookup("Font"), Role::Font);
                AddEach(dictionary->lookup("ExtGState"), Role::GraphicsState);
                break;
            case Role::Shading:
                budget_.LoadMesh(MeshBytes(object, double(budget_.Limits().meshBytes)));
                break;
            case Role::Pattern:
                Add(dictionary->lookupNF("Shading"), Role::Shading);
                Add(dictionary->lookupNF("Resources"), Role::Resources);
                break;
            case Role::Font:
            case Role::Form:
                Add(dictionary->lookupNF("Resources"), Role::Resources);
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
    for (int i = 0; annotations.isArray() && i < annotations.arrayGetLength(); ++i) {
        walk.Add(annotations.arrayGetNF(i), Role::Annotation);
    }
    return walk.Run();
}

}  // namespace pdfengine
