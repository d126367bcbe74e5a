// The preview window's files: only .nif files (any case) are taken, only
// below a "Data\Meshes\" folder, and the model path is what follows the
// first such folder.

#include "Mondrel/misc/Previews/VLTPreviewWindow.h"

#include <gtest/gtest.h>

#include <string>

TEST(PreviewWindowFiles, OnlyNifFilesBelowDataMeshesGiveAModelPath) {
  using VLTPreviewWindow::DroppedFile;
  struct Case {
    const char* path;
    DroppedFile result;
    const char* model;
  } cases[] = {
      {"C:\\Game\\Data\\Meshes\\Rocks\\x.nif", DroppedFile::kAccepted, "Rocks\\x.nif"},
      {"/home/me/game/data/meshes/Rocks/Big.NIF", DroppedFile::kAccepted, "Rocks\\Big.NIF"},
      {"C:\\Data\\Meshes\\Old\\Data\\Meshes\\a.nif", DroppedFile::kAccepted, "Old\\Data\\Meshes\\a.nif"},
      {"C:\\Game\\Data\\Textures\\x.nif", DroppedFile::kOutsideMeshes, ""},
      {"C:\\Game\\Data\\Meshes\\x.dds", DroppedFile::kIgnored, ""},
      {"no extension", DroppedFile::kIgnored, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string model = "unchanged";
    EXPECT_EQ(VLTPreviewWindow::ModelPathOfFile(c.path, model), c.result);
    EXPECT_EQ(model, c.model);
  }
}
