/*
 * Builds a holder's animation graph manager from project paths, swaps it in or out, and passes
 * variable, event, target and physics world requests on to it. Creation runs one way: load the
 * graphs, wrap them in a manager, hand it to ChangeAnimationGraphManager, then activate it.
 * Operations on the current manager first fetch it through GetAnimationGraphManager into a local
 * smart pointer, which keeps it alive for the call, and give up quietly or with a warning when
 * there is none. Work on single graphs is done by the small visitors below, which the manager
 * calls while it holds its graphs lock.
 */
#include "QRNShared/Animation/IAnimationGraphManagerHolder.h"

#include <bit>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFixedString.h"

namespace {

// The memory context of animation work.
constexpr uint32_t kAnimationMemoryContext = 55;

// Gives the same world to each graph it visits. A null world is passed on as it is, which is how
// graphs are taken out of their world.
class WorldSetter : public QXAnimationGraphManager::GraphVisitor {
 public:
  explicit WorldSetter(phxWorld* world) : m_world(world) {}
  uint32_t Visit(QXhkbAnimationGraph* graph) override {
    graph->SetWorld(m_world);
    return 1;
  }

 private:
  phxWorld* m_world;
};

// Tells the holder about every graph of manager.
class FootIkNotifier : public QXAnimationGraphManager::GraphVisitor {
 public:
  FootIkNotifier(IAnimationGraphManagerHolder& holder, bool attach) : m_holder(holder), m_attach(attach) {}
  uint32_t Visit(QXhkbAnimationGraph* graph) override {
    // The flag is passed by the address of a member of this short-lived visitor, so an override
    // must read it during the call and not keep the pointer.
    m_holder.PostChangeAnimationGraphManager(&m_attach, graph);
    return 1;
  }

 private:
  IAnimationGraphManagerHolder& m_holder;
  bool m_attach;
};

// Reads one variable of the active graph.
class GraphVariableReader : public QXAnimationGraphManager::GraphVisitor {
 public:
  // One of word and flag is non-null, and Visit picks the typed getter by testing word. m_found
  // stays false when no graph is visited, so a manager without an active graph reads as "not
  // found".
  GraphVariableReader(const char* name, int32_t* word, bool* flag) : m_name(name), m_word(word), m_flag(flag) {}
  uint32_t Visit(QXhkbAnimationGraph* graph) override {
    m_found = m_word != nullptr ? graph->GetVariableWord(m_name, *m_word) : graph->GetVariableBool(m_name, *m_flag);
    return 1;
  }
  bool Found() const { return m_found; }

 private:
  const char* m_name;
  int32_t* m_word;
  bool* m_flag;
  bool m_found = false;
};

// Writes the same 32 bits to each graph it visits. It reports nothing back, so the caller can't
// tell from it which graphs took the value.
class GraphVariableWriter : public QXAnimationGraphManager::GraphVisitor {
 public:
  GraphVariableWriter(const char* name, int32_t value) : m_name(name), m_value(value) {}
  uint32_t Visit(QXhkbAnimationGraph* graph) override {
    graph->SetVariableWord(m_name, m_value);
    return 1;
  }

 private:
  const char* m_name;
  int32_t m_value;
};

// Writes straight into the caller's string during the visit, so the string keeps its old content
// when no graph is visited.
class ProjectNameReader : public QXAnimationGraphManager::GraphVisitor {
 public:
  explicit ProjectNameReader(QXFixedString& out) : m_out(out) {}
  uint32_t Visit(QXhkbAnimationGraph* graph) override {
    m_out = graph->GetProjectName();
    return 1;
  }

 private:
  QXFixedString& m_out;
};

}  // namespace

// False covers two cases the caller can't tell apart: there is no manager, or NotifyGraphs
// answered zero.
bool IAnimationGraphManagerHolder::NotifyAnimationGraph(const QXFixedString& eventName) {
  QXAnimationGraphManagerPtr manager;
  if (!GetAnimationGraphManager(manager)) return false;
  return manager->NotifyGraphs(eventName) > 0;
}

