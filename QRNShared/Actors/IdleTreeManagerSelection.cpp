// Choosing idles by their conditions: the idles of an action for a
// reference, and those a furniture marker allows (the furniture filter).
// UI thread.

#include "QRNShared/Actors/IdleTreeManager.h"

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/Character/VLTAction.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

// Condition function indices the furniture filter decides.
enum IdleFilterFunction : uint16_t {
  // A function missing from this list falls to the default case of PassesFurnitureFilter and
  // passes, so a new entry here needs a case there to have an effect.
  kGetSleeping = 49,
  kGetIsID = 72,
  kGetSitting = 159,
  kGetIsGhost = 237,
  kIsChild = 365,
  kIsInList = 372,
  kGetGraphVariableFloat = 447,
  kIsCarryable = 487,
  kHasKeyword = 560,
  kIsFurnitureAnimType = 613,
  kIsFurnitureEntryType = 614,
  kIsEnteringInteractionQuick = 631,
  kIsExitingInstant = 637,
  kGetGraphVariableInt = 675,
  kGetActivationHeight = 680,
  kIsExitingInteractionQuick = 703,
};

// Default object 55: "Action Activate".
constexpr uint32_t kActionActivateDefaultObject = 55;
// Sitting states of GetSitting and GetSleeping while an actor gets in and out.
constexpr double kEnteringState = 2.0;
constexpr double kExitingState = 4.0;

// The keywords are those of the target's base object. A null target, a base that carries no
// keywords and a null keyword all count as not having it.
bool IdleTargetHasKeyword(const QRNObjectREFR* target, const QRNForm* keyword) {
  const auto* keywords = target != nullptr ? dynamic_cast<const VLTKeywordForm*>(target->GetBaseObject()) : nullptr;
  return keywords != nullptr && keyword != nullptr && keywords->HasKeyword(keyword);
}

// Walks idle's subtree: an idle failing passes() is skipped with its
// subtree; one passing is listed when it has an animation event.
template <class Passes>
void CollectPassingIdles(const QRNIdleForm* idle, QXTArray<QRNIdleForm*>& list, const Passes& passes) {
  // The check comes before the children are visited, so a parent's conditions guard its whole
  // subtree. A null idle ends the walk, which lets callers pass on an empty action slot unchecked.
  if (idle == nullptr || !passes(*idle)) return;
  // An idle without an event is not listed, but its children are still walked. Parents come before
  // their children in the list.
  if (idle->HasAnimationEvent()) list.Add(const_cast<QRNIdleForm*>(idle));
  for (uint32_t i = 0; i < idle->GetChildCount(); ++i) CollectPassingIdles(idle->GetChild(i), list, passes);
}

const QRNIdleForm* ActionRootIdle(const IdleTreeManager::IDLE_ANIM_ROOT* root, const VLTAction* action) {
  // The table can be shorter than the action's index, so the index is checked first; the slot
  // itself may still be null.
  if (root == nullptr || action == nullptr || action->GetActionIndex() >= root->rootsByAction.GetSize()) return nullptr;
  return root->rootsByAction[action->GetActionIndex()];
}

}  // namespace

void IdleTreeManager::CollectIdlesForAction(QRNObjectREFR* reference, const VLTAction* action,
                                            QXTArray<QRNIdleForm*>& list, QRNObjectREFR* target) const {
  const QRNIdleForm* idle = ActionRootIdle(GetRootForReference(reference), action);
  CollectPassingIdles(idle, list,
                      [&](const QRNIdleForm& each) { return each.GetConditions().Evaluate(reference, target); });
}

void IdleTreeManager::CollectFilteredIdles(const IDLE_ANIM_ROOT* root, QRNObjectREFR* subject, QRNObjectREFR* reference,
                                           QXTArray<QRNIdleForm*>& list, const FurnitureMarkerFilter* marker) const {
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  const auto* action = dynamic_cast<const VLTAction*>(
      defaults != nullptr ? defaults->GetDefaultObject(kActionActivateDefaultObject) : nullptr);
  // With the reference in both roles, PassesFurnitureFilter no longer asks the subject's own
  // conditions, only those run on the target.
  if (subject == nullptr) subject = reference;
  CollectPassingIdles(ActionRootIdle(root, action), list, [&](const QRNIdleForm& each) {
    return PassesFurnitureFilter(each.GetConditions(), subject, reference, marker);
  });
}

