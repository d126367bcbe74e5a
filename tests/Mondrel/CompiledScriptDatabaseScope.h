#pragma once
// For tests that read compiled scripts through the store: the resource
// system started in the current working folder with "Data" as its global
// path (as the editor starts it) and the compiled-script database made
// afresh over it while the scope lives; afterwards both are taken down and a
// database that existed before (made by the script host without a resource
// system) is made again, so the program's state is as it was.

#include "Mondrel/Script/Store.h"
#include "QXResource/QXResourceSystem.h"

class CompiledScriptDatabaseScope {
 public:
  CompiledScriptDatabaseScope() : m_hadDatabase(MRScript::Store::IsDatabaseCreated()) {
    MRScript::Store::DestroyDatabase();
    QXResource::Initialize();
    QXResource::AddGlobalPath("Data");
    MRScript::Store::CreateDatabase();
  }
  ~CompiledScriptDatabaseScope() {
    MRScript::Store::DestroyDatabase();
    QXResource::Shutdown();
    if (m_hadDatabase) MRScript::Store::CreateDatabase();
  }
  CompiledScriptDatabaseScope(const CompiledScriptDatabaseScope&) = delete;
  CompiledScriptDatabaseScope& operator=(const CompiledScriptDatabaseScope&) = delete;

 private:
  bool m_hadDatabase;
};
