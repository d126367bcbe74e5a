#pragma once
// RegionGenerationProgress: where a region generation run shows what it
// does: the status text (read before a run changes it and put back after)
// and a progress bar of range, step and position. The region window
// implements it and installs it in RegionGenerationState; without one a run
// shows nothing. UI thread only.

#include <cstdint>
#include <string>

class RegionGenerationProgress {
 public:
  virtual ~RegionGenerationProgress() = default;

  virtual std::string GetStatusText() const = 0;
  virtual void SetStatusText(const std::string& text) = 0;
  // The bar runs from 0 to range.
  virtual void SetRange(uint32_t range) = 0;
  virtual void SetStep(uint32_t step) = 0;
  virtual void SetPosition(uint32_t position) = 0;
  // One step forward.
  virtual void Step() = 0;
};
