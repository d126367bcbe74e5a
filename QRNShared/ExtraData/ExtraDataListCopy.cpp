// Copying extra data between lists: every copy is a new extra built through
// the typed setter of its type, so that the setters' rules (one extra per
// type, removal at default values) hold for copies too.

#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/ExtraData/ExtraDataListInternal.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXCurrent.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortal.h"

#include <vector>

namespace {

// Copies extras one at a time, in three layers. CopyList replaces a list's copyable extras with
// those of another, and CopyListForReference adds or moves only a fixed set of types; both walk
// the source and hand each extra to CopyExtra. CopyExtra switches on the type, casts with As and
// calls the matching setter, or a helper where the data is a list, map or owned object. Records
// that belong to one extra are duplicated, while forms and references are passed on as pointers.
// Both list functions hold an ExtraDataLockScope during their walk.
template <class Extra>
const Extra& As(const QXExtraData* extra) {
  // The cast is unchecked: the caller must have matched GetType() against Extra first, as the case
  // labels in CopyExtra do.
  return *static_cast<const Extra*>(extra);
}

// The numbers are compared with GetType(). A type not listed is passed over by
// CopyListForReference and stays in the source, even when moving.
bool IsReferenceCopyType(uint8_t type) {
  switch (type) {
    case 28: case 33: case 34: case 35: case 37: case 39: case 40: case 46: case 47: case 62:
    case 136: case 142: case 145: case 150: case 153: case 155: case 159:
      return true;
    default:
      return false;
  }
}

// The reference list of a water light or lit water extra.
const QXSimpleList<QRNObjectREFR*>& ReferencesOf(const QXExtraData* extra) {
  // The type picks the cast, and whatever is not kExtraLitWaterRefs is treated as
  // ExtraWaterLightRefs. Callers must therefore pass one of these two types only.
  if (extra->GetType() == kExtraLitWaterRefs) return static_cast<const ExtraLitWaterRefs*>(extra)->GetReferences();
  return static_cast<const ExtraWaterLightRefs*>(extra)->GetReferences();
}

QXSimpleList<QRNObjectREFR*>& ReferencesOf(QXExtraData* extra) {
  if (extra->GetType() == kExtraLitWaterRefs) return static_cast<ExtraLitWaterRefs*>(extra)->GetReferences();
  return static_cast<ExtraWaterLightRefs*>(extra)->GetReferences();
}

// Empties target's reference list and fills it with source's, in order.
void CopyReferenceList(const QXExtraData* source, QXExtraData* target) {
  QXSimpleList<QRNObjectREFR*>& into = ReferencesOf(target);
  into.RemoveAll();
  // Only the pointers are copied, so both lists name the same references.
  for (QRNObjectREFR* reference : ReferencesOf(source)) into.PushBack(reference);
}

// Each topic info of source that the list does not hold yet, as a new record.
void CopySayTopicInfos(ExtraDataList& list, const ExtraSayTopicInfoOnceADay& source) {
  for (const SayTopicInfoRecord* record : source.GetRecords()) {
    bool held = false;
    // Looked up again for each record, because the list may start without this extra and gain it
    // from an earlier pass. Records added in this loop then count as held too.
    if (const auto* target = list.Find<ExtraSayTopicInfoOnceADay>()) {
      for (const SayTopicInfoRecord* mine : target->GetRecords()) {
        held = held || mine->m_topicInfo == record->m_topicInfo;
      }
    }
    // The record is duplicated because the source extra goes on using its own. If the list holds A
    // and the source has A and B, only B is added.
    if (!held) list.AddSayTopicInfoOnceADay(new SayTopicInfoRecord(*record));
  }
}

// The handle and a copy of the current; a list without water data gets one
// only for a current that holds an action.
void CopyWaterData(ExtraDataList& list, const ExtraWaterData& source) {
  const QXCurrent* current = source.GetCurrent();
  // All three tests are needed: a current may be absent, may have an empty buffer, or may have
  // bytes in use but no first action.
  const bool hasActions = current != nullptr && current->GetUsed() != 0 && current->GetFirstAction() != nullptr;
  ExtraWaterData* target = list.Find<ExtraWaterData>();
  if (target == nullptr) {
    // Without this return, a list would gain an extra for a source that has nothing but a handle
    // to give.
    if (!hasActions) return;
    target = static_cast<ExtraWaterData*>(list.AddExtra(new ExtraWaterData()));
  }
  target->m_handle = source.m_handle;
  // The new current is built from the used bytes of the source, so the two do not share a buffer.
  // An existing target whose source has no action gets the new handle and loses its current.
  target->SetCurrent(hasActions ? std::make_unique<QXCurrent>(current->GetBuffer(), current->GetUsed(),
                                                               QXCurrent::kDefaultCapacity)
                                : nullptr);
}

// Vectors and cell through their setters, then the entries whose water still
// exists and whose action is set; a zone left with nothing is removed.
void CopyCurrentZone(ExtraDataList& list, const ExtraWaterCurrentZoneData& source) {
  list.SetCurrentZoneVectorL(source.m_vectorL);
  list.SetCurrentZoneVectorR(source.m_vectorR);
  list.SetCurrentZoneCell(source.m_cell, source.m_cellAction);
  // The true argument asks for the map to be created, and the result is used without a null check.
  CurrentZoneMap* map = list.GetCurrentZoneMap(true);
  // Old entries go first, so the result holds only what the source contributes rather than a mix
  // of both.
  map->Clear();
  for (auto entry = source.GetMap().Begin(); !entry.IsEnd(); entry.Next()) {
    QXHandleRefPointer<QRNObjectREFR> water;
    // The action is tested before the handle lookup, so an entry with a null action costs no
    // lookup. The smart pointer serves only to see whether the water still resolves; the key is
    // stored as it was.
    if (*entry.GetValue() == nullptr ||
        !QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(ExtraRefHandle(*entry.GetKey()), water)) {
      continue;
    }
    map->Insert(*entry.GetKey(), *entry.GetValue());
  }
  // An exact comparison is enough to recognise vectors that were never set. Negative zero also
  // counts as zero, while any tiny non-zero component keeps the zone.
  const auto isZero = [](const QRNPoint3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; };
  // The map may be empty although the source's was not. With one entry whose water is gone, no
  // cell and zero vectors, the count is 0 and the zone created above is removed again.
  if (map->GetCount() == 0 && source.m_cell == nullptr && isZero(source.m_vectorL) && isZero(source.m_vectorR)) {
    list.RemoveExtra(list.Find<ExtraWaterCurrentZoneData>(), true);
  }
}

}  // namespace

