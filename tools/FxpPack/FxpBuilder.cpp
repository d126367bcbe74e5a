/*
 * Turns FX source text into shader records and lays those records out as package bytes.
 * CompileProgram does the central work: it settles the entry point, compiles, has the driver link
 * the result with a partner stage, and then maps constant and sampler names to registers. The
 * three Build functions call it once per program, group the results and pass them to the matching
 * byte function, which serialises each record through RecordBytes. Nothing is shared between
 * calls; failures come back as false with a message in error, and the Build functions set their
 * output bytes only after each program has compiled.
 */
#include "tools/FxpPack/FxpBuilder.h"

#include "Platform/D3D9/D3DX9Shader.h"
#include "QXShader/QXFXSimpleParser.h"
#include "QXShader/QXImagespaceShaderClasses.h"
#include "QXShader/QXImagespaceShaderFXAA.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXVertexShader.h"
#include "QXSystem/QXFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace FxpPack {

// A name's position is both the index FindSection returns and the place of its section in the
// shared package, so reordering the names changes the file layout.
const char* const kSectionNames[kSectionCount] = {"BloodSplatter", "DistantTree", "Grass",   "Particle", "Sky",
                                                  "Effect",        "Lighting",    "Utility", "Water"};

// The match is exact and case-sensitive: "Water" gives 8, "water" gives -1, which
// BuildSharedPackage reports as an unknown section.
int32_t FindSection(const std::string& shaderName) {
  for (uint32_t i = 0; i < kSectionCount; ++i)
    if (shaderName == kSectionNames[i]) return static_cast<int32_t>(i);
  return -1;
}

namespace {

// The engine's record writer writes into this.
class ByteFile : public QXFile {
 public:
  // Writes go to the end, so the position and the file size are the same number.
  std::vector<uint8_t> m_bytes;
  bool IsGood() override { return true; }
  uint32_t GetPosition() override { return static_cast<uint32_t>(m_bytes.size()); }
  uint32_t GetFileSize() override { return static_cast<uint32_t>(m_bytes.size()); }
  // This file is for writing; a read delivers no bytes.
  uint32_t Read(void*, uint32_t) override { return 0; }
  uint32_t Write(const void* buffer, uint32_t count) override {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
    return count;
  }
};

// Lowest byte first, whatever the host's byte order: 0x0102 becomes 02 01 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Binary mode keeps line ends and the byte count as they are on disk. When the file can't be
// opened, text is left as it was.
bool ReadText(const std::filesystem::path& path, std::string* text) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::ostringstream buffer;
  // An empty file sets the fail bit of buffer here, which is not tested: the result is an empty
  // text and true.
  buffer << file.rdbuf();
  *text = buffer.str();
  return true;
}

// "#include" names files beside the FX file.
class FolderInclude : public ID3DXInclude {
 public:
  explicit FolderInclude(std::filesystem::path folder) : m_folder(std::move(folder)) {}
  // The include type and the including file's data are ignored, so a nested include is also looked
  // up from the FX file's folder, not from the folder of the file that includes it.
  HRESULT Open(D3DXINCLUDE_TYPE, LPCSTR pFileName, LPCVOID, LPCVOID* ppData, UINT* pBytes) override {
    auto text = std::make_unique<std::string>();
    if (pFileName == nullptr || !ReadText(m_folder / pFileName, text.get())) return E_FAIL;
    *ppData = text->data();
    *pBytes = static_cast<UINT>(text->size());
    // The compiler holds a raw pointer into the string. Keeping each string behind its own
    // unique_ptr means that growth of m_open moves the pointers and not the characters, which a
    // short string stores inside itself.
    m_open.push_back(std::move(text));
    return S_OK;
  }
  // Nothing is freed here. The texts live as long as this object, which CompileProgram keeps
  // through both its own compile and the partner's.
  HRESULT Close(LPCVOID) override { return S_OK; }

 private:
  std::filesystem::path m_folder;
  std::vector<std::unique_ptr<std::string>> m_open;
};

// Empty items are dropped, so "a,,b," gives a and b. For constants and samplers the position is
// the table slot, so a doubled comma can't be used to leave a slot empty.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  std::istringstream stream(text);
  while (std::getline(stream, item, ','))
    if (!item.empty()) items.push_back(item);
  return items;
}

