// libFuzzer target for the reader of a form's fragment script source: every
// input is the text of the source file, parsed, written back and parsed
// again, and each function it names loaded as a fragment. Damaged text must
// be read as far as it goes, never crash or read past its end.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Mondrel/Script/Fragments/FragmentSourceFile.h"

namespace {

// The folder the source lives in for the whole run (ends in a separator).
const std::string& Folder() {
  static const std::string folder = [] {
    std::error_code error;
    std::filesystem::path path = std::filesystem::temp_directory_path(error) / "tarnwick-fuzz-fragment-source";
    std::filesystem::create_directories(path, error);
    return path.string() + "/";
  }();
  return folder;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using MRScript::FragmentScriptInfo;
  using MRScript::FragmentSystem::FragmentSourceFile;
  FragmentSourceFile::Pointer source(new FragmentSourceFile("QF_Fuzz_0A184001", 0));
  source->folder = Folder();
  if (!WriteFile(source->GetPath(), data, size) || !source->Parse()) return 0;
  for (const auto& entry : source->functionCode) {
    FragmentScriptInfo::Pointer fragment(new FragmentScriptInfo("QF_Fuzz_0A184001", entry.first, true));
    FragmentScriptInfo::Pointer loaded;
    FragmentSourceFile::LoadFragment(fragment, *source, loaded);
  }
  if (source->Write()) (void)source->Parse();
  return 0;
}
