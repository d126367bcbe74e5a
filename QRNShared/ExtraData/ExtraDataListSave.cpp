// ExtraDataList::SaveChunks: the sub-records of a reference's or cell's extra
// data. Every field is put little-endian, field by field, and reversed in a
// save in the other byte order; bytes and padding never are.

#include "QRNShared/ExtraData/ExtraDataList.h"

#include "Platform/Gamebryo/NiQuaternion.h"
#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/ExtraData/ExtraDataListInternal.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXFloatUtilities.h"
#include "QXCore/QXSimpleList.h"
#include "QXMain/QXCurrent.h"
#include "QXMain/QXOcclusionBox.h"
#include "QXMain/QXOcclusionPlane.h"
#include "QXMain/QXPortal.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Null gives 0, so a field that names no form still takes its four bytes and the fields after it
// keep their places.
uint32_t FormIDOf(const QRNForm* form) { return form != nullptr ? form->GetFormID() : 0; }

// The form ID of the reference a handle names; false when it no longer resolves.
bool HandleFormID(const ExtraRefHandle& handle, uint32_t& formID) {
  // Set before the lookup, so a failed one leaves 0. Callers that need a fixed number of entries
  // ignore the result and write that 0; the others skip the record on false.
  formID = 0;
  QXHandleRefPointer<QRNObjectREFR> reference;
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference)) return false;
  formID = reference.Get()->GetFormID();
  return true;
}

// Builds one sub-record's data field by field.
class ChunkBuilder {
 public:
  // Appends four bytes, reversed when the save is in the other byte order. Like the other
  // appenders it returns the builder, so the order of the chained calls is the order of the bytes.
  ChunkBuilder& Word(uint32_t value) {
    QRNRecordBuffer::PutUInt32(m_data + m_size, value, IsByteSwappedSave());
    m_size += 4;
    return *this;
  }
  ChunkBuilder& Float(float value) { return Word(QRNRecordBuffer::FloatBits(value)); }
  ChunkBuilder& Short(uint16_t value) {
    QRNRecordBuffer::PutUInt16(m_data + m_size, value, IsByteSwappedSave());
    m_size += 2;
    return *this;
  }
  ChunkBuilder& Byte(uint8_t value) {
    m_data[m_size++] = value;
    return *this;
  }
  // Stays little-endian in both kinds of save, unlike Word. It is used for fields that must not be
  // reversed, such as the last two words of XLOC.
  ChunkBuilder& RawWord(uint32_t value) {
    QRNRecordBuffer::PutUInt32(m_data + m_size, value, false);
    m_size += 4;
    return *this;
  }
  ChunkBuilder& Padding(uint32_t count) {
    while (count-- != 0) m_data[m_size++] = 0;
    return *this;
  }
  // Hands over only the bytes appended so far, not the whole buffer, so the data size comes from
  // the calls made before it.
  void Write(uint32_t code) const { QRNForm::AddChunk(code, m_data, m_size); }

 private:
  // A chunk's fields have to add up to at most 64 bytes; the nine floats of SaveShapeChunk take
  // 36. Data whose length depends on content, such as XWCU, goes into a vector instead.
  uint8_t m_data[64] = {};
  // Both the offset of the next field and, in Write, the length of the data.
  uint32_t m_size = 0;
};

void WriteWord(uint32_t code, uint32_t value) { ChunkBuilder().Word(value).Write(code); }
void WriteFloat(uint32_t code, float value) { ChunkBuilder().Float(value).Write(code); }

// The cast is not checked at run time. It holds only because the cases of SaveExtra ask for the
// class that matches the type they have just tested.
template <class Extra>
const Extra& As(const QXExtraData* extra) {
  return *static_cast<const Extra*>(extra);
}

template <class Extra>
uint32_t ValueFormID(const QXExtraData* extra) {
  return FormIDOf(As<Extra>(extra).GetValue());
}

