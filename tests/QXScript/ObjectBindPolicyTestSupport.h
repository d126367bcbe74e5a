#pragma once
// The bind policy's test owner and what it runs against: handles where a
// reference names its base object, a binding interface that logs its calls,
// a handle reader-writer and a byte builder for attached-script data.

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "QXScript/IHandleReaderWriter.h"
#include "QXScript/IVMObjectBindInterface.h"
#include "QXScript/ObjectBindPolicy.h"
#include "QXSystem/QXStorage.h"
#include "ScriptTestSupport.h"
#include "StubMachine.h"

namespace bind_test {

using QXScript::ObjectHandle;

// Guards the logs below, which threads of one test may share.
inline std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

// The empty handle is kEmpty; a handle with bit 40 set is a reference
// whose base object is the handle of its low 32 bits.
class TestHandles : public CountingHandlePolicy {
 public:
  static constexpr ObjectHandle kEmpty = 0xE0000000000ull;
  static constexpr ObjectHandle kReferenceBit = 1ull << 40;
  QXScript::ObjectHandle GetEmptyHandle() const override { return kEmpty; }
  bool IsReferenceHandle(ObjectHandle handle) const override { return (handle & kReferenceBit) != 0; }
  ObjectHandle GetBaseObjectHandle(ObjectHandle handle) const override {
    return IsReferenceHandle(handle) ? (handle & 0xFFFFFFFFull) : kEmpty;
  }
};

// Logs "bind h c", "move h c", "drop h" and "release h" (h in hex).
class LoggingBindInterface : public QXScript::IVMObjectBindInterface {
 public:
  explicit LoggingBindInterface(std::vector<std::string>& log) : m_log(log) {}
  ObjectHandle GetObjectHandle(QXScriptObject*) override { return TestHandles::kEmpty; }
  bool CanBindToHandle(const QXFixedString&, ObjectHandle) override { return false; }
  void BindObject(QXScriptObject*, ObjectHandle handle, bool conditional) override {
    Add("bind", handle, conditional ? " 1" : " 0");
  }
  void MoveObject(QXScriptObject*, ObjectHandle handle, bool conditional) override {
    Add("move", handle, conditional ? " 1" : " 0");
  }
  void DropHandleObjects(ObjectHandle handle) override { Add("drop", handle, ""); }
  void ReleaseHandleObjects(ObjectHandle handle) override { Add("release", handle, ""); }
  void DetachHandleObjects(ObjectHandle) override {}
  void UnbindObject(QXScriptObject*) override {}
  bool ConstructObject(const QXFixedString&, uint32_t, QXScriptObject*&) override { return false; }
  bool ApplyInitialPropertyValues(QXScriptObject*, const QXScriptBoundScript::PropertyMap&, uint32_t) override {
    return false;
  }

 private:
  void Add(const char* what, ObjectHandle handle, const char* tail) {
    char text[64];
    std::snprintf(text, sizeof(text), "%s %llx%s", what, static_cast<unsigned long long>(handle), tail);
    std::lock_guard<std::mutex> lock(LogMutex());
    m_log.push_back(text);
  }
  std::vector<std::string>& m_log;
};

// Writes and reads a handle as a u64 with every bit flipped, so that data
// read through it and data read raw differ.
class FlippingReaderWriter : public QXScript::IHandleReaderWriter {
 public:
  explicit FlippingReaderWriter(uint32_t format = 2) : m_format(format) {}
  uint32_t GetHandleFormat() const override { return m_format; }
  bool WriteHandle(QXStorage& storage, ObjectHandle handle) override { return storage.WriteU64(~handle) == 0; }
  bool ReadHandle(QXStorage& storage, ObjectHandle& handle) override {
    uint64_t raw = 0;
    if (storage.ReadU64(raw) != 0) {
      handle = TestHandles::kEmpty;
      return false;
    }
    handle = ~raw;
    return true;
  }

