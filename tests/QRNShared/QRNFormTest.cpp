/*
 * Checks how forms register themselves under their ID and editor ID, and how their files, flags,
 * stamps and revisions behave. The two maps are shared by the whole process: they appear with the
 * first live form, are freed with the last, and a form's destructor takes its entries out. Scopes
 * and resets in the tests therefore decide what a lookup may find. A DataHandlerScope supplies the
 * data handler that numbers new forms from a given start; without one they keep ID 0. Tests that
 * change static or per-thread state put it back by hand.
 */
#include "QRNShared/QRNForms/QRNForm.h"

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/World/QRNImageSpaceModifier.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/QRNFileArray.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingTable.h"

// In a fresh run of the program (a death test of the "threadsafe" style starts
// one), once the forms that start-up made (the game settings, which otherwise
// live as long as the program, and the image space modifier) are gone.
TEST(QRNForm, TheFirstFormCreatesTheMapsAndTheLastOneFreesThem) {
  // The "threadsafe" style runs the program again for the child, so forms left alive by earlier
  // tests are not there to disturb the count.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto check = [] {
    // Start-up's own modifier and game settings go first: then no form is left.
    QRNImageSpaceModifier::DestroyStaticModifier();
    ReleaseGameSettingTables();
    DialogueSubtypeTable::ReleaseTopicSubtypeSettingNames();
    // A failed EXPECT inside the child would not reach the parent's results. The failures are
    // collected as text instead, written to stderr, and turned into the exit code that the parent
    // checks.
    std::string wrong;
    const auto expect = [&wrong](bool holds, const char* what) {
      if (!holds) wrong += std::string(what) + "\n";
    };
    expect(QRNForm::GetLiveFormCount() == 0u, "no form lives at the start");
    expect(!QRNForm::HasFormMaps(), "no maps at the start");
    // The second round shows that the maps can be made anew after they were freed, and that the
    // live count really went back to zero.
    for (int round = 0; round < 2; ++round) {
      auto first = std::make_unique<QRNForm>();
      auto second = std::make_unique<QRNForm>();
      expect(QRNForm::HasFormMaps(), "the first form made the maps");
      expect(QRNForm::GetLiveFormCount() == 2u, "two forms live");
      first.reset();
      expect(QRNForm::HasFormMaps(), "the maps stay while a form lives");
      second.reset();
      expect(!QRNForm::HasFormMaps(), "the last form freed the maps");
      // With the maps gone, both lookups must answer null and not reach into freed memory.
      expect(QRNForm::LookupByID(0x800) == nullptr, "no form by ID");
      expect(QRNForm::LookupByEditorID("Anything") == nullptr, "no form by editor ID");
    }
    std::fputs(wrong.c_str(), stderr);
    std::exit(wrong.empty() ? 0 : 1);
  };
  EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "");
}

TEST(QRNForm, WithoutADataHandlerANewFormHasNoIDNoFileAndNoStamp) {
  QRNForm form;
  EXPECT_EQ(form.GetFormID(), 0u);
  EXPECT_EQ(form.GetFileList(), nullptr);
  EXPECT_EQ(form.GetStamp(), 0u);
  EXPECT_EQ(form.GetFlags(), QRNForm::kFlagInitialized);
  EXPECT_EQ(form.GetFormType(), kFormTypeNONE);
  EXPECT_EQ(form.GetDialogReady(), 1);
  EXPECT_EQ(form.GetRevision(), 0);
  EXPECT_STREQ(form.GetFormEditorID(), "");
  // A form with ID 0 is alive at this point, yet the lookup finds nothing: 0 means "no ID" and is
  // not entered in the map.
  EXPECT_EQ(QRNForm::LookupByID(0), nullptr);
}

