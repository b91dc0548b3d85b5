/*
 * Turns the display-format notation of the screens and reports into text. The constructor first
 * decides what kind of format it holds: a blank format, or one that looks like a date, keeps no
 * sections; any other format is split on unquoted ';' and each part is parsed into a Section.
 * formatNumber picks a section, gets a fixed-point digit string from roundedDigits and hands both
 * to applySection. formatDateTime and excelFormat work from the stored source text instead. The
 * free helpers at the end build a new DisplayFormat on every call.
 */
#include "core/displayformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace korva::core {

namespace {

bool isCoreChar(QChar c)
{
    return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.');
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"');
}

// Splits on ';' outside quotes.
QStringList splitSections(const QString& format)
{
    // Quotes stay in each section so that parseSection can still tell quoted text from
    // placeholders. "0.00;;0" gives three sections, the middle one empty.
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

// The text with its quotes taken out; keepQuoted false drops what they hold too.
QString unquote(const QString& text, bool keepQuoted = true)
{
    // A quote with no closing partner swallows the rest of the text.
    QString out;
    QChar quote;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (keepQuoted)
                out += c;
        } else if (isQuote(c)) {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

// The value's decimal digits "III.FFF" with exactly `decimals` fraction
// digits. The runtime the screens and reports were written for rounded the
// 15 significant digits of a double, halves away from zero, so 2.675 shows
// as 2,68 even though the double is a hair below it.
QString roundedDigits(double value, int decimals)
{
    char buf[40];
    // Precision 14 in scientific form gives one digit before the point and 14 after, for 15
    // significant digits such as "2.67500000000000e+00".
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const std::string text(buf, res.ptr);
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, 1) + text.substr(2, e - 2); // 15 digits
    int exponent = std::stoi(text.substr(e + 1));
    if (value == 0)
        exponent = 0;
    // Digits kept: the integer digits plus the decimals.
    const int keep = exponent + 1 + decimals;
    // keep is the count of mantissa digits that fall at or above the last wanted decimal. Below
    // zero, the value is too small to reach even the rounding digit, so it shows as zero: 0.0004
    // at two decimals has exponent -4 and keep -1.
    if (keep < 0) {
        mantissa = "0";
        exponent = 0;
    } else if (keep < int(mantissa.size())) {
        // Rounding looks only at the first dropped digit. 2.675 at two decimals keeps "267", sees
        // '5' and becomes "268".
        const bool up = mantissa[size_t(keep)] >= '5';
        mantissa.resize(size_t(keep));
        if (up) {
            int i = keep - 1;
            // A carry runs through trailing nines. 9.995 at two decimals gives "999" → "000", then
            // '1' is prepended and the exponent grows, so the result is 10.00.
            for (; i >= 0 && mantissa[size_t(i)] == '9'; --i)
                mantissa[size_t(i)] = '0';
            if (i >= 0) {
                ++mantissa[size_t(i)];
            } else {
                mantissa.insert(mantissa.begin(), '1');
                ++exponent;
            }
        }
        // keep 0 with no carry leaves nothing: 0.004 at two decimals reads as 0. With a carry,
        // 0.006 becomes mantissa "1", exponent -2, and shows 0.01.
        if (mantissa.empty()) {
            mantissa = "0";
            exponent = 0;
        }
    }
    // Place the decimal point.
    std::string integer, fraction;
    for (int pos = 0; pos < int(mantissa.size()); ++pos) {
        const int power = exponent - pos; // 10^power for this digit
        if (power >= 0)
            integer += mantissa[size_t(pos)];
        else if (-power <= decimals) {
            // Pads with zeros the decimal places that lie between the point and the first digit,
            // as for 0.01. Digits are visited in order, so this only ever grows the fraction.
            fraction.resize(size_t(-power - 1), '0');
            fraction += mantissa[size_t(pos)];
        }
    }
    // A large exponent needs integer zeros beyond the 15 digits: 1e20 gets six more after its
    // mantissa.
    if (exponent - int(mantissa.size()) + 1 > 0)
        integer.append(size_t(exponent - int(mantissa.size()) + 1), '0');
    // Below 1 every digit is fractional, so the integer part is a single 0.
    if (exponent < 0)
        integer = "0";
    fraction.resize(size_t(decimals), '0');
    return QString::fromLatin1(integer.c_str()) + QLatin1Char('.') + QString::fromLatin1(fraction.c_str());
}

bool allZero(const QString& digits)
{
    for (const QChar c : digits)
        if (c.isDigit() && c != QLatin1Char('0'))
            return false;
    return true;
}

// Quoted text does not count: "'zero'" is a number section that prints a word.
bool looksLikeDate(const QString& format)
{
    // Text inside quotes is dropped first, so "'zero'" counts as neither a placeholder nor a date
    // letter.
    const QString plain = unquote(format, false).toLower();
    if (plain.contains(QLatin1Char('0')) || plain.contains(QLatin1Char('#')))
        return false;
    for (const QChar c : plain)
        if (QStringLiteral("dmyhnsz").contains(c))
            return true;
    return false;
}

// The date and time "c" stands for; the time is left out at midnight, as
// the old runtime did, when the value is known.
QString wholeDateTime(const QDateTime* value)
{
    if (value && value->time() == QTime(0, 0))
        return QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("dd/MM/yyyy HH:mm:ss");
}

// One run of the same letter in a date format.
QString dateToken(QChar letter, int count, bool afterHour, bool twelveHour, const QDateTime* value)
{
    // Runs of the same letter are counted case-blind, so "MM" and "mm" map alike.
    switch (letter.toLower().unicode()) {
    case 'y': return count <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    case 'm':
        // Only a run of one or two m's right after an hour means minutes; mmm and mmmm always give
        // month names.
        if (afterHour && count <= 2)
            return count == 1 ? QStringLiteral("m") : QStringLiteral("mm");
        return QString(std::min(count, 4), QLatin1Char('M'));
    case 'n': return count == 1 ? QStringLiteral("m") : QStringLiteral("mm");
    case 'd':
        if (count >= 5)
            return QStringLiteral("dd/MM/yyyy");
        return QString(count, QLatin1Char('d'));
    case 'h': return QString(std::min(count, 2), twelveHour ? QLatin1Char('h') : QLatin1Char('H'));
    case 's': return count == 1 ? QStringLiteral("s") : QStringLiteral("ss");
    case 'z': return QStringLiteral("zzz");
    case 't': return count == 1 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss");
    case 'c': return wholeDateTime(value);
    // Letters without a meaning here are quoted, so Qt prints them as they are.
    default: return QLatin1Char('\'') + QString(count, letter) + QLatin1Char('\'');
    }
}

// The format in Qt's notation; value, when given, settles what "c" shows.
QString qtPattern(const QString& format, const QDateTime* value)
{
    // With am/pm anywhere in the format, hours use Qt's 12-hour h.
    const bool twelveHour = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive);
    QString out;
    bool afterHour = false;
    for (int i = 0; i < format.size();) {
        const QChar c = format[i];
        if (isQuote(c)) {
            const int end = int(format.indexOf(c, i + 1));
            // An unclosed quote takes the rest of the format as literal text. A quote inside it is
            // doubled: it's becomes 'it''s'.
            QString literal = format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            // In Qt's notation a quote inside quoted text is doubled, and
            // two quotes with nothing between them are a quote.
            if (!literal.isEmpty())
                out += QLatin1Char('\'') + literal.replace(QLatin1String("'"), QLatin1String("''")) + QLatin1Char('\'');
            i = end < 0 ? int(format.size()) : end + 1;
            continue;
        }
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += QStringLiteral("AP");
            i += 5;
            continue;
        }
        // Separators and quoted text leave afterHour as it was, so in "hh:mm" the mm still follows
        // the hour.
        if (!c.isLetter()) {
            out += c;
            ++i;
            continue;
        }
        // Example: "dd/mm/yyyy hh:nn" → "dd/MM/yyyy HH:mm".
        int count = 1;
        while (i + count < format.size() && format[i + count].toLower() == c.toLower())
            ++count;
        out += dateToken(c, count, afterHour, twelveHour, value);
        // Only the letter right after the hour reads "m" as minutes.
        afterHour = c.toLower() == QLatin1Char('h');
        i += count;
    }
    return out;
}

} // namespace

