// The names file with placed map markers: references are reached through
// the form-ID map (they are filed in no form-type array).
#include "QRNShared/FormComponents/QRNFullName.h"

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraMapMarker.h"
#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

namespace {

// Owns the extra data lists, keyed by form address. They must be cleared after each test, or a
// later form at the same address would inherit an old list.
std::map<QRNForm*, std::unique_ptr<ExtraDataList>>& Lists() {
  static std::map<QRNForm*, std::unique_ptr<ExtraDataList>> lists;
  return lists;
}

ExtraDataList* ListOf(QRNForm* form) {
  std::unique_ptr<ExtraDataList>& list = Lists()[form];
  if (list == nullptr) list = std::make_unique<ExtraDataList>();
  return list.get();
}

// Binary mode keeps the \r\n line ends that the expected text spells out.
std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class NamesFileMapMarkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ExtraDataList::SetFormListFunction(&ListOf);
    m_markerBase.SetFormID(0x10, false);
    m_marker.SetFormID(0x1500, false);
    m_marker.SetEditorID("CityMarker");
    m_marker.SetBaseObject(&m_markerBase);
    auto data = std::make_unique<MapMarkerData>();
    data->SetName("Old Harbour");
    // Kept before the move, because the ExtraMapMarker then owns the data. The pointer is valid
    // until TearDown clears the lists.
    m_data = data.get();
    ListOf(&m_marker)->AddExtra(new ExtraMapMarker(std::move(data)));
  }
  void TearDown() override {
    Lists().clear();
    RegisterWorldFormFactories();  // start-up's hooks back
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler;
  QRNPlaceholderForm m_markerBase{kFormTypeSTAT};
  QRNObjectREFR m_marker;
  MapMarkerData* m_data = nullptr;
};

TEST_F(NamesFileMapMarkerTest, ExportWritesANamedMapMarkerAndImportRenamesIt) {
  ASSERT_TRUE(ExportNames("names.txt"));
  // Tab-separated: form ID, editor ID, record type, a column holding one blank, and the name.
  EXPECT_EQ(ReadFile("names.txt"), "FormID: 00001500\tCityMarker\tMAPM\t \tOld Harbour\r\n");

  {
    // The inner scope closes the stream, so the new text is in the file before ImportNames opens
    // it.
    std::ofstream out("names.txt", std::ios::binary);
    out << "FormID: 00001500\tCityMarker\tMAPM\t \tNew Harbour\r\n";
  }
  ASSERT_TRUE(ImportNames("names.txt"));
  EXPECT_STREQ(m_data->GetName(), "New Harbour");
}

TEST_F(NamesFileMapMarkerTest, AMarkerWithoutAName) {
  // An empty name produces no line, yet the export still succeeds.
  m_data->SetName("");
  ASSERT_TRUE(ExportNames("names.txt"));
  EXPECT_EQ(ReadFile("names.txt"), "");
}

}  // namespace
