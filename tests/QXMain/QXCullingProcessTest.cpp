// The engine's culling pass: modes, precomputed visibility, compound frustums,
// the visible set and the accumulator.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CullingTestSupport.h"
#include "Platform/Gamebryo/NiVisibleArray.h"
#include "QXMain/QXCompoundFrustum.h"
#include "QXMain/QXCullingProcess.h"

namespace {

using CullingTest::MakeCamera;
using CullingTest::MakeShape;

// Names of the geometry in a visible set, in order.
std::vector<std::string> Names(const NiVisibleArray& visible) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < visible.GetCount(); ++i) names.push_back(visible.GetAt(i)->GetName().c_str());
  return names;
}

// An accumulator that keeps what it is given and may refuse everything.
class TestAccumulator : public NiAccumulator {
 public:
  // A refusal leaves no name behind, so m_names holds accepted geometry only.
  bool RegisterObject(NiGeometry* geometry) override {
    if (m_refuse) return false;
    m_names.push_back(geometry->GetName().c_str());
    return true;
  }
  void StartAccumulating(const NiCamera* camera) override {
    // The base class call comes first, so the accumulator is started as usual and the counter only
    // adds to it.
    NiAccumulator::StartAccumulating(camera);
    ++m_starts;
  }
  std::vector<std::string> m_names;
  int m_starts = 0;
  bool m_refuse = false;
};

class QXCullingProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_camera = MakeCamera();
    m_root = new NiNode;
    // The bound surrounds the camera, so the root passes the frustum test and the children are
    // judged one by one.
    m_root->SetWorldBound(NiBound(NiPoint3::ZERO, 1000.0f));
  }
  // Uses a fresh visible set per call, so results of an earlier cull do not mix in.
  std::vector<std::string> Cull(QXCullingProcess& process) {
    NiVisibleArray visible;
    process.CullScene(m_camera, m_root, &visible);
    return Names(visible);
  }
  // The returned raw pointer stays valid because the root holds a reference after AttachChild. The
  // order of the calls is also the order in which the tests expect the names.
  NiAVObject* Add(const NiPoint3& center, float radius, const char* name) {
    NiPointer<NiTriShape> shape = MakeShape(center, radius, name);
    m_root->AttachChild(shape);
    return shape;
  }
  NiCameraPtr m_camera;
  NiNodePtr m_root;
};

TEST_F(QXCullingProcessTest, AnObjectJustInsideEachPlaneIsVisibleAndJustOutsideIsNot) {
  // Camera at the origin looking along +Y, 90-degree frustum, near 1, far 100.
  // The side planes pass through (±y, y, ·) and (·, y, ±y); 0.7071 is the
  // distance from such a plane of a point 1 unit across it.
  struct Case {
    // The radius is 0.5. At x = -10.6 and y = 10 the centre is 0.6 across the side plane, a
    // distance of 0.42, so the sphere still reaches in; at -10.8 the distance is 0.57 and it is
    // out. In depth, 0.4 + 0.5 = 0.9 stays short of the near plane at 1, and 100.6 - 0.5 = 100.1
    // lies past the far plane.
    const char* name;
    NiPoint3 center;
    bool visible;
  } cases[] = {
      {"near in", {0, 1.5f, 0}, true},    {"near out", {0, 0.4f, 0}, false},
      {"far in", {0, 100.4f, 0}, true},   {"far out", {0, 100.6f, 0}, false},
      {"left in", {-10.6f, 10, 0}, true}, {"left out", {-10.8f, 10, 0}, false},
      {"right in", {10.6f, 10, 0}, true}, {"right out", {10.8f, 10, 0}, false},
      {"top in", {0, 10, 10.6f}, true},   {"top out", {0, 10, 10.8f}, false},
      {"bottom in", {0, 10, -10.6f}, true}, {"bottom out", {0, 10, -10.8f}, false},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    Add(c.center, 0.5f, c.name);
    if (c.visible) expected.push_back(c.name);
  }
  QXCullingProcess process(nullptr);
  EXPECT_EQ(Cull(process), expected);
}

