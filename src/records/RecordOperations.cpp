/*
 * Saves, overwrites and deletes payment records of the expense file and keeps what depends on them
 * in step: the shared duplicate-key list ExpenseKeyList, the record-list row and RecordRowMap, the
 * linked appointment and the payment's receipts. A save first checks the inputs (EntryCanBeSaved,
 * with CheckEntry before it), then compares the inputs' key against a copy of the key list and
 * refuses a match. It then writes the record, and only after the write moves the copy back into
 * shared state and updates the one list row. A new record reuses the lowest slot whose person is
 * DeletedMark before appending. Deletion only writes DeletedMark into the person field, so the
 * remaining records keep their numbers.
 */
#include "records/RecordOperations.h"

#include "common/SharedState.h"
#include "common/TextHelpers.h"
#include "common/ValueHelpers.h"
#include "grid/Grid.h"
#include "records/EntryState.h"
#include "records/PickLists.h"
#include "records/RecordList.h"
#include "records/ReceiptArchive.h"
#include "store/Cp932.h"
#include "store/TextCheck.h"

#include <limits>
#include <optional>

namespace harumoa {
namespace {

// Whether a stored payment record is marked 削除, from its person field
// alone (bytes 12–33): looking for a free slot decodes no other field.
bool MarkedDeleted(const QByteArray& bytes) {
    if (bytes.size() < MedicalExpenseRecord::Length) {
        MedicalExpenseRecord record;
        Decode(bytes, record);  // refuses the short record as a whole read does
    }
    constexpr int PersonOffset = 12;
    constexpr int PersonWidth = 22;
    // The person field is decoded from CP932 and cleaned before the comparison, the same way other
    // stored texts are compared with DeletedMark.
    return CleanFieldText(DecodeCp932(QByteArrayView(bytes).sliced(PersonOffset, PersonWidth))) ==
           DeletedMark;
}

// The field width of an appointment's person name, to which CopyIntoLinkedAppointment cuts the
// payment's person.
constexpr int AppointmentPersonWidth = 12;

// Shows a refusal or notice built from the message lines.
void ShowMessage(SharedState& state, const QStringList& lines, MessageIcon icon) {
    state.ui.Message(state.MessageLines.Compose(lines), icon, MessageButtons::Ok);
}

int ExpenseRecordCount(SharedState& state) {
    OpenedRecordFile file(state, FileKind::Expense);
    return file.Count();
}

// The keys of every record of 医療実績.dat, entries 0 … count + 100.
std::vector<QString> ReadExpenseKeys(SharedState& state) {
    // The index is the record number. Entry 0 and the spare entries past count stay empty, so
    // FindDuplicate can index 1 to count and an append has room.
    OpenedRecordFile file(state, FileKind::Expense);
    std::vector<QString> keys(size_t(file.Count() + SpareKeyEntries + 1));
    for (int n = 1; n <= file.Count(); ++n) keys[size_t(n)] = ExpenseKey(file.Read<MedicalExpenseRecord>(n));
    return keys;
}

// The key list the duplicate check works on: the shared one, or read anew
// when it does not cover every record of the file (someone wrote records
// without keeping it up to date).
std::vector<QString> KeysCovering(SharedState& state, int count) {
    // A list longer than count holds indexes 1 to count. It is returned by value, as a copy, so
    // the shared list changes only after a save's write.
    if (int(state.ExpenseKeyList.size()) > count) return state.ExpenseKeyList;
    return ReadExpenseKeys(state);
}

// The highest record number from `count` down to 1 whose key equals key,
// skipping `skip`; 0 when there is none.
int FindDuplicate(const std::vector<QString>& keys, int count, const QString& key, int skip) {
    // Scans downward, so with equal keys at records 2 and 5, count 5 and skip 5, it returns 2. A
    // skip of 0 skips nothing because record numbers start at 1.
    for (int m = count; m >= 1; --m) {
        if (m != skip && keys[size_t(m)] == key) return m;
    }
    return 0;
}

// Throws an Overflow failure for values outside the 32-bit range. For example, four amounts of
// 2,000,000,000 sum to 8,000,000,000, which is past 2,147,483,647.
qint32 CheckedAmount(qint64 value) {
    if (value > std::numeric_limits<qint32>::max() || value < std::numeric_limits<qint32>::min())
        throw Failure::WithCode(ErrorCode::Overflow);
    return qint32(value);
}

// The record the inputs describe, as it will read back from the file (texts
// cut to their fields). The total is the sum of inputs 11 to 14.
MedicalExpenseRecord RecordFromInputs(const EntryState& entry, qint32 ownRecordNo,
                                      qint32 linkedAppointment) {
    const auto input = [&](int i) { return TrimAsciiSpaces(entry.Text1[size_t(i)]); };
    // RefusedAmountInput has passed every amount before a record is built.
    const auto amount = [&](int i) { return CheckedAmount(ParseAmountText(input(i)).value_or(0)); };

    MedicalExpenseRecord record;
    record.PaymentDate = input(EntryState::PaymentDate);
    record.PersonName = input(EntryState::Person);
    record.Relation = input(EntryState::Relation);
    record.FacilityKind = input(EntryState::FacilityKindInput);
    record.FacilityName = input(EntryState::FacilityName);
    record.Department = input(EntryState::Department);
    record.Doctor = input(EntryState::Doctor);
    record.Address = input(EntryState::Address);
    record.TreatmentContent = input(EntryState::TreatmentContent);
    record.TreatmentResult = input(EntryState::TreatmentResult);
    record.MedicalCost = amount(EntryState::MedicalCost);
    record.MedicineCost = amount(EntryState::MedicineCost);
    record.CareServiceCost = amount(EntryState::CareServiceCost);
    record.TransportCost = amount(EntryState::TransportCost);
    // Summed in 64 bits, so an overflowing total reaches CheckedAmount instead of wrapping. The
    // TotalPaid input is not read; the total is always recomputed.
    record.TotalPaid = CheckedAmount(qint64(record.MedicalCost) + record.MedicineCost +
                                     record.CareServiceCost + record.TransportCost);
    record.Reimbursed = amount(EntryState::Reimbursed);
    // The stored flag is 1 for a transfer and 9 otherwise; WriteRecordListRow shows only 1 as 転送.
    record.TransferFlag =
        entry.TransferChoice == EntryState::Transfer ? QStringLiteral("1") : QStringLiteral("9");
    record.OwnRecordNo = ownRecordNo;
    record.LinkedAppointmentRecordNo = linkedAppointment;
    // Encoding and decoding back gives the texts as cut to their field widths, so the key taken
    // from this record equals the one ReadExpenseKeys would read from the file.
    return Decoded<MedicalExpenseRecord>(Encode(record));
}

// Writes the saved record into its row of the record list (the row whose
// record-number column holds n, or a new row at the end) and returns the row.
// A list that was never built is built from the file instead.
int UpdateListRow(SharedState& state, int n, const MedicalExpenseRecord& record) {
    Grid& grid = state.Entry.VSFlexGrid8;
    // A grid in another layout, or one without rows, is rebuilt wholly from the file, which
    // already holds the saved record, so the row is only looked up.
    if (grid.Cols() != RecordListColumn::Count || grid.Rows() < 1) {
        const bool visible = grid.Visible();
        SetVsgridRecordList(state);
        grid.SetVisible(visible);
        return FindRecordListRow(grid, n);
    }
    int row = FindRecordListRow(grid, n);
    // A record not yet in the list, such as an appended one, gets a new last row at the data-row
    // height.
    if (row < 0) {
        grid.AddItem();
        row = grid.Rows() - 1;
        grid.SetRowHeight(row, 400);
    }
    WriteRecordListRow(grid, row, n, record);
    // RecordRowMap takes the row only when it has room for it; both saves call GrowExpenseLists
    // before this.
    if (row < int(state.RecordRowMap.size())) state.RecordRowMap[size_t(row)] = n;
    return row;
}

// Step 6 of the overwrite: carries the record into the appointment it links
// to, when that appointment is not deleted and links back to record n.
// Returns whether the appointment was written.
bool CopyIntoLinkedAppointment(SharedState& state, int n, const MedicalExpenseRecord& record) {
    const int m = record.LinkedAppointmentRecordNo;
    if (m <= 0) return false;
    OpenedRecordFile file(state, FileKind::Appointment);
    // A link to a number past the end of the appointment file is ignored.
    if (m > file.Count()) return false;
    AppointmentRecord& appointment = file.Read<AppointmentRecord>(m);
    // The appointment is written only when it is not deleted and links back to n, so a one-sided
    // link changes nothing.
    if (CleanFieldText(appointment.PersonName) == DeletedMark || appointment.LinkedExpenseRecordNo != n)
        return false;
    // The person name is cut to AppointmentPersonWidth; the other texts are copied as they are.
    appointment.PersonName = StoredFieldText(record.PersonName, AppointmentPersonWidth);
    appointment.FacilityName = record.FacilityName;
    appointment.Department = record.Department;
    appointment.Doctor = record.Doctor;
    appointment.Date = record.PaymentDate;
    const std::optional<QDate> date = ParseDateText(record.PaymentDate);
    // An unreadable date leaves the weekday empty instead of failing the save.
    appointment.Weekday = date ? WeekdayName(*date) : QString();
    file.Write(m, appointment);
    return true;
}

// The refusal of a missing or unreadable payment date or a missing person;
// empty when both are there.
QString DateOrPersonFault(const EntryState& entry) {
    // Returns only the first fault, checked in this order: empty date, unreadable date, empty
    // person.
    const auto input = [&](int i) { return TrimAsciiSpaces(entry.Text1[size_t(i)]); };
    if (input(EntryState::PaymentDate).isEmpty()) return QStringLiteral("日付データが空欄です。");
    if (!IsDateText(input(EntryState::PaymentDate))) return QStringLiteral("日付データが不適切です。");
    if (input(EntryState::Person).isEmpty()) return QStringLiteral("医療を受けた方のデータが空欄です。");
    return QString();
}

// What every save needs whichever way it was started: a payment date, a
// person and amounts that read as amounts. A refusal shows its message and
// returns false; nothing is written then.
bool EntryCanBeSaved(SharedState& state) {
    const EntryState& entry = state.Entry;
    QString fault = DateOrPersonFault(entry);
    // Amounts are checked only after the date and person pass, so one message names one fault.
    if (fault.isEmpty()) {
        if (const int refused = RefusedAmountInput(entry); refused > 0)
            fault = AmountInputName(refused) +
                QStringLiteral("の金額が読み取れません。数字（全角可）と桁区切りの「,」、先頭の「¥」、末尾の「円」だけで入力してください。");
    }
    if (fault.isEmpty()) return true;
    ShowMessage(state, {fault, QStringLiteral("見直しをお願いします。")}, MessageIcon::Error);
    return false;
}

// The clearing after a save, when 保存後入力表示をクリア is ticked.
void ClearAfterSaveIfTicked(SharedState& state) {
    if (state.Entry.ClearAfterSave) ClearEntryInputs(state);
}

}  // namespace

// Returns the index of the first amount input that does not parse, checked in the order medical,
// medicine, care service, transport, reimbursed, or 0 when all of them parse. TotalPaid is not
// checked because RecordFromInputs recomputes it.
int RefusedAmountInput(const EntryState& entry) {
    for (int i : {EntryState::MedicalCost, EntryState::MedicineCost, EntryState::CareServiceCost,
                  EntryState::TransportCost, EntryState::Reimbursed}) {
        if (!ParseAmountText(entry.Text1[size_t(i)])) return i;
    }
    return 0;
}

// An index with no amount name gives an empty string.
QString AmountInputName(int input) {
    switch (input) {
    case EntryState::MedicalCost: return QStringLiteral("支払医療費");
    case EntryState::MedicineCost: return QStringLiteral("支払医薬品");
    case EntryState::CareServiceCost: return QStringLiteral("支払介護サービス");
    case EntryState::TransportCost: return QStringLiteral("支払その他交通費");
    case EntryState::TotalPaid: return QStringLiteral("支払った医療費金額");
    case EntryState::Reimbursed: return QStringLiteral("補填される金額");
    default: return {};
    }
}

// With DisplayedRecordNo at 0, OverwriteRecord and DeleteRecord refuse until a record is shown
// again.
void ClearEntryInputs(SharedState& state) {
    state.Entry.ClearInputs();
    state.DisplayedRecordNo = 0;
    state.Entry.DeveloperLinkLabel.clear();
}

// Each of the four fields is cleaned, passed through MatchKey and joined, so records with the same
// date, person, facility and department give the same key. The record and input overloads below
// must give equal keys for equal data, or duplicates go unnoticed.
QString ExpenseKey(const QString& paymentDate, const QString& person, const QString& facilityName,
                   const QString& department) {
    return MatchKey(CleanFieldText(paymentDate)) + MatchKey(CleanFieldText(person)) +
           MatchKey(CleanFieldText(facilityName)) + MatchKey(CleanFieldText(department));
}

QString ExpenseKey(const MedicalExpenseRecord& record) {
    return ExpenseKey(record.PaymentDate, record.PersonName, record.FacilityName, record.Department);
}

// Inputs are only trimmed of ASCII spaces here, not cleaned like stored text.
QString ExpenseKey(const EntryState& entry) {
    const auto input = [&](int i) { return TrimAsciiSpaces(entry.Text1[size_t(i)]); };
    return MatchKey(input(EntryState::PaymentDate)) + MatchKey(input(EntryState::Person)) +
           MatchKey(input(EntryState::FacilityName)) + MatchKey(input(EntryState::Department));
}

void BuildExpenseKeyList(SharedState& state) { state.ExpenseKeyList = ReadExpenseKeys(state); }

void BuildExpenseKeyListFromRecordList(SharedState& state) {
    namespace Col = RecordListColumn;
    const Grid& list = state.Entry.VSFlexGrid8;
    const int count = OpenedRecordFile(state, FileKind::Expense).Count();
    // The grid can stand in for the file only when it has this layout, one row per record, and
    // each row r holds record r in column 0. That holds right after SetVsgridRecordList but not
    // after a header sort.
    bool inRecordOrder = list.Cols() == Col::Count && list.Rows() == count + 1;
    for (int r = 1; r <= count && inRecordOrder; ++r)
        inRecordOrder = list.TextMatrix(r, Col::RecordNo) == QString::number(r);
    // Otherwise the keys are read from the file.
    if (!inRecordOrder) {
        BuildExpenseKeyList(state);
        return;
    }
    // Columns 1–10 hold the ten texts in input order.
    std::vector<QString> keys(size_t(count + SpareKeyEntries + 1));
    for (int r = 1; r <= count; ++r)
        keys[size_t(r)] = ExpenseKey(list.TextMatrix(r, EntryState::PaymentDate), list.TextMatrix(r, EntryState::Person),
                                     list.TextMatrix(r, EntryState::FacilityName),
                                     list.TextMatrix(r, EntryState::Department));
    state.ExpenseKeyList = std::move(keys);
}

// Grows both lists to hold record number lastRecordNo plus the spare entries and never shrinks
// them. New key entries are empty and new map entries are 0.
void GrowExpenseLists(SharedState& state, int lastRecordNo) {
    const size_t wanted = size_t(std::max(lastRecordNo, 0) + SpareKeyEntries + 1);
    if (state.ExpenseKeyList.size() < wanted) state.ExpenseKeyList.resize(wanted);
    if (state.RecordRowMap.size() < wanted) state.RecordRowMap.resize(wanted, 0);
}

// The pick lists and the record list are loaded under one guard label.
void ReadData(SharedState& state) {
    Guarded(state, ReadDataLabel, [&] {
        LoadFamilyPickList(state);
        LoadFacilityPickList(state);
        LoadContentPickList(state);
        LoadResultPickList(state);
        医療実績読込(state);
    });
}

bool CheckEntry(SharedState& state, int mode) {
    const EntryState& entry = state.Entry;
    QString fault = DateOrPersonFault(entry);
    // Beyond EntryCanBeSaved's rules, CheckEntry requires a facility name; its message uses the
    // caption of the chosen facility kind.
    if (fault.isEmpty() && TrimAsciiSpaces(entry.Text1[size_t(EntryState::FacilityName)]).isEmpty())
        fault = entry.FacilityKindCaption() + QStringLiteral("のデータが空欄です。");
    if (!fault.isEmpty()) {
        ShowMessage(state, {fault, QStringLiteral("見直しをお願いします。")}, MessageIcon::Error);
        return false;
    }
    // ConfirmStorableTexts may stop the save; false is then returned and nothing is written.
    if (!ConfirmStorableTexts(state, QStringList(entry.Text1.begin(), entry.Text1.end()))) return false;
    // True only means the save was started: SaveNewRecord still runs EntryCanBeSaved and the
    // duplicate check and can refuse.
    SaveRecord(state, mode);
    return true;
}

// A mode other than Overwrite or New does nothing.
void SaveRecord(SharedState& state, int mode) {
    if (mode == SaveMode::Overwrite) OverwriteRecord(state);
    if (mode == SaveMode::New) SaveNewRecord(state);
}

void SaveNewRecord(SharedState& state) {
    EntryState& entry = state.Entry;
    if (!EntryCanBeSaved(state)) return;
    Guarded(state, SaveNewRecordLabel, [&] {
        // An empty file needs no key list, so an empty list of spare size stands in for it.
        const int count = ExpenseRecordCount(state);
        std::vector<QString> keys = count == 0 ? std::vector<QString>(size_t(SpareKeyEntries + 1))
                                               : KeysCovering(state, count);

        const QString key = ExpenseKey(entry);
        // Any earlier record with the same key refuses the save, and the message names the highest
        // such record number.
        if (const int m = FindDuplicate(keys, count, key, 0); m > 0) {
            ShowMessage(state,
                        {QStringLiteral("すでに保存されているデータと重複しているので保存できません。") +
                         u'\r' + QStringLiteral("重複レコード=") + QString::number(m)},
                        MessageIcon::Error);
            return;
        }

        // The lowest slot marked 削除, or a new record at the end.
        int n = 0;
        {
            OpenedRecordFile file(state, FileKind::Expense);
            // Checks the stored bytes of each slot and stops at the first one marked deleted, so
            // the lowest freed number is reused. Example: records 1–5 with 2 and 4 deleted give n
            // = 2.
            for (int r = 1; r <= file.Count() && n == 0; ++r)
                if (MarkedDeleted(state.Files.ReadBytes(FileKind::Expense, r))) n = r;
        }
        const bool appended = n == 0;
        // With no freed slot, the record goes after the last one.
        if (appended) n = count + 1;

        // Receipts still filed under this number belong to an earlier
        // payment: they go before the number is given to this one.
        ClearReceiptsForNewRecord(state, n);
        // A new record has no linked appointment, so its link is 0.
        const MedicalExpenseRecord record = RecordFromInputs(entry, n, 0);
        {
            OpenedRecordFile file(state, FileKind::Expense);
            file.Write(n, record);
        }

        // Written: the key list, the list row and the inputs follow.
        state.ExpenseKeyList = std::move(keys);
        // An append needs room for n = count + 1; a reused slot is already inside count.
        GrowExpenseLists(state, appended ? n : count);
        state.ExpenseKeyList[size_t(n)] = ExpenseKey(record);

        // Reusing a slot keeps the total; only an append raises it.
        const int total = appended ? count + 1 : count;
        state.DisplayedRecordNo = n;
        entry.RecordTotal = total;
        const int row = UpdateListRow(state, n, record);
        // CurrentRow moves only when the record has a row in the list.
        if (row > 0) entry.CurrentRow = row;
        entry.PositionLabel = QString::number(n) + u'/' + QString::number(total);
        entry.Text1[EntryState::TotalPaid] = FormatThousands(double(record.TotalPaid));
        // Receipts collected for the new payment are filed under n once the record exists.
        AttachPendingReceipts(state, n);

        ClearAfterSaveIfTicked(state);
        state.ui.ShowNotice(QStringLiteral("新しいレコード番号で新規保存しました。"), 0.7);
    });
}

void OverwriteRecord(SharedState& state) {
    EntryState& entry = state.Entry;
    Guarded(state, OverwriteRecordLabel, [&] {
        const int n = state.DisplayedRecordNo;
        // Overwriting needs a record shown from the list. A 0 left by clearing, by start-up on an
        // empty file or by a deletion is refused.
        if (n <= 0) {
            ShowMessage(state, {QStringLiteral("このデータは上書きできません。新規保存をしてください。")},
                        MessageIcon::Error);
            return;
        }
        if (!EntryCanBeSaved(state)) return;
        const int count = ExpenseRecordCount(state);
        // A displayed number beyond the file's count is refused.
        if (n > count) {
            ShowMessage(state, {QStringLiteral("レコード番号が異常です。Error-06")}, MessageIcon::Error);
            return;
        }
        std::vector<QString> keys = KeysCovering(state, count);

        const QString key = ExpenseKey(entry);
        // Record n itself is skipped, so saving a record unchanged does not count as its own
        // duplicate.
        if (const int m = FindDuplicate(keys, count, key, n); m > 0) {
            ShowMessage(state,
                        {QStringLiteral("すでに保存されているデータと重複しているので保存できません。　   重複レコード=") +
                         QString::number(m)},
                        MessageIcon::Error);
            return;
        }

        MedicalExpenseRecord record;
        {
            OpenedRecordFile file(state, FileKind::Expense);
            // The link is taken from the stored record, not from the inputs, so an overwrite keeps
            // the record's appointment link.
            const qint32 linked = file.Read<MedicalExpenseRecord>(n).LinkedAppointmentRecordNo;
            record = RecordFromInputs(entry, n, linked);
            file.Write(n, record);
        }
        state.ExpenseKeyList = std::move(keys);
        GrowExpenseLists(state, count);
        state.ExpenseKeyList[size_t(n)] = ExpenseKey(record);

        UpdateListRow(state, n, record);
        entry.Text1[EntryState::TotalPaid] = FormatThousands(double(record.TotalPaid));

        // Runs after the expense record and the list are written; whether the appointment changed
        // decides which notice is shown.
        const bool appointmentWritten = CopyIntoLinkedAppointment(state, n, record);
        ClearAfterSaveIfTicked(state);
        state.ui.ShowNotice(appointmentWritten
                                ? QStringLiteral("表示データと受診予約データを修正保存しました。")
                                : QStringLiteral("表示データを修正保存しました。"),
                            0.7);
    });
}

void DeleteRecord(SharedState& state) {
    EntryState& entry = state.Entry;
    Grid& grid = entry.VSFlexGrid8;
    Guarded(state, DeleteRecordLabel, [&] {
        const int n = state.DisplayedRecordNo;
        if (n <= 0) {
            ShowMessage(state,
                        {QStringLiteral("表示データのレコード番号が確認できません。"),
                         QStringLiteral("削除できないので処理を中止します。")},
                        MessageIcon::Information);
            return;
        }
        // The row is found by record number because sorting may have moved it; without a list in
        // this layout the delete is refused.
        const int row = grid.Cols() == RecordListColumn::Count ? FindRecordListRow(grid, n) : -1;
        if (row < 0) {
            ShowMessage(state,
                        {QStringLiteral("削除するレコード番号を確認できません。"),
                         QStringLiteral("処理を中止します。")},
                        MessageIcon::Error);
            return;
        }

        // Every cell of the row except column 0 is highlighted and the list is brought forward, so
        // the row stays visible while the question is shown.
        const CellRange wholeRow(row, 1, row, grid.Cols() - 1);
        grid.SetCellBackColour(wholeRow, QBColor(12));
        entry.PickListsVisible = false;
        grid.SetVisible(true);
        entry.ListToggleCaption = ShowRecordListCaption;

        // The payment's receipts go with it: its number may be given to a
        // later payment, which must not show them.
        const ReceiptDataSet receiptSet = ShownReceiptDataSet(state);
        // The receipt set is taken before the question and reused after it, so the receipts
        // counted in the message are the ones removed.
        const qsizetype receipts = ListReceipts(receiptSet, n).size();
        QStringList lines = {QStringLiteral("現在表示されているデータを削除します。")};
        if (receipts > 0)
            lines.append(QStringLiteral("付いている領収書%1件も削除します。").arg(receipts));
        lines.append({QStringLiteral("元に戻す機能はありません。"), QStringLiteral("実行しますか?")});
        const QString question = state.MessageLines.Compose(lines);
        if (state.ui.Message(question, MessageIcon::Error, MessageButtons::YesNo) !=
            MessageAnswer::Yes) {
            // On a refusal the row colour is restored, and for a linked record the date cell gets
            // back its yellow as ColourDateCell would set it.
            grid.SetCellBackColour(wholeRow, QBColor(15));
            const bool linked = LeadingNumber(grid.TextMatrix(row, RecordListColumn::LinkedAppointment)) != 0;
            if (linked) grid.SetCellBackColour(CellRange(row, RecordListColumn::PaymentDate), LinkedDateColour);
            return;
        }

        // The record is only marked: its person becomes DeletedMark, the rebuilt list hides its
        // row, and SaveNewRecord can reuse its number.
        MarkExpenseRecordDeleted(state, n);
        医療実績読込(state);
        entry.EmptyInputs();
        // With DisplayedRecordNo at 0, a following overwrite or delete refuses.
        state.DisplayedRecordNo = 0;
        const int lastRow = grid.Rows() - 1;
        if (row > lastRow && lastRow >= 1)
            grid.SetCellBackColour(CellRange(lastRow, 1, lastRow, grid.Cols() - 1), QBColor(15));
        grid.SetTopRow(lastRow);
        grid.SetVisible(true);
        // Receipts are removed only after the mark and the list rebuild.
        RemoveAllReceipts(receiptSet, n);
        state.ui.ShowNotice(QStringLiteral("指定のデータを削除しました。"), 0.5);
    });
}

void MarkExpenseRecordDeleted(SharedState& state, int n) {
    const QString working = QStringLiteral("削除しています。");
    state.ui.ShowNotice(working, -1);
    state.ui.WaitSeconds(0);
    try {
        bool keysCovered = false;
        {
            OpenedRecordFile file(state, FileKind::Expense);
            MedicalExpenseRecord& record = file.Read<MedicalExpenseRecord>(n);
            record.PersonName = DeletedMark;
            file.WriteRecord(n);
            // When the shared key list covers the file, only record n's key is replaced with the
            // marked record's key. Otherwise the whole list is read anew after the file is closed.
            keysCovered = int(state.ExpenseKeyList.size()) > file.Count();
            if (keysCovered) state.ExpenseKeyList[size_t(n)] = ExpenseKey(record);
        }
        if (!keysCovered) BuildExpenseKeyList(state);
    } catch (...) {
        // A failure clears the working notice and passes the failure on unchanged.
        state.ui.ShowNotice(working, 0);
        throw;
    }
    state.ui.WaitSeconds(0.2);
    state.ui.ShowNotice(QStringLiteral("削除完了しました。"), 0.2);
}

}  // namespace harumoa
