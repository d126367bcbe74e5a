#include "QRNShared/QRNForms/Character/QRNIdleForm.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>

#include "Platform/Win32/Win32.h"
#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/ChildFormVersionControl.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kIdleCTDA = MakeChunkID("CTDA");
constexpr uint32_t kDataSize = 6;

QRNIdleForm* AsIdle(QRNForm* form) {
  return form != nullptr && form->GetFormType() == kFormTypeIDLE ? dynamic_cast<QRNIdleForm*>(form) : nullptr;
}

// A child array entry that is an idle; anything else is reported and skipped.
QRNIdleForm* ChildIdle(QRNIdleForm* entry) {
  if (entry == nullptr) return nullptr;
  if (entry->GetFormType() != kFormTypeIDLE) {
    ReportAssertionFailure(__FILE__, __LINE__, "Found non Idle in Idle child array");
    return nullptr;
  }
  return entry;
}

// Position of needle in text ignoring case, or -1.
int32_t FindIgnoringCase(const char* text, const char* needle) {
  const size_t length = std::strlen(needle);
  for (size_t i = 0; text[i] != '\0'; ++i) {
    if (strncasecmp(text + i, needle, length) == 0) return int32_t(i);
  }
  return -1;
}

std::string Describe(const QRNForm* form) {
  char text[512] = "";
  form->GetDescription(text, sizeof text);
  return text;
}

}  // namespace

QRNIdleForm::QRNIdleForm() {
  SetFormType(kFormTypeIDLE);
  m_conditions.SetOwner(this);
  InitFormData();
}

QRNIdleForm::~QRNIdleForm() {
  // 1. The conditions.
  m_conditions.ClearAllItems();
  // 2. Out of the tree, unless all data goes at once.
  const QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  IdleTreeManager* manager = IdleTreeManager::GetSingleton();
  const bool clearing = (handler != nullptr && handler->IsClearing()) || manager->IsClearing();
  if (!clearing) {
    if (m_parent != nullptr) {
      const int32_t index = m_parent->GetChildIndex(this);
      if (index >= 0) m_parent->RemoveChildAt(uint32_t(index));
    } else {
      manager->RemoveActionRoot(this);
      manager->RemoveLooseIdle(this);
    }
    manager->ForgetIdle(this);
  }
  // 3. The children go with their parent.
  DestroyChildren();
}

void QRNIdleForm::DestroyChildren() {
  if (m_children == nullptr) return;
  ChildArray* children = m_children;
  m_children = nullptr;
  for (QRNIdleForm* child : *children) {
    if (child == nullptr) continue;
    child->m_parent = nullptr;
    child->m_previous = nullptr;
    delete child;
  }
  delete children;
}

void QRNIdleForm::InitFormData() {
  m_loopingMin = 0;
  m_loopingMax = 0;
  m_idleFlags = 0;
  m_replayDelay = 0;
  m_parent = nullptr;
  m_previous = nullptr;
  m_rawParentID = 0;
  m_rawPreviousID = 0;
  m_behaviorGraph.AssignCaseSensitive("");
  m_animationEvent.AssignCaseSensitive("");
}

void QRNIdleForm::FreeFormData() {
  m_conditions.ClearAllItems();
  QRNForm::FreeFormData();
}

QXFixedString QRNIdleForm::ConvertBehaviorGraphPath(const char* text) {
  QXFixedString result;
  if (text == nullptr || text[0] == '\0' || FindIgnoringCase(text, ".hkx") >= 0) {
    result.AssignCaseSensitive(text != nullptr ? text : "");
    return result;
  }
  std::string path = text;
  // An animation folder: the behaviour folder sits beside it.
  const int32_t at = FindIgnoringCase(text, "Animations");
  if (at > 0) path.resize(size_t(at - 1));
  path += kMasterBehaviorSuffix;
  if (path.size() > kMaxPathLength - 1) path.resize(kMaxPathLength - 1);
  result.AssignCaseSensitive(path.c_str());
  return result;
}

