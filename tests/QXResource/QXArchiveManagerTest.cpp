/*
 * Tests the hashing of archive names, and the opening, lookup and reading of archives, against
 * archives made on the spot. The fixture tests share one path: write archives and loose files
 * under Data, name the archives with Configure, call OpenArchives, then look files up through the
 * finder or in the manager itself. That order matters, because OpenArchives works from the list
 * and the files present at that moment. The manager is reached through static calls, so the open
 * archives are shared state and not members of a test. Layouts the writer does not make, and
 * damaged ones, are built or patched byte by byte.
 */
#include "QXResource/QXArchiveManager.h"

#include "ArchiveTestSupport.h"

#include "QXResource/QXArchiveHash.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>

using Compression = Qxa::QxaWriter::Compression;
using ArchiveManagerTest::ArchiveFixture;
using ArchiveManagerTest::MessageCapture;
using QXArchiveManagerInData = ArchiveFixture;

namespace {

// Bytes {b0, b1, b2, b3} as the first word.
uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3) {
  // Byte 0 is the lowest byte of the word, so Word('a', 0, 1, 'a') is 0x61010061. The casts come
  // before the shifts, because a uint8_t is promoted to int and a top byte of 128 or more would
  // then reach the sign bit.
  return uint32_t(b0) | (uint32_t(b1) << 8) | (uint32_t(b2) << 16) | (uint32_t(b3) << 24);
}

// Gives the same text for the same size on each call, since the state starts from a fixed value
// and wraps modulo 2^32. With just the letters a to g zlib can shrink it, yet an offset error in a
// seek or an output window would very likely show as different bytes.
std::string Pattern(size_t size) {
  std::string text;
  text.reserve(size);
  uint32_t state = 12345;
  for (size_t index = 0; index < size; ++index) {
    state = state * 1103515245u + 12345u;
    // The low bits of a multiply-and-add generator repeat after short periods, so the letter is
    // taken from the upper half of the state.
    text += char('a' + (state >> 16) % 7);  // compressible, not trivial
  }
  return text;
}

// Appends the lowest byte first, whatever the byte order of the machine: 104 becomes the bytes 68
// 00 00 00 in hex.
void PutU32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += char((value >> shift) & 0xFF);
}

// An archive without folder or file names (archive flags 0), which the
// writer does not make: header, folder records, file records, data.
std::string NamelessArchive(const std::string& folder, const std::string& file, const std::string& data) {
  // The folder is hashed as one name without an extension, the file through FromPath, where the
  // null pointer leaves out the folder's hash. As no names are stored, these hashes are all that
  // identifies the file.
  QXArchiveHash folderHash = QXArchiveHash::FromName(folder.c_str(), -1, nullptr);
  QXArchiveHash fileHash;
  QXArchiveHash::FromPath(file.c_str(), nullptr, &fileHash);
  // The explicit length 4 keeps the zero after the letters; from the literal alone the string
  // would stop at three bytes.
  std::string out("QXA\0", 4);
  // Version 104, folder records at 36, archive flags 0, one folder, one file, and 0 bytes each of
  // folder and file names. With the magic before and the file flags after, the header comes to 4 +
  // 7 * 4 + 4 = 36 bytes.
  for (uint32_t value : {104u, 36u, 0u, 1u, 1u, 0u, 0u}) PutU32(out, value);
  out += std::string("\x02\x00\x00\x00", 4);  // file flags: textures; zero
  PutU32(out, folderHash.m_first);
  PutU32(out, folderHash.m_second);
  // One file in the folder, then the place of its file records: 36 + 16 = 52, right after the
  // single folder record. With folder names stored, the name would stand there first.
  PutU32(out, 1);
  PutU32(out, 52);
  PutU32(out, fileHash.m_first);
  PutU32(out, fileHash.m_second);
  PutU32(out, uint32_t(data.size()));
  // The data follows the single 16-byte file record, so 52 + 16 = 68. Another record in front of
  // it would move this offset.
  PutU32(out, 68);
  return out + data;
}

}  // namespace

