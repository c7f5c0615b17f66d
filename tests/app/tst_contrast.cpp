// High contrast: every screen and window drawn as the user sees it, and the
// contrast of every visible text measured on the drawn pixels (WCAG AA asks
// for at least 4.5:1). The marks of state stay visible without colour.

#include "AnalysisCharts.h"
#include "AnalysisScreen.h"
#include "AppointmentCalendarWindow.h"
#include "DeductionEstimatePanel.h"
#include "AnalysisScreen.h"
#include "DataEntryScreen.h"
#include "FakeUi.h"
#include "GridView.h"
#include "MainWindow.h"
#include "NoticeWindow.h"
#include "QtUi.h"
#include "SettingsScreen.h"
#include "SingleInstance.h"
#include "StartUp.h"
#include "TestFolders.h"
#include "TransferScreen.h"
#include "VisitScreen.h"
#include "common/SharedState.h"

#include <QAbstractAxis>
#include <QAbstractButton>
#include <QChart>
#include <QChartView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// Measures text contrast as WCAG 2 defines it, but on pixels actually drawn. Channel linearises an
// sRGB component, Luminance weights the three channels, and ContrastRatio compares two luminances.
// VisibleTexts collects each readable text of a window with its rectangle in window coordinates.
// LowContrastTexts grabs the window once and hands each rectangle, scaled by the device pixel
// ratio, to DrawnContrast, which infers paper and ink from pixel counts. Program starts the whole
// application in a temporary program folder with high contrast forced on, and the tests open
// screens, windows, message boxes, panels and charts through it and expect no text under 4.5:1.
double Channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance runs from 0 for black to 1 for white. Green weighs most, so pure green scores
// about 0.715 and reads faintly on white.
double Luminance(QRgb colour) {
    return 0.2126 * Channel(qRed(colour)) + 0.7152 * Channel(qGreen(colour)) +
           0.0722 * Channel(qBlue(colour));
}

// The result is at least 1 whichever way round a and b are given, and the 0.05 keeps black from
// dividing by zero. For (1,1,1) against white: (1.0 + 0.05) / (0.0003 + 0.05) ≈ 20.9.
double ContrastRatio(QRgb a, QRgb b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a text as it was drawn in rect: the commonest colour
// there is the paper, the pixels that stand out most from it the ink.
double DrawnContrast(const QImage& image, const QRect& rect) {
    // Colours are counted with alpha forced opaque, so the same colour drawn with different alpha
    // counts as one.
    QHash<QRgb, int> counts;
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y) | 0xff000000u];
    // An area wholly outside the image gives 0, which the caller reports as a failure.
    if (counts.isEmpty()) return 0;
    QRgb paper = 0;
    int most = -1;
    // The paper is the colour with the most pixels; on a tie, the first one met in the hash's
    // unordered walk wins.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), paper = it.key();
    // Pixels of curved strokes are all a little different, so the ink is
    // the third most contrasting pixel, not a repeated colour.
    std::vector<double> ratios;
    // Each colour adds its ratio at most three times. A single stray, very different pixel cannot
    // decide alone, but a colour seen three or more times fills all three top places. For example,
    // ink at 7:1 on ten pixels plus one pixel at 21:1 sorts as 21, 7, 7, and the result is 7.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        for (int n = 0; n < std::min(it.value(), 3); ++n) ratios.push_back(ContrastRatio(paper, it.key()));
    // Fewer than three entries, as on an area of a single colour, counts as no contrast at all.
    if (ratios.size() < 3) return 1.0;
    // The partial sort in descending order puts the third largest ratio at index 2.
    std::nth_element(ratios.begin(), ratios.begin() + 2, ratios.end(), std::greater<double>());
    return ratios[2];
}

struct TextSample {
    QString where;
    QRect rect;  // in the grabbed window's coordinates
};

// A failure text is the widget's object name followed by up to 24 characters of its text; the
// tests search failures by that leading name.
QString Describe(const QWidget* widget, const QString& text) {
    return QStringLiteral("%1 \"%2\"").arg(widget->objectName(), text.left(24));
}

