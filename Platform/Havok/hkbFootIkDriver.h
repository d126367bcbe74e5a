#pragma once
// hkbFootIkDriver: a character's foot placement, one foot-placement solver
// per leg of its driver info. Each run casts under every ankle through the
// ray-cast interface it is given and bends the legs of a generator output's
// pose so that the feet reach the ground found; the solvers' eases carry
// over from run to run until a reset.

#include <cstdint>
#include <vector>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkaFootPlacementIkSolver.h"
#include "Platform/Havok/hkaRaycastInterface.h"
#include "Platform/Havok/hkaSkeleton.h"
#include "Platform/Havok/hkbFootIkDriverInfo.h"
#include "Platform/Havok/hkbGeneratorOutput.h"

class hkbFootIkDriver : public hkReferencedObject {
 public:
  // The info is counted and must not change while the driver lives.
  explicit hkbFootIkDriver(hkbFootIkDriverInfo* info);
  ~hkbFootIkDriver() override;
  hkbFootIkDriver(const hkbFootIkDriver&) = delete;
  hkbFootIkDriver& operator=(const hkbFootIkDriver&) = delete;

  // The time of the frame the next run belongs to.
  void setTimeStep(float seconds) { m_timeStep = seconds; }
  float getTimeStep() const { return m_timeStep; }

  // Places the feet in output's first boneCount bones (world-from-model
  // from the output). A leg with a bone outside them, or outside the
  // skeleton, is left as the animation has it; a null interface finds no
  // ground, so the feet ease back to the animation's pose.
  void run(const hkaSkeleton& skeleton, hkaRaycastInterface* raycast, hkbGeneratorOutput& output, int32_t boneCount);
  // Forgets the eases: the next run starts from the animation's pose.
  void reset();

  int32_t getNumLegs() const { return int32_t(m_solvers.size()); }
  // The leg's output of the last run (zero error, no hit before any).
  const hkaFootPlacementIkSolver::Output& getLegOutput(int32_t leg) const { return m_outputs[size_t(leg)]; }

 private:
  void MakeSolvers();

  hkbFootIkDriverInfo* m_info;
  std::vector<hkaFootPlacementIkSolver*> m_solvers;  // null for a null leg
  std::vector<hkaFootPlacementIkSolver::Output> m_outputs;
  float m_timeStep = 0.0f;
};
