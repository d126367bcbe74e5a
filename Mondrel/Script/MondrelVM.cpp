#include "Mondrel/Script/MondrelVM.h"

#include "Mondrel/Script/VersionControl/MRPerforce.h"

#include "QXScript/IFindBoundObjectFunctor.h"

#include "Mondrel/Script/DataFileHandleReaderWriter.h"
#include "Mondrel/Script/FormScriptsPanel.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/Script/Compile/ScriptErrorDlg.h"
#include "Mondrel/Script/Manager/ScriptManager.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Process.h"
#include "Platform/Win32/Win32Sync.h"
#include "QXScript/QXScriptBoundScript.h"
#include "QXScript/QXScriptObject.h"
#include "QXScript/QXScriptObjectTypeInfo.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/QRNForms/FormIDRemapTable.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXSystem/QXMemStorage.h"

namespace {

// The machine's settings ("Ostrel"): the script folders and the memory
// page sizes and limit it is made with.
SettingT<INISettingCollection> sScriptSourceFolder(MondrelVM::kDefaultSourceFolder, "sScriptSourceFolder:Ostrel");
SettingT<INISettingCollection> sScriptCompiledFolder(MondrelVM::kDefaultCompiledFolder, "sScriptCompiledFolder:Ostrel");
SettingT<INISettingCollection> sCompilerFolder(MondrelVM::kDefaultCompilerFolder, "sCompilerFolder:Ostrel");
SettingT<INISettingCollection> iMinMemoryPageSize(60, "iMinMemoryPageSize:Ostrel");
SettingT<INISettingCollection> iMaxMemoryPageSize(512, "iMaxMemoryPageSize:Ostrel");
SettingT<INISettingCollection> iMaxAllocatedMemoryBytes(204800, "iMaxAllocatedMemoryBytes:Ostrel");

constexpr const char* kPerforceFolderMissing =
    "Perforce username and/or workspace is missing, invalid, or does not have the scripts folder. Please check your "
    "preferences.";

// A folder as text (the empty string for none).
std::string FolderText(const QXFixedString& folder) { return folder.IsNull() ? std::string() : folder.c_str(); }

// At most 259 characters with '/' separators.
std::string NormalizeFolderPath(const std::string& text) {
  std::string folder = text.substr(0, 259);
  for (char& c : folder) {
    if (c == '\\') c = '/';
  }
  return folder;
}

// A value inside the command line's quotes: its quotes are escaped so that
// no name or folder can end the value and add arguments (the values hold no
// back slashes: the folders are normalised).
std::string QuotedValue(const std::string& value) {
  std::string quoted = "\"";
  for (char c : value) {
    if (c == '"') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// "<compiler folder>OstrelCompiler.exe" <name> -f="QRNV_Ostrel_Flags.flg" -i="<imports>" -o="<output>";
// a name with blanks or quotes is quoted and escaped so that it stays one argument.
std::string CompilerCommandLine(const std::string& compilerFolder, const std::string& scriptName,
                                const std::string& imports, const std::string& outputFolder) {
  return QuotedValue(compilerFolder + "OstrelCompiler.exe") + " " + Win32Internal::QuoteArgument(scriptName) +
         " -f=" + QuotedValue(MondrelVM::kFlagsFileName) + " -i=" + QuotedValue(imports) + " -o=" +
         QuotedValue(outputFolder);
}

}  // namespace

MondrelVM::MondrelVM()
    : m_pagePolicy(uint32_t(iMinMemoryPageSize.GetInt()), uint32_t(iMaxMemoryPageSize.GetInt()),
                   uint32_t(iMaxAllocatedMemoryBytes.GetInt())),
      m_loader(&m_logger, true, true),
      m_sourceFolder(AppendFolderSlash(sScriptSourceFolder.GetString())),
      m_compiledFolder(AppendFolderSlash(sScriptCompiledFolder.GetString())),
      m_compilerFolder(AppendFolderSlash(sCompilerFolder.GetString())) {
  m_logger.SetPassToMessageHandler(true);
  InstallHooks();
  // The conditions ask this object for bound scripts and their types, and
  // script objects name forms by its handle policy's handles.
  QXScript::SetScriptTypeQueries(this);
  QXScriptObject::RecordHandlePolicy(&m_handlePolicy);
  // The sources follow the user's Perforce workspace when it has the script folder.
  if (MRScript::ScriptVersionControl::IsPerforceEnabled() && MRPerforce::Perforce::GetClient() != nullptr) {
    if (!m_versionControl.Init()) {
      MessageBoxA(nullptr, kPerforceFolderMissing, MRScript::ScriptVersionControl::kCaption, MB_OK | MB_ICONWARNING);
    }
    if (!m_versionControl.GetLocalFolder().empty()) {
      m_sourceFolder = QXFixedString(m_versionControl.GetLocalFolder().c_str());
    }
  }
  if (!QXScriptIVirtualMachine::Create(m_virtualMachine, m_saveLoad, m_dump, &m_logger, &m_pagePolicy,
                                       &m_handlePolicy, &m_bindPolicy, this, this, nullptr, &m_savePatcher)) {
    m_virtualMachine = nullptr;
    m_saveLoad = nullptr;
    m_dump = nullptr;
    m_logger.PostError("Unable to initialize script virtual machine", QXScript::kSeverityError);
    return;
  }
  // The script manager lives from here until exit; a manager kept from an
  // earlier object hears this object's users too.
  MRScript::Internal::ScriptManager::CreateInstance();
  if (MRScript::Internal::ScriptManager* manager = MRScript::Internal::ScriptManager::GetInstance()) {
    m_bindPolicy.SetUsersListener(manager);
  }
  MRScript::Store::CreateDatabase();
  m_store = new MRScript::Store();
  m_loader.SetStore(m_store.Get());
  m_virtualMachine->SetLoader(&m_loader);
  RegisterScriptObjectTypes(m_virtualMachine.Get());
  char line[1024];
  std::snprintf(line, sizeof(line), "Memory page: %d (min) %d (max) %d (max total)", iMinMemoryPageSize.GetInt(),
                iMaxMemoryPageSize.GetInt(), iMaxAllocatedMemoryBytes.GetInt());
  // The line goes to the script log only.
  m_logger.SetPassToMessageHandler(false);
  m_logger.PostError(line, QXScript::kSeverityInfo);
  m_logger.SetPassToMessageHandler(true);
}

QXFixedString MondrelVM::AppendFolderSlash(const char* folder) {
  char buffer[260] = {};
  std::snprintf(buffer, sizeof(buffer), "%s", folder != nullptr ? folder : "");
  const size_t length = std::strlen(buffer);
  if (length != 0 && buffer[length - 1] != '/' && buffer[length - 1] != '\\' && length + 1 < sizeof(buffer)) {
    buffer[length] = '/';
    buffer[length + 1] = '\0';
  }
  return QXFixedString(buffer);
}

std::string MondrelVM::GetSourceFolder() const { return FolderText(m_sourceFolder); }
std::string MondrelVM::GetCompiledFolder() const { return FolderText(m_compiledFolder); }
std::string MondrelVM::GetCompilerFolder() const { return FolderText(m_compilerFolder); }

void MondrelVM::SetFolders(const char* source, const char* compiled, const char* compiler) {
  if (source != nullptr) m_sourceFolder = AppendFolderSlash(source);
  if (compiled != nullptr) m_compiledFolder = AppendFolderSlash(compiled);
  if (compiler != nullptr) m_compilerFolder = AppendFolderSlash(compiler);
}

bool MondrelVM::RefreshScriptSourceFolder() {
  if (!MRScript::ScriptVersionControl::IsPerforceEnabled() || MRPerforce::Perforce::GetClient() == nullptr) return true;
  if (!m_versionControl.Init() || m_versionControl.GetLocalFolder().empty()) return false;
  m_sourceFolder = QXFixedString(m_versionControl.GetLocalFolder().c_str());
  return true;
}

void MondrelVM::ValidateScripts() {
  // The bind policy reports its findings as warnings itself.
  m_logger.SetPassToMessageHandler(false);
  m_bindPolicy.ValidateBoundScripts();
  m_logger.SetPassToMessageHandler(true);
}

bool MondrelVM::RunScriptCompiler(const std::string& scriptName, const std::string& importFolders,
                                  const std::string& outputFolder, std::string& output, bool reload) {
  // The compiler writes its standard output and error into one pipe; the
  // editor keeps the read end to itself.
  SECURITY_ATTRIBUTES attributes = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &attributes, 0)) {
    output = "Unable to create stdout pipe";
    return false;
  }
  if (!SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0)) {
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    output = "Unable to set handle information on stdout pipe";
    return false;
  }
  const std::string commandLine = CompilerCommandLine(GetCompilerFolder(), scriptName, NormalizeFolderPath(importFolders),
                                                      NormalizeFolderPath(outputFolder));
  // CreateProcessA may write into its command line.
  std::vector<char> writable(commandLine.begin(), commandLine.end());
  writable.push_back('\0');
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                      &process)) {
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    output = "Unable to launch compiler";
    return false;
  }
  // Without the editor's write end the reads end once the compiler has gone.
  CloseHandle(writeEnd);
  output.clear();
  // The end comes from the process handle, not from the exit code: a
  // compiler may itself end with 259, which reads as "still active".
  bool running = true;
  bool gotData = true;
  bool ok = true;
  while (running || gotData) {
    if (running) {
      const DWORD waited = WaitForSingleObject(process.hProcess, 10);
      if (waited == WAIT_FAILED) {
        ok = false;
        break;
      }
      running = waited == WAIT_TIMEOUT;
    }
    char buffer[1024];
    DWORD read = 0;
    gotData = ReadFile(readEnd, buffer, 1023, &read, nullptr) != FALSE && read > 0;
    if (gotData) output.append(buffer, read);
  }
  DWORD exitCode = 1;
  if (ok) ok = GetExitCodeProcess(process.hProcess, &exitCode) != FALSE;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(readEnd);
  const bool compiled = ok && exitCode == 0;
  // The next load of the script reads the file the compiler has just written.
  if (compiled && reload) ReloadCompiledScript(scriptName);
  return compiled;
}

