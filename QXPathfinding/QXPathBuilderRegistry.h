#pragma once
// QXPathBuilderRegistry: the path builders by request type key, in room for
// 32 entries; a 33rd is refused with a fatal report. Filled once from
// start-up before any request exists, read from any thread afterwards
// without a lock.

#include <cstdint>

#include "QXCore/QXTScatterTable.h"

class IPathBuilderFactoryBase;

class QXPathBuilderRegistry {
 public:
  static constexpr uint32_t kCapacity = 32;

  // Reports a null builder and a key already present (and keeps the first);
  // a full table refuses it with "FixedSizeScatterTableAllocator: Not enough
  // static memory for map".
  void RegisterFactory(uint32_t typeKey, const IPathBuilderFactoryBase* builder);
  bool Lookup(uint32_t typeKey, const IPathBuilderFactoryBase*& out) const { return m_builders.Lookup(typeKey, out); }
  // Takes a key out again (tests put the registry back with it).
  void Remove(uint32_t typeKey) { m_builders.Remove(typeKey); }
  uint32_t GetCount() const { return m_builders.GetCount(); }

 private:
  QXTScatterTable<uint32_t, const IPathBuilderFactoryBase*> m_builders;
};

// Made on first use, destroyed at exit.
QXPathBuilderRegistry& GetPathBuilderRegistry();
