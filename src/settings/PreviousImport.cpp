/*
 * Imports the previous version's user data into the current record files, one file kind for each
 * row of a progress table. For each row, ImportRecords builds comparison keys (ImportKey) from the
 * current file and from each previous record converted and cut to its stored form. It then appends
 * only the previous records whose key no current record has, numbering them after the last current
 * record. ImportPreviousVersion asks the user, switches the shared data folders and runs rows 1 to
 * 8 under one guard. On failure it restores the folders; on success it records that the offer is
 * no longer to be shown.
 */
#include "settings/PreviousImport.h"

#include "common/Paths.h"
#include "common/SharedState.h"
#include "common/TextHelpers.h"
#include "grid/Grid.h"
#include "settings/Backup.h"
#include "settings/SettingsFiles.h"
#include "store/RecordFiles.h"

#include <QFileInfo>
#include <algorithm>
#include <QStringList>

namespace harumoa {

namespace {

// The field is cleaned and then passed through MatchKey; this is the form in which most text parts
// enter the comparison keys.
QString Keyed(const QString& text) { return MatchKey(CleanFieldText(text)); }

bool IsMedicalFacilityKind(const QString& cleanedKind) {
    static const QStringList kinds = {QStringLiteral("医療機関"), QStringLiteral("医院"),
                                      QStringLiteral("クリニック"), QStringLiteral("診療所"),
                                      QStringLiteral("病院")};
    // Only an exact match with one of the five listed kinds counts, so the text must already have
    // been through CleanFieldText.
    return kinds.contains(cleanedKind);
}

template <class Record>
QString FacilityKeyOf(const QString& kind, const Record& record) {
    // The kind is folded with FacilityKindKey, so a record of kind クリニック and one of kind 医療機関 give
    // the same key when their other fields agree. Name, doctor and address are only cleaned, while
    // each route part also goes through MatchKey.
    QString key = FacilityKindKey(CleanFieldText(kind)) + CleanFieldText(record.FacilityName) +
                  CleanFieldText(record.Doctor) + CleanFieldText(record.Address);
    for (const RouteLeg& leg : record.Route)
        key += Keyed(leg.Carrier) + Keyed(leg.Section) + Keyed(leg.Fare);
    // The fare total is appended as decimal text, and no separator is put between any of the
    // parts.
    return key + QString::number(record.FareTotal);
}

template <class Record>
QString HoursKeyOf(const Record& record) {
    QString key = Keyed(record.FacilityName) + Keyed(record.Doctor);
    // Every cell from FirstDay to LastDay and from column 1 to Columns is appended in order, so
    // two records match only when all their cells agree, along with the name and doctor.
    for (int day = HoursTable::FirstDay; day <= HoursTable::LastDay; ++day)
        for (int column = 1; column <= HoursTable::Columns; ++column)
            key += CleanFieldText(record.Hours.Cell(day, column));
    return key;
}

template <class Record>
QString ExpenseKeyOf(const Record& record) {
    QString key;
    for (const QString* text : {&record.PaymentDate, &record.PersonName, &record.Relation,
                                &record.FacilityName, &record.Doctor, &record.Address,
                                &record.TreatmentContent, &record.TreatmentResult})
        key += Keyed(*text);
    // The six amounts follow the eight text fields as decimal text, so a record differs from
    // another if any one of its amounts does.
    for (qint32 amount : {record.MedicalCost, record.MedicineCost, record.CareServiceCost,
                          record.TransportCost, record.TotalPaid, record.Reimbursed})
        key += QString::number(amount);
    return key + Keyed(record.TransferFlag);
}

}  // namespace

QString FacilityKindKey(const QString& cleanedKind) {
    // All five medical kinds collapse to 病院, while any other kind, such as 薬局, is its own key.
    return IsMedicalFacilityKind(cleanedKind) ? QStringLiteral("病院") : cleanedKind;
}

QString ImportKey(const FamilyRecord& record) {
    // Name and relation are cleaned separately, and MatchKey is applied to the joined text.
    return MatchKey(CleanFieldText(record.PersonName) + CleanFieldText(record.Relation));
}
QString ImportKey(const InstitutionRecord& record) {
    return FacilityKeyOf(record.FacilityKind, record);
}
QString ImportKey(const PreviousInstitutionRecord& record) {
    return FacilityKeyOf(record.FacilityKind, record);
}
QString ImportKey(const KeywordRecord& record) { return Keyed(record.Keyword); }
QString ImportKey(const ConsultationHoursRecord& record) { return HoursKeyOf(record); }
QString ImportKey(const PreviousConsultationHoursRecord& record) { return HoursKeyOf(record); }
QString ImportKey(const ConsultationCardRecord& record) {
    return Keyed(record.PersonName) + Keyed(record.FacilityName) + Keyed(record.CardNumber) +
           Keyed(record.Phone) + Keyed(record.BookingUrl);
}
QString ImportKey(const AppointmentRecord& record) {
    return Keyed(record.PersonName) + Keyed(record.FacilityName) + Keyed(record.Date) +
           Keyed(record.Time);
}
QString ImportKey(const PreviousAppointmentRecord& record) {
    // The previous record holds facility and doctor in one field. Only the facility part is used,
    // which lines it up with Keyed(FacilityName) in the current appointment's key.
    return Keyed(record.PersonName) + SplitFacilityAndDoctor(record.FacilityNameAndDoctor).Facility +
           Keyed(record.Date) + Keyed(record.Time);
}
QString ImportKey(const MedicalExpenseRecord& record) { return ExpenseKeyOf(record); }
QString ImportKey(const PreviousMedicalExpenseRecord& record) { return ExpenseKeyOf(record); }

FacilityAndDoctor SplitFacilityAndDoctor(const QString& storedText) {
    const QString keyed = Keyed(storedText);
    const qsizetype space = keyed.indexOf(QLatin1Char(' '));
    // The text is split at the first space left after keying. When there is none, or the space is
    // the first character, the whole keyed text is the facility and the doctor is empty.
    if (space <= 0) return {keyed, {}};
    // Otherwise the doctor is the text after the space, cut to at most 42 characters.
    return {keyed.left(space), keyed.mid(space + 1, 42)};
}

InstitutionRecord ConvertPrevious(const PreviousInstitutionRecord& previous) {
    InstitutionRecord record;
    const QString kind = CleanFieldText(previous.FacilityKind);
    // The five medical kinds become 医療機関 and any other cleaned kind is kept, while name, doctor
    // and address are copied as they are.
    record.FacilityKind = IsMedicalFacilityKind(kind) ? QStringLiteral("医療機関") : kind;
    record.FacilityName = previous.FacilityName;
    record.Doctor = previous.Doctor;
    record.Address = previous.Address;
    record.Route = previous.Route;
    record.FareTotal = previous.FareTotal;
    return record;
}

ConsultationHoursRecord ConvertPrevious(const PreviousConsultationHoursRecord& previous) {
    ConsultationHoursRecord record;
    record.FacilityName = previous.FacilityName;
    record.Doctor = previous.Doctor;
    record.Hours = previous.Hours;
    return record;
}

AppointmentRecord ConvertPrevious(const PreviousAppointmentRecord& previous, qint32 newRecordNo) {
    AppointmentRecord record;
    record.PersonName = previous.PersonName;
    const FacilityAndDoctor split = SplitFacilityAndDoctor(previous.FacilityNameAndDoctor);
    record.FacilityName = split.Facility;
    record.Doctor = split.Doctor;
    record.Date = previous.Date;
    record.Weekday = previous.Weekday;
    record.Time = previous.Time;
    record.Note = previous.Note;
    // The appointment gets the number it will be stored under, and every imported appointment
    // starts with no linked payment record (0).
    record.OwnRecordNo = newRecordNo;
    record.LinkedExpenseRecordNo = 0;
    return record;
}

// Later checks override earlier ones, so the last nonzero amount decides. With medical and
// medicine costs both nonzero the kind is 薬局; with all three amounts zero it is empty.
QString FacilityKindFromAmounts(qint32 medicalCost, qint32 medicineCost, qint32 careServiceCost) {
    QString kind;
    if (medicalCost != 0) kind = QStringLiteral("医療機関");
    if (medicineCost != 0) kind = QStringLiteral("薬局");
    if (careServiceCost != 0) kind = QStringLiteral("その他介護");
    return kind;
}

MedicalExpenseRecord ConvertPrevious(const PreviousMedicalExpenseRecord& previous,
                                     qint32 newRecordNo) {
    MedicalExpenseRecord record;
    record.PaymentDate = previous.PaymentDate;
    record.PersonName = previous.PersonName;
    record.Relation = previous.Relation;
    record.FacilityKind =
        FacilityKindFromAmounts(previous.MedicalCost, previous.MedicineCost, previous.CareServiceCost);
    record.FacilityName = previous.FacilityName;
    record.Doctor = previous.Doctor;
    record.Address = previous.Address;
    record.TreatmentContent = previous.TreatmentContent;
    record.TreatmentResult = previous.TreatmentResult;
    record.MedicalCost = previous.MedicalCost;
    record.MedicineCost = previous.MedicineCost;
    record.CareServiceCost = previous.CareServiceCost;
    record.TransportCost = previous.TransportCost;
    record.TotalPaid = previous.TotalPaid;
    record.Reimbursed = previous.Reimbursed;
    record.TransferFlag = previous.TransferFlag;
    // As with appointments, the record carries its new number, and its appointment link is reset
    // to 0.
    record.OwnRecordNo = newRecordNo;
    record.LinkedAppointmentRecordNo = 0;
    return record;
}

// ---- Progress table

QString ImportRowLabel(int row) {
    static const QStringList labels = {
        QStringLiteral("家族名データ"), QStringLiteral("医療機関薬局データ"),
        QStringLiteral("検査内容名データ"), QStringLiteral("検査結果データ"),
        QStringLiteral("診察日データ"), QStringLiteral("診察券データ"),
        QStringLiteral("受診予約データ"), QStringLiteral("医療実績データ")};
    // Rows 1 to 8 map to the labels in order, and any other row gives an empty label.
    return row >= 1 && row <= labels.size() ? labels.at(row - 1) : QString();
}

void SetUpProgressTable(Grid& table) {
    table.Clear();
    // The table has nine rows (the header plus one for each of the eight file kinds) and eight
    // columns, the last being a 50-wide column with no header.
    table.SetRows(9);
    table.SetCols(8);
    table.SetFixedRows(1);
    table.SetFixedCols(1);
    const QStringList headers = {QString(),
                                 QStringLiteral("データベース名"),
                                 QStringLiteral("新Ver件数"),
                                 QStringLiteral("旧Ver件数"),
                                 QStringLiteral("重複件数"),
                                 QStringLiteral("転送件数"),
                                 QStringLiteral("進捗"),
                                 QString()};
    for (int col = 0; col < headers.size(); ++col) table.SetTextMatrix(0, col, headers.at(col));
    const int widths[] = {600, 2200, 1200, 1200, 1200, 1200, 1500, 50};
    for (int col = 0; col < 8; ++col) table.SetColWidth(col, widths[col]);
    table.SetRowHeight(-1, 450);
    table.SetColAlignment(ProgressColumn::Name, GridAlignment::LeftCenter);
    table.SetColAlignment(ProgressColumn::Progress, GridAlignment::CenterCenter);
    // The header cells of columns 1 to 7 are centred, whatever alignment their columns have.
    table.SetCellAlignment(CellRange(0, 1, 0, 7), GridAlignment::CenterCenter);
}

void SetProgressCell(Grid& table, int row, int col, const QString& value) {
    table.SetTextMatrix(row, col, value);
}

// ---- One file

namespace {

struct ImportRow {
    FileKind current;
    FileKind previous;
};

ImportRow ImportRowKinds(int row) {
    // The row is 1-based, and the two kind lists are paired by position, so row 1 pairs the first
    // current kind with the first previous kind.
    return {CurrentFileKinds.at(row - 1), PreviousFileKinds.at(row - 1)};
}

template <class Current, class Previous, class Convert>
ImportFileResult ImportRecords(SharedState& state, Grid& table, int row, Convert convert) {
    const ImportRow kinds = ImportRowKinds(row);
    ImportFileResult result;
    SetProgressCell(table, row, ProgressColumn::Row, QString::number(row));
    SetProgressCell(table, row, ProgressColumn::Name, ImportRowLabel(row));

    std::vector<QString> currentKeys;
    {
        // The current file is opened in its own scope, so this OpenedRecordFile is gone before the
        // previous file is opened.
        OpenedRecordFile current(state, kinds.current);
        result.CurrentCount = current.Count();
        for (int n = 1; n <= current.Count(); ++n)
            currentKeys.push_back(ImportKey(current.Read<Current>(n)));
    }
    SetProgressCell(table, row, ProgressColumn::CurrentCount, QString::number(result.CurrentCount));

    // Each previous record is compared as it would be stored: converted and
    // cut to the current fields. A record whose text is longer than its
    // field is then found again after its import, so a repeated import adds
    // nothing. A previous file that does not exist counts as empty.
    std::vector<QString> previousKeys;
    const bool previousExists = QFileInfo::exists(
        WithBackslash(state.PreviousDataFolder) + RecordFileName(kinds.previous));
    if (previousExists) {
        OpenedRecordFile previous(state, kinds.previous);
        result.PreviousCount = previous.Count();
        for (int n = 1; n <= previous.Count(); ++n) {
            // Here n is used only to build the comparison key. The number given on transfer is
            // base + i.
            const Current stored = Decoded<Current>(Encode(convert(previous.Read<Previous>(n), n)));
            previousKeys.push_back(ImportKey(stored));
        }
    }
    SetProgressCell(table, row, ProgressColumn::PreviousCount, QString::number(result.PreviousCount));

    // Previous records are compared only with the current ones, never with
    // each other.
    for (int p = 1; p <= int(previousKeys.size()); ++p) {
        // This is a linear search, so two identical previous records that are missing from the
        // current file are both transferred.
        if (std::find(currentKeys.begin(), currentKeys.end(), previousKeys[p - 1]) ==
            currentKeys.end())
            result.TransferList.push_back(p);
    }
    const int count = int(result.TransferList.size());
    SetProgressCell(table, row, ProgressColumn::DuplicateCount,
                    QString::number(result.PreviousCount - count));
    SetProgressCell(table, row, ProgressColumn::TransferCount, QString::number(count));

    if (count > 0) {
        OpenedRecordFile current(state, kinds.current);
        OpenedRecordFile previous(state, kinds.previous);
        // Transferred records are appended after the last current record. With 12 current records
        // and 3 to transfer, they become records 13, 14 and 15.
        const int base = current.Count();
        for (int i = 1; i <= count; ++i) {
            SetProgressCell(table, row, ProgressColumn::Progress,
                            QStringLiteral("%1/%2").arg(i).arg(count));
            // Each transfer waits 0.2 seconds after updating the progress cell, so 50 records take
            // at least 10 seconds.
            state.ui.WaitSeconds(0.2);
            // The previous record is read again at its position from TransferList and converted a
            // second time, now with its final number.
            const Previous source = previous.Read<Previous>(result.TransferList[i - 1]);
            current.Write(base + i, convert(source, base + i));
        }
    }
    SetProgressCell(table, row, ProgressColumn::Progress,
                    count == 0 ? QStringLiteral("すでに転送済") : QStringLiteral("転送完了"));
    // An empty or missing previous file replaces the すでに転送済 text set just before it.
    if (result.PreviousCount == 0)
        SetProgressCell(table, row, ProgressColumn::Progress, QStringLiteral("転送データなし"));
    return result;
}

template <class Record>
Record Same(const Record& record, qint32) {
    return record;
}

}  // namespace

ImportFileResult ImportPreviousFile(SharedState& state, Grid& table, int row) {
    switch (row) {
    case 1: return ImportRecords<FamilyRecord, FamilyRecord>(state, table, row, Same<FamilyRecord>);
    case 2:
        return ImportRecords<InstitutionRecord, PreviousInstitutionRecord>(
            state, table, row, [](const PreviousInstitutionRecord& p, qint32) { return ConvertPrevious(p); });
    case 3:
    // Rows 3 and 4 share the keyword layout, and ImportRowKinds picks their different files.
    case 4: return ImportRecords<KeywordRecord, KeywordRecord>(state, table, row, Same<KeywordRecord>);
    case 5:
        return ImportRecords<ConsultationHoursRecord, PreviousConsultationHoursRecord>(
            state, table, row,
            [](const PreviousConsultationHoursRecord& p, qint32) { return ConvertPrevious(p); });
    case 6:
        return ImportRecords<ConsultationCardRecord, ConsultationCardRecord>(
            state, table, row, Same<ConsultationCardRecord>);
    case 7:
        return ImportRecords<AppointmentRecord, PreviousAppointmentRecord>(
            state, table, row,
            [](const PreviousAppointmentRecord& p, qint32 n) { return ConvertPrevious(p, n); });
    case 8:
        return ImportRecords<MedicalExpenseRecord, PreviousMedicalExpenseRecord>(
            state, table, row,
            [](const PreviousMedicalExpenseRecord& p, qint32 n) { return ConvertPrevious(p, n); });
    // A row outside 1 to 8 throws instead of importing anything.
    default: throw Failure::WithCode(ErrorCode::SubscriptOutOfRange);
    }
}

// ---- The whole import

namespace {

void Run(const std::function<void()>& hook) {
    // A hook that is not set is skipped, so a caller may leave any of them empty.
    if (hook) hook();
}

// 2 into 前Verデータ取得.csv: the import is no longer offered at start-up.
void WriteImportOfferOff() {
    MakeFolderPath(SettingsFolder());
    WriteImportPreviousFile(2);
}

}  // namespace

PreviousImportOutcome ImportPreviousVersion(SharedState& state, Grid& table,
                                            const QString& previousProgramFile,
                                            const QString& previousDataFolder,
                                            const QString& userDataFolder,
                                            const PreviousImportHooks& hooks) {
    // Without the previous program file, nothing is asked and no state changes.
    if (!QFileInfo(previousProgramFile).isFile()) return PreviousImportOutcome::NotInstalled;

    const QString offer = state.MessageLines.Compose(
        {QStringLiteral("前バージョン「Minaseru」のユーザーデータを"),
         QStringLiteral("お買い上げ頂いた「Harumoa」に転送します。"),
         QStringLiteral("前バージョンのデータは"), previousDataFolder,
         QStringLiteral("に配置している必要があります。"),
         QStringLiteral("サンプルデータは転送しません。"), QStringLiteral("実行しますか?")});
    if (!state.ui.Ask(offer)) {
        const QString followUp = state.MessageLines.Compose(
            {QStringLiteral("ユーザーデータ転送の案内コメントを以後"),
             QStringLiteral("表示させない場合は　はい　をクリックしてください。"),
             QStringLiteral("各種設定画面からいつでも"),
             QStringLiteral("前バージョンのデータをインポートすることができます。")});
        // No to the follow-up keeps the offer for the next start. Yes writes 2, and a failed write
        // returns Failed with ImportPreviousAtStart unchanged.
        if (!state.ui.Ask(followUp)) return PreviousImportOutcome::Declined;
        if (!Guarded(state, ImportPreviousVersionLabel, [] { WriteImportOfferOff(); }))
            return PreviousImportOutcome::Failed;
        state.ImportPreviousAtStart = 2;
        state.ui.WaitSeconds(0.5);
        Run(hooks.HideSettingsScreen);
        return PreviousImportOutcome::DeclinedForGood;
    }

    Run(hooks.ShowSettingsScreen);
    // The earlier folders are kept so that a failed import can put them back.
    const QString earlierDataFolder = state.DataFolder;
    const QString earlierPreviousFolder = state.PreviousDataFolder;
    state.PreviousDataFolder = previousDataFolder;
    state.DataFolder = userDataFolder;
    // The previous product's folder is only read: a missing one is not made.
    MakeFolderPath(state.DataFolder);
    SetUpProgressTable(table);
    Run(hooks.ShowProgressFrame);
    state.ui.WaitSeconds(0);

    // All eight rows and the settings file run under one guard, so a failure in any row skips the
    // rows after it. Rows already transferred are not undone here.
    const bool imported = Guarded(state, ImportPreviousVersionLabel, [&] {
        for (int row = 1; row <= 8; ++row) ImportPreviousFile(state, table, row);
        WriteVariousSettingsFile();
    });
    if (!imported) {
        // Whatever was shown before stays shown; nothing is announced as done.
        CloseAllFiles(state);
        state.DataFolder = earlierDataFolder;
        state.PreviousDataFolder = earlierPreviousFolder;
        return PreviousImportOutcome::Failed;
    }
    // On success the data folder is not restored but set to the user data folder, where the import
    // wrote.
    state.DataFolder = UserDataFolder();
    Run(hooks.HideSampleDataLabel);

    state.ui.Message(state.MessageLines.Compose(
                         {QStringLiteral("転送完了しました。"),
                          QStringLiteral("前バージョン「Minaseru」のユーザーデータを"),
                          QStringLiteral("Harumoaに転送しました。"),
                          QStringLiteral("データ入力画面に戻ります。"),
                          QStringLiteral("内容を確認するためにはマスター登録画面で"),
                          QStringLiteral("ユーザーデータに切り替えてください。")}),
                     MessageIcon::Information);
    Run(hooks.HideImportFrame);
    // The result of this write is not checked, and ImportPreviousAtStart is set to 2 either way.
    Guarded(state, ImportPreviousVersionLabel, [] { WriteImportOfferOff(); });
    state.ImportPreviousAtStart = 2;
    Run(hooks.RunStartUp);
    // All files are closed after the start-up hook has run.
    CloseAllFiles(state);
    return PreviousImportOutcome::Completed;
}

}  // namespace harumoa
