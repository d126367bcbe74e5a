/*
 * Shows a skill's perk tree on a flowchart in a modal dialog and carries out the edits chosen from
 * its context menu. Attach binds the chart, its event sink, the row bands, the node boxes and the
 * arrows; Detach releases them again. The sink calls ShowContextMenu, which stores the clicked
 * node, child or row, and the resulting command comes back through DialogProc to HandleCommand and
 * works on that stored selection. Each edit changes the nodes first and then refreshes the boxes
 * or arrows concerned. The nodes belong to the skill's tree and stay when the window goes.
 */
#include "Mondrel/misc/PerkTree/VLTSkillPerkTreeWindow.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/PerkTree/PerkNodePositionVisitor.h"
#include "Mondrel/misc/PerkTree/VLTSkillPerkTreeEventSink.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartWindow.h"
#include "Platform/Win32/Win32Menu.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/misc/FlowchartPerkTreeChart.h"
#include "QRNShared/misc/VLTSkillPerkTreeNode.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr const char* kArrowAnchorPattern = "PerkNodeArrowPattern";
constexpr const char* kBandTexts[VLTSkillPerkTreeWindow::kBandCount] = {"0", "25", "50", "75", "100"};
constexpr uint32_t kAddCommand = 40870;
constexpr uint32_t kRemoveCommand = 40871;
constexpr uint32_t kEditCommand = 40872;
constexpr uint32_t kChangeCommand = 40882;
constexpr uint32_t kRequiredCommand = 40888;
constexpr uint32_t kOptionalCommand = 40889;
// The commands that need a single node; ShowContextMenu enables or greys them together.
constexpr uint32_t kNodeCommands[5] = {kRemoveCommand, kEditCommand, kChangeCommand, kRequiredCommand,
                                       kOptionalCommand};
constexpr uint32_t kUnlinkCommand = 40892;
constexpr uint32_t kSkillCommand = 40894;
constexpr uint32_t kSnapCommand = 40908;
constexpr uint32_t kLoosenCommand = 40909;

