#pragma once
// hkbCharacter: one animated character of the behaviour kit: its project,
// its setup and (for characters with a ragdoll) its ragdoll driver. Counted
// members; made and used on the thread that builds the graph.

#include <string>
#include <vector>

#include "Platform/Havok/hkQsTransform.h"
#include "Platform/Havok/hkbCharacterSetup.h"
#include "Platform/Havok/hkbEventQueue.h"
#include "Platform/Havok/hkbFootIkDriver.h"
#include "Platform/Havok/hkbProjectData.h"
#include "Platform/Havok/hkbRagdollDriver.h"

class hkbBehaviorGraph;

class hkbCharacter : public hkReferencedObject {
 public:
  ~hkbCharacter() override;

  void SetProjectData(hkbProjectData* project);
  void SetSetup(hkbCharacterSetup* setup);
  void SetRagdollDriver(hkbRagdollDriver* driver);
  void SetFootIkDriver(hkbFootIkDriver* driver);

  hkbProjectData* GetProjectData() const { return m_projectData; }
  hkbCharacterSetup* GetSetup() const { return m_setup; }
  hkbRagdollDriver* GetRagdollDriver() const { return m_ragdollDriver; }
  hkbFootIkDriver* GetFootIkDriver() const { return m_footIkDriver; }

  // The behaviour graph the character plays (counted; null clears).
  void SetBehavior(hkbBehaviorGraph* graph);
  hkbBehaviorGraph* GetBehavior() const { return m_behavior; }

  std::string m_name;
  // The pose the character shows: one local transform per animation bone.
  std::vector<hkQsTransform> m_localPose;
  hkQsTransform m_worldFromModel;
  // Events the graph raised, waiting to be handled.
  hkbEventQueue m_eventQueue;

 private:
  hkbProjectData* m_projectData = nullptr;
  hkbCharacterSetup* m_setup = nullptr;
  hkbRagdollDriver* m_ragdollDriver = nullptr;
  hkbFootIkDriver* m_footIkDriver = nullptr;
  hkbBehaviorGraph* m_behavior = nullptr;
};
