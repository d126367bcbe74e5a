// Spell checking over Hunspell (see SpellCheck.h).

#include "Platform/SpellCheck/SpellCheck.h"

#include <hunspell/hunspell.hxx>

#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>

#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Path.h"

namespace {

constexpr const char* kSystemAffix = "/usr/share/hunspell/en_US.aff";
constexpr const char* kSystemDictionary = "/usr/share/hunspell/en_US.dic";

struct Session {
  bool m_open = false;
  std::string m_mainPath, m_mainFiles, m_userPath, m_userFiles, m_selectedUserFile;
  std::unique_ptr<Hunspell> m_dictionary;  // built at the first check after a change
  bool m_stale = true;
};

Session& GetSession() {
  static Session session;
  return session;
}

std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> names;
  std::stringstream stream(list);
  std::string name;
  while (std::getline(stream, name, ',')) {
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.erase(0, 1);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

// Data paths use '\' and may differ in case: resolve through the kernel layer.
std::string ResolveLexiconPath(const std::string& folder, const std::string& file) {
  std::string joined = folder.empty() ? file : folder + "\\" + file;
  return Win32ResolvePath(joined.c_str());
}

bool FileExists(const std::string& path) {
  std::ifstream stream(path);
  return stream.good();
}

std::string StripExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Opens the dictionaries the settings name; false when none can be opened.
bool BuildDictionary(Session& session) {
  if (!session.m_stale && session.m_dictionary) return true;
  session.m_dictionary.reset();
  for (const std::string& file : SplitList(session.m_mainFiles)) {
    const std::string stem = StripExtension(file);
    const std::string affix = ResolveLexiconPath(session.m_mainPath, stem + ".aff");
    const std::string words = ResolveLexiconPath(session.m_mainPath, stem + ".dic");
    if (FileExists(affix) && FileExists(words)) {
      session.m_dictionary = std::make_unique<Hunspell>(affix.c_str(), words.c_str());
      break;
    }
  }
  if (!session.m_dictionary && FileExists(kSystemAffix) && FileExists(kSystemDictionary)) {
    session.m_dictionary = std::make_unique<Hunspell>(kSystemAffix, kSystemDictionary);
  }
  if (!session.m_dictionary) return false;
  std::vector<std::string> userFiles = SplitList(session.m_userFiles);
  if (!session.m_selectedUserFile.empty()) userFiles.push_back(session.m_selectedUserFile);
  for (const std::string& file : userFiles) {
    std::ifstream stream(ResolveLexiconPath(session.m_userPath, file));
    std::string word;
    while (std::getline(stream, word)) {
      if (!word.empty() && word.back() == '\r') word.pop_back();
      if (!word.empty()) session.m_dictionary->add(word);
    }
  }
  session.m_stale = false;
  return true;
}

bool IsWordByte(unsigned char c) { return std::isalpha(c) || c >= 0x80 || c == '\''; }

int16_t SetText(std::string Session::*field, const char* text) {
  Session& session = GetSession();
  if (!session.m_open) return SSCE_INVALID_SESSION_ERR;
  session.*field = text != nullptr ? text : "";
  session.m_stale = true;
  return SSCE_OK;
}

}  // namespace

int16_t SSCE_OpenSession() {
  Session& session = GetSession();
  if (session.m_open) return SSCE_TOO_MANY_SESSIONS_ERR;
  session = Session();
  session.m_open = true;
  return 0;
}

int16_t SSCE_CloseSession(int16_t handle) {
  Session& session = GetSession();
  if (!session.m_open || handle != 0) return SSCE_INVALID_SESSION_ERR;
  session = Session();
  return SSCE_OK;
}

int16_t SSCE_SetMainLexPath(const char* path) { return SetText(&Session::m_mainPath, path); }
int16_t SSCE_SetMainLexFiles(const char* files) { return SetText(&Session::m_mainFiles, files); }
int16_t SSCE_SetUserLexPath(const char* path) { return SetText(&Session::m_userPath, path); }
int16_t SSCE_SetUserLexFiles(const char* files) { return SetText(&Session::m_userFiles, files); }
int16_t SSCE_SetSelUserLexFile(const char* file) { return SetText(&Session::m_selectedUserFile, file); }

bool SSCE_CheckWord(const char* word) {
  Session& session = GetSession();
  if (!session.m_open || word == nullptr || !BuildDictionary(session)) return false;
  return session.m_dictionary->spell(std::string(word));
}

std::vector<std::string> SSCE_Suggest(const char* word) {
  Session& session = GetSession();
  if (!session.m_open || word == nullptr || !BuildDictionary(session)) return {};
  return session.m_dictionary->suggest(std::string(word));
}

int16_t SSCE_CheckCtrlDlg(HWND parent, HWND control, int16_t selectedTextOnly) {
  Session& session = GetSession();
  if (!session.m_open) return SSCE_INVALID_SESSION_ERR;
  if (control == nullptr || !IsWindow(control)) return SSCE_BAD_ARGUMENT_ERR;
  if (!BuildDictionary(session)) return SSCE_FILE_OPEN_ERR;

  auto readText = [control] {
    std::string text(size_t(GetWindowTextLengthA(control)) + 1, '\0');
    text.resize(size_t(GetWindowTextA(control, text.data(), int(text.size()))));
    return text;
  };
  std::string text = readText();
  size_t position = 0;
  size_t end = text.size();
  if (selectedTextOnly != 0) {
    DWORD start = 0, stop = 0;
    SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&stop));
    position = std::min<size_t>(start, text.size());
    end = std::min<size_t>(std::max(start, stop), text.size());
  }
  while (position < end) {
    while (position < end && !IsWordByte(static_cast<unsigned char>(text[position]))) ++position;
    size_t wordEnd = position;
    bool hasDigit = false;
    while (wordEnd < end && (IsWordByte(static_cast<unsigned char>(text[wordEnd])) ||
                             std::isdigit(static_cast<unsigned char>(text[wordEnd])))) {
      hasDigit = hasDigit || std::isdigit(static_cast<unsigned char>(text[wordEnd]));
      ++wordEnd;
    }
    // Apostrophes that only quote the word are not part of it.
    size_t first = position, last = wordEnd;
    while (first < last && text[first] == '\'') ++first;
    while (last > first && text[last - 1] == '\'') --last;
    const std::string word = text.substr(first, last - first);
    if (!word.empty() && !hasDigit && !session.m_dictionary->spell(word)) {
      const std::vector<std::string> suggestions = session.m_dictionary->suggest(word);
      std::string message = "Not in dictionary: \"" + word + "\"";
      if (suggestions.empty()) {
        if (MessageBoxA(parent, (message + "\nNo suggestions.").c_str(), "Spelling", MB_OKCANCEL) == IDCANCEL) {
          return SSCE_CANCEL;
        }
      } else {
        message += "\nChange to \"" + suggestions.front() + "\"?";
        const int answer = MessageBoxA(parent, message.c_str(), "Spelling", MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return SSCE_CANCEL;
        if (answer == IDYES) {
          SendMessageA(control, EM_SETSEL, WPARAM(first), LPARAM(last));
          SendMessageA(control, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(suggestions.front().c_str()));
          const size_t grown = suggestions.front().size();
          text = readText();
          end = end - (last - first) + grown;
          wordEnd = first + grown;
        }
      }
    }
    position = wordEnd;
  }
  return SSCE_OK;
}
