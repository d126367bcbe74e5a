// The cell's encounter zone and location, and its special reference candidates.

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QRNShared/QRNForms/World/VLTLocation.h"

namespace {

// Appends the handles of the references that are not deleted and have a location reference type.
class LocationRefTypeCollector : public QRNObjectCELL::IReferenceFunctor {
 public:
  explicit LocationRefTypeCollector(std::vector<QXPointerHandle<QRNObjectREFR>>& handles) : m_handles(handles) {}
  uint32_t Visit(QRNObjectREFR* reference) override {
    if (reference->IsDeleted() || reference->GetLocationRefType() == nullptr) return 1;
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    if (!handle.IsNull()) m_handles.push_back(handle);
    return 1;
  }

 private:
  std::vector<QXPointerHandle<QRNObjectREFR>>& m_handles;
};

}  // namespace

QRNForm* QRNObjectCELL::GetEncounterZone() const {
  // Until InitItem the extra data hold form IDs, not forms.
  if (!IsInitialized()) return nullptr;
  if (QRNForm* zone = m_extraData.GetEncounterZone()) return zone;
  const QRNWorldSpace* world = IsInterior() ? nullptr : GetWorldSpace();
  return world != nullptr ? world->GetEncounterZone() : nullptr;
}

QRNForm* QRNObjectCELL::GetLocation() const {
  if (auto* zone = dynamic_cast<VLTEncounterZone*>(GetEncounterZone())) {
    if (!zone->IsInitialized()) zone->InitItem();
    if (VLTLocation* location = zone->GetLocation()) return location;
  }
  if (!IsInitialized()) return nullptr;
  if (QRNForm* location = m_extraData.GetLocation()) return location;
  const QRNWorldSpace* world = IsInterior() ? nullptr : GetWorldSpace();
  return world != nullptr ? world->GetLocation() : nullptr;
}

void QRNObjectCELL::CollectLocationRefTypeHandles(std::vector<QXPointerHandle<QRNObjectREFR>>& handles) const {
  LocationRefTypeCollector collector(handles);
  ForEachReference(collector);
}