// From the low byte up, the first word holds the last character, the one before it, the length and
// the first character. Byte 1 stays 0 for names of one or two characters. The second word covers
// what lies between the first and the last two characters: in "abcd" that is the single 'b', which
// hashes to itself.
TEST(QXArchiveHash, PacksShortNamesAndIgnoresLetterCase) {
  EXPECT_EQ(QXArchiveHash::FromName("a").m_first, Word('a', 0, 1, 'a'));
  EXPECT_EQ(QXArchiveHash::FromName("a").m_second, 0u);
  EXPECT_EQ(QXArchiveHash::FromName("ab").m_first, Word('b', 0, 2, 'a'));
  EXPECT_EQ(QXArchiveHash::FromName("").GetValue(), 0u);
  const QXArchiveHash abcd = QXArchiveHash::FromName("abcd");
  EXPECT_EQ(abcd.m_first, Word('d', 'c', 4, 'a'));
  EXPECT_EQ(abcd.m_second, uint32_t('b'));
  EXPECT_EQ(QXArchiveHash::FromName("MeShEs\\Cup", -1, ".NIF"), QXArchiveHash::FromName("meshes\\cup", -1, ".nif"));
  // ".nif" is extension 1: byte 1 grows by 128; ".wav" (4): byte 3 by 128.
  const QXArchiveHash plain = QXArchiveHash::FromName("cup");
  // In "cup" byte 1 is 'u', 117, so it becomes 245 and nothing carries into the length byte.
  EXPECT_EQ(QXArchiveHash::FromName("cup", -1, ".nif").m_first, plain.m_first + (128u << 8));
  EXPECT_EQ(QXArchiveHash::FromName("cup", -1, ".wav").m_first, plain.m_first + (128u << 24));
}

// Files are found by hash, so reader and writer must compute it alike; a difference would make a
// file impossible to find although the archive is sound. The names vary in length from one
// character up, in extension, and in having none.
TEST(QXArchiveHash, AgreesWithTheArchiveWriter) {
  for (const char* name : {"a", "ab", "abc", "cup.nif", "idle.kf", "rock01.dds", "hit.wav", "x.adp", "readme.txt",
                           "archive.h", "noextension", "MixedCase.NIF"}) {
    QXArchiveHash file;
    QXArchiveHash::FromPath(name, nullptr, &file);
    EXPECT_EQ(file.GetValue(), Qxa::QxaWriter::HashName(Qxa::QxaWriter::NormalisePath(name), true)) << name;
  }
  for (const char* folder : {"meshes", "meshes\\clutter", "textures\\architecture\\stone", "."}) {
    EXPECT_EQ(QXArchiveHash::FromName(folder).GetValue(), Qxa::QxaWriter::HashName(folder, false)) << folder;
  }
  QXArchiveHash folder;
  QXArchiveHash fromSlashes;
  // The two spellings differ in letter case and in slash direction. Both must give the hash of the
  // lower-case folder with backslashes and no separator at its end.
  QXArchiveHash::FromPath("Meshes\\Clutter\\cup.nif", &folder, nullptr);
  QXArchiveHash::FromPath("meshes/clutter/CUP.NIF", &fromSlashes, nullptr);
  EXPECT_EQ(folder, fromSlashes);
  EXPECT_EQ(folder, QXArchiveHash::FromName("meshes\\clutter"));
}

TEST(QXArchiveManager, FileTypesComeFromTheExtension) {
  // The types are single bits, so one mask can let several through. A path without an extension
  // gets 256, the same as .qdp, and not 0, which no mask could match.
  const std::pair<const char*, uint32_t> cases[] = {
      {"x.nif", 1}, {"y.KF", 1},  {"t.dds", 2},   {"m.xml", 4},  {"s.wav", 8},       {"v.lip", 16},
      {"p.h", 32},  {"o.spt", 64}, {"f.fnt", 128}, {"q.qdp", 256}, {"noextension", 256}};
  for (const auto& [path, type] : cases) EXPECT_EQ(QXArchiveManager::GetFileType(path), type) << path;
}

