// The dataset engine against the real server: reading, editing, cached
// updates through an update object, and the save and delete sequences.
#include "db/transaction.h"
#include "tests/support/testdb.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace korva::db;
using korva::test::TestDatabase;

namespace {

// Exercises Dataset, Query, UpdateObject and the save helpers on a live connection: field lookup
// and types, streaming reads and their failure, locale display, cached updates, events, locate and
// bookmarks, and how saveRecord and deleteRecord treat transactions. SetUp recreates and refills
// item_teste with three rows and points ds at a query over it. It also gives ds an update object
// whose modify and delete statements are keyed by :OLD_ID, the key as first read. Edits stay in
// ds's cache until applyUpdates or a save sends them through that object, and committed reads the
// table from a separate connection, so it shows only committed data. Connection::adopt wraps raw's
// handle, and the last test shows the handle stays open after the wrapper goes.
class DatasetTest : public ::testing::Test {
protected:
    // Also called again inside the table-driven test to reset state; create if not exists and
    // truncate make repeated runs start from the same three rows.
    void SetUp() override
    {
        raw = TestDatabase::instance().connect();
        conn = Connection::adopt(raw.get());
        conn->exec("create table if not exists public.item_teste ("
                   " id numeric(15) primary key, nome varchar(40) not null, qtd numeric,"
                   " data timestamp(0), dia date, ativo numeric(1) check (ativo in (0, 1)))");
        conn->exec("truncate public.item_teste");
        conn->exec("insert into public.item_teste values"
                   " (1, 'Picanha', 10.5, '2026-12-16 07:30:00', '2026-12-16', 1),"
                   " (2, 'Alcatra', 20, null, null, 0),"
                   " (3, 'Fraldinha', null, '2026-12-17 00:00:00', null, 1)");
        // nome is selected a second time as DESCRICAO, a field none of the update statements
        // names.
        ds.setSql("select id, nome, qtd, data, dia, ativo, nome descricao from public.item_teste order by id");
        // :OLD_ID is the ID as read, so a row whose key was edited is still found by its old key.
        update.modifySql = "update public.item_teste set id = :ID, nome = :NOME, qtd = :QTD, ativo = :ATIVO"
                           " where id = :OLD_ID";
        update.insertSql = "insert into public.item_teste (id, nome, qtd, ativo) values (:ID, :NOME, :QTD, :ATIVO)";
        update.deleteSql = "delete from public.item_teste where id = :OLD_ID";
        ds.setCachedUpdates(true);
        ds.setUpdateObject(&update);
    }

    // What a second session sees: "id:nome" in key order.
    std::string committed()
    {
        // A new connection on each call, so work conn has not committed stays invisible here.
        auto other = TestDatabase::instance().connect();
        // coalesce turns an empty table into empty text instead of null, since the result is
        // dereferenced.
        return *korva::test::scalar(other.get(), "select coalesce(string_agg(id || ':' || nome, ',' order by id), '')"
                                                 " from public.item_teste");
    }

    korva::test::PgConnPtr raw;
    std::unique_ptr<Connection> conn;
    // Built without a connection; openDataset attaches conn before opening.
    Dataset ds{nullptr, "Q_Teste"};
    UpdateObject update;

    void openDataset()
    {
        ds.setConnection(conn.get());
        ds.open();
    }
};

} // namespace

