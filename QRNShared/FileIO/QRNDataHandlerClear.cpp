// Dropping all loaded data (ClearData) and the handler's destruction.
//
// The order matters: forms that others reach by pointer are detached from the
// world manager before any form is deleted, and the form-ID map is swept last
// for forms that nobody freed.

#include "QRNShared/FileIO/QRNDataHandler.h"

#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/Character/RaceDialogState.h"
#include "QRNShared/QRNForms/Character/FactionMembershipClipboard.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraPathRegistry.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/CellWorldSpaceCache.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/QRNForms/QRNFormSharedState.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/ReferencesOutOfCell.h"
#include "QRNShared/QuillenStory/VLTStoryManager.h"
#include "QRNShared/Regions/QRNRegionDataManager.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/misc/VLTSceneInfo.h"
#include "QXAudio/QXAudioManager.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"

namespace {

// Types whose forms the per-type walk of ClearData does not destroy: game
// settings are static objects, magic effects and regions were destroyed by
// their lists. The actor values' table deletes its own infos.
bool IsOwnedElsewhere(uint8_t formType, QRNForm* form) {
  switch (formType) {
    case kFormTypeGMST: return dynamic_cast<GameSetting*>(form) != nullptr;
    case kFormTypeMGEF:
    case kFormTypeREGN: return true;
    // Idles belong to their trees (or their parents): the idle tree manager destroyed them.
    case kFormTypeIDLE: return true;
    default: return false;
  }
}

// Takes the first entry out of the form-ID map and returns its form; null when the map is empty or absent.
QRNForm* TakeFirstMappedForm() {
  QRNFormSharedState::FormIDMap* map = QRNFormSharedState::s_formIDMap;
  if (map == nullptr) {
    return nullptr;
  }
  QRNFormSharedState::s_formIDLock.LockForWrite();
  QRNForm* form = nullptr;
  auto it = map->Begin();
  if (!it.IsEnd()) {
    const uint32_t formID = *it.GetKey();
    form = *it.GetValue();
    map->Remove(formID);
  }
  QRNFormSharedState::s_formIDLock.UnlockWrite();
  return form;
}

// Releases the references a reload took out of their cell and no cell took
// back. The data owned them all the same; left over, each would keep its
// editor ID and its pointers to the freed cell and base. Runs once the cells
// are gone (a reference a cell took back left the list then).
void ReleaseReferencesOutsideCells() {
  for (QRNObjectREFR* reference : ReferencesOutOfCell::TakeAll()) {
    // The persistent cell it may still name is gone.
    reference->SetParentCell(nullptr);
    reference->GetExtraDataList().SetPersistentCell(nullptr);
    QRNObjectREFR::Release(reference);
  }
}

}  // namespace

