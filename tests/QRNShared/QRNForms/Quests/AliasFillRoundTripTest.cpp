// Every fill type of both alias kinds through the data handler's save and a
// fresh load: a complete fill comes back as chosen; an incomplete one comes
// back as the alias says beforehand (the record cannot tell its fill type).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"

namespace {

// The same IDs are written into the data file and looked up after the load, so each must stay
// distinct.
constexpr uint32_t kQuestID = 0x8C0, kNPCID = 0x8C1, kRefTypeID = 0x8C2, kStaticID = 0x8C3, kOtherQuestID = 0x8C4;
// The codes are read low byte first: 0x3152 is 0x52 'R' followed by 0x31 '1'.
constexpr uint32_t kEvent = 0x4C4C494B, kMember = 0x3152;  // "KILL", "R1"

// The NPC is looked up when this is called, so it needs the data file loaded. The cases call it
// inside their fill functions, which run after the load.
QRNConditionItem IsNPC() {
  QRNConditionItem item;
  item.m_parameters.SetFunction(ConditionFunctionTable::kGetIsID);
  item.m_parameters.SetForm(0, QRNForm::LookupByID(kNPCID));
  return item;
}

// One alias to build: location picks its kind, fill sets it up, and reloaded is the fill type
// expected twice, as the forecast before the save and as the actual type after the load.
struct Case {
  const char* name;
  bool location;
  std::function<void(VLTBaseAlias&)> fill;
  uint16_t reloaded;
};

}  // namespace

