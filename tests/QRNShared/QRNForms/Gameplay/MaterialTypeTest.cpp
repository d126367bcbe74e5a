// The material type (MATT): its factory, its record read and written back in
// both byte orders, the material ID hashed from the name, the material table
// through load, copy and destruction, what InitItem reports and the checks
// after loading.

#include "QRNShared/QRNForms/Gameplay/VLTMaterialType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXCore/QXCRC32.h"

namespace {

using world_record_test::Bits;

std::string U32Chunk(FixtureBuilder& b, const char (&code)[5], uint32_t value) {
  return b.Sub().Chunk(code, b.Sub().U32(value).Get()).Get();
}

// The fields every record writes: white, buoyancy 1, no flags unless given.
std::string Always(FixtureBuilder& b, uint32_t flags = 0) {
  // Records are written with the parent and name before these fields and the impact data set after
  // them. A case that expects its own bytes back must put them in the same order.
  return b.Sub().Chunk("CNAM", b.Sub().U32(Bits(1.0f)).U32(Bits(1.0f)).U32(Bits(1.0f)).Get()).Get() +
         U32Chunk(b, "BNAM", Bits(1.0f)) + U32Chunk(b, "FNAM", flags);
}

// Material types owned by a data handler, as after a load.
class MaterialTypes : public ::testing::Test {
 protected:
  // TearDown runs before the fixture's members are destroyed, so the data handler and its forms
  // still exist while the editor IDs are cleared.
  void TearDown() override {
    for (QRNForm* form : m_forms) form->SetEditorID("");
  }
  // The name also decides the material ID. Nothing here calls Register or InitItem, so a test that
  // needs the material in the table has to do that itself.
  VLTMaterialType* Add(uint32_t id, const char* editorID, const char* name) {
    auto* material = static_cast<VLTMaterialType*>(m_handler->CreateFormByType(kFormTypeMATT));
    material->SetFormID(id, false);
    material->SetEditorID(editorID);
    material->SetName(name);
    m_handler->AddForm(material);
    m_forms.push_back(material);
    return material;
  }

  TemporaryWorkingFolder m_folder;
  DataHandlerScope m_handler{0x800};
  std::vector<QRNForm*> m_forms;  // owned by the data handler
};

}  // namespace

TEST(MaterialType, ItsFactoryMakesMaterialTypesInCategory75Group6) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeMATT);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetObjectCategory(), 75u);
  EXPECT_EQ(factory->GetObjectCategoryGroup(), 6u);
  std::unique_ptr<QRNForm> made(factory->Create());
  auto* material = dynamic_cast<VLTMaterialType*>(made.get());
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetBuoyancy(), 1.0f);
  // A new material has no name, and an empty name has the ID 0.
  EXPECT_EQ(material->GetMaterialID(), 0u);
}

TEST(MaterialType, RecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    const std::string cases[] = {
        // Without parent, name or impact data set.
        b.Text("EDID", "Plain") + Always(b),
        b.Text("EDID", "Stone") + U32Chunk(b, "PNAM", 0x901) + b.Text("MNAM", "MaterialStone") +
            b.Sub().Chunk("CNAM", b.Sub().U32(Bits(0.5f)).U32(Bits(0.25f)).U32(Bits(0.0f)).Get()).Get() +
            U32Chunk(b, "BNAM", Bits(-0.5f)) + U32Chunk(b, "FNAM", 0x3) + U32Chunk(b, "HNAM", 0x902),
    };
    for (const std::string& chunks : cases) {
      VLTMaterialType material;
      ASSERT_TRUE(world_record_test::LoadOneRecord("MATT", chunks, material, big));
      // InitItem has not run, so the parent 0x901 and the impact data set 0x902 are written back
      // as the IDs that were read, with no forms behind them.
      EXPECT_EQ(world_record_test::SavedSubRecords(material, big), chunks);
    }
  }
  FixtureBuilder b(false);
  VLTMaterialType other;
  EXPECT_FALSE(world_record_test::LoadOneRecord("MESG", b.Text("EDID", "Stone"), other));
}

TEST(MaterialType, TheMaterialIDIsTheCRCOfTheLowerCasedNameAndALongNameIsCut) {
  uint32_t expected = 0;
  // The CRC starts at 0 and covers the 13 letters without the terminator, so the length must
  // change with the text.
  CalculateCRC32(expected, "materialstone", 13);
  EXPECT_EQ(VLTMaterialType::CalculateMaterialID("MaterialStone"), expected);
  EXPECT_EQ(VLTMaterialType::CalculateMaterialID(""), 0u);
  FixtureBuilder b(false);
  VLTMaterialType material;
  ASSERT_TRUE(world_record_test::LoadOneRecord(
      "MATT", b.Text("EDID", "Long") + b.Text("MNAM", std::string(300, 'a')) + Always(b, 0x1), material));
  EXPECT_EQ(material.GetName(), std::string(259, 'a'));
  // The 300 letters are cut to 259 before the ID is made, so it equals the ID of the name that is
  // kept. Passing capitals also shows that letter case does not count.
  EXPECT_EQ(material.GetMaterialID(), VLTMaterialType::CalculateMaterialID(std::string(259, 'A').c_str()));
  EXPECT_TRUE(material.IsStairs());
}