TEST_F(QXCullingProcessTest, ModesForceEverythingVisibleOrCulledAndRadiusZeroIsSkipped) {
  Add(NiPoint3(0, 10, 0), 1.0f, "front");
  Add(NiPoint3(0, -10, 0), 1.0f, "behind");
  NiAVObject* empty = Add(NiPoint3(0, 10, 0), 0.0f, "empty");
  QXCullingProcess process(nullptr);
  // Makes the pass write its result into the objects' VISIBLE_FLAG, which the checks below read.
  process.SetRecordVisibility(true);
  process.SetCullingMode(QXCullingProcess::CULL_ALLPASS);
  EXPECT_EQ(Cull(process), (std::vector<std::string>{"front", "behind"}));
  // A radius of zero is skipped even when everything is forced to pass, and the object is not
  // marked visible.
  EXPECT_EQ(empty->GetFlags() & NiCullingProcess::VISIBLE_FLAG, 0u);
  process.SetCullingMode(QXCullingProcess::CULL_ALLFAIL);
  // Set by hand so that the last check proves the failing pass clears the flag, not merely that it
  // leaves it unset.
  m_root->SetFlags(m_root->GetFlags() | NiCullingProcess::VISIBLE_FLAG);
  EXPECT_TRUE(Cull(process).empty());
  EXPECT_EQ(m_root->GetFlags() & NiCullingProcess::VISIBLE_FLAG, 0u);
}

TEST_F(QXCullingProcessTest, PrecomputedInvisibilityHoldsUnlessIgnoredOrForced) {
  NiAVObject* object = Add(NiPoint3(0, 10, 0), 1.0f, "object");
  // Both bits together mean precomputed and hidden; PRECOMPUTED_FLAG alone, used further down,
  // means precomputed and visible.
  object->SetFlags(NiCullingProcess::PRECOMPUTED_FLAG | NiCullingProcess::PRECOMPUTED_HIDDEN_FLAG);
  QXCullingProcess process(nullptr);
  EXPECT_TRUE(Cull(process).empty());
  process.SetCullingMode(QXCullingProcess::CULL_FORCE_TESTS);
  EXPECT_EQ(Cull(process).size(), 1u);
  // Back to the normal mode, so the next result depends on the ignore switch alone.
  process.SetCullingMode(QXCullingProcess::CULL_NORMAL);
  process.SetIgnorePrecomputed(true);
  EXPECT_EQ(Cull(process).size(), 1u);
  // Precomputed visible is visible even behind the camera.
  object->SetFlags(NiCullingProcess::PRECOMPUTED_FLAG);
  // Behind the camera the frustum test would reject the object, so its being visible shows that
  // the stored result replaces the test.
  object->SetWorldBound(NiBound(NiPoint3(0, -10, 0), 1.0f));
  process.SetIgnorePrecomputed(false);
  EXPECT_EQ(Cull(process).size(), 1u);
}

TEST_F(QXCullingProcessTest, ACompoundFrustumNarrowsTheViewAndTheMasksAreRestored) {
  Add(NiPoint3(-5, 20, 0), 1.0f, "left");
  Add(NiPoint3(5, 20, 0), 1.0f, "right");
  QXCompoundFrustum frustum;
  NiFrustumPlanes rightHalf;
  // Keeps the side with positive x: "left" at -5 with radius 1 lies fully outside, and "right" at
  // 5 fully inside.
  rightHalf.SetPlane(0, NiPlane(NiPoint3(1, 0, 0), 0.0f));
  rightHalf.SetActivePlaneState(1);
  frustum.AddTest(QXCompoundFrustum::OP_TEST_INSIDE, rightHalf);
  frustum.Prethread();
  QXCullingProcess process(nullptr);
  process.SetCompoundFrustum(&frustum);
  EXPECT_EQ(Cull(process), (std::vector<std::string>{"right"}));
  // Both the frustum's own mask and the six camera planes (63 is six set bits) are back at their
  // starting values, so the next cull begins with all tests active.
  EXPECT_EQ(frustum.GetPlaneSet(0).m_kPlanes.GetActivePlaneState(), 1u);
  EXPECT_EQ(process.GetFrustumPlanes().GetActivePlaneState(), 63u);

  // Mode 3 and the process-wide switch ignore it.
  process.SetCullingMode(QXCullingProcess::CULL_FRUSTUM_ONLY);
  EXPECT_EQ(Cull(process).size(), 2u);
  process.SetCullingMode(QXCullingProcess::CULL_NORMAL);
  // A static switch that affects every process, so it is turned off again after the check; left
  // on, it would carry over into later tests.
  QXCullingProcess::SetCompoundFrustumsDisabled(true);
  EXPECT_EQ(Cull(process).size(), 2u);
  QXCullingProcess::SetCompoundFrustumsDisabled(false);
  // An empty program uses the plain camera planes.
  QXCompoundFrustum empty;
  process.SetCompoundFrustum(&empty);
  EXPECT_EQ(Cull(process).size(), 2u);
}