TEST_F(QXArchiveManagerInData, PlainAndCompressedFilesReadBackWithAnyCaseAndSlash) {
  const std::string big = Pattern(300000);  // more than one output window
  WriteArchive("Meshes.qxa", {{"meshes\\clutter\\cup.nif", "plain cup"}, {"meshes\\rock.nif", big}});
  WriteArchive("Packed.qxa", {{"meshes\\packed.nif", big}, {"textures\\stone.dds", "stone"}}, Compression::Compressed);
  Configure("Meshes.qxa, Packed.qxa");
  ASSERT_TRUE(QXArchiveManager::OpenArchives());
  ASSERT_EQ(QXArchiveManager::GetArchiveCount(), 2u);

  char resolved[QXFile::kMaxPath];
  EXPECT_EQ(m_finder->FindFile("MESHES/Clutter/CUP.nif", resolved, 0, FileFinder::kAllTypes), FileFinder::kArchive);
  EXPECT_EQ(ReadThroughFinder("MESHES/Clutter/CUP.nif"), "plain cup");
  // The leading backslash goes together with the Data prefix: what is looked up is
  // meshes\rock.nif, the form in which the archive holds the path.
  EXPECT_EQ(ReadThroughFinder("\\Data\\meshes\\rock.nif", 4096), big);
  EXPECT_EQ(ReadThroughFinder("data\\meshes\\packed.nif"), big);
  EXPECT_EQ(ReadThroughFinder("Textures\\Stone.DDS", QXFile::kWholeFile), "stone");
  // Only "Data\" and "data\" are dropped.
  EXPECT_EQ(QXArchiveManager::FindInArchives("DATA\\meshes\\rock.nif", QXArchiveManager::kAllTypes), nullptr);
  // The type filter: a mesh is not looked for in texture-only archives.
  EXPECT_EQ(QXArchiveManager::FindInArchives("meshes\\rock.nif", 2), nullptr);

  // The compressed file's size is its uncompressed size; seeks go forwards.
  std::unique_ptr<QXFile> file = QXArchiveManager::OpenFile("meshes\\packed.nif", 0, QXArchiveManager::kAllTypes);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetFileSize(), big.size());
  // The offset counts uncompressed bytes. A zlib stream is inflated from its start, so reaching
  // 200,000 means producing the bytes before it and dropping them.
  file->Seek(200000, QXFile::kOriginSet);
  // The fourth byte stays 0 through the three-byte reads below, which is what ends the strings
  // built from this array.
  char bytes[4] = {};
  EXPECT_EQ(file->Read(bytes, 3), 3u);
  EXPECT_EQ(std::string(bytes), big.substr(200000, 3));
  // Plain files seek both ways, clamped to the file.
  std::unique_ptr<QXFile> plain = QXArchiveManager::OpenFile("meshes\\rock.nif", 0, QXArchiveManager::kAllTypes);
  // 300,000 - 5 gives position 299,995, and the three bytes read move it to 299,998. The step of
  // -1,000,000 after that is clamped to 0 and does not wrap round as an unsigned value would.
  plain->Seek(-5, QXFile::kOriginEnd);
  EXPECT_EQ(plain->Read(bytes, 3), 3u);
  EXPECT_EQ(std::string(bytes), big.substr(big.size() - 5, 3));
  plain->Seek(-1000000, QXFile::kOriginCurrent);
  EXPECT_EQ(plain->GetPosition(), 0u);
  EXPECT_EQ(plain->Write("x", 1), 0u);
}

// With embedded names the stored data begins with a length byte and the path, so "meshes\cup.nif"
// puts 1 + 14 bytes before the 9 bytes of content. The reader must skip them and take them off the
// reported size. The second archive asks the same of compressed data.
TEST_F(QXArchiveManagerInData, EmbeddedNamesBecomeTheFilesPathAndAreNotPartOfItsBytes) {
  WriteArchive("Named.qxa", {{"meshes\\cup.nif", "cup bytes"}}, Compression::Plain,
               Qxa::QxaWriter::kFolderNames | Qxa::QxaWriter::kFileNames | Qxa::QxaWriter::kEmbeddedNames);
  WriteArchive("NamedPacked.qxa", {{"textures\\sky.dds", "sky bytes"}}, Compression::Compressed,
               Qxa::QxaWriter::kFolderNames | Qxa::QxaWriter::kFileNames | Qxa::QxaWriter::kEmbeddedNames);
  Configure("Named.qxa, NamedPacked.qxa");
  ASSERT_TRUE(QXArchiveManager::OpenArchives());
  std::unique_ptr<QXFile> file = QXArchiveManager::OpenFile("meshes\\cup.nif", 0, QXArchiveManager::kAllTypes);
  ASSERT_NE(file, nullptr);
  EXPECT_STREQ(file->GetPath(), "meshes\\cup.nif");
  EXPECT_EQ(file->GetFileSize(), 9u);
  EXPECT_EQ(ReadThroughFinder("meshes\\cup.nif"), "cup bytes");
  EXPECT_EQ(ReadThroughFinder("textures\\sky.dds"), "sky bytes");
}