bool QRNIdleForm::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeIDLE) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kIdleCTDA) {
      m_conditions.LoadItem(file);
    } else if (code == kDATA) {
      uint8_t data[kDataSize] = {m_loopingMin, m_loopingMax, m_idleFlags, m_pad, 0, 0};
      QRNRecordBuffer::PutUInt16(data + 4, m_replayDelay, false);
      LoadDataChunk(file, data, kDataSize);
      m_loopingMin = data[0];
      m_loopingMax = data[1];
      m_idleFlags = data[2];
      m_pad = data[3];
      m_replayDelay = QRNRecordBuffer::GetUInt16(data + 4, swapped);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kANAM) {
      uint32_t words[2] = {0, 0};
      file->GetChunkDataTwoUInt32(words);
      m_parent = nullptr;
      m_previous = nullptr;
      m_rawParentID = words[0];
      m_rawPreviousID = words[1];
      IdleTreeManager::GetSingleton()->RegisterIdle(this);
    } else if (code == kDNAM) {
      char text[kMaxPathLength] = "";
      file->GetChunkData(text, sizeof text);
      if (text[0] != '\0') m_behaviorGraph = ConvertBehaviorGraphPath(text);
    } else if (code == kENAM) {
      char text[kMaxPathLength] = "";
      file->GetChunkData(text, sizeof text);
      if (text[0] != '\0') m_animationEvent.AssignCaseSensitive(text);
    }
  }
  return true;
}

void QRNIdleForm::SaveData() {
  BeginRecord();
  m_conditions.SaveItems();
  AddStringChunk(kDNAM, m_behaviorGraph.c_str(), false, false);
  AddStringChunk(kENAM, m_animationEvent.c_str(), false, false);
  // An action root names its action; previous skips deleted siblings.
  uint32_t words[2] = {0, 0};
  if (m_parent != nullptr) {
    words[0] = m_parent->GetFormID();
  } else {
    IdleTreeManager* manager = IdleTreeManager::GetSingleton();
    QRNForm* action = manager->FindActionForRoot(this, manager->GetRootFor(this));
    // Before InitItem the parent is still the ID read.
    words[0] = action != nullptr ? action->GetFormID() : m_rawParentID;
  }
  if (!IsDeleted()) {
    QRNIdleForm* previous = m_previous;
    while (previous != nullptr && previous->IsDeleted()) previous = previous->m_previous;
    words[1] = previous != nullptr ? previous->GetFormID() : m_rawPreviousID;
  }
  AddTwoWordChunk(kANAM, words, false);
  uint8_t data[kDataSize] = {m_loopingMin, m_loopingMax, m_idleFlags, m_pad, 0, 0};
  QRNRecordBuffer::PutUInt16(data + 4, m_replayDelay, IsByteSwappedSave());
  SaveDataChunk(data, kDataSize);
  EndRecord();
}

QRNForm* QRNIdleForm::CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) {
  auto* duplicate = AsIdle(QRNForm::CreateDuplicate(makeEditorID, map));
  if (duplicate == nullptr) return nullptr;
  auto mapped = [map](QRNIdleForm* idle) -> QRNIdleForm* {
    QRNForm* found = nullptr;
    if (idle != nullptr && map != nullptr && map->Lookup(idle, found)) return AsIdle(found);
    return idle;
  };
  duplicate->m_parent = mapped(m_parent);
  duplicate->m_previous = mapped(m_previous);
  const uint32_t count = GetChildCount();
  for (uint32_t i = 0; i < count; ++i) {
    QRNIdleForm* child = GetChild(i);
    if (child == nullptr) continue;
    auto* copy = AsIdle(child->CreateDuplicate(makeEditorID, map));
    if (copy != nullptr) duplicate->AddChild(duplicate->GetChildCount(), copy);
  }
  return duplicate;
}

