#pragma once
// Clouds: the sky's cloud object, as far as the editor reads it: the number
// of cloud layers its model holds (a weather's dialog shows that many layers).
// Building the layers from the clouds model is the sky's; until it does, the
// sky has no cloud object. UI thread.

#include <cstdint>

class Clouds {
 public:
  explicit Clouds(uint16_t layerCount) : m_layerCount(layerCount) {}
  Clouds(const Clouds&) = delete;
  Clouds& operator=(const Clouds&) = delete;

  // The number of layers of the clouds model.
  uint16_t GetLayerCount() const { return m_layerCount; }

 private:
  uint16_t m_layerCount = 0;
};
