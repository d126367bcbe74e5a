// The second half of start-up (the main window's WM_USER+21), the message
// loop and the shutdown that follows it.

#include <cstring>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshGeneration.h"
#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "Mondrel/misc/Startup/AutomatedProcesses.h"
#include "Mondrel/QRNForms/Gameplay/ScriptEditWindow.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/VersionControl/MRPerforce.h"
#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorSceneRoots.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowCommands.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "Mondrel/misc/VersionControl/VersionControlUser.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/ShowHide/ShowHideOptions.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "QXSystem/QXUIThreadQueue.h"
#include "QRNShared/DistantTerrain/VLTTerrainBuildDispatcherThread.h"
#include "QRNShared/DistantTerrain/VLTTerrainBuildThread.h"
#include "QRNShared/DistantTerrain/VLTTerrainVisibilityFinder.h"
#include "QRNShared/DistantTerrain/VLTZtoDB.h"
#include "QRNShared/DistantTerrain/VLTZtrDB.h"
#include "QRNShared/DistantTerrain/VLTZttDB.h"
#include "QRNShared/misc/MiscStatManager.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/Pathfinding/NavMeshEditingManager.h"
#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"
#include "QRNShared/Pathfinding/PathingDebugDraw.h"
#include "QRNShared/Havok/HavokSystem.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNImageSpaceModifier.h"
#include "QRNShared/misc/NiTreeCtrl.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/FaceGen/QXFaceGenDB.h"
#include "QRNShared/misc/LipSynchAnimDB.h"
#include "Mondrel/misc/LipSync/LipSynchManager.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FaceGen/QXFaceGenModelMap.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/QRNForms/World/VLTLoadedReferenceCollection.h"
#include "QRNShared/TempEffects/QXTempEffect.h"
#include "QRNShared/misc/VLTDecalManager.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Platform/Steam/SteamLocalWorkshop.h"
#include "QXDevices/StoreClientService.h"
#include "Platform/Win32/Win32WindowRegistry.h"
#include "QXMain/QXAttachTechniques.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/QXTextureDB.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXTaskletManager.h"
#include "QXPathfinding/QXPathManagerAccess.h"
#include "QXDevices/QXRumble.h"
#include "QRNShared/Audio/VLTAudio.h"
#include "Mondrel/misc/Startup/EditorAudio.h"
#include "QXDiag/QXCrashHandler.h"
#include "QXDiag/QXDiagMessages.h"
#include "QXDiag/QXDiagnostics.h"
#include "QXMain/IOManager.h"
#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "QRNShared/misc/HandleTableShutdown.h"
#include "QRNShared/misc/VLTDynamicPersistenceManager.h"
#include "QXResource/QXArchiveManager.h"
#include "QXResource/QXResourceSystem.h"

namespace {

EditorSceneRoots* g_sceneRoots = nullptr;
uint32_t g_timeQueryCounter = 0;
float g_storedTimes[2] = {0.0f, 0.0f};

// The data handler's tools choose their text files with no owner and an empty start folder.
bool ShowDataHandlerTextFileDialog(const char* title, bool open, char* result, uint32_t size) {
  return QRNDialog::ShowTextFileDialog(nullptr, "", title, open, result, size, nullptr);
}

// The cell test moves the render window's camera to each cell it visits.
void MoveCameraForCellTest(const float* position) {
  VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
  if (renderWindow == nullptr || renderWindow->GetWindow() == nullptr) return;
  SendMessageA(renderWindow->GetWindow(), WM_USER + 13, 0, reinterpret_cast<LPARAM>(position));
}

// After a region was placed the Cell View shows the last cell looked at and refills its objects.
void RefreshCellViewAfterRegion(const float* corner) {
  HWND cellView = GetCellViewWindow();
  if (cellView == nullptr) return;
  UpdateCellView(corner, true);
  SendMessageA(cellView, kCellViewRefillObjectsMessage, 0, 0);
}

// The render window's view camera, for objects placed in front of it.
NiCamera* PlacementViewCamera() {
  VLTRenderWindow* window = VLTRenderWindow::Get();
  return window != nullptr ? window->GetViewCamera() : nullptr;
}

}  // namespace

EditorSceneRoots* GetEditorSceneRootsRecord() { return g_sceneRoots; }

