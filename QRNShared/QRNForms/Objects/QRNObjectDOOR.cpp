/*
 * Reads, links, saves and compares door records, edits their random teleport destinations and can
 * check the collision of an animated door model. Sounds and destinations first exist as raw file
 * IDs from Load; InitItem resolves them into pointers and empties the raw side, so it must follow
 * each Load. The destination list holds no null and no form twice, which removal and reference
 * checks rely on. AddRandomTeleport, RemoveRandomTeleport, CopyForm and ClearTeleports keep the
 * user records of the destinations in step with the list. The end of the file defines door
 * settings for the game.
 */
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"

#include <algorithm>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

namespace {

// In Sound order, because Load turns the position of a match into the enum value: BNAM is found at
// index 2, which is kLoopSound.
constexpr uint32_t kDoorSoundCodes[QRNObjectDOOR::kSoundCount] = {kSNAM, kANAM, kBNAM};
// Same order as the codes above. InitItem supplies sound ID, editor ID and form ID, in that order.
constexpr const char* kDoorSoundMissing[QRNObjectDOOR::kSoundCount] = {
    "Could not find open-sound (%08X) for door '%s' (%08X).", "Could not find close-sound (%08X) for door '%s' (%08X).",
    "Could not find looping-sound (%08X) for door '%s' (%08X)."};
constexpr const char* kDoorSoundReport[QRNObjectDOOR::kSoundCount] = {"OpenSound (%08X) '%s', ", "CloseSound (%08X) '%s', ",
                                                                      "LoopSound (%08X) '%s', "};
// Whether InitItem checks an animated door's collision (loads its model).
SettingT<INISettingCollection> bCheckDoorCollisionOnInit(false, "bCheckDoorCollisionOnInit:General");

}  // namespace

QRNObjectDOOR::QRNObjectDOOR() : QRNBoundAnimObject(kFormTypeDOOR) {
  QRNFullName::InitComponent();
  QRNModelTextureSwap::InitComponent();
  InitFormData();
}

// The forms named may be gone already when the data is freed: no user records are touched.
QRNObjectDOOR::~QRNObjectDOOR() = default;

// Resets only sounds and flags; the destinations are emptied by FreeFormData.
void QRNObjectDOOR::InitFormData() {
  for (uint32_t i = 0; i < kSoundCount; ++i) SetSound(Sound(i), nullptr);
  m_doorFlags = 0;
}

void QRNObjectDOOR::FreeFormData() {
  ClearTeleports();
  QRNBoundAnimObject::FreeFormData();
}

// Each resolved destination loses its user record before the pointers are dropped, so all of them
// must still exist here. RemoveFormReferences takes deleted forms out of the list for that reason.
// Raw IDs name no linked form and are simply discarded.
void QRNObjectDOOR::ClearTeleports() {
  for (QRNForm* destination : m_teleports) destination->RemoveFormUser(this);
  m_teleports.clear();
  m_teleportIDs.clear();
}

bool QRNObjectDOOR::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    // The end iterator means the chunk is not a sound; the result is used further down, after the
    // other codes have been tried.
    const auto sound = std::find(std::begin(kDoorSoundCodes), std::end(kDoorSoundCodes), code);
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (QRNModel::IsModelChunk(code) || code == MakeChunkID("MODS")) {
      QRNModelTextureSwap::LoadChunk(file);
    } else if (code == kDEST || code == kDSTD) {
      VLTDestructibleObjectForm::LoadChunk(file);
    } else if (sound != std::end(kDoorSoundCodes)) {
      uint32_t id = 0;
      if (file->GetChunkDataUInt32(&id)) {
        const auto which = Sound(sound - std::begin(kDoorSoundCodes));
        // Must precede the assignment below, since SetSound zeroes the raw ID. It also drops the
        // old pointer, which would otherwise make InitItem ignore the new ID.
        SetSound(which, nullptr);
        m_soundIDs[which] = id;
      }
    } else if (code == kFNAM) {
      // Only the first byte counts; an empty FNAM leaves the flags unchanged.
      if (file->GetChunkSize() >= 1 && file->GetChunkPointer() != nullptr) m_doorFlags = file->GetChunkPointer()[0];
    } else if (code == kTNAM) {
      uint32_t id = 0;
      // IDs are collected in file order, repeats included; InitItem filters them.
      if (file->GetChunkDataUInt32(&id)) m_teleportIDs.push_back(id);
    }
  }
  return true;
}

