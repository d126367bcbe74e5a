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
// form has its fragment script bound as its own script too.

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
  // The fragment script sources ("<name>.osc", marker block and all) and
  // the alias script's source, written into sourceFolder (created when
  // missing); the file names written.
  bool WriteSources(const std::string& sourceFolder, std::vector<std::string>& written, std::string& error) const;
  // Each script's compiled file: "Scripts/<name>.oex" relative to the Data
  // folder, and its bytes.
  std::vector<std::pair<std::string, std::string>> CompiledScripts() const;
  // The base scripts the sample scripts stand on, each over its parent up to
  // its root ("Form", or "Alias" for the aliases): their names, and their
  // compiled files as CompiledScripts gives them.
  static std::vector<std::string> BaseScriptNames();
  static std::vector<std::pair<std::string, std::string>> CompiledBaseScripts();
  // The fragment script name of a form ("" when it has none).
  std::string GetScriptName(uint32_t formID) const;

  // The builder's own map, bind policy and scripts (SampleScripts.cpp).
  struct Rig;

 private:
  std::unique_ptr<Rig> m_rig;
  uint32_t m_packageID = 0;
};

}  // namespace SampleData
