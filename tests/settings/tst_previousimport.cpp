/*
 * Tests the import of a previous product's user data into the current record files. Small helpers
 * build records as stored bytes, read whole files back as records, and read one row of the
 * progress table. The pure pieces come first: splitting a combined facility and doctor text,
 * choosing a facility kind from amounts, and converting each previous record so that its import
 * key survives. The end-to-end tests then run ImportPreviousVersion with a fake UI, a Grid and
 * hook callbacks. They check the offer and follow-up messages, the eight progress rows, the files
 * and settings written, and that a second run finds every record already there.
 */
#include "FakeUi.h"
#include "TestFolders.h"
#include "common/Paths.h"
#include "common/SharedState.h"
#include "grid/Grid.h"
#include "settings/Backup.h"
#include "settings/PreviousImport.h"
#include "settings/SettingsFiles.h"
#include "store/Cp932.h"
#include "store/RecordFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace harumoa;
using namespace harumoa::test;

namespace {

// A text field as stored: code page 932, padded with spaces to its width.
QByteArray Field(const QString& text, int width) {
    // The padding is counted in bytes after encoding, since one letter can take more than one
    // byte; a text exactly as wide as the field gets no padding.
    QByteArray bytes = EncodeCp932(text);
    bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

// The previous product's folder in the test's program folder.
struct PreviousProduct {
    QString folder;
    QString dataFolder;
    QString programFile;
    // Builds the previous product's layout under the given home: a product folder holding a data
    // folder and a program file. The program file being present is what lets the import go ahead,
    // as notInstalledDoesNothing shows when it is absent.
    explicit PreviousProduct(const QString& home)
        : folder(home + QStringLiteral("Minaseru/")),
          dataFolder(folder + QStringLiteral("DataCabinet/")),
          programFile(folder + QStringLiteral("Minaseru.exe")) {
        MakeFolderPath(dataFolder);
        WriteFileBytes(programFile, "MZ");
    }
    void Put(const QString& name, const QByteArray& bytes) const { WriteFileBytes(dataFolder + name, bytes); }
};

template <class Record>
QByteArray Bytes(const std::vector<Record>& records) {
    QByteArray bytes;
    for (const Record& record : records) bytes += Encode(record);
    return bytes;
}

template <class Record>
std::vector<Record> ReadAll(const QString& path) {
    const QByteArray bytes = ReadFileBytes(path);
    std::vector<Record> records;
    for (qsizetype at = 0; at + Record::Length <= bytes.size(); at += Record::Length)
        records.push_back(Decoded<Record>(QByteArrayView(bytes).sliced(at, Record::Length)));
    return records;
}

// Reads columns 0 through ProgressColumn::Progress, so the narrow last column is left out; with
// the header row that gives seven cells.
QStringList ProgressRow(const Grid& table, int row) {
    QStringList cells;
    for (int col = 0; col <= ProgressColumn::Progress; ++col) cells << table.TextMatrix(row, col);
    return cells;
}

// Offer to transfer the data; %1 is filled with the previous data folder.
const QString Offer = QStringLiteral(
    "前バージョン「Minaseru」のユーザーデータを\r  \rお買い上げ頂いた「Harumoa」に転送します。\r  \r"
    "前バージョンのデータは\r  \r%1\r  \rに配置している必要があります。\r  \r"
    "サンプルデータは転送しません。\r  \r実行しますか?\r  \r");
// Asked after a No to the offer; answering Yes here switches the offer off for good.
const QString FollowUp = QStringLiteral(
    "ユーザーデータ転送の案内コメントを以後\r  \r表示させない場合は　はい　をクリックしてください。\r  \r"
    "各種設定画面からいつでも\r  \r前バージョンのデータをインポートすることができます。\r  \r");
const QString Completion = QStringLiteral(
    "転送完了しました。\r  \r前バージョン「Minaseru」のユーザーデータを\r  \rHarumoaに転送しました。\r  \r"
    "データ入力画面に戻ります。\r  \r内容を確認するためにはマスター登録画面で\r  \r"
    "ユーザーデータに切り替えてください。\r  \r");

// A clinic with two of its route slots filled; FareTotal 740 is 440 + 300, the sum of those fares.
PreviousInstitutionRecord PreviousClinic() {
    PreviousInstitutionRecord clinic;
    clinic.FacilityKind = QStringLiteral("クリニック");
    clinic.FacilityName = QStringLiteral("さくらクリニック");
    clinic.Doctor = QStringLiteral("佐藤");
    clinic.Address = QStringLiteral("横浜市1-2");
    clinic.Route[0] = {QStringLiteral("バス"), QStringLiteral("駅－病院"), QStringLiteral("440")};
    clinic.Route[2] = {QStringLiteral("電車"), QStringLiteral("ａ－ｂ"), QStringLiteral("300")};
    clinic.FareTotal = 740;
    return clinic;
}

PreviousMedicalExpenseRecord PreviousPharmacyPayment() {
    PreviousMedicalExpenseRecord payment;
    payment.PaymentDate = QStringLiteral("2023/05/10");
    payment.PersonName = QStringLiteral("山田太郎");
    payment.Relation = QStringLiteral("本人");
    payment.FacilityName = QStringLiteral("みどり薬局");
    payment.Doctor = QStringLiteral("鈴木");
    payment.TreatmentContent = QStringLiteral("処方");
    payment.TreatmentResult = QStringLiteral("風邪");
    payment.MedicineCost = 1200;
    payment.TotalPaid = 1200;
    payment.Address = QStringLiteral("東京都");
    payment.TransferFlag = QStringLiteral("1");
    payment.RecordNo = 77;
    return payment;
}

}  // namespace

class PreviousImportTest : public QObject {
    Q_OBJECT
private slots:
    void facilityAndDoctorSplit_data();
    void facilityAndDoctorSplit();
    void facilityKindFromAmounts_data();
    void facilityKindFromAmounts();
    void convertedRecordsKeepTheirKeys();
    void progressTableLayout();
    void familyImportAppendsTheMissingMember();
    void everyFileConvertsAndASecondImportTransfersNothing();
    void equalPreviousRecordsAreAllTransferred();
    void missingPreviousDataFolderIsNotCreated();
    void declinedOffer();
    void notInstalledDoesNothing();
    void fileFailureStopsWithoutCompletion();
};

void PreviousImportTest::facilityAndDoctorSplit_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("facility");
    QTest::addColumn<QString>("doctor");
    // Full-width letters become half-width and upper case, and the full-width space is the split
    // point.
    QTest::newRow("full-width letters and space") << "ＡＢＣ医院　山田" << "ABC医院" << "山田";
    QTest::newRow("no space") << "さくら病院" << "さくら病院" << "";
    // Only the first space splits, and both parts are upper-cased.
    QTest::newRow("only the first space splits") << "abc clinic 田中 一郎" << "ABC" << "CLINIC 田中 一郎";
    // Leading blanks are trimmed before the split point is looked for.
    QTest::newRow("leading blanks are not a split") << "   みどり医院 林" << "みどり医院" << "林";
    QTest::newRow("empty") << "" << "" << "";
}

