// The scene utilities' edge cases: planes from points, bounds against
// planes, lines through planes, model fade distances, marker culling,
// scabbards and the sounds of animation text keys.

#include "QRNShared/misc/SceneUtilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

using SceneUtilities::Plane;

TEST(SceneUtilities, PlanesBoundsAndLinesMeetAtTheirEdges) {
  Plane plane;
  SceneUtilities::PlaneFromPoints(plane, NiPoint3(0, 0, 5), NiPoint3(1, 0, 5), NiPoint3(0, 1, 5));
  EXPECT_FLOAT_EQ(plane.m_normal.z, 1.0f);
  EXPECT_FLOAT_EQ(plane.m_constant, 5.0f);
  const struct {
    NiPoint3 centre;
    float radius;
    uint32_t side;
  } bounds[] = {
      {{0, 0, 5}, 0.0f, 2},  // on the plane with no radius: the negative test comes first
      {{0, 0, 0}, 4.0f, 2}, {{0, 0, 10}, 5.0f, 1}, {{0, 0, 6}, 2.0f, 0}, {{0, 0, 4}, 1.0f, 2}, {{9, 9, 7}, 1.5f, 1},
  };
  for (const auto& b : bounds) {
    EXPECT_EQ(SceneUtilities::BoundWhichSide(NiBound(b.centre, b.radius), plane), b.side) << b.centre.z << " " << b.radius;
  }
  NiPoint3 point(7, 7, 7);
  EXPECT_FALSE(SceneUtilities::IntersectLinePlane(point, NiPoint3(0, 0, 0), NiPoint3(1, 1, 0), plane));
  EXPECT_EQ(point, NiPoint3(7, 7, 7));
  EXPECT_TRUE(SceneUtilities::IntersectLinePlane(point, NiPoint3(1, 2, 1), NiPoint3(0, 0, 2), plane));
  EXPECT_EQ(point, NiPoint3(1, 2, 5));
  // Points in a line make no plane.
  SceneUtilities::PlaneFromPoints(plane, NiPoint3(0, 0, 0), NiPoint3(1, 1, 1), NiPoint3(2, 2, 2));
  EXPECT_EQ(plane.m_normal, NiPoint3(0, 0, 0));
}

TEST(SceneUtilities, FadeDistancesFollowTheBoundTheSkyKindAndTheNoLimitFlag) {
  const struct {
    uint32_t type;
    float radius;
    bool noLimit;
    float far;
  } cases[] = {
      {0, 200.0f, false, 2000.0f},
      {0, 200.0f, true, SceneUtilities::kNoFade},
      {0, 0.0f, false, SceneUtilities::kNoFade},
      {0, 1e38f, false, SceneUtilities::kNoFade},  // the product out of range
      {SceneUtilities::kSkyFadeNodeType, 200.0f, false, 150000.0f},
      {SceneUtilities::kSkyFadeNodeType, 200.0f, true, 150000.0f},
  };
  for (const auto& c : cases) {
    NiPointer<QXFadeNode> node = new QXFadeNode;
    node->SetMultType(c.type);
    node->SetWorldBound(NiBound(NiPoint3(0, 0, 0), c.radius));
    SceneUtilities::SetModelFadeDistances(node, c.noLimit);
    EXPECT_FLOAT_EQ(node->GetFarDistance(), c.far) << c.type << " " << c.radius << " " << c.noLimit;
    EXPECT_FLOAT_EQ(node->GetNearDistance(), c.far * 0.6f);
  }
}

TEST(SceneUtilities, MarkerNodesAreCulledByNameAndScabbardsLeaveThroughFadeNodes) {
  NiPointer<NiNode> root = new NiNode;
  const char* names[] = {"SceneUtilitiesEditorMarkerA", "sceneutilitiesfurnituremarker", "SceneUtilitiesPlain"};
  for (const char* name : names) {
    NiNode* child = new NiNode;
    child->SetName(name);
    root->AttachChild(child);
  }
  SceneUtilities::SetMarkerNodesCulled(root, true);
  EXPECT_TRUE(root->GetAt(0)->GetAppCulled());
  EXPECT_TRUE(root->GetAt(1)->GetAppCulled());
  EXPECT_FALSE(root->GetAt(2)->GetAppCulled());
  SceneUtilities::SetMarkerNodesCulled(root, false);
  EXPECT_FALSE(root->GetAt(0)->GetAppCulled());

  NiPointer<NiNode> weapon = new NiNode;
  NiNode* fade = new NiNode;
  fade->SetName("FadeNode SceneUtilitiesSword");
  NiNode* scabbard = new NiNode;
  scabbard->SetName("SCB");
  fade->AttachChild(scabbard);
  weapon->AttachChild(fade);
  EXPECT_TRUE(SceneUtilities::RemoveScabbardNode(weapon));
  EXPECT_EQ(fade->GetChildCount(), 0u);
  EXPECT_FALSE(SceneUtilities::RemoveScabbardNode(weapon));
}