void MondrelVM::InstallHooks() {
  static bool s_installed = false;
  if (s_installed) return;
  s_installed = true;
  // Forms' attached scripts are read from and written to their records' VMAD.
  InstallScriptDataPolicy();
  // Object dialogs' attached-scripts panes compare and apply through the forms.
  MRScript::FormScriptsPanel::Install();
  QRNFormEditorHooks& hooks = QRNFormEditorHooks::Get();
  hooks.m_processFormScripts1 = [](uint32_t formID) {
    if (MondrelVM* vm = GetSingletonOrNull()) vm->ProcessFormScripts1(formID);
  };
  hooks.m_releaseAllFormScripts = [] {
    MondrelVM* vm = GetSingletonOrNull();
    if (vm == nullptr) return;
    vm->ReleaseAllFormScripts();
    // The next load reads the compiled scripts afresh.
    vm->ReleaseScriptTypes();
  };
  hooks.m_copyFormScripts = [](QRNForm* source, QRNForm* target) {
    if (MondrelVM* vm = GetSingletonOrNull()) vm->CopyFormScripts(source, target);
  };
  hooks.m_bindDuplicateScripts = [](const QRNFormList& duplicates, const QXTHashMap<uint32_t, QRNForm*>& sources) {
    if (MondrelVM* vm = GetSingletonOrNull()) vm->BindDuplicateScripts(duplicates, sources);
  };
  hooks.m_remapCopiedReferences = [](const QXTArray<uint32_t>& copies,
                                     const QXTHashMap<uint32_t, uint32_t>& sourceToCopy) {
    if (MondrelVM* vm = GetSingletonOrNull()) vm->RemapCopiedReferences(copies, sourceToCopy);
  };
  hooks.m_followFormIDRemap = [](const FormIDRemapTable& table) {
    if (MondrelVM* vm = GetSingletonOrNull()) vm->RemapFormScripts(table);
  };
  hooks.m_validateScripts = [] {
    if (MondrelVM* vm = GetSingletonOrNull()) vm->ValidateScripts();
  };
  hooks.m_getBoundScriptNames = [](QRNForm* form, QXTArray<QXFixedString>& names) {
    MondrelVM* vm = GetSingletonOrNull();
    if (vm == nullptr || form == nullptr) return;
    QXScript::ObjectBindPolicy::ScriptList scripts;
    vm->m_bindPolicy.GetBoundScripts(MRScript::HandlePolicy::MakeFormHandle(form->GetFormID()), scripts);
    for (uint32_t i = 0; i < scripts.GetSize(); ++i) {
      if (scripts[i]) names.Add(scripts[i]->GetScriptName());
    }
  };
}

