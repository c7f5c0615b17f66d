#pragma once

#include "store/RecordLayouts.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace harumoa {

struct SharedState;

// The default keyword lists: 治療・検査内容 (34 entries) and 治療・検査結果
// (115 entries), in their fixed order.
QStringList DefaultContentList();
QStringList DefaultResultList();

// ProgramFolder + DataCabinet/SampleData/, the folder of the sample household.
QString SampleDataFolder();
// ProgramFolder + DataCabinet/: the folder of the household's own records.
QString UserDataFolder();

// The first day after base (base + 1 … base + 3) that falls on Monday to
// Friday; the base day itself is never used.
QDate NextWeekdayAfter(const QDate& base);

// The sample household, one table per record file. Dates of appointments and
// payments are the next weekday after each row's month and day in the given
// year.
std::vector<FamilyRecord> SampleFamilyRecords();
std::vector<InstitutionRecord> SampleInstitutionRecords();
std::vector<KeywordRecord> SampleContentRecords();
std::vector<KeywordRecord> SampleResultRecords();
std::vector<ConsultationHoursRecord> SampleHoursRecords();
std::vector<ConsultationCardRecord> SampleCardRecords();
std::vector<AppointmentRecord> SampleAppointmentRecords(int year);
std::vector<MedicalExpenseRecord> SampleExpenseRecords(int year);

// The month and day each appointment row and each payment row starts from.
struct MonthDay {
    int month;
    int day;
};
std::vector<MonthDay> SampleAppointmentBaseDays();
std::vector<MonthDay> SamplePaymentBaseDays();

// Writes the eight record files of the sample household into
// SampleDataFolder() as one unit: they are written into a hidden folder beside
// it that then takes its place, so the folder holds either the whole set or
// what it held before; the receipts of the earlier sample set are removed.
// An earlier incomplete set is replaced. The year is the
// current one (state.ui.Today()). Leaves DataFolder pointing at the sample
// folder. Throws Failure.
void WriteSampleDataSet(SharedState& state);

// Whether SampleDataFolder() holds all eight record files of the set.
bool SampleDataSetIsComplete();

}  // namespace harumoa
