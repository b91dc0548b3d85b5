// The shared routines against the real database.
#include "module/library.h"
#include "module/rotinas.h"
#include "tests/support/fixture.h"

#include <QSysInfo>

#include <gtest/gtest.h>

using namespace korva::module;
using namespace korva::test;
using korva::db::Connection;

namespace {

class Rotinas : public ::testing::Test {
protected:
    // The admin connection builds data and changes configuration; the routines under test run on
    // the planner's connection.
    PgConnPtr admin = TestDatabase::instance().connect();
    Fixture fx{admin.get()};
    PgConnPtr raw = TestDatabase::instance().connect(TestDatabase::planner());
    std::unique_ptr<Connection> conn = Connection::adopt(raw.get());

    // Returns the what() text of the std::exception that f throws, or "no failure" if it throws
    // none. Exceptions of other types pass through.
    std::string message(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no failure";
    }
};

} // namespace

TEST_F(Rotinas, SessionValuesComeFromTheDatabase)
{
    const double company = fx.company("Frigorífico Boa Vista");
    exec(admin.get(), "update korva_fis.empresa set logotipo = '\\x89504e47' where codigo_empresa = $1", {num(company)});
    fx.permitCompany(TestDatabase::planner(), company);
    conn->exec("call pkg_korva.set_empresa($1)", {company});
    EXPECT_EQ(RetornaEmpresa(*conn), int(company));
    // The company name comes back upper-cased.
    EXPECT_EQ(RetornaNomeEmpresa(*conn, company), "FRIGORÍFICO BOA VISTA");
    EXPECT_EQ(RetornaLogotipoEmpresa(*conn), QByteArray::fromHex("89504e47"));
    // The user is the connection's role name, upper-cased.
    EXPECT_EQ(RetornaUsuario(*conn), QString::fromStdString(TestDatabase::planner()).toUpper());
    EXPECT_GT(RetornaCodigoUsuario(*conn), 0);
    const auto server = *scalar(raw.get(), "select to_char(localtimestamp(0), 'YYYY-MM-DD')");
    // Only the date part is compared, so the two readings being a few seconds apart does not
    // matter.
    EXPECT_EQ(DataHoraServidor(*conn).date().toString(Qt::ISODate).toStdString(), server);
}

TEST_F(Rotinas, AllCompaniesNeedNoDatabaseAndAMissingLogoIsEmpty)
{
    conn->resetStats();
    // Company 0 and negative codes both mean "<Todas>", and the zero round-trip count shows that
    // no query was sent.
    EXPECT_EQ(RetornaNomeEmpresa(*conn, 0), "<Todas>");
    EXPECT_EQ(RetornaNomeEmpresa(*conn, -3), "<Todas>");
    EXPECT_EQ(conn->stats().roundTrips, 0);
    conn->exec("call pkg_korva.set_empresa(999999)");
    // A company with no row gives an empty logo rather than an error.
    EXPECT_TRUE(RetornaLogotipoEmpresa(*conn).isEmpty());
}

TEST_F(Rotinas, SequencesAreTrimmedAndUnknownOnesNamed)
{
    // The sequence name is trimmed and matched regardless of case, so both spellings draw from the
    // same sequence: a, then a + 1.
    const double a = ProximoValorSequencia(*conn, "  korva_pcp.sq_tabela_pcp  ");
    EXPECT_EQ(ProximoValorSequencia(*conn, "KORVA_PCP.SQ_TABELA_PCP"), a + 1);
    conn->startTransaction();
    // The unknown name is reported trimmed. Text that is not a sequence name is echoed verbatim in
    // the same message.
    EXPECT_EQ(message([&] { ProximoValorSequencia(*conn, " korva_pcp.sq_nao_existe "); }),
              "Sequence korva_pcp.sq_nao_existe não existe!");
    EXPECT_EQ(message([&] { ProximoValorSequencia(*conn, "x'; drop table korva_pcp.tabela_pcp; --"); }),
              "Sequence x'; drop table korva_pcp.tabela_pcp; -- não existe!");
    // The caller's transaction goes on.
    EXPECT_EQ(ProximoValorSequencia(*conn, "korva_pcp.sq_tabela_pcp"), a + 2);
    conn->commit();
}

