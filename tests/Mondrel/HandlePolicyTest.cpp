// The editor's handle policy: which script types a handle is of and what it
// names, the handles of forms, items and aliases, the base object whose
// scripts go with a reference or an item, and the texts that describe
// handles in messages.

#include "Mondrel/Script/HandlePolicy.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTLocAlias.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/InventoryChanges.h"
#include "QXSystem/QXFixedString.h"

namespace {

using MRScript::HandlePolicy;
using QXScript::ObjectHandle;

// NextID() counts up from 0x0A172000, so the few forms a test makes stay far below this ID and a
// lookup of it finds nothing.
constexpr uint32_t kMissingID = 0x0A17FFFF;
constexpr uint16_t kRefAliasID = 1;
constexpr uint16_t kLocAliasID = 2;

ObjectHandle FormHandle(uint32_t formID) { return HandlePolicy::MakeFormHandle(formID); }
// The alias ID sits above the quest's 32-bit form ID: alias 1 of quest 0A172000 is
// 0x000000010A172000. The cast to uint64_t has to come before the shift, since a uint16_t is
// promoted to a 32-bit int, too narrow to shift by 32.
ObjectHandle AliasHandle(uint32_t questID, uint16_t aliasID) { return uint64_t(aliasID) << 32 | questID; }
// Bit 16 of the upper half sets an item apart from an alias with the same number. Unique ID 7
// gives 0x10007 there, so the item in container 0A17C0DE is 0x000100070A17C0DE.
ObjectHandle ItemHandle(uint32_t containerID, uint16_t uniqueID) {
  return uint64_t(0x10000u | uniqueID) << 32 | containerID;
}

// Eight digits with leading zeros, as the descriptions print form IDs: 0x0A17FFFF becomes
// "0A17FFFF".
std::string Hex(uint32_t formID) {
  char text[16];
  std::snprintf(text, sizeof(text), "%08X", formID);
  return text;
}

// Forms of the kinds the policy tells apart, each in the form map under an ID of its own.
class HandlePolicyTest : public ::testing::Test {
 protected:
  // The quest takes the first ID, 0A172000. Both aliases are made without a quest; AddAlias ties
  // them to this one, and their handles then carry its form ID. The fixture keeps plain pointers
  // to them for comparison.
  HandlePolicyTest() {
    quest.SetFormID(NextID(), false);
    quest.SetEditorID("HandleQuest");
    refAlias = new VLTRefAlias(nullptr, kRefAliasID);
    refAlias->SetName("Boss");
    locAlias = new VLTLocAlias(nullptr, kLocAliasID);
    locAlias->SetName("Lair");
    quest.AddAlias(refAlias);
    quest.AddAlias(locAlias);
  }
  // Inventory changes go first, while the item forms they list still exist. The forms are then
  // popped from the back, newest first, because a vector's own destructor promises no such order.
  // The quest is a member and outlives this body, so topics that point to it are gone before it
  // is.
  ~HandlePolicyTest() override {
    for (QRNObjectREFR* reference : references) reference->GetExtraDataList().RemoveInventoryChanges();
    // Users go before the forms they use.
    while (!forms.empty()) forms.pop_back();
  }

  // The counter is a member with an initializer, so it is already set when the constructor's body
  // asks for the quest's ID.
  uint32_t NextID() { return m_nextID++; }
  // A plain form of a form type.
  QRNForm* Form(uint8_t formType, const char* editorID = nullptr) {
    // A bare QRNForm with its type set by hand is enough where the policy looks at the form type
    // alone. The returned pointer stays good when the vector grows, as that moves the unique_ptr
    // and not the form.
    auto form = std::make_unique<QRNForm>();
    form->SetFormType(formType);
    form->SetFormID(NextID(), false);
    if (editorID != nullptr) form->SetEditorID(editorID);
    forms.push_back(std::move(form));
    return forms.back().get();
  }
  template <class T>
  T* Make() {
    // For tests that need the members of a real class. The typed pointer is taken before the move,
    // because the vector would give back a QRNForm pointer.
    auto form = std::make_unique<T>();
    form->SetFormID(NextID(), false);
    T* raw = form.get();
    forms.push_back(std::move(form));
    return raw;
  }
  // The reference is owned by forms and also noted in references, which the destructor walks to
  // drop inventories. A null base is allowed and gives a reference without a base object.
  QRNObjectREFR* Place(QRNForm* base, uint8_t formType = kFormTypeREFR) {
    QRNObjectREFR* reference = Make<QRNObjectREFR>();
    reference->SetFormType(formType);
    reference->SetBaseObject(base);
    references.push_back(reference);
    return reference;
  }

