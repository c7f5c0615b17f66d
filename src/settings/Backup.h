#pragma once

// The backup of the user data into a dated folder and the deletion of all
// user data. Both always act on the user data folder ProgramFolder +
// DataCabinet/, whatever data set is shown; the sample folder is never
// touched.

#include "store/SampleData.h"

#include <QDate>
#include <QString>

namespace harumoa {

struct SharedState;

// Error-report label of the backup (a backup folder that cannot be made).
inline const QString BackupUserDataLabel = QStringLiteral("BackupUserData");

// ProgramFolder + バックアップ/.
QString BackupRootFolder();

// The most backup folders one day can have (numbers 001 to 100).
inline constexpr int MaxBackupsPerDay = 100;

// "yyyy-mm-dd-NNN", e.g. 2024-03-05-001.
QString BackupName(const QDate& date, int number);

// The backup folder for the day: the first numbered name that does not exist
// yet, created with every missing level; when all 100 exist, the folder 100
// again. Ends with "/".
QString ChooseBackupFolder(const QDate& date);

// BackupUserData: after the question, copies the eight record files of the
// user data folder that exist and the user data's receipts into a new backup
// folder (a missing file is skipped; a failing copy is reported and the next
// one is copied) and shows
// the completion with the folder's path. A backup folder that cannot be
// made is reported under "BackupUserData" and nothing is shown as done.
void BackupUserData(SharedState& state);

// The receipts of the user data (ProgramFolder + 領収書/ユーザーデータ/) copied
// into the backup folder under the same relative path; returns the ones that
// could not be copied (each one reported).
QStringList BackupReceipts(SharedState& state, const QString& backupFolder);

// DeleteAllUserData: after the question, deletes the eight record files of
// the user data folder and the user data's receipts and names the deleted
// ones. Returns false when the question was answered No.
bool DeleteAllUserData(SharedState& state);

}  // namespace harumoa
