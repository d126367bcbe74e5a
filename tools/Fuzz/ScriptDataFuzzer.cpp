// libFuzzer target for the attached-script data ("VMAD") reader of the
// script machine's bind policy: the first byte's low bit picks the byte
// order, the rest is read as a form's attached-script data, then measured,
// written and read once more. Damaged data must bind what can be read and
// keep the rest as read, never crash or read past its end; data kept as read
// is also written in the other byte order and renumbered, both copied field
// by field as far as its layout is known.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "QXScript/IHandleReaderWriter.h"
#include "QXScript/ObjectBindPolicy.h"
#include "QXSystem/QXMemStorage.h"

namespace {

constexpr QXScript::ObjectHandle kHandle = 0x0000FFFF00000D10ull;

// Object values as the data files keep them: u16 kind, u16 alias, u32 form ID.
class PlainHandles : public QXScript::IHandleReaderWriter {
 public:
  uint32_t GetHandleFormat() const override { return 2; }
  bool WriteHandle(QXStorage& storage, QXScript::ObjectHandle handle) override {
    return storage.WriteU16(uint16_t(handle >> 48)) == 0 && storage.WriteU16(uint16_t(handle >> 32)) == 0 &&
           storage.WriteU32(uint32_t(handle)) == 0;
  }
  bool ReadHandle(QXStorage& storage, QXScript::ObjectHandle& handle) override {
    uint16_t kind = 0, alias = 0;
    uint32_t form = 0;
    handle = 0;
    if (storage.ReadU16(kind) != 0 || storage.ReadU16(alias) != 0 || storage.ReadU32(form) != 0) return false;
    handle = uint64_t(kind) << 48 | uint64_t(alias) << 32 | form;
    return true;
  }
};

// An owner whose extra data is whatever follows the scripts, kept and written back.
class FuzzPolicy : public QXScript::ObjectBindPolicy {
 public:
  using ObjectHandle = QXScript::ObjectHandle;
  void OnScriptsBound(ObjectHandle) override {}
  void OnScriptsUnbinding(ObjectHandle) override {}
  void OnObjectReleasing(ObjectHandle) override {}
  void ResetOwnerData() override {}
  uint32_t GetExtraDataSize(ObjectHandle) override { return uint32_t(m_extra.size()); }
  void SaveExtraData(ObjectHandle, QXScript::IHandleReaderWriter&, QXStorage& storage) override {
    if (!m_extra.empty()) storage.Write(uint32_t(m_extra.size()), m_extra.data());
  }
  void LoadExtraData(ObjectHandle, uint32_t, QXScript::IHandleReaderWriter&, QXStorage& storage,
                     const ScriptList&) override {
    const uint32_t left = storage.GetPosition() < storage.GetSize() ? storage.GetSize() - storage.GetPosition() : 0;
    m_extra.assign(left, 0);
    if (left != 0 && storage.Read(left, m_extra.data()) != 0) m_extra.clear();
  }
  bool IsReleaseBlocked() override { return false; }
  void OwnerOperation(ObjectHandle, uint32_t, uint32_t, void*) override {}
  void OnObjectCreated(ObjectHandle, QXScriptObject*, QXScriptBoundScript*) override {}
  void GetPropertyValues(ObjectHandle, const QXScript::BoundScriptPair&, QXScriptBoundScript::PropertyMap& table,
                         uint32_t& count) override {
    table.Clear();
    count = 0;
  }
  void GetScriptPropertyValues(ObjectHandle, const QXScriptBoundScript&, QXScriptBoundScript::PropertyMap& table,
                               uint32_t& count) override {
    table.Clear();
    count = 0;
  }

 private:
  std::vector<uint8_t> m_extra;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 0x100000) return 0;
  const bool bigEndian = (data[0] & 1) != 0;
  std::vector<uint8_t> bytes(data + 1, data + size);
  PlainHandles handles;
  FuzzPolicy policy;
  QXMemStorage input(bytes.data(), uint32_t(bytes.size()));
  input.SetBigEndian(bigEndian);
  policy.LoadScriptData(kHandle, handles, input);
  if (policy.HasUnreadScriptData(kHandle)) {
    std::vector<uint8_t> swapped(policy.GetScriptDataSize(kHandle));
    QXMemStorage other(swapped.data(), uint32_t(swapped.size()));
    other.SetBigEndian(!bigEndian);
    policy.SaveScriptData(kHandle, handles, other);
    QXTHashMap<uint32_t, uint32_t> formIDs;
    formIDs.Insert(0x00000001, 0x00000002);
    formIDs.Insert(0x00000D11, 0x00000D12);
    policy.RemapUnreadData(formIDs);
  }

  // Measured, written and read again: the written data fills its size exactly.
  std::vector<uint8_t> written(policy.GetScriptDataSize(kHandle));
  if (written.empty()) return 0;
  QXMemStorage output(written.data(), uint32_t(written.size()));
  output.SetBigEndian(bigEndian);
  policy.SaveScriptData(kHandle, handles, output);
  policy.UnbindScripts(kHandle);
  QXMemStorage again(written.data(), uint32_t(written.size()));
  again.SetBigEndian(bigEndian);
  policy.LoadScriptData(kHandle, handles, again);
  policy.UnbindScripts(kHandle);
  return 0;
}
