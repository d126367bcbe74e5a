#pragma once
// The render window as far as the editor shell drives it: a modeless dialog
// (resource 176) that is told when a load begins and ends, keeps its view
// and render flags, the camera position of its saved start, the remembered
// reference and the landscape colour state of its landscape edit module,
// and answers the shell's private messages. Drawing the 3D view is the
// renderer's; until it exists the window shows no scene. UI thread only.

#include <cstdint>
#include <vector>

#include "Mondrel/misc/RenderWindow/ReferenceSelection.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/QXPointerHandle.h"

class QRNLandTexture;
class QRNObjectCELL;
class QRNObjectREFR;

// The colours of the landscape edit module's vertex painting.
struct VLTLandscapeColorState {
  float paintColor[3] = {0.0f, 0.0f, 0.0f};
  uint32_t cleared = 0;
  float secondColor[3] = {1.0f, 1.0f, 1.0f};
  uint32_t customColors[16] = {};
  // The rest of the landscape edit module's shared state, read by the module
  // on every brush stroke and edited by the landscape settings window.
  static constexpr uint32_t kFlagShowEditRadius = 0x1;
  static constexpr uint32_t kFlagAbsoluteHeight = 0x2;
  int32_t brushRadius = 5;       // cells of the land grid, "iLandscapeBrushSizeMin/Max:General"
  int32_t falloffPercent = 50;   // 1 to 100
  int32_t maxOpacity = 100;      // percent
  float targetHeight = 0.0f;     // world units
  uint32_t flags = kFlagShowEditRadius;
  int32_t editMode = 0;          // 0 sculpt, 1 flatten, 2 vertex colour, 3 soften, 4 draw
  int32_t heightMode = 0;        // 0 increment, 1 raise to, 2 lower to
  QRNLandTexture* currentLandTexture = nullptr;  // the texture painted, or null (not owned)
};

// The record a ray pick through the render window works with: the two
// leading pointers (the tree picked in and the first hit), the number of hits
// wanted, the pick's five flags and the render window's view camera.
struct VLTRenderWindowPick {
  NiAVObject* m_root = nullptr;
  NiAVObject* m_firstHit = nullptr;
  uint32_t m_count = 0;
  bool m_flags[2] = {false, false};
  bool m_laterFlags[3] = {false, false, false};
  NiPointer<NiCamera> m_camera;
};

class VLTRenderWindow {
 public:
  // View flag bits.
  static constexpr uint32_t kViewLoadDone = 0x4;
  static constexpr uint32_t kViewMarkers = 0x8;
  // Render flag bit of "bDrawShadows:Display".
  static constexpr uint32_t kRenderShadows = 0x10;
  // Render flag bit of the wireframe view (command 40118).
  static constexpr uint32_t kRenderWireframe = 0x1;

  // Constructed at start-up before the main window exists; becomes the one
  // render window (Get).
  VLTRenderWindow();
  ~VLTRenderWindow();
  VLTRenderWindow(const VLTRenderWindow&) = delete;
  VLTRenderWindow& operator=(const VLTRenderWindow&) = delete;

  // The render window, or null.
  static VLTRenderWindow* Get();

  // The far clipping distance in world units (15000 to 300000, else clamped),
  // kept in "fClip Dist:Movement".
  static void SetFarClipDistance(float distance);
  static float GetFarClipDistance();
  // The number of cell grids loaded around the centre cell ("uGridsToLoad:General").
  static void SetGridsToLoad(uint32_t count);

  // Creates dialog 176 on the first call, else shows and focuses it.
  void Show(HWND owner, HINSTANCE instance);
  void SetVisible(bool visible);
  HWND GetWindow() const { return m_window; }
  void DestroyWindowNow();

  void NotifyLoadBegin();
  void NotifyLoadEnd();
  bool IsLoading() const { return m_loading; }
  // One frame without input.
  void UpdateFrame();
  uint32_t GetFrameCount() const { return m_frames; }

  uint32_t GetViewFlags() const { return m_viewFlags; }
  void SetViewFlag(uint32_t bit, bool on) { m_viewFlags = on ? (m_viewFlags | bit) : (m_viewFlags & ~bit); }
  uint32_t GetRenderFlags() const { return m_renderFlags; }
  void SetRenderFlag(uint32_t bit, bool on) { m_renderFlags = on ? (m_renderFlags | bit) : (m_renderFlags & ~bit); }

  // The camera position of the saved start, and where the camera is now.
  const float* GetSavedStartPosition() const { return m_savedStart; }
  void PlaceCamera(const float* position);
  const float* GetCameraPosition() const { return m_camera; }