TEST(QRNForm, ADataHandlerGivesNewFormsTheNextFreeIDAboveTheBuiltInForms) {
  QRNFile plugin("Plugin.qdp", "");
  DataHandlerScope handler(0x000005);
  handler->SetActiveFile(&plugin);
  QRNForm first;
  // The scope started its counter at 5, so 0x800 shows that the number came from the active file.
  EXPECT_EQ(first.GetFormID(), 0x800u);
  EXPECT_EQ(QRNForm::LookupByID(0x800), &first);
  EXPECT_EQ(first.GetFile(0), &plugin);
  EXPECT_NE(first.GetStamp() & 0xFFFF, 0u);  // day and month count of today
  handler->SetActiveFile(nullptr);  // without an active file the handler's own counter gives the IDs
  handler->SetNextID(0x01000900);
  QRNForm second;
  EXPECT_EQ(second.GetFormID(), 0x01000900u);
  QRNForm third;  // the counter moved on
  EXPECT_EQ(third.GetFormID(), 0x01000901u);
  EXPECT_EQ(QRNForm::LookupByID(0x01000901), &third);
}

TEST(QRNForm, AFormBuiltFromARecordOrDuringALoadTakesNoIDOfItsOwn) {
  DataHandlerScope handler(0x1000);
  // The mark belongs to the thread and stays set until it is cleared, so it must be reset before a
  // form is expected to get an ID again.
  FormThreadMarks::Get().m_constructingFromRecord = true;
  {
    QRNForm form;
    EXPECT_EQ(form.GetFormID(), 0u);
  }
  FormThreadMarks::Get().m_constructingFromRecord = false;
  handler->SetLoadingFiles(true);
  {
    QRNForm form;
    EXPECT_EQ(form.GetFormID(), 0u);
  }
  handler->SetLoadingFiles(false);
  QRNForm form;
  // The first number of the counter is still free: the two forms above did not use one up.
  EXPECT_EQ(form.GetFormID(), 0x1000u);
}

TEST(QRNForm, GetFileClampsItsIndexToTheLastFile) {
  QRNFile a("A.qdm", "");
  QRNFile b("B.qdp", "");
  QRNFile c("C.qdp", "");
  QRNForm form;
  EXPECT_EQ(form.GetFile(0), nullptr);
  form.AddFile(&a);
  form.AddFile(&b);
  form.AddFile(&c);
  struct Case {
    int32_t index;
    QRNFile* expected;
  };
  // With three files the last index is 2. Indices 3 and 7 lie past it, and -1 is treated the same
  // way, so all three give the last file.
  const Case cases[] = {{0, &a}, {1, &b}, {2, &c}, {3, &c}, {7, &c}, {-1, &c}};
  for (const Case& item : cases) EXPECT_EQ(form.GetFile(item.index), item.expected) << item.index;
  EXPECT_EQ(form.GetLastFile(), &c);
  form.AddFile(nullptr);  // drops the last entry
  EXPECT_EQ(form.GetLastFile(), &b);
  form.ClearFileList();
  // An empty list has no last file to clamp to, so the result is null.
  EXPECT_EQ(form.GetFile(-1), nullptr);
}

TEST(QRNForm, AddingAMasterKeepsOnlyTheMastersAndAReplacedFileStandsForItsReplacement) {
  QRNFile masterA("A.qdm", "");
  QRNFile plugin("P.qdp", "");
  QRNFile masterB("B.qdm", "");
  QRNFile newer("B2.qdm", "");
  masterA.SetStateFlags(0x1);
  masterB.SetStateFlags(0x1);
  newer.SetStateFlags(0x1);
  masterB.SetReplacedBy(&newer);
  QRNForm form;
  form.AddFile(&masterA);
  form.AddFile(&plugin);
  form.AddFile(&masterB);
  // Three files were added but two remain: masterB, being a master, pushed the plugin out of the
  // list, while masterA stayed.
  ASSERT_EQ(form.GetFileList()->GetCount(), 2u);
  EXPECT_EQ(form.GetFile(0), &masterA);
  EXPECT_EQ(form.GetFile(1), &newer);
  EXPECT_EQ(form.GetFirstMasterFile(), &masterA);
  EXPECT_EQ(form.GetLastMasterFile(), &newer);
  DataHandlerScope handler;
  // While the handler is autosaving, AddFile leaves the list alone. Otherwise the plugin would be
  // the third entry.
  handler->SetAutosaving(true);
  form.AddFile(&plugin);
  EXPECT_EQ(form.GetFileList()->GetCount(), 2u);
  handler->SetAutosaving(false);
}

