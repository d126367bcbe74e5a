/*
 * Keeps the pane's controls in step with a shared fragment record that is replaced rather than
 * edited. StoreText reads the code edit and passes it to WriteCode, which makes a record if there
 * is none and lets Rewrite swap in a changed copy. The variable type follows the code, since it
 * needs a record to go into. Compile and OpenEditWindow work from the stored record, not from the
 * controls.
 */
#include "Mondrel/Script/Fragments/FragmentEditDlg.h"

#include "Mondrel/Script/EditDlg.h"
#include "Mondrel/Script/Fragments/EditFragmentHandler.h"
#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Platform/Win32/Win32Time.h"

namespace MRScript {
namespace Internal {

namespace {

// Stays null without a script machine; WriteCode then returns false and leaves its record unset.
FragmentScriptInfo::Pointer NewFragment(uint32_t formID) {
  FragmentScriptInfo::Pointer made;
  if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) vm->GetFragmentScriptMap().AddFragment(formID, made);
  return made;
}

// A copy of fragment with code (and type) when they differ from its own.
void Rewrite(FragmentScriptInfo::Pointer& fragment, const std::string* code, const std::string* type) {
  std::string old;
  fragment->GetCode(old);
  const bool codeChanges = code != nullptr && old != *code;
  const bool typeChanges = type != nullptr && fragment->autoCastType != *type;
  if (!codeChanges && !typeChanges) return;
  // Only the caller's pointer moves to the copy, so other holders of the old record keep seeing
  // its old code and type.
  FragmentScriptInfo::Pointer copy(new FragmentScriptInfo(*fragment));
  if (codeChanges) {
    copy->SetCode(*code);
    copy->sourceLoaded = 1;
  }
  if (typeChanges) copy->autoCastType = *type;
  fragment = copy;
}

}  // namespace

bool FragmentEditDlg::WriteCode(const std::string& code) {
  if (!m_fragment) {
    FragmentScriptInfo::Pointer made = NewFragment(m_ownerFormID);
    if (!made) return false;
    m_fragment = made;
  }
  std::string old;
  m_fragment->GetCode(old);
  // Compared before Rewrite, because afterwards the record already holds the new code.
  if (old != code) m_modified = true;
  Rewrite(m_fragment, &code, nullptr);
  return true;
}

void FragmentEditDlg::StoreText() {
  if (GetWindow() == nullptr) return;
  const std::string code = ReadEditText(GetItem(kCodeEdit));
  // A record without code keeps its stand-in text: the edit shows it read-only.
  if (m_fragment && m_fragment->present == 0) return;
  if (code.empty()) {
    // Emptying a pane that had no record is no modification.
    if (m_fragment) m_modified = true;
    m_fragment = FragmentScriptInfo::Pointer();
    return;
  }
  if (!WriteCode(code)) return;
  const std::string type = SelectedVariableType();
  if (m_fragment->autoCastType != type) {
    m_modified = true;
    Rewrite(m_fragment, nullptr, &type);
  }
}

bool FragmentEditDlg::IsEditable() {
  const uint32_t now = timeGetTime();
  // The unsigned difference survives the timer's wrap: checked at 0xFFFFFF00 and asked at 0x100,
  // the age is 0x200, or 512 ms, so the answer is kept.
  if (!m_checked || m_checkedFormID != m_ownerFormID || now - m_checkedAtMs > kEditableCacheMs) {
    MondrelVM* vm = MondrelVM::GetSingletonOrNull();
    m_checkedEditable = vm == nullptr || vm->GetFragmentScriptMap().CanEditFragmentScript(m_ownerFormID);
    m_checkedFormID = m_ownerFormID;
    m_checkedAtMs = now;
    m_checked = true;
  }
  // The record is tested outside the cache, so a newly set fragment counts at once.
  return m_checkedEditable && (!m_fragment || m_fragment->present != 0);
}

void FragmentEditDlg::GetText(std::string& text) {
  text.clear();
  if (m_fragment && !m_fragment->GetCode(text)) text = kNoCodeText;
}

void FragmentEditDlg::GetVariableType(std::string& type) {
  type = m_fragment ? m_fragment->autoCastType : std::string();
}

bool FragmentEditDlg::Compile(std::string& output) {
  if (m_handler == nullptr) return true;
  std::string code;
  if (m_fragment) m_fragment->GetCode(code);
  return m_handler->CompileFragment(code, output);
}

void FragmentEditDlg::OpenEditWindow(const char* ownerDescription) {
  NiPointer<IEditDlgUIHandler> handler = new EditFragmentHandler(this, !IsEditable());
  std::string code;
  if (m_fragment) m_fragment->GetCode(code);
  EditFragment(GetWindow(), ownerDescription, code, handler);
}

void FragmentEditDlg::OnProperties() {
  if (m_handler == nullptr) return;
  // Must come first so that the handler gets the text just typed; an emptied edit leaves a null
  // record here.
  StoreText();
  m_handler->EditProperties(m_fragment);
}

void FragmentEditDlg::SetFragment(const FragmentScriptInfo::Pointer& fragment) {
  m_fragment = fragment;
  RefreshControls();
}

}  // namespace Internal
}  // namespace MRScript
