#pragma once
// SampleTree: the sample tree's model. A QXTreeNode over a multibound node
// (an axis-aligned box around the whole tree) whose one child is a switch
// node with two representations: child 0 a trunk and four branches skinned
// to six bones (two trunk bones up the middle, four branch bones on the
// upper trunk, each turned about z so that the wind meets them at other
// angles), child 1 one plain block of the same height, which the switch
// shows when skinned trees are not drawn.

#include <string>

namespace SampleData {

constexpr const char* kSampleTreeModel = "Trees\\Sample\\SampleTree.nif";
// The skinned tree's texture (orange) and the plain block's (purple), written as loose files.
constexpr const char* kSampleTreeSkinnedTexture = "textures\\sample\\treeskinned.dds";
constexpr const char* kSampleTreePlainTexture = "textures\\sample\\treeplain.dds";
constexpr unsigned kSampleTreeSkinnedTexel = 0xFFFF8000u;
constexpr unsigned kSampleTreePlainTexel = 0xFF8000FFu;
constexpr unsigned kSampleTreeBoneCount = 6;
// The tree's height and the half width of its trunk (world units).
constexpr float kSampleTreeHeight = 256.0f;
constexpr float kSampleTreeTrunkHalfWidth = 16.0f;

// The model file's bytes (empty when it cannot be written).
std::string SampleTreeModel();

}  // namespace SampleData
