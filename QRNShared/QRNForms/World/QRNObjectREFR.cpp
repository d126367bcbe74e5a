/*
 * Gives a placed reference its core behaviour: construction and teardown, persistence, handles,
 * placement, and the reading and writing of its record. Load fills base object, position, angles,
 * scale and extra data from sub-records, and SaveData writes them back under the record type that
 * GetFormType works out from the base. The placement setters store the new value first and then
 * call Update3DPosition, so the loaded 3D follows the fields. Teardown is order-sensitive, because
 * the model loader, the 3D, the handle table and the cells refer back to the reference and must
 * let go before it is gone.
 */
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/ReferencesOutOfCell.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/FileIO/QRNRecordHeader.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"
#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/ExtraData/ExtraLocationRefType.h"
#include "QRNShared/ExtraData/ExtraMasterFileCell.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// Default objects by index.
constexpr uint32_t kPersistAllLocation = 36;
// The same bit has another use on light bases (SetLightFlag10000), so IsFullLOD and SetFullLOD
// leave NPC and light bases out before they touch it.
constexpr uint32_t kFlagFullLOD = 0x10000;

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
    // Built-in markers are matched by form pointer, not by editor ID or model, so a copy of a
    // marker static under another form does not match here.
    if (QRNBuiltInForms::Get(marker) == base) {
      return true;
    }
  }
  // Marker objects by flag 0x800000, texture sets, idle markers and editor-marker activators.
  if ((base->GetFlags() & 0x800000) != 0 || base->GetFormType() == kFormTypeTXST ||
      base->GetFormType() == kFormTypeIDLM) {
    return true;
  }
  // An activator counts only through its model path. The whole path is compared without regard to
  // case: "editormarker.nif" matches, the same file name behind a folder does not.
  if (base->GetFormType() == kFormTypeACTI) {
    QXString path;
    base->GetModelPath(path);
    return _stricmp(path.c_str(), "EditorMarker.NIF") == 0;
  }
  return false;
}

}  // namespace

bool QRNObjectREFR::IsMarkerBaseObject(const QRNForm* base) { return IsMarkerBase(base); }

// The extra data list is created here and is not replaced by anything in this class's code below,
// which is why the methods use m_extraData without a null test.
QRNObjectREFR::QRNObjectREFR() : m_extraData(std::make_unique<ExtraDataList>()) { SetFormType(kFormTypeREFR); }

QRNObjectREFR::~QRNObjectREFR() {
  ReferencesOutOfCell::Remove(this);
  // A load still waiting in the queue was entered with this object's pointer, so it has to be
  // cancelled while the object still exists.
  if (m_3DState == ModelLoader::kQueued) {
    if (ModelLoader* loader = ModelLoader::GetSingletonOrNull()) {
      loader->CancelReference(this);
    }
  }
  Set3D(nullptr, false);
  // The graphs stop calling back into this reference.
  if (HasAnimationGraphManager()) ResetAnimationGraphManager();
  // Deleted directly (not through Release): the handle entry must not outlive
  // the object. Our own count keeps the table's release from deleting us again.
  if (HasHandle()) {
    IncRefCount();
    DestroyHandle();
  }
  // The persistent cell can differ from the parent cell, and then both are told. When they are the
  // same cell, only the parent-cell step below runs, so the reference is removed once.
  if (QRNObjectCELL* persistentCell = m_extraData->GetPersistentCell(); persistentCell != nullptr && persistentCell != m_parentCell) {
    persistentCell->RemoveReference(this);
  }
  if (m_parentCell != nullptr) {
    m_parentCell->RemoveReference(this);
  }
  // Destroy clears the base and parent pointers, so it comes after the cells have been told. A
  // reference without a base skips it, which is why m_destroyed is set again below before the
  // base's use is settled.
  if (!m_destroyed && m_baseObject != nullptr) Destroy();
  // Whatever is still counted toward the base goes with the reference.
  m_destroyed = true;
  UpdateBaseUse();
  // Leaving the cells may have asked for a handle again: no entry outlives the object.
  if (HasHandle()) {
    IncRefCount();
    DestroyHandle();
  }
}

void QRNObjectREFR::Release(QRNObjectREFR* reference) {
  if (reference == nullptr) {
    return;
  }
  // Our own count keeps the object alive while the handle table lets go of its count.
  reference->IncRefCount();
  reference->DestroyHandle();
  // When nobody else holds a count, this drop ends the object, so a caller must not use the
  // pointer after Release returns.
  reference->DecRefCount();
}