// The lines of fx from the line "technique <name>" up to the next technique
// line; the whole of fx when no line names it.
std::string TechniqueBlock(const std::string& fx, const std::string& name) {
  // npos until the named technique line is found; after that, the offset where the block begins.
  size_t start = std::string::npos;
  for (size_t at = 0; at < fx.size();) {
    // at is the start of a line in each pass, so an indented "technique" or one behind a comment
    // mark is not taken for a technique line.
    if (fx.compare(at, 10, "technique ") == 0) {
      if (start != std::string::npos) return fx.substr(start, at - start);
      size_t nameAt = at + 10;
      while (nameAt < fx.size() && (fx[nameAt] == ' ' || fx[nameAt] == '\t')) ++nameAt;
      // The character after the name must be white space, a brace or the end of the text;
      // otherwise "Blur" would also match "BlurWide".
      const size_t nameEnd = nameAt + name.size();
      if (fx.compare(nameAt, name.size(), name) == 0 &&
          (nameEnd >= fx.size() || std::isspace(static_cast<unsigned char>(fx[nameEnd])) || fx[nameEnd] == '{')) {
        start = at;
      }
    }
    const size_t end = fx.find('\n', at);
    // A last line without a newline moves at to the end of the text, which ends the loop.
    at = end == std::string::npos ? fx.size() : end + 1;
  }
  return start == std::string::npos ? fx : fx.substr(start);
}

// The entry point of the program's partner in the other stage: the
// technique's, else the own entry with its stage suffix turned over ("ISVS"
// and "ISPS"), else the default.
std::string PartnerEntry(const ProgramSource& source, const std::string& fx) {
  // From here on, vertex tells the partner's stage, not that of the source.
  const bool vertex = !source.m_vertex;
  if (!source.m_technique.empty()) {
    // Only the technique's own block is parsed: a file may hold more
    // techniques than the runtime's parser keeps, and their count says
    // nothing about this program.
    const std::string block = TechniqueBlock(fx, source.m_technique);
    QXFXSimpleParser parser(block.data(), static_cast<uint32_t>(block.size()));
    const char* found = parser.GetEntryPoint(source.m_technique.c_str(), vertex ? QXFXSimpleParser::kVertexEntry
                                                                                : QXFXSimpleParser::kPixelEntry);
    // An empty result means there is no partner to compile, and CheckWithDriver then skips that
    // step. The name is copied into the returned string before the parser and the block are
    // destroyed.
    return !parser.HasFailed() && found != nullptr ? found : "";
  }
  std::string entry = source.m_entry;
  const char* own = source.m_vertex ? "VS" : "PS";
  // "MainVS" of a vertex program gives "MainPS"; an entry such as "Main", without the suffix,
  // falls through to the default.
  if (entry.size() >= 2 && entry.compare(entry.size() - 2, 2, own) == 0) {
    entry.replace(entry.size() - 2, 2, vertex ? "VS" : "PS");
    return entry;
  }
  return vertex ? "VS" : "PS";
}

