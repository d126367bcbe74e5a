// The local workshop behind the Steam API layer: the store client runs only
// over its folder, names that are not plain file names are refused, the cloud
// keeps its quota, call results reach their receiver once through the pump
// (and are dropped without one), and titles in use refuse publishing and
// updating with 14.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Platform/Steam/SteamAPI.h"
#include "Platform/Steam/SteamLocalWorkshop.h"
#include "Platform/Steam/SteamRemoteStorage.h"

namespace {

// Gives each test an emptied workshop folder with a quota of 1000 bytes. SetUp has to set the
// folder before SteamAPI_Init, which fails without one, and can fetch the storage interface only
// after that. TearDown shuts the API down before it clears the folder setting and deletes the
// files.
class SteamLocalWorkshopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder.
    m_folder = std::filesystem::temp_directory_path() / ("tarnwick-workshop-" + std::to_string(getpid()));
    // A process id can come round again, so leftovers of an earlier run are removed first. The
    // overload with an error code reports a failure there instead of throwing.
    std::filesystem::remove_all(m_folder, m_error);
    SteamLocalWorkshop::SetFolder(m_folder.string(), 1000);
    ASSERT_TRUE(SteamAPI_Init());
    m_storage = SteamRemoteStorage();
    ASSERT_NE(m_storage, nullptr);
  }
  void TearDown() override {
    SteamAPI_Shutdown();
    SteamLocalWorkshop::SetFolder("");
    std::filesystem::remove_all(m_folder, m_error);
  }
  // A receiver of one result kind that keeps what it got.
  template <class Result>
  struct Receiver {
    // Wait binds the slot to this object's address, so a Receiver has to stay in place while a
    // call is pending.
    CCallResult<Receiver, Result> m_slot;
    std::vector<Result> m_results;
    void OnResult(Result* result, bool ioFailure) {
      EXPECT_FALSE(ioFailure);
      // Stores a copy, so the test can read the result long after the callback has returned.
      m_results.push_back(*result);
    }
    void Wait(SteamAPICall_t call) { m_slot.Set(call, this, &Receiver::OnResult); }
  };
  // Starts a publication and returns its call handle; the outcome arrives only when
  // SteamAPI_RunCallbacks hands it to a Receiver. The tags and the app number 7 are fixed here
  // because the publishing test reads them back from the stored item.
  SteamAPICall_t Publish(const char* file, const char* title) {
    const char* tags[] = {"Books", "UI"};
    SteamParamStringArray_t array;
    array.m_ppStrings = tags;
    array.m_nNumStrings = 2;
    return m_storage->PublishWorkshopFile(file, "", 7, title, "About it", k_ERemoteStoragePublishedFileVisibilityPublic,
                                          &array, k_EWorkshopFileTypeCommunity);
  }

  std::filesystem::path m_folder;
  std::error_code m_error;
  ISteamRemoteStorage* m_storage = nullptr;
};

TEST(SteamLocalWorkshopOff, WithoutAFolderTheStoreClientDoesNotStart) {
  SteamLocalWorkshop::SetFolder("");
  EXPECT_FALSE(SteamAPI_Init());
  // After a failed start both getters are expected to give null, so a caller can test the pointer
  // alone.
  EXPECT_EQ(SteamUser(), nullptr);
  EXPECT_EQ(SteamRemoteStorage(), nullptr);
}

