#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"

#include <utility>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QXMain/MessageHandler.h"

namespace {
constexpr uint32_t kQOBJ = MakeChunkID("QOBJ");
}  // namespace

bool QRNQuestObjective::Load(QRNFile* file) {
  if (file == nullptr) return false;
  for (uint32_t code = file->GetChunkType(); code != 0; code = file->NextChunk() ? file->GetChunkType() : 0) {
    LoadChunk(file);
    if (code == kNNAM) return true;
  }
  return false;
}

void QRNQuestObjective::LoadChunk(QRNFile* file) {
  if (file == nullptr) return;
  const uint32_t code = file->GetChunkType();
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  if (code == kQOBJ) {
    // Two bytes, or the low 16 bits of an older four-byte index.
    if (size >= 4) {
      m_index = uint16_t(QRNRecordBuffer::GetUInt32(data, file->NeedsByteSwap()) & 0xFFFF);
    } else if (size >= 2) {
      m_index = QRNRecordBuffer::GetUInt16(data, file->NeedsByteSwap());
    }
  } else if (code == kFNAM) {
    if (size >= 4) m_flags = QRNRecordBuffer::GetUInt32(data, file->NeedsByteSwap());
  } else if (code == kNNAM) {
    m_displayText.Load(file);
  }
}

void QRNQuestObjective::Save() const {
  QRNForm::AddShortChunk(kQOBJ, m_index, false);
  QRNForm::AddUInt32Chunk(kFNAM, m_flags, false);
  m_displayText.Save(kNNAM, true, false);
  for (const auto& target : m_targets) target->Save();
}

void QRNQuestObjective::CopyFrom(const QRNQuestObjective& other) {
  if (&other == this) return;
  m_quest = other.m_quest;
  m_flags = other.m_flags;
  m_index = other.m_index;
  m_displayText.Assign(other.m_displayText);
  for (const auto& target : other.m_targets) {
    auto copy = std::make_unique<QRNQuestTarget>();
    copy->CopyFrom(*target, m_quest);
    m_targets.push_back(std::move(copy));
  }
}

bool QRNQuestObjective::IsDifferent(const QRNQuestObjective& other) const {
  if (m_index != other.m_index || m_flags != other.m_flags || !m_displayText.IsEqual(other.m_displayText) ||
      m_quest != other.m_quest || m_targets.size() != other.m_targets.size()) {
    return true;
  }
  for (size_t i = 0; i < m_targets.size(); ++i) {
    if (m_targets[i]->IsDifferent(*other.m_targets[i])) return true;
  }
  return false;
}

void QRNQuestObjective::InitItem(QRNQuest* quest) {
  if (m_initialized) return;
  m_quest = quest;
  const uint32_t warningsBefore = GetWarningCount();
  bool warned = false;
  for (const auto& target : m_targets) warned = target->InitItem(quest) || warned;
  // The condition items warn without telling: the thread's count tells.
  if (warned || GetWarningCount() != warningsBefore) {
    if (m_quest != nullptr) {
      ReportWarning(WarningCategory::Quests,
                    "Warnings were encountered initting quest targets for objective %i on quest '%s' (%08X).",
                    int(m_index), m_quest->GetFormEditorID(), m_quest->GetFormID());
    } else {
      ReportWarning(WarningCategory::Quests,
                    "Warnings were encountered initting quest targets for objective %i on UNKNOWN quest.", int(m_index));
    }
  }
  m_initialized = true;
}

int32_t QRNQuestObjective::GetTargetIndex(const QRNQuestTarget* target) const {
  for (size_t i = 0; i < m_targets.size(); ++i) {
    if (m_targets[i].get() == target) return int32_t(i);
  }
  return -1;
}

void QRNQuestObjective::AddTarget(QRNQuestTarget* target) {
  if (target == nullptr) return;
  m_targets.reserve(m_targets.size() + 1);
  m_targets.emplace_back(target);
}

QRNQuestTarget* QRNQuestObjective::InsertTargetAfter(const QRNQuestTarget* target) {
  auto created = std::make_unique<QRNQuestTarget>();
  created->GetConditions().SetOwner(m_quest);
  QRNQuestTarget* result = created.get();
  const int32_t index = GetTargetIndex(target);
  m_targets.reserve(m_targets.size() + 1);
  if (index < 0 || size_t(index) + 1 >= m_targets.size()) {
    m_targets.push_back(std::move(created));
  } else {
    m_targets.insert(m_targets.begin() + index + 1, std::move(created));
  }
  return result;
}

void QRNQuestObjective::MoveTargetUp(const QRNQuestTarget* target) {
  const int32_t index = GetTargetIndex(target);
  if (index > 0) std::swap(m_targets[size_t(index)], m_targets[size_t(index) - 1]);
}

void QRNQuestObjective::MoveTargetDown(const QRNQuestTarget* target) {
  const int32_t index = GetTargetIndex(target);
  if (index >= 0 && size_t(index) + 1 < m_targets.size()) std::swap(m_targets[size_t(index)], m_targets[size_t(index) + 1]);
}

void QRNQuestObjective::RemoveTarget(const QRNQuestTarget* target) {
  const int32_t index = GetTargetIndex(target);
  if (index < 0) return;
  m_targets.erase(m_targets.begin() + index);
  // The array is let go with its last entry.
  if (m_targets.empty()) std::vector<std::unique_ptr<QRNQuestTarget>>().swap(m_targets);
}

void QRNQuestObjective::RemoveFormReferences(QRNForm* form) {
  if (form == nullptr) return;
  // Each item keeps its place and drops the form (parameter, global or run-on reference).
  for (const auto& target : m_targets) target->GetConditions().RemoveFormReferences(form);
}


bool QRNQuestObjective::CheckFormsValid(QRNForm* owner, const QRNFormList* list) {
  for (const auto& target : m_targets) {
    if (!target->GetConditions().CheckFormsValid(owner, list)) return false;
  }
  return true;
}

void QRNQuestObjective::DescribeInvalidForms(QRNForm* owner, const QRNFormList* list, std::string& text) {
  for (const auto& target : m_targets) target->GetConditions().DescribeInvalidForms(owner, list, text);
}
