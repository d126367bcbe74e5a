// Attached-script data through the bind policy: the bytes of the layout, every
// value type in every version read, both byte orders, cuts after every field,
// hostile counts, unknown types and texts too long for their length field.

#include "QXScript/ObjectBindPolicy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectBindPolicyTestSupport.h"
#include "QXSystem/QXMemStorage.h"

namespace {

using bind_test::Data;
using bind_test::FlippingReaderWriter;
using bind_test::PolicyRig;
using bind_test::TestHandles;
using QXScript::ObjectBindPolicy;
using QXScript::ObjectHandle;
using PropertyValue = QXScriptBoundScript::PropertyValue;

constexpr ObjectHandle kForm = 0x1234;
constexpr ObjectHandle kReference = TestHandles::kReferenceBit | 0x99;
// Stored handles appear as the complement of this value when they pass through the flipping
// reader-writer, so a handle stored raw cannot be mistaken for a converted one.
constexpr ObjectHandle kTarget = 0x0000FFFF00000ABCull;

// Builds one script from name and value pairs and binds it as a list of one. The properties get no
// explicit status here, only a name and a value.
void Bind(ObjectBindPolicy& policy, ObjectHandle handle, const char* name, int32_t status,
          const std::vector<std::pair<const char*, PropertyValue>>& values) {
  QXTArray<QXScriptBoundScript::Property> properties;
  for (const auto& [propertyName, value] : values) {
    QXScriptBoundScript::Property property;
    property.m_name = propertyName;
    property.m_value = value;
    properties.Add(property);
  }
  QXScriptBoundScript::Pointer script;
  QXScriptBoundScript::Create(script, QXFixedString(name), status, properties);
  ObjectBindPolicy::ScriptList scripts;
  scripts.Add(script);
  policy.BindScripts(handle, scripts);
}

std::vector<uint8_t> Save(ObjectBindPolicy& policy, ObjectHandle handle, bool swapped, uint32_t format = 2) {
  // The buffer is exactly as long as the policy says the record is, and the position check below
  // demands that the write ends at its last byte. The size and the write therefore have to agree
  // in every test that saves. A byte skipped by the write would stay 0xCC and show up in a
  // comparison.
  std::vector<uint8_t> bytes(policy.GetScriptDataSize(handle), 0xCC);
  QXMemStorage storage(bytes.data(), uint32_t(bytes.size()));
  storage.SetBigEndian(swapped);
  FlippingReaderWriter handles(format);
  policy.SaveScriptData(handle, handles, storage);
  EXPECT_EQ(storage.GetPosition(), bytes.size());
  return bytes;
}

// The bytes are taken by value because the storage works on a writable pointer; the caller's
// record stays untouched and can be compared again after the load.
void Load(ObjectBindPolicy& policy, ObjectHandle handle, std::vector<uint8_t> bytes, bool swapped) {
  QXMemStorage storage(bytes.data(), uint32_t(bytes.size()));
  storage.SetBigEndian(swapped);
  FlippingReaderWriter handles;
  policy.LoadScriptData(handle, handles, storage);
}

// Gives an empty pointer for no script and also for two or more, so a test that asserts on the
// result checks the count as well.
QXScriptBoundScript::Pointer OnlyScript(ObjectBindPolicy& policy, ObjectHandle handle) {
  ObjectBindPolicy::ScriptList scripts;
  policy.GetBoundScripts(handle, scripts);
  return scripts.GetSize() == 1 ? scripts[0] : QXScriptBoundScript::Pointer();
}

// Makes the sample value of a type. It must stay in step with ValueBytes, which spells out the
// stored form of the same value. Type 0 falls to the default case and stays a value without
// content.
PropertyValue Of(uint16_t type) {
  PropertyValue value;
  switch (type) {
    case PropertyValue::kObject: value.SetObjectHandle(kTarget); break;
    case PropertyValue::kString: value.SetString("Hail"); break;
    case PropertyValue::kInt: value.SetInt(-7); break;
    case PropertyValue::kFloat: value.SetFloat(1.5f); break;
    case PropertyValue::kBool: value.SetBool(true); break;
    case PropertyValue::kObjectArray:
      value.SetArray(type, 2);
      value.GetObjectElements()[0] = kTarget;
      value.GetObjectElements()[1] = TestHandles::kEmpty;
      break;
    case PropertyValue::kStringArray:
      value.SetArray(type, 3);
      // Element 1 is left unset on purpose of the layout check: it must be stored as an empty
      // text, a length of 0 and no characters.
      value.GetStringElements()[0] = "a";
      value.GetStringElements()[2] = "ccc";
      break;
    case PropertyValue::kIntArray:
      value.SetArray(type, 2);
      value.GetIntElements()[0] = 1;
      value.GetIntElements()[1] = -1;
      break;
    case PropertyValue::kFloatArray:
      value.SetArray(type, 1);
      value.GetFloatElements()[0] = 0.25f;
      break;
    case PropertyValue::kBoolArray:
      value.SetArray(type, 3);
      value.GetBoolElements()[0] = 1;
      value.GetBoolElements()[2] = 1;
      break;
    default: break;
  }
  return value;
}

// The stored bytes of Of(type), handles through the flipping reader-writer.
Data& ValueBytes(Data& data, uint16_t type) {
  // Arrays start with a 32-bit element count, texts carry their own length, and a bool takes one
  // byte. For example, the int array is 2, 1, 0xFFFFFFFF, which makes 12 bytes. A type without a
  // case appends nothing, which is right for type 0, whose property ends after its type and
  // status.
  switch (type) {
    case PropertyValue::kObject: return data.U64(~kTarget);
    case PropertyValue::kString: return data.Text("Hail");
    case PropertyValue::kInt: return data.U32(uint32_t(-7));
    case PropertyValue::kFloat: return data.F32(1.5f);
    case PropertyValue::kBool: return data.U8(1);
    case PropertyValue::kObjectArray: return data.U32(2).U64(~kTarget).U64(~TestHandles::kEmpty);
    case PropertyValue::kStringArray: return data.U32(3).Text("a").Text("").Text("ccc");
    case PropertyValue::kIntArray: return data.U32(2).U32(1).U32(uint32_t(-1));
    case PropertyValue::kFloatArray: return data.U32(1).F32(0.25f);
    case PropertyValue::kBoolArray: return data.U32(3).U8(1).U8(0).U8(1);
    default: return data;
  }
}

// The types 6 to 10 are not in the list; a later test uses 7 as its unknown type.
const uint16_t kEveryType[] = {0, 1, 2, 3, 4, 5, 11, 12, 13, 14, 15};

}  // namespace

