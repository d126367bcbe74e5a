// The cell's local-map texture files and its render tests: the names of both
// files, saving a rendered local map, the render-test limits, the views drawn
// through the render window's camera, and writing and reading the failed
// views of a render test.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Time.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/RenderTestLimits.h"
#include "QXCore/QXMathConstants.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/QXEffectShaderStep.h"
#include "QXSystem/QXFile.h"

namespace {

// Names and saves a cell's local-map texture, and draws a cell from many camera views to compare
// each frame's cost with limits. RenderTestCell gathers points, RenderTestPoint turns each into 24
// views, and RenderTestView draws one and hands a view over the limits to the callback stored in
// them. The default callback ends in WriteRenderTestResult, which adds a line to the cell's text
// file; ReadRenderTestFile turns such a file back into views. Two file-level variables are shared:
// the installed camera, and the last cell written, which decides between a new file and an append.
constexpr const char* kTexturesFolder = ".\\Data\\Textures\\";
constexpr const char* kMapsFolder = ".\\Data\\Textures\\Maps\\";
constexpr const char* kRenderTestFolder = ".\\RTF\\";
constexpr const char* kRenderTestHeader =
    "cell ID\tcamera pos\tcamera rot\tgeom count\ttri count\tnew pass count\tactive lights\r\n";

// The cell whose render-test file was written last (its header is there).
const QRNObjectCELL* g_lastRenderTestCell = nullptr;
// The render window's camera and frame (empty until the editor installs them).
RenderTestCamera g_renderTestCamera;

// snprintf into path; false (path emptied) when it did not fit.
template <class... Args>
bool Print(char* path, uint32_t size, const char* format, Args... args) {
  if (path == nullptr || size == 0) return false;
  const int length = std::snprintf(path, size, format, args...);
  // snprintf returns the length it wanted, without the terminator, so a length equal to size is
  // already cut off: with size 260, 259 characters fit and 260 do not.
  if (length < 0 || uint32_t(length) >= size) {
    path[0] = '\0';
    return false;
  }
  return true;
}

// Packs the callback's arguments into a view that lives only for this call. The user data is
// ignored, and a null cell writes nothing because WriteRenderTestResult refuses it.
void WriteDefaultRenderTestResult(const RenderTestLimits& measured, QRNObjectCELL* cell, const NiPoint3& position,
                                  const NiMatrix3& rotation, void*) {
  RenderTestResult view;
  view.m_values = measured;
  view.m_cell = cell;
  view.m_position = position;
  view.m_rotation = rotation;
  (void)QRNObjectCELL::WriteRenderTestResult(&view);
}

}  // namespace

// Keeps the constructor's limits and only sets the callback, so a test run with null limits still
// records its failed views on file.
RenderTestLimits RenderTestLimits::MakeDefault() {
  RenderTestLimits limits;
  limits.m_callback = &WriteDefaultRenderTestResult;
  return limits;
}

// The object holds the limits and the argument the measured frame. The comparison is inclusive: a
// value equal to its limit passes, and a single value above it fails the frame.
bool RenderTestLimits::Passes(const RenderTestLimits& measured) const {
  return measured.m_geometryCount <= m_geometryCount && measured.m_triangleCount <= m_triangleCount &&
         measured.m_newPassCount <= m_newPassCount && measured.m_activeLights <= m_activeLights &&
         measured.m_timeMilliseconds <= m_timeMilliseconds && measured.m_sixthCount <= m_sixthCount;
}

bool QRNObjectCELL::GetLocalMapFolder(char* path, uint32_t size) const {
  const QRNFile* file = GetFile(0);
  const char* name = file != nullptr ? file->GetFileName() : nullptr;
  const size_t length = name != nullptr ? std::strlen(name) : 0;
  // A name of four characters or fewer has nothing left before its extension.
  if (length <= 4) return Print(path, size, "%s", kMapsFolder);
  // The last four characters are cut by count, not by looking for a dot, so "World.abc" gives the
  // folder "World\" under Maps. The precision of %.*s must be an int, hence the cast.
  return Print(path, size, "%s%.*s\\", kMapsFolder, int(length - 4), name);
}

