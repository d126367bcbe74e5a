/*
 * Keeps a door reference's link to its partner door together with a private marker reference that
 * stands at the arrival point. Data comes in through Load, which stores only the raw door ID and
 * the marker's placement; InitItem must follow once the forms exist, to turn that ID into a handle
 * and put the marker into a cell. Save writes the marker's current placement back, so the marker
 * itself is the store for position and rotation. The door is held by handle and looked up at each
 * use, while the marker is held by a reference count from constructor to destructor.
 */
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <cmath>
#include <cstring>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEditorRefMoveData.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXMain/MessageHandler.h"

namespace {

// Compares exactly, without a tolerance, so the smallest nudge of a marker counts as a difference.
bool SamePoint(const QRNPoint3& a, const QRNPoint3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The smart pointer gives up its count on return, so callers get a borrowed pointer to use at once
// and not to store.
QRNObjectREFR* Resolve(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> pointer;
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, pointer)) {
    return nullptr;
  }
  // The door lives on in its cell; the handle is only the way to it.
  return pointer.Get();
}
// The editor move data of a reference, made on demand; null while the
// reference has no extra-data list.
ExtraEditorRefMoveData* EditorMoveData(QRNObjectREFR* reference) {
  ExtraDataList* list = ExtraDataList::GetFormList(reference);
  if (list == nullptr) return nullptr;
  auto* data = list->Find<ExtraEditorRefMoveData>();
  // The list takes ownership of the new extra, so nothing here deletes it.
  if (data == nullptr) data = static_cast<ExtraEditorRefMoveData*>(list->AddExtra(new ExtraEditorRefMoveData(nullptr)));
  return data;
}

// The marker's placement and its editor move data together.
void PlaceMarker(QRNObjectREFR* marker, const QRNPoint3& position, const QRNPoint3& rotation) {
  // Load and PlaceMarkerAtDoor go through here so that the reference and its move data agree; Park
  // and CopyFrom set the reference alone.
  marker->SetPosition(position);
  marker->SetAngle(rotation);
  if (ExtraEditorRefMoveData* data = EditorMoveData(marker)) {
    data->m_position = position;
    data->m_rotation = rotation;
  }
}
}  // namespace

float TeleportData::GetParkedValue() { return QRNRecordBuffer::BitsFloat(kParkedBits); }

TeleportData::TeleportData() {
  m_marker = new QRNObjectREFR();
  // This count is the object's hold on the marker and is matched by the DecRefCount in the
  // destructor.
  m_marker->IncRefCount();
  QXPointerHandle<QRNObjectREFR> handle;
  m_marker->GetHandle(handle);
  m_marker->MakeTemporary();
  m_marker->SetBaseObject(QRNBuiltInForms::Get(BuiltInForm::DoorMarker));
  // No door is linked yet, so this call takes the branch that parks the marker.
  PlaceMarkerAtDoor();
}

TeleportData::~TeleportData() {
  // The order matters: 3D, cell entry and handle go while the count is still held, because the
  // final DecRefCount may free the marker.
  m_marker->Set3D(nullptr, false);
  m_marker->SetDeleted(true);
  // The marker must not stay listed in a cell once it is gone.
  if (QRNObjectCELL* cell = m_marker->GetParentCell()) {
    cell->RemoveReference(m_marker);
  }
  m_marker->DestroyHandle();
  m_marker->DecRefCount();
}

void TeleportData::Park() {
  const float parked = GetParkedValue();
  // All three axes get the same value, but IsMarkerAtDoor recognises a parked marker by the bits
  // of x alone.
  m_marker->SetPosition({parked, parked, parked});
  m_marker->SetAngle({parked, parked, parked});
}

bool TeleportData::Load(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kXTEL) {
    return false;
  }
  // A sub-record of another size is read as far as it goes: dropping it would
  // lose the door link. The fields it does not hold read as zero.
  const uint32_t size = file->GetChunkSize();
  // A wrong size is only reported. A sub-record of 28 bytes, for example, still fills the door ID
  // and all six floats, and its flags stay zero; a longer one is cut at 32 bytes.
  if (size != kRecordSize) {
    ReportWarning(WarningCategory::MasterFile,
                  "Teleport data (XTEL) of %u bytes instead of %u is read as far as it goes.", size, kRecordSize);
  }
  uint8_t data[kRecordSize] = {};
  if (const uint8_t* chunk = file->GetChunkPointer()) {
    std::memcpy(data, chunk, size < kRecordSize ? size : kRecordSize);
  }
  const bool swap = file->NeedsByteSwap();
  float words[6];
  for (uint32_t i = 0; i < 6; ++i) {
    // The words start behind the 4-byte door ID: i = 0 reads offset 4 and i = 5 reads offset 24,
    // which ends just before the flags at offset 28.
    words[i] = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 4 + 4 * i, swap));
  }
  m_loadedDoorID = QRNRecordBuffer::GetUInt32(data, swap);
  // The old link must not outlive new data: the door stays unresolved until InitItem succeeds.
  m_linkedDoor.SetValue(0);
  PlaceMarker(m_marker, {words[0], words[1], words[2]}, {words[3], words[4], words[5]});
  m_flags = data[28];
  return true;
}

