#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>

namespace harumoa {

// Rounds half away from zero to a whole number.
qint64 RoundWhole(double value);

// The pattern "###,###,###": thousands separators, no leading zeros, and an
// empty text for zero. Fractions are rounded to a whole number.
QString FormatThousands(double value);
// The same pattern applied to a text: a numeric text (separators allowed) is
// formatted, any other text is returned unchanged.
QString FormatThousands(const QString& text);
// The pattern "###,###,##0円": like above but zero shows as "0円".
QString FormatYen(double value);

// The leading-number rule: the number written at the start of the text
// (sign, digits, one decimal point, an exponent; blanks anywhere ignored),
// 0 when the text does not start with one. "1200円" → 1200, "1,200" → 1.
double LeadingNumber(const QString& text);

// Whether the text as a whole is a number, thousands separators allowed
// ("1,234", " -12.5 "); an empty text is not.
bool IsNumericText(const QString& text);

// The amount-text rule of the amount inputs: separators vanish, then the
// leading-number rule, rounded to whole yen. "1,234" → 1234, "" → 0.
qint64 AmountTextValue(const QString& text);

// An amount as a user types it into an amount input: half- or full-width
// digits, thousands separators (, or ，) between them, an optional leading
// ¥ or ￥ and an optional trailing 円, blanks around. An empty text is 0.
// Any other text, or an amount beyond what a record's Int32 holds, gives
// nothing: "3,000円" → 3000, "１２３４" → 1234, "12a" and "1.5" → nothing.
std::optional<qint64> ParseAmountText(const QString& text);

// Dates typed or stored as text. Accepted forms: yyyy/mm/dd and yyyy/m/d,
// yyyy-mm-dd and yyyy-m-d, and yyyy年m月d日. The date must exist.
std::optional<QDate> ParseDateText(const QString& text);
bool IsDateText(const QString& text);
// Times: h:mm, hh:mm and hh:mm:ss, 0:00 to 23:59:59.
std::optional<QTime> ParseTimeText(const QString& text);
bool IsTimeText(const QString& text);

// yyyy/mm/dd, the form of every date stored in a record.
QString DateText(const QDate& date);

// The one-character Japanese weekday name: 日 月 火 水 木 金 土.
QString WeekdayName(const QDate& date);

}  // namespace harumoa
