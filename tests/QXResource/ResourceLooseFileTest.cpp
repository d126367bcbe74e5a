/*
 * Runs the loose file location and its streams against real files in a temporary folder. Each test
 * writes its files, asks the location for a stream by a relative name, then opens, reads, writes
 * or clones it and compares bytes, sizes and result codes. Creating a stream and opening it are
 * separate steps, and several tests change the disk between them. The expected bytes come from
 * Pattern, which gives the same data again for the same arguments, so a test can rebuild them
 * instead of reading them back.
 */
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceLooseStream.h"
#include "QXResource/QXResourceReadBuffer.h"
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace QXResource;
using ResourceTest::CapturedReports;
using ResourceTest::Pattern;
using ResourceTest::TemporaryFolder;

namespace {

// The members are built in the order of their declaration, and m_location takes its root from
// m_folder's path, so the folder must stay first.
class ResourceLooseFile : public ::testing::Test {
 protected:
  ResourceLooseFile() : m_location(m_folder.Path().c_str()) {}
  TemporaryFolder m_folder;
  LooseFileLocation m_location;
};

TEST_F(ResourceLooseFile, ReadingFindsFilesWithEitherSlashAndAnyCase) {
  const std::string data = Pattern(200000, 3);
  m_folder.Write("Meshes/Clutter/Cup.nif", data);
  // Covers unbuffered, buffered and buffered with temporary memory; the data read must be the same
  // in all three.
  for (uint32_t bits : {0u, StreamBase::kBuffered, StreamBase::kBuffered | StreamBase::kTemporaryMemory}) {
    for (const char* name : {"meshes\\clutter\\cup.nif", "MESHES/Clutter/CUP.NIF"}) {
      SCOPED_TRACE(name);
      StreamPtr stream;
      Location* producer = nullptr;
      ASSERT_EQ(m_location.CreateStream(name, stream, &producer, 0), kResultSuccess);
      EXPECT_EQ(producer, &m_location);
      EXPECT_EQ(stream->GetSize(), data.size());
      ASSERT_EQ(stream->Open(bits), kResultSuccess);
      EXPECT_EQ(static_cast<LooseStream*>(stream.Get())->HasBuffer(), (bits & StreamBase::kBuffered) != 0);
      std::string read(data.size(), '\0');
      uint64_t got = 0;
      // An odd first read, then the rest.
      ASSERT_EQ(stream->DoRead(read.data(), 1000, &got), kResultSuccess);
      ASSERT_EQ(got, 1000u);
      // Asks for 200000 bytes when just 199000 are left in the file and in the string behind the
      // offset. The read has to stop at the end of the file, which also keeps it inside the
      // string.
      ASSERT_EQ(stream->DoRead(read.data() + 1000, data.size(), &got), kResultSuccess);
      EXPECT_EQ(got, data.size() - 1000);
      // Compared as a truth value so that a failure does not print 200000 bytes.
      EXPECT_TRUE(read == data);
      stream->Close();
    }
  }
  // The shared read buffer exists only if something has created it. When it does, closing the
  // streams must have given it back.
  if (QXResourceReadBuffer::HasSingleton()) {
    EXPECT_FALSE(QXResourceReadBuffer::GetSingleton()->IsInUse());
  }
}

// A stream remembers a name, not a file: each Open searches the folder again, so changes made
// after CreateStream take effect.
TEST_F(ResourceLooseFile, AStreamOpensItsFileAsItIsOnDiskWhenOpened) {
  // What happens to the file between creating the stream and each open.
  struct Case {
    const char* m_change;  // "rename": to other letter case; "replace": new data under another spelling
    uint32_t m_firstOpen;
    std::string m_firstData;
  };
  const std::string before = Pattern(500, 6);
  // The replacement differs in length as well as content, 700 bytes against 500, so the size alone
  // tells which file was opened.
  const std::string after = Pattern(700, 7);
  for (const Case& c : {Case{"none", kResultSuccess, before}, Case{"rename", kResultSuccess, before},
                        Case{"replace", kResultSuccess, after}, Case{"delete", kResultNotFound, ""}}) {
    SCOPED_TRACE(c.m_change);
    // Each case changes the disk, so it gets a folder and a location of its own instead of the
    // fixture's.
    TemporaryFolder folder;
    folder.Write("Meshes/Cup.nif", before);
    LooseFileLocation location(folder.Path().c_str());
    StreamPtr stream;
    ASSERT_EQ(location.CreateStream("MESHES\\CUP.NIF", stream, nullptr, 0), kResultSuccess);
    const std::filesystem::path old = std::filesystem::path(folder.Path()) / "Meshes" / "Cup.nif";
    const std::filesystem::path renamed = std::filesystem::path(folder.Path()) / "Meshes" / "cup.NIF";
    const std::string change = c.m_change;
    if (change == "rename") std::filesystem::rename(old, renamed);
    if (change == "replace" || change == "delete") std::filesystem::remove(old);
    if (change == "replace") folder.Write("Meshes/cup.NIF", after);
    ASSERT_EQ(stream->Open(StreamBase::kBuffered), c.m_firstOpen);
    // The deleted file ends its case here, as there is nothing to read.
    if (c.m_firstOpen != kResultSuccess) continue;
    EXPECT_EQ(stream->GetSize(), c.m_firstData.size());
    // One byte more than the file holds, so the read must report the shorter length by itself; the
    // string is then cut to that length.
    std::string read(c.m_firstData.size() + 1, '\0');
    uint64_t got = 0;
    ASSERT_EQ(stream->DoRead(read.data(), read.size(), &got), kResultSuccess);
    read.resize(got);
    EXPECT_TRUE(read == c.m_firstData);
    stream->Close();
    // A later open looks the name up again: the file renamed back is found.
    std::filesystem::rename(change == "none" ? old : renamed, old);
    // The same stream object is opened a second time, after the file's spelling has changed under
    // it.
    ASSERT_EQ(stream->Open(0), kResultSuccess);
    EXPECT_EQ(stream->GetSize(), c.m_firstData.size());
    stream->Close();
  }
}

TEST_F(ResourceLooseFile, MissingFilesAndFoldersAreNotFoundForReading) {
  m_folder.Write("textures/a.dds", "x");
  StreamPtr stream;
  EXPECT_EQ(m_location.CreateStream("textures\\b.dds", stream, nullptr, 0), kResultNotFound);
  // A folder of that name exists, but for reading only a file counts.
  EXPECT_EQ(m_location.CreateStream("textures", stream, nullptr, 0), kResultNotFound);
  EXPECT_EQ(m_location.CreateStream(nullptr, stream, nullptr, 0), kResultInvalidPath);
  // For writing a folder name gives a stream that fails to open.
  ASSERT_EQ(m_location.CreateStream("textures", stream, nullptr, 1), kResultSuccess);
  EXPECT_NE(stream->Open(), kResultSuccess);
  // A missing folder in the path of a writable stream.
  ASSERT_EQ(m_location.CreateStream("nowhere\\new.txt", stream, nullptr, 1), kResultSuccess);
  // A stream for writing is created without checking the path, so the missing folder shows up at
  // Open, and as an invalid path, not as a file that was not found.
  EXPECT_EQ(stream->Open(), kResultInvalidPath);
}

TEST_F(ResourceLooseFile, StreamsAndTheirClonesAreNamedRelativeToTheRootWithBackslashes) {
  m_folder.Write("Meshes/Clutter/Cup.nif", Pattern(300, 4));
  m_folder.Write("top.txt", Pattern(20, 5));
  struct Case {
    const char* m_name;
    const char* m_expected;
    uint64_t m_size;
  };
  for (const Case& c : {Case{"Meshes/Clutter\\Cup.nif", "Meshes\\Clutter\\Cup.nif", 300},
                        Case{"top.txt", "top.txt", 20}}) {
    SCOPED_TRACE(c.m_name);
    StreamPtr stream;
    ASSERT_EQ(m_location.CreateStream(c.m_name, stream, nullptr, 0), kResultSuccess);
    QXFixedString name;
    stream->DoGetName(name);
    EXPECT_TRUE(name == c.m_expected) << name.c_str();
    StreamPtr clone;
    stream->DoClone(clone);
    clone->DoGetName(name);
    EXPECT_TRUE(name == c.m_expected) << name.c_str();
    // The original has never been opened, so the clone must be able to find and open the file by
    // itself.
    ASSERT_EQ(clone->Open(StreamBase::kBuffered), kResultSuccess);
    EXPECT_EQ(clone->GetSize(), c.m_size);
    clone->Close();
    // The asynchronous stream is made for the same file.
    AsyncStreamPtr async;
    ASSERT_EQ(stream->DoCreateAsync(async), kResultSuccess);
    EXPECT_EQ(async->GetSize(), c.m_size);
  }
  // A name whose full path does not fit 260 bytes is not found.
  StreamPtr stream;
  // Root and name together come to 260 characters, which leaves no room for the terminator. The
  // stream is requested for writing, so a file that does not exist cannot be the cause of the
  // error.
  EXPECT_EQ(m_location.CreateStream(std::string(260 - m_folder.Path().size(), 'a').c_str(), stream, nullptr, 1),
            kResultNotFound);
}

// The second argument of DoSeek chooses the base: 0 is the start, 1 the current position and 2 the
// end. In a file of 100 bytes, 10 past the end gives 100, 10 before it gives 90, and 200 back from
// there gives 0.
TEST_F(ResourceLooseFile, SeeksAreClampedToTheFile) {
  m_folder.Write("a.bin", Pattern(100, 1));
  for (uint32_t bits : {0u, StreamBase::kBuffered}) {
    StreamPtr stream;
    ASSERT_EQ(m_location.CreateStream("a.bin", stream, nullptr, 0), kResultSuccess);
    ASSERT_EQ(stream->Open(bits), kResultSuccess);
    uint64_t position = 0;
    EXPECT_EQ(stream->DoSeek(10, 2, &position), kResultSuccess);
    EXPECT_EQ(position, 100u);
    EXPECT_EQ(stream->DoSeek(-10, 2, &position), kResultSuccess);
    EXPECT_EQ(position, 90u);
    EXPECT_EQ(stream->DoSeek(-200, 1, &position), kResultSuccess);
    EXPECT_EQ(position, 0u);
    EXPECT_EQ(stream->DoSeek(42, 0, &position), kResultSuccess);
    char byte = 0;
    uint64_t got = 0;
    stream->DoRead(&byte, 1, &got);
    // Reads the byte back to show that the seek moved the real read position and not just the
    // reported one.
    EXPECT_EQ(byte, Pattern(100, 1)[42]);
  }
}

TEST_F(ResourceLooseFile, BufferedWritesReachTheFileAndCloneStartsAtZero) {
  StreamPtr stream;
  ASSERT_EQ(m_location.CreateStream("out\\w.bin", stream, nullptr, 1), kResultSuccess);
  EXPECT_EQ(stream->Open(StreamBase::kBuffered), kResultInvalidPath);  // no folder yet
  // Writing this file creates the missing folder. The same stream can then be opened, so the
  // failed attempt has done it no harm.
  m_folder.Write("out/keep.txt", "");
  ASSERT_EQ(stream->Open(StreamBase::kBuffered), kResultSuccess);
  const std::string data = Pattern(150000, 9);
  uint64_t moved = 0;
  // A short first write leaves the second one starting at offset 7, so the large block does not
  // begin on an even boundary.
  ASSERT_EQ(stream->DoWrite(data.data(), 7, &moved), kResultSuccess);
  ASSERT_EQ(stream->DoWrite(data.data() + 7, data.size() - 7, &moved), kResultSuccess);
  // Asked before Close, so the size has to count the bytes that were written even if some are
  // still in the buffer.
  EXPECT_EQ(stream->GetSize(), data.size());
  stream->Close();
  StreamPtr reader;
  ASSERT_EQ(m_location.CreateStream("out/w.bin", reader, nullptr, 0), kResultSuccess);
  ASSERT_EQ(reader->Open(StreamBase::kBuffered), kResultSuccess);
  std::string back(data.size(), '\0');
  ASSERT_EQ(reader->DoRead(back.data(), back.size(), &moved), kResultSuccess);
  EXPECT_TRUE(back == data);
  StreamPtr clone;
  reader->DoClone(clone);
  ASSERT_EQ(clone->Open(), kResultSuccess);
  // The reader stands at the end of the file after its full read; the clone must not take over
  // that position.
  EXPECT_EQ(static_cast<LooseStream*>(clone.Get())->GetPosition(), 0u);
  QXFixedString name;
  clone->DoGetName(name);
  EXPECT_STREQ(name.c_str(), "out\\w.bin");
  Info info;
  EXPECT_EQ(m_location.GetInfo("out/w.bin", info), kResultSuccess);
  EXPECT_EQ(info.m_size, data.size());
  EXPECT_NE(info.m_lastWriteTime, 0u);
}

// A packet read may ask for any range. The stream widens it to multiples of 512 and reports where
// in the buffer the requested bytes lie.
TEST_F(ResourceLooseFile, PacketReadsAlignToThePacketSizeAndReportTheValidBytes) {
  const std::string data = Pattern(5000, 4);
  m_folder.Write("sound/a.wav", data);
  AsyncStreamPtr stream;
  ASSERT_EQ(m_location.CreateAsyncStream("sound\\a.wav", stream, nullptr, 0), kResultSuccess);
  ASSERT_EQ(stream->Open(), kResultSuccess);

  std::vector<uint8_t> buffer(2048);
  PacketRequest request;
  request.m_buffer = buffer.data();
  request.m_capacity = static_cast<uint32_t>(buffer.size());
  // Bytes 1000 to 1100 are asked for. The start rounds down to 512 and the end up to 1536, so 1024
  // bytes are read and the wanted ones begin at 1000 - 512 = 488 in the buffer.
  ASSERT_EQ(stream->DoStartPacketRead(&request, 100, 1000), kResultSuccess);
  uint64_t transferred = 0;
  ASSERT_EQ(stream->DoWait(&transferred, true), kResultSuccess);
  EXPECT_EQ(request.m_alignedOffset, 512u);
  EXPECT_EQ(transferred, 1024u);
  EXPECT_EQ(request.m_validData, buffer.data() + 488);
  EXPECT_EQ(request.m_validCount, 100u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(request.m_validData), 100), data.substr(1000, 100));