TEST(QRNForm, TheNavMeshImportOptionReadsAndWritesBits26And27And30) {
  struct Case {
    uint32_t bits;
    uint32_t option;
  };
  // The bits are not independent. Bits 26 and 27 together mean 4, and bit 26 wins over bit 30, so
  // that pair reads as 2.
  const Case reads[] = {
      {0, 0}, {1u << 27, 1}, {1u << 26, 2}, {1u << 30, 3}, {(1u << 26) | (1u << 27), 4}, {(1u << 26) | (1u << 30), 2}};
  QRNForm form;
  for (const Case& c : reads) {
    form.SetFlags(QRNForm::kFlagInitialized | c.bits);
    EXPECT_EQ(form.GetNavMeshImportOption(), c.option) << c.bits;
  }
  const Case writes[] = {{1u << 27, 1}, {1u << 26, 2}, {1u << 30, 3}, {(1u << 26) | (1u << 27), 4}, {0, 0}, {0, 9}};
  for (const Case& c : writes) {
    // Each write starts with bit 30 set, so an option that does not use it must clear it, and the
    // unrelated bit 0x10 must survive. An unknown option such as 9 clears all three bits, just as
    // 0 does.
    form.SetFlags(QRNForm::kFlagInitialized | (1u << 30) | 0x10);
    form.SetNavMeshImportOption(c.option);
    EXPECT_EQ(form.GetFlags(), QRNForm::kFlagInitialized | 0x10 | c.bits) << c.option;
  }
}

TEST(QRNForm, RevisionsWrapWithinSixteenValues) {
  QRNForm form;
  // A new form has revision 0, and the one before it wraps to 15.
  EXPECT_EQ(form.GetPreviousRevision(), 15);
  form.SetRevision(15);
  EXPECT_EQ(form.IncrementRevision(), 0);
  EXPECT_EQ(form.DecrementRevision(), 15);
  EXPECT_EQ(form.GetPreviousRevision(), 14);
  form.SetRevision(4);
  EXPECT_EQ(form.IncrementRevision(), 5);
}

TEST(QRNForm, TheStampDateReadsMonthCountsOverTenYears) {
  struct Case {
    uint32_t monthCount;
    uint32_t month;
    uint32_t year;
  };
  // Counts 13 to 132 cover January 2004 to December 2013: the year is 2003 + (count - 1) / 12, the
  // month the remainder plus one. For 30 that is 29 / 12 = 2 with remainder 5, so June 2005. The
  // counts 5 and 0 lie below that range and are expected in 2011, with 0 read as month 12.
  const Case cases[] = {{24, 12, 2004}, {13, 1, 2004}, {5, 5, 2011}, {132, 12, 2013}, {0, 12, 2011}, {30, 6, 2005}};
  QRNForm form;
  for (const Case& c : cases) {
    // The day fills the low byte and the month count the next one; the top byte is set to show
    // that the date ignores it. A count of 24 gives 0x07001815.
    form.SetStamp(0x07000000 | c.monthCount << 8 | 21);
    EXPECT_EQ(form.GetCheckOutDay(), 21u);
    EXPECT_EQ(form.GetCheckOutMonth(), c.month) << c.monthCount;
    EXPECT_EQ(form.GetCheckOutYear(), c.year) << c.monthCount;
  }
}

