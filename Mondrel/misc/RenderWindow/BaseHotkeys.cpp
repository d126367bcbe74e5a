/*
 * Registers the render window's built-in keyboard shortcuts and runs the one that matches a key
 * press. InstallRenderWindowHotkeys has to run first: it empties the hotkey registry and fills it
 * from one static table of functions, names and key combinations. DispatchRenderWindowKey then
 * turns a virtual key and the modifier state into a table function and calls it with the active
 * edit module. These functions work through that module, through menu commands sent to the main
 * window, or directly on the camera, world, sky and preferences. Function addresses also serve as
 * identities: GetHeldScalingHotkey asks the registry by address which scaling combination is down.
 */
#include "Mondrel/misc/RenderWindow/BaseHotkeys.h"

#include <string_view>

#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/Startup/EditorSceneRoots.h"
#include "QRNShared/misc/NiTreeCtrl.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/RenderWindow/EditModuleCommands.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/NiWindow.h"
#include "Mondrel/misc/RenderWindow/OrthoGrid/VLTRenderOrthoGrid.h"
#include "Mondrel/misc/RenderWindow/PickPreferences.h"
#include "Mondrel/misc/RenderWindow/ShowHide/ShowHideOptions.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXCullingProcess.h"

namespace {

// ---- What the rows share ----

// The bit of "uFlags:Movement" set while gizmos show world axes.
constexpr uint32_t kGizmoWorldAlignedFlag = 0x40;
// The bit of "uFlags:Movement" set while camera moves load the cells around the camera.
constexpr uint32_t kCameraLoadsCellsFlag = 0x4;

// Runs a main-menu command as if it had been picked: the ID sits in the low word of WPARAM and the
// high word stays 0, which is how WM_COMMAND marks a menu source. SendMessageA returns only after
// the window has handled the command, so callers may update the scene straight afterwards. Without
// a main window nothing is sent.
void SendMainWindowCommand(uint32_t command) {
  if (HWND main = EditorStartupState::GetMainWindow()) SendMessageA(main, WM_COMMAND, WPARAM(command), 0);
}

// The next frame recomputes the memory figures and repaints.
void RequestRenderWindowRedraw() {
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->SetFlag(VLTRenderWindow::kFlagMemory, true);
}

void UpdateRenderWindowScene() {
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->UpdateSceneGraph();
}

// A loader that does not exist yet counts as idle, so the keys guarded by this check still work
// then.
bool IsWorldManagerBusy() {
  ModelLoader* loader = ModelLoader::GetSingletonOrNull();
  return loader != nullptr && loader->IsBusy();
}

// Kinds are bit positions in a 32-bit mask, so kind must stay below 32. Kind 4, for example, tests
// bit 0x10.
bool IsNodeKindCulled(uint32_t kind) { return (QRN::GetHiddenNodeTypeMask() & (1u << kind)) != 0; }

// Takes "culled" while the world takes "visible", hence the negation. Each kind is set to the same
// state whatever it was before; without a world nothing changes.
void SetNodeKindsCulled(const uint32_t* kinds, uint32_t count, bool culled) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) world->SetCellNodeTypeVisible(kinds[i], !culled, false);
}

// Selects "ReferenceEditModule" when other is active, else other.
void ToggleEditModuleWith(const char* other) {
  // The name may be null when no module is active, and a string_view must not be built from null,
  // so the pointer is tested first. The comparison is by text, not by address. With no active
  // module the result is false and the other module gets selected.
  const char* active = VLTRenderWindowEditModuleManager::Get().GetActiveModuleName();
  const bool isOther = active != nullptr && std::string_view(active) == other;
  VLTRenderWindowEditModuleManager::Get().SelectModule(isOther ? "ReferenceEditModule" : other);
}

// ---- The rows' functions ----

// The camera orbits the selection's centre, backed away along its view by
// the module's framing factor times the selection's radius.
void HKFunc_AnchorCamera(VLTRenderWindowEditModule* module) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr || window->GetCameraRig() == nullptr) return;
  VLTRenderWindowCamera* camera = window->GetCameraRig();
  NiPoint3 centre(0.0f, 0.0f, 0.0f);
  float radius = 0.0f;
  // Pressing the key with nothing selected, without a module or without usable bounds is the way
  // to let go of an earlier anchor. The bounds call fills centre and radius, so it has to come
  // before SetAnchor, and the short-circuit keeps it from running on a null module.
  if (window->IsSelectionEmpty() || module == nullptr || !module->GetSelectionBounds(centre, radius, true)) {
    camera->ReleaseAnchor();
    return;
  }
  camera->SetAnchor(centre, radius, true);
  window->OnCameraMoved();
}

