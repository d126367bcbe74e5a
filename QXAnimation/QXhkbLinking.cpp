// QXhkbUtils' linking of a project's behaviour graphs and its name tables.

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "Platform/Havok/hkbCharacterSetup.h"
#include "Platform/Havok/hkbStateMachine.h"
#include "Platform/Win32/Win32Thread.h"
#include "QXAnimation/QXAnimationStatics.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/QXIStateManagerModifier.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/QXiStateTaggingUtils.h"
#include "QXAnimation/QXhkbCompileExpressionFunctor.h"
#include "QXAnimation/QXhkbUtils.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/MessageHandler.h"

namespace QXhkbUtils {

namespace {

// State IDs come from the behaviour files: a table for a larger one is refused.
constexpr int32_t kMaxStateId = 1 << 20;

// Lets null C strings go into paths and %s arguments as empty text.
const char* LinkText(const char* text) { return text != nullptr ? text : ""; }

// Links one graph's names and hands it the maps.
void LinkGraph(hkbBehaviorGraph& graph, hkbSymbolLinker& attributes, hkbSymbolLinker& variables,
               hkbSymbolLinker& events, hkbSymbolLinker& properties) {
  // Set before the early return, so a graph without string data counts as linked although it gets
  // no maps.
  graph.m_isLinked = true;
  const hkbBehaviorGraphStringData* strings = graph.GetStringData();
  if (strings == nullptr) return;
  // Link returns a map with a reference for the caller; once the graph's setter has taken the map,
  // that reference is dropped here.
  auto hand = [](hkbSymbolIdMap* map, void (hkbBehaviorGraph::*set)(hkbSymbolIdMap*), hkbBehaviorGraph& to) {
    (to.*set)(map);
    map->removeReference();
  };
  hand(attributes.Link(strings->m_attributeNames), &hkbBehaviorGraph::SetAttributeIdMap, graph);
  hand(variables.Link(strings->m_variableNames), &hkbBehaviorGraph::SetVariableIdMap, graph);
  hand(events.Link(strings->m_eventNames), &hkbBehaviorGraph::SetEventIdMap, graph);
  hand(properties.Link(strings->m_characterPropertyNames), &hkbBehaviorGraph::SetCharacterPropertyIdMap, graph);
}

// Adds a graph's names to the linkers without touching the graph.
void AddNames(const hkbBehaviorGraph& graph, hkbSymbolLinker& variables, hkbSymbolLinker& events,
              hkbSymbolLinker& properties) {
  const hkbBehaviorGraphStringData* strings = graph.GetStringData();
  if (strings == nullptr) return;
  // The maps are thrown away at once; the call is made for its effect on the linker, which then
  // knows the names.
  variables.Link(strings->m_variableNames)->removeReference();
  events.Link(strings->m_eventNames)->removeReference();
  properties.Link(strings->m_characterPropertyNames)->removeReference();
}

// When names is given it must already have one slot per linked name, because it is written by
// index.
void BuildNameMap(const hkbSymbolLinker& linker, QXhkbNameMap& map, std::vector<std::string>* names,
                  const char* projectName, const char* warning) {
  // The map ignores case: a name linked before in another capitalisation is
  // warned of and its key gives way to the later index and spelling.
  for (size_t i = 0; i < linker.GetNumNames(); ++i) {
    const std::string& name = linker.GetName(i);
    if (names != nullptr) (*names)[i] = name;
    // Erased first because emplace would keep an existing key. With "Speed" at 3 and "speed" at 7,
    // the map ends with "speed" at 7, while names keeps both spellings.
    if (map.erase(name) != 0) ReportWarning(WarningCategory::Animation, warning, LinkText(projectName), name.c_str());
    map.emplace(name, int32_t(i));
  }
}

}  // namespace

// Links the project's graphs once per loaded root file, then links the character's property names
// against the same properties linker. The returned map carries a reference the caller must
// release; it is null when the character has no setup data or strings.
hkbSymbolIdMap* LinkProject(hkbBehaviorGraph* root, const std::vector<hkbBehaviorGraph*>& graphs, const char* folder,
                            hkbCharacter& character, hkbSymbolLinker& events, hkbSymbolLinker& variables) {
  const hkbCharacterSetup* setup = character.GetSetup();
  const hkbCharacterData* data = setup != nullptr ? setup->GetData() : nullptr;
  QXEntryHandle entry;
  if (data != nullptr && data->m_stringData) {
    const std::string path = JoinProjectPath(LinkText(folder), data->m_stringData->m_behaviorFilename);
    char buffer[QXhkbHkxDB::kMaxPath];
    const QXhkbHkxDB::CArgs args;
    // The entry is wanted for the link state in its data, which is shared by all who load this
    // root file. The result code is not looked at, since an entry without data is handled by the
    // call below.
    QXhkbHkxDB::RequestEntryByID(QXResource::ID(QXhkbHkxDB::MakePath(path.c_str(), buffer)), entry, true, 0, &args);
  }
  hkbSymbolLinker properties;
  // True means this call did not link the graphs itself, so the linkers are still empty of their
  // names and are filled here without changing the graphs.
  if (LinkOrBlockUntilLinked(entry, root, graphs, character, events, variables, properties)) {
    for (const hkbBehaviorGraph* graph : graphs)
      if (graph != nullptr) AddNames(*graph, variables, events, properties);
  }
  hkbSymbolIdMap* map = nullptr;
  if (data != nullptr && data->m_stringData) {
    // Linked after the graphs' names, so the properties linker already holds those when the
    // character's names are matched.
    map = properties.Link(data->m_stringData->m_characterPropertyNames);
  }
  return map;
}

// Returns false to the one caller that did the linking, whose linkers are then filled, and true to
// the others, including when there is no data or the state is invalid. Callers that find linking
// under way wait until it is over.
bool LinkOrBlockUntilLinked(const QXEntryHandle& entry, hkbBehaviorGraph* root,
                            const std::vector<hkbBehaviorGraph*>& graphs, hkbCharacter& character,
                            hkbSymbolLinker& events, hkbSymbolLinker& variables, hkbSymbolLinker& properties) {
  QXhkbHkxDB::DBData* data = entry.Get() != nullptr ? QXhkbHkxDB::GetData(entry.Get()) : nullptr;
  if (data == nullptr) {
    QX_REPORT("Precondition: Calling LinkOrBlockUntilLinked while load in progress?");
    return true;
  }
  for (uint32_t polls = 0;;) {
    uint32_t state = data->m_linkState.load();
    if (state == 2) return true;
    if (state == 0) {
      // Several threads can read 0, but just one exchange succeeds; the losers go round again and
      // find 1 or 2.
      if (data->m_linkState.compare_exchange_strong(state, 1)) break;
      continue;
    }
    if (state != 1) {
      QX_REPORT("Precondition: Invalid prepare state");
      return true;
    }
    // Yields for the first 10000 polls, then sleeps 1 ms each time, so a long link does not keep a
    // core busy.
    Sleep(polls++ < 10000 ? 0 : 1);
  }
  // Local to this call: attribute names are needed while linking and are not handed back to the
  // caller.
  hkbSymbolLinker attributes;
  // Linking comes first because the later steps work on graphs whose names already have their
  // global indices.
  LinkBehaviorGraphs(graphs, attributes, variables, events, properties);
  if (root != nullptr) root->PrepareAfterLinking();
  if (root != nullptr) AssignNodeIds(*root);
  // The iState tagging generators give their states listeners.
  if (root != nullptr) QXiStateTaggingUtils::TagGraph(character, root);
  // The character gets its own copy of the graph after linking: the loaded
  // graph, which every copy shares the compiled conditions of, is compiled.
  CompileExpressions(character, root != nullptr ? root : character.GetBehavior());
  // Variables are not clamped.
  if (root != nullptr && root->m_data != nullptr) {
    // Emptying both lists takes the limits away from the loaded root graph, before any copy is
    // made from it.
    root->m_data->m_wordMinVariableValues.clear();
    root->m_data->m_wordMaxVariableValues.clear();
  }
  // Has to stay last: waiting threads go on as soon as they read 2 and expect finished graphs.
  data->m_linkState.store(2);
  return false;
}

// Links the graphs in list order and then gathers their initial variable values in the first one,
// the root. Nothing is linked when the list is empty or its first graph is null; later null graphs
// are skipped.
void LinkBehaviorGraphs(const std::vector<hkbBehaviorGraph*>& graphs, hkbSymbolLinker& attributes,
                        hkbSymbolLinker& variables, hkbSymbolLinker& events, hkbSymbolLinker& properties) {
  if (graphs.empty() || graphs[0] == nullptr) return;
  for (hkbBehaviorGraph* graph : graphs)
    if (graph != nullptr) LinkGraph(*graph, attributes, variables, events, properties);
  // The root's value set: every graph's initial word values at their global indices.
  hkbBehaviorGraph& root = *graphs[0];
  // Sized only now, because each graph linked above may have added variable names.
  root.m_variableValueSet.assign(variables.GetNumNames(), 0);
  // Walked backwards so that earlier graphs overwrite later ones and the root has the last word: a
  // variable that starts at 7 in a subgraph and at 5 in the root ends as 5.
  for (auto it = graphs.rbegin(); it != graphs.rend(); ++it) {
    const hkbBehaviorGraph* graph = *it;
    if (graph == nullptr || graph->m_data == nullptr || graph->GetVariableIdMap() == nullptr) continue;
    const std::vector<int32_t>& values = graph->m_data->m_wordVariableValues;
    for (size_t local = 0; local < values.size(); ++local) {
      const int32_t global = graph->GetVariableIdMap()->GetGlobal(int32_t(local));
      // Values whose local index has no global one, or one outside the set, are dropped.
      if (global >= 0 && size_t(global) < root.m_variableValueSet.size()) root.m_variableValueSet[size_t(global)] = values[local];
    }
  }
}

// Numbers the nodes reached from the root generator from 0 upwards, and on the same walk registers
// state machines and state manager listeners. It must run before the graph is activated.
void AssignNodeIds(hkbBehaviorGraph& root) {
  if (root.IsActive()) QX_REPORT("Precondition:  This should be called before the behavior graph has been activated.");
  int32_t count = 0;
  NodeWalk walk(root.m_rootGenerator, 0);
  while (hkbNode* node = walk.Next()) {
    // Set before the machine is recorded below, since that table is keyed by this ID.
    node->m_id = int16_t(count++);
    // A state manager listens to the states its table names.
    auto* manager = dynamic_cast<QXIStateManagerModifier*>(node);
    if (manager == nullptr) {
      // Wildcard transitions find their machine again by its ID.
      if (auto* machine = dynamic_cast<hkbStateMachine*>(node); machine != nullptr && root.m_globalTransitionData)
        root.m_globalTransitionData->m_stateMachineIdMap[machine->m_id] = machine;
      continue;
    }
    // The table names a state by machine and state ID; each state that matches gets the manager's
    // listener, and entries that do not point at a state machine are passed over.
    for (const QXIStateManagerModifier::QXiStateData& entry : manager->m_stateData) {
      auto* machine = dynamic_cast<hkbStateMachine*>(entry.m_pStateMachine);
      if (machine == nullptr) continue;
      for (hkbStateMachineStateInfo* state : machine->m_states)
        if (state != nullptr && state->m_stateId == entry.m_StateID) state->AddListener(manager->GetStateListener());
    }
  }
  root.m_numStaticNodes = count;
  // Later IDs continue after the static ones: 40 nodes take 0 to 39 and the next unique ID is 40.
  // The pool is emptied so that no earlier ID is handed out again.
  root.m_nextUniqueId = count;
  root.m_uniqueIdPool.clear();
}

void BuildEventNameTable(const hkbSymbolLinker& events, QXhkbNameMap& map,
                         std::vector<std::string>& names, const char* projectName) {
  // Sized up front because BuildNameMap writes the names by index, which makes the position in
  // names the event's global ID.
  names.assign(events.GetNumNames(), std::string());
  BuildNameMap(events, map, &names, projectName, "Project %s's event name %s linked with a different capitalization already");
}

// Keeps no list of spellings, only the map from name to index.
void BuildVariableNameMap(const hkbSymbolLinker& variables, QXhkbNameMap& map,
                          const char* projectName) {
  BuildNameMap(variables, map, nullptr, projectName,
               "Project %s's variable name %s linked with a different capitalization already");
}

// Builds a table from state ID to state name. A state is a variable whose name starts with the
// iState prefix; the rest of the name is the state's name and the variable's initial value is its
// ID. The value set must have been filled by LinkBehaviorGraphs, or the IDs fall back to 0.
void BuildStateNames(const hkbBehaviorGraph* graph, const QXhkbNameMap& variables,
                     std::vector<std::string>& stateNames) {
  const std::vector<int32_t>* values = GetVariableValueSet(graph);
  if (values == nullptr) return;
  const char* statePrefix = QXAnimationNames::IStateVariablePrefix().c_str();
  const size_t prefix = QXAnimationNames::IStateVariablePrefix().GetLength();
  std::vector<std::pair<std::string, int32_t>> states;
  int32_t highest = -1;
  // In index order, so that a later variable with the same ID wins.
  std::map<int32_t, std::string> byIndex;
  for (const auto& [name, index] : variables) byIndex.emplace(index, name);
  for (const auto& [index, name] : byIndex) {
    // The prefix is compared without case, and a name that is nothing but the prefix is no state.
    if (name.size() <= prefix || strncasecmp(name.c_str(), statePrefix, prefix) != 0) continue;
    const std::string state = name.substr(prefix);
    // A variable whose index lies outside the value set gets ID 0.
    int32_t id = index >= 0 && size_t(index) < values->size() ? (*values)[size_t(index)] : 0;
    if (id < 0) {
      ReportWarning(WarningCategory::Animation,
                    "Something went wrong with creating the state ID for %s, got %d. (must be between 0 and INT_MAX)",
                    state.c_str(), id);
      id = 0;
    }
    highest = std::max(highest, id);
    states.emplace_back(state, id);
  }
  // Still -1 when no state was found, and the table is then left as it was.
  if (highest < 0) return;
  // IDs come from the file: the table is as long as the highest one needs.
  if (highest >= kMaxStateId) {
    ReportWarning(WarningCategory::Animation, "State ID %d is too large for the state name table; no state names are kept.",
                  highest);
    return;
  }
  // IDs 0, 2 and 5 give six slots, of which 1, 3 and 4 get no name here.
  stateNames.resize(size_t(highest) + 1);
  // Fewer slots than states proves that an ID is shared: IDs 0, 1 and 1 give two slots for three
  // states.
  if (stateNames.size() < states.size())
    ReportWarning(WarningCategory::Animation, "Somehow the MaxID is less than the # of states, were state ID's accidentally reused?");
  for (const auto& [state, id] : states) stateNames[size_t(id)] = state;
}

// Returns a pointer into the graph, so it is valid only while the graph lives and its set is not
// resized.
const std::vector<int32_t>* GetVariableValueSet(const hkbBehaviorGraph* graph) {
  return graph != nullptr ? &graph->m_variableValueSet : nullptr;
}

}  // namespace QXhkbUtils

namespace QXhkbUtils {

// Copies the loaded graph for one character and makes the copy its behaviour. The root is not
// changed, so it can serve further characters.
hkbBehaviorGraph* CloneBehaviorGraph(hkbCharacter& character, const hkbBehaviorGraph& root) {
  hkbBehaviorGraph* clone = root.Clone();
  // A missing setting counts as switched on. Both seed words get the same random value.
  if (AnimationSettings::RandomizeGraphSeed() == nullptr || AnimationSettings::RandomizeGraphSeed()->GetBool()) {
    const uint32_t seed = GetSharedRandomNumberGenerator().GetRandom(0xFFFFFFFFu);
    clone->m_pseudoRandomSeed[0] = seed;
    clone->m_pseudoRandomSeed[1] = seed;
  }
  // Handed over after seeding, so the character does not get a graph whose seed is still to
  // change.
  character.SetBehavior(clone);
  return clone;
}

}  // namespace QXhkbUtils
