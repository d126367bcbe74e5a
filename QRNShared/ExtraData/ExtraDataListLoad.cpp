// ExtraDataList::LoadChunk: reads one extra-data sub-record into the list.
// Form IDs are stored as read (reversed first when the file needs it) and
// resolved by InitItem after all files are loaded. A sub-record shorter than
// its layout leaves the remaining fields at their defaults; a longer one is
// read up to the layout's size and reported. Nothing is ever read past the
// sub-record.

#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/ExtraData/ExtraDataListInternal.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXCurrent.h"
#include "QXMain/QXOcclusionPlane.h"
#include "QXMain/QXPortal.h"
#include "Platform/Gamebryo/NiQuaternion.h"

#include <cmath>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Raw IDs live in the pointer fields until resolution.
template <class T>
T* IDAsPointer(uint32_t formID) {
  // The ID is widened to pointer width before the cast. The result is only a number in pointer
  // form, so it must not be dereferenced before resolution.
  return reinterpret_cast<T*>(static_cast<uintptr_t>(formID));
}

// The current sub-record's data, copied into a zeroed layout of a fixed size.
class ChunkReader {
 public:
  // Copies at most layoutSize bytes; what the sub-record doesn't supply stays zero from the
  // initialiser of m_data. With a layout of 8 and a 6-byte sub-record, m_size is 6, Word(0) is
  // complete and the last two bytes behind Word(4) are zero. The file position is not changed.
  ChunkReader(QRNFile* file, uint32_t layoutSize) : m_swap(file->NeedsByteSwap()) {
    const uint32_t size = file->GetChunkSize();
    const uint8_t* data = file->GetChunkPointer();
    m_size = size < layoutSize ? size : layoutSize;
    // A layout larger than the buffer is treated as empty instead of overrunning m_data. The
    // largest layout asked for here is 36 bytes, so a new one above 64 needs a bigger buffer.
    if (layoutSize > sizeof m_data) m_size = 0;
    if (data != nullptr && m_size != 0) std::memcpy(m_data, data, m_size);
    if (size > layoutSize) {
      const uint32_t code = file->GetChunkType();
      // The characters are taken from the low byte upwards, and the fifth element ends the string
      // for %s.
      char name[5] = {char(code), char(code >> 8), char(code >> 16), char(code >> 24), 0};
      ReportWarning(WarningCategory::MasterFile,
                    "Extra data sub-record %s is %u bytes long, expected at most %u. The rest is ignored.", name, size,
                    layoutSize);
    }
  }
  // The offset is not checked against m_size: a field beyond the sub-record reads as zero. Callers
  // must keep offset + 4 within the 64-byte buffer.
  uint32_t Word(uint32_t offset) const { return QRNRecordBuffer::GetUInt32(m_data + offset, m_swap); }
  // Reads the word without swapping even when the file needs it, so the bytes keep their stored
  // order. The last word of XPSL and the two further words of XLOC are read this way.
  uint32_t RawWord(uint32_t offset) const { return QRNRecordBuffer::GetUInt32(m_data + offset, false); }
  uint16_t Short(uint32_t offset) const { return QRNRecordBuffer::GetUInt16(m_data + offset, m_swap); }
  // The bits are swapped as an integer and only then copied into the float, so a half-swapped
  // pattern never passes through a floating-point value.
  float Float(uint32_t offset) const {
    const uint32_t bits = Word(offset);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  // A word that is only there when the sub-record holds it; fallback otherwise.
  float FloatOr(uint32_t offset, float fallback) const { return m_size >= offset + 4 ? Float(offset) : fallback; }
  // A word counts as present only when all four of its bytes are. With m_size 6, WordOr(4, 1)
  // needs 8 bytes and returns 1. A stored zero is returned as zero, not replaced by the fallback.
  uint32_t WordOr(uint32_t offset, uint32_t fallback) const { return m_size >= offset + 4 ? Word(offset) : fallback; }
  uint8_t Byte(uint32_t offset) const { return m_data[offset]; }
  // This is the length after clipping to the layout, so it can't reveal that a sub-record was too
  // long. Cases that choose between layouts ask the file for its chunk size instead.
  uint32_t GetSize() const { return m_size; }

 private:
  uint8_t m_data[64] = {};
  uint32_t m_size = 0;
  bool m_swap;
};

// An empty sub-record gives 0. The current sub-record stays current, so reading it twice gives the
// same value.
uint32_t ReadWord(QRNFile* file) { return ChunkReader(file, 4).Word(0); }
float ReadFloat(QRNFile* file) { return ChunkReader(file, 4).Float(0); }

// Moves on to the partner sub-record; false at the end of the record.
bool NextChunk(QRNFile* file) { return file->NextChunk() && file->GetChunkType() != 0; }

// Unlike the other loaders here, this one resolves the form IDs at once, because it looks the
// regions up while loading. The handler's region list must therefore already hold them.
void LoadRegionList(ExtraDataList& list, QRNFile* file) {
  const uint32_t size = file->GetChunkSize();
  // A size that is no multiple of 4 rejects the whole sub-record: 10 bytes load nothing, not two
  // regions. A size of 0 passes and sets an empty list.
  if (size % 4 != 0) {
    ReportWarning(WarningCategory::MasterFile, "Invalid Extra Data - Region List in file \"%s\".", file->GetFileName());
    return;
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) {
    QX_REPORT("QXTSingletonSDMBase isn't initialized yet.");
    return;
  }
  const uint8_t* data = file->GetChunkPointer();
  const QRNRegionList* known = handler->GetRegionList();
  auto* regions = new QRNRegionList();
  for (uint32_t index = 0; index < size / 4 && data != nullptr; ++index) {
    uint32_t formID = QRNRecordBuffer::GetUInt32(data + index * 4, file->NeedsByteSwap());
    // The ID is adjusted in place for the file's load order; FindRegion below has to be given the
    // adjusted value, not the stored one.
    ResolveFormIDLoadOrder(formID, file);
    QRNForm* region = known != nullptr ? known->FindRegion(formID) : nullptr;
    // IDs of unknown regions are dropped without a report, so the list can be shorter than the
    // sub-record.
    if (region == nullptr) continue;
    regions->AddRegion(region);
    // A region met first in a worldspace's records belongs to that worldspace.
    auto* typed = dynamic_cast<QRNRegion*>(region);
    if (typed != nullptr && typed->GetWorldSpace() == nullptr) {
      // If the current worldspace is null or another kind of form, the cast yields null and the
      // region stays unclaimed, so a later load can still claim it.
      typed->SetWorldSpace(dynamic_cast<QRNWorldSpace*>(QRNLoadContext::s_currentWorldSpace));
    }
  }
  list.SetRegionList(regions);
}

// Moves on to the next sub-record only when it is of the given type, so that
// a group cut short leaves the foreign sub-record current for the owner's
// own loader (which moves on from it and so reads the one after it next).
bool NextOfType(QRNFile* file, uint32_t code) { return file->PeekNextChunkType() == code && NextChunk(file); }

// The first word packs four things: bits 0-13 are the number of linked rooms, bit 14 announces
// INAM, bit 15 announces LNAM and bits 16-23 are the flag byte. For 0x0001C002 the flag is 1, both
// sub-records are announced and two XLRM are expected.
void LoadRoomData(ExtraDataList& list, QRNFile* file) {
  auto record = std::make_unique<RoomRecord>();
  const uint32_t value = ReadWord(file);
  record->m_flag = static_cast<uint8_t>(value >> 16);
  const uint32_t count = value & 0x3FFF;
  // LNAM is tried before INAM, so the file must hold them in that order. The bit is tested first,
  // so an unannounced LNAM is not consumed; an announced one that isn't next leaves the field at
  // its default.
  if ((value & (1u << 15)) != 0 && NextOfType(file, MakeChunkID("LNAM"))) {
    record->m_lightingTemplate = IDAsPointer<QRNForm>(ReadWord(file));
  }
  if ((value & (1u << 14)) != 0 && NextOfType(file, MakeChunkID("INAM"))) {
    record->m_imageSpace = IDAsPointer<QRNForm>(ReadWord(file));
  }
  // The group takes its linked rooms and passes over inner XRMR; it stops
  // at anything else, which the owner reads.
  for (uint32_t taken = 0; taken < count;) {
    // The type is peeked before moving, because a foreign sub-record must not become current. Only
    // XLRM raises taken: with a count of 2, the run XLRM, XRMR, XLRM is consumed whole.
    const uint32_t next = file->PeekNextChunkType();
    if (next != MakeChunkID("XLRM") && next != MakeChunkID("XRMR")) break;
    NextChunk(file);
    if (next == MakeChunkID("XRMR")) continue;
    record->m_linkedRooms.PushFront(ReadWord(file));
    ++taken;
  }
  // The record is set even when the group was cut short, with the rooms read up to that point.
  list.SetRoomRefData(std::move(record));
}

// Moves on to the partner sub-record of a group; false (reported) when the
// next sub-record is another one, which then stays for the owner to read.
bool NextPartner(QRNFile* file, uint32_t partner, const char* message) {
  // On failure the file has not moved, so the caller must stop: a further read would return the
  // first sub-record's data again.
  if (NextOfType(file, partner)) return true;
  QX_REPORT(message);
  return false;
}

// Components beyond the end of the sub-record are zero: 8 bytes give x and y, with z at 0.
QRNPoint3 ReadVector(QRNFile* file) {
  const ChunkReader reader(file, 12);
  QRNPoint3 vector;
  vector.x = reader.Float(0);
  vector.y = reader.Float(4);
  vector.z = reader.Float(8);
  return vector;
}

// XPTL and XOCP: two sizes, the centre, a rotation axis and an angle.
struct ShapeChunk {
  float m_first = 0.0f;
  float m_second = 0.0f;
  NiPoint3 m_centre;
  NiMatrix3 m_rotation;
};

// The layout is 36 bytes: sizes at 0 and 4, centre at 8 to 16, axis at 20 to 28, angle at 32. The
// sizes are returned as stored; the callers halve them.
ShapeChunk ReadShapeChunk(QRNFile* file) {
  const ChunkReader reader(file, 36);
  ShapeChunk shape;
  shape.m_first = reader.Float(0);
  shape.m_second = reader.Float(4);
  shape.m_centre = NiPoint3(reader.Float(8), reader.Float(12), reader.Float(16));
  NiPoint3 axis(reader.Float(20), reader.Float(24), reader.Float(28));
  const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  // A zero axis, which is also what a sub-record ending before the axis gives, has no direction
  // and would divide by zero. The rotation then stays as its constructor left it.
  if (length > 0.0f) {
    // FromAngleAxis expects an axis of unit length. An axis of (0, 3, 4) has length 5 and becomes
    // (0, 0.6, 0.8).
    axis = NiPoint3(axis.x / length, axis.y / length, axis.z / length);
    NiQuaternion rotation;
    rotation.FromAngleAxis(reader.Float(32), axis);
    rotation.ToRotation(shape.m_rotation);
  }
  return shape;
}

// The layout is 32 bytes: three extents, four colour floats and, at offset 28, the word that tells
// Create which primitive to build.
void LoadPrimitive(ExtraDataList& list, QRNFile* file, const QRNForm* owner) {
  const ChunkReader reader(file, 32);
  const NiPoint3 bounds(reader.Float(0), reader.Float(4), reader.Float(8));
  VLTPrimitive::Colour colour;
  colour.r = reader.Float(12);
  colour.g = reader.Float(16);
  colour.b = reader.Float(20);
  colour.a = reader.Float(24);
  std::unique_ptr<VLTPrimitive> primitive = VLTPrimitive::Create(reader.Word(28), bounds, colour);
  // This only warns; the primitive is still added. The length of the whole vector is tested, so
  // extents of (5, 0, 0) are not reported.
  if (std::sqrt(bounds.x * bounds.x + bounds.y * bounds.y + bounds.z * bounds.z) < 0.001f) {
    ReportWarning(WarningCategory::MasterFile, "Primitive with zero extents encountered for reference %08X",
                  owner != nullptr ? owner->GetFormID() : 0u);
  }
  // Leaving before the removal below means that a primitive already in the list survives when
  // Create returns none.
  if (primitive == nullptr) return;
  list.RemovePrimitive();
  list.AddPrimitive(std::move(primitive));
}

// An extra that already has a record is loaded into again; one without a record is replaced, so
// GetRecord can be used below without a further test.
void LoadRagDollData(ExtraDataList& list, QRNFile* file) {
  ExtraRagDollData* extra = list.Find<ExtraRagDollData>();
  if (extra == nullptr || extra->GetRecord() == nullptr) {
    if (extra != nullptr) list.RemoveExtra(extra, true);
    auto record = std::make_unique<RagDollData>();
    record->Initialize();
    extra = static_cast<ExtraRagDollData*>(list.AddExtra(new ExtraRagDollData(std::move(record))));
  }
  if (!extra->GetRecord()->Load(file)) {
    ReportWarning(WarningCategory::MasterFile, "Failed to load RagDoll Data.");
    // The whole extra goes, even if it was there before this sub-record, so that a partly read
    // record does not stay in the list.
    list.RemoveExtra(extra, true);
  }
}

// XAPD, XAPR and XACR all go through this, so they share one extra and can arrive in any order.
ExtraActivateRef* GetOrCreateActivateRef(ExtraDataList& list) {
  ExtraActivateRef* extra = list.Find<ExtraActivateRef>();
  if (extra == nullptr) extra = static_cast<ExtraActivateRef*>(list.AddExtra(new ExtraActivateRef()));
  return extra;
}

}  // namespace

