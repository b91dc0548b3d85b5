#pragma once

#include "core/displayformat.h"
#include "db/dataset.h"

#include <QLocale>
#include <QString>
#include <QVariant>

namespace korva::framework {

// A display format as the screens were designed with it: numbers in the
// component library's notation ("#,0.000", ",0", "0.00;-0.00", "Total:,0"),
// dates and times in its date notation ("dd/mm/yyyy", "dd/mm/yyyy hh:nn").
// Parsed once, applied to every cell of a column. The engine is
// core::DisplayFormat, shared with the reports; what is the grid's own is
// the text without a format, which is the dataset's display text.
class DisplayFormat {
public:
    DisplayFormat() = default;
    explicit DisplayFormat(const QString& format);

    bool isEmpty() const { return format_.source().isEmpty(); }
    const QString& source() const { return format_.source(); }

    // A number in the locale's separators; halves away from zero after the
    // value is taken to 15 significant digits, as the old runtime did.
    QString formatNumber(double value, const QLocale& locale = QLocale()) const;
    // Day and month names in the default locale.
    QString formatDateTime(const QDateTime& value) const;
    // A field value as the grid shows it: empty for null, the shared
    // display texts when there is no format.
    QString text(const QVariant& value, db::FieldType type, const QLocale& locale = QLocale()) const;

    // The same format as a spreadsheet number format ("#,##0.000").
    QString excelFormat() const;

private:
    core::DisplayFormat format_;
};

// One-off helpers over DisplayFormat.
QString formatFloat(const QString& format, double value, const QLocale& locale = QLocale());
using core::excelNumberFormat;
// A date format of the component library in Qt's notation ("dd/mm/yyyy hh:nn" → "dd/MM/yyyy HH:mm").
using core::qtDateFormat;

} // namespace korva::framework
