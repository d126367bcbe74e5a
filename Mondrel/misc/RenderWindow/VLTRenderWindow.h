#pragma once
// The render window: the editor's 3D view, a modeless dialog (resource 176)
// in which the user looks at one cell (an interior, or the grid of exterior
// cells around the camera). Its dialog creation makes the viewport
// (NiWindow, which makes the renderer) and the camera rig; timer 1 and every
// handled input run a frame that drives the world's per-frame work and draws
// the scene. It also keeps its view and render flags, the camera position of
// its saved start, the remembered reference, the landscape colour state of
// its landscape edit module and answers the shell's private messages. UI
// thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowSelection.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QXCore/QXTEventSink.h"
#include "QXSystem/QXPointerHandle.h"

class NiPick;
class NiWindow;
class QRNLandTexture;
class QXCullingProcess;
class VLTRenderWindowCamera;
struct EditorSceneRoots;
class QRNObjectCELL;
struct RenderTestLimits;
class QRNObjectREFR;
class VLTRenderWindowBorder;
class VLTRenderOrthoGrid;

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
  // The brush: kept in the "Landscape" preferences (ReadBrushPreferences,
  // KeepBrushPreferences), so that it lasts from one run to the next.
  int32_t brushRadius = 5;       // cells of the land grid, "iLandscapeBrushSizeMin/Max:General"
  int32_t falloffPercent = 75;   // 1 to 100
  int32_t maxOpacity = 100;      // percent
  float targetHeight = 10.0f;    // world units
  uint32_t flags = kFlagShowEditRadius;
  int32_t editMode = 0;          // 0 sculpt, 1 flatten, 2 vertex colour, 3 soften, 4 draw
  int32_t heightMode = 0;        // 0 increment, 1 raise to, 2 lower to
  QRNLandTexture* currentLandTexture = nullptr;  // the texture painted, or null (not owned)

  // The brush from "iRadius", "iFalloff", "iOpacity", "fDrawHeight" and
  // "iFlags" of the Landscape preferences (start-up, after the preferences
  // file is read), and back into them (after every change of the brush).
  void ReadBrushPreferences();
  void KeepBrushPreferences() const;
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

class VLTRenderWindowPrimitiveGizmo;
class VLTRenderWindowRotationGizmo;
class VLTRenderWindowScaleGizmo;
class VLTRenderWindowTranslationGizmo;

class VLTRenderWindow : public QXTEventSink<QRNDataHandlerEditorEvent> {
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
  ~VLTRenderWindow() override;
  VLTRenderWindow(const VLTRenderWindow&) = delete;
  VLTRenderWindow& operator=(const VLTRenderWindow&) = delete;

  // The render window, or null.
  static VLTRenderWindow* Get();

  // Hears the data handler's editor events (the second half of start-up):
  // when files are closed or loaded (event 2) the whole dialog is repainted.
  void ListenToDataHandler();
  QXEventResult ProcessEvent(const QRNDataHandlerEditorEvent* event,
                             QXTEventSource<QRNDataHandlerEditorEvent>* source) override;
  // Whether the render window's dialog lost the keyboard focus (and has not got it back).
  static bool HasLostFocus();

  // The four gizmos the edit modules attach, and their shared materials:
  // created once for the process (a second call does nothing; each built
  // over the window's camera when there is a window), destroyed at shutdown.
  static void CreateGizmos();
  static void DestroyGizmos();
  // Null outside CreateGizmos .. DestroyGizmos.
  static VLTRenderWindowTranslationGizmo* GetTranslationGizmo();
  static VLTRenderWindowRotationGizmo* GetRotationGizmo();
  static VLTRenderWindowScaleGizmo* GetScaleGizmo();
  static VLTRenderWindowPrimitiveGizmo* GetPrimitiveGizmo();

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
  VLTRenderWindowSelection& GetSelection() { return m_selection; }
  // Selects a reference the window may select (stale handles and temporary
  // working copies change nothing): added unless listed or its form dialog
  // is open, marked in the Cell View, the camera anchored at it.
  void SelectReference(const QXPointerHandle<QRNObjectREFR>& handle, bool updateCaption);
  // Removes it from the selection and the Cell View's marks; the camera's
  // anchor follows the first reference left (none: released).
  void DeselectReference(const QXPointerHandle<QRNObjectREFR>& handle, bool updateCaption, bool recomputeBounds);
  void ClearSelection(bool updateCaption);
  // The first live selected reference's handle, or the null handle.
  QXPointerHandle<QRNObjectREFR> GetFirstSelected();
  bool IsSelectionEmpty() const { return m_selection.IsEmpty(); }
  bool IsSelected(const QXPointerHandle<QRNObjectREFR>& handle) const { return m_selection.Contains(handle); }

