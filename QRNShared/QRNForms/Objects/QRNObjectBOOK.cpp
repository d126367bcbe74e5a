/*
 * Reads, holds, edits, compares and writes one book record, and checks the text of the loaded
 * books against the characters a font configuration lists. References travel in two stages: Load
 * stores the IDs from the record, then InitItem resolves them to forms, so the saving, copying and
 * comparing code handles the pointer and the ID together. What a book teaches is shared state: two
 * flag bits decide whether the teaches word or the spell slot counts, and the setters keep flag,
 * word and slot in step. CheckBookCharacters stands apart from the record code and walks the data
 * handler's book list.
 */
#include "QRNShared/QRNForms/Objects/QRNObjectBOOK.h"

#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QXCore/QXString.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXResource/QXResourceStreamParser.h"

#include <strings.h>

namespace {
// The font configuration whose valid-character line the book check reads.
SettingT<INISettingCollection> sFontConfigFile("Interface\\FontConfig.txt", "sFontConfigFile:Fonts");
constexpr uint32_t kBookTypeKeywordIndex = 187;  // default object "Keyword - Type Book"
constexpr uint32_t kBookMODS = MakeChunkID("MODS");
}  // namespace

// InitFormData comes last, after the components are set up. The second description gets its own
// control ID because the class also inherits a description for the book text.
QRNObjectBOOK::QRNObjectBOOK() : QRNBoundObject(kFormTypeBOOK) {
  QRNFullName::InitComponent();
  QRNModelTextureSwap::InitComponent();
  QRNIcon::InitComponent();
  QRNValueForm::InitComponent();
  QRNWeightForm::InitComponent();
  m_bookDescription.SetControlID(kBookDescriptionControl);
  InitFormData();
}

// The forms named may be gone already when the data is freed: no user records are touched.
QRNObjectBOOK::~QRNObjectBOOK() = default;

// Links go through Replace instead of a plain assignment, so the user record of a form held until
// now is given up too. Both stored IDs end at zero, which leaves nothing for a later InitItem to
// resolve.
void QRNObjectBOOK::InitFormData() {
  m_flags = 0;
  std::memset(m_keptBytes, 0, sizeof m_keptBytes);
  m_teachesWord = 0;
  ObjectFormLinks::Replace(m_teachesSpell, nullptr, this);
  m_teachesSpellID = 0;
  SetInventoryArt(nullptr);
}

QRNForm* QRNObjectBOOK::GetDefaultKeyword() const {
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  return defaults != nullptr ? defaults->GetDefaultObject(kBookTypeKeywordIndex) : nullptr;
}

// Chunks are dispatched by type, so their order in the record does not matter, and unknown types
// are skipped. A chunk type of zero ends the loop. Clearing the initialized mark first lets
// InitItem resolve the newly read IDs even when the book had been initialized before.
bool QRNObjectBOOK::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    uint32_t id = 0;
    if (code == kDATA) {
      // Over the current values: a short DATA replaces only its leading bytes.
      uint8_t block[kDataSize];
      block[0] = m_flags;
      std::memcpy(block + 1, m_keptBytes, 3);
      // The current word has to be fetched before the spell slot is cleared below. It is placed in
      // the block in the file's byte order, so that a short chunk overlays matching bytes: a DATA
      // of 4 bytes changes the flags and kept bytes but leaves the old word to be read back.
      const uint32_t word = (m_flags & kFlagTeachesSpell) != 0
                                ? ObjectFormLinks::IDOf(m_teachesSpell, m_teachesSpellID)
                                : m_teachesWord;
      QRNRecordBuffer::PutUInt32(block + 4, word, swapped);
      LoadDataChunk(file, block, kDataSize);
      m_flags = block[0];
      std::memcpy(m_keptBytes, block + 1, 3);
      ObjectFormLinks::Replace(m_teachesSpell, nullptr, this);
      m_teachesSpellID = 0;
      m_teachesWord = QRNRecordBuffer::GetUInt32(block + 4, swapped);
      // The flags just read decide what the word means. With flag 0x4 it is a form ID and moves to
      // the spell's ID, leaving the word at 0; otherwise it stays as it is, whether or not flag
      // 0x1 is set.
      if ((m_flags & kFlagTeachesSpell) != 0) {
        m_teachesSpellID = m_teachesWord;
        m_teachesWord = 0;
      }
    } else if (code == kDESC) {
      QRNDescription::LoadChunk(file);
    } else if (code == kCNAM) {
      m_bookDescription.LoadChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (QRNModel::IsModelChunk(code) || code == kBookMODS) {
      QRNModelTextureSwap::LoadChunk(file);
    } else if (code == kDEST || code == kDSTD) {
      VLTDestructibleObjectForm::LoadChunk(file);
    } else if (code == kINAM) {
      // A chunk that yields no ID leaves the current art in place. The setter zeroes the stored
      // ID, so the new ID must be assigned after it.
      if (file->GetChunkDataUInt32(&id)) {
        SetInventoryArt(nullptr);
        m_inventoryArtID = id;
      }
    } else if (VLTPickupPutdownSounds::LoadChunk(file)) {
      // YNAM, ZNAM
    } else if (code == kICON) {
      QRNTexture::LoadChunk(static_cast<QRNIcon*>(this), file);
    } else if (code == kMICO) {
      VLTMessageIcon::LoadChunk(this, file);
    } else if (code == kKSIZ) {
      LoadKeywordsReportingWarnings(file);
    }
  }
  return true;
}