TEST(QRNForm, FlagQueriesAndSettersUseTheirBits) {
  QRNForm form;
  // The stored bit has the opposite sense of the query: set, it means "not on the local map", so a
  // form without it is shown.
  EXPECT_TRUE(form.IsShownOnLocalMap());
  form.SetShownOnLocalMap(false);
  EXPECT_EQ(form.GetFlags() & QRNForm::kFlagNotOnLocalMap, QRNForm::kFlagNotOnLocalMap);
  form.SetShownOnLocalMap(true);
  EXPECT_TRUE(form.IsShownOnLocalMap());
  form.SetFlagBit6(true);
  form.SetFlagBit25(true);
  form.SetInitialized(false);
  EXPECT_TRUE(form.IsFlagBit6Set());
  EXPECT_TRUE(form.IsFlagBit25Set());
  EXPECT_FALSE(form.IsInitialized());
  EXPECT_FALSE(form.IsFlagBit7Set());  // only statics answer bit 7
  // The bit is stored, as the 0x80 in the flags below shows, but a plain form still answers false
  // when asked about it.
  form.SetFlagBit7(true);
  EXPECT_FALSE(form.IsFlagBit7Set());
  form.SetFlagBit31(true);
  EXPECT_EQ(form.GetFlags(), 0x80000000u | 0x2000000u | 0x80u | 0x40u);
  char description[64];
  form.SetFormType(kFormTypeWEAP);
  EXPECT_TRUE(form.SetEditorID("IronDagger"));
  form.GetDescription(description, sizeof(description));
  EXPECT_STREQ(description, "WEAP Form 'IronDagger' (00000000)");
}

// ---- Identity -------------------------------------------------------------------

TEST(QRNFormIdentity, EditorIDsKeepOnlyLettersDigitsUnderscoreAmpersandAndPercent) {
  struct Case {
    const char* text;
    const char* stored;
  };
  // Filtering goes byte by byte, so both the lone 0xE9 and the two-byte sequence 0xC3 0xA9 vanish.
  // The final "e" is written as \x65 because a hex escape takes in every hex digit after it, and a
  // plain "e" would become part of \xA9.
  const Case cases[] = {
      {"Iron Dagger!", "IronDagger"}, {"A_b&c%9", "A_b&c%9"}, {"\xE9p\xC3\xA9\x65", "pe"}, {"  ", ""}, {"x\ty", "xy"}};
  for (const Case& c : cases) {
    QRNForm form;
    form.SetEditorID(c.text);
    EXPECT_STREQ(form.GetFormEditorID(), c.stored);
  }
  char text[] = "no change";
  // The text is filtered in place, hence the writable arrays, and the result tells whether
  // anything was removed.
  EXPECT_TRUE(QRNForm::FilterEditorID(text));
  char clean[] = "clean";
  EXPECT_FALSE(QRNForm::FilterEditorID(clean));
}

TEST(QRNFormIdentity, ATakenEditorIDGetsTheFirstFreeDuplicateNumber) {
  FatalCapture capture;
  DataHandlerScope handler(0x2000);
  QRNForm first;
  QRNForm second;
  QRNForm third;
  first.SetFormType(kFormTypeWEAP);
  second.SetFormType(kFormTypeARMO);
  EXPECT_TRUE(first.SetEditorID("Sword"));
  EXPECT_TRUE(second.SetEditorID("Sword"));
  EXPECT_TRUE(third.SetEditorID("sword"));
  EXPECT_STREQ(second.GetFormEditorID(), "SwordDUPLICATE000");
  // Names are compared without regard to case. For the third form both "sword" and
  // "swordDUPLICATE000" are taken, so it gets 001, with its own spelling in front of the suffix.
  EXPECT_STREQ(third.GetFormEditorID(), "swordDUPLICATE001");
  EXPECT_EQ(QRNForm::LookupByEditorID("SWORD"), &first);
  EXPECT_EQ(QRNForm::LookupByEditorID("SwordDuplicate000"), &second);
  EXPECT_EQ(QRNForm::LookupByEditorID(QXFixedString("sworddUPLICATE001")), &third);
  EXPECT_EQ(capture.Count("Editor ID 'Sword' for ARMO (00002001) is not unique, previous object (00002000) is type "
                          "WEAP. Editor ID will be set to 'SwordDUPLICATE000'.",
                          int(WarningCategory::Editor)),
            1);
  EXPECT_EQ(capture.Count("Editor ID will be set to 'swordDUPLICATE001'."), 1);
}

