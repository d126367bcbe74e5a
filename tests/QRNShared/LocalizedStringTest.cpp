#include "QRNShared/misc/LocalizedString.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/misc/StringTable.h"
#include "QXCore/QXTEventSink.h"
#include "RecordsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kFULL = 0x4C4C5546u;

class LocalizedStringTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetKeepTagsOnCopy(true);
    SetSaveStringsAsIDs(false);
    SetTagStringsOnLookup(false);
    QRNRecordBuffer::Free();
    ClearStringTables();
  }
  // The sub-records written by save, after the 24-byte header.
  template <class Save>
  static std::string Saved(Save save) {
    QRNRecordBuffer::Begin(QRNRecordHeader());
    save();
    const std::string bytes(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()) + 24,
                            QRNRecordBuffer::GetLength() - 24);
    QRNRecordBuffer::Free();
    return bytes;
  }
  // Data/<name> holding one BOOK record with the given sub-records; the file
  // is opened and positioned on the first sub-record.
  void OpenRecordFile(QRNFile& file, const std::string& chunks) {
    m_folder.Write("Data/" + std::string(file.GetFileName()),
                   Bytes().Sig("BOOK").U32(static_cast<uint32_t>(chunks.size())).U32(0).U32(0x800).U32(0).U16(40).U16(0)
                       .Raw(chunks).Get());
    ASSERT_TRUE(file.OpenForRead());
    ASSERT_TRUE(file.ReadNextRecord());
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
};

struct LoadEventRecorder : QXTEventSink<LocalizedStringLoadEvent> {
  QXEventResult ProcessEvent(const LocalizedStringLoadEvent* event, QXTEventSource<LocalizedStringLoadEvent>*) override {
    texts.push_back(event->m_string->GetText());
    files.push_back(event->m_file);
    return QXEventResult::Continue;
  }
  std::vector<std::string> texts;
  std::vector<QRNFile*> files;
};

}  // namespace

TEST_F(LocalizedStringTest, ATaggedTextAnswersItsIDTextAndLength) {
  VLTLocalizedString string("<ID=0001A2B3>Ironwright");
  EXPECT_EQ(string.GetStringID(), 0x0001A2B3u);
  EXPECT_STREQ(string.GetText(), "Ironwright");
  EXPECT_EQ(string.GetLength(), 10u);
  EXPECT_FALSE(string.IsEmpty());
  EXPECT_EQ(VLTLocalizedString("plain").GetStringID(), kInvalidStringID);
  EXPECT_TRUE(VLTLocalizedString(nullptr).IsEmpty());
}

TEST_F(LocalizedStringTest, SettingAnIDPutsOrReplacesTheTag) {
  VLTLocalizedStringDL string("Long text");
  EXPECT_TRUE(string.SetStringID(5));
  EXPECT_STREQ(string.GetTaggedText(), "<ID=00000005>Long text");
  EXPECT_TRUE(string.SetStringID(6));
  EXPECT_STREQ(string.GetTaggedText(), "<ID=00000006>Long text");
  EXPECT_STREQ(string.GetText(), "Long text");
}

TEST_F(LocalizedStringTest, AMalformedTagIsReportedAndNotReplaced) {
  VLTLocalizedString string("<ID=0001A2B3 Name");
  EXPECT_EQ(string.GetStringID(), kInvalidStringID);
  EXPECT_EQ(m_reports.Count("TAGIFICATION: Malformed tag encountered in string: <ID=0001A2B3 Name",
                            static_cast<int>(WarningCategory::MasterFile)),
            1);
  EXPECT_FALSE(string.SetStringID(7));
  EXPECT_STREQ(string.GetTaggedText(), "<ID=0001A2B3 Name");
  EXPECT_EQ(m_reports.Count("TAGIFICATION: Skipping replacement of malformed tag in string: <ID=0001A2B3 Name"), 1);
  // A tag cut short never reads past the text.
  VLTLocalizedString shortTag("<ID=12");
  EXPECT_EQ(shortTag.GetLength(), 0u);
  EXPECT_STREQ(shortTag.GetText(), "");
}

TEST_F(LocalizedStringTest, SettingTextKeepsThePresentTag) {
  VLTLocalizedString string("<ID=00000010>Old");
  string.SetText("New name");
  EXPECT_STREQ(string.GetTaggedText(), "<ID=00000010>New name");
  VLTLocalizedString plain("Old");
  plain.SetText("");
  EXPECT_TRUE(plain.IsEmpty());
  EXPECT_STREQ(plain.GetTaggedText(), "");
}