void QRNIdleForm::InitItem() {
  if (IsInitialized()) return;
  m_conditions.InitItems(this);
  auto resolve = [this](uint32_t& rawID, QRNIdleForm*& slot, const char* format) {
    if (rawID == 0) return;
    uint32_t id = rawID;
    ResolveFormIDLoadOrder(id, GetLastFile());
    QRNIdleForm* idle = AsIdle(QRNForm::LookupByID(id));
    if (idle == nullptr) {
      ReportWarning(WarningCategory::MasterFile, format, rawID, Describe(this).c_str());
    }
    slot = idle;
    rawID = 0;
  };
  resolve(m_rawParentID, m_parent, "Could not find parent idle (%08X) for %s.");
  resolve(m_rawPreviousID, m_previous, "Could not find previous idle (%08X) for %s.");
  SetInitialized(true);
}

void QRNIdleForm::CopyForm(QRNForm* source) {
  QRNIdleForm* other = AsIdle(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_conditions.RemoveFormUses(this);
  m_conditions.CopyFrom(other->m_conditions, this);
  m_conditions.AddFormUses(this);
  m_loopingMin = other->m_loopingMin;
  m_loopingMax = other->m_loopingMax;
  // Only a dialog's working copy takes the loose flag: the tree decides it for a real idle.
  const uint8_t loose = IsTemporary() ? other->m_idleFlags & kFlagLoose : m_idleFlags & kFlagLoose;
  m_idleFlags = uint8_t((other->m_idleFlags & ~kFlagLoose) | loose);
  m_pad = other->m_pad;
  m_replayDelay = other->m_replayDelay;
  m_animationEvent = other->m_animationEvent;
}

bool QRNIdleForm::IsDifferentForm(QRNForm* other) {
  QRNIdleForm* idle = AsIdle(other);
  if (idle == nullptr) return true;
  return m_loopingMin != idle->m_loopingMin || m_loopingMax != idle->m_loopingMax ||
         m_idleFlags != idle->m_idleFlags || m_pad != idle->m_pad || m_replayDelay != idle->m_replayDelay ||
         m_conditions.IsDifferent(idle->m_conditions) || CompareComponents(idle) ||
         std::strcmp(m_animationEvent.c_str(), idle->m_animationEvent.c_str()) != 0;
}

void QRNIdleForm::RemoveFormReferences(QRNForm* deletedForm) {
  m_conditions.RemoveFormReferences(deletedForm);
  QRNForm::RemoveFormReferences(deletedForm);
}

bool QRNIdleForm::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  if (!m_conditions.CheckFormsValid(this, list)) return false;
  for (QRNForm* form : {static_cast<QRNForm*>(m_parent), static_cast<QRNForm*>(m_previous)}) {
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

void QRNIdleForm::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  std::string conditions;
  m_conditions.DescribeInvalidForms(this, list, conditions);
  if (!conditions.empty()) message.Append(conditions.c_str());
  auto append = [&](QRNIdleForm* idle, const char* format) {
    if (idle == nullptr || CanCheckInReference(idle, this, list)) return;
    char text[600];
    std::snprintf(text, sizeof text, format, idle->GetFormID(), idle->GetFormEditorID());
    message.Append(text);
  };
  append(m_parent, "Parent Idle (%08X) '%s', ");
  append(m_previous, "Preceding Idle (%08X) '%s', ");
}

// ---- version control over the subtree ----

bool QRNIdleForm::RemoveDependentsFromList(QRNFormList* list) {
  if (list == nullptr) return false;
  bool removed = false;
  for (uint32_t i = 0; i < GetChildCount(); ++i) {
    QRNIdleForm* child = ChildIdle(GetChild(i));
    if (child == nullptr) continue;
    if (ChildForms::RemoveFromList(*list, child)) removed = true;
    if (child->RemoveDependentsFromList(list)) removed = true;
  }
  return removed;
}

bool QRNIdleForm::CanCheckOutDependents() {
  for (uint32_t i = 0; i < GetChildCount(); ++i) {
    QRNIdleForm* child = ChildIdle(GetChild(i));
    if (child == nullptr) continue;
    if (!child->IsNotCheckedOutByOther()) {
      ChildForms::ShowCheckedOutMessage(child);
      return false;
    }
    if (!child->CanCheckOutDependents()) return false;
  }
  return true;
}

bool QRNIdleForm::CheckOutWithDependents(QRNBitArrayFile* checkOutFile, QRNBitArrayFile* versionFile) {
  const ChildForms::SideFiles files(*this, checkOutFile, versionFile);
  bool ok = CheckOut(files.CheckOut(), files.Version());
  for (uint32_t i = 0; i < GetChildCount(); ++i) {
    QRNIdleForm* child = ChildIdle(GetChild(i));
    if (child != nullptr && !child->CheckOutWithDependents(files.CheckOut(), files.Version())) ok = false;
  }
  return ok;
}

bool QRNIdleForm::SetDeletedWithDependents(bool deleted, QRNBitArrayFile* checkOutFile, QRNBitArrayFile* versionFile) {
  const ChildForms::SideFiles files(*this, checkOutFile, versionFile);
  for (uint32_t i = 0; i < GetChildCount(); ++i) {
    QRNIdleForm* child = ChildIdle(GetChild(i));
    if (child == nullptr) continue;
    if (!child->CheckOut(files.CheckOut(), files.Version())) return false;
    child->SetDeleted(deleted);
    if (!child->SetDeletedWithDependents(deleted, files.CheckOut(), files.Version())) return false;
  }
  return true;
}

// ---- tree node ----

QRNIdleForm* QRNIdleForm::GetChild(uint32_t index) const {
  return index < GetChildCount() ? (*m_children)[index] : nullptr;
}

int32_t QRNIdleForm::GetChildIndex(const QRNIdleForm* idle) const {
  if (m_children == nullptr) return -1;
  const uint32_t index = m_children->IndexOf(const_cast<QRNIdleForm*>(idle));
  return index == ChildArray::kInvalidIndex ? -1 : int32_t(index);
}

QRNIdleForm::ChildArray* QRNIdleForm::GetOrCreateChildren() {
  if (m_children == nullptr) m_children = new ChildArray();
  return m_children;
}

bool QRNIdleForm::IsInSubtree(const QRNIdleForm* idle) const {
  if (idle == nullptr) return false;
  if (idle == this) return true;
  for (uint32_t i = 0; i < GetChildCount(); ++i) {
    const QRNIdleForm* child = GetChild(i);
    if (child != nullptr && child->IsInSubtree(idle)) return true;
  }
  return false;
}

void QRNIdleForm::AddChild(uint32_t index, QRNIdleForm* idle) {
  if (idle == nullptr) return;
  ChildArray* children = GetOrCreateChildren();
  if (index > children->GetSize()) index = children->GetSize();
  idle->m_parent = this;
  idle->m_previous = index > 0 ? (*children)[index - 1] : nullptr;
  if (index < children->GetSize() && (*children)[index] != nullptr) (*children)[index]->m_previous = idle;
  children->InsertAt(index, idle);
}

void QRNIdleForm::RemoveChildAt(uint32_t index) {
  if (index >= GetChildCount()) return;
  if (index + 1 < GetChildCount()) {
    QRNIdleForm* follower = (*m_children)[index + 1];
    if (follower != nullptr) follower->m_previous = index > 0 ? (*m_children)[index - 1] : nullptr;
  }
  m_children->RemoveRange(index, 1);
}

void QRNIdleForm::Detach() {
  IdleTreeManager* manager = IdleTreeManager::GetSingleton();
  if (IsLoose()) {
    manager->RemoveLooseIdle(this);
    m_idleFlags = uint8_t(m_idleFlags & ~kFlagLoose);
  } else if (m_parent != nullptr) {
    const int32_t index = m_parent->GetChildIndex(this);
    if (index < 0) return;
    QRNIdleForm* follower = m_parent->GetChild(uint32_t(index) + 1);
    m_parent->m_children->RemoveRange(uint32_t(index), 1);
    if (follower != nullptr) follower->m_previous = m_previous;
    m_parent = nullptr;
    m_previous = nullptr;
  } else {
    manager->RemoveActionRoot(this);
  }
}

void QRNIdleForm::CollectSubtree(QXTArray<QRNIdleForm*>& list) {
  if (IsDeleted()) return;
  if (HasAnimationEvent()) list.Add(this);
  for (uint32_t i = 0; i < GetChildCount(); ++i) {
    if (QRNIdleForm* child = ChildIdle(GetChild(i))) child->CollectSubtree(list);
  }
}

QRNIdleForm* QRNIdleForm::DeepCopy(QRNIdleForm* source) {
  if (source == nullptr) return nullptr;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNIdleForm* copy = handler != nullptr ? AsIdle(handler->CreateFormByType(kFormTypeIDLE)) : nullptr;
  if (copy == nullptr) return nullptr;
  copy->CopyForm(source);
  for (uint32_t i = 0; i < source->GetChildCount(); ++i) {
    QRNIdleForm* child = ChildIdle(source->GetChild(i));
    if (QRNIdleForm* childCopy = DeepCopy(child)) copy->AddChild(copy->GetChildCount(), childCopy);
  }
  return copy;
}

// ---- placement after a load ----

bool QRNIdleForm::InsertIntoTree() {
  IdleTreeManager* manager = IdleTreeManager::GetSingleton();
  // 1. Loose idles go to their graph's loose list.
  if (IsLoose()) {
    IdleTreeManager::IDLE_ANIM_ROOT* root = manager->GetOrCreateRootForIdle(this);
    if (root == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Failed to find loose idle array for '%s' (%08X)", GetFormEditorID(),
                    GetFormID());
      return false;
    }
    root->looseIdles.Add(this);
    return true;
  }
  const std::string description = Describe(this);
  auto dropLinks = [this]() {
    m_parent = nullptr;
    m_previous = nullptr;
  };
  // 2. The parent chain must not loop.
  if (m_parent != nullptr) {
    QXTHashMap<QRNIdleForm*, bool> visited(37);
    visited.Insert(this, true);
    uint32_t depth = 0;
    for (QRNIdleForm* parent = m_parent; parent != nullptr; parent = parent->m_parent) {
      if (visited.ContainsKey(parent)) {
        ReportWarning(WarningCategory::MasterFile, "Infinite loop detected in init for %s.", description.c_str());
        dropLinks();
        break;
      }
      visited.Insert(parent, true);
      // Too deep: kept with its links, outside the tree; reported at the
      // first level past the bound only (the ancestor reached is the root).
      if (++depth >= kMaxTreeDepth) {
        if (parent->m_parent == nullptr) {
          ReportWarning(WarningCategory::MasterFile,
                        "%s lies deeper than %u levels in its idle tree: it and the idles below it stay out of the tree.",
                        description.c_str(), kMaxTreeDepth);
        }
        return false;
      }
    }
    // 3. The previous chain must stay under the same parent and not loop.
    for (QRNIdleForm* previous = m_previous; m_parent != nullptr && previous != nullptr;
         previous = previous->m_previous) {
      const bool sameParent = previous->m_parent == m_parent;
      if (!sameParent || visited.ContainsKey(previous)) {
        ReportWarning(WarningCategory::MasterFile,
                      sameParent ? "Infinite loop detected in init for %s." : "Invalid prev idle detected in init for %s.",
                      description.c_str());
        dropLinks();
        break;
      }
      visited.Insert(previous, true);
    }
  }
  // 4. Under the parent, right after previous.
  if (m_parent != nullptr) {
    ChildArray* children = m_parent->GetOrCreateChildren();
    uint32_t index = children->GetSize();
    if (!IsDeleted()) {
      if (m_previous == nullptr) {
        index = 0;
      } else {
        const uint32_t at = children->IndexOf(m_previous);
        if (at != ChildArray::kInvalidIndex) index = at + 1;
      }
    }
    children->InsertAt(index, this);
    RepairFollowers(children, this);
    return true;
  }
  // 5. Without a parent only an action root has a place.
  if (manager->IsActionRoot(this, manager->GetRootFor(this))) return true;
  ReportWarning(WarningCategory::MasterFile, "Idle '%s' (%08X) has no parent and is not an action root.",
                GetFormEditorID(), GetFormID());
  if (IdleTreeManager::bFixDanglingIdles.GetBool()) {
    if (TryCheckOut()) {
      SetDeleted(true);
    } else {
      ReportWarning(WarningCategory::MasterFile, "-Could not delete");
    }
  }
  return false;
}

