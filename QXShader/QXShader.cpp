/*
 * Keeps a shader's vertex and pixel programs by technique ID, compiles them from FX files, and
 * sets the device state a draw needs. BeginTechnique looks up or compiles a pair, makes it current
 * and binds it; constants are then written to the staging arrays, CommitConstants uploads the
 * range the current programs use, and EndTechnique forgets the pair. The current programs and the
 * staging arrays are shared by all shaders, so one technique must end before the next one's
 * constants are written. The register tables that Compile fills in tell the later steps where each
 * constant lives.
 */
#include "QXShader/QXShader.h"

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiDX9TextureData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Win32/Win32Process.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceStream.h"
#include "QXShader/QXFXSimpleParser.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/QXVertexShader.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

const NiRTTI QXShader::ms_RTTI("QXShader", nullptr);

namespace {

// Direct3D blend factors of the kit's alpha-function numbers 0-10.
constexpr uint32_t kBlendTable[11] = {D3DBLEND_ONE,         D3DBLEND_ZERO,        D3DBLEND_SRCCOLOR,
                                      D3DBLEND_INVSRCCOLOR, D3DBLEND_DESTCOLOR,   D3DBLEND_INVDESTCOLOR,
                                      D3DBLEND_SRCALPHA,    D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA,
                                      D3DBLEND_INVDESTALPHA, D3DBLEND_SRCALPHASAT};
// Direct3D compare functions of the kit's test-function numbers 0-7.
constexpr uint32_t kTestTable[8] = {D3DCMP_ALWAYS,  D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                                    D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_NEVER};

// Null without a renderer; the alpha setup methods then do nothing.
NiDX9RenderState* RenderState() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr ? renderer->GetRenderState() : nullptr;
}

// Null without a renderer, which callers test before each use.
IDirect3DDevice9* Device() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
}

// Process-wide program state (render thread only).
QXVertexShader* s_pCurrentVertexShader = nullptr;
QXPixelShader* s_pCurrentPixelShader = nullptr;
// Four floats per register, indexed by register number times 4. Values stay from one technique to
// the next until something overwrites them.
float s_afVertexStaging[QXShader::kVertexStagingRegisters * 4];
float s_afPixelStaging[QXShader::kPixelStagingRegisters * 4];
// While off, BeginTechnique fails for an ID missing from the maps instead of compiling it.
bool s_bCompileOnDemand = false;

// The loose-file location of shader sources and includes, made on first use.
QXResource::LooseFileLocation& ShaderLocation() {
  // Never deleted, so the location stays usable until the process ends.
  static QXResource::LooseFileLocation* s_location = new QXResource::LooseFileLocation("data\\");
  return *s_location;
}

// Reads "shaders\<name>" whole; false when it cannot be read.
bool ReadShaderFile(const std::string& name, std::vector<char>* text) {
  QXResource::StreamPtr stream;
  const std::string path = "shaders\\" + name;
  // The stream calls return 0 for success, so any other value counts as unreadable.
  if (ShaderLocation().OpenStream(path.c_str(), stream, 0) != 0 || !stream || stream->Open() != 0) return false;
  text->resize(stream->GetSize());
  uint64_t read = 0;
  // An empty file succeeds without a read; a short read fails, so callers never see half a source.
  const bool ok = text->empty() || (stream->DoRead(text->data(), text->size(), &read) == 0 && read == text->size());
  stream->Close();
  return ok;
}

// The include interface of compiles: "#include" names files beside the FX files.
class ShaderInclude : public ID3DXInclude {
 public:
  // D3DX reads the text through the returned pointer until it calls Close, so the buffer has to
  // outlive this call. It is kept in the list, and a file that cannot be read hands nothing out.
  HRESULT Open(D3DXINCLUDE_TYPE, LPCSTR pFileName, LPCVOID, LPCVOID* ppData, UINT* pBytes) override {
    auto block = std::make_unique<std::vector<char>>();
    if (pFileName == nullptr || !ReadShaderFile(pFileName, block.get())) return E_FAIL;
    *ppData = block->data();
    *pBytes = static_cast<UINT>(block->size());
    m_kOpen.push_back(std::move(block));
    return S_OK;
  }
  HRESULT Close(LPCVOID pData) override {
    // D3DX passes back only the data pointer, so the block is found by comparing addresses.
    for (auto it = m_kOpen.begin(); it != m_kOpen.end(); ++it)
      if ((*it)->data() == pData) {
        m_kOpen.erase(it);
        break;
      }
    return S_OK;
  }

