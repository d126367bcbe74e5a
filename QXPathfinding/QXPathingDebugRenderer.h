#pragma once
// QXPathingDebugRenderer: the movement code's path display. It draws actor
// markers and built paths (with tangents, curvature arcs and radius lines
// as the PathingDebug settings ask) into a geometry builder, and keeps the
// nodes the movement code queues: geometry for root A or root B, and nodes
// to take down again. The render window consumes the queues once a frame on
// the UI thread; the roots hang under the navmesh debug root. Movement code
// on any thread queues under the spin lock. A static-buffer singleton made
// by start-up and destroyed at exit; starts disabled with no actor filter.

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTSingleton.h"

class QXGeometryConstructor;
struct QXPathingDebugActorMarker;
struct QXPathingDebugPath;

class QXPathingDebugRenderer : public QXTSingletonSDM<QXPathingDebugRenderer> {
 public:
  using NodeList = QXTArray<NiPointer<NiNode>>;

  // A second one reports "QXTSingletonSDMBase is already initialized" and
  // becomes the registered one.
  QXPathingDebugRenderer();
  // Turns the debug display of the shown actors' movement controllers off
  // and takes the roots down.
  ~QXPathingDebugRenderer();

  // Enabled, and the filter is 0 or the actor.
  bool IsEnabledFor(uint32_t actorID) const { return m_enabled && (m_actorFilter == 0 || m_actorFilter == actorID); }
  void SetEnabled(bool enabled) { m_enabled = enabled; }
  // The actor whose paths are shown, 0 for every actor.
  void SetActorFilter(uint32_t actorID) { m_actorFilter = actorID; }

  // Any thread: geometry for root B (secondRoot) or root A, and a node to
  // take down.
  void QueueGeometry(NiNode* node, bool secondRoot);
  void QueueRemoval(NiNode* node);
  // UI thread, once a frame: hangs the roots under the navmesh debug root
  // when it exists, attaches the queued geometry, detaches the nodes queued
  // for removal and empties the queues.
  void ConsumeQueues();

  // Rings (or a solid disc), a heading arrow and a pole, in half-opaque green.
  void DrawActorMarker(const QXPathingDebugActorMarker& marker, QXGeometryConstructor& builder) const;
  // The path's ribbon and a cone at each node in its colour, then as the
  // settings ask tangent arrows, curvature arcs and radius lines.
  void DrawPath(const QXPathingDebugPath& path, QXGeometryConstructor& builder) const;

  NiNode* GetRootA() const { return m_rootA; }
  NiNode* GetRootB() const { return m_rootB; }
  float GetDepthBias() const { return m_depthBias; }
  uint32_t GetActorFilter() const { return m_actorFilter; }
  // The queued counts (for the tests and the frame's caller).
  uint32_t GetQueuedCount() const;

 private:
  NiPointer<NiNode> m_rootA;
  NiPointer<NiNode> m_rootB;
  float m_depthBias;
  uint32_t m_actorFilter = 0;
  bool m_enabled = false;
  mutable QXSpinLock m_lock;
  NodeList m_listA;
  NodeList m_listB;
  NodeList m_listD;
};