void EnableItem(HMENU menu, uint32_t command, bool enable) {
  EnableMenuItem(menu, command, MF_BYCOMMAND | (enable ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
}

// An offset in -0.125 ... 0.125 from a pseudo-random integer in 0 to 32767.
float RandomOffset() { return float(std::rand() & 0x7FFF) / 32767.0f * 0.25f - 0.125f; }

}  // namespace

VLTSkillPerkTreeWindow::VLTSkillPerkTreeWindow(ActorValueInfo* skill) : m_skill(skill) {}

// Harmless after an earlier Detach, which leaves the pointers it tests null.
VLTSkillPerkTreeWindow::~VLTSkillPerkTreeWindow() { Detach(); }

// Reports a failure and passes it on as false, so that a caller can write return Check(E_POINTER,
// ...) to do both at once.
bool VLTSkillPerkTreeWindow::Check(HRESULT result, const char* what) {
  if (SUCCEEDED(result)) return true;
  ReportWarning(WarningCategory::Default, "Perk tree chart: %s failed (0x%08X).", what, unsigned(result));
  return false;
}

// The popup is the first submenu of the loaded menu; destroying m_menu destroys it too.
HMENU VLTSkillPerkTreeWindow::GetContextMenu() const { return m_menu != nullptr ? GetSubMenu(m_menu, 0) : nullptr; }

// The root is the first entry whenever there is a tree, and callers that want only real perk nodes
// start at index 1. The list is empty without a skill or a tree.
std::vector<VLTSkillPerkTreeNode*> VLTSkillPerkTreeWindow::GetNodes() const {
  std::vector<VLTSkillPerkTreeNode*> nodes;
  VLTSkillPerkTreeNode* root = m_skill != nullptr ? m_skill->GetPerkTreeRoot() : nullptr;
  if (root == nullptr) return nodes;
  // Depth first, each node once, so that links that meet again are walked once.
  std::vector<VLTSkillPerkTreeNode*> pending = {root};
  while (!pending.empty()) {
    VLTSkillPerkTreeNode* node = pending.back();
    pending.pop_back();
    // A node with two parents is pushed twice; the second time it is dropped here.
    if (std::find(nodes.begin(), nodes.end(), node) != nodes.end()) continue;
    nodes.push_back(node);
    const auto& children = node->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
  }
  return nodes;
}

// Drops any earlier binding first, so that calling it again leaves no sink or menu behind. It
// returns false at the first step that fails, with the earlier steps left in place for Detach to
// undo.
bool VLTSkillPerkTreeWindow::Attach(Flowchart* chart, HWND dialog, HWND chartWindow, PerkTreeChart* boxChart) {
  Detach();
  m_chart = chart;
  m_dialog = dialog;
  m_selectedNode = nullptr;
  m_selectedChild = nullptr;
  m_selectedRowValue = 0;
  // Without a box chart from the caller, the window makes one over the chart and owns it until
  // Detach.
  if (boxChart == nullptr) {
    m_ownBoxChart = std::make_unique<FlowchartPerkTreeChart>(chart);
    boxChart = m_ownBoxChart.get();
  }
  m_boxChart = boxChart;
  m_menu = LoadMenuA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kContextMenu));
  if (chart == nullptr) return Check(E_POINTER, "the chart");
  m_sink = std::make_unique<VLTSkillPerkTreeEventSink>(chart, dialog, chartWindow, this);
  chart->Advise(m_sink.get());
  // The anchors new links take: the middle of a box's top and of its bottom.
  chart->RegisterAnchorPattern(kArrowAnchorPattern);
  for (uint32_t row = 0; row < kBandCount; ++row) {
    // Bands are 75 high and start every 100 units: row 2 runs from 200 to 275. The width is
    // provisional until LayOutRowBands.
    FlowchartBox* band = chart->CreateBox(0.0f, 100.0f * float(row), 125.0f, 100.0f * float(row) + 75.0f);
    if (band == nullptr) return Check(E_FAIL, "a row band");
    // The row number stays below kFirstNodeTag, which is how the sink tells a band from a node.
    band->SetTag(row);
    band->SetText(kBandTexts[row]);
    band->SetAllowedEdits(kFlowchartEditNone);
    band->SetZIndex(-1);
    m_bands[row] = FlowchartBoxRef(band);
  }
  const std::vector<VLTSkillPerkTreeNode*> nodes = GetNodes();
  // Starts at 1 to pass over the root, which gets no box.
  for (size_t i = 1; i < nodes.size(); ++i) {
    if (!Check(nodes[i]->UpdateBox(m_boxChart, m_skill), "a node's box")) return false;
  }
  // Arrows come after the boxes, because AddArrow skips a pair in which either box is absent.
  AddArrows();
  return LayOutRowBands();
}

// Bit 0 of the child's flags decides for all arrows leading into it, so the arrows of one child
// share a style.
int32_t VLTSkillPerkTreeWindow::GetArrowStyle(const VLTSkillPerkTreeNode* node) {
  return node != nullptr && (node->GetFlags() & 1u) != 0 ? kRequiredArrowStyle : kOptionalArrowStyle;
}

namespace {

// The style, and the line drawn for it: optional parents' arrows are dotted.
void StyleArrow(FlowchartArrow* arrow, const VLTSkillPerkTreeNode* child) {
  const int32_t style = VLTSkillPerkTreeWindow::GetArrowStyle(child);
  arrow->SetStyle(style);
  arrow->SetLineStyle(style == VLTSkillPerkTreeWindow::kOptionalArrowStyle ? 3 : 1);
}

}  // namespace

void VLTSkillPerkTreeWindow::AddArrow(VLTSkillPerkTreeNode* parent, VLTSkillPerkTreeNode* child) {
  // The root has no box, so its links are kept in the tree but draw no arrow.
  if (parent->GetBox() == nullptr || child->GetBox() == nullptr) return;
  if (FlowchartArrow* arrow = m_chart->CreateArrow(parent->GetBox(), -1, child->GetBox())) StyleArrow(arrow, child);
}

void VLTSkillPerkTreeWindow::AddArrows() {
  for (VLTSkillPerkTreeNode* node : GetNodes()) {
    for (VLTSkillPerkTreeNode* child : node->GetChildren()) AddArrow(node, child);
  }
}

