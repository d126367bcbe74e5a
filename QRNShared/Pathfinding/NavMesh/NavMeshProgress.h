#pragma once
// NavMeshProgress: the progress text that navmesh work shows in part 3 of the
// main window's status bar: a step text, then either a percentage
// ("%0.2f%%", at most 100, shown again only when it moved by more than 0.01)
// or up to three dots (at most every 0.4 seconds) after it. The line goes out
// through NavGenStatus, on its clock. Without the editor's status bar (batch
// runs, tests) nothing is shown. UI thread.

#include <string>

class NavMeshProgress {
 public:
  NavMeshProgress() = default;

  // The status line that navmesh generation, the info map and the long edits share.
  static NavMeshProgress& Get();

  // Replaces the text with the step text.
  void SetStep(const char* step);
  // The step text and the percentage done.
  void ShowPercent(float percent);
  // The step text and one dot more (after three, one again).
  void ShowDots();
  // What the status line shows now.
  std::string GetShownText() const;

 private:
  void Show(const std::string& text);

  std::string m_step;
  float m_lastPercent = -1.0f;
  int m_dots = 0;
  // The clock's time of the last dots; negative before the first.
  float m_lastDots = -1.0f;
};
