/*
 * Formats every number and date a report prints under one fixed Brazilian Portuguese locale, by
 * handing the work to the shared core formatters. formatValue picks the formatter by the value's
 * type: dates and times go to the date formatter, numeric types to the float formatter, booleans
 * become Sim or Não, and anything else prints through its own string conversion.
 */
#include "framework/report/format.h"

#include "core/displayformat.h"

#include <QLocale>

namespace korva::report {
namespace {

// The reports print with Brazilian separators and names whatever the
// machine's locale, as the old layouts did.
const QLocale& brazil()
{
    // Function-local static, built once on first use and shared by every call.
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

} // namespace

QString formatFloat(const QString& format, double value)
{
    return core::formatFloat(format, value, brazil());
}

QString formatDateTime(const QString& format, const QDateTime& value)
{
    return core::formatDateTime(format, value, brazil());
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
        // A bare time gets a time-only default format when none is given, and is set on the date
        // 1899-12-30.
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
