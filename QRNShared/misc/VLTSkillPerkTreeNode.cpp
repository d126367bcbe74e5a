#include "QRNShared/misc/VLTSkillPerkTreeNode.h"

#include <algorithm>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/WorldFormReferences.h"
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

std::vector<uint32_t> VLTSkillPerkTreeNode::GetChildIndices() const {
  if (!m_linked) return m_childIndices;
  std::vector<uint32_t> indices;
  for (const VLTSkillPerkTreeNode* child : m_children) {
    if (child != nullptr) indices.push_back(child->m_index);
  }
  return indices;
}

bool VLTSkillPerkTreeNode::Load(QRNFile* file) {
  if (file == nullptr) return false;
  bool result = true;
  // Children read here are indices until LinkChildren.
  if (m_linked) {
    m_childIndices = GetChildIndices();
    m_children.clear();
    m_linked = false;
  }
  for (uint32_t code = file->GetChunkType(); code != 0; code = file->GetChunkType()) {
    switch (code) {
      case kPNAM: m_perk = nullptr; m_perkID = ReadPerkTreeWord(file); break;
      case kFNAM: m_flags = ReadPerkTreeWord(file); break;
      case kXNAM: m_gridX = ReadPerkTreeWord(file); break;
      case kYNAM: m_gridY = ReadPerkTreeWord(file); break;
      case kHNAM: m_horizontalOffset = QRNRecordBuffer::BitsFloat(ReadPerkTreeWord(file)); break;
      case kVNAM: m_verticalOffset = QRNRecordBuffer::BitsFloat(ReadPerkTreeWord(file)); break;
      case kSNAM: m_skill = nullptr; m_skillID = ReadPerkTreeWord(file); break;
      case kCNAM: m_childIndices.push_back(ReadPerkTreeWord(file)); break;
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
  QRNForm::AddUInt32Chunk(kINAM, m_index, false);
}

void VLTSkillPerkTreeNode::LinkChildren(const std::vector<VLTSkillPerkTreeNode*>& nodes) {
  if (m_linked) return;
  const std::vector<uint32_t> indices = m_childIndices;
  m_childIndices.clear();
  m_children.clear();
  m_linked = true;
  for (uint32_t index : indices) {
    const auto found = std::find_if(nodes.begin(), nodes.end(),
                                    [index](const VLTSkillPerkTreeNode* node) { return node != nullptr && node->m_index == index; });
    if (found == nodes.end()) {
      m_children.push_back(nullptr);
      continue;
    }
    if (std::find(m_children.begin(), m_children.end(), *found) != m_children.end()) continue;
    m_children.push_back(*found);
    if (std::find((*found)->m_parents.begin(), (*found)->m_parents.end(), this) == (*found)->m_parents.end()) {
      (*found)->m_parents.push_back(this);
    }
  }
}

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
  m_children.erase(std::remove(m_children.begin(), m_children.end(), node), m_children.end());
  node->m_parents.erase(std::remove(node->m_parents.begin(), node->m_parents.end(), this), node->m_parents.end());
}

void VLTSkillPerkTreeNode::Resolve(QRNForm* owner) {
  if (m_perk == nullptr && m_perkID != 0) {
    m_perk = ResolveRawFormReference(owner, m_perkID, 0, nullptr);
    if (m_perk == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "MASTERFILE: Could not find perk %08X for tree node in skill '%s' (%08X)",
                    m_perkID, owner != nullptr ? owner->GetFormEditorID() : "", owner != nullptr ? owner->GetFormID() : 0);
    }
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
  if (!m_linked || !other->m_linked) return GetChildIndices() != other->GetChildIndices();
  if (m_children.size() != other->m_children.size()) return true;
  // The tree is a graph: a node met again was compared already.
  visited.push_back(this);
  for (size_t i = 0; i < m_children.size(); ++i) {
    const VLTSkillPerkTreeNode* mine = m_children[i];
    const VLTSkillPerkTreeNode* theirs = other->m_children[i];
    if (mine == nullptr || theirs == nullptr) {
      if (mine != theirs) return true;
      continue;
    }
    if (std::find(visited.begin(), visited.end(), mine) != visited.end()) {
      if (mine->m_index != theirs->m_index) return true;
      continue;
    }
    if (mine->IsDifferentVisiting(theirs, visited)) return true;
  }
  return false;
}

void VLTSkillPerkTreeNode::CopyFrom(const VLTSkillPerkTreeNode* other) {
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
  m_childIndices = other->GetChildIndices();
  m_children.clear();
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
