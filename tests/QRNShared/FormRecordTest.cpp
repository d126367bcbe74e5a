/*
 * Covers the path of a form record from memory to file and back. A form's SaveData fills the one
 * shared QRNRecordBuffer with a 24-byte header and sub-records, SaveForm writes it to a QRNFile,
 * and ReadNextRecord with the chunk calls walks it again. Expected bytes are built by hand and
 * compared with the buffer or the file. The buffer, the byte order setting and the script policy
 * are global state, so the tests put them back. Other tests cover damaged records, groups, stored
 * form IDs and the numbering of files.
 */
#include "QRNShared/FormComponents/QRNFormRecord.h"

#include "Platform/Zlib/Zlib.h"
#include "QRNShared/ExtraData/ExtraDataFormResolvers.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNAttackDamageForm.h"
#include "QRNShared/FormComponents/QRNHealthForm.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "RecordsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The array reference of size 5 accepts exactly four characters and the terminator, so a signature
// of the wrong length doesn't compile.
constexpr uint32_t Code(const char (&text)[5]) { return MakeChunkID(text); }

// The record buffer's bytes.
std::string BufferBytes() {
  // Returns a copy, which stays usable after the buffer is freed or begun again.
  return std::string(reinterpret_cast<const char*>(QRNRecordBuffer::GetData()), QRNRecordBuffer::GetLength());
}

// A header as the layout table gives it.
Bytes Header(const char (&signature)[5], uint32_t dataSize, uint32_t flags, uint32_t formID, uint32_t stamp,
             uint16_t revision) {
  // The fields add up to 24 bytes, which is why the tests skip that many to reach the sub-records.
  // The data size doesn't count the header, and 40 is the form version.
  Bytes bytes;
  bytes.Sig(signature).U32(dataSize).U32(flags).U32(formID).U32(stamp).U16(40).U16(revision);
  return bytes;
}

// A form whose record holds what a test puts into m_chunks.
class TestForm : public QRNForm {
 public:
  explicit TestForm(uint8_t type) { SetFormType(type); }
  uint8_t GetFormType() const override { return m_recordType ? m_recordType : QRNForm::GetFormType(); }
  void SaveData() override {
    // BeginRecord writes the header and, when there is an editor ID, the EDID sub-record ahead of
    // m_chunks. Compression comes after EndRecord because it works on the finished record.
    BeginRecord();
    for (const auto& [code, data] : m_chunks) AddChunk(code, data.data(), static_cast<uint32_t>(data.size()));
    EndRecord();
    if (m_compress) CompressRecord();
  }
  bool Load(QRNFile* file) override {
    ReadRecordHeader(file);
    m_chunks.clear();
    // The reader already stands on the first sub-record, so its type is taken before moving on. A
    // type of 0 ends the loop, both for a record without sub-records and when NextChunk finds no
    // more.
    for (uint32_t code = file->GetChunkType(); code; code = file->NextChunk() ? file->GetChunkType() : 0) {
      m_chunks.emplace_back(code, std::string(reinterpret_cast<const char*>(file->GetChunkPointer()), file->GetChunkSize()));
    }
    return true;
  }
  std::vector<std::pair<uint32_t, std::string>> m_chunks;
  uint8_t m_recordType = 0;  // the type GetFormType answers (a reference's base decides it)
  bool m_compress = false;
};

// A second class beside TestForm, so that an ID can resolve to an existing form of the wrong
// class.
class OtherForm : public QRNForm {
 public:
  OtherForm() { SetFormType(kFormTypeKYWD); }
};

class FormRecordTest : public ::testing::Test {
 protected:
  // Writing a placeholder makes sure the Data folder is there before a test opens a file in it.
  void SetUp() override { m_folder.Write("Data/.keep", ""); }
  void TearDown() override {
    // Both are global. A test that stops early at a failed ASSERT would otherwise pass its byte
    // order or its open buffer on to the next one.
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }
  // Writes every form into Data/<name> and opens the file for reading.
  void WriteAndOpen(QRNFile& file, std::initializer_list<QRNForm*> forms) {
    // A failed ASSERT leaves this helper but not the test that called it. The file has to be
    // closed after writing before it can be opened for reading.
    ASSERT_TRUE(file.OpenForWrite());
    for (QRNForm* form : forms) form->SaveForm(&file);
    file.CloseQRN();
    ASSERT_TRUE(file.OpenForRead());
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
};

}  // namespace

