/*
 * Maintains material types and a shared table that finds them by material ID, a number normally
 * computed from the name. Load reads the values and the raw IDs of the parent and impact data set;
 * InitItem then resolves both links and enters the type in the table, which Find, LookupColour and
 * LookupName read. CopyForm moves the entry when the ID changes. Each link is a pointer with a raw
 * ID beside it, and saving and comparing pass both to ObjectFormLinks::IDOf. ValidateAll reports
 * shared IDs and cuts parent loops.
 */
#include "QRNShared/QRNForms/Gameplay/VLTMaterialType.h"

#include <bit>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXCRC32.h"
#include "QXMain/MessageHandler.h"

namespace {

// Keyed by the CRC-32 of the material ID, as the material table hashes it.
std::unordered_map<uint32_t, VLTMaterialType*>& MaterialTypeTable() {
  // Created at the first call and shared by all types; it holds plain pointers and owns none of
  // them.
  static std::unordered_map<uint32_t, VLTMaterialType*> table;
  return table;
}

uint32_t MaterialTypeKey(uint32_t materialID) {
  uint32_t key = 0;
  CalculateCRC32ForUInt32(key, materialID);
  return key;
}

}  // namespace

VLTMaterialType::VLTMaterialType() {
  SetFormType(kFormTypeMATT);
  InitFormData();
}

VLTMaterialType::VLTMaterialType(uint32_t materialID, std::string name) : VLTMaterialType() {
  m_name = std::move(name);
  m_materialID = materialID;
}

VLTMaterialType::~VLTMaterialType() { Unregister(this); }

void VLTMaterialType::InitFormData() {
  m_name.clear();
  m_materialID = 0;
  m_parent = nullptr;
  m_parentID = 0;
  m_impactDataSet = nullptr;
  m_impactDataSetID = 0;
  m_flags = 0;
  m_colour = kDefaultColour;
  m_buoyancy = 1.0f;
}

uint32_t VLTMaterialType::CalculateMaterialID(const char* name) {
  // Hashing in lower case makes names that differ only in case share one ID.
  uint32_t id = 0;
  CalculateCRC32ForString(id, name, CRC32StringMode::Lower);
  return id;
}

void VLTMaterialType::SetName(const std::string& name) {
  // The ID is computed from the shortened name, the one SaveData writes, so a reload gives the
  // same ID. With a limit of 259, a 300-character name loses its last 41 characters.
  m_name = name.substr(0, kNameBufferSize - 1);
  m_materialID = CalculateMaterialID(m_name.c_str());
}

void VLTMaterialType::SetParent(QRNForm* parent) {
  ObjectFormLinks::Replace(m_parent, parent, this);
  // The raw ID is dropped with the old link, or IDOf would still be handed an ID that no longer
  // applies.
  m_parentID = 0;
}

void VLTMaterialType::SetImpactDataSet(QRNForm* set) {
  ObjectFormLinks::Replace(m_impactDataSet, set, this);
  m_impactDataSetID = 0;
}

bool VLTMaterialType::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeMATT) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  // The record read replaces what an earlier one left.
  SetParent(nullptr);
  SetImpactDataSet(nullptr);
  // Runs after the two setters: it nulls both pointers directly, so ObjectFormLinks::Replace would
  // no longer see the forms being let go.
  InitFormData();
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    uint32_t value = 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kBNAM) {
      if (file->GetChunkDataUInt32(&value)) m_buoyancy = std::bit_cast<float>(value);
    } else if (code == kFNAM) {
      if (file->GetChunkDataUInt32(&value)) m_flags = value;
    } else if (code == kCNAM && size >= 12) {
      m_colour = NiColor(std::bit_cast<float>(QRNRecordBuffer::GetUInt32(data, swapped)),
                         std::bit_cast<float>(QRNRecordBuffer::GetUInt32(data + 4, swapped)),
                         std::bit_cast<float>(QRNRecordBuffer::GetUInt32(data + 8, swapped)));
    } else if (code == kPNAM) {
      if (file->GetChunkDataUInt32(&value)) m_parentID = value;
    } else if (code == kHNAM) {
      if (file->GetChunkDataUInt32(&value)) m_impactDataSetID = value;
    } else if (code == kMNAM) {
      // At most 259 characters, ending at the terminator or the sub-record's end.
      uint32_t length = 0;
      while (length < size && length < kNameBufferSize - 1 && data[length] != 0) ++length;
      // SetName also derives the material ID, which has no sub-record of its own.
      SetName(std::string(reinterpret_cast<const char*>(data), length));
    }
  }
  return true;
}

