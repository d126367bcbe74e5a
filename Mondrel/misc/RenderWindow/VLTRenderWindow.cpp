#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"

#include "Mondrel/misc/RenderWindow/BatchAction/VLTRefBatchActionDialog.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QXShader/QXDeferredRelease.h"

#include "QRNShared/ExtraData/MultiBoundMarkerData.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>

#include "Gamebryo/CoreLibs/NiCollision/NiCollisionTraversals.h"
#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/RenderWindow/BaseHotkeys.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/NiWindow.h"
#include "Mondrel/misc/RenderWindow/OrthoGrid/VLTRenderOrthoGrid.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowBorder.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "QRNShared/misc/VLTSceneInfo.h"
#include "Mondrel/misc/Startup/EditorSceneRoots.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Platform/Win32/Win32Gdi.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Sky/Atmosphere.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/Sky/Sun.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/FrameTimer.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxVisualDebugger.h"
#include "QXMain/IOManager.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXPathfinding/QXPathManager.h"
#include "QXPathfinding/QXPathManagerMailbox.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathManagerAccess.h"
#include "QXPathfinding/QXPathingDebugRenderer.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXRendererSetup.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "Platform/Win32/Win32Crt.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/DistantTerrain/VLTTerrainManager.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/PathingDebugDraw.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/ReferenceEditorVisibility.h"
#include "QRNShared/misc/VLTDecalManager.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"

namespace {

// A left press that belongs to the camera: with Shift held the drag turns the
// camera (see OnMouseMove), so the press neither clicks nor boxes and the
// selection stays.
bool IsCameraPress() {
  if ((GetAsyncKeyState(VK_SHIFT) & 0x8000) == 0) return false;
  const VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  return module == nullptr || !module->IsInputSuspended();
}

// The physics visual debugger follows the render window's camera: points and
// distances in physics units, a field of view of 75 degrees.
void UpdateVisualDebuggerCamera(const NiCamera* camera) {
  if (camera == nullptr) return;
  auto physics = [](const NiPoint3& p) {
    return NiPoint3(PhysicsGlue::ToPhysics(p.x), PhysicsGlue::ToPhysics(p.y), PhysicsGlue::ToPhysics(p.z));
  };
  const NiPoint3 position = camera->GetWorldLocation();
  const NiFrustum& frustum = camera->GetViewFrustum();
  phxVisualDebugger::UpdateCamera(physics(position), physics(position + camera->GetWorldDirection()),
                                  camera->GetWorldUpVector(), PhysicsGlue::ToPhysics(frustum.m_fNear),
                                  PhysicsGlue::ToPhysics(frustum.m_fFar), 75.0f, "Render Window");
}

// The frames of the frame-time average.
SettingT<INISettingCollection> uFPSPollFrameCount(uint32_t(30), "uFPSPollFrameCount:General");

// A preference of the render window's by name, or fallback when it is not registered.
bool RenderWindowFlag(const char* name, bool fallback) {
  const Setting* setting = INIPrefSettingCollection::GetSingleton()->Find(name);
  if (setting == nullptr) setting = INISettingCollection::GetSingleton()->Find(name);
  return setting != nullptr ? setting->GetBool() : fallback;
}

VLTRenderWindow* g_renderWindow = nullptr;
// Set while the dialog has lost the keyboard focus.
bool g_renderWindowLostFocus = false;
// The main menu's item checked while the render window is shown (not minimised).
constexpr UINT kRenderWindowMenuItem = 40423;
VLTLandscapeColorState g_landscapeColors;
bool g_showPortals = false;
bool g_cameraFrozen = false;
bool g_debugGeometryShown = false;

// The main shadow scene's debug bits that the two switches set.
constexpr uint32_t kRenderWindowDebugSceneBits = 0x1 | 0x2 | 0x4;

// One of the two switches changed to on: culling stays where the camera is
// and the debug geometry is drawn; to off: the debug bits go, and culling
// follows the camera again unless the other switch still holds it.
void ApplyRenderWindowDebugSwitch(bool on, bool otherOn) {
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  if (on) {
    QXShaderManager::SetCameraDetach(true);
    if (scene != nullptr) scene->SetDebugFlags(scene->GetDebugFlags() | kRenderWindowDebugSceneBits);
    return;
  }
  if (!otherOn) QXShaderManager::SetCameraDetach(false);
  if (scene != nullptr) scene->SetDebugFlags(0);
}


}  // namespace

VLTRenderWindow::VLTRenderWindow() : m_orthoGrid(std::make_unique<VLTRenderOrthoGrid>()) {
  g_renderWindow = this;
  // The batch-action window lists the selection as it is after each change.
  m_selection.SetDisplayNotice([] { VLTRefBatchActionDialog::GetInstance().FillSelectionList(); });
  // A new window starts with no key held: a key pressed over an earlier
  // window may never see its release here.
  ClearLastHotkeyFunction();
}

VLTRenderWindow::~VLTRenderWindow() {
  // Only a handler that still lives holds the window; a destroyed one took its sinks along.
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler != nullptr && &handler->GetEditorEvents() == m_editorEvents) m_editorEvents->UnregisterSink(this);
  m_editorEvents = nullptr;
  // The edit modules and the culling switches belong to the window and end
  // with it: a module would keep pointing at it, a frozen camera culling
  // from it.
  if (g_renderWindow == this || g_renderWindow == nullptr) {
    VLTRenderWindowEditModuleManager::Get().Reset();
    if (g_cameraFrozen) SetCameraFrozen(false);
    if (g_debugGeometryShown) SetDebugGeometryShown(false);
    // The frames pointed the shaders at the shown cell's image space, which
    // may go with the data: the engine's defaults stand in again.
    QXShaderManager::SetImageSpaceBaseData(nullptr);
  }
  DestroyGizmos();
  m_border.reset();
  DestroyWindowNow();
  m_cameraRig.reset();
  m_cullingProcess = nullptr;
  m_viewport.reset();
  m_orthoGrid.reset();
  if (g_renderWindow == this) g_renderWindow = nullptr;
}

VLTRenderWindow* VLTRenderWindow::Get() { return g_renderWindow; }

void VLTRenderWindow::ListenToDataHandler() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr || &handler->GetEditorEvents() == m_editorEvents) return;
  m_editorEvents = &handler->GetEditorEvents();
  m_editorEvents->AddEventSink(this);
}

QXEventResult VLTRenderWindow::ProcessEvent(const QRNDataHandlerEditorEvent* event,
                                            QXTEventSource<QRNDataHandlerEditorEvent>*) {
  if (event != nullptr && event->m_code == QRNDataHandlerEditorEvent::kFilesClosed && m_window != nullptr)
    InvalidateRect(m_window, nullptr, TRUE);
  return QXEventResult::Continue;
}

bool VLTRenderWindow::HasLostFocus() { return g_renderWindowLostFocus; }

bool VLTRenderWindow::IsCameraFrozen() { return g_cameraFrozen; }

void VLTRenderWindow::SetCameraFrozen(bool frozen) {
  g_cameraFrozen = frozen;
  ApplyRenderWindowDebugSwitch(frozen, g_debugGeometryShown);
}

