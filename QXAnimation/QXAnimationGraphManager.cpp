/*
 * Runs a group of animation graphs as one unit and passes their events on to dependent managers.
 * m_graphsLock covers the graphs, the active index and the channel lists, m_dependentsLock covers
 * the list of followers, and a file-wide lock serialises changes to who follows whom. The manager
 * listens to its active graph only, and that graph's events reach the dependents through
 * ProcessEvent. Adding a dependent lays this manager's channels over the dependent's own ones of
 * the same name, and removing it puts those back.
 */
#include "QXAnimation/QXAnimationGraphManager.h"

#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"

namespace {

// Serialises changes to who follows whom, so that two managers made to follow
// each other at once cannot both pass the cycle check.
constinit QXSpinLock s_graphManagerTopologyLock;

// The dependents of manager, copied under its dependents lock (each counted).
QXAnimationGraphManager::ManagerArray CopyGraphManagerDependents(QXAnimationGraphManager::ManagerArray& dependents,
                                                                 QXSpinLock& lock) {
  // The lock is held just for the copy, so the caller can walk and recurse into the dependents
  // without it, while the copied references keep them alive.
  QXSpinLockGuard guard(&lock);
  QXAnimationGraphManager::ManagerArray copy;
  copy = dependents;
  return copy;
}

// Returns the first match, or kInvalidIndex when no channel has the name; null entries are passed
// over.
uint32_t FindGraphChannelByName(const QXAnimationGraphManager::ChannelArray& channels, const QXFixedString& name) {
  for (uint32_t i = 0; i < channels.GetSize(); ++i) {
    if (channels[i] != nullptr && channels[i]->GetName() == name) return i;
  }
  return QXTArrayBase::kInvalidIndex;
}

void RefreshGraphChannels(const QXAnimationGraphManager::ChannelArray& channels) {
  for (const QXAnimationGraphChannelPtr& channel : channels) {
    if (channel == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "Null channel in array, this should be prevented in public functions.");
      continue;
    }
    channel->Refresh();
  }
}

// True only when the calling thread itself is the holder; a lock held by another thread does not
// count.
bool HoldsGraphsLock(QXSpinLock& lock) {
  return lock.GetOwner() == static_cast<uint32_t>(QXCurrentThreadId()) && lock.GetCount() > 0;
}

}  // namespace

// Null graphs are dropped, so the other members can use m_graphs without testing entries, but
// later graphs move down: {A, null, B} is stored with A at 0 and B at 1. The variable cache
// receives the address of m_graphsLock. With no graph left, SetActiveGraph(0) returns false and
// the manager listens to nothing.
QXAnimationGraphManager::QXAnimationGraphManager(const GraphArray& graphs, uint32_t cacheCapacity)
    : m_variableCache(cacheCapacity, &m_graphsLock) {
  if (graphs.IsEmpty()) {
    ReportAssertionFailure(__FILE__, __LINE__, "There is no use constructing a QXAnimationGraphManager with no animation graphs.");
  }
  for (const QXhkbAnimationGraphPtr& graph : graphs) {
    if (graph == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "There should be no null smart pointers in the animation graph array.");
      continue;
    }
    m_graphs.Add(graph);
  }
  if (m_graphs.IsEmpty()) {
    ReportAssertionFailure(__FILE__, __LINE__, "QXAnimationGraphManager was constructed with no non-null animation graphs.");
  }
  SetActiveGraph(0);
}

QXAnimationGraphManager::~QXAnimationGraphManager() {
  // Graphs are reference counted and can outlive the manager, so the sink is withdrawn first;
  // otherwise a surviving graph would send events to a destroyed object.
  if (m_listening && m_activeIndex < m_graphs.GetSize()) m_graphs[m_activeIndex]->UnregisterSink(this);
  m_variableCache.Release();
  m_graphs.Clear(true);
  m_boundChannels.Clear(true);
  m_replacedChannels.Clear(true);
  m_dependents.Clear(true);
}