void VLTMaterialType::SaveData() {
  BeginRecord();
  // Between Load and InitItem the pointer is null and only the raw ID is set, so both are passed;
  // without the raw ID a save at that point would lose the parent.
  const uint32_t parent = ObjectFormLinks::IDOf(m_parent, m_parentID);
  if (parent != 0) AddUInt32Chunk(kPNAM, parent, false);
  if (!m_name.empty()) AddStringChunk(kMNAM, m_name.c_str(), false, false);
  const uint32_t colour[3] = {std::bit_cast<uint32_t>(m_colour.r), std::bit_cast<uint32_t>(m_colour.g), std::bit_cast<uint32_t>(m_colour.b)};
  AddUInt32ArrayChunk(kCNAM, colour, 3, false);
  AddUInt32Chunk(kBNAM, std::bit_cast<uint32_t>(m_buoyancy), false);
  AddUInt32Chunk(kFNAM, m_flags, false);
  const uint32_t set = ObjectFormLinks::IDOf(m_impactDataSet, m_impactDataSetID);
  if (set != 0) AddUInt32Chunk(kHNAM, set, false);
  EndRecord();
}

void VLTMaterialType::InitItem() {
  // Load clears the flag, so the work below is done once for each load. Registration needs the
  // material ID, which the MNAM branch of Load has set by then.
  if (IsInitialized()) return;
  // 1-2. The parent and the impact data set.
  ObjectFormLinks::ResolveSlot(this, m_parent, m_parentID, kFormTypeMATT,
                               "Unable to find parent type (%08X) for material '%s' (%08X)");
  ObjectFormLinks::ResolveSlot(this, m_impactDataSet, m_impactDataSetID, kFormTypeIPDS,
                               "Unable to find Impact Data Set (%08X) for material '%s' (%08X)");
  // 3. The table entry; a later type of the same ID wins.
  Register(this);
  SetInitialized(true);
}

void VLTMaterialType::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTMaterialType*>(source);
  if (other == nullptr || other == this) return;
  const uint32_t oldID = m_materialID;
  ObjectFormLinks::Replace(m_parent, other->m_parent, this);
  m_parentID = other->m_parentID;
  m_name = other->m_name;
  m_materialID = other->m_materialID;
  m_colour = other->m_colour;
  m_buoyancy = other->m_buoyancy;
  m_flags = other->m_flags;
  // A copy onto a temporary form leaves the table alone. Otherwise the old entry goes only if it
  // is this type's own, since a later type may have taken the key. Register reads m_materialID, so
  // the new ID must already be in place.
  if (m_materialID != oldID && !IsTemporary()) {
    auto& table = MaterialTypeTable();
    const auto found = table.find(MaterialTypeKey(oldID));
    if (found != table.end() && found->second == this) table.erase(found);
    Register(this);
  }
  ObjectFormLinks::Replace(m_impactDataSet, other->m_impactDataSet, this);
  m_impactDataSetID = other->m_impactDataSetID;
  CopyComponents(other);
}

bool VLTMaterialType::IsDifferentForm(QRNForm* other) {
  auto* material = dynamic_cast<VLTMaterialType*>(other);
  if (material == nullptr || CompareComponents(material)) return true;
  return ObjectFormLinks::IDOf(m_parent, m_parentID) != ObjectFormLinks::IDOf(material->m_parent, material->m_parentID) ||
         m_name != material->m_name || m_buoyancy != material->m_buoyancy || m_flags != material->m_flags ||
         m_colour.r != material->m_colour.r || m_colour.g != material->m_colour.g ||
         m_colour.b != material->m_colour.b ||
         ObjectFormLinks::IDOf(m_impactDataSet, m_impactDataSetID) !=
             ObjectFormLinks::IDOf(material->m_impactDataSet, material->m_impactDataSetID);
}

void VLTMaterialType::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr) {
    if (m_parent == deletedForm) m_parent = nullptr;
    if (m_impactDataSet == deletedForm) m_impactDataSet = nullptr;
  }
  QRNForm::RemoveFormReferences(deletedForm);
}

