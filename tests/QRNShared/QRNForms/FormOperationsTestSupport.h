/*
 * Lets form operations run without a user or real version-control files. AskCapture installs
 * itself as the assertion handler, keeps the reports, and has boxes answered by
 * AskCaptureStart::Answer, whose script and record are static, so one capture at a time may be
 * alive. FakeVersionControl installs itself as the services when constructed and uninstalls when
 * destroyed, and its handles are valid only as long as it lives. PlainForm notes which deleted
 * forms it was told to drop.
 */
#pragma once
// Helpers for the tests of form operations: a message handler whose boxes
// are answered from a script (and recorded), version-control services over
// plain maps, and a small form class.

#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

struct AskedBox {
  std::string m_text;
  std::string m_caption;
  uint32_t m_style;
};

// Boxes are shown (not a batch run); questions take the scripted answers in
// order, then m_defaultAnswer; OK boxes answer IDOK.
struct AskCaptureStart {
  AskCaptureStart() {
    InitMessageHandler(false, false, true, true, &Answer);
    // InitMessageHandler has just installed a handler of its own; its address is kept so that
    // AskCapture can delete it at the end.
    m_started = GetInstalledAssertionHandler();
    s_boxes.clear();
    s_answers.clear();
    s_defaultAnswer = IDYES;
    s_active = true;
  }
  static int Answer(const char* text, const char* caption, uint32_t style) {
    // The function may still be registered after its capture is gone; it then records nothing and
    // returns 0.
    if (!s_active) return 0;
    s_boxes.push_back({text ? text : "", caption ? caption : "", style});
    // The low four bits of the style hold the button set, and MB_OK is 0. A Yes/No box with a
    // question icon has style 0x24, which leaves 4, so it takes an answer from the script; a plain
    // OK box leaves the script alone.
    if ((style & 0xF) == MB_OK) return IDOK;
    if (s_answers.empty()) return s_defaultAnswer;
    const int answer = s_answers.front();
    s_answers.pop_front();
    return answer;
  }
  IAssertionHandler* m_started;
  static inline bool s_active = false;
  static inline std::vector<AskedBox> s_boxes;
  static inline std::deque<int> s_answers;
  static inline int s_defaultAnswer = IDYES;
};

// The order of the bases matters: AskCaptureStart runs first and sets up the regular handler, and
// only then is this object built and installed over it.
class AskCapture : private AskCaptureStart, public MessageHandler {
 public:
  AskCapture() { InstallAssertionHandler(this); }
  ~AskCapture() override {
    // Recording stops before the handler is removed and the one from the start is deleted.
    s_active = false;
    RemoveAssertionHandler(this);
    delete static_cast<MessageHandler*>(m_started);
  }
  int Warning(const char* text) override {
    std::string line(text ? text : "");
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    m_reports.push_back({GetCurrentWarningCategory(), line});
    return 0;
  }
  int ReportAssertion(const char*, int, const char* message) override {
    // The -1 in place of a warning category marks the entry as an assertion.
    m_reports.push_back({-1, message ? message : ""});
    return 0;
  }
  // Counts the reports that contain the text, so a report with the text in it twice still counts
  // once.
  int Count(const std::string& text) const {
    int count = 0;
    for (const CapturedReport& report : m_reports) count += report.m_text.find(text) != std::string::npos;
    return count;
  }
  // Replaces whatever is left of the previous script; it does not add to it.
  void Answer(std::initializer_list<int> answers) { s_answers.assign(answers.begin(), answers.end()); }
  void SetDefaultAnswer(int answer) { s_defaultAnswer = answer; }
  const std::vector<AskedBox>& Boxes() const { return s_boxes; }
  std::vector<CapturedReport> m_reports;
};

// Side files and the check-in pass over maps. The side-file handles given
// out are the addresses of the maps (never dereferenced by the form model).
class FakeVersionControl : public QRNVersionControlServices {
 public:
  struct SideArray {
    std::map<uint32_t, uint8_t> m_entries;
  };

  FakeVersionControl() { Install(this); }
  ~FakeVersionControl() override { Install(nullptr); }

