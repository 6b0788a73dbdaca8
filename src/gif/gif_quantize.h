// The octree colour quantiser: derives a palette of at most the wanted number of colours from
// the pixels of one or several pictures, merging the deepest nodes whenever there are too many.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gif_types.h"

class TDIBReader;

// The sums are 64 bits wide: a 32-bit sum overflows once a leaf counts more than 16 million
// pixels of one bright channel and would turn a large picture's colour into a wrong one.
struct TOctreeNode {
    bool Leaf = false;
    int64_t Hits = 0;
    int64_t SumRed = 0;
    int64_t SumGreen = 0;
    int64_t SumBlue = 0;
    TOctreeNode* NextReducible = nullptr;
    std::unique_ptr<TOctreeNode> Children[8];
};

class TColorQuantizer {
public:
    // colours 1..256 and depth 1..8; anything else raises "Invalid color quantizer settings".
    TColorQuantizer(int colours, int depth);
    ~TColorQuantizer();

    // Every pixel of the reader's 24-bit bitmap, as the overload below takes them; answers true.
    bool AddImage(TDIBReader* reader);
    // Every pixel of a picture, rows from the top (each given by row(y) as blue, green, red
    // bytes): it is inserted, then nodes merge while there are more leaves than colours wanted.
    void AddImage(int width, int height, const std::function<const uint8_t*(int)>& row);
    // Appends one entry a leaf, its mean colour, in depth-first order with children taken 0 to
    // 7; the reserved byte is 0.
    void FillColorTable(std::vector<RGBQUAD>& table) const;
    int Leaves() const { return leaves_; }

private:
    TOctreeNode* NewNode(int level);
    void InsertColor(uint8_t red, uint8_t green, uint8_t blue);
    void MergeDeepest();

    std::unique_ptr<TOctreeNode> root_;
    int leaves_ = 0;
    TOctreeNode* reducible_[8] = {};
    int maxLeaves_;
    int depth_;
};