// The next of the four views, framing the selection when there is one.
void HKFunc_CycleThroughCameraViews(VLTRenderWindowEditModule* module) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr || window->GetCameraRig() == nullptr) return;
  VLTRenderWindowCamera* camera = window->GetCameraRig();
  // Views are numbered 0 to 3 and wrap round: from view 3, (3 + 1) % 4 gives 0.
  camera->SetView((camera->GetView() + 1) % 4);
  NiPoint3 centre(0.0f, 0.0f, 0.0f);
  float radius = 0.0f;
  // Only the framing depends on a selection. The view itself has already changed, so the position
  // text, the caption and the orbit direction below are updated in either case.
  if (module != nullptr && module->GetSelectionBounds(centre, radius, false)) {
    camera->LookAt(centre, module->GetFramingDistanceFactor() * radius);
    window->OnCameraPlaced();
    window->OnCameraMoved();
  }
  window->UpdatePositionText();
  window->UpdateCaption();
  camera->UpdateOrbitDirection();
}

// Everything but land goes or comes back as one group, the marker
// categories' show flags with it.
void HKFunc_ToggleNonlandCulling(VLTRenderWindowEditModule*) {
  // Kind 4 decides for the whole group, so mixed states even out: if 4 is visible and 7 already
  // hidden, the first press hides all six and the next shows all six, 7 included. Kind 2 is left
  // out because HKFunc_ToggleLandCulling handles it. Kind 14 is also switched by
  // HKFunc_ToggleWaterCulling.
  static const uint32_t kinds[] = {4, 0, 1, 3, 7, 14};
  const bool culled = !IsNodeKindCulled(4);
  SetNodeKindsCulled(kinds, 6, culled);
  ShowHideOptions::SetAllShown(!culled);
  QXCullingProcess::SetNonLandCulled(culled);
}

// Through the module, so that its gizmo leaves the references with them.
void HKFunc_ClearSelection(VLTRenderWindowEditModule* module) {
  if (module != nullptr) module->ClearSelection(true);
}

void HKFunc_Copy(VLTRenderWindowEditModule* module) {
  if (module != nullptr) module->Copy();
}
void HKFunc_CutSelection(VLTRenderWindowEditModule* module) {
  if (module != nullptr) module->Cut();
}
void HKFunc_DeleteSelection(VLTRenderWindowEditModule* module) {
  if (module != nullptr) module->DeleteSelection();
  RequestRenderWindowRedraw();
}

// Puts the camera 512 units above the land at its current x and y, which raises a camera that was
// lower and lowers one that was higher. Over land at height 1000 it ends at z 1512.
void HKFunc_DropCamera(VLTRenderWindowEditModule*) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  QRN* world = QRN::GetSingletonOrNull();
  if (window == nullptr || window->GetCameraRig() == nullptr || world == nullptr) return;
  VLTRenderWindowCamera* camera = window->GetCameraRig();
  NiPoint3 position = camera->GetPosition();
  const float point[3] = {position.x, position.y, position.z};
  float height = 0.0f;
  // Where no land height can be found the camera stays where it is; height would still be 0 and
  // say nothing about the ground.
  if (!world->GetLandHeight(point, height)) return;
  position.z = height + 512.0f;
  camera->SetPosition(position);
  // The node takes over the new position before the window is told of the move and the scene graph
  // is updated, so both work from the new place.
  camera->UpdateNode();
  window->OnCameraMoved();
  window->UpdateSceneGraph();
}

// Copies the selection and pastes it in place.
void HKFunc_Duplicate(VLTRenderWindowEditModule* module) {
  if (module == nullptr) return;
  // Goes through the same Copy as Ctrl+C, and it must come before Paste, which takes no selection
  // of its own. The argument true is the one HKFunc_PasteInPlace uses, false the one of the plain
  // paste.
  module->Copy();
  module->Paste(true);
  RequestRenderWindowRedraw();
}

