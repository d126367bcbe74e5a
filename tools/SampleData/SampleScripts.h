#pragma once
// The sample forms' scripts: fragments of the Sleep package "SampleSleepPACK"
// (begin, end; "SamplePACK" is a template, which has no such events),
// "SampleQUST" (stage 10's first log entry, and "SampleHeroAliasScript" bound to its alias "SampleHero"), the
// info of "SampleTopic" (begin) and "SampleScene" (the first phase's begin).
// The fragments go into a fragment script map and bind policy of the
// builder's own (no script machine), so their attached-script data ("VMAD")
// is what the editor's own writer makes of them; while a SampleScripts
// lives, the form records' script data policy writes it for these forms.
// The fragment script names are the generated ones (no DLC prefix); each
// form has its fragment script bound as its own script too. The sample
// furniture "SampleFURN" carries "SampleFurnitureScript", one property of
// each kind with values for all but the int. Beside the sample scripts'
// sources lie those of the base scripts (every script object type the editor
// registers, and the script classes over them) and the compiler's flag file.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace SampleData {

constexpr const char* kSampleScriptPackage = "SampleSleepPACK";
constexpr uint32_t kSampleScriptQuestFormID = 0x800 + 77;
constexpr uint32_t kSampleScriptInfoFormID = 0x800 + 76;
constexpr uint32_t kSampleScriptSceneFormID = 0x800 + 122;
constexpr const char* kSampleAliasScriptName = "SampleHeroAliasScript";
constexpr uint32_t kSampleFurnitureFormID = 0x800 + 40;
constexpr const char* kSampleFurnitureScriptName = "SampleFurnitureScript";
// The furniture script's property values (the int, SampleCount, has none and
// keeps its declared 3): SampleObject is the sample misc item "SampleMISC",
// SampleHero the sample quest's alias of that name.
constexpr int32_t kSampleFurnitureCountDefault = 3;
constexpr float kSampleFurnitureWeight = 2.5f;
constexpr bool kSampleFurnitureEnabled = true;
constexpr const char* kSampleFurnitureGreeting = "Sit down";
constexpr uint32_t kSampleFurnitureObjectFormID = 0x800 + 32;
constexpr int32_t kSampleFurnitureLevels[] = {1, 5, 10};
// The Sleep package's fragment code.
constexpr const char* kSamplePackageBeginCode = "Debug.Trace(\"SampleSleepPACK begins\")";
constexpr const char* kSamplePackageEndCode = "Debug.Trace(\"SampleSleepPACK ends\")";

class SampleScripts {
 public:
  // Nothing is given until Prepare.
  SampleScripts();
  // The previous script data policy comes back; the map and policy are emptied.
  ~SampleScripts();
  SampleScripts(const SampleScripts&) = delete;
  SampleScripts& operator=(const SampleScripts&) = delete;

  // Gives the fragments to the four forms and the alias script to the
  // quest's alias; the forms must be in the form map. False (error set)
  // when a form is missing, then nothing is installed.
  bool Prepare(std::string& error);
  // The form records' script data policy writes these forms' data from
  // now on (in the record's byte order).
  void Install();
  // The fragment script sources ("<name>.osc", marker block and all), the
  // alias and furniture scripts' sources, the base scripts' sources and the
  // flag file, written into sourceFolder (created when missing); the file
  // names written.
  bool WriteSources(const std::string& sourceFolder, std::vector<std::string>& written, std::string& error) const;
  // Each script's compiled file: "Scripts/<name>.oex" relative to the Data
  // folder, and its bytes.
  std::vector<std::pair<std::string, std::string>> CompiledScripts() const;
  // The base scripts the sample scripts stand on, each over its parent up to
  // its root ("Form", or "Alias" for the aliases): their names, and their
  // compiled files as CompiledScripts gives them.
  static std::vector<std::string> BaseScriptNames();
  static std::vector<std::pair<std::string, std::string>> CompiledBaseScripts();
  // Every base script's source ("<name>.osc" and its text), the compiled ones
  // among them, and the flag file's text.
  static std::vector<std::pair<std::string, std::string>> BaseScriptSources();
  static std::string FlagsFileText();
  // The compiled files of CompiledScripts and CompiledBaseScripts, made by our
  // compiler from the sources WriteSources writes (into a temporary folder,
  // each source's time fixed, so the bytes are the same on every build). A
  // script the compiler rejects keeps the writer's file; its name and the
  // compiler's output go into rejected. False (error set) when the temporary
  // folder cannot be written or read.
  bool CompileScripts(std::vector<std::pair<std::string, std::string>>& files,
                      std::vector<std::string>& rejected, std::string& error) const;
  // The fragment script name of a form ("" when it has none).
  std::string GetScriptName(uint32_t formID) const;

  // The builder's own map, bind policy and scripts (SampleScripts.cpp).
  struct Rig;

 private:
  std::unique_ptr<Rig> m_rig;
  uint32_t m_packageID = 0;
};

}  // namespace SampleData