// Refuses interiors, as GetInteriorLocalMapName refuses exteriors, so at most one of the two names
// a given cell. When a check or the folder step fails, path is left as it was, so callers must go
// by the result.
bool QRNObjectCELL::GetExteriorLocalMapName(char* path, uint32_t size) const {
  if (path == nullptr || size == 0 || IsInterior()) return false;
  char folder[MAX_PATH];
  if (!GetLocalMapFolder(folder, sizeof(folder))) return false;
  const QRNWorldSpace* worldSpace = GetWorldSpace();
  const char* world = worldSpace != nullptr ? worldSpace->GetFormEditorID() : "NONE";
  // For worldspace "Land" and grid (3, -2) the file is "Land.03.-2.dds": the sign counts towards
  // the two-character width.
  return Print(path, size, "%s%s.%02i.%02i.dds", folder, world, int(GetGridX()), int(GetGridY()));
}

bool QRNObjectCELL::GetInteriorLocalMapName(char* path, uint32_t size) const {
  if (path == nullptr || size == 0 || !IsInterior()) return false;
  char folder[MAX_PATH];
  if (!GetLocalMapFolder(folder, sizeof(folder))) return false;
  return Print(path, size, "%s%s.dds", folder, GetFormEditorID());
}

// Copies the rendered surface into a temporary texture in system memory and saves that as DDS.
// Nothing is scaled (D3DX_FILTER_NONE), so size should match the source's.
bool QRNObjectCELL::SaveLocalMapTexture(IDirect3DDevice9* device, IDirect3DSurface9* source, uint32_t size,
                                        const char* path) {
  if (device == nullptr || source == nullptr || size == 0 || path == nullptr || path[0] == '\0') return false;
  IDirect3DTexture9* texture = nullptr;
  if (FAILED(device->CreateTexture(size, size, 1, 0, D3DFMT_R8G8B8, D3DPOOL_SYSTEMMEM, &texture, nullptr)) ||
      texture == nullptr) {
    return false;
  }
  // An existing folder makes CreateDirectoryA fail harmlessly.
  CreateDirectoryA(kTexturesFolder, nullptr);
  // CreateDirectoryA makes one level at a time, so the folders are made from the outermost
  // inwards.
  CreateDirectoryA(kMapsFolder, nullptr);
  std::string folder(path);
  const size_t slash = folder.find_last_of("\\/");
  if (slash != std::string::npos) {
    // Cuts the file name but keeps the slash: "Maps\World\Land.03.-2.dds" becomes "Maps\World\".
    // Only this last folder is made here; those above it must exist by now.
    folder.resize(slash + 1);
    CreateDirectoryA(folder.c_str(), nullptr);
  }
  bool saved = false;
  IDirect3DSurface9* level = nullptr;
  if (SUCCEEDED(texture->GetSurfaceLevel(0, &level)) && level != nullptr) {
    saved = SUCCEEDED(D3DXLoadSurfaceFromSurface(level, nullptr, nullptr, source, nullptr, nullptr, D3DX_FILTER_NONE, 0)) &&
            SUCCEEDED(D3DXSaveTextureToFileA(path, D3DXIFF_DDS, texture, nullptr));
    // GetSurfaceLevel added a reference of its own, which must be released apart from the
    // texture's.
    level->Release();
  }
  texture->Release();
  return saved;
}

// An interior "Cellar" gives "INT-Cellar.txt" in the RTF folder. An exterior at (3, -2) in "Land"
// gives "EXT-Land-(3, -2).txt", or "EXT-Land-(3, -2)-Farm.txt" when its own editor ID is "Farm".
bool QRNObjectCELL::GetRenderTestFileName(char* path, uint32_t size) const {
  const char* editorID = GetFormEditorID();
  if (IsInterior()) return Print(path, size, "%sINT-%s.txt", kRenderTestFolder, editorID);
  const QRNWorldSpace* worldSpace = GetWorldSpace();
  const char* world = worldSpace != nullptr ? worldSpace->GetFormEditorID() : "";
  // An exterior cell without an editor ID of its own shows a stand-in name; the file name goes without.
  const char* own = GetEditorID().c_str();
  if (own != nullptr && own[0] != '\0') {
    return Print(path, size, "%sEXT-%s-(%i, %i)-%s.txt", kRenderTestFolder, world, int(GetGridX()), int(GetGridY()),
                 editorID);
  }
  return Print(path, size, "%sEXT-%s-(%i, %i).txt", kRenderTestFolder, world, int(GetGridX()), int(GetGridY()));
}