// The key is ignored while the model loader is busy, both for entering landscape editing and for
// leaving it.
void HKFunc_EditLandscape(VLTRenderWindowEditModule*) {
  if (!IsWorldManagerBusy()) ToggleEditModuleWith("LandscapeEditModule");
}

void HKFunc_EditNavmesh(VLTRenderWindowEditModule*) { ToggleEditModuleWith("NavMeshEditModule"); }
void HKFunc_ObjectPalette(VLTRenderWindowEditModule*) { SendMainWindowCommand(40686); }
void HKFunc_Paste(VLTRenderWindowEditModule* module) {
  if (module != nullptr) module->Paste(false);
  RequestRenderWindowRedraw();
}
void HKFunc_PasteInPlace(VLTRenderWindowEditModule* module) {
  if (module != nullptr) module->Paste(true);
  RequestRenderWindowRedraw();
}
void HKFunc_PickingPreferences(VLTRenderWindowEditModule*) { SendMainWindowCommand(40744); }

// The gizmo is refreshed after the stack has run, so that it follows whatever the step changed in
// the selection. It is refreshed even when there was nothing to redo.
void HKFunc_Redo(VLTRenderWindowEditModule* module) {
  if (UndoStack* stack = UndoStack::Get()) stack->Redo();
  if (module != nullptr) module->RefreshGizmo();
}

// The cells around the camera loaded again, the grid as wide as the settings say.
void HKFunc_Refresh(VLTRenderWindowEditModule*) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  // The setting is looked up anew on each press, so a changed value takes effect at the next
  // refresh; if it is absent the grid is 5. The INI collection must exist by the time this key can
  // be pressed.
  const Setting* grids = INISettingCollection::GetSingleton()->Find("uGridsToLoad:General");
  if (window != nullptr) window->ReloadWorld(grids != nullptr ? grids->GetUnsigned() : 5);
}
void HKFunc_Save(VLTRenderWindowEditModule*) { SendMainWindowCommand(40146); }

// The held keys of a drag: each names what a scaling drag changes; the base
// drag logic asks the registry whether their combinations are down.
void HKFunc_SetLightFadeScalingKeyDown(VLTRenderWindowEditModule* module) {
  if (module != nullptr) module->SetScalingTarget(2);
}
void HKFunc_SetLightFOVScalingKeyDown(VLTRenderWindowEditModule* module) {
  if (module != nullptr) module->SetScalingTarget(3);
}
void HKFunc_SetLightSDBScalingKeyDown(VLTRenderWindowEditModule* module) {
  if (module != nullptr) module->SetScalingTarget(4);
}
void HKFunc_SetScalingKeyDown(VLTRenderWindowEditModule* module) {
  if (module != nullptr) module->SetScalingTarget(1);
}

// Flips the module's gizmo between world axes and its other orientation, then stores the result.
// The module is asked again after the change, so the preference records the state it really has.
void HKFunc_ToggleGizmoOrientation(VLTRenderWindowEditModule* module) {
  if (module == nullptr) return;
  module->SetGizmoOrientation(module->GetGizmoWorldAligned() == 0 ? 1 : 0);
  // The choice is kept in the movement preferences.
  Setting& flags = EditorPreferences::Get().movement.uFlags;
  const uint32_t word = flags.GetUnsigned();
  // Only bit 0x40 is touched, because the same word holds other movement options such as 0x4. A
  // word of 0x05 becomes 0x45 when world axes are turned on and 0x05 again when they are turned
  // off.
  flags.SetUnsigned(module->GetGizmoWorldAligned() != 0 ? word | kGizmoWorldAlignedFlag : word & ~kGizmoWorldAlignedFlag);
}
void HKFunc_ToggleHavok(VLTRenderWindowEditModule*) { SendMainWindowCommand(40425); }
void HKFunc_SetManipulationModeSelect(VLTRenderWindowEditModule* module) {
  if (module != nullptr) module->SetManipulationMode(0);
}
// Modes are 0 select, 1 rotate, 2 translate and 3 scale. Pressing the key of the current mode goes
// back to select: from 2 this sets 1, and from 1 it sets 0. The translate key works the same way,
// while the select key always sets 0.
void HKFunc_SetManipulationModeRotate(VLTRenderWindowEditModule* module) {
  if (module != nullptr) module->SetManipulationMode(module->GetManipulationMode() == 1 ? 0 : 1);
}
void HKFunc_SetManipulationModeTranslate(VLTRenderWindowEditModule* module) {
  if (module != nullptr) module->SetManipulationMode(module->GetManipulationMode() == 2 ? 0 : 2);
}

