/*
 * Moves a reference's water current between its extra data and six edits on a dialog page. Fill
 * reads both vectors through GetVelocities and writes them out. HandleMessage goes the other way
 * and stores one component when its edit loses the focus, or a zero vector when a reset button is
 * clicked. Reading and storing both branch on IsWaterCurrentZoneReference, so GetVelocities and
 * Store have to keep choosing the same place for a given reference.
 */
#include "Mondrel/QRNForms/ReferenceWaterCurrentPage.h"

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32Controls.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraWaterCurrentZoneData.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

using P = ReferenceWaterCurrentPage;

constexpr int kLinearEdits[] = {P::kLinearX, P::kLinearY, P::kLinearZ};
constexpr int kAngularEdits[] = {P::kAngularX, P::kAngularY, P::kAngularZ};

void Write(HWND window, const int (&edits)[3], const QRNPoint3& vector) {
  SetDlgItemFloat(window, edits[0], vector.x, 4);
  SetDlgItemFloat(window, edits[1], vector.y, 4);
  SetDlgItemFloat(window, edits[2], vector.z, 4);
}

void Store(QRNObjectREFR* reference, bool linear, const QRNPoint3& vector) {
  ExtraDataList& extra = reference->GetExtraDataList();
  if (reference->IsWaterCurrentZoneReference()) {
    if (linear) {
      extra.SetCurrentZoneVectorL(vector);
    } else {
      extra.SetCurrentZoneVectorR(vector);
    }
  } else if (linear) {
    extra.SetCurrentLinearVelocity(vector);
  } else {
    extra.SetCurrentAngularVelocity(vector);
  }
}

// Replaces the component of the edit in the stored vector it belongs to.
void StoreEdit(QRNObjectREFR* reference, HWND window, const int (&edits)[3], bool linear, int id) {
  // One edit is parsed; the other two components come from the stored vector, so the four decimals
  // on show do not round them. With (1.23456, 2, 3) stored and 5 typed in Y, the result is
  // (1.23456, 5, 3).
  QRNPoint3 linearVector;
  QRNPoint3 angularVector;
  P::GetVelocities(reference, linearVector, angularVector);
  QRNPoint3 vector = linear ? linearVector : angularVector;
  const float value = GetDlgItemFloat(window, id);
  if (id == edits[0]) vector.x = value;
  if (id == edits[1]) vector.y = value;
  if (id == edits[2]) vector.z = value;
  Store(reference, linear, vector);
}

bool IsOneOf(const int (&edits)[3], int id) { return id == edits[0] || id == edits[1] || id == edits[2]; }

}  // namespace

void ReferenceWaterCurrentPage::GetVelocities(const QRNObjectREFR* reference, QRNPoint3& linear, QRNPoint3& angular) {
  // Cleared first because Fill and StoreEdit pass in vectors they have not set, and a zone without
  // zone data would leave them that way.
  linear = QRNPoint3{0.0f, 0.0f, 0.0f};
  angular = QRNPoint3{0.0f, 0.0f, 0.0f};
  const ExtraDataList& extra = reference->GetExtraDataList();
  if (reference->IsWaterCurrentZoneReference()) {
    if (const auto* zone = extra.Find<ExtraWaterCurrentZoneData>()) {
      linear = zone->m_vectorL;
      angular = zone->m_vectorR;
    }
    // A zone reference ends here even without zone data; it does not fall back to the velocities
    // used for other references.
    return;
  }
  extra.GetCurrentLinearVelocity(linear);
  extra.GetCurrentAngularVelocity(angular);
}

void ReferenceWaterCurrentPage::Fill(QRNObjectREFR* reference, HWND window) {
  QRNPoint3 linear;
  QRNPoint3 angular;
  GetVelocities(reference, linear, angular);
  Write(window, kLinearEdits, linear);
  Write(window, kAngularEdits, angular);
}

bool ReferenceWaterCurrentPage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam,
                                              LPARAM, INT_PTR*) {
  if (message != WM_COMMAND) return false;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  const QRNPoint3 zero{0.0f, 0.0f, 0.0f};
  if (code == EN_KILLFOCUS && IsOneOf(kAngularEdits, id)) {
    StoreEdit(reference, window, kAngularEdits, false, id);
  } else if (code == EN_KILLFOCUS && IsOneOf(kLinearEdits, id)) {
    StoreEdit(reference, window, kLinearEdits, true, id);
  } else if (code == BN_CLICKED && id == kZeroLinearButton) {
    // The edits are written as well as the data, since Store does not touch the window.
    Store(reference, true, zero);
    Write(window, kLinearEdits, zero);
  } else if (code == BN_CLICKED && id == kZeroAngularButton) {
    Store(reference, false, zero);
    Write(window, kAngularEdits, zero);
  }
  return false;
}
