/*
 * Reads behaviour projects through an asset loader and assembles character objects from them.
 * LoadProject runs the steps in the order they depend on each other: the project data, the
 * character setup, the behaviour graph with the graphs it references, then the rig, whose skeleton
 * is stored in the setup made earlier. The editor entry points run parts of the same chain with
 * loaders of their own. The objects belong to the loaded files, so results are handed out together
 * with entry handles. NodeWalk supplies the traversal that finds references to other behaviours.
 */
#include "QXAnimation/QXhkbUtils.h"

#include <strings.h>

#include <algorithm>

#include "Platform/Havok/hkaAnimationContainer.h"
#include "Platform/Havok/hkaRagdollInstance.h"
#include "Platform/Havok/hkaSkeletonMapper.h"
#include "Platform/Havok/hkbBehaviorReferenceGenerator.h"
#include "Platform/Havok/hkbCharacterSetup.h"
#include "QXAnimation/QXResourceAssetLoader.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/FilePathUtilities.h"

namespace QXhkbUtils {

namespace {

// Both std::string and a %s format need a real string, so null becomes empty text.
const char* Text(const char* text) { return text != nullptr ? text : ""; }

// The behaviour graphs being read, innermost last: a reference to one of
// them is a cycle.
hkbBehaviorGraph* LoadBehaviorGraphOnce(const char* rootPath, const char* fileName, hkbAssetLoader& loader,
                                        std::vector<hkbBehaviorGraph*>& graphs,
                                        std::vector<const hkbBehaviorGraph*>& reading) {
  auto* graph = static_cast<hkbBehaviorGraph*>(
      dynamic_cast<hkbBehaviorGraph*>(loader.LoadAsset(rootPath, fileName, "hkbBehaviorGraph")));
  if (graph == nullptr) return nullptr;
  // A cycle gives null like a failed load, so the graph holding the reference warns and fails, and
  // so does each graph above it.
  if (std::find(reading.begin(), reading.end(), graph) != reading.end()) return nullptr;
  // Added before its references are read, which puts the root first. If A references B and C and
  // both reference D, graphs becomes A, B, D, C: D is walked twice but listed once, and it is no
  // cycle because it left reading after the first time.
  if (std::find(graphs.begin(), graphs.end(), graph) == graphs.end()) graphs.push_back(graph);
  reading.push_back(graph);
  // The walk asks for referenced behaviours to be left out; the recursion below reads them, each
  // with its own entry in reading.
  NodeWalk walk(graph->m_rootGenerator, hkbNode::FLAG_GENERATORS_ONLY | hkbNode::FLAG_IGNORE_REFERENCED_BEHAVIORS);
  hkbBehaviorGraph* result = graph;
  while (hkbNode* node = walk.Next()) {
    auto* reference = dynamic_cast<hkbBehaviorReferenceGenerator*>(node);
    if (reference == nullptr) continue;
    hkbBehaviorGraph* sub = nullptr;
    if (!reference->m_behaviorName.empty())
      sub = LoadBehaviorGraphOnce(rootPath, reference->m_behaviorName.c_str(), loader, graphs, reading);
    // An empty behaviour name ends here too. One bad reference fails the whole load, though graphs
    // keeps what was added before.
    if (sub == nullptr) {
      ReportWarning(WarningCategory::Animation, "Failed loading sub behavior %s for %s, aborting load\n",
                    reference->m_behaviorName.c_str(), graph->m_name.c_str());
      result = nullptr;
      break;
    }
    reference->m_userData = 1;
    reference->SetBehavior(sub);
  }
  // Reached on failure as well, since the loop is left by break. A graph left behind in reading
  // would make a later reference to it look like a cycle.
  reading.pop_back();
  return result;
}

std::string StripExtension(const std::string& name) {
  // Only the last dot counts: "Dog.Project.hkx" becomes "Dog.Project".
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

// ---- walk ----

NodeWalk::NodeWalk(hkbNode* root, uint32_t childFlags) : m_flags(childFlags) {
  if (root != nullptr) {
    Push(root);
    // Marking the root keeps a child link that leads back to it from queueing it again.
    m_seen.insert(root);
  }
}

void NodeWalk::Push(hkbNode* node) {
  // With an empty queue m_tail is null and the new node becomes the head; otherwise it is linked
  // behind the tail. The new node's own m_next must be null, as Next takes that for the end of the
  // queue.
  PendingNode* pending = m_pendingNodes.Allocate();
  pending->m_node = node;
  (m_tail != nullptr ? m_tail->m_next : m_head) = pending;
  m_tail = pending;
}

void NodeWalk::Stop() {
  // Both ends are dropped along with the arena's nodes they point to, and the null head is what
  // makes Next answer null.
  m_head = m_tail = nullptr;
  m_pendingNodes.Clear(false);
}

hkbNode* NodeWalk::Next() {
  if (m_head == nullptr) return nullptr;
  hkbNode* node = m_head->m_node;
  m_head = m_head->m_next;
  // When the last pending node is taken the tail must go too. Otherwise Push would link the
  // children behind a node already handed out, m_head would stay null and the walk would end
  // early.
  if (m_head == nullptr) m_tail = nullptr;
  std::vector<hkbNode*> children;
  // A negative count converted to size_t would ask for an enormous reservation.
  children.reserve(size_t(std::max(0, node->GetMaxNumChildren(m_flags))));
  node->GetChildren(m_flags, children);
  // Nodes are marked when queued, not when handed out, so a node with two parents is queued once.
  // The children are collected before the node is returned, so a caller may change it, as
  // LoadBehaviorGraphOnce does with SetBehavior, without altering this walk.
  for (hkbNode* child : children)
    if (child != nullptr && m_seen.insert(child).second) Push(child);
  return node;
}

// ---- paths ----

std::string JoinProjectPath(const std::string& folder, const std::string& name) {
  std::string joined = folder;
  if (!joined.empty() && joined.back() != '\\' && joined.back() != '/') joined += '\\';
  joined += name;
  QXString normalised;
  // An empty result counts as a failed normalisation, so the caller still gets a path it can
  // report.
  if (!CollapseRelativePath(joined.c_str(), normalised) || normalised.c_str()[0] == '\0') return joined;
  return normalised.c_str();
}

// ---- loading ----

hkbBehaviorGraph* LoadProject(const char* folder, const char* fileName, hkbCharacter& character,
                              QXEntryHandle& projectEntry, std::string& projectName,
                              std::vector<hkbBehaviorGraph*>& graphs) {
  hkbBehaviorGraph* root = nullptr;
  {
    QXResourceAssetLoader loader;
    auto* project = dynamic_cast<hkbProjectData*>(loader.LoadAsset(folder, fileName, "hkbProjectData"));
    // Taken right after the project is read, because the character, behaviours and rig go through
    // the same loader and would replace it as the last loaded entry.
    loader.GetLastLoadedEntry(projectEntry);
    if (project == nullptr || !project->m_stringData) {
      // A file that was not found gives null without a warning; only one that exists with the
      // wrong contents is reported.
      if (loader.WasFound())
        ReportWarning(WarningCategory::Animation,
                      "Found a project file (%s), but it was invalid (either wrong data or no string data).\n",
                      Text(fileName));
      projectEntry.Release();
      return nullptr;
    }
    character.SetProjectData(project);
    LoadCharacter(folder, *project, character, loader);
    // LoadCharacter returns nothing, so its success is judged by the setup it leaves on the
    // character.
    const hkbCharacterSetup* setup = character.GetSetup();
    if (setup != nullptr && setup->GetData() != nullptr && setup->GetData()->m_stringData) {
      graphs.reserve(graphs.size() + 20);
      root = LoadBehaviorGraph(folder, setup->GetData()->m_stringData->m_behaviorFilename.c_str(), loader, graphs);
      if (root != nullptr) {
        projectName = StripExtension(Text(fileName));
        // A behaviour without its rig is a failed project. By then projectName and graphs may
        // already be filled, so callers must go by the returned root alone.
        if (!LoadRig(folder, *project, character, loader)) root = nullptr;
      }
    } else {
      ReportWarning(WarningCategory::Animation,
                    "Failed creating a character setup or loading the data properly for %s.\n", Text(fileName));
    }
  }
  // Covers every failure after the project itself was read, so a null result never leaves the
  // caller holding the entry.
  if (root == nullptr) projectEntry.Release();
  return root;
}

void LoadCharacter(const char* folder, const hkbProjectData& project, hkbCharacter& character,
                   hkbAssetLoader& loader) {
  if (!project.m_stringData) {
    QX_REPORT("Should check for NULL string data before calling this function.");
    return;
  }
  const std::string characterFolder = JoinProjectPath(Text(folder), project.m_stringData->m_characterPath);
  const std::vector<std::string>& names = project.m_stringData->m_characterFilenames;
  if (names.empty()) {
    ReportWarning(WarningCategory::Animation, "There are no characters in %s.\n", characterFolder.c_str());
    return;
  }
  if (names.size() > 1) {
    ReportWarning(WarningCategory::Animation,
                  "There are more than one character (%d, actually) in %s, but I only read %s.\n", int(names.size()),
                  characterFolder.c_str(), names[0].c_str());
  }
  auto* data =
      dynamic_cast<hkbCharacterData*>(loader.LoadAsset(characterFolder.c_str(), names[0].c_str(), "hkbCharacterData"));
  // The character keeps whatever setup it had; callers notice the failure by looking at that.
  if (data == nullptr) return;
  auto* setup = new hkbCharacterSetup();
  setup->SetData(data);
  // Before the rig the setup has no skeleton to map onto, so this adds
  // nothing; the rig's load adds the mappers.
  LoadRetargetingSkeletonMappers(*setup, loader,
                                 JoinProjectPath(Text(folder), project.m_stringData->m_animationPath).c_str());
  character.SetSetup(setup);
  // Gives up the reference that came with new. This has to follow SetSetup, since dropping it
  // earlier would destroy the setup before the character has it.
  setup->removeReference();
}

hkbBehaviorGraph* LoadBehaviorGraph(const char* rootPath, const char* fileName, hkbAssetLoader& loader,
                                    std::vector<hkbBehaviorGraph*>& graphs) {
  // The stack starts empty for each top-level load, while graphs may already hold entries from the
  // caller and is only added to.
  std::vector<const hkbBehaviorGraph*> reading;
  return LoadBehaviorGraphOnce(rootPath, fileName, loader, graphs, reading);
}

bool LoadRig(const char* folder, const hkbProjectData& project, hkbCharacter& character, hkbAssetLoader& loader) {
  if (!project.m_stringData) {
    QX_REPORT("Should check for NULL string data before calling this function.");
    return false;
  }
  // LoadCharacter must have run first, as it creates the setup that receives the skeleton here.
  hkbCharacterSetup* setup = character.GetSetup();
  if (setup == nullptr || setup->GetData() == nullptr) {
    QX_REPORT("Should check for a valid Character setup before calling this function.");
    return false;
  }
  if (!setup->GetData()->m_stringData) {
    ReportWarning(WarningCategory::Animation, "Character at location %s has no string data.\n", Text(folder));
    return false;
  }
  const std::string path = JoinProjectPath(Text(folder), project.m_stringData->m_characterPath);
  // The skeleton has to be in the setup before the mappers are loaded, because
  // LoadRetargetingSkeletonMappers adds nothing without one. The rig comes from the character
  // folder, the mappers from the animation folder.
  setup->SetAnimationSkeleton(
      LoadAnimationSkeleton(path.c_str(), setup->GetData()->m_stringData->m_rigName.c_str(), loader, character));
  if (setup->GetAnimationSkeleton() == nullptr) return false;
  // The count is ignored: a rig whose mappers are missing or rejected still loads.
  LoadRetargetingSkeletonMappers(*setup, loader,
                                 JoinProjectPath(Text(folder), project.m_stringData->m_animationPath).c_str());
  return true;
}

int LoadRetargetingSkeletonMappers(hkbCharacterSetup& setup, hkbAssetLoader& loader, const char* folder) {
  const hkaSkeleton* skeleton = setup.GetAnimationSkeleton();
  const hkbCharacterData* data = setup.GetData();
  if (skeleton == nullptr || data == nullptr || !data->m_stringData) return 0;
  const hkbCharacterStringData& strings = *data->m_stringData;
  int added = 0;
  for (const std::string& file : strings.m_retargetingSkeletonMapperFilenames) {
    auto* mapper = dynamic_cast<hkaSkeletonMapper*>(loader.LoadAsset(folder, file.c_str(), "hkaSkeletonMapper"));
    if (mapper == nullptr) {
      ReportWarning(WarningCategory::Animation, "Could not load the retargeting skeleton mapper %s for %s.\n",
                    file.c_str(), strings.m_name.c_str());
      continue;
    }
    // The mapper poses this skeleton bone by bone, so it must be made for it.
    const hkaSkeleton* from = mapper->m_mapping.m_skeletonA;
    // The mapping runs from A to B, so B must match the character's skeleton by name, without
    // letter case, and by bone count. A only has to exist. A mapper onto a 98-bone skeleton of the
    // same name is refused for a 99-bone one.
    const hkaSkeleton* to = mapper->m_mapping.m_skeletonB;
    if (from == nullptr || to == nullptr || strcasecmp(to->m_name.c_str(), skeleton->m_name.c_str()) != 0 ||
        to->getNumBones() != skeleton->getNumBones()) {
      ReportWarning(WarningCategory::Animation,
                    "The retargeting skeleton mapper %s does not map onto %s's skeleton %s; it is not used.\n",
                    file.c_str(), strings.m_name.c_str(), skeleton->m_name.c_str());
      continue;
    }
    setup.AddRetargetingSkeletonMapper(mapper);
    ++added;
  }
  return added;
}

hkaSkeleton* LoadAnimationSkeleton(const char* path, const char* rigName, hkbAssetLoader& loader,
                                   hkbCharacter& character) {
  auto* rig = dynamic_cast<hkRootLevelContainer*>(loader.LoadAsset(path, rigName, "hkRootLevelContainer"));
  const hkaAnimationContainer* animations =
      rig != nullptr ? rig->Find<hkaAnimationContainer>("hkaAnimationContainer") : nullptr;
  // Besides giving the count, SetupRagdoll installs the ragdoll and its mappers on the character.
  // A rig with a ragdoll is expected to hold two skeletons, the animation's and the ragdoll's; a
  // rig without one holds a single skeleton.
  const size_t expected = rig != nullptr && SetupRagdoll(character, *rig) ? 2 : 1;
  // Past this check rig is known to be non-null as well, since the container was found in it; the
  // ragdoll search below dereferences it on that ground.
  if (animations == nullptr) {
    ReportWarning(WarningCategory::Animation, "Could not load skeleton file at character path: %s.\n", Text(path));
    return nullptr;
  }
  // Neither count problem returns here: an empty list falls through to the null at the end, and
  // surplus skeletons only warn.
  if (animations->m_skeletons.empty()) {
    ReportWarning(WarningCategory::Animation, "Did not find an animation skeleton in %s\\%s.\n", Text(path),
                  Text(rigName));
  } else if (animations->m_skeletons.size() > expected) {
    ReportWarning(WarningCategory::Animation, "Found too many skeletons in %s\\%s.  Expected %i, found %i\n",
                  Text(path), Text(rigName), int(expected), int(animations->m_skeletons.size()));
  }
  const hkbRagdollDriver* driver = character.GetRagdollDriver();
  const hkaSkeleton* ragdollSkeleton =
      driver != nullptr && driver->GetRagdoll() != nullptr ? driver->GetRagdoll()->m_skeleton : nullptr;
  // A character without a ragdoll driver (the animation preview's) still
  // must not take the rig's ragdoll skeleton for its animation skeleton.
  if (ragdollSkeleton == nullptr)
    if (const hkaRagdollInstance* ragdoll = rig->Find<hkaRagdollInstance>("hkaRagdollInstance"))
      ragdollSkeleton = ragdoll->m_skeleton;
  // The skeletons' order in the file does not matter: {ragdoll, animation} gives the second,
  // {animation, ragdoll} the first. With several candidates the first wins, and a rig holding
  // nothing but the ragdoll's skeleton gives null.
  for (hkaSkeleton* skeleton : animations->m_skeletons)
    if (skeleton != ragdollSkeleton) return skeleton;
  return nullptr;
}

bool SetupRagdoll(hkbCharacter& character, const hkRootLevelContainer& rig) {
  const hkaRagdollInstance* found = rig.Find<hkaRagdollInstance>("hkaRagdollInstance");
  // The result tells whether the rig holds a usable ragdoll, not whether it was installed: without
  // a driver or a setup the steps below are skipped and the answer is still true.
  if (found == nullptr || found->m_skeleton == nullptr) return false;
  hkbRagdollDriver* driver = character.GetRagdollDriver();
  if (driver != nullptr) {
    // The driver gets a new instance built from the rig's parts rather than the loaded object
    // itself. Its skeleton is the rig's, which lets LoadAnimationSkeleton recognise it by pointer.
    auto* ragdoll =
        new hkaRagdollInstance(found->m_rigidBodies, found->m_constraints, found->m_skeleton, found->m_boneToRigidBodyMap);
    driver->SetRagdoll(ragdoll);
    ragdoll->removeReference();
  }
  if (hkbCharacterSetup* setup = character.GetSetup()) {
    // Passing the previous mapper to Find continues the search after it, so all mappers in the rig
    // are looked at. The side on which the ragdoll's skeleton stands decides the direction, and if
    // several fit one direction the last is kept.
    for (hkaSkeletonMapper* mapper = rig.Find<hkaSkeletonMapper>("hkaSkeletonMapper"); mapper != nullptr;
         mapper = rig.Find<hkaSkeletonMapper>("hkaSkeletonMapper", mapper)) {
      if (mapper->m_mapping.m_skeletonA == found->m_skeleton) setup->SetRagdollToAnimationSkeletonMapper(mapper);
      if (mapper->m_mapping.m_skeletonB == found->m_skeleton) setup->SetAnimationToRagdollSkeletonMapper(mapper);
    }
  }
  if (driver != nullptr) {
    driver->m_addRagdollToWorld = false;
    driver->m_ragdollFromRig = true;
  }
  return true;
}

// ---- editor entry points ----

bool GetRootBehaviorPath(const char* folder, const char* fileName, std::string& out) {
  // Cleared first, so out is empty whenever the result is false.
  out.clear();
  QXResourceAssetLoader loader;
  const auto* project = dynamic_cast<hkbProjectData*>(loader.LoadAsset(folder, fileName, "hkbProjectData"));
  if (project == nullptr || !project->m_stringData) {
    if (loader.WasFound())
      ReportWarning(WarningCategory::Animation,
                    "Found a project file (%s), but it was invalid (either wrong data or no string data).\n",
                    Text(fileName));
    return false;
  }
  // The name comes from the project file itself, whereas LoadProject takes the behaviour file
  // named by the character data. The behaviour is not opened here, so true does not prove that it
  // exists.
  const std::vector<std::string>& behaviors = project->m_stringData->m_behaviorFilenames;
  if (behaviors.empty()) return false;
  if (behaviors.size() > 1) {
    ReportWarning(WarningCategory::Animation,
                  "When attempting to resolve root behavior name (most likely for using the idle manager), project "
                  "%s was found to have more than one behavior.  Choosing first one (%s) to return.\n",
                  Text(fileName), behaviors[0].c_str());
  }
  // Folder "P", behaviour path "Behaviors" and first name "Root.hkx" give "P\Behaviors\Root.hkx".
  out = JoinProjectPath(JoinProjectPath(Text(folder), project->m_stringData->m_behaviorPath), behaviors[0]);
  return true;
}

bool LoadBehaviorFile(const char* path, hkbBehaviorGraph*& graph, std::vector<QXEntryHandle>& entries,
                      std::vector<std::string>& events) {
  graph = nullptr;
  QXString folder;
  QXString file;
  SplitPathAndFileName(Text(path), folder, file);
  QXString parent;
  QXString last;
  // The path is split twice because referenced behaviours are read relative to the same root as
  // the first file, under names that include their folder. "P\Behaviors\Root.hkx" is thus loaded
  // as "Behaviors\Root.hkx" under "P".
  SplitPathAndFileName(Text(folder.c_str()), parent, last);
  const std::string name = JoinProjectPath(Text(last.c_str()), Text(file.c_str()));
  std::vector<hkbBehaviorGraph*> graphs;
  graphs.reserve(20);
  {
    // The entries join the caller's list, so the graphs can still be read below after this loader
    // is gone.
    QXResourceAssetLoader loader(&entries);
    graph = LoadBehaviorGraph(Text(parent.c_str()), name.c_str(), loader, graphs);
  }
  if (graph == nullptr) return false;
  // Names are compared exactly, unlike in QXhkbNameMap, so "Walk" and "walk" are both listed.
  // Names already in events on entry are kept and not repeated.
  for (const hkbBehaviorGraph* loaded : graphs) {
    const hkbBehaviorGraphStringData* strings = loaded->GetStringData();
    if (strings == nullptr) continue;
    for (const std::string& event : strings->m_eventNames)
      if (std::find(events.begin(), events.end(), event) == events.end()) events.push_back(event);
  }
  return true;
}

bool LoadPreviewCharacter(const char* projectPath, PreviewSkeleton& skeleton, std::vector<std::string>& names) {
  names.clear();
  // Both outputs are reset before anything can fail, so no skeleton or names from an earlier
  // project remain.
  skeleton = PreviewSkeleton();
  QXString folder;
  QXString file;
  SplitPathAndFileName(Text(projectPath), folder, file);
  QXResourceAssetLoader loader;
  auto* project = dynamic_cast<hkbProjectData*>(loader.LoadAsset(folder.c_str(), file.c_str(), "hkbProjectData"));
  if (project == nullptr || !project->m_stringData) {
    if (loader.WasFound())
      ReportWarning(WarningCategory::Animation,
                    "Found a project file (%s), but it was invalid (either wrong data or no string data).\n",
                    Text(file.c_str()));
    return false;
  }
  bool result = false;
  // A temporary character, needed only because the loading steps store their results in its setup.
  auto* character = new hkbCharacter();
  LoadCharacter(folder.c_str(), *project, *character, loader);
  const hkbCharacterSetup* setup = character->GetSetup();
  if (setup != nullptr && setup->GetData() != nullptr && setup->GetData()->m_stringData) {
    QXResourceAssetLoader rigLoader;
    QXEntryHandle rig;
    if (LoadRig(folder.c_str(), *project, *character, rigLoader) && rigLoader.GetLastLoadedEntry(rig)) {
      skeleton.m_skeleton = setup->GetAnimationSkeleton();
      skeleton.m_entry = rig;
      result = true;
    }
    // Copied outside the rig's check, so the animation names are available even when the result is
    // false.
    names = setup->GetData()->m_stringData->m_animationNames;
  }
  // setup is a plain pointer obtained from this character, so everything wanted from it has to be
  // taken before this release.
  character->removeReference();
  return result;
}

bool LoadAnimationBinding(const char* path, PreviewBinding& out) {
  out = PreviewBinding();
  QXResourceAssetLoader loader;
  auto* binding = dynamic_cast<hkaAnimationBinding*>(loader.LoadAsset("", path, "hkaAnimationBinding"));
  QXEntryHandle entry;
  // A binding without a handle to its entry is refused, because nothing would then keep the
  // pointer valid once the loader is gone. out stays empty in that case.
  if (binding == nullptr || !loader.GetLastLoadedEntry(entry)) return false;
  out.m_binding = binding;
  out.m_entry = entry;
  return true;
}

}  // namespace QXhkbUtils

bool FindProjectRootBehavior(const char* projectFolder, const char* projectFile, std::string& out) {
  // An invalid project or one without string data has already caused a more specific warning in
  // there; a missing file or an empty behaviour list is reported only by the one below.
  if (QXhkbUtils::GetRootBehaviorPath(projectFolder, projectFile, out)) return true;
  ReportWarning(WarningCategory::Animation, "Could not find root behavior for project %s/%s.  Is this set up properly?",
                projectFolder != nullptr ? projectFolder : "", projectFile != nullptr ? projectFile : "");
  return false;
}
