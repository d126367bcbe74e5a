// Shader packages: the records and the three file kinds written by the
// builder, program files within the budget, the package manager's queues,
// the program cache and its names, the shared package at Initialize, and a
// program pair from a built package drawn and read back.

#include "ShaderTestSupport.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9TestSupport.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Win32/Win32.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXShaderPackageFile.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/QXVertexShader.h"
#include "QXShader/Shaders/QXBloodSplatterShader.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/FxpPack/FxpBuilder.h"

using namespace ShaderTest;

namespace {

// A small effect with one program for each stage. The registers are fixed at c3, c4, c5 and s2 so
// that the tables in the records can be compared with known numbers. Base is sampled and
// multiplied by 0.0, which names the sampler in the program without changing the colour.
const char kPackFx[] =
    "#ifdef VSHADER\n"
    "in vec4 POSITION;\n"
    "uniform vec4 Scale : register(c3);\n"
    "uniform vec4 Offset : register(c4);\n"
    "vec4 PackVS() { return vec4(POSITION.xy * Scale.xy + Offset.xy, 0.5, 1.0); }\n"
    "#endif\n"
    "#ifdef PSHADER\n"
    "uniform vec4 Colour : register(c5);\n"
    "uniform sampler2D Base : register(s2);\n"
    "vec4 PackPS() { return Colour + texture(Base, vec2(0.5)) * 0.0; }\n"
    "#endif\n"
    "technique Pack\n{\n  pass\n  {\n"
    "    VertexShader = compile vs_3_0 PackVS();\n"
    "    PixelShader = compile ps_3_0 PackPS();\n"
    "  }\n}\n";

// A file that can't be opened gives an empty vector, so a missing file shows up as a failed
// comparison.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // An ofstream does not make folders, so they have to exist first. The stream below is a
  // temporary and is closed at the end of its statement, so the bytes can be read right after.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

// Joins four bytes with the lowest first, whatever the byte order of the machine. The caller must
// make sure that at + 3 is inside the vector.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}
uint16_t U16At(const std::vector<uint8_t>& bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }

// A fresh working folder with Data\Shaders\Pack.fx, a device made the kit
// renderer's (NULLREF: programs are made without GL) and the package manager.
class ShaderPackageTest : public ShaderFixture {
 protected:
  void SetUp() override {
    ShaderFixture::SetUp();
    std::filesystem::create_directories(m_folder.GetPath() / "data" / "shaders");
    std::ofstream(m_folder.GetPath() / "data" / "shaders" / "Pack.fx", std::ios::binary) << kPackFx;
    CreateDevice(D3DDEVTYPE_NULLREF);
    // A manager that is already there is used as it is; a second Create is not tried.
    if (!QXShaderPackageManager::HasSingleton()) QXShaderPackageManager::Create();
    m_packages = QXShaderPackageManager::GetSingleton();
  }
  void TearDown() override {
    // The order matters: first the programs in the maps, then the manager, then the renderer and
    // last the device. A program still alive could hold a Direct3D shader and so a reference to
    // the device.
    ClearMaps();
    if (QXShaderPackageManager::HasSingleton()) QXShaderPackageManager::Destroy();
    NiDX9Renderer::SetRenderer(nullptr);
    m_renderer.reset();
    if (m_device) {
      // Release returns the references that are left. Anything but 0 means that a test or a
      // program kept hold of the device.
      EXPECT_EQ(m_device->Release(), 0u);
    }
    if (m_direct3D) m_direct3D->Release();
    m_device = nullptr;
    m_direct3D = nullptr;
    ShaderFixture::TearDown();
  }
  void CreateDevice(D3DDEVTYPE type) {
    CreateTestDevice(type, &m_direct3D, &m_device);
    m_renderer = std::make_unique<NiDX9Renderer>(m_device);
    NiDX9Renderer::SetRenderer(m_renderer.get());
  }
  void ClearMaps() {
    // The maps hold plain pointers and Clear would only forget them, so the programs are deleted
    // first.
    for (auto it = m_vertexMap.Begin(); !it.IsEnd(); it.Next()) delete *it.GetValue();
    for (auto it = m_pixelMap.Begin(); !it.IsEnd(); it.Next()) delete *it.GetValue();
    m_vertexMap.Clear();
    m_pixelMap.Clear();
  }
  FxpPack::Program Compile(bool vertex, uint32_t id, const char* fx = "data/shaders/Pack.fx") {
    FxpPack::ProgramSource source;
    source.m_vertex = vertex;
    source.m_techniqueID = id;
    source.m_fxPath = (m_folder.GetPath() / fx).string();
    source.m_technique = "Pack";
    if (vertex) {
      // "Missing" is not in the effect and stands between two constants that are. It must take its
      // place in the table as an absent entry, so that Offset stays at index 2. "Nothing" does the
      // same for the samplers.
      source.m_constants = {"Scale", "Missing", "Offset"};
    } else {
      source.m_constants = {"Colour"};
      source.m_samplers = {"Nothing", "Base"};
    }
    FxpPack::Program program;
    std::string error;
    // EXPECT and not ASSERT, since ASSERT returns without a value and can't be used in a function
    // that returns a program.
    EXPECT_TRUE(FxpPack::CompileProgram(source, &program, &error)) << error;
    return program;
  }
  // A program file below data\ of the working folder.
  void WriteProgramFile(const char* relative, const FxpPack::Program& program) {
    WriteFileBytes(m_folder.GetPath() / "data" / relative, FxpPack::ProgramFileBytes(program));
  }

