// Morph data of a TRI file: slots by name, the clamps, the statistical
// preference, and morphs applied to displayed vertices and the base shape.

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/FaceGen/QXFaceGenDB.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHair.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHead.h"
#include "QXMain/MessageHandler.h"
#include "tests/QXMain/GeometryTestSupport.h"
#include "tools/FaceGen/FaceGenFileWriter.h"

namespace {

using TRI = QXFaceGenDB::TRI;

class FaceGenMorphDataTest : public testing::Test {
 protected:
  void SetUp() override {
    InitMessageHandler(true, false, true, true, nullptr);
    m_initial = GetMessageHandler();
    m_warnings = new GeometryTest::WarningCapture;
  }
  void TearDown() override {
    delete m_warnings;
    delete m_initial;
  }

  // A diff morph over four vertices moving vertex 0 by (delta, 0, 0) x scale.
  static TRI::DiffMorph Diff(const char* name, int16_t delta, uint32_t vertices = 4) {
    TRI::DiffMorph morph;
    morph.m_name = name;
    std::vector<int16_t> deltas(vertices * 3, 0);
    deltas[0] = delta;
    morph.m_vertexCount = vertices;
    TRI::PackDiffMorph(deltas.data(), vertices, 0.1f, morph);
    morph.m_scale = 0.1f;
    return morph;
  }

  static TRI::StatMorph Stat(const char* name, std::vector<uint32_t> indices, uint32_t first) {
    TRI::StatMorph morph;
    morph.m_name = name;
    morph.m_firstVertex = first;
    morph.m_vertexIndices.SetSize(static_cast<uint32_t>(indices.size()));
    for (uint32_t i = 0; i < indices.size(); ++i) morph.m_vertexIndices[i] = indices[i];
    return morph;
  }

  static void SetDiffs(TRI::Arrays& arrays, const std::vector<TRI::DiffMorph>& morphs) {
    arrays.m_diffMorphs.SetSize(static_cast<uint32_t>(morphs.size()));
    for (uint32_t i = 0; i < morphs.size(); ++i) arrays.m_diffMorphs[i] = morphs[i];
  }
  static void SetStats(TRI::Arrays& arrays, const std::vector<TRI::StatMorph>& morphs) {
    arrays.m_statMorphs.SetSize(static_cast<uint32_t>(morphs.size()));
    for (uint32_t i = 0; i < morphs.size(); ++i) arrays.m_statMorphs[i] = morphs[i];
  }