TEST_F(QXArchiveManagerInData, TheFirstListedArchiveWinsUnlessALaterOneOverrides) {
  WriteArchive("First.qxa", {{"meshes\\shared.nif", "first"}});
  WriteArchive("Second.qxa", {{"meshes\\shared.nif", "second"}, {"meshes\\only.nif", "only"}});
  WriteArchive("Third.qxa", {{"meshes\\shared.nif", "third"}});
  Configure("First.qxa, Second.qxa");
  ASSERT_TRUE(QXArchiveManager::OpenArchives());
  EXPECT_EQ(ReadThroughFinder("meshes\\shared.nif"), "first");
  // Second answers a lookup; the shared file still comes from First.
  EXPECT_EQ(ReadThroughFinder("meshes\\only.nif"), "only");
  // Asked again on purpose after Second has answered: a lookup that started from the archive used
  // last would now return "second".
  EXPECT_EQ(ReadThroughFinder("meshes\\shared.nif"), "first");
  // An overriding archive invalidates the same files in the archives before it.
  ASSERT_NE(QXArchiveManager::OpenArchive("Third.qxa", 0, true), nullptr);
  // Just the entry that Third holds too is taken out of the earlier archives. The file only.nif
  // has no counterpart in Third and stays within reach in Second.
  EXPECT_EQ(ReadThroughFinder("meshes\\shared.nif"), "third");
  EXPECT_EQ(ReadThroughFinder("meshes\\only.nif"), "only");
}

TEST_F(QXArchiveManagerInData, LooseFilesInTheDataFolderOverrideArchivedOnes) {
  WriteArchive("Meshes.qxa", {{"meshes\\cup.nif", "archived cup"}, {"meshes\\plate.nif", "archived plate"},
                              {"meshes\\bowl.nif", "archived bowl"}});
  m_folder.Write("Data/Meshes/Cup.nif", "loose cup");
  Configure("Meshes.qxa");
  ASSERT_TRUE(QXArchiveManager::OpenArchives());
  // The loose cup.nif was there before OpenArchives, so the scan at open takes that one entry out.
  // The other two have no loose file yet.
  EXPECT_EQ(QXArchiveManager::GetArchive(0)->GetInvalidatedCount(), 1u);
  char resolved[QXFile::kMaxPath];
  EXPECT_EQ(m_finder->FindFile("meshes\\cup.nif", resolved, 0, FileFinder::kAllTypes), FileFinder::kLoose);
  // The result is the Data folder plus the path as requested, in the letter case of the request
  // and not that of Cup.nif as it was written.
  EXPECT_STREQ(resolved, "Data\\meshes\\cup.nif");
  EXPECT_EQ(ReadThroughFinder("meshes\\cup.nif"), "loose cup");
  EXPECT_EQ(ReadThroughFinder("meshes\\plate.nif"), "archived plate");
  // A loose file that appears later wins at its first lookup.
  m_folder.Write("Data/meshes/bowl.nif", "loose bowl");
  // This file was created after the archive was opened, so the scan at open cannot have seen it;
  // the lookup itself has to check the disk.
  EXPECT_EQ(ReadThroughFinder("meshes\\bowl.nif"), "loose bowl");
  // Without invalidation the archive answers first.
  QXArchiveManager::CloseArchives();
  Configure("Meshes.qxa", false);
  ASSERT_TRUE(QXArchiveManager::OpenArchives());
  EXPECT_EQ(ReadThroughFinder("meshes\\cup.nif"), "archived cup");
}

