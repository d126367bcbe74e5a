/*
 * Holds a link between two NPCs, parent and child, with a level and an optional association type,
 * and supplies the pair lookup, text export and list view built on such links. Load reads only raw
 * form IDs from the record; InitItem later turns them into pointers and clears the IDs, so a link
 * lives in one of two states. The setters, CopyForm, SaveData and IsDifferentForm therefore handle
 * each pointer together with its stored ID. Lookup, export and list work on the pointers alone, so
 * they see a relationship's ends only after InitItem has run or a setter has been used.
 */
#include "QRNShared/QRNForms/Character/VLTRelationship.h"

#include <cstdio>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTAssociationType.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXString.h"
#include "QXSystem/QXFile.h"
#include "QXMain/MessageHandler.h"

namespace {

// Indexed by the level number, so the order matters: level 0 gives "Lover" and level 3 gives
// "Friend". The export writes these strings too.
constexpr const char* kRelationshipLevelNames[VLTRelationship::kLevelCount] = {
    "Lover", "Ally", "Confidant", "Friend", "Acquaintance", "Rival", "Foe", "Enemy", "Archnemesis"};

// Resolves one stored NPC ID of the relationship (AI warnings as the load asks).
QRNForm* ResolveRelationshipNPC(VLTRelationship* relationship, uint32_t storedID) {
  // Zero means that no NPC was stored, which is not worth a warning.
  if (storedID == 0) return nullptr;
  uint32_t id = 0;
  QRNForm* npc = ObjectFormLinks::Resolve(relationship, storedID, kFormTypeNPC_, id);
  if (npc == nullptr) {
    // The warning prints the ID that Resolve filled in, not the stored one that was passed to it.
    ReportWarning(WarningCategory::AI, "RELATIONSHIP: Unable to find NPC (%08X) for relationship '%s' (%08X)", id,
                  relationship->GetFormEditorID(), relationship->GetFormID());
    return nullptr;
  }
  // An NPC that is not unique only earns a warning; the link is still made and returned.
  if (!IsUniqueActorBase(npc)) {
    ReportWarning(WarningCategory::AI,
                  "RELATIONSHIP: NPC '%s' (%08X) is not unique. Relationship '%s' (%08X) may inadvertently apply to "
                  "multiple actors.",
                  npc->GetFormEditorID(), npc->GetFormID(), relationship->GetFormEditorID(),
                  relationship->GetFormID());
  }
  return npc;
}

// Picks the title for one end by that NPC's sex. Gives null when the type or the NPC is missing,
// so callers need a fallback text.
const char* RelationshipTitle(const VLTAssociationType* type, const QRNForm* npc, uint32_t role) {
  if (type == nullptr || npc == nullptr) return nullptr;
  return type->GetTitle(role, IsFemaleActorBase(npc) ? VLTAssociationType::kFemale : VLTAssociationType::kMale);
}

}  // namespace

// Builds a key that is the same whichever way round the two NPCs are given: the smaller form ID
// fills the low 32 bits, the larger the high 32. IDs 0x14 and 0x0A, in either order, give
// 0x000000140000000A. A null argument is reported and gives 0.
uint64_t GetRelationshipKey(const QRNForm* a, const QRNForm* b) {
  if (a == nullptr || b == nullptr) {
    QX_REPORT("NULL NPC passed to GetRelationshipKey");
    return 0;
  }
  const uint32_t first = a->GetFormID();
  const uint32_t second = b->GetFormID();
  const uint64_t low = first < second ? first : second;
  const uint64_t high = first < second ? second : first;
  return low | (high << 32);
}

VLTRelationship::VLTRelationship() {
  SetFormType(kFormTypeRELA);
  // Called from the constructor, so this class's own version runs even if a derived class
  // overrides it.
  InitFormData();
}

// The forms named may be gone already when the relationship goes: no user records are touched.
VLTRelationship::~VLTRelationship() = default;

void VLTRelationship::InitFormData() {
  m_relationshipFlags = kDefaultFlags;
  m_parent = nullptr;
  m_child = nullptr;
  m_associationType = nullptr;
  m_parentID = m_childID = m_associationTypeID = 0;
}

