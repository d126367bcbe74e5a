#pragma once
// QXhkbUtils: reading behaviour projects out of the .hkx file database and
// assembling the behaviour kit's character objects from them: the project,
// its character setup, the behaviour graph with every behaviour it
// references, and the rig (animation skeleton and, when the rig holds one,
// the ragdoll). Warnings are ANIMATION's. Runs on the thread that builds the
// graph; loaders are never shared between threads.

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "Platform/Havok/hkRootLevelContainer.h"
#include "Platform/Havok/hkaAnimationBinding.h"
#include "Platform/Havok/hkaSkeleton.h"
#include "Platform/Havok/hkbAssetLoader.h"
#include "Platform/Havok/hkbAnimationBindingSet.h"
#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbClipGenerator.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbCharacterData.h"
#include "Platform/Havok/hkbProjectData.h"
#include "Platform/Havok/hkbSymbolLinker.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbGraphInspection.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXCore/QXTObjectArena.h"
#include "QXMain/QXEntryHandle.h"

class NiAVObject;

namespace QXhkbUtils {

// Visits every node reachable from a root exactly once, breadth first,
// asking each node for its children under the walk's child flags.
class NodeWalk {
 public:
  NodeWalk(hkbNode* root, uint32_t childFlags);
  // The next node, null when the walk is over.
  hkbNode* Next();
  // Ends the walk (Next answers null from now on).
  void Stop();

 private:
  // The first-in first-out list of nodes met but not yet handed out.
  struct PendingNode {
    hkbNode* m_node = nullptr;
    PendingNode* m_next = nullptr;
  };
  void Push(hkbNode* node);

