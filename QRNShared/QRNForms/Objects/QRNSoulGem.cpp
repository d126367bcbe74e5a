/*
 * Implements the soul gem as a misc object that adds a soul level, a capacity level and an
 * optional link to another soul gem. The link has two states: LoadExtraChunk stores the ID read
 * from the file, and InitExtraData later turns it into a pointer. At most one of the two is set at
 * any time, and each method that changes the link keeps it so. Saving and comparing go through
 * GetLinkedSoulGemID, so they work in either state.
 */
#include "QRNShared/QRNForms/Objects/QRNSoulGem.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

namespace {

constexpr uint32_t kSoulGemTypeKeywordIndex = 191;  // default object "Keyword - Type SoulGem"
constexpr uint32_t kSoulGemSOUL = MakeChunkID("SOUL");
constexpr uint32_t kSoulGemSLCP = MakeChunkID("SLCP");

struct SoulLevelName {
  const char* setting;
  const char* fallback;
};
// The position is the soul level, so the order matters: level 3 reads sSoulLevelNameCommon and
// falls back to "Common". The fallbacks repeat the defaults in kSoulGemGameSettings below; change
// both together.
constexpr SoulLevelName kSoulLevelNames[QRNSoulGem::kSoulLevelCount] = {
    {"sNone", "None"},
    {"sSoulLevelNamePetty", "Petty"},
    {"sSoulLevelNameLesser", "Lesser"},
    {"sSoulLevelNameCommon", "Common"},
    {"sSoulLevelNameGreater", "Greater"},
    {"sSoulLevelNameGrand", "Grand"}};

}  // namespace

QRNSoulGem::QRNSoulGem() : QRNObjectMISC(kFormTypeSLGM) { InitFormData(); }

void QRNSoulGem::InitFormData() {
  SetLinkedSoulGem(nullptr);
  m_soul = 0;
  m_capacity = 0;
}

QRNForm* QRNSoulGem::GetDefaultKeyword() const { return DefaultObject(kSoulGemTypeKeywordIndex); }

// Returns null for kSoulLevelCount and above. The fallback text serves when the settings
// collection, the setting or its string is missing.
const char* QRNSoulGem::GetSoulLevelName(uint32_t level) {
  if (level >= kSoulLevelCount) return nullptr;
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find(kSoulLevelNames[level].setting) : nullptr;
  const char* text = setting != nullptr ? setting->GetString() : nullptr;
  return text != nullptr ? text : kSoulLevelNames[level].fallback;
}

uint32_t QRNSoulGem::GetLinkedSoulGemID() const { return ObjectFormLinks::IDOf(m_linked, m_linkedID); }

// Replace works on a QRNForm pointer, so the typed member goes through a local slot. The stored ID
// is zeroed too, so a caller that wants to keep an ID must set it afterwards.
void QRNSoulGem::SetLinkedSoulGem(QRNSoulGem* gem) {
  QRNForm* slot = m_linked;
  ObjectFormLinks::Replace(slot, gem, this);
  m_linked = gem;
  m_linkedID = 0;
}

void QRNSoulGem::LoadExtraChunk(QRNFile* file, uint32_t code) {
  if (file->GetFormType() != kFormTypeSLGM) return;
  const uint8_t* data = file->GetChunkPointer();
  // Without chunk data the size counts as 0, which matches no branch. A chunk of an unexpected
  // size is likewise ignored and the member keeps its value.
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  if (code == kNAM0 && size == 4) {
    // Drops a link resolved earlier, since InitExtraData would skip the new ID while a pointer is
    // set.
    SetLinkedSoulGem(nullptr);
    m_linkedID = QRNRecordBuffer::GetUInt32(data, file->NeedsByteSwap());
  } else if (code == kSoulGemSOUL && size == 1) {
    m_soul = data[0];
  } else if (code == kSoulGemSLCP && size == 1) {
    m_capacity = data[0];
  }
}

