// Which categories of objects the render window shows (see ShowHideOptions.h).

#include "Mondrel/misc/RenderWindow/ShowHide/ShowHideOptions.h"

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/RenderWindow/ModelessToolWindow.h"
#include "Mondrel/misc/RenderWindow/ShowHide/CullOrShowDecalRefFunctor.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/ReferenceEditorVisibility.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXCore/QXString.h"

namespace {

// World-manager categories (the hidden node-type mask's bits).
constexpr uint32_t kActorCategory = 0;
constexpr uint32_t kTerrainCategory = 2;
constexpr uint32_t kOcclusionCategory = 5;
constexpr uint32_t kPortalCategory = 6;
constexpr uint32_t kCollisionCategory = 8;
constexpr uint32_t kLightMarkerCategory = 9;
constexpr uint32_t kSoundMarkerCategory = 10;
constexpr uint32_t kStaticCategory = 11;
constexpr uint32_t kDynamicCategory = 12;
// Water takes up two bits, so a change of its setting has to reach both; ApplyWater and ApplyAll
// loop over this array.
constexpr uint32_t kWaterCategories[] = {13, 14};

// The main menu's items that follow the markers, light markers and sound markers.
constexpr UINT kMarkersMenuItem = 40030;
constexpr UINT kLightMarkersMenuItem = 40632;
constexpr UINT kSoundMarkersMenuItem = 40677;

// One preference a category; all true until the user hides one.
SettingT<INIPrefSettingCollection> g_settings[ShowHideOptions::kCategoryCount] = {
    {true, "bShowMarkers"},          {true, "bShowLightMarkers"},   {true, "bShowSoundMarkers"},
    {true, "bShowMultibounds"},      {true, "bShowOcclusionPlanes"}, {true, "bShowPortals"},
    {true, "bShowCollisionObjects"}, {true, "bShowTerrain"},         {true, "bShowWater"},
    {true, "bShowStatics"},          {true, "bShowActors"},          {true, "bShowDynamics"},
    {true, "bShowDecals"},           {true, "bShowNonCollectibleObjects"},
    {true, "bShowHelperObjects"},    {true, "bShowActivators"},      {true, "bShowDoors"}};

// Kept in the preferences with the categories; lights have no box or filter of their own.
SettingT<INIPrefSettingCollection> bShowLights(true, "bShowLights");

// Indexed by Category like g_settings, so both tables must keep the enum's order: index 7,
// kTerrain, gives box 1011. The 0 at index 13 marks kNonCollectibleObjects, which has no box.
constexpr int kBoxes[ShowHideOptions::kCategoryCount] = {1007, 1006, 1013, 1019, 1021, 1022, 5100, 1011, 1012,
                                                         4032, 1018, 1020, 1023, 0,    1008, 1009, 1010};

// The window's placement, written on each WM_SIZE and once more on closing, and read back when the
// window opens.
SettingT<INIPrefSettingCollection> iShowHideX(int32_t(0), "iShowHideX:General");
SettingT<INIPrefSettingCollection> iShowHideY(int32_t(0), "iShowHideY:General");
SettingT<INIPrefSettingCollection> iShowHideW(int32_t(0), "iShowHideW:General");
SettingT<INIPrefSettingCollection> iShowHideH(int32_t(0), "iShowHideH:General");

// The open window, or null. It is set in WM_INITDIALOG and cleared in WM_DESTROY; RefreshWindow
// and OpenWindow rely on it to tell whether there is a window.
HWND g_showHideWindow = nullptr;
// Set while the boxes are refreshed, so their changes are not read as clicks.
bool g_refreshingShowHide = false;

// The null test comes first so that a null form never matches, even where Get has no form to
// answer.
bool IsShowHideBuiltIn(const QRNForm* form, BuiltInForm which) {
  return form != nullptr && QRNBuiltInForms::Get(which) == form;
}

// A light counts as a marker when it is one of the marker forms or has no model.
bool IsShowHideLightMarker(const QRNForm* base) {
  if (base == nullptr || base->GetFormType() != kFormTypeLIGH) return false;
  if (QRNObjectREFR::IsMarkerBaseObject(base)) return true;
  QXString path;
  base->GetModelPath(path);
  // A null path and an empty one both mean that the light has no model. A light with a model that
  // is no marker form is an ordinary visible object and stays when light markers are hidden.
  return path.c_str() == nullptr || path.c_str()[0] == '\0';
}

// A decal is either a texture set placed directly or a projectile whose decal data is a texture
// set. HasShowHideDecalBase in CullOrShowDecalRefFunctor.cpp makes the same test; if only one of
// them changes, the cell walk and IsReferenceHidden disagree about which references are decals.
bool IsShowHideDecalBase(const QRNForm* base) {
  if (base == nullptr) return false;
  if (base->GetFormType() == kFormTypeTXST) return true;
  if (base->GetFormType() != kFormTypePROJ) return false;
  const QRNForm* decal = static_cast<const VLTProjectile*>(base)->GetReference(VLTProjectile::kDecalData);
  return decal != nullptr && decal->GetFormType() == kFormTypeTXST;
}

// Culls (or shows) the 3D of the loaded references that match.
template <class Match>
void CullShowHideReferences(bool hidden, Match match) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  auto cullCell = [&](QRNObjectCELL* cell) {
    for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i - 1);
      // A reference whose 3D is not loaded has nothing to cull, so it is passed over before match
      // is asked.
      if (reference == nullptr || reference->Get3D() == nullptr || !match(reference)) continue;
      // Showing one category must not reveal what something else hides. With hidden false, a
      // reference whose own editor visibility is kHidden gives false || true and stays culled.
      reference->Get3D()->SetAppCulled(hidden || ShowHideOptions::IsReferenceHidden(reference));
    }
  };
  // A current interior is the whole loaded area, so the exterior grid is not walked as well.
  if (QRNObjectCELL* interior = world->GetCurrentInteriorCell()) {
    cullCell(interior);
    return;
  }
  GridCellArray* grid = world->GetGrid();
  if (grid == nullptr) return;
  for (uint32_t i = 0; i < grid->GetDimension(); ++i) {
    for (uint32_t j = 0; j < grid->GetDimension(); ++j) {
      QRNObjectCELL* cell = grid->GetCell(i, j);
      // Grid slots can be empty or hold a cell that is not active yet; both are skipped.
      if (cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive) cullCell(cell);
    }
  }
}

