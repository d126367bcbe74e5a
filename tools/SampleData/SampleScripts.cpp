/*
 * Builds the sample's fragment scripts, the scripts of an alias and a furniture form, and the base
 * scripts under them, as bindings on forms, as source text and as compiled files. Prepare must
 * succeed first: it finds the forms, fills the rig's fragment map, binds the scripts by object
 * handle and lists the classes that WriteSources and CompiledScripts read later. Install routes
 * the program's script data policy through the same rig until the object is destroyed.
 * CompileScripts joins the two outputs: it writes the sources to a temporary folder and swaps the
 * bytes from the compiled-file writer for the compiler's own.
 */
#include "tools/SampleData/SampleScripts.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Mondrel/Script/Fragments/BaseObjectFragmentData.h"
#include "Mondrel/Script/DataFileHandleReaderWriter.h"
#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/Fragments/FragmentSourceFile.h"
#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/ObjectBindPolicy.h"
#include "Mondrel/Script/Fragments/PhaseFragments.h"
#include "Mondrel/Script/Fragments/StageFragments.h"
#include "Mondrel/Script/VLTMRModifiableBoundScript.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QXScript/QXScriptBoundScript.h"
#include "QXSystem/QXMemStorage.h"
#include "tools/OstrelCompiler/Compiler.h"
#include "tools/Script/CompiledScriptWriter.h"

