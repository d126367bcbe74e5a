/*
 * Cuts a decal out of a skinned shape: Build poses the target's vertices on the CPU, picks the
 * triangles that the decal covers and makes a second skinned shape from them that follows the same
 * bones. Initialize either queues that work or does it at once, and Attach later puts the result
 * in the scene if the target's parent is still held by something else. Until then the decal holds
 * counted references to the target and its parent, and Attach drops them whether or not it places
 * anything. Update runs the lifetime, then a one-second fade, and finally takes the shape out
 * through ReleaseNode.
 */
#include "QRNShared/TempEffects/QXTempEffectGeometryDecal.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSkinData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiSkinPartition.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/FileIO/QueuedTempEffect.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/misc/VLTDecalManager.h"
#include "QRNShared/misc/VLTDecalNode.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

const NiRTTI QXTempEffectGeometryDecal::ms_RTTI("QXTempEffectGeometryDecal", &QXTempEffect::ms_RTTI);

namespace {

SettingT<INISettingCollection> bBackgroundInitializeGeometryDecals(true, "bBackgroundInitializeGeometryDecals:Decals");

// Marks a vertex that has no new index yet. Build therefore keeps real indices below this value.
constexpr uint16_t kNoVertex = 0xFFFF;
constexpr uint32_t kTaskPriority = 1;

// Relies on the rotation being orthonormal, so that its transpose is its inverse. With no
// rotation, scale 2 and translation (4, 0, 0) the result has scale 0.5 and translation (-2, 0, 0).
// A scale of 0 gives an inverse scale of 0 instead of a division by zero.
NiTransform InverseOf(const NiTransform& transform) {
  NiTransform inverse;
  const float scale = transform.m_fScale != 0.0f ? 1.0f / transform.m_fScale : 0.0f;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inverse.m_Rotate.SetEntry(r, c, transform.m_Rotate.GetEntry(c, r));
  inverse.m_fScale = scale;
  inverse.m_Translate = (inverse.m_Rotate * transform.m_Translate) * -scale;
  return inverse;
}

NiMatrix3 Transposed(const NiMatrix3& m) {
  NiMatrix3 out;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) out.SetEntry(r, c, m.GetEntry(c, r));
  return out;
}

bool InUnitSquare(const QXTempEffectGeometryDecal::VertexValues& v) {
  return v.u >= 0.0f && v.u <= 1.0f && v.v >= 0.0f && v.v <= 1.0f;
}

}  // namespace

// The parent is read once, here; the fallback placement in Attach uses this node even if the
// target has been moved to another parent since.
QXTempEffectGeometryDecal::QXTempEffectGeometryDecal(NiGeometry* geometry, float lifetime, const DecalRequest& request)
    : QXTempEffect(lifetime, 0),
      m_target(geometry),
      m_targetParent(geometry != nullptr ? geometry->GetParent() : nullptr),
      m_position(request.m_origin),
      m_direction(request.m_direction),
      m_size(request.m_width),
      m_orientation(request.m_orientation),
      m_textureSet(request.m_textureSet),
      m_secondTextureSet(request.m_secondTextureSet),
      m_partitionMask(request.m_partitionMask) {}

QXTempEffectGeometryDecal::~QXTempEffectGeometryDecal() {
  if (m_task != nullptr) m_task->SetState(QXTask::kStateCancelled);
  // The parent holds its own reference to the shape, so without this the shape would stay in the
  // scene after the decal is gone.
  if (m_geometry != nullptr && m_geometry->GetParent() != nullptr) m_geometry->GetParent()->DetachChild(m_geometry);
}

uint32_t QXTempEffectGeometryDecal::GetTriangleCount() const {
  return m_geometry != nullptr ? m_geometry->GetTriangleCount() : 0;
}

