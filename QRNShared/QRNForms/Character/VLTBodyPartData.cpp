/*
 * Loads, saves, copies, compares and checks the list of body parts that belongs to a skeleton,
 * together with its ragdoll link. Load creates the parts and keeps the ragdoll as a bare ID;
 * InitItem later turns that ID into a pointer, and the saving and comparing code asks GetRagdollID
 * for the ID. The form owns the parts in its list, so they are deleted through DestroyParts unless
 * RemovePart hands them back. Besides the record itself, the code makes the two built-in forms,
 * checks part nodes against a loaded skeleton, and writes part names to a text file and reads them
 * back by list position.
 */
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/QRNForms/Character/CharacterRecordChunks.h"
#include "QRNShared/QRNForms/Character/VLTBodyPart.h"
#include "QRNShared/QRNForms/Character/VLTRagdoll.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXModelDB.h"
#include "QXSystem/QXFile.h"

namespace {

constexpr uint32_t kRAGA = MakeChunkID("RAGA");
constexpr uint32_t kBPTN = MakeChunkID("BPTN");
constexpr uint32_t kBPNN = MakeChunkID("BPNN");

// Whichever of these three codes comes first opens a new part; VLTBodyPart::Load then takes over
// from that sub-record.
bool StartsPart(uint32_t code) { return code == kPNAM || code == kBPNN || code == kBPTN; }

// A skeleton-check report: MODELS, and the next warning box shows whatever the settings say.
template <class... Args>
void ReportSkeletonFault(const char* format, Args... args) {
  SetForceNextWarningBox(true);
  ReportWarning(WarningCategory::Models, format, args...);
}

}  // namespace

VLTBodyPartData::VLTBodyPartData() {
  SetFormType(kFormTypeBPTD);
  QRNModel::InitComponent();
}

VLTBodyPartData::~VLTBodyPartData() {
  // The built-in default is freed with the rest of the data; nobody may reach it after that.
  if (s_default == this) s_default = nullptr;
  DestroyParts();
}

void VLTBodyPartData::InitFormData() {
  m_ragdoll = nullptr;
  m_ragdollID = 0;
}

// Clearing the list after the deletes makes a second call harmless, as when FreeFormData is
// followed by the destructor.
void VLTBodyPartData::DestroyParts() {
  for (VLTBodyPart* part : m_parts) delete part;
  m_parts.clear();
}

void VLTBodyPartData::FreeFormData() { DestroyParts(); }

// Ownership passes to the form only when this returns true. A part type that is already in the
// list is accepted here; CheckAgainstSkeleton is what reports it.
bool VLTBodyPartData::InsertPart(VLTBodyPart* part, uint32_t position) {
  if (part == nullptr) return false;
  if (part->m_block.m_partType >= VLTBodyPart::kTypeCount) {
    ReportWarning(WarningCategory::Models, "Invalid body part index %i in BodyPartData %s (%08X).",
                  int(part->m_block.m_partType), GetFormEditorID(), GetFormID());
    return false;
  }
  // The clamp keeps the iterator inside the list: with 3 parts, position 7 becomes 3, the end.
  m_parts.insert(m_parts.begin() + std::min<size_t>(position, m_parts.size()), part);
  return true;
}

void VLTBodyPartData::RemovePart(VLTBodyPart* part) {
  // A part that is not in the list changes nothing, because the erased range is then empty. The
  // part itself is not deleted.
  m_parts.erase(std::remove(m_parts.begin(), m_parts.end(), part), m_parts.end());
}

// When two parts share a type, the one earlier in the list is returned.
VLTBodyPart* VLTBodyPartData::FindPartByType(uint32_t type) const {
  for (VLTBodyPart* part : m_parts) {
    if (part->m_block.m_partType == type) return part;
  }
  return nullptr;
}

uint32_t VLTBodyPartData::CountPoseMatchingParts() const {
  uint32_t count = 0;
  for (VLTBodyPart* part : m_parts) count += part->m_poseMatching.GetModelPath()[0] != '\0' ? 1 : 0;
  return count;
}

