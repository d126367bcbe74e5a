/*
 * Lays an additive offset over the pose of a wrapped generator. Activate and Update run the
 * default generator and then ComputeOffsets, which turns fOffsetVariable into a sample time and
 * caches one offset and one bone index per track. Generate lets the default generator fill the
 * output and then has ApplyOffsets add the cached values. The cache lasts until Deactivate, and
 * m_bOffsetValid tells whether it has been filled since.
 */
#include "QXAnimation/QXOffsetAnimationGenerator.h"

#include <algorithm>
#include <cmath>

#include "Platform/Havok/hkMonitorStream.h"
#include "Platform/Havok/hkQsTransformMath.h"
#include "Platform/Havok/hkbClipGenerator.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr float kOffsetEpsilon = 1.1920929e-7f;

// Compares component by component with a tolerance of 0.001; a track that passes has no visible
// effect and is left out of ApplyOffsets.
bool IsIdentityOffset(const hkQsTransform& t) {
  constexpr float tolerance = 0.001f;
  auto near = [](float a, float b) { return std::fabs(a - b) <= tolerance; };
  return near(t.m_translation.x, 0) && near(t.m_translation.y, 0) && near(t.m_translation.z, 0) &&
         near(t.m_rotation.x, 0) && near(t.m_rotation.y, 0) && near(t.m_rotation.z, 0) && near(t.m_rotation.w, 1) &&
         near(t.m_scale.x, 1) && near(t.m_scale.y, 1) && near(t.m_scale.z, 1);
}

}  // namespace

void QXOffsetAnimationGenerator::Read(hkxMemberReader& reader) {
  hkbGenerator::Read(reader);
  m_pDefaultGenerator = reader.Link<hkbGenerator>("pDefaultGenerator");
  m_pOffsetClipGenerator = reader.Link<hkbGenerator>("pOffsetClipGenerator");
  reader.Real("fOffsetVariable", m_fOffsetVariable);
  reader.Real("fOffsetRangeStart", m_fOffsetRangeStart);
  reader.Real("fOffsetRangeEnd", m_fOffsetRangeEnd);
}

int QXOffsetAnimationGenerator::GetMaxNumChildren(uint32_t flags) const {
  // Only the default generator is ever run, so a copy or an active-only query counts one child;
  // the offset clip shows up as the second child otherwise.
  return IsClone() || (flags & FLAG_ACTIVE_ONLY) != 0 ? 1 : 2;
}

void QXOffsetAnimationGenerator::GetChildren(uint32_t flags, std::vector<hkbNode*>& out) const {
  if (m_pDefaultGenerator != nullptr) out.push_back(m_pDefaultGenerator);
  if (GetMaxNumChildren(flags) == 2 && m_pOffsetClipGenerator != nullptr) out.push_back(m_pOffsetClipGenerator);
}

void QXOffsetAnimationGenerator::Activate(hkbContext& context) {
  if (m_pDefaultGenerator != nullptr) m_pDefaultGenerator->Activate(context);
  // Fills the cache at once, so a Generate that comes before the first Update already has its
  // offsets.
  ComputeOffsets(context);
  m_userData = 12;
}

void QXOffsetAnimationGenerator::Deactivate(hkbContext& context) {
  if (m_pDefaultGenerator != nullptr) m_pDefaultGenerator->Deactivate(context);
  m_BoneIndexA.clear();
  m_BoneOffsetA.clear();
  // Makes the next ComputeOffsets sample again even if the position and frame are unchanged, since
  // the arrays are now empty.
  m_bOffsetValid = false;
}

void QXOffsetAnimationGenerator::Update(hkbContext& context, float timestep) {
  hkMonitorStream::TimerScope timer("TtQXOffsetAnimationGenerator::update");
  if (m_pDefaultGenerator != nullptr) m_pDefaultGenerator->Update(context, timestep);
  // Runs on each update because fOffsetVariable can be bound and may have changed; an unchanged
  // value returns early.
  ComputeOffsets(context);
}

void QXOffsetAnimationGenerator::HandleEvent(hkbContext& context, const hkbEvent& event) {
  if (m_pDefaultGenerator != nullptr) m_pDefaultGenerator->HandleEvent(context, event);
}

float QXOffsetAnimationGenerator::GetTimeUntilEvent(const hkbContext& context) const {
  // The largest float stands for no event coming.
  return m_pDefaultGenerator != nullptr ? m_pDefaultGenerator->GetTimeUntilEvent(context) : 3.4028235e38f;
}

