/*
 * Holds a form's localized display name, moves it through "FULL" sub-records, checks item names
 * for length and exchanges names with a tab-separated text file. The component and its form are
 * parts of one object, so code gets from one to the other by dynamic_cast. ExportNames writes a
 * line per named form or map marker, with tabs, quotes and line breaks turned into tokens;
 * ImportNames splits and decodes such lines and changes only names that differ, after checking the
 * form out. The length check depends on two INI settings and on the carried-light function, which
 * must be installed before any light counts as an item.
 */
#include "QRNShared/FormComponents/QRNFullName.h"

#include <cstdlib>
#include <cstring>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraMapMarker.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXString.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXSystem/QXFile.h"

namespace {
// The limit is inclusive: with the default, 24 passes and 25 is reported.
SettingT<INISettingCollection> iMaxInventoryItemNameLength(24, "iMaxInventoryItemNameLength:General");
// Switches the sweep over all forms in CheckInventoryItemNameLengths. CheckInventoryItemNameLength
// does not look at it and checks its form regardless.
SettingT<INISettingCollection> bCheckInventoryItemNameLength(false, "bCheckInventoryItemNameLength:General");

// While this is null, IsItem rejects every light.
CarriedLightFunction s_carriedLight = nullptr;

// Built on first use, so it does not depend on the order in which static objects of different
// source files are initialised.
const VLTLocalizedString& EmptyName() {
  static const VLTLocalizedString empty;
  return empty;
}

// Case-insensitive search for the ASCII text needle.
bool ContainsIgnoringCase(const char* text, const char* needle) {
  const size_t length = std::strlen(needle);
  for (; *text != '\0'; ++text) {
    size_t i = 0;
    while (i < length && text[i] != '\0') {
      char a = text[i];
      char b = needle[i];
      if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
      if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
      if (a != b) break;
      ++i;
    }
    if (i == length) {
      return true;
    }
  }
  return false;
}

// The item types of inventories (the container's list of item types).
bool IsItemType(uint8_t formType) {
  switch (formType) {
    case kFormTypeSCRL:
    case kFormTypeARMO:
    case kFormTypeBOOK:
    case kFormTypeINGR:
    case kFormTypeLIGH:
    case kFormTypeMISC:
    case kFormTypeAPPA:
    case kFormTypeWEAP:
    case kFormTypeAMMO:
    case kFormTypeKEYM:
    case kFormTypeALCH:
    case kFormTypeNOTE:
    case kFormTypeCOBJ:
    case kFormTypeSLGM:
    case kFormTypeLVLI:
      return true;
    default:
      return false;
  }
}

// A placed reference is judged by its base object, and one without a base is no item.
bool IsItem(const QRNForm* form) {
  if (form == nullptr) {
    return false;
  }
  if (const QRNObjectREFR* reference = form->AsReferenceConst()) {
    form = reference->GetBaseObject();
    if (form == nullptr) {
      return false;
    }
  }
  // Must come before the general list, which contains LIGH and would let every light through.
  if (form->GetFormType() == kFormTypeLIGH) {
    return s_carriedLight != nullptr && s_carriedLight(form);
  }
  return IsItemType(form->GetFormType());
}
}  // namespace

void QRNFullName::InitComponent() { m_name = EmptyName(); }

void QRNFullName::CopyComponent(BaseFormComponent* source) {
  if (const QRNFullName* other = dynamic_cast<QRNFullName*>(source)) {
    m_name.Assign(other->m_name);
  }
}

// True means different, and a component of another kind counts as different.
bool QRNFullName::CompareComponent(BaseFormComponent* other) {
  const QRNFullName* theirs = dynamic_cast<QRNFullName*>(other);
  return theirs == nullptr || !m_name.IsEqual(theirs->m_name);
}

bool QRNFullName::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                               INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool QRNFullName::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNFullName::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNFullName::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

const QRNForm* QRNFullName::GetOwningForm() const { return dynamic_cast<const QRNForm*>(this); }