namespace SampleData {

namespace {

using MRScript::FragmentScriptInfo;
using MRScript::FragmentScriptMap;

}  // namespace

// One compiled fragment script: its class, parent and functions with their
// parameters, and its automatic properties (name, type name).
struct CompiledFragmentScript {
  std::string name;
  const char* parent;
  // These must be the function names given to Fragment in Prepare: the compiled class is made from
  // this list, the source text from the fragments.
  std::vector<std::string> functions;
  // One list shared by all the script's functions, as (name, type name).
  std::vector<std::pair<std::string, std::string>> parameters;
  std::vector<std::pair<std::string, std::string>> properties;
};

namespace {

// Ties a function of a script to its source code. The script name must be the one the map entry
// and the compiled list use, so that all of them speak of one class.
FragmentScriptInfo::Pointer Fragment(const std::string& script, const char* function, const char* code) {
  FragmentScriptInfo::Pointer fragment(new FragmentScriptInfo(script, function, true));
  fragment->SetCode(code);
  return fragment;
}

}  // namespace

// Holds what must outlive Prepare. Members are built in the order they are declared, so map and
// handles exist before policy is given them, and they are destroyed in reverse, so policy goes
// first. Declaring policy above either would hand it an object not yet built.
struct SampleScripts::Rig {
  Rig() : policy(map, handles) {}
  ~Rig() {
    // The bindings are released while the map and the handle policy are still whole; the members'
    // own destructors run after this body.
    policy.ReleaseAllObjects();
    map.Clear();
  }
  FragmentScriptMap map;
  MRScript::HandlePolicy handles;
  MRScript::ObjectBindPolicy policy;
  std::vector<CompiledFragmentScript> compiled;
  bool installed = false;
  // The policy that Install replaced; it has a meaning only while installed is true.
  QRNScriptDataPolicy previous;
};

namespace {
// The rig the installed script data policy writes from (one at a time).
SampleScripts::Rig* s_installed = nullptr;
}  // namespace

SampleScripts::SampleScripts() : m_rig(new Rig()) {}

// Puts back the policy that Install replaced. An object that never installed leaves the global
// policy alone, since another object may have set it. Clearing s_installed makes any copy of the
// callbacks still held elsewhere answer 0 or false instead of reaching for a rig that is gone.
SampleScripts::~SampleScripts() {
  if (m_rig->installed) {
    SetScriptDataPolicy(m_rig->previous);
    s_installed = nullptr;
  }
}

std::string SampleScripts::GetScriptName(uint32_t formID) const { return m_rig->map.GetScriptName(formID); }

// Looks everything up first and changes the rig only when all of it is there, so a failure adds
// nothing to the map or the bindings, though m_packageID is already set by then. The script names
// made here are the link between the map, the bindings and the compiled list.
bool SampleScripts::Prepare(std::string& error) {
  // An empty string stands for a missing form and is what the check below tests. A form without an
  // editor ID still gets a name, as MakeScriptName is also given the form ID.
  auto nameOf = [&](uint32_t formID, const char* kind) -> std::string {
    QRNForm* form = QRNForm::LookupByID(formID);
    if (form == nullptr) return std::string();
    const char* editorID = form->GetFormEditorID();
    return FragmentScriptMap::MakeScriptName("", kind, editorID != nullptr ? editorID : "", formID, 0);
  };
  // The package is found by editor ID, the other forms by fixed form IDs. Its ID is kept because
  // WriteSources needs it later, when the form itself may be gone; 0 means not found.
  QRNForm* sleep = QRNForm::LookupByEditorID(kSampleScriptPackage);
  m_packageID = sleep != nullptr ? sleep->GetFormID() : 0;
  const std::string package = m_packageID != 0 ? nameOf(m_packageID, "PF") : std::string();
  const std::string quest = nameOf(kSampleScriptQuestFormID, "QF");
  const std::string info = nameOf(kSampleScriptInfoFormID, "TIF");
  const std::string scene = nameOf(kSampleScriptSceneFormID, "SF");
  auto* questForm = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(kSampleScriptQuestFormID));
  const VLTBaseAlias* hero = nullptr;
  // The loop does not stop at a match, so the last alias of that name wins. A missing quest gives
  // no turns at all and leaves hero null.
  for (uint32_t i = 0; questForm != nullptr && i < questForm->GetAliasCount(); ++i) {
    const VLTBaseAlias* alias = questForm->GetAliasAt(i);
    if (alias != nullptr && std::strcmp(alias->GetName().c_str(), "SampleHero") == 0) hero = alias;
  }
  // A hero that was found also proves that questForm is not null, which the code below relies on
  // when it walks the aliases without a test.
  if (package.empty() || quest.empty() || info.empty() || scene.empty() || hero == nullptr ||
      QRNForm::LookupByID(kSampleFurnitureFormID) == nullptr) {
    error = "the sample package, quest, topic info, scene, quest alias or furniture for the sample scripts is missing";
    return false;
  }
  FragmentScriptMap& map = m_rig->map;
  // Numbering starts again at 0 in each script, so Fragment_0 can recur in the quest, topic info
  // and scene scripts: each function belongs to its own class.
  map.SetPackageFragments(m_packageID, package, Fragment(package, "Fragment_0", kSamplePackageBeginCode),
                          Fragment(package, "Fragment_1", kSamplePackageEndCode), nullptr);
  FragmentScriptMap::StageTable stages;
  MRScript::FragmentSystem::StageFragments::Pointer stage(new MRScript::FragmentSystem::StageFragments());
  stage->logEntries.Set(0, Fragment(quest, "Fragment_0", "Debug.Trace(\"SampleQUST reaches stage 10\")"));
  // The stage number is the key, and the fragment sits at log entry 0 within it.
  stages.Set(10, stage);
  map.SetQuestFragments(kSampleScriptQuestFormID, quest, stages);
  map.SetTopicInfoFragments(kSampleScriptInfoFormID, info,
                            Fragment(info, "Fragment_0", "Debug.Trace(\"SampleTopic is spoken\")"), nullptr);
  FragmentScriptMap::PhaseTable phases;
  MRScript::FragmentSystem::PhaseFragments::Pointer phase(new MRScript::FragmentSystem::PhaseFragments());
  phase->begin = Fragment(scene, "Fragment_0", "Debug.Trace(\"SampleScene greets\")");
  // Only the begin fragment of phase 0 is set. The call below passes null and an empty table for
  // the rest, so the scene's script has the single function that the compiled list gives it.
  phases.Set(0, phase);
  map.SetSceneFragments(kSampleScriptSceneFormID, scene, nullptr, nullptr, FragmentScriptMap::KeyedFragments(), phases);