// The driver compiles the program and links it with its partner of the same
// source and macros, as a draw would; without a partner that translates and
// compiles, a vertex program links with a colour-only pixel stage and a
// pixel program is compiled alone. False with the shader, the line and the driver's log.
bool CheckWithDriver(const ProgramSource& source, const std::string& fx, const std::string& text,
                     ID3DXInclude* include, ID3DXBuffer* code, std::string* error) {
  // The entries point into the strings of source.m_macros, which must stay unchanged until the
  // compile has returned.
  std::vector<D3DXMACRO> macros;
  for (const auto& [name, value] : source.m_macros) macros.push_back({name.c_str(), value.c_str()});
  // The stage macro is the opposite of the one CompileProgram sets, since it is the partner that
  // is compiled here.
  macros.push_back({source.m_vertex ? "PSHADER" : "VSHADER", nullptr});
  macros.push_back({"WIN32", nullptr});
  // The null pair ends the list; the compiler is given no count.
  macros.push_back({nullptr, nullptr});
  const std::string entry = PartnerEntry(source, fx);
  ID3DXBuffer* partner = nullptr;
  if (!entry.empty() &&
      FAILED(D3DXCompileShader(text.data(), static_cast<UINT>(text.size()), macros.data(), include, entry.c_str(),
                               source.m_vertex ? "ps_3_0" : "vs_3_0", 0, &partner, nullptr, nullptr))) {
    // A failed partner compile is no error for the program under test. The null pointer carries on
    // as "no partner".
    if (partner != nullptr) partner->Release();
    partner = nullptr;
  }
  // A partner the driver refuses on its own says nothing of this program.
  std::string failure;
  // The partner goes into its own stage's slot with the other slot empty, so that the driver
  // judges it by itself before it is linked with the program.
  if (partner != nullptr && !D3D9CheckProgramBlobs(source.m_vertex ? nullptr : partner->GetBufferPointer(),
                                                   source.m_vertex ? 0 : partner->GetBufferSize(),
                                                   source.m_vertex ? partner->GetBufferPointer() : nullptr,
                                                   source.m_vertex ? partner->GetBufferSize() : 0, &failure)) {
    partner->Release();
    partner = nullptr;
  }
  // Sorts the two blobs into stage order. code stays the caller's to release, while partner is
  // released below on success and failure alike.
  ID3DXBuffer* vertex = source.m_vertex ? code : partner;
  ID3DXBuffer* pixel = source.m_vertex ? partner : code;
  // Drops the log of the partner's own check, so that the message below tells of this link alone.
  failure.clear();
  const bool ok = D3D9CheckProgramBlobs(vertex != nullptr ? vertex->GetBufferPointer() : nullptr,
                                        vertex != nullptr ? vertex->GetBufferSize() : 0,
                                        pixel != nullptr ? pixel->GetBufferPointer() : nullptr,
                                        pixel != nullptr ? pixel->GetBufferSize() : 0, &failure);
  if (partner != nullptr) partner->Release();
  if (ok) return true;
  char id[16];
  // A 32-bit ID takes at most 8 hex digits and the terminator, which fits the 16 characters.
  std::snprintf(id, sizeof(id), "%X", source.m_techniqueID);
  *error = source.m_fxPath + ": " + (source.m_vertex ? "vertex" : "pixel") + " program " + id +
           (source.m_technique.empty() ? "" : " of technique " + source.m_technique) + ": " + failure;
  return false;
}

}  // namespace

