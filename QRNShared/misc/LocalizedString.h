#pragma once
// Localized strings: every text of a form that the player reads. In a data
// file a localized string is either the text itself or, in a localized file
// (header flag 0x80), a 32-bit string ID whose text lives in the file's
// string tables for the current language. In memory the string holds its
// text (an interned fixed string, letter case kept exactly); a text that has
// been given a string ID starts with the 13-character tag "<ID=" + eight
// upper-case hexadecimal digits + ">", kept so that it can be exported,
// translated and compiled. String IDs 0 (no string) and 0xFFFFFFFF
// (untagged) are reserved.
//
// Three classes: VLTLocalizedString (names and short texts, ".STRINGS"),
// VLTLocalizedStringDL (long texts, ".DLSTRINGS") and VLTLocalizedStringIL
// (dialogue responses, ".ILSTRINGS"). UI thread; copies share the interned text.

#include "QXCore/QXTEventSource.h"
#include "QXSystem/QXFixedString.h"

#include <cstdint>

class QRNFile;

constexpr uint32_t kInvalidStringID = 0xFFFFFFFFu;
constexpr uint32_t kStringIDTagLength = 13;

class IVLTLocalizedString {
 public:
  virtual ~IVLTLocalizedString() = default;                 // 0
  // The ID in the tag; kInvalidStringID without a tag or with a malformed one (reported).
  virtual uint32_t GetStringID() const = 0;                 // 1
  // Puts the tag of id in front of the text, replacing a present tag; false
  // (reported, nothing changed) when the present tag is malformed.
  virtual bool SetStringID(uint32_t id) = 0;                // 2
  // The text's length without the tag.
  virtual uint32_t GetLength() const = 0;                   // 3
  // The text after the tag.
  virtual const char* GetText() const = 0;                  // 4

  bool IsEmpty() const { return GetLength() == 0; }
};

class VLTLocalizedString : public IVLTLocalizedString {
 public:
  // The shared empty text.
  VLTLocalizedString();
  // Null and "" give the shared empty text.
  explicit VLTLocalizedString(const char* text);
  VLTLocalizedString(const VLTLocalizedString& other);
  VLTLocalizedString& operator=(const VLTLocalizedString& other);
  ~VLTLocalizedString() override = default;

  uint32_t GetStringID() const override;
  bool SetStringID(uint32_t id) override;
  uint32_t GetLength() const override;
  // A null text is a consistency failure (reported); null then.
  const char* GetText() const override;

  // The whole text, tag included.
  const char* GetTaggedText() const { return m_text.c_str(); }
  bool IsTagged() const;

  // A tagged string keeps its tag in front of the new text; otherwise the
  // text is replaced (empty or null: the shared empty text).
  void SetText(const char* text);
  // Takes other's whole text, or only its text after the tag when other is
  // tagged and tags are not kept on copy.
  void Assign(const VLTLocalizedString& other);
  // Byte-wise order of the texts after their tags (0: equal).
  int32_t Compare(const VLTLocalizedString& other) const;
  bool IsEqual(const VLTLocalizedString& other) const { return Compare(other) == 0; }
  // The text after the tag equals text byte for byte; null never equals.
  bool EqualsText(const char* text) const;

  // Writes the string as sub-record code into the record being built:
  // nothing when empty (after the tag) and writeEmpty is not set; the whole
  // text as a string sub-record; with save-as-IDs a 4-byte string ID (0 for
  // an untagged or malformed text).
  void Save(uint32_t code, bool writeEmpty, bool skip) const;
  // Reads the current sub-record of file: a string ID looked up in the
  // file's ".STRINGS" table (localized file; 0 gives the empty text), or the
  // text itself (an empty sub-record leaves the text; the load event is sent).
  void Load(QRNFile* file);

 protected:
  QXFixedString m_text;
};

class VLTLocalizedStringDL : public VLTLocalizedString {
 public:
  VLTLocalizedStringDL() = default;
  explicit VLTLocalizedStringDL(const char* text) : VLTLocalizedString(text) {}

  // Null silently for a null text.
  const char* GetText() const override;
  // A localized file's sub-record must be 4 bytes (reported otherwise); its
  // ID is kept in GetLoadedStringID and the text comes from the ".DLSTRINGS"
  // table. From an ordinary file the text is read (empty sub-record: empty
  // text) and the load event is sent.
  void Load(QRNFile* file);
  // The ID read from a localized file; kInvalidStringID until then.
  uint32_t GetLoadedStringID() const { return m_stringID; }

 private:
  uint32_t m_stringID = kInvalidStringID;
};

class VLTLocalizedStringIL : public VLTLocalizedString {
 public:
  VLTLocalizedStringIL() = default;
  explicit VLTLocalizedStringIL(const char* text) : VLTLocalizedString(text) {}

  const char* GetText() const override;
  // As VLTLocalizedStringDL::Load, with the ".ILSTRINGS" table.
  void Load(QRNFile* file);
};

// -1 for a null or untagged text; the ID of a well-formed tag; otherwise the
// MASTERFILE warning "TAGIFICATION: Malformed tag encountered in string: %s" and -1.
uint32_t ParseStringID(const char* text);

// Keep tags on copy (default on); switched off around duplication so that
// copies get new IDs later.
void SetKeepTagsOnCopy(bool keep);
bool IsKeepingTagsOnCopy();
// Save strings as IDs (default off); set around the runs that write localized masters.
void SetSaveStringsAsIDs(bool asIDs);
bool IsSavingStringsAsIDs();
// Give a text looked up in a string table its ID tag in front (default off),
// so that with save-as-IDs a loaded and saved file keeps its string IDs (even
// of a text the table lacks).
void SetTagStringsOnLookup(bool tag);
bool IsTaggingStringsOnLookup();

// Sent each time a localized string is read as text from an ordinary file,
// after the text is set.
struct LocalizedStringLoadEvent {
  IVLTLocalizedString* m_string;
  QRNFile* m_file;
};
QXTEventSource<LocalizedStringLoadEvent>& GetLocalizedStringLoadEventSource();