  // Declared first and so destroyed last: the folder is still there while the members below go.
  TemporaryWorkingFolder m_folder;
  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  std::unique_ptr<NiDX9Renderer> m_renderer;
  // Not owned: it points at the singleton, so it is stale once a test destroys the manager.
  QXShaderPackageManager* m_packages = nullptr;
  QXVertexShaderMap m_vertexMap;
  QXPixelShaderMap m_pixelMap;
};

// --- Records and files ------------------------------------------------------------

TEST_F(ShaderPackageTest, TheBuilderWritesRecordsAndTheThreeFileKindsByteForByte) {
  const FxpPack::Program vertex = Compile(true, 0x21);
  const FxpPack::Program pixel = Compile(false, 0x22);
  const uint32_t vertexCode = static_cast<uint32_t>(vertex.m_record.m_kCode.size());
  const uint32_t pixelCode = static_cast<uint32_t>(pixel.m_record.m_kCode.size());
  ASSERT_GT(vertexCode, 0u);

  // The vertex record: 48 bytes besides the code.
  const std::vector<uint8_t> v = FxpPack::RecordBytes(vertex);
  // 48 = 12 for tag, ID and code size, 4 for first register and register count, and 32 for sixteen
  // table entries of two bytes.
  ASSERT_EQ(v.size(), 48u + vertexCode);
  EXPECT_EQ(std::memcmp(v.data(), "QXVS", 4), 0);
  EXPECT_EQ(U32At(v, 4), 0x21u);
  EXPECT_EQ(U32At(v, 8), vertexCode);
  EXPECT_EQ(std::memcmp(v.data() + 12, vertex.m_record.m_kCode.data(), vertexCode), 0);
  size_t at = 12 + vertexCode;
  // The first register and the count span what is used: c3 and c4 give 3 and 2.
  EXPECT_EQ(U16At(v, at), 3);        // first register
  EXPECT_EQ(U16At(v, at + 2), 2);    // c3 and c4
  // An entry is the register times four: c3 gives 12 and c4 gives 16. 960 marks a constant the
  // program does not have, and it also fills the unused places.
  EXPECT_EQ(U16At(v, at + 4), 3 << 2);
  EXPECT_EQ(U16At(v, at + 6), 960);  // absent
  EXPECT_EQ(U16At(v, at + 8), 4 << 2);
  for (int i = 3; i < 16; ++i) EXPECT_EQ(U16At(v, at + 4 + 2 * i), 960) << i;

  // The pixel record: 90 bytes besides the code, the sampler table last.
  const std::vector<uint8_t> p = FxpPack::RecordBytes(pixel);
  // 90 = 12 for the head, 4 for the register span, 52 for the constant table and 22 for the
  // sampler table, which starts 56 bytes after the code.
  ASSERT_EQ(p.size(), 90u + pixelCode);
  EXPECT_EQ(std::memcmp(p.data(), "QXPS", 4), 0);
  at = 12 + pixelCode;
  EXPECT_EQ(U16At(p, at), 5);
  EXPECT_EQ(U16At(p, at + 2), 1);
  EXPECT_EQ(U16At(p, at + 4), 5 << 2);
  // In the pixel table an absent constant is 128, not 960 as in the vertex table.
  EXPECT_EQ(U16At(p, at + 6), 128);
  // The sampler table has one byte for each sampler, holding its register, with 15 for one that is
  // absent.
  EXPECT_EQ(p[at + 56], 15);  // "Nothing"
  EXPECT_EQ(p[at + 57], 2);   // "Base" at s2
  EXPECT_EQ(p[at + 58], 15);

  // A program file: magic, counts (1, 0), the record; (0, 1) for a pixel program.
  const std::vector<uint8_t> file = FxpPack::ProgramFileBytes(vertex);
  ASSERT_EQ(file.size(), 12 + v.size());
  EXPECT_EQ(std::memcmp(file.data(), "QXFX\x01\x00\x00\x00\x00\x00\x00\x00", 12), 0);
  EXPECT_TRUE(std::equal(v.begin(), v.end(), file.begin() + 12));
  const std::vector<uint8_t> pixelFile = FxpPack::ProgramFileBytes(pixel);
  EXPECT_EQ(std::memcmp(pixelFile.data(), "QXFX\x00\x00\x00\x00\x01\x00\x00\x00", 12), 0);

  // The shared package: nine sections, empty ones counts 0 and 0; vertex records before pixel ones.
  std::vector<FxpPack::Program> sections[FxpPack::kSectionCount];
  // The pixel program is put in first on purpose: the builder has to place the vertex record
  // before it.
  sections[FxpPack::FindSection("Lighting")] = {pixel, vertex};
  const std::vector<uint8_t> shared = FxpPack::SharedPackageBytes(sections);
  // Nine sections with two counts of four bytes make 72 bytes beside the records.
  ASSERT_EQ(shared.size(), 9 * 8 + v.size() + p.size());
  for (size_t i = 0; i < 6 * 8; ++i) EXPECT_EQ(shared[i], 0) << i;
  // Lighting is the seventh section. Six empty ones take 6 * 8 = 48 bytes, so its counts are at 48
  // and 52 and its records start at 56.
  EXPECT_EQ(U32At(shared, 48), 1u);
  EXPECT_EQ(U32At(shared, 52), 1u);
  EXPECT_TRUE(std::equal(v.begin(), v.end(), shared.begin() + 56));
  EXPECT_TRUE(std::equal(p.begin(), p.end(), shared.begin() + 56 + v.size()));
  for (size_t i = 56 + v.size() + p.size(); i < shared.size(); ++i) EXPECT_EQ(shared[i], 0) << i;
  EXPECT_EQ(FxpPack::FindSection("BloodSplatter"), 0);
  EXPECT_EQ(FxpPack::FindSection("Water"), 8);

  // The image-space package: no magic, no counts, a vertex and a pixel record per shader.
  const std::vector<uint8_t> image = FxpPack::ImageSpacePackageBytes({{vertex, pixel}, {vertex, pixel}});
  // Here only the order tells the records apart: vertex, pixel, vertex, pixel, with nothing before
  // or between them.
  ASSERT_EQ(image.size(), 2 * (v.size() + p.size()));
  EXPECT_TRUE(std::equal(v.begin(), v.end(), image.begin()));
  EXPECT_TRUE(std::equal(p.begin(), p.end(), image.begin() + v.size()));

  // What the engine reads back writes the same bytes again.
  QXShaderPackageFile written(nullptr, "none");
  // A package file without a stream can be made, but it is not good.
  EXPECT_FALSE(written.IsGood());
  WriteProgramFile("shadersfx/Lighting/059/V21.fxp", vertex);
  EXPECT_EQ(m_packages->LoadShaderCacheFile("Lighting", "V21.fxp", 59, &m_vertexMap, &m_pixelMap),
            static_cast<int32_t>(file.size()));
  // Loading only queues the program; it can be found in the map after this call.
  m_packages->ProcessQueues();
  QXVertexShader* read = nullptr;
  ASSERT_TRUE(m_vertexMap.Find(0x21, read));
  // The size is counted in units of 128 bytes, rounded up: 163 is 36 + 127, so the code plus 36
  // bytes is rounded. For 100 bytes of code, (100 + 163) >> 7 = 2 units.
  EXPECT_EQ(read->m_ucSizeUnits, (vertexCode + 163) >> 7);
  ASSERT_TRUE(m_packages->WriteVertexShaderCache("Lighting", 59, 0x21, read));
  const std::vector<uint8_t> cached = ReadFileBytes(m_folder.GetPath() / "data/shadersfx/Lighting/059/CacheV0021.fxp");
  // The full circle of build, load, queue and cache write gives the same bytes, so nothing of the
  // record is lost or reordered.
  EXPECT_EQ(cached, file);
}

TEST_F(ShaderPackageTest, TheBuilderRefusesProgramsTheDriverCannotCompileOrLinkNamingShaderLineAndLog) {
  // Our translation takes each text; the driver refuses one stage, or the
  // pair. A program whose partner alone is broken still passes.
  struct Case {
    const char* name;
    const char* vertexText;
    const char* pixelText;
    bool vertexFails, pixelFails;
    const char* named;  // the text the error quotes, or null for a link error
  };
  // A sound program for each stage. The cases swap one of them for a faulty one, so a failure can
  // only come from that stage or from the pair.
  const char* const soundVertex = "VARYING vec2 uv;\nvec4 VS() { uv = POSITION.xy; return POSITION; }";
  const char* const soundPixel = "VARYING vec2 uv;\nvec4 PS() { return vec4(uv, 0.0, 1.0); }";
  const Case cases[] = {
      {"pixel type", soundVertex,
       "VARYING vec2 uv;\nvec4 PS() { vec3 wrong = vec4(uv, 0.0, 1.0); return vec4(wrong, 1.0); }", false, true,
       "vec3 wrong = vec4(uv, 0.0, 1.0);"},
      {"vertex name", "VARYING vec2 uv;\nvec4 VS() { uv = POSITION.xy; return undeclaredName; }", soundPixel, true,
       false, "return undeclaredName;"},
      {"pair", soundVertex, "VARYING vec3 uv;\nvec4 PS() { return vec4(uv, 1.0); }", true, true, nullptr},
      {"sound", soundVertex, soundPixel, false, false, nullptr},
  };
  // In the case "pair" both stages compile alone, but uv is a vec2 in one and a vec3 in the other.
  // The fault shows only when they are linked, so building either stage fails.
  for (const Case& c : cases) {
    const std::filesystem::path fx = m_folder.GetPath() / "Checked.fx";
    // The file is written anew for each case, with both stages in one text, as the builder needs
    // the partner for the link check.
    std::ofstream(fx, std::ios::binary | std::ios::trunc) << "#ifdef VSHADER\nin vec4 POSITION;\n" << c.vertexText
                                                          << "\n#endif\n#ifdef PSHADER\n" << c.pixelText << "\n#endif\n";
    for (const bool vertex : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (vertex ? " vertex" : " pixel"));
      FxpPack::ProgramSource source;
      source.m_vertex = vertex;
      source.m_techniqueID = 0x2C;
      source.m_fxPath = fx.string();
      FxpPack::Program program;
      std::string error;
      const bool fails = vertex ? c.vertexFails : c.pixelFails;
      // Only the stage that is asked for decides. With the faulty pixel text of the first case the
      // vertex program must still be built.
      EXPECT_EQ(FxpPack::CompileProgram(source, &program, &error), !fails) << error;
      if (!fails) continue;
      // Searching from position 0 and finding at 0 means that the message starts with this text,
      // here the path, the stage and the ID in hex.
      EXPECT_EQ(error.rfind(fx.string() + ": " + (vertex ? "vertex" : "pixel") + " program 2C: ", 0), 0u) << error;
      // A compile error quotes the source line. A link error belongs to no single line, so its
      // case has null here and only the words of the message are checked.
      if (c.named != nullptr) {
        EXPECT_NE(error.find("line "), std::string::npos) << error;
        EXPECT_NE(error.find(c.named), std::string::npos) << error;
        EXPECT_NE(error.find(vertex ? "vertex program does not compile" : "pixel program does not compile"),
                  std::string::npos)
            << error;
      } else {
        EXPECT_NE(error.find("do not link"), std::string::npos) << error;
      }
      // The driver's own log follows.
      EXPECT_NE(error.find("error"), std::string::npos) << error;
    }
  }
}