DisplayFormat::DisplayFormat(const QString& format) : source_(format)
{
    // A date format keeps only source_; both formatDateTime and excelFormat check sections_ to
    // tell the two kinds apart.
    if (format.trimmed().isEmpty() || looksLikeDate(format))
        return;
    for (const QString& text : splitSections(format))
        sections_.push_back(parseSection(text));
}

DisplayFormat::Section DisplayFormat::parseSection(const QString& text)
{
    // Literal text before the first and after the last digit placeholder;
    // text between placeholders is dropped, as the old runtime did.
    Section s;
    s.empty = text.isEmpty();
    int first = -1, last = -1;
    QChar quote;
    // Only unquoted 0 # , . mark the placeholder span, so a '.' in a quoted prefix is not taken
    // for the decimal point.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (isCoreChar(c)) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // A section with no placeholders prints its unquoted text for any value.
    if (first < 0) {
        s.prefix = unquote(text);
        return s;
    }
    s.placeholders = true;
    s.prefix = unquote(text.left(first));
    s.suffix = unquote(text.mid(last + 1));
    bool afterPoint = false;
    for (int i = first; i <= last; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.')) {
            afterPoint = true;
        } else if (c == QLatin1Char(',')) {
            // A comma after the point is ignored. Any comma before it turns on grouping.
            s.grouping = s.grouping || !afterPoint;
        } else if (c == QLatin1Char('0')) {
            // A '0' among the decimals makes every decimal up to it required: "0.#0" gives two
            // minimum and two maximum decimals.
            if (afterPoint)
                s.minDecimals = ++s.maxDecimals;
            else
                ++s.minInteger;
        } else if (c == QLatin1Char('#')) {
            if (afterPoint)
                ++s.maxDecimals;
        }
    }
    return s;
}

