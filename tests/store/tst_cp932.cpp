// Code page 932 at the record-field boundary: lenient decoding, field-width
// encoding, and agreement with decoders that other programs use.

#include "common/SharedState.h"
#include "store/Cp932.h"
#include "store/RecordFiles.h"
#include "FakeUi.h"
#include "TestFolders.h"

#include <QProcess>
#include <QStandardPaths>
#include <QRandomGenerator>
#include <QTest>
#include <cerrno>
#include <iconv.h>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// Turns hex text into bytes, so test rows can state exact code-page byte sequences.
QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

// Decodes bytes with an outside decoder: Python's own cp932 codec (strict, so
// any byte sequence it rejects fails the test) or the iconv program. Returns
// nullopt when the tool is not installed.
std::optional<QString> DecodeWithTool(const QString& tool, const QByteArray& bytes) {
    // findExecutable searches PATH; an empty result becomes nullopt so callers can skip rather
    // than fail.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) return std::nullopt;
    QStringList arguments;
    if (tool == u"python3")
        arguments << QStringLiteral("-c")
                  << QStringLiteral("import sys; sys.stdout.buffer.write("
                                    "sys.stdin.buffer.read().decode('cp932').encode('utf-8'))");
    else
        arguments << QStringLiteral("-f") << QStringLiteral("CP932") << QStringLiteral("-t")
                  << QStringLiteral("UTF-8");
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) return std::nullopt;
    process.write(bytes);
    // Closing the write channel marks the end of input; without it the tool would wait for more
    // bytes until the 30-second limit.
    process.closeWriteChannel();
    process.waitForFinished(30000);
    // A decoder that fails returns a marker string carrying its stderr rather than nullopt, so the
    // comparison fails visibly instead of being skipped.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QStringLiteral("<decoder failed: %1>")
            .arg(QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The lenient decoding as documented, straight through iconv: each run of
// valid characters as iconv decodes it, each bad or cut byte U+FFFD, skipped.
QString DecodeThroughIconv(const QByteArray& bytes) {
    // Decoding to UTF-16LE lets each filled buffer go straight into QString::fromUtf16 at half its
    // byte count.
    const iconv_t cd = iconv_open("UTF-16LE", "CP932");
    QString out;
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    while (inLeft > 0) {
        char buffer[256];
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        // Whatever iconv converted before stopping is appended after every call, including calls
        // that end in an error.
        const size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // errno is saved at once, because the QString work that follows may change it.
        const int error = errno;
        out += QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer), (outPtr - buffer) / 2);
        // A result other than -1 means all the input was consumed.
        if (result != size_t(-1)) break;
        // E2BIG only means the 256-byte buffer filled up, so the loop calls again from where iconv
        // stopped.
        if (error == E2BIG) continue;
        // Any other error, a bad or a cut sequence, costs exactly one byte. For 8a 20 41, the 8a
        // becomes U+FFFD and the space and A then decode normally, as the "lead byte before a
        // space" row expects.
        out += QChar(0xFFFD);
        ++in;
        --inLeft;
        // Calling with null pointers resets the converter's state before the next run of bytes.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

}  // namespace

class Cp932Test : public QObject {
    Q_OBJECT

private slots:
    void decodesLeniently_data();
    void decodesLeniently();
    void decodesEveryByteSequenceAsIconv();
    void encodesIntoFieldWidth_data();
    void encodesIntoFieldWidth();
    void fileFromAnotherWindowsProgramReadsBack();
    void writtenRecordsDecodeIdenticallyWithStandardDecoders_data();
    void writtenRecordsDecodeIdenticallyWithStandardDecoders();
};

// The rows pin the lenient rules: a bad lead byte consumes only itself, so 85 40 41 gives U+FFFD,
// then "@", then "A". A lead byte at the end becomes U+FFFD. NUL is passed through, not dropped.
// 81 60 reads as U+FF5E.
void Cp932Test::decodesLeniently_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("ABC xyz\\~") << QStringLiteral("ABC xyz\\~");
    QTest::newRow("circled one") << Hex("8740") << QStringLiteral("①");
    QTest::newRow("wave dash reads full-width tilde") << Hex("8160") << QString(QChar(0xFF5E));
    QTest::newRow("half-width ga") << Hex("b6de") << QStringLiteral("ｶﾞ");
    QTest::newRow("taka (IBM extension)") << Hex("fbfc") << QStringLiteral("髙");
    QTest::newRow("NEC roman numeral") << Hex("8754") << QStringLiteral("Ⅰ");
    QTest::newRow("kanji name") << Hex("8d8296ec814090bd") << QStringLiteral("高野　誠");
    QTest::newRow("NUL kept for the cleaner") << QByteArray("AB\0C", 4) << QStringLiteral("AB") + QChar(0) + u'C';
    QTest::newRow("lead byte cut at the end") << Hex("418a") << QStringLiteral("A\uFFFD");
    QTest::newRow("lead byte before a space") << Hex("8a2041") << QStringLiteral("\uFFFD A");
    QTest::newRow("unassigned row") << Hex("854041") << QStringLiteral("\uFFFD@A");
    QTest::newRow("stray byte 0x80") << Hex("80418740") << QStringLiteral("\uFFFDA①");
    QTest::newRow("empty") << QByteArray() << QString();
}

