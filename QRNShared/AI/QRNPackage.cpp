/*
 * Reads, resolves, copies, compares and saves AI packages, whose type number decides which parts
 * (target, location, type data) they start with. Load takes the sub-records in file order and
 * leaves raw form IDs; InitItem later turns these into pointers, adjusts parts by type and
 * registers the package as a user of its forms. CopyForm takes over another package's content
 * between dropping the old uses and adding the new ones. When that changes a template, its version
 * rises and the packages built from it are updated. A record whose procedure tree was cut at load
 * is kept raw and saved back until an edit differs.
 */
#include "QRNShared/AI/QRNPackage.h"

#include "QRNShared/AI/PackageOwnerQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

#include "QRNShared/AI/IProcedureTreeItem.h"
#include "QRNShared/AI/PackageDataInfoList.h"
#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/AI/PackageTarget.h"
#include "QRNShared/AI/QRNAmbushPackageData.h"
#include "QRNShared/AI/QRNCustomPackageData.h"
#include "QRNShared/AI/QRNDialoguePackageData.h"
#include "QRNShared/AI/QRNEatPackageData.h"
#include "QRNShared/AI/QRNEscortPackageData.h"
#include "QRNShared/AI/QRNFollowPackageData.h"
#include "QRNShared/AI/QRNPatrolPackageData.h"
#include "QRNShared/AI/QRNUseItemPackageData.h"
#include "QRNShared/AI/QRNUseWeaponPackageData.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "Platform/Win32/Win32.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {
// Load and SaveData share these codes, so a change here alters what is read and what is written
// together.
constexpr uint32_t kPackPKDT = MakeChunkID("PKDT");
constexpr uint32_t kPackPLDT = MakeChunkID("PLDT");
constexpr uint32_t kPackPLD2 = MakeChunkID("PLD2");
constexpr uint32_t kPackPSDT = MakeChunkID("PSDT");
constexpr uint32_t kPackPTDA = MakeChunkID("PTDA");
constexpr uint32_t kPackPTDT = MakeChunkID("PTDT");
constexpr uint32_t kPackPTD2 = MakeChunkID("PTD2");
constexpr uint32_t kPackPT2A = MakeChunkID("PT2A");
constexpr uint32_t kPackCTDA = MakeChunkID("CTDA");
constexpr uint32_t kPackPKCU = MakeChunkID("PKCU");
constexpr uint32_t kPackPOBA = MakeChunkID("POBA");
constexpr uint32_t kPackPOEA = MakeChunkID("POEA");
constexpr uint32_t kPackPOCA = MakeChunkID("POCA");
// The position is the index into m_actions. Load maps the same codes to 0, 1 and 2 with tests of
// its own, so a new order has to be made in both places.
constexpr uint32_t kEventMarkers[3] = {kPackPOBA, kPackPOEA, kPackPOCA};
constexpr uint32_t kIdleChunks[] = {MakeChunkID("IDLF"), MakeChunkID("IDLA"), MakeChunkID("IDLC"), MakeChunkID("IDLT")};
// These two are not parsed: Load keeps their bytes and SaveData writes them behind the idle
// collection's own chunks.
constexpr uint32_t kKeptIdleChunks[] = {MakeChunkID("IDLB"), MakeChunkID("IDLN")};
constexpr uint32_t kPackPKFD = MakeChunkID("PKFD");
constexpr uint32_t kPackPKE2 = MakeChunkID("PKE2");
constexpr uint32_t kPackPKPT = MakeChunkID("PKPT");
constexpr uint32_t kPackPKDD = MakeChunkID("PKDD");
constexpr uint32_t kPackPKW3 = MakeChunkID("PKW3");
// The empty markers of the Eat, Use Item At and Ambush data.
constexpr uint32_t kLegacyMarkers[] = {MakeChunkID("PKED"), MakeChunkID("PUID"), MakeChunkID("PKAM")};

template <size_t N>
bool IsOneOf(uint32_t code, const uint32_t (&codes)[N]) {
  for (uint32_t c : codes) {
    if (c == code) return true;
  }
  return false;
}

// Indexed by type number; the bound in GetTypeName has to follow the length. Entry 17 repeats
// entry 0 because SetPackageType turns 17 into 0.
const char* const kTypeNames[20] = {"Find",   "Follow",          "Escort",     "Eat",      "Sleep",
                                    "Wander", "Travel",          "Accompany",  "Use Item At", "Ambush",
                                    "Flee not Combat", "Cast Magic", "SandBox", "Patrol",   "Guard",
                                    "Dialogue", "Use Weapon",    "Find",       "组件",     "Package Template"};

// Looks a stored form ID up for owner's file; the form when it has the type.
QRNForm* ResolveTyped(uint32_t& id, QRNForm* owner, uint8_t formType) {
  if (id == 0) return nullptr;
  // Changes the caller's id in place, even when the lookup then fails, so the callers' warnings
  // show the load-order ID and not the one stored in the file.
  ResolveFormIDLoadOrder(id, owner->GetLastFile());
  QRNForm* found = QRNForm::LookupByID(id);
  return found != nullptr && found->GetFormType() == formType ? found : nullptr;
}
}  // namespace

// An unknown type gives an empty string, not null, so callers can print the result directly.
const char* QRNPackage::GetTypeName(int32_t type) { return type >= 0 && type < 20 ? kTypeNames[type] : ""; }

// Outside a load the package leaves here as type 18 with empty custom data; during a load it has
// no type until ReadPKDT.
QRNPackage::QRNPackage() {
  SetFormType(kFormTypePACK);
  for (uint32_t i = 0; i < 3; ++i) m_actions[i].SetIndex(i);
  InitFormData();
  m_conditions.SetOwner(this);
}

QRNPackage::~QRNPackage() {
  m_packageFlags &= ~kFlagTransient;
  // Named with its class because a virtual call from a destructor would not reach an override in a
  // derived class anyway.
  QRNPackage::FreeFormData();
}

void QRNPackage::InitFormData() {
  m_interruptFlags = 0xFFFF;
  m_packageFlags = 0;
  m_typeFlags = 0;
  m_interruptOverride = 0;
  m_preferredSpeed = 2;
  m_reserved = 0;
  m_location.reset();
  m_target.reset();
  m_data.reset();
  m_idles.reset();
  m_idlesUnresolved = false;
  m_idleChunks.clear();
  m_combatStyle = nullptr;
  m_combatStyleID = 0;
  m_ownerQuest = nullptr;
  m_ownerQuestID = 0;
  m_schedule = PackageSchedule();
  // The type has to be none before the call below: SetPackageType builds the starting parts on a
  // change of type and skips that for an equal one.
  m_type = kTypeNone;
  // A package made in the editor is built from a template; one read from a file waits for its PKDT.
  if (!FormThreadMarks::Get().m_busy) SetPackageType(kTypeCustom);
  m_packageFlags &= ~kFlagTransient;
}

// Releases the parts, conditions, actions and the kept record, but leaves the type, the flags and
// the combat style and quest links, which InitFormData resets.
void QRNPackage::FreeFormData() {
  m_keptRecord.clear();
  m_location.reset();
  m_target.reset();
  m_data.reset();
  m_idles.reset();
  m_idlesUnresolved = false;
  m_idleChunks.clear();
  m_conditions.ClearAllItems();
  for (PackageEventAction& action : m_actions) action.Clear();
}

QRNCustomPackageData* QRNPackage::GetCustomData() const {
  // The type is tested before the cast, so custom data held under another type is not handed out.
  // Callers take null to mean that the package is neither a template nor built from one.
  if (m_type != kTypeCustom && m_type != kTypeTemplate) return nullptr;
  return dynamic_cast<QRNCustomPackageData*>(m_data.get());
}

