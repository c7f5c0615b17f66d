#pragma once

#include "Colours.h"
#include "ErrorReport.h"
#include "MessageLines.h"
#include "Ui.h"
#include "records/EntryState.h"
#include "calendar/HolidayTable.h"
#include "store/RecordFiles.h"

#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace harumoa {

inline const QString DeveloperComputerName = QStringLiteral("KESTRA-TINY");

// The program-wide values the screens share instead of passing arguments.
// One instance, owned by the application; a test builds its own over a
// temporary program folder and a FakeUi.
struct SharedState {
    explicit SharedState(Ui& userInterface) : ui(userInterface) {}
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;

    Ui& ui;
    MessageLineArray MessageLines;

    QString DataFolder;            // the active folder of record files, ends with "/"
    qint16 DataMode = 1;           // 1 sample data, 2 user data
    qint16 DisplayYear = 0;        // 2011..2035 once set
    QString HighContrast = QStringLiteral("OFF");
    QString ComputerName;
    qint16 RestartWhileRunning = 0;
    qint16 CurrentScreen = 0;
    qint16 ImportPreviousAtStart = 1;
    double NoticeSeconds = 2.0;

    Colour InkColour = Rgb(1, 1, 1);
    Colour PaperColour = Rgb(255, 255, 255);
    Colour PaleYellow = Rgb(255, 255, 235);

    // The five favourite web pages of the settings screen (お好みHP.csv),
    // entries 1..5; entry 0 is unused.
    struct FavouritePage {
        QString Name;
        QString Address;
        bool operator==(const FavouritePage&) const = default;
    };
    std::array<FavouritePage, 6> FavouritePages;

    // The desktop's high-contrast setting as ReadHighContrast asks for it;
    // empty means the real desktop (settings/HighContrast.h). Tests set it.
    std::function<bool()> HighContrastQuery;

    // The previous product's data folder the previous kinds of record files
    // are read from (set by the previous-version import), ends with "/".
    QString PreviousDataFolder;
    // The open record files, one RecordCount per file kind and the record
    // buffers (store/RecordFiles.h).
    RecordFiles Files;

    // Payment records: the key of every record number (entry 0 unused, 100
    // spare entries beyond the last record), the record number shown in each
    // row of the last-built record grid, and the record shown in the inputs
    // of the data-entry screen (0: none).
    std::vector<QString> ExpenseKeyList;
    std::vector<qint32> RecordRowMap;
    qint32 DisplayedRecordNo = 0;
    // The data-entry screen's state (records/EntryState.h).
    EntryState Entry;

    // The public holidays 2011-2035, built at start-up (BuildHolidayTable).
    HolidayTable Holidays;

    // Which master list a save or deletion rewrote.
    enum class MasterList { Family, Institution, Content, Result };
    // Called after any master-list file was written, so the screens that
    // keep copies of the lists (the data-entry pick lists) reload them.
    std::vector<std::function<void(MasterList)>> MasterListChanged;
    void NotifyMasterListChanged(MasterList list) {
        for (const auto& listener : MasterListChanged) listener(list);
    }

    bool IsHighContrast() const { return HighContrast == QStringLiteral("ON"); }
    bool IsDeveloperComputer() const { return ComputerName == DeveloperComputerName; }
};

// Guarded and ReportError over the shared state's port and message lines.
template <class Body>
bool Guarded(SharedState& state, const QString& label, Body&& body) {
    return Guarded(state.ui, state.MessageLines, label, std::forward<Body>(body));
}
inline void ReportError(SharedState& state, const QString& label, const Failure& failure) {
    ReportError(state.ui, state.MessageLines, label, failure);
}

}  // namespace harumoa