// Pairs nodes with graphs by index. A wrong count changes nothing, but a bad entry skips only its
// own graph: with three nodes of which the second is null, graphs 0 and 2 get their targets and
// the result is still false.
bool QXAnimationGraphManager::SetTargets(const QXTArray<NiAVObject*>& nodes) {
  QXSpinLockGuard guard(&m_graphsLock);
  if (nodes.GetSize() != m_graphs.GetSize()) {
    ReportWarning(WarningCategory::Animation,
                  "Wrong number of nodes passed in when attempting to set targets (passed %d but was expecting %d)",
                  int(nodes.GetSize()), int(m_graphs.GetSize()));
    return false;
  }
  bool all = true;
  for (uint32_t i = 0; i < m_graphs.GetSize(); ++i) {
    if (nodes[i] == nullptr) {
      ReportWarning(WarningCategory::Animation, "Null NiAVObject passed into SetTargets!");
      all = false;
      continue;
    }
    if (m_graphs[i]->GetTarget() != nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "Precondition: This function should only be used to set up the targets once.");
      all = false;
      continue;
    }
    m_graphs[i]->SetTarget(nodes[i]);
  }
  return all;
}

// One graph failing does not stop the others from being activated; the result is true only if none
// failed.
bool QXAnimationGraphManager::Activate() {
  QXSpinLockGuard guard(&m_graphsLock);
  bool all = true;
  for (const QXhkbAnimationGraphPtr& graph : m_graphs) {
    if (graph == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "No null graphs should make it into this list.");
      continue;
    }
    if (!graph->Activate()) all = false;
  }
  return all;
}

// Sends the event to each graph, active or not, and then to the dependents. The returned count
// covers this manager's own graphs, not those of its dependents.
uint32_t QXAnimationGraphManager::NotifyGraphs(const QXFixedString& eventName) {
  uint32_t handled = 0;
  {
    QXSpinLockGuard guard(&m_graphsLock);
    for (const QXhkbAnimationGraphPtr& graph : m_graphs) {
      if (graph->SendEvent(eventName.c_str())) ++handled;
    }
  }
  // The graphs lock is free again: this manager's two locks are never held together here.
  ForwardToDependents(eventName);
  return handled;
}

// Each dependent forwards to its own dependents in turn, so the event travels down the whole tree.
// The recursion ends because AddDependentManager refuses links that would close a circle.
void QXAnimationGraphManager::ForwardToDependents(const QXFixedString& eventName) {
  QXSpinLockGuard guard(&m_dependentsLock);
  for (const QXAnimationGraphManagerPtr& dependent : m_dependents) {
    if (dependent == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "Manager is in map, but NULL?");
      continue;
    }
    dependent->NotifyGraphs(eventName);
  }
}

bool QXAnimationGraphManager::SetActiveGraph(uint32_t index) {
  QXSpinLockGuard guard(&m_graphsLock);
  // A bad index leaves the old graph active and still listened to.
  if (index >= m_graphs.GetSize()) return false;
  // Unregistering comes before adding, so choosing the graph that is already active leaves one
  // registration and not two.
  if (m_listening && m_activeIndex < m_graphs.GetSize()) m_graphs[m_activeIndex]->UnregisterSink(this);
  m_graphs[index]->AddEventSink(this);
  m_listening = true;
  m_variableCache.Rebuild(m_graphs[index].Get());
  m_activeIndex = index;
  return true;
}

bool QXAnimationGraphManager::CollectProspectiveClips(const std::vector<std::string>& events, int32_t index,
                                                     QXFixedString& projectName,
                                                     std::vector<QXhkbAnimationGraph::ProspectiveClip>& out) {
  QXSpinLockGuard guard(&m_graphsLock);
  // A negative index selects the active graph.
  const uint32_t graph = index < 0 ? m_activeIndex : uint32_t(index);
  if (graph >= m_graphs.GetSize() || m_graphs[graph].Get() == nullptr) return false;
  // Written before the clips are collected, so the caller has the project name even when
  // collecting fails.
  projectName = m_graphs[graph]->GetProjectName();
  return m_graphs[graph]->CollectProspectiveClips(events, out);
}

bool QXAnimationGraphManager::BindChannels(const ChannelArray& channels) {
  QXSpinLockGuard guard(&m_graphsLock);
  // Passing null for the replaced list means a name already bound is refused with a warning, and
  // the existing channel stays.
  const bool result = AddChannels(channels, nullptr);
  // Refreshes all bound channels, not just the ones added by this call.
  RefreshGraphChannels(m_boundChannels);
  return result;
}