  uint32_t m_flags;
  QXTObjectArena<PendingNode> m_pendingNodes;
  PendingNode* m_head = nullptr;
  PendingNode* m_tail = nullptr;
  std::unordered_set<const hkbNode*> m_seen;
};

// folder and name joined with one backslash (none when the folder is empty
// or ends in a separator) and normalised ('.' and '..' components); the
// joined text when the normalisation fails.
std::string JoinProjectPath(const std::string& folder, const std::string& name);

// The project's root behaviour graph (the character set up on character,
// its rig read), null when any step fails. projectEntry receives the
// project's entry (the caller holds it as long as it uses the graph),
// projectName the file name without its extension; graphs receives every
// behaviour graph read (the root first).
hkbBehaviorGraph* LoadProject(const char* folder, const char* fileName, hkbCharacter& character,
                              QXEntryHandle& projectEntry, std::string& projectName,
                              std::vector<hkbBehaviorGraph*>& graphs);
void LoadCharacter(const char* folder, const hkbProjectData& project, hkbCharacter& character,
                   hkbAssetLoader& loader);
hkbBehaviorGraph* LoadBehaviorGraph(const char* rootPath, const char* fileName, hkbAssetLoader& loader,
                                    std::vector<hkbBehaviorGraph*>& graphs);
bool LoadRig(const char* folder, const hkbProjectData& project, hkbCharacter& character, hkbAssetLoader& loader);
hkaSkeleton* LoadAnimationSkeleton(const char* path, const char* rigName, hkbAssetLoader& loader,
                                   hkbCharacter& character);
bool SetupRagdoll(hkbCharacter& character, const hkRootLevelContainer& rig);
// Adds to the setup the retargeting skeleton mappers its character data
// names (files under folder, read through loader): only once the setup has
// its animation skeleton, and only mappers onto that skeleton (same name and
// bone count); each other file is warned about. The number added.
int LoadRetargetingSkeletonMappers(hkbCharacterSetup& setup, hkbAssetLoader& loader, const char* folder);

// The project's root behaviour: folder + behaviorPath + the first of its
// behaviorFilenames (true). More than one is warned about; none, no string
// data or no project gives false.
bool GetRootBehaviorPath(const char* folder, const char* fileName, std::string& out);

// One behaviour file with the behaviours it references: graph receives it,
// entries the files read (held), events every graph's event names (in
// order, each once). False when the behaviour cannot be read.
bool LoadBehaviorFile(const char* path, hkbBehaviorGraph*& graph, std::vector<QXEntryHandle>& entries,
                      std::vector<std::string>& events);

// For the animation preview: the project file's animation skeleton with a
// handle to the rig's entry (which keeps it valid), and the character's
// animation names (appended to names). False when the project, its
// character or its rig cannot be read; the names are kept when only the rig
// fails.
struct PreviewSkeleton {
  hkaSkeleton* m_skeleton = nullptr;
  QXEntryHandle m_entry;
};
bool LoadPreviewCharacter(const char* projectPath, PreviewSkeleton& skeleton, std::vector<std::string>& names);

// For the animation preview: the first binding of an animation file, with a
// handle to its entry.
struct PreviewBinding {
  hkaAnimationBinding* m_binding = nullptr;
  QXEntryHandle m_entry;
};
bool LoadAnimationBinding(const char* path, PreviewBinding& out);

// ---- linking and name tables ----

// Links the project's behaviour graphs once per loaded root behaviour file
// (the first caller links, others wait) and fills the linkers with every
// graph's names either way. The character data's property map (a new
// reference the caller owns), null without character string data.
hkbSymbolIdMap* LinkProject(hkbBehaviorGraph* root, const std::vector<hkbBehaviorGraph*>& graphs, const char* folder,
                            hkbCharacter& character, hkbSymbolLinker& events, hkbSymbolLinker& variables);
// False when this call linked; true when it did not (already linked, or the
// entry is not loaded).
bool LinkOrBlockUntilLinked(const QXEntryHandle& entry, hkbBehaviorGraph* root,
                            const std::vector<hkbBehaviorGraph*>& graphs, hkbCharacter& character,
                            hkbSymbolLinker& events, hkbSymbolLinker& variables, hkbSymbolLinker& properties);
void LinkBehaviorGraphs(const std::vector<hkbBehaviorGraph*>& graphs, hkbSymbolLinker& attributes,
                        hkbSymbolLinker& variables, hkbSymbolLinker& events, hkbSymbolLinker& properties);
void AssignNodeIds(hkbBehaviorGraph& root);
void BuildEventNameTable(const hkbSymbolLinker& events, QXhkbNameMap& map,
                         std::vector<std::string>& names, const char* projectName);
void BuildVariableNameMap(const hkbSymbolLinker& variables, QXhkbNameMap& map,
                          const char* projectName);
void BuildStateNames(const hkbBehaviorGraph* graph, const QXhkbNameMap& variables,
                     std::vector<std::string>& stateNames);
// The character's own copy of the project's root behaviour (a new reference
// the caller owns), set as the character's behaviour. With
// "bRandomizeGraphSeed:Animation" on, both words of its random seed get one
// value from the shared random number generator.
hkbBehaviorGraph* CloneBehaviorGraph(hkbCharacter& character, const hkbBehaviorGraph& root);
// The graph's variable word values by global index, null for a null graph.
const std::vector<int32_t>* GetVariableValueSet(const hkbBehaviorGraph* graph);

// ---- animation bindings ----

using EventNameMap = QXhkbNameMap;

// Fills the character's binding set (its setup's) from the animation files
// (read now through a loader whose files join loadedEntries, or left empty
// for later), points the graph's clips at their entries and checks the
// result when the files were read. The number of bindings.
int32_t LoadCharacterAnimations(const char* folder, hkbCharacter& character, hkbBehaviorGraph* graph, bool loadNow,
                                const EventNameMap& events, std::vector<QXEntryHandle>* loadedEntries);
void BindCharacterAnimations(const char* folder, const hkbProjectData* project, const hkbCharacterData* data,
                             hkbBehaviorGraph* graph, hkbAssetLoader& loader, const EventNameMap& events,
                             hkbAnimationBindingSet* set);
void BindClipGenerators(const hkbCharacterStringData* strings, hkbAnimationBindingSet* set, hkbAssetLoader& loader,
                        hkbBehaviorGraph* graph, const char* animationFolder, const EventNameMap& events);
// Once per set: one entry per animation name, with the triggers of its
// annotations ("Event" or "Event.payload").
void BuildAnimationBindings(const hkbCharacterStringData* strings, hkbAnimationBindingSet* set, hkbAssetLoader& loader,
                            const char* animationFolder, const EventNameMap& events);
// The clip's own binding's annotations that name an event become clip
// triggers (event IDs through eventIdMap when given).
void ConvertClipAnnotations(hkbClipGenerator& clip, const EventNameMap& events, const hkbSymbolIdMap* eventIdMap);
// Gives every synchronized clip generator of graph whose clip has a binding
// a slot of its own in the character's binding set (appended after the
// animations) and prepares its role binding there. False without a set.
bool BindSynchronizedClips(hkbBehaviorGraph* graph, hkbCharacter& character, const EventNameMap& events);
// Warns of animations that did not load, have more tracks than the skeleton
// has bones, and clips whose binding index has no entry.
void ValidateAnimationBindings(const hkbCharacter& character, hkbBehaviorGraph* graph);
// The resource ID of every animation's file in table (as long as the
// character's animation names).
void GetAnimationFileIDs(const char* folder, const hkbCharacter& character,
                         std::vector<QXhkbHkxDB::ProjectDBData::AnimationFile>& table);
// The key of an animation name: from its last backslash on, lower-cased.
std::string AnimationKey(const std::string& name);

// ---- prospective clips ----

// A state a transition leads to: the machine, the state's ID and the
// behaviour graph that becomes current below it (null: the same one).
struct TransitionTarget {
  hkbStateMachine* m_stateMachine = nullptr;
  int32_t m_stateId = 0;
  hkbBehaviorGraph* m_behavior = nullptr;
};
// The clips the events (project indices, in order) would start: each event
// follows the transitions it fires from the state the previous one reached.
// False when the events fire no transition (or the character has no graph).
bool GetProspectiveEventClips(hkbCharacter& character, const std::vector<int32_t>& events,
                              std::vector<QXhkbAnimationGraph::ProspectiveClip>& out);
// The targets of the transitions the event fires from fromState (-1: the
// machine's current state); true when any was found.
bool FindTransitionsForEvent(GraphInspectionContext& context, hkbStateMachine& machine, int32_t fromState,
                             int32_t eventIndex, std::vector<TransitionTarget>& out);
// The transition's target within machine; false, with a warning, when the
// machine has no such state.
bool ResolveTransitionTarget(hkbStateMachine& machine, hkbBehaviorGraph* graph,
                             const hkbStateMachineTransitionInfo& transition, TransitionTarget& out);

// ---- bones ----
// out[i] := the node under root named as skeleton bone i (case as the
// scene graph has it), null where there is none.
void MapSkeletonBones(const hkaSkeleton& skeleton, NiAVObject* root, std::vector<NiAVObject*>& out);
// The bone LOD table from the model's "QXBoneLOD" extra data: per entry
// {distance squared, 1 + the bone's index, whether that reaches boneLimit},
// sorted by distance; entries without a distance or a known bone warn.
void BuildBoneLODTable(const hkaSkeleton& skeleton, NiAVObject* root, uint16_t boneLimit,
                       std::vector<QXhkbAnimationGraph::BoneLOD>& out);
// Writes the first count transforms of pose onto the mapped nodes
// (translation and rotation; the nodes' scale stays).
void CopyPoseToBones(const std::vector<hkQsTransform>& pose, size_t count, const std::vector<NiAVObject*>& bones);
// Removes every transform controller from every node under root (root included).
void RemoveTransformControllers(NiAVObject* root);
// index := the one bone without a parent (-1 in parentIndices); false when
// none has one (index -1) or a second one does (index keeps the first).
bool FindRootBone(const std::vector<int16_t>& parentIndices, int32_t& index);
}  // namespace QXhkbUtils

// The root behaviour's path of the behaviour project (project folder, project
// file) in out; when the project gives none, the ANIMATION warning "Could not
// find root behavior for project %s/%s.  Is this set up properly?" and false.
bool FindProjectRootBehavior(const char* projectFolder, const char* projectFile, std::string& out);
