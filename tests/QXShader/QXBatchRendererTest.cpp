// Filing and drawing order of render passes: technique, sub-list, material
// address, last filed first; pass groups by pass type; the merge of two
// batch renderers; grouping entries; the sound reactions to misuse.

#include "ShaderTestSupport.h"

#include <algorithm>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "QXCore/QXThreadRecord.h"
#include "QXShader/QXBatchRenderer.h"

using namespace ShaderTest;

namespace {

// Each pass made here belongs to the list of its own property, and the fixture keeps the shapes
// and properties alive until TearDown, so tests can work with raw pass pointers.
class BatchRendererTest : public ShaderFixture {
 protected:
  void SetUp() override {
    ShaderFixture::SetUp();
    m_shader = new RecordingShader;
  }
  void TearDown() override {
    // The lists hang off the properties, so the passes are freed while the properties still exist.
    // A test must have drawn or cleared its passes by now, or a renderer would still have them
    // filed.
    for (auto& entry : m_properties) QXShaderProperty::FreeRenderPasses(entry->GetRenderPassList());
    m_properties.clear();
    m_shapes.clear();
    ShaderFixture::TearDown();
  }
  // A shape and property with one pass of technique; the shape is named name.
  QXRenderPass* MakePass(const char* name, uint32_t technique, QXShaderMaterial* material = nullptr) {
    NiPointer<NiTriShape> shape = MakeShape(name);
    NiPointer<TestProperty> property = new TestProperty;
    if (material != nullptr) property->SetMaterial(material);
    shape->SetShaderProperty(property);
    QXRenderPass* pass =
        QXShaderProperty::AddRenderPass(property->GetRenderPassList(), m_shader, property, shape, technique, 0);
    // The caller gets only the raw pass, so the fixture holds the shape and the property; TearDown
    // also needs the property to reach the list.
    m_shapes.push_back(shape);
    m_properties.push_back(property);
    return pass;
  }
  // Picks the geometry entries out of the call log by their leading G and strips it, keeping the
  // order: "G1b" becomes "1b".
  std::vector<std::string> Geometries() const {
    std::vector<std::string> names;
    for (const std::string& call : Calls()) {
      if (call[0] == 'G') names.push_back(call.substr(1));
    }
    return names;
  }

  NiPointer<RecordingShader> m_shader;
  std::vector<NiPointer<NiTriShape>> m_shapes;
  std::vector<NiPointer<TestProperty>> m_properties;
};

}  // namespace

TEST_F(BatchRendererTest, PassesDrawByMaterialAddressAndTheLastFiledOfAMaterialFirst) {
  QXShaderMaterial* materials[3] = {SharedMaterial(101), SharedMaterial(102), SharedMaterial(103)};
  // Addresses differ from run to run, so the passes are named after sorting; the expected order
  // then holds wherever the materials were allocated.
  std::sort(materials, materials + 3);  // by address: materials[0] lowest
  QXBatchRenderer renderer(QXBatchRenderer::kCreateMain);
  // Filed with the materials at addresses 3, 1, 2 (and a second pass of 1).
  renderer.RegisterPass(MakePass("3", 100, materials[2]), 100);
  renderer.RegisterPass(MakePass("1", 100, materials[0]), 100);
  renderer.RegisterPass(MakePass("2", 100, materials[1]), 100);
  renderer.RegisterPass(MakePass("1b", 100, materials[0]), 100);
  renderer.RenderPasses(0, 0, 0);
  // Pass 1b was filed last of all but shares the lowest material with 1, so it comes before 1, and
  // both come before 2 and 3.
  EXPECT_EQ(Geometries(), (std::vector<std::string>{"1b", "1", "2", "3"}));
  // One technique begin, one material set-up per material.
  EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "T100"), 1);
  // Four passes give three set-ups, because 1b and 1 are drawn one after the other with the same
  // material.
  EXPECT_EQ(std::count_if(Calls().begin(), Calls().end(), [](const std::string& c) { return c[0] == 'M'; }), 3);
  EXPECT_EQ(renderer.GetTechniqueCount(), 0u);  // cleared after drawing
  for (QXShaderMaterial* m : materials) QXShaderMaterialCache::Release(m);
}