TEST_F(ShaderPackageTest, ManifestsBuildTheSharedAndImageSpacePackages) {
  std::ofstream(m_folder.GetPath() / "data" / "shaders" / "pack.txt")
      << "# a comment\n\n"
         "Water vertex 0x4A800072 Pack.fx technique=Pack constants=Scale\n"
         "Water pixel 1249902706 Pack.fx entry=PackPS constants=Colour samplers=Base\n";
  std::vector<FxpPack::ManifestEntry> entries;
  std::string error;
  ASSERT_TRUE(FxpPack::ReadManifest((m_folder.GetPath() / "data/shaders/pack.txt").string(), &entries, &error)) << error;
  // The comment and the blank line give no entries, which leaves the two programs.
  ASSERT_EQ(entries.size(), 2u);
  // The second line has its ID in decimal: 1249902706 is 0x4A800072, so both spellings are read as
  // the same technique.
  EXPECT_EQ(entries[1].m_source.m_techniqueID, 0x4A800072u);
  std::vector<uint8_t> shared;
  ASSERT_TRUE(FxpPack::BuildSharedPackage(entries, &shared, &error)) << error;
  // Water is the ninth section and the eight before it are empty: 8 * 8 = 64 is where its counts
  // start.
  EXPECT_EQ(U32At(shared, 64), 1u);  // the ninth section
  EXPECT_EQ(U32At(shared, 68), 1u);
  std::vector<uint8_t> image;
  ASSERT_TRUE(FxpPack::BuildImageSpacePackage(entries, &image, &error)) << error;
  // The same two records without the 9 * 8 = 72 bytes of counts.
  EXPECT_EQ(image.size(), shared.size() - 72);

  // Mistakes are named with their line.
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"Water vertex 12x Pack.fx\n", ":1: bad technique ID 12x"},
      {"Water geometry 1 Pack.fx\n", ":1: expected"},
      {"\nWater vertex 1 Pack.fx colour=1\n", ":2: unknown option colour"},
  };
  for (const auto& c : cases) {
    std::ofstream(m_folder.GetPath() / "bad.txt", std::ios::trunc) << c.text;
    std::vector<FxpPack::ManifestEntry> bad;
    EXPECT_FALSE(FxpPack::ReadManifest((m_folder.GetPath() / "bad.txt").string(), &bad, &error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // An owner that is no section name stops the shared package as a whole, though the other entry
  // is in order.
  entries[0].m_owner = "Nowhere";
  EXPECT_FALSE(FxpPack::BuildSharedPackage(entries, &shared, &error));
  EXPECT_EQ(error, "no section is named Nowhere");
  // This takes the pixel entry away, so Nowhere is left with a vertex program alone, and an
  // image-space shader needs one of each.
  entries.pop_back();
  EXPECT_FALSE(FxpPack::BuildImageSpacePackage(entries, &image, &error));
  EXPECT_EQ(error, "Nowhere needs one vertex and one pixel program");
}

// --- Program files, the budget and the queues ---------------------------------------

TEST_F(ShaderPackageTest, AProgramFilePastTheBudgetReturnsMinusOneAndQueuesNothing) {
  // A file of 409,601 units: refused by its size before anything is read.
  const std::filesystem::path big = m_folder.GetPath() / "data" / "shadersfx" / "Big.fxp";
  // Only the magic is written and the rest of the size comes from resize_file, so the test has a
  // file of over 52 million bytes without writing them.
  WriteFileBytes(big, {'Q', 'X', 'F', 'X'});
  std::filesystem::resize_file(big, uint64_t(QXShaderPackageManager::kBudgetUnits) * 128 + 128);
  EXPECT_EQ(m_packages->LoadProgramFile("shadersfx\\Big.fxp", &m_vertexMap, &m_pixelMap), -1);
  EXPECT_EQ(m_packages->GetQueuedCount(), 0u);
  EXPECT_EQ(m_packages->GetUsed(), 0u);
  // Being over the budget is told by the -1 alone; no error is logged.
  EXPECT_TRUE(Errors().empty());

  // A file that fits is read; then one whose size would pass the budget with what is used is refused.
  WriteProgramFile("shadersfx/Small.fxp", Compile(true, 5));
  EXPECT_GT(m_packages->LoadProgramFile("shadersfx\\Small.fxp", &m_vertexMap, &m_pixelMap), 0);
  const uint32_t used = m_packages->GetUsed();
  EXPECT_GT(used, 0u);
  // One unit more than what is free: the budget less used, plus 128 bytes. On its own this file
  // would fit, so the refusal shows that used units count.
  std::filesystem::resize_file(big, uint64_t(QXShaderPackageManager::kBudgetUnits - used) * 128 + 128);
  EXPECT_EQ(m_packages->LoadProgramFile("shadersfx\\Big.fxp", &m_vertexMap, &m_pixelMap), -1);
  // The one in the queue is the small program; the refused file added nothing and took nothing
  // away.
  EXPECT_EQ(m_packages->GetQueuedCount(), 1u);
  EXPECT_EQ(m_packages->GetBudget(), 409600u);
}

TEST_F(ShaderPackageTest, MissingFilesAndForeignMagicsAreReportedOrIgnoredAsTheFormatSays) {
  // A missing file gives 0 and an error, unlike the -1 for a file over the budget.
  EXPECT_EQ(m_packages->LoadProgramFile("shadersfx\\Nothing.fxp", &m_vertexMap, &m_pixelMap), 0);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"invalid package file : shadersfx\\Nothing.fxp"}));
  Errors().clear();
  std::vector<uint8_t> foreign = FxpPack::ProgramFileBytes(Compile(true, 5));
  // The first four bytes are the magic, and the rest of the file stays valid, so the magic alone
  // decides here.
  std::memcpy(foreign.data(), "FXQX", 4);
  WriteFileBytes(m_folder.GetPath() / "data/shadersfx/Foreign.fxp", foreign);
  // A file with another magic is skipped without an error: the call returns the full size, but
  // queues no program and uses no units.
  EXPECT_EQ(m_packages->LoadProgramFile("shadersfx\\Foreign.fxp", &m_vertexMap, &m_pixelMap),
            static_cast<int32_t>(foreign.size()));
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(m_packages->GetQueuedCount(), 0u);
  EXPECT_EQ(m_packages->GetUsed(), 0u);
}

