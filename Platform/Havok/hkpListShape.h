#pragma once
// hkpListShape: an ordered list of child shapes, each with its own
// collision filter info; a child's shape key is its index. Over a Bullet
// compound of the children at the list's origin. The children are kept
// alive while the list lives.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Havok/hkpRigidBody.h"

class hkpListShape : public hkpShape {
 public:
  static constexpr uint32_t kInvalidKey = 0xFFFFFFFFu;
  // The filter info a child has until one is set.
  static constexpr uint32_t kDefaultFilterInfo = 0;

  // Null children are left out.
  explicit hkpListShape(const std::vector<std::shared_ptr<hkpShape>>& children);
  ~hkpListShape() override;
  int32_t getNumChildShapes() const { return int32_t(m_children.size()); }
  const std::shared_ptr<hkpShape>& getChildShapeInl(int32_t index) const { return m_children[size_t(index)]; }
  // The child of a key, or null.
  const hkpShape* getChildShape(uint32_t key) const;
  // Keys in order: the first, the one after key, kInvalidKey past the end.
  uint32_t getFirstKey() const { return m_children.empty() ? kInvalidKey : 0; }
  uint32_t getNextKey(uint32_t key) const { return key + 1 < m_children.size() ? key + 1 : kInvalidKey; }
  uint32_t getCollisionFilterInfo(uint32_t key) const;
  void setCollisionFilterInfo(uint32_t key, uint32_t info);

  ShapeType getType() const override { return kList; }
  bool isContainer() const override { return true; }
  uint32_t getShapeKeyOfHit(int32_t part, int32_t triangle) const override;
  bool getCollisionFilterInfoOfHit(int32_t part, int32_t triangle, uint32_t& info) const override;

 private:
  std::vector<std::shared_ptr<hkpShape>> m_children;
  std::vector<uint32_t> m_filterInfos;
};
