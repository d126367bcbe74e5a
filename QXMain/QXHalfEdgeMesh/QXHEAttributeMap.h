#pragma once
// QXHEAttributeMap: the attributes of one vertex or facet by tag. The map's
// storage and the values it holds live on the heap it is given; values are
// freed to that heap when replaced or removed (a ZeroOverheadHeap reclaims
// nothing until it is destroyed).

#include "QXMain/QXHalfEdgeMesh/QXHEAttribute.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshScrapAllocator.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>

class QXHEAttributeMap {
 public:
  using Map = std::unordered_map<uint32_t, QXHEAttributeBase*, std::hash<uint32_t>, std::equal_to<uint32_t>,
                                 QXHEMeshScrapAllocator<std::pair<const uint32_t, QXHEAttributeBase*>>>;

  // An empty map on heap (which must not be null).
  explicit QXHEAttributeMap(ZeroOverheadHeap* heap);

  QXHEAttributeBase* Get(uint32_t tag) const;
  // Replaces (freeing the old value) or inserts.
  void Set(uint32_t tag, QXHEAttributeBase* attribute);
  bool Has(uint32_t tag) const { return m_map.count(tag) != 0; }
  // Frees the value and erases the entry when present.
  void Remove(uint32_t tag);
  // Frees every value and releases the map's storage.
  void Clear();
  uint32_t Count() const { return static_cast<uint32_t>(m_map.size()); }
  ZeroOverheadHeap* GetHeap() const { return m_heap; }

  Map::const_iterator begin() const { return m_map.begin(); }
  Map::const_iterator end() const { return m_map.end(); }

  // Sets a clone, made on this map's heap, of every entry of source.
  void CloneFrom(const QXHEAttributeMap& source);

  // Typed readers by name; the attribute must exist and be of that kind.
  NiPoint3 GetPoint3(const char* name) const;
  NiPoint2 GetPoint2(const char* name) const;
  QXHEColor GetColor(const char* name) const;
  int GetInt(const char* name) const;

 private:
  ZeroOverheadHeap* m_heap;
  Map m_map;
};
