/*
 * Ties a branch node to one story event and carries that event through loading, linking, comparing
 * and saving. The event has two forms: the raw ID that Load leaves in m_eventID, and the registry
 * entry in m_event once the node is linked. GetEventCode and SaveNodeData accept either, so they
 * also work on a node that has not been through InitItem.
 */
#include "QRNShared/QRNForms/Quests/VLTStoryManagerEventNode.h"

#include "QRNShared/Events/VLTStoryEventManager.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QuillenStory/VLTStoryManager.h"
#include "QXMain/MessageHandler.h"

VLTStoryManagerEventNode::VLTStoryManagerEventNode() : VLTStoryManagerBranchNode(kFormTypeSMEN) {}

VLTStoryManagerEventNode::~VLTStoryManagerEventNode() {
  // A node that leaves the data leaves the story manager's event map too.
  VLTStoryManager::GetSingleton().ForgetEventNode(this);
}

void VLTStoryManagerEventNode::InitFormData() {
  VLTStoryManagerBranchNode::InitFormData();
  m_event = nullptr;
  m_eventID = 0;
}

// Only the conditions: the children array goes with the object.
void VLTStoryManagerEventNode::FreeFormData() { VLTStoryManagerNodeBase::FreeFormData(); }

bool VLTStoryManagerEventNode::Load(QRNFile* file) {
  // LoadCommon stops at the ENAM chunk and leaves it current, which is why the chunk can be read
  // below without a search.
  if (file == nullptr || file->GetFormType() != kFormTypeSMEN) return false;
  if (!LoadCommon(file)) return false;
  uint32_t value = 0;
  if (file->GetChunkType() == kENAM && file->GetChunkSize() == 4 && file->GetChunkDataUInt32(&value)) {
    m_eventID = value;
    m_event = nullptr;
  }
  return true;
}

void VLTStoryManagerEventNode::InitItem() {
  if (IsInitialized()) return;
  VLTStoryManagerNodeBase::InitItem();
  const uint32_t id = m_eventID;
  // The raw ID is spent here whether or not the event is found. An unknown ID therefore leaves
  // neither form of the event, and GetEventCode answers kNoEvent. An ID of 0 skips the lookup and
  // ends in the same warning.
  m_eventID = 0;
  const VLTStoryEventData* event = id != 0 ? VLTStoryEventManager::FindEvent(id) : nullptr;
  if (event == nullptr) {
    m_event = nullptr;
    ReportWarning(WarningCategory::AI, "Unknown event ID %08X in Event Node %08X\n", id, GetFormID());
  } else {
    VLTStoryManager::GetSingleton().RegisterEventNode(event, this);
  }
  SetInitialized(true);
}

void VLTStoryManagerEventNode::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTStoryManagerEventNode*>(source);
  if (other == nullptr || other == this) return;
  // Copies what the node base holds; the children stay with the source, because a child has one
  // parent.
  VLTStoryManagerBranchNode::CopyForm(other);
  m_event = other->m_event;
  m_eventID = other->m_eventID;
}

bool VLTStoryManagerEventNode::IsDifferentForm(QRNForm* other) {
  auto* node = dynamic_cast<VLTStoryManagerEventNode*>(other);
  if (node == nullptr || VLTStoryManagerBranchNode::IsDifferentForm(node)) return true;
  // Comparing codes and not pointers lets a node still holding raw ID 5 match a linked one whose
  // event has m_id 5.
  return GetEventCode() != node->GetEventCode();
}

void VLTStoryManagerEventNode::SaveNodeData() {
  // An event node always hangs under the root.
  if (GetParent() == nullptr && GetParentID() == 0) SetParent(VLTStoryManager::GetSingleton().GetRoot());
  // Has to follow the SetParent above, since the base writes the parent's form ID. A node that
  // still has a raw parent ID keeps it and is not moved to the root.
  VLTStoryManagerBranchNode::SaveNodeData();
  AddUInt32Chunk(kENAM, m_event != nullptr ? m_event->m_id : m_eventID, false);
}

const char* VLTStoryManagerEventNode::GetFormEditorID() const {
  if (!IsInitialized()) return "(Uninitialized event node)";
  return m_event != nullptr ? m_event->GetName() : "(No event)";
}

uint32_t VLTStoryManagerEventNode::GetEventCode() const {
  if (m_event != nullptr) return m_event->m_id;
  // The raw ID counts only before InitItem; an initialized node without an event gives kNoEvent,
  // as does a raw ID of 0.
  return !IsInitialized() && m_eventID != 0 ? m_eventID : kNoEvent;
}
