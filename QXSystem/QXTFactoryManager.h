#pragma once
// QXTFactoryManager: factories by key in a fixed room of `capacity` entries,
// one instance per instantiation through the Singleton policy (built on
// first use). Keys are QXFixedStrings (case-insensitive, pointer compared).
// The manager does not own its factories. Registration happens once, from
// start-up; lookups from any thread once start-up is done.

#include <array>
#include <cstddef>

#include "QXCore/QXAssert.h"
#include "QXSystem/QXFixedString.h"

template <class Key, class Factory, size_t capacity, template <class> class Singleton>
class QXTFactoryManager : public Singleton<QXTFactoryManager<Key, Factory, capacity, Singleton>> {
 public:
  QXTFactoryManager(const QXTFactoryManager&) = delete;
  QXTFactoryManager& operator=(const QXTFactoryManager&) = delete;

  // Adds factory under key. A null factory, a key already registered (the
  // first registration stays) or a full room is reported and refused.
  bool RegisterFactory(const Key& key, Factory* factory) {
    if (factory == nullptr) {
      QX_REPORT("NULL pointer passed in to RegisterFactory()");
      return false;
    }
    if (GetFactory(key) != nullptr) {
      QX_REPORT("Registering a factory multiple times is not supported; have you accidentally placed an "
                "AutoCreateFactory in a header?");
      return false;
    }
    if (m_count == capacity) {
      QX_REPORT("FixedSizeScatterTableAllocator: Not enough static memory for map");
      return false;
    }
    m_entries[m_count++] = Entry{key, factory};
    return true;
  }
  // The factory registered under key, null when none.
  Factory* GetFactory(const Key& key) const {
    for (size_t i = 0; i < m_count; ++i)
      if (m_entries[i].m_key.c_str() == key.c_str()) return m_entries[i].m_factory;
    return nullptr;
  }
  size_t GetCount() const { return m_count; }

 private:
  friend class Singleton<QXTFactoryManager>;
  QXTFactoryManager() = default;

  struct Entry {
    Key m_key;  // keeps the interned text alive
    Factory* m_factory = nullptr;
  };
  std::array<Entry, capacity> m_entries{};
  size_t m_count = 0;
};