  // The tree the window's picks search (the editor's scene root; null until set).
  NiAVObject* GetPickRoot() const { return m_pickRoot; }
  void SetPickRoot(NiAVObject* root) { m_pickRoot = root; }
  // The scene object the active module takes from a pick through client
  // point (its hit point into hitPoint), or null; without a hit it may set
  // hitPoint to the point the module takes. Null, hitPoint untouched, without
  // a camera, a scene root, a hit or an active module.
  NiAVObject* PickAt(POINT clientPoint, NiPoint3& hitPoint) const;
  // The view camera's ray through a client point (world units, unit
  // direction); false without a camera.
  bool ClientPointToRay(POINT clientPoint, NiPoint3& origin, NiPoint3& direction) const;
  // Every hit of the ray through client point, nearest first, into pick;
  // false when nothing was hit.
  bool PickAll(POINT clientPoint, NiPick& pick) const;
  // The same along a world ray (origin, direction) into the scene root.
  bool PickAlongRay(const NiPoint3& origin, const NiPoint3& direction, NiPick& pick, bool returnNormals = false) const;
  // Updates the scene the window shows (its pick root) at time 0 after forms or 3D changed.
  void UpdateSceneGraph();
  // Whether the window ignores its next click (a reference picker took it).
  bool IsIgnoringNextClick() const { return m_ignoreNextClick; }
  void SetIgnoreNextClick(bool ignore) { m_ignoreNextClick = ignore; }
  // Goes to a reference: shows its cell, waits for the loads it started,
  // selects it and frames it (FrameSelection). False for a null or stale
  // handle and for a reference without a cell, which change nothing; the
  // window ends Active on every path.
  bool GoToReference(const QXPointerHandle<QRNObjectREFR>& handle);
  // Goes to a world position: the Cell View and the loaded grid follow, and
  // the camera looks at it from the active module's framing factor.
  void GoToPosition(const NiPoint3& position);
  // Clears the loaded world and loads it again around the camera with a grid
  // gridSize cells wide ("uGridsToLoad:General"); then every loaded
  // reference is shown ("bUnhideAllObjectsOnRefresh:General") or takes its
  // stored editor visibility again. Nothing is reloaded without a world.
  void ReloadWorld(uint32_t gridSize);
  // ReloadWorld's sky step: the sky takes a new fog property, is set up
  // again for its mode and hands the shadow scene its sun, root and fog.
  // Nothing happens without a sky.
  void ReloadSky();
  // After a reload the selection shows as it is: every selected reference
  // still loaded with 3D gets its box again on its new 3D; the others leave
  // the selection.
  void RestoreSelectionAfterReload();
  // Every loaded reference takes its stored editor visibility again, or is
  // shown; the Cell View's reference list is repainted.
  void RefreshReferenceVisibility();
  void ShowAllReferences();
  // The cell last shown by GoToReference, or null.
  QRNObjectCELL* GetShownCell() const { return m_shownCell; }
  // Puts the camera in front of the selection: it looks at the active
  // module's selection centre from its framing factor times the radius.
  void FrameSelection();
  // The object under the last right click that opened the context menu, or null.
  NiAVObject* GetRightClickedObject() const { return m_rightClicked; }

  // A value other parts set and read; the window itself never reads it (the
  // flycam switch keeps 1 or 0 here).
  void SetUserValue(uint32_t value) { m_userValue = value; }
  uint32_t GetUserValue() const { return m_userValue; }

