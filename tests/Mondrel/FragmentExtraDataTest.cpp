// The fragment data that follows the scripts in the attached-script data of
// topic infos, packages, perks, scenes and quests: sizes and bytes per kind
// in both byte orders, a quest's alias scripts, and the read rules for old,
// odd and cut data. Forms live in the form map; the editor's bind policy
// runs over a fragment map of its own without a machine; and a package's
// fragments read from a plugin and saved back.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Mondrel/Script/DataFileHandleReaderWriter.h"
#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/ObjectBindPolicy.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QXSystem/QXMemStorage.h"

namespace {

using MRScript::FragmentScriptInfo;
using MRScript::FragmentScriptMap;
using MRScript::HandlePolicy;
using MRScript::FragmentSystem::PhaseFragments;
using MRScript::FragmentSystem::StageFragments;
using QXScript::ObjectHandle;

constexpr uint32_t kInfoID = 0x0A183001, kPackageID = 0x0A183002, kPerkID = 0x0A183003, kSceneID = 0x0A183004,
                   kQuestID = 0x0A183005;
constexpr uint16_t kAliasID = 3;

// Bytes in either byte order.
class Data {
 public:
  explicit Data(bool swapped) : m_swapped(swapped) {}
  Data& U8(uint8_t value) {
    m_bytes.push_back(value);
    return *this;
  }
  Data& U16(uint16_t value) { return Number(value, 2); }
  Data& U32(uint32_t value) { return Number(value, 4); }
  // A 16-bit length followed by the characters with no terminator, so TIF_A takes 2 + 5 = 7 bytes.
  // A text longer than 65535 characters would have its length cut by the cast.
  Data& Text(const std::string& text) {
    U16(uint16_t(text.size()));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
  }
  Data& Record(uint8_t present, const std::string& script, const std::string& function) {
    return U8(present).Text(script).Text(function);
  }
  Data& Raw(const std::vector<uint8_t>& bytes) {
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
  }
  const std::vector<uint8_t>& Get() const { return m_bytes; }