 private:
  // Owns the texts still open; any not closed are freed together with this object.
  std::vector<std::unique_ptr<std::vector<char>>> m_kOpen;
};

// The maps own the programs they point to. The map is emptied after the deletes so that it keeps
// no dangling pointers.
template <class Map>
void ClearMap(Map& map) {
  for (auto it = map.Begin(); !it.IsEnd(); it.Next()) delete *it.GetValue();
  map.Clear();
}

// Caller macros plus VSHADER/PSHADER, WIN32 and the closing entry fit 20 entries.
constexpr uint32_t kMacroEntries = 20;
// 20 entries less the two stage macros and the null terminator leave 17 for the caller.
constexpr uint32_t kMaxCallerMacros = kMacroEntries - 3;

}  // namespace

QXShader::~QXShader() {
  ClearMap(m_kVertexShaders);
  ClearMap(m_kPixelShaders);
}

// The base hooks do nothing and report success; a derived shader overrides those it needs.
bool QXShader::SetupTechnique(uint32_t) { return true; }
void QXShader::RestoreTechnique(uint32_t) {}
void QXShader::SetupMaterial(const QXShaderMaterial*) {}
void QXShader::RestoreMaterial(const QXShaderMaterial*) {}
void QXShader::SetupGeometry(QXRenderPass*) {}
void QXShader::RestoreGeometry(QXRenderPass*) {}
IDirect3DVertexDeclaration9* QXShader::GetVertexDeclaration(NiGeometry*, QXShaderProperty*) { return nullptr; }
// The current pointers may name programs of this shader, so each is dropped before its program is
// deleted. Otherwise a later CommitConstants would read freed memory.
void QXShader::ClearShaders(bool) {
  for (auto it = m_kVertexShaders.Begin(); !it.IsEnd(); it.Next()) {
    if (*it.GetValue() == s_pCurrentVertexShader) s_pCurrentVertexShader = nullptr;
    delete *it.GetValue();
  }
  for (auto it = m_kPixelShaders.Begin(); !it.IsEnd(); it.Next()) {
    if (*it.GetValue() == s_pCurrentPixelShader) s_pCurrentPixelShader = nullptr;
    delete *it.GetValue();
  }
  m_kVertexShaders.Clear();
  m_kPixelShaders.Clear();
}
// The base class has nothing to compile. Leaving the current program null is how an on-demand
// attempt tells BeginTechnique that it failed.
void QXShader::CreateVertexShader(uint32_t) { s_pCurrentVertexShader = nullptr; }
void QXShader::CreatePixelShader(uint32_t) { s_pCurrentPixelShader = nullptr; }
// Index into the program's constant table, not a register number; SetupSkinPartition looks the
// register up through it.
uint32_t QXShader::GetBoneMatrixConstant() { return 0; }

bool QXShader::IsCompileOnDemand() { return s_bCompileOnDemand; }
void QXShader::SetCompileOnDemand(bool on) { s_bCompileOnDemand = on; }
QXVertexShader* QXShader::GetCurrentVertexShader() { return s_pCurrentVertexShader; }
QXPixelShader* QXShader::GetCurrentPixelShader() { return s_pCurrentPixelShader; }
float* QXShader::GetVertexStaging() { return s_afVertexStaging; }
float* QXShader::GetPixelStaging() { return s_afPixelStaging; }

// Looks both programs up by ID and makes them current. With compile on demand, a missing one is
// created through the virtual Create methods, whose only result is the current pointer, read back
// here.
bool QXShader::BeginTechnique(uint32_t vertexID, uint32_t pixelID) {
  QXVertexShader* vertex = nullptr;
  if (m_kVertexShaders.Find(vertexID, vertex)) {
    s_pCurrentVertexShader = vertex;
  } else if (s_bCompileOnDemand) {
    CreateVertexShader(vertexID);
    vertex = s_pCurrentVertexShader;
  }
  QXPixelShader* pixel = nullptr;
  if (m_kPixelShaders.Find(pixelID, pixel)) {
    s_pCurrentPixelShader = pixel;
  } else if (s_bCompileOnDemand) {
    CreatePixelShader(pixelID);
    pixel = s_pCurrentPixelShader;
  }
  // Nothing is bound unless both programs exist.
  if (vertex == nullptr || pixel == nullptr) return false;
  vertex->Bind();
  return pixel->Bind();
}