bool QRNFullName::IsOwnedByInventoryItem() const { return IsItem(GetOwningForm()); }

uint32_t QRNFullName::GetFullNameLength() const { return m_name.GetLength(); }

const char* QRNFullName::GetFullName() const { return m_name.GetText(); }

void QRNFullName::LoadFullName(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != MakeChunkID("FULL")) {
    return;
  }
  m_name.Load(file);
  const char* text = m_name.GetText();
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  // Warns about a trailing space only when the name does not also start with one: "Sword " is
  // reported, " Sword " and a lone space are not. The name is kept as loaded either way.
  if (length > 0 && text[length - 1] == ' ' && text[0] != ' ') {
    ReportWarning(WarningCategory::Forms, "EXTRA SPACE: %s has at least one space after it.", text);
  }
}

void QRNFullName::SaveFullName() const { m_name.Save(MakeChunkID("FULL"), false, false); }

// Each case ends in exactly one tab, so rows stay aligned. A form without the component leaves an
// empty cell, while an empty name shows as a pair of quotes.
void QRNFullName::WriteExportColumn(QXString& out, const QRNFullName* component, bool header) {
  if (header) {
    out.Append("Full Name\t");
  } else if (component == nullptr) {
    out.Append("\t");
  } else {
    const char* text = component->m_name.GetText();
    out.Append("\"");
    out.Append(text != nullptr ? text : "");
    out.Append("\"\t");
  }
}

int32_t GetMaxInventoryItemNameLength() { return iMaxInventoryItemNameLength.GetInt(); }

bool IsInventoryItemNameLengthChecked() { return bCheckInventoryItemNameLength.GetBool(); }

void SetFullNameCarriedLightFunction(CarriedLightFunction function) { s_carriedLight = function; }
CarriedLightFunction GetFullNameCarriedLightFunction() { return s_carriedLight; }

bool CheckInventoryItemNameLength(QRNForm* form) {
  const QRNFullName* name = dynamic_cast<QRNFullName*>(form);
  // A null form stops at the first test, because dynamic_cast of null gives null; form is
  // dereferenced only after that.
  if (name == nullptr || !form->IsBoundObject() || !IsItem(form)) {
    return false;
  }
  const char* text = name->GetFullName();
  const int32_t limit = GetMaxInventoryItemNameLength();
  // Both sides are widened to 64 bits because the length is unsigned and the limit signed. A limit
  // of -1 would otherwise turn into a huge number and pass every name. Names containing "<alias"
  // are exempt at any length.
  if (text == nullptr || int64_t(name->GetFullNameLength()) <= int64_t(limit) || ContainsIgnoringCase(text, "<alias")) {
    return false;
  }
  ReportWarning(WarningCategory::Forms, "Inventory object %s (%08X) has a full name '%s' that is too long (%i limit).",
                form->GetFormEditorID(), form->GetFormID(), text, int(limit));
  return true;
}

// Returns the number of names reported. 0 can also mean that the check is switched off or that
// there is no data handler.
uint32_t CheckInventoryItemNameLengths() {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr || !IsInventoryItemNameLengthChecked()) {
    return 0;
  }
  uint32_t reported = 0;
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    if (!IsItemType(uint8_t(type))) {
      continue;
    }
    handler->ForEachFormOfType(uint8_t(type), [&](QRNForm* form) -> uint32_t {
      if (CheckInventoryItemNameLength(form)) {
        ++reported;
      }
      // The same value whatever the check found, so a reported name does not change the course of
      // the walk.
      return 1;
    });
  }
  return reported;
}

// ---- names export and import ----------------------------------------------------------------