TEST(ObjectBindPolicyScriptData, TheSizesAndBytesFollowTheLayout) {
  PolicyRig rig;
  // Without a bound script or extra data there is no record at all, not even a header, so the size
  // is 0 and not 6.
  EXPECT_EQ(rig.policy.GetScriptDataSize(kForm), 0u);
  EXPECT_EQ(rig.policy.GetScriptDataSize(TestHandles::kEmpty), 0u);
  Bind(rig.policy, kForm, "A", 0, {});
  EXPECT_EQ(Save(rig.policy, kForm, false), Data().Header(5, 2, 1).Text("A").U8(0).U16(0).Get());
  // With the byte-swap flag every field is reversed: the version is 00 05.
  EXPECT_EQ(Save(rig.policy, kForm, true), Data(true).Header(5, 2, 1).Text("A").U8(0).U16(0).Get());
  // Swapped, the record begins 00 05 00 07, so the low byte of the handle format sits at index 3.
  // The format comes from the reader-writer, not from a constant in the policy.
  EXPECT_EQ(Save(rig.policy, kForm, true, 7)[3], 7);
  const struct {
    const char* name;
    PropertyValue value;
    // The bare script is 6 bytes of header, 3 for the name "A", 1 for its status and 2 for its
    // property count. A property named "X" adds 3 for the name, 1 for the type and 1 for the
    // status, then its value: an int makes 5 + 4 = 9, and an empty string makes 5 + 2 = 7.
    uint32_t added;  // over the 12 bytes of the bare script
  } cases[] = {
      {"int X", Of(PropertyValue::kInt), 9},
      {"empty string", PropertyValue(PropertyValue::kString), 7},
      {"none", PropertyValue(PropertyValue::kNone), 5},
      {"three objects", [] {
         PropertyValue value;
         value.SetArray(PropertyValue::kObjectArray, 3);
         return value;
       }(), 5 + 4 + 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PolicyRig one;
    Bind(one.policy, kForm, "A", 0, {{"X", c.value}});
    EXPECT_EQ(one.policy.GetScriptDataSize(kForm), 12 + c.added);
    EXPECT_EQ(Save(one.policy, kForm, false).size(), 12 + c.added);
  }
  // Extra data alone makes a record of the header and the extra bytes.
  PolicyRig extra;
  // The script count is 0 here, so the record is 6 + 2 = 8 bytes long.
  extra.policy.m_extra = {0xAB, 0xCD};
  EXPECT_EQ(Save(extra.policy, kForm, false), Data().Header(5, 2, 0).U8(0xAB).U8(0xCD).Get());
}

// Builds each record by hand for 2 byte orders, 4 versions and 11 types, 88 in all, loads it and
// checks the script, the messages and the extra data.
TEST(ObjectBindPolicyScriptData, EveryTypeReadsInEveryVersionAndVersionFiveRoundTripsInBothByteOrders) {
  for (const bool swapped : {false, true}) {
    for (const uint16_t version : {2, 3, 4, 5}) {
      for (const uint16_t type : kEveryType) {
        SCOPED_TRACE("version " + std::to_string(version) + " type " + std::to_string(type) +
                     (swapped ? " swapped" : ""));
        // A reference keeps the script's own status (override) and the property's status 0.
        Data data(swapped);
        data.Header(version, 2, 1).Text("S");
        // Version 4 brought the status bytes, one after the script name and one after the property
        // type. In older records they are absent, and the load fills in 0 for the script and 1 for
        // the property, as the checks below show.
        if (version >= 4) data.U8(1);
        data.U16(1).Text("P").U8(uint8_t(type));
        if (version >= 4) data.U8(0);
        ValueBytes(data, type).U8(0x7E);
        PolicyRig rig;
        Load(rig.policy, kReference, data.Get(), swapped);
        const QXScriptBoundScript::Pointer script = OnlyScript(rig.policy, kReference);
        ASSERT_TRUE(script);
        EXPECT_EQ(script->GetStatus(), version >= 4 ? 1 : 0);
        // Array types are known only from version 5 on. In an older record the type is reported as
        // unknown and the read stops there, so the script stays bound without the property and the
        // trailing 0x7E is not handed over as extra data.
        const bool arrayTooEarly = PropertyValue::IsArrayType(type) && version < 5;
        if (arrayTooEarly) {
          const std::string message = "Unknown property type " + std::to_string(type) +
                                      " loaded from disk for property P on script S";
          ASSERT_EQ(rig.machine.Messages().size(), 1u);
          EXPECT_NE(rig.machine.Messages()[0].first.find(message), std::string::npos);
          EXPECT_EQ(rig.machine.Messages()[0].second, QXScript::kSeverityError);
          EXPECT_EQ(script->GetPropertyCount(), 0u);
          EXPECT_TRUE(rig.policy.m_loadedExtra.empty());
          continue;
        }
        EXPECT_TRUE(rig.machine.Messages().empty());
        ASSERT_EQ(script->GetPropertyCount(), 1u);
        EXPECT_EQ(script->GetProperty(0)->m_value, Of(type));
        EXPECT_EQ(script->GetProperty(0)->m_value.GetState(), version >= 4 ? 0 : 1);
        // Extra data is the owner's from version 3 on; a version-2 record's
        // last byte lies past its layout, so that record is kept as read.
        EXPECT_EQ(rig.policy.m_loadedExtra, version >= 3 ? std::vector<uint8_t>{0x7E} : std::vector<uint8_t>{});
        EXPECT_EQ(rig.policy.HasUnreadScriptData(kReference), version == 2);
        if (version >= 3) {
          EXPECT_EQ(rig.policy.m_scriptsBeforeExtra, 1u);
        }
        // Saving writes version 5, so only a version 5 record can come back byte for byte. The
        // loaded extra data is first copied to the member that Save draws on, or the final 0x7E
        // would be missing.
        if (version == 5) {
          rig.policy.m_extra = rig.policy.m_loadedExtra;
          EXPECT_EQ(Save(rig.policy, kReference, swapped), data.Get());
        }
      }
    }
  }
  // Handle formats below 2 read a raw u64, not through the reader-writer.
  PolicyRig rig;
  // The header names handle format 1 and the handle is stored unflipped. Had it gone through the
  // reader-writer, the result would be the complement of kTarget.
  Load(rig.policy, kForm, Data().Header(5, 1, 1).Text("S").U8(0).U16(1).Text("O").U8(1).U8(1).U64(kTarget).Get(),
       false);
  ASSERT_TRUE(OnlyScript(rig.policy, kForm));
  uint64_t handle = 0;
  OnlyScript(rig.policy, kForm)->GetProperty(0)->m_value.GetObjectHandle(handle);
  EXPECT_EQ(handle, kTarget);
}

TEST(ObjectBindPolicyScriptData, DataCutAfterAnyFieldLoadsTheEntriesReadWhole) {
  // Two scripts and extra data; the offsets where each entry has been read whole.
  Data data;
  data.Header(5, 2, 2).Text("First").U8(0).U16(2);
  // A script counts as soon as its name is read, before its status and property count. Those two
  // take 1 + 2 bytes, hence the 3 taken off: the size is 16 here and the script is expected from a
  // cut at 13.
  std::vector<uint32_t> scriptRead = {data.Size() - 3};
  std::vector<uint32_t> propertyRead;
  data.Text("Name").U8(2).U8(1);
  // A property likewise counts once its name, type and status are read, even if its value is cut
  // off. "Name" is therefore expected from offset 24, although its text ends only at 30.
  propertyRead.push_back(data.Size());
  data.Text("Hail");
  data.Text("List").U8(13).U8(1);
  propertyRead.push_back(data.Size());
  data.U32(2);
  // Cut inside the elements, the count is more than the bytes hold: reported, and the read stops.
  const uint32_t arrayCounted = data.Size();
  data.U32(1).U32(2);
  const uint32_t arrayRead = data.Size();
  data.Text("Second");
  scriptRead.push_back(data.Size());
  data.U8(0).U16(1).Text("Flag").U8(5).U8(1);
  propertyRead.push_back(data.Size());
  data.U8(1);
  const uint32_t scriptsEnd = data.Size();
  data.U8(0xEE).U8(0xFF);
  // Tries each length from 0 to the full 72 bytes, the last being the uncut record.
  for (uint32_t cut = 0; cut <= data.Size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    PolicyRig rig;
    const std::vector<uint8_t> bytes(data.Get().begin(), data.Get().begin() + cut);
    Load(rig.policy, kForm, bytes, false);
    ObjectBindPolicy::ScriptList scripts;
    rig.policy.GetBoundScripts(kForm, scripts);
    // The array property "List" comes and goes as the cut grows. At 38 to 41 its count is
    // incomplete and the property stays without a message; at 42 to 49 the count of 2 is known but
    // the elements do not fit, so it is dropped with one message; from 50 on it is whole.
    const bool inElements = cut >= arrayCounted && cut < arrayRead;
    const uint32_t expectedScripts = uint32_t(cut >= scriptRead[0]) + uint32_t(cut >= scriptRead[1]);
    ASSERT_EQ(scripts.GetSize(), expectedScripts);
    if (expectedScripts >= 1) {
      EXPECT_STREQ(scripts[0]->GetScriptName().c_str(), "First");
      EXPECT_EQ(scripts[0]->GetPropertyCount(),
                uint32_t(cut >= propertyRead[0]) + uint32_t(cut >= propertyRead[1] && !inElements));
    }
    if (expectedScripts == 2) {
      EXPECT_STREQ(scripts[1]->GetScriptName().c_str(), "Second");
      EXPECT_EQ(scripts[1]->GetPropertyCount(), uint32_t(cut >= propertyRead[2]));
    }
    // The extra data starts only where every script has been read whole.
    EXPECT_EQ(rig.policy.m_loadedExtra.size(), cut > scriptsEnd ? cut - scriptsEnd : 0u);
    EXPECT_EQ(rig.machine.Messages().size(), inElements ? 1u : 0u);
  }
}

// Separates two kinds of bad record. An impossible array count or an unknown type is reported as
// an error, while data that simply runs out ends the read in silence. In both kinds the script "S"
// and the properties before the bad spot stay bound.
TEST(ObjectBindPolicyScriptData, UnreadableRestsStopTheReadAndBindWhatCameBefore) {
  const struct {
    const char* name;
    Data data;
    const char* message;  // "" for none
    uint32_t properties;
  } cases[] = {
      {"an array count the bytes cannot hold",
       Data().Header(5, 2, 2).Text("S").U8(0).U16(2).Text("N").U8(3).U8(1).U32(4).Text("P").U8(13).U8(1)
           .U32(0xFFFFFFFF).U32(1).Text("T").U8(0).U16(0).U8(0xEE),
       "Array property P on script S counts more elements than its data holds", 1},
      {"an unknown type", Data().Header(5, 2, 2).Text("S").U8(0).U16(2).Text("N").U8(3).U8(1).U32(4).Text("Q")
                              .U8(7).U8(1).U32(9).Text("T").U8(0).U16(0).U8(0xEE),
       "Unknown property type 7 loaded from disk for property Q on script S", 1},
      {"a script count past the data", Data().Header(5, 2, 0xFFFF).Text("S").U8(0).U16(0), "", 0},
      {"a property count past the data", Data().Header(5, 2, 1).Text("S").U8(0).U16(0xFFFF).Text("N").U8(0).U8(1),
       "", 1},
      {"a name longer than the data", Data().Header(5, 2, 1).Text("S").U8(0).U16(1).U16(0xFFFF).U8('x'), "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PolicyRig rig;
    Load(rig.policy, kForm, c.data.Get(), false);
    // The first two records hold a second script "T" and an extra byte after the bad property.
    // OnlyScript would give an empty pointer if "T" were bound too, so this also checks that the
    // read does not go on past the bad property.
    const QXScriptBoundScript::Pointer script = OnlyScript(rig.policy, kForm);
    ASSERT_TRUE(script);
    EXPECT_STREQ(script->GetScriptName().c_str(), "S");
    EXPECT_EQ(script->GetPropertyCount(), c.properties);
    EXPECT_TRUE(rig.policy.m_loadedExtra.empty());
    const auto messages = rig.machine.Messages();
    // An empty text in the table means that no message may appear; otherwise there must be exactly
    // one.
    ASSERT_EQ(messages.size(), std::string(c.message).empty() ? 0u : 1u);
    if (!messages.empty()) {
      EXPECT_NE(messages[0].first.find(c.message), std::string::npos) << messages[0].first;
      EXPECT_EQ(messages[0].second, QXScript::kSeverityError);
    }
  }
  // Below version 2, and with nothing at all, the handle is left alone.
  PolicyRig rig;
  Load(rig.policy, kForm, Data().Header(1, 2, 1).Text("S").U8(0).U16(0).Get(), false);
  Load(rig.policy, kForm, {}, false);
  EXPECT_FALSE(rig.policy.HasBoundScripts(kForm));
  EXPECT_EQ(rig.log.size(), 0u);
}

TEST(ObjectBindPolicyScriptData, LoadingBindsAsBindingDoesForEachKindOfObject) {
  // A later property of a name replaces the earlier one in its place.
  const Data data = Data().Header(5, 2, 3).Text("Inh").U8(2).U16(0).Text("Rem").U8(3).U16(0).Text("Own").U8(1).U16(3)
                        .Text("Base").U8(3).U8(2).U32(1).Text("Mine").U8(3).U8(1).U32(2).Text("Mine").U8(3).U8(1)
                        .U32(5);
  // Each expected entry reads name:status:property count. For the reference, "Inh" with status 2
  // is dropped, and "Own" loses its property "Base", also of status 2, which leaves one. For the
  // other handle, "Rem" with status 3 is dropped, the remaining statuses become 0, and "Own" keeps
  // both "Base" and "Mine".
  const struct {
    ObjectHandle handle;
    const char* expected;
  } cases[] = {{kReference, "Rem:3:0,Own:1:1"}, {kForm, "Inh:0:0,Own:0:2"}};
  for (const auto& c : cases) {
    PolicyRig rig;
    Load(rig.policy, c.handle, data.Get(), false);
    ObjectBindPolicy::ScriptList scripts;
    rig.policy.GetBoundScripts(c.handle, scripts);
    std::string text;
    for (uint32_t i = 0; i < scripts.GetSize(); ++i) {
      text += std::string(i != 0 ? "," : "") + scripts[i]->GetScriptName().c_str() + ":" +
              std::to_string(scripts[i]->GetStatus()) + ":" + std::to_string(scripts[i]->GetPropertyCount());
    }
    EXPECT_EQ(text, c.expected);
    // "Own" comes last in both expected lists, so the last entry is the script that holds "Mine".
    const QXScriptBoundScript* own = scripts[scripts.GetSize() - 1].Get();
    int32_t mine = 0;
    own->GetProperty(uint32_t(own->FindProperty("Mine")))->m_value.GetInt(mine);
    // The data gives "Mine" first 2 and then 5; the count above shows that the two became one
    // property, and this shows that the later value won.
    EXPECT_EQ(mine, 5);
  }
}

TEST(ObjectBindPolicyScriptData, TextsAndCountsPastTheirFieldsAreCutInTheSizeAndTheWrite) {
  PolicyRig rig;
  // The length field of a text has 16 bits, so 65,535 characters are the most it can state. The
  // remaining 4,465 must be left out of both the size and the write, or the two would disagree and
  // Save would fail its position check.
  const std::string longText(70000, 'x');
  PropertyValue value;
  value.SetString(QXFixedString(longText.c_str()));
  Bind(rig.policy, kForm, "A", 0, {{"T", value}});
  EXPECT_EQ(rig.policy.GetScriptDataSize(kForm), 12u + 5u + 2u + 65535u);
  const std::vector<uint8_t> saved = Save(rig.policy, kForm, false);
  PolicyRig loaded;
  Load(loaded.policy, kForm, saved, false);
  const QXScriptBoundScript::Pointer script = OnlyScript(loaded.policy, kForm);
  ASSERT_TRUE(script);
  QXFixedString text;
  script->GetProperty(0)->m_value.GetString(text);
  EXPECT_EQ(std::string(text.c_str()), std::string(65535, 'x'));

  // 65,536 properties: the count field holds 65,535 and so many are written.
  std::vector<std::pair<const char*, PropertyValue>> many;
  std::vector<std::string> names;
  for (uint32_t i = 0; i <= 0xFFFF; ++i) names.push_back("P" + std::to_string(i));
  // The names are all in place before this loop takes pointers to their characters. Taking them
  // while the vector still grows would leave pointers into strings that have since moved.
  for (const std::string& name : names) many.emplace_back(name.c_str(), PropertyValue(PropertyValue::kNone));
  PolicyRig counted;
  Bind(counted.policy, kForm, "A", 0, many);
  uint32_t expected = 12;
  // Each property without a value takes 2 bytes for the name's length, the name itself, 1 for the
  // type and 1 for the status. "P0" makes 2 + 4 = 6. The loop stops before the last name,
  // "P65535", which does not fit the count.
  for (uint32_t i = 0; i < 0xFFFF; ++i) expected += uint32_t(names[i].size()) + 4;
  EXPECT_EQ(counted.policy.GetScriptDataSize(kForm), expected);
  PolicyRig reread;
  Load(reread.policy, kForm, Save(counted.policy, kForm, false), false);
  ASSERT_TRUE(OnlyScript(reread.policy, kForm));
  EXPECT_EQ(OnlyScript(reread.policy, kForm)->GetPropertyCount(), 0xFFFFu);
  // If the last property had been written despite the count, its bytes would follow the scripts
  // and turn up here as extra data.
  EXPECT_TRUE(reread.policy.m_loadedExtra.empty());
}