TEST_F(DatasetTest, FieldsAreFoundInAnyCaseRepeatsGetSuffixesAndValuesKeepTheirTypes)
{
    Dataset dup(conn.get(), "Q_Dup");
    // Columns x1, x1, X1 and x1_1 are upper-cased, and each repeat takes the next free suffix: X1,
    // X1_1, X1_2, and then X1_1_1 because X1_1 is already taken.
    dup.setSql("select 1 x1, 2 x1, 3 X1, 'a' x1_1");
    dup.open();
    QStringList names;
    for (int i = 0; i < dup.fieldCount(); ++i)
        names << dup.fieldName(i);
    EXPECT_EQ(names, (QStringList{"X1", "X1_1", "X1_2", "X1_1_1"}));

    openDataset();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.fieldByName("Nome").asString(), "Picanha");
    // A numeric column is typed Float.
    EXPECT_EQ(ds.fieldByName("qtd").dataType(), FieldType::Float);
    EXPECT_DOUBLE_EQ(ds.fieldByName("QTD").asFloat(), 10.5);
    EXPECT_EQ(ds.fieldByName("DATA").asDateTime(), QDateTime(QDate(2026, 12, 16), QTime(7, 30)));
    EXPECT_EQ(ds.fieldByName("DIA").value().toDate(), QDate(2026, 12, 16));
    // ativo = 1 reads as true.
    EXPECT_TRUE(ds.fieldByName("ATIVO").asBoolean());
    EXPECT_THROW(ds.fieldByName("NAO_EXISTE"), DatasetError);
    ds.next();
    EXPECT_TRUE(ds.fieldByName("DATA").isNull());
    // A null field reads as empty text.
    EXPECT_EQ(ds.fieldByName("DATA").asString(), "");
}

TEST_F(DatasetTest, RowsAreReadAsTheyArriveAndAFailureAfterTheFirstOnesLeavesNothingBehind)
{
    // The server sends rows 1 and 2 before the division by zero of row 3.
    Dataset q(conn.get(), "Q_Falha");
    // 10 / (3 - g) gives 5 and 10 for g = 1 and 2, and g = 3 divides by zero.
    q.setSql("select 10 / (3 - g) as v from generate_series(1, 5) g");
    conn->resetStats();
    try {
        q.open();
        FAIL() << "the division by zero was not reported";
    } catch (const DbError& e) {
        // The server's division-by-zero state comes through on the exception.
        EXPECT_EQ(e.sqlstate(), "22012");
    }
    // The rows already received are dropped together with the columns.
    EXPECT_FALSE(q.active());
    EXPECT_EQ(q.recordCount(), 0);
    EXPECT_EQ(q.fieldCount(), 0);
    // One statement, one round trip, and the session idle for the next one.
    EXPECT_EQ(conn->stats().statements, 1);
    EXPECT_EQ(conn->stats().roundTrips, 1);
    // :DE becomes a bound parameter; g from 201 to 1200 gives 1000 rows.
    q.setSql("select g as n, 'x' || g as t from generate_series(1, 1200) g where g > :DE");
    q.param("DE") = 200.0;
    q.open();
    EXPECT_EQ(q.recordCount(), 1000);
    q.last();
    // The integer g from generate_series still reads as Float.
    EXPECT_DOUBLE_EQ(q.fieldByName("N").asFloat(), 1200);
    EXPECT_EQ(q.fieldByName("T").asString(), "x1200");
    // Without rows the columns are still known.
    q.close();
    q.param("DE") = 5000.0;
    q.open();
    EXPECT_TRUE(q.isEmpty());
    // With no rows, both fields and their types are known; the integer column is Float here too.
    EXPECT_EQ(q.fieldCount(), 2);
    EXPECT_EQ(q.fieldType(0), FieldType::Float);
}

TEST_F(DatasetTest, NumbersAndDatesUseTheUsersLocaleOnlyForDisplay)
{
    // Copies the current default locale so it can be restored at the end.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    openDataset();
    EXPECT_EQ(ds.fieldByName("QTD").asString(), "10,5");
    EXPECT_EQ(ds.fieldByName("DATA").asString(), "16/12/2026 07:30:00");
    ds.last();
    // Row 3's DATA is at midnight and shows only the date.
    EXPECT_EQ(ds.fieldByName("DATA").asString(), "17/12/2026");
    ds.edit();
    // Parsed with the same locale: '.' groups thousands and ',' marks the decimals, giving 1234.5.
    ds.fieldByName("QTD").setAsString("1.234,5");
    EXPECT_DOUBLE_EQ(ds.fieldByName("QTD").asFloat(), 1234.5);
    // And the value travels to the server in its exact form.
    saveRecord(ds);
    // Read back as numeric text from the server, so the stored value is 1234.5 and not the locale
    // form.
    EXPECT_EQ(*korva::test::scalar(raw.get(), "select qtd::text from public.item_teste where id = 3"), "1234.5");
    QLocale::setDefault(saved);
}

