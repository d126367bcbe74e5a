#pragma once
// QXTempEffectGeometryDecal: a decal on skinned geometry. Its build clips the
// bind-pose triangles of the geometry (its data's vertices) to the decal box
// as the simple decal does, in the frame of the geometry's parent, on the UI
// thread; its shape hangs under the request's skinned sub-node.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/TempEffects/QXTempEffect.h"
#include "QRNShared/misc/DecalRequest.h"

class NiGeometry;
class VLTDecalNode;

class QXTempEffectGeometryDecal : public QXTempEffect {
 public:
  QXTempEffectGeometryDecal(NiGeometry* geometry, float lifetime, const DecalRequest& request);
  ~QXTempEffectGeometryDecal() override;

  // Builds the shape; no pending task is ever left.
  void Initialize() override;
  bool HasPendingTask() const { return false; }
  uint32_t GetTriangleCount() const;
  NiTriShape* GetGeometry() const { return m_geometry; }
  NiAVObject* GetTarget() const { return m_target; }
  VLTDecalNode* GetDecalNode() const { return m_node; }
  void SetDecalNode(VLTDecalNode* node) { m_node = node; }

 private:
  NiPointer<NiAVObject> m_target;
  DecalRequest m_request;
  VLTDecalNode* m_node = nullptr;  // not counted: the node holds the decal
  NiPointer<NiTriShape> m_geometry;
};
