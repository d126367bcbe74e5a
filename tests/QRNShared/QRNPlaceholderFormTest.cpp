#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include <gtest/gtest.h>

#include <iterator>

#include <fstream>

#include <iostream>
#include <memory>
#include <string>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Objects/QRNKeptBoundObject.h"
#include "QRNShared/QRNForms/QRNFormIDListView.h"
#include "QRNShared/QRNForms/QRNTKeptRecordForm.h"
#include "QRNShared/FormsTestSupport.h"

namespace {

// A record as the layout tables give it: 24-byte header, then the sub-records.
std::string Record(const char (&signature)[5], uint32_t formID, const std::string& subRecords) {
  return Bytes()
      .Sig(signature)
      .U32(uint32_t(subRecords.size()))
      .U32(0x00000400)  // persistent: a bit that is saved
      .U32(formID)
      .U32(0x00051A0C)
      .U16(40)
      .U16(3)
      .Raw(subRecords)
      .Get();
}

// A sub-record of 65,536 bytes or more: the "XXXX" escape, then size 0.
std::string LargeChunk(const char (&code)[5], const std::string& data) {
  return Bytes().Sig("XXXX").U16(4).U32(uint32_t(data.size())).Sig(code).U16(0).Raw(data).Get();
}

std::string Pattern(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) data[i] = char((i * 7 + 3) & 0xFF);
  return data;
}

std::string RecordBuffer() {
  return std::string(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
}

// Reads the only record of contents through the data file reader into a
// form made by the type's factory.
std::unique_ptr<QRNForm> LoadRecord(TemporaryWorkingFolder& folder, const std::string& contents) {
  folder.Write("Placeholder.qdp", contents);
  QRNFile file("Placeholder.qdp", "");
  if (!file.OpenForRead() || !file.ReadNextRecord()) return nullptr;
  IFormFactory* factory = IFormFactory::GetFormFactory(file.GetFormType());
  if (factory == nullptr) return nullptr;
  std::unique_ptr<QRNForm> form(factory->Create());
  if (!form->Load(&file)) return nullptr;
  form->ClearFileList();  // the file object ends here
  return form;
}

// Makes the actor value type's forms listed kept records while it lives: no
// listed type of the program is kept as read any more, the listed kept
// record stays for the next one.
class ListedKeptFactoryScope : public IFormFactory {
 public:
  ListedKeptFactoryScope() : IFormFactory("ActorValueInfo"), m_previous(GetFormFactory(kFormTypeAVIF)) {
    SetFormFactory(kFormTypeAVIF, this);
  }
  ~ListedKeptFactoryScope() override { SetFormFactory(kFormTypeAVIF, m_previous); }
  QRNForm* Create() override { return new QRNListedKeptRecordForm(kFormTypeAVIF); }
  const char* GetName() const override { return "ActorValueInfo"; }
  uint8_t GetFormType() const override { return kFormTypeAVIF; }

 private:
  IFormFactory* m_previous;
};

}  // namespace

TEST(QRNPlaceholderForm, EveryRegisteredTypeCreatesAFormOfItsType) {
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    IFormFactory* factory = IFormFactory::GetFormFactory(type);
    if (factory == nullptr) continue;
    std::unique_ptr<QRNForm> form(factory->Create());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetFormType(), type);
    EXPECT_EQ(form->GetFormID(), 0u);  // no data handler
  }
}

