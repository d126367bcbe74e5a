/*
 * Checks that file lists are pooled: asking for the same files in the same order yields the same
 * object, so lists can be compared by pointer. The fixture's List helper goes through GetPooled,
 * and the results of adding, removing and filtering are compared with lists obtained that way. The
 * pool is shared static state, so sizes are compared before and after a step and not with fixed
 * numbers.
 */
#include "QRNShared/QRNForms/QRNFileArray.h"

#include <gtest/gtest.h>

#include "QRNShared/FileIO/QRNFile.h"

namespace {

class QRNFileArrayTest : public ::testing::Test {
 protected:
  QRNFileArrayTest() : m_a("PoolA.qdm"), m_b("PoolB.qdp"), m_c("PoolC.qdm") {
    // State bit 0x1 is what the flagged searches look for. The file in the middle, m_b, stays
    // without it.
    m_a.SetStateFlags(0x1);
    m_c.SetStateFlags(0x1);
  }
  const QRNFileArray* List(std::initializer_list<QRNFile*> files) {
    return QRNFileArray::GetPooled(files.begin(), uint32_t(files.size()));
  }
  QRNFile m_a;
  QRNFile m_b;
  QRNFile m_c;
};

}  // namespace

TEST_F(QRNFileArrayTest, EqualListsAreOnePooledObject) {
  const QRNFileArray* ab = List({&m_a, &m_b});
  EXPECT_EQ(List({&m_a, &m_b}), ab);
  EXPECT_NE(List({&m_b, &m_a}), ab);
  EXPECT_EQ(QRNFileArray::GetSingle(&m_a), List({&m_a}));
  // Taken once both the single list and the pair exist, so the WithFile calls below must find the
  // pair and add nothing to the pool.
  const uint32_t poolSize = QRNFileArray::GetPoolSize();
  EXPECT_EQ(QRNFileArray::GetSingle(&m_a)->WithFile(&m_b), ab);
  EXPECT_EQ(QRNFileArray::GetSingle(&m_a)->WithFile(&m_b), ab);
  EXPECT_EQ(QRNFileArray::GetPoolSize(), poolSize);
  EXPECT_EQ(ab->WithFile(&m_a), ab);  // already there
  EXPECT_EQ(ab->GetCount(), 2u);
  EXPECT_EQ(ab->GetFile(0), &m_a);
  EXPECT_EQ(ab->GetFile(1), &m_b);
}

TEST_F(QRNFileArrayTest, RemovingAFileYieldsThePooledRest) {
  const QRNFileArray* abc = List({&m_a, &m_b, &m_c});
  EXPECT_EQ(abc->WithoutFile(&m_c), List({&m_a, &m_b}));
  EXPECT_EQ(abc->WithoutFile(&m_b), List({&m_a, &m_c}));
  const QRNFileArray* ab = List({&m_a, &m_b});
  EXPECT_EQ(ab->WithoutFile(&m_a), List({&m_b}));
  EXPECT_EQ(ab->WithoutFile(&m_b), List({&m_a}));
  EXPECT_EQ(ab->WithoutFile(&m_c), ab);
  // Removing the last file gives an empty list, not null.
  EXPECT_EQ(List({&m_a})->WithoutFile(&m_a)->GetCount(), 0u);
}

TEST_F(QRNFileArrayTest, IndexOfAnAbsentFileIsTheCount) {
  const QRNFileArray* ab = List({&m_a, &m_b});
  EXPECT_EQ(ab->IndexOf(&m_a), 0u);
  EXPECT_EQ(ab->IndexOf(&m_b), 1u);
  EXPECT_EQ(ab->IndexOf(&m_c), 2u);
}

TEST_F(QRNFileArrayTest, FlaggedFilesAreFoundFirstOrLastAndKeptInOrder) {
  const QRNFileArray* abc = List({&m_a, &m_b, &m_c});
  EXPECT_EQ(QRNFileArray::FindFlaggedFile(abc, true), &m_a);
  EXPECT_EQ(QRNFileArray::FindFlaggedFile(abc, false), &m_c);
  EXPECT_EQ(QRNFileArray::FindFlaggedFile(List({&m_b}), true), nullptr);
  EXPECT_EQ(QRNFileArray::FindFlaggedFile(nullptr, true), nullptr);
  EXPECT_EQ(abc->FlaggedOnly(), List({&m_a, &m_c}));
  EXPECT_EQ(List({&m_b})->FlaggedOnly(), nullptr);
  const QRNFileArray* empty = List({});
  // An empty list is returned as it is, whereas a list with files but no flagged one gives null.
  EXPECT_EQ(empty->FlaggedOnly(), empty);
}
