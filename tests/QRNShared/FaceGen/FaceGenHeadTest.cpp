// Building an NPC's head the way the race does: head-part models loaded once
// and copied into the head node, the race morph and the NPC's weight morph
// on the copy's base shape, the skin bound to a skeleton, and the face tint
// texture composited into its nine levels.

#include "tests/QRNShared/FaceGen/FaceGenHeadFixture.h"

#include "QRNShared/QRNForms/Character/RaceDialogState.h"

namespace {

using facegen_head_test::FaceGenHeadTest;

TEST_F(FaceGenHeadTest, TheRaceBuildsTheHeadFromItsPartsMorphedAndTinted) {
  std::vector<VLTHeadPart*> parts;
  m_npc->CollectHeadParts(parts);
  ASSERT_EQ(parts, std::vector<VLTHeadPart*>{m_part});
  ASSERT_TRUE(m_race->BuildFaceGenHead(m_head, m_npc, true, false));
  EXPECT_EQ(m_warnings->Count("Failed to load"), 0);
  auto* node = NiDynamicCast<QXFaceGenNiNode>(static_cast<NiNode*>(m_head));
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetName().c_str(), "QXFaceGenNiNodeSkinned");
  EXPECT_EQ(node->GetFaceGenFlags(), QXFaceGenNiNode::kRotatedLastUpdate);
  NiGeometry* geometry = HeadPartGeometry();
  ASSERT_NE(geometry, nullptr);
  ASSERT_NE(geometry->GetSkinInstance(), nullptr);

  // Vertices: the race morph (z + 4) and the weight morph (x + 2 x (1 - 50 / 100)) on the base, displayed.
  const NiPoint3 first = geometry->GetModelData()->GetVertices()[0];
  EXPECT_FLOAT_EQ(first.x, m_vertices[0].x + 1.0f);
  EXPECT_FLOAT_EQ(first.y, m_vertices[0].y);
  EXPECT_FLOAT_EQ(first.z, m_vertices[0].z + 4.0f);
  EXPECT_FLOAT_EQ(QXFaceGenBaseMorphExtraData::Find(geometry)->GetVertices()[2], m_vertices[0].z + 4.0f);
  // The cached model keeps the unmorphed shape; the head's geometry data is its own.
  QXFaceGenModelPtr model;
  ASSERT_TRUE(QXFaceGenManager::LoadModel("Actors\\SampleHead.nif", nullptr, model, false));
  EXPECT_NE(model->GetGeometry()->GetModelData(), geometry->GetModelData());
  EXPECT_FLOAT_EQ(model->GetGeometry()->GetModelData()->GetVertices()[0].z, m_vertices[0].z);
  EXPECT_EQ(QXFaceGenModelExtraData::Find(geometry)->GetModel()->GetTriData(), model->GetTriData());
  ASSERT_NE(GetHeadMorphData(geometry), nullptr);

  // Textures: the diffuse of the model, the face flag, and a tint of nine levels, grey without layers.
  auto* property = NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  EXPECT_TRUE(property->GetFlag(10));
  auto* face = dynamic_cast<QXLightingShaderMaterialFace*>(property->GetLightingMaterial());
  ASSERT_NE(face, nullptr);
  auto* tint = NiDynamicCast<NiSourceTexture>(static_cast<NiTexture*>(face->m_spTintTexture));
  ASSERT_NE(tint, nullptr);
  EXPECT_STREQ(tint->GetFilename().c_str(), "FaceTint");
  NiPixelData* pixels = tint->GetSourcePixelData();
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->GetNumMipmapLevels(), 9u);
  EXPECT_EQ(pixels->GetWidth(8), 1u);
  const uint8_t* level0 = pixels->GetPixels(0);
  EXPECT_EQ(std::vector<int>(level0, level0 + 4), (std::vector<int>{127, 127, 127, 255}));
  const uint8_t* level8 = pixels->GetPixels(8);
  EXPECT_EQ(std::vector<int>(level8, level8 + 4), (std::vector<int>{127, 127, 127, 255}));
  EXPECT_EQ(m_warnings->Count("race morph"), 0);

  // A second attach of the same part adds nothing; binding puts the skin on the skeleton's bone.
  QXFaceGenManager::AttachHeadPart(m_head, m_part, m_npc, false);
  EXPECT_EQ(m_head->GetChildCount(), 1u);
  NiPointer<NiNode> skeleton = new NiNode;
  NiPointer<NiNode> bone = new NiNode;
  bone->SetName("NPC Head [Head]");
  skeleton->AttachChild(bone);
  node->BindSkinToBones(skeleton, true);
  EXPECT_EQ(geometry->GetSkinInstance()->GetBone(0), static_cast<NiAVObject*>(bone));
  EXPECT_EQ(geometry->GetSkinInstance()->GetRootParent(), static_cast<NiAVObject*>(node));
  NiPointer<NiNode> unrelated = new NiNode;
  node->BindSkinToBones(unrelated, true);
  EXPECT_EQ(m_warnings->Count("Could not find bone \"NPC Head [Head]\" for the head node."), 1);
}