// Writes XRMR as a summary word, then the forms it announces, then one XLRM per linked room. The
// word holds the room count in bits 0 to 13, and bits 14, 15 and 16 for image space, lighting
// template and flag. Two rooms with an image space and the flag give 2 + 0x4000 + 0x10000 =
// 0x14002.
void SaveRoomData(const RoomRecord* record) {
  if (record == nullptr) return;
  uint32_t count = 0;
  for (const auto* node = record->m_linkedRooms.GetHead(); node != nullptr; node = node->m_next) {
    // Counts only handles that are not 0, the same test as in the second loop, so the count agrees
    // with the XLRM chunks that follow.
    if (node->m_item != 0) ++count;
  }
  // The mask keeps the count inside its 14 bits, up to 16383, so that it cannot spill into the
  // three flag bits.
  uint32_t value = count & 0x3FFF;
  if (record->m_imageSpace != nullptr) value |= 1u << 14;
  if (record->m_lightingTemplate != nullptr) value |= 1u << 15;
  if (record->m_flag != 0) value |= 1u << 16;
  WriteWord(MakeChunkID("XRMR"), value);
  if (record->m_lightingTemplate != nullptr) WriteWord(MakeChunkID("LNAM"), FormIDOf(record->m_lightingTemplate));
  if (record->m_imageSpace != nullptr) WriteWord(MakeChunkID("INAM"), FormIDOf(record->m_imageSpace));
  for (const auto* node = record->m_linkedRooms.GetHead(); node != nullptr; node = node->m_next) {
    if (node->m_item == 0) continue;
    uint32_t formID = 0;
    // The result is ignored on purpose: a room that no longer resolves is written as 0, because it
    // is already in the count.
    HandleFormID(ExtraRefHandle(node->m_item), formID);
    WriteWord(MakeChunkID("XLRM"), formID);
  }
}

// XAPD with the flag byte comes first, even if no parent follows. Each parent that still resolves
// then gets an XAPR of eight bytes, form ID and delay; the others are left out, as no count has
// been written.
void SaveActivateParents(const ExtraActivateRef& data) {
  ChunkBuilder().Byte(data.m_flags).Write(MakeChunkID("XAPD"));
  for (const ActivateParentEntry* entry : data.GetParents()) {
    uint32_t formID = 0;
    if (!HandleFormID(ExtraRefHandle(entry->m_parent), formID)) continue;
    ChunkBuilder().Word(formID).Float(entry->m_delay).Write(MakeChunkID("XAPR"));
  }
}

// An exact test, so the smallest component keeps the vector in the save. A negative zero compares
// equal to 0 and counts as zero.
bool IsZeroVector(const QRNPoint3& vector) { return vector.x == 0.0f && vector.y == 0.0f && vector.z == 0.0f; }

// The current of the ExtraWaterData in a reference's or cell's list, or null.
const QXCurrent* CurrentOf(QRNForm* form) {
  const ExtraDataList* list = form != nullptr ? ExtraDataList::GetFormList(form) : nullptr;
  const ExtraWaterData* data = list != nullptr ? list->Find<ExtraWaterData>() : nullptr;
  return data != nullptr ? data->GetCurrent() : nullptr;
}

// The action's position among the current's actions; false when it is not one of them.
bool CurrentActionNumber(const QXCurrent* current, const QXCurrentAction* action, uint32_t& number) {
  // The number starts at 0 for the first action. It means something only when the result is true:
  // after an unsuccessful walk it holds the number of actions passed.
  if (current == nullptr || action == nullptr) return false;
  number = 0;
  for (const QXCurrentAction* walk = current->GetFirstAction(); walk != nullptr;
       walk = current->GetNextAction(walk), ++number) {
    if (walk == action) return true;
  }
  return false;
}

