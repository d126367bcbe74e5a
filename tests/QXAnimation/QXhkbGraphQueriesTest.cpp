// Graph queries: how long until an active clip's next trigger, and copying
// the graph's pose into the model's bones.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Havok/hkbClipGenerator.h"
#include "Platform/Havok/hkbContext.h"
#include "QXAnimation/QXhkbUtils.h"

namespace {

constexpr float kNever = 3.4028235e38f;

struct TriggerAt {
  float m_time;
  bool m_relativeToEnd = false;
  bool m_acyclic = false;
};

struct UntilEventCase {
  const char* m_what;
  int8_t m_mode;
  float m_speed;
  float m_localTime;
  std::vector<TriggerAt> m_triggers;
  float m_expected;
};

}  // namespace

// A one-second clip (its enforced duration) at a local time, with its triggers.
TEST(QXhkbGraphQueries, TheTimeUntilAClipsNextEventFollowsItsModeAndDirection) {
  const int8_t single = hkbClipGenerator::MODE_SINGLE_PLAY;
  const int8_t looping = hkbClipGenerator::MODE_LOOPING;
  const UntilEventCase cases[] = {
      {"a trigger ahead", single, 1.0f, 0.4f, {{0.5f}}, 0.1f},
      {"a single play clip past its triggers: its end", single, 1.0f, 0.9f, {{0.3f}}, 0.1f},
      {"a looping clip past its triggers: the first on the next cycle", looping, 1.0f, 0.9f, {{0.3f}, {0.6f}}, 0.4f},
      {"twice as fast", single, 2.0f, 0.3f, {{0.5f}}, 0.1f},
      {"relative to the clip's end", single, 1.0f, 0.5f, {{-0.25f, true}}, 0.25f},
      {"a trigger past the end is held at the end", single, 1.0f, 0.5f, {{1.5f}}, 0.5f},
      {"backward: the trigger behind", single, -1.0f, 0.7f, {{0.2f}}, 0.5f},
      {"backward without a trigger behind: its start", single, -1.0f, 0.7f, {{0.8f}}, 0.7f},
      {"backward looping: round to the trigger ahead", looping, -1.0f, 0.7f, {{0.8f}}, 0.9f},
      {"no triggers", looping, 1.0f, 0.5f, {}, kNever},
      {"standing still", looping, 0.0f, 0.5f, {{0.8f}}, kNever},
  };
  hkbContext context(nullptr, nullptr);
  for (const UntilEventCase& c : cases) {
    hkbClipGenerator clip;
    clip.m_enforcedDuration = 1.0f;
    clip.m_mode = c.m_mode;
    clip.m_playbackSpeed = c.m_speed;
    clip.m_localTime = c.m_localTime;
    for (const TriggerAt& trigger : c.m_triggers) clip.AddTrigger(trigger.m_time, 0, trigger.m_relativeToEnd, trigger.m_acyclic, false);
    const float until = clip.GetTimeUntilEvent(context);
    if (c.m_expected == kNever) {
      EXPECT_EQ(until, kNever) << c.m_what;
    } else {
      EXPECT_NEAR(until, c.m_expected, 1e-5f) << c.m_what;
    }
  }
}

// Blended poses come out slightly off unit length: the bone still gets a pure rotation.
TEST(QXhkbGraphQueries, CopyingAPoseNormalisesItsRotationsAndResetsBadTransforms) {
  NiPointer<NiNode> first = new NiNode;
  NiPointer<NiNode> second = new NiNode;
  first->SetScale(2.0f);
  const float half = std::sqrt(0.5f);
  std::vector<hkQsTransform> pose(3);
  // A quarter turn about z, scaled by 3, moved by (1, 2, 3).
  pose[0].m_rotation = {0.0f, 0.0f, 3.0f * half, 3.0f * half};
  pose[0].m_translation = {1.0f, 2.0f, 3.0f, 0.0f};
  pose[1].m_rotation = {std::nanf(""), 0.0f, 0.0f, 1.0f};
  pose[1].m_translation = {5.0f, 5.0f, 5.0f, 0.0f};
  second->SetTranslate(NiPoint3(9, 9, 9));
  QXhkbUtils::CopyPoseToBones(pose, pose.size(), {first, second, nullptr});

  const NiMatrix3& turned = first->GetRotate();
  // A quarter turn about z: x and y swap (one of them negated), z stays.
  const float expected[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      EXPECT_NEAR(std::fabs(turned.GetEntry(row, column)), expected[row][column], 1e-5f) << row << " " << column;
  EXPECT_NEAR(turned.GetEntry(0, 1), -turned.GetEntry(1, 0), 1e-5f);
  EXPECT_EQ(first->GetTranslate(), NiPoint3(1, 2, 3));
  EXPECT_FLOAT_EQ(first->GetScale(), 2.0f) << "the bone keeps its scale";
  // A transform that is not finite puts the bone at its parent's origin, unturned.
  EXPECT_EQ(second->GetTranslate(), NiPoint3(0, 0, 0));
  EXPECT_EQ(second->GetRotate(), NiMatrix3());
}
