/*
 * Helpers the integration tests share: one empties the three integration tables through the admin
 * session, one opens the planner's login and switches it to the korva_user role, and one builds
 * connection parameters for company 1 with a chosen total limit.
 */
#include "tests/integration/integracao_teste.h"

namespace korva::test {

void limpaIntegracao(PGconn* admin)
{
    exec(admin, "delete from korva_mat.integracao_log");
    exec(admin, "delete from korva_mat.integracao_recurso");
    exec(admin, "delete from korva_mat.integracao_api");
}

std::unique_ptr<korva::db::Connection> sessaoDoPlanejador()
{
    auto sessao = korva::db::Connection::open(TestDatabase::instance().conninfo(TestDatabase::planner()));
    sessao->exec("set role korva_user");
    return sessao;
}

korva::integration::ParametrosConexao parametrosDeTeste(const std::string& usuario, std::chrono::milliseconds total)
{
    korva::integration::ParametrosConexao p{TestDatabase::instance().conninfo(usuario), 1, {}};
    p.limites.total = total;
    return p;
}

} // namespace korva::test