TEST_F(BatchRendererTest, SubListsFollowTwoSidedAlphaTestAndNoTransparencyMultisampling) {
  struct Case {
    bool twoSided;
    bool alphaTest;
    bool noMultisampling;
    uint32_t subList;
  };
  // Alpha test counts 1 and two-sided counts 2, so both together give sub-list 3. No multisampling
  // overrides them: the last three rows all give 4, whatever the other flags say.
  const Case cases[] = {{false, false, false, 0}, {false, true, false, 1}, {true, false, false, 2},
                        {true, true, false, 3},   {false, false, true, 4}, {true, false, true, 4},
                        {true, true, true, 4}};
  for (const Case& c : cases) {
    QXRenderPass* pass = MakePass("p", 7);
    // A fresh pass is made for each case, so flags and alpha properties do not carry over from the
    // row before.
    pass->m_pShaderProperty->SetFlag(36, c.twoSided);
    pass->m_pShaderProperty->SetFlag(54, c.noMultisampling);
    if (c.alphaTest) {
      NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
      // Bit 0x200 turns the alpha test on; the blending bit stays clear, so only the test can
      // affect the choice of sub-list.
      alpha->SetFlags(0x200);
      pass->m_pGeometry->AttachProperty(alpha);
    }
    EXPECT_EQ(QXBatchRenderer::GetSubList(pass), c.subList);
  }
}

TEST_F(BatchRendererTest, TechniquesDrawAscendingAndLowestZeroMeansOne) {
  QXBatchRenderer renderer(QXBatchRenderer::kCreateMain);
  renderer.RegisterPass(MakePass("high", 0x4A801875u), 0x4A801875u);
  renderer.RegisterPass(MakePass("past", 0x4A801876u), 0x4A801876u);
  renderer.RegisterPass(MakePass("five", 5), 5);
  renderer.RegisterPass(MakePass("one", 1), 1);
  // Zeros for the range mean techniques 1 up to and including 0x4A801875. The pass one above that
  // bound is neither drawn nor removed.
  renderer.RenderPasses(0, 0, 0);
  EXPECT_EQ(Geometries(), (std::vector<std::string>{"one", "five", "high"}));
  EXPECT_EQ(renderer.GetTechniqueCount(), 1u);  // 0x4A801876 stays
  // The pass named "past" is still filed, so it is taken out before the renderer goes out of scope
  // and TearDown frees the pass.
  renderer.Clear(false);
}

TEST_F(BatchRendererTest, TwoRenderersMergeBySmallestTechniqueAndATieDrawsTheSecondFirst) {
  QXShaderAccumulator accumulator(QXBatchRenderer::kCreateMain, 2);
  ASSERT_EQ(accumulator.GetBatchRendererCount(), 2u);
  accumulator.GetBatchRenderer(0)->RegisterPass(MakePass("first5", 5), 5);
  accumulator.GetBatchRenderer(0)->RegisterPass(MakePass("first3", 3), 3);
  accumulator.GetBatchRenderer(1)->RegisterPass(MakePass("second3", 3), 3);
  // The merge compares the lowest technique left in each renderer: 3 against 3 is a tie and the
  // second renderer goes first, then the first renderer's 3, then its 5. Drawn techniques are
  // removed, so the range is empty afterwards.
  accumulator.RenderBatches(1, 10, 0, -1);
  EXPECT_EQ(Geometries(), (std::vector<std::string>{"second3", "first3", "first5"}));
  EXPECT_FALSE(accumulator.HasPassesInRange(1, 10));
}