// The first view of a cell replaces its file and later ones are appended, so the views of one cell
// must arrive in one run. A null view writes nothing and forgets the last cell, which makes the
// next view start its file afresh.
bool QRNObjectCELL::WriteRenderTestResult(const RenderTestResult* view) {
  if (view == nullptr) {
    g_lastRenderTestCell = nullptr;
    return true;
  }
  if (view->m_cell == nullptr) return false;
  char path[MAX_PATH];
  if (!view->m_cell->GetRenderTestFileName(path, sizeof(path))) return false;
  CreateDirectoryA(kRenderTestFolder, nullptr);
  const bool startsFile = view->m_cell != g_lastRenderTestCell;
  std::unique_ptr<QXFile> file;
  if (startsFile) {
    DeleteFileA(path);
    file = std::make_unique<QXFile>(path, QXFile::kWrite, QXFile::kMinimumBufferLimit, false);
  } else {
    file = std::make_unique<QXFile>(path, QXFile::kAppend, QXFile::kMinimumBufferLimit, false);
    (void)file->Open(0, false);
  }
  if (!file->IsOpen() || !file->IsGood()) {
    ReportWarning(WarningCategory::Default, "Unable to create file \"%s\".", path);
    // Forgetting the cell makes the next view try a new file with its header instead of appending
    // to one that may not exist.
    g_lastRenderTestCell = nullptr;
    return false;
  }
  if (startsFile) {
    file->Write(kRenderTestHeader, uint32_t(std::strlen(kRenderTestHeader)));
    g_lastRenderTestCell = view->m_cell;
  }
  float angles[3] = {0.0f, 0.0f, 0.0f};
  (void)view->m_rotation.ToEulerAnglesXYZ(angles[0], angles[1], angles[2]);
  const RenderTestLimits& values = view->m_values;
  QXString line;
  // Angles go out in degrees with two decimals, so 0.7853982 is written as 45.00.
  // ReadRenderTestFile expects the same fields in the same order: change both formats together.
  line.Format("(%08X)\t(%.2f, %.2f, %.2f)\t(%.2f, %.2f, %.2f)\t%i\t%i\t%i\t%i\t%i\r\n", view->m_cell->GetFormID(),
              double(view->m_position.x), double(view->m_position.y), double(view->m_position.z),
              double(angles[0] * QXMath::kRadiansToDegrees), double(angles[1] * QXMath::kRadiansToDegrees),
              double(angles[2] * QXMath::kRadiansToDegrees), int(values.m_timeMilliseconds), int(values.m_geometryCount),
              int(values.m_triangleCount), int(values.m_newPassCount), int(values.m_activeLights));
  file->WriteString(line, false);
  file->Close();
  return true;
}

// Adds to views without clearing it, so several files can be gathered in one vector. A missing
// file or a short read returns false; an empty file returns true and adds nothing.
bool QRNObjectCELL::ReadRenderTestFile(const char* path, std::vector<RenderTestResult>& views) {
  if (path == nullptr || path[0] == '\0') return false;
  QXFile file(path, QXFile::kRead, QXFile::kMinimumBufferLimit, false);
  if (!file.Exists()) return false;
  const uint32_t size = file.GetFileSize();
  std::string text(size, '\0');
  if (size != 0 && file.Read(text.data(), size) != size) return false;
  // start rests on the newline before the next line, so beginning at the first newline skips the
  // header. The loop ends when nothing follows that newline, as after the last line's own ending.
  size_t start = text.find('\n');
  while (start != std::string::npos && start + 1 < text.size()) {
    ++start;
    size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Moved on before the empty-line check, so that its continue cannot read the same line again.
    start = end;
    if (line.empty()) continue;
    RenderTestResult view;
    view.m_values = RenderTestLimits();
    unsigned int formID = 0;
    float angles[3] = {0.0f, 0.0f, 0.0f};
    // sscanf leaves the fields it does not reach untouched, so a line that ends early keeps the
    // default limits for the rest.
    int counts[5] = {int(view.m_values.m_timeMilliseconds), int(view.m_values.m_geometryCount),
                     int(view.m_values.m_triangleCount), int(view.m_values.m_newPassCount),
                     int(view.m_values.m_activeLights)};
    (void)std::sscanf(line.c_str(), "(%X)\t(%f, %f, %f)\t(%f, %f, %f)\t%i\t%i\t%i\t%i\t%i\r", &formID,
                      &view.m_position.x, &view.m_position.y, &view.m_position.z, &angles[0], &angles[1], &angles[2],
                      &counts[0], &counts[1], &counts[2], &counts[3], &counts[4]);
    QRNForm* form = QRNForm::LookupByID(formID);
    // The type is checked before the cast. An ID that is unknown or belongs to another kind of
    // form leaves the cell null, yet the view is still added, so users of the list must check
    // m_cell.
    view.m_cell = form != nullptr && form->GetFormType() == kFormTypeCELL ? static_cast<QRNObjectCELL*>(form) : nullptr;
    view.m_rotation.FromEulerAnglesXYZ(angles[0] / QXMath::kRadiansToDegrees, angles[1] / QXMath::kRadiansToDegrees,
                                       angles[2] / QXMath::kRadiansToDegrees);
    view.m_values.m_timeMilliseconds = uint32_t(counts[0]);
    view.m_values.m_geometryCount = uint32_t(counts[1]);
    view.m_values.m_triangleCount = uint32_t(counts[2]);
    view.m_values.m_newPassCount = uint32_t(counts[3]);
    view.m_values.m_activeLights = uint32_t(counts[4]);
    views.push_back(view);
  }
  return true;
}

