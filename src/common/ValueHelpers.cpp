/*
 * Converts between the texts shown in grids and inputs and the numbers, dates and times behind
 * them. Formatting rounds to whole numbers and groups digits by threes. LeadingNumber reads the
 * number at the start of a text and IsNumericText decides whether a whole text is one; both try a
 * shortcut for short plain digit strings before any regular expression. ParseAmountText is a
 * stricter reader for typed amounts, and the date and time parsers accept a fixed set of forms and
 * reject values that do not exist.
 */
#include "ValueHelpers.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

namespace harumoa {

qint64 RoundWhole(double value) { return static_cast<qint64>(std::llround(value)); }

QString FormatThousands(double value) {
    const qint64 whole = RoundWhole(value);
    if (whole == 0) return {};
    const QString digits = QString::number(whole < 0 ? -whole : whole);
    QString grouped;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes before each digit whose distance from the end is a multiple of three: for
        // "1234568" (seven digits) before indexes 1 and 4, giving "1,234,568".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += u',';
        grouped += digits[i];
    }
    return whole < 0 ? u'-' + grouped : grouped;
}

QString FormatThousands(const QString& text) {
    if (!IsNumericText(text)) return text;
    // Commas are removed before reading, since the leading-number rule stops at the first comma: "
    // 1,234 " becomes 1234 and then "1,234".
    return FormatThousands(LeadingNumber(QString(text).remove(u',')));
}

QString FormatYen(double value) {
    const QString amount = FormatThousands(value);
    return (amount.isEmpty() ? QStringLiteral("0") : amount) + u'円';
}

namespace {

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Digits only, few enough to be exact in a double: the amounts and record
// numbers that fill the grids, answered without a regular expression.
bool IsPlainDigits(const QString& text) {
    // At most 15 digits, so the qint64 in PlainDigitsValue cannot overflow and the result converts
    // to a double without rounding.
    return !text.isEmpty() && text.size() <= 15 && std::all_of(text.begin(), text.end(), IsAsciiDigit);
}

double PlainDigitsValue(const QString& text) {
    qint64 value = 0;
    for (const QChar c : text) value = value * 10 + (c.unicode() - u'0');
    return double(value);
}

// Whether a number can start at c (after any blanks): a sign, a digit or a point.
bool CanStartNumber(QChar c) { return IsAsciiDigit(c) || c == u'+' || c == u'-' || c == u'.'; }

}  // namespace

double LeadingNumber(const QString& text) {
    if (IsPlainDigits(text)) return PlainDigitsValue(text);
    const auto start = std::find_if(text.begin(), text.end(), [](QChar c) {
        return c != u' ' && c != u'\t' && c != u'\n' && c != u'\r';
    });
    // Only space, tab, CR and LF count as blanks here; a text whose first other character is a
    // letter, comma or full-width digit gives 0 without running the expressions.
    if (start == text.end() || !CanStartNumber(*start)) return 0.0;
    QString compact;
    // Blanks are dropped everywhere, not only in front, so "1 200" reads as 1200.
    for (const QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') compact += c;
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?"));
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    QRegularExpressionMatch match = number.match(compact);
    if (!match.hasMatch()) return 0.0;
    QString found = match.captured(0);
    // A d or D exponent marker is accepted and rewritten as e before conversion: "1.5d3" gives
    // 1500.
    found.replace(u'd', u'e').replace(u'D', u'e');
    bool ok = false;
    const double value = found.toDouble(&ok);
    if (ok && std::isfinite(value)) return value;
    // An exponent out of range: keep the mantissa alone.
    return plain.match(compact).captured(0).toDouble();
}

bool IsNumericText(const QString& text) {
    if (IsPlainDigits(text)) return true;
    // After blanks (the ASCII ones the expression's \s stands for) a number
    // starts with a sign, a digit or a point; most texts fail right there.
    const auto start = std::find_if(text.begin(), text.end(), [](QChar c) {
        return c != u' ' && !(c >= u'\t' && c <= u'\r');
    });
    if (start == text.end() || !CanStartNumber(*start)) return false;
    // Commas may appear anywhere after the first digit and no exponent is allowed, so "1,234" and
    // "12." pass while "1e3" and "12円" do not.
    static const QRegularExpression numeric(
        QStringLiteral("^\\s*[+-]?(\\d[\\d,]*\\.?\\d*|\\.\\d+)\\s*$"));
    return numeric.match(text).hasMatch();
}

qint64 AmountTextValue(const QString& text) {
    // Commas are dropped only from a wholly numeric text; "1,200円" is not numeric, keeps its
    // comma, and reads as 1. Half values round away from zero: "12.5" gives 13.
    const QString plain = IsNumericText(text) ? QString(text).remove(u',') : text;
    return RoundWhole(LeadingNumber(plain));
}

namespace {

QString TrimBlanks(const QString& text) {
    qsizetype first = 0, last = text.size();
    // Only space, tab and the ideographic space U+3000 are trimmed; a line break stays in and is
    // then rejected as a non-digit.
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\u3000'; };
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    return text.mid(first, last - first);
}

}  // namespace

std::optional<qint64> ParseAmountText(const QString& text) {
    QString rest = TrimBlanks(text);
    if (rest.startsWith(u'¥') || rest.startsWith(u'\uFFE5')) rest = TrimBlanks(rest.mid(1));
    if (rest.endsWith(u'円')) rest = TrimBlanks(rest.chopped(1));
    // Nothing left after the marks: a blank text is 0, but a text holding only a yen mark or 円
    // gives nothing.
    if (rest.isEmpty()) return TrimBlanks(text).isEmpty() ? std::optional<qint64>(0) : std::nullopt;

    qint64 value = 0;
    bool lastWasDigit = false;
    for (const QChar c : rest) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9') digit = u - u'0';
        if (u >= u'\uFF10' && u <= u'\uFF19') digit = u - u'\uFF10';
        if (digit >= 0) {
            value = value * 10 + digit;
            // Checked after every digit, so the value never grows past ten times the Int32 limit
            // and the qint64 cannot overflow; "2147483648" gives nothing.
            if (value > std::numeric_limits<qint32>::max()) return std::nullopt;
            lastWasDigit = true;
        } else if ((u == u',' || u == u'\uFF0C') && lastWasDigit) {
            // A comma needs a digit just before it, so "1,,2" and ",12" fail; a trailing comma
            // fails at the final check below.
            lastWasDigit = false;  // a separator only between digits
        } else {
            return std::nullopt;
        }
    }
    if (!lastWasDigit) return std::nullopt;
    return value;
}

