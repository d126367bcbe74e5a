/*
 * Holds a localized text together with its optional ID tag in one interned string, and converts
 * between that form and the sub-records of a data file. Readers such as GetText, GetLength and
 * Compare skip the tag through TagLength, while Save and GetTaggedText see the whole string. Load
 * either looks an ID up in a string table or takes the text directly, and only the direct path
 * sends the load event. Three process-wide switches change what copying, saving and looking up do,
 * so a caller that sets one for a run must put it back afterwards.
 */
#include "QRNShared/misc/LocalizedString.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/misc/StringTable.h"
#include "QXMain/MessageHandler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool s_keepTagsOnCopy = true;
bool s_saveStringsAsIDs = false;
bool s_tagStringsOnLookup = false;

// Tests only the four-character prefix, so a malformed tag counts as tagged too; ParseTag decides
// whether it is well formed.
bool StartsWithTag(const char* text) { return text && std::strncmp(text, "<ID=", 4) == 0; }

// The ID of a well-formed tag at the start of text: eight hexadecimal digits then '>'.
bool ParseTag(const char* text, uint32_t* id) {
  if (!StartsWithTag(text)) return false;
  uint32_t value = 0;
  // The terminator is not a hexadecimal digit, so a text shorter than a tag fails here before
  // anything past its end is read. Each digit shifts the value by four bits: "<ID=0000001A>" gives
  // 1 * 16 + 10 = 26.
  for (int i = 4; i < 12; ++i) {
    const char c = text[i];
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else {
      return false;
    }
    value = (value << 4) | digit;
  }
  if (text[12] != '>') return false;
  *id = value;
  return true;
}

// Characters the tag takes at the start of text: 13 for a tagged text (fewer
// when the text is shorter than a tag), 0 otherwise.
uint32_t TagLength(const QXFixedString& text) {
  // A malformed tag is skipped like a good one, so 13 characters go whatever they hold. The
  // minimum keeps the offset inside the text: for "<ID=12" it is 6, which leaves an empty text.
  return StartsWithTag(text.c_str()) ? std::min(kStringIDTagLength, text.GetLength()) : 0;
}

void SendLoadEvent(IVLTLocalizedString* string, QRNFile* file) {
  const LocalizedStringLoadEvent event{string, file};
  GetLocalizedStringLoadEventSource().SendEvent(&event);
}

// The current sub-record as text; a sub-record without a terminator is taken whole.
void AssignChunkText(QXFixedString& out, QRNFile* file) {
  const char* data = reinterpret_cast<const char*>(file->GetChunkPointer());
  const uint32_t size = data ? file->GetChunkSize() : 0;
  if (size == 0) {
    out = GetEmptyFixedString();
  } else if (std::memchr(data, 0, size)) {
    // Using data as a C string is allowed only because memchr found a terminator within the
    // sub-record; the other branch copies by size so that reading stops at the sub-record's end.
    out.AssignCaseSensitive(data);
  } else {
    out.AssignCaseSensitive(std::string(data, size).c_str());
  }
}

// The 4-byte ID of a localized file's sub-record; whatever the first bytes
// hold (zero-filled) when the size is not 4, which is reported.
uint32_t ReadChunkStringID(QRNFile* file) {
  const uint32_t size = file->GetChunkSize();
  if (size != 4) {
    ReportAssertionFailure(__FILE__, __LINE__, "LOCALIZATION: Delocalized QRNFile, but chunksize is not a QXUInt32.");
  }
  uint8_t bytes[4] = {0, 0, 0, 0};
  if (const uint8_t* data = file->GetChunkPointer()) std::memcpy(bytes, data, std::min<uint32_t>(size, 4));
  return QRNRecordBuffer::GetUInt32(bytes, file->NeedsByteSwap());
}

}  // namespace

uint32_t ParseStringID(const char* text) {
  // An untagged text is normal and gives no warning. A tag holding FFFFFFFF parses well but
  // returns the same value as no tag, which is why that ID must not be handed out.
  if (!StartsWithTag(text)) return kInvalidStringID;
  uint32_t id = 0;
  if (ParseTag(text, &id)) return id;
  ReportWarning(WarningCategory::MasterFile, "TAGIFICATION: Malformed tag encountered in string: %s", text);
  return kInvalidStringID;
}