// Expects the file to stand on the sub-record to load. Most cases read just that one, but groups
// such as XRMR, XCZR, XCZC and XWCN move the file on to their last consumed partner. The caller
// must therefore advance from wherever the file stands afterwards, not from where it stood before.
void ExtraDataList::LoadChunk(QRNFile* file, QRNForm* owner) {
  if (file == nullptr) return;
  EXTRA_DATA_MEMORY_CONTEXT();
  // The type is kept because group cases move the file on, after which GetChunkType would name the
  // partner.
  const uint32_t code = file->GetChunkType();
  switch (code) {
    case MakeChunkID("XCWT"): SetCellWaterType(IDAsPointer<QRNForm>(ReadWord(file))); break;
    case MakeChunkID("XCLR"): LoadRegionList(*this, file); break;
    case MakeChunkID("XCMO"): SetCellMusicType(IDAsPointer<QRNForm>(ReadWord(file))); break;
    case MakeChunkID("XCCM"): SetCellSkyRegion(IDAsPointer<QRNForm>(ReadWord(file))); break;
    case MakeChunkID("XACT"): SetActionFlags(ReadWord(file)); break;
    case MakeChunkID("XLOD"): {
      const ChunkReader reader(file, 12);
      // An 8-byte sub-record gets kDefaultThird for the third value, not the zero that Float would
      // give.
      SetDistantData(reader.Word(0), reader.Word(4), reader.FloatOr(8, ExtraDistantData::kDefaultThird));
      break;
    }
    case MakeChunkID("XPSL"): {
      const ChunkReader reader(file, 20);
      QRNPoint3 position;
      position.x = reader.Float(4);
      position.y = reader.Float(8);
      position.z = reader.Float(12);
      SetPackageStartLocation(IDAsPointer<QRNForm>(reader.Word(0)), nullptr, position, reader.RawWord(16));
      break;
    }
    case MakeChunkID("XLCM"): SetLevCreaModifier(int32_t(ReadWord(file))); break;
    case MakeChunkID("XOWN"): SetOwner(IDAsPointer<QRNForm>(ReadWord(file))); break;
    case MakeChunkID("XGLB"): SetGlobal(IDAsPointer<QRNForm>(ReadWord(file))); break;
    case MakeChunkID("XRNK"): SetRank(int32_t(ReadWord(file))); break;
    case MakeChunkID("XCNT"): SetCount(int32_t(ReadWord(file))); break;
    // The file stores health as a signed integer, so the cast to int32_t must come before the one
    // to float: 0xFFFFFFFF becomes -1, not about 4.29 billion.
    case MakeChunkID("XHLT"): SetHealth(static_cast<float>(int32_t(ReadWord(file)))); break;
    case MakeChunkID("XTIM"): SetTimeLeft(ReadFloat(file)); break;
    case MakeChunkID("XCHG"): SetCharge(ReadFloat(file)); break;
    case MakeChunkID("XLOC"): {
      const ChunkReader reader(file, 20);
      // A lock already in the list is updated, not replaced, so fields that a short sub-record
      // doesn't reach keep their earlier values.
      LockRecord* record = GetLock();
      if (record == nullptr) record = static_cast<ExtraLock*>(SetLock(std::make_unique<LockRecord>()))->GetRecord();
      const uint32_t size = reader.GetSize();
      // Each field is set only when the sub-record is long enough. Of 12 bytes, level, key and
      // flags are taken and both further words are left alone; bytes 1-3 and 9-11 are not used.
      if (size >= 1) record->m_level = reader.Byte(0);
      if (size >= 8) record->m_key = IDAsPointer<QRNForm>(reader.Word(4));
      if (size >= 9) record->m_flags = reader.Byte(8);
      if (size >= 16) record->m_further[0] = reader.RawWord(12);
      if (size >= 20) record->m_further[1] = reader.RawWord(16);
      break;
    }
    case MakeChunkID("XSED"): {
      const uint32_t size = file->GetChunkSize();
      // A 4-byte seed is an integer whose low byte counts, so it must be swapped first: 00 00 00
      // 07 in a file that needs swapping gives 7, while its first byte would give 0. With any
      // other size the first byte is the seed, and an empty sub-record gives 0.
      const uint8_t seed = size == 4 ? static_cast<uint8_t>(ReadWord(file)) : ChunkReader(file, 1).Byte(0);
      SetSeed(seed);
      break;
    }
    case MakeChunkID("XESP"): {
      const ChunkReader reader(file, 8);
      const ExtraRefHandle parent(reader.Word(0));
      SetEnableStateParent(parent);
      // A sub-record of only 4 bytes sets the parent with flags of 0.
      SetEnableStateParentFlags(reader.Byte(4));
      break;
    }
    case MakeChunkID("XRTM"): SetRandomTeleportMarker(IDAsPointer<QRNObjectREFR>(ReadWord(file))); break;
    case MakeChunkID("XPSN"):
      QX_REPORT("This case should not occur. Handling form ID as an AlchemyItem will crash.");
      // The count starts at 1 and is overwritten by a later XPSC.
      SetPoison(IDAsPointer<QRNForm>(ReadWord(file)), 1);
      break;
    case MakeChunkID("XPSC"):
      // XPSC only changes a poison that is already there, so it has an effect only after XPSN;
      // otherwise it is ignored.
      if (ExtraPoison* poison = Find<ExtraPoison>()) poison->m_count = ReadWord(file);
      break;
    case MakeChunkID("XSPC"): SetSpawnContainer(ExtraRefHandle(ReadWord(file))); break;
    case MakeChunkID("XCIM"): SetCellImageSpace(IDAsPointer<QRNForm>(ReadWord(file))); break;
    case MakeChunkID("XNDP"): {
      const ChunkReader reader(file, 8);
      // The old portal is removed first, so this sub-record replaces it. The new one is passed as
      // the address of a local, which ends with this case.
      RemoveNavMeshPortal();
      const ExtraNavMeshPortal portal(reader.Word(0), reader.Short(4));
      AddNavMeshPortal(&portal);
      break;
    }
    case MakeChunkID("XRDS"): SetRadius(ReadFloat(file)); break;
    case MakeChunkID("XMBR"): SetMultiBoundRef(IDAsPointer<QRNObjectREFR>(ReadWord(file))); break;
    case MakeChunkID("XEMI"): SetEmittanceSource(IDAsPointer<QRNForm>(ReadWord(file))); break;
    case MakeChunkID("XRDO"): {
      const ChunkReader reader(file, 16);
      RadioRecord record;
      record.m_words[0] = reader.WordOr(0, 0);
      // This word falls back to 1, the others to 0. A 4-byte sub-record gives its own first word,
      // then 1, 0 and a null reference.
      record.m_words[1] = reader.WordOr(4, 1);
      record.m_words[2] = reader.WordOr(8, 0);
      record.m_positionReference = IDAsPointer<QRNObjectREFR>(reader.WordOr(12, 0));
      SetRadioData(&record);
      break;
    }
    case MakeChunkID("XCLP"): {
      const ChunkReader reader(file, 8);
      SetLinkColor(0, reader.Word(0));
      SetLinkColor(1, reader.Word(4));
      break;
    }
    // The count of 999 holds until an XAMC overwrites it. As with poison, the count must follow
    // the form, since XAMC does nothing without an ammo extra.
    case MakeChunkID("XAMT"): SetAmmo(IDAsPointer<QRNForm>(ReadWord(file)), 999); break;
    case MakeChunkID("XAMC"):
      if (ExtraAmmo* ammo = GetAmmo()) ammo->m_count = ReadWord(file);
      break;
    case MakeChunkID("XTRI"): {
      auto record = std::make_unique<CollisionRecord>();
      // The default layer applies only when fewer than four bytes are present; a stored layer of 0
      // is kept.
      record->m_layer = ChunkReader(file, 4).WordOr(0, CollisionRecord::kDefaultLayer);
      SetCollisionData(std::move(record));
      break;
    }
    case MakeChunkID("XEZN"): SetEncounterZone(IDAsPointer<QRNForm>(ReadWord(file))); break;
    case MakeChunkID("XORD"): {
      const ChunkReader reader(file, 16);
      auto record = std::make_unique<OcclusionPlaneRecord>();
      for (uint32_t index = 0; index < 4; ++index) record->m_neighbours[index].SetValue(reader.Word(index * 4));
      SetOcclusionPlaneRefData(std::move(record));
      break;
    }
    case MakeChunkID("XPOD"): {
      const ChunkReader reader(file, 8);
      auto record = std::make_unique<PortalSidesRecord>();
      record->m_sides[0].SetValue(reader.Word(0));
      record->m_sides[1].SetValue(reader.Word(4));
      SetPortalRefData(std::move(record));
      break;
    }
    case MakeChunkID("XHLP"): SetHealthPerc(ReadFloat(file)); break;
    case MakeChunkID("XRMR"): LoadRoomData(*this, file); break;
    case MakeChunkID("XHOR"): SetHorse(ExtraRefHandle(ReadWord(file))); break;
    // The presence of the sub-record is the setting; its contents are not read.
    case MakeChunkID("XIS2"): SetIgnoredBySandbox(true); break;
    case MakeChunkID("XCAS"): SetCellAcousticSpace(IDAsPointer<QRNForm>(ReadWord(file))); break;
    case MakeChunkID("XLCN"): SetLocation(IDAsPointer<QRNForm>(ReadWord(file))); break;
    case MakeChunkID("XLRT"): SetLocationRefType(IDAsPointer<QRNForm>(ReadWord(file))); break;
    case MakeChunkID("XLIB"): SetLeveledItemBase(IDAsPointer<QRNForm>(ReadWord(file))); break;
    case MakeChunkID("XLIG"): {
      const ChunkReader reader(file, 16);
      for (uint32_t index = 0; index < 4; ++index) {
        // Each value has its own default: 8 bytes supply values 0 and 1, while 2 and 3 come from
        // kDefaults.
        SetLightValue(index, reader.FloatOr(index * 4, ExtraLightData::kDefaults[index]));
      }
      break;
    }
    case MakeChunkID("XHTW"): SetHeadTrackingWeight(ReadFloat(file)); break;
    case MakeChunkID("XFVC"): SetFavorCost(ReadFloat(file)); break;
    case MakeChunkID("XALP"): {
      const uint16_t value = ChunkReader(file, 2).Short(0);
      // The low byte is the first argument and the high byte the second: 0x80FF gives 255 and 128.
      // The swap has to be done on the 16-bit value before it is split.
      SetAlphaCutoff(static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8));
      break;
    }
    case MakeChunkID("XILL"): SetLockList(IDAsPointer<QRNForm>(ReadWord(file))); break;
    case MakeChunkID("XTNM"): SetTeleportName(IDAsPointer<QRNForm>(ReadWord(file))); break;
    case MakeChunkID("XATR"): SetAttachRef(ExtraRefHandle(ReadWord(file))); break;
    case MakeChunkID("XCGD"): {
      const uint32_t size = file->GetChunkSize();
      const uint8_t* data = file->GetChunkPointer();
      // An empty sub-record leaves an existing buffer as it was. The data bypasses ChunkReader
      // because its length is free and may exceed 64 bytes; it is passed on without swapping.
      if (size == 0 || data == nullptr) break;
      ExtraGIDBuffer* extra = Find<ExtraGIDBuffer>();
      if (extra == nullptr) extra = static_cast<ExtraGIDBuffer*>(AddExtra(new ExtraGIDBuffer()));
      extra->SetBuffer(data, size);
      break;
    }
    case MakeChunkID("XLKR"): {
      const uint32_t size = file->GetChunkSize();
      // There are two layouts: 4 bytes hold only the reference, and the keyword is then null;
      // otherwise the keyword is at 0 and the reference at 4. The size decides both offsets, so
      // the tests below must agree with this one.
      const ChunkReader reader(file, size == 4 ? 4 : 8);
      QRNForm* keyword = size == 4 ? nullptr : IDAsPointer<QRNForm>(reader.Word(0));
      QRNObjectREFR* reference = IDAsPointer<QRNObjectREFR>(reader.Word(size == 4 ? 0 : 4));
      ExtraLinkedRef* extra = Find<ExtraLinkedRef>();
      if (extra == nullptr) extra = static_cast<ExtraLinkedRef*>(AddExtra(new ExtraLinkedRef()));
      extra->SetLink(keyword, reference);
      break;
    }
    case MakeChunkID("XAPD"): {
      const uint32_t size = file->GetChunkSize();
      // As with the seed, a 4-byte value is swapped as a word before its low byte is taken; any
      // other size uses the first byte.
      const uint8_t flags = size == 4 ? static_cast<uint8_t>(ReadWord(file)) : ChunkReader(file, 1).Byte(0);
      GetOrCreateActivateRef(*this)->m_flags = flags;
      break;
    }
    case MakeChunkID("XAPR"): {
      const ChunkReader reader(file, 8);
      // The parent is added to those already held, so a run of XAPR builds up a list in one extra.
      // The flags are left untouched.
      GetOrCreateActivateRef(*this)->PushParent(reader.Word(0), reader.Float(4));
      break;
    }
    case MakeChunkID("XACR"): {
      const ChunkReader reader(file, 12);
      ExtraActivateRef* extra = GetOrCreateActivateRef(*this);
      extra->PushParent(reader.Word(0), reader.Float(4));
      // XACR carries a parent and the flags together, so each one overwrites flags set earlier by
      // XACR or XAPD.
      extra->m_flags = reader.Byte(8);
      break;
    }
    case MakeChunkID("XWEM"): {
      const uint32_t size = file->GetChunkSize();
      const uint8_t* data = file->GetChunkPointer();
      if (size == 0 || data == nullptr) break;
      // The text ends at its zero or at the end of the sub-record, whichever comes first.
      std::string path(reinterpret_cast<const char*>(data), size);
      // std::string keeps a zero after its last character, so strlen stops even when the
      // sub-record has no terminator. The five bytes "ab", zero, "cd" give "ab".
      path.resize(std::strlen(path.c_str()));
      // An empty path leaves the present map in place, because the removal comes after this test.
      if (path.empty()) break;
      RemoveCellWaterEnvMap();
      SetCellWaterEnvMap(path.c_str());
      break;
    }
    case MakeChunkID("XLTW"): {
      // For an owner with a water type the sub-record is passed over before an extra is created. A
      // null owner counts as having none.
      if (owner != nullptr && owner->HasWaterType()) break;
      const uint32_t formID = ReadWord(file);
      ExtraLitWaterRefs* extra = Find<ExtraLitWaterRefs>();
      if (extra == nullptr) extra = static_cast<ExtraLitWaterRefs*>(AddExtra(new ExtraLitWaterRefs()));
      extra->AddUnique(IDAsPointer<QRNObjectREFR>(formID));
      break;
    }
    case MakeChunkID("XTEL"): {
      ExtraTeleport* extra = Find<ExtraTeleport>();
      if (extra == nullptr) extra = static_cast<ExtraTeleport*>(AddExtra(new ExtraTeleport()));
      extra->GetData()->Load(file);
      break;
    }
    case MakeChunkID("XMRK"): {
      // The marker data reads its FNAM, FULL and TNAM itself.
      ExtraMapMarker* extra = Find<ExtraMapMarker>();
      if (extra == nullptr) extra = static_cast<ExtraMapMarker*>(AddExtra(new ExtraMapMarker()));
      extra->GetData()->Load(file);
      break;
    }
    case MakeChunkID("XMBO"): {
      auto data = std::make_unique<MultiBoundMarkerData>();
      data->Load(file);
      SetMultiBoundData(std::move(data));
      break;
    }
    case MakeChunkID("XPWR"): {
      if (owner != nullptr && owner->HasWaterType()) break;
      const uint32_t formID = ReadWord(file);
      ExtraReflectorRefs* extra = Find<ExtraReflectorRefs>();
      if (extra == nullptr) extra = static_cast<ExtraReflectorRefs*>(AddExtra(new ExtraReflectorRefs()));
      // The reflector is kept as a plain number, while XLTW stores its ID in pointer form.
      extra->AddUnique(formID);
      break;
    }
    case MakeChunkID("XCVL"): SetCurrentZoneVectorL(ReadVector(file)); break;
    case MakeChunkID("XCVR"): SetCurrentZoneVectorR(ReadVector(file)); break;
    case MakeChunkID("XCZR"):
    case MakeChunkID("XCZC"): {
      const bool cell = code == MakeChunkID("XCZC");
      // The ID must be read before NextPartner, which makes XCZA the current sub-record.
      const uint32_t formID = ReadWord(file);
      if (!NextPartner(file, MakeChunkID("XCZA"),
                       cell ? "Expected XCZA chunk after XCZC chunk." : "Expected XCZA chunk after XCZR chunk.")) {
        break;
      }
      // Tested only after the move to XCZA, so that a zero ID still consumes its partner and the
      // owner doesn't meet a lone XCZA.
      if (formID == 0) break;
      const uint32_t number = ReadWord(file);
      if (cell) {
        // The cell's action is stored as number + 1, so action 0 becomes 1 and differs from a null
        // pointer. The map below stores the number unchanged, so code that reads them must treat
        // the two differently.
        SetCurrentZoneCell(IDAsPointer<QRNObjectCELL>(formID), IDAsPointer<QXCurrentAction>(number + 1));
      } else {
        GetCurrentZoneMap(true)->Insert(formID, IDAsPointer<QXCurrentAction>(number));
      }
      break;
    }
    case MakeChunkID("XWCN"): {
      // The count comes from XWCN and the units from XWCU, so it must be read before the file
      // moves on.
      const uint32_t count = ReadWord(file);
      if (!NextPartner(file, MakeChunkID("XWCU"), "Expected XWCD chunk.")) break;
      if (count == 0) break;
      // Only the whole units the sub-record holds are read.
      const uint32_t available = file->GetChunkSize() / sizeof(QXCurrentVector);
      // With 16-byte units, a count of 3 and 40 bytes of data, two units are read and the last 8
      // bytes are ignored. Taking the smaller number also keeps a large stored count from sizing
      // the vector.
      const uint32_t used = count < available ? count : available;
      if (used < count) {
        ReportWarning(WarningCategory::MasterFile, "Extra data sub-record XWCU holds %u of %u current units.", used,
                      count);
      }
      const uint8_t* data = file->GetChunkPointer();
      std::vector<QXCurrentVector> units(used);
      for (uint32_t index = 0; index < used && data != nullptr; ++index) {
        // Each lane is swapped as a word of its own, which a copy of the whole unit could not do.
        // The stride of 16 below must match the size of QXCurrentVector.
        float* lanes[4] = {&units[index].x, &units[index].y, &units[index].z, &units[index].w};
        for (uint32_t lane = 0; lane < 4; ++lane) {
          const uint32_t bits = QRNRecordBuffer::GetUInt32(data + index * 16 + lane * 4, file->NeedsByteSwap());
          std::memcpy(lanes[lane], &bits, sizeof bits);
        }
      }
      ExtraWaterData* extra = Find<ExtraWaterData>();
      if (extra == nullptr) extra = static_cast<ExtraWaterData*>(AddExtra(new ExtraWaterData()));
      extra->SetCurrent(std::make_unique<QXCurrent>(units.data(), used, QXCurrent::kDefaultCapacity));
      break;
    }
    case MakeChunkID("XPRM"): LoadPrimitive(*this, file, owner); break;
    case MakeChunkID("XRGD"):
    case MakeChunkID("XRGB"): LoadRagDollData(*this, file); break;
    // Each XPRD starts new patrol data, so it must come before the XPPA that fills in the rest.
    case MakeChunkID("XPRD"): SetPatrolRefData(std::make_unique<PatrolPointData>(ReadFloat(file))); break;
    case MakeChunkID("XPPA"): {
      // The patrol data reads its INAM and PDTO (or older TNAM) itself.
      PatrolPointData* patrol = GetPatrolRefData();
      // Without an earlier XPRD there is nothing to fill, and the file is not moved.
      if (patrol == nullptr) break;
      const uint32_t next = file->PeekNextChunkType();
      if ((next == MakeChunkID("INAM") || next == MakeChunkID("PDTO") || next == MakeChunkID("TNAM")) &&
          NextChunk(file)) {
        // LoadIdleAndTopic is called with the first partner already current, which is why the file
        // moves only after the peek has recognised it.
        patrol->LoadIdleAndTopic(file);
      }
      break;
    }
    // A repeated XMBP adds nothing, and its contents are not read.
    case MakeChunkID("XMBP"):
      // The multibound node itself comes with the reference's 3D.
      if (Find<ExtraMultiBound>() == nullptr) AddExtra(new ExtraMultiBound());
      break;
    case MakeChunkID("XOCP"): {
      // The file holds the two sizes of a plane; a box marker rebuilds its shape with its 3D.
      const ShapeChunk shape = ReadShapeChunk(file);
      // The file stores full sizes and the plane takes halves: 200 by 100 becomes 100 and 50.
      SetOcclusionShape(new QXOcclusionPlane(shape.m_centre, shape.m_first * 0.5f, shape.m_second * 0.5f,
                                             shape.m_rotation));
      break;
    }
    case MakeChunkID("XPTL"): {
      const ShapeChunk shape = ReadShapeChunk(file);
      // The sizes are halved as for XOCP.
      SetPortal(new QXPortal(shape.m_centre, shape.m_first * 0.5f, shape.m_second * 0.5f, shape.m_rotation));
      break;
    }
    default:
      // Every signature of no extra is passed over.
      break;
  }
}