// Writes the two vectors if they are not zero, then pairs of chunks: XCZR or XCZC names the owner
// of a current, and the XCZA after it gives an action's position in that current. A position is
// saved because a pointer would mean nothing in another session.
void SaveCurrentZone(const ExtraWaterCurrentZoneData& zone) {
  if (!IsZeroVector(zone.m_vectorL)) {
    ChunkBuilder().Float(zone.m_vectorL.x).Float(zone.m_vectorL.y).Float(zone.m_vectorL.z).Write(MakeChunkID("XCVL"));
  }
  if (!IsZeroVector(zone.m_vectorR)) {
    ChunkBuilder().Float(zone.m_vectorR.x).Float(zone.m_vectorR.y).Float(zone.m_vectorR.z).Write(MakeChunkID("XCVR"));
  }
  for (auto entry = zone.GetMap().Begin(); !entry.IsEnd(); entry.Next()) {
    QXHandleRefPointer<QRNObjectREFR> water;
    if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(ExtraRefHandle(*entry.GetKey()), water)) {
      continue;
    }
    uint32_t number = 0;
    // Both halves must be known before either is written, so an XCZR does not go out without its
    // XCZA.
    if (!CurrentActionNumber(CurrentOf(water.Get()), *entry.GetValue(), number)) continue;
    WriteWord(MakeChunkID("XCZR"), water.Get()->GetFormID());
    WriteWord(MakeChunkID("XCZA"), number);
  }
  uint32_t number = 0;
  // The cell follows the same scheme as the map entries, but is held by pointer, so there is no
  // handle to resolve.
  if (zone.m_cell != nullptr && CurrentActionNumber(CurrentOf(zone.m_cell), zone.m_cellAction, number)) {
    WriteWord(MakeChunkID("XCZC"), FormIDOf(zone.m_cell));
    WriteWord(MakeChunkID("XCZA"), number);
  }
}

// XWCN and XWCU, once the current holds a value that is not nearly 0.
void SaveWaterCurrent(const QXCurrent* current) {
  // Nothing is written for a current with no units in use or no buffer, so the reads below have
  // data behind them.
  if (current == nullptr || current->GetUsed() == 0 || current->GetBuffer() == nullptr) return;
  const uint32_t used = current->GetUsed();
  const QXCurrentVector* units = current->GetBuffer();
  bool significant = false;
  for (uint32_t index = 0; index < used && !significant; ++index) {
    for (float value : {units[index].x, units[index].y, units[index].z, units[index].w}) {
      // One component further from 0 than the tolerance of 0.001 is enough to save the whole
      // current. The outer loop stops at the first unit that has one.
      if (!FloatsNearlyEqual(value, 0.0f, 0.001f)) significant = true;
    }
  }
  if (!significant) return;
  // The unit count goes before the data. Each unit takes 16 bytes, so an XWCN of 3 is followed by
  // an XWCU of 48.
  WriteWord(MakeChunkID("XWCN"), used);
  std::vector<uint8_t> data(size_t(used) * 16);
  for (uint32_t index = 0; index < used; ++index) {
    const float lanes[4] = {units[index].x, units[index].y, units[index].z, units[index].w};
    for (uint32_t lane = 0; lane < 4; ++lane) {
      // Placed by unit and lane: lane 1 of unit 2 starts at 2 * 16 + 1 * 4 = 36. Each float is
      // reversed by itself when the save needs it, so the order of the lanes is the same in both
      // kinds.
      QRNRecordBuffer::PutUInt32(data.data() + index * 16 + lane * 4, QRNRecordBuffer::FloatBits(lanes[lane]), IsByteSwappedSave());
    }
  }
  QRNForm::AddChunk(MakeChunkID("XWCU"), data.data(), uint32_t(data.size()));
}

// XPTL and XOCP: two sizes, the centre, and the rotation as an axis (x, y,
// z) with an angle; the identity rotation is saved about the x axis.
void SaveShapeChunk(uint32_t code, float first, float second, const NiPoint3& centre, const NiMatrix3& matrix) {
  NiQuaternion rotation;
  rotation.FromRotation(matrix);
  // A quaternion and its negative describe the same rotation. Choosing the one with w of at least
  // 0 keeps the angle between 0 and pi.
  if (rotation.GetW() < 0.0f) rotation = -rotation;
  // Rounding can push w slightly above 1, where acos has no result and the root below would get a
  // negative number.
  const float w = std::fmin(rotation.GetW(), 1.0f);
  const float sine = std::sqrt(std::fmax(0.0f, 1.0f - w * w));
  QRNPoint3 axis{1.0f, 0.0f, 0.0f};
  float angle = 0.0f;
  // For a rotation this close to none the sine is nearly 0 and the division would give a useless
  // axis, so the x axis and angle 0 stand. A quarter turn about z has w and z of about 0.7071: the
  // sine is 0.7071, the axis (0, 0, 1) and the angle 2 * acos(0.7071), about 1.5708.
  if (sine > 1e-6f) {
    axis = QRNPoint3{rotation.GetX() / sine, rotation.GetY() / sine, rotation.GetZ() / sine};
    angle = 2.0f * std::acos(w);
  }
  ChunkBuilder()
      .Float(first)
      .Float(second)
      .Float(centre.x)
      .Float(centre.y)
      .Float(centre.z)
      .Float(axis.x)
      .Float(axis.y)
      .Float(axis.z)
      .Float(angle)
      .Write(code);
}

