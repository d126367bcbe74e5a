/*
 * Keeps the chart's items, arrows, view and sinks consistent with each other. Boxes and tables sit
 * in m_items and in one list of their kind, and arrows hold plain pointers to items, so taking an
 * item off updates both lists and deletes its arrows before the reference is dropped. View changes
 * go through ScrollTo, which clamps the position, then calls the change hook and fires the
 * scrolled event. Hit tests read the drawing order from its end. Routing writes an arrow's points
 * from the current item rectangles, so after items move the arrows need RouteAllArrows.
 */
#include "Platform/Flowchart/Flowchart.h"

#include <algorithm>
#include <cmath>

Flowchart::~Flowchart() {
  // Sinks and hook go first, because ClearAll ends in NoteChanged, which would otherwise call the
  // hook on a chart being destroyed.
  m_sinks.clear();
  m_changeHook = nullptr;
  ClearAll();
}

FlowchartBox* Flowchart::CreateBox(float left, float top, float right, float bottom) {
  auto* box = new FlowchartBox(this, FlowchartBox::Kind::Box);
  box->SetBounds(left, top, right, bottom);
  m_items.push_back(box);
  m_boxes.push_back(box);
  NoteChanged();
  return box;
}

FlowchartTable* Flowchart::CreateTable(float left, float top, float right, float bottom) {
  auto* table = new FlowchartTable(this);
  table->SetBounds(left, top, right, bottom);
  table->SetFillColor(m_tableFillColor);
  m_items.push_back(table);
  m_tables.push_back(table);
  NoteChanged();
  return table;
}

// The item must be on the chart, since erasing a failed find is undefined; DeleteItem checks this
// first. The reference is not dropped here and the hook is not called: both are left to the
// caller.
void Flowchart::Remove(FlowchartBox* item) {
  m_items.erase(std::find(m_items.begin(), m_items.end(), item));
  if (FlowchartTable* table = item->AsTable())
    m_tables.erase(std::find(m_tables.begin(), m_tables.end(), table));
  else
    m_boxes.erase(std::find(m_boxes.begin(), m_boxes.end(), item));
  DeleteArrowsOf(item);
  item->m_chart = nullptr;
}

bool Flowchart::DeleteItem(FlowchartBox* box) {
  if (box == nullptr || !IsOnChart(box)) return false;
  Remove(box);
  // May free the box, so it comes after the last use of the item.
  box->Release();
  NoteChanged();
  return true;
}

void Flowchart::ClearAll() {
  // Arrows point at items without holding references, so they go while the items still exist.
  for (FlowchartArrow* arrow : m_arrows) delete arrow;
  m_arrows.clear();
  // The member lists are emptied before any Release, so the chart never lists an item that may
  // already be freed. Items held elsewhere live on with a null m_chart.
  std::vector<FlowchartBox*> items;
  items.swap(m_items);
  m_boxes.clear();
  m_tables.clear();
  for (FlowchartBox* item : items) {
    item->m_chart = nullptr;
    item->Release();
  }
  m_scrollX = m_scrollY = 0.0f;
  NoteChanged();
}

bool Flowchart::IsOnChart(const FlowchartBox* item) const {
  return item != nullptr && std::find(m_items.begin(), m_items.end(), item) != m_items.end();
}

std::vector<FlowchartBox*> Flowchart::GetItemsInDrawOrder() const {
  std::vector<FlowchartBox*> order = m_items;
  // The sort must be stable: equal z-indexes keep creation order, and the hit tests, reading
  // backwards, then find the newer item first.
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
  // Boxes are passed over rather than ending the search, so a table beneath a box is still found.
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
  // Starts at 0, so items lying wholly at negative coordinates do not make the extent negative.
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
  // Compared after clamping, so a request beyond the range that ends at the old position neither
  // redraws nor fires.
  if (m_scrollX == oldX && m_scrollY == oldY) return;
  NoteChanged();
  FlowchartEvent event;
  event.dispatchId = kFlowchartDispatchScrolled;
  event.x = m_scrollX;
  event.y = m_scrollY;
  Fire(event);
}

void Flowchart::BringIntoView(const FlowchartBox* item) {
  if (item == nullptr || !IsOnChart(item)) return;
  const float shownX = float(m_clientWidth) * 100.0f / float(m_zoom);
  const float shownY = float(m_clientHeight) * 100.0f / float(m_zoom);
  // Past the far edge first, so that an item larger than the view keeps its top left in sight.
  float x = m_scrollX;
  float y = m_scrollY;
  // With a client 200 wide at zoom 200, 100 units show. From scroll 0, an item spanning 120 to 180
  // gives x = 80. One spanning 50 to 300 gives 200 here, and the left edge test then takes it back
  // to 50.
  if (item->GetRight() > x + shownX) x = item->GetRight() - shownX;
  if (item->GetBottom() > y + shownY) y = item->GetBottom() - shownY;
  if (item->GetLeft() < x) x = item->GetLeft();
  if (item->GetTop() < y) y = item->GetTop();
  ScrollTo(x, y);
}