bool VLTRelationship::Load(QRNFile* file) {
  // Checked before anything is read, so a record of another type leaves the object untouched.
  if (file == nullptr || file->GetFormType() != kFormTypeRELA) return false;
  ReadRecordHeader(file);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kDATA: {
        const uint8_t* data = file->GetChunkPointer();
        const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
        // Each whole word the sub-record holds; the rest keep their values.
        uint32_t* fields[4] = {&m_parentID, &m_childID, &m_relationshipFlags, &m_associationTypeID};
        // A short sub-record fills only the words that fit whole. With 10 bytes, the parent (ends
        // at 4) and child (ends at 8) are read, and the loop stops at the flags, which would end
        // at 12. A missing chunk has size 0 and changes nothing.
        for (uint32_t i = 0; i < 4 && 4 * i + 4 <= size; ++i) {
          *fields[i] = QRNRecordBuffer::GetUInt32(data + 4 * i, swapped);
          // A freshly read ID makes the old pointer stale. It has to be null as well, because
          // InitItem resolves an ID only where the pointer is null.
          if (i == 0) m_parent = nullptr;
          if (i == 1) m_child = nullptr;
          if (i == 3) m_associationType = nullptr;
        }
        break;
      }
      default: break;
    }
  }
  return true;
}

void VLTRelationship::SaveData() {
  BeginRecord();
  // Same word order as the field table in Load: parent, child, flags, association type. The two
  // must change together or records will be read into the wrong fields.
  uint32_t words[4] = {ObjectFormLinks::IDOf(m_parent, m_parentID), ObjectFormLinks::IDOf(m_child, m_childID),
                       m_relationshipFlags,
                       ObjectFormLinks::IDOf(static_cast<QRNForm*>(m_associationType), m_associationTypeID)};
  AddFourWordChunk(kDATA, words, false);
  EndRecord();
}

// Turns the stored IDs into pointers, once per object. A link that already has a pointer, for
// instance from a setter, keeps it and its ID is not looked up.
void VLTRelationship::InitItem() {
  if (IsInitialized()) return;
  if (m_parent == nullptr && m_parentID != 0) m_parent = ResolveRelationshipNPC(this, m_parentID);
  // Cleared whether or not the lookup succeeded; from here on the pointer alone describes the
  // link.
  m_parentID = 0;
  if (m_child == nullptr && m_childID != 0) m_child = ResolveRelationshipNPC(this, m_childID);
  m_childID = 0;
  if (m_associationType == nullptr && m_associationTypeID != 0) {
    uint32_t id = 0;
    m_associationType = static_cast<VLTAssociationType*>(
        ObjectFormLinks::Resolve(this, m_associationTypeID, kFormTypeASTP, id));
    if (m_associationType == nullptr) {
      ReportWarning(WarningCategory::AI,
                    "RELATIONSHIP: Unable to find Association Type (%08X) for relationship '%s' (%08X)", id,
                    GetFormEditorID(), GetFormID());
    }
  }
  m_associationTypeID = 0;
  SetInitialized(true);
}

void VLTRelationship::SetParent(QRNForm* npc) {
  ObjectFormLinks::Replace(m_parent, npc, this);
  // The new pointer replaces any ID still waiting, so InitItem cannot bring the old link back,
  // even when the parent is set to null.
  m_parentID = 0;
}

void VLTRelationship::SetChild(QRNForm* npc) {
  ObjectFormLinks::Replace(m_child, npc, this);
  m_childID = 0;
}

void VLTRelationship::SetAssociationType(VLTAssociationType* type) {
  // Replace works on a QRNForm pointer, and the member has a more derived pointer type, so a local
  // stands in for it and the member is assigned separately below.
  QRNForm* slot = m_associationType;
  ObjectFormLinks::Replace(slot, type, this);
  m_associationType = type;
  m_associationTypeID = 0;
}

void VLTRelationship::CopyForm(QRNForm* source) {
  if (source == nullptr || source == this || source->GetFormType() != kFormTypeRELA) return;
  auto* other = dynamic_cast<VLTRelationship*>(source);
  if (other == nullptr) return;
  CopyComponents(other);
  SetParent(other->m_parent);
  // Must follow SetParent, which zeroes the ID. Copying it afterwards carries over a link that the
  // source has not resolved yet. The child and the association type follow the same order.
  m_parentID = other->m_parentID;
  SetChild(other->m_child);
  m_childID = other->m_childID;
  SetAssociationType(other->m_associationType);
  m_associationTypeID = other->m_associationTypeID;
  m_relationshipFlags = other->m_relationshipFlags;
}

