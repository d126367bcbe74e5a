/*
 * Loads, saves, resolves, copies and compares a recipe: container items, a condition list, a
 * created object with its count, and a bench keyword. The two links are held as a pointer or as an
 * ID still to be resolved. Load stores the ID, InitItem exchanges it for the pointer, and saving
 * and comparing use IDOf to read either state. The form is also recorded as a user of the forms it
 * names, so the order of steps in InitItem and CopyForm matters.
 */
#include "QRNShared/QRNForms/Objects/VLTConstructibleObject.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXMain/MessageHandler.h"

#include <string>

namespace {
constexpr uint32_t kRecipeCTDA = MakeChunkID("CTDA");
constexpr uint32_t kRecipeBNAM = MakeChunkID("BNAM");
constexpr uint32_t kRecipeNAM1 = MakeChunkID("NAM1");
}  // namespace

VLTConstructibleObject::VLTConstructibleObject() {
  // The base is built by its default constructor, so the recipe's own form type is set here.
  SetFormType(kFormTypeCOBJ);
  QRNContainer::InitComponent();
  m_conditions.SetOwner(this);
  InitFormData();
}

// The forms named may be gone already when the data is freed: no user records are touched.
VLTConstructibleObject::~VLTConstructibleObject() = default;

// Going through the setters clears the waiting IDs along with the pointers, so an earlier record's
// link cannot be resolved later.
void VLTConstructibleObject::InitFormData() {
  SetCreatedObject(nullptr);
  SetBenchKeyword(nullptr);
  // An override without NAM1 reads as a new record does.
  m_createdCount = 1;
  QRNContainer::InitComponent();
}

// Empties the two lists, items and conditions. The single links and the count are reset by
// InitFormData instead.
void VLTConstructibleObject::FreeFormData() {
  QRNContainer::ResetComponent();
  m_conditions.ClearAllItems();
  QRNForm::FreeFormData();
}

bool VLTConstructibleObject::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  // Without this InitItem would return early and leave the IDs read below unresolved.
  SetInitialized(false);
  QRNContainer::BeginRecord();  // a COED before this record's first CNTO is ignored
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    uint32_t id = 0;
    // The container is offered each sub-record first. When it accepts one there is nothing left to
    // do, so the branch is empty.
    if (QRNContainer::LoadChunk(file)) {
      // COCT, CNTO, COED
    } else if (code == kRecipeCTDA) {
      m_conditions.LoadItem(file);
    } else if (code == kCNAM) {
      if (file->GetChunkDataUInt32(&id)) {
        // Must come before the assignment, because the setter zeroes the ID. It also drops the old
        // pointer, which would otherwise keep InitItem from resolving the new ID.
        SetCreatedObject(nullptr);
        m_createdObjectID = id;
      }
    } else if (code == kRecipeBNAM) {
      if (file->GetChunkDataUInt32(&id)) {
        SetBenchKeyword(nullptr);
        m_benchKeywordID = id;
      }
    } else if (code == kRecipeNAM1) {
      // A one-byte NAM1 replaces only the count's first byte.
      const uint8_t* data = file->GetChunkPointer();
      // A null pointer counts as size 0, so neither branch below reads through it. Bytes after the
      // second are ignored.
      const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
      if (size >= 2) {
        m_createdCount = QRNRecordBuffer::GetUInt16(data, file->NeedsByteSwap());
      } else if (size == 1) {
        // The first byte is the high one in a swapped file and the low one otherwise. With the
        // count at 1 and a single byte 02, a swapped file gives 0x0201 (513) and an unswapped one
        // 0x0002 (2).
        m_createdCount = file->NeedsByteSwap() ? uint16_t((m_createdCount & 0x00FF) | data[0] << 8)
                                               : uint16_t((m_createdCount & 0xFF00) | data[0]);
      }
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    }
  }
  return true;
}

void VLTConstructibleObject::SaveData() {
  QRNForm::BeginRecord();
  QRNContainer::Save();
  m_conditions.SaveItems();
  // IDOf lets a recipe be saved before its links are resolved. An ID of 0 means no link, and its
  // sub-record is left out; the same holds for the keyword.
  const uint32_t created = ObjectFormLinks::IDOf(m_createdObject, m_createdObjectID);
  if (created != 0) AddUInt32Chunk(kCNAM, created, false);
  const uint32_t keyword = ObjectFormLinks::IDOf(m_benchKeyword, m_benchKeywordID);
  if (keyword != 0) AddUInt32Chunk(kRecipeBNAM, keyword, false);
  // Written for every recipe, even when the count is the default 1.
  AddShortChunk(kRecipeNAM1, m_createdCount, false);
  EndRecord();
}