void Flowchart::ClampScroll() {
  // The client shows clientSize x 100 / zoom document units.
  const float shownX = float(m_clientWidth) * 100.0f / float(m_zoom);
  const float shownY = float(m_clientHeight) * 100.0f / float(m_zoom);
  // When the whole extent fits in the client the difference is negative, and the maximum of 0 pins
  // the scroll position to the origin.
  const float maxX = std::max(0.0f, GetDocumentRight() - shownX);
  const float maxY = std::max(0.0f, GetDocumentBottom() - shownY);
  if (!(m_scrollX >= 0.0f)) m_scrollX = 0.0f;  // NaN too
  if (!(m_scrollY >= 0.0f)) m_scrollY = 0.0f;
  m_scrollX = std::min(m_scrollX, maxX);
  m_scrollY = std::min(m_scrollY, maxY);
}

void Flowchart::SetZoomFactor(int32_t percent) {
  // Keeping the zoom at 25 or more also keeps the divisions by m_zoom elsewhere away from zero.
  m_zoom = std::clamp(percent, kMinZoom, kMaxZoom);
  // Needed even though ScrollTo follows, because ScrollTo calls the hook only when the position
  // moves.
  NoteChanged();
  ScrollTo(m_scrollX, m_scrollY);
}

POINT Flowchart::DocToClient(float x, float y) const {
  POINT point;
  // Halves round away from zero: at zoom 150 and scroll 100, x = 121 gives 31.5 and so pixel 32.
  // ClientToDoc turns 32 into about 121.33, so a round trip is not exact.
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
  const bool refusable =
      event.dispatchId == kFlowchartDispatchCreatingBox || event.dispatchId == kFlowchartDispatchArrowCreated ||
      event.dispatchId == kFlowchartDispatchDeletingItem || event.dispatchId == kFlowchartDispatchMouseWheel ||
      event.dispatchId == kFlowchartDispatchDefaultAction || event.dispatchId == kFlowchartDispatchTableResizing;
  // Points at a local of this call, so a sink must not keep it. For other events it is null and
  // the answer is always true.
  event.allow = refusable ? &allowed : nullptr;
  // A sink may unadvise itself (or others) while handling the event.
  const std::vector<FlowchartEventSink*> sinks = m_sinks;
  // A refusal does not stop the loop, so later sinks still hear the event. A sink advised during
  // the event is not in the copy and hears only later ones.
  for (FlowchartEventSink* sink : sinks)
    if (std::find(m_sinks.begin(), m_sinks.end(), sink) != m_sinks.end()) sink->Invoke(event);
  return allowed;
}

void Flowchart::DeleteRowArrows(const FlowchartTable* table, uint32_t firstRow) {
  auto end = std::remove_if(m_arrows.begin(), m_arrows.end(), [&](FlowchartArrow* arrow) {
    // The row is tested for -1 before the cast, which would turn it into a huge row number. With
    // firstRow 2, arrows from rows 0 and 1, from the table itself and into the table all stay.
    if (arrow->GetOrigin() != table || arrow->GetOriginRow() < 0 || uint32_t(arrow->GetOriginRow()) < firstRow)
      return false;
    delete arrow;
    return true;
  });
  if (end == m_arrows.end()) return;
  m_arrows.erase(end, m_arrows.end());
  NoteChanged();
}

void Flowchart::DeleteArrowsOf(const FlowchartBox* item) {
  // The predicate runs once per arrow, so none is deleted twice; the stale pointers left at the
  // tail are erased without being read.
  auto end = std::remove_if(m_arrows.begin(), m_arrows.end(), [item](FlowchartArrow* arrow) {
    if (arrow->GetOrigin() != item && arrow->GetDestination() != item) return false;
    delete arrow;
    return true;
  });
  m_arrows.erase(end, m_arrows.end());
}

FlowchartArrow* Flowchart::CreateArrow(FlowchartBox* origin, int32_t row, FlowchartBox* destination) {
  // IsOnChart is false for null, so this also covers missing ends.
  if (!IsOnChart(origin) || !IsOnChart(destination) || origin == destination) return nullptr;
  if (row != -1) {
    const FlowchartTable* table = origin->AsTable();
    if (table == nullptr || row < 0 || uint32_t(row) >= table->GetRowCount()) return nullptr;
  }
  auto* arrow = new FlowchartArrow(origin, row, destination);
  m_arrows.push_back(arrow);
  RouteArrow(arrow);
  NoteChanged();
  return arrow;
}

bool Flowchart::DeleteArrow(FlowchartArrow* arrow) {
  auto found = std::find(m_arrows.begin(), m_arrows.end(), arrow);
  if (arrow == nullptr || found == m_arrows.end()) return false;
  m_arrows.erase(found);
  delete arrow;
  NoteChanged();
  return true;
}