TEST(QRNFormIdentity, AChangeOfCaseOnlyIsRefusedAndAnEmptyEditorIDLeavesTheMap) {
  QRNForm form;
  EXPECT_TRUE(form.SetEditorID("GoldCoin"));
  EXPECT_FALSE(form.SetEditorID("GOLDCOIN"));
  EXPECT_STREQ(form.GetFormEditorID(), "GoldCoin");
  // The comparison comes after filtering: "Gold Coin" loses its space and equals the present ID,
  // so nothing changes and false is returned.
  EXPECT_FALSE(form.SetEditorID("Gold Coin"));  // the same after filtering
  EXPECT_TRUE(form.SetEditorID("Silver"));
  EXPECT_EQ(QRNForm::LookupByEditorID("GoldCoin"), nullptr);
  EXPECT_EQ(QRNForm::LookupByEditorID("silver"), &form);
  // Clearing counts as a change and returns true. The old entry goes and no entry for the empty
  // string takes its place.
  EXPECT_TRUE(form.SetEditorID(""));
  EXPECT_EQ(QRNForm::LookupByEditorID("Silver"), nullptr);
  EXPECT_EQ(QRNForm::LookupByEditorID(""), nullptr);
  EXPECT_EQ(QRNForm::LookupByEditorID(static_cast<const char*>(nullptr)), nullptr);
}

// Shared strings ignore letter case and keep the first spelling made; an
// editor ID keeps its own, so a record saves back the bytes it was read with.
TEST(QRNFormIdentity, AnEditorIDKeepsItsLetterCaseWhenAnotherSpellingWasSharedFirst) {
  // Kept alive through the whole test, so the shared string with the capital spelling exists
  // before, during and after the form's use of the name.
  const QXFixedString earlier("OLDLANTERN");
  {
    QRNForm form;
    EXPECT_TRUE(form.SetEditorID("OldLantern"));
    EXPECT_STREQ(form.GetFormEditorID(), "OldLantern");
    EXPECT_STREQ(earlier.c_str(), "OLDLANTERN");
    EXPECT_EQ(QRNForm::LookupByEditorID("oldlantern"), &form);
    EXPECT_EQ(QRNForm::LookupByEditorID(form.GetEditorID()), &form);
    EXPECT_EQ(QRNForm::LookupByEditorID(earlier), &form);
    QRNForm second;
    EXPECT_TRUE(second.SetEditorID("oldLANTERN"));
    EXPECT_STREQ(second.GetFormEditorID(), "oldLANTERNDUPLICATE000");
    // The form's own spelling is different, but a change of case alone is still refused, so
    // "OldLantern" stays.
    EXPECT_FALSE(form.SetEditorID("OLDLANTERN"));
    EXPECT_STREQ(form.GetFormEditorID(), "OldLantern");
    // Renaming away and back shows that the entry is removed and made again even though another
    // spelling of the same name is still shared.
    EXPECT_TRUE(form.SetEditorID("NewLantern"));
    EXPECT_EQ(QRNForm::LookupByEditorID("OldLantern"), nullptr);
    EXPECT_TRUE(form.SetEditorID("OldLantern"));
  }
  // Destroyed, the form leaves no entry behind under either spelling.
  EXPECT_EQ(QRNForm::LookupByEditorID("OldLantern"), nullptr);
  EXPECT_EQ(QRNForm::LookupByEditorID(earlier), nullptr);
}