// Only the pointers are cleared, and the device is not touched. CommitConstants and
// SetupSkinPartition have no effect until the next BeginTechnique.
void QXShader::EndTechnique() {
  s_pCurrentVertexShader = nullptr;
  s_pCurrentPixelShader = nullptr;
}

// Sends one contiguous block per stage, starting at the program's first register. With first
// register 8 and a count of 5, floats 32 to 51 of the staging array go to registers 8 to 12. A
// count of 0 means the program has nothing to upload.
void QXShader::CommitConstants() {
  IDirect3DDevice9* device = Device();
  if (device == nullptr) return;
  if (QXVertexShader* vertex = s_pCurrentVertexShader; vertex != nullptr && vertex->m_ucRegisterCount > 0)
    device->SetVertexShaderConstantF(vertex->m_usFirstRegister, &s_afVertexStaging[vertex->m_usFirstRegister * 4],
                                     vertex->m_ucRegisterCount);
  if (QXPixelShader* pixel = s_pCurrentPixelShader; pixel != nullptr && pixel->m_ucRegisterCount > 0)
    device->SetPixelShaderConstantF(pixel->m_usFirstRegister, &s_afPixelStaging[pixel->m_usFirstRegister * 4],
                                    pixel->m_ucRegisterCount);
}

// Copies the partition's bone matrices into the vertex staging array in partition order and
// uploads them at once, apart from CommitConstants. Needs a current vertex program, because that
// program's table gives the first bone register.
void QXShader::SetupSkinPartition(NiSkinInstance* skin, const NiSkinPartition::Partition* partition,
                                  const NiTransform& transform) {
  if (skin == nullptr || partition == nullptr || partition->m_pusBones.empty()) return;
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  const float* matrices = renderer != nullptr ? renderer->CalculateBoneMatrices(skin, transform) : nullptr;
  QXVertexShader* vertex = s_pCurrentVertexShader;
  if (matrices == nullptr || vertex == nullptr) return;
  const uint32_t index = GetBoneMatrixConstant();
  if (index >= QXVertexShader::kConstantCount) return;
  // The table holds float offsets, so an entry of 40 is register 10.
  const uint32_t first = vertex->m_ausConstants[index] >> 2;
  uint32_t bones = static_cast<uint32_t>(partition->m_pusBones.size());
  // A partition over the limit is still drawn, but its extra bones get no matrix.
  if (bones > kMaxPartitionBones) {
    ReportWarning(WarningCategory::Shaders, "Too many bones found in partition");
    bones = kMaxPartitionBones;
  }
  // Three registers per bone, kept inside the staging array.
  bones = std::min(bones, (kVertexStagingRegisters - std::min(first, kVertexStagingRegisters)) / 3);
  // A matrix is 12 floats, that is 3 registers of 4.
  const uint32_t skinBones = static_cast<uint32_t>(skin->GetBoneMatrixBuffer().size() / 12);
  for (uint32_t b = 0; b < bones; ++b) {
    const uint16_t bone = partition->m_pusBones[b];
    // With the first register 20, bone 2 starts at register 26, float 104.
    float* target = &s_afVertexStaging[(first + 3 * b) * 4];
    // The partition lists indices into the skin's bones. One past the skin's matrices gets zeros
    // instead of a read outside the buffer.
    if (bone < skinBones) std::memcpy(target, matrices + size_t(bone) * 12, 12 * sizeof(float));
    else std::fill(target, target + 12, 0.0f);
  }
  if (IDirect3DDevice9* device = Device(); device != nullptr && bones > 0)
    device->SetVertexShaderConstantF(first, &s_afVertexStaging[first * 4], 3 * bones);
}

