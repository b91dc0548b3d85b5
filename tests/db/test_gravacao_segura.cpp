// Writes that never lose another session's work: the row version travels
// with every modify and delete, only changed columns are written, several
// statements go as one unit, and the cache counts as applied only once the
// COMMIT went through. Each fault is provoked in the real database and the
// test reads back what the database holds.
#include "db/transaction.h"
#include "tests/support/faults.h"
#include "tests/support/testdb.h"

#include <gtest/gtest.h>

using namespace korva::db;
using korva::test::TestDatabase;
using korva::test::scalar;

namespace {

// Before each test or case, SetUp resets pedido_teste to two rows and installs a trigger that
// copies the text of each statement updating a row into comando_teste, so a test can read the SQL
// that reached it. The update object comes from UpdateObject::forTable keyed by ID, and the query
// selects xmin as versao_registro, the row version that modify and delete are matched against. Two
// raw connections are kept: raw, adopted by conn, does the writing, and outro plays the other
// session and reads back through banco. SetUp keeps both unless conn is no longer alive, as after
// a killed backend.
class GravacaoSegura : public ::testing::Test {
public:
    void SetUp() override
    {
        // Closed first so that when SetUp runs again inside a test the dataset reopens on the
        // reset rows.
        ds.close();
        // A dead conn, as left by the killed-session test, is replaced together with both raw
        // handles.
        if (!conn || !conn->alive()) {
            raw = TestDatabase::instance().connect();
            outro = TestDatabase::instance().connect();
            conn = Connection::adopt(raw.get());
        }
        conn->exec("create table if not exists public.pedido_teste ("
                   " id numeric(15) primary key, nome varchar(40) not null, qtd numeric, situacao varchar(1))");
        conn->exec("create table if not exists public.comando_teste (texto text)");
        conn->exec("truncate public.pedido_teste, public.comando_teste");
        conn->exec("insert into public.pedido_teste values (1, 'Picanha', 10, 'A'), (2, 'Alcatra', 20, 'A')");
        // Every statement that reaches a row leaves its text behind.
        conn->exec("create or replace function public.registra_comando() returns trigger language plpgsql as"
                   " $f$ begin insert into public.comando_teste values (current_query()); return new; end $f$");
        conn->exec("drop trigger if exists registra on public.pedido_teste");
        conn->exec("create trigger registra before update on public.pedido_teste for each row"
                   " execute function public.registra_comando()");
        // The first argument is placed into the generated statements, as the update text checked
        // below shows.
        update = UpdateObject::forTable(
            "/*PRG# 1*/", "public.pedido_teste", {"ID"}, UpdateObject::columnsNamed("ID, NOME, QTD, SITUACAO"),
            "insert into public.pedido_teste (id, nome, qtd, situacao) values (:ID, :NOME, :QTD, :SITUACAO)");
        // The cast of xmin to text is the row version; selecionado is a list-only column that no
        // table column is written from.
        ds.setSql("select id, nome, qtd, situacao, cast(xmin as text) as versao_registro, 0 as selecionado"
                  " from public.pedido_teste order by id");
        ds.setConnection(conn.get());
        ds.setCachedUpdates(true);
        ds.setUpdateObject(&update);
        ds.open();
    }

    // What the database holds, as another session sees it.
    std::string banco()
    {
        // One line per row with the fields joined by '|', as the expected strings show.
        return korva::test::snapshot(outro.get(), "select id, nome, qtd, situacao from public.pedido_teste order by id");
    }
    // Enters Edit and sets one field without posting; saveRecord posts it.
    void altera(const char* campo, const QVariant& valor)
    {
        ds.edit();
        ds.fieldByName(campo).setValue(valor);
    }

    korva::test::PgConnPtr raw, outro;
    std::unique_ptr<Connection> conn;
    Dataset ds{nullptr, "Q_Pedido"};
    UpdateObject update;
};

} // namespace