TEST(QRNPlaceholderForm, UnknownSubRecordsAreWrittenBackByteForByte) {
  struct Case {
    const char* name;
    std::string subRecords;
  };
  const Case cases[] = {
      {"small sub-records", Bytes()
                                .Chunk("EDID", std::string("Gold001", 8))
                                .Chunk("DATA", Pattern(8))
                                .Chunk("ZNAM", "")
                                .Chunk("QQQQ", Pattern(3))
                                .Get()},
      {"no editor ID", Bytes().Chunk("DATA", Pattern(12)).Get()},
      {"65,535 bytes fit the 16-bit size",
       Bytes().Chunk("EDID", std::string("Big", 4)).Chunk("BIGS", Pattern(65535)).Chunk("TAIL", "x").Get()},
      {"65,536 bytes take the XXXX escape", Bytes()
                                                .Chunk("EDID", std::string("Bigger", 7))
                                                .Raw(LargeChunk("BIGS", Pattern(65536)))
                                                .Chunk("TAIL", "y")
                                                .Get()},
  };
  TemporaryWorkingFolder folder;
  FatalCapture capture;
  KeptBoundObjectFactoryScope keptBoundObjects;
  for (const Case& c : cases) {
    const std::string original = Record("ASPC", 0x00012EB7, c.subRecords);
    std::unique_ptr<QRNForm> form = LoadRecord(folder, original);
    ASSERT_NE(form, nullptr) << c.name;
    // A bound object kept as read.
    ASSERT_NE(dynamic_cast<QRNKeptBoundObject*>(form.get()), nullptr);
    form->SaveData();
    EXPECT_EQ(RecordBuffer(), original) << c.name;
    QRNForm::FreeRecordBuffer();
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QRNPlaceholderForm, ItsEditorIDAndIDComeFromTheRecord) {
  PlaceholderFactoryScope placeholders(kFormTypeCAMS);
  TemporaryWorkingFolder folder;
  std::unique_ptr<QRNForm> form =
      LoadRecord(folder, Record("CAMS", 0x00000ABC, Bytes().Chunk("EDID", std::string("Keyword01", 10)).Get()));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->GetFormType(), kFormTypeCAMS);
  EXPECT_STREQ(form->GetFormEditorID(), "Keyword01");
  EXPECT_EQ(QRNForm::LookupByEditorID("keyword01"), form.get());
  EXPECT_EQ(QRNForm::LookupByID(0x00000ABC), form.get());
  EXPECT_EQ(form->GetRevision(), 3);
  EXPECT_EQ(form->GetStamp(), 0x00051A0Cu);
  EXPECT_EQ(static_cast<QRNPlaceholderForm*>(form.get())->GetSubRecordCount(), 0u);
}

TEST(QRNPlaceholderForm, ATypeStoredCompressedIsCompressedAndReadsBackTheSame) {
  KeptBoundObjectFactoryScope keptBoundObjects;
  TemporaryWorkingFolder folder;
  FatalCapture capture;
  const std::string subRecords = Bytes()
                                     .Chunk("EDID", std::string("Npc01", 6))
                                     .Chunk("DATA", std::string(2000, 'a'))
                                     .Chunk("XCLW", Pattern(4))
                                     .Get();
  // A record read uncompressed is written back as read.
  const std::string record = Record("ASPC", 0x00001234, subRecords);
  std::unique_ptr<QRNForm> cell = LoadRecord(folder, record);
  ASSERT_NE(cell, nullptr);
  cell->SaveData();
  EXPECT_EQ(RecordBuffer(), record);
  QRNForm::CompressRecord();  // as the actor class stores it
  const std::string compressed = RecordBuffer();
  QRNForm::FreeRecordBuffer();
  ASSERT_GT(compressed.size(), 28u);
  EXPECT_LT(compressed.size(), subRecords.size());
  EXPECT_EQ(uint8_t(compressed[10]) & 0x04, 0x04);  // flag 0x40000 in the header's flag word
  cell.reset();

  std::unique_ptr<QRNForm> again = LoadRecord(folder, compressed);
  ASSERT_NE(again, nullptr);
  again->SetFlags(again->GetFlags() & ~QRNForm::kFlagCompressed);
  again->SaveData();
  EXPECT_EQ(RecordBuffer(), compressed);
  QRNForm::FreeRecordBuffer();
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QRNPlaceholderForm, TheEDIDStaysInItsPlaceAsReadUntilTheEditorIDChanges) {
  KeptBoundObjectFactoryScope keptBoundObjects;
  TemporaryWorkingFolder folder;
  FatalCapture capture;
  const std::string subRecords =
      Bytes().Chunk("DATA", Pattern(6)).Chunk("EDID", std::string("Held", 5)).Chunk("XNAM", Pattern(3)).Get();
  QRNPlaceholderForm holder(kFormTypeASPC);  // another form holds the editor ID: the loaded one is renamed in memory
  holder.SetEditorID("Held");
  const std::string record = Record("ASPC", 0x00001240, subRecords);
  std::unique_ptr<QRNForm> form = LoadRecord(folder, record);
  ASSERT_NE(form, nullptr);
  EXPECT_STREQ(form->GetFormEditorID(), "HeldDUPLICATE000");
  form->SaveData();
  EXPECT_EQ(RecordBuffer(), record);  // the EDID bytes as read, where they were
  QRNForm::FreeRecordBuffer();

  form->SetEditorID("Renamed");
  form->SaveData();
  const std::string renamed =
      Bytes().Chunk("DATA", Pattern(6)).Chunk("EDID", std::string("Renamed", 8)).Chunk("XNAM", Pattern(3)).Get();
  EXPECT_EQ(RecordBuffer().substr(24), renamed);
  QRNForm::FreeRecordBuffer();
}

