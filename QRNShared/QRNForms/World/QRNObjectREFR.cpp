#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <cmath>

#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/QXString.h"

namespace {

// The built-in marker statics (their references show only while markers are shown).
bool IsMarkerBase(const QRNForm* base) {
  if (base == nullptr) {
    return false;
  }
  static constexpr BuiltInForm kMarkers[] = {
      BuiltInForm::HorseMarker,       BuiltInForm::DoorMarker,      BuiltInForm::MultiBoundMarker,
      BuiltInForm::PlaneMarker,       BuiltInForm::RoomMarker,      BuiltInForm::PortalMarker,
      BuiltInForm::CollisionMarker,   BuiltInForm::XMarker,         BuiltInForm::XMarkerHeading,
      BuiltInForm::COCMarkerHeading,  BuiltInForm::MapMarker,       BuiltInForm::TravelMarker,
      BuiltInForm::NorthMarker,       BuiltInForm::PrisonMarker,    BuiltInForm::TempleMarker,
      BuiltInForm::DivineMarker,      BuiltInForm::WaterCurrentMarker, BuiltInForm::CellWaterCurrentMarker,
      BuiltInForm::WaterCurrentZoneMarker};
  for (BuiltInForm marker : kMarkers) {
    if (QRNBuiltInForms::Get(marker) == base) {
      return true;
    }
  }
  // Marker objects by flag 0x800000, texture sets, idle markers and editor-marker activators.
  if ((base->GetFlags() & 0x800000) != 0 || base->GetFormType() == kFormTypeTXST ||
      base->GetFormType() == kFormTypeIDLM) {
    return true;
  }
  if (base->GetFormType() == kFormTypeACTI) {
    QXString path;
    base->GetModelPath(path);
    return _stricmp(path.c_str(), "EditorMarker.NIF") == 0;
  }
  return false;
}

}  // namespace

bool QRNObjectREFR::IsMarkerBaseObject(const QRNForm* base) { return IsMarkerBase(base); }

QRNObjectREFR::QRNObjectREFR(uint8_t formType) : QRNPlaceholderForm(formType) {}

QRNObjectREFR::~QRNObjectREFR() {
  if (m_3DState == ModelLoader::kQueued) {
    if (ModelLoader* loader = ModelLoader::GetSingletonOrNull()) {
      loader->CancelReference(this);
    }
  }
  Set3D(nullptr, false);
  // Deleted directly (not through Release): the handle entry must not outlive
  // the object. Our own count keeps the table's release from deleting us again.
  if (HasHandle()) {
    IncRefCount();
    DestroyHandle();
  }
  if (m_parentCell != nullptr) {
    m_parentCell->RemoveReference(this);
  }
}

void QRNObjectREFR::Release(QRNObjectREFR* reference) {
  if (reference == nullptr) {
    return;
  }
  // Our own count keeps the object alive while the handle table lets go of its count.
  reference->IncRefCount();
  reference->DestroyHandle();
  reference->DecRefCount();
}

void QRNObjectREFR::SetPersistent(bool persistent) {
  const bool was = IsPersistent();
  SetFlags(persistent ? (GetFlags() | kFlagPersistent) : (GetFlags() & ~kFlagPersistent));
  if (was && !persistent) {
    SetAltered(true);
  }
}

bool QRNObjectREFR::RequiresPersistence(bool withUsers) const {
  if (withUsers) {
    const QRNFormList* users = GetUsers();
    return users != nullptr;
  }
  return false;
}

bool QRNObjectREFR::BaseObjectHasDistantLOD() const {
  return m_baseObject != nullptr && (m_baseObject->GetFlags() & kFlagDistantLOD) != 0;
}

void QRNObjectREFR::SetHasDistantLOD(bool set) {
  SetFlags(set ? (GetFlags() | kFlagDistantLOD) : (GetFlags() & ~kFlagDistantLOD));
}

void QRNObjectREFR::GetHandle(QXPointerHandle<QRNObjectREFR>& out) {
  QXPointerHandleManagerInterface<QRNObjectREFR>::CreateHandle(out, this);
}

void QRNObjectREFR::DestroyHandle() {
  if (!HasHandle()) {
    return;
  }
  QXPointerHandle<QRNObjectREFR> handle;
  GetHandle(handle);
  QXPointerHandleManagerInterface<QRNObjectREFR>::DestroyHandle(handle);
}

void QRNObjectREFR::Set3D(NiAVObject* node, bool) {
  if (m_3D == node) {
    return;
  }
  if (m_3D != nullptr && m_3D->GetParent() != nullptr) {
    NiPointer<NiAVObject> hold(m_3D);
    m_3D->GetParent()->DetachChild(m_3D);
  }
  m_3D = node;
}

NiAVObject* QRNObjectREFR::Load3D() {
  if (m_3D != nullptr) {
    return m_3D;
  }
  if (!WantsLoad3D()) {
    return nullptr;
  }
  QXString path;
  m_baseObject->GetModelPath(path);
  NiPointer<NiNode> model;
  if (!QRNModelDB::RequestModel(m_baseObject, path.c_str(), model)) {
    return nullptr;
  }
  NiPointer<NiObject> copy(model->CloneWithDefaultProcess());
  NiAVObject* node = copy != nullptr ? copy->IsAVObject() : nullptr;
  if (node == nullptr) {
    return nullptr;
  }
  QRNModelTextureSwap::ApplyBaseObjectSwaps(m_baseObject, node);
  Set3D(node, false);
  Update3DPosition();
  return m_3D;
}

void QRNObjectREFR::Update3DPosition() {
  if (m_3D == nullptr) {
    return;
  }
  m_3D->SetTranslate(NiPoint3(m_position.x, m_position.y, m_position.z));
  const float c = std::cos(m_angle.z);
  const float s = std::sin(m_angle.z);
  const NiMatrix3 rotation(NiPoint3(c, s, 0.0f), NiPoint3(-s, c, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
  m_3D->SetRotate(rotation);
  m_3D->SetScale(m_scale);
}

bool QRNObjectREFR::WantsLoad3D() const {
  if (IsDeleted() || m_baseObject == nullptr) {
    return false;
  }
  QXString path;
  m_baseObject->GetModelPath(path);
  return path.c_str() != nullptr && path.c_str()[0] != '\0';
}

void QRNObjectREFR::QueueLoad3D(uint32_t priority) {
  if (IsDeleted()) {
    return;
  }
  if (ModelLoader* loader = ModelLoader::GetSingletonOrNull()) {
    loader->QueueReference(this, priority, false);
    return;
  }
  if (QRN* world = QRN::GetSingletonOrNull()) {
    world->AttachReference(this, m_parentCell, nullptr, 0, nullptr);
  }
}

uint32_t QRNObjectREFR::GetCollectibility() const {
  if (IsDeleted()) {
    return 1;
  }
  uint32_t result = 0;
  if (m_baseObject == nullptr || m_baseObject->GetFormType() != kFormTypeSTAT) {
    result |= 2;
  }
  if (IsMarkerBase(m_baseObject)) {
    result |= 16;
  }
  return result;
}

bool QRNObjectREFR::HasNPCBase() const {
  return m_baseObject != nullptr && m_baseObject->GetFormType() == kFormTypeNPC_;
}

bool QRNObjectREFR::IsFurniture() const {
  return m_baseObject != nullptr && m_baseObject->GetFormType() == kFormTypeFURN;
}