 private:
  uint32_t m_format;
};

// The test owner: logs its notifications, appends m_extra as its extra
// data, keeps what it reads back, and merges values as the pair says.
class TestPolicy : public QXScript::ObjectBindPolicy {
 public:
  explicit TestPolicy(std::vector<std::string>& log) : m_log(log) {}
  void OnScriptsBound(ObjectHandle handle) override { Add("bound", handle); }
  void OnScriptsUnbinding(ObjectHandle handle) override { Add("unbinding", handle); }
  void OnObjectReleasing(ObjectHandle handle) override { Add("releasing", handle); }
  void ResetOwnerData() override {}
  uint32_t GetExtraDataSize(ObjectHandle) override { return uint32_t(m_extra.size()); }
  void SaveExtraData(ObjectHandle, QXScript::IHandleReaderWriter&, QXStorage& storage) override {
    storage.Write(uint32_t(m_extra.size()), m_extra.data());
  }
  void LoadExtraData(ObjectHandle, uint32_t handleFormat, QXScript::IHandleReaderWriter&, QXStorage& storage,
                     const ScriptList& scripts) override {
    m_loadedExtra.assign(storage.GetSize() - storage.GetPosition(), 0);
    storage.Read(uint32_t(m_loadedExtra.size()), m_loadedExtra.data());
    m_extraFormat = handleFormat;
    m_scriptsBeforeExtra = scripts.GetSize();
  }
  bool IsReleaseBlocked() override { return m_blocked; }
  void OwnerOperation(ObjectHandle, uint32_t, uint32_t, void*) override {}
  void OnObjectCreated(ObjectHandle, QXScriptObject*, QXScriptBoundScript*) override {}
  void GetPropertyValues(ObjectHandle, const QXScript::BoundScriptPair& pair, QXScriptBoundScript::PropertyMap& table,
                         uint32_t& count) override {
    QXScriptBoundScript::MergeProperties(pair.m_first.Get(), pair.m_second.Get(), table);
    count = table.GetCount();
  }
  void GetScriptPropertyValues(ObjectHandle, const QXScriptBoundScript&, QXScriptBoundScript::PropertyMap&,
                               uint32_t&) override {}

  std::vector<uint8_t> m_extra;
  std::vector<uint8_t> m_loadedExtra;
  uint32_t m_extraFormat = 0;
  uint32_t m_scriptsBeforeExtra = 0;
  bool m_blocked = false;

 private:
  void Add(const char* what, ObjectHandle handle) {
    char text[64];
    std::snprintf(text, sizeof(text), "%s %llx", what, static_cast<unsigned long long>(handle));
    std::lock_guard<std::mutex> lock(LogMutex());
    m_log.push_back(text);
  }
  std::vector<std::string>& m_log;
};

// A policy attached to a stub machine with the test handles; the log holds
// the owner's and the binding interface's calls in order.
struct PolicyRig {
  PolicyRig() : binder(log), policy(log) {
    machine.SetHandlePolicy(&handles);
    policy.AttachMachine(&machine, &binder);
  }
  ~PolicyRig() { policy.AttachMachine(nullptr, nullptr); }
  TestHandles handles;
  StubMachine machine;
  std::vector<std::string> log;
  LoggingBindInterface binder;
  TestPolicy policy;
};

// Attached-script data field by field, in either byte order.
class Data {
 public:
  explicit Data(bool swapped = false) : m_swapped(swapped) {}
  Data& U8(uint8_t value) {
    m_bytes.push_back(value);
    return *this;
  }
  Data& U16(uint16_t value) { return Number(value, 2); }
  Data& U32(uint32_t value) { return Number(value, 4); }
  Data& U64(uint64_t value) { return Number(value, 8); }
  Data& F32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return U32(bits);
  }
  // A counted string: u16 length, then the bytes.
  Data& Text(const std::string& text) {
    U16(uint16_t(text.size()));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
  }
  // The header of version, handle format and script count.
  Data& Header(uint16_t version, uint16_t format, uint16_t scripts) { return U16(version).U16(format).U16(scripts); }
  const std::vector<uint8_t>& Get() const { return m_bytes; }
  uint32_t Size() const { return uint32_t(m_bytes.size()); }

 private:
  Data& Number(uint64_t value, int size) {
    for (int i = 0; i < size; ++i) {
      const int shift = 8 * (m_swapped ? size - 1 - i : i);
      m_bytes.push_back(uint8_t(value >> shift));
    }
    return *this;
  }
  bool m_swapped;
  std::vector<uint8_t> m_bytes;
};

}  // namespace bind_test
