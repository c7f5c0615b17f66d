#pragma once

// The import of the previous product's (Minaseru) user data: every previous
// record that the user data does not already hold is appended to the user
// data folder, file by file, converted to the current layout, while the
// progress table of the settings screen shows the counts of each file.

#include "store/RecordLayouts.h"

#include <QString>
#include <functional>
#include <vector>

namespace harumoa {

class Grid;
struct SharedState;
enum class FileKind;

// Error-report label of the import (a record file that cannot be opened,
// read or written stops the import there).
inline const QString ImportPreviousVersionLabel = QStringLiteral("ImportPreviousVersion");

// ---- Comparison keys: equal keys mean the record is already there.
QString ImportKey(const FamilyRecord& record);
QString ImportKey(const InstitutionRecord& record);
QString ImportKey(const PreviousInstitutionRecord& record);
QString ImportKey(const KeywordRecord& record);
QString ImportKey(const ConsultationHoursRecord& record);
QString ImportKey(const PreviousConsultationHoursRecord& record);
QString ImportKey(const ConsultationCardRecord& record);
QString ImportKey(const AppointmentRecord& record);
QString ImportKey(const PreviousAppointmentRecord& record);
QString ImportKey(const MedicalExpenseRecord& record);
QString ImportKey(const PreviousMedicalExpenseRecord& record);

// The facility kind part of a facility key: "病院" for every kind of medical
// facility (医療機関, 医院, クリニック, 診療所, 病院), else the kind itself.
QString FacilityKindKey(const QString& cleanedKind);

// The previous appointment's "facility doctor" text in its comparison form,
// split at the first ASCII space that is not its first character.
struct FacilityAndDoctor {
    QString Facility;
    QString Doctor;
};
FacilityAndDoctor SplitFacilityAndDoctor(const QString& storedText);

// ---- Conversions of a previous record to the current layout. The record
// numbers are those the new record gets in the current file.
InstitutionRecord ConvertPrevious(const PreviousInstitutionRecord& previous);
ConsultationHoursRecord ConvertPrevious(const PreviousConsultationHoursRecord& previous);
AppointmentRecord ConvertPrevious(const PreviousAppointmentRecord& previous, qint32 newRecordNo);
MedicalExpenseRecord ConvertPrevious(const PreviousMedicalExpenseRecord& previous,
                                     qint32 newRecordNo);
// The facility kind of an imported payment from its amounts.
QString FacilityKindFromAmounts(qint32 medicalCost, qint32 medicineCost, qint32 careServiceCost);

// ---- The progress table (rows 1–8: the eight files; columns: row number,
// データベース名, 新Ver件数, 旧Ver件数, 重複件数, 転送件数, 進捗).
namespace ProgressColumn {
inline constexpr int Row = 0;
inline constexpr int Name = 1;
inline constexpr int CurrentCount = 2;
inline constexpr int PreviousCount = 3;
inline constexpr int DuplicateCount = 4;
inline constexpr int TransferCount = 5;
inline constexpr int Progress = 6;
}  // namespace ProgressColumn

// The label of import row 1–8 ("家族名データ" … "医療実績データ").
QString ImportRowLabel(int row);
void SetUpProgressTable(Grid& table);
void SetProgressCell(Grid& table, int row, int col, const QString& value);

// What one file import found.
struct ImportFileResult {
    int CurrentCount = 0;
    int PreviousCount = 0;
    // The previous record numbers that were appended, in ascending order.
    std::vector<int> TransferList;
};

// ImportPreviousFile: import row 1–8 from state.PreviousDataFolder into
// state.DataFolder, showing its counts and progress in the table. Throws
// Failure when a file cannot be opened, read or written (the files are
// closed again).
ImportFileResult ImportPreviousFile(SharedState& state, Grid& table, int row);

// What the window does around the import; an empty hook is skipped.
struct PreviousImportHooks {
    // The main window in its normal state, the settings screen in front, the
    // notice window and the two folder labels hidden.
    std::function<void()> ShowSettingsScreen;
    // The progress frame placed (top 1600, left 3900 twips) and shown.
    std::function<void()> ShowProgressFrame;
    // The offer was declined for good: the settings screen hidden.
    std::function<void()> HideSettingsScreen;
    // The main window's label "サンプルデータ表示中" hidden.
    std::function<void()> HideSampleDataLabel;
    // The folder labels and the progress frame hidden.
    std::function<void()> HideImportFrame;
    // The main window minimized and the start-up run again.
    std::function<void()> RunStartUp;
};

// The result of ImportPreviousVersion.
enum class PreviousImportOutcome {
    NotInstalled,     // no previous program file: nothing happened
    Declined,         // No, then No: the offer comes again at the next start
    DeclinedForGood,  // No, then Yes: 前Verデータ取得.csv holds 2
    Completed,        // every file imported
    Failed,           // stopped by a file failure (reported)
};

// ImportPreviousVersion: offers the import when the previous product's
// program file exists and, on Yes, imports the eight files from
// previousDataFolder (Label21) into userDataFolder (Label22), writes the
// marker 各種設定.csv and 2 into 前Verデータ取得.csv, and runs the start-up
// again. A file failure is reported under "ImportPreviousVersion", the
// import stops there, DataFolder comes back to its earlier value and
// nothing is announced as done.
PreviousImportOutcome ImportPreviousVersion(SharedState& state, Grid& table,
                                            const QString& previousProgramFile,
                                            const QString& previousDataFolder,
                                            const QString& userDataFolder,
                                            const PreviousImportHooks& hooks);

}  // namespace harumoa
