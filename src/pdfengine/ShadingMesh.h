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
    int64_t verticesPerRow = 0;  // a lattice's (type 5)
};

MeshLayout LayoutOf(Dict* shading);

// The memory Poppler takes for a mesh of the layout whose decoded data are `dataBytes` long:
// as many elements as the data hold in their shortest form (each starts on a byte), or the
// data's own length when that is more, as Poppler reads them all. Unbounded when a negative
// flag width lets Poppler make elements out of no data.
double MeshBytes(const MeshLayout& layout, double dataBytes);

// A lattice whose rows are longer than its data: even with each vertex in the fewest bits it
// may take (two coordinates and one colour component, packed), its data hold fewer vertices
// than one row. Poppler counts the triangles of such a lattice from a negative number of rows,
// in int: near 2^31 vertices a row the count wraps round to a few triangles that it never
// makes, whose corners it then reads from anywhere.
bool RowsLongerThanData(const MeshLayout& layout, double dataBytes);

// A shading object's mesh: its layout (type 0 for any shading that is not a mesh) and the length
// of its data, decoded no further than needed to tell that the mesh passes `ceiling` bytes
// (complete when the data were read to their end).
struct MeshStream {
    MeshLayout layout;
    double dataBytes = 0;
    bool complete = false;
};
MeshStream ReadMesh(const Object& shading, double ceiling);

}  // namespace pdfengine