// Picks the minify, magnify and mip filters from one mode number. Mode 2 is linear in all three,
// mode 6 has anisotropic minification, and modes 0 and 1 turn mipmaps off. A mode above 7 leaves
// the sampler unchanged.
void QXShader::SetSamplerFilterMode(uint32_t sampler, uint32_t mode) {
  IDirect3DDevice9* device = Device();
  if (device == nullptr || mode > 7) return;
  constexpr DWORD P = 1, L = 2, A = 3, N = 0;  // D3DTEXF_POINT, LINEAR, ANISOTROPIC, NONE
  static const DWORD table[8][3] = {{P, P, N}, {L, L, N}, {L, L, L}, {P, P, P},
                                    {P, P, L}, {L, L, P}, {A, L, L}, {A, L, N}};
  device->SetSamplerState(sampler, D3DSAMP_MINFILTER, table[mode][0]);
  device->SetSamplerState(sampler, D3DSAMP_MAGFILTER, table[mode][1]);
  device->SetSamplerState(sampler, D3DSAMP_MIPFILTER, table[mode][2]);
}

// A null texture, or one without Direct3D 9 data, leaves the sampler's previous texture and
// anisotropy in place.
void QXShader::SetSamplerTexture(uint32_t sampler, NiTexture* texture, uint32_t maxAnisotropy) {
  IDirect3DDevice9* device = Device();
  auto* data = texture != nullptr ? dynamic_cast<NiDX9TextureData*>(texture->GetRendererData()) : nullptr;
  if (device == nullptr || data == nullptr) return;
  device->SetTexture(sampler, data->GetD3DTexture());
  // Direct3D 9 hardware offered at most 16.
  device->SetSamplerState(sampler, D3DSAMP_MAXANISOTROPY, std::min<uint32_t>(maxAnisotropy, 16));
}

// Bit 1 of the clamp mode wraps U and bit 0 wraps V; a clear bit clamps. Mode 2 therefore wraps U
// and clamps V, and 0 clamps both. A mode above 3 keeps the address modes but still sets the
// texture.
void QXShader::SetSamplerTextureAndClampMode(uint32_t sampler, NiTexture* texture, uint32_t maxAnisotropy,
                                             uint32_t clampMode) {
  if (IDirect3DDevice9* device = Device(); device != nullptr && clampMode <= 3) {
    constexpr DWORD kWrap = 1, kClamp = 3;
    device->SetSamplerState(sampler, D3DSAMP_ADDRESSU, (clampMode & 2) != 0 ? kWrap : kClamp);
    device->SetSamplerState(sampler, D3DSAMP_ADDRESSV, (clampMode & 1) != 0 ? kWrap : kClamp);
  }
  SetSamplerTexture(sampler, texture, maxAnisotropy);
}

// Both stages share Compile; the map and the current pointer passed in decide which program type
// it builds.
bool QXShader::CompileVertexShader(const CompileRequest& request) {
  return Compile(request, true, m_kVertexShaders, &s_pCurrentVertexShader);
}

bool QXShader::CompilePixelShader(const CompileRequest& request) {
  return Compile(request, false, m_kPixelShaders, &s_pCurrentPixelShader);
}