// The value comes back as raw bits, not as a converted number: a variable holding 1.0f gives
// 1065353216 (0x3F800000), which the caller must bit-cast to float.
bool IAnimationGraphManagerHolder::GetGraphVariableFloat(const char* name, int32_t& out) {
  QXAnimationGraphManagerPtr manager;
  if (!GetAnimationGraphManager(manager)) return false;
  GraphVariableReader reader(name, &out, nullptr);
  manager->VisitActiveGraph(reader);
  return reader.Found();
}

// The qualified name skips virtual dispatch, so a holder that overrides GetGraphVariableFloat
// doesn't change what this method reads.
bool IAnimationGraphManagerHolder::GetGraphVariableInt(const char* name, int32_t& out) {
  return IAnimationGraphManagerHolder::GetGraphVariableFloat(name, out);
}

bool IAnimationGraphManagerHolder::GetGraphVariableBool(const char* name, bool& out) {
  QXAnimationGraphManagerPtr manager;
  if (!GetAnimationGraphManager(manager)) return false;
  // The null word makes the reader use the bool getter.
  GraphVariableReader reader(name, nullptr, &out);
  manager->VisitActiveGraph(reader);
  return reader.Found();
}

void IAnimationGraphManagerHolder::GetActiveGraphProjectName(QXFixedString& out) {
  QXAnimationGraphManagerPtr manager;
  if (!GetAnimationGraphManager(manager)) return;
  ProjectNameReader reader(out);
  manager->VisitActiveGraph(reader);
}

// Writes to all the manager's graphs, while the getters above read the active graph only.
bool IAnimationGraphManagerHolder::SetGraphVariable(const char* name, int32_t value) {
  QXAnimationGraphManagerPtr manager;
  if (!GetAnimationGraphManager(manager)) return false;
  GraphVariableWriter writer(name, value);
  manager->VisitGraphs(writer);
  return true;
}

bool IAnimationGraphManagerHolder::SetGraphVariableFloat(const char* name, float value) {
  // Copies the bits instead of converting the value: 0.5f is sent as 1056964608 (0x3F000000),
  // where a plain conversion to int32_t would send 0.
  return SetGraphVariable(name, std::bit_cast<int32_t>(value));
}

bool IAnimationGraphManagerHolder::HasAnimationGraphManager() const {
  QXAnimationGraphManagerPtr manager;
  return GetAnimationGraphManager(manager);
}

// True means that at least one graph was loaded and a manager was made from it. A refused
// SetAnimationGraphManager or a graph that fails to activate only produces a warning and doesn't
// change the result.
bool IAnimationGraphManagerHolder::CreateAnimationGraphManager(const PathArray& paths) {
  MemoryContextTracker context(kAnimationMemoryContext, true, __FILE__, __LINE__);
  if (paths.IsEmpty()) {
    ReportAssertionFailure(__FILE__, __LINE__, "CreateAnimationGraphManager: No project files?");
    return false;
  }
  QXAnimationGraphManager::GraphArray graphs;
  for (const QXString& path : paths) {
    QXhkbAnimationGraphPtr graph;
    const bool made = ConstructAnimationGraph(graph) && graph != nullptr;
    // A failed path is skipped and the rest go on, so graph indices can differ from path indices:
    // if the second of three paths fails, the manager has two graphs and the third path becomes
    // graph 1. Targets must then match two graphs, not three. The short-circuit also keeps Load
    // from being called on a null graph.
    if (!made || !graph->Load(path.c_str(), ShouldLoadAnimations())) {
      OnAnimationGraphInitFailed();
      continue;
    }
    PostCreateAnimationGraph(graph.Get());
    SetupAnimEventSinks(graph.Get());
    graphs.Add(graph);
  }
  if (graphs.IsEmpty()) return false;
  // The warnings below print this with %s, which needs a non-null string. It is the first path
  // given, even if that path itself yielded no graph.
  const char* first = paths[0].c_str() != nullptr ? paths[0].c_str() : "";
  QXAnimationGraphManagerPtr manager(new QXAnimationGraphManager(graphs, GetManagerSetupData()));
  ChannelArray channels(64);
  if (CreateAnimationChannels(channels)) {
    if (manager == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__,
                             "A call to setup the animation graph manager was made, but the smart pointer was null?");
      ReportWarning(WarningCategory::Animation,
                    "Animation Channels created for %s but not assigned properly to AnimationGraphManager.", first);
    } else if (!manager->BindChannels(channels)) {
      ReportWarning(WarningCategory::Animation,
                    "Animation Channels created for %s but not assigned properly to AnimationGraphManager.", first);
    }
  }
  PostCreateAnimationGraphManager(manager);
  if (!ChangeAnimationGraphManager(manager)) {
    ReportWarning(WarningCategory::Animation, "SetAnimationGraphManager failed with project created from %s", first);
  }
  // Activation comes last, after the holder has been offered the manager and
  // PostChangeAnimationGraphManager has run for its graphs. The local pointer keeps the manager
  // valid here even if the holder refused it.
  if (!manager->Activate()) {
    ReportWarning(WarningCategory::Animation,
                  "AnimationGraphManager->Activate() - at least one graph failed to activate properly.");
  }
  return true;
}

