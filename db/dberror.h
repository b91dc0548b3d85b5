#pragma once

#include <stdexcept>
#include <string>

namespace korva::db {

// A statement the server refused. what() is the server's full text ("ERROR:  ..."),
// which the error dialog hands to the database for the user's message.
class DbError : public std::runtime_error {
public:
    DbError(std::string sqlstate, std::string primary, const std::string& full, std::string detail = {})
        : std::runtime_error(full), sqlstate_(std::move(sqlstate)), primary_(std::move(primary)),
          detail_(std::move(detail)) {}

    const std::string& sqlstate() const { return sqlstate_; }
    // The message alone, without severity, detail or context.
    const std::string& primary() const { return primary_; }
    const std::string& detail() const { return detail_; }

private:
    std::string sqlstate_, primary_, detail_;
};

// The session is gone (server restarted, backend killed, network down).
// what() keeps the client library's own text for the log; the user is told
// in plain words without asking the database, which is out of reach.
class ConnectionLost : public DbError {
public:
    using DbError::DbError;
};

// A modify or delete of an update object touched no row (or more than one):
// the row changed or went since it was read. Nothing of the sequence stays.
class StaleRecord : public std::runtime_error {
public:
    StaleRecord() : std::runtime_error(message()) {}
    static const char* message()
    {
        return "Registro alterado ou excluído por outro usuário. Atualize a tela e tente novamente.";
    }
};

// Misuse of a dataset or query (wrong state, unknown field...): a programming
// error, reported like the component library did.
class DatasetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value the user gave that its field cannot take (no number, a fraction
// in a whole-number field, out of the column's range, too long, a NUL
// byte). The text names the field and is the user's message as it is.
class InvalidValue : public DatasetError {
public:
    using DatasetError::DatasetError;
};

} // namespace korva::db