TEST_F(ShaderPackageTest, DamagedSectionsAndProgramFilesAreCorruptAndLetNoUnsetTechniqueIntoAMap) {
  const std::vector<uint8_t> good = FxpPack::ProgramFileBytes(Compile(false, 9));
  std::vector<uint8_t> badTag = good;
  // The head of a program file is 12 bytes, so byte 12 is the first letter of the record's tag.
  badTag[12] = 'X';
  std::vector<uint8_t> tooMany = good;
  // Byte 8 is the low byte of the pixel count, which follows the magic and the vertex count.
  tooMany[8] = 200;  // 200 pixel records in one record's bytes
  // Ten bytes end in the middle of the pixel count, which takes bytes 8 to 11.
  std::vector<uint8_t> shortCounts(good.begin(), good.begin() + 10);
  // Without its last five bytes the record breaks off inside the sampler table, after a code block
  // that is complete.
  std::vector<uint8_t> cut(good.begin(), good.end() - 5);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {{"BadTag.fxp", badTag}, {"TooMany.fxp", tooMany}, {"Short.fxp", shortCounts}, {"Cut.fxp", cut}};
  for (const auto& c : cases) {
    Errors().clear();
    m_reports.Clear();
    WriteFileBytes(m_folder.GetPath() / "data/shadersfx" / c.name, c.bytes);
    const std::string path = std::string("shadersfx\\") + c.name;
    m_packages->LoadProgramFile(path.c_str(), &m_vertexMap, &m_pixelMap);
    // The queues are processed before the check, so a record that was only partly read would show
    // up in the map if it had been queued.
    m_packages->ProcessQueues();
    EXPECT_EQ(m_pixelMap.GetCount(), 0u) << c.name;
    // No units stay booked for a damaged file, so it can't use up the budget.
    EXPECT_EQ(m_packages->GetUsed(), 0u) << c.name;
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Shader package file " + path + " is corrupted\n"})) << c.name;
  }
  // A section that promises more than it holds, or is cut inside its counts.
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}, std::vector<uint8_t>{0, 0}}) {
    Errors().clear();
    WriteFileBytes(m_folder.GetPath() / "data/Section.fxp", bytes);
    QXResource::StreamPtr stream;
    // A section has no magic of its own: the bytes start with the two counts. The first text
    // promises one vertex record and ends, the second ends inside the first count.
    QXShaderPackageManager::GetDataLocation().OpenStream("Section.fxp", stream, 0);
    QXShaderPackageFile section(stream, "Section.fxp");
    EXPECT_FALSE(m_packages->ReadProgramSection(section, &m_vertexMap, &m_pixelMap));
    EXPECT_EQ(Errors(), (std::vector<std::string>{"Shader package file Section.fxp is corrupted\n"}));
  }
}

