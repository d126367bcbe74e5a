/*
 * Interns texts through QXFixedString and checks which handles end up on the same entry and how
 * many references it has. The entries are shared by the whole process, so exact counts hold only
 * because the tests use texts of their own; a handle or text reused between tests would shift
 * them. The later tests load the table with texts of one bucket, hundreds of thousands of entries
 * and several threads, releasing some while others must stay intact. Arrays and scatter tables of
 * these strings are checked for giving back the references they take.
 */
#include "QXSystem/QXFixedString.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"

TEST(QXFixedString, TextsThatDifferOnlyInCaseShareTheFirstEntry) {
  QXFixedString first("FixedStringFoo");
  QXFixedString upper("FIXEDSTRINGFOO");
  QXFixedString lower("fixedstringfoo");
  // EXPECT_EQ on two c_str() results compares addresses, so it proves a shared entry; EXPECT_STREQ
  // compares the characters. The first spelling made is the one that all three handles show.
  EXPECT_EQ(first.c_str(), upper.c_str());
  EXPECT_EQ(first.c_str(), lower.c_str());
  EXPECT_STREQ(upper.c_str(), "FixedStringFoo");
  EXPECT_EQ(upper.GetLength(), 14u);
  EXPECT_EQ(first.GetReferenceCount(), 3u);
  EXPECT_TRUE(first == "FIXEDstringFOO");
  EXPECT_FALSE(first == "FixedStringFo");
}

TEST(QXFixedString, CaseSensitiveAssignmentKeepsItsOwnLetterCase) {
  QXFixedString plain("CaseSensitiveFoo");
  QXFixedString exact;
  exact.AssignCaseSensitive("CASESENSITIVEFOO");
  EXPECT_NE(exact.c_str(), plain.c_str());
  EXPECT_STREQ(exact.c_str(), "CASESENSITIVEFOO");
  // Two entries now match when case is ignored, and the ordinary constructor must pick the one
  // made first.
  QXFixedString again("casesensitivefoo");
  EXPECT_EQ(again.c_str(), plain.c_str());
  QXFixedString sameCase;
  // A case-sensitive assignment reuses an entry with exactly the same letters, and makes a new one
  // only when none matches.
  sameCase.AssignCaseSensitive("CaseSensitiveFoo");
  EXPECT_EQ(sameCase.c_str(), plain.c_str());
  QXFixedString mixed;
  mixed.AssignCaseSensitive("casesensitivefoo");
  EXPECT_STREQ(mixed.c_str(), "casesensitivefoo");
  EXPECT_NE(mixed.c_str(), plain.c_str());
  mixed.AssignCaseSensitive("");
  EXPECT_EQ(mixed.c_str(), GetEmptyFixedString().c_str());
}

TEST(QXFixedString, CountsFollowCopiesAssignmentsAndReleases) {
  QXFixedString text("CountedFoo");
  EXPECT_EQ(text.GetReferenceCount(), 1u);
  {
    QXFixedString copy(text);
    QXFixedString assigned;
    assigned = copy;
    EXPECT_EQ(text.GetReferenceCount(), 3u);
    // Self-assignment must neither drop nor add a reference: text, copy and assigned still make 3.
    assigned = assigned;
    EXPECT_EQ(text.GetReferenceCount(), 3u);
    assigned = assigned.c_str();  // text from the string itself
    EXPECT_EQ(text.GetReferenceCount(), 3u);
  }
  EXPECT_EQ(text.GetReferenceCount(), 1u);
  // This drops the last reference to "CountedFoo", so interning that text again starts from a
  // count of 1.
  text = "OtherFoo";
  QXFixedString revived("CountedFoo");
  EXPECT_EQ(revived.GetReferenceCount(), 1u);  // a new entry
}

TEST(QXFixedString, AnEntryReferencedThirtyTwoThousandSevenHundredSixtySevenTimesIsPermanent) {
  std::vector<QXFixedString> holders;
  // Reserving first keeps the vector from reallocating, so existing handles are not copied or
  // moved while the count climbs.
  holders.reserve(QXFixedString::kPermanentCount + 10);
  holders.emplace_back("PermanentFoo");
  const char* data = holders[0].c_str();
  // The loop stops with five more handles than kPermanentCount, so the count has to stay at its
  // limit instead of running past it.
  while (holders.size() < QXFixedString::kPermanentCount + 5) {
    holders.push_back(holders[0]);
  }
  EXPECT_EQ(holders[0].GetReferenceCount(), QXFixedString::kPermanentCount);
  // More handles are released here than the count ever showed. An ordinary entry would be gone;
  // this one must keep its address and its full count.
  holders.clear();
  QXFixedString again("permanentfoo");
  EXPECT_EQ(again.c_str(), data);
  EXPECT_EQ(again.GetReferenceCount(), QXFixedString::kPermanentCount);
}