TEST(QRNFormIdentity, FormsAreFoundByIDUntilTheyAreDestroyedOrMadeTemporary) {
  DataHandlerScope handler(0x3000);
  auto form = std::make_unique<QRNForm>();
  form->SetEditorID("Lantern");
  EXPECT_EQ(QRNForm::LookupByID(0x3000), form.get());
  form.reset();
  EXPECT_EQ(QRNForm::LookupByID(0x3000), nullptr);
  QRNForm keeper;  // keeps the maps alive
  QRNForm working;
  working.SetEditorID("Working");
  // Read before MakeTemporary, so that the lookup afterwards uses the number the form was mapped
  // under.
  const uint32_t workingID = working.GetFormID();
  working.MakeTemporary();
  EXPECT_TRUE(working.IsTemporary());
  EXPECT_EQ(QRNForm::LookupByID(workingID), nullptr);
  EXPECT_EQ(QRNForm::LookupByEditorID("Working"), nullptr);
  EXPECT_TRUE(working.SetEditorID("Lantern2"));  // a working copy never enters the maps
  EXPECT_EQ(QRNForm::LookupByEditorID("Lantern2"), nullptr);
}

TEST(QRNFormIdentity, AFormFlaggedTemporaryAfterItWasMappedLeavesTheMapsWhenDestroyed) {
  DataHandlerScope handler(0x3000);
  QRNForm keeper;  // keeps the maps alive
  auto form = std::make_unique<QRNForm>();
  form->SetFormID(0x3100, false);
  form->SetEditorID("TempChest");
  // Setting the flag directly, without MakeTemporary, leaves both map entries in place. The
  // destructor must remove them even though the form now counts as temporary, or the maps would
  // keep pointers to a destroyed form.
  form->SetFlags(form->GetFlags() | QRNForm::kFlagTemporary);
  ASSERT_EQ(QRNForm::LookupByID(0x3100), form.get());
  form.reset();
  EXPECT_EQ(QRNForm::LookupByID(0x3100), nullptr);
  EXPECT_EQ(QRNForm::LookupByEditorID("TempChest"), nullptr);
}

TEST(QRNFormIdentity, RenumberingOntoATakenIDReportsTheClashAndTakesTheEntry) {
  FatalCapture capture;
  // The flag is static and stays set once a clash has happened. It is cleared first so that the
  // later check proves this clash set it, and cleared again at the end.
  QRNDataHandler::SetFormMapBashed(false);
  DataHandlerScope handler(0x4000);
  auto bashed = std::make_unique<QRNForm>();
  bashed->SetEditorID("Bashed");
  QRNForm basher;
  basher.SetFormType(kFormTypeMISC);
  // The basher was numbered 0x4001 when it was made. Moving to 0x4000 must drop that entry and
  // replace the one of the form already there.
  basher.SetFormID(0x4000, true);
  EXPECT_EQ(QRNForm::LookupByID(0x4000), &basher);
  EXPECT_EQ(QRNForm::LookupByID(0x4001), nullptr);
  EXPECT_TRUE(QRNDataHandler::IsFormMapBashed());
  EXPECT_EQ(capture.Count("SetFormID bashing entry in form ID map at 00004000.\n\nForm basher: type MISC_ID\n\nBashed "
                          "form: 'Bashed' (00004000)",
                          int(WarningCategory::Forms)),
            1);
  EXPECT_FALSE(GetForceNextWarningBox() && capture.m_reports.empty());
  // The bashed form goes without taking the basher's entry or leaving its own behind.
  bashed.reset();
  EXPECT_EQ(QRNForm::LookupByID(0x4000), &basher);
  EXPECT_EQ(QRNForm::LookupByEditorID("Bashed"), nullptr);
  QRNDataHandler::SetFormMapBashed(false);
}