// out is not touched until both the compile and the driver check have passed. A later failure, in
// the constants or samplers, leaves it partly filled, so callers must use it only when the result
// is true.
bool CompileProgram(const ProgramSource& source, Program* out, std::string* error) {
  const std::filesystem::path path(source.m_fxPath);
  std::string fx;
  if (!ReadText(path, &fx)) {
    *error = "cannot read " + source.m_fxPath;
    return false;
  }
  // The entry point: given, or the technique's, or the default.
  std::string entry = source.m_entry;
  // An entry given by the caller wins and the file is not parsed here. The technique then still
  // serves the heading line below and the choice of the partner.
  if (entry.empty() && !source.m_technique.empty()) {
    QXFXSimpleParser parser(fx.data(), static_cast<uint32_t>(fx.size()));
    const char* found = parser.GetEntryPoint(source.m_technique.c_str(), source.m_vertex
                                                                              ? QXFXSimpleParser::kVertexEntry
                                                                              : QXFXSimpleParser::kPixelEntry);
    if (parser.HasFailed() || found == nullptr) {
      *error = "no entry point for technique " + source.m_technique + " in " + source.m_fxPath;
      return false;
    }
    entry = found;
  }
  // Reached with an empty entry when the source names neither an entry nor a technique.
  if (entry.empty()) entry = source.m_vertex ? "VS" : "PS";

  // The macros of a run-time compile: the caller's, the stage's, WIN32.
  std::vector<D3DXMACRO> macros;
  // These pairs are raw pointers too, so source has to outlive the compile.
  for (const auto& [name, value] : source.m_macros) macros.push_back({name.c_str(), value.c_str()});
  macros.push_back({source.m_vertex ? "VSHADER" : "PSHADER", nullptr});
  macros.push_back({"WIN32", nullptr});
  macros.push_back({nullptr, nullptr});
  std::string text = "// fx " + path.filename().string();
  if (!source.m_technique.empty()) text += " technique " + source.m_technique;
  text += "\n" + fx;

  FolderInclude include(path.parent_path());
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  ID3DXConstantTable* table = nullptr;
  const HRESULT hr = D3DXCompileShader(text.data(), static_cast<UINT>(text.size()), macros.data(), &include,
                                       entry.c_str(), source.m_vertex ? "vs_3_0" : "ps_3_0", 0, &code, &errors, &table);
  // A success code without a blob counts as a failure as well. Whichever of the three objects did
  // come back are released before returning.
  if (FAILED(hr) || code == nullptr) {
    *error = source.m_fxPath + ": " +
             (errors != nullptr ? std::string(static_cast<const char*>(errors->GetBufferPointer())) : "compile failed");
    if (errors != nullptr) errors->Release();
    if (code != nullptr) code->Release();
    if (table != nullptr) table->Release();
    return false;
  }
  // After a successful compile the message buffer is dropped unread, so warnings are not reported.
  if (errors != nullptr) errors->Release();
  // The check runs before the record is built, so a program the driver refuses never reaches out.
  if (!CheckWithDriver(source, fx, text, &include, code, error)) {
    code->Release();
    if (table != nullptr) table->Release();
    return false;
  }

  // The record: code, constant table (register << 2, or absent), the block of
  // registers that covers every constant, and the sampler table.
  const uint32_t constantCount = source.m_vertex ? QXVertexShader::kConstantCount : QXPixelShader::kConstantCount;
  const uint16_t absent = source.m_vertex ? QXVertexShader::kAbsentConstant : QXPixelShader::kAbsentConstant;
  // The number of registers the stage's constants may reach into; end is compared with it after
  // the loop.
  const uint32_t staging = source.m_vertex ? 512 : 48;
  // A constant's place in the list is its slot in m_kConstants, which has constantCount slots. A
  // longer list would be written past the end of that table.
  if (source.m_constants.size() > constantCount) {
    *error = "more constants than the table holds";
    code->Release();
    table->Release();
    return false;
  }
  QXShaderProgramRecord& record = out->m_record;
  // Clears whatever a reused Program still holds, so that no old sampler or constant stays in the
  // record.
  record = QXShaderProgramRecord();
  out->m_vertex = source.m_vertex;
  const auto* bytes = static_cast<const uint8_t*>(code->GetBufferPointer());
  // The bytes are copied, which is what allows the blob to be released on the next line.
  record.m_kCode.assign(bytes, bytes + code->GetBufferSize());
  code->Release();
  record.m_uiTechniqueID = source.m_techniqueID;
  // Each slot starts as absent, and a constant that is skipped below keeps that mark without
  // moving the slots after it.
  record.m_kConstants.assign(constantCount, absent);
  // An empty range to start with: first can only fall and end can only rise, and end == 0
  // afterwards means that no constant was found.
  uint32_t first = 512, end = 0;
  for (size_t i = 0; i < source.m_constants.size(); ++i) {
    // "Name[k]" is register k of the array Name.
    std::string name = source.m_constants[i];
    uint32_t element = 0;
    const size_t bracket = name.find('[');
    // "Bones[3]" gives element 3 and the name "Bones"; strtoul stops at the closing bracket.
    if (bracket != std::string::npos && name.back() == ']') {
      element = static_cast<uint32_t>(std::strtoul(name.c_str() + bracket + 1, nullptr, 10));
      name.resize(bracket);
    }
    const D3DXHANDLE handle = table->GetConstantByName(0, name.c_str());
    D3DXCONSTANT_DESC description{};
    UINT descriptions = 0;
    // A constant the compiled code doesn't have, one that isn't in the float4 registers, or an
    // element past the array's end is no error: its slot stays absent. A register count of 0 is
    // treated as 1.
    if (handle == 0 || FAILED(table->GetConstantDesc(handle, &description, &descriptions)) ||
        description.RegisterSet != D3DXRS_FLOAT4 || element >= std::max<UINT>(description.RegisterCount, 1))
      continue;
    // For an array at register 10 with 4 registers, element 2 becomes register 12 with a count of
    // 1. Element 0, written with or without "[0]", keeps the count of 4 and so covers the whole
    // array.
    description.RegisterIndex += element;
    description.RegisterCount = element > 0 ? 1 : description.RegisterCount;
    // Four floats make a register, so the shift turns the register number into an offset in
    // floats: register 12 is stored as 48.
    record.m_kConstants[i] = static_cast<uint16_t>(description.RegisterIndex << 2);
    first = std::min<uint32_t>(first, description.RegisterIndex);
    // end is one past the last register in use.
    end = std::max<uint32_t>(end, description.RegisterIndex + std::max<UINT>(description.RegisterCount, 1));
  }
  // Because end is exclusive, a pixel constant in register 47 gives 48 and passes, while one in
  // register 48 gives 49 and fails.
  if (end > staging) {
    *error = source.m_fxPath + ": a constant lies past the staging registers";
    table->Release();
    return false;
  }
  // One block spans all the constants found, gaps included: register 4 alone and registers 10 to
  // 13 give first 4 and count 10. With no constant found, the record says first 512 and count 0.
  record.m_usFirstRegister = end > 0 ? static_cast<uint16_t>(first) : 512;
  record.m_usRegisterCount = end > 0 ? static_cast<uint16_t>(end - first) : 0;
  // A vertex record keeps its sampler table empty, and any m_samplers of a vertex source are not
  // looked at.
  if (!source.m_vertex) {
    if (source.m_samplers.size() > QXPixelShader::kSamplerCount) {
      *error = "more samplers than the table holds";
      table->Release();
      return false;
    }
    record.m_kSamplers.assign(QXPixelShader::kSamplerCount, QXPixelShader::kAbsentSampler);
    for (size_t j = 0; j < source.m_samplers.size(); ++j) {
      const D3DXHANDLE handle = table->GetConstantByName(0, source.m_samplers[j].c_str());
      const UINT sampler = handle != 0 ? table->GetSamplerIndex(handle) : UINT(-1);
      // A name not found yields UINT(-1), which fails this test just as an index of 16 or more
      // does, and the slot stays absent.
      if (sampler < 16) record.m_kSamplers[j] = static_cast<uint8_t>(sampler);
    }
  }
  table->Release();
  return true;
}