// Outside the reference module a single selected primitive is scaled
// through the reference module as an overlay; in it the key toggles scaling.
void HKFunc_SetManipulationModeScale(VLTRenderWindowEditModule* module) {
  VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
  if (module == nullptr) return;
  if (std::string_view(module->GetName()) != "ReferenceEditModule") {
    VLTRenderWindow* window = VLTRenderWindow::Get();
    if (window == nullptr || window->GetSelection().GetCount() != 1) return;
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(window->GetSelection().GetHandleAt(0));
    // The handle may no longer lead to a reference, so the pointer is tested before its extra data
    // is read. References without a primitive are left alone and the current module stays as it
    // is.
    if (!reference || reference->GetExtraDataList().GetPrimitive() == nullptr) return;
    manager.SelectModule("ReferenceEditModule", true);
    // The scaling mode belongs to the overlay that SelectModule has just put up, not to the module
    // passed in, so the overlay is fetched from the manager after the call.
    if (VLTRenderWindowEditModule* overlay = manager.GetOverlayModule()) overlay->SetManipulationMode(3);
    return;
  }
  // With an overlay up, leaving scaling also ends the overlay, which hands control back to the
  // module beneath it. Entering scaling from another mode only switches the mode and keeps the
  // overlay.
  if (manager.GetOverlayModule() != nullptr) {
    if (module->GetManipulationMode() == 3) {
      module->SetManipulationMode(0);
      manager.RequestEndOverlay();
    } else {
      module->SetManipulationMode(3);
    }
    return;
  }
  module->SetManipulationMode(module->GetManipulationMode() == 3 ? 0 : 3);
}

void HKFunc_ShowLandBorders(VLTRenderWindowEditModule*) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world != nullptr && !IsWorldManagerBusy()) world->SetLandBordersShown(!world->AreLandBordersShown());
}

// The viewer belongs to its window: closing it frees the viewer.
void HKFunc_ShowSceneGraph(VLTRenderWindowEditModule* module) {
  // Shows the selection's own tree if there is one, otherwise the whole scene. If neither exists
  // the viewer is given a null root.
  NiAVObject* root = module != nullptr ? module->GetSelectionRoot() : nullptr;
  if (root == nullptr) {
    const VLTRenderWindow* window = VLTRenderWindow::Get();
    const EditorSceneRoots* roots = window != nullptr ? window->GetSceneRoots() : nullptr;
    root = roots != nullptr ? static_cast<NiNode*>(roots->m_sceneRoot) : nullptr;
  }
  auto* viewer = new NiTreeCtrl(nullptr, nullptr, root, "Scene Graph", CW_USEDEFAULT, CW_USEDEFAULT, 800, 600);
  // If the frame window could not be created, no closing window will ever free the viewer, so it
  // is deleted here. In the other case it must not be deleted or kept by this function.
  if (viewer->GetFrameWindow() == nullptr) delete viewer;
}
void HKFunc_ToggleBrightLights(VLTRenderWindowEditModule*) { SendMainWindowCommand(40208); }

// Whether camera moves load the cells around the camera: bit 2 of the movement flags.
void HKFunc_ToggleCellWindowLoads(VLTRenderWindowEditModule*) {
  Setting& flags = EditorPreferences::Get().movement.uFlags;
  flags.SetUnsigned(flags.GetUnsigned() ^ kCameraLoadsCellsFlag);
}

void HKFunc_ToggleCollisionGeometry(VLTRenderWindowEditModule*) { SendMainWindowCommand(40189); }
void HKFunc_ToggleFog(VLTRenderWindowEditModule*) { Sky::SetFogEnabled(!Sky::IsFogEnabled()); }
void HKFunc_ToggleGrass(VLTRenderWindowEditModule*) { SendMainWindowCommand(40960); }
// In the orthographic view the grid flips; in the perspective view it is hidden.
void HKFunc_ToggleGrid(VLTRenderWindowEditModule*) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr || window->GetOrthoGrid() == nullptr || window->GetCameraRig() == nullptr) return;
  VLTRenderOrthoGrid* grid = window->GetOrthoGrid();
  const bool orthographic = window->GetCameraRig()->GetProjection() == VLTRenderWindowCamera::kOrthographic;
  grid->SetShown(orthographic && !grid->IsShown());
  RequestRenderWindowRedraw();
}