TEST_F(Rotinas, InClauseValuesGoToTheColumnOfTheirType)
{
    // Key 11 is cleared first; key 99 shows that clearing touches only its own key.
    LimpaClausulaIn(*conn, 11);
    InsereClausulaIn(*conn, 11, 42.0);
    InsereClausulaIn(*conn, 11, 7);
    InsereClausulaIn(*conn, 11, QDate(2026, 12, 16));
    InsereClausulaIn(*conn, 11, QString("OP"));
    InsereClausulaIn(*conn, 99, 1.0);
    // A bool matches none of the number, date or text columns, so it is refused.
    EXPECT_EQ(message([&] { InsereClausulaIn(*conn, 11, true); }), "Tipo de dado inválido!");
    // Each row shows numero|data|caracter, with concat printing nulls as empty. Ascending order
    // puts nulls last, so the result is 7, 42, then the date row, then the text row.
    EXPECT_EQ(*scalar(raw.get(), "select string_agg(concat(numero, '|', to_char(data, 'DD/MM/YYYY'), '|', caracter), ','"
                                 " order by numero, data, caracter) from korva.clausula_in where chave = 11"),
              "7||,42||,|16/12/2026|,||OP");
    LimpaClausulaIn(*conn, 11);
    EXPECT_EQ(*scalar(raw.get(), "select count(*) from korva.clausula_in where chave = 11"), "0");
    EXPECT_EQ(*scalar(raw.get(), "select count(*) from korva.clausula_in where chave = 99"), "1");
}

TEST_F(Rotinas, ConfigurationAndLookups)
{
    exec(admin.get(), "delete from korva.config_korva");
    // With no configuration row, the value is null rather than an error.
    EXPECT_TRUE(LeConfiguracao(*conn, "utiliza_rendimento").isNull()) << "no configuration row";
    exec(admin.get(), "insert into korva.config_korva (utiliza_rendimento, versao_controle_estoque) values (null, 2)");
    // The column argument can be an expression, here a coalesce that turns the null into 0.
    EXPECT_EQ(LeConfiguracao(*conn, "coalesce(utiliza_rendimento,0)").toDouble(), 0);
    EXPECT_EQ(LeConfiguracao(*conn, "versao_controle_estoque").toDouble(), 2);

    const double company = fx.company("Frigorífico Lookup");
    const double line = fx.line(company, "D", "Desossa Lookup");
    const double order = fx.order(line, "2026-12-16");
    EXPECT_EQ(BuscaValor(*conn, "korva_pcp.linha_producao", "descricao", "id_linha_producao", line).toString(),
              "Desossa Lookup");
    // The extra condition 'ativa = 0' excludes this line, so the lookup finds nothing and returns
    // null.
    EXPECT_TRUE(BuscaValor(*conn, "korva_pcp.linha_producao", "descricao", "id_linha_producao", line, "ativa = 0").isNull());
    // A date key keeps its type.
    auto found = BuscaRegistro(*conn, "korva_pcp.tabela_pcp", "id_tabela_pcp, situacao, data_programacao",
                               "data_programacao", QDate(2026, 12, 16), "id_linha_producao = " + QString::number(line));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 3u);
    // Fields come back as text plus a type. The date key is formatted dd/MM/yyyy, and "A" is the
    // status the fixture gives a new order.
    EXPECT_EQ((*found)[0].texto, QString::number(order));
    EXPECT_EQ((*found)[1].texto, "A");
    EXPECT_EQ((*found)[2].tipo, korva::db::FieldType::DateTime);
    EXPECT_EQ((*found)[2].texto, "16/12/2026");
    // No row matches -1, so the lookup returns an empty result.
    EXPECT_FALSE(BuscaRegistro(*conn, "korva_pcp.tabela_pcp", "id_tabela_pcp", "id_tabela_pcp", -1.0));

    // An id with no layout row gives 0, the same as an inactive layout.
    EXPECT_EQ(LayoutAtivo(*conn, -1), 0);
    exec(admin.get(), "insert into korva_ven.layout_exp (id_layout_exp, ativo) values (9101, 1), (9102, 0)");
    EXPECT_EQ(LayoutAtivo(*conn, 9101), 1);
    EXPECT_EQ(LayoutAtivo(*conn, 9102), 0);
}

