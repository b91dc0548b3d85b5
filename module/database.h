#pragma once

#include "db/connection.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace korva::db {
class Dataset;
}

namespace korva::module {

// The module's database component: an alias, a parameter list of
// "NAME=VALUE" lines and one connection, either the host's (adopted, never
// closed by us) or one of its own opened from the parameter list.
class Database {
public:
    explicit Database(QString alias = QStringLiteral("Data_Base"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& databaseName() const { return alias_; }

    const QStringList& params() const { return params_; }
    void setParams(QStringList lines) { params_ = std::move(lines); }
    // Replaces the list by the lines of text.
    void setParamsText(const QString& text);
    // The value of NAME (any case); empty when the list lacks it.
    QString paramValue(const QString& name) const;

    bool connected() const { return connection_ != nullptr; }
    // The host's handle when running on it; null otherwise.
    const PGconn* adoptedHandle() const;
    // Runs on the host's session from now on; AfterConnect does not run,
    // the host prepared its session itself.
    void connectWith(PGconn* handle);
    // Opens a connection of its own from "SERVER NAME" (a libpq connection
    // string), "USER NAME" and "PASSWORD", then runs AfterConnect. Throws
    // DbError when the server refuses.
    void connectOwn();
    // Closes the open datasets and lets go of the connection.
    void close();

    // The connection the statements run on; connects by itself from the
    // parameter list when nobody connected it yet.
    korva::db::Connection& connection();

    // A second connection of the same user in autocommit, opened on first
    // use from the parameter list (with the host's password when running on
    // the host's session): what commits on its own while the session's
    // transaction is open (the audit entry). Null when it cannot be opened.
    korva::db::Connection* autonomousConnection();

    // Datasets closed with the connection.
    void track(korva::db::Dataset& dataset);
    void closeDatasets();

    // Prepares a session that the module opened itself.
    std::function<void(Database&)> AfterConnect;

private:
    QString alias_;
    QStringList params_;
    std::unique_ptr<korva::db::Connection> connection_;
    std::unique_ptr<korva::db::Connection> autonomous_;
    std::vector<QPointer<korva::db::Dataset>> datasets_;
};

// The libpq connection string for the parameter list: the server's
// connection string followed by user and password, quoted for libpq. The
// password is the adopted handle's (PQpass) when there is one, else the
// list's "PASSWORD".
std::string connectionString(const Database& database);
// A value as a libpq keyword value: in single quotes, quotes and
// backslashes escaped.
std::string conninfoValue(const QString& value);

} // namespace korva::module
