// Version control of single forms: the check before a change, check-out,
// undo, check-in, the reference rule and the check-out texts.

#include "QRNShared/QRNForms/FormOperationsTestSupport.h"

#include <gtest/gtest.h>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXString.h"

namespace {

// Data files that outlive every test (form file lists are pooled for the whole run).
QRNFile& Master() {
  // Created once and never deleted, so pointers to it in the pooled lists stay good. The folder
  // does not exist, so an attempt to open the file fails, which the undo test relies on.
  static QRNFile* file = [] {
    auto* f = new QRNFile("VCMaster.qdm", "NoSuchFolder\\");
    f->SetStateFlag0(true);
    return f;
  }();
  return *file;
}

// Lives as long as Master(), but it is the active file and does not have state flag 0 set.
QRNFile& ActivePlugin() {
  static QRNFile* file = [] {
    auto* f = new QRNFile("VCPlugin.qdp", "NoSuchFolder\\");
    f->SetActive(true);
    return f;
  }();
  return *file;
}

// Gives each test a clean set of services with version control switched on. Members are destroyed
// in reverse order, so the fake services go first and the capture last. The previous setting is
// read before the constructor body changes it, and the destructor puts it back.
struct VersionControlFixture {
  AskCapture capture;
  DataHandlerScope handler{0x1000};
  FakeVersionControl versionControl;
  bool previousSetting = QRNLoadSettings::bUseVersionControl.GetBool();

  VersionControlFixture() { QRNLoadSettings::bUseVersionControl.SetBool(true); }
  ~VersionControlFixture() { QRNLoadSettings::bUseVersionControl.SetBool(previousSetting); }