  // Near the end the valid bytes stop at the file's end.
  ASSERT_EQ(stream->DoStartPacketRead(&request, 500, 4900), kResultSuccess);
  ASSERT_EQ(stream->DoWait(&transferred, true), kResultSuccess);
  // 500 bytes were asked for from 4900, but the file ends at 5000.
  EXPECT_EQ(request.m_validCount, 100u);
  // Too large for the request's buffer: 5, nothing started.
  EXPECT_EQ(stream->DoStartPacketRead(&request, 2000, 100), kResultTooLarge);
  // With no read under way, a wait succeeds at once and reports zero bytes.
  EXPECT_EQ(stream->DoWait(&transferred, false), kResultSuccess);
  EXPECT_EQ(transferred, 0u);
  // Unbuffered reads keep the 512-byte rule: an unaligned plain read fails.
  EXPECT_EQ(stream->DoStartRead(buffer.data(), 100, 1000), kResultFailed);
  // Both the length and the offset are multiples of 512, so the plain read is accepted.
  ASSERT_EQ(stream->DoStartRead(buffer.data(), 512, 1024), kResultSuccess);
  ASSERT_EQ(stream->DoWait(&transferred, true), kResultSuccess);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data()), 512), data.substr(1024, 512));
  stream->Close();
}

// Opens are counted: two opens and one close leave the system file open, and a close beyond the
// last open is reported.
TEST_F(ResourceLooseFile, AsyncStreamsStayOpenWhileAnyOpenRemainsAndClonesShareTheFile) {
  CapturedReports reports;
  m_folder.Write("a.bin", Pattern(1024, 2));
  AsyncStreamPtr stream;
  ASSERT_EQ(m_location.CreateAsyncStream("a.bin", stream, nullptr, 0), kResultSuccess);
  auto* loose = static_cast<LooseAsyncStream*>(stream.Get());
  ASSERT_EQ(stream->Open(), kResultSuccess);
  ASSERT_EQ(stream->Open(), kResultSuccess);
  stream->Close();
  EXPECT_TRUE(loose->GetSystemFile().IsOpen());
  AsyncStreamPtr clone;
  stream->DoClone(clone);
  ASSERT_EQ(clone->Open(), kResultSuccess);
  std::vector<uint8_t> a(512), b(512);
  // Two reads are under way at once on the stream and its clone, one for each half of the file.
  // They are waited for in reverse order, so each must keep its own result.
  ASSERT_EQ(stream->DoStartRead(a.data(), 512, 0), kResultSuccess);
  ASSERT_EQ(clone->DoStartRead(b.data(), 512, 512), kResultSuccess);
  uint64_t moved = 0;
  EXPECT_EQ(clone->DoWait(&moved, true), kResultSuccess);
  EXPECT_EQ(stream->DoWait(&moved, true), kResultSuccess);
  EXPECT_EQ(std::string(b.begin(), b.end()), Pattern(1024, 2).substr(512));
  clone->Close();
  stream->Close();
  EXPECT_FALSE(loose->GetSystemFile().IsOpen());
  // Up to here opens and closes balance, so no report may exist yet; the next Close is the one too
  // many.
  EXPECT_FALSE(reports.HasAssertion("closing an unopened file"));
  stream->Close();
  EXPECT_TRUE(reports.HasAssertion("closing an unopened file"));
}