bool VLTMaterialType::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (QRNForm* form : {m_parent, m_impactDataSet}) {
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

void VLTMaterialType::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  ObjectFormLinks::AppendFailing(m_parent, this, list, "ParentType (%08X) '%s', ", message);
  ObjectFormLinks::AppendFailing(m_impactDataSet, this, list, "ImpactDataSet (%08X) '%s', ", message);
}

bool VLTMaterialType::HasParentLoop(const VLTMaterialType* material, const QRNForm* candidate) {
  if (material == nullptr) return false;
  // Starting with the material's own ID catches a chain that returns to it. For material 0x10 and
  // candidate 0x20 whose parent is 0x10, 0x20 is added, then 0x10 is refused and the result is
  // true. A loop higher up that never reaches the material is found the same way, so the walk
  // always ends.
  std::unordered_set<uint32_t> seen{material->GetFormID()};
  for (auto* at = dynamic_cast<const VLTMaterialType*>(candidate); at != nullptr;
       at = dynamic_cast<const VLTMaterialType*>(at->m_parent)) {
    if (!seen.insert(at->GetFormID()).second) return true;
  }
  return false;
}

void VLTMaterialType::ClearParentLoop(VLTMaterialType* material) {
  if (material == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "Loop detected in NULL material type");
    return;
  }
  ReportWarning(WarningCategory::Forms, "Material type '%s' (%08X) has a parent loop. Parent data will be cleared.",
                material->GetFormEditorID(), material->GetFormID());
  // SetParent clears the pointer and the raw ID together, so neither half of the link is left to
  // be saved.
  material->SetParent(nullptr);
}

void VLTMaterialType::ValidateAll() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  std::unordered_map<uint32_t, VLTMaterialType*> ids(37);
  handler->ForEachFormOfType(kFormTypeMATT, [&ids](QRNForm* form) {
    auto* material = dynamic_cast<VLTMaterialType*>(form);
    if (material == nullptr) return 1u;
    // emplace keeps the first type seen under an ID, so with three types sharing one, the second
    // and third are each reported against the first.
    const auto entered = ids.emplace(material->m_materialID, material);
    if (!entered.second) {
      const VLTMaterialType* other = entered.first->second;
      ReportWarning(WarningCategory::Forms,
                    "Material ID 0x%08X for material type '%s' (%08X) is already in use by material type '%s' "
                    "(%08X). One of these needs its Material Name changed.",
                    material->m_materialID, material->GetFormEditorID(), material->GetFormID(),
                    other->GetFormEditorID(), other->GetFormID());
    }
    // Cutting a loop changes what later forms see: with A and B as each other's parent, A loses
    // its parent, and B, checked next, has a chain that ends at A and keeps its own.
    if (HasParentLoop(material, material->m_parent)) ClearParentLoop(material);
    return 1u;
  });
}

void VLTMaterialType::Register(VLTMaterialType* type) {
  if (type != nullptr) MaterialTypeTable()[MaterialTypeKey(type->m_materialID)] = type;
}

void VLTMaterialType::Unregister(VLTMaterialType* type) {
  if (type == nullptr) return;
  auto found = MaterialTypeTable().find(MaterialTypeKey(type->m_materialID));
  // The entry may belong to a later type with the same ID, which must stay.
  if (found != MaterialTypeTable().end() && found->second == type) MaterialTypeTable().erase(found);
}

VLTMaterialType* VLTMaterialType::Find(uint32_t materialID) {
  auto found = MaterialTypeTable().find(MaterialTypeKey(materialID));
  // An entry answers only while its type still carries the ID asked for.
  return found != MaterialTypeTable().end() && found->second->m_materialID == materialID ? found->second : nullptr;
}

const NiColor& VLTMaterialType::LookupColour(uint32_t materialID) {
  const VLTMaterialType* type = Find(materialID);
  // When a type is found the reference points into it, so a caller must not keep it past the
  // type's life or expect the colour to stay unchanged.
  return type != nullptr ? type->m_colour : kDefaultColour;
}

bool VLTMaterialType::LookupName(uint32_t materialID, std::string& name) {
  const VLTMaterialType* type = Find(materialID);
  // The caller's string is emptied when nothing is found, so an old value cannot pass for a
  // result.
  name = type != nullptr ? type->m_name : std::string();
  return type != nullptr;
}