void QRNObjectREFR::SetPersistent(bool persistent) {
  const bool was = IsPersistent();
  // The cell that holds it now, before the flag changes.
  QRNObjectCELL* cell = GetChildCell();
  // GetChildCell answers differently once the persistent bit changes: an exterior reference goes
  // from its parent cell to its persistent cell or back. Asking for the cell after this line could
  // therefore update the wrong list.
  SetFlags(persistent ? (GetFlags() | kFlagPersistent) : (GetFlags() & ~kFlagPersistent));
  // Stays null for an interior cell or no cell at all. The flag still changes then, but there is
  // no worldspace list to join or leave.
  QRNWorldSpace* worldSpace = cell != nullptr && !cell->IsInterior() ? cell->GetWorldSpace() : nullptr;
  if (persistent && !was) {
    if (worldSpace != nullptr && !cell->IsPersistentCell()) worldSpace->AddPersistentReference(this);
  } else if (was && !persistent) {
    // Only a reference that its worldspace's own persistent cell holds is taken off the list.
    // Setting the value the reference already has reaches neither branch, so it is not marked
    // altered.
    if (worldSpace != nullptr && cell->IsPersistentCell() && worldSpace->GetPersistentCell() == cell) {
      worldSpace->RemovePersistentReference(this);
    }
    SetAltered(true);
  }
}

bool QRNObjectREFR::RequiresPersistence(bool withUsers) const {
  if (const QRNForm* base = m_baseObject) {
    // The always-persistent built-in markers.
    static constexpr uint32_t kPersistentMarkers[] = {0x04, 0x05, 0x06, 0x10, 0x12, 0x15, 0x1F, 0x34, 0x3B};
    for (uint32_t formID : kPersistentMarkers) {
      if (base->GetFormID() == formID) return true;
    }
    // By the base's type.
    const VLTDefaultObjectManager* defaults =
        VLTDefaultObjectManager::HasSingleton() ? VLTDefaultObjectManager::GetSingleton() : nullptr;
    // Doors and activators count only under a further condition: a door needs teleport data, an
    // activator a water type. A type that gives no answer here falls through to the location test
    // below.
    switch (base->GetFormType()) {
      case kFormTypeTXST: return true;
      case kFormTypeACTI:
        if (base->HasWaterType()) return true;
        break;
      case kFormTypeDOOR:
        if (m_extraData->GetTeleport() != nullptr) return true;
        break;
      case kFormTypeSTAT:
        if (IsDragonLandZoneMarker() || IsDragonCrashZoneMarker()) return true;
        break;
      default: break;
    }
    // Without the default object manager this test is skipped. The location is compared by pointer
    // with the default object, and a missing location must not match a default object that is null
    // as well.
    if (defaults != nullptr && m_extraData->GetLocation() != nullptr &&
        m_extraData->GetLocation() == defaults->GetDefaultObject(kPersistAllLocation)) {
      return true;
    }
  }
  // 4, 5.
  if (IsFullLOD()) return true;
  // Reached without a base too: full LOD and recorded users can require persistence even when none
  // of the base tests ran.
  return withUsers && GetUsers() != nullptr;
}

bool QRNObjectREFR::IsFullLOD() const {
  if (m_baseObject != nullptr &&
      (m_baseObject->GetFormType() == kFormTypeNPC_ || m_baseObject->GetFormType() == kFormTypeLIGH)) {
    return false;
  }
  return (GetFlags() & kFlagFullLOD) != 0;
}

bool QRNObjectREFR::BaseObjectHasDistantLOD() const {
  // Reads the bit from the base form. HasDistantLOD and SetHasDistantLOD use the same bit on the
  // reference itself, and neither side changes the other.
  return m_baseObject != nullptr && (m_baseObject->GetFlags() & kFlagDistantLOD) != 0;
}

void QRNObjectREFR::SetHasDistantLOD(bool set) {
  SetFlags(set ? (GetFlags() | kFlagDistantLOD) : (GetFlags() & ~kFlagDistantLOD));
}

void QRNObjectREFR::GetHandle(QXPointerHandle<QRNObjectREFR>& out) {
  QXPointerHandleManagerInterface<QRNObjectREFR>::CreateHandle(out, this);
}

void QRNObjectREFR::DestroyHandle() {
  // Without this test GetHandle below would make a new handle only to destroy it again.
  if (!HasHandle()) {
    return;
  }
  QXPointerHandle<QRNObjectREFR> handle;
  GetHandle(handle);
  // The lists that know the reference by its handle forget it before the
  // handle goes: the references reflected by automatic water, and the
  // navmesh obstacles its door makes. The base is not asked whether it is a
  // door: a reference may outlive its base form when a whole world is freed,
  // and removing a handle that is no door changes nothing.
  if (QRNWaterSystem* water = QRNWaterSystem::GetSingletonOrNull())
    water->RemoveAutoReflectedReference(handle.GetValue());
  // Runs while the handle is still valid, so the lists of other references can still be matched
  // against it. Once the handle is destroyed at the end, they could no longer resolve it.
  LeaveOthersLinks();
  if (NavMeshObstacleManager* obstacles = NavMeshObstacleManager::GetSingletonOrNull()) {
    obstacles->RemoveReference(GetFormID());
  }
  QXPointerHandleManagerInterface<QRNObjectREFR>::DestroyHandle(handle);
}