TEST_F(ResourceLooseFile, PrefixWalksReportFilesRelativeToTheRoot) {
  m_folder.Write("data/meshes/a.nif", "a");
  m_folder.Write("data/meshes/sub/b.nif", "b");
  m_folder.Write("data/c.txt", "c");
  m_folder.Write("other/d.txt", "d");
  struct Collector : LocationTraverser {
    uint32_t ProcessName(const char* name, Location* location) override {
      // A set makes the comparison independent of the order in which the folder is walked.
      m_names.insert(name);
      m_location = location;
      return kResultSuccess;
    }
    std::set<std::string> m_names;
    Location* m_location = nullptr;
  } collector;
  EXPECT_EQ(m_location.TraversePrefix("Data", collector), kResultSuccess);
  // The folder part comes back as the caller spelled it, Data, though the disk has it in lower
  // case. The file outside that folder does not appear.
  EXPECT_EQ(collector.m_names,
            (std::set<std::string>{"Data\\meshes\\a.nif", "Data\\meshes\\sub\\b.nif", "Data\\c.txt"}));
  EXPECT_EQ(collector.m_location, &m_location);
  EXPECT_EQ(m_location.TraversePrefix("missing\\", collector), kResultNotFound);
  // A file is not accepted as a starting folder, even though it exists.
  EXPECT_EQ(m_location.TraversePrefix("data\\c.txt", collector), kResultNotFound);
}

TEST_F(ResourceLooseFile, DeleteAndRenameWorkUnderTheRoot) {
  m_folder.Write("a.txt", "a");
  m_folder.Write("b.txt", "b");
  // The refused rename must leave both files in place, since the next rename needs a.txt and the
  // last delete needs b.txt.
  EXPECT_EQ(m_location.RenameFile("a.txt", "b.txt"), kResultFailed);  // no replacing
  EXPECT_EQ(m_location.RenameFile("a.txt", "c.txt"), kResultSuccess);
  EXPECT_EQ(m_location.Delete("c.txt"), kResultSuccess);
  EXPECT_EQ(m_location.Delete("c.txt"), kResultNotFound);
  EXPECT_EQ(m_location.DeleteFile("b.txt"), kResultSuccess);
}

}  // namespace
