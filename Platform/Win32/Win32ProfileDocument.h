#pragma once
// The parsed text of an INI file, as the profile functions see it. Not part of
// the public interface.
//
// Lines are kept as they are, so that a rewrite changes only the lines that
// were edited. A line whose first non-blank character is '[' starts a section
// (its name is the text up to ']', trimmed); ';' starts a comment; a line with
// '=' is a key (name and value trimmed of blanks and tabs); other lines are
// kept but mean nothing. Names compare ignoring ASCII case. With duplicate
// sections or keys the first one counts. Lines end in CR LF unless the file
// used bare LF; a UTF-8 byte-order mark is skipped and kept.

#include <string>
#include <vector>

namespace Win32Internal {

class ProfileDocument {
 public:
  void Parse(const std::string& text);
  std::string Serialize() const;

  // The trimmed value of a key, quotes included; null when missing.
  const std::string* FindValue(const std::string& section, const std::string& key) const;
  // Section names in file order, each name once.
  std::vector<std::string> SectionNames() const;
  // Key names of a section in file order, each once; empty for a missing section.
  std::vector<std::string> KeyNames(const std::string& section) const;
  // "key=value" for every key line of a section.
  std::vector<std::string> SectionEntries(const std::string& section) const;

  // Edits; each returns true when the text changed.
  // Replaces the key's line in place, or adds it after the section's last
  // key, or adds the section at the end of the file.
  bool SetValue(const std::string& section, const std::string& key, const std::string& value);
  bool DeleteKey(const std::string& section, const std::string& key);
  // Removes every section of that name with all its lines.
  bool DeleteSection(const std::string& section);
  // Replaces the lines of a section (created when missing) with entries.
  bool ReplaceSection(const std::string& section, const std::vector<std::string>& entries);

 private:
  enum class Kind { Blank, Comment, Section, Key, Other };
  struct Line {
    std::string text;
    Kind kind = Kind::Other;
    std::string name;  // section or key name
    std::string value;
  };

  static Line MakeLine(const std::string& text);
  void Reindex();
  size_t FindSection(const std::string& section) const;  // header index or npos
  size_t SectionEnd(size_t header) const;
  size_t FindKey(size_t header, const std::string& key) const;

  std::vector<Line> m_lines;
  std::vector<size_t> m_headers;  // indices of the section lines
  std::string m_lineEnd = "\r\n";
  bool m_byteOrderMark = false;
};

}  // namespace Win32Internal