void TeleportData::Save() const {
  const QRNObjectREFR* door = GetLinkedDoor();
  // Saving before InitItem has linked the door, or after the door is gone, writes nothing.
  if (door == nullptr) {
    return;
  }
  const bool swapped = IsByteSwappedSave();
  // Zero-filled so that the three bytes after the flags are written as zero and not as stack
  // contents.
  uint8_t bytes[kRecordSize] = {};
  const QRNPoint3& position = m_marker->GetPosition();
  const QRNPoint3& angle = m_marker->GetAngle();
  const float words[6] = {position.x, position.y, position.z, angle.x, angle.y, angle.z};
  QRNRecordBuffer::PutUInt32(bytes, door->GetFormID(), swapped);
  for (uint32_t i = 0; i < 6; ++i) {
    QRNRecordBuffer::PutUInt32(bytes + 4 + 4 * i, QRNRecordBuffer::FloatBits(words[i]), swapped);
  }
  // A single byte needs no swapping, unlike the seven words before it.
  bytes[28] = m_flags;
  QRNForm::AddChunk(kXTEL, bytes, kRecordSize);
}

bool TeleportData::InitItem(QRNObjectREFR* owner) {
  uint32_t id = m_loadedDoorID;
  // Works on a copy, so m_loadedDoorID keeps the ID as it was read.
  ResolveFormIDLoadOrder(id, owner != nullptr ? owner->GetLastFile() : nullptr);
  QRNForm* found = QRNForm::LookupByID(id);
  QRNObjectREFR* door = found != nullptr ? found->AsReference() : nullptr;
  if (door == nullptr) {
    ReportWarning(WarningCategory::MasterFile, "Could not find linked door (%08X) in teleport data init.", id);
    return false;
  }
  if (owner != nullptr) {
    door->AddFormUser(owner);
  }
  QRNForm* base = door->GetBaseObject();
  // The reference must be placed from a door form; a reference to another kind of object ends the
  // link even though its ID was found.
  if (base == nullptr || base->GetFormType() != kFormTypeDOOR) {
    ReportWarning(WarningCategory::MasterFile, "Linked door (%08X) in teleport data points to invalid object (%s %s(%08X)).",
                  door->GetFormID(), base != nullptr ? base->GetSignatureText() : "",
                  base != nullptr ? base->GetFormEditorID() : "", base != nullptr ? base->GetFormID() : 0u);
    return false;
  }
  QRNObjectCELL* cell = door->GetParentCell();
  if (cell == nullptr) {
    ReportWarning(WarningCategory::MasterFile, "Linked door '%s' (%08X) in teleport data has no parent cell.",
                  door->GetFormEditorID(), door->GetFormID());
    return false;
  }
  // The marker follows the owner's deleted state, and without an owner it counts as not deleted.
  m_marker->SetDeleted(owner != nullptr && owner->IsDeleted());
  // An exterior marker belongs to the worldspace cell under its own position.
  if (QRNWorldSpace* world = cell->GetWorldSpace()) {
    const QRNPoint3& position = m_marker->GetPosition();
    // The floor matters for negative coordinates: half a cell west of the origin gives -0.5 and
    // must land in cell -1, where a plain cast would give 0.
    const int32_t x = int32_t(std::floor(position.x / QRN::kCellSize));
    const int32_t y = int32_t(std::floor(position.y / QRN::kCellSize));
    // When the worldspace has no cell there, the marker goes into the door's own cell.
    if (QRNObjectCELL* under = world->GetCellAt(QRNWorldSpace::PackCoordinates(x, y))) {
      cell = under;
    }
  }
  if (m_marker->GetParentCell() != cell) {
    if (QRNObjectCELL* old = m_marker->GetParentCell()) {
      // Taken out of the old cell first, so that the marker is never listed in two cells.
      old->RemoveReference(m_marker);
    }
    cell->AddReference(m_marker);
  }
  // Reached only after every check has passed, so a failed call leaves the handle as it was.
  door->GetHandle(m_linkedDoor);
  return true;
}