// The sink is unadvised before it is freed, so the chart cannot call into a deleted object. The
// chart itself is not deleted here. Calling this twice does no harm.
void VLTSkillPerkTreeWindow::Detach() {
  if (m_chart != nullptr && m_sink != nullptr) m_chart->Unadvise(m_sink.get());
  m_sink.reset();
  // The nodes outlive this window, so they must let go of their boxes on the chart.
  for (VLTSkillPerkTreeNode* node : GetNodes()) node->UpdateBox(nullptr, m_skill);
  for (FlowchartBoxRef& band : m_bands) band = FlowchartBoxRef();
  if (m_menu != nullptr) DestroyMenu(m_menu);
  m_menu = nullptr;
  m_chart = nullptr;
  m_boxChart = nullptr;
  m_ownBoxChart.reset();
  m_selectedNode = nullptr;
  m_selectedChild = nullptr;
}

bool VLTSkillPerkTreeWindow::LayOutRowBands() {
  if (m_chart == nullptr) return Check(E_POINTER, "the chart");
  const std::vector<VLTSkillPerkTreeNode*> nodes = GetNodes();
  float right = 125.0f;
  if (nodes.size() > 1) {
    uint32_t largest = 0;
    for (size_t i = 1; i < nodes.size(); ++i) largest = std::max(largest, nodes[i]->GetGridX());
    // Leaves room past the last box: with 3 as the largest column the edge is 125 * 5 = 625, while
    // that column starts at 425. With no node but the root the width stays 125.
    right = 125.0f * float(largest + 2);
  }
  for (uint32_t row = 0; row < kBandCount; ++row) {
    FlowchartBox* band = m_bands[row].Get();
    if (band == nullptr) return Check(E_POINTER, "a row band");
    band->SetBounds(0.0f, 100.0f * float(row), right, 100.0f * float(row) + 75.0f);
  }
  m_chart->RouteAllArrows();
  return true;
}

bool VLTSkillPerkTreeWindow::ReadBackNodePositions() {
  if (m_chart == nullptr) return Check(E_POINTER, "the chart");
  PerkNodePositionVisitor visitor(m_boxChart, m_skill);
  // All nodes are visited even after a failure; the visitor keeps the first failing result, so one
  // warning is reported.
  for (VLTSkillPerkTreeNode* node : GetNodes()) visitor.Visit(node);
  return Check(visitor.GetResult(), "a node's box");
}

void VLTSkillPerkTreeWindow::ShowContextMenu(VLTSkillPerkTreeNode* node, VLTSkillPerkTreeNode* child,
                                             uint32_t rowValue, POINT screen) {
  // Stored before the menu opens, because the chosen command reaches m_dialog as a WM_COMMAND
  // message and finds its target only here. The selection also remains after the menu has closed.
  m_selectedNode = node;
  m_selectedChild = child;
  m_selectedRowValue = rowValue;
  HMENU menu = GetContextMenu();
  if (menu == nullptr) return;
  // A node alone means a box was clicked, a node with a child an arrow, and neither a row band.
  const bool onNode = node != nullptr && child == nullptr;
  for (uint32_t command : kNodeCommands) EnableItem(menu, command, onNode);
  EnableItem(menu, kUnlinkCommand, node != nullptr && child != nullptr);
  EnableItem(menu, kSnapCommand, onNode && !node->IsAligned());
  EnableItem(menu, kLoosenCommand, onNode && node->IsAligned());
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_dialog, nullptr);
}

// True means the command is known, even if it then found nothing to do; DialogProc passes this on
// as handled.
bool VLTSkillPerkTreeWindow::HandleCommand(uint32_t command) {
  switch (command) {
    case kAddCommand:
      AddPerk();
      return true;
    case kRemoveCommand:
      RemovePerk();
      return true;
    case kEditCommand:
      EditPerk();
      return true;
    case kChangeCommand:
      ChangePerk();
      return true;
    case kRequiredCommand:
    case kOptionalCommand:
      SetParentsRequired(command == kRequiredCommand);
      return true;
    case kUnlinkCommand:
      Unlink();
      return true;
    case kSnapCommand:
      SnapToGrid();
      return true;
    case kLoosenCommand:
      LoosenGrid();
      return true;
    case kSkillCommand:
      ChooseSkill();
      return true;
    default:
      break;
  }
  return false;
}

