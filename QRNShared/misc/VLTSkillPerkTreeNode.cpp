/*
 * Carries a perk tree node between three shapes: sub-records in a file, an object linked to other
 * nodes, and a box on a flowchart. Loading leaves raw IDs and child indices; once the tree's nodes
 * exist, LinkChildren trades the indices for pointers and Resolve trades the IDs for forms.
 * m_linked says which shape the children have: m_childIndices while false, m_children with
 * m_missingChildren while true. Saving and copying go through GetChildIndices, which answers in
 * both states. Links are plain pointers, and no node deletes another.
 */
#include "QRNShared/misc/VLTSkillPerkTreeNode.h"

#include <algorithm>

#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/WorldFormReferences.h"
#include "QRNShared/misc/PerkTreeChart.h"
#include "QXMain/MessageHandler.h"

namespace {

uint32_t ReadPerkTreeWord(QRNFile* file) {
  uint32_t value = 0;
  file->GetChunkDataUInt32(&value);
  return value;
}

}  // namespace

VLTSkillPerkTreeNode::VLTSkillPerkTreeNode(uint32_t index, QRNForm* skill) : m_index(index), m_skill(skill) {}

VLTSkillPerkTreeNode::~VLTSkillPerkTreeNode() = default;

uint32_t VLTSkillPerkTreeNode::GetPerkID() const { return m_perk != nullptr ? m_perk->GetFormID() : m_perkID; }

uint32_t VLTSkillPerkTreeNode::GetSkillID() const { return m_skill != nullptr ? m_skill->GetFormID() : m_skillID; }

void VLTSkillPerkTreeNode::SetOffsets(float horizontal, float vertical) {
  m_horizontalOffset = horizontal;
  m_verticalOffset = vertical;
}

// Merges linked children and kept indices by position. With children 5 and 9 and a kept pair (1,
// 7), slot 0 gives 5, then slot 1 lets the pair in first and gives 7 and 9. This needs
// m_missingChildren in ascending order of its counts, which LinkChildren and RemoveChild preserve.
std::vector<uint32_t> VLTSkillPerkTreeNode::GetChildIndices() const {
  if (!m_linked) return m_childIndices;
  std::vector<uint32_t> indices;
  auto missing = m_missingChildren.begin();
  for (size_t slot = 0; slot < m_children.size(); ++slot) {
    for (; missing != m_missingChildren.end() && missing->first <= slot; ++missing) indices.push_back(missing->second);
    indices.push_back(m_children[slot]->m_index);
  }
  for (; missing != m_missingChildren.end(); ++missing) indices.push_back(missing->second);
  return indices;
}

bool VLTSkillPerkTreeNode::Load(QRNFile* file) {
  if (file == nullptr) return false;
  bool result = true;
  // Children read here are indices until LinkChildren.
  if (m_linked) {
    // Must run while m_linked and m_children are intact, because GetChildIndices reads both.
    // Children already linked stay on as indices, and the CNAMs that follow are appended to them.
    m_childIndices = GetChildIndices();
    m_children.clear();
    m_missingChildren.clear();
    m_linked = false;
  }
  for (uint32_t code = file->GetChunkType(); code != 0; code = file->GetChunkType()) {
    switch (code) {
      // The old form has to go, or GetPerkID would still answer with it and Resolve would skip the
      // new ID. SNAM does the same for the skill.
      case kPNAM: m_perk = nullptr; m_perkID = ReadPerkTreeWord(file); break;
      case kFNAM: m_flags = ReadPerkTreeWord(file); break;
      case kXNAM: m_gridX = ReadPerkTreeWord(file); break;
      case kYNAM: m_gridY = ReadPerkTreeWord(file); break;
      case kHNAM: m_horizontalOffset = QRNRecordBuffer::BitsFloat(ReadPerkTreeWord(file)); break;
      case kVNAM: m_verticalOffset = QRNRecordBuffer::BitsFloat(ReadPerkTreeWord(file)); break;
      case kSNAM: m_skill = nullptr; m_skillID = ReadPerkTreeWord(file); break;
      case kCNAM: m_childIndices.push_back(ReadPerkTreeWord(file)); break;
      // An unknown sub-record earlier in the node still makes this false, although the known
      // fields were read.
      case kINAM: m_index = ReadPerkTreeWord(file); return result;
      default: result = false; break;
    }
    // The cursor stays on the last sub-record so that the owner's walk ends there.
    if (file->PeekNextChunkType() == 0) return false;
    file->NextChunk();
  }
  return false;
}

