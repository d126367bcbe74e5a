/*
 * Plays a model's controller sequences for generator nodes in a behaviour graph. ActivateSequence
 * goes from the context's character to its animation graph, the graph's target and that model's
 * controller manager, finds the sequence by name and stores it in the node. UpdateSequence and
 * DeactivateSequence work from that stored pointer and return false without it. Activation also
 * turns text keys into events through the project's event name map. One holder instance is shared
 * through the published interface.
 */
#include "QRNShared/Animation/VLTGamebryoSequenceGeneratorHolderSingleton.h"

#include <cstring>
#include <string>

#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXAnimation/VLTGamebryoSequenceGenerator.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kSequenceMemoryContext = 60;
// A text key's event part is copied into a buffer of this size: longer
// parts name no event.
constexpr size_t kEventNameBuffer = 260;

VLTGamebryoSequenceGeneratorHolderSingleton*& HolderInstance() {
  static VLTGamebryoSequenceGeneratorHolderSingleton* holder = nullptr;
  return holder;
}

// Relies on the behaviour graph's m_owner being a QXhkbAnimationGraph, as the cast isn't checked.
// Gives null when the character, its behaviour or the owner is missing.
QXhkbAnimationGraph* AnimationGraphOfContext(const hkbContext& context) {
  const hkbBehaviorGraph* graph = context.m_character != nullptr ? context.m_character->GetBehavior() : nullptr;
  return graph != nullptr ? static_cast<QXhkbAnimationGraph*>(graph->m_owner) : nullptr;
}

NiControllerManager* ControllerManagerOf(NiAVObject* root) {
  if (root == nullptr) return nullptr;
  for (NiTimeController* controller = root->GetControllers(); controller != nullptr; controller = controller->GetNext())
    if (auto* manager = NiDynamicCast<NiControllerManager>(controller)) return manager;
  return nullptr;
}

void CheckIsClone(const VLTGamebryoSequenceGenerator& node) {
  // Only reports; the calling method carries on with the node.
  if (!node.IsClone()) QX_REPORT("Precondition: This should definitely be a clone.");
}

// The events of the sequence's text keys known to the project.
void CollectSequenceEvents(const NiControllerSequence& sequence, const QXhkbHkxDB::ProjectDBData* project,
                           std::vector<VLTGamebryoSequenceGenerator::Event>& events) {
  if (project == nullptr) return;
  const auto& names = project->GetEventNameMap();
  for (const NiControllerSequence::NiTextKey& key : sequence.GetTextKeys()) {
    const char* text = key.m_kText.c_str();
    if (text == nullptr) continue;
    VLTGamebryoSequenceGenerator::Event entry;
    entry.m_time = key.m_fTime;
    // The whole text is tried first, so an event whose own name contains a dot is found before the
    // text is split.
    if (auto found = names.find(text); found != names.end()) {
      entry.m_event.m_id = found->second;
      events.push_back(entry);
      continue;
    }
    const char* dot = std::strchr(text, '.');
    // The limit leaves room for a terminator: an event part of up to 259 characters is looked up,
    // one of 260 is skipped.
    if (dot == nullptr || size_t(dot - text) >= kEventNameBuffer) continue;
    auto found = names.find(std::string(text, dot));
    if (found == names.end()) continue;
    entry.m_event.m_id = found->second;
    // Split at the first dot, so "Step.Left.Heavy" gives the event "Step" with the payload
    // "Left.Heavy". A text ending in the dot gives an empty payload.
    auto* payload = new hkbStringEventPayload(dot + 1);
    entry.m_event.SetPayload(payload);
    // Drops the reference that came with new, once the event has the payload.
    payload->removeReference();
    events.push_back(entry);
  }
}

}  // namespace

void VLTGamebryoSequenceGeneratorHolderSingleton::Create() {
  // A second call keeps the holder already published.
  if (HolderInstance() != nullptr) return;
  HolderInstance() = new VLTGamebryoSequenceGeneratorHolderSingleton();
  IGamebryoSequenceGeneratorHolderSingleton::Set(HolderInstance());
}

void VLTGamebryoSequenceGeneratorHolderSingleton::Destroy() {
  // Withdrawn before it is deleted, so the interface never hands out a destroyed holder. Without a
  // holder the delete does nothing.
  IGamebryoSequenceGeneratorHolderSingleton::Set(nullptr);
  delete HolderInstance();
  HolderInstance() = nullptr;
}

