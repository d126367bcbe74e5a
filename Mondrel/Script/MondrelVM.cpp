#include "Mondrel/Script/MondrelVM.h"

#include <memory>

#include "QRNShared/QRNForms/QRNFormEditorHooks.h"

namespace {

std::unique_ptr<MondrelVM>& Instance() {
  static std::unique_ptr<MondrelVM> s_instance;
  return s_instance;
}

}  // namespace

void MondrelVM::Start() {
  if (Instance() == nullptr) Instance().reset(new MondrelVM());
  QXScript::SetObjectHandlePolicy(Instance().get());
  QRNFormEditorHooks& hooks = QRNFormEditorHooks::Get();
  hooks.m_processFormScripts1 = [](uint32_t formID) {
    if (MondrelVM* vm = GetSingleton()) vm->ProcessFormScripts1(formID);
  };
  hooks.m_copyFormScripts = [](QRNForm* source, QRNForm* target) {
    if (MondrelVM* vm = GetSingleton()) vm->CopyFormScripts(source, target);
  };
  hooks.m_bindDuplicateScripts = [](const QRNFormList& duplicates, const QXTHashMap<uint32_t, QRNForm*>& sources) {
    if (MondrelVM* vm = GetSingleton()) vm->BindDuplicateScripts(duplicates, sources);
  };
  hooks.m_remapCopiedReferences = [](const QXTArray<uint32_t>& copies,
                                     const QXTHashMap<uint32_t, uint32_t>& sourceToCopy) {
    if (MondrelVM* vm = GetSingleton()) vm->RemapCopiedReferences(copies, sourceToCopy);
  };
  hooks.m_getBoundScriptNames = [](QRNForm* form, QXTArray<QXFixedString>& names) {
    MondrelVM* vm = GetSingleton();
    if (vm == nullptr || form == nullptr) return;
    for (const MondrelBoundScript& script : vm->GetBoundScripts(form->GetFormID())) {
      names.Add(QXFixedString(script.m_scriptName.c_str()));
    }
  };
}

MondrelVM* MondrelVM::GetSingleton() { return Instance().get(); }

bool MondrelVM::HasBoundObjects(QXScript::ObjectHandle handle) const {
  if (handle == 0 || handle > 0xFFFFFFFFu) return false;
  const auto found = m_bindings.find(uint32_t(handle));
  return found != m_bindings.end() && !found->second.empty();
}

void MondrelVM::ProcessFormScripts1(uint32_t formID) {
  if (formID != 0) m_firstPass.insert(formID);
}

void MondrelVM::BindScript(uint32_t formID, const MondrelBoundScript& script) {
  if (formID != 0) m_bindings[formID].push_back(script);
}

const std::vector<MondrelBoundScript>& MondrelVM::GetBoundScripts(uint32_t formID) const {
  static const std::vector<MondrelBoundScript> kNone;
  const auto found = m_bindings.find(formID);
  return found != m_bindings.end() ? found->second : kNone;
}

void MondrelVM::SetFragmentScript(uint32_t formID, const std::string& name) {
  if (name.empty()) {
    m_fragments.erase(formID);
  } else if (formID != 0) {
    m_fragments[formID] = name;
  }
}

const std::string& MondrelVM::GetFragmentScript(uint32_t formID) const {
  static const std::string kNone;
  const auto found = m_fragments.find(formID);
  return found != m_fragments.end() ? found->second : kNone;
}

void MondrelVM::ReleaseFormScripts(QRNForm* form) {
  if (form == nullptr) return;
  m_fragments.erase(form->GetFormID());
  m_bindings.erase(form->GetFormID());
}

void MondrelVM::CopyFormScripts(QRNForm* source, QRNForm* target) {
  if (source == nullptr || target == nullptr || source == target) return;
  const uint32_t sourceID = source->GetFormID();
  const uint32_t targetID = target->GetFormID();
  if (sourceID == targetID || targetID == 0) return;
  // Copied before the target's entry is touched: the source's vector may move.
  std::vector<MondrelBoundScript> scripts = GetBoundScripts(sourceID);
  if (scripts.empty()) {
    m_bindings.erase(targetID);
  } else {
    m_bindings[targetID] = std::move(scripts);
  }
  const std::string fragment = GetFragmentScript(sourceID);
  SetFragmentScript(targetID, fragment);
}

void MondrelVM::BindDuplicateScripts(const QRNFormList& duplicates, const QXTHashMap<uint32_t, QRNForm*>& sources) {
  if (duplicates.GetSize() == 0) return;
  std::unordered_map<uint32_t, uint32_t> sourceToCopy;
  for (QRNForm* duplicate : duplicates) {
    QRNForm* source = nullptr;
    if (duplicate != nullptr && sources.Lookup(duplicate->GetFormID(), source) && source != nullptr) {
      sourceToCopy[source->GetFormID()] = duplicate->GetFormID();
    }
  }
  for (const auto& [sourceID, copyID] : sourceToCopy) BindRemapped(sourceID, copyID, sourceToCopy);
}

void MondrelVM::RemapCopiedReferences(const QXTArray<uint32_t>& copies,
                                      const QXTHashMap<uint32_t, uint32_t>& sourceToCopy) {
  if (copies.GetSize() == 0) return;
  std::unordered_map<uint32_t, uint32_t> table;
  for (auto it = sourceToCopy.Begin(); !it.IsEnd(); it.Next()) table[*it.GetKey()] = *it.GetValue();
  for (const auto& [sourceID, copyID] : table) BindRemapped(sourceID, copyID, table);
}

void MondrelVM::BindRemapped(uint32_t sourceID, uint32_t copyID,
                             const std::unordered_map<uint32_t, uint32_t>& sourceToCopy) {
  if (copyID == 0 || copyID == sourceID) return;
  std::vector<MondrelBoundScript> scripts = GetBoundScripts(sourceID);
  for (MondrelBoundScript& script : scripts) {
    for (MondrelScriptProperty& property : script.m_properties) {
      if (!property.m_isForm) continue;
      const auto found = sourceToCopy.find(property.m_formID);
      if (found != sourceToCopy.end()) property.m_formID = found->second;
    }
  }
  if (scripts.empty()) {
    m_bindings.erase(copyID);
  } else {
    m_bindings[copyID] = std::move(scripts);
  }
}
