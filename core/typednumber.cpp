/*
 * Parses number text by the locale's own separators. A pattern built from the decimal point and
 * group separator splits the sign, integer and fraction. These are rebuilt into a canonical
 * "-digits.digits" string, which std::from_chars converts independently of any locale.
 */
#include "core/typednumber.h"

#include <QRegularExpression>

#include <charconv>

namespace korva::core {

std::optional<double> typedNumber(const QString& text, const QLocale& locale)
{
    const QString decimal = locale.decimalPoint();
    QString group = locale.groupSeparator();
    // Locales that group with a (narrow) no-break space take a plain one too.
    const bool espaco = group.size() == 1 && group.at(0).isSpace();
    // A group separator that is a single whitespace character accepts a plain space, a no-break
    // space or a narrow no-break space alike.
    const QString grupo = espaco ? QStringLiteral("[ \\x{00A0}\\x{202F}]") : QRegularExpression::escape(group);
    // Under pt_BR "-1.234,5" captures "-", "1.234" and "5"; the integer part may also be plain
    // digits or empty.
    const QRegularExpression forma(
        QStringLiteral("^([+-]?)(\\d+|\\d{1,3}(?:%1\\d{3})+|)(?:%2(\\d+))?$").arg(grupo, QRegularExpression::escape(decimal)));
    const QRegularExpressionMatch m = forma.match(text.trimmed());
    // A lone sign or lone decimal separator matches the pattern with both parts empty, so it is
    // rejected here.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    QString inteiro = m.captured(2);
    inteiro.remove(QRegularExpression(QStringLiteral("\\D")));
    // "-1.234,5" becomes "-1234.5" and ",5" becomes "0.5"; a "+" sign is dropped.
    const std::string canonical = (m.captured(1) == QLatin1String("-") ? "-" : "")
                                  + (inteiro.isEmpty() ? std::string("0") : inteiro.toStdString())
                                  + (m.captured(3).isEmpty() ? std::string() : "." + m.captured(3).toStdString());
    double value = 0;
    const auto r = std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    // Rejects what from_chars cannot convert, such as an out-of-range value, or a string it does
    // not consume in full.
    if (r.ec != std::errc() || r.ptr != canonical.data() + canonical.size())
        return std::nullopt;
    return value;
}

} // namespace korva::core