TEST_F(ShaderPackageTest, OfTwoProgramsWithOneTechniqueTheFirstStaysAndTheSecondsUnitsAreSubtracted) {
  WriteProgramFile("shadersfx/Effect/026/First.fxp", Compile(true, 7));
  WriteProgramFile("shadersfx/Effect/026/Second.fxp", Compile(true, 7, "data/shaders/Pack.fx"));
  ASSERT_GT(m_packages->LoadShaderCacheFile("Effect", "First.fxp", 26, &m_vertexMap, &m_pixelMap), 0);
  const uint32_t one = m_packages->GetUsed();
  ASSERT_GT(m_packages->LoadShaderCacheFile("Effect", "Second.fxp", 26, &m_vertexMap, &m_pixelMap), 0);
  // Both loads are booked in full, because whether a technique is taken is found out only when the
  // queues are processed.
  EXPECT_EQ(m_packages->GetUsed(), 2 * one);
  EXPECT_EQ(m_packages->GetQueuedCount(), 2u);
  EXPECT_EQ(m_vertexMap.GetCount(), 0u);  // nothing reaches the map before ProcessQueues
  m_packages->ProcessQueues();
  EXPECT_EQ(m_packages->GetQueuedCount(), 0u);
  EXPECT_EQ(m_vertexMap.GetCount(), 1u);
  // The second program met the first in the map and was dropped, so 2 * one goes back to one.
  EXPECT_EQ(m_packages->GetUsed(), one);
  QXVertexShader* kept = nullptr;
  ASSERT_TRUE(m_vertexMap.Find(7, kept));
  // The link is used only while a program waits in the queue; it must be null afterwards, or the
  // kept program would still point at another.
  EXPECT_EQ(kept->m_pQueueNext, nullptr);
  EXPECT_EQ(kept->m_pOwnerMap, &m_vertexMap);
  // A program already in the map keeps its place against a later load too.
  ASSERT_GT(m_packages->LoadShaderCacheFile("Effect", "Second.fxp", 26, &m_vertexMap, &m_pixelMap), 0);
  m_packages->ProcessQueues();
  QXVertexShader* still = nullptr;
  ASSERT_TRUE(m_vertexMap.Find(7, still));
  // The pointer is compared and not just the ID, as pointers to the first program must stay good
  // when the same technique is loaded again.
  EXPECT_EQ(still, kept);
  EXPECT_EQ(m_packages->GetUsed(), one);
}

