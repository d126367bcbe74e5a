#include "Mondrel/misc/Startup/EditorStartup.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "Mondrel/QRNForms/Dialogue/DialogueFullExport.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/Regions/QRNRegionDataManagerEditor.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/VersionControl/MRPerforce.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/SoundDescriptorFields.h"
#include "Mondrel/misc/MainWindow/AboutDialog.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/NavMesh/VLTRecastModule.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/Reports/QuestVoiceCountDialog.h"
#include "Mondrel/misc/RenderWindow/BaseHotkeys.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/ReferenceDuplication.h"
#include "Mondrel/misc/RenderWindow/ShowHide/ShowHideOptions.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "QRNShared/misc/SceneUtilities.h"
#include "QRNShared/misc/VLTAttachTechniques.h"
#include "QRNShared/TempEffects/QXTempEffect.h"
#include "QRNShared/misc/VLTDecalManager.h"
#include "Mondrel/misc/RenderWindow/WaterCurrentZoneLinks.h"
#include "Mondrel/misc/Startup/AutomatedProcesses.h"
#include "Mondrel/misc/Startup/EditorSceneRoots.h"
#include "Mondrel/misc/Startup/EditorSettingFiles.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/StaticData.h"
#include "QXMain/SettingCollection.h"
#include "Mondrel/misc/Startup/ShellServices.h"
#include "Mondrel/misc/VersionControl/EditorCheckInPass.h"
#include "Mondrel/misc/VersionControl/EditorVersionControlServices.h"
#include "Mondrel/misc/VersionControl/VersionControlUser.h"
#include "Platform/Steam/SteamLocalWorkshop.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Path.h"
#include "Platform/Win32/Win32Crt.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32WindowRegistry.h"
#include "QRNShared/misc/MiscStatManager.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXDevices/StoreClientService.h"
#include "QRNShared/Audio/VLTAudio.h"
#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshGeneration.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QRNShared/Havok/HavokSystem.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshEditorHooks.h"
#include "QRNShared/Pathfinding/NavMeshEditingManager.h"
#include "QRNShared/Pathfinding/Obstacle/NavMeshObstacleManager.h"
#include "QRNShared/FaceGen/QXFaceGenDB.h"
#include "QRNShared/misc/LipSynchAnimDB.h"
#include "Mondrel/misc/LipSync/LipSynchManager.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FaceGen/QXFaceGenModelMap.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXStringUtilities.h"
#include "QXCore/QXTaskletManager.h"
#include "QXPathfinding/QXPathManager.h"
#include "QXPathfinding/QXPathManagerMailbox.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathManagerAccess.h"
#include "QXDiag/QXCrashHandler.h"
#include "QXDiag/QXDiagMessages.h"
#include "QXDiag/QXDiagnostics.h"
#include "QXMain/EngineBaseFolder.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXTextureDB.h"
#include "QXResource/FileFinder.h"
#include "QXResource/QXArchiveManager.h"
#include "QXResource/QXResourceArchive.h"
#include "QXResource/QXResourceListItems.h"
#include "QXResource/QXResourceSystem.h"
#include "QXResource/QXSearchPath.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/Shaders/QXLightingShader.h"
#include "QXSystem/QXPointerHandleManager.h"
#include "QXSystem/QXUIThreadQueue.h"