TEST_F(MaterialTypes, InitItemResolvesTheParentReportsWhatItCannotAndEntersTheTable) {
  VLTMaterialType* parent = Add(0x901, "Parent", "MaterialParent");
  FixtureBuilder b(false);
  // The child is not made with Add because its parent and impact data set have to come from a
  // record. The HNAM names 0x901 on purpose: that form exists, but it is a material type and no
  // impact data set.
  auto* child = static_cast<VLTMaterialType*>(m_handler->CreateFormByType(kFormTypeMATT));
  ASSERT_TRUE(world_record_test::LoadOneRecord("MATT",
                                               b.Text("EDID", "Child") + U32Chunk(b, "PNAM", 0x901) +
                                                   b.Text("MNAM", "MaterialChild") + Always(b) +
                                                   U32Chunk(b, "HNAM", 0x901),
                                               *child, false, 0x902));
  child->SetFormID(0x902, false);
  child->SetEditorID("Child");
  m_handler->AddForm(child);
  m_forms.push_back(child);
  // Made after the load, so that the counts cover just what InitItem reports.
  ReportCapture capture;
  child->InitItem();
  EXPECT_EQ(child->GetParent(), parent);
  EXPECT_EQ(child->GetImpactDataSet(), nullptr);
  EXPECT_EQ(capture.Count("Unable to find Impact Data Set (00000901) for material 'Child' (00000902)",
                          int(WarningCategory::MasterFile)),
            1);
  EXPECT_EQ(capture.Count("Unable to find parent type"), 0);
  // InitItem put the child into the table; the test does not call Register.
  EXPECT_EQ(VLTMaterialType::Find(child->GetMaterialID()), child);
  // No material was entered under this ID, and the lookup answers a colour with full red, the
  // value a white default would have.
  EXPECT_EQ(VLTMaterialType::LookupColour(0x12345u).r, 1.0f);
}

TEST_F(MaterialTypes, ACopyMovesTheTableEntryAndDestroyingADuplicateKeepsTheSurvivor) {
  VLTMaterialType* first = Add(0x901, "First", "Stone");
  VLTMaterialType* second = Add(0x902, "Second", "STONE");
  // Both names are "stone" in lower case, so the two forms compete for one table entry and the
  // order of these calls decides who holds it.
  VLTMaterialType::Register(first);
  VLTMaterialType::Register(second);
  ASSERT_EQ(first->GetMaterialID(), second->GetMaterialID());
  const uint32_t stone = first->GetMaterialID();
  // The later one wins; destroying another form of the ID leaves its entry.
  EXPECT_EQ(VLTMaterialType::Find(stone), second);
  {
    // The stray shares the ID but was not registered. When it is destroyed at the end of the
    // block, it may remove an entry only if that entry points to itself; otherwise the second
    // material would vanish from the table.
    VLTMaterialType stray;
    stray.SetName("Stone");
  }
  EXPECT_EQ(VLTMaterialType::Find(stone), second);
  VLTMaterialType renamed;
  renamed.SetName("Wood");
  second->CopyForm(&renamed);
  // The copy takes the entry along to the new ID. The first material still bears the old name, but
  // it is not put back in the second one's place, so the old ID finds nothing.
  EXPECT_EQ(VLTMaterialType::Find(stone), nullptr);
  EXPECT_EQ(VLTMaterialType::Find(VLTMaterialType::CalculateMaterialID("wood")), second);
  std::string name;
  EXPECT_TRUE(VLTMaterialType::LookupName(second->GetMaterialID(), name));
  // The ID comes from the lower-cased name, but the lookup gives the name with its own capitals.
  EXPECT_EQ(name, "Wood");
}

TEST_F(MaterialTypes, ValidationReportsSharedIDsAndClearsTheParentsOfLoops) {
  struct Case {
    const char* name;
    std::vector<int> parents;  // each material's parent by position, -1 for none
    std::vector<bool> keepsParent;
    int loopReports;
  };
  const Case cases[] = {
      {"its own parent", {0}, {false}, 1},
      {"A to B to C to A", {1, 2, 0}, {false, true, true}, 1},
      {"A to B to C to B", {1, 2, 1}, {false, false, true}, 2},
  };
  uint32_t id = 0x910;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<VLTMaterialType*> materials;
    for (size_t i = 0; i < c.parents.size(); ++i) {
      const std::string name = std::string(c.name) + char('A' + i);
      // The added letter gives each material a name and ID of its own, so that no report of a
      // shared ID mixes in.
      materials.push_back(Add(id++, name.c_str(), name.c_str()));
    }
    // Parents are set after all the materials exist, because a material may name one that comes
    // after it, as A names B.
    for (size_t i = 0; i < c.parents.size(); ++i) materials[i]->SetParent(materials[size_t(c.parents[i])]);
    ReportCapture capture;
    VLTMaterialType::ValidateAll();
    EXPECT_EQ(capture.Count("has a parent loop. Parent data will be cleared.", int(WarningCategory::Forms)),
              c.loopReports);
    for (size_t i = 0; i < c.parents.size(); ++i) {
      EXPECT_EQ(materials[i]->GetParent() != nullptr, c.keepsParent[i]) << i;
      // The materials stay filed for the next cases, so they are left without parents and cannot
      // add loop reports there.
      materials[i]->SetParent(nullptr);
    }
  }
  // Names differing only in letter case share their material ID.
  Add(0x940, "Upper", "GRAVEL");
  Add(0x941, "Lower", "gravel");
  ReportCapture capture;
  VLTMaterialType::ValidateAll();
  char text[300];
  // The ID is worked out here and not written as a number. The report names the later form first
  // and the earlier one as the holder of the ID.
  std::snprintf(text, sizeof text,
                "Material ID 0x%08X for material type 'Lower' (00000941) is already in use by material type "
                "'Upper' (00000940). One of these needs its Material Name changed.",
                VLTMaterialType::CalculateMaterialID("gravel"));
  EXPECT_EQ(capture.Count(text, int(WarningCategory::Forms)), 1);
}