TEST_F(FormRecordTest, ARecordIsItsHeaderAndSubRecordsAsTheLayoutGives) {
  TestForm form(kFormTypeWEAP);
  form.SetFormID(0x01000ABC, false);
  form.SetEditorID("Abc");
  // The temporary flag is left out because a form carrying it would write no record at all.
  form.SetFlags(0xFFFFFFFF & ~QRNForm::kFlagTemporary);
  form.SetStamp(0x00021D0F);
  form.SetRevision(7);
  form.BeginRecord();
  QRNForm::AddUInt32Chunk(Code("DNAM"), 0x11223344, false);
  QRNForm::AddStringChunk(Code("FULL"), "Blade", false, false);
  QRNForm::AddStringChunk(Code("DESC"), "", false, false);  // nothing
  // Here the third argument is true, and that makes the difference to DESC above: even a null
  // string is written, as a single terminator.
  QRNForm::AddStringChunk(Code("NAM1"), nullptr, true, false);
  QRNForm::AddEmptyChunk(Code("MARK"), false);
  form.EndRecord();
  const std::string chunks = Bytes()
                                 .Chunk("EDID", Bytes().Text("Abc").Get())
                                 .Chunk("DNAM", Bytes().U32(0x11223344).Get())
                                 .Chunk("FULL", Bytes().Text("Blade").Get())
                                 .Chunk("NAM1", std::string(1, '\0'))
                                 .Chunk("MARK", "")
                                 .Get();
  // The data size is 10 + 10 + 12 + 7 + 6 = 45 bytes. Of the flags set above, bits 0 to 4, 12, 14,
  // 18, 21, 22 and 24 are missing in 0xFE9BAFE0: they are not carried into the record.
  EXPECT_EQ(BufferBytes(),
            Header("WEAP", static_cast<uint32_t>(chunks.size()), 0xFE9BAFE0, 0x01000ABC, 0x00021D0F, 7).Raw(chunks).Get());
}

TEST_F(FormRecordTest, AnEmptyEditorIDWritesNoEDIDAndTheFileHeaderKeepsAllFlags) {
  TestForm header(kFormTypeQRN4);
  // Bit 0 would be dropped in an ordinary record, as the test above shows, so its survival proves
  // that the file header is treated differently.
  header.SetFlags(0x81);
  header.BeginRecord();
  header.EndRecord();
  EXPECT_EQ(BufferBytes(), Header("QRN4", 0, 0x81, 0, 0, 0).Get());
}

TEST_F(FormRecordTest, LargeSubRecordsUseTheEscapeFrom65536Bytes) {
  // A sub-record's size field has 16 bits, so 65535 is the last size it can hold. From 65536 on an
  // XXXX sub-record carries the real size in 4 bytes and the DATA header after it says 0.
  for (uint32_t size : {65535u, 65536u, 70000u}) {
    SCOPED_TRACE(size);
    const std::string data(size, 'x');
    QRNRecordBuffer::Begin(QRNRecordHeader());
    QRNForm::AddChunk(Code("DATA"), data.data(), size);
    QRNRecordBuffer::End();
    Bytes expected;
    if (size < 65536) {
      expected.Sig("DATA").U16(static_cast<uint16_t>(size)).Raw(data);
    } else {
      expected.Sig("XXXX").U16(4).U32(size).Sig("DATA").U16(0).Raw(data);
    }
    EXPECT_EQ(BufferBytes().substr(24), expected.Get());

    // And the reader resolves the escape.
    TestForm form(kFormTypeSTAT);
    // The second sub-record shows that the reader moves on by the real size: trusting the 0 in the
    // DATA header would land it inside the data.
    form.m_chunks = {{Code("DATA"), data}, {Code("NEXT"), "ab"}};
    QRNFile file("Large.esp");
    WriteAndOpen(file, {&form});
    ASSERT_TRUE(file.ReadNextRecord());
    // The escape stays hidden from the caller, who sees DATA with its full size and no XXXX.
    EXPECT_EQ(file.GetChunkType(), Code("DATA"));
    EXPECT_EQ(file.GetChunkSize(), size);
    ASSERT_TRUE(file.NextChunk());
    EXPECT_EQ(file.GetChunkType(), Code("NEXT"));
    EXPECT_FALSE(file.NextChunk());
    // This 0 is what ends the loop in TestForm::Load.
    EXPECT_EQ(file.GetChunkType(), 0u);
  }
}

TEST_F(FormRecordTest, CompressedRecordsHoldTheSizeAndZlibStreamAndReadBack) {
  TestForm form(kFormTypeNPC_);
  form.SetFormID(0x900, false);
  form.m_chunks = {{Code("DATA"), std::string(4000, 'a')}, {Code("NAME"), "npc"}};
  form.m_compress = true;
  form.SaveData();
  const std::string plain = Bytes().Chunk("DATA", std::string(4000, 'a')).Chunk("NAME", "npc").Get();
  const std::string record = BufferBytes();
  ASSERT_GT(record.size(), 28u);
  // After the 24-byte header come the uncompressed size in 4 bytes and the zlib stream from offset
  // 28. The data size in the header covers both, hence the record size minus 24.
  const uint32_t dataSize = QRNRecordBuffer::GetUInt32(QRNRecordBuffer::GetData() + 4, false);
  const uint32_t flags = QRNRecordBuffer::GetUInt32(QRNRecordBuffer::GetData() + 8, false);
  EXPECT_EQ(flags & 0x40000u, 0x40000u);
  EXPECT_EQ(dataSize, record.size() - 24);
  // The plain size is 6 + 4000 for DATA and 6 + 3 for NAME, 4015 bytes. There is no EDID because
  // the form has no editor ID.
  EXPECT_EQ(QRNRecordBuffer::GetUInt32(QRNRecordBuffer::GetData() + 24, false), plain.size());
  std::string inflated(plain.size(), '\0');
  size_t written = 0;
  ASSERT_TRUE(Zlib::Uncompress(record.data() + 28, record.size() - 28, inflated.data(), inflated.size(), &written));
  EXPECT_EQ(inflated, plain);

  // Compressing twice leaves it; the reader inflates it.
  QRNRecordBuffer::Compress();
  EXPECT_EQ(BufferBytes(), record);
  QRNRecordBuffer::Free();
  QRNFile file("Npc.esp");
  WriteAndOpen(file, {&form});
  TestForm loaded(kFormTypeNPC_);
  ASSERT_TRUE(file.ReadNextRecord());
  loaded.Load(&file);
  EXPECT_EQ(loaded.m_chunks, form.m_chunks);
}

