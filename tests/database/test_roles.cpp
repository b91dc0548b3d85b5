// The module runs as a planner: it reads the business data, writes only what
// the screens write, and can never change the schema.
#include "tests/support/fixture.h"

#include <gtest/gtest.h>

using namespace korva::test;

namespace {

// Each test opens two connections to the shared test database, an admin one for setup and one as
// the planner role, plus a fixture that builds its rows through the admin connection.
class PlannerRole : public ::testing::Test {
protected:
    TestDatabase& db = TestDatabase::instance();
    PgConnPtr admin = db.connect();
    PgConnPtr planner = db.connect(TestDatabase::planner());
    Fixture fx{admin.get()};

    // Runs the statement as the planner and returns the SQLSTATE of the SqlError it raises, or
    // "succeeded"; any other exception propagates.
    std::string failureState(const std::string& sql)
    {
        try {
            exec(planner.get(), sql);
        } catch (const SqlError& e) {
            return e.sqlstate;
        }
        return "succeeded";
    }
};

} // namespace

TEST_F(PlannerRole, CannotChangeTheSchema)
{
    const char* statements[] = {
        "create table korva_pcp.intrusa (x int)",
        "alter table korva_pcp.tabela_pcp add column intrusa int",
        "drop table korva_pcp.item_tabela_pcp",
        "create or replace function pkg_korva.get_empresa() returns numeric language sql as 'select 1::numeric'",
        "alter table korva.korva_session disable row level security",
        "drop policy korva_session_propria on korva.korva_session",
        "truncate korva_pcp.tabela_pcp",
        "create schema intrusa",
    };
    // 42501 is PostgreSQL's insufficient_privilege, so each statement must fail for lack of rights
    // and not for any other error.
    for (const char* sql : statements)
        EXPECT_EQ(failureState(sql), "42501") << sql;
}

TEST_F(PlannerRole, IsNeitherSuperuserNorOwner)
{
    // The planner must not bypass checks as superuser, own any table or belong to the owner role.
    EXPECT_EQ(*scalar(planner.get(), "select rolsuper::text from pg_roles where rolname = current_user"), "false");
    EXPECT_EQ(*scalar(planner.get(), "select count(*) from pg_tables where tableowner = current_user"), "0");
    EXPECT_EQ(*scalar(planner.get(), "select pg_has_role('korva_owner', 'member')::text"), "false");
}

TEST_F(PlannerRole, ReadsEveryBusinessTableButNotTheAuditLog)
{
    auto tables = exec(admin.get(),
                       "select format('%I.%I', table_schema, table_name) from information_schema.tables"
                       " where table_schema like 'korva%' order by 1");
    // The lower bound keeps the loop from passing trivially when the catalogue query finds few or
    // no tables.
    ASSERT_GT(PQntuples(tables.get()), 120);
    for (int i = 0; i < PQntuples(tables.get()); ++i) {
        const std::string name = PQgetvalue(tables.get(), i, 0);
        // The audit trail is written by the module and read only by auditors;
        // the integration console holds a password no planner reads.
        const bool auditLog = name == "korva.log_korva";
        const bool secrets = name == "korva_mat.integracao_api";
        // limit 0 checks only the select privilege without reading any rows.
        EXPECT_EQ(failureState("select * from " + name + " limit 0"), auditLog || secrets ? "42501" : "succeeded")
            << name;
    }
}

TEST_F(PlannerRole, ReadsTheIntegrationConsoleButNeverItsPassword)
{
    EXPECT_EQ(failureState("select id_integracao_api, nome, url, usuario from korva_mat.integracao_api"), "succeeded");
    // Column privileges refuse senha wherever it is named, even in a where clause, while the other
    // columns read.
    EXPECT_EQ(failureState("select senha from korva_mat.integracao_api"), "42501");
    EXPECT_EQ(failureState("select count(*) from korva_mat.integracao_api where senha is not null"), "42501");
    // The procedure a resource names runs in the planner's session.
    EXPECT_EQ(failureState("update korva_mat.integracao_recurso set stored_procedure = 'public.outra'"), "42501");
    // Only the progress columns are writable; this update has no where clause and touches every
    // resource row.
    EXPECT_EQ(failureState("update korva_mat.integracao_recurso set ponteiro_integracao = localtimestamp(0),"
                           " ultima_mensagem = 'ok'"),
              "succeeded");
}

TEST_F(PlannerRole, WritesOrdersButOnlyReadsTheirSettings)
{
    const double company = fx.company();
    const double line = fx.line(company);
    // Settings tables such as lines, companies and the hours history refuse writes, while orders
    // below accept insert, update and delete.
    EXPECT_EQ(failureState("update korva_pcp.linha_producao set ativa = 0"), "42501");
    EXPECT_EQ(failureState("delete from korva_fis.empresa"), "42501");
    EXPECT_EQ(failureState("insert into korva_pcp.historico_horas_tabela_pcp (id_tabela_pcp) values (1)"), "42501");

    // Drawing the key from the order sequence shows the planner may call nextval on it.
    auto id = scalar(planner.get(), "select nextval('korva_pcp.sq_tabela_pcp')");
    ASSERT_TRUE(id);
    exec(planner.get(),
         "insert into korva_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, situacao, prioridade, origem, operacao,"
         " data_programacao, quantidade, id_linha_producao, turno1, turno2, turno3, turno4, ativa_entrada,"
         " ativa_saida, liberado) values ($1, $2, 'A', 1, 'P', 'P', localtimestamp(0)::date, 0, $3, 0, 0, 0, 0, 0, 0, 0)",
         {*id, num(company), num(line)});
    // The opening time is the server's, filled when the row is inserted.
    EXPECT_EQ(*scalar(planner.get(),
                      "select (abs(extract(epoch from data_abertura - localtimestamp(0))) < 5)::text"
                      " from korva_pcp.tabela_pcp where id_tabela_pcp = $1", {*id}),
              "true");
    // Update and delete on the planner's own row complete its write rights and leave no order
    // behind.
    exec(planner.get(), "update korva_pcp.tabela_pcp set descricao = 'ALTERADA' where id_tabela_pcp = $1", {*id});
    exec(planner.get(), "delete from korva_pcp.tabela_pcp where id_tabela_pcp = $1", {*id});
}

TEST_F(PlannerRole, AnOrderWithItemsCannotBeDeletedLeavingOrphans)
{
    const double company = fx.company();
    const double order = fx.order(fx.line(company), "2026-12-16");
    const double product = fx.product();
    // The admin inserts the item so that only the planner's delete is under test.
    exec(admin.get(), "insert into korva_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, codigo_empresa,"
                      " sequencial_produto) values (nextval('korva_pcp.sq_item_tabela_pcp'), $1, $2, $3)",
         {num(order), num(company), num(product)});
    // 23503 is foreign_key_violation: the item references the order, so the delete is rejected
    // instead of removing the item with it.
    EXPECT_EQ(failureState("delete from korva_pcp.tabela_pcp where id_tabela_pcp = " + num(order)), "23503");
}
