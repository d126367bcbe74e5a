// A form's attached scripts as its VMAD sub-record, through the form
// model's script data policy over the editor's bind policy: the exact bytes
// of the layout, every value type round trips in both byte orders, older
// versions and cut or hostile data read safely; and the object forms'
// script panels count the dialog's scripts as a change and hand them to the
// stored form on OK.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/BoundScriptsTestSupport.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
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
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

using bound_scripts::PropertyValue;
using bound_scripts::Script;

constexpr uint32_t kFormID = 0x00A11CE5;
// The forms whose sub-records are read and written.
constexpr uint32_t kDataID = 0x00A11CF0, kOtherID = 0x00A11CF1, kReferenceID = 0x00A11CF2, kPluginFormID = 0x00A11CF3;

MondrelVM& VM() {
  MondrelVM::Create();
  return *MondrelVM::GetSingleton();
}

std::vector<uint8_t> Save(QRNForm& form, bool swapped) {
  const QRNScriptDataPolicy& policy = GetScriptDataPolicy();
  std::vector<uint8_t> block(policy.m_getObjectDataSize(form.GetFormType(), &form));
  EXPECT_TRUE(block.empty() ||
              policy.m_saveObjectData(form.GetFormType(), &form, block.data(), uint32_t(block.size()), swapped));
  return block;
}

void Load(QRNForm& form, const std::vector<uint8_t>& data, bool swapped) {
  GetScriptDataPolicy().m_loadObjectData(form.GetFormType(), &form, data.data(), uint32_t(data.size()), swapped);
}

std::vector<uint8_t> ToBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

PropertyValue Value(uint16_t type) { return PropertyValue(type); }

class AttachedScriptDataTest : public ::testing::Test {
 protected:
  AttachedScriptDataTest() {
    VM();
    form.SetFormType(kFormTypeACTI);
    form.SetFormID(kDataID, false);
    other.SetFormType(kFormTypeACTI);
    other.SetFormID(kOtherID, false);
  }
  void TearDown() override {
    for (uint32_t id : {kDataID, kOtherID, kReferenceID, kPluginFormID}) bound_scripts::Unbind(id);
  }
  QRNForm form;
  QRNForm other;
};

}  // namespace

TEST_F(AttachedScriptDataTest, OneScriptWithoutPropertiesIsTwelveBytesAndAnIntPropertyAddsNine) {
  EXPECT_TRUE(Save(form, false).empty());
  bound_scripts::Bind(kDataID, Script("A"));
  EXPECT_EQ(Save(form, false), ToBytes(Bytes().U16(5).U16(2).U16(1).U16(1).Text("A", false).U8(0).U16(0).Get()));
  // In the other byte order every field is reversed: the version reads 00 05.
  const std::vector<uint8_t> swapped = Save(form, true);
  ASSERT_EQ(swapped.size(), 12u);
  EXPECT_EQ(swapped[0], 0x00);
  EXPECT_EQ(swapped[1], 0x05);

  PropertyValue x(PropertyValue::kInt);
  x.SetInt(-2);
  bound_scripts::Bind(kDataID, Script("A", {{"X", x}}));
  EXPECT_EQ(Save(form, false), ToBytes(Bytes()
                                           .U16(5).U16(2).U16(1).U16(1).Text("A", false).U8(0).U16(1)
                                           .U16(1).Text("X", false).U8(3).U8(1).U32(0xFFFFFFFE)
                                           .Get()));
}

