#pragma once
// QXMultiBoundShape: the base of the world-space shapes that multibound
// nodes, rooms and occluders cull by (box, oriented box, sphere, capsule).
// It carries the per-frame culling result a multibound node caches in it.

#include <cstdint>
#include <string>

#include "Platform/Gamebryo/NiBound.h"
#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiFrustumPlanes.h"
#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiTransform.h"

class NiLines;
class NiPoint3;
class NiTriShape;
class QXCullingProcess;
class QXMultiBound;
class QXOcclusionShape;

class QXMultiBoundShape : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Shape types answered by GetType.
  enum Type : uint32_t { TYPE_AABB = 1, TYPE_OBB = 2, TYPE_SPHERE = 3, TYPE_CAPSULE = 4 };
  // Answers of ContainsMultiBound and TestSphere.
  enum Intersection : uint32_t { OUTSIDE = 0, INTERSECTS = 1, INSIDE = 2 };
  // Culling results.
  enum CullResult : uint32_t { CULL_UNTESTED = 0, CULL_VISIBLE = 1, CULL_HIDDEN = 2 };

  virtual uint32_t GetType() const = 0;
  virtual float GetRadius() const = 0;
  // 0 outside, 1 intersecting, 2 the bound lies wholly inside the shape.
  virtual uint32_t TestSphere(const NiBound& bound) const = 0;
  // False only when the shape lies wholly outside one active plane.
  virtual bool WithinFrustum(const NiFrustumPlanes& planes) const = 0;
  // True only when the shape lies wholly inside every active plane.
  virtual bool CompletelyWithin(const NiFrustumPlanes& planes) const = 0;
  // The active planes the shape lies wholly inside of, as a plane mask; only
  // shapes whose test is exact answer any (the base answers none).
  virtual uint32_t GetPlanesWhollyInside(const NiFrustumPlanes& /*planes*/) const { return 0; }
  // An enclosing sphere.
  virtual void GetBound(NiBound& bound) const = 0;
  // Fills lines and triangles for drawing the shape (triangles in colour);
  // the base draws nothing. The vertex counts say how many each gets.
  virtual void BuildDebugGeometry(NiLines& /*lines*/, NiTriShape& /*triangles*/, const NiColorA& /*colour*/) {}
  virtual uint32_t GetDebugLineVertexCount() const { return 0; }
  virtual uint32_t GetDebugTriangleVertexCount() const { return 0; }
  virtual bool ContainsPoint(const NiPoint3& /*point*/) const { return false; }
  virtual void SetCenter(const NiPoint3& /*center*/) {}
  // Carries the shape by transform; false when the shape cannot follow it exactly.
  virtual bool Transform(const NiTransform& /*transform*/) { return true; }

  // Whether the other shape lies wholly inside (2), overlaps (1) or not (0).
  virtual uint32_t ContainsShape(const QXMultiBoundShape& other) const = 0;

  // False when occluder hides the shape from viewpoint for process (the
  // culling result then becomes 2); true in modes 1 and 3, with the
  // compound-frustum switch set, without an occluder, or when not hidden.
  bool TestOccluder(const NiPoint3& viewpoint, QXCullingProcess& process, QXOcclusionShape* occluder);

  uint32_t GetCullResult() const { return m_uiCullResult; }
  void SetCullResult(uint32_t result) { m_uiCullResult = result; }

  bool IsEqual(NiObject* other) override { return NiObject::IsEqual(other); }

 protected:
  QXMultiBoundShape() = default;
  void CopyMembers(QXMultiBoundShape* clone, NiCloningProcess& process) {
    NiObject::CopyMembers(clone, process);
    clone->m_uiCullResult = m_uiCullResult;
  }
  // The viewer-string header line of a class.
  static std::string Header(const char* className);
  static std::string PointString(const char* label, const NiPoint3& point);

 private:
  uint32_t m_uiCullResult = CULL_UNTESTED;
};

using QXMultiBoundShapePtr = NiPointer<QXMultiBoundShape>;
