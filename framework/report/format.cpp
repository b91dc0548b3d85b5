#include "framework/report/format.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace korva::report {
namespace {

const QLocale& brazil()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// Splits a format at the ';' that are outside quotes.
QStringList sections(const QString& format)
{
    QStringList out{QString()};
    QChar quote;
    for (QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            out.append(QString());
            continue;
        }
        out.last().append(c);
    }
    return out;
}

struct NumberPattern {
    QString prefix, suffix;
    int minInt = 0, minDec = 0, maxDec = 0;
    bool grouping = false;
    bool hasDigits = false;
};

NumberPattern parsePattern(const QString& section)
{
    NumberPattern p;
    bool afterPoint = false;
    QString pending; // literal text met since the last placeholder
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = section.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? section.size() : end;
            pending += section.mid(i + 1, stop - i - 1);
            i = stop;
            continue;
        }
        const bool placeholder = c == u'0' || c == u'#' || c == u',' || c == u'.';
        if (!placeholder) {
            pending += c;
            continue;
        }
        if (!p.hasDigits)
            p.prefix = pending;
        pending.clear();
        p.hasDigits = true;
        if (c == u'.')
            afterPoint = true;
        else if (c == u',')
            p.grouping = p.grouping || !afterPoint;
        else if (afterPoint)
            ++p.maxDec, p.minDec += c == u'0' ? 1 : 0;
        else if (c == u'0')
            ++p.minInt;
    }
    if (p.hasDigits)
        p.suffix = pending;
    else
        p.prefix = pending;
    return p;
}

// |value| rounded to the pattern's decimals: digits before and after the point.
std::pair<QString, QString> roundedDigits(double value, int decimals)
{
    const double scaled = std::abs(value) * std::pow(10.0, decimals);
    // Products like 2.675 * 100 land just below the half; fifteen significant
    // digits are what the stored value really says.
    const double normal = QString::number(scaled, 'g', 15).toDouble();
    QString digits = QString::number(std::floor(normal + 0.5), 'f', 0);
    if (digits.size() <= decimals)
        digits = QString(decimals - digits.size() + 1, u'0') + digits;
    return {digits.left(digits.size() - decimals), digits.right(decimals)};
}

QString groupThousands(const QString& digits)
{
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += u'.';
        out += digits.at(i);
    }
    return out;
}

QString applyPattern(const NumberPattern& p, double value)
{
    if (!p.hasDigits)
        return p.prefix;
    auto [integer, fraction] = roundedDigits(value, p.maxDec);
    while (fraction.size() > p.minDec && fraction.endsWith(u'0'))
        fraction.chop(1);
    integer.remove(QRegularExpression(QStringLiteral("^0+")));
    if (integer.size() < p.minInt)
        integer = QString(p.minInt - integer.size(), u'0') + integer;
    if (p.grouping)
        integer = groupThousands(integer);
    QString text = integer;
    if (!fraction.isEmpty())
        text += u',' + fraction;
    return p.prefix + text + p.suffix;
}

bool roundsToZero(const NumberPattern& p, double value)
{
    const auto [integer, fraction] = roundedDigits(value, p.maxDec);
    return QString(integer + fraction).count(u'0') == integer.size() + fraction.size();
}

QString generalNumber(double value)
{
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', u',');
    return text;
}

} // namespace

QString formatFloat(const QString& format, double value)
{
    if (format.trimmed().isEmpty())
        return generalNumber(value);
    const QStringList parts = sections(format);
    if (value == 0 && parts.size() > 2 && !parts.at(2).isEmpty())
        return applyPattern(parsePattern(parts.at(2)), value);
    if (value < 0 && parts.size() > 1 && !parts.at(1).isEmpty())
        return applyPattern(parsePattern(parts.at(1)), value);
    const NumberPattern positive = parsePattern(parts.at(0));
    const QString text = applyPattern(positive, value);
    return value < 0 && !roundsToZero(positive, value) ? u'-' + text : text;
}

namespace {

QString twoDigits(int n, int run) { return run >= 2 ? QString::asprintf("%02d", n) : QString::number(n); }

// One run of a letter of a date format ("dd", "mmm", "hh"...) as text;
// afterHour tells an "m" that it means minutes.
QString dateToken(QChar letter, int run, const QDateTime& v, bool afterHour)
{
    const QDate d = v.date();
    const QTime t = v.time();
    switch (letter.toLatin1()) {
    case 'y':
        return run <= 2 ? QString::asprintf("%02d", d.year() % 100) : QString::number(d.year());
    case 'm':
        if (afterHour && run <= 2)
            return twoDigits(t.minute(), run);
        if (run >= 4)
            return brazil().monthName(d.month(), QLocale::LongFormat);
        return run == 3 ? brazil().monthName(d.month(), QLocale::ShortFormat) : twoDigits(d.month(), run);
    case 'd':
        if (run >= 5)
            return d.toString(QStringLiteral("dd/MM/yyyy"));
        if (run == 4)
            return brazil().dayName(d.dayOfWeek(), QLocale::LongFormat);
        return run == 3 ? brazil().dayName(d.dayOfWeek(), QLocale::ShortFormat) : twoDigits(d.day(), run);
    case 'h':
        return twoDigits(t.hour(), run);
    case 'n':
        return twoDigits(t.minute(), run);
    case 's':
        return twoDigits(t.second(), run);
    case 'z':
        return run >= 3 ? QString::asprintf("%03d", t.msec()) : QString::number(t.msec());
    case 't':
        return t.toString(run >= 2 ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
    case 'c':
        return formatDateTime({}, v);
    }
    return QString(run, letter);
}

} // namespace

QString formatDateTime(const QString& format, const QDateTime& value)
{
    if (!value.isValid())
        return {};
    if (format.trimmed().isEmpty()) {
        const QString date = value.date().toString(QStringLiteral("dd/MM/yyyy"));
        return value.time() == QTime(0, 0) ? date : date + value.time().toString(QStringLiteral(" hh:mm:ss"));
    }
    static const QString letters = QStringLiteral("ymdhnsztc");
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const QChar letter = c.toLower();
        if (!letters.contains(letter)) {
            out += c;
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == letter)
            ++run;
        out += dateToken(letter, run, value, afterHour);
        afterHour = letter == u'h';
        i += run;
    }
    return out;
}

QString formatValue(const QVariant& value, const QString& format)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return formatDateTime(format, QDateTime(value.toDate(), QTime(0, 0)));
    case QMetaType::QDateTime:
        return formatDateTime(format, value.toDateTime());
    case QMetaType::QTime:
        return formatDateTime(format.isEmpty() ? QStringLiteral("hh:nn:ss") : format,
                              QDateTime(QDate(1899, 12, 30), value.toTime()));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::Long:
        return formatFloat(format, value.toDouble());
    default:
        return value.toString();
    }
}

} // namespace korva::report
