#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <vector>

namespace korva::core {

// A display format in the notation the screens and reports were designed
// with. Numbers: up to three sections "positive;negative;zero"; '0' a digit
// always shown, '#' a digit shown when significant, ',' in the integer part
// groups thousands, '.' the decimal point; quoted text and the characters
// around the placeholders are copied ("#,0.000", "0.00;(0.00);'zero'",
// "Total:,0"). Dates and times: d dd ddd dddd ddddd, m mm mmm mmmm (minutes
// right after an hour), yy yyyy, h hh, n nn, s ss, zzz, t tt, c, am/pm
// ("dd/mm/yyyy hh:nn"). The grids and the reports share this one engine and
// differ only in the locale they pass and in what they show without a format.
class DisplayFormat {
public:
    DisplayFormat() = default;
    explicit DisplayFormat(const QString& format);

    const QString& source() const { return source_; }
    // False for an empty or blank format and for a date format.
    bool hasNumberSections() const { return !sections_.empty(); }

    // The number in the locale's separators; halves away from zero after the
    // value is taken to 15 significant digits, as the old runtime did. Without
    // number sections, the general number (generalNumber).
    QString formatNumber(double value, const QLocale& locale) const;
    // The date and time with the locale's day and month names; a blank format
    // reads as "c".
    QString formatDateTime(const QDateTime& value, const QLocale& locale) const;
    // The same format as a spreadsheet number format ("#,##0.000").
    QString excelFormat() const;

private:
    struct Section {
        QString prefix, suffix;
        bool placeholders = false; // without any, the section is its text alone
        int minInteger = 0;
        bool grouping = false;
        int minDecimals = 0, maxDecimals = 0;
        bool empty = false; // "0.00;;0": the positive section stands in
    };
    static Section parseSection(const QString& text);
    static QString applySection(const Section& section, const QString& digits, const QLocale& locale);

    QString source_;
    std::vector<Section> sections_;
};

// The old runtime's plain number: 15 significant digits, the locale's
// decimal point, no grouping.
QString generalNumber(double value, const QLocale& locale);

// One-off helpers over DisplayFormat.
QString formatFloat(const QString& format, double value, const QLocale& locale);
QString formatDateTime(const QString& format, const QDateTime& value, const QLocale& locale);
QString excelNumberFormat(const QString& format);
// A date format in Qt's notation ("dd/mm/yyyy hh:nn" → "dd/MM/yyyy HH:mm").
QString qtDateFormat(const QString& format);

} // namespace korva::core
