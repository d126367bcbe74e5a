// A form's attached scripts as its VMAD sub-record: the exact bytes of the
// layout, every value type and the fragment bytes round trip in both byte
// orders, older versions and cut or hostile data read safely; and the
// object forms' script panels count the dialog's scripts as a change and
// hand them to the stored form on OK.

#include "Mondrel/Script/AttachedScriptData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/Magic/IngredientItem.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNFurniture.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectBOOK.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectMISC.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

using Property = QXScript::BoundScript::Property;
using MRScript::AttachedScriptData;

constexpr uint32_t kFormID = 0x00A11CE5;

MondrelVM& VM() {
  MondrelVM::Start();
  return *MondrelVM::GetSingleton();
}

std::vector<uint8_t> Save(uint32_t formID, bool swapped) {
  std::vector<uint8_t> block(AttachedScriptData::GetScriptDataSize(VM(), formID));
  EXPECT_TRUE(block.empty() || AttachedScriptData::SaveScriptData(VM(), formID, block.data(), uint32_t(block.size()), swapped));
  return block;
}

std::vector<uint8_t> ToBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

Property Value(const char* name, uint8_t type) {
  Property property;
  property.m_name = name;
  property.m_type = type;
  property.m_isForm = type == QXScript::BoundScript::kTypeObject;
  return property;
}

class AttachedScriptDataTest : public ::testing::Test {
 protected:
  void TearDown() override {
    VM().SetBoundScripts(kFormID, {});
    VM().SetScriptExtraData(kFormID, {});
    VM().SetBoundScripts(kFormID + 1, {});
  }
};

}  // namespace

TEST_F(AttachedScriptDataTest, OneScriptWithoutPropertiesIsTwelveBytesAndAnIntPropertyAddsNine) {
  EXPECT_EQ(AttachedScriptData::GetScriptDataSize(VM(), kFormID), 0u);
  VM().SetBoundScripts(kFormID, {MondrelBoundScript{"A", {}}});
  EXPECT_EQ(Save(kFormID, false), ToBytes(Bytes().U16(5).U16(2).U16(1).U16(1).Text("A", false).U8(0).U16(0).Get()));
  // In the other byte order every field is reversed: the version reads 00 05.
  const std::vector<uint8_t> swapped = Save(kFormID, true);
  ASSERT_EQ(swapped.size(), 12u);
  EXPECT_EQ(swapped[0], 0x00);
  EXPECT_EQ(swapped[1], 0x05);

  Property x = Value("X", QXScript::BoundScript::kTypeInt);
  x.m_number = -2;
  VM().SetBoundScripts(kFormID, {MondrelBoundScript{"A", {x}}});
  EXPECT_EQ(Save(kFormID, false), ToBytes(Bytes()
                                              .U16(5).U16(2).U16(1).U16(1).Text("A", false).U8(0).U16(1)
                                              .U16(1).Text("X", false).U8(3).U8(1).U32(0xFFFFFFFE)
                                              .Get()));
}