TEST_F(ShaderPackageTest, AnUnloadRemovesOnlyPixelProgramsWhoseMaskedTechniqueEqualsTheKey) {
  // Bits 4-9 and 14-15 are ignored: 0x1000 | 0x3F0 | 0xC000 matches key 0x1000; 0x1001 and 0x11000 do not.
  const uint32_t ids[] = {0x1000, 0x13F0, 0xD000, 0x1001, 0x11000, 0x1400};
  for (uint32_t id : ids) {
    char name[32];
    std::snprintf(name, sizeof(name), "P%X.fxp", id);
    WriteProgramFile((std::string("shadersfx/Lighting/059/") + name).c_str(), Compile(false, id));
    ASSERT_GT(m_packages->LoadShaderCacheFile("Lighting", name, 59, &m_vertexMap, &m_pixelMap), 0);
  }
  m_packages->ProcessQueues();
  ASSERT_EQ(m_pixelMap.GetCount(), 6u);
  const uint32_t all = m_packages->GetUsed();
  // An unload waits like a load and takes effect when the queues are processed.
  m_packages->RequestUnload(0x1000, &m_pixelMap);
  EXPECT_EQ(m_pixelMap.GetCount(), 6u);  // until the queues are processed
  m_packages->ProcessQueues();
  std::vector<uint32_t> left;
  for (auto it = m_pixelMap.Begin(); !it.IsEnd(); it.Next()) left.push_back(*it.GetKey());
  // The map promises no order, so the keys are sorted before they are compared.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<uint32_t>{0x1001, 0x1400, 0x11000}));
  // Three of the six programs are gone, and their units are given back with them.
  EXPECT_EQ(m_packages->GetUsed(), all / 2);  // every program has the same size
  EXPECT_EQ(m_packages->GetQueuedCount(), 0u);
}

TEST_F(ShaderPackageTest, RecordsReadOnWorkerThreadsReachTheirMapsAtTheNextProcessing) {
  for (uint32_t id = 1; id <= 8; ++id) {
    WriteProgramFile(("shadersfx/Lighting/059/V" + std::to_string(id) + ".fxp").c_str(), Compile(true, id));
    WriteProgramFile(("shadersfx/Lighting/059/P" + std::to_string(id) + ".fxp").c_str(), Compile(false, id));
  }
  std::vector<std::thread> workers;
  for (uint32_t worker = 0; worker < 4; ++worker)
    workers.emplace_back([this, worker] {
      // Each worker has two IDs of its own, 1 and 2 for worker 0 up to 7 and 8 for worker 3, so no
      // technique is loaded twice and all sixteen programs must arrive.
      for (uint32_t id = 1 + worker * 2; id <= 2 + worker * 2; ++id) {
        m_packages->LoadShaderCacheFile("Lighting", ("V" + std::to_string(id) + ".fxp").c_str(), 59, &m_vertexMap,
                                        &m_pixelMap);
        m_packages->LoadShaderCacheFile("Lighting", ("P" + std::to_string(id) + ".fxp").c_str(), 59, &m_vertexMap,
                                        &m_pixelMap);
      }
    });
  // The render thread processes while the workers read.
  for (int i = 0; i < 20; ++i) m_packages->ProcessQueues();
  for (std::thread& worker : workers) worker.join();
  // Needed after the joins: records queued after the last round of the loop are still waiting.
  m_packages->ProcessQueues();
  EXPECT_EQ(m_vertexMap.GetCount(), 8u);
  EXPECT_EQ(m_pixelMap.GetCount(), 8u);
  EXPECT_EQ(m_packages->GetQueuedCount(), 0u);
}

// --- The cache ------------------------------------------------------------------------

TEST_F(ShaderPackageTest, CacheFileNamesCarryTheShaderVersionPrefixAndTechnique) {
  const struct {
    const char* shader;
    bool vertex;
    uint32_t id;
    bool temporary;
    const char* name;
  } cases[] = {
      {"Lighting", true, 1, false, "shadersfx\\Lighting\\059\\CacheV0001.fxp"},
      {"Lighting", false, 0x4A80002C, false, "shadersfx\\Lighting\\059\\CacheP4A80002C.fxp"},
      {"Water", true, 0xAB, true, "shadersfx\\Water\\025\\__CacheV00AB.tmp"},
      {"ISBlur", false, 0x4A801877, false, "shadersfx\\ISBlur\\002\\P4A801877.fxp"},
      {"ISHDR", true, 3, true, "shadersfx\\ISHDR\\002\\__V0003.tmp"},
  };
  for (const auto& c : cases) {
    char name[260];
    // The two IS shaders have no package version and give -1; the test then uses 2, which appears
    // as 002 in the path.
    const int32_t version = QXShaderPackageManager::GetPackageVersion(c.shader) >= 0
                                ? QXShaderPackageManager::GetPackageVersion(c.shader)
                                : 2;
    QXShaderPackageManager::FormatCacheFileName(name, sizeof(name), c.shader, version, c.vertex, c.id, c.temporary);
    // The ID has at least four hex digits and grows when needed: 1 becomes 0001, 0x4A80002C keeps
    // eight. A temporary name has two underscores in front and ends in .tmp. The names of the IS
    // shaders go without the word Cache.
    EXPECT_STREQ(name, c.name);
  }
  const std::pair<const char*, int32_t> versions[] = {{"Lighting", 59}, {"Water", 25}, {"Utility", 35},
                                                      {"Grass", 9},     {"Sky", 15},   {"Effect", 26},
                                                      {"DistantTree", 7}, {"Particle", 7}, {"BloodSplatter", 1},
                                                      {"lighting", -1}};
  // Names are matched with their case: "Lighting" has version 59, "lighting" has none and gives
  // -1.
  for (const auto& [shader, version] : versions) EXPECT_EQ(QXShaderPackageManager::GetPackageVersion(shader), version);
}

