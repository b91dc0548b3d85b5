// What a session start clears and what the error dialog says for input the
// server refused: the rows ended sessions left behind go when the module
// takes a session, live sessions keep theirs; a text too long, a number out
// of range or a NUL byte reads in Portuguese.
#include "module/U_DataModule_Library.h"
#include "module/U_Erro.h"
#include "module/errors.h"
#include "module/library.h"
#include "tests/support/dialogs_script.h"
#include "tests/support/fixture.h"

#include <QPlainTextEdit>
#include <QThread>

#include <gtest/gtest.h>

using namespace korva::test;
using korva::db::Connection;

namespace {

// Runs a query expected to return a single count and parses its text with std::stoi, which throws
// on text that is not a number.
int count(PGconn* c, const std::string& sql, const std::vector<Value>& params = {})
{
    return std::stoi(*scalar(c, sql, params));
}

// The admin connection counts rows and server backends across every session, so it can see rows
// that the sessions under test cannot.
class SessionStart : public ::testing::Test {
protected:
    TestDatabase& db = TestDatabase::instance();
    PgConnPtr admin = db.connect();

    // A planner's session that writes a parameter row and an IN-clause list.
    std::string sessionWithRows(PGconn* c)
    {
        // Writes one korva_session row and three clausula_in rows under key 11 (generate_series 1
        // to 3), so each session made here owns the 4 rows that the assertions below count.
        exec(c, "insert into korva.korva_session (name, c_value, n_value) values ('OUTRO', 'segredo', 1)");
        exec(c, "insert into korva.clausula_in (chave, numero) select 11, g from generate_series(1, 3) g");
        // Reads the session id on the same connection that wrote the rows, so the id names the
        // session that owns them.
        return *scalar(c, "select korva.sessao_atual()");
    }
    // The same, for a session that then ends; returns once the server has let it go.
    std::string endedSessionWithRows()
    {
        // Uses a different planner role from the live and host sessions.
        auto c = db.connect(TestDatabase::secondPlanner());
        const std::string sessao = sessionWithRows(c.get());
        // The backend pid is read before the reset, because after reset there is no connection
        // left to ask.
        const std::string pid = std::to_string(PQbackendPID(c.get()));
        // Closing the connection ends its server session, but its rows stay until something
        // removes them.
        c.reset();
        // Polls pg_stat_activity up to 100 times, 50 ms apart, so it waits about 5 s at most. If
        // the backend is still listed after that, the loop just ends and the test goes on.
        for (int i = 0; i < 100 && count(admin.get(), "select count(*) from pg_stat_activity where pid = $1", {pid}); ++i)
            QThread::msleep(50);
        return sessao;
    }
    int rowsOf(const std::string& sessao)
    {
        // Counts the session's rows in both tables together, so a session from sessionWithRows
        // gives 1 + 3 = 4.
        return count(admin.get(), "select count(*) from korva.korva_session where sessao = $1", {sessao})
               + count(admin.get(), "select count(*) from korva.clausula_in where sessao = $1", {sessao});
    }
};

} // namespace

TEST_F(SessionStart, DBSyncRemovesTheRowsOfEndedSessionsAndKeepsTheLiveOnes)
{
    // The live connection stays open for the whole test, which keeps its session running while the
    // module starts.
    auto live = db.connect(TestDatabase::planner());
    const std::string liveSession = sessionWithRows(live.get());
    const std::string ended = endedSessionWithRows();
    // Confirms that ending the session did not remove its rows by itself; without this check the 0
    // expected later would prove nothing.
    ASSERT_EQ(rowsOf(ended), 4);

    auto host = db.connect(TestDatabase::planner());
    // The '*BDE*LANGUAGE' row is a parameter the sync reads and removes. The 'OUTRO' row is the
    // host's own data and must stay.
    exec(host.get(), "insert into korva.korva_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '1', 1),"
                     " ('OUTRO', 'do host', 2)");
    const std::string hostSession = *scalar(host.get(), "select korva.sessao_atual()");
    // The script expects nothing, so the sync must complete without showing any dialog.
    DialogScript dialogs;
    korva::module::dbSync(host.get());
    // The module is shut down before the counts, so the checks show what a full start and exit
    // left behind.
    korva::module::libExit();

    EXPECT_EQ(rowsOf(ended), 0);
    EXPECT_EQ(rowsOf(liveSession), 4);
    // The host's own rows are its session's: only the consumed parameters went.
    EXPECT_EQ(*scalar(host.get(), "select string_agg(c_value, ',') from korva.korva_session"), "do host");
    // One row remains, the host's 'do host'; the consumed language parameter is gone.
    EXPECT_EQ(rowsOf(hostSession), 1);
}

