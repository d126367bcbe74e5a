// The shader utilities without a device: convex hulls and hull planes, the
// editor's alpha-test reference, the property walks and the attached objects.

#include "ShaderTestSupport.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QXShader/QXShaderUtil.h"
#include "QXSystem/TemporaryWorkingFolder.h"

using namespace ShaderTest;

namespace {

class ShaderUtilTest : public ShaderFixture {};

std::vector<uint32_t> Hull(const std::vector<int32_t>& points) {
  std::vector<uint32_t> indices(points.size() / 2 + 1);
  uint32_t count = 99;
  const uint32_t answered = QXShaderUtil::ComputeConvexHull2D(static_cast<uint32_t>(points.size() / 2), points.data(),
                                                              &count, indices.data());
  EXPECT_EQ(answered, count);
  indices.resize(count);
  return indices;
}

// Whether the hull visits its points in one turning direction (a true outline order).
bool TurnsOneWay(const std::vector<int32_t>& points, const std::vector<uint32_t>& hull) {
  int sign = 0;
  for (size_t i = 0; i < hull.size(); ++i) {
    const uint32_t a = hull[i], b = hull[(i + 1) % hull.size()], c = hull[(i + 2) % hull.size()];
    const int64_t cross = int64_t(points[2 * b] - points[2 * a]) * (points[2 * c + 1] - points[2 * a + 1]) -
                          int64_t(points[2 * b + 1] - points[2 * a + 1]) * (points[2 * c] - points[2 * a]);
    const int now = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
    if (now == 0 || (sign != 0 && now != sign)) return false;
    sign = now;
  }
  return true;
}

}  // namespace

TEST_F(ShaderUtilTest, ConvexHullsKeepTheOutlineInOrderAndDropInteriorAndCollinearPoints) {
  // A square given out of order: all four, in order around the outline.
  const std::vector<int32_t> square = {0, 0, 10, 10, 10, 0, 0, 10};
  const std::vector<uint32_t> squareHull = Hull(square);
  ASSERT_EQ(squareHull.size(), 4u);
  EXPECT_TRUE(TurnsOneWay(square, squareHull));
  // Three points come back as given.
  EXPECT_EQ(Hull({5, 5, -3, 2, 8, -1}), (std::vector<uint32_t>{0, 1, 2}));
  // Points on the edges and inside are not in the hull.
  const std::vector<int32_t> crowded = {0, 0, 5, 0, 10, 0, 10, 5, 10, 10, 5, 10, 0, 10, 0, 5, 5, 5, 3, 7};
  std::vector<uint32_t> crowdedHull = Hull(crowded);
  EXPECT_TRUE(TurnsOneWay(crowded, crowdedHull));
  std::sort(crowdedHull.begin(), crowdedHull.end());
  EXPECT_EQ(crowdedHull, (std::vector<uint32_t>{0, 2, 4, 6}));
}