  // Each form has its fragment script bound as its own, as the editor's OK
  // binds it; the alias has its script.
  auto bind = [&](QXScript::ObjectHandle handle, const std::string& name) {
    // The script is bound without property values. The quest's and the furniture's scripts need
    // values, so they are built separately below.
    QXScriptBoundScript::Pointer script;
    QXScriptBoundScript::CreateEmpty(script, QXFixedString(name.c_str()), 0);
    QXScript::ObjectBindPolicy::ScriptList scripts;
    scripts.Add(script);
    m_rig->policy.BindScripts(handle, scripts);
  };
  bind(MRScript::HandlePolicy::MakeFormHandle(m_packageID), package);
  {
    // The quest's fragment script holds one property per alias, as the quest window's OK gives it.
    const VLTMRModifiableBoundScript::Pointer questScript =
        VLTMRModifiableBoundScript::Create(QXFixedString(quest.c_str()), 0);
    // The aliases go in by index with none left out. The same list is gathered again further down,
    // so the properties bound here and those declared there come from the same aliases.
    QXTArray<const VLTBaseAlias*> aliases;
    for (uint32_t i = 0; i < questForm->GetAliasCount(); ++i) aliases.Add(questForm->GetAliasAt(i));
    VLTMRModifiableBoundScript::SetAliasPropertyValues(*questScript, aliases, m_rig->handles);
    QXScript::ObjectBindPolicy::ScriptList scripts;
    scripts.Add(questScript->GetInner());
    m_rig->policy.BindScripts(MRScript::HandlePolicy::MakeFormHandle(kSampleScriptQuestFormID), scripts);
  }
  bind(MRScript::HandlePolicy::MakeFormHandle(kSampleScriptInfoFormID), info);
  bind(MRScript::HandlePolicy::MakeFormHandle(kSampleScriptSceneFormID), scene);
  // An alias handle is the alias ID above the low 32 bits with the quest's form ID in them: alias
  // 3 gives 3 << 32 | the form ID. The cast to 16 bits comes first so that a negative ID cannot
  // spread its sign over the upper bits.
  bind(uint64_t(uint16_t(hero->GetAliasID())) << 32 | kSampleScriptQuestFormID, kSampleAliasScriptName);
  {
    // The furniture's script: a value for every property but the int.
    using Value = QXScriptBoundScript::PropertyValue;
    QXTArray<QXScriptBoundScript::Property> properties;
    // Each name passed here must also stand in kFurnitureProperties, from which the script's
    // source and its compiled class are made. SampleCount stands there but gets no value here.
    auto add = [&](const char* name, const Value& value) {
      QXScriptBoundScript::Property property;
      property.m_name = QXFixedString(name);
      property.m_value = value;
      properties.Add(property);
    };
    Value value(Value::kFloat);
    value.SetFloat(kSampleFurnitureWeight);
    add("SampleWeight", value);
    value = Value(Value::kBool);
    value.SetBool(kSampleFurnitureEnabled);
    add("SampleEnabled", value);
    value = Value(Value::kString);
    value.SetString(QXFixedString(kSampleFurnitureGreeting));
    add("SampleGreeting", value);
    value = Value(Value::kObject);
    value.SetObjectHandle(MRScript::HandlePolicy::MakeFormHandle(kSampleFurnitureObjectFormID));
    add("SampleObject", value);
    value = Value(Value::kObject);
    value.SetObjectHandle(m_rig->handles.GetHandleForObject(MRScript::HandlePolicy::kTypeAnyAlias, hero));
    add("SampleHero", value);
    // Each element is an int value of its own, to fit the Int[] that the source declares for
    // SampleLevels.
    QXTArray<Value> levels;
    for (int32_t level : kSampleFurnitureLevels) {
      Value element(Value::kInt);
      element.SetInt(level);
      levels.Add(element);
    }
    value.SetArrayFromValues(levels);
    add("SampleLevels", value);
    QXScriptBoundScript::Pointer script;
    QXScriptBoundScript::Create(script, QXFixedString(kSampleFurnitureScriptName), 0, properties);
    QXScript::ObjectBindPolicy::ScriptList scripts;
    scripts.Add(script);
    m_rig->policy.BindScripts(MRScript::HandlePolicy::MakeFormHandle(kSampleFurnitureFormID), scripts);
  }

