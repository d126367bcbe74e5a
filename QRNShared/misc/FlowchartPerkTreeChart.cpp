/*
 * Passes the perk tree's box calls on to a flowchart and reports the outcome as an HRESULT; apart
 * from AddBox, each call works on the box it is given and needs the chart only to be present.
 */
#include "QRNShared/misc/FlowchartPerkTreeChart.h"

#include "Platform/Flowchart/Flowchart.h"

HRESULT FlowchartPerkTreeChart::AddBox(float left, float top, float width, float height, FlowchartBox** box) {
  if (box == nullptr) return E_POINTER;
  *box = nullptr;
  if (m_chart == nullptr) return E_POINTER;
  // The chart wants edges, not a size: left 10 and width 50 give a right edge of 60.
  FlowchartBox* created = m_chart->CreateBox(left, top, left + width, top + height);
  if (created == nullptr) return E_FAIL;
  // The caller gets a reference of its own and has to release it.
  created->AddRef();
  *box = created;
  return S_OK;
}

HRESULT FlowchartPerkTreeChart::MoveBox(FlowchartBox* box, float left, float top, float right, float bottom) {
  if (box == nullptr || m_chart == nullptr) return E_POINTER;
  // Unlike AddBox, this call already receives right and bottom edges, so nothing is added.
  box->SetBounds(left, top, right, bottom);
  return S_OK;
}

HRESULT FlowchartPerkTreeChart::SetItemData(FlowchartBox* box, uintptr_t data) {
  if (box == nullptr || m_chart == nullptr) return E_POINTER;
  box->SetTag(data);
  return S_OK;
}

HRESULT FlowchartPerkTreeChart::SetText(FlowchartBox* box, const char* text) {
  if (box == nullptr || m_chart == nullptr) return E_POINTER;
  box->SetText(text);
  return S_OK;
}

HRESULT FlowchartPerkTreeChart::SetFillColor(FlowchartBox* box, uint32_t colour) {
  if (box == nullptr || m_chart == nullptr) return E_POINTER;
  box->SetFillColor(colour);
  return S_OK;
}

HRESULT FlowchartPerkTreeChart::SetShapeSetting(FlowchartBox* box, int32_t value) {
  if (box == nullptr || m_chart == nullptr) return E_POINTER;
  box->SetStyle(value);
  return S_OK;
}