// Multibound markers have no category bit here; the world manager's own switch hides them. Without
// a world nothing happens and only the setting remembers the choice, until ApplyHiddenAtStartup or
// a later change applies it.
void ApplyMultibounds(bool shown) {
  if (QRN* world = QRN::GetSingletonOrNull()) world->SetMultiBoundMarkersHidden(!shown);
}

// Light markers are switched in two places, the world's marker switch and bit 9 of the node-type
// mask. The mask is changed even without a world, because SetCategoryShown handles that case.
void ApplyLightMarkers(bool shown) {
  if (QRN* world = QRN::GetSingletonOrNull()) world->SetLightMarkersHidden(!shown);
  ShowHideOptions::SetCategoryShown(kLightMarkerCategory, shown);
}

void ApplySoundMarkers(bool shown) {
  if (QRN* world = QRN::GetSingletonOrNull()) world->SetSoundMarkersHidden(!shown);
  ShowHideOptions::SetCategoryShown(kSoundMarkerCategory, shown);
}

// The category bits hide the water nodes, and the water system is told separately so that its own
// state agrees with them.
void ApplyWater(bool shown) {
  for (uint32_t category : kWaterCategories) ShowHideOptions::SetCategoryShown(category, shown);
  if (QRNWaterSystem* water = QRNWaterSystem::GetSingletonOrNull()) water->SetWaterShown(shown, false);
}

void ApplyNonCollectible(bool shown) {
  // While statics are hidden the references are left as they are. ApplyHiddenAtStartup checks the
  // same condition before it calls Apply.
  if (!ShowHideOptions::IsShown(ShowHideOptions::kStatics)) return;
  // The match is the negation of IsCollectible, so it takes in far more than statics: a door, a
  // light or a static with an enable parent all count as non-collectible.
  CullShowHideReferences(!shown, [](QRNObjectREFR* reference) { return !ShowHideOptions::IsCollectible(reference); });
}

