#pragma once
// VLTPrimitive: an editor primitive shape placed on a reference: a box, a
// sphere, a plane or a line. It keeps its type, bounds (the half size on each
// axis; a sphere's radius in all three), colour, and its 3D: a fade node
// holding the see-through body in the colour and its outline, each counted.
// Changing the colour or the bounds rewrites the vertices in place. UI thread.

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiMatrix3.h"

class QXMultiBoundShape;
class QXOcclusionShape;
class QXPortal;

class VLTPrimitive {
 public:
  enum ShapeType : uint32_t { kBox = 1, kSphere = 2, kPlane = 3, kLine = 4 };

  struct Colour {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  };

  // An outline is hidden below this alpha.
  static constexpr float kHiddenAlpha = 0.001f;
  // The thinnest a box's or line's outline is drawn (half size).
  static constexpr float kMinOutlineHalf = 0.01f;

  // Releases the 3D first.
  virtual ~VLTPrimitive();
  VLTPrimitive(const VLTPrimitive&) = delete;
  VLTPrimitive& operator=(const VLTPrimitive&) = delete;

  // 1 a box of bounds |x|, |y|, |z|; 2 a sphere of radius |x|; 3 a plane of
  // bounds (|x|, 1, |z|); 4 a line of half-length |x| and the line width
  // ("fLinePrimitiveWidth:Display") across; null for any other type. No 3D
  // is built.
  static std::unique_ptr<VLTPrimitive> Create(uint32_t shapeType, const NiPoint3& bounds, const Colour& colour);
  // A new primitive of the same type, bounds and colour (without 3D).
  static std::unique_ptr<VLTPrimitive> CreateCopy(const VLTPrimitive& primitive);

  // Whether point (in the primitive's own frame, centred on it) lies
  // inside: within -bounds..bounds on every axis, both limits inclusive (a
  // sphere: strictly within its radius).
  virtual bool IsPointInside(const NiPoint3& point) const;
  // Each component of the bounds times -1.
  NiPoint3& GetBoundMin(NiPoint3& out) const;
  NiPoint3& GetBoundMax(NiPoint3& out) const;
  // Releases the shape geometry, the second geometry and the node, in this
  // order (one count each); twice, or without 3D, does nothing.
  void Release3D();

  // Builds the 3D once and keeps it (Set3D): a fade node ("Box", "Plane" or
  // "Sphere") holding the body in the colour, blended by its alpha through
  // the "primitive: alpha" property, and its outline (opaque black; a
  // sphere's three circles in the colour). With 3D already built, only the
  // bounds and colour are put on it again. The node.
  virtual NiNode* Build3D() = 0;
  // The 3D built for the primitive (counted here).
  void Set3D(NiAVObject* geometry, NiAVObject* secondGeometry, NiNode* node);
  NiAVObject* GetGeometry() const { return m_geometry; }
  NiAVObject* GetSecondGeometry() const { return m_secondGeometry; }
  NiNode* GetNode() const { return m_node; }

  uint32_t GetShapeType() const { return m_shapeType; }
  const NiPoint3& GetBounds() const { return m_bounds; }
  const Colour& GetColour() const { return m_colour; }

  // Replaces the bounds and moves the built vertices to them: a box takes
  // absolute values, a plane flattens to y 0, a line keeps the line width
  // across, a sphere takes |x| as its radius.
  virtual void SetBounds(const NiPoint3& bounds) = 0;
  // Replaces the colour and recolours the body; the outline of a box, line
  // or plane is hidden below kHiddenAlpha.
  virtual void SetColour(const Colour& colour) = 0;
  // The culling shape of the primitive, centred at the origin (the caller
  // owns it, counted): a box or line gives an oriented box of the bounds
  // turned by rotation (the matrix of angles) when any angle exceeds 0.01 in
  // magnitude, else an axis-aligned box; a sphere a sphere of its radius; a
  // plane none.
  virtual QXMultiBoundShape* CreateMultiBoundShape(const NiPoint3& angles, const NiMatrix3& rotation) const;
  // The occluder of the primitive, centred at the origin (the caller owns
  // it, counted): a box or line gives an occlusion box of the bounds turned
  // by rotation (the matrix of angles); a plane an occlusion plane of its x
  // and z half sizes, not turned; a sphere none.
  virtual QXOcclusionShape* CreateOcclusionShape(const NiPoint3& angles, const NiMatrix3& rotation) const;
  // A plane's portal at the origin, of the plane's x and z half sizes, not
  // turned (the caller owns it, counted); null for the other shapes.
  virtual QXPortal* CreatePortal() const;