void QRNObjectDOOR::SaveData() {
  BeginRecord();
  SaveFullName();
  SaveModelChunks(kMODL, kMODT, MakeChunkID("MODS"));
  SaveChunks();
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    const uint32_t id = GetSoundID(Sound(i));
    if (id != 0) AddUInt32Chunk(kDoorSoundCodes[i], id, false);
  }
  AddChunk(kFNAM, &m_doorFlags, 1);
  // Linked destinations come first, then IDs still waiting for InitItem. After InitItem the second
  // list is empty, and a door saved straight after loading writes its raw IDs in the order read.
  for (QRNForm* destination : m_teleports) AddUInt32Chunk(kTNAM, destination->GetFormID(), false);
  for (uint32_t id : m_teleportIDs) AddUInt32Chunk(kTNAM, id, false);
  EndRecord();
}

void QRNObjectDOOR::InitItem() {
  if (IsInitialized()) return;
  VLTDestructibleObjectForm::InitItem(this);
  InitSwaps(this);
  InitScriptsPanel(this);
  // For raw IDs A, B, A where B cannot be found, the list becomes just A: B gives a warning and
  // the second A is skipped silently.
  for (uint32_t raw : m_teleportIDs) {
    uint32_t id = 0;
    QRNForm* destination = ObjectFormLinks::Resolve(this, raw, 0, id);
    if (destination == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Could not find RandomTeleport (%08X) for Door '%s' (%08X).", id,
                    GetFormEditorID(), GetFormID());
    } else if (std::find(m_teleports.begin(), m_teleports.end(), destination) == m_teleports.end()) {
      m_teleports.push_back(destination);
    }
  }
  // Without this, SaveData would write the destinations twice, once from each list.
  m_teleportIDs.clear();
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    // Keeps a sound that already has a pointer and passes over slots with no ID.
    if (m_sounds[i] != nullptr || m_soundIDs[i] == 0) continue;
    uint32_t id = 0;
    m_sounds[i] = ObjectFormLinks::Resolve(this, m_soundIDs[i], kFormTypeSNDR, id);
    if (m_sounds[i] == nullptr) {
      ReportWarning(WarningCategory::MasterFile, kDoorSoundMissing[i], id, GetFormEditorID(), GetFormID());
    }
    // Cleared on failure too, so the missing sound is not looked up again.
    m_soundIDs[i] = 0;
  }
  if (bCheckDoorCollisionOnInit.GetBool()) CheckAnimatedCollision();
  SetInitialized(true);
}

// A missing object, another collision class and a missing body all give the fixed type. A
// keyframed result therefore proves that the object is a phxCollisionObject with a rigid body.
uint8_t QRNObjectDOOR::GetRigidBodyMotionType(const NiCollisionObject* object) {
  const auto* collision = object != nullptr ? NiDynamicCast<phxCollisionObject>(object) : nullptr;
  if (collision == nullptr || collision->GetRigidBody() == nullptr) return uint8_t(hkpMotionType::MOTION_FIXED);
  return uint8_t(collision->GetRigidBody()->GetMotionType());
}