void SetShowHideMenuCheck(UINT item, bool checked) {
  HWND main = QRNDialog::GetMainWindow();
  HMENU menu = main != nullptr ? GetMenu(main) : nullptr;
  if (menu != nullptr) CheckMenuItem(menu, item, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void RedrawShowHideScene() {
  // This only updates the scene's nodes; the picture changes with the render window's next frame.
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->UpdateSceneGraph();
}

void StoreShowHidePlacement(HWND dialog) { ModelessToolWindow::StorePlacement(dialog, iShowHideX, iShowHideY, iShowHideW, iShowHideH); }

void InitShowHideWindow(HWND dialog) {
  // The handle is set before RefreshWindow is called, which returns at once while it is null and
  // would leave the boxes unset.
  g_showHideWindow = dialog;
  QRNDialog::AddOpenFormDialog(dialog);
  ShowHideOptions::RefreshWindow();
  // The three boxes without an effect stay disabled.
  for (int id : {1008, 1009, 1010}) EnableWindow(GetDlgItem(dialog, id), FALSE);
  ModelessToolWindow::RestorePlacementAndShow(dialog, iShowHideX, iShowHideY, iShowHideW);
}

bool ClickShowHideBox(HWND dialog, int id) {
  for (int i = 0; i < ShowHideOptions::kCategoryCount; ++i) {
    // The test for 0 keeps a command with id 0 from matching the category that has no box.
    if (kBoxes[i] == 0 || kBoxes[i] != id) continue;
    const auto category = static_cast<ShowHideOptions::Category>(i);
    const bool checked = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
    if (category == ShowHideOptions::kMarkers) {
      // ToggleMarkers flips the setting itself and refreshes the window.
      if (checked != ShowHideOptions::IsShown(category)) ShowHideOptions::ToggleMarkers();
      // The menu follows the setting as ToggleMarkers left it, not the box, because ToggleMarkers
      // decides the new state itself.
      SetShowHideMenuCheck(kMarkersMenuItem, ShowHideOptions::IsShown(category));
      RedrawShowHideScene();
      return true;
    }
    // The setting is written before Apply, which takes no value and reads the new state through
    // IsShown.
    g_settings[i].SetBool(checked);
    ShowHideOptions::Apply(category);
    if (category == ShowHideOptions::kLightMarkers) SetShowHideMenuCheck(kLightMarkersMenuItem, checked);
    if (category == ShowHideOptions::kSoundMarkers) SetShowHideMenuCheck(kSoundMarkersMenuItem, checked);
    RedrawShowHideScene();
    return true;
  }
  return false;
}

void CloseShowHideWindow(HWND dialog) {
  // A dialog other than the registered one must not overwrite the placement or clear the handle.
  // The placement is stored first, while the window still exists.
  if (g_showHideWindow != dialog) return;
  StoreShowHidePlacement(dialog);
  QRNDialog::RemoveOpenFormDialog(dialog);
  g_showHideWindow = nullptr;
}

}  // namespace

// The category indexes the table directly, so it must be below kCategoryCount.
Setting& ShowHideOptions::GetSetting(Category category) { return g_settings[category]; }

bool ShowHideOptions::IsShown(Category category) { return g_settings[category].GetBool(); }

int ShowHideOptions::GetBox(Category category) { return kBoxes[category]; }

// Every condition has to hold: an undeleted reference, a static base that is no marker, no enable
// parent and a user count of 0. A null reference is not collectible.
bool ShowHideOptions::IsCollectible(const QRNObjectREFR* reference) {
  if (reference == nullptr || reference->IsDeleted()) return false;
  const QRNForm* base = reference->GetBaseObject();
  if (base == nullptr || base->GetFormType() != kFormTypeSTAT || QRNObjectREFR::IsMarkerBaseObject(base)) return false;
  ExtraRefHandle parent;
  reference->GetExtraDataList().GetEnableStateParent(parent);
  // The handle starts out null, so a value in it after the call means that the reference has an
  // enable parent.
  if (!parent.IsNull()) return false;
  return reference->GetUserCount() == 0;
}

bool ShowHideOptions::IsReferenceHidden(const QXPointerHandle<QRNObjectREFR>& handle) {
  // The smart pointer holds the reference for the length of the test; a handle that no longer
  // resolves counts as not hidden.
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  return reference ? IsReferenceHidden(reference.Get()) : false;
}

bool ShowHideOptions::IsReferenceHidden(const QRNObjectREFR* reference) {
  // One matching reason is enough to hide, and each category is tested only while its setting is
  // off. Terrain, water, statics, actors, dynamics and sound markers have no test of their own
  // here; Apply handles those settings.
  if (reference == nullptr || reference->Get3D() == nullptr) return false;
  const QRNForm* base = reference->GetBaseObject();
  if (base == nullptr) return false;
  QXPointerHandle<QRNObjectREFR> handle;
  const_cast<QRNObjectREFR*>(reference)->GetHandle(handle);
  // 1. The reference's own editor visibility.
  if (GetReferenceEditorVisibility(handle) == ReferenceEditorVisibility::kHidden) return true;
  // 2. Markers, and activators drawn as a primitive (trigger volumes).
  const bool marker = QRNObjectREFR::IsMarkerBaseObject(base);
  if (!IsShown(kMarkers) &&
      (marker || (reference->GetExtraDataList().GetPrimitive() != nullptr && base->GetFormType() == kFormTypeACTI)))
    return true;
  // 3-8. The marker sub-kinds and decals.
  if (!IsShown(kLightMarkers) && IsShowHideLightMarker(base)) return true;
  if (!IsShown(kDecals) && IsShowHideDecalBase(base)) return true;
  if (!IsShown(kMultibounds) && IsShowHideBuiltIn(base, BuiltInForm::MultiBoundMarker)) return true;
  if (!IsShown(kOcclusionPlanes) && IsShowHideBuiltIn(base, BuiltInForm::PlaneMarker)) return true;
  if (!IsShown(kCollisionObjects) && IsShowHideBuiltIn(base, BuiltInForm::CollisionMarker)) return true;
  // The portal setting also covers room markers, which have no setting of their own.
  if (!IsShown(kPortals) && (IsShowHideBuiltIn(base, BuiltInForm::PortalMarker) || IsShowHideBuiltIn(base, BuiltInForm::RoomMarker)))
    return true;
  // 9. Objects that could not join a static collection.
  return !IsShown(kNonCollectibleObjects) && !IsCollectible(reference);
}

void ShowHideOptions::InstallReferenceQuery() {
  // The lambda picks the overload that takes a pointer, so the cells need no handle to ask.
  QRNObjectREFR::SetShowHideQuery([](const QRNObjectREFR* reference) { return IsReferenceHidden(reference); });
}

void ShowHideOptions::SetCategoryShown(uint32_t category, bool shown) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) {
    // Before the world exists the bit goes straight into the static mask. Hiding category 9 sets
    // 0x200 and showing it clears 0x200. The limit of 32 keeps the shift within the mask's width.
    const uint32_t mask = QRN::GetHiddenNodeTypeMask();
    if (category < 32) QRN::SetHiddenNodeTypeMask(shown ? mask & ~(1u << category) : mask | (1u << category));
    return;
  }
  // The interiors and the exterior buffer, then the loaded grid.
  world->SetCellNodeTypeVisible(category, shown, false);
  world->SetCellNodeTypeVisible(category, shown, true);
}

