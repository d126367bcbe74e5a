#pragma once
// REFREventCallbacks: callbacks that a game system attaches to a reference
// event and that survive a save. Each kind has a factory registered under a
// unique type name; a callback saves itself as that name, so a loader finds
// the factory again and recreates it. Factories are registered and
// unregistered only at start-up and shutdown, on one thread (no lock).

#include <cstdint>

#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QXStorage;

class REFREventCallbacks {
 public:
  // A callback of one kind; counted, held through QXTSmartPointer.
  class IEventCallback : public QXIntrusiveRefCounted {
   public:
    // Destroying a callback that is still counted is reported ("Bad refcount").
    ~IEventCallback() override;
    // Performs the callback.
    virtual void Run() = 0;
    // A 32-bit length (byte-swapped on a big-endian storage), then the type
    // name's bytes without terminator; an empty or missing name is length 0
    // alone. True when every write succeeded.
    virtual bool Save(QXStorage* storage);
    // The kind's type name (the factory's), a C string or null.
    virtual const char* GetTypeName() const = 0;
    // Reads the kind's own data; the base reads nothing and answers false.
    virtual bool Load(QXStorage* storage);
  };
  using CallbackPointer = QXTSmartPointer<IEventCallback>;

  class IEventCallbackFactory {
   public:
    virtual ~IEventCallbackFactory() = default;
    // A new callback of the factory's kind into out.
    virtual void Create(CallbackPointer& out) const = 0;
    virtual const char* GetTypeName() const = 0;
    virtual IEventCallbackFactory* GetNext() const = 0;
    virtual void SetNext(IEventCallbackFactory* next) = 0;
  };

  // The factory of callback class T (default-constructible); it leaves the
  // registry when destroyed.
  template <class T>
  class ConcreteEventCallbackFactory : public IEventCallbackFactory {
   public:
    explicit ConcreteEventCallbackFactory(const char* typeName) : m_typeName(typeName) {}
    ~ConcreteEventCallbackFactory() override {
      if (IsRegistered(this)) UnregisterEventCallbackFactory(this);
    }
    ConcreteEventCallbackFactory(const ConcreteEventCallbackFactory&) = delete;
    ConcreteEventCallbackFactory& operator=(const ConcreteEventCallbackFactory&) = delete;
    void Create(CallbackPointer& out) const override { out = new T(); }
    const char* GetTypeName() const override { return m_typeName; }
    IEventCallbackFactory* GetNext() const override { return m_next; }
    void SetNext(IEventCallbackFactory* next) override { m_next = next; }

   private:
    const char* m_typeName;
    IEventCallbackFactory* m_next = nullptr;
  };

  // Links factory in front of the registry, unless a registered factory has
  // the same type name (case-insensitive, first 80 characters): then
  // "Duplicate event callback factory type" is asserted and the first kept.
  static void RegisterEventCallbackFactory(IEventCallbackFactory* factory);
  // Unlinks factory; "Removing non-existing factory type." when it is not registered.
  static void UnregisterEventCallbackFactory(IEventCallbackFactory* factory);
  static bool IsRegistered(const IEventCallbackFactory* factory);
  // The registered factory of the type name (case-insensitive), or null.
  static IEventCallbackFactory* FindFactory(const char* typeName);
  // Reads a saved type name (32-bit length) from storage, creates a callback
  // of its factory and lets it load its data. Null for a name that cannot be
  // read, an unknown name or a failed load.
  static CallbackPointer LoadCallback(QXStorage* storage);
};
