#pragma once
// The pathing factory: counted pathing objects of one family (cells, doors
// ...) are stored as their u32 type key (the CRC-32 of the class name; 0 for
// no object) followed by their own data, and made again from the key. Each
// family has one manager of at most 64 creators, created on first use and
// filled once from start-up; lookups from any thread afterwards.

#include <array>
#include <cstdint>

#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"
#include "QXSystem/QXTCreateFactoryManager.h"
#include "QXSystem/QXTSmartPointer.h"

template <class Base>
class QXTSmartPointerPathingFactoryManager {
 public:
  static constexpr uint32_t kCapacity = 64;

  static QXTSmartPointerPathingFactoryManager& GetSingleton() {
    static QXTSmartPointerPathingFactoryManager manager;
    return manager;
  }

  // Reports a null creator, a key of 0 (refused), a key already registered
  // (the first creator stays: a second registration is a slip, not a swap)
  // and a full table (refused).
  bool Register(uint32_t key, const IQXTCreator<Base>* creator) {
    if (creator == nullptr) {
      QX_REPORT("NULL pointer passed in to RegisterFactory()");
      return false;
    }
    if (key == 0) {
      QX_REPORT("PathingFactory - 0 is not a valid type identifier, Objects will not be created properly");
      return false;
    }
    for (uint32_t i = 0; i < m_count; ++i) {
      if (m_entries[i].key == key) {
        QX_REPORT("Registering a factory multiple times is not supported; have you accidentally placed an "
                  "AutoCreateFactory in a header?");
        return true;
      }
    }
    if (m_count == kCapacity) {
      QX_REPORT("FixedSizeScatterTableAllocator: Not enough static memory for map");
      return false;
    }
    m_entries[m_count++] = Entry{key, creator};
    return true;
  }
  // Removes a registration (tests put the table back with it).
  bool Unregister(uint32_t key) {
    for (uint32_t i = 0; i < m_count; ++i) {
      if (m_entries[i].key == key) {
        m_entries[i] = m_entries[--m_count];
        return true;
      }
    }
    return false;
  }
  const IQXTCreator<Base>* Find(uint32_t key) const {
    for (uint32_t i = 0; i < m_count; ++i) {
      if (m_entries[i].key == key) return m_entries[i].creator;
    }
    return nullptr;
  }
  uint32_t GetCount() const { return m_count; }

 private:
  QXTSmartPointerPathingFactoryManager() = default;
  struct Entry {
    uint32_t key = 0;
    const IQXTCreator<Base>* creator = nullptr;
  };
  std::array<Entry, kCapacity> m_entries{};
  uint32_t m_count = 0;
};

template <class Base>
class QXTPathingFactory {
 public:
  using Manager = QXTSmartPointerPathingFactoryManager<Base>;

  // A new object of the class registered under key, null when none is.
  static Base* Create(uint32_t key) {
    const IQXTCreator<Base>* creator = Manager::GetSingleton().Find(key);
    return creator != nullptr ? creator->Create() : nullptr;
  }
  // u32 0 for null, else the object's key and its own data.
  static bool SaveSmartPointer(QXPathingStreamWrite& stream, const QXTSmartPointer<Base>& pointer) {
    if (!pointer) return stream.WriteUInt32(0);
    if (!stream.WriteUInt32(pointer.Get()->GetTypeKey())) return false;
    return pointer.Get()->Save(stream);
  }
  // Key 0 empties the pointer. An unknown key leaves it empty and answers
  // false: the object's data has no length, so the rest cannot be read.
  static bool LoadSmartPointer(QXPathingStreamRead& stream, QXTSmartPointer<Base>& pointer) {
    uint32_t key = 0;
    if (!stream.ReadUInt32(&key)) {
      pointer.Release();
      return false;
    }
    if (key == 0) {
      pointer.Release();
      return true;
    }
    Base* object = Create(key);
    if (object == nullptr) {
      QX_REPORT("Object type not recognized");
      pointer.Release();
      return false;
    }
    pointer = object;
    return object->Load(stream);
  }
};
