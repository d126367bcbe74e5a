#pragma once
// VLTMessage: a message (form type 105, record MESG) shown to the player:
// a message box with a title, a text and buttons (each shown when its
// conditions hold), or a notification shown for a number of seconds. The
// help messages of the built-in forms are messages. UI thread.
//
// Record: EDID, VMAD (BeginRecord), DESC (always), FULL, INAM (icon, 0 for
// none, always), QNAM (owner quest, when set), DNAM flags (always), TNAM
// display time (notifications only), then per button ITXT (even when empty)
// followed by its CTDAs. Loading also accepts OBND; a CTDA before the first
// ITXT is dropped.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/misc/LocalizedString.h"

// One button of a message box: its text and the conditions under which it is shown.
struct MessageButton {
  VLTLocalizedString m_text;
  QRNCondition m_conditions;
};

class VLTMessage : public QRNForm, public QRNFullName, public QRNDescription {
 public:
  static constexpr int kDialogResource = 3316;
  static constexpr uint32_t kFlagMessageBox = 0x1;
  static constexpr uint32_t kFlagAutoDisplay = 0x2;
  // The most "%f" conversions a message text may hold.
  static constexpr int kMaxTextConversions = 10;

  VLTMessage();
  // The icon and quest may be gone already: no user records are touched.
  ~VLTMessage() override;

  // No icon or owner quest, a message box shown for 2 seconds, no buttons.
  void InitFormData() override;
  // The buttons are freed.
  void FreeFormData() override;
  // False when the current record is not a MESG.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The icon and owner quest (each reported, MASTERFILE, when not found),
  // every button's conditions (one report per button whose conditions
  // warned) and the text's format.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTMessage, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // ---- Buttons (owned by the message, in display order) ----
  // Appends a new empty button; the message owns its conditions.
  MessageButton* AddButton();
  // A new empty button after `after` (at the front when after is null or not a button of this message).
  MessageButton* InsertButton(const MessageButton* after);
  // Unlinks and frees the button (nothing when it is not one of this message's).
  void RemoveButton(const MessageButton* button);
  // Swaps the button with its previous (up) or next neighbour; nothing at the ends.
  void MoveButton(const MessageButton* button, bool up);
  size_t GetButtonCount() const { return m_buttons.size(); }
  MessageButton* GetButton(size_t index) { return index < m_buttons.size() ? m_buttons[index].get() : nullptr; }
  // The button's position; -1 when it is none of this message's.
  int IndexOfButton(const MessageButton* button) const;

  // The icon (a menu icon) and the owner quest: not owned, null for none;
  // setting moves this message's user record.
  QRNForm* GetIcon() const { return m_icon; }
  void SetIcon(QRNForm* icon);
  QRNForm* GetOwnerQuest() const { return m_ownerQuest; }
  void SetOwnerQuest(QRNForm* quest);
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  bool IsMessageBox() const { return (m_flags & kFlagMessageBox) != 0; }
  // ---- Text export and import ----
  // The text (when not empty), "\r\n---\r\n", then each button's text (when
  // not empty) and "\r\n": what the message's export file holds.
  std::string GetExportText() const;
  // Reads an export file's contents back (lines of any length, ending in LF
  // or CR LF): the lines before the first line containing "---" joined with
  // "\r\n" become the text when that line comes (a file without one keeps
  // the text); each later line becomes the next button's text until the
  // buttons run out.
  void ImportText(const std::string& contents);

  // Seconds a notification is shown.
  uint32_t GetDisplayTime() const { return m_displayTime; }
  void SetDisplayTime(uint32_t seconds) { m_displayTime = seconds; }

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* m_icon = nullptr;
  uint32_t m_iconID = 0;  // the file's ID until InitItem
  QRNForm* m_ownerQuest = nullptr;
  uint32_t m_ownerQuestID = 0;  // the file's ID until InitItem
  std::vector<std::unique_ptr<MessageButton>> m_buttons;
  uint32_t m_flags = kFlagMessageBox;
  uint32_t m_displayTime = 2;
};

// Whether a message text uses only the conversions a message may show: "%%"
// and at most 10 "%f" with flags (" #+-0"), width and precision. Null and
// "" are valid; "*", a "." without digits, any other conversion or a text
// ending inside a conversion are not.
bool IsValidMessageText(const char* text);