void QRNObjectCELL::SetRenderTestCamera(const RenderTestCamera& camera) { g_renderTestCamera = camera; }

const RenderTestCamera& QRNObjectCELL::GetRenderTestCamera() { return g_renderTestCamera; }

// Leaves the camera at the tested view; RenderTestCell puts it back after its run, and a direct
// caller has to do so itself. False means either that nothing was drawn or that a limit was
// exceeded, and only the second case reaches the callback.
bool QRNObjectCELL::RenderTestView(QRNObjectCELL* cell, const NiPoint3& position, const NiMatrix3& rotation,
                                   const RenderTestLimits& limits) {
  const RenderTestCamera& camera = g_renderTestCamera;
  if (camera.m_set == nullptr || camera.m_renderFrame == nullptr) return false;
  camera.m_set(position, rotation);
  // The pass and sixth counts are not measured: they keep their defaults.
  RenderTestLimits measured;
  // The frame callback receives these counts at zero instead of the constructor's values, which
  // MakeDefault uses as limits.
  measured.m_geometryCount = 0;
  measured.m_triangleCount = 0;
  measured.m_activeLights = 0;
  const DWORD start = GetTickCount();
  const bool drawn = camera.m_renderFrame(cell, measured);
  // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 gives 32
  // ms.
  measured.m_timeMilliseconds = uint32_t(GetTickCount() - start);
  if (!drawn) return false;
  if (limits.Passes(measured)) return true;
  if (limits.m_callback != nullptr) limits.m_callback(measured, cell, position, rotation, limits.m_userData);
  return false;
}

