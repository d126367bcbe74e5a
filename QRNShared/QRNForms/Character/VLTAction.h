#pragma once
// VLTAction: an action (form type 6, record AACT): a keyword with a run-time
// index. Each action made in the run takes the next index of a program-wide
// counter (0 for the first); the idle system sizes its per-action tables by
// that count. The index is never saved. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/Character/VLTKeyword.h"

class VLTAction : public VLTKeyword {
 public:
  // Takes the counter's value as its index and advances the counter.
  VLTAction();
  ~VLTAction() override;

  uint32_t GetActionIndex() const { return m_actionIndex; }
  // How many actions were made in this run (the next index).
  static uint32_t GetActionCount();

 private:
  uint32_t m_actionIndex = 0;
};
