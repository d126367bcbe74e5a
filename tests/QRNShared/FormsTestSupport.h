#pragma once
// Test helpers for the form model: a report capture that also keeps fatal
// errors (instead of ending the process) and a data handler for a test's scope.

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/QRNKeptBoundObject.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/RecordsTestSupport.h"

#include <memory>
#include <string>
#include <vector>

class FatalCapture : public ReportCapture {
 public:
  void FatalError(const char* text) override { m_fatalErrors.push_back(text ? text : ""); }
  std::vector<std::string> m_fatalErrors;
};

// A data handler that exists for the scope; next free ID as given. It ends
// as the program's shutdown ends it: ClearData destroys the forms it holds
// (the handler's destructor leaves them), then the default object manager,
// which outlives every clear, goes too, so that later tests start without
// the forms of this one.
class DataHandlerScope {
 public:
  explicit DataHandlerScope(uint32_t nextID = 0x800) {
    // A default object manager left by code that ran without a handler is
    // not this handler's: the forms start from none.
    VLTDefaultObjectManager::DestroySingleton();
    QRNDataHandler::Create();
    QRNDataHandler::GetSingleton()->SetNextID(nextID);
  }
  ~DataHandlerScope() {
    if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
      handler->ClearData();
      QRNDataHandler::Destroy();
    }
    VLTDefaultObjectManager::DestroySingleton();
  }
  DataHandlerScope(const DataHandlerScope&) = delete;
  DataHandlerScope& operator=(const DataHandlerScope&) = delete;
  QRNDataHandler* operator->() const { return QRNDataHandler::GetSingleton(); }
};

// Makes the type's forms kept as read (a placeholder factory) while it
// lives; the type's own factory comes back after.
class PlaceholderFactoryScope {
 public:
  explicit PlaceholderFactoryScope(uint8_t formType)
      : m_formType(formType),
        m_previous(IFormFactory::GetFormFactory(formType)),
        m_factory(std::make_unique<QRNPlaceholderFormFactory>(formType)) {}
  ~PlaceholderFactoryScope() {
    m_factory.reset();  // clears the type's slot
    IFormFactory::SetFormFactory(m_formType, m_previous);
  }
  PlaceholderFactoryScope(const PlaceholderFactoryScope&) = delete;
  PlaceholderFactoryScope& operator=(const PlaceholderFactoryScope&) = delete;

 private:
  uint8_t m_formType;
  IFormFactory* m_previous;
  std::unique_ptr<QRNPlaceholderFormFactory> m_factory;
};

// Makes acoustic spaces bound objects kept as read while it lives (the form
// type keeps its place in the table), so the kept bound object can be tried
// on a bound-object type; the type's own factory comes back afterwards.
class KeptBoundObjectFactoryScope : public IFormFactory {
 public:
  KeptBoundObjectFactoryScope() : IFormFactory("AcousticSpace"), m_previous(GetFormFactory(kFormTypeASPC)) {
    SetFormFactory(kFormTypeASPC, this);
  }
  ~KeptBoundObjectFactoryScope() override { SetFormFactory(kFormTypeASPC, m_previous); }
  KeptBoundObjectFactoryScope(const KeptBoundObjectFactoryScope&) = delete;
  KeptBoundObjectFactoryScope& operator=(const KeptBoundObjectFactoryScope&) = delete;
  QRNForm* Create() override { return new QRNKeptBoundObject(kFormTypeASPC); }
  const char* GetName() const override { return "AcousticSpace"; }
  uint8_t GetFormType() const override { return kFormTypeASPC; }

 private:
  IFormFactory* m_previous;
};
