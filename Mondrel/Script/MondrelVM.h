#pragma once
// MondrelVM: the editor's one host of the script machine, made by start-up
// in static storage before the main window and destroyed at shutdown. It
// makes the machine with the editor's services (the logger writing the
// "EditorOstrel" script log, the memory page policy, the handle policy, the
// bind policy of the scripts bound to forms, references and aliases, the
// save patcher, and itself as freeze query and stack-callback save
// interface), then the compiled-script store and loader and the script
// object types of the form types. It keeps the fragment script map, the
// scripts' version control and the source, compiled and compiler folders.
// When the machine cannot be made only the folders, policies and logger
// exist: no store, no types. UI thread only (the compile thread reads the
// compiler folder and the store pointer, and its reload after a compile
// marks the type's name under a lock of its own).

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/Logger.h"
#include "Mondrel/Script/ObjectBindPolicy.h"
#include "Mondrel/Script/VersionControl/ScriptVersionControl.h"
#include "Mondrel/Script/Store.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTSingleton.h"
#include "QXScript/IFreezeQuery.h"
#include "QXScript/ISavePatcherInterface.h"
#include "QXScript/IScriptTypeQueries.h"
#include "QXScript/IStackCallbackSaveInterface.h"
#include "QXScript/QXScriptCompiledScriptLoader.h"
#include "QXScript/QXScriptIVirtualMachine.h"
#include "QXScript/QXScriptMemoryPagePolicy.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QXSystem/QXFixedString.h"

namespace MRScript {
class FormIDRemapTable;
class ListDlg;

// Given to the machine; the editor never loads saved games, so nothing is patched.
class SavePatcher : public QXScript::ISavePatcherInterface {
 public:
  void PatchStack(QXScriptStack*) override {}
};
}  // namespace MRScript

