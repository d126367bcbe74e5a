#include "QRNShared/QRNForms/Gameplay/VLTMaterialType.h"

#include <unordered_map>

#include "QXCore/QXCRC32.h"

namespace {

// Keyed by the CRC-32 of the material id, as the material table hashes it.
std::unordered_map<uint32_t, VLTMaterialType*>& MaterialTypeTable() {
  static std::unordered_map<uint32_t, VLTMaterialType*> table;
  return table;
}

uint32_t MaterialTypeKey(uint32_t materialID) {
  uint32_t key = 0;
  CalculateCRC32ForUInt32(key, materialID);
  return key;
}

}  // namespace

VLTMaterialType::~VLTMaterialType() { Unregister(this); }

void VLTMaterialType::Register(VLTMaterialType* type) {
  if (type != nullptr) MaterialTypeTable()[MaterialTypeKey(type->m_materialID)] = type;
}

void VLTMaterialType::Unregister(VLTMaterialType* type) {
  if (type == nullptr) return;
  auto found = MaterialTypeTable().find(MaterialTypeKey(type->m_materialID));
  if (found != MaterialTypeTable().end() && found->second == type) MaterialTypeTable().erase(found);
}

VLTMaterialType* VLTMaterialType::Find(uint32_t materialID) {
  auto found = MaterialTypeTable().find(MaterialTypeKey(materialID));
  return found != MaterialTypeTable().end() && found->second->m_materialID == materialID ? found->second : nullptr;
}

const NiColor& VLTMaterialType::LookupColour(uint32_t materialID) {
  const VLTMaterialType* type = Find(materialID);
  return type != nullptr ? type->m_colour : kDefaultColour;
}

bool VLTMaterialType::LookupName(uint32_t materialID, std::string& name) {
  const VLTMaterialType* type = Find(materialID);
  name = type != nullptr ? type->m_name : std::string();
  return type != nullptr;
}