TEST_F(BatchRendererTest, PassTypesFileIntoTheirGroups) {
  struct Case {
    uint8_t type;
    int32_t group;
    bool atFront;
  };
  // Types 0, 9 and 11 have no group of their own (-1), and type 1 gives the separate value -2.
  // Only types 2 and 17 ask for the front of their group; 16 and 17 share group 18 and differ just
  // in that.
  const Case cases[] = {{0, -1, false}, {1, -2, false}, {2, 3, true},   {3, 4, false},  {4, 7, false},
                        {5, 8, false},  {6, 0, false},  {7, 1, false},  {8, 9, false},  {9, -1, false},
                        {10, 14, false}, {11, -1, false}, {12, 15, false}, {13, 16, false}, {14, 10, false},
                        {15, 17, false}, {16, 18, false}, {17, 18, true}};
  for (const Case& c : cases) {
    // Starts as the opposite of the expected answer, so a call that leaves the flag unwritten
    // fails the check.
    bool front = !c.atFront;
    EXPECT_EQ(QXShaderAccumulator::GetGroupForPassType(c.type, &front), c.group) << int(c.type);
    EXPECT_EQ(front, c.atFront) << int(c.type);
  }
  // The main rule files them there: type 6 into list group 0, 16 then 17 into 18 (17 in front).
  QXShaderManager::SetShader(QXShaderManager::kEffectShader, m_shader);
  QXShaderAccumulator accumulator(QXBatchRenderer::kCreateMain, 1);
  QXRenderPass* six = MakePass("six", 9);
  six->m_ucPassType = 6;
  QXRenderPass* sixteen = MakePass("sixteen", 9);
  sixteen->m_ucPassType = 16;
  QXRenderPass* seventeen = MakePass("seventeen", 9);
  seventeen->m_ucPassType = 17;
  QXRenderPass* none = MakePass("none", 0);
  // RegisterObject returns true for the object with technique 0 as well, so its result does not
  // tell whether a pass was filed; the in-use count and the statistics do.
  for (QXRenderPass* pass : {six, sixteen, seventeen, none}) EXPECT_TRUE(accumulator.RegisterObject(pass->m_pGeometry));
  QXBatchRenderer* renderer = accumulator.GetBatchRenderer();
  EXPECT_EQ(renderer->GetGroup(0)->m_pHead, six);
  EXPECT_EQ(renderer->GetGroup(18)->m_pHead, seventeen);
  // Type 17 was registered after type 16 but went in at the head, which pushes 16 to the tail.
  EXPECT_EQ(renderer->GetGroup(18)->m_pTail, sixteen);
  EXPECT_EQ(none->m_ucInUse, 0);  // technique 0: neither filed nor counted
  EXPECT_EQ(accumulator.GetStatistics().m_uiPassesRegistered, 3u);
  // Unfiles the passes without drawing them, which brings their in-use counts back to 0 before
  // TearDown frees them.
  accumulator.ClearAll(true);
  EXPECT_EQ(six->m_ucInUse, 0);
}

// A shape drawn with a linked object's further passes.
class LinkedTriShape : public NiTriShape {
 public:
  // Holds a reference to the linked object, since GetLinkedObject hands out a raw pointer.
  LinkedTriShape(NiTriShapeData* data, NiAVObject* linked) : NiTriShape(data), m_linked(linked) {}
  NiAVObject* GetLinkedObject() const override { return m_linked; }

 private:
  NiPointer<NiAVObject> m_linked;
};