  // The quest's fragment script declares the alias properties its binding holds, of the aliases' types.
  QXTArray<const VLTBaseAlias*> questAliases;
  // Names and aliases are read by the same index below, so a null alias stays in the list; leaving
  // it out would shift the types of those after it.
  for (uint32_t i = 0; i < questForm->GetAliasCount(); ++i) questAliases.Add(questForm->GetAliasAt(i));
  QXTArray<QXFixedString> aliasNames;
  VLTMRModifiableBoundScript::MakeAliasPropertyNames(questAliases, aliasNames);
  std::vector<std::pair<std::string, std::string>> aliasProperties;
  for (uint32_t i = 0; i < aliasNames.GetSize(); ++i) {
    // An alias that is not a reference alias, a null one included, is declared as a LocationAlias.
    const bool reference = questAliases[i] != nullptr && questAliases[i]->AsRefAlias() != nullptr;
    aliasProperties.emplace_back(aliasNames[i].c_str(), reference ? "ReferenceAlias" : "LocationAlias");
  }
  // The list is replaced as a whole, so a second Prepare does not double it. The functions must
  // match the fragments set above: two for the package, one each for the quest, topic info and
  // scene, none for the alias script.
  m_rig->compiled = {
      {package, "Package", {"Fragment_0", "Fragment_1"}, {{"akActor", "Actor"}}, {}},
      {quest, "Quest", {"Fragment_0"}, {}, aliasProperties},
      {info, "TopicInfo", {"Fragment_0"}, {{"akSpeakerRef", "ObjectReference"}}, {}},
      {scene, "Scene", {"Fragment_0"}, {}, {}},
      {kSampleAliasScriptName, "ReferenceAlias", {}, {}, {}},
  };
  return true;
}

// Makes this rig the source of the script data of saved forms. A second call returns at once;
// otherwise previous would be overwritten with the rig's own policy, and the destructor could no
// longer restore the one before it.
void SampleScripts::Install() {
  if (m_rig->installed) return;
  m_rig->previous = GetScriptDataPolicy();
  m_rig->installed = true;
  s_installed = m_rig.get();
  // A form's data go through the rig's bind policy under the form's handle,
  // its object values through the data-file handle reader-writer of the file written.
  QRNScriptDataPolicy policy;
  // The callbacks capture nothing and reach the rig through s_installed, read afresh at each call.
  // Without a rig or a form the size is 0, which the save callback refuses.
  policy.m_getObjectDataSize = [](uint8_t, QRNForm* form) -> uint32_t {
    if (s_installed == nullptr || form == nullptr) return 0;
    return s_installed->policy.GetScriptDataSize(MRScript::HandlePolicy::MakeFormHandle(form->GetFormID()));
  };
  policy.m_saveObjectData = [](uint8_t, QRNForm* form, void* block, uint32_t size, bool swapped) {
    if (s_installed == nullptr || form == nullptr || block == nullptr || size == 0) return false;
    QXMemStorage storage(block, size);
    // The byte order has to be set before the first value is written.
    storage.SetBigEndian(swapped);
    MRScript::DataFileHandleReaderWriter readerWriter(form->GetLastFile());
    s_installed->policy.SaveScriptData(MRScript::HandlePolicy::MakeFormHandle(form->GetFormID()), readerWriter,
                                       storage);
    // Only a block filled exactly counts as saved: with a size of 40, stopping at 38 gives false,
    // so a size and a save that disagree are not taken for good data.
    return storage.GetPosition() == size;
  };
  SetScriptDataPolicy(policy);
}

