// Loading the data files: the file list of the Data folder (BuildFileList)
// and the load of the selected files in load order with the passes that
// follow it (LoadFiles, InitializeScripts).

#include <algorithm>
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>
#include <vector>

#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Process.h"
#include "Platform/Win32/Win32Window.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/FileIO/QRNDataHandler.h"

#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/Dialogue/DanglingDialogueCheck.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraPathRegistry.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"

namespace QRNLoadSettings {
SettingT<INISettingCollection> bUseVersionControl(true, "bUseVersionControl:General");
SettingT<INISettingCollection> bAllowMultipleMasterLoads(false, "bAllowMultipleMasterLoads:General");
SettingT<INISettingCollection> bNo3D(false, "bNo3D:General");
SettingT<INISettingCollection> bFixDanglingTopicsAfterInit(false, "bFixDanglingTopicsAfterInit:General");
SettingT<INISettingCollection> bUpdateDistantRefDataOnLoad(false, "bUpdateDistantRefDataOnLoad:DistantLOD");
SettingT<INISettingCollection> bCheckOutNewStringGameSettings(false, "bCheckOutNewStringGameSettings:General");
SettingT<INIPrefSettingCollection> bLoadTheUserPlugin(false, "bLoadTheUserPlugin:General");
SettingT<INISettingCollection> sMasterMismatchWarning(
    "One of the files that \"%s\" is dependent on has changed since the last save.",
    "sMasterMismatchWarning:GeneralWarnings");
SettingT<INISettingCollection> sGeneralMasterMismatchWarning(
    "One or more plugins could not find the correct versions of the master files they depend on. Errors may occur "
    "during load or game play. Check the \"Warnings.txt\" file for more information.\r\n",
    "sGeneralMasterMismatchWarning:GeneralWarnings");
SettingT<INISettingCollection> bCheckForMultiFileForms(false, "bCheckForMultiFileForms:General");
SettingT<INISettingCollection> bChangingLotsOfBaseObjects(false, "bChangingLotsOfBaseObjects:General");
SettingT<INISettingCollection> bSkipValidateForms(false, "bSkipValidateForms:General");
SettingT<INISettingCollection> bCheckPersistentRefUsage(false, "bCheckPersistentRefUsage:General");
}  // namespace QRNLoadSettings