TEST_F(LocalizedStringTest, CopiesKeepTagsUnlessTheSwitchIsOff) {
  const VLTLocalizedString tagged("<ID=00000010>Sword");
  VLTLocalizedString copy;
  copy.Assign(tagged);
  EXPECT_STREQ(copy.GetTaggedText(), "<ID=00000010>Sword");
  SetKeepTagsOnCopy(false);
  VLTLocalizedString untagged(tagged);
  EXPECT_STREQ(untagged.GetTaggedText(), "Sword");
  EXPECT_TRUE(untagged.IsEqual(tagged));
}

TEST_F(LocalizedStringTest, ComparisonUsesTheTextsAfterTheirTagsByteForByte) {
  EXPECT_TRUE(VLTLocalizedString("<ID=00000001>Axe").IsEqual(VLTLocalizedString("Axe")));
  EXPECT_FALSE(VLTLocalizedString("axe").IsEqual(VLTLocalizedString("Axe")));
  EXPECT_LT(VLTLocalizedString("Axe").Compare(VLTLocalizedString("Bow")), 0);
  EXPECT_TRUE(VLTLocalizedString("<ID=00000001>Axe").EqualsText("Axe"));
  EXPECT_FALSE(VLTLocalizedString("Axe").EqualsText(nullptr));
  // Letter case survives interning.
  VLTLocalizedString lower("iron dagger");
  VLTLocalizedString upper("IRON DAGGER");
  EXPECT_STREQ(upper.GetText(), "IRON DAGGER");
}

TEST_F(LocalizedStringTest, SavingWritesTheTextOrTheID) {
  const VLTLocalizedString tagged("<ID=00000042>Shield");
  const VLTLocalizedString empty;
  EXPECT_EQ(Saved([&] { tagged.Save(kFULL, false, false); }),
            Bytes().Chunk("FULL", Bytes().Text("<ID=00000042>Shield").Get()).Get());
  EXPECT_EQ(Saved([&] { empty.Save(kFULL, false, false); }), "");
  EXPECT_EQ(Saved([&] { empty.Save(kFULL, true, false); }), Bytes().Chunk("FULL", std::string(1, '\0')).Get());

  SetSaveStringsAsIDs(true);
  EXPECT_EQ(Saved([&] { tagged.Save(kFULL, false, false); }), Bytes().Chunk("FULL", Bytes().U32(0x42).Get()).Get());
  EXPECT_EQ(Saved([&] { VLTLocalizedString("untagged").Save(kFULL, false, false); }),
            Bytes().Chunk("FULL", Bytes().U32(0).Get()).Get());
}

TEST_F(LocalizedStringTest, LoadingFromAnOrdinaryFileReadsTheTextAndSendsTheEvent) {
  LoadEventRecorder recorder;
  GetLocalizedStringLoadEventSource().AddEventSink(&recorder);
  QRNFile file("Plain.esp");
  OpenRecordFile(file, Bytes().Chunk("FULL", Bytes().Text("Torch").Get()).Chunk("DESC", "").Get());
  VLTLocalizedString name("before");
  name.Load(&file);
  EXPECT_STREQ(name.GetText(), "Torch");
  ASSERT_TRUE(file.NextChunk());
  VLTLocalizedString kept("kept");
  kept.Load(&file);  // an empty sub-record leaves the text
  EXPECT_STREQ(kept.GetText(), "kept");
  VLTLocalizedStringDL description("gone");
  description.Load(&file);  // the DL form empties it
  EXPECT_TRUE(description.IsEmpty());
  GetLocalizedStringLoadEventSource().UnregisterSink(&recorder);
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{"Torch", ""}));
  EXPECT_EQ(recorder.files, (std::vector<QRNFile*>{&file, &file}));
}

TEST_F(LocalizedStringTest, LoadingFromALocalizedFileLooksTheIDsUp) {
  m_folder.Write("Data/STRINGS/Local_ENGLISH.STRINGS",
                 Bytes().U32(1).U32(6).U32(0x11).U32(0).Text("Lamp!").Get());
  m_folder.Write("Data/STRINGS/Local_ENGLISH.DLSTRINGS",
                 Bytes().U32(1).U32(14).U32(0x22).U32(0).U32(10).Text("A lantern").Get());
  m_folder.Write("Data/STRINGS/Local_ENGLISH.ILSTRINGS",
                 Bytes().U32(1).U32(9).U32(0x33).U32(0).U32(5).Text("Halt").Get());
  QRNFile file("Local.esm");
  file.SetLocalized(true);
  OpenRecordFile(file, Bytes().Chunk("FULL", Bytes().U32(0x11).Get()).Chunk("DESC", Bytes().U32(0x22).Get())
                           .Chunk("NAM1", Bytes().U32(0x33).Get()).Chunk("FULL", Bytes().U32(0).Get()).Get());
  VLTLocalizedString name;
  name.Load(&file);
  EXPECT_STREQ(name.GetText(), "Lamp!");
  ASSERT_TRUE(file.NextChunk());
  VLTLocalizedStringDL description;
  description.Load(&file);
  EXPECT_STREQ(description.GetText(), "A lantern");
  EXPECT_EQ(description.GetLoadedStringID(), 0x22u);
  ASSERT_TRUE(file.NextChunk());
  VLTLocalizedStringIL response;
  response.Load(&file);
  EXPECT_STREQ(response.GetText(), "Halt");
  ASSERT_TRUE(file.NextChunk());
  VLTLocalizedString none("x");
  none.Load(&file);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_TRUE(m_reports.m_reports.empty());
}

