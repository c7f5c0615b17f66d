#pragma once

// StartUp: refuses a second copy, reads the settings files, writes the
// sample data set on the first run, chooses the data folder, fills the
// screens from the record files and shows the main window with the
// data-entry screen in front. It runs at program start and again after a
// data switch or an import (MainWindow::RunStartUp).

#include "StartUpSteps.h"

#include <QDate>
#include <QString>

namespace harumoa {

class MainWindow;
class SingleInstance;
struct SharedState;

// The message of a second copy (the blank is a full-width space).
inline const QString AlreadyRunningMessage =
    QStringLiteral("このアプリケーションは　すでに起動されています。");
// Error-report label of the start-up's own file work (the sample set).
inline const QString StartUpLabel = QStringLiteral("StartUp");
// Shown once at a start on a program folder that cannot be written.
inline const QString ReadOnlyFolderMessage =
    QStringLiteral("プログラムフォルダに書き込めません。\rデータの表示はできますが、保存・出力はできません。\r");

// Step 15: the data-entry screen's date labels for today and the display
// year (only a year in 2011..2035 replaces today's year in the year label).
EntryStartDate StartDateOf(const QDate& today, qint16 displayYear, bool displayYearRead);

class StartUpRoutine {
public:
    // Connects itself to the window (RunStartUp) and the single-instance
    // check (a second copy brings this window to the front).
    StartUpRoutine(SharedState& state, MainWindow& window, SingleInstance& instance);
    StartUpRoutine(const StartUpRoutine&) = delete;
    StartUpRoutine& operator=(const StartUpRoutine&) = delete;

    // StartUp. Returns false when another copy is running: the message was
    // shown, nothing was written, and the program must end now.
    bool Run();

    // How many times the routine has run (the first run counts the inner
    // run after writing the sample set).
    int Runs() const { return runs_; }

private:
    SharedState& state_;
    MainWindow& window_;
    SingleInstance& instance_;
    int runs_ = 0;
};

}  // namespace harumoa
