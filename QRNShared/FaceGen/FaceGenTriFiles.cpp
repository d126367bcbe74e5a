/*
 * Checks a head part's morph file by turning its path into a mesh path and asking the file finder.
 */
#include "QRNShared/FaceGen/FaceGenTriFiles.h"

#include "QXResource/FileFinder.h"
#include "QXSystem/QXFile.h"

bool FaceGenTriFileExists(const char* path) {
  // An empty path names no file, so it is answered without a search.
  if (path == nullptr || path[0] == '\0') return false;
  char meshPath[260];
  FileFinder::MeshPath(path, meshPath, sizeof meshPath);
  return FileFinder::FileExistsCallback(meshPath, QXFile::kRead);
}
