#pragma once
// QXScriptCompiledScriptLoader: reads one class of a compiled script file
// (.oex) from a store into unlinked records, checking what the file alone
// can show (version, duplicates, state rules, native functions, constant
// initial values, signatures across states). Every problem is logged through
// the error logger with the store's name in front; a load fails when an
// error or fatal error was logged on the loading thread. One load at a time;
// no lock.

#include <cstdint>
#include <memory>

#include "QXScript/ILoader.h"
#include "QXScript/IStore.h"
#include "QXScript/ScriptStringTableReader.h"

namespace QXScript {
class ErrorLogger;
class UnlinkedFunction;
class UnlinkedObject;
struct UnlinkedProperty;
}  // namespace QXScript

class QXScriptCompiledScriptLoader : public QXScript::ILoader {
 public:
  static constexpr uint8_t kKeepDebugInfo = 0x01;
  static constexpr uint8_t kKeepDocstrings = 0x02;

  // logger is not owned and outlives the loader. Docstrings are kept only
  // when debug information is kept too.
  QXScriptCompiledScriptLoader(QXScript::ErrorLogger* logger, bool keepDebugInfo, bool keepDocstrings);
  ~QXScriptCompiledScriptLoader() override;

  [[nodiscard]] std::unique_ptr<QXScript::ILoader> Clone() const override;
  void SetStore(QXScript::IStore* store) override;
  [[nodiscard]] bool GetClass(const QXFixedString& className, QXScript::UnlinkedObject& object) override;

  uint8_t GetFlags() const { return m_flags; }
  // The version of the last file read (0 before any).
  uint8_t GetMajorVersion() const { return m_majorVersion; }
  uint8_t GetMinorVersion() const { return m_minorVersion; }

 private:
  bool KeepsDebugInfo() const { return (m_flags & kKeepDebugInfo) != 0; }
  bool KeepsDocstrings() const { return (m_flags & kKeepDocstrings) != 0; }
  // Logs message with the store's name in front.
  void Post(const char* message, uint32_t severity) const;
  void PostFormatted(uint32_t severity, const char* format, ...) const __attribute__((format(printf, 3, 4)));

  bool ReadHeader(QXScript::UnlinkedObject& object);
  bool ReadStringTable();
  bool ReadDebugInfo(QXScript::UnlinkedObject& object);
  bool ReadUserFlags(QXScript::UnlinkedObject& object);
  bool ReadObjectTable(const QXFixedString& className, QXScript::UnlinkedObject& object);
  bool ReadObject(QXScript::UnlinkedObject& object);
  bool ReadVariables(QXScript::UnlinkedObject& object);
  bool ReadProperties(QXScript::UnlinkedObject& object);
  bool ReadProperty(QXScript::UnlinkedProperty& property, QXFixedString& name);
  bool ReadStates(QXScript::UnlinkedObject& object);
  bool ReadState(QXScript::UnlinkedObject& object);
  // A function record and the native-function checks.
  bool ReadFunction(QXScript::UnlinkedFunction& function, const char* functionName);
  void CheckSignatures(const QXScript::UnlinkedObject& object);

  QXScript::ErrorLogger* m_logger;
  QXScript::IStore::Pointer m_store;
  QXScript::ScriptStringTableReader m_strings;
  uint8_t m_majorVersion = 0;
  uint8_t m_minorVersion = 0;
  uint8_t m_flags = 0;
};
