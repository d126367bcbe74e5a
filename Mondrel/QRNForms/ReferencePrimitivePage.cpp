/*
 * Shows a reference's primitive in a dialog page and writes the user's edits straight back to that
 * reference. Fill reads the primitive, position and collision layer into the controls;
 * HandleMessage passes a change of kind, size, origin, colour, layer or player activation to the
 * matching helper or stores it itself. A change of kind or of the player-activation box ends in
 * another Fill, because it alters which controls are usable. The g_filling flag links the two
 * directions: while it is set, HandleMessage ignores commands and does not copy the colour
 * control's value to the primitive.
 */
#include "Mondrel/QRNForms/ReferencePrimitivePage.h"

#include <memory>
#include <string>

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32Controls.h"
#include "QRNShared/ExtraData/ExtraCollisionData.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTCollisionLayer.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXMain/MessageHandler.h"

namespace {

using P = ReferencePrimitivePage;
using namespace ReferencePageControls;

constexpr int kSizeEdits[] = {P::kSizeX, P::kSizeY, P::kSizeZ};
constexpr int kOriginEdits[] = {P::kOriginX, P::kOriginY, P::kOriginZ};
constexpr int kColorItems[] = {P::kRedEdit,  P::kGreenEdit,   P::kBlueEdit, P::kRedSpin,
                               P::kGreenSpin, P::kBlueSpin, P::kColorButton};

// Set while the page writes its own edits: their change notifications are not user input.
bool g_filling = false;

// The water layer a water activator's primitive keeps, and a collision marker's first layer.
constexpr uint32_t kWaterLayer = 11, kCollisionMarkerLayer = 3;

// Fill creates the colour control with these IDs and HandleMessage looks it up with them, so both
// must go through this one function.
ColorControlIDs ColorIDs() {
  return ColorControlIDs(P::kRedEdit, P::kGreenEdit, P::kBlueEdit, P::kRedSpin, P::kGreenSpin, P::kBlueSpin,
                         P::kColorButton, P::kSwatch);
}

// Gives 0 for a reference without a base object, so the form type tests in the callers simply
// fail.
uint8_t BaseType(const QRNObjectREFR* reference) {
  const QRNForm* base = reference->GetBaseObject();
  return base != nullptr ? base->GetFormTypeByte() : 0;
}

uint32_t LayerOf(const QRNObjectREFR* reference, uint32_t fallback) {
  const CollisionRecord* record = reference->GetExtraDataList().GetCollisionData();
  return record != nullptr ? record->m_layer : fallback;
}

// Creates the collision record on first use; an existing record keeps its other fields, as just
// the layer is overwritten.
void StoreLayer(QRNObjectREFR* reference, uint32_t layer) {
  ExtraDataList& extra = reference->GetExtraDataList();
  if (extra.GetCollisionData() == nullptr) extra.SetCollisionData(std::make_unique<CollisionRecord>());
  extra.GetCollisionData()->m_layer = layer;
}

// Packs the channels as a Win32 COLORREF, red in the low byte. Values are clamped to 0..1 and
// rounded: 0.5 becomes 127.5 + 0.5 = 128, and anything from 1.0 up becomes 255.
uint32_t ToColorRef(const VLTPrimitive::Colour& colour) {
  auto channel = [](float value) { return uint32_t(value <= 0.0f ? 0.0f : (value >= 1.0f ? 255.0f : value * 255.0f + 0.5f)); };
  return channel(colour.r) | (channel(colour.g) << 8) | (channel(colour.b) << 16);
}

// Adds the collision-layer forms in the data handler's order, those offered to activators only when asked.
void AddLayerForms(HWND combo, bool activatorLayersOnly) {
  for (const VLTCollisionLayer* layer : VLTCollisionLayer::GetLoadedLayers()) {
    if (!activatorLayersOnly || (layer->GetLayerFlags() & VLTCollisionLayer::kFlagTriggerVolume) != 0) {
      // The item data is the layer's index, not its row, so selecting and storing a layer do not
      // depend on the order of the list.
      ComboBoxAddItem(combo, layer->GetLayerName().c_str(), Data(int(layer->GetIndex())), false);
    }
  }
}

// The name of a layer as its collision-layer form gives it; "" without one.
std::string LayerName(uint32_t index) {
  for (const VLTCollisionLayer* layer : VLTCollisionLayer::GetLoadedLayers()) {
    if (layer->GetIndex() == index) return layer->GetLayerName();
  }
  return std::string();
}

// Rebuilds the layer list by base type. Expects the combo to be enabled already, since it disables
// it where the layer may not be chosen; other base types leave the list empty.
void FillLayers(QRNObjectREFR* reference, HWND window) {
  HWND combo = Item(window, P::kLayerCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const uint8_t type = BaseType(reference);
  // Must come before the plain activator case: a water activator has the same form type, but is
  // offered the water layer alone.
  if (type == kFormTypeACTI && QRNObjectREFR::IsWaterActivatorRef(reference, nullptr)) {
    ComboBoxAddItem(combo, LayerName(kWaterLayer).c_str(), Data(int(kWaterLayer)), false);
    ComboBoxSelectByData(combo, Data(int(kWaterLayer)));
  } else if (type == kFormTypeACTI) {
    // An activator without a collision record counts as layer 22, so its player-activation box is
    // clear and the trigger-volume layers are listed.
    const uint32_t layer = LayerOf(reference, P::kDefaultLayer);
    const bool playerOnly = layer == P::kNonCollidableLayer;
    Check(window, P::kPlayerActivationBox, playerOnly);
    Enable(window, P::kLayerCombo, !playerOnly);
    if (playerOnly) {
      ComboBoxAddItem(combo, "L_NONCOLLIDABLE", Data(int(P::kNonCollidableLayer)), false);
    } else {
      AddLayerForms(combo, true);
    }
    ComboBoxSelectByData(combo, Data(int(layer)));
  } else if (type == kFormTypeSTAT && reference->IsBaseBuiltIn(BuiltInForm::CollisionMarker)) {
    AddLayerForms(combo, false);
    ComboBoxSelectByData(combo, Data(int(LayerOf(reference, kCollisionMarkerLayer))));
  } else if (type == kFormTypeSTAT || type == kFormTypeSOUN) {
    Enable(window, P::kLayerCombo, false);
  }
}

// The item data is the shape type itself, which ChangeKind reads back. A plane has no entry in
// this list.
void FillTypes(const VLTPrimitive* primitive, HWND window) {
  HWND combo = Item(window, P::kTypeCombo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, "None", Data(0), true);
  ComboBoxAddItem(combo, "Box", Data(VLTPrimitive::kBox), true);
  ComboBoxAddItem(combo, "Sphere", Data(VLTPrimitive::kSphere), true);
  ComboBoxSelectByData(combo, Data(primitive != nullptr ? int(primitive->GetShapeType()) : 0));
}

// The size and colour a new primitive starts from.
void StartingShape(QRNObjectREFR* reference, NiPoint3& halfExtents, VLTPrimitive::Colour& colour) {
  // An existing primitive hands on its size and colour, so switching from box to sphere keeps
  // both.
  if (const VLTPrimitive* primitive = reference->GetExtraDataList().GetPrimitive()) {
    halfExtents = primitive->GetBounds();
    colour = primitive->GetColour();
    return;
  }
  NiPoint3 low;
  NiPoint3 high;
  const bool bounded = reference->GetBoundMin(low) && reference->GetBoundMax(high);
  // Half the scaled extent: a bound from (-10, -20, 0) to (10, 20, 50) at scale 2 gives (20, 40,
  // 50), which the size edits show as 40, 80 and 100.
  halfExtents = bounded ? (high - low) * (0.5f * reference->GetScale()) : NiPoint3(0.0f, 0.0f, 0.0f);
  // A base with practically no bound falls back to the radius of the loaded 3D, and to 100 when
  // that is missing or tiny too. A flat bound passes, because the length of the whole vector is
  // tested and not each axis.
  if (halfExtents.Length() < 0.01f) {
    const NiAVObject* node = reference->Get3D();
    float radius = node != nullptr ? node->GetWorldBound().GetRadius() : 0.0f;
    if (radius < 0.01f) radius = 100.0f;
    halfExtents = NiPoint3(radius, radius, radius);
  }
  float rgba[4];
  reference->GetMarkerColor(rgba);
  colour = VLTPrimitive::Colour{rgba[0], rgba[1], rgba[2], rgba[3]};
}

// Replaces the primitive and reloads the 3D. The starting shape has to be read first, as it comes
// from the old primitive and the old scale, both of which are gone by the end.
void ChangeKind(QRNObjectREFR* reference, HWND window) {
  const int kind = int(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(Item(window, P::kTypeCombo))));
  NiPoint3 halfExtents;
  VLTPrimitive::Colour colour;
  StartingShape(reference, halfExtents, colour);
  ExtraDataList& extra = reference->GetExtraDataList();
  extra.RemovePrimitive();
  reference->Set3D(nullptr, true);
  // Choosing "None" (0) skips this, and the reference stays without a primitive.
  if (kind == VLTPrimitive::kBox || kind == VLTPrimitive::kSphere) {
    extra.AddPrimitive(VLTPrimitive::Create(uint32_t(kind), halfExtents, colour));
  }
  reference->Load3D();
  // The cell takes the reference again with its rooms and portals.
  if (QRNObjectCELL* cell = reference->GetParentCell()) {
    cell->RemoveReference(reference);
    cell->AddReference(reference);
  }
  // Half extents measured from the base's bound already include the scale, so keeping the old
  // scale would count it twice.
  reference->SetScale(1.0f);
  P::Fill(reference, window);
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
}

// Takes the full size typed for one axis and stores half of it: 256 becomes 128. The other axes
// keep their values, except on the plane handled below.
void ChangeSize(QRNObjectREFR* reference, HWND window, int id) {
  VLTPrimitive* primitive = reference->GetExtraDataList().GetPrimitive();
  if (primitive == nullptr) return;
  NiPoint3 bounds = primitive->GetBounds();
  const float half = GetDlgItemFloat(window, id) * 0.5f;
  if (id == P::kSizeX) bounds.x = half;
  if (id == P::kSizeY) bounds.y = half;
  if (id == P::kSizeZ) bounds.z = half;
  // A water current zone's plane keeps X and Y equal.
  if (primitive->GetShapeType() == VLTPrimitive::kPlane && reference->IsBaseBuiltIn(BuiltInForm::WaterCurrentZoneMarker) &&
      id != P::kSizeZ) {
    // Typing 300 in X sets both half sizes to 150 and writes 300 into the Y edit. The flag keeps
    // that write from coming back as user input.
    bounds.x = bounds.y = half;
    g_filling = true;
    SetDlgItemFloat(window, id == P::kSizeX ? P::kSizeY : P::kSizeX, half * 2.0f, 4);
    g_filling = false;
  }
  primitive->SetBounds(bounds);
}

// Moves the reference itself. Starting from the stored position keeps the two other coordinates
// exact instead of rereading their rounded text.
void ChangeOrigin(QRNObjectREFR* reference, HWND window, int id) {
  QRNPoint3 position = reference->GetPosition();
  const float value = GetDlgItemFloat(window, id);
  if (id == P::kOriginX) position.x = value;
  if (id == P::kOriginY) position.y = value;
  if (id == P::kOriginZ) position.z = value;
  reference->SetPosition(position);
}

}  // namespace