TEST(QXFixedString, NullAndEmptyAreDifferent) {
  QXFixedString null(static_cast<const char*>(nullptr));
  EXPECT_TRUE(null.IsNull());
  EXPECT_FALSE(null == "");
  EXPECT_TRUE(null == static_cast<const char*>(nullptr));
  EXPECT_EQ(null.GetLength(), 0u);
  // A default-constructed string refers to the shared empty entry and is not null, so it equals ""
  // but not a null pointer.
  QXFixedString empty;
  EXPECT_EQ(empty.c_str(), GetEmptyFixedString().c_str());
  EXPECT_TRUE(empty == "");
  EXPECT_FALSE(empty == static_cast<const char*>(nullptr));
}

TEST(QXFixedString, HashIsCrc16ArcOverUpperCasedAscii) {
  uint32_t length = 0;
  // 0xBB3D is the standard check value of CRC-16/ARC for "123456789". The length comes back
  // through the second argument.
  EXPECT_EQ(QXFixedString::CalculateCaseSensitiveHash("123456789", length), 0xBB3Du);
  EXPECT_EQ(length, 9u);
  uint32_t upper = QXFixedString::CalculateCaseSensitiveHash("ABC", length);
  // Ignoring case means hashing the upper-cased text, so "aBc" gives the hash of "ABC" and
  // spellings that differ only in case meet in one bucket.
  EXPECT_EQ(QXFixedString::CalculateHash("aBc", length), upper);
  EXPECT_NE(QXFixedString::CalculateCaseSensitiveHash("aBc", length), upper);
}

TEST(QXFixedString, ConcurrentInterningGivesEveryThreadTheSameEntries) {
  constexpr int kThreads = 8;
  constexpr int kTexts = 500;
  // Each thread writes only its own slot and the outer vector never changes size while they run,
  // so the results need no lock.
  std::vector<std::vector<QXFixedString>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &results] {
      for (int round = 0; round < 4; ++round) {
        std::vector<QXFixedString> mine;
        for (int i = 0; i < kTexts; ++i) {
          std::string text = "ThreadText" + std::to_string(i);
          // Neighbouring threads ask for the same text in different case: for i = 0, thread 0 uses
          // upper case and thread 1 does not. Whichever comes first sets the spelling, so the
          // check below compares addresses, not characters.
          if ((i + t) % 2 == 0) {
            for (char& c : text) {
              c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
          }
          mine.emplace_back(text.c_str());
        }
        results[t] = mine;  // the previous round's handles are released
      }
    });
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
  for (int i = 0; i < kTexts; ++i) {
    for (int t = 1; t < kThreads; ++t) {
      ASSERT_EQ(results[t][i].c_str(), results[0][i].c_str()) << i;
    }
    // Four rounds in eight threads must balance out to one remaining handle per thread. A higher
    // count would mean that a release was lost, a lower one that an increment was.
    ASSERT_EQ(results[0][i].GetReferenceCount(), static_cast<uint32_t>(kThreads)) << i;
  }
}

TEST(QXFixedString, ArraysOfFixedStringsReleaseTheirElements) {
  QXFixedString text("ArrayElementFoo");
  {
    QXTArray<QXFixedString> array;
    for (int i = 0; i < 10; ++i) {
      array.Add(text);
    }
    // The argument interns to the entry already at index 0, so nothing is added. The temporary is
    // gone by the next line, leaving ten elements and text itself: 11.
    EXPECT_EQ(array.AddUnique(QXFixedString("ARRAYELEMENTFOO")), 0u);
    EXPECT_EQ(text.GetReferenceCount(), 11u);
    array.RemoveRange(0, 3);
    EXPECT_EQ(text.GetReferenceCount(), 8u);
    // Seven elements are left after the removal; the two that SetSize adds must be valid empty
    // strings, not raw memory.
    array.SetSize(9);
    EXPECT_EQ(array[8].c_str(), GetEmptyFixedString().c_str());
  }
  EXPECT_EQ(text.GetReferenceCount(), 1u);
}