bool VLTRenderWindow::IsDebugGeometryShown() { return g_debugGeometryShown; }

void VLTRenderWindow::SetDebugGeometryShown(bool shown) {
  g_debugGeometryShown = shown;
  ApplyRenderWindowDebugSwitch(shown, g_cameraFrozen);
}

void VLTRenderWindow::SetFarClipDistance(float distance) {
  if (!(distance >= 15000.0f)) distance = 15000.0f;
  if (distance > 300000.0f) distance = 300000.0f;
  EditorPreferences::Get().fClipDist.SetFloat(distance);
}

float VLTRenderWindow::GetFarClipDistance() { return EditorPreferences::Get().fClipDist.GetFloat(); }

void VLTRenderWindow::SetGridsToLoad(uint32_t count) {
  // The grid of loaded cells is sized from the setting when it is built.
  if (Setting* setting = INISettingCollection::GetSingleton()->Find("uGridsToLoad:General")) {
    setting->SetUnsigned(count);
  }
}

namespace {

// The selection's centre and the half extents of its 3Ds' bounds about it.
bool SelectionBox(NiPoint3& centre, NiPoint3& halfSizes) {
  if (g_renderWindow == nullptr || g_renderWindow->GetSelection().IsEmpty()) return false;
  VLTRenderWindowSelection& selection = g_renderWindow->GetSelection();
  selection.ComputeCentre();
  selection.ComputeHalfExtents();
  centre = selection.GetCentre();
  halfSizes = selection.GetHalfExtents();
  return true;
}

}  // namespace

void VLTRenderWindow::UpdateSceneGraph() {
  if (m_pickRoot != nullptr) m_pickRoot->Update(0.0f);
}

void VLTRenderWindow::InstallSelectionBox() { MultiBoundMarkerData::SetSelectionBoxFunction(&SelectionBox); }

void VLTRenderWindow::Show(HWND owner, HINSTANCE instance) {
  if (m_window != nullptr) {
    ShowWindow(m_window, SW_SHOW);
    SetFocus(m_window);
    Activate();
    return;
  }
  // Picks through the view find particle systems too.
  NiCollisionTraversals::SetPickParticles(true);
  m_window = CreateDialogParamA(instance, MAKEINTRESOURCEA(176), owner, &VLTRenderWindow::WindowProc,
                                reinterpret_cast<LPARAM>(this));
}

void VLTRenderWindow::SetVisible(bool visible) {
  if (m_window != nullptr) ShowWindow(m_window, visible ? SW_SHOW : SW_HIDE);
}

void VLTRenderWindow::DestroyWindowNow() {
  if (m_window != nullptr && IsWindow(m_window)) DestroyWindow(m_window);
  m_window = nullptr;
}

void VLTRenderWindow::NotifyLoadBegin() { m_loading = true; }

void VLTRenderWindow::NotifyLoadEnd() { m_loading = false; }

// One frame: the world's per-frame work, then the draw. While a cell test
// runs, each idle frame steps it: nothing waits in the model loader and no
// key or mouse input is queued.
void VLTRenderWindow::UpdateFrame() {
  // 1. No nested frame, none without the dialog or unless Active.
  if ((m_flags & kFlagInFrame) != 0 || m_window == nullptr || m_state != kActive) return;
  VLTRenderWindowEditModuleManager::Get().EndOverlayIfRequested();
  m_flags |= kFlagInFrame;
  ++m_frames;
  // 3-4. The editor's frame timer and the frame-time average.
  GetFrameTimer().Tick();
  const DWORD now = GetTickCount();
  const uint32_t poll = uFPSPollFrameCount.GetUnsigned();
  if (poll != 0) {
    if (m_framesAveraged == poll) {
      m_framesAveraged = 0;
      m_averageFrameTime = 0.0001f;
    }
    const float elapsed = m_lastFrameTick != 0 ? static_cast<float>(now - m_lastFrameTick) : 0.0f;
    m_averageFrameTime = (m_averageFrameTime * static_cast<float>(m_framesAveraged) + elapsed) /
                         static_cast<float>(m_framesAveraged + 1);
    ++m_framesAveraged;
  }
  // The world's physics advances by the time since the last frame.
  const uint32_t frameMilliseconds = m_lastFrameTick != 0 ? static_cast<uint32_t>(now - m_lastFrameTick) : 0;
  QRN::SetFrameTimeMilliseconds(frameMilliseconds);
  // The fade nodes step their fade and mesh LOD by the frame timer's step;
  // without it a node that fades by distance (a tree) never fades in. The
  // timer's step is capped and stands still while a message box waits, so a
  // frame after a long pause fades and scrolls by one step, not the pause.
  const float frameStep = GetFrameTimer().GetFrameTime();
  QXFadeNode::SetFrameTime(frameStep);
  m_lastFrameTick = now;
  // 5. The shaders' time values and the time this frame stands for (the
  // water's wave normals scroll by it).
  QXShaderManager::UpdateFrameTimers();
  QXShaderManager::SetFrameTime(frameStep);
  // 6. Finished background work, then cell work while no input waits.
  QRN* world = QRN::GetSingletonOrNull();
  if (world != nullptr) {
    // Without background loading the frame waits for the loads under way.
    if (IOManager* io = IOManager::GetSingleton()) {
      if (!RenderWindowFlag("bBackgroundLoading:General", true) && IOManager::IsActiveFlagSet())
        io->WaitForCompletion(5);
      else
        io->ProcessCompletedTasks();
    }
    const bool loaderBusy = ModelLoader::GetSingletonOrNull() != nullptr && ModelLoader::GetSingletonOrNull()->IsBusy();
    if (world->HasPendingCellWork() && !loaderBusy && GetQueueStatus(QS_INPUT) == 0) world->Update(0);
  }
  // 9. The distant terrain follows the camera in an exterior.
  if (world != nullptr && world->GetCurrentInteriorCell() == nullptr && m_cameraRig != nullptr) {
    QRNWorldSpace* space = world->GetCurrentWorldSpace();
    if (VLTTerrainManager* terrain = space != nullptr ? space->GetTerrainManager() : nullptr)
      terrain->Update(m_cameraRig->GetSceneCamera()->GetWorldLocation(), 1);
  }
  // 7. The world advances while the simulation runs, and with a cell shown
  // while the render window's water updates and the module draws continuously.
  VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  const bool advances =
      world != nullptr && (!QRN::IsWorldFrozen() ||
                           (m_currentCell != nullptr && RenderWindowFlag("bUpdateRenderWindowWater:Water", true) &&
                            (module == nullptr || module->NeedsContinuousRender())));
  // 8-10.
  if (advances) {
    OnCameraMoved();
    if (!IsPhysicsPaused() && m_cameraRig != nullptr) UpdateVisualDebuggerCamera(m_cameraRig->GetSceneCamera());
    world->UpdateFrame(0.0f);
    if (m_sceneRoots != nullptr && m_sceneRoots->m_sceneRoot != nullptr) m_sceneRoots->m_sceneRoot->Update(0.0f);
    QXShaderManager::FlipFrameParity();
  }
  // 11. The memory figures once the world's loading has settled.
  if ((m_flags & kFlagMemory) != 0 && QRNDataHandler::HasSingleton() &&
      QRNDataHandler::GetSingleton()->GetLoadedFileCount() > 0 &&
      (ModelLoader::GetSingletonOrNull() == nullptr || !ModelLoader::GetSingletonOrNull()->IsBusy())) {
    UpdateMemoryStats(false);
    m_flags = (m_flags & ~kFlagMemory) | kFlagBorder;
    if (m_window != nullptr) SendMessageA(m_window, WM_PAINT, 0, 0);
  }
  // The path manager serves, on this thread, the deferred requests and the
  // sub-requests its tasklets may not run themselves.
  if (QXPathManager* pathManager = QXPathManagerAccess::Get().GetPathManager()) pathManager->Update();
  // The movement code's queued path geometry joins or leaves the scene.
  if (QXPathingDebugRenderer* pathingDebug = QXPathingDebugRenderer::GetSingletonOrNull()) {
    pathingDebug->ConsumeQueues();
  }
  // The decals placed since the last frame join the scene; the others age.
  if (VLTDecalManager* decals = VLTDecalManager::GetSingletonOrNull()) {
    decals->Update(static_cast<float>(frameMilliseconds) / 1000.0f);
  }
  // The trees' representations by distance and their wind, once a frame.
  if (QXTreeManager* trees = QXTreeManager::GetSingleton()) trees->Update(m_cullingProcess, false);
  // The water's visibility, reflections and wave normals for this frame.
  if (QRNWaterSystem* water = QRNWaterSystem::GetSingletonOrNull()) water->Update(m_cullingProcess, m_frames);
  // 12. The draw.
  Render();
  // What the frame may still have drawn is released after it.
  FlushDeferredReleases();
  m_flags &= ~kFlagInFrame;
}

