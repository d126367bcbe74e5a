// The LOD tools of the world LOD settings (40557) in the real editor, on the
// sample data: the object statistics written to objstats.txt, the mesh
// debugger validating the sample barrel, and a terrain chunk exported to OBJ
// files and updated through the import dialog.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXMain/QXStream.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Runs the editor as a separate scripted session and judges it by the files it leaves behind. Each
// test prepares a data folder, joins one script of "|"-separated lines, and hands it over whole,
// so nothing can be checked while the editor is running. Control texts and message boxes are
// therefore logged to files in the temporary folder and compared after the editor has ended.
// Dialogs are addressed by their window captions, so these strings must match the captions
// exactly.
const std::string kDialog = "世界细节层次设置";
const std::string kDebugger = "网格调试";
const std::string kImport = "Custom Terrain Mesh Import";

// Builds a script line that ends in a file path, for example "text|", the caption, "|5505|" and
// the path of status.txt. The closing line break is part of the result, so steps can be joined
// with +.
std::string Step(const std::string& verb, const std::string& window, int id, const std::filesystem::path& path) {
  return verb + "|" + window + "|" + std::to_string(id) + "|" + path.string() + "\n";
}

// A chunk of land only: "chunk" holding the two-triangle shape "land" (or, as an input model, "rock").
void WriteSquare(const std::filesystem::path& path, bool chunk, float z) {
  // A flat square at height z. The two triangles share the diagonal from vertex 0 to vertex 3 and
  // together cover it; vertex 3, at (10, 10, z), is the one looked up after the import.
  const NiPoint3 vertices[4] = {{0, 0, z}, {10, 0, z}, {0, 10, z}, {10, 10, z}};
  const uint16_t triangles[6] = {0, 1, 3, 0, 3, 2};
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(4, vertices, nullptr, nullptr, nullptr, 0);
  data->SetTriangles(2, triangles);
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  // The differing names let the import test tell whether only the geometry was taken over or the
  // whole shape.
  shape->SetName(chunk ? "land" : "rock");
  NiNodePtr root = new NiNode();
  root->SetName(chunk ? "chunk" : "model");
  root->AttachChild(shape);
  std::filesystem::create_directories(path.parent_path());
  QXStream stream;
  stream.InsertObject(root);
  ASSERT_TRUE(stream.SaveToFile(path.string().c_str()));
  stream.RemoveAllObjects();
}

}  // namespace

TEST(LODToolsProgram, StatisticsGoToObjstatsAndTheMeshDebuggerValidatesTheSampleBarrel) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string click = "click|" + kDialog + "|";
  // Message 273 is WM_COMMAND, sent for 5733 while no worldspace is chosen, which brings up the
  // error box. The same command is then clicked with entry 1 selected. A "filedialog" line stands
  // before the click that opens the file dialog, so its answer is ready in time. The "untilfind"
  // lines wait for the debugger's results before the texts are saved.
  const std::string script =
      "boxes|yes\n" + LoadMasterScript() + "boxlog|" + (root / "boxes.txt").string() + "\n" + "command|" + main +
      "|40557\n" + "wait|" + kDialog + "\n" +
      // Without a worldspace, then with the sample one.
      "message|" + kDialog + "|0|273|5733|0\n" + "select|" + kDialog + "|2446|1\n" + click + "5733\n" +
      "filedialog|" + (root / "Data" / "Meshes" / "Sample" / "Barrel.nif").string() + "\n" + click + "1021\n" +
      "wait|" + kDebugger + "\n" + "untilfind|" + kDebugger + "|5505|Mesh |60\n" +
      "untilfind|" + kDebugger + "|5511|Verts: |10\n" + Step("text", kDebugger, 5505, root / "status.txt") +
      Step("text", kDebugger, 5511, root / "counts.txt") + Step("text", kDebugger, 5506, root / "stages.txt") +
      "click|" + kDebugger + "|1036\n" + "gone|" + kDebugger + "\n" + "close|" + kDialog + "\n" + "gone|" +
      kDialog + "\n" + "close|" + main + "\n";
  // Everything below reads files the session wrote, so a failed run ends the test here and prints
  // the logged boxes and warnings.
  ASSERT_EQ(RunEditorWithScript(root, script), 0)
      << ReadWholeFile(root / "boxes.txt") << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"),
            "Error|Pick a worldspace first!\nOperation Complete|Stats written to objstats.txt\n");
  // The sample worldspace places one barrel, whose static has distant LOD
  // (the 24 corners of its LOD box at levels 1 and 2), and its one tree.
  EXPECT_EQ(ReadWholeFile(root / "objstats.txt"),
            "\nTotal refs with LOD: 1\nTotal verts of LOD at level 2: 24\nTotal trees with LOD: 1\n\n"
            "'SampleSTAT' (00000822)\n   - 1 references.\n   - LOD 1: Sample\\BarrelLOD.nif (24 vertices)\n"
            "   - LOD 2: Sample\\BarrelLOD.nif (24 vertices)\n  - TOTAL COST at level 2: 24 vertices\n");
  // The barrel is one closed box: 8 corners once welded, 12 facets, nothing open.
  EXPECT_EQ(ReadWholeFile(root / "status.txt"), "Mesh appears to be valid.  Congratulations!");
  // The figures fit a closed box: 12 triangles have 36 sides, shared in pairs they make 18 edges,
  // and 8 - 18 + 12 = 2.
  EXPECT_EQ(ReadWholeFile(root / "counts.txt"), "Verts: 8\nFacets: 12\n\nOpen edges: 0\nBowtie verts: 0\n\nErrors: 0\n");
  EXPECT_EQ(ReadWholeFile(root / "stages.txt"), "1");
}