// Reads the FX file, compiles one stage, creates the Direct3D shader, fills in the register
// tables, and only then puts the program into the map. A failure after the program is allocated
// deletes it and sets the current pointer to null, so the map never holds a half-built one.
template <class Program, class Map>
bool QXShader::Compile(const CompileRequest& request, bool vertex, Map& map, Program** current) {
  // The FX text.
  if (request.m_pcShaderName == nullptr) return false;
  const std::string fileName = std::string(request.m_pcShaderName) + ".fx";
  std::vector<char> fx;
  if (!ReadShaderFile(fileName, &fx)) {
    const std::string message = "SHADER ERROR : error opening file : shaders\\" + fileName;
    QXShaderManager::ReportError(message.c_str());
    return false;
  }
  // The entry points of a named technique.
  std::unique_ptr<QXFXSimpleParser> parser;
  if (request.m_pcTechniqueName != nullptr) {
    parser = std::make_unique<QXFXSimpleParser>(fx.data(), static_cast<uint32_t>(fx.size()));
    // Fails before a program is allocated, so the current pointer is still untouched here.
    if (parser->HasFailed()) return false;
  }
  // A new empty program is the current one.
  auto* program = new Program;
  *current = program;
  // For every failure from here on: the current pointer already names the new program and must not
  // outlive it. Direct3D and D3DX objects have to be released before this is called.
  auto fail = [&]() {
    delete program;
    *current = nullptr;
    return false;
  };

  // The macro list: the caller's, then the stage's two.
  D3DXMACRO macros[kMacroEntries] = {};
  std::string macroText;
  uint32_t count = 0;
  // Stops one past the limit, at 18, which is enough to see that the list is too long without
  // walking the rest.
  for (const D3DXMACRO* m = request.m_pkMacros; m != nullptr && m->Name != nullptr && count <= kMaxCallerMacros; ++m)
    ++count;
  if (count > kMaxCallerMacros) {
    QX_REPORT("FXTechnique : too many macros");
    return fail();
  }
  for (uint32_t i = 0; i < count; ++i) {
    macros[i] = request.m_pkMacros[i];
    // Text for the log line only: FOO defined as 1 and BAR without a value give "FOO=1, BAR, ".
    macroText += macros[i].Name;
    if (macros[i].Definition != nullptr && macros[i].Definition[0] != '\0')
      macroText += std::string("=") + macros[i].Definition;
    macroText += ", ";
  }
  // Lets one FX file hold code for both stages and choose by macro.
  macros[count++] = D3DXMACRO{vertex ? "VSHADER" : "PSHADER", nullptr};
  macros[count++] = D3DXMACRO{"WIN32", nullptr};
  // D3DX finds the end of the list by this null entry.
  macros[count] = D3DXMACRO{nullptr, nullptr};

  // Entry point and log.
  const char* entry = parser ? parser->GetEntryPoint(request.m_pcTechniqueName,
                                                     vertex ? QXFXSimpleParser::kVertexEntry
                                                            : QXFXSimpleParser::kPixelEntry)
                             : nullptr;
  // Without a technique name, or when the parser finds no entry point for it, the function is
  // expected to be called VS or PS.
  if (entry == nullptr) entry = vertex ? "VS" : "PS";
  const char* kind = vertex ? "Vertex" : "Pixel";
  if (request.m_pcTechniqueName != nullptr)
    LogMessage("Compiling %s Shader: %s Technique=%s %s", kind, fileName.c_str(), request.m_pcTechniqueName,
               macroText.c_str());
  else
    LogMessage("Compiling %s Shader: %s %s", kind, fileName.c_str(), macroText.c_str());

  // D3DX, with a first line naming the FX file and technique for the program blob.
  std::string text = "// fx " + fileName;
  if (request.m_pcTechniqueName != nullptr) text += std::string(" technique ") + request.m_pcTechniqueName;
  text += "\n";
  text.append(fx.data(), fx.size());
  ShaderInclude include;
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  ID3DXConstantTable* table = nullptr;
  const HRESULT hr = D3DXCompileShader(text.data(), static_cast<UINT>(text.size()), macros, &include, entry,
                                       vertex ? "vs_3_0" : "ps_3_0", 0, &code, &errors, &table);
  // Handled before the result is tested, because D3DX can also return warnings with a successful
  // compile.
  if (errors != nullptr) {
    OutputDebugStringA(static_cast<const char*>(errors->GetBufferPointer()));
    errors->Release();
  }
  // Each object D3DX did return is released before leaving.
  if (FAILED(hr) || code == nullptr) {
    if (code != nullptr) code->Release();
    if (table != nullptr) table->Release();
    return fail();
  }
  // The Direct3D shader.
  IDirect3DDevice9* device = Device();
  HRESULT created = E_FAIL;
  if (device != nullptr) {
    // Decided at compile time, since the two calls need different shader pointer types and only
    // the matching branch may be instantiated.
    if constexpr (std::is_same_v<Program, QXVertexShader>)
      created = device->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), code->GetBufferSize(),
                                           &program->m_pShader);
    else
      created = device->CreatePixelShader(static_cast<const DWORD*>(code->GetBufferPointer()), code->GetBufferSize(),
                                          &program->m_pShader);
  }
  // Read before the release, which may free the buffer.
  const uint32_t codeSize = code->GetBufferSize();
  code->Release();
  if (FAILED(created)) {
    program->m_pShader = nullptr;
    table->Release();
    QXShaderManager::ReportError("SHADER ERROR : Failed creating an effect.");
    return fail();
  }

  // Technique ID, constant and sampler tables.
  program->m_uiTechniqueID = request.m_uiTechniqueID;
  // The code size plus 36 bytes (vertex) or 26 (pixel), rounded up to units of 128 and capped to
  // fit a byte: 1000 bytes of vertex code give 1163 >> 7 = 9.
  program->m_ucSizeUnits = static_cast<uint8_t>(std::min<uint32_t>((codeSize + (vertex ? 163 : 153)) >> 7, 255));
  const uint32_t tableSize = vertex ? QXVertexShader::kConstantCount : QXPixelShader::kConstantCount;
  uint32_t registers = 0;
  bool fits = true;
  // Bounded by the request and by the program's table, so a longer request cannot write past the
  // arrays.
  for (uint32_t i = 0; i < request.m_uiConstantCount && i < tableSize; ++i) {
    const char* name = request.m_pfnConstantName ? request.m_pfnConstantName(i) : nullptr;
    const D3DXHANDLE handle = name != nullptr ? table->GetConstantByName(0, name) : 0;
    D3DXCONSTANT_DESC description{};
    UINT descriptions = 0;
    // A constant the compiler dropped as unused, or one that is not in the float registers, is
    // marked absent rather than failing the compile.
    if (handle == 0 || FAILED(table->GetConstantDesc(handle, &description, &descriptions)) ||
        description.RegisterSet != D3DXRS_FLOAT4) {
      program->m_ausConstants[i] = vertex ? QXVertexShader::kAbsentConstant : QXPixelShader::kAbsentConstant;
      program->m_aucConstantRegisters[i] = 0;
      continue;
    }
    // Stored as a float offset into the staging array: register 10 becomes 40.
    program->m_ausConstants[i] = static_cast<uint16_t>(description.RegisterIndex << 2);
    program->m_aucConstantRegisters[i] = static_cast<uint8_t>(std::min<UINT>(description.RegisterCount, 255));
    // The size to upload comes from the caller's callback, not from the compiled table. Without a
    // callback, or with size 0, the constant keeps its table entry but adds nothing to the
    // uploaded range.
    uint32_t size = 0;
    if (vertex && request.m_pfnVertexConstantSize) size = request.m_pfnVertexConstantSize(i);
    if (!vertex && request.m_pfnPixelConstantSize) size = request.m_pfnPixelConstantSize(i, request.m_uiTechniqueID);
    registers += size;
    // Keeps the lowest register among the constants that are uploaded; CommitConstants starts
    // there.
    if (description.RegisterIndex < program->m_usFirstRegister && size != 0)
      program->m_usFirstRegister = static_cast<uint16_t>(description.RegisterIndex);
    // A pixel constant must lie in the 48 staging registers it is uploaded from.
    if (!vertex && description.RegisterIndex + std::max<uint32_t>(size, 1) > kPixelStagingRegisters) fits = false;
  }
  if constexpr (std::is_same_v<Program, QXPixelShader>) {
    for (uint32_t j = 0; j < request.m_uiSamplerCount && j < QXPixelShader::kSamplerCount; ++j) {
      const char* name = request.m_pfnSamplerName ? request.m_pfnSamplerName(j) : nullptr;
      const D3DXHANDLE handle = name != nullptr ? table->GetConstantByName(0, name) : 0;
      // A sampler that is not in the table gives the largest UINT, which fails the test for the 16
      // sampler registers and is stored as absent.
      const UINT sampler = handle != 0 ? table->GetSamplerIndex(handle) : UINT(-1);
      program->m_aucSamplers[j] = sampler < 16 ? static_cast<uint8_t>(sampler) : QXPixelShader::kAbsentSampler;
    }
  }
  table->Release();
  if (!fits) {
    QXShaderManager::ReportError("SHADER ERROR : a pixel constant lies at register 48 or above.");
    return fail();
  }
  // The count is stored in one byte, so 255 registers is the most a program can upload.
  if (registers >= 256) {
    QX_REPORT("too many constant registers.");
    return fail();
  }
  program->m_ucRegisterCount = static_cast<uint8_t>(registers);
  Program* previous = nullptr;
  // Compiling an ID again replaces its program; the map owns the old one, so it is deleted here.
  if (map.Find(request.m_uiTechniqueID, previous) && previous != program) delete previous;
  map.Insert(request.m_uiTechniqueID, program);
  // Every run-time compile lands in the program cache.
  if (QXShaderPackageManager* packages = QXShaderPackageManager::GetSingletonOrNull()) {
    if constexpr (std::is_same_v<Program, QXVertexShader>)
      packages->WriteVertexShaderCache(request.m_pcShaderName, request.m_iVersion, request.m_uiTechniqueID, program);
    else
      packages->WritePixelShaderCache(request.m_pcShaderName, request.m_iVersion, request.m_uiTechniqueID, program);
  }
  return true;
}