namespace {

// The local workshop's folder (none: the store client does not start) and its cloud quota in bytes.
SettingT<INISettingCollection> sLocalWorkshopFolder("", "sLocalWorkshopFolder:Steam");
SettingT<INISettingCollection> uLocalWorkshopQuota(uint32_t(1024u * 1024u * 1024u), "uLocalWorkshopQuota:Steam");

const char* g_applicationNames[5] = {"Tarnwick 编辑器", "Tarnwick", "VardelEditor.ini", "VardelEditorCustom.ini",
                                     "VardelEditorPrefs.ini"};

EditorCommandLine g_commandLine;
char g_userName[512] = "";
DWORD g_uiThreadId = 0;
HINSTANCE g_instance = nullptr;
HWND g_mainWindow = nullptr;
HIMAGELIST g_objectIcons = nullptr;
std::unique_ptr<FileFinder> g_fileFinder;
std::unique_ptr<VLTRenderWindow> g_renderWindow;

void StartMessageHandler() {
  InitMessageHandler(g_commandLine.batch, EditorShellSettings::bAllowYesToAll.GetBool(),
                     EditorShellSettings::bSkipProgramFlows.GetBool(),
                     EditorShellSettings::bSkipInitializationFlows.GetBool(), &ShowEditorMessageBox);
}

void ConnectDiagnosticsToMessages() {
  QXDiagMessageHooks hooks;
  hooks.m_printStackTrace = [](const char* text) { PrintStackTrace("%s", text); };
  hooks.m_reportMemoryWarning = [](const char* text) { ReportWarning(WarningCategory::Memory, "%s", text); };
  hooks.m_addAssertionListener = [](QXAssertionListenerFunction listener) { AddAssertionListener(listener); };
  hooks.m_removeAssertionListener = [](QXAssertionListenerFunction listener) {
    RemoveAssertionListener(listener);
  };
  QXDiagSetMessageHooks(&hooks);
}

// "%s" and "User Name: %s" to the program-flow log; the name is kept.
void LogUserName(const char* className) {
  CopyString(g_userName, sizeof(g_userName), SceneUtilities::LogUserName(className));
}

void ApplyUserNameRemap() {
  char remapped[512] = "";
  char path[300];
  std::snprintf(path, sizeof(path), ".\\%s", g_applicationNames[4]);
  GetPrivateProfileStringA("ReMapIDs", g_userName, "", remapped, sizeof(remapped), path);
  if (remapped[0] == '\0') return;
  ReportWarning(WarningCategory::InGame,
                "Remapping userName from %s to %s. To stop, change ReMapIDs INI setting for user.", g_userName,
                remapped);
  CopyString(g_userName, sizeof(g_userName), remapped);
}

void SetUpArchives() {
  SetStatusBarText(2, "初始化存档...");
  QXArchiveManager::SetArchiveOptions(EditorShellSettings::bUseArchives.GetBool(),
                                      EditorShellSettings::sLocalMasterPath.GetString(),
                                      EditorShellSettings::sArchiveList.GetString(), 0x20000);
  QXArchiveManager::SetCheckRuntimeCollisions(EditorShellSettings::bCheckRuntimeCollisions.GetBool());
  QXArchiveManager::SetNameRetention(EditorShellSettings::iRetainDirectoryStringTable.GetInt(),
                                     EditorShellSettings::iRetainFilenameStringTable.GetInt(),
                                     EditorShellSettings::iRetainFilenameOffsetTable.GetInt());
  QXArchiveManager::SetInvalidation(true, EditorShellSettings::sInvalidationFile.GetString());
  QXArchiveManager::OpenArchives();
  for (const Setting* list : {&EditorShellSettings::sResourceArchiveList, &EditorShellSettings::sResourceArchiveList2}) {
    const char* names = list->GetString();
    if (names == nullptr || names[0] == '\0') continue;
    QXResource::ForEachListItem(names, [](const char* name) { QXArchiveManager::OpenArchive(name, 0, false); });
    // The resource system reads them too: its entry databases (compiled scripts) get their files.
    if (EditorShellSettings::bUseArchives.GetBool()) QXResource::RegisterArchiveList(names);
  }
  if (EditorShellSettings::bInvalidateOlderFiles.GetBool()) {
    const char* prefixes = EditorShellSettings::sResourcePrefixList.GetString();
    if (prefixes != nullptr && prefixes[0] != '\0') {
      QXResource::RegisterPrefixList(prefixes, "data\\");
    } else {
      QXResource::RegisterPrefix("data\\", "data\\");
    }
  }
}

// Start-up step 26: the saved placement, or 4/5 of the work area's height
// with a 4:3 width, centred.
void ComputeMainWindowPlacement(int* placement) {
  if (LoadWindowPlacement(g_applicationNames[0], placement)) return;
  RECT empty = {0, 0, 0, 0};
  MONITORINFO info = {};
  info.cbSize = sizeof(info);
  GetMonitorInfoA(MonitorFromRect(&empty, MONITOR_DEFAULTTONEAREST), &info);
  const int workWidth = info.rcWork.right - info.rcWork.left;
  const int workHeight = info.rcWork.bottom - info.rcWork.top;
  const int height = 4 * workHeight / 5;
  const int width = static_cast<int>(4u * static_cast<unsigned>(height) / 3u);
  placement[0] = (workWidth - width) / 2;
  placement[1] = (workHeight - height) / 2;
  placement[2] = width;
  placement[3] = height;
}

bool RegisterWindowClasses() {
  WNDCLASSA mainClass = {};
  mainClass.style = CS_VREDRAW | CS_HREDRAW;
  mainClass.lpfnWndProc = &MainWindowProc;
  mainClass.hInstance = g_instance;
  mainClass.hIcon = LoadIconA(g_instance, MAKEINTRESOURCEA(318));
  mainClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_APPWORKSPACE + 1));
  mainClass.lpszMenuName = "MAINMENU";
  mainClass.lpszClassName = g_applicationNames[0];
  if (RegisterClassA(&mainClass) == 0) return false;
  return RegisterDialogCloneClasses();
}