namespace {

constexpr uint8_t kFormTypeScript = 19;
constexpr uint8_t kFormTypeWorldSpace = 71;
constexpr uint8_t kFormTypeFormList = 91;

std::vector<QRNFile*> CopyFileList(const QXSimpleList<QRNFile*>& list) {
  std::vector<QRNFile*> files;
  for (QRNFile* file : list) {
    if (file != nullptr) files.push_back(file);
  }
  return files;
}

// The network file copied over the local one, the local file kept in the
// "Backup" folder beside the data folder until the copy is whole; a copy
// that fails and is not tried again puts the local file back.
void CopyNetworkVersion(QRNFile* local, const QRNFile& copy) {
  const std::string backupFolder = std::string(local->GetFolder()) + "..\\Backup\\";
  const std::string backup = backupFolder + local->GetFileName();
  CreateDirectoryA(backupFolder.c_str(), nullptr);
  DeleteFileA(backup.c_str());
  if (!MoveFileA(local->GetPath(), backup.c_str())) {
    ShowMessageBox("Failed to create backup copy of local file. Version update aborted.", "File Update Failure",
                   MB_OK | MB_ICONWARNING | MB_TASKMODAL);
    return;
  }
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  while (!services->CopyDataFile(copy.GetPath(), local->GetPath())) {
    if (ShowMessageBox("Failed to copy network file, try again?", "File Update Failure",
                       MB_YESNO | MB_ICONWARNING | MB_TASKMODAL) == IDYES) {
      continue;
    }
    DeleteFileA(local->GetPath());
    if (!MoveFileA(backup.c_str(), local->GetPath())) {
      ShowMessageBox("Failed to restore local file from back up copy.", "File Update Failure",
                     MB_OK | MB_ICONWARNING | MB_TASKMODAL);
    }
    break;
  }
}

// Compares a selected master with its network copy and, when their times
// differ and the user agrees, takes the network version. False on Cancel.
bool OfferNetworkVersion(QRNDataHandler& handler, QRNFile* local, const std::vector<QRNFile*>& files) {
  const std::unique_ptr<QRNFile> copy = local->OpenNetworkCopy(true);
  if (copy == nullptr || local->IsNetworkCopyCurrent()) return true;
  char text[700];
  std::snprintf(text, sizeof(text),
                "Master File %s does not match the one on the network. Copy network version to local directory?",
                local->GetFileName());
  int answer = ShowMessageBox(text, "File Update Available", MB_YESNOCANCEL | MB_ICONWARNING | MB_TASKMODAL);
  if (answer == IDNO && local->IsLocalized()) {
    answer = ShowMessageBox("Your local master file is delocalized. You will not be able to make any changes to it. "
                            "Do you want to copy network version to local directory now?",
                            "Come On. Update. Trust me.", MB_YESNOCANCEL | MB_ICONWARNING | MB_TASKMODAL);
  }
  if (answer == IDCANCEL) return false;
  if (answer != IDYES) return true;
  handler.CloseAllFiles();
  CopyNetworkVersion(local, *copy);
  local->LoadHeader();
  local->CloseQRN();
  local->ResolveMasters(files, false);
  return true;
}

void StoreFileList(QXSimpleList<QRNFile*>& list, const std::vector<QRNFile*>& files) {
  list.RemoveAll();
  for (QRNFile* file : files) list.PushBack(file);
}

bool IsNameListed(const std::vector<QRNFile*>& files, const char* name) {
  for (const QRNFile* file : files) {
    if (strcasecmp(file->GetFileName(), name) == 0) return true;
  }
  return false;
}

uint64_t FileTimeValue(const FILETIME& time) { return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime; }

// Inserts a found file: masters before plugins, each kind oldest first, a new
// file before listed files of the same time.
void InsertByKindAndTime(std::vector<QRNFile*>& files, QRNFile* found, uint64_t lastWrite) {
  const bool foundIsMaster = found->GetStateFlag0();
  for (size_t i = 0; i < files.size(); ++i) {
    const bool listedIsMaster = files[i]->GetStateFlag0();
    if ((foundIsMaster && !listedIsMaster) ||
        (foundIsMaster == listedIsMaster && files[i]->GetLastWriteFileTime() >= lastWrite)) {
      files.insert(files.begin() + std::ptrdiff_t(i), found);
      return;
    }
  }
  files.push_back(found);
}

void SearchFolder(const char* folder, const char* pattern, std::vector<QRNFile*>& files) {
  char path[MAX_PATH * 2];
  std::snprintf(path, sizeof(path), "%s%s", folder, pattern);
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(path, &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    if (data.nFileSizeHigh == 0 && data.nFileSizeLow == 0) continue;
    if (IsNameListed(files, data.cFileName)) continue;
    auto* file = new QRNFile(folder, data.cFileName, 0, false);
    file->CloseQRN();
    InsertByKindAndTime(files, file, FileTimeValue(data.ftLastWriteTime));
  } while (FindNextFileA(find, &data));
  FindClose(find);
}

bool FileExistsOnDisk(const QRNFile* file) { return GetFileAttributesA(file->GetPath()) != INVALID_FILE_ATTRIBUTES; }

// The current user's name, as the file name of the user's own plugin.
void GetCurrentUserName(char* buffer, uint32_t size) {
  DWORD length = size;
  if (!GetUserNameA(buffer, &length)) std::snprintf(buffer, size, "User");
}

}  // namespace

