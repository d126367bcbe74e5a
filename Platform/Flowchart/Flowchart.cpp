#include "Platform/Flowchart/Flowchart.h"

#include <algorithm>

Flowchart::~Flowchart() { ClearAll(); }

FlowchartBox* Flowchart::CreateBox(float left, float top, float right, float bottom) {
  auto* box = new FlowchartBox(this);
  box->SetBounds(left, top, right, bottom);
  m_boxes.push_back(box);
  return box;
}

bool Flowchart::DeleteItem(FlowchartBox* box) {
  const auto found = std::find(m_boxes.begin(), m_boxes.end(), box);
  if (box == nullptr || found == m_boxes.end()) return false;
  m_boxes.erase(found);
  box->m_chart = nullptr;
  box->Release();
  return true;
}

void Flowchart::ClearAll() {
  std::vector<FlowchartBox*> boxes;
  boxes.swap(m_boxes);
  for (FlowchartBox* box : boxes) {
    box->m_chart = nullptr;
    box->Release();
  }
}
