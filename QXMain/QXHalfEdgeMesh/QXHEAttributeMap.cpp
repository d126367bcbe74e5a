/*
 * Keeps one vertex's or facet's attributes in a hash map from tag to pointer, with both the map
 * and the values on one heap. Values passed to Set belong to the map from then on.
 */
#include "QXMain/QXHalfEdgeMesh/QXHEAttributeMap.h"

#include "QXCore/QXAssert.h"

namespace {
constexpr const char* kMapFile = "QXMain\\QXHalfEdgeMesh\\QXHEAttributeMap";

template <class A>
const A& Read(const QXHEAttributeMap& map, const char* name) {
  // The cast is unchecked and the result of Get is dereferenced at once, so callers must know that
  // the attribute exists and has this type; Has answers the first question.
  return *static_cast<const A*>(map.Get(QXHEAttributeBase::MakeTag(name)));
}
}  // namespace

QXHEAttributeMap::QXHEAttributeMap(ZeroOverheadHeap* heap)
    : m_heap(heap), m_map(0, std::hash<uint32_t>(), std::equal_to<uint32_t>(), Map::allocator_type(heap)) {
  QX_ASSERT_FILE(kMapFile, heap != nullptr, "Attribute map needs a heap to use.");
}

QXHEAttributeBase* QXHEAttributeMap::Get(uint32_t tag) const {
  const auto found = m_map.find(tag);
  return found != m_map.end() ? found->second : nullptr;
}

void QXHEAttributeMap::Set(uint32_t tag, QXHEAttributeBase* attribute) {
  auto found = m_map.find(tag);
  if (found != m_map.end()) {
    if (m_heap != nullptr) m_heap->HeapFree(found->second);
    found->second = attribute;
  } else {
    m_map.emplace(tag, attribute);
  }
}

void QXHEAttributeMap::Remove(uint32_t tag) {
  auto found = m_map.find(tag);
  if (found == m_map.end()) return;
  if (m_heap != nullptr) m_heap->HeapFree(found->second);
  m_map.erase(found);
}

void QXHEAttributeMap::Clear() {
  if (m_heap != nullptr) {
    for (auto& entry : m_map) m_heap->HeapFree(entry.second);
  }
  // Swapping with an empty map gives up the bucket array too, which clear() would keep. The new
  // map needs the same heap in its allocator.
  Map empty(0, std::hash<uint32_t>(), std::equal_to<uint32_t>(), Map::allocator_type(m_heap));
  m_map.swap(empty);
}

void QXHEAttributeMap::CloneFrom(const QXHEAttributeMap& source) {
  // Entries with tags that source lacks stay. Cloning onto m_heap makes the copies independent of
  // the source's heap.
  for (const auto& entry : source) Set(entry.first, entry.second->Clone(m_heap));
}

NiPoint3 QXHEAttributeMap::GetPoint3(const char* name) const { return Read<QXHEAttribute<NiPoint3>>(*this, name).value; }
NiPoint2 QXHEAttributeMap::GetPoint2(const char* name) const { return Read<QXHEAttribute<NiPoint2>>(*this, name).value; }
QXHEColor QXHEAttributeMap::GetColor(const char* name) const { return Read<QXHEColorAttribute>(*this, name).value; }
int QXHEAttributeMap::GetInt(const char* name) const { return Read<QXHEAttribute<int>>(*this, name).value; }