  MessageHandler* m_initial = nullptr;
  GeometryTest::WarningCapture* m_warnings = nullptr;
};

// Four displayed vertices at 0 and a base shape of four vertices plus two
// statistical targets.
struct Mesh {
  Mesh() {
    base.assign(18, 0.0f);
    base[12] = 5.0f;  // target 4
    base[15] = 7.0f;  // target 5
    target.m_positions = positions;
    target.m_vertexCount = 4;
    target.m_base = base.data();
    target.m_baseCount = 4;
    target.m_totalCount = 6;
  }
  float positions[12] = {};
  std::vector<float> base;
  FaceGenMorphTarget target;
};

TEST_F(FaceGenMorphDataTest, MorphsSortIntoSlotsAndNamedMorphs) {
  TRI::Arrays arrays;
  SetDiffs(arrays, {Diff("MoodHappy", 10), Diff("Aah", 10), Diff("LookUp", 10), Diff("SkinnyMorph", 10),
                    Diff("NoseLong", 10), Diff("Still", 0), Diff("Mouthwide", 10)});
  SetStats(arrays, {Stat("moodhappy", {1}, 4), Stat("NoseLong", {2}, 5), Stat("Empty", {}, 6)});
  QXFaceGenMorphDataHead head(arrays);
  EXPECT_EQ(head.GetMorph(QXFaceGenMorphDataHead::kPhonemes, 0), 1);
  EXPECT_EQ(head.GetMorph(QXFaceGenMorphDataHead::kModifiers, 11), 2);
  EXPECT_EQ(head.GetMorph(QXFaceGenMorphDataHead::kCustom, 0), 3);
  EXPECT_EQ(head.GetMorph(QXFaceGenMorphDataHead::kCustom, 1), QXFaceGenMorphData::kNoMorph);
  EXPECT_EQ(head.GetMorph(QXFaceGenMorphDataHead::kPhonemes, 16), QXFaceGenMorphData::kNoMorph);
  EXPECT_EQ(head.GetMorph(7, 0), QXFaceGenMorphData::kNoMorph);
  // The statistical "MoodHappy" wins over the differential one, with the message.
  EXPECT_EQ(head.GetMorph(QXFaceGenMorphDataHead::kExpressions, 10), 176);
  EXPECT_EQ(m_warnings->Count("Statistical and Differential FaceGen morphs found for expression \""), 1);
  // Named: the differential NoseLong gave way to the statistical one; the still morph is not kept.
  EXPECT_EQ(head.GetNamedMorphs(), std::vector<uint8_t>({6, 177}));
  EXPECT_EQ(m_warnings->Count("found for Race Morph \"NoseLong\""), 1);

  Mesh mesh;
  EXPECT_TRUE(head.ApplyByName("NOSELONG", mesh.target, 1.0f, true));
  EXPECT_FLOAT_EQ(mesh.base[6], 7.0f);  // base vertex 2 moved onto target 5
  EXPECT_TRUE(head.ApplyByName("MouthWide", mesh.target, 0.5f, false));
  EXPECT_FLOAT_EQ(mesh.positions[0], 0.5f);
  EXPECT_FALSE(head.ApplyByName("MoodHappy", mesh.target, 1.0f, false));  // slots are not named morphs

  // The custom morph goes to the base shape even through ApplyMorph.
  Mesh custom;
  head.ApplyMorph(QXFaceGenMorphDataHead::kCustom, 0, custom.target, 1.0f);
  EXPECT_FLOAT_EQ(custom.base[0], 1.0f);
  EXPECT_FLOAT_EQ(custom.positions[0], 0.0f);
  head.ApplyMorph(QXFaceGenMorphDataHead::kExpressions, 10, custom.target, 1.0f);
  EXPECT_FLOAT_EQ(custom.positions[3], 5.0f);  // vertex 1 towards target 4

  TRI::Arrays hairArrays;
  EXPECT_EQ(QXFaceGenMorphDataHair(hairArrays).GetMorph(), QXFaceGenMorphData::kNoMorph);
  SetDiffs(hairArrays, {Diff("Any", 1)});
  EXPECT_EQ(QXFaceGenMorphDataHair(hairArrays).GetMorph(), 0);
}

TEST_F(FaceGenMorphDataTest, WeightsOutsideOneAndBadIndicesChangeNothing) {
  const TRI::DiffMorph diff = Diff("D", 10);
  for (float weight : {1.0f, -1.0f, 1.01f, -1.5f}) {
    Mesh mesh;
    ApplyMorphToGeometry(&diff, nullptr, mesh.target, weight);
    EXPECT_FLOAT_EQ(mesh.positions[0], std::fabs(weight) <= 1.0f ? weight : 0.0f) << weight;
  }
  // A morph over more vertices than the geometry has warns and does nothing.
  const TRI::DiffMorph wide = Diff("Wide", 10, 8);
  Mesh mesh;
  ApplyMorphToGeometry(&wide, nullptr, mesh.target, 1.0f);
  EXPECT_FLOAT_EQ(mesh.positions[0], 0.0f);
  EXPECT_EQ(m_warnings->Count("Morph Wide has 8 vertices but the geometry has 4"), 1);
  // Statistical indices past the geometry or targets past the base shape are skipped.
  const TRI::StatMorph stat = Stat("S", {99, 1, 0}, 4);
  ApplyMorphToGeometry(nullptr, &stat, mesh.target, 1.0f);
  EXPECT_FLOAT_EQ(mesh.positions[3], 7.0f);
  EXPECT_FLOAT_EQ(mesh.positions[0], 0.0f);  // its target (index 6) lies past the base shape
  ApplyMorphToBase(nullptr, &stat, mesh.target, 1.0f);
  EXPECT_FLOAT_EQ(mesh.base[3], 7.0f);
}

TEST_F(FaceGenMorphDataTest, MoreThan176DifferentialMorphsAreClamped) {
  TRI::Arrays arrays;
  std::vector<TRI::DiffMorph> morphs;
  for (int i = 0; i < 200; ++i) morphs.push_back(Diff(("Race" + std::to_string(i)).c_str(), 10));
  SetDiffs(arrays, morphs);
  QXFaceGenMorphDataHead head(arrays);
  EXPECT_EQ(head.GetNamedMorphs().size(), 176u);
  EXPECT_EQ(m_warnings->Count("DiffMorph has 200 morphs, clamped to 176.  Some will not be available."), 1);
}

}  // namespace
