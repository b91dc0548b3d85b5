/*
 * Inserts test rows through an admin connection. Each builder takes a key from nextKey, inserts
 * one row with fixed defaults and returns the key. The exception is order, whose key comes from
 * the table's own sequence and whose company is copied from the line. permitCompany and assignLine
 * write the user-link tables with the role name upper-cased. loadDemo runs the database script's
 * demo command against the test database. It then uses a Fixture to link the planner to every
 * active line and every company.
 */
#include "tests/support/fixture.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace korva::test {

std::string num(double v)
{
    // Fifteen significant digits in 'g' form print whole keys with no fraction: 1000.0 becomes
    // "1000", the text every key is bound with.
    return QString::number(v, 'g', 15).toStdString();
}

void loadDemo(PGconn* admin, const std::string& planner)
{
    const char* fonte = std::getenv("KORVA_SOURCE_DIR");
    if (!fonte)
        throw std::runtime_error("KORVA_SOURCE_DIR is not set");
    // The conninfo holds spaces, so it is single-quoted for the shell; the script's output is
    // discarded, and a nonzero exit throws.
    const std::string comando = std::string("bash ") + fonte + "/database/korva-db demo '"
                                + TestDatabase::instance().conninfo("postgres") + "' >/dev/null";
    if (std::system(comando.c_str()) != 0)
        throw std::runtime_error("the demo plant did not load");
    Fixture fx(admin);
    auto linhas = exec(admin, "select id_linha_producao from korva_pcp.linha_producao where ativa = 1");
    for (int r = 0; r < PQntuples(linhas.get()); ++r)
        fx.assignLine(planner, std::stod(PQgetvalue(linhas.get(), r, 0)));
    auto empresas = exec(admin, "select codigo_empresa from korva_fis.empresa order by 1");
    for (int r = 0; r < PQntuples(empresas.get()); ++r)
        fx.permitCompany(planner, std::stod(PQgetvalue(empresas.get(), r, 0)));
}

namespace {

std::string upper(std::string s)
{
    // The unsigned char parameter keeps toupper defined for bytes above 127, such as the UTF-8
    // bytes of accented names.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

} // namespace

double Fixture::nextKey()
{
    // The sequence is created on first use and starts at 1000.
    exec(admin_, "create sequence if not exists public.fixture_key start 1000");
    return std::stod(*scalar(admin_, "select nextval('public.fixture_key')"));
}

double Fixture::company(const std::string& name)
{
    const double code = nextKey();
    exec(admin_, "insert into korva_fis.empresa (codigo_empresa, razao_social, uf, sif) values ($1, $2, 'SP', 1234)",
         {num(code), name});
    return code;
}

double Fixture::line(double company, const std::string& tipoProcesso, const std::string& descricao)
{
    const double id = nextKey();
    exec(admin_,
         "insert into korva_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo,"
         " utiliza_turno_producao, operacao_producao, operacao_reprocesso, operacao_reclassificacao,"
         " possui_etapas_producao) values ($1, $2, $3, 1, $4, 0, 1, 1, 1, 0)",
         {num(id), num(company), descricao, tipoProcesso});
    return id;
}

double Fixture::family(const std::string& tipoProcesso)
{
    const double id = nextKey();
    exec(admin_,
         "insert into korva_pcp.familia (id_familia, codigo_familia, descricao, peso_medio, rendimento_total, ativo,"
         " tipo_processo) values ($1, $2, 'Família de Teste', 120.5, 70, 1, $3)",
         {num(id), num(id), tipoProcesso});
    return id;
}

double Fixture::product(const std::string& descricao)
{
    const double id = nextKey();
    exec(admin_, "insert into korva_ven.produto (sequencial_produto, codigo_produto, descricao) values ($1, $2, $3)",
         {num(id), num(id), descricao});
    return id;
}

double Fixture::order(double line, const std::string& dataProgramacao, const std::string& situacao)
{
    // The insert selects from the line, so an unknown line inserts nothing and returns no row,
    // which gives an empty Value.
    auto id = scalar(admin_,
                     "insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, situacao, prioridade, origem,"
                     " operacao, data_programacao, quantidade, id_linha_producao, turno1, turno2, turno3, turno4,"
                     " ativa_entrada, ativa_saida, liberado)"
                     " select nextval('korva_pcp.sq_tabela_pcp'), l.codigo_empresa, $2, 1, 'P', 'P', $3::timestamp, 0,"
                     " l.id_linha_producao, 0, 0, 0, 0, 0, 0, 0"
                     " from korva_pcp.linha_producao l where l.id_linha_producao = $1"
                     " returning id_tabela_pcp",
                     {num(line), situacao, dataProgramacao.empty() ? Value() : Value(dataProgramacao)});
    if (!id)
        throw std::runtime_error("no line " + num(line));
    return std::stod(*id);
}

void Fixture::permitCompany(const std::string& role, double company)
{
    // "on conflict do nothing" lets the same company be permitted again, as loadDemo may do for a
    // planner already linked.
    exec(admin_, "insert into korva.usuario_empresa (usuario, codigo_empresa) values ($1, $2) on conflict do nothing",
         {upper(role), num(company)});
}

void Fixture::assignLine(const std::string& role, double line)
{
    exec(admin_, "insert into korva_pcp.usuario_linha_producao (id_linha_producao, usuario) values ($1, $2)",
         {num(line), upper(role)});
}

} // namespace korva::test
