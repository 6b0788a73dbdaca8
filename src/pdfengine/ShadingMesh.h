// What a mesh shading (types 4 to 7) costs Poppler before any of it is drawn: Poppler decodes
// the shading's whole stream into arrays of vertices and triangles or of patches.
#pragma once

#include <cstdint>

class Dict;
class Object;

namespace pdfengine {

inline bool IsMeshShading(int type) { return type >= 4 && type <= 7; }

// The entries of a mesh shading's dictionary that size its elements; type 0 for a dictionary
// that Poppler gives up before it reads any data.
struct MeshLayout {
    int type = 0;
    int64_t coordinateBits = 0;
    int64_t componentBits = 0;
    int64_t components = 0;
    int64_t flagBits = 0;
};

MeshLayout LayoutOf(Dict* shading);

// The memory Poppler takes for a mesh of the layout whose decoded data are `dataBytes` long:
// as many elements as the data hold in their shortest form (each starts on a byte), or the
// data's own length when that is more, as Poppler reads them all. Unbounded when a negative
// flag width lets Poppler make elements out of no data.
double MeshBytes(const MeshLayout& layout, double dataBytes);

// The same for a shading object, its data decoded no further than needed to tell that it
// passes `ceiling`; 0 for any shading that is not a mesh.
double MeshBytes(const Object& shading, double ceiling);

}  // namespace pdfengine