 private:
  Data& Number(uint64_t value, int size) {
    // Emits the lowest byte first, or the highest first when swapped. U16(5) gives 05 00 in order,
    // and 00 05 swapped, where i = 0 shifts by 8 and i = 1 by 0.
    for (int i = 0; i < size; ++i) U8(uint8_t(value >> (8 * (m_swapped ? size - 1 - i : i))));
    return *this;
  }
  bool m_swapped;
  std::vector<uint8_t> m_bytes;
};

FragmentScriptInfo::Pointer Fragment(const std::string& script, const std::string& function, bool present = true) {
  FragmentScriptInfo::Pointer fragment(new FragmentScriptInfo(script, function, present));
  return fragment;
}

// The attached-script data of a form without scripts: version 5, format 2, no scripts.
std::vector<uint8_t> NoScripts(bool swapped) { return Data(swapped).U16(5).U16(2).U16(0).Get(); }

// One form of each kind with fragments, and its extra data in either byte order.
struct KindCase {
  const char* name;
  uint32_t formID;
  void (*fill)(FragmentScriptMap&);
  std::vector<uint8_t> (*expected)(bool swapped);
};

std::vector<KindCase> KindCases() {
  return {
    {"topic info with an end only", kInfoID,
     [](FragmentScriptMap& m) { m.SetTopicInfoFragments(kInfoID, "TIF_A", nullptr, Fragment("TIF_A", "Fragment_1")); },
     [](bool s) { return Data(s).U8(2).U8(2).Text("TIF_A").Record(1, "TIF_A", "Fragment_1").Get(); }},
    {"package with begin, end and change", kPackageID,
     [](FragmentScriptMap& m) {
       // The change fragment is a placeholder, yet it still takes a flag bit and a record, with
       // its present byte at 0.
       m.SetPackageFragments(kPackageID, "PF_P", Fragment("PF_P", "Fragment_0"), Fragment("PF_P", "Fragment_1"),
                             Fragment("PF_P", "Fragment_2", false));
     },
     [](bool s) {
       // The flag byte says which records follow: 1 for begin, 2 for end, 4 for change, so all
       // three give 7. The topic info above, with an end only, writes 2.
       return Data(s).U8(2).U8(7).Text("PF_P").Record(1, "PF_P", "Fragment_0").Record(1, "PF_P", "Fragment_1")
           .Record(0, "PF_P", "Fragment_2").Get();
     }},
    {"perk entries in table order", kPerkID,
     [](FragmentScriptMap& m) {
       FragmentScriptMap::KeyedFragments entries;
       // The larger key is set first, so bytes that came out sorted by key would not match.
       entries.Set(0x00020001, Fragment("PRKF_K", "Fragment_4"));
       entries.Set(0x00010000, Fragment("PRKF_K", "Fragment_0"));
       m.SetPerkFragments(kPerkID, "PRKF_K", entries);
     },
     [](bool s) {
       // A perk has no flag byte: version, script name and a 16-bit count come first, then a
       // 32-bit key ahead of each record.
       return Data(s).U8(2).Text("PRKF_K").U16(2).U32(0x00020001).Record(1, "PRKF_K", "Fragment_4")
           .U32(0x00010000).Record(1, "PRKF_K", "Fragment_0").Get();
     }},
    {"scene: actions first, then each phase's begin and end", kSceneID,
     [](FragmentScriptMap& m) {
       FragmentScriptMap::KeyedFragments actions;
       actions.Set(7, Fragment("SF_S", "Fragment_2"));
       FragmentScriptMap::PhaseTable phases;
       PhaseFragments::Pointer phase(new PhaseFragments());
       phase->begin = Fragment("SF_S", "Fragment_3");
       phase->end = Fragment("SF_S", "Fragment_4");
       phases.Set(1, phase);
       m.SetSceneFragments(kSceneID, "SF_S", Fragment("SF_S", "Fragment_0"), nullptr, actions, phases);
     },
     [](bool s) {
       // The flag byte covers only the scene's own begin and end, here 1 for begin. The count of 3
       // then takes in the action and both phase fragments, each led by a kind (0 action, 1 phase
       // begin, 2 phase end) and its 32-bit key.
       return Data(s).U8(2).U8(1).Text("SF_S").Record(1, "SF_S", "Fragment_0").U16(3)
           .U8(0).U32(7).Record(1, "SF_S", "Fragment_2")
           .U8(1).U32(1).Record(1, "SF_S", "Fragment_3")
           .U8(2).U32(1).Record(1, "SF_S", "Fragment_4").Get();
     }},
    {"quest stages with their log entries", kQuestID,
     [](FragmentScriptMap& m) {
       FragmentScriptMap::StageTable stages;
       StageFragments::Pointer stage(new StageFragments());
       stage->logEntries.Set(0, Fragment("QF_Q", "Fragment_0"));
       stage->logEntries.Set(1, Fragment("QF_Q", "Fragment_1"));
       stages.Set(10, stage);
       m.SetQuestFragments(kQuestID, "QF_Q", stages);
     },
     [](bool s) {
       // The count comes ahead of the name and counts log entries, not stages: stage 10 has two,
       // so 2 is written and the stage number repeats before each entry number. The closing 16-bit
       // 0 is the number of aliases with script data.
       return Data(s).U8(2).U16(2).Text("QF_Q").U32(10).U32(0).Record(1, "QF_Q", "Fragment_0")
           .U32(10).U32(1).Record(1, "QF_Q", "Fragment_1").U16(0).Get();
     }},
  };
}

class FragmentExtraDataTest : public ::testing::Test {
 protected:
  FragmentExtraDataTest() : policy(map, handles) {
    for (const auto& [id, type] : std::vector<std::pair<uint32_t, uint8_t>>{
             {kInfoID, 76}, {kPackageID, 79}, {kPerkID, 92}, {kSceneID, 122}}) {
      auto form = std::make_unique<QRNForm>();
      form->SetFormType(type);
      form->SetFormID(id, false);
      forms.push_back(std::move(form));
    }
    quest.SetFormID(kQuestID, false);
    // Alias 3 is built without an owner and then added to the quest; the fixture only keeps the
    // bare pointer and never deletes it.
    alias = new VLTRefAlias(nullptr, kAliasID);
    alias->SetName("Hero");
    quest.AddAlias(alias);
  }
  ~FragmentExtraDataTest() override {
    // The policy lets go of its objects while the forms still exist. Popping from the back then
    // destroys the forms last made first, an order the vector's own destructor does not promise.
    policy.ReleaseAllObjects();
    while (!forms.empty()) forms.pop_back();
  }