void SetKeepTagsOnCopy(bool keep) { s_keepTagsOnCopy = keep; }
bool IsKeepingTagsOnCopy() { return s_keepTagsOnCopy; }
void SetSaveStringsAsIDs(bool asIDs) { s_saveStringsAsIDs = asIDs; }
bool IsSavingStringsAsIDs() { return s_saveStringsAsIDs; }
void SetTagStringsOnLookup(bool tag) { s_tagStringsOnLookup = tag; }
bool IsTaggingStringsOnLookup() { return s_tagStringsOnLookup; }

QXTEventSource<LocalizedStringLoadEvent>& GetLocalizedStringLoadEventSource() {
  // Constructed on first call, so a sink may register from another file's static initialisation
  // without depending on the order of files.
  static QXTEventSource<LocalizedStringLoadEvent> source;
  return source;
}

// ---- VLTLocalizedString -------------------------------------------------------------

VLTLocalizedString::VLTLocalizedString() : m_text(GetEmptyFixedString()) {}

VLTLocalizedString::VLTLocalizedString(const char* text) : m_text(GetEmptyFixedString()) {
  if (text && text[0]) m_text.AssignCaseSensitive(text);
}

VLTLocalizedString::VLTLocalizedString(const VLTLocalizedString& other) : m_text(GetEmptyFixedString()) {
  // Goes through Assign so that copy construction obeys the keep-tags switch just as assignment
  // does.
  Assign(other);
}

VLTLocalizedString& VLTLocalizedString::operator=(const VLTLocalizedString& other) {
  // With tag keeping off, self-assignment would otherwise strip the string's own tag.
  if (this != &other) Assign(other);
  return *this;
}

bool VLTLocalizedString::IsTagged() const { return StartsWithTag(m_text.c_str()); }

uint32_t VLTLocalizedString::GetStringID() const { return ParseStringID(m_text.c_str()); }

bool VLTLocalizedString::SetStringID(uint32_t id) {
  uint32_t present = 0;
  // A malformed tag has no reliable end, so cutting 13 characters could remove real text; the
  // string is left as it is.
  if (IsTagged() && !ParseTag(m_text.c_str(), &present)) {
    ReportWarning(WarningCategory::MasterFile, "TAGIFICATION: Skipping replacement of malformed tag in string: %.259s",
                  m_text.c_str());
    return false;
  }
  char tag[kStringIDTagLength + 1];
  FormatStringIDTag(tag, id);
  // The new text is built apart because its tail is read from m_text itself. With id 26,
  // "<ID=00000001>Iron" becomes "<ID=0000001A>Iron", and an untagged "Iron" gets the same result.
  const std::string text = std::string(tag) + (m_text.c_str() + TagLength(m_text));
  m_text.AssignCaseSensitive(text.c_str());
  return true;
}

// Cannot wrap below zero, since TagLength is at most the full length. "<ID=0000001A>Iron" gives 17
// - 13 = 4.
uint32_t VLTLocalizedString::GetLength() const { return m_text.GetLength() - TagLength(m_text); }

const char* VLTLocalizedString::GetText() const {
  if (m_text.IsNull()) {
    ReportAssertionFailure(__FILE__, __LINE__, "LOCALIZATION: StringData should never have a NULL string.");
    return nullptr;
  }
  return m_text.c_str() + TagLength(m_text);
}

void VLTLocalizedString::SetText(const char* text) {
  const uint32_t tagLength = TagLength(m_text);
  if (tagLength) {
    // Null or "" leaves the tag standing alone: the string is then empty by GetLength but still
    // tagged, and keeps its ID.
    const std::string tagged = std::string(m_text.c_str(), tagLength) + (text ? text : "");
    m_text.AssignCaseSensitive(tagged.c_str());
  } else if (text && text[0]) {
    m_text.AssignCaseSensitive(text);
  } else {
    m_text = GetEmptyFixedString();
  }
}

void VLTLocalizedString::Assign(const VLTLocalizedString& other) {
  // With tag keeping off, a copy of "<ID=0000001A>Iron" holds just "Iron" and reports
  // kInvalidStringID until it is given an ID of its own.
  if (!s_keepTagsOnCopy && other.IsTagged()) {
    const char* text = other.m_text.c_str() + TagLength(other.m_text);
    if (text[0]) {
      m_text.AssignCaseSensitive(text);
    } else {
      m_text = GetEmptyFixedString();
    }
  } else {
    m_text = other.m_text;
  }
}