bool VLTRelationship::IsDifferentForm(QRNForm* other) {
  auto* relationship = dynamic_cast<VLTRelationship*>(other);
  // A null form or one of another class fails the cast and counts as different.
  if (relationship == nullptr || CompareComponents(relationship)) return true;
  return ObjectFormLinks::IDOf(m_parent, m_parentID) !=
             ObjectFormLinks::IDOf(relationship->m_parent, relationship->m_parentID) ||
         ObjectFormLinks::IDOf(m_child, m_childID) !=
             ObjectFormLinks::IDOf(relationship->m_child, relationship->m_childID) ||
         m_associationType != relationship->m_associationType ||
         m_associationTypeID != relationship->m_associationTypeID ||
         m_relationshipFlags != relationship->m_relationshipFlags;
}

void VLTRelationship::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  // The same form can fill more than one slot, so each is tested on its own rather than stopping
  // at the first match.
  if (m_parent == deletedForm) m_parent = nullptr;
  if (m_child == deletedForm) m_child = nullptr;
  if (m_associationType == deletedForm) m_associationType = nullptr;
}

bool VLTRelationship::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  // Empty links pass. The first form that cannot be checked in settles the answer, while
  // ReportFormReferences goes through all three links to build the message.
  for (QRNForm* form : {m_parent, m_child, static_cast<QRNForm*>(m_associationType)}) {
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

void VLTRelationship::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  ObjectFormLinks::AppendFailing(m_parent, this, list, "NPC (%08X) '%s', ", message);
  ObjectFormLinks::AppendFailing(m_child, this, list, "NPC (%08X) '%s', ", message);
  ObjectFormLinks::AppendFailing(m_associationType, this, list, "Assoc Type (%08X) '%s', ", message);
}

const char* VLTRelationship::GetLevelName(uint32_t level) {
  // A level out of range gives an empty string, never null, so callers can append or print the
  // result directly.
  return level < kLevelCount ? kRelationshipLevelNames[level] : "";
}

const char* VLTRelationship::GetParentTitle() const {
  return RelationshipTitle(m_associationType, m_parent, VLTAssociationType::kParent);
}

const char* VLTRelationship::GetChildTitle() const {
  return RelationshipTitle(m_associationType, m_child, VLTAssociationType::kChild);
}

// Walks through the loaded relationships and returns the first whose pair matches, regardless of
// which NPC is parent and which is child. The cost grows with the number of relationships.
VLTRelationship* VLTRelationship::FindRelationship(const QRNForm* a, const QRNForm* b) {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (a == nullptr || b == nullptr || handler == nullptr) return nullptr;
  const uint64_t key = GetRelationshipKey(a, b);
  const uint32_t count = handler->GetFormCount(kFormTypeRELA);
  for (uint32_t i = 0; i < count; ++i) {
    auto* relationship = dynamic_cast<VLTRelationship*>(handler->GetFormAt(kFormTypeRELA, i));
    // Skipped before the key is built, since GetRelationshipKey would report a null end as an
    // error and return 0.
    if (relationship == nullptr || relationship->m_parent == nullptr || relationship->m_child == nullptr) continue;
    if (GetRelationshipKey(relationship->m_parent, relationship->m_child) == key) return relationship;
  }
  return nullptr;
}

namespace {

// "NPC\tVOICE\t" for one end of a relationship, "NONE\tNONE\t" without the NPC.
void AppendRelationshipEnd(QXString& line, const QRNForm* npc) {
  if (npc == nullptr) {
    // Two placeholders and two tabs, the same number of columns as a present NPC, so that later
    // columns stay aligned.
    line.Append("NONE\tNONE\t");
    return;
  }
  const auto* actor = dynamic_cast<const QRNNPC*>(npc);
  const QRNForm* voice = actor != nullptr ? actor->GetVoiceType() : nullptr;
  line.Append(npc->GetFormEditorID());
  line.Append("\t");
  line.Append(voice != nullptr ? voice->GetFormEditorID() : "NONE");
  line.Append("\t");
}

}  // namespace

// Writes one line per relationship with seven tab-separated columns: editor ID, parent, parent's
// voice, child, child's voice, level, association type. A line with no child and no type ends in
// "NONE", "NONE", the level name, "NONE".
void VLTRelationship::WriteRelationshipExport(QXFile* file) {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (file == nullptr || handler == nullptr) return;
  const uint32_t count = handler->GetFormCount(kFormTypeRELA);
  for (uint32_t i = 0; i < count; ++i) {
    auto* relationship = dynamic_cast<VLTRelationship*>(handler->GetFormAt(kFormTypeRELA, i));
    if (relationship == nullptr) continue;
    QXString line(relationship->GetFormEditorID());
    line.Append("\t");
    AppendRelationshipEnd(line, relationship->m_parent);
    AppendRelationshipEnd(line, relationship->m_child);
    line.Append(GetLevelName(relationship->GetLevel()));
    line.Append("\t");
    line.Append(relationship->m_associationType != nullptr ? relationship->m_associationType->GetFormEditorID() : "NONE");
    line.Append("\r\n");
    file->WriteString(line, false);
  }
}

