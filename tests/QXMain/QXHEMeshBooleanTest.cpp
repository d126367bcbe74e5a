// Combining two closed half-edge meshes: facet crossings, cutting facets
// along them, keeping what lies outside the other mesh, and the combined
// result of two boxes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXHalfEdgeMesh/CombineHEMeshes.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshBooleanCommon.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDebugDisplay.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshDebugger.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshIntersections.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMeshUtils.h"
#include "QXMain/QXHalfEdgeMesh/QXHESpatialIndex.h"

namespace {

constexpr float kTolerance = 0.0001f;
constexpr uint32_t kHeap = 1u << 20;

// The current message handler while it lives: log lines and assertions are kept.
class LogCapture : public MessageHandler {
 public:
  LogCapture() { InstallAssertionHandler(this); }
  // The steps' timing lines ("<thread>: <step>: <n> seconds") are not kept.
  void WriteDebuggerOutput(const char* text) override {
    const std::string line = text;
    if (line.size() > 10 && line.compare(line.size() - 10, 10, " seconds\r\n") == 0) return;
    m_lines.push_back(line);
  }
  int ReportAssertion(const char*, int, const char* message) override {
    m_assertions.push_back(message != nullptr ? message : "");
    return 0;
  }
  int Warning(const char* text) override {
    m_warnings.push_back(text != nullptr ? text : "");
    return 0;
  }
  int Count(const std::string& line) const {
    int count = 0;
    for (const std::string& seen : m_lines) count += seen == line + "\r\n" ? 1 : 0;
    return count;
  }
  std::vector<std::string> m_lines;
  std::vector<std::string> m_assertions;
  std::vector<std::string> m_warnings;
};

class QXHEMeshBooleanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitMessageHandler(true, false, true, true, nullptr);
    m_started = GetMessageHandler();
    m_log = std::make_unique<LogCapture>();
  }
  void TearDown() override {
    m_log.reset();
    delete m_started;
  }
  MessageHandler* m_started = nullptr;
  std::unique_ptr<LogCapture> m_log;
};

// An axis-aligned box of 12 facets wound counter-clockwise from outside;
// every vertex also carries "uv" from its position (BoxUv).
NiPoint2 BoxUv(const NiPoint3& p) { return NiPoint2(p.x + p.z, p.y - p.z); }