bool VLTGamebryoSequenceGeneratorHolderSingleton::HasSingleton() { return HolderInstance() != nullptr; }

bool VLTGamebryoSequenceGeneratorHolderSingleton::ActivateSequence(hkbContext& context, VLTGamebryoSequenceGenerator& node,
                                                                   float startOffset) {
  // 1.
  MemoryContextTracker memory(kSequenceMemoryContext, true, __FILE__, __LINE__);
  CheckIsClone(node);
  // 2.
  QXhkbAnimationGraph* graph = AnimationGraphOfContext(context);
  // Each missing link, be it graph, target or manager, ends as a null sequence and takes the one
  // failure path below.
  NiControllerManager* manager = graph != nullptr ? ControllerManagerOf(graph->GetTarget()) : nullptr;
  NiControllerSequence* sequence =
      manager != nullptr ? manager->GetSequenceByName(NiFixedString(node.m_pSequence.c_str())) : nullptr;
  // 3.
  if (sequence == nullptr) {
    // Looked up again because any part of the chain may be null here; the warning puts an empty
    // text for a missing name. Past this block graph can't be null, since the sequence was reached
    // through it.
    const hkbBehaviorGraph* behavior = context.m_character != nullptr ? context.m_character->GetBehavior() : nullptr;
    ReportWarning(WarningCategory::Animation, "Could not find sequence %s on graph %s held by '%s'.",
                  node.m_pSequence.c_str(), behavior != nullptr ? behavior->m_name.c_str() : "",
                  graph != nullptr && graph->GetProjectName().c_str() != nullptr ? graph->GetProjectName().c_str() : "");
    return false;
  }
  // 4. Started over, at full weight, startOffset seconds in.
  sequence->Deactivate();
  // The sequence was stopped just before, so one that is still playing begins again instead of
  // carrying on.
  sequence->Activate(0, true, 1.0f, 0.0f, nullptr, false);
  sequence->SetTimeOffset(-startOffset);
  // 5.
  if (node.m_sequence != nullptr && node.m_sequence != sequence)
    QX_REPORT("Precondition: User data is not initialized to zero or already initialized to this sequence?");
  node.m_sequence = sequence;
  // Cycle type 0 is the one treated as looping.
  node.m_bLooping = sequence->GetCycleType() == 0;
  // 6. The sequence moves the bones: the graph's pose interpolation stops.
  graph->SetInterpolationDisabled(true);
  // 7.
  QXhkbHkxDB::DBData* data =
      graph->GetProjectEntry().Get() != nullptr ? QXhkbHkxDB::GetData(graph->GetProjectEntry().Get()) : nullptr;
  // Without project data no events are added, but the sequence still counts as activated.
  CollectSequenceEvents(*sequence, data != nullptr ? data->GetProjectData() : nullptr, node.m_events);
  return true;
}

bool VLTGamebryoSequenceGeneratorHolderSingleton::DeactivateSequence(VLTGamebryoSequenceGenerator& node) {
  CheckIsClone(node);
  if (node.m_sequence == nullptr) return false;
  // The node keeps its pointer, so activating the same sequence again passes ActivateSequence's
  // check.
  node.m_sequence->Deactivate();
  return true;
}

bool VLTGamebryoSequenceGeneratorHolderSingleton::UpdateSequence(VLTGamebryoSequenceGenerator& node, float& duration) {
  CheckIsClone(node);
  NiControllerSequence* sequence = node.m_sequence;
  if (sequence == nullptr) return false;
  // Set before Update, so this step is applied with the node's current blend weight.
  sequence->SetSequenceWeight(node.GetBlendWeight());
  sequence->Update(node.m_fTime);
  // A frequency of 0 is taken as 1 to keep the division defined. Keys from 0.5 to 2.5 at frequency
  // 2 last (2.5 - 0.5) / 2 = 1 second.
  const float frequency = sequence->GetFrequency() != 0.0f ? sequence->GetFrequency() : 1.0f;
  duration = (sequence->GetEndKeyTime() - sequence->GetBeginKeyTime()) / frequency;
  return true;
}