// The kind follows m_vertex and tells the record writer which stage's layout to use, so m_vertex
// must agree with the stage the record was compiled for.
std::vector<uint8_t> RecordBytes(const Program& program) {
  ByteFile file;
  const auto& kind = program.m_vertex ? QXShaderProgramRecord::GetVertexKind() : QXShaderProgramRecord::GetPixelKind();
  program.m_record.Write(file, kind);
  return file.m_bytes;
}

// A vertex program starts with "QXFX", then 1 and 0 as 32-bit counts, so its record begins at byte
// 12; a pixel program has 0 and 1.
std::vector<uint8_t> ProgramFileBytes(const Program& program) {
  std::vector<uint8_t> out{'Q', 'X', 'F', 'X'};
  PutU32(out, program.m_vertex ? 1 : 0);
  PutU32(out, program.m_vertex ? 0 : 1);
  const std::vector<uint8_t> record = RecordBytes(program);
  out.insert(out.end(), record.begin(), record.end());
  return out;
}

// The parameter is a reference to an array of exactly kSectionCount vectors, so a caller with
// another number of sections doesn't compile.
std::vector<uint8_t> SharedPackageBytes(const std::vector<Program> (&sections)[kSectionCount]) {
  std::vector<uint8_t> out;
  for (const std::vector<Program>& section : sections) {
    const auto vertexCount = std::count_if(section.begin(), section.end(), [](const Program& p) { return p.m_vertex; });
    PutU32(out, static_cast<uint32_t>(vertexCount));
    PutU32(out, static_cast<uint32_t>(section.size() - vertexCount));
    // Two passes over the section put the vertex records first, as the two counts announce, and
    // keep the given order within each stage: V1, P1, V2 is written as 2, 1, V1, V2, P1.
    for (bool vertex : {true, false})
      for (const Program& program : section)
        if (program.m_vertex == vertex) {
          const std::vector<uint8_t> record = RecordBytes(program);
          out.insert(out.end(), record.begin(), record.end());
        }
  }
  return out;
}