TEST_F(QXCullingProcessTest, VisibleGeometryGoesToTheAccumulatorWhenNoVisibleSetIsGiven) {
  Add(NiPoint3(0, 10, 0), 1.0f, "a");
  Add(NiPoint3(0, -10, 0), 1.0f, "b");
  NiPointer<TestAccumulator> accumulator = new TestAccumulator;
  QXCullingProcess process(nullptr);
  process.SetAccumulator(accumulator);
  // One reference belongs to the test's pointer and one to the process, which gives its own up
  // when the accumulator is set to null.
  EXPECT_EQ(accumulator->GetRefCount(), 2u);
  process.CullScene(m_camera, m_root, nullptr);
  // Each cull starts the accumulator once, however many objects it visits.
  EXPECT_EQ(accumulator->m_starts, 1);
  EXPECT_EQ(accumulator->m_names, std::vector<std::string>{"a"});
  accumulator->m_refuse = true;
  process.CullScene(m_camera, m_root, nullptr);  // refused geometry is dropped
  process.SetAccumulator(nullptr);
  EXPECT_EQ(accumulator->GetRefCount(), 1u);
}

// A process that records what the non-recursive pass passes on.
class NonRecurseProcess : public QXCullingProcess {
 public:
  NonRecurseProcess() : QXCullingProcess(nullptr) {}
  // Takes the place of the normal handling and notes the name, so the test sees exactly which
  // objects the pass lets through.
  void AppendNonRecurse(NiAVObject& object) override { m_names.push_back(object.GetName().c_str()); }
  std::vector<std::string> m_names;
};

TEST_F(QXCullingProcessTest, TheNonRecursivePassDecidesOnOneObjectWithoutItsSubtree) {
  NiAVObject* front = Add(NiPoint3(0, 10, 0), 1.0f, "front");
  NiAVObject* behind = Add(NiPoint3(0, -10, 0), 1.0f, "behind");
  m_root->SetName("root");
  NonRecurseProcess process;
  CullingTest::ReportCapture capture;
  // A null camera is reported and the object is not passed on, which is why "front" appears once
  // in the final list and not twice.
  process.ProcessNonRecurse(nullptr, front);
  EXPECT_TRUE(capture.Saw("QXCullingProcess::ProcessNonRecurse called with NULL parameter"));
  process.ProcessNonRecurse(m_camera, front);
  process.ProcessNonRecurse(m_camera, behind);
  // The root's bound surrounds the camera, so it passes. Its child "front" would appear a second
  // time if the pass went down the tree.
  process.ProcessNonRecurse(m_camera, m_root);  // the root itself, not its children
  EXPECT_EQ(process.m_names, (std::vector<std::string>{"front", "root"}));
}

TEST(QXCullingProcess, TheVisitedSetMarksEachObjectOnce) {
  QXCullingProcess process(nullptr);
  NiNodePtr node = new NiNode;
  // Returns true on the first visit and false on repeats, until ClearVisitedSet forgets the
  // object.
  EXPECT_TRUE(process.MarkVisited(node));
  EXPECT_FALSE(process.MarkVisited(node));
  process.ClearVisitedSet();
  EXPECT_TRUE(process.MarkVisited(node));
}

}  // namespace
