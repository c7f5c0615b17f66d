// Consultation hours: the time entry rule, the hours grid's cell checks and
// keys, the facility lists with their registration colours, selecting a
// facility, saving, remembering and pasting.

#include "VisitsFixture.h"
#include "visits/ConsultationHours.h"

#include <QtTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// Builds an hours record with Monday's start in cell (2,1), 12:00 in (2,2), and × in cell (9,3).
// Row 9 is the 祝 row of the hours grid.
ConsultationHoursRecord Hours(const QString& facility, const QString& department, const QString& doctor,
                              const QString& mondayStart) {
    ConsultationHoursRecord r;
    r.FacilityName = facility;
    r.Department = department;
    r.Doctor = doctor;
    r.Hours.Cell(2, 1) = mondayStart;
    r.Hours.Cell(2, 2) = QStringLiteral("12:00");
    r.Hours.Cell(9, 3) = QStringLiteral("×");
    return r;
}

// Facilities of every kind; ABCクリニック 内科 山田 has hours.
void WriteFacilities(VisitsFixture& f) {
    // Five kinds of facility are written, but only 医療機関, クリニック and 病院 reach the lists, as
    // facilityListsShowMedicalKindsWithColours shows with three data rows.
    f.WriteRecords(FileKind::Institution,
                   std::vector<InstitutionRecord>{
                       Facility(QStringLiteral("医療機関"), QStringLiteral("abcクリニック"), QStringLiteral("内科"),
                                QStringLiteral("山田")),
                       Facility(QStringLiteral("薬局"), QStringLiteral("さくら薬局"), QString(), QString()),
                       Facility(QStringLiteral("クリニック"), QStringLiteral("ミナト医院"), QStringLiteral("眼科"),
                                QStringLiteral("佐藤")),
                       Facility(QStringLiteral("病院"), QStringLiteral("北病院"), QStringLiteral("外科"),
                                QStringLiteral("鈴木")),
                       Facility(QStringLiteral("その他"), QStringLiteral("整骨院"), QString(), QString())});
    // The hours record is keyed by the half-width upper-case "ABCｸﾘﾆｯｸ". The institution stores
    // "abcクリニック", so a lookup must normalise case and width before they match.
    f.WriteRecords(FileKind::Hours,
                   std::vector<ConsultationHoursRecord>{Hours(QStringLiteral("ABCｸﾘﾆｯｸ"), QStringLiteral("内科"),
                                                              QStringLiteral("山田"), QStringLiteral("09:00"))});
}

}  // namespace

