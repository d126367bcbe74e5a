/*
 * Loads, links, saves and edits the part that story manager nodes have in common. Load stores the
 * parent and previous sibling as raw form IDs, and InitItem later turns them into pointers,
 * initializing those two nodes first so that the parent's child list comes out in order whichever
 * node is visited first. The parent walks (WouldCloseLoop and GetEventID) go through LookupParent,
 * which understands both states, so they can cross linked and unlinked nodes. Derived classes add
 * their own chunks after the common ones and extend the dialog calls.
 */
#include "QRNShared/QRNForms/Quests/VLTStoryManagerNodeBase.h"

#include "Platform/Win32/Win32.h"

#include <vector>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerBranchNode.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerEventNode.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kNodeCITC = MakeChunkID("CITC");

}  // namespace

VLTStoryManagerNodeBase::VLTStoryManagerNodeBase() { InitDefaults(); }

bool VLTStoryManagerNodeBase::ReadWord(QRNFile* file, uint32_t& value) {
  if (file->GetChunkSize() != 4) return false;
  return file->GetChunkDataUInt32(&value);
}

VLTStoryManagerNodeBase::~VLTStoryManagerNodeBase() = default;

// Shared by the constructor and InitFormData. It resets the links, flags and count and names this
// node as owner of the conditions, but does not empty the condition list; ClearConditions does
// that.
void VLTStoryManagerNodeBase::InitDefaults() {
  m_parent = nullptr;
  m_previousSibling = nullptr;
  m_parentID = 0;
  m_previousSiblingID = 0;
  m_nodeFlags = 0;
  m_maxConcurrentQuests = 0;
  m_conditions.SetOwner(this);
}

void VLTStoryManagerNodeBase::ClearConditions() { m_conditions.ClearAllItems(); }

void VLTStoryManagerNodeBase::InitFormData() {
  QRNForm::InitFormData();
  InitDefaults();
}

void VLTStoryManagerNodeBase::FreeFormData() {
  ClearConditions();
  QRNForm::FreeFormData();
}

bool VLTStoryManagerNodeBase::Load(QRNFile* file) { return LoadCommon(file); }

bool VLTStoryManagerNodeBase::LoadCommon(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  // Chunk type 0 marks the end of the record. Common chunks may come in any order, but one that
  // follows the first ENAM, MNAM or QNAM is not read here.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    uint32_t value = 0;
    switch (code) {
      case kNodeCITC: m_conditions.LoadCounted(file); break;
      // Attached scripts and bounds are accepted; a node keeps and writes neither.
      case kVMAD: break;
      case kOBND: break;
      case kEDID: LoadEditorIDChunk(file); break;
      case kDNAM:
        if (ReadWord(file, value)) m_nodeFlags = value;
        break;
      case kPNAM:
        if (ReadWord(file, value)) m_parentID = value;
        break;
      case kSNAM:
        if (ReadWord(file, value)) m_previousSiblingID = value;
        break;
      case kXNAM:
        if (ReadWord(file, value)) m_maxConcurrentQuests = value;
        break;
      // Returns without NextChunk, so the derived Load finds this chunk current. Running out of
      // chunks also returns true, so a derived Load has to test the chunk type itself.
      case kENAM:
      case kMNAM:
      case kQNAM: return true;
      default: break;
    }
  }
  return true;
}

void VLTStoryManagerNodeBase::SaveData() {
  BeginRecord();
  SaveNodeData();
  EndRecord();
}

void VLTStoryManagerNodeBase::SaveNodeData() {
  // A node saved before InitItem has no pointers yet, so its raw IDs are written back. Once
  // linked, the pointer decides, which picks up a parent changed through SetParent.
  const uint32_t parentID = m_parent != nullptr ? m_parent->GetFormID() : m_parentID;
  const uint32_t siblingID = m_previousSibling != nullptr ? m_previousSibling->GetFormID() : m_previousSiblingID;
  // The derived classes append their ENAM, MNAM or QNAM after these chunks; LoadCommon stops at
  // the first of those, so the common part has to be written first.
  AddUInt32Chunk(kPNAM, parentID, false);
  AddUInt32Chunk(kSNAM, siblingID, false);
  m_conditions.SaveCounted();
  AddUInt32Chunk(kDNAM, m_nodeFlags, false);
  AddUInt32Chunk(kXNAM, m_maxConcurrentQuests, false);
}

VLTStoryManagerBranchNode* VLTStoryManagerNodeBase::LookupParent(const VLTStoryManagerNodeBase* node) {
  // An initialized node without a parent really has none: its raw ID is already cleared. Before
  // that, the raw ID is resolved against the node's own file, and a form that is not a branch
  // gives null.
  if (node->m_parent != nullptr || node->IsInitialized()) return node->m_parent;
  if (node->m_parentID == 0) return nullptr;
  uint32_t id = node->m_parentID;
  ResolveFormIDLoadOrder(id, node->GetLastFile());
  return dynamic_cast<VLTStoryManagerBranchNode*>(QRNForm::LookupByID(id));
}