namespace {

std::vector<std::string> s_looked;
VLTSoundDescriptorForm* RecordLookup(const char* editorID) {
  s_looked.emplace_back(editorID);
  return nullptr;
}

}  // namespace

TEST(SceneUtilities, SoundTextKeysFireInTheirIntervalAndLeaveTheSharedTextWhole) {
  const std::vector<NiControllerSequence::NiTextKey> keys = {
      {1.0f, NiFixedString("Sound: SceneUtilitiesStep extra")},
      {2.0f, NiFixedString("sound: SceneUtilitiesWhole\rnext line")},
      {3.0f, NiFixedString("SceneUtilitiesNoSound")},
  };
  const struct {
    float previous, current;
    std::vector<std::string> looked;
  } cases[] = {
      {0.5f, 2.0f, {"SceneUtilitiesStep"}},  // the key at the current time waits
      {1.5f, 2.5f, {"SceneUtilitiesWhole"}},
      {2.5f, 1.0f, {"SceneUtilitiesStep"}},  // wrapping: a key at the current time fires
      {2.5f, 0.5f, {}},
      {1.0f, 1.0f, {}},  // no time passed
  };
  for (const auto& c : cases) {
    s_looked.clear();
    SceneUtilities::SequenceTimes times;
    times.m_state = SceneUtilities::kSequenceAnimating;
    times.m_previousTime = c.previous;
    times.m_currentTime = c.current;
    EXPECT_FALSE(SceneUtilities::ProcessSoundTextKeys(times, keys, RecordLookup));
    EXPECT_EQ(s_looked, c.looked) << c.previous << " " << c.current;
  }
  EXPECT_STREQ(keys[0].m_kText, "Sound: SceneUtilitiesStep extra");
  EXPECT_STREQ(keys[1].m_kText, "sound: SceneUtilitiesWhole\rnext line");
  // Not animating, or a time unset: nothing is looked at.
  SceneUtilities::SequenceTimes idle;
  idle.m_previousTime = 0.0f;
  idle.m_currentTime = 5.0f;
  s_looked.clear();
  SceneUtilities::ProcessSoundTextKeys(idle, keys, RecordLookup);
  EXPECT_TRUE(s_looked.empty());
  // The end condition ends the sequence once its end time is reached.
  SceneUtilities::SequenceTimes ending = idle;
  ending.m_state = SceneUtilities::kSequenceAnimating;
  ending.m_endConditionEnabled = true;
  ending.m_endTime = 5.0f;
  EXPECT_TRUE(SceneUtilities::ProcessSoundTextKeys(ending, {}, RecordLookup));
  ending.m_endTime = 5.5f;
  EXPECT_FALSE(SceneUtilities::ProcessSoundTextKeys(ending, {}, RecordLookup));
}

TEST(SceneUtilities, GeometryWithoutAShaderGetsTheDefaultEffectShaderAndOthersKeepTheirs) {
  NiPointer<NiNode> root = new NiNode;
  NiTriShape* bare = new NiTriShape;
  NiTriShape* shaded = new NiTriShape;
  NiPointer<QXEffectShaderProperty> own = new QXEffectShaderProperty;
  shaded->SetShaderProperty(own);
  NiNode* inner = new NiNode;
  inner->AttachChild(bare);
  root->AttachChild(inner);
  root->AttachChild(shaded);
  SceneUtilities::AddDefaultEffectShaders(root);
  EXPECT_NE(NiDynamicCast<QXEffectShaderProperty>(bare->GetShaderProperty()), nullptr);
  EXPECT_EQ(shaded->GetShaderProperty(), own);
}

TEST(SceneUtilities, ANameIsFormattedIntoAtMost259Characters) {
  NiPointer<NiNode> node = new NiNode;
  SceneUtilities::SetObjectNameFormatted(node, "SceneUtilities%s%d", "Node", 7);
  EXPECT_STREQ(node->GetName(), "SceneUtilitiesNode7");
  const std::string longName(400, 'q');
  SceneUtilities::SetObjectNameFormatted(node, "%s", longName.c_str());
  EXPECT_EQ(std::strlen(node->GetName()), 259u);
  uint32_t record[3] = {1, 2, 3};
  SceneUtilities::BoxRecordInit(record);
  EXPECT_EQ(record[2], 0u);
  EXPECT_EQ(record[0], 1u);
}