// Texts of one bucket: each finds its own entry wherever it stands in the
// bucket, also after entries before and after it were released.
TEST(QXFixedString, TextsSharingABucketKeepTheirEntriesThroughReleases) {
  uint32_t length = 0;
  const uint32_t bucket = QXFixedString::CalculateHash("CrowdedBucket0", length);
  std::vector<std::string> texts = {"CrowdedBucket0"};
  // Numbers are tried until eight texts have the same hash as the first, which puts them all into
  // one bucket.
  for (uint32_t i = 1; texts.size() < 8; ++i) {
    const std::string text = "CrowdedBucket" + std::to_string(i);
    if (QXFixedString::CalculateHash(text.c_str(), length) == bucket) texts.push_back(text);
  }
  std::vector<QXFixedString> strings;
  for (const std::string& text : texts) strings.emplace_back(text.c_str());
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_STREQ(strings[i].c_str(), texts[i].c_str());
  // An upper-case text is linked right after the entry it matches ignoring
  // case; case-insensitive interning still finds the first-made entry.
  QXFixedString exact;
  exact.AssignCaseSensitive("CROWDEDBUCKET0");
  EXPECT_NE(exact.c_str(), strings[0].c_str());
  EXPECT_EQ(QXFixedString("crowdedbucket0").c_str(), strings[0].c_str());
  // Releasing the first, the middle and the last made.
  const char* kept[8];
  // These are bare addresses that hold no reference. Those of entries 0, 4 and 7 go stale with the
  // release below and are not compared afterwards.
  for (size_t i = 0; i < texts.size(); ++i) kept[i] = strings[i].c_str();
  for (size_t i : {size_t(0), size_t(4), size_t(7)}) strings[i] = QXFixedString();
  for (size_t i = 0; i < texts.size(); ++i) {
    const QXFixedString again(texts[i].c_str());
    if (i == 0) {
      // With the first entry gone, the upper-case one is the only match left for "CrowdedBucket0"
      // when case is ignored.
      EXPECT_EQ(again.c_str(), exact.c_str());
    } else if (i == 4 || i == 7) {
      EXPECT_EQ(again.GetReferenceCount(), 1u) << texts[i];
      EXPECT_STREQ(again.c_str(), texts[i].c_str());
    } else {
      EXPECT_EQ(again.c_str(), kept[i]) << texts[i];
      // One reference is the handle kept in strings, the other is again, which ends with each
      // pass.
      EXPECT_EQ(again.GetReferenceCount(), 2u) << texts[i];
    }
  }
  QXFixedString sameCase;
  sameCase.AssignCaseSensitive("CROWDEDBUCKET0");
  EXPECT_EQ(sameCase.c_str(), exact.c_str());
  EXPECT_EQ(exact.GetReferenceCount(), 2u);
}

TEST(QXFixedString, ManyShortAndLongTextsKeepTheirCharactersThroughReleasesInAnyOrder) {
  // Enough texts to fill several blocks of short entries in every part of the table.
  constexpr uint32_t kCount = 300000;
  std::vector<std::string> texts;
  texts.reserve(kCount);
  for (uint32_t i = 0; i < kCount; ++i) {
    // Every 97th text gets 300 more characters, so long entries are scattered among the short
    // ones.
    texts.push_back("ManyTexts" + std::to_string(i) + (i % 97 == 0 ? std::string(300, 'x') : std::string()));
  }
  std::vector<QXFixedString> strings;
  strings.reserve(kCount);
  for (const std::string& text : texts) strings.emplace_back(text.c_str());
  // Every other released, then every third of the rest, from the back.
  for (uint32_t i = 0; i < kCount; i += 2) strings[i] = QXFixedString();
  // The decrement inside the condition lets the unsigned index reach 0 without wrapping. After
  // both loops only indices such as 1, 5, 7 and 11 still hold their text, two in every six.
  for (uint32_t i = kCount; i-- > 0;) {
    if (i % 3 == 0) strings[i] = QXFixedString();
  }
  for (uint32_t i = 0; i < kCount; ++i) {
    if (i % 2 != 0 && i % 3 != 0) {
      ASSERT_STREQ(strings[i].c_str(), texts[i].c_str());
      ASSERT_EQ(strings[i].GetLength(), texts[i].size());
      ASSERT_EQ(QXFixedString(texts[i].c_str()).c_str(), strings[i].c_str());
    } else {
      // A released text is made again while the survivors stay in place; a count of 1 shows that
      // no old reference was left on it.
      strings[i] = texts[i].c_str();
      ASSERT_EQ(strings[i].GetReferenceCount(), 1u);
    }
  }
  // Checked once more after refilling, because a new entry placed over a live one would show only
  // now.
  for (uint32_t i = 0; i < kCount; ++i) ASSERT_STREQ(strings[i].c_str(), texts[i].c_str());
  strings.clear();
  // All released: the texts are made afresh.
  EXPECT_EQ(QXFixedString(texts[1].c_str()).GetReferenceCount(), 1u);
}

TEST(QXFixedString, ATextInternedForAMomentLeavesNoSpaceBehind) {
  const QXFixedString held("MomentaryHeld");
  const char* first = nullptr;
  {
    const QXFixedString moment("MomentaryText");
    // Only the address outlives this scope. It is compared later but never read through, since its
    // entry may be gone by then.
    first = moment.c_str();
  }
  // Made again right away, the entry takes the same place.
  const QXFixedString again("MomentaryText");
  EXPECT_EQ(again.c_str(), first);
  EXPECT_STREQ(held.c_str(), "MomentaryHeld");
}