void VLTRelationship::FillNPCRelationshipList(HWND list, const QRNForm* npc) {
  if (list == nullptr) return;
  // A zero mask makes the control apply the whole style set, so extended styles not listed here
  // are switched off.
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES | LVS_EX_GRIDLINES);
  // Deletes the first column until the control reports failure, so filling the same list again
  // does not pile up columns.
  while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
  }
  RECT client = {};
  GetClientRect(list, &client);
  // Leaves room for the vertical scroll bar, so its appearance does not push the columns past the
  // edge. A client width of 517 with a 17 pixel bar leaves 500, split into 300, 100 and 100.
  const float width = float(client.right - client.left - GetSystemMetrics(SM_CXVSCROLL));
  const struct {
    const char* title;
    float share;
  } columns[] = {{"NPC关系", 0.6f}, {"身分", 0.2f}, {"类型", 0.2f}};
  for (int i = 0; i < 3; ++i) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = LVCFMT_LEFT;
    column.cx = int(width * columns[i].share);
    column.pszText = const_cast<char*>(columns[i].title);
    SendMessageA(list, LVM_INSERTCOLUMNA, WPARAM(i), reinterpret_cast<LPARAM>(&column));
  }
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  // Without an NPC the list still ends up with its headings and no rows.
  if (npc == nullptr || handler == nullptr) return;
  int row = 0;
  const uint32_t count = handler->GetFormCount(kFormTypeRELA);
  for (uint32_t i = 0; i < count; ++i) {
    auto* relationship = dynamic_cast<VLTRelationship*>(handler->GetFormAt(kFormTypeRELA, i));
    if (relationship == nullptr || relationship->IsDeleted() || relationship->m_parent == nullptr ||
        relationship->m_child == nullptr) {
      continue;
    }
    if (relationship->m_parent->GetFormID() != npc->GetFormID() && relationship->m_child->GetFormID() != npc->GetFormID()) {
      continue;
    }
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    // Counted apart from the loop index, because skipped relationships must not leave gaps in the
    // row numbers.
    item.iItem = row++;
    // The control asks for the text when it draws, and GetNPCRelationshipListText answers from the
    // pointer in lParam. That pointer is not owned by the row, so the relationship must outlive
    // it.
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.lParam = reinterpret_cast<LPARAM>(relationship);
    SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
  }
}

// Answers the text request for one cell of the list made by FillNPCRelationshipList; npc should be
// the one the list was filled for, as it decides which end counts as the other. Requests without a
// text buffer are ignored.
void VLTRelationship::GetNPCRelationshipListText(NMLVDISPINFOA* info, const QRNForm* npc) {
  if (info == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.pszText == nullptr ||
      info->item.cchTextMax <= 0) {
    return;
  }
  const auto* relationship = reinterpret_cast<const VLTRelationship*>(info->item.lParam);
  if (relationship == nullptr) return;
  const bool isParent = npc != nullptr && relationship->m_parent != nullptr &&
                        relationship->m_parent->GetFormID() == npc->GetFormID();
  const char* text = "";
  if (info->item.iSubItem == 0) {
    // Shows the opposite end: if npc is the parent, the child is named, otherwise the parent.
    const QRNForm* other = isParent ? relationship->m_child : relationship->m_parent;
    text = other != nullptr ? other->GetFormEditorID() : "";
  } else if (info->item.iSubItem == 1) {
    text = GetLevelName(relationship->GetLevel());
  } else if (info->item.iSubItem == 2) {
    // The title belongs to npc's own role, while the first column names the other end. A missing
    // type, a null title or an empty one all end up as "UNNAMED".
    const char* title = relationship->m_associationType == nullptr ? nullptr
                        : isParent                                 ? relationship->GetParentTitle()
                                                                   : relationship->GetChildTitle();
    text = title != nullptr && title[0] != '\0' ? title : "UNNAMED";
  }
  // Cuts long text to the control's buffer and always terminates it; the check above guarantees a
  // size of at least 1.
  std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", text);
}
