#pragma once
// VLTRenderWindowNamedEditModuleFactory: a factory of one of the editor's own
// edit modules, whose name is a fixed string interned when the factory is made
// (at start-up, when the factories are registered). Each module's unit holds
// its factory, and so its name.

#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "QXSystem/QXFixedString.h"

class VLTRenderWindowNamedEditModuleFactory : public VLTRenderWindowEditModuleFactory {
 public:
  explicit VLTRenderWindowNamedEditModuleFactory(const char* name) : m_name(name) {}
  const char* GetName() const override { return m_name.c_str(); }

 private:
  QXFixedString m_name;
};