TEST_F(FormRecordTest, ARecordThatDoesNotShrinkStaysUncompressed) {
  TestForm form(kFormTypeLAND);
  // These sub-records take 8 bytes. The size prefix with zlib's own header and checksum already
  // needs 10, so compression can't gain anything, and the record must keep its bytes and a clear
  // flag.
  form.m_chunks = {{Code("DATA"), "q7"}};
  form.SaveData();
  const std::string before = BufferBytes();
  QRNRecordBuffer::Compress();
  EXPECT_EQ(BufferBytes(), before);
  EXPECT_EQ(QRNRecordBuffer::GetUInt32(QRNRecordBuffer::GetData() + 8, false) & 0x40000u, 0u);
}

TEST_F(FormRecordTest, OtherByteOrderSavesReverseTheNamedFieldsOnly) {
  struct Shape {
    const char* name;
    bool (*write)(uint32_t, void*, bool);
    uint32_t size;
    // Fields not listed here must keep their bytes. In "word and short", for example, bytes 6 and
    // 7 stay as they are although the chunk is 8 bytes long.
    std::vector<std::pair<uint32_t, uint32_t>> reversed;  // offset, width
  };
  const Shape shapes[] = {
      {"two words", &QRNForm::AddTwoWordChunk, 8, {{0, 4}, {4, 4}}},
      {"three words", &QRNForm::AddThreeWordChunk, 12, {{0, 4}, {4, 4}, {8, 4}}},
      {"four words", &QRNForm::AddFourWordChunk, 16, {{0, 4}, {4, 4}, {8, 4}, {12, 4}}},
      {"word and raw word", &QRNForm::AddWordAndRawWordChunk, 8, {{0, 4}}},
      {"word and short", &QRNForm::AddWordAndShortChunk, 8, {{0, 4}, {4, 2}}},
      {"four words and raw word", &QRNForm::AddFourWordsAndRawWordChunk, 20, {{0, 4}, {4, 4}, {8, 4}, {12, 4}}},
      {"raw and one word", &QRNForm::AddRawAndOneWordChunk, 20, {{4, 4}}},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    uint8_t record[20];
    // Every byte differs from the others, so a reversal at the wrong offset or width changes the
    // result.
    for (int i = 0; i < 20; ++i) record[i] = static_cast<uint8_t>(i + 1);
    std::string expected(reinterpret_cast<const char*>(record), shape.size);
    for (const auto& [offset, width] : shape.reversed) {
      std::reverse(expected.begin() + offset, expected.begin() + offset + width);
    }
    // The normal order is checked with the same record first, where nothing may be reversed.
    for (bool swapped : {false, true}) {
      SetByteSwappedSave(swapped);
      QRNRecordBuffer::Begin(QRNRecordHeader());
      EXPECT_TRUE(shape.write(Code("XTST"), record, false));
      // Called in both modes because the size check below counts it; the answer matters only in
      // the swapped mode.
      EXPECT_FALSE(shape.write(Code("XSKP"), record, true) && swapped);  // skipped only when swapped
      const std::string written = BufferBytes().substr(24, 6 + shape.size);
      const std::string data = swapped ? expected : std::string(reinterpret_cast<const char*>(record), shape.size);
      EXPECT_EQ(written.substr(6), data);
      // For an 8-byte shape that is 24 + 2 * 14 = 52 bytes in the normal mode and 24 + 14 = 38 in
      // the swapped one, where XSKP is left out.
      EXPECT_EQ(BufferBytes().size(), 24 + (swapped ? 1u : 2u) * (6 + shape.size));
      for (int i = 0; i < 20; ++i) EXPECT_EQ(record[i], i + 1);  // the caller's record is unchanged
    }
  }
}

TEST_F(FormRecordTest, OtherByteOrderSavesReverseHeadersAndNumbers) {
  SetByteSwappedSave(true);
  TestForm form(kFormTypeSTAT);
  form.SetFormID(0x01020304, false);
  form.BeginRecord();
  const uint32_t values[] = {1, 2};
  QRNForm::AddUInt32ArrayChunk(Code("LIST"), values, 2, false);
  QRNForm::AddShortChunk(Code("SHRT"), 0x0102, false);
  QRNForm::AddStringChunk(Code("TEXT"), "ab", false, true);  // skipped in this mode
  form.EndRecord();
  Bytes expected;
  // The data size is reversed like the other header fields. Its 22 bytes are 6 + 8 for LIST and 6
  // + 2 for SHRT; the skipped TEXT adds nothing.
  expected.U32(__builtin_bswap32(Code("STAT"))).U32(__builtin_bswap32(22)).U32(0).U32(0x04030201).U32(0)
      .U16(__builtin_bswap16(40)).U16(0);
  expected.U32(__builtin_bswap32(Code("LIST"))).U16(__builtin_bswap16(8)).U32(0x01000000).U32(0x02000000);
  expected.U32(__builtin_bswap32(Code("SHRT"))).U16(__builtin_bswap16(2)).U16(0x0201);
  EXPECT_EQ(BufferBytes(), expected.Get());

  uint32_t words[4] = {0x01020304, 0x05060708, 0x0A0B0C0D, 0x11223344};
  SwapBytes32x4InPlace(words);
  EXPECT_EQ(words[0], 0x04030201u);
  EXPECT_EQ(words[3], 0x44332211u);
  // Only the first two words are turned again: word 1 is back at its starting value while word 2
  // keeps the reversal from the four-word call.
  SwapBytes32x2InPlace(words);
  EXPECT_EQ(words[1], 0x05060708u);
  EXPECT_EQ(words[2], 0x0D0C0B0Au);
}

