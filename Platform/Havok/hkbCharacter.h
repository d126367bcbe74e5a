#pragma once
// hkbCharacter: one animated character of the behaviour kit: its project,
// its setup and (for characters with a ragdoll) its ragdoll driver. Counted
// members; made and used on the thread that builds the graph.

#include <string>

#include "Platform/Havok/hkbCharacterSetup.h"
#include "Platform/Havok/hkbProjectData.h"
#include "Platform/Havok/hkbRagdollDriver.h"

class hkbCharacter : public hkReferencedObject {
 public:
  ~hkbCharacter() override;

  void SetProjectData(hkbProjectData* project);
  void SetSetup(hkbCharacterSetup* setup);
  void SetRagdollDriver(hkbRagdollDriver* driver);

  hkbProjectData* GetProjectData() const { return m_projectData; }
  hkbCharacterSetup* GetSetup() const { return m_setup; }
  hkbRagdollDriver* GetRagdollDriver() const { return m_ragdollDriver; }

  std::string m_name;

 private:
  hkbProjectData* m_projectData = nullptr;
  hkbCharacterSetup* m_setup = nullptr;
  hkbRagdollDriver* m_ragdollDriver = nullptr;
};