class MondrelVM : public QXScript::IFreezeQuery,
                  public QXScript::IStackCallbackSaveInterface,
                  public QXTSingletonSDM<MondrelVM>,
                  public QXScript::IScriptTypeQueries {
 public:
  // Create (from QXTSingletonSDM) makes the one object unless it exists:
  // start-up calls it after the Perforce interface and before the main
  // window, tests call it too. Destroy tears it down.

  // Script processing is never frozen in the editor.
  bool ShouldFreeze() override { return false; }
  // Stack callbacks are neither saved nor loaded: false, nothing written.
  bool SaveStackCallback(QXStorage&, QXScript::IStackCallback*) override { return false; }
  bool LoadStackCallback(QXStorage&, QXScript::IStackCallback*&) override { return false; }

  // The machine, null when it could not be made; holders take their own reference.
  QXScriptIVirtualMachine* GetVirtualMachine() const { return m_virtualMachine.Get(); }
  // The store of compiled scripts, null without a machine.
  MRScript::Store* GetStore() const { return m_store.Get(); }
  MRScript::Logger& GetLogger() { return m_logger; }
  const QXScriptMemoryPagePolicy& GetMemoryPagePolicy() const { return m_pagePolicy; }

  // The script object types of the form types, registered with machine in
  // their fixed order ("Null pointer" reported per type without one).
  static void RegisterScriptObjectTypes(QXScriptIVirtualMachine* machine);
  // A folder setting with a final '/' unless it is empty or ends in '/' or '\\'.
  static QXFixedString AppendFolderSlash(const char* folder);

  // The load's form validation: every bound script is checked against its
  // type; the machine's own messages meanwhile go to the script log only.
  void ValidateScripts();
  // After a new Perforce user or workspace: with Perforce in use the source
  // folder becomes the workspace's script folder; false when it has none
  // (true, nothing changed, without Perforce).
  bool RefreshScriptSourceFolder();

  // The first binding pass over the scripts bound to the form of that ID:
  // the forms its property values name gain it as a user, and the form is
  // recorded as passed (0 is ignored).
  void ProcessFormScripts1(uint32_t formID);
  // A form dialog's OK for its fragments and attached scripts: unbinds the
  // form's scripts; when fragmentsDiffer and the dialog's form checks out,
  // assignFragments puts the panes' fragments into the map (naming the
  // script first when they need one) and the fragment script is saved
  // (keeping the user's text around its marker block) and compiled (errors
  // shown over window); lists it; applies the scripts pane; binds the
  // scripts again. False when window went away while the error window was
  // open (closed or cancelled, or the editor closing): the pane is left
  // alone then and the caller touches nothing of the window any more.
  bool CommitFormFragments(uint32_t formID, QRNForm* dialogForm, HWND window,
                           const std::function<bool()>& fragmentsDiffer,
                           const std::function<void()>& assignFragments,
                           const std::function<MRScript::ListDlg*()>& listScriptAndGetPane);
  bool HasProcessedFormScripts1(uint32_t formID) const { return m_firstPass.count(formID) != 0; }
  uint32_t GetFirstPassCount() const { return uint32_t(m_firstPass.size()); }
  // The second binding pass, before a dialog's script pane updates the
  // bindings: the forms its property values name lose it as a user, and the
  // form is recorded as passed (0 is ignored).
  void ProcessFormScripts2(uint32_t formID);
  bool HasProcessedFormScripts2(uint32_t formID) const { return m_secondPass.count(formID) != 0; }

  // The editor's handle policy (one for the object's life).
  MRScript::HandlePolicy& GetHandlePolicy() { return m_handlePolicy; }
  // The editor's bind policy: the scripts bound to every object.
  MRScript::ObjectBindPolicy& GetBindPolicy() { return m_bindPolicy; }
  // True when scripts are bound to the handle's object; a bare form ID names its form.
  bool HasBoundScripts(QXScript::ObjectHandle handle) const override;

  // ---- script type queries, answered by the machine ----
  // The machine links a script's type from "Scripts/<name>.oex" through the
  // store (name case ignored) on first use, its parents and the classes its
  // variables name too, and keeps it: the conditions, the property checks
  // and the bind policy share that one type object. Without a machine there
  // is no type. True while the store lists a compiled script.
  bool HasScriptTypes() const override;
  // Whether a script the functor accepts is bound to the handle's object or its base object.
  bool FindBoundObject(QXScript::ObjectHandle handle, QXScript::IFindBoundObjectFunctor& functor) const override;
  // Has the machine link the script's type again from its file (a loose one
  // rewritten since is opened anew), in place; false without a machine,
  // when there is no such file (the type stays as it was) and when it is
  // unreadable (the type is then invalid, the loader's message posted).
  bool ReloadScriptType(const char* name) override;
  // The machine's linked type of that name, loaded when it has none; null
  // (nothing posted) when no compiled file has that name or there is no
  // machine, and null when it cannot be linked.
  QXScriptObjectTypeInfo::Pointer GetScriptObjectType(const char* name) override;
  // GetScriptObjectType for the name the machine registered with typeID;
  // null for an ID without one.
  QXScriptObjectTypeInfo::Pointer GetScriptObjectTypeByID(uint32_t typeID);
  // The types handed out so far (and their parents) are linked again from
  // their files on their next query, e.g. after the data files were closed.
  void ReleaseScriptTypes();
  // Tears down the machine first, then the folders, the save patcher, the
  // version control, the fragment script map, the store, the policies, the
  // logger (its log closed), the loader and the page policy; then the
  // singleton is cleared.
  ~MondrelVM() override;

 private:
  friend struct QXTSingletonSDMOpStaticBuffer<MondrelVM>;
  MondrelVM();
  // The form model's hooks and script data policy, the attached-scripts
  // panes' hooks: installed once for the program (each reaches whatever
  // object exists when it runs).
  static void InstallHooks();
  // Whether the store finds the script's compiled file (nothing is posted when not).
  static bool HasCompiledScript(const char* name);
  // Lower-case names of the types handed out since the last release, and of
  // those handed out before it (linked again on their next query).
  std::unordered_set<std::string> m_typesInUse;
  std::unordered_set<std::string> m_releasedTypes;
  QXSpinLock m_typeNamesLock;
  std::unordered_set<uint32_t> m_firstPass;
  std::unordered_set<uint32_t> m_secondPass;

 public:
  // The fragment-script name of a form ("" for none).
  std::string GetFragmentScript(uint32_t formID) const;
  // The forms' fragment scripts and their fragments (one map for the object's life).
  MRScript::FragmentScriptMap& GetFragmentScriptMap() { return m_fragmentScripts; }

  // The script sources' version control.
  MRScript::ScriptVersionControl& GetScriptVersionControl() { return m_versionControl; }

  // The script folders, read from "sScriptSourceFolder:Ostrel",
  // "sScriptCompiledFolder:Ostrel" and "sCompilerFolder:Ostrel" when the
  // object is made (AppendFolderSlash); the source folder is the Perforce
  // workspace's script folder once that is resolved.
  static constexpr const char* kDefaultSourceFolder = "../Source/Scripts/";
  static constexpr const char* kDefaultCompiledFolder = "Data/Scripts/";
  static constexpr const char* kDefaultCompilerFolder = "Ostrel Compiler/";
  // The user-flag file the compiler is given, looked for in its import folders.
  static constexpr const char* kFlagsFileName = "QRNV_Ostrel_Flags.flg";
  std::string GetSourceFolder() const;
  std::string GetCompiledFolder() const;
  std::string GetCompilerFolder() const;
  // Replaces folders (null leaves one as it is), each through AppendFolderSlash.
  void SetFolders(const char* source, const char* compiled, const char* compiler);
  // Runs "OstrelCompiler.exe" from the compiler folder on one script as a
  // child process (no shell) with the script name, the flags file, the
  // import folders ("a;b") and the output folder, '\\' turned to '/' and cut
  // at 259 characters. output receives everything it wrote to its standard
  // output and error through one pipe, in the order written (or one of
  // "Unable to create stdout pipe", "Unable to set handle information on
  // stdout pipe", "Unable to launch compiler"); true only when it ran and
  // exited with 0, and then (unless reload is false: the compile thread
  // leaves that to the UI thread) the compiled script is read again.
  bool RunScriptCompiler(const std::string& scriptName, const std::string& importFolders,
                         const std::string& outputFolder, std::string& output, bool reload = true);
  // Compiles each named script once (repeated names and names that are no
  // script name skipped) from the source folder into the compiled folder;
  // the failed compiles' output is shown at the end in the script error
  // window over owner. True when every compile succeeded.
  bool CompileScriptList(const std::vector<std::string>& names, HWND owner);
  // The script compiler's mass-recompile flag, set while a command compiles many scripts.
  bool IsMassRecompiling() const { return m_massRecompile; }
  void SetMassRecompile(bool on) { m_massRecompile = on; }
  // With a store: reads a compiled script again after its file was
  // rewritten, so that its new variables are offered at once; a trailing
  // ".osc" (any case) of the name is dropped. False when the script cannot
  // be read (its old type stays) and, changing nothing, without a store.
  bool ReloadCompiledScript(const std::string& scriptName);
  // With a store: names is cleared and filled with the names of the
  // compiled scripts the resource system has (loose under "Data/Scripts/"
  // and in archives); without one names stays as it was.
  void ListCompiledScripts(QXTArray<QXFixedString>& names) const;
  // The same names as texts, sorted (none without a store).
  std::vector<std::string> ListCompiledScripts() const;
  // Releases every bound object (their fragment entries go), forgets every
  // script's users and drops every form's fragments.
  void ReleaseAllFormScripts();
  // The form's object goes: its scripts are released and its fragment entry dropped.
  void ReleaseFormScripts(QRNForm* form);
  // 0 and nothing for the same form (or null); else the target's fragments
  // become copies of the source's in a fragment script of its own (a
  // generated name, written), then its bound scripts copies of the source's
  // (the source's fragment script under the target's name); then the
  // target's fragment script, when it has one, is compiled; 1.
  uint32_t CopyFormScripts(QRNForm* source, QRNForm* target);
  // Object property values of each duplicate's scripts that name a
  // duplicated source name its duplicate (table: duplicate's form ID ->
  // source form). Nothing for an empty list.
  void BindDuplicateScripts(const QRNFormList& duplicates, const QXTHashMap<uint32_t, QRNForm*>& sources);
  // The same for copies known by form ID (table: source ID -> copy ID).
  void RemapCopiedReferences(const QXTArray<uint32_t>& copies, const QXTHashMap<uint32_t, uint32_t>& sourceToCopy);
  // After a check-in renumbered forms (old ID -> new ID): each form's
  // fragment script moves to its new ID under the name made for it (the new
  // source written, the old one reverted and deleted), then the bound scripts
  // follow their forms, the renamed fragment scripts and every object value
  // naming an old ID. Nothing for an empty table. UI thread.
  void RemapFormScripts(const FormIDRemapTable& table);

 private:
  // The form model's script data policy over the bind policy's attached-script data.
  static void InstallScriptDataPolicy();

  // Made in this order (the machine last, in the constructor's body); the
  // teardown runs backwards from the folders.
  QXScriptIVirtualMachine::Pointer m_virtualMachine;
  QXScript::IVMSaveLoadInterface* m_saveLoad = nullptr;
  QXScript::IVMDumpInterface* m_dump = nullptr;
  QXScriptMemoryPagePolicy m_pagePolicy;
  QXScriptCompiledScriptLoader m_loader;
  MRScript::Logger m_logger;
  MRScript::HandlePolicy m_handlePolicy;
  // Keeps references to the map and the handle policy only.
  MRScript::ObjectBindPolicy m_bindPolicy{m_fragmentScripts, m_handlePolicy};
  QXTSmartPointer<MRScript::Store> m_store;
  MRScript::FragmentScriptMap m_fragmentScripts;
  MRScript::ScriptVersionControl m_versionControl;
  MRScript::SavePatcher m_savePatcher;
  QXFixedString m_sourceFolder;
  QXFixedString m_compiledFolder;
  QXFixedString m_compilerFolder;
  bool m_massRecompile = false;
};