class TestConsultationHours : public QObject {
    Q_OBJECT

private slots:
    void normalizeTimeText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        // A run of digits splits into its last two digits as minutes and the rest as hours, so
        // "1430" gives 14 and 30. One or two digits alone are hours, so "9" gives 09:00.
        QTest::newRow("930") << "930" << "09:30";
        QTest::newRow("1430") << "1430" << "14:30";
        QTest::newRow("9") << "9" << "09:00";
        QTest::newRow("0") << "0" << "00:00";
        // "." or ":" separates the hours from the minutes, and a single minute digit is
        // zero-padded, so "9.5" gives 09:05.
        QTest::newRow("9.5") << "9.5" << "09:05";
        QTest::newRow("14:3") << "14:3" << "14:03";
        QTest::newRow("0930 with its zero") << "0930" << "09:30";
        // Full-width digits and colons are read like half-width ones before the split.
        QTest::newRow("full-width") << "１４３０" << "14:30";
        QTest::newRow("full-width colon") << "９：１５" << "09:15";
        // Hours above 23 or minutes above 59 give "NG". So "960" (9:60) fails, and so do "24:00"
        // and "2400".
        QTest::newRow("25") << "25" << "NG";
        QTest::newRow("960") << "960" << "NG";
        QTest::newRow("1260") << "1260" << "NG";
        QTest::newRow("24:00") << "24:00" << "NG";
        QTest::newRow("9:60") << "9:60" << "NG";
        QTest::newRow("2400") << "2400" << "NG";
        // Empty text, words, or letters around a colon are never treated as 00:00 and always give
        // "NG".
        QTest::newRow("empty") << "" << "NG";
        QTest::newRow("words are no midnight") << "午前" << "NG";
        QTest::newRow("letters around a colon") << "ab:cd" << "NG";
    }
    void normalizeTimeText() {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QCOMPARE(NormalizeTimeText(typed), result);
    }

    void editHoursCell_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("badData");
        // x in any width becomes ×, blanks clear the cell, and a valid time is normalised. A bad
        // time stays as typed and a "Bad Data" message is shown.
        QTest::newRow("x") << "x" << "×" << false;
        QTest::newRow("full-width X") << "Ｘ" << "×" << false;
        QTest::newRow("full-width x") << "ｘ" << "×" << false;
        QTest::newRow("blanks") << "  " << "" << false;
        QTest::newRow("time") << "930" << "09:30" << false;
        QTest::newRow("bad") << "25" << "25" << true;
    }
    void editHoursCell() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, badData);
        VisitsFixture f;
        SetVsgridHours(f.state, f.visits);
        Grid& g = f.visits.VSFlexGrid7;
        // Cell (4,3) is a day row's time column, below the two header rows.
        g.SetTextMatrix(4, 3, typed);
        EditHoursCell(f.state, f.visits, 4, 3);
        QCOMPARE(g.TextMatrix(4, 3), shown);
        QCOMPARE(f.Texts(), badData ? QStringList{VisitsFixture::Lines({QStringLiteral("Bad Data")})} : QStringList());
    }

    void hoursGridLayout() {
        VisitsFixture f;
        SetVsgridHours(f.state, f.visits);
        const Grid& g = f.visits.VSFlexGrid7;
        // Ten rows are two header rows plus eight day rows, 月 through 祝. Five columns are the day
        // label plus the start and end of two periods.
        QCOMPARE(g.Rows(), 10);
        QCOMPARE(g.Cols(), 5);
        // Each pair of time columns shares one merged heading in row 0. Row 1 labels them 開始 and
        // 終了.
        QCOMPARE(g.MergedRange(0, 1), CellRange(0, 1, 0, 2));
        QCOMPARE(g.MergedRange(0, 3), CellRange(0, 3, 0, 4));
        QCOMPARE(g.TextMatrix(1, 2), QStringLiteral("終了"));
        QCOMPARE(g.TextMatrix(9, 0), QStringLiteral("祝"));
        // The expected height is 350 + 9 × 450 + 150, which is 4550.
        QCOMPARE(g.Height(), 350 + 9 * 450 + 150);
        QCOMPARE(g.CellBackColour(1, 2), Rgb(166, 201, 231));
    }

    void keysCopyRowAboveAndMarkClosed() {
        VisitsFixture f;
        SetVsgridHours(f.state, f.visits);
        Grid& g = f.visits.VSFlexGrid7;
        const QStringList monday = {"09:00", "12:00", "14:00", "18:00"};
        for (int col = 1; col <= 4; ++col) g.SetTextMatrix(2, col, monday[col - 1]);
        // F5 on row 3 copies all four time columns from row 2.
        HoursGridKey(f.visits, Qt::Key_F5, 3, 2);  // 火 gets 月
        for (int col = 1; col <= 4; ++col) QCOMPARE(g.TextMatrix(3, col), monday[col - 1]);
        // Row 2 is the first day, so F5 there must not copy header row 1 into it.
        HoursGridKey(f.visits, Qt::Key_F5, 2, 1);  // 月 has no day above
        QCOMPARE(g.TextMatrix(2, 1), QStringLiteral("09:00"));
        QCOMPARE(g.TextMatrix(1, 1), QStringLiteral("開始"));
        // F6 writes × into the pressed cell. On header row 1 it changes nothing.
        HoursGridKey(f.visits, Qt::Key_F6, 7, 4);
        QCOMPARE(g.TextMatrix(7, 4), QStringLiteral("×"));
        HoursGridKey(f.visits, Qt::Key_F6, 1, 4);  // header row stays
        QCOMPARE(g.TextMatrix(1, 4), QStringLiteral("終了"));
    }

    void facilityListsShowMedicalKindsWithColours() {
        VisitsFixture f;
        WriteFacilities(f);
        LoadFacilityLists(f.state, f.visits);
        // All three facility grids get the same rows and colours. Names are shown half-width and
        // upper-case: "abcクリニック" becomes "ABCｸﾘﾆｯｸ".
        for (const Grid* list : {&f.visits.VSFlexGrid8, &f.visits.VSFlexGrid4, &f.visits.VSFlexGrid6}) {
            QCOMPARE(list->Rows(), 4);
            QCOMPARE(list->TextMatrix(0, 0), QStringLiteral("医療機関名"));
            QCOMPARE(list->TextMatrix(1, 0), QStringLiteral("ABCｸﾘﾆｯｸ"));
            QCOMPARE(list->TextMatrix(2, 0), QStringLiteral("ﾐﾅﾄ医院"));
            QCOMPARE(list->TextMatrix(3, 2), QStringLiteral("鈴木"));
            // Row 1 has an hours record and row 2 has none, so their names get different
            // foreground colours.
            QCOMPARE(list->CellForeColour(1, 0), QBColor(9));
            QCOMPARE(list->CellForeColour(2, 0), QBColor(0));
        }
        // High contrast swaps the colour used for registered names.
        f.state.HighContrast = QStringLiteral("ON");
        LoadFacilityLists(f.state, f.visits);
        QCOMPARE(f.visits.VSFlexGrid6.CellForeColour(1, 0), QBColor(10));
    }

    void findHoursRecordComparesEachPart() {
        VisitsFixture f;
        // Joined together, "AB"+"C" and "A"+"BC" would be the same text. The lookups below tell
        // them apart, so each part is compared separately.
        f.WriteRecords(FileKind::Hours,
                       std::vector<ConsultationHoursRecord>{
                           Hours(QStringLiteral("AB"), QStringLiteral("C"), QStringLiteral("D"), "09:00"),
                           Hours(QStringLiteral("A"), QStringLiteral("BC"), QStringLiteral("D"), "10:00")});
        // The search ignores case, width and surrounding blanks and returns a 1-based record
        // number, so this finds record 2. An empty doctor matches neither record and gives 0.
        QCOMPARE(FindHoursRecord(f.state, QStringLiteral("a"), QStringLiteral("ｂｃ"), QStringLiteral(" D ")), 2);
        QCOMPARE(FindHoursRecord(f.state, QStringLiteral("AB"), QStringLiteral("C"), QStringLiteral("D")), 1);
        QCOMPARE(FindHoursRecord(f.state, QStringLiteral("AB"), QStringLiteral("C"), QString()), 0);
    }

    void selectFacility() {
        VisitsFixture f;
        WriteFacilities(f);
        LoadFacilityLists(f.state, f.visits);
        SetVsgridHours(f.state, f.visits);
        Grid& g = f.visits.VSFlexGrid7;

        // Facility row 1 is registered: HoursRec becomes 1, and Label24 shows name, department and
        // doctor, each followed by a space. The grid is filled with no message.
        SelectHoursFacility(f.state, f.visits, 1);
        QCOMPARE(f.visits.HoursRec, 1);
        QCOMPARE(f.visits.Label24, QStringLiteral("ABCｸﾘﾆｯｸ 内科 山田 "));
        QCOMPARE(g.TextMatrix(2, 1), QStringLiteral("09:00"));
        QCOMPARE(g.TextMatrix(9, 3), QStringLiteral("×"));
        QVERIFY(f.ui.messages.empty());

        // An unregistered facility while the grid shows hours: emptied, announced.
        SelectHoursFacility(f.state, f.visits, 2);
        QCOMPARE(f.visits.HoursRec, 0);
        QCOMPARE(f.visits.HoursFacilityRow, 2);
        QCOMPARE(g.TextMatrix(2, 1), QString());
        QCOMPARE(f.Texts(), QStringList{VisitsFixture::Lines(
                                {QStringLiteral("ﾐﾅﾄ医院 眼科 佐藤の診察時間(受付時間)を新規に登録します。")})});
        // Already empty: nothing is said.
        SelectHoursFacility(f.state, f.visits, 3);
        QCOMPARE(f.ui.messages.size(), size_t(1));
    }

    void saveAppendsThenOverwrites() {
        VisitsFixture f;
        WriteFacilities(f);
        LoadFacilityLists(f.state, f.visits);
        SetVsgridHours(f.state, f.visits);
        Grid& g = f.visits.VSFlexGrid7;
        SelectHoursFacility(f.state, f.visits, 3);  // 北病院, no hours yet
        g.SetTextMatrix(2, 1, QStringLiteral("09:00"));
        g.SetTextMatrix(8, 3, QStringLiteral("×"));
        // The first save appends the hours as record 2 and points HoursRec at it. The name's
        // colour in VSFlexGrid6 changes without a reload.
        SaveHours(f.state, f.visits);
        QCOMPARE(f.NoticeTexts(), QStringList{QStringLiteral("この診察日データを保存しました。")});
        auto stored = f.ReadRecords<ConsultationHoursRecord>(FileKind::Hours);
        QCOMPARE(stored.size(), size_t(2));
        QCOMPARE(stored[1].FacilityName, QStringLiteral("北病院"));
        QCOMPARE(stored[1].Doctor, QStringLiteral("鈴木"));
        QCOMPARE(stored[1].Hours.Cell(2, 1), QStringLiteral("09:00"));
        QCOMPARE(stored[1].Hours.Cell(8, 3), QStringLiteral("×"));
        // Cell(row, col) and Cells[CellIndex(row, col)] reach the same stored text.
        QCOMPARE(stored[1].Hours.Cells[HoursTable::CellIndex(8, 3)], QStringLiteral("×"));
        QCOMPARE(f.visits.HoursRec, 2);
        QCOMPARE(f.visits.VSFlexGrid6.CellForeColour(3, 0), QBColor(9));

        g.SetTextMatrix(2, 1, QStringLiteral("08:30"));
        // With HoursRec at 2, saving overwrites that record instead of appending, so the count
        // stays 2.
        SaveHours(f.state, f.visits);
        stored = f.ReadRecords<ConsultationHoursRecord>(FileKind::Hours);
        QCOMPARE(stored.size(), size_t(2));
        QCOMPARE(stored[1].Hours.Cell(2, 1), QStringLiteral("08:30"));

        // After a new load the name is drawn as registered.
        LoadFacilityLists(f.state, f.visits);
        QCOMPARE(f.visits.VSFlexGrid8.CellForeColour(3, 0), QBColor(9));
    }

    void saveRefusals() {
        VisitsFixture f;
        WriteFacilities(f);
        LoadFacilityLists(f.state, f.visits);
        SetVsgridHours(f.state, f.visits);
        Grid& g = f.visits.VSFlexGrid7;
        const QByteArray before = ReadFileBytes(f.PathOf(FileKind::Hours));

        // Three refusals come in order: no facility chosen, an empty grid, and then a text that
        // cannot be read as a time.
        SaveHours(f.state, f.visits);
        SelectHoursFacility(f.state, f.visits, 3);
        SaveHours(f.state, f.visits);
        // A text that never passed the cell check (pasted, copied with F5).
        g.SetTextMatrix(2, 1, QStringLiteral("朝"));
        g.SetTextMatrix(3, 1, QStringLiteral("09:00"));
        SaveHours(f.state, f.visits);
        QCOMPARE(f.Texts(),
                 (QStringList{VisitsFixture::Lines({QStringLiteral("医療機関名が指定されていません。")}),
                              VisitsFixture::Lines({QStringLiteral("データの入力が確認できません。"),
                                                    QStringLiteral("保存を中止します。")}),
                              VisitsFixture::Lines({QStringLiteral("認識できない時間データがあります。"),
                                                    QStringLiteral("修正をお願いします。")})}));
        // Only the unreadable cell is painted with QBColor(10). The valid cell keeps the paper
        // colour.
        QCOMPARE(g.CellBackColour(2, 1), QBColor(10));
        QCOMPARE(g.CellBackColour(3, 1), f.state.PaperColour);
        // No refused save touched the file, and HoursRec stays 0.
        QCOMPARE(ReadFileBytes(f.PathOf(FileKind::Hours)), before);
        QCOMPARE(f.visits.HoursRec, 0);
    }

    void rememberAndPaste() {
        VisitsFixture f;
        WriteFacilities(f);
        LoadFacilityLists(f.state, f.visits);
        SetVsgridHours(f.state, f.visits);
        Grid& g = f.visits.VSFlexGrid7;
        // With nothing selected, both paste and remember refuse empty data.
        PasteHours(f.state, f.visits);
        RememberHours(f.state, f.visits);
        QCOMPARE(f.Texts(), (QStringList{VisitsFixture::Lines({QStringLiteral("空白データは貼付できません。")}),
                                         VisitsFixture::Lines({QStringLiteral("空白データは記憶できません。")})}));

        SelectHoursFacility(f.state, f.visits, 1);
        // Remembering copies facility 1's grid and shows its name in Label9.
        RememberHours(f.state, f.visits);
        QCOMPARE(f.visits.Label9, QStringLiteral("ABCｸﾘﾆｯｸ 内科 山田 "));
        SelectHoursFacility(f.state, f.visits, 2);
        QCOMPARE(g.TextMatrix(2, 1), QString());
        // Pasting into the emptied grid of an unregistered facility brings back every remembered
        // cell, including the 祝 ×. Only the grid changes; the file still has one record.
        PasteHours(f.state, f.visits);
        QCOMPARE(g.TextMatrix(2, 1), QStringLiteral("09:00"));
        QCOMPARE(g.TextMatrix(9, 3), QStringLiteral("×"));
        QCOMPARE(f.ReadRecords<ConsultationHoursRecord>(FileKind::Hours).size(), size_t(1));  // nothing written
    }
};

QTEST_GUILESS_MAIN(TestConsultationHours)
#include "tst_consultationhours.moc"
