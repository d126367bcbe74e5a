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
  QRNFormEditorHooks::Get().m_processFormScripts1 = [](uint32_t formID) {
    if (MondrelVM* vm = GetSingleton()) vm->ProcessFormScripts1(formID);
  };
}

MondrelVM* MondrelVM::GetSingleton() { return Instance().get(); }

void MondrelVM::ProcessFormScripts1(uint32_t formID) {
  if (formID != 0) m_firstPass.insert(formID);
}
