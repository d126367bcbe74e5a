#pragma once
// QXIStateManagerModifier: sets iStateVar from a table of (state machine,
// state, iState) entries whenever a listed state machine enters a state.
// Its listener is attached to the listed states when the project is linked
// (QXhkbUtils::AssignNodeIds) and shared by every character's copy; the
// listener finds the character's copy of its modifier through the graph.

#include <vector>

#include "Platform/Havok/hkbGenerator.h"
#include "Platform/Havok/hkbModifier.h"
#include "Platform/Havok/hkbStateListener.h"

class QXIStateManagerModifier : public hkbModifier {
 public:
  // One entry of the table (registered as "QXIStateManagerModifierQXiStateData").
  struct QXiStateData {
    hkbGenerator* m_pStateMachine = nullptr;
    int32_t m_StateID = 0;
    int32_t m_iStateToSetAs = 0;
  };
  class QXIStateManagerStateListener : public hkbStateListener {
   public:
    explicit QXIStateManagerStateListener(QXIStateManagerModifier* manager) : m_pStateManager(manager) {}
    void OnStateEntered(hkbContext& context, hkbStateMachine& machine) override;
    QXIStateManagerModifier* m_pStateManager;  // run-time; cleared when the modifier goes
  };

  QXIStateManagerModifier();
  ~QXIStateManagerModifier() override;
  void Read(hkxMemberReader& reader) override;
  bool IsValid(const hkbCharacter* character, std::string& error) const override;
  hkbNode* Clone(hkbNodeCloner& cloner) const override;
  BoundMember FindBoundMember(const std::string& path) override;
  QXIStateManagerStateListener* GetStateListener() const { return m_myStateListener; }

  int32_t m_iStateVar = 0;  // out
  std::vector<QXiStateData> m_stateData;

 private:
  QXIStateManagerStateListener* m_myStateListener;  // counted, run-time
};