TEST_F(FormRecordTest, ExtendingTheLastSubRecordStaysBelowTheEscape) {
  QRNRecordBuffer::Begin(QRNRecordHeader());
  QRNForm::AddEmptyChunk(Code("NONE"), false);
  // Extending by nothing is refused, and that leaves the empty sub-record as it was for the next
  // call.
  EXPECT_FALSE(QRNForm::ExtendLastChunk(QRNRecordBuffer::GetLastChunk(), 0));
  // The added bytes are zero, and the size in the sub-record's header grows with them.
  EXPECT_TRUE(QRNForm::ExtendLastChunk(QRNRecordBuffer::GetLastChunk(), 3));
  EXPECT_EQ(BufferBytes().substr(24), Bytes().Chunk("NONE", std::string(3, '\0')).Get());
  EXPECT_FALSE(QRNForm::ExtendLastChunk(QRNRecordBuffer::GetLastChunk(), 0xFFFD));  // would reach 0x10000
  // 3 + 0xFFFC is 0xFFFF, the largest size the 16-bit field can hold. One byte more, as in the
  // call above, would need the escape.
  EXPECT_TRUE(QRNForm::ExtendLastChunk(QRNRecordBuffer::GetLastChunk(), 0xFFFC));
  uint8_t* first = QRNRecordBuffer::GetLastChunk();
  QRNForm::AddEmptyChunk(Code("LAST"), false);
  // The bytes of LAST follow directly, so there is no room for the earlier sub-record to grow.
  EXPECT_FALSE(QRNForm::ExtendLastChunk(first, 4));  // not the last sub-record
}

TEST_F(FormRecordTest, DataChunksCarryTheComponentFieldsInOrder) {
  int32_t value = 0x01020304;
  float weight = 2.5f;
  uint16_t damage = 0x0A0B;
  // Each field is a pointer, and those that are set take part. Health is not set here, so it is
  // neither counted nor written.
  QRNDataChunkFields fields;
  fields.m_value = &value;
  fields.m_weight = &weight;
  fields.m_damage = &damage;
  // Value and weight take 4 bytes each and damage 2.
  EXPECT_EQ(QRNRecordBuffer::GetDataChunkExtraSize(fields), 10u);
  const std::string ten = "0123456789";
  QRNRecordBuffer::Begin(QRNRecordHeader());
  QRNRecordBuffer::SaveDataChunk(ten.data(), 10, fields);
  uint32_t weightBits;
  // The expected bytes are built from integers, so the weight is needed as its bit pattern.
  std::memcpy(&weightBits, &weight, 4);
  EXPECT_EQ(BufferBytes().substr(24), Bytes().Chunk("DATA", Bytes().Raw(ten).U32(value).U32(weightBits).U16(damage).Get()).Get());

  // Too large: warned and nothing written; fields that would reach 0x10000 are left out.
  const std::string big(0x10000, 'b');
  QRNRecordBuffer::SaveDataChunk(big.data(), 0x10000, fields);
  EXPECT_EQ(m_reports.Count("Trying to SaveData that's too large.", static_cast<int>(WarningCategory::MasterFile)), 1);
  const uint32_t before = QRNRecordBuffer::GetLength();
  // 0xFFFA bytes would fit, but with the 10 bytes of fields they reach 0x10004. The form's own
  // bytes are then written without the fields, so the record grows by the 6-byte header and
  // 0xFFFA.
  QRNRecordBuffer::SaveDataChunk(big.data(), 0xFFFA, fields);
  EXPECT_EQ(QRNRecordBuffer::GetLength(), before + 6 + 0xFFFA);
}

// A weapon-like form class with value, weight and damage components: its
// DATA carries their fields after its own bytes and reads them back.
class ComponentDataForm : public TestForm, public QRNValueForm, public QRNWeightForm, public QRNAttackDamageForm {
 public:
  ComponentDataForm() : TestForm(kFormTypeWEAP) {}
};

class HealthDataForm : public TestForm, public QRNHealthForm {
 public:
  HealthDataForm() : TestForm(kFormTypeARMO) {}
};