TEST_F(AttachedScriptDataTest, EveryValueTypeRoundTripsInBothByteOrders) {
  PropertyValue text(PropertyValue::kString);
  text.SetString(QXFixedString("Hail"));
  PropertyValue number(PropertyValue::kInt);
  number.SetInt(42);
  PropertyValue flag(PropertyValue::kBool);
  flag.SetBool(true);
  PropertyValue objects(PropertyValue::kObjectArray);
  objects.SetArray(PropertyValue::kObjectArray, 3);
  objects.GetObjectElements()[0] = 0x0000FFFF00000801ull;
  objects.GetObjectElements()[1] = 0x0001000700000802ull;
  PropertyValue texts(PropertyValue::kStringArray);
  texts.SetArray(PropertyValue::kStringArray, 3);
  texts.GetStringElements()[0] = QXFixedString("a");
  texts.GetStringElements()[2] = QXFixedString("ccc");
  PropertyValue ints(PropertyValue::kIntArray);
  ints.SetArray(PropertyValue::kIntArray, 2);
  ints.GetIntElements()[1] = -1;
  PropertyValue floats(PropertyValue::kFloatArray);
  floats.SetArray(PropertyValue::kFloatArray, 1);
  floats.GetFloatElements()[0] = 0.25f;
  PropertyValue bools(PropertyValue::kBoolArray);
  bools.SetArray(PropertyValue::kBoolArray, 3);
  bools.GetBoolElements()[0] = 1;
  bound_scripts::Bind(kDataID, Script("LeverScript", {{"Target", bound_scripts::Object(0x123)},
                                                      {"Greeting", text},
                                                      {"Nothing", Value(PropertyValue::kString)},
                                                      {"Count", number},
                                                      {"Scale", bound_scripts::Float(1.5f)},
                                                      {"Open", flag},
                                                      {"Unset", Value(PropertyValue::kNone)}}));
  bound_scripts::Bind(kDataID, Script("ArrayScript", {{"Doors", objects},
                                                      {"Lines", texts},
                                                      {"Ints", ints},
                                                      {"Floats", floats},
                                                      {"Bools", bools}}));
  for (const bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "swapped" : "native");
    const std::vector<uint8_t> saved = Save(form, swapped);
    Load(other, saved, swapped);
    EXPECT_EQ(Save(other, swapped), saved);
    const bound_scripts::ScriptList loaded = bound_scripts::Bound(kOtherID);
    ASSERT_EQ(loaded.GetSize(), 2u);
    EXPECT_EQ(loaded[0]->GetProperty(0)->m_value, bound_scripts::Object(0x123));
    EXPECT_EQ(loaded[0]->GetProperty(1)->m_value, text);
    EXPECT_EQ(loaded[0]->GetProperty(4)->m_value, bound_scripts::Float(1.5f));
    EXPECT_EQ(loaded[1]->GetProperty(0)->m_value, objects);
    EXPECT_EQ(loaded[1]->GetProperty(1)->m_value, texts);
  }
}