void QRNObjectREFR::Update3DPosition() {
  NiAVObject* node = Get3D();
  if (node == nullptr) {
    return;
  }
  node->SetTranslate(NiPoint3(m_position.x, m_position.y, m_position.z));
  node->SetRotate(GetRotationMatrix());
  // The sign is dropped, so the node gets a scale of zero or more whatever GetScale returns.
  node->SetScale(std::fabs(GetScale()));
  // Has to be last: the graph characters are placed where the 3D now stands, so the node must
  // already have its new position, rotation and scale.
  PlaceAnimationGraphCharacters();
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
  // A primitive draws itself from its own data: no model is read for it
  // (its base may have none, or one that is not what the reference shows).
  ModelLoader* loader = m_extraData->GetPrimitive() == nullptr ? ModelLoader::GetSingletonOrNull() : nullptr;
  if (loader != nullptr) {
    loader->QueueReference(this, priority, false);
    return;
  }
  // Taken for a primitive or when there is no model loader: the reference is attached at once, so
  // the priority has no effect. Without a world manager either, nothing happens.
  if (QRN* world = QRN::GetSingletonOrNull()) {
    world->AttachReference(this, m_parentCell, nullptr, 0, nullptr);
  }
}

uint32_t QRNObjectREFR::GetCollectibility() const {
  if (IsDeleted()) {
    return 1;
  }
  uint32_t result = 0;
  // The bits add up: a texture set base gives 2 + 16 = 18, and a static that is a marker gives 16.
  // A missing base gives 2 alone, since IsMarkerBase answers false for null. A deleted reference
  // has already answered 1.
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

// ---- record ---------------------------------------------------------------------------

namespace {

// Six 4-byte floats: position X, Y, Z, then angles X, Y, Z. Load and SaveData both rely on this
// order.
constexpr uint32_t kDATASize = 24;
// Upper end of the reference form types. CreateReference refuses anything above it, and
// FormTypeBelow uses it to tell references from land and navmeshes.
constexpr uint8_t kFormTypeLastReference = 70;

void ChunkText(uint32_t code, char (&text)[5]) {
  // The four bytes are copied as they lie in memory and then terminated, so the text can be
  // printed with %s.
  std::memcpy(text, &code, 4);
  text[4] = '\0';
}

// A sub-record of a fixed size that has another: reported, the field keeps its value.
bool HasSize(QRNFile* file, const QRNObjectREFR* reference, uint32_t expected) {
  const uint32_t size = file->GetChunkSize();
  if (size == expected) return true;
  char chunk[5];
  ChunkText(file->GetChunkType(), chunk);
  ReportWarning(WarningCategory::MasterFile,
                "Sub-record %s of reference (%08X) in file '%s' is %u bytes instead of %u. The value was kept.", chunk,
                reference->GetFormID(), file->GetFileName(), size, expected);
  return false;
}

// The percent of a scale factor rounded half up; false when it gives no
// percent from 1 to 65535 (NaN, infinite, zero, negative or too large).
bool ScalePercent(float factor, uint16_t* percent) {
  const double rounded = std::floor(double(factor) * 100.0 + 0.5);
  // Written as a negated range so that NaN, which fails every comparison, is refused too. A factor
  // of 1.234 gives floor(123.9) = 123; 0.004 gives floor(0.9) = 0 and is refused, leaving *percent
  // untouched.
  if (!(rounded >= 1.0 && rounded <= 65535.0)) return false;
  *percent = uint16_t(rounded);
  return true;
}

// "Scale mismatch": the factor rounded to hundredths (clamped when asked)
// disagrees with the percent by more than 0.0001.
void CheckScaleMismatch(float factor, uint16_t percent, bool clamp) {
  double hundredths = std::floor(double(factor) * 100.0 + 0.5) / 100.0;
  // These bounds are kMinScalePercent and kMaxScalePercent as factors and have to change with
  // them. With clamping, a factor of 25 becomes 10.0 and agrees with 1000 percent; without it, 25
  // has to meet 2500 percent. NaN is not reported, since the comparison below is false for it.
  if (clamp) hundredths = std::clamp(hundredths, 0.01, 10.0);
  if (std::fabs(hundredths - double(percent) / 100.0) > 0.0001) {
    ReportAssertionFailure(__FILE__, __LINE__, "Scale mismatch");
  }
}

}  // namespace

void QRNObjectREFR::CreateReference(QXPointerHandle<QRNObjectREFR>& out, uint8_t formType) {
  out = QXPointerHandle<QRNObjectREFR>();
  // The type is only checked, not stored: each reference is the same class, and its record type
  // follows later from the base. A refused type leaves the null handle set just above.
  if (formType < kFormTypeREFR || formType > kFormTypeLastReference) return;
  auto* reference = new QRNObjectREFR();
  reference->GetHandle(out);
}

void QRNObjectREFR::SendCreatedEvent() { AIEventSourceTable::SendReferenceCreatedEvent(this); }

QRNBoundObject* QRNObjectREFR::GetBoundBaseObject() const { return dynamic_cast<QRNBoundObject*>(m_baseObject); }

uint8_t QRNObjectREFR::GetFormType() const {
  if (m_baseObject == nullptr) return kFormTypeREFR;
  switch (m_baseObject->GetFormType()) {
    case kFormTypeNPC_: return kFormTypeACHR;
    case kFormTypeHAZD: return kFormTypePHZD;
    case kFormTypePROJ: {
      const auto* projectile = dynamic_cast<const VLTProjectile*>(m_baseObject);
      // The type is compared as a whole value, so 0 from a failed cast, or a value with two of
      // these bits set, ends in the default and gives a plain reference.
      switch (projectile != nullptr ? projectile->GetProjectileType() : 0) {
        case 0x10000: return kFormTypePMIS;
        case 0x20000: return kFormTypePGRE;
        case 0x40000: return kFormTypePBEA;
        case 0x80000: return kFormTypePFLA;
        case 0x100000: return kFormTypePCON;
        case 0x200000: return kFormTypePBAR;
        case 0x400000: return kFormTypePARW;
        default: return kFormTypeREFR;
      }
    }
    default: return kFormTypeREFR;
  }
}

void QRNObjectREFR::SetScale(float scale) {
  // Markers keep their size, except texture sets and water current markers.
  if (m_baseObject != nullptr && IsMarkerBase(m_baseObject) && m_baseObject->GetFormType() != kFormTypeTXST &&
      m_baseObject != QRNBuiltInForms::Get(BuiltInForm::WaterCurrentMarker)) {
    return;
  }
  // A NaN factor gives the smallest scale.
  const double rounded = std::floor(double(scale) * 100.0 + 0.5);
  // The limits are tested on the double before the cast, so the conversion to 16 bits cannot
  // overflow. A factor of 2.346 gives floor(235.1) = 235, 25 gives 1000 and 0 gives 1.
  const uint16_t percent = rounded >= kMaxScalePercent ? kMaxScalePercent
                           : rounded >= kMinScalePercent ? uint16_t(rounded)
                                                         : kMinScalePercent;
  CheckScaleMismatch(scale, percent, true);
  // 4, 5.
  m_scale = percent;
  Update3DPosition();
  // A light's radius display keeps its size whatever the reference's scale.
  const auto* light = dynamic_cast<const QRNObjectLIGH*>(m_baseObject);
  NiNode* root = Get3D() != nullptr ? Get3D()->IsNode() : nullptr;
  // The display node hangs under the scaled root, so it gets the inverse scale: at 200 percent the
  // root has 2.0 and "LightRadius" 0.5, which multiply to 1. A factor of 0 is skipped to avoid the
  // division, and the final Update carries the new scales through the tree.
  if (light != nullptr && light->IsRadiusDisplayed() && root != nullptr) {
    const float factor = GetScale();
    for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
      NiAVObject* child = root->GetAt(i);
      const char* name = child != nullptr ? child->GetName().c_str() : nullptr;
      if (name != nullptr && std::strcmp(name, "LightRadius") == 0 && factor != 0.0f) child->SetScale(1.0f / factor);
    }
    root->Update(0.0f);
  }
}