TEST(LODToolsProgram, AChunkExportsToObjFilesAndTheImportDialogReplacesItsLand) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::filesystem::path terrain = root / "Data" / "Meshes" / "Terrain";
  // The two inputs have the same outline and differ in height, 0 against 50, so the z value alone
  // tells which one a vertex came from.
  WriteSquare(terrain / "Sample" / "Sample.4.0.0.ZTR", true, 0.0f);
  WriteSquare(terrain / "Edited.nif", false, 50.0f);
  const std::string& main = kMainWindowCaption;
  const std::string click = "click|" + kDialog + "|";
  const std::string pick = "click|" + kImport + "|";
  const std::string chunk = (terrain / "Sample" / "Sample.4.0.0.ZTR").string();
  // The export (1022) runs before the import dialog (1023) opens. In that dialog button 1 is
  // pressed four times: with nothing chosen, with a type but no files, with both files but a type
  // the chunk does not hold, and finally with 5414, which fits the land.
  const std::string script =
      "boxes|yes\n" + LoadMasterScript() + "boxlog|" + (root / "boxes.txt").string() + "\n" + "command|" + main +
      "|40557\n" + "wait|" + kDialog + "\n" + "filedialog|" + chunk + "\n" + click + "1022\n" + click + "1023\n" +
      "wait|" + kImport + "\n" + pick + "1\n" + pick + "1229\n" + pick + "1\n" + "filedialog|" +
      (terrain / "Edited.nif").string() + "\n" + pick + "5715\n" + "filedialog|" + chunk + "\n" + pick + "5716\n" +
      "untilfind|" + kImport + "|5716|Sample.4.0.0|10\n" + Step("text", kImport, 5716, root / "output.txt") + pick + "1\n" + pick + "5414\n" + pick + "1\n" + "gone|" +
      kImport + "\n" + "close|" + kDialog + "\n" + "gone|" + kDialog + "\n" + "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0)
      << ReadWholeFile(root / "boxes.txt") << ReadWholeFile(root / "EditorWarnings.txt");
  // One line for each box in the order they appeared: the export, then the four presses of button
  // 1. The three refusals leave the dialog open for the next try.
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"),
            "Success|Export successful.\n"
            "Error|Please pick the type of mesh data to replace and then try again.\n"
            "Error|Make sure to fill in both mesh parameters and then try again.\n"
            "Import/update failed.|Unable to find replacement object in output trishape.\n"
            "Success!|Terrain mesh updated successfully.\n");
  // The chosen output is displayed relative to the Terrain folder, not as the full path that was
  // picked.
  EXPECT_EQ(ReadWholeFile(root / "output.txt"), "Sample\\Sample.4.0.0.ZTR");
  const std::string obj = ReadWholeFile(terrain / "Sample" / "Sample.4.0.0.land.obj");
  // Height 0 shows the export holds the land as it was before the import. The search text includes
  // the \r\n that ends the line.
  EXPECT_NE(obj.find("v 10.000000 10.000000 0.000000\r\n"), std::string::npos) << obj;
  EXPECT_TRUE(std::filesystem::exists(terrain / "Sample" / "Sample.4.0.0.land.mtl"));
  // The chunk's land now lies at the edited model's height.
  QXStream stream;
  // Loaded again from disk, since the editor updated the chunk in its own process and in place.
  ASSERT_TRUE(stream.LoadFromFile(chunk.c_str()));
  auto* top = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  ASSERT_NE(top, nullptr);
  auto* land = NiDynamicCast<NiTriShape>(top->GetAt(0));
  ASSERT_NE(land, nullptr);
  EXPECT_STREQ(land->GetName().c_str(), "land");
  // Vertex 3 was (10, 10, 0). The shape is still called "land" although the edited model's was
  // "rock", so the geometry was replaced inside the existing shape.
  EXPECT_EQ(land->GetModelData()->GetVertices()[3], NiPoint3(10, 10, 50));
  stream.RemoveAllObjects();
}