// Draws three pitches (45, 0 and -45 degrees) at eight headings each, 24 views in all. A failure
// does not stop the loops, so each view over the limits is reported.
bool QRNObjectCELL::RenderTestPoint(QRNObjectCELL* cell, const NiPoint3& position, const RenderTestLimits& limits) {
  constexpr float kEighth = 0.7853982f;  // 45 degrees
  bool passed = true;
  for (const float pitch : {kEighth, 0.0f, -kEighth}) {
    // The camera looks along its local +Y: raised by the pitch, then turned
    // clockwise seen from above by the heading (0 along +Y, 90 along +X).
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    const NiMatrix3 raise(NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, cp, -sp), NiPoint3(0.0f, sp, cp));
    for (int step = 0; step < 8; ++step) {
      const float heading = float(step) * kEighth;
      const float ch = std::cos(heading), sh = std::sin(heading);
      const NiMatrix3 turn(NiPoint3(ch, sh, 0.0f), NiPoint3(-sh, ch, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
      // The order matters: raise acts first, then turn. At pitch 45 and heading 90, +Y becomes (0,
      // 0.71, 0.71) and then (0.71, 0, 0.71). The other way round, +Y would first turn to +X, the
      // axis of the raise, and stay level.
      if (!RenderTestView(cell, position, turn * raise, limits)) passed = false;
    }
  }
  return passed;
}

bool QRNObjectCELL::RenderTestCell(QRNObjectCELL* cell, const RenderTestLimits* limits, bool useNavMesh) {
  const RenderTestCamera& camera = g_renderTestCamera;
  if (cell == nullptr || cell->Get3D() == nullptr || camera.m_get == nullptr || camera.m_set == nullptr) return false;
  const RenderTestLimits used = limits != nullptr ? *limits : RenderTestLimits::MakeDefault();
  NiPoint3 savedPosition;
  NiMatrix3 savedRotation;
  // Without a saved view the camera could not be put back, so the test does not start.
  if (!camera.m_get(savedPosition, savedRotation)) return false;
  std::vector<NiPoint3> points;
  if (useNavMesh) {
    // Each triangle's centre, raised to eye height.
    constexpr float kEyeHeight = 118.0f;
    {
      // The lock covers only the collection of points and is released before any view is drawn.
      NavMeshArray::ReadScope lock;
      const NavMeshArray& navMeshes = cell->GetNavMeshArray();
      for (uint32_t i = 0; const NavMesh* navMesh = navMeshes.PeekNavMeshLocked(i); ++i) {
        for (uint32_t t = 0; t < navMesh->GetTriangleCount(); ++t) {
          points.push_back(navMesh->GetTriangleCenter(t) + NiPoint3(0.0f, 0.0f, kEyeHeight));
        }
      }
    }
    ReportWarning(WarningCategory::InGame, "Testing %i NavMesh triangles.", int(points.size()));
  } else {
    ReportWarning(WarningCategory::InGame, "Testing %i reference positions.", int(cell->GetReferenceCount()));
    struct Collect : IReferenceFunctor {
      std::vector<NiPoint3>* m_points = nullptr;
      uint32_t Visit(QRNObjectREFR* reference) override {
        const NiAVObject* root = reference->Get3D();
        const QRNPoint3& own = reference->GetPosition();
        // A loaded reference is tested where its 3D stands now, one without 3D at its stored
        // position.
        m_points->push_back(root != nullptr ? root->GetWorldTranslate() : NiPoint3(own.x, own.y, own.z));
        return 1;
      }
    } collect;
    collect.m_points = &points;
    cell->ForEachReference(collect);
  }
  // The views are drawn outside the cell's lock.
  bool passed = !points.empty();
  // With 24 views a point, 100 points mean 2400 frames.
  for (const NiPoint3& point : points) {
    if (!RenderTestPoint(cell, point, used)) passed = false;
  }
  camera.m_set(savedPosition, savedRotation);
  // A run without points also returns false, but quietly, since no view was drawn.
  if (!passed && !points.empty()) {
    ReportWarning(WarningCategory::Cells, "!!!RenderTestCell failed!!! (see file in RTF folder for more info)");
  }
  return passed;
}

bool QRNObjectCELL::RenderTest(QRNObjectCELL* cell, void*) { return RenderTestCell(cell, nullptr, false); }

namespace {
// The half size of a location marker's octahedron, in world units.
constexpr float kLocationMarkerSize = 16.0f;
}  // namespace

// Takes a finished node: blending is needed for half-transparent colours, and the update comes
// last because world transforms depend on the parent just given.
bool QRNObjectCELL::AttachMarkerGeometry(NiAVObject* node) {
  NiNode* markers = GetCellChildNode(kMarkerNode);
  if (node == nullptr || markers == nullptr) return false;
  NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty();
  alpha->SetAlphaBlending(true);
  node->AttachProperty(alpha);
  QXEffectShaderStep::PrepareObject(node);
  markers->AttachChild(node);
  node->Update(0.0f);
  return true;
}

NiNode* QRNObjectCELL::CreateLocationMarkerNode(const NiPoint3& point, const NiColorA* colour) {
  if (GetCellChildNode(kMarkerNode) == nullptr) return nullptr;
  const NiColorA shown = colour != nullptr ? *colour : NiColorA(1.0f, 0.0f, 0.0f, 0.5f);
  NiPointer<NiNode> node = new NiNode();
  node->SetName("CellLocationMarker");
  NiPointer<NiTriShape> shape = CreateOctahedronGeometry(kLocationMarkerSize, shown, true);
  if (shape == nullptr) return nullptr;
  // The point goes on the shape, not on the node, so it is read in the space of the cell's marker
  // node.
  shape->SetTranslate(point);
  node->AttachChild(shape);
  // Once attached, the node is held by its parent, which keeps the returned raw pointer valid. If
  // attaching fails, the local pointer frees the node on return.
  if (!AttachMarkerGeometry(node)) return nullptr;
  return node;
}

// The name goes to the octahedron, the node's first child; the node itself stays
// "CellLocationMarker".
NiNode* QRNObjectCELL::AddLocationMarker(const NiPoint3& point, const char* name, const NiColorA* colour) {
  NiNode* node = CreateLocationMarkerNode(point, colour);
  if (node != nullptr && name != nullptr && node->GetChildCount() > 0) node->GetAt(0)->SetName(name);
  return node;
}