TEST_F(Rotinas, OutsideErpIsCalledThroughTheProcedureItsResourceNames)
{
    exec(admin.get(), "create table if not exists public.erp_recebido (documento text, operacao text, extra text)");
    exec(admin.get(), "grant insert on public.erp_recebido to korva_user");
    exec(admin.get(), "create or replace procedure public.erp_envia(p_doc text, p_op text)"
                      " language sql as $$ insert into public.erp_recebido values (p_doc, p_op, null) $$");
    exec(admin.get(), "create or replace procedure public.erp_reclassifica(p_doc text, p_op text, p_extra text)"
                      " language sql as $$ insert into public.erp_recebido values (p_doc, p_op, p_extra) $$");
    exec(admin.get(), "create or replace procedure public.erp_recusa(p_doc text, p_op text)"
                      " language plpgsql as $$ begin raise exception 'ERP recusou o documento %', p_doc; end $$");
    exec(admin.get(), "grant execute on procedure public.erp_envia, public.erp_reclassifica, public.erp_recusa to korva_user");
    exec(admin.get(), "insert into korva_mat.integracao_api (id_integracao_api, nome, url) values"
                      " (9201, 'Protheus ERP', 'http://127.0.0.1:9/'), (9202, 'Outra', 'http://127.0.0.1:9/'),"
                      " (9203, 'Webhooks (desligado)', '   ')");
    // Procedure names are stored with and without a schema. TENDAL holds a statement list rather
    // than a name, and ORDEMPRODUCAO has none.
    exec(admin.get(), "insert into korva_mat.integracao_recurso (id_integracao_recurso, id_integracao_api, nome_recurso,"
                      " stored_procedure) values"
                      " (1, 9201, 'DESOSSA', 'public.erp_envia'), (2, 9201, 'RECLASSIFICACAO', 'erp_reclassifica'),"
                      " (3, 9201, 'INDUSTRIALIZADO', 'public.erp_recusa'),"
                      " (4, 9201, 'TENDAL', 'public.erp_envia($1, $2); drop table korva_pcp.tabela_pcp; call public.erp_envia'),"
                      " (5, 9202, 'MIUDOS', 'public.erp_envia'), (6, 9203, 'ORDEMPRODUCAO', null)");
    EXPECT_TRUE(IntegracaoProtheusAtiva(*conn));
    // Lowercase API and resource names find the rows stored as 'Protheus ERP' and 'DESOSSA'.
    // MIUDOS belongs to API 9202, not to Protheus.
    EXPECT_TRUE(RecursoApiHabilitado(*conn, "protheus", "desossa"));
    EXPECT_FALSE(RecursoApiHabilitado(*conn, "protheus", "miudos"));
    // A blank address switches an API off, as no address does.
    EXPECT_FALSE(RecursoApiHabilitado(*conn, "webhooks", "ordemproducao"));

    QStringList shown;
    auto informar = [&shown](const QString& m) { shown << m; };
    // The "ri" prefix is dropped from the resource name. Operations 0, 2 and 1 reach the procedure
    // as I, D and U, as "123I,124D,125UOP" shows. The extra "OP" goes only to the three-parameter
    // procedure, which is found without a schema.
    EXPECT_EQ(ExecutaIntegracaoProtheus(*conn, "riDESOSSA", "123", 0, "", informar), 1);
    EXPECT_EQ(ExecutaIntegracaoProtheus(*conn, "riDESOSSA", "124", 2, "", informar), 1);
    EXPECT_EQ(ExecutaIntegracaoProtheus(*conn, "riRECLASSIFICACAO", "125", 1, "OP", informar), 1);
    // Successful calls return 1 and report nothing.
    EXPECT_TRUE(shown.isEmpty()) << shown.join("|").toStdString();
    EXPECT_EQ(*scalar(admin.get(), "select string_agg(concat(documento, operacao, extra), ',' order by documento)"
                                   " from public.erp_recebido"),
              "123I,124D,125UOP");

    // Failures return 0 and report through the callback instead of throwing.
    EXPECT_EQ(ExecutaIntegracaoProtheus(*conn, "riMIUDOS", "1", 0, "", informar), 0);
    EXPECT_EQ(ExecutaIntegracaoProtheus(*conn, "riINDUSTRIALIZADO", "9", 0, "", informar), 0);
    EXPECT_EQ(ExecutaIntegracaoProtheus(*conn, "riTENDAL", "1", 0, "", informar), 0);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0], "Recurso (MIUDOS) não lozalizado no Console de Integração. Por favor verifique.");
    EXPECT_EQ(shown[1], "ERP recusou o documento 9");
    EXPECT_TRUE(shown[2].startsWith("Procedimento ")) << shown[2].toStdString();
    // The statement list stored for TENDAL was not run: tabela_pcp still exists.
    EXPECT_EQ(*scalar(admin.get(), "select count(*) from pg_tables where tablename = 'tabela_pcp'"), "1");
}

