// The collecting (geometry list) and parabolic culling processes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CullingTestSupport.h"
#include "Platform/Gamebryo/NiVisibleArray.h"
#include "QXMain/QXGeometryListCullingProcess.h"
#include "QXMain/QXParabolicCullingProcess.h"

namespace {

using CullingTest::MakeCamera;
using CullingTest::MakeShape;

// Accepts all geometry and keeps the names in the order of registration, so tests can check the
// order as well as the content.
class NameAccumulator : public NiAccumulator {
 public:
  bool RegisterObject(NiGeometry* geometry) override {
    m_names.push_back(geometry->GetName().c_str());
    return true;
  }
  std::vector<std::string> m_names;
};

TEST(QXGeometryListCullingProcess, GroupsRecordTheirFirstAndLastEntries) {
  QXGeometryListCullingProcess process;
  NiPointer<NiTriShape> a = MakeShape(NiPoint3(0, 10, 0), 1, "a");
  NiPointer<NiTriShape> b = MakeShape(NiPoint3(0, 10, 0), 1, "b");
  NiPointer<NiTriShape> c = MakeShape(NiPoint3(0, 10, 0), 1, "c");
  process.Append(*a);
  // The process keeps the address of the bound, not a copy, so the bound must live as long as the
  // group that refers to it.
  const NiBound bound(NiPoint3::ZERO, 5);
  process.BeginGroup(&bound, 7);
  process.Append(*b);
  process.Append(*c);
  process.EndGroup();
  process.BeginGroup(&bound, 1);  // a node that collected nothing
  process.EndGroup();
  ASSERT_EQ(process.GetEntryCount(), 3u);
  // Entry 0 is a, outside any group; b and c are entries 1 and 2 and form the one group. The
  // second group closed without entries and is dropped, so its flag 1 is not stored.
  ASSERT_EQ(process.GetGroupCount(), 1u);
  EXPECT_EQ(process.GetGroupFirst(0), 1u);
  EXPECT_EQ(process.GetGroupLast(0), 2u);
  EXPECT_EQ(process.GetGroupFlag(0), 7);

  NiPointer<NameAccumulator> accumulator = new NameAccumulator;
  process.RegisterCollectedGeometry(accumulator);
  EXPECT_EQ(accumulator->m_names, (std::vector<std::string>{"a", "b", "c"}));
  process.Clear();
  EXPECT_EQ(process.GetEntryCount(), 0u);
  EXPECT_EQ(process.GetGroupCount(), 0u);
}

// Records registrations and the group brackets around them.
class GroupAccumulator : public NameAccumulator {
 public:
  // Writes the radius as a whole number and marks batch mode, so a group with radius 9 in batch
  // mode reads "begin 9 batch".
  void BeginGroupingAlphas(const NiBound& bound, bool batchMode) override {
    m_names.push_back("begin " + std::to_string(static_cast<int>(bound.GetRadius())) + (batchMode ? " batch" : ""));
  }
  void EndGroupingAlphas() override { m_names.push_back("end"); }
};

TEST(QXGeometryListCullingProcess, RegisteringBracketsEachGroupWithTheAccumulatorsGroupCalls) {
  NiPointer<NiTriShape> a = MakeShape(NiPoint3(0, 10, 0), 1, "a");
  NiPointer<NiTriShape> b = MakeShape(NiPoint3(0, 10, 0), 1, "b");
  NiPointer<NiTriShape> c = MakeShape(NiPoint3(0, 10, 0), 1, "c");
  NiPointer<NiTriShape> d = MakeShape(NiPoint3(0, 10, 0), 1, "d");
  const NiBound five(NiPoint3::ZERO, 5);
  const NiBound nine(NiPoint3::ZERO, 9);
  QXGeometryListCullingProcess process;
  process.Append(*a);
  // The flag given here decides the batch mode passed on later: 0 leads to a plain begin and the 2
  // of the next group to a batch one.
  process.BeginGroup(&five, 0);
  process.Append(*b);
  process.Append(*c);
  process.EndGroup();
  process.BeginGroup(&nine, 2);
  process.Append(*d);
  process.EndGroup();
  ASSERT_EQ(process.GetGroupCount(), 2u);
  // The same address comes back, which shows that the bound is not copied.
  EXPECT_EQ(process.GetGroupBound(1), &nine);
  EXPECT_EQ(process.GetGroupFirst(1), 3u);
  EXPECT_EQ(process.GetGroupLast(1), 3u);

  NiPointer<GroupAccumulator> accumulator = new GroupAccumulator;
  // Must exist before registering starts, so that it catches the report about the accumulator's
  // type.
  CullingTest::ReportCapture capture;
  process.RegisterCollectedGeometry(accumulator);
  EXPECT_EQ(accumulator->m_names,
            (std::vector<std::string>{"a", "begin 5", "b", "c", "end", "begin 9 batch", "d", "end"}));
  // Only the renderer's accumulator is expected here; any other is reported and still filled.
  EXPECT_TRUE(capture.Saw("Accumulator is not a QXShaderAccumulator"));

  // Without groups: every entry in order and no group calls.
  QXGeometryListCullingProcess plain;
  plain.Append(*a);
  plain.Append(*b);
  NiPointer<GroupAccumulator> second = new GroupAccumulator;
  plain.RegisterCollectedGeometry(second);
  EXPECT_EQ(second->m_names, (std::vector<std::string>{"a", "b"}));
}

// The installed callback is a plain function pointer without a context argument, so its record has
// to be global, and the test clears it before use.
std::vector<std::string> g_shadowFlagCalls;
void RecordShadowFlag(NiGeometry& geometry, uint32_t flag) {
  g_shadowFlagCalls.push_back(std::string(geometry.GetName().c_str()) + " " + std::to_string(flag));
}

TEST(QXGeometryListCullingProcess, ANonZeroShadowFlagIsHandedOnForEveryCollectedGeometry) {
  g_shadowFlagCalls.clear();
  QXGeometryListCullingProcess::InstallShadowFlagFunction(&RecordShadowFlag);
  NiPointer<NiTriShape> a = MakeShape(NiPoint3(0, 10, 0), 1, "a");
  NiPointer<NiTriShape> b = MakeShape(NiPoint3(0, 10, 0), 1, "b");
  QXGeometryListCullingProcess process;
  EXPECT_EQ(process.GetShadowFlag(), 0u);
  process.Append(*a);  // flag 0: nothing to apply
  process.SetShadowFlag(3);
  process.Append(*b);
  process.SetShadowFlag(0xFFFF);
  // The full 16-bit value 0xFFFF is handed on unchanged and is recorded as 65535.
  process.AppendNonRecurse(*a);  // geometry handed over this way goes through the same step
  // The function is shared by all processes, so it has to be taken out before the test ends. The
  // flag stays at 0xFFFF here, which makes the next append the case of a flag without a function.
  QXGeometryListCullingProcess::InstallShadowFlagFunction(nullptr);
  process.Append(*b);  // nothing installed: the flag changes nothing
  EXPECT_EQ(g_shadowFlagCalls, (std::vector<std::string>{"b 3", "a 65535"}));
  // All four appends are collected, whether or not the shadow flag function ran for them.
  EXPECT_EQ(process.GetEntryCount(), 4u);
}

TEST(QXGeometryListCullingProcess, ACullCollectsAndTheListCanBeCulledAgain) {
  NiCameraPtr camera = MakeCamera();
  NiNodePtr root = new NiNode;
  // The large bound around the camera lets the root pass, so each child is decided by its own
  // bound.
  root->SetWorldBound(NiBound(NiPoint3::ZERO, 1000));
  root->AttachChild(MakeShape(NiPoint3(0, 10, 0), 1, "near"));
  root->AttachChild(MakeShape(NiPoint3(0, 80, 0), 1, "far"));
  root->AttachChild(MakeShape(NiPoint3(0, -10, 0), 1, "behind"));
  QXGeometryListCullingProcess collector;
  // Needs no visible set, because the process gathers the geometry in its own list.
  collector.CullScene(camera, root, nullptr);
  ASSERT_EQ(collector.GetEntryCount(), 2u);

  // Culled again by a process whose camera sees only the first 50 units.
  NiCameraPtr shortCamera = MakeCamera(NiPoint3::ZERO, NiFrustum(-1, 1, 1, -1, 1, 50));
  QXCullingProcess second(nullptr);
  NiVisibleArray visible;
  second.SetVisibleSet(&visible);
  second.SetCamera(shortCamera);
  // Each collected entry is tested again with the second camera: "near" at 10 passes, while "far"
  // spans 79 to 81 and lies beyond the limit of 50.
  collector.CullCollectedGeometry(&second);
  ASSERT_EQ(visible.GetCount(), 1u);
  EXPECT_STREQ(visible.GetAt(0)->GetName().c_str(), "near");

  QXGeometryListCullingProcess empty;
  empty.CullCollectedGeometry(&second);  // nothing happens
  CullingTest::ReportCapture capture;
  // A null process is reported even though this list is empty.
  empty.CullCollectedGeometry(nullptr);
  EXPECT_TRUE(capture.Saw("QXGeometryListCullingProcess::CullCollectedGeometry passed a NULL culling process."));
}

TEST(QXParabolicCullingProcess, SpheresAreClassedByRangeAndByThePlaneThroughThePosition) {
  NiCameraPtr light = MakeCamera(NiPoint3::ZERO);
  QXParabolicCullingProcess process;
  process.SetCamera(light, 10.0f, false);
  // With no frustum plane active, the range and the plane through the camera position decide
  // alone.
  EXPECT_EQ(process.GetFrustumPlanes().GetActivePlaneState(), 0u);
  struct Case {
    NiPoint3 center;
    float radius;
    // Class 0 is out of range, 1 is front, and 3 is within range and reaching behind the plane.
    // Class 3 needs a back accumulator; without one the same sphere is class 1. At y = 11 with
    // radius 1 the nearest point is exactly 10 away, which already counts as out of range. At y =
    // 0.5 the sphere reaches to -0.5, so it is class 3.
    int32_t withBack, withoutBack;
  } cases[] = {
      {{0, 5, 0}, 1, 1, 1},       // in front
      {{0, 11, 0}, 1, 0, 0},      // the surface just touches the range
      {{0, -5, 0}, 1, 3, 1},      // behind the plane, within range
      {{0, 0.5f, 0}, 1, 3, 1},    // reaching behind
      {{0, 30, 0}, 1, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(process.Classify(NiBound(c.center, c.radius)), c.withoutBack);
  NiPointer<NameAccumulator> back = new NameAccumulator;
  // The same cases run before and after this call, so the back accumulator is the only thing that
  // changes between the two loops.
  process.SetBackAccumulator(back);
  for (const Case& c : cases) EXPECT_EQ(process.Classify(NiBound(c.center, c.radius)), c.withBack);
}

TEST(QXParabolicCullingProcess, VisibleGeometryGoesToTheFrontAndBackAccumulators) {
  NiCameraPtr light = MakeCamera(NiPoint3::ZERO);
  NiNodePtr root = new NiNode;
  root->SetAlwaysDraw(true);
  root->SetWorldBound(NiBound(NiPoint3::ZERO, 1000));
  root->AttachChild(MakeShape(NiPoint3(0, 5, 0), 1, "front"));
  root->AttachChild(MakeShape(NiPoint3(0, -5, 0), 1, "back"));
  root->AttachChild(MakeShape(NiPoint3(0, 0.5f, 0), 1, "both"));
  root->AttachChild(MakeShape(NiPoint3(0, 50, 0), 1, "out of range"));
  NiPointer<NameAccumulator> front = new NameAccumulator;
  NiPointer<NameAccumulator> back = new NameAccumulator;
  QXParabolicCullingProcess process;
  process.SetAccumulator(front);
  process.SetBackAccumulator(back);
  process.SetCamera(light, 10.0f, true);
  process.CullScene(light, root, nullptr);
  // Whatever reaches behind the plane (class 3) goes to both accumulators.
  EXPECT_EQ(front->m_names, (std::vector<std::string>{"front", "back", "both"}));
  // The shape at 50 has its nearest point at 49, far outside the range of 10, so it reaches
  // neither list.
  EXPECT_EQ(back->m_names, (std::vector<std::string>{"back", "both"}));

  CullingTest::ReportCapture capture;
  NiCameraPtr other = MakeCamera(NiPoint3(1, 0, 0));
  // The third argument was already true for the first camera. A second camera passed that way is
  // reported.
  process.SetCamera(other, 10.0f, true);
  EXPECT_TRUE(capture.Saw("ParabolicCullingProcess given a second camera to own."));
}

}  // namespace