void Cp932Test::decodesLeniently() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(DecodeCp932(bytes), text);
}

// Every one- and two-byte sequence, alone and between other bytes, and many
// random ones, decode exactly as iconv decodes them.
void Cp932Test::decodesEveryByteSequenceAsIconv() {
    // On a mismatch, the input and both decodings are printed as raw UTF-16 hex so the diverging
    // code unit can be found.
    const auto same = [](const QByteArray& bytes) {
        const QString decoded = DecodeCp932(bytes);
        const QString expected = DecodeThroughIconv(bytes);
        if (decoded == expected) return true;
        qWarning("%s: %s instead of %s", bytes.toHex(' ').constData(),
                 QByteArray::fromRawData(reinterpret_cast<const char*>(decoded.utf16()), decoded.size() * 2).toHex(' ').constData(),
                 QByteArray::fromRawData(reinterpret_cast<const char*>(expected.utf16()), expected.size() * 2).toHex(' ').constData());
        return false;
    };
    for (int first = 0; first < 256; ++first) {
        QVERIFY(same(QByteArray(1, char(first))));
        for (int second = 0; second < 256; ++second) {
            const QByteArray pair{char(first), char(second)};
            QVERIFY(same(pair));
            QVERIFY(same("A" + pair + "\x88\x9f"));
        }
    }
    QRandomGenerator random(932);
    for (int i = 0; i < 20000; ++i) {
        QByteArray bytes;
        const int length = random.bounded(1, 16);
        for (int k = 0; k < length; ++k)
            bytes += char(random.bounded(3) == 0 ? random.bounded(0x81, 0xA0) : random.bounded(256));
        QVERIFY(same(bytes));
    }
}

// Width is in bytes. Text is cut at a whole character, never inside a double-byte pair, and the
// rest is filled with spaces. For "Aあい" at width 4, "A" takes 1 byte and "あ" takes 2; "い" needs 2
// but only 1 is left, so a space fills it. Twelve full-width characters at width 22 keep 11,
// giving the same bytes as the exact row. Each unencodable character, including a whole surrogate
// pair, becomes one "?" and adds one to the count.
void Cp932Test::encodesIntoFieldWidth_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("unencodable");
    QTest::newRow("ascii padded with spaces") << QStringLiteral("ABC") << 6 << QByteArray("ABC   ") << 0;
    QTest::newRow("empty is all spaces") << QString() << 4 << QByteArray("    ") << 0;
    QTest::newRow("too long ascii cut") << QStringLiteral("ABCDEFG") << 4 << QByteArray("ABCD") << 0;
    QTest::newRow("12 full-width into 22 keeps 11")
        << QStringLiteral("あいうえおかきくけこさし") << 22
        << Hex("82a082a282a482a682a882a982ab82ad82af82b182b3") << 0;
    QTest::newRow("11 full-width fill 22 exactly")
        << QStringLiteral("あいうえおかきくけこさ") << 22
        << Hex("82a082a282a482a682a882a982ab82ad82af82b182b3") << 0;
    QTest::newRow("double-byte never split") << QStringLiteral("Aあい") << 4 << Hex("4182a020") << 0;
    QTest::newRow("single byte after a cut pair fits") << QStringLiteral("あｶA") << 3 << Hex("82a0b6") << 0;
    QTest::newRow("ideographic space") << QStringLiteral("高野　誠") << 10 << Hex("8d8296ec814090bd2020") << 0;
    QTest::newRow("wave dash U+301C") << QStringLiteral("〜") << 2 << Hex("8160") << 0;
    QTest::newRow("full-width tilde U+FF5E") << QStringLiteral("～") << 2 << Hex("8160") << 0;
    QTest::newRow("circled one and taka") << QStringLiteral("①髙") << 5 << Hex("8740fbfc20") << 0;
    QTest::newRow("emoji becomes ?") << QStringLiteral("A🙂B") << 4 << QByteArray("A?B ") << 1;
    QTest::newRow("non-BMP kanji becomes ?") << QStringLiteral("𠮷野家") << 6 << Hex("3f96ec89c620") << 1;
    QTest::newRow("lone surrogate becomes ?") << QString(QChar(0xD800)) + u'x' << 3 << QByteArray("?x ") << 1;
    QTest::newRow("zero width") << QStringLiteral("ABC") << 0 << QByteArray() << 0;
}