// Returns string literals, so the caller has nothing to free. The first match wins, with the
// built-in markers tested before the form types.
const char* ReferencePrimitivePage::GetKindLabel(const QRNObjectREFR* reference) {
  if (reference->IsBaseBuiltIn(BuiltInForm::RoomMarker)) {
    return QRNObjectCELL::IsMasterRoom(reference) ? "Room (master)" : "Room (slave)";
  }
  if (reference->IsBaseBuiltIn(BuiltInForm::CollisionMarker)) return "Collision object";
  if (reference->IsBaseBuiltIn(BuiltInForm::PortalMarker)) return "Portal";
  if (reference->IsBaseBuiltIn(BuiltInForm::PlaneMarker)) return "Occlusion plane";
  if (reference->IsBaseBuiltIn(BuiltInForm::MultiBoundMarker)) return "Multibound";
  if (BaseType(reference) == kFormTypeASPC) return "Acoustic space";
  if (BaseType(reference) == kFormTypeSOUN) return "Sound emitter";
  return "";
}

void ReferencePrimitivePage::Fill(QRNObjectREFR* reference, HWND window) {
  // Stays set until the last line. A return added in between would leave it set, and HandleMessage
  // would then ignore the page's commands.
  g_filling = true;
  const VLTPrimitive* primitive = reference->GetExtraDataList().GetPrimitive();
  // A primitive of shape type 0 is treated like no primitive at all.
  const bool shaped = primitive != nullptr && primitive->GetShapeType() != 0;
  for (int id : kSizeEdits) Enable(window, id, shaped);
  for (int id : kOriginEdits) Enable(window, id, shaped);
  for (int id : kColorItems) Enable(window, id, shaped);
  Enable(window, kPlayerActivationBox, shaped && BaseType(reference) == kFormTypeACTI);
  if (shaped) {
    // Has to precede FillLayers, which may disable the combo again for statics, sounds and
    // player-only activators.
    Enable(window, kLayerCombo, true);
    FillLayers(reference, window);
    SetDlgItemTextA(window, kKindLabel, GetKindLabel(reference));
    // Once there is a shape, only an activator may change its kind; without one the combo is open
    // to any base, as the other branch shows.
    Enable(window, kTypeCombo, BaseType(reference) == kFormTypeACTI);
    const QRNPoint3& position = reference->GetPosition();
    SetDlgItemFloat(window, kOriginX, position.x, 4);
    SetDlgItemFloat(window, kOriginY, position.y, 4);
    SetDlgItemFloat(window, kOriginZ, position.z, 4);
    const NiPoint3& bounds = primitive->GetBounds();
    SetDlgItemFloat(window, kSizeX, bounds.x * 2.0f, 4);
    SetDlgItemFloat(window, kSizeY, bounds.y * 2.0f, 4);
    SetDlgItemFloat(window, kSizeZ, bounds.z * 2.0f, 4);
    QRNColorControl* colour = QRNDialog::FindOrAddColorControl(window, ColorIDs());
    if (colour == nullptr) {
      ReportWarning(WarningCategory::Dialogue, "Failed to create valid color control in primitive dialog tab.");
    } else {
      colour->SetColor(ToColorRef(primitive->GetColour()));
    }
  } else {
    Enable(window, kTypeCombo, true);
    Enable(window, kLayerCombo, false);
    SetDlgItemTextA(window, kKindLabel, "");
  }
  FillTypes(primitive, window);
  g_filling = false;
}

