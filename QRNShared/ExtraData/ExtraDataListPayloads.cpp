// The list operations that create, replace and release the payloads that
// extras own or count: biped, light, package, topic infos said once a day,
// decal group, alias instances, faction changes and multibound marker data.
// The look-ups and additions take the global extra-data lock inside each list
// operation; a payload is replaced in an extra found by GetExtraData outside it.

#include "QRNShared/ExtraData/ExtraDataList.h"

#include "QRNShared/ExtraData/ExtraDataClasses.h"
#include "QRNShared/ExtraData/ExtraDataListInternal.h"

// An existing extra keeps its place in the list and only its pointer changes. A null biped is
// stored like any other and does not remove the extra.
ExtraBiped* ExtraDataList::SetBiped(const BipedAnimPtr& biped) {
  EXTRA_DATA_MEMORY_CONTEXT();
  if (auto* extra = Find<ExtraBiped>()) {
    extra->GetBiped() = biped;
    return extra;
  }
  auto* extra = new ExtraBiped(biped);
  AddExtra(extra);
  return extra;
}

const BipedAnimPtr* ExtraDataList::GetBiped() const {
  // The shared empty pointer lets the method return a non-null address in every case, so callers
  // test the pointer it holds. An address inside an extra lasts only as long as that extra.
  static const BipedAnimPtr s_noBiped;
  if (const auto* extra = Find<ExtraBiped>()) {
    return &extra->GetBiped();
  }
  return &s_noBiped;
}

// A null record is stored in the extra and does not remove it, unlike a null argument to
// SetPackage or SetDecalGroup.
ExtraLight* ExtraDataList::SetLight(std::unique_ptr<ExtraLightRecord> record) {
  EXTRA_DATA_MEMORY_CONTEXT();
  if (auto* extra = Find<ExtraLight>()) {
    extra->SetRecord(std::move(record));
    return extra;
  }
  auto* extra = new ExtraLight(std::move(record));
  AddExtra(extra);
  return extra;
}

void ExtraDataList::SetPackage(QRNForm* package, void* first, void* second, uint8_t byte1, uint8_t byte2,
                               uint8_t byte3) {
  EXTRA_DATA_MEMORY_CONTEXT();
  auto* extra = Find<ExtraPackage>();
  // A null package means removal, and the other arguments are then ignored.
  if (package == nullptr) {
    if (extra != nullptr) RemoveExtra(extra, true);
    return;
  }
  if (extra != nullptr) {
    extra->Set(package, first, second, byte1, byte2, byte3);
  } else {
    AddExtra(new ExtraPackage(package, first, second, byte1, byte2, byte3));
  }
}

void ExtraDataList::AddSayTopicInfoOnceADay(SayTopicInfoRecord* record) {
  EXTRA_DATA_MEMORY_CONTEXT();
  auto* extra = Find<ExtraSayTopicInfoOnceADay>();
  // A null record clears the whole extra with all its records, not a single entry.
  if (record == nullptr) {
    if (extra != nullptr) RemoveExtra(extra, true);
    return;
  }
  if (extra == nullptr) {
    AddExtra(new ExtraSayTopicInfoOnceADay(record));
  } else if (!extra->Contains(record)) {
    extra->PushFront(record);
  }
}

void ExtraDataList::SetDecalGroup(std::unique_ptr<DecalGroupRecord> group) {
  EXTRA_DATA_MEMORY_CONTEXT();
  if (group == nullptr) {
    RemoveExtra(kExtraDecalGroup);
    return;
  }
  if (auto* extra = Find<ExtraDecalGroup>()) {
    extra->SetGroup(std::move(group));
  } else {
    AddExtra(new ExtraDecalGroup(std::move(group)));
  }
}

// The array is created on first use. No check for duplicates is made here before the entry is
// passed on.
void ExtraDataList::AddAliasInstance(QRNForm* quest, const VLTBaseAlias* alias, uint32_t value) {
  EXTRA_DATA_MEMORY_CONTEXT();
  auto* extra = Find<ExtraAliasInstanceArray>();
  if (extra == nullptr) {
    extra = new ExtraAliasInstanceArray();
    AddExtra(extra);
  }
  extra->Add(quest, alias, value);
}

void ExtraDataList::RemoveAliasInstances() {
  if (auto* extra = Find<ExtraAliasInstanceArray>()) RemoveExtra(extra, true);
}

// Normally this list answers. If its reference handle leads to a deleted reference, the list that
// GetFormList returns for that reference answers instead.
bool ExtraDataList::HasAliasKeyword(const QRNForm* keyword) const {
  const ExtraDataList* chosen = this;
  ExtraRefHandle handle;
  GetReferenceHandle(handle);
  // The count of the looked-up reference goes when this holder ends, before returning.
  QXHandleRefPointer<QRNObjectREFR> reference;
  if (!handle.IsNull() && QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference) &&
      reference.Get()->IsDeleted()) {
    // This can yield null, hence the test of chosen below; the answer is then false.
    chosen = GetFormList(reference.Get());
  }
  const ExtraAliasInstanceArray* aliases = chosen != nullptr ? chosen->Find<ExtraAliasInstanceArray>() : nullptr;
  return aliases != nullptr && aliases->HasKeyword(keyword);
}

void ExtraDataList::SetFactionChanges(const ExtraFactionChanges* other) {
  EXTRA_DATA_MEMORY_CONTEXT();
  // Null changes nothing here, whereas it removes the extra in SetDecalGroup and
  // SetMultiBoundData.
  if (other == nullptr) {
    return;
  }
  if (auto* extra = Find<ExtraFactionChanges>()) {
    // Passing the list's own extra is a no-op; merging it with itself would read the pairs while
    // changing them.
    if (extra != other) {
      // The pairs are merged into those already held, but m_value is simply overwritten.
      extra->Merge(other->GetPairs());
      extra->m_value = other->m_value;
    }
    return;
  }
  AddExtra(new ExtraFactionChanges(*other));
}

// The extra keeps ownership, so the pointer must not be deleted, nor used after SetMultiBoundData
// has replaced or removed the data.
MultiBoundMarkerData* ExtraDataList::GetMultiBoundData() const {
  const auto* extra = Find<ExtraMultiBoundData>();
  return extra != nullptr ? extra->GetData() : nullptr;
}

void ExtraDataList::SetMultiBoundData(std::unique_ptr<MultiBoundMarkerData> data) {
  EXTRA_DATA_MEMORY_CONTEXT();
  auto* extra = Find<ExtraMultiBoundData>();
  // Null removes the extra, so that GetMultiBoundData returns null afterwards.
  if (data == nullptr) {
    if (extra != nullptr) RemoveExtra(extra, true);
    return;
  }
  if (extra != nullptr) {
    extra->SetData(std::move(data));
  } else {
    AddExtra(new ExtraMultiBoundData(std::move(data)));
  }
}