void PreviousImportTest::facilityAndDoctorSplit() {
    QFETCH(QString, stored);
    QFETCH(QString, facility);
    QFETCH(QString, doctor);
    const FacilityAndDoctor split = SplitFacilityAndDoctor(stored);
    QCOMPARE(split.Facility, facility);
    QCOMPARE(split.Doctor, doctor);
}

void PreviousImportTest::facilityKindFromAmounts_data() {
    QTest::addColumn<int>("medical");
    QTest::addColumn<int>("medicine");
    QTest::addColumn<int>("care");
    QTest::addColumn<QString>("kind");
    QTest::newRow("medicine only") << 0 << 1200 << 0 << "薬局";
    QTest::newRow("medical only") << 3000 << 0 << 0 << "医療機関";
    // Each test overwrites the kind, so when both medical and medicine amounts are present the
    // medicine test, which runs last, decides.
    QTest::newRow("medical and medicine: the last test wins") << 3000 << 500 << 0 << "薬局";
    QTest::newRow("medical and care service") << 3000 << 0 << 800 << "その他介護";
    QTest::newRow("transport or nothing") << 0 << 0 << 0 << "";
    // Any non-zero amount counts, a negative one included.
    QTest::newRow("a negative amount counts") << -10 << 0 << 0 << "医療機関";
}