 protected:
  VLTPrimitive(uint32_t shapeType, const NiPoint3& bounds, const Colour& colour)
      : m_shapeType(shapeType), m_bounds(bounds), m_colour(colour) {}
  void StoreBounds(const NiPoint3& bounds) { m_bounds = bounds; }
  void StoreColour(const Colour& colour) { m_colour = colour; }
  // The built body's vertex colours become the colour.
  void RecolourGeometry(NiAVObject* geometry) const;
  // Hides the outline below kHiddenAlpha.
  void ShowOutlineByAlpha() const;
  // The body's bound becomes the sphere at the origin of radius; the node is updated.
  void UpdateBound(float radius) const;
  // Box, plane and line: body and outline under a fade node of the name
  // (the outline's half sizes raised to kMinOutlineHalf when raiseOutline;
  // a box's and line's body writes no depth).
  NiNode* BuildBox(const char* name, bool raiseOutline);
  // Box, plane and line: the body's corners and the outline's points follow the bounds.
  void MoveBoxVertices(bool raiseOutline) const;

 private:
  uint32_t m_shapeType;
  NiPoint3 m_bounds;
  Colour m_colour;
  NiPointer<NiAVObject> m_geometry;
  NiPointer<NiAVObject> m_secondGeometry;
  NiPointer<NiNode> m_node;
};

// A box of the size; its bounds are half the size, taken absolute.
class VLTPrimitiveBox : public VLTPrimitive {
 public:
  VLTPrimitiveBox(const NiPoint3& size, const Colour& colour);
  NiNode* Build3D() override;
  void SetBounds(const NiPoint3& bounds) override;
  void SetColour(const Colour& colour) override;
  QXMultiBoundShape* CreateMultiBoundShape(const NiPoint3& angles, const NiMatrix3& rotation) const override;
  QXOcclusionShape* CreateOcclusionShape(const NiPoint3& angles, const NiMatrix3& rotation) const override;

 protected:
  VLTPrimitiveBox(uint32_t shapeType, const NiPoint3& bounds, const Colour& colour)
      : VLTPrimitive(shapeType, bounds, colour) {}
};

// A sphere of the radius: a point is inside strictly within the radius. Its
// body is one strip of 112 vertices from pole to pole around the y axis.
class VLTPrimitiveSphere : public VLTPrimitive {
 public:
  static constexpr uint16_t kStripVertexCount = 112;
  VLTPrimitiveSphere(float radius, const Colour& colour);
  bool IsPointInside(const NiPoint3& point) const override;
  NiNode* Build3D() override;
  void SetBounds(const NiPoint3& bounds) override { SetRadius(bounds.x); }
  void SetColour(const Colour& colour) override;
  void SetRadius(float radius);
  QXMultiBoundShape* CreateMultiBoundShape(const NiPoint3& angles, const NiMatrix3& rotation) const override;
  // The unit vectors of the strip.
  static const NiPoint3* GetUnitStrip();
};

// A plane of width (x) and height (z), two units thick until it is resized.
class VLTPrimitivePlane : public VLTPrimitive {
 public:
  VLTPrimitivePlane(float width, float height, const Colour& colour);
  NiNode* Build3D() override;
  void SetBounds(const NiPoint3& bounds) override;
  void SetColour(const Colour& colour) override;
  QXMultiBoundShape* CreateMultiBoundShape(const NiPoint3&, const NiMatrix3&) const override { return nullptr; }
  QXOcclusionShape* CreateOcclusionShape(const NiPoint3& angles, const NiMatrix3& rotation) const override;
  QXPortal* CreatePortal() const override;
};

// A line reaching extent along its own x axis, the line width across.
class VLTPrimitiveLine : public VLTPrimitiveBox {
 public:
  VLTPrimitiveLine(float extent, const Colour& colour);
  void SetBounds(const NiPoint3& bounds) override;
  NiNode* Build3D() override;
  // "fLinePrimitiveWidth:Display".
  static float GetLineWidth();
};
