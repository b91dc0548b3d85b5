#pragma once

#include "bench/stats.h"
#include "db/connection.h"
#include "db/query.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <vector>

// The order list of the scheduling screen loaded three ways on the same
// statement and values: raw libpq with the result thrown away (the floor),
// the module's dataset, and Qt's PostgreSQL driver reading every value.
namespace korva::bench {

struct PgConnFecha {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using PgConnPtr = std::unique_ptr<PGconn, PgConnFecha>;

// Connects and makes company 1 the session's company, as the host does;
// exits with the server's message when it cannot.
PgConnPtr conecta(const QString& conninfo);
// Runs a statement with text values; throws std::runtime_error on failure.
std::string valor(PGconn* conn, const std::string& sql, const std::vector<std::string>& valores = {});

// One list as the screen opens it: its statement and parameters.
struct Lista {
    QString nome;
    double linha = 0;
    QString sql;
    db::Params params;
};

// The busiest line of the planner with the calendar's window around today,
// and the busiest industrialised line with the current month.
std::vector<Lista> listasDaTela(PGconn* conn);

struct Conexoes {
    PgConnPtr libpq;
    std::unique_ptr<db::Connection> nossa;
    QSqlDatabase qt;
};
Conexoes abreConexoes(const QString& conninfo);

struct ResultadoLista {
    QString nome;
    int linhas = 0;
    int colunas = 0;
    Resumo libpq, nossa, qt;
};
// Repetitions run the three ways in turns, so that a slower moment of the
// machine falls on all of them alike.
ResultadoLista medeLista(const Lista& lista, Conexoes& c, int repeticoes);

// The statement with $n turned into Qt's ? and the values in the order the
// placeholders appear (a parameter used twice is bound twice).
std::pair<QString, std::vector<QVariant>> paraQt(const db::TranslatedSql& sql, const std::vector<QVariant>& valores);

} // namespace korva::bench