// Each file has an archive of its own, because the count of invalidated entries is kept per
// archive and the two cases must not mix.
TEST_F(QXArchiveManagerInData, WithoutNamesOnlyLooseFilesNewerThanTheArchiveOverride) {
  const std::string archive = NamelessArchive("textures", "old.dds", "archived");
  m_folder.Write("Data/Nameless.qxa", archive);
  m_folder.Write("Data/Nameless2.qxa", NamelessArchive("textures", "new.dds", "archived"));
  m_folder.Write("Data/textures/old.dds", "older loose");
  m_folder.Write("Data/textures/new.dds", "newer loose");
  const auto now = std::filesystem::file_time_type::clock::now();
  // The times are set by hand to give a clear order: old.dds is two hours old, both archives are
  // one hour old, and new.dds keeps the time of its writing, about now. Left alone, the times
  // might lie too close together to compare.
  std::filesystem::last_write_time(m_folder.GetPath() / "Data/Nameless.qxa", now - std::chrono::hours(1));
  std::filesystem::last_write_time(m_folder.GetPath() / "Data/Nameless2.qxa", now - std::chrono::hours(1));
  std::filesystem::last_write_time(m_folder.GetPath() / "Data/textures/old.dds", now - std::chrono::hours(2));
  Configure("Nameless.qxa, Nameless2.qxa");
  ASSERT_TRUE(QXArchiveManager::OpenArchives());
  // At open, only the loose file newer than its archive is invalidated.
  EXPECT_EQ(QXArchiveManager::GetArchive(0)->GetInvalidatedCount(), 0u);
  EXPECT_EQ(QXArchiveManager::GetArchive(1)->GetInvalidatedCount(), 1u);
  EXPECT_EQ(ReadThroughFinder("textures\\new.dds"), "newer loose");
  // At lookup, any loose file at the path wins.
  EXPECT_EQ(QXArchiveManager::FindInArchives("textures\\old.dds", QXArchiveManager::kAllTypes), nullptr);
  // The lookup above did more than return null: it marked the entry, which raises the count from 0
  // to 1.
  EXPECT_EQ(QXArchiveManager::GetArchive(0)->GetInvalidatedCount(), 1u);
}

TEST_F(QXArchiveManagerInData, TheInvalidationFileRemovesFoldersAndFiles) {
  WriteArchive("Meshes.qxa", {{"meshes\\cup.nif", "cup"}, {"meshes\\armor\\helmet.nif", "helmet"},
                              {"meshes\\rock.nif", "rock"}});
  // The first entry gives a file with its folder, the second a bare file name, which still removes
  // meshes\rock.nif. The CR LF line ends and the blank line must not end up in a name or count as
  // an entry. The list lies beside the Data folder, not inside it.
  m_folder.Write("ArchiveInvalidation.txt", "meshes\\armor\\helmet.nif\r\nrock.nif\r\n\r\n");
  std::filesystem::create_directories(m_folder.GetPath() / "Data/meshes/armor");
  Configure("Meshes.qxa");
  ASSERT_TRUE(QXArchiveManager::OpenArchives());
  // The armor folder on disk is empty and no loose rock.nif exists, so the list alone removes both
  // files. The rest of the meshes folder survives, as cup.nif shows.
  EXPECT_EQ(QXArchiveManager::FindInArchives("meshes\\armor\\helmet.nif", QXArchiveManager::kAllTypes), nullptr);
  EXPECT_EQ(QXArchiveManager::FindInArchives("meshes\\rock.nif", QXArchiveManager::kAllTypes), nullptr);
  EXPECT_NE(QXArchiveManager::FindInArchives("meshes\\cup.nif", QXArchiveManager::kAllTypes), nullptr);
}

