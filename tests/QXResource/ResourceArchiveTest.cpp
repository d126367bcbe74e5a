/*
 * Checks the archive writer byte by byte, then uses it to test how the resource system registers
 * and reads archives. A test fills a QxaWriter, turns it into bytes, writes them under Data,
 * registers the archive by name and reads its files whole or through streams. Registration sorts
 * archived files into the name cache or, for a registered extension, into an entry database, and
 * lookups are answered from there. Damage is done to the bytes before they are written to disk, at
 * offsets that follow the layout fixed by the first test.
 */
#include "QXResource/QXResourceArchive.h"
#include "QXResource/QXResourceArchiveStream.h"
#include "QXResource/QXResourceEntryDB.h"
#include "QXResource/QXResourceSystem.h"
#include "ResourceTestSupport.h"
#include "tools/Qxa/QxaWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace QXResource;
using Qxa::QxaWriter;
using ResourceTest::CapturedReports;
using ResourceTest::Pattern;

namespace {

// Puts the value together lowest byte first, so alignment does not matter. The index is not
// checked: at + 3 must lie inside the vector.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

// The low word comes first, as in a hash stored as two words one after the other.
uint64_t U64At(const std::vector<uint8_t>& bytes, size_t at) {
  return uint64_t(U32At(bytes, at)) | uint64_t(U32At(bytes, at + 4)) << 32;
}

// The cast keeps the low 8 bits of each shifted value. The vector does not grow, so at + 3 must
// already exist.
void SetU32At(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Uses EXPECT because a failing ASSERT returns without a value, which does not compile in a
// function that returns a vector. After a failure the caller still gets whatever was written.
std::vector<uint8_t> Bytes(const QxaWriter& writer) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(writer.WriteToMemory(bytes));
  return bytes;
}

TEST(QxaWriter, WritesTheLayoutFieldByField) {
  QxaWriter writer;
  // The writer lower-cases the path and turns the slash into a backslash, hence "meshes" and
  // "a.nif" below.
  writer.AddFile("Meshes/A.nif", "hello");
  const std::vector<uint8_t> bytes = Bytes(writer);
  // Header 36, folder record 16, folder name with length byte and zero 8, file record 16, file
  // name with zero 6, data 5: 87 in all. ASSERT stops the test here, since the reads below index
  // the vector unchecked.
  ASSERT_EQ(bytes.size(), 87u);
  EXPECT_EQ(std::memcmp(bytes.data(), "QXA\0", 4), 0);
  EXPECT_EQ(U32At(bytes, 4), 104u);                  // version
  EXPECT_EQ(U32At(bytes, 8), 36u);                   // folder records
  EXPECT_EQ(U32At(bytes, 12), 3u);                   // folder and file names
  EXPECT_EQ(U32At(bytes, 16), 1u);                   // folders
  EXPECT_EQ(U32At(bytes, 20), 1u);                   // files
  EXPECT_EQ(U32At(bytes, 24), 7u);                   // "meshes" + 0
  EXPECT_EQ(U32At(bytes, 28), 6u);                   // "a.nif" + 0
  EXPECT_EQ(bytes[32] | bytes[33] << 8, 1);          // meshes type bit
  EXPECT_EQ(bytes[34] | bytes[35] << 8, 0);
  EXPECT_EQ(U64At(bytes, 36), QxaWriter::HashName("meshes", false));
  EXPECT_EQ(U32At(bytes, 44), 1u);                   // files in the folder
  // Counted from the start of the file: 36 + 16. The block holds the folder's name followed by its
  // file records.
  EXPECT_EQ(U32At(bytes, 48), 52u);                  // its block
  // The length byte includes the closing zero: 6 + 1.
  EXPECT_EQ(bytes[52], 7);                           // L
  EXPECT_EQ(std::memcmp(bytes.data() + 53, "meshes\0", 7), 0);
  EXPECT_EQ(U64At(bytes, 60), QxaWriter::HashName("a.nif", true));
  EXPECT_EQ(U32At(bytes, 68), 5u);                   // stored size, no toggle
  // 52 + 8 for the folder's name, + 16 for the file record, + 6 for the file names.
  EXPECT_EQ(U32At(bytes, 72), 82u);                  // data offset
  EXPECT_EQ(std::memcmp(bytes.data() + 76, "a.nif\0", 6), 0);
  EXPECT_EQ(std::memcmp(bytes.data() + 82, "hello", 5), 0);
}

TEST(QxaWriter, TogglesCompressionAgainstTheArchiveDefaultAndEmbedsPaths) {
  QxaWriter::Options options;
  options.m_archiveFlags = 0x3 | QxaWriter::kCompressedByDefault | QxaWriter::kEmbeddedNames;
  QxaWriter writer(options);
  // The archive compresses by default and this file is wanted plain, so its record needs the
  // toggle bit 0x40000000. The bit means "other than the default" and not "compressed"; without
  // that default it marks a compressed file.
  writer.AddFile("a.txt", "plain", QxaWriter::Compression::Plain);
  const std::vector<uint8_t> bytes = Bytes(writer);
  // One folder "" (L 1), one file: records end at 36 + 16 + 1 + 1 + 16.
  const size_t record = 36 + 16 + 2;
  // Below the toggle bit the size counts everything stored for the file: 1 length byte, 5 for
  // "a.txt" and 5 for "plain", so 11.
  EXPECT_EQ(U32At(bytes, record + 8), 0x40000000u | (1 + 5 + 5));
  const size_t data = U32At(bytes, record + 12);
  // Unlike the length of a folder name, this one counts no closing zero; the content follows the
  // path directly.
  EXPECT_EQ(bytes[data], 5);
  EXPECT_EQ(std::memcmp(bytes.data() + data + 1, "a.txtplain", 10), 0);
  // From the low byte up: last character 0x61, then 0 as there is no character before it, length
  // 1, first character 0x61.
  EXPECT_EQ(QxaWriter::HashName("a", false), 0x61010061u);
  EXPECT_EQ(QxaWriter::HashName("A", false), QxaWriter::HashName("a", false));
}

// Adds Data as a global path on top of the base fixture, so archives and loose files written there
// are found by names that leave the Data folder out.
class ResourceArchive : public ResourceTest::ResourceSystemTest {
 protected:
  void SetUp() override {
    ResourceSystemTest::SetUp();
    AddGlobalPath("Data");
  }
  void WriteArchive(const std::string& name, const std::vector<uint8_t>& bytes) { m_folder.Write("Data/" + name, bytes); }
  void WriteArchive(const std::string& name, const QxaWriter& writer) { WriteArchive(name, Bytes(writer)); }
};

TEST_F(ResourceArchive, PlainAndCompressedFilesReadBackByteExact) {
  const std::string big = Pattern(300000, 7);
  const std::string text(70000, 'z');
  // Each value contains 0x3, folder and file names, because an archive without names is refused at
  // registration. The other bits vary how names and data are stored, which must not change what is
  // read back.
  for (uint32_t flags : {0x3u, 0x7u, 0x13u, 0x103u, 0x117u}) {
    SCOPED_TRACE(flags);
    // The system restarts in each round, so no entry from the previous archive can answer a read
    // or add to the count of 4. The location and the global path are then added again.
    Shutdown();
    Initialize();
    GetLocationList()->AddLocation(m_location, 0);
    AddGlobalPath("Data");
    QxaWriter::Options options;
    options.m_archiveFlags = flags;
    QxaWriter writer(options);
    writer.AddFile("meshes\\a\\big.nif", big.data(), big.size(), QxaWriter::Compression::Plain);
    writer.AddFile("meshes\\a\\text.txt", text, QxaWriter::Compression::Compressed);
    writer.AddFile("meshes\\a\\default.kf", big.substr(0, 1000));
    writer.AddFile("empty.txt", "");
    WriteArchive("test.qxa", writer);
    RegisterArchive("test.qxa");
    EXPECT_EQ(GetNameCacheFileCount(), 4u);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 300,000 bytes.
    EXPECT_TRUE(ReadAll("Meshes/A/Big.NIF") == big);
    EXPECT_TRUE(ReadAll("meshes\\a\\text.txt", nullptr, StreamBase::kTemporaryMemory) == text);
    EXPECT_TRUE(ReadAll("meshes\\a\\default.kf") == big.substr(0, 1000));
    // An empty file must read as a success without bytes, which is different from a file that is
    // not found.
    uint32_t result = 1;
    EXPECT_EQ(ReadAll("empty.txt", &result), "");
    EXPECT_EQ(result, kResultSuccess);

    StreamPtr stream;
    ASSERT_EQ(OpenStream("meshes\\a\\big.nif", stream, 0), kResultSuccess);
    ASSERT_EQ(stream->Open(), kResultSuccess);
    QXFixedString name;
    stream->DoGetName(name);
    // A stream knows its name when 0x10 or 0x100 is set, so for 0x13, 0x103 and 0x117. For 0x3 and
    // 0x7 it reports an empty name, although the archive stores names in its tables.
    EXPECT_STREQ(name.c_str(), (flags & 0x110) != 0 ? "meshes\\a\\big.nif" : "");
    EXPECT_EQ(stream->GetSize(), big.size());
  }
}

TEST_F(ResourceArchive, CompressedStreamsDeliverExactlyTheirSizeAndOnlySeekForwards) {
  CapturedReports reports;
  const std::string text = Pattern(200000, 11);
  QxaWriter writer;
  writer.AddFile("a.txt", text, QxaWriter::Compression::Compressed);
  writer.AddFile("b.txt", text, QxaWriter::Compression::Plain);
  WriteArchive("c.qxa", writer);
  RegisterArchive("c.qxa");

  StreamPtr stream;
  ASSERT_EQ(OpenStream("a.txt", stream, 0), kResultSuccess);
  EXPECT_NE(dynamic_cast<ArchiveCompressedStream*>(stream.Get()), nullptr);
  ASSERT_EQ(stream->Open(), kResultSuccess);
  EXPECT_EQ(stream->GetSize(), text.size());
  uint64_t position = 0;
  // The second argument is the origin: 0 the start, 1 the current position, 2 the end. Going
  // forwards works by inflating the bytes in between.
  EXPECT_EQ(stream->DoSeek(1000, 1, &position), kResultSuccess);
  EXPECT_EQ(position, 1000u);
  // Going back would mean inflating from the start again, so the call is refused with an
  // assertion. The position stays at 1000, which the read below depends on.
  EXPECT_EQ(stream->DoSeek(0, 0, &position), kResultNotSupported);
  EXPECT_TRUE(reports.HasAssertion("Compressed archive streams can't seek in any direction but forwards."));
  // The buffer takes 205,000 bytes while 199,000 remain. Asking for too much is no error: the read
  // succeeds and reports what it delivered.
  std::string rest(text.size() + 5000, '\0');
  uint64_t read = 0;
  ASSERT_EQ(stream->DoRead(rest.data(), rest.size(), &read), kResultSuccess);
  EXPECT_EQ(read, text.size() - 1000);
  rest.resize(read);
  EXPECT_TRUE(rest == text.substr(1000));
  AsyncStreamPtr async;
  EXPECT_EQ(stream->DoCreateAsync(async), kResultNotSupported);
  stream->Close();

  ASSERT_EQ(OpenStream("b.txt", stream, 0), kResultSuccess);
  ASSERT_EQ(stream->Open(), kResultSuccess);
  // A plain stream clamps at both ends: -10 from the start gives 0, and 10 beyond the end gives
  // 200,000.
  EXPECT_EQ(stream->DoSeek(-10, 0, &position), kResultSuccess);
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(stream->DoSeek(10, 2, &position), kResultSuccess);
  EXPECT_EQ(position, text.size());
  EXPECT_GT(stream->DoGetKey(), 0u);
  // The refused seek raised an assertion, not a warning, and neither did the read past the end
  // count as one.
  EXPECT_TRUE(reports.Warnings().empty());
}

TEST_F(ResourceArchive, TheArchiveRegisteredLastWinsAndArchivesWinOverLooseFilesUntilPrefixRegistration) {
  QxaWriter first;
  first.AddFile("meshes\\a.nif", "first archive");
  first.AddFile("meshes\\only.nif", "only archived");
  QxaWriter second;
  second.AddFile("meshes\\a.nif", "second archive");
  WriteArchive("first.qxa", first);
  WriteArchive("second.qxa", second);
  m_folder.Write("Data/meshes/a.nif", "loose");
  m_folder.Write("Data/meshes/looseonly.nif", "loose only");
  EXPECT_EQ(ReadAll("meshes\\a.nif"), "loose");
  // Spaces and tabs around the entries are dropped, and an archive that does not exist is passed
  // over. An archive registered later replaces entries of the same name, so second.qxa supplies
  // meshes\a.nif. With QXArchiveManager it is the other way round: the first in the list wins.
  RegisterArchiveList(" first.qxa,\tsecond.qxa, missing.qxa");
  EXPECT_EQ(ReadAll("meshes\\a.nif"), "second archive");
  EXPECT_EQ(ReadAll("meshes/only.nif"), "only archived");
  EXPECT_EQ(ReadAll("meshes\\looseonly.nif"), "loose only");

  // Loose files under Data take the place of archived files of the same name.
  RegisterPrefix("data\\", "data\\");
  // Registering the prefix makes the entry of a.nif lead to the loose file. No loose only.nif
  // exists, so its entry still leads to the archive.
  EXPECT_EQ(ReadAll("meshes\\a.nif"), "loose");
  EXPECT_EQ(ReadAll("meshes\\only.nif"), "only archived");
  // The two are meshes\a.nif and meshes\only.nif; the copies of a.nif in both archives and on disk
  // share one entry.
  EXPECT_EQ(GetNameCacheFileCount(), 2u);  // loose-only files are not added
}

TEST_F(ResourceArchive, ArchivedFilesOfARegisteredExtensionGoToItsEntryDatabase) {
  EntryDB database;
  // Must come before RegisterArchive, because files are sorted by extension while the archive is
  // being registered.
  RegisterEntryDB(PackExtension("dds"), &database);
  QxaWriter writer;
  writer.AddFile("textures\\a.dds", "texture");
  writer.AddFile("textures\\b.txt", "text");
  WriteArchive("t.qxa", writer);
  RegisterArchive("t.qxa");
  // Each file goes to one place: the .dds to the database and not to the name cache as well, the
  // .txt to the cache.
  EXPECT_EQ(database.GetEntryCount(), 1u);
  EXPECT_EQ(GetNameCacheFileCount(), 1u);
  EXPECT_TRUE(database.ContainsID(ID("textures/A.DDS")));
  EXPECT_EQ(ReadAll("textures\\a.dds"), "texture");
  StreamPtr stream;
  EXPECT_EQ(OpenStreamByID(ID("textures\\a.dds"), stream), kResultSuccess);
  EXPECT_EQ(OpenStreamByID(ID("textures\\c.dds"), stream), kResultNotFound);
  // The system was handed the address of a local object, so the database is unregistered before it
  // goes out of scope.
  UnregisterEntryDB(PackExtension("dds"));
  database.ClearEntries();
}

TEST_F(ResourceArchive, PlainArchivedFilesReadAsynchronouslyRelativeToTheFile) {
  const std::string data = Pattern(3000, 5);
  QxaWriter writer;
  writer.AddFile("sound\\pad.wav", "xyz");
  writer.AddFile("sound\\a.wav", data);
  WriteArchive("s.qxa", writer);
  RegisterArchive("s.qxa");
  AsyncStreamPtr async;
  ASSERT_EQ(OpenAsyncStreamByID(ID("sound\\a.wav"), async), kResultSuccess);
  ASSERT_EQ(async->Open(), kResultSuccess);
  std::vector<uint8_t> buffer(4096);
  PacketRequest request;
  // The request holds a bare pointer into the vector, so the vector must not be resized or
  // destroyed until DoWait has returned.
  request.m_buffer = buffer.data();
  request.m_capacity = static_cast<uint32_t>(buffer.size());
  // Asks for 5000 bytes from offset 100, counted from the start of a.wav and not of the archive.
  // The buffer limits this to 4096 and the file to 3000 - 100 = 2900; the smallest applies.
  ASSERT_EQ(async->DoStartPacketRead(&request, 5000, 100), kResultSuccess);
  uint64_t moved = 0;
  ASSERT_EQ(async->DoWait(&moved, true), kResultSuccess);
  EXPECT_EQ(request.m_validCount, data.size() - 100);
  // The bytes are taken from where m_validData points, not assumed to lie at the start of the
  // buffer.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(request.m_validData), request.m_validCount), data.substr(100));
  async->Close();
}

// Damaged archives: each case changes a good archive; none may register
// anything, crash or read outside its buffers, and each warning names the file.
TEST_F(ResourceArchive, DamagedArchivesAreRefusedWithAWarningNamingThem) {
  QxaWriter writer;
  writer.AddFile("meshes\\a.nif", Pattern(500, 1));
  writer.AddFile("meshes\\b.nif", Pattern(700, 2));
  writer.AddFile("textures\\c.dds", Pattern(900, 3), QxaWriter::Compression::Compressed);
  const std::vector<uint8_t> good = Bytes(writer);
  // Offsets in this archive: folder records at 36 (2 x 16), the first block at 68.
  const size_t firstBlock = U32At(good, 36 + 12);
  // The block starts with the length of the folder's name, zero included, so with meshes first the
  // record is at 68 + 1 + 7 = 76. Reading the length from the archive leaves the order of the
  // folders to the writer.
  const size_t firstFileRecord = firstBlock + 1 + good[firstBlock];
  struct Case {
    const char* m_what;
    // A plain function pointer will do, because the lambdas capture nothing. Each may ignore the
    // record's position.
    void (*m_change)(std::vector<uint8_t>&, size_t fileRecord);
  };
  // The real values are 2 folders, 3 files, 7 + 9 = 16 bytes of folder names and 3 * 6 = 18 of
  // file names. Taking 6 from the last leaves two names for three files. A folder name's closing
  // zero is at block + length, as the length byte itself comes first. 0x3FFFFFFF is the largest
  // size that leaves the toggle bit clear.
  const Case cases[] = {
      {"header cut short", [](std::vector<uint8_t>& b, size_t) { b.resize(20); }},
      {"bad magic", [](std::vector<uint8_t>& b, size_t) { b[1] = 'Y'; }},
      {"version 105", [](std::vector<uint8_t>& b, size_t) { SetU32At(b, 4, 105); }},
      {"folder record offset", [](std::vector<uint8_t>& b, size_t) { SetU32At(b, 8, 40); }},
      {"no names", [](std::vector<uint8_t>& b, size_t) { SetU32At(b, 12, 0); }},
      {"folder count past the end", [](std::vector<uint8_t>& b, size_t) { SetU32At(b, 16, 0x10000000); }},
      {"file count past the end", [](std::vector<uint8_t>& b, size_t) { SetU32At(b, 20, 0x0FFFFFFF); }},
      {"more files in folders than counted", [](std::vector<uint8_t>& b, size_t) { SetU32At(b, 20, 2); }},
      {"fewer files in folders than counted", [](std::vector<uint8_t>& b, size_t) { SetU32At(b, 36 + 8, 0); }},
      {"folder names longer than their total", [](std::vector<uint8_t>& b, size_t) { SetU32At(b, 24, 3); }},
      {"folder name not terminated", [](std::vector<uint8_t>& b, size_t) { b[U32At(b, 48) + b[U32At(b, 48)]] = 'x'; }},
      {"file-name block past the end", [](std::vector<uint8_t>& b, size_t) { SetU32At(b, 28, 0x7FFFFF); }},
      {"fewer file names than files", [](std::vector<uint8_t>& b, size_t) { SetU32At(b, 28, U32At(b, 28) - 6); }},
      {"file size past the end", [](std::vector<uint8_t>& b, size_t record) { SetU32At(b, record + 8, 0x3FFFFFFF); }},
      {"file offset past the end", [](std::vector<uint8_t>& b, size_t record) { SetU32At(b, record + 12, 0x7FFFFF00); }},
      {"data cut short", [](std::vector<uint8_t>& b, size_t) { b.resize(b.size() - 1); }},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.m_what);
    // New in each round, so warnings from an earlier case are not counted again.
    CapturedReports reports;
    std::vector<uint8_t> bytes = good;
    item.m_change(bytes, firstFileRecord);
    WriteArchive("broken.qxa", bytes);
    RegisterArchive("broken.qxa");
    // Registration is all or nothing: one wrong record keeps out the intact files of the archive
    // too.
    EXPECT_EQ(GetNameCacheFileCount(), 0u);
    uint32_t result = 0;
    ReadAll("meshes\\a.nif", &result);
    EXPECT_EQ(result, kResultNotFound);
    const std::vector<std::string> warnings = reports.Warnings();
    // Exactly one, so the failed read after the registration adds none. ASSERT keeps warnings[0]
    // from being read out of an empty vector.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("broken.qxa"), std::string::npos) << warnings[0];
  }
}