bool VLTRenderWindow::DrawFrame(const QRNObjectCELL* cell) {
  if (m_state != kActive || m_viewport == nullptr || m_cameraRig == nullptr || QRN::GetSingletonOrNull() == nullptr)
    return false;
  m_state = kRendering;
  // The frame is seen through the cell's image space; without a cell
  // through the engine's defaults.
  static const ImageSpaceData s_defaultImageSpace;
  QXShaderManager::SetImageSpaceBaseData(cell != nullptr ? cell->GetImageSpace() : s_defaultImageSpace.m_afData);
  m_viewport->SetWireframe((m_renderFlags & kRenderWireframe) != 0);
  m_viewport->Render(m_cameraRig->GetSceneCamera(), nullptr, m_cullingProcess, nullptr, nullptr,
                     ShadowSceneNode::Get(0), m_sceneRoots != nullptr && m_sceneRoots->m_flag != 0);
  m_viewport->Present();
  m_state = kActive;
  return true;
}

void VLTRenderWindow::Render() {
  // While a cell is shown the frame clears with the sky's colour; the other views keep theirs.
  QRN* world = QRN::GetSingletonOrNull();
  Sky* sky = world != nullptr && world->GetSky() != nullptr ? world->GetSky() : Sky::GetSingletonOrNull();
  if (m_currentCell == nullptr) sky = nullptr;
  const uint32_t background = QXRenderer::GetBackgroundColorPacked();
  if (sky != nullptr) {
    const NiColor& colour = sky->GetBackgroundColor();
    QXRenderer::SetBackgroundColor(colour.r, colour.g, colour.b);
  }
  const bool drawn = DrawFrame(m_currentCell);
  if (sky != nullptr) QXRenderer::SetBackgroundColorPacked(background);
  if (!drawn) return;
  if ((m_flags & kFlagLights) != 0) {
    WalkLoadedReferences(&QRN::RefreshReferenceLight);
    m_flags &= ~kFlagLights;
  }
}

void VLTRenderWindow::UpdateMemoryStats(bool keepTotal) {
  // With "bUpdateMNumberForSelected:General" the selection's own share is
  // measured too, and the total is that share and the rest of the scene.
  const bool perSelection = RenderWindowFlag("bUpdateMNumberForSelected:General", false);
  std::vector<QRNObjectREFR*> selection;
  if (perSelection) m_selection.Visit([&selection](QRNObjectREFR* reference) { selection.push_back(reference); });
  double ms = 0.0;
  if (perSelection) {
    uint64_t selected = 0;
    VLTSceneInfo::MeasureSelection(selection, ms, selected, false);
    m_memorySelected = selected;
  }
  if (!keepTotal) {
    // With the selection's share shown, the rest of the scene is measured without it.
    VLTSceneInfo::MeasureContext context;
    context.reportMissingShaders = false;  // the statistics window reports them
    if (perSelection) VLTSceneInfo::ExcludeReferences(selection, context);
    uint64_t area = 0;
    VLTSceneInfo::MeasureLoadedArea(context, ms, area, true, false);
    m_memoryTotal = perSelection ? m_memorySelected + area : area;
    m_memoryMeasured = true;
  }
  m_flags |= kFlagBorder;
  if (m_window != nullptr) SendMessageA(m_window, WM_PAINT, 0, 0);
  UpdateCaption();
}

namespace {

// Calls visit for the loaded interior cell, or for every attached cell of the
// loaded grid, until one answers other than 1; that answer, else 1.
template <class Visit>
int32_t VisitLoadedCells(QRN* world, Visit visit) {
  if (world == nullptr) return 1;
  if (QRNObjectCELL* interior = world->GetCurrentInteriorCell()) return visit(interior);
  GridCellArray* grid = world->GetGrid();
  if (grid == nullptr) return 1;
  for (uint32_t i = 0; i < grid->GetDimension(); ++i) {
    for (uint32_t j = 0; j < grid->GetDimension(); ++j) {
      QRNObjectCELL* cell = grid->GetCell(i, j);
      if (cell == nullptr || cell->GetLoadState() != QRNObjectCELL::kLoadStateActive) continue;
      const int32_t answer = visit(cell);
      if (answer != 1) return answer;
    }
  }
  return 1;
}

}  // namespace

int32_t VLTRenderWindow::WalkLoadedReferences(int32_t (*function)(QRNObjectREFR* reference)) {
  if (function == nullptr) return 1;
  return VisitLoadedCells(QRN::GetSingletonOrNull(), [function](QRNObjectCELL* cell) {
    for (uint32_t i = cell->GetReferenceCount(); i > 0; --i) {
      if (QRNObjectREFR* reference = cell->GetReferenceAt(i - 1)) {
        const int32_t answer = function(reference);
        if (answer != 1) return answer;
      }
    }
    return int32_t(1);
  });
}

void VLTRenderWindow::Activate() {
  if (m_state != kRendering) m_state = kActive;
}

void VLTRenderWindow::Minimize() {
  if (m_window != nullptr) ShowWindow(m_window, SW_MINIMIZE);
  m_state = kSuspended;
}