void HKFunc_ToggleLandCulling(VLTRenderWindowEditModule*) {
  static const uint32_t kinds[] = {2};
  SetNodeKindsCulled(kinds, 1, !IsNodeKindCulled(2));
}

void HKFunc_ToggleLightMarkers(VLTRenderWindowEditModule*) {
  SendMainWindowCommand(40632);
  // Runs once the command has been handled, since SendMainWindowCommand waits for it, so the scene
  // update sees the new marker setting.
  UpdateRenderWindowScene();
}

void HKFunc_ToggleLightRadius(VLTRenderWindowEditModule*) {
  SendMainWindowCommand(40031);
  UpdateRenderWindowScene();
}

// The markers with their sub-kinds; the Show/Hide window's boxes follow.
void HKFunc_ToggleMarkers(VLTRenderWindowEditModule*) {
  if (VLTRenderWindow::Get() == nullptr) return;
  ShowHideOptions::ToggleMarkers();
}

void HKFunc_ToggleOcclusionPlanes(VLTRenderWindowEditModule*) { SendMainWindowCommand(40629); }

// Orthographic: the grid fitted and shown, the sky hidden; perspective
// again: the grid hidden, the sky as it was when the view turned orthographic.
void HKFunc_ToggleOrthographicPerspective(VLTRenderWindowEditModule*) {
  // Lives across key presses: written on the way into the orthographic view and read on the way
  // back. It is meaningful only while the view is orthographic.
  static bool skyWasHidden = false;
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr || window->GetCameraRig() == nullptr) return;
  VLTRenderWindowCamera* camera = window->GetCameraRig();
  Sky* sky = Sky::GetSingletonOrNull();
  NiNode* skyRoot = sky != nullptr ? sky->GetRoot() : nullptr;
  VLTRenderOrthoGrid* grid = window->GetOrthoGrid();
  if (camera->GetProjection() != VLTRenderWindowCamera::kOrthographic) {
    camera->SetProjection(VLTRenderWindowCamera::kOrthographic);
    if (grid != nullptr) {
      grid->FitToCamera(camera->GetSceneCamera());
      grid->SetShown(true);
    }
    // The sky's state must be read before the next line hides it; the other way round it would
    // always be recorded as hidden and would never come back. A sky already hidden by the user
    // stays hidden on return to perspective.
    skyWasHidden = skyRoot != nullptr && skyRoot->GetAppCulled();
    if (skyRoot != nullptr) skyRoot->SetAppCulled(true);
  } else {
    camera->SetProjection(VLTRenderWindowCamera::kPerspective);
    if (grid != nullptr) grid->SetShown(false);
    if (skyRoot != nullptr) skyRoot->SetAppCulled(skyWasHidden);
  }
  window->UpdateCaption();
  RequestRenderWindowRedraw();
}

// Trees ignored by picks, or picked normally again; while trees are
// disabled they stay ignored.
void HKFunc_TogglePickingAgainstTrees(VLTRenderWindowEditModule*) {
  const PickPreferences::Mode mode = PickPreferences::GetMode(PickPreferences::kTrees);
  // Every mode other than excluded turns into excluded, and the way back leads to normal only.
  // With trees disabled and already excluded, neither branch runs and just the dialog is
  // refreshed.
  if (mode != PickPreferences::kExcluded)
    PickPreferences::SetMode(PickPreferences::kTrees, PickPreferences::kExcluded);
  else if (QXTreeManager::IsEnabled())
    PickPreferences::SetMode(PickPreferences::kTrees, PickPreferences::kNormal);
  PickPreferences::RefreshDialog();
}

void HKFunc_ToggleShadows(VLTRenderWindowEditModule*) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr) return;
  // The window's render flag is the state that gets toggled, and NiWindow's switch is set to match
  // it, so the two agree after each press.
  const bool on = (window->GetRenderFlags() & VLTRenderWindow::kRenderShadows) == 0;
  window->SetRenderFlag(VLTRenderWindow::kRenderShadows, on);
  NiWindow::SetShadowsEnabled(on);
}