// XPTL: the portal plane's full width and height.
void SavePortal(const QXPortal* portal) {
  if (portal == nullptr) return;
  // The report does not stop the save: the chunk is still written from the portal's own sizes and
  // placement.
  if (!portal->IsPlane()) QX_REPORT("Error saving portal that isn't using a plane primitive.");
  SaveShapeChunk(MakeChunkID("XPTL"), portal->GetHalfWidth() * 2.0f, portal->GetHalfHeight() * 2.0f,
                 portal->GetCenter(), portal->GetRotation());
}

// XOCP: a plane's full width and height, a box's first and third full size;
// a shape of another kind saves its placement with both sizes 0.
void SaveOcclusionShape(const QXOcclusionShape* shape) {
  if (shape == nullptr) return;
  float first = 0.0f;
  float second = 0.0f;
  if (shape->IsPlane()) {
    const auto* plane = static_cast<const QXOcclusionPlane*>(shape);
    first = plane->GetHalfWidth() * 2.0f;
    second = plane->GetHalfHeight() * 2.0f;
  } else if (shape->IsBox()) {
    const NiPoint3& half = static_cast<const QXOcclusionBox*>(shape)->GetHalfExtents();
    first = half.x * 2.0f;
    second = half.z * 2.0f;
  }
  SaveShapeChunk(MakeChunkID("XOCP"), first, second, shape->GetCenter(), shape->GetRotation());
}

// XPRM: bounds, colour and shape type, all reversed in the other byte order.
void SavePrimitive(const VLTPrimitive* primitive) {
  if (primitive == nullptr) return;
  const NiPoint3& bounds = primitive->GetBounds();
  const VLTPrimitive::Colour& colour = primitive->GetColour();
  ChunkBuilder()
      .Float(bounds.x)
      .Float(bounds.y)
      .Float(bounds.z)
      .Float(colour.r)
      .Float(colour.g)
      .Float(colour.b)
      .Float(colour.a)
      .Word(primitive->GetShapeType())
      .Write(MakeChunkID("XPRM"));
}

// XPRD (the idle time), an empty XPPA, then the patrol data's INAM and PDTO.
void SavePatrolData(const PatrolPointData* record) {
  if (record == nullptr) return;
  WriteFloat(MakeChunkID("XPRD"), record->GetIdleTime());
  QRNForm::AddEmptyChunk(MakeChunkID("XPPA"), false);
  record->SaveIdleAndTopic();
}