TEST_F(FormRecordTest, AFormsDataChunkCarriesTheFieldsOfItsOwnComponents) {
  ComponentDataForm weapon;
  weapon.SetValue(0x01020304);
  weapon.SetWeight(2.5f);
  weapon.SetAttackDamage(0x0A0B);
  // No field pointers are passed here: the form collects them from the components its class
  // carries.
  EXPECT_EQ(weapon.GetDataChunkExtraSize(), 10u);
  const std::string ten = "0123456789";
  QRNRecordBuffer::Begin(QRNRecordHeader());
  weapon.SaveDataChunk(ten.data(), 10);
  const float weight = 2.5f;
  uint32_t weightBits;
  std::memcpy(&weightBits, &weight, 4);
  EXPECT_EQ(BufferBytes().substr(24),
            Bytes().Chunk("DATA", Bytes().Raw(ten).U32(0x01020304).U32(weightBits).U16(0x0A0B).Get()).Get());

  HealthDataForm armour;
  armour.SetHealth(-7);
  EXPECT_EQ(armour.GetDataChunkExtraSize(), 4u);
  TestForm plain(kFormTypeMISC);
  // Without any component the DATA sub-record is just the form's own bytes.
  EXPECT_EQ(plain.GetDataChunkExtraSize(), 0u);
}

TEST_F(FormRecordTest, LoadingDataReadsOnlyTheFieldsThatAreThere) {
  struct Case {
    const char* name;
    uint8_t formType;
    uint16_t version;
    std::string data;
    bool withHealth;
    int32_t value, health;
    float weight;
  };
  // Starting values of -1 show whether a field was read or left untouched.
  const float kUnset = -1.0f;
  // The first 4 bytes belong to the form and the fields follow: 8 more bytes give value 7 and
  // 0x40200000, which is 2.5 as a float. With 2 bytes left for the weight it is not read at all.
  // Version 16 weapons hold a number before the weight, here 99, that is passed over. Version 16
  // ammunition has its value at offset 0, so the same 4 bytes also land in the destination.
  const Case cases[] = {
      {"exact length: no fields", kFormTypeWEAP, 40, "abcd", false, -1, -1, kUnset},
      {"value and weight", kFormTypeMISC, 40, Bytes().Raw("abcd").U32(7).U32(0x40200000).Get(), false, 7, -1, 2.5f},
      {"cut short inside weight", kFormTypeMISC, 40, Bytes().Raw("abcd").U32(7).U16(1).Get(), false, 7, -1, kUnset},
      {"old weapon skips health", kFormTypeWEAP, 16, Bytes().Raw("abcd").U32(7).U32(99).U32(0x40200000).Get(), false, 7,
       -1, 2.5f},
      {"old ammunition starts earlier", kFormTypeAMMO, 16, Bytes().U32(7).U32(0x40200000).Get(), false, 7,
       -1, 2.5f},
      {"health when present", kFormTypeARMO, 40, Bytes().Raw("abcd").U32(7).U32(50).U32(0x40200000).Get(), true, 7, 50,
       2.5f},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Every case uses a MISC record. The type that selects the layout is the argument given to
    // LoadDataChunk, while the version comes from this header.
    m_folder.Write("Data/Data.esp", Bytes()
                                        .Sig("MISC").U32(static_cast<uint32_t>(test.data.size() + 6)).U32(0).U32(0x800)
                                        .U32(0).U16(test.version).U16(0)
                                        .Chunk("DATA", test.data)
                                        .Get());
    QRNFile file("Data.esp");
    ASSERT_TRUE(file.OpenForRead());
    ASSERT_TRUE(file.ReadNextRecord());
    int32_t value = -1, health = -1;
    float weight = kUnset;
    QRNDataChunkFields fields;
    fields.m_value = &value;
    fields.m_weight = &weight;
    // Health is read just when the caller asks for it with a pointer; in the other cases it must
    // stay at -1.
    if (test.withHealth) fields.m_health = &health;
    char destination[4] = {};
    QRNRecordBuffer::LoadDataChunk(&file, destination, 4, fields, test.formType);
    EXPECT_EQ(std::string(destination, std::min<size_t>(4, test.data.size())), test.data.substr(0, 4));
    EXPECT_EQ(value, test.value);
    EXPECT_EQ(health, test.health);
    EXPECT_EQ(weight, test.weight);
  }
}

TEST_F(FormRecordTest, RecordsWhoseSubRecordsOverrunAreReportedAndSkipped) {
  const std::string good = Bytes().Chunk("EDID", Bytes().Text("Good").Get()).Get();
  const std::string overrun = Bytes().Sig("EDID").U16(40).Text("Bad").Get();  // claims 40 bytes, has 4
  // The escape announces 1000 bytes for DATA, but 4 are left in the record.
  const std::string escapeOverrun = Bytes().Sig("XXXX").U16(4).U32(1000).Sig("DATA").U16(0).Raw("tiny").Get();
  // Announces 500 inflated bytes in front of data that zlib can't read; its header below carries
  // the compressed flag 0x40000.
  const std::string lyingZlib = Bytes().U32(500).Raw("not zlib data").Get();
  m_folder.Write("Data/Mixed.esp", Bytes()
                                       .Raw(Header("GRUP", 24 + 24 + 10, Code("STAT"), 0, 0, 0).Get())
                                       .Raw(Header("STAT", 10, 0, 0x801, 0, 0).Get()).Raw(overrun)
                                       .Raw(Header("STAT", static_cast<uint32_t>(escapeOverrun.size()), 0, 0x802, 0, 0).Get())
                                       .Raw(escapeOverrun)
                                       .Raw(Header("STAT", static_cast<uint32_t>(lyingZlib.size()), 0x40000, 0x803, 0, 0).Get())
                                       .Raw(lyingZlib)
                                       .Raw(Header("STAT", static_cast<uint32_t>(good.size()), 0, 0x804, 0, 0).Get()).Raw(good)
                                       .Raw(Header("STAT", 1000, 0, 0x805, 0, 0).Get()).Raw("short")
                                       .Get());
  QRNFile file("Mixed.esp");
  ASSERT_TRUE(file.OpenForRead());
  // A single call passes the group header and three damaged records and stops at the first good
  // one, 0x804.
  ASSERT_TRUE(file.ReadNextRecord());
  EXPECT_EQ(file.GetFormID(), 0x804u);
  EXPECT_EQ(file.GetChunkType(), Code("EDID"));
  // Record 0x805 claims 1000 bytes where the file has 5 left, so reading ends here and the loss is
  // reported below.
  EXPECT_FALSE(file.ReadNextRecord());
  const int masterFile = static_cast<int>(WarningCategory::MasterFile);
  EXPECT_EQ(m_reports.Count("Record STAT (00000801) in Mixed.esp: its sub-records overrun its data size of 10 bytes. "
                            "The record is skipped.",
                            masterFile),
            1);
  EXPECT_EQ(m_reports.Count("Record STAT (00000802) in Mixed.esp: its sub-records overrun", masterFile), 1);
  EXPECT_EQ(m_reports.Count("Compressed record STAT (00000803) in Mixed.esp does not inflate", masterFile), 1);
  EXPECT_EQ(m_reports.Count("Record STAT (00000805) in Mixed.esp runs past the end of the file.", masterFile), 1);
}

