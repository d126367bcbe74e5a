/*
 * Places boxes, spheres, planes and lines from the toolbar's tools, each as a new reference that
 * carries a primitive. HandleToolCommand looks the command up in kPrimitiveTools, selects this
 * module and arms the tool through SetTool. OnLeftButtonUp does the placing: it takes size,
 * position and angles from the selection, two clicks or one pick point, picks the base by kind,
 * then creates, links and selects the reference. Where the selection alone is enough, SetTool
 * calls it without waiting for a click. Shape, kind and placement state carry over between these
 * calls until FinishPlacement resets them, whether or not a reference was made.
 */
#include "Mondrel/misc/RenderWindow/VLTRenderWindowPrimitiveEditModule.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/RenderWindow/RoomPortalLinks.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/WaterCurrentZoneLinks.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/Setting.h"

namespace {

using Module = VLTRenderWindowPrimitiveEditModule;

// Edge length used where neither the selection, a pair of clicks nor the kind sets the size.
constexpr float kPrimitiveDefaultSize = 128.0f;
constexpr float kAcousticSpaceSize = 1024.0f;
// The form types whose loaded forms PickPrimitiveBase offers; the other kinds use built-in markers
// as their base.
constexpr uint8_t kFormTypeAcousticSpace = 16;
constexpr uint8_t kFormTypeActivator = 24;
constexpr uint8_t kFormTypeSound = 15;

// One toolbar button and what it arms. The command doubles as the button's id on the toolbar, so
// the same number serves for lookup and for pressing.
struct PrimitiveToolEntry {
  uint16_t command;
  int32_t shape;
  int32_t kind;
  const char* preference;  // the show/hide preference that must be on, or null
  // Chooses the state SetTool starts in: kAwaitingFirstPoint when true, kOneClick when false.
  bool twoClicks;
};

// Several buttons may share a kind and differ in shape, so a tool is identified by the pair. The
// portal mode row has neither: it is listed so that its command is recognised and its button
// released with the others, but HandleToolCommand returns before arming anything for it.
const PrimitiveToolEntry kPrimitiveTools[] = {
    {40617, Module::kShapeBox, Module::kKindActivator, "bShowActivators", false},
    {31059, Module::kShapeBox, Module::kKindMultibound, "bShowMultibounds", false},
    {40674, Module::kShapeBox, Module::kKindAcousticSpace, "bShowSoundMarkers", false},
    {40673, Module::kShapeLine, Module::kKindSound, "bShowSoundMarkers", true},
    {40619, Module::kShapeSphere, Module::kKindMultibound, "bShowMultibounds", false},
    {40626, Module::kShapePlane, Module::kKindOcclusion, "bShowOcclusionPlanes", false},
    {40868, Module::kShapeBox, Module::kKindOcclusion, "bShowOcclusionPlanes", false},
    {Module::kPortalModeCommand, Module::kShapeNone, Module::kKindNone, nullptr, false},
    {40649, Module::kShapePlane, Module::kKindPortal, "bShowPortals", false},
    {40646, Module::kShapeBox, Module::kKindRoom, "bShowPortals", false},
    {40680, Module::kShapePlane, Module::kKindCollision, "bShowCollisionObjects", false},
    {40679, Module::kShapeBox, Module::kKindCollision, "bShowCollisionObjects", false},
    {40681, Module::kShapeSphere, Module::kKindCollision, "bShowCollisionObjects", false},
    {40974, Module::kShapePlane, Module::kKindWaterCurrentZone, nullptr, false},
    {40976, Module::kShapeBox, Module::kKindWaterCurrentZone, nullptr, false},
    {40977, Module::kShapeSphere, Module::kKindWaterCurrentZone, nullptr, false},
};

// Returns a pointer into the constant table, so it stays valid and must not be freed; null when
// the command belongs to no tool.
const PrimitiveToolEntry* FindPrimitiveTool(uint32_t command) {
  for (const PrimitiveToolEntry& entry : kPrimitiveTools) {
    if (entry.command == command) return &entry;
  }
  return nullptr;
}

HWND PrimitiveToolbar() { return EditorPreferences::Get().mainToolbar; }

// Sets the button's checked state by message and does nothing while there is no toolbar.
void PressPrimitiveButton(uint16_t command, bool pressed) {
  if (HWND toolbar = PrimitiveToolbar()) SendMessageA(toolbar, TB_CHECKBUTTON, command, pressed ? 1 : 0);
}

// A show/hide preference counts as on until it is registered and false.
bool IsPrimitivePreferenceOn(const char* name) {
  // A tool without a preference is not gated at all.
  if (name == nullptr) return true;
  INIPrefSettingCollection* prefs = INIPrefSettingCollection::GetSingleton();
  // Settings are looked up as name and section, for example "bShowPortals:MAIN".
  const std::string key = std::string(name) + ":MAIN";
  Setting* setting = prefs != nullptr ? prefs->Find(key.c_str()) : nullptr;
  return setting == nullptr || setting->GetBool();
}

QRNForm* PrimitiveBuiltIn(BuiltInForm which) { return QRNBuiltInForms::Get(which); }

// The base is tested for null first, so a reference without a base does not match a built-in form
// that is itself missing.
bool HasBase(QRNObjectREFR* reference, BuiltInForm which) {
  return reference != nullptr && reference->GetBaseObject() != nullptr &&
         reference->GetBaseObject() == PrimitiveBuiltIn(which);
}

// The form picker over every loaded form of the type, owned by the render window.
QRNForm* PickPrimitiveBase(uint8_t formType) {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return nullptr;
  // The list is local and handed over by address, so it has to outlive the dialog call below.
  QXTArray<QRNForm*> candidates;
  handler->ForEachFormOfType(formType, [&candidates](QRNForm* form) -> uint32_t {
    candidates.Add(form);
    return 1;
  });
  // With nothing to offer, no dialog opens. The null result makes OnLeftButtonUp create nothing.
  if (candidates.GetSize() == 0) return nullptr;
  VLTRenderWindow* window = VLTRenderWindow::Get();
  return QRNDialog::ShowFormSelectionDialog(window != nullptr ? window->GetWindow() : nullptr, nullptr, &candidates,
                                            nullptr, nullptr, false);
}

// Copies the selection into a list of its own. OnLeftButtonUp relies on this: it still needs the
// chosen rooms while it goes on to replace the window's selection. A null window gives an empty
// list.
std::vector<QRNObjectREFR*> SelectedReferences(VLTRenderWindow* window) {
  std::vector<QRNObjectREFR*> references;
  if (window != nullptr) window->GetSelection().Visit([&references](QRNObjectREFR* r) { references.push_back(r); });
  return references;
}

// The primitive of the shape for a volume of size (see the tool's placement).
std::unique_ptr<VLTPrimitive> MakePrimitive(int32_t shape, const NiPoint3& size, const VLTPrimitive::Colour& colour) {
  // Spheres and lines take one measure, the largest component. The default size of 128 on each
  // axis thus gives a sphere of radius 64.
  const float largest = std::max({size.x, size.y, size.z});
  switch (shape) {
    case Module::kShapeBox:
      return std::make_unique<VLTPrimitiveBox>(size, colour);
    case Module::kShapeSphere:
      return std::make_unique<VLTPrimitiveSphere>(largest * 0.5f, colour);
    case Module::kShapePlane:
      // A plane has no depth, so size.z is ignored here.
      return std::make_unique<VLTPrimitivePlane>(size.x, size.y, colour);
    case Module::kShapeLine:
      return std::make_unique<VLTPrimitiveLine>(largest, colour);
    default:
      // No shape, no primitive: callers must test for null.
      return nullptr;
  }
}

// For a pure rotation the transpose is the inverse, which ComputePortalBetweenRooms uses to turn
// world positions into a room's frame.
NiMatrix3 TransposedPrimitiveMatrix(const NiMatrix3& m) {
  NiMatrix3 t;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) t.SetEntry(row, column, m.GetEntry(column, row));
  }
  return t;
}

}  // namespace