// Blending is on when the alpha property asks for it or the shader property's alpha is below 1.
// The factors sit in the flags as two 4-bit kit numbers, at bits 1 and 5: flags 0xED give 6 and 7,
// source alpha and inverse source alpha, the same pair a merely faded property gets.
void QXShader::SetupAlphaBlending(NiAlphaProperty* alpha, QXShaderProperty* property) {
  NiDX9RenderState* state = RenderState();
  if (state == nullptr) return;
  // A faded property blends even without an alpha property of its own.
  const bool ownBlend = alpha != nullptr && alpha->GetAlphaBlending();
  const bool faded = property != nullptr && property->GetAlpha() < 1.0f;
  const bool blend = ownBlend || faded;
  state->SetRenderState(D3DRS_ALPHABLENDENABLE, blend ? 1 : 0);
  // With blending off the factors do not matter, so they are left as they are.
  if (!blend) return;
  const uint16_t flags = ownBlend ? alpha->GetFlags() : 0;
  // Without the property's own modes: source alpha over inverse source alpha.
  state->SetRenderState(D3DRS_SRCBLEND, GetBlendFactor(ownBlend ? (flags >> 1) & 0xF : 6));
  state->SetRenderState(D3DRS_DESTBLEND, GetBlendFactor(ownBlend ? (flags >> 5) & 0xF : 7));
}

