#pragma once

// The places where the screens join the start-up and the main menu. Each is
// a function the owning screen connects once it exists; an empty one is
// skipped (ReadData and EntryYearLabel have defaults, see below).

#include "calendar/CalendarDisplay.h"

#include <QString>
#include <functional>

namespace harumoa {

// The date labels of the data-entry screen at start-up: the year, month and
// day labels (Label6 items 1..3) and the period label (Label5) of today, the
// year label replaced by the display year of 表示年度.csv when that lies in
// 2011..2035; the month whose button is marked light cyan.
struct EntryStartDate {
    EntryCalendarLabels Labels;
    int CurrentMonth = 1;
};

struct StartUpSteps {
    // Step 10 and the data switch: the data-set captions of the master
    // registration screen — the mode in use white (QB 15), the other grey
    // RGB(164, 164, 164).
    std::function<void(int dataMode)> ShowDataModeCaptions;

    // Step 11: fills the data-entry screen's lists from the record files.
    // Empty: ReadData (records/RecordOperations.h).
    std::function<void()> ReadData;

    // Step 13: the settings screen's two folder labels of the
    // previous-version import (Label21 the previous product's data folder,
    // Label22 the user data folder).
    std::function<void(const QString& previousDataFolder, const QString& userDataFolder)>
        ShowImportFolders;

    // Steps 14–17 on the data-entry screen, after the holiday table was
    // built: clear the holiday label, build the calendar header, load the
    // family list, show the date labels and mark the month button, draw the
    // month calendar, and lay the screen out (keypad, facility kind 医療機関,
    // list frame, ExpenseKeyList, the first record in the inputs, the
    // position label, the date box limited to 10 characters).
    std::function<void(const EntryStartDate& date)> PrepareEntryScreen;

    // Step 18: PrepareVisitScreen (the hospital-visit screen's pages, lists,
    // appointment list and calendar) and the settings screen's frames.
    std::function<void()> PrepareVisitScreen;

    // Step 19: place the data-entry screen's record list, align its rows of
    // picture buttons, place Image1 (top 5300, left 4300 twips).
    std::function<void()> ArrangeEntryScreen;

    // Steps 22–23, once the main window is restored: lock inputs 1–10,
    // unlock 11–16, highlight input 1, and size the record list to the
    // screen.
    std::function<void()> FinishEntryScreen;

    // Step 24: offer the previous-version import (run while
    // ImportPreviousAtStart is 1).
    std::function<void()> OfferPreviousImport;

    // A click on a menu caption first asks here (the hospital-visit screen's
    // unsaved new appointment row); false keeps the current screen.
    std::function<bool()> ConfirmMenuSwitch;

    // The data-entry screen's year label, whose number becomes DisplayYear
    // on a menu caption click. Empty: the year label the start-up computed.
    std::function<QString()> EntryYearLabel;

    // After a data switch re-ran the start-up: rebuild the analysis lists.
    std::function<void()> RebuildAnalysisLists;
};

}  // namespace harumoa
