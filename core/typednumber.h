#pragma once

#include <QLocale>
#include <QString>

#include <optional>

namespace korva::core {

// A number as the user typed it, read by the rules of the locale and nothing
// else: an optional sign, digits with the locale's group separator only
// between groups of three before the decimal separator, then the decimal
// separator and digits. Under pt_BR "1.500" is 1500, "1,5" is 1.5, and
// "1.50", "1,2,3" or letters are no number: nothing is guessed.
std::optional<double> typedNumber(const QString& text, const QLocale& locale = QLocale());

} // namespace korva::core
