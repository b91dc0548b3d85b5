// What the integration tests share: an empty integration setup, the
// module's session as the planner's login has it, and the parameters the
// integration connection opens with.
#pragma once

#include "db/connection.h"
#include "integration/conexao.h"
#include "tests/support/testdb.h"

#include <chrono>
#include <memory>
#include <string>

namespace korva::test {

// No API, resource or log row: each case configures what it sends to.
void limpaIntegracao(PGconn* admin);
// The module's shared session: the planner's login in the planner role.
std::unique_ptr<korva::db::Connection> sessaoDoPlanejador();
// The planner's login (or the one given), company 1, and a total limit
// short enough for a test that waits on a silent endpoint.
korva::integration::ParametrosConexao parametrosDeTeste(
    const std::string& usuario = TestDatabase::planner(),
    std::chrono::milliseconds total = std::chrono::milliseconds(5000));

} // namespace korva::test
