// What the levelled list classes add to the component: the levelled
// character's entry check, its male and female answers over templates and
// cycles and its NPC filter (the script machine's bindings included), the
// levelled spell's and character's entry combo fills; the container's loot
// (one call per entry); overrides of lists and containers; list forms of one
// type.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/Objects/QRNLevCharacter.h"
#include "QRNShared/QRNForms/Objects/QRNLevItem.h"
#include "QRNShared/QRNForms/Objects/QRNLevSpell.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXScript/IScriptTypeQueries.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "Mondrel/QRNForms/FormComponents/QRNLeveledListDialog.h"

namespace {

// An NPC in memory with an editor ID, a form ID, its sex and its template.
void MakeNPC(QRNNPC& npc, uint32_t id, const char* editorID, bool female = false, QRNForm* from = nullptr,
             uint16_t templateFlags = 0) {
  // With templateFlags left at 0 the NPC has a template but takes nothing from it, which the tests
  // use to tell a template from what is borrowed through it.
  npc.SetFormID(id, false);
  npc.SetEditorID(editorID);
  npc.QRNActorBaseData::SetFlag(QRNActorBaseData::kFemale, female);
  npc.QRNActorBaseData::SetTemplate(from);
  npc.QRNActorBaseData::SetTemplateFlags(templateFlags);
}

// The kUse values are bit numbers, not masks, hence the shift.
constexpr uint16_t kTraitsFromTemplate = 1u << QRNActorBaseData::kUseTraits;
constexpr uint16_t kScriptsFromTemplate = 1u << QRNActorBaseData::kUseScript;

// The script machine's queries for a test: the listed form IDs have scripts.
class BoundFormsPolicy : public QXScript::IScriptTypeQueries {
 public:
  // The queries in force are remembered before this object replaces them, and the destructor puts
  // them back. Policies must therefore end in the reverse order of their creation.
  explicit BoundFormsPolicy(std::set<uint32_t> bound)
      : m_bound(std::move(bound)), m_previous(QXScript::GetScriptTypeQueries()) {
    QXScript::SetScriptTypeQueries(this);
  }
  ~BoundFormsPolicy() override { QXScript::SetScriptTypeQueries(m_previous); }
  // A copy would restore the previous queries a second time when it was destroyed.
  BoundFormsPolicy(const BoundFormsPolicy&) = delete;
  BoundFormsPolicy& operator=(const BoundFormsPolicy&) = delete;
  bool HasBoundScripts(QXScript::ObjectHandle handle) const override {
    // A handle wider than 32 bits is refused before the cast. Otherwise 0x100000920 would be cut
    // down to 0x920 and match that form.
    return handle <= 0xFFFFFFFFu && m_bound.count(uint32_t(handle)) != 0;
  }
  // The remaining queries answer that there is nothing, as the tests need bound scripts alone.
  bool HasScriptTypes() const override { return false; }
  bool FindBoundObject(QXScript::ObjectHandle, QXScript::IFindBoundObjectFunctor&) const override { return false; }
  bool ReloadScriptType(const char*) override { return false; }
  QXTSmartPointer<QXScriptObjectTypeInfo> GetScriptObjectType(const char*) override { return nullptr; }

 private:
  std::set<uint32_t> m_bound;
  // Not owned; it has to outlive this object.
  QXScript::IScriptTypeQueries* m_previous;
};

// Records what the installed combo code is asked to add, in order.
struct ComboCall {
  uint8_t m_type;
  LeveledListComboFilter m_filter;
};
// A global, because the installed function captures nothing and has no other way to reach the
// list.
std::vector<ComboCall> g_comboCalls;

// While one exists, requests to fill a combo are written to g_comboCalls and no window is touched.
// The tests read that list right after calling FillObjectCombo.
class ComboRecorder {
 public:
  // The list is emptied first, so calls left by an earlier test are not counted.
  ComboRecorder() {
    g_comboCalls.clear();
    QRNLeveledList::DialogFunctions functions;
    // The window handle is ignored, which lets the tests pass null for it.
    functions.m_addFormsToCombo = [](HWND, uint8_t type, LeveledListComboFilter filter) {
      g_comboCalls.push_back({type, filter});
    };
    QRNLeveledList::SetDialogFunctions(functions);
  }
  ~ComboRecorder() { QRNLeveledListDialog::Install(); }  // the editor's own page back, as start-up installs it
  ComboRecorder(const ComboRecorder&) = delete;
  ComboRecorder& operator=(const ComboRecorder&) = delete;
};

// A container entry: an item that counts the calls it gets and the extra data it was given.
class CountingItem : public QRNBoundObject {
 public:
  CountingItem() : QRNBoundObject(kFormTypeMISC) {}
  // Keeps the pointer it is given and not a copy, so the recorded extra data may be read only
  // while its owner lives.
  void AddToContainer(QRNContainer*, uint16_t level, const ContainerItemExtra* extra) override {
    m_calls.push_back({level, extra});
  }
  std::vector<std::pair<uint16_t, const ContainerItemExtra*>> m_calls;
};

}  // namespace

