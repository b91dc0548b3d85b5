// The session data module on the real server: the host's parameters taken
// from the session table, DBSync adopting the host's session, and a
// connection of the module's own prepared by Database1AfterConnect.
#include "integration/conexao.h"
#include "module/U_DataModule_Library.h"
#include "module/dialogs.h"
#include "module/library.h"
#include "tests/support/dialogs_script.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

using namespace korva::test;
using korva::module::LangDispatcher;

namespace {

// A planner's session as the host leaves it before calling the module.
class HostSession : public ::testing::Test {
protected:
    // Each test gets a new connection logged in as the planner role, standing for the host's
    // session.
    PgConnPtr host = TestDatabase::instance().connect(TestDatabase::planner());

    // `n_value` is numbered from 1 in the order given, and it is the order `readHostParameters`
    // returns them in.
    void writeParameters(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        int order = 0;
        for (const auto& [name, value] : rows)
            exec(host.get(), "insert into korva.korva_session (name, c_value, n_value) values ($1, $2, $3)",
                 {name, value, std::to_string(++order)});
    }
    int parameterRows()
    {
        // In LIKE the "*" is literal, so this counts only rows whose name starts with "*BDE*".
        return std::stoi(*scalar(host.get(), "select count(*) from korva.korva_session where name like '*BDE*%'"));
    }
    // "host=... port=... dbname=..." of the test database, as the host hands it over.
    std::string serverName()
    {
        // Host and database are quoted because SERVER NAME is used as conninfo text.
        return std::string("host='") + PQhost(host.get()) + "' port=" + PQport(host.get()) + " dbname='"
               + PQdb(host.get()) + "'";
    }
};

} // namespace

TEST_F(HostSession, ParametersAreReadInTheirOrderWithoutThePrefixAndConsumed)
{
    // Written out of order; the one foreign row is not the module's.
    exec(host.get(), "insert into korva.korva_session (name, c_value, n_value) values"
                     " ('*BDE*USER NAME', 'planejador', 2), ('*BDE*LANGUAGE', '3', 1),"
                     " ('*BDE*SCHEMA*BDE*DIR', null, 4), ('*BDE*DEFAULT COMPANY', '7', 3),"
                     " ('OUTRO', 'fica', 0)");
    TDataModule_Library dm;
    dm.Database1.connectWith(host.get());

    // Rows come back ordered by `n_value` with every "*BDE*" removed, even the one inside the
    // name, so "*BDE*SCHEMA*BDE*DIR" becomes SCHEMADIR; its null value leaves nothing after "=".
    EXPECT_EQ(dm.readHostParameters(), "LANGUAGE=3\nUSER NAME=planejador\nDEFAULT COMPANY=7\nSCHEMADIR=");
    // Reading deletes the module's rows, so a second read finds none, while the foreign row OUTRO
    // is left alone.
    EXPECT_EQ(parameterRows(), 0);
    EXPECT_EQ(dm.readHostParameters(), "");
    EXPECT_EQ(*scalar(host.get(), "select c_value from korva.korva_session where name = 'OUTRO'"), "fica");
}

TEST_F(HostSession, DBSyncTakesTheHostsParametersAndLanguage)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> rows;
        QStringList params;
        int language;
    };
    // LANGUAGE 3 selects English and 2 Spanish. A value that is not a number, or no LANGUAGE at
    // all, leaves Portuguese.
    const Case cases[] = {
        {"no parameters", {}, {}, LangDispatcher::Portuguese},
        {"English", {{"*BDE*USER NAME", "planejador"}, {"*BDE*LANGUAGE", "3"}}, {"USER NAME=planejador", "LANGUAGE=3"},
         LangDispatcher::English},
        {"Spanish", {{"*BDE*LANGUAGE", "2"}}, {"LANGUAGE=2"}, LangDispatcher::Spanish},
        {"not a number", {{"*BDE*LANGUAGE", "x"}}, {"LANGUAGE=x"}, LangDispatcher::Portuguese},
        {"no language", {{"*BDE*DEFAULT COMPANY", "1"}}, {"DEFAULT COMPANY=1"}, LangDispatcher::Portuguese},
    };
    // One script for all cases: none of the synchronisations may open a dialog.
    DialogScript dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeParameters(c.rows);
        // Each call consumes the rows written for its case, so the cases do not leak into each
        // other.
        korva::module::dbSync(host.get());
        // The module-wide data module, which `dbSync` creates or reuses and which `libExit`
        // clears.
        TDataModule_Library* dm = korva::module::dataModuleLibrary();
        ASSERT_NE(dm, nullptr);
        EXPECT_TRUE(dm->Database1.connected());
        EXPECT_EQ(dm->Database1.connection().handle(), host.get());
        // The design-time defaults are gone, whatever the host sent.
        EXPECT_EQ(dm->Database1.params(), c.params);
        EXPECT_EQ(dm->siLangDispatcher_Main.activeLanguage(), c.language);
        EXPECT_EQ(parameterRows(), 0);
    }
    // After `libExit` the module has no data module, yet the adopted connection stays open for the
    // host.
    korva::module::libExit();
    EXPECT_EQ(korva::module::dataModuleLibrary(), nullptr);
    // The host's connection is still the host's.
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
    EXPECT_EQ(*scalar(host.get(), "select 1"), "1");
}

