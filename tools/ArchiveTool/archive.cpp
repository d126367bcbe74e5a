// archive: builds a .qxa archive from a script.
//
//   archive <script.txt>
//
// The script's lines (CR LF or LF), in order:
//   Log: <file>                    lines of what happened go there
//   New Archive                    starts an empty archive
//   Set File Group Root: <folder>  where the group's names are found
//   Add File Group: <list.txt>     one relative name a line, each added
//   Save Archive: <archive.qxa>    writes the archive
// Paths may use '\'. The archive is written under a temporary name and
// replaces the named file only once it is complete, so a failed run keeps
// an older archive. Names that leave the root ("..", absolute) are refused.
// Exit code 0 when the archive was saved, 1 otherwise.

#include "Platform/Win32/Win32Path.h"
#include "tools/Qxa/QxaWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return text.substr(start);
}

std::filesystem::path ToPath(std::string text) {
  for (char& c : text)
    if (c == '\\') c = '/';
  return std::filesystem::path(text);
}

// A relative name that stays below its root: no drive, no leading
// separator, no ".." component.
bool StaysBelowRoot(const std::string& name) {
  if (name.empty() || name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':')) return false;
  for (const auto& part : ToPath(name))
    if (part == "..") return false;
  return true;
}

bool StartsWith(const std::string& text, const char* prefix, std::string* rest) {
  const std::string start(prefix);
  if (text.compare(0, start.size(), start) != 0) return false;
  *rest = Trim(text.substr(start.size()));
  return true;
}

class Run {
 public:
  bool Line(const std::string& line);
  void Note(const std::string& text) {
    std::fprintf(stderr, "archive: %s\n", text.c_str());
    if (m_log) *m_log << text << "\r\n";
  }

 private:
  bool AddGroup(const std::string& listName);
  bool Save(const std::string& archiveName);

  std::unique_ptr<std::ofstream> m_log;
  std::unique_ptr<Qxa::QxaWriter> m_writer;
  std::filesystem::path m_root;
};

bool Run::Line(const std::string& line) {
  std::string rest;
  if (line.empty()) return true;
  if (StartsWith(line, "Log:", &rest)) {
    const std::filesystem::path path = ToPath(rest);
    std::error_code error;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
    m_log = std::make_unique<std::ofstream>(path, std::ios::binary | std::ios::app);
    if (!*m_log) m_log.reset();
    return true;
  }
  if (line == "New Archive") {
    m_writer = std::make_unique<Qxa::QxaWriter>();
    return true;
  }
  if (StartsWith(line, "Set File Group Root:", &rest)) {
    m_root = ToPath(rest);
    return true;
  }
  if (StartsWith(line, "Add File Group:", &rest)) return AddGroup(rest);
  if (StartsWith(line, "Save Archive:", &rest)) return Save(rest);
  Note("unknown script line: " + line);
  return false;
}

bool Run::AddGroup(const std::string& listName) {
  if (!m_writer) {
    Note("Add File Group before New Archive");
    return false;
  }
  std::ifstream list(ToPath(listName), std::ios::binary);
  if (!list) {
    Note("cannot read file group " + listName);
    return false;
  }
  std::string name;
  while (std::getline(list, name)) {
    name = Trim(name);
    if (name.empty()) continue;
    if (!StaysBelowRoot(name)) {
      Note("refused name outside the root: " + name);
      return false;
    }
    // Names are matched ignoring letter case, as the editor finds its files.
    const std::string wanted = (m_root / ToPath(name)).string();
    std::ifstream input(Win32ResolvePath(wanted.c_str()), std::ios::binary);
    if (!input) {
      Note("cannot read " + name);
      return false;
    }
    const std::string data((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    m_writer->AddFile(name, data);
    Note("added " + name);
  }
  return true;
}

bool Run::Save(const std::string& archiveName) {
  if (!m_writer || archiveName.empty()) {
    Note("Save Archive without an archive or a name");
    return false;
  }
  const std::filesystem::path target = ToPath(archiveName);
  std::filesystem::path temporary = target;
  temporary += ".building";
  if (!m_writer->WriteToFile(temporary.string())) {
    std::error_code error;
    std::filesystem::remove(temporary, error);
    Note("cannot write " + archiveName);
    return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, target, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    Note("cannot replace " + archiveName);
    return false;
  }
  Note("saved " + archiveName);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: archive <script.txt>\n");
    return 2;
  }
  std::ifstream script(argv[1], std::ios::binary);
  if (!script) {
    std::fprintf(stderr, "archive: cannot read %s\n", argv[1]);
    return 1;
  }
  Run run;
  std::string line;
  while (std::getline(script, line))
    if (!run.Line(Trim(line))) return 1;
  return 0;
}