TEST_F(BatchRendererTest, ALinkedObjectsPassesGoToTheFrontOfGroupTwoAsTypeEleven) {
  QXShaderManager::SetShader(QXShaderManager::kEffectShader, m_shader);
  QXShaderAccumulator accumulator(QXBatchRenderer::kCreateMain, 1);
  // The linked object's property has one pass of its own (type 0).
  NiPointer<NiTriShape> linked = MakeShape("over");
  NiPointer<TestProperty> linkedProperty = new TestProperty;
  linked->SetShaderProperty(linkedProperty);
  NiPointer<NiTriShape> plain = MakeShape("linked");
  // Built on the model data of the plain shape, because MakeShape can only make an ordinary
  // NiTriShape.
  NiPointer<LinkedTriShape> shape =
      new LinkedTriShape(static_cast<NiTriShapeData*>(plain->GetModelData()), linked);
  NiPointer<TestProperty> property = new TestProperty;
  shape->SetShaderProperty(property);
  QXRenderPass* own = QXShaderProperty::AddRenderPass(property->GetRenderPassList(), m_shader, property, shape, 9, 0);
  // This pass sits in the linked property's list but has the outer shape as its geometry: the
  // linked object supplies the passes and the shape is what gets drawn.
  QXRenderPass* over =
      QXShaderProperty::AddRenderPass(linkedProperty->GetRenderPassList(), m_shader, linkedProperty, shape, 9, 0);
  // These properties did not come from MakePass, so they are added by hand for TearDown to free
  // their passes.
  m_properties.push_back(property);
  m_properties.push_back(linkedProperty);
  EXPECT_TRUE(accumulator.RegisterObject(shape));
  // Registering the outer shape alone makes the accumulator ask the linked property, once, and
  // change its pass from type 0 to 11. The shape's own pass keeps type 0.
  EXPECT_EQ(linkedProperty->m_asked, 1);
  EXPECT_EQ(over->m_ucPassType, 11);
  QXBatchRenderer* renderer = accumulator.GetBatchRenderer();
  // Group 2 files by technique (batch mode) or in order (list mode, at the front).
  const QXBatchRenderer::PassGroup* group = renderer->GetGroup(2);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(over->m_ucInUse, 1);
  // Only a list-mode group has a head that can be compared; in batch mode the pass is filed inside
  // the sub-renderer, so its presence there is the most that is checked.
  if (group->IsListMode()) {
    EXPECT_EQ(group->m_pHead, over);
  } else {
    EXPECT_NE(group->m_pSubRenderer, nullptr);
  }
  EXPECT_EQ(own->m_ucPassType, 0);
  EXPECT_EQ(accumulator.GetStatistics().m_uiPassesRegistered, 2u);
  accumulator.ClearAll(true);
}

TEST_F(BatchRendererTest, WithDecalsOffADecalPropertyIsNotAskedForPasses) {
  QXShaderAccumulator accumulator(QXBatchRenderer::kCreateMain, 1);
  QXRenderPass* pass = MakePass("decal", 9);
  auto* property = static_cast<TestProperty*>(pass->m_pShaderProperty);
  // Flag 26 marks the property as a decal, which is what the accumulator's decal switch looks at.
  property->SetFlag(26, true);
  accumulator.m_bDecalsOn = false;
  // A skipped decal still returns true, so the count of requests to the property is what shows
  // that it was left out.
  EXPECT_TRUE(accumulator.RegisterObject(pass->m_pGeometry));
  EXPECT_EQ(property->m_asked, 0);
  accumulator.m_bDecalsOn = true;
  // The same object can be registered again without a double registration, because the first
  // attempt filed nothing.
  EXPECT_TRUE(accumulator.RegisterObject(pass->m_pGeometry));
  EXPECT_EQ(property->m_asked, 1);
  accumulator.ClearAll(true);
}

TEST_F(BatchRendererTest, RegisteringTwiceAndClearingARegisteredPassAreReportedAndRepaired) {
  QXBatchRenderer renderer(QXBatchRenderer::kCreateMain);
  QXRenderPass* pass = MakePass("p", 4);
  QXRenderPass* other = MakePass("q", 4);
  renderer.RegisterPass(pass, 4);
  renderer.RegisterPass(other, 4);
  // The pass is already filed under technique 4 with another in front of it. Linking it a second
  // time would corrupt the chain, so the call must report and leave the list usable.
  renderer.RegisterPass(pass, 4);
  EXPECT_EQ(m_reports.Count("Render pass is being registered twice"), 1);
  // Clearing the still-registered pass unlinks it first.
  pass->Clear();
  EXPECT_EQ(m_reports.Count("Clearing a render pass that is still registered with a batch renderer."), 1);
  // Clearing has to bring the in-use count back to 0 even after the repeated registration, so the
  // duplicate must not leave an extra count behind.
  EXPECT_EQ(pass->m_ucInUse, 0);
  renderer.RenderPasses(0, 0, 0);
  // With p unlinked, q is still reachable and is drawn exactly once, so the repair kept the rest
  // of the chain whole.
  EXPECT_EQ(Geometries(), (std::vector<std::string>{"q"}));
}