bool ReferencePrimitivePage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam,
                                           LPARAM lParam, INT_PTR* result) {
  // Repaints the page but reports the message as not taken, so normal handling goes on.
  if (message == WM_MOUSEMOVE) {
    InvalidateRect(window, nullptr, FALSE);
    return false;
  }
  // The colour control sees messages before the WM_COMMAND test below, so it can also react to
  // other kinds of message.
  if (QRNColorControl* colour = QRNDialog::FindUsableColorControl(window, ColorIDs())) {
    if (colour->HandleMessage(window, message, wParam, lParam, result)) {
      // Without the g_filling test, merely showing a colour could round it: 0.5 is shown as 128
      // and would be stored as 128 / 255, about 0.502.
      if (VLTPrimitive* primitive = reference->GetExtraDataList().GetPrimitive(); primitive != nullptr && !g_filling) {
        const uint32_t value = colour->GetColor();
        // Starts from the current colour because the control carries three channels; the fourth
        // one is kept.
        VLTPrimitive::Colour next = primitive->GetColour();
        next.r = float(value & 0xFF) / 255.0f;
        next.g = float((value >> 8) & 0xFF) / 255.0f;
        next.b = float((value >> 16) & 0xFF) / 255.0f;
        primitive->SetColour(next);
      }
      return true;
    }
  }
  if (message != WM_COMMAND || g_filling) return false;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kTypeCombo && code == CBN_SELCHANGE) {
    ChangeKind(reference, window);
  } else if (((id == kSizeX || id == kSizeY) && code == EN_KILLFOCUS) || (id == kSizeZ && code == EN_CHANGE)) {
    // X and Y arrive here when their edit loses focus, Z on each change of its text.
    ChangeSize(reference, window, id);
  } else if ((id == kOriginX || id == kOriginY || id == kOriginZ) && code == EN_CHANGE) {
    ChangeOrigin(reference, window, id);
  } else if (id == kLayerCombo && code == CBN_SELCHANGE) {
    StoreLayer(reference, uint32_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(Item(window, kLayerCombo)))));
  } else if (id == kPlayerActivationBox && code == BN_CLICKED) {
    if (IsChecked(window, id)) {
      StoreLayer(reference, kNonCollidableLayer);
    } else {
      // Dropping the whole record makes the layer read as the default 22 again, which is what
      // clears the box in the Fill below.
      reference->GetExtraDataList().SetCollisionData(nullptr);
    }
    Fill(reference, window);
  } else {
    return false;
  }
  if (result != nullptr) *result = 0;
  return true;
}