int32_t VLTLocalizedString::Compare(const VLTLocalizedString& other) const {
  // Equal whole strings need no byte comparison. Otherwise the tags are left out, so two strings
  // with the same text but different IDs still compare equal, and a null text counts as "".
  if (m_text == other.m_text) return 0;
  const char* mine = m_text.c_str() ? m_text.c_str() + TagLength(m_text) : "";
  const char* theirs = other.m_text.c_str() ? other.m_text.c_str() + TagLength(other.m_text) : "";
  return std::strcmp(mine, theirs);
}

bool VLTLocalizedString::EqualsText(const char* text) const {
  return text && m_text.c_str() && std::strcmp(m_text.c_str() + TagLength(m_text), text) == 0;
}

void VLTLocalizedString::Save(uint32_t code, bool writeEmpty, bool skip) const {
  // The length excludes the tag, so a string that is nothing but a tag is also dropped unless
  // writeEmpty is set, and its ID with it.
  if (GetLength() == 0 && !writeEmpty) return;
  if (!s_saveStringsAsIDs) {
    // The tag is written along with the text; that is how an ID survives in an ordinary file.
    QRNRecordBuffer::AddStringChunk(code, m_text.c_str(), writeEmpty, skip);
    return;
  }
  const uint32_t id = ParseStringID(m_text.c_str());
  // An untagged text is stored as 0, the value Load reads back as the empty text, so its words are
  // not kept in this mode.
  QRNRecordBuffer::AddUInt32Chunk(code, id == kInvalidStringID ? 0 : id, skip);
}

void VLTLocalizedString::Load(QRNFile* file) {
  if (!file) return;
  if (file->IsLocalized()) {
    uint32_t id = 0;
    file->GetChunkDataUInt32(&id);
    if (id == 0) {
      m_text = GetEmptyFixedString();
    } else {
      GetStringTable(file->GetFileName())->Lookup(id, m_text);
      // Must follow the lookup, which fills m_text and would overwrite a tag set earlier.
      if (s_tagStringsOnLookup) SetStringID(id);
    }
    return;
  }
  if (file->GetChunkSize() == 0) return;
  AssignChunkText(m_text, file);
  SendLoadEvent(this, file);
}

// ---- VLTLocalizedStringDL / IL --------------------------------------------------------

const char* VLTLocalizedStringDL::GetText() const {
  return m_text.IsNull() ? nullptr : m_text.c_str() + TagLength(m_text);
}

// Load is not virtual: called through a VLTLocalizedString reference, the base version runs
// instead and uses the ".STRINGS" table.
void VLTLocalizedStringDL::Load(QRNFile* file) {
  if (!file) return;
  if (file->IsLocalized()) {
    // Recorded even when it is 0, and independent of the tag, so GetLoadedStringID works with
    // tagging on lookup switched off.
    m_stringID = ReadChunkStringID(file);
    if (m_stringID == 0) {
      m_text = GetEmptyFixedString();
      return;
    }
    StringLookupBuffer buffer;
    GetDLStringTable(file->GetFileName())->LookupInto(m_stringID, buffer);
    m_text.AssignCaseSensitive(buffer.c_str());
    if (s_tagStringsOnLookup) SetStringID(m_stringID);
    return;
  }
  AssignChunkText(m_text, file);
  SendLoadEvent(this, file);
}

const char* VLTLocalizedStringIL::GetText() const {
  return m_text.IsNull() ? nullptr : m_text.c_str() + TagLength(m_text);
}

void VLTLocalizedStringIL::Load(QRNFile* file) {
  if (!file) return;
  if (file->IsLocalized()) {
    // The ID is kept only in the tag here; with tagging on lookup off, nothing remembers it after
    // the load.
    const uint32_t id = ReadChunkStringID(file);
    if (id == 0) {
      m_text = GetEmptyFixedString();
      return;
    }
    GetILStringTable(file->GetFileName())->Lookup(id, m_text);
    if (s_tagStringsOnLookup) SetStringID(id);
    return;
  }
  AssignChunkText(m_text, file);
  SendLoadEvent(this, file);
}