TEST(QRNFormIdentity, RenumberingHandsTheOldIDBackToItsFileCounter) {
  QRNFile plugin("Counter.qdp", "");
  plugin.SetLoadIndex(1);
  plugin.SetNextFormID(0x01000900);
  QRNForm form;
  form.AddFile(&plugin);
  form.SetFormID(0x01000850, false);
  form.SetFormID(0x01000860, true);
  // The file's counter stood at 0x01000900. The ID given up, 0x01000850, is lower and belongs to
  // the same load index, so the counter goes back to it and the number can be used again.
  EXPECT_EQ(plugin.GetNextFormID(), 0x01000850u);
  EXPECT_EQ(QRNForm::LookupByID(0x01000860), &form);
  EXPECT_EQ(QRNForm::LookupByID(0x01000850), nullptr);
  // Renumbering to 0 takes the form out of the ID map without a new entry.
  form.SetFormID(0, true);
  EXPECT_EQ(QRNForm::LookupByID(0x01000860), nullptr);
}

TEST(QRNFormIdentity, StoredIDsTakeTheLoadIndexOfTheMasterTheyName) {
  QRNFile first("First.qdm", "");
  QRNFile second("Second.qdm", "");
  QRNFile plugin("Plugin.qdp", "");
  first.SetLoadIndex(0);
  second.SetLoadIndex(3);
  plugin.SetLoadIndex(5);
  plugin.AddMaster(&first);
  plugin.AddMaster(&second);
  struct Case {
    uint32_t stored;
    QRNFile* file;
    uint32_t resolved;
  };
  // The top byte picks an entry in the plugin's list of masters, whose load index replaces it: 1
  // names the second master, loaded at 3. A value of 2 or more is past the two masters and means
  // the plugin itself, loaded at 5. Without a file the ID stays as stored, and 0 stays 0.
  const Case cases[] = {{0x01000ABC, &plugin, 0x03000ABC},
                        {0x00000ABC, &plugin, 0x00000ABC},
                        {0x02000ABC, &plugin, 0x05000ABC},
                        {0x7F000ABC, &plugin, 0x05000ABC},
                        {0x00000014, &plugin, 0x00000014},
                        {0x01000ABC, nullptr, 0x01000ABC},
                        {0, &plugin, 0}};
  for (const Case& c : cases) {
    uint32_t formID = c.stored;
    EXPECT_EQ(ResolveFormIDLoadOrder(formID, c.file), c.resolved) << std::hex << c.stored;
    // The ID is also changed through the reference, so the argument and the result must agree.
    EXPECT_EQ(formID, c.resolved);
  }
}

TEST(QRNFormIdentity, ResolvingASlotStoresTheFormAndRecordsTheOwnerAsItsUser) {
  QRNFile plugin("Resolve.qdp", "");
  plugin.SetLoadIndex(2);
  QRNForm target;
  target.SetFormID(0x02000900, false);
  QRNForm owner;
  owner.AddFile(&plugin);
  owner.SetFormID(0x02000901, false);

  // Before it is resolved, the slot holds the stored ID in place of a pointer and must not be
  // dereferenced. The plugin has no masters, so top byte 0 means the plugin itself and the ID
  // becomes 0x02000900.
  QRNForm* slot = reinterpret_cast<QRNForm*>(uintptr_t(0x00000900));
  uint32_t formID = 0;
  EXPECT_TRUE(ResolveFormID(slot, formID, &owner));
  EXPECT_EQ(slot, &target);
  EXPECT_EQ(formID, 0x02000900u);
  ASSERT_NE(target.GetUsers(), nullptr);
  EXPECT_TRUE(target.GetUsers()->Contains(&owner));

  QRNForm* missing = reinterpret_cast<QRNForm*>(uintptr_t(0x00000BAD));
  EXPECT_FALSE(ResolveFormID(missing, formID, &owner));
  // On failure the slot is cleared, so the number is not left behind as a pointer, while formID
  // still tells which ID was sought.
  EXPECT_EQ(missing, nullptr);
  EXPECT_EQ(formID, 0x02000BADu);

  QRNForm* none = nullptr;
  // An empty slot is a valid "no form", so this succeeds, and the ID left over from the call
  // before is reset to 0.
  EXPECT_TRUE(ResolveFormID(none, formID, &owner));
  EXPECT_EQ(formID, 0u);
}