bool QRNDataHandler::BuildFileList(const char* folder) {
  MemoryContextTracker memoryScope(96, true, __FILE__, __LINE__);
  std::vector<QRNFile*> files = CopyFileList(GetFiles());

  // Listed files are re-read; unreadable ones leave the list.
  for (size_t i = 0; i < files.size();) {
    QRNFile* file = files[i];
    const int32_t error = file->LoadHeader();
    file->CloseQRN();
    if (error != QRNFile::kErrorNone) {
      if (m_activeFile == file) m_activeFile = nullptr;
      delete file;
      files.erase(files.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }

  // Masters, then plugins, of non-zero size.
  SearchFolder(folder, "*.qdm", files);
  SearchFolder(folder, "*.qdp", files);

  // The user's own plugin.
  if (QRNLoadSettings::bLoadTheUserPlugin.GetBool()) {
    char user[200];
    GetCurrentUserName(user, sizeof(user));
    char name[260];
    std::snprintf(name, sizeof(name), "%s.qdp", user);
    if (!IsNameListed(files, name)) {
      SetForceNextWarningBox(true);
      ReportWarning(WarningCategory::InGame, "Creating new user plugin '%s.", name);
      auto* file = new QRNFile(name, folder);
      const bool busy = FormThreadMarks::Get().m_busy;
      FormThreadMarks::Get().m_busy = true;
      if (file->CreateQRN() && file->WriteHeaderRecord() == QRNFile::kErrorNone) {
        file->RewriteHeaderData();  // the count is 1: the header record alone
        file->CloseQRN();
      } else {
        file->DiscardWrite();
      }
      FormThreadMarks::Get().m_busy = busy;
      files.push_back(file);
    }
  }

  // Files gone from the disk.
  for (size_t i = 0; i < files.size();) {
    if (!FileExistsOnDisk(files[i])) {
      if (m_activeFile == files[i]) m_activeFile = nullptr;
      delete files[i];
      files.erase(files.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }

  // A master moves in front of the first master of its own that stands at
  // or after it. Masters that need each other (directly or round a longer
  // ring) would trade places for ever: the ring is reported and its order kept.
  std::vector<QRNFile*> movedHere;  // the files moved to the current position
  for (size_t position = 0; position < files.size();) {
    QRNFile* file = files[position];
    bool moved = false;
    if (file->GetStateFlag0()) {
      file->ResolveMasters(files, false);
      for (uint32_t index = 1; index <= file->GetMasterCount() && !moved; ++index) {
        QRNFile* master = file->GetFileByLocalIndex(index);
        for (size_t at = position; master != nullptr && at < files.size(); ++at) {
          if (files[at] != master || at == position) continue;
          if (std::find(movedHere.begin(), movedHere.end(), master) != movedHere.end()) {
            ReportWarning(WarningCategory::MasterFile,
                          "Master files '%s' and '%s' need each other as masters. They are left in the order "
                          "they have.",
                          file->GetFileName(), master->GetFileName());
            break;
          }
          files.erase(files.begin() + std::ptrdiff_t(at));
          files.insert(files.begin() + std::ptrdiff_t(position), master);
          movedHere.push_back(file);
          moved = true;
          break;
        }
      }
    }
    if (!moved) {
      ++position;
      movedHere.clear();
    }
  }

  for (QRNFile* file : files) file->ResolveMasters(files, false);
  StoreFileList(GetFileList(), files);
  CloseAllFiles();
  return true;
}

bool QRNDataHandler::LoadFiles(bool /*option*/) {
  MemoryContextTracker memoryScope(96, true, __FILE__, __LINE__);
  FormThreadMarks& marks = FormThreadMarks::Get();
  marks.m_busy = true;
  if (!IsMessageHandlerBatchMode()) ClearSilencedWarningCategories();
  // The separator starts this load's part of the warnings log; it is no
  // warning of its own, so it never opens a box.
  IncrementMessageBoxSuppressCount();
  ReportWarning(WarningCategory::MasterFile, "===========================================================");
  DecrementMessageBoxSuppressCount();

  // The world goes down.
  if (QRN* world = QRN::GetSingletonOrNull()) {
    world->UnloadCells(false, false);
    world->SetCurrentWorldSpace(nullptr);
    world->SetCurrentInteriorCell(nullptr);
    world->ResetGridCoordinates();
    if (!QRNLoadSettings::bNo3D.GetBool()) {
      world->SetSkyModeForCell(nullptr);
      if (NiNode* secondaryRoot = world->GetSecondaryRoot()) secondaryRoot->SetAppCulled(false);
    }
  }

  ClearData();
  // The fixed actor values exist before any record is read: each AVIF loads into its registered form.
  if (ActorValueTable* actorValues = ActorValueTable::GetSingletonOrNull()) actorValues->Fill();
  SetFormMapBashed(false);

  std::vector<QRNFile*> files = CopyFileList(GetFiles());

  // The masters of the selected files are selected too; a missing one ends the program.
  for (QRNFile* file : files) {
    if (!file->IsSelected()) continue;
    file->LoadHeader();
    file->CloseQRN();
    file->ResolveMasters(files, true);
    if (file->IsTooNew()) {
      file->SetSelected(false);
      continue;
    }
    for (uint32_t index = 1; index <= file->GetMasterCount(); ++index) {
      QRNFile* master = file->GetFileByLocalIndex(index);
      if (master == nullptr || master->IsTooNew()) {
        const char* name = file->GetMasterName(index);
        FatalError("Unable to find masterfile: %s", name != nullptr && name[0] != '\0' ? name : "<unknown>");
        marks.m_busy = false;
        return false;
      }
      master->SetSelected(true);
    }
  }

  // Unrelated masters are refused unless allowed.
  if (!QRNLoadSettings::bAllowMultipleMasterLoads.GetBool()) {
    std::vector<QRNFile*> selectedMasters;
    for (QRNFile* file : files) {
      if (!file->IsSelected() || !file->GetStateFlag0()) continue;
      for (QRNFile* earlier : selectedMasters) {
        if (!file->HasMaster(earlier->GetFileName())) {
          ShowMessageBox("Multiple master files selected for load. Load operation aborted.", "Invalid File Selection",
                         MB_OK | MB_ICONWARNING | MB_TASKMODAL);
          marks.m_busy = false;
          return false;
        }
      }
      selectedMasters.push_back(file);
    }
  }

  // A selected master whose network copy is of another time may be
  // replaced by that copy first; Cancel stops the load.
  if (QRNVersionControlServices::IsVersionControlOn() && !IsMessageHandlerBatchMode()) {
    for (QRNFile* file : files) {
      if (!file->IsSelected() || !file->GetStateFlag0()) continue;
      if (!OfferNetworkVersion(*this, file, files)) {
        marks.m_busy = false;
        return false;
      }
    }
  }

  // Load order: the active plugin last.
  bool mismatch = false;
  QRNFile* active = nullptr;
  for (QRNFile* file : files) {
    if (!file->IsSelected()) continue;
    if (!file->GetStateFlag0() && file->MastersChanged()) {
      ReportWarning(WarningCategory::MasterFile, QRNLoadSettings::sMasterMismatchWarning.GetString(),
                    file->GetFileName());
      mismatch = true;
    }
    if (file->GetStateFlag3() && active == nullptr) {
      if (file->HasValidHeader()) {
        active = file;
        continue;
      }
      // Its header is not read: a save would write one without the file's
      // masters over it. It loads as the other selected files do.
      ReportWarning(WarningCategory::MasterFile,
                    "File '%s' is not a valid data file (its first record is not the file header): it is not made "
                    "the active file, and saving does not write over it.",
                    file->GetFileName());
      file->SetActive(false);
    }
    AddLoadedFile(file);
    if (GetLoadedFileCount() >= kMaxLoadedFiles) {
      FatalError("Too many selected files to compile!");
      marks.m_busy = false;
      return false;
    }
  }
  SetNextID((GetLoadedFileCount() << 24) | kFirstNewObjectID);
  if (mismatch) {
    ReportWarning(WarningCategory::MasterFile, "%s", QRNLoadSettings::sGeneralMasterMismatchWarning.GetString());
  }
  if (active != nullptr) {
    SetActiveFile(active);
    AddLoadedFile(active);
    if (GetLoadedFileCount() >= kMaxLoadedFiles) {
      FatalError("Too many selected files to compile!");
      marks.m_busy = false;
      return false;
    }
  }

  // Records to read, for the progress.
  QRNLoadContext::SetStatusText("读取档案...");
  QRNLoadContext::s_loadTotal = 0;
  QRNLoadContext::s_lastPercent = 0;
  for (uint32_t i = 0; i < GetLoadedFileCount(); ++i) {
    QRNFile* file = GetLoadedFile(i);
    if (file->OpenQRN(false, false)) {
      QRNLoadContext::s_loadTotal += file->GetRecordCount();
    } else {
      ReportDefaultWarning("internal error");
    }
  }

  // Every record of every file, in load order.
  SetLoadingFiles(true);
  const bool wasLoadingFiles = marks.m_loadingFiles;
  marks.m_loadingFiles = true;
  CreateDefaultObjects();
  // The navmesh info map exists before the first record: NAVI records merge
  // into it and navmeshes link themselves to its infos as they load.
  QRN::GetNavMeshInfoMap();
  QRNLoadContext::s_loadDone = 0;
  for (uint32_t i = 0; i < GetLoadedFileCount(); ++i) {
    QRNFile* file = GetLoadedFile(i);
    if (!LoadFile(file, i == 0)) {
      const char* log = GetWarningLogFile(GetCurrentWarningCategory());
      ReportWarning(WarningCategory::MasterFile, "unrecognized form\r\nLook in the %s file for more info.\r\n",
                    log != nullptr ? log : "");
    }
  }
  marks.m_loadingFiles = wasLoadingFiles;
  SetLoadingFiles(false);
  // The worldspaces read from the files follow DefaultWorld, which stays first.
  InsertDefaultWorld();

  // The navmesh infos of every file, once, before the cells and their navmeshes.
  if (NavMeshInfoMap* navMeshInfos = QRN::GetNavMeshInfoMapIfExists()) navMeshInfos->InitItem();
  // The default object manager, then the form lists; then the default land
  // texture takes the default landscape material.
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  defaults->InitItem();
  InitFormsOfType(kFormTypeFormList);
  if (QRNLandTexture* landTexture = QRNLandTexture::GetDefault()) {
    landTexture->SetMaterialType(defaults->GetDefaultObject(VLTDefaultObjectManager::kLandscapeMaterial));
  }

  // Every other type but scripts and worldspaces, in type order.
  QRNLoadContext::SetStatusText("读取档案...初始化...");
  SortScripts();
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    // Idles are resolved by the idle tree manager, which places them after the bound objects.
    // Camera paths are initialised by their registry's link pass: one initialised here would never be linked.
    if (type == kFormTypeScript || type == kFormTypeWorldSpace || type == kFormTypeFormList || type == kFormTypeIDLE ||
        type == kFormTypeCPTH) {
      continue;
    }
    InitFormsOfType(uint8_t(type));
  }
  // The idle trees: a root for every NPC race's graph, then every idle placed.
  IdleTreeManager::GetSingleton()->CreateRootsForNPCs();
  IdleTreeManager::GetSingleton()->InitializeTree();
  // Idles without links (no ANAM) were never registered: they resolve here.
  InitFormsOfType(kFormTypeIDLE);
  // The camera paths initialise while they are linked into their tree, after the forms they name.
  if (m_cameraPaths != nullptr) m_cameraPaths->LinkLoadedPaths();
  if (const ActorValueTable* actorValues = ActorValueTable::GetSingletonOrNull()) {
    for (uint32_t index = 0; index < ActorValueInfo::kValueCount; ++index) {
      if (ActorValueInfo* info = actorValues->Get(index)) info->InitItem();
    }
  }

  QRNLoadContext::SetStatusText("读取档案...初始化主题...");
  QRNLoadContext::SetStatusText("读取档案...初始化物件...");
  InitializeScripts();

  // Worldspaces, interior cells, then the magic effects waiting for their turn.
  QRNLoadContext::SetStatusText("读取档案...初始化参照...");
  InitFormsOfType(kFormTypeWorldSpace);
  for (uint32_t i = 0; i < GetInteriorCellCount(); ++i) {
    if (QRNObjectCELL* cell = GetInteriorCellAt(i)) cell->InitItem();
  }
  InitAllEffectSettings();
  // Persistent references of the worldspaces also stand in the exterior cells under them.
  DistributeWorldSpacePersistentReferences();
  // One-sided Friend or Ally reactions between factions are reported.
  CheckFactionReactions();

  QRNLoadContext::SetStatusText("读取档案...完成！");
  CloseAllFiles();

  if (QRNLoadSettings::bFixDanglingTopicsAfterInit.GetBool()) FixDanglingDialogue();
  ValidateForms();
  if (QRNLoadSettings::bUpdateDistantRefDataOnLoad.GetBool()) QRNWorldSpace::UpdateDistantRefDataForAll();
  RemoveBadForms();
  QRNLoadContext::ClearParents();
  // The load leaves no cell shown: the world opens anew around the first cell the user picks.
  QRN::ClearWorld();
  // Game settings of the program that no file held get form IDs, so that they can be checked out and saved.
  if (QRNLoadSettings::bCheckOutNewStringGameSettings.GetBool()) AssignIDsToStringSettings();

  marks.m_busy = false;
  return true;
}

void QRNDataHandler::InitializeScripts() {
  InitFormsOfType(kFormTypeScript);
  const ScriptsInitializedEvent event;
  AIEventSourceTable::GetScriptsInitializedSource().SendEvent(&event);
}

namespace {

// Loading, merging, paths and check-in backups.
SettingT<INISettingCollection> bCheckLocationsAfterInit(false, "bCheckLocationsAfterInit:General");
SettingT<INISettingCollection> sLocalSavePath("Saves\\", "sLocalSavePath:General");
SettingT<INISettingCollection> bCreateMapsEnable(false, "bCreate Maps Enable:General");
SettingT<INISettingCollection> bKeepPluginWhenMerging(false, "bKeepPluginWhenMerging:General");
SettingT<INISettingCollection> sLocalBackupPath("Data\\CheckInBackup", "sLocalBackupPath:General");

}  // namespace
