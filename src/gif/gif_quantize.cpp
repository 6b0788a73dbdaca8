/*
 * Builds an octree of pixel colours, merging its deepest reducible node whenever the leaves
 * outnumber the wanted colours, then reads each leaf's mean colour out as a palette entry.
 * InsertColor walks down from the root, taking one bit of each channel per level. It creates nodes
 * through NewNode, which counts leaves and puts inner nodes onto the per-level reducible lists
 * that MergeDeepest pops. Merges happen while pixels are still arriving, so the palette depends on
 * the order AddImage feeds them in.
 */
#include "gif_quantize.h"

#include "gif_dib.h"
#include "gif_error.h"

TColorQuantizer::TColorQuantizer(int colours, int depth) : maxLeaves_(colours), depth_(depth)
{
    if (colours < 1 || colours > 256 || depth < 1 || depth > 8)
        RaiseGIFError("Invalid color quantizer settings");
}

TColorQuantizer::~TColorQuantizer() = default;

TOctreeNode* TColorQuantizer::NewNode(int level)
{
    auto* node = new TOctreeNode;
    // A node at depth_ is a leaf at once. A shallower node goes to the front of its level's
    // reducible list, so the newest node of a level is merged first.
    if (level == depth_) {
        node->Leaf = true;
        ++leaves_;
    } else {
        node->NextReducible = reducible_[level];
        reducible_[level] = node;
    }
    return node;
}

void TColorQuantizer::InsertColor(uint8_t red, uint8_t green, uint8_t blue)
{
    if (!root_)
        root_.reset(NewNode(0));
    TOctreeNode* node = root_.get();
    for (int level = 0; !node->Leaf; ++level) {
        const int shift = 7 - level;
        // The child index comes from bit (7 - level) of each channel, with red worth 4, green 2
        // and blue 1. At level 0, red 200, green 100 and blue 50 give bits 1, 0, 0, which is child
        // 4.
        const int child = ((red >> shift) & 1) * 4 + ((green >> shift) & 1) * 2 + ((blue >> shift) & 1);
        if (!node->Children[child])
            node->Children[child].reset(NewNode(level + 1));
        node = node->Children[child].get();
    }
    ++node->Hits;
    node->SumRed += red;
    node->SumGreen += green;
    node->SumBlue += blue;
}

bool TColorQuantizer::AddImage(TDIBReader* reader)
{
    TBitmap* bitmap = reader->Bitmap();
    AddImage(bitmap->Width(), bitmap->Height(),
             [reader](int y) { return static_cast<const uint8_t*>(reader->RowPointer(y)); });
    return true;
}

void TColorQuantizer::AddImage(int width, int height, const std::function<const uint8_t*(int)>& row)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixel = row(y);
        for (int x = 0; x < width; ++x, pixel += 3) {
            // The row bytes are blue, green, red, so they are passed reversed.
            InsertColor(pixel[2], pixel[1], pixel[0]);
            while (leaves_ > maxLeaves_)
                MergeDeepest();
        }
    }
}

void TColorQuantizer::MergeDeepest()
{
    // The search starts at the parents of leaves and climbs. Level 0 is taken even when its list
    // is empty, and then nothing merges.
    int level = depth_ - 1;
    while (level > 0 && !reducible_[level])
        --level;
    TOctreeNode* node = reducible_[level];
    if (!node)
        return;
    reducible_[level] = node->NextReducible;
    int merged = 0;
    int64_t red = 0, green = 0, blue = 0;
    for (auto& child : node->Children) {
        if (!child)
            continue;
        node->Hits += child->Hits;
        red += child->SumRed;
        green += child->SumGreen;
        blue += child->SumBlue;
        child.reset();
        ++merged;
    }
    node->SumRed = red;
    node->SumGreen = green;
    node->SumBlue = blue;
    node->Leaf = true;
    // The children become one leaf. Merging three children leaves leaves_ two lower; merging eight
    // leaves it seven lower.
    leaves_ -= merged - 1;
}

namespace {

void CollectColors(const TOctreeNode* node, std::vector<RGBQUAD>& colors)
{
    if (!node)
        return;
    if (node->Leaf) {
        const int64_t hits = node->Hits;
        // A leaf with no hits gives black. Otherwise each channel is the integer mean: a red sum
        // of 301 over 2 hits gives 150.
        colors.push_back(hits == 0 ? RGBQUAD{0, 0, 0, 0}
                                   : RGBQUAD{static_cast<uint8_t>(node->SumBlue / hits),
                                             static_cast<uint8_t>(node->SumGreen / hits),
                                             static_cast<uint8_t>(node->SumRed / hits), 0});
        return;
    }
    for (const auto& child : node->Children)
        CollectColors(child.get(), colors);
}

}  // namespace

void TColorQuantizer::FillColorTable(std::vector<RGBQUAD>& table) const
{
    CollectColors(root_.get(), table);
}
