// A check-in hands its renumbering table to every form of its list; the
// forms pass it on to the editor's script support once per table, and a
// form given no table (read again from a file) passes nothing.

#include <gtest/gtest.h>

#include <vector>

#include "QRNShared/QRNForms/FormIDRemapTable.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"

namespace {

std::vector<const FormIDRemapTable*> g_followed;

// The script support's hook for the test's lifetime.
struct FollowHookScope {
  FollowHookScope() : m_was(QRNFormEditorHooks::Get().m_followFormIDRemap) {
    g_followed.clear();
    QRNFormEditorHooks::Get().m_followFormIDRemap = [](const FormIDRemapTable& table) { g_followed.push_back(&table); };
  }
  ~FollowHookScope() { QRNFormEditorHooks::Get().m_followFormIDRemap = m_was; }
  FollowHookScope(const FollowHookScope&) = delete;
  FollowHookScope& operator=(const FollowHookScope&) = delete;
  void (*m_was)(const FormIDRemapTable&);
};

}  // namespace

TEST(ScriptRemapHandOver, TheWholeTableReachesTheScriptSupportOnceWhicheverFormsPassIt) {
  FollowHookScope hook;
  PlainForm first, second, third;
  FormIDRemapTable table;
  table.Add(0x01000800, 0x00000900);
  table.Add(0x01000801, 0x00000901);
  for (PlainForm* form : {&first, &second, &third}) form->ReleaseScripts(&table);
  ASSERT_EQ(g_followed.size(), 1u);
  EXPECT_EQ(g_followed[0], &table);
  // A table of its own (the one that puts the IDs back) goes over again.
  FormIDRemapTable back;
  back.Add(0x00000900, 0x01000800);
  second.ReleaseScripts(&back);
  first.ReleaseScripts(&back);
  ASSERT_EQ(g_followed.size(), 2u);
  EXPECT_EQ(g_followed[1], &back);
  // No table, or an empty one: nothing to follow.
  FormIDRemapTable empty;
  first.ReleaseScripts(nullptr);
  first.ReleaseScripts(&empty);
  EXPECT_EQ(g_followed.size(), 2u);
}