// Gives the package the parts a new type starts with. An equal type rebuilds nothing and just
// refreshes the target's owner and the search location option, which ReadPKDT and CopyForm rely
// on. A change discards the type data, except between 18 and 19 when custom data is present.
void QRNPackage::SetPackageType(int8_t type) {
  if (type == 17) type = 0;
  if (type != m_type) {
    const bool customBoth = (type == kTypeCustom || type == kTypeTemplate) && (m_type == kTypeCustom || m_type == kTypeTemplate);
    if (customBoth && GetCustomData() != nullptr) {
      // Between 18 and 19 the values and the tree survive; the link to a template is cut and the
      // version starts again at 0. The type flags are not reset on this path.
      GetCustomData()->SetVersion(0);
      GetCustomData()->SetTemplateParent(nullptr);
    } else {
      m_data.reset();
      // Target and location carry over unless the new type has no place for them. From Escort (2)
      // to Travel (6) the target goes and the location stays; from 6 to Accompany (7) the location
      // goes and a target is made.
      if (type == 4 || type == 5 || type == 6 || type == 12 || type == 13) m_target.reset();
      if (type == 7) m_location.reset();
      const bool needsTarget = type == 0 || type == 1 || type == 2 || type == 3 || type == 7 || type == 8 ||
                               type == 14 || type == 15 || type == 16;
      const bool needsLocation = type == 2 || type == 3 || type == 4 || type == 5 || type == 6 || type == 8 ||
                                 type == 9 || type == 12 || type == 13;
      if (needsTarget && m_target == nullptr) m_target = std::make_unique<PackageTarget>();
      if (needsLocation && m_location == nullptr) m_location = std::make_unique<PackageLocation>();
      // An Eat target names a kind of object, so a specific reference, whether carried over or the
      // starting kind, is switched here.
      if (type == 3 && m_target != nullptr && m_target->GetKind() == PackageTarget::kSpecificReference) {
        m_target->SetKind(PackageTarget::kObjectType);
      }
      if (type == 16) m_packageFlags |= kFlagWeaponDrawn;
      if (type == kTypeCustom || type == kTypeTemplate) {
        auto data = std::make_unique<QRNCustomPackageData>();
        data->SetOwnerPackage(this);
        m_data = std::move(data);
      } else {
        m_data = CreateLegacyData(type);
      }
      m_typeFlags = 0;
      // Accompany and Dialogue need one particular partner, so a target carried over with another
      // kind is switched back to a reference.
      if ((type == 7 || type == 15) && m_target != nullptr) m_target->SetKind(PackageTarget::kSpecificReference);
      // Ambush data starts with a default location, so GetDataLocation has something to return for
      // a new package of this type.
      if (type == 9 && m_data != nullptr && m_data->GetLocation() == nullptr) {
        PackageLocation defaultLocation;
        m_data->SetLocation(&defaultLocation);
      }
    }
    // Set after the parts are built, since the tests above compare with the old type, and before
    // the refresh below, which picks the location by m_type.
    m_type = type;
  }
  if (m_target != nullptr) m_target->SetOwningPackage(this);
  RefreshSearchLocationOption();
}

// Takes the type as an argument because SetPackageType calls it while m_type still holds the old
// one. Types such as Travel (6) or SandBox (12) have no data of their own and get null.
std::unique_ptr<QRNPackageData> QRNPackage::CreateLegacyData(int8_t type) {
  switch (type) {
    case 1:
      return std::make_unique<QRNFollowPackageData>();
    case 2:
      return std::make_unique<QRNEscortPackageData>();
    case 3:
      return std::make_unique<QRNEatPackageData>();
    case 8:
      return std::make_unique<QRNUseItemPackageData>();
    case 9:
      return std::make_unique<QRNAmbushPackageData>();
    case 13:
      return std::make_unique<QRNPatrolPackageData>();
    case 15:
      return std::make_unique<QRNDialoguePackageData>();
    case 16:
      return std::make_unique<QRNUseWeaponPackageData>();
    default:
      return nullptr;
  }
}

// The location inside the type data, as opposed to m_location. Patrol (13) has type data but is
// not in this list, so its answer is null; SetDataLocation uses the same list.
PackageLocation* QRNPackage::GetDataLocation() const {
  switch (m_type) {
    case 1: case 2: case 3: case 8: case 9: case 15: case 16:
      return m_data != nullptr ? m_data->GetLocation() : nullptr;
    default:
      return nullptr;
  }
}

void QRNPackage::SetDataLocation(const PackageLocation* location) {
  switch (m_type) {
    case 1: case 2: case 3: case 8: case 9: case 15: case 16:
      break;
    default:
      return;
  }
  // While loading, a PLD2 can come before the chunk that makes the type data, so the data is
  // created here to hold it.
  if (m_data == nullptr) m_data = CreateLegacyData(m_type);
  if (m_data == nullptr) return;
  m_data->SetLocation(location);
  // Options are set by type after the copy, so those that came with the given location do not
  // last. The refresh below may then add the search option.
  if (PackageLocation* dataLocation = m_data->GetLocation()) dataLocation->SetOptions(m_type == 15 ? 0x2 : 0);
  RefreshSearchLocationOption();
}

void QRNPackage::SetLocation(const PackageLocation* location) {
  if (location == nullptr) {
    m_location.reset();
  } else {
    if (m_location == nullptr) m_location = std::make_unique<PackageLocation>();
    // Passing the package's own location is allowed: the copy is skipped and just the options are
    // set again.
    if (location != m_location.get()) m_location->CopyFrom(location, true);
    switch (m_type) {
      case 2: case 3: case 4: case 6: case 9: case 12: case 13: case 15: m_location->SetOptions(0x2); break;
      default: m_location->SetOptions(0); break;
    }
  }
  RefreshSearchLocationOption();
}

void QRNPackage::SetHasTarget(bool on) {
  if (!on) {
    m_target.reset();
    return;
  }
  // An existing target is kept as it is, so switching on twice loses nothing.
  if (m_target != nullptr) return;
  m_target = std::make_unique<PackageTarget>();
  // Type 10 starts with a reference here because SetPackageType makes no target for it.
  if (m_type == 10) m_target->SetKind(PackageTarget::kSpecificReference);
  m_target->SetOwningPackage(this);
}

// Which location is searched depends on the type: Find and SandBox use the package's own, Escort,
// Eat, Use Item At and Use Weapon the one in their data. Other types have none.
PackageLocation* QRNPackage::GetSearchLocation() const {
  switch (m_type) {
    case 0: case 12: case 17:
      return m_location.get();
    case 2: case 3: case 8: case 16:
      return GetDataLocation();
    default:
      return nullptr;
  }
}

void QRNPackage::RefreshSearchLocationOption() {
  PackageLocation* search = GetSearchLocation();
  if (search == nullptr) return;
  // The bit is cleared first and set again just for a location in the type data. For Escort the
  // data location gets it; for Find the search location is m_location itself, which must not refer
  // to itself, so the bit stays off.
  const uint32_t options = search->GetOptions() & ~PackageLocation::kOptionAllowPackageLocation;
  search->SetOptions(search != m_location.get() ? options | PackageLocation::kOptionAllowPackageLocation : options);
}

QRNUseWeaponPackageData* QRNPackage::GetOrCreateUseWeaponData() {
  QX_ASSERT(m_type == 16, "Package type must be use weapon to get or create use weapon data");
  // Data of another type would be taken for this package's own: none is made.
  if (m_type != 16) return nullptr;
  if (m_data == nullptr) m_data = std::make_unique<QRNUseWeaponPackageData>();
  return dynamic_cast<QRNUseWeaponPackageData*>(m_data.get());
}

