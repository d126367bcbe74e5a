#pragma once
// Who may say a topic info for the dialogue filters, and the voice-type
// checks run after every load: an info that passes for a voice type its
// shared info does not, and a speaker who inherits his or her voice type
// from a leveled list or has none, each a DIALOGUE warning. Built on the
// dialogue voice-type filter. UI thread only.

#include <functional>
#include <vector>

class QRNForm;
class QRNQuest;
class QRNTopic;
class QRNTopicInfo;

// The speaker a dialogue filter asks about: a voice type, an NPC or a
// talking activator (null: no filter), and the NPCs that speak with the
// voice type.
struct DialogueSpeakerFilter {
  QRNForm* m_form = nullptr;
  std::vector<QRNForm*> m_npcs;
};

// True without a filter or a form. A voice type: when an NPC of the list can
// say the info, else when a talking activator of the voice type can; an NPC:
// when it can; a talking activator: when its voice type can. Other forms: false.
bool InfoPassesForVoiceTypeOrActor(const QRNTopicInfo* info, const DialogueSpeakerFilter* filter);

// Every topic of a quest's dialogue, once per place it holds it: the branch
// lists, the category lists, then the topic of each dialogue action of its
// scenes.
void ForEachQuestDialogueTopic(const QRNQuest* quest, const std::function<void(QRNTopic*)>& visit);

// The voice warnings of one topic's infos, in order.
void CheckTopicVoiceTypes(QRNTopic* topic);
// The voice warnings of every quest's topics (each topic once), with the
// voice-type filter prepared for the run; they are only logged, and one
// summary warning follows when there were any.
void CheckAllDialogueVoiceTypes();

// Makes the load's form validation run CheckAllDialogueVoiceTypes (start-up).
void InstallDialogueVoiceChecks();
