#include "Platform/Flowchart/Flowchart.h"

#include <algorithm>
#include <cmath>

Flowchart::~Flowchart() {
  m_sinks.clear();
  ClearAll();
}

FlowchartBox* Flowchart::CreateBox(float left, float top, float right, float bottom) {
  auto* box = new FlowchartBox(this, FlowchartBox::Kind::Box);
  box->SetBounds(left, top, right, bottom);
  m_items.push_back(box);
  m_boxes.push_back(box);
  return box;
}

FlowchartTable* Flowchart::CreateTable(float left, float top, float right, float bottom) {
  auto* table = new FlowchartTable(this);
  table->SetBounds(left, top, right, bottom);
  table->SetFillColor(m_tableFillColor);
  m_items.push_back(table);
  m_tables.push_back(table);
  return table;
}

void Flowchart::Remove(FlowchartBox* item) {
  m_items.erase(std::find(m_items.begin(), m_items.end(), item));
  if (FlowchartTable* table = item->AsTable())
    m_tables.erase(std::find(m_tables.begin(), m_tables.end(), table));
  else
    m_boxes.erase(std::find(m_boxes.begin(), m_boxes.end(), item));
  item->m_chart = nullptr;
}

bool Flowchart::DeleteItem(FlowchartBox* box) {
  if (box == nullptr || !IsOnChart(box)) return false;
  Remove(box);
  box->Release();
  return true;
}

void Flowchart::ClearAll() {
  std::vector<FlowchartBox*> items;
  items.swap(m_items);
  m_boxes.clear();
  m_tables.clear();
  for (FlowchartBox* item : items) {
    item->m_chart = nullptr;
    item->Release();
  }
  m_scrollX = m_scrollY = 0.0f;
}

bool Flowchart::IsOnChart(const FlowchartBox* item) const {
  return item != nullptr && std::find(m_items.begin(), m_items.end(), item) != m_items.end();
}

std::vector<FlowchartBox*> Flowchart::GetItemsInDrawOrder() const {
  std::vector<FlowchartBox*> order = m_items;
  std::stable_sort(order.begin(), order.end(),
                   [](const FlowchartBox* a, const FlowchartBox* b) { return a->GetZIndex() < b->GetZIndex(); });
  return order;
}

FlowchartBox* Flowchart::GetItemAt(float x, float y) const {
  const std::vector<FlowchartBox*> order = GetItemsInDrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if ((*it)->Contains(x, y)) return *it;
  return nullptr;
}

FlowchartTable* Flowchart::GetTableAt(float x, float y) const {
  const std::vector<FlowchartBox*> order = GetItemsInDrawOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if ((*it)->AsTable() != nullptr && (*it)->Contains(x, y)) return (*it)->AsTable();
  return nullptr;
}

void Flowchart::SetClientSize(int32_t width, int32_t height) {
  m_clientWidth = std::max(width, 0);
  m_clientHeight = std::max(height, 0);
  // A larger view can take the scroll position back.
  ScrollTo(m_scrollX, m_scrollY);
}

float Flowchart::GetDocumentRight() const {
  float right = 0.0f;
  for (const FlowchartBox* item : m_items) right = std::max(right, item->GetRight());
  return right;
}

float Flowchart::GetDocumentBottom() const {
  float bottom = 0.0f;
  for (const FlowchartBox* item : m_items) bottom = std::max(bottom, item->GetBottom());
  return bottom;
}

void Flowchart::ScrollTo(float x, float y) {
  const float oldX = m_scrollX;
  const float oldY = m_scrollY;
  m_scrollX = x;
  m_scrollY = y;
  ClampScroll();
  if (m_scrollX == oldX && m_scrollY == oldY) return;
  FlowchartEvent event;
  event.dispatchId = kFlowchartDispatchScrolled;
  event.x = m_scrollX;
  event.y = m_scrollY;
  Fire(event);
}

void Flowchart::ClampScroll() {
  // The client shows clientSize x 100 / zoom document units.
  const float shownX = float(m_clientWidth) * 100.0f / float(m_zoom);
  const float shownY = float(m_clientHeight) * 100.0f / float(m_zoom);
  const float maxX = std::max(0.0f, GetDocumentRight() - shownX);
  const float maxY = std::max(0.0f, GetDocumentBottom() - shownY);
  if (!(m_scrollX >= 0.0f)) m_scrollX = 0.0f;  // NaN too
  if (!(m_scrollY >= 0.0f)) m_scrollY = 0.0f;
  m_scrollX = std::min(m_scrollX, maxX);
  m_scrollY = std::min(m_scrollY, maxY);
}

void Flowchart::SetZoomFactor(int32_t percent) {
  m_zoom = std::clamp(percent, kMinZoom, kMaxZoom);
  ScrollTo(m_scrollX, m_scrollY);
}

POINT Flowchart::DocToClient(float x, float y) const {
  POINT point;
  point.x = LONG(std::lround((double(x) - m_scrollX) * m_zoom / 100.0));
  point.y = LONG(std::lround((double(y) - m_scrollY) * m_zoom / 100.0));
  return point;
}

void Flowchart::ClientToDoc(int32_t x, int32_t y, float* docX, float* docY) const {
  if (docX != nullptr) *docX = float(double(x) * 100.0 / m_zoom + m_scrollX);
  if (docY != nullptr) *docY = float(double(y) * 100.0 / m_zoom + m_scrollY);
}

int32_t Flowchart::DocToClientLength(float length) const {
  return int32_t(std::lround(double(length) * m_zoom / 100.0));
}

void Flowchart::Advise(FlowchartEventSink* sink) {
  if (sink != nullptr && std::find(m_sinks.begin(), m_sinks.end(), sink) == m_sinks.end()) m_sinks.push_back(sink);
}

void Flowchart::Unadvise(FlowchartEventSink* sink) {
  m_sinks.erase(std::remove(m_sinks.begin(), m_sinks.end(), sink), m_sinks.end());
}

bool Flowchart::Fire(FlowchartEvent event) {
  bool allowed = true;
  const bool refusable = event.dispatchId == kFlowchartDispatchCreatingBox ||
                         event.dispatchId == kFlowchartDispatchDeletingItem;
  event.allow = refusable ? &allowed : nullptr;
  // A sink may unadvise itself (or others) while handling the event.
  const std::vector<FlowchartEventSink*> sinks = m_sinks;
  for (FlowchartEventSink* sink : sinks)
    if (std::find(m_sinks.begin(), m_sinks.end(), sink) != m_sinks.end()) sink->Invoke(event);
  return allowed;
}