  // A form of the master, checked out by holder (0 nobody), not altered.
  void InMaster(PlainForm& form, uint8_t holder) {
    form.AddFile(&Master());
    // The top byte is the user who has the form, the next byte the last user, and the low 16 bits
    // the date. Holder 3 gives 0x03059A0C: held by Ada, last user Bryn.
    form.SetStamp(uint32_t(holder) << 24 | 0x00050000 | 0x9A0C);
    // Comes last, so the form starts unaltered whatever the calls above did.
    form.SetAltered(false);
  }
  // Side files are indexed by the low 24 bits of the form ID, without the top byte: 0x01001000
  // becomes 0x1000.
  uint32_t Index(const QRNForm& form) const { return form.GetFormID() & 0xFFFFFF; }
};

TEST(FormVersionControl, WithVersionControlOffAChangeOnlyMarksTheForm) {
  VersionControlFixture f;
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  PlainForm form;
  f.InMaster(form, 0);
  const uint32_t stamp = form.GetStamp();

  EXPECT_TRUE(form.TryCheckOut());
  EXPECT_TRUE(form.IsAltered());
  EXPECT_EQ(form.GetStamp(), stamp);
  EXPECT_EQ(form.GetRevision(), 0);
  // The side files are not even opened, so the switch is tested before any version-control work.
  EXPECT_EQ(f.versionControl.m_opens, 0);
}

TEST(FormVersionControl, TemporaryFormsAreNeverCheckedOut) {
  VersionControlFixture f;
  PlainForm form;
  form.MakeTemporary();
  // Starts as true to show that NeedsCheckOut clears it for a temporary form.
  bool allowed = true;
  EXPECT_FALSE(form.TryCheckOut());
  EXPECT_FALSE(form.CheckOut(f.versionControl.Handle(QRNSideFile::kCheckOut), nullptr));
  EXPECT_FALSE(form.NeedsCheckOut(allowed));
  EXPECT_FALSE(allowed);
}

TEST(FormVersionControl, ANewFormJoinsTheActivePluginWithTheCurrentUsersStamp) {
  VersionControlFixture f;
  f.handler->SetActiveFile(&ActivePlugin());
  PlainForm form;
  // A form in no file counts as new, and that is the case in which it joins the active plugin.
  form.ClearFileList();
  form.SetStamp(0);

  EXPECT_TRUE(form.TryCheckOut());
  EXPECT_EQ(form.GetFile(0), &ActivePlugin());
  // User 3 in the top byte, no last user, and the date stamp of the fake services.
  EXPECT_EQ(form.GetStamp(), 0x03009A0Cu);
  EXPECT_TRUE(form.IsAltered());
  f.handler->SetActiveFile(nullptr);
}

TEST(FormVersionControl, CheckOutOfAMasterFormWritesTheUserAndStepsTheRevision) {
  VersionControlFixture f;
  PlainForm form;
  f.InMaster(form, 0);
  form.SetRevision(2);
  // The stored version has to match the form's revision, or the check-out would be refused as a
  // version difference.
  f.versionControl.Array(QRNSideFile::kVersion).m_entries[f.Index(form)] = 2;

  EXPECT_TRUE(form.TryCheckOut());
  EXPECT_EQ(form.GetStamp() >> 24, 3u);
  EXPECT_EQ((form.GetStamp() >> 16) & 0xFF, 5u);  // the last user stays
  // One step up from the 2 that was loaded.
  EXPECT_EQ(form.GetRevision(), 3);
  EXPECT_TRUE(form.IsAltered());
  EXPECT_EQ(f.versionControl.Array(QRNSideFile::kCheckOut).m_entries[f.Index(form)], 3);
  // Both side files were opened by the check-out and closed again.
  EXPECT_EQ(f.versionControl.m_opens, 2);
  EXPECT_EQ(f.versionControl.m_closes, 2);
}

TEST(FormVersionControl, AFormCheckedOutByAnotherUserIsNotCheckedOut) {
  VersionControlFixture f;
  PlainForm form;
  f.InMaster(form, 0);
  form.SetEditorID("IronDagger");
  // The form's own stamp says that nobody has it, but the side file says Bryn. The side file
  // decides, as it shows what happened after the form was loaded.
  f.versionControl.Array(QRNSideFile::kCheckOut).m_entries[f.Index(form)] = 5;
  const uint32_t stamp = form.GetStamp();

  EXPECT_FALSE(form.CheckOut(f.versionControl.Handle(QRNSideFile::kCheckOut),
                             f.versionControl.Handle(QRNSideFile::kVersion)));
  ASSERT_EQ(f.capture.Boxes().size(), 1u);
  char expected[128];
  std::snprintf(expected, sizeof(expected), "IronDagger (%08X) was checked out by Bryn. Check out prevented.",
                form.GetFormID());
  EXPECT_EQ(f.capture.Boxes()[0].m_text, expected);
  // A refused check-out changes neither the stamp nor the altered flag.
  EXPECT_EQ(form.GetStamp(), stamp);
  EXPECT_FALSE(form.IsAltered());
}

TEST(FormVersionControl, AVersionDifferenceRefusesTheCheckOutExceptForNavmeshInfoMaps) {
  struct Case {
    uint8_t type;
    bool checkedOut;
    uint8_t revisionAfter;
  };
  // Both forms were loaded at revision 2 while the side file has 3. The ordinary form is refused
  // and stays at 2; the navmesh info map takes over the 3 and steps on to 4.
  const Case cases[] = {{kFormTypeGLOB, false, 2}, {kFormTypeNAVI, true, 4}};
  for (const Case& c : cases) {
    // A new fixture for each case, so boxes and side-file entries do not carry over.
    VersionControlFixture f;
    PlainForm form(c.type);
    f.InMaster(form, 0);
    form.SetRevision(2);
    f.versionControl.Array(QRNSideFile::kVersion).m_entries[f.Index(form)] = 3;

    EXPECT_EQ(form.CheckOut(f.versionControl.Handle(QRNSideFile::kCheckOut),
                            f.versionControl.Handle(QRNSideFile::kVersion)),
              c.checkedOut)
        << int(c.type);
    EXPECT_EQ(form.GetRevision(), c.revisionAfter) << int(c.type);
    if (!c.checkedOut) {
      ASSERT_EQ(f.capture.Boxes().size(), 1u);
      EXPECT_NE(f.capture.Boxes()[0].m_text.find("is a different version than it was when it was loaded. Check out "
                                                 "prevented."),
                std::string::npos);
    }
  }
}

TEST(FormVersionControl, AFormOfALocalizedMasterIsNotCheckedOut) {
  VersionControlFixture f;
  static QRNFile* localized = [] {
    auto* file = new QRNFile("VCLocalized.qdm", "NoSuchFolder\\");
    file->SetStateFlag0(true);
    file->SetLocalized(true);
    return file;
  }();
  PlainForm form;
  form.AddFile(localized);
  form.SetStamp(0);
  // No other user holds the form and no side-file entry has been set, so it is the localized
  // master that causes the refusal.
  EXPECT_FALSE(form.CheckOut(f.versionControl.Handle(QRNSideFile::kCheckOut),
                             f.versionControl.Handle(QRNSideFile::kVersion)));
  EXPECT_FALSE(form.IsAltered());
}

TEST(FormVersionControl, TheCurrentUsersFormOutsideThePluginIsAlteredOnlyAfterTheQuestion) {
  VersionControlFixture f;
  PlainForm first;
  PlainForm second;
  PlainForm third;
  f.InMaster(first, 3);
  f.InMaster(second, 3);
  f.InMaster(third, 3);

  // Cancel is the "yes to all" button of this box. A third question would get the default answer,
  // yes, and the form would be altered just the same, so it is the count of two boxes that proves
  // the third form was not asked about.
  f.capture.Answer({IDNO, IDCANCEL});
  EXPECT_FALSE(first.TryCheckOut());  // no
  EXPECT_FALSE(first.IsAltered());
  EXPECT_TRUE(second.TryCheckOut());  // yes to all
  EXPECT_TRUE(second.IsAltered());
  EXPECT_EQ(second.GetRevision(), 1);
  EXPECT_TRUE(third.TryCheckOut());  // not asked again
  EXPECT_EQ(f.capture.Boxes().size(), 2u);
  // This flag is what carries "yes to all" over to later forms.
  EXPECT_TRUE(f.versionControl.IsDontAskSet(QRNVersionControlServices::kDontAskAlterOutsidePlugin));
  // The date comes from 0x9A0C: the low byte 0x0C is day 12, and the high byte 0x9A is 154 months,
  // which is 12 years and 10 months. Counted from 2003 that is October 2015.
  EXPECT_NE(f.capture.Boxes()[0].m_text.find("was checked out by Ada on 10/12/2015 but is not in the active plugin."),
            std::string::npos);
}

TEST(FormVersionControl, CheckInStoresTheRevisionAndReleasesTheForm) {
  struct Case {
    bool deleted;
    uint8_t revision;
    uint8_t storedVersion;
    uint8_t storedID;
  };
  // A check-out from 15 wraps the revision to 0, and the check-in stores 0.
  const Case cases[] = {{false, 15, 0, 1}, {false, 6, 7, 1}, {true, 6, 0, 0}};
  for (const Case& c : cases) {
    VersionControlFixture f;
    f.versionControl.m_passFiles = {&ActivePlugin(), &Master()};
    PlainForm form;
    f.InMaster(form, 0);
    form.SetRevision(c.revision);
    // Set to the form's own revision so that the check-out below is accepted.
    f.versionControl.Array(QRNSideFile::kVersion).m_entries[f.Index(form)] = c.revision;
    ASSERT_TRUE(form.CheckOut(f.versionControl.Handle(QRNSideFile::kCheckOut),
                              f.versionControl.Handle(QRNSideFile::kVersion)));
    if (c.deleted) form.SetFlags(form.GetFlags() | QRNForm::kFlagDeleted);

    EXPECT_TRUE(form.CheckIn(f.versionControl.Pass(), f.versionControl.Handle(QRNSideFile::kCheckOut),
                             f.versionControl.Handle(QRNSideFile::kID), f.versionControl.Handle(QRNSideFile::kVersion)));
    const uint32_t index = f.Index(form);
    EXPECT_EQ(f.versionControl.Array(QRNSideFile::kCheckOut).m_entries[index], 0);
    EXPECT_EQ(f.versionControl.Array(QRNSideFile::kVersion).m_entries[index], c.storedVersion);
    EXPECT_EQ(f.versionControl.Array(QRNSideFile::kID).m_entries[index], c.storedID);
    EXPECT_FALSE(form.IsAltered());
    // The user moves from the top byte to the last-user byte: 0x03xx9A0C becomes 0x00039A0C.
    EXPECT_EQ(form.GetStamp(), 0x00039A0Cu);  // the current user, no check-out
    ASSERT_EQ(f.versionControl.m_written.size(), 1u);
    // The copy taken during the write already has the released stamp, so the stamp is changed
    // before the form is written; otherwise the master would still show the form as checked out.
    EXPECT_EQ(f.versionControl.m_writtenStamps[0], 0x00039A0Cu);
    EXPECT_TRUE(form.GetFlags() & QRNForm::kFlagMasterFile);
  }
}

TEST(FormVersionControl, CheckInAsksAboutAVersionDifferenceAndAnUnownedForm) {
  VersionControlFixture f;
  f.versionControl.m_passFiles = {&Master()};
  PlainForm form;
  form.SetEditorID("Bellows");
  f.InMaster(form, 3);
  // Has to follow InMaster, which clears the flag; a form that is not altered is refused without a
  // question.
  form.SetAltered(true);
  form.SetRevision(5);
  const uint32_t index = f.Index(form);
  f.versionControl.Array(QRNSideFile::kID).m_entries[index] = 1;
  // A check-out steps the form's revision by one and leaves the stored version behind, so a form
  // at 5 should find 4 here. Finding 2 brings up the question.
  f.versionControl.Array(QRNSideFile::kVersion).m_entries[index] = 2;  // the form expects 4
  auto checkIn = [&](QRNForm& target) {
    return target.CheckIn(f.versionControl.Pass(), f.versionControl.Handle(QRNSideFile::kCheckOut),
                          f.versionControl.Handle(QRNSideFile::kID), f.versionControl.Handle(QRNSideFile::kVersion));
  };
  f.capture.Answer({IDNO});
  EXPECT_FALSE(checkIn(form));
  ASSERT_EQ(f.capture.Boxes().size(), 1u);
  EXPECT_EQ(f.capture.Boxes()[0].m_caption, "Continue Check In?");
  // A search from the end that may only match at position 0 tests that the text starts with this.
  EXPECT_EQ(f.capture.Boxes()[0].m_text.rfind("Version Difference Detected:\r\n'Bellows' (", 0), 0u);
  EXPECT_TRUE(f.versionControl.m_written.empty());

  // A new form whose ID is taken and that nobody has: yes to all asks once.
  PlainForm first;
  PlainForm second;
  for (PlainForm* unowned : {&first, &second}) {
    unowned->ClearFileList();
    unowned->SetStamp(0);
    // Revision 1 against a stored version of 0 is the expected distance of one, so the version
    // question stays out of the way and only the one about ownership can appear.
    unowned->SetRevision(1);
    f.versionControl.Array(QRNSideFile::kID).m_entries[f.Index(*unowned)] = 1;
    f.versionControl.Array(QRNSideFile::kVersion).m_entries[f.Index(*unowned)] = 0;
  }
  f.capture.Answer({IDCANCEL});
  EXPECT_TRUE(checkIn(first));
  EXPECT_TRUE(checkIn(second));
  // One box from the first half and one for the two unowned forms together. The second form would
  // have been answered yes by default, so only the count shows that it was not asked about.
  EXPECT_EQ(f.capture.Boxes().size(), 2u);
  EXPECT_NE(f.capture.Boxes()[1].m_text.find("is not checked out to anyone."), std::string::npos);
  EXPECT_TRUE(f.versionControl.IsDontAskSet(QRNVersionControlServices::kDontAskCheckInUnowned));
  // The form was in no file; checking it in adds it to the master.
  EXPECT_EQ(first.GetFile(0), &Master());
}

TEST(FormVersionControl, AFailedCheckInKeepsTheOldStamp) {
  VersionControlFixture f;
  f.versionControl.m_passFiles = {&Master()};
  f.versionControl.m_writeSucceeds = false;
  PlainForm form;
  f.InMaster(form, 3);
  form.SetAltered(true);
  const uint32_t stamp = form.GetStamp();
  EXPECT_FALSE(form.CheckIn(f.versionControl.Pass(), f.versionControl.Handle(QRNSideFile::kCheckOut),
                            f.versionControl.Handle(QRNSideFile::kID), f.versionControl.Handle(QRNSideFile::kVersion)));
  // The stamp must be the released one for the write, so after a failed write the old one has to
  // be back. Otherwise the form would look released although the master never received it.
  EXPECT_EQ(form.GetStamp(), stamp);
  EXPECT_TRUE(form.IsAltered());
}

TEST(FormVersionControl, CheckInRefusesFormsThatAreNotTheCurrentUsers) {
  VersionControlFixture f;
  f.versionControl.m_passFiles = {&Master()};
  // Each form fails one condition: this one is held by the current user but not altered, the next
  // is altered but held by another user.
  PlainForm notAltered;
  f.InMaster(notAltered, 3);
  PlainForm other;
  f.InMaster(other, 5);
  other.SetAltered(true);
  auto checkIn = [&](QRNForm& form) {
    return form.CheckIn(f.versionControl.Pass(), f.versionControl.Handle(QRNSideFile::kCheckOut),
                        f.versionControl.Handle(QRNSideFile::kID), f.versionControl.Handle(QRNSideFile::kVersion));
  };
  EXPECT_FALSE(checkIn(notAltered));
  EXPECT_FALSE(checkIn(other));
  // A null pass with null side files is refused as well and does not crash.
  EXPECT_FALSE(notAltered.CheckIn(nullptr, nullptr, nullptr, nullptr));
  EXPECT_TRUE(f.versionControl.m_written.empty());
}

TEST(FormVersionControl, UndoingTheOwnCheckOutClearsTheEntryAndRevertsTheForm) {
  VersionControlFixture f;
  PlainForm form;
  form.SetEditorID("Lantern");
  f.InMaster(form, 3);
  form.SetAltered(true);
  f.versionControl.Array(QRNSideFile::kCheckOut).m_entries[f.Index(form)] = 3;

  // Returns true even though reloading the form fails below: the result tells whether the
  // check-out was undone, not whether the old data came back.
  EXPECT_TRUE(form.UndoCheckOut(f.versionControl.Handle(QRNSideFile::kCheckOut)));
  EXPECT_EQ(f.versionControl.Array(QRNSideFile::kCheckOut).m_entries[f.Index(form)], 0);
  // The current user becomes the last user and the holder byte is cleared.
  EXPECT_EQ(form.GetStamp(), 0x00039A0Cu);
  EXPECT_FALSE(form.IsAltered());
  // The master is not on disk: the revert fails and says so.
  EXPECT_EQ(f.capture.Count("Failed to open file 'VCMaster.qdm'."), 1);
  EXPECT_EQ(f.capture.Count("Failed to revert GLOB form 'Lantern'"), 1);
}

TEST(FormVersionControl, UndoingAnotherUsersCheckOutAsksFirst) {
  VersionControlFixture f;
  PlainForm form;
  f.InMaster(form, 5);
  // Only the stamp names Bryn in this test; the side file has no entry for the form. The question
  // therefore follows from the stamp.
  f.capture.Answer({IDNO});
  EXPECT_FALSE(form.UndoCheckOut(f.versionControl.Handle(QRNSideFile::kCheckOut)));
  EXPECT_EQ(form.GetStamp() >> 24, 5u);
  ASSERT_EQ(f.capture.Boxes().size(), 1u);
  EXPECT_NE(f.capture.Boxes()[0].m_text.find("was checked out by Bryn are you sure you want to undo this check out?"),
            std::string::npos);
}

TEST(FormVersionControl, BuiltInFormsMayAlwaysBeReferenced) {
  VersionControlFixture f;
  PlainForm referencing;
  for (uint32_t id : {0x14u, 0x15u, 0x17u, 0x1Fu, 0x20u, 0x2Du, 0x2Eu}) {
    PlainForm builtIn;
    builtIn.SetFormID(id, false);
    EXPECT_TRUE(QRNForm::CanCheckInReference(&builtIn, &referencing, nullptr)) << id;
    // These IDs pass even without a referencing form, while an ordinary form is refused in that
    // case, as the next test shows.
    EXPECT_TRUE(QRNForm::CanCheckInReference(&builtIn, nullptr, nullptr)) << id;
  }
}

TEST(FormVersionControl, AReferenceMustBeInTheMasterOrCheckedInWithTheForm) {
  VersionControlFixture f;
  f.versionControl.m_checkInMaster = &Master();
  PlainForm referencing;
  PlainForm inMaster;
  inMaster.AddFile(&Master());
  inMaster.SetFlagBit0(true);
  PlainForm ownNew;
  // A new form in no file, held by user 3, who is the current user; the next one is held by user
  // 5.
  ownNew.SetStamp(0x03000000);
  PlainForm othersNew;
  othersNew.SetStamp(0x05000000);
  QRNFormList list;
  list.Add(&ownNew);
  list.Add(&othersNew);

  // Being in the master is not enough when no referencing form is given.
  EXPECT_FALSE(QRNForm::CanCheckInReference(&inMaster, nullptr, &list));
  EXPECT_TRUE(QRNForm::CanCheckInReference(&inMaster, &referencing, &list));
  EXPECT_TRUE(QRNForm::CanCheckInReference(&ownNew, &referencing, &list));
  // The current user's own new form passes only because it is in the list that is checked in along
  // with it; without the list it is refused.
  EXPECT_FALSE(QRNForm::CanCheckInReference(&ownNew, &referencing, nullptr));
  // Being in the list does not help when another user holds the form.
  EXPECT_FALSE(QRNForm::CanCheckInReference(&othersNew, &referencing, &list));

  CheckInReferenceTest test;
  test.m_referencingForm = &referencing;
  test.m_list = &list;
  QXTArray<QRNForm*> forms;
  // Empty slots in the array are skipped and do not make it invalid.
  forms.Add(nullptr);
  forms.Add(&ownNew);
  EXPECT_TRUE(CheckFormArrayValid(forms, test));
  EXPECT_TRUE(test.m_result);
  forms.Add(&othersNew);
  EXPECT_FALSE(CheckFormArrayValid(forms, test));
  // The outcome is left in the test object too, and it agrees with the returned value.
  EXPECT_FALSE(test.m_result);
}

TEST(FormVersionControl, CheckOutStateTexts) {
  VersionControlFixture f;
  struct Case {
    uint32_t stamp;
    const char* user;
    bool notCheckedOutByOther;
  };
  // Only the top byte of the stamp matters. 0 is nobody and gives an empty name, 7 has no name in
  // the fake services, and 0xFF is the Region system whatever the lower bits are. That system does
  // not count as another user.
  const Case cases[] = {
      {0x00000000, "", true},
      {0x03000000, "Ada", true},
      {0x05000000, "Bryn", false},
      {0x07000000, "UNKNOWN user 7", false},
      {0xFF000000, "the Region system", true},
      {0xFF123456, "the Region system", true},
  };
  for (const Case& c : cases) {
    PlainForm form;
    form.SetStamp(c.stamp);
    char user[64];
    form.GetCheckOutUserName(user, sizeof(user));
    EXPECT_STREQ(user, c.user) << std::hex << c.stamp;
    EXPECT_EQ(form.IsNotCheckedOutByOther(), c.notCheckedOutByOther) << std::hex << c.stamp;
  }
  // Without version control no stamp makes a form another user's.
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  PlainForm form;
  form.SetStamp(0x05000000);
  EXPECT_TRUE(form.IsNotCheckedOutByOther());
}

TEST(FormVersionControl, TheCheckOutDescriptionNamesTheUsersDateAndFile) {
  VersionControlFixture f;
  PlainForm form;
  form.SetEditorID("Anvil");
  form.AddFile(&Master());
  // Bryn is both the holder and the last user here, which is why the name appears twice in the
  // text.
  form.SetStamp(0x05059A0C);
  QXString text;
  form.GetCheckOutDescription(text);
  char expected[256];
  std::snprintf(expected, sizeof(expected),
                "'Anvil' (%08X) Current User: Bryn\n\n   Last User:\tBryn\n   Date:\t\t10/12/2015\n   File:\t\tVCMaster.qdm",
                form.GetFormID());
  EXPECT_STREQ(text.c_str(), expected);

  form.SetStamp(0x00079A0C);  // nobody has it; the last user has no name
  // The text still holds the long description from above, so the short result also shows that the
  // old content is replaced and not added to.
  form.GetCheckOutDescription(text);
  std::snprintf(expected, sizeof(expected), "'Anvil' (%08X)", form.GetFormID());
  EXPECT_STREQ(text.c_str(), expected);
}

TEST(FormVersionControl, TheReferenceReportNamesAParentThatMustBeCheckedInToo) {
  VersionControlFixture f;
  f.versionControl.m_checkInMaster = &Master();
  QRNObjectCELL cell;
  cell.SetEditorID("SmithyCell");
  QRNObjectREFR reference;
  reference.SetEditorID("AnvilRef");
  reference.SetParentCell(&cell);
  char expected[256];

  QXString message;
  // Without a list, nothing counts as checked in along with the form, so a parent cell outside the
  // master has to be named.
  reference.ReportFormReferences(nullptr, message);
  // The form's parent line, then the reference's own entries for its cell.
  std::snprintf(expected, sizeof(expected),
                "Form (%08X) 'AnvilRef' needs to have these other forms checked in too: Parent Form CELL (%08X) "
                "'SmithyCell'ParentCell (%08X) 'SmithyCell', File Parent Cell (%08X) 'SmithyCell', ",
                reference.GetFormID(), cell.GetFormID(), cell.GetFormID(), cell.GetFormID());
  // Compared in full, so the separators count too: there is none between the parent's line and
  // "ParentCell", and the last entry ends with a comma and a blank.
  EXPECT_STREQ(message.c_str(), expected);

  // A parent that is in the master, or checked in with the form, is not named.
  QRNFormList list;
  list.Add(&cell);
  message = "";
  reference.ReportFormReferences(&list, message);
  std::snprintf(expected, sizeof(expected), "Form (%08X) 'AnvilRef' needs to have these other forms checked in too: ",
                reference.GetFormID());
  // Only the heading is left once the cell is in the list; the heading is written even when no
  // form has to be named.
  EXPECT_STREQ(message.c_str(), expected);
  // A cell of the master, as loaded from it (master-file flag set).
  cell.AddFile(&Master());
  cell.SetFlags(cell.GetFlags() | QRNForm::kFlagMasterFile);
  message = "";
  reference.ReportFormReferences(nullptr, message);
  EXPECT_STREQ(message.c_str(), expected);
  // Takes the reference out of the cell before the two locals are destroyed.
  reference.SetParentCell(nullptr);
}

}  // namespace

