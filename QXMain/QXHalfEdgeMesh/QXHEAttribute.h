#pragma once
// The attributes that vertices and facets keep in their attribute maps: a
// typed value on a ZeroOverheadHeap that can clone itself onto another heap.
// Attributes have no virtual destructor: they vanish with their heap.
//
// Kinds: QXHEAttribute<NiPoint3> (positions, normals), QXHEAttribute<NiPoint2>
// (texture coordinates), QXHEAttribute<int> (facet tags, collapse choices),
// QXHEAttribute<bool> (markers) and QXHEColorAttribute (r, g, b, a).

#include "Platform/Gamebryo/NiPoint3.h"  // NiPoint2 too
#include "QXMain/QXHalfEdgeMesh/QXHEMeshScrapAllocator.h"

#include <cstdint>

class QXHEAttributeBase {
 public:
  // A copy of this attribute allocated on heap.
  virtual QXHEAttributeBase* Clone(ZeroOverheadHeap* heap) const = 0;

  // The tag of a name of up to four characters, first character in the
  // lowest byte, stopping at the first NUL ("" is 0, "uv" 0x7675).
  static uint32_t MakeTag(const char* name);

 protected:
  QXHEAttributeBase() = default;
  QXHEAttributeBase(const QXHEAttributeBase&) = default;
  ~QXHEAttributeBase() = default;
};

template <class T>
class QXHEAttribute : public QXHEAttributeBase {
 public:
  explicit QXHEAttribute(const T& v) : value(v) {}
  QXHEAttributeBase* Clone(ZeroOverheadHeap* heap) const override {
    return QXHEMeshScrapAllocatorBase::New<QXHEAttribute<T>>(heap, value);
  }
  // A new attribute holding v on heap.
  static QXHEAttribute<T>* Create(ZeroOverheadHeap* heap, const T& v) {
    return QXHEMeshScrapAllocatorBase::New<QXHEAttribute<T>>(heap, v);
  }

  T value;
};

struct QXHEColor {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

class QXHEColorAttribute : public QXHEAttributeBase {
 public:
  explicit QXHEColorAttribute(const QXHEColor& v) : value(v) {}
  QXHEAttributeBase* Clone(ZeroOverheadHeap* heap) const override;
  static QXHEColorAttribute* Create(ZeroOverheadHeap* heap, const QXHEColor& v);

  QXHEColor value;
};
