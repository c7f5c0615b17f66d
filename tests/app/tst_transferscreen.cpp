// The transfer-data screen driven through its widgets: filling from the
// record list, the year list, typing and keys in the keyword box, the search
// and output buttons, header sorting and cell clicks, the output choices, the
// notice box during a CSV output, the help sentences and the grid's size.

#include "../transfer/TransferFixture.h"
#include "GridView.h"
#include "TransferScreen.h"
#include "Twips.h"
#include "store/Cp932.h"
#include "transfer/CsvOutputs.h"
#include "transfer/NtaForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

namespace Col = TransferGridColumn;

namespace {

// Clicks the centre of a grid cell on whichever widget draws that cell. If CellSurface gives null,
// QVERIFY2 records the failure for the running test and returns from this helper before any click
// is sent.
void ClickCell(GridView& view, int row, int col) {
    QWidget* surface = view.CellSurface(row, col);
    QVERIFY2(surface, qPrintable(QStringLiteral("cell %1,%2 is not shown").arg(row).arg(col)));
    QTest::mouseClick(surface, Qt::LeftButton, {}, view.CellRect(row, col).center());
}

// Sends a mouse move with no button held straight to the widget. This reaches the screen's hover
// handlers, the help sentence and the caption colour, without a real pointer. The default point is
// three pixels in from the top-left corner.
void MoveOver(QWidget* widget, QPoint pos = QPoint(3, 3)) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// Types text as key presses carrying the characters (QTest::keyClicks takes
// only ASCII).
void Type(QWidget* widget, const QString& text) {
    // Each character is sent as a press and a release carrying Key_unknown and the character as
    // event text, so the line edit inserts it from the text alone. The half-width katakana in the
    // keyword test depend on this.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// Reads the captionColour property that the screen sets on a caption label. An unset property
// converts to 0.
Colour CaptionColour(const QLabel* label) { return label->property("captionColour").toUInt(); }

// Records are written and loaded, then the 1400 by 800 window is shown. PrepareToShow runs only
// once the window is exposed, so the grid and the year list are filled for a visible window of
// known size.
struct ScreenFixture : RecordsFixture {
    // Member initialisers run before the constructor body, so the screen is built on the shared
    // state before any record is written. It is filled only later, by PrepareToShow.
    TransferScreen screen{state};

    explicit ScreenFixture(const std::vector<MedicalExpenseRecord>& records) {
        WriteExpenses(records);
        Load();
        screen.resize(1400, 800);
        screen.show();
        // Waiting for exposure lets the later visibility and geometry checks see a mapped window.
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        screen.PrepareToShow();
    }
    // The data grid behind the view. Tests read texts, hidden rows and colours here rather than
    // from pixels.
    Grid& Transfer() { return screen.Transfer().VSFlexGrid1; }
    // Starts at row 1 because row 0 is the header. Skipping hidden rows makes the result follow
    // both the filtering and the current sort order.
    QStringList Visible(int col) {
        QStringList texts;
        for (int row = 1; row < Transfer().Rows(); ++row)
            if (!Transfer().RowHidden(row)) texts.append(Transfer().TextMatrix(row, col));
        return texts;
    }
};

// The pharmacy payment is 2,000 with 500 compensated. Record 3 (300, false as its last argument)
// is listed but adds nothing to the totals. Record 4 named 削除 is never among the shown rows.
std::vector<MedicalExpenseRecord> ThreeRecords() {
    MedicalExpenseRecord pharmacy = Payment("2020/06/01", "高野　花子", 2, 2000, 500);
    pharmacy.FacilityName = "サクラ薬局";
    return {Payment("2021/03/01", "高野　誠", 1, 1000), pharmacy,
            Payment("2021/01/10", "高野　誠", 3, 300, 0, false), Payment("2021/02/01", "削除", 4)};
}

}  // namespace

class TransferScreenTest : public QObject {
    Q_OBJECT

private slots:
    void showsRecordsAndYearList();
    void yearPickFiltersAndTotals();
    void keywordBoxKeysAndSearchButtons();
    void headerClickSortsAndCellClickFillsKeywordBox();
    void outputChoicesShowFrameOrTotals();
    void csvButtonWritesAndShowsNoticeWhileWorking();
    void spreadsheetButtonsCallTheirOutputs();
    void helpSentencesAndCaptionColours();
    void gridFollowsWindowSize();
    void highContrastPaintsGridInkOnPaper();
};

// Shown rows come out in ascending payment date, and the 削除 record is absent. The year list has an
// entry at index 0, then the years newest first. No item is selected, so the placeholder text
// shows. The tax-return box starts ticked with the option frame hidden.
void TransferScreenTest::showsRecordsAndYearList() {
    ScreenFixture f(ThreeRecords());
    QCOMPARE(f.screen.objectName(), QStringLiteral("Form3"));
    QCOMPARE(f.Visible(Col::PaymentDate), (QStringList{"2020/06/01", "2021/01/10", "2021/03/01"}));
    QCOMPARE(f.screen.Combo1->count(), 3);
    QCOMPARE(f.screen.Combo1->itemText(1), QStringLiteral("2021"));
    QCOMPARE(f.screen.Combo1->itemText(2), QStringLiteral("2020"));
    QCOMPARE(f.screen.Combo1->currentIndex(), -1);
    QCOMPARE(f.screen.Combo1->placeholderText(), QStringLiteral("年度を選択"));
    QVERIFY(f.screen.VSFlexGrid1->isVisible());
    QVERIFY(f.screen.Check2->isChecked());
    QVERIFY(f.screen.Frame2->isHidden());
}

void TransferScreenTest::yearPickFiltersAndTotals() {
    ScreenFixture f(ThreeRecords());
    // Emitting activated runs the same slot a user pick would. Index 1 is the first year after the
    // all-years entry.
    emit f.screen.Combo1->activated(1);  // 2021
    // Record 3 comes before record 1 because 2021/01/10 precedes 2021/03/01.
    QCOMPARE(f.Visible(Col::OwnRecordNo), (QStringList{"3", "1"}));
    QCOMPARE(f.screen.Combo1->currentText(), QStringLiteral("2021"));
    QVERIFY(f.screen.Label5->isVisible());
    // Only 1,000 counts for 2021, because record 3's 300 is left out of the total.
    QCOMPARE(f.screen.Label5->text(), QStringLiteral("確定申告：支払った医療費 1,000円   補填される金額　0円"));
    emit f.screen.Combo1->activated(0);  // 全年度
    QCOMPARE(f.Visible(Col::OwnRecordNo).size(), 3);
    // 1,000 plus the pharmacy's 2,000 gives 3,000, and the pharmacy's 500 is the only compensated
    // amount.
    QCOMPARE(f.screen.Label5->text(), QStringLiteral("確定申告：支払った医療費 3,000円   補填される金額　500円"));
}

void TransferScreenTest::keywordBoxKeysAndSearchButtons() {
    ScreenFixture f(ThreeRecords());
    f.screen.Text1->setFocus();
    // The half-width text finds only record 2, whose facility is written サクラ薬局, so the search
    // matches across character width. Return runs the search.
    Type(f.screen.Text1, QStringLiteral("ｻｸﾗ"));
    QTest::keyClick(f.screen.Text1, Qt::Key_Return);
    QCOMPARE(f.Visible(Col::OwnRecordNo), QStringList{"2"});
    QTest::keyClick(f.screen.Text1, Qt::Key_Escape);
    QVERIFY(f.screen.Text1->text().isEmpty());

    // The redisplay caption brings back every row and resets the year list to its index-0 entry.
    QTest::mouseClick(f.screen.Label1[3], Qt::LeftButton);  // 再表示
    QCOMPARE(f.Visible(Col::OwnRecordNo).size(), 3);
    QCOMPARE(f.screen.Combo1->currentText(), QStringLiteral("全年度"));

    emit f.screen.Combo1->activated(1);  // 2021
    Type(f.screen.Text1, QStringLiteral("誠"));
    // Both 2021 rows belong to the person typed, so the narrowed search keeps both. The 2021 total
    // stays at 1,000.
    QTest::mouseClick(f.screen.Picture1[2], Qt::LeftButton);  // 絞込検索 within 2021
    QCOMPARE(f.Visible(Col::OwnRecordNo), (QStringList{"3", "1"}));
    QCOMPARE(f.screen.Label5->text(), QStringLiteral("確定申告：支払った医療費 1,000円   補填される金額　0円"));
    f.screen.Text1->clear();
    Type(f.screen.Text1, QStringLiteral("高野"));
    // The full search shows all three rows while the year list still reads 2021, so the search
    // ignores the selected year.
    QTest::mouseClick(f.screen.Image1[1], Qt::LeftButton);  // 全検索 drops the year
    QCOMPARE(f.Visible(Col::OwnRecordNo).size(), 3);
    QCOMPARE(f.screen.Combo1->currentText(), QStringLiteral("2021"));
}

void TransferScreenTest::headerClickSortsAndCellClickFillsKeywordBox() {
    ScreenFixture f(ThreeRecords());
    // A header click sorts by that column and marks the direction in cell 0,0: ▲ on the first
    // click, ▼ on the second. It leaves the keyword box untouched.
    ClickCell(*f.screen.VSFlexGrid1, 0, Col::FacilityName);
    QCOMPARE(f.Visible(Col::FacilityName).first(), QStringLiteral("ABCクリニック"));
    QCOMPARE(f.Transfer().TextMatrix(0, 0), QStringLiteral("▲"));
    QVERIFY(f.screen.Text1->text().isEmpty());
    ClickCell(*f.screen.VSFlexGrid1, 0, Col::FacilityName);
    QCOMPARE(f.Visible(Col::FacilityName).first(), QStringLiteral("サクラ薬局"));
    QCOMPARE(f.Transfer().TextMatrix(0, 0), QStringLiteral("▼"));
    // After the descending sort, row 1 is the pharmacy row, and a click on its person cell copies
    // that text into the keyword box.
    ClickCell(*f.screen.VSFlexGrid1, 1, Col::Person);
    QCOMPARE(f.screen.Text1->text(), QStringLiteral("高野　花子"));
}

// Unticking shows the option frame and hides the totals line. The totals line returns only for
// option 3. Ticking again hides the frame and shows the totals whatever option was chosen.
void TransferScreenTest::outputChoicesShowFrameOrTotals() {
    ScreenFixture f(ThreeRecords());
    QTest::mouseClick(f.screen.Check2, Qt::LeftButton);
    QVERIFY(!f.screen.Check2->isChecked());
    QVERIFY(f.screen.Frame2->isVisible());
    QVERIFY(f.screen.Label5->isHidden());
    QTest::mouseClick(f.screen.Option1[3], Qt::LeftButton);
    QVERIFY(f.screen.Option1[3]->isChecked());
    QVERIFY(f.screen.Label5->isVisible());
    QTest::mouseClick(f.screen.Option1[2], Qt::LeftButton);
    QVERIFY(f.screen.Label5->isHidden());
    QTest::mouseClick(f.screen.Check2, Qt::LeftButton);
    QVERIFY(f.screen.Frame2->isHidden());
    QVERIFY(f.screen.Label5->isVisible());
}

void TransferScreenTest::csvButtonWritesAndShowsNoticeWhileWorking() {
    ScreenFixture f(ThreeRecords());
    // Fixing today makes the file name predictable, as 申告転送データ_2025_02_10_001.csv.
    f.ui.SetToday(QDate(2025, 2, 10));
    emit f.screen.Combo1->activated(1);  // 2021
    QStringList noticesSeen;
    // Called at each wait the output makes. It samples the notice box and gives the order in which
    // notices appear during the output.
    f.ui.onWait = [&](double) {
        if (f.screen.Text6->isVisible()) noticesSeen.append(f.screen.Text6->text());
    };
    // Queues one answer for each of the two questions the CSV output asks.
    f.ui.Answer({MessageAnswer::Yes, MessageAnswer::Yes});
    QTest::mouseClick(f.screen.Label2[3], Qt::LeftButton);
    QCOMPARE(noticesSeen, (QStringList{"確定申告用のファイルをCSVフォーマットで出力する準備をしています。",
                                       "CSV形式でデータを転送しています。  "}));
    QVERIFY(f.screen.Text6->isHidden());
    const QString path = TransferCsvFolder() + QStringLiteral("申告転送データ_2025_02_10_001.csv");
    // The file is CP932 with CRLF and holds only record 1. Record 3 is left out here just as it is
    // left out of the totals.
    QCOMPARE(DecodeCp932(ReadFileBytes(path)),
             QStringLiteral("\"高野　誠\",\"ABCクリニック\",\"該当する\",\"\",\"\",\"\",1000,0,\"2021/03/01\"\r\n"));
    QCOMPARE(f.ui.openings.size(), size_t(1));
    QCOMPARE(f.ui.openings[0].target, TransferCsvFolder());

    // The check CSV: the frame is disabled while the question is up.
    QTest::mouseClick(f.screen.Check2, Qt::LeftButton);
    // Captured while the YesNo question naming 全項目固定 is up. Answering No writes nothing, so the
    // folder still holds one file and the frame is enabled again afterwards.
    bool frameDisabled = false;
    f.ui.onMessage = [&](const FakeUi::ShownMessage& m) {
        if (m.buttons == MessageButtons::YesNo && m.text.contains(QStringLiteral("全項目固定")))
            frameDisabled = !f.screen.Frame2->isEnabled();
    };
    f.ui.Answer({MessageAnswer::No});
    QTest::mouseClick(f.screen.Picture2[3], Qt::LeftButton);
    QVERIFY(frameDisabled);
    QVERIFY(f.screen.Frame2->isEnabled());
    QCOMPARE(QDir(TransferCsvFolder()).entryList(QDir::Files).size(), 1);
}

void TransferScreenTest::spreadsheetButtonsCallTheirOutputs() {
    ScreenFixture f(ThreeRecords());
    // 確定申告出力 ticked over two years: the workbook output refuses.
    QTest::mouseClick(f.screen.Label2[1], Qt::LeftButton);
    // With the box ticked and no year picked, rows from 2020 and 2021 are both in view. The
    // workbook output stops after a single message and opens nothing.
    QCOMPARE(f.ui.messages.size(), size_t(1));
    QVERIFY(f.ui.LastMessage().text.startsWith(QStringLiteral("2020 2021 複数の年度が選択されています。")));
    QVERIFY(f.ui.LastMessage().text.contains(QStringLiteral("プルダウンメニューで年度を再度設定してください。")));
    QVERIFY(f.ui.openings.empty());

    // Unticked: nothing while no option is chosen, else the option's export.
    QTest::mouseClick(f.screen.Check2, Qt::LeftButton);
    // With the box unticked and no option chosen, the button does nothing, so the message count
    // stays at 1.
    QTest::mouseClick(f.screen.Label2[1], Qt::LeftButton);
    QCOMPARE(f.ui.messages.size(), size_t(1));
    QTest::mouseClick(f.screen.Option1[2], Qt::LeftButton);
    f.ui.AnswerNo();
    // With option 2 and a No answer, exactly one more message is shown and no file is opened.
    QTest::mouseClick(f.screen.Picture2[1], Qt::LeftButton);
    QCOMPARE(f.ui.messages.size(), size_t(2));
    QVERIFY(f.ui.LastMessage().text.startsWith(QStringLiteral("日付、医療機関名、治療・検査など最小項目をエクセルに出力します。")));
    QVERIFY(f.ui.openings.empty());

    // 国税庁フォーム起動: a missing form is explained and asked for (declined
    // here), a present one is copied, opened and named.
    QTest::mouseClick(f.screen.Label2[2], Qt::LeftButton);
    // The explanation is the second-to-last message, so a missing form yields at least two
    // messages: the explanation and the declined question.
    QVERIFY(f.ui.messages[f.ui.messages.size() - 2].text.contains(QStringLiteral("確定申告書等作成コーナー")));
    QVERIFY(f.ui.openings.empty());
    QVERIFY(f.screen.Text6->isHidden());
    // With the form file present in the data folder, the same button copies it, opens the copy as
    // a document and names the copy's path in the notice. The notice is hidden again once the wait
    // ends.
    WriteFileBytes(f.Data() + QStringLiteral("国税庁フォーム.xlsx"), "form");
    f.ui.SetToday(QDate(2025, 2, 10));
    QString noticeDuringWait;
    f.ui.onWait = [&](double) {
        if (f.screen.Text6->isVisible()) noticeDuringWait = f.screen.Text6->text();
    };
    QTest::mouseClick(f.screen.Label2[2], Qt::LeftButton);
    QVERIFY(f.screen.Text6->isHidden());
    QCOMPARE(f.ui.openings.size(), size_t(1));
    QCOMPARE(f.ui.openings[0].what, QStringLiteral("document"));
    QCOMPARE(ReadFileBytes(f.ui.openings[0].target), QByteArray("form"));
    QCOMPARE(noticeDuringWait, QStringLiteral("国税庁フォームのコピーを開きました: ") + f.ui.openings[0].target);

    // 国税庁フォームに記入 checks the years first; the per-facility box is remembered.
    f.ui.onWait = nullptr;
    // The fill button stops at the same multiple-year message before anything else, so the count
    // of opened files stays at 1.
    QTest::mouseClick(f.screen.Label2[4], Qt::LeftButton);
    QVERIFY(f.ui.LastMessage().text.startsWith(QStringLiteral("2020 2021 複数の年度が選択されています。")));
    QCOMPARE(f.ui.openings.size(), size_t(1));
    QVERIFY(!f.screen.CheckPerFacility->isChecked());
    // The per-facility box starts unticked. A click sets NtaPerFacility and also stores the
    // choice, which ReadNtaFormPerFacility reads back.
    QTest::mouseClick(f.screen.CheckPerFacility, Qt::LeftButton);
    QVERIFY(f.screen.Transfer().NtaPerFacility);
    QVERIFY(ReadNtaFormPerFacility());
}

void TransferScreenTest::helpSentencesAndCaptionColours() {
    ScreenFixture f(ThreeRecords());
    const struct {
        QWidget* widget;
        QString help;
    } cases[] = {
        {f.screen.Combo1, TransferHelp::YearList},
        {f.screen.Text1, TransferHelp::KeywordBox},
        {f.screen.Picture1[1], TransferHelp::FullSearch},
        {f.screen.Label1[2], TransferHelp::NarrowSearch},
        {f.screen.Image1[3], TransferHelp::Redisplay},
        {f.screen.Label2[1], TransferHelp::ExcelOutput},
        {f.screen.Label2[2], TransferHelp::NtaForm},
        {f.screen.Label2[3], TransferHelp::CsvOutput},
        {f.screen.Label2[4], NtaFormFillHelp},
        {f.screen.Image2[5], NtaFormReplaceHelp},
        {f.screen.CheckPerFacility, NtaFormPerFacilityHelp},
        {f.screen.Check2, TransferHelp::TaxReturnCheck},
        {f.screen.Option1[1], TransferHelp::AllItems},
        {f.screen.Option1[2], TransferHelp::TreatmentItems},
        {f.screen.Option1[3], TransferHelp::TaxReturnItems},
        {f.screen.Label5, TransferHelp::TotalsLine},
        {f.screen.VSFlexGrid1->viewport(), TransferHelp::Grid},
    };
    // Picture1, Label1 and Image1 share indices 1 to 3 for the full search, the narrowed search
    // and the redisplay. The table mixes the three arrays so each widget kind is covered.
    for (const auto& c : cases) {
        MoveOver(c.widget);
        QCOMPARE(f.ui.mouseHelp.last(), c.help);
    }
    // Hovering a command picture lights its caption with QBColor(11), and other captions keep
    // QBColor(15).
    MoveOver(f.screen.Image2[3]);
    QCOMPARE(CaptionColour(f.screen.Label2[3]), QBColor(11));
    QCOMPARE(CaptionColour(f.screen.Label1[1]), QBColor(15));
    // A point on the bare screen near its right edge clears the help sentence and returns the lit
    // caption to QBColor(15).
    MoveOver(&f.screen, QPoint(f.screen.width() - 5, 5));
    QCOMPARE(f.ui.mouseHelp.last(), QString());
    QCOMPARE(CaptionColour(f.screen.Label2[3]), QBColor(15));
}

// processEvents delivers the resize before the grid's geometry is read.
void TransferScreenTest::gridFollowsWindowSize() {
    ScreenFixture f(ThreeRecords());
    f.screen.resize(1200, 700);
    QCoreApplication::processEvents();
    // The grid keeps 300 twips on the left, 1300 at the top and 700 on the right and at the
    // bottom. At 15 twips per pixel, 1200 px is 18000 twips, giving a width of 17000.
    const QRect expected = TwipsRect(300, 1300, PixelsToTwips(1200, &f.screen) - 300 - 700,
                                     PixelsToTwipsY(700, &f.screen) - 1300 - 700, &f.screen);
    QCOMPARE(f.screen.VSFlexGrid1->geometry(), expected);
}

void TransferScreenTest::highContrastPaintsGridInkOnPaper() {
    ScreenFixture f(ThreeRecords());
    f.state.HighContrast = QStringLiteral("ON");
    f.screen.ApplyHighContrast();
    // High contrast swaps the grid's cell colours: InkColour behind and PaperColour for the text.
    // Turning it off restores a white background.
    QCOMPARE(f.Transfer().CellBackColour(1, 2), f.state.InkColour);
    QCOMPARE(f.Transfer().CellForeColour(1, 2), f.state.PaperColour);
    f.state.HighContrast = QStringLiteral("OFF");
    f.screen.ApplyHighContrast();
    QCOMPARE(f.Transfer().CellBackColour(1, 2), Rgb(255, 255, 255));

    // A screen made while high contrast is on starts in it.
    f.state.HighContrast = QStringLiteral("ON");
    // The constructor reads HighContrast itself, so no ApplyHighContrast call is needed for a new
    // screen.
    TransferScreen another(f.state);
    QCOMPARE(another.Transfer().VSFlexGrid1.BackColour(), f.state.InkColour);
}

QTEST_MAIN(TransferScreenTest)
#include "tst_transferscreen.moc"
