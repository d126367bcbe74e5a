#pragma once
// QRNTrapListener: the post-simulation listener of a physics world through
// which traps would see the step's results. The editor places no running
// traps, so it only counts the steps it was told of. UI thread.

#include <cstdint>

#include "Platform/Havok/hkpWorld.h"

class QRNTrapListener : public hkpWorldPostSimulationListener {
 public:
  QRNTrapListener() = default;
  QRNTrapListener(const QRNTrapListener&) = delete;
  QRNTrapListener& operator=(const QRNTrapListener&) = delete;

  void postSimulationCallback(hkpWorld*) override { ++m_steps; }
  uint32_t GetStepCount() const { return m_steps; }

 private:
  uint32_t m_steps = 0;
};