void QRNObjectBOOK::SaveData() {
  BeginRecord();
  SaveFullName();
  SaveModelChunks(kMODL, kMODT, kBookMODS);
  QRNTexture::SaveChunk(static_cast<const QRNIcon*>(this), kICON);
  VLTMessageIcon::SaveChunk(this, kMICO);
  QRNDescription::SaveChunk();
  VLTDestructibleObjectForm::SaveChunks();
  SaveSounds();
  SaveKeywords();
  // The teaches word is built in the block: the spell slot never changes while DATA is written.
  uint8_t block[kDataSize];
  block[0] = m_flags;
  std::memcpy(block + 1, m_keptBytes, 3);
  const uint32_t word =
      (m_flags & kFlagTeachesSpell) != 0 ? ObjectFormLinks::IDOf(m_teachesSpell, m_teachesSpellID) : m_teachesWord;
  QRNRecordBuffer::PutUInt32(block + 4, word, IsByteSwappedSave());
  SaveDataChunk(block, kDataSize);
  // Passing both the slot and its stored ID lets a book that is saved before InitItem keep its
  // reference. An ID of zero writes no INAM at all.
  const uint32_t art = ObjectFormLinks::IDOf(m_inventoryArt, m_inventoryArtID);
  if (art != 0) AddUInt32Chunk(kINAM, art, false);
  m_bookDescription.SaveChunkAs(kCNAM);
  EndRecord();
}

// Runs once per load: the early return keeps links and user records from being set up twice, and
// Load clears the mark again.
void QRNObjectBOOK::InitItem() {
  if (IsInitialized()) return;
  InitScriptsPanel(this);
  VLTDestructibleObjectForm::InitItem(this);
  InitSwaps(this);
  VLTPickupPutdownSounds::InitItem(this);
  AddFormUses(this);
  ObjectFormLinks::ResolveSlot(this, m_inventoryArt, m_inventoryArtID, kFormTypeSTAT,
      "Unable to find inventory object (%08X) for book '%s' (%08X).");
  // The spell is looked up only under its flag, since without it Load has left the value in the
  // teaches word.
  if ((m_flags & kFlagTeachesSpell) != 0) {
    ObjectFormLinks::ResolveSlot(this, m_teachesSpell, m_teachesSpellID, kFormTypeSPEL,
        "Could not find spell (%08X) taught by book '%s' (%08X).");
  }
  // A word of 30 becomes -1 and the skill flag goes. When both flags are set, the spell wins: Load
  // has moved the word to the spell's ID and left 0, which lies below 6, so flags 0x5 end as 0x4.
  if ((m_flags & kFlagTeachesSkill) != 0) {
    const int32_t skill = int32_t(m_teachesWord);
    if (skill < kFirstSkill || skill > kLastSkill) {
      m_teachesWord = uint32_t(kNoSkill);
      m_flags = uint8_t(m_flags & ~kFlagTeachesSkill);
    }
  }
  SetInitialized(true);
}

