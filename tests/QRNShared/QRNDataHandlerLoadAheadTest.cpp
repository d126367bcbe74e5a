// A load reads ahead of the record it is on (the read window, the form maps
// made room for at once): every form, ID and editor ID comes out as the
// records say, also across the read window's edges, in groups, for duplicate
// IDs and editor IDs and in a file whose header claims far more records than
// it holds.

#include <gtest/gtest.h>

#include <string>

#include "QRNShared/DataFilesTestSupport.h"

namespace {

// Records of many sizes (some nearly as large as the read window), most with a
// leading editor ID, some compressed, some without an editor ID; the same
// editor ID twice at the end.
std::string BuildPlugin(FixtureBuilder& b, uint32_t keywords, uint32_t statedRecords) {
  std::string body;
  for (uint32_t i = 0; i < keywords; ++i) {
    const std::string filler(i % 50 == 7 ? 60000 : 5 + (i * 37) % 400, char('a' + i % 26));
    const std::string data = (i % 11 == 5 ? std::string() : b.Text("EDID", "Ahead" + std::to_string(i))) +
                             b.Sub().Chunk("DATA", filler).Get();
    // File byte 0: a plugin without masters names itself so.
    body += i % 4 == 1 ? b.CompressedRecord("KYWD", 0x00000800 + i, data) : b.Record("KYWD", 0x00000800 + i, data);
  }
  body += b.Record("KYWD", 0x00000800 + keywords, b.Text("EDID", "Ahead3"));  // editor ID taken
  std::string file = b.File(b.Group(0, CodeOf("KYWD"), body));
  if (statedRecords != 0) {
    // The HEDR record count (after the 24-byte header, the sub-record header and the version).
    Layout count(b.IsBig());
    file.replace(24 + 6 + 4, 4, count.U32(statedRecords).Get());
  }
  return file;
}

}  // namespace

TEST(QRNDataHandlerLoadAhead, EveryFormAndEditorIDIsReadAcrossWindowEdgesADuplicateAndALyingCount) {
  for (const bool big : {false, true}) {
    for (const uint32_t stated : {0u, 0x7FFFFFFFu}) {
      SCOPED_TRACE(std::string(big ? "big-endian" : "little-endian") + (stated ? ", lying count" : ""));
      LoadCapture capture;
      DataFolderScope data;
      FixtureBuilder b(big);
      constexpr uint32_t kKeywords = 1500;
      data.WriteFile("Ahead.qdp", BuildPlugin(b, kKeywords, stated));
      data.Select({}, "Ahead.qdp");
      ASSERT_TRUE(data->LoadFiles(false));

      ASSERT_EQ(data->GetFormCount(kFormTypeKYWD), kKeywords + 1);
      for (uint32_t i = 0; i < kKeywords; ++i) {
        QRNForm* form = QRNForm::LookupByID(0x00000800 + i);  // the active file has load index 0
        ASSERT_NE(form, nullptr) << i;
        const std::string editorID = i % 11 == 5 ? "" : "Ahead" + std::to_string(i);
        ASSERT_EQ(std::string(form->GetFormEditorID()), editorID) << i;
        if (!editorID.empty()) {
          ASSERT_EQ(QRNForm::LookupByEditorID(editorID.c_str()), form) << i;
          ASSERT_EQ(QRNForm::LookupByEditorID(("ahead" + std::to_string(i)).c_str()), form) << i;
        }
      }
      EXPECT_EQ(capture.Count("Editor ID 'Ahead3' for KYWD (00000DDC) is not unique, previous object (00000803) is "
                              "type KYWD. Editor ID will be set to 'Ahead3DUPLICATE000'."),
                1);
      QRNForm* renamed = QRNForm::LookupByID(0x00000800 + kKeywords);
      ASSERT_NE(renamed, nullptr);
      EXPECT_STREQ(renamed->GetFormEditorID(), "Ahead3DUPLICATE000");
      EXPECT_EQ(QRNForm::LookupByEditorID("Ahead3DUPLICATE000"), renamed);
    }
  }
}