// Binds those channels whose name is a variable of at least one graph. When the name is already
// bound, the caller's choice of replaced decides: with a list, the old channel moves there and the
// new one takes its place; with null, the new one is refused and the result is false. The caller
// holds m_graphsLock.
bool QXAnimationGraphManager::AddChannels(const ChannelArray& channels, ChannelArray* replaced) {
  if (!HoldsGraphsLock(m_graphsLock)) {
    ReportAssertionFailure(__FILE__, __LINE__, "Precondition: The spinlock should be locked outside of this function.");
  }
  // Fetched once per graph up front, so the graphs are not asked again for each channel.
  std::vector<std::vector<QXFixedString>> names(m_graphs.GetSize());
  for (uint32_t i = 0; i < m_graphs.GetSize(); ++i) m_graphs[i]->GetVariableNames(names[i]);
  bool result = true;
  for (const QXAnimationGraphChannelPtr& channel : channels) {
    if (channel == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__,
                             "It is assumed that the channel smart pointer array is full of non-null pointers.");
      continue;
    }
    const QXFixedString& name = channel->GetName();
    const uint32_t bound = FindGraphChannelByName(m_boundChannels, name);
    if (bound == QXTArrayBase::kInvalidIndex) {
      // Counts graphs, not variables; the break stops at the first match within a graph.
      uint32_t known = 0;
      for (const std::vector<QXFixedString>& graphNames : names) {
        for (const QXFixedString& variable : graphNames) {
          if (variable == name) {
            ++known;
            break;
          }
        }
      }
      // A name no graph knows is skipped quietly and does not make the result false.
      if (known == 0) continue;
      m_boundChannels.Add(channel);
      // With three graphs, a name known to one or two of them gives the warning, but the channel
      // stays bound.
      if (known < names.size()) {
        ReportWarning(WarningCategory::Animation, "Bound channel '%s' to only one of multiple graphs.",
                      name.c_str() != nullptr ? name.c_str() : "null");
      }
    } else if (replaced != nullptr) {
      // Saved before the removal below, which would otherwise drop the list's reference to it.
      replaced->Add(m_boundChannels[bound]);
      m_boundChannels.RemoveFast(bound, 1);
      m_boundChannels.Add(channel);
    } else {
      ReportWarning(WarningCategory::Animation, "Animation Graph Manager Channel already registered.");
      result = false;
    }
  }
  return result;
}

// Undoes the overlay made by AddChannels in AddDependentManager. For each parent channel the bound
// one of that name is removed, and this manager's own displaced channel, if there is one, is bound
// again and added to restored so that the caller can refresh it.
void QXAnimationGraphManager::RestoreChannels(const ChannelArray& parentChannels, ChannelArray& restored) {
  if (!HoldsGraphsLock(m_graphsLock)) {
    ReportAssertionFailure(__FILE__, __LINE__, "Precondition: The spinlock should be locked outside of this function.");
  }
  for (const QXAnimationGraphChannelPtr& parent : parentChannels) {
    if (parent == nullptr) continue;
    const uint32_t bound = FindGraphChannelByName(m_boundChannels, parent->GetName());
    if (bound != QXTArrayBase::kInvalidIndex) m_boundChannels.RemoveRange(bound, 1);
    // Searches from the end, so the channel displaced last comes back first and older ones of the
    // same name stay in the list.
    for (uint32_t i = m_replacedChannels.GetSize(); i-- > 0;) {
      if (m_replacedChannels[i] == nullptr || !(m_replacedChannels[i]->GetName() == parent->GetName())) continue;
      // This copy holds a reference while the channel is in neither list.
      QXAnimationGraphChannelPtr own = m_replacedChannels[i];
      m_replacedChannels.RemoveRange(i, 1);
      m_boundChannels.Add(own);
      restored.Add(own);
      break;
    }
  }
}

// Looks through indirect followers too: if B follows A and C follows B, A's HasDependent(C) is
// true. Each level works on a copy, so no dependents lock is held during the recursion.
bool QXAnimationGraphManager::HasDependent(const QXAnimationGraphManager* manager) {
  if (manager == nullptr) return false;
  ManagerArray direct = CopyGraphManagerDependents(m_dependents, m_dependentsLock);
  for (const QXAnimationGraphManagerPtr& dependent : direct) {
    if (dependent == nullptr) continue;
    if (dependent.Get() == manager || dependent->HasDependent(manager)) return true;
  }
  return false;
}

