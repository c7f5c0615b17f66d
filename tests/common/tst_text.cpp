/*
 * Data-driven QtTest cases for the text and value helpers. Each *_data slot declares columns and
 * adds named rows. Its paired slot fetches one row at a time and compares the helper's result with
 * the expected column, and QTest runs the pair once per row. A new case therefore needs only one
 * more newRow line.
 */
#include "common/TextHelpers.h"
#include "common/ValueHelpers.h"

#include <QTest>

using namespace harumoa;

class TextTest : public QObject {
    Q_OBJECT
private slots:
    void cleanFieldText_data();
    void cleanFieldText();
    void matchKey_data();
    void matchKey();
    void formats_data();
    void formats();
    void leadingNumberAndAmounts_data();
    void leadingNumberAndAmounts();
    void dateAndTimeTexts_data();
    void dateAndTimeTexts();
};

// Fields are cut at the first NUL and then trimmed of ASCII spaces only. The full-width row
// expects U+3000 at both ends to survive while the trailing ASCII space goes, and inner spaces are
// never touched.
void TextTest::cleanFieldText_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("clean");
    QTest::newRow("cut at NUL") << QString("ABC") + QChar(0) + "xyz" << "ABC";
    QTest::newRow("spaces") << "  ABC  " << "ABC";
    QTest::newRow("only NULs") << QString(4, QChar(0)) << "";
    QTest::newRow("full-width space kept") << "　山田　 " << "　山田　";
    QTest::newRow("inner spaces kept") << " A B " << "A B";
}

void TextTest::cleanFieldText() {
    QFETCH(QString, field);
    QFETCH(QString, clean);
    QCOMPARE(CleanFieldText(field), clean);
}

// Match keys fold full-width Latin letters, digits and symbols to upper-case ASCII, and katakana
// to half-width with separate voicing marks; hiragana and kanji pass unchanged. ASCII spaces at
// either end are dropped, but a trailing ideographic space is expected as one ASCII space.
void TextTest::matchKey_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("full-width lower with leading space") << " ａｂｃ" << "ABC";
    QTest::newRow("trailing ideographic space") << "ａｂｃ　" << "ABC ";
    QTest::newRow("ascii lower") << "yamada  " << "YAMADA";
    QTest::newRow("voiced katakana") << "ガ" << "ｶﾞ";
    QTest::newRow("semi-voiced and long mark") << "パーク" << "ﾊﾟｰｸ";
    QTest::newRow("ヴ") << "ヴ" << "ｳﾞ";
    QTest::newRow("hiragana and kanji unchanged") << "やまだ山田" << "やまだ山田";
    QTest::newRow("full-width digits and symbols") << "１，２００（円）" << "1,200(円)";
    QTest::newRow("half-width stays") << "ｶﾞｰｾﾞ" << "ｶﾞｰｾﾞ";
    QTest::newRow("small kana") << "キャッシュ" << "ｷｬｯｼｭ";
}

void TextTest::matchKey() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(MatchKey(text), key);
}

// FormatThousands gives an empty text for zero, while FormatYen still writes 0円. Both round half
// up, so 1234.5 shows as 1,235.
void TextTest::formats_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("thousands");
    QTest::addColumn<QString>("yen");
    QTest::newRow("zero") << 0.0 << "" << "0円";
    QTest::newRow("small") << 860.0 << "860" << "860円";
    QTest::newRow("thousand") << 1000.0 << "1,000" << "1,000円";
    QTest::newRow("million") << 1234567.0 << "1,234,567" << "1,234,567円";
    QTest::newRow("negative") << -4300.0 << "-4,300" << "-4,300円";
    QTest::newRow("rounds half up") << 1234.5 << "1,235" << "1,235円";
}

void TextTest::formats() {
    QFETCH(double, value);
    QFETCH(QString, thousands);
    QFETCH(QString, yen);
    QCOMPARE(FormatThousands(value), thousands);
    QCOMPARE(FormatYen(value), yen);
    // The text overload must agree with the double one when given the value written with one
    // decimal, e.g. "1234.5" or "0.0".
    QCOMPARE(FormatThousands(QString::number(value, 'f', 1)), thousands);
}

// LeadingNumber stops at a comma, so "1,200" gives 1, while AmountTextValue skips separators and
// rounds: "12.5kg" gives 12.5 and 13. Full-width digits give 0 in both.
void TextTest::leadingNumberAndAmounts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("leading");
    QTest::addColumn<qlonglong>("amount");
    QTest::newRow("yen suffix") << "1200円" << 1200.0 << 1200LL;
    QTest::newRow("separators") << "1,200" << 1.0 << 1200LL;
    QTest::newRow("empty") << "" << 0.0 << 0LL;
    QTest::newRow("not a number") << "abc" << 0.0 << 0LL;
    QTest::newRow("blanks ignored") << " 1 2 3 " << 123.0 << 123LL;
    QTest::newRow("decimal") << "12.5kg" << 12.5 << 13LL;
    QTest::newRow("negative") << "-300" << -300.0 << -300LL;
    QTest::newRow("full-width digits") << "１２００" << 0.0 << 0LL;
}

void TextTest::leadingNumberAndAmounts() {
    QFETCH(QString, text);
    QFETCH(double, leading);
    QFETCH(qlonglong, amount);
    QCOMPARE(LeadingNumber(text), leading);
    QCOMPARE(AmountTextValue(text), amount);
}

// A date needs a year and a real calendar day, so 2023/02/30 is refused. A time takes hours up to
// 23, with or without seconds.
void TextTest::dateAndTimeTexts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isDate");
    QTest::addColumn<bool>("isTime");
    QTest::newRow("yyyy/mm/dd") << "2024/03/05" << true << false;
    QTest::newRow("yyyy/m/d") << "2024/3/5" << true << false;
    QTest::newRow("yyyy-mm-dd") << "2024-03-05" << true << false;
    QTest::newRow("kanji") << "2024年3月5日" << true << false;
    QTest::newRow("impossible day") << "2023/02/30" << false << false;
    QTest::newRow("month 13") << "2024/13/01" << false << false;
    QTest::newRow("no year") << "3/5" << false << false;
    QTest::newRow("h:mm") << "9:05" << false << true;
    QTest::newRow("hh:mm:ss") << "23:59:59" << false << true;
    QTest::newRow("hour 24") << "24:00" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TextTest::dateAndTimeTexts() {
    QFETCH(QString, text);
    QFETCH(bool, isDate);
    QFETCH(bool, isTime);
    QCOMPARE(IsDateText(text), isDate);
    QCOMPARE(IsTimeText(text), isTime);
}

QTEST_GUILESS_MAIN(TextTest)
#include "tst_text.moc"