TEST(QXFixedString, ThreadsMakingAndReleasingTextsLeaveEveryLiveEntryIntact) {
  constexpr int kThreads = 4;
  constexpr uint32_t kPerThread = 20000;
  std::vector<std::thread> threads;
  // One counter per thread, so the increments do not race; they are read only after the joins.
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      std::vector<QXFixedString> kept;
      for (uint32_t i = 0; i < kPerThread; ++i) {
        const std::string text = "Threaded" + std::to_string(t) + "_" + std::to_string(i);
        QXFixedString made(text.c_str());
        // One text in four stays alive and the others die at the end of their pass, so making and
        // releasing keep alternating around the kept entries.
        if (i % 4 == 0) kept.push_back(made);
        // A text shared by all threads, made and released over and over.
        QXFixedString shared(("SharedThreadText" + std::to_string(i % 64)).c_str());
        if (std::string(made.c_str()) != text) ++failures[t];
      }
      for (uint32_t i = 0; i < kept.size(); ++i) {
        // The kept string at index i was made in pass i * 4; index 3, for example, must read "_12"
        // at its end.
        if (std::string(kept[i].c_str()) != "Threaded" + std::to_string(t) + "_" + std::to_string(i * 4)) ++failures[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
}

// Entries of every length (short ones packed together, long ones in blocks of
// their own) keep their texts while others around them come and go.
TEST(QXFixedString, EntriesOfEveryLengthKeepTheirTextsWhileOthersAreReleased) {
  std::vector<std::string> texts;
  for (size_t length : {size_t(1), size_t(7), size_t(9), size_t(100), size_t(4095), size_t(4096), size_t(70000)}) {
    for (int i = 0; i < 300; ++i) {
      std::string text = "Packed" + std::to_string(length) + "_" + std::to_string(i);
      // The text is padded but never cut: for length 1, "Packed1_0" stays whole, so its number
      // still tells it from the others.
      text.resize(length < text.size() ? text.size() : length, char('a' + i % 26));
      texts.push_back(text);
    }
  }
  std::vector<QXFixedString> strings;
  for (const std::string& text : texts) strings.emplace_back(text.c_str());
  // Every other one goes; the rest still read as made, and interning them again finds them.
  for (size_t i = 0; i < strings.size(); i += 2) strings[i] = QXFixedString(nullptr);
  for (size_t i = 1; i < strings.size(); i += 2) {
    ASSERT_STREQ(strings[i].c_str(), texts[i].c_str()) << i;
    EXPECT_EQ(strings[i].GetLength(), texts[i].size());
    EXPECT_EQ(QXFixedString(texts[i].c_str()), strings[i]);
    // The temporary in the comparison above has already been destroyed, so only the handle in
    // strings counts.
    EXPECT_EQ(strings[i].GetReferenceCount(), 1u);
  }
}

TEST(QXTScatterTable, AHashedInsertionMovesANewKeyInAndLeavesAPresentOneWithItsEntry) {
  using FixedStringTable = QXTScatterTable<QXFixedString, uint32_t>;
  using Policy = QXTScatterTableDefaultHashPolicy<QXFixedString>;
  FixedStringTable table;  // no entry array yet: the insertion grows it
  const QXFixedString held("ScatterTableHashedKey");
  QXFixedString moved = held;
  ASSERT_TRUE(table.InsertHashed(Policy::Hash(moved), std::move(moved), 1));
  // Moving hands the reference over and leaves the source null, so the count is held plus the
  // table's entry.
  EXPECT_TRUE(moved.IsNull());
  EXPECT_EQ(held.GetReferenceCount(), 2u);  // the table's entry took the moved reference
  QXFixedString again = held;
  ASSERT_TRUE(table.InsertHashed(Policy::Hash(again), std::move(again), 2));
  EXPECT_EQ(again, held);  // a present key: only the value changes
  // Because the key was present, again keeps its own reference: held, the table's entry and again
  // make 3.
  EXPECT_EQ(held.GetReferenceCount(), 3u);
  uint32_t value = 0;
  EXPECT_TRUE(table.Lookup(held, value));
  EXPECT_EQ(value, 2u);
  EXPECT_EQ(table.GetCount(), 1u);
  for (uint32_t i = 0; i < 40; ++i) {
    QXFixedString key(("ScatterTableHashedKey" + std::to_string(i)).c_str());
    const uint32_t hash = Policy::Hash(key);
    ASSERT_TRUE(table.InsertHashed(hash, std::move(key), i + 10));
  }
  EXPECT_EQ(table.GetCount(), 41u);
  // The lower-case text interns to the entry that the table still holds, so it finds key 39, whose
  // value is 39 + 10.
  EXPECT_TRUE(table.Lookup(QXFixedString("scattertablehashedkey39"), value));
  EXPECT_EQ(value, 49u);
}