  uint8_t GetCurrentUser() const override { return m_currentUser; }
  const char* GetUserName(uint32_t slot) const override {
    auto it = m_names.find(slot);
    return it != m_names.end() ? it->second.c_str() : nullptr;
  }
  uint32_t GetDateStamp() const override { return m_dateStamp; }

  // The attempt is counted and opened is set before m_sideFilesOpen is looked at, so a refused
  // open returns null with both already done.
  QRNBitArrayFile* OpenSideFile(QRNFile*, QRNSideFile which, bool* opened) override {
    ++m_opens;
    if (opened != nullptr) *opened = true;
    if (!m_sideFilesOpen) return nullptr;
    return Handle(which);
  }
  void CloseSideFile(QRNBitArrayFile*) override { ++m_closes; }
  uint8_t GetCheckOutEntry(QRNBitArrayFile* file, uint32_t index) override { return Read(file, index); }
  void SetCheckOutEntry(QRNBitArrayFile* file, uint32_t index, uint8_t user) override { Write(file, index, user); }
  uint8_t GetVersionEntry(QRNBitArrayFile* file, uint32_t index) override { return Read(file, index); }
  void SetVersionEntry(QRNBitArrayFile* file, uint32_t index, uint8_t version) override {
    // Versions have four bits, so 16 would be stored as 0.
    Write(file, index, version & 0xF);
  }
  bool GetIDEntry(QRNBitArrayFile* file, uint32_t index) override { return Read(file, index) != 0; }
  void SetIDEntry(QRNBitArrayFile* file, uint32_t index, bool present) override { Write(file, index, present); }

  QRNFile* GetPassFile(QRNVersionControl*, uint32_t index) override {
    return index < m_passFiles.size() ? m_passFiles[index] : nullptr;
  }
  bool OpenPassFile(QRNVersionControl*, QRNFile*) override { return m_passOpens; }
  bool WriteFormToMaster(QRNVersionControl*, QRNForm* form) override {
    m_written.push_back(form);
    // The stamp is copied at the moment of writing, because the form's own stamp can change
    // afterwards, as in a failed check-in.
    m_writtenStamps.push_back(form->GetStamp());
    return m_writeSucceeds;
  }
  QRNFile* GetCheckInMasterFile() const override { return m_checkInMaster; }

  QRNBitArrayFile* Handle(QRNSideFile which) { return reinterpret_cast<QRNBitArrayFile*>(&m_arrays[uint32_t(which)]); }
  SideArray& Array(QRNSideFile which) { return m_arrays[uint32_t(which)]; }
  // A pass handle; the form model only passes it back.
  QRNVersionControl* Pass() { return reinterpret_cast<QRNVersionControl*>(&m_passFiles); }

  uint8_t m_currentUser = 3;
  std::map<uint32_t, std::string> m_names{{3, "Ada"}, {5, "Bryn"}};
  uint32_t m_dateStamp = 0x9A0C;  // day 12, month count 154
  bool m_sideFilesOpen = true;
  int m_opens = 0;
  int m_closes = 0;
  std::vector<QRNFile*> m_passFiles;
  bool m_passOpens = true;
  bool m_writeSucceeds = true;
  std::vector<QRNForm*> m_written;
  std::vector<uint32_t> m_writtenStamps;
  QRNFile* m_checkInMaster = nullptr;

 private:
  // An index that was never written reads as 0, and reading does not create an entry.
  static uint8_t Read(QRNBitArrayFile* file, uint32_t index) {
    auto& entries = reinterpret_cast<SideArray*>(file)->m_entries;
    auto it = entries.find(index);
    return it != entries.end() ? it->second : 0;
  }
  static void Write(QRNBitArrayFile* file, uint32_t index, uint8_t value) {
    reinterpret_cast<SideArray*>(file)->m_entries[index] = value;
  }
  SideArray m_arrays[3];
};

// A plain form of a chosen type.
class PlainForm : public QRNForm {
 public:
  explicit PlainForm(uint8_t type = kFormTypeGLOB) { SetFormType(type); }
  // Answers from the stored type byte, so one class can stand for any form type.
  uint8_t GetFormType() const override { return GetFormTypeByte(); }
  void RemoveFormReferences(QRNForm* deletedForm) override { m_removed.push_back(deletedForm); }
  std::vector<QRNForm*> m_removed;
};
