/*
 * Reads and writes script sources as whole files, and compiles or saves the text of an edit
 * window. Compile works on a temporary copy and leaves the stored source alone; Save replaces the
 * stored source once version control agrees. File names are appended directly to the folder, so
 * the VM's source folder must end in a separator.
 */
#include "Mondrel/Script/ScriptUIHandler.h"

#include <vector>

#include "Mondrel/Script/MondrelVM.h"
#include "Platform/Win32/Win32.h"
#include "QXSystem/QXSystemFile.h"

namespace MRScript {

namespace {

std::string SourceFolder() {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  return vm != nullptr ? vm->GetSourceFolder() : std::string();
}

}  // namespace

bool ReadScriptSource(const char* name, QXFixedString& text) {
  text = "";
  if (name == nullptr || name[0] == '\0') return false;
  const std::string path = SourceFolder() + name + ".osc";
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  // A file of 4 GB or more has a nonzero high part and is refused.
  bool read = size != INVALID_FILE_SIZE && high == 0;
  // The extra byte holds the terminating zero, as text is assigned from a C string.
  std::vector<char> buffer(read ? size_t(size) + 1 : 1, '\0');
  size_t done = 0;
  while (read && done < size) {
    DWORD got = 0;
    // A successful read of no bytes means that the file ended early; without this test the loop
    // would not end.
    if (!ReadFile(file, buffer.data() + done, DWORD(size - done), &got, nullptr) || got == 0) {
      read = false;
      break;
    }
    done += got;
  }
  CloseHandle(file);
  if (!read) return false;
  buffer[done] = '\0';
  text = buffer.data();
  return true;
}

bool WriteTextFile(const char* path, const std::string& text) {
  if (path == nullptr) return false;
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool written = true;
  size_t done = 0;
  // WriteFile may take fewer bytes than asked, so the rest is sent again from done. An empty text
  // skips the loop and gives an empty file.
  while (done < text.size()) {
    DWORD wrote = 0;
    if (!WriteFile(file, text.data() + done, DWORD(text.size() - done), &wrote, nullptr) || wrote == 0) {
      written = false;
      break;
    }
    done += wrote;
  }
  CloseHandle(file);
  return written;
}

ScriptUIHandler::ScriptUIHandler(const char* scriptName, bool readOnly)
    : m_scriptName(scriptName != nullptr ? scriptName : ""),
      m_sourceFileName((std::string(scriptName != nullptr ? scriptName : "") + ".osc").c_str()),
      m_temporaryFolder((SourceFolder() + "temp/").c_str()),
      m_readOnly(readOnly) {}

bool ScriptUIHandler::Compile(const std::string& text, std::string& output) {
  const std::string temporaryFolder = m_temporaryFolder.c_str();
  const std::string temporaryFile = temporaryFolder + m_sourceFileName.c_str();
  const QXFileCode made = QXSystemFile::CreateDirectoryPath(temporaryFolder.c_str());
  // AlreadyExists is the usual answer from the second compile on, so it counts as success.
  if ((made != QXFileCode::Success && made != QXFileCode::AlreadyExists) ||
      !WriteTextFile(temporaryFile.c_str(), text)) {
    output = kTemporaryFileFailure;
    return false;
  }
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  bool compiled = false;
  if (vm != nullptr) {
    // The folder list is searched with the copy in front: for a source folder "src/" it is
    // "src/temp/;src/".
    compiled = vm->RunScriptCompiler(m_scriptName.c_str(), temporaryFolder + ";" + vm->GetSourceFolder(),
                                     vm->GetCompiledFolder(), output);
  } else {
    output = "Unable to launch compiler";
  }
  // Runs whether or not the compile succeeded, so no copy stays behind.
  QXSystemFile::Delete(temporaryFile.c_str());
  return compiled;
}

bool ScriptUIHandler::Save(const std::string& text) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  // Nothing is written unless the checkout or add succeeds, so a refusal leaves the stored source
  // as it was.
  if (vm == nullptr || !vm->GetScriptVersionControl().CheckOutOrAdd(m_sourceFileName.c_str())) return false;
  return WriteTextFile((vm->GetSourceFolder() + m_sourceFileName.c_str()).c_str(), text);
}

}  // namespace MRScript
