#pragma once
// hkaFootPlacementIkSolver: keeps one leg's foot on the ground under it. Each
// solve casts a vertical ray through the ray-cast interface at the ankle,
// eases the foot's height offset towards the ground found (the ascending or
// descending gain), eases the whole correction on or off (the on/off gain)
// and bends hip and knee so that the ankle reaches the corrected height. The
// output's vertical error is the ground's height below (negative) or above
// the height the animation assumes, weighed by the on/off weight.

#include <cstdint>

#include "Platform/Havok/hkReferencedObject.h"
#include "Platform/Havok/hkaPose.h"
#include "Platform/Havok/hkaRaycastInterface.h"

class hkaFootPlacementIkSolver : public hkReferencedObject {
 public:
  struct Setup {
    int16_t m_hipIndex = -1;
    int16_t m_kneeIndex = -1;
    int16_t m_ankleIndex = -1;
    hkVector4 m_kneeAxisLS{0.0f, 0.0f, 1.0f, 0.0f};
    hkVector4 m_worldUpDirectionWS{0.0f, 0.0f, 1.0f, 0.0f};
    float m_originalGroundHeightMS = 0.0f;  // the ground's height in the animation, model space
    float m_raycastDistanceUp = 0.5f;
    float m_raycastDistanceDown = 0.8f;
  };
  struct Input {
    hkQsTransform m_worldFromModel;
    bool m_footPlacementOn = true;
    float m_onOffGain = 0.5f;
    float m_groundAscendingGain = 0.4f;
    float m_groundDescendingGain = 0.4f;
    float m_footPlantedGain = 1.0f;
    float m_footRaisedGain = 0.9f;
    uint32_t m_collisionFilterInfo = 0;
    hkaRaycastInterface* m_raycastInterface = nullptr;
  };
  struct Output {
    float m_verticalError = 0.0f;
    bool m_hitSomething = false;
  };

  explicit hkaFootPlacementIkSolver(const Setup& setup) : m_setup(setup) {}
  const Setup& getSetup() const { return m_setup; }
  float getCurrentWeight() const { return m_currentWeight; }
  void doFootPlacement(const Input& input, Output& output, hkaPose& pose);

 private:
  Setup m_setup;
  float m_currentWeight = 0.0f;
  float m_currentOffset = 0.0f;
};