// Unless a case says otherwise, copying a type this list already has goes by the rule of its
// setter, which may overwrite, merge or keep the old value. Null and extras refused by IsCopyable
// are ignored without a message.
void ExtraDataList::CopyExtra(const QXExtraData* extra) {
  if (extra == nullptr || !IsCopyable(extra)) return;
  // Opened ahead of the switch because several cases call new and AddExtra themselves instead of
  // going through a setter.
  EXTRA_DATA_MEMORY_CONTEXT();
  switch (extra->GetType()) {
    case kExtraCellWaterType: SetCellWaterType(As<ExtraCellWaterType>(extra).GetValue()); break;
    case kExtraCellMusicType: SetCellMusicType(As<ExtraCellMusicType>(extra).GetValue()); break;
    case kExtraCellSkyRegion: SetCellSkyRegion(As<ExtraCellSkyRegion>(extra).GetValue()); break;
    case kExtraAction: SetActionFlags(As<ExtraAction>(extra).m_flags); break;
    case kExtraDistantData: {
      const auto& data = As<ExtraDistantData>(extra);
      SetDistantData(data.m_first, data.m_second, data.m_third);
      break;
    }
    // The worn extras carry no value; their presence is the information. The second argument
    // separates the left one from the other.
    case kExtraWorn: SetWorn(true, false); break;
    case kExtraWornLeft: SetWorn(true, true); break;
    case kExtraPackageStartLocation: {
      const auto& data = As<ExtraPackageStartLocation>(extra);
      SetPackageStartLocation(data.m_location, nullptr, data.m_position, data.m_value);
      break;
    }
    // These types are skipped on purpose, so they must not reach the default branch and its
    // warning.
    case 26: case 29: case 73: break;
    case kExtraReferenceHandle: SetReferenceHandle(As<ExtraReferenceHandle>(extra).GetValue()); break;
    case kExtraLevCreaModifier: SetLevCreaModifier(As<ExtraLevCreaModifier>(extra).GetValue()); break;
    case kExtraOriginalReference: SetOriginalReference(As<ExtraOriginalReference>(extra).GetValue()); break;
    case kExtraOwnership: SetOwner(As<ExtraOwnership>(extra).GetValue()); break;
    case kExtraGlobal: SetGlobal(As<ExtraGlobal>(extra).GetValue()); break;
    case kExtraRank: SetRank(As<ExtraRank>(extra).GetValue()); break;
    case kExtraCount: SetCount(As<ExtraCount>(extra).GetValue()); break;
    case kExtraHealth: SetHealth(As<ExtraHealth>(extra).GetValue()); break;
    case kExtraTimeLeft: SetTimeLeft(As<ExtraTimeLeft>(extra).GetValue()); break;
    case kExtraCharge: SetCharge(As<ExtraCharge>(extra).GetValue()); break;
    case kExtraLock: {
      const LockRecord* source = As<ExtraLock>(extra).GetRecord();
      // A source without a record leaves this list's own lock alone. The record is duplicated
      // because SetLock takes ownership of what it gets.
      if (source != nullptr) SetLock(std::make_unique<LockRecord>(*source));
      break;
    }
    case kExtraLeveledItem: {
      const auto& data = As<ExtraLeveledItem>(extra);
      SetLeveledItem(data.m_value);
      SetLeveledItemFlag(data.m_flag);
      break;
    }
    case kExtraScale: SetScale(As<ExtraScale>(extra).GetValue()); break;
    case kExtraSeed: SetSeed(As<ExtraSeed>(extra).GetValue()); break;
    case kExtraEnableStateParent: {
      const auto& data = As<ExtraEnableStateParent>(extra);
      SetEnableStateParent(data.m_parent);
      SetEnableStateParentFlags(data.m_flags);
      break;
    }
    case kExtraRandomTeleportMarker: SetRandomTeleportMarker(As<ExtraRandomTeleportMarker>(extra).GetValue()); break;
    case kExtraCannotWear: SetCannotWear(true); break;
    case kExtraPoison: {
      const auto& data = As<ExtraPoison>(extra);
      SetPoison(data.m_poison, data.m_count);
      break;
    }
    case kExtraSpawnContainer: SetSpawnContainer(As<ExtraSpawnContainer>(extra).GetValue()); break;
    case kExtraRefractionProperty: SetRefractionProperty(true, As<ExtraRefractionProperty>(extra).GetValue()); break;
    case kExtraStartingWorldOrCell: SetStartingWorldOrCell(As<ExtraStartingWorldOrCell>(extra).GetValue()); break;
    case kExtraCellImageSpace: SetCellImageSpace(As<ExtraCellImageSpace>(extra).GetValue()); break;
    // If this list already has a portal, AddNavMeshPortal keeps it and the source's values are not
    // taken over.
    case kExtraNavMeshPortal: AddNavMeshPortal(&As<ExtraNavMeshPortal>(extra)); break;
    case kExtraRadius: SetRadius(As<ExtraRadius>(extra).GetValue()); break;
    case kExtraMultiBoundRef: SetMultiBoundRef(As<ExtraMultiBoundRef>(extra).GetValue()); break;
    // The multibound node is counted: the copy holds the source's node too.
    case kExtraMultiBound: SetMultiBound(static_cast<QXMultiBoundNode*>(As<ExtraMultiBound>(extra).GetValue())); break;
    case kExtraEmittanceSource: SetEmittanceSource(As<ExtraEmittanceSource>(extra).GetValue()); break;
    case kExtraRadioData: SetRadioData(&As<ExtraRadioData>(extra).m_record); break;
    case kExtraLinkColorPair: {
      const auto& data = As<ExtraLinkColorPair>(extra);
      SetLinkColor(0, data.m_colors[0]);
      SetLinkColor(1, data.m_colors[1]);
      break;
    }
    case kExtraAmmo: {
      const auto& data = As<ExtraAmmo>(extra);
      SetAmmo(data.m_ammo, data.m_count);
      break;
    }
    case kExtraCollisionData: {
      const CollisionRecord* source = As<ExtraCollisionData>(extra).GetRecord();
      SetCollisionData(source != nullptr ? std::make_unique<CollisionRecord>(*source) : nullptr);
      break;
    }
    case kExtraEncounterZone: SetEncounterZone(As<ExtraEncounterZone>(extra).GetValue()); break;
    case kExtraOcclusionPlaneRefData: {
      const OcclusionPlaneRecord* source = As<ExtraOcclusionPlaneRefData>(extra).GetRecord();
      // The copy is complete before the setter removes the old extra. A source without a record
      // passes null, which leaves this list without the extra.
      SetOcclusionPlaneRefData(source != nullptr ? std::make_unique<OcclusionPlaneRecord>(*source) : nullptr);
      break;
    }
    case kExtraPortalRefData:
      // Through the connection setter, so the portal object learns its rooms too.
      if (const PortalSidesRecord* source = As<ExtraPortalRefData>(extra).GetRecord()) {
        SetPortalConnection(0, source->m_sides[0]);
        SetPortalConnection(1, source->m_sides[1]);
      }
      break;
    case kExtraPortal: SetPortal(static_cast<QXPortal*>(As<ExtraPortal>(extra).GetValue())); break;
    case kExtraRoom: SetRoom(static_cast<QXMultiBoundRoom*>(As<ExtraRoom>(extra).GetValue())); break;
    case kExtraHeadingTarget: SetHeadingTarget(As<ExtraHeadingTarget>(extra).GetValue()); break;
    case kExtraOpenCloseActivateRef: SetOpenCloseActivateRef(As<ExtraOpenCloseActivateRef>(extra).GetValue()); break;
    case kExtraReflectedRefs: {
      auto* target = Find<ExtraReflectedRefs>();
      // Finding before adding keeps one extra per type. The cases below that fill an extra
      // directly rely on the same step.
      if (target == nullptr) target = static_cast<ExtraReflectedRefs*>(AddExtra(new ExtraReflectedRefs()));
      target->CopyFrom(extra);
      break;
    }
    case kExtraReflectorRefs: {
      auto* target = Find<ExtraReflectorRefs>();
      if (target == nullptr) target = static_cast<ExtraReflectorRefs*>(AddExtra(new ExtraReflectorRefs()));
      target->CopyFrom(extra);
      break;
    }
    case kExtraPackage: {
      const auto& data = As<ExtraPackage>(extra);
      SetPackage(data.m_package, data.m_first, data.m_second, data.m_bytes[0], data.m_bytes[1], data.m_bytes[2]);
      break;
    }
    case kExtraFactionChanges: SetFactionChanges(&As<ExtraFactionChanges>(extra)); break;
    case kExtraMultiBoundData:
      if (const MultiBoundMarkerData* source = As<ExtraMultiBoundData>(extra).GetData()) {
        auto data = std::make_unique<MultiBoundMarkerData>();
        // Filled through CopyFrom into a fresh object, which the setter then takes over. A source
        // without data changes nothing here.
        data->CopyFrom(*source);
        SetMultiBoundData(std::move(data));
      }
      break;
    case kExtraSayTopicInfoOnceADay: CopySayTopicInfos(*this, As<ExtraSayTopicInfoOnceADay>(extra)); break;
    case kExtraAliasInstanceArray: {
      // Read before the removal: the source may be this list's own array.
      std::vector<AliasInstanceEntry> entries;
      const auto& source = As<ExtraAliasInstanceArray>(extra);
      for (uint32_t index = 0; index < source.GetCount(); ++index) entries.push_back(*source.GetEntry(index));
      RemoveAliasInstances();
      for (const AliasInstanceEntry& entry : entries) AddAliasInstance(entry.m_quest, entry.m_alias, entry.m_value);
      break;
    }
    case kExtraWaterData: CopyWaterData(*this, As<ExtraWaterData>(extra)); break;
    case kExtraWaterCurrentZoneData: CopyCurrentZone(*this, As<ExtraWaterCurrentZoneData>(extra)); break;
    case kExtraHealthPerc: SetHealthPerc(As<ExtraHealthPerc>(extra).GetValue()); break;
    case kExtraRoomRefData: {
      const RoomRecord* source = As<ExtraRoomRefData>(extra).GetRecord();
      if (source == nullptr) break;
      // Walked in reverse: each member is pushed to the front.
      std::vector<uint32_t> rooms;
      for (uint32_t room : source->m_linkedRooms) rooms.push_back(room);
      // Source rooms 1, 2, 3 are added as 3, 2, 1, and each goes to the front, so an empty list
      // ends as 1, 2, 3. Rooms already held are not removed: with 9 present, the result is 1, 2,
      // 3, 9.
      for (auto room = rooms.rbegin(); room != rooms.rend(); ++room) AddRoomRefDataMember(*room);
      // A source with no linked rooms has created no record so far, yet its flag, lighting
      // template and image space still have to be stored.
      if (GetRoomRefData() == nullptr) SetRoomRefData(std::make_unique<RoomRecord>());
      RoomRecord* record = GetRoomRefData();
      // Reduced to 0 or 1, so a source flag of 4 is stored as 1.
      record->m_flag = source->m_flag != 0 ? 1 : 0;
      record->m_lightingTemplate = source->m_lightingTemplate;
      record->m_imageSpace = source->m_imageSpace;
      break;
    }
    case kExtraHorse: SetHorse(As<ExtraHorse>(extra).GetValue()); break;
    case kExtraIgnoredBySandbox: SetIgnoredBySandbox(true); break;
    case kExtraCellAcousticSpace: SetCellAcousticSpace(As<ExtraCellAcousticSpace>(extra).GetValue()); break;
    case kExtraLocation: SetLocation(As<ExtraLocation>(extra).GetValue()); break;
    case kExtraLocationRefType: SetLocationRefType(As<ExtraLocationRefType>(extra).GetValue()); break;
    case kExtraOutfitItem:
      // An outfit item already on the list wins, and the source's value is dropped.
      if (!HasType(kExtraOutfitItem)) AddExtra(new ExtraOutfitItem(As<ExtraOutfitItem>(extra).GetValue()));
      break;
    case kExtraLeveledItemBase: SetLeveledItemBase(As<ExtraLeveledItemBase>(extra).GetValue()); break;
    case kExtraLightData: {
      const auto& data = As<ExtraLightData>(extra);
      // All four values are copied one by one, since the setter takes an index.
      for (uint32_t index = 0; index < 4; ++index) SetLightValue(index, data.m_values[index]);
      break;
    }
    case kExtraSceneData: SetSceneData(As<ExtraSceneData>(extra).GetValue()); break;
    case kExtraHeadTrackingWeight: SetHeadTrackingWeight(As<ExtraHeadTrackingWeight>(extra).GetValue()); break;
    case kExtraShouldWear: SetShouldWear(true); break;
    case kExtraFavorCost: SetFavorCost(As<ExtraFavorCost>(extra).GetValue()); break;
    case kExtraAlphaCutoff: {
      const auto& data = As<ExtraAlphaCutoff>(extra);
      SetAlphaCutoff(data.m_first, data.m_second);
      break;
    }
    case kExtraEnchantment: {
      const auto& data = As<ExtraEnchantment>(extra);
      SetEnchantment(data.m_enchantment, data.m_charge, data.m_flag);
      break;
    }
    case kExtraForcedTarget: SetForcedTarget(As<ExtraForcedTarget>(extra).GetValue()); break;
    case kExtraUniqueID: {
      const auto& data = As<ExtraUniqueID>(extra);
      SetUniqueID(data.m_id, data.m_value);
      break;
    }
    case kExtraLockList: SetLockList(As<ExtraLockList>(extra).GetValue()); break;
    case kExtraForcedLandingMarker: SetForcedLandingMarker(As<ExtraForcedLandingMarker>(extra).GetValue()); break;
    case kExtraEditorTestRadius: SetEditorTestRadius(As<ExtraEditorTestRadius>(extra).GetValue()); break;
    case kExtraTeleportName: SetTeleportName(As<ExtraTeleportName>(extra).GetValue()); break;
    case kExtraAttachRef: SetAttachRef(As<ExtraAttachRef>(extra).GetValue()); break;
    case kExtraRunOncePacks:
      // Packs are passed on one at a time, and the list's own packs are not cleared beforehand.
      for (const RunOncePack* pack : As<ExtraRunOncePacks>(extra).GetPacks()) SetRunOncePack(pack->m_package, pack->m_value);
      break;
    case kExtraEditorRefMoveData: {
      const auto& data = As<ExtraEditorRefMoveData>(extra);
      auto* target = Find<ExtraEditorRefMoveData>();
      if (target == nullptr) target = static_cast<ExtraEditorRefMoveData*>(AddExtra(new ExtraEditorRefMoveData(nullptr)));
      target->m_rotation = data.m_rotation;
      target->m_position = data.m_position;
      target->m_secondPosition = data.m_secondPosition;
      break;
    }
    case kExtraLinkedRef: {
      auto* target = Find<ExtraLinkedRef>();
      if (target == nullptr) target = static_cast<ExtraLinkedRef*>(AddExtra(new ExtraLinkedRef()));
      // Cleared so that links missing from the source do not survive; afterwards the list holds
      // the source's keyword and reference pairs.
      target->GetLinks().clear();
      for (const LinkedRefPair& pair : As<ExtraLinkedRef>(extra).GetLinks()) target->SetLink(pair.m_keyword, pair.m_reference);
      break;
    }
    case kExtraActivateRef: {
      auto* target = Find<ExtraActivateRef>();
      if (target == nullptr) target = static_cast<ExtraActivateRef*>(AddExtra(new ExtraActivateRef()));
      target->CopyParents(extra);
      break;
    }
    case kExtraWaterLightRefs:
    case kExtraLitWaterRefs: {
      // Looked up by the source's own type, so a water light extra and a lit water extra are kept
      // apart although they share this branch.
      QXExtraData* target = GetExtraData(extra->GetType());
      if (target == nullptr) {
        target = AddExtra(extra->GetType() == kExtraLitWaterRefs ? static_cast<QXExtraData*>(new ExtraLitWaterRefs())
                                                                 : new ExtraWaterLightRefs());
      }
      CopyReferenceList(extra, target);
      break;
    }
    case kExtraCellWaterEnvMap:
      // SetCellWaterEnvMap does not replace a stored path, so without this removal the old one
      // would stay. An empty source path leaves the list without the extra.
      RemoveCellWaterEnvMap();
      SetCellWaterEnvMap(As<ExtraCellWaterEnvMap>(extra).GetPath());
      break;
    case kExtraTeleport: {
      ExtraTeleport* target = Find<ExtraTeleport>();
      if (target == nullptr) target = static_cast<ExtraTeleport*>(AddExtra(new ExtraTeleport()));
      // The source's data is tested for null but the target's is not, so a newly built
      // ExtraTeleport must already have its data block. The map marker case depends on the same
      // thing.
      if (const TeleportData* source = As<ExtraTeleport>(extra).GetData()) target->GetData()->CopyFrom(*source);
      break;
    }
    case kExtraRagDollData: SetRagDollData(As<ExtraRagDollData>(extra).GetRecord()); break;
    case kExtraPrimitive: {
      const VLTPrimitive* source = As<ExtraPrimitive>(extra).GetPrimitive();
      // No primitive in the source means nothing to copy, and the list keeps the one it has.
      // Otherwise the old one is dropped for a newly created copy.
      if (source == nullptr) break;
      RemovePrimitive();
      AddPrimitive(VLTPrimitive::CreateCopy(*source));
      break;
    }
    case kExtraPatrolRefData: {
      const PatrolPointData* source = As<ExtraPatrolRefData>(extra).GetRecord();
      if (source == nullptr) break;
      // SetPatrolRefData takes ownership, so it needs an object of its own rather than the
      // source's record.
      auto copy = std::make_unique<PatrolPointData>();
      copy->CopyFrom(*source);
      SetPatrolRefData(std::move(copy));
      break;
    }
    case kExtraFollowerSwimBreadcrumbs: {
      const auto& source = As<ExtraFollowerSwimBreadcrumbs>(extra);
      ExtraFollowerSwimBreadcrumbs* target = GetOrCreateFollowerSwimBreadcrumbs();
      // The get-or-create call may return the source itself. Going on would clear the breadcrumbs
      // before they are read.
      if (target == &source) break;
      target->m_first = source.m_first;
      target->m_position = source.m_position;
      target->m_second = source.m_second;
      target->m_breadcrumbs.clear();
      // The list owns its points through unique_ptr, so each one is allocated anew. Source entries
      // are dereferenced unchecked and must not be null.
      for (const auto& point : source.m_breadcrumbs) target->m_breadcrumbs.push_back(std::make_unique<QRNPoint3>(*point));
      break;
    }
    case kExtraMapMarker: {
      ExtraMapMarker* target = Find<ExtraMapMarker>();
      if (target == nullptr) target = static_cast<ExtraMapMarker*>(AddExtra(new ExtraMapMarker()));
      if (const MapMarkerData* source = As<ExtraMapMarker>(extra).GetData()) target->GetData()->CopyFrom(*source);
      break;
    }
    default:
      // Reached by a type that passes IsCopyable but has no case here. The list stays as it was,
      // so a new copyable type needs a case above.
      ReportWarning(WarningCategory::AI, "No Copy function available for Extra Data type %i.", int(extra->GetType()));
      break;
  }
}

