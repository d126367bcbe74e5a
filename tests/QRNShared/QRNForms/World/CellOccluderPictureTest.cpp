// An occlusion box placed in a loaded cell, drawn for real (llvmpipe): the
// box marker's occluder joins the cell's portal graph, and the main shadow
// scene node's culling through that graph leaves out what stands behind it.

#include "QXShader/ReadBackTestSupport.h"

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXMain/QXPortalGraph.h"
#include "QXMain/QXPortalGraphEntry.h"
#include "QXShader/QXFadeNode.h"

using namespace ReadBackTest;

namespace {

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

class CellOccluderPictureTest : public ReadBackFixture {
 protected:
  // A rock reference whose 3D is a white box of half-size 10 at centre.
  static QRNObjectREFR* PlaceRock(QRNObjectCELL& cell, QRNForm* base, const NiPoint3& centre, const char* name) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    auto* model = new QXFadeNode();
    model->SetCurrentFade(1.0f);
    model->SetFadedIn(true);
    model->AttachChild(Box(name, centre, 10.0f, "white"));
    reference->Set3D(model, false);
    cell.AddReference(reference);
    return reference;
  }
};

// The camera at the origin looking along +x (screen right is +z), 90 degrees across.
NiPointer<NiCamera> Camera() {
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetViewFrustum(NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 2000.0f, false));
  camera->Update(0.0f);
  return camera;
}

}  // namespace

TEST_F(CellOccluderPictureTest, AnOcclusionBoxPlacedInTheCellHidesTheRockBehindItAndNotTheOneBesideIt) {
  DataFolderScope data;
  data->CreateDefaultObjects();
  // The frame's shaders and textures come from the fixture's folder: it is the working folder again.
  SetCurrentDirectoryA(m_folder.GetPath().c_str());
  QRNForm* marker = QRNBuiltInForms::Get(BuiltInForm::PlaneMarker);
  ASSERT_NE(marker, nullptr);
  QRNBoundObject rock(kFormTypeSTAT);
  // An interior attached under the scene the main node culls.
  NiPointer<NiNode> objects = new NiNode;
  m_node->SetAt(5, objects);
  QRNObjectCELL cell;
  cell.SetInterior(true);
  cell.AttachCell(objects);
  ASSERT_NE(cell.GetPortalGraph(), nullptr);
  ASSERT_EQ(m_node->GetPortalGraph(), cell.GetPortalGraph());
  // One rock straight ahead at 200 (the centre pixel), one ahead to the right (pixel 51, 32).
  PlaceRock(cell, &rock, NiPoint3(200, 0, 0), "behind");
  PlaceRock(cell, &rock, NiPoint3(200, 0, 120), "beside");
  NiPointer<NiCamera> camera = Camera();
  QXCullingProcess process(nullptr);
  process.SetPortalGraphEntry(new QXPortalGraphEntry);
  process.SetDistanceFade(0);  // the rocks stay faded in
  // A frame walks the graph from the outside (the camera is in no room), then culls and draws.
  const auto frame = [&] {
    m_node->Update(0.0f);
    QXShaderManager::PrepareObject(objects, 0, 0);
    return Draw(camera, process, kBlack,
                [&] { m_node->TraversePortals(nullptr, process, process.GetFrustumPlanes(), true, false); });
  };
  std::vector<uint32_t> pixels = frame();
  EXPECT_EQ(At(pixels, 32, 32), kWhite) << "the rock ahead, nothing in front of it";
  EXPECT_EQ(At(pixels, 51, 32), kWhite);
  // A box marker 20 deep and 80 across at 100, between the camera and the first rock.
  auto* box = new QRNObjectREFR();
  box->SetBaseObject(marker);
  box->SetPosition({100.0f, 0.0f, 0.0f});
  box->GetExtraDataList().AddPrimitive(
      VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(10.0f, 40.0f, 40.0f), VLTPrimitive::Colour()));
  box->Set3D(new QXFadeNode(), false);
  cell.AddReference(box);
  pixels = frame();
  EXPECT_EQ(At(pixels, 32, 32), kBlack) << "the rock behind the box is culled";
  EXPECT_EQ(At(pixels, 51, 32), kWhite) << "the rock beside it still draws";
  EXPECT_EQ(At(pixels, 2, 2), kBlack);
  // Moved past the box, the camera sees the rock: the box is judged again
  // from where the camera stands, not by what it hid from the first place.
  camera->SetTranslate(NiPoint3(150.0f, 0.0f, 0.0f));
  camera->Update(0.0f);
  pixels = frame();
  EXPECT_EQ(At(pixels, 32, 32), kWhite) << "the box is behind the camera now";
  camera->SetTranslate(NiPoint3::ZERO);
  camera->Update(0.0f);
  pixels = frame();
  EXPECT_EQ(At(pixels, 32, 32), kBlack) << "back in front of the box, it hides the rock again";
  EXPECT_EQ(At(pixels, 51, 32), kWhite);
  // Taken out of the cell and then released, the box leaves the graph (it
  // used to stay there, freed, for the next frame to read) and hides nothing.
  cell.RemoveReference(box);
  QRNObjectREFR::Release(box);
  EXPECT_EQ(cell.GetPortalGraph()->GetOccluderCount(), 0u);
  pixels = frame();
  EXPECT_EQ(At(pixels, 32, 32), kWhite);
  EXPECT_EQ(At(pixels, 51, 32), kWhite);
  m_node->SetPortalGraph(nullptr);
  cell.DetachCell(false);
  ReleaseReferences(cell);
  m_node->SetAt(5, nullptr);
}