namespace {

// The sub-records that cells and references hand to their extra-data lists.
constexpr const char kExtraSignatures[][5] = {
    "RNAM", "XACR", "XACT", "XALP", "XAMC", "XAMT", "XAPD", "XAPR", "XATR", "XCAS", "XCCM", "XCET", "XCGD", "XCHG",
    "XCIM", "XCLP", "XCLR", "XCMO", "XCNT", "XCVL", "XCVR", "XCWT", "XCZA", "XCZC", "XCZR", "XDCR", "XEDL", "XEMI",
    "XENC", "XESP", "XEZN", "XFVC", "XGLB", "XHLP", "XHLT", "XHOR", "XHRS", "XHTW", "XIBS", "XILL", "XIS2", "XLCM",
    "XLCN", "XLIB", "XLIG", "XLKR", "XLMB", "XLOC", "XLOD", "XLRT", "XLTW", "XMBO", "XMBP", "XMBR", "XMRC", "XMRK",
    "XNDP", "XNVP", "XOCP", "XORD", "XOWN", "XPCI", "XPOD", "XPPA", "XPRD", "XPRM", "XPSL", "XPSN", "XPTL", "XPWR",
    "XRAD", "XRDO", "XRDS", "XRGB", "XRGD", "XRMR", "XRNK", "XROO", "XRTM", "XSED", "XSOL", "XSPC", "XTEL", "XTIM",
    "XTNM", "XTRI", "XUSE", "XWCN", "XWCS", "XWCU", "XWEM", "XWLT", "XWNT"};
// The count must be changed along with the table. A signature newly handled by LoadChunk also
// needs an entry there, or IsListSubRecord will not recognise it. The reverse doesn't hold: some
// entries, such as XCET, fall to the default case.
static_assert(sizeof(kExtraSignatures) / sizeof(kExtraSignatures[0]) == 93);

}  // namespace

bool ExtraDataList::IsListSubRecord(uint32_t code) {
  for (const char* signature : kExtraSignatures) {
    uint32_t value = 0;
    // Copies the four characters without their terminator and compares them as one number, so code
    // must have its characters packed in the same memory order.
    std::memcpy(&value, signature, 4);
    if (value == code) return true;
  }
  return false;
}