VLTRenderWindowPrimitiveEditModule::VLTRenderWindowPrimitiveEditModule() : VLTRenderWindowEditModule(kName) {}

bool VLTRenderWindowPrimitiveEditModule::IsToolCommand(uint32_t command) {
  return FindPrimitiveTool(command) != nullptr;
}

// With keepPortalMode the portal mode button stays as it is, so finishing one placement does not
// switch that mode off on the toolbar.
void VLTRenderWindowPrimitiveEditModule::ReleaseToolButtons(bool keepPortalMode) {
  for (const PrimitiveToolEntry& entry : kPrimitiveTools) {
    if (keepPortalMode && entry.command == kPortalModeCommand) continue;
    PressPrimitiveButton(entry.command, false);
  }
}

void VLTRenderWindowPrimitiveEditModule::HandleToolCommand(uint16_t command) {
  const PrimitiveToolEntry* entry = FindPrimitiveTool(command);
  if (entry == nullptr) return;
  VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
  VLTRenderWindowEditModule* active = manager.GetActiveModule();
  // Already active: the click either puts the armed tool down or changes to another one.
  if (active != nullptr && _stricmp(active->GetName(), kName) == 0) {
    // The toolbar has toggled the button already: released means the armed tool's button was clicked again.
    HWND toolbar = PrimitiveToolbar();
    // Read before ReleaseToolButtons below, which unchecks every tool button and would make each
    // click look like a release.
    const bool pressed = toolbar != nullptr && SendMessageA(toolbar, TB_ISBUTTONCHECKED, command, 0) != 0;
    manager.SelectModule("", true);
    ReleaseToolButtons(false);
    // Clicking the armed tool again ends here. Clicking a different tool finds its button checked
    // and goes on to arm it.
    if (!pressed) return;
  }
  manager.SelectModule(kName, true);
  // Needed after a change of tool, because the release above unchecked this button too.
  PressPrimitiveButton(command, true);
  // The cast gives null if the manager has not made this module the active one; no tool is armed
  // then.
  auto* module = dynamic_cast<VLTRenderWindowPrimitiveEditModule*>(manager.GetActiveModule());
  if (module == nullptr || command == kPortalModeCommand) return;
  if (!IsPrimitivePreferenceOn(entry->preference)) return;
  module->SetTool(entry->shape, entry->kind, entry->twoClicks ? kAwaitingFirstPoint : kOneClick);
}

