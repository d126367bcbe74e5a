/*
 * Moves terrain geometry between chunk files and editable meshes. Export loads a chunk and writes
 * each shape it finds below the top node as an OBJ and MTL pair next to it. Import runs a modal
 * dialog that gathers the kind of data, a source NIF and a target ZTR, then puts the source's
 * geometry data into the target's land or water shape and saves the target over itself. The
 * dialog's choices live partly in a file-level struct and partly in its controls' texts, and the
 * struct has to be reset before each opening.
 */
#include "Mondrel/HeightMapEditor/TerrainMeshTools.h"

#include <cstdio>
#include <cstring>

#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/QXOBJExporter.h"
#include "QXMain/QXStream.h"

namespace TerrainMeshTools {
namespace {

constexpr char kExportFilter[] = "Terrain Meshes (*.ZTR)\0*.ZTR\0";
constexpr char kInputFilter[] = "Gamebryo NIF (*.NIF)\0*.NIF\0";
constexpr char kOutputFilter[] = "Distant Terrain (*.ZTR)\0*.ZTR\0";
constexpr uint32_t kPathSize = 260;

// What the open import dialog has chosen.
struct ImportChoice {
  int kind = 0;  // 0 none, 1 land, 2 water
  // The chosen names themselves are kept as the texts of the two controls; these flags tell a real
  // choice from whatever text the controls start with.
  bool inputChosen = false;
  bool outputChosen = false;
};
ImportChoice g_import;

// An exact, case-sensitive comparison; an object without a name matches nothing.
bool IsNamed(const NiAVObject* object, const char* name) {
  const char* text = object->GetName().c_str();
  return text != nullptr && std::strcmp(text, name) == 0;
}

// The first tri-shape of object: object itself, else its children depth first.
NiTriShape* FindFirstTriShape(NiObject* object) {
  // Child slots of a node can be empty, and the recursion below passes them on unchecked.
  if (object == nullptr) return nullptr;
  if (auto* shape = NiDynamicCast<NiTriShape>(object)) return shape;
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      if (NiTriShape* shape = FindFirstTriShape(node->GetAt(i))) return shape;
    }
  }
  return nullptr;
}

// The shape of the chunk that the import replaces, or null.
NiTriShape* FindReplacement(NiNode* chunk, bool water) {
  // Looks at the chunk's direct children only. Land is a tri-shape named "land" itself, while
  // water is a node named "water" whose first child is the shape.
  for (uint32_t i = 0; i < chunk->GetArrayCount(); ++i) {
    NiAVObject* child = chunk->GetAt(i);
    if (child == nullptr) continue;
    if (!water && IsNamed(child, "land")) {
      // A child named "land" that is no tri-shape is passed over and the search goes on, whereas
      // the first "water" node below settles the answer even if it is empty.
      if (auto* shape = NiDynamicCast<NiTriShape>(child)) return shape;
    }
    if (water && IsNamed(child, "water")) {
      if (NiNode* node = child->IsNode()) {
        return node->GetArrayCount() > 0 ? NiDynamicCast<NiTriShape>(node->GetAt(0)) : nullptr;
      }
    }
  }
  return nullptr;
}

// Writes the text, cut to fit, and returns false so that callers can report and leave in one
// statement. The buffer must hold kMessageSize + 1 characters.
bool Fail(char* message, const char* text) {
  std::snprintf(message, kMessageSize + 1, "%s", text);
  return false;
}

void ChooseImportFile(HWND dialog, int id, const char* filter, const char* title) {
  char chosen[kPathSize] = {};
  // Cancelling returns before anything is touched, so an earlier choice stays in force.
  if (!QRNDialog::ShowFileDialog(dialog, kTerrainFolder, filter, title, nullptr, nullptr, 0, false, chosen,
                                 sizeof chosen, nullptr)) {
    return;
  }
  SetDlgItemTextA(dialog, id, chosen);
  (id == kInputMesh ? g_import.inputChosen : g_import.outputChosen) = true;
}