QRNPatrolPackageData* QRNPackage::GetOrCreatePatrolData() {
  QX_ASSERT(m_type == 13, "Package type must be patrol to get or create patrol data");
  if (m_type != 13) return nullptr;
  if (m_data == nullptr) m_data = std::make_unique<QRNPatrolPackageData>();
  return dynamic_cast<QRNPatrolPackageData*>(m_data.get());
}

QRNEscortPackageData* QRNPackage::GetOrCreateEscortData() {
  QX_ASSERT(m_type == 2, "Package type must be escort to get or create escort data");
  if (m_type != 2) return nullptr;
  if (m_data == nullptr) m_data = std::make_unique<QRNEscortPackageData>();
  return dynamic_cast<QRNEscortPackageData*>(m_data.get());
}

QRNDialoguePackageData* QRNPackage::GetOrCreateDialogueData() {
  // The dialogue setters below call this for a package of any type; for types other than 15 they
  // get null and change nothing.
  if (m_type != 15) return nullptr;
  if (m_data == nullptr) m_data = std::make_unique<QRNDialoguePackageData>();
  return dynamic_cast<QRNDialoguePackageData*>(m_data.get());
}

void QRNPackage::SetDialogueTell(bool tell) {
  if (QRNDialoguePackageData* data = GetOrCreateDialogueData()) data->SetTell(tell);
}

void QRNPackage::SetDialogueTopic(QRNForm* topic) {
  if (QRNDialoguePackageData* data = GetOrCreateDialogueData()) data->SetTopic(topic);
}

void QRNPackage::SetDialogueNoTargetControl(bool value) {
  if (QRNDialoguePackageData* data = GetOrCreateDialogueData()) data->SetNoTargetControl(value);
}

void QRNPackage::SetDialogueNoHeadshot(bool value) {
  if (QRNDialoguePackageData* data = GetOrCreateDialogueData()) data->SetNoHeadshot(value);
}

void QRNPackage::SetDialogueFieldOfView(float value) {
  if (QRNDialoguePackageData* data = GetOrCreateDialogueData()) data->SetFieldOfView(value);
}

void QRNPackage::ReadPKDT(QRNFile* file) {
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  const bool swapped = file->NeedsByteSwap();
  uint8_t record[12];
  // A short PKDT keeps the values it does not reach.
  const bool old = file->GetFormVersion() < 21;
  // The buffer is filled with the present values in the file's byte order and layout, then
  // overwritten by as many bytes as the record has. Decoding the whole buffer afterwards is then
  // right for any length: with 4 bytes just the package flags change.
  QRNRecordBuffer::PutUInt32(record, m_packageFlags, swapped);
  record[4] = uint8_t(m_type);
  record[5] = m_interruptOverride;
  // Before form version 21 there are no speed and reserved bytes: the interrupt flags sit at
  // offset 6 and the type flags at 8, two bytes earlier than in the later layout.
  if (old) {
    QRNRecordBuffer::PutUInt16(record + 6, m_interruptFlags, swapped);
    QRNRecordBuffer::PutUInt16(record + 8, m_typeFlags, swapped);
    record[10] = record[11] = 0;
  } else {
    record[6] = m_preferredSpeed;
    record[7] = m_reserved;
    QRNRecordBuffer::PutUInt16(record + 8, m_interruptFlags, swapped);
    QRNRecordBuffer::PutUInt16(record + 10, m_typeFlags, swapped);
  }
  std::memcpy(record, data, size < sizeof record ? size : sizeof record);
  m_packageFlags = QRNRecordBuffer::GetUInt32(record, swapped);
  const int8_t type = int8_t(record[4]);
  m_interruptOverride = record[5];
  if (old) {
    m_interruptFlags = QRNRecordBuffer::GetUInt16(record + 6, swapped);
    m_typeFlags = QRNRecordBuffer::GetUInt16(record + 8, swapped);
    m_preferredSpeed = 2;
  } else {
    m_preferredSpeed = record[6];
    m_reserved = record[7];
    m_interruptFlags = QRNRecordBuffer::GetUInt16(record + 8, swapped);
    m_typeFlags = QRNRecordBuffer::GetUInt16(record + 10, swapped);
  }
  // The stored type needs no rebuild; a 17 goes through a full change to 0.
  if (type == 17) {
    // The change to type 0 clears the type flags, so the ones just read are put back after it.
    const uint16_t typeFlags = m_typeFlags;
    SetPackageType(17);
    m_typeFlags = typeFlags;
  } else {
    // A package made outside a load starts as type 18 with custom data; a
    // record of a typed package does not keep that data.
    if (type != kTypeCustom && type != kTypeTemplate && dynamic_cast<QRNCustomPackageData*>(m_data.get()) != nullptr) {
      m_data.reset();
    }
    m_type = type;
    // The type is already equal, so this builds no parts and discards none; it sets the target's
    // owner and the search option for the new type.
    SetPackageType(type);
  }
}

void QRNPackage::KeepChunk(std::vector<KeptChunk>& list, QRNFile* file) {
  KeptChunk chunk;
  chunk.m_signature = file->GetChunkType();
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  // The bytes are copied because the chunk pointer belongs to the file, which moves on. They stay
  // in the file's order.
  chunk.m_bytes.assign(data, data + size);
  list.push_back(std::move(chunk));
}

void QRNPackage::SaveKept(const std::vector<KeptChunk>& list) {
  for (const KeptChunk& chunk : list) {
    QRNForm::AddChunk(chunk.m_signature, chunk.m_bytes.empty() ? nullptr : chunk.m_bytes.data(),
                      uint32_t(chunk.m_bytes.size()));
  }
}

