/*
 * Translates chart events into changes of the perk tree and calls on its window. Invoke dispatches
 * by event id and, where the event carries an allow flag, answers through it whether the chart may
 * go on. Clicks are resolved from box tags to nodes or row bands and end in the window's context
 * menu. A new arrow changes the node links directly, while moved boxes are read back through the
 * window.
 */
#include "Mondrel/misc/PerkTree/VLTSkillPerkTreeEventSink.h"

#include <algorithm>
#include <vector>

#include "Mondrel/misc/PerkTree/VLTSkillPerkTreeWindow.h"
#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartArrow.h"
#include "Platform/Flowchart/FlowchartBox.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/misc/VLTSkillPerkTreeNode.h"
#include "QXMain/MessageHandler.h"

namespace {

// A node's box carries the node's address as its tag, whereas a band carries its small row number.
// The threshold must be tested before the cast, or a row number would be used as a pointer.
VLTSkillPerkTreeNode* NodeOf(const FlowchartBox* box) {
  if (box == nullptr || box->GetTag() < VLTSkillPerkTreeEventSink::kFirstNodeTag) return nullptr;
  return reinterpret_cast<VLTSkillPerkTreeNode*>(box->GetTag());
}

bool Contains(const std::vector<VLTSkillPerkTreeNode*>& nodes, const VLTSkillPerkTreeNode* node) {
  return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

// Whether ancestor leads to node through parent links (node itself excluded).
bool IsAncestor(const VLTSkillPerkTreeNode* ancestor, const VLTSkillPerkTreeNode* node) {
  // Walks upwards from node's parents with an explicit stack. Nodes already seen are skipped, so
  // parents shared by several paths are expanded once.
  std::vector<const VLTSkillPerkTreeNode*> pending(node->GetParents().begin(), node->GetParents().end());
  std::vector<const VLTSkillPerkTreeNode*> seen;
  while (!pending.empty()) {
    const VLTSkillPerkTreeNode* each = pending.back();
    pending.pop_back();
    if (each == ancestor) return true;
    if (std::find(seen.begin(), seen.end(), each) != seen.end()) continue;
    seen.push_back(each);
    pending.insert(pending.end(), each->GetParents().begin(), each->GetParents().end());
  }
  return false;
}

}  // namespace

void VLTSkillPerkTreeEventSink::Invoke(const FlowchartEvent& event) {
  switch (event.dispatchId) {
    case kFlowchartDispatchCreatingBox:
    case kFlowchartDispatchDeletingItem:
      // Nodes and bands come and go through the window's commands only.
      if (event.allow != nullptr) *event.allow = false;
      break;
    case kFlowchartDispatchBoxClicked:
      OnBoxClicked(event.item, event.button, event.x, event.y);
      break;
    case kFlowchartDispatchArrowCreated:
      // The answer is given after the nodes have been linked, so arrow and link are accepted or
      // refused together.
      if (event.allow != nullptr) *event.allow = OnArrowCreating(event.item, event.target);
      break;
    case kFlowchartDispatchArrowClicked:
      OnArrowClicked(event.arrow, event.button, event.x, event.y);
      break;
    case kFlowchartDispatchMouseWheel:
      // The wheel zooms the tree instead of scrolling it.
      OnWheel(event.delta);
      if (event.allow != nullptr) *event.allow = false;
      break;
    case kFlowchartDispatchItemsModified:
    case kFlowchartDispatchArranged:
      OnChartChanged();
      break;
    default:
      break;
  }
}

bool VLTSkillPerkTreeEventSink::ToScreen(float x, float y, POINT& out) const {
  if (m_chart == nullptr) {
    ReportWarning(WarningCategory::Default, "The perk tree chart is missing (E_POINTER).");
    return false;
  }
  // The chart yields a point relative to its window; the window's screen corner is added to it.
  // Without a window rectangle the point stays relative.
  out = m_chart->DocToClient(x, y);
  RECT frame = {};
  if (m_chartWindow != nullptr && GetWindowRect(m_chartWindow, &frame)) {
    out.x += frame.left;
    out.y += frame.top;
  }
  return true;
}

void VLTSkillPerkTreeEventSink::OnBoxClicked(FlowchartBox* box, int32_t button, float x, float y) {
  if (m_window == nullptr || box == nullptr || button != kMenuButton) return;
  ActorValueInfo* skill = m_window->GetSkill();
  // No menu opens for a skill that someone else has checked out.
  if (skill == nullptr || !skill->IsNotCheckedOutByOther()) return;
  const uintptr_t tag = box->GetTag();
  VLTSkillPerkTreeNode* node = nullptr;
  uint32_t rowValue = 0;
  if (tag >= 255) {
    node = NodeOf(box);
    rowValue = VLTSkillPerkTreeWindow::kNodeRowValue;
  } else {
    // A band's tag is its row, which the window later uses as the grid row of an added perk.
    rowValue = uint32_t(tag & 0xFFFFu);
  }
  POINT screen = {};
  // Box clicks arrive relative to the box, so its corner is added first; arrow clicks are already
  // chart points.
  if (!ToScreen(x + box->GetLeft(), y + box->GetTop(), screen)) return;
  m_window->ShowContextMenu(node, nullptr, rowValue, screen);
}

void VLTSkillPerkTreeEventSink::OnArrowClicked(FlowchartArrow* arrow, int32_t button, float x, float y) {
  if (m_window == nullptr || arrow == nullptr || button != kMenuButton) return;
  VLTSkillPerkTreeNode* parent = NodeOf(arrow->GetOrigin());
  VLTSkillPerkTreeNode* child = NodeOf(arrow->GetDestination());
  // An arrow is a link only when both of its ends are node boxes.
  if (parent == nullptr || child == nullptr) return;
  POINT screen = {};
  if (!ToScreen(x, y, screen)) return;
  m_window->ShowContextMenu(parent, child, VLTSkillPerkTreeWindow::kArrowRowValue, screen);
}

bool VLTSkillPerkTreeEventSink::OnArrowCreating(FlowchartBox* origin, FlowchartBox* destination) {
  if (m_window == nullptr) return false;
  VLTSkillPerkTreeNode* parent = NodeOf(origin);
  VLTSkillPerkTreeNode* child = NodeOf(destination);
  if (parent == nullptr || child == nullptr || parent == child) return false;
  // Refuses a link that already exists in either direction.
  if (Contains(child->GetParents(), parent) || Contains(parent->GetParents(), child)) return false;
  // A link from a node to one of its ancestors would close a cycle the tree walks cannot take.
  if (IsAncestor(child, parent)) return false;
  ActorValueInfo* skill = m_window->GetSkill();
  VLTSkillPerkTreeNode* root = skill != nullptr ? skill->GetPerkTreeRoot() : nullptr;
  // A child that hung directly from the root gives up that place once it has a real parent.
  if (root != nullptr && Contains(child->GetParents(), root)) root->RemoveChild(child);
  parent->AddChild(child);
  return true;
}

// Only the sign counts: one event zooms one step, however large the amount.
void VLTSkillPerkTreeEventSink::OnWheel(int32_t amount) {
  if (amount == 0) return;
  if (m_chart == nullptr) {
    ReportWarning(WarningCategory::Default, "The perk tree chart is missing (E_POINTER).");
    return;
  }
  if (amount < 0) {
    m_chart->ZoomOut();
  } else {
    m_chart->ZoomIn();
  }
}

void VLTSkillPerkTreeEventSink::OnChartChanged() {
  if (m_window == nullptr) return;
  if (m_chart == nullptr) {
    ReportWarning(WarningCategory::Default, "The perk tree chart is missing (E_POINTER).");
    return;
  }
  // The scroll position is taken before the boxes and bands are laid out again and restored last,
  // so the view stays where the user left it.
  const float scrollX = m_chart->GetScrollX();
  const float scrollY = m_chart->GetScrollY();
  // Grid places must be read before the bands are laid out, because the bands' width follows from
  // the largest column.
  if (!m_window->ReadBackNodePositions()) return;
  if (!m_window->LayOutRowBands()) return;
  m_chart->RouteAllArrows();
  m_chart->ScrollTo(scrollX, scrollY);
}