void HKFunc_ToggleSky(VLTRenderWindowEditModule*) { SendMainWindowCommand(40228); }

void HKFunc_ToggleSoundMarkers(VLTRenderWindowEditModule*) {
  SendMainWindowCommand(40677);
  UpdateRenderWindowScene();
}

// Disabled trees are not drawn, and picks ignore them.
void HKFunc_ToggleTrees(VLTRenderWindowEditModule*) {
  const bool enabled = !QXTreeManager::IsEnabled();
  QXTreeManager::SetEnabled(enabled);
  // Overwrites whatever pick mode trees had: enabling them always returns to normal picking, even
  // if picks ignored them before they were disabled.
  PickPreferences::SetMode(PickPreferences::kTrees, enabled ? PickPreferences::kNormal : PickPreferences::kExcluded);
  PickPreferences::RefreshDialog();
}

void HKFunc_ToggleWireframe(VLTRenderWindowEditModule*) {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr) return;
  const bool on = (window->GetRenderFlags() & VLTRenderWindow::kRenderWireframe) == 0;
  window->SetRenderFlag(VLTRenderWindow::kRenderWireframe, on);
  // The key changes the flag directly instead of sending the menu command, so the menu's check
  // mark has to be set here to stay in step.
  if (HWND main = EditorStartupState::GetMainWindow()) CheckMenuItem(GetMenu(main), 40118, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

// The water kinds of the world manager and the water system's surfaces.
void HKFunc_ToggleWaterCulling(VLTRenderWindowEditModule*) {
  static const uint32_t kinds[] = {13, 14};
  // Kind 13 alone decides the new state of both kinds and of the water system. If only 14 is
  // hidden, say by the non-land toggle, the first press hides 13 as well and the second shows
  // both.
  const bool culled = !IsNodeKindCulled(13);
  SetNodeKindsCulled(kinds, 2, culled);
  if (QRNWaterSystem* water = QRNWaterSystem::GetSingletonOrNull()) water->SetWaterShown(!culled, false);
  RequestRenderWindowRedraw();
}

void HKFunc_Undo(VLTRenderWindowEditModule* module) {
  // The navmesh module keeps its own history.
  if (auto* navMesh = dynamic_cast<VLTRenderWindowNavMeshEditModule*>(module)) {
    navMesh->GetUndoStack().Undo();
    return;
  }
  if (UndoStack* stack = UndoStack::Get()) stack->Undo();
  if (module != nullptr) module->RefreshGizmo();
}

// One shortcut as plain data. The modifiers are in the order alt, ctrl, shift, so 'F' with false,
// false, true means Shift+F. The key is either a character as MapVirtualKeyA reports it, such as
// 'C' or '/', or a virtual-key code such as VK_F5 for keys without a character.
struct BaseHotkeyRow {
  HotkeyFunction function;
  const char* name;
  const char* description;
  uint8_t key;
  bool alt, ctrl, shift;
};

// Fills the first two fields from one token, so that pointer and name cannot drift apart:
// HKFunc_Copy yields &HKFunc_Copy and "HKFunc_Copy".
#define TARNWICK_HOTKEY(function) &function, #function
// Each row has a combination of its own; the same key may recur with other modifiers, as 'C' does
// plain (camera view), with Shift (non-land culling) and with Ctrl (copy). A new row needs a free
// combination and a raised count in the assertion below.
const BaseHotkeyRow kBaseHotkeyRows[] = {
    {TARNWICK_HOTKEY(HKFunc_AnchorCamera), "Anchor the camera", 'F', false, false, true},
    {TARNWICK_HOTKEY(HKFunc_CycleThroughCameraViews), "Cycle camera view", 'C', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleNonlandCulling), "Toggle non-land culling", 'C', false, false, true},
    {TARNWICK_HOTKEY(HKFunc_ClearSelection), "Clear selection", 'D', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_Copy), "Copy selection", 'C', false, true, false},
    {TARNWICK_HOTKEY(HKFunc_CutSelection), "Cut selection", 'X', false, true, false},
    {TARNWICK_HOTKEY(HKFunc_DeleteSelection), "Delete selection", VK_DELETE, false, false, false},
    {TARNWICK_HOTKEY(HKFunc_DropCamera), "Drop camera", 'Z', true, false, false},
    {TARNWICK_HOTKEY(HKFunc_Duplicate), "Duplicate selection", 'D', false, true, false},
    {TARNWICK_HOTKEY(HKFunc_EditLandscape), "Edit landscape", 'H', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_EditNavmesh), "Edit navmesh", 'E', false, true, false},
    {TARNWICK_HOTKEY(HKFunc_ObjectPalette), "Object palette", 'O', false, false, true},
    {TARNWICK_HOTKEY(HKFunc_Paste), "Paste clipboard contents", 'V', false, true, false},
    {TARNWICK_HOTKEY(HKFunc_PasteInPlace), "Paste clipboard contents in place", 'V', false, true, true},
    {TARNWICK_HOTKEY(HKFunc_PickingPreferences), "Picking preferences", '/', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_Redo), "Redo", 'Y', false, true, false},
    {TARNWICK_HOTKEY(HKFunc_Refresh), "Refresh", VK_F5, false, false, false},
    {TARNWICK_HOTKEY(HKFunc_Save), "Save", 'S', false, true, false},
    {TARNWICK_HOTKEY(HKFunc_SetLightFadeScalingKeyDown), "Scale a light's fade distance", 'S', true, true, false},
    {TARNWICK_HOTKEY(HKFunc_SetLightFOVScalingKeyDown), "Scale a light's FOV", 'S', true, false, false},
    {TARNWICK_HOTKEY(HKFunc_SetLightSDBScalingKeyDown), "Scale a light's FOV", 'B', true, false, false},
    {TARNWICK_HOTKEY(HKFunc_SetScalingKeyDown), "Scale a reference", 'S', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleGizmoOrientation), "Toggle gizmo orientation", 'G', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleHavok), "Toggle havok", 'H', true, false, false},
    {TARNWICK_HOTKEY(HKFunc_SetManipulationModeSelect), "Enter selection manipulation mode", 'R', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_SetManipulationModeRotate), "Enter rotation manipulation mode", 'W', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_SetManipulationModeTranslate), "Enter translation manipulation mode", 'E', false, false,
     false},
    {TARNWICK_HOTKEY(HKFunc_SetManipulationModeScale), "Enter scale manipulation mode", '2', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ShowLandBorders), "Show land borders", 'B', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ShowSceneGraph), "Show scene graph", VK_F10, false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleBrightLights), "Toggle bright lights", 'A', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleCellWindowLoads), "Toggle cell window loads", 'A', true, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleCollisionGeometry), "Toggle collision geometry", VK_F4, false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleFog), "Toggle fog", '5', false, true, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleGrass), "Toggle grass", '8', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleGrid), "Toggle grid", '=', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleLandCulling), "Toggle land culling", 'L', false, false, true},
    {TARNWICK_HOTKEY(HKFunc_ToggleLightMarkers), "Toggle light markers", 'I', false, true, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleLightRadius), "Toggle light radius", 'L', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleMarkers), "Toggle markers", 'M', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleOcclusionPlanes), "Toggle occlusion planes", 'U', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleOrthographicPerspective), "Toggle orthographic perspective", '0', false, false,
     false},
    {TARNWICK_HOTKEY(HKFunc_TogglePickingAgainstTrees), "Toggle picking against trees", 'T', false, true, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleShadows), "Toggle shadows", '5', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleSky), "Toggle sky", '6', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleSoundMarkers), "Toggle sound markers", 'N', false, true, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleTrees), "Toggle trees", 'T', true, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleWireframe), "Toggle wireframe", '7', false, false, false},
    {TARNWICK_HOTKEY(HKFunc_ToggleWaterCulling), "Toggle water culling", 'W', false, false, true},
    {TARNWICK_HOTKEY(HKFunc_Undo), "Undo", 'Z', false, true, false},
};
#undef TARNWICK_HOTKEY
static_assert(sizeof(kBaseHotkeyRows) / sizeof(kBaseHotkeyRows[0]) == 50, "the base registers 50 rows");