void PreviousImportTest::facilityKindFromAmounts() {
    QFETCH(int, medical);
    QFETCH(int, medicine);
    QFETCH(int, care);
    QFETCH(QString, kind);
    QCOMPARE(FacilityKindFromAmounts(medical, medicine, care), kind);
}

void PreviousImportTest::convertedRecordsKeepTheirKeys() {
    // A converted record, once stored and read back, has the key of its
    // source, so a second import finds it.
    const PreviousInstitutionRecord clinic = PreviousClinic();
    const InstitutionRecord institution = Decoded<InstitutionRecord>(Encode(ConvertPrevious(clinic)));
    // The stored kind クリニック becomes 医療機関, while 整骨院 below stays as it is.
    QCOMPARE(institution.FacilityKind, QStringLiteral("医療機関"));
    QCOMPARE(institution.Department, QString());
    QCOMPARE(institution.FareTotal, 740);
    QCOMPARE(institution.Route[2].Section, QStringLiteral("ａ－ｂ"));
    // The key survives the trip through stored bytes, so a later import can match the record.
    QCOMPARE(ImportKey(institution), ImportKey(clinic));
    PreviousInstitutionRecord shop = clinic;
    shop.FacilityKind = QStringLiteral("整骨院");
    QCOMPARE(Decoded<InstitutionRecord>(Encode(ConvertPrevious(shop))).FacilityKind, QStringLiteral("整骨院"));
    // The kind is part of the key, so changing it gives another key.
    QVERIFY(ImportKey(shop) != ImportKey(institution));

    PreviousConsultationHoursRecord hours;
    hours.FacilityName = QStringLiteral("さくらクリニック");
    hours.Doctor = QStringLiteral("佐藤");
    hours.Hours.Cell(2, 1) = QStringLiteral("9:00");
    hours.Hours.Cell(9, 4) = QStringLiteral("休診");
    const auto current = Decoded<ConsultationHoursRecord>(Encode(ConvertPrevious(hours)));
    QCOMPARE(current.Hours.Cell(9, 4), QStringLiteral("休診"));
    QCOMPARE(ImportKey(current), ImportKey(hours));
    PreviousConsultationHoursRecord otherHours = hours;
    otherHours.Hours.Cell(9, 4) = QStringLiteral("12:00");
    // The hours cells take part in the key, so changing one of them gives another key.
    QVERIFY(ImportKey(otherHours) != ImportKey(hours));

    PreviousAppointmentRecord appointment;
    appointment.PersonName = QStringLiteral("山田花子");
    appointment.FacilityNameAndDoctor = QStringLiteral("ＡＢＣ医院　山田");
    appointment.Date = QStringLiteral("2024/01/09");
    appointment.Weekday = QStringLiteral("火");
    appointment.Time = QStringLiteral("10:30");
    appointment.Note = QStringLiteral("保険証");
    appointment.RecordNo = 5;
    // The second argument becomes the converted record's OwnRecordNo; the previous RecordNo of 5
    // is not carried over, and the link to an expense starts at 0.
    const auto booked = Decoded<AppointmentRecord>(Encode(ConvertPrevious(appointment, 12)));
    QCOMPARE(booked.FacilityName, QStringLiteral("ABC医院"));
    QCOMPARE(booked.Doctor, QStringLiteral("山田"));
    QCOMPARE(booked.OwnRecordNo, 12);
    QCOMPARE(booked.LinkedExpenseRecordNo, 0);
    QCOMPARE(booked.Note, QStringLiteral("保険証"));
    QCOMPARE(ImportKey(booked), ImportKey(appointment));

    const PreviousMedicalExpenseRecord payment = PreviousPharmacyPayment();
    const auto expense = Decoded<MedicalExpenseRecord>(Encode(ConvertPrevious(payment, 3)));
    QCOMPARE(expense.FacilityKind, QStringLiteral("薬局"));
    QCOMPARE(expense.Address, QStringLiteral("東京都"));
    QCOMPARE(expense.OwnRecordNo, 3);
    QCOMPARE(expense.MedicineCost, 1200);
    QCOMPARE(ImportKey(expense), ImportKey(payment));
    // A content longer than the current field is cut, so its key changes.
    PreviousMedicalExpenseRecord longer = payment;
    longer.TreatmentContent = QString(60, QChar(u'診'));
    // Sixty characters no longer fit the current field, so the stored text, and with it the key,
    // differs from the source.
    QVERIFY(ImportKey(Decoded<MedicalExpenseRecord>(Encode(ConvertPrevious(longer, 1)))) !=
            ImportKey(longer));
}

