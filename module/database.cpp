/*
 * Holds the module's one database connection, either adopted from the host or opened from
 * "NAME=VALUE" parameters, plus a second autocommit connection and the datasets to close along
 * with them. connectOwn and autonomousConnection both build their libpq string through
 * connectionString. The destructor and each new connection go through close, so tracked datasets
 * are closed before the connection under them goes.
 */
#include "module/database.h"

#include "db/dataset.h"

#include <utility>

namespace korva::module {

Database::Database(QString alias) : alias_(std::move(alias)) {}

Database::~Database()
{
    close();
}

void Database::setParamsText(const QString& text)
{
    // Splitting on \n and then chopping a trailing \r accepts both line ends: "A=1\r\nB=2" gives
    // "A=1" and "B=2".
    params_ = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : params_)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
}

QString Database::paramValue(const QString& name) const
{
    // The first line starting with "NAME=", in any case, wins: for "USER NAME", the line "user
    // name=x" yields "x".
    const QString prefix = name + QLatin1Char('=');
    for (const QString& line : params_)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    return {};
}

void Database::connectWith(PGconn* handle)
{
    // The new connection is made before the old one is closed, so a throwing adopt or open leaves
    // the current connection in place.
    auto adopted = korva::db::Connection::adopt(handle);
    close();
    connection_ = std::move(adopted);
}

void Database::connectOwn()
{
    auto own = korva::db::Connection::open(connectionString(*this));
    close();
    connection_ = std::move(own);
    if (AfterConnect)
        AfterConnect(*this);
}

void Database::close()
{
    closeDatasets();
    connection_.reset();
    autonomous_.reset();
}

korva::db::Connection* Database::autonomousConnection()
{
    // A failed open or role change leaves autonomous_ empty and returns null, so the next call
    // tries again.
    if (!autonomous_) {
        try {
            auto own = korva::db::Connection::open(connectionString(*this));
            own->exec("set role korva_user");
            autonomous_ = std::move(own);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    return autonomous_.get();
}

const PGconn* Database::adoptedHandle() const
{
    return connection_ && !connection_->ownsHandle() ? connection_->handle() : nullptr;
}

korva::db::Connection& Database::connection()
{
    if (!connection_)
        connectOwn();
    return *connection_;
}

void Database::track(korva::db::Dataset& dataset)
{
    datasets_.emplace_back(&dataset);
}

void Database::closeDatasets()
{
    // Destroyed datasets leave null pointers behind; dropping them first means the loop only
    // touches live ones.
    std::erase_if(datasets_, [](const QPointer<korva::db::Dataset>& ds) { return ds.isNull(); });
    for (const auto& ds : datasets_)
        if (ds->active())
            ds->close();
}

std::string conninfoValue(const QString& value)
{
    std::string quoted = "'";
    // toStdString gives UTF-8, and a backslash goes before each quote and backslash, so it's
    // becomes 'it\'s'.
    for (char c : value.toStdString()) {
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

std::string connectionString(const Database& database)
{
    std::string conninfo = database.paramValue(QStringLiteral("SERVER NAME")).toStdString();
    const QString user = database.paramValue(QStringLiteral("USER NAME"));
    if (!user.isEmpty())
        conninfo += " user=" + conninfoValue(user);
    // The host's session already proved who we are: its password, however
    // libpq got it (the environment, a password file), serves the second
    // session too, so the host need not leave it in the session table.
    // The password goes to libpq inside the string and nowhere else.
    QString password;
    if (const PGconn* adopted = database.adoptedHandle()) {
        if (const char* own = PQpass(adopted))
            password = QString::fromUtf8(own);
    } else {
        password = database.paramValue(QStringLiteral("PASSWORD"));
    }
    if (!password.isEmpty())
        conninfo += " password=" + conninfoValue(password);
    return conninfo;
}

} // namespace korva::module
