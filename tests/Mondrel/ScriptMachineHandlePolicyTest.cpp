// The script machine over the editor's handle policy: the first script type
// of a chain with a type ID decides whether its objects may bind to a form's
// handle, the empty handle takes any type; binding asks every type of the
// chain, and an object none of whose types fits stays filed under the handle
// with its own handle empty.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Mondrel/Script/HandlePolicy.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXScript/QXScriptInternalVirtualMachine.h"
#include "QXScript/ScriptClassTestLoader.h"
#include "QXScript/ScriptTestSupport.h"

namespace {

using MRScript::HandlePolicy;

struct ScriptMachineHandlePolicyTest : ::testing::Test {
  ScriptMachineHandlePolicyTest() {
    m_machine.SetLoader(&m_loader);
    const struct {
      const char* name;
      const char* parent;
      int32_t typeID;  // -1: none
    } types[] = {{"Form", "", HandlePolicy::kTypeAnyForm},
                 {"Actor", "Form", kFormTypeNPC_},
                 {"Quest", "Form", kFormTypeQUST},
                 {"ActorScript", "Actor", -1},
                 {"Effect", "", -1}};
    for (const auto& type : types) {
      TestClass description;
      description.m_parent = type.parent;
      m_loader.SetClass(type.name, description);
      if (type.typeID >= 0) {
        EXPECT_TRUE(m_machine.RegisterTypeID(uint32_t(type.typeID), type.name));
      }
    }
  }
  // The policy the program had (the script host's) is recorded again.
  ~ScriptMachineHandlePolicyTest() override {
    QXScriptObject::ForgetHandlePolicy(&m_policy);
    if (m_previousPolicy != nullptr && QXScriptObject::GetHandlePolicy() == nullptr) {
      QXScriptObject::RecordHandlePolicy(m_previousPolicy);
    }
  }

  QXScript::ObjectHandle AddForm(uint8_t formType, uint32_t formID) {
    auto form = std::make_unique<QRNForm>();
    form->SetFormType(formType);
    form->SetFormID(formID, false);
    m_forms.push_back(std::move(form));
    return HandlePolicy::MakeFormHandle(formID);
  }

  TestLogger m_logger;
  QXScript::IObjectHandlePolicy* m_previousPolicy = QXScriptObject::GetHandlePolicy();
  HandlePolicy m_policy;
  ScriptClassTestLoader m_loader;
  std::vector<std::unique_ptr<QRNForm>> m_forms;
  QXScriptInternalVirtualMachine m_machine{&m_logger, nullptr, &m_policy, nullptr, nullptr, nullptr, nullptr, nullptr};
};

TEST_F(ScriptMachineHandlePolicyTest, TheFirstTypeWithAnIDDecidesAndTheEmptyHandleTakesAny) {
  const QXScript::ObjectHandle npc = AddForm(kFormTypeNPC_, 0x0A173001);
  const QXScript::ObjectHandle quest = AddForm(kFormTypeQUST, 0x0A173002);
  const struct {
    const char* type;
    QXScript::ObjectHandle handle;
    bool fits;
  } cases[] = {{"ActorScript", npc, true},  {"ActorScript", quest, false}, {"Quest", quest, true},
               {"Quest", npc, false},       {"Form", quest, true},         {"Effect", npc, false},
               {"Effect", HandlePolicy::kEmptyHandle, true}, {"Unheard", HandlePolicy::kEmptyHandle, true},
               {"Unheard", npc, false}};
  for (const auto& test : cases) {
    EXPECT_EQ(m_machine.CanBindToHandle(test.type, test.handle), test.fits) << test.type << " " << std::hex
                                                                             << test.handle;
  }

  // Binding asks every type of the chain with an ID: "Form" takes the quest's handle.
  QXScriptObjectTypeInfo::Pointer actorScript;
  QXScriptObjectTypeInfo::Pointer effect;
  ASSERT_TRUE(m_machine.GetOrLoadType("ActorScript", actorScript));
  ASSERT_TRUE(m_machine.GetOrLoadType("Effect", effect));
  QXScriptObjectPointer actor(QXScriptObject::Create(actorScript.Get(), &m_policy, 0));
  QXScriptObjectPointer misplaced(QXScriptObject::Create(effect.Get(), &m_policy, 0));
  m_machine.BindObject(actor.Get(), quest, false);
  m_machine.BindObject(misplaced.Get(), npc, false);
  EXPECT_EQ(m_machine.GetObjectHandle(actor.Get()), quest);
  EXPECT_EQ(m_machine.GetObjectHandle(misplaced.Get()), HandlePolicy::kEmptyHandle);
  QXScriptInternalVirtualMachine::BoundObjects entries;
  ASSERT_TRUE(m_machine.GetBoundObjects(npc, entries));
  EXPECT_EQ(entries.GetSize(), 1u);
  EXPECT_EQ(entries[0].GetObject(), misplaced.Get());
  m_machine.DropHandleObjects(npc);
  m_machine.DropHandleObjects(quest);
}

}  // namespace