  ObjectHandle FormHandle(uint32_t formID) const { return HandlePolicy::MakeFormHandle(formID); }
  // The alias ID sits above the quest's 32-bit form ID, so alias 3 gives 0x30A183005. Widening to
  // 64 bits has to come before the shift, because a shift by 32 does not fit an int.
  ObjectHandle AliasHandle() const { return uint64_t(kAliasID) << 32 | kQuestID; }

  std::vector<uint8_t> Save(ObjectHandle handle, bool swapped) {
    // The size is asked first and the buffer made exactly that large. The position check after the
    // save then proves that the size calculation and the writer agree; a change of layout must be
    // made in both.
    std::vector<uint8_t> bytes(policy.GetScriptDataSize(handle));
    if (bytes.empty()) return bytes;
    QXMemStorage storage(bytes.data(), uint32_t(bytes.size()));
    storage.SetBigEndian(swapped);
    MRScript::DataFileHandleReaderWriter readerWriter(nullptr);
    policy.SaveScriptData(handle, readerWriter, storage);
    EXPECT_EQ(storage.GetPosition(), bytes.size());
    return bytes;
  }
  void Load(ObjectHandle handle, std::vector<uint8_t> bytes, bool swapped) {
    QXMemStorage storage(bytes.data(), uint32_t(bytes.size()));
    storage.SetBigEndian(swapped);
    MRScript::DataFileHandleReaderWriter readerWriter(nullptr);
    policy.LoadScriptData(handle, readerWriter, storage);
  }
  // Every fragment record the map holds for the form.
  std::vector<FragmentScriptInfo::Pointer> Fragments(uint32_t formID) {
    std::vector<FragmentScriptInfo::Pointer> all;
    FragmentScriptInfo::Pointer begin, end, change;
    FragmentScriptMap::KeyedFragments entries;
    FragmentScriptMap::PhaseTable phases;
    FragmentScriptMap::StageTable stages;
    auto add = [&](const FragmentScriptInfo::Pointer& fragment) {
      if (fragment) all.push_back(fragment);
    };
    // A form has fragments of one kind, so the kinds are tried in turn until one fills something.
    // entries serves scenes and perks alike, and perks are asked only when no scene action filled
    // it.
    map.GetTopicInfoFragments(formID, begin, end);
    if (!begin && !end) map.GetPackageFragments(formID, begin, end, change);
    if (!begin && !end && !change) map.GetSceneFragments(formID, begin, end, entries, phases);
    if (entries.IsEmpty()) map.GetPerkFragments(formID, entries);
    map.GetQuestFragments(formID, stages);
    // The order is fixed: begin, end, change, keyed entries, phases, then stages. Tests that index
    // the result, such as scene[0] for an action and scene[1] for a phase begin, depend on it.
    add(begin);
    add(end);
    add(change);
    for (const auto& entry : entries) add(entry.second);
    for (const auto& phase : phases) {
      add(phase.second->begin);
      add(phase.second->end);
    }
    for (const auto& stage : stages) {
      for (const auto& entry : stage.second->logEntries) add(entry.second);
    }
    return all;
  }
  void Clear() {
    // Empties the fragment map only; bound scripts and bytes the policy has kept are not touched
    // here.
    for (uint32_t id : {kInfoID, kPackageID, kPerkID, kSceneID, kQuestID}) map.RemoveFormFragments(id);
  }

  // map and handles come before policy because the policy is constructed from them, and members
  // are destroyed in reverse, so both also outlive it.
  FragmentScriptMap map;
  HandlePolicy handles;
  MRScript::ObjectBindPolicy policy;
  std::vector<std::unique_ptr<QRNForm>> forms;
  QRNQuest quest;
  VLTRefAlias* alias = nullptr;
};

}  // namespace