void QRNIdleForm::RepairFollowers(ChildArray* array, QRNIdleForm* start) {
  if (array == nullptr) return;
  // Each step places one follower, so the walk ends after at most size steps.
  for (uint32_t guard = 0; start != nullptr && guard <= array->GetSize(); ++guard) {
    // 1. Where start is, and which idle follows it.
    uint32_t startIndex = ChildArray::kInvalidIndex;
    QRNIdleForm* follower = nullptr;
    uint32_t followerIndex = 0;
    for (uint32_t i = 0; i < array->GetSize(); ++i) {
      QRNIdleForm* entry = (*array)[i];
      if (entry == start) startIndex = i;
      if (entry == nullptr || entry->GetFormType() != kFormTypeIDLE) continue;
      if (entry->m_previous == start && entry != start) {
        if (follower != nullptr) {
          ReportWarning(WarningCategory::MasterFile, "Multiple next idles for %s.", Describe(start).c_str());
          continue;
        }
        follower = entry;
        followerIndex = i;
      }
    }
    // 2. Nothing to move.
    if (startIndex == ChildArray::kInvalidIndex || follower == nullptr || followerIndex == startIndex + 1) return;
    // 3. The follower moves right after start.
    array->RemoveRange(followerIndex, 1);
    if (followerIndex < startIndex) --startIndex;
    array->InsertAt(startIndex + 1, follower);
    start = follower;
  }
}