// GetKeyState reports "down" in the high bit of its 16-bit result and the toggle state in the low
// bit, so the mask ignores a key that is merely toggled on.
bool IsVirtualKeyDownForMessage(int key) { return (GetKeyState(key) & 0x8000) != 0; }

}  // namespace

// Maps the held combination to what a scaling drag changes. The first match wins, so if the
// registry reports several as held, scaling the reference comes before the light's FOV, fade and
// depth bias. The functions are only looked up by address here, not called.
ScalingHotkey GetHeldScalingHotkey() {
  if (IsHotkeyHeld(&HKFunc_SetScalingKeyDown)) return ScalingHotkey::kReference;
  if (IsHotkeyHeld(&HKFunc_SetLightFOVScalingKeyDown)) return ScalingHotkey::kLightFOV;
  if (IsHotkeyHeld(&HKFunc_SetLightFadeScalingKeyDown)) return ScalingHotkey::kLightFade;
  if (IsHotkeyHeld(&HKFunc_SetLightSDBScalingKeyDown)) return ScalingHotkey::kLightDepthBias;
  return ScalingHotkey::kNone;
}

bool IsScalingHotkeyHeld() { return GetHeldScalingHotkey() != ScalingHotkey::kNone; }

// Adds the table's rows for the given module without clearing anything first. The flags are passed
// as alt, ctrl, shift, whereas the lookups in DispatchRenderWindowKey pass shift, ctrl, alt; keep
// both orders when editing either call.
void RegisterBaseHotkeys(VLTRenderWindowEditModule* module) {
  for (const BaseHotkeyRow& row : kBaseHotkeyRows)
    RegisterHotkey(module, row.function, row.name, row.description, row.key, row.alt, row.ctrl, row.shift);
}