void PreviousImportTest::progressTableLayout() {
    Grid table;
    // Three rows and an old cell show that the setup resizes the table and clears whatever it held
    // before.
    table.SetRows(3);
    table.SetTextMatrix(2, 2, QStringLiteral("old"));
    SetUpProgressTable(table);
    // One header row plus eight file rows, and seven shown columns plus a narrow last one.
    QCOMPARE(table.Rows(), 9);
    QCOMPARE(table.Cols(), 8);
    QCOMPARE(table.TextMatrix(2, 2), QString());
    QCOMPARE(ProgressRow(table, 0), (QStringList{"", "データベース名", "新Ver件数", "旧Ver件数",
                                                 "重複件数", "転送件数", "進捗"}));
    const int widths[] = {600, 2200, 1200, 1200, 1200, 1200, 1500, 50};
    for (int col = 0; col < 8; ++col) QCOMPARE(table.ColWidth(col), widths[col]);
    QCOMPARE(table.RowHeight(8), 450);
    QCOMPARE(table.ColAlignment(1), GridAlignment::LeftCenter);
    QCOMPARE(table.ColAlignment(6), GridAlignment::CenterCenter);
    QCOMPARE(table.CellAlignment(0, 3), GridAlignment::CenterCenter);
}

void PreviousImportTest::familyImportAppendsTheMissingMember() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    // A sample folder is shown before the import; afterwards the start-up hook must see the user
    // data folder.
    state.DataFolder = QStringLiteral("/somewhere/sample/");
    const PreviousProduct previous(home.Path());
    // Previous 家族.dat from bytes: 山田太郎 本人, 山田花子 妻.
    previous.Put(QStringLiteral("家族.dat"), Field("山田太郎", 22) + Field("本人", 10) +
                                                Field("山田花子", 22) + Field("妻", 10));
    MakeFolderPath(UserDataFolder());
    // The current file already holds the first member, so only the second one is new.
    WriteFileBytes(UserDataFolder() + "家族.dat", Field("山田太郎", 22) + Field("本人", 10));

    Grid table;
    QStringList events;
    QStringList progressDuringWaits;
    // Takes the progress cell at each 0.2-second wait, one per transferred record; a single
    // transfer gives the single snapshot 1/1.
    ui.onWait = [&](double seconds) {
        if (seconds == 0.2) progressDuringWaits << table.TextMatrix(1, ProgressColumn::Progress);
    };
    PreviousImportHooks hooks;
    hooks.ShowSettingsScreen = [&] { events << "show screen"; };
    hooks.ShowProgressFrame = [&] { events << "show frame"; };
    hooks.HideSampleDataLabel = [&] { events << "hide sample label"; };
    hooks.HideImportFrame = [&] { events << "hide frame"; };
    hooks.RunStartUp = [&] { events << "start-up " + state.DataFolder; };
    ui.AnswerYes();
    QCOMPARE(ImportPreviousVersion(state, table, previous.programFile, previous.dataFolder,
                                   UserDataFolder(), hooks),
             PreviousImportOutcome::Completed);

    QCOMPARE(ui.messages.size(), size_t(2));
    QCOMPARE(ui.messages[0].text, Offer.arg(previous.dataFolder));
    QCOMPARE(ui.messages[1].text, Completion);
    QCOMPARE(ui.messages[1].icon, MessageIcon::Information);
    // The hooks fire in this order, and start-up runs last, after the data folder has switched to
    // the user data.
    QCOMPARE(events, (QStringList{"show screen", "show frame", "hide sample label", "hide frame",
                                  "start-up " + UserDataFolder()}));
    // Row 1 reads one current record, two previous records, one duplicate and one transferred.
    QCOMPARE(ProgressRow(table, 1), (QStringList{"1", "家族名データ", "1", "2", "1", "1", "転送完了"}));
    QCOMPARE(progressDuringWaits, QStringList{"1/1"});
    const auto family = ReadAll<FamilyRecord>(UserDataFolder() + "家族.dat");
    QCOMPARE(family.size(), size_t(2));
    QCOMPARE(family[1], (FamilyRecord{"山田花子", "妻"}));
    // The files the previous product lacks are counted as empty.
    for (int row = 2; row <= 8; ++row)
        QCOMPARE(ProgressRow(table, row),
                 (QStringList{QString::number(row), ImportRowLabel(row), "0", "0", "0", "0", "転送データなし"}));
    QCOMPARE(ImportRowLabel(8), QStringLiteral("医療実績データ"));
    // Both settings files hold 2 followed by CRLF, and the state agrees with them.
    QCOMPARE(ReadFileBytes(VariousSettingsFilePath()), QByteArray("2\r\n"));
    QCOMPARE(ReadFileBytes(SettingsFilePath(SettingsFileName::ImportPrevious)), QByteArray("2\r\n"));
    QCOMPARE(state.ImportPreviousAtStart, 2);
    // The import leaves neither the current family file nor the previous one open.
    QVERIFY(!state.Files.IsOpen(FileKind::Family));
    QVERIFY(!state.Files.IsOpen(FileKind::PreviousFamily));
    // The previous product's folder is only read: the missing files stay missing.
    QCOMPARE(QDir(previous.dataFolder).entryList(QDir::Files), QStringList{"家族.dat"});
}

