/*
 * Gives each test a small world in which a race can build a head, then clears it away. SetUp works
 * in layers: message capture, then the shader, model and FaceGen systems, then the linked forms,
 * and last the files those forms name. A test builds into m_head through m_race and reads the
 * result back with HeadPartGeometry, using m_vertices as the unmorphed positions to compare
 * against. TearDown releases the head and the cached models before it shuts down the FaceGen and
 * model databases.
 */
#pragma once
// The fixture of the FaceGen head tests: a race with the FaceGen head flag,
// an NPC "Anna" of that race with one face part whose model, morph TRI and
// race-morph TRI are written as loose files, and the resource, model and
// FaceGen databases those need. Warnings are captured.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <algorithm>
#include <string>
#include <vector>
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QRNShared/FaceGen/QXFaceGenBaseMorphExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenDB.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FaceGen/QXFaceGenModelExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenModelMap.h"
#include "QRNShared/FaceGen/QXFaceGenNiNode.h"
#include "QRNShared/FaceGen/QXFaceGenStaticData.h"
#include "QRNShared/FaceGen/QXFaceGenAnimationData.h"
#include "QRNShared/QRNForms/Character/NPCTintEntry.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/QXStream.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFace.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "tests/QRNShared/DataFilesTestSupport.h"
#include "tests/QXMain/GeometryTestSupport.h"
#include "tests/QXResource/ResourceTestSupport.h"
#include "tools/FaceGen/FaceGenFileWriter.h"
#include "tools/SampleData/SampleHead.h"

namespace facegen_head_test {

using FaceGenFileWriter::TriDiffMorph;
using FaceGenFileWriter::TriFile;

class FaceGenHeadTest : public ResourceTest::ResourceSystemTest {
 protected:
  void SetUp() override {
    ResourceSystemTest::SetUp();
    InitMessageHandler(true, false, true, true, nullptr);
    // Kept before the capture is created, because TearDown deletes both handlers and needs its own
    // pointer to this one.
    m_initial = GetMessageHandler();
    m_warnings = new GeometryTest::WarningCapture;
    QXResource::AddGlobalPath("Data");
    QXStream::RegisterBlockTypes();
    QXShaderSDM::Startup();
    QXShaderManager::RegisterClasses();
    // This setting outlasts the test, so TearDown turns it back to false.
    QXModelDB::SetByName(true);
    QXModelDB::Initialize();
    QXFaceGenDB::Init();
    QXFaceGenStaticData::Create();
    QXFaceGenManager::InstallManager();
    m_data = std::make_unique<DataFolderScope>();
    m_race = new QRNRace();
    m_race->SetFormID(0x951, false);
    // The race morph is looked up by this editor ID, so it has to equal the morph name in
    // sampleheadraces.tri; tests rename the race to provoke a miss.
    m_race->SetEditorID("SampleRace");
    m_race->SetRaceFlags(QRNRace::kFlagFaceGenHead);
    (*m_data)->AddForm(m_race);
    m_npc = new QRNNPC();
    m_npc->SetFormID(0x900, false);
    m_npc->SetEditorID("Anna");
    (*m_data)->AddForm(m_npc);
    m_npc->SetRace(m_race);
    m_part = new VLTHeadPart();
    m_part->SetFormID(0x960, false);
    // The copied geometry is named after this editor ID, not after the shape in the model file,
    // and HeadPartGeometry searches for it.
    m_part->SetEditorID("SampleFace");
    m_part->SetPartType(VLTHeadPart::kFace);
    m_part->SetModelPath("Actors\\SampleHead.nif");
    m_part->GetMorph(VLTHeadPart::kPartTri).SetModelPath("Actors\\SampleHead.tri");
    m_part->GetMorph(VLTHeadPart::kRaceMorph).SetModelPath("Actors\\SampleHeadRaces.tri");
    (*m_data)->AddForm(m_part);
    m_npc->SetHeadPart(m_part, false, false);

    m_vertices = SampleData::HeadVertices();
    m_folder.Write("meshes/actors/samplehead.nif", SampleData::HeadModel("SampleHeadShape", "textures\\sample\\face.dds"));
    // The race morph moves vertex 0 up by 4; SkinnyMorph moves it along x by 2 at full weight.
    TriFile races = Mesh();
    // Axis 2 is z, and 400 x 0.01 = 4.0.
    races.diffMorphs = {Move("SampleRace", 2, 400)};
    m_folder.Write("meshes/actors/sampleheadraces.tri", FaceGenFileWriter::WriteTri(races));
    // The y moves differ in size so that one sum tells which morphs were applied: MoodHappy at 1.0
    // adds 1 and LookUp at 0.2 adds 2, giving 3, while any share of HeadPitch would stand out.
    TriFile morphs = Mesh();
    // Gaze and head modifiers move it along y by 10, 30 and 300 at full weight.
    morphs.diffMorphs = {Move("SkinnyMorph", 0, 200), Move("MoodHappy", 1, 100), Move("LookUp", 1, 1000),
                         Move("LookDown", 1, 3000), Move("HeadPitch", 1, 30000)};
    m_folder.Write("meshes/actors/samplehead.tri", FaceGenFileWriter::WriteTri(morphs));
  }
  void TearDown() override {
    m_head = nullptr;
    QXFaceGenManager::GetModels().Clear();
    m_data.reset();
    QXFaceGenManager::Install({});
    QXFaceGenStaticData::Destroy();
    QXFaceGenDB::Shutdown();
    QXModelDB::Shutdown();
    QXModelDB::SetByName(false);
    delete m_warnings;
    delete m_initial;
    ResourceSystemTest::TearDown();
  }

  TriFile Mesh() const {
    TriFile file;
    for (const NiPoint3& v : m_vertices) file.vertices.insert(file.vertices.end(), {v.x, v.y, v.z});
    return file;
  }
  // A morph moving vertex 0 along axis by delta x 0.01.
  TriDiffMorph Move(const char* name, int axis, int16_t delta) const {
    TriDiffMorph morph;
    morph.name = name;
    morph.scale = 0.01f;
    morph.deltas.assign(3 * m_vertices.size(), 0);
    // Deltas run x, y, z per vertex, so axis 0 to 2 stays on vertex 0 and 3 would already be x of
    // vertex 1. At this scale an int16_t reaches at most 327.67 units.
    morph.deltas[axis] = delta;
    return morph;
  }

  // Null when there is no head, no object of the part's name, or the object is not a geometry;
  // tests use null as the sign that the part was not attached. It searches m_head afresh on each
  // call, so it follows a rebuilt head.
  NiGeometry* HeadPartGeometry() const {
    NiAVObject* object = m_head != nullptr ? m_head->GetObjectByName(NiFixedString("SampleFace")) : nullptr;
    return object != nullptr ? object->IsGeometry() : nullptr;
  }

  MessageHandler* m_initial = nullptr;
  GeometryTest::WarningCapture* m_warnings = nullptr;
  std::unique_ptr<DataFolderScope> m_data;
  QRNRace* m_race = nullptr;
  QRNNPC* m_npc = nullptr;
  VLTHeadPart* m_part = nullptr;
  std::vector<NiPoint3> m_vertices;
  NiPointer<NiNode> m_head;
};

}  // namespace facegen_head_test
