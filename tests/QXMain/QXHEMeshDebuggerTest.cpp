// The half-edge mesh debugger: step records, the step controller with a
// worker thread, and the skin root walk of the engine utilities.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDebugDisplay.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDebugger.h"
#include "QXMain/QXSkinRootParent.h"

namespace {

// Stands in for the debugger window. The stepping test reads it while a second thread adds facets,
// so the counters are atomic and the list of kinds has a lock.
class RecordingCallback : public QXHEMeshDebugger::StepCallback {
 public:
  void RecordEvent(const QXHEMeshDebugger::StepRecord& record) override {
    std::lock_guard<std::mutex> guard(m_lock);
    // Only the kind is kept, not the record or a pointer to it, so nothing here depends on how
    // long the record lives.
    m_kinds.push_back(record.GetKind());
  }
  void Refresh() override { ++m_refreshes; }
  void Reset() override { ++m_resets; }
  void FreeRunEnded() override { ++m_freeRunEnds; }
  void SetStatusText(const char* text) override { m_status = text; }

  // Returns a copy made under the lock, so the caller can compare it without holding the lock.
  std::vector<int> Kinds() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_kinds;
  }

  std::atomic<int> m_refreshes{0};
  std::atomic<int> m_resets{0};
  std::atomic<int> m_freeRunEnds{0};
  std::string m_status;

 private:
  std::mutex m_lock;
  std::vector<int> m_kinds;
};

