// A tree task's loader-thread slot runs the reference's background load: the
// 3D is built and the thread's loading mark, which only characters set, stays clear.

#include "QRNShared/FileIO/QueuedReference.h"

#include "QRNShared/FormsTestSupport.h"
#include "QXCore/Memory/ThreadLocalRecord.h"

#include <gtest/gtest.h>

namespace {

class ProbeTree : public QueuedTree {
 public:
  ProbeTree() : QueuedTree(nullptr, 2) { m_model = new NiNode; }
};

}  // namespace

TEST(QueuedTreeForwarding, TreeRunsTheReferencesBackgroundLoadWithoutTheThreadMark) {
  ReportCapture reports;
  NiPointer<ProbeTree> tree = new ProbeTree;
  QueuedReference* task = tree;
  EXPECT_TRUE(task->RunInBackground());
  EXPECT_NE(tree->GetLoaded3D(), nullptr);
  EXPECT_EQ(ThreadLocalRecord::Get().m_loadingReference, nullptr);
  EXPECT_EQ(ThreadLocalRecord::Get().m_loading3DRoot, nullptr);
  tree->ClearLoaded3D();

  NiPointer<ProbeTree> cancelled = new ProbeTree;
  cancelled->Cancel();
  EXPECT_FALSE(cancelled->RunInBackground());
  EXPECT_EQ(cancelled->GetLoaded3D(), nullptr);
  // The UI-thread slot attaches nothing for a cancelled task.
  cancelled->PostProcess();
  EXPECT_EQ(cancelled->GetLoaded3D(), nullptr);
}
