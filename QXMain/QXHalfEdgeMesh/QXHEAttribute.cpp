/*
 * Packs attribute names into 32-bit tags and creates colour attributes on a given heap, a clone
 * being a new allocation with the same value.
 */
#include "QXMain/QXHalfEdgeMesh/QXHEAttribute.h"

uint32_t QXHEAttributeBase::MakeTag(const char* name) {
  uint32_t tag = 0;
  for (int i = 0; i < 4 && name != nullptr && name[i] != '\0'; ++i) {
    // Going through unsigned char keeps a character above 127 from sign-extending into the higher
    // bytes.
    tag |= static_cast<uint32_t>(static_cast<unsigned char>(name[i])) << (8 * i);
  }
  return tag;
}

QXHEAttributeBase* QXHEColorAttribute::Clone(ZeroOverheadHeap* heap) const { return Create(heap, value); }

QXHEColorAttribute* QXHEColorAttribute::Create(ZeroOverheadHeap* heap, const QXHEColor& v) {
  return QXHEMeshScrapAllocatorBase::New<QXHEColorAttribute>(heap, v);
}