uint32_t VLTSkillPerkTreeWindow::GetNextFreeIndex(const std::vector<VLTSkillPerkTreeNode*>& nodes) {
  std::vector<uint32_t> indices;
  for (const VLTSkillPerkTreeNode* node : nodes) indices.push_back(node->GetIndex());
  std::sort(indices.begin(), indices.end());
  // The first gap is reused: 0, 1, 3 gives 2. Without a gap the count is next: 0, 1, 2 gives 3.
  // The numbering is taken to start at 0.
  for (size_t i = 1; i < indices.size(); ++i) {
    if (indices[i] - indices[i - 1] > 1) return indices[i - 1] + 1;
  }
  return uint32_t(indices.size());
}

VLTSkillPerkTreeNode* VLTSkillPerkTreeWindow::GetEditableSelection() const {
  // The root stands in for a band's selection after an add; it has no perk or box to change.
  if (m_selectedNode == nullptr || m_selectedNode == m_skill->GetPerkTreeRoot()) return nullptr;
  return m_selectedNode;
}

// Offers only perks that no node of this tree holds yet. The result is null when none are left, in
// which case no dialog opens, as well as when the dialog returns nothing.
QRNForm* VLTSkillPerkTreeWindow::PickPerk() {
  std::set<const QRNForm*> used;
  for (const VLTSkillPerkTreeNode* node : GetNodes()) {
    if (node->GetPerk() != nullptr) used.insert(node->GetPerk());
  }
  QXTArray<QRNForm*> perks;
  if (const QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
    handler->ForEachFormOfType(kFormTypePERK, [&](QRNForm* perk) {
      if (perk != nullptr && used.count(perk) == 0) perks.Add(perk);
      return 1u;
    });
  }
  if (perks.IsEmpty()) return nullptr;
  return QRNDialog::ShowFormSelectionDialog(m_dialog, nullptr, &perks, nullptr, nullptr, false);
}

void VLTSkillPerkTreeWindow::AddPerk() {
  if (m_chart == nullptr) return;
  // A band selection has no node and a valid row; kNodeRowValue and kArrowRowValue accompany nodes
  // instead.
  const bool onBand = m_selectedNode == nullptr && m_selectedRowValue < kBandCount;
  if (m_selectedNode == nullptr && !onBand) return;
  // Chosen before EnsurePerkTree, so that cancelling leaves a skill without a tree as it was.
  QRNForm* perk = PickPerk();
  if (perk == nullptr) return;
  m_skill->EnsurePerkTree();
  VLTSkillPerkTreeNode* root = m_skill->GetPerkTreeRoot();
  VLTSkillPerkTreeNode* parent = onBand ? root : m_selectedNode;
  // A perk added on a band goes into that band's row, one added on a node goes one row further
  // than its parent.
  const uint32_t row = onBand ? m_selectedRowValue : parent->GetGridY() + 1;
  const std::vector<VLTSkillPerkTreeNode*> nodes = GetNodes();
  uint32_t column = 0;
  for (const VLTSkillPerkTreeNode* node : nodes) {
    // Leaves one column free after the rightmost perk of the row: perks in columns 0 and 3 put the
    // new one in 5. An empty row starts at 0, and nodes without a perk do not count.
    if (node->GetPerk() != nullptr && node->GetGridY() == row) column = std::max(column, node->GetGridX() + 2);
  }
  auto* node = new VLTSkillPerkTreeNode(GetNextFreeIndex(nodes), m_skill);
  node->SetGrid(column, row);
  node->SetPerk(perk);
  // From here the node is reachable from the tree, so a failed box update below does not lose it.
  parent->AddChild(node);
  if (onBand) {
    m_selectedNode = root;
    m_selectedChild = nullptr;
    m_selectedRowValue = kNodeRowValue;
  }
  if (!Check(node->UpdateBox(m_boxChart, m_skill), "a node's box")) return;
  // Draws nothing when the parent is the root.
  AddArrow(parent, node);
  // The bands are widened for the new column before the view moves to the box.
  if (!LayOutRowBands()) return;
  m_chart->BringIntoView(node->GetBox());
}