// docs/FEATURES.md lists the form types whose records are kept as read; the
// line is generated from the factory table as registered, and this test fails
// with the new line to paste whenever a form class replaces a placeholder.
TEST(QRNPlaceholderForm, TheFeatureNotesListTheTypesThatStillUseThePlaceholderForm) {
  std::string list;
  uint32_t count = 0;
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    if (dynamic_cast<QRNPlaceholderFormFactory*>(IFormFactory::GetFormFactory(type)) == nullptr) continue;
    list += (count++ == 0 ? "" : ", ") + std::string(formEnumString[type].pFormString);
  }
  EXPECT_LE(count, 118u);
  const std::string line = count == 0 ? std::string("Every form type loads into a form class of its own.")
                                       : "Form types still kept as read (" + std::to_string(count) + " of 118): " +
                                             list + ".";

  std::ifstream notes(TARNWICK_SOURCE_DIR "/docs/FEATURES.md");
  ASSERT_TRUE(notes.good());
  std::string text((std::istreambuf_iterator<char>(notes)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find(line), std::string::npos) << "docs/FEATURES.md should carry this line:\n" << line;
}

TEST(QRNPlaceholderForm, ListedKeptRecordsAreWrittenBackByteForByteAndTheirWorkingCopiesCommitARename) {
  TemporaryWorkingFolder folder;
  FatalCapture capture;
  const std::string tail = Bytes().Chunk("DATA", Pattern(20)).Chunk("QQQQ", Pattern(5)).Get();
  struct Case {
    char signature[5];
  };
  // A listed form kept as read (no listed type of the program is any more: the test's factory makes one).
  ListedKeptFactoryScope listedKept;
  for (const Case& c : {Case{"AVIF"}}) {
    const char* signature = c.signature;
    const std::string original =
        Record(c.signature, 0x00012EB7, Bytes().Chunk("EDID", std::string("Listed", 7)).Raw(tail).Get());
    std::unique_ptr<QRNForm> form = LoadRecord(folder, original);
    ASSERT_NE(form, nullptr) << signature;
    ASSERT_NE(dynamic_cast<QRNFormIDListView*>(form.get()), nullptr) << signature;
    form->SaveData();
    EXPECT_EQ(RecordBuffer(), original) << signature;
    QRNForm::FreeRecordBuffer();
    // A list window's working copy takes the whole record and gives a rename back.
    std::unique_ptr<QRNForm> copy(IFormFactory::GetFormFactory(form->GetFormType())->Create());
    copy->MakeTemporary();
    copy->CopyForm(form.get());
    EXPECT_FALSE(form->IsDifferentForm(copy.get())) << signature;
    copy->SetEditorID("Renamed");
    ASSERT_TRUE(form->IsDifferentForm(copy.get())) << signature;
    form->CopyForm(copy.get());
    EXPECT_STREQ(form->GetFormEditorID(), "Renamed");
    form->SaveData();
    EXPECT_EQ(RecordBuffer(),
              Record(c.signature, 0x00012EB7, Bytes().Chunk("EDID", std::string("Renamed", 8)).Raw(tail).Get()))
        << signature;
    QRNForm::FreeRecordBuffer();
  }
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QRNPlaceholderForm, AnEDIDThatIsNotExactlyTheEditorIDIsWrittenBackAsRead) {
  KeptBoundObjectFactoryScope keptBoundObjects;
  TemporaryWorkingFolder folder;
  FatalCapture capture;
  // Holds the pooled text in other letter case: a record's "MixedCase" keeps its own spelling all the same.
  const QXFixedString otherCase("MIXEDcase");
  std::unique_ptr<QRNForm> twin =
      LoadRecord(folder, Record("ASPC", 0x00012EB6, Bytes().Chunk("EDID", std::string("Twin", 5)).Get()));
  ASSERT_NE(twin, nullptr);
  struct Case {
    const char* name;
    std::string editorID;  // the EDID bytes
    const char* loaded;    // the editor ID the form takes
  };
  const Case cases[] = {
      {"the editor ID itself", std::string("Gold001", 8), "Gold001"},
      {"a character the editor ID leaves out", std::string("Gold 002", 9), "Gold002"},
      {"no terminator", std::string("Gold003"), "Gold003"},
      {"bytes after the terminator", std::string("Gold004\0xy", 10), "Gold004"},
      {"other letter case than the pooled text", std::string("MixedCase", 10), "MixedCase"},
      {"an editor ID another form holds", std::string("Twin", 5), "TwinDUPLICATE000"},
  };
  for (const Case& c : cases) {
    const std::string original =
        Record("ASPC", 0x00012EB7,
               Bytes().Chunk("EDID", c.editorID).Chunk("DATA", Pattern(9)).Chunk("EDID", c.editorID).Get());
    std::unique_ptr<QRNForm> form = LoadRecord(folder, original);
    ASSERT_NE(form, nullptr) << c.name;
    EXPECT_STREQ(form->GetFormEditorID(), c.loaded) << c.name;
    // An acoustic space is a bound object kept as read.
    auto* kept = dynamic_cast<QRNKeptBoundObject*>(form.get());
    ASSERT_NE(kept, nullptr) << c.name;
    uint32_t size = 0;
    const uint8_t* data = kept->GetKeptSubRecord(MakeChunkID("EDID"), &size);
    ASSERT_NE(data, nullptr) << c.name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), size), c.editorID) << c.name;
    form->SaveData();
    EXPECT_EQ(RecordBuffer(), original) << c.name;
    QRNForm::FreeRecordBuffer();
  }
  capture.m_reports.clear();  // the duplicate editor ID is reported
}

