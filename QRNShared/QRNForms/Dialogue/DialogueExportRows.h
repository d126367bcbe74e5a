#pragma once
// The row writer of the dialogue export and the test whether an actor base
// may speak a topic info. The export command and the dialogue tools call
// them for every topic info and speaker; UI thread only.

class DialogueExportStream;
class QRNActorBase;
class QRNTopicInfo;

// Writes one line of 23 tab-separated fields per response of info, in list
// order, each line ending "\r\n"; base is the speaker the row is written for
// (with the voice type the export has given it). Nothing is written when an
// argument is null, the info has no topic or no responses. Always true.
bool WriteDialogueExportRows(QRNTopicInfo* info, QRNActorBase* base, DialogueExportStream* stream);

// True when base may say info: the info's fixed speaker is base; or, without
// one, its speaker-base conditions hold for a temporary reference of base;
// or, without such conditions, one of base's voice types allows default
// dialogue. False when either is null.
bool CanActorBaseSpeakTopicInfo(QRNTopicInfo* info, QRNActorBase* base);
