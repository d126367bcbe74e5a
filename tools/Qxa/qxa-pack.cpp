// qxa-pack: packs a folder into a .qxa archive.
//
//   qxa-pack [--compress] [--full-names] [--embed-names] <folder> <archive.qxa>
//
// Every file below the folder is stored under its path relative to it (lower
// case, '\' separators). --compress makes zlib the archive's default.

#include "tools/Qxa/QxaWriter.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Exits with 2 for a wrong command line, 1 when reading or writing fails and 0 on success.
int main(int argc, char** argv) {
  Qxa::QxaWriter::Options options;
  int argument = 1;
  // Options have to stand before the folder: the first argument without "--" ends this loop, and
  // exactly two must remain.
  for (; argument < argc && std::strncmp(argv[argument], "--", 2) == 0; ++argument) {
    if (std::strcmp(argv[argument], "--compress") == 0) {
      options.m_archiveFlags |= Qxa::QxaWriter::kCompressedByDefault;
    } else if (std::strcmp(argv[argument], "--full-names") == 0) {
      options.m_archiveFlags |= Qxa::QxaWriter::kFullPathNames;
    } else if (std::strcmp(argv[argument], "--embed-names") == 0) {
      options.m_archiveFlags |= Qxa::QxaWriter::kEmbeddedNames;
    } else {
      std::fprintf(stderr, "qxa-pack: unknown option %s\n", argv[argument]);
      return 2;
    }
  }
  if (argc - argument != 2) {
    std::fprintf(stderr, "usage: qxa-pack [--compress] [--full-names] [--embed-names] <folder> <archive.qxa>\n");
    return 2;
  }
  const std::filesystem::path folder(argv[argument]);
  // With an error code these filesystem calls report a failure through it instead of throwing.
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    std::fprintf(stderr, "qxa-pack: %s is not a folder\n", argv[argument]);
    return 1;
  }
  Qxa::QxaWriter writer(options);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
    // Folders get no entry of their own, so an empty folder leaves no trace in the archive.
    if (!entry.is_regular_file()) {
      continue;
    }
    std::ifstream input(entry.path(), std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    // A file that could not be opened has the fail bit set without the end-of-file bit. The run
    // then stops before the archive is written.
    if (!input && !input.eof()) {
      std::fprintf(stderr, "qxa-pack: cannot read %s\n", entry.path().c_str());
      return 1;
    }
    // The path arrives with '/' separators, and AddFile turns them into '\'.
    writer.AddFile(std::filesystem::relative(entry.path(), folder).generic_string(), data);
  }
  if (!writer.WriteToFile(argv[argument + 1])) {
    std::fprintf(stderr, "qxa-pack: cannot write %s\n", argv[argument + 1]);
    return 1;
  }
  // Counts the stored entries: two files whose paths differ only in case become one.
  std::printf("qxa-pack: %zu files into %s\n", writer.GetFileCount(), argv[argument + 1]);
  return 0;
}