bool VLTBodyPartData::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeBPTD) return false;
  ReadRecordHeader(file);
  uint32_t code = file->GetChunkType();
  while (code != 0) {
    if (code == kRAGA) {
      uint32_t id = 0;
      // The ID is read into a local first, so a sub-record that cannot be read leaves the present
      // ragdoll alone.
      if (CharacterRecordChunks::ReadUInt32(file, id)) {
        // This must come before the ID is stored, because SetRagdoll sets m_ragdollID to 0. The
        // new ID then waits for InitItem.
        SetRagdoll(nullptr);
        m_ragdollID = id;
      }
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kMODL || code == kMODT) {
      QRNModel::LoadChunk(file);
    } else if (StartsPart(code)) {
      auto* part = new VLTBodyPart();
      // The count before loading is compared with the count afterwards, which shows whether this
      // part raised warnings even though its Load succeeded.
      const uint32_t warnings = GetWarningCount();
      if (!part->Load(file)) {
        ReportWarning(WarningCategory::MasterFile, "Load failed for body part data '%s' (%08X).", GetFormEditorID(),
                      GetFormID());
        delete part;
        // Parts added before the failing one stay in the list and are freed with the form.
        return false;
      }
      if (GetWarningCount() != warnings) {
        ReportWarning(WarningCategory::MasterFile, "Warnings encountered loading part '%s' for body part data '%s' (%08X).",
                      part->m_name.GetText(), GetFormEditorID(), GetFormID());
      }
      // A part with a type out of range is refused and still belongs to this loop, so it is
      // deleted here. The rest of the record is loaded all the same.
      if (!AddPart(part)) delete part;
    }
    // A part ends on its own last sub-record, so the next one is the record's again.
    if (!file->NextChunk()) break;
    code = file->GetChunkType();
  }
  return true;
}

void VLTBodyPartData::SaveData() {
  BeginRecord();
  SaveModelChunks(kMODL, kMODT);
  for (const VLTBodyPart* part : m_parts) part->Save();
  const uint32_t ragdoll = GetRagdollID();
  // The link is written only when there is one, so a record without a ragdoll has no RAGA.
  if (ragdoll != 0) AddUInt32Chunk(kRAGA, ragdoll, false);
  EndRecord();
}

uint32_t VLTBodyPartData::GetRagdollID() const {
  return ObjectFormLinks::IDOf(static_cast<const QRNForm*>(m_ragdoll), m_ragdollID);
}

void VLTBodyPartData::SetRagdoll(VLTRagdoll* ragdoll) {
  // Replace changes the pointer it is given through a QRNForm pointer, and m_ragdoll has another
  // pointer type, so a local stands in for it and the member is set afterwards.
  QRNForm* slot = m_ragdoll;
  ObjectFormLinks::Replace(slot, ragdoll, this);
  m_ragdoll = ragdoll;
  // The pointer is now the whole truth; an old ID left here could be resolved again by InitItem
  // when ragdoll is null.
  m_ragdollID = 0;
}

void VLTBodyPartData::InitItem() {
  // Links are resolved once; a second call must not go through the parts again.
  if (IsInitialized()) return;
  for (VLTBodyPart* part : m_parts) part->InitItem(this);
  if (m_ragdoll == nullptr && m_ragdollID != 0) {
    uint32_t id = 0;
    // The ID used for the lookup comes back in id, which the warning below prints.
    QRNForm* found = ObjectFormLinks::Resolve(this, m_ragdollID, kFormTypeRGDL, id);
    m_ragdoll = dynamic_cast<VLTRagdoll*>(found);
    if (m_ragdoll == nullptr) {
      // Something was found but it is not a VLTRagdoll. The use that was registered for this form
      // has to be taken back, since no pointer to the found form is kept.
      if (found != nullptr) found->RemoveFormUser(this);
      ReportWarning(WarningCategory::MasterFile, "Could not find ragdoll (%08X) for bodypart data '%s' (%08X).", id,
                    GetFormEditorID(), GetFormID());
    }
    // Cleared after a failed lookup too, so the form then has neither a ragdoll pointer nor an ID.
    m_ragdollID = 0;
  }
  SetInitialized(true);
}