// Of the four entries, the plain NPC passes and the nested list is no actor. The NPC templated on
// the list and the one templated on that NPC are both reported, hence two warnings.
TEST(LevelledCharacter, TheEntryCheckWarnsForEachActorWithALevelledTemplate) {
  ReportCapture capture;
  QRNLevCharacter list;
  list.SetFormID(0x900, false);
  list.SetEditorID("Bandits");
  QRNLevCharacter templateList;
  QRNNPC plain;
  QRNNPC templated;
  QRNNPC throughNPC;  // the template chain reaches the levelled list through another NPC
  MakeNPC(plain, 0x901, "Plain");
  MakeNPC(templated, 0x902, "Boss", false, &templateList);
  MakeNPC(throughNPC, 0x903, "Minion", false, &templated);
  // The casts give the braced list one element type; pointers to two different classes would not
  // deduce.
  for (QRNForm* form : {static_cast<QRNForm*>(&plain), static_cast<QRNForm*>(&templated),
                        static_cast<QRNForm*>(&throughNPC), static_cast<QRNForm*>(&templateList)}) {
    ASSERT_NE(list.AddEntry(1, 1, form, nullptr), nullptr);
  }
  list.CheckEntries();
  // Counted in the MasterFile category, so a warning given under another one would not satisfy the
  // test.
  ASSERT_EQ(capture.Count("contains leveled template actors", int(WarningCategory::MasterFile)), 2);
  EXPECT_EQ(capture.Count("LeveledCharacter 'Bandits' (00000900) contains leveled template actors.\r\n"
                          "Remove actor 'Boss' (00000902)."),
            1);
  EXPECT_EQ(capture.Count("Remove actor 'Minion' (00000903)."), 1);
}

TEST(LevelledCharacter, MaleAndFemaleAnswersFollowTraitTemplatesAndAskEachListOnce) {
  QRNNPC woman;
  QRNNPC man;
  MakeNPC(woman, 0x910, "Woman", true);
  MakeNPC(man, 0x911, "Man", false);
  QRNLevCharacter women;  // a list of one woman
  ASSERT_NE(women.AddEntry(1, 1, &woman, nullptr), nullptr);
  // An NPC that takes its traits from the list answers with the list's answer, its own flag aside.
  QRNNPC borrowsTraits;
  // Its own flag says male while the list it takes its traits from holds one woman, so the two
  // sources give opposite answers.
  MakeNPC(borrowsTraits, 0x912, "Borrower", false, &women, kTraitsFromTemplate);
  QRNLevCharacter outer;
  ASSERT_NE(outer.AddEntry(1, 1, &borrowsTraits, nullptr), nullptr);
  EXPECT_TRUE(outer.HasFemaleEntry());
  // A male answer here would mean that the NPC's own flag was still consulted.
  EXPECT_FALSE(outer.HasMaleEntry());
  // Without the traits flag the NPC answers by its own sex.
  borrowsTraits.QRNActorBaseData::SetTemplateFlags(0);
  // The template is still set; clearing the flags alone turns both answers round.
  EXPECT_FALSE(outer.HasFemaleEntry());
  EXPECT_TRUE(outer.HasMaleEntry());
  // Traits through an NPC template: the template's sex.
  QRNNPC daughter;
  // Again the own flag is male and the template is female, this time with an NPC in place of a
  // list.
  MakeNPC(daughter, 0x913, "Daughter", false, &woman, kTraitsFromTemplate);
  QRNLevCharacter family;
  ASSERT_NE(family.AddEntry(1, 1, &daughter, nullptr), nullptr);
  EXPECT_TRUE(family.HasFemaleEntry());
  // A cycle of lists ends, answering from the entries met on the way.
  QRNLevCharacter loopA;
  QRNLevCharacter loopB;
  // Each list holds the other, so a walk that did not remember the lists it had visited would
  // recurse without end.
  ASSERT_NE(loopA.AddEntry(1, 1, &loopB, nullptr), nullptr);
  ASSERT_NE(loopB.AddEntry(1, 1, &loopA, nullptr), nullptr);
  EXPECT_FALSE(loopA.HasFemaleEntry());
  EXPECT_FALSE(loopA.HasMaleEntry());
  // The man is added to the second list behind the entry that leads back to the first. Asking
  // loopA finds him only if the walk goes on past the repeated list.
  ASSERT_NE(loopB.AddEntry(2, 1, &man, nullptr), nullptr);
  EXPECT_TRUE(loopA.HasMaleEntry());
  EXPECT_FALSE(loopA.HasFemaleEntry());
  // The other list classes keep the component's answer.
  QRNLevItem items;
  // An empty item list answers false through the same call.
  EXPECT_FALSE(items.HasFemaleEntry());
}