void PreviousImportTest::missingPreviousDataFolderIsNotCreated() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    const PreviousProduct previous(home.Path());
    // Removing the data folder leaves only the program file, so the product still counts as
    // installed.
    QVERIFY(QDir(previous.dataFolder).removeRecursively());
    Grid table;
    ui.AnswerYes();
    QCOMPARE(ImportPreviousVersion(state, table, previous.programFile, previous.dataFolder,
                                   UserDataFolder(), {}),
             PreviousImportOutcome::Completed);
    for (int row = 1; row <= 8; ++row)
        QCOMPARE(table.TextMatrix(row, ProgressColumn::Progress), QStringLiteral("転送データなし"));
    // The import does not create the missing data folder.
    QVERIFY(!QFileInfo::exists(previous.dataFolder));
    QCOMPARE(QDir(previous.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{"Minaseru.exe"});
}

void PreviousImportTest::everyFileConvertsAndASecondImportTransfersNothing() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    const PreviousProduct previous(home.Path());
    // Each of the eight previous files gets at least one record, so every row has something to
    // transfer.
    previous.Put("家族.dat", Bytes<FamilyRecord>({{"山田太郎", "本人"}}));
    previous.Put("病院薬局.dat", Bytes<PreviousInstitutionRecord>({PreviousClinic()}));
    previous.Put("検査内容.dat", Bytes<KeywordRecord>({{"血液検査"}, {"ＣＴ"}}));
    previous.Put("検査結果.dat", Bytes<KeywordRecord>({{"異常なし"}}));
    PreviousConsultationHoursRecord hours;
    hours.FacilityName = QStringLiteral("さくらクリニック");
    hours.Hours.Cell(3, 2) = QStringLiteral("12:00");
    previous.Put("診察日.dat", Bytes<PreviousConsultationHoursRecord>({hours}));
    previous.Put("診察券.dat", Bytes<ConsultationCardRecord>(
                                   {{"山田太郎", "さくらクリニック", "A-123", "045-000", "https://x.jp/"}}));
    PreviousAppointmentRecord appointment;
    appointment.PersonName = QStringLiteral("山田太郎");
    appointment.FacilityNameAndDoctor = QStringLiteral("ＡＢＣ医院　山田");
    appointment.Date = QStringLiteral("2024/01/09");
    appointment.Time = QStringLiteral("10:30");
    previous.Put("受診予約.dat", Bytes<PreviousAppointmentRecord>({appointment}));
    // A treatment text longer than the current 100-byte field (120 bytes).
    PreviousMedicalExpenseRecord longTreatment = PreviousPharmacyPayment();
    // 処方 is two characters of 2 bytes each in code page 932, so 30 repeats make 120 bytes.
    longTreatment.TreatmentContent = QStringLiteral("処方").repeated(30);
    previous.Put("医療実績.dat", Bytes<PreviousMedicalExpenseRecord>({longTreatment}));
    const QByteArray previousBytes = ReadFileBytes(previous.dataFolder + "医療実績.dat");
    // The current data already holds one keyword, in another width of letters.
    MakeFolderPath(UserDataFolder());
    // The half-width ct matches the previous full-width ＣＴ, so row 3 counts one duplicate.
    WriteFileBytes(UserDataFolder() + "検査内容.dat", Bytes<KeywordRecord>({{"ct"}}));
    // One appointment is already stored with record number 1, so the imported one gets 2.
    WriteFileBytes(UserDataFolder() + "受診予約.dat",
                   Bytes<AppointmentRecord>({{"削除", "X", "", "", "2020/01/01", "水", "", "", 1, 0}}));

    Grid table;
    ui.AnswerYes();
    QCOMPARE(ImportPreviousVersion(state, table, previous.programFile, previous.dataFolder,
                                   UserDataFolder(), {}),
             PreviousImportOutcome::Completed);
    // Row 3 reads one current keyword, two previous ones, one duplicate (ＣＴ) and one transferred.
    QCOMPARE(ProgressRow(table, 3), (QStringList{"3", "検査内容名データ", "1", "2", "1", "1", "転送完了"}));
    for (int row : {1, 2, 4, 5, 6, 8})
        QCOMPARE(table.TextMatrix(row, ProgressColumn::TransferCount), QStringLiteral("1"));
    // The stored appointment does not match the previous one, so no duplicate is counted.
    QCOMPARE(ProgressRow(table, 7), (QStringList{"7", "受診予約データ", "1", "1", "0", "1", "転送完了"}));

    QCOMPARE(ReadAll<InstitutionRecord>(UserDataFolder() + "医療機関薬局.dat").at(0).FacilityKind,
             QStringLiteral("医療機関"));
    QCOMPARE(ReadAll<KeywordRecord>(UserDataFolder() + "検査内容.dat").at(1).Keyword, QStringLiteral("血液検査"));
    QCOMPARE(ReadAll<ConsultationHoursRecord>(UserDataFolder() + "診察日.dat").at(0).Hours.Cell(3, 2),
             QStringLiteral("12:00"));
    const auto booked = ReadAll<AppointmentRecord>(UserDataFolder() + "受診予約.dat");
    QCOMPARE(booked.size(), size_t(2));
    QCOMPARE(booked[1].FacilityName, QStringLiteral("ABC医院"));
    QCOMPARE(booked[1].Doctor, QStringLiteral("山田"));
    QCOMPARE(booked[1].OwnRecordNo, 2);
    const auto expenses = ReadAll<MedicalExpenseRecord>(UserDataFolder() + "医療実績.dat");
    QCOMPARE(expenses.size(), size_t(1));
    QCOMPARE(expenses[0].FacilityKind, QStringLiteral("薬局"));
    // 25 repeats of 4 bytes give the 100 bytes that fit the current field.
    QCOMPARE(expenses[0].TreatmentContent, QStringLiteral("処方").repeated(25));  // cut to 100 bytes
    QCOMPARE(expenses[0].OwnRecordNo, 1);
    QCOMPARE(expenses[0].LinkedAppointmentRecordNo, 0);

    // The second import over the same data finds everything there.
    QByteArray before;
    // Takes a snapshot of every current record file so that the second run can be shown to change
    // no byte.
    for (FileKind kind : CurrentFileKinds) before += ReadFileBytes(UserDataFolder() + RecordFileName(kind));
    ui.AnswerYes();
    QCOMPARE(ImportPreviousVersion(state, table, previous.programFile, previous.dataFolder,
                                   UserDataFolder(), {}),
             PreviousImportOutcome::Completed);
    for (int row = 1; row <= 8; ++row) {
        const QStringList cells = ProgressRow(table, row);
        // Every previous record is now found again, so in each row the duplicates equal the
        // previous count.
        QCOMPARE(cells[ProgressColumn::DuplicateCount], cells[ProgressColumn::PreviousCount]);
        QCOMPARE(cells[ProgressColumn::TransferCount], QStringLiteral("0"));
        QCOMPARE(cells[ProgressColumn::Progress], QStringLiteral("すでに転送済"));
    }
    QByteArray after;
    for (FileKind kind : CurrentFileKinds) after += ReadFileBytes(UserDataFolder() + RecordFileName(kind));
    QCOMPARE(after, before);
    // The previous product's file is only read, never written.
    QCOMPARE(ReadFileBytes(previous.dataFolder + "医療実績.dat"), previousBytes);
}