void MondrelVM::InstallScriptDataPolicy() {
  // A form's sub-record goes through the bind policy under the form's handle,
  // its object values through the data-file handle reader-writer of the
  // form's last file, in the record's byte order.
  QRNScriptDataPolicy policy;
  policy.m_getObjectDataSize = [](uint8_t, QRNForm* form) -> uint32_t {
    MondrelVM* vm = GetSingletonOrNull();
    if (vm == nullptr || form == nullptr) return 0;
    return vm->m_bindPolicy.GetScriptDataSize(MRScript::HandlePolicy::MakeFormHandle(form->GetFormID()));
  };
  policy.m_saveObjectData = [](uint8_t, QRNForm* form, void* block, uint32_t size, bool swapped) {
    MondrelVM* vm = GetSingletonOrNull();
    if (vm == nullptr || form == nullptr || block == nullptr || size == 0) return false;
    QXMemStorage storage(block, size);
    storage.SetBigEndian(swapped);
    MRScript::DataFileHandleReaderWriter readerWriter(form->GetLastFile());
    vm->m_bindPolicy.SaveScriptData(MRScript::HandlePolicy::MakeFormHandle(form->GetFormID()), readerWriter, storage);
    return storage.GetPosition() == size;
  };
  policy.m_loadObjectData = [](uint8_t, QRNForm* form, const void* data, uint32_t size, bool swapped) {
    MondrelVM* vm = GetSingletonOrNull();
    if (vm == nullptr || form == nullptr || data == nullptr || size == 0) return;
    // Read only: the storage never writes.
    QXMemStorage storage(const_cast<void*>(data), size);
    storage.SetBigEndian(swapped);
    MRScript::DataFileHandleReaderWriter readerWriter(form->GetLastFile());
    const QXScript::ObjectHandle handle = MRScript::HandlePolicy::MakeFormHandle(form->GetFormID());
    // The sub-record replaces what was bound before.
    vm->m_bindPolicy.UnbindScripts(handle);
    vm->m_bindPolicy.LoadScriptData(handle, readerWriter, storage);
  };
  SetScriptDataPolicy(policy);
}



