/*
 * Bends a pose's legs towards the ground with one solver per leg, built from the driver info. Each
 * run loads the output's pose into a working pose, lets the solvers change it in turn, and copies
 * the result back. Solvers live across runs because they hold the eases, so a reset simply
 * rebuilds them.
 */
#include "Platform/Havok/hkbFootIkDriver.h"

#include <algorithm>

#include "Platform/Havok/hkaPose.h"

hkbFootIkDriver::hkbFootIkDriver(hkbFootIkDriverInfo* info) : m_info(info) {
  if (m_info != nullptr) m_info->addReference();
  MakeSolvers();
}

hkbFootIkDriver::~hkbFootIkDriver() {
  for (hkaFootPlacementIkSolver* solver : m_solvers)
    if (solver != nullptr) solver->removeReference();
  if (m_info != nullptr) m_info->removeReference();
}

void hkbFootIkDriver::MakeSolvers() {
  // Releases the previous set first, since reset comes through here with solvers still held.
  for (hkaFootPlacementIkSolver* solver : m_solvers)
    if (solver != nullptr) solver->removeReference();
  m_solvers.clear();
  if (m_info == nullptr) return;
  for (const hkbFootIkDriverInfoLeg* leg : m_info->m_legs) {
    if (leg == nullptr) {
      // The empty place keeps solver and output positions equal to leg numbers, which getLegOutput
      // relies on.
      m_solvers.push_back(nullptr);
      continue;
    }
    hkaFootPlacementIkSolver::Setup setup;
    setup.m_hipIndex = leg->m_hipIndex;
    setup.m_kneeIndex = leg->m_kneeIndex;
    setup.m_ankleIndex = leg->m_ankleIndex;
    setup.m_kneeAxisLS = leg->m_kneeAxisLS;
    setup.m_originalGroundHeightMS = m_info->m_originalGroundHeightMS;
    setup.m_raycastDistanceUp = m_info->m_raycastDistanceUp;
    setup.m_raycastDistanceDown = m_info->m_raycastDistanceDown;
    m_solvers.push_back(new hkaFootPlacementIkSolver(setup));
  }
  m_outputs.assign(m_solvers.size(), hkaFootPlacementIkSolver::Output());
}

void hkbFootIkDriver::reset() { MakeSolvers(); }

void hkbFootIkDriver::run(const hkaSkeleton& skeleton, hkaRaycastInterface* raycast, hkbGeneratorOutput& output,
                          int32_t boneCount) {
  // The smallest of the three sizes bounds each bone access: 60 bones asked for, a pose of 50 and
  // a skeleton of 55 give 50.
  const int32_t count = std::min({boneCount, int32_t(output.m_pose.size()), skeleton.getNumBones()});
  if (m_info == nullptr || count <= 0) return;
  hkaPose pose(&skeleton);
  pose.setPoseLocalSpace(output.m_pose);
  hkaFootPlacementIkSolver::Input input;
  input.m_worldFromModel = output.m_worldFromModel;
  input.m_onOffGain = m_info->m_onOffGain;
  input.m_groundAscendingGain = m_info->m_groundAscendingGain;
  input.m_groundDescendingGain = m_info->m_groundDescendingGain;
  input.m_footPlantedGain = m_info->m_footPlantedGain;
  input.m_footRaisedGain = m_info->m_footRaisedGain;
  input.m_raycastInterface = raycast;
  bool moved = false;
  for (size_t i = 0; i < m_solvers.size(); ++i) {
    // Cleared before the skips below, so a leg that is not solved does not report an earlier run's
    // result.
    m_outputs[i] = hkaFootPlacementIkSolver::Output();
    hkaFootPlacementIkSolver* solver = m_solvers[i];
    if (solver == nullptr) continue;
    const hkaFootPlacementIkSolver::Setup& setup = solver->getSetup();
    const bool inside = setup.m_hipIndex >= 0 && setup.m_hipIndex < count && setup.m_kneeIndex >= 0 &&
                        setup.m_kneeIndex < count && setup.m_ankleIndex >= 0 && setup.m_ankleIndex < count;
    if (!inside) continue;
    // The legs share one working pose, so a later leg starts from what the earlier ones changed.
    solver->doFootPlacement(input, m_outputs[i], pose);
    moved = true;
  }
  // With no leg solved, the output's pose is left exactly as it came.
  if (!moved) return;
  // The synced call brings the local transforms up to date with the solvers' changes before they
  // are copied.
  const std::vector<hkQsTransform>& local = pose.getSyncedPoseLocalSpace();
  std::copy(local.begin(), local.begin() + count, output.m_pose.begin());
}