TEST(QRNPlaceholderForm, KeptRecordsDifferingOnlyInTheirEditorIDBytesAreDifferent) {
  TemporaryWorkingFolder folder;
  FatalCapture capture;
  const std::string tail = Bytes().Chunk("DATA", Pattern(20)).Get();
  ListedKeptFactoryScope listedKept;
  std::unique_ptr<QRNForm> first =
      LoadRecord(folder, Record("AVIF", 0x00012EB7, Bytes().Chunk("EDID", std::string("First", 6)).Raw(tail).Get()));
  std::unique_ptr<QRNForm> second =
      LoadRecord(folder, Record("AVIF", 0x00012EB8, Bytes().Chunk("EDID", std::string("Second", 7)).Raw(tail).Get()));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The same editor ID for both: only the kept EDID bytes tell them apart.
  std::unique_ptr<QRNForm> copy(IFormFactory::GetFormFactory(first->GetFormType())->Create());
  copy->MakeTemporary();
  copy->CopyForm(second.get());
  copy->SetEditorID("First");
  EXPECT_TRUE(first->IsDifferentForm(copy.get()));
  copy->CopyForm(first.get());
  EXPECT_FALSE(first->IsDifferentForm(copy.get()));
  EXPECT_TRUE(capture.m_reports.empty());
}
