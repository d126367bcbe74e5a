// The form-level path look-ups of the model and texture components and the
// load-time name length check over the data handler.
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FormComponents/QRNBipedModelForm.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNTexture.h"

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

namespace {

class PathArmour : public QRNPlaceholderForm, public QRNBipedModelForm {
 public:
  PathArmour() : QRNPlaceholderForm(kFormTypeARMO) {}
};

// Carries a model and a texture at once, so a test can tell which of the two a look-up prefers.
class PathStatic : public QRNPlaceholderForm, public QRNModel, public QRNTexture {
 public:
  PathStatic() : QRNPlaceholderForm(kFormTypeSTAT) {
    QRNModel::InitComponent();
    QRNTexture::InitComponent();
  }
};

class PathNPC : public QRNPlaceholderForm, public QRNActorBaseData {
 public:
  PathNPC() : QRNPlaceholderForm(kFormTypeNPC_) { QRNActorBaseData::InitComponent(); }
};

// The extra-data lists of the test's references.
std::map<QRNForm*, ExtraDataList*>& OwnerLists() {
  // The hook is a plain function pointer and can't carry fixture state, so the lists are shared
  // through this function-local static, which outlives each test and has to be emptied by the one
  // that fills it.
  static std::map<QRNForm*, ExtraDataList*> lists;
  return lists;
}
// Looks up with find, because operator[] would add an entry for each form asked about. A form
// without a list gives null.
ExtraDataList* OwnerListOf(QRNForm* form) {
  auto found = OwnerLists().find(form);
  return found != OwnerLists().end() ? found->second : nullptr;
}

// Answers true to IsBoundObject whatever its type, so in the length check the form type has to
// separate a faction from a real inventory item.
class LengthCheckedItem : public QRNPlaceholderForm, public QRNFullName {
 public:
  explicit LengthCheckedItem(uint8_t type) : QRNPlaceholderForm(type) { QRNFullName::InitComponent(); }
  bool IsBoundObject() const override { return true; }
};

class FormPathLookupTest : public ::testing::Test {
 protected:
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler;
};

// A female model alone gives an empty path: there is no fallback from male to female.
// FormHasModelPath answers with the path's length, not with 1, so "Armor\M\Boots.nif" gives 17.
TEST_F(FormPathLookupTest, ModelPathOfABipedFormIsItsMaleWorldModel) {
  PathArmour armour;
  armour.GetFemaleModel().SetModelPath("Armor\\F\\Boots.nif");
  EXPECT_STREQ(GetFormModelPath(&armour), "");
  EXPECT_EQ(FormHasModelPath(&armour), 0u);
  armour.GetMaleModel().SetModelPath("Armor\\M\\Boots.nif");
  EXPECT_STREQ(GetFormModelPath(&armour), "Armor\\M\\Boots.nif");
  EXPECT_EQ(FormHasModelPath(&armour), std::strlen("Armor\\M\\Boots.nif"));

  PathStatic rock;
  rock.SetModelPath("Rocks\\Rock01.nif");
  EXPECT_STREQ(GetFormModelPath(&rock), "Rocks\\Rock01.nif");
  EXPECT_STREQ(GetFormModelPath(nullptr), "");
}

// The form base and the name component both declare GetFullName; the using declaration settles
// which one a direct call on this class means.
class TextureOnlyForm : public QRNPlaceholderForm, public QRNTexture, public QRNFullName {
 public:
  TextureOnlyForm() : QRNPlaceholderForm(kFormTypeLTEX) {
    QRNTexture::InitComponent();
    QRNFullName::InitComponent();
  }
  using QRNFullName::GetFullName;
};

// The form itself answers its model path and full name from its components,
// as the windows that list forms ask it.
TEST_F(FormPathLookupTest, TheFormAnswersModelPathAndFullNameFromItsComponents) {
  QXString path;
  PathStatic rock;
  rock.SetModelPath("Rocks\\Rock01.nif");
  rock.SetPath("Rocks\\Rock01.dds");
  // The call goes through the form base, as a caller that knows just a QRNForm would make it. With
  // both paths set, the model wins; further down, the form with a texture alone answers with its
  // texture path.
  static_cast<const QRNForm&>(rock).GetModelPath(path);
  EXPECT_STREQ(path.c_str(), "Rocks\\Rock01.nif");

  PathArmour armour;
  armour.GetMaleModel().SetModelPath("Armor\\M\\Boots.nif");
  static_cast<const QRNForm&>(armour).GetModelPath(path);
  EXPECT_STREQ(path.c_str(), "Armor\\M\\Boots.nif");

  TextureOnlyForm dirt;
  dirt.SetPath("Landscape\\Dirt.dds");
  dirt.SetFullName("Dirt");
  static_cast<const QRNForm&>(dirt).GetModelPath(path);
  EXPECT_STREQ(path.c_str(), "Landscape\\Dirt.dds");
  EXPECT_STREQ(static_cast<const QRNForm&>(dirt).GetFullName(), "Dirt");

  QRNPlaceholderForm bare(kFormTypeMISC);
  // The old text shows that a form without components empties the string rather than leaving it
  // untouched.
  path = "stale";
  bare.GetModelPath(path);
  // An empty QXString may give a null pointer here, which EXPECT_STREQ tells apart from "", so
  // both are mapped to "".
  EXPECT_STREQ(path.c_str() != nullptr ? path.c_str() : "", "");
  EXPECT_STREQ(bare.GetFullName(), "");
}

TEST_F(FormPathLookupTest, TexturePathOfABipedFormFollowsTheOwnersSex) {
  PathArmour armour;
  armour.GetMaleIcon().SetPath("Armor\\M\\Boots.dds");
  armour.GetFemaleIcon().SetPath("Armor\\F\\Boots.dds");
  PathNPC woman;
  woman.SetFlag(QRNActorBaseData::kFemale, true);
  PathNPC man;
  // The reference's owner decides, not what it places.
  QRNObjectREFR womanRef;
  // Each reference places an NPC of the sex opposite to its owner's, so a look-up that read the
  // base object would fail both cases.
  womanRef.SetBaseObject(&man);
  QRNObjectREFR manRef;
  manRef.SetBaseObject(&woman);
  ExtraDataList womanList, manList;
  womanList.SetOwner(&woman);
  manList.SetOwner(&man);
  OwnerLists() = {{&womanRef, &womanList}, {&manRef, &manList}};
  // This replaces a hook shared by the whole test program, so it must be put back before the test
  // ends.
  ExtraDataList::SetFormListFunction(&OwnerListOf);
  struct Case {
    QRNObjectREFR* m_reference;
    const char* m_expected;
  };
  const Case cases[] = {{nullptr, "Armor\\M\\Boots.dds"}, {&manRef, "Armor\\M\\Boots.dds"}, {&womanRef, "Armor\\F\\Boots.dds"}};
  for (const Case& c : cases) {
    EXPECT_STREQ(GetFormTexturePath(&armour, c.m_reference), c.m_expected);
  }
  // Without a female icon the male one answers for her too.
  armour.GetFemaleIcon().SetPath("");
  EXPECT_STREQ(GetFormTexturePath(&armour, &womanRef), "Armor\\M\\Boots.dds");

  // A form's own texture component comes first.
  PathStatic sign;
  sign.QRNTexture::SetPath("Signs\\Inn.dds");
  EXPECT_STREQ(GetFormTexturePath(&sign, &womanRef), "Signs\\Inn.dds");
  EXPECT_STREQ(GetFormTexturePath(nullptr), "");
  // The map holds addresses of this test's locals, so it is emptied before they go out of scope.
  womanList.SetOwner(nullptr);
  manList.SetOwner(nullptr);
  RegisterWorldFormFactories();  // start-up's hooks back
  OwnerLists().clear();
}

// Tries both sides of the limit: the cup has 25 characters and is reported, the book has 24 and is
// not. The faction has 40 but is no inventory item, so the count is 1.
TEST_F(FormPathLookupTest, NameLengthCheckVisitsInventoryItemsOnlyWhileSwitchedOn) {
  Setting* setting = INISettingCollection::GetSingleton()->Find("bCheckInventoryItemNameLength:General");
  ASSERT_NE(setting, nullptr);
  auto* longCup = new LengthCheckedItem(kFormTypeMISC);
  longCup->SetFormID(0x901, false);
  longCup->SetFullName(std::string(25, 'c').c_str());
  m_handler->AddForm(longCup);
  auto* shortBook = new LengthCheckedItem(kFormTypeBOOK);
  shortBook->SetFormID(0x902, false);
  shortBook->SetFullName(std::string(24, 'b').c_str());
  m_handler->AddForm(shortBook);
  auto* longFaction = new LengthCheckedItem(kFormTypeFACT);
  longFaction->SetFormID(0x903, false);
  longFaction->SetFullName(std::string(40, 'f').c_str());
  m_handler->AddForm(longFaction);

  setting->SetBool(false);
  EXPECT_EQ(CheckInventoryItemNameLengths(), 0u);
  setting->SetBool(true);
  EXPECT_EQ(CheckInventoryItemNameLengths(), 1u);
  setting->SetBool(false);
  // The single report covers all the calls above, so the switched-off run must have stayed silent
  // too.
  EXPECT_EQ(m_reports.Count("that is too long (24 limit).", int(WarningCategory::Forms)), 1);
  m_handler->ClearData();
}

}  // namespace