// Records follow one another with no counts or names between them, so the order of the pairs is
// part of the format.
std::vector<uint8_t> ImageSpacePackageBytes(const std::vector<std::pair<Program, Program>>& shaders) {
  std::vector<uint8_t> out;
  for (const auto& [vertex, pixel] : shaders) {
    for (const Program* program : {&vertex, &pixel}) {
      const std::vector<uint8_t> record = RecordBytes(*program);
      out.insert(out.end(), record.begin(), record.end());
    }
  }
  return out;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  const std::filesystem::path target(path);
  std::error_code ignored;
  // A folder that can't be made is not reported here; opening the file then fails, and the test
  // after the close catches it.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ignored);
  std::ofstream file(target, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream, so the test has to come after it to notice a disk that fills up at
  // the last moment.
  file.close();
  if (!file) {
    *error = "cannot write " + path;
    return false;
  }
  return true;
}

// Entries are appended to what the caller passes in, and those read before a bad line stay there
// when the result is false.
bool ReadManifest(const std::string& path, std::vector<ManifestEntry>* entries, std::string* error) {
  std::string text;
  if (!ReadText(path, &text)) {
    *error = "cannot read " + path;
    return false;
  }
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::istringstream lines(text);
  std::string line;
  // Blank and comment lines are counted too, so the number in a message is the line in the file.
  for (uint32_t number = 1; std::getline(lines, line); ++number) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    // Splitting at white space also removes the carriage return of a Windows line end. It means
    // that no field, the FX path included, can contain a space.
    for (std::string word; words >> word;) fields.push_back(word);
    // The mark is looked for in the first field alone; a "#" after the four required fields is
    // read as an option and refused as unknown.
    if (fields.empty() || fields[0][0] == '#') continue;
    const std::string where = path + ":" + std::to_string(number) + ": ";
    if (fields.size() < 4 || (fields[1] != "vertex" && fields[1] != "pixel")) {
      *error = where + "expected <owner> vertex|pixel <technique ID> <fx file> [options]";
      return false;
    }
    ManifestEntry entry;
    entry.m_owner = fields[0];
    entry.m_source.m_vertex = fields[1] == "vertex";
    char* stop = nullptr;
    // strtoull sets errno on overflow but doesn't clear it on success, so an old value would look
    // like a bad ID.
    errno = 0;
    // Base 0 takes the base from the prefix: "0x10" is 16, "10" is 10, and a leading zero means
    // octal, so "010" is 8.
    const unsigned long long id = std::strtoull(fields[2].c_str(), &stop, 0);
    // Refuses overflow, a field without digits, trailing characters and values over 32 bits. The
    // minus sign needs its own test because strtoull accepts it and wraps the value round.
    if (errno != 0 || stop == fields[2].c_str() || *stop != '\0' || fields[2][0] == '-' || id > 0xFFFFFFFFull) {
      *error = where + "bad technique ID " + fields[2];
      return false;
    }
    entry.m_source.m_techniqueID = static_cast<uint32_t>(id);
    entry.m_source.m_fxPath = (folder / fields[3]).string();
    for (size_t i = 4; i < fields.size(); ++i) {
      // The first equals sign splits the field, so "macros=A=1,B" has the key macros and the value
      // "A=1,B". The macro loop splits that again into A with "1" and B with an empty value.
      const size_t equals = fields[i].find('=');
      const std::string key = fields[i].substr(0, equals);
      const std::string value = equals == std::string::npos ? std::string() : fields[i].substr(equals + 1);
      if (key == "entry") entry.m_source.m_entry = value;
      else if (key == "technique") entry.m_source.m_technique = value;
      else if (key == "constants") entry.m_source.m_constants = SplitList(value);
      else if (key == "samplers") entry.m_source.m_samplers = SplitList(value);
      else if (key == "macros") {
        for (const std::string& macro : SplitList(value)) {
          const size_t at = macro.find('=');
          entry.m_source.m_macros.emplace_back(macro.substr(0, at),
                                               at == std::string::npos ? std::string() : macro.substr(at + 1));
        }
      } else {
        *error = where + "unknown option " + key;
        return false;
      }
    }
    entries->push_back(std::move(entry));
  }
  return true;
}

// Stops at the first unknown section or failed compile and leaves bytes alone. Within a section
// and stage, programs keep the manifest's order.
bool BuildSharedPackage(const std::vector<ManifestEntry>& entries, std::vector<uint8_t>* bytes, std::string* error) {
  std::vector<Program> sections[kSectionCount];
  for (const ManifestEntry& entry : entries) {
    const int32_t section = FindSection(entry.m_owner);
    if (section < 0) {
      *error = "no section is named " + entry.m_owner;
      return false;
    }
    Program program;
    if (!CompileProgram(entry.m_source, &program, error)) return false;
    sections[section].push_back(std::move(program));
  }
  *bytes = SharedPackageBytes(sections);
  return true;
}