// Checks the choices, rebuilds both full paths from the control texts and does the replacement.
// The dialog ends only on success; after any error it stays open with its choices kept, so the
// user can correct one and try again.
void RunImport(HWND dialog) {
  if (g_import.kind == 0) {
    MessageBoxA(dialog, "Please pick the type of mesh data to replace and then try again.", "Error", MB_OK);
    return;
  }
  if (!g_import.inputChosen || !g_import.outputChosen) {
    MessageBoxA(dialog, "Make sure to fill in both mesh parameters and then try again.", "Error", MB_OK);
    return;
  }
  char input[kPathSize] = {};
  char output[kPathSize] = {};
  GetDlgItemTextA(dialog, kInputMesh, input, sizeof input);
  GetDlgItemTextA(dialog, kOutputMesh, output, sizeof output);
  char inputPath[kPathSize + sizeof kTerrainFolder];
  char outputPath[kPathSize + sizeof kTerrainFolder];
  std::snprintf(inputPath, sizeof inputPath, "Data\\Meshes\\Terrain\\%s", input);
  std::snprintf(outputPath, sizeof outputPath, "Data\\Meshes\\Terrain\\%s", output);
  char message[kMessageSize + 1] = {};
  if (ReplaceTerrainMeshData(message, inputPath, outputPath, g_import.kind == 2)) {
    MessageBoxA(dialog, "Terrain mesh updated successfully.", "Success!", MB_OK);
    EndDialog(dialog, IDOK);
    return;
  }
  MessageBoxA(dialog, message, "Import/update failed.", MB_OK);
}

}  // namespace
}  // namespace TerrainMeshTools

// Returns the number of shapes written, 0 when the file cannot be loaded or holds no usable shape,
// and -1 when an export fails, with the exporter's message in error if the caller passed one.
int32_t TerrainMeshTools::ExportTerrainMeshFile(const char* path, std::string* error) {
  QXStream stream;
  if (path == nullptr || !stream.LoadFromFile(path) || stream.GetObjectCount() == 0) return 0;
  NiNode* top = stream.GetObjectAt(0) != nullptr ? stream.GetObjectAt(0)->IsNode() : nullptr;
  // Cuts off a four-character extension such as ".ZTR"; a path shorter than that gives an empty
  // base.
  const std::string base = std::string(path).substr(0, std::strlen(path) >= 4 ? std::strlen(path) - 4 : 0);
  int32_t exported = 0;
  for (uint32_t i = 0; top != nullptr && i < top->GetArrayCount(); ++i) {
    NiAVObject* child = top->GetAt(i);
    if (child == nullptr) continue;
    NiObject* geometry = child->IsGeometry();
    // A child that is not geometry itself may be a node wrapping it, as water is, so its first
    // child is tried.
    if (geometry == nullptr) {
      NiNode* node = child->IsNode();
      NiAVObject* first = node != nullptr && node->GetArrayCount() > 0 ? node->GetAt(0) : nullptr;
      geometry = first != nullptr ? first->IsGeometry() : nullptr;
    }
    auto* shape = NiDynamicCast<NiTriBasedGeom>(geometry);
    if (shape == nullptr) continue;
    // The name comes from the direct child even when the geometry lies one level deeper. For
    // "a.ZTR" the shapes under "land" and "water" go to "a.land.obj" and "a.water.obj".
    const char* name = child->GetName().c_str();
    const std::string stem = base + "." + (name != nullptr ? name : "");
    // A fresh exporter for every shape: nothing of the last one carries over.
    QXOBJExporter exporter;
    if (!exporter.Export(shape, (stem + ".obj").c_str(), (stem + ".mtl").c_str())) {
      if (error != nullptr) *error = exporter.GetMessage();
      // The first failure ends the whole export; files written for earlier shapes are not removed
      // here.
      stream.RemoveAllObjects();
      return -1;
    }
    ++exported;
  }
  stream.RemoveAllObjects();
  return exported;
}