// Tells whether the current tool can be placed from count selected references without a click. An
// occlusion plane cannot, though an occlusion box can; a portal needs exactly two. Acoustic
// spaces, sounds and water current zones are placed by clicking whatever is selected.
bool VLTRenderWindowPrimitiveEditModule::WrapsSelection(uint32_t count) const {
  switch (m_kind) {
    case kKindOcclusion:
      return count > 0 && m_shape == kShapeBox;
    case kKindPortal:
      return count == 2;
    case kKindActivator:
    case kKindCollision:
    case kKindMultibound:
    case kKindRoom:
      return count > 0;
    default:
      return false;
  }
}

void VLTRenderWindowPrimitiveEditModule::SetTool(int32_t shape, int32_t kind, int32_t placementState) {
  // Setting the same shape and kind again leaves the placement state alone, so a first point
  // already taken is kept.
  if (shape != m_shape || kind != m_kind) {
    if (shape == kShapeNone) ReleaseToolButtons(true);
    m_shape = shape;
    m_kind = kind;
    m_placementState = placementState;
  }
  VLTRenderWindow* window = GetWindow();
  // Counted after the members are set, since WrapsSelection reads m_kind and m_shape.
  const uint32_t count = window != nullptr ? static_cast<uint32_t>(SelectedReferences(window).size()) : 0;
  // The arguments are unused by the handler. The two-click sound tool never wraps a selection, so
  // this call cannot be mistaken for its first click.
  if (WrapsSelection(count)) OnLeftButtonUp(0, 0, nullptr);
}

// Ends the placement on success and failure alike: the tool is cleared, the overlay is asked to
// end and the keyboard focus returns to the render window.
void VLTRenderWindowPrimitiveEditModule::FinishPlacement() {
  if (m_shape != kShapeNone || m_kind != kKindNone) {
    ReleaseToolButtons(true);
    m_shape = kShapeNone;
    m_kind = kKindNone;
  }
  m_placementState = kNoTool;
  VLTRenderWindowEditModuleManager::Get().RequestEndOverlay();
  if (VLTRenderWindow* window = GetWindow(); window != nullptr && window->GetWindow() != nullptr) {
    SetFocus(window->GetWindow());
  }
}

