#pragma once
// VLTPrimitive: an editor primitive shape (box, sphere, plane, line) placed
// on a reference: its type, bounds (the half size on each axis), colour, and
// its 3D: the shape geometry (drawn in the colour), a second geometry (drawn
// in a fixed colour) and the node that holds both, each counted. UI thread.

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiMatrix3.h"

class QXMultiBoundShape;
class QXPortal;

class VLTPrimitive {
 public:
  enum ShapeType : uint32_t { kBox = 1, kSphere = 2, kPlane = 3, kLine = 4 };

  struct Colour {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  };

  // Releases the 3D first.
  virtual ~VLTPrimitive();
  VLTPrimitive(const VLTPrimitive&) = delete;
  VLTPrimitive& operator=(const VLTPrimitive&) = delete;

  // 1 a box of twice the bounds, 2 a sphere of radius bounds x, 3 a plane of
  // twice bounds x by twice bounds z, 4 a line of length bounds x; null for
  // any other type.
  static std::unique_ptr<VLTPrimitive> Create(uint32_t shapeType, const NiPoint3& bounds, const Colour& colour);
  // A new primitive of the same type, bounds and colour (without 3D).
  static std::unique_ptr<VLTPrimitive> CreateCopy(const VLTPrimitive& primitive);

  // Slot 4: whether point (in the primitive's own frame, centred on it) lies
  // within -bounds..bounds on every axis, both limits inclusive.
  virtual bool IsPointInside(const NiPoint3& point) const;
  // Each component of the bounds times -1.
  NiPoint3& GetBoundMin(NiPoint3& out) const;
  NiPoint3& GetBoundMax(NiPoint3& out) const;
  // Releases the shape geometry, the second geometry and the node, in this
  // order (one count each); twice, or without 3D, does nothing.
  void Release3D();

  // Builds the 3D of a primitive placed in the editor and keeps it (Set3D):
  // a fade node holding the shape in the primitive's colour, see-through by
  // its alpha, and its outline in full colour as the second geometry. A box
  // of twice the bounds, a sphere of radius bounds x, a plane of twice bounds
  // x by twice bounds z (in the x-z plane), a line from -bounds x to +bounds
  // x. The node, or null for an unknown shape.
  NiNode* Build3D();
  // The 3D built for the primitive (counted here).
  void Set3D(NiAVObject* geometry, NiAVObject* secondGeometry, NiNode* node);
  NiAVObject* GetGeometry() const { return m_geometry; }
  NiAVObject* GetSecondGeometry() const { return m_secondGeometry; }
  NiNode* GetNode() const { return m_node; }

  uint32_t GetShapeType() const { return m_shapeType; }
  const NiPoint3& GetBounds() const { return m_bounds; }
  const Colour& GetColour() const { return m_colour; }

 protected:
  VLTPrimitive(uint32_t shapeType, const NiPoint3& bounds, const Colour& colour)
      : m_shapeType(shapeType), m_bounds(bounds), m_colour(colour) {}

 private:
  uint32_t m_shapeType;
  NiPoint3 m_bounds;
  Colour m_colour;
  NiPointer<NiAVObject> m_geometry;
  NiPointer<NiAVObject> m_secondGeometry;
  NiPointer<NiNode> m_node;

 public:
  // Replaces the bounds (the half size on each axis); the 3D is not rebuilt.
  void SetBounds(const NiPoint3& bounds) { m_bounds = bounds; }
  // Replaces the colour; the 3D is not rebuilt.
  void SetColour(const Colour& colour) { m_colour = colour; }
  // The culling shape of the primitive, centred at the origin (the caller
  // owns it, counted): a box or line gives an oriented box of the bounds
  // turned by rotation (the matrix of angles) when any angle exceeds 0.01 in
  // magnitude, else an axis-aligned box; a sphere a sphere of its radius; a
  // plane none.
  QXMultiBoundShape* CreateMultiBoundShape(const NiPoint3& angles, const NiMatrix3& rotation) const;
  // A plane's portal at the origin, of the plane's x and z half sizes, not
  // turned (the caller owns it, counted); null for the other shapes.
  QXPortal* CreatePortal() const;
};

// A box of the size; its bounds are half the size.
class VLTPrimitiveBox : public VLTPrimitive {
 public:
  VLTPrimitiveBox(const NiPoint3& size, const Colour& colour);
};

// A sphere of the radius: a point is inside within the radius of the centre.
class VLTPrimitiveSphere : public VLTPrimitive {
 public:
  VLTPrimitiveSphere(float radius, const Colour& colour);
  bool IsPointInside(const NiPoint3& point) const override;
};

// A plane of width (x) and height (z), without depth.
class VLTPrimitivePlane : public VLTPrimitive {
 public:
  VLTPrimitivePlane(float width, float height, const Colour& colour);
};

// A line reaching extent along its own x axis.
class VLTPrimitiveLine : public VLTPrimitive {
 public:
  VLTPrimitiveLine(float extent, const Colour& colour);
};