namespace {

// The furniture script's properties as its source declares them: name, the
// source's type, the compiled file's type name.
struct FurnitureProperty {
  const char* name;
  const char* sourceType;
  // Built-in types are in capitals here, Int as INT and Int[] as INT[], while object types keep
  // the spelling of the source.
  const char* compiledType;
};
constexpr FurnitureProperty kFurnitureProperties[] = {
    {"SampleCount", "Int", "INT"},
    {"SampleWeight", "Float", "FLOAT"},
    {"SampleEnabled", "Bool", "BOOL"},
    {"SampleGreeting", "String", "STRING"},
    {"SampleObject", "MiscObject", "MiscObject"},
    {"SampleHero", "ReferenceAlias", "ReferenceAlias"},
    {"SampleLevels", "Int[]", "INT[]"},
};
// Must be spelled as the row of kBaseScripts is: the extends clause of the source and the parent
// of the compiled class both use it, and that row supplies the parent script.
constexpr const char* kFurnitureParent = "家具";

// Writes one declaration per table row, with CR LF line ends. The row of SampleWeight becomes
// "Float Property SampleWeight Auto".
std::string FurnitureScriptSource() {
  std::string text = std::string("Scriptname ") + kSampleFurnitureScriptName + " extends " + kFurnitureParent +
                     "\r\n{The sample furniture's script: one property of each kind.}\r\n";
  for (const FurnitureProperty& property : kFurnitureProperties) {
    text += std::string("\r\n") + property.sourceType + " Property " + property.name;
    // The default stands between the name and Auto. The furniture's binding gives this property no
    // value, so its number comes from the script alone.
    if (std::strcmp(property.name, "SampleCount") == 0) text += " = " + std::to_string(kSampleFurnitureCountDefault);
    text += " Auto\r\n";
  }
  return text;
}

// Builds the class from the same table as the source, so the two agree on names, types and order.
// SampleLevels, for example, becomes a variable ::SampleLevels_var of type INT[] and a property
// that refers to it by that name.
std::string CompiledFurnitureScript() {
  compiled_script_writer::Class type(kSampleFurnitureScriptName, kFurnitureParent);
  for (const FurnitureProperty& property : kFurnitureProperties) {
    // Each property is automatic over a variable of its own; the int's holds its declared value.
    const std::string variable = std::string("::") + property.name + "_var";
    // Left as constructed for every property without a declared value.
    compiled_script_writer::Argument initial;
    if (std::strcmp(property.name, "SampleCount") == 0) {
      initial = compiled_script_writer::Argument::MakeInteger(kSampleFurnitureCountDefault);
    }
    type.m_variables.emplace_back(variable, property.compiledType, 0, initial);
    compiled_script_writer::Property declared;
    declared.m_name = property.name;
    declared.m_type = property.compiledType;
    declared.m_autoVariable = variable;
    type.m_properties.push_back(declared);
  }
  return compiled_script_writer::WriteCompiledScript({type});
}

}  // namespace

// Writes the fragment sources first, then the alias, furniture, flags and base script files, and
// stops at the first that fails. A bare file name is added to written only after its file
// succeeded, so after a failure the list still tells what is on disk. The names and fragments come
// from Prepare.
bool SampleScripts::WriteSources(const std::string& sourceFolder, std::vector<std::string>& written,
                                 std::string& error) const {
  std::string folder = sourceFolder;
  // File names are appended to the folder directly, so it must end in a slash. A failure to create
  // the folder is not reported here; it shows when a file cannot be written.
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  // The forms may be gone by now: the header is made from the form type.
  const std::pair<uint32_t, uint32_t> forms[] = {{m_packageID, 79}, {kSampleScriptQuestFormID, 77},
                                                 {kSampleScriptInfoFormID, 76}, {kSampleScriptSceneFormID, 122}};
  for (const auto& [formID, formType] : forms) {
    const FragmentScriptMap::DataPointer data = m_rig->map.GetFragmentData(formID);
    // A form with no fragments in the map is passed over without an error.
    if (!data) continue;
    const std::string name = m_rig->map.GetScriptName(formID);
    MRScript::FragmentSystem::FragmentSourceFile::Pointer source(
        new MRScript::FragmentSystem::FragmentSourceFile(name, formID));
    source->folder = folder;
    source->scriptHeader = MRScript::FragmentSystem::FragmentSourceFile::HeaderFor(name, formType);
    data->BuildSource(*source);
    // Without a script machine the quest's data knows no alias types: its
    // script's alias properties come from the sample's own list.
    for (const CompiledFragmentScript& compiled : m_rig->compiled) {
      if (compiled.name != name) continue;
      for (const auto& [property, type] : compiled.properties) {
        // The source keeps the alias name without the prefix, which is six characters long:
        // Alias_SampleHero is stored as SampleHero.
        if (property.rfind("Alias_", 0) == 0) source->aliasProperties.Set(property.substr(6), type);
      }
    }
    // Fragments are numbered from 0 without gaps, so the count is the next free number: with
    // Fragment_0 and Fragment_1 present it is 2. It must be read after BuildSource.
    source->nextFragmentIndex = uint32_t(source->functionCode.GetCount());
    // The user's own lines after the marker block.
    source->textAfter = "; Kept by the editor: written by hand after the fragments.";
    if (!source->Write()) {
      error = "cannot write " + source->GetPath();
      return false;
    }
    written.push_back(name + ".osc");
  }
  std::vector<std::pair<std::string, std::string>> files = {
      {std::string(kSampleAliasScriptName) + ".osc",
       std::string("Scriptname ") + kSampleAliasScriptName + " Extends ReferenceAlias\r\n"},
      {std::string(kSampleFurnitureScriptName) + ".osc", FurnitureScriptSource()},
      {MondrelVM::kFlagsFileName, FlagsFileText()},
  };
  for (auto& base : BaseScriptSources()) files.push_back(std::move(base));
  for (const auto& [name, text] : files) {
    // Binary mode keeps the CR LF line ends as they stand in the text on every platform.
    std::ofstream file(std::filesystem::u8path(folder + name), std::ios::binary | std::ios::trunc);
    file << text;
    // Closing before the test flushes the stream, so a write that fails only at the end is caught
    // too.
    file.close();
    if (!file) {
      error = "cannot write " + folder + name;
      return false;
    }
    written.push_back(name);
  }
  return true;
}