void QXOffsetAnimationGenerator::GetSyncInfo(const hkbContext& context, hkbGeneratorSyncInfo& info) const {
  info = {};
  if (m_pDefaultGenerator != nullptr) m_pDefaultGenerator->GetSyncInfo(context, info);
}

// Leaves its result in m_BoneOffsetA, m_BoneIndexA and m_bZeroOffset. Two early returns avoid
// sampling: one when the position is unchanged, one when it moved but still falls in the same
// frame.
void QXOffsetAnimationGenerator::ComputeOffsets(hkbContext& context) {
  // 1. The position within the range (the start is not subtracted).
  const float range = m_fOffsetRangeEnd - m_fOffsetRangeStart;
  // With a range of 0 to 90, a variable of 45 gives 0.5 and one of 120 is clamped to 1. An empty
  // or reversed range gives 0.
  float p = range > kOffsetEpsilon ? m_fOffsetVariable / range : 0.0f;
  p = std::isfinite(p) ? std::clamp(p, 0.0f, 1.0f) : 0.0f;
  // 2.
  if (m_bOffsetValid && std::fabs(p - m_fCurrentPercentage) <= kOffsetEpsilon) return;
  m_fCurrentPercentage = p;
  // 3. The offset clip's additive animation.
  const auto* clip = dynamic_cast<const hkbClipGenerator*>(m_pOffsetClipGenerator);
  const hkaAnimationBinding* binding = clip != nullptr ? clip->FindBinding(context) : nullptr;
  const hkaInterleavedUncompressedAnimation* animation = binding != nullptr ? binding->m_animation : nullptr;
  if (animation == nullptr || !binding->IsAdditive()) {
    // ApplyOffsets then leaves the pose alone. m_bOffsetValid is not set here, so while it is
    // false the next call looks for the binding again.
    m_bZeroOffset = true;
    if (animation != nullptr)
      ReportWarning(WarningCategory::Animation, "The QXOffsetAnimationGenerator, %s, pointed to a non-additive animation %s.",
                    m_name.c_str(), clip->m_name.c_str());
    return;
  }
  // 4-5. From the second frame (p 0) to the end (p 1). An animation of fewer
  // than two frames or no length has no frame to offset by.
  const int32_t frames = animation->GetNumFrames();
  const float duration = animation->m_duration;
  if (frames < 2 || !(duration > 0.0f)) {
    m_bZeroOffset = true;
    return;
  }
  const float frameTime = duration / float(frames - 1);
  // With 31 frames over 1 s, frameTime is 1/30 s; p = 0.5 gives t = 1/30 + 29/30 × 0.5, about
  // 0.517 s, which lies in frame 15.
  const float t = frameTime + (duration - frameTime) * p;
  // At p = 1 the floor gives frames - 1, so the result is held at frames - 2, the start of the
  // last interval.
  const uint32_t frame =
      uint32_t(std::min<int64_t>(int64_t(std::floor(float(frames - 1) * t / duration)), int64_t(frames - 2)));
  // Within one frame the offsets stay those of the time first sampled there. In the 31-frame case,
  // p going from 0.5 to 0.51 stays in frame 15 and changes nothing.
  if (m_bOffsetValid && frame == m_iCurrentFrame) return;
  m_iCurrentFrame = frame;
  m_sampledTime = t;
  // 6.
  const size_t tracks = size_t(animation->m_numberOfTransformTracks);
  if (!m_bOffsetValid) {
    m_BoneIndexA.assign(tracks, -1);
    m_BoneOffsetA.assign(tracks, hkQsTransform());
    m_bOffsetValid = true;
  }
  // 7-8.
  std::vector<float> floats;
  animation->SampleTracks(t, m_BoneOffsetA, floats);
  // Keeps both arrays at one entry per track, whatever size the sampling left, as the loop indexes
  // them together.
  m_BoneOffsetA.resize(tracks);
  m_BoneIndexA.resize(tracks, -1);
  bool any = false;
  for (size_t j = 0; j < tracks; ++j) {
    if (IsIdentityOffset(m_BoneOffsetA[j])) {
      m_BoneIndexA[j] = -1;
      continue;
    }
    const std::vector<int16_t>& map = binding->m_transformTrackToBoneIndices;
    // An empty map means track j drives bone j. With a map of {4, 7}, track 1 drives bone 7 and
    // track 2 gets -1, which ApplyOffsets skips.
    m_BoneIndexA[j] = map.empty() ? int16_t(j) : (j < map.size() ? map[j] : int16_t(-1));
    any = true;
  }
  m_bZeroOffset = !any;
}

