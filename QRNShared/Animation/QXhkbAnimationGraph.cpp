/*
 * Builds one character's behaviour graph from a project and ties it to a model. Load splits the
 * project path, drops what was loaded before and has QXhkbUtils::LoadProject fill the character,
 * the graph list and the project entry. SetUpSharedTables then links the behaviours and fills name
 * tables that belong to the project's data, so only the first graph of a project does that work.
 * Activate needs a loaded graph, and SetTarget stops the model's own controller sequences. Unload
 * returns the object to its empty state and serves reload, failure and destruction alike.
 */
#include "QRNShared/Animation/QXhkbAnimationGraph.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Havok/hkbAnimationBindingSet.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbSymbolLinker.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/QXhkbUtils.h"
#include "QXMain/MessageHandler.h"

QXhkbAnimationGraph::QXhkbAnimationGraph(void* owner, bool buildBoneLOD) : m_owner(owner), m_buildBoneLOD(buildBoneLOD) {}

QXhkbAnimationGraph::~QXhkbAnimationGraph() {
  m_root = nullptr;
  Unload();
}

void QXhkbAnimationGraph::Unload() {
  m_behaviorGraph = nullptr;
  m_graphs.clear();
  if (m_character != nullptr) m_character->removeReference();
  // Cleared after the release, so a second Unload, as when Load fails and the destructor follows,
  // doesn't drop the reference twice.
  m_character = nullptr;
  // The graph's objects belong to the project's files: let them go last.
  m_projectEntry.Release();
  // A graph loaded again stays inactive until Activate is called again.
  m_active = false;
}

bool QXhkbAnimationGraph::Load(const char* projectName, bool loadAnimations) {
  const char* name = projectName != nullptr ? projectName : "";
  m_projectName = name;
  // Folder and file name of the project.
  const char* slash = std::strrchr(name, '\\');
  // The later of the two separators wins, so mixed paths split correctly: "Actors\Dog/Dog.hkx"
  // gives folder "Actors\Dog" and file "Dog.hkx". Without a separator the folder is empty and the
  // whole name is the file.
  if (const char* forward = std::strrchr(name, '/'); forward != nullptr && (slash == nullptr || forward > slash)) {
    slash = forward;
  }
  const std::string folder = slash != nullptr ? std::string(name, slash) : std::string();
  const char* file = slash != nullptr ? slash + 1 : name;
  // Must come before the new character is made, since the assignment below would otherwise lose
  // the old one's reference.
  Unload();
  m_character = new hkbCharacter();
  m_character->m_name = name;
  m_behaviorGraph =
      QXhkbUtils::LoadProject(folder.c_str(), file, *m_character, m_projectEntry, m_projectFileName, m_graphs);
  // LoadProject may have filled the entry or the graph list before it failed, so Unload clears
  // them with the character and HasBehaviorGraph stays false.
  if (m_behaviorGraph == nullptr) {
    Unload();
    ReportWarning(WarningCategory::Animation, "There was a problem loading the project data or behavior graph for %s",
                  name);
    return false;
  }
  SetUpSharedTables(folder.c_str(), loadAnimations);
  return true;
}

void QXhkbAnimationGraph::SetUpSharedTables(const char* folder, bool loadAnimations) {
  // The first graph of a loaded project links its behaviours and builds the
  // project's name tables; later graphs find them done.
  QXhkbHkxDB::DBData* data = QXhkbHkxDB::GetData(m_projectEntry.Get());
  QXhkbHkxDB::ProjectDBData* project = data != nullptr ? data->GetProjectData() : nullptr;
  if (project == nullptr || project->GetSetupState() < 2) return;
  QXhkbHkxDB::ProjectDBData::SharedSetup setup;
  // False means this graph isn't the one to do the setup: it takes the project's binding set and
  // leaves the tables alone.
  if (!project->BeginSharedSetup(setup)) {
    // The project's binding set is shared by every graph built from it.
    if (hkbCharacterSetup* characterSetup = m_character->GetSetup())
      characterSetup->SetAnimationBindingSet(project->GetAnimationBindingSet());
    return;
  }
  // From here to EndSharedSetup there is no early return; one added in between would leave the
  // setup begun and never ended.
  hkbSymbolLinker events;
  hkbSymbolLinker variables;
  // Only the two linkers' contents are needed below, so the returned property map is released at
  // once.
  if (hkbSymbolIdMap* properties =
          QXhkbUtils::LinkProject(m_behaviorGraph, m_graphs, folder, *m_character, events, variables)) {
    properties->removeReference();
  }
  QXhkbUtils::BuildEventNameTable(events, *setup.m_eventNameMap, *setup.m_eventNames, m_projectFileName.c_str());
  QXhkbUtils::BuildVariableNameMap(variables, *setup.m_variableNameMap, m_projectFileName.c_str());
  // Reads the variable name map, so it has to follow BuildVariableNameMap.
  QXhkbUtils::BuildStateNames(m_behaviorGraph, *setup.m_variableNameMap, *setup.m_stateNames);
  if (hkbCharacterSetup* characterSetup = m_character->GetSetup()) {
    // Kept in the project's slot, not in this graph, so that later graphs get the same set through
    // GetAnimationBindingSet. It is put on the character's setup before the animations are loaded.
    if (*setup.m_animationBindingSet == nullptr) *setup.m_animationBindingSet = new hkbAnimationBindingSet();
    characterSetup->SetAnimationBindingSet(*setup.m_animationBindingSet);
  }
  const int32_t count = QXhkbUtils::LoadCharacterAnimations(folder, *m_character, m_behaviorGraph, loadAnimations,
                                                            *setup.m_eventNameMap, setup.m_loadedEntries);
  // Animations left for later are loaded on demand by their files' IDs.
  if (!loadAnimations && *setup.m_animationBindingSet != nullptr) {
    // A negative count becomes 0; cast straight to size_t, -1 would ask for an enormous vector.
    setup.m_animationFiles->resize(size_t(std::max(count, 0)));
    QXhkbUtils::GetAnimationFileIDs(folder, *m_character, *setup.m_animationFiles);
  }
  project->EndSharedSetup();
}

bool QXhkbAnimationGraph::Activate() {
  if (m_behaviorGraph == nullptr) return false;
  m_active = true;
  return true;
}

void QXhkbAnimationGraph::SetTarget(NiAVObject* root) {
  // Assigned before the null test, so SetTarget(nullptr) just lets go of the old root.
  m_root = root;
  if (root == nullptr) return;
  for (NiTimeController* controller = root->GetControllers(); controller != nullptr; controller = controller->GetNext()) {
    auto* manager = NiDynamicCast<NiControllerManager>(controller);
    if (manager == nullptr) continue;
    manager->SetActive(false);
    for (uint32_t i = 0; i < manager->GetSequenceCount(); ++i) {
      if (NiControllerSequence* sequence = manager->GetSequenceAt(i)) sequence->Deactivate();
    }
    // Only the first controller manager in the root's list is stopped.
    break;
  }
}
