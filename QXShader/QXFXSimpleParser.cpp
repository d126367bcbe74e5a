/*
 * Scans FX text line by line and records, for each technique, its name and the entry points of its
 * vertex and pixel shaders. Parse runs from the constructor: it cuts lines into words, finds a
 * technique line, then reads on until both shader lines are found or the text ends. Errors are
 * reported and set the failed flag but do not stop the scan, so the owner has to ask HasFailed
 * before it relies on GetEntryPoint.
 */
#include "QXShader/QXFXSimpleParser.h"

#include "QXShader/QXShaderManager.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Splits at white space, which includes tabs and the carriage return of a CRLF line end, so
// neither sticks to a word. A blank line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The entry point of a shader line: the leading name characters of the call
// word after the profile that follows the last word ending in "compile".
std::string EntryOf(const std::vector<std::string>& words) {
  std::string entry;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Only the end of the word is compared, so "=compile" written without a space matches too.
    const bool compile = word.size() >= 7 && word.compare(word.size() - 7, 7, "compile") == 0;
    if (!compile || i + 2 >= words.size()) continue;  // the profile and call words must be there
    // In "VertexShader = compile vs_3_0 MainVS();" the word compile has index 2, so the call is
    // word 4, "MainVS();", and the entry becomes "MainVS".
    const std::string& call = words[i + 2];
    size_t end = 0;
    while (end < call.size() && (std::isalnum(static_cast<unsigned char>(call[end])) || call[end] == '_')) ++end;
    entry = call.substr(0, end);
  }
  return entry;
}

void Report(const char* format, const char* argument) {
  char message[512];
  // A message longer than 511 characters is cut, not overrun.
  std::snprintf(message, sizeof(message), format, argument);
  QXShaderManager::ReportError(message);
}

}  // namespace

QXFXSimpleParser::QXFXSimpleParser(const char* text, uint32_t length) {
  if (text != nullptr) Parse(text, length);
}

void QXFXSimpleParser::Parse(const char* text, uint32_t length) {
  // The text ends at length or at the first null character, whichever comes first.
  const std::string stream(text, strnlen(text, length));
  size_t position = 0;
  auto readLine = [&](std::string* line) {
    if (position >= stream.size()) return false;
    size_t end = stream.find('\n', position);
    if (end == std::string::npos) end = stream.size();
    *line = stream.substr(position, end - position);
    // Both loops below share this position, so the outer loop goes on after the last line that a
    // technique's body consumed.
    position = end + 1;
    return true;
  };
  std::string line;
  while (readLine(&line)) {
    const std::vector<std::string> words = Words(line);
    // The first word must be exactly "technique"; a line with nothing after it gives a record with
    // an empty name.
    if (words.empty() || words[0] != "technique") continue;
    TechniqueRecord record;
    record.m_kName = words.size() > 1 ? words[1] : std::string();
    bool vertexFound = false, pixelFound = false;
    while ((!vertexFound || !pixelFound) && readLine(&line)) {
      const std::vector<std::string> body = Words(line);
      if (body.empty()) continue;
      // This tests for a prefix, so "VertexShader=" without a space is accepted as well.
      const bool vertex = body[0].rfind("VertexShader", 0) == 0;
      const bool pixel = !vertex && body[0].rfind("PixelShader", 0) == 0;
      if (!vertex && !pixel) continue;
      const std::string entry = EntryOf(body);
      // A shader line with no usable compile call counts as not found, and the search goes on.
      if (entry.empty()) continue;
      if (vertex) {
        record.m_kVertexEntry = entry;
        vertexFound = true;
      } else {
        record.m_kPixelEntry = entry;
        pixelFound = true;
      }
    }
    if (!vertexFound) {
      Report("Unable to find vertex shader entry point for technique '%s'", record.m_kName.c_str());
      m_bFailed = true;
    }
    if (!pixelFound) {
      Report("Unable to find pixel shader entry point for technique '%s'", record.m_kName.c_str());
      m_bFailed = true;
    }
    if (m_uiTechniqueCount >= MAX_NUM_TECHNIQUES) {
      char message[160];
      std::snprintf(message, sizeof(message),
                    "A shader defines more than %i techniques.  You need to increase MAX_NUM_TECHNIQUES in "
                    "QXFXSimpleParser.",
                    static_cast<int>(MAX_NUM_TECHNIQUES));
      QXShaderManager::ReportError(message);
      m_bFailed = true;
      // The first 16 records stay usable and later ones are dropped, each with its own report.
      continue;
    }
    m_akTechniques[m_uiTechniqueCount++] = std::move(record);
  }
}

const char* QXFXSimpleParser::GetEntryPoint(const char* technique, uint32_t kind) const {
  if (technique == nullptr || (kind != kVertexEntry && kind != kPixelEntry)) return nullptr;
  const char* found = nullptr;
  for (uint32_t i = 0; i < m_uiTechniqueCount; ++i) {
    const TechniqueRecord& record = m_akTechniques[i];
    if (record.m_kName != technique) continue;
    // The pointer refers to the record's own string, so it lives only as long as the parser. A
    // technique whose entry was not found gives an empty string, not null.
    found = kind == kVertexEntry ? record.m_kVertexEntry.c_str() : record.m_kPixelEntry.c_str();
  }
  return found;
}