TEST_F(AttachedScriptDataTest, EveryValueTypeAndTheFragmentBytesRoundTripInBothByteOrders) {
  Property object = Value("Target", QXScript::BoundScript::kTypeObject);
  object.m_formID = 0x00000123;
  Property text = Value("Greeting", QXScript::BoundScript::kTypeString);
  text.m_text = "Hail";
  Property empty = Value("Nothing", QXScript::BoundScript::kTypeString);
  Property number = Value("Count", QXScript::BoundScript::kTypeInt);
  number.m_number = 42;
  Property real = Value("Scale", QXScript::BoundScript::kTypeFloat);
  real.m_number = 1.5;
  Property flag = Value("Open", QXScript::BoundScript::kTypeBool);
  flag.m_number = 1;
  Property none = Value("Unset", QXScript::BoundScript::kTypeNone);
  Property objects = Value("Doors", QXScript::BoundScript::kTypeObjectArray);
  objects.m_handles = {0x0000FFFF00000801ull, 0x0001000700000802ull, 0};
  Property texts = Value("Lines", QXScript::BoundScript::kTypeStringArray);
  texts.m_texts = {"a", "", "ccc"};
  Property ints = Value("Ints", QXScript::BoundScript::kTypeIntArray);
  ints.m_numbers = {1, -1};
  Property floats = Value("Floats", QXScript::BoundScript::kTypeFloatArray);
  floats.m_numbers = {0.25};
  Property bools = Value("Bools", QXScript::BoundScript::kTypeBoolArray);
  bools.m_numbers = {1, 0, 1};
  const std::vector<MondrelBoundScript> scripts = {
      MondrelBoundScript{"LeverScript", {object, text, empty, number, real, flag, none}},
      MondrelBoundScript{"ArrayScript", {objects, texts, ints, floats, bools}}};
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "swapped" : "native");
    VM().SetBoundScripts(kFormID, scripts);
    VM().SetScriptExtraData(kFormID, {{0xDE, 0xAD, 0xBE}, swapped});
    const std::vector<uint8_t> saved = Save(kFormID, swapped);
    // An object array of three elements takes 4 + 24 bytes of value.
    ASSERT_EQ(saved.size(), AttachedScriptData::GetScriptDataSize(VM(), kFormID));
    AttachedScriptData::LoadScriptData(VM(), kFormID + 1, saved.data(), uint32_t(saved.size()), swapped, nullptr);
    EXPECT_EQ(Save(kFormID + 1, swapped), saved);
    const std::vector<MondrelBoundScript>& loaded = VM().GetBoundScripts(kFormID + 1);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].m_properties[0].m_formID, 0x123u);
    EXPECT_TRUE(loaded[0].m_properties[0].m_isForm);
    EXPECT_EQ(loaded[0].m_properties[1].m_text, "Hail");
    EXPECT_EQ(loaded[0].m_properties[4].m_number, 1.5);
    EXPECT_EQ(loaded[1].m_properties[0].m_handles, objects.m_handles);
    EXPECT_EQ(loaded[1].m_properties[1].m_texts, texts.m_texts);
    ASSERT_NE(VM().GetScriptExtraData(kFormID + 1), nullptr);
    EXPECT_EQ(VM().GetScriptExtraData(kFormID + 1)->m_bytes, (std::vector<uint8_t>{0xDE, 0xAD, 0xBE}));
  }
}