bool QRNObjectDOOR::HasAnimatedCollisionLayer(const NiAVObject* object) {
  if (object == nullptr) return false;
  if (const NiCollisionObject* collision = object->GetCollisionObject();
      GetRigidBodyMotionType(collision) == uint8_t(hkpMotionType::MOTION_KEYFRAMED)) {
    // The unchecked cast and body access rely on the keyframed test above, which fails without a
    // body. The layer is in the low seven bits of the filter info: 0x50082 & 0x7F is 0x02, so
    // layer 2.
    const uint32_t layer =
        static_cast<const phxCollisionObject*>(collision)->GetRigidBody()->GetBody()->getCollisionFilterInfo() & 0x7F;
    // A keyframed body on another layer does not end the search; the children are still tried.
    if (layer == 2 || layer == 3) return true;
  }
  if (const NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      // A child slot may be null; the check at the top of the function answers false for it.
      if (HasAnimatedCollisionLayer(node->GetAt(i))) return true;
    }
  }
  return false;
}

void QRNObjectDOOR::CheckAnimatedCollision() {
  VisitTemporaryReference3D(
      [](QRNBoundObject* object, NiAVObject* root, void*) {
        const NiControllerManager* manager = FindControllerManager(root);
        // The order matters: the manager is tested for null before its sequences are asked for. A
        // model lacking either sequence is not treated as an animated door and gives no warning.
        if (manager == nullptr || manager->GetSequenceByName(NiFixedString("Open")) == nullptr ||
            manager->GetSequenceByName(NiFixedString("Close")) == nullptr || HasAnimatedCollisionLayer(root)) {
          return;
        }
        ReportWarning(WarningCategory::MasterFile,
                      "Animating door '%s' (%08X) does not have collision layer L_ANIMSTATIC or L_TRANSPARENT on a "
                      "keyframed body.",
                      object->GetFormEditorID(), object->GetFormID());
      },
      nullptr);
}

uint32_t QRNObjectDOOR::GetSoundID(Sound which) const {
  if (which >= kSoundCount) return 0;
  return ObjectFormLinks::IDOf(m_sounds[which], m_soundIDs[which]);
}

void QRNObjectDOOR::SetSound(Sound which, QRNForm* sound) {
  if (which >= kSoundCount) return;
  ObjectFormLinks::Replace(m_sounds[which], sound, this);
  // An ID left from the file would otherwise still be there beside the new choice, and with a null
  // sound InitItem could link it again.
  m_soundIDs[which] = 0;
}

// A worldspace passes at once, while a cell must be interior; exterior cells, other forms and null
// are refused.
bool QRNObjectDOOR::IsTeleportDestination(const QRNForm* form) {
  if (form == nullptr) return false;
  if (form->GetFormType() == kFormTypeWRLD) return true;
  const auto* cell = form->GetFormType() == kFormTypeCELL ? dynamic_cast<const QRNObjectCELL*>(form) : nullptr;
  return cell != nullptr && cell->IsInterior();
}

// The user record is added only when the form is really appended. Adding the same cell twice
// returns true, then false, and leaves one record for RemoveRandomTeleport to take back.
bool QRNObjectDOOR::AddRandomTeleport(QRNForm* form) {
  if (!IsTeleportDestination(form) || std::find(m_teleports.begin(), m_teleports.end(), form) != m_teleports.end()) {
    return false;
  }
  m_teleports.push_back(form);
  form->AddFormUser(this);
  return true;
}

bool QRNObjectDOOR::RemoveRandomTeleport(QRNForm* form) {
  if (!IsTeleportDestination(form)) return false;
  const auto found = std::find(m_teleports.begin(), m_teleports.end(), form);
  if (found == m_teleports.end()) return false;
  // Erasing keeps the order of the remaining destinations, which is also the order they are saved
  // in.
  m_teleports.erase(found);
  form->RemoveFormUser(this);
  return true;
}

void QRNObjectDOOR::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNObjectDOOR*>(source);
  if (other == nullptr || other == this) return;
  // Releases the old destinations first, so their user records go before those for the copied list
  // are added. The self test above is essential, as this call would empty the source as well.
  ClearTeleports();
  for (QRNForm* destination : other->m_teleports) {
    m_teleports.push_back(destination);
    destination->AddFormUser(this);
  }
  m_teleportIDs = other->m_teleportIDs;
  m_doorFlags = other->m_doorFlags;
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    ObjectFormLinks::Replace(m_sounds[i], other->m_sounds[i], this);
    m_soundIDs[i] = other->m_soundIDs[i];
  }
  CopyComponents(other);
  CopyScriptsFrom(this, other);
}