bool IAnimationGraphManagerHolder::CreateAnimationGraphManagerFromFile(const char* path) {
  PathArray paths;
  paths.Add(QXString(path));
  return CreateAnimationGraphManager(paths);
}

bool IAnimationGraphManagerHolder::CreateAndAttachAnimationGraphManager(const char* path,
                                                                        IAnimationGraphManagerHolder* parent) {
  if (path == nullptr) return false;
  if (!CreateAnimationGraphManagerFromFile(path)) return false;
  // Following needs a manager on both sides, so this comes after creation. Its result is not used:
  // the method answers true even when the holder did not become a dependent.
  AddAsDependentOf(parent);
  return true;
}

bool IAnimationGraphManagerHolder::ChangeAnimationGraphManager(const QXAnimationGraphManagerPtr& manager) {
  // Holds the old manager across the set, so its graphs can still be visited after the holder has
  // let go of it.
  QXAnimationGraphManagerPtr old;
  GetAnimationGraphManager(old);
  // Must come before the set: SetGraphPhysicsWorld works on the manager the holder has now, and
  // would no longer reach the old graphs afterwards.
  if (manager == nullptr) SetGraphPhysicsWorld(nullptr);
  const bool set = SetAnimationGraphManager(manager);
  // A refused set, or setting the manager already held, sends no notifications. The same goes for
  // a reset when there was no manager.
  if (set && manager.Get() != old.Get()) {
    // The old manager's graphs leave (also when another manager replaces it:
    // the database keys its entries by graph, and a freed graph's entry must
    // not linger for a later graph at the same address); the new one's join.
    if (old != nullptr) {
      FootIkNotifier notifier(*this, false);
      old->VisitGraphs(notifier);
    }
    if (manager != nullptr) {
      FootIkNotifier notifier(*this, true);
      manager->VisitGraphs(notifier);
    }
  }
  return set;
}

void IAnimationGraphManagerHolder::ResetAnimationGraphManager() { ChangeAnimationGraphManager(QXAnimationGraphManagerPtr()); }

bool IAnimationGraphManagerHolder::SetAnimationGraphTargets(const NodeArray& nodes) {
  QXAnimationGraphManagerPtr manager;
  if (!GetAnimationGraphManager(manager)) {
    ReportWarning(WarningCategory::Animation, "Attempting to set targets on null QXAnimationGraphManager, aborting.");
    return false;
  }
  const bool set = manager->SetTargets(nodes);
  // Runs only when each graph took its node. After a partial success some graphs have targets, but
  // the hook is not called.
  if (set) PostSetAnimationGraphTargets();
  return set;
}

// Fits a manager with exactly one graph, because the number of nodes must equal the number of
// graphs.
bool IAnimationGraphManagerHolder::SetAnimationGraphTarget(NiAVObject* node) {
  NodeArray nodes;
  nodes.Add(node);
  return SetAnimationGraphTargets(nodes);
}

bool IAnimationGraphManagerHolder::SetupAnimationGraphTargets() {
  NodeArray nodes;
  // Ends here when the holder has no nodes, before the warning about a missing manager can be
  // raised.
  if (!PopulateGraphNodesToTarget(nodes)) return false;
  return SetAnimationGraphTargets(nodes);
}

void IAnimationGraphManagerHolder::SetGraphPhysicsWorld(phxWorld* world) {
  QXAnimationGraphManagerPtr manager;
  if (!GetAnimationGraphManager(manager)) return;
  WorldSetter setter(world);
  manager->VisitGraphs(setter);
}