bool IdleTreeManager::FilterForActor(QRNForm* candidate, void* actor) {
  const auto* idle = dynamic_cast<const QRNIdleForm*>(candidate);
  auto* base = static_cast<QRNForm*>(actor);
  if (idle == nullptr || base == nullptr) return true;
  // A reference of the actor that stands nowhere, for the conditions to ask.
  QRNObjectREFR subject;
  // The local reference is marked temporary before it gets its base, and the base is taken off
  // again before the reference goes out of scope.
  subject.MakeTemporary();
  subject.SetBaseObject(base);
  // The null target makes subject and target differ, so conditions such as kGetIsID are really
  // evaluated on the actor. Keyword conditions pass without a target, and the furniture conditions
  // pass without a marker.
  const bool passes = PassesFurnitureFilter(idle->GetConditions(), &subject, nullptr, nullptr);
  subject.SetBaseObject(nullptr);
  return passes;
}

bool IdleTreeManager::PassesFurnitureFilter(const QRNCondition& conditions, QRNObjectREFR* subject,
                                            QRNObjectREFR* target, const FurnitureMarkerFilter* marker) {
  // The lambda answers one item at a time; joining the answers is left to the condition list.
  return conditions.EvaluateItems([&](const QRNConditionItem& item) {
    const bool onTarget = item.m_runOn == QRNConditionItem::kRunOnTarget;
    switch (item.GetFunction()) {
      case kGetSleeping:
      case kGetSitting:
        if (marker == nullptr) return true;
        // The marker's state stands in for the actor's: while entering, an item that asks for
        // state 4 is compared with 2 and fails. Entering is tested first and wins when both flags
        // are set.
        if (marker->m_entering) return item.Compare(kEnteringState);
        if (marker->m_exiting) return item.Compare(kExitingState);
        return true;
      case kGetIsID:
      case kGetIsGhost:
      case kIsChild:
      case kIsInList:
      case kGetGraphVariableFloat:
      case kIsCarryable:
      case kGetGraphVariableInt:
      case kGetActivationHeight:
        // When subject and target are the same reference, as in CollectFurnitureIdles, there is no
        // actor to ask, so an item not run on the target passes.
        return onTarget || subject != target ? item.Evaluate(subject, target) : true;
      case kHasKeyword:
        if (!onTarget || target == nullptr) return true;
        // The answer goes through Compare as 1 or 0, so an item that asks for the keyword to be
        // absent works too.
        return item.Compare(IdleTargetHasKeyword(target, item.m_parameters.GetForm(0)) ? 1.0 : 0.0);
      case kIsFurnitureAnimType:
        // One shared bit is enough: a marker mask of 6 passes an item with 2 (6 & 2 = 2) and fails
        // one with 1 (6 & 1 = 0).
        return marker == nullptr || marker->m_animationTypes == 0 || (marker->m_animationTypes & item.m_parameters.Get(0)) != 0;
      case kIsFurnitureEntryType:
        return marker == nullptr || marker->m_entryTypes == 0 || (marker->m_entryTypes & item.m_parameters.Get(0)) != 0;
      case kIsEnteringInteractionQuick:
        // Unlike the zero masks above, a cleared flag is a real answer here: 0 is compared, so an
        // item that asks for 1 fails. Both flags must be set to give 1.
        return marker == nullptr || item.Compare(marker->m_quick && marker->m_entering ? 1.0 : 0.0);
      case kIsExitingInstant:
        return marker == nullptr || item.Compare(marker->m_instant && marker->m_exiting ? 1.0 : 0.0);
      case kIsExitingInteractionQuick:
        return marker == nullptr || item.Compare(marker->m_quick && marker->m_exiting ? 1.0 : 0.0);
      default:
        return true;
    }
  });
}

void IdleTreeManager::CollectFurnitureIdles(QRNForm* furniture, std::map<std::string, std::vector<QRNIdleForm*>>& idles,
                                            const FurnitureMarkerFilter* marker) const {
  if (furniture == nullptr) return;
  // A temporary reference never reaches a file or a map; it names the furniture only while the idles are chosen.
  auto* reference = new QRNObjectREFR();
  // This count keeps the reference alive through the walk and is given back by DecRefCount at the
  // end.
  reference->IncRefCount();
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  reference->MakeTemporary();
  reference->SetBaseObject(furniture);
  ForEachRoot([&](const IDLE_ANIM_ROOT* root) {
    QXTArray<QRNIdleForm*> list;
    CollectFilteredIdles(root, reference, reference, list, marker);
    // Leaving before the map is indexed keeps a root without idles from getting an empty entry.
    if (list.GetSize() == 0) return;
    std::vector<QRNIdleForm*>& entry = idles[root->name.c_str() != nullptr ? root->name.c_str() : ""];
    // Assigning replaces what the caller's map already held under this graph path; entries of
    // other paths stay.
    entry.assign(list.GetData(), list.GetData() + list.GetSize());
  });
  // The handle goes first, then the base; the count is dropped last because the reference may not
  // be touched after that.
  reference->DestroyHandle();
  reference->SetBaseObject(nullptr);
  reference->DecRefCount();
}
