/*
 * Links an appointment record with the payment (medical expense) record made from it, keeping the
 * two consistent in both directions. TransferAppointment checks the selected row of VSFlexGrid2
 * and refuses it if a payment record with the same date, person, facility and department key
 * already exists. Otherwise it appends a payment record built from the matching facility entry,
 * then writes the new number into the appointment record and its row. ReleaseAppointmentSync
 * clears both link numbers, and CarryIntoLinkedExpense copies edited fields across, each touching
 * a payment record only after ExpenseLinksBack confirms it still points at the appointment. Every
 * payment write is followed by a refresh of its ExpenseKeyList entry and a reload of the record
 * list, so the duplicate checks and the data-entry screen see the change.
 */
#include "visits/AppointmentSync.h"

#include "common/SharedState.h"
#include "common/TextHelpers.h"
#include "common/ValueHelpers.h"
#include "grid/Grid.h"
#include "master/MasterLists.h"
#include "records/RecordList.h"
#include "records/RecordOperations.h"
#include "store/Cp932.h"
#include "store/RecordFiles.h"
#include "visits/Appointments.h"
#include "visits/VisitHelpers.h"

namespace harumoa {

namespace Col = AppointmentColumn;
using namespace visits;

namespace {

// ExpenseKeyList is indexed by payment record number. GrowExpenseLists runs first so that index n
// exists even when n is one past the last entry, as after an append by TransferAppointment.
void SetExpenseKey(SharedState& state, int n, const MedicalExpenseRecord& record) {
    GrowExpenseLists(state, n);
    state.ExpenseKeyList[size_t(n)] = ExpenseKey(record);
}

}  // namespace

// Non-positive numbers never link, and a number past the file's count returns false before any
// read. This way a stale link number pointing beyond the end of the file is never read.
bool ExpenseLinksBack(SharedState& state, int n, int m) {
    if (n <= 0 || m <= 0) return false;
    OpenedRecordFile file(state, FileKind::Expense);
    if (n > file.Count()) return false;
    const MedicalExpenseRecord& record = file.Read<MedicalExpenseRecord>(n);
    // A record whose cleaned person name is DeletedMark counts as gone, whatever its link field
    // still holds.
    return CleanFieldText(record.PersonName) != DeletedMark && record.LinkedAppointmentRecordNo == m;
}

bool CarryIntoLinkedExpense(SharedState& state, int m, int n, const AppointmentRecord& appointment,
                            CarryFields fields) {
    if (!ExpenseLinksBack(state, n, m)) return false;
    // The texts as they stand in the appointment's fields.
    const QString person = StoredFieldText(appointment.PersonName, AppointmentPersonBytes);
    // The relation is looked up with the cleaned person name, while the uncleaned stored text is
    // what goes into the record.
    const QString relation = RelationOf(state, CleanFieldText(person));
    MedicalExpenseRecord record;
    {
        // The file lives only in this block, so it is closed before the key list and record list
        // are refreshed.
        OpenedRecordFile file(state, FileKind::Expense);
        record = file.Read<MedicalExpenseRecord>(n);
        record.PersonName = person;
        record.Relation = relation;
        // Patient carries only person and relation. Facility also carries facility, department and
        // doctor. Edit carries all of these plus the appointment date as PaymentDate. For example,
        // Facility leaves PaymentDate as it was.
        if (fields != CarryFields::Patient) {
            record.FacilityName = StoredFieldText(appointment.FacilityName, AppointmentFacilityBytes);
            record.Department = StoredFieldText(appointment.Department, AppointmentDepartmentBytes);
            record.Doctor = StoredFieldText(appointment.Doctor, 42);
        }
        if (fields == CarryFields::Edit)
            record.PaymentDate = StoredFieldText(appointment.Date, AppointmentDateBytes);
        file.Write(n, record);
    }
    // The key now reflects the carried date, person, facility and department, so later duplicate
    // checks in EditAppointmentCell compare against the new values.
    SetExpenseKey(state, n, record);
    ReloadRecordList(state);
    return true;
}

void ShowEntryInputView(SharedState& state) {
    EntryState& entry = state.Entry;
    entry.ListToggleCaption = ShowPickListsCaption;
    entry.VSFlexGrid8.SetVisible(false);
    entry.PickListsVisible = true;
}

void AppointmentListRightPress(SharedState& state, VisitState& visits, int mouseRow, int currentRow,
                               int currentCol, bool rightButton, bool shift) {
    // The pending new row has no stored record to link, so a press while it exists does nothing,
    // not even a change of selection.
    if (visits.NowRec == NewRowRecordNo) return;
    // The selection follows the current cell first; a press over any other row then only shows the
    // notice.
    SelectAppointmentCell(visits, currentRow, currentCol);
    Grid& grid = visits.VSFlexGrid2;
    if (mouseRow != visits.NowRow) {
        state.ui.ShowNotice(QStringLiteral("右クリックは選択されている行で有効です。"), 0.5);
        return;
    }
    // Only a plain right press goes further; a left press or a Shift press has just selected the
    // cell.
    if (!rightButton || shift) return;
    const int row = visits.NowRow;
    if (row < 1 || row >= grid.Rows() || grid.Cols() < Col::Count) return;
    // Deleted rows are offered neither a transfer nor a release.
    if (grid.TextMatrix(row, Col::Person) == DeletedMark) return;

    // An unlinked row is offered the transfer, and a row showing LinkedMark is offered the
    // release.
    if (grid.TextMatrix(row, Col::LinkedFlag) != LinkedMark) {
        if (!AskYesNo(state, {QStringLiteral("選択されているデータを医療実績データに"),
                              QStringLiteral("転送して同期させます。"), QStringLiteral("実行しますか?")}))
            return;
        TransferAppointment(state, visits);
    } else {
        if (!AskYesNo(state, {QStringLiteral("選択されているデータの同期を解除します。"),
                              QStringLiteral("注意: 解除すると再設定できなくなります。"),
                              QStringLiteral("本当に実行しますか?")}))
            return;
        ReleaseAppointmentSync(state, visits, row);
        if (row < grid.Rows()) grid.SetTextMatrix(row, Col::LinkedFlag, QString());
    }
    // This runs after either path, including when TransferAppointment refused the row with a
    // message.
    ShowEntryInputView(state);
}

void TransferAppointment(SharedState& state, VisitState& visits) {
    Grid& grid = visits.VSFlexGrid2;
    Guarded(state, TransferAppointmentLabel, [&] {
        const int r = visits.NowRow;
        if (r < 1 || r >= grid.Rows() || grid.Cols() < Col::Count) return;
        // Each cell is trimmed and passed through MatchKey, so the texts compared with payment
        // keys are in one normalised form.
        const auto key = [&](int col) { return MatchKey(grid.TextMatrix(r, col).trimmed()); };
        const QString patient = key(Col::Person);
        const QString facility = key(Col::Facility);
        const QString department = key(Col::Department);
        const QString date = key(Col::Date);
        if (facility.isEmpty() || date.isEmpty() || patient.isEmpty()) {
            Say(state, {QStringLiteral("未記入の項目があります。医療費控除データと同期できません。")},
                MessageIcon::Error);
            return;
        }
        // The payment date and the time must be what they claim to be: a
        // refused text that still stands in a cell never becomes a payment.
        const std::optional<QDate> paid = ParseDateText(date);
        const QString time = grid.TextMatrix(r, Col::Time).trimmed();
        if (!paid || (!time.isEmpty() && !ParseTimeText(time))) {
            Say(state, {QStringLiteral("予約日または時間が不適切です。医療費控除データと同期できません。")},
                MessageIcon::Error);
            return;
        }
        // The appointment's record number comes from the hidden RecordNo column.
        const int a = CellNumber(grid, r, Col::RecordNo);
        if (a <= 0) {
            // An appointment that is not stored yet cannot be linked.
            Say(state, {QStringLiteral("レコード番号が不適切なレコード番号です。処理を中止します。")},
                MessageIcon::None);
            return;
        }

        // Already transferred: a payment record with the appointment's key,
        // or with the key the new record would get (its department comes from
        // the facility list), would be a duplicate of the new one.
        const auto keyExists = [&](const QString& wanted, int* count) {
            OpenedRecordFile expenses(state, FileKind::Expense);
            if (count) *count = expenses.Count();
            for (int i = expenses.Count(); i >= 1; --i)
                if (ExpenseKey(expenses.Read<MedicalExpenseRecord>(i)) == wanted) return true;
            return false;
        };
        const auto refuseAsTransferred = [&] {
            Say(state,
                {QStringLiteral("このデータは医療実績データに"), QStringLiteral("登録または転送済みです。"),
                 QStringLiteral("処理を中止します。")},
                MessageIcon::Error);
        };
        // The first check uses the row's own department, e.g. a payment record with the same date,
        // person and facility and department 内科 blocks a row whose department is 内科.
        if (keyExists(date + patient + facility + department, nullptr)) {
            refuseAsTransferred();
            return;
        }
        // The person as the family list writes it, so per-person totals
        // find every record of that person; the relation found alike.
        QString person = StoredFamilyName(state, grid.TextMatrix(r, Col::Person));
        if (person.isEmpty()) person = TrimAsciiSpaces(grid.TextMatrix(r, Col::Person));
        const QString relation = StoredRelationOf(state, person);

        std::optional<InstitutionRecord> found;
        {
            OpenedRecordFile facilities(state, FileKind::Institution);
            // Only the first entry whose kind is 医療機関 and whose matched name equals the row's
            // facility is taken; the loop stops once found is set.
            for (int i = 1; i <= facilities.Count() && !found; ++i) {
                const InstitutionRecord& f = facilities.Read<InstitutionRecord>(i);
                if (CleanFieldText(f.FacilityKind) == QStringLiteral("医療機関") &&
                    MatchKey(CleanFieldText(f.FacilityName)) == facility)
                    found = f;
            }
        }
        if (!found) {
            Say(state, {QStringLiteral("一致する医療機関名が登録されていません。"), QStringLiteral("処理を中止します。")},
                MessageIcon::Error);
            return;
        }
        int n = 0;
        if (keyExists(ExpenseKey(date, patient, CleanFieldText(found->FacilityName), CleanFieldText(found->Department)),
                      &n)) {
            refuseAsTransferred();
            return;
        }
        // n becomes the record count plus one, so a transfer always appends and never reuses a
        // deleted slot.
        n += 1;

        MedicalExpenseRecord record;
        // The payment date is rewritten from the parsed date with DateText, not copied as typed.
        record.PaymentDate = DateText(*paid);
        record.PersonName = person;
        record.Relation = relation;
        record.FacilityKind = QStringLiteral("医療機関");
        record.FacilityName = CleanFieldText(found->FacilityName);
        record.Department = CleanFieldText(found->Department);
        record.Doctor = CleanFieldText(found->Doctor);
        record.Address = CleanFieldText(found->Address);
        record.TransportCost = found->FareTotal;
        // The total is what the transfer screen and the tax return add up: a
        // fare left out of it would vanish from the deduction until the user
        // happened to save the record again on the data-entry screen.
        record.TotalPaid = record.TransportCost;
        record.TransferFlag = QStringLiteral("1");
        record.OwnRecordNo = n;
        record.LinkedAppointmentRecordNo = a;
        {
            OpenedRecordFile expenses(state, FileKind::Expense);
            // The payment record is written before the appointment gets its link number, so the
            // appointment only ever points at a record already in the file.
            expenses.Write(n, record);
        }
        SetExpenseKey(state, n, record);
        state.ui.ShowNotice(QStringLiteral("転送しました。"), 0.2);

        {
            OpenedRecordFile appointments(state, FileKind::Appointment);
            // The appointment is re-read so only its link field changes and its other stored
            // fields stay as they are.
            AppointmentRecord appointment = appointments.Read<AppointmentRecord>(a);
            appointment.LinkedExpenseRecordNo = n;
            appointments.Write(a, appointment);
        }
        if (r < grid.Rows()) {
            grid.SetTextMatrix(r, Col::LinkedNo, QString::number(n));
            grid.SetTextMatrix(r, Col::LinkedFlag, LinkedMark);
        }
        // 治療実績Rec follows the new link only if row r is still the selected row.
        if (visits.NowRow == r) visits.治療実績Rec = n;
        ReloadRecordList(state);
        ShowEntryInputView(state);
        // This writes the whole row over record a. Because the row's LinkedNo cell was set to n
        // above, that write keeps the new link instead of restoring an old value.
        WriteAppointmentRow(state, visits, a);
        Say(state,
            {QStringLiteral("この受診予約データを医療実績に転送して"), QStringLiteral("同期を取りました。"),
             QStringLiteral("治療・検査内容、結果や医療費、医薬品金額は"),
             QStringLiteral("データ入力ページから入力してください。")},
            MessageIcon::Information);
    });
}

// The payment side is cleared only when it links back to this appointment, while the appointment
// side is cleared for any positive record number. The row's cells are reset in both cases.
void ReleaseAppointmentSync(SharedState& state, VisitState& visits, int row) {
    Grid& grid = visits.VSFlexGrid2;
    Guarded(state, ReleaseAppointmentSyncLabel, [&] {
        if (row < 1 || row >= grid.Rows() || grid.Cols() < Col::Count) return;
        const int a = CellNumber(grid, row, Col::RecordNo);
        const int n = CellNumber(grid, row, Col::LinkedNo);
        if (n != 0 && ExpenseLinksBack(state, n, a)) {
            OpenedRecordFile expenses(state, FileKind::Expense);
            MedicalExpenseRecord record = expenses.Read<MedicalExpenseRecord>(n);
            record.LinkedAppointmentRecordNo = 0;
            expenses.Write(n, record);
        }
        if (a > 0) {
            OpenedRecordFile appointments(state, FileKind::Appointment);
            AppointmentRecord appointment = appointments.Read<AppointmentRecord>(a);
            appointment.LinkedExpenseRecordNo = 0;
            appointments.Write(a, appointment);
        }
        // NotLinkedText is what LoadAppointmentList writes for an unlinked record, so the row
        // matches a fresh load.
        grid.SetTextMatrix(row, Col::LinkedNo, NotLinkedText);
        grid.SetTextMatrix(row, Col::LinkedFlag, QString());
        if (visits.NowRow == row) visits.治療実績Rec = 0;
        ReloadRecordList(state);
    });
}

}  // namespace harumoa
