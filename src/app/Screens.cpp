/*
 * Maps menu numbers to screen classes and wires each new screen into the main window. It connects
 * the window's signals, chains the screen's methods onto the callbacks in window.Steps, and
 * returns the prepare step that ShowScreen runs. Each chained callback holds a QPointer to the
 * screen and the callback it replaces, so the newest screen's step runs first, then the earlier
 * one; a destroyed screen is skipped. ConnectStartUpScreens instead looks the screen up through
 * window.Screen(n) when the step runs.
 */
#include "Screens.h"

#include "AnalysisScreen.h"
#include "DataEntryScreen.h"
#include "MainWindow.h"
#include "MasterScreen.h"
#include "NoticeWindow.h"
#include "SettingsScreen.h"
#include "TransferScreen.h"
#include "AppointmentCalendarWindow.h"
#include "VisitScreen.h"

#include <QPointer>

namespace harumoa {

// CreateScreen checks this list first, so a number must appear both here and in CreateScreen's
// switch to produce a screen. For example, 8 gives "Form8", while 6 gives "" and an empty slot.
QString ScreenName(int menuIndex) {
    switch (menuIndex) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 8: return QStringLiteral("Form%1").arg(menuIndex);
    default: return {};
    }
}

ScreenSlot CreateScreen(int menuIndex, SharedState& state, MainWindow& window, QWidget* parent) {
    const QString name = ScreenName(menuIndex);
    // An empty slot has a null widget and no prepare step.
    if (name.isEmpty()) return {};
    switch (menuIndex) {
    case 1: {
        auto* screen = new DataEntryScreen(state, parent);
        // The QPointer turns null when the screen is destroyed, so callbacks left behind in
        // window.Steps stop reaching it.
        QPointer<DataEntryScreen> alive(screen);
        StartUpSteps& steps = window.Steps;
        // The previous callback is moved into the new lambda and called after this screen's step.
        // A second entry screen would therefore be put in front, and the first would still run.
        steps.PrepareEntryScreen = [alive, earlier = std::move(steps.PrepareEntryScreen)](
                                       const EntryStartDate& date) {
            if (alive) alive->PrepareEntryScreen(date);
            if (earlier) earlier(date);
        };
        steps.ArrangeEntryScreen = [alive, earlier = std::move(steps.ArrangeEntryScreen)] {
            if (alive) alive->ArrangeEntryScreen();
            if (earlier) earlier();
        };
        steps.FinishEntryScreen = [alive, earlier = std::move(steps.FinishEntryScreen)] {
            if (alive) alive->FinishEntryScreen();
            if (earlier) earlier();
        };
        // Installed only when none exists, so the first screen to set it keeps answering, and the
        // answer becomes an empty string once that screen is gone.
        if (!steps.EntryYearLabel)
            steps.EntryYearLabel = [alive] { return alive ? alive->YearLabelText() : QString(); };
        QObject::connect(&window, &MainWindow::DeveloperPanelsToggled, screen,
                         &DataEntryScreen::SetDeveloperPanelVisible);
        QObject::connect(&window, &MainWindow::HighContrastRepaint, screen,
                         &DataEntryScreen::ApplyHighContrast);
        return {screen, [screen] { screen->PrepareToShow(); }};
    }
    case 2: {
        auto* screen = new MasterScreen(state, parent);
        // The lambda captures the window by reference; the window is also the connection's
        // context, so the connection ends when the window is destroyed.
        QObject::connect(screen, &MasterScreen::DataSwitchRequested, &window,
                         [&window](int mode) { window.SwitchDataSet(mode); });
        // Every later start-up and data switch shows the data set on its
        // captions.
        QPointer<MasterScreen> alive(screen);
        auto earlier = std::move(window.Steps.ShowDataModeCaptions);
        // Here the earlier callback is captured by copy rather than moved in, and it behaves the
        // same way: this screen's captions first, then the earlier callback.
        window.Steps.ShowDataModeCaptions = [alive, earlier](int mode) {
            if (alive) alive->SetDataModeCaptions(mode);
            if (earlier) earlier(mode);
        };
        return {screen, [screen] { screen->Prepare(); }};
    }
    case 3: {
        auto* screen = new TransferScreen(state, parent);
        QObject::connect(&window, &MainWindow::HighContrastRepaint, screen,
                         &TransferScreen::ApplyHighContrast);
        return {screen, [screen] { screen->PrepareToShow(); }};
    }
    case 4: {
        auto* screen = new VisitScreen(state, parent);
        QPointer<VisitScreen> alive(screen);
        StartUpSteps& steps = window.Steps;
        steps.ConfirmMenuSwitch = [alive, earlier = std::move(steps.ConfirmMenuSwitch)] {
            // The visit screen can veto the switch: a false answer returns at once without asking
            // earlier callbacks. Otherwise the earlier answer decides, or true when there is none.
            if (alive && !alive->ConfirmMenuSwitch()) return false;
            return earlier ? earlier() : true;
        };
        window.HideOnScreenSwitch(screen->Form9());
        // The callback captures the window by reference and so relies on the window outliving the
        // screen.
        screen->Resized = [&window] { window.PlaceExitEntry(); };
        QObject::connect(&window, &MainWindow::DeveloperPanelsToggled, screen,
                         &VisitScreen::SetDeveloperPanelVisible);
        QObject::connect(&window, &MainWindow::HighContrastRepaint, screen,
                         &VisitScreen::ApplyHighContrast);
        return {screen, [screen] { screen->PrepareToShow(); }};
    }
    case 5: {
        auto* screen = new AnalysisScreen(state, parent);
        QPointer<AnalysisScreen> alive(screen);
        StartUpSteps& steps = window.Steps;
        steps.RebuildAnalysisLists = [alive, earlier = std::move(steps.RebuildAnalysisLists)] {
            if (alive) alive->RebuildAnalysisLists();
            if (earlier) earlier();
        };
        QObject::connect(&window, &MainWindow::DeveloperPanelsToggled, screen,
                         &AnalysisScreen::SetDeveloperPanelVisible);
        QObject::connect(&window, &MainWindow::HighContrastRepaint, screen,
                         &AnalysisScreen::ApplyHighContrast);
        return {screen, [screen] { screen->PrepareToShow(); }};
    }
    case 8: {
        auto* screen = new SettingsScreen(state, parent);
        // Brings the window back from minimised, switches it to this screen and hides Form6 when
        // one exists.
        screen->ShowInFront = [&window] {
            window.showNormal();
            window.ShowScreen(8);
            if (window.Form6()) window.Form6()->hide();
        };
        screen->HideSampleDataLabel = [&window] { window.ShowSampleDataLabel(false); };
        screen->RunStartUp = [&window] {
            // The window is minimised before the start-up callback runs.
            window.showMinimized();
            if (window.RunStartUp) window.RunStartUp();
        };
        screen->EndForRestart = [&window] { window.My_End(); };
        QObject::connect(&window, &MainWindow::DeveloperPanelsToggled, screen,
                         &SettingsScreen::SetDeveloperPanelVisible);
        QObject::connect(&window, &MainWindow::HighContrastRepaint, screen,
                         &SettingsScreen::ApplyHighContrast);
        return {screen, [screen] { screen->PrepareToShow(); }};
    }
    default: return {};
    }
}

void ConnectStartUpScreens(MainWindow& window) {
    // Screens 4 and 8 are created hidden the first time the start-up
    // reaches them.
    window.Steps.PrepareVisitScreen = [&window] {
        // The screen is fetched when the step runs, not when it is connected. qobject_cast yields
        // null when no screen of that type stands at that number, and the step then does nothing.
        if (auto* screen = qobject_cast<VisitScreen*>(window.Screen(4))) screen->PrepareVisitScreen();
    };
    window.Steps.ShowImportFolders = [&window](const QString& previous, const QString& user) {
        if (auto* screen = qobject_cast<SettingsScreen*>(window.Screen(8)))
            screen->ShowImportFolders(previous, user);
    };
    window.Steps.OfferPreviousImport = [&window] {
        if (auto* screen = qobject_cast<SettingsScreen*>(window.Screen(8)))
            screen->OfferPreviousImport();
    };
}

}  // namespace harumoa