TEST_F(SteamLocalWorkshopTest, NamesThatAreNotPlainFileNamesAreRefused) {
  // Covers the empty name, both dot names, both kinds of slash, a colon and a control character.
  const char* refused[] = {"", ".", "..", "../escape.twm", "sub/file.twm", "sub\\file.twm", "c:file", "line\nbreak"};
  for (const char* name : refused) {
    EXPECT_FALSE(SteamLocalWorkshop::IsPlainFileName(name)) << name;
    // The write itself must refuse the name too, not only the helper that judges it.
    EXPECT_FALSE(m_storage->FileWrite(name, "x", 1)) << name;
  }
  // The two sides of the length limit: 260 characters are refused, 259 still pass.
  EXPECT_FALSE(SteamLocalWorkshop::IsPlainFileName(std::string(260, 'a').c_str()));
  EXPECT_TRUE(SteamLocalWorkshop::IsPlainFileName(std::string(259, 'a').c_str()));
  EXPECT_FALSE(std::filesystem::exists(m_folder / "escape.twm"));
  EXPECT_EQ(m_storage->GetFileCount(), 0);
}

TEST_F(SteamLocalWorkshopTest, TheCloudKeepsItsQuotaAndAReplacedFileGivesItsRoomBack) {
  const std::string bytes(600, 'm');
  ASSERT_TRUE(m_storage->FileWrite("mod.twm", bytes.data(), 600));
  uint64_t total = 0, available = 0;
  ASSERT_TRUE(m_storage->GetQuota(&total, &available));
  EXPECT_EQ(total, 1000u);
  // 1000 bytes of quota less the 600 just written.
  EXPECT_EQ(available, 400u);
  // 600 more bytes do not fit into the remaining 400, so the write must fail as a whole.
  EXPECT_FALSE(m_storage->FileWrite("other.jpg", bytes.data(), 600));
  // Passes only if the old 600 bytes are given back before the new ones are counted; added on top
  // they would need 1200 of 1000.
  EXPECT_TRUE(m_storage->FileWrite("mod.twm", bytes.data(), 600));
  int32_t size = 0;
  EXPECT_STREQ(m_storage->GetFileNameAndSize(0, &size), "mod.twm");
  EXPECT_EQ(size, 600);
  // Index 1 is past the end, which also shows that the refused other.jpg left no entry behind.
  EXPECT_EQ(m_storage->GetFileNameAndSize(1, &size), nullptr);
  EXPECT_TRUE(m_storage->FilePersisted("mod.twm"));
  EXPECT_TRUE(m_storage->FileDelete("mod.twm"));
  EXPECT_FALSE(m_storage->FilePersisted("mod.twm"));
  EXPECT_FALSE(m_storage->FileDelete("mod.twm"));
}

TEST_F(SteamLocalWorkshopTest, AResultReachesItsReceiverOnceThroughThePumpAndIsDroppedWithoutOne) {
  ASSERT_TRUE(m_storage->FileWrite("mod.twm", "abc", 3));
  Receiver<RemoteStorageFileShareResult_t> receiver;
  receiver.Wait(m_storage->FileShare("mod.twm"));
  // The call has been made, but its result waits for the pump: the slot is active and nothing has
  // been received yet.
  EXPECT_TRUE(receiver.m_slot.IsActive());
  EXPECT_TRUE(receiver.m_results.empty());
  SteamAPI_RunCallbacks();
  ASSERT_EQ(receiver.m_results.size(), 1u);
  EXPECT_EQ(receiver.m_results[0].m_eResult, k_EResultOK);
  EXPECT_STREQ(receiver.m_results[0].m_rgchFilename, "mod.twm");
  EXPECT_FALSE(receiver.m_slot.IsActive());
  // A second pump must not deliver the same result again, so the count stays at 1.
  SteamAPI_RunCallbacks();
  EXPECT_EQ(receiver.m_results.size(), 1u);
  // A slot set again lets the earlier call go: only the later one arrives.
  receiver.Wait(m_storage->FileShare("mod.twm"));
  // Replaces the call set one line above before the pump runs. Two results in total, the second
  // being "file not found", prove that the replaced call never arrived.
  receiver.Wait(m_storage->FileShare("missing.twm"));
  SteamAPI_RunCallbacks();
  ASSERT_EQ(receiver.m_results.size(), 2u);
  EXPECT_EQ(receiver.m_results[1].m_eResult, k_EResultFileNotFound);
  // The result that lost its receiver must be discarded as well, not kept in the queue.
  EXPECT_EQ(SteamAPIInternal::GetPendingCallResultCount(), 0u);
  // The shared copy keeps the bytes it was shared with.
  Receiver<RemoteStorageDownloadUGCResult_t> download;
  // Requested before the file is overwritten but delivered after it. Getting 3 bytes, "abc", and
  // not the 7 of "changed" shows that the handle refers to the shared copy.
  download.Wait(m_storage->UGCDownload(receiver.m_results[0].m_hFile, 0));
  ASSERT_TRUE(m_storage->FileWrite("mod.twm", "changed", 7));
  SteamAPI_RunCallbacks();
  ASSERT_EQ(download.m_results.size(), 1u);
  EXPECT_EQ(download.m_results[0].m_nSizeInBytes, 3);
  char bytes[8] = "";
  EXPECT_EQ(m_storage->UGCRead(download.m_results[0].m_hFile, bytes, 8, 0, k_EUGCRead_ContinueReadingUntilFinished), 3);
  // The length is passed explicitly because the read returns a byte count, not a terminated
  // string.
  EXPECT_EQ(std::string(bytes, 3), "abc");
}

