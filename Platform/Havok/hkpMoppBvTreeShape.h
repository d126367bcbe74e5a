#pragma once
// The kit's MOPP code and the MOPP tree shape over a shape collection. The
// code bytes are kept opaque (read from and written to model files, never
// run): the tree collides through its child's Bullet shape. A code's bytes
// may be shared by several codes (scaled copies of one stored code).

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkpRigidBody.h"

class hkpMoppCode : public hkReferencedObject {
 public:
  // The code info: the offset x, y, z of the tree and its scale word w.
  hkVector4 m_info;
  // The code bytes (shared between a code and its scaled copies).
  std::shared_ptr<std::vector<uint8_t>> m_data = std::make_shared<std::vector<uint8_t>>();
  // Whether m_data belongs to another code (the kit's not-owned flag).
  bool m_dataBorrowed = false;
  int32_t m_buildType = 2;

  uint32_t getCodeSize() const { return uint32_t(m_data->size()); }
};

class hkpMoppBvTreeShape : public hkpShape {
 public:
  // Holds a reference on code and keeps child alive.
  hkpMoppBvTreeShape(std::shared_ptr<hkpShape> child, hkpMoppCode* code);
  ~hkpMoppBvTreeShape() override;
  const std::shared_ptr<hkpShape>& getShapeCollection() const { return m_child; }
  const hkpMoppCode* getMoppCode() const { return m_code; }
  ShapeType getType() const override { return kMoppBvTree; }
  bool isContainer() const override { return m_child != nullptr && m_child->isContainer(); }
  uint32_t getShapeKeyOfHit(int32_t part, int32_t triangle) const override {
    return m_child != nullptr ? m_child->getShapeKeyOfHit(part, triangle) : 0xFFFFFFFFu;
  }
  bool getCollisionFilterInfoOfHit(int32_t part, int32_t triangle, uint32_t& info) const override {
    return m_child != nullptr && m_child->getCollisionFilterInfoOfHit(part, triangle, info);
  }

 private:
  std::shared_ptr<hkpShape> m_child;
  hkpMoppCode* m_code;
};

// Builds a MOPP code for a shape collection with the default compiler
// input: our code record holds the collection's bounds (see CompressedMesh.md).
struct hkpMoppUtility {
  static hkpMoppCode* buildCode(const hkpShape& collection);
};
