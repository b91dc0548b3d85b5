#pragma once

#include <libpq-fe.h>

#include <functional>
#include <string>

namespace korva::host {

// Why a connection string given on the command line is refused (it carries
// a password, or libpq cannot read it); empty when it may be used. The
// reason never quotes the string.
std::string conninfoRefusal(const std::string& conninfo);

// Connects with the string from the command line or the environment; the
// password, if any, comes from PGPASSWORD or a password file. The session
// is named korva-host unless the string names it.
PGconn* connectHost(const std::string& conninfo);

// Makes company the session's current company; false (with the server's
// reason on stderr) when the server refuses.
bool setCompany(PGconn* conn, const std::string& company);

// Hands the session to the module as the enterprise system does: writes
// the session parameters (server, user, company, language; never the
// password), calls dbSync, then removes whatever parameter rows are left.
// False when the rows could not be written or the module left them there,
// which is how a failed DBSync shows; either way no row of ours stays.
bool handOver(PGconn* conn, const std::string& company, const std::string& language,
              const std::function<void()>& dbSync);

// The parameter rows this session wrote and nobody took: removed, and
// counted (-1 when the delete failed).
int removeSessionParameters(PGconn* conn);

} // namespace korva::host
