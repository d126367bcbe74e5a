#pragma once
// AnimationClipDataReader: reads the clip data text files the studio's export
// tools write, into project records keyed by lower-case project name. Either
// the collated "Meshes/AnimationDataSingleFile.txt" or the folder form
// ("Meshes/AnimationData/DirList.txt", one file per project and
// "BoundAnims/Anims_<name>" for its root motion). Files that are missing or
// unreadable leave projects out; malformed numbers read as 0. Every line is
// read into a buffer of fixed size: a longer line is split and its rest read
// as the next line.

#include <map>
#include <string>

#include "QRNShared/Animation/AnimationClipDataSingleton.h"

class AnimationClipDataReader {
 public:
  using ProjectMap = std::map<std::string, AnimationClipProjectRecordPtr>;

  // collated: try the single file first (the folder form when it does not open).
  static void ReadAll(bool collated, ProjectMap& out);
  // The project key of a listed name: up to its last '.' (unless that is the
  // first character), lower case.
  static std::string ProjectKey(const char* listedName);
  // Whether the name is one of the kept (important) event names; canonical
  // receives the name as the list writes it.
  static bool IsImportantEvent(const char* name, QXFixedString* canonical);
};