// Both levels are written even when 0, but NAM0 only for a nonzero link ID.
void QRNSoulGem::SaveExtraChunks() {
  AddChunk(kSoulGemSOUL, &m_soul, 1);
  AddChunk(kSoulGemSLCP, &m_capacity, 1);
  const uint32_t linked = GetLinkedSoulGemID();
  if (linked != 0) AddUInt32Chunk(kNAM0, linked, false);
}

void QRNSoulGem::InitExtraData() {
  if (m_linked != nullptr || m_linkedID == 0) return;
  uint32_t id = 0;
  QRNForm* found = ObjectFormLinks::Resolve(this, m_linkedID, kFormTypeSLGM, id);
  m_linked = dynamic_cast<QRNSoulGem*>(found);
  if (m_linked == nullptr) {
    // The ID can name a form that is not a soul gem; the use registered for it is then taken back.
    if (found != nullptr) found->RemoveFormUser(this);
    ReportWarning(WarningCategory::MasterFile, "Could not find associated form (%08X) for soul gem '%s' (%08X).", id,
                  GetFormEditorID(), GetFormID());
  }
  // Cleared on failure as well, so a link that was not found is dropped after one warning.
  m_linkedID = 0;
}

void QRNSoulGem::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNSoulGem*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_soul = other->m_soul;
  m_capacity = other->m_capacity;
  SetLinkedSoulGem(other->m_linked);
  // Must follow SetLinkedSoulGem, which zeroes the ID; this carries over a link the source has not
  // resolved yet.
  m_linkedID = other->m_linkedID;
}

bool QRNSoulGem::IsDifferentForm(QRNForm* other) {
  auto* gem = dynamic_cast<QRNSoulGem*>(other);
  if (gem == nullptr || QRNObjectMISC::IsDifferentForm(gem)) return true;
  // Links are compared by ID, not by pointer, so a resolved and an unresolved link to the same gem
  // can match.
  return m_soul != gem->m_soul || m_capacity != gem->m_capacity || GetLinkedSoulGemID() != gem->GetLinkedSoulGemID();
}

void QRNSoulGem::RemoveFormReferences(QRNForm* deletedForm) {
  QRNObjectMISC::RemoveFormReferences(deletedForm);
  // The pointer is cleared directly, so this override makes no call on the form being deleted.
  if (deletedForm != nullptr && m_linked == deletedForm) m_linked = nullptr;
}

bool QRNSoulGem::CheckFormReferences(const QRNFormList* list) {
  if (!QRNObjectMISC::CheckFormReferences(list)) return false;
  return m_linked == nullptr || CanCheckInReference(m_linked, this, list);
}

void QRNSoulGem::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNObjectMISC::ReportFormReferences(list, message);
  ObjectFormLinks::AppendFailing(m_linked, this, list, "Soul Gem (%08X) '%s', ", message);
}

namespace {

// The soul levels' names.
constexpr GameSettingTableEntry kSoulGemGameSettings[] = {
    TextGameSetting("sNone", "None"),
    TextGameSetting("sSoulLevelNameCommon", "Common"),
    TextGameSetting("sSoulLevelNameGrand", "Grand"),
    TextGameSetting("sSoulLevelNameGreater", "Greater"),
    TextGameSetting("sSoulLevelNameLesser", "Lesser"),
    TextGameSetting("sSoulLevelNamePetty", "Petty"),
    IntGameSetting("iSoulLevelValuePetty", 250),
    IntGameSetting("iSoulLevelValueLesser", 500),
    IntGameSetting("iSoulLevelValueCommon", 1000),
    IntGameSetting("iSoulLevelValueGreater", 2000),
    IntGameSetting("iSoulLevelValueGrand", 3000),
};
static_assert(IsGameSettingTableSound(kSoulGemGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> SoulGemGameSettings() { return kSoulGemGameSettings; }
