// The sizes of mesh shadings as Poppler reads them.
#include "ShadingMesh.h"

#include <algorithm>
#include <cmath>

#include "GfxState.h"
#include "Object.h"
#include "Stream.h"

namespace pdfengine {

namespace {

// Bits of an element's shortest form: a vertex, or a patch that shares an edge with the one
// before (8 points of a Coons patch, 12 of a tensor patch, and 2 colours).
int64_t ElementBits(const MeshLayout& layout) {
    // A point is two coordinates, so with 16-bit coordinates it takes 32 bits; every element type
    // below is built from this and one colour.
    const int64_t point = 2 * layout.coordinateBits;
    const int64_t colour = layout.components * layout.componentBits;
    switch (layout.type) {
        // A free-form triangle vertex carries its own flag. For example, 8 flag bits, 16-bit
        // coordinates and one 8-bit component give 8 + 32 + 8 = 48 bits.
        case 4: return layout.flagBits + point + colour;
        // A lattice vertex has no flag, since its row comes from VerticesPerRow.
        case 5: return point + colour;
        case 6: return layout.flagBits + 8 * point + 2 * colour;
        // Only types 4 to 7 reach this switch, because MeshBytes returns before calling it for
        // type 0. So the default is the tensor patch of type 7.
        default: return layout.flagBits + 12 * point + 2 * colour;
    }
}

// A vertex with its share of the triangles (a lattice has two for each vertex), or a patch.
double ElementMemory(int type) {
    switch (type) {
        // A free-form vertex has about one triangle of three indices. A lattice vertex has two, so
        // six indices.
        case 4: return sizeof(GfxGouraudVertex) + 3 * sizeof(int);
        case 5: return sizeof(GfxGouraudVertex) + 6 * sizeof(int);
        default: return sizeof(GfxPatch);
    }
}

bool IsPositive(const Object& value) { return value.isInt() && value.getInt() > 0; }

}  // namespace

MeshLayout LayoutOf(Dict* shading) {
    const Object type = shading->lookup("ShadingType");
    // A type that is missing, not an int, or outside 4 to 7 gives the default layout, type 0.
    if (!type.isInt() || !IsMeshShading(type.getInt())) return MeshLayout();
    const Object coordinate = shading->lookup("BitsPerCoordinate");
    const Object component = shading->lookup("BitsPerComponent");
    // The same key slot holds VerticesPerRow for a lattice and the flag width for the other types.
    const Object flag = shading->lookup(type.getInt() == 5 ? "VerticesPerRow" : "BitsPerFlag");
    const Object decode = shading->lookup("Decode");
    // Any one of these failing leaves the whole layout at type 0. No part of it is filled.
    if (!IsPositive(coordinate) || !IsPositive(component) || component.getInt() > 31 ||
        !flag.isInt() || !decode.isArray() || decode.arrayGetLength() < 6) {
        return MeshLayout();
    }
    MeshLayout layout;
    layout.type = type.getInt();
    layout.coordinateBits = coordinate.getInt();
    layout.componentBits = component.getInt();
    // Decode has two pairs for the coordinates, then one pair per colour component. A Decode of 10
    // entries gives (10 - 4) / 2 = 3 components, capped at gfxColorMaxComps.
    layout.components = std::min(gfxColorMaxComps, (decode.arrayGetLength() - 4) / 2);
    if (layout.type == 5) layout.verticesPerRow = flag.getInt();
    else layout.flagBits = flag.getInt();
    return layout;
}

double MeshBytes(const MeshLayout& layout, double dataBytes) {
    if (layout.type == 0) return 0;
    // HUGE_VAL is never at or below a finite ceiling, so ReadMesh stops at once.
    if (layout.type != 5 && layout.flagBits < 0) return HUGE_VAL;
    // An element rounds up to whole bytes. For example, 48 bits is 6 bytes, so 6000 bytes give
    // 1000 elements. coordinateBits is positive and the flag width is not negative here, so the
    // divisor is at least 1.
    const double elements = std::floor(dataBytes / double((ElementBits(layout) + 7) / 8));
    return std::max(elements * ElementMemory(layout.type), dataBytes);
}

bool RowsLongerThanData(const MeshLayout& layout, double dataBytes) {
    if (layout.type != 5) return false;
    // For example, 16-bit coordinates and 8-bit components give 40 bits. Then 100 bytes hold 800 /
    // 40 = 20 vertices, so 21 vertices a row counts as longer than the data.
    const double fewestBits = double(2 * layout.coordinateBits + layout.componentBits);
    return double(layout.verticesPerRow) > std::floor(8 * dataBytes / fewestBits);
}

MeshStream ReadMesh(const Object& shading, double ceiling) {
    MeshStream mesh;
    if (!shading.isStream()) return mesh;
    mesh.layout = LayoutOf(shading.streamGetDict());
    if (mesh.layout.type == 0) return mesh;
    Stream* data = shading.getStream();
    // The stream is reset before the first read and closed once reading stops, whichever way it
    // ends.
    data->reset();
    unsigned char chunk[4096];
    // The estimate is checked before each chunk. Once it passes the ceiling, reading stops with
    // complete still false, and dataBytes may overshoot by up to one chunk.
    while (MeshBytes(mesh.layout, mesh.dataBytes) <= ceiling) {
        const int read = data->doGetChars(sizeof chunk, chunk);
        // A read of zero or fewer bytes is taken as the end of the data.
        if (read <= 0) {
            mesh.complete = true;
            break;
        }
        mesh.dataBytes += read;
    }
    data->close();
    return mesh;
}

}  // namespace pdfengine