// Goes through the sub-records once and fills the parts. Type data depends on PKDT having set the
// type before it. Form IDs stay as stored, and the package is left uninitialised for InitItem to
// resolve them. False means the file is not on a package record.
bool QRNPackage::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypePACK) return false;
  // Warning boxes stay closed while the record is read; one summary follows.
  IncrementMessageBoxSuppressCount();
  const uint32_t warningsBefore = GetWarningCount();
  // The answer is dropped here; the call after the loop is the one that decides whether this
  // record is kept raw.
  WasProcedureTreeLoadCut(true);
  m_keptRecord.clear();
  ReadRecordHeader(file);
  const bool swapped = file->NeedsByteSwap();
  uint32_t code = file->GetChunkType();
  while (code != 0) {
    bool advance = true;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kPackPKDT) {
      ReadPKDT(file);
    } else if (code == kPackPLDT) {
      if (m_location == nullptr) m_location = std::make_unique<PackageLocation>();
      m_location->Load(file);
    } else if (code == kPackPLD2) {
      // Written before the type data and again by it: both set the data's location.
      PackageLocation location;
      location.Load(file);
      // A type chunk that follows, such as PKFD, replaces m_data together with this location. The
      // PLD2 written again behind it sets the location on the new data.
      SetDataLocation(&location);
    } else if (code == kPackPSDT) {
      m_schedule.Load(file);
    } else if (code == kPackPTDA || code == kPackPTDT) {
      if (m_target == nullptr) m_target = std::make_unique<PackageTarget>();
      m_target->Load(file);
      m_target->SetOwningPackage(this);
    } else if (code == kPackPTD2 || code == kPackPT2A) {
      // The use-weapon data's own target follows its PKW3.
      auto* weaponData = m_type == 16 ? dynamic_cast<QRNUseWeaponPackageData*>(m_data.get()) : nullptr;
      if (weaponData != nullptr) {
        auto target = std::make_unique<PackageTarget>();
        target->Load(file);
        target->SetOwningPackage(this);
        weaponData->SetTarget(std::move(target));
      }
    } else if (code == kPackCTDA) {
      m_conditions.LoadItem(file);
    } else if (IsOneOf(code, kIdleChunks)) {
      if (m_idles == nullptr) m_idles = std::make_unique<VLTIdleCollection>();
      m_idles->LoadChunk(file);
      // Tells InitItem that the collection has just been read and has to be resolved, and SaveData
      // in what state it is.
      m_idlesUnresolved = true;
    } else if (IsOneOf(code, kKeptIdleChunks)) {
      // The collection is created even if just IDLB or IDLN is present, so the kept chunks have an
      // owner; SetIdles(nullptr) removes both together.
      if (m_idles == nullptr) m_idles = std::make_unique<VLTIdleCollection>();
      KeepChunk(m_idleChunks, file);
    } else if (code == kCNAM) {
      file->GetChunkDataUInt32(&m_combatStyleID);
      // A stale pointer would win over the new ID both in SaveData and in InitItem, which looks
      // the form up when the pointer is null.
      m_combatStyle = nullptr;
    } else if (code == kQNAM) {
      file->GetChunkDataUInt32(&m_ownerQuestID);
      m_ownerQuest = nullptr;
    } else if (code == kPackPKFD || code == kPackPKE2 || code == kPackPKPT || code == kPackPKDD || code == kPackPKW3) {
      const uint8_t* data = file->GetChunkPointer();
      const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
      if (code == kPackPKFD) {
        m_data = std::make_unique<QRNFollowPackageData>(data, size, swapped);
      } else if (code == kPackPKE2) {
        m_data = std::make_unique<QRNEscortPackageData>(data, size, swapped);
      } else if (code == kPackPKPT) {
        m_data = std::make_unique<QRNPatrolPackageData>(data, size);
      } else if (code == kPackPKDD) {
        m_data = std::make_unique<QRNDialoguePackageData>(data, size, swapped);
      } else {
        m_data = std::make_unique<QRNUseWeaponPackageData>(data, size, swapped);
      }
    } else if (IsOneOf(code, kLegacyMarkers)) {
      // A marker with no data location after it still marks the type's data,
      // so the record saves back with it.
      if (m_data == nullptr) m_data = CreateLegacyData(m_type);
    } else if (code == kPackPKCU) {
      uint8_t record[12] = {};
      const uint8_t* data = file->GetChunkPointer();
      const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
      // Missing bytes count as 0: a record of 8 bytes gives the value count and the template ID
      // with version 0.
      std::memcpy(record, data, size < sizeof record ? size : sizeof record);
      const uint32_t count = QRNRecordBuffer::GetUInt32(record, swapped);
      const uint32_t templateID = QRNRecordBuffer::GetUInt32(record + 4, swapped);
      const uint32_t version = QRNRecordBuffer::GetUInt32(record + 8, swapped);
      auto customData = std::make_unique<QRNCustomPackageData>(file, count, templateID, version);
      customData->SetOwnerPackage(this);
      m_data = std::move(customData);
      // The data leaves the file on the first sub-record that is not its own.
      advance = false;
    } else if (code == kPackPOBA || code == kPackPOEA || code == kPackPOCA) {
      const uint32_t index = code == kPackPOBA ? 0 : code == kPackPOEA ? 1 : 2;
      m_actions[index].Load(file);
    }
    // The chunk is read again at the top of the loop without moving on after PKCU; stepping here
    // as well would skip the chunk that follows the custom data.
    if (advance && !file->NextChunk()) break;
    code = file->GetChunkType();
  }
  // The kept copy is made after the loop because it rewinds the file to the first chunk and walks
  // through it again.
  if (WasProcedureTreeLoadCut(true)) KeepRecordAsRead(file);
  DecrementMessageBoxSuppressCount();
  // Compared with the count from before the record, so warnings from earlier records do not bring
  // up the summary.
  if (GetWarningCount() != warningsBefore) {
    const char* log = GetWarningLogFile(GetCurrentWarningCategory());
    ReportWarning(WarningCategory::MasterFile, "警告发现加载类包 '%s' (%08X)\n\n检查 %s 获得详情.", GetFormEditorID(),
                  GetFormID(), log != nullptr ? log : "");
  }
  SetInitialized(false);
  return true;
}

void QRNPackage::KeepRecordAsRead(QRNFile* file) {
  m_keptRecord.clear();
  file->FirstChunk();
  // Chunks are stored in file order, known or not, so the record can be written back the same way.
  // The update part of the loop also runs on continue, so the skipped editor ID still advances.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID) continue;  // written from the editor ID
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    m_keptRecord.push_back({code, std::vector<uint8_t>(data, data + size)});
  }
}

void QRNPackage::SaveData() {
  const bool swapped = IsByteSwappedSave();
  // A cut record goes back as read; its bytes are in the file's own order.
  if (!m_keptRecord.empty() && !swapped) {
    BeginRecord();
    for (const KeptChunk& chunk : m_keptRecord) {
      AddChunk(chunk.m_signature, chunk.m_bytes.data(), uint32_t(chunk.m_bytes.size()));
    }
    EndRecord();
    return;
  }
  BeginRecord();
  uint8_t record[12];
  // The 12-byte layout is written whatever layout was read, so an old record gains its speed byte
  // here. The transient flag exists in memory and is masked out.
  QRNRecordBuffer::PutUInt32(record, m_packageFlags & ~kFlagTransient, swapped);
  record[4] = uint8_t(m_type);
  record[5] = m_interruptOverride;
  record[6] = m_preferredSpeed;
  record[7] = m_reserved;
  QRNRecordBuffer::PutUInt16(record + 8, m_interruptFlags, swapped);
  QRNRecordBuffer::PutUInt16(record + 10, m_typeFlags, swapped);
  AddChunk(kPackPKDT, record, sizeof record);
  if (m_location != nullptr) m_location->Save(kPackPLDT);
  // The data location also leads the type data (which writes it again).
  if (const PackageLocation* dataLocation = GetDataLocation()) dataLocation->Save(kPackPLD2);
  m_schedule.Save();
  if (m_target != nullptr) m_target->Save(kPackPTDA);
  m_conditions.SaveItems();
  if (m_idles != nullptr) m_idles->SaveChunks(m_idlesUnresolved);
  SaveKept(m_idleChunks);
  // The stored ID is the fallback for a package saved before InitItem; the owner quest below works
  // the same way. Without it an unresolved link would be lost on saving.
  const uint32_t combatStyle = m_combatStyle != nullptr ? m_combatStyle->GetFormID() : m_combatStyleID;
  if (combatStyle != 0) AddUInt32Chunk(kCNAM, combatStyle, false);
  const uint32_t quest = m_ownerQuest != nullptr ? m_ownerQuest->GetFormID() : m_ownerQuestID;
  if (quest != 0) AddUInt32Chunk(kQNAM, quest, false);
  if (m_data != nullptr) m_data->Save();
  // The marker at position i belongs to action i, which is the mapping Load uses.
  for (uint32_t i = 0; i < 3; ++i) m_actions[i].Save(kEventMarkers[i]);
  EndRecord();
}