TEST_F(ShaderPackageTest, ACacheWriteReplacesTheFinalFileAndAFailedOneLeavesTheOldFileWhole) {
  WriteProgramFile("shadersfx/Lighting/059/P1.fxp", Compile(false, 1));
  ASSERT_GT(m_packages->LoadShaderCacheFile("Lighting", "P1.fxp", 59, &m_vertexMap, &m_pixelMap), 0);
  m_packages->ProcessQueues();
  QXPixelShader* program = nullptr;
  ASSERT_TRUE(m_pixelMap.Find(1, program));
  ASSERT_TRUE(program->Bind());  // a written program takes its code from the Direct3D shader

  // The folders are made, and an older final file is replaced.
  const std::filesystem::path final = m_folder.GetPath() / "data/shadersfx/Lighting/059/CacheP0001.fxp";
  const std::filesystem::path temporary = m_folder.GetPath() / "data/shadersfx/Lighting/059/__CacheP0001.tmp";
  // Three bytes that are no program: if they were still there after the write, the comparison
  // below would fail.
  WriteFileBytes(final, {'o', 'l', 'd'});
  ASSERT_TRUE(m_packages->WritePixelShaderCache("Lighting", 59, 1, program));
  const std::vector<uint8_t> written = ReadFileBytes(final);
  EXPECT_EQ(written, ReadFileBytes(m_folder.GetPath() / "data/shadersfx/Lighting/059/P1.fxp"));
  // The program is written under the temporary name first and then renamed, so nothing is left
  // under that name after a success.
  EXPECT_FALSE(std::filesystem::exists(temporary));
  ASSERT_TRUE(m_packages->WritePixelShaderCache("Lighting", 59, 1, program));  // again over itself
  EXPECT_EQ(ReadFileBytes(final), written);

  // The final file held open by a reader that refuses its deletion: the
  // rename fails after the temporary file is written; the old file stays whole.
  HANDLE reader = CreateFileA(final.string().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  // The handle shares reading only. Windows then refuses to delete or replace the file while it is
  // open, which makes the rename fail.
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  Errors().clear();
  EXPECT_FALSE(m_packages->WritePixelShaderCache("Lighting", 59, 1, program));
  // The handle is closed before the file is read back, and so that the next write is stopped by
  // the temporary path alone.
  CloseHandle(reader);
  EXPECT_EQ(ReadFileBytes(final), written);
  // A failed rename also removes the temporary file, so a later write starts without it.
  EXPECT_FALSE(std::filesystem::exists(temporary));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"invalid package file : shadersfx\\Lighting\\059\\CacheP0001.fxp"}));

  // A temporary file that cannot be made: the temporary path is named and nothing changes.
  std::filesystem::create_directories(temporary / "blocked");
  Errors().clear();
  // A folder now has the name of the temporary file, and with a folder inside it, it is not empty.
  // The file can't be opened for writing, and the write stops before it reaches the final file.
  EXPECT_FALSE(m_packages->WritePixelShaderCache("Lighting", 59, 1, program));
  EXPECT_EQ(Errors(), (std::vector<std::string>{"invalid package file : shadersfx\\Lighting\\059\\__CacheP0001.tmp"}));
  EXPECT_EQ(ReadFileBytes(final), written);
}

// The callbacks of the compile request: index 0 names Scale and the other index Offset, each one
// register long. The request asks for two constants.
const char* PackVertexName(uint32_t index) { return index == 0 ? "Scale" : "Offset"; }
uint32_t OneRegister(uint32_t) { return 1; }

TEST_F(ShaderPackageTest, ARunTimeCompileWritesItsProgramIntoTheCache) {
  NiPointer<QXShader> shader = new QXShader(3);
  QXShader::CompileRequest request;
  request.m_uiTechniqueID = 0x2C;
  request.m_pcShaderName = "Pack";
  // The version becomes the folder of the cache file, 035, and the ID 0x2C the end of its name,
  // V002C.
  request.m_iVersion = 35;
  request.m_pcTechniqueName = "Pack";
  request.m_uiConstantCount = 2;
  request.m_pfnConstantName = &PackVertexName;
  request.m_pfnVertexConstantSize = &OneRegister;
  // Compiling also writes the cache file as a side effect; no write is asked for here.
  ASSERT_TRUE(shader->CompileVertexShader(request));
  QXShader::EndTechnique();
  const std::filesystem::path cached = m_folder.GetPath() / "data/shadersfx/Pack/035/CacheV002C.fxp";
  ASSERT_TRUE(std::filesystem::exists(cached));
  // Read back, the cached program has the compiled one's tables.
  EXPECT_GT(m_packages->LoadShaderCacheFile("Pack", "CacheV002C.fxp", 35, &m_vertexMap, &m_pixelMap), 0);
  m_packages->ProcessQueues();
  QXVertexShader* compiled = nullptr;
  QXVertexShader* read = nullptr;
  ASSERT_TRUE(shader->GetVertexShaders().Find(0x2C, compiled));
  ASSERT_TRUE(m_vertexMap.Find(0x2C, read));
  EXPECT_EQ(std::vector<uint16_t>(read->m_ausConstants, read->m_ausConstants + 16),
            std::vector<uint16_t>(compiled->m_ausConstants, compiled->m_ausConstants + 16));
  // Scale is at c3 and Offset at c4, so the span starts at 3 and is two registers long.
  EXPECT_EQ(read->m_usFirstRegister, 3);
  EXPECT_EQ(read->m_ucRegisterCount, 2);
  EXPECT_EQ(read->m_ucSizeUnits, compiled->m_ucSizeUnits);
}

