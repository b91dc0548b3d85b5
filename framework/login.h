#pragma once

#include <QString>

namespace korva::db {
class Connection;
}

namespace korva::framework {

// Whether the user name and password open a session of their own on the
// server and database of sessao: a second connection, closed at once, that
// only counts when the server really asked for the password. The name is
// the application's (upper case) and logs in as its role (lower case); the
// password is taken as typed. An empty name or password fails without
// connecting. Never throws; the password goes nowhere but to the server.
bool provaCredenciais(db::Connection& sessao, const QString& usuario, const QString& senha);

} // namespace korva::framework
