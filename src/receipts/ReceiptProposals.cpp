#include "ReceiptProposals.h"

#include "common/TextHelpers.h"
#include "common/ValueHelpers.h"

#include <QDate>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <vector>

namespace harumoa {

namespace {

// Full-width ASCII turned half-width, the ideographic space an ordinary
// one, and the yen signs (¥, ￥ and the \ that OCR reads for them) made one.
QString HalfWidth(const QString& line) {
    QString text;
    text.reserve(line.size());
    for (QChar c : line) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E) c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000) c = QLatin1Char(' ');
        else if (u == 0xFFE5 || u == 0x005C) c = QChar(0x00A5);
        text.append(c);
    }
    return text;
}

// A line as the amounts read it: half-width, and the spaces OCR puts
// between the digits of one number removed.
QString NormalLine(const QString& line) {
    static const QRegularExpression spacedDigits(QStringLiteral("(?<=[0-9,.])\\s+(?=[0-9])"));
    return HalfWidth(line).replace(spacedDigits, QString());
}

// The line without any blanks: OCR spaces out Japanese words (合 計).
QString Compact(const QString& line) {
    QString text = line;
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

QStringList CompactLines(const QString& text) {
    QStringList lines;
    for (const QString& line : text.split(u'\n')) lines.append(Compact(NormalLine(line)));
    return lines;
}

bool ContainsAny(const QString& line, std::initializer_list<const char16_t*> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](const char16_t* word) { return line.contains(QString::fromUtf16(word)); });
}

// ---- Dates ------------------------------------------------------------------

struct FoundDate {
    qsizetype at;
    QDate date;
};

// The dates a pattern finds: its captures era (empty for 西暦), year, month
// and day.
void FindDates(const QRegularExpression& pattern, const QString& line, std::vector<FoundDate>& found) {
    for (auto it = pattern.globalMatch(line); it.hasNext();) {
        const auto m = it.next();
        const QString era = m.captured(u"era");
        int year = m.captured(u"year") == QStringLiteral("元") ? 1 : m.captured(u"year").toInt();
        // An era year has one or two digits; without an era only a four-digit
        // year of these centuries is a year.
        if (era.isEmpty() ? year < 1900 || year > 2099 : year < 1 || year > 99) continue;
        if (era == QStringLiteral("令和") || era == QStringLiteral("R")) year += 2018;
        else if (!era.isEmpty()) year += 1988;
        const QDate date(year, m.captured(u"month").toInt(), m.captured(u"day").toInt());
        if (date.isValid()) found.push_back({m.capturedStart(), date});
    }
}

// The first date on a half-width line. The 年月日 form is read with every
// blank removed (OCR spaces out 令 和 8 年) and without its 日, which OCR
// misreads more than the rest (昌, 目); the forms
// with / . - are read keeping the blank between two digits, which parts the
// day from a time after it (2026/07/24 10:15).
std::optional<QDate> FirstDateOn(const QString& line) {
    static const QString era = QStringLiteral("(?<era>令和|平成|(?<![A-Za-z])[RH])?");
    static const QRegularExpression kanjiForm(
        era + QStringLiteral("(?<year>元|(?<!\\d)\\d{1,4})年(?<month>\\d{1,2})月(?<day>\\d{1,2})(?!\\d)"));
    static const QRegularExpression markForm(
        era + QStringLiteral("(?<year>(?<!\\d)\\d{1,4})(?<mark>[./-])(?<month>\\d{1,2})\\k<mark>"
                             "(?<day>\\d{1,2})(?![0-9./-])"));
    static const QRegularExpression blankNotBetweenDigits(QStringLiteral("(?<![0-9])\\s+|\\s+(?![0-9])"));
    std::vector<FoundDate> found;
    FindDates(kanjiForm, Compact(line), found);
    QString tight = line;
    tight.replace(blankNotBetweenDigits, QString());
    FindDates(markForm, tight, found);
    if (found.empty()) return std::nullopt;
    return std::min_element(found.begin(), found.end(), [](auto& a, auto& b) { return a.at < b.at; })->date;
}

// ---- Amounts ----------------------------------------------------------------

// The kinds of amount lines, best first.
enum class AmountLine { Paid, Billed, Total, Subtotal, None };

AmountLine KindOfLine(const QString& line) {
    // Never an amount paid: taxes and what they apply to, insurance points
    // (合計点数),
    // the money handed over and the change.
    if (ContainsAny(line, {u"消費税", u"内税", u"外税", u"税額", u"税率", u"課税", u"対象", u"点数",
                           u"預り", u"預かり", u"釣", u"おつり", u"お返し"}))
        return AmountLine::None;
    if (line.contains(QStringLiteral("小計"))) return AmountLine::Subtotal;
    if (ContainsAny(line, {u"領収金額", u"領収額", u"支払額", u"支払金額", u"支払い額", u"支払い金額",
                           u"お支払い", u"お支払", u"お会計"}))
        return AmountLine::Paid;
    if (line.contains(QStringLiteral("請求"))) return AmountLine::Billed;
    if (ContainsAny(line, {u"合計", u"総計", u"合算"})) return AmountLine::Total;
    return AmountLine::None;
}