bool VLTRenderWindowPrimitiveEditModule::OnLeftButtonUp(int, int, NiAVObject*) {
  // 1. The first point of a two-click tool; nothing without a tool.
  if (m_placementState == kAwaitingFirstPoint) {
    // The first click only stores its point and leaves the tool armed; the next one passes this
    // test and does the placing.
    m_startPoint = GetStoredPickPoint();
    m_placementState = kFirstPointTaken;
    return false;
  }
  if (m_placementState == kNoTool) return false;

  VLTRenderWindow* window = GetWindow();
  const std::vector<QRNObjectREFR*> selected = SelectedReferences(window);
  const NiPoint3 pickPoint = GetStoredPickPoint();
  // 2. Defaults.
  NiPoint3 size(kPrimitiveDefaultSize, kPrimitiveDefaultSize, kPrimitiveDefaultSize);
  VLTPrimitive::Colour colour{1.0f, 1.0f, 1.0f, 1.0f};
  NiPoint3 position(0.0f, 0.0f, 0.0f);
  NiPoint3 rotation(0.0f, 0.0f, 0.0f);
  // 3. Around the selection, 4. or between two clicks.
  const bool aroundSelection = WrapsSelection(static_cast<uint32_t>(selected.size()));
  // Wrapping the selection takes precedence over the clicked points.
  const bool fromTwoClicks = !aroundSelection && m_placementState == kFirstPointTaken;
  // A portal between two rooms is left out here because its size, position and angle come from the
  // overlap of the rooms further down.
  if (aroundSelection && m_kind != kKindPortal && window != nullptr) {
    VLTRenderWindowSelection& selection = window->GetSelection();
    // The extents and their centre are read just after this, so they have to be brought up to date
    // first.
    selection.ComputeExtents();
    size = selection.GetExtents();
    position = selection.GetExtentsCentre();
    // The new volume takes its angles from the first selected reference; those of the others play
    // no part.
    QXHandleRefPointer<QRNObjectREFR> first = MakeReferencePointerFromConstHandle(window->GetFirstSelected());
    if (first.Get() != nullptr) {
      const QRNPoint3& angle = first->GetAngle();
      rotation = NiPoint3(angle.x, angle.y, angle.z);
    }
  } else if (fromTwoClicks) {
    // The line is centred midway between the clicks.
    position = (pickPoint + m_startPoint) * 0.5f;
    if (m_shape == kShapeLine) {
      NiPoint3 d = pickPoint - m_startPoint;
      const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      // Only x is replaced; y and z keep 128. Clicks 600 apart give x = 300, which MakePrimitive
      // picks as the largest, while for clicks less than 256 apart the largest stays 128.
      size.x = length * 0.5f;
      // Coinciding clicks would divide by zero. They give a zero direction instead, and acos(0)
      // then yields a quarter turn.
      d = length > 1e-6f ? d * (1.0f / length) : NiPoint3(0.0f, 0.0f, 0.0f);
      // The angle's sign follows the side of the second click, so the line
      // points from the first click to the second (as a stretched plane turns).
      rotation.z = std::acos(std::clamp(d.x, -1.0f, 1.0f));
      // A second click straight along +Y has d = (0, 1, 0): acos(0) is a quarter turn, negated
      // here to minus a quarter turn.
      if (d.y > 0.0f) rotation.z = -rotation.z;
    }
  }

  // 5. The base object by kind.
  QRNForm* base = nullptr;
  std::vector<QRNObjectREFR*> waters;
  // A base left null, by a cancelled picker or a failed check, is how a case calls the placement
  // off.
  switch (m_kind) {
    case kKindAcousticSpace:
      base = PickPrimitiveBase(kFormTypeAcousticSpace);
      colour = {1.0f, 0.2f, 0.9f, 0.15f};
      size = NiPoint3(kAcousticSpaceSize, kAcousticSpaceSize, kAcousticSpaceSize);
      break;
    case kKindActivator:
      base = PickPrimitiveBase(kFormTypeActivator);
      // The cast of a null base is null as well, so a cancelled picker just keeps the default
      // white.
      if (auto* activator = dynamic_cast<QRNObjectACTI*>(base)) {
        const float* c = activator->GetMarkerColor();
        colour = {c[0], c[1], c[2], c[3]};
      }
      break;
    case kKindCollision:
      base = PrimitiveBuiltIn(BuiltInForm::CollisionMarker);
      colour = {1.0f, 1.0f, 0.0f, 0.15f};
      break;
    case kKindMultibound:
      base = PrimitiveBuiltIn(BuiltInForm::MultiBoundMarker);
      colour = {0.3f, 0.8f, 0.1f, 0.15f};
      break;
    case kKindOcclusion:
      base = PrimitiveBuiltIn(BuiltInForm::PlaneMarker);
      colour = {1.0f, 1.0f, 1.0f, 0.15f};
      break;
    case kKindRoom:
      base = PrimitiveBuiltIn(BuiltInForm::RoomMarker);
      colour = {0.0f, 0.5f, 1.0f, 0.2f};
      break;
    case kKindPortal:
      colour = {0.0f, 0.0f, 0.0f, 0.25f};
      if (selected.size() == 2) {
        if (HasBase(selected[0], BuiltInForm::RoomMarker) && HasBase(selected[1], BuiltInForm::RoomMarker)) {
          NiPoint3 portalSize;
          // The outputs are written only on success. The thickness is not computed, so size.z
          // keeps its default, which a plane does not use.
          if (ComputePortalBetweenRooms(selected[0], selected[1], portalSize, position, rotation)) {
            size = NiPoint3(portalSize.x, portalSize.y, size.z);
            base = PrimitiveBuiltIn(BuiltInForm::PortalMarker);
          }
        } else {
          MessageBoxA(nullptr, "Select two rooms between which to create the portal.", "Operation unsuccessful",
                      MB_OK);
        }
      } else if (selected.size() == 1 && HasBase(selected[0], BuiltInForm::RoomMarker)) {
        // A single room gives no overlap to measure: the portal has the default size and goes to
        // the pick point.
        base = PrimitiveBuiltIn(BuiltInForm::PortalMarker);
      } else {
        MessageBoxA(nullptr, "Select the room in which to create the portal.", "Operation unsuccessful", MB_OK);
      }
      break;
    case kKindSound:
      base = PickPrimitiveBase(kFormTypeSound);
      break;
    case kKindWaterCurrentZone: {
      // The same offset as for the final place below, so the water is looked up where the zone
      // will stand: with the default size, 64 units along Y from the pick point.
      const NiPoint3 centre = pickPoint + NiPoint3(0.0f, size.y * 0.5f, 0.0f);
      // Made just for its shape type and bounds; the primitive that the reference keeps is created
      // later.
      std::unique_ptr<VLTPrimitive> probe = MakePrimitive(m_shape, size, colour);
      if (probe == nullptr) break;
      CollectZoneWaterReferences(waters, probe->GetShapeType(), probe->GetBounds(), centre);
      // True for an empty list too, so a zone that touches no water can still be placed.
      const bool allFree = std::all_of(waters.begin(), waters.end(),
                                       [](QRNObjectREFR* water) { return water->IsNotCheckedOutByOther(); });
      if (!allFree) {
        MessageBoxA(nullptr, "Can't alter all water references that this primitive would affect", "Failure", MB_OK);
        break;
      }
      base = PrimitiveBuiltIn(BuiltInForm::WaterCurrentZoneMarker);
      break;
    }
    default:
      break;
  }

  bool created = false;
  std::unique_ptr<VLTPrimitive> primitive = base != nullptr ? MakePrimitive(m_shape, size, colour) : nullptr;
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (primitive != nullptr && handler != nullptr) {
    // 7. and 8. The new reference with its primitive and 3D.
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    QXPointerHandle<QRNObjectREFR> own;
    reference->GetHandle(own);
    // The primitive is moved into the reference's extra data; the local pointer must not be used
    // after this.
    reference->GetExtraDataList().AddPrimitive(std::move(primitive));
    reference->Load3D();
    // 9. Placed through the data handler, in the interior shown or the current worldspace.
    const bool placedAtPosition = aroundSelection || fromTwoClicks;
    const NiPoint3 place = placedAtPosition ? position : pickPoint + NiPoint3(0.0f, size.y * 0.5f, 0.0f);
    QRN* world = QRN::GetSingletonOrNull();
    QRNObjectCELL* interior = world != nullptr ? world->GetCurrentInterior() : nullptr;
    QRNWorldSpace* worldSpace = interior == nullptr && world != nullptr ? world->GetCurrentWorldSpace() : nullptr;
    QXPointerHandle<QRNObjectREFR> placed;
    // At most one of interior and worldSpace is set. The angles start at zero and are filled in
    // afterwards for placements that have a rotation.
    handler->CreateReference(placed, base, {place.x, place.y, place.z}, {0.0f, 0.0f, 0.0f}, interior, worldSpace,
                             reference, nullptr, nullptr, false);
    QXHandleRefPointer<QRNObjectREFR> result = MakeReferencePointerFromConstHandle(placed);
    if (result.Get() != nullptr) {
      QRNObjectCELL* cell = result->GetParentCell();
      // The 3D joins the shown cell's scene.
      if (cell != nullptr && result->Get3D() != nullptr && QRNObjectCELL::IsLoaded(cell, false)) {
        cell->AddReference3D(result.Get());
        result->Update3DPosition();
      }
      // 10. The angles of the selection or of the line.
      if (placedAtPosition) {
        result->SetAngle({rotation.x, rotation.y, rotation.z});
        result->SetEditorMoveAngle(rotation.x, rotation.y, rotation.z);
        if (NiAVObject* node = result->Get3D()) {
          // The loaded node is turned by hand to match the new angles, and Update carries the
          // change through its subtree.
          node->SetRotate(result->GetRotationMatrix());
          node->Update(0.0f);
        }
      }
      result->SetAltered(true);
      created = true;
      // 11. Links, then the current module takes the new reference in scale mode.
      if (m_kind == kKindPortal) {
        // One selected room gets one link, two rooms get one each. Other selections never reach
        // this point, as they leave the base null.
        for (size_t i = 0; i < selected.size() && i < 2; ++i) ConnectPortalToRoom(placed, selected[i]);
      }
      if (m_kind == kKindWaterCurrentZone) AttachZoneToWaterReferences(result.Get(), waters);
      VLTRenderWindowEditModule* current = VLTRenderWindowEditModuleManager::Get().GetCurrentModule();
      if (current != nullptr) current->SetManipulationMode(3);
      if (window != nullptr) {
        // The new reference replaces the whole selection, and the gizmo is refreshed after that so
        // that it follows the new selection.
        window->ClearSelection(true);
        window->SelectReference(placed, true);
        window->UpdateSceneGraph();
      }
      if (current != nullptr) current->RefreshGizmo();
    } else {
      reference->DestroyHandle();
    }
  }
  // 12.
  FinishPlacement();
  return created;
}

