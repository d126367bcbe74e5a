/*
 * Lets the mouse and hotkeys sculpt, smooth, colour and texture the land under a circular brush.
 * The brush settings live in a state object shared through the render window, so they outlast a
 * module; the module itself owns the brush circle in the scene and the settings dialog. Mouse
 * handlers find the land with GetLandAt, copy the settings into the shared brush parameters with
 * PrepareLandBrush, and then change the land between two undo records. Raise-and-lower strokes
 * differ: the press makes the first record, the moves change the land, and the release makes the
 * second. Grass is rebuilt when a button is released, not during the drag.
 */
#include "Mondrel/misc/RenderWindow/VLTRenderWindowLandscapeEditModule.h"

#include <cmath>

#include "Mondrel/misc/LandscapeEdit/LandTextureUseWindow.h"
#include "Mondrel/misc/LandscapeEdit/LandscapeEditDialog.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/LandscapeBrushParameters.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXMain/SettingT.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

namespace {

constexpr uint32_t kLandscapeMenuItem = 40191;
constexpr uint32_t kLandscapeToolbarButton = 40190;
// The constructor steps 10 degrees per point, so 36 points close the circle; changing the count
// means changing that step as well.
constexpr int kBrushDiscPoints = 36;
// A land vertex is 128 world units from the next.
constexpr float kLandVertexSpacing = 128.0f;
// Height strokes other than the raise-and-lower press record a wider area.
constexpr int32_t kHeightUndoMargin = 5;

// The high bit of GetKeyState says the key is down; the low bit is only the toggle state, hence
// the mask.
bool LandscapeKeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

VLTLandscapeColorState& LandscapeState() { return VLTRenderWindow::GetLandscapeColors(); }

// The brush disc's colour while editing the land and while colouring vertices (red, green, blue 0-255).
SettingT<INISettingCollection> g_editingLandscapeColour[3] = {
    {int32_t(255), "iLandscapeBrushEditingLandscapeR:General"},
    {int32_t(0), "iLandscapeBrushEditingLandscapeG:General"},
    {int32_t(0), "iLandscapeBrushEditingLandscapeB:General"}};
SettingT<INISettingCollection> g_coloringVerticesColour[3] = {
    {int32_t(255), "iLandscapeBrushColoringVerticesR:General"},
    {int32_t(165), "iLandscapeBrushColoringVerticesG:General"},
    {int32_t(0), "iLandscapeBrushColoringVerticesB:General"}};
// The radius each of the hotkeys 1-9 gives the brush: hotkey n, radius n.
SettingT<INISettingCollection> g_radiusHotkeys[9] = {
    {int32_t(1), "iLandscapeBrushRadiusHotkey1:General"}, {int32_t(2), "iLandscapeBrushRadiusHotkey2:General"},
    {int32_t(3), "iLandscapeBrushRadiusHotkey3:General"}, {int32_t(4), "iLandscapeBrushRadiusHotkey4:General"},
    {int32_t(5), "iLandscapeBrushRadiusHotkey5:General"}, {int32_t(6), "iLandscapeBrushRadiusHotkey6:General"},
    {int32_t(7), "iLandscapeBrushRadiusHotkey7:General"}, {int32_t(8), "iLandscapeBrushRadiusHotkey8:General"},
    {int32_t(9), "iLandscapeBrushRadiusHotkey9:General"}};

// Turns the 0-255 settings into 0-1 components with full opacity: the default vertex-colouring
// colour 255, 165, 0 becomes about 1.0, 0.65, 0.0. The settings are read on each call, so a
// changed value shows at the next recolouring.
NiColorA BrushDiscColour(bool colouring) {
  const SettingT<INISettingCollection>* colour = colouring ? g_coloringVerticesColour : g_editingLandscapeColour;
  return NiColorA(float(colour[0].GetInt()) / 255.0f, float(colour[1].GetInt()) / 255.0f,
                  float(colour[2].GetInt()) / 255.0f, 1.0f);
}

// Gives null for a null module or one of another kind, which makes the hotkey functions below do
// nothing in those cases.
VLTRenderWindowLandscapeEditModule* AsLandscapeModule(VLTRenderWindowEditModule* module) {
  return dynamic_cast<VLTRenderWindowLandscapeEditModule*>(module);
}

// ---- Hotkey rows ----

void HKFunc_OpenTextureUseDialog(VLTRenderWindowEditModule* module) {
  QRN* world = QRN::GetSingletonOrNull();
  QRNWorldSpace* worldSpace = world != nullptr ? world->GetCurrentWorldSpace() : nullptr;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (module == nullptr || worldSpace == nullptr || handler == nullptr) return;
  // Works from the last picked point in the base module, so no cast to the landscape module is
  // needed. GetLand only looks, so asking for the dialog makes no land in a cell without any.
  const NiPoint3& point = module->GetStoredPickPoint();
  QRNObjectCELL* cell = handler->GetCellAtPosition(point.x, point.y, worldSpace, false);
  if (cell != nullptr && cell->GetLand() != nullptr) OpenLandTextureUseWindow(cell->GetLand());
}

// Like the three toggles below, a second press of the same key goes back to raise-and-lower.
void HKFunc_ToggleDrawingMode(VLTRenderWindowEditModule* module) {
  if (auto* landscape = AsLandscapeModule(module)) landscape->ToggleBrushMode(LandscapeBrushParameters::kModeTargetHeight);
}
void HKFunc_ToggleEditColors(VLTRenderWindowEditModule* module) {
  if (auto* landscape = AsLandscapeModule(module)) landscape->ToggleBrushMode(LandscapeBrushParameters::kModeVertexColour);
}
void HKFunc_ToggleFlattenMode(VLTRenderWindowEditModule* module) {
  if (auto* landscape = AsLandscapeModule(module)) landscape->ToggleBrushMode(LandscapeBrushParameters::kModeFlatten);
}
void HKFunc_ToggleSmoothingMode(VLTRenderWindowEditModule* module) {
  if (auto* landscape = AsLandscapeModule(module)) landscape->ToggleBrushMode(LandscapeBrushParameters::kModeSmooth);
}
void HKFunc_DecreaseBrushRadius(VLTRenderWindowEditModule* module) {
  if (auto* landscape = AsLandscapeModule(module)) landscape->SetBrushRadius(LandscapeState().brushRadius - 1, true);
}
void HKFunc_IncreaseBrushRadius(VLTRenderWindowEditModule* module) {
  if (auto* landscape = AsLandscapeModule(module)) landscape->SetBrushRadius(LandscapeState().brushRadius + 1, true);
}
// Only raises a flag. OnMouseMove does the resizing and lowers the flag once it finds the key
// released.
void HKFunc_ScaleBrush(VLTRenderWindowEditModule* module) {
  if (auto* landscape = AsLandscapeModule(module)) landscape->SetScaleBrushActive(true);
}

// N counts from 1 and the settings from 0, so hotkey 3 reads element 2, whose default is 3; the
// assertion keeps the index within 0 to 8. A configured radius outside the allowed sizes is
// ignored by SetBrushRadius.
template <int N>
void HKFunc_SetBrushRadiusTo(VLTRenderWindowEditModule* module) {
  static_assert(N >= 1 && N <= 9);
  if (auto* landscape = AsLandscapeModule(module)) landscape->SetBrushRadius(g_radiusHotkeys[N - 1].GetInt(), true);
}

struct LandscapeHotkeyRow {
  HotkeyFunction function;
  const char* name;
  const char* description;
  uint8_t key;
};

// Makes the function pointer and its name from one identifier, so the two cannot drift apart. The
// radius rows are written out because the macro would turn the template argument's angle brackets
// into part of the name.
#define TARNWICK_LANDSCAPE_HOTKEY(f) &f, #f
// The descriptions of the radius rows name the default radius; the one really set comes from
// g_radiusHotkeys.
const LandscapeHotkeyRow kLandscapeHotkeyRows[] = {
    {TARNWICK_LANDSCAPE_HOTKEY(HKFunc_OpenTextureUseDialog), "Open texture use dialog", 'I'},
    {TARNWICK_LANDSCAPE_HOTKEY(HKFunc_ToggleDrawingMode), "Toggle drawing mode", 'R'},
    {TARNWICK_LANDSCAPE_HOTKEY(HKFunc_ToggleEditColors), "Toggle edit colors", 'E'},
    {TARNWICK_LANDSCAPE_HOTKEY(HKFunc_ToggleFlattenMode), "Toggle flatten mode", 'F'},
    {TARNWICK_LANDSCAPE_HOTKEY(HKFunc_ToggleSmoothingMode), "Toggle smoothing mode", 'S'},
    {TARNWICK_LANDSCAPE_HOTKEY(HKFunc_DecreaseBrushRadius), "Decrease brush radius", '['},
    {TARNWICK_LANDSCAPE_HOTKEY(HKFunc_IncreaseBrushRadius), "Increase brush radius", ']'},
    {TARNWICK_LANDSCAPE_HOTKEY(HKFunc_ScaleBrush), "Scale brush", '\\'},
    {&HKFunc_SetBrushRadiusTo<1>, "HKFunc_SetBrushRadiusTo1", "Set brush radius to 1", '1'},
    {&HKFunc_SetBrushRadiusTo<2>, "HKFunc_SetBrushRadiusTo2", "Set brush radius to 2", '2'},
    {&HKFunc_SetBrushRadiusTo<3>, "HKFunc_SetBrushRadiusTo3", "Set brush radius to 3", '3'},
    {&HKFunc_SetBrushRadiusTo<4>, "HKFunc_SetBrushRadiusTo4", "Set brush radius to 4", '4'},
    {&HKFunc_SetBrushRadiusTo<5>, "HKFunc_SetBrushRadiusTo5", "Set brush radius to 5", '5'},
    {&HKFunc_SetBrushRadiusTo<6>, "HKFunc_SetBrushRadiusTo6", "Set brush radius to 6", '6'},
    {&HKFunc_SetBrushRadiusTo<7>, "HKFunc_SetBrushRadiusTo7", "Set brush radius to 7", '7'},
    {&HKFunc_SetBrushRadiusTo<8>, "HKFunc_SetBrushRadiusTo8", "Set brush radius to 8", '8'},
    {&HKFunc_SetBrushRadiusTo<9>, "HKFunc_SetBrushRadiusTo9", "Set brush radius to 9", '9'},
};
#undef TARNWICK_LANDSCAPE_HOTKEY

}  // namespace

