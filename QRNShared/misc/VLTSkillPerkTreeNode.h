#pragma once
// VLTSkillPerkTreeNode: one node of a skill's perk tree: the perk it names,
// its place on the tree's grid with a fine offset, the skill it belongs to
// and its links to child and parent nodes. The actor value that owns the
// tree creates, loads, saves, links, copies and compares its nodes inside
// its own AVIF record. While a record loads, the perk and the skill are raw
// form IDs and the children node indices; LinkChildren and Resolve turn them
// into nodes and forms. UI thread, and the loader's thread while loading.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Flowchart/FlowchartBox.h"
#include "Platform/Win32/Win32Types.h"

class PerkTreeChart;
class QRNFile;
class QRNForm;
class QXString;
#include "QRNShared/FormComponents/BaseFormComponent.h"

class VLTSkillPerkTreeNode {
 public:
  VLTSkillPerkTreeNode(uint32_t index, QRNForm* skill);
  virtual ~VLTSkillPerkTreeNode();
  VLTSkillPerkTreeNode(const VLTSkillPerkTreeNode&) = delete;
  VLTSkillPerkTreeNode& operator=(const VLTSkillPerkTreeNode&) = delete;

  // Reads sub-records from the current one (PNAM) on: CNAM appends a child
  // index, INAM sets the index and ends the node (the cursor stays on it);
  // any other sub-record makes the result false and is passed over. False
  // too when the record ends before an INAM.
  bool Load(QRNFile* file);
  // PNAM, FNAM, XNAM, YNAM, HNAM, VNAM, SNAM, one CNAM per child, INAM.
  void Save() const;
  // Each stored child index becomes the node of nodes with that index; the
  // links are made on both sides. An index naming no node is kept (and saved
  // back) but links nothing and counts in no comparison.
  void LinkChildren(const std::vector<VLTSkillPerkTreeNode*>& nodes);
  void AddChild(VLTSkillPerkTreeNode* node);
  void AddParent(VLTSkillPerkTreeNode* node);
  void RemoveChild(VLTSkillPerkTreeNode* node);
  // The raw perk and skill IDs become forms (MASTERFILE warnings name the
  // owner when one resolves to nothing); the node then counts as unpositioned
  // when both offsets are 0.
  void Resolve(QRNForm* owner);
  // Whether other is null or differs in any field or child (children compared recursively).
  bool IsDifferent(const VLTSkillPerkTreeNode* other) const;
  // Index, perk, flags, grid, offsets and skill; the children become the
  // other's children's indices (LinkChildren links them again); no parents.
  void CopyFrom(const VLTSkillPerkTreeNode* other);
  // Shows the node on chart: its box is added (or moved) at its grid place
  // and offsets, labelled with its perk (and its skill when that is not
  // treeSkill) and filled by its skill's category. The first failing call's
  // result; S_OK. Without a chart the box is released.
  virtual HRESULT UpdateBox(PerkTreeChart* chart, const QRNForm* treeSkill);
  FlowchartBox* GetBox() const { return m_box.Get(); }
  // The box's text and fill colour (a Windows colour value) for treeSkill.
  std::string GetBoxText(const QRNForm* treeSkill) const;
  uint32_t GetBoxFillColor(const QRNForm* treeSkill) const;

  // The perk's reference test and its report ("Perk (%08X) '%s', ").
  bool CheckPerkReference(QRNForm* owner, const QRNFormList* list) const;
  void ReportPerkReference(QRNForm* owner, const QRNFormList* list, QXString& message) const;

  uint32_t GetIndex() const { return m_index; }
  QRNForm* GetPerk() const { return m_perk; }
  void SetPerk(QRNForm* perk) { m_perk = perk; m_perkID = 0; }
  uint32_t GetPerkID() const;
  QRNForm* GetSkill() const { return m_skill; }
  void SetSkill(QRNForm* skill) { m_skill = skill; m_skillID = 0; }
  uint32_t GetSkillID() const;
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  uint32_t GetGridX() const { return m_gridX; }
  uint32_t GetGridY() const { return m_gridY; }
  void SetGrid(uint32_t x, uint32_t y) { m_gridX = x; m_gridY = y; }
  float GetHorizontalOffset() const { return m_horizontalOffset; }
  float GetVerticalOffset() const { return m_verticalOffset; }
  void SetOffsets(float horizontal, float vertical);
  bool IsUnpositioned() const { return m_unpositioned; }
  // Whether the node sits exactly on its grid cell (offsets kept at 0); new nodes do.
  bool IsAligned() const { return m_aligned; }
  void SetAligned(bool aligned) { m_aligned = aligned; }
  // The linked children.
  const std::vector<VLTSkillPerkTreeNode*>& GetChildren() const { return m_children; }
  // The stored child indices before linking (or the linked children's with
  // those that named no node in their places).
  std::vector<uint32_t> GetChildIndices() const;
  const std::vector<VLTSkillPerkTreeNode*>& GetParents() const { return m_parents; }

 private:
  bool IsDifferentVisiting(const VLTSkillPerkTreeNode* other, std::vector<const VLTSkillPerkTreeNode*>& visited) const;
  void UpdateUnpositioned() { m_unpositioned = m_horizontalOffset == 0.0f && m_verticalOffset == 0.0f; }

  FlowchartBoxRef m_box;
  bool m_unpositioned = true;
  bool m_linked = true;  // false while m_childIndices holds the children
  uint32_t m_index;
  std::vector<VLTSkillPerkTreeNode*> m_children;
  std::vector<uint32_t> m_childIndices;
  // Linked indices that named no node, each with the number of linked
  // children before it, so that they are saved back in their places.
  std::vector<std::pair<size_t, uint32_t>> m_missingChildren;
  std::vector<VLTSkillPerkTreeNode*> m_parents;
  QRNForm* m_perk = nullptr;
  uint32_t m_perkID = 0;  // the raw ID until Resolve
  uint32_t m_flags = 1;
  uint32_t m_gridX = 0;
  uint32_t m_gridY = 0;
  QRNForm* m_skill;
  uint32_t m_skillID = 0;  // the raw ID until Resolve
  float m_horizontalOffset = 0.0f;
  float m_verticalOffset = 0.0f;
  bool m_aligned = true;
};
