#pragma once
// SampleHead: the sample face's files, also used by the tests: a skinned head
// part model (a block bound to one bone "NPC Head [Head]", with a FaceGen
// lighting material), and its vertices for the TRI files morphing it.

#include <string>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"

namespace SampleData {

// Half extents of the sample head block (world units) and its centre above the bone.
constexpr float kHeadHalfWidth = 12.0f;
constexpr float kHeadHeight = 16.0f;

// The head block's vertices, in the order the model stores them.
std::vector<NiPoint3> HeadVertices();
// The model file: root "SampleHead" holding the bone and the skinned block
// named shapeName, whose face material's texture set names diffuse and, when
// given, the skin's sub-surface tint map, the face detail map and the face
// tint map. With skinned false the block has no skin (the manager refuses
// such a part).
std::string HeadModel(const char* shapeName, const char* diffuse, bool skinned = true,
                      const char* subSurface = nullptr, const char* detail = nullptr, const char* tint = nullptr);

}  // namespace SampleData