// ---- Life ----

VLTRenderWindowLandscapeEditModule::VLTRenderWindowLandscapeEditModule(VLTRenderWindow*)
    : VLTRenderWindowEditModule(kName) {
  HWND mainWindow = EditorStartupState::GetMainWindow();
  // Without a main window there is no dialog, so the methods that use the handle test it for null
  // first.
  if (mainWindow != nullptr) m_settingsDialog = LandscapeEditDialog::Create(mainWindow);
  if (HMENU menu = MainWindow::GetMainMenu()) CheckMenuItem(menu, kLandscapeMenuItem, MF_BYCOMMAND | MF_CHECKED);
  if (HWND toolbar = GetMainToolbar()) SendMessageA(toolbar, TB_CHECKBUTTON, kLandscapeToolbarButton, TRUE);
  // The brush circle: 36 points 128 units from its centre, each joined to the next.
  NiPoint3 points[kBrushDiscPoints];
  // No colour is chosen here; UpdateBrushDiscMaterial, called further down once the geometry
  // exists, writes the real ones.
  NiColorA colours[kBrushDiscPoints];
  uint8_t joins[kBrushDiscPoints];
  for (int i = 0; i < kBrushDiscPoints; ++i) {
    // Ten degrees per point, in radians: point 9 lies at 90 degrees, which is about (0, 128, 0).
    const float angle = float(i) * 10.0f * 3.14159265f / 180.0f;
    points[i] = NiPoint3(kLandVertexSpacing * std::cos(angle), kLandVertexSpacing * std::sin(angle), 0.0f);
    joins[i] = 1;
  }
  m_brushDisc = new NiLines(kBrushDiscPoints, points, colours, joins);
  m_brushDisc->SetName("land mod rad disc");
  auto* alpha = new NiAlphaProperty();
  alpha->SetName("bound radius: alpha");
  alpha->SetFlags(0x00ED);
  m_brushDisc->AttachProperty(alpha);
  m_brushDisc->SetShaderProperty(QXEffectShaderProperty::CreateDefault(nullptr, 0));
  // The unscaled circle has a radius of one vertex spacing, so the brush radius serves directly as
  // the scale: radius 3 gives 3 * 128 = 384 units.
  m_brushDisc->SetScale(float(std::abs(LandscapeState().brushRadius)));
  // Hidden until OnMouseMove finds the pointer over land that can be edited.
  m_brushDisc->SetAppCulled(true);
  UpdateBrushDiscMaterial();
  QRN* world = QRN::GetSingletonOrNull();
  // The parent is remembered so that the destructor detaches the circle from the very node it was
  // attached to, without asking the world again.
  m_discParent = world != nullptr ? world->GetObjectRoot() : nullptr;
  if (m_discParent != nullptr) {
    m_discParent->AttachChild(m_brushDisc);
    m_discParent->Update(0.0f);
  }
}