// Second stage of loading, run once all forms can be looked up. The order matters: links and parts
// first, then checks and fix-ups that read them, then the form uses. A repeated call returns at
// once.
void QRNPackage::InitItem() {
  if (IsInitialized()) return;
  // 1. The owner quest.
  if (m_ownerQuest == nullptr && m_ownerQuestID != 0) {
    uint32_t id = m_ownerQuestID;
    m_ownerQuest = ResolveTyped(id, this, kFormTypeQUST);
    if (m_ownerQuest == nullptr) {
      ReportWarning(WarningCategory::AI, "Could not find owner quest (%08X) on package '%s' (%08X).", id, GetFormEditorID(),
                    GetFormID());
      // Dropped completely, so neither a save nor a later lookup meets the missing quest again.
      m_ownerQuestID = 0;
    } else {
      m_ownerQuestID = id;
    }
  }
  // 2. The components, then the type data. The form is marked at once so a
  // template chain that comes back here stops.
  SetInitialized(true);
  if (m_location != nullptr) m_location->InitItem(this);
  if (m_target != nullptr) {
    m_target->SetOwningPackage(this);
    m_target->InitItem(this);
  }
  if (PackageLocation* dataLocation = GetDataLocation()) dataLocation->InitItem(this);
  m_conditions.InitItems(this);
  if (m_idles != nullptr && m_idlesUnresolved) m_idles->InitItem(this);
  m_idlesUnresolved = false;
  // This resolves the template's stored ID, so GetTemplateParent in the next step has to come
  // after it.
  if (m_data != nullptr) m_data->InitItem(this);
  // 3. Template problems.
  if (QRNCustomPackageData* data = GetCustomData(); data != nullptr && data->GetTemplateParent() != nullptr) {
    QRNPackage* parent = data->GetTemplateParent();
    QRNCustomPackageData* parentData = parent->GetCustomData();
    // At most one of these warnings appears. A package at version 3 under a template at version 5
    // is offered the update, and the last warning is given if that does not take place.
    if (parent->GetPackageType() != kTypeTemplate) {
      ReportWarning(WarningCategory::AIPackages, "QRNCustomPackageData::InitItem: template parent is an old-style package.");
    } else if (parentData == nullptr) {
      ReportWarning(WarningCategory::AIPackages, "QRNCustomPackageData::InitItem: template parent is missing its package data.");
    } else if (data->GetVersion() < parentData->GetVersion() && !UpdateFromTemplate(parent, true)) {
      ReportWarning(WarningCategory::AIPackages,
                    " QRNCustomPackageData::InitItem: Package '%s' (%08X) version out of date with template '%s' (%08X)",
                    GetFormEditorID(), GetFormID(), parent->GetFormEditorID(), parent->GetFormID());
    }
  }
  // 4. The combat style.
  if (m_combatStyle == nullptr && m_combatStyleID != 0) {
    uint32_t id = m_combatStyleID;
    m_combatStyle = ResolveTyped(id, this, kFormTypeCSTY);
    if (m_combatStyle == nullptr) {
      ReportWarning(WarningCategory::Forms, "Could not find combat style (%08X) on package '%s' (%08X).", id,
                    GetFormEditorID(), GetFormID());
      m_combatStyleID = 0;
    } else {
      m_combatStyleID = id;
    }
  }
  // 5. A Sleep or Wander package without duration cannot complete.
  if ((m_packageFlags & kFlagMustComplete) != 0 && (m_type == 4 || m_type == 5) && m_schedule.m_duration == 0) {
    ReportWarning(WarningCategory::Forms, "Package '%s' (%08X) is marked as must complete but cannot be completed.",
                  GetFormEditorID(), GetFormID());
  }
  // 6. The event actions.
  for (uint32_t i = 0; i < 3; ++i) {
    m_actions[i].SetIndex(i);
    m_actions[i].InitItem(this);
  }
  // 7. Type fix-ups.
  if (((m_type == 9 && (m_typeFlags & 0x2) != 0) || (m_type == 12 && (m_typeFlags & 0x40) != 0)) && m_location != nullptr) {
    // For these types a flag bit, not the stored kind, says that the linked reference is meant, so
    // the kind is brought in line with the flag.
    m_location->SetKind(PackageLocation::kNearLinkedReference);
  }
  // A Patrol package without a location gets one at its linked reference; one that has a location
  // keeps its kind.
  if (m_type == 13 && m_location == nullptr) {
    m_location = std::make_unique<PackageLocation>();
    m_location->SetKind(PackageLocation::kNearLinkedReference);
  }
  if (m_type == 14 && (m_typeFlags & 0x2) != 0) {
    if (m_target == nullptr) m_target = std::make_unique<PackageTarget>();
    m_target->SetOwningPackage(this);
    m_target->SetKind(PackageTarget::kLinkedReference);
  }
  m_packageFlags &= ~kFlagTransient;
  // Comes after the fix-ups and after missing forms were dropped, so uses are registered for the
  // links the package really holds.
  AddReferencedFormUsers();
  // 8. Scripts.
  if (QRNFormEditorHooks::Get().m_processFormScripts1 != nullptr) QRNFormEditorHooks::Get().m_processFormScripts1(GetFormID());
}

void QRNPackage::SetIdles(const VLTIdleCollection* collection) {
  if (collection == nullptr) {
    // The kept IDLB and IDLN go with the collection they belong to.
    m_idles.reset();
    m_idlesUnresolved = false;
    m_idleChunks.clear();
    return;
  }
  // A caller may pass the package's own collection; copying it onto itself is skipped.
  if (collection == m_idles.get()) return;
  if (m_idles == nullptr) m_idles = std::make_unique<VLTIdleCollection>();
  // CopyComponent takes a non-const pointer, hence the cast on a source this method treats as
  // read-only.
  m_idles->CopyComponent(const_cast<VLTIdleCollection*>(collection));
  m_idlesUnresolved = false;
}

void QRNPackage::AddReferencedFormUsers() {
  // A dialog's working copy is not a user: counting it would list the same package a second time
  // for as long as the dialog is open.
  if (IsTemporary()) return;
  if (m_location != nullptr) m_location->AddFormUses(this);
  if (m_target != nullptr) m_target->AddFormUses(this);
  if (m_data != nullptr) m_data->AddFormUsers(this);
  if (VLTIdleCollection* idles = GetResolvedIdles()) idles->AddFormUses(this);
  if (m_combatStyle != nullptr) m_combatStyle->AddFormUser(this);
  if (m_ownerQuest != nullptr) m_ownerQuest->AddFormUser(this);
  for (const PackageEventAction& action : m_actions) action.AddFormUses(this);
}

// The counterpart of AddReferencedFormUsers. It has to run while the old pointers are still in
// place; after a change it would take the uses off the wrong forms.
void QRNPackage::RemoveReferencedFormUsers() {
  if (m_location != nullptr) m_location->RemoveFormUses(this);
  if (m_target != nullptr) m_target->RemoveFormUses(this);
  if (m_data != nullptr) m_data->RemoveFormUsers(this);
  if (VLTIdleCollection* idles = GetResolvedIdles()) idles->RemoveFormUses(this);
  if (m_combatStyle != nullptr) m_combatStyle->RemoveFormUser(this);
  if (m_ownerQuest != nullptr) m_ownerQuest->RemoveFormUser(this);
  for (const PackageEventAction& action : m_actions) action.RemoveFormUses(this);
}

