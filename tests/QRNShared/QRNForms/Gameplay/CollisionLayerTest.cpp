// The collision layer (COLL): its factory, its record read and written back
// in both byte orders (an empty list, a layer listing itself, CNAM before
// INTV), its list resolved at loading, the load-time checks, copies that keep
// the relation symmetric, the index a new layer takes, the index map and
// which layers may be deleted.

#include "QRNShared/QRNForms/Gameplay/VLTCollisionLayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"

namespace {

// A layer record's sub-records after EDID: DESC, BNAM, FNAM, GNAM, MNAM, INTV and CNAM.
std::string LayerChunks(const FixtureBuilder& b, uint32_t index, const std::string& name,
                        const std::vector<uint32_t>& ids) {
  // The round-trip test compares saved bytes with this string, so the order here is the order a
  // save must produce. DESC is a single zero byte, an empty terminated string.
  std::string chunks = b.Sub().Chunk("DESC", std::string(1, '\0')).Get() +
                       b.Sub().Chunk("BNAM", b.Sub().U32(index).Get()).Get() +
                       b.Sub().Chunk("FNAM", b.Sub().U32(0x00336699).Get()).Get() +
                       b.Sub().Chunk("GNAM", b.Sub().U32(VLTCollisionLayer::kFlagSensor).Get()).Get();
  // An unnamed layer has no MNAM at all rather than an empty one; the save has to leave it out too
  // or the bytes differ.
  if (!name.empty()) chunks += b.Text("MNAM", name);
  // INTV holds the number of IDs and is present even for an empty list, since loading needs the
  // count before it meets CNAM. For {0x990, 0x991} it is 2 and CNAM is 8 bytes long.
  chunks += b.Sub().Chunk("INTV", b.Sub().U32(uint32_t(ids.size())).Get()).Get();
  if (!ids.empty()) {
    auto cnam = b.Sub();
    for (uint32_t id : ids) cnam.U32(id);
    chunks += b.Sub().Chunk("CNAM", cnam.Get()).Get();
  }
  return chunks;
}

// A layer whose check-out is always refused.
class RefusingLayer : public VLTCollisionLayer {
 public:
  // CopyForm changes a partner's list only if that partner can be checked out, so this layer shows
  // what happens when the other side of the relation cannot be updated.
  bool TryCheckOut() override { return false; }
};

}  // namespace

TEST(CollisionLayer, ItsFactoryMakesLayersInCategory99Group4) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeCOLL);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetObjectCategory(), 99u);
  EXPECT_EQ(factory->GetObjectCategoryGroup(), 4u);
  // The caller owns what Create returns. It comes back as the base type, so the cast below proves
  // the concrete class.
  std::unique_ptr<QRNForm> made(factory->Create());
  auto* layer = dynamic_cast<VLTCollisionLayer*>(made.get());
  ASSERT_NE(layer, nullptr);
  // A fresh layer holds the marker kNoIndex until an index is set or read from a record.
  EXPECT_EQ(layer->GetIndex(), VLTCollisionLayer::kNoIndex);
}

TEST(CollisionLayer, RecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  struct Case {
    const char* what;
    std::string name;
    std::vector<uint32_t> ids;
  };
  // Nothing here creates a layer 0x991, yet its ID has to come back in the saved CNAM: a list not
  // yet resolved to layers is written from the IDs it read.
  const std::vector<Case> cases = {{"empty list, no name", "", {}},
                                   {"self-listed", "L_SELF", {0x990, 0x991}},
                                   {"named", "L_PROPS", {0x991}}};
  for (bool big : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(big ? "big, " : "little, ") + c.what);
      FixtureBuilder b(big);
      const std::string chunks = b.Text("EDID", "LayerA") + LayerChunks(b, 50, c.name, c.ids);
      VLTCollisionLayer layer;
      ASSERT_TRUE(world_record_test::LoadOneRecord("COLL", chunks, layer, big));
      EXPECT_EQ(layer.GetIndex(), 50u);
      EXPECT_EQ(layer.GetDebugColor(), 0x00336699u);
      EXPECT_EQ(layer.GetLayerFlags(), VLTCollisionLayer::kFlagSensor);
      EXPECT_EQ(layer.GetLayerName(), c.name);
      // Comparing the whole string catches a wrong order, a missing or extra sub-record and a
      // number in the wrong byte order at once.
      EXPECT_EQ(world_record_test::SavedSubRecords(layer, big), chunks);
    }
  }
}

