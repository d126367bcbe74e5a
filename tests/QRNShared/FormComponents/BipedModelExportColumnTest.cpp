/*
 * Checks the static helpers of the biped model component: picking a model or icon by the sex of a
 * reference's owner, and writing the export columns. The owner is found through extra data lists,
 * which a file-level map hands out through an installed lookup function. The map must therefore be
 * filled before the first lookup and emptied before the local lists it points at go away.
 */
#include "QRNShared/FormComponents/QRNBipedModelForm.h"

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXString.h"

#include <gtest/gtest.h>

#include <map>
#include "QRNShared/QRNForms/World/WorldFormFactories.h"

namespace {

class OwnedArmour : public QRNPlaceholderForm, public QRNBipedModelForm {
 public:
  OwnedArmour() : QRNPlaceholderForm(kFormTypeARMO) {}
};

class OwningNPC : public QRNPlaceholderForm, public QRNActorBaseData {
 public:
  OwningNPC() : QRNPlaceholderForm(kFormTypeNPC_) { QRNActorBaseData::InitComponent(); }
};

std::map<QRNForm*, ExtraDataList*> s_lists;
// Null for a form the map does not hold, which is how the unowned reference comes to have no list.
ExtraDataList* ListOf(QRNForm* form) {
  auto found = s_lists.find(form);
  return found != s_lists.end() ? found->second : nullptr;
}

TEST(BipedModelOwnerTest, TheReferencesOwnerChoosesTheMemberWithTheMaleFallback) {
  ExtraDataList::SetFormListFunction(&ListOf);
  OwnedArmour armour;
  armour.GetMaleModel().SetModelPath("Armor\\M\\Boots.nif");
  armour.GetFemaleModel().SetModelPath("Armor\\F\\Boots.nif");
  armour.GetMaleIcon().SetPath("Armor\\M\\Boots.dds");
  OwningNPC woman;
  woman.SetFlag(QRNActorBaseData::kFemale, true);
  OwningNPC man;
  QRNObjectREFR womanRef, manRef, unowned;
  ExtraDataList womanList, manList;
  womanList.SetOwner(&woman);
  manList.SetOwner(&man);
  s_lists = {{&womanRef, &womanList}, {&manRef, &manList}};
  EXPECT_STREQ(QRNBipedModelForm::GetBipedModelPathForReference(&armour, nullptr), "Armor\\M\\Boots.nif");
  EXPECT_STREQ(QRNBipedModelForm::GetBipedModelPathForReference(&armour, &unowned), "Armor\\M\\Boots.nif");
  EXPECT_STREQ(QRNBipedModelForm::GetBipedModelPathForReference(&armour, &manRef), "Armor\\M\\Boots.nif");
  EXPECT_STREQ(QRNBipedModelForm::GetBipedModelPathForReference(&armour, &womanRef), "Armor\\F\\Boots.nif");
  EXPECT_EQ(QRNBipedModelForm::GetWorldModelFor(&armour, &womanRef), &armour.GetFemaleModel());
  // No female icon: the male one answers for her too.
  EXPECT_STREQ(QRNBipedModelForm::GetIconPathFor(&armour, &womanRef), "Armor\\M\\Boots.dds");
  OwningNPC notArmour;
  // An NPC has no biped models, so the model lookups answer null, while the icon lookup answers an
  // empty string.
  EXPECT_EQ(QRNBipedModelForm::GetWorldModelFor(&notArmour, &womanRef), nullptr);
  EXPECT_EQ(QRNBipedModelForm::GetBipedModelPathForReference(&notArmour, &womanRef), nullptr);
  EXPECT_STREQ(QRNBipedModelForm::GetIconPathFor(&notArmour, nullptr), "");
  womanList.SetOwner(nullptr);
  manList.SetOwner(nullptr);
  // The map outlives the test, so its pointers to local lists must not stay behind.
  s_lists.clear();
  RegisterWorldFormFactories();  // start-up's hooks back
}

TEST(BipedModelExportColumnTest, HeaderAndRowsHaveTheSameFourColumns) {
  QRNBipedModelForm models;
  models.GetMaleModel().SetModelPath("Armor\\M\\Cuirass.nif");
  models.GetMaleIcon().SetPath("Armor\\M\\Cuirass.dds");
  models.GetFemaleIcon().SetPath("Armor\\F\\Cuirass.dds");
  QXString out;
  QRNBipedModelForm::WriteExportColumn(out, nullptr, true);
  EXPECT_STREQ(out.c_str(), "World Model (Male)\tWorld Model (Female)\tIcon (Male)\tIcon (Female)\t");
  QXString row;
  QRNBipedModelForm::WriteExportColumn(row, &models, false);
  // The female model was never set: its column is empty but keeps its tab, so two tabs follow the
  // male model and the icons stay under their headings.
  EXPECT_STREQ(row.c_str(), "Armor\\M\\Cuirass.nif\t\tArmor\\M\\Cuirass.dds\tArmor\\F\\Cuirass.dds\t");
  QXString none;
  // Without a component a row still gets its four tabs, which keeps later columns aligned.
  QRNBipedModelForm::WriteExportColumn(none, nullptr, false);
  EXPECT_STREQ(none.c_str(), "\t\t\t\t");
}

}  // namespace