TEST_F(LocalizedStringTest, TaggingOnLookupKeepsEachLoadedIDThroughASaveAsIDs) {
  m_folder.Write("Data/STRINGS/Kept_ENGLISH.STRINGS", Bytes().U32(1).U32(6).U32(0x11).U32(0).Text("Lamp!").Get());
  m_folder.Write("Data/STRINGS/Kept_ENGLISH.DLSTRINGS",
                 Bytes().U32(1).U32(14).U32(0x22).U32(0).U32(10).Text("A lantern").Get());
  m_folder.Write("Data/STRINGS/Kept_ENGLISH.ILSTRINGS",
                 Bytes().U32(1).U32(9).U32(0x33).U32(0).U32(5).Text("Halt").Get());
  QRNFile file("Kept.esm");
  file.SetLocalized(true);
  // The last ID is in no table: its text is the failed lookup's, its ID must still survive.
  OpenRecordFile(file, Bytes().Chunk("FULL", Bytes().U32(0x11).Get()).Chunk("DESC", Bytes().U32(0x22).Get())
                           .Chunk("NAM1", Bytes().U32(0x33).Get()).Chunk("FULL", Bytes().U32(0x44).Get())
                           .Chunk("FULL", Bytes().U32(0).Get()).Get());
  SetTagStringsOnLookup(true);
  VLTLocalizedString name;
  name.Load(&file);
  ASSERT_TRUE(file.NextChunk());
  VLTLocalizedStringDL description;
  description.Load(&file);
  ASSERT_TRUE(file.NextChunk());
  VLTLocalizedStringIL response;
  response.Load(&file);
  ASSERT_TRUE(file.NextChunk());
  VLTLocalizedString missing;
  missing.Load(&file);
  ASSERT_TRUE(file.NextChunk());
  VLTLocalizedString none("x");
  none.Load(&file);
  EXPECT_STREQ(name.GetTaggedText(), "<ID=00000011>Lamp!");
  EXPECT_STREQ(name.GetText(), "Lamp!");
  EXPECT_STREQ(description.GetTaggedText(), "<ID=00000022>A lantern");
  EXPECT_STREQ(response.GetTaggedText(), "<ID=00000033>Halt");
  EXPECT_EQ(missing.GetStringID(), 0x44u);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_FALSE(none.IsTagged());
  SetSaveStringsAsIDs(true);
  const std::string saved = Saved([&] {
    name.Save(kFULL, false, false);
    description.Save(kFULL, false, false);
    response.Save(kFULL, false, false);
    missing.Save(kFULL, false, false);
  });
  std::string expected;
  for (uint32_t id : {0x11u, 0x22u, 0x33u, 0x44u}) expected += Bytes().Chunk("FULL", Bytes().U32(id).Get()).Get();
  EXPECT_EQ(saved, expected);
  // Off (the default), a looked-up text carries no tag.
  SetTagStringsOnLookup(false);
  QRNFile again("Kept.esm");
  again.SetLocalized(true);
  ASSERT_TRUE(again.OpenForRead());
  ASSERT_TRUE(again.ReadNextRecord());
  VLTLocalizedString plain;
  plain.Load(&again);
  EXPECT_STREQ(plain.GetTaggedText(), "Lamp!");
}

TEST_F(LocalizedStringTest, IDZeroNeedsNoTableAndAWrongSizeIsReported) {
  QRNFile file("NoTables.esm");
  file.SetLocalized(true);
  OpenRecordFile(file, Bytes().Chunk("FULL", Bytes().U32(0).Get()).Chunk("DESC", Bytes().U32(0).U16(1).Get()).Get());
  VLTLocalizedString name("x");
  name.Load(&file);
  EXPECT_TRUE(name.IsEmpty());
  EXPECT_TRUE(m_reports.m_reports.empty());  // no table was opened
  ASSERT_TRUE(file.NextChunk());
  VLTLocalizedStringDL description("y");
  description.Load(&file);
  EXPECT_TRUE(description.IsEmpty());
  EXPECT_EQ(m_reports.Count("LOCALIZATION: Delocalized QRNFile, but chunksize is not a QXUInt32.", -1), 1);
}