// Makes this package hold what the source holds. Comparisons with the old content come first, then
// the old uses are removed, the parts replaced and the new uses added; a template passes its
// change on at the end. Null, a form of another class or the package itself changes nothing.
void QRNPackage::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNPackage*>(source);
  if (other == nullptr || other == this) return;
  // An edit replaces a record kept as read: from then on the package saves
  // what it holds, without the items its load passed over.
  if (!m_keptRecord.empty() && IsDifferentForm(other)) {
    ReportWarning(WarningCategory::MasterFile,
                  "Package '%s' (%08X) was changed: the procedure tree items nested deeper than %u levels, which "
                  "were not loaded, are not saved.",
                  GetFormEditorID(), GetFormID(), kMaxProcedureTreeDepth);
    m_keptRecord.clear();
  }
  CopyComponents(other);
  QRNCustomPackageData* ownData = GetCustomData();
  // Has to be worked out before anything is copied, since afterwards both sides are equal. Both
  // must have custom data, and temporary copies do not pass changes on.
  const bool propagate = !IsTemporary() && m_type == kTypeTemplate && ownData != nullptr &&
                         other->GetCustomData() != nullptr && DiffersTemplatedContent(*other);
  RemoveReferencedFormUsers();
  // The type first: a change of type makes the parts a new package of that
  // type starts with (a target, the weapon-drawn flag); the source's own
  // parts and flags then replace them, so the copy holds what the source does.
  SetPackageType(other->m_type);
  if (other->m_location != nullptr) {
    if (m_location == nullptr) m_location = std::make_unique<PackageLocation>();
    // An existing location is filled and not replaced, so the object keeps its address. The target
    // below is handled alike.
    m_location->CopyFrom(other->m_location.get(), true);
  } else {
    m_location.reset();
  }
  if (other->m_target != nullptr) {
    if (m_target == nullptr) m_target = std::make_unique<PackageTarget>();
    m_target->CopyFrom(other->m_target.get());
    m_target->SetOptions(other->m_target->GetOptions());
  } else {
    m_target.reset();
  }
  m_schedule = other->m_schedule;
  m_packageFlags = other->m_packageFlags;
  m_interruptFlags = other->m_interruptFlags;
  m_conditions.CopyFrom(other->m_conditions, this);
  SetIdles(other->m_idles.get());
  // Set again after SetIdles, which clears the mark: a copy taken from a package before its
  // InitItem must still be resolved.
  m_idlesUnresolved = m_idles != nullptr && other->m_idlesUnresolved;
  m_idleChunks = other->m_idleChunks;
  m_combatStyle = other->m_combatStyle;
  m_combatStyleID = other->m_combatStyleID;
  m_ownerQuest = other->m_ownerQuest;
  m_ownerQuestID = other->m_ownerQuestID;
  // The type is equal by now, so nothing is rebuilt: the call sets the target's owner and
  // refreshes the search option after the new location came in.
  SetPackageType(other->m_type);
  m_typeFlags = other->m_typeFlags;
  m_interruptOverride = other->m_interruptOverride;
  m_preferredSpeed = other->m_preferredSpeed;
  m_reserved = other->m_reserved;
  if (other->m_data != nullptr) {
    // Reached when the starting parts of the type include no data or it was dropped before. The
    // class follows the source's data for custom packages and the type for the rest.
    if (m_data == nullptr) {
      if (dynamic_cast<const QRNCustomPackageData*>(other->m_data.get()) != nullptr) {
        m_data = std::make_unique<QRNCustomPackageData>();
      } else {
        m_data = CreateLegacyData(m_type);
      }
    }
    if (m_data != nullptr) m_data->CopyData(other->m_data.get(), this);
    // The data may come new from the lines above, without an owner, so it is set here for custom
    // data in any case.
    if (QRNCustomPackageData* data = GetCustomData()) data->SetOwnerPackage(this);
  } else {
    m_data.reset();
  }
  for (uint32_t i = 0; i < 3; ++i) m_actions[i].CopyFrom(other->m_actions[i]);
  if (m_target != nullptr) m_target->SetOwningPackage(this);
  AddReferencedFormUsers();
  if (propagate && GetCustomData() != nullptr) {
    // Raised before the update because DiffersFrom looks at the version, IDs, types and names. If
    // just a value changed, a built package at version 4 would seem current; against a template
    // now at 5 it is older and gets merged.
    GetCustomData()->SetVersion(uint16_t(GetCustomData()->GetVersion() + 1));
    UpdatePackagesFromTemplate(this);
  }
  // A duplicate of a package kept as read keeps its record too; a dialog's
  // working copy (temporary) does not: its OK compares it with the package.
  if (!IsTemporary() && m_keptRecord.empty() && !other->m_keptRecord.empty()) m_keptRecord = other->m_keptRecord;
}

// True on the first difference found, cheap comparisons before deep ones. A null form or one of
// another class is different. The kept raw record is not compared, which is why CopyForm deals
// with it separately.
bool QRNPackage::IsDifferentForm(QRNForm* form) {
  auto* other = dynamic_cast<QRNPackage*>(form);
  if (other == nullptr || CompareComponents(other)) return true;
  if (m_type != other->m_type || m_packageFlags != other->m_packageFlags || m_interruptFlags != other->m_interruptFlags ||
      m_typeFlags != other->m_typeFlags || m_interruptOverride != other->m_interruptOverride ||
      m_preferredSpeed != other->m_preferredSpeed || m_reserved != other->m_reserved) {
    return true;
  }
  // Order counts: the same chunks in another sequence are a difference, since they would be saved
  // in that sequence.
  auto keptDiffers = [](const std::vector<KeptChunk>& a, const std::vector<KeptChunk>& b) {
    if (a.size() != b.size()) return true;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].m_signature != b[i].m_signature || a[i].m_bytes != b[i].m_bytes) return true;
    }
    return false;
  };
  if (keptDiffers(m_idleChunks, other->m_idleChunks)) return true;
  // Presence is compared first, so the deep comparison runs with both sides non-null. The
  // location, target and type data below follow the same pattern.
  if ((m_idles == nullptr) != (other->m_idles == nullptr)) return true;
  if (m_idles != nullptr && m_idles->CompareComponent(other->m_idles.get())) return true;
  if ((m_location == nullptr) != (other->m_location == nullptr)) return true;
  if (m_location != nullptr && m_location->IsDifferent(other->m_location.get())) return true;
  if ((m_target == nullptr) != (other->m_target == nullptr)) return true;
  if (m_target != nullptr && m_target->IsDifferent(other->m_target.get())) return true;
  if (m_schedule.IsDifferent(other->m_schedule) || m_conditions.IsDifferent(other->m_conditions)) return true;
  if (m_combatStyle != other->m_combatStyle || m_combatStyleID != other->m_combatStyleID) return true;
  if (m_ownerQuest != other->m_ownerQuest || m_ownerQuestID != other->m_ownerQuestID) return true;
  if ((m_data == nullptr) != (other->m_data == nullptr)) return true;
  if (m_data != nullptr && m_data->IsDifferent(other->m_data.get())) return true;
  for (uint32_t i = 0; i < 3; ++i) {
    if (m_actions[i].IsDifferent(other->m_actions[i])) return true;
  }
  // Scripts are compared when both sides carry the same form ID, which is the case of a dialog's
  // working copy against its package. The hook receives the temporary one of the two, and without
  // a hook the scripts count as equal.
  if (other->GetFormID() != GetFormID() || s_scriptsDiffer == nullptr) return false;
  return s_scriptsDiffer(IsTemporary() ? this : other);
}

const char* QRNPackage::GetObjectTypeName() const { return GetTypeName(m_type); }

// Builds the folder of the package in the editor's tree, ending in a backslash. A template gives
// its own editor ID and a package built from it the parent's, so they come out under the same
// folder. Other typed packages give just the backslash.
void QRNPackage::GetModelPath(QXString& path) const {
  path = "";
  if (m_type == kTypeNone) {
    path = "No type\\";
    return;
  }
  if (m_type == kTypeCustom) {
    const QRNCustomPackageData* data = GetCustomData();
    const QRNPackage* parent = data != nullptr ? data->GetTemplateParent() : nullptr;
    if (parent == nullptr) {
      path = "Custom";
    } else if (parent->IsDeleted()) {
      // Deletion is tested before the name, because a deleted template may still have an editor
      // ID.
      path = "(Deleted template)";
    } else if (parent->GetFormEditorID()[0] == '\0') {
      path = "(Unnamed template)";
    } else {
      path = parent->GetFormEditorID();
    }
  } else if (m_type == kTypeTemplate) {
    path = GetFormEditorID()[0] == '\0' ? "(Unnamed template)" : GetFormEditorID();
  }
  path.Append("\\");
}

// Either way of ending is enough: a procedure tree whose success completes the package, or a
// schedule with a duration of at least 1.
bool QRNPackage::CanComplete() const {
  if (const QRNCustomPackageData* data = GetCustomData()) {
    const IProcedureTreeItem* tree = data->GetProcedureTree();
    if (tree != nullptr && tree->GetSuccessCompletesPackage()) return true;
  }
  return m_schedule.m_duration >= 1;
}