  uint32_t GetRememberedReference() const { return m_rememberedReference; }
  void SetRememberedReference(uint32_t handle) { m_rememberedReference = handle; }

  // The held-TAB flag, cleared by the main loop when TAB is up.
  bool IsTabHeld() const { return m_tabHeld; }
  void SetTabHeld(bool held) { m_tabHeld = held; }

  // The camera the window views through (null until one is set).
  NiCamera* GetViewCamera() const { return m_viewCamera; }
  void SetViewCamera(NiCamera* camera) { m_viewCamera = camera; }

  // The selection group: the references selected in the window, by handle.
  const std::vector<uint32_t>& GetSelectionGroup() const { return m_selection.GetHandles(); }
  // Empties the selection group.
  void ClearSelectionGroup() { m_selection.Clear(false); }
  ReferenceSelection& GetSelection() { return m_selection; }

  // The tree the window's picks search (the editor's scene root; null until set).
  NiAVObject* GetPickRoot() const { return m_pickRoot; }
  void SetPickRoot(NiAVObject* root) { m_pickRoot = root; }
  // Updates the scene the window shows (its pick root) at time 0 after forms or 3D changed.
  void UpdateSceneGraph();
  // Whether the window ignores its next click (a reference picker took it).
  bool IsIgnoringNextClick() const { return m_ignoreNextClick; }
  void SetIgnoreNextClick(bool ignore) { m_ignoreNextClick = ignore; }
  // Goes to a reference: shows its cell, selects it and moves the camera to
  // its position. False, with nothing changed, for a null or stale handle.
  bool GoToReference(const QXPointerHandle<QRNObjectREFR>& handle);
  // The cell last shown by GoToReference, or null.
  QRNObjectCELL* GetShownCell() const { return m_shownCell; }

  // Gives the multibound markers the render window's selection box (start-up).
  static void InstallSelectionBox();

  static VLTLandscapeColorState& GetLandscapeColors();
  // The display setting "bShowPortals".
  static bool& ShowPortals();

 private:
  static INT_PTR CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleShellMessage(UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_window = nullptr;
  bool m_loading = false;
  bool m_tabHeld = false;
  uint32_t m_frames = 0;
  uint32_t m_viewFlags = kViewLoadDone | kViewMarkers;
  uint32_t m_renderFlags = 0;
  float m_savedStart[3] = {0.0f, 0.0f, 0.0f};
  float m_camera[3] = {0.0f, 0.0f, 0.0f};
  uint32_t m_rememberedReference = 0;
  NiPointer<NiCamera> m_viewCamera;
  ReferenceSelection m_selection;
  NiPointer<NiAVObject> m_pickRoot;
  bool m_ignoreNextClick = false;
  QRNObjectCELL* m_shownCell = nullptr;

 public:
  // Makes cell the one the window shows (GetShownCell) and empties the
  // selection group; a null cell is ignored. The window's 3D follows the cell.
  void ShowCell(QRNObjectCELL* cell);

  // The set of simulated references: handles whose physics runs dynamic
  // while the physics simulation is on. Each handle is held once.
  void AddSimulatedReference(uint32_t handle);
  void RemoveSimulatedReference(uint32_t handle);
  bool IsSimulatedReference(uint32_t handle) const;
  // Lets the references ask the render window's set (start-up).
  static void InstallSimulatedReferences();

 private:
  std::vector<uint32_t> m_simulatedReferences;

 public:
  // The camera's rotation (row-major 3 x 3, identity at start); the view follows it.
  void SetCameraRotation(const NiMatrix3& rotation) { m_cameraRotation = rotation; }
  const NiMatrix3& GetCameraRotation() const { return m_cameraRotation; }

  // The state word's light-update bit: lights are rebuilt with the next frame.
  static constexpr uint32_t kStateLightUpdate = 0x10;
  uint32_t GetStateWord() const { return m_stateWord; }
  void RequestLightUpdate() { m_stateWord |= kStateLightUpdate; }
  void ClearLightUpdate() { m_stateWord &= ~kStateLightUpdate; }

 private:
  NiMatrix3 m_cameraRotation;
  uint32_t m_stateWord = 0;
};

// The render window's edit modules, switched by name: "ReferenceEditModule",
// "LandscapeEditModule", "NavMeshEditModule", "PrimitiveEditModule".
namespace EditModuleManager {
bool SelectModule(const char* name);
// The current module's name ("ReferenceEditModule" before any switch).
const char* GetActiveModule();
}  // namespace EditModuleManager