TEST(LevelledCharacter, TheEntryComboListsNPCsWithoutLevelledTemplatesOrBoundScripts) {
  QRNLevCharacter templateList;
  QRNNPC scriptSource;  // has scripts bound in the machine
  MakeNPC(scriptSource, 0x920, "Scripted");
  // One NPC per row; listed is the answer expected from the filter.
  struct FilterCase {
    const char* name;
    const char* editorID;
    bool deleted;
    QRNForm* from;
    uint16_t templateFlags;
    bool listed;
  };
  // The last two rows share the scripted template and differ in the borrowed part alone: taking
  // its scripts excludes the NPC, taking its traits does not.
  const FilterCase cases[] = {
      {"Plain", "Guard", false, nullptr, 0, true},
      {"Deleted", "Guard", true, nullptr, 0, false},
      {"NoEditorID", "", false, nullptr, 0, false},
      {"LevelledTemplate", "Guard", false, &templateList, 0, false},
      {"ScriptsFromTheScriptedNPC", "Guard", false, &scriptSource, kScriptsFromTemplate, false},
      {"TraitsOnlyFromTheScriptedNPC", "Guard", false, &scriptSource, kTraitsFromTemplate, true},
  };
  // Only 0x920 has bound scripts. The NPC under test is 0x921, so the row with borrowed scripts
  // can be refused only by following the template.
  BoundFormsPolicy policy({0x920});
  EXPECT_FALSE(QRNLevCharacter::IsListedNPC(&scriptSource));
  for (const FilterCase& row : cases) {
    SCOPED_TRACE(row.name);
    QRNNPC npc;
    MakeNPC(npc, 0x921, row.editorID, false, row.from, row.templateFlags);
    // The bit is added to the flags already there, so no other flag changes between the rows.
    if (row.deleted) npc.QRNForm::SetFlags(npc.QRNForm::GetFlags() | QRNForm::kFlagDeleted);
    EXPECT_EQ(QRNLevCharacter::IsListedNPC(&npc), row.listed);
  }
}

TEST(LevelledLists, TheSpellAndCharacterCombosAddTheirTwoTypesWithoutClearing) {
  ComboRecorder recorder;
  QRNLevSpell spells;
  spells.FillObjectCombo(nullptr);
  // Asserted, not expected, because the lines below index both calls.
  ASSERT_EQ(g_comboCalls.size(), 2u);
  EXPECT_EQ(g_comboCalls[0].m_type, kFormTypeSPEL);
  EXPECT_EQ(g_comboCalls[1].m_type, kFormTypeLVSP);
  // Emptied so that the character list's calls start at index 0 again.
  g_comboCalls.clear();
  QRNLevCharacter characters;
  characters.FillObjectCombo(nullptr);
  ASSERT_EQ(g_comboCalls.size(), 2u);
  EXPECT_EQ(g_comboCalls[0].m_type, kFormTypeNPC_);
  // The very function tested above is handed to the combo, so its cases hold for the entries
  // listed there.
  EXPECT_EQ(g_comboCalls[0].m_filter, &QRNLevCharacter::IsListedNPC);
  EXPECT_EQ(g_comboCalls[1].m_type, kFormTypeLVLN);
  // Levelled characters are listed when not deleted and named.
  ASSERT_NE(g_comboCalls[1].m_filter, nullptr);
  // The recorded filter is called directly, in place of a combo that would apply it to the loaded
  // forms.
  QRNLevCharacter named;
  named.SetEditorID("Named");
  EXPECT_TRUE(g_comboCalls[1].m_filter(&named));
  named.QRNForm::SetFlags(named.QRNForm::GetFlags() | QRNForm::kFlagDeleted);
  EXPECT_FALSE(g_comboCalls[1].m_filter(&named));
}