  // The program-wide camera-freeze and debug-geometry switches. While either
  // is on, the scene is culled from the camera as it stood when the first
  // went on (the camera-detach switch of the shader manager) and the main
  // shadow scene draws its debug geometry (debug bits 0x1, 0x2, 0x4): the
  // user flies out and sees what that camera saw and its frustum. Switching
  // one off clears the debug bits; culling follows the camera again once
  // both are off. Showing a cell ends a freeze. UI thread.
  static bool IsCameraFrozen();
  static void SetCameraFrozen(bool frozen);
  static bool IsDebugGeometryShown();
  static void SetDebugGeometryShown(bool shown);

  // Gives the multibound markers the render window's selection box (start-up).
  static void InstallSelectionBox();

  static VLTLandscapeColorState& GetLandscapeColors();
  // The display setting "bShowPortals".
  static bool& ShowPortals();

 private:
  static INT_PTR CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleShellMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // The drag group's drop query (WM_USER+8): the active module's answer.
  bool AnswerDropQuery();
  // The drop (WM_USER+7) at a screen point: the active module places the
  // drag group along the camera's ray through it, then a frame runs.
  void TakeDrop(const POINT* screenPoint);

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
  VLTRenderWindowSelection m_selection;
  NiPointer<NiAVObject> m_pickRoot;
  bool m_ignoreNextClick = false;
  QRNObjectCELL* m_shownCell = nullptr;
  NiPointer<NiAVObject> m_rightClicked;
  uint32_t m_userValue = 0;

 public:
  // Makes cell the one shown (GetShownCell): empties the selection group,
  // has the world manager load it (an interior, or the exterior grid around
  // the cell's centre) and, with moveCamera, puts the camera above it. A
  // null cell is ignored.
  void ShowCell(QRNObjectCELL* cell, bool moveCamera = false);

  // The set of simulated references: handles whose physics runs dynamic
  // while the physics simulation is on. Each handle is held once.
  void AddSimulatedReference(uint32_t handle);
  void RemoveSimulatedReference(uint32_t handle);
  bool IsSimulatedReference(uint32_t handle) const;
  // When the simulation starts (running) the set becomes the selected
  // references, the ones it moves and whose new places are written back;
  // when it stops the set is emptied.
  void SimulateSelection(bool running);
  // Lets the references ask the render window's set and the world manager visit its selection (start-up).
  static void InstallSimulatedReferences();

 private:
  std::vector<uint32_t> m_simulatedReferences;
  // Draws one frame from the camera seen through cell's image space (the
  // engine's defaults for null) and presents it; false, with nothing drawn,
  // unless Active with a viewport and a camera.
  bool DrawFrame(const QRNObjectCELL* cell);
  // The render tests' side (VLTRenderWindowRenderTest.cpp).
  static bool GetRenderTestCameraView(NiPoint3& position, NiMatrix3& rotation);
  static void SetRenderTestCameraView(const NiPoint3& position, const NiMatrix3& rotation);
  static bool RenderTestFrame(QRNObjectCELL* cell, RenderTestLimits& measured);

 public:
  // The camera's rotation (row-major 3 x 3, identity at start); the camera
  // turns to it at once.
  void SetCameraRotation(const NiMatrix3& rotation);
  const NiMatrix3& GetCameraRotation() const { return m_cameraRotation; }