TEST_F(GravacaoSegura, ARowAnotherSessionChangedDeletedOrReKeyedIsRefusedAndKeepsTheOtherSessionsWork)
{
    struct Case {
        const char* name;
        const char* outraSessao;
        std::function<void(GravacaoSegura&)> aqui;
    } cases[] = {
        {"modify after a change of another column", "update public.pedido_teste set situacao = 'X' where id = 1",
         [](GravacaoSegura& t) { t.altera("NOME", QString("Picanha Nobre")); }},
        {"modify after a delete", "delete from public.pedido_teste where id = 1",
         [](GravacaoSegura& t) { t.altera("QTD", 11.0); }},
        {"modify after the key changed", "update public.pedido_teste set id = 9 where id = 1",
         [](GravacaoSegura& t) { t.altera("QTD", 11.0); }},
        {"delete after a change", "update public.pedido_teste set qtd = 99 where id = 1",
         [](GravacaoSegura& t) { t.ds.remove(); }},
        {"an update that wrote the same values is a change too", "update public.pedido_teste set qtd = qtd where id = 1",
         [](GravacaoSegura& t) { t.altera("NOME", QString("Outra")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // The other session commits first, so the row this session read is no longer at the
        // version it read.
        korva::test::exec(outro.get(), c.outraSessao);
        const std::string antes = banco();
        c.aqui(*this);
        EXPECT_THROW(saveRecord(ds), StaleRecord);
        // The refused save changed nothing the other session wrote.
        EXPECT_EQ(banco(), antes) << "the other session's row stays as it left it";
        EXPECT_FALSE(conn->inTransaction());
    }
    // The message shown to the user for a stale record.
    EXPECT_STREQ(StaleRecord().what(),
                 "Registro alterado ou excluído por outro usuário. Atualize a tela e tente novamente.");
}

TEST_F(GravacaoSegura, AModifySetsOnlyTheChangedColumnsAndAnEditThatChangesNothingSendsNothing)
{
    conn->resetStats();
    // QTD and NOME are set to the values read, so no column differs and no statement is sent.
    altera("QTD", 10.0); // as read
    ds.fieldByName("NOME").setValue(QString("Picanha"));
    saveRecord(ds);
    EXPECT_EQ(conn->stats().statements, 0);

    // SELECIONADO is not among the columns the update object writes, so the edit sends nothing and
    // clears the pending state.
    altera("SELECIONADO", 1.0); // a field no column is written from
    saveRecord(ds);
    EXPECT_EQ(conn->stats().statements, 0);
    EXPECT_FALSE(ds.updatesPending());

    altera("QTD", 12.5);
    saveRecord(ds);
    EXPECT_EQ(conn->stats().statements, 1);
    const auto texto = *scalar(outro.get(), "select string_agg(texto, '|') from public.comando_teste");
    // Only QTD appears in SET, and the row is matched by ID and by xmin, sent as text and cast to
    // xid.
    EXPECT_NE(texto.find("update /*PRG# 1*/ public.pedido_teste set QTD = $1 where ID = $2 and xmin = cast($3 as xid)"),
              std::string::npos)
        << texto;
    EXPECT_EQ(banco(), "1|Picanha|12.5|A\n2|Alcatra|20|A\n");
}

TEST_F(GravacaoSegura, TheSameRowSavesAgainAfterItsOwnWriteAndARowReadWithoutAVersionIsNeverWritten)
{
    altera("NOME", QString("Primeira"));
    saveRecord(ds);
    altera("NOME", QString("Segunda"));
    // The second save succeeds, so the dataset holds the version produced by its own first write.
    saveRecord(ds);
    ds.remove();
    ds.applyUpdates();
    EXPECT_EQ(banco(), "2|Alcatra|20|A\n");

    // A row of the list that is not a row of the table (as a mother order).
    ds.close();
    // A null versao_registro marks a row read without a version; ID 2 exists in the table but must
    // not be overwritten.
    ds.setSql("select cast(2 as numeric) as id, 'Mãe' as nome, cast(0 as numeric) as qtd, cast(null as varchar) as situacao,"
              " cast(null as text) as versao_registro, 0 as selecionado");
    ds.open();
    conn->resetStats();
    altera("NOME", QString("Sobrescrita"));
    EXPECT_THROW(saveRecord(ds), StaleRecord);
    // Refused before any statement reaches the server.
    EXPECT_EQ(conn->stats().statements, 0) << "nothing reaches the table";
    EXPECT_EQ(banco(), "2|Alcatra|20|A\n");
}

TEST_F(GravacaoSegura, AFailedCommitLeavesTheChangesPendingAndTheNextSaveWritesThemOnce)
{
    // Screens that write each post at once apply from AfterPost, inside the
    // save sequence's transaction.
    ds.events.afterPost = [](Dataset& d) {
        // Applies and commits from AfterPost, so the changes are only marked applied once that
        // commit succeeds.
        d.applyUpdates();
        d.commitUpdates();
    };
    // Makes the commit of a write to public.pedido_teste fail.
    korva::test::FailingCommit falha("public.pedido_teste");
    altera("NOME", QString("Gravada"));
    EXPECT_THROW(saveRecord(ds), DbError);
    EXPECT_TRUE(falha.fired());
    EXPECT_EQ(banco(), "1|Picanha|10|A\n2|Alcatra|20|A\n");
    // The failed commit leaves the change pending and the record in Edit.
    EXPECT_TRUE(ds.updatesPending());
    EXPECT_EQ(ds.state(), DatasetState::Edit);

    // Empties the statement log so the count below covers only the retry.
    korva::test::exec(outro.get(), "truncate public.comando_teste");
    saveRecord(ds);
    EXPECT_EQ(banco(), "1|Gravada|10|A\n2|Alcatra|20|A\n");
    EXPECT_EQ(*scalar(outro.get(), "select count(*) from public.comando_teste"), "1") << "written once";
    EXPECT_FALSE(ds.updatesPending());
}

TEST_F(GravacaoSegura, SeveralRowsApplyAsOneUnitWhateverStatementFails)
{
    // falhando picks which of the two updates fails, the first or the second.
    for (int falhando : {1, 2}) {
        SCOPED_TRACE(falhando);
        SetUp();
        altera("QTD", 1.0);
        ds.next();
        altera("QTD", 2.0);
        // Row 1's edit was posted by next; this posts row 2's, so both are cached.
        ds.post();
        {
            // The fault lasts only until the end of this scope.
            korva::test::FailingStatement falha("public.pedido_teste", "update", falhando);
            EXPECT_THROW(ds.applyUpdates(), DbError);
            EXPECT_EQ(falha.seen(), falhando);
        }
        // Whichever statement failed, neither row changed, so the first update was undone too.
        EXPECT_EQ(banco(), "1|Picanha|10|A\n2|Alcatra|20|A\n");
        EXPECT_FALSE(conn->inTransaction());
        ASSERT_TRUE(ds.updatesPending());
        // With the fault gone, both pending rows apply.
        ds.applyUpdates();
        EXPECT_EQ(banco(), "1|Picanha|1|A\n2|Alcatra|2|A\n");
    }
}

TEST_F(GravacaoSegura, ARowAnotherSessionHoldsFailsWithinTheLockTimeoutAndStaysInEdit)
{
    // Waits at most 300 ms for a lock before failing.
    conn->exec("set lock_timeout = '300ms'");
    // Holds row 1 from another session while this one tries to write it.
    korva::test::RowLock trava("select 1 from public.pedido_teste where id = 1");
    altera("NOME", QString("Esperando"));
    try {
        saveRecord(ds);
        FAIL() << "the save should fail";
    } catch (const DbError& e) {
        // The server's lock-not-available state.
        EXPECT_EQ(e.sqlstate(), "55P03");
    }
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "Esperando");
    // The record keeps the user's value in Edit and the table is unchanged.
    EXPECT_EQ(banco(), "1|Picanha|10|A\n2|Alcatra|20|A\n");
}

TEST_F(GravacaoSegura, AKilledSessionIsReportedAsALostConnection)
{
    altera("NOME", QString("Perdida"));
    // Ends the server process behind raw while the edit is still unsaved.
    korva::test::killBackend(raw.get());
    EXPECT_THROW(saveRecord(ds), ConnectionLost);
    // conn reports itself dead, so the next SetUp reconnects.
    EXPECT_FALSE(conn->alive());
    EXPECT_EQ(banco(), "1|Picanha|10|A\n2|Alcatra|20|A\n");
}

TEST_F(GravacaoSegura, HandWrittenModifiesMustTouchExactlyOneRow)
{
    UpdateObject manual;
    // A hand-written modify with no version check; row 1 deleted by the other session makes it
    // touch zero rows.
    manual.modifySql = "update public.pedido_teste set nome = :NOME where id = :OLD_ID";
    ds.setUpdateObject(&manual);
    korva::test::exec(outro.get(), "delete from public.pedido_teste where id = 1");
    altera("NOME", QString("Fantasma"));
    // Touching zero rows is refused as a stale record.
    EXPECT_THROW(saveRecord(ds), StaleRecord);
    EXPECT_EQ(banco(), "2|Alcatra|20|A\n");
}