QString DisplayFormat::applySection(const Section& s, const QString& digits, const QLocale& locale)
{
    if (!s.placeholders)
        return s.prefix;
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    QString integer = digits.left(point);
    QString fraction = digits.mid(point + 1);
    // Leading zeros are dropped, then restored up to minInteger. With minInteger 0, 0.5 under
    // "#.00" shows with an empty integer part.
    while (!integer.isEmpty() && integer[0] == QLatin1Char('0'))
        integer.remove(0, 1);
    while (integer.size() < s.minInteger)
        integer.prepend(QLatin1Char('0'));
    // Separators go in every three digits from the right: 1234567 becomes 1.234.567 where the
    // locale groups with '.'.
    if (s.grouping && integer.size() > 3) {
        const QString separator = locale.groupSeparator();
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, separator);
    }
    // Zeros after minDecimals are trimmed. If no decimals are left, the decimal point is left out
    // as well.
    while (fraction.size() > s.minDecimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    QString out = s.prefix + integer;
    if (!fraction.isEmpty())
        out += locale.decimalPoint() + fraction;
    return out + s.suffix;
}

QString DisplayFormat::formatNumber(double value, const QLocale& locale) const
{
    if (sections_.empty())
        return generalNumber(value, locale);
    if (!std::isfinite(value))
        return locale.toString(value);
    const Section& positive = sections_[0];
    const bool negative = value < 0;
    const Section* section = &positive;
    // An own negative section gets no '-' added; its text carries the sign, as in "(0.00)".
    if (negative && sections_.size() > 1 && !sections_[1].empty)
        section = &sections_[1];
    // The zero section is for what shows as zero, not only for an exact 0:
    // 0.001 under "0.00;-0.00;'zero'" reads "zero".
    QString digits = roundedDigits(std::fabs(value), section->maxDecimals);
    // Zero is judged after rounding at the chosen section's decimals, and the zero section is then
    // rounded at its own decimals.
    if (allZero(digits) && sections_.size() > 2 && !sections_[2].empty) {
        section = &sections_[2];
        digits = roundedDigits(0, section->maxDecimals);
        return applySection(*section, digits, locale);
    }
    QString text = applySection(*section, digits, locale);
    // The minus is added only on the positive section and never to a value that rounds to zero, so
    // -0.001 under "0.00" shows 0.00.
    if (negative && section == &positive && !allZero(digits))
        text.prepend(QLatin1Char('-'));
    return text;
}

