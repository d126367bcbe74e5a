#pragma once
// VLTLOSGenerator: precomputes line of sight for the cell the user is
// looking at (an interior, or the loaded exterior cells around the current
// one) in four stages: quads from the navmeshes, occlusion voxels (interiors
// only), visibility between quad groups and per-cell grids with compressed
// rows. It runs the stages in order, saves and restores its whole state in
// files under "LOS\", builds debug geometry under the cell and is driven by
// a small command language from its dialog, whose status box gets its lines.
//
// One generator at a time (a static-duration singleton the dialog creates
// and destroys). UI thread; the stages use its four workers inside.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QRNShared/LOS/VLTLOSGenGridConstructor.h"
#include "QRNShared/LOS/VLTLOSGenHavok.h"
#include "QRNShared/LOS/VLTLOSGenLOSArray.h"
#include "QRNShared/LOS/VLTLOSGenOcclusionArray.h"
#include "QRNShared/LOS/VLTLOSGenParallelTaskDispatcher.h"
#include "QRNShared/LOS/VLTLOSGenPrint.h"
#include "QRNShared/LOS/VLTLOSGenQuadGrid.h"
#include "QXCore/QXTSingleton.h"

class QRNObjectCELL;
struct HWND__;
typedef HWND__* HWND;

class VLTLOSGenerator : public QXTSingletonSDM<VLTLOSGenerator> {
 public:
  static constexpr uint32_t kFileTag = 0x47454E5F;  // "GEN_"
  static constexpr uint32_t kFileVersion = 0;
  static constexpr uint32_t kFileBufferSize = 0x40000;
  static constexpr uint32_t kMaxPath = 259;
  static constexpr int kStatusBoxId = 5395;
  // The stage names' numbers; kHavok runs nothing.
  enum Stage : int32_t { kNone = -1, kQuads = 1, kHavok = 0, kOcclusion = 2, kLOS = 3, kGrid = 4 };

  VLTLOSGenerator();
  ~VLTLOSGenerator();

  void Clear();
  void SetCell(QRNObjectCELL* cell);
  void RunToStage(uint32_t target);
  // The command language; false for what it does not recognise.
  bool ExecuteCommand(const char* text);
  bool ToggleDisplay(const char* text);
  bool Save(const char* name);
  bool Load(const char* name);
  void RebuildDebugGeometry();
  void Print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  void SetDialog(HWND dialog) { m_dialog = dialog; }
  HWND GetDialog() const { return m_dialog; }
  uint32_t GetStage() const { return m_stage; }
  QRNObjectCELL* GetCell() const { return m_cell; }
  const VLTLOSGenQuad* GetCurrentQuad() const { return m_currentQuad; }
  const VLTLOSGenQuadGrid& GetQuadGrid() const { return m_quads; }
  const VLTLOSGenOcclusionArray& GetOcclusion() const { return m_occlusion; }
  const VLTLOSGenLOSArray& GetLOS() const { return m_los; }
  const VLTLOSGenGridConstructor& GetGridConstructor() const { return m_grid; }
  NiNode* GetDebugRoot() const { return m_debugRoot; }
  // The display flags of the quad, occlusion, visibility and grid stages.
  bool IsStageShown(uint32_t stage) const;

  // A stage name's number (any case), kNone when it is none.
  static Stage StageOfName(const char* word);
  // "LOS\" + name (+ ".txt"); false for a name with "..", a drive or an
  // absolute path, or one too long ("Invalid LOS file name").
  static bool MakePath(const char* name, std::string& path);
  // Where the editor's current cell comes from (tests give their own); an
  // empty source restores the editor's.
  using CellSource = std::function<QRNObjectCELL*()>;
  static void SetCellSource(CellSource source);

 private:
  static QRNObjectCELL* CurrentCell();
  void RunStage(uint32_t stage);
  void FindCurrentQuad();
  void DetachDebugGeometry();
  // The status box's text with the line added.
  void AppendLine(const std::string& line);
  bool LoadSections(const std::vector<uint8_t>& bytes, size_t offset);

  uint32_t m_stage = 0;
  VLTLOSGenQuadGrid m_quads;
  VLTLOSGenOcclusionArray m_occlusion;
  VLTLOSGenHavok m_havok;
  VLTLOSGenLOSArray m_los;
  VLTLOSGenGridConstructor m_grid;
  std::unique_ptr<VLTLOSGenParallelTaskDispatcher> m_dispatcher;
  QRNObjectCELL* m_cell = nullptr;
  NiNodePtr m_debugRoot;
  const VLTLOSGenQuad* m_currentQuad = nullptr;
  NiPoint3 m_probe{0.0f, 0.0f, 0.0f};
  HWND m_dialog = nullptr;
  VLTLOSGenPrintSink m_previousSink;
};