bool BuildImageSpacePackage(const std::vector<ManifestEntry>& entries, std::vector<uint8_t>* bytes,
                            std::string* error) {
  // owners, shaders and counts run in parallel: one index names the same shader in all three, so
  // they must grow together.
  std::vector<std::string> owners;
  std::vector<std::pair<Program, Program>> shaders;
  std::vector<std::pair<int, int>> counts;
  for (const ManifestEntry& entry : entries) {
    auto found = std::find(owners.begin(), owners.end(), entry.m_owner);
    // Taken before the push_back calls, which invalidate found. For a new owner it equals the old
    // size, which is the index of the element about to be added.
    const size_t index = static_cast<size_t>(found - owners.begin());
    if (found == owners.end()) {
      owners.push_back(entry.m_owner);
      shaders.emplace_back();
      counts.emplace_back(0, 0);
    }
    Program program;
    if (!CompileProgram(entry.m_source, &program, error)) return false;
    int& count = entry.m_source.m_vertex ? counts[index].first : counts[index].second;
    if (++count > 1) {
      *error = entry.m_owner + " has more than one " + (entry.m_source.m_vertex ? "vertex" : "pixel") + " program";
      return false;
    }
    (entry.m_source.m_vertex ? shaders[index].first : shaders[index].second) = std::move(program);
  }
  // The loop above has refused a second program per stage, so a count other than 1 here means that
  // the stage is missing.
  for (size_t i = 0; i < owners.size(); ++i)
    if (counts[i].first != 1 || counts[i].second != 1) {
      *error = owners[i] + " needs one vertex and one pixel program";
      return false;
    }
  *bytes = ImageSpacePackageBytes(shaders);
  return true;
}

bool BuildImageSpaceShaders(const std::string& fxFolder, std::vector<uint8_t>* bytes, std::string* error) {
  std::vector<std::pair<Program, Program>> shaders;
  const int32_t* order = GetImagespaceShaderCreationOrder();
  for (uint32_t i = 0; i < kImagespaceShaderCount; ++i) {
    // Entry 3 takes its description from QXImagespaceShaderFXAA; the others come from the common
    // lookup, whose null result ends the build.
    const QXImagespaceShader::Description* description =
        order[i] == 3 ? &QXImagespaceShaderFXAA::GetDescription() : GetImagespaceShaderDescription(order[i]);
    if (description == nullptr) {
      *error = "no image-space shader at entry " + std::to_string(order[i]);
      return false;
    }
    std::pair<Program, Program> pair;
    for (bool vertex : {true, false}) {
      // A fresh source for each stage keeps the vertex constants out of the pixel program's table.
      ProgramSource source;
      source.m_vertex = vertex;
      source.m_techniqueID = 0;
      source.m_fxPath = (std::filesystem::path(fxFolder) / description->m_pcFxFile).string();
      // Every image-space FX file names its entries ISVS and ISPS (ISBlur.fx
      // has more techniques than the FX parser's table holds); the technique
      // still names the blob.
      source.m_entry = vertex ? "ISVS" : "ISPS";
      source.m_technique = description->m_pcTechnique;
      if (vertex) {
        // GeometryOffset takes slot 0, so the constants the description lists for the vertex stage
        // start at slot 1.
        source.m_constants.push_back("GeometryOffset");
        for (const std::string& name : description->m_kVertexConstants) source.m_constants.push_back(name);
      } else {
        // The description's pixel names pass through GetSourceConstantName first, because
        // CompileProgram looks constants up by the name used in the FX source. The vertex names
        // are used as they stand.
        for (const std::string& name : description->m_kPixelConstants)
          source.m_constants.push_back(QXImagespaceShader::GetSourceConstantName(name));
        source.m_samplers = description->m_kSamplers;
      }
      source.m_macros = description->m_kMacros;
      if (!CompileProgram(source, vertex ? &pair.first : &pair.second, error)) {
        *error = std::string(description->m_pcClassName) + ": " + *error;
        return false;
      }
    }
    shaders.push_back(std::move(pair));
  }
  *bytes = ImageSpacePackageBytes(shaders);
  return true;
}

}  // namespace FxpPack