bool QRNDataHandler::ClearData() {
  MemoryContextTracker scope(97, true, __FILE__, __LINE__);
  // Form destructors skip their per-form unlinking from now on.
  m_clearing = true;

  // The audio thread reaches the categories, output models and descriptors
  // of the sounds it plays: every sound stops and goes before any form does.
  if (QXAudioManager* audio = QXAudioManager::GetSingletonOrNull()) audio->StopAndReleaseAllSounds();

  // The altered-forms array and the map of form users are emptied.
  if (QRNFormSharedState::s_alteredForms != nullptr) {
    QRNFormSharedState::s_alteredForms->Clear(true);
  }
  if (QRNFormSharedState::UsageMap* users = QRNFormSharedState::s_usageMap) {
    for (auto it = users->Begin(); !it.IsEnd(); it.Next()) {
      delete *it.GetValue();
    }
    users->Clear();
  }

  // The world manager lets go of its cells and current worldspace.
  if (QRN* world = QRN::GetSingletonOrNull()) {
    MemoryContextTracker worldScope(85, true, __FILE__, __LINE__);
    world->UnloadCells(false, false);
    world->SetCurrentWorldSpace(nullptr);
    world->SetCurrentInteriorCell(nullptr);
  }

  // The sky lets go of its weathers and the worldspace's lighting template.
  if (Sky* sky = Sky::GetSingletonOrNull()) {
    sky->ResetWeather();
    sky->SetDefaultLightingTemplate(nullptr);
  }

  // The built-in null texture set goes with the other forms.
  VLTTextureSet::ForgetNullTextureSet();
  // The default object manager forgets its forms (one made now would be empty anyway).
  if (VLTDefaultObjectManager::HasSingleton()) {
    VLTDefaultObjectManager::GetSingleton()->InitFormData();
  }

  // The leveled list page's copied entries point at forms about to go.
  QRNLeveledList::ClearEntryClipboard();
  // Scripts bound by form ID would pass to other forms of the same IDs loaded later.
  if (QRNFormEditorHooks::Get().m_releaseAllFormScripts != nullptr) QRNFormEditorHooks::Get().m_releaseAllFormScripts();

  // Interior cells (with their references).
  QXTArray<QRNObjectCELL*> interiors = m_interiorCells;
  m_interiorCells.Clear(true);
  for (QRNObjectCELL* cell : interiors) {
    delete cell;
  }

  // Worldspaces (with their cells and references).
  QXTArray<QRNForm*> worldSpaces = m_formsByType[kFormTypeWRLD];
  m_formsByType[kFormTypeWRLD].Clear(true);
  m_cachedWorldSpace = nullptr;
  for (QRNForm* worldSpace : worldSpaces) {
    delete worldSpace;
  }

  // The navmesh infos go with the navmeshes.
  QRN::DestroyNavMeshInfoMap();

  // The player reference gives up its handle and is destroyed with it.
  if (QRNObjectREFR* player = QRNBuiltInForms::GetPlayerRef()) {
    QRNBuiltInForms::SetPlayerRef(nullptr);
    QRNObjectREFR::Release(player);
  }

  // References a reload took out of their cell and none took back go as their cell would have let them go.
  ReleaseReferencesOutsideCells();

  // The addon-node table, and the scene figures measured from its models.
  {
    QXSpinLockGuard guard(&m_addonNodeLock);
    m_addonNodes.Clear(true);
  }
  VLTSceneInfo::ClearAddOnNodeTable();

  // Regions.
  m_regionList->DestroyAll();

  // The default NPC, which may point at a race about to go.
  QRNNPC::DeleteDefaultNPC();

  // The magic effects, each deleted once by their list (the type array below only lets go).
  DeleteAllEffectSettings();

  // The condition clipboard would keep pointers to the forms freed below.
  QRNCondition::ClearClipboard();
  FactionMembershipClipboard::Clear();
  ClearRaceDialogClipboards();

  // The idle trees, each idle destroyed once with its subtree.
  IdleTreeManager::GetSingleton()->Clear();
  // The camera path tree lets go of its paths; they are deleted with their type below.
  if (m_cameraPaths != nullptr) m_cameraPaths->Clear();

  // Every per-type array, in increasing type order.
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    QXTArray<QRNForm*> forms = m_formsByType[type];
    m_formsByType[type].Clear(true);
    for (QRNForm* form : forms) {
      if (!IsOwnedElsewhere(uint8_t(type), form)) {
        delete form;
      }
    }
  }
  m_badForms.Clear(true);
  QRNBuiltInForms::ClearPointers();
  VLTStoryManager::GetSingleton().Clear();

  // The actor values go with the data; the next load registers them again.
  if (ActorValueTable* actorValues = ActorValueTable::GetSingletonOrNull()) actorValues->Clear();

  // Leak sweep over the form-ID map: game settings and the default object
  // manager outlive the clear (their form ID becomes 0); anything else is reported.
  QXTArray<QRNForm*> kept;
  bool leaked = false;
  while (QRNForm* form = TakeFirstMappedForm()) {
    if (form->GetFormTypeByte() == kFormTypeGMST || form->GetFormTypeByte() == kFormTypeDOBJ) {
      kept.Add(form);
      continue;
    }
    const QRNFile* last = form->GetLastFile();
    ReportWarning(WarningCategory::Forms, "Form '%s' (%08X) of type %s in file '%s' was not freed.",
                  form->GetFormEditorID(), form->GetFormID(), form->GetSignatureText(),
                  last != nullptr ? last->GetFileName() : "UNKNOWN");
    leaked = true;
  }
  for (QRNForm* form : kept) {
    form->ClearFileList();
    form->SetFormID(0, true);
  }
  if (leaked) {
    ReportWarning(WarningCategory::Forms, "Forms were leaked during ClearData. Check Warnings file for more info.");
  }

  // No cell lives on: a cell made later at a freed address must not find an old worldspace.
  CellWorldSpaceCache::Clear();

  // The load order and the active file.
  // The load context points at no form of the cleared data.
  QRNLoadContext::ClearParents();
  ClearLoadedFiles();
  if (m_activeFile != nullptr) {
    m_activeFile->SetActive(false);
    m_activeFile = nullptr;
    m_nextFormID = kFirstNewObjectID;
  }

  m_clearing = false;
  return true;
}

QRNDataHandler::~QRNDataHandler() {
  MemoryContextTracker scope(85, true, __FILE__, __LINE__);
  // The data files found in the folder.
  QXTArray<QRNFile*> files;
  for (QRNFile* file : m_files) {
    files.Add(file);
  }
  m_files.RemoveAll();
  for (QRNFile* file : files) {
    delete file;
  }
  delete m_regionList;
  m_regionList = nullptr;
  // Forms still filed are not destroyed here (ClearData does that); the containers go.
  m_badForms.Clear(true);
  {
    QXSpinLockGuard guard(&m_addonNodeLock);
    m_addonNodes.Clear(true);
  }
  m_interiorCells.Clear(true);
  for (uint32_t type = kFormTypeCount; type > 0; --type) {
    m_formsByType[type - 1].Clear(true);
  }
}