  HandlePolicy policy;
  QRNQuest quest;
  VLTRefAlias* refAlias = nullptr;
  VLTLocAlias* locAlias = nullptr;
  std::vector<std::unique_ptr<QRNForm>> forms;
  std::vector<QRNObjectREFR*> references;

 private:
  uint32_t m_nextID = 0x0A172000;
};

}  // namespace

TEST_F(HandlePolicyTest, EachHandleIsOfItsTypesAndNamesItsObjectOnly) {
  struct Case {
    std::string name;
    ObjectHandle handle;
    uint32_t typeID;
    bool ofType;
    // The expected pointer is untyped, so it must be the address of the right base class part.
    // That is why the entries cast aliases to VLTBaseAlias and quests and references to QRNForm
    // before the conversion to void.
    const void* object;
  };
  // Type 0 asks for any form, 136 for any alias, 137 for a reference alias and 138 for a location
  // alias; 135 and 139 lie just outside that range. The broad questions are answered from the
  // handle's bits, so a missing form still counts as a form and alias 5 of a missing quest as an
  // alias. The narrow ones need the object itself and fail without it. An item counts as a
  // reference but names no object.
  std::vector<Case> cases = {
      {"empty, any form", HandlePolicy::kEmptyHandle, 0, false, nullptr},
      {"empty, reference", HandlePolicy::kEmptyHandle, kFormTypeREFR, false, nullptr},
      {"missing form, any form", FormHandle(kMissingID), 0, true, nullptr},
      {"missing form, misc item", FormHandle(kMissingID), kFormTypeMISC, false, nullptr},
      {"ref alias, any alias", AliasHandle(quest.GetFormID(), kRefAliasID), 136, true, static_cast<VLTBaseAlias*>(refAlias)},
      {"ref alias, ref alias", AliasHandle(quest.GetFormID(), kRefAliasID), 137, true, static_cast<VLTBaseAlias*>(refAlias)},
      {"ref alias, loc alias", AliasHandle(quest.GetFormID(), kRefAliasID), 138, false, nullptr},
      {"loc alias, any alias", AliasHandle(quest.GetFormID(), kLocAliasID), 136, true, static_cast<VLTBaseAlias*>(locAlias)},
      {"loc alias, ref alias", AliasHandle(quest.GetFormID(), kLocAliasID), 137, false, nullptr},
      {"loc alias, loc alias", AliasHandle(quest.GetFormID(), kLocAliasID), 138, true, static_cast<VLTBaseAlias*>(locAlias)},
      {"alias, any form", AliasHandle(quest.GetFormID(), kRefAliasID), 0, false, nullptr},
      {"alias of a missing quest, any alias", AliasHandle(kMissingID, 5), 136, true, nullptr},
      {"alias of a missing quest, ref alias", AliasHandle(kMissingID, 5), 137, false, nullptr},
      {"quest, quest", FormHandle(quest.GetFormID()), kFormTypeQUST, true, static_cast<QRNForm*>(&quest)},
      {"quest, any alias", FormHandle(quest.GetFormID()), 136, false, nullptr},
      {"item, any form", ItemHandle(quest.GetFormID(), 7), 0, true, nullptr},
      {"item, reference", ItemHandle(quest.GetFormID(), 7), kFormTypeREFR, true, nullptr},
      {"item, misc item", ItemHandle(quest.GetFormID(), 7), kFormTypeMISC, false, nullptr},
      {"unknown, any form", 0x0002000500000801ull, 0, false, nullptr},
      {"unknown, reference", 0x0002000500000801ull, kFormTypeREFR, false, nullptr},
      {"unknown, any alias", 0x0002000500000801ull, 136, false, nullptr},
      {"type 135", FormHandle(quest.GetFormID()), 135, false, nullptr},
      {"type 139", FormHandle(quest.GetFormID()), 139, false, nullptr},
  };
  // A requested form type also takes its listed kin.
  const struct {
    uint8_t requested;
    uint8_t kin;
  } kin[] = {{kFormTypeKYWD, kFormTypeLCRT}, {kFormTypeACTI, kFormTypeTACT}, {kFormTypeACTI, kFormTypeFLOR},
             {kFormTypeACTI, kFormTypeFURN}, {kFormTypeMISC, kFormTypeAPPA}, {kFormTypeMISC, kFormTypeKEYM},
             {kFormTypeMISC, kFormTypeCOBJ}, {kFormTypeMISC, kFormTypeSLGM}};
  // Each pair gets a fresh form of the kin type, which must be accepted under the requested type
  // and come back as the same object. The type numbers promote to int in to_string, so the names
  // show digits.
  for (const auto& pair : kin) {
    QRNForm* form = Form(pair.kin);
    const std::string name = "kin " + std::to_string(pair.kin) + " of " + std::to_string(pair.requested);
    cases.push_back({name, FormHandle(form->GetFormID()), pair.requested, true, form});
    cases.push_back({name + ", any form", FormHandle(form->GetFormID()), 0, true, form});
  }
  // The kinship runs one way and stays within its list: a misc item is neither an activator nor a
  // reference.
  QRNForm* misc = Form(kFormTypeMISC);
  cases.push_back({"misc item, activator", FormHandle(misc->GetFormID()), kFormTypeACTI, false, nullptr});
  cases.push_back({"misc item, reference", FormHandle(misc->GetFormID()), kFormTypeREFR, false, nullptr});
  // Every kind of placed reference is a reference.
  for (uint8_t type = kFormTypeREFR; type <= kFormTypePHZD; ++type) {
    // The form type changes with each round while the requested type stays kFormTypeREFR, so every
    // value from REFR to PHZD has to pass as a reference.
    QRNObjectREFR* reference = Place(misc, type);
    cases.push_back({"reference kind " + std::to_string(type), FormHandle(reference->GetFormID()), kFormTypeREFR,
                     true, static_cast<QRNForm*>(reference)});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(policy.IsHandleOfType(c.typeID, c.handle), c.ofType);
    EXPECT_EQ(policy.GetObjectForHandle(c.typeID, c.handle), c.object);
    // The shortcut must agree with the general question for references, which includes saying yes
    // to an item handle.
    if (c.typeID == kFormTypeREFR) {
      EXPECT_EQ(policy.IsReferenceHandle(c.handle), c.ofType);
    }
    // These two answers don't depend on the handle: even the empty, missing and unknown ones count
    // as loaded and have no substitute.
    EXPECT_TRUE(policy.IsHandleLoaded(c.handle));
    EXPECT_EQ(policy.GetSubstituteHandle(c.handle), HandlePolicy::kEmptyHandle);
  }
}

