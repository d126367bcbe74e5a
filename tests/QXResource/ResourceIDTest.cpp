/*
 * Pins how a path turns into the three words of an ID (file, extension and directory) and checks
 * the helpers that edit path prefixes and folder names. Letter case and slash direction are folded
 * before hashing, so different spellings of a path meet in one ID. The fixed words in the table
 * make a change to the hash visible, not just a disagreement between two calls.
 */
#include "QXResource/QXResourceID.h"
#include "QXSystem/QXFixedString.h"

#include <gtest/gtest.h>

#include <string>

using QXResource::FileID;
using QXResource::ID;

namespace {

struct KnownID {
  const char* m_path;
  uint32_t m_file;
  uint32_t m_ext;
  uint32_t m_dir;
};

// The extension word holds up to four lower-case characters with the first in the lowest byte: n,
// i and f are 6E, 69 and 66, which gives 0x0066696E. A part that is absent from the path gives
// zero.
TEST(ResourceID, KnownPathsGiveTheirFixedWords) {
  const KnownID cases[] = {
      {"meshes\\test.nif", 0xF93BA110, 0x0066696E, 0x0B70CE37},
      {"Meshes/Test.NIF", 0xF93BA110, 0x0066696E, 0x0B70CE37},
      {"MESHES\\test.nif", 0xF93BA110, 0x0066696E, 0x0B70CE37},
      {"test.nif", 0xF93BA110, 0x0066696E, 0},
      {"\\test.nif", 0xF93BA110, 0x0066696E, 0},  // a leading separator is no directory
      {"abc", 0xCA6598D0, 0, 0},
      {"textures\\.dds", 0, 0x00736464, 0xC0A5667F},
      {"x.jpeg2", ID("x.jpeg").m_file, 0x6765706A, 0},
      {nullptr, 0, 0, 0},
      {"", 0, 0, 0},
  };
  for (const KnownID& known : cases) {
    const ID id(known.m_path);
    SCOPED_TRACE(known.m_path != nullptr ? known.m_path : "(null)");
    EXPECT_EQ(id.m_file, known.m_file);
    EXPECT_EQ(id.m_ext, known.m_ext);
    EXPECT_EQ(id.m_dir, known.m_dir);
  }
}

TEST(ResourceID, OnlyTheFirstFourExtensionCharactersCount) {
  EXPECT_EQ(ID("a.jpeg"), ID("a.jpegx"));
  EXPECT_NE(ID("a.jpe"), ID("a.jpeg"));
}

TEST(ResourceID, APathEndingInASeparatorHashesOnlyTheDirectory) {
  const ID id("dir\\");
  EXPECT_EQ(id.m_file, 0u);
  EXPECT_EQ(id.m_ext, 0u);
  // The separator is not hashed: only the three letters of the folder name go in.
  EXPECT_EQ(id.m_dir, QXResource::HashPath("dir", 3));
}

// A folder and a file name given separately must produce the same ID as the joined path, or a file
// registered one way could not be found the other way.
TEST(ResourceID, ArchiveRegistrationAndPathLookupAgree) {
  const char* const paths[][3] = {
      {"meshes\\clutter", "cup.nif", "Meshes/Clutter/Cup.nif"},
      {"textures", "noext", "textures\\NoExt"},
      {"a.b", "c", "a.b\\c"},  // a '.' in the directory is no extension
      {"", "root.txt", "root.txt"},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path[2]);
    EXPECT_EQ(ID(path[0], path[1]), ID(path[2]));
  }
  EXPECT_EQ(FileID("noext"), ID("noext").GetFileID());
  EXPECT_EQ(FileID("noext").m_ext, 0u);
  EXPECT_EQ(QXResource::PackExtension("NIF"), ID("a.nif").m_ext);
}

TEST(ResourceID, FindOrAddPathPrefixKeepsFindsOrAddsTheTopFolder) {
  char buffer[260];
  const char* name = "meshes\\a.nif";
  // When the prefix is found, the result points into the caller's string and is valid only as long
  // as that string; here it is the very same pointer.
  EXPECT_EQ(QXResource::FindOrAddPathPrefix(buffer, sizeof(buffer), name, "meshes\\"), name);
  const char* inData = "Data\\Meshes\\a.nif";
  // Skips the five characters of the leading folder and its separator.
  EXPECT_EQ(QXResource::FindOrAddPathPrefix(buffer, sizeof(buffer), inData, "meshes\\"), inData + 5);
  EXPECT_STREQ(QXResource::FindOrAddPathPrefix(buffer, sizeof(buffer), "a.nif", "meshes\\"), "meshes\\a.nif");
  char small[8];
  // The eight bytes hold the seven characters of the prefix and the terminator, so the name is cut
  // away completely but the result stays terminated.
  EXPECT_STREQ(QXResource::FindOrAddPathPrefix(small, sizeof(small), "a.nif", "meshes\\"), "meshes\\");
}

TEST(ResourceID, StripPrefixReturnsTheRestAfterTheFirstOccurrence) {
  const uint8_t* table = QXResource::GetLowerCaseTable();
  EXPECT_STREQ(QXResource::StripPrefix("Data\\meshes\\a.nif", "data\\", table), "meshes\\a.nif");
  // The match that starts at the first d fails on its second character, so the search has to start
  // again at the next d.
  EXPECT_STREQ(QXResource::StripPrefix("ddata/x.nif", "data\\", table), "x.nif");
  EXPECT_STREQ(QXResource::StripPrefix("meshes\\a.nif", "data\\", table), "meshes\\a.nif");
}

TEST(ResourceID, NormaliseFolderNameTurnsSlashesAndEndsInABackslash) {
  QXFixedString out;
  QXResource::NormaliseFolderName(out, "Data/Sub");
  EXPECT_STREQ(out.c_str(), "Data\\Sub\\");
  QXResource::NormaliseFolderName(out, "Data\\");
  EXPECT_STREQ(out.c_str(), "Data\\");
  QXResource::NormaliseFolderName(out, "");
  EXPECT_STREQ(out.c_str(), "");
  QXResource::NormaliseFolderName(out, std::string(300, 'a').c_str());
  // An overlong name is cut to 259 characters instead of overrunning.
  EXPECT_EQ(out.GetLength(), 259u);
}

}  // namespace