// Every visible, enabled text inside window, with where it is drawn.
QList<TextSample> VisibleTexts(QWidget* window) {
    QList<TextSample> samples;
    // Skips blank texts, areas under 4 pixels on either side, and any text whose whole rectangle
    // is not inside the widget's visible region.
    const auto add = [&](QWidget* widget, const QString& text, QRect local) {
        if (text.trimmed().isEmpty() || local.width() < 4 || local.height() < 4) return;
        // A text partly behind another widget is left to the widget in front.
        const QRect visible = local;
        if (!widget->visibleRegion().contains(local)) return;
        // Only what is not covered by another widget (a frame laid over a
        // table) is seen.
        const QWidget* top = window->childAt(widget->mapTo(window, visible.center()));
        if (top && top != widget && !widget->isAncestorOf(top)) return;
        samples.append({Describe(widget, text), QRect(widget->mapTo(window, visible.topLeft()), visible.size())});
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Hidden or disabled widgets, and those belonging to another top-level window, are left
        // out.
        if (!widget->isVisibleTo(window) || !widget->isEnabled() || widget->window() != window) continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            // A label that shows a pixmap has no text to measure.
            if (label->pixmap().isNull()) add(label, label->text(), label->contentsRect());
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(check);
            option.text = check->text();
            // Only the text part beside the box is measured, where the style lays it out.
            add(check, check->text(), check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check));
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(radio);
            option.text = radio->text();
            add(radio, radio->text(),
                radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio));
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            // Moving three pixels in from each edge leaves out the button's frame.
            add(button, button->text(), button->rect().adjusted(3, 3, -3, -3));
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            // The line edit inside a combo box is measured through the combo instead.
            if (!qobject_cast<QComboBox*>(edit->parentWidget()))
                add(edit, edit->text(), edit->rect().adjusted(3, 3, -3, -3));
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            add(combo, combo->currentText(),
                combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo));
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            QStyleOptionGroupBox option;
            option.initFrom(group);
            option.text = group->title();
            option.subControls = QStyle::SC_GroupBoxLabel;
            add(group, group->title(),
                group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group));
        } else if (auto* grid = qobject_cast<GridView*>(widget)) {
            // Only the first 40 rows are looked at; a cell without a surface is not on screen.
            const Grid& table = grid->Table();
            for (int r = 0; r < std::min(table.Rows(), 40); ++r)
                for (int c = 0; c < table.Cols(); ++c) {
                    QWidget* surface = grid->CellSurface(r, c);
                    // The text as shown (a zero under an amount pattern shows nothing).
                    const QString shown = table.DisplayText(r, c);
                    if (!surface || shown.trimmed().isEmpty()) continue;
                    add(surface, shown, grid->CellRect(r, c).adjusted(2, 2, -2, -2));
                }
        } else if (auto* list = qobject_cast<QListView*>(widget)) {
            const QAbstractItemModel* model = list->model();
            // List views measure the first column of at most 40 rows, on the viewport.
            for (int r = 0; model && r < std::min(model->rowCount(), 40); ++r) {
                const QModelIndex index = model->index(r, 0);
                add(list->viewport(), index.data().toString(), list->visualRect(index).adjusted(1, 1, -1, -1));
            }
        }
    }
    return samples;
}

// The texts of a window whose contrast is below 4.5:1.
QStringList LowContrastTexts(QWidget* window) {
    // Pending paints and layouts run before the grab, so the image shows the current state.
    QCoreApplication::processEvents();
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = image.devicePixelRatio();
    QStringList failures;
    for (const TextSample& sample : VisibleTexts(window)) {
        // Rectangles are in logical pixels but the image is in device pixels. At ratio 2, a text
        // at (10, 5) of size 40×20 is read at (20, 10) of size 80×40.
        const QRect scaled(QPoint(int(sample.rect.x() * ratio), int(sample.rect.y() * ratio)),
                           QSize(int(sample.rect.width() * ratio), int(sample.rect.height() * ratio)));
        const double contrast = DrawnContrast(image, scaled);
        // Each failure names the widget and its text, then the measured ratio to one decimal.
        if (contrast < 4.5) failures << QStringLiteral("%1 %2:1").arg(sample.where).arg(contrast, 0, 'f', 1);
    }
    return failures;
}

// Members are built in declaration order: ui exists before state takes it, and state exists before
// the window and start-up routine that take it.
struct Program {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state{ui};
    SingleInstance instance;
    MainWindow window{state};
    StartUpRoutine startUp{state, window, instance};

    explicit Program(bool highContrast) {
        ui.SetToday(QDate(2024, 3, 5));
        // High contrast is forced by replacing the query, whatever the system setting is.
        state.HighContrastQuery = [highContrast] { return highContrast; };
        window.EndProgram = [] {};
        // A failed start-up aborts the whole test run through qFatal.
        if (!startUp.Run()) qFatal("start-up failed");
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("main window not shown");
        ui.Clear();
    }
};

}  // namespace

class HighContrastTest : public QObject {
    Q_OBJECT
private slots:
    void measuringTellsLowFromHighContrast();
    void everyScreenHasReadableTexts_data();
    void everyScreenHasReadableTexts();
    void windowsAndMessageBoxesHaveReadableTexts();
    void estimatePanelAndChartsInInkAndPaper();
    void noticeBoxesAreInkAndPaper();
    void emptyAddressBoxesShowTheirOutline();
};

