#include "Platform/Win32/Win32ProfileDocument.h"

#include "Platform/Win32/Win32Path.h"

namespace Win32Internal {

namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

std::string Trim(const std::string& text) {
  size_t start = text.find_first_not_of(" \t");
  if (start == std::string::npos) return std::string();
  size_t end = text.find_last_not_of(" \t");
  return text.substr(start, end - start + 1);
}

bool ContainsName(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& existing : names)
    if (EqualsIgnoringAsciiCase(existing, name)) return true;
  return false;
}

}  // namespace

ProfileDocument::Line ProfileDocument::MakeLine(const std::string& text) {
  Line line;
  line.text = text;
  std::string trimmed = Trim(text);
  if (trimmed.empty()) {
    line.kind = Kind::Blank;
  } else if (trimmed[0] == ';') {
    line.kind = Kind::Comment;
  } else if (trimmed[0] == '[') {
    line.kind = Kind::Section;
    size_t close = trimmed.find(']');
    line.name = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
  } else if (size_t equals = text.find('='); equals != std::string::npos) {
    line.kind = Kind::Key;
    line.name = Trim(text.substr(0, equals));
    line.value = Trim(text.substr(equals + 1));
  }
  return line;
}

void ProfileDocument::Parse(const std::string& text) {
  m_lines.clear();
  size_t start = 0;
  m_byteOrderMark = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (m_byteOrderMark) start = 3;
  size_t firstBreak = text.find('\n', start);
  m_lineEnd =
      (firstBreak != std::string::npos && (firstBreak == start || text[firstBreak - 1] != '\r')) ? "\n" : "\r\n";
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t stop = (end > start && text[end - 1] == '\r') ? end - 1 : end;
    m_lines.push_back(MakeLine(text.substr(start, stop - start)));
    start = end + 1;
  }
  Reindex();
}

std::string ProfileDocument::Serialize() const {
  std::string text = m_byteOrderMark ? "\xEF\xBB\xBF" : "";
  for (const Line& line : m_lines) {
    text += line.text;
    text += m_lineEnd;
  }
  return text;
}

void ProfileDocument::Reindex() {
  m_headers.clear();
  for (size_t i = 0; i < m_lines.size(); ++i)
    if (m_lines[i].kind == Kind::Section) m_headers.push_back(i);
}

size_t ProfileDocument::FindSection(const std::string& section) const {
  for (size_t header : m_headers)
    if (EqualsIgnoringAsciiCase(m_lines[header].name, section)) return header;
  return kNone;
}

size_t ProfileDocument::SectionEnd(size_t header) const {
  for (size_t next : m_headers)
    if (next > header) return next;
  return m_lines.size();
}

size_t ProfileDocument::FindKey(size_t header, const std::string& key) const {
  size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i)
    if (m_lines[i].kind == Kind::Key && EqualsIgnoringAsciiCase(m_lines[i].name, key)) return i;
  return kNone;
}

const std::string* ProfileDocument::FindValue(const std::string& section, const std::string& key) const {
  size_t header = FindSection(section);
  if (header == kNone) return nullptr;
  size_t line = FindKey(header, key);
  return line == kNone ? nullptr : &m_lines[line].value;
}

std::vector<std::string> ProfileDocument::SectionNames() const {
  std::vector<std::string> names;
  for (size_t header : m_headers)
    if (!ContainsName(names, m_lines[header].name)) names.push_back(m_lines[header].name);
  return names;
}

std::vector<std::string> ProfileDocument::KeyNames(const std::string& section) const {
  std::vector<std::string> names;
  size_t header = FindSection(section);
  if (header == kNone) return names;
  size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i)
    if (m_lines[i].kind == Kind::Key && !ContainsName(names, m_lines[i].name)) names.push_back(m_lines[i].name);
  return names;
}

std::vector<std::string> ProfileDocument::SectionEntries(const std::string& section) const {
  std::vector<std::string> entries;
  size_t header = FindSection(section);
  if (header == kNone) return entries;
  size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i)
    if (m_lines[i].kind == Kind::Key) entries.push_back(m_lines[i].name + "=" + m_lines[i].value);
  return entries;
}

bool ProfileDocument::SetValue(const std::string& section, const std::string& key, const std::string& value) {
  size_t header = FindSection(section);
  if (header == kNone) {
    m_lines.push_back(MakeLine("[" + section + "]"));
    m_lines.push_back(MakeLine(key + "=" + value));
    Reindex();
    return true;
  }
  size_t line = FindKey(header, key);
  if (line != kNone) {
    if (m_lines[line].value == value) return false;
    m_lines[line] = MakeLine(m_lines[line].name + "=" + value);
    return true;
  }
  size_t end = SectionEnd(header);
  size_t insertAt = header + 1;
  for (size_t i = header + 1; i < end; ++i)
    if (m_lines[i].kind == Kind::Key || m_lines[i].kind == Kind::Other) insertAt = i + 1;
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt), MakeLine(key + "=" + value));
  Reindex();
  return true;
}

bool ProfileDocument::DeleteKey(const std::string& section, const std::string& key) {
  size_t header = FindSection(section);
  if (header == kNone) return false;
  size_t line = FindKey(header, key);
  if (line == kNone) return false;
  m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(line));
  Reindex();
  return true;
}

bool ProfileDocument::DeleteSection(const std::string& section) {
  bool changed = false;
  for (size_t header = FindSection(section); header != kNone; header = FindSection(section)) {
    size_t end = SectionEnd(header);
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                  m_lines.begin() + static_cast<std::ptrdiff_t>(end));
    Reindex();
    changed = true;
  }
  return changed;
}

bool ProfileDocument::ReplaceSection(const std::string& section, const std::vector<std::string>& entries) {
  std::vector<Line> lines;
  for (const std::string& entry : entries) lines.push_back(MakeLine(entry));
  size_t header = FindSection(section);
  if (header == kNone) {
    m_lines.push_back(MakeLine("[" + section + "]"));
    m_lines.insert(m_lines.end(), lines.begin(), lines.end());
    Reindex();
    return true;
  }
  size_t end = SectionEnd(header);
  // Blank lines that separate this section from the next one stay.
  while (end > header + 1 && m_lines[end - 1].kind == Kind::Blank) --end;
  m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header + 1),
                m_lines.begin() + static_cast<std::ptrdiff_t>(end));
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(header + 1), lines.begin(), lines.end());
  Reindex();
  return true;
}

}  // namespace Win32Internal