QString DisplayFormat::formatDateTime(const QDateTime& value, const QLocale& locale) const
{
    if (!value.isValid())
        return {};
    // A blank format shows the date alone at midnight and the date with the time otherwise.
    const QString pattern = source_.trimmed().isEmpty() ? wholeDateTime(&value) : qtPattern(source_, &value);
    return locale.toString(value, pattern);
}

QString DisplayFormat::excelFormat() const
{
    if (source_.trimmed().isEmpty())
        return {};
    // Quoted text loses its quotes here and is copied as it was; nn is rewritten because
    // spreadsheets read minutes as mm after an hour.
    if (sections_.empty()) // a date format: minutes are "mm" after hours there
        return unquote(source_).replace(QLatin1String("nn"), QLatin1String("mm"), Qt::CaseInsensitive);
    // Signs, brackets and blanks stand for themselves in a spreadsheet
    // format; anything else is quoted.
    auto quoted = [](const QString& t) {
        // Text made only of these characters stays bare; an empty prefix or suffix also passes and
        // adds nothing.
        const bool plain = std::all_of(t.begin(), t.end(), [](QChar c) {
            return QStringLiteral("$-+/():!^&'~{}<>= ").contains(c);
        });
        return plain ? t : QLatin1Char('"') + t + QLatin1Char('"');
    };
    QStringList parts;
    for (const Section& s : sections_) {
        if (!s.placeholders) {
            parts << quoted(s.prefix);
            continue;
        }
        // The integer and decimal parts are rebuilt from the parsed counts, so literal text
        // between placeholders is not carried over: "#,0.000" gives "#,##0.000".
        QString integer;
        if (s.grouping)
            integer = s.minInteger > 0 ? QStringLiteral("#,##") + QString(s.minInteger, QLatin1Char('0'))
                                       : QStringLiteral("#,###");
        else
            integer = s.minInteger > 0 ? QString(s.minInteger, QLatin1Char('0')) : QStringLiteral("#");
        QString part = integer;
        if (s.maxDecimals > 0)
            part += QLatin1Char('.') + QString(s.minDecimals, QLatin1Char('0'))
                    + QString(s.maxDecimals - s.minDecimals, QLatin1Char('#'));
        parts << quoted(s.prefix) + part + quoted(s.suffix);
    }
    return parts.join(QLatin1Char(';'));
}

QString generalNumber(double value, const QLocale& locale)
{
    // Very large or very small values come out in exponent form, as 1e+20. Only the decimal point
    // is localised.
    QString text = QString::number(value, 'g', 15);
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

QString formatFloat(const QString& format, double value, const QLocale& locale)
{
    return DisplayFormat(format).formatNumber(value, locale);
}

QString formatDateTime(const QString& format, const QDateTime& value, const QLocale& locale)
{
    return DisplayFormat(format).formatDateTime(value, locale);
}

QString excelNumberFormat(const QString& format)
{
    return DisplayFormat(format).excelFormat();
}

QString qtDateFormat(const QString& format)
{
    return qtPattern(format, nullptr);
}

} // namespace korva::core