TEST_F(FaceGenHeadTest, WhileTheModelTestRunsTheFaceTakesTheDefaultTint) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  ASSERT_NE(handler, nullptr);
  handler->SetTestingModels(true);
  const bool built = m_race->BuildFaceGenHead(m_head, m_npc, true, false);
  handler->SetTestingModels(false);
  ASSERT_TRUE(built);
  NiGeometry* geometry = HeadPartGeometry();
  ASSERT_NE(geometry, nullptr);
  auto* property = NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty());
  ASSERT_NE(property, nullptr);
  auto* face = dynamic_cast<QXLightingShaderMaterialFace*>(property->GetLightingMaterial());
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(static_cast<NiTexture*>(face->m_spTintTexture),
            static_cast<NiTexture*>(QXShaderManager::GetDefaultTexture("QXShader_DefFacegenEGTMap")));
}

TEST_F(FaceGenHeadTest, MissingRaceMorphsUnskinnedPartsAndOtherRacesAreHandled) {
  // Another race's name is not in the race-morph TRI: reported, the part copied unmorphed.
  m_race->SetEditorID("OtherRace");
  ASSERT_TRUE(m_race->BuildFaceGenHead(m_head, m_npc, false, false));
  ASSERT_NE(HeadPartGeometry(), nullptr);
  EXPECT_FLOAT_EQ(HeadPartGeometry()->GetModelData()->GetVertices()[0].z, m_vertices[0].z);
  EXPECT_EQ(m_warnings->Count("Could not find (and apply) race morph 'OtherRace' in TRI file "
                              "'Actors\\SampleHeadRaces.tri' for geometry SampleFace."),
            1);
  // The attach flag drops the skin and the skinning shader flags.
  NiPointer<NiNode> unskinned;
  ASSERT_TRUE(m_race->BuildFaceGenHead(unskinned, m_npc, false, true));
  m_head = unskinned;
  ASSERT_NE(HeadPartGeometry(), nullptr);
  EXPECT_EQ(HeadPartGeometry()->GetSkinInstance(), nullptr);
  EXPECT_FALSE(NiDynamicCast<QXLightingShaderProperty>(HeadPartGeometry()->GetShaderProperty())->GetFlag(1));
  // A model without a skin is refused; a race without the FaceGen flag builds nothing.
  m_folder.Write("meshes/actors/flat.nif", SampleData::HeadModel("Flat", "textures\\sample\\face.dds", false));
  m_part->SetModelPath("Actors\\Flat.nif");
  ASSERT_TRUE(m_race->BuildFaceGenHead(m_head, m_npc, false, false));
  EXPECT_EQ(m_head->GetChildCount(), 0u);
  EXPECT_EQ(m_warnings->Count("Non-skinned facegen part 'Actors\\Flat.nif'."), 1);
  m_race->SetRaceFlags(0);
  NiPointer<NiNode> none;
  EXPECT_FALSE(m_race->BuildFaceGenHead(none, m_npc, true, false));
  EXPECT_EQ(none, nullptr);
}

TEST_F(FaceGenHeadTest, WithoutTheRaceMorphSettingNoRaceMorphIsAppliedOrMissed) {
  Setting* useRaceMorph = INISettingCollection::GetSingleton()->Find("bUseRaceMorph:FaceGen");
  ASSERT_NE(useRaceMorph, nullptr);
  useRaceMorph->SetBool(false);
  m_race->SetEditorID("OtherRace");
  const bool built = m_race->BuildFaceGenHead(m_head, m_npc, false, false);
  useRaceMorph->SetBool(true);
  ASSERT_TRUE(built);
  ASSERT_NE(HeadPartGeometry(), nullptr);
  EXPECT_FLOAT_EQ(HeadPartGeometry()->GetModelData()->GetVertices()[0].z, m_vertices[0].z);
  EXPECT_EQ(m_warnings->Count("race morph"), 0);
}

