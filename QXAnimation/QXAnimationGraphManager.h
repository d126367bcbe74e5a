#pragma once
// QXAnimationGraphManager: the owner of one holder's animation graphs (a
// reference's, kept in its ExtraAnimGraphManager, or a weapon's). Made by the
// holder from the graphs it built, it hands each graph its scene root once,
// activates them, binds the holder's channels to the graphs' variables and
// keeps one graph active, whose events it listens to and relays to the
// managers that follow it (its dependents: a weapon's manager follows its
// wielder's and takes the wielder's channels in place of its own).
//
// Always held through QXTSmartPointer. Two recursive locks: the graphs lock
// guards the graphs, both channel lists, the active index and the variable
// cache; the dependents lock guards the dependents. Lock order: a manager's
// dependents lock before a dependent's graphs lock; never the reverse.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiAVObject.h"
#include "QXAnimation/QXAnimationGraphChannel.h"
#include "QXAnimation/QXAnimationGraphEvent.h"
#include "QXAnimation/QXAnimationGraphVariableCache.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTEventSink.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QXAnimationGraphManager : public QXTEventSink<QXAnimationGraphEvent>, public QXIntrusiveRefCounted {
 public:
  using GraphArray = QXTArray<QXhkbAnimationGraphPtr>;
  using ChannelArray = QXTArray<QXAnimationGraphChannelPtr>;
  using ManagerArray = QXTArray<QXTSmartPointer<QXAnimationGraphManager>>;
  // What VisitGraphs calls: 1 goes on with the next graph, anything else stops.
  class GraphVisitor {
   public:
    virtual ~GraphVisitor() = default;
    virtual uint32_t Visit(QXhkbAnimationGraph* graph) = 0;
  };

  // Takes a reference on each graph; an empty list and null graphs are
  // reported (null graphs are left out). Graph 0 becomes the active graph.
  // cacheCapacity: the variable cache's initial room.
  explicit QXAnimationGraphManager(const GraphArray& graphs, uint32_t cacheCapacity = 0);
  ~QXAnimationGraphManager() override;

  // One node per graph, each graph's root set once: a wrong node count
  // (warning, nothing set), a null node (warning, that graph skipped) or a
  // graph that has its root already (precondition, kept) answer false.
  bool SetTargets(const QXTArray<NiAVObject*>& nodes);
  // Activates every graph, in order; true when all succeeded.
  bool Activate();
  // Sends the event to every graph, then to every dependent; the number of
  // this manager's own graphs that handled it.
  uint32_t NotifyGraphs(const QXFixedString& eventName);
  // Makes graph index the active one (this manager then listens to its
  // events; the variable cache follows it); false past the last graph.
  bool SetActiveGraph(uint32_t index);
  uint32_t GetActiveGraphIndex() const { return m_activeIndex; }
  uint32_t GetGraphCount() const { return m_graphs.GetSize(); }

  // ---- channels ----
  // Binds the channels whose names a graph knows, then refreshes every bound
  // channel. False when a name was bound already (the first binding stays).
  bool BindChannels(const ChannelArray& channels);
  // Binding without refresh; the caller holds the graphs lock. With replaced,
  // a bound channel of the same name moves there and the new one takes its
  // place; without, the name bound twice answers false.
  bool AddChannels(const ChannelArray& channels, ChannelArray* replaced);
  const ChannelArray& GetBoundChannels() const { return m_boundChannels; }
  const ChannelArray& GetReplacedChannels() const { return m_replacedChannels; }
  QXAnimationGraphVariableCache& GetVariableCache() { return m_variableCache; }

  // ---- dependents ----
  // dependent follows this manager: it hears the active graph's events and
  // takes this manager's channels in place of its own of the same names.
  // Refused (false) for null, for this manager, and for a dependent that this
  // manager already follows at any depth (events would circle without end).
  bool AddDependentManager(QXAnimationGraphManager* dependent);
  // Undoes AddDependentManager, giving back the dependent's own channels;
  // false when dependent was not one.
  bool RemoveDependentManager(QXAnimationGraphManager* dependent);
  uint32_t GetDependentCount();
  // Whether manager follows this one, directly or through other dependents.
  bool HasDependent(const QXAnimationGraphManager* manager);

  // Calls visitor on each graph in order while it answers 1; on the active graph only.
  void VisitGraphs(GraphVisitor& visitor);
  // Under the graphs lock: the clips the events would start on graph index
  // (negative: the active graph), with that graph's project name; false past
  // the last graph or when its graph finds none.
  bool CollectProspectiveClips(const std::vector<std::string>& events, int32_t index, QXFixedString& projectName,
                               std::vector<QXhkbAnimationGraph::ProspectiveClip>& out);
  void VisitActiveGraph(GraphVisitor& visitor);
  // Events of the active graph go on to every dependent (not to this
  // manager's graphs); the source always goes on.
  QXEventResult ProcessEvent(const QXAnimationGraphEvent* event, QXTEventSource<QXAnimationGraphEvent>* source) override;
  QXSpinLock& GetGraphsLock() { return m_graphsLock; }

 private:
  // Gives the dependent back its channels that parentChannels displaced; the
  // caller holds this (the dependent's) graphs lock.
  void RestoreChannels(const ChannelArray& parentChannels, ChannelArray& restored);
  void ForwardToDependents(const QXFixedString& eventName);

  ChannelArray m_boundChannels;
  ChannelArray m_replacedChannels;
  GraphArray m_graphs;
  ManagerArray m_dependents;
  QXSpinLock m_graphsLock;
  QXSpinLock m_dependentsLock;
  QXAnimationGraphVariableCache m_variableCache;
  uint32_t m_activeIndex = 0;
  bool m_listening = false;
};

using QXAnimationGraphManagerPtr = QXTSmartPointer<QXAnimationGraphManager>;