QRNObjectCELL* QRNObjectREFR::GetChildCell() const {
  // A reference that only a persistent cell holds (one of its group not yet
  // placed in an exterior cell) answers that cell.
  if ((!IsPersistent() && !IsTemporary() && m_parentCell != nullptr) ||
      (m_parentCell != nullptr && m_parentCell->IsInterior())) {
    return m_parentCell;
  }
  // A persistent reference of a worldspace that the persistent cell holds as its parent answers that cell.
  QRNObjectCELL* persistentCell = m_extraData->GetPersistentCell();
  // The fallback covers a persistent or temporary reference that has no persistent-cell extra. The
  // answer is null only when neither cell is set, so callers have to test it.
  return persistentCell != nullptr ? persistentCell : m_parentCell;
}

QRNObjectCELL* QRNObjectREFR::GetMasterFileCell() const {
  const auto* extra = m_extraData->Find<ExtraMasterFileCell>();
  return extra != nullptr ? extra->GetValue() : nullptr;
}

void QRNObjectREFR::SetMasterFileCell(QRNObjectCELL* cell) {
  auto* extra = m_extraData->Find<ExtraMasterFileCell>();
  // The extra exists only to name a different cell, so giving the present cell counts as clearing
  // it. The comparison is made at this call only; a later move does not revisit it here.
  if (cell == nullptr || cell == GetChildCell()) {
    if (extra != nullptr) m_extraData->RemoveExtra(extra, true);
    return;
  }
  if (extra != nullptr) {
    extra->SetValue(cell);
  } else {
    m_extraData->AddExtra(new ExtraMasterFileCell(cell));
  }
}

void QRNObjectREFR::InitFormData() {
  m_position = QRNPoint3();
  m_angle = QRNPoint3();
  m_scale = kDefaultScalePercent;
}

