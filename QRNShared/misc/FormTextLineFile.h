#pragma once
// The form text line files that some exports write and their imports read
// back: one line "FormID: %08X\t<editor ID>\t<text>\r\n" per form, the text
// with its export tokens encoded (a single space for an empty editor ID or
// text). UI thread.

#include <cstdint>
#include <functional>
#include <string>

namespace FormTextLineFile {

// The longest line an import reads; the rest of a longer line is dropped.
constexpr size_t kLineLimit = 520;

// The line of one form, tokens encoded, ending in CR LF.
std::string FormatLine(uint32_t formID, const char* editorID, const char* text);
// Splits one line (without its line break): false for an empty line, one
// that begins with a tab, and one that begins with "Fo" but is shorter than
// the 8-character "FormID: " prefix. Otherwise the form ID (hexadecimal
// first field) and the third field with its tokens decoded (" " when missing).
bool ParseLine(std::string line, uint32_t& formID, std::string& text);
// Writes the lines into a new file at path (a 10240-byte buffer); false when it cannot be written.
bool WriteFile(const char* path, const std::function<void(const std::function<void(const std::string&)>&)>& lines);
// Hands every line of the file at path (line breaks removed) to visit; false when it cannot be read.
bool ReadFile(const char* path, const std::function<void(const std::string&)>& visit);

}  // namespace FormTextLineFile
