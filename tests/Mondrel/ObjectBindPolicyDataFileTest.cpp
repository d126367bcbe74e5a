// A furniture's attached-script data from a written plugin, read through the
// data file and the data-file handle reader-writer into a bind policy's
// owner: the policy measures the sub-record's size and a furniture saved
// through it writes the same bytes again.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/Script/DataFileHandleReaderWriter.h"
#include "Mondrel/Script/HandlePolicy.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/QRNForms/Objects/QRNFurniture.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXScript/ObjectBindPolicyTestSupport.h"
#include "QXSystem/QXMemStorage.h"

namespace {

constexpr uint32_t kBenchID = 0x00000D01;

// What the form records' save and load hand to: the policy's source of bytes
// while the scope lives; the program's policy comes back after it.
struct ScriptDataScope {
  static inline std::vector<uint8_t> (*s_save)(QRNForm*) = nullptr;
  explicit ScriptDataScope(std::vector<uint8_t> (*save)(QRNForm*)) : m_previous(GetScriptDataPolicy()) {
    s_save = save;
    QRNScriptDataPolicy policy;
    policy.m_getObjectDataSize = [](uint8_t, QRNForm* form) { return uint32_t(s_save(form).size()); };
    policy.m_saveObjectData = [](uint8_t, QRNForm* form, void* block, uint32_t size, bool) {
      const std::vector<uint8_t> bytes = s_save(form);
      if (bytes.size() != size) return false;
      std::memcpy(block, bytes.data(), size);
      return true;
    };
    SetScriptDataPolicy(policy);
  }
  ~ScriptDataScope() {
    SetScriptDataPolicy(m_previous);
    s_save = nullptr;
  }
  QRNScriptDataPolicy m_previous;
};

// The bind policy's owner with the editor's handles.
struct EditorPolicyRig {
  EditorPolicyRig() : binder(log), policy(log) {
    machine.SetHandlePolicy(&handles);
    policy.AttachMachine(&machine, &binder);
  }
  ~EditorPolicyRig() { policy.AttachMachine(nullptr, nullptr); }
  MRScript::HandlePolicy handles;
  StubMachine machine;
  std::vector<std::string> log;
  bind_test::LoggingBindInterface binder;
  bind_test::TestPolicy policy;
};
EditorPolicyRig* g_rig = nullptr;

std::string Counted(const std::string& text) { return Bytes().U16(uint16_t(text.size())).Text(text, false).Get(); }

// A bench's scripts: every kind of value, an object in the data file's
// handle layout (kind 0, alias 0xFFFF, form ID), then the owner's extra bytes.
std::vector<uint8_t> BenchData() {
  const std::string data = Bytes()
                               .U16(5).U16(2).U16(2)
                               .Raw(Counted("BenchScript")).U8(0).U16(5)
                               .Raw(Counted("Owner")).U8(1).U8(1).U16(0).U16(0xFFFF).U32(0x00000ABC)
                               .Raw(Counted("Seats")).U8(13).U8(1).U32(2).U32(2).U32(3)
                               .Raw(Counted("Label")).U8(2).U8(1).Raw(Counted("Oak bench"))
                               .Raw(Counted("Rest")).U8(4).U8(1).U32(0x3F000000)
                               .Raw(Counted("Used")).U8(5).U8(1).U8(1)
                               .Raw(Counted("SitScript")).U8(0).U16(1)
                               .Raw(Counted("Markers")).U8(11).U8(1).U32(1).U16(0).U16(0xFFFF).U32(0x00000ABD)
                               .U8(0x01).U8(0x02)
                               .Get();
  return std::vector<uint8_t>(data.begin(), data.end());
}

// Writes the bench into Data/<name> and returns the bytes of its VMAD sub-record read back.
std::vector<uint8_t> WriteAndReadBack(const char* name, QRNFile& file) {
  QRNFurniture bench;
  bench.SetFormID(kBenchID, false);
  bench.SetEditorID("Bench");
  EXPECT_TRUE(file.OpenForWrite());
  bench.SaveForm(&file);
  file.CloseQRN();
  EXPECT_TRUE(file.OpenForRead()) << name;
  EXPECT_TRUE(file.ReadNextRecord());
  for (uint32_t code = file.GetChunkType(); code != 0; code = file.NextChunk() ? file.GetChunkType() : 0) {
    if (code != MakeChunkID("VMAD")) continue;
    return std::vector<uint8_t>(file.GetChunkPointer(), file.GetChunkPointer() + file.GetChunkSize());
  }
  ADD_FAILURE() << "no VMAD in " << name;
  return {};
}

}  // namespace

TEST(ObjectBindPolicyDataFile, AFurnituresScriptDataLoadsFromAPluginAndSavesTheSameBytes) {
  TemporaryWorkingFolder folder;
  folder.Write("Data/.keep", "");
  EditorPolicyRig rig;
  g_rig = &rig;
  const QXScript::ObjectHandle handle = MRScript::HandlePolicy::MakeFormHandle(kBenchID);

  std::vector<uint8_t> written;
  {
    ScriptDataScope scope([](QRNForm*) { return BenchData(); });
    // First in the load order, so the form IDs it names read as they are written.
    QRNFile plugin("Bench.qdp");
    plugin.SetLoadIndex(0);
    written = WriteAndReadBack("Bench.qdp", plugin);
    ASSERT_EQ(written, BenchData());
    QXMemStorage storage(written.data(), uint32_t(written.size()));
    storage.SetBigEndian(plugin.NeedsByteSwap());
    MRScript::DataFileHandleReaderWriter handles(&plugin);
    rig.policy.LoadScriptData(handle, handles, storage);
    plugin.CloseQRN();
  }
  EXPECT_TRUE(rig.machine.Messages().empty());
  const QXScript::BoundScriptPair bench = rig.policy.FindBoundScriptPair(handle, "BenchScript");
  ASSERT_TRUE(bench.m_first);
  ASSERT_EQ(bench.m_first->GetPropertyCount(), 5u);
  uint64_t owner = 0;
  bench.m_first->GetProperty(0)->m_value.GetObjectHandle(owner);
  EXPECT_EQ(owner, MRScript::HandlePolicy::MakeFormHandle(0x00000ABC));
  EXPECT_EQ(rig.policy.m_loadedExtra, (std::vector<uint8_t>{0x01, 0x02}));
  rig.policy.m_extra = rig.policy.m_loadedExtra;
  EXPECT_EQ(rig.policy.GetScriptDataSize(handle), written.size());

  // Saved through the policy, the bench's sub-record is the same again.
  ScriptDataScope scope([](QRNForm* form) {
    const QXScript::ObjectHandle handle = MRScript::HandlePolicy::MakeFormHandle(form->GetFormID());
    std::vector<uint8_t> bytes(g_rig->policy.GetScriptDataSize(handle));
    QXMemStorage storage(bytes.data(), uint32_t(bytes.size()));
    MRScript::DataFileHandleReaderWriter handles(nullptr);
    g_rig->policy.SaveScriptData(handle, handles, storage);
    return bytes;
  });
  QRNFile again("BenchAgain.qdp");
  EXPECT_EQ(WriteAndReadBack("BenchAgain.qdp", again), written);
  again.CloseQRN();
  g_rig = nullptr;
}