// Brings placement, cell and 3D of the marker in line with the linked door. Without a door the
// marker is parked, loses its 3D and leaves its cell, so that nothing of it remains in the world.
void TeleportData::PlaceMarkerAtDoor() {
  QRNObjectREFR* door = GetLinkedDoor();
  if (door == nullptr) {
    Park();
    m_marker->Set3D(nullptr, false);
    if (QRNObjectCELL* cell = m_marker->GetParentCell()) {
      cell->RemoveReference(m_marker);
    }
    return;
  }
  PlaceMarker(m_marker, door->GetPosition(), door->GetAngle());
  QRNObjectCELL* cell = door->GetParentCell();
  // A door outside any cell gives no target, so the marker then keeps the cell it has.
  if (cell != nullptr && m_marker->GetParentCell() != cell) {
    if (QRNObjectCELL* old = m_marker->GetParentCell()) {
      old->RemoveReference(m_marker);
    }
    cell->AddReference(m_marker);
  }
  // A marker keeps 3D only in a loaded cell. Existing 3D is moved along with it, but none is made
  // here.
  if (cell == nullptr || !QRNObjectCELL::IsLoaded(cell, false)) {
    m_marker->Set3D(nullptr, false);
  } else if (m_marker->Get3D() != nullptr) {
    m_marker->Update3DPosition();
  }
}

void TeleportData::SetMarkerPosition(const QRNPoint3& position) {
  m_marker->SetPosition(position);
  // Records what the reference reports after the change and not the argument, so the move data
  // matches the marker even if the setter adjusts the value.
  if (ExtraEditorRefMoveData* data = EditorMoveData(m_marker)) data->m_position = m_marker->GetPosition();
}

void TeleportData::SetMarkerRotation(const QRNPoint3& rotation) {
  m_marker->SetAngle(rotation);
  if (ExtraEditorRefMoveData* data = EditorMoveData(m_marker)) data->m_rotation = m_marker->GetAngle();
}

bool TeleportData::IsMarkerAtDoor() const {
  const QRNObjectREFR* door = GetLinkedDoor();
  // The bits are compared because the parked value is one exact pattern. A parked marker, or one
  // without a door, has no placement of its own and so counts as being at the door.
  if (QRNRecordBuffer::FloatBits(m_marker->GetPosition().x) == kParkedBits || door == nullptr) {
    return true;
  }
  return SamePoint(m_marker->GetPosition(), door->GetPosition()) && SamePoint(m_marker->GetAngle(), door->GetAngle());
}

// Each object keeps its own marker; only the placement is taken over. The marker's cell, 3D and
// editor move data are not touched, so a caller that needs them in step has to place the marker
// afterwards.
void TeleportData::CopyFrom(const TeleportData& other) {
  m_linkedDoor = other.m_linkedDoor;
  m_loadedDoorID = other.m_loadedDoorID;
  m_flags = other.m_flags;
  m_marker->SetPosition(other.m_marker->GetPosition());
  m_marker->SetAngle(other.m_marker->GetAngle());
}

bool TeleportData::IsNotEqual(const TeleportData& other) const {
  // Handles are compared without resolving them, and the loaded door ID takes no part in the
  // comparison.
  if (!(m_linkedDoor == other.m_linkedDoor)) {
    return true;
  }
  if (!SamePoint(m_marker->GetPosition(), other.m_marker->GetPosition()) ||
      !SamePoint(m_marker->GetAngle(), other.m_marker->GetAngle())) {
    return true;
  }
  return m_flags != other.m_flags;
}

QRNObjectREFR* TeleportData::GetLinkedDoor() const { return Resolve(m_linkedDoor); }

// Changes the link only. The marker stays where it is until PlaceMarkerAtDoor is called.
void TeleportData::SetLinkedDoor(QRNObjectREFR* door) {
  if (door == nullptr) {
    m_linkedDoor.SetValue(0);
  } else {
    door->GetHandle(m_linkedDoor);
  }
}

bool TeleportData::IsValidLinkedDoor(const QRNObjectREFR* candidate, const QRNObjectREFR* owner,
                                     const TeleportData* ownerTeleport, const TeleportData* candidateTeleport) {
  if (candidate == nullptr || candidate->IsDeleted() || candidate->IsTemporary() || candidate == owner) {
    return false;
  }
  const QRNForm* base = candidate->GetBaseObject();
  if (base == nullptr || base->GetFormType() != kFormTypeDOOR) {
    return false;
  }
  // The owner's present partner must stay selectable even though it has teleport data of its own,
  // so this test comes before the one below.
  if (ownerTeleport != nullptr && ownerTeleport->GetLinkedDoor() == candidate) {
    return true;
  }
  // Any other door qualifies only while it has no teleport data, which keeps a door from being
  // linked twice.
  return candidateTeleport == nullptr;
}