void VLTSkillPerkTreeNode::Save() const {
  QRNForm::AddUInt32Chunk(kPNAM, GetPerkID(), false);
  QRNForm::AddUInt32Chunk(kFNAM, m_flags, false);
  QRNForm::AddUInt32Chunk(kXNAM, m_gridX, false);
  QRNForm::AddUInt32Chunk(kYNAM, m_gridY, false);
  QRNForm::AddUInt32Chunk(kHNAM, QRNRecordBuffer::FloatBits(m_horizontalOffset), false);
  QRNForm::AddUInt32Chunk(kVNAM, QRNRecordBuffer::FloatBits(m_verticalOffset), false);
  QRNForm::AddUInt32Chunk(kSNAM, GetSkillID(), false);
  for (uint32_t child : GetChildIndices()) QRNForm::AddUInt32Chunk(kCNAM, child, false);
  // Has to come last, since Load stops at it: a field written later would not be read into this
  // node.
  QRNForm::AddUInt32Chunk(kINAM, m_index, false);
}

void VLTSkillPerkTreeNode::LinkChildren(const std::vector<VLTSkillPerkTreeNode*>& nodes) {
  if (m_linked) return;
  const std::vector<uint32_t> indices = m_childIndices;
  m_childIndices.clear();
  m_children.clear();
  m_missingChildren.clear();
  m_linked = true;
  for (uint32_t index : indices) {
    const auto found = std::find_if(nodes.begin(), nodes.end(),
                                    [index](const VLTSkillPerkTreeNode* node) { return node != nullptr && node->m_index == index; });
    if (found == nodes.end()) {
      // The child count so far marks the place. For indices 4, 7, 9 with no node 7, the pair is
      // (1, 7), between children 4 and 9.
      m_missingChildren.emplace_back(m_children.size(), index);
      continue;
    }
    // A repeated index links once, so Save writes it once too.
    if (std::find(m_children.begin(), m_children.end(), *found) != m_children.end()) continue;
    m_children.push_back(*found);
    if (std::find((*found)->m_parents.begin(), (*found)->m_parents.end(), this) == (*found)->m_parents.end()) {
      (*found)->m_parents.push_back(this);
    }
  }
}

// Does nothing before linking, when a pointer put in m_children would be ignored by
// GetChildIndices and cleared by LinkChildren. The two sides are tested apart, so a repeated call
// adds no duplicate.
void VLTSkillPerkTreeNode::AddChild(VLTSkillPerkTreeNode* node) {
  if (node == nullptr || !m_linked) return;
  if (std::find(m_children.begin(), m_children.end(), node) == m_children.end()) m_children.push_back(node);
  if (std::find(node->m_parents.begin(), node->m_parents.end(), this) == node->m_parents.end()) {
    node->m_parents.push_back(this);
  }
}

void VLTSkillPerkTreeNode::AddParent(VLTSkillPerkTreeNode* node) {
  if (node != nullptr) node->AddChild(this);
}

void VLTSkillPerkTreeNode::RemoveChild(VLTSkillPerkTreeNode* node) {
  if (node == nullptr) return;
  const auto found = std::find(m_children.begin(), m_children.end(), node);
  if (found != m_children.end()) {
    // Kept indices after the removed child keep their places among the others.
    const size_t slot = size_t(found - m_children.begin());
    // A count above the slot includes the removed child. With children A, B, C and a kept pair (2,
    // 7), removing B at slot 1 makes the pair (1, 7), and the order stays A, 7, C.
    for (auto& missing : m_missingChildren) {
      if (missing.first > slot) --missing.first;
    }
    m_children.erase(found);
  }
  node->m_parents.erase(std::remove(node->m_parents.begin(), node->m_parents.end(), this), node->m_parents.end());
}

