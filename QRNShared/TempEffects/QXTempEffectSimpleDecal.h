#pragma once
// QXTempEffectSimpleDecal: a decal on ordinary (unskinned) geometry. It copies
// its request; its build clips the target's triangles to the decal's box
// (those facing the decal's normal within the request's angle threshold) and
// makes one triangle shape of them, in the frame of the target's parent,
// lifted a little along the normal so that it draws over the surface; the
// texture coordinates run across the box by the orientation, over the whole
// texture or one quarter of it (the sub-texture). Its attach hangs the shape
// under the decal node of the target's parent (made when missing). The
// decal manager drives its pending state.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/TempEffects/QXTempEffect.h"
#include "QRNShared/misc/DecalRequest.h"
#include "QXMain/QXOcclusionQuery.h"

class NiTransform;
class VLTDecalNode;

class QXTempEffectSimpleDecal : public QXTempEffect {
 public:
  // Pending states: new, query to issue, query issued, build, attach, failed.
  enum State : uint32_t { kStateNew = 0, kStateQuery = 3, kStateQueried = 4, kStateBuild = 5, kStateAttach = 6,
                          kStateFailed = 7 };
  // How far the decal's vertices stand off the surface (world units).
  static constexpr float kSurfaceOffset = 0.5f;

  QXTempEffectSimpleDecal(VLTDecalNode* node, float lifetime, const DecalRequest& request);
  ~QXTempEffectSimpleDecal() override;

  // Builds the shape (none when no triangle reaches the box).
  void Initialize() override;
  // Hangs the built shape under the decal node. UI thread.
  void Attach() override;

  // The triangles of geometry (its vertices through toFrame) that fall in
  // the decal box of request, clipped, as a shape in that frame; null when
  // none does. A frame's scale is uniform.
  static NiPointer<NiTriShape> BuildDecalShape(NiGeometry* geometry, const NiTransform& geometryToWorld,
                                               const NiTransform& frameToWorld, const DecalRequest& request);
  // Gives shape the texture set's textures (a lighting property), when request names one.
  static void ApplyTextures(NiTriShape* shape, const DecalRequest& request);

  const DecalRequest& GetRequest() const { return m_request; }
  NiAVObject* GetTarget() const { return m_request.m_target; }
  const NiPoint3& GetOrigin() const { return m_request.m_origin; }
  float GetWidth() const { return m_request.m_width; }
  bool IsPermanent() const { return m_request.m_permanent; }
  NiTriShape* GetGeometry() const { return m_geometry; }
  uint32_t GetVertexCount() const;

  VLTDecalNode* GetDecalNode() const { return m_node; }
  void SetDecalNode(VLTDecalNode* node) { m_node = node; }
  uint32_t GetState() const { return m_state; }
  void SetState(uint32_t state) { m_state = state; }
  bool NeedsQuery() const { return m_needsQuery; }
  void SetNeedsQuery(bool needs) { m_needsQuery = needs; }
  bool HasFirstQuery() const { return m_firstQuery; }
  void SetFirstQuery(bool first) { m_firstQuery = first; }
  // The occlusion query that tests whether the decal's box is seen.
  QXOcclusionQuery& GetQuery() { return m_query; }

 private:
  DecalRequest m_request;
  VLTDecalNode* m_node = nullptr;  // not counted: the node holds the decal
  NiPointer<NiTriShape> m_geometry;
  uint32_t m_state = kStateNew;
  bool m_needsQuery = false;
  bool m_firstQuery = false;
  QXOcclusionQuery m_query;
};