void VLTRenderWindow::SetSceneRoots(EditorSceneRoots* roots) {
  m_sceneRoots = roots;
  NiNode* root = roots != nullptr ? roots->m_sceneRoot : nullptr;
  m_pickRoot = root;
  if (m_viewport != nullptr) m_viewport->SetScene(root);
  if (m_cameraRig != nullptr) {
    m_cameraRig->AttachTo(root);
    if (root != nullptr) root->Update(0.0f);
  }
  if (m_orthoGrid != nullptr) m_orthoGrid->SetParent(roots != nullptr ? static_cast<NiNode*>(roots->m_objectRoot) : nullptr);
}

void VLTRenderWindow::Resize(int width, int height) {
  if (width != m_clientWidth || height != m_clientHeight) {
    m_clientWidth = width;
    m_clientHeight = height;
    if (width != 0 && height != 0 && m_viewport != nullptr && m_cameraRig != nullptr) {
      m_viewport->Resize();
      m_viewport->SetCameraFrustum(m_cameraRig->GetSceneCamera(), static_cast<float>(width),
                                   static_cast<float>(height), m_farDistance);
      UpdateSceneGraph();
    }
  }
  if (m_border != nullptr) m_border->Layout();
  if (m_cameraRig != nullptr) m_cameraRig->UpdateNode();
}

void VLTRenderWindow::SetFarDistance(float distance) {
  m_farDistance = distance;
  if (m_viewport != nullptr && m_cameraRig != nullptr && m_clientWidth > 0 && m_clientHeight > 0)
    m_viewport->SetCameraFrustum(m_cameraRig->GetSceneCamera(), static_cast<float>(m_clientWidth),
                                 static_cast<float>(m_clientHeight), distance);
  UpdateSceneGraph();
}

void VLTRenderWindow::UpdateCurrentCell() {
  QRNObjectCELL* cell = nullptr;
  if (QRN* world = QRN::GetSingletonOrNull()) {
    cell = world->GetCurrentInteriorCell();
    if (cell == nullptr && world->GetCurrentWorldSpace() != nullptr && QRNDataHandler::HasSingleton()) {
      cell = QRNDataHandler::GetSingleton()->GetCellAtPosition(m_camera[0], m_camera[1],
                                                               world->GetCurrentWorldSpace(), true);
    }
  }
  if (cell == m_currentCell) return;
  m_currentCell = cell;
  UpdateCaption();
}

void VLTRenderWindow::UpdateCaption() {
  if (m_window == nullptr) return;
  char caption[512];
  if (m_currentCell == nullptr || m_cameraRig == nullptr) {
    std::snprintf(caption, sizeof(caption), "%s", kCaption);
  } else {
    const char* id = m_currentCell->GetFormEditorID();
    if (id == nullptr) id = "";
    char memory[128] = "", selected[128] = "", without[128] = "";
    if (m_memoryMeasured) {
      VLTSceneInfo::FormatMemoryUsage(m_memoryTotal, memory, sizeof(memory), false);
      VLTSceneInfo::FormatMemoryUsage(m_memorySelected, selected, sizeof(selected), false);
      VLTSceneInfo::FormatMemoryUsage(m_memoryTotal > m_memorySelected ? m_memoryTotal - m_memorySelected : 0, without,
                                      sizeof(without), false);
    }
    if (!RenderWindowFlag("bUpdateMNumberForSelected:General", false)) {
      std::snprintf(caption, sizeof(caption), "%s [%s, %s] - M#: %s", id, m_cameraRig->GetViewName(false),
                    m_cameraRig->GetProjectionName(), memory);
    } else if (m_currentCell->IsInterior()) {
      std::snprintf(caption, sizeof(caption), "%s [%s, %s] - M#: %s     Selected M#: %s      Without selected M#: %s",
                    id, m_cameraRig->GetViewName(false), m_cameraRig->GetProjectionName(), memory, selected, without);
    } else {
      std::snprintf(caption, sizeof(caption), "%s %d,%d [%s, %s] - M#: %s     Selected M#: %s     Without selected M#: %s",
                    id, m_currentCell->GetGridX(), m_currentCell->GetGridY(), m_cameraRig->GetViewName(true),
                    m_cameraRig->GetProjectionName(), memory, selected, without);
    }
  }
  SetWindowTextA(m_window, caption);
}

void VLTRenderWindow::UpdatePositionText() {
  char text[256];
  const QRN* world = QRN::GetSingletonOrNull();
  const QRNObjectCELL* interior = world != nullptr ? world->GetCurrentInteriorCell() : nullptr;
  const char* id = interior != nullptr ? interior->GetFormEditorID() : nullptr;
  FormatPositionText(m_camera[0], m_camera[1], m_camera[2], interior != nullptr ? (id != nullptr ? id : "") : nullptr,
                     text, sizeof(text));
  SetStatusBarText(2, text);
}

void VLTRenderWindow::FormatPositionText(float x, float y, float z, const char* interiorID, char* buffer,
                                         size_t size) {
  if (interiorID != nullptr) {
    std::snprintf(buffer, size, "%.0f, %.0f, %.0f (%s)", x, y, z, interiorID);
  } else {
    std::snprintf(buffer, size, "%.0f, %.0f, %.0f (%d, %d)", x, y, z, static_cast<int32_t>(x) >> 12,
                  static_cast<int32_t>(y) >> 12);
  }
}

NiPoint3 VLTRenderWindow::GetCellCentre(int32_t gridX, int32_t gridY) {
  return NiPoint3(static_cast<float>(gridX * 4096 + 2048), static_cast<float>(gridY * 4096 + 2048), 0.0f);
}

void VLTRenderWindow::OnCameraPlaced() {
  if (m_cameraRig != nullptr) {
    const NiPoint3 position = m_cameraRig->GetPosition();
    m_camera[0] = position.x;
    m_camera[1] = position.y;
    m_camera[2] = position.z;
    m_cameraRotation = m_cameraRig->GetRotation();
  }
  // In an exterior the loaded grid follows the camera across cell borders
  // (the world manager's hysteresis decides when). Showing a cell gives the
  // grid its first centre; a camera move alone never loads a worldspace.
  // Only while camera moves load cells (bit 2 of "uFlags:Movement", Alt+A).
  const bool loadsCells = (EditorPreferences::Get().movement.uFlags.GetUnsigned() & 4) != 0;
  QRN* world = QRN::GetSingletonOrNull();
  if (world != nullptr && loadsCells && !m_loading && world->GetCurrentInteriorCell() == nullptr &&
      world->GetCurrentWorldSpace() != nullptr && world->GetCentreX() != QRN::kUnset &&
      world->GetCentreY() != QRN::kUnset) {
    world->UpdateCentreFromPosition(m_camera, false);
  }
  UpdateCurrentCell();
  UpdatePositionText();
  m_flags |= kFlagLights;
}

void VLTRenderWindow::OnCameraMoved() {
  if (m_cameraRig == nullptr) return;
  if (QRN* world = QRN::GetSingletonOrNull()) world->SetSkyPosition(m_cameraRig->GetPosition());
  m_cameraRig->UpdateNode();
  m_cameraRig->UpdateWaterState();
}