TEST_F(BatchRendererTest, AddRenderPassWithFiveLightsReportsAndKeepsFour) {
  NiPointer<TestProperty> property = new TestProperty;
  NiPointer<NiTriShape> shape = MakeShape("lit");
  // These are made-up addresses that serve only as identities; code on this path may store and
  // compare them but must not dereference them.
  QXLight* lights[5] = {reinterpret_cast<QXLight*>(0x10), reinterpret_cast<QXLight*>(0x20),
                        reinterpret_cast<QXLight*>(0x30), reinterpret_cast<QXLight*>(0x40),
                        reinterpret_cast<QXLight*>(0x50)};
  // The count says five while four lights are passed, and a pass holds at most four. The count is
  // cut to 4 after the report, and the pass is still created.
  QXRenderPass* pass = QXShaderProperty::AddRenderPass(property->GetRenderPassList(), m_shader, property, shape, 3, 5,
                                                       lights[0], lights[1], lights[2], lights[3]);
  EXPECT_EQ(m_reports.Count("Out of range error in the lights."), 1);
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->m_ucLightCount, 4);
  EXPECT_EQ(pass->m_ppLights[3], lights[3]);
  // A smaller count keeps the array, a larger one replaces it.
  QXLight** array = pass->m_ppLights;
  pass->SetLights(2, lights);
  // Two lights fit in the array made for four, so it is reused and only the count changes.
  EXPECT_EQ(pass->m_ppLights, array);
  EXPECT_EQ(pass->m_ucLightCount, 2);
  EXPECT_EQ(QXShaderProperty::CountRenderPasses(property->GetRenderPassList()), 1);
  // This property is not in m_properties, so the test frees its passes itself; the list head must
  // be null afterwards.
  QXShaderProperty::FreeRenderPasses(property->GetRenderPassList());
  EXPECT_EQ(*property->GetRenderPassList(), nullptr);
}

TEST_F(BatchRendererTest, The512thGroupingEntryIsReportedAndItsPassesGoToGroup19) {
  QXShaderAccumulator accumulator(QXBatchRenderer::kCreateMain, 1);
  QXBatchRenderer* renderer = accumulator.GetBatchRenderer();
  // The grouping entries are static and shared by all renderers, so the test starts from an empty
  // table and empties it again at the end.
  QXBatchRenderer::ResetGroupingEntries();
  // Each round uses up one entry. Counting from 1 to below the maximum of 512 makes 511 groups,
  // the most that fit without a report.
  for (uint32_t i = 1; i < QXBatchRenderer::kGroupingEntryMax; ++i) {
    renderer->BeginGrouping(static_cast<float>(i), false);
    renderer->AddTransparentPass(MakePass("g", 1));
    renderer->EndGrouping();
  }
  EXPECT_EQ(QXBatchRenderer::GetGroupingEntryCount(), 511u);
  EXPECT_EQ(m_reports.Count("uiGroupingAlphasGroupMax is too low."), 0);
  // The group that no longer fits is reported and takes no entry, so the count stays at 511. Its
  // pass is not lost: it goes straight into the transparent group, as if it had been added outside
  // a group.
  renderer->BeginGrouping(1000.0f, false);
  QXRenderPass* last = MakePass("last", 1);
  renderer->AddTransparentPass(last);
  renderer->EndGrouping();
  EXPECT_EQ(m_reports.Count("uiGroupingAlphasGroupMax is too low."), 1);
  EXPECT_EQ(QXBatchRenderer::GetGroupingEntryCount(), 511u);
  EXPECT_EQ(renderer->GetGroup(QXBatchRenderer::kTransparentGroup)->m_pHead, last);
  // The passes are unfiled before the entries they were grouped under are reset.
  accumulator.ClearAll(true);
  QXBatchRenderer::ResetGroupingEntries();
  EXPECT_EQ(last->m_ucInUse, 0);
}

