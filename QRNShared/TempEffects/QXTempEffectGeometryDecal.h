#pragma once
// QXTempEffectGeometryDecal: a decal on skinned geometry. Its build skins the
// target's vertices in software with the current bone transforms, brings
// them into decal space, and copies the triangles of the target's drawn
// skin partitions that fall on the decal, with their bone weights, into a
// new skinned shape that deforms with the same bones. Its attach hangs that
// shape under the skinned decal node beside the target; its update fades it
// out over one second after its lifetime. With background building on, the
// build runs on the model loader's thread (a QueuedTempEffect task) and the
// attach follows on the thread that drains the I/O manager.

#include <atomic>
#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/TempEffects/QXTempEffect.h"
#include "QRNShared/misc/DecalRequest.h"

class NiGeometry;
class QueuedTempEffect;
class VLTDecalNode;
class VLTTextureSet;

class QXTempEffectGeometryDecal : public QXTempEffect {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // Alpha above which a vertex shows the decal.
  static constexpr float kShownAlpha = 0.01f;
  // Depth along the decal's normal at which a vertex's alpha reaches 0.
  static constexpr float kFadeDepth = 256.0f;
  static constexpr uint32_t kBonesPerPartition = 18;
  static constexpr uint32_t kBonesPerVertex = 4;

  QXTempEffectGeometryDecal(NiGeometry* geometry, float lifetime, const DecalRequest& request);
  ~QXTempEffectGeometryDecal() override;

  // Builds the shape now, or queues the build to the model loader's thread.
  void Initialize() override;
  // Hangs the built shape under the decal node (or the target's parent).
  void Attach() override;
  // Ages the decal: true while shown or fading.
  bool Update(float seconds) override;

  // The build's vertex values: decal-space texture coordinates and alpha.
  struct VertexValues {
    float u = 0.0f, v = 0.0f, alpha = 0.0f;
  };
  // (u, v, alpha) of a skinned model-space position and normal, for a decal
  // at position (world) with orientation columns across, up and normal.
  static VertexValues ComputeVertexValues(const NiPoint3& skinnedPosition, const NiPoint3& skinnedNormal,
                                          const NiTransform& targetWorld, const NiPoint3& decalPosition,
                                          const NiMatrix3& orientation, const NiPoint3& modelDirection, float size);
  // Whether a triangle of these corners carries part of the decal.
  static bool TriangleTest(const VertexValues& a, const VertexValues& b, const VertexValues& c);

  // A build queued to the model loader's thread that has not finished yet.
  bool HasPendingTask() const { return m_task != nullptr && !m_built.load(std::memory_order_acquire); }
  uint32_t GetVertexCount() const { return m_vertexCount; }
  uint32_t GetTriangleCount() const;
  NiTriShape* GetGeometry() const { return m_geometry; }
  NiAVObject* GetTarget() const { return m_target; }
  VLTDecalNode* GetDecalNode() const { return m_node; }
  // The node the decal goes into once built; held until then, so that a node
  // taken away meanwhile (its 3D replaced) is never reached freed.
  void SetDecalNode(VLTDecalNode* node);
  bool IsFading() const { return m_fading; }

 private:
  void Build(NiGeometry* target);
  void DropTarget();
  void ReleaseNode();

  NiPointer<NiTriShape> m_geometry;
  NiPointer<NiAVObject> m_target;     // held while building
  NiPointer<NiNode> m_targetParent;   // held while building
  NiAVObject* m_placedTarget = nullptr;  // whose transform the shape copied; not counted
  VLTDecalNode* m_node = nullptr;     // not counted: the node holds the decal
  NiPointer<VLTDecalNode> m_pendingNode;  // held while building, until the node holds the decal
  NiPoint3 m_position;
  NiPoint3 m_direction;
  float m_size;
  NiMatrix3 m_orientation;
  VLTTextureSet* m_textureSet;
  VLTTextureSet* m_secondTextureSet;
  uint32_t m_vertexCount = 0;
  uint32_t m_partitionMask;
  bool m_fading = false;
  bool m_attached = false;
  std::atomic<bool> m_built{false};  // set by the thread that builds
  NiPointer<QueuedTempEffect> m_task;
};