TEST_F(SteamLocalWorkshopTest, PublishingAndUpdatingRefuseATitleInUseWith14) {
  ASSERT_TRUE(m_storage->FileWrite("first.twm", "1", 1));
  ASSERT_TRUE(m_storage->FileWrite("second.twm", "2", 1));
  Receiver<RemoteStoragePublishFileResult_t> published;
  published.Wait(Publish("first.twm", "First"));
  // The receiver has a single slot, so each publication is pumped before the next Wait; otherwise
  // the earlier result would be dropped.
  SteamAPI_RunCallbacks();
  published.Wait(Publish("second.twm", "First"));
  SteamAPI_RunCallbacks();
  published.Wait(Publish("second.twm", "Second"));
  SteamAPI_RunCallbacks();
  ASSERT_EQ(published.m_results.size(), 3u);
  EXPECT_EQ(published.m_results[0].m_eResult, k_EResultOK);
  EXPECT_EQ(published.m_results[1].m_eResult, k_EResultDuplicateName);
  EXPECT_EQ(published.m_results[2].m_eResult, k_EResultOK);
  const std::vector<SteamWorkshopItem> items = SteamLocalWorkshop::Get()->ReadItems();
  // Two items after three attempts: the refused publication must not leave an item behind.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].m_tags, (std::vector<std::string>{"Books", "UI"}));
  EXPECT_EQ(items[0].m_consumerApp, 7u);
  // The second item cannot take the first one's title; its own is fine.
  Receiver<RemoteStorageUpdatePublishedFileResult_t> updated;
  // Both rounds update the second item. "First" belongs to the other item and is refused; "Second
  // renamed" is free and goes through.
  for (const char* title : {"First", "Second renamed"}) {
    const PublishedFileUpdateHandle_t update = m_storage->CreatePublishedFileUpdateRequest(items[1].m_id);
    ASSERT_TRUE(m_storage->UpdatePublishedFileTitle(update, title));
    updated.Wait(m_storage->CommitPublishedFileUpdate(update));
    SteamAPI_RunCallbacks();
  }
  ASSERT_EQ(updated.m_results.size(), 2u);
  EXPECT_EQ(updated.m_results[0].m_eResult, k_EResultDuplicateName);
  EXPECT_EQ(updated.m_results[1].m_eResult, k_EResultOK);
  SteamWorkshopItem second;
  // Reads the item again, since the list above was taken before the updates. Only the title was
  // set in the request, so the description given at publishing must survive.
  ASSERT_TRUE(SteamLocalWorkshop::Get()->ReadItem(items[1].m_id, &second));
  EXPECT_EQ(second.m_title, "Second renamed");
  EXPECT_EQ(second.m_description, "About it");
}

}  // namespace