TEST(CollisionLayer, ACNAMBeforeItsCountIsReportedAndSkippedAndAShortOneKeepsItsWholeIDs) {
  ReportCapture capture;
  FixtureBuilder b(false);
  const std::string cnam = b.Sub().Chunk("CNAM", b.Sub().U32(0x991).Get()).Get();
  VLTCollisionLayer early;
  ASSERT_TRUE(world_record_test::LoadOneRecord(
      "COLL", b.Text("EDID", "LayerA") + cnam + b.Sub().Chunk("INTV", b.Sub().U32(0).Get()).Get(), early));
  EXPECT_EQ(capture.Count("Have not read collides with array size!", -1), 1);
  // The saved INTV of 0 and the absent CNAM show that the early ID was dropped, not held back
  // until the count arrived. The load itself still succeeds.
  const std::string earlySaved = world_record_test::SavedSubRecords(early);
  EXPECT_NE(earlySaved.find(b.Sub().Chunk("INTV", b.Sub().U32(0).Get()).Get()), std::string::npos);
  EXPECT_EQ(earlySaved.find("CNAM"), std::string::npos);
  // INTV 3 over a CNAM of one ID and a half: the whole ID is kept.
  VLTCollisionLayer shortOne;
  // The count asks for 12 bytes but CNAM has 6: the first four give 0x991, the last two are no
  // whole ID and are dropped.
  ASSERT_TRUE(world_record_test::LoadOneRecord(
      "COLL",
      b.Text("EDID", "LayerB") + b.Sub().Chunk("INTV", b.Sub().U32(3).Get()).Get() +
          b.Sub().Chunk("CNAM", b.Sub().U32(0x991).Get() + std::string("\x01\x02", 2)).Get(),
      shortOne));
  // The save counts the IDs kept, so INTV becomes 1 instead of the 3 that was read, and count and
  // list agree again.
  const std::string saved = world_record_test::SavedSubRecords(shortOne);
  EXPECT_NE(saved.find(b.Sub().Chunk("INTV", b.Sub().U32(1).Get()).Get() +
                       b.Sub().Chunk("CNAM", b.Sub().U32(0x991).Get()).Get()),
            std::string::npos);
}