// Counts direct dependents only.
uint32_t QXAnimationGraphManager::GetDependentCount() {
  QXSpinLockGuard guard(&m_dependentsLock);
  return m_dependents.GetSize();
}

bool QXAnimationGraphManager::AddDependentManager(QXAnimationGraphManager* dependent) {
  // Held through both the circle check and the insertion, so the links cannot change between them.
  QXSpinLockGuard topology(&s_graphManagerTopologyLock);
  if (dependent == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "Passed in graph manager should not be null.");
    return false;
  }
  if (dependent == this) {
    ReportAssertionFailure(__FILE__, __LINE__, "You should not make a graph manager dependent on itself!");
    return false;
  }
  // This manager already following the dependent would make events circle.
  if (dependent->HasDependent(this)) {
    ReportWarning(WarningCategory::Animation,
                  "A graph manager cannot follow a manager that follows it; the dependent is not added.");
    return false;
  }
  QXSpinLockGuard guard(&m_dependentsLock);
  for (const QXAnimationGraphManagerPtr& existing : m_dependents) {
    if (existing.Get() == dependent) {
      ReportWarning(WarningCategory::Animation,
                    "A manager is added a second time as dependent.  This is most likely a bug in the calling code.");
      // Already being a dependent counts as success, and the channels are not laid over a second
      // time.
      return true;
    }
  }
  m_dependents.Add(QXAnimationGraphManagerPtr(dependent));
  QXSpinLockGuard dependentGraphs(&dependent->m_graphsLock);
  // Channels of the dependent that share a name with one of these go to its m_replacedChannels,
  // where RestoreChannels finds them later.
  dependent->AddChannels(m_boundChannels, &dependent->m_replacedChannels);
  return true;
}

bool QXAnimationGraphManager::RemoveDependentManager(QXAnimationGraphManager* dependent) {
  QXSpinLockGuard topology(&s_graphManagerTopologyLock);
  if (dependent == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "Passed in graph manager should not be null.");
    return false;
  }
  QXSpinLockGuard guard(&m_dependentsLock);
  uint32_t index = QXTArrayBase::kInvalidIndex;
  for (uint32_t i = 0; i < m_dependents.GetSize(); ++i) {
    if (m_dependents[i].Get() == dependent) {
      index = i;
      break;
    }
  }
  // Not a dependent, so there is nothing to restore.
  if (index == QXTArrayBase::kInvalidIndex) return false;
  // Kept alive until its channels are back.
  QXAnimationGraphManagerPtr held(m_dependents[index]);
  m_dependents.RemoveRange(index, 1);
  ChannelArray restored;
  // Reserves for the most that can come back, as each bound channel restores at most one.
  restored.SetAllocSize(m_boundChannels.GetSize());
  {
    QXSpinLockGuard dependentGraphs(&dependent->m_graphsLock);
    dependent->RestoreChannels(m_boundChannels, restored);
  }
  // Done after the dependent's graphs lock is released, so Refresh does not run under it.
  RefreshGraphChannels(restored);
  restored.Clear(true);
  return true;
}

void QXAnimationGraphManager::VisitGraphs(GraphVisitor& visitor) {
  QXSpinLockGuard guard(&m_graphsLock);
  for (const QXhkbAnimationGraphPtr& graph : m_graphs) {
    // The visitor continues the walk by returning 1; another value ends it.
    if (visitor.Visit(graph.Get()) != 1) break;
  }
}

void QXAnimationGraphManager::VisitActiveGraph(GraphVisitor& visitor) {
  QXSpinLockGuard guard(&m_graphsLock);
  if (m_activeIndex < m_graphs.GetSize()) visitor.Visit(m_graphs[m_activeIndex].Get());
}

// Called for events of the active graph, the only one with this manager as sink. Only the tag is
// passed on; the holder and the payload stay behind. Dependents receive it through NotifyGraphs,
// as if it had been sent to them directly.
QXEventResult QXAnimationGraphManager::ProcessEvent(const QXAnimationGraphEvent* event,
                                                    QXTEventSource<QXAnimationGraphEvent>* /*source*/) {
  if (event != nullptr) ForwardToDependents(event->m_tag);
  return QXEventResult::Continue;
}
