/*
 * Checks that a zlib stream can be reset and used again with the same outcome as a new one, for
 * inflating and for deflating. Deflated supplies compressed input for the first test and a
 * one-call reference for the second.
 */
#include "Platform/Zlib/Zlib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// CompressBound gives the worst-case size, so one call has room enough; the vector is then cut to
// the bytes written.
std::vector<unsigned char> Deflated(const std::string& text) {
  std::vector<unsigned char> out(Zlib::CompressBound(text.size()));
  size_t written = 0;
  EXPECT_TRUE(Zlib::Compress(text.data(), text.size(), out.data(), out.size(), &written, 9));
  out.resize(written);
  return out;
}

}  // namespace

// One stream reset between inputs gives what a fresh stream gives, also
// after an input that failed.
TEST(ZlibStream, ResetInflateStreamReadsTheNextInputAfterAGoodAndABadOne) {
  const std::string first = "iron sword of the north wind, iron sword of the north wind";
  const std::string second = "ancient shield ancient shield ancient shield";
  const std::vector<unsigned char> a = Deflated(first);
  const std::vector<unsigned char> b = Deflated(second);
  Zlib::InflateStream stream;
  EXPECT_FALSE(stream.Reset());  // not started
  ASSERT_TRUE(stream.Init());
  char out[128];
  uint32_t consumed = 0;
  uint32_t produced = 0;
  ASSERT_EQ(stream.Inflate(a.data(), uint32_t(a.size()), &consumed, out, sizeof(out), &produced),
            Zlib::Status::StreamEnd);
  EXPECT_EQ(std::string(out, produced), first);

  std::vector<unsigned char> broken = b;
  // The low four bits of the first byte name the method, 8 for deflate; flipping them gives 7,
  // which inflate rejects.
  broken[0] ^= 0xFF;  // no zlib header
  ASSERT_TRUE(stream.Reset());
  EXPECT_EQ(stream.Inflate(broken.data(), uint32_t(broken.size()), &consumed, out, sizeof(out), &produced),
            Zlib::Status::Error);

  // This reset has to clear the error as well as the position, or the good input below would fail
  // too.
  ASSERT_TRUE(stream.Reset());
  ASSERT_EQ(stream.Inflate(b.data(), uint32_t(b.size()), &consumed, out, sizeof(out), &produced),
            Zlib::Status::StreamEnd);
  EXPECT_EQ(std::string(out, produced), second);
}

TEST(ZlibStream, ResetDeflateStreamWritesTheBytesOfAFreshStream) {
  const std::string texts[] = {"stone road river stone road river stone", "gold silver gold silver keep tower"};
  Zlib::DeflateStream reused;
  EXPECT_FALSE(reused.Reset());  // not started
  ASSERT_TRUE(reused.Init(9));
  for (const std::string& text : texts) {
    // Made anew for each text, while reused carries its state from one text to the next.
    Zlib::DeflateStream fresh;
    ASSERT_TRUE(fresh.Init(9));
    unsigned char expected[256];
    unsigned char got[256];
    uint32_t consumed = 0;
    uint32_t expectedSize = 0;
    uint32_t gotSize = 0;
    ASSERT_EQ(fresh.Deflate(text.data(), uint32_t(text.size()), &consumed, expected, sizeof(expected), &expectedSize,
                            true),
              Zlib::Status::StreamEnd);
    ASSERT_TRUE(reused.Reset());
    ASSERT_EQ(reused.Deflate(text.data(), uint32_t(text.size()), &consumed, got, sizeof(got), &gotSize, true),
              Zlib::Status::StreamEnd);
    ASSERT_EQ(gotSize, expectedSize);
    EXPECT_EQ(std::memcmp(got, expected, gotSize), 0);
    // Holds only while Deflated uses the same level, 9, as the streams here.
    EXPECT_EQ(std::vector<unsigned char>(got, got + gotSize), Deflated(text));
  }
}