void TerrainMeshTools::ExportTerrainMesh(HWND owner) {
  char chosen[kPathSize] = {};
  if (!QRNDialog::ShowFileDialog(owner, kTerrainFolder, kExportFilter, "Select mesh to export.", nullptr, nullptr, 0,
                                 false, chosen, sizeof chosen, nullptr)) {
    return;
  }
  // The dialog's answer is taken as relative to the terrain folder, so the folder is put in front
  // again.
  const std::string path = std::string(kTerrainFolder) + chosen;
  std::string error;
  const int32_t exported = ExportTerrainMeshFile(path.c_str(), &error);
  if (exported < 0) {
    MessageBoxA(owner, error.c_str(), "Export Failed", MB_OK);
  } else if (exported == 0) {
    MessageBoxA(owner, "Couldn't find terrain data in file.", "Export Failed", MB_OK);
  } else {
    MessageBoxA(owner, "Export successful.", "Success", MB_OK);
  }
}

// Returns false at once for a null message; on every other way out message holds a text, "No
// error." on success. All loading and searching comes before the save, so a failure there leaves
// the output file as it was.
bool TerrainMeshTools::ReplaceTerrainMeshData(char* message, const char* inputPath, const char* outputPath,
                                              bool water) {
  if (message == nullptr) return false;
  QXStream input;
  if (inputPath == nullptr || !input.LoadFromFile(inputPath) || input.GetObjectCount() == 0 ||
      input.GetObjectAt(0) == nullptr) {
    return Fail(message, "Unable to load input trishape.");
  }
  // The smart pointer has to take its reference before the stream lets go of its objects on the
  // next line; a plain pointer could be left pointing at a destroyed shape.
  NiPointer<NiTriShape> source = FindFirstTriShape(input.GetObjectAt(0));
  input.RemoveAllObjects();
  if (source == nullptr) return Fail(message, "Import mesh contains no trishapes.");
  QXStream output;
  NiNode* chunk = nullptr;
  if (outputPath != nullptr && output.LoadFromFile(outputPath) && output.GetObjectCount() > 0 &&
      output.GetObjectAt(0) != nullptr) {
    chunk = output.GetObjectAt(0)->IsNode();
  }
  if (chunk == nullptr) return Fail(message, "Unable to load output trishape.");
  // A plain pointer is enough here, because the output stream keeps the chunk's objects until the
  // function returns.
  NiTriShape* target = FindReplacement(chunk, water);
  if (target == nullptr) return Fail(message, "Unable to find replacement object in output trishape.");
  NiGeometryData* data = source->GetModelData();
  target->SetModelData(data);
  if (data != nullptr) {
    data->MarkAsChanged();
    target->GetModelData()->SetBound(data->GetBound());
  }
  // Writes back to the path it was loaded from. The path cannot be null at this point, since chunk
  // would then have stayed null and ended the function above.
  if (!output.SaveToFile(outputPath)) {
    std::snprintf(message, kMessageSize + 1, "Unable to save %s.", outputPath);
    return false;
  }
  std::snprintf(message, kMessageSize + 1, "%s", "No error.");
  return true;
}

void TerrainMeshTools::OpenTerrainMeshImport(HWND owner) {
  // Clears what the last run chose; otherwise OK could pass its checks with choices that the new
  // dialog does not show.
  g_import = ImportChoice();
  DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kImportResource), owner, &TerrainMeshImportProc, 0);
}

INT_PTR CALLBACK TerrainMeshTools::TerrainMeshImportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_COMMAND:
      // Picking a kind or a file just records the choice; nothing is loaded or changed until OK.
      switch (LOWORD(wParam)) {
        case kLand:
          g_import.kind = 1;
          return TRUE;
        case kWater:
          g_import.kind = 2;
          return TRUE;
        case kInputMesh:
          ChooseImportFile(dialog, kInputMesh, kInputFilter, "Select mesh to import.");
          return TRUE;
        case kOutputMesh:
          ChooseImportFile(dialog, kOutputMesh, kOutputFilter, "Select ZTR to update.");
          return TRUE;
        case IDOK:
          RunImport(dialog);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    case WM_CLOSE:
      // The dialog is modal, so it has to be ended with EndDialog, which lets DialogBoxParamA
      // return.
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}
