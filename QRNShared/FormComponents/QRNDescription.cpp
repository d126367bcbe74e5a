/*
 * Holds a form's description text, passes it between records, dialogs and the export table, and
 * moves the descriptions of many forms through a tab-delimited text file. Record loading and
 * saving go straight to the localized string, while dialog work is forwarded to the installed
 * dialog functions. The file export walks the form map and writes one line per described form with
 * its text encoded as tokens. The import reads the whole file, splits it into lines and changes a
 * form only if its decoded text differs and the form can be checked out. The column layout is
 * shared knowledge of both directions, so they have to be changed together.
 */
#include "QRNShared/FormComponents/QRNDescription.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/misc/TextExportTokens.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"

namespace {
// The "FormID: " prefix that the import skips before splitting at tabs.
constexpr size_t kImportPrefixLength = 8;

// Null for a form whose class has no description component. Both export and import use this to
// decide whether a form takes part.
QRNDescription* GetFormDescription(QRNForm* form) { return dynamic_cast<QRNDescription*>(form); }

// The whole file; false when it cannot be opened.
bool ReadWholeFile(const char* path, std::string& out) {
  QXFile file(path, QXFile::kRead, 64 * 1024, false);
  if (!file.Exists() || !file.Open(0, false)) {
    return false;
  }
  char chunk[16 * 1024];
  for (;;) {
    const uint32_t read = file.Read(chunk, sizeof chunk);
    if (read == 0) break;
    out.append(chunk, read);
  }
  return true;
}

// One line of the import file: "FormID: <hex>\t<skipped>\t<skipped>\t<text>".
void ImportDescriptionLine(const std::string& line) {
  // Passes over blank lines, lines that start with a tab and lines too short for the prefix. The
  // length check also keeps the first substr below within the string.
  if (line.empty() || line[0] == '\t' || line.size() < kImportPrefixLength) {
    return;
  }
  std::vector<std::string> fields;
  size_t start = kImportPrefixLength;
  for (;;) {
    // For "FormID: 0001A2B3\tFoo\t0\tText" the fields are "0001A2B3", "Foo", "0" and "Text". Only
    // the first and the fourth are used, so editing the editor ID column in the file has no
    // effect.
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  const uint32_t formID = uint32_t(std::strtoul(fields[0].c_str(), nullptr, 16));
  char* decoded = DecodeTextExportTokens(fields.size() > 3 ? fields[3].c_str() : "");
  QRNForm* form = QRNForm::LookupByID(formID);
  QRNDescription* description = form != nullptr ? GetFormDescription(form) : nullptr;
  if (description == nullptr) {
    ReportWarning(WarningCategory::Forms, "Could not find described object %08X during import.", formID);
  } else {
    // A missing text compares as an empty one, so a form without a description is not checked out
    // for an empty column.
    const char* current = description->GetDescription().GetText();
    if (std::strcmp(current != nullptr ? current : "", decoded) != 0) {
      // The check-out has to succeed before anything is changed. If it fails, the form keeps its
      // text and is not marked as altered.
      if (form->TryCheckOut()) {
        form->SetAltered(true);
        description->SetText(decoded);
      } else {
        ReportWarning(WarningCategory::Forms, "Could not checkout form %08X during import", formID);
      }
    }
  }
  // The decoded buffer is needed up to SetText and is released here for all outcomes. A return
  // added above would have to free it as well.
  FreeTextExportBuffer(decoded);
}
}  // namespace

void QRNDescription::CopyComponent(BaseFormComponent* source) {
  // A source of another class, or null, leaves this component unchanged.
  if (const QRNDescription* other = dynamic_cast<QRNDescription*>(source)) {
    m_text.Assign(other->m_text);
    m_controlID = other->m_controlID;
  }
}

// True means different. The control ID is copied by CopyComponent but not compared, since it
// concerns the dialog and not the data.
bool QRNDescription::CompareComponent(BaseFormComponent* other) {
  const QRNDescription* theirs = dynamic_cast<QRNDescription*>(other);
  return theirs == nullptr || !m_text.IsEqual(theirs->m_text);
}

bool QRNDescription::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                  INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

bool QRNDescription::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

void QRNDescription::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNDescription::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

void QRNDescription::LoadChunk(QRNFile* file) {
  if (file != nullptr) {
    m_text.Load(file);
  }
}

void QRNDescription::SaveChunk() const { SaveChunkAs(MakeChunkID("DESC")); }

void QRNDescription::SaveChunkAs(uint32_t code) const { m_text.Save(code, false, false); }

void QRNDescription::GetText(QXString& out) const {
  const char* text = m_text.GetText();
  // A missing text becomes an empty string, so out never keeps its earlier content.
  out = text != nullptr ? text : "";
}

// Writes the length and not the text, so a description can't bring tabs or line breaks into the
// table. A text of length 42 gives "42 characters".
void QRNDescription::WriteExportColumn(QXString& out, const QRNDescription* component, bool header) {
  if (header) {
    out.Append("Text Description\t");
    return;
  }
  if (component == nullptr) {
    out.Append("\t");
    return;
  }
  QXString cell;
  cell.Format("%i characters\t", int(component->m_text.GetLength()));
  out.Append(cell.c_str());
}

bool ExportDescriptionsToFile(const char* path) {
  QXFile file(path, QXFile::kWrite, 10240, false);
  if (!file.Open(0, false)) {
    return false;
  }
  ForEachFormInFormIDMap([&file](QRNForm* form) {
    const QRNDescription* description = GetFormDescription(form);
    if (description == nullptr || form->GetFormType() == kFormTypeBOOK || form->GetFormType() == kFormTypeMESG) {
      return;
    }
    const char* editorID = form->GetFormEditorID();
    QXString line;
    line.Format("FormID: %08X\t%s\t%i\t", form->GetFormID(),
                editorID != nullptr && editorID[0] != '\0' ? editorID : " ", 0);
    char* encoded = EncodeTextExportTokens(description->GetDescription().GetText(), nullptr);
    // A form without text still gets its line, ending after the third tab. The import then finds
    // an empty fourth field.
    if (encoded[0] != '\0') line.Append(encoded);
    FreeTextExportBuffer(encoded);
    line.Append("\r\n");
    file.WriteString(line, false);
  });
  return true;
}

bool ImportDescriptionsFromFile(const char* path) {
  std::string contents;
  if (path == nullptr || !ReadWholeFile(path, contents)) {
    return false;
  }
  size_t start = 0;
  while (start < contents.size()) {
    size_t end = contents.find('\n', start);
    // The last line may lack a line break; it then runs to the end of the contents.
    if (end == std::string::npos) end = contents.size();
    std::string line = contents.substr(start, end - start);
    // Lines are split at "\n", so the "\r" of the exported "\r\n" must be removed or it would
    // become part of the text and make each description look changed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ImportDescriptionLine(line);
    start = end + 1;
  }
  return true;
}
