#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <string>
#include <vector>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRN.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXMain/IOManager.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"

namespace {

// The form types whose forms can be placed in a cell by a reference.
constexpr uint8_t kBoundObjectTypes[] = {
    kFormTypeTXST, kFormTypeSOUN, kFormTypeASPC, kFormTypeENCH, kFormTypeSPEL, kFormTypeSCRL, kFormTypeACTI,
    kFormTypeTACT, kFormTypeARMO, kFormTypeBOOK, kFormTypeCONT, kFormTypeDOOR, kFormTypeINGR, kFormTypeLIGH,
    kFormTypeMISC, kFormTypeAPPA, kFormTypeSTAT, kFormTypeSCOL, kFormTypeMSTT, kFormTypeGRAS, kFormTypeTREE,
    kFormTypeFLOR, kFormTypeFURN, kFormTypeWEAP, kFormTypeAMMO, kFormTypeNPC_, kFormTypeLVLN, kFormTypeKEYM,
    kFormTypeALCH, kFormTypeIDLM, kFormTypeNOTE, kFormTypePROJ, kFormTypeHAZD, kFormTypeSLGM, kFormTypeLVLI,
    kFormTypeADDN, kFormTypeARTO};


}  // namespace

QRNBoundObject::~QRNBoundObject() {
  // References that still count toward this object let go of it, so none
  // asks a freed base later. The data handler's clear frees the cells first,
  // so this walk runs only for an object freed while still placed.
  if (m_referenceUses == 0) return;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->ForgetReferenceUsesOf(this);
}

bool QRNBoundObject::IsBoundObjectType(uint8_t formType) {
  for (uint8_t type : kBoundObjectTypes) {
    if (type == formType) return true;
  }
  return false;
}

void QRNBoundObject::LoadObjectBounds(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kOBND) return;
  uint8_t bytes[12] = {};
  if (file->GetChunkSize() != sizeof bytes || !file->GetChunkData(bytes, sizeof bytes)) return;
  const bool swapped = file->NeedsByteSwap();
  int16_t values[6];
  for (uint32_t i = 0; i < 6; ++i) values[i] = int16_t(QRNRecordBuffer::GetUInt16(bytes + 2 * i, swapped));
  SetBounds(values);
  m_boundsRead = true;
}

void QRNBoundObject::SaveObjectBounds() {
  // Field by field in the save's byte order; the bounds in memory stay as they are.
  const bool swapped = IsByteSwappedSave();
  const int16_t* bounds = m_keepsRecordBounds ? m_recordBounds : m_bounds;
  uint8_t bytes[12];
  for (uint32_t i = 0; i < 6; ++i) QRNRecordBuffer::PutUInt16(bytes + 2 * i, uint16_t(bounds[i]), swapped);
  AddChunk(kOBND, bytes, sizeof bytes);
}

uint32_t QRNBoundObject::GetKeptDataWord() const {
  uint32_t word = 0;
  return GetKeptWord(kDATA, 0, &word) ? word : 0;
}

bool QRNBoundObject::GetKeptWord(uint32_t, uint32_t, uint32_t*) const { return false; }

uint8_t QRNBoundObject::GetKeptByte(uint32_t, uint32_t) const { return 0; }

uint32_t QRNBoundObject::CountKeptSubRecords(uint32_t) const { return 0; }

// ---- Loot ----

void QRNBoundObject::AddToContainer(QRNContainer* collection, uint16_t level, const ContainerItemExtra* extra) {
  if (collection == nullptr) return;
  if (QRNLeveledList* list = GetLeveledListOf(this)) {
    list->AddItemsToTarget(collection, level, nullptr);
    return;
  }
  // Each carriable type by its own rule: weapons and ammunition check their
  // flags in their own classes, a light asks whether it can be carried.
  constexpr uint32_t kArmorNotCarried = 0x10;
  bool carried = false;
  switch (GetFormType()) {
    case kFormTypeARMO:
      carried = (GetFlags() & kArmorNotCarried) == 0;
      break;
    case kFormTypeBOOK: case kFormTypeINGR: case kFormTypeMISC: case kFormTypeWEAP: case kFormTypeAMMO:
    case kFormTypeALCH: case kFormTypeNOTE:
      carried = true;
      break;
    case kFormTypeLIGH:
      carried = IsInventoryItem(this);
      break;
    default:
      break;
  }
  if (carried) collection->AddItem(this, 1, ContainerItemExtra::HasContent(extra) ? extra : nullptr);
}

void QRNBoundObject::AddToContainerOf(QRNForm* object, QRNContainer* collection, uint16_t level,
                               const ContainerItemExtra* extra) {
  if (object == nullptr || collection == nullptr) return;
  if (auto* bound = dynamic_cast<QRNBoundObject*>(object)) {
    bound->AddToContainer(collection, level, extra);
  } else if (QRNLeveledList* list = GetLeveledListOf(object)) {
    list->AddItemsToTarget(collection, level, nullptr);
  }
}

void QRNBoundObject::ReloadReferences3D() {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  // A nested call (a reference's new 3D reloading its base again) does nothing.
  static bool s_reloading = false;
  if (s_reloading) return;
  // The listed references are taken first: each one's node leaves the list
  // with its old 3D and a new node is appended with the new one.
  std::vector<QRNObjectREFR*> listed;
  const QRNObjectReferenceNode* node = GetFirstReferenceNode();
  for (uint32_t i = 0; node != nullptr && i < GetReferenceCount(); ++i, node = node->m_next) {
    if (node->m_reference != nullptr) listed.push_back(node->m_reference);
  }
  s_reloading = true;
  for (QRNObjectREFR* reference : listed) {
    if (reference->Get3D() == nullptr) continue;
    // A selected reference shows its box again on the new 3D; a hidden one stays hidden.
    const bool selected = reference->GetSelectionMarker() != nullptr;
    if (selected) reference->SetSelectionMarker(false);
    const bool hidden = reference->Get3D()->GetAppCulled();
    reference->Set3D(nullptr, true);
    world->AttachReference(reference, reference->GetParentCell(), nullptr, 0, nullptr);
    if (IOManager* manager = IOManager::GetSingleton()) manager->WaitForCompletion(5);
    NiAVObject* built = reference->Get3D();
    if (built == nullptr) continue;
    built->SetAppCulled(hidden);
    if (selected) reference->SetSelectionMarker(true);
    SetCollisionUpdateFlagInTree(built, true);
  }
  s_reloading = false;
  if (NiNode* root = world->GetObjectRoot()) root->Update(0.0f);
}

void QRNBoundObject::ReloadWithModel(const char* path) {
  // The path may be this object's own text, which SetModelPath replaces.
  const std::string model = path != nullptr ? path : "";
  // The path goes first: the reload below loads the model it names.
  SetModelPath(model.c_str());
  ResetBounds();
  ReloadReferences3D();
}

bool QRNBoundObject::SetModelAndReload(const char* path) {
  if (GetReferenceCount() != 0) {
    ReloadWithModel(path);
  } else {
    SetModelPath(path);
  }
  return true;
}

bool QRNBoundObject::Reload3D() {
  const std::string model = GetModelPathText() != nullptr ? GetModelPathText() : "";
  return SetModelAndReload(model.c_str());
}