TEST_F(FragmentExtraDataTest, EachKindWritesItsLayoutInBothByteOrdersAndReadsBackToTheSameBytes) {
  const std::vector<KindCase> cases = KindCases();
  for (const KindCase& c : cases) {
    for (bool swapped : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (swapped ? ", swapped" : ""));
      Clear();
      c.fill(map);
      const std::vector<uint8_t> extra = c.expected(swapped);
      EXPECT_EQ(policy.GetExtraDataSize(FormHandle(c.formID)), extra.size());
      const std::vector<uint8_t> saved = Save(FormHandle(c.formID), swapped);
      EXPECT_EQ(saved, Data(swapped).Raw(NoScripts(swapped)).Raw(extra).Get());
      const size_t count = Fragments(c.formID).size();
      Clear();
      Load(FormHandle(c.formID), saved, swapped);
      const std::vector<FragmentScriptInfo::Pointer> loaded = Fragments(c.formID);
      ASSERT_EQ(loaded.size(), count);
      for (const FragmentScriptInfo::Pointer& fragment : loaded) {
        std::string code;
        EXPECT_EQ(fragment->GetCode(code), fragment->present != 0);
        if (fragment->present != 0) {
          EXPECT_EQ(code, ";CODE NOT LOADED");
        }
      }
      EXPECT_EQ(Save(FormHandle(c.formID), swapped), saved);
    }
  }
  // The topic info above: version, flags, name and one record make 29 bytes.
  Clear();
  // One byte each for version and flags, 7 for the name, and 1 + 7 + 12 = 20 for the record: 1 + 1
  // + 7 + 20 = 29.
  map.SetTopicInfoFragments(kInfoID, "TIF_A", nullptr, Fragment("TIF_A", "Fragment_1"));
  EXPECT_EQ(policy.GetExtraDataSize(FormHandle(kInfoID)), 29u);
  // A name without fragments stores nothing at all.
  map.SetTopicInfoFragments(kInfoID, "TIF_A", nullptr, nullptr);
  EXPECT_EQ(policy.GetScriptDataSize(FormHandle(kInfoID)), 0u);
}

TEST_F(FragmentExtraDataTest, AQuestWithAliasScriptsOnlyStoresAnEmptyFragmentPartAndTheAliasData) {
  QXScriptBoundScript::Pointer script;
  QXScriptBoundScript::CreateEmpty(script, QXFixedString("HeroScript"), 0);
  QXScript::ObjectBindPolicy::ScriptList scripts;
  scripts.Add(script);
  policy.BindScripts(AliasHandle(), scripts);
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "swapped" : "in order");
    // An alias's data has a header of its own: version 5, format 2 and a script count of 1. The
    // script follows with its name, a byte of 0 and a property count of 0.
    const std::vector<uint8_t> aliasData = Data(swapped).U16(5).U16(2).U16(1).Text("HeroScript").U8(0).U16(0).Get();
    // The quest part has no fragments but still has to be there, because the alias count follows
    // it. Each alias is led by its handle as three fields, 0, alias ID and quest ID, before its
    // own data.
    const std::vector<uint8_t> extra = Data(swapped).U8(2).U16(0).Text("").U16(1)
                                           .U16(0).U16(kAliasID).U32(kQuestID).Raw(aliasData).Get();
    const std::vector<uint8_t> saved = Save(FormHandle(kQuestID), swapped);
    EXPECT_EQ(saved, Data(swapped).Raw(NoScripts(swapped)).Raw(extra).Get());
    // Read back, the alias has its script again and the quest no fragments.
    policy.UnbindScripts(AliasHandle());
    Load(FormHandle(kQuestID), saved, swapped);
    QXScript::ObjectBindPolicy::ScriptList bound;
    policy.GetBoundScripts(AliasHandle(), bound);
    ASSERT_EQ(bound.GetSize(), 1u);
    EXPECT_EQ(std::string(bound[0]->GetScriptName().c_str()), "HeroScript");
    EXPECT_FALSE(map.HasEntry(kQuestID));
  }
}