// The decal manager, measuring distances from the render window's camera
// and placing no reference decals while the render window hides decals.
void CreateDecalManager() {
  VLTDecalManager::SetCameraPositionFunction([](NiPoint3& position) {
    VLTRenderWindow* window = VLTRenderWindow::Get();
    VLTRenderWindowCamera* rig = window != nullptr ? window->GetCameraRig() : nullptr;
    if (rig == nullptr || rig->GetSceneCamera() == nullptr) return false;
    position = rig->GetSceneCamera()->GetWorldLocation();
    return true;
  });
  VLTDecalManager::SetShowDecalsFunction([] { return ShowHideOptions::IsShown(ShowHideOptions::kDecals); });
  VLTDecalManager::Create();
  // The tree manager is made with it and goes with it.
  if (QXTreeManager::GetSingleton() == nullptr) QXTreeManager::Create();
}

// The early exits: diagnostics down; the caller returns 0.
void ShutdownEarly() {
  Win32StopPublishingTopLevelWindows();
  GetCrashHandler()->SetShuttingDown(true);
  GetCrashHandler()->Uninstall();
  g_fileFinder.reset();
  ShutdownDiagnostics();
}

void ClassFailureExit() {
  if (VLTDecalManager::HasSingleton()) VLTDecalManager::Destroy();
  QXTempEffect::ReleaseAll();
  QXTreeManager::Destroy();
  ShutdownAnimationSystem();
  QRNObjectCELL::ReleaseWorldPhysics();
  ShutdownHavokSystem();
  QXhkbHkxDB::Shutdown();
  QXFaceGenManager::Install({});
  QXFaceGenManager::GetModels().Clear();  // the cached head-part models hold TRI entries
  QRN::ReleaseStaticData();
  QXFaceGenDB::Shutdown();
  LipSynchAnimDB::Destroy();
  LipSynchManager::Destroy();
  QRNModelDB::Shutdown();
  QXTextureDB::Shutdown();
  g_renderWindow.reset();
  QXArchiveManager::CloseArchives();
  QXResource::Shutdown();
  ShutdownEarly();
}

}  // namespace