bool VLTRenderWindow::OnMouseMove(int x, int y) {
  m_previousMouse = m_mouse;
  if ((m_flags & kFlagMenuOpened) != 0) {
    m_flags &= ~kFlagMenuOpened;
    return true;
  }
  m_mouse = POINT{x, y};
  const int dx = x - m_previousMouse.x, dy = y - m_previousMouse.y;
  // What lies under the cursor chooses the cursor: the module's drag, or a
  // selected reference, shows 185; another reference 186; else the arrow.
  // The pick is kept for the module's own handling of this move.
  HCURSOR cursor = m_cursors[1];
  m_movePick = MovePick{};
  VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  if (module != nullptr) {
    m_movePick.m_hit = m_cameraRig != nullptr ? NiPoint3(m_camera[0], m_camera[1], m_camera[2])
                                              : NiPoint3(FLT_MAX, FLT_MAX, FLT_MAX);
    m_movePick.m_picked = PickAt(m_mouse, m_movePick.m_hit);
    m_movePick.m_valid = true;
    if (module->IsManipulating())
      cursor = m_cursors[2];
    else if (m_movePick.m_picked != nullptr)
      cursor = module->IsSelected(m_movePick.m_picked) ? m_cursors[2] : m_cursors[0];
  }
  if (cursor != nullptr) SetCursor(cursor);
  if (dx == 0 && dy == 0) return true;
  if (m_cameraRig == nullptr) return false;
  const MovementSettings& movement = EditorPreferences::Get().movement;
  auto preference = [](const char* name, bool fallback) {
    const Setting* setting = INIPrefSettingCollection::GetSingleton()->Find(name);
    return setting != nullptr ? setting->GetBool() : fallback;
  };
  const auto held = [](int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; };
  // Shift rotates, unless the module holds the input (the snap-reference
  // pick): the mouse is held on the dialog while it does.
  if (held(VK_SHIFT) && (module == nullptr || !module->IsInputSuspended())) {
    if ((m_flags & kFlagCaptured) == 0 && m_window != nullptr) SetCapture(m_window);
    m_flags |= kFlagCaptured;
    const float r = movement.fCameraRotate.GetFloat();
    const float sx = preference("bInvertCameraRotationX:General", true) ? -1.0f : 1.0f;
    const float sy = preference("bInvertCameraRotationY:General", false) ? -1.0f : 1.0f;
    m_cameraRig->Rotate(static_cast<float>(-dy) * r * sy, 0.0f, static_cast<float>(dx) * r * sx);
    OnCameraMoved();
    return true;
  }
  if ((m_flags & kFlagCaptured) != 0) {
    ReleaseCapture();
    m_flags &= ~kFlagCaptured;
  }
  const bool middle = held(VK_MBUTTON);
  if ((middle && held(VK_MENU) && held(VK_CONTROL)) || (preference("bEnableVKeyZoom:General", true) && held('V'))) {
    m_cameraRig->Zoom(static_cast<float>(-dy) * movement.fCameraZoom.GetFloat());
    OnCameraMoved();
    return true;
  } else if (middle || held(VK_SPACE)) {
    const float p = movement.fCameraPan.GetFloat();
    const float px = preference("bInvertCameraPanX:General", true) ? -1.0f : 1.0f;
    const float py = preference("bInvertCameraPanY:General", true) ? -1.0f : 1.0f;
    m_cameraRig->Pan(static_cast<float>(dx) * p * px, static_cast<float>(dy) * p * py);
    OnCameraMoved();
    return true;
  }
  return false;
}

void VLTRenderWindow::SetCameraRotation(const NiMatrix3& rotation) {
  m_cameraRotation = rotation;
  if (m_cameraRig == nullptr) return;
  m_cameraRig->GetNode()->SetRotate(rotation);
  m_cameraRig->UpdateNode();
}

void VLTRenderWindow::PlaceCamera(const float* position) {
  if (position == nullptr) return;
  std::memcpy(m_camera, position, sizeof(m_camera));
  if (m_cameraRig != nullptr) m_cameraRig->SetPosition(NiPoint3(position[0], position[1], position[2]));
}

bool VLTRenderWindow::GoToReference(const QXPointerHandle<QRNObjectREFR>& handle) {
  // No frames while the world changes; every path ends Active again.
  m_state = kSuspended;
  QXHandleRefPointer<QRNObjectREFR> reference;
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference) ||
      reference->GetParentCell() == nullptr) {
    Activate();
    return false;
  }
  ShowCell(reference->GetParentCell(), false);
  // The reference's 3D is loaded before it is framed.
  if (IOManager* io = IOManager::GetSingleton()) io->WaitForCompletion(5);
  Activate();
  // Selected through the window (a reference whose form dialog is open is
  // not), then seen from outside its bounds, looking at their centre.
  SelectReference(handle, true);
  FrameSelection();
  return true;
}

float VLTRenderWindow::GetFramingDistanceFactor() const {
  VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  return module != nullptr ? module->GetFramingDistanceFactor() : 0.0f;
}

void VLTRenderWindow::GoToPosition(const NiPoint3& position) {
  ObjectWindow::GetDragGroup().Clear(false);
  m_state = kSuspended;
  const float point[3] = {position.x, position.y, position.z};
  UpdateCellView(point, false);
  QRN* world = QRN::GetSingletonOrNull();
  if (world != nullptr && world->GetCurrentInteriorCell() == nullptr && world->GetCurrentWorldSpace() != nullptr)
    world->LoadExteriorGrid(point, true);
  Activate();
  if (m_cameraRig != nullptr) {
    m_cameraRig->LookAt(position, GetFramingDistanceFactor());
    OnCameraPlaced();
  } else {
    std::memcpy(m_camera, point, sizeof(m_camera));
  }
  UpdateSceneGraph();
  UpdateCurrentCell();
}

namespace {

int32_t ShowReference(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  SetReferenceEditorVisibility(handle, ReferenceEditorVisibility::kShown);
  return 1;
}

int32_t ReapplyReferenceVisibility(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  SetReferenceEditorVisibility(handle, GetReferenceEditorVisibility(handle));
  return 1;
}

// The Cell View's reference list.
constexpr int kCellViewReferenceList = 1156;

void RepaintCellViewReferences() {
  if (HWND cellView = GetCellViewWindow())
    if (HWND list = GetDlgItem(cellView, kCellViewReferenceList)) InvalidateRect(list, nullptr, TRUE);
}

}  // namespace

void VLTRenderWindow::ShowAllReferences() {
  WalkLoadedReferences(&ShowReference);
  RepaintCellViewReferences();
}

void VLTRenderWindow::RefreshReferenceVisibility() {
  WalkLoadedReferences(&ReapplyReferenceVisibility);
  RepaintCellViewReferences();
}

