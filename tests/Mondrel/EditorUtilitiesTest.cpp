// Text-export tokens, line-break removal, colour packing and the camera-node moves.

#include "Mondrel/misc/Startup/EditorUtilities.h"

#include <gtest/gtest.h>

#include "Platform/Gamebryo/NiNode.h"
#include "QXCore/AssertionCapture.h"
#include "QRNShared/misc/TextExportTokens.h"

#include <cmath>
#include <string>

namespace {

// Checks the editor's text, colour, camera and memory-trace helpers against exact results. The two
// wrappers here copy a returned buffer into a std::string and free it at once, so the token tests
// compare plain values. The other tests work on local buffers and on nodes made for the test. The
// trace test shares one writer with the rest of the process, so it creates the writer only when
// there is none and destroys it only if it made it.
std::string Encode(const char* text, uint32_t* length = nullptr) {
  char* encoded = EncodeTextExportTokens(text, length);
  std::string result(encoded);
  FreeTextExportBuffer(encoded);
  return result;
}

// The copy has to come before the free. A null text must still give a real buffer, because a
// std::string cannot be built from a null pointer.
std::string Decode(const char* text) {
  char* decoded = DecodeTextExportTokens(text);
  std::string result(decoded);
  FreeTextExportBuffer(decoded);
  return result;
}

}  // namespace

TEST(TextExportTokens, EncodeWritesOneTokenPerTabLineBreakAndQuote) {
  struct Case {
    const char* text;
    const char* encoded;
  };
  // A carriage return followed by a line feed counts as one break, but in the reverse order they
  // are two. A token already spelled out in the text passes through unescaped.
  const Case cases[] = {
      {"a\r\nb", "a[CRLF]b"},
      {"a\rb", "a[CRLF]b"},
      {"a\nb", "a[CRLF]b"},
      {"a\n\rb", "a[CRLF][CRLF]b"},
      {"x\ty", "x[TAB]y"},
      {"say \"hi\"", "say [QUOTE]hi[QUOTE]"},
      {"plain [TAB] text", "plain [TAB] text"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // No case has an encoded length of 99, so the check below fails if the length is not written.
    // The length leaves out the terminator: "a[CRLF]b" gives 8.
    uint32_t length = 99;
    EXPECT_EQ(Encode(c.text, &length), c.encoded) << c.text;
    EXPECT_EQ(length, std::string(c.encoded).size()) << c.text;
  }
  uint32_t length = 99;
  EXPECT_EQ(Encode(nullptr, &length), "");
  EXPECT_EQ(length, 0u);
}

TEST(TextExportTokens, DecodeTurnsTokensBackAndDropsRawSpecialCharacters) {
  struct Case {
    const char* text;
    const char* decoded;
  };
  // Cut-off tokens stay as text, and so do unknown ones. In "[[TAB]" the first bracket starts no
  // token, and the second must still be tried as the start of one.
  const Case cases[] = {
      {"a[CRLF]b", "a\r\nb"},
      {"[TAB][QUOTE]x[QUOTE]", "\t\"x\""},
      {"raw\"quote\tand\r\nbreaks", "rawquoteandbreaks"},
      {"[TA", "[TA"},
      {"[CRL", "[CRL"},
      {"[QUOTE", "[QUOTE"},
      {"[[TAB]", "[\t"},
      {"[other]", "[other]"},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.text), c.decoded) << c.text;
  EXPECT_EQ(Decode(nullptr), "");
}

TEST(TextExportTokens, RoundTripKeepsTheTextWithLineBreaksAsCarriageReturnLineFeed) {
  const char* text = "Line one\nLine \"two\"\rthree\tfour\r\nend";
  // Each style of line break comes back as CR LF, so the round trip normalises breaks and does not
  // restore them. The temporary string lives until the end of the full expression, which keeps
  // c_str() valid during Decode.
  EXPECT_EQ(Decode(Encode(text).c_str()), "Line one\r\nLine \"two\"\r\nthree\tfour\r\nend");
}

TEST(EditorUtilities, StripLineBreaksRemovesThemAndZeroesTheFreedTail) {
  // An array, because the text is edited in place. It holds 7 bytes with the terminator, so after
  // "abc" the bytes 3 to 6 must be zero.
  char text[] = "a\r\nb\nc";
  StripLineBreaks(text);
  EXPECT_STREQ(text, "abc");
  for (size_t i = 3; i < sizeof(text); ++i) EXPECT_EQ(text[i], '\0') << i;
  StripLineBreaks(nullptr);
}

TEST(EditorUtilities, PackColorTruncatesEachChannelAndUnpackDividesBy255) {
  // Red is the lowest byte and green the next. 0.5 * 255 = 127.5 is cut to 0x7F, giving 0x7F00 +
  // 0xFF = 0x7FFF; rounding up would give 0x80FF.
  EXPECT_EQ(PackColor(1.0f, 0.5f, 0.0f), 0x7FFFu);
  EXPECT_EQ(PackColor(0.0f, 0.0f, 1.0f), 0xFF0000u);
  float red = 0, green = 0, blue = 0;
  UnpackColor(0x00FF7F00, &red, &green, &blue);
  EXPECT_FLOAT_EQ(red, 0.0f);
  EXPECT_FLOAT_EQ(green, 127.0f / 255.0f);
  EXPECT_FLOAT_EQ(blue, 1.0f);
}

