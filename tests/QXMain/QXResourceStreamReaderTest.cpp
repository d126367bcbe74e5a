// Reading and writing one resource file by name through the stream reader.

#include <gtest/gtest.h>

#include <string>

#include "QXMain/QXResourceStreamReader.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/ResourceTestSupport.h"

namespace {

// Checks a reader that opens one resource by name, for reading or writing, or wraps a stream that
// is already open. Each operation returns a byte count or position and also updates the state that
// Succeeded reports, so the tests check both after a call. The order of calls matters, because a
// failed read can be followed by a seek that restores success. Files come from the fixture's
// folder or are written by the reader itself and read back.
class QXResourceStreamReaderTest : public ResourceTest::ResourceSystemTest {};

TEST_F(QXResourceStreamReaderTest, AMissingFileLeavesTheReaderFailedAndEveryOperationDoesNothing) {
  QXResourceStreamReader reader("no\\such\\file.lod", nullptr);
  EXPECT_FALSE(reader.Succeeded());
  EXPECT_EQ(reader.GetStream(), nullptr);
  // The path is kept even though the open failed.
  EXPECT_STREQ(reader.GetPath(), "no\\such\\file.lod");
  char buffer[8];
  EXPECT_EQ(reader.Read(buffer, sizeof(buffer)), 0u);
  EXPECT_FALSE(reader.Succeeded());
  EXPECT_EQ(reader.Write(buffer, sizeof(buffer)), 0u);
  // A seek without a stream returns 0 and, unlike one on an open file, does not bring the reader
  // back to success.
  EXPECT_EQ(reader.Seek(0, 0), 0u);
  EXPECT_FALSE(reader.Succeeded());
}

TEST_F(QXResourceStreamReaderTest, APartialReadSucceedsAndAReadAtTheEndFails) {
  m_folder.Write("lod/data.bin", std::string("0123456789"));
  QXResourceStreamReader reader("lod\\data.bin", nullptr);
  ASSERT_TRUE(reader.Succeeded());
  char buffer[8] = {};
  EXPECT_EQ(reader.Read(buffer, 4), 4u);
  EXPECT_TRUE(reader.Succeeded());
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // Four of the ten bytes are gone, so a request for eight gets the remaining six. A short count
  // is still a success; a count of zero is not.
  EXPECT_EQ(reader.Read(buffer, 8), 6u);  // partial
  EXPECT_TRUE(reader.Succeeded());
  EXPECT_EQ(std::string(buffer, 6), "456789");
  EXPECT_EQ(reader.Read(buffer, 8), 0u);  // at the end
  EXPECT_FALSE(reader.Succeeded());
  // Moves 3 back from the end, 10 - 3 = 7, and clears the failure left by the read at the end.
  EXPECT_EQ(reader.Seek(-3, 2), 7u);
  EXPECT_TRUE(reader.Succeeded());
  EXPECT_EQ(reader.Read(buffer, 8), 3u);
  EXPECT_EQ(std::string(buffer, 3), "789");
  // Writing to a reader opened for reading does nothing.
  EXPECT_EQ(reader.Write("x", 1), 0u);
  EXPECT_FALSE(reader.Succeeded());
}

TEST_F(QXResourceStreamReaderTest, AReaderOpenedForWritingWritesTheFile) {
  {
    // The inner scope destroys the writer before the file is read back.
    QXResourceStreamReader writer("grass.gid", nullptr, true);
    ASSERT_TRUE(writer.Succeeded());
    EXPECT_EQ(writer.Write("grass", 5), 5u);
    EXPECT_TRUE(writer.Succeeded());
    char buffer[2];
    // The refused read changes the reported state but not the five bytes already written.
    EXPECT_EQ(writer.Read(buffer, 2), 0u);  // not for reading
    EXPECT_FALSE(writer.Succeeded());
  }
  EXPECT_EQ(ReadAll("grass.gid"), "grass");
}

TEST_F(QXResourceStreamReaderTest, WrappingAStreamReadsItUnderItsOwnNameAndAWritableOneIsRefused) {
  m_folder.Write("shaders/pack.fxp", std::string("abc"));
  QXResource::StreamPtr stream;
  ASSERT_EQ(QXResource::OpenStream("shaders\\pack.fxp", stream, 0), QXResource::kResultSuccess);
  {
    QXResourceStreamReader reader(stream.Get());
    EXPECT_TRUE(reader.Succeeded());
    // The wrapping constructor gets no path, so the name has to come from the stream.
    EXPECT_STREQ(reader.GetPath(), "shaders\\pack.fxp");
    char buffer[4] = {};
    EXPECT_EQ(reader.Read(buffer, 4), 3u);
    EXPECT_EQ(std::string(buffer, 3), "abc");
  }
  EXPECT_FALSE(stream->IsOpen());  // closed with the reader
  QXResource::StreamPtr writable;
  // Created for writing, which the wrapping constructor turns down; later reads then return 0.
  ASSERT_EQ(m_location->CreateStream("shaders\\new.fxp", writable, nullptr, 1), QXResource::kResultSuccess);
  QXResourceStreamReader refused(writable.Get());
  EXPECT_FALSE(refused.Succeeded());
  char buffer[2];
  EXPECT_EQ(refused.Read(buffer, 2), 0u);
}

}  // namespace