TEST_F(AttachedScriptDataTest, OlderVersionsCutDataAndHostileCountsReadSafely) {
  ReportCapture reports;
  struct Case {
    const char* name;
    std::string data;
    size_t scripts;
    size_t properties;  // of the first script
    size_t extra;
  };
  const Case cases[] = {
      // Version 3: no status bytes; the scripts are local, extra data is read.
      {"version 3", Bytes().U16(3).U16(2).U16(1).U16(1).Text("B", false).U16(1).U16(1).Text("N", false).U8(5).U8(1)
                        .U8(7).Get(), 1, 1, 1},
      // Version 2 reads no extra data even when bytes remain.
      {"version 2", Bytes().U16(2).U16(2).U16(1).U16(1).Text("B", false).U16(0).U8(7).Get(), 1, 0, 0},
      {"version 1", Bytes().U16(1).U16(2).U16(1).U16(1).Text("B", false).U16(0).Get(), 0, 0, 0},
      // Cut inside the second script's name: one script.
      {"cut", Bytes().U16(5).U16(2).U16(2).U16(1).Text("B", false).U8(0).U16(0).U16(9).Text("Sh", false).Get(), 1,
       0, 0},
      // An array claiming four billion elements in a few bytes allocates nothing.
      {"hostile count", Bytes().U16(5).U16(2).U16(1).U16(1).Text("B", false).U8(0).U16(1).U16(1).Text("P", false)
                            .U8(13).U8(1).U32(0xFFFFFFFF).U32(1).Get(), 1, 1, 0},
      // A removed script of a form goes.
      {"removed", Bytes().U16(5).U16(2).U16(1).U16(1).Text("B", false).U8(3).U16(0).Get(), 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VM().SetBoundScripts(kFormID, {});
    VM().SetScriptExtraData(kFormID, {});
    const std::vector<uint8_t> data = ToBytes(c.data);
    AttachedScriptData::LoadScriptData(VM(), kFormID, data.data(), uint32_t(data.size()), false, nullptr);
    const std::vector<MondrelBoundScript>& loaded = VM().GetBoundScripts(kFormID);
    ASSERT_EQ(loaded.size(), c.scripts);
    if (c.scripts != 0) {
      EXPECT_EQ(loaded[0].m_status, 0);
      ASSERT_EQ(loaded[0].m_properties.size(), c.properties);
      if (c.properties != 0 && std::string(c.name) == "version 3") {
        EXPECT_EQ(loaded[0].m_properties[0].m_status, 1);
      }
    }
    const MondrelVM::ScriptExtraData* extra = VM().GetScriptExtraData(kFormID);
    EXPECT_EQ(extra != nullptr ? extra->m_bytes.size() : 0u, c.extra);
  }
  // Version 4 has no arrays: the property is reported and nothing of its value read.
  const std::vector<uint8_t> old = ToBytes(
      Bytes().U16(4).U16(2).U16(1).U16(1).Text("C", false).U8(0).U16(1).U16(1).Text("Q", false).U8(11).U8(1).Get());
  AttachedScriptData::LoadScriptData(VM(), kFormID, old.data(), uint32_t(old.size()), false, nullptr);
  EXPECT_EQ(reports.Count("Unknown property type 11 loaded from disk for property Q on script C"), 1);
  // A placed reference drops inherited scripts and keeps a removed one.
  const std::vector<uint8_t> inherited = ToBytes(Bytes().U16(5).U16(2).U16(2).U16(1).Text("I", false).U8(2).U16(0)
                                                     .U16(1).Text("R", false).U8(3).U16(0).Get());
  AttachedScriptData::LoadScriptData(VM(), kFormID, inherited.data(), uint32_t(inherited.size()), false, nullptr, true);
  ASSERT_EQ(VM().GetBoundScripts(kFormID).size(), 1u);
  EXPECT_EQ(VM().GetBoundScripts(kFormID)[0].m_scriptName, "R");
  EXPECT_EQ(VM().GetBoundScripts(kFormID)[0].m_status, 3);
}

TEST_F(AttachedScriptDataTest, ObjectValuesReadFromAPluginTakeItsLoadOrder) {
  QRNFile master("ScriptMaster.qdm", "");
  QRNFile plugin("ScriptPlugin.qdp", "");
  master.SetLoadIndex(2);
  plugin.SetLoadIndex(4);
  plugin.AddMaster(&master);
  const std::vector<uint8_t> data = ToBytes(Bytes()
                                                .U16(5).U16(2).U16(1).U16(1).Text("S", false).U8(0).U16(2)
                                                .U16(1).Text("O", false).U8(1).U8(1).U16(0).U16(0xFFFF).U32(0x00000ABC)
                                                .U16(1).Text("A", false).U8(11).U8(1).U32(2)
                                                .U16(1).U16(7).U32(0x01000DEF).U16(0).U16(0xFFFF).U32(0x000007FF)
                                                .Get());
  AttachedScriptData::LoadScriptData(VM(), kFormID, data.data(), uint32_t(data.size()), false, &plugin);
  const std::vector<MondrelBoundScript>& loaded = VM().GetBoundScripts(kFormID);
  ASSERT_EQ(loaded.size(), 1u);
  ASSERT_EQ(loaded[0].m_properties.size(), 2u);
  // The master's numbering, then the plugin's own for an item; IDs below 2048 stay.
  EXPECT_EQ(loaded[0].m_properties[0].m_formID, 0x02000ABCu);
  EXPECT_EQ(loaded[0].m_properties[0].m_handleAlias, 0xFFFF);
  EXPECT_EQ(loaded[0].m_properties[1].m_handles, (std::vector<uint64_t>{0x0001000704000DEFull, 0x0000FFFF000007FFull}));
}

// The working copy of a dialog holds the pane; the stored form compares
// against it and takes its scripts when it copies the working copy.
template <class Form>
void ExpectPanelScriptsCountAndCommit(uint8_t formType) {
  MondrelVM& vm = VM();
  Form stored;
  stored.SetFormType(formType);
  stored.SetFormID(kFormID, false);
  Form copy;
  copy.SetFormType(formType);
  copy.SetFlags(copy.GetFlags() | QRNForm::kFlagTemporary);
  copy.CopyForm(&stored);
  EXPECT_FALSE(stored.IsDifferentForm(&copy));
  NiPointer<MRScript::ListDlg> pane(new MRScript::ListDlg);
  pane->LoadScriptsFromForm(kFormID);
  copy.SetScriptsPane(pane);
  EXPECT_FALSE(stored.IsDifferentForm(&copy));
  ASSERT_TRUE(pane->AddScript("LatchScript"));
  EXPECT_FALSE(pane->AddScript("LatchScript"));
  EXPECT_TRUE(stored.IsDifferentForm(&copy));
  EXPECT_TRUE(vm.GetBoundScripts(kFormID).empty());
  stored.CopyForm(&copy);
  ASSERT_EQ(vm.GetBoundScripts(kFormID).size(), 1u);
  EXPECT_EQ(vm.GetBoundScripts(kFormID)[0].m_scriptName, "LatchScript");
  EXPECT_TRUE(vm.HasProcessedFormScripts2(kFormID));
  EXPECT_FALSE(stored.IsDifferentForm(&copy));
  vm.SetBoundScripts(kFormID, {});
}

TEST_F(AttachedScriptDataTest, TheObjectFormsCountTheDialogsScriptsAsAChangeAndTakeThemOnCommit) {
  {
    SCOPED_TRACE("weapon");
    ExpectPanelScriptsCountAndCommit<QRNObjectWEAP>(kFormTypeWEAP);
  }
  {
    SCOPED_TRACE("furniture");
    ExpectPanelScriptsCountAndCommit<QRNFurniture>(kFormTypeFURN);
  }
  {
    SCOPED_TRACE("static");
    ExpectPanelScriptsCountAndCommit<QRNObjectSTAT>(kFormTypeSTAT);
  }
  {
    SCOPED_TRACE("door");
    ExpectPanelScriptsCountAndCommit<QRNObjectDOOR>(kFormTypeDOOR);
  }
  {
    SCOPED_TRACE("armour");
    ExpectPanelScriptsCountAndCommit<QRNObjectARMO>(kFormTypeARMO);
  }
  {
    SCOPED_TRACE("misc item");
    ExpectPanelScriptsCountAndCommit<QRNObjectMISC>(kFormTypeMISC);
  }
  {
    SCOPED_TRACE("light");
    ExpectPanelScriptsCountAndCommit<QRNObjectLIGH>(kFormTypeLIGH);
  }
  {
    SCOPED_TRACE("container");
    ExpectPanelScriptsCountAndCommit<QRNObjectCONT>(kFormTypeCONT);
  }
  {
    SCOPED_TRACE("book");
    ExpectPanelScriptsCountAndCommit<QRNObjectBOOK>(kFormTypeBOOK);
  }
  {
    SCOPED_TRACE("ingredient");
    ExpectPanelScriptsCountAndCommit<IngredientItem>(kFormTypeINGR);
  }
  {
    SCOPED_TRACE("magic effect");
    ExpectPanelScriptsCountAndCommit<EffectSetting>(kFormTypeMGEF);
  }
}