void AddBox(QXHEMesh& mesh, const NiPoint3& low, const NiPoint3& high) {
  QXHEVertex* corners[8];
  for (int i = 0; i < 8; ++i) {
    const NiPoint3 p((i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y, (i & 4) ? high.z : low.z);
    corners[i] = mesh.AddVertex(p);
    corners[i]->attributes.Set(QXHEAttributeBase::MakeTag("uv"), QXHEAttribute<NiPoint2>::Create(&mesh, BoxUv(p)));
  }
  // Each side as a cycle of corners with its outward axis.
  const int sides[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  const NiPoint3 outward[6] = {-NiPoint3::UNIT_X, NiPoint3::UNIT_X, -NiPoint3::UNIT_Y,
                               NiPoint3::UNIT_Y,  -NiPoint3::UNIT_Z, NiPoint3::UNIT_Z};
  for (int s = 0; s < 6; ++s) {
    QXHEVertex* q[4] = {corners[sides[s][0]], corners[sides[s][1]], corners[sides[s][2]], corners[sides[s][3]]};
    const NiPoint3 normal = (q[1]->GetPosition() - q[0]->GetPosition()).Cross(q[2]->GetPosition() - q[0]->GetPosition());
    if (normal.Dot(outward[s]) < 0.0f) std::swap(q[1], q[3]);
    ASSERT_NE(mesh.AddFacet(q[0], q[1], q[2], false), nullptr);
    ASSERT_NE(mesh.AddFacet(q[0], q[2], q[3], false), nullptr);
  }
}

struct Summary {
  size_t facets = 0;
  size_t vertices = 0;
  size_t openHalfEdges = 0;
  size_t irregularVertices = 0;
  double volume = 0.0;
  double area = 0.0;
  NiPoint3 low{1e30f, 1e30f, 1e30f};
  NiPoint3 high{-1e30f, -1e30f, -1e30f};
};

Summary Summarise(const QXHEMesh& mesh) {
  Summary summary;
  summary.facets = mesh.GetFacets().size();
  summary.vertices = mesh.GetVertices().size();
  for (const QXHEHalfEdge* e : mesh.GetHalfEdges()) {
    if (e->state != QXHEHalfEdge::LINKED) ++summary.openHalfEdges;
  }
  for (const QXHEVertex* vertex : mesh.GetVertices()) {
    if (QXHEMeshDebugDisplay::IsIrregularVertex(vertex)) ++summary.irregularVertices;
    const NiPoint3 p = vertex->GetPosition();
    summary.low = {std::min(summary.low.x, p.x), std::min(summary.low.y, p.y), std::min(summary.low.z, p.z)};
    summary.high = {std::max(summary.high.x, p.x), std::max(summary.high.y, p.y), std::max(summary.high.z, p.z)};
  }
  for (const QXHEFacet* facet : mesh.GetFacets()) {
    NiPoint3 c[3];
    if (!QXHEMesh::GetFacetCorners(*facet, c)) continue;
    summary.volume += c[0].Dot(c[1].Cross(c[2])) / 6.0;
    summary.area += (c[1] - c[0]).Cross(c[2] - c[0]).Length() / 2.0;
  }
  return summary;
}

bool StrictlyInside(const NiPoint3& p, const NiPoint3& low, const NiPoint3& high, float margin) {
  return p.x > low.x + margin && p.x < high.x - margin && p.y > low.y + margin && p.y < high.y - margin &&
         p.z > low.z + margin && p.z < high.z - margin;
}

bool OnBoxSurface(const NiPoint3& p, const NiPoint3& low, const NiPoint3& high, float margin) {
  const bool within = p.x >= low.x - margin && p.x <= high.x + margin && p.y >= low.y - margin &&
                      p.y <= high.y + margin && p.z >= low.z - margin && p.z <= high.z + margin;
  const bool onSide = std::fabs(p.x - low.x) <= margin || std::fabs(p.x - high.x) <= margin ||
                      std::fabs(p.y - low.y) <= margin || std::fabs(p.y - high.y) <= margin ||
                      std::fabs(p.z - low.z) <= margin || std::fabs(p.z - high.z) <= margin;
  return within && onSide;
}

void ExpectNear(const NiPoint3& actual, const NiPoint3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class NoStepCallback : public QXHEMeshDebugger::StepCallback {
 public:
  void RecordEvent(const QXHEMeshDebugger::StepRecord&) override {}
  void Refresh() override {}
  void Reset() override {}
  void FreeRunEnded() override {}
  void SetStatusText(const char*) override {}
};

const NiPoint3 kLowA(0.0f, 0.0f, 0.0f), kHighA(2.0f, 2.0f, 2.0f);
const NiPoint3 kLowB(0.7f, 0.6f, 0.5f), kHighB(2.7f, 2.6f, 2.5f);

TEST_F(QXHEMeshBooleanTest, SortingByAMeshThatIsNeitherIsReportedAndChangesNothing) {
  QXHEMesh a(kHeap), b(kHeap), stranger(kHeap);
  AddBox(a, kLowA, kHighA);
  AddBox(b, kLowB, kHighB);
  AddBox(stranger, {5, 5, 5}, {6, 6, 6});
  QXHEMeshIntersections intersections(a, b, kTolerance);
  ASSERT_FALSE(intersections.GetRecords().empty());
  const std::vector<QXHEIntersectionRecord> before = intersections.GetRecords();

  intersections.SortBy(&stranger);
  EXPECT_EQ(m_log->m_assertions, std::vector<std::string>{"QXHEMeshIntersections::SortBy: Invalid parameter."});
  EXPECT_EQ(intersections.GetFirst(), &a);
  ASSERT_EQ(intersections.GetRecords().size(), before.size());
  EXPECT_EQ(intersections.GetRecords()[0].facet, before[0].facet);

  // Sorting by b swaps every record's facets and groups them by b's facets.
  intersections.SortBy(&b);
  EXPECT_EQ(intersections.GetFirst(), &b);
  EXPECT_EQ(intersections.GetSecond(), &a);
  std::vector<const QXHEFacet*> bFacets;
  for (const QXHEFacet* facet : b.GetFacets()) bFacets.push_back(facet);
  size_t position = 0;
  for (const QXHEIntersectionRecord& record : intersections.GetRecords()) {
    while (position < bFacets.size() && bFacets[position] != record.facet) ++position;
    ASSERT_LT(position, bFacets.size()) << "records out of b's facet order";
    EXPECT_TRUE(intersections.IsIntersected(record.otherFacet));
  }
  EXPECT_EQ(m_log->m_assertions.size(), 1u);
}

TEST_F(QXHEMeshBooleanTest, OverlappingBoxesCombineIntoTheClosedOuterSurface) {
  const NiPoint3 farAway(-50.3f, 71.9f, 13.7f);
  const NiPoint3* modes[] = {nullptr, &farAway};
  for (const NiPoint3* mode : modes) {
    SCOPED_TRACE(mode == nullptr ? "rays along reverse normals" : "rays towards a reference point");
    QXHEMesh a(kHeap), b(kHeap), result(kHeap);
    AddBox(a, kLowA, kHighA);
    AddBox(b, kLowB, kHighB);
    m_log->m_lines.clear();
    CombineHEMeshes(result, a, b, kTolerance, mode, mode);
    EXPECT_TRUE(m_log->m_lines.empty()) << m_log->m_lines[0];

    const Summary summary = Summarise(result);
    EXPECT_EQ(summary.openHalfEdges, 0u);
    EXPECT_EQ(summary.irregularVertices, 0u);
    ExpectNear(summary.low, kLowA);
    ExpectNear(summary.high, kHighB);
    // Two boxes of 8 less their common 1.3 x 1.4 x 1.5; every face of the
    // result faces outwards, so the signed volume is the union's.
    EXPECT_NEAR(summary.volume, 16.0 - 1.3 * 1.4 * 1.5, 1e-3);
    EXPECT_NEAR(summary.area, 48.0 - 2.0 * (1.4 * 1.5 + 1.3 * 1.5 + 1.3 * 1.4), 1e-3);

    // Every facet lies on one box's surface and outside the other box; the
    // corner of each box that the other encloses is gone.
    for (const QXHEFacet* facet : result.GetFacets()) {
      NiPoint3 c[3];
      ASSERT_TRUE(QXHEMesh::GetFacetCorners(*facet, c));
      const NiPoint3 centre = (c[0] + c[1] + c[2]) / 3.0f;
      const bool onA = OnBoxSurface(centre, kLowA, kHighA, 1e-4f) && !StrictlyInside(centre, kLowB, kHighB, 1e-4f);
      const bool onB = OnBoxSurface(centre, kLowB, kHighB, 1e-4f) && !StrictlyInside(centre, kLowA, kHighA, 1e-4f);
      EXPECT_TRUE(onA || onB) << centre.x << " " << centre.y << " " << centre.z;
    }
    EXPECT_EQ(result.FindVertexAt(kHighA, kTolerance), nullptr);
    EXPECT_EQ(result.FindVertexAt(kLowB, kTolerance), nullptr);
    // Every vertex carries "uv": the boxes' corners their own, new vertices
    // one interpolated from the facet they cut.
    EXPECT_TRUE(m_log->m_assertions.empty());
    std::vector<NiPoint3> boxCorners;
    for (const QXHEMesh* operand : {&a, &b}) {
      for (const QXHEVertex* v : operand->GetVertices()) boxCorners.push_back(v->GetPosition());
    }
    for (const QXHEVertex* vertex : result.GetVertices()) {
      ASSERT_TRUE(vertex->attributes.Has(QXHEAttributeBase::MakeTag("uv")));
      const NiPoint3 p = vertex->GetPosition();
      if (std::find(boxCorners.begin(), boxCorners.end(), p) == boxCorners.end()) continue;
      EXPECT_EQ(vertex->attributes.GetPoint2("uv").x, BoxUv(p).x);
      EXPECT_EQ(vertex->attributes.GetPoint2("uv").y, BoxUv(p).y);
    }
  }
}

TEST_F(QXHEMeshBooleanTest, EachStepAddsItsShareOfTheFacets) {
  QXHEMesh a(kHeap), b(kHeap), result(kHeap);
  AddBox(a, kLowA, kHighA);
  AddBox(b, kLowB, kHighB);
  QXHEMeshIntersections intersections(a, b, kTolerance);
  // Each box has three sides the other crosses: those six facets are cut,
  // the other six copied whole.
  for (const QXHEMesh* mesh : {&a, &b}) {
    size_t crossed = 0;
    for (const QXHEFacet* facet : mesh->GetFacets()) crossed += intersections.IsIntersected(facet) ? 1 : 0;
    EXPECT_EQ(crossed, 6u);
  }
  EXPECT_GT(SplitIntersectingFacets(a, result, intersections, kTolerance), 0u);
  EXPECT_EQ(AddOutsideFacets(a, b, result, intersections, kTolerance, nullptr), 6u);
  const Summary half = Summarise(result);
  EXPECT_GT(half.openHalfEdges, 0u);  // open where b's surface will join
  EXPECT_NEAR(half.area, 24.0 - (1.4 * 1.5 + 1.3 * 1.5 + 1.3 * 1.4), 1e-3);
  EXPECT_GT(SplitIntersectingFacets(b, result, intersections, kTolerance), 0u);
  EXPECT_EQ(AddOutsideFacets(b, a, result, intersections, kTolerance, nullptr), 6u);
  EXPECT_EQ(Summarise(result).openHalfEdges, 0u);

  // The result already holds every outside facet: adding them again is refused.
  m_log->m_lines.clear();
  EXPECT_EQ(AddOutsideFacets(a, b, result, intersections, kTolerance, nullptr), 0u);
  EXPECT_EQ(m_log->Count("Failed to add outside facet."), 6);
}

TEST_F(QXHEMeshBooleanTest, DisjointAndNestedMeshesAreKeptWholeOrDropped) {
  const NiPoint3 reference(31.7f, -12.3f, 44.1f);
  struct Case {
    const char* name;
    NiPoint3 lowB, highB;
    const NiPoint3* mode;
    size_t facets;
    double volume;
  };
  const Case cases[] = {
      {"disjoint", {5, 5, 5}, {6, 7, 8}, nullptr, 24, 8.0 + 6.0},
      {"disjoint, towards a point", {5, 5, 5}, {6, 7, 8}, &reference, 24, 8.0 + 6.0},
      {"b around a", {-1, -1, -1}, {3, 3, 3}, nullptr, 12, 64.0},
      {"b around a, towards a point", {-1, -1, -1}, {3, 3, 3}, &reference, 12, 64.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QXHEMesh a(kHeap), b(kHeap), result(kHeap);
    AddBox(a, kLowA, kHighA);
    AddBox(b, c.lowB, c.highB);
    EXPECT_TRUE(QXHEMeshIntersections(a, b, kTolerance).GetRecords().empty());
    CombineHEMeshes(result, a, b, kTolerance, c.mode, c.mode);
    const Summary summary = Summarise(result);
    EXPECT_EQ(summary.facets, c.facets);
    EXPECT_EQ(summary.vertices, c.facets * 2 / 3);
    EXPECT_EQ(summary.openHalfEdges, 0u);
    EXPECT_NEAR(summary.volume, c.volume, 1e-3);
  }
}

TEST_F(QXHEMeshBooleanTest, CoplanarContactIsReportedToTheLogAndTheDebugger) {
  // b stands on a's top: their touching sides lie in one plane.
  QXHEMesh a(kHeap), b(kHeap), result(kHeap);
  AddBox(a, kLowA, kHighA);
  AddBox(b, {0.5f, 0.5f, 2.0f}, {1.5f, 1.5f, 3.0f});
  NiPointer<QXHEMeshDebugger::StepCallback> callback = new NoStepCallback();
  QXHEMeshDebugger debugger(callback);
  debugger.Attach(&result);
  debugger.RunFree();
  CombineHEMeshes(result, a, b, kTolerance, nullptr, nullptr);
  debugger.Detach();
  EXPECT_GT(m_log->Count("FAILURE: Facets are coplanar, which is not yet handled."), 0);
  EXPECT_GT(debugger.GetFailureCount(), 0u);
}

TEST_F(QXHEMeshBooleanTest, AResultThatIsAnOperandIsRefused) {
  QXHEMesh a(kHeap), b(kHeap);
  AddBox(a, kLowA, kHighA);
  AddBox(b, kLowB, kHighB);
  CombineHEMeshes(a, a, b, kTolerance, nullptr, nullptr);
  EXPECT_EQ(m_log->m_assertions, std::vector<std::string>{"CombineHEMeshes: The result mesh cannot be an operand."});
  EXPECT_EQ(a.GetFacets().size(), 12u);
}

// A box of half-size scale turned by yaw about z, then by roll about x, then moved by offset.
struct Tilt {
  float yaw, roll;
  NiPoint3 offset;
  float scale = 1.0f;
  NiPoint3 Apply(const NiPoint3& q) const {
    const NiPoint3 p = q * scale;
    const NiPoint3 turned(p.x * std::cos(yaw) - p.y * std::sin(yaw), p.x * std::sin(yaw) + p.y * std::cos(yaw), p.z);
    return NiPoint3(turned.x, turned.y * std::cos(roll) - turned.z * std::sin(roll),
                    turned.y * std::sin(roll) + turned.z * std::cos(roll)) +
           offset;
  }
  NiPoint3 Undo(const NiPoint3& q) const {
    const NiPoint3 p = q - offset;
    const NiPoint3 unrolled(p.x, p.y * std::cos(roll) + p.z * std::sin(roll), -p.y * std::sin(roll) + p.z * std::cos(roll));
    return NiPoint3(unrolled.x * std::cos(yaw) + unrolled.y * std::sin(yaw),
                    -unrolled.x * std::sin(yaw) + unrolled.y * std::cos(yaw), unrolled.z) /
           scale;
  }
};

void AddTiltedBox(QXHEMesh& mesh, const Tilt& tilt) {
  AddBox(mesh, {-1, -1, -1}, {1, 1, 1});
  for (QXHEVertex* moved : mesh.GetVertices()) {
    const NiPoint3 p = tilt.Apply(moved->GetPosition());
    moved->SetPosition(p);
    moved->attributes.Set(QXHEAttributeBase::MakeTag("uv"), QXHEAttribute<NiPoint2>::Create(&mesh, BoxUv(p)));
  }
}

TEST_F(QXHEMeshBooleanTest, TiltedBoxesCombineClosedEvenWhereAnEdgeGrazesTheOtherBox) {
  const Tilt tilts[] = {
      {0.543f, 0.301f, {1.964f, 1.765f, 1.932f}},
      {2.100f, 1.120f, {1.412f, 0.584f, 1.213f}},
      // One edge of this box passes within the tolerance of the other box's
      // top front edge: one of its facets is cut there and the facet beside
      // it, which is not, must be split at the same point.
      {0.37f + 156 * 0.173f, 0.21f + 156 * 0.091f,
       {1.0f + std::sin(156 * 1.3f), 1.0f + std::cos(156 * 0.7f), 1.5f + 0.5f * std::sin(156 * 2.1f)}},
      // A crossing of one top facet of a ends on the diagonal it shares
      // with the other top facet, which is cut too and must split there.
      {0.37f + 305 * 0.173f, 0.21f + 305 * 0.091f,
       {1.0f + std::sin(305 * 1.3f), 1.0f + std::cos(305 * 0.7f), 1.5f + 0.5f * std::sin(305 * 2.1f)}},
  };
  for (const Tilt& tilt : tilts) {
    SCOPED_TRACE(tilt.yaw);
    QXHEMesh a(kHeap), b(kHeap), result(kHeap);
    AddBox(a, kLowA, kHighA);
    AddTiltedBox(b, tilt);
    m_log->m_lines.clear();
    CombineHEMeshes(result, a, b, kTolerance, nullptr, nullptr);
    EXPECT_TRUE(m_log->m_lines.empty()) << m_log->m_lines[0];
    const Summary summary = Summarise(result);
    EXPECT_EQ(summary.openHalfEdges, 0u);
    EXPECT_GT(summary.volume, 8.0 + 1e-3);  // more than either box, less than both apart
    EXPECT_LT(summary.volume, 16.0 - 1e-3);
    for (const QXHEFacet* facet : result.GetFacets()) {
      NiPoint3 c[3];
      ASSERT_TRUE(QXHEMesh::GetFacetCorners(*facet, c));
      const NiPoint3 centre = (c[0] + c[1] + c[2]) / 3.0f;
      const NiPoint3 inB = tilt.Undo(centre);
      const NiPoint3 unit(1, 1, 1);
      const bool onA = OnBoxSurface(centre, kLowA, kHighA, 1e-3f) && !StrictlyInside(inB, -unit, unit, 1e-3f);
      const bool onB = OnBoxSurface(inB, -unit, unit, 1e-3f) && !StrictlyInside(centre, kLowA, kHighA, 1e-3f);
      EXPECT_TRUE(onA || onB) << centre.x << " " << centre.y << " " << centre.z;
    }
  }
}
TEST_F(QXHEMeshBooleanTest, ACornerPushedThroughAFacetIsReportedAndThatFacetLeftOut) {
  // A small box standing on one corner, its top corner through a's top:
  // the crossing closes inside one facet of a, which is not cut.
  QXHEMesh a(kHeap), b(kHeap), result(kHeap);
  AddBox(a, kLowA, kHighA);
  AddTiltedBox(b, {0.7853982f, 0.9553166f, {1.4f, 0.5f, 1.727f}, 0.3f});
  NiPointer<QXHEMeshDebugger::StepCallback> callback = new NoStepCallback();
  QXHEMeshDebugger debugger(callback);
  debugger.Attach(&result);
  debugger.RunFree();
  CombineHEMeshes(result, a, b, kTolerance, nullptr, nullptr);
  debugger.Detach();
  EXPECT_EQ(m_log->Count("Penetration or isolated segment; not handled yet."), 1);
  EXPECT_EQ(debugger.GetFailureCount(), 1u);
  // a's other eleven facets and b's tip are there; the hole stays open: the
  // three sides of the facet left out and the crossings around b's tip.
  const size_t crossings = QXHEMeshIntersections(a, b, kTolerance).GetRecords().size();
  EXPECT_GE(crossings, 3u);
  const Summary summary = Summarise(result);
  size_t onA = 0;
  for (const QXHEFacet* facet : result.GetFacets()) {
    NiPoint3 c[3];
    ASSERT_TRUE(QXHEMesh::GetFacetCorners(*facet, c));
    onA += OnBoxSurface((c[0] + c[1] + c[2]) / 3.0f, kLowA, kHighA, 1e-4f) ? 1 : 0;
  }
  EXPECT_EQ(onA, 11u);
  EXPECT_EQ(summary.openHalfEdges, 3u + crossings);
  EXPECT_NEAR(summary.high.z, 1.727f + 0.3f * std::sqrt(3.0f), 1e-4f);
}

TEST(QXHEMeshIntersectionsTest, RayTriangleTest) {
  const NiPoint3 t[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const struct {
    NiPoint3 origin, direction;
    bool hit;
    float distance;
  } cases[] = {
      {{0.25f, 0.25f, 1}, {0, 0, -1}, true, 1.0f},    // straight through
      {{0.25f, 0.25f, 0}, {0, 0, -1}, true, 0.0f},    // starting on the facet
      {{0.25f, 0.25f, -1}, {0, 0, -1}, true, -1.0f},  // behind: a hit the caller does not count
      {{1, 0, 1}, {0, 0, -1}, true, 1.0f},            // through a corner (bounds inclusive)
      {{0.6f, 0.6f, 1}, {0, 0, -1}, false, 0.0f},     // beside it
      {{0.25f, 0.25f, 1}, {1, 0, 0}, false, 0.0f},    // parallel: the determinant is 0
  };
  for (const auto& c : cases) {
    float distance = 99.0f;
    EXPECT_EQ(IntersectRayTriangle(c.origin, c.direction, t, 0.01f, distance), c.hit) << c.origin.x;
    if (c.hit) {
      EXPECT_FLOAT_EQ(distance, c.distance);
    }
  }
}

TEST_F(QXHEMeshBooleanTest, InsideTestsMarksAndRecordsThroughTheSpatialIndex) {
  QXHEMesh a(kHeap), b(kHeap), apart(kHeap);
  AddBox(a, kLowA, kHighA);
  AddBox(b, kLowB, kHighB);
  AddBox(apart, {5, 5, 5}, {6, 6, 6});
  const uint32_t mark = QXHEAttributeBase::MakeTag("isct");
  {
    QXHEMeshIntersections intersections(a, b, kTolerance);
    ASSERT_FALSE(intersections.GetRecords().empty());
    size_t marked = 0;
    for (const QXHEFacet* facet : a.GetFacets()) marked += facet->attributes.Has(mark) ? 1 : 0;
    EXPECT_EQ(marked, 6u);
    EXPECT_EQ(&intersections.GetIntersection(0), &intersections.GetRecords()[0]);
    const std::vector<QXHEIntersectionRecord> before = intersections.GetRecords();
    intersections.SortBy(&a);  // already first: unchanged
    EXPECT_EQ(intersections.GetRecords()[0].facet, before[0].facet);
    // A closed box: from its centre any ray crosses once; from outside zero or two times.
    const NiPoint3 centre = (kLowB + kHighB) * 0.5f;
    for (const NiPoint3& direction : {NiPoint3(1, 0, 0), NiPoint3(0.3f, -0.8f, 0.52f), NiPoint3(0, 0, -1)}) {
      EXPECT_TRUE(intersections.CheckPointWithinVolume(&b, centre, direction, kTolerance));
      EXPECT_FALSE(intersections.CheckPointWithinVolume(&b, {-1, 1.3f, 1.2f}, direction, kTolerance));
    }
    EXPECT_FALSE(intersections.CheckPointWithinVolume(&apart, centre, {1, 0, 0}, kTolerance));
    intersections.GetIntersection(static_cast<uint32_t>(before.size()));
  }
  for (const QXHEFacet* facet : a.GetFacets()) EXPECT_FALSE(facet->attributes.Has(mark));
  for (const QXHEFacet* facet : b.GetFacets()) EXPECT_FALSE(facet->attributes.Has(mark));
  EXPECT_EQ(m_log->m_assertions,
            (std::vector<std::string>{"QXHEMeshIntersections::CheckPointWithinVolume: Bad mesh parameter.",
                                      "QXHEMeshIntersections::GetIntersection: Invalid intersection number."}));

  // Boxes apart: no records, and nothing of one lies inside the other.
  QXHEMeshIntersections none(a, apart, kTolerance);
  EXPECT_TRUE(none.GetRecords().empty());
  for (const QXHEVertex* v : a.GetVertices()) {
    EXPECT_FALSE(none.CheckPointWithinVolume(&apart, v->GetPosition(), {0.2f, 0.7f, 0.1f}, kTolerance));
  }
}

TEST_F(QXHEMeshBooleanTest, AFlatMeshIsFoundThroughItsIndex) {
  // A water plane at z = 1 through box a: its index has one layer of cells.
  QXHEMesh a(kHeap), plane(kHeap);
  AddBox(a, kLowA, kHighA);
  QXHEVertex* p[4] = {plane.AddVertex({-1, -1, 1}), plane.AddVertex({3, -1, 1}), plane.AddVertex({3, 3, 1}),
                      plane.AddVertex({-1, 3, 1})};
  plane.AddFacet(p[0], p[1], p[2], false);
  plane.AddFacet(p[0], p[2], p[3], false);
  QXHESpatialIndex index;
  index.Build(plane);
  EXPECT_EQ(index.GetCountX(), 10u);
  EXPECT_EQ(index.GetCountZ(), 1u);
  QXHEMeshIntersections intersections(a, plane, kTolerance);
  size_t crossed = 0;
  for (const QXHEFacet* facet : a.GetFacets()) crossed += intersections.IsIntersected(facet) ? 1 : 0;
  EXPECT_EQ(crossed, 8u);  // the four sides' two facets each
  // A mesh of one point has no cells.
  QXHEMesh point(kHeap);
  point.AddFacet(point.AddVertex({1, 1, 1}), point.AddVertex({1, 1, 1}), point.AddVertex({1, 1, 1}), false);
  QXHESpatialIndex none;
  none.Build(point);
  EXPECT_EQ(none.GetCountX(), 0u);
  std::vector<QXHEFacet*> candidates;
  none.CollectFacetsOverlappingFacet(a.GetFacets()[0], candidates);
  EXPECT_TRUE(candidates.empty());
}

TEST_F(QXHEMeshBooleanTest, ClippingKeepsTheOperandsOutsidePartAndATolerance0CopiesTheUncutOutsideFacets) {
  QXHEMesh a(kHeap), b(kHeap);
  AddBox(a, kLowA, kHighA);
  AddBox(b, kLowB, kHighB);
  std::unique_ptr<QXHEMesh> clipped(ClipToOutside(a, b, kTolerance, nullptr));
  EXPECT_EQ(clipped->GetHeapSize(), kHeap);
  const Summary summary = Summarise(*clipped);
  // a's surface less the three pieces of its sides inside b.
  EXPECT_NEAR(summary.area, 24.0 - (1.4 * 1.5 + 1.3 * 1.5 + 1.3 * 1.4), 1e-3);
  EXPECT_GT(summary.openHalfEdges, 0u);  // open where b's surface would close it
  EXPECT_TRUE(m_log->m_assertions.empty());

  // A tolerance of 0 cuts nothing: a's three sides that meet nothing of b
  // (those at 0) are copied whole, the three that meet b are left out.
  std::unique_ptr<QXHEMesh> uncut(ClipToOutside(a, b, 0.0f, nullptr));
  EXPECT_EQ(uncut->GetFacetCount(), 6u);
  EXPECT_NEAR(Summarise(*uncut).area, 12.0, 1e-3);
  for (const QXHEFacet* facet : uncut->GetFacets()) {
    const QXHEHalfEdge* edge = facet->edge;
    const NiPoint3 p = edge->origin->GetPosition(), q = edge->next->origin->GetPosition(),
                   r = edge->next->next->origin->GetPosition();
    EXPECT_TRUE((p.x == 0 && q.x == 0 && r.x == 0) || (p.y == 0 && q.y == 0 && r.y == 0) ||
                (p.z == 0 && q.z == 0 && r.z == 0));
  }
  EXPECT_TRUE(m_log->m_assertions.empty());
  // A negative tolerance, or one that is not a number, is refused.
  for (const float eps : {-1.0f, std::nanf("")}) {
    QXHEMesh result(kHeap);
    Union(result, a, b, eps, nullptr, nullptr);
    EXPECT_EQ(result.GetFacetCount(), 0u);
    EXPECT_EQ(std::unique_ptr<QXHEMesh>(ClipToOutside(a, b, eps, nullptr))->GetFacetCount(), 0u);
  }
  EXPECT_EQ(m_log->m_assertions, std::vector<std::string>(4, "QXHEMeshBooleanCommon: The tolerance must be 0 or above."));
  // A facet whose corners carry different attributes is reported.
  QXHEMesh result(kHeap);
  QXHEVertex* bare = result.AddVertex({0, 0, 0});
  QXHEFacet* mixed = result.AddFacet(bare, result.CopyVertex(*a.GetVertices()[0]), result.AddVertex({0, 1, 0}), false);
  QXHEMeshBooleanCommon::Debug_AssertVertsHaveSameAttributes(mixed);
  EXPECT_EQ(m_log->m_assertions.back(),
            "QXHEMeshBooleanCommon::Debug_AssertVertsHaveSameAttributes: Verts have nonmatching attributes.");
}

TEST(QXHEMeshIntersectionsTest, TriangleTriangleTestWithItsLineOfIntersection) {
  const NiPoint3 v[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  const struct {
    const char* name;
    NiPoint3 u[3];
    bool meets, coplanar;
    NiPoint3 ends[2];
  } cases[] = {
      {"crossing", {{0.5f, 0.2f, -1}, {0.5f, 0.2f, 1}, {0.5f, 1.2f, 0}}, true, false, {{0.5f, 0.2f, 0}, {0.5f, 1.2f, 0}}},
      {"beside", {{5.5f, 0.2f, -1}, {5.5f, 0.2f, 1}, {5.5f, 1.2f, 0}}, false, false, {}},
      {"above", {{0, 0, 1}, {1, 0, 2}, {0, 1, 3}}, false, false, {}},
      {"coplanar overlapping", {{0.2f, 0.2f, 0}, {3, 0.2f, 0}, {0.2f, 3, 0}}, true, true, {}},
      {"coplanar apart", {{5, 5, 0}, {6, 5, 0}, {5, 6, 0}}, false, true, {}},
      {"upright through the middle", {{0.5f, -1, -1}, {0.5f, 3, -1}, {0.5f, 1, 2}}, true, false,
       {{0.5f, 0, 0}, {0.5f, 1.5f, 0}}},
      // A corner on the plane inside the triangle: a segment of no length.
      {"touching with one corner", {{0.5f, 0.5f, 0}, {0.5f, 1.5f, 2}, {1.5f, 0.5f, 2}}, true, false,
       {{0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool coplanar = false;
    NiPoint3 p0, p1;
    EXPECT_EQ(TriTriIntersectWithIsectLine(v, c.u, coplanar, p0, p1), c.meets);
    EXPECT_EQ(coplanar, c.coplanar);
    if (c.meets && !c.coplanar) {
      const bool forwards = (p0 - c.ends[0]).Length() < 1e-5f && (p1 - c.ends[1]).Length() < 1e-5f;
      const bool backwards = (p0 - c.ends[1]).Length() < 1e-5f && (p1 - c.ends[0]).Length() < 1e-5f;
      EXPECT_TRUE(forwards || backwards) << p0.x << " " << p0.y << " " << p1.x << " " << p1.y;
    }
  }
}

// One facet of a: the triangle (0,0,0), (4,0,0), (0,4,0) facing +z, with
// "uv" and tag 7; b: one large upright facet in the plane x = 1 facing -x,
// so that the part of a with x < 1 remains.
struct StraightCut {
  QXHEMesh a{kHeap}, b{kHeap};
  QXHEFacet* facet = nullptr;
  StraightCut() {
    const NiPoint3 corners[3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    QXHEVertex* v[3];
    for (int i = 0; i < 3; ++i) {
      v[i] = a.AddVertex(corners[i]);
      v[i]->attributes.Set(QXHEAttributeBase::MakeTag("uv"), QXHEAttribute<NiPoint2>::Create(&a, BoxUv(corners[i])));
    }
    facet = a.AddFacet(v[0], v[1], v[2], false);
    a.SetFacetTag(facet, 7);
    b.AddFacet(b.AddVertex({1, -10, -10}), b.AddVertex({1, 0, 10}), b.AddVertex({1, 10, -10}), false);
  }
};

TEST_F(QXHEMeshBooleanTest, AStraightCutKeepsTheRemainingSideWithTheFacetsWindingTagAndAttributes) {
  StraightCut cut;
  QXHEMesh result(kHeap);
  {
    QXHEMeshIntersections intersections(cut.a, cut.b, kTolerance);
    ASSERT_EQ(intersections.GetRecords().size(), 1u);
    EXPECT_EQ(SplitIntersectingFacets(cut.a, result, intersections, kTolerance), 2u);
  }
  EXPECT_TRUE(m_log->m_lines.empty()) << m_log->m_lines[0];
  EXPECT_TRUE(m_log->m_assertions.empty());
  // The quad (0,0) (1,0) (1,3) (0,4): 8 less the cut-off 4.5.
  EXPECT_NEAR(Summarise(result).area, 3.5, 1e-4);
  for (const QXHEFacet* facet : result.GetFacets()) {
    ExpectNear(QXHEMeshUtils::FacetNormal(facet), NiPoint3::UNIT_Z);
    EXPECT_EQ(facet->attributes.GetInt("tag"), 7);
  }
  // Corners keep their own "uv"; the cut's ends get the facet's interpolation.
  QXHEMesh scratch(kHeap);
  for (const QXHEVertex* vertex : result.GetVertices()) {
    const NiPoint3 p = vertex->GetPosition();
    EXPECT_LE(p.x, 1.0f + kTolerance);
    NiPoint2 expected = BoxUv(p);
    if (p.x > 0.5f) {
      QXHEVertex* probe = scratch.AddVertex(p);
      scratch.InterpolateAttributes(cut.facet, probe);
      expected = probe->attributes.GetPoint2("uv");
    }
    EXPECT_NEAR(vertex->attributes.GetPoint2("uv").x, expected.x, 1e-5f);
    EXPECT_NEAR(vertex->attributes.GetPoint2("uv").y, expected.y, 1e-5f);
  }

  // The loop: the cut and the side pieces on the remaining side; the pieces
  // on the other side are never used and the next loop fails.
  QXHEBooleanSegmentList segments(1);
  segments[0].p0 = {1, 3, 0};  // against the loop's way round: turned
  segments[0].p1 = {1, 0, 0};
  segments[0].direction = -NiPoint3::UNIT_X;
  segments[0].onEdge0 = segments[0].onEdge1 = 1;
  segments[0].edge0 = cut.facet->edge->next;
  segments[0].edge1 = cut.facet->edge;
  segments[0].internal = 1;
  QXHEMeshBooleanCommon::AddFacetBoundarySegments(segments, *cut.facet, kTolerance);
  EXPECT_EQ(segments.size(), 6u);  // the cut and five side pieces
  QXHEBooleanSegmentList loop;
  ASSERT_TRUE(QXHEMeshBooleanCommon::BuildLoop(segments, loop, kTolerance));
  ASSERT_EQ(loop.size(), 4u);
  // The cut, then counter-clockwise along the remaining side back to its start.
  ExpectNear(loop[0].p0, {1, 0, 0});
  ExpectNear(loop[0].p1, {1, 3, 0});
  ExpectNear(loop[1].p1, {0, 4, 0});
  ExpectNear(loop[3].p1, {1, 0, 0});
  loop.clear();
  EXPECT_FALSE(QXHEMeshBooleanCommon::BuildLoop(segments, loop, kTolerance));
}

TEST_F(QXHEMeshBooleanTest, LoopFailuresAreReported) {
  StraightCut cut;
  QXHEMesh result(kHeap);
  NiPointer<QXHEMeshDebugger::StepCallback> callback = new NoStepCallback();
  QXHEMeshDebugger debugger(callback);
  debugger.Attach(&result);
  debugger.RunFree();
  // A loop that does not close prints its segments and makes nothing.
  QXHEBooleanSegmentList open(2);
  open[0].p0 = {0, 0, 0};
  open[0].p1 = {1, 0, 0};
  open[0].onEdge0 = 1;
  open[1].p0 = {1, 0, 0};
  open[1].p1 = {1, 0.5f, 0};
  EXPECT_EQ(QXHEMeshBooleanCommon::TriangulateLoop(result, open, *cut.facet, kTolerance, "refused"), 0u);
  EXPECT_EQ(m_log->m_lines,
            (std::vector<std::string>{"FAILURE: Segment loop is incomplete; no triangulation performed.  Segments:\r\n",
                                      "  ( 0.000000, 0.000000, 0.000000 )[E] - ( 1.000000, 0.000000, 0.000000 )\r\n",
                                      "  ( 1.000000, 0.000000, 0.000000 ) - ( 1.000000, 0.500000, 0.000000 )\r\n",
                                      "(end)\n\r\n", "FAILURE: No facets created from a segment loop.\r\n"}));
  EXPECT_EQ(debugger.GetFailureCount(), 2u);
  EXPECT_EQ(result.GetFacetCount(), 0u);

  // Two crossings leaving the end of the current one: no choice is made.
  QXHEBooleanSegmentList forked(3);
  const NiPoint3 ends[3][2] = {{{0, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {2, 1, 0}}, {{1, 2, 0}, {1, 1, 0}}};
  for (int i = 0; i < 3; ++i) {
    forked[i].p0 = ends[i][0];
    forked[i].p1 = ends[i][1];
    forked[i].internal = 1;
  }
  forked[0].onEdge0 = 1;
  forked[0].oriented = 1;
  QXHEBooleanSegmentList loop;
  EXPECT_FALSE(QXHEMeshBooleanCommon::BuildLoop(forked, loop, kTolerance));
  EXPECT_EQ(m_log->m_warnings,
            std::vector<std::string>{"QXHEMeshBooleanCommon::PickNextSegment: ERROR: Cannot pick between candidates "
                                     "for non-internal edge loop.\r\n"});
  debugger.Detach();
}

TEST_F(QXHEMeshBooleanTest, ClippingAMeshInsideOrApartFromTheOtherDropsOrKeepsItWhole) {
  const NiPoint3 reference(31.7f, -12.3f, 44.1f);
  const struct {
    const char* name;
    NiPoint3 lowB, highB;
    uint32_t aOutsideB, bOutsideA;
  } cases[] = {
      {"b around a", {-1, -1, -1}, {3, 3, 3}, 0, 12},
      {"apart", {5, 5, 5}, {6, 7, 8}, 12, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QXHEMesh a(kHeap), b(kHeap);
    AddBox(a, kLowA, kHighA);
    AddBox(b, c.lowB, c.highB);
    for (const NiPoint3* mode : {static_cast<const NiPoint3*>(nullptr), &reference}) {
      EXPECT_EQ(std::unique_ptr<QXHEMesh>(ClipToOutside(a, b, kTolerance, mode))->GetFacetCount(), c.aOutsideB);
      EXPECT_EQ(std::unique_ptr<QXHEMesh>(ClipToOutside(b, a, kTolerance, mode))->GetFacetCount(), c.bOutsideA);
    }
  }
}

}  // namespace