void ParseEditorCommandLine(const char* fullCommandLine, const char* arguments, EditorCommandLine* out) {
  *out = EditorCommandLine();
  AutomatedProcesses::Reset();
  const char* full = fullCommandLine != nullptr ? fullCommandLine : "";
  if (*full == '"') ++full;
  const char* found = (arguments != nullptr && arguments[0] != '\0') ? std::strstr(full + 1, arguments) : nullptr;
  if (found != nullptr && found > full) {
    // The program path is what precedes the argument, less one quote and
    // then one blank directly before it.
    const char* end = found;
    if (end > full && end[-1] == ' ') --end;
    if (end > full && end[-1] == '"') --end;
    size_t length = static_cast<size_t>(end - full);
    if (length >= sizeof(out->programFolder)) length = sizeof(out->programFolder) - 1;
    std::memcpy(out->programFolder, full, length);
    out->programFolder[length] = '\0';
  } else {
    CopyString(out->programFolder, sizeof(out->programFolder), full);
  }
  if (char* slash = std::strrchr(out->programFolder, '\\')) {
    *slash = '\0';
  } else if (char* posixSlash = std::strrchr(out->programFolder, '/')) {
    *posixSlash = '\0';
  }

  if (arguments == nullptr || arguments[0] == '\0') return;
  out->changeWorkingFolder = out->programFolder[0] != '\0';
  const char* token = arguments;
  if (*token == '"') ++token;
  // The token ends at the first double quote, else at the first blank (a
  // quote or blank in its first place does not end it).
  const char* quote = token[0] != '\0' ? std::strchr(token + 1, '"') : nullptr;
  const char* blank = token[0] != '\0' ? std::strchr(token + 1, ' ') : nullptr;
  const char* end = quote != nullptr ? quote : (blank != nullptr ? blank : token + std::strlen(token));
  size_t length = static_cast<size_t>(end - token);
  if (length >= sizeof(out->firstToken)) length = sizeof(out->firstToken) - 1;
  std::memcpy(out->firstToken, token, length);
  out->firstToken[length] = '\0';

  if (out->firstToken[0] == '\0') return;
  if (ParseCommandLineSwitch(arguments)) {
    out->batch = true;
    return;
  }
  const char* dot = std::strrchr(out->firstToken, '.');
  if (dot != nullptr && std::strlen(dot) >= 4 && _stricmp(dot, ".NIF") == 0) {
    CopyString(out->modelPath, sizeof(out->modelPath), out->firstToken);
    out->modelViewer = true;
  }
}

namespace EditorStartupState {
const char* GetApplicationName(int index) { return index >= 0 && index < 5 ? g_applicationNames[index] : ""; }
void SetApplicationName(int index, const char* name) {
  if (index >= 0 && index < 5 && name != nullptr) g_applicationNames[index] = name;
}
const char* GetProgramFolder() { return g_commandLine.programFolder; }
const char* GetModelPath() { return g_commandLine.modelPath; }
bool IsModelViewer() { return g_commandLine.modelViewer; }
bool IsBatchMode() { return g_commandLine.batch; }
const char* GetUserName() { return g_userName; }
void SetUserName(const char* name) { CopyString(g_userName, sizeof(g_userName), name != nullptr ? name : ""); }
DWORD GetUIThreadId() { return g_uiThreadId; }
HINSTANCE GetInstance() { return g_instance; }
HWND GetMainWindow() { return g_mainWindow; }
void SetMainWindow(HWND window) { g_mainWindow = window; }
HIMAGELIST GetObjectIconList() { return g_objectIcons; }
void DestroyRenderWindow() {
  UnregisterAllHotkeys();
  g_renderWindow.reset();
}
}  // namespace EditorStartupState

void ResetHandleTable() { QXPointerHandleManager::Initialize(); }

void LoadLandscapeColors() {
  VLTLandscapeColorState& colors = VLTRenderWindow::GetLandscapeColors();
  colors.paintColor[0] = EditorShellSettings::fLColorR.GetFloat();
  colors.paintColor[1] = EditorShellSettings::fLColorG.GetFloat();
  colors.paintColor[2] = EditorShellSettings::fLColorB.GetFloat();
  colors.cleared = 0;
  colors.secondColor[0] = EditorShellSettings::fRColorR.GetFloat();
  colors.secondColor[1] = EditorShellSettings::fRColorG.GetFloat();
  colors.secondColor[2] = EditorShellSettings::fRColorB.GetFloat();
  for (int i = 0; i < 16; ++i) colors.customColors[i] = EditorShellSettings::GetDefaultColorSetting(i).GetUnsigned();
}