TEST_F(HandlePolicyTest, FormsItemsAndAliasesGetTheirHandles) {
  QRNForm* misc = Form(kFormTypeMISC);
  QRNObjectREFR* plain = Place(misc);
  QRNObjectREFR* item = Place(misc);
  // The second argument is the owner's ID, and it differs from this reference's own form ID. The
  // expected handle is built from 7 and 0A17C0DE, so a policy that used the reference's own ID
  // would fail here.
  item->GetExtraDataList().SetUniqueID(7, 0x0A17C0DE);
  // Not added to a quest, so there is no quest ID to build a handle from and the empty handle is
  // expected.
  VLTRefAlias homeless(nullptr, 4);
  const struct {
    const char* name;
    uint32_t typeID;
    const void* object;
    ObjectHandle handle;
  } cases[] = {
      {"form", 0, misc, FormHandle(misc->GetFormID())},
      {"form asked as another type", kFormTypeREFR, misc, FormHandle(misc->GetFormID())},
      {"reference without a unique ID", 0, static_cast<QRNForm*>(plain), FormHandle(plain->GetFormID())},
      {"reference with a unique ID", kFormTypeREFR, static_cast<QRNForm*>(item), 0x000100070A17C0DEull},
      {"reference alias", 137, static_cast<VLTBaseAlias*>(refAlias), AliasHandle(quest.GetFormID(), kRefAliasID)},
      {"location alias", 136, static_cast<VLTBaseAlias*>(locAlias), AliasHandle(quest.GetFormID(), kLocAliasID)},
      {"alias without a quest", 137, static_cast<VLTBaseAlias*>(&homeless), HandlePolicy::kEmptyHandle},
      {"nothing", 0, nullptr, HandlePolicy::kEmptyHandle},
  };
  // The requested type doesn't change a form's handle: the misc item asked for as a reference
  // still gets its plain form handle.
  for (const auto& c : cases) {
    EXPECT_EQ(policy.GetHandleForObject(c.typeID, c.object), c.handle) << c.name;
  }
  // The literal pins the value itself: 0xFFFF in the place of the alias ID and zero in the place
  // of the form ID.
  EXPECT_EQ(policy.GetEmptyHandle(), 0x0000FFFF00000000ull);
  EXPECT_EQ(policy.GetHandleForObject(0, nullptr), policy.GetEmptyHandle());
}