TEST_F(FragmentExtraDataTest, CutFragmentDataOfEachKindIsKeptAndSwapsFieldByFieldUpToItsCut) {
  // The last byte of each kind's data is missing: the last field (a text's
  // bytes, or the quest's alias count) is not there whole.
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.name);
    Clear();
    std::vector<uint8_t> native = Data(false).Raw(NoScripts(false)).Raw(c.expected(false)).Get();
    std::vector<uint8_t> swapped = Data(true).Raw(NoScripts(true)).Raw(c.expected(true)).Get();
    // For the quest this leaves one byte of the 16-bit alias count; that count is 0, so the
    // left-over byte is the same in both orders. For the other kinds the last function name is one
    // character short of its stated length.
    native.pop_back();
    swapped.pop_back();
    Load(FormHandle(c.formID), native, false);
    EXPECT_TRUE(policy.HasUnreadScriptData(FormHandle(c.formID)));
    EXPECT_EQ(Save(FormHandle(c.formID), false), native);
    const std::vector<uint8_t> other = Save(FormHandle(c.formID), true);
    // The kept bytes are not just copied: whole fields are swapped one by one, so the result
    // equals data built in the other order and cut at the same place.
    EXPECT_EQ(other, swapped);
    // And back: read in the other order, saved in this one.
    policy.UnbindScripts(FormHandle(c.formID));
    Load(FormHandle(c.formID), other, true);
    EXPECT_EQ(Save(FormHandle(c.formID), false), native);
  }
}

TEST_F(FragmentExtraDataTest, AnAliasWhoseDataCannotBeReadWholeKeepsItsQuestsDataWhole) {
  constexpr uint32_t kTargetID = 0x00000ABC, kRenumberedID = 0x00000ABD;
  // The alias's second property has a type no version knows: the value and
  // everything after it (the second alias too) cannot be told apart.
  const std::vector<uint8_t> tail = Data(false).U32(0xA1B2C3D4).U16(0).U16(kAliasID + 1).U32(kQuestID).U16(5).Get();
  // Builds the quest's data in either order with a choice of target form; inside this test the
  // name hides the fixture's quest member. Target is an object value of type 1, laid out like a
  // handle with 0xFFFF in the alias field. Odd has type 9, and from its value on the bytes come
  // from tail, which stays in one order, since nothing of unknown layout can be swapped.
  auto quest = [&tail](bool s, uint32_t target) {
    return Data(s).Raw(NoScripts(s)).U8(2).U16(0).Text("").U16(2)
        .U16(0).U16(kAliasID).U32(kQuestID)
        .U16(5).U16(2).U16(1).Text("HeroScript").U8(0).U16(2)
        .Text("Target").U8(1).U8(1).U16(0).U16(0xFFFF).U32(target)
        .Text("Odd").U8(9).U8(1).Raw(tail).Get();
  };
  Load(FormHandle(kQuestID), quest(false, kTargetID), false);
  EXPECT_TRUE(policy.HasUnreadScriptData(FormHandle(kQuestID)));
  // The alias shares the quest's unread state, while the script name read ahead of the unknown
  // value is still bound.
  EXPECT_TRUE(policy.HasUnreadScriptData(AliasHandle()));
  QXScript::ObjectBindPolicy::ScriptList bound;
  policy.GetBoundScripts(AliasHandle(), bound);
  ASSERT_EQ(bound.GetSize(), 1u);
  EXPECT_EQ(std::string(bound[0]->GetScriptName().c_str()), "HeroScript");

  EXPECT_EQ(Save(FormHandle(kQuestID), false), quest(false, kTargetID));
  // In the other byte order every field up to the unknown value is swapped; the rest goes as read.
  EXPECT_EQ(Save(FormHandle(kQuestID), true), quest(true, kTargetID));

  // Renumbered, the object value inside the alias's data names the new form ID.
  QXTHashMap<uint32_t, uint32_t> formIDs;
  // Only the target's ID is in the table, so the quest ID in the alias handles must stay, and
  // 0xABC becomes 0xABD inside the kept bytes.
  formIDs.Insert(kTargetID, kRenumberedID);
  policy.RemapBoundObjects(formIDs, QXTHashMap<QXFixedString, QXFixedString>());
  EXPECT_EQ(Save(FormHandle(kQuestID), false), quest(false, kRenumberedID));

  // Changing the alias's scripts lets go of the quest's kept data.
  policy.BindScripts(AliasHandle(), bound);
  // Binding the very list that was read is enough to count as a change, and it clears the state on
  // both the quest and the alias.
  EXPECT_FALSE(policy.HasUnreadScriptData(FormHandle(kQuestID)));
  EXPECT_FALSE(policy.HasUnreadScriptData(AliasHandle()));
}