void HighContrastTest::measuringTellsLowFromHighContrast() {
    // The measure itself, on labels the way the faults looked.
    QWidget window;
    window.resize(300, 120);
    // White on #efefef and pure green on white are the two expected failures; white on #010101 is
    // the one that passes.
    auto* faint = new QLabel(QStringLiteral("合計　支払額 1,234"), &window);
    faint->setStyleSheet(QStringLiteral("background:#efefef; color:#ffffff;"));
    faint->setGeometry(5, 5, 200, 30);
    faint->setObjectName("faint");
    auto* green = new QLabel(QStringLiteral("医療機関"), &window);
    green->setStyleSheet(QStringLiteral("background:#ffffff; color:#00ff00;"));
    green->setGeometry(5, 40, 200, 30);
    green->setObjectName("green");
    auto* ink = new QLabel(QStringLiteral("医療機関"), &window);
    ink->setStyleSheet(QStringLiteral("background:#010101; color:#ffffff;"));
    ink->setGeometry(5, 80, 200, 30);
    ink->setObjectName("ink");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList low = LowContrastTexts(&window);
    // The order of failures follows findChildren, so each name is looked for in either place.
    QCOMPARE(low.size(), 2);
    QVERIFY(low[0].startsWith("faint") || low[1].startsWith("faint"));
    QVERIFY(low[0].startsWith("green") || low[1].startsWith("green"));
    QCOMPARE(ContrastRatio(qRgb(1, 1, 1), qRgb(255, 255, 255)) > 20, true);
}

void HighContrastTest::everyScreenHasReadableTexts_data() {
    QTest::addColumn<int>("screen");
    // Makes one data row per screen index, named by its number; each row runs in a fresh Program.
    for (int index : MainWindow::ScreenIndices) QTest::newRow(qPrintable(QString::number(index))) << index;
}

void HighContrastTest::everyScreenHasReadableTexts() {
    QFETCH(int, screen);
    Program p(true);
    p.window.ShowScreen(screen);
    const QStringList low = LowContrastTexts(&p.window);
    QVERIFY2(low.isEmpty(), qPrintable(low.join('\n')));
}

void HighContrastTest::windowsAndMessageBoxesHaveReadableTexts() {
    Program p(true);
    // The notice window.
    NoticeWindow* notice = p.window.Form6();
    notice->show();
    QVERIFY(QTest::qWaitForWindowExposed(notice));
    QStringList low = LowContrastTexts(notice);
    QVERIFY2(low.isEmpty(), qPrintable(low.join('\n')));
    notice->hide();

    // The appointment calendar window, opened from the visit screen.
    p.window.ShowScreen(4);
    auto* visits = static_cast<VisitScreen*>(p.window.Screen(4));
    AppointmentCalendarWindow* calendar = visits->Form9();
    calendar->show();
    QVERIFY(QTest::qWaitForWindowExposed(calendar));
    low = LowContrastTexts(calendar);
    QVERIFY2(low.isEmpty(), qPrintable(low.join('\n')));
    calendar->hide();

    // A message box of the program's own Ui.
    QtUi ui(QStringLiteral("Harumoa"));
    // The zero timer fires once the message box's own event loop is running. It measures the box
    // and closes it with No, so Message returns.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        QTest::qWaitForWindowExposed(box);
        low = LowContrastTexts(box);
        static_cast<QMessageBox*>(box)->done(QMessageBox::No);
    });
    // Preset to a failure, so the check fails if the timer found no modal box.
    low = {QStringLiteral("no box")};
    ui.Message(QStringLiteral("データを削除します。\r実行しますか?"), MessageIcon::Question, MessageButtons::YesNo,
               QStringLiteral("Harumoa"));
    QVERIFY2(low.isEmpty(), qPrintable(low.join('\n')));
}