void Cp932Test::encodesIntoFieldWidth() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QByteArray, bytes);
    QFETCH(int, unencodable);
    // Starting at -1 catches a call that never sets the count.
    int replaced = -1;
    const QByteArray field = EncodeCp932Field(text, width, &replaced);
    QCOMPARE(field.toHex(' '), bytes.toHex(' '));
    QCOMPARE(replaced, unencodable);
    // No field contains NUL, even when it is cut or empty, and IsCp932Encodable must agree with a
    // count of zero replacements.
    QVERIFY(!field.contains('\0'));
    QCOMPARE(IsCp932Encodable(text), unencodable == 0);
}

// 家族.dat as another Windows program would write it in code page 932: two
// records of 22 + 10 bytes, padded with spaces, one field ending in NULs.
void Cp932Test::fileFromAnotherWindowsProgramReadsBack() {
    TempProgramFolder home;
    const QString folder = home.Path();
    QByteArray file;
    // "①髙橋ｶﾞｸ～" + spaces | "本人" + spaces
    file += Hex("8740fbfc8bb4b6deb88160") + QByteArray(11, ' ');
    file += Hex("967b906c") + QByteArray(6, ' ');
    // "山田" + NULs | "妻" + NULs
    file += Hex("8e5293632020") + QByteArray(16, '\0');
    file += Hex("8dc8") + QByteArray(8, '\0');
    // 64 bytes is exactly two 32-byte records, so Count must give 2 with nothing left over.
    QCOMPARE(file.size(), 64);
    WriteFileBytes(folder + QStringLiteral("家族.dat"), file);

    FakeUi ui;
    SharedState state(ui);
    state.DataFolder = folder;
    OpenedRecordFile family(state, FileKind::Family);
    QCOMPARE(family.Count(), 2);
    const FamilyRecord& first = family.Read<FamilyRecord>(1);
    QCOMPARE(first.PersonName, QStringLiteral("①髙橋ｶﾞｸ～"));
    QCOMPARE(first.Relation, QStringLiteral("本人"));
    const FamilyRecord& second = family.Read<FamilyRecord>(2);
    QCOMPARE(second.PersonName, QStringLiteral("山田"));
    QCOMPARE(second.Relation, QStringLiteral("妻"));

    // Runs only when python3 is installed; trimmed drops the padding spaces before comparing.
    if (const auto python = DecodeWithTool(QStringLiteral("python3"), file.left(22)))
        QCOMPARE(python->trimmed(), QStringLiteral("①髙橋ｶﾞｸ～"));
}

void Cp932Test::writtenRecordsDecodeIdenticallyWithStandardDecoders_data() {
    QTest::addColumn<QString>("tool");
    QTest::newRow("python cp932") << QStringLiteral("python3");
    QTest::newRow("iconv program") << QStringLiteral("iconv");
}

// Every text field Harumoa writes must mean the same to any cp932 decoder,
// including the characters with more than one Unicode form.
void Cp932Test::writtenRecordsDecodeIdenticallyWithStandardDecoders() {
    // Writes every text as a Content record through RewriteRecordFile, then decodes each
    // fixed-length record with the outside tool and with DecodeCp932. The two must agree after
    // trimming, and they must match the original text apart from the characters that have two
    // Unicode forms. The texts cover vendor extensions, half-width kana, the ideographic space,
    // and look-alike symbols.
    QFETCH(QString, tool);
    if (QStandardPaths::findExecutable(tool).isEmpty())
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));

    const QStringList texts = {
        QStringLiteral("①②③ⅠⅡ髙﨑"),
        QStringLiteral("9:00〜12:00～"),
        QStringLiteral("ｶﾞｷﾞｸﾞ ｱｲｳ"),
        QStringLiteral("高野　美和"),
        QStringLiteral("－‖￢＼~\\"),
        QStringLiteral("MRI検査(控除対象外)"),
        QStringLiteral("水疱瘡(みずぼうそう）"),
        QStringLiteral("㈱㎡№℡∵"),
    };
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    state.DataFolder = home.Path();
    std::vector<KeywordRecord> records;
    for (const QString& text : texts) records.push_back({text});
    RewriteRecordFile(state, FileKind::Content, records);

    const QByteArray file = ReadFileBytes(home.Path() + QStringLiteral("検査内容.dat"));
    // The file is exactly one KeywordRecord::Length per text, with no header or separators between
    // records.
    QCOMPARE(file.size(), qsizetype(texts.size()) * KeywordRecord::Length);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QByteArray field = file.mid(i * KeywordRecord::Length, KeywordRecord::Length);
        const auto outside = DecodeWithTool(tool, field);
        // The tool was found above, so an empty result here would mean it could not be started.
        QVERIFY(outside.has_value());
        QCOMPARE(outside->trimmed(), DecodeCp932(field).trimmed());
        // Only the characters with two Unicode forms change: the wave dash comes
        // back as the full-width tilde, the double vertical line as the parallel sign.
        QCOMPARE(outside->trimmed(),
                 QString(texts[i]).replace(u'〜', QChar(0xFF5E)).replace(u'‖', QChar(0x2225)));
    }
}

QTEST_GUILESS_MAIN(Cp932Test)
#include "tst_cp932.moc"