QXTempEffectGeometryDecal::VertexValues QXTempEffectGeometryDecal::ComputeVertexValues(
    const NiPoint3& skinnedPosition, const NiPoint3& skinnedNormal, const NiTransform& targetWorld,
    const NiPoint3& decalPosition, const NiMatrix3& orientation, const NiPoint3& modelDirection, float size) {
  // Decal space: across, up and along the normal of the orientation's columns.
  const NiPoint3 d = targetWorld * skinnedPosition - decalPosition;
  // The transposed orientation turns the world offset into decal axes: x across, y up, z along the
  // normal.
  const NiPoint3 p = Transposed(orientation) * d;
  VertexValues values;
  // The decal's centre lands on 0.5 and its edges on 0 and 1. With size 32, an offset of 8 across
  // gives u = 8 / 32 + 0.5 = 0.75. Size 0 is treated as 1 to avoid dividing by zero.
  const float span = size != 0.0f ? size : 1.0f;
  values.u = p.x / span + 0.5f;
  values.v = p.y / span + 0.5f;
  // A zero normal is what Build passes when the target has no normals. Such a vertex is fully
  // shown, with no fading by depth either.
  if (skinnedNormal.x == 0.0f && skinnedNormal.y == 0.0f && skinnedNormal.z == 0.0f) {
    values.alpha = 1.0f;
  } else {
    const float c = std::max(skinnedNormal.Dot(modelDirection), 0.0f);
    // The tenth power makes the decal vanish quickly as the normal turns toward modelDirection: a
    // dot product of 0 gives 1, while 0.5 gives about 0.001, already below kShownAlpha. Depth
    // scales this linearly, so 128 units from the decal plane halves it, and beyond 256 units the
    // value is negative and counts as not shown.
    values.alpha = std::pow(1.0f - c, 10.0f) * (1.0f - std::abs(p.z) / kFadeDepth);
  }
  return values;
}

// One visible corner inside the decal square is enough. The span test adds large triangles that
// have no corner inside, such as one whose u runs from -0.5 to 1.5; spanning one axis suffices,
// but some corner must still have a visible alpha.
bool QXTempEffectGeometryDecal::TriangleTest(const VertexValues& a, const VertexValues& b, const VertexValues& c) {
  for (const VertexValues* v : {&a, &b, &c}) {
    if (InUnitSquare(*v) && v->alpha > kShownAlpha) return true;
  }
  const bool spansU = std::min({a.u, b.u, c.u}) < 0.0f && std::max({a.u, b.u, c.u}) > 1.0f;
  const bool spansV = std::min({a.v, b.v, c.v}) < 0.0f && std::max({a.v, b.v, c.v}) > 1.0f;
  return (spansU || spansV) && (a.alpha > kShownAlpha || b.alpha > kShownAlpha || c.alpha > kShownAlpha);
}

void QXTempEffectGeometryDecal::Initialize() {
  auto* target = NiDynamicCast<NiGeometry>(static_cast<NiAVObject*>(m_target));
  // Only skinned geometry can be built here. Returning without setting the initialised mark leaves
  // the decal with no shape, and Attach then places nothing.
  if (target == nullptr || target->GetSkinInstance() == nullptr) return;
  if (IsInitialized() || m_targetParent == nullptr) return;
  // Both must still be held elsewhere (in the scene) besides this decal.
  if (m_target->GetRefCount() <= 1 || m_targetParent->GetRefCount() <= 1) return;
  // m_task is set before Start, because an Initialize call that finds it set skips the queueing
  // and goes on to build. When the task is started this call returns with the decal not yet
  // initialised.
  if (bBackgroundInitializeGeometryDecals.GetBool() && m_task == nullptr) {
    NiPointer<QueuedTempEffect> task = new QueuedTempEffect(this, kTaskPriority);
    m_task = task;
    if (task->Start()) return;
    m_task = nullptr;  // no model loader: built now
  }
  Build(target);
  // The release store pairs with the acquire load in HasPendingTask: a thread that sees true also
  // sees the shape and counts that Build wrote. It is set even if Build found nothing to show, so
  // the decal does not look pending for ever.
  m_built.store(true, std::memory_order_release);
  // The target and its parent stay held until the attach, which asks
  // whether they are still in the scene.
  SetInitialized(true);
}

