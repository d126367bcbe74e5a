// A test fixture of forms owned by a data handler, as after a load: forms
// added by type and ID, or loaded from one record, and their editor IDs
// cleared at the end so that the editor-ID map holds none of them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

class HandlerFormsFixture : public ::testing::Test {
 protected:
  void TearDown() override {
    for (QRNForm* form : m_forms) form->SetEditorID("");
  }
  // A new form of the type in the handler.
  template <class Form>
  Form* Add(uint8_t type, uint32_t id, const char* editorID) {
    auto* form = static_cast<Form*>(m_handler->CreateFormByType(type));
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    m_forms.push_back(form);
    return form;
  }
  // A record loaded into a new form of the handler with that form ID.
  template <class Form>
  Form* Loaded(uint8_t type, const char (&signature)[5], const std::string& chunks, uint32_t id = 0x990,
               bool big = false, bool expectLoaded = true) {
    auto* form = static_cast<Form*>(m_handler->CreateFormByType(type));
    EXPECT_EQ(world_record_test::LoadOneRecord(signature, chunks, *form, big, id), expectLoaded);
    form->SetFormID(id, false);
    m_handler->AddForm(form);
    m_forms.push_back(form);
    return form;
  }

  TemporaryWorkingFolder m_folder;
  DataHandlerScope m_handler{0xA00};
  std::vector<QRNForm*> m_forms;  // owned by the data handler
};