void VLTSkillPerkTreeNode::Resolve(QRNForm* owner) {
  if (m_perk == nullptr && m_perkID != 0) {
    m_perk = ResolveRawFormReference(owner, m_perkID, 0, nullptr);
    if (m_perk == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "MASTERFILE: Could not find perk %08X for tree node in skill '%s' (%08X)",
                    m_perkID, owner != nullptr ? owner->GetFormEditorID() : "", owner != nullptr ? owner->GetFormID() : 0);
    }
    // Cleared even when nothing was found, so the warning comes once and GetPerkID gives 0 from
    // then on.
    m_perkID = 0;
  }
  if (m_skill == nullptr && m_skillID != 0) {
    m_skill = QRNForm::LookupByID(m_skillID);
    if (m_skill == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "MASTERFILE: Could not find skill %08X for tree node in skill '%s' (%08X)",
                    m_skillID, owner != nullptr ? owner->GetFormEditorID() : "", owner != nullptr ? owner->GetFormID() : 0);
    }
    m_skillID = 0;
  }
  UpdateUnpositioned();
}

bool VLTSkillPerkTreeNode::IsDifferent(const VLTSkillPerkTreeNode* other) const {
  std::vector<const VLTSkillPerkTreeNode*> visited;
  return IsDifferentVisiting(other, visited);
}

bool VLTSkillPerkTreeNode::IsDifferentVisiting(const VLTSkillPerkTreeNode* other,
                                               std::vector<const VLTSkillPerkTreeNode*>& visited) const {
  if (other == nullptr) return true;
  if (GetPerkID() != other->GetPerkID() || m_flags != other->m_flags || m_gridX != other->m_gridX ||
      m_gridY != other->m_gridY || GetSkillID() != other->GetSkillID() ||
      m_horizontalOffset != other->m_horizontalOffset || m_verticalOffset != other->m_verticalOffset) {
    return true;
  }
  // Without pointers on both sides, the index lists are compared in order, without descending into
  // the children.
  if (!m_linked || !other->m_linked) return GetChildIndices() != other->GetChildIndices();
  // Indices that named no node count in no comparison: only linked children are compared.
  if (m_children.size() != other->m_children.size()) return true;
  // The tree is a graph: a node met again was compared already.
  visited.push_back(this);
  for (size_t i = 0; i < m_children.size(); ++i) {
    const VLTSkillPerkTreeNode* mine = m_children[i];
    const VLTSkillPerkTreeNode* theirs = other->m_children[i];
    // visited holds nodes of this side. Judging a repeated one by its index instead of descending
    // again ends the recursion when links form a cycle.
    if (std::find(visited.begin(), visited.end(), mine) != visited.end()) {
      if (mine->m_index != theirs->m_index) return true;
      continue;
    }
    if (mine->IsDifferentVisiting(theirs, visited)) return true;
  }
  return false;
}

void VLTSkillPerkTreeNode::CopyFrom(const VLTSkillPerkTreeNode* other) {
  // A self-copy must stop here, as the code below would drop the node's own links and parents.
  if (other == nullptr || other == this) return;
  m_index = other->m_index;
  m_perk = other->m_perk;
  m_perkID = other->m_perkID;
  m_flags = other->m_flags;
  m_gridX = other->m_gridX;
  m_gridY = other->m_gridY;
  m_horizontalOffset = other->m_horizontalOffset;
  m_verticalOffset = other->m_verticalOffset;
  m_skill = other->m_skill;
  m_skillID = other->m_skillID;
  // Indices are taken, not pointers, because other's children belong to its own tree. Parents come
  // back when the nodes above this one run LinkChildren.
  m_childIndices = other->GetChildIndices();
  m_children.clear();
  m_missingChildren.clear();
  m_parents.clear();
  m_linked = false;
  UpdateUnpositioned();
}