// Clearing a deleted form from its users: a user held by another user is
// reported with that user's name (its box forced) and still loses its
// references; a user that can be checked out is changed without a word.
TEST(FormVersionControl, ClearingADeletedFormFromItsUsersNamesTheUserWhoHoldsOne) {
  VersionControlFixture f;
  PlainForm deleted;
  PlainForm held;
  PlainForm free;
  // Held by user 5, so checking it out for user 3 must fail, while the other form is held by
  // nobody.
  f.InMaster(held, 5);
  f.InMaster(free, 0);
  QXTArray<QRNForm*> users;
  users.Add(&held);
  users.Add(&free);
  EXPECT_TRUE(QRNDataHandler::GetSingleton()->ClearFormFromUsers(&deleted, &users));
  char expected[300];
  std::snprintf(expected, sizeof(expected), "Form (%08X) is checked out to Bryn and cannot be checked out.",
                held.GetFormID());
  EXPECT_EQ(f.capture.Count(expected), 1);
  // The same search without an ID or a name also finds just one report, so the form that could be
  // checked out caused none.
  EXPECT_EQ(f.capture.Count("is checked out to"), 1);
  // The form held by Bryn was still told to drop the deleted form; otherwise it would keep a
  // reference to something that is going away.
  EXPECT_EQ(held.m_removed, std::vector<QRNForm*>{&deleted});
  EXPECT_EQ(free.m_removed, std::vector<QRNForm*>{&deleted});
  held.ClearFileList();
  free.ClearFileList();
}
