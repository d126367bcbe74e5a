#pragma once
// Tokens that let multi-line texts travel through the tab-separated text
// export files: a tab is written "[TAB]", any line break (CR, LF or CR LF)
// "[CRLF]" and a double quote "[QUOTE]". Any thread may call these.

#include <cstdint>
#include <string>

// A new buffer from the engine allocator holding text with the three kinds of
// characters replaced by their tokens; *length (when given) receives its
// length without the terminator. A null text gives an empty text, length 0.
// The caller frees it with FreeTextExportBuffer.
[[nodiscard]] char* EncodeTextExportTokens(const char* text, uint32_t* length);
// A new buffer (length of text + 1 bytes) holding text with raw tabs, line
// breaks and double quotes dropped and the tokens turned back into
// characters ("[CRLF]" becomes CR LF). A null text gives an empty text.
// The caller frees it with FreeTextExportBuffer.
[[nodiscard]] char* DecodeTextExportTokens(const char* text);
// Frees a buffer of the two functions above (null is ignored).
void FreeTextExportBuffer(char* buffer);
// The two functions above returning a string (no buffer to free).
std::string EncodeTextExportText(const char* text);
std::string DecodeTextExportText(const char* text);