namespace {

// A bare form ID (high word 0) stands for its form's handle.
QXScript::ObjectHandle BoundHandleOf(QXScript::ObjectHandle handle) {
  return (handle >> 32) == 0 ? MRScript::HandlePolicy::MakeFormHandle(uint32_t(handle)) : handle;
}

}  // namespace

bool MondrelVM::HasBoundScripts(QXScript::ObjectHandle handle) const {
  return const_cast<MRScript::ObjectBindPolicy&>(m_bindPolicy).HasBoundScripts(BoundHandleOf(handle));
}

namespace {

std::string LowerScriptName(const std::string& name) {
  std::string lower = name;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

MondrelVM::~MondrelVM() {
  MRScript::Store::DestroyDatabase();
  // The machine goes before the services it was made with; the members
  // then go in reverse order of declaration.
  m_virtualMachine = nullptr;
  m_saveLoad = nullptr;
  m_dump = nullptr;
  QXScriptObject::ForgetHandlePolicy(&m_handlePolicy);
  if (QXScript::GetScriptTypeQueries() == this) QXScript::SetScriptTypeQueries(nullptr);
}

void MondrelVM::ReleaseScriptTypes() {
  // The machine keeps its types; those handed out so far are read again on their next query.
  QXSpinLockGuard guard(&m_typeNamesLock);
  m_releasedTypes.insert(m_typesInUse.begin(), m_typesInUse.end());
  m_typesInUse.clear();
}

bool MondrelVM::HasCompiledScript(const char* name) {
  MRScript::Store probe;
  const bool found = probe.Open(QXFixedString(name));
  probe.Close();
  return found;
}

bool MondrelVM::HasScriptTypes() const { return !ListCompiledScripts().empty(); }

bool MondrelVM::ReloadScriptType(const char* name) {
  if (name == nullptr || name[0] == '\0' || !m_virtualMachine) return false;
  // A script the compiler rewrote under "Data/Scripts/" is opened anew; an archived one stays as it is.
  MRScript::Store::ReloadScript(name);
  if (!HasCompiledScript(name)) return false;
  {
    // A compile on the compile thread reloads too.
    const std::string key = LowerScriptName(name);
    QXSpinLockGuard guard(&m_typeNamesLock);
    m_releasedTypes.erase(key);
    m_typesInUse.insert(key);
  }
  return m_virtualMachine->RelinkType(QXFixedString(name));
}

bool MondrelVM::ReloadCompiledScript(const std::string& scriptName) {
  if (!m_store) return false;
  std::string name = scriptName;
  // The pick window hands over source file names ("X.osc").
  if (name.size() > 4 && LowerScriptName(name.substr(name.size() - 4)) == ".osc") name.resize(name.size() - 4);
  return ReloadScriptType(name.c_str());
}

QXScriptObjectTypeInfo::Pointer MondrelVM::GetScriptObjectType(const char* name) {
  if (name == nullptr || name[0] == '\0' || !m_virtualMachine) return nullptr;
  const QXFixedString typeName(name);
  QXScriptObjectTypeInfo::Pointer type;
  // A script that was never compiled has no type; asking is no error.
  if (!m_virtualMachine->GetLinkedType(typeName, type) && !HasCompiledScript(name)) return nullptr;
  if (!m_virtualMachine->GetOrLoadType(typeName, type) || !type) return nullptr;
  // Types handed out before the last release are read again, parents first
  // (each relinks in place, so its holders see the new one).
  std::vector<QXFixedString> chain;
  for (QXScriptObjectTypeInfo* link = type.Get(); link != nullptr; link = link->GetParent()) {
    chain.push_back(link->GetName());
  }
  for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
    const std::string key = LowerScriptName(link->c_str());
    bool released = false;
    {
      QXSpinLockGuard guard(&m_typeNamesLock);
      released = m_releasedTypes.erase(key) != 0;
      m_typesInUse.insert(key);
    }
    if (released) m_virtualMachine->RelinkType(*link);
  }
  if (type->GetLinkState() != QXScriptObjectTypeInfo::kLinkedValid) return nullptr;
  return type;
}

QXScriptObjectTypeInfo::Pointer MondrelVM::GetScriptObjectTypeByID(uint32_t typeID) {
  if (!m_virtualMachine) return nullptr;
  QXTArray<QXFixedString> names;
  m_virtualMachine->GetRegisteredTypeNames(names);
  for (uint32_t i = 0; i < names.GetSize(); ++i) {
    uint32_t id = 0;
    if (m_virtualMachine->GetTypeID(names[i], id) && id == typeID) return GetScriptObjectType(names[i].c_str());
  }
  return nullptr;
}

bool MondrelVM::FindBoundObject(QXScript::ObjectHandle handle, QXScript::IFindBoundObjectFunctor& functor) const {
  return const_cast<MRScript::ObjectBindPolicy&>(m_bindPolicy).FindBoundScript(BoundHandleOf(handle), functor);
}

void MondrelVM::ProcessFormScripts1(uint32_t formID) {
  if (formID == 0) return;
  m_firstPass.insert(formID);
  m_bindPolicy.AddPropertyFormUsers(formID);
}

void MondrelVM::ProcessFormScripts2(uint32_t formID) {
  if (formID == 0) return;
  m_secondPass.insert(formID);
  m_bindPolicy.RemovePropertyFormUsers(formID);
}

std::string MondrelVM::GetFragmentScript(uint32_t formID) const { return m_fragmentScripts.GetScriptName(formID); }

void MondrelVM::ListCompiledScripts(QXTArray<QXFixedString>& names) const {
  if (!m_store) return;
  MRScript::Store::ListScripts(names);
}

std::vector<std::string> MondrelVM::ListCompiledScripts() const {
  std::vector<std::string> names;
  QXTArray<QXFixedString> listed;
  ListCompiledScripts(listed);
  for (uint32_t i = 0; i < listed.GetSize(); ++i) names.emplace_back(listed[i].c_str());
  std::sort(names.begin(), names.end());
  return names;
}

void MondrelVM::ReleaseAllFormScripts() {
  m_bindPolicy.ReleaseAllObjects();
  m_bindPolicy.ResetOwnerData();
  m_fragmentScripts.Clear();
}

void MondrelVM::ReleaseFormScripts(QRNForm* form) {
  if (form == nullptr) return;
  m_bindPolicy.ReleaseObject(MRScript::HandlePolicy::MakeFormHandle(form->GetFormID()));
}

uint32_t MondrelVM::CopyFormScripts(QRNForm* source, QRNForm* target) {
  if (source == nullptr || target == nullptr || source == target) return 0;
  const uint32_t sourceID = source->GetFormID();
  const uint32_t targetID = target->GetFormID();
  if (sourceID == targetID || targetID == 0) return 0;
  // The target's fragments go into a fragment script of its own, then its
  // bound scripts become the source's; only then is that script compiled
  // (its messages are dropped: nobody waits for them here).
  m_fragmentScripts.CopyFragments(sourceID, targetID, std::string());
  m_bindPolicy.CopyFormScripts(sourceID, QXFixedString(m_fragmentScripts.GetScriptName(sourceID).c_str()), targetID,
                               QXFixedString(m_fragmentScripts.GetScriptName(targetID).c_str()));
  const std::string fragmentScript = m_fragmentScripts.GetScriptName(targetID);
  if (MRScript::FragmentScriptMap::IsValidScriptName(fragmentScript)) {
    std::string discarded;
    RunScriptCompiler(fragmentScript, GetSourceFolder(), GetCompiledFolder(), discarded);
  }
  return 1;
}

void MondrelVM::RemapFormScripts(const FormIDRemapTable& table) {
  if (table.IsEmpty()) return;
  MRScript::FragmentScriptMap::FormIDTable forms;
  QXTHashMap<uint32_t, uint32_t> formIDs;
  for (const auto& [from, to] : table.GetEntries()) {
    forms.Set(from, to);
    formIDs.Insert(from, to);
  }
  MRScript::FragmentScriptMap::NameTable renamed;
  m_fragmentScripts.RemapFragmentScripts(forms, renamed);
  QXTHashMap<QXFixedString, QXFixedString> scriptNames;
  for (const auto& [from, to] : renamed) scriptNames.Insert(QXFixedString(from.c_str()), QXFixedString(to.c_str()));
  m_bindPolicy.RemapBoundObjects(formIDs, scriptNames);
}

void MondrelVM::BindDuplicateScripts(const QRNFormList& duplicates, const QXTHashMap<uint32_t, QRNForm*>& sources) {
  if (duplicates.GetSize() == 0) return;
  QXTArray<uint32_t> copies;
  QXTHashMap<uint32_t, uint32_t> sourceToCopy;
  for (QRNForm* duplicate : duplicates) {
    QRNForm* source = nullptr;
    if (duplicate == nullptr || !sources.Lookup(duplicate->GetFormID(), source) || source == nullptr) continue;
    copies.Add(duplicate->GetFormID());
    sourceToCopy.Insert(source->GetFormID(), duplicate->GetFormID());
  }
  m_bindPolicy.RemapPropertyFormIDs(copies, sourceToCopy);
}

void MondrelVM::RemapCopiedReferences(const QXTArray<uint32_t>& copies,
                                      const QXTHashMap<uint32_t, uint32_t>& sourceToCopy) {
  m_bindPolicy.RemapPropertyFormIDs(copies, sourceToCopy);
}

bool MondrelVM::CommitFormFragments(uint32_t formID, QRNForm* dialogForm, HWND window,
                                    const std::function<bool()>& fragmentsDiffer,
                                    const std::function<void()>& assignFragments,
                                    const std::function<MRScript::ListDlg*()>& listScriptAndGetPane) {
  ProcessFormScripts2(formID);
  MRScript::FragmentScriptMap& map = GetFragmentScriptMap();
  if (fragmentsDiffer() && dialogForm->TryCheckOut()) {
    assignFragments();
    if (map.CheckOutFragmentScript(formID)) map.SaveFragmentScript(formID, true);
    const std::string name = map.GetScriptName(formID);
    if (MRScript::FragmentScriptMap::IsValidScriptName(name)) {
      std::string errors;
      if (!RunScriptCompiler(name, GetSourceFolder(), GetCompiledFolder(), errors)) {
        // A modal form window closed meanwhile keeps its handle until its loop ends, but its working copy goes.
        QRNForm* const copy = window != nullptr ? QRNDialog::GetLocalCopyForm(window) : nullptr;
        MRScript::ShowErrorDlg(window, errors);
        // The window and its working copy may be gone once the error window has closed.
        const bool gone = window != nullptr && (!IsWindow(window) ||
                                                (copy != nullptr && QRNDialog::GetLocalCopyForm(window) != copy));
        if (gone) {
          ProcessFormScripts1(formID);
          return false;
        }
      }
    }
  }
  MRScript::ListDlg* pane = listScriptAndGetPane();
  if (pane != nullptr && pane->UpdateFormScripts(formID) && dialogForm->TryCheckOut()) pane->ApplyScriptsToForm(formID);
  ProcessFormScripts1(formID);
  return true;
}

bool MondrelVM::CompileScriptList(const std::vector<std::string>& names, HWND owner) {
  std::vector<std::string> done;
  std::string errors;
  bool allCompiled = true;
  for (const std::string& name : names) {
    // A name that is no script name never becomes a path.
    if (!MRScript::FragmentScriptMap::IsValidScriptName(name)) continue;
    const bool seen = std::any_of(done.begin(), done.end(), [&name](const std::string& other) {
      return MRScript::SameText(other, name);
    });
    if (seen) continue;
    done.push_back(name);
    std::string output;
    if (RunScriptCompiler(name, GetSourceFolder(), GetCompiledFolder(), output)) continue;
    allCompiled = false;
    errors += output;
    if (!errors.empty() && errors.back() != '\n') errors += '\n';
  }
  MRScript::ShowErrorDlg(owner, errors);
  return allCompiled;
}