TEST_F(DatasetTest, EmptyTextTravelsAsNull)
{
    Query q(*conn);
    // Both parameters are bound as text; the server tests each one for null.
    q.setSql("select :v::text is null, :w::text is null");
    q.param("v") = QString("");
    q.param("w") = QString("x");
    auto res = q.run();
    // The empty QString reached the server as null, and "x" did not.
    EXPECT_STREQ(PQgetvalue(res.get(), 0, 0), "t");
    EXPECT_STREQ(PQgetvalue(res.get(), 0, 1), "f");
}

TEST_F(DatasetTest, CachedChangesReachTheDatabaseOnlyThroughTheUpdateObject)
{
    struct Case {
        const char* name;
        std::function<void(Dataset&)> change;
        const char* afterApply;
        const char* afterCancel;
        // Statements applyUpdates must send; in the sixth case row 3 is edited twice and row 1
        // once, and row 3's edits go as one statement, giving 2.
        int statements;
    } cases[] = {
        {"modify, also the key, keyed by the old key",
         [](Dataset& d) { d.edit(); d.fieldByName("ID").setValue(10.0); d.fieldByName("NOME").setValue(QString("Picanha Maturada")); d.post(); },
         "2:Alcatra,3:Fraldinha,10:Picanha Maturada", "1:Picanha,2:Alcatra,3:Fraldinha", 1},
        {"insert with the fields' names",
         [](Dataset& d) { d.append(); d.fieldByName("ID").setValue(4.0); d.fieldByName("NOME").setValue(QString("Costela")); d.fieldByName("ATIVO").setValue(1.0); d.post(); },
         "1:Picanha,2:Alcatra,3:Fraldinha,4:Costela", "1:Picanha,2:Alcatra,3:Fraldinha", 1},
        {"delete by the old key",
         [](Dataset& d) { d.next(); d.remove(); },
         "1:Picanha,3:Fraldinha", "1:Picanha,2:Alcatra,3:Fraldinha", 1},
        {"modify then delete deletes by the key as read",
         [](Dataset& d) { d.edit(); d.fieldByName("ID").setValue(99.0); d.post(); d.remove(); },
         "2:Alcatra,3:Fraldinha", "1:Picanha,2:Alcatra,3:Fraldinha", 1},
        {"insert then delete sends nothing",
         [](Dataset& d) { d.append(); d.fieldByName("ID").setValue(5.0); d.fieldByName("NOME").setValue(QString("X")); d.post(); d.remove(); },
         "1:Picanha,2:Alcatra,3:Fraldinha", "1:Picanha,2:Alcatra,3:Fraldinha", 0},
        {"edits in one row sent once, in change order",
         [](Dataset& d) { d.last(); d.edit(); d.fieldByName("NOME").setValue(QString("A")); d.post(); d.first(); d.edit(); d.fieldByName("NOME").setValue(QString("B")); d.post(); d.last(); d.edit(); d.fieldByName("NOME").setValue(QString("C")); d.post(); },
         "1:B,2:Alcatra,3:C", "1:Picanha,2:Alcatra,3:Fraldinha", 2},
        {"an edit that changes nothing sends nothing",
         [](Dataset& d) { d.edit(); d.fieldByName("NOME").setValue(QString("Picanha")); d.post(); },
         "1:Picanha,2:Alcatra,3:Fraldinha", "1:Picanha,2:Alcatra,3:Fraldinha", 0},
    };
    // Each case runs the change twice: first applied inside a transaction that is rolled back, to
    // count statements, then cancelled; then again on the restored rows, saved for real.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the three original rows and a fresh connection before each case.
        SetUp();
        openDataset();
        c.change(ds);
        EXPECT_EQ(committed(), "1:Picanha,2:Alcatra,3:Fraldinha") << "nothing is written before the apply";
        // Pending exactly when some statement would go out; insert-then-delete and an edit to the
        // same value leave nothing pending.
        EXPECT_EQ(ds.updatesPending(), c.statements > 0);

        conn->startTransaction();
        conn->resetStats();
        ds.applyUpdates();
        EXPECT_EQ(conn->stats().statements, c.statements);
        // The rollback undoes the counted statements, so the table is as read before the real
        // save.
        conn->rollback();

        // Cancelling brings the cache back to the rows as read, even after applyUpdates ran.
        ds.cancelUpdates();
        EXPECT_FALSE(ds.updatesPending());
        QStringList rows;
        for (ds.first(); !ds.eof(); ds.next())
            rows << ds.fieldByName("ID").asString() + ":" + ds.fieldByName("NOME").asString();
        EXPECT_EQ(rows.join(","), c.afterCancel);

        ds.first();
        c.change(ds);
        // saveRecord applies the cache and commits, which committed then shows.
        saveRecord(ds);
        EXPECT_EQ(committed(), c.afterApply);
        EXPECT_FALSE(ds.updatesPending());
        // Closed so openDataset in the next case reads the restored table.
        ds.close();
    }
}

