#include "QRNShared/Pathfinding/NavMesh/NavMeshProgress.h"

#include <cmath>
#include <cstdio>

#include "QRNShared/Pathfinding/NavGenStatus.h"

NavMeshProgress& NavMeshProgress::Get() {
  static NavMeshProgress progress;
  return progress;
}

void NavMeshProgress::SetStep(const char* step) {
  m_step = step != nullptr ? step : "";
  m_lastPercent = -1.0f;
  m_dots = 0;
  m_lastDots = -1.0f;
  Show(m_step);
}

void NavMeshProgress::ShowPercent(float percent) {
  if (percent > 100.0f) percent = 100.0f;
  if (m_lastPercent >= 0.0f && std::fabs(percent - m_lastPercent) <= 0.01f) return;
  m_lastPercent = percent;
  char text[32];
  std::snprintf(text, sizeof(text), "%0.2f%%", double(percent));
  Show(m_step + text);
}

void NavMeshProgress::ShowDots() {
  const float now = NavGenStatus::Now();
  if (m_lastDots >= 0.0f && now - m_lastDots < NavGenStatus::kTickInterval) return;
  m_lastDots = now;
  m_dots = m_dots % 3 + 1;
  Show(m_step + std::string(size_t(m_dots), '.'));
}

std::string NavMeshProgress::GetShownText() const { return NavGenStatus::GetText(); }

void NavMeshProgress::Show(const std::string& text) { NavGenStatus::ShowLine(text.c_str()); }