VLTRenderWindowLandscapeEditModule::~VLTRenderWindowLandscapeEditModule() {
  if (HMENU menu = MainWindow::GetMainMenu()) CheckMenuItem(menu, kLandscapeMenuItem, MF_BYCOMMAND | MF_UNCHECKED);
  if (HWND toolbar = GetMainToolbar()) SendMessageA(toolbar, TB_CHECKBUTTON, kLandscapeToolbarButton, FALSE);
  // The scene must let go of the circle before the module drops it, or it would stay visible after
  // the module is gone.
  if (m_discParent != nullptr) {
    m_discParent->DetachChild(m_brushDisc);
    m_discParent->Update(0.0f);
  }
  m_brushDisc = nullptr;
  // The handle may outlive its window, since Windows destroys owned and child windows along with
  // their parent; IsWindow guards against a second DestroyWindow.
  if (m_settingsDialog != nullptr && IsWindow(m_settingsDialog)) DestroyWindow(m_settingsDialog);
}

VLTRenderWindowEditModule* VLTRenderWindowLandscapeEditModuleFactory::Create(VLTRenderWindow* window) const {
  // The caller takes ownership; SelectModule puts the pointer straight into a unique_ptr.
  return new VLTRenderWindowLandscapeEditModule(window);
}

const VLTRenderWindowLandscapeEditModuleFactory& VLTRenderWindowLandscapeEditModuleFactory::Get() {
  // The registry keeps only a pointer to the factory, so it needs the static storage it has here.
  static const VLTRenderWindowLandscapeEditModuleFactory factory;
  return factory;
}