TEST_F(HostSession, AConnectionOfItsOwnIsPreparedForThePlannerAndTheDefaultCompany)
{
    struct Case {
        QString defaultCompany;
        std::string empresa;
    };
    // A numeric DEFAULT COMPANY is used as given; "abc" and no entry at all both end in company 1.
    const Case cases[] = {{"DEFAULT COMPANY=7", "7"}, {"DEFAULT COMPANY=abc", "1"}, {"", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defaultCompany.toStdString());
        TDataModule_Library dm;
        QStringList params = {QString::fromStdString("SERVER NAME=" + serverName()),
                              QString::fromStdString("USER NAME=" + TestDatabase::planner())};
        if (!c.defaultCompany.isEmpty())
            params << c.defaultCompany;
        dm.Database1.setParams(params);
        dm.Database1.connectOwn();
        ASSERT_TRUE(dm.Database1.connected());
        PGconn* own = dm.Database1.connection().handle();
        EXPECT_NE(own, host.get());
        EXPECT_EQ(*scalar(own, "select pkg_korva.get_empresa()"), c.empresa);
        // `current_user` differs from `session_user`: the planner logs in and the session then
        // acts as korva_user.
        EXPECT_EQ(*scalar(own, "select current_user"), "korva_user");
        EXPECT_EQ(*scalar(own, "select session_user"), TestDatabase::planner());
        EXPECT_EQ(*scalar(own, "show DateStyle"), "ISO, DMY");
        // The session also gets day-month-year dates in ISO output and JIT turned off.
        EXPECT_EQ(*scalar(own, "show jit"), "off");
    }
}

// A webhook opens a connection of its own as the session's user, in the
// session's company, never waiting on a silent endpoint without end.
TEST_F(HostSession, TheIntegrationConnectionOpensWithTheSessionsParameters)
{
    TDataModule_Library dm;
    dm.Database1.setParams({QString::fromStdString("SERVER NAME=" + serverName()),
                            QString::fromStdString("USER NAME=" + TestDatabase::planner()),
                            QStringLiteral("DEFAULT COMPANY=7")});
    dm.Database1.connectOwn();
    // The company comes from DEFAULT COMPANY, and both time limits must be positive so a silent
    // endpoint cannot block the webhook forever.
    const auto parametros = dm.ParametrosIntegracao();
    EXPECT_EQ(parametros.empresa, 7);
    EXPECT_GT(parametros.limites.conexao.count(), 0);
    EXPECT_GT(parametros.limites.total.count(), 0);
    // Opens a further connection with the same login, acting as korva_integracao and set to
    // company 7.
    korva::integration::TConexao conexao(dm.Database1.connection(), parametros);
    PGconn* integracao = conexao.Conexao().handle();
    EXPECT_NE(integracao, dm.Database1.connection().handle());
    EXPECT_EQ(*scalar(integracao, "select session_user"), TestDatabase::planner());
    EXPECT_EQ(*scalar(integracao, "select current_user"), "korva_integracao");
    EXPECT_EQ(*scalar(integracao, "select pkg_korva.get_empresa()"), "7");
}

TEST_F(HostSession, AStatementBeforeDBSyncConnectsWithTheParameterList)
{
    TDataModule_Library dm;
    // The defaults built into the data module already include passthrough mode and company 1.
    QStringList params = dm.Database1.params();
    EXPECT_TRUE(params.contains("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"));
    EXPECT_TRUE(params.contains("DEFAULT COMPANY=1"));
    params << QString::fromStdString("SERVER NAME=" + serverName())
           << QString::fromStdString("USER NAME=" + TestDatabase::planner());
    dm.Database1.setParams(params);
    // Setting the parameters does not connect.
    EXPECT_FALSE(dm.Database1.connected());

    // The first statement connects with the parameter list, and its company 12 replaces the
    // default 1.
    dm.SetEmpresa(12);
    EXPECT_TRUE(dm.Database1.connected());
    EXPECT_EQ(*scalar(dm.Database1.connection().handle(), "select pkg_korva.get_empresa()"), "12");
    EXPECT_EQ(*scalar(dm.Database1.connection().handle(), "select current_user"), "korva_user");
}

TEST_F(HostSession, SetEmpresaChangesTheCompanyOfTheHostsSession)
{
    TDataModule_Library dm;
    dm.Database1.connectWith(host.get());
    // On an adopted connection the company is set in the host's own session.
    dm.SetEmpresa(42);
    EXPECT_EQ(*scalar(host.get(), "select pkg_korva.get_empresa()"), "42");
    // Adopting runs nothing on the host's session.
    EXPECT_EQ(*scalar(host.get(), "select current_user"), TestDatabase::planner());
}