// The two kinds exclude each other, so a stored skill drops the spell link as well as its flag.
// Other bits survive: skill 10 on flags 0x6 gives 0x3, with 0x2 kept. The flag test in the second
// branch keeps a -1 from disturbing a book that teaches a spell.
void QRNObjectBOOK::SetTeachesSkill(int32_t skill) {
  if (skill >= kFirstSkill && skill <= kLastSkill) {
    ObjectFormLinks::Replace(m_teachesSpell, nullptr, this);
    m_teachesSpellID = 0;
    m_teachesWord = uint32_t(skill);
    m_flags = uint8_t((m_flags | kFlagTeachesSkill) & ~kFlagTeachesSpell);
  } else if (skill == kNoSkill && (m_flags & kFlagTeachesSkill) != 0) {
    m_teachesWord = uint32_t(kNoSkill);
    m_flags = uint8_t(m_flags & ~kFlagTeachesSkill);
  }
}

// Mirrors the skill setter: a spell set on flags 0x3 gives 0x6, and the skill word is zeroed. Null
// on a book without flag 0x4 leaves a taught skill alone.
void QRNObjectBOOK::SetTeachesSpell(QRNForm* spell) {
  if (spell != nullptr) {
    ObjectFormLinks::Replace(m_teachesSpell, spell, this);
    m_teachesSpellID = 0;
    m_teachesWord = 0;
    m_flags = uint8_t((m_flags | kFlagTeachesSpell) & ~kFlagTeachesSkill);
  } else if ((m_flags & kFlagTeachesSpell) != 0) {
    ObjectFormLinks::Replace(m_teachesSpell, nullptr, this);
    m_teachesSpellID = 0;
    m_teachesWord = 0;
    m_flags = uint8_t(m_flags & ~kFlagTeachesSpell);
  }
}

// Only the flags change, so a spell still in its slot shows again when the choice is switched back
// before a skill is stored. A value other than these two flags does nothing.
void QRNObjectBOOK::SelectTeachesKind(uint8_t flag) {
  if (flag == kFlagTeachesSkill) m_flags = uint8_t((m_flags | kFlagTeachesSkill) & ~kFlagTeachesSpell);
  if (flag == kFlagTeachesSpell) m_flags = uint8_t((m_flags | kFlagTeachesSpell) & ~kFlagTeachesSkill);
}

// Zeroing the ID keeps an old file ID from standing in for the new choice, above all when art is
// null.
void QRNObjectBOOK::SetInventoryArt(QRNForm* art) {
  ObjectFormLinks::Replace(m_inventoryArt, art, this);
  m_inventoryArtID = 0;
}

// A source of another type, or the book itself, is ignored. Pointers and stored IDs are both
// copied, so a source that is not yet resolved gives a copy in the same state.
void QRNObjectBOOK::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNObjectBOOK*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  ObjectFormLinks::Replace(m_teachesSpell, other->m_teachesSpell, this);
  m_teachesSpellID = other->m_teachesSpellID;
  m_teachesWord = other->m_teachesWord;
  m_flags = other->m_flags;
  std::memcpy(m_keptBytes, other->m_keptBytes, sizeof m_keptBytes);
  m_bookDescription.CopyComponent(&other->m_bookDescription);
  ObjectFormLinks::Replace(m_inventoryArt, other->m_inventoryArt, this);
  m_inventoryArtID = other->m_inventoryArtID;
  CopyScriptsFrom(this, other);
}

// A null or a form of another type counts as different. Links are compared by ID, not by pointer,
// so a resolved link and an unresolved one to the same form count as equal.
bool QRNObjectBOOK::IsDifferentForm(QRNForm* other) {
  auto* book = dynamic_cast<QRNObjectBOOK*>(other);
  if (book == nullptr || CompareComponents(book) || ScriptsDiffer(this, book)) return true;
  return m_flags != book->m_flags || std::memcmp(m_keptBytes, book->m_keptBytes, sizeof m_keptBytes) != 0 ||
         m_teachesWord != book->m_teachesWord ||
         ObjectFormLinks::IDOf(m_teachesSpell, m_teachesSpellID) !=
             ObjectFormLinks::IDOf(book->m_teachesSpell, book->m_teachesSpellID) ||
         ObjectFormLinks::IDOf(m_inventoryArt, m_inventoryArtID) !=
             ObjectFormLinks::IDOf(book->m_inventoryArt, book->m_inventoryArtID) ||
         m_bookDescription.CompareComponent(&book->m_bookDescription);
}