void VLTRenderWindow::ReloadWorld(uint32_t gridSize) {
  // 1.
  m_state = kSuspended;
  if (IOManager* io = IOManager::GetSingleton()) io->WaitForCompletion(5);
  // 2. The world cleared and loaded again where the camera is.
  QRN* world = QRN::GetSingletonOrNull();
  QRNObjectCELL* interior = world != nullptr ? world->GetCurrentInteriorCell() : nullptr;
  QRNWorldSpace* space = world != nullptr ? world->GetCurrentWorldSpace() : nullptr;
  if (interior != nullptr || space != nullptr) {
    const NiPoint3 camera = m_cameraRig != nullptr ? m_cameraRig->GetPosition()
                                                   : NiPoint3(m_camera[0], m_camera[1], m_camera[2]);
    const float position[3] = {camera.x, camera.y, camera.z};
    QRN::ClearWorld();
    Setting* grids = INISettingCollection::GetSingleton()->Find("uGridsToLoad:General");
    if (grids != nullptr && grids->GetUnsigned() != gridSize) {
      grids->SetUnsigned(gridSize);
      world->RecreateGrid(false);
    }
    if (interior != nullptr) {
      world->SetInteriorCell(interior, position);
    } else {
      world->SetWorldSpace(space, true);
      world->LoadExteriorGrid(position, true);
    }
  }
  // 3.
  ReloadSky();
  // 4.
  UpdateSceneGraph();
  UpdateCurrentCell();
  UpdatePositionText();
  if (HWND cellView = GetCellViewWindow()) SendMessageA(cellView, kCellViewRefreshMessage, 0, 0);
  m_flags |= kFlagMemory;
  // 5. The loaded cells are announced as attached again; what the user hid
  // stays hidden unless the preferences unhide it.
  VisitLoadedCells(world, [](QRNObjectCELL* cell) {
    cell->NotifyAttached();
    return int32_t(1);
  });
  if (RenderWindowFlag("bUnhideAllObjectsOnRefresh:General", true))
    ShowAllReferences();
  else
    RefreshReferenceVisibility();
  // The selection is drawn as it now is: the old boxes went with the old 3D.
  RestoreSelectionAfterReload();
  // 6.
  Activate();
}

void VLTRenderWindow::ReloadSky() {
  Sky* sky = m_sceneRoots != nullptr ? m_sceneRoots->m_sky : nullptr;
  ShadowSceneNode* shadow = ShadowSceneNode::Get(0);
  if (sky == nullptr || shadow == nullptr) return;
  Atmosphere* atmosphere = sky->GetAtmosphere();
  if (atmosphere != nullptr) atmosphere->SetFogProperty(QXFogPropertyPtr(new QXFogProperty));
  // Mode 0 and back loads the sky's textures again for the mode it shows.
  const uint32_t mode = sky->GetMode();
  sky->SetMode(0);
  sky->SetMode(mode);
  shadow->SetSunLight(sky->GetSun() != nullptr ? sky->GetSun()->GetLight() : nullptr);
  NiNode* skyRoot = sky->GetRoot();
  if (skyRoot != nullptr && skyRoot->GetParent() != shadow) shadow->AttachChild(skyRoot, true);
  shadow->SetSkyRoot(skyRoot);
  QXFogProperty* fog = atmosphere != nullptr ? atmosphere->GetFogProperty() : nullptr;
  if (fog == nullptr || fog->GetRTTI() != &QXFogProperty::ms_RTTI) {
    ReportAssertionFailure("VLTRenderWindow", __LINE__, "Sky did not create QXFogProperty");
  } else {
    shadow->SetFogProperty(fog);
  }
  if (skyRoot != nullptr) QXShaderManager::PrepareObject(skyRoot, 0, 0);
  // The weather is chosen again, an override kept as one.
  if (QRNWeather* weather = sky->GetOverrideWeather()) {
    sky->ForceWeather(weather, true);
  } else {
    sky->UpdateWeather();
  }
}

void VLTRenderWindow::RestoreSelectionAfterReload() {
  if (m_selection.IsEmpty()) return;
  if (IOManager* io = IOManager::GetSingleton()) io->WaitForCompletion(5);
  std::vector<uint32_t> loaded;
  VisitLoadedCells(QRN::GetSingletonOrNull(), [&loaded](QRNObjectCELL* cell) {
    for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
      QRNObjectREFR* reference = cell->GetReferenceAt(i);
      if (reference == nullptr || reference->Get3D() == nullptr) continue;
      QXPointerHandle<QRNObjectREFR> handle;
      reference->GetHandle(handle);
      loaded.push_back(handle.GetValue());
    }
    return int32_t(1);
  });
  const std::vector<uint32_t> selected = m_selection.GetHandles();
  for (uint32_t value : selected) {
    const QXPointerHandle<QRNObjectREFR> handle(value);
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
    if (reference && std::find(loaded.begin(), loaded.end(), value) != loaded.end()) {
      // The box kept from before hangs under the old 3D: a new one goes on the new 3D.
      reference->ReleaseSelectionMarker();
      reference->SetSelectionMarker(true);
    } else {
      m_selection.Remove(handle);
    }
  }
  m_selection.RecomputeBounds();
  UpdateSceneGraph();
  UpdateCaption();
}

VLTLandscapeColorState& VLTRenderWindow::GetLandscapeColors() { return g_landscapeColors; }

void VLTLandscapeColorState::ReadBrushPreferences() {
  const LandscapeBrushSettings& brush = EditorPreferences::Get().landscapeBrush;
  brushRadius = brush.iRadius.GetInt();
  falloffPercent = brush.iFalloff.GetInt();
  maxOpacity = brush.iOpacity.GetInt();
  targetHeight = brush.fDrawHeight.GetFloat();
  flags = static_cast<uint32_t>(brush.iFlags.GetInt());
}

void VLTLandscapeColorState::KeepBrushPreferences() const {
  LandscapeBrushSettings& brush = EditorPreferences::Get().landscapeBrush;
  brush.iRadius.SetInt(brushRadius);
  brush.iFalloff.SetInt(falloffPercent);
  brush.iOpacity.SetInt(maxOpacity);
  brush.fDrawHeight.SetFloat(targetHeight);
  brush.iFlags.SetInt(static_cast<int32_t>(flags));
}

bool& VLTRenderWindow::ShowPortals() { return g_showPortals; }

INT_PTR CALLBACK VLTRenderWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
    if (auto* self = reinterpret_cast<VLTRenderWindow*>(lParam)) self->CreateDialogParts(window);
    return TRUE;
  }
  auto* self = reinterpret_cast<VLTRenderWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr) return FALSE;
  // Module code running inside a module switch is not re-entered.
  if (VLTRenderWindowEditModuleManager::Get().IsBusy()) return FALSE;
  if (message >= WM_USER && message <= WM_USER + 28) {
    SetWindowLongPtrA(window, DWLP_MSGRESULT, self->HandleShellMessage(message, wParam, lParam));
    return TRUE;
  }
  return self->HandleMessage(message, wParam, lParam);
}

