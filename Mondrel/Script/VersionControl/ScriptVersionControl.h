#pragma once
// MRScript::ScriptVersionControl: the script tools' layer over the Perforce
// client. It knows the depot folder of the script sources
// ("sPerforceScriptFolder:Ostrel") and its folder in the user's workspace,
// and answers per-file status, the may-edit test, check-out (or add),
// revert, delete, check-in of a list of files, the other users who have a
// file open, and the update of the local scripts at start-up. Names are
// relative to the depot script folder.
//
// Every operation takes the client anew from MRPerforce::Perforce; without
// one the mutating operations and CanEdit answer true, the queries and Init
// false and GetFileStatus kUnknown. Client failures are not reported here:
// the caller decides. UI thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Mondrel/misc/VersionControl/FileInfo.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

namespace MRScript {

class ScriptVersionControl {
 public:
  enum Status : uint32_t { kUnknown = 0, kCheckedIn = 1, kCheckedOutElsewhere = 2, kCheckedOutHere = 3, kNotAdded = 4 };
  static constexpr const char* kCaption = "Ostrel Perforce Interface";

  // Lists the users of other checkouts, ", " between them.
  class GetUserListFunctor : public QXPerforce::IForEachOtherOpenFunctor {
   public:
    int32_t operator()(const QXPerforce::OtherOpen& checkout) override;
    std::string m_text;
    uint32_t m_count = 0;
  };

  ScriptVersionControl();

  // Takes the workspace folder of the depot folder; true (and enabled) when
  // the client gives a non-empty one.
  bool Init();
  bool IsEnabled() const { return m_enabled != 0; }
  const std::string& GetDepotFolder() const { return m_depotFolder; }
  const std::string& GetLocalFolder() const { return m_localFolder; }

  // The depot folder followed by "...".
  void GetDepotWildcard(char* buffer, size_t size) const;
  uint32_t GetFileStatus(const char* name) const;
  static uint32_t StatusFromFileInfo(const QXPerforce::FileInfo& info);
  // False only for a file another user has open in a mapped workspace.
  bool CanEdit(const char* name) const;
  bool IsOpenHere(const char* name) const;
  // Checks the file out and locks it, or adds it when the check-out fails.
  bool CheckOutOrAdd(const char* name) const;
  bool Revert(const char* name) const;
  // Reverts a file open for add here; otherwise marks it for delete.
  bool Delete(const char* name) const;
  // Submits those of names that are open here in one new changelist.
  bool CheckIn(const std::vector<std::string>& names, const char* description) const;
  // The users with the file open (".osc" added when the name lacks it),
  // with the current user first when includeSelf; text gets them joined by
  // ", ". Answers their count.
  uint32_t GetOtherCheckouts(const char* name, bool includeSelf, std::string& text) const;
  bool NewerFilesAvailable() const;
  // The names of the script files this workspace has open; false without a
  // client or when it fails.
  bool GetOpenedScripts(std::vector<std::string>& names) const;
  // Syncs the depot folder: updated and unresolved get the changed names
  // (relative to the depot folder); files whose head deletes them are left out.
  bool SyncScripts(std::vector<std::string>& updated, std::vector<std::string>& unresolved) const;
  // Asks to update newer scripts, syncs them, lists those to resolve and
  // hands the names of the updated scripts (without ".osc") to compile.
  using CompileScripts = std::function<void(const std::vector<std::string>&)>;
  void UpdateScriptsFromPerforce(HWND parent, const CompileScripts& compile) const;
  static const char* GetStatusName(uint32_t status);
  // "bPerforceEnabled:Ostrel": scripts go through Perforce at all.
  static bool IsPerforceEnabled();

 private:
  // The depot (or local) folder and name in a 260-character buffer.
  std::string DepotPath(const char* name) const;
  std::string LocalPath(const char* name) const;

  uint8_t m_enabled = 0;
  std::string m_depotFolder;
  std::string m_localFolder;
};

}  // namespace MRScript
