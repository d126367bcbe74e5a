/*
 * Holds the counted parts of a character. Each setter swaps its reference through
 * hkAssignReference, and the destructor passes null the same way to let go of them.
 */
#include "Platform/Havok/hkbCharacter.h"

#include "Platform/Havok/hkbBehaviorGraph.h"

hkbCharacter::~hkbCharacter() {
  // The header only forward declares the graph's class, so this call and SetBehavior rely on the
  // include of hkbBehaviorGraph.h above.
  hkAssignReference<hkbBehaviorGraph>(m_behavior, nullptr);
  hkAssignReference<hkbRagdollDriver>(m_ragdollDriver, nullptr);
  hkAssignReference<hkbFootIkDriver>(m_footIkDriver, nullptr);
  hkAssignReference<hkbCharacterSetup>(m_setup, nullptr);
  hkAssignReference<hkbProjectData>(m_projectData, nullptr);
}

void hkbCharacter::SetProjectData(hkbProjectData* project) { hkAssignReference(m_projectData, project); }
void hkbCharacter::SetSetup(hkbCharacterSetup* setup) { hkAssignReference(m_setup, setup); }
void hkbCharacter::SetRagdollDriver(hkbRagdollDriver* driver) { hkAssignReference(m_ragdollDriver, driver); }
void hkbCharacter::SetFootIkDriver(hkbFootIkDriver* driver) { hkAssignReference(m_footIkDriver, driver); }
void hkbCharacter::SetBehavior(hkbBehaviorGraph* graph) { hkAssignReference(m_behavior, graph); }
