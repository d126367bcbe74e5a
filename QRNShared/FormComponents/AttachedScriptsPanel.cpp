/*
 * Compares and commits script bindings between two forms by passing a pane and a form ID to
 * installed hooks. The hooks sit in one shared table, and each is tested for null before its call,
 * so the code also runs with none installed. Forms without a panel are recognised by a failed
 * dynamic_cast.
 */
#include "QRNShared/FormComponents/AttachedScriptsPanel.h"

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"

namespace {

AttachedScriptsPanel::Hooks& PanelHooks() {
  static AttachedScriptsPanel::Hooks s_hooks;
  return s_hooks;
}

}  // namespace

void AttachedScriptsPanel::SetHooks(const Hooks& hooks) { PanelHooks() = hooks; }
const AttachedScriptsPanel::Hooks& AttachedScriptsPanel::GetHooks() { return PanelHooks(); }

AttachedScriptsPanel* AttachedScriptsPanel::Of(QRNForm* form) { return dynamic_cast<AttachedScriptsPanel*>(form); }

void AttachedScriptsPanel::InitScriptsPanel(QRNForm* form) {
  if (form != nullptr && QRNFormEditorHooks::Get().m_processFormScripts1 != nullptr) {
    QRNFormEditorHooks::Get().m_processFormScripts1(form->GetFormID());
  }
}

bool AttachedScriptsPanel::ScriptsDiffer(QRNForm* form, QRNForm* other) {
  const Hooks& hooks = PanelHooks();
  AttachedScriptsPanel* own = Of(form);
  AttachedScriptsPanel* others = Of(other);
  // Form's own pane wins; other's is used only when form has no panel or its panel holds no pane.
  NiRefObject* pane = own != nullptr && own->m_pane != nullptr ? own->GetScriptsPane()
                      : others != nullptr                      ? others->GetScriptsPane()
                                                               : nullptr;
  if (pane == nullptr || hooks.m_scriptsDiffer == nullptr) return false;
  // The bindings compared are those of the stored form: with a temporary form and a stored other
  // of ID 0x1234, the pane is checked against 0x1234.
  QRNForm* bound = form != nullptr && form->IsTemporary() ? other : form;
  return bound != nullptr && hooks.m_scriptsDiffer(pane, bound->GetFormID());
}

void AttachedScriptsPanel::CopyScriptsFrom(QRNForm* form, QRNForm* source) {
  AttachedScriptsPanel* sources = Of(source);
  if (form == nullptr || form == source || form->IsTemporary() || sources == nullptr || sources->m_pane == nullptr) {
    return;
  }
  const Hooks& hooks = PanelHooks();
  const uint32_t formID = form->GetFormID();
  if (hooks.m_scriptsDiffer != nullptr && hooks.m_applyScripts != nullptr &&
      hooks.m_scriptsDiffer(sources->GetScriptsPane(), formID)) {
    hooks.m_applyScripts(sources->GetScriptsPane(), formID);
  }
  // Runs even when the scripts did not differ and nothing was applied; only the early return above
  // skips it.
  if (hooks.m_processFormScripts2 != nullptr) hooks.m_processFormScripts2(formID);
}