void VLTSkillPerkTreeWindow::RemovePerk() {
  VLTSkillPerkTreeNode* node = GetEditableSelection();
  if (node == nullptr) return;
  VLTSkillPerkTreeNode* root = m_skill->GetPerkTreeRoot();
  // Copies are needed here and for the children, because RemoveChild changes the lists being
  // walked.
  const std::vector<VLTSkillPerkTreeNode*> parents = node->GetParents();
  for (VLTSkillPerkTreeNode* parent : parents) parent->RemoveChild(node);
  const std::vector<VLTSkillPerkTreeNode*> children = node->GetChildren();
  for (VLTSkillPerkTreeNode* child : children) node->RemoveChild(child);
  for (VLTSkillPerkTreeNode* child : children) {
    // Only children left with no parent move to the root; otherwise GetNodes could no longer reach
    // them. A child that still has another parent stays under it.
    if (child->GetParents().empty() && root != nullptr) root->AddChild(child);
  }
  // The box is deleted from the chart while the node can still name it; UpdateBox(nullptr) then
  // drops the node's hold on it.
  if (m_chart != nullptr && node->GetBox() != nullptr) m_chart->DeleteItem(node->GetBox());
  node->UpdateBox(nullptr, m_skill);
  // The menu's state must not outlive the node it points at.
  m_selectedNode = nullptr;
  m_selectedChild = nullptr;
  // Deleted only after every link to and from the node has been cut.
  delete node;
  LayOutRowBands();
}

void VLTSkillPerkTreeWindow::ChangePerk() {
  VLTSkillPerkTreeNode* node = GetEditableSelection();
  if (node == nullptr) return;
  QRNForm* perk = PickPerk();
  // The selection is compared again because it may have changed while the dialog was open.
  if (perk == nullptr || node != m_selectedNode) return;
  node->SetPerk(perk);
  Check(node->UpdateBox(m_boxChart, m_skill), "a node's box");
}

void VLTSkillPerkTreeWindow::SetParentsRequired(bool required) {
  VLTSkillPerkTreeNode* node = GetEditableSelection();
  if (node == nullptr) return;
  // Only bit 0 changes; the node's other flags are kept.
  node->SetFlags(required ? (node->GetFlags() | 1u) : (node->GetFlags() & ~1u));
  if (m_chart == nullptr || node->GetBox() == nullptr) return;
  for (uint32_t i = 0; i < m_chart->GetArrowCount(); ++i) {
    FlowchartArrow* arrow = m_chart->GetArrow(i);
    // Restyles every arrow that ends at this node, whichever parent it comes from.
    if (arrow->GetDestination() == node->GetBox()) StyleArrow(arrow, node);
  }
  m_chart->NoteChanged();
}

void VLTSkillPerkTreeWindow::Unlink() {
  VLTSkillPerkTreeNode* origin = m_selectedNode;
  VLTSkillPerkTreeNode* child = m_selectedChild;
  if (origin == nullptr || child == nullptr) return;
  const auto& parents = child->GetParents();
  // The selection outlives the command, so a second Unlink without a new click finds the link gone
  // and stops here.
  if (std::find(parents.begin(), parents.end(), origin) == parents.end()) return;
  origin->RemoveChild(child);
  if (VLTSkillPerkTreeNode* root = m_skill->GetPerkTreeRoot()) root->AddChild(child);
  if (m_chart == nullptr) return;
  for (uint32_t i = 0; i < m_chart->GetArrowCount(); ++i) {
    FlowchartArrow* arrow = m_chart->GetArrow(i);
    if (arrow->GetOrigin() == origin->GetBox() && arrow->GetDestination() == child->GetBox()) {
      m_chart->DeleteArrow(arrow);
      // Deleting shifts the list being indexed, so the loop ends; a pair has one arrow, since the
      // sink refuses repeated links.
      break;
    }
  }
}

void VLTSkillPerkTreeWindow::EditPerk() {
  if (m_selectedNode == nullptr) return;
  if (QRNForm* perk = m_selectedNode->GetPerk()) perk->OpenDialog(m_dialog, true, 1);
  // The box is refreshed after the dialog, because the perk may have been edited in it.
  Check(m_selectedNode->UpdateBox(m_boxChart, m_skill), "a node's box");
}

void VLTSkillPerkTreeWindow::SnapToGrid() {
  if (m_selectedNode == nullptr) return;
  m_selectedNode->SetAligned(true);
  // An aligned node keeps zero offsets; PerkNodePositionVisitor holds to the same rule when boxes
  // are read back.
  m_selectedNode->SetOffsets(0.0f, 0.0f);
  Check(m_selectedNode->UpdateBox(m_boxChart, m_skill), "a node's box");
}