void VLTBodyPartData::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTBodyPartData*>(source);
  // Copying a form onto itself must stop here, because the parts to copy from would be destroyed
  // below.
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  // The parts have to give up their uses while they still exist, so this comes before
  // DestroyParts.
  for (VLTBodyPart* part : m_parts) part->ReleaseUses(this);
  DestroyParts();
  for (const VLTBodyPart* from : other->m_parts) {
    auto* part = new VLTBodyPart();
    // The part is appended directly instead of through AddPart, so the type check is skipped and
    // the copy has the same parts in the same order as the source.
    m_parts.push_back(part);
    part->CopyFrom(this, *from);
  }
  SetRagdoll(other->m_ragdoll);
  // Set after SetRagdoll, which zeroes the ID. A resolved source gives the copy its pointer and ID
  // 0; an unresolved one with ID 0x1234 gives a null pointer and 0x1234, for InitItem to resolve.
  m_ragdollID = other->m_ragdoll != nullptr ? 0 : other->m_ragdollID;
}

bool VLTBodyPartData::IsDifferentForm(QRNForm* other) {
  auto* data = dynamic_cast<VLTBodyPartData*>(other);
  if (data == nullptr || CompareComponents(data)) return true;
  // The counts are compared first because the loop below walks only the other form's parts.
  if (m_parts.size() != data->m_parts.size() || GetRagdollID() != data->GetRagdollID()) return true;
  for (const VLTBodyPart* theirs : data->m_parts) {
    // Parts are paired by type and not by position, so two forms holding types 0, 1 and 1, 0 with
    // equal contents count as the same.
    const VLTBodyPart* mine = FindPartByType(theirs->m_block.m_partType);
    if (mine == nullptr || mine->IsDifferent(*theirs)) return true;
  }
  return false;
}

void VLTBodyPartData::RemoveFormReferences(QRNForm* deletedForm) {
  for (VLTBodyPart* part : m_parts) part->RemoveReferences(deletedForm);
  // A deleted ragdoll must not stay named here (its pointer would dangle).
  if (deletedForm != nullptr && static_cast<QRNForm*>(m_ragdoll) == deletedForm) {
    // The pointer is dropped directly; SetRagdoll would hand the form being deleted to Replace.
    m_ragdoll = nullptr;
    m_ragdollID = 0;
  }
  QRNForm::RemoveFormReferences(deletedForm);
}

bool VLTBodyPartData::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (VLTBodyPart* part : m_parts) {
    // The first part that fails decides the answer. ReportFormReferences goes through the whole
    // list instead, so that its message can cover several parts.
    if (!part->CheckReferences(this, list)) return false;
  }
  return true;
}

void VLTBodyPartData::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  for (VLTBodyPart* part : m_parts) part->ReportReferences(this, list, message);
}

void VLTBodyPartData::CollectFormAssetPaths(QXTArray<QXFixedString>& paths) {
  for (VLTBodyPart* part : m_parts) {
    part->m_limbModel.CollectAssetPaths(paths);
    part->m_poseMatching.CollectAssetPaths(paths);
  }
}

