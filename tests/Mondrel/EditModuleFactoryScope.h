#pragma once
// An edit-module factory of a test, registered for the scope: at the end the
// name's entry goes again (or takes back the factory it had before), so that
// between tests the program's table holds the editor's own modules only.

#include <gtest/gtest.h>

#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"

class EditModuleFactoryScope {
 public:
  explicit EditModuleFactoryScope(const VLTRenderWindowEditModuleFactory& factory, const char* name = nullptr)
      : m_name(name != nullptr ? name : factory.GetName()),
        m_previous(VLTRenderWindowEditModuleManager::FindFactory(m_name)) {
    EXPECT_TRUE(VLTRenderWindowEditModuleManager::RegisterEditModuleFactory(m_name, &factory)) << m_name;
  }
  ~EditModuleFactoryScope() {
    if (m_previous != nullptr) {
      VLTRenderWindowEditModuleManager::RegisterEditModuleFactory(m_name, m_previous);
    } else {
      VLTRenderWindowEditModuleManager::UnregisterEditModuleFactory(m_name);
    }
  }
  EditModuleFactoryScope(const EditModuleFactoryScope&) = delete;
  EditModuleFactoryScope& operator=(const EditModuleFactoryScope&) = delete;

 private:
  const char* m_name;
  const VLTRenderWindowEditModuleFactory* m_previous;
};