bool QRNIdleForm::ValidateSiblingLinks(ChildArray* array) {
  const std::string description = Describe(this);
  // 1. The array must be the parent's.
  if (m_parent != nullptr && array != m_parent->m_children) {
    ReportWarning(WarningCategory::MasterFile, "Parent Array mismatch for %s", description.c_str());
    return false;
  }
  const uint32_t index = array != nullptr ? array->IndexOf(this) : ChildArray::kInvalidIndex;
  // 2. It must hold the idle.
  if (index == ChildArray::kInvalidIndex) {
    ReportWarning(WarningCategory::MasterFile, "Parent array does not contain %s", description.c_str());
    return false;
  }
  bool valid = true;
  // 3. Previous is the element before it.
  QRNIdleForm* before = index > 0 ? (*array)[index - 1] : nullptr;
  if (m_previous != nullptr && m_previous != before) {
    ReportWarning(WarningCategory::MasterFile, "Invalid prev idle on %s", description.c_str());
    m_previous = before;
    valid = false;
  }
  // 4. The children in turn.
  for (uint32_t i = 0; i < GetChildCount(); ++i) {
    QRNIdleForm* child = ChildIdle(GetChild(i));
    if (child != nullptr && !child->ValidateSiblingLinks(m_children)) valid = false;
  }
  return valid;
}
