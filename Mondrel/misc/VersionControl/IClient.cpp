/*
 * Turns version-control operations into text commands: a method checks its arguments, connects,
 * passes a command to RunCommand, disconnects, and reads paths, numbers or FileInfo records out of
 * the output lines. Three private helpers share that path: RunPlain drops the output,
 * RunFileCommand adds the null check and the path, and RunTaggedValues gathers the values of one
 * key. ListDepotFiles and RunFstat neither connect nor disconnect, so their callers hold one
 * connection around a whole series of them.
 */
#include "Mondrel/misc/VersionControl/IClient.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>

#include "Mondrel/misc/VersionControl/FileInfo.h"
#include "Mondrel/misc/VersionControl/TaggedResults.h"
#include "Platform/Perforce/PerforceOutput.h"
#include "QXCore/QXAssert.h"

namespace QXPerforce {

namespace {

// strtol stops at the first character that cannot belong to the number, so "1234 created." gives
// 1234; text that does not start with a number gives 0.
int32_t Decimal(const std::string& text) { return int32_t(std::strtol(text.c_str(), nullptr, 10)); }

// The default changelist has no number and is carried as 0, the value SubmitNumberedChangelist
// refuses.
int32_t Changelist(const std::string& text) { return strcasecmp(text.c_str(), "default") == 0 ? 0 : Decimal(text); }

bool IsMissing(const char* text) { return text == nullptr; }

}  // namespace

// The position in kNames plus one is the enum value, so the names must stay in the order of the
// Action values 1 to 5: "delete" is at index 2 and gives Action(3). Case is ignored, and a word
// outside the list gives kNone.
Action ActionFromText(const std::string& text) {
  static const char* const kNames[] = {"add", "edit", "delete", "branch", "integrate"};
  for (uint32_t i = 0; i < 5; ++i) {
    if (strcasecmp(text.c_str(), kNames[i]) == 0) return Action(i + 1);
  }
  return kNone;
}

// A count other than zero means the object is being destroyed while a holder still counts on it,
// for instance by a direct delete.
IClient::~IClient() {
  if (GetRefCount() != 0) ReportAssertionFailure("QXSystem\\QXTSmartPointer", 429, "Bad refcount");
}

bool IClient::GetFormFieldList(const char* field, std::vector<QXFixedString>& values) {
  values.clear();
  std::vector<std::string> texts;
  if (!GetFormFieldList(field, texts)) return false;
  for (const std::string& text : texts) values.emplace_back(text.c_str());
  return true;
}

// A null c_str() becomes an empty string, because building a std::string from a null pointer is
// undefined. The entry keeps its place in the list.
bool IClient::SetFormFieldList(const char* field, const std::vector<QXFixedString>& values) {
  std::vector<std::string> texts;
  for (const QXFixedString& value : values) texts.emplace_back(value.c_str() != nullptr ? value.c_str() : "");
  return SetFormFieldList(field, texts);
}

// The logger can be null from the start or after DetachLogger, so messages go through this check.
void IClient::Log(const char* text) const {
  if (m_logger != nullptr) m_logger->Log(text);
}

// The result is that of the command alone; what Disconnect returns is ignored.
bool IClient::RunPlain(const std::string& command) {
  if (!Connect()) return false;
  std::vector<std::string> lines;
  const bool ran = RunCommand(command.c_str(), lines);
  // Disconnected also after a failed command.
  Disconnect();
  return ran;
}

// command must end in a blank, since path is appended directly: "edit " and "a.txt" give "edit
// a.txt". Only null is refused; an empty path is sent as it is.
bool IClient::RunFileCommand(const char* command, const char* path, const char* message) {
  if (IsMissing(path)) {
    Log(message);
    return false;
  }
  return RunPlain(command + std::string(path));
}

// The lines are held locally, so they are parsed after the connection is closed. values stays
// empty on failure.
bool IClient::RunTaggedValues(const std::string& command, const char* key, std::vector<std::string>& values) {
  values.clear();
  if (!Connect()) return false;
  std::vector<std::string> lines;
  const bool ran = RunCommand(command.c_str(), lines);
  Disconnect();
  if (!ran) return false;
  values = TaggedResults(lines).GetValues(key);
  return true;
}

bool IClient::GetDiskDirectory(const char* depotDirectory, std::string& localDirectory) {
  localDirectory.clear();
  if (IsMissing(depotDirectory)) {
    Log("ERR: No directory passed to GetDiskDirectory()");
    return false;
  }
  if (!Connect()) return false;
  std::vector<std::string> lines;
  const bool ran = RunCommand(("have " + PerforceFolderSearch(depotDirectory)).c_str(), lines);
  Disconnect();
  // A "have" that succeeds without output still returns true with localDirectory empty, so callers
  // must test the string as well as the result.
  if (ran && !lines.empty()) localDirectory = PerforceHaveLineFolder(lines.front());
  return ran;
}

bool IClient::SyncFile(const char* path) {
  return RunFileCommand("sync ", path, "ERR: No filename passed to SyncFile()");
}

bool IClient::SyncAndGetUpdatedFiles(const char* search, std::vector<std::string>& updated) {
  updated.clear();
  if (IsMissing(search)) {
    Log("ERR: No search passed to SyncAndGetUpdatedFiles()");
    return false;
  }
  if (!Connect()) return false;
  std::vector<std::string> lines;
  const bool ran = RunCommand((std::string("sync ") + search).c_str(), lines);
  Disconnect();
  std::string path;
  // The lines are read even after a failed command, so updated can hold paths although the result
  // is false.
  for (const std::string& line : lines) {
    if (PerforceDepotPathOfLine(line, path)) updated.push_back(path);
  }
  return ran;
}

bool IClient::AddFile(const char* path) {
  return RunFileCommand("add ", path, "ERR: No filename passed to AddFile()");
}

bool IClient::CheckoutFile(const char* path) {
  return RunFileCommand("edit ", path, "ERR: No filename passed to CheckoutFile()");
}

bool IClient::RevertFile(const char* path) {
  return RunFileCommand("revert ", path, "ERR: No filename passed to RevertFile()");
}

bool IClient::MarkForDelete(const char* path) {
  return RunFileCommand("delete ", path, "ERR: No filename passed to MarkForDelete()");
}

bool IClient::LockFile(const char* path, bool lock) {
  return RunFileCommand(lock ? "lock " : "unlock ", path, "ERR: No filename passed to LockFile()");
}

bool IClient::CreateChangelist(const char* description, const std::vector<std::string>& files, int32_t& number) {
  // 1. No number until the server gives one; a description is required.
  number = 0;
  if (description == nullptr || description[0] == '\0') {
    Log("ERR: No description passed to CreateChangelist()");
    return false;
  }
  if (!Connect()) return false;
  // 2. The server's form, our description and files, back to the server.
  std::vector<std::string> lines;
  // The chain stops at the first step that fails, so the form is not sent back unless both fields
  // were set. All four steps need the same connection, because the fields belong to the form that
  // "change -o" gave.
  const bool sent = RunCommand("change -o", lines) && SetFormField("Description", description) &&
                    SetFormFieldList("Files", files) && RunCommand("change -i", lines);
  // 3. "Change 1234 created." names the number.
  if (sent && !lines.empty()) {
    // In "Change 1234 created." the blank is at 6, the six characters before it match, and the
    // text from 7 on gives 1234. Another reply leaves number at 0 while the result is still true,
    // so callers need to look at both.
    const std::string& first = lines.front();
    const size_t blank = first.find(' ');
    if (blank != std::string::npos && strcasecmp(first.substr(0, blank).c_str(), "Change") == 0) {
      number = Decimal(first.substr(blank + 1));
    }
  }
  // 4.
  Disconnect();
  return sent;
}

bool IClient::SubmitNumberedChangelist(int32_t number) {
  if (number == 0) {
    Log("ERR: Cannot check in default changelist using SubmitNumberedChangelist()");
    return false;
  }
  return RunPlain("submit -c " + std::to_string(number));
}

bool IClient::GetWorkspaces(const char* user, std::vector<QXFixedString>& workspaces) {
  workspaces.clear();
  if (IsMissing(user)) {
    Log("ERR: No username passed to GetWorkspaces()");
    return false;
  }
  std::vector<std::string> names;
  if (!RunTaggedValues(std::string("clients -u ") + user, "client", names)) return false;
  for (const std::string& name : names) workspaces.emplace_back(name.c_str());
  return true;
}

// A null or empty search sends the bare "opened", so a missing search is no error here.
bool IClient::GetOpenedFiles(const char* search, std::vector<std::string>& depotPaths) {
  const std::string command = search != nullptr && search[0] != '\0' ? std::string("opened ") + search : "opened";
  return RunTaggedValues(command, "depotFile", depotPaths);
}

// RunFstat resets info, so a null path or a failed connection leaves its old content in place. Use
// it only after true.
bool IClient::GetFileInfo(const char* path, FileInfo& info) {
  if (IsMissing(path)) {
    Log("ERR: No filename passed to GetFileInfo()");
    return false;
  }
  if (!Connect()) return false;
  const bool ran = RunFstat(path, info);
  Disconnect();
  return ran;
}

bool IClient::GetAllFileInfo(const char* search, std::vector<FileInfo>& infos) {
  infos.clear();
  if (IsMissing(search)) {
    Log("ERR: No search passed to GetAllFileInfo()");
    return false;
  }
  if (!Connect()) return false;
  std::vector<std::string> paths;
  bool ok = ListDepotFiles(search, paths);
  // The first fstat that fails ends the loop and makes the result false; records collected before
  // it stay in infos.
  for (size_t i = 0; ok && i < paths.size(); ++i) {
    FileInfo scratch;
    ok = RunFstat(paths[i].c_str(), scratch);
    if (ok) infos.push_back(scratch);
  }
  Disconnect();
  return ok;
}

// False means that nothing is newer or that it could not be found out. A file whose fstat fails is
// skipped, and the loop ends at the first hit, such as have 3 against head 5.
bool IClient::NewerFilesAvailable(const char* search) {
  if (IsMissing(search)) {
    Log("ERR: No search passed to NewerFilesAvailable()");
    return false;
  }
  if (!Connect()) return false;
  std::vector<std::string> paths;
  bool newer = false;
  if (ListDepotFiles(search, paths)) {
    for (size_t i = 0; !newer && i < paths.size(); ++i) {
      FileInfo info;
      if (RunFstat(paths[i].c_str(), info) && info.isMapped && info.headAction != kDelete) {
        newer = info.haveRevision < info.headRevision;
      }
    }
  }
  Disconnect();
  return newer;
}

// RunFstat sets isOpened for any action, mapped or not, but an unmapped file counts only when the
// action is kAdd: unmapped and open for edit gives false.
bool IClient::IsCheckedOut(const FileInfo& info) { return info.isMapped ? info.isOpened : info.action == kAdd; }

bool IClient::ListDepotFiles(const char* search, std::vector<std::string>& depotPaths) {
  depotPaths.clear();
  std::vector<std::string> lines;
  if (search == nullptr || !RunCommand((std::string("files ") + search).c_str(), lines)) return false;
  std::string path;
  for (const std::string& line : lines) {
    if (PerforceDepotPathOfLine(line, path)) depotPaths.push_back(path);
  }
  return true;
}

// Reset comes first, so a key missing from the output cannot leave a value from an earlier file.
bool IClient::RunFstat(const char* path, FileInfo& info) {
  // 1.
  info.Reset();
  std::vector<std::string> lines;
  if (path == nullptr || !RunCommand((std::string("fstat ") + path).c_str(), lines)) return false;
  // 2. The first value of each key, in the record's order.
  const TaggedResults results(lines);
  std::string value;
  results.Lookup("depotFile", info.depotPath);
  if (results.Lookup("headRev", value)) info.headRevision = Decimal(value);
  if (results.Lookup("headAction", value)) info.headAction = ActionFromText(value);
  if (results.Lookup("otherOpen", value)) {
    // The count is the server's word: never more records than the output
    // has lines, so a wrong count cannot run away.
    const int64_t count = std::min<int64_t>(std::max<int64_t>(Decimal(value), 0), int64_t(lines.size()));
    // Keys are numbered from 0: an "otherOpen" of 2 leads to otherOpen0 and otherOpen1. A record
    // is added for each index even if its keys are missing.
    for (int64_t i = 0; i < count; ++i) {
      QXTSmartPointer<OtherOpen> open(new OtherOpen());
      const std::string index = std::to_string(i);
      if (results.Lookup("otherOpen" + index, value)) {
        // "ann@desk" splits at 3 into user "ann" and workspace "desk". Without '@', find gives
        // npos and substr takes the whole text as the user.
        const size_t at = value.find('@');
        open->user = value.substr(0, at);
        if (at != std::string::npos) open->workspace = value.substr(at + 1);
      }
      if (results.Lookup("otherAction" + index, value)) open->action = ActionFromText(value);
      if (results.Lookup("otherChange" + index, value)) open->changelist = Changelist(value);
      info.otherOpens.push_back(open);
    }
  }
  // The presence of the key is the flag; its value is not used. The same goes for "unresolved".
  info.isMapped = results.Lookup("isMapped", value);
  if (info.isMapped) {
    results.Lookup("clientFile", info.clientPath);
    if (results.Lookup("haveRev", value)) info.haveRevision = Decimal(value);
    info.unresolved = results.Lookup("unresolved", value);
  }
  if (results.Lookup("action", value)) {
    info.isOpened = true;
    info.action = ActionFromText(value);
    if (results.Lookup("change", value)) info.changelist = Changelist(value);
    results.Lookup("actionOwner", info.actionOwner);
  }
  return true;
}

}  // namespace QXPerforce