bool VLTBodyPartData::CheckAgainstSkeleton(NiAVObject* root) const {
  if (root == nullptr) {
    ReportSkeletonFault("No model to check against for body part data '%s' (%08X).", GetFormEditorID(), GetFormID());
    return false;
  }
  // What earlier parts have used; insert reports false in second for a value already there. Nodes
  // are kept by address, so two names that lead to the same node count as a repeat.
  std::set<NiAVObject*> nodes;
  std::set<uint32_t> types;
  for (const VLTBodyPart* part : m_parts) {
    const char* name = part->m_nodeName.c_str();
    if (name == nullptr || name[0] == '\0') {
      ReportSkeletonFault("BodyPart with no node name in body part data '%s' (%08X).", GetFormEditorID(), GetFormID());
      return false;
    }
    NiAVObject* node = root->GetObjectByName(NiFixedString(name));
    if (node == nullptr) {
      ReportSkeletonFault("BodyPart with invalid node name '%s' in body part data '%s' (%08X).", name,
                          GetFormEditorID(), GetFormID());
      return false;
    }
    if (!nodes.insert(node).second) {
      ReportSkeletonFault("Duplicate node name '%s' in body part data '%s' (%08X).", name, GetFormEditorID(),
                          GetFormID());
      return false;
    }
    if (!types.insert(part->m_block.m_partType).second) {
      ReportSkeletonFault("Duplicate part type '%s' in body part data '%s' (%08X).",
                          VLTBodyPart::GetTypeName(part->m_block.m_partType), GetFormEditorID(), GetFormID());
      return false;
    }
  }
  return true;
}

bool VLTBodyPartData::ValidateFormData() {
  const char* path = QRNModel::GetModelPath();
  // Data without a skeleton model (the built-in ones) is valid as it is:
  // the missing model is a warning, and OK keeps what the dialog holds.
  if (path[0] == '\0') {
    ReportWarning(WarningCategory::Models, "No model selected for body part data '%s' (%08X).", GetFormEditorID(),
                  GetFormID());
    return true;
  }
  char full[QXModelDB::kMaxPath];
  QRNModelDB::MakeMeshesPath(path, full, sizeof full);
  // The smart pointer holds the loaded skeleton until the check below is done.
  NiPointer<NiNode> root;
  // The order of the tests matters: Demand is called only when the model database exists, and root
  // is looked at only after a successful load.
  if (QXModelDB::GetSingleton() == nullptr ||
      QXModelDB::Demand(full, root, QXModelDB::Parameters()) != QXResource::kResultSuccess || root == nullptr) {
    ReportWarning(WarningCategory::Models, "Invalid model '%s' selected for body part data '%s' (%08X).", full,
                  GetFormEditorID(), GetFormID());
    return false;
  }
  CheckAgainstSkeleton(root);
  return true;
}

void VLTBodyPartData::EnsureBuiltInBodyPartData(QRNDataHandler* handler) {
  auto ensure = [handler](uint32_t formID, const char* editorID) {
    QRNForm* found = QRNForm::LookupByID(formID);
    auto* data = found != nullptr && found->GetFormType() == kFormTypeBPTD ? dynamic_cast<VLTBodyPartData*>(found)
                                                                           : nullptr;
    // A form is made only when the ID is free. If a form of another type has it, data stays null
    // and nothing is created; for 0x1D that makes the default null as well.
    if (data == nullptr && found == nullptr) {
      data = new VLTBodyPartData();
      data->SetFormID(formID, true);
      data->SetEditorID(editorID);
      // Comes after both setters, so the form is filed as unaltered whatever they do to the mark.
      data->SetAltered(false);
      if (handler != nullptr) handler->AddForm(data);
    }
    return data;
  };
  s_default = ensure(kDefaultFormID, "DefaultBodyPartData");
  ensure(kPlayerFormID, "PlayerBodyPartData");
}

bool VLTBodyPartData::ExportPartNames(const char* path, void (*status)(const char* editorID)) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (path == nullptr || handler == nullptr) return false;
  QXFile file(path, QXFile::kWrite, 10240, false);
  if (!file.Open(0, false)) return false;
  for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeBPTD); ++i) {
    auto* form = dynamic_cast<VLTBodyPartData*>(handler->GetFormAt(kFormTypeBPTD, i));
    if (form == nullptr) continue;
    if (status != nullptr) status(form->GetFormEditorID());
    const char* editorID = form->GetFormEditorID();
    char header[600];
    // An empty editor ID is written as one space, so there is text after the tab.
    const int length = std::snprintf(header, sizeof header, "FormID: %08X\t%s\r\n", form->GetFormID(),
                                     editorID != nullptr && editorID[0] != '\0' ? editorID : " ");
    // snprintf returns the length the full text would have had. A header of 700 characters is cut
    // to the 599 that the buffer really holds, without its zero.
    file.Write(header, uint32_t(std::min<int>(length, int(sizeof header) - 1)));
    for (const VLTBodyPart* part : form->m_parts) {
      const char* name = part->m_name.GetText();
      if (name == nullptr) name = "";
      // The name with its terminating zero, then the line break.
      file.Write(name, uint32_t(std::strlen(name) + 1));
      file.Write("\r\n", 2);
    }
  }
  return true;
}

