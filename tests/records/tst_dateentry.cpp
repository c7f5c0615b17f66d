// Typed payment dates.
#include "records/DateEntry.h"

#include <QtTest>

using namespace harumoa;

namespace {
const QString Period2024 = QStringLiteral("2024年1月～2024年12月");
}

class DateEntryTest : public QObject {
    Q_OBJECT

private slots:
    void normalizeDateText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("period");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char* typed, const QString& period,
                            const char* expected) {
            QTest::newRow(name) << QString::fromUtf8(typed) << period << QString::fromUtf8(expected);
        };
        row("MMDD", "0315", Period2024, "2024/03/15");
        row("MMDD other year", "0315", QStringLiteral("2020年1月～2020年12月"), "2020/03/15");
        row("m/d", "3/5", Period2024, "2024/03/05");
        row("YYYYMMDD", "20230105", Period2024, "2023/01/05");
        row("y/m/d", "2023/1/5", Period2024, "2023/01/05");
        row("y/m/d padded", "2023/01/05", Period2024, "2023/01/05");
        row("blanks ignored", " 3/ 5", Period2024, "2024/03/05");
        row("text after a third slash", "2023/1/5/9", Period2024, "2023/01/05");
        row("year too early", "1999/12/31", Period2024, "BadDate");
        row("earliest year", "2000/1/1", Period2024, "2000/01/01");
        row("latest year", "2050/12/31", Period2024, "2050/12/31");
        row("year too late", "2051/1/1", Period2024, "BadDate");
        row("month 13", "2024/13/01", Period2024, "BadDate");
        row("month 0", "0/5", Period2024, "BadDate");
        row("day 0", "3/0", Period2024, "BadDate");
        row("day 32", "3/32", Period2024, "BadDate");
        row("five digits", "12345", Period2024, "BadDate");
        row("three digits", "315", Period2024, "BadDate");
        row("empty", "", Period2024, "BadDate");
        row("letters", "ab/cd", Period2024, "BadDate");
        row("no calendar year", "0315", QString(), "BadDate");
        row("30 February common year", "2023/2/30", Period2024, "2023/03/02");
        row("30 February leap year", "2/30", Period2024, "2024/03/01");
        row("31 April", "0431", Period2024, "2024/05/01");
        row("31 December", "2024/12/31", Period2024, "2024/12/31");
        row("huge number", "99999999999999999999/1", Period2024, "BadDate");
    }
    void normalizeDateText() {
        QFETCH(QString, typed);
        QFETCH(QString, period);
        QFETCH(QString, expected);
        QCOMPARE(NormalizeDateText(typed, period), expected);
    }

    void enterInTheDateBox() {
        QString box = QStringLiteral("0315");
        QString input1 = QStringLiteral("2024/01/01");
        QVERIFY(EnterTypedDate(box, input1, Period2024));
        QCOMPARE(box, QStringLiteral("2024/03/15"));
        QCOMPARE(input1, QStringLiteral("2024/03/15"));

        box = QStringLiteral("12345");
        QVERIFY(!EnterTypedDate(box, input1, Period2024));
        QCOMPARE(box, QStringLiteral("BadDate"));
        QCOMPARE(input1, QStringLiteral("2024/03/15"));

        // Enter in input 1 normalizes its own text.
        input1 = QStringLiteral("2023/2/30");
        QVERIFY(EnterTypedDate(input1, input1, Period2024));
        QCOMPARE(input1, QStringLiteral("2023/03/02"));
    }
};

QTEST_GUILESS_MAIN(DateEntryTest)
#include "tst_dateentry.moc"
