/*
 * Drives line-of-sight generation for one cell at a time: text commands run its stages in order,
 * save or load their results, or change what is drawn. RunToStage carries on from m_stage, and
 * later stages read what earlier ones left: quads, then occlusion, visibility and the grid. A
 * change of cell goes through SetCell, which clears all results and prepares the quads and the
 * havok again. After a run, a load or a display change the debug geometry is rebuilt. Lines
 * printed by the stages arrive in Print and end in the status box, or elsewhere when there is no
 * dialog.
 */
#include "QRNShared/LOS/VLTLOSGenerator.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

#include "Platform/Win32/Win32Controls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/LOS/VLTLOSSectionReader.h"
#include "QRNShared/LOS/VLTLOSSectionWriter.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXGeometryConstructor.h"
#include "QXSystem/QXFile.h"

namespace {

// An empty function means no override, and CurrentCell then asks the QRN. As a function's static
// it is built at first use, whoever calls first.
VLTLOSGenerator::CellSource& CellSourceOverride() {
  static VLTLOSGenerator::CellSource source;
  return source;
}

struct StageName {
  const char* names[3];
  VLTLOSGenerator::Stage stage;
};
constexpr StageName kStageNames[5] = {{{"quads", "q", "quad"}, VLTLOSGenerator::kQuads},
                                      {{"havok", "h", nullptr}, VLTLOSGenerator::kHavok},
                                      {{"occlusion", "o", "occlude"}, VLTLOSGenerator::kOcclusion},
                                      {{"los", "l", nullptr}, VLTLOSGenerator::kLOS},
                                      {{"grid", "g", nullptr}, VLTLOSGenerator::kGrid}};

bool EqualNoCase(const std::string& a, const char* b) {
  if (a.size() != std::strlen(b)) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The text up to the first white space.
std::string FirstWord(const char* text) {
  std::string word;
  // Text that starts with white space gives an empty word, which ExecuteCommand takes as the order
  // to run the next stage.
  for (const char* c = text; *c != '\0' && !std::isspace(static_cast<unsigned char>(*c)); ++c) word += *c;
  return word;
}

// While the sections load, their reports go to the status box (reports
// from other threads keep their usual way).
class SectionReportForwarder : public IAssertionHandler {
 public:
  // Installing the handler is the last initialiser, since m_previous is declared last: by the time
  // another thread can report through it, m_generator and m_thread are set.
  explicit SectionReportForwarder(VLTLOSGenerator& generator)
      : m_generator(generator), m_thread(std::this_thread::get_id()), m_previous(InstallAssertionHandler(this)) {}
  ~SectionReportForwarder() override {
    RemoveAssertionHandler(this);
    if (m_previous != nullptr) InstallAssertionHandler(m_previous);
  }
  int ReportAssertion(const char* file, int line, const char* message) override {
    if (std::this_thread::get_id() != m_thread || message == nullptr) {
      return m_previous != nullptr ? m_previous->ReportAssertion(file, line, message) : 0;
    }
    m_generator.Print("%s", message);
    return 0;
  }
  int Warning(const char* text) override { return m_previous != nullptr ? m_previous->Warning(text) : 0; }
  int Message(int type, const char* text, uintptr_t a, uintptr_t b, uintptr_t c) override {
    return m_previous != nullptr ? m_previous->Message(type, text, a, b, c) : 0;
  }

 private:
  VLTLOSGenerator& m_generator;
  std::thread::id m_thread;
  IAssertionHandler* m_previous;
};

}  // namespace

VLTLOSGenerator::VLTLOSGenerator() {
  m_dispatcher = std::make_unique<VLTLOSGenParallelTaskDispatcher>();
  m_occlusion.m_dispatcher = m_dispatcher.get();
  m_los.m_dispatcher = m_dispatcher.get();
  m_grid.m_dispatcher = m_dispatcher.get();
  m_los.SetStages(&m_quads, &m_occlusion, &m_havok);
  // The stages' lines come here while the generator lives.
  m_previousSink = SetVLTLOSGenPrintSink([this](const std::string& line) { Print("%s", line.c_str()); });
}

VLTLOSGenerator::~VLTLOSGenerator() {
  DetachDebugGeometry();
  // The sink installed by the constructor captures this, so it must be replaced before the object
  // goes.
  SetVLTLOSGenPrintSink(m_previousSink);
  // The stages hold plain pointers to the dispatcher, so these are cleared before it is destroyed.
  m_occlusion.m_dispatcher = nullptr;
  m_los.m_dispatcher = nullptr;
  m_grid.m_dispatcher = nullptr;
  m_dispatcher.reset();
}

void VLTLOSGenerator::SetCellSource(CellSource source) { CellSourceOverride() = std::move(source); }

QRNObjectCELL* VLTLOSGenerator::CurrentCell() {
  if (CellSourceOverride()) return CellSourceOverride()();
  QRN* qrn = QRN::GetSingletonOrNull();
  return qrn != nullptr ? qrn->GetCurrentCell() : nullptr;
}

// m_currentQuad points into the quad array, so it is dropped before Reset empties that. The probe
// point is kept.
void VLTLOSGenerator::Clear() {
  m_stage = 0;
  m_cell = nullptr;
  m_currentQuad = nullptr;
  m_quads.Reset();
  m_occlusion.Reset();
  m_havok.DestroyCaches();
  m_havok.ClearWorld();
  m_los.Reset();
  m_grid.Reset();
  DetachDebugGeometry();
}

void VLTLOSGenerator::SetCell(QRNObjectCELL* cell) {
  Clear();
  m_cell = cell;
  if (cell == nullptr) return;
  m_quads.PrepareForCell(cell);
  m_havok.SetWorld(cell->GetPhysicsWorld());
}

bool VLTLOSGenerator::IsStageShown(uint32_t stage) const {
  switch (stage) {
    case kQuads: return m_quads.AreQuadsShown();
    case kOcclusion: return m_occlusion.IsShown();
    case kLOS: return m_los.IsShown();
    case kGrid: return m_grid.IsShown();
    default: return false;
  }
}

// With stage 1 done and a target of 3, this saves "rollback" at stage 1, then runs 2 and 3 and
// saves "auto" after each. Nothing runs without a current cell or when the target was already
// reached, but a new cell first puts m_stage back to 0.
void VLTLOSGenerator::RunToStage(uint32_t target) {
  QRNObjectCELL* cell = CurrentCell();
  if (cell == nullptr) return;
  if (cell != m_cell) SetCell(cell);
  if (m_stage >= target) return;
  const QXTArray<QRNObjectCELL*> cells = m_quads.GetCells();
  // The stages run between these two set-up calls and the two after the loop, which undo them in
  // reverse; the caches are built with the transparent collision already removed. A return added
  // in between would leave the cells' collision altered.
  m_havok.RemoveTransparentCollision(cells);
  m_havok.CreateBroadphaseCaches(m_quads.GetMinimum(), m_quads.GetMaximum());
  Save("rollback");
  for (uint32_t stage = m_stage + 1; stage <= target; ++stage) {
    m_stage = stage;
    RunStage(stage);
    Save("auto");
  }
  m_havok.DestroyCaches();
  m_havok.RestoreTransparentCollision(cells);
  // Running the quad stage empties the array m_currentQuad points into, so the pointer is found
  // again before the geometry uses it.
  FindCurrentQuad();
  RebuildDebugGeometry();
}

// kHavok has no case of its own: it counts as a stage but runs nothing here, as RunToStage makes
// the havok's caches around the whole run.
void VLTLOSGenerator::RunStage(uint32_t stage) {
  switch (stage) {
    case kQuads: m_quads.Run(m_havok); break;
    case kOcclusion: m_occlusion.Run(m_quads, m_havok); break;
    case kLOS: m_los.Run(); break;
    case kGrid: m_grid.Run(m_quads, m_los, m_probe); break;
    default: break;  // numbers past the last stage run nothing
  }
}

void VLTLOSGenerator::FindCurrentQuad() { m_currentQuad = m_quads.GetQuadCount() > 0 ? m_quads.QuadAt(m_probe) : nullptr; }

VLTLOSGenerator::Stage VLTLOSGenerator::StageOfName(const char* word) {
  const std::string text = word != nullptr ? word : "";
  for (const StageName& row : kStageNames) {
    for (const char* name : row.names) {
      if (name != nullptr && EqualNoCase(text, name)) return row.stage;
    }
  }
  return kNone;
}

bool VLTLOSGenerator::ExecuteCommand(const char* text) {
  if (text == nullptr) text = "";
  const std::string word = FirstWord(text);
  if (word.empty()) {
    RunToStage(m_stage + 1);
    return true;
  }
  const size_t length = std::strlen(text);
  int number = 0;
  char extra = 0;
  // The second conversion catches trailing characters: "3" converts one item and is a stage
  // number, while "3x" converts two and goes on to the names. %i also takes hexadecimal such as
  // 0x2. Zero and negative numbers are accepted but run nothing.
  if (std::sscanf(word.c_str(), "%i%c", &number, &extra) == 1) {
    if (number > 0) RunToStage(uint32_t(number));
    return true;
  }
  if (EqualNoCase(word, "clear")) {
    Clear();
    return true;
  }
  if (EqualNoCase(word, "destroy")) {
    VLTLOSGenerator::Destroy();  // nothing of this object may be touched after this
    return true;
  }
  // Everything after "save " is the file name, spaces included; "save" alone, or with one space
  // after it, uses "quick".
  if (EqualNoCase(word, "save")) return Save(length > 5 ? text + 5 : "quick");
  if (EqualNoCase(word, "load")) return Load(length > 5 ? text + 5 : "quick");
  if (EqualNoCase(word, "rollback")) return Load("rollback");
  const Stage stage = StageOfName(word.c_str());
  if (stage <= 0) return false;
  RunToStage(uint32_t(stage));
  return true;
}

bool VLTLOSGenerator::ToggleDisplay(const char* text) {
  if (text == nullptr) text = "";
  const std::string word = FirstWord(text);
  // "quads extents" has 13 characters and its word 5, so the argument starts at 6. A bare word,
  // with or without one space after it, gives null, which for the quads flips their display.
  const char* argument = std::strlen(text) > word.size() + 1 ? text + word.size() + 1 : nullptr;
  bool rebuild = false;
  switch (StageOfName(word.c_str())) {
    case kQuads: rebuild = m_quads.DisplayCommand(argument); break;
    case kOcclusion: rebuild = m_occlusion.DisplayCommand(argument); break;
    case kLOS:
      if (argument != nullptr) {
        // The single-pair evaluation casts rays: the run's set-up around it.
        const QXTArray<QRNObjectCELL*> cells = m_quads.GetCells();
        m_havok.RemoveTransparentCollision(cells);
        m_havok.CreateBroadphaseCaches(m_quads.GetMinimum(), m_quads.GetMaximum());
        rebuild = m_los.DisplayCommand(argument, m_currentQuad);
        m_havok.DestroyCaches();
        m_havok.RestoreTransparentCollision(cells);
      } else {
        rebuild = m_los.DisplayCommand(nullptr, m_currentQuad);
      }
      break;
    case kGrid: rebuild = m_grid.DisplayCommand(argument); break;
    default: return false;
  }
  if (rebuild) RebuildDebugGeometry();
  return rebuild;
}

bool VLTLOSGenerator::MakePath(const char* name, std::string& path) {
  const std::string text = name != nullptr ? name : "";
  const bool absolute = !text.empty() && (text[0] == '\\' || text[0] == '/');
  const bool drive = text.find(':') != std::string::npos;
  // An empty name, a leading slash, a colon and ".." are refused so that the path built below
  // stays under LOS; a subfolder such as a\b passes.
  if (text.empty() || absolute || drive || text.find("..") != std::string::npos) {
    return false;
  }
  path = "LOS\\" + text;
  const bool hasExtension = text.size() >= 4 && EqualNoCase(text.substr(text.size() - 4), ".txt");
  if (!hasExtension) path += ".txt";
  return path.size() <= kMaxPath;
}

bool VLTLOSGenerator::Save(const char* name) {
  CreateDirectoryA("LOS", nullptr);
  std::string path;
  if (!MakePath(name, path)) {
    Print("Invalid LOS file name");
    return false;
  }
  std::vector<uint8_t> bytes;
  // The writer and the sections append to the same bytes; Load reads the tag, version, form ID,
  // stage and sections in this order.
  VLTLOSSectionWriter writer(bytes);
  writer.U32(kFileTag);
  writer.U32(kFileVersion);
  writer.U32(m_cell != nullptr ? m_cell->GetFormID() : 0);
  writer.U32(m_stage);
  m_quads.Save(bytes);
  m_occlusion.Save(bytes);
  m_los.Save(bytes);
  m_grid.Save(bytes);
  QXFile file(path.c_str(), QXFile::kWrite, kFileBufferSize, false);
  if (!file.IsGood()) return false;
  const bool written = file.Write(bytes.data(), uint32_t(bytes.size())) == bytes.size();
  file.Close();
  if (!written) Print("Error writing to file");
  return true;
}

// Clears first, so a load that fails leaves an empty generator, not the earlier results. False
// means a bad name, a file that could not be opened or a wrong tag; later failures are printed and
// return true.
bool VLTLOSGenerator::Load(const char* name) {
  Clear();
  std::string path;
  if (!MakePath(name, path)) {
    Print("Invalid LOS file name");
    return false;
  }
  QXFile file(path.c_str(), QXFile::kRead, kFileBufferSize, false);
  if (!file.IsGood()) return false;
  std::vector<uint8_t> bytes(file.GetFileSize());
  const bool read = bytes.empty() || file.Read(bytes.data(), uint32_t(bytes.size())) == bytes.size();
  file.Close();
  // A short read is passed on as zero bytes, so it ends at the tag check.
  VLTLOSSectionReader reader(bytes.data(), read ? bytes.size() : 0, 0);
  uint32_t tag = 0, version = 0, formID = 0, stage = 0;
  if (!reader.U32(tag) || tag != kFileTag) {
    Print("Invalid LOS Generator ID");
    return false;
  }
  if (!reader.U32(version) || version != kFileVersion) {
    Print("Invalid Generator version");
    return true;
  }
  QRNObjectCELL* cell = CurrentCell();
  if (!reader.U32(formID) || cell == nullptr || cell->GetFormID() != formID) {
    Print("Invalid Cell");
    return true;
  }
  // SetCell puts m_stage back to 0, so it comes before the stage is stored. It also prepares the
  // bounds, which an empty quad section leaves alone.
  SetCell(cell);
  if (!reader.U32(stage)) {
    Print("Invalid Generator version");
    Clear();
    return true;
  }
  m_stage = stage;
  if (!LoadSections(bytes, reader.Offset())) {
    Clear();
    return true;
  }
  // Refresh: the cell is still the current one (checked above).
  const VLTLOSGenQuad* before = m_currentQuad;
  FindCurrentQuad();
  if (m_currentQuad != before || m_debugRoot == nullptr) RebuildDebugGeometry();
  return true;
}

bool VLTLOSGenerator::LoadSections(const std::vector<uint8_t>& bytes, size_t offset) {
  SectionReportForwarder forwarder(*this);
  // Every section is read even after one failed; a failed one leaves the
  // reading position where it began, so the next one reports its own tag.
  bool good = m_quads.Load(bytes.data(), bytes.size(), offset);
  good = m_occlusion.Load(bytes.data(), bytes.size(), offset) && good;
  // The group count comes from the quads just read, so the quad section must load first.
  good = m_los.Load(bytes.data(), bytes.size(), offset, m_quads.GetGroupCount()) && good;
  good = m_grid.Load(bytes.data(), bytes.size(), offset) && good;
  return good;
}

void VLTLOSGenerator::DetachDebugGeometry() {
  if (m_debugRoot != nullptr && m_debugRoot->GetParent() != nullptr) m_debugRoot->GetParent()->DetachChild(m_debugRoot);
  m_debugRoot = nullptr;
}

void VLTLOSGenerator::RebuildDebugGeometry() {
  DetachDebugGeometry();
  if (m_cell == nullptr) return;
  m_debugRoot = new NiNode();
  {
    // The inner block ends the constructor's life before the finished root is attached to the
    // cell.
    QXGeometryConstructor geometry(m_debugRoot);
    if (m_quads.AreQuadsShown()) m_quads.DebugDraw(geometry, m_currentQuad, &m_los);
    if (m_occlusion.IsShown()) m_occlusion.DebugDraw(geometry);
    if (m_grid.IsShown()) m_grid.DebugDraw(geometry, m_probe);
    geometry.FinishGeometry(false);
  }
  m_cell->AttachDebugGeometry(m_debugRoot);
}

void VLTLOSGenerator::Print(const char* format, ...) {
  char text[kVLTLOSGenLineSize];
  va_list arguments;
  va_start(arguments, format);
  const bool formatted = VLTLOSGenFormatLine(text, format, arguments);
  va_end(arguments);
  if (!formatted) return;
  AppendLine(text);
}

void VLTLOSGenerator::AppendLine(const std::string& line) {
  if (m_dialog == nullptr) {
    // No dialog: the line goes where it would have gone without a generator.
    if (m_previousSink) {
      m_previousSink(line);
    } else {
      PrintProgramFlow("%s", line.c_str());
    }
    return;
  }
  HWND box = GetDlgItem(m_dialog, kStatusBoxId);
  const int size = GetWindowTextLengthA(box);
  // One extra byte for the terminator that GetWindowTextA writes; resize takes it off again, so a
  // text of 3 characters needs a buffer of 4.
  std::string text(size_t(size > 0 ? size : 0) + 1, '\0');
  if (size > 0) GetWindowTextA(box, text.data(), size + 1);
  text.resize(size_t(size > 0 ? size : 0));
  if (!text.empty()) text += "\r\n";
  text += line;
  SetWindowTextA(box, text.c_str());
  // Puts the caret after the last character, so that EM_SCROLLCARET brings the newest line into
  // view.
  SendMessageA(box, EM_SETSEL, WPARAM(text.size()), LPARAM(text.size()));
  SendMessageA(box, EM_SCROLLCARET, 0, 0);
}