void VLTRenderWindowLandscapeEditModule::RegisterHotkeys() {
  // The rows common to all edit modules come first, then the landscape ones.
  VLTRenderWindowEditModule::RegisterHotkeys();
  for (const LandscapeHotkeyRow& row : kLandscapeHotkeyRows)
    RegisterHotkey(this, row.function, row.name, row.description, row.key, false, false, false);
}

// ---- Brush settings ----

VLTRenderWindowLandscapeEditModule* VLTRenderWindowLandscapeEditModule::GetActive() {
  // Looks at the active module only: while an overlay of another kind is up, this gives null even
  // if the landscape module is the current one.
  return AsLandscapeModule(VLTRenderWindowEditModuleManager::Get().GetActiveModule());
}

void VLTRenderWindowLandscapeEditModule::SetBrushRadius(int32_t radius, bool updateDialog) {
  // A radius outside the limits is dropped, not clamped. Stepping past the largest size with a
  // hotkey therefore leaves the radius, the circle and the dialog as they were.
  if (radius < EditorShellSettings::iLandscapeBrushSizeMin.GetInt() ||
      radius > EditorShellSettings::iLandscapeBrushSizeMax.GetInt())
    return;
  LandscapeState().brushRadius = radius;
  // Must follow the assignment, so that the preferences are kept with the new radius.
  LandscapeState().KeepBrushPreferences();
  if (m_brushDisc != nullptr) {
    m_brushDisc->SetScale(float(std::abs(radius)));
    m_brushDisc->Update(0.0f);
  }
  if (m_discParent != nullptr) m_discParent->Update(0.0f);
  // The last argument makes SetDlgItemInt treat the number as signed, so the cast to UINT does not
  // turn a negative radius into a huge one. With updateDialog false the dialog's field is left
  // alone.
  if (updateDialog && m_settingsDialog != nullptr) SetDlgItemInt(m_settingsDialog, kRadiusControl, UINT(radius), TRUE);
}

void VLTRenderWindowLandscapeEditModule::UpdateBrushDiscMaterial() {
  NiGeometryData* data = m_brushDisc != nullptr ? m_brushDisc->GetModelData() : nullptr;
  // The count check keeps the copy below within the fixed arrays.
  if (data == nullptr || data->GetVertexCount() != kBrushDiscPoints) return;
  const NiColorA colour = BrushDiscColour(LandscapeState().editMode == LandscapeBrushParameters::kModeVertexColour);
  NiPoint3 points[kBrushDiscPoints];
  NiColorA colours[kBrushDiscPoints];
  for (int i = 0; i < kBrushDiscPoints; ++i) {
    // SetData takes points and colours together, so the existing points are copied out first and
    // handed back unchanged with the new colour.
    points[i] = data->GetVertices()[i];
    colours[i] = colour;
  }
  data->SetData(kBrushDiscPoints, points, nullptr, colours, nullptr, 0);
}

void VLTRenderWindowLandscapeEditModule::RefreshSettingsDialog() {
  if (m_settingsDialog != nullptr) SendMessageA(m_settingsDialog, kLandscapeEditRefresh, 0, 0);
}

void VLTRenderWindowLandscapeEditModule::ToggleBrushMode(int32_t mode) {
  VLTLandscapeColorState& state = LandscapeState();
  // Toggling goes to the given mode or to raise-and-lower, not to the mode before: from smoothing,
  // pressing the flatten key twice ends in raise-and-lower. The mode is stored before the two
  // calls below because the circle's colour is chosen from it.
  state.editMode = state.editMode == mode ? LandscapeBrushParameters::kModeRaiseLower : mode;
  UpdateBrushDiscMaterial();
  RefreshSettingsDialog();
}

