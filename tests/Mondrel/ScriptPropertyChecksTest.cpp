// Whether an actor base may carry scripts: levelled lists that use it, and
// template children that take their scripts from it.

#include "Mondrel/Script/ScriptPropertyChecks.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"

namespace {

constexpr uint16_t kScriptsFromTemplate = 1u << QRNActorBaseData::kUseScript;

// Forms that use one another; the users are taken off again at the end.
class Forms {
 public:
  ~Forms() {
    for (auto& [form, user] : m_uses) form->RemoveFormUser(user);
  }
  QRNForm* Leveled() {
    m_forms.push_back(std::make_unique<QRNForm>());
    m_forms.back()->SetFormType(44);
    return m_forms.back().get();
  }
  // An actor base; with a template it takes its scripts from it when scripts is set.
  QRNNPC* Actor(QRNForm* templateForm = nullptr, bool scripts = true) {
    auto npc = std::make_unique<QRNNPC>();
    npc->QRNActorBaseData::SetTemplate(templateForm);
    npc->QRNActorBaseData::SetTemplateFlags(scripts ? kScriptsFromTemplate : 0);
    m_forms.push_back(std::move(npc));
    return static_cast<QRNNPC*>(m_forms.back().get());
  }
  void Use(QRNForm* form, QRNForm* user) {
    form->AddFormUser(user);
    m_uses.emplace_back(form, user);
  }

 private:
  std::vector<std::unique_ptr<QRNForm>> m_forms;
  std::vector<std::pair<QRNForm*, QRNForm*>> m_uses;
};

}  // namespace

TEST(ScriptPropertyChecks, AnActorBaseCannotBeScriptedWhenALevelledListUsesItOrATemplateChildOfIt) {
  const struct Case {
    const char* what;
    void (*build)(Forms& forms, QRNForm* base);
    bool expected;
  } cases[] = {
      {"no users", [](Forms&, QRNForm*) {}, true},
      {"a levelled list", [](Forms& f, QRNForm* base) { f.Use(base, f.Leveled()); }, false},
      {"a template child without users", [](Forms& f, QRNForm* base) { f.Use(base, f.Actor(base)); }, true},
      {"a levelled list before a template child",
       [](Forms& f, QRNForm* base) {
         f.Use(base, f.Leveled());
         f.Use(base, f.Actor(base));
       },
       false},
      {"a template child in a levelled list",
       [](Forms& f, QRNForm* base) {
         QRNNPC* child = f.Actor(base);
         f.Use(base, child);
         f.Use(child, f.Leveled());
       },
       false},
      {"a child not taking its scripts from the template",
       [](Forms& f, QRNForm* base) {
         QRNNPC* child = f.Actor(base, false);
         f.Use(base, child);
         f.Use(child, f.Leveled());
       },
       true},
      {"a loop of templates",
       [](Forms& f, QRNForm* base) {
         QRNNPC* child = f.Actor(base);
         static_cast<QRNNPC*>(base)->QRNActorBaseData::SetTemplate(child);
         static_cast<QRNNPC*>(base)->QRNActorBaseData::SetTemplateFlags(kScriptsFromTemplate);
         f.Use(base, child);
         f.Use(child, base);
       },
       true},
  };
  for (const Case& c : cases) {
    Forms forms;
    QRNNPC* base = forms.Actor();
    c.build(forms, base);
    EXPECT_EQ(MRScript::CanActorBaseBeScripted(base), c.expected) << c.what;
  }
  EXPECT_FALSE(MRScript::CanActorBaseBeScripted(nullptr));
}