void QRNObjectREFR::KeepOnlyCellLinks() {
  QXExtraData* persistentCell = m_extraData->GetExtraData(kExtraPersistentCell);
  QXExtraData* masterFileCell = m_extraData->GetExtraData(kExtraMasterFileCell);
  // The 3D is not form data: only Set3D releases it (its fade node names us).
  QXExtraData* loaded3D = m_extraData->GetExtraData(kExtraEditorRef3DData);
  // Removal with false takes an extra out of the list without freeing it. That lets these three
  // survive RemoveAll, and the same objects are added back afterwards.
  if (persistentCell != nullptr) m_extraData->RemoveExtra(persistentCell, false);
  if (masterFileCell != nullptr) m_extraData->RemoveExtra(masterFileCell, false);
  if (loaded3D != nullptr) m_extraData->RemoveExtra(loaded3D, false);
  m_extraData->RemoveAll(true);
  if (persistentCell != nullptr) m_extraData->AddExtra(persistentCell);
  if (masterFileCell != nullptr) m_extraData->AddExtra(masterFileCell);
  if (loaded3D != nullptr) m_extraData->AddExtra(loaded3D);
}

void QRNObjectREFR::FreeFormData() {
  // The light leaves the shadow scene before the 3D that holds it goes.
  ReleaseLight();
  Set3D(nullptr, false);
  // The graph manager is held in the extra data, so it is let go in order here, before
  // KeepOnlyCellLinks deletes what is left of that list.
  if (HasAnimationGraphManager()) ResetAnimationGraphManager();
  KeepOnlyCellLinks();
}

bool QRNObjectREFR::SetBaseFromFile(uint32_t formID) {
  QRNForm* found = QRNForm::LookupByID(formID);
  QRNForm* bound = found != nullptr && found->IsBoundObject() ? found : nullptr;
  // Levelled lists are never placed themselves.
  if (bound != nullptr && (bound->GetFormType() == kFormTypeLVLI || bound->GetFormType() == kFormTypeLVLN)) {
    bound = nullptr;
  }
  // A failed lookup also replaces a base that an earlier file gave, so the reference ends up with
  // none. The use count is moved straight away to match.
  m_baseObject = bound;
  UpdateBaseUse();
  return bound != nullptr;
}

bool QRNObjectREFR::Load(QRNFile* file) {
  if (file == nullptr) return false;
  // The record may change the base and the deleted flag: the base's use
  // count follows on every way out.
  struct BaseUseFollows {
    QRNObjectREFR* reference;
    ~BaseUseFollows() { reference->UpdateBaseUse(); }
  } baseUseFollows{this};
  SetInitialized(false);
  ReadRecordHeader(file);
  // Cleared a second time because reading the header can bring in the record's flags. InitItem has
  // to see the reference as not yet initialised to run for this load.
  SetInitialized(false);
  // The byte is 61 whichever reference record was read, an ACHR included; GetFormType derives the
  // record type again from the base.
  SetFormType(kFormTypeREFR);
  QXPointerHandle<QRNObjectREFR> handle;
  // Asking for the handle creates it when there is none, so it exists before any sub-record is
  // read.
  GetHandle(handle);
  const bool swap = file->NeedsByteSwap();
  // A deleted record: its NAME only, when no earlier file gave the base.
  if (IsDeleted()) {
    KeepOnlyCellLinks();
    if (m_baseObject != nullptr) return true;
    for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
      if (code != kNAME) continue;
      if (!HasSize(file, this, 4)) return false;
      uint32_t formID = QRNRecordBuffer::GetUInt32(file->GetChunkPointer(), swap);
      // The ID is resolved for the file's load order first, because SetBaseFromFile looks the form
      // up by its resolved ID.
      ResolveFormIDLoadOrder(formID, file);
      return SetBaseFromFile(formID);
    }
    return false;
  }
  bool baseFailed = false;
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kNAME: {
        if (!HasSize(file, this, 4)) break;
        uint32_t formID = QRNRecordBuffer::GetUInt32(data, swap);
        ResolveFormIDLoadOrder(formID, file);
        baseFailed = !SetBaseFromFile(formID);
        if (baseFailed) {
          ReportWarning(WarningCategory::MasterFile, "Missing/Invalid base object (%08X) for reference (%08X)", formID,
                        GetFormID());
        }
        break;
      }
      case kDATA: {
        // After a NAME that gave no base, the placement is left unread. This relies on NAME coming
        // before DATA, the order in which SaveData writes them.
        if (baseFailed || !HasSize(file, this, kDATASize)) break;
        SetFlags(GetFlags() & ~kFlagDeleted);
        float values[6];
        // Each value is read as a 32-bit word so that the byte swap happens before the bits are
        // taken as a float. The word at offset 12 is the X angle.
        for (uint32_t i = 0; i < 6; ++i) values[i] = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 4 * i, swap));
        m_position = {values[0], values[1], values[2]};
        m_angle = {values[3], values[4], values[5]};
        break;
      }
      case kXSCL: {
        if (!HasSize(file, this, 4)) break;
        const float factor = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, swap));
        uint16_t percent = kDefaultScalePercent;
        // The range accepted from a file is wider than SetScale's 1 to 1000: a stored factor of 25
        // loads as 2500 percent and stays so until the scale is set again. A factor outside even
        // this range resets the scale to 100 instead of keeping the old one.
        if (!ScalePercent(factor, &percent)) {
          ReportWarning(WarningCategory::MasterFile,
                        "Scale %g of reference (%08X) in file '%s' gives no percent from 1 to 65535. The scale was "
                        "set to 100 percent.",
                        double(factor), GetFormID(), file->GetFileName());
          m_scale = kDefaultScalePercent;
          break;
        }
        CheckScaleMismatch(factor, percent, false);
        m_scale = percent;
        break;
      }
      // The sub-record carries no value; its presence alone sets the flag.
      case kONAM: m_extraData->AddActionFlags(kActionOpenByDefault); break;
      case kXLRL:
      case kRCLR: break;  // the location is worked out again when saving
      default:
        // Sub-records of the extra data are handed to the list. One that nobody knows is reported
        // and passed over, and the loop goes on with the next.
        if (ExtraDataList::IsListSubRecord(code)) {
          m_extraData->LoadChunk(file, this);
        } else {
          char chunk[5];
          ChunkText(code, chunk);
          ReportWarning(WarningCategory::MasterFile, "Chunk %c%c%c%c abnormally terminated QRNObjectREFR::Load.\n\n",
                        chunk[0], chunk[1], chunk[2], chunk[3]);
        }
        break;
    }
  }
  return m_baseObject != nullptr;
}