void SaveLandscapeColors() {
  const VLTLandscapeColorState& colors = VLTRenderWindow::GetLandscapeColors();
  EditorShellSettings::fLColorR.SetFloat(colors.paintColor[0]);
  EditorShellSettings::fLColorG.SetFloat(colors.paintColor[1]);
  EditorShellSettings::fLColorB.SetFloat(colors.paintColor[2]);
  EditorShellSettings::fRColorR.SetFloat(colors.secondColor[0]);
  EditorShellSettings::fRColorG.SetFloat(colors.secondColor[1]);
  EditorShellSettings::fRColorB.SetFloat(colors.secondColor[2]);
  for (int i = 0; i < 16; ++i) EditorShellSettings::GetDefaultColorSetting(i).SetUnsigned(colors.customColors[i]);
}

namespace {

// The navmesh forms tell the main window when a cell's navmeshes changed.
void SendNavMeshChangeToMainWindow() { SendMessageA(EditorStartupState::GetMainWindow(), WM_USER + 15, 0, 0); }

// A batch run has no windows: its navmesh forms find the hooks empty. The
// edit module hears of the forms' edits while one is active.
void InstallNavMeshEditorHooks() {
  if (g_commandLine.batch) return;
  NavMeshEditorHooks hooks;
  hooks.m_notifyMainWindow = &SendNavMeshChangeToMainWindow;
  hooks.m_clearEditSelection = [] {
    if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) module->ClearSelection();
  };
  hooks.m_invalidateWarningList = [] {
    if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
      module->InvalidateWarningList();
    }
  };
  hooks.m_addSplitNavMeshes = [](const QXTArray<QXTSmartPointer<NavMesh>>& navMeshes) {
    if (VLTRenderWindowNavMeshEditModule* module = VLTRenderWindowNavMeshEditModule::GetActive()) {
      module->AddSplitNavMeshes(navMeshes);
    }
  };
  // The navmesh editing manager refills the infos a triangle deletion changed, and forgets those the map drops.
  hooks.m_addInfoToRefresh = [](QXNavmeshInfo* info) {
    if (NavMeshEditingManager* manager = NavMeshEditingManager::GetSingletonOrNull()) manager->AddPendingInfo(info);
  };
  hooks.m_forgetInfo = [](const QXNavmeshInfo* info) {
    if (NavMeshEditingManager* manager = NavMeshEditingManager::GetSingletonOrNull()) manager->ForgetPendingInfo(info);
  };
  NavMeshEditorHooks::Install(hooks);
}

}  // namespace