TEST(CollisionLayer, LoadingResolvesTheListsFillsTheIndexMapAndReportsWhatIsAmiss) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  const auto layer = [&b](uint32_t id, const char* editorID, uint32_t index, const char* name,
                          const std::vector<uint32_t>& ids) {
    return TestRecord{"COLL", id, editorID, 0, LayerChunks(b, index, name, ids)};
  };
  // A lists itself, B and an ID that no record has; B lists A back; C lists A one-sidedly; D
  // repeats both the name and the index of A. Each fault occurs once, so the expected count of its
  // report is 1.
  data.WriteFile("Layers.qdp", BuildDataFile(false, {},
                                             {layer(0x801, "LayerA", 50, "L_A", {0x801, 0x802, 0x8FF}),
                                              layer(0x802, "LayerB", 51, "L_B", {0x801}),
                                              layer(0x803, "LayerC", 52, "L_C", {0x801}),
                                              layer(0x804, "LayerD", 50, "L_A", {})}));
  data.Select({}, "Layers.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* a = dynamic_cast<VLTCollisionLayer*>(QRNForm::LookupByID(0x801));
  auto* b2 = dynamic_cast<VLTCollisionLayer*>(QRNForm::LookupByID(0x802));
  auto* c = dynamic_cast<VLTCollisionLayer*>(QRNForm::LookupByID(0x803));
  ASSERT_NE(a, nullptr);
  // An assertion, because the next check reads element 0 and must not run on an empty list.
  ASSERT_EQ(a->GetCollidesWith().size(), 2u);  // itself and B; the missing one dropped
  EXPECT_EQ(a->GetCollidesWith()[0], a);
  EXPECT_EQ(capture.Count("Unable to find collision layer (000008FF).", int(WarningCategory::Forms)), 1);
  // Of two layers with index 50 the first stays in the map.
  EXPECT_EQ(VLTCollisionLayer::GetLayerByIndex(50), a);
  EXPECT_EQ(VLTCollisionLayer::GetLayerByIndex(52), c);
  EXPECT_EQ(VLTCollisionLayer::GetLayerByIndex(53), nullptr);
  // D stands after A in the file, so D is the one reported and A keeps its name and index.
  EXPECT_EQ(capture.Count("Collision Layer Name L_A for material type 'LayerD' (00000804) is already in use by "
                          "Collision Layer 'LayerA' (00000801).",
                          int(WarningCategory::Forms)),
            1);
  EXPECT_EQ(capture.Count("Collision Layer index 50 for material type 'LayerD' (00000804) is already in use by "
                          "Collision Layer 'LayerA' (00000801).",
                          int(WarningCategory::Forms)),
            1);
  // C lists A, which does not list C; A and B list each other.
  EXPECT_EQ(capture.Count("Collision Layer 'LayerC' (00000803) is set to collide with Collision Layer 'LayerA' "
                          "(00000801).  But Collision Layer 'LayerA' (00000801) is NOT set to collide with Collision "
                          "Layer 'LayerC' (00000803).",
                          int(WarningCategory::Forms)),
            1);
  // Count matches part of a message, so this shorter text covers the whole load: neither the pair
  // of A and B nor A's listing of itself may add a second report.
  EXPECT_EQ(capture.Count("is NOT set to collide"), 1);
  EXPECT_TRUE(b2->CollidesWith(a));
  // The lowest free index, and 63 past the range.
  EXPECT_EQ(VLTCollisionLayer::ResolveIndex(VLTCollisionLayer::kNoIndex, nullptr), 0u);
  EXPECT_EQ(VLTCollisionLayer::ResolveIndex(200, nullptr), 63u);
  // An index in range that no layer holds is returned unchanged; the loaded layers use only 50, 51
  // and 52.
  EXPECT_EQ(VLTCollisionLayer::ResolveIndex(12, nullptr), 12u);
  // This destroys the loaded layers, so a, b2 and c dangle from here on and only the map may be
  // asked.
  data->ClearData();
  // A destroyed layer leaves the map.
  EXPECT_EQ(VLTCollisionLayer::GetLayerByIndex(50), nullptr);
}

TEST(CollisionLayer, WithAllSixtyFourIndicesUsedANewLayerTakes63) {
  DataFolderScope data;
  FixtureBuilder b(false);
  std::vector<TestRecord> layers;
  for (uint32_t i = 0; i < 64; ++i) {
    // Layer 0 takes 5, which layer 5 takes as well. The 64 layers therefore cover only 63
    // different indices and leave 0 free.
    layers.push_back({"COLL", 0x801 + i, "Layer" + std::to_string(i), 0, LayerChunks(b, i == 0 ? 5 : i, "", {})});
  }
  data.WriteFile("Layers.qdp", BuildDataFile(false, {}, layers));
  data.Select({}, "Layers.qdp");
  ReportCapture capture;
  ASSERT_TRUE(data->LoadFiles(false));
  // Index 0 is free while layer 0 takes 5: it is the lowest free.
  EXPECT_EQ(VLTCollisionLayer::ResolveIndex(VLTCollisionLayer::kNoIndex, nullptr), 0u);
  // Moving layer 0 from 5 to 0 fills the last gap. Index 5 must still count as used, by layer 5,
  // or the next line would get 5. The 63 it gets is a fallback that layer 63 already holds, so a
  // resolved index is not necessarily a free one.
  dynamic_cast<VLTCollisionLayer*>(QRNForm::LookupByID(0x801))->SetIndex(0);
  EXPECT_EQ(VLTCollisionLayer::ResolveIndex(VLTCollisionLayer::kNoIndex, nullptr), 63u);
}