void PreviousImportTest::equalPreviousRecordsAreAllTransferred() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    const PreviousProduct previous(home.Path());
    previous.Put("検査結果.dat", Bytes<KeywordRecord>({{"陰性"}, {"陰性"}}));
    state.PreviousDataFolder = previous.dataFolder;
    state.DataFolder = UserDataFolder();
    MakeFolderPath(UserDataFolder());
    Grid table;
    SetUpProgressTable(table);
    // Row 4 is imported on its own; the state fields set above supply the folders that the full
    // import would otherwise set.
    const ImportFileResult result = ImportPreviousFile(state, table, 4);
    // Two equal previous records are not treated as duplicates of each other: both are
    // transferred.
    QCOMPARE(result.TransferList, (std::vector<int>{1, 2}));
    QCOMPARE(ReadAll<KeywordRecord>(UserDataFolder() + "検査結果.dat").size(), size_t(2));
    // One 0.2-second wait is taken for each transferred record.
    QCOMPARE(ui.waits, (std::vector<double>{0.2, 0.2}));
}

void PreviousImportTest::declinedOffer() {
    TempProgramFolder home;
    const PreviousProduct previous(home.Path());
    previous.Put("家族.dat", Field("山田太郎", 22) + Field("本人", 10));
    MakeFolderPath(SettingsFolder());
    // The settings file starts at 1, the value both runs below compare against.
    WriteImportPreviousFile(1);
    {
        // No, then No: nothing is written, the offer comes again.
        FakeUi ui;
        SharedState state(ui);
        Grid table;
        bool hidden = false;
        PreviousImportHooks hooks;
        hooks.HideSettingsScreen = [&] { hidden = true; };
        // Two No answers decline both the offer and the follow-up.
        ui.AnswerNo(2);
        QCOMPARE(ImportPreviousVersion(state, table, previous.programFile, previous.dataFolder,
                                       UserDataFolder(), hooks),
                 PreviousImportOutcome::Declined);
        QCOMPARE(ui.MessageTexts(), (QStringList{Offer.arg(previous.dataFolder), FollowUp}));
        QVERIFY(!hidden);
        QCOMPARE(state.ImportPreviousAtStart, 1);
        QCOMPARE(ReadFileBytes(SettingsFilePath(SettingsFileName::ImportPrevious)), QByteArray("1\r\n"));
        QVERIFY(!QFileInfo::exists(UserDataFolder() + "家族.dat"));
    }
    {
        // No, then Yes: the offer is switched off.
        FakeUi ui;
        SharedState state(ui);
        Grid table;
        bool hidden = false;
        PreviousImportHooks hooks;
        hooks.HideSettingsScreen = [&] { hidden = true; };
        ui.Answer({MessageAnswer::No, MessageAnswer::Yes});
        QCOMPARE(ImportPreviousVersion(state, table, previous.programFile, previous.dataFolder,
                                       UserDataFolder(), hooks),
                 PreviousImportOutcome::DeclinedForGood);
        QVERIFY(hidden);
        // Switching the offer off waits once, for 0.5 seconds.
        QCOMPARE(ui.waits, std::vector<double>{0.5});
        QCOMPARE(state.ImportPreviousAtStart, 2);
        QCOMPARE(ReadFileBytes(SettingsFilePath(SettingsFileName::ImportPrevious)), QByteArray("2\r\n"));
        QVERIFY(!QFileInfo::exists(UserDataFolder() + "家族.dat"));
    }
}