// The loot call passes on the caller's level with each entry's own extra data, so the caller's
// extra data must not reach the items.
TEST(Container, LootGivesOneCallPerEntryWithTheEntrysExtra) {
  QRNObjectCONT chest;
  CountingItem first;
  CountingItem second;
  ContainerItemExtra extra;
  // An owner makes this extra data differ from an empty one; without it the comparison below could
  // not tell the entry's from the caller's.
  extra.SetOwnerKeepRank(&first);
  ASSERT_NE(chest.AddItem(&first, 5, nullptr), nullptr);  // the count is not used
  // Counts of 5 and -2 both end in a single call, so neither size nor sign matters here.
  ASSERT_NE(chest.AddItem(&second, -2, &extra), nullptr);
  QRNContainer target;
  ContainerItemExtra ignored;
  chest.AddToContainer(&target, 7, &ignored);
  ASSERT_EQ(first.m_calls.size(), 1u);
  ASSERT_EQ(second.m_calls.size(), 1u);
  EXPECT_EQ(first.m_calls[0].first, 7);
  EXPECT_EQ(first.m_calls[0].second, nullptr);
  ASSERT_NE(second.m_calls[0].second, nullptr);
  // Compared by content, which holds whether the entry keeps the pointer or a copy.
  EXPECT_FALSE(second.m_calls[0].second->IsDifferent(&extra));
  // Into its own list: nothing (the entries being walked would change).
  chest.AddToContainer(&chest, 1, nullptr);
  // Still the one call from the first target.
  EXPECT_EQ(first.m_calls.size(), 1u);
}