TEST(QRNFormIdentity, ReservedIDsAreOneTo2047) {
  EXPECT_FALSE(IsReservedFormID(0));
  EXPECT_TRUE(IsReservedFormID(1));
  EXPECT_TRUE(IsReservedFormID(0x7FF));
  EXPECT_FALSE(IsReservedFormID(0x800));
  QRNForm form;
  form.SetFormID(0x14, false);
  EXPECT_TRUE(form.HasReservedFormID());
  // Only the low 24 bits are compared, so the load index 5 in the top byte makes no difference.
  EXPECT_TRUE(form.HasSameFormIndex(0x05000014));
  EXPECT_FALSE(form.HasSameFormIndex(0x05000015));
}

TEST(QRNFormIdentity, LookupsFromOtherThreadsSeeTheForms) {
  std::vector<std::unique_ptr<QRNForm>> forms;
  for (uint32_t i = 0; i < 64; ++i) {
    forms.push_back(std::make_unique<QRNForm>());
    // All forms are mapped before the first reader starts and live until the readers have been
    // joined, so the threads only read the maps.
    forms.back()->SetFormID(0x00100000 + i, false);
  }
  std::vector<std::thread> readers;
  std::vector<int> found(4, 0);
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([t, &found] {
      for (int round = 0; round < 200; ++round) {
        // Each thread adds to its own element, so the counts need no lock. They are checked after
        // the join, at 200 * 64 = 12800 hits per thread.
        for (uint32_t i = 0; i < 64; ++i) found[t] += QRNForm::LookupByID(0x00100000 + i) != nullptr;
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
  for (int count : found) EXPECT_EQ(count, 200 * 64);
}

TEST(QRNFormIdentity, EditorIDsSetOneAfterAnotherAreFoundAtOnceAndLeaveWithTheirForms) {
  std::vector<std::unique_ptr<QRNForm>> forms;
  for (int i = 0; i < 20; ++i) {
    forms.push_back(std::make_unique<QRNForm>());
    const std::string editorID = "RowOfForms" + std::to_string(i);
    ASSERT_TRUE(forms.back()->SetEditorID(editorID.c_str()));
    EXPECT_EQ(QRNForm::LookupByEditorID(editorID.c_str()), forms.back().get()) << i;
    // A higher count would mean that something else still holds the string, which would then
    // outlive the form and its map entry.
    EXPECT_EQ(forms.back()->GetEditorID().GetReferenceCount(), 2u) << i;  // the form and the map
  }
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(QRNForm::LookupByEditorID(("ROWOFFORMS" + std::to_string(i)).c_str()), forms[i].get()) << i;
  }
  EXPECT_TRUE(forms[19]->SetEditorID("RowOfFormsLast"));
  EXPECT_EQ(QRNForm::LookupByEditorID("RowOfForms19"), nullptr);
  EXPECT_EQ(QRNForm::LookupByEditorID("RowOfFormsLast"), forms[19].get());
  // The slot becomes null but stays in the vector, so the other indices still match their names.
  forms[18].reset();
  EXPECT_EQ(QRNForm::LookupByEditorID("RowOfForms18"), nullptr);
  QRNForm late;
  // The name is free again, so the new form gets it as it stands and without a DUPLICATE suffix.
  EXPECT_TRUE(late.SetEditorID("RowOfForms18"));
  EXPECT_EQ(QRNForm::LookupByEditorID("RowOfForms18"), &late);
}