// Works in two passes over the drawn partitions: the first values each vertex in decal space, the
// second copies the chosen triangles. On any early return m_geometry stays null, which Attach
// takes as nothing to place.
void QXTempEffectGeometryDecal::Build(NiGeometry* target) {
  NiSkinInstance* skin = target->GetSkinInstance();
  NiSkinData* skinData = skin->GetSkinData();
  NiSkinPartition* partitions = skin->GetSkinPartition();
  const NiGeometryData* data = target->GetModelData();
  if (skinData == nullptr || partitions == nullptr || data == nullptr || data->GetVertices() == nullptr) return;
  auto* dismember = NiDynamicCast<QXDismemberSkinInstance>(skin);
  const uint32_t sourceCount = data->GetVertexCount();
  const NiPoint3* positions = data->GetVertices();
  const NiPoint3* normals = data->GetNormals();
  const uint32_t boneCount = skinData->GetBoneCount();

  // The partitions that are drawn.
  std::vector<uint32_t> counting;
  for (uint32_t i = 0; i < partitions->GetPartitionCount(); ++i) {
    bool enabled = true;
    // Partitions can be switched off only through dismember records. Without such a skin instance,
    // or with no records, every partition counts as drawn; once there are records, a partition
    // without one does not.
    if (dismember != nullptr && dismember->GetPartitionRecordCount() != 0) {
      const QXDismemberSkinInstance::PartitionRecord* record = dismember->GetPartitionRecord(i);
      enabled = record != nullptr && record->m_ucEnabled != 0;
    }
    if (enabled) counting.push_back(i);
  }
  if (counting.empty()) return;

  // Each bone's current transform into the target's model space.
  const NiTransform& world = target->GetWorldTransform();
  const NiTransform toModel = InverseOf(world);
  std::vector<NiTransform> boneMatrices(boneCount);
  for (uint32_t b = 0; b < boneCount; ++b) {
    NiAVObject* bone = skin->GetBone(b);
    // A missing bone takes the target's own world transform, which toModel cancels, so only the
    // skin-to-bone transform is left.
    const NiTransform boneWorld = bone != nullptr ? bone->GetWorldTransform() : world;
    boneMatrices[b] = toModel * boneWorld * skinData->GetBoneData(b)->m_kSkinToBone;
  }
  // Normals are skinned into model space, so the world direction is turned into that space as well
  // before the two are compared.
  const NiPoint3 modelDirection = Transposed(world.m_Rotate) * m_direction;

  // Every drawn vertex skinned in software and valued in decal space.
  std::vector<VertexValues> values(sourceCount);
  std::vector<uint8_t> valued(sourceCount, 0);
  for (const uint32_t p : counting) {
    const NiSkinPartition::Partition& part = *partitions->GetPartition(p);
    const uint32_t perVertex = part.m_usBonesPerVertex;
    for (uint32_t i = 0; i < part.GetVertexCount(); ++i) {
      const uint32_t source = part.m_pusVertexMap[i];
      // Partitions can share source vertices. The first partition to reach one values it, and
      // later ones skip it.
      if (source >= sourceCount || valued[source] != 0) continue;
      float weights[kBonesPerVertex] = {0, 0, 0, 0};
      for (uint32_t j = 0; j < std::min(perVertex, kBonesPerVertex); ++j) {
        const size_t at = size_t(i) * perVertex + j;
        weights[j] = at < part.m_pfWeights.size() ? part.m_pfWeights[at] : 0.0f;
      }
      if (perVertex >= kBonesPerVertex) {
        // With four or more weights per vertex the fourth is taken as what the first three leave
        // of 1. For 0.5, 0.3 and 0.15 that is 0.05; a remainder below 0.0001, including a negative
        // one from rounding, becomes 0.
        weights[3] = 1.0f - (weights[0] + weights[1] + weights[2]);
        if (weights[3] < 0.0001f) weights[3] = 0.0f;
      }
      NiPoint3 position(0, 0, 0), normal(0, 0, 0);
      for (uint32_t j = 0; j < std::min(perVertex, kBonesPerVertex); ++j) {
        const size_t at = size_t(i) * perVertex + j;
        if (weights[j] == 0.0f || at >= part.m_pucBonePalette.size()) continue;
        const uint32_t slot = part.m_pucBonePalette[at];
        // A palette entry is a slot in the partition's bone list, not a bone number of the skin.
        // boneCount serves as the invalid value and is skipped on the next line.
        const uint32_t bone = slot < part.m_pusBones.size() ? part.m_pusBones[slot] : boneCount;
        if (bone >= boneCount) continue;
        position = position + boneMatrices[bone] * positions[source] * weights[j];
        if (normals != nullptr) normal = normal + (boneMatrices[bone].m_Rotate * normals[source]) * weights[j];
      }
      values[source] =
          ComputeVertexValues(position, normal, world, m_position, m_orientation, modelDirection, m_size);
      valued[source] = 1;
    }
  }

  // The selected triangles with their vertices renumbered, per partition.
  std::vector<uint16_t> globalRemap(sourceCount, kNoVertex);
  std::vector<uint16_t> newToSource;
  std::vector<uint16_t> triangles;
  std::vector<NiSkinData::BoneData> bones(boneCount);
  for (uint32_t b = 0; b < boneCount; ++b) {
    // The bone array keeps its full length and order, even for bones that influence no copied
    // vertex, so the partitions' bone numbers stay valid unchanged.
    bones[b].m_kSkinToBone = skinData->GetBoneData(b)->m_kSkinToBone;
    bones[b].m_kBound = skinData->GetBoneData(b)->m_kBound;
  }
  std::vector<NiSkinPartition::Partition> made;
  std::vector<uint16_t> bodyParts;
  for (const uint32_t p : counting) {
    const NiSkinPartition::Partition& part = *partitions->GetPartition(p);
    const uint32_t perVertex = part.m_usBonesPerVertex;
    NiSkinPartition::Partition out;
    out.m_pusBones = part.m_pusBones;
    out.m_usBonesPerVertex = part.m_usBonesPerVertex;
    out.m_ucLODLevel = part.m_ucLODLevel;
    std::vector<uint16_t> partRemap(part.GetVertexCount(), kNoVertex);
    for (uint32_t t = 0; t + 2 < part.m_pusTriList.size(); t += 3) {
      const uint16_t corners[3] = {part.m_pusTriList[t], part.m_pusTriList[t + 1], part.m_pusTriList[t + 2]};
      // Triangles with a repeated corner have no area and are left out.
      if (corners[0] == corners[1] || corners[1] == corners[2] || corners[0] == corners[2]) continue;
      if (corners[0] >= part.GetVertexCount() || corners[1] >= part.GetVertexCount() ||
          corners[2] >= part.GetVertexCount()) {
        continue;
      }
      uint32_t sources[3];
      bool known = true;
      for (int k = 0; k < 3; ++k) {
        sources[k] = part.m_pusVertexMap[corners[k]];
        known = known && sources[k] < sourceCount && valued[sources[k]] != 0;
      }
      if (!known || !TriangleTest(values[sources[0]], values[sources[1]], values[sources[2]])) continue;
      // Room for three new vertices is required before any is added, so no triangle is half
      // copied. The count can reach 65,535 at most, which makes 65,534 the highest index and keeps
      // 0xFFFF free as the marker.
      if (newToSource.size() + 3 > kNoVertex) break;  // the new shape's indices are 16-bit
      for (int k = 0; k < 3; ++k) {
        const uint32_t source = sources[k];
        if (globalRemap[source] == kNoVertex) {
          const uint16_t index = uint16_t(newToSource.size());
          globalRemap[source] = index;
          newToSource.push_back(uint16_t(source));
          // Bone weights are recorded only when the vertex first enters the shape; doing so for
          // each partition would enter the same influence twice.
          for (uint32_t j = 0; j < std::min(perVertex, kBonesPerVertex); ++j) {
            const size_t at = size_t(corners[k]) * perVertex + j;
            if (at >= part.m_pfWeights.size() || at >= part.m_pucBonePalette.size()) continue;
            const float weight = part.m_pfWeights[at];
            const uint32_t slot = part.m_pucBonePalette[at];
            if (weight == 0.0f || slot >= part.m_pusBones.size() || part.m_pusBones[slot] >= boneCount) continue;
            bones[part.m_pusBones[slot]].m_kVerts.push_back({index, weight});
          }
        }
        triangles.push_back(globalRemap[source]);
        if (partRemap[corners[k]] == kNoVertex) {
          // The count is read before the vertex is appended, so it is the index the vertex is
          // about to get.
          partRemap[corners[k]] = out.GetVertexCount();
          out.m_pusVertexMap.push_back(globalRemap[source]);
          // The full perVertex stride is copied, with zeros for absent entries, because weights
          // and palette are read at vertex * perVertex + influence. Stopping at four would shift
          // the later vertices of a wider partition.
          for (uint32_t j = 0; j < perVertex; ++j) {
            const size_t at = size_t(corners[k]) * perVertex + j;
            out.m_pfWeights.push_back(at < part.m_pfWeights.size() ? part.m_pfWeights[at] : 0.0f);
            out.m_pucBonePalette.push_back(at < part.m_pucBonePalette.size() ? part.m_pucBonePalette[at] : 0);
          }
        }
        out.m_pusTriList.push_back(partRemap[corners[k]]);
      }
    }
    // Partitions that gave no triangle are dropped. bodyParts and made grow together, so that
    // record n describes partition n of the new skin.
    if (out.GetVertexCount() == 0) continue;
    uint16_t bodyPart = 0;
    if (dismember != nullptr) {
      if (const auto* record = dismember->GetPartitionRecord(p)) bodyPart = record->m_usBodyPart;
    }
    bodyParts.push_back(bodyPart);
    made.push_back(std::move(out));
  }
  if (newToSource.empty()) return;

  // The new skinned shape over the unskinned positions.
  const uint16_t vertexCount = uint16_t(newToSource.size());
  std::vector<NiPoint3> newPositions(vertexCount);
  std::vector<NiPoint2> textures(vertexCount);
  for (uint16_t i = 0; i < vertexCount; ++i) {
    // The positions stay in their unskinned form because the new skin instance deforms them again.
    // The texture coordinates come from the posed vertices, which fixes the decal to the surface
    // as it stood during the build.
    newPositions[i] = positions[newToSource[i]];
    textures[i] = NiPoint2(values[newToSource[i]].u, values[newToSource[i]].v);
  }
  NiPointer<NiTriShapeData> shapeData = new NiTriShapeData;
  shapeData->SetData(vertexCount, newPositions.data(), nullptr, nullptr, textures.data(), 1);
  shapeData->SetTriangles(uint16_t(triangles.size() / 3), triangles.data());
  NiPointer<NiTriShape> shape = new NiTriShape(shapeData);
  const char* targetName = static_cast<const char*>(target->GetName());
  if (targetName != nullptr && targetName[0] != '\0') {
    char name[512];
    std::snprintf(name, sizeof(name), "Decal:%s", targetName);
    shape->SetName(name);
  } else {
    shape->SetName("Decal");
  }
  NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty;
  QXEffectShaderMaterial material;
  if (m_textureSet != nullptr) m_textureSet->GetTexture(0, material.m_spBaseTexture);
  property->SetMaterial(&material, true);
  property->SetFlag(1, true);
  property->SetFlag(27, true);
  shape->SetShaderProperty(property);
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
  // This works out as 236 = 0x00EC, masked to 0x00E8, then combined to 0x00E9.
  alpha->SetFlags(uint16_t((236 & 0xFEE9) | 0x00E9));
  shape->AttachProperty(alpha);

  NiPointer<NiSkinData> newSkinData = new NiSkinData;
  newSkinData->SetRootParentToSkin(skinData->GetRootParentToSkin());
  newSkinData->SetBones(std::move(bones));
  NiPointer<QXDismemberSkinInstance> newSkin = new QXDismemberSkinInstance;
  newSkin->SetSkinData(newSkinData);
  newSkin->SetRootParent(skin->GetRootParent());
  std::vector<NiAVObject*> boneList(boneCount);
  for (uint32_t b = 0; b < boneCount; ++b) boneList[b] = skin->GetBone(b);
  newSkin->SetBones(std::move(boneList));
  std::vector<QXDismemberSkinInstance::PartitionRecord> records;
  for (const uint16_t part : bodyParts) records.push_back({1, 1, part});
  newSkin->SetPartitionRecords(std::move(records));
  NiPointer<NiSkinPartition> newPartition = new NiSkinPartition;
  newPartition->SetPartitions(std::move(made));
  newSkin->SetSkinPartition(newPartition);
  shape->SetSkinInstance(newSkin);
  // The shape uses the target's vertex space, so it needs the target's transform. The world
  // transform is copied too, which gives UpdateWorldBound a current one before the shape has a
  // parent.
  shape->SetTranslate(target->GetTranslate());
  shape->SetRotate(target->GetRotate());
  shape->SetScale(std::abs(target->GetScale()));
  shape->SetWorldTransform(target->GetWorldTransform());
  shape->UpdateWorldBound();
  property->SetupGeometry(shape);
  m_geometry = shape;
  m_placedTarget = target;
  m_vertexCount = vertexCount;
}

