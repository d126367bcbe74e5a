// Motion of idles: where the clips an idle's animation event starts move an
// actor, and from that the points an actor starts from to end at a marker
// (the furniture form's entry points). UI thread.

#include "QRNShared/Actors/IdleTreeManager.h"

#include "Platform/Gamebryo/NiMatrix3.h"
#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXAnimation/QXhkbAnimationGraph.h"

namespace {

// The motion of the clips one event would start on graph, summed over the
// longest clip's duration.
bool EventMotion(const QXhkbAnimationGraph* graph, const char* event, NiPoint3& point, NiQuaternion& rotation,
                 float& duration) {
  // The outputs are cleared before any check, so the early returns leave no motion, the identity
  // rotation and a duration of 0.
  point = NiPoint3(0, 0, 0);
  rotation = NiQuaternion::IDENTITY;
  duration = 0.0f;
  if (graph == nullptr || event == nullptr || event[0] == '\0') return false;
  std::vector<ClipMotionEntry> entries;
  if (!CollectGraphClipMotionData(graph, {event}, entries)) return false;
  // The longest clip's length is also the time at which the motion is evaluated, so it has to be
  // known before the next call.
  duration = GetLongestClipDuration(entries);
  return EvaluateRootMotion(entries, duration, point, rotation);
}

// The origin under the inverse of the motion (rotation, then translation, scale 1).
NiPoint3 StartOfMotion(const NiPoint3& point, const NiQuaternion& rotation) {
  // For a unit quaternion, negating x, y and z gives the inverse. The negated point is turned by
  // it: a clip that moves 100 along y without turning gives (0, -100, 0), and one that also makes
  // a half turn about z gives (0, 100, 0).
  const NiQuaternion inverse(rotation.GetW(), -rotation.GetX(), -rotation.GetY(), -rotation.GetZ());
  NiMatrix3 matrix;
  inverse.ToRotation(matrix);
  return matrix * NiPoint3(-point.x, -point.y, -point.z);
}

}  // namespace

float IdleTreeManager::SettleGraph(QXhkbAnimationGraph& graph) {
  if (!graph.HasBehaviorGraph() || !graph.Activate()) return 0.0f;
  float stepped = 0.0f;
  // Six steps reach only 1.98 seconds, so a seventh runs and about 2.31 is returned.
  while (stepped < kEntryPointSettleTime) {
    graph.UpdateHavokState(kEntryPointStepTime, nullptr, nullptr, 0);
    stepped += kEntryPointStepTime;
  }
  return stepped;
}

uint32_t IdleTreeManager::ComputeEventEntryPoints(QXhkbAnimationGraph& graph, const std::vector<std::string>& events,
                                                  std::vector<NiPoint3>& points) {
  // The graph is stepped once for the whole list, and not at all for an empty one. A result of 0
  // means the graph has no behaviour or did not activate, and nothing is appended.
  if (events.empty() || SettleGraph(graph) <= 0.0f) return 0;
  points.reserve(points.size() + events.size());
  uint32_t appended = 0;
  for (const std::string& event : events) {
    NiPoint3 point;
    NiQuaternion rotation;
    float duration = 0.0f;
    // An event without motion adds no point, so the points do not line up with the events by
    // index.
    if (!EventMotion(&graph, event.c_str(), point, rotation, duration)) continue;
    points.push_back(StartOfMotion(point, rotation));
    ++appended;
  }
  return appended;
}

uint32_t IdleTreeManager::ComputeEntryPoints(const std::vector<EntryPointGraph>& graphs,
                                             const std::map<std::string, std::vector<QRNIdleForm*>>& idles,
                                             std::vector<NiPoint3>& points) {
  uint32_t appended = 0;
  for (const EntryPointGraph& entry : graphs) {
    const auto found = idles.find(entry.name);
    if (entry.graph == nullptr || found == idles.end() || found->second.empty()) continue;
    std::vector<std::string> events;
    events.reserve(found->second.size());
    for (const QRNIdleForm* idle : found->second) {
      const char* event = idle != nullptr ? idle->GetAnimationEvent().c_str() : nullptr;
      // A null idle or one without an event becomes an empty name, which EventMotion rejects, so
      // it yields no point.
      events.emplace_back(event != nullptr ? event : "");
    }
    appended += ComputeEventEntryPoints(*entry.graph, events, points);
  }
  return appended;
}

bool IdleTreeManager::GetAnimationMotion(const QXhkbAnimationGraph* graph, const QRNIdleForm* idle, NiPoint3& point,
                                         NiQuaternion& rotation) {
  float duration = 0.0f;
  // The duration is needed by EventMotion but dropped here; GetIdleMotion is the variant that
  // hands it out.
  return EventMotion(graph, idle != nullptr ? idle->GetAnimationEvent().c_str() : nullptr, point, rotation, duration);
}

bool IdleTreeManager::GetIdleMotion(QRNObjectREFR* reference, const QRNIdleForm* idle, NiPoint3& point,
                                    NiQuaternion& rotation, float& duration, int32_t graphIndex) {
  point = NiPoint3(0, 0, 0);
  rotation = NiQuaternion::IDENTITY;
  duration = 0.0f;
  const char* event = idle != nullptr ? idle->GetAnimationEvent().c_str() : nullptr;
  if (reference == nullptr || event == nullptr || event[0] == '\0') return false;
  std::vector<ClipMotionEntry> entries;
  if (!CollectClipMotionDataForReference(reference, {event}, graphIndex, entries)) return false;
  duration = GetLongestClipDuration(entries);
  if (!EvaluateRootMotion(entries, duration, point, rotation)) return false;
  // Only the distance grows with the reference, the rotation stays: 64 units at scale 1.5 become
  // 96.
  point = point * reference->GetScale();
  return true;
}
