#pragma once
// The engine's three singleton templates. Each class T derives from one of
// them and so gets one static instance pointer. Accessors used outside the
// object's life report through ReportAssertionFailure (file
// "QXCore\QXTSingleton") and return null. Creation and destruction happen
// during single-threaded start-up and shutdown; accessors may then be called
// from any thread.
//
//   class QXThreadEvent : public QXTSingletonSDM<QXThreadEvent> { ... };
//   QXThreadEvent::Create(); QXThreadEvent::GetSingleton(); QXThreadEvent::Destroy();

#include "QXCore/IAssertionHandler.h"

#include <new>

#define QX_SINGLETON_FILE "QXCore\\QXTSingleton"

// Static-buffer singleton base: records the instance in the class pointer and
// in the base part itself.
template <class T>
class QXTSingletonSDMBase {
 public:
  // The instance; reports "QXTSingletonSDMBase isn't initialized yet." and
  // returns null when there is none.
  static T* GetSingleton() {
    if (!s_instance) ReportAssertionFailure(QX_SINGLETON_FILE, __LINE__, "QXTSingletonSDMBase isn't initialized yet.");
    return static_cast<T*>(s_instance);
  }
  // The instance or null, without a report.
  static T* GetSingletonOrNull() { return static_cast<T*>(s_instance); }
  static bool HasSingleton() { return s_instance != nullptr; }

 protected:
  // The pointers are kept as the base part and cast to T only when read: the
  // constructor runs before T is built.
  QXTSingletonSDMBase() {
    if (s_instance) ReportAssertionFailure(QX_SINGLETON_FILE, __LINE__, "QXTSingletonSDMBase is already initialized");
    s_instance = this;
    m_instance = this;
  }
  ~QXTSingletonSDMBase() {
    if (!s_instance) ReportAssertionFailure(QX_SINGLETON_FILE, __LINE__, "QXTSingletonSDMBase wasn't ever initialized");
    s_instance = nullptr;
    m_instance = nullptr;
  }
  QXTSingletonSDMBase(const QXTSingletonSDMBase&) = delete;
  QXTSingletonSDMBase& operator=(const QXTSingletonSDMBase&) = delete;

  inline static QXTSingletonSDMBase* s_instance = nullptr;
  QXTSingletonSDMBase* m_instance = nullptr;
};

// Creation policy: the object lives in a static buffer; destroy runs its
// destructor in place (nothing is freed).
template <class T>
struct QXTSingletonSDMOpStaticBuffer {
  static T* Create() { return new (Buffer()) T(); }
  static void Destroy(T* instance) { instance->~T(); }

 private:
  static void* Buffer() {
    alignas(T) static unsigned char s_buffer[sizeof(T)];
    return s_buffer;
  }
};

template <class T>
struct QXTSDMTraits {
  using Op = QXTSingletonSDMOpStaticBuffer<T>;
};

// Built by an explicit Create and torn down by an explicit Destroy.
template <class T, class Traits = QXTSDMTraits<T>>
class QXTSingletonSDM : public QXTSingletonSDMBase<T> {
 public:
  // Creates the instance unless it exists.
  static void Create() {
    if (!QXTSingletonSDMBase<T>::s_instance) Traits::Op::Create();
  }
  // Runs the destructor in place; the pointer becomes null. Without an
  // instance this reports "QXTSingletonSDMBase wasn't ever initialized".
  static void Destroy() {
    T* instance = QXTSingletonSDMBase<T>::GetSingletonOrNull();
    if (!instance) {
      ReportAssertionFailure(QX_SINGLETON_FILE, __LINE__, "QXTSingletonSDMBase wasn't ever initialized");
      return;
    }
    Traits::Op::Destroy(instance);
    QXTSingletonSDMBase<T>::s_instance = nullptr;
  }

 protected:
  QXTSingletonSDM() = default;
  ~QXTSingletonSDM() = default;
};

// The owner constructs and destroys the object where it likes (static or
// heap); the base records it. A second object becomes the registered one.
template <class T>
class QXTSingletonExplicit {
 public:
  // Reports "QXTSingletonExplicit isn't initialized yet!" and returns null
  // when there is no instance.
  static T* GetSingleton() {
    if (!s_instance) ReportAssertionFailure(QX_SINGLETON_FILE, __LINE__, "QXTSingletonExplicit isn't initialized yet!");
    return static_cast<T*>(s_instance);
  }
  static T* GetSingletonOrNull() { return static_cast<T*>(s_instance); }
  static bool HasSingleton() { return s_instance != nullptr; }

 protected:
  QXTSingletonExplicit() {
    if (s_instance) ReportAssertionFailure(QX_SINGLETON_FILE, __LINE__, "QXTSingletonExplicit is already initialized");
    s_instance = this;
  }
  ~QXTSingletonExplicit() {
    if (!s_instance) ReportAssertionFailure(QX_SINGLETON_FILE, __LINE__, "QXTSingletonExplicit wasn't ever initialized");
    s_instance = nullptr;
  }
  QXTSingletonExplicit(const QXTSingletonExplicit&) = delete;
  QXTSingletonExplicit& operator=(const QXTSingletonExplicit&) = delete;

  inline static QXTSingletonExplicit* s_instance = nullptr;
};

// Built on the first call of the accessor as a function-local static and
// destroyed by the runtime at exit. No checks.
template <class T>
class QXTSingletonImplicit {
 public:
  static T* GetSingleton() {
    static T s_object;
    return static_cast<T*>(s_instance);
  }

 protected:
  QXTSingletonImplicit() { s_instance = this; }
  ~QXTSingletonImplicit() = default;
  QXTSingletonImplicit(const QXTSingletonImplicit&) = delete;
  QXTSingletonImplicit& operator=(const QXTSingletonImplicit&) = delete;

  inline static QXTSingletonImplicit* s_instance = nullptr;
};
