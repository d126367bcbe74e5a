#pragma once
// QRNDescription: a form's long description, a localized text kept in the
// file's ".DLSTRINGS" table when the file is localized. Written as "DESC"
// (or under another code for books and notes), edited in one edit control
// of the form's dialog. UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"
#include "QRNShared/misc/LocalizedString.h"

class QRNFile;

class QRNDescription : public BaseFormComponent {
 public:
  static constexpr int kDefaultControl = 1138;

  QRNDescription() = default;

  // No text (the control id, set by the form, stays).
  void InitComponent() override { m_text.SetText(nullptr); }
  void ResetComponent() override {}
  // Copies the text and the control id.
  void CopyComponent(BaseFormComponent* source) override;
  // Different for another class or another text (after the tags).
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm*) override {}
  bool CheckComponentReferences(const QRNFormList*) override { return true; }
  void ReportComponentReferences(const QRNFormList*, QXString&) override {}
  // EN_KILLFOCUS from the control: a changed text is spell-checked and read
  // back. Never reported as handled.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  bool ValidateComponentDialog(HWND window) override;
  void LoadDialog(HWND window) override;
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<QRNDescription>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // Reads the current sub-record as the text (a string ID in a localized file).
  void LoadChunk(QRNFile* file);
  // Writes the text as "DESC" (nothing when empty).
  void SaveChunk() const;
  // The same under another sub-record code.
  void SaveChunkAs(uint32_t code) const;
  // Copies the text (after the tag) into out.
  void GetText(QXString& out) const;

  const VLTLocalizedStringDL& GetDescription() const { return m_text; }
  void SetText(const char* text) { m_text.SetText(text); }
  uint32_t GetControlID() const { return m_controlID; }
  void SetControlID(uint32_t controlID) { m_controlID = controlID; }

  // "Text Description\t" in the header row, "%i characters\t" with a
  // component, "\t" without.
  static void WriteExportColumn(QXString& out, const QRNDescription* component, bool header);

 private:
  static inline DialogFunctions s_dialogFunctions;

  uint32_t m_controlID = kDefaultControl;
  VLTLocalizedStringDL m_text;
};

// The tab-delimited description file: one line per described form (books and
// messages excepted) in form-ID map order, "FormID: %08X\t<editor ID>\t0\t<text>"
// with tabs, line breaks and quotes written as tokens. False when the file
// cannot be written.
bool ExportDescriptionsToFile(const char* path);
// Reads such a file back: a changed text is stored in its form after a
// check-out (the form is marked altered); unknown forms and failed check-outs
// are reported and skipped. False when the file cannot be read.
bool ImportDescriptionsFromFile(const char* path);