// Makes the compiled files straight from the class lists, without the compiler. The fragment
// functions get only a name and parameters here; their code is in the sources. Before Prepare the
// list is empty and the result is the furniture script alone.
std::vector<std::pair<std::string, std::string>> SampleScripts::CompiledScripts() const {
  std::vector<std::pair<std::string, std::string>> files;
  for (const CompiledFragmentScript& script : m_rig->compiled) {
    compiled_script_writer::Class type(script.name, script.parent);
    for (const std::string& function : script.functions) {
      compiled_script_writer::Function code;
      code.m_name = function;
      code.m_parameters = script.parameters;
      // The functions go into the first state, which a new class already has.
      type.m_states[0].m_functions.push_back(code);
    }
    // Each property is automatic over a variable of its own.
    for (const auto& [name, typeName] : script.properties) {
      // The property refers to its variable by name, so both entries must use this one string.
      const std::string variable = "::" + name + "_var";
      type.m_variables.emplace_back(variable, typeName);
      compiled_script_writer::Property property;
      property.m_name = name;
      property.m_type = typeName;
      property.m_autoVariable = variable;
      type.m_properties.push_back(property);
    }
    files.emplace_back("Scripts/" + script.name + ".oex", compiled_script_writer::WriteCompiledScript({type}));
  }
  files.emplace_back(std::string("Scripts/") + kSampleFurnitureScriptName + ".oex", CompiledFurnitureScript());
  return files;
}