bool VLTStoryManagerNodeBase::WouldCloseLoop(const VLTStoryManagerBranchNode* parent) const {
  // Data can hold a loop higher up that does not include this node. Remembering the visited nodes
  // ends the walk there, where testing for this alone would run forever.
  std::vector<const VLTStoryManagerNodeBase*> visited;
  for (const VLTStoryManagerNodeBase* node = parent; node != nullptr; node = LookupParent(node)) {
    if (node == this) return true;
    for (const VLTStoryManagerNodeBase* seen : visited) {
      if (seen == node) return false;  // a loop above that does not pass through this node
    }
    visited.push_back(node);
  }
  return false;
}

void VLTStoryManagerNodeBase::InitItem() {
  if (IsInitialized()) return;
  // 1. Conditions; marked at once so that cycles in the links end.
  m_conditions.InitItems(this);
  SetInitialized(true);

  // 2. The parent and previous sibling; a form of the wrong type, or a parent
  //    that lies below this node, counts as missing.
  VLTStoryManagerBranchNode* parent = nullptr;
  // Kept because m_parentID is cleared below, before the warnings are chosen. It tells a node that
  // named a parent which could not be used from one that named none.
  const uint32_t rawParentID = m_parentID;
  uint32_t parentID = m_parentID;
  if (parentID != 0) {
    ResolveFormIDLoadOrder(parentID, GetLastFile());
    parent = dynamic_cast<VLTStoryManagerBranchNode*>(QRNForm::LookupByID(parentID));
    // If A names B as parent and B names A, initializing A first walks B, then A, and drops A's
    // parent. B then finds A initialized without a parent and links to it, so just one link of the
    // loop is cut.
    if (parent != nullptr && WouldCloseLoop(parent)) parent = nullptr;
  }
  VLTStoryManagerNodeBase* sibling = nullptr;
  uint32_t siblingID = m_previousSiblingID;
  if (siblingID != 0) {
    ResolveFormIDLoadOrder(siblingID, GetLastFile());
    sibling = dynamic_cast<VLTStoryManagerNodeBase*>(QRNForm::LookupByID(siblingID));
    if (sibling == this) sibling = nullptr;
  }
  // Set before the recursion below, which may come back to this node or walk through it:
  // LookupParent relies on m_parent once the node is marked initialized.
  m_parent = parent;
  m_previousSibling = sibling;
  m_parentID = 0;
  m_previousSiblingID = 0;

  // 3. The parent and the sibling first, so that a sibling is in place before its follower.
  if (parent != nullptr) parent->InitItem();
  // For children A, B, C linked in that order, visiting C first initializes B, which initializes
  // A. They enter the list as A, B, C.
  if (sibling != nullptr) sibling->InitItem();

  // 4. A sibling that names nothing.
  if (siblingID != 0 && sibling == nullptr) {
    if (parent != nullptr) {
      ReportWarning(WarningCategory::MasterFile,
                    "Missing sibling %08X found in story manager node '%s' %08X under parent node '%s' (%08X).",
                    siblingID, GetFormEditorID(), GetFormID(), parent->GetFormEditorID(), parent->GetFormID());
    } else {
      ReportWarning(WarningCategory::MasterFile,
                    "Missing sibling %08X found in story manager node '%s' %08X under UNKNOWN parent node.", siblingID,
                    GetFormEditorID(), GetFormID());
    }
  }

  if (parent != nullptr) {
    // 5. Among the parent's children just after the sibling (at the end when
    //    the sibling is not one of them); the stored links stand.
    parent->AddFormUser(this);
    // An event node becomes a user of its parent but is not put among its children here.
    if (dynamic_cast<VLTStoryManagerEventNode*>(this) == nullptr) {
      // Two followers of one sibling are both put right behind it: if B and then D name A, the
      // list becomes A, D, B. Without a sibling in the list the node goes to the end.
      const int32_t siblingIndex = sibling != nullptr ? parent->IndexOfChild(sibling) : -1;
      parent->InsertChild(this, siblingIndex >= 0 ? siblingIndex + 1 : -1, false);
    }
    if (sibling != nullptr) sibling->AddFormUser(this);
  } else if (rawParentID != 0) {
    // 6. No parent.
    ReportWarning(WarningCategory::MasterFile, "Missing node parent %08X found in story manager node '%s' %08X.",
                  parentID, GetFormEditorID(), GetFormID());
  } else if (GetFormID() == 0 || GetFormID() > kLastReservedFormID) {
    ReportWarning(WarningCategory::MasterFile, "Story manager node '%s' %08X has no parent.", GetFormEditorID(),
                  GetFormID());
  }
}

void VLTStoryManagerNodeBase::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTStoryManagerNodeBase*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_conditions.CopyFrom(other->m_conditions, this);
  m_maxConcurrentQuests = other->m_maxConcurrentQuests;
  m_nodeFlags = other->m_nodeFlags;
  // Copies the links alone: the parent's child list is not touched and no form user is added.
  m_parent = other->m_parent;
  m_parentID = other->m_parentID;
  m_previousSibling = other->m_previousSibling;
  m_previousSiblingID = other->m_previousSiblingID;
}