bool QRNPackage::GetQuestAliasName(int32_t aliasID, QXString& name) const {
  name = "";
  // Before InitItem the quest is looked up from its stored ID.
  const auto* quest = dynamic_cast<const QRNQuest*>(GetKeptPackageOwnerQuest(this));
  // The result says whether an owner quest is set, not whether a name was found. A quest that
  // cannot be looked up gives true with an empty name, and so does an alias ID it does not have.
  if (quest == nullptr) return m_ownerQuest != nullptr || m_ownerQuestID != 0;
  if (const VLTBaseAlias* alias = quest->GetAliasByID(aliasID)) name = alias->GetName().c_str();
  return true;
}

// False means the package has no custom data. An unknown value ID or a missing name still gives
// true, with an empty name.
bool QRNPackage::GetPackageDataName(uint8_t uniqueID, QXString& name) const {
  name = "";
  const QRNCustomPackageData* data = GetCustomData();
  if (data == nullptr) return false;
  if (data->GetDataList().GetByUniqueID(uniqueID) != nullptr && data->GetDescriptions() != nullptr) {
    const char* text = data->GetDescriptions()->GetName(uniqueID);
    name = text != nullptr ? text : "";
  }
  return true;
}

void QRNPackage::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  if (m_location != nullptr) m_location->ClearForm(deletedForm);
  if (m_target != nullptr) m_target->ClearForm(deletedForm);
  if (m_data != nullptr) m_data->RemoveFormReferences(deletedForm);
  if (m_idles != nullptr) m_idles->RemoveComponentReferences(deletedForm);
  // The ID goes with the pointer, because SaveData writes the stored ID when the pointer is null
  // and would bring the deleted form back. The owner quest is cleared in the same way.
  if (m_combatStyle == deletedForm) {
    m_combatStyle = nullptr;
    m_combatStyleID = 0;
  }
  if (m_ownerQuest == deletedForm) {
    m_ownerQuest = nullptr;
    m_ownerQuestID = 0;
  }
  for (PackageEventAction& action : m_actions) action.ClearForm(deletedForm);
}

// Stops at the first form that blocks the check-in. ReportFormReferences goes through the same
// parts without stopping, so a part added to one belongs in the other as well.
bool QRNPackage::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  if (m_combatStyle != nullptr && !CanCheckInReference(m_combatStyle, this, list)) return false;
  if (m_ownerQuest != nullptr && !CanCheckInReference(m_ownerQuest, this, list)) return false;
  if (m_location != nullptr && !m_location->CheckFormsValid(this, list)) return false;
  if (m_target != nullptr && !m_target->CheckFormsValid(this, list)) return false;
  if (m_data != nullptr && !m_data->CheckFormReferences(this, list)) return false;
  const VLTIdleCollection* idles = GetResolvedIdles();
  for (uint32_t i = 0; idles != nullptr && i < idles->GetIdleCount(); ++i) {
    QRNForm* idle = idles->GetIdle(i);
    if (idle != nullptr && !CanCheckInReference(idle, this, list)) return false;
  }
  for (const PackageEventAction& action : m_actions) {
    if (!action.CheckFormsValid(this, list)) return false;
  }
  // For a template the packages built from it are tested too, although they refer to the template
  // and not the other way round.
  return CheckBuiltPackageReferences(list);
}

void QRNPackage::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  // One buffer serves all lines; snprintf cuts an overlong editor ID to fit and still ends the
  // text.
  char line[300];
  if (m_combatStyle != nullptr && !CanCheckInReference(m_combatStyle, this, list)) {
    std::snprintf(line, sizeof line, "Combat Style (%08X) '%s', ", m_combatStyle->GetFormID(), m_combatStyle->GetFormEditorID());
    message.Append(line);
  }
  if (m_ownerQuest != nullptr && !CanCheckInReference(m_ownerQuest, this, list)) {
    std::snprintf(line, sizeof line, "OwnerQuest (%08X) '%s', ", m_ownerQuest->GetFormID(), m_ownerQuest->GetFormEditorID());
    message.Append(line);
  }
  for (const PackageEventAction& action : m_actions) action.DescribeInvalidForms(this, list, message);
  if (m_location != nullptr) m_location->DescribeInvalidForms(this, list, message);
  if (m_target != nullptr) m_target->DescribeInvalidForms(this, list, message);
  if (m_data != nullptr) m_data->ReportFormReferences(this, list, message);
  const VLTIdleCollection* idles = GetResolvedIdles();
  for (uint32_t i = 0; idles != nullptr && i < idles->GetIdleCount(); ++i) {
    QRNForm* idle = idles->GetIdle(i);
    if (idle != nullptr && !CanCheckInReference(idle, this, list)) {
      std::snprintf(line, sizeof line, "(%08X) '%s', ", idle->GetFormID(), idle->GetFormEditorID());
      message.Append(line);
    }
  }
  ReportBuiltPackageReferences(list, message);
}

// Asks whether a built package has to be brought up to date: version and the IDs, types and names
// of the values count, but not the values themselves, which a built package may set for itself.
bool QRNPackage::DiffersFromTemplate(const QRNPackage& other) const {
  const QRNCustomPackageData* mine = GetCustomData();
  const QRNCustomPackageData* theirs = other.GetCustomData();
  if (mine == nullptr || theirs == nullptr) return false;
  return m_interruptOverride != other.m_interruptOverride || mine->DiffersFrom(*theirs);
}

// The stricter comparison, for two states of the same template: a changed value counts here too,
// since CopyForm must raise the version for it. Without custom data on both sides there is nothing
// to pass on and the answer is false.
bool QRNPackage::DiffersTemplatedContent(const QRNPackage& other) const {
  const QRNCustomPackageData* mine = GetCustomData();
  const QRNCustomPackageData* theirs = other.GetCustomData();
  if (mine == nullptr || theirs == nullptr) return false;
  return m_interruptOverride != other.m_interruptOverride || mine->IsDifferent(theirs);
}

// Merges the template's custom data and interrupt override into this package. False covers both no
// need and no permission, so a caller that wants to warn has to know beforehand that the package
// is out of date, as InitItem does. With ask the user confirms first; batch mode never updates.
bool QRNPackage::UpdateFromTemplate(QRNPackage* templatePackage, bool ask) {
  QRNCustomPackageData* data = GetCustomData();
  QRNCustomPackageData* templateData = templatePackage != nullptr ? templatePackage->GetCustomData() : nullptr;
  if (data == nullptr || templateData == nullptr || !IsNotCheckedOutByOther() || !DiffersFromTemplate(*templatePackage) ||
      IsMessageHandlerBatchMode()) {
    return false;
  }
  // A package whose stamp names another user (or the region system) is not offered for the update.
  if (ask && IsStampedByOtherUser()) return false;
  if (ask) {
    char text[400];
    std::snprintf(text, sizeof text, "Resolve changes to and check out templated package %s (%08X)?", GetFormEditorID(),
                  GetFormID());
    if (MessageBoxA(nullptr, text, "Continue?", MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  }
  // A failed check-out changes nothing and so reports no update.
  if (!TryCheckOut()) return false;
  m_interruptOverride = templatePackage->m_interruptOverride;
  data->MergeFromTemplate(*templateData);
  return true;
}

// Visits the type 18 packages whose direct parent is the given template. The visitor returns false
// to stop, and the result is true when no visit stopped the walk, which includes no data handler,
// no template and no built packages.
template <class Visitor>
bool QRNPackage::ForEachBuiltPackage(const QRNPackage* templatePackage, Visitor&& visitor) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr || templatePackage == nullptr) return true;
  return handler->ForEachFormOfType(kFormTypePACK, [&](QRNForm* form) -> uint32_t {
    auto* package = dynamic_cast<QRNPackage*>(form);
    // Returning 1 passes over a form and carries on; 0 would end the walk and make the whole
    // result false.
    if (package == nullptr || package == templatePackage || package->m_type != kTypeCustom) return 1;
    const QRNCustomPackageData* data = package->GetCustomData();
    if (data == nullptr || data->GetTemplateParent() != templatePackage) return 1;
    return visitor(package) ? 1 : 0;
  }) == 1;
}

