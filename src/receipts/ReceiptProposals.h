#pragma once

// What a receipt's text proposes for a payment: the payment date, the
// amount paid and the facility. Pure functions of the text (as OCR reads
// it: full-width or half-width digits, spaces inside numbers and words, ¥
// read as \) and of the facility list.

#include <QString>
#include <QStringList>
#include <optional>

namespace harumoa {

struct ReceiptProposals {
    QString PaymentDate;               // yyyy/mm/dd; empty when none was found
    std::optional<qint64> AmountPaid;  // yen
    QString FacilityName;              // one of the listed names, as listed; empty when none is close
};

// The payment date: a date in 西暦 (2026年7月24日, 2026/07/24, 2026.7.24) or
// 和暦 (令和8年7月24日, 令和元年…, R8.7.24, 平成31年…, H31/4/30) form. A date on a
// line naming the receipt or payment date (領収日, 支払日, 発行日…) wins over
// others; dates of birth, expiry and next visits are never taken.
QString ProposePaymentDate(const QString& text);

// The amount paid: the amount on the line labelled as paid (領収金額,
// お支払い, 今回お支払額…), else as billed (ご請求額, 請求額…), else as the total
// (合計, 総計…), and only when none of these is there the subtotal (小計).
// Tax lines, points (合計点数), money handed over and change are never taken.
// The amount stands after the label on its line, or alone on the next line.
std::optional<qint64> ProposeAmountPaid(const QString& text);

// The name of `facilities` that the text names most closely, compared in
// comparison form (MatchKey) without spaces and allowing a few misread
// characters; empty when no name comes close enough.
QString ProposeFacility(const QString& text, const QStringList& facilities);

// The three proposals at once.
ReceiptProposals ProposeFromReceiptText(const QString& text, const QStringList& facilities);

// How close the facility name must come, as the share of its characters
// read right (1 − edit distance / length).
inline constexpr double FacilityMatchThreshold = 0.75;

}  // namespace harumoa