void QXTempEffectGeometryDecal::DropTarget() {
  m_target = nullptr;
  m_targetParent = nullptr;
}

void QXTempEffectGeometryDecal::SetDecalNode(VLTDecalNode* node) {
  // The plain pointer is kept for the decal's life, the counted one only before attaching. Once
  // the node holds the decal, a counted reference back would form a cycle that keeps both alive.
  m_node = node;
  if (!m_attached) m_pendingNode = node;
}

void QXTempEffectGeometryDecal::Attach() {
  // A count of 1 means that this decal is the parent's only holder, so the parent has left the
  // scene and nothing should be hung under it.
  const bool parentAlive = m_targetParent != nullptr && m_targetParent->GetRefCount() != 1;
  VLTDecalManager* manager = VLTDecalManager::GetSingletonOrNull();
  if (parentAlive && m_geometry != nullptr && m_vertexCount != 0 && !m_attached) {
    // A decal node that has lost its parent is out of the scene, so the shape then goes directly
    // under the target's parent.
    if (m_node != nullptr && m_node->GetParent() != nullptr) {
      m_node->AttachDecalGeometry(m_geometry);
      if (QXFadeNode* fade = FindFadeNodeAbove(m_node)) QXShaderProperty::SetFadeNodeOnSubtree(m_geometry, fade);
      m_node->AddDecal(this);
      m_node->Update(0.0f);
    } else {
      m_targetParent->AttachChild(m_geometry, true);
      if (QXFadeNode* fade = FindFadeNodeAbove(m_targetParent)) {
        QXShaderProperty::SetFadeNodeOnSubtree(m_geometry, fade);
      }
      m_geometry->Update(0.0f);
    }
    m_attached = true;
    if (manager != nullptr) manager->NoteSkinDecalPlaced();
    // From here the scene holds the shape, so the references that kept target, parent and node
    // alive during the build can go.
    DropTarget();
    m_task = nullptr;
    m_pendingNode = nullptr;
    return;
  }
  // The Release call below may give up the table's reference to this decal, and members are used
  // after it, so the caller must hold a reference of its own.
  DropTarget();
  // Nothing placed: a decal the manager tracked while its build ran is let go.
  QXTempEffect::Release(GetID(), false);
  // A decal node that never got a decal leaves its parent.
  if (m_node != nullptr && m_node->GetDecalCount() == 0 && m_node->GetChildCount() == 0 &&
      m_node->GetParent() != nullptr) {
    m_node->GetParent()->DetachChild(m_node);
  }
  // m_pendingNode is cleared last: it can be the node's last holder once the node has been
  // detached from its parent.
  m_node = nullptr;
  m_task = nullptr;
  m_pendingNode = nullptr;
}

