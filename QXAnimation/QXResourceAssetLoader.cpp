/*
 * Fetches objects out of .hkx files through the shared database and keeps the files' entries alive
 * for as long as the objects may be used. LoadAsset demands the entry, records it once in the held
 * list, then picks the object that the class name asks for. The objects are returned as plain
 * pointers into the entry's data, so the held handles are what keeps them valid. The destructor
 * decides who inherits those handles.
 */
#include "QXAnimation/QXResourceAssetLoader.h"

#include <cstring>

#include "Platform/Havok/hkaAnimationContainer.h"
#include "Platform/Havok/hkbProjectData.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/QXhkbUtils.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

QXResourceAssetLoader::~QXResourceAssetLoader() {
  std::vector<QXEntryHandle>* target = m_externalArray;
  QXhkbHkxDB::ProjectDBData* project = nullptr;
  bool collecting = false;
  if (target == nullptr && m_projectEntry.Get() != nullptr) {
    QXhkbHkxDB::DBData* data = QXhkbHkxDB::GetData(m_projectEntry.Get());
    project = data != nullptr ? data->GetProjectData() : nullptr;
    if (project != nullptr) collecting = project->BeginEntryCollection(target);
  }
  if (target != nullptr) {
    target->reserve(target->size() + m_held.size());
    for (QXEntryHandle& handle : m_held) {
      // The project's own entry is not handed on, since a project holding itself would never be
      // released.
      if (handle.Get() == m_projectEntry.Get()) continue;
      target->push_back(handle);
      handle.Release();
    }
  }
  // The collection must be closed before the project's handle is released below, because project
  // points into that entry's data.
  if (collecting) project->EndEntryCollection();
  m_projectEntry.Release();
  m_held.clear();
}

hkReferencedObject* QXResourceAssetLoader::LoadAsset(const char* rootPath, const char* fileName,
                                                     const char* className) {
  const char* kind = className != nullptr ? className : "";
  const std::string path = QXhkbUtils::JoinProjectPath(rootPath != nullptr ? rootPath : "",
                                                       fileName != nullptr ? fileName : "");
  const bool isProject = std::strcmp(kind, "hkbProjectData") == 0;
  m_newlyLoaded = 0;
  m_found = false;
  QXhkbHkxDB::CArgs args;
  args.m_loadedFlag = &m_newlyLoaded;
  args.m_isProject = isProject;
  QXEntryHandle handle;
  const hkRootLevelContainer* container = nullptr;
  QXhkbHkxDB::DBData* data = nullptr;
  if (QXhkbHkxDB::DemandEntry(path.c_str(), handle, true, &args) == 0) {
    data = QXhkbHkxDB::GetData(handle.Get());
    if (data != nullptr) container = data->GetRootContainer();
  }
  if (container == nullptr) return nullptr;
  m_found = true;
  // The loader holds every file it returned data from.
  if (m_heldSet.insert(handle.Get()).second) m_held.push_back(handle);
  // Recorded before the object is looked up, so a file that lacks the wanted object is still held,
  // WasFound is still true, and this entry counts as the last loaded one.
  m_last = handle.Get();

  if (isProject) {
    QXhkbHkxDB::ProjectDBData* project = data->GetProjectData();
    if (project == nullptr) return nullptr;
    if (m_externalArray != nullptr)
      QX_REPORT("Should not be loading a project into an asset loader with an array already assigned.");
    // Remembered apart from the held list so that the destructor can find the project and offer it
    // the other entries.
    m_projectEntry = handle;
    return container->Find<hkbProjectData>("hkbProjectData");
  }
  if (std::strcmp(kind, "hkaAnimationBinding") == 0) {
    const hkaAnimationContainer* animations = container->Find<hkaAnimationContainer>("hkaAnimationContainer");
    if (animations == nullptr) return nullptr;
    const char* name = fileName != nullptr ? fileName : "";
    if (animations->m_bindings.size() > 1)
      ReportWarning(WarningCategory::Animation,
                    "Animation file %s loaded with more than one binding, only the first one used.\n", name);
    if (animations->m_bindings.empty()) {
      ReportWarning(WarningCategory::Animation,
                    "Animation file %s was loaded, but contains no bindings.  Bad Export from max?\n", name);
      return nullptr;
    }
    // With several bindings the first is returned after the warning; an empty list has already
    // returned null.
    return animations->m_bindings[0];
  }
  if (std::strcmp(kind, "hkRootLevelContainer") == 0) return const_cast<hkRootLevelContainer*>(container);
  return container->FindObjectByType(kind);
}

bool QXResourceAssetLoader::GetLastLoadedEntry(QXEntryHandle& handle) const {
  for (const QXEntryHandle& held : m_held) {
    if (held.Get() == m_last && m_last != nullptr) {
      handle = held;
      return true;
    }
  }
  // Reached when no load has succeeded yet. A failed load leaves m_last alone, so the handle then
  // still leads to the previous successful file.
  handle.Release();
  return false;
}