std::optional<QDate> ParseDateText(const QString& text) {
    // The form the records hold, yyyy/mm/dd, read directly.
    if (text.size() == 10 && text[4] == u'/' && text[7] == u'/') {
        const auto digits = [&](int from, int count) {
            int value = 0;
            for (int i = from; i < from + count; ++i) {
                if (!IsAsciiDigit(text[i])) return -1;
                value = value * 10 + (text[i].unicode() - u'0');
            }
            return value;
        };
        const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
        if (year >= 0 && month >= 0 && day >= 0) {
            const QDate date(year, month, day);
            if (!date.isValid()) return std::nullopt;
            return date;
        }
    }
    static const QRegularExpression form(QStringLiteral(
        "^\\s*(\\d{4})(?:/(\\d{1,2})/(\\d{1,2})|-(\\d{1,2})-(\\d{1,2})|年(\\d{1,2})月(\\d{1,2})日)\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    int month = 0, day = 0;
    // Only the alternative that matched has its two groups filled, so exactly one pass of the loop
    // sets month and day.
    for (int group : {2, 4, 6}) {
        if (!m.captured(group).isEmpty()) {
            month = m.captured(group).toInt();
            day = m.captured(group + 1).toInt();
        }
    }
    const QDate date(m.captured(1).toInt(), month, day);
    if (!date.isValid()) return std::nullopt;
    return date;
}

bool IsDateText(const QString& text) { return ParseDateText(text).has_value(); }

std::optional<QTime> ParseTimeText(const QString& text) {
    static const QRegularExpression form(
        QStringLiteral("^\\s*(\\d{1,2}):(\\d{2})(?::(\\d{2}))?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    // Minutes and seconds must be two digits; QTime rejects 24:00 and 12:60, and absent seconds
    // count as 0.
    const QTime time(m.captured(1).toInt(), m.captured(2).toInt(),
                     m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    if (!time.isValid()) return std::nullopt;
    return time;
}

bool IsTimeText(const QString& text) { return ParseTimeText(text).has_value(); }

QString DateText(const QDate& date) { return date.toString(QStringLiteral("yyyy/MM/dd")); }

QString WeekdayName(const QDate& date) {
    static const QString names = QStringLiteral("月火水木金土日");
    // Qt numbers Monday 1 to Sunday 7, so the string runs Monday first and is indexed from
    // dayOfWeek minus 1.
    return QString(names[date.dayOfWeek() - 1]);
}

}  // namespace harumoa
