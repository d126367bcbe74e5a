#pragma once
// QXhkbUtils: reading behaviour projects out of the .hkx file database.
// Warnings are ANIMATION's. Any thread that may demand from the database.

#include <string>

#include "Platform/Havok/hkbCharacterData.h"
#include "Platform/Havok/hkbProjectData.h"

namespace QXhkbUtils {

// folder and name joined with one backslash (none when the folder is empty
// or ends in a separator) and normalised ('.' and '..' components); the
// joined text when the normalisation fails.
std::string JoinProjectPath(const std::string& folder, const std::string& name);

// The project of the file folder\fileName (under "meshes\"), read now. False
// with a warning naming the file when the file holds no valid project.
bool LoadProjectData(const char* folder, const char* fileName, hkbProjectData& out);

// The project's root behaviour: folder + behaviorPath + the first of its
// behaviorFilenames (true). More than one is warned about; none, no string
// data or no project gives false.
bool GetRootBehaviorPath(const char* folder, const char* fileName, std::string& out);

// The project's character: folder + characterPath + the first of its
// characterFilenames. No names ("There are no characters in %s.") or no
// character in the file gives false; more than one is warned about and the
// first is read.
bool LoadCharacterData(const char* folder, const hkbProjectData& project, hkbCharacterData& out);

// For the animation preview: the project file's character's animation names
// (appended to names). False when the project or its character cannot be read.
bool LoadPreviewCharacter(const char* projectPath, std::vector<std::string>& names);

}  // namespace QXhkbUtils