TEST_F(DatasetTest, EmptyStatementsKeepChangesInMemoryOnly)
{
    // An update object with no statements: the save keeps the new value in the cache and writes
    // nothing.
    update = UpdateObject{};
    openDataset();
    ds.edit();
    ds.fieldByName("NOME").setValue(QString("Selecionado"));
    saveRecord(ds);
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "Selecionado");
    EXPECT_EQ(committed(), "1:Picanha,2:Alcatra,3:Fraldinha");
}

TEST_F(DatasetTest, EventsFireInTheComponentOrderAndABeforePostRefusalKeepsTheEdit)
{
    QStringList log;
    // Returns a handler that appends the given name; log is captured by reference.
    auto logger = [&log](const char* name) { return [&log, name](Dataset&) { log << name; }; };
    ds.events.afterOpen = logger("AfterOpen");
    ds.events.afterScroll = logger("AfterScroll");
    ds.events.beforeInsert = logger("BeforeInsert");
    // OnNewRecord gives ATIVO a default of 1 on each appended record.
    ds.events.onNewRecord = [&log](Dataset& d) { log << "OnNewRecord"; d.fieldByName("ATIVO").setValue(1.0); };
    ds.events.afterInsert = logger("AfterInsert");
    ds.events.beforeEdit = logger("BeforeEdit");
    // Refuses the post by throwing when NOME is null.
    ds.events.beforePost = [&log](Dataset& d) {
        log << "BeforePost";
        if (d.fieldByName("NOME").isNull())
            throw std::runtime_error("Informe o nome!");
    };
    ds.events.afterPost = logger("AfterPost");
    ds.events.beforeDelete = logger("BeforeDelete");
    ds.events.afterDelete = logger("AfterDelete");
    // The handler is registered under "nome" in lower case and still fires for NOME.
    ds.setFieldChangeHandler("nome", [&log](Field f) { log << "NOMEChange:" + f.asString(); });
    openDataset();
    ds.append();
    EXPECT_EQ(ds.fieldByName("ATIVO").asFloat(), 1.0);
    // The exception from BeforePost reaches the caller and the record stays in Insert.
    EXPECT_THROW(ds.post(), std::runtime_error);
    EXPECT_EQ(ds.state(), DatasetState::Insert);
    ds.fieldByName("NOME").setValue(QString("Cupim"));
    ds.fieldByName("ID").setValue(7.0);
    ds.post();
    ds.remove();
    // The first BeforePost is the refused post; NOMEChange fires on setValue, before the second
    // post, and ID has no handler; the delete ends with the move raising AfterScroll.
    EXPECT_EQ(log, (QStringList{"AfterOpen", "AfterScroll", "BeforeInsert", "OnNewRecord", "AfterInsert", "BeforePost",
                                "NOMEChange:Cupim", "BeforePost", "AfterPost", "BeforeDelete", "AfterDelete",
                                "AfterScroll"}));
}