// Call this after the setting has changed. kHelperObjects, kActivators and kDoors reach the
// default case, since their values are only stored.
void ShowHideOptions::Apply(Category category) {
  const bool shown = IsShown(category);
  switch (category) {
    case kTerrain:
      SetCategoryShown(kTerrainCategory, shown);
      break;
    case kStatics:
      SetCategoryShown(kStaticCategory, shown);
      break;
    case kActors:
      SetCategoryShown(kActorCategory, shown);
      break;
    case kDynamics:
      SetCategoryShown(kDynamicCategory, shown);
      break;
    case kOcclusionPlanes:
      SetCategoryShown(kOcclusionCategory, shown);
      break;
    case kPortals:
      SetCategoryShown(kPortalCategory, shown);
      break;
    case kCollisionObjects:
      SetCategoryShown(kCollisionCategory, shown);
      break;
    case kLightMarkers:
      ApplyLightMarkers(shown);
      break;
    case kSoundMarkers:
      ApplySoundMarkers(shown);
      break;
    case kMultibounds:
      ApplyMultibounds(shown);
      break;
    case kWater:
      ApplyWater(shown);
      break;
    case kNonCollectibleObjects:
      ApplyNonCollectible(shown);
      break;
    case kDecals:
      ApplyDecals();
      break;
    case kMarkers:
      // Only the world's marker switch is set here; carrying the marker sub-kinds along is left to
      // ToggleMarkers.
      if (QRN* world = QRN::GetSingletonOrNull()) world->SetMarkersHidden(!shown);
      break;
    default:
      break;
  }
}

