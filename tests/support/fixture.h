#pragma once

#include "tests/support/testdb.h"

#include <string>

namespace korva::test {

// Creates the few rows a test case needs, with sensible defaults, through a
// superuser connection. Keys of reference tables come from a counter kept in
// the database, so several builders on one database never collide.
class Fixture {
public:
    explicit Fixture(PGconn* admin) : admin_(admin) {}

    double company(const std::string& name = "Frigorífico de Teste");
    // A production line of the company; the process type is one of D M T E I B.
    double line(double company, const std::string& tipoProcesso = "D", const std::string& descricao = "Linha de Teste");
    double family(const std::string& tipoProcesso = "D");
    double product(const std::string& descricao = "Produto de Teste");
    // An order on the line, key from its sequence; date "YYYY-MM-DD" or empty for a generic order.
    double order(double line, const std::string& dataProgramacao = "", const std::string& situacao = "A");

    // The user (a login role) may work in the company / plan on the line.
    void permitCompany(const std::string& role, double company);
    void assignLine(const std::string& role, double line);

private:
    double nextKey();
    PGconn* admin_;
};

std::string num(double v);

// Loads the demo plant into the test database (the run command's own data)
// and lets the planner work in every company and on every active line of it.
// Throws when the load fails.
void loadDemo(PGconn* admin, const std::string& planner);

} // namespace korva::test