namespace {
constexpr uint32_t kMapMarkerBaseID = 0x10;
constexpr uint32_t kNamesFileBuffer = 10240;
constexpr uint32_t kNamesLineLimit = 1040;

bool IsMapMarkerReference(const QRNForm* form) {
  const QRNObjectREFR* reference = form != nullptr ? form->AsReferenceConst() : nullptr;
  return reference != nullptr && reference->GetBaseObject() != nullptr &&
         reference->GetBaseObject()->GetFormID() == kMapMarkerBaseID;
}

// Null when the form has no extra list, no map marker entry or an entry without data; callers
// treat the three alike.
MapMarkerData* GetMapMarkerData(QRNForm* form) {
  ExtraDataList* list = ExtraDataList::GetFormList(form);
  ExtraMapMarker* extra = list != nullptr ? list->Find<ExtraMapMarker>() : nullptr;
  return extra != nullptr ? extra->GetData() : nullptr;
}

// Checks the form out and marks it altered; false (FORMS warning) when it cannot be.
bool CheckOutForImport(QRNForm* form) {
  if (!form->TryCheckOut()) {
    ReportWarning(WarningCategory::Forms, "Could not checkout form %08X during import", form->GetFormID());
    return false;
  }
  form->SetAltered(true);
  return true;
}

// Writes prefix, ID, editor ID, type, a blank column and the name, separated by tabs, as
// ImportNames expects them. A missing editor ID or type becomes a single space so that the column
// is not empty.
void WriteNameLine(QXFile& file, QRNForm* form, const char* type, const char* name) {
  QXString encoded;
  EncodeNameTokens(name, encoded);
  const char* editorID = form->GetFormEditorID();
  QXString line;
  line.Format("FormID: %08X\t%s\t%s\t \t%s\r\n", form->GetFormID(), editorID[0] != '\0' ? editorID : " ",
              type[0] != '\0' ? type : " ", encoded.c_str());
  file.Write(line.c_str(), line.GetLength());
}
}  // namespace

// Makes a name fit on one line of a tab-separated file. out is cleared first, so text must not
// point into it. A null text gives an empty result.
void EncodeNameTokens(const char* text, QXString& out) {
  out = "";
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    if (*p == '\t') {
      out.Append("[TAB]");
    } else if (*p == '"') {
      out.Append("[QUOTE]");
    } else if (*p == '\r' && p[1] == '\n') {
      out.Append("[CRLF]");
      // Skips the second character of the pair, so that "\r\n" becomes one token and not two.
      ++p;
    } else if (*p == '\n' || *p == '\r') {
      // A lone "\n" or "\r" gets the same token, so it comes back from DecodeNameTokens as "\r\n".
      out.Append("[CRLF]");
    } else {
      const char one[2] = {*p, '\0'};
      out.Append(one);
    }
  }
}

// Reverses EncodeNameTokens. Tokens must match exactly, including case, and anything else in
// brackets is copied as it stands. As in the encoder, text must not point into out.
void DecodeNameTokens(const char* text, QXString& out) {
  out = "";
  for (const char* p = text != nullptr ? text : ""; *p != '\0';) {
    if (std::strncmp(p, "[TAB]", 5) == 0) {
      out.Append("\t");
      p += 5;
    } else if (std::strncmp(p, "[QUOTE]", 7) == 0) {
      out.Append("\"");
      p += 7;
    } else if (std::strncmp(p, "[CRLF]", 6) == 0) {
      out.Append("\r\n");
      p += 6;
    } else {
      const char one[2] = {*p, '\0'};
      out.Append(one);
      ++p;
    }
  }
}