void VLTConstructibleObject::InitItem() {
  if (IsInitialized()) return;
  // 1. The items and the conditions.
  QRNContainer::InitItem(this);
  m_conditions.InitItems(this);
  uint32_t id = 0;
  // 2. The created object: any bound object.
  if (m_createdObject == nullptr && m_createdObjectID != 0) {
    // The 0 names no particular form type, as several types are bound objects; the test that
    // follows does the narrowing.
    QRNForm* found = ObjectFormLinks::Resolve(this, m_createdObjectID, 0, id);
    if (found != nullptr && !found->IsBoundObject()) {
      // The lookup has already recorded this recipe as a user of the form, so a rejected form has
      // to lose that record before the pointer is dropped.
      found->RemoveFormUser(this);
      found = nullptr;
    }
    m_createdObject = found;
    if (found == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Could not find created item (%08X) on constructible object '%s' (%08X).",
                    id, GetFormEditorID(), GetFormID());
    }
    // Cleared after a failure too, so the link is then empty and the next save writes no CNAM.
    m_createdObjectID = 0;
  }
  // 3-4. The bench keyword, which every recipe needs.
  ObjectFormLinks::ResolveSlot(this, m_benchKeyword, m_benchKeywordID, kFormTypeKYWD,
      "Could not find bench keyword (%08X) on constructible object '%s' (%08X).");
  // Tested after the lookup, so it covers a record without BNAM as well as a keyword that was not
  // found.
  if (m_benchKeyword == nullptr) {
    ReportWarning(WarningCategory::MasterFile, "Constructible object '%s' (%08X) is missing a bench keyword.",
                  GetFormEditorID(), GetFormID());
  }
  SetInitialized(true);
}

// Pointer and ID change together: a leftover ID would be taken for a link still to be resolved.
// SetBenchKeyword keeps the same rule.
void VLTConstructibleObject::SetCreatedObject(QRNForm* object) {
  ObjectFormLinks::Replace(m_createdObject, object, this);
  m_createdObjectID = 0;
}

void VLTConstructibleObject::SetBenchKeyword(QRNForm* keyword) {
  ObjectFormLinks::Replace(m_benchKeyword, keyword, this);
  m_benchKeywordID = 0;
}

void VLTConstructibleObject::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTConstructibleObject*>(source);
  // The form type is tested besides the class because it is a value set at run time, which the
  // cast does not check.
  if (other == nullptr || other == this || other->GetFormType() != kFormTypeCOBJ) return;
  // The components, the container among them, with the user records moved to the new items.
  RemoveFormUsers(this);
  // Stands between removing and adding the users: the old items must still be there to give up
  // their records, and the new ones must be in place to receive theirs.
  CopyComponents(other);
  AddFormUsers(this);
  // The condition forms' user records move to the new items.
  m_conditions.RemoveFormUses(this);
  m_conditions.CopyFrom(other->m_conditions, this);
  // Replace moves this recipe's user record from the old object to the new one. The ID is copied
  // next to it, so an unresolved source stays unresolved in the copy.
  ObjectFormLinks::Replace(m_createdObject, other->m_createdObject, this);
  m_createdObjectID = other->m_createdObjectID;
  ObjectFormLinks::Replace(m_benchKeyword, other->m_benchKeyword, this);
  m_benchKeywordID = other->m_benchKeywordID;
  m_createdCount = other->m_createdCount;
  // Last: a form the old created object or keyword shared with the conditions stays a user.
  m_conditions.AddFormUses(this);
}

bool VLTConstructibleObject::IsDifferentForm(QRNForm* other) {
  auto* recipe = dynamic_cast<VLTConstructibleObject*>(other);
  if (recipe == nullptr || CompareComponents(recipe)) return true;
  // Links are compared by ID rather than by pointer, so a link still waiting as an ID takes part
  // as well.
  return ObjectFormLinks::IDOf(m_createdObject, m_createdObjectID) !=
             ObjectFormLinks::IDOf(recipe->m_createdObject, recipe->m_createdObjectID) ||
         ObjectFormLinks::IDOf(m_benchKeyword, m_benchKeywordID) !=
             ObjectFormLinks::IDOf(recipe->m_benchKeyword, recipe->m_benchKeywordID) ||
         m_conditions.IsDifferent(recipe->m_conditions) || m_createdCount != recipe->m_createdCount;
}

void VLTConstructibleObject::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr) {
    // The pointers are nulled directly, without the setters. A resolved created object has no
    // waiting ID left, so its link then reads as empty.
    if (m_createdObject == deletedForm) m_createdObject = nullptr;
    if (m_benchKeyword == deletedForm) m_benchKeyword = nullptr;
  }
  // The condition items drop the form; the base lets the container drop its entries of it.
  m_conditions.RemoveFormReferences(deletedForm);
  // Runs for a null argument too, as does the condition call above; only the two link tests are
  // guarded.
  QRNForm::RemoveFormReferences(deletedForm);
}

bool VLTConstructibleObject::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  // Empty links pass. The first form that cannot be checked in settles the result, and the
  // conditions are asked last.
  for (QRNForm* form : {m_createdObject, m_benchKeyword}) {
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return m_conditions.CheckFormsValid(this, list);
}

void VLTConstructibleObject::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  // Unlike CheckFormReferences this does not stop at the first failure, so the message can name
  // the object, the keyword and the conditions together.
  ObjectFormLinks::AppendFailing(m_createdObject, this, list, "Created Item (%08X) '%s', ", message);
  ObjectFormLinks::AppendFailing(m_benchKeyword, this, list, "Bench Keyword (%08X) '%s', ", message);
  // The conditions write to a std::string, so their text is collected here and appended to the
  // message only when there is some.
  std::string conditions;
  m_conditions.DescribeInvalidForms(this, list, conditions);
  if (!conditions.empty()) message.Append(conditions.c_str());
}