TEST_F(HandlePolicyTest, TheBaseObjectIsTheReferencesBaseTheNPCsScriptTemplateOrTheItemsEntry) {
  // kUseScript is a bit position, so it is shifted into a mask before it goes into the template
  // flags.
  constexpr uint16_t kScriptsFromTemplate = 1u << QRNActorBaseData::kUseScript;
  QRNForm* misc = Form(kFormTypeMISC);
  // A chain of script templates that ends at a leveled character, and a loop.
  QRNForm* leveled = Form(kFormTypeLVLN);
  QRNNPC* last = Make<QRNNPC>();
  last->QRNActorBaseData::SetTemplate(leveled);
  last->QRNActorBaseData::SetTemplateFlags(kScriptsFromTemplate);
  // The walk goes from first to last and stops there, because the next template is a leveled
  // character and not an NPC. The expected base is therefore last.
  QRNNPC* first = Make<QRNNPC>();
  first->QRNActorBaseData::SetTemplate(last);
  first->QRNActorBaseData::SetTemplateFlags(kScriptsFromTemplate);
  QRNNPC* loopA = Make<QRNNPC>();
  QRNNPC* loopB = Make<QRNNPC>();
  // Each of the two names the other as its template. Starting at loopA the walk must end, and the
  // expected answer is loopB, the last NPC before it would come round to loopA again.
  loopA->QRNActorBaseData::SetTemplate(loopB);
  loopA->QRNActorBaseData::SetTemplateFlags(kScriptsFromTemplate);
  loopB->QRNActorBaseData::SetTemplate(loopA);
  loopB->QRNActorBaseData::SetTemplateFlags(kScriptsFromTemplate);
  // A chest holding two kinds of items; the second has a stack without a
  // unique ID, then one with unique ID 7 recorded with another owner than the chest.
  QRNObjectCONT* chestBase = Make<QRNObjectCONT>();
  QRNObjectREFR* chest = Place(chestBase);
  QRNForm* gem = Form(kFormTypeSLGM);
  QRNForm* key = Form(kFormTypeKEYM);
  InventoryChanges* changes = InventoryChanges::GetOrCreateInventoryChanges(chest);
  ASSERT_NE(changes, nullptr);
  // Each stack's extra data is moved into the inventory changes, so the local pointers are empty
  // afterwards. The gem's only stack has unique ID 3, which leaves the key as the one entry with a
  // stack that has no unique ID.
  auto gemStack = std::make_unique<ExtraDataList>();
  gemStack->SetUniqueID(3, chest->GetFormID());
  changes->AddItem(gem, std::move(gemStack), 1);
  auto keyStack = std::make_unique<ExtraDataList>();
  // The recorded owner is not the chest, yet the handle made of the chest's ID and 7 must still
  // find the key: the search goes by unique ID alone.
  keyStack->SetUniqueID(7, 0x0A17C0DE);
  changes->AddItem(key, std::move(keyStack), 1);
  auto damagedStack = std::make_unique<ExtraDataList>();
  damagedStack->SetHealth(0.5f);
  changes->AddItem(key, std::move(damagedStack), 1);
  // The cases for IDs 7 and 0 both rely on the key's entry holding two separate stacks, so this is
  // checked before the table is built.
  ASSERT_EQ(changes->FindEntry(key)->GetStackCount(), 2u);
  QRNObjectREFR* emptyChest = Place(chestBase);

  // Some entries place their reference while the table is being built; the fixture owns it, so it
  // still exists when the loop looks it up. The unknown handle carries the chest's real ID in its
  // lower half, which must not be enough to resolve it.
  const struct {
    const char* name;
    ObjectHandle handle;
    ObjectHandle base;
  } cases[] = {
      {"reference", FormHandle(Place(misc)->GetFormID()), FormHandle(misc->GetFormID())},
      {"NPC templates up to a leveled character", FormHandle(Place(first, kFormTypeACHR)->GetFormID()),
       FormHandle(last->GetFormID())},
      {"loop of templates", FormHandle(Place(loopA, kFormTypeACHR)->GetFormID()), FormHandle(loopB->GetFormID())},
      {"reference without a base", FormHandle(Place(nullptr)->GetFormID()), HandlePolicy::kEmptyHandle},
      {"a form that is no reference", FormHandle(misc->GetFormID()), HandlePolicy::kEmptyHandle},
      {"item by its stack's unique ID", ItemHandle(chest->GetFormID(), 7), FormHandle(key->GetFormID())},
      {"item of the first entry", ItemHandle(chest->GetFormID(), 3), FormHandle(gem->GetFormID())},
      {"a stack without a unique ID reads as 0", ItemHandle(chest->GetFormID(), 0), FormHandle(key->GetFormID())},
      {"no stack with the unique ID", ItemHandle(chest->GetFormID(), 9), HandlePolicy::kEmptyHandle},
      {"container without inventory changes", ItemHandle(emptyChest->GetFormID(), 7), HandlePolicy::kEmptyHandle},
      {"item of a form that is no reference", ItemHandle(misc->GetFormID(), 7), HandlePolicy::kEmptyHandle},
      {"unknown handle", 0x0002000500000000ull | chest->GetFormID(), HandlePolicy::kEmptyHandle},
      {"empty handle", HandlePolicy::kEmptyHandle, HandlePolicy::kEmptyHandle},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(policy.GetBaseObjectHandle(c.handle), c.base) << c.name;
  }
}