void QXShader::SetupAlphaTest(NiAlphaProperty* alpha, QXShaderProperty* property) {
  NiDX9RenderState* state = RenderState();
  if (state == nullptr) return;
  // Bit 9 of the flags turns the test on, and bits 10 to 12 hold the compare function: flags
  // 0x12ED have the bit set and function 4, greater.
  const bool test = alpha != nullptr && (alpha->GetFlags() & 0x200) != 0;
  state->SetRenderState(D3DRS_ALPHATESTENABLE, test ? 1 : 0);
  // Code that forces its own alpha test locks the reference.
  if (!test || state->IsRenderStateLocked(D3DRS_ALPHAREF)) return;
  state->SetRenderState(D3DRS_ALPHAFUNC, kTestTable[(alpha->GetFlags() >> 10) & 7]);
  // The reference fades with the property, so a faded model keeps its cut-out shape.
  const float scale = property != nullptr ? property->GetAlpha() : 1.0f;
  // A reference of 128 at alpha 0.5 becomes 64. Fractions are cut off, and the clamp keeps an
  // alpha outside 0 to 1 from leaving the 0 to 255 range.
  const float reference = std::trunc(static_cast<float>(alpha->GetTestRef()) * scale);
  state->SetRenderState(D3DRS_ALPHAREF, static_cast<uint32_t>(std::clamp(reference, 0.0f, 255.0f)));
}

// Numbers above 10 are treated as 10, so the 4-bit values 11 to 15 cannot read past the table.
uint32_t QXShader::GetBlendFactor(uint32_t kitFunction) { return kBlendTable[std::min<uint32_t>(kitFunction, 10)]; }
uint32_t QXShader::GetCompareFunction(uint32_t kitFunction) { return kTestTable[kitFunction & 7]; }

// Fills both maps from a package's program section instead of compiling. Without a package manager
// it returns false and changes nothing.
bool QXShader::LoadFromPackage(QXFile& package) {
  QXShaderPackageManager* packages = QXShaderPackageManager::GetSingletonOrNull();
  return packages != nullptr && packages->ReadProgramSection(package, &GetVertexShaders(), &GetPixelShaders());
}