// Finds the upright plane where two room boxes meet. It refuses rooms without a primitive, rooms
// tilted about X or Y, rooms not at quarter turns to each other, and boxes that do not meet; the
// outputs are untouched then.
bool VLTRenderWindowPrimitiveEditModule::ComputePortalBetweenRooms(QRNObjectREFR* first, QRNObjectREFR* second,
                                                                    NiPoint3& size, NiPoint3& position,
                                                                    NiPoint3& rotation) {
  if (first == nullptr || second == nullptr) return false;
  const VLTPrimitive* firstBox = first->GetExtraDataList().GetPrimitive();
  const VLTPrimitive* secondBox = second->GetExtraDataList().GetPrimitive();
  if (firstBox == nullptr || secondBox == nullptr) return false;
  const QRNPoint3& a1 = first->GetAngle();
  const QRNPoint3& a2 = second->GetAngle();
  // 1. Only turned about Z.
  if (a1.x != 0.0f || a1.y != 0.0f || a2.x != 0.0f || a2.y != 0.0f) return false;
  // 2. The Z angles differ by a multiple of a quarter turn.
  float d = a1.z - a2.z;
  // With angles of 0 and a quarter turn, d is minus a quarter turn, becomes three quarter turns
  // here and is then brought down to about 0. A difference of 30 degrees ends at -60 degrees and
  // is refused.
  if (d < 0.0f) d += 2.0f * QXMath::kPi;
  while (d > 0.001f) d -= QXMath::kPi * 0.5f;
  if (std::fabs(d) >= 0.001f) return false;
  // 3. At a quarter turn the second room's X and Y half extents change places.
  NiPoint3 half1 = firstBox->GetBounds();
  NiPoint3 half2 = secondBox->GetBounds();
  float e = a2.z - a1.z;
  // Opposite directions have the same extents, so three quarter turns fold to one and swap, while
  // a half turn leaves x and y in place.
  if (e > QXMath::kPi) e -= QXMath::kPi;
  if (e < -QXMath::kPi) e += QXMath::kPi;
  if (std::fabs(std::fabs(e) - QXMath::kPi * 0.5f) < 0.001f) std::swap(half2.x, half2.y);
  // 4. Both boxes in the first room's frame.
  const QRNPoint3& p1 = first->GetPosition();
  const QRNPoint3& p2 = second->GetPosition();
  const NiMatrix3 turn = first->GetRotationMatrix();
  const NiMatrix3 back = TransposedPrimitiveMatrix(turn);
  // The frame is turned but not shifted: its origin stays the world's origin. That is why the
  // result needs only a rotation at the end and no offset.
  const NiPoint3 c1 = back * NiPoint3(p1.x, p1.y, p1.z);
  const NiPoint3 c2 = back * NiPoint3(p2.x, p2.y, p2.z);
  const NiPoint3 low1 = c1 - half1, high1 = c1 + half1, low2 = c2 - half2, high2 = c2 + half2;
  // 5. The overlap on each axis; touching boxes pass.
  const NiPoint3 low(std::max(low1.x, low2.x), std::max(low1.y, low2.y), std::max(low1.z, low2.z));
  const NiPoint3 high(std::min(high1.x, high2.x), std::min(high1.y, high2.y), std::min(high1.z, high2.z));
  // Strict comparisons: boxes that share just a face have low equal to high on that axis and still
  // get a portal.
  if (low.x > high.x || low.y > high.y || low.z > high.z) return false;
  // 6. and 7. The portal stands on the thinner overlap's face.
  const float height = high.z - low.z;
  NiPoint3 local(0.0f, 0.0f, (low.z + high.z) * 0.5f);
  const float dx = high.x - low.x, dy = high.y - low.y;
  float width = 0.0f;
  rotation = NiPoint3(0.0f, 0.0f, 0.0f);
  // The portal spans the wider side of the overlap. With dx = 200 and dy = 10 it is 200 wide, lies
  // at high.y and needs no turn of its own; otherwise, equal sides included, it spans Y at high.x
  // and is turned a quarter.
  if (dy < dx) {
    width = dx;
    local.x = (low.x + high.x) * 0.5f;
    local.y = high.y;
  } else {
    width = dy;
    local.y = (low.y + high.y) * 0.5f;
    local.x = high.x;
    rotation.z = QXMath::kPi * 0.5f;
  }
  // 8. Back in world space.
  rotation.z += a1.z;
  size = NiPoint3(width, height, 0.0f);
  const NiAVObject* node = first->Get3D();
  // Undoes the turn into the first room's frame, by the node's world rotation if the room has 3D,
  // else by the reference's own matrix.
  position = (node != nullptr ? node->GetWorldRotate() : turn) * local;
  return true;
}

// The module is allocated here and handed to the caller; the window serves only to bring its scene
// graph up to date and may be null.
VLTRenderWindowEditModule* VLTRenderWindowPrimitiveEditModuleFactory::Create(VLTRenderWindow* window) const {
  auto* module = new VLTRenderWindowPrimitiveEditModule();
  if (window != nullptr) window->UpdateSceneGraph();
  return module;
}

// One shared factory, built at the first call.
const VLTRenderWindowPrimitiveEditModuleFactory& VLTRenderWindowPrimitiveEditModuleFactory::Get() {
  static const VLTRenderWindowPrimitiveEditModuleFactory factory;
  return factory;
}