bool VLTStoryManagerNodeBase::IsDifferentForm(QRNForm* other) {
  auto* node = dynamic_cast<VLTStoryManagerNodeBase*>(other);
  if (node == nullptr) return true;
  // Parent and sibling are left out, so moving a node does not by itself make it different.
  return CompareComponents(node) || m_conditions.IsDifferent(node->m_conditions) ||
         m_maxConcurrentQuests != node->m_maxConcurrentQuests || m_nodeFlags != node->m_nodeFlags;
}

void VLTStoryManagerNodeBase::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  m_conditions.RemoveFormReferences(deletedForm);
}

uint32_t VLTStoryManagerNodeBase::GetEventID() const {
  std::vector<const VLTStoryManagerNodeBase*> visited;
  // Starts at this node, so an event node answers for itself. The nearest event node decides, even
  // when its answer is kNoEvent.
  for (const VLTStoryManagerNodeBase* node = this; node != nullptr; node = LookupParent(node)) {
    for (const VLTStoryManagerNodeBase* seen : visited) {
      if (seen == node) return kNoEvent;
    }
    visited.push_back(node);
    if (const auto* eventNode = dynamic_cast<const VLTStoryManagerEventNode*>(node)) return eventNode->GetEventCode();
  }
  return kNoEvent;
}

void VLTStoryManagerNodeBase::LoadNodeDialog(HWND panel) {
  const bool editable = IsNotCheckedOutByOther();
  SetDlgItemTextA(panel, kEditorIDEdit, GetFormEditorID());
  m_conditions.FillConditionsPanel(panel, true);
  // Filled even for nodes whose edit is hidden below, because GetNodeDialog reads it back for
  // every node; the stored maximum survives that way.
  SetDlgItemInt(panel, kMaxConcurrentEdit, m_maxConcurrentQuests, FALSE);
  CheckDlgButton(panel, kRandomRadio, (m_nodeFlags & kFlagRandom) != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(panel, kStackedRadio, (m_nodeFlags & kFlagRandom) == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(panel, kWarnCheck, (m_nodeFlags & kFlagWarnIfNoChildQuestStarted) != 0 ? BST_CHECKED : BST_UNCHECKED);
  for (int id : {kRandomRadio, kStackedRadio, kWarnCheck, kEditorIDEdit}) {
    EnableWindow(GetDlgItem(panel, id), editable ? TRUE : FALSE);
  }
  // Branch and event nodes have neither the quest counts nor the quest-node flags.
  for (int id : {kMaxConcurrentCheck, kMaxConcurrentEdit, kNumberToRunCheck, kNumberToRunEdit,
                 kDoAllBeforeRepeatingCheck, kSharesEventCheck}) {
    ShowWindow(GetDlgItem(panel, id), SW_HIDE);
  }
}

void VLTStoryManagerNodeBase::GetNodeDialog(HWND panel) {
  // An event node is named by its event: the edit only shows that name.
  if (GetFormType() != kFormTypeSMEN) {
    // Longer text is cut to 259 characters and the terminator.
    char editorID[260] = "";
    GetDlgItemTextA(panel, kEditorIDEdit, editorID, sizeof editorID);
    SetEditorID(editorID);
  }
  // Text that is not a number reads as 0.
  m_maxConcurrentQuests = GetDlgItemInt(panel, kMaxConcurrentEdit, nullptr, FALSE);
  const uint32_t shown = kFlagRandom | kFlagWarnIfNoChildQuestStarted;
  // Bits without a control here are carried over. With flags 0x20003, the random button off and
  // the warning box on, 0x20000 is kept, 0x2 is added and the result is 0x20002.
  uint32_t flags = m_nodeFlags & ~shown;
  if (IsDlgButtonChecked(panel, kRandomRadio) == BST_CHECKED) flags |= kFlagRandom;
  if (IsDlgButtonChecked(panel, kWarnCheck) == BST_CHECKED) flags |= kFlagWarnIfNoChildQuestStarted;
  m_nodeFlags = flags;
}

bool VLTStoryManagerNodeBase::HandleNodeDialogMessage(HWND panel, uint32_t message, WPARAM wParam, LPARAM lParam) {
  intptr_t result = 0;
  if (m_conditions.HandleConditionsPanelMessage(panel, message, wParam, lParam, &result)) return true;
  if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
  // Each count check box: unchecked puts its edit back to the count's "none", checked lets it be edited.
  struct Pair {
    int check;
    int edit;
    uint32_t unchecked;
  };
  // The "none" values differ: 0 for the concurrent maximum, 1 for the number to run, which is also
  // what FreeFormData of the quest node resets to.
  for (const Pair& pair : {Pair{kMaxConcurrentCheck, kMaxConcurrentEdit, 0}, Pair{kNumberToRunCheck, kNumberToRunEdit, 1}}) {
    if (LOWORD(wParam) != pair.check) continue;
    const bool checked = IsDlgButtonChecked(panel, pair.check) == BST_CHECKED;
    if (!checked) SetDlgItemInt(panel, pair.edit, pair.unchecked, FALSE);
    EnableWindow(GetDlgItem(panel, pair.edit), checked ? TRUE : FALSE);
    return true;
  }
  return false;
}