TEST_F(FormRecordTest, SavingAndReadingAFormRoundTripsItsHeader) {
  TestForm form(kFormTypeMISC);
  form.SetFormID(0x0000ABCD, false);
  form.SetEditorID("Trinket");
  // The altered flag is a matter of the running session: the header expected below holds 0x400
  // alone.
  form.SetFlags(0x00000400 | QRNForm::kFlagAltered);
  form.SetStamp(0x01020304);
  form.SetRevision(3);
  form.m_chunks = {{Code("DATA"), "12345678"}};
  QRNFile file("Trip.esp");
  WriteAndOpen(file, {&form});
  EXPECT_EQ(m_folder.Read("Data/Trip.esp"),
            Header("MISC", 14 + 14, 0x400, 0xABCD, 0x01020304, 3)
                .Chunk("EDID", Bytes().Text("Trinket").Get())
                .Chunk("DATA", "12345678")
                .Get());
  EXPECT_FALSE(QRNRecordBuffer::IsOpen());  // the writer freed it

  TestForm loaded(kFormTypeNONE);
  // These two flags are set before loading to show that the record's flags are merged with them
  // rather than replacing them.
  loaded.SetFlags(QRNForm::kFlagTemporary | 0x200000);
  ASSERT_TRUE(file.ReadNextRecord());
  EXPECT_TRUE(loaded.LoadRecord(&file));
  // The form started without a type, so this and the values below can only have come from the
  // record header.
  EXPECT_EQ(loaded.GetFormTypeByte(), kFormTypeMISC);
  EXPECT_EQ(loaded.GetFormID(), 0xABCDu);
  EXPECT_EQ(loaded.GetFlags(), 0x400u | QRNForm::kFlagTemporary | 0x200000u);  // bits 14, 21, 22 are the form's own
  EXPECT_EQ(loaded.GetStamp(), 0x01020304u);
  EXPECT_EQ(loaded.GetRevision(), 3);
  EXPECT_EQ(loaded.GetFile(0), &file);
  // TestForm::Load keeps every sub-record, EDID included, so DATA is the second one.
  ASSERT_EQ(loaded.m_chunks.size(), 2u);
  EXPECT_EQ(loaded.m_chunks[1].second, "12345678");
}

TEST_F(FormRecordTest, TemporaryFormsSaveNothingAndDeletedFormsOnlyAHeader) {
  TestForm temporary(kFormTypeMISC);
  temporary.SetFlags(QRNForm::kFlagTemporary);
  TestForm deletedReference(kFormTypeREFR);
  // The record's signature follows GetFormType, which now answers ACHR, while the type stored in
  // the form remains REFR, as the last line checks.
  deletedReference.m_recordType = kFormTypeACHR;  // its base is an NPC
  deletedReference.SetFormID(0x00000901, false);
  deletedReference.SetFlags(QRNForm::kFlagDeleted);
  // Given so that there is something to leave out: a deleted form must not write it.
  deletedReference.m_chunks = {{Code("NAME"), "base"}};
  QRNFile file("Deleted.esp");
  ASSERT_TRUE(file.OpenForWrite());
  EXPECT_FALSE(temporary.SaveForm(&file));
  EXPECT_FALSE(temporary.SaveRecord(&file));
  // For a temporary form this does nothing, so code that adds sub-records has to expect that no
  // record was opened.
  temporary.BeginRecord();
  EXPECT_FALSE(QRNRecordBuffer::IsOpen());
  EXPECT_TRUE(deletedReference.SaveForm(&file));
  file.CloseQRN();
  // The file holds one bare header with data size 0 and the deleted flag 0x20. The temporary form
  // saved before it left no bytes behind.
  EXPECT_EQ(m_folder.Read("Data/Deleted.esp"), Header("ACHR", 0, 0x20, 0x901, 0, 0).Get());
  EXPECT_EQ(deletedReference.GetFormTypeByte(), kFormTypeREFR);
}