  // The flag word. kFlagLights: lights are rebuilt after the next frame.
  static constexpr uint32_t kFlagInFrame = 0x01;      // inside UpdateFrame
  static constexpr uint32_t kFlagMenuOpened = 0x02;   // the next mouse move is ignored
  static constexpr uint32_t kFlagInput = 0x04;        // mouse and key messages are handled
  static constexpr uint32_t kFlagCaptured = 0x08;     // the mouse is captured for a rotation
  static constexpr uint32_t kFlagLights = 0x10;
  static constexpr uint32_t kFlagSwallowLeftUp = 0x20;
  static constexpr uint32_t kFlagBorder = 0x40;       // the memory border is repainted
  static constexpr uint32_t kFlagMemory = 0x80;       // the memory figures are recomputed
  static constexpr uint32_t kStateLightUpdate = kFlagLights;
  uint32_t GetStateWord() const { return m_flags; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlag(uint32_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }
  void RequestLightUpdate() { m_flags |= kFlagLights; }
  void ClearLightUpdate() { m_flags &= ~kFlagLights; }

  // The window's state: frames run only while Active.
  enum State : int32_t { kClosed = 0, kSuspended = 1, kActive = 2, kRendering = 3 };
  int32_t GetState() const { return m_state; }
  // Active unless a draw is running.
  void Activate();
  void Suspend() { m_state = kSuspended; }
  void Deactivate() { m_state = kClosed; }
  void Minimize();

  // The viewport, the camera rig and the culling process (null before the
  // dialog exists, and the viewport without a renderer).
  NiWindow* GetViewport() const { return m_viewport.get(); }
  VLTRenderWindowCamera* GetCameraRig() const { return m_cameraRig.get(); }
  QXCullingProcess* GetCullingProcess() const { return m_cullingProcess; }
  // The window's cursors, loaded with the dialog (null before): 0 over an
  // unselected reference (186), 1 the arrow, 2 over a selected reference or
  // while manipulating (185), 3 to 5 for edit modules (184, 276, 278).
  static constexpr int kCursorCount = 6;
  HCURSOR GetCursorHandle(int index) const {
    return index >= 0 && index < kCursorCount ? m_cursors[index] : nullptr;
  }
  // The editor's scene roots, once the second half of start-up has built
  // them: the viewport draws the scene root and the camera hangs under it.
  void SetSceneRoots(EditorSceneRoots* roots);
  EditorSceneRoots* GetSceneRoots() const { return m_sceneRoots; }

  // Draws the frame through the viewport and presents it (state Active
  // only); with kFlagLights set, every loaded reference's light is then
  // built again and the flag cleared.
  void Render();
  // The render tests' camera and frame (QRNObjectCELL::RenderTestView)
  // through this window's camera (start-up, once).
  static void InstallRenderTestCamera();
  // Calls function for the references of the loaded interior, or of every
  // attached cell of the loaded grid, each cell's from the last to the
  // first, until one answers other than 1; that answer, else 1.
  static int32_t WalkLoadedReferences(int32_t (*function)(QRNObjectREFR* reference));
  // The loaded area's memory figure (VLTSceneInfo): unless keepTotal, it is
  // measured again; then the border is to be repainted (flag 0x40), the
  // dialog asked to paint and the caption rebuilt with the figure.
  void UpdateMemoryStats(bool keepTotal);
  // The last measured figure (bytes) and whether one was measured.
  uint64_t GetMemoryTotal() const { return m_memoryTotal; }
  // The selection's share of it (bytes), measured with "bUpdateMNumberForSelected:General" on.
  uint64_t GetMemorySelected() const { return m_memorySelected; }
  bool HasMemoryTotal() const { return m_memoryMeasured; }
  // The memory border round the dialog (null before the dialog exists).
  VLTRenderWindowBorder* GetBorder() const { return m_border.get(); }
  // The orthographic view's grid, owned from construction to destruction.
  VLTRenderOrthoGrid* GetOrthoGrid() const { return m_orthoGrid.get(); }
  // The dialog's new client size: the viewport, the camera's frustum, the scene.
  void Resize(int width, int height);
  // The far distance of every later frustum (world units).
  void SetFarDistance(float distance);
  float GetFarDistance() const { return m_farDistance; }
  // The cell shown in the caption (the world manager's interior, or the
  // exterior cell under the camera).
  QRNObjectCELL* GetCurrentCell() const { return m_currentCell; }
  void UpdateCurrentCell();
  void UpdateCaption();
  // After a selection change: the selection's memory share when it is
  // measured ("bUpdateMNumberForSelected:General"), and the caption.
  void UpdateSelectionCaption();
  // Part 2 of the main status bar: the camera position and the cell.
  void UpdatePositionText();
  // The text UpdatePositionText writes: with an interior's editor ID
  // "x, y, z (ID)", else "x, y, z (gridX, gridY)" (coordinates toward zero, shifted by 12).
  static void FormatPositionText(float x, float y, float z, const char* interiorID, char* buffer, size_t size);
  // The centre of the cell at grid (x, y): cells are 4096 units wide.
  static NiPoint3 GetCellCentre(int32_t gridX, int32_t gridY);
  // The work after any camera change.
  void OnCameraMoved();
  // The window's side of a camera move: the exterior grid's centre, the current cell, the position text, the lights.
  void OnCameraPlaced();
  // The active module's framing distance factor (0 with no module).
  float GetFramingDistanceFactor() const;
  // A mouse move at client (x, y): the cursor for what lies under it, then
  // the camera's gestures (rotate, zoom, pan); true when one of them took
  // the move or the mouse did not move (nothing left for the module).
  bool OnMouseMove(int x, int y);
  // The average time between frames (milliseconds) and the frames in it.
  float GetAverageFrameTime() const { return m_averageFrameTime; }
  uint32_t GetFramesAveraged() const { return m_framesAveraged; }

  // The context menu (resource 267) and its own two commands: the region
  // editor at the active module's point, and the preferences on their
  // render-window page. Its other commands go to the active module.
  static constexpr int kContextMenu = 267;
  static constexpr int kRegionEditorCommand = 268;
  static constexpr int kPreferencesCommand = 293;

  // The fixed caption with no cell shown, and the placement name.
  static constexpr const char* kCaption = "窗口渲染";
  // The frame timer: id 1, every 50 ms.
  static constexpr UINT_PTR kFrameTimer = 1;
  static constexpr UINT kFramePeriod = 50;

 private:
  void CreateDialogParts(HWND dialog);
  INT_PTR HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // Gives a mouse or key message to the active edit module; true when it handled it.
  bool RouteToEditModule(UINT message, WPARAM wParam, LPARAM lParam);
  // A right click the module did not take: selects what it may, then shows
  // the context menu with the module's items at the cursor.
  void ShowContextMenu(VLTRenderWindowEditModule* module, NiAVObject* picked);
  // WM_COMMAND: the context menu's own commands, else the active module's.
  void HandleCommand(WPARAM wParam);
  void PaintDialog();

  NiMatrix3 m_cameraRotation;
  uint32_t m_flags = kFlagInput;
  uint64_t m_memoryTotal = 0;
  uint64_t m_memorySelected = 0;
  bool m_memoryMeasured = false;
  std::unique_ptr<VLTRenderWindowBorder> m_border;
  std::unique_ptr<VLTRenderOrthoGrid> m_orthoGrid;
  int32_t m_state = kClosed;
  std::unique_ptr<NiWindow> m_viewport;
  std::unique_ptr<VLTRenderWindowCamera> m_cameraRig;
  NiPointer<QXCullingProcess> m_cullingProcess;
  HCURSOR m_cursors[kCursorCount] = {};
  EditorSceneRoots* m_sceneRoots = nullptr;
  QRNObjectCELL* m_currentCell = nullptr;
  int m_clientWidth = 0;
  int m_clientHeight = 0;
  POINT m_mouse{0, 0};
  POINT m_previousMouse{0, 0};
  // The pick of the mouse move being handled, for the module's part of it.
  struct MovePick {
    NiPointer<NiAVObject> m_picked;
    NiPoint3 m_hit{0.0f, 0.0f, 0.0f};
    bool m_valid = false;
  };
  MovePick m_movePick;
  float m_farDistance = 300000.0f;
  float m_averageFrameTime = 0.0001f;
  uint32_t m_framesAveraged = 0;
  DWORD m_lastFrameTick = 0;
  QXTEventSource<QRNDataHandlerEditorEvent>* m_editorEvents = nullptr;
  // Places the dialog in the upper right quarter of the main window's client
  // area between its tool bar and status bar (no placement stored yet).
  void PlaceInMainWindowQuarter(HWND dialog);
};