namespace {

// The base scripts, parents first: the script object type of every form
// type and alias kind the editor registers (MondrelVM::RegisterScriptObjectTypes),
// in its order, and the script classes over them. "Form" is the root of the
// form types; the aliases' chain has its own root, so that an alias script
// never fits a form. The ones the sample scripts stand on are compiled.
struct BaseScript {
  const char* name;
  const char* parent;
  // False for a script that exists as source only; BaseScriptNames and CompiledBaseScripts pass
  // over it.
  bool compiled;
  const char* body;  // declarations after the header, "" for none
};
constexpr BaseScript kBaseScripts[] = {
    {"Form", "", true, ""},
    {"药水", "Form", false, ""},
    {"Action", "Form", false, ""},
    {"Apparatus", "Form", false, ""},
    {"AssociationType", "Form", false, ""},
    {"ConstructibleObject", "Form", false, ""},
    {"EncounterZone", "Form", false, ""},
    {"爆炸", "Form", false, ""},
    {"危害", "Form", false, ""},
    {"碰撞数据集", "Form", false, ""},
    {"关键字", "Form", false, ""},
    {"Location", "Form", false, ""},
    {"LocationRefType", "Form", false, ""},
    {"讯息", "Form", false, ""},
    {"MusicType", "Form", false, ""},
    {"装备", "Form", false, ""},
    {"弹道", "Form", false, ""},
    {"VisualEffect", "Form", false, ""},
    {"Scene", "Form", true, ""},
    {"ShaderParticleGeometry", "Form", false, ""},
    {"SoundCategory", "Form", false, ""},
    {"交谈触发", "Form", false, ""},
    {"声音类型", "Form", false, ""},
    {"MagicEffect", "Form", false, ""},
    {"附魔", "Form", false, ""},
    {"配方", "Form", false, ""},
    {"咒术", "Form", false, ""},
    {"弹药", "Form", false, ""},
    {"职业", "Form", false, ""},
    {"效果渲染", "Form", false, ""},
    {"阵营", "Form", false, ""},
    {"植物", "Form", false, ""},
    {"家具", "Form", true, ""},
    {"GlobalVariable", "Form", false, ""},
    {"Idle", "Form", false, ""},
    {"ImageSpaceModifier", "Form", false, ""},
    {"钥", "Form", false, ""},
    {"LeveledActor", "Form", false, ""},
    {"可升级物品", "Form", false, ""},
    {"级别对应的咒", "Form", false, ""},
    {"ActorBase", "Form", false, ""},
    {"物件触发", "Form", false, ""},
    {"护甲", "Form", false, ""},
    {"书籍", "Form", false, ""},
    {"Cell", "Form", false, ""},
    {"容器", "Form", false, ""},
    {"门", "Form", false, ""},
    {"光照", "Form", false, ""},
    {"MiscObject", "Form", true, ""},
    {"ObjectReference", "Form", true, ""},
    {"静止", "Form", false, ""},
    {"武器", "Form", false, ""},
    {"组件", "Form", true, ""},
    {"任务", "Form", true, ""},
    {"种族", "Form", false, ""},
    {"Shout", "Form", false, ""},
    {"音效", "Form", false, ""},
    {"SoulGem", "Form", false, ""},
    {"Topic", "Form", false, ""},
    {"TopicInfo", "Form", true, ""},
    {"WordOfPower", "Form", false, ""},
    {"WorldSpace", "Form", false, ""},
    {"Alias", "", true, ""},
    {"LocationAlias", "Alias", true, ""},
    {"ReferenceAlias", "Alias", true, ""},
    {"窗口列表", "Form", false, ""},
    {"天气", "Form", false, ""},
    {"天赋", "Form", true, ""},
    {"卷轴", "Form", false, ""},
    // The script classes over the registered types.
    {"角色", "ObjectReference", true, ""},
    {"Actor", "角色", true, ""},
    {"Quest", "任务", true, ""},
    {"Package", "组件", true, ""},
    {"Perk", "天赋", true, ""},
    {"ActiveMagicEffect", "Form", false, ""},
    {"Debug", "", false,
     "{Messages for the script log.}\r\n\r\nFunction Trace(String asText) Global Native\r\n"},
};

}  // namespace

// Filters the table as CompiledBaseScripts does, so both results have the same scripts in the same
// order.
std::vector<std::string> SampleScripts::BaseScriptNames() {
  std::vector<std::string> names;
  for (const BaseScript& script : kBaseScripts) {
    if (script.compiled) names.push_back(script.name);
  }
  return names;
}

// Each class has a name and a parent and nothing more. That is enough because no row marked as
// compiled has a body.
std::vector<std::pair<std::string, std::string>> SampleScripts::CompiledBaseScripts() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const BaseScript& script : kBaseScripts) {
    if (!script.compiled) continue;
    files.emplace_back(std::string("Scripts/") + script.name + ".oex",
                       compiled_script_writer::WriteCompiledScript({compiled_script_writer::Class(script.name, script.parent)}));
  }
  return files;
}

