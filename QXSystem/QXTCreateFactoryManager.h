#pragma once
// Creators of products by name: IQXTCreator makes one product,
// QXTDerivedCreator makes one class of it, and QXTCreateFactoryManager keeps
// the creators under a key (a QXFixedString: case-insensitive, pointer
// compared; or a u32 such as a class's type hash). The manager does not own
// its creators. Registration happens
// from start-up; lookups from the UI thread.

#include "QXCore/QXAssert.h"
#include "QXSystem/QXFixedString.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

// What the manager's map is keyed by: an interned text's pointer, or the
// number itself.
template <class Key>
struct QXTCreateFactoryKey {
  using Handle = const char*;
  static Handle Of(const Key& key) { return key.c_str(); }
};
template <>
struct QXTCreateFactoryKey<uint32_t> {
  using Handle = uint32_t;
  static Handle Of(uint32_t key) { return key; }
};

template <class Product>
class IQXTCreator {
 public:
  virtual ~IQXTCreator() = default;
  // A new product the caller owns.
  virtual Product* Create() const = 0;
  // Deletes a product this creator made (null: nothing).
  virtual void Destroy(Product* product) const { delete product; }
};

template <class Derived, class Product>
class QXTDerivedCreator : public IQXTCreator<Product> {
 public:
  Product* Create() const override { return new Derived(); }
};

// Key is QXFixedString or uint32_t; capacity is the size of the manager's static table:
// a registration past it is refused with the allocator's report.
template <class Key, class Product, size_t capacity>
class QXTCreateFactoryManager {
 public:
  QXTCreateFactoryManager() { m_creators.reserve(capacity); }
  QXTCreateFactoryManager(const QXTCreateFactoryManager&) = delete;
  QXTCreateFactoryManager& operator=(const QXTCreateFactoryManager&) = delete;

  // False (and the assertion) for a null creator, a name already taken or a
  // full table.
  bool Register(const Key& name, const IQXTCreator<Product>* creator) {
    if (creator == nullptr) {
      QX_REPORT("NULL pointer passed in to RegisterFactory()");
      return false;
    }
    if (m_creators.count(KeyOf(name)) != 0) {
      QX_REPORT("Registering a factory multiple times is not supported; have you accidentally placed an "
                "AutoCreateFactory in a header?");
      return false;
    }
    if (m_creators.size() >= capacity) {
      QX_REPORT("FixedSizeScatterTableAllocator: Not enough static memory for map");
      return false;
    }
    m_creators.emplace(KeyOf(name), Entry{name, creator});
    return true;
  }
  // Removes the creator registered under name; false when there is none.
  bool Unregister(const Key& name) { return m_creators.erase(KeyOf(name)) != 0; }
  bool IsRegistered(const Key& name) const { return m_creators.count(KeyOf(name)) != 0; }
  // A new product of the name's creator (caller owns it); null when no
  // creator is registered under it.
  Product* Create(const Key& name) const {
    auto found = m_creators.find(KeyOf(name));
    return found != m_creators.end() ? found->second.m_creator->Create() : nullptr;
  }
  // Hands product to the creator registered under name, which deletes it.
  // An unknown name leaves the product alone (reported); false then.
  bool Destroy(const Key& name, Product* product) const {
    if (product == nullptr) return true;
    auto found = m_creators.find(KeyOf(name));
    if (found == m_creators.end()) {
      QX_REPORT("QXTCreateFactory::Destroy() - Could not find factory for this type");
      return false;
    }
    found->second.m_creator->Destroy(product);
    return true;
  }

 private:
  using Handle = typename QXTCreateFactoryKey<Key>::Handle;
  static Handle KeyOf(const Key& name) { return QXTCreateFactoryKey<Key>::Of(name); }
  struct Entry {
    Key m_name;  // keeps an interned text alive
    const IQXTCreator<Product>* m_creator;
  };
  std::unordered_map<Handle, Entry> m_creators;
};