void VLTSkillPerkTreeWindow::LoosenGrid() {
  if (m_selectedNode == nullptr) return;
  m_selectedNode->SetAligned(false);
  // Separate variables fix the order of the two random draws, which function arguments would not.
  // At the scales used for reading back, 0.125 is 18.75 units across and 6.25 down.
  const float horizontal = RandomOffset();
  const float vertical = RandomOffset();
  m_selectedNode->SetOffsets(horizontal, vertical);
  Check(m_selectedNode->UpdateBox(m_boxChart, m_skill), "a node's box");
}

// Filter for the selection dialog: only actor values with skill data pass, and a null form or one
// of another type fails the cast.
bool VLTSkillPerkTreeWindow::IsSkillActorValue(QRNForm* form, void*) {
  const auto* value = dynamic_cast<const ActorValueInfo*>(form);
  return value != nullptr && value->GetSkillData() != nullptr;
}

// The related skill of the selected node, from actor values 6 to 23.
void VLTSkillPerkTreeWindow::ChooseSkill() {
  QXTArray<QRNForm*> skills;
  for (uint32_t index = kFirstSkill; index <= kLastSkill; ++index) {
    if (ActorValueInfo* value = GetActorValueInfo(index)) skills.Add(value);
  }
  if (skills.IsEmpty()) return;
  QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(m_dialog, nullptr, &skills, &IsSkillActorValue, nullptr, false);
  if (chosen == nullptr || m_selectedNode == nullptr) return;
  // Sets the skill of the selected node, not the skill whose tree is shown.
  m_selectedNode->SetSkill(chosen);
  Check(m_selectedNode->UpdateBox(m_boxChart, m_skill), "a node's box");
}

INT_PTR VLTSkillPerkTreeWindow::Open(HWND parent, ActorValueInfo* skill) {
  if (skill == nullptr) return 0;
  // A skill without a tree shows its bands only; opening the window changes nothing.
  VLTSkillPerkTreeWindow window(skill);
  // The window object may live on the stack because DialogBoxParamA returns only once the dialog
  // has ended.
  return DialogBoxParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(kResource), parent, &DialogProc,
                         reinterpret_cast<LPARAM>(&window));
}

INT_PTR CALLBACK VLTSkillPerkTreeWindow::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores it, though a dialog receives messages before that, hence the
  // null tests below.
  auto* window = reinterpret_cast<VLTSkillPerkTreeWindow*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      window = reinterpret_cast<VLTSkillPerkTreeWindow*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, lParam);
      if (window == nullptr) return TRUE;
      HWND host = GetDlgItem(dialog, kChartHost);
      Flowchart* chart = host != nullptr ? FlowchartWindow::CreateOver(host) : nullptr;
      // The dialog stays open even if this fails; Attach has then reported the reason, and a null
      // chart is allowed.
      window->Attach(chart, dialog, chart != nullptr ? FlowchartWindow::WindowOf(chart) : nullptr);
      return TRUE;
    }
    case WM_COMMAND: {
      if (window == nullptr) return FALSE;
      const uint32_t command = LOWORD(wParam);
      if (command == IDOK || command == IDCANCEL) {
        // Detached while the dialog and its chart window still exist.
        window->Detach();
        EndDialog(dialog, command);
        return TRUE;
      }
      if (command == uint32_t(kZoomInButton) || command == uint32_t(kZoomOutButton)) {
        if (window->GetChart() != nullptr) {
          if (command == uint32_t(kZoomInButton)) {
            window->GetChart()->ZoomIn();
          } else {
            window->GetChart()->ZoomOut();
          }
        }
        return TRUE;
      }
      return window->HandleCommand(command) ? TRUE : FALSE;
    }
    case WM_CLOSE:
      // Closing takes the same path as Cancel, so there is one place that ends the dialog.
      SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      return TRUE;
    case WM_DESTROY:
      if (window != nullptr) window->Detach();
      // Cleared so that messages arriving after this one no longer find the window object.
      SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
      return FALSE;
    default:
      return FALSE;
  }
}
