#pragma once
// The directory index: the resources that lie directly in one folder with
// one extension, wherever they come from. Archive files are known to the
// extension's entry database by ID; loose files are found by walking the
// global path locations. An ID found in both is listed once, with the
// stream a load would use (the database's, as a load asks it first).

#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceStream.h"

#include <vector>

namespace QXResource {

class DirectoryIndex {
 public:
  struct Item {
    ID m_id;
    StreamPtr m_stream;
  };

  // folder: relative, with or without a trailing separator ("meshes\a\");
  // extension: without the dot ("nif"). Empty when the resource system is
  // not running.
  static std::vector<Item> List(const char* folder, const char* extension);
};

}  // namespace QXResource