// Owner of the base rows, built on the first call and kept until the program ends, so the returned
// pointer stays valid and must not be deleted.
VLTRenderWindowEditModule* GetHotkeyModule() {
  static VLTRenderWindowEditModule module("ReferenceEditModule");
  return &module;
}

// The registry is emptied before it is filled, so calling this again does not add the base rows
// twice. Rows registered earlier go as well, so further rows have to be registered after this
// call.
void InstallRenderWindowHotkeys() {
  ClearLastHotkeyFunction();
  UnregisterAllHotkeys();
  RegisterBaseHotkeys(GetHotkeyModule());
}

// Returns true when a hotkey function was run and false when the key is left to the caller. True
// does not mean that anything changed: many of the functions return early when their window,
// module or world is absent.
bool DispatchRenderWindowKey(uint32_t virtualKey) {
  // The arrows and Page Up/Down move the camera through the module, never a hotkey.
  if ((virtualKey >= VK_LEFT && virtualKey <= VK_DOWN) || virtualKey == VK_PRIOR || virtualKey == VK_NEXT)
    return false;
  // The modifiers as they were when the key went down: the asynchronous
  // state may already show them released when the press is handled late.
  const bool shift = IsVirtualKeyDownForMessage(VK_SHIFT), ctrl = IsVirtualKeyDownForMessage(VK_CONTROL),
             alt = IsVirtualKeyDownForMessage(VK_MENU);
  // A numpad digit has rows of its own under its virtual-key code (Numpad 0);
  // without one it runs its digit's row.
  HotkeyFunction function = nullptr;
  // Looks up the raw code, 0x60 to 0x69, before it is turned into a character, since after that a
  // numpad digit can no longer be told from the one in the top row.
  if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9)
    function = FindHotkeyFunction(uint8_t(virtualKey & 0xFF), shift, ctrl, alt);
  if (function == nullptr) {
    uint32_t key = virtualKey;
    // Replaces the code by the key's unshifted character, which is what most rows are keyed on.
    // Numpad 5 (0x65) becomes '5' (0x35) and, without modifiers, toggles the shadows. F5 has no
    // character, so it keeps 0x74 and matches the VK_F5 row. The mask also drops the high bit that
    // marks dead keys.
    if (const UINT character = MapVirtualKeyA(virtualKey, MAPVK_VK_TO_CHAR); character != 0)
      key = (key & ~0xFFu) | (character & 0xFFu);
    function = FindHotkeyFunction(uint8_t(key & 0xFF), shift, ctrl, alt);
  }
  if (function == nullptr) return false;
  // A row acts on the render window's active module; the base rows' owner
  // stands in while no module is selected.
  VLTRenderWindowEditModule* active = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  // The module passed is never null here, although the functions test for it. The active module is
  // fetched at each press, so a function that switches modules affects only the following presses.
  function(active != nullptr ? active : GetHotkeyModule());
  return true;
}
