// What Poppler loads for a page whatever it draws, checked against the page's budget before the
// page is drawn or its text read: its annotations, counted before any is loaded; every mesh
// shading that its resources, its forms, patterns and Type 3 fonts, its soft masks and its
// annotations' appearances may name, each measured from its stream; and the streams among them
// that Poppler decodes as content (or as a mesh), which must not be coded as JBIG2. A lattice
// shading whose rows are longer than its data is left out of the document on the way.
#pragma once

class Page;
class XRef;

namespace pdfengine {

class PageBudget;

// False when the page passes its budget (the budget tells by what).
bool CheckPageLoad(Page& page, XRef* xref, PageBudget& budget);

}  // namespace pdfengine
