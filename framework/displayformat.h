#pragma once

#include "db/dataset.h"

#include <QLocale>
#include <QString>
#include <QVariant>

namespace korva::framework {

// A display format as the screens were designed with it: numbers in the
// component library's notation ("#,0.000", ",0", "0.00;-0.00", "Total:,0"),
// dates and times in its date notation ("dd/mm/yyyy", "dd/mm/yyyy hh:nn").
// Parsed once, applied to every cell of a column.
class DisplayFormat {
public:
    DisplayFormat() = default;
    explicit DisplayFormat(const QString& format);

    bool isEmpty() const { return source_.isEmpty(); }
    const QString& source() const { return source_; }

    // A number in the locale's separators; halves away from zero after the
    // value is taken to 15 significant digits, as the old runtime did.
    QString formatNumber(double value, const QLocale& locale = QLocale()) const;
    QString formatDateTime(const QDateTime& value) const;
    // A field value as the grid shows it: empty for null, the shared
    // display texts when there is no format.
    QString text(const QVariant& value, db::FieldType type, const QLocale& locale = QLocale()) const;

    // The same format as a spreadsheet number format ("#,##0.000").
    QString excelFormat() const;

private:
    struct Section {
        QString prefix, suffix;
        int minInteger = 0;
        bool grouping = false;
        int minDecimals = 0, maxDecimals = 0;
        bool empty = false; // "0.00;;0": the positive section stands in
    };
    static Section parseSection(const QString& text);
    QString applySection(const Section& section, const QString& digits, const QLocale& locale) const;

    QString source_;
    std::vector<Section> sections_;
};

// One-off helpers over DisplayFormat.
QString formatFloat(const QString& format, double value, const QLocale& locale = QLocale());
QString excelNumberFormat(const QString& format);
// A date format of the component library in Qt's notation ("dd/mm/yyyy hh:nn" → "dd/MM/yyyy HH:mm").
QString qtDateFormat(const QString& format);

} // namespace korva::framework
