// The bit writer against the reader: fields across word boundaries and whole
// words read back as written, Poke and Peek leave the position alone, and
// bit counts outside 1-31 are refused.

#include "QXMain/QXBitWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXMain/QXBitReader.h"

namespace {

// Installs itself as the assertion handler for its lifetime and puts the earlier one back on
// destruction, so a test can compare the exact messages raised inside its scope.
class BitWriterAssertions : public IAssertionHandler {
 public:
  BitWriterAssertions() : m_previous(InstallAssertionHandler(this)) {}
  ~BitWriterAssertions() override {
    RemoveAssertionHandler(this);
    if (m_previous != nullptr) InstallAssertionHandler(m_previous);
  }
  int ReportAssertion(const char*, int, const char* message) override {
    m_messages.push_back(message != nullptr ? message : "");
    return 0;
  }
  IAssertionHandler* m_previous;
  std::vector<std::string> m_messages;
};

}  // namespace

TEST(QXBitWriter, FieldsAndWordsReadBackAcrossWordBoundaries) {
  struct Field {
    uint32_t value;
    uint32_t count;  // 32: a whole word
  };
  // The counts add up to 133 bits, so writing ends in word 4 at bit 5. The first whole word starts
  // at bit 15 and the second at bit 99 (word 3, bit 3), so both are split over two words, as are
  // the 31-bit and 17-bit fields.
  const Field fields[] = {{0x2A, 6}, {0x1FF, 9}, {0x12345678u, 32}, {0x7FFFFFFFu, 31}, {1, 1},
                          {0, 3},    {0x5555, 17}, {0xDEADBEEFu, 32}, {3, 2}};
  // Prefilled with ones so that a write spilling past its own field shows up in the final five-bit
  // read.
  std::vector<uint32_t> words(8, 0xFFFFFFFFu);
  QXBitWriter writer(words.data());
  for (const Field& field : fields) {
    if (field.count == 32) {
      writer.WriteWord(field.value);
    } else {
      writer.Write(field.value, field.count);
    }
  }
  QXBitReader reader(words.data());
  for (const Field& field : fields) {
    EXPECT_EQ(field.count == 32 ? reader.ReadWord() : reader.Read(field.count), field.value) << field.count;
  }
  EXPECT_EQ(reader.GetWord(), writer.GetWord());
  EXPECT_EQ(reader.GetBitPosition(), writer.GetBitPosition());
  // The bits after the last field are left as they were.
  EXPECT_EQ(reader.Read(5), 0x1Fu);
}

TEST(QXBitWriter, PokePatchesAndPeekLooksWithoutMoving) {
  uint32_t words[2] = {0, 0};
  QXBitWriter writer(words, 28);
  // The copy keeps position 28 while the original moves on, so it can patch the field that was
  // written there.
  const QXBitWriter patch = writer;
  // Four bits land in word 0 and six in word 1, which leaves the writer at bit 6 of the second
  // word.
  writer.Write(0, 10);
  patch.Poke(0x3A5, 10);
  EXPECT_EQ(patch.GetBitPosition(), 28u);
  const QXBitReader reader(words, 28);
  EXPECT_EQ(reader.Peek(10), 0x3A5u);
  EXPECT_EQ(reader.GetBitPosition(), 28u);

  BitWriterAssertions assertions;
  // A refused call must neither move the position nor change the data: the writer stays at 6, and
  // the refused Peek yields 0.
  writer.Write(1, 0);
  patch.Poke(1, 32);
  EXPECT_EQ(reader.Peek(32), 0u);
  EXPECT_EQ(writer.GetBitPosition(), 6u);
  EXPECT_EQ(assertions.m_messages,
            (std::vector<std::string>{"Invalid bit count for QXBitWriter::Write", "Invalid bit count for QXBitWriter::Poke",
                                      "Invalid bit count in QXBitReader::Peek"}));
}