bool QRNObjectDOOR::IsDifferentForm(QRNForm* other) {
  auto* door = dynamic_cast<QRNObjectDOOR*>(other);
  if (door == nullptr || CompareComponents(door) || ScriptsDiffer(this, door)) return true;
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    if (GetSoundID(Sound(i)) != door->GetSoundID(Sound(i))) return true;
  }
  // The vectors are compared element by element, so order counts: A, B differs from B, A. A door
  // with linked destinations also differs from one that still holds them as raw IDs.
  return m_doorFlags != door->m_doorFlags || m_teleports != door->m_teleports || m_teleportIDs != door->m_teleportIDs;
}

void QRNObjectDOOR::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr) {
    const auto found = std::find(m_teleports.begin(), m_teleports.end(), deletedForm);
    // One erase is enough because a form is listed at most once. The user record is left alone,
    // since the form itself is going away.
    if (found != m_teleports.end()) m_teleports.erase(found);
    for (QRNForm*& sound : m_sounds) {
      if (sound == deletedForm) sound = nullptr;
    }
  }
  QRNBoundAnimObject::RemoveFormReferences(deletedForm);
}

bool QRNObjectDOOR::CheckFormReferences(const QRNFormList* list) {
  if (!QRNBoundAnimObject::CheckFormReferences(list)) return false;
  for (QRNForm* sound : m_sounds) {
    if (sound != nullptr && !CanCheckInReference(sound, this, list)) return false;
  }
  // No null test is needed here, unlike for the sounds: InitItem and AddRandomTeleport never put a
  // null in the list.
  for (QRNForm* destination : m_teleports) {
    if (!CanCheckInReference(destination, this, list)) return false;
  }
  return true;
}

// Goes through all sounds and destinations rather than stopping at the first failure, so one
// message can name several.
void QRNObjectDOOR::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNBoundAnimObject::ReportFormReferences(list, message);
  for (uint32_t i = 0; i < kSoundCount; ++i) {
    ObjectFormLinks::AppendFailing(m_sounds[i], this, list, kDoorSoundReport[i], message);
  }
  for (QRNForm* destination : m_teleports) {
    ObjectFormLinks::AppendFailing(destination, this, list, "RandomTeleport (%08X) '%s', ", message);
  }
}

namespace {

// Doors.
SettingT<INISettingCollection> bAnimateDoorPhysics(false, "bAnimateDoorPhysics:General");

}  // namespace

namespace {

// The game's random and automatic doors: how far a random door searches,
// the distance an automatic door is shown from, and the message of a random
// door that finds no destination.
constexpr GameSettingTableEntry kDoorGameSettings[] = {
    FloatGameSetting("fRandomDoorDistance", 150.0f),
    FloatGameSetting("fAutoDoorDisplayDistance", 700.0f),
    TextGameSetting("sRandomDoorTeleportFailureMessage", "This door leads nowhere."),
};
// Evaluated at compile time, so a table that fails the check stops the build.
static_assert(IsGameSettingTableSound(kDoorGameSettings));

}  // namespace

// The span points at a table with static storage, so it stays valid for the whole run and callers
// need not copy it.
std::span<const GameSettingTableEntry> DoorGameSettings() { return kDoorGameSettings; }

// How the game fades the screen through an automatic and a normal door
// (seconds).
SettingT<INISettingCollection> fAutoDoorFadeSecs(0.5f, "fAutoDoorFadeSecs:General");
// Unlike the settings in the unnamed namespaces above, the fade settings have external linkage, so
// their names must be unique across the program.
SettingT<INISettingCollection> fNormalDoorFadeWait(0.01f, "fNormalDoorFadeWait:General");
SettingT<INISettingCollection> fNormalDoorFadeSecs(0.4f, "fNormalDoorFadeSecs:General");