TEST(EditorUtilities, MoveCameraNodeMovesAlongTheNodesAxesAndClampsTheAmount) {
  NiPointer<NiNode> node = new NiNode();
  // A world rotation whose z axis column is world x: moving "forward" (kind 0) moves along x.
  node->SetRotate(NiMatrix3({0, 0, 1}, {0, 1, 0}, {-1, 0, 0}));
  // Brings the world transform up to date with the rotation just set on the node.
  node->Update(0.0f);
  EXPECT_TRUE(MoveCameraNode(node, 0, 5000.0f));
  EXPECT_EQ(node->GetTranslate(), NiPoint3(2048.0f, 0.0f, 0.0f));
  // The node's x axis column is (0, 0, -1), so -3 along it would raise z to +3. The expected z of
  // -3 rules that out and shows that a negative amount keeps its sign.
  EXPECT_TRUE(MoveCameraNode(node, 11, -3.0f));
  EXPECT_EQ(node->GetTranslate(), NiPoint3(2048.0f, 0.0f, -3.0f));
  EXPECT_TRUE(MoveCameraNode(node, 5, 2.0f));  // minus the y axis column
  EXPECT_EQ(node->GetTranslate(), NiPoint3(2048.0f, -2.0f, -3.0f));
  // Kind 11 was accepted above; 12 is refused.
  EXPECT_FALSE(MoveCameraNode(node, 12, 1.0f));
}

TEST(EditorUtilities, OrbitKeepsTheCameraAtItsDistanceFromThePointAhead) {
  NiPointer<NiNode> node = new NiNode();
  node->SetTranslate(NiPoint3(0.0f, -100.0f, 0.0f));
  node->Update(0.0f);
  const NiPoint3 pivot(0.0f, 0.0f, 0.0f);  // 100 units ahead along y
  OrbitCameraNode(node, pivot, 50.0f, 0.0f, 1.0f);
  // The second column of the world rotation is the node's y axis, the viewing direction here. From
  // the new position, 100 units along it must lead back to the pivot.
  const NiPoint3 forward(node->GetWorldRotate().GetEntry(0, 1), node->GetWorldRotate().GetEntry(1, 1),
                         node->GetWorldRotate().GetEntry(2, 1));
  const NiPoint3 ahead = node->GetWorldTranslate() + forward * 100.0f;
  EXPECT_NEAR(ahead.x, 0.0f, 1e-3f);
  EXPECT_NEAR(ahead.y, 0.0f, 1e-3f);
  EXPECT_NEAR((node->GetWorldTranslate() - pivot).Length(), 100.0f, 1e-3f);
  // A camera that had not moved would pass the checks above, so this one proves that the orbit
  // took place.
  EXPECT_GT(std::fabs(node->GetWorldTranslate().x), 1.0f);
}

// The memory-trace shortcut: without the writer it says so and queues
// nothing; with it each record is copied into the writer's queue until the
// queue is full.
TEST(EditorUtilities, MemoryTraceRecordsGoToTheWritersQueueOrAreReportedWithoutOne) {
  MemoryTraceWriteThread::TraceRecord record;
  record.m_address = 0x1000;
  record.m_size = 64;
  // Runs only while no writer exists, since other code in the same process may have created one
  // already.
  if (MemoryTraceWriteThread::GetSingletonOrNull() == nullptr) {
    AssertionCapture capture;
    EXPECT_FALSE(PostMemoryTraceRecord(record));
    EXPECT_EQ(capture.Count("QXMemTraceWrite is not initialized."), 1);
  }
  const bool created = MemoryTraceWriteThread::GetSingletonOrNull() == nullptr;
  if (created) QXTSingletonSDM<MemoryTraceWriteThread>::Create();
  MemoryTraceWriteThread* writer = MemoryTraceWriteThread::GetSingletonOrNull();
  ASSERT_NE(writer, nullptr);
  // An existing writer may already hold records, so the count is compared with this starting value
  // and not with zero.
  const uint32_t before = writer->GetQueuedRecordCount();
  ASSERT_TRUE(PostMemoryTraceRecord(record));
  EXPECT_EQ(writer->GetQueuedRecordCount(), before + 1);
  while (writer->GetQueuedRecordCount() < MemoryTraceWriteThread::kQueueSize) ASSERT_TRUE(PostMemoryTraceRecord(record));
  // A full queue refuses the record and its count stays at the limit.
  EXPECT_FALSE(PostMemoryTraceRecord(record));
  EXPECT_EQ(writer->GetQueuedRecordCount(), MemoryTraceWriteThread::kQueueSize);
  if (created) QXTSingletonSDM<MemoryTraceWriteThread>::Destroy();
}