// The label's end: amounts stand after it.
qsizetype LabelEnd(const QString& line) {
    static const QRegularExpression label(QStringLiteral("(金額|額|合計|総計|合算|会計|お支払い?|小計)"));
    qsizetype end = 0;
    for (auto it = label.globalMatch(line); it.hasNext();) end = std::max(end, it.next().capturedEnd());
    return end;
}

// The last amount in the text: digits with thousands
// separators (OCR reads , as . and sometimes doubles it), ¥ before or 円
// after optional.
std::optional<qint64> LastAmount(const QString& text) {
    // Counts of items (2点) and insurance points (1,066点) are no amounts.
    static const QRegularExpression counted(QStringLiteral("[0-9][0-9,.]*点"));
    QString line = text;
    line.replace(counted, QStringLiteral("点"));
    static const QRegularExpression amount(QStringLiteral("(?<![0-9])[0-9]{1,3}(?:[,.]{1,2}[0-9]{3})+(?![0-9])|(?<![0-9,.])[0-9]+(?![0-9,.]*[0-9%])"));
    std::optional<qint64> last;
    for (auto it = amount.globalMatch(line); it.hasNext();) {
        QString digits = it.next().captured();
        digits.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok);
        if (ok && value > 0 && value <= std::numeric_limits<qint32>::max()) last = value;
    }
    return last;
}

// A line that holds nothing but an amount (label and amount read as two
// lines when the gap between them is wide).
std::optional<qint64> LoneAmount(const QString& line) {
    static const QRegularExpression lone(QStringLiteral("^¥?[0-9][0-9,.]*円?-?$"));
    if (!lone.match(line).hasMatch()) return std::nullopt;
    return LastAmount(line);
}

// ---- Facilities -------------------------------------------------------------

QString FacilityKey(const QString& text) { return Compact(MatchKey(text)); }

// The fewest edits that turn `name` into some part of `line` (an
// approximate search for the name inside the line).
int DistanceInside(const QString& name, const QString& line) {
    std::vector<int> previous(size_t(line.size()) + 1, 0), current(previous.size());
    for (qsizetype i = 1; i <= name.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= line.size(); ++j) {
            const int change = previous[size_t(j - 1)] + (name[i - 1] == line[j - 1] ? 0 : 1);
            current[size_t(j)] = std::min({change, previous[size_t(j)] + 1, current[size_t(j - 1)] + 1});
        }
        std::swap(previous, current);
    }
    return *std::min_element(previous.begin(), previous.end());
}

}  // namespace

QString ProposePaymentDate(const QString& text) {
    std::optional<QDate> first, labelled;
    for (const QString& whole : text.split(u'\n')) {
        const QString line = HalfWidth(whole);
        const QString words = Compact(line);
        if (ContainsAny(words, {u"生年月日", u"生まれ", u"有効期限", u"期限", u"次回", u"予約"})) continue;
        const std::optional<QDate> date = FirstDateOn(line);
        if (!date) continue;
        if (!first) first = date;
        if (!labelled && ContainsAny(words, {u"領収", u"支払", u"発行", u"入金", u"受領"})) labelled = date;
    }
    const std::optional<QDate> chosen = labelled ? labelled : first;
    return chosen ? DateText(*chosen) : QString();
}

std::optional<qint64> ProposeAmountPaid(const QString& text) {
    const QStringList lines = CompactLines(text);
    AmountLine bestKind = AmountLine::None;
    std::optional<qint64> best;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const AmountLine kind = KindOfLine(lines[i]);
        if (kind == AmountLine::None || kind > bestKind) continue;
        std::optional<qint64> amount = LastAmount(lines[i].mid(LabelEnd(lines[i])));
        for (qsizetype next = i + 1; !amount && next < lines.size(); ++next) {
            if (lines[next].isEmpty()) continue;
            amount = LoneAmount(lines[next]);
            break;
        }
        // The last line of the best kind: a receipt repeats its total at the
        // foot (合計 of the items, then 合計 after adjustments).
        if (amount) {
            bestKind = kind;
            best = amount;
        }
    }
    return best;
}

QString ProposeFacility(const QString& text, const QStringList& facilities) {
    QStringList lines = CompactLines(text);
    for (QString& line : lines) line = FacilityKey(line);
    QString best;
    double bestScore = 0;
    for (const QString& facility : facilities) {
        const QString name = FacilityKey(facility);
        // A very short name is found only as it is: one misread character
        // would be a third of it.
        if (name.size() < 2) continue;
        int fewest = int(name.size());
        for (const QString& line : lines) fewest = std::min(fewest, DistanceInside(name, line));
        const double score = 1.0 - double(fewest) / double(name.size());
        const bool closeEnough = name.size() <= 3 ? fewest == 0 : score >= FacilityMatchThreshold;
        if (closeEnough && score > bestScore) {
            bestScore = score;
            best = facility;
        }
    }
    return best;
}

ReceiptProposals ProposeFromReceiptText(const QString& text, const QStringList& facilities) {
    return {ProposePaymentDate(text), ProposeAmountPaid(text), ProposeFacility(text, facilities)};
}

}  // namespace harumoa