bool ExportNames(const char* path) {
  // Tested before the file is opened, so a call without form maps does not touch an existing file.
  if (!QRNForm::HasFormMaps() || path == nullptr) {
    return false;
  }
  QXFile file(path, QXFile::kWrite, kNamesFileBuffer, false);
  if (!file.IsGood()) {
    return false;
  }
  // Every form with an ID, placed references (the map markers) included, in
  // the form-ID map's order.
  ForEachFormInFormIDMap([&](QRNForm* form) {
    // Dialogue forms are left out even when they have a name.
    if (form->GetFormType() == kFormTypeDIAL) {
      return;
    }
    if (const QRNFullName* name = dynamic_cast<QRNFullName*>(form); name != nullptr && name->GetFullNameLength() > 0) {
      WriteNameLine(file, form, form->GetSignatureText(), name->GetFullName());
    } else if (IsMapMarkerReference(form)) {
      const MapMarkerData* marker = GetMapMarkerData(form);
      if (marker != nullptr && marker->GetName() != nullptr && marker->GetName()[0] != '\0') {
        // "MAPM" stands in the type column where other lines have the record signature.
        // ImportNames does not read that column and recognises markers by their base object.
        WriteNameLine(file, form, "MAPM", marker->GetName());
      }
    }
  });
  file.Close();
  return true;
}

// True means that the file was opened and read to its end. Lines that could not be applied show up
// only as warnings.
bool ImportNames(const char* path) {
  if (path == nullptr) {
    return false;
  }
  QXFile file(path, QXFile::kRead, kNamesFileBuffer, false);
  if (!file.IsGood()) {
    return false;
  }
  // One byte longer than the limit, which leaves room for the terminator set after each read.
  char line[kNamesLineLimit + 1];
  for (;;) {
    // Emptied before each read so that no text of the previous line can be taken for a new one.
    line[0] = '\0';
    const uint32_t read = file.ReadLine(line, sizeof(line), '\n');
    if (read == 0) {
      break;
    }
    line[kNamesLineLimit] = '\0';
    size_t length = std::strlen(line);
    while (length > 0 && (line[length - 1] == '\r' || line[length - 1] == '\n')) line[--length] = '\0';
    // The prefix "FormID: " is 8 characters long, so a line needs at least 9 for line + 8 to reach
    // an ID. The prefix is skipped by length and not compared.
    if (length == 0 || line[0] == '\t' || length <= 8) {
      continue;
    }
    // Fields after the "FormID: " prefix: ID, editor ID, type, blank, name.
    const char* fields[5] = {line + 8, "", "", "", ""};
    uint32_t field = 1;
    // Splits the line in place, so the fields point into line and last only until the next read.
    // Fields that are missing stay empty strings. Splitting stops once the name field begins, so a
    // later tab stays part of the name.
    for (char* p = line + 8; *p != '\0' && field < 5; ++p) {
      if (*p == '\t') {
        *p = '\0';
        fields[field++] = p + 1;
      }
    }
    // Reads hexadecimal digits up to the first other character, so "00000010" gives 0x10 and a
    // field without digits gives 0.
    const uint32_t formID = uint32_t(std::strtoul(fields[0], nullptr, 16));
    QXString name;
    DecodeNameTokens(fields[4], name);
    QRNForm* form = QRNForm::LookupByID(formID);
    if (form == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Could not find named object %08X during import.", formID);
    } else if (QRNFullName* fullName = dynamic_cast<QRNFullName*>(form)) {
      // The comparison comes first, so a name that is already right causes neither a checkout nor
      // an altered mark.
      if (!fullName->GetName().EqualsText(name.c_str()) && CheckOutForImport(form)) {
        fullName->SetFullName(name.c_str());
      }
    } else if (IsMapMarkerReference(form)) {
      MapMarkerData* marker = GetMapMarkerData(form);
      if (marker == nullptr) {
        ReportWarning(WarningCategory::MasterFile, "Map Marker %08X does not have any map marker data to set the name on",
                      formID);
      } else if (std::strcmp(marker->GetName() != nullptr ? marker->GetName() : "", name.c_str()) != 0 &&
                 CheckOutForImport(form)) {
        marker->SetName(name.c_str());
      }
    } else if (form->AsReference() != nullptr) {
      // Reached only by references that have neither a name component nor the map marker base.
      // Other forms without a name component are passed over silently.
      ReportWarning(WarningCategory::MasterFile, "Named reference %08X is not a map marker, but it should be", formID);
    }
  }
  return true;
}