TEST_F(FaceGenHeadTest, ARaceAloneBuildsTheHeadOfTheSexItsDialogShows) {
  // Only the race's female head wears the face part.
  ASSERT_TRUE(m_race->AddHeadPart(1, m_part));
  RaceDialogState& dialog = RaceDialogState::Get();
  const uint32_t shown = dialog.m_shownSex;
  dialog.m_shownSex = 0;
  ASSERT_TRUE(m_race->BuildFaceGenHead(m_head, nullptr, false, false));
  EXPECT_EQ(HeadPartGeometry(), nullptr);
  dialog.m_shownSex = 1;
  const bool built = m_race->BuildFaceGenHead(m_head, nullptr, false, false);
  dialog.m_shownSex = shown;
  ASSERT_TRUE(built);
  EXPECT_NE(HeadPartGeometry(), nullptr);
}

TEST_F(FaceGenHeadTest, TheModelCacheKeepsModelsInUseAndTheTintReusesOnlyItsOwnTexture) {
  ASSERT_TRUE(m_race->BuildFaceGenHead(m_head, m_npc, true, false));
  EXPECT_EQ(QXFaceGenManager::GetModels().GetCount(), 1u);
  // The head holds the model: an update keeps it, and its morph TRI keeps its entry.
  QXFaceGenManager::Update();
  EXPECT_EQ(QXFaceGenManager::GetModels().GetCount(), 1u);
  ASSERT_NE(GetHeadMorphData(HeadPartGeometry()), nullptr);
  m_head = nullptr;
  QXFaceGenManager::Update();
  EXPECT_EQ(QXFaceGenManager::GetModels().GetCount(), 0u);

  // The tint texture is rebuilt in place; a texture of another layout is refused and left alone.
  NiPointer<NiTexture> tint;
  ASSERT_TRUE(QXFaceGenManager::BuildFaceTintTexture({}, tint));
  NiTexture* first = tint;
  ASSERT_TRUE(QXFaceGenManager::BuildFaceTintTexture({}, tint));
  EXPECT_EQ(static_cast<NiTexture*>(tint), first);
  NiTexture::FormatPrefs prefs;
  NiPointer<NiTexture> small = NiSourceTexture::CreateFromPixelData(new NiPixelData(4, 4, NiPixelData::kRGBA32), "Small", prefs);
  ASSERT_NE(small, nullptr);
  NiTexture* before = small;
  EXPECT_FALSE(QXFaceGenManager::BuildFaceTintTexture({}, small));
  EXPECT_EQ(static_cast<NiTexture*>(small), before);
}