TEST(CollisionLayer, CopyingBackAnEditedListKeepsTheRelationSymmetric) {
  // Declared first, so it is destroyed last and outlives the layers below.
  HandlerTestScope handler;
  VLTCollisionLayer a, b;
  RefusingLayer refusing;
  a.SetFormID(0x9A1, false);
  b.SetFormID(0x9A2, false);
  refusing.SetFormID(0x9A3, false);
  // The dialog's working copy lists B, the refusing layer and A itself.
  VLTCollisionLayer edited;
  edited.SetCollidesWith({&b, &refusing, &a});
  edited.SetIndex(55);
  edited.SetLayerName("L_EDITED");
  // The copy compares the old list of A with the new one. B and the refusing layer are new in it,
  // so each is asked to list A in return, and B is marked altered by that.
  a.CopyForm(&edited);
  // The refusing layer stays in A's list although it does not list A, so the relation is one-sided
  // when a check-out is refused.
  EXPECT_EQ(a.GetCollidesWith(), (std::vector<VLTCollisionLayer*>{&b, &refusing, &a}));
  EXPECT_EQ(a.GetIndex(), 55u);
  EXPECT_EQ(a.GetLayerName(), "L_EDITED");
  EXPECT_TRUE(b.CollidesWith(&a));
  EXPECT_TRUE(b.IsAltered());
  EXPECT_FALSE(refusing.CollidesWith(&a));  // its check-out was refused: it stays as it was
  EXPECT_FALSE(a.IsDifferentForm(&edited));
  // Copied again without B: B lets A go.
  edited.SetCollidesWith({&a});
  // B was in A's list before this copy and is not in the new one, so A is taken out of B's list as
  // well.
  a.CopyForm(&edited);
  EXPECT_FALSE(b.CollidesWith(&a));
  EXPECT_EQ(a.GetCollidesWith(), (std::vector<VLTCollisionLayer*>{&a}));
  // A working copy changes no partner.
  VLTCollisionLayer working;
  // This has to come before CopyForm. A layer that is not temporary would be entered in B's list,
  // as A was above.
  working.MakeTemporary();
  edited.SetCollidesWith({&b});
  working.CopyForm(&edited);
  EXPECT_FALSE(b.CollidesWith(&working));
  b.SetAltered(false);
  a.SetAltered(false);
}

TEST(CollisionLayer, TheProgramsOwnLayersAreDeletedOnlyWithTheirSetting) {
  Setting* setting = INISettingCollection::GetSingleton()->Find("bEditCodeLayers:Havok");
  ASSERT_NE(setting, nullptr);
  // The setting is shared by the whole process, so its value is kept here and put back at the end.
  // The loop uses EXPECT, which does not return early, so a failed case still reaches the restore.
  const uint32_t old = setting->GetUnsigned();
  struct Case {
    uint32_t index;
    bool editCodeLayers;
    bool deletable;
  };
  // The limit lies between 46 and 47: 46 is held back unless the setting is on, 47 can be deleted
  // without it. A layer with no index is not held back either.
  for (const Case& c : {Case{46, false, false}, Case{46, true, true}, Case{47, false, true},
                        Case{VLTCollisionLayer::kNoIndex, false, true}}) {
    SCOPED_TRACE(std::to_string(c.index) + (c.editCodeLayers ? " with the setting" : ""));
    setting->SetBool(c.editCodeLayers);
    VLTCollisionLayer layer;
    layer.SetIndex(c.index);
    EXPECT_EQ(layer.CanDelete(), c.deletable);
  }
  setting->SetUnsigned(old);
}