void QRNObjectREFR::SaveData() {
  if (IsTemporary()) return;
  const bool swap = IsByteSwappedSave();
  // The record type follows from the base object (GetFormType).
  BeginRecord();
  // A missing base is written as ID 0. For a deleted reference this is the only sub-record, and it
  // is the one that Load looks for in a deleted record.
  AddUInt32Chunk(kNAME, m_baseObject != nullptr ? m_baseObject->GetFormID() : 0, false);
  if (!IsDeleted()) {
    m_extraData->SaveChunks();
    // The location of the parent cell, for a reference that names a location
    // reference type (or is flagged so), in the native byte order and outside
    // a check-in save; loading skips it and works it out again.
    QRNVersionControlServices* services = QRNVersionControlServices::Get();
    const bool checkingIn = services != nullptr && services->GetCheckInMasterFile() != nullptr;
    if (!swap && !checkingIn &&
        (m_extraData->Find<ExtraLocationRefType>() != nullptr || (GetFlags() & kFlagMasterFile) != 0) &&
        m_parentCell != nullptr) {
      if (const QRNForm* location = m_parentCell->GetLocation()) AddUInt32Chunk(kXLRL, location->GetFormID(), false);
    }
    // The default scale is left out of the record. Load leaves the scale alone when XSCL is
    // absent, so the reference must already stand at 100 percent (see InitFormData) before such a
    // record is read.
    if (m_scale != kDefaultScalePercent) AddUInt32Chunk(kXSCL, QRNRecordBuffer::FloatBits(GetScale()), false);
    if (m_extraData->IsActionFlagSet(kActionOpenByDefault)) AddEmptyChunk(kONAM, false);
    const float values[6] = {m_position.x, m_position.y, m_position.z, m_angle.x, m_angle.y, m_angle.z};
    uint8_t bytes[kDATASize];
    for (uint32_t i = 0; i < 6; ++i) QRNRecordBuffer::PutUInt32(bytes + 4 * i, QRNRecordBuffer::FloatBits(values[i]), swap);
    AddChunk(kDATA, bytes, sizeof(bytes));
  }
  EndRecord();
}

bool QRNObjectREFR::PrecedesGroup(const QRNRecordHeader* groupHeader) const {
  if (groupHeader == nullptr || !groupHeader->IsGroup()) return false;
  const QRNObjectCELL* cell = GetChildCell();
  const uint32_t type = groupHeader->GetGroupType();
  if (type == QRNObjectCELL::kGroupPersistentChildren || type == QRNObjectCELL::kGroupTemporaryChildren) {
    // Only a persistent reference facing the temporary children group (9) of its own cell answers
    // true; facing the persistent group (8) it answers false. Any other kind of group is left to
    // the cell's own order.
    return cell != nullptr && cell->HasSameFormIndex(groupHeader->GetGroupLabel()) && IsPersistent() &&
           type == QRNObjectCELL::kGroupTemporaryChildren;
  }
  return cell != nullptr && cell->PrecedesGroup(groupHeader);
}