TEST_F(FaceGenHeadTest, TheNodeAppliesTheAnimationsChangedWeightsInItsSceneUpdate) {
  ASSERT_TRUE(m_race->BuildFaceGenHead(m_head, m_npc, false, false));
  auto* node = NiDynamicCast<QXFaceGenNiNode>(static_cast<NiNode*>(m_head));
  ASSERT_NE(node, nullptr);
  QXFaceGenAnimationData* animation = node->GetAnimationData();
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(node->FindExtraData(NiFixedString("FAD")), static_cast<NiExtraData*>(animation));
  NiGeometry* geometry = HeadPartGeometry();
  ASSERT_NE(geometry, nullptr);
  const float* base = QXFaceGenBaseMorphExtraData::Find(geometry)->GetVertices();
  const auto moved = [&](int axis) { return (&geometry->GetModelData()->GetVertices()[0].x)[axis] - base[axis]; };

  // LookDown 0.3 against LookUp 0.5 shows LookUp by 0.2 only; HeadPitch never
  // morphs; MoodHappy at exactly 1.0 does.
  animation->GetModifierBase().SetValue(8, 0.3f);
  animation->GetModifierBase().SetValue(11, 0.5f);
  animation->GetModifierBase().SetValue(14, 1.0f);
  animation->GetExpressionBase().SetValue(10, 1.0f);
  ASSERT_TRUE(animation->Update(0.1f, false));
  // The owner advanced the animation; without update flag bit 0 the node does not look at it.
  m_head->Update(0.0f, 0);
  EXPECT_FLOAT_EQ(moved(1), 0.0f);
  m_head->Update(0.0f, 1);
  EXPECT_FLOAT_EQ(moved(1), 1.0f + 2.0f);
  EXPECT_TRUE(animation->IsRefreshed());

  // With morphs off a changed face keeps its base shape until an update is requested for one frame.
  node->SetFaceGenFlag(QXFaceGenNiNode::kMorphsOff, true);
  animation->GetModifierBase().SetValue(11, 0.6f);
  ASSERT_TRUE(animation->Update(0.1f, false));
  m_head->Update(0.0f, 1);
  EXPECT_FLOAT_EQ(moved(1), 0.0f);
  node->SetFaceGenFlag(QXFaceGenNiNode::kUpdateRequested, true);
  m_head->Update(0.0f, 1);
  EXPECT_FLOAT_EQ(moved(1), 1.0f + 3.0f);
  EXPECT_FALSE(node->GetFaceGenFlag(QXFaceGenNiNode::kUpdateRequested));
  node->SetFaceGenFlag(QXFaceGenNiNode::kMorphsOff, false);

  // The custom morph bends the displayed vertices: rebuilding twice does not add it up.
  animation->GetCustomBase().SetValue(0, 0.5f);
  ASSERT_TRUE(animation->Update(0.1f, false));
  node->UpdateMorphs(true);
  node->UpdateMorphs(true);
  EXPECT_FLOAT_EQ(moved(0), 1.0f);

  // A node that animates itself advances when its animation asks for it, without flag bit 0.
  QXFaceGenManager::Create();
  node->SetFaceGenFlag(QXFaceGenNiNode::kAnimationUpdate, true);
  animation->GetExpressionBase().SetValue(10, 0.0f);
  animation->GetExpressionBase().SetValue(3, 0.5f);
  animation->SetNodeUpdateRequested(true);
  m_head->Update(0.05f, 0);
  EXPECT_FALSE(animation->IsNodeUpdateRequested());
  EXPECT_EQ(animation->GetDominantExpression(), 3);
  QXFaceGenManager::Destroy();

  // A clone shares the animation data and carries it under its name; the viewer shows the node's state.
  NiPointer<NiObject> clone = node->CloneWithDefaultProcess();
  auto* cloned = NiDynamicCast<QXFaceGenNiNode>(static_cast<NiObject*>(clone));
  ASSERT_NE(cloned, nullptr);
  EXPECT_EQ(cloned->GetAnimationData(), animation);
  EXPECT_EQ(cloned->FindExtraData(NiFixedString("FAD")), static_cast<NiExtraData*>(animation));
  NiViewerStringsArray strings;
  node->GetViewerStrings(&strings);
  EXPECT_NE(std::find(strings.begin(), strings.end(), "bAnimationUpdate = true"), strings.end());
  EXPECT_NE(std::find(strings.begin(), strings.end(), "fLastTime = -1.000"), strings.end());
}

// A chargen morph by name goes through the part's shared model: with the
// model cache emptied, the manager loads the part's model file again (and
// keeps it), and the morph bends the head geometry's base, which the
// displayed vertices then follow.
TEST_F(FaceGenHeadTest, ANamedChargenMorphLoadsThePartsSharedModelAndBendsTheBase) {
  ASSERT_TRUE(m_race->BuildFaceGenHead(m_head, m_npc, true, false));
  NiGeometry* geometry = HeadPartGeometry();
  ASSERT_NE(geometry, nullptr);
  const NiPoint3 before = geometry->GetModelData()->GetVertices()[0];
  FaceGenFileWriter::TriFile chargen = Mesh();
  chargen.diffMorphs = {Move("NoseLong", 1, 500)};
  m_folder.Write("meshes/actors/samplechargen.tri", FaceGenFileWriter::WriteTri(chargen));
  m_part->GetMorph(VLTHeadPart::kChargenMorph).SetModelPath("Actors\\SampleChargen.tri");
  QXFaceGenManager::GetModels().Clear();
  QXFaceGenModelPtr model;
  ASSERT_FALSE(QXFaceGenManager::LoadModel("Actors\\SampleHead.nif", nullptr, model, false));
  QXFaceGenManager::ApplyNamedMorph({m_part}, m_head, m_npc, QXFixedString("NoseLong"), 1.0f);
  ASSERT_TRUE(QXFaceGenManager::LoadModel("Actors\\SampleHead.nif", nullptr, model, false));
  ASSERT_NE(model, nullptr);
  EXPECT_NE(model->GetGeometry(), nullptr);
  EXPECT_EQ(m_warnings->Count("Failed to load"), 0);
  const NiPoint3 after = geometry->GetModelData()->GetVertices()[0];
  EXPECT_FLOAT_EQ(after.x, before.x);
  EXPECT_FLOAT_EQ(after.y, before.y + 5.0f);
  EXPECT_FLOAT_EQ(after.z, before.z);
}

}  // namespace