TEST_F(FormRecordTest, FormsFindAndOpenTheirGroups) {
  TestForm form(kFormTypeMISC);
  QRNRecordHeader group;
  // Null means that no group is open yet, so the header of the form's own top group is filled in.
  form.FillTopGroupHeader(&group, nullptr);
  EXPECT_TRUE(group.IsGroup());
  EXPECT_EQ(group.GetGroupLabel(), Code("MISC"));
  EXPECT_EQ(group.GetGroupType(), 0u);
  EXPECT_GE(group.m_stamp & 0xFF, 1u);                 // today's day
  EXPECT_GE((group.m_stamp >> 8) & 0xFF, 13u);         // month count
  EXPECT_EQ(group.m_stamp & 0xFF000000u, 0u);
  EXPECT_TRUE(form.IsInTopGroup(&group, true, false));
  EXPECT_TRUE(form.IsInTopGroup(&group, false, false));
  // Inside its own top group a form needs no further group.
  QRNRecordHeader untouched;
  form.FillTopGroupHeader(&untouched, &group);
  EXPECT_EQ(untouched.m_signature, 0u);

  // Group headers reuse the record header: the flags field holds the label and the form ID field
  // the group type, which GetGroupLabel and GetGroupType read back.
  auto groupOf = [](uint32_t type, uint32_t label) {
    QRNRecordHeader header;
    header.m_signature = QRNRecordHeader::kGroupSignature;
    header.m_flags = label;
    header.m_formID = type;
    return header;
  };
  const QRNRecordHeader weapons = groupOf(0, Code("WEAP"));
  const QRNRecordHeader keywords = groupOf(0, Code("KYWD"));
  const QRNRecordHeader cellChildren = groupOf(6, 0);
  const QRNRecordHeader topicChildren = groupOf(7, 0);
  const QRNRecordHeader unknown = groupOf(8, 0);
  EXPECT_FALSE(form.IsInTopGroup(&weapons, true, false));
  // Top groups are ordered by form type, so a form precedes the group of any higher type. The
  // expectation is computed from the constants and follows them if they are renumbered.
  EXPECT_EQ(form.PrecedesGroup(&weapons), kFormTypeMISC < kFormTypeWEAP);
  EXPECT_FALSE(form.PrecedesGroup(&keywords));
  EXPECT_TRUE(form.PrecedesGroup(&cellChildren));
  EXPECT_TRUE(form.PrecedesGroup(&topicChildren));
  EXPECT_FALSE(form.PrecedesGroup(&unknown));
  TestForm cell(kFormTypeCELL);
  // A MISC form precedes the group of type 6, but a cell doesn't, and the two checks below show
  // MISC to be the lower form type.
  EXPECT_FALSE(cell.PrecedesGroup(&cellChildren));
  EXPECT_TRUE(form.FormTypeBelow(&cell));
  EXPECT_FALSE(cell.FormTypeBelow(&form));
}

TEST_F(FormRecordTest, StoredFormIDsResolveToFormsOfTheExpectedClass) {
  TestForm target(kFormTypeMISC);
  target.SetFormID(0x00000950, false);
  OtherForm owner;
  owner.SetFormID(0x00000951, false);
  uint32_t scratch = 0;

  // Until it is resolved, such a pointer holds a stored form ID and not an address, so it must not
  // be followed. An ID of 0 is a valid "no form" and counts as resolved.
  TestForm* slot = nullptr;
  EXPECT_TRUE(ResolveFormPointer(slot, scratch, &owner));
  EXPECT_EQ(slot, nullptr);

  // 0x950 exists but is a TestForm. The slot is cleared, so no pointer of the wrong class and no
  // bare ID remains in it.
  OtherForm* wrongClass = reinterpret_cast<OtherForm*>(uintptr_t{0x950});
  EXPECT_FALSE(ResolveFormPointer(wrongClass, scratch, &owner));
  EXPECT_EQ(wrongClass, nullptr);

  slot = reinterpret_cast<TestForm*>(uintptr_t{0x950});
  EXPECT_TRUE(ResolveFormPointer(slot, scratch, &owner));
  EXPECT_EQ(slot, &target);
  // The scratch variable receives the ID that the slot held before the pointer replaced it.
  EXPECT_EQ(scratch, 0x950u);
  ASSERT_NE(target.GetUsers(), nullptr);
  // Resolving also enters the owner among the target's users.
  EXPECT_TRUE(target.GetUsers()->Contains(&owner));
}

namespace {

struct ScriptPolicyScope {
  // The lambdas below capture nothing, so they can reach the test's data only through static
  // members. One holds what is saved, the other what was loaded.
  static inline std::string s_saved;
  static inline std::string s_loaded;
  ScriptPolicyScope() {
    QRNScriptDataPolicy policy;
    policy.m_getObjectDataSize = [](uint8_t, QRNForm*) { return static_cast<uint32_t>(s_saved.size()); };
    // The size passed in is expected to be the one that the callback above reported, so the copy
    // stays within s_saved.
    policy.m_saveObjectData = [](uint8_t, QRNForm*, void* block, uint32_t size, bool) {
      std::memcpy(block, s_saved.data(), size);
      return true;
    };
    policy.m_loadObjectData = [](uint8_t, QRNForm*, const void* data, uint32_t size, bool) {
      s_loaded.assign(static_cast<const char*>(data), size);
    };
    SetScriptDataPolicy(policy);
  }
  // Installs a default policy, not the one that was active before the scope.
  ~ScriptPolicyScope() { SetScriptDataPolicy(QRNScriptDataPolicy()); }
};

}  // namespace

