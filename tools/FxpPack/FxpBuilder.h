#pragma once
// FxpBuilder: compiles FX sources with the platform layer's shader compiler
// into program records and writes the three kinds of .fxp file: one-record
// program files, the shared package (nine sections, in the order the shader
// manager creates the shaders) and the image-space package (vertex and pixel
// record per image-space shader). The layouts are the engine's
// (QXShader/ShaderPackages.md); records are written by the engine's own
// record writer. The code of each record carries its constant lines (each
// constant's first register and register count), so a program read back
// knows how many registers its constants take. Used by fxp-pack, the
// sample-data builder and tests.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "QXShader/QXShaderProgramRecord.h"

namespace FxpPack {

// The sections of the shared package, in file order.
constexpr uint32_t kSectionCount = 9;
extern const char* const kSectionNames[kSectionCount];
// The section index of a shader name ("Lighting" -> 6), or -1.
int32_t FindSection(const std::string& shaderName);

// One program to compile.
struct ProgramSource {
  bool m_vertex = true;
  uint32_t m_techniqueID = 0;
  std::string m_fxPath;         // the FX file on disk; includes are found beside it
  std::string m_entry;          // entry point; empty: that of m_technique, else "VS" / "PS"
  std::string m_technique;      // technique whose entry point is taken (optional)
  std::vector<std::string> m_constants;  // the shader's constant table, in table order
  std::vector<std::string> m_samplers;   // the pixel program's sampler table
  std::vector<std::pair<std::string, std::string>> m_macros;
};

struct Program {
  bool m_vertex = true;
  QXShaderProgramRecord m_record;
};

// Compiles source; false with the compiler's or the reader's message in error.
bool CompileProgram(const ProgramSource& source, Program* out, std::string* error);

// The bytes of one record, of a program file ("QXFX", counts 1/0 or 0/1, the
// record), of the shared package (sections: counts, vertex records, pixel
// records; empty sections are counts 0 and 0) and of the image-space package.
std::vector<uint8_t> RecordBytes(const Program& program);
std::vector<uint8_t> ProgramFileBytes(const Program& program);
std::vector<uint8_t> SharedPackageBytes(const std::vector<Program> (&sections)[kSectionCount]);
std::vector<uint8_t> ImageSpacePackageBytes(const std::vector<std::pair<Program, Program>>& shaders);

// Writes bytes to path (folders made); false with the reason in error.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

// A manifest: one program per line, "#" comments and blank lines ignored:
//   <section or image-space shader> vertex|pixel <technique ID> <fx file> [entry=F] [technique=T]
//       [constants=a,b,...] [samplers=s,...] [macros=A=1,B,...]
// The technique ID is decimal or 0x-hex; the FX file is relative to the manifest.
struct ManifestEntry {
  std::string m_owner;
  ProgramSource m_source;
};
bool ReadManifest(const std::string& path, std::vector<ManifestEntry>* entries, std::string* error);

// The shared package of a manifest's entries (every owner must be a section name).
bool BuildSharedPackage(const std::vector<ManifestEntry>& entries, std::vector<uint8_t>* bytes, std::string* error);
// The image-space package: per owner in first-mention order, exactly one
// vertex and one pixel program.
bool BuildImageSpacePackage(const std::vector<ManifestEntry>& entries, std::vector<uint8_t>* bytes,
                            std::string* error);

// The image-space package of the engine's 59 image-space shaders, in their
// creation order, compiled from the FX files in fxFolder
// (QXShader/Shaders/ImageSpace): each shader's technique, macros, constants
// and samplers as its class names them, entry points ISVS and ISPS; both programs keyed 0.
bool BuildImageSpaceShaders(const std::string& fxFolder, std::vector<uint8_t>* bytes, std::string* error);

}  // namespace FxpPack