void QXOffsetAnimationGenerator::ApplyOffsets(hkbGeneratorOutput& output) const {
  if (m_bZeroOffset || !m_bOffsetValid || output.m_boneCount <= 0) return;
  const int32_t bones = std::min(output.m_boneCount, output.GetMaxBones());
  for (size_t j = 0; j < m_BoneIndexA.size() && j < m_BoneOffsetA.size(); ++j) {
    const int32_t bone = m_BoneIndexA[j];
    // A bone the default generator did not set has no pose to add to and stays unset.
    if (bone < 0 || bone >= bones || output.m_boneValid[size_t(bone)] == 0) continue;
    const hkQsTransform& o = m_BoneOffsetA[j];
    hkQsTransform& t = output.m_pose[size_t(bone)];
    // The offset is applied after the pose, from the left. An offset of 90 degrees about Z with
    // translation (0,0,2) takes a pose translation of (1,0,0) to (0,1,2).
    const hkVector4 turned = hkQuatRotate(o.m_rotation, t.m_translation);
    t.m_translation = {turned.x + o.m_translation.x, turned.y + o.m_translation.y, turned.z + o.m_translation.z, 0.0f};
    t.m_rotation = hkQuatMul(o.m_rotation, t.m_rotation);
    t.m_scale = {o.m_scale.x * t.m_scale.x, o.m_scale.y * t.m_scale.y, o.m_scale.z * t.m_scale.z, t.m_scale.w};
  }
}

void QXOffsetAnimationGenerator::Generate(hkbContext& context, hkbGeneratorOutput& output) {
  hkMonitorStream::TimerScope timer("TtQXOffsetAnimationGenerator::generate");
  if (m_pDefaultGenerator != nullptr) m_pDefaultGenerator->Generate(context, output);
  else output.Clear();
  // Must follow the default generator, whose pose is changed in place.
  ApplyOffsets(output);
}

bool QXOffsetAnimationGenerator::IsValid(const hkbCharacter* /*character*/, std::string& error) const {
  // The first failing check decides the message. The range check is negated, so a NaN bound is
  // refused too.
  if (m_pDefaultGenerator == nullptr) error = "Default Generator not set.";
  else if (m_pOffsetClipGenerator == nullptr) error = "QXOffsetAnimationGenerator requires an offset to function.";
  else if (dynamic_cast<const hkbClipGenerator*>(m_pOffsetClipGenerator) == nullptr)
    error = "Offset clip generator not of clip generator type.";
  else if (!(m_fOffsetRangeStart < m_fOffsetRangeEnd))
    error = "The range is not setup so that the end is greater than the start.";
  else
    return true;
  return false;
}

// The run-time fields are not copied, so the copy starts with m_bOffsetValid false and samples for
// itself.
hkbNode* QXOffsetAnimationGenerator::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXOffsetAnimationGenerator();
  cloner.Own(copy);
  copy->CopyNodeBase(*this);
  copy->m_pDefaultGenerator = static_cast<hkbGenerator*>(cloner.CloneChild(m_pDefaultGenerator));
  // The offset clip is never run: its binding is only read, so it is shared.
  copy->m_pOffsetClipGenerator = m_pOffsetClipGenerator;
  copy->m_fOffsetVariable = m_fOffsetVariable;
  copy->m_fOffsetRangeStart = m_fOffsetRangeStart;
  copy->m_fOffsetRangeEnd = m_fOffsetRangeEnd;
  return copy;
}

// Hands out addresses of this node's own fields, so each copy is bound separately. An unknown path
// gives an empty result.
hkbNode::BoundMember QXOffsetAnimationGenerator::FindBoundMember(const std::string& path) {
  if (path == "fOffsetVariable") return {&m_fOffsetVariable, BoundMember::REAL, false};
  if (path == "fOffsetRangeStart") return {&m_fOffsetRangeStart, BoundMember::REAL, false};
  if (path == "fOffsetRangeEnd") return {&m_fOffsetRangeEnd, BoundMember::REAL, false};
  return {};
}