// WM_INITDIALOG: the viewport (which makes the renderer), the shader
// manager on it, the camera rig, the culling process, the frame timer.
void VLTRenderWindow::CreateDialogParts(HWND dialog) {
  m_window = dialog;
  // The full-size shadow mask (a preference of the texture manager).
  Setting* quarter = INIPrefSettingCollection::GetSingleton()->Find("iShadowMaskQuarter:Display");
  if (quarter != nullptr) quarter->SetInt(4);
  if (!EditorShellSettings::bNoRenderer.GetBool()) {
    m_viewport = std::make_unique<NiWindow>(GetParent(dialog), dialog, nullptr);
    if (QXRendererSetup::GetRenderer() == nullptr) {
      m_viewport.reset();
    } else {
      // The shader manager takes the renderer: its pool, the image-space
      // manager and the package list.
      QXShaderManager::Initialize();
      NiWindow::SetShadowsEnabled(EditorShellSettings::bDrawShadows.GetBool());
    }
  }
  // The scene root comes with the second half of start-up (SetSceneRoots).
  m_cameraRig = std::make_unique<VLTRenderWindowCamera>(this, m_viewport.get(), nullptr);
  m_viewCamera = m_cameraRig->GetSceneCamera();
  m_cullingProcess = new QXCullingProcess(nullptr);
  m_cullingProcess->SetCamera(m_cameraRig->GetSceneCamera());
  m_cullingProcess->SetCullingMode(3);
  // The orthographic grid's geometry, fitted when the view turns orthographic.
  m_orthoGrid->FitToCamera(nullptr);
  if (m_sceneRoots != nullptr) m_orthoGrid->SetParent(m_sceneRoots->m_objectRoot);
  // 6. The memory border, its strips hidden.
  m_border = std::make_unique<VLTRenderWindowBorder>(dialog);
  // 7. The six cursors.
  m_cursors[0] = LoadEditorCursor(186);
  m_cursors[1] = LoadCursorA(nullptr, IDC_ARROW);
  m_cursors[2] = LoadEditorCursor(185);
  m_cursors[3] = LoadEditorCursor(184);
  m_cursors[4] = LoadEditorCursor(276);
  m_cursors[5] = LoadEditorCursor(278);
  // 11. The pathfinding debug drawing and the navmesh drawing exist from now on.
  PathingDebugDraw::GetSingleton();
  NavMeshRender::Create();
  // 13. The gizmos, once for the process.
  CreateGizmos();
  // The placement the window had when it was last closed.
  int placement[4] = {};
  if (LoadWindowPlacement(kCaption, placement))
    SetWindowPos(dialog, nullptr, placement[0], placement[1], placement[2], placement[3], SWP_NOZORDER);
  else
    PlaceInMainWindowQuarter(dialog);
  RECT client{};
  GetClientRect(dialog, &client);
  m_clientWidth = m_clientHeight = 0;
  Resize(static_cast<int>(client.right - client.left), static_cast<int>(client.bottom - client.top));
  if (m_viewport != nullptr) SetTimer(dialog, kFrameTimer, kFramePeriod, nullptr);
  SetWindowTextA(dialog, kCaption);
  Activate();
  // The reference module is the window's default.
  VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
}

void VLTRenderWindow::PlaceInMainWindowQuarter(HWND dialog) {
  HWND main = EditorStartupState::GetMainWindow();
  if (main == nullptr) return;
  RECT area{};
  GetClientRect(main, &area);
  RECT bar{};
  if (HWND toolbar = GetMainToolbar(); toolbar != nullptr && GetWindowRect(toolbar, &bar)) area.top += bar.bottom - bar.top;
  if (HWND status = GetMainStatusBar(); status != nullptr && GetWindowRect(status, &bar))
    area.bottom -= bar.bottom - bar.top;
  const int borderX = GetSystemMetrics(SM_CXBORDER), borderY = GetSystemMetrics(SM_CYBORDER);
  POINT corner{area.left + borderX, area.top + borderY};
  ClientToScreen(main, &corner);
  const int width = (area.right - area.left) - 2 * borderX, height = (area.bottom - area.top) - 2 * borderY;
  SetWindowPos(dialog, nullptr, corner.x + width / 2, corner.y, width / 2, height / 2, SWP_NOZORDER);
}

void VLTRenderWindow::PaintDialog() {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(m_window, &paint);
  RECT client{};
  GetClientRect(m_window, &client);
  if (m_viewport != nullptr) m_viewport->PaintFrame(dc, client);
  EndPaint(m_window, &paint);
  // The memory border against the loaded area's budget.
  if ((m_flags & kFlagBorder) != 0 && m_border != nullptr)
    m_border->Paint(m_memoryTotal, VLTSceneInfo::GetNonActorMemoryBudget());
  m_flags &= ~kFlagBorder;
}

INT_PTR VLTRenderWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const bool input = (m_flags & kFlagInput) != 0;
  switch (message) {
    case WM_CLOSE:
      SaveWindowPlacement(m_window, kCaption);
      ShowWindow(m_window, SW_HIDE);
      m_state = kClosed;
      return TRUE;
    case WM_DESTROY:
      if (m_window != nullptr) {
        SaveWindowPlacement(m_window, kCaption);
        KillTimer(m_window, kFrameTimer);
      }
      for (HCURSOR& cursor : m_cursors) {
        if (cursor != nullptr) DestroyCursor(cursor);
        cursor = nullptr;
      }
      m_window = nullptr;
      m_state = kClosed;
      return FALSE;
    case WM_SIZE: {
      // The main menu's render-window item is checked while the window is not minimised.
      HWND main = EditorStartupState::GetMainWindow();
      HMENU menu = main != nullptr ? GetMenu(main) : nullptr;
      if (wParam == SIZE_MINIMIZED) {
        if (menu != nullptr) CheckMenuItem(menu, kRenderWindowMenuItem, MF_BYCOMMAND | MF_UNCHECKED);
        return FALSE;
      }
      if (wParam == SIZE_RESTORED) {
        if (menu != nullptr) CheckMenuItem(menu, kRenderWindowMenuItem, MF_BYCOMMAND | MF_CHECKED);
        UpdateWindow(m_window);
      }
      Resize(LOWORD(lParam), HIWORD(lParam));
      UpdateFrame();
      return FALSE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != 0) SetFocus(m_window);
      return FALSE;
    case WM_SETFOCUS:
      g_renderWindowLostFocus = false;
      return FALSE;
    case WM_KILLFOCUS:
      g_renderWindowLostFocus = true;
      return FALSE;
    case WM_PAINT:
      PaintDialog();
      return TRUE;
    case WM_TIMER:
      UpdateFrame();
      return TRUE;
    case WM_MDIACTIVATE:
      Activate();
      return FALSE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // An auto-repeated key is not handled again.
      if (!input || (lParam & (1 << 30)) != 0) return FALSE;
      if (RouteToEditModule(message, wParam, lParam) || DispatchRenderWindowKey(static_cast<uint32_t>(wParam)))
        UpdateSceneGraph();
      UpdateFrame();
      return FALSE;
    case WM_KEYUP:
      // A released key ends the hotkey being held; the module hears it too.
      if (!input) return FALSE;
      ClearLastHotkeyFunction();
      RouteToEditModule(message, wParam, lParam);
      UpdateFrame();
      return FALSE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      if (!input) return FALSE;
      if (message == WM_LBUTTONUP && (m_flags & kFlagSwallowLeftUp) != 0)
        m_flags &= ~kFlagSwallowLeftUp;
      else if (message == WM_LBUTTONDOWN && IsCameraPress())
        m_flags |= kFlagSwallowLeftUp;
      else
        RouteToEditModule(message, wParam, lParam);
      UpdateFrame();
      return FALSE;
    case WM_MOUSEMOVE:
      if (!input) return FALSE;
      if (!OnMouseMove(static_cast<int16_t>(LOWORD(lParam)), static_cast<int16_t>(HIWORD(lParam))))
        RouteToEditModule(message, wParam, lParam);
      m_movePick = MovePick{};
      UpdateFrame();
      return FALSE;
    case WM_COMMAND:
      // The context menu's commands: the window's own, else the active module's.
      if (input) HandleCommand(wParam);
      return TRUE;
    case WM_MOUSEWHEEL:
      if (!input) return FALSE;
      if (m_cameraRig != nullptr) m_cameraRig->Zoom(static_cast<float>(static_cast<int16_t>(HIWORD(wParam))));
      OnCameraMoved();
      UpdateFrame();
      return FALSE;
    default:
      return FALSE;
  }
}