TEST_F(FormRecordTest, AttachedScriptsAreWrittenAsVMADAndLargeOnesAreReported) {
  ScriptPolicyScope scope;
  // One byte more than 1 MB, which the message still shows as 1024 KB. It is also far above 65535,
  // so the sub-record passes through the size escape on its way to the file and back.
  ScriptPolicyScope::s_saved = std::string(0x100001, 's');
  TestForm form(kFormTypeACTI);
  form.SetFormID(0x00000960, false);
  form.SetEditorID("Lever");
  QRNFile file("Scripts.esp");
  WriteAndOpen(file, {&form});
  ASSERT_TRUE(file.ReadNextRecord());
  ASSERT_TRUE(file.NextChunk());  // past EDID
  EXPECT_EQ(file.GetChunkType(), Code("VMAD"));
  TestForm loaded(kFormTypeACTI);
  // The message names the form that loads the data, not the one that saved it: 'Loaded' has no
  // form ID yet, so it appears as 00000000.
  loaded.SetEditorID("Loaded");
  loaded.LoadScriptData(&file);
  EXPECT_EQ(ScriptPolicyScope::s_loaded, ScriptPolicyScope::s_saved);
  EXPECT_EQ(m_reports.Count("1024 KB VM script data found for ACTI form 'Loaded' (00000000). "
                            "This data will not be loaded in game.",
                            static_cast<int>(WarningCategory::Scripts)),
            1);
}

TEST_F(FormRecordTest, FilesKnowTheirMastersLoadIndexAndFreeIDs) {
  QRNFile master("Tarnwick.esm");
  QRNFile plugin("Plugin.esp");
  QRNFile replacement("Plugin.esp");
  plugin.AddMaster(&master);
  // Master names are compared without regard to case.
  EXPECT_TRUE(plugin.HasMaster("TARNWICK.ESM"));
  EXPECT_FALSE(plugin.HasMaster("Other.esm"));
  // Local index 0 is the file itself and its masters follow from 1; an index past the last one
  // gives null.
  EXPECT_EQ(plugin.GetFileByLocalIndex(0), &plugin);
  EXPECT_EQ(plugin.GetFileByLocalIndex(1), &master);
  EXPECT_EQ(plugin.GetFileByLocalIndex(2), nullptr);
  plugin.SetLoadIndex(2);
  replacement.SetLoadIndex(3);
  // A replaced file answers with the load index of its replacement, so its own 2 no longer shows.
  plugin.SetReplacedBy(&replacement);
  EXPECT_EQ(plugin.GetLoadIndex(), 3);

  // The top byte of an ID is the file's load index, 3 here, and the lower 24 bits count within the
  // file.
  replacement.SetNextFormID(0x03001000);
  replacement.ReleaseFormID(0x02000900);  // another file's ID
  replacement.ReleaseFormID(0x030007FF);  // index below 2048
  replacement.ReleaseFormID(0x03002000);  // above the counter
  EXPECT_EQ(replacement.GetNextFormID(), 0x03001000u);
  // Index 0x900 lies in the file's own range, at least 2048 and below the counter, so the counter
  // falls back to it and the ID is handed out again.
  replacement.ReleaseFormID(0x03000900);
  EXPECT_EQ(replacement.GetNextFormID(), 0x03000900u);
}

// A 32-bit sub-record: written in a normal save whatever the skip flag, in
// the byte-swapped save reversed, or not at all when skipped.
TEST_F(FormRecordTest, AUInt32SubRecordHonoursTheSkipFlagOnlyInTheByteSwappedSave) {
  struct Case {
    bool m_swapped;
    bool m_skip;
    std::string m_value;  // the value's bytes as written, empty when nothing is
  };
  // 0x11223344 contains no zero byte, so the string literals aren't cut short, and its two byte
  // orders can't be confused.
  const Case cases[] = {{false, false, "\x44\x33\x22\x11"},
                        {false, true, "\x44\x33\x22\x11"},
                        {true, false, "\x11\x22\x33\x44"},
                        {true, true, ""}};
  for (const Case& row : cases) {
    SCOPED_TRACE(std::to_string(row.m_swapped) + " " + std::to_string(row.m_skip));
    TestForm form(kFormTypeWEAP);
    // Set before BeginRecord, since header and sub-record are written in the order chosen at that
    // time.
    SetByteSwappedSave(row.m_swapped);
    form.BeginRecord();
    QRNForm::AddUInt32Chunk(Code("DNAM"), 0x11223344, row.m_skip);
    form.EndRecord();
    SetByteSwappedSave(false);
    const std::string chunks = BufferBytes().substr(24);
    if (row.m_value.empty()) {
      EXPECT_TRUE(chunks.empty());
    } else {
      // 6 bytes of sub-record header and 4 of value.
      ASSERT_EQ(chunks.size(), 10u);
      EXPECT_EQ(chunks.substr(6), row.m_value);
    }
    QRNRecordBuffer::Free();
  }
}