bool QXTempEffectGeometryDecal::Update(float seconds) {
  const bool living = QXTempEffect::Update(seconds);
  // The fade divides age by lifetime, and the lifetime is 1 by then: at age 0.25 the alpha is
  // 0.75. The clamp covers the last step, which can run past 1.
  if (m_fading && m_geometry != nullptr) {
    if (auto* property = NiDynamicCast<QXShaderProperty>(m_geometry->GetShaderProperty())) {
      property->SetMaterialAlpha(std::max(1.0f - GetAge() / GetLifetime(), 0.0f));
    }
  }
  if (living) return true;
  // The end of the lifetime restarts the clock for the fade instead of ending the decal. Time by
  // which the step overran the lifetime is not carried over, so the fade starts at full alpha.
  if (!m_fading) {
    SetAge(0.0f);
    SetLifetime(1.0f);
    m_fading = true;
    return true;
  }
  ReleaseNode();
  return false;
}

void QXTempEffectGeometryDecal::ReleaseNode() {
  // RemoveDecal can drop the node's reference to this decal, and detaching can drop the parent's
  // reference to the node. The two local references keep both objects valid to the end of the
  // method.
  NiPointer<QXTempEffectGeometryDecal> self(this);
  if (m_geometry != nullptr && m_geometry->GetParent() != nullptr) m_geometry->GetParent()->DetachChild(m_geometry);
  VLTDecalNode* node = m_node;
  if (node == nullptr) return;
  NiPointer<VLTDecalNode> held(node);
  node->RemoveDecal(this);
  if (m_attached) {
    m_attached = false;
    if (VLTDecalManager* manager = VLTDecalManager::GetSingletonOrNull()) manager->NoteSkinDecalGone();
  }
  // A node that still has other children stays, since other decals may be using it.
  if (node->GetChildCount() == 0 && node->GetParent() != nullptr) node->GetParent()->DetachChild(node);
}