bool VLTSkillPerkTreeNode::CheckPerkReference(QRNForm* owner, const QRNFormList* list) const {
  return m_perk == nullptr || QRNForm::CanCheckInReference(m_perk, owner, list);
}

void VLTSkillPerkTreeNode::ReportPerkReference(QRNForm* owner, const QRNFormList* list, QXString& message) const {
  ReportCheckInReference(m_perk, owner, list, "Perk (%08X) '%s', ", message);
}

namespace {

constexpr uint32_t Colour(uint32_t red, uint32_t green, uint32_t blue) { return red | (green << 8) | (blue << 16); }

constexpr uint8_t kSkillFormType = 95;

}  // namespace

std::string VLTSkillPerkTreeNode::GetBoxText(const QRNForm* treeSkill) const {
  if (m_perk == nullptr) return "(invalid perk)";
  std::string text = m_perk->GetFormEditorID();
  if (m_skill != nullptr && m_skill != treeSkill) text += std::string(" (") + m_skill->GetFormEditorID() + ")";
  return text;
}

uint32_t VLTSkillPerkTreeNode::GetBoxFillColor(const QRNForm* treeSkill) const {
  const bool own = m_skill == treeSkill;
  uint32_t category = 0;
  // The cast checks nothing at run time, so the form type is tested first; other forms keep
  // category 0 and turn grey.
  if (m_skill != nullptr && m_skill->GetFormType() == kSkillFormType)
    category = static_cast<const ActorValueInfo*>(m_skill)->GetSkillCategory();
  switch (category) {
    case 1: return own ? Colour(192, 96, 96) : Colour(228, 114, 114);
    case 2: return own ? Colour(96, 96, 192) : Colour(114, 114, 228);
    case 3: return own ? Colour(96, 192, 96) : Colour(114, 228, 114);
    default: return own ? Colour(192, 192, 192) : Colour(228, 228, 228);
  }
}

HRESULT VLTSkillPerkTreeNode::UpdateBox(PerkTreeChart* chart, const QRNForm* treeSkill) {
  if (chart == nullptr) {
    m_box = FlowchartBoxRef();
    return S_OK;
  }
  // Each product is truncated toward zero.
  const float x = float(int32_t(m_gridX) * 125 + int32_t(m_horizontalOffset * 150.0f));
  const float y = float(int32_t(m_gridY) * 100 + int32_t(m_verticalOffset * 50.0f));
  HRESULT result = S_OK;
  if (m_box.Get() == nullptr) {
    FlowchartBox* added = nullptr;
    result = chart->AddBox(x + 50.0f, y + 10.0f, 150.0f, 50.0f, &added);
    // The box is taken before the result is tested, so one that comes with a failure code is still
    // held. Release gives back the reference AddBox handed out, leaving the one in m_box.
    if (added != nullptr) {
      m_box = FlowchartBoxRef(added);
      added->Release();
    }
    if (FAILED(result)) return result;
    if (m_box.Get() == nullptr) return E_POINTER;
  } else {
    // Takes right and bottom edges where AddBox takes width and height; 200 - 50 = 150 and 60 - 10
    // = 50 keep the size the same.
    result = chart->MoveBox(m_box.Get(), x + 50.0f, y + 10.0f, x + 200.0f, y + 60.0f);
    if (FAILED(result)) return result;
  }
  FlowchartBox* box = m_box.Get();
  result = chart->SetItemData(box, reinterpret_cast<uintptr_t>(this));
  if (FAILED(result)) return result;
  result = chart->SetText(box, GetBoxText(treeSkill).c_str());
  if (FAILED(result)) return result;
  result = chart->SetFillColor(box, GetBoxFillColor(treeSkill));
  if (FAILED(result)) return result;
  return chart->SetShapeSetting(box, 17);
}