void PreviousImportTest::notInstalledDoesNothing() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    Grid table;
    bool shown = false;
    PreviousImportHooks hooks;
    hooks.ShowSettingsScreen = [&] { shown = true; };
    // No program file exists, so nothing is asked, shown or created.
    QCOMPARE(ImportPreviousVersion(state, table, home.Path() + "Minaseru/Minaseru.exe",
                                   home.Path() + "Minaseru/DataCabinet/", UserDataFolder(), hooks),
             PreviousImportOutcome::NotInstalled);
    QVERIFY(ui.messages.empty());
    QVERIFY(!shown);
    QVERIFY(!QFileInfo::exists(home.Path() + "Minaseru"));
}

void PreviousImportTest::fileFailureStopsWithoutCompletion() {
    TempProgramFolder home;
    FakeUi ui;
    SharedState state(ui);
    state.DataFolder = QStringLiteral("/shown/sample/");
    const PreviousProduct previous(home.Path());
    previous.Put("家族.dat", Field("山田太郎", 22) + Field("本人", 10));
    // Something that is not a record file stands where 医療機関薬局.dat goes.
    MakeFolderPath(UserDataFolder() + "医療機関薬局.dat/");
    Grid table;
    bool startedAgain = false;
    PreviousImportHooks hooks;
    hooks.RunStartUp = [&] { startedAgain = true; };
    ui.AnswerYes();
    QCOMPARE(ImportPreviousVersion(state, table, previous.programFile, previous.dataFolder,
                                   UserDataFolder(), hooks),
             PreviousImportOutcome::Failed);
    QCOMPARE(ui.messages.size(), size_t(2));
    QCOMPARE(ui.LastMessage().title, QStringLiteral("エラー発生表示"));
    QVERIFY(ui.LastMessage().text.contains(ImportPreviousVersionLabel));
    // Row 1 finished before the failure on the next file, and its status stays.
    QCOMPARE(table.TextMatrix(1, ProgressColumn::Progress), QStringLiteral("転送完了"));
    QVERIFY(!startedAgain);
    // A failed import keeps the shown folder and the start-up value, and writes neither settings
    // file.
    QCOMPARE(state.DataFolder, QStringLiteral("/shown/sample/"));
    QCOMPARE(state.ImportPreviousAtStart, 1);
    QVERIFY(!QFileInfo::exists(VariousSettingsFilePath()));
    QVERIFY(!QFileInfo::exists(SettingsFilePath(SettingsFileName::ImportPrevious)));
}

QTEST_GUILESS_MAIN(PreviousImportTest)
#include "tst_previousimport.moc"