// The land's brush calls are given little more than a point and a value; radius, falloff,
// strength, texture and mode reach them through one shared parameter object. It has to be filled
// before each change, or settings from an earlier stroke would apply.
void VLTRenderWindowLandscapeEditModule::PrepareLandBrush(int32_t mode) const {
  const VLTLandscapeColorState& state = LandscapeState();
  LandscapeBrushParameters& brush = LandscapeBrushParameters::Get();
  brush.radius = state.brushRadius;
  brush.falloffPercent = state.falloffPercent;
  brush.textureStrength = state.maxOpacity;
  brush.currentTexture = state.currentLandTexture;
  brush.mode = mode;
}

// ---- Where the brush may work ----

bool VLTRenderWindowLandscapeEditModule::IsEditableGridCell(int32_t cellX, int32_t cellY, int32_t centreX,
                                                            int32_t centreY, int32_t grid, int32_t radius) {
  // A wide brush reaches into neighbouring cells, so the usable area shrinks by one more cell on
  // each side for every 15 of radius. In a grid of 5 the indices run from 0 to 4 with the centre
  // at 2: radius 14 gives margin 0 and allows 1 to 3, radius 15 gives margin 1 and allows only 2,
  // and radius 30 allows none.
  const int32_t margin = radius / 15;
  const int32_t ix = cellX - centreX + grid / 2;
  const int32_t iy = cellY - centreY + grid / 2;
  return margin < ix && ix < grid - margin - 1 && margin < iy && iy < grid - margin - 1;
}

QRNObjectLAND* VLTRenderWindowLandscapeEditModule::GetLandAt(const NiPoint3& point, bool create) {
  QRN* world = QRN::GetSingletonOrNull();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNWorldSpace* worldSpace = world != nullptr ? world->GetCurrentWorldSpace() : nullptr;
  // Land is edited only in a worldspace; inside an interior cell there is nothing to find.
  if (handler == nullptr || worldSpace == nullptr || world->GetCurrentInteriorCell() != nullptr) return nullptr;
  // A cell is 4096 units wide, so shifting by 12 gives its coordinate, rounding down for negative
  // numbers too: 5000 falls in cell 1 and -100 in cell -1.
  const int32_t cellX = int16_t(int32_t(point.x) >> 12);
  const int32_t cellY = int16_t(int32_t(point.y) >> 12);
  QRNObjectCELL* cell = handler->GetCellFromCellCoord(cellX, cellY, worldSpace, false);
  GridCellArray* gridCells = world->GetGrid();
  if (cell == nullptr || gridCells == nullptr) return nullptr;
  const int32_t grid = int32_t(GridCellArray::ReadDimensionSetting());
  if (!IsEditableGridCell(cellX, cellY, gridCells->GetOriginX(), gridCells->GetOriginY(), grid,
                          LandscapeState().brushRadius))
    return nullptr;
  // The land is made at the first edit, not by a hover.
  return create ? cell->GetOrCreateLand() : cell->GetLand();
}

NiPick::Record* VLTRenderWindowLandscapeEditModule::GetPickTarget(const NiPick::Results& results) {
  for (uint32_t i = 0; i < results.GetValidCount(); ++i) {
    NiPick::Record* record = results.GetAt(i);
    // Takes the first hit that is loaded land, passing over objects that come before it in the
    // results; null when no land was hit.
    if (record != nullptr && IsLoadedLandGeometry(record->GetAVObject())) return record;
  }
  return nullptr;
}

// ---- Changes and their undo records ----

void VLTRenderWindowLandscapeEditModule::RecordLand(uint32_t kind, const NiPoint3& point, int32_t radius) const {
  UndoStack* history = UndoStack::Get();
  // Without an undo stack the record is skipped, and the change itself still goes ahead.
  if (history == nullptr) return;
  LandChange change;
  change.point[0] = point.x;
  change.point[1] = point.y;
  change.point[2] = point.z;
  change.radius = radius;
  history->AddLandChange(kind, &change);
}

template <typename Change>
void VLTRenderWindowLandscapeEditModule::RecordLandChange(uint32_t kind, const NiPoint3& point, int32_t radius,
                                                          Change change) {
  // The two records need the same kind, point and radius, so that before and after cover the same
  // piece of land. The change runs at once between them, which is why the callers' lambdas may
  // capture locals by reference.
  RecordLand(kind, point, radius);
  change();
  RecordLand(kind, point, radius);
}

void VLTRenderWindowLandscapeEditModule::PaintColour(const NiPoint3& point, bool second) {
  // The caller sets m_currentLand for the point first; with none, nothing is painted or recorded.
  if (m_currentLand == nullptr) return;
  const VLTLandscapeColorState& state = LandscapeState();
  const float* rgb = second ? state.secondColor : state.paintColor;
  const LandColour colour{rgb[0], rgb[1], rgb[2], 1.0f};
  PrepareLandBrush(LandscapeBrushParameters::kModeVertexColour);
  QRNObjectLAND* land = m_currentLand;
  RecordLandChange(kUndoLandColours, point, state.brushRadius,
                   [&] { land->BrushColor(QRNPoint3{point.x, point.y, point.z}, colour, 0, true); });
}

