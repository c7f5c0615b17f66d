#include "FuzzTargets.h"

#include "FakeUi.h"
#include "common/Failure.h"
#include "common/Paths.h"
#include "common/SharedState.h"
#include "master/MasterLists.h"
#include "records/RecordOperations.h"
#include "settings/SettingsFiles.h"
#include "store/Cp932.h"
#include "store/RecordFiles.h"
#include "store/RecordLayouts.h"
#include "transfer/XlsxTemplate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace harumoa::fuzz {

namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// Runs a reader; a refusal (Failure) is a right answer to a damaged file.
template <typename Action>
void Refusable(Action&& action) {
    try {
        action();
    } catch (const Failure&) {
    }
}

// The bytes cut or padded to one record of the layout, decoded.
template <typename Record>
void DecodeAsRecord(const QByteArray& bytes) {
    QByteArray record = bytes.left(Record::Length);
    record.append(QByteArray(Record::Length - record.size(), bytes.isEmpty() ? '\0' : bytes.back()));
    const Record decoded = Decoded<Record>(record);
    // What was read can be written back at its length.
    if (Encode(decoded).size() != Record::Length) qFatal("re-encoded record has the wrong length");
}

// A program folder for one run; HARUMOA_HOME points at it meanwhile.
class Home {
public:
    Home() : previous_(qgetenv("HARUMOA_HOME")) { qputenv("HARUMOA_HOME", Path().toUtf8()); }
    ~Home() { qputenv("HARUMOA_HOME", previous_); }
    QString Path() const { return dir_.path() + u'/'; }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
};

}  // namespace

void RecordFiles(const QByteArray& bytes) {
    const QString text = DecodeCp932(bytes);
    EncodeCp932(text);
    DecodeAsRecord<FamilyRecord>(bytes);
    DecodeAsRecord<InstitutionRecord>(bytes);
    DecodeAsRecord<KeywordRecord>(bytes);
    DecodeAsRecord<ConsultationHoursRecord>(bytes);
    DecodeAsRecord<ConsultationCardRecord>(bytes);
    DecodeAsRecord<AppointmentRecord>(bytes);
    DecodeAsRecord<MedicalExpenseRecord>(bytes);
    DecodeAsRecord<PreviousInstitutionRecord>(bytes);
    DecodeAsRecord<PreviousConsultationHoursRecord>(bytes);
    DecodeAsRecord<PreviousAppointmentRecord>(bytes);
    DecodeAsRecord<PreviousMedicalExpenseRecord>(bytes);

    // Every record file of a data folder holds the bytes (repeated, so that
    // each file has a few whole records), read as at start-up and by the
    // master screen.
    Home home;
    const QString data = home.Path() + QStringLiteral("DataCabinet/");
    QDir().mkpath(data);
    for (FileKind kind : CurrentFileKinds) Write(data + RecordFileName(kind), bytes.repeated(3));
    test::FakeUi ui;
    SharedState state(ui);
    state.DataFolder = data;
    Refusable([&] { ReadData(state); });
    MasterState master;
    Refusable([&] { LoadAllMasterLists(state, master); });
}

void SettingsFiles(const QByteArray& bytes) {
    ParseSettingsLine(DecodeCp932(bytes));
    Home home;
    QDir().mkpath(SettingsFolder());
    for (const QString& name :
         {SettingsFileName::DisplayYear, SettingsFileName::WindowPosition, SettingsFileName::FavouritePages,
          SettingsFileName::ImportPrevious, SettingsFileName::DataMode, SettingsFileName::HighContrast})
        Write(SettingsFilePath(name), bytes);
    test::FakeUi ui;
    SharedState state(ui);
    const SettingsReadResult result = ReadSettings(state);
    const WindowGeometry& g = result.Geometry;
    // Whatever the file held, the geometry is within its bounds.
    if (g.Width <= 0 || g.Height <= 0 || qAbs(qint64(g.Left)) > WindowPositionLimit ||
        qAbs(qint64(g.Top)) > WindowPositionLimit || g.Width > WindowPositionLimit ||
        g.Height > WindowPositionLimit)
        qFatal("window geometry out of its bounds");
    if (state.DataMode != 1 && state.DataMode != 2) qFatal("data mode out of its bounds");
    ReadDisplayYearFile();
}

void TemplateWorkbook(const QByteArray& bytes) {
    Home home;
    const QString path = home.Path() + QStringLiteral("template.xlsx");
    const QString output = home.Path() + QStringLiteral("out.xlsx");
    Write(path, bytes);
    const QString sheet = QStringLiteral("表示出力");
    Refusable([&] {
        XlsxTemplateWorkbook book = XlsxTemplateWorkbook::Open(path);
        book.SelectSheet(sheet);
        book.SetCell(1, 1, QStringLiteral("受診者"));
        book.SetCell(3, 7, 1200.0);
        book.SetCell(2, 2, QString());
        book.SaveAs(output);
    });
    Refusable([&] { ReadSheetCells(path, sheet); });
    Refusable([&] { WorkbookPartNames(path); });
}

}  // namespace harumoa::fuzz