std::vector<FlowchartArrow*> Flowchart::GetRowArrows(const FlowchartTable* table, int32_t row) const {
  std::vector<FlowchartArrow*> arrows;
  for (FlowchartArrow* arrow : m_arrows)
    if (table != nullptr && arrow->GetOrigin() == table && arrow->GetOriginRow() == row) arrows.push_back(arrow);
  return arrows;
}

FlowchartArrow* Flowchart::GetArrowAt(float x, float y, float tolerance) const {
  for (auto it = m_arrows.rbegin(); it != m_arrows.rend(); ++it)
    if ((*it)->IsNear(x, y, tolerance)) return *it;
  return nullptr;
}

namespace {

// Whether an upright or level segment passes through the item's rectangle
// grown by margin on each side.
bool SegmentMeets(const FlowchartPoint& a, const FlowchartPoint& b, const FlowchartBox* item, float margin) {
  // The bounding box equals the segment only because the segment is upright or level. Touching the
  // grown edge counts as meeting.
  const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  return right >= item->GetLeft() - margin && left <= item->GetRight() + margin &&
         bottom >= item->GetTop() - margin && top <= item->GetBottom() + margin;
}

}  // namespace

void Flowchart::RouteArrow(FlowchartArrow* arrow) const {
  if (arrow == nullptr) return;
  const FlowchartBox* origin = arrow->GetOrigin();
  const FlowchartBox* destination = arrow->GetDestination();
  FlowchartPoint start{origin->GetRight(), (origin->GetTop() + origin->GetBottom()) / 2.0f};
  if (const FlowchartTable* table = origin->AsTable(); table != nullptr && arrow->GetOriginRow() >= 0) {
    const uint32_t row = uint32_t(arrow->GetOriginRow());
    start.y = table->GetRowTop(row) + table->GetRowHeight(row) / 2.0f;
  }
  const FlowchartPoint end{destination->GetLeft(), (destination->GetTop() + destination->GetBottom()) / 2.0f};
  // Level, upright, level: x alone decides the shape, so routing is a search over x values.
  auto through = [&](float x) {
    return std::vector<FlowchartPoint>{start, {x, start.y}, {x, end.y}, end};
  };
  if (!m_routeArrows) {
    // Orthogonal steps between the ends, as many pieces as asked for.
    const int32_t pieces = arrow->GetSegmentCount();
    std::vector<FlowchartPoint> points{start};
    if (pieces >= 3) {
      // From (100, 40) to (200, 90) the upright part stands at x = 150. Counts above 3 take this
      // same shape.
      points = through((start.x + end.x) / 2.0f);
    } else if (pieces == 2) {
      points.push_back({end.x, start.y});
      points.push_back(end);
    } else {
      points.push_back(end);
    }
    arrow->SetPoints(points);
    return;
  }
  std::vector<float> candidates{(start.x + end.x) / 2.0f, start.x + kVicinity, end.x - kVicinity};
  for (const FlowchartBox* item : m_items) {
    // Twice kVicinity, because a line exactly kVicinity away still counts as near in SegmentMeets.
    candidates.push_back(item->GetLeft() - 2.0f * kVicinity);
    candidates.push_back(item->GetRight() + 2.0f * kVicinity);
  }
  std::vector<FlowchartPoint> best;
  double bestCost = 0.0;
  for (float x : candidates) {
    const std::vector<FlowchartPoint> points = through(x);
    // From (100, 50) to (300, 150), any x between the ends costs 300, while x = 320 costs 340. At
    // the default vicinity cost of 32, that detour of 40 is dearer than passing one item once.
    double cost = std::fabs(x - start.x) + std::fabs(end.y - start.y) + std::fabs(end.x - x);
    for (const FlowchartBox* item : m_items) {
      for (size_t i = 1; i < points.size(); ++i) {
        // The first and last pieces touch their own ends by design.
        const bool ownEnd = (item == origin && i == 1) || (item == destination && i == points.size() - 1);
        if (ownEnd) continue;
        if (SegmentMeets(points[i - 1], points[i], item, 0.0f))
          cost += 1.0e6;
        else if (SegmentMeets(points[i - 1], points[i], item, kVicinity))
          cost += m_vicinityCost;
      }
    }
    // Strictly less, so on a tie the earlier candidate stays, and the midpoint is tried first.
    if (best.empty() || cost < bestCost) {
      best = points;
      bestCost = cost;
    }
  }
  arrow->SetPoints(best);
}

void Flowchart::RouteAllArrows() {
  // RouteArrow does not call the hook itself, so the whole pass causes a single redraw request.
  for (FlowchartArrow* arrow : m_arrows) RouteArrow(arrow);
  NoteChanged();
}
