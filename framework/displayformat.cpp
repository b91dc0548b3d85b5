/*
 * Wraps core::DisplayFormat for grid cells. text() chooses by field type between the number path,
 * the date-time path and the dataset's own display text, and formatFloat builds a throwaway format
 * for a single value. A null or invalid value gives an empty string before any format is
 * consulted.
 */
#include "framework/displayformat.h"

namespace korva::framework {

DisplayFormat::DisplayFormat(const QString& format) : format_(format) {}

QString DisplayFormat::formatNumber(double value, const QLocale& locale) const
{
    // Without a number format the grid shows what the dataset shows.
    if (!format_.hasNumberSections())
        return db::displayText(value, db::FieldType::Float);
    return format_.formatNumber(value, locale);
}

QString DisplayFormat::formatDateTime(const QDateTime& value) const
{
    // Unlike text(), this always formats in the default locale, whatever locale the caller uses
    // for numbers.
    return format_.formatDateTime(value, QLocale());
}

QString DisplayFormat::text(const QVariant& value, db::FieldType type, const QLocale& locale) const
{
    if (value.isNull() || !value.isValid())
        return {};
    if (isEmpty())
        return db::displayText(value, type);
    switch (type) {
    case db::FieldType::Float:
        return formatNumber(value.toDouble(), locale);
    case db::FieldType::Date:
        // A date is formatted as midnight of that day, so a format with time sections shows 00:00.
        return format_.formatDateTime(value.toDate().startOfDay(), locale);
    case db::FieldType::DateTime:
        return format_.formatDateTime(value.toDateTime(), locale);
    case db::FieldType::Time:
        // A time is a date-time on the old runtime's day zero.
        return format_.formatDateTime(QDateTime(QDate(1899, 12, 30), value.toTime()), locale);
    default:
        return db::displayText(value, type);
    }
}

QString DisplayFormat::excelFormat() const
{
    return format_.excelFormat();
}

QString formatFloat(const QString& format, double value, const QLocale& locale)
{
    return DisplayFormat(format).formatNumber(value, locale);
}

} // namespace korva::framework