bool QRNObjectREFR::FormTypeBelow(const QRNForm* other) const {
  if (other == nullptr) return false;
  const QRNObjectCELL* cell = GetChildCell();
  const uint8_t type = other->GetFormTypeByte();
  if (QRNObjectCELL::IsCellChildFormType(type)) {
    const QRNObjectCELL* otherCell = QRNObjectCELL::GetCellOfChild(other);
    if (otherCell != nullptr && otherCell == cell) {
      // Two persistent or two temporary references of one cell are not below each other either
      // way, so this test leaves their order open.
      if (type >= kFormTypeREFR && type <= kFormTypeLastReference) return IsPersistent() && (other->GetFlags() & kFlagPersistent) == 0;
      return IsPersistent();  // land and navmeshes
    }
  }
  return cell != nullptr ? cell->FormTypeBelow(other) : QRNForm::FormTypeBelow(other);
}

bool QRNObjectREFR::IsInTopGroup(const QRNRecordHeader* groupHeader, bool anywhere, bool currentOnly) const {
  if (QRNGroupChain::FormIsInGroup(this, groupHeader, anywhere)) return true;
  // A reference moved out of the cell it has in a master file still lies in
  // that cell's groups there, so a search of that file enters them too.
  const QRNObjectCELL* master = currentOnly ? nullptr : GetMasterFileCell();
  if (master == nullptr || master == m_parentCell || groupHeader == nullptr || !groupHeader->IsGroup()) return false;
  // Group 6 holds the reference only through its subgroups 8 and 9, so it counts only when
  // anywhere is set. For 8 and 9 the cell in the label decides, whether or not the reference is
  // persistent. Outer groups are passed on to the master cell.
  switch (groupHeader->GetGroupType()) {
    case 6:
      if (!anywhere) return false;
      [[fallthrough]];
    case 8:
    case 9: return master->HasSameFormIndex(groupHeader->GetGroupLabel());
    default: return anywhere && master->IsInTopGroup(groupHeader, anywhere, false);
  }
}

void QRNObjectREFR::FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const {
  QRNGroupChain::FillGroupAfter(this, header, parent);
}

// ---- placement ---------------------------------------------------------------------------

namespace {

// Exact comparison: a point with a NaN coordinate does not even equal itself, so setting one is
// treated as a change each time.
bool SamePoint(const QRNPoint3& a, const QRNPoint3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

bool QRNObjectREFR::HasMovableBase() const {
  if (m_baseObject == nullptr) return true;
  switch (m_baseObject->GetFormType()) {
    case kFormTypeSCOL:
    case kFormTypeTREE:
    case kFormTypeFLOR:
    case kFormTypeFURN: return false;
    case kFormTypeSTAT: return IsMarkerBase(m_baseObject);
    default: return true;
  }
}

bool QRNObjectREFR::IsProjectile() const {
  const uint8_t type = GetFormTypeByte();
  return type == kFormTypePMIS || (type >= kFormTypePGRE && type <= kFormTypePBAR);
}

void QRNObjectREFR::SetPosition(const QRNPoint3& position) {
  if (SamePoint(position, m_position)) return;
  // Has to run before m_position changes, because the record is made from the place the reference
  // has now. SetAngle does the same, so whichever setter moves the reference first keeps both its
  // old position and its old angle.
  if (!HasNPCBase() && HasMovableBase()) m_extraData->GetOrCreateStartingPosition(this);
  m_position = position;
  Update3DPosition();
}

void QRNObjectREFR::SetAngle(const QRNPoint3& angle) {
  if (SamePoint(angle, m_angle)) return;
  if (!HasNPCBase() && HasMovableBase()) m_extraData->GetOrCreateStartingPosition(this);
  // An actor's X and Y angles are stored as given although GetRotationMatrix ignores them. The
  // test for an unchanged angle sees the value before it is normalised, so the same heading plus a
  // full turn still passes through.
  m_angle = angle;
  // An actor's heading lies in 0..2 pi.
  if (HasNPCBase()) m_angle.z = NormalizeAngle(m_angle.z);
  Update3DPosition();
}

NiMatrix3 QRNObjectREFR::GetRotationMatrix() const {
  const bool actor = HasNPCBase();
  const float x = actor ? 0.0f : m_angle.x;
  const float y = actor ? 0.0f : m_angle.y;
  const float z = m_angle.z;
  const float cx = std::cos(x), sx = std::sin(x);
  const float cy = std::cos(y), sy = std::sin(y);
  const float cz = std::cos(z), sz = std::sin(z);
  const float rx[3][3] = {{1, 0, 0}, {0, cx, sx}, {0, -sx, cx}};
  const float ry[3][3] = {{cy, 0, -sy}, {0, 1, 0}, {sy, 0, cy}};
  const float rz[3][3] = {{cz, sz, 0}, {-sz, cz, 0}, {0, 0, 1}};
  float xy[3][3] = {};
  float r[3][3] = {};
  // The product is (Rx Ry) Rz, and the order matters: SetAngleFromMatrix is its inverse and has to
  // change with it. With X and Y at 0 and Z at a quarter turn, the rows are (0, 1, 0), (-1, 0, 0)
  // and (0, 0, 1), apart from rounding.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) xy[i][j] += rx[i][k] * ry[k][j];
    }
  }
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      for (int k = 0; k < 3; ++k) r[i][j] += xy[i][k] * rz[k][j];
    }
  }
  return NiMatrix3(NiPoint3(r[0][0], r[0][1], r[0][2]), NiPoint3(r[1][0], r[1][1], r[1][2]),
                   NiPoint3(r[2][0], r[2][1], r[2][2]));
}