void QRNObjectBOOK::RemoveFormReferences(QRNForm* deletedForm) {
  QRNBoundObject::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  if (m_inventoryArt == deletedForm) {
    m_inventoryArt = nullptr;
  } else if (m_teachesSpell == deletedForm) {
    SetTeachesSpell(nullptr);
  }
}

bool QRNObjectBOOK::CheckFormReferences(const QRNFormList* list) {
  if (!QRNBoundObject::CheckFormReferences(list)) return false;
  // The spell comes through its getter, so one left in the slot without flag 0x4 does not block
  // the check. The first form that fails ends it.
  for (QRNForm* form : {m_inventoryArt, GetTeachesSpell()}) {
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

void QRNObjectBOOK::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNBoundObject::ReportFormReferences(list, message);
  ObjectFormLinks::AppendFailing(m_inventoryArt, this, list, "InventoryObject (%08X) '%s', ", message);
  ObjectFormLinks::AppendFailing(GetTeachesSpell(), this, list, "Spell taught (%08X) '%s', ", message);
}

// ---- The book text check ----

namespace {

// The length of the UTF-8 character starting at text[at]: one for a lone or
// broken byte, never past the end.
size_t BookCharacterLength(const std::string& text, size_t at) {
  const auto lead = uint8_t(text[at]);
  // The lead byte gives the expected length, and the checks below fall back to 1 when the
  // following bytes do not fit. E2 82 AC gives 3, E2 82 at the end of the text gives 1, and C3 41
  // gives 1. The result is at least 1, so loops that step by it finish.
  const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
  if (at + length > text.size()) return 1;
  for (size_t i = 1; i < length; ++i) {
    if ((uint8_t(text[at + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

}  // namespace

std::string QRNObjectBOOK::ReadValidCharacters(const char* fontConfigName) {
  std::string valid;
  QXResource::StreamParser parser;
  if (!parser.Open(fontConfigName)) return valid;
  std::string token;
  while (parser.GetToken(token)) {
    // Every other token is passed over one at a time, so the name is found wherever it stands in a
    // line.
    if (strcasecmp(token.c_str(), "validNameChars") != 0) continue;
    // A later line replaces an earlier one.
    if (!parser.GetRestOfLine(valid)) valid.clear();
  }
  return valid;
}

void QRNObjectBOOK::CheckBookCharacters() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  const std::string valid = ReadValidCharacters(sFontConfigFile.GetString());
  for (uint32_t index = 0; index < handler->GetFormCount(kFormTypeBOOK); ++index) {
    auto* book = dynamic_cast<QRNObjectBOOK*>(handler->GetFormAt(kFormTypeBOOK, index));
    if (book == nullptr) continue;
    QXString text;
    // The qualified call picks the inherited book text; the second description is not checked.
    book->QRNDescription::GetText(text);
    const std::string body = text.c_str() != nullptr ? text.c_str() : "";
    for (size_t at = 0; at < body.size();) {
      const size_t length = BookCharacterLength(body, at);
      const std::string character = body.substr(at, length);
      at += length;
      if (character == "\t" || character == "\n" || character == "\r") continue;
      bool found = false;
      // The list is stepped through by whole characters, not searched as bytes. A stray byte A9 in
      // a book is therefore reported even when the list holds C3 A9, which a plain substring
      // search would have matched.
      for (size_t i = 0; i < valid.size() && !found;) {
        const size_t validLength = BookCharacterLength(valid, i);
        found = valid.compare(i, validLength, character) == 0;
        i += validLength;
      }
      if (!found) {
        ReportWarning(WarningCategory::Forms, "Book '%s' (%08X) has invalid character %s.", book->GetFormEditorID(),
                      book->GetFormID(), character.c_str());
      }
    }
  }
}