// Takes every row, compiled or not, because the sources are what the compiler looks names up in:
// the fragments call Debug.Trace, and Debug has a source but no compiled file.
std::vector<std::pair<std::string, std::string>> SampleScripts::BaseScriptSources() {
  std::vector<std::pair<std::string, std::string>> files;
  for (const BaseScript& script : kBaseScripts) {
    std::string text = std::string("Scriptname ") + script.name;
    // A script without a parent gets no extends clause: Alias gives "Scriptname Alias",
    // LocationAlias gives "Scriptname LocationAlias extends Alias".
    if (script.parent[0] != '\0') text += std::string(" extends ") + script.parent;
    text += "\r\n";
    text += script.body;
    files.emplace_back(std::string(script.name) + ".osc", text);
  }
  return files;
}

// The text of the flags file that WriteSources puts beside the sources and CompileScripts names to
// the compiler. By its own format line, Hidden is bit 0 and Conditional bit 1.
std::string SampleScripts::FlagsFileText() {
  return "; The user flags of scripts, properties, variables and functions: <name> <bit 0-31>.\r\n"
         "Hidden 0\r\n"
         "Conditional 1\r\n";
}

// Starts from the files of the compiled-file writer and replaces the bytes of each with what the
// compiler makes of its source. A script the compiler turns down keeps its first bytes and is
// listed in rejected with the compiler's output; that alone does not make the call fail. False
// means that a source could not be written or a result could not be read.
bool SampleScripts::CompileScripts(std::vector<std::pair<std::string, std::string>>& files,
                                   std::vector<std::string>& rejected, std::string& error) const {
  files = CompiledScripts();
  for (auto& base : CompiledBaseScripts()) files.push_back(std::move(base));
  // The process ID keeps processes apart and this counter the calls within one: in process 1234
  // the folders end in -1234-1, then -1234-2.
  static int s_folders = 0;
  const std::filesystem::path temporary =
      std::filesystem::temp_directory_path() /
      ("tarnwick-sample-scripts-" + std::to_string(getpid()) + "-" + std::to_string(++s_folders));
  const std::string sources = (temporary / "Source").string() + "/";
  const std::string output = (temporary / "Out").string() + "/";
  std::error_code ignored;
  // Process IDs are used again, so a folder left by an earlier run may bear the same name; its
  // files must not mix with the new ones.
  std::filesystem::remove_all(temporary, ignored);
  std::filesystem::create_directories(output, ignored);
  std::vector<std::string> written;
  bool ok = WriteSources(sources, written, error);
  // The stamp of a compiled file is its source's time: one fixed time keeps the bytes.
  const auto fixedTime = std::chrono::file_clock::from_sys(
      std::chrono::sys_seconds(std::chrono::sys_days(std::chrono::year(2026) / 1 / 1)));
  // Must come before the compiler runs, since it takes the stamp from the source's time. Errors in
  // setting it are ignored.
  for (const std::string& name : written) {
    std::error_code timeError;
    if (ok) std::filesystem::last_write_time(std::filesystem::u8path(sources + name), fixedTime, timeError);
  }
  for (auto& [relative, bytes] : files) {
    if (!ok) break;
    // The script's name is the file name without folder and extension: Scripts/Quest.oex gives
    // Quest, which is also the name of its source.
    const std::string name = std::filesystem::path(relative).stem().string();
    std::string printed;
    const int code = ostrel::Compiler::Run(
        {name, std::string("-f=") + MondrelVM::kFlagsFileName, "-i=" + sources, "-o=" + output}, "", printed);
    if (code != ostrel::Compiler::kCompiled) {
      rejected.push_back(name + ": " + printed);
      // The remaining scripts are still tried, so one call collects all the rejections.
      continue;
    }
    std::ifstream file(std::filesystem::u8path(output + name + ".oex"), std::ios::binary);
    std::string compiled((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Reading through the buffer iterators does not set the stream's end or fail bits, so a bad
    // stream here means the file did not open; an empty file is tested for separately.
    if (!file || compiled.empty()) {
      error = "cannot read " + output + name + ".oex";
      ok = false;
      break;
    }
    bytes = std::move(compiled);
  }
  // Reached after a failure as well, as the loops above end without returning, so the temporary
  // folder does not stay behind.
  std::filesystem::remove_all(temporary, ignored);
  return ok;
}

}  // namespace SampleData
