// The data handler's component data export file: the header line, then the
// forms of the form-ID map, without the world's forms.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <csignal>

#include <sys/resource.h>
#include <unistd.h>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXCore/QXString.h"

namespace {

class ValuedItem : public QRNPlaceholderForm, public QRNValueForm {
 public:
  ValuedItem() : QRNPlaceholderForm(kFormTypeMISC) {}
};

TEST(FormComponentExportFile, TheHeaderThenOneLinePerFormLeavingOutTheWorldsForms) {
  HandlerTestScope handler;
  auto* coin = new ValuedItem();
  coin->SetFormID(0x00000A01, false);
  coin->SetEditorID("Coin");
  coin->SetValue(3);
  ASSERT_TRUE(handler->AddForm(coin));
  auto* cell = new QRNPlaceholderForm(kFormTypeCELL);
  cell->SetFormID(0x00000A02, false);
  ASSERT_TRUE(handler->AddForm(cell));
  auto* land = new QRNPlaceholderForm(70);
  land->SetFormID(0x00000A03, false);
  ASSERT_TRUE(handler->AddForm(land));
  auto* actor = new QRNPlaceholderForm(62);
  actor->SetFormID(0x00000A04, false);
  ASSERT_TRUE(handler->AddForm(actor));

  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("components-" + std::to_string(getpid()) + ".txt");
  ASSERT_TRUE(handler->WriteFormComponentFile(path.string().c_str()));
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);

  QXString header;
  QRNForm::WriteComponentExportHeader(header);
  QXString coinLine;
  coin->WriteComponentExportRow(coinLine);
  QXString actorLine;
  actor->WriteComponentExportRow(actorLine);
  // The header first; the forms follow in the map's own order.
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], header.c_str());
  std::sort(lines.begin() + 1, lines.end());
  std::vector<std::string> expected = {coinLine.c_str(), actorLine.c_str()};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), expected);
  EXPECT_NE(std::string(coinLine.c_str()).find("\t3\t"), std::string::npos);  // the value column
  EXPECT_FALSE(handler->WriteFormComponentFile(""));
  // A plain cell and reference are filed nowhere: they are the test's own.
  delete cell;
  delete land;
  handler->ClearData();
}

// The command asks for the file through the editor's dialog; a file that
// cannot be written is reported by name with the error, and never said done.
TEST(FormComponentExportFile, TheChosenFileIsWrittenAndAnUnwritableOneReported) {
  ReportCapture capture;
  HandlerTestScope handler;
  auto* actor = new QRNPlaceholderForm(62);  // the form maps exist once a form has an ID
  actor->SetFormID(0x00000A10, false);
  ASSERT_TRUE(handler->AddForm(actor));
  static std::string s_answer;
  static std::vector<std::string> s_status;
  s_status.clear();
  const auto statusText = [](int, const char* text) { s_status.push_back(text); };
  DataHandlerEditorHooks::Install(statusText, [](const char* title, bool open, char* result, uint32_t size) {
    EXPECT_STREQ(title, "Select Form Component Export File");
    EXPECT_FALSE(open);
    std::snprintf(result, size, "%s", s_answer.c_str());
    return true;
  });
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("components-chosen-" + std::to_string(getpid()) + ".txt");
  s_answer = path.string();
  handler->ExportFormComponents();
  EXPECT_TRUE(std::filesystem::exists(path));
  std::filesystem::remove(path);
  ASSERT_FALSE(s_status.empty());
  EXPECT_EQ(s_status.back(), "完成.");
  s_status.clear();
  s_answer = (path.parent_path() / "no-such-folder" / "x.txt").string();
  handler->ExportFormComponents();
  EXPECT_EQ(capture.Count("Unable to write file \"" + s_answer + "\": No such file or directory."), 1);
  EXPECT_EQ(std::count(s_status.begin(), s_status.end(), "完成."), 0);
  // A full disk takes the file but refuses its bytes when they are flushed
  // (the process may write no byte to any file meanwhile).
  s_status.clear();
  s_answer = path.string();
  rlimit previous{};
  getrlimit(RLIMIT_FSIZE, &previous);
  void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit full = previous;
  full.rlim_cur = 0;
  setrlimit(RLIMIT_FSIZE, &full);
  handler->ExportFormComponents();
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);
  std::filesystem::remove(path);
  EXPECT_EQ(capture.Count("Unable to write file \"" + s_answer + "\": File too large."), 1);
  EXPECT_EQ(std::count(s_status.begin(), s_status.end(), "完成."), 0);
  DataHandlerEditorHooks::Install(nullptr, nullptr);
  handler->ClearData();
}

}  // namespace
