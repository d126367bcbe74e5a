#include "QRNShared/Animation/IAnimationGraphManagerHolder.h"

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/MessageHandler.h"

namespace {

// The memory context of animation work.
constexpr uint32_t kAnimationMemoryContext = 55;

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
    m_holder.PostChangeAnimationGraphManager(&m_attach, graph);
    return 1;
  }

 private:
  IAnimationGraphManagerHolder& m_holder;
  bool m_attach;
};

}  // namespace

bool IAnimationGraphManagerHolder::HasAnimationGraphManager() const {
  QXAnimationGraphManagerPtr manager;
  return GetAnimationGraphManager(manager);
}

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
    if (!made || !graph->Load(path.c_str(), ShouldLoadAnimations())) {
      OnAnimationGraphInitFailed();
      continue;
    }
    SetupAnimEventSinks(graph.Get());
    graphs.Add(graph);
  }
  if (graphs.IsEmpty()) return false;
  const char* first = paths[0].c_str() != nullptr ? paths[0].c_str() : "";
  QXAnimationGraphManagerPtr manager(new QXAnimationGraphManager(graphs));
  if (!ChangeAnimationGraphManager(manager)) {
    ReportWarning(WarningCategory::Animation, "SetAnimationGraphManager failed with project created from %s", first);
  }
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

bool IAnimationGraphManagerHolder::ChangeAnimationGraphManager(const QXAnimationGraphManagerPtr& manager) {
  QXAnimationGraphManagerPtr old;
  GetAnimationGraphManager(old);
  if (manager == nullptr) SetGraphPhysicsWorld(nullptr);
  const bool set = SetAnimationGraphManager(manager);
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
  return manager->SetTargets(nodes);
}

bool IAnimationGraphManagerHolder::SetupAnimationGraphTargets() {
  NodeArray nodes;
  if (!PopulateGraphNodesToTarget(nodes)) return false;
  return SetAnimationGraphTargets(nodes);
}

void IAnimationGraphManagerHolder::SetGraphPhysicsWorld(phxWorld* world) {
  QXAnimationGraphManagerPtr manager;
  if (!GetAnimationGraphManager(manager)) return;
  WorldSetter setter(world);
  manager->VisitGraphs(setter);
}