void RegisterAppResourceLoaders() {
  MemoryContextTracker context(8, true, __FILE__, __LINE__);
  IOManager* manager = IOManager::GetSingleton();
  if (manager == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "IOMananger not initialized");
    return;
  }
  // The behaviour-file and lip-sync databases join here as they are built;
  // the distant terrain's chunk, object block and tree block databases follow the models.
  // The FG cache is not read by the workers.
  if (QXTextureDB* textures = QXTextureDB::GetSingleton()) manager->RegisterEntryDB(textures);
  if (QXModelDB* models = QXModelDB::GetSingleton()) manager->RegisterEntryDB(models);
  if (VLTZtrDB* chunks = VLTZtrDB::GetSingletonOrNull()) manager->RegisterEntryDB(chunks);
  if (VLTZtoDB* blocks = VLTZtoDB::GetSingletonOrNull()) manager->RegisterEntryDB(blocks);
  if (VLTZttDB* trees = VLTZttDB::GetSingletonOrNull()) manager->RegisterEntryDB(trees);
  if (QXFaceGenDB::TRI::DBTraits* tri = QXFaceGenDB::TRI::GetDatabase()) manager->RegisterEntryDB(tri);
}

float QueryEditorTime(int kind) {
  const DWORD milliseconds = GetTickCount();
  switch (kind) {
    case 0:
      return static_cast<float>(milliseconds) / 25.0f;
    case 1:
      return g_storedTimes[0];
    case 2:
      return static_cast<float>(milliseconds) / 1000.0f;
    case 3:
      return g_storedTimes[1];
    case 4:
      return static_cast<float>(g_timeQueryCounter++);
    default:
      return 0.0f;
  }
}

LRESULT RunSecondHalfOfStartup(HWND mainWindow) {
  const bool no3D = QRNLoadSettings::bNo3D.GetBool();
  // The editor's scene roots.
  if (!no3D) {
    g_sceneRoots = new EditorSceneRoots();
    CreateEditorSceneRoots(*g_sceneRoots);
    // The render window draws the scene root from now on.
    if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->SetSceneRoots(g_sceneRoots);
  }
  // The world manager (which starts the I/O manager and the model
  // loader) and the resource loaders.
  NiNode* objectRoot = g_sceneRoots != nullptr ? g_sceneRoots->m_objectRoot : nullptr;
  NiNode* sceneRoot = g_sceneRoots != nullptr ? g_sceneRoots->m_sceneRoot : nullptr;
  NiNode* firstChild = sceneRoot != nullptr ? NiDynamicCast<NiNode>(sceneRoot->GetAt(0)) : nullptr;
  QRN::SetStatusTextFunction(&SetStatusBarText);
  DataHandlerEditorHooks::Install(&SetStatusBarText, &ShowDataHandlerTextFileDialog);
  QRN::SetCellTestCameraFunction(&MoveCameraForCellTest);
  DataHandlerEditorHooks::InstallCellViewRefresh(&RefreshCellViewAfterRegion);
  DataHandlerEditorHooks::InstallViewCamera(&PlacementViewCamera);
  QRNDialog::InstallEditorSelectionFunctions();
  Sky* sky = g_sceneRoots != nullptr ? g_sceneRoots->m_sky : nullptr;
  // The loaded reference collection exists before any cell loads.
  VLTLoadedReferenceCollection::Startup();
  // The persistence manager exists before the world manager's model loader hooks it up.
  if (!VLTDynamicPersistenceManager::HasSingleton()) CreateDynamicPersistenceManager();
  QRN::Create(EditorShellSettings::sLocalMasterPath.GetString(), objectRoot, firstChild, sky, 0);
  // The distant terrain's roots hang under the editor's LOD root.
  if (QRN* world = QRN::GetSingletonOrNull()) world->SetLODRoot(g_sceneRoots != nullptr ? g_sceneRoots->m_lodRoot : nullptr);
  RegisterAppResourceLoaders();
  // No cell yet; the sky follows the sky toggle (menu item 40223 checked
  // at start-up means off), then is switched on and off once.
  if (!no3D) {
    QRN::GetSingleton()->SetSkyModeForCell(nullptr);
    if (sky != nullptr) {
      const bool skyOff = (GetMenuState(GetMenu(mainWindow), 40223, MF_BYCOMMAND) & MF_CHECKED) != 0;
      sky->SetEnabled(!skyOff);
      sky->SetMode(3);
      sky->SetMode(0);
      // From here on the menu item and the toolbar button show the sky's
      // state (checked while it is shown), so the first toggle turns it off.
      ShowMainWindowToggle(mainWindow, 40223, 40228, !skyOff);
    }
  }
  // The shadow setting.
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) {
    renderWindow->SetRenderFlag(VLTRenderWindow::kRenderShadows, EditorShellSettings::bDrawShadows.GetBool());
  }
  // The active-file name and title buffers.
  MainWindow::AllocateNameBuffers();
  // The main menu and the items that follow the render window's switches.
  HMENU menu = GetMenu(mainWindow);
  MainWindow::SetMainMenu(menu);
  VLTRenderWindowNavMeshEditModule::UpdateGenerationCommands();
  // The built-in default objects.
  if (!QRNDataHandler::HasSingleton()) QRNDataHandler::Create();
  QRNDataHandler::GetSingleton()->CreateDefaultObjects();
  // The render window's show/hide categories: every world category from its
  // setting, then what is hidden; the markers' menu item follows.
  ShowHideOptions::InstallReferenceQuery();
  ShowHideOptions::ApplyAll();
  ShowHideOptions::ApplyHiddenAtStartup();
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) {
    const bool markers = (renderWindow->GetViewFlags() & VLTRenderWindow::kViewMarkers) != 0;
    CheckMenuItem(menu, 40030, MF_BYCOMMAND | (markers ? MF_CHECKED : MF_UNCHECKED));
  }
  // The grass command's menu item and toolbar button show whether grass is
  // shown, so that the first command takes it away.
  if (const VLTGrassManager* grass = VLTGrassManager::GetSingleton()) {
    ShowMainWindowToggle(mainWindow, 40963, 40960, grass->IsEnabled());
  }
  // The render window's edit modules hear when a save starts and ends.
  VLTRenderWindowEditModuleManager::Get().ListenToDataHandler();
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->ListenToDataHandler();
  // The undo history of the render window's edits.
  UndoStack::Create();
  // The sound: the audio manager opens the default sound device.
  StartEditorAudio(mainWindow);
  // A batch job closes the editor when it is done.
  if (RunAutomatedProcesses()) SendMessageA(mainWindow, WM_CLOSE, 0, 0);
  return 0;
}