TEST_F(QXArchiveManagerInData, PluginsTxtAddsOneArchivePerPluginAfterTheConfiguredOnes) {
  WriteArchive("Base.qxa", {{"meshes\\base.nif", "base"}});
  WriteArchive("MyMod.qxa", {{"meshes\\mod.nif", "mod"}});
  WriteArchive("Master.qxa", {{"textures\\master.dds", "master"}});
  // The comment, the blank line and notes.txt yield no archive. For the others the extension is
  // exchanged, so MyMod.qdp leads to MyMod.qxa. Missing.qdp has no such archive, which does not
  // count as a failure: OpenArchives still returns true, unlike with a damaged archive.
  m_folder.Write("Plugins.txt", "# active plugins\r\n\r\nMyMod.qdp\r\nMissing.qdp\r\nMaster.qdm\r\nnotes.txt\r\n");
  Configure("Base.qxa");
  EXPECT_TRUE(QXArchiveManager::OpenArchives());
  ASSERT_EQ(QXArchiveManager::GetArchiveCount(), 3u);
  EXPECT_NE(std::string(QXArchiveManager::GetArchive(0)->GetPath()).find("Base.qxa"), std::string::npos);
  EXPECT_NE(std::string(QXArchiveManager::GetArchive(1)->GetPath()).find("MyMod.qxa"), std::string::npos);
  EXPECT_NE(std::string(QXArchiveManager::GetArchive(2)->GetPath()).find("Master.qxa"), std::string::npos);
  EXPECT_EQ(ReadThroughFinder("meshes\\mod.nif"), "mod");
  // Type slots: the first archive of each type, its buffer raised for the type.
  EXPECT_EQ(QXArchiveManager::GetTypeArchive(0), QXArchiveManager::GetArchive(0));
  // Slot n belongs to the type bit 1 << n, so slot 0 is for .nif (1) and slot 1 for .dds (2).
  // Base.qxa and MyMod.qxa both hold meshes, and the earlier one has slot 0. Master.qxa has the
  // first texture and so gets slot 1, although it is third in the list.
  EXPECT_EQ(QXArchiveManager::GetTypeArchive(1), QXArchiveManager::GetArchive(2));
  int32_t folderIndex = -1;
  int32_t fileIndex = -1;
  QXArchiveHash folder;
  QXArchiveHash file;
  QXArchiveHash::FromPath("textures\\master.dds", &folder, &file);
  // The search yields a folder index and a file index, and the file is then opened by these, not
  // by its path. They have a meaning only inside one archive, so both calls must name the same
  // slot.
  ASSERT_TRUE(QXArchiveManager::FindFileInTypeArchive(1, folder, file, nullptr, &folderIndex, &fileIndex));
  std::unique_ptr<QXFile> opened = QXArchiveManager::OpenFileInTypeArchive(1, folderIndex, fileIndex, 0, nullptr);
  ASSERT_NE(opened, nullptr);
  char text[8] = {};
  // Seven bytes are asked for but the file has six, so the read stops at its end and the zeroed
  // array still closes the string.
  EXPECT_EQ(opened->Read(text, 7), 6u);
  EXPECT_STREQ(text, "master");
}

TEST_F(QXArchiveManagerInData, DamagedArchivesAreRefusedWithAWarningNamingTheFile) {
  WriteArchive("Good.qxa", {{"meshes\\a.nif", std::string(1000, 'a')}, {"meshes\\b.nif", "b"}});
  const std::string good = m_folder.Read("Data/Good.qxa");
  // Each call starts from a new copy of the good archive, so a case carries one change and its
  // refusal can be traced to that. The value goes in lowest byte first, and offset + 3 must lie
  // inside the archive.
  auto patched = [&](size_t offset, uint32_t value) {
    std::string bytes = good;
    for (int index = 0; index < 4; ++index) bytes[offset + size_t(index)] = char((value >> (8 * index)) & 0xFF);
    return bytes;
  };
  // The first file record: after the header, the folder record and the folder's name.
  const size_t firstRecord = 36 + 16 + 1 + std::strlen("meshes") + 1;
  // Offset 4 is the version, 16 the folder count and 36 + 8 the file count in the folder record.
  // The first file record starts at 36 + 16 + 8 = 60, with the size at + 8 and the data offset at
  // + 12. The offset 0x7FFFFFF0 lies 15 below the signed 32-bit limit, so adding a size to it
  // could overflow there. The last case ends the archive where the name a.nif begins.
  const std::pair<const char*, std::string> cases[] = {
      {"Cut.qxa", good.substr(0, 20)},
      {"Magic.qxa", "QXB" + good.substr(3)},
      {"Version.qxa", patched(4, 105)},
      {"Folders.qxa", patched(16, 1000000)},
      {"Counts.qxa", patched(36 + 8, 500)},
      {"Size.qxa", patched(firstRecord + 8, 0x00FFFFFF)},
      {"Offset.qxa", patched(firstRecord + 12, 0x7FFFFFF0)},
      {"Names.qxa", good.substr(0, good.find("a.nif"))},
  };
  std::string list;
  for (const auto& [name, bytes] : cases) {
    m_folder.Write(std::string("Data/") + name, bytes);
    list += std::string(name) + ", ";
  }
  // Listed last, the good archive is reached after all the refused ones, so a loop that stopped at
  // the first failure would never open it.
  list += "Good.qxa";
  Configure(list.c_str());
  // Must exist before OpenArchives, since the warnings are raised while the archives are being
  // opened.
  MessageCapture capture;
  // False tells that a listed archive was refused, not that nothing was opened: the good one is
  // counted and can be read.
  EXPECT_FALSE(QXArchiveManager::OpenArchives());
  EXPECT_EQ(QXArchiveManager::GetArchiveCount(), 1u);
  EXPECT_EQ(ReadThroughFinder("meshes\\b.nif"), "b");
  for (const auto& [name, bytes] : cases) {
    bool named = false;
    for (const std::string& warning : capture.m_warnings) named = named || warning.find(name) != std::string::npos;
    EXPECT_TRUE(named) << name;
  }
}

