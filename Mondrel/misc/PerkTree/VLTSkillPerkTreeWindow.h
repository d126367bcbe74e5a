#pragma once
// VLTSkillPerkTreeWindow: the modal perk tree window (5505) of one skill
// actor value: a chart (over item 5349) showing five row bands ("0" to
// "100") and a box per node of the skill's perk tree, with an arrow from
// each node's box to each child's, "+" (3682) and "-" (3683) zooming, and
// the context menu 3127 of the boxes, bands and arrows. The chart's events
// reach it through its VLTSkillPerkTreeEventSink. OK and Cancel release the
// boxes. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Flowchart/FlowchartBox.h"
#include "Platform/Win32/Win32.h"

class ActorValueInfo;
class Flowchart;
class PerkTreeChart;
class QRNForm;
class VLTSkillPerkTreeEventSink;
class VLTSkillPerkTreeNode;

class VLTSkillPerkTreeWindow {
 public:
  static constexpr int kResource = 5505;
  static constexpr int kChartHost = 5349;
  static constexpr int kZoomInButton = 3682;
  static constexpr int kZoomOutButton = 3683;
  static constexpr uint32_t kContextMenu = 3127;
  static constexpr uint32_t kBandCount = 5;
  // The selection's row value for a node's box and for an arrow.
  static constexpr uint32_t kNodeRowValue = 0xFFFF;
  static constexpr uint32_t kArrowRowValue = 0xFFFFFFFFu;
  // The actor values the skill picker lists.
  static constexpr uint32_t kFirstSkill = 6;
  static constexpr uint32_t kLastSkill = 23;

  // The window for skill, modal under parent; nothing for null.
  static INT_PTR Open(HWND parent, ActorValueInfo* skill);

  explicit VLTSkillPerkTreeWindow(ActorValueInfo* skill);
  ~VLTSkillPerkTreeWindow();
  VLTSkillPerkTreeWindow(const VLTSkillPerkTreeWindow&) = delete;
  VLTSkillPerkTreeWindow& operator=(const VLTSkillPerkTreeWindow&) = delete;

  // Shows the tree on chart (not owned; dialog and chartWindow may be null):
  // the sink advised, menu 3127 loaded, the bands and a box per node (boxes
  // through boxChart when given, else through the chart itself) and the
  // links' arrows. False (reported) when a box cannot be made.
  bool Attach(Flowchart* chart, HWND dialog, HWND chartWindow, PerkTreeChart* boxChart = nullptr);
  // The sink unadvised, every node's box released, the menu destroyed.
  void Detach();

  // Stores the selection, enables the menu's items for it and tracks the
  // menu at the screen point; the chosen command comes back as WM_COMMAND.
  void ShowContextMenu(VLTSkillPerkTreeNode* node, VLTSkillPerkTreeNode* child, uint32_t rowValue, POINT screen);
  // The context menu's commands; false for other commands.
  bool HandleCommand(uint32_t command);
  // Picks a perk not yet in the tree and adds its node below the selected
  // node (or in the selected band, under the root, which becomes the
  // selection), with its box and the arrow from the parent's box.
  void AddPerk();
  // Takes the selected node out of the tree and frees it with its box; its
  // children left without a parent go under the root. The selection is cleared.
  void RemovePerk();
  void EditPerk();
  // Picks a perk not yet in the tree for the selected node.
  void ChangePerk();
  // Sets (required) or clears (optional) flag bit 0 of the selected node and
  // restyles the arrows entering its box.
  void SetParentsRequired(bool required);
  // Cuts the selected arrow's link; the child goes under the root (once).
  void Unlink();
  void SnapToGrid();
  void LoosenGrid();
  // Band i over 0 to 125 x w at top 100 i, 75 high, w the largest column of
  // the nodes below the root + 2 (1 with none); the arrows routed again.
  bool LayOutRowBands();
  // The index a new node takes: above the first gap of the sorted indices, else their count.
  static uint32_t GetNextFreeIndex(const std::vector<VLTSkillPerkTreeNode*>& nodes);
  // The arrow style for links into node: solid for required parents, dashed for optional.
  static int32_t GetArrowStyle(const VLTSkillPerkTreeNode* node);
  static constexpr int32_t kRequiredArrowStyle = 0;
  static constexpr int32_t kOptionalArrowStyle = 2;
  // Each node's grid place from its box, every node once from the root.
  bool ReadBackNodePositions();
  // Actor values with skill data (the skill picker's filter).
  static bool IsSkillActorValue(QRNForm* form, void* userData);

  ActorValueInfo* GetSkill() const { return m_skill; }
  Flowchart* GetChart() const { return m_chart; }
  VLTSkillPerkTreeEventSink* GetSink() const { return m_sink.get(); }
  HMENU GetContextMenu() const;
  FlowchartBox* GetBand(uint32_t row) const { return row < kBandCount ? m_bands[row].Get() : nullptr; }
  VLTSkillPerkTreeNode* GetSelectedNode() const { return m_selectedNode; }
  VLTSkillPerkTreeNode* GetSelectedChild() const { return m_selectedChild; }
  uint32_t GetSelectedRowValue() const { return m_selectedRowValue; }
  // Every node once, depth first from the root (the root first).
  std::vector<VLTSkillPerkTreeNode*> GetNodes() const;

  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  // Reports a failed chart operation; false then.
  static bool Check(HRESULT result, const char* what);
  void AddArrows();
  void AddArrow(VLTSkillPerkTreeNode* parent, VLTSkillPerkTreeNode* child);
  void ChooseSkill();
  // The form picker over the perks no node of the tree holds; null on Cancel.
  QRNForm* PickPerk();
  // The selected node when it is one the commands may change (not the root).
  VLTSkillPerkTreeNode* GetEditableSelection() const;

  ActorValueInfo* m_skill;
  Flowchart* m_chart = nullptr;
  HWND m_dialog = nullptr;
  PerkTreeChart* m_boxChart = nullptr;
  std::unique_ptr<PerkTreeChart> m_ownBoxChart;
  std::unique_ptr<VLTSkillPerkTreeEventSink> m_sink;
  HMENU m_menu = nullptr;
  FlowchartBoxRef m_bands[kBandCount];
  VLTSkillPerkTreeNode* m_selectedNode = nullptr;
  VLTSkillPerkTreeNode* m_selectedChild = nullptr;
  uint32_t m_selectedRowValue = 0;
};