void ExtraDataList::CopyList(const ExtraDataList* source) {
  // Copying a list onto itself would delete what it is about to copy.
  if (source == this) return;
  // Runs before the null test, so a null source acts like an empty list: the copyable extras go
  // and nothing replaces them.
  RemoveAllCopyableExtra(true);
  if (source == nullptr) return;
  ExtraDataLockScope lock("ExtraDataList::CopyList()");
  for (const QXExtraData* extra = source->GetHead(); extra != nullptr; extra = extra->GetNext()) CopyExtra(extra);
}

// Unlike CopyList, this does not clear the target first, so its other extras remain. With move
// set, each listed extra is taken out of the source after being handed to CopyExtra.
void ExtraDataList::CopyListForReference(ExtraDataList* source, bool move) {
  if (source == nullptr || source == this) return;
  ExtraDataLockScope lock("ExtraDataList::CopyListForReference()");
  QXExtraData* extra = source->GetHead();
  while (extra != nullptr) {
    if (!IsReferenceCopyType(extra->GetType())) {
      extra = extra->GetNext();
      continue;
    }
    CopyExtra(extra);
    if (!move) {
      extra = extra->GetNext();
      continue;
    }
    source->RemoveExtra(extra, true);
    // The removed extra can no longer supply the next pointer, so the walk starts again at the
    // head. It still ends, because each restart follows the removal of one listed extra and
    // unlisted ones are only stepped over.
    extra = source->GetHead();
  }
}