int RunEditorMessageLoop() {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    HWND active = GetActiveWindow();
    bool handled = ScriptEditWindow::TranslateKey(&message) ||
                   MainWindow::TranslateShortcut(EditorStartupState::GetMainWindow(), &message);
    if (!handled && active != nullptr && (GetWindowLongA(active, GWL_STYLE) & 0x80) != 0) {
      handled = IsDialogMessageA(active, &message) != FALSE;
    }
    if (!handled) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // The script machine runs a step after every message.
    if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) {
      if (QXScriptIVirtualMachine* machine = vm->GetVirtualMachine()) machine->Update(1.0f);
    }
    UpdateAudioRumble();
    QXRumble::Update(0.0f);
    if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) {
      if ((GetKeyState(VK_TAB) & 0x8000) == 0) renderWindow->SetTabHeld(false);
    }
    // Calls that workers queued for the UI thread.
    QXUIThreadQueue::ProcessPending();
  }
  // No worker waits for a loop that has ended.
  QXUIThreadQueue::Close();
  return static_cast<int>(message.wParam);
}

void ShutdownEditor() {
  // The store client ends first: no call result arrives during the shutdown.
  StoreClientService::Get()->Shutdown();
  SteamLocalWorkshop::SetFolder("");
  // The crash handler is disarmed, then the world manager goes.
  GetCrashHandler()->SetShuttingDown(true);
  GetCrashHandler()->Uninstall();
  // The audio rumble and the audio thread stop first.
  ShutdownEditorAudio();
  // The LOD build's dispatcher and workers are told to stop and go while the data still exists.
  VLTTerrainBuildDispatcherThread::Delete();
  VLTTerrainBuildThread::DeleteWorkers();
  // The visibility finder's test threads, asleep between runs, end.
  VLTTerrainVisibilityFinder::ShutdownTestThreads();
  // The navmesh edit objects let their navmeshes go while the world still exists.
  if (EditorNavMesh* navMeshSet = EditorNavMesh::GetSingletonOrNull()) {
    navMeshSet->Clear(true);
    EditorNavMesh::Shutdown();
  }
  if (NavMeshEditingManager::HasSingleton()) NavMeshEditingManager::Destroy();
  if (NavMeshObstacleManager::HasSingleton()) NavMeshObstacleManager::Destroy();
  // The path manager waits for its tasklets and goes before the tasklet manager and the data.
  QXPathManagerAccess::Get().DestroyPathManager();
  // Scene-graph viewers still open let their scenes go first.
  NiTreeCtrl::DestroyAll();
  if (QRN::GetSingletonOrNull() != nullptr) QRN::Destroy();
  if (VLTDynamicPersistenceManager::HasSingleton()) DestroyDynamicPersistenceManager();
  PathingDebugDraw::DestroySingleton();
  VLTGrassManager::Destroy();
  MiscStatManager::Clear();
  // Object icons, the version-control users, the plugins' archives.
  if (HIMAGELIST icons = EditorStartupState::GetObjectIconList()) ImageList_Destroy(icons);
  VersionControlUser::DestroyOwnUser();
  QXArchiveManager::CloseArchives();
  // The navmesh and pathing debug renderers, the spell checker.
  DestroyPathingDebugRenderers();
  if (NavMeshGeneration::Exists()) NavMeshGeneration::Destroy();
  SpellCheckShutdown();
  // The decals, while the scene they hang in and the renderer still live.
  if (VLTDecalManager::HasSingleton()) VLTDecalManager::Destroy();
  QXTempEffect::ReleaseAll();
  QXTreeManager::Destroy();
  QXAttachTechniques::ClearTechniques();
  // The scene roots, the render window, the resource system.
  if (g_sceneRoots != nullptr) {
    if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->SetSceneRoots(nullptr);
    ReleaseShadowSceneChildNode();
    ReleaseEditorSceneRoots(*g_sceneRoots);
    delete g_sceneRoots;
    g_sceneRoots = nullptr;
  }
  QXFaceGenManager::Install({});
  // The manager empties the cached head-part models, which hold TRI entries.
  if (QXFaceGenManager::HasSingleton()) QXFaceGenManager::Destroy();
  QXFaceGenManager::GetModels().Clear();
  QRN::ReleaseStaticData();
  QXFaceGenDB::Shutdown();
  LipSynchAnimDB::Destroy();
  LipSynchManager::Destroy();
  // The sky gives its pending model requests back while the database lives.
  Sky::ReleaseSingleton();
  QRNModelDB::Shutdown();
  EditorStartupState::DestroyRenderWindow();
  ShadowSceneNode::DestroyMain();
  QXShaderManager::Shutdown(true);
  QXShaderSDM::Shutdown();
  // The data.
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ClearData();
    QRNDataHandler::Destroy();
  }
  // The script machine's host, once no form holds scripts.
  if (MondrelVM::HasSingleton()) MondrelVM::Destroy();
  // The Perforce interface, right after the script machine's host.
  if (MRPerforce::Perforce::HasSingleton()) MRPerforce::Perforce::Destroy();
  // The pathing object, once no data or world manager asks it for cells.
  if (Pathing::HasSingleton()) Pathing::Destroy();
  // What the handle table still holds is reported and released before the statics go.
  ShutdownHandleTable();
  // The navmesh drawing gives its materials back while the cache lives.
  if (NavMeshRender::HasSingleton()) NavMeshRender::Destroy();
  QRNImageSpaceModifier::DestroyStaticModifier();
  DialogueSubtypeTable::ReleaseTopicSubtypeSettingNames();
  QXShaderSDM::ShutdownMaterialCache();
  // The animation system, once no reference holds graphs; then the behaviour
  // files, once no graph (the physics step listener's included) holds them.
  ShutdownAnimationSystem();
  QXhkbHkxDB::Shutdown();
  // The cells' exterior physics world, once no cell holds it.
  QRNObjectCELL::ReleaseWorldPhysics();
  ShutdownHavokSystem();
  QXTextureDB::Shutdown();
  DestroyEditorAudio();
  QXResource::Shutdown();
  // Diagnostics; the other editors no longer see this one's windows.
  Win32StopPublishingTopLevelWindows();
  QXDiagSetMessageHooks(nullptr);
  ShutdownDiagnostics();
  DestroyLooseAudioRegistrar();
}