bool VLTBodyPartData::ImportPartNames(const char* path, bool reverse) {
  if (path == nullptr) return false;
  QXFile file(path, QXFile::kRead, 10240, false);
  if (!file.Exists() || !file.Open(0, false)) return false;
  std::string contents;
  char chunk[16 * 1024];
  for (uint32_t read = file.Read(chunk, sizeof chunk); read != 0; read = file.Read(chunk, sizeof chunk)) {
    // Appended by length, because the exported names contain zero bytes that a plain string append
    // would stop at.
    contents.append(chunk, read);
  }
  constexpr size_t kLineLimit = 520;
  VLTBodyPartData* current = nullptr;
  uint32_t consumed = 0;
  for (size_t at = 0; at < contents.size();) {
    // A line ends at a carriage return (or its 520th byte); one more byte, the line feed, is skipped.
    const size_t end = std::min({contents.find('\r', at), contents.size(), at + kLineLimit});
    const std::string line = contents.substr(at, end - at);
    // For "Head", a zero, CR and LF starting at 0, end is 5, the line has 5 bytes and the next one
    // starts at 7.
    at = end + (end < contents.size() && contents[end] == '\r' ? 2 : 1);
    // Skipped lines use up no part. An exported empty name is not skipped: its zero byte makes the
    // line one byte long, so the names after it stay with their parts.
    if (line.empty() || line[0] == '\t') continue;
    const size_t header = line.find("FormID: ");
    if (header != std::string::npos) {
      // The digits start after the 8 characters of "FormID: ". With the tab at 16, 16 - 8 = 8
      // digits are taken, and 0000001D gives 0x1D. Without a tab the count is huge and substr
      // takes the rest of the line.
      const std::string idText = line.size() > 8 ? line.substr(8, line.find('\t', 8) - 8) : std::string();
      const uint32_t formID = uint32_t(std::strtoul(idText.c_str(), nullptr, 16));
      QRNForm* found = QRNForm::LookupByID(formID);
      if (found == nullptr) {
        ReportWarning(WarningCategory::MasterFile, "Could not find body part data (%08X) during import", formID);
      }
      // With an unknown ID or a form of another type, current is null and the name lines up to the
      // next header are passed over.
      current = found != nullptr && found->GetFormType() == kFormTypeBPTD ? dynamic_cast<VLTBodyPartData*>(found)
                                                                         : nullptr;
      consumed = 0;
      continue;
    }
    if (current == nullptr || consumed >= current->m_parts.size()) continue;
    // With 3 parts and reverse set, the lines go to parts 2, 1 and 0. The test above keeps this
    // from going below 0.
    const uint32_t index = reverse ? uint32_t(current->m_parts.size()) - 1 - consumed : consumed;
    // Counted before the name is compared, so an unchanged name still uses up its part.
    ++consumed;
    VLTBodyPart* part = current->m_parts[index];
    // The name up to its zero; an unchanged line changes nothing, trailing space or not.
    std::string name(line.c_str());
    if (part->m_name.EqualsText(name.c_str())) continue;
    if (!name.empty() && name.back() == ' ') name.pop_back();
    if (part->m_name.EqualsText(name.c_str())) continue;
    // The name is changed only after the form is checked out. On failure the old name stays, a
    // warning is given and the import goes on.
    if (current->TryCheckOut()) {
      current->SetAltered(true);
      part->m_name.SetText(name.c_str());
    } else {
      ReportWarning(WarningCategory::Forms, "Could not checkout form %08X during import", current->GetFormID());
    }
  }
  return true;
}
