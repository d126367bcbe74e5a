// File associations as an XDG desktop entry and a shared MIME-info package.
#include "Platform/Win32/Win32DesktopFileTypes.h"

#include "Platform/Win32/Win32Process.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// Each cache tool gets this long before it is given up.
constexpr unsigned kCacheToolTimeoutMilliseconds = 10000;

// Bytes are read as unsigned so that UTF-8 bytes from 0x80 up pass. A line break must not, as it
// would start a new key in the desktop entry.
bool DesktopTextHasControlCharacter(const std::string& text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

bool IsDesktopNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == '_' || c == '+';
}

// With '/' excluded, an accepted id stays a single file name inside its folder.
bool IsDesktopPlainName(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!IsDesktopNameCharacter(c)) return false;
  return true;
}

// Splits at the first slash. In "a/b/c" the rest is "b/c", whose slash is no name character, so
// the type is refused; an empty half fails too.
bool IsDesktopMimeType(const std::string& text) {
  const size_t slash = text.find('/');
  return slash != std::string::npos && IsDesktopPlainName(text.substr(0, slash)) && IsDesktopPlainName(text.substr(slash + 1));
}

// An extension fit for a glob pattern: a dot, then no blanks, slashes or glob characters.
bool IsDesktopGlobExtension(const std::string& text) {
  // The minimum of two characters refuses a lone dot, which would give the pattern "*.".
  if (text.size() < 2 || text[0] != '.' || DesktopTextHasControlCharacter(text)) return false;
  return text.find_first_of(" /\\*?[]\"<>&") == std::string::npos;
}

std::string MimeXmlEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The program as one quoted argument of an Exec line: inside the quotes
// '"', '`', '$' and '\' take a backslash, '%' is doubled, and the entry's
// own string escaping then doubles every backslash.
std::string ExecArgument(const std::string& path) {
  // For /opt/a$b this pass gives "/opt/a\$b" in quotes, and the pass below turns the one backslash
  // into two. A backslash in the path itself ends up as four.
  std::string quoted = "\"";
  for (char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  // This has to be a second pass, since it must also double the backslashes that the first one
  // added.
  std::string escaped;
  for (char c : quoted) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// The name goes in as it stands, so the caller must have refused control characters before. The %f
// stays outside the quoted program because field codes are not expanded reliably within quotes.
std::string DesktopEntryText(const std::string& name, const std::string& executable,
                             const std::vector<Win32DesktopFileType>& types) {
  std::string text = "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + ExecArgument(executable) +
                     " %f\nMimeType=";
  for (const Win32DesktopFileType& type : types) text += type.mimeType + ";";
  // Opens files only; it is not one of the menu's programs.
  text += "\nNoDisplay=true\nTerminal=false\n";
  return text;
}

// The MIME type needs no escaping because IsDesktopMimeType lets through only name characters and
// one slash; the description is free text and does need it.
std::string MimePackageText(const std::vector<Win32DesktopFileType>& types) {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const Win32DesktopFileType& type : types) {
    text += "  <mime-type type=\"" + type.mimeType + "\">\n";
    text += "    <comment>" + MimeXmlEscaped(type.description) + "</comment>\n";
    text += "    <glob pattern=\"*" + MimeXmlEscaped(type.extension) + "\"/>\n";
    text += "  </mime-type>\n";
  }
  text += "</mime-info>\n";
  return text;
}

// Unchanged is kept apart from Written so that the caller can leave the desktop's caches alone
// when nothing is new.
enum class DesktopFileWrite { Unchanged, Written, Failed };

// Writes text to path through a temporary file beside it, unless it already holds that text.
DesktopFileWrite WriteDesktopFile(const std::filesystem::path& path, const std::string& text) {
  std::error_code error;
  {
    std::ifstream existing(path, std::ios::binary);
    if (existing && std::string(std::istreambuf_iterator<char>(existing), std::istreambuf_iterator<char>()) == text)
      return DesktopFileWrite::Unchanged;
  }
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return DesktopFileWrite::Failed;
  // The temporary file shares the target's folder, so the rename stays on one file system and
  // readers find either the old text or the new, not half of it.
  const std::filesystem::path temporary = path.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so an error that appears only then, such as a full disk, is
    // still caught by the test below.
    out.close();
    if (!out) {
      std::filesystem::remove(temporary, error);
      return DesktopFileWrite::Failed;
    }
  }
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return DesktopFileWrite::Failed;
  }
  return DesktopFileWrite::Written;
}

}  // namespace

std::string Win32UserDataFolder() {
  // A relative XDG_DATA_HOME is ignored and HOME is tried instead.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') return data;
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') return std::string(home) + "/.local/share";
  return std::string();
}

bool Win32RegisterDesktopFileTypes(const std::string& id, const std::string& name, const std::string& executable,
                                   const std::vector<Win32DesktopFileType>& types) {
  // All arguments are checked before the first write, so one bad type in the list leaves both
  // files as they were.
  if (!IsDesktopPlainName(id) || name.empty() || DesktopTextHasControlCharacter(name) || executable.empty() || executable[0] != '/' ||
      DesktopTextHasControlCharacter(executable) || types.empty())
    return false;
  for (const Win32DesktopFileType& type : types)
    if (!IsDesktopGlobExtension(type.extension) || !IsDesktopMimeType(type.mimeType) || DesktopTextHasControlCharacter(type.description))
      return false;
  const std::string dataFolder = Win32UserDataFolder();
  if (dataFolder.empty()) return false;
  const std::filesystem::path mimeFolder = std::filesystem::path(dataFolder) / "mime";
  const std::filesystem::path applicationsFolder = std::filesystem::path(dataFolder) / "applications";

  // The second file is attempted even when the first fails; the failure is reported only at the
  // end.
  const DesktopFileWrite package = WriteDesktopFile(mimeFolder / "packages" / (id + ".xml"), MimePackageText(types));
  const DesktopFileWrite entry =
      WriteDesktopFile(applicationsFolder / (id + ".desktop"), DesktopEntryText(name, executable, types));
  // The desktop reads the caches, not the files: rebuild them after a change
  // or when they are missing.
  std::error_code error;
  // The exists call with an error code does not throw; a folder it cannot examine counts as having
  // no cache. The tools' own outcome does not affect the returned value, which speaks for the two
  // files only.
  if (package == DesktopFileWrite::Written || !std::filesystem::exists(mimeFolder / "mime.cache", error))
    Win32Internal::RunProgramAndWait({"update-mime-database", mimeFolder.string()}, kCacheToolTimeoutMilliseconds);
  if (entry == DesktopFileWrite::Written || !std::filesystem::exists(applicationsFolder / "mimeinfo.cache", error))
    Win32Internal::RunProgramAndWait({"update-desktop-database", applicationsFolder.string()},
                                     kCacheToolTimeoutMilliseconds);
  return package != DesktopFileWrite::Failed && entry != DesktopFileWrite::Failed;
}