// Chooses the chunks for one extra by its type. Some cases write several chunks whose order
// matters, some write none when the content is null or a handle no longer resolves, and larger
// records save themselves. Each case must cast to the class that belongs to its type.
void SaveExtra(const QXExtraData* extra) {
  // Shared by the cases that resolve a handle; HandleFormID resets it on each call, so no ID is
  // carried over from an earlier one.
  uint32_t formID = 0;
  switch (extra->GetType()) {
    case kExtraRegionList: {
      // XCLR: the regions' form IDs in list order, when there is one.
      const QRNRegionList* regions = As<ExtraRegionList>(extra).GetValue();
      std::vector<uint32_t> ids;
      for (uint32_t i = 0; regions != nullptr && i < regions->GetCount(); ++i) {
        // Null entries are left out, so the array holds only real regions. If none remain, no XCLR
        // is written.
        if (QRNForm* region = regions->GetAt(i)) ids.push_back(region->GetFormID());
      }
      if (!ids.empty()) QRNForm::AddUInt32ArrayChunk(MakeChunkID("XCLR"), ids.data(), uint32_t(ids.size()), false);
      break;
    }
    case kExtraCellWaterType: WriteWord(MakeChunkID("XCWT"), ValueFormID<ExtraCellWaterType>(extra)); break;
    case kExtraCellMusicType: WriteWord(MakeChunkID("XCMO"), ValueFormID<ExtraCellMusicType>(extra)); break;
    case kExtraCellSkyRegion: WriteWord(MakeChunkID("XCCM"), ValueFormID<ExtraCellSkyRegion>(extra)); break;
    // Only the flags are saved, widened from a byte to a 32-bit word; the extra's m_value is not
    // part of the chunk.
    case kExtraAction: WriteWord(MakeChunkID("XACT"), As<ExtraAction>(extra).m_flags); break;
    case kExtraDistantData: {
      const auto& data = As<ExtraDistantData>(extra);
      ChunkBuilder().Word(data.m_first).Word(data.m_second).Float(data.m_third).Write(MakeChunkID("XLOD"));
      break;
    }
    case kExtraPackageStartLocation: {
      const auto& data = As<ExtraPackageStartLocation>(extra);
      // 24 bytes: form ID, three coordinates and a last word that stays little-endian in both
      // kinds of save.
      ChunkBuilder()
          .Word(FormIDOf(data.m_location))
          .Float(data.m_position.x)
          .Float(data.m_position.y)
          .Float(data.m_position.z)
          .RawWord(data.m_value)
          .Write(MakeChunkID("XPSL"));
      break;
    }
    case kExtraLevCreaModifier:
      WriteWord(MakeChunkID("XLCM"), uint32_t(As<ExtraLevCreaModifier>(extra).GetValue()));
      break;
    case kExtraOwnership: WriteWord(MakeChunkID("XOWN"), ValueFormID<ExtraOwnership>(extra)); break;
    case kExtraGlobal: WriteWord(MakeChunkID("XGLB"), ValueFormID<ExtraGlobal>(extra)); break;
    // The conversion keeps the bits of a negative value, so -1 would be written as 0xFFFFFFFF.
    case kExtraRank: WriteWord(MakeChunkID("XRNK"), uint32_t(As<ExtraRank>(extra).GetValue())); break;
    case kExtraCount:
      WriteWord(MakeChunkID("XCNT"), uint32_t(int32_t(As<ExtraCount>(extra).GetValue())));
      break;
    case kExtraHealth: WriteWord(MakeChunkID("XHLT"), uint32_t(int32_t(As<ExtraHealth>(extra).GetValue()))); break;
    case kExtraTimeLeft: WriteFloat(MakeChunkID("XTIM"), As<ExtraTimeLeft>(extra).GetValue()); break;
    case kExtraCharge: WriteFloat(MakeChunkID("XCHG"), As<ExtraCharge>(extra).GetValue()); break;
    case kExtraLock: {
      const LockRecord* record = As<ExtraLock>(extra).GetRecord();
      if (record == nullptr) break;
      // 20 bytes: the level at 0, the key's form ID at 4, the flags at 8 and two zero words from
      // 12. The padding after each single byte brings the next field to a multiple of four.
      ChunkBuilder()
          .Byte(record->m_level)
          .Padding(3)
          .Word(FormIDOf(record->m_key))
          .Byte(record->m_flags)
          .Padding(3)
          .RawWord(0)
          .RawWord(0)
          .Write(MakeChunkID("XLOC"));
      break;
    }
    case kExtraSeed: ChunkBuilder().Byte(As<ExtraSeed>(extra).GetValue()).Write(MakeChunkID("XSED")); break;
    case kExtraEnableStateParent: {
      const auto& data = As<ExtraEnableStateParent>(extra);
      // Without a parent the flags have nothing to refer to, so the whole chunk is left out when
      // the handle no longer resolves.
      if (!HandleFormID(data.m_parent, formID)) break;
      ChunkBuilder().Word(formID).Byte(data.m_flags).Padding(3).Write(MakeChunkID("XESP"));
      break;
    }
    case kExtraRandomTeleportMarker:
      if (As<ExtraRandomTeleportMarker>(extra).GetValue() != nullptr) {
        WriteWord(MakeChunkID("XRTM"), ValueFormID<ExtraRandomTeleportMarker>(extra));
      }
      break;
    case kExtraPoison: {
      const auto& data = As<ExtraPoison>(extra);
      // Form and count go out as a pair of chunks, form first; XAMT and XAMC for ammunition are
      // built the same way.
      WriteWord(MakeChunkID("XPSN"), FormIDOf(data.m_poison));
      WriteWord(MakeChunkID("XPSC"), data.m_count);
      break;
    }
    case kExtraSpawnContainer:
      if (HandleFormID(As<ExtraSpawnContainer>(extra).GetValue(), formID)) WriteWord(MakeChunkID("XSPC"), formID);
      break;
    case kExtraCellImageSpace: WriteWord(MakeChunkID("XCIM"), ValueFormID<ExtraCellImageSpace>(extra)); break;
    case kExtraNavMeshPortal: {
      const auto& data = As<ExtraNavMeshPortal>(extra);
      // An ID of 0 means no nav mesh, and the triangle number is of no use without one. Otherwise
      // the chunk has 4 + 2 + 2 = 8 bytes, the last two being padding.
      if (data.m_navMeshID == 0) break;
      ChunkBuilder().Word(data.m_navMeshID).Short(data.m_triangle).Padding(2).Write(MakeChunkID("XNDP"));
      break;
    }
    case kExtraRadius: WriteFloat(MakeChunkID("XRDS"), As<ExtraRadius>(extra).GetValue()); break;
    case kExtraMultiBoundRef:
      if (As<ExtraMultiBoundRef>(extra).GetValue() != nullptr) {
        WriteWord(MakeChunkID("XMBR"), ValueFormID<ExtraMultiBoundRef>(extra));
      }
      break;
    case kExtraEmittanceSource:
      if (As<ExtraEmittanceSource>(extra).GetValue() != nullptr) {
        WriteWord(MakeChunkID("XEMI"), ValueFormID<ExtraEmittanceSource>(extra));
      }
      break;
    case kExtraRadioData: {
      const RadioRecord& record = As<ExtraRadioData>(extra).m_record;
      // The three words are stored as plain 32-bit values and written as they are. The position
      // reference adds its form ID, or 0 when there is none, which makes 16 bytes.
      ChunkBuilder()
          .Word(record.m_words[0])
          .Word(record.m_words[1])
          .Word(record.m_words[2])
          .Word(FormIDOf(record.m_positionReference))
          .Write(MakeChunkID("XRDO"));
      break;
    }
    case kExtraLinkColorPair: {
      const auto& data = As<ExtraLinkColorPair>(extra);
      ChunkBuilder().Word(data.m_colors[0]).Word(data.m_colors[1]).Write(MakeChunkID("XCLP"));
      break;
    }
    case kExtraAmmo: {
      const auto& data = As<ExtraAmmo>(extra);
      WriteWord(MakeChunkID("XAMT"), FormIDOf(data.m_ammo));
      WriteWord(MakeChunkID("XAMC"), data.m_count);
      break;
    }
    case kExtraCollisionData:
      // Only the layer of the collision record goes into the save.
      if (const CollisionRecord* record = As<ExtraCollisionData>(extra).GetRecord()) {
        WriteWord(MakeChunkID("XTRI"), record->m_layer);
      }
      break;
    case kExtraEncounterZone:
      if (As<ExtraEncounterZone>(extra).GetValue() != nullptr) {
        WriteWord(MakeChunkID("XEZN"), ValueFormID<ExtraEncounterZone>(extra));
      }
      break;
    case kExtraOcclusionPlaneRefData: {
      const OcclusionPlaneRecord* record = As<ExtraOcclusionPlaneRefData>(extra).GetRecord();
      if (record == nullptr) break;
      ChunkBuilder builder;
      // Each neighbour keeps its place in the chunk. One that no longer resolves is written as 0,
      // since leaving it out would move the later ones forward.
      for (const ExtraRefHandle& neighbour : record->m_neighbours) {
        HandleFormID(neighbour, formID);
        builder.Word(formID);
      }
      builder.Write(MakeChunkID("XORD"));
      break;
    }
    case kExtraPortalRefData: {
      const PortalSidesRecord* record = As<ExtraPortalRefData>(extra).GetRecord();
      // A portal with no handle on either side needs no chunk. With one side empty the chunk is
      // written and that side is 0, so first and second stay distinguishable.
      if (record == nullptr || (record->m_sides[0].IsNull() && record->m_sides[1].IsNull())) break;
      uint32_t first = 0;
      uint32_t second = 0;
      HandleFormID(record->m_sides[0], first);
      HandleFormID(record->m_sides[1], second);
      ChunkBuilder().Word(first).Word(second).Write(MakeChunkID("XPOD"));
      break;
    }
    case kExtraHealthPerc: WriteFloat(MakeChunkID("XHLP"), As<ExtraHealthPerc>(extra).GetValue()); break;
    case kExtraRoomRefData: SaveRoomData(As<ExtraRoomRefData>(extra).GetRecord()); break;
    case kExtraHorse:
      if (HandleFormID(As<ExtraHorse>(extra).GetValue(), formID)) WriteWord(MakeChunkID("XHOR"), formID);
      break;
    // The chunk has no data: its presence is the whole message. XMBP below works the same way.
    case kExtraIgnoredBySandbox: QRNForm::AddEmptyChunk(MakeChunkID("XIS2"), false); break;
    case kExtraCellAcousticSpace: WriteWord(MakeChunkID("XCAS"), ValueFormID<ExtraCellAcousticSpace>(extra)); break;
    case kExtraLocation:
      if (As<ExtraLocation>(extra).GetValue() != nullptr) {
        WriteWord(MakeChunkID("XLCN"), ValueFormID<ExtraLocation>(extra));
      }
      break;
    case kExtraLocationRefType: WriteWord(MakeChunkID("XLRT"), ValueFormID<ExtraLocationRefType>(extra)); break;
    case kExtraLeveledItemBase: WriteWord(MakeChunkID("XLIB"), ValueFormID<ExtraLeveledItemBase>(extra)); break;
    case kExtraLightData: {
      const auto& data = As<ExtraLightData>(extra);
      ChunkBuilder()
          .Float(data.m_values[0])
          .Float(data.m_values[1])
          .Float(data.m_values[2])
          .Float(data.m_values[3])
          .Write(MakeChunkID("XLIG"));
      break;
    }
    case kExtraHeadTrackingWeight: WriteFloat(MakeChunkID("XHTW"), As<ExtraHeadTrackingWeight>(extra).GetValue()); break;
    case kExtraFavorCost: WriteFloat(MakeChunkID("XFVC"), As<ExtraFavorCost>(extra).GetValue()); break;
    case kExtraAlphaCutoff: {
      const auto& data = As<ExtraAlphaCutoff>(extra);
      // Equal bytes are not saved. Otherwise both go into one 16-bit value, the first in the low
      // half: 0x20 and 0x80 give 0x8020.
      if (data.m_first != data.m_second) {
        ChunkBuilder().Short(uint16_t(data.m_first | (data.m_second << 8))).Write(MakeChunkID("XALP"));
      }
      break;
    }
    case kExtraLockList: WriteWord(MakeChunkID("XILL"), ValueFormID<ExtraLockList>(extra)); break;
    case kExtraTeleportName:
      if (As<ExtraTeleportName>(extra).GetValue() != nullptr) {
        WriteWord(MakeChunkID("XTNM"), ValueFormID<ExtraTeleportName>(extra));
      }
      break;
    case kExtraAttachRef:
      if (HandleFormID(As<ExtraAttachRef>(extra).GetValue(), formID)) WriteWord(MakeChunkID("XATR"), formID);
      break;
    case kExtraLinkedRef:
      // One XLKR per link, in the order in which the extra holds them.
      for (const LinkedRefPair& pair : As<ExtraLinkedRef>(extra).GetLinks()) WriteLinkedRefChunk(pair);
      break;
    case kExtraActivateRef: SaveActivateParents(As<ExtraActivateRef>(extra)); break;
    case kExtraReflectorRefs:
      for (uint32_t handle : As<ExtraReflectorRefs>(extra).GetHandles()) {
        // Written only for handles that still resolve, so lost reflectors leave no entry.
        if (HandleFormID(ExtraRefHandle(handle), formID)) WriteWord(MakeChunkID("XPWR"), formID);
      }
      break;
    case kExtraWaterCurrentZoneData: SaveCurrentZone(As<ExtraWaterCurrentZoneData>(extra)); break;
    case kExtraWaterData: SaveWaterCurrent(As<ExtraWaterData>(extra).GetCurrent()); break;
    case kExtraMultiBoundData:
      if (const MultiBoundMarkerData* data = As<ExtraMultiBoundData>(extra).GetData()) data->Save();
      break;
    case kExtraPortal: SavePortal(static_cast<const QXPortal*>(As<ExtraPortal>(extra).GetValue())); break;
    case kExtraOcclusionShape:
      SaveOcclusionShape(static_cast<const QXOcclusionShape*>(As<ExtraOcclusionShape>(extra).GetValue()));
      break;
    case kExtraMultiBound: QRNForm::AddEmptyChunk(MakeChunkID("XMBP"), false); break;
    case kExtraPrimitive: SavePrimitive(As<ExtraPrimitive>(extra).GetPrimitive()); break;
    case kExtraPatrolRefData: SavePatrolData(As<ExtraPatrolRefData>(extra).GetRecord()); break;
    case kExtraRagDollData:
      if (const RagDollData* record = As<ExtraRagDollData>(extra).GetRecord()) record->Save();
      break;
    case kExtraCellWaterEnvMap: {
      const char* path = As<ExtraCellWaterEnvMap>(extra).GetPath();
      // An empty path names no map, so it writes no chunk.
      if (path[0] != '\0') QRNForm::AddStringChunk(MakeChunkID("XWEM"), path, false, false);
      break;
    }
    case kExtraLitWaterRefs:
      for (QRNObjectREFR* reference : As<ExtraLitWaterRefs>(extra).GetReferences()) {
        WriteWord(MakeChunkID("XLTW"), FormIDOf(reference));
      }
      break;
    case kExtraTeleport:
      if (const TeleportData* data = As<ExtraTeleport>(extra).GetData()) data->Save();
      break;
    case kExtraMapMarker:
      if (const MapMarkerData* data = As<ExtraMapMarker>(extra).GetData()) {
        // The empty XMRK announces the marker and has to precede the chunks that the marker data
        // writes.
        QRNForm::AddEmptyChunk(MakeChunkID("XMRK"), false);
        data->Save();
      }
      break;
    // Types without a case write nothing here. Among them are the child lists, such as
    // ExtraLinkedRefChildren, which RegisterAsLinkedRefChild can build again from the saved links.
    default:
      break;
  }
}

}  // namespace

// Eight bytes: the keyword's form ID, 0 for a link without a keyword, then that of the reference.
// It stands outside the unnamed namespace so that other code can write the same chunk; the result
// is true in every case.
bool WriteLinkedRefChunk(const LinkedRefPair& pair) {
  ChunkBuilder().Word(FormIDOf(pair.m_keyword)).Word(FormIDOf(pair.m_reference)).Write(MakeChunkID("XLKR"));
  return true;
}

// Writes the chunks in the order of the list, so two lists with the same extras in a different
// order give different byte sequences. The lock is held for the whole walk, because a change to
// the chain in between could break the step to the next extra.
void ExtraDataList::SaveChunks() const {
  ExtraDataLockScope lock("ExtraDataList::SaveChunks()");
  for (const QXExtraData* extra = m_head; extra != nullptr; extra = extra->GetNext()) SaveExtra(extra);
}