TEST_F(SessionStart, AConnectionOfTheModulesOwnAlsoClearsThem)
{
    auto live = db.connect(TestDatabase::planner());
    const std::string liveSession = sessionWithRows(live.get());
    const std::string ended = endedSessionWithRows();

    TDataModule_Library dm;
    // Builds the module's connection parameters as "NAME=value" strings. SERVER NAME holds a libpq
    // conninfo taken from the live connection's host, port and database.
    dm.Database1.setParams({QString::fromStdString("SERVER NAME=host='" + std::string(PQhost(live.get())) + "' port="
                                                   + PQport(live.get()) + " dbname='" + PQdb(live.get()) + "'"),
                            QString::fromStdString("USER NAME=" + TestDatabase::planner())});
    // There is no dbSync here; only opening the module's own connection is expected to clear the
    // ended session's rows.
    dm.Database1.connectOwn();
    ASSERT_TRUE(dm.Database1.connected());

    EXPECT_EQ(rowsOf(ended), 0);
    EXPECT_EQ(rowsOf(liveSession), 4);
}

namespace {

class BadInputMessage : public ::testing::Test {
protected:
    PgConnPtr raw = TestDatabase::instance().connect(TestDatabase::planner());
    // raw is declared before conn, so the PGconn exists when adopt wraps it, and members are
    // destroyed in reverse order, so conn goes first.
    std::unique_ptr<Connection> conn = Connection::adopt(raw.get());
    // The dialog reaches the connection through a callback rather than holding it.
    TF_Erro dialog{[this]() -> Connection& { return *conn; }};

    void SetUp() override
    {
        // Routes every exception that guardSlot catches to the dialog's Translate. TearDown clears
        // this so no later test calls into this fixture's destroyed dialog.
        korva::module::setErrorHandler([this](const std::exception& e) { dialog.Translate(e); });
    }
    void TearDown() override { korva::module::setErrorHandler({}); }

    // Expects exactly one "F_Erro" modal, takes the text of its Memo1 editor and accepts it.
    // verify then fails the test if the modal never appeared.
    QString shownFor(const std::string& sql)
    {
        DialogScript script;
        QString shown;
        script.expectModal("F_Erro", [&](QDialog& d) {
            shown = d.findChild<QPlainTextEdit*>("Memo1")->toPlainText();
            d.accept();
        });
        // guardSlot catches the server's failure and hands it to the handler set in SetUp, which
        // opens the dialog.
        korva::module::guardSlot([&] { conn->exec(sql); });
        script.verify();
        return shown;
    }
};

} // namespace

// numeric(7, 3) leaves 7 - 3 = 4 digits before the decimal point, so 123456.5, with 6 integer
// digits, overflows, and the message names the limit of 4. A plain integer overflow gets the
// message without a limit.
TEST_F(BadInputMessage, TheServersRefusalsReadInPortugueseByTheirSqlstate)
{
    struct Case {
        const char* sql;
        const char* shown;
    } cases[] = {
        {"do $$ declare v varchar(40); begin v := repeat('x', 41); end $$",
         "Texto maior que o permitido para o campo (40 caracteres)."},
        {"select cast(123456.5 as numeric(7, 3))",
         "Número fora do limite permitido para o campo (até 4 dígitos antes da vírgula)."},
        {"select cast(99999999999 as integer)", "Número fora do limite permitido para o campo."},
        {"select chr(0)", "Texto com caractere inválido (caractere nulo ou fora da codificação UTF-8)."},
        {"select convert_from('\\x610062'::bytea, 'UTF8')",
         "Texto com caractere inválido (caractere nulo ou fora da codificação UTF-8)."},
        // Messages the system raises itself stay as raised.
        {"do $$ begin raise exception 'Ordem de Produção 12 já encerrada!'; end $$", "Ordem de Produção 12 já encerrada!"},
    };
    // Each failure is tagged with its SQL, so the failing case is named in the output.
    for (const Case& c : cases)
        EXPECT_EQ(shownFor(c.sql), QString::fromUtf8(c.shown)) << c.sql;
    // Support still gets what the server said.
    shownFor("select chr(0)");
    EXPECT_TRUE(dialog.sMensagemTecnica.contains("null character not permitted"))
        << dialog.sMensagemTecnica.toStdString();
}
