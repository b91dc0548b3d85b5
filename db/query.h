#pragma once

#include "db/connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>
#include <vector>

namespace korva::db {

// Named parameters of a statement, in order of first appearance; names are
// case-insensitive. A parameter never given a value travels as NULL.
class Params {
public:
    QVariant& operator[](const QString& name);
    QVariant value(const QString& name) const;
    bool contains(const QString& name) const;
    const std::vector<std::pair<QString, QVariant>>& items() const { return items_; }
    void clear() { items_.clear(); }

private:
    std::vector<std::pair<QString, QVariant>> items_;
};

// SQL with :NAME (or :1) parameters rewritten to $1..$n. Literals, quoted
// names, comments (program tags and filter markers stay as they are), casts
// (::) and assignments (:=) are left alone.
struct TranslatedSql {
    std::string text;
    QStringList names; // names[i] is $(i+1), in upper case
};
TranslatedSql translateParameters(const QString& sql);

// A statement built line by line and run once or again: the module's
// run-time query object.
class Query {
public:
    explicit Query(Connection& connection) : connection_(&connection) {}

    QStringList& sql() { return sql_; }
    const QStringList& sql() const { return sql_; }
    void setSql(const QString& text) { sql_ = text.split(QLatin1Char('\n')); }
    Params& params() { return params_; }
    QVariant& param(const QString& name) { return params_[name]; }
    Connection& connection() const { return *connection_; }

    // Runs the statement; returns the number of rows it touched.
    long execSql();
    // Runs the statement and hands back its result.
    Result run();
    // Calls a stored procedure, "schema.routine", with the values in order.
    static void callProcedure(Connection& connection, const QString& routine, const std::vector<QVariant>& args);

private:
    Connection* connection_;
    QStringList sql_;
    Params params_;
};

// Binds a translated statement's parameters from a lookup by name.
template <class Lookup>
std::vector<QVariant> bindValues(const TranslatedSql& sql, Lookup&& lookup)
{
    std::vector<QVariant> values;
    values.reserve(size_t(sql.names.size()));
    for (const QString& name : sql.names)
        values.push_back(lookup(name));
    return values;
}

} // namespace korva::db