void ShowHideOptions::ToggleMarkers() {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  // With a render window its view flag decides what the old state was, otherwise the setting does.
  // Both then receive the same new value.
  const bool wasShown = window != nullptr ? (window->GetViewFlags() & VLTRenderWindow::kViewMarkers) != 0
                                          : IsShown(kMarkers);
  const bool shown = !wasShown;
  if (window != nullptr) window->SetViewFlag(VLTRenderWindow::kViewMarkers, shown);
  g_settings[kMarkers].SetBool(shown);
  if (QRN* world = QRN::GetSingletonOrNull()) world->SetMarkersHidden(!shown);
  if (shown) {
    // Each sub-kind comes back as its own setting says.
    ApplyLightMarkers(IsShown(kLightMarkers));
    ApplySoundMarkers(IsShown(kSoundMarkers));
    SetCategoryShown(kOcclusionCategory, IsShown(kOcclusionPlanes));
    SetCategoryShown(kPortalCategory, IsShown(kPortals));
    SetCategoryShown(kCollisionCategory, IsShown(kCollisionObjects));
    ApplyMultibounds(IsShown(kMultibounds));
  } else {
    // The sub-kinds are hidden without touching their settings. If light markers are on and sound
    // markers off, hiding and showing the markers brings back the light markers only.
    ApplyLightMarkers(false);
    ApplySoundMarkers(false);
    SetCategoryShown(kOcclusionCategory, false);
    SetCategoryShown(kPortalCategory, false);
    SetCategoryShown(kCollisionCategory, false);
    ApplyMultibounds(false);
  }
  RefreshWindow();
}

void ShowHideOptions::SetAllShown(bool shown) {
  // Nothing is applied to the world here, and categories missing from this list, such as terrain
  // and decals, keep their values.
  for (Category category : {kCollisionObjects, kWater, kMultibounds, kStatics, kMarkers, kActors, kDynamics})
    g_settings[category].SetBool(shown);
  RefreshWindow();
}

void ShowHideOptions::ApplyAll() {
  // This covers just the categories with a mask bit, and works before the world exists because
  // SetCategoryShown then edits the mask. Markers, multibounds, decals and non-collectible objects
  // are not handled here.
  SetCategoryShown(kTerrainCategory, IsShown(kTerrain));
  for (uint32_t category : kWaterCategories) SetCategoryShown(category, IsShown(kWater));
  SetCategoryShown(kStaticCategory, IsShown(kStatics));
  SetCategoryShown(kActorCategory, IsShown(kActors));
  SetCategoryShown(kDynamicCategory, IsShown(kDynamics));
  SetCategoryShown(kOcclusionCategory, IsShown(kOcclusionPlanes));
  SetCategoryShown(kPortalCategory, IsShown(kPortals));
  SetCategoryShown(kSoundMarkerCategory, IsShown(kSoundMarkers));
  SetCategoryShown(kCollisionCategory, IsShown(kCollisionObjects));
  SetCategoryShown(kLightMarkerCategory, IsShown(kLightMarkers));
}

void ShowHideOptions::ApplyHiddenAtStartup() {
  if (!IsShown(kMarkers)) {
    // ToggleMarkers flips from the shown state.
    g_settings[kMarkers].SetBool(true);
    if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->SetViewFlag(VLTRenderWindow::kViewMarkers, true);
    ToggleMarkers();
  }
  for (Category category : {kLightMarkers, kTerrain, kWater, kStatics, kActors, kMultibounds, kDynamics,
                            kOcclusionPlanes, kPortals, kSoundMarkers, kCollisionObjects}) {
    // Shown categories are skipped, so the sub-kinds that ToggleMarkers has just hidden are not
    // shown again.
    if (!IsShown(category)) Apply(category);
  }
  if (!IsShown(kNonCollectibleObjects) && IsShown(kStatics)) Apply(kNonCollectibleObjects);
}

