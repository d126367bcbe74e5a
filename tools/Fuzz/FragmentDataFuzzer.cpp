// libFuzzer target for the fragment data the editor's bind policy reads
// after the scripts of a topic info's, quest's, package's, perk's or scene's
// attached-script data: the first byte's low bit picks the byte order, the
// next bits the kind of form, the rest is read as that form's attached-script
// data. Damaged data must load what can be read and keep the whole data as
// read, never crash or read past its end; kept data is also written in the
// other byte order and renumbered (copied field by field as far as its layout
// is known), written after its fragments change, and whatever is written is
// read once more.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Mondrel/Script/DataFileHandleReaderWriter.h"
#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/ObjectBindPolicy.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QXSystem/QXMemStorage.h"

namespace {

constexpr uint32_t kFirstFormID = 0x0A184001;
constexpr uint8_t kKinds[] = {76, 77, 79, 92, 122};
constexpr uint32_t kKindCount = sizeof(kKinds);

// One form of each kind (the quest with two aliases) for the whole run.
struct Rig {
  Rig() : policy(map, handles) {
    for (uint32_t i = 0; i < kKindCount; ++i) {
      QRNForm* form = kKinds[i] == 77 ? static_cast<QRNForm*>(&quest) : new QRNForm();
      if (kKinds[i] != 77) form->SetFormType(kKinds[i]);
      form->SetFormID(kFirstFormID + i, false);
    }
    quest.AddAlias(new VLTRefAlias(nullptr, 0));
    quest.AddAlias(new VLTRefAlias(nullptr, 1));
  }
  MRScript::FragmentScriptMap map;
  MRScript::HandlePolicy handles;
  MRScript::ObjectBindPolicy policy;
  QRNQuest quest;
};

Rig& GetRig() {
  static Rig* rig = new Rig();
  return *rig;
}

std::vector<uint8_t> Save(MRScript::ObjectBindPolicy& policy, QXScript::ObjectHandle handle, bool bigEndian) {
  std::vector<uint8_t> bytes(policy.GetScriptDataSize(handle));
  if (bytes.empty()) return bytes;
  QXMemStorage storage(bytes.data(), uint32_t(bytes.size()));
  storage.SetBigEndian(bigEndian);
  MRScript::DataFileHandleReaderWriter readerWriter(nullptr);
  policy.SaveScriptData(handle, readerWriter, storage);
  return bytes;
}

void Load(MRScript::ObjectBindPolicy& policy, QXScript::ObjectHandle handle, std::vector<uint8_t> bytes,
          bool bigEndian) {
  if (bytes.empty()) return;
  QXMemStorage storage(bytes.data(), uint32_t(bytes.size()));
  storage.SetBigEndian(bigEndian);
  MRScript::DataFileHandleReaderWriter readerWriter(nullptr);
  policy.UnbindScripts(handle);
  policy.LoadScriptData(handle, readerWriter, storage);
}

// Forgets everything the form's data left behind.
void Forget(Rig& rig, uint32_t formID) {
  for (uint16_t alias = 0; alias < 2; ++alias) {
    rig.policy.UnbindScripts(uint64_t(alias) << 32 | (kFirstFormID + 1));
  }
  rig.policy.UnbindScripts(MRScript::HandlePolicy::MakeFormHandle(formID));
  rig.map.RemoveFormFragments(formID);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 0x100000) return 0;
  Rig& rig = GetRig();
  const bool bigEndian = (data[0] & 1) != 0;
  const uint32_t formID = kFirstFormID + (uint32_t(data[0]) >> 1) % kKindCount;
  const QXScript::ObjectHandle handle = MRScript::HandlePolicy::MakeFormHandle(formID);
  Load(rig.policy, handle, std::vector<uint8_t>(data + 1, data + size), bigEndian);

  if (rig.policy.HasUnreadScriptData(handle)) {
    (void)Save(rig.policy, handle, !bigEndian);
    QXTHashMap<uint32_t, uint32_t> formIDs;
    formIDs.Insert(0x00000001, 0x00000002);
    formIDs.Insert(0x00000D11, 0x00000D12);
    rig.policy.RemapBoundObjects(formIDs, QXTHashMap<QXFixedString, QXFixedString>());
  }
  // Written and read again, then written once more after the fragments changed.
  const std::vector<uint8_t> written = Save(rig.policy, handle, bigEndian);
  Load(rig.policy, handle, written, bigEndian);
  rig.map.RemoveFormFragments(formID);
  Load(rig.policy, handle, Save(rig.policy, handle, !bigEndian), !bigEndian);
  Forget(rig, formID);
  return 0;
}