TEST_F(ResourceArchive, ABrokenZlibStreamIsReportedAndDeliversWhatItProduced) {
  CapturedReports reports;
  const std::string text = Pattern(50000, 8);
  QxaWriter writer;
  writer.AddFile("a.txt", text, QxaWriter::Compression::Compressed);
  std::vector<uint8_t> bytes = Bytes(writer);
  const size_t record = 36 + 16 + 2;
  const size_t data = U32At(bytes, record + 12);
  // The mask takes off the two top bits, so the toggle bit is not counted as size.
  const size_t stored = U32At(bytes, record + 8) & 0x3FFFFFFF;
  // The first 4 bytes are the uncompressed size, so the zlib stream begins at data + 4. The damage
  // sets in half the stored size later, which leaves the start of the stream intact.
  for (size_t i = data + 4 + stored / 2; i < data + stored; ++i) {
    bytes[i] ^= 0x5A;
  }
  WriteArchive("z.qxa", bytes);
  RegisterArchive("z.qxa");
  // Registration does not inflate the data, so the archive is accepted and the damage shows when
  // the file is read.
  EXPECT_EQ(GetNameCacheFileCount(), 1u);
  const std::string read = ReadAll("a.txt");
  EXPECT_LT(read.size(), text.size());  // damaged data may inflate to wrong bytes, but never past the end
  const std::vector<std::string> warnings = reports.Warnings();
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("z.qxa"), std::string::npos) << warnings[0];

  // Truncated compressed data and a declared size past the real one.
  for (int variant = 0; variant < 2; ++variant) {
    reports.Clear();
    std::vector<uint8_t> cut = Bytes(writer);
    if (variant == 0) {
      // Halving the stored size ends the input early, although the bytes are still in the file.
      // The toggle bit has to be put back, or the data would be taken for plain.
      SetU32At(cut, record + 8, static_cast<uint32_t>(stored / 2) | 0x40000000u);  // still compressed
    } else {
      // The stream ends properly after 50,000 bytes while 50,010 are promised, so the mismatch has
      // to be noticed at its end.
      SetU32At(cut, data, static_cast<uint32_t>(text.size() + 10));
    }
    WriteArchive("z.qxa", cut);
    RegisterArchive("z.qxa");
    const std::string partial = ReadAll("a.txt");
    // What came out before the error must be right, but its length is left open, so it is compared
    // as a prefix.
    EXPECT_TRUE(partial == text.substr(0, partial.size()));
    EXPECT_EQ(reports.Warnings().size(), 1u);
  }
}

// An archive that is not there is treated unlike a damaged one, which gives a warning. An empty
// name and a null pointer are let through in the same quiet way.
TEST_F(ResourceArchive, MissingArchivesAreSkippedSilently) {
  CapturedReports reports;
  RegisterArchive("nothing.qxa");
  RegisterArchive("");
  RegisterArchive(nullptr);
  EXPECT_TRUE(reports.Warnings().empty());
  EXPECT_TRUE(reports.Assertions().empty());
  EXPECT_EQ(GetNameCacheFileCount(), 0u);
}

}  // namespace