void QRNObjectREFR::SetFullLOD(bool set) {
  if (m_baseObject != nullptr &&
      (m_baseObject->GetFormType() == kFormTypeNPC_ || m_baseObject->GetFormType() == kFormTypeLIGH)) {
    return;
  }
  const QRNObjectCELL* cell = GetChildCell();
  if (cell == nullptr || cell->GetWorldSpace() == nullptr) return;
  if (set) {
    SetFlags(GetFlags() | kFlagFullLOD);
    SetPersistent(true);
  } else {
    // Clearing full LOD leaves the reference persistent; a caller that no longer wants that has to
    // call SetPersistent(false) itself.
    SetFlags(GetFlags() & ~kFlagFullLOD);
  }
}

void QRNObjectREFR::GetDescription(char* buffer, uint32_t size) const {
  if (buffer == nullptr || size == 0) return;
  char base[260] = "";
  if (m_baseObject != nullptr) {
    // A form type beyond the name table falls back to entry 0 instead of reading past its end.
    // Long names are cut at the buffer size.
    std::snprintf(base, sizeof(base), " to %s form '%s' (%08X)", formEnumString[m_baseObject->GetFormType() < kFormTypeCount ? m_baseObject->GetFormType() : 0].pFormString,
                  m_baseObject->GetEditorID().c_str() != nullptr ? m_baseObject->GetEditorID().c_str() : "",
                  m_baseObject->GetFormID());
  }
  char cell[512] = "";
  if (m_parentCell != nullptr) m_parentCell->GetDescription(cell, sizeof(cell));
  const char* editorID = GetEditorID().c_str();
  // Names the type through GetFormType, so a reference to an NPC is described as an actor record
  // although its form-type byte says 61.
  std::snprintf(buffer, size, "%s Form '%s' (%08X)%s in Cell %s", formEnumString[GetFormType()].pFormString,
                editorID != nullptr ? editorID : "", GetFormID(), base, cell);
}

void QRNObjectREFR::SetAltered(bool altered) {
  if (altered && !IsTemporary()) {
    // Only setting reaches the cell. Clearing leaves the cell's mark in place, since other
    // children of it may still be altered.
    if (QRNObjectCELL* cell = GetChildCell(); cell != nullptr) cell->SetAltered(true);
  }
  QRNForm::SetAltered(altered);
}

void QRNObjectREFR::Destroy() {
  if (m_destroyed) return;
  // Runs while base and parent cell are still set, so releasing the light and the 3D can still
  // reach them. Nothing here takes the reference out of its cells; the destructor does that before
  // it calls Destroy.
  FreeFormData();
  m_baseObject = nullptr;
  m_parentCell = nullptr;
  m_destroyed = true;
  UpdateBaseUse();
}

const char* QRNObjectREFR::GetFormEditorID() const {
  const char* own = QRNForm::GetFormEditorID();
  if (own[0] != '\0') return own;
  if (m_baseObject == nullptr) return "";
  const QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // While the data handler clears its data, the base form may already be freed, so it is not
  // touched and the empty own ID is returned.
  if (handler == nullptr || handler->IsClearing()) return own;
  return m_baseObject->GetFormEditorID();
}

namespace {

// References: level adjustment and the attach node's name.
constexpr GameSettingTableEntry kReferenceGameSettings[] = {
    IntGameSetting("iCalcLevelAdjustDown", 1),
    IntGameSetting("iCalcLevelAdjustUp", 1),
    TextGameSetting("sRefAttachNodeName", "REF_ATTACH_NODE"),
};
// Checked at compile time, so a table that fails the test stops the build instead of failing at
// start-up.
static_assert(IsGameSettingTableSound(kReferenceGameSettings));

}  // namespace

// The span points at a constant table with static storage, so callers may keep it for the whole
// run.
std::span<const GameSettingTableEntry> ReferenceGameSettings() { return kReferenceGameSettings; }

namespace {

// References: water, waterfalls, primitives and the model test.
SettingT<INISettingCollection> fVerticesInWaterThreshold(0.05f, "fVerticesInWaterThreshold:General");
SettingT<INISettingCollection> bPrimitivesOn(false, "bPrimitivesOn");
SettingT<INISettingCollection> fDefaultWaterfallCurrentVelocity(6.0f, "fDefaultWaterfallCurrentVelocity:HAVOK");
SettingT<INISettingCollection> bFileControllerOnRoot(true, "bFileControllerOnRoot:TestAllCells");

}  // namespace