TEST_F(FragmentExtraDataTest, OldOddAndRepeatedEntriesReadByTheRules) {
  const bool s = false;
  // Version 1: a quest has no alias part; what follows is left unread.
  Load(FormHandle(kQuestID),
       Data(s).Raw(NoScripts(s)).U8(1).U16(1).Text("QF_Q").U32(5).U32(0).Record(1, "QF_Q", "F0")
           .U16(1).U16(0).U16(kAliasID).U32(kQuestID).Get(),
       s);
  EXPECT_EQ(Fragments(kQuestID).size(), 1u);
  EXPECT_FALSE(policy.HasBoundScripts(AliasHandle()));
  // A scene entry of kind 3 is dropped; the entries around it load.
  Load(FormHandle(kSceneID),
       Data(s).Raw(NoScripts(s)).U8(2).U8(0).Text("SF_S").U16(3).U8(0).U32(1).Record(1, "SF_S", "A")
           .U8(3).U32(2).Record(1, "SF_S", "Odd").U8(1).U32(0).Record(1, "SF_S", "B").Get(),
       s);
  const std::vector<FragmentScriptInfo::Pointer> scene = Fragments(kSceneID);
  // A is the action and B the phase begin; the dropped entry between them was skipped by its full
  // length, or B would not have been read right.
  ASSERT_EQ(scene.size(), 2u);
  EXPECT_EQ(scene[0]->functionName, "A");
  EXPECT_EQ(scene[1]->functionName, "B");
  // A perk key given twice loads once, with the second record; present 0 is a placeholder without code.
  Load(FormHandle(kPerkID),
       Data(s).Raw(NoScripts(s)).U8(2).Text("PRKF_K").U16(2).U32(4).Record(1, "PRKF_K", "First")
           .U32(4).Record(0, "PRKF_K", "Second").Get(),
       s);
  const std::vector<FragmentScriptInfo::Pointer> perk = Fragments(kPerkID);
  ASSERT_EQ(perk.size(), 1u);
  EXPECT_EQ(perk[0]->functionName, "Second");
  std::string code = "unchanged";
  EXPECT_FALSE(perk[0]->GetCode(code));
  EXPECT_EQ(code, "unchanged");
}