TEST_F(AttachedScriptDataTest, OlderVersionsCutDataAndHostileCountsReadSafely) {
  LoadCapture reports;
  struct Case {
    const char* name;
    std::string data;
    size_t scripts;
    size_t properties;  // of the first script
  };
  const Case cases[] = {
      // Version 3: no status bytes; the scripts are local.
      {"version 3", Bytes().U16(3).U16(2).U16(1).U16(1).Text("B", false).U16(1).U16(1).Text("N", false).U8(5).U8(1)
                        .Get(), 1, 1},
      {"version 2", Bytes().U16(2).U16(2).U16(1).U16(1).Text("B", false).U16(0).U8(7).Get(), 1, 0},
      {"version 1", Bytes().U16(1).U16(2).U16(1).U16(1).Text("B", false).U16(0).Get(), 0, 0},
      // Cut inside the second script's name: one script.
      {"cut", Bytes().U16(5).U16(2).U16(2).U16(1).Text("B", false).U8(0).U16(0).U16(9).Text("Sh", false).Get(), 1,
       0},
      // An array claiming four billion elements in a few bytes allocates nothing; the script before it binds.
      {"hostile count", Bytes().U16(5).U16(2).U16(1).U16(1).Text("B", false).U8(0).U16(1).U16(1).Text("P", false)
                            .U8(13).U8(1).U32(0xFFFFFFFF).U32(1).Get(), 1, 0},
      // A removed script of a form goes.
      {"removed", Bytes().U16(5).U16(2).U16(1).U16(1).Text("B", false).U8(3).U16(0).Get(), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bound_scripts::Unbind(kDataID);
    Load(form, ToBytes(c.data), false);
    const bound_scripts::ScriptList loaded = bound_scripts::Bound(kDataID);
    ASSERT_EQ(loaded.GetSize(), c.scripts);
    if (c.scripts != 0) {
      EXPECT_EQ(loaded[0]->GetStatus(), 0);
      ASSERT_EQ(loaded[0]->GetPropertyCount(), c.properties);
      if (c.properties != 0) {
        EXPECT_EQ(loaded[0]->GetProperty(0)->m_value.GetState(), 1);
      }
    }
  }
  // Version 4 has no arrays: the machine reports the property as a SCRIPTS warning.
  Load(form,
       ToBytes(Bytes().U16(4).U16(2).U16(1).U16(1).Text("C", false).U8(0).U16(1).U16(1).Text("Q", false).U8(11).U8(1)
                   .Get()),
       false);
  ASSERT_NE(VM().GetVirtualMachine(), nullptr);
  EXPECT_EQ(reports.Count("Unknown property type 11 loaded from disk for property Q on script C",
                          int(WarningCategory::Scripts)),
            1);
  // A placed reference drops inherited scripts and keeps a removed one.
  QRNObjectREFR reference;
  reference.SetFormID(kReferenceID, false);
  reference.SetBaseObject(&other);
  Load(reference,
       ToBytes(Bytes().U16(5).U16(2).U16(2).U16(1).Text("I", false).U8(2).U16(0).U16(1).Text("R", false).U8(3).U16(0)
                   .Get()),
       false);
  const bound_scripts::ScriptList bound = bound_scripts::Bound(kReferenceID);
  ASSERT_EQ(bound.GetSize(), 1u);
  EXPECT_STREQ(bound[0]->GetScriptName().c_str(), "R");
  EXPECT_EQ(bound[0]->GetStatus(), 3);
}

TEST_F(AttachedScriptDataTest, ObjectValuesReadFromAPluginTakeItsLoadOrder) {
  QRNFile master("ScriptMaster.qdm", "");
  QRNFile plugin("ScriptPlugin.qdp", "");
  master.SetLoadIndex(2);
  plugin.SetLoadIndex(4);
  plugin.AddMaster(&master);
  QRNForm read;
  read.SetFormType(kFormTypeACTI);
  read.SetFormID(kPluginFormID, false);
  read.AddFile(&plugin);
  Load(read,
       ToBytes(Bytes()
                   .U16(5).U16(2).U16(1).U16(1).Text("S", false).U8(0).U16(2)
                   .U16(1).Text("O", false).U8(1).U8(1).U16(0).U16(0xFFFF).U32(0x00000ABC)
                   .U16(1).Text("A", false).U8(11).U8(1).U32(2)
                   .U16(1).U16(7).U32(0x01000DEF).U16(0).U16(0xFFFF).U32(0x000007FF)
                   .Get()),
       false);
  const bound_scripts::ScriptList loaded = bound_scripts::Bound(kPluginFormID);
  ASSERT_EQ(loaded.GetSize(), 1u);
  ASSERT_EQ(loaded[0]->GetPropertyCount(), 2u);
  // The master's numbering, then the plugin's own for an item; IDs below 2048 stay.
  uint64_t handle = 0;
  loaded[0]->GetProperty(0)->m_value.GetObjectHandle(handle);
  EXPECT_EQ(handle, 0x0000FFFF02000ABCull);
  const PropertyValue& array = loaded[0]->GetProperty(1)->m_value;
  ASSERT_EQ(array.GetArraySize(), 2u);
  EXPECT_EQ(array.GetObjectElements()[0], 0x0001000704000DEFull);
  EXPECT_EQ(array.GetObjectElements()[1], 0x0000FFFF000007FFull);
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
  ASSERT_TRUE(pane->SetScript(VLTMRModifiableBoundScript::Create(QXFixedString("LatchScript"), 0)));
  ASSERT_TRUE(pane->SetScript(VLTMRModifiableBoundScript::Create(QXFixedString("LatchScript"), 0)));
  EXPECT_EQ(pane->GetScripts().size(), 1u);
  EXPECT_TRUE(stored.IsDifferentForm(&copy));
  EXPECT_TRUE(bound_scripts::Names(kFormID).empty());
  stored.CopyForm(&copy);
  EXPECT_EQ(bound_scripts::Names(kFormID), std::vector<std::string>{"LatchScript"});
  EXPECT_TRUE(vm.HasProcessedFormScripts2(kFormID));
  EXPECT_FALSE(stored.IsDifferentForm(&copy));
  bound_scripts::Unbind(kFormID);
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
