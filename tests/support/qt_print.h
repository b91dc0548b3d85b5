/*
 * Gives googletest PrintTo overloads, so failures print a QString in quotes, a QVariant as
 * type(value), a QStringList joined by " | " and a QDate as dd/MM/yyyy.
 */
#pragma once

// Failures show Qt's values as text, not as bytes.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QVariant& value, std::ostream* out)
{
    *out << value.typeName() << "(" << value.toString().toStdString() << ")";
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(" | ")).toStdString() << ']';
}
inline void PrintTo(const QDate& date, std::ostream* out)
{
    *out << date.toString(QStringLiteral("dd/MM/yyyy")).toStdString();
}