TEST_F(DatasetTest, LocateAndBookmarksFindRowsAndMovingPostsTheEdit)
{
    openDataset();
    // A case-insensitive prefix match on "fral" finds Fraldinha, record 3.
    EXPECT_TRUE(ds.locate("NOME", {QString("fral")}, {.caseInsensitive = true, .partialKey = true}));
    EXPECT_EQ(ds.recNo(), 3);
    // The exact, case-sensitive search fails and leaves the current record where it was.
    EXPECT_FALSE(ds.locate("NOME", {QString("fral")}));
    EXPECT_EQ(ds.recNo(), 3);
    // Fields are separated by ';' and matched against values in the same order; only row 2 has ID
    // 2 and ATIVO 0.
    EXPECT_TRUE(ds.locate("ID;ATIVO", {2.0, 0.0}));
    const auto mark = ds.bookmark();
    ds.edit();
    ds.fieldByName("NOME").setValue(QString("Alcatra Completa"));
    // Moving while editing posts the edit into the cache, so state returns to Browse with the
    // change pending.
    ds.first();
    EXPECT_EQ(ds.state(), DatasetState::Browse);
    EXPECT_TRUE(ds.updatesPending());
    ds.gotoBookmark(mark);
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "Alcatra Completa");
    // oldValue keeps the value as read, while the field shows the edit.
    EXPECT_EQ(ds.fieldByName("NOME").oldValue().toString(), "Alcatra");
    ds.remove();
    // Deleting the row invalidates its bookmark, and going to it then throws.
    EXPECT_FALSE(ds.bookmarkValid(mark));
    EXPECT_THROW(ds.gotoBookmark(mark), DatasetError);
}

TEST_F(DatasetTest, SaveInsideTheCallersTransactionJoinsItAndCommitsItAtTheEnd)
{
    openDataset();
    conn->startTransaction();
    conn->exec("insert into public.item_teste (id, nome) values (50, 'Do chamador')");
    // Read through raw, the same session as conn, inside the caller's transaction.
    const auto callerTx = *korva::test::scalar(raw.get(), "select txid_current()::text");
    ds.edit();
    ds.fieldByName("NOME").setValue(QString("Picanha Nobre"));
    std::string hookTx;
    conn->resetStats();
    // The hook runs during the save, not for a delete, and reads the transaction id on that same
    // session.
    saveRecord(ds, [&](bool deleting) {
        EXPECT_FALSE(deleting);
        hookTx = *korva::test::scalar(raw.get(), "select txid_current()::text");
    });
    // The same transaction id shows the save joined the caller's transaction.
    EXPECT_EQ(hookTx, callerTx) << "no transaction of its own";
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(conn->stats().roundTrips, 2) << "the update and the commit, no begin";
    // The caller's row 50 is committed together with the edit.
    EXPECT_EQ(committed(), "1:Picanha Nobre,2:Alcatra,3:Fraldinha,50:Do chamador");
}

