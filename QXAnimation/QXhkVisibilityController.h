#pragma once
// QXhkVisibilityController ("hkVis"): hides its target node while its float
// track reads 0 and shows it otherwise.

#include "QXAnimation/QXhkFloatController.h"

class QXhkVisibilityController : public QXhkFloatController {
 public:
  // An index past the output's float tracks warns "FloatTrack source index
  // out of range." and reads 0 (hidden). The flag is written only on change.
  void Update(const hkbGeneratorOutput& output) override;
};
