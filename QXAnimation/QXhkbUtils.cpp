#include "QXAnimation/QXhkbUtils.h"

#include "QXAnimation/QXhkbHkxDB.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/FilePathUtilities.h"

namespace QXhkbUtils {

std::string JoinProjectPath(const std::string& folder, const std::string& name) {
  std::string joined = folder;
  if (!joined.empty() && joined.back() != '\\' && joined.back() != '/') joined += '\\';
  joined += name;
  QXString normalised;
  if (!NormalizePath(joined.c_str(), normalised) || normalised.c_str()[0] == '\0') return joined;
  return normalised.c_str();
}

bool LoadProjectData(const char* folder, const char* fileName, hkbProjectData& out) {
  out = hkbProjectData();
  const std::string path = JoinProjectPath(folder != nullptr ? folder : "", fileName != nullptr ? fileName : "");
  QXhkbHkxDB::CArgs args;
  args.m_isProject = true;
  QXEntryHandle handle;
  if (QXhkbHkxDB::DemandEntry(path.c_str(), handle, true, &args) != 0) return false;
  const QXhkbHkxDB::DBData* data = QXhkbHkxDB::GetData(handle.Get());
  std::string error;
  if (data == nullptr || data->GetRootContainer() == nullptr ||
      !hkbProjectData::FromPackfile(*data->GetRootContainer(), out, &error) || !out.m_stringData) {
    ReportWarning(WarningCategory::Animation,
                  "Found a project file (%s), but it was invalid (either wrong data or no string data).\n",
                  fileName != nullptr ? fileName : "(null)");
    if (!error.empty()) ReportWarning(WarningCategory::Animation, "%s: %s\n", path.c_str(), error.c_str());
    out = hkbProjectData();
    return false;
  }
  return true;
}

bool GetRootBehaviorPath(const char* folder, const char* fileName, std::string& out) {
  out.clear();
  hkbProjectData project;
  if (!LoadProjectData(folder, fileName, project)) return false;
  const std::vector<std::string>& behaviors = project.m_stringData->m_behaviorFilenames;
  if (behaviors.empty()) return false;
  if (behaviors.size() > 1) {
    ReportWarning(WarningCategory::Animation,
                  "When attempting to resolve root behavior name (most likely for using the idle manager), project "
                  "%s was found to have more than one behavior.  Choosing first one (%s) to return.\n",
                  fileName != nullptr ? fileName : "(null)", behaviors[0].c_str());
  }
  out = JoinProjectPath(JoinProjectPath(folder != nullptr ? folder : "", project.m_stringData->m_behaviorPath),
                        behaviors[0]);
  return true;
}

bool LoadCharacterData(const char* folder, const hkbProjectData& project, hkbCharacterData& out) {
  out = hkbCharacterData();
  if (!project.m_stringData) return false;
  const std::string characterFolder = JoinProjectPath(folder != nullptr ? folder : "", project.m_stringData->m_characterPath);
  const std::vector<std::string>& names = project.m_stringData->m_characterFilenames;
  if (names.empty()) {
    ReportWarning(WarningCategory::Animation, "There are no characters in %s.\n", characterFolder.c_str());
    return false;
  }
  if (names.size() > 1) {
    ReportWarning(WarningCategory::Animation, "There are more than one character (%d, actually) in %s, but I only read %s.\n",
                  int(names.size()), characterFolder.c_str(), names[0].c_str());
  }
  const std::string path = JoinProjectPath(characterFolder, names[0]);
  QXEntryHandle handle;
  if (QXhkbHkxDB::DemandEntry(path.c_str(), handle, true, nullptr) != 0) return false;
  const QXhkbHkxDB::DBData* data = QXhkbHkxDB::GetData(handle.Get());
  std::string error;
  if (data == nullptr || data->GetRootContainer() == nullptr ||
      !hkbCharacterData::FromPackfile(*data->GetRootContainer(), out, &error)) {
    if (!error.empty()) ReportWarning(WarningCategory::Animation, "%s: %s\n", path.c_str(), error.c_str());
    out = hkbCharacterData();
    return false;
  }
  return true;
}

bool LoadPreviewCharacter(const char* projectPath, std::vector<std::string>& names) {
  names.clear();
  QXString folder;
  QXString file;
  SplitPathAndFileName(projectPath != nullptr ? projectPath : "", folder, file);
  hkbProjectData project;
  if (!LoadProjectData(folder.c_str(), file.c_str(), project)) return false;
  hkbCharacterData character;
  if (!LoadCharacterData(folder.c_str(), project, character) || !character.m_stringData) return false;
  names = character.m_stringData->m_animationNames;
  return true;
}

}  // namespace QXhkbUtils
