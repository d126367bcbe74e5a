/*
 * Turns "machine M entered state S" into a number in m_iStateVar. The loaded modifier owns the
 * table and a listener that points back at it. When a state is entered, the listener asks the
 * character's graph for its clone of that modifier and writes the number there, so characters
 * sharing one listener keep separate results. Clones keep table pointers to the loaded graph's
 * machines, which is why matching goes through GetCloneOf.
 */
#include "QXAnimation/QXIStateManagerModifier.h"

#include <cstdio>

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbContext.h"
#include "Platform/Havok/hkbStateMachine.h"
#include "QXAnimation/QXBehaviorNodeClasses.h"

// Sets the two low bits of m_userData; OnStateEntered later clears bit 0 alone, so 3 becomes 2.
// The new listener's reference belongs to this modifier until the destructor drops it.
QXIStateManagerModifier::QXIStateManagerModifier() : m_myStateListener(new QXIStateManagerStateListener(this)) {
  m_userData |= 3;
}

QXIStateManagerModifier::~QXIStateManagerModifier() {
  // States of other graphs may still hold the listener.
  m_myStateListener->m_pStateManager = nullptr;
  // Gives up this modifier's reference only. A listener held elsewhere lives on, and its null
  // manager makes OnStateEntered return at once.
  m_myStateListener->removeReference();
}

void QXIStateManagerModifier::Read(hkxMemberReader& reader) {
  hkbModifier::Read(reader);
  reader.Int32("iStateVar", m_iStateVar);
  m_stateData.clear();
  if (const hkx::Value* entries = reader.Get("stateData", hkx::kArray, hkx::kStruct)) {
    const hkClass* record = &QXIStateManagerModifierQXiStateDataClass;
    for (const hkx::Value& entry : entries->m_elements) {
      // Each field by its name; one the file's record lacks takes the record's default.
      QXiStateData data;
      const hkx::Value* machine = reader.Field(entry, record, "pStateMachine", hkx::kPointer);
      // Object 0 means no link: the pointer stays null, which IsValid reports by array index.
      if (machine != nullptr && machine->m_object != 0)
        data.m_pStateMachine = reader.LinkTo<hkbGenerator>("stateData", machine->m_object);
      if (const hkx::Value* v = reader.Field(entry, record, "StateID", hkx::kInt32)) data.m_StateID = int32_t(v->m_int);
      if (const hkx::Value* v = reader.Field(entry, record, "iStateToSetAs", hkx::kInt32))
        data.m_iStateToSetAs = int32_t(v->m_int);
      // Stops before the append, so a half-read entry never enters the table.
      if (reader.Failed()) break;
      m_stateData.push_back(data);
    }
  }
  m_userData |= 3;
}

bool QXIStateManagerModifier::IsValid(const hkbCharacter* /*character*/, std::string& error) const {
  if (m_stateData.size() < 2) {
    error = "Not enough states set up in manager (should have at least 2 to make this worthwhile).";
    return false;
  }
  char text[128];
  for (size_t i = 0; i < m_stateData.size(); ++i) {
    const QXiStateData& entry = m_stateData[i];
    const auto* machine = dynamic_cast<const hkbStateMachine*>(entry.m_pStateMachine);
    // Null is tested on the original pointer first, because the cast result is null both for an
    // unset entry and for a generator of another type.
    if (entry.m_pStateMachine == nullptr)
      std::snprintf(text, sizeof(text), "State machine at array index %d is not set", int(i));
    else if (machine == nullptr)
      std::snprintf(text, sizeof(text), "Generator set at array index %d is not actually a state machine", int(i));
    else if (machine->FindState(entry.m_StateID) == nullptr)
      std::snprintf(text, sizeof(text), "The State machine ID inside array index %d is not valid.", int(i));
    else
      continue;
    error = text;
    return false;
  }
  return true;
}

// The constructor gives the copy a listener of its own, pointing at the copy.
hkbNode* QXIStateManagerModifier::Clone(hkbNodeCloner& cloner) const {
  auto* copy = new QXIStateManagerModifier();
  cloner.Own(copy);
  copy->CopyModifierBase(*this);
  copy->m_userData |= 3;
  copy->m_iStateVar = m_iStateVar;
  // The entries name the loaded graph's state machines, as the listener compares.
  copy->m_stateData = m_stateData;
  return copy;
}

void QXIStateManagerModifier::QXIStateManagerStateListener::OnStateEntered(hkbContext& context,
                                                                           hkbStateMachine& machine) {
  hkbBehaviorGraph* graph = context.m_character != nullptr ? context.m_character->GetBehavior() : nullptr;
  if (m_pStateManager == nullptr || graph == nullptr) return;
  auto* manager = dynamic_cast<QXIStateManagerModifier*>(graph->GetCloneOf(m_pStateManager));
  // Keeps the loaded modifier, which all characters' clones start from, from being written.
  if (manager == nullptr || !manager->IsClone()) return;
  const int32_t entered = machine.m_currentStateId;
  // Happens on every state entry that reaches the clone, even when no table entry matches.
  manager->m_userData &= ~1u;
  // The first match wins: with entries (M, 2, 5) and (M, 2, 7), entering state 2 of M gives 5.
  // Without a match m_iStateVar keeps its last value.
  for (const QXiStateData& entry : manager->m_stateData) {
    // The machine that entered is this graph's copy of the entry's machine.
    if (graph->GetCloneOf(entry.m_pStateMachine) != &machine || entered != entry.m_StateID) continue;
    manager->m_iStateVar = entry.m_iStateToSetAs;
    break;
  }
}

hkbNode::BoundMember QXIStateManagerModifier::FindBoundMember(const std::string& path) {
  if (path == "iStateVar") return {&m_iStateVar, BoundMember::INT32, true};
  return {};
}