TEST_F(HandlePolicyTest, DescriptionsNameTheObjectOrItsMissingPart) {
  QRNForm* plain = Form(kFormTypeMISC, "Lantern");
  // One character more than a description keeps: 80 go in and 79 are expected in the text.
  const std::string longID(80, 'L');
  QRNForm* longNamed = Form(kFormTypeMISC, longID.c_str());
  QRNObjectREFR* chest = Place(plain);
  chest->SetEditorID("StrongBox");
  QRNTopic* topic = Make<QRNTopic>();
  // A topic info reaches its quest through its topic. With info the chain is complete, while loose
  // has no topic and is described with a null quest.
  topic->SetQuest(&quest);
  QRNTopicInfo* info = Make<QRNTopicInfo>();
  info->SetTopic(topic);
  QRNTopicInfo* loose = Make<QRNTopicInfo>();
  VLTRefAlias* orphan = new VLTRefAlias(nullptr, 6);
  orphan->SetName("Stray");
  // The order matters. AddAlias lets the quest find alias 6 and sets the alias's quest; clearing
  // that afterwards leaves an alias that can be found but names no quest. Its text then has the
  // alias's name, a null quest, and the quest ID taken from the handle.
  quest.AddAlias(orphan);
  orphan->SetQuest(nullptr);
  const std::string questID = Hex(quest.GetFormID());
  const struct {
    ObjectHandle handle;
    std::string text;
  } cases[] = {
      {HandlePolicy::kEmptyHandle, "None"},
      {ItemHandle(chest->GetFormID(), 7), "Item 7 in container StrongBox (" + Hex(chest->GetFormID()) + ")"},
      {ItemHandle(kMissingID, 7), "Item 7 in <NULL container> (0A17FFFF)"},
      {0x0002000500000801ull, "Unknown handle (0002000500000801)"},
      {FormHandle(info->GetFormID()), "topic info " + Hex(info->GetFormID()) + " on quest HandleQuest (" + questID + ")"},
      {FormHandle(loose->GetFormID()), "topic info " + Hex(loose->GetFormID()) + " on <NULL quest>"},
      {FormHandle(plain->GetFormID()), "Lantern (" + Hex(plain->GetFormID()) + ")"},
      {FormHandle(longNamed->GetFormID()), std::string(79, 'L') + " (" + Hex(longNamed->GetFormID()) + ")"},
      {AliasHandle(quest.GetFormID(), kRefAliasID), "alias Boss on quest HandleQuest (" + questID + ")"},
      {AliasHandle(quest.GetFormID(), 6), "alias Stray on <NULL quest> (" + questID + ")"},
      {FormHandle(kMissingID), "<NULL form> (0A17FFFF)"},
      {AliasHandle(quest.GetFormID(), 5), "<NULL alias> (5) on <NULL quest> (" + questID + ")"},
  };
  // The form itself still has all 80 characters, so the shortening in the expected text belongs to
  // the description.
  ASSERT_STREQ(longNamed->GetFormEditorID(), longID.c_str());
  for (const auto& c : cases) {
    QXFixedString text;
    policy.DescribeHandle(c.handle, text);
    EXPECT_STREQ(text.c_str(), c.text.c_str());
  }
}
