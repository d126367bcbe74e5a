/*
 * Keeps one pick mode per reference category in a file-wide table and filters pick results against
 * it. A hit's scene node is resolved to its reference, the reference to a category through its
 * base object, and the category's mode then decides together with whether any category is
 * pick-only. Modes are read afresh for each tested reference, so a change applies from the next
 * test.
 */
#include "Mondrel/misc/RenderWindow/PickPreferences.h"

#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObject.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

// Indexed by Category. Zero initialisation means kNormal, so nothing is filtered at start.
PickPreferences::Mode g_pickModes[PickPreferences::kCategoryCount] = {};

}  // namespace

PickPreferences::Category PickPreferences::GetCategory(const QRNObjectREFR* reference) {
  const QRNForm* base = reference != nullptr ? reference->GetBaseObject() : nullptr;
  if (base == nullptr) return kNone;
  // The first match wins, so this test must precede the marker and form type tests, which could
  // otherwise claim a portal marker.
  if (reference->IsBaseBuiltIn(BuiltInForm::PortalMarker)) return kPortals;
  if (base->IsObject() && static_cast<const QRNObject*>(base)->IsMarker()) return kMarkers;
  switch (base->GetFormType()) {
    case kFormTypeACTI:
      return base->HasWaterType() ? kWater : kActivators;
    case kFormTypeSTAT:
      return kStatics;
    case kFormTypeTREE:
      return kTrees;
    case kFormTypeNPC_:
      return kActors;
    case kFormTypeFURN:
      return kFurniture;
    default:
      return kNone;
  }
}

PickPreferences::Mode PickPreferences::GetMode(Category category) {
  return category >= 0 && category < kCategoryCount ? g_pickModes[category] : kNormal;
}

void PickPreferences::SetMode(Category category, Mode mode) {
  // The range check keeps kNone (-1) from writing before the table; bad categories or modes are
  // ignored silently.
  if (category >= 0 && category < kCategoryCount && mode <= kPickOnly) g_pickModes[category] = mode;
}

void PickPreferences::Reset() {
  for (Mode& mode : g_pickModes) mode = kNormal;
}

bool PickPreferences::CanPickReference(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  if (!reference) return false;
  bool anyPickOnly = false;
  for (Mode mode : g_pickModes) anyPickOnly = anyPickOnly || mode == kPickOnly;
  const Category category = GetCategory(reference.Get());
  // Returns before the table lookup, as kNone would index -1. Uncategorised references cannot be
  // excluded, but any pick-only category shuts them out.
  if (category == kNone) return !anyPickOnly;
  const Mode mode = g_pickModes[category];
  if (mode == kExcluded) return false;
  // With kTrees pick-only and kActors normal, a tree passes and an actor fails; several pick-only
  // categories all pass.
  return !anyPickOnly || mode == kPickOnly;
}

int32_t PickPreferences::FirstPickableHit(const NiPick::Results& results, uint32_t start, bool acceptOthers) {
  // Hits are tested in the order of the results; passing the last returned index plus 1 as start
  // continues the search.
  for (uint32_t i = start; i < results.GetValidCount(); ++i) {
    const NiPick::Record* record = results.GetAt(i);
    if (record == nullptr) continue;
    QRNObjectREFR* reference = QRNObjectREFR::FindForNode(record->GetAVObject());
    if (reference == nullptr) {
      if (acceptOthers) return static_cast<int32_t>(i);
      continue;
    }
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    if (CanPickReference(handle)) return static_cast<int32_t>(i);
  }
  return -1;
}
