#pragma once
// The combined model of a static collection: the stages that build it and
// the build's context. The driver is VLTStaticCollection::BuildCollectionModel;
// the stages, in its order:
//   1. collect: each static's model (or LOD model) read through a model stream;
//   2. merge: its scene graph walked with the accumulated transform, every
//      placement's collision cloned at the placement's scale;
//   3. batch: each triangle-strip geometry added to the first batch of the
//      same colours, shader and alpha, a new one at 65534 vertices or indices;
//   4. build: one triangle-strip geometry per batch under a fade node root;
//   5. collision: the collision nodes attached as "Havok%i", "QXX" bit 0x2;
//   6. write: the model stream's bytes written under "Data\Meshes\".
// The naming of batches (prefix, per-static number, overflow number) lives in
// the context, so builds share nothing. UI thread.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "QRNShared/QRNForms/Objects/VLTStaticCollection.h"

class NiAVObject;
class NiNode;
class NiProperty;
class NiTriStrips;

namespace StaticCollectionModel {

// The most vertices, and counted strip indices, one batch holds.
inline constexpr uint32_t kBatchLimit = 65534;

// Geometry of one shader, alpha and colour kind, gathered from every placement.
struct Batch {
  std::string m_name;
  NiPointer<NiProperty> m_shader;
  NiPointer<NiProperty> m_alpha;  // null when the geometry had none
  bool m_hasColors = false;
  bool m_hasTangents = false;
  bool m_hasTextures = false;
  std::vector<NiPoint3> m_vertices;
  std::vector<NiPoint3> m_normals;
  std::vector<NiPoint3> m_tangents;
  std::vector<NiPoint3> m_bitangents;
  std::vector<NiColorA> m_colors;
  std::vector<NiPoint2> m_textures;
  std::vector<uint16_t> m_strip;  // the batch's single strip
  uint32_t m_indexCounter = 0;    // counted indices, for the limit only
};

// The state of one build.
struct BuildContext {
  bool m_lod = false;
  std::vector<Batch> m_batches;
  std::vector<NiPointer<NiNode>> m_collisionNodes;  // the newest first
  // The static being merged: its editor ID, the last batch number given and
  // the last overflow number given.
  std::string m_staticName;
  int m_staticNumber = 0;
  int m_overflowNumber = 0;
};

// The transform of a placement: rotation Rx(x) * Ry(y) * Rz(z), its position and scale.
NiTransform PlacementTransform(const VLTStaticCollection::REF_COL_DATA& placement);

// 1. The static's model file ("Meshes\" relative; "" when it is left out), loaded with
// its first root object; null when it does not load.
std::string StaticModelFile(const QRNForm* staticForm, bool lod);
NiPointer<NiAVObject> LoadStaticModel(const std::string& file);

// 2. Merges object (and below it) with the accumulated transform into context.
void MergeObject(BuildContext& context, NiAVObject* object, const NiTransform& accumulated,
                 const std::vector<VLTStaticCollection::REF_COL_DATA>& placements);

// 3. Adds geometry, placed by world, to the batch at index, or to an
// overflow batch it opens when that one is full; the index of the batch it went to.
size_t AddGeometryToBatch(BuildContext& context, size_t index, NiTriStrips* geometry, const NiTransform& world);

// 4. The geometry of a batch.
NiPointer<NiTriStrips> BuildBatchGeometry(const Batch& batch);

// 5. The collision nodes under root as "Havok%i", root's "QXX" flags with bit 0x2.
void AttachCollision(BuildContext& context, NiNode* root);

// 6. Writes root's model stream to "Data\Meshes\" + file (folders made); false when it could not.
bool WriteModel(NiNode* root, const std::string& file);

}  // namespace StaticCollectionModel
