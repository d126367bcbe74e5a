// fxp-pack: builds shader package files from FX sources (see FxpBuilder.h).
//
//   fxp-pack shared <manifest> <out.fxp>        the shared package, nine sections
//   fxp-pack imagespace <manifest> <out.fxp>    the image-space package
//   fxp-pack program <manifest> <out folder>    one program file per manifest line,
//                                               named V%X.fxp / P%X.fxp by technique ID
//   fxp-pack engine-imagespace <fx folder> <out.fxp>
//                                               the engine's image-space package from
//                                               QXShader/Shaders/ImageSpace

#include "tools/FxpPack/FxpBuilder.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "engine-imagespace") == 0) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!FxpPack::BuildImageSpaceShaders(argv[2], &bytes, &error) || !FxpPack::WriteBytes(argv[3], bytes, &error)) {
      std::fprintf(stderr, "fxp-pack: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s: %zu bytes\n", argv[3], bytes.size());
    return 0;
  }
  if (argc != 4 || (std::strcmp(argv[1], "shared") != 0 && std::strcmp(argv[1], "imagespace") != 0 &&
                    std::strcmp(argv[1], "program") != 0)) {
    std::fprintf(stderr, "usage: fxp-pack shared|imagespace|program <manifest> <output>\n"
                         "       fxp-pack engine-imagespace <fx folder> <output>\n");
    return 2;
  }
  std::vector<FxpPack::ManifestEntry> entries;
  std::string error;
  if (!FxpPack::ReadManifest(argv[2], &entries, &error)) {
    std::fprintf(stderr, "fxp-pack: %s\n", error.c_str());
    return 1;
  }
  const std::string kind = argv[1];
  if (kind == "program") {
    for (const FxpPack::ManifestEntry& entry : entries) {
      FxpPack::Program program;
      char name[32];
      std::snprintf(name, sizeof(name), "%c%X.fxp", entry.m_source.m_vertex ? 'V' : 'P', entry.m_source.m_techniqueID);
      const std::string path = std::string(argv[3]) + "/" + name;
      if (!FxpPack::CompileProgram(entry.m_source, &program, &error) ||
          !FxpPack::WriteBytes(path, FxpPack::ProgramFileBytes(program), &error)) {
        std::fprintf(stderr, "fxp-pack: %s\n", error.c_str());
        return 1;
      }
      std::printf("%s\n", path.c_str());
    }
    return 0;
  }
  std::vector<uint8_t> bytes;
  const bool built = kind == "shared" ? FxpPack::BuildSharedPackage(entries, &bytes, &error)
                                      : FxpPack::BuildImageSpacePackage(entries, &bytes, &error);
  if (!built || !FxpPack::WriteBytes(argv[3], bytes, &error)) {
    std::fprintf(stderr, "fxp-pack: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %zu bytes, %zu programs\n", argv[3], bytes.size(), entries.size());
  return 0;
}