// The estimate panel and the chart window, opened from their screens, take
// ink and paper: their texts readable, the charts drawn on ink with paper
// lines, the categories told apart by hatching.
void HighContrastTest::estimatePanelAndChartsInInkAndPaper() {
    Program p(true);
    p.window.ShowScreen(3);
    auto* transfer = static_cast<TransferScreen*>(p.window.Screen(3));
    // The estimate panel is opened by the transfer screen's button, and the charts by the analysis
    // screen's Label4[3].
    QTest::mouseClick(transfer->EstimateButton, Qt::LeftButton);
    DeductionEstimatePanel* panel = transfer->EstimatePanel;
    QVERIFY(panel && QTest::qWaitForWindowExposed(panel));
    QStringList low = LowContrastTexts(panel);
    QVERIFY2(low.isEmpty(), qPrintable(low.join('\n')));
    panel->hide();

    p.window.ShowScreen(5);
    auto* analysis = static_cast<AnalysisScreen*>(p.window.Screen(5));
    QTest::mouseClick(analysis->Label4[3], Qt::LeftButton, {}, QPoint(3, 3));
    AnalysisCharts* charts = analysis->Charts;
    QVERIFY(charts && QTest::qWaitForWindowExposed(charts));
    low = LowContrastTexts(charts);
    QVERIFY2(low.isEmpty(), qPrintable(low.join('\n')));
    const QColor ink = QColor::fromRgb(p.state.InkColour);
    const QColor paper = QColor::fromRgb(p.state.PaperColour);
    for (QChartView* view : charts->Views) {
        QChart* chart = view->chart();
        QCOMPARE(chart->backgroundBrush().color(), ink);
        QCOMPARE(chart->titleBrush().color(), paper);
        for (QAbstractAxis* axis : chart->axes()) QCOMPARE(axis->labelsColor(), paper);
    }
    // The drawn chart: mostly ink, with paper lines and texts on it.
    const QImage drawn = charts->Views[0]->grab().toImage();
    QHash<QRgb, int> counts;
    // Every second pixel in both directions is counted, about a quarter of all pixels. Ink must
    // exceed width × height / 8, which is over half the samples: a 400 × 300 chart gives 30 000
    // samples, and more than 15 000 must be ink.
    for (int y = 0; y < drawn.height(); y += 2)
        for (int x = 0; x < drawn.width(); x += 2) ++counts[drawn.pixel(x, y) | 0xff000000u];
    QVERIFY(counts.value(ink.rgb()) > drawn.width() * drawn.height() / 8);
    QVERIFY(counts.value(paper.rgb()) > 0);
}

void HighContrastTest::noticeBoxesAreInkAndPaper() {
    // A notice box in high contrast is paper text on ink, not dark text on
    // a light box (which a contrast measure alone would let pass).
    Program p(true);
    p.window.ShowScreen(4);
    auto* visits = static_cast<VisitScreen*>(p.window.Screen(4));
    visits->ShowNotice(QStringLiteral("削除する行がありません。"), true);
    AppointmentCalendarWindow* calendar = visits->Form9();
    calendar->show();
    QVERIFY(QTest::qWaitForWindowExposed(calendar));
    calendar->Text6->show();
    p.window.ShowScreen(8);
    auto* settings = static_cast<SettingsScreen*>(p.window.Screen(8));
    settings->コメント表示->setText(QStringLiteral("ホームページを開きます。"));
    settings->コメント表示->show();
    p.window.ShowScreen(5);
    auto* analysis = static_cast<AnalysisScreen*>(p.window.Screen(5));
    analysis->Text1->setText(QStringLiteral("集計中です。"));
    analysis->Text1->show();
    QCoreApplication::processEvents();

    const QList<QLabel*> boxes = {visits->コメント表示, calendar->Text6, settings->コメント表示, analysis->Text1};
    for (QLabel* box : boxes) {
        const QImage image = box->grab().toImage();
        // The pixel two rows down at the middle is taken as the box's background and must be the
        // ink colour.
        const QRgb back = image.pixel(image.width() / 2, 2) | 0xff000000u;
        QVERIFY2(back == (QColor::fromRgba(p.state.InkColour).rgb() | 0xff000000u),
                 qPrintable(QStringLiteral("%1 %2").arg(box->objectName(), QColor(back).name())));
        QWidget* window = box->window();
        // Raised so that childAt finds the box rather than a widget over it; the window's failures
        // must then not name the box.
        box->raise();
        const QStringList low = LowContrastTexts(window);
        QVERIFY2(!low.join('\n').contains(box->objectName()), qPrintable(low.join('\n')));
    }
}

// An empty address box on the settings screen is ink like the screen: only
// its paper border shows where it is.
void HighContrastTest::emptyAddressBoxesShowTheirOutline() {
    Program p(true);
    p.window.ShowScreen(8);
    auto* settings = static_cast<SettingsScreen*>(p.window.Screen(8));
    QLineEdit* box = nullptr;
    // The box checked is the last visible empty address box.
    for (QLineEdit* address : settings->Text1)
        if (address && address->isVisible() && address->text().isEmpty()) box = address;
    QVERIFY(box);
    QCoreApplication::processEvents();
    const QImage image = box->grab().toImage();
    const QRgb paper = QColor::fromRgba(p.state.PaperColour).rgb() | 0xff000000u;
    const QRgb ink = QColor::fromRgba(p.state.InkColour).rgb() | 0xff000000u;
    // The leftmost pixel at mid-height is the border and must be paper; the centre is the empty
    // inside and must be ink.
    QCOMPARE(image.pixel(0, image.height() / 2) | 0xff000000u, paper);
    QCOMPARE(image.pixel(image.width() / 2, image.height() / 2) | 0xff000000u, ink);
}

QTEST_MAIN(HighContrastTest)
#include "tst_contrast.moc"
