#include "Mondrel/QRNForms/Reference3DDataPage.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

#include "Mondrel/QRNForms/ReferenceDialog.h"
#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/LoadedCellData.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QXCore/QXMathConstants.h"

namespace {

using P = Reference3DDataPage;
using namespace ReferencePageControls;


// A spin, the edit it moves, the step edit beside it, and whether the edit holds a rotation.
struct Spin {
  int m_spin;
  int m_edit;
  int m_step;
  bool m_rotation;
};
constexpr Spin kSpins[] = {{1000, P::kScale, 1122, false},    {1101, P::kPositionX, 1098, false},
                           {1102, P::kPositionY, 1099, false}, {1103, P::kPositionZ, 5740, false},
                           {1114, P::kRotationX, 1119, true},  {1116, P::kRotationY, 1120, true},
                           {1118, P::kRotationZ, 1121, true}};
// Bits of "uFlags:Movement": snapping to the grid and to angles.
constexpr uint32_t kSnapToGridBit = 0x1, kSnapToAngleBit = 0x2;

// Set while the page writes its own edits: their change notifications are not user input.
bool g_filling = false;

float Degrees(float radians) { return P::WrapDegrees(radians * 180.0f / QXMath::kPi); }

void WriteValues(QRNObjectREFR* reference, HWND window) {
  g_filling = true;
  const QRNPoint3& position = reference->GetPosition();
  SetDlgItemFloat(window, P::kPositionX, position.x, 4);
  SetDlgItemFloat(window, P::kPositionY, position.y, 4);
  SetDlgItemFloat(window, P::kPositionZ, position.z, 4);
  const QRNPoint3& angle = reference->GetAngle();
  SetDlgItemFloat(window, P::kRotationX, Degrees(angle.x), 4);
  SetDlgItemFloat(window, P::kRotationY, Degrees(angle.y), 4);
  SetDlgItemFloat(window, P::kRotationZ, Degrees(angle.z), 4);
  SetDlgItemFloat(window, P::kScale, reference->GetScale(), 2);
  SetDlgItemFloat(window, P::kTestRadius, reference->GetExtraDataList().GetEditorTestRadius(), 2);
  g_filling = false;
}

void RecordAngle(QRNObjectREFR* reference) {
  const QRNPoint3& angle = reference->GetAngle();
  reference->SetEditorMoveAngle(angle.x, angle.y, angle.z);
}

void Redraw() {
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
}

void MoveTo(QRNObjectREFR* reference, HWND window) {
  const void* oldSpace = reference->GetParentCell();
  reference->SetPosition({GetDlgItemFloat(window, P::kPositionX), GetDlgItemFloat(window, P::kPositionY),
                          GetDlgItemFloat(window, P::kPositionZ)});
  // The move is recorded as the render window's moves record theirs (undo reads it back).
  const QRNPoint3& position = reference->GetPosition();
  reference->SetEditorMoveData(position.x, position.y, position.z);
  // An exterior reference that crossed into another cell goes with its position.
  reference->UpdateCellForPosition();
  reference->Update3DPosition();
  reference->ShowSkyPost(true);
  if (reference->GetParentCell() != oldSpace) ReferenceDialog::WriteCellLabel(reference, window);
  Redraw();
}

void TurnTo(QRNObjectREFR* reference, HWND window) {
  const float toRadians = QXMath::kPi / 180.0f;
  reference->SetAngle({GetDlgItemFloat(window, P::kRotationX) * toRadians,
                       GetDlgItemFloat(window, P::kRotationY) * toRadians,
                       GetDlgItemFloat(window, P::kRotationZ) * toRadians});
  RecordAngle(reference);
  reference->Update3DPosition();
  Redraw();
}

// The water registration of a placeable-water activator (its cell's water
// list entry and the water object of its 3D, reflections included) is taken
// out for the length of one change and put back afterwards, in the cell the
// reference is in by then. Nothing for other references or without 3D.
class PlaceableWaterRegistration {
 public:
  explicit PlaceableWaterRegistration(QRNObjectREFR* reference) : m_reference(reference) {
    const QRNForm* base = reference->GetBaseObject();
    if (base == nullptr || base->GetFormType() != kFormTypeACTI || !base->HasWaterType()) return;
    m_node = reference->Get3D();
    if (m_node == nullptr) return;
    reference->GetHandle(m_handle);
    if (QRNObjectCELL* cell = reference->GetParentCell(); cell != nullptr && Lists(cell)) {
      cell->RemoveWaterReference(m_handle);
      m_listed = true;
    }
    if (QRNWaterSystem* system = QRNWaterSystem::GetSingletonOrNull()) Take(*system, m_node);
  }
  ~PlaceableWaterRegistration() {
    if (m_node == nullptr) return;
    if (QRNObjectCELL* cell = m_reference->GetParentCell(); cell != nullptr && m_listed) {
      cell->AddWaterReference(m_handle);
    }
    // A 3D replaced meanwhile was registered by its own attachment.
    QRNWaterSystem* system = QRNWaterSystem::GetSingletonOrNull();
    if (system != nullptr && m_reference->Get3D() == m_node) {
      for (const NiPointer<QRNWaterObject>& object : m_objects) system->PutWaterObject(object);
    }
    m_objects.clear();
  }
  PlaceableWaterRegistration(const PlaceableWaterRegistration&) = delete;
  PlaceableWaterRegistration& operator=(const PlaceableWaterRegistration&) = delete;