TEST_F(Rotinas, AuditEntryIsWrittenOnlyWhenAskedAndSurvivesTheCallersRollback)
{
    auto count = [&] { return std::stoi(*scalar(admin.get(), "select count(*) from korva.log_korva where form = 'TESTE'")); };
    auto autonoma = Connection::open(TestDatabase::instance().conninfo(TestDatabase::planner()));
    // The middle member supplies a separate planner connection, which writes the entry when the
    // caller is inside a transaction.
    Auditoria a{conn.get(), [&] { return autonoma.get(); }, true};

    exec(admin.get(), "delete from korva.config_korva");
    GravaLogAuditoria(a, "sem configuração", "UPDATE", "TESTE");
    exec(admin.get(), "insert into korva.config_korva (ativa_log_auditoria) values (1)");
    // With ativa_log_auditoria = 1 nothing is written; entries appear only once it is 0.
    GravaLogAuditoria(a, "desligado", "UPDATE", "TESTE");
    exec(admin.get(), "update korva.config_korva set ativa_log_auditoria = 0");
    // With logging on but the last member false, no entry is written either.
    GravaLogAuditoria({conn.get(), a.autonoma, false}, "antes de uma tela de lista", "UPDATE", "TESTE");
    EXPECT_EQ(count(), 0);

    conn->startTransaction();
    conn->exec("insert into korva.clausula_in (chave, numero) values (5, 1)");
    // 2500 characters are stored as 2000. The entry goes through the separate connection, so it
    // survives the caller's rollback, and the caller's transaction stays open.
    GravaLogAuditoria(a, std::string(2500, 'x').c_str(), "FECHAR", "TESTE");
    EXPECT_TRUE(conn->inTransaction());
    conn->rollback();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(*scalar(admin.get(), "select concat(usuario, '|', action, '|', length(observacao)) from korva.log_korva"
                                   " where form = 'TESTE'"),
              QString::fromStdString(TestDatabase::planner()).toUpper().toStdString() + "|FECHAR|2000");

    // Without a transaction the session writes it; without any way to write, the caller still goes on.
    GravaLogAuditoria({conn.get(), {}, true}, "direto", "UPDATE", "TESTE");
    EXPECT_EQ(count(), 2);
    conn->startTransaction();
    // Inside a transaction with no separate connection, nothing is written, and the caller's
    // transaction can still run and commit.
    GravaLogAuditoria({conn.get(), {}, true}, "perdido", "UPDATE", "TESTE");
    conn->exec("select 1");
    conn->commit();
    EXPECT_EQ(count(), 2);
}

TEST_F(Rotinas, AuditEntryIsNotWrittenForTheSchemaOwner)
{
    // Creates the 'korva' role only if it is missing, so repeated runs do not fail.
    exec(admin.get(), "do $$ begin if not exists (select from pg_roles where rolname = 'korva') then"
                      " create role korva login in role korva_user; end if; end $$");
    exec(admin.get(), "delete from korva.config_korva");
    exec(admin.get(), "insert into korva.config_korva (ativa_log_auditoria) values (0)");
    auto ownerRaw = TestDatabase::instance().connect("korva");
    auto owner = Connection::adopt(ownerRaw.get());
    GravaLogAuditoria({owner.get(), {}, true}, "do dono", "UPDATE", "TESTE_DONO");
    GravaLogAuditoria({conn.get(), {}, true}, "do planejador", "UPDATE", "TESTE_DONO");
    // Only the planner's entry is stored; the 'korva' role's call writes nothing.
    EXPECT_EQ(*scalar(admin.get(), "select string_agg(observacao, ',') from korva.log_korva where form = 'TESTE_DONO'"),
              "do planejador");
}

