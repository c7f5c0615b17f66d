#include "StartUp.h"

#include "MainWindow.h"
#include "NoticeWindow.h"
#include "SingleInstance.h"
#include "Twips.h"
#include "calendar/CalendarDisplay.h"
#include "calendar/HolidayTable.h"
#include "common/Paths.h"
#include "common/SafeWrite.h"
#include "common/SharedState.h"
#include "common/Version.h"
#include "records/RecordOperations.h"
#include "settings/HighContrast.h"
#include "settings/SettingsFiles.h"
#include "store/RecordFiles.h"
#include "store/SampleData.h"
#include "transfer/TaxReturnWorkbook.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QScreen>

namespace harumoa {

EntryStartDate StartDateOf(const QDate& today, qint16 displayYear, bool displayYearRead) {
    EntryStartDate date;
    date.CurrentMonth = today.month();
    date.Labels.Label6[1] = QString::number(today.year());
    date.Labels.Label6[2] = QString::number(today.month());
    date.Labels.Label6[3] = QString::number(today.day());
    date.Labels.Label5 = PeriodLabelText(today.year());
    if (displayYearRead && displayYear >= 2011 && displayYear <= 2035)
        date.Labels.Label6[1] = QString::number(displayYear);
    return date;
}

StartUpRoutine::StartUpRoutine(SharedState& state, MainWindow& window, SingleInstance& instance)
    : state_(state), window_(window), instance_(instance) {
    window_.RunStartUp = [this] { Run(); };
    QObject::connect(&instance_, &SingleInstance::AnotherCopyStarted, &window_, [this] {
        if (!window_.isVisible()) return;
        if (window_.isMinimized()) window_.showNormal();
        window_.raise();
        window_.activateWindow();
    });
}

bool StartUpRoutine::Run() {
    ++runs_;
    NoticeWindow& notice = *window_.Form6();

    // 1. Nothing of the main window is drawn while it is rebuilt; no 終了.
    window_.BeginStartUp();

    // 2. Version texts.
    notice.VersionLabel->setText(NoticeVersionText(CurrentVersion()));
    window_.VersionLabel()->setText(MainWindowVersionText(CurrentVersion()));

    // 3. A second copy ends here, before any file is touched.
    if (!instance_.IsOnlyCopy()) {
        state_.ui.Message(AlreadyRunningMessage, MessageIcon::None, MessageButtons::Ok);
        return false;
    }

    // What an interrupted save of an earlier run left behind (this copy is
    // the only one on the program folder now).
    const bool writable = FolderIsWritable(ProgramFolder());
    if (runs_ == 1 && writable) RemoveInterruptedWrites(ProgramFolder());
    // A read-only program folder is said once; what can be read is shown and
    // nothing is written at the start.
    if (runs_ == 1 && !writable)
        state_.ui.Message(ReadOnlyFolderMessage + ProgramFolder(), MessageIcon::Information);

    // 4. Shared colours.
    state_.InkColour = Rgb(1, 1, 1);
    state_.PaperColour = Rgb(255, 255, 255);
    state_.PaleYellow = Rgb(255, 255, 235);

    // 5. Settings files, and the remembered window position.
    const SettingsReadResult settings = ReadSettings(state_);
    // A remembered place out of the screen's reach, or a size larger than the
    // screen, gives way to the default.
    const WindowGeometry& g = settings.Geometry;
    const QScreen* screen = window_.screen();
    const bool fits = !screen || WindowFitsScreen(TwipsRect(g.Left, g.Top, g.Width, g.Height, &window_),
                                                  screen->availableGeometry());
    window_.ApplyGeometryTwips(fits ? g : DefaultWindowGeometry);

    // 6. The notice window, not blocking.
    notice.PlaceOnScreen();
    notice.show();
    QCoreApplication::processEvents();

    // 7. Computer name and the notice time.
    state_.ComputerName = qEnvironmentVariable("COMPUTERNAME");
    state_.NoticeSeconds = state_.IsDeveloperComputer() ? 0.2 : 2.0;

    // 8. First run: the sample household, then the whole start once more.
    // When the set cannot be written the failure is reported and the start
    // goes on (running again would only fail again).
    bool ranInside = false;
    // A set that an interrupted first start left incomplete is written again.
    if (writable && !SampleDataSetIsComplete()) {
        const bool written = Guarded(state_, StartUpLabel, [&] { WriteSampleDataSet(state_); });
        if (written && SampleDataSetIsComplete()) {
            ranInside = true;
            if (!Run()) return false;
        }
    }

    // The tax-return template the transfer screen fills: Harumoa writes its
    // own when none is there.
    if (writable) EnsureTaxReturnTemplate(state_);

    // 9. High contrast, menu colours and layout.
    ReadHighContrast(state_);
    window_.ApplyMenuColours();
    window_.LayoutMainMenu();

    // 10. The data folder of the data set.
    if (state_.DataMode == 1) {
        state_.DataFolder = SampleDataFolder();
        MakeFolderPath(state_.DataFolder);
        window_.ShowSampleDataLabel(true);
    } else if (state_.DataMode == 2) {
        state_.DataFolder = UserDataFolder();
        window_.ShowSampleDataLabel(false);
    }
    if (window_.Steps.ShowDataModeCaptions) window_.Steps.ShowDataModeCaptions(state_.DataMode);

    // 11. The data-entry screen's lists.
    if (window_.Steps.ReadData)
        window_.Steps.ReadData();
    else
        ReadData(state_);

    // 12. The data-entry screen in front.
    window_.ShowScreen(1);
    QCoreApplication::processEvents();

    // 13. The folders of the previous-version import.
    if (window_.Steps.ShowImportFolders)
        window_.Steps.ShowImportFolders(PreviousProductDataFolder(),
                                        UserDataFolder());

    // 14.–17. Holiday table, date labels (DisplayYear from 表示年度.csv) and
    // the data-entry screen.
    BuildHolidayTable(state_.Holidays);
    const std::optional<qint16> displayYear = ReadDisplayYearFile();
    if (displayYear) state_.DisplayYear = *displayYear;
    const EntryStartDate date = StartDateOf(state_.ui.Today(), state_.DisplayYear, displayYear.has_value());
    window_.SetStartYearLabel(date.Labels.Label6[1]);
    if (window_.Steps.PrepareEntryScreen) window_.Steps.PrepareEntryScreen(date);

    // 18. The hospital-visit screen and the settings screen's frames.
    if (window_.Steps.PrepareVisitScreen) window_.Steps.PrepareVisitScreen();

    // 19. The data-entry screen's record list and button rows.
    if (window_.Steps.ArrangeEntryScreen) window_.Steps.ArrangeEntryScreen();

    // 20. High contrast again; the screens repaint when it is on.
    ReadHighContrast(state_);
    if (state_.IsHighContrast()) window_.ApplyHighContrast();

    // 21. The notice once more, with the wait, except after a data switch.
    if (state_.RestartWhileRunning != 1) {
        notice.show();
        notice.raise();
        state_.ui.WaitSeconds(state_.NoticeSeconds);
    }

    // 22. The main window restored with the data-entry screen.
    window_.FinishStartUp();
    if (window_.Steps.FinishEntryScreen) window_.Steps.FinishEntryScreen();

    // 23. Developer panels start hidden; every file closed.
    window_.ToggleDeveloperPanels();
    window_.ToggleDeveloperPanels();
    CloseAllFiles(state_);

    // 24. The import offer (once per start: not again after the inner run
    // of the first start), the notice hidden, 終了 back at the right.
    if (state_.ImportPreviousAtStart == 1 && !ranInside && window_.Steps.OfferPreviousImport)
        window_.Steps.OfferPreviousImport();
    notice.hide();
    window_.SetExitEntryVisible(true);
    window_.PlaceExitEntry();
    return true;
}

}  // namespace harumoa