 private:
  // Takes the water object of every water shape in the tree.
  void Take(QRNWaterSystem& system, NiAVObject* object) {
    if (object == nullptr) return;
    if (NiPointer<QRNWaterObject> taken = system.TakeWaterObject(object)) m_objects.push_back(taken);
    if (NiNode* node = object->IsNode()) {
      for (uint32_t index = 0; index < node->GetArrayCount(); ++index) Take(system, node->GetAt(index));
    }
  }
  bool Lists(const QRNObjectCELL* cell) const {
    const LoadedCellData* data = cell->GetLoadedData();
    if (data == nullptr) return false;
    const auto& listed = data->GetWaterReferences();
    return std::find(listed.begin(), listed.end(), m_handle.GetValue()) != listed.end();
  }

  QRNObjectREFR* m_reference;
  NiPointer<NiAVObject> m_node;
  QXPointerHandle<QRNObjectREFR> m_handle;
  bool m_listed = false;
  std::vector<NiPointer<QRNWaterObject>> m_objects;
};

bool HandleSpin(HWND window, const NMUPDOWN* change) {
  for (const Spin& spin : kSpins) {
    if (change->hdr.idFrom != UINT_PTR(spin.m_spin)) continue;
    float value = GetDlgItemFloat(window, spin.m_edit) + float(change->iDelta) * GetDlgItemFloat(window, spin.m_step);
    if (spin.m_rotation) value = P::WrapDegrees(value);
    // Writing the edit notifies the dialog as typing does.
    SetDlgItemFloat(window, spin.m_edit, value, spin.m_edit == P::kScale ? 2 : 4);
    return true;
  }
  return false;
}

}  // namespace

float Reference3DDataPage::WrapDegrees(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0.0f) wrapped += 360.0f;
  // A value just below 0 can round up to 360 itself.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}

void Reference3DDataPage::Fill(QRNObjectREFR* reference, HWND window) {
  g_filling = true;
  // The position and angle steps follow the render window's snapping.
  MovementSettings& movement = EditorPreferences::Get().movement;
  const uint32_t flags = movement.uFlags.GetUnsigned();
  const float moveStep = (flags & kSnapToGridBit) != 0 ? float(movement.iSnapGrid.GetInt()) : 1.0f;
  const float turnStep = (flags & kSnapToAngleBit) != 0 ? float(movement.iSnapAngle.GetInt()) : 1.0f;
  for (int step : {1098, 1099, 5740}) SetDlgItemFloat(window, step, moveStep, 2);
  for (int step : {1119, 1120, 1121}) SetDlgItemFloat(window, step, turnStep, 2);
  // The scale keeps to 0.01 .. 10 and is fixed for a primitive; its step starts at 0.1.
  ClampEditControl(Item(window, kScale), 0.01f, 10.0f, false, 2);
  Enable(window, kScale, reference->GetExtraDataList().GetPrimitive() == nullptr);
  ClampEditControl(Item(window, kScaleStep), 0.01f, 2.0f, false, 2);
  SetDlgItemFloat(window, kScaleStep, 0.1f, 2);
  g_filling = false;
  WriteValues(reference, window);
}

bool Reference3DDataPage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam,
                                        LPARAM lParam, INT_PTR* result) {
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code != UINT(UDN_DELTAPOS) || !HandleSpin(window, reinterpret_cast<const NMUPDOWN*>(lParam))) {
      return false;
    }
    if (result != nullptr) *result = 0;
    return true;
  }
  if (message != WM_COMMAND) return false;
  const int id = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED && id == kResetButton) {
    PlaceableWaterRegistration water(reference);
    reference->SetAngle({0.0f, 0.0f, 0.0f});
    RecordAngle(reference);
    reference->Update3DPosition();
    WriteValues(reference, window);
    Redraw();
    if (result != nullptr) *result = 0;
    return true;
  }
  if (HIWORD(wParam) != EN_CHANGE || g_filling) return false;
  constexpr int kValueEdits[] = {kPositionX, kPositionY, kPositionZ, kRotationX, kRotationY, kRotationZ, kScale,
                                 kTestRadius};
  if (std::find(std::begin(kValueEdits), std::end(kValueEdits), id) == std::end(kValueEdits)) return false;
  PlaceableWaterRegistration water(reference);
  switch (id) {
    case kPositionX:
    case kPositionY:
    case kPositionZ:
      MoveTo(reference, window);
      break;
    case kRotationX:
    case kRotationY:
    case kRotationZ:
      TurnTo(reference, window);
      break;
    case kScale:
      reference->SetScale(GetDlgItemFloat(window, kScale));
      Redraw();
      break;
    case kTestRadius:
      reference->SetEditorTestRadius(GetDlgItemFloat(window, kTestRadius));
      reference->UpdateTestRadiusSphere();
      Redraw();
      break;
    default:
      return false;
  }
  if (result != nullptr) *result = 0;
  return true;
}
