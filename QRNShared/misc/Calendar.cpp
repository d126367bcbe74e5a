// The calendar's game settings: the names of months, days and holidays, the
// seasons, the clock's words and ordinal suffixes, and the spans of the day
// with their start and end hours. The game world's calendar uses the common
// month and day names (the editor's schedules show the same); holidays are
// named after their settings.

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <iterator>

namespace {

// Each entry pairs a setting's name with its default, and the name's first letter matches the
// value's kind: s for text, f for float. A span of the day takes three entries in a row: its word,
// its start and its end. Hours run on a 24-hour clock with fractions, so 18.5 is half past six in
// the evening. Spans can overlap: 18.25 lies in both evening (16 to 18.5) and sunset (18 to 21).
// Night runs from 21 to 0, where 0 is the midnight that closes the day, so a plain start <= hour <
// end test matches no hour for it.
constexpr GameSettingTableEntry kCalendarGameSettings[] = {
    TextGameSetting("sMonthJanuary", "January"),
    TextGameSetting("sMonthFebruary", "February"),
    TextGameSetting("sMonthMarch", "March"),
    TextGameSetting("sMonthApril", "April"),
    TextGameSetting("sMonthMay", "May"),
    TextGameSetting("sMonthJune", "June"),
    TextGameSetting("sMonthJuly", "July"),
    TextGameSetting("sMonthAugust", "August"),
    TextGameSetting("sMonthSeptember", "September"),
    TextGameSetting("sMonthOctober", "October"),
    TextGameSetting("sMonthNovember", "November"),
    TextGameSetting("sMonthDecember", "December"),
    TextGameSetting("sDaySunday", "Sunday"),
    TextGameSetting("sDayMonday", "Monday"),
    TextGameSetting("sDayTuesday", "Tuesday"),
    TextGameSetting("sDayWednesday", "Wednesday"),
    TextGameSetting("sDayThursday", "Thursday"),
    TextGameSetting("sDayFriday", "Friday"),
    TextGameSetting("sDaySaturday", "Saturday"),
    TextGameSetting("sHolidayNewLifeFestival", "New Life Festival"),
    TextGameSetting("sHolidaySouthWindsPrayer", "South Winds Prayer"),
    TextGameSetting("sHolidayFirstPlanting", "First Planting"),
    TextGameSetting("sHolidayJestersDay", "Jester's Day"),
    TextGameSetting("sHolidaySecondPlanting", "Second Planting"),
    TextGameSetting("sHolidayMidYearCelebration", "Mid Year Celebration"),
    TextGameSetting("sHolidayMerchantsFestival", "Merchants Festival"),
    TextGameSetting("sHolidaySunsRest", "Sun's Rest"),
    TextGameSetting("sHolidayHarvestsEnd", "Harvest's End"),
    TextGameSetting("sHolidayTalesAndTallows", "Tales and Tallows"),
    TextGameSetting("sHolidayWitchesFestival", "Witches Festival"),
    TextGameSetting("sHolidayEmperorsBirthday", "Emperor's Birthday"),
    TextGameSetting("sHolidayWarriorsFestival", "Warriors Festival"),
    TextGameSetting("sHolidayNorthWindsPrayer", "North Winds Prayer"),
    TextGameSetting("sHolidayOldLifeFestival", "Old Life Festival"),
    TextGameSetting("sSeasonSpring", "Spring"),
    TextGameSetting("sSeasonSummer", "Summer"),
    TextGameSetting("sSeasonFall", "Fall"),
    TextGameSetting("sSeasonWinter", "Winter"),
    TextGameSetting("sTimeAM", "AM"),
    TextGameSetting("sTimePM", "PM"),
    TextGameSetting("sTimeHours", "Hours"),
    TextGameSetting("sTimeMinutes", "Minutes"),
    TextGameSetting("sFirstOrdSuffix", "st"),
    TextGameSetting("sSecondOrdSuffix", "nd"),
    TextGameSetting("sThirdOrdSuffix", "rd"),
    TextGameSetting("sDefaultOrdSuffix", "th"),
    TextGameSetting("sTimeSpanSunrise", "sunrise"),
    FloatGameSetting("fTimeSpanSunriseStart", 6.0f),
    FloatGameSetting("fTimeSpanSunriseEnd", 9.0f),
    TextGameSetting("sTimeSpanMorning", "morning"),
    FloatGameSetting("fTimeSpanMorningStart", 9.0f),
    FloatGameSetting("fTimeSpanMorningEnd", 12.0f),
    TextGameSetting("sTimeSpanAfternoon", "afternoon"),
    FloatGameSetting("fTimeSpanAfternoonStart", 12.0f),
    FloatGameSetting("fTimeSpanAfternoonEnd", 16.0f),
    TextGameSetting("sTimeSpanEvening", "evening"),
    FloatGameSetting("fTimeSpanEveningStart", 16.0f),
    FloatGameSetting("fTimeSpanEveningEnd", 18.5f),
    TextGameSetting("sTimeSpanSunset", "sunset"),
    FloatGameSetting("fTimeSpanSunsetStart", 18.0f),
    FloatGameSetting("fTimeSpanSunsetEnd", 21.0f),
    TextGameSetting("sTimeSpanNight", "night"),
    FloatGameSetting("fTimeSpanNightStart", 21.0f),
    FloatGameSetting("fTimeSpanNightEnd", 0.0f),
    TextGameSetting("sTimeSpanMidnight", "midnight"),
    FloatGameSetting("fTimeSpanMidnightStart", 0.0f),
    FloatGameSetting("fTimeSpanMidnightEnd", 6.0f),
};
// Checked while compiling, so an entry that breaks the table's rules stops the build instead of
// surfacing at run time. This works only while the table stays constexpr.
static_assert(IsGameSettingTableSound(kCalendarGameSettings));
// The sum is 12 months, 7 days, 15 holidays, 4 seasons, 4 clock words, 4 ordinal suffixes and 7
// spans of three entries: 46 + 21 = 67. Adding or dropping an entry must change this number too,
// which catches a line lost by accident.
static_assert(std::size(kCalendarGameSettings) == 67);

}  // namespace

// The table has internal linkage, so other source files reach it through this function. The span
// is a read-only view that takes its length from the array; nothing is copied, and it stays valid
// for the whole run because the table has static storage.
std::span<const GameSettingTableEntry> CalendarGameSettings() { return kCalendarGameSettings; }