namespace {
void ReportShaderError(const char* message) { ReportWarning(WarningCategory::Shaders, "%s", message); }
}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int showCommand) {
  g_mainWindow = nullptr;
  ParseEditorCommandLine(GetCommandLineA(), arguments, &g_commandLine);
  // The folder the editor was started in is the game folder (the Data folder
  // and the INI files): the working folder stays there, wherever the program lives.
  if (GetCurrentDirectoryA(sizeof(QRNLoadContext::s_gameFolder), QRNLoadContext::s_gameFolder) == 0) {
    QRNLoadContext::s_gameFolder[0] = '\0';
  }
  CopyString(QRNLoadContext::s_programFolder, sizeof(QRNLoadContext::s_programFolder),
             g_commandLine.programFolder);

  // Diagnostics, the resource system, the logs, the message handler and the file finder.
  InitDiagnostics();
  QXResource::Initialize();
  SetWarningLogFiles("EditorWarnings.txt");
  SetProgramFlowLogFile("EditorProgramFlow.txt");
  SetProgrammerOutputLogFile("EditorProgrammerOutput.txt");
  SetStackTraceLogFile("EditorStackTrace.txt");
  StartMessageHandler();
  ConnectDiagnosticsToMessages();
  g_fileFinder = std::make_unique<FileFinder>(EditorShellSettings::iFileLogging.GetInt() != 0);
  QXSearchPath::Install();
  // Block types, form factories, creators, game settings and the setting
  // groups made at run time, before any file is read; message output exists,
  // so a refused registration is logged.
  RegisterStaticData();
  // The static settings registered before message output existed: each key
  // refused as a duplicate is printed now.
  SettingCollection::ReportSilentDuplicateKeys();
  // The world as the path search sees it, before the world manager and any search.
  Pathing::Create();
  // The 164 actor values exist before any data is read.
  ActorValueTable::Startup();
  InstallNavMeshEditorHooks();
  VLTRecastModule::InstallRecastServices();
  // The editor's region data manager: objects data exist only in the editor.
  QRNRegionDataManagerEditor::Install();
  // The text that stands for no sound in the dialogs' sound fields.
  InitSoundDescriptorPlaceholder();
  // The program's dialogs, menus and bitmaps, before any window is made.
  if (!RegisterEditorResources()) PrintProgramFlow("Some compiled resources could not be registered.");

  // The three INI files, then the message handler again with their values
  // (the first one is replaced, not left behind). The setting groups made at
  // run time (animation, navmesh, audio) were made above, so that both
  // editor INI files set them.
  SetEngineBaseFolder(".\\");
  ReadEditorSettingFiles();
  delete GetMessageHandler();
  StartMessageHandler();
  if (g_commandLine.batch) SetWarningCategorySilenced(static_cast<int>(WarningCategory::Textures), true);
  // The crash handler of the version-controlled setup.
  if (!IsDebuggerPresent() && QRNLoadSettings::bUseVersionControl.GetBool()) GetCrashHandler()->Install();
  // The editor demands behaviour files on the UI thread while cells load in
  // the background (a graph made as its reference attaches, the idle roots of
  // a dialog); the demand waits for the queued load, so the stall warning the
  // engine gives such a demand stays off.
  QXhkbHkxDB::SetStallWarning(false);

  // One editor at a time (the model viewer excepted). The user's editors
  // see each other's top-level windows through the window registry.
  Win32PublishTopLevelWindows();
  if (g_commandLine.modelViewer) {
    g_applicationNames[0] = "预览";
  } else if (!EditorShellSettings::bAllowMultipleEditors.GetBool()) {
    if (HWND other = FindWindowA(g_applicationNames[0], nullptr)) {
      SetForegroundWindow(other);
      ShutdownEarly();
      return 0;
    }
  }

  // Spell checker, user name, handle table, ReMapIDs.
  SpellCheckStartup();
  LogUserName(g_applicationNames[0]);
  ResetHandleTable();
  ApplyUserNameRemap();

  // Never from a network drive under version control.
  const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  if (versionControl && GetDriveTypeA(nullptr) == DRIVE_REMOTE) {
    char text[700];
    if (g_userName[0] != '\0') {
      std::snprintf(text, sizeof(text), "Please do not run the EXE off of the network, %s. It makes everyone sad.",
                    g_userName);
    } else {
      CopyString(text, sizeof(text), "Please do not run the EXE off of the network.");
    }
    MessageBoxA(nullptr, text, "User Error", MB_ICONERROR | MB_TASKMODAL);
    ShutdownEarly();
    return 0;
  }
  // A remote session runs without a renderer.
  if (GetSystemMetrics(SM_REMOTESESSION) != 0) {
    MessageBoxA(nullptr,
                "Editor cannot instantiate a renderer over remote desktop.\r\n\r\nNot all functionality will be "
                "supported.",
                "Remote Desktop", MB_ICONWARNING | MB_TASKMODAL);
    EditorShellSettings::bNoRenderer.SetBool(true);
  }

  // Landscape colours; "Data" becomes the resource root.
  LoadLandscapeColors();
  QXResource::AddGlobalPath("Data");
  if (g_fileFinder) g_fileFinder->AddSearchFolder("Data");
  // Loose sound files found by the archives' prefix walk become known by name.
  CreateLooseAudioRegistrar();
  QXTextureDB::Initialize();
  // The player's misc statistics that conditions and scripts name.
  MiscStatManager::SetInitialized(true);
  MiscStatManager::RegisterAll();

  // The version-control network location.
  if (!CheckVersionControlNetworkLocation()) {
    ShutdownEarly();
    return 0;
  }
  // The check-in lock for the tools that rewrite a master.
  EditorCheckInPass::InstallForEditor();
  // The form model's way to the users, side files and check-in: with version
  // control on and a network master folder to hold the masters' side files.
  const char* networkMasters = EditorShellSettings::sNetworkMasterPath.GetString();
  if (QRNLoadSettings::bUseVersionControl.GetBool() && networkMasters != nullptr && networkMasters[0] != '\0') {
    EditorVersionControlServices::InstallForEditor();
  }

  // The model and .hkx file databases; the cells' exterior physics world.
  QRNModelDB::Init();
  QXhkbHkxDB::Initialize();
  QXFaceGenDB::Init();
  LipSynchAnimDB::Create();
  LipSynchManager::Create();
  QXFaceGenDB::SetStallWarning(false);
  // The world manager's static data: the face animation's keyframe pools,
  // the FaceGen extra data names, the distant terrain's databases.
  QRN::InitStaticData();
  ApplyEditorPhysicsSettings();
  InitializeHavokSystem();
  QRNObjectCELL::InitWorldPhysics();
  InitAnimationSystem();
  // The decal manager: texture-set references place their decals through it.
  CreateDecalManager();
  // The ways effect models attach to what they are placed on.
  RegisterAttachTechniques();

  // The render window object and the two navmesh renderers, the UI
  // thread, the shell associations.
  g_renderWindow = std::make_unique<VLTRenderWindow>();
  VLTRenderWindow::InstallSelectionBox();
  InstallWaterCurrentZoneLinks();
  InstallReferenceEditorServices();
  VLTRenderWindow::InstallSimulatedReferences();
  VLTRenderWindow::InstallRenderTestCamera();
  // The quest voice count window counts what the full dialogue export would write.
  SetQuestVoiceLineCounter([](QRNForm* quest) -> int32_t {
    uint32_t lines = 0;
    DialogueFullExport::ExportDialogue(quest, nullptr, &lines, false);
    return int32_t(lines);
  });
  // The render window's hotkeys: the base rows of the module it starts with.
  InstallRenderWindowHotkeys();
  // The shaders' static data and the studio's model-stream classes; the
  // shader manager's failures become SHADERS warnings. The manager itself,
  // its shaders and their packages start with the device (the render
  // window's set-up): without one no shader package is read.
  QXShaderSDM::Startup();
  QXShaderManager::RegisterClasses();
  QXShaderManager::SetErrorReporter(&ReportShaderError);
  CreatePathingDebugRenderers();
  // Navmesh generation and its settings dialogs, for the menus and the navmesh toolbar.
  NavMeshGeneration::Create();
  // The closed doors' navmesh obstacles, refreshed by the Navmesh menu.
  NavMeshObstacleManager::Create();
  // The working set of navmesh edit objects, and the navmesh infos its deletions leave to refill.
  NavMeshEditingManager::Create();
  EditorNavMesh::Create();
  g_uiThreadId = GetCurrentThreadId();
  // Workers hand device and window calls to this thread; a queued call wakes
  // the message loop with an empty message.
  QXUIThreadQueue::SetUIThread();
  QXUIThreadQueue::SetWakeUp([] { PostThreadMessageA(g_uiThreadId, WM_NULL, 0, 0); });
  g_instance = instance;
  SetPluginModified(false);
  RegisterShellFileTypes();

  // Window classes.
  if (!RegisterWindowClasses()) {
    ClassFailureExit();
    return 0;
  }
  // The render window's dialog, before the main window exists: its creation
  // makes the renderer, and the shader manager takes it.
  g_renderWindow->Show(nullptr, instance);

  // Common controls, tasklets, display switches, object icons.
  InitCommonControls();
  QXTaskletManager::GetSingleton()->Start();
  // The path manager opens its tasklet group: after the tasklet manager.
  QXPathManagerAccess::Get().SetPathManager(new QXPathManager());
  // The Perforce interface for script sources, then the script machine's
  // host, which asks it for a client, before the main window.
  MRPerforce::Perforce::Create();
  MondrelVM::Create();
  VLTRenderWindow::ShowPortals() = false;
  g_objectIcons = ImageList_LoadImageA(instance, MAKEINTRESOURCEA(178), 16, 1, RGB(0, 128, 128), IMAGE_BITMAP, 0);

  // The main window.
  int placement[4] = {};
  ComputeMainWindowPlacement(placement);
  g_mainWindow = CreateWindowExA(0, g_applicationNames[0], g_applicationNames[0],
                                 WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, placement[0], placement[1], placement[2],
                                 placement[3], nullptr, nullptr, instance, nullptr);
  if (g_mainWindow == nullptr) {
    ClassFailureExit();
    return 0;
  }
  UpdateMainWindowTitle(g_mainWindow, nullptr);
  if (g_commandLine.modelViewer) {
    ShowWindow(g_mainWindow, SW_HIDE);
  } else {
    ShowWindow(g_mainWindow, showCommand);
    UpdateWindow(g_mainWindow);
  }

  // The splash.
  HWND splash = CreateDialogParamA(instance, MAKEINTRESOURCEA(235), g_mainWindow, &SplashDialogProc, 0);
  if (splash != nullptr) {
    ShowWindow(splash, SW_SHOW);
    UpdateWindow(splash);
  }

  // The version-control user and the menu items that depend on it.
  HMENU menu = GetMenu(g_mainWindow);
  if (versionControl) {
    VersionControlUser::CreateOwnUser(g_userName);
  } else {
    VersionControlUser::CreateOwnUser("DEFAULT");
    DeleteMenu(menu, 239, MF_BYCOMMAND);
    SendMessageA(GetMainToolbar(), TB_ENABLEBUTTON, 40372, FALSE);
  }
  if (!CanUserMerge(g_userName)) DeleteMenu(menu, 40448, MF_BYCOMMAND);
  CheckMenuItem(menu, 40763, MF_BYCOMMAND | MF_UNCHECKED);

  // Archives.
  SetUpArchives();

  // The FaceGen manager (its morph calls are installed with it).
  SetStatusBarText(2, "初始化FaceGen ...");
  if (!QXFaceGenManager::HasSingleton()) QXFaceGenManager::Create();
  QXFaceGenManager::InstallManager();

  // The second half of start-up.
  SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  SendMessageA(g_mainWindow, WM_USER + 21, 0, 0);

  // Batch runs end here; otherwise the windows and the loop.
  int exitCode = 0;
  if (!g_commandLine.batch) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    SetStatusBarText(2, "初始化窗口...");
    CreateObjectWindows();
    // The store client, pumped every 100 ms; on this platform it runs only over the local workshop.
    if (!g_commandLine.modelViewer) {
      const char* workshop = sLocalWorkshopFolder.GetString();
      if (workshop != nullptr && workshop[0] != '\0') {
        SteamLocalWorkshop::SetFolder(Win32ResolvePath(workshop), uLocalWorkshopQuota.GetUnsigned());
      }
      StoreClientService::Get()->Start(g_applicationNames[1], 0, 0, 0, 0, 0, 0);
      SetTimer(g_mainWindow, 6, 100, nullptr);
    }
    if (splash != nullptr) DestroyWindow(splash);
    SetStatusBarText(2, "");
    // The lighting programs every scene needs, once a device made the shaders.
    if (QXLightingShader* lighting = QXLightingShader::GetShader()) lighting->LoadBasePackages();
    SetTimer(g_mainWindow, 5, 30000, nullptr);
    SendMessageA(g_mainWindow, WM_USER + 18, 0, 0);
    exitCode = RunEditorMessageLoop();
  } else if (splash != nullptr && IsWindow(splash)) {
    DestroyWindow(splash);
  }
  ShutdownEditor();
  return g_commandLine.batch ? 0 : exitCode;
}