TEST_F(QXArchiveManagerInData, ABrokenZlibStreamEndsTheFileWithAWarning) {
  const std::string big = Pattern(50000);
  // Both files have the same content, so the byte pattern searched below fits either, and which
  // one is hit depends on their order in the archive. The checks at the end therefore do not ask
  // which file is broken.
  WriteArchive("Packed.qxa", {{"meshes\\packed.nif", big}, {"meshes\\cut.nif", big}}, Compression::Compressed);
  std::string bytes = m_folder.Read("Data/Packed.qxa");
  // The stored data: the u32 size 50,000, then the zlib header 0x78. Break
  // the first file's header.
  const size_t stored = bytes.find(std::string("\x50\xC3\x00\x00\x78", 5));
  ASSERT_NE(stored, std::string::npos);
  // The low four bits of a zlib stream's first byte must be 8, the deflate method, so a 0 is
  // rejected before any output appears. The archive's own tables are unchanged, and it still
  // opens.
  bytes[stored + 4] = 0;
  m_folder.Write("Data/Packed.qxa", bytes);
  Configure("Packed.qxa");
  ASSERT_TRUE(QXArchiveManager::OpenArchives());
  // Starts after the archives are open, so the single warning expected at the end comes from
  // reading the files.
  MessageCapture capture;
  const std::string first = ReadThroughFinder("meshes\\packed.nif");
  const std::string second = ReadThroughFinder("meshes\\cut.nif");
  // One of the two is broken: it reads nothing and is reported; the other is whole.
  EXPECT_EQ(first.size() + second.size(), big.size());
  EXPECT_EQ(first.empty() ? second : first, big);
  EXPECT_EQ(capture.m_warnings.size(), 1u);
}

TEST_F(QXArchiveManagerInData, RuntimeCollisionChecksCompareTheStoredNames) {
  WriteArchive("Meshes.qxa", {{"meshes\\cup.nif", "cup"}});
  Configure("Meshes.qxa");
  // Switched on before the archives open, so this archive is both loaded and searched with the
  // checks in force.
  QXArchiveManager::SetCheckRuntimeCollisions(true);
  ASSERT_TRUE(QXArchiveManager::OpenArchives());
  Archive* archive = QXArchiveManager::GetArchive(0);
  EXPECT_STREQ(archive->GetFolderName(0), "meshes");
  EXPECT_STREQ(archive->GetFileName(0, 0), "cup.nif");
  // With the checks on, a path whose stored name differs is refused even for the same hash.
  QXArchiveHash folder;
  QXArchiveHash file;
  QXArchiveHash::FromPath("meshes\\cup.nif", &folder, &file);
  int32_t folderIndex = -1;
  int32_t fileIndex = -1;
  ASSERT_TRUE(archive->FindFolder(folder, &folderIndex, "meshes\\cup.nif"));
  // The hash passed in is that of cup.nif and would match by itself. The path says cap.nif, and
  // comparing it with the stored name brings the refusal.
  EXPECT_FALSE(archive->FindFileInFolder(folderIndex, file, &fileIndex, "meshes\\cap.nif", false));
  // The name comparison ignores letter case just as the hash does; otherwise the checks would
  // refuse files that are found without them.
  EXPECT_TRUE(archive->FindFileInFolder(folderIndex, file, &fileIndex, "MESHES\\CUP.NIF", false));
}
