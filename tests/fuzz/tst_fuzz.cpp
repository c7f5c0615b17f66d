#include "FuzzTargets.h"
#include "ZipBytes.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>
#include <cstdio>
#include <functional>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// Inputs per target in a test run; HARUMOA_FUZZ_RUNS asks for more (a longer
// search by hand). The seed is fixed, so a run can be repeated exactly.
int Runs() {
    const int asked = qEnvironmentVariableIntValue("HARUMOA_FUZZ_RUNS");
    return asked > 0 ? asked : 300;
}

QList<QByteArray> Corpus(const QString& target) {
    const QString folder = qEnvironmentVariable("HARUMOA_SOURCE_DIR") + QStringLiteral("/tests/fuzz/corpus/") + target;
    QList<QByteArray> seeds;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name)) {
        QFile file(folder + u'/' + name);
        if (file.open(QIODevice::ReadOnly)) seeds.append(file.readAll());
    }
    return seeds;
}

// One mutation of the kinds that find faults in readers of fixed layouts and
// text: flipped bits, edge values, bytes inserted, removed, repeated, cut,
// and pieces of another seed.
QByteArray Mutated(QByteArray bytes, const QList<QByteArray>& seeds, QRandomGenerator& random) {
    static const char edges[] = {'\0', '\x7f', '\x80', '\xff', '\x81', '\xfc', '"', ',', '\r', '\n', '-', '9'};
    const int steps = 1 + int(random.bounded(4));
    for (int s = 0; s < steps; ++s) {
        const qsizetype at = bytes.isEmpty() ? 0 : qsizetype(random.bounded(quint32(bytes.size())));
        switch (random.bounded(7)) {
        case 0:
            if (!bytes.isEmpty()) bytes[at] = char(bytes[at] ^ char(1 << random.bounded(8)));
            break;
        case 1:
            if (!bytes.isEmpty()) bytes[at] = edges[random.bounded(int(sizeof edges))];
            break;
        case 2: bytes.insert(at, QByteArray(1 + int(random.bounded(8)), edges[random.bounded(int(sizeof edges))])); break;
        case 3: bytes.remove(at, 1 + qsizetype(random.bounded(16))); break;
        case 4: bytes.insert(at, bytes.mid(at, 1 + qsizetype(random.bounded(64)))); break;
        case 5: bytes.truncate(at); break;
        default: {
            const QByteArray& other = seeds[random.bounded(int(seeds.size()))];
            const qsizetype from = other.isEmpty() ? 0 : qsizetype(random.bounded(quint32(other.size())));
            bytes.insert(at, other.mid(from, 1 + qsizetype(random.bounded(64))));
        }
        }
    }
    return bytes;
}

void Fuzz(const QString& target, const std::function<void(const QByteArray&)>& run,
          const std::function<QByteArray(const QByteArray&)>& wrap = {}) {
    const QList<QByteArray> seeds = Corpus(target);
    QVERIFY2(!seeds.isEmpty(), qPrintable(QStringLiteral("no seed inputs for ") + target));
    for (const QByteArray& seed : seeds) run(wrap ? wrap(seed) : seed);
    QRandomGenerator random(20240305);
    for (int i = 0; i < Runs(); ++i) {
        const QByteArray input = Mutated(seeds[random.bounded(int(seeds.size()))], seeds, random);
        run(wrap ? wrap(input) : input);
    }
}

}  // namespace

class FuzzTest : public QObject {
    Q_OBJECT
private slots:
    // The readers warn about every damaged settings file; thousands of such
    // lines would hide what matters. Fatal messages still end the run.
    void initTestCase() {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtFatalMsg || type == QtCriticalMsg) fprintf(stderr, "%s\n", qPrintable(text));
        });
    }
    void recordFiles() { Fuzz(QStringLiteral("records"), fuzz::RecordFiles); }
    void settingsFiles() { Fuzz(QStringLiteral("settings"), fuzz::SettingsFiles); }
    // Whole archives: damaged zip structures.
    void templateArchives() { Fuzz(QStringLiteral("template"), fuzz::TemplateWorkbook); }
    // Sound archives around damaged sheet XML, so the XML and cell readers
    // are reached past the zip checks.
    void templateSheets() {
        Fuzz(QStringLiteral("sheets"), fuzz::TemplateWorkbook, [](const QByteArray& sheet) {
            return StoredZip(SmallWorkbook(QStringLiteral("表示出力"), sheet));
        });
    }
};

QTEST_GUILESS_MAIN(FuzzTest)
#include "tst_fuzz.moc"