// Waits until condition holds (at most two seconds).
template <class Condition>
bool Eventually(Condition condition) {
  // The steady clock is used because a change of the system time cannot move the deadline.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!condition()) {
    // The deadline is looked at only after the condition has failed, so a condition that already
    // holds returns at once.
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Compares each component within a few units in the last place. It serves the normals that come
// out of a normalisation; values that must be exact are compared with == instead.
void ExpectPoint(const NiPoint3& actual, const NiPoint3& expected) {
  EXPECT_FLOAT_EQ(actual.x, expected.x);
  EXPECT_FLOAT_EQ(actual.y, expected.y);
  EXPECT_FLOAT_EQ(actual.z, expected.z);
}

TEST(QXHEMeshDebuggerTest, FacetStepHoldsCentreNormalLongestSideAndItsArguments) {
  QXHEMesh mesh(1u << 20);
  QXHEVertex* a = mesh.AddVertex({0, 0, 0});
  QXHEVertex* b = mesh.AddVertex({1, 0, 0});
  QXHEVertex* c = mesh.AddVertex({0, 1, 0});
  const QXHEMeshDebugger::FacetStep step(a, b, c, true);
  EXPECT_EQ(step.GetKind(), 0);
  // The mean of the corners: (0 + 1 + 0) / 3 in x and (0 + 0 + 1) / 3 in y.
  EXPECT_EQ(step.centre, NiPoint3(0.33333334f, 0.33333334f, 0.0f));
  // Mind the sign: (b - a) x (c - a) is (0, 0, 1) here and the facet step holds its reverse. The
  // edge step in the next test gives +z for a face wound the same way.
  EXPECT_EQ(step.normal, NiPoint3(0.0f, 0.0f, -1.0f));
  // The sides are 1, 1 and the square root of 2; the longest one, b to c, is the radius.
  EXPECT_FLOAT_EQ(step.radius, 1.4142135f);
  EXPECT_EQ(step.vertexA, a);
  EXPECT_EQ(step.vertexC, c);
  EXPECT_EQ(step.check, 1);
  // With b given twice the cross product is zero. The step must then hold a zero vector and not
  // the result of dividing by a length of zero.
  const QXHEMeshDebugger::FacetStep flat(a, b, b, false);  // degenerate: zero normal
  EXPECT_EQ(flat.normal, NiPoint3());
  EXPECT_EQ(flat.check, 0);
}

TEST(QXHEMeshDebuggerTest, EdgeStepAddsTheNormalsOfItsFacesAndSpansTheWholeEdge) {
  QXHEMesh mesh(1u << 20);
  QXHEVertex* p = mesh.AddVertex({0, 0, 0});
  QXHEVertex* q = mesh.AddVertex({2, 0, 0});
  QXHEVertex* r = mesh.AddVertex({0, 1, 0});  // face p, q, r has normal (0, 0, 1)
  QXHEVertex* s = mesh.AddVertex({2, 0, 1});  // face q, p, s has normal (0, 1, 0)
  ASSERT_NE(mesh.AddFacet(p, q, r, true), nullptr);
  const QXHEHalfEdge* edge = nullptr;
  for (const QXHEHalfEdge* e : mesh.GetHalfEdges()) {
    // A half-edge stores only its start; its end is the start of the next one. Checking both picks
    // the direction p to q, which the first face runs along.
    if (e->origin == p && e->next->origin == q) edge = e;
  }
  ASSERT_NE(edge, nullptr);
  // With one face on the edge, the half-edge on the face's side is OPEN and its twin is BORDER. It
  // becomes LINKED when the second face takes the twin.
  EXPECT_EQ(edge->state, QXHEHalfEdge::OPEN);
  const QXHEMeshDebugger::EdgeStep one(edge);
  EXPECT_EQ(one.GetKind(), 2);
  EXPECT_EQ(one.centre, NiPoint3(1, 0, 0));
  // The full length of the edge, not half of it, although the centre is the midpoint.
  EXPECT_EQ(one.radius, 2.0f);
  ExpectPoint(one.normal, {0, 0, 1});
  EXPECT_EQ(edge->pair->state, QXHEHalfEdge::BORDER);

  // This face runs q to p, against the first one, and so takes the twin of the same edge.
  ASSERT_NE(mesh.AddFacet(q, p, s, true), nullptr);
  EXPECT_EQ(edge->state, QXHEHalfEdge::LINKED);
  const QXHEMeshDebugger::EdgeStep two(edge);
  // (0, 0, 1) + (0, 1, 0) = (0, 1, 1), which divided by its length, the square root of 2, gives
  // 0.7071 twice.
  ExpectPoint(two.normal, {0, 0.70710677f, 0.70710677f});

  // An edge with no face at all.
  QXHEHalfEdge bare;
  // The pair is built by hand outside the mesh. Each half-edge gets just its origin and its twin,
  // which is enough to find both ends.
  QXHEHalfEdge bareTwin;
  bare.origin = p;
  bare.pair = &bareTwin;
  bareTwin.origin = q;
  bareTwin.pair = &bare;
  const QXHEMeshDebugger::EdgeStep zero(&bare);
  EXPECT_EQ(zero.normal, NiPoint3());
}

TEST(QXHEMeshDebuggerTest, ControllerFlagsAndCounters) {
  NiPointer<RecordingCallback> callback = new RecordingCallback;
  QXHEMeshDebugger debugger(callback);
  // One reference is the test's own pointer and the other is held by the debugger, which keeps the
  // callback alive for as long as it needs it.
  EXPECT_EQ(callback->GetRefCount(), 2u);
  EXPECT_FALSE(debugger.IsPaused());
  debugger.RunFree();
  EXPECT_TRUE(debugger.IsFreeRun());
  debugger.Pause();  // leaving free run tells the window once
  EXPECT_EQ(callback->m_freeRunEnds, 1);
  EXPECT_TRUE(debugger.IsPaused());
  debugger.Run();
  EXPECT_EQ(callback->m_freeRunEnds, 1);
  EXPECT_FALSE(debugger.IsPaused());
  // Four ways out of free run, each reported once. The count is 1 before the loop, so operation 0
  // must give 2 and operation 3 must give 5, even though Attach and Detach are both called there.
  for (int operation = 0; operation < 4; ++operation) {
    debugger.RunFree();
    // Lives for one pass only, so case 3 has to detach before the pass ends.
    QXHEMesh mesh(1u << 20);
    switch (operation) {
      case 0: debugger.Run(); break;
      case 1: debugger.Step(); break;
      case 2: debugger.Detach(); break;
      case 3: debugger.Attach(&mesh); debugger.Detach(); break;
    }
    EXPECT_EQ(callback->m_freeRunEnds, 2 + operation) << operation;
    EXPECT_FALSE(debugger.IsFreeRun());
  }
  debugger.Restart();
  EXPECT_EQ(callback->m_resets, 1);
  EXPECT_TRUE(debugger.IsPaused());
  EXPECT_TRUE(debugger.IsStepPending());
  // Still 1 after all the Run and RunFree calls above, so those are not what this counter counts.
  EXPECT_EQ(debugger.GetRunCount(), 1u);

  // Failures only count unless stop on failure is set.
  debugger.Run();
  debugger.OnFailure();
  EXPECT_EQ(debugger.GetFailureCount(), 1u);
  // The Run just before cleared the pause left by Restart, so this shows that the failure itself
  // did not pause.
  EXPECT_FALSE(debugger.IsPaused());
  EXPECT_EQ(callback->m_refreshes, 0);
  debugger.SetStopOnFailure(true);
  debugger.OnFailure();
  EXPECT_EQ(callback->m_refreshes, 1);
  EXPECT_TRUE(debugger.IsPaused());
}

TEST(QXHEMeshDebuggerTest, AStepLetsExactlyOneEventPass) {
  NiPointer<RecordingCallback> callback = new RecordingCallback;
  QXHEMeshDebugger debugger(callback);
  QXHEMesh mesh(1u << 20);
  std::vector<QXHEVertex*> vertices;
  // The points lie on y = x * x, where no three are in line, so each of the three facets fanned
  // from vertex 0 has an area.
  for (int i = 0; i < 5; ++i) vertices.push_back(mesh.AddVertex({static_cast<float>(i), static_cast<float>(i * i), 0}));
  // Attaching also pauses. It must come before the worker starts, or the first facet could pass
  // unseen.
  debugger.Attach(&mesh);
  EXPECT_EQ(mesh.GetDebugger(), &debugger);
  EXPECT_TRUE(debugger.IsPaused());
  std::atomic<int> added{0};
  // A paused debugger holds the thread that adds the facet, so the adding is done on a second
  // thread while this one steps.
  std::thread worker([&] {
    for (int i = 0; i < 3; ++i) {
      // The count rises only after AddFacet returns, so it stays put while the worker is held
      // inside the call.
      if (mesh.AddFacet(vertices[0], vertices[i + 1], vertices[i + 2], false) != nullptr) ++added;
    }
  });
  // Paused at the first event: its record is in, nothing passed.
  ASSERT_TRUE(Eventually([&] { return debugger.GetEventCount() == 1; }));
  EXPECT_EQ(added, 0);
  debugger.Step();  // the add-facet event passes; the worker stops at "operation done"
  ASSERT_TRUE(Eventually([&] { return debugger.IsPaused(); }));
  // That nothing happens cannot be waited for, so the worker gets some time in which it could
  // wrongly run on.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(added, 0);
  // The stop at "operation done" makes no new record: a facet takes two steps but counts as one
  // event.
  EXPECT_EQ(debugger.GetEventCount(), 1u);
  debugger.Step();  // "operation done" passes: the first facet is in, the worker waits at the second
  // Both parts are needed: the first changes when the first call returns, the second when the next
  // call reaches its event.
  ASSERT_TRUE(Eventually([&] { return added == 1 && debugger.GetEventCount() == 2; }));
  const int refreshes = callback->m_refreshes;
  EXPECT_GE(refreshes, 2);
  // Must come before join, because a worker that is still held would never finish.
  debugger.RunFree();
  worker.join();
  EXPECT_EQ(added, 3);
  EXPECT_EQ(callback->m_refreshes, refreshes);  // no refresh while free running
  EXPECT_EQ(callback->Kinds(), std::vector<int>({0, 0, 0}));
  debugger.Detach();
  EXPECT_EQ(mesh.GetDebugger(), nullptr);
  EXPECT_EQ(callback->m_freeRunEnds, 1);
}

TEST(SetSkinRootParentTest, EverySkinnedShapeOfTheSubtreeGetsTheNewRoot) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiNode> inner = new NiNode;
  NiPointer<NiTriShape> skinnedTop = new NiTriShape;
  NiPointer<NiTriShape> skinnedDeep = new NiTriShape;
  NiPointer<NiTriShape> plain = new NiTriShape;
  NiPointer<NiSkinInstance> skinTop = new NiSkinInstance;
  NiPointer<NiSkinInstance> skinDeep = new NiSkinInstance;
  skinnedTop->SetSkinInstance(skinTop);
  skinnedDeep->SetSkinInstance(skinDeep);
  root->AttachChild(skinnedTop);
  root->AttachChild(inner);
  // The plain shape sits before the skinned one, so a walk that gave up at a shape without a skin
  // would miss skinDeep.
  inner->AttachChild(plain);
  inner->AttachChild(skinnedDeep);
  inner->SetAt(5, nullptr);  // an empty slot past the children
  NiPointer<NiNode> fade = new NiNode;

  SetSkinRootParent(root, nullptr);
  EXPECT_EQ(skinTop->GetRootParent(), nullptr);
  SetSkinRootParent(root, fade);
  EXPECT_EQ(skinTop->GetRootParent(), fade);
  EXPECT_EQ(skinDeep->GetRootParent(), fade);
  EXPECT_EQ(plain->GetSkinInstance(), nullptr);
  SetSkinRootParent(nullptr, fade);  // nothing to walk
}

}  // namespace