TEST_F(DatasetTest, FailedSaveLeavesTheEditWithTheUsersValuesAndCommitsNothing)
{
    openDataset();
    conn->startTransaction();
    conn->exec("insert into public.item_teste (id, nome) values (60, 'Do chamador')");
    ds.edit();
    ds.fieldByName("NOME").setValue(QString("Picanha Nova"));
    ds.fieldByName("ATIVO").setValue(7.0); // refused by the table
    try {
        saveRecord(ds);
        FAIL() << "the save should fail";
    } catch (const DbError& e) {
        // The server's check-violation state, with the constraint's name in the message.
        EXPECT_EQ(e.sqlstate(), "23514");
        EXPECT_NE(std::string(e.what()).find("item_teste_ativo_check"), std::string::npos);
    }
    // The dataset stays in Edit with the user's values.
    EXPECT_EQ(ds.state(), DatasetState::Edit);
    EXPECT_EQ(ds.fieldByName("NOME").asString(), "Picanha Nova");
    EXPECT_EQ(ds.fieldByName("ATIVO").asFloat(), 7.0);
    // The caller's transaction, row 60 included, is gone, and nothing was committed.
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(committed(), "1:Picanha,2:Alcatra,3:Fraldinha");

    // Mended, the same record saves.
    ds.fieldByName("ATIVO").setValue(0.0);
    // The retry commits only the edit; row 60 is not in the result because it went with the
    // rolled-back transaction.
    saveRecord(ds);
    EXPECT_EQ(committed(), "1:Picanha Nova,2:Alcatra,3:Fraldinha");
}

TEST_F(DatasetTest, FailedDeleteCancelsThePendingChangesAndCommitsNothing)
{
    // filho_teste references row 2, so deleting row 2 breaks the foreign key.
    conn->exec("create table if not exists public.filho_teste (id_item numeric references public.item_teste (id))");
    conn->exec("insert into public.filho_teste values (2)");
    openDataset();
    ds.next();
    // The hook is called with deleting true, and the DbError reaches the caller.
    EXPECT_THROW(deleteRecord(ds, [](bool deleting) { EXPECT_TRUE(deleting); }), DbError);
    // The failed delete is cancelled in the cache, so row 2 is back and the count is still 3.
    EXPECT_FALSE(ds.updatesPending());
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_TRUE(ds.locate("ID", {2.0}));
    EXPECT_EQ(committed(), "1:Picanha,2:Alcatra,3:Fraldinha");
    conn->exec("drop table public.filho_teste");

    ds.first();
    // Row 1 has no child row, so its delete commits.
    deleteRecord(ds);
    EXPECT_EQ(committed(), "2:Alcatra,3:Fraldinha");
}

TEST_F(DatasetTest, GuardedFailureLeavesTheTransactionUsable)
{
    conn->startTransaction();
    conn->exec("insert into public.item_teste (id, nome) values (70, 'Antes')");
    // guarded runs the lambda so that its failure does not abort the enclosing transaction.
    EXPECT_THROW(conn->guarded([&] { conn->exec("select 1 / 0"); }), DbError);
    conn->exec("insert into public.item_teste (id, nome) values (71, 'Depois')");
    conn->commit();
    // Both inserts, before and after the failure, commit together.
    EXPECT_EQ(committed(), "1:Picanha,2:Alcatra,3:Fraldinha,70:Antes,71:Depois");
}

TEST_F(DatasetTest, AdoptedHandleStaysOpenAndErrorsCarryTheServersState)
{
    {
        // The inner scope destroys the adopted wrapper before the handle is checked.
        auto adopted = Connection::adopt(raw.get());
        try {
            adopted->exec("select * from tabela_que_nao_existe");
            FAIL();
        } catch (const DbError& e) {
            EXPECT_EQ(e.sqlstate(), "42P01");
            // primary carries the server's main message text.
            EXPECT_EQ(e.primary(), "relation \"tabela_que_nao_existe\" does not exist");
        }
    }
    // raw's handle is still open and usable after the wrapper is gone.
    EXPECT_EQ(PQstatus(raw.get()), CONNECTION_OK);
    EXPECT_EQ(*korva::test::scalar(raw.get(), "select 1"), "1");
}
