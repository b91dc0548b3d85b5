#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korva::report {

// Display formats as the Delphi reports wrote them, with Brazilian
// separators (1.234,500), so that the old layouts' format strings carry over.
// The engine is core::DisplayFormat, the one the grids use too.

// FormatFloat: up to three sections "positive;negative;zero"; '0' a digit
// always shown, '#' a digit shown when significant, ',' in the integer part
// groups thousands, '.' the decimal point; quoted text and other characters
// are copied. Halves round away from zero. An empty format gives the plain
// number with a decimal comma and no grouping.
QString formatFloat(const QString& format, double value);

// FormatDateTime: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour),
// yy yyyy, h hh, n nn, s ss, zzz; quoted text is copied. An empty format
// gives "dd/mm/yyyy", with " hh:nn:ss" when the time is not midnight.
QString formatDateTime(const QString& format, const QDateTime& value);

// A value as a report prints it: dates through formatDateTime, numbers
// through formatFloat, texts as they are, null as empty.
QString formatValue(const QVariant& value, const QString& format = {});

} // namespace korva::report
