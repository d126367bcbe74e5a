// Duplicate references of a cell: references of the same object placed on
// top of each other. The walks hold the cell reference lock throughout, so
// the reference array cannot change meanwhile.

#include <cmath>
#include <unordered_map>
#include <utility>
#include <vector>

#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/MessageHandler.h"

namespace {


bool HasEditorID(const QRNForm* form) { return form->GetEditorID().c_str()[0] != '\0'; }

// True when candidate should be kept instead of kept.
bool PrefersCandidate(const QRNObjectREFR* kept, const QRNObjectREFR* candidate) {
  if (candidate->IsPersistent() && !kept->IsPersistent()) return true;
  if (candidate->GetUserCount() != 0 && kept->GetUserCount() == 0) return true;
  return HasEditorID(candidate) && !HasEditorID(kept);
}

void ReportCandidate(const char* format, const QRNObjectREFR* candidate, const QRNObjectCELL* cell) {
  const QRNForm* base = candidate->GetBaseObject();
  const QRNPoint3& position = candidate->GetPosition();
  ReportWarning(WarningCategory::Default, format, candidate->GetFormID(), base->GetFormEditorID(), base->GetFormID(),
                double(position.x), double(position.y), double(position.z), cell->GetFormEditorID());
}

}  // namespace

bool QRNObjectCELL::AreDuplicates(const QRNObjectREFR* a, const QRNObjectREFR* b) {
  if (a == nullptr || b == nullptr || a->GetBaseObject() == nullptr || a->GetBaseObject() != b->GetBaseObject()) {
    return false;
  }
  const QRNPoint3& pa = a->GetPosition();
  const QRNPoint3& pb = b->GetPosition();
  if (std::fabs(pa.x - pb.x) >= 1.0f || std::fabs(pa.y - pb.y) >= 1.0f || std::fabs(pa.z - pb.z) >= 1.0f) return false;
  const QRNPoint3& ra = a->GetAngle();
  const QRNPoint3& rb = b->GetAngle();
  return std::fabs(ra.x - rb.x) < QXMath::kDegreesToRadians && std::fabs(ra.y - rb.y) < QXMath::kDegreesToRadians && std::fabs(ra.z - rb.z) < QXMath::kDegreesToRadians;
}

namespace {

// Step 2 of DeleteDuplicatesOf over candidates, last to first: reports each
// duplicate of kept, keeps the persistent, used or named one of each pair
// and deletes the other when it is neither named nor used. The number deleted.
template <class Candidates>
uint32_t DeleteDuplicatesAmong(const QRNObjectCELL* cell, QRNObjectREFR* kept, const Candidates& candidates) {
  uint32_t deleted = 0;
  for (size_t i = candidates.size(); i-- > 0;) {
    QRNObjectREFR* candidate = candidates[i];
    if (candidate == nullptr || candidate == kept || candidate->IsDeleted() ||
        !QRNObjectCELL::AreDuplicates(kept, candidate)) {
      continue;
    }
    ReportWarning(WarningCategory::Default,
                  "--------Found Duplicate references:\r\n%s (%08X) - %i use\r\n%s (%08X) - %i use",
                  kept->GetFormEditorID(), kept->GetFormID(), int(kept->GetUserCount()), candidate->GetFormEditorID(),
                  candidate->GetFormID(), int(candidate->GetUserCount()));
    if (PrefersCandidate(kept, candidate)) std::swap(kept, candidate);
    if (HasEditorID(candidate)) {
      ReportCandidate(
          "Did not delete NAMED duplicate reference (%08X) to object \"%s\" (%08X) at (%0.f,%0.f,%0.f) in cell %s.\r\n",
          candidate, cell);
    } else if (candidate->GetUserCount() != 0) {
      ReportCandidate(
          "Did not delete USED duplicate reference (%08X) to object \"%s\" (%08X) at (%0.f,%0.f,%0.f) in cell %s.\r\n",
          candidate, cell);
    } else {
      candidate->SetDeleted(true);
      if (candidate->IsDeleted()) {
        ReportCandidate(
            "DELETED Duplicate reference (%08X) to object \"%s\" (%08X) at (%0.f,%0.f,%0.f) in cell %s.\r\n", candidate,
            cell);
      }
      ++deleted;
    }
  }
  return deleted;
}

// The reference array seen as the candidates of DeleteDuplicatesAmong.
struct ArrayCandidates {
  const QXTArray<QRNObjectREFR*>& references;
  size_t size() const { return references.GetSize(); }
  QRNObjectREFR* operator[](size_t i) const { return references[uint32_t(i)]; }
};

}  // namespace

uint32_t QRNObjectCELL::DeleteDuplicatesOf(QRNObjectREFR* kept) {
  if (kept == nullptr) return 0;
  IncrementMessageBoxSuppressCount();
  CellRefLockEnter();
  const uint32_t deleted = DeleteDuplicatesAmong(this, kept, ArrayCandidates{m_references});
  CellRefLockLeave();
  DecrementMessageBoxSuppressCount();
  return deleted;
}

uint32_t QRNObjectCELL::DeleteAllDuplicates() {
  const QRNForm* doorMarker = QRNBuiltInForms::Get(BuiltInForm::DoorMarker);
  const QRNForm* travelMarker = QRNBuiltInForms::Get(BuiltInForm::TravelMarker);
  CellRefLockEnter();
  // Only references of one base object can duplicate each other: each search
  // looks at its base's references only, in array order, so every result and
  // report is the one a walk over the whole array gives.
  std::unordered_map<const QRNForm*, std::vector<QRNObjectREFR*>> byBase;
  for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
    QRNObjectREFR* reference = m_references[i];
    if (reference != nullptr && reference->GetBaseObject() != nullptr) byBase[reference->GetBaseObject()].push_back(reference);
  }
  uint32_t deleted = 0;
  for (uint32_t i = m_references.GetSize(); i-- > 0;) {
    QRNObjectREFR* reference = m_references[i];
    if (reference == nullptr || reference->IsDeleted()) continue;
    const QRNForm* base = reference->GetBaseObject();
    if (base == nullptr || base == doorMarker || base == travelMarker) continue;
    IncrementMessageBoxSuppressCount();
    deleted += DeleteDuplicatesAmong(this, reference, byBase[base]);
    DecrementMessageBoxSuppressCount();
  }
  CellRefLockLeave();
  return deleted;
}
