#pragma once
// QXShaderVariableController: what the shader-value controllers that drive
// one of several values share: the controlled variable (which value; the
// effect controllers call it the controlled index), stored after the kit
// controller's fields in the model stream, its check on load (a variable
// that names no value warns and leaves the controller inactive), its viewer
// line "类型" and its decimal name. Base is the kit's float or point3
// interpolator controller.

#include <cstdint>
#include <string>

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXShader/QXShaderControllerUpdate.h"

template <class Base>
class QXShaderVariableController : public Base {
 public:
  void LoadBinary(NiStream& stream) override {
    Base::LoadBinary(stream);
    stream.Read(m_uiControlledVariable);
    if (!QXShaderControllerUpdate::CheckVariable(stream, this->GetRTTI()->GetName(), m_uiControlledVariable,
                                                 NamesValue(m_uiControlledVariable)))
      this->SetActive(false);
  }
  void SaveBinary(NiStream& stream) override {
    Base::SaveBinary(stream);
    stream.Write(m_uiControlledVariable);
  }
  // The kit's lines, the class name, then "类型" with the variable.
  void GetViewerStrings(NiViewerStringsArray* strings) override {
    Base::GetViewerStrings(strings);
    if (strings == nullptr) return;
    strings->push_back(std::string(this->GetRTTI()->GetName()));
    strings->push_back(NiGetViewerString("类型", m_uiControlledVariable));
  }
  // The controlled variable as decimal text.
  std::string GetControlledName() const { return std::to_string(m_uiControlledVariable); }
  // Whether the variable names a value of the concrete class.
  virtual bool NamesValue(uint32_t variable) const = 0;

  uint32_t m_uiControlledVariable = 0;

 protected:
  // The kit's copy step and the variable.
  void CopyVariableMembers(QXShaderVariableController* clone, NiCloningProcess& process) {
    this->CopyMembers(clone, process);
    clone->m_uiControlledVariable = m_uiControlledVariable;
  }
};
