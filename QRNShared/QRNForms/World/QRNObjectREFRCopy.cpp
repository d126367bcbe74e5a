// Copying, comparing and duplicating references (see QRNObjectREFR.h).

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <cstring>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

// The links a duplicate never inherits.
constexpr uint8_t kLinksLeftBehind[] = {kExtraTeleport, kExtraEnableStateParent, kExtraRandomTeleportMarker,
                                        kExtraLinkedRef, kExtraActivateRef,     kExtraMultiBoundRef};

bool SameBits(const QRNPoint3& a, const QRNPoint3& b) { return std::memcmp(&a, &b, sizeof(QRNPoint3)) == 0; }

bool HasOcclusionPlaneLinks(const QRNObjectREFR* reference) {
  for (uint32_t index = 0; index < 4; ++index) {
    QXPointerHandle<QRNObjectREFR> link;
    reference->GetExtraDataList().GetOcclusionPlaneLink(link, index);
    if (!link.IsNull()) return true;
  }
  return false;
}

}  // namespace

QRNForm* QRNObjectREFR::CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) {
  // The links are taken out (each remembered with the extra before it) and
  // put back in reverse order, so the source's list ends as it was.
  struct Taken {
    QXExtraData* previous;
    QXExtraData* extra;
  };
  Taken taken[sizeof(kLinksLeftBehind)];
  uint32_t takenCount = 0;
  ExtraDataList& list = GetExtraDataList();
  for (uint8_t type : kLinksLeftBehind) {
    QXExtraData* extra = list.GetExtraData(type);
    if (extra == nullptr) continue;
    taken[takenCount++] = {list.GetPrevExtraData(type), extra};
    list.RemoveExtra(extra, false);
  }
  QRNObjectCELL* cell = m_parentCell;
  SetParentCell(nullptr);
  QRNForm* form = QRNForm::CreateDuplicate(makeEditorID, map);
  while (takenCount > 0) {
    --takenCount;
    list.InsertExtraAfter(taken[takenCount].previous, taken[takenCount].extra);
  }
  SetParentCell(cell);
  QRNObjectREFR* duplicate = form != nullptr ? form->AsReference() : nullptr;
  if (duplicate == nullptr) return form;
  duplicate->Set3D(nullptr, false);
  QRNObjectCELL* holder = duplicate->GetChildCell();
  duplicate->SetFlags(duplicate->GetFlags() & ~kFlagPersistent);
  QRNWorldSpace* worldSpace = holder != nullptr && holder->IsPersistentCell() ? holder->GetWorldSpace() : nullptr;
  if (worldSpace != nullptr && worldSpace->GetPersistentCell() == holder) {
    worldSpace->RemovePersistentReference(duplicate);
    duplicate->SetAltered(true);
  }
  return duplicate;
}

void QRNObjectREFR::CopyForm(QRNForm* sourceForm) {
  QRNObjectREFR* source = sourceForm != nullptr ? sourceForm->AsReference() : nullptr;
  if (source == nullptr || source == this) return;
  const bool workingCopy = IsTemporary();
  if (source->IsPersistent() != IsPersistent()) SetPersistent(source->IsPersistent());
  CopyComponents(source);
  bool rebuild3D = source->m_baseObject != m_baseObject || source->m_scale != m_scale;
  // A reference tied to other occlusion planes keeps its place.
  const bool keepsPlace = !workingCopy && HasOcclusionPlaneLinks(this);
  m_baseObject = source->m_baseObject;
  if (!keepsPlace) {
    m_angle = source->m_angle;
    m_position = source->m_position;
  }
  m_extraData->CopyList(source->m_extraData.get());
  m_scale = source->m_scale;
  if (QRNObjectCELL* cell = source->GetChildCell()) {
    cell->AddReference(this);
  } else if (m_parentCell != nullptr) {
    m_parentCell->RemoveReference(this);
  }
  if (source->Get3D() == nullptr) rebuild3D = true;
  if (rebuild3D) {
    Set3D(nullptr, false);
  } else {
    Update3DPosition();
  }
}

bool QRNObjectREFR::IsDifferentForm(QRNForm* other) {
  QRNObjectREFR* reference = other != nullptr ? other->AsReference() : nullptr;
  if (reference == nullptr || CompareComponents(reference)) return true;
  if (m_baseObject != reference->m_baseObject || !SameBits(m_angle, reference->m_angle) ||
      !SameBits(m_position, reference->m_position) || m_parentCell != reference->m_parentCell) {
    return true;
  }
  if (m_extraData->CompareList(reference->m_extraData.get())) return true;
  return GetScale() != reference->GetScale();
}