TEST(ListForms, APluginOverrideOfAListOrAContainerReplacesTheMastersEntries) {
  // Twelve bytes per entry: level, two unused bytes, the form ID, a 16-bit 1 and two more unused
  // bytes.
  const auto entry = [](uint16_t level, uint32_t form) {
    return Bytes().Chunk("LVLO", Bytes().U16(level).U16(0).U32(form).U16(1).U16(0).Get()).Get();
  };
  const auto item = [](uint32_t form) { return Bytes().Chunk("CNTO", Bytes().U32(form).U32(1).Get()).Get(); };
  const std::string bounds = Bytes().Chunk("OBND", std::string(12, '\0')).Get();
  const std::string listHead =
      bounds + Bytes().Chunk("LVLD", std::string(1, '\0')).Chunk("LVLF", std::string(1, '\0')).Get();
  const std::string chestData = Bytes().Chunk("DATA", std::string(5, '\0')).Get();
  FixtureBuilder b(false);
  std::vector<TestRecord> masterRecords;
  // The editor IDs carry the number in decimal, so 0x801 becomes "Item2049".
  for (uint32_t id = 0x801; id <= 0x803; ++id) {
    masterRecords.emplace_back("MISC", id, "Item" + std::to_string(id), 0, FreshMiscItemSubRecords(b));
  }
  // LLCT states how many LVLO chunks follow, so it must be changed along with the entries; COCT
  // does the same for the container's CNTO chunks.
  masterRecords.emplace_back("LVLI", 0x810, "Loot", 0,
                             listHead + Bytes().Chunk("LLCT", std::string(1, '\3')).Get() + entry(1, 0x801) +
                                 entry(2, 0x802) + entry(3, 0x803));
  masterRecords.emplace_back("CONT", 0x820, "Chest", 0,
                             bounds + Bytes().Chunk("COCT", Bytes().U32(3).Get()).Get() + item(0x801) + item(0x802) +
                                 item(0x803) + chestData);
  ReportCapture capture;
  DataFolderScope data;
  const std::string master = BuildDataFile(true, {}, masterRecords);
  data.WriteFile("Base.qdm", master, 20);
  // Two of the master's three forms return, the second at level 4 where the master had 3. Entries
  // merged with the master's would give another count, and a kept master entry another level.
  const std::string pluginList =
      listHead + Bytes().Chunk("LLCT", std::string(1, '\2')).Get() + entry(1, 0x802) + entry(4, 0x803);
  const std::string pluginChest =
      bounds + Bytes().Chunk("COCT", Bytes().U32(2).Get()).Get() + item(0x803) + item(0x801) + chestData;
  // The plugin names its master together with the master's size in bytes, which is why the master
  // is built first. The records reuse the IDs 0x810 and 0x820, and that makes them overrides.
  data.WriteFile("Mod.qdp",
                 BuildDataFile(false, {{"Base.qdm", master.size()}},
                               {{"LVLI", 0x810, "Loot", 0, pluginList}, {"CONT", 0x820, "Chest", 0, pluginChest}}),
                 10);
  data.Select({"Base.qdm"}, "Mod.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* list = dynamic_cast<QRNLevItem*>(QRNForm::LookupByID(0x810));
  auto* chest = dynamic_cast<QRNObjectCONT*>(QRNForm::LookupByID(0x820));
  ASSERT_NE(list, nullptr);
  ASSERT_NE(chest, nullptr);
  // The count is asserted before the entries are indexed.
  ASSERT_EQ(list->GetEntryCount(), 2u);
  EXPECT_EQ(list->GetEntry(0).m_form, QRNForm::LookupByID(0x802));
  EXPECT_EQ(list->GetEntry(1).m_level, 4);
  EXPECT_EQ(chest->GetCount(), 2u);
  ASSERT_TRUE(data->Save(nullptr));
  const std::string saved = data.ReadFile("Mod.qdp");
  // Counts a chunk name anywhere in the saved bytes, moving on one byte after each match.
  const auto occurrences = [&](const std::string& text) {
    size_t count = 0;
    for (size_t at = saved.find(text); at != std::string::npos; at = saved.find(text, at + 1)) ++count;
    return count;
  };
  // The saved plugin holds its own two entries of each kind and none of the master's.
  EXPECT_EQ(occurrences("LVLO"), 2u);
  EXPECT_EQ(occurrences("CNTO"), 2u);
}

TEST(ListForms, AListFormOfOneTypeHoldsOnlyFormsOfThatType) {
  const auto lnam = [](uint32_t id) { return Bytes().Chunk("LNAM", Bytes().U32(id).Get()).Get(); };
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // Four lists: all keywords, a keyword with a misc item, no members, and one member whose form
  // does not exist.
  data.WriteFile("Lists.qdp",
                 BuildDataFile(false, {},
                               {{"KYWD", 0x801, "KeywordA"},
                                {"KYWD", 0x802, "KeywordB"},
                                {"MISC", 0x803, "Cup", 0, FreshMiscItemSubRecords(b)},
                                {"FLST", 0x810, "Keywords", 0, lnam(0x801) + lnam(0x802)},
                                {"FLST", 0x811, "Mixed", 0, lnam(0x801) + lnam(0x803)},
                                {"FLST", 0x812, "Empty", 0, ""},
                                {"FLST", 0x813, "Missing", 0, lnam(0x8FF)}}));
  data.Select({}, "Lists.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  QRNForm* keywords = QRNForm::LookupByID(0x810);
  ASSERT_NE(keywords, nullptr);
  EXPECT_EQ(VLTListForm::GetCount(keywords), 2u);
  EXPECT_EQ(VLTListForm::GetAt(keywords, 1), QRNForm::LookupByID(0x802));
  // An index equal to the count gives null and is not an error.
  EXPECT_EQ(VLTListForm::GetAt(keywords, 2), nullptr);
  EXPECT_TRUE(IsListOfType(keywords, kFormTypeKYWD));
  EXPECT_FALSE(IsListOfType(keywords, kFormTypeRACE));
  EXPECT_FALSE(IsListOfType(QRNForm::LookupByID(0x811), kFormTypeKYWD));
  // With no member to contradict it, an empty list counts as a list of any type asked for.
  EXPECT_TRUE(IsListOfType(QRNForm::LookupByID(0x812), kFormTypeKYWD));
  // A member that cannot be found is dropped at loading, with a warning: the list is empty.
  EXPECT_TRUE(IsListOfType(QRNForm::LookupByID(0x813), kFormTypeKYWD));
  EXPECT_EQ(capture.Count("Unable to find form (000008FF) on list form Missing (00000813)."), 1);
  EXPECT_FALSE(IsListOfType(QRNForm::LookupByID(0x801), kFormTypeKYWD));  // not a list form
}