void VLTRenderWindowLandscapeEditModule::PaintTexture(const NiPoint3& point) {
  if (m_currentLand == nullptr) return;
  // The chosen texture travels in the shared brush parameters, which is why the paint call below
  // passes a null one.
  PrepareLandBrush(LandscapeState().editMode);
  QRNObjectLAND* land = m_currentLand;
  RecordLandChange(kUndoLandTextures, point, LandscapeState().brushRadius,
                   [&] { land->BrushTexture(QRNPoint3{point.x, point.y, point.z}, nullptr, 0, -1.0f, true); });
}

void VLTRenderWindowLandscapeEditModule::MoveBrushDisc(const NiPoint3& point) {
  if (m_brushDisc == nullptr) return;
  m_brushDisc->SetTranslate(point);
  m_brushDisc->Update(0.0f);
}

NiPoint3 VLTRenderWindowLandscapeEditModule::GetDiscPosition() const {
  // Presses work from the circle's position and not from their pixel coordinates, so this is where
  // a stroke starts.
  return m_brushDisc != nullptr ? m_brushDisc->GetTranslate() : NiPoint3(0.0f, 0.0f, 0.0f);
}

void VLTRenderWindowLandscapeEditModule::RebuildGrass() const {
  if (QRN* world = QRN::GetSingletonOrNull()) {
    // Removal has to come first, or the grass just added would be taken away again.
    world->RemoveGrassAroundCentre();
    world->AddGrassAroundCentre();
  }
}

// ---- Mouse ----

void VLTRenderWindowLandscapeEditModule::OnMouseMove(int x, int y, int dx, int dy, const NiPoint3& pickPoint,
                                                     NiAVObject* picked, uint32_t buttons) {
  VLTRenderWindowEditModule::OnMouseMove(x, y, dx, dy, pickPoint, picked, buttons);
  VLTLandscapeColorState& state = LandscapeState();
  if (m_scaleBrushActive) {
    // While the scale key is held, horizontal movement resizes the brush.
    if (LandscapeKeyDown(VK_OEM_5)) {
      // Each mouse message changes the radius by one step, however far the mouse went: dx of 1 and
      // dx of 12 both add 1.
      if (dx > 0) SetBrushRadius(state.brushRadius + 1, true);
      if (dx < 0) SetBrushRadius(state.brushRadius - 1, true);
    } else {
      m_scaleBrushActive = false;
    }
  } else {
    // During a raise-and-lower drag the circle stays put, because OnMove takes the point to change
    // from it.
    if (!((buttons & MK_LBUTTON) != 0 && state.editMode == LandscapeBrushParameters::kModeRaiseLower))
      MoveBrushDisc(pickPoint);
    // This lookup makes no land, so the circle is hidden over a cell that has none yet.
    const bool shown = (state.flags & VLTLandscapeColorState::kFlagShowEditRadius) != 0 && GetLandAt(pickPoint, false);
    if (m_brushDisc != nullptr) m_brushDisc->SetAppCulled(!shown);
  }
  // Right-dragging paints the second colour or the texture. Ctrl is left out because Ctrl with the
  // right button picks a colour or texture instead.
  if ((buttons & MK_RBUTTON) != 0 && !LandscapeKeyDown(VK_CONTROL)) {
    m_currentLand = GetLandAt(pickPoint, true);
    if (m_currentLand == nullptr || !QRNObjectLAND::CanEditAt(QRNPoint3{pickPoint.x, pickPoint.y, pickPoint.z})) return;
    // Brings the circle to the painted spot even when the branch above left it behind, as it does
    // while the brush is being resized.
    MoveBrushDisc(pickPoint);
    if (state.editMode == LandscapeBrushParameters::kModeVertexColour)
      PaintColour(pickPoint, true);
    else
      PaintTexture(pickPoint);
  }
}

