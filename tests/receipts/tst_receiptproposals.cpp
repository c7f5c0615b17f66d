/*
 * Tests of the three proposal functions, each fed plain text shaped like OCR output. Each `_data`
 * slot adds named rows, and QtTest runs the slot of the same name once per row, fetching the
 * columns by name. An empty string as the expected value means nothing is proposed. Because the
 * amount comes back as a `std::optional`, -1 stands for an empty one. The tests need no GUI, so
 * they run under `QTEST_GUILESS_MAIN`.
 */
#include "receipts/ReceiptProposals.h"

#include <QtTest>

using namespace harumoa;

// The proposals taken from receipt texts as OCR gives them.
class TestReceiptProposals : public QObject {
    Q_OBJECT

private slots:
    // Every expected date is yyyy/MM/dd with zero padding. Era years map by era, so 令和8 gives 2026
    // because 令和元年 is 2019, and 平成31 gives 2019. 元年 counts as year 1.
    void paymentDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("date");
        QTest::newRow("令和 年月日") << "さくら内科\n令和8年7月24日\n合計 3,200" << "2026/07/24";
        QTest::newRow("令和元年") << "令和元年5月1日" << "2019/05/01";
        QTest::newRow("令和 spaced by OCR") << "令 和 8 年 7 月 2 4 日" << "2026/07/24";
        QTest::newRow("日 misread") << "令和8年7月24昌" << "2026/07/24";
        QTest::newRow("平成") << "平成31年4月30日" << "2019/04/30";
        QTest::newRow("平成元年") << "平成元年1月8日" << "1989/01/08";
        QTest::newRow("R dots") << "発行日 R8.7.24" << "2026/07/24";
        QTest::newRow("西暦 slashes") << "2026/07/24 10:15" << "2026/07/24";
        QTest::newRow("西暦 dots") << "2026.7.4" << "2026/07/04";
        QTest::newRow("西暦 年月日") << "2026年12月1日" << "2026/12/01";
        QTest::newRow("full-width digits") << "２０２６／０７／２４" << "2026/07/24";
        QTest::newRow("full-width 令和") << "令和８年７月２４日" << "2026/07/24";
        // Two dates are present; the expected one is the date labelled 領収日, not the first one in
        // the text.
        QTest::newRow("labelled date wins")
            << "診療日 2026/07/20\n領収日 2026/07/24" << "2026/07/24";
        // Birth dates and next-visit dates must be passed over, which leaves only the unlabelled
        // 2026/07/24.
        QTest::newRow("birth date skipped")
            << "生年月日 昭和50年1月2日 1975/01/02\n2026/07/24" << "2026/07/24";
        QTest::newRow("next visit skipped") << "次回予約 2026/08/01\n2026/07/24" << "2026/07/24";
        // A day that is not in the calendar gives an empty result; it is not rolled over into
        // March.
        QTest::newRow("no such day") << "2026/02/30" << "";
        QTest::newRow("no date") << "合計 3,200円" << "";
        // Digits joined by dashes in a phone number must not be read as a date.
        QTest::newRow("phone number is no date") << "TEL 03-1234-5678" << "";
    }
    void paymentDate() {
        QFETCH(QString, text);
        QFETCH(QString, date);
        QCOMPARE(ProposePaymentDate(text), date);
    }

    void amountPaid_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("amount");  // -1: nothing proposed
        // The total is expected whether it comes before or after the subtotal and the tax.
        QTest::newRow("total after subtotal and tax")
            << "小計 ¥2,910\n消費税 ¥290\n合計 ¥3,200" << qint64(3200);
        QTest::newRow("total before subtotal") << "合計 ¥3,200\n小計 ¥2,910" << qint64(3200);
        QTest::newRow("subtotal alone") << "小計 2,910円" << qint64(2910);
        // The amount received is expected over 合計 and over the 合計点数 points line; amounts in 点 are
        // points, not yen.
        QTest::newRow("領収金額 over 合計 and points")
            << "合計点数 1,066点\n合計 10,660\n負担割合 30%\n領収金額 3,200円" << qint64(3200);
        QTest::newRow("請求額 over 合計") << "合計 3,520\n請求額 3,000" << qint64(3000);
        QTest::newRow("今回お支払額") << "今回お支払額 ￥12,340" << qint64(12340);
        QTest::newRow("ご請求額 full-width") << "ご請求額　１，２３４円" << qint64(1234);
        // Tendered and change lines are larger than the total but must be ignored.
        QTest::newRow("change and tendered ignored")
            << "合計 ¥3,300\nお預り ¥5,000\nお釣り ¥1,700" << qint64(3300);
        // These rows cover OCR damage to the amount. A backslash stands for yen, there are spaces
        // between digits, and "3.200" or "3,.200" must still give 3200, not 3.2.
        QTest::newRow("OCR backslash for yen") << "合計          \\3,200" << qint64(3200);
        QTest::newRow("spaces inside the number") << "合 計  ¥ 3 , 2 0 0" << qint64(3200);
        QTest::newRow("comma read as dot") << "合計 \\3.200" << qint64(3200);
        QTest::newRow("comma and dot doubled") << "合計 \\3,.200" << qint64(3200);
        QTest::newRow("amount on the next line") << "合計\n¥3,200\n" << qint64(3200);
        QTest::newRow("item count before the amount") << "合計 2点 ¥3,200" << qint64(3200);
        QTest::newRow("points are no amount") << "合計 1,066点" << qint64(-1);
        QTest::newRow("tax-included total") << "税込合計 ¥3,300" << qint64(3300);
        QTest::newRow("tax line only") << "消費税 ¥290" << qint64(-1);
        QTest::newRow("no amount line") << "検査料 2,180\n初診料 730" << qint64(-1);
    }
    void amountPaid() {
        QFETCH(QString, text);
        QFETCH(qint64, amount);
        const std::optional<qint64> proposed = ProposeAmountPaid(text);
        // `value_or(-1)` turns an empty result into the -1 of the column, so one comparison covers
        // both cases.
        QCOMPARE(proposed.value_or(-1), amount);
    }

    void facility_data() {
        const QStringList facilities = {QStringLiteral("さくら内科クリニック"), QStringLiteral("青葉薬局"),
                                        QStringLiteral("ＡＢＣ歯科"), QStringLiteral("中央総合病院")};
        QTest::addColumn<QStringList>("facilities");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("facility");
        QTest::newRow("exact") << facilities << "領収書\nさくら内科クリニック\n合計" << "さくら内科クリニック";
        QTest::newRow("spaced out") << facilities << "青 葉 薬 局 本町店" << "青葉薬局";
        // One misread character still matches. Sharing only さくら with さくら眼科 is not close enough.
        QTest::newRow("one misread character") << facilities << "さくら内科クリニッワ" << "さくら内科クリニック";
        QTest::newRow("comparison form: half-width letters") << facilities << "abc歯科" << "ＡＢＣ歯科";
        QTest::newRow("the closer of two") << facilities << "中央総合病院 内科" << "中央総合病院";
        QTest::newRow("nothing close") << facilities << "みどり整形外科\n合計 3,200" << "";
        QTest::newRow("half the name is not enough") << facilities << "さくら眼科" << "";
        // With no facilities to match against, the result is always empty.
        QTest::newRow("empty list") << QStringList() << "さくら内科クリニック" << "";
    }
    void facility() {
        QFETCH(QStringList, facilities);
        QFETCH(QString, text);
        QFETCH(QString, facility);
        QCOMPARE(ProposeFacility(text, facilities), facility);
    }
};

QTEST_GUILESS_MAIN(TestReceiptProposals)
#include "tst_receiptproposals.moc"