TEST_F(ShaderUtilTest, HullPlanesKeepTheFiveLongestEdgesAndTheDeepestPlane) {
  // An octagon whose edges 1, 3, 4, 6 and 7 are the long ones.
  const NiPoint3 points[8] = {{0, 0, 0},   {1, 0, 0},   {11, 0, 0},  {12, 1, 0},
                              {12, 11, 0}, {0, 23, 0},  {-1, 22, 0}, {-1, 10, 0}};
  const uint32_t hull[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  NiFrustumPlanes planes;
  const NiPoint3 direction(0, 0, -1);
  const NiPoint3 offset(0, 0, 5);
  const uint32_t mask = QXShaderUtil::BuildHullPlanes(planes, points, hull, 8, direction, offset, 3);
  EXPECT_EQ(mask, 0x3Fu);
  // Each edge plane contains both ends of its edge (moved by the offset) and runs along the direction.
  const uint32_t kept[5] = {1, 3, 4, 6, 7};
  for (uint32_t k = 0; k < 5; ++k) {
    const NiPlane& plane = planes.GetPlane(k);
    const NiPoint3 a = points[kept[k]] + offset;
    const NiPoint3 b = points[(kept[k] + 1) % 8] + offset;
    EXPECT_NEAR(plane.Distance(a), 0.0f, 1e-3f) << k;
    EXPECT_NEAR(plane.Distance(b), 0.0f, 1e-3f) << k;
    EXPECT_NEAR(plane.GetNormal().Dot(direction), 0.0f, 1e-5f) << k;
  }
  // The last plane faces against the direction through the deepest point.
  const NiPlane& deepest = planes.GetPlane(5);
  EXPECT_NEAR(deepest.GetNormal().z, 1.0f, 1e-6f);
  EXPECT_NEAR(deepest.Distance(points[3] + offset), 0.0f, 1e-4f);
  // A triangle writes three edge planes and the deepest into slot 3.
  EXPECT_EQ(QXShaderUtil::BuildHullPlanes(planes, points, hull, 3, direction, offset, 0), 0xFu);
}

TEST_F(ShaderUtilTest, TheEditorAlphaTestReferenceIsAByteAndOnlyMarkedAlphaPropertiesTakeIt) {
  NiPointer<NiNode> root = new NiNode;
  NiPointer<NiTriShape> marked = MakeShape("marked");
  NiPointer<NiTriShape> plain = MakeShape("plain");
  NiPointer<NiAlphaProperty> editorAlpha = new NiAlphaProperty;
  editorAlpha->SetFlags(static_cast<uint16_t>(editorAlpha->GetFlags() | 0x8000));
  editorAlpha->SetTestRef(10);
  NiPointer<NiAlphaProperty> ordinary = new NiAlphaProperty;
  ordinary->SetTestRef(20);
  marked->AttachProperty(editorAlpha);
  plain->AttachProperty(ordinary);
  root->AttachChild(plain);
  root->AttachChild(marked);
  EXPECT_EQ(QXShaderUtil::GetEditorAlphaTestRef(root), 10u);
  QXShaderUtil::SetEditorAlphaTestRef(root, 255);
  EXPECT_EQ(editorAlpha->GetTestRef(), 255u);
  EXPECT_EQ(ordinary->GetTestRef(), 20u);
  EXPECT_TRUE(m_reports.Reports().empty());
  // 256 would be cut to 0: reported, nothing changes.
  QXShaderUtil::SetEditorAlphaTestRef(root, 256);
  EXPECT_EQ(m_reports.Count("SetEditorAlphaTestRef ausTestRef is out of range."), 1);
  EXPECT_EQ(m_reports.Reports()[0].m_file, "QXShader\\QXShaderUtil");
  EXPECT_EQ(editorAlpha->GetTestRef(), 255u);
  // Nothing marked: 0xFFFF.
  EXPECT_EQ(QXShaderUtil::GetEditorAlphaTestRef(plain), 0xFFFFu);
}

TEST_F(ShaderUtilTest, ShadowFlagsFollowTheReceiveAndCastFlagsOfTheProperties) {
  struct Case {
    std::vector<uint32_t> flags;
    bool noReceiver;
    bool noCaster;
  };
  const Case cases[] = {
      {{}, true, true}, {{8}, false, true}, {{9}, true, false}, {{8, 9}, false, false}, {{9, 26}, true, true},
      {{9, 27}, true, true},
  };
  for (const Case& c : cases) {
    NiPointer<NiTriShape> shape = MakeShape("shape");
    NiPointer<TestProperty> property = new TestProperty;
    for (uint32_t flag : c.flags) property->SetFlag(flag, true);
    shape->SetShaderProperty(property);
    QXShaderUtil::UpdateShadowFlags(shape);
    EXPECT_EQ((shape->GetFlags() & 0x800000u) != 0, c.noReceiver) << c.flags.size();
    EXPECT_EQ((shape->GetFlags() & 0x20000000u) != 0, c.noCaster) << c.flags.size();
  }
}

TEST_F(ShaderUtilTest, AttachedObjectsFollowTheirSourceUntilOnlyTheTableHoldsTheHandle) {
  NiPointer<NiTriShape> source = MakeShape("source", NiPoint3(10, 0, 0));
  NiPointer<NiNode> attached = new NiNode;
  NiPointer<NiNode> handle = new NiNode;
  QXShaderUtil::SetAttachedObject(source, attached, handle);
  QXShaderUtil::RefreshAttachedObjects();
  EXPECT_EQ(attached->GetTranslate(), source->GetWorldBound().GetCenter());
  EXPECT_FLOAT_EQ(attached->GetScale(), source->GetWorldBound().GetRadius());
  EXPECT_EQ(QXShaderUtil::GetAttachedObjectCount(), 1u);
  handle = nullptr;
  QXShaderUtil::RefreshAttachedObjects();
  EXPECT_EQ(QXShaderUtil::GetAttachedObjectCount(), 0u);
}

TEST_F(ShaderUtilTest, InverseRotationTurnsADirectionBackIntoTheFrame) {
  NiMatrix3 quarter;  // about z: x -> y
  quarter.SetRow(0, NiPoint3(0, -1, 0));
  quarter.SetRow(1, NiPoint3(1, 0, 0));
  quarter.SetRow(2, NiPoint3(0, 0, 1));
  NiPoint3 out;
  QXShaderUtil::InverseRotateDirection(NiPoint3(0, 5, 0), quarter, out);
  EXPECT_NEAR(out.x, 1.0f, 1e-6f);
  EXPECT_NEAR(out.y, 0.0f, 1e-6f);
  EXPECT_NEAR(out.z, 0.0f, 1e-6f);
}

TEST_F(ShaderUtilTest, PlanesMoveIntoClipSpaceOfTheViewAndProjection) {
  // Identity view and a projection that halves x: the plane x = 1 becomes
  // x' = 0.5, taken relative to the renderer's camera offset.
  D3DXMATRIX view{}, projection{};
  for (int i = 0; i < 4; ++i) view.m[i][i] = projection.m[i][i] = 1.0f;
  projection.m[0][0] = 0.5f;
  NiFrustumPlanes planes;
  planes.SetPlane(0, NiPlane(NiPoint3(2, 0, 0), 2.0f));  // x = 1, not normalised
  planes.SetPlane(1, NiPlane(NiPoint3(0, 1, 0), 7.0f));
  planes.SetActivePlaneState(1);  // only plane 0 is moved
  QXShaderUtil::TransformPlanesToClipSpace(view, projection, planes);
  const NiPlane& moved = planes.GetPlane(0);
  EXPECT_NEAR(moved.GetNormal().x, 1.0f, 1e-6f);
  EXPECT_NEAR(moved.GetConstant(), 0.5f * (1.0f - NiDX9Renderer::GetCameraOffset().x), 1e-5f);
  EXPECT_FLOAT_EQ(planes.GetPlane(1).GetConstant(), 7.0f);
}

TEST_F(ShaderUtilTest, TechniqueListsAreWrittenOneIdALineBelowTheShadersFolder) {
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories(folder.GetPath() / "data" / "shaders");
  const uint32_t ids[3] = {0x4800002Du, 43u, 7u};
  ASSERT_TRUE(QXShaderUtil::WriteTechniqueList(ids, 3, "techniques.txt"));
  std::ifstream file(folder.GetPath() / "data" / "shaders" / "techniques.txt");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_EQ(text.str(), "1207959597\n43\n7\n");
}

// Every blur-kernel row sums to 1 and is symmetric about tap 7; row k is
// nonzero exactly on taps 7 - k to 7 + k.
TEST(QXShaderUtilFilterWeights, BlurKernelRowsAreNormalisedSymmetricAndOfTheirWidth) {
  for (int32_t k = 1; k <= QXShaderUtil::kBlurKernelRows; ++k) {
    const float* row = QXShaderUtil::GetBlurKernelRow(k);
    float sum = 0.0f;
    for (uint32_t tap = 0; tap < QXShaderUtil::kBlurKernelTaps; ++tap) {
      sum += row[tap];
      const int offset = int(tap) - 7;
      if (std::abs(offset) > k) EXPECT_EQ(row[tap], 0.0f) << k << " " << tap;
      else EXPECT_GT(row[tap], 0.0f) << k << " " << tap;
      EXPECT_EQ(row[tap], row[14 - tap]) << k << " " << tap;
    }
    EXPECT_NEAR(sum, 1.0f, 2e-7f) << k;
  }
  const struct {
    int32_t row;
    uint32_t tap;
    float weight;
  } values[] = {{1, 6, 0.10650672f}, {1, 7, 0.78698575f}, {2, 5, 0.05448857f}, {2, 6, 0.24420148f},
                {2, 7, 0.40261993f}, {7, 0, 0.015928362f}, {7, 14, 0.015928362f}, {7, 7, 0.1176958f}};
  // Within a few single-precision steps: the sum and the quotients round.
  for (const auto& v : values) EXPECT_NEAR(QXShaderUtil::GetBlurKernelRow(v.row)[v.tap], v.weight, 5e-7f) << v.row;
  // Outside the table: zeros below, the widest row above.
  for (uint32_t tap = 0; tap < QXShaderUtil::kBlurKernelTaps; ++tap) EXPECT_EQ(QXShaderUtil::GetBlurKernelRow(0)[tap], 0.0f);
  EXPECT_EQ(QXShaderUtil::GetBlurKernelRow(9), QXShaderUtil::GetBlurKernelRow(7));
}

TEST(QXShaderUtilFilterWeights, TheBoxAndNineTapWeightsEachSumToOne) {
  const struct {
    const float* weights;
    uint32_t count;
  } tables[] = {{QXShaderUtil::GetBox2x2Weights(), QXShaderUtil::kBox2x2Count},
                {QXShaderUtil::GetBox4x4Weights(), QXShaderUtil::kBox4x4Count},
                {QXShaderUtil::GetNineTapWeights(), QXShaderUtil::kNineTapCount}};
  for (const auto& table : tables) {
    float sum = 0.0f;
    for (uint32_t i = 0; i < table.count; ++i) sum += table.weights[i];
    EXPECT_NEAR(sum, 1.0f, 1e-6f) << table.count;
  }
  EXPECT_EQ(QXShaderUtil::GetBox2x2Weights()[3], 0.25f);
  EXPECT_EQ(QXShaderUtil::GetBox4x4Weights()[15], 0.0625f);
  const float nine[] = {0.08f, 0.08f, 0.04f, 0.16f, 0.16f, 0.08f, 0.16f, 0.16f, 0.08f};
  for (uint32_t i = 0; i < QXShaderUtil::kNineTapCount; ++i) EXPECT_FLOAT_EQ(QXShaderUtil::GetNineTapWeights()[i], nine[i]) << i;
}