TEST_F(Rotinas, RecordChangedComparesWhatWasRead)
{
    korva::db::Dataset ds(conn.get());
    ds.setSql("select 1::numeric id, 'Picanha'::varchar nome, null::bytea foto");
    ds.setCachedUpdates(true);
    // A null or closed dataset counts as unchanged.
    EXPECT_FALSE(RegistroAlterado(nullptr));
    EXPECT_FALSE(RegistroAlterado(&ds)) << "closed";
    ds.open();
    EXPECT_FALSE(RegistroAlterado(&ds));
    ds.edit();
    ds.fieldByName("NOME").setValue(QString("Picanha"));
    // Setting a field to the value it already had is not a change.
    EXPECT_FALSE(RegistroAlterado(&ds));
    ds.fieldByName("NOME").setValue(QString("Alcatra"));
    EXPECT_TRUE(RegistroAlterado(&ds));
    ds.cancel();
    ds.edit();
    ds.fieldByName("FOTO").setValue(QByteArray("x"));
    // A blob set where null was read counts as a change.
    EXPECT_TRUE(RegistroAlterado(&ds));
    ds.cancel();
    ds.append();
    // A freshly appended record counts as changed only once a field is given a value.
    EXPECT_FALSE(RegistroAlterado(&ds));
    ds.fieldByName("ID").setValue(2.0);
    EXPECT_TRUE(RegistroAlterado(&ds));
}

// A client name is upper-cased and trimmed when accepted. Otherwise the computer name is cut to 16
// characters, "servidor-pcp-do-", and upper-cased. Among these cases "abc" falls back while "abcd"
// is kept.
TEST(NomeEstacao, TerminalClientElseTheComputer)
{
    struct Case {
        const char* client;
        const char* expected;
    } cases[] = {
        {"  estacao-07 ", "ESTACAO-07"},   {"", "SERVIDOR-PCP-DO-"}, {"Console", "SERVIDOR-PCP-DO-"},
        {"MS Sans Serif", "SERVIDOR-PCP-DO-"}, {"abc", "SERVIDOR-PCP-DO-"}, {"est?01", "SERVIDOR-PCP-DO-"},
        {"estÿ01", "SERVIDOR-PCP-DO-"}, {"abcd", "ABCD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NomeEstacao(QString::fromUtf8(c.client), "servidor-pcp-do-frigorifico"), c.expected) << c.client;
}

TEST_F(Rotinas, ModuleAuditEntryCommitsThroughItsOwnConnectionWhileTheHostRollsBack)
{
    exec(admin.get(), "delete from korva.config_korva");
    exec(admin.get(), "insert into korva.config_korva (ativa_log_auditoria) values (0)");
    const std::string info = TestDatabase::instance().conninfo(TestDatabase::planner());
    auto param = [&](const std::string& key) {
        // Reads a value after "key=" up to the next space, so it needs the key to be present and
        // its value to contain no space.
        const auto at = info.find(key + "=") + key.size() + 1;
        return info.substr(at, info.find(' ', at) - at);
    };
    // These are the parameters that dbSync reads to open the module's own connection.
    exec(raw.get(), "insert into korva.korva_session (name, c_value, n_value) values"
                    " ('*BDE*SERVER NAME', $1, 1), ('*BDE*USER NAME', $2, 2)",
         {"host=" + param("host") + " port=" + param("port") + " dbname=" + param("dbname"), param("user")});
    libraryLoad();
    dbSync(raw.get());
    RegistraTelaLista();
    // With ativa_log_auditoria = 0, the module's entry is written through its own connection and
    // commits, although the host connection rolls back.
    conn->startTransaction();
    GravaLogAuditoria("pelo módulo", "FECHAR", "TESTE_MODULO");
    conn->rollback();
    libExit();
    EXPECT_EQ(*scalar(admin.get(), "select string_agg(observacao, ',') from korva.log_korva where form = 'TESTE_MODULO'"),
              "pelo módulo");
}

TEST(NomeEstacao, ThisWorkstationWithoutATerminalClientIsTheHostName)
{
    qunsetenv("ClientName");
    // Without ClientName, the name is the host name, cut to 16 characters and upper-cased.
    EXPECT_EQ(NomeEstacao(), QSysInfo::machineHostName().left(16).toUpper());
    qputenv("ClientName", "terminal-22");
    EXPECT_EQ(NomeEstacao(), "TERMINAL-22");
    // Unset again so the variable does not affect other tests in the same process.
    qunsetenv("ClientName");
}