LRESULT VLTRenderWindow::HandleShellMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message - WM_USER) {
    case 13:  // move the camera to the position in lParam
      PlaceCamera(reinterpret_cast<const float*>(lParam));
      (void)wParam;
      return 0;
    case 7:  // a drop at the screen point in lParam
      TakeDrop(reinterpret_cast<const POINT*>(lParam));
      return 0;
    case 8:  // may the dragged forms be dropped here?
      return AnswerDropQuery() ? 1 : 0;
    case 10:  // refresh after a selection change
    case 23:  // start-up steps 5 and 6
      UpdateFrame();
      return 0;
    default:
      return 0;
  }
}

void VLTRenderWindow::AddSimulatedReference(uint32_t handle) {
  if (handle != 0 && !IsSimulatedReference(handle)) m_simulatedReferences.push_back(handle);
}

void VLTRenderWindow::RemoveSimulatedReference(uint32_t handle) {
  m_simulatedReferences.erase(std::remove(m_simulatedReferences.begin(), m_simulatedReferences.end(), handle),
                              m_simulatedReferences.end());
}

void VLTRenderWindow::SimulateSelection(bool running) {
  m_simulatedReferences.clear();
  if (!running) return;
  m_selection.Visit([this](QRNObjectREFR* reference) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    AddSimulatedReference(handle.GetValue());
  });
}

bool VLTRenderWindow::IsSimulatedReference(uint32_t handle) const {
  return std::find(m_simulatedReferences.begin(), m_simulatedReferences.end(), handle) != m_simulatedReferences.end();
}

namespace {

bool InRenderWindowSimulatedSet(uint32_t handle) {
  const VLTRenderWindow* window = VLTRenderWindow::Get();
  return window != nullptr && window->IsSimulatedReference(handle);
}

void VisitRenderWindowSelection(QRN::ReferenceVisit visit) {
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) window->GetSelection().Visit(visit);
}

}  // namespace

void VLTRenderWindow::InstallSimulatedReferences() {
  QRNObjectREFR::SetSimulatedReferenceQuery(&InRenderWindowSimulatedSet);
  QRN::SetSelectedReferencesVisitor(&VisitRenderWindowSelection);
}

void VLTRenderWindow::ShowCell(QRNObjectCELL* cell, bool moveCamera) {
  if (cell == nullptr) return;
  m_shownCell = cell;
  // A frozen camera would cull the new cell from where it stood in the old one.
  if (g_cameraFrozen) SetCameraFrozen(false);
  // 2. The active module's answer to a cell change (the base clears its selection).
  if (VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule())
    module->OnCellChanged(cell);
  else
    m_selection.Clear(false);
  // 3. The cell's centre; no frames while the world changes.
  const NiPoint3 cellCentre = GetCellCentre(cell->GetGridX(), cell->GetGridY());
  float point[3] = {cellCentre.x, cellCentre.y, cellCentre.z};
  m_state = kSuspended;
  QRN* world = QRN::GetSingletonOrNull();
  if (world != nullptr) {
    // 4-5. The world manager loads the cell and chooses its sky.
    if (cell->IsInterior()) {
      world->SetInteriorCell(cell, point);
    } else {
      if (cell->GetWorldSpace() != nullptr) world->SetWorldSpace(cell->GetWorldSpace(), true);
      Sky* sky = world->GetSky() != nullptr ? world->GetSky() : Sky::GetSingletonOrNull();
      if (world->GetCurrentWorldSpace() != nullptr && sky != nullptr)
        sky->SetClimate(world->GetCurrentWorldSpace()->GetClimate(), false);
      if (world->GetCurrentInteriorCell() != nullptr) world->ReloadWorldAround(point);
    }
    world->SetSkyModeForCell(cell);
    // The loaded grid moves to the point and loads (the worldspace change
    // above left it without a centre).
    if (!cell->IsInterior()) world->SetExteriorCentre(point, true);
    // 6. The height: the interior's centre point, or the land under the point.
    if (cell->IsInterior()) {
      NiPoint3 centre, rotation;
      cell->GetCenterPoint(centre, rotation);
      point[0] = centre.x;
      point[1] = centre.y;
      point[2] = centre.z;
    } else {
      // The land may still be on its way from the file.
      float height = 0.0f;
      if (!world->GetLandHeight(point, height))
        if (IOManager* io = IOManager::GetSingleton()) io->WaitForCompletion(5);
      if (world->GetLandHeight(point, height)) point[2] = height;
    }
  }
  // 7. An interior: above the point for a moment in the top view. An
  // exterior: its land seen for the view chosen (by default from the south
  // and above), never from under the ground.
  if (moveCamera && m_cameraRig != nullptr) {
    const Setting* setting = INIPrefSettingCollection::GetSingleton()->Find("fCellCameraInitialDistance:General");
    const float distance = setting != nullptr ? setting->GetFloat() : 256.0f;
    const NiPoint3 target(point[0], point[1], point[2]);
    if (cell->IsInterior()) {
      const int32_t view = m_cameraRig->GetView();
      m_cameraRig->SetView(VLTRenderWindowCamera::kTopView);
      m_cameraRig->LookAt(target, distance);
      m_cameraRig->SetView(view);
    } else {
      m_cameraRig->LookAtLand(target, distance);
    }
    OnCameraPlaced();
  } else if (moveCamera) {
    std::memcpy(m_camera, point, sizeof(m_camera));
  }
  // 8. The Cell View follows: its lists refreshed, the point's cell current.
  if (HWND cellView = GetCellViewWindow()) SendMessageA(cellView, kCellViewRefreshMessage, 0, 0);
  UpdateCellView(point, false);
  // 9.
  Activate();
  UpdateSceneGraph();
  UpdateCurrentCell();
  m_flags |= kFlagMemory | kFlagLights;
}