bool QRNPackage::CheckBuiltPackageReferences(const QRNFormList* list) const {
  if (m_type != kTypeTemplate) return true;
  // CanCheckInReference needs a non-const user, while the check itself is const for its callers.
  auto* self = const_cast<QRNPackage*>(this);
  return ForEachBuiltPackage(this, [&](QRNPackage* package) { return CanCheckInReference(package, self, list); });
}

void QRNPackage::ReportBuiltPackageReferences(const QRNFormList* list, QXString& message) const {
  if (m_type != kTypeTemplate) return;
  auto* self = const_cast<QRNPackage*>(this);
  ForEachBuiltPackage(this, [&](QRNPackage* package) {
    if (!CanCheckInReference(package, self, list)) {
      char line[300];
      std::snprintf(line, sizeof line, "Templated package (%08X) '%s', ", package->GetFormID(), package->GetFormEditorID());
      message.Append(line);
    }
    // Returns true even after a problem, so the message names all the built packages that block
    // the check-in and not just the first.
    return true;
  });
}

void QRNPackage::UpdatePackagesFromTemplate(QRNPackage* templatePackage) {
  // Runs without asking. A package that cannot be updated, for instance because its check-out
  // fails, is left as it is and the walk goes on to the next.
  ForEachBuiltPackage(templatePackage, [&](QRNPackage* package) {
    package->UpdateFromTemplate(templatePackage, false);
    return true;
  });
}

bool QRNPackage::AreDependentsNotCheckedOutByOther() const {
  if (m_type != kTypeTemplate) return true;
  // Stops at the first built package that someone else has checked out.
  return ForEachBuiltPackage(this, [](QRNPackage* package) { return package->IsNotCheckedOutByOther(); });
}

bool QRNPackage::TryCheckOutDependents() {
  if (m_type != kTypeTemplate) return true;
  // The walk ends at the first failure. Packages checked out before it stay checked out, so false
  // can mean that part of them were taken.
  return ForEachBuiltPackage(this, [](QRNPackage* package) { return package->TryCheckOut(); });
}

namespace {
// Indexed by the schedule's month: 0 to 11 are months and 12 to 15 seasons, so 12 is spring.
// GetMonthName's bound has to follow the length.
const char* const kMonthNames[16] = {"January", "February", "March",     "April",        "May",          "June",
                                     "July",    "August",   "September", "October",      "November",     "December",
                                     "Spring (MAM)", "Summer (JJA)", "Autumn (SON)", "Winter (DJF)"};
// Indexed by the schedule's day: 0 is Sunday, 7 to 10 are groups of days, so 9 stands for Monday,
// Wednesday and Friday. GetDayOfWeekName's bound has to follow the length.
const char* const kDayNames[11] = {"Sunday",   "Monday", "Tuesday",          "Wednesday",     "Thursday",
                                   "Friday",   "Saturday", "Weekdays (MTWTF)", "Weekends (SS)", "Monday, Wednesday, Friday",
                                   "Tuesday, Thursday"};
}  // namespace

// The column counts from 1 and its sign gives the direction, so 0 can never stand for a column: -3
// sorts column index 2, the type, in descending order. Form IDs compare as numbers, the rest by
// displayed text without regard to case.
int QRNPackage::ComparePackagesForSort(const QRNPackage* a, const QRNPackage* b, int32_t column) {
  // Null goes last in both directions, because this returns before the sign is applied.
  if (a == nullptr || b == nullptr) return a == b ? 0 : a == nullptr ? 1 : -1;
  const int sign = column < 0 ? -1 : 1;
  const int32_t index = (column < 0 ? -column : column) - 1;
  int result = 0;
  if (index == 1) {
    result = a->GetFormID() < b->GetFormID() ? -1 : a->GetFormID() > b->GetFormID() ? 1 : 0;
  } else {
    char first[512];
    char second[512];
    // A column of 0 gives index -1, which is taken as the first column.
    a->GetColumnText(uint32_t(index < 0 ? 0 : index), first, sizeof first);
    b->GetColumnText(uint32_t(index < 0 ? 0 : index), second, sizeof second);
    result = strcasecmp(first, second);
    result = result < 0 ? -1 : result > 0 ? 1 : 0;
  }
  return sign * result;
}

// Null for an index outside the table; GetColumnText shows that as "Any".
const char* QRNPackage::GetMonthName(int32_t month) { return month >= 0 && month < 16 ? kMonthNames[month] : nullptr; }
const char* QRNPackage::GetDayOfWeekName(int32_t day) { return day >= 0 && day < 11 ? kDayNames[day] : nullptr; }

// Writes one cell of the package list. The buffer is emptied first, so an unknown column gives an
// empty string, and longer text is cut to size. ComparePackagesForSort uses the same text, so a
// change of format also changes the sort order.
void QRNPackage::GetColumnText(uint32_t column, char* buffer, uint32_t size) const {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  QXString text;
  switch (column) {
    case 0:
      // The marks follow the editor ID: a star for altered, a D for deleted, both if both apply.
      std::snprintf(buffer, size, "%s%s%s", GetFormEditorID(), IsAltered() ? " *" : "", IsDeleted() ? " D" : "");
      return;
    case 1:
      std::snprintf(buffer, size, "%08X", GetFormID());
      return;
    case 2:
      std::snprintf(buffer, size, "%s", GetObjectTypeName());
      return;
    case 3: {
      const char* name = GetDayOfWeekName(m_schedule.m_dayOfWeek);
      std::snprintf(buffer, size, "%s", name != nullptr ? name : "Any");
      return;
    }
    case 4: {
      const char* name = GetMonthName(m_schedule.m_month);
      std::snprintf(buffer, size, "%s", name != nullptr ? name : "Any");
      return;
    }
    case 5:
      if (m_schedule.m_date < 1) {
        std::snprintf(buffer, size, "Any");
      } else {
        std::snprintf(buffer, size, "%i", int(m_schedule.m_date));
      }
      return;
    case 6:
      if (m_schedule.m_hour < 0) {
        std::snprintf(buffer, size, "Any");
      } else {
        // An hour without a minute counts as the full hour: hour 8 with minute -1 shows 8:00, with
        // minute 5 it shows 8:05.
        std::snprintf(buffer, size, "%i:%02i", int(m_schedule.m_hour), m_schedule.m_minute < 0 ? 0 : int(m_schedule.m_minute));
      }
      return;
    case 7:
      if (m_schedule.m_duration > 0) {
        // The stored duration is divided by 60, so 90 shows as 1.500000.
        std::snprintf(buffer, size, "%f", double(m_schedule.m_duration) / 60.0);
      } else {
        std::snprintf(buffer, size, "None");
      }
      return;
    case 8:
      if (m_target == nullptr) {
        std::snprintf(buffer, size, "N/A");
        return;
      }
      m_target->GetText(text, this);
      std::snprintf(buffer, size, "%s", text.c_str());
      return;
    case 9:
      if (m_location == nullptr) {
        std::snprintf(buffer, size, "N/A");
        return;
      }
      m_location->GetText(text, this);
      std::snprintf(buffer, size, "%s", text.c_str());
      return;
    case 10: {
      std::string conditions;
      // The texts of all conditions are gathered in one string before it is cut to the buffer's
      // size.
      for (const QRNConditionItem& item : m_conditions.GetItems()) item.BuildText(conditions, 0xFF);
      std::snprintf(buffer, size, "%s", conditions.c_str());
      return;
    }
    default:
      return;
  }
}
