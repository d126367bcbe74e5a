// The world manager's broken-portal check: the question, the cells it visits
// for each answer and the warning of each open portal side.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MessageHandler.h"

namespace {

// Boxes allowed, answered from s_answer; the questions are kept.
struct PortalQuestionStart {
  PortalQuestionStart() {
    InitMessageHandler(false, false, true, true, &Answer);
    m_started = GetInstalledAssertionHandler();
  }
  static int Answer(const char* text, const char* caption, uint32_t) {
    s_questions.push_back(std::string(caption) + "|" + text);
    return s_answer;
  }
  IAssertionHandler* m_started;
  static inline int s_answer = 0;
  static inline std::vector<std::string> s_questions;
};

class PortalCapture : private PortalQuestionStart, public MessageHandler {
 public:
  PortalCapture() {
    s_questions.clear();
    InstallAssertionHandler(this);
  }
  ~PortalCapture() override {
    RemoveAssertionHandler(this);
    delete static_cast<MessageHandler*>(m_started);
  }
  // The process's first thread beyond the memory context table is reported
  // once, into whichever test runs then: that report belongs to no test.
  int ReportAssertion(const char* file, int line, const char* message) override {
    if (message != nullptr && std::string(message) == "Too many threads for the memory context table") return 0;
    return MessageHandler::ReportAssertion(file, line, message);
  }
  int Warning(const char* text) override {
    std::string line(text != nullptr ? text : "");
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    m_warnings.push_back(line);
    return 0;
  }
  void Answer(int answer) { s_answer = answer; }
  const std::vector<std::string>& Questions() const { return s_questions; }
  std::vector<std::string> m_warnings;
};

// A portal reference in the cell; side 0 joined to a room reference of the cell when joined.
void AddPortal(QRNObjectCELL* cell, QRNForm* marker, uint32_t formID, bool joined) {
  auto* portal = new QRNObjectREFR();
  portal->SetFormID(formID, false);
  portal->SetEditorID(("Arch" + std::to_string(formID)).c_str());
  portal->SetBaseObject(marker);
  cell->AddReference(portal);
  if (!joined) return;
  auto* room = new QRNObjectREFR();
  room->SetFormID(formID + 1, false);
  cell->AddReference(room);
  ExtraRefHandle handle;
  room->GetHandle(handle);
  portal->GetExtraDataList().SetPortalConnection(0, handle);
}

}  // namespace

TEST(BrokenPortals, NoChecksTheShownInteriorOnlyAndYesEveryCell) {
  PortalCapture capture;
  HandlerTestScope handler;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  QRNForm* previous = QRNBuiltInForms::Get(BuiltInForm::PortalMarker);
  auto* marker = new QRNBoundObject(kFormTypeSTAT);
  marker->SetFormID(0x10, false);
  marker->SetEditorID("PortalMarker");
  handler->AddForm(marker);
  QRNBuiltInForms::Set(BuiltInForm::PortalMarker, marker);
  QRNObjectCELL* hall = handler->NewInteriorCell("Hall");
  AddPortal(hall, marker, 0xB00, true);  // side 1 open
  QRNObjectCELL* vault = handler->NewInteriorCell("Vault");
  AddPortal(vault, marker, 0xB10, false);  // both sides open
  world->SetCurrentInteriorCell(hall);

  capture.Answer(IDNO);
  EXPECT_EQ(world->DetectBrokenPortals(), 1u);
  EXPECT_EQ(capture.Questions(),
            (std::vector<std::string>{"Detect broken portals|Yes = all cells. No = loaded area only."}));
  EXPECT_EQ(capture.m_warnings,
            (std::vector<std::string>{"Portal Arch2816 (00000B00) in cell 'Hall' has no room on side 1."}));
  capture.m_warnings.clear();
  capture.Answer(IDYES);
  EXPECT_EQ(world->DetectBrokenPortals(), 3u);
  EXPECT_EQ(capture.m_warnings.size(), 3u);
  capture.m_warnings.clear();
  capture.Answer(0);  // no box (batch mode): nothing is checked
  EXPECT_EQ(world->DetectBrokenPortals(), 0u);
  EXPECT_TRUE(capture.m_warnings.empty());

  world->SetCurrentInteriorCell(nullptr);
  QRNBuiltInForms::Set(BuiltInForm::PortalMarker, previous);
  handler->ClearData();
  QRN::Destroy();
}