TEST_F(ShaderPackageTest, ShaderSourcesAreReadZeroTerminatedFromTheShadersFolder) {
  char* text = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(QXShaderPackageManager::OpenShaderSource("Pack.fx", &text, &size));
  // The size leaves out the closing zero, which is there all the same, as EXPECT_STREQ reads up to
  // it.
  EXPECT_EQ(size, sizeof(kPackFx) - 1);
  EXPECT_STREQ(text, kPackFx);
  // The caller owns the text and gives it back through this function.
  QXShaderPackageManager::FreeShaderSource(text);
  EXPECT_FALSE(QXShaderPackageManager::OpenShaderSource("Gone.fx", &text, &size));
  // text still had the freed address from above; a failed open sets it to null, so a caller can't
  // go on with an old pointer.
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(Errors(), (std::vector<std::string>{"SHADER ERROR : error opening file : shaders\\Gone.fx"}));
}

// --- The shared package at start-up ---------------------------------------------------

TEST_F(ShaderPackageTest, InitializeReadsAndDropsTheSectionOfEveryShaderNotMadeYet) {
  const std::string kNoFlare = "QXBloodSplatterShader: Unable to load Textures\\Blood\\FXBloodFlare.dds";
  // Records in the first, a middle and the last section: each later section is still found.
  std::vector<FxpPack::Program> sections[FxpPack::kSectionCount];
  // Each program has an ID that tells where it came from, so one that ends up in the wrong shader
  // can be seen.
  sections[0] = {Compile(true, 1), Compile(false, 1)};
  sections[4] = {Compile(false, 2)};
  sections[8] = {Compile(true, 3), Compile(true, 4), Compile(false, 3)};
  WriteFileBytes(m_folder.GetPath() / "data/SHADERSFX/Shaders001.fxp", FxpPack::SharedPackageBytes(sections));
  // Initialize is to make the package manager itself, so the one from SetUp goes first. m_packages
  // must not be used from here on.
  QXShaderPackageManager::Destroy();
  QXShaderManager::Initialize();
  // The game folder has no blood flare texture.
  EXPECT_EQ(Errors(), (std::vector<std::string>{kNoFlare}));
  Errors().clear();
  EXPECT_TRUE(m_reports.Reports().empty());
  ASSERT_TRUE(QXShaderPackageManager::HasSingleton());
  // The queue is already empty: Initialize has processed the records as well as read them, and the
  // shaders have their programs when it returns.
  EXPECT_EQ(QXShaderPackageManager::GetSingleton()->GetQueuedCount(), 0u);
  // The blood splatter (section 0), sky (section 4) and water (section 8)
  // shaders take their records.
  ASSERT_NE(QXBloodSplatterShader::GetShader(), nullptr);
  QXShader* sky = QXShaderManager::GetShader(QXShaderManager::kSkyShader);
  QXShader* water = QXShaderManager::GetShader(QXShaderManager::kWaterShader);
  ASSERT_NE(sky, nullptr);
  ASSERT_NE(water, nullptr);
  QXVertexShader* vertex = nullptr;
  QXPixelShader* pixel = nullptr;
  EXPECT_TRUE(QXBloodSplatterShader::GetShader()->GetVertexShaders().Find(1, vertex));
  EXPECT_TRUE(QXBloodSplatterShader::GetShader()->GetPixelShaders().Find(1, pixel));
  EXPECT_TRUE(sky->GetPixelShaders().Find(2, pixel));
  // Vertex program 1 is in section 0 and must not reach the sky shader, whose section has one
  // pixel program only.
  EXPECT_FALSE(sky->GetVertexShaders().Find(1, vertex));
  EXPECT_TRUE(water->GetVertexShaders().Find(3, vertex));
  EXPECT_TRUE(water->GetVertexShaders().Find(4, vertex));
  EXPECT_TRUE(water->GetPixelShaders().Find(3, pixel));
  uint32_t units = 0;
  // The used units must be the sum over the six programs, each rounded up by itself. The added
  // size is 163 for a vertex program and 153 for a pixel program, that is 36 or 26 bytes and 127
  // for rounding.
  for (const FxpPack::Program* program :
       {&sections[0][0], &sections[0][1], &sections[4][0], &sections[8][0], &sections[8][1], &sections[8][2]})
    units += static_cast<uint32_t>((program->m_record.m_kCode.size() + (program->m_vertex ? 163 : 153)) >> 7);
  EXPECT_EQ(QXShaderPackageManager::GetSingleton()->GetUsed(), units);
  QXShaderManager::Shutdown(true);
  // Shutdown takes the package manager with it, so each Initialize below starts with a new one.
  EXPECT_FALSE(QXShaderPackageManager::HasSingleton());

  // A section cut short is corrupt; a missing package is named.
  std::vector<uint8_t> cut = FxpPack::SharedPackageBytes(sections);
  // The last section ends with a pixel record, so 30 bytes less cut into that record while the
  // sections before it stay whole.
  cut.resize(cut.size() - 30);
  WriteFileBytes(m_folder.GetPath() / "data/SHADERSFX/Shaders001.fxp", cut);
  QXShaderManager::Initialize();
  EXPECT_EQ(Errors(), (std::vector<std::string>{kNoFlare, "Shader package file SHADERSFX/Shaders001.fxp is corrupted\n"}));
  QXShaderManager::Shutdown(true);
  Errors().clear();
  // The file is taken away between Shutdown and Initialize, so the next start finds none and names
  // the path instead of calling the package corrupted.
  std::filesystem::remove(m_folder.GetPath() / "data/SHADERSFX/Shaders001.fxp");
  QXShaderManager::Initialize();
  EXPECT_EQ(Errors(), (std::vector<std::string>{kNoFlare, "invalid package file : SHADERSFX/Shaders001.fxp"}));
  QXShaderManager::Shutdown(true);
  QXShaderPackageManager::Create();
}

}  // namespace