namespace {

// Lines and triangles under a built node (points / 2, triangles).
void CountGeometry(NiAVObject* object, uint32_t& lines, uint32_t& geometries) {
  // Child slots may be empty, and the recursion passes their contents on unchecked, so null has to
  // end here.
  if (object == nullptr) return;
  if (NiNode* node = object->IsNode()) {
    // Goes over the slots of the array, not the number of children, so children behind an empty
    // slot are reached as well.
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CountGeometry(node->GetAt(i), lines, geometries);
  } else if (NiGeometry* geometry = object->IsGeometry()) {
    ++geometries;
    // Each line has two points of its own, so 12 points are 6 lines.
    if (NiIsKindOf(&NiLines::ms_RTTI, geometry)) lines += geometry->GetVertexCount() / 2u;
  }
}

TEST(QXHEMeshDebugDisplayTest, EachInteriorTwinPairIsOneLineAndBoundaryEdgesAreCounted) {
  QXHEMesh closed(1u << 20);  // a tetrahedron: every half-edge has a pair
  QXHEVertex* v[4] = {closed.AddVertex({0, 0, 0}), closed.AddVertex({100, 0, 0}), closed.AddVertex({0, 100, 0}),
                      closed.AddVertex({0, 0, 100})};
  // The four facets are wound so that each edge is run once in each direction. That lets all 12
  // half-edges find a twin.
  ASSERT_NE(closed.AddFacet(v[0], v[2], v[1], true), nullptr);
  ASSERT_NE(closed.AddFacet(v[0], v[1], v[3], true), nullptr);
  ASSERT_NE(closed.AddFacet(v[1], v[2], v[3], true), nullptr);
  ASSERT_NE(closed.AddFacet(v[2], v[0], v[3], true), nullptr);
  for (const QXHEHalfEdge* e : closed.GetHalfEdges()) EXPECT_EQ(e->state, QXHEHalfEdge::LINKED);
  for (QXHEVertex* vertex : v) EXPECT_FALSE(QXHEMeshDebugDisplay::IsIrregularVertex(vertex));
  QXHEMeshDebugDisplay display(&closed);
  NiNodePtr node;
  EXPECT_EQ(display.Build(node, QXHEMeshDebugDisplay::kEdges | QXHEMeshDebugDisplay::kIrregularVertices), node);
  uint32_t lines = 0;
  uint32_t geometries = 0;
  CountGeometry(node, lines, geometries);
  // 12 half-edges in twin pairs make 6 lines. No vertex is irregular, so no marker adds lines of
  // its own.
  EXPECT_EQ(lines, 6u);
  EXPECT_EQ(display.GetBoundaryEdgeCount(), 0u);
  EXPECT_EQ(display.GetIrregularVertexCount(), 0u);

  QXHEMesh open(1u << 20);
  QXHEVertex* a = open.AddVertex({0, 0, 0});
  QXHEVertex* b = open.AddVertex({100, 0, 0});
  QXHEVertex* c = open.AddVertex({0, 100, 0});
  ASSERT_NE(open.AddFacet(a, b, c, true), nullptr);
  QXHEMeshDebugDisplay openDisplay(&open);
  NiNodePtr facetsOnly;
  openDisplay.Build(facetsOnly, QXHEMeshDebugDisplay::kFacets);
  EXPECT_EQ(openDisplay.GetBoundaryEdgeCount(), 3u);  // counted although edges are not drawn
  // CountGeometry only adds to its totals, so they are cleared before each count.
  lines = geometries = 0;
  CountGeometry(facetsOnly, lines, geometries);
  EXPECT_EQ(lines, 0u);
  EXPECT_EQ(geometries, 1u);
  // A second facet touching the first at c only makes c a bowtie: irregular.
  ASSERT_NE(open.AddFacet(c, open.AddVertex({-50, 150, 0}), open.AddVertex({50, 150, 0}), false), nullptr);
  NiNodePtr everything;
  openDisplay.SetSelectedVertex(a);
  openDisplay.Build(everything, QXHEMeshDebugDisplay::kEdges | QXHEMeshDebugDisplay::kIrregularVertices);
  // Only c counts. Selecting a does not make it irregular, and neither does lying on the boundary.
  EXPECT_EQ(openDisplay.GetIrregularVertexCount(), 1u);
  lines = geometries = 0;
  CountGeometry(everything, lines, geometries);
  EXPECT_GT(lines, 3u);  // the three edges and two wire spheres
}

}  // namespace