// The aliases are added to a quest loaded from a small file, saved, and read back by a second
// load. Each case is checked against the alias's own forecast first, so a mismatch shows whether
// the forecast or the record is at fault.
TEST(AliasFillRoundTrip, EachFillTypeComesBackAsChosenOrAsTheAliasForetoldWhenItsDataIsIncomplete) {
  using R = VLTRefAlias;
  using L = VLTLocAlias;
  // These helpers dereference the cast without a check, so a case must use the one that matches
  // its location flag.
  auto ref = [](VLTBaseAlias& a) -> VLTRefAlias& { return *a.AsRefAlias(); };
  auto loc = [](VLTBaseAlias& a) -> VLTLocAlias& { return *a.AsLocAlias(); };
  // A fill with its data complete keeps its type. An incomplete one falls back to the search if
  // the alias has conditions and to forced if it has none: an event without a member comes back as
  // kForced, but as kFindMatching once a condition is added. Even a fill set to forced turns into
  // a search when it names no reference and has a condition.
  const std::vector<Case> cases = {
      {"search with a condition", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kFindMatching); ref(a).GetConditions()->AppendItem(IsNPC()); }, R::kFindMatching},
      {"search without one", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kFindMatching); }, R::kForced},
      {"forced to none", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kForced); }, R::kForced},
      {"forced to none with a condition", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kForced); ref(a).GetConditions()->AppendItem(IsNPC()); }, R::kFindMatching},
      {"from a location alias", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kFromLocAlias); ref(a).SetFillAliasID(0); ref(a).GetRefType().SetForm(QRNForm::LookupByID(kRefTypeID)); }, R::kFromLocAlias},
      {"from a location alias without a ref type", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kFromLocAlias); ref(a).SetFillAliasID(0); }, R::kForced},
      {"from the event", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kFromEvent); ref(a).SetEventID(kEvent); ref(a).SetEventMemberID(kMember); }, R::kFromEvent},
      {"from the event without a member", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kFromEvent); ref(a).SetEventID(kEvent); ref(a).SetEventMemberID(0xFFFFFFFFu); }, R::kForced},
      {"created at an alias", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kCreateObject); ref(a).GetCreatedObject().SetForm(QRNForm::LookupByID(kStaticID)); ref(a).SetCreateAtWord(0); }, R::kCreateObject},
      {"created with no object", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kCreateObject); ref(a).SetCreateAtWord(0); }, R::kForced},
      {"from an external alias", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kFromExternalAlias); ref(a).GetExternalQuest().SetForm(QRNForm::LookupByID(kOtherQuestID)); ref(a).SetExternalAliasID(0); }, R::kFromExternalAlias},
      {"from no external quest", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kFromExternalAlias); ref(a).SetExternalAliasID(0); }, R::kForced},
      {"a unique actor", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kUniqueActor); ref(a).GetUniqueActor().SetForm(QRNForm::LookupByID(kNPCID)); }, R::kUniqueActor},
      {"no unique actor", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kUniqueActor); }, R::kForced},
      {"a linked ref child", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kLinkedRefChild); ref(a).SetFillAliasID(0); }, R::kLinkedRefChild},
      {"a linked ref child of no alias", false, [&](VLTBaseAlias& a) { a.SetFillType(R::kLinkedRefChild); ref(a).SetFillAliasID(-1); }, R::kForced},
      {"location search with a condition", true, [&](VLTBaseAlias& a) { a.SetFillType(L::kFindMatching); loc(a).GetConditions()->AppendItem(IsNPC()); }, L::kFindMatching},
      {"location search without one", true, [&](VLTBaseAlias& a) { a.SetFillType(L::kFindMatching); }, L::kForced},
      {"location from a reference alias", true, [&](VLTBaseAlias& a) { a.SetFillType(L::kFromRefAlias); loc(a).SetRefAliasID(0); }, L::kFromRefAlias},
      {"location from the event", true, [&](VLTBaseAlias& a) { a.SetFillType(L::kFromEvent); loc(a).SetEventID(kEvent); loc(a).SetEventMemberID(kMember); }, L::kFromEvent},
      {"location from the event without a member, with a condition", true, [&](VLTBaseAlias& a) { a.SetFillType(L::kFromEvent); loc(a).SetEventID(kEvent); loc(a).SetEventMemberID(0xFFFFFFFFu); loc(a).GetConditions()->AppendItem(IsNPC()); }, L::kFindMatching},
      {"location from an external alias", true, [&](VLTBaseAlias& a) { a.SetFillType(L::kFromExternalAlias); loc(a).GetExternalQuest().SetForm(QRNForm::LookupByID(kOtherQuestID)); loc(a).SetExternalAliasID(0); }, L::kFromExternalAlias},
  };

  DataFolderScope data;
  FixtureBuilder b(false);
  // The quest's own event is the one the event fills use. An alias whose event differs from its
  // quest's is reset to forced when it is initialised, which would spoil the event cases.
  const std::string quests = b.Record("QUST", kQuestID, b.Text("EDID", "Hunt") + Layout().Chunk("ENAM", Layout().U32(kEvent).Get()).Get()) +
                             b.Record("QUST", kOtherQuestID, b.Text("EDID", "Other"));
  // The file supplies each form the fills point to: the ref type, the object to create, the NPC
  // and the other quest. Without them the lookups would give null and the complete cases would
  // become incomplete ones.
  data.WriteFile("Quests.qdp",
                 b.File(b.Group(0, CodeOf("KYWD"), b.Record("LCRT", kRefTypeID, b.Text("EDID", "Camp"))) +
                        b.Group(0, CodeOf("STAT"), b.Record("STAT", kStaticID, b.Text("EDID", "Rock"))) +
                        b.Group(0, CodeOf("NPC_"), b.Record("NPC_", kNPCID, b.Text("EDID", "Hunter"))) +
                        b.Group(0, CodeOf("QUST"), quests)));
  data.Select({}, "Quests.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // The cast also gives null if the ID belongs to a form of another type, so the assertion below
  // covers both failures.
  auto* quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(kQuestID));
  ASSERT_NE(quest, nullptr);
  // Alias 0 is the one the fills name; the cases follow it.
  auto* first = new VLTRefAlias(quest, quest->TakeNextAliasID());
  first->SetName("First");
  quest->AddAlias(first);
  // Runs parallel to cases: ids[i] is the alias built from cases[i]. After the reload the aliases
  // are found by these IDs, not by position.
  std::vector<int32_t> ids;
  for (const Case& c : cases) {
    const int32_t id = quest->TakeNextAliasID();
    // The cast gives the conditional a common type, since pointers to the two alias kinds do not
    // convert to each other.
    VLTBaseAlias* alias = c.location ? static_cast<VLTBaseAlias*>(new VLTLocAlias(quest, id)) : new VLTRefAlias(quest, id);
    alias->SetName(("Case" + std::to_string(id)).c_str());
    c.fill(*alias);
    // Asked while the alias still has the data it was given, before anything is written.
    EXPECT_EQ(alias->GetFillTypeAfterReload(), c.reloaded) << c.name;
    quest->AddAlias(alias);
    ids.push_back(id);
  }
  quest->SetAltered(true);
  ASSERT_TRUE(data->Save(nullptr));

  // Drops the first load, so what is checked below can come only from the saved file. The quest is
  // looked up again because the earlier pointer belongs to the cleared data.
  data->ClearData();
  data.Select({}, "Quests.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(kQuestID));
  ASSERT_NE(quest, nullptr);
  for (size_t i = 0; i < cases.size(); ++i) {
    const VLTBaseAlias* alias = quest->GetAliasByID(ids[i]);
    ASSERT_NE(alias, nullptr) << cases[i].name;
    EXPECT_EQ(alias->GetFillType(), cases[i].reloaded) << cases[i].name;
  }
}
