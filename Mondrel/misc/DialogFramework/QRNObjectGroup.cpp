// The editor's group of forms (see QRNObjectGroup.h).

#include "Mondrel/misc/DialogFramework/QRNObjectGroup.h"

#include <algorithm>
#include <cmath>

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

namespace {

// The editor flag of a reference a selection works on.
constexpr uint32_t kGroupEditorFlag = 1u << 1;

// Returns true for null, so callers use it as their early exit; the warning is raised here and
// nothing has been changed by then.
bool WarnIfNull(const QRNForm* form) {
  if (form != nullptr) return false;
  ReportDefaultWarning("Program tried to add null object to group.\r\n(safe to continue)");
  return true;
}

}  // namespace

QRNObjectREFR* QRNObjectGroup::AsReference(QRNForm* form) {
  // Every placed reference: an actor's or a projectile's answers its own record's form type.
  return dynamic_cast<QRNObjectREFR*>(form);
}

void QRNObjectGroup::Notify() const {
  if (m_notice) m_notice();
}

// Refusals come in a fixed order: null, a reference open in a form dialog, then a form already
// held. None of them runs the display notice or changes the measures.
bool QRNObjectGroup::AddObject(QRNForm* form, bool mark) {
  if (WarnIfNull(form)) return false;
  QRNObjectREFR* reference = AsReference(form);
  if (reference != nullptr) {
    // Cleared before the two refusals below, so a reference that is turned away still loses the
    // flag.
    reference->GetExtraDataList().SetEditorFlags(kGroupEditorFlag, false);
    // A reference being edited in its form dialog is never selected.
    if (QRNDialog::FindFormDialog(reference) != nullptr) return false;
  }
  // A duplicate leaves here before the marker step, so asking for mark on a form already held does
  // not turn its marker on.
  if (Contains(form)) return false;
  m_objects.push_back(form);
  if (reference != nullptr) {
    if (mark) reference->SetSelectionMarker(true);
    // Has to follow push_back, because the measures are taken from m_objects and must include the
    // new reference.
    RecomputeMeasures();
  } else {
    // m_referenceCount is left as it is, since a form that is no reference adds nothing to it.
    m_centre = NiPoint3(0.0f, 0.0f, 0.0f);
    m_radius = 0.0f;
  }
  Notify();
  return true;
}

bool QRNObjectGroup::AppendObject(QRNForm* form) {
  if (WarnIfNull(form)) return false;
  m_objects.push_back(form);
  return true;
}

// Erases the first match, so a form put in twice by AppendObject remains a member once after one
// call.
bool QRNObjectGroup::RemoveObject(QRNForm* form, bool unmark) {
  const auto at = std::find(m_objects.begin(), m_objects.end(), form);
  if (form == nullptr || at == m_objects.end()) return false;
  m_objects.erase(at);
  if (QRNObjectREFR* reference = AsReference(form)) {
    reference->GetExtraDataList().SetEditorFlags(kGroupEditorFlag, false);
    if (unmark) reference->SetSelectionMarker(false);
  }
  RecomputeMeasures();
  Notify();
  return true;
}

// The markers go first, because the walk needs the members that the swap then drops. Each member
// is dereferenced with unmark, so all of them must still be alive.
void QRNObjectGroup::Clear(bool unmark) {
  if (unmark) {
    for (QRNForm* form : m_objects) {
      if (QRNObjectREFR* reference = AsReference(form)) reference->SetSelectionMarker(false);
    }
  }
  // Swapping with an empty temporary frees the storage; clear() would keep the capacity.
  std::vector<QRNForm*>().swap(m_objects);
  Notify();
  m_referenceCount = 0;
  m_centre = NiPoint3(0.0f, 0.0f, 0.0f);
  m_radius = 0.0f;
}

// Reads no member, so it works even when the forms are already gone. Markers, editor flags and the
// display notice are left alone.
void QRNObjectGroup::FreeNodes() {
  std::vector<QRNForm*>().swap(m_objects);
  m_referenceCount = 0;
}

bool QRNObjectGroup::Contains(const QRNForm* form) const {
  return form != nullptr && std::find(m_objects.begin(), m_objects.end(), form) != m_objects.end();
}

// Works in two passes, as the radius needs the finished centre. With references at x 0 and 10
// whose bounds have radius 2 and 1, the centre is x 5, the reaches are 7 and 6, and m_radius
// becomes 7. Without references everything ends at zero.
void QRNObjectGroup::RecomputeMeasures() {
  std::vector<QRNObjectREFR*> references;
  for (QRNForm* form : m_objects) {
    if (QRNObjectREFR* reference = AsReference(form)) references.push_back(reference);
  }
  m_referenceCount = uint32_t(references.size());
  NiPoint3 low(0.0f, 0.0f, 0.0f), high(0.0f, 0.0f, 0.0f);
  for (size_t i = 0; i < references.size(); ++i) {
    const QRNPoint3& p = references[i]->GetPosition();
    const NiPoint3 at(p.x, p.y, p.z);
    // The first position seeds both corners. Starting from the origin would stretch the box: x 100
    // and 200 would give centre 100 instead of 150.
    low = i == 0 ? at : NiPoint3(std::fmin(low.x, at.x), std::fmin(low.y, at.y), std::fmin(low.z, at.z));
    high = i == 0 ? at : NiPoint3(std::fmax(high.x, at.x), std::fmax(high.y, at.y), std::fmax(high.z, at.z));
  }
  m_centre = (low + high) * 0.5f;
  m_radius = 0.0f;
  for (QRNObjectREFR* reference : references) {
    NiAVObject* node = reference->Get3D();
    // A reference without loaded 3D has counted for the centre but adds nothing to the radius.
    if (node == nullptr) continue;
    const QRNPoint3& p = reference->GetPosition();
    const NiPoint3 d = NiPoint3(p.x, p.y, p.z) - m_centre;
    const float reach = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) + node->GetWorldBound().GetRadius();
    m_radius = std::max(m_radius, reach);
  }
}

uint8_t QRNObjectGroup::GetFirstFormType() const {
  return m_objects.empty() || m_objects.front() == nullptr ? uint8_t(0) : m_objects.front()->GetFormType();
}
