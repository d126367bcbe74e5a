/*
 * Converts texts between their raw form and the one-line form of the export. Encoding and decoding
 * each return a new buffer from the memory manager, which the caller must hand to
 * FreeTextExportBuffer; the two std::string versions do this themselves. The round trip unifies
 * line breaks: a lone line feed or carriage return becomes [CRLF] and comes back as carriage
 * return plus line feed.
 */
#include "QRNShared/misc/TextExportTokens.h"

#include "QXCore/Memory/MemoryManager.h"

#include <cstring>

namespace {

constexpr char kTabToken[] = "[TAB]";
constexpr char kLineBreakToken[] = "[CRLF]";
constexpr char kQuoteToken[] = "[QUOTE]";
// The terminating zero is not counted, which gives lengths of 5, 6 and 7.
constexpr size_t kTabTokenLength = sizeof(kTabToken) - 1;
constexpr size_t kLineBreakTokenLength = sizeof(kLineBreakToken) - 1;
constexpr size_t kQuoteTokenLength = sizeof(kQuoteToken) - 1;

char* AllocateText(size_t size) {
  return static_cast<char*>(MemoryManager::GetSingleton().Allocate(size, 0, false));
}

// A null input still gives a real buffer, so callers free every result in the same way.
char* EmptyText() {
  char* text = AllocateText(1);
  if (text != nullptr) text[0] = '\0';
  return text;
}

// The token written for text[i], its length, and how many input characters it stands for.
const char* TokenAt(const char* text, size_t i, size_t& tokenLength, size_t& consumed) {
  consumed = 1;
  switch (text[i]) {
    case '\t':
      tokenLength = kTabTokenLength;
      return kTabToken;
    case '\r':
      // Looking one ahead stays inside the text, since at worst it reads the terminating zero.
      if (text[i + 1] == '\n') consumed = 2;
      tokenLength = kLineBreakTokenLength;
      return kLineBreakToken;
    case '\n':
      tokenLength = kLineBreakTokenLength;
      return kLineBreakToken;
    case '"':
      tokenLength = kQuoteTokenLength;
      return kQuoteToken;
    default:
      tokenLength = 1;
      return nullptr;
  }
}

}  // namespace

char* EncodeTextExportTokens(const char* text, uint32_t* length) {
  if (length != nullptr) *length = 0;
  if (text == nullptr) return EmptyText();

  size_t outputLength = 0;
  // The first pass only measures; both passes must step through TokenAt alike or the buffer size
  // would be wrong. A letter, a tab, a quote and a letter need 1 + 5 + 7 + 1 = 14 bytes, plus the
  // zero.
  for (size_t i = 0; text[i] != '\0';) {
    size_t tokenLength = 0, consumed = 0;
    TokenAt(text, i, tokenLength, consumed);
    outputLength += tokenLength;
    i += consumed;
  }

  char* output = AllocateText(outputLength + 1);
  if (output == nullptr) return nullptr;
  size_t out = 0;
  for (size_t i = 0; text[i] != '\0';) {
    size_t tokenLength = 0, consumed = 0;
    const char* token = TokenAt(text, i, tokenLength, consumed);
    if (token != nullptr) {
      std::memcpy(output + out, token, tokenLength);
    } else {
      output[out] = text[i];
    }
    out += tokenLength;
    i += consumed;
  }
  output[out] = '\0';
  if (length != nullptr) *length = static_cast<uint32_t>(out);
  return output;
}

char* DecodeTextExportTokens(const char* text) {
  if (text == nullptr) return EmptyText();
  const size_t inputLength = std::strlen(text);
  char* output = AllocateText(inputLength + 1);
  if (output == nullptr) return nullptr;

  // Every token is longer than what it decodes to, so the output never
  // passes the input and length + 1 bytes always suffice.
  size_t out = 0;
  for (size_t i = 0; i < inputLength;) {
    const char c = text[i];
    const size_t remaining = inputLength - i;
    // Raw tabs, line breaks and quotes are dropped, as the encoded form carries them only as
    // tokens.
    if (c == '\t' || c == '\n' || c == '\r' || c == '"') {
      ++i;
    } else if (c == '[' && remaining >= kTabTokenLength && std::memcmp(text + i, kTabToken, kTabTokenLength) == 0) {
      output[out++] = '\t';
      i += kTabTokenLength;
    } else if (c == '[' && remaining >= kLineBreakTokenLength &&
               std::memcmp(text + i, kLineBreakToken, kLineBreakTokenLength) == 0) {
      output[out++] = '\r';
      output[out++] = '\n';
      i += kLineBreakTokenLength;
    } else if (c == '[' && remaining >= kQuoteTokenLength &&
               std::memcmp(text + i, kQuoteToken, kQuoteTokenLength) == 0) {
      output[out++] = '"';
      i += kQuoteTokenLength;
    } else {
      // A bracket that starts no known token is copied like any other character, as is a token in
      // other letter case such as [tab].
      output[out++] = c;
      ++i;
    }
  }
  output[out] = '\0';
  return output;
}

void FreeTextExportBuffer(char* buffer) {
  if (buffer != nullptr) MemoryManager::GetSingleton().Deallocate(buffer, false);
}

std::string EncodeTextExportText(const char* text) {
  char* encoded = EncodeTextExportTokens(text, nullptr);
  // A failed allocation gives an empty string here, which the caller cannot tell from an empty
  // text.
  std::string result = encoded != nullptr ? encoded : "";
  FreeTextExportBuffer(encoded);
  return result;
}

std::string DecodeTextExportText(const char* text) {
  char* decoded = DecodeTextExportTokens(text);
  std::string result = decoded != nullptr ? decoded : "";
  FreeTextExportBuffer(decoded);
  return result;
}