bool VLTRenderWindowLandscapeEditModule::OnLeftButtonDown(int x, int y, NiAVObject* picked) {
  VLTRenderWindowEditModule::OnLeftButtonDown(x, y, picked);
  const NiPoint3 at = GetDiscPosition();
  m_currentLand = GetLandAt(at, true);
  if (m_currentLand == nullptr || !QRNObjectLAND::CanEditAt(QRNPoint3{at.x, at.y, at.z}) ||
      !LandscapeKeyDown(VK_LBUTTON))
    return true;
  VLTLandscapeColorState& state = LandscapeState();
  const bool ctrl = LandscapeKeyDown(VK_CONTROL);
  switch (state.editMode) {
    case LandscapeBrushParameters::kModeRaiseLower:
      // The release records at this same point, although the circle's height changes during the
      // drag.
      m_strokePoint = at;
      // First half of one undo pair for the whole drag; OnMove adds no records in this mode.
      RecordLand(kUndoLandHeights, at, state.brushRadius);
      // Keeps the moves and the release coming to this window when the pointer leaves it during
      // the drag.
      if (VLTRenderWindow* window = GetWindow()) SetCapture(window->GetWindow());
      break;
    case LandscapeBrushParameters::kModeFlatten:
      // A multiple of 8, kept until the button is released.
      if (m_flattenHeight == FLT_MAX) m_flattenHeight = float(int32_t(GetStoredPickPoint().z) & ~7);
      break;
    case LandscapeBrushParameters::kModeVertexColour:
      // Ctrl makes the press a colour picker: the land's colour under the circle becomes the paint
      // colour and the dialog is refreshed to show it.
      if (ctrl) {
        LandColour colour;
        if (m_currentLand->GetColorAt(QRNPoint3{at.x, at.y, at.z}, colour)) {
          state.paintColor[0] = colour.r;
          state.paintColor[1] = colour.g;
          state.paintColor[2] = colour.b;
        }
        RefreshSettingsDialog();
      } else {
        PaintColour(at, false);
      }
      break;
    case LandscapeBrushParameters::kModeSmooth: {
      PrepareLandBrush(state.editMode);
      QRNObjectLAND* land = m_currentLand;
      // A single click already smooths once. The recorded radius has a margin of 5 beyond the
      // brush, the same as for the strokes in OnMove.
      RecordLandChange(kUndoLandHeights, at, state.brushRadius + kHeightUndoMargin,
                       [&] { land->SmoothHeights(QRNPoint3{at.x, at.y, at.z}); });
      break;
    }
    case LandscapeBrushParameters::kModeTargetHeight: {
      // Fixes the target for the whole stroke. With a target of 64 and the press at height 500,
      // height mode 1 gives 564 and mode 2 gives 436, and Ctrl swaps the two. A negative setting
      // in mode 2 is not negated again, mode 0 leaves out the ground height, and the absolute flag
      // takes the setting unchanged.
      m_drawTarget = state.targetHeight;
      if ((state.flags & VLTLandscapeColorState::kFlagAbsoluteHeight) != 0) break;
      if (state.heightMode == 2 && m_drawTarget > 0.0f) m_drawTarget = -m_drawTarget;
      if (ctrl) m_drawTarget = -m_drawTarget;
      if (state.heightMode != 0) m_drawTarget += at.z;
      break;
    }
    default:
      break;
  }
  return true;
}

void VLTRenderWindowLandscapeEditModule::OnMove(int, int, int, int dy, const NiPoint3& pickPoint, bool, bool) {
  VLTLandscapeColorState& state = LandscapeState();
  const int32_t mode = state.editMode;
  const bool ctrl = LandscapeKeyDown(VK_CONTROL);
  // Ctrl belongs to colour and texture picking, so it stops a drag from changing the land, except
  // in target-height mode, where it reverses the direction.
  if (m_scaleBrushActive || (ctrl && mode != LandscapeBrushParameters::kModeTargetHeight)) return;
  // Raising and lowering stays where the press was.
  const NiPoint3 point = mode == LandscapeBrushParameters::kModeRaiseLower ? GetDiscPosition() : pickPoint;
  m_currentLand = GetLandAt(point, true);
  if (m_currentLand == nullptr) return;
  const QRNPoint3 at{point.x, point.y, point.z};
  if (mode != LandscapeBrushParameters::kModeRaiseLower && !QRNObjectLAND::CanEditAt(at)) return;
  QRNObjectLAND* land = m_currentLand;
  const int32_t wide = state.brushRadius + kHeightUndoMargin;
  switch (mode) {
    case LandscapeBrushParameters::kModeRaiseLower: {
      if (!QRNObjectLAND::CanEditAt(at)) return;
      PrepareLandBrush(mode);
      // Moving the mouse up raises the land.
      const float sensitivity = EditorPreferences::Get().movement.fLandMult.GetFloat();
      // Screen y grows downwards, hence the negated dy: with fLandMult at 1, moving up by 3 pixels
      // passes 12. In this mode the value follows the mouse movement, while flattening passes a
      // level, so the mode must be set in the brush first.
      land->BrushHeight(at, sensitivity * 4.0f * float(-dy));
      float height = point.z;
      // Read after the change, so the circle rides on the land. Its x and y stay the same, which
      // keeps the next move working on the same spot.
      if (land->GetHeightAt(at, height)) MoveBrushDisc(NiPoint3(point.x, point.y, height));
      break;
    }
    case LandscapeBrushParameters::kModeFlatten:
      PrepareLandBrush(mode);
      // Each move in this mode makes its own undo pair, unlike raise-and-lower.
      RecordLandChange(kUndoLandHeights, point, wide, [&] { land->BrushHeight(at, m_flattenHeight); });
      break;
    case LandscapeBrushParameters::kModeVertexColour:
      PaintColour(point, false);
      break;
    case LandscapeBrushParameters::kModeSmooth:
      PrepareLandBrush(mode);
      RecordLandChange(kUndoLandHeights, point, wide, [&] { land->SmoothHeights(at); });
      break;
    case LandscapeBrushParameters::kModeTargetHeight: {
      float value = m_drawTarget;
      // The value is what is left to the target, cut off at zero so that a stroke never passes it
      // or turns back. With a target of 564, ground at 500 gets 64, at 550 gets 14 and at 600 gets
      // 0. Ctrl is read afresh here while the target stays fixed: after a Ctrl press with target
      // 436, letting Ctrl go over ground at 500 gives 0.
      if (state.heightMode == 1) value = ctrl ? std::min(m_drawTarget - point.z, 0.0f) : std::max(m_drawTarget - point.z, 0.0f);
      // The mirror image for lowering: with a target of 436, ground at 500 gets -64 and ground at
      // 400 gets 0.
      if (state.heightMode == 2) value = ctrl ? std::max(m_drawTarget - point.z, 0.0f) : std::min(m_drawTarget - point.z, 0.0f);
      PrepareLandBrush(mode);
      RecordLandChange(kUndoLandHeights, point, wide, [&] { land->BrushHeight(at, value); });
      break;
    }
    default:
      break;
  }
}