TEST_F(FragmentExtraDataTest, DataPastTheReadRulesIsKeptWholeUntilTheFormsFragmentsChange) {
  constexpr uint32_t kPlainID = 0x0A183006;  // no form of a kind with fragments
  const bool s = false;
  struct Case {
    const char* name;
    uint32_t formID;
    std::vector<uint8_t> data;
    size_t fragments;
  };
  // fragments is how many records the map gets although the bytes are kept as well. The topic
  // info's flags of 5 ask for begin (1) and change (4), and only begin has a place in a topic
  // info, so 1 is expected. The last row has loose bytes where a fragment part would stand, which
  // give no fragment.
  const std::vector<Case> cases = {
      {"version-1 quest with bytes after its fragment part", kQuestID,
       Data(s).Raw(NoScripts(s)).U8(1).U16(1).Text("QF_Q").U32(5).U32(0).Record(1, "QF_Q", "F0")
           .U16(1).U16(0).U16(kAliasID).U32(kQuestID).Get(),
       1},
      {"scene entry of kind 3 between known ones", kSceneID,
       Data(s).Raw(NoScripts(s)).U8(2).U8(0).Text("SF_S").U16(3).U8(0).U32(1).Record(1, "SF_S", "A")
           .U8(3).U32(2).Record(1, "SF_S", "Odd").U8(1).U32(0).Record(1, "SF_S", "B").Get(),
       2},
      {"topic info with a change record", kInfoID,
       Data(s).Raw(NoScripts(s)).U8(2).U8(5).Text("TIF_A").Record(1, "TIF_A", "B").Record(1, "TIF_A", "C").Get(), 1},
      {"form without fragments", kPlainID, Data(s).Raw(NoScripts(s)).U32(0x0BADF00D).Get(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    Load(FormHandle(c.formID), c.data, s);
    EXPECT_EQ(Fragments(c.formID).size(), c.fragments);
    EXPECT_TRUE(policy.HasUnreadScriptData(FormHandle(c.formID)));
    EXPECT_EQ(Save(FormHandle(c.formID), s), c.data);
  }

  // The scene's fragments set again as they were read keep the data whole.
  LoadCapture capture;
  // These are new records with the same names, keys and phase as those read, so the comparison
  // that decides on the kept bytes has to go by content and not by pointer.
  FragmentScriptMap::KeyedFragments actions;
  actions.Set(1, Fragment("SF_S", "A"));
  FragmentScriptMap::PhaseTable phases;
  PhaseFragments::Pointer phase(new PhaseFragments());
  phase->begin = Fragment("SF_S", "B");
  phases.Set(0, phase);
  map.SetSceneFragments(kSceneID, "SF_S", nullptr, nullptr, actions, phases);
  EXPECT_EQ(Save(FormHandle(kSceneID), s), cases[1].data);
  EXPECT_TRUE(policy.HasUnreadScriptData(FormHandle(kSceneID)));
  EXPECT_EQ(capture.Count("fragments were changed", int(WarningCategory::Scripts)), 0);

  // Changed, they are saved from what was read and the change, with a warning
  // that the unknown entry goes; the kept bytes are let go.
  actions.Set(1, Fragment("SF_S", "A2"));
  map.SetSceneFragments(kSceneID, "SF_S", nullptr, nullptr, actions, phases);
  EXPECT_EQ(Save(FormHandle(kSceneID), s),
            Data(s).Raw(NoScripts(s)).U8(2).U8(0).Text("SF_S").U16(2).U8(0).U32(1).Record(1, "SF_S", "A2")
                .U8(1).U32(0).Record(1, "SF_S", "B").Get());
  EXPECT_FALSE(policy.HasUnreadScriptData(FormHandle(kSceneID)));
  EXPECT_EQ(capture.Count("could not be read whole and its fragments were changed", int(WarningCategory::Scripts)),
            1);

  // A quest kept as read that gains a stage fragment is saved fresh too.
  Clear();
  Load(FormHandle(kQuestID), cases[0].data, s);
  FragmentScriptMap::StageTable stages;
  // Stage 5 as read is fetched first and stage 6 added to it, so the table set back holds both.
  // The save writes them as version 2, with a count of 2 and an alias count of 0, and the loose
  // bytes of version 1 are gone.
  map.GetQuestFragments(kQuestID, stages);
  StageFragments::Pointer stage(new StageFragments());
  stage->logEntries.Set(0, Fragment("QF_Q", "F1"));
  stages.Set(6, stage);
  map.SetQuestFragments(kQuestID, "QF_Q", stages);
  EXPECT_EQ(Save(FormHandle(kQuestID), s),
            Data(s).Raw(NoScripts(s)).U8(2).U16(2).Text("QF_Q").U32(5).U32(0).Record(1, "QF_Q", "F0")
                .U32(6).U32(0).Record(1, "QF_Q", "F1").U16(0).Get());
  // The capture counts on since it was made: one warning for the scene and one for this quest.
  EXPECT_EQ(capture.Count("could not be read whole and its fragments were changed", int(WarningCategory::Scripts)),
            2);
}

TEST_F(FragmentExtraDataTest, DataCutAfterAnyFieldYieldsFewerFragmentsAndNeverReadsPastItsEnd) {
  struct Case {
    uint32_t formID;
    std::vector<uint8_t> extra;
  };
  const bool s = true;
  // Counts far beyond the bytes make nothing of their own.
  const std::vector<Case> cases = {
      {kSceneID, Data(s).U8(2).U8(3).Text("SF_S").Record(1, "SF_S", "B").Record(1, "SF_S", "E").U16(0xFFFF)
                     .U8(0).U32(1).Record(1, "SF_S", "A").U8(2).U32(0).Record(1, "SF_S", "P").Get()},
      {kQuestID, Data(s).U8(2).U16(0xFFFF).Text("QF_Q").U32(5).U32(0).Record(1, "QF_Q", "F0").U16(0xFFFF).Get()},
      {kPerkID, Data(s).U8(2).Text("PRKF_K").U16(0xFFFF).U32(4).Record(1, "PRKF_K", "F").Get()},
      {kPackageID, Data(s).U8(2).U8(7).Text("PF_P").Record(1, "PF_P", "B").Record(1, "PF_P", "E").Get()},
  };
  // Each prefix of the fragment part is loaded, from 0 bytes to all of it. More bytes may add
  // fragments but never take one away, and the uncut data must yield at least one despite counts
  // of 0xFFFF and a package flag byte that promises a change record which is not there.
  for (const Case& c : cases) {
    size_t previous = 0;
    for (size_t cut = 0; cut <= c.extra.size(); ++cut) {
      SCOPED_TRACE("form " + std::to_string(c.formID) + " cut at " + std::to_string(cut));
      Clear();
      std::vector<uint8_t> bytes = Data(s).Raw(NoScripts(s)).Get();
      bytes.insert(bytes.end(), c.extra.begin(), c.extra.begin() + std::ptrdiff_t(cut));
      Load(FormHandle(c.formID), bytes, s);
      const size_t count = Fragments(c.formID).size();
      EXPECT_GE(count, previous);
      previous = count;
    }
    EXPECT_GE(previous, 1u);
  }
}

namespace {

constexpr uint32_t kFilePackageID = 0x920;

// A package of the plugin whose attached-script data holds one script and
// its begin and end fragments.
std::string FragmentPackage(FixtureBuilder& b, const std::vector<uint8_t>& vmad) {
  // The brace list keeps the zero bytes; a string made from a literal would end at the first one.
  const std::string pkdt = b.Sub().U32(0).Raw(std::string{char(4), 0, 2, 0}).U16(0xFFFF).U16(0).Get();
  const std::string psdt = b.Sub().Raw(std::string{char(0xFF), char(0xFF), 0, char(0xFF), char(0xFF), 0, 0, 0})
                               .U32(60).Get();
  return b.Record("PACK", kFilePackageID,
                  b.Text("EDID", "Nap") +
                      b.Sub().Chunk("VMAD", std::string(vmad.begin(), vmad.end())).Chunk("PKDT", pkdt)
                          .Chunk("PSDT", psdt).Get());
}

// The data of the file's first sub-record of that code.
std::string ChunkOf(const std::string& file, std::string code, bool big) {
  // A swapped file stores a code as a swapped number.
  if (big) code.assign(code.rbegin(), code.rend());
  // Takes the first place the code appears anywhere in the file, text included. In a swapped file
  // VMAD is looked for as DAMV.
  const size_t at = file.find(code);
  if (at == std::string::npos || at + 6 > file.size()) return {};
  const uint8_t* size = reinterpret_cast<const uint8_t*>(file.data() + at + 4);
  // The size is the 16-bit field after the 4-byte code, and the data starts at offset 6. Size
  // bytes 01 02 mean 258 in a swapped file and 513 otherwise.
  const size_t length = big ? (size_t(size[0]) << 8 | size[1]) : (size_t(size[1]) << 8 | size[0]);
  return file.substr(at + 6, length);
}

}  // namespace

TEST(FragmentExtraDataFile, APackagesFragmentsLoadFromItsRecordAndSaveBackByteForByte) {
  MondrelVM::Create();
  MRScript::FragmentScriptMap& map = MondrelVM::GetSingleton()->GetFragmentScriptMap();
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "swapped" : "in order");
    const std::vector<uint8_t> vmad = Data(big).U16(5).U16(2).U16(1).Text("PF_Nap_00000920").U8(0).U16(0)
                                          .U8(2).U8(3).Text("PF_Nap_00000920").Record(1, "PF_Nap_00000920", "Fragment_0")
                                          .Record(1, "PF_Nap_00000920", "Fragment_1").Get();
    DataFolderScope data;
    FixtureBuilder b(big);
    data.WriteFile("Fragments.qdp", b.File(b.Group(0, CodeOf("PACK"), FragmentPackage(b, vmad))));
    data.Select({}, "Fragments.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    FragmentScriptInfo::Pointer begin, end, change;
    ASSERT_TRUE(map.GetPackageFragments(kFilePackageID, begin, end, change));
    ASSERT_TRUE(begin && end);
    EXPECT_FALSE(change);
    EXPECT_EQ(end->functionName, "Fragment_1");
    EXPECT_EQ(map.GetScriptName(kFilePackageID), "PF_Nap_00000920");
    ASSERT_TRUE(data->Save(nullptr));
    const std::string saved = ChunkOf(data.ReadFile("Fragments.qdp"), "VMAD", big);
    EXPECT_EQ(saved, std::string(vmad.begin(), vmad.end()));
    // The map outlives the pass, so the package's entry is removed; otherwise the swapped pass
    // could find the fragments of the first and succeed without reading.
    map.RemoveFormFragments(kFilePackageID);
  }
}