TEST_F(BatchRendererTest, TransparentPassesDrawFarthestFirstWithGroupingEntriesInDepthOrder) {
  QXShaderAccumulator accumulator(QXBatchRenderer::kCreateMain, 1);
  NiPointer<NiCamera> camera = new NiCamera;
  camera->Update(0.0f);  // looks along +X from the origin
  accumulator.StartAccumulating(camera);
  QXBatchRenderer* renderer = accumulator.GetBatchRenderer();
  // MakePass has just appended the shape, so m_shapes.back() is the one to move. Update brings its
  // world position up to date before the pass is filed, as the depth sort depends on it.
  auto transparent = [&](const char* name, float x) {
    QXRenderPass* pass = MakePass(name, 2);
    m_shapes.back()->SetTranslate(NiPoint3(x, 0, 0));
    m_shapes.back()->Update(0.0f);
    return pass;
  };
  renderer->AddTransparentPass(transparent("near", 10));
  renderer->AddTransparentPass(transparent("far", 100));
  NiBound bound;
  bound.SetCenterAndRadius(NiPoint3(50, 0, 0), 1.0f);
  // The whole group is sorted by this bound, at about 50 from the camera. Its pass therefore draws
  // between 100 and 10, although the shape itself lies at 500 and would otherwise come first.
  accumulator.BeginGroupingAlphas(bound, false);
  renderer->AddTransparentPass(transparent("grouped", 500));  // drawn at the group's depth
  accumulator.EndGroupingAlphas();
  // Passes were added in the order near, far, grouped, so drawing without this sort would not give
  // farthest first.
  renderer->SortTransparentPasses(camera, false);
  accumulator.DrawTransparentPasses();
  EXPECT_EQ(Geometries(), (std::vector<std::string>{"far", "grouped", "near"}));
  // Drawing empties the group, so no ClearAll is needed before TearDown.
  EXPECT_EQ(renderer->GetGroup(QXBatchRenderer::kTransparentGroup)->m_pHead, nullptr);
}

TEST_F(BatchRendererTest, OcclusionVisibilityFallsLinearlyToZeroAt1500Pixels) {
  QXShaderAccumulator accumulator(QXBatchRenderer::kCreateMain, 1);
  struct Case {
    uint32_t pixels;
    float visibility;
  };
  // Visibility is 1 - pixels / 1500, held at 0 from below: 750 gives 0.5, and 3000 would give -1
  // and becomes 0. More counted pixels mean less visibility.
  for (const Case& c : {Case{3000, 0.0f}, Case{1500, 0.0f}, Case{750, 0.5f}, Case{0, 1.0f}}) {
    accumulator.ApplyOcclusionResult(0, c.pixels);
    EXPECT_FLOAT_EQ(accumulator.GetQueryRecord(0).m_fVisibility, c.visibility) << c.pixels;
    // The raw count is stored without the limit, so 3000 stays 3000 although visibility stops
    // falling at 1500.
    EXPECT_EQ(accumulator.GetQueryRecord(0).m_iPixelCount, static_cast<int32_t>(c.pixels));
  }
  // Without the utility shader no query is issued.
  NiPointer<NiCamera> camera = new NiCamera;
  accumulator.IssueOcclusionQuery(MakeShape("q"), 0, camera);
  // The record must not be marked busy when nothing was issued, since no result would ever arrive
  // to release it.
  EXPECT_FALSE(accumulator.GetQueryRecord(0).m_bBusy);
}