bool VLTRenderWindowLandscapeEditModule::OnLeftButtonUp(int x, int y, NiAVObject* picked) {
  VLTRenderWindowEditModule::OnLeftButtonUp(x, y, picked);
  // Done before any early return, so the next press always chooses a new flatten height.
  m_flattenHeight = FLT_MAX;
  const NiPoint3 at = GetDiscPosition();
  // A release only looks the land up and makes none.
  m_currentLand = GetLandAt(at, false);
  if (m_currentLand == nullptr || !QRNObjectLAND::CanEditAt(QRNPoint3{at.x, at.y, at.z})) return true;
  if (LandscapeState().editMode == LandscapeBrushParameters::kModeRaiseLower) {
    // The circle has risen or sunk with the land: the record pairs with the press's.
    RecordLand(kUndoLandHeights, m_strokePoint, LandscapeState().brushRadius);
    ReleaseCapture();
  }
  RebuildGrass();
  return true;
}

bool VLTRenderWindowLandscapeEditModule::OnRightButtonDown(int, int, NiAVObject*) {
  const NiPoint3 at = GetDiscPosition();
  m_currentLand = GetLandAt(at, true);
  if (m_currentLand == nullptr || !QRNObjectLAND::CanEditAt(QRNPoint3{at.x, at.y, at.z})) return true;
  VLTLandscapeColorState& state = LandscapeState();
  const bool ctrl = LandscapeKeyDown(VK_CONTROL);
  // Colours and textures share this button: vertex-colour mode paints or picks the second colour,
  // and every other mode paints or picks a texture.
  if (state.editMode == LandscapeBrushParameters::kModeVertexColour) {
    if (!ctrl) {
      PaintColour(at, true);
      return true;
    }
    LandColour colour;
    if (m_currentLand->GetColorAt(QRNPoint3{at.x, at.y, at.z}, colour)) {
      state.secondColor[0] = colour.r;
      state.secondColor[1] = colour.g;
      state.secondColor[2] = colour.b;
    }
    RefreshSettingsDialog();
    return true;
  }
  if (!ctrl) {
    PaintTexture(at);
    return true;
  }
  // The texture under the brush becomes the one painted; the default texture means none.
  QRNLandTexture* texture = m_currentLand->GetTextureAt(QRNPoint3{at.x, at.y, at.z});
  // The state must be updated before the message below, which carries no texture of its own.
  state.currentLandTexture = texture == QRNLandTexture::GetDefault() ? nullptr : texture;
  if (m_settingsDialog != nullptr) SendMessageA(m_settingsDialog, kLandscapeEditSelectTexture, 0, 0);
  return true;
}

bool VLTRenderWindowLandscapeEditModule::OnRightButtonUp(int, int, NiAVObject*) {
  // Painting during the drag leaves the grass alone, so it is rebuilt once here.
  RebuildGrass();
  return true;
}