void ShowHideOptions::ApplyDecals() {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return;
  const bool shown = IsShown(kDecals);
  if (QRNObjectCELL* interior = world->GetCurrentInteriorCell()) {
    // The functor reads nothing from the settings; it gets the value once, so all cells of one
    // pass are treated alike.
    CullOrShowDecalsPerCellFunctor(shown).Run(interior);
    return;
  }
  GridCellArray* grid = world->GetGrid();
  if (grid == nullptr) return;
  for (uint32_t i = 0; i < grid->GetDimension(); ++i) {
    for (uint32_t j = 0; j < grid->GetDimension(); ++j) {
      QRNObjectCELL* cell = grid->GetCell(i, j);
      if (cell == nullptr || cell->GetLoadState() != QRNObjectCELL::kLoadStateActive) continue;
      // An answer other than 1 ends the whole grid walk, not just this cell.
      if (CullOrShowDecalsPerCellFunctor(shown).Run(cell) != 1) return;
    }
  }
}

void ShowHideOptions::RefreshWindow() {
  HWND dialog = g_showHideWindow;
  // The flag also stops a nested refresh, whose end would clear it while the outer one is still
  // setting boxes.
  if (dialog == nullptr || g_refreshingShowHide) return;
  g_refreshingShowHide = true;
  for (Category category : {kMarkers, kLightMarkers, kMultibounds, kOcclusionPlanes, kPortals, kSoundMarkers,
                            kCollisionObjects, kTerrain, kWater, kStatics, kActors, kDynamics, kDecals}) {
    CheckDlgButton(dialog, kBoxes[category], IsShown(category) ? BST_CHECKED : BST_UNCHECKED);
  }
  for (Category category : {kHelperObjects, kActivators, kDoors})
    CheckDlgButton(dialog, kBoxes[category], IsShown(category) ? BST_CHECKED : BST_UNCHECKED);
  // With markers hidden the sub-kind boxes are greyed but still show their own settings, which is
  // the state they return to.
  const BOOL markers = IsShown(kMarkers) ? TRUE : FALSE;
  for (Category category : {kLightMarkers, kMultibounds, kOcclusionPlanes, kPortals, kSoundMarkers, kCollisionObjects})
    EnableWindow(GetDlgItem(dialog, kBoxes[category]), markers);
  g_refreshingShowHide = false;
}

HWND ShowHideOptions::OpenWindow(HWND parent) {
  // There is one window at most: an open one is raised. A new one registers itself in
  // WM_INITDIALOG, so g_showHideWindow is already set when CreateDialogParamA returns.
  if (ModelessToolWindow::Raise(g_showHideWindow)) return g_showHideWindow;
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kResourceID), parent, &ShowHideDialogProc, 0);
}

HWND ShowHideOptions::GetWindow() { return g_showHideWindow; }

INT_PTR CALLBACK ShowHideDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      InitShowHideWindow(dialog);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK || id == IDCANCEL) {
        // The dialog is modeless, so it is destroyed rather than ended with EndDialog. Saving and
        // unregistering happen in WM_DESTROY, which every way of closing passes through.
        DestroyWindow(dialog);
        return TRUE;
      }
      // Only real clicks go on; other notifications, and any raised while RefreshWindow sets the
      // boxes, must not change a setting.
      if (g_refreshingShowHide || HIWORD(wParam) != BN_CLICKED) return FALSE;
      if (id == 1008 || id == 1009 || id == 1010) {
        const int index = id == 1008 ? ShowHideOptions::kHelperObjects
                          : id == 1009 ? ShowHideOptions::kActivators
                                       : ShowHideOptions::kDoors;
        // These three values are stored without a call to Apply, as no effect hangs on them.
        g_settings[index].SetBool(IsDlgButtonChecked(dialog, id) == BST_CHECKED);
        return TRUE;
      }
      return ClickShowHideBox(dialog, id) ? TRUE : FALSE;
    }
    case WM_SIZE:
      // A size message that arrives before WM_INITDIALOG finds no registered window, so it cannot
      // overwrite the saved placement before it is restored.
      if (g_showHideWindow == dialog) StoreShowHidePlacement(dialog);
      return FALSE;
    case WM_DESTROY:
      CloseShowHideWindow(dialog);
      return FALSE;
    default:
      return FALSE;
  }
}
