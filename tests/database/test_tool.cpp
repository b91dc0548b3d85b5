// The database tool: creating and upgrading a database, and the private
// cluster the run command relies on.
#include "tests/support/testdb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korva::test;

namespace {

// Runs the korva-db script from KORVA_SOURCE_DIR as a child process and checks its migrate, ensure
// and cluster commands against real servers. runTool starts the script with a given environment,
// waits for it and returns the exit code together with the decoded stdout and stderr. Progress
// lines such as "applying" and "loading the demo plant" are read from stderr, and a connection
// string from stdout. The migrate test compares a schema fingerprint over two runs on a fresh
// database, while the cluster test works in a temporary directory with a guard that stops the
// cluster on every exit path.
struct ToolRun {
    int exitCode;
    QString out, err;
};

ToolRun runTool(const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(qEnvironmentVariable("KORVA_SOURCE_DIR") + "/database/korva-db", args);
    // Waits up to 10 * 60 * 1000 ms, ten minutes; an abnormal exit such as a crash is reported as
    // -1 so it never passes for exit code 0.
    p.waitForFinished(10 * 60 * 1000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// A fingerprint of every column, constraint, index and routine in our schemas.
const char* kSchemaFingerprint =
    "select md5(string_agg(x, '|' order by x)) from ("
    " select format('%s.%s.%s.%s', table_schema, table_name, column_name, data_type) x"
    "   from information_schema.columns where table_schema like 'korva%'"
    " union all select conname || pg_get_constraintdef(oid) from pg_constraint"
    "   where connamespace::regnamespace::text like 'korva%'"
    " union all select indexdef from pg_indexes where schemaname like 'korva%'"
    " union all select p.oid::regprocedure::text from pg_proc p join pg_namespace n on n.oid = p.pronamespace"
    "   where n.nspname like 'korva%' or n.nspname like 'pkg%') s";

} // namespace

TEST(DatabaseTool, MigrateCreatesEveryVersionAndASecondRunChangesNothing)
{
    auto& db = TestDatabase::instance();
    auto admin = db.connect();
    // A scratch database named after the test database with a suffix, created empty so migrate
    // builds everything from nothing.
    const std::string fresh = db.name() + "_vazio";
    exec(admin.get(), "create database \"" + fresh + "\"");
    // Takes the conninfo for the postgres user and swaps only its "dbname=<name>" text, so that
    // exact text must appear in it.
    const QString conninfo = QString::fromStdString(db.conninfo("postgres")).replace(
        QString::fromStdString("dbname=" + db.name()), QString::fromStdString("dbname=" + fresh));

    auto first = runTool({"migrate", conninfo});
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    const auto files = QDir(qEnvironmentVariable("KORVA_SOURCE_DIR") + "/database/sql").entryList({"V*.sql"});
    // One "applying" line is expected per V*.sql file, so the count shows each migration ran once.
    EXPECT_EQ(first.err.count("applying"), files.size());

    PgConnPtr conn(PQconnectdb(conninfo.toUtf8().constData()));
    ASSERT_EQ(PQstatus(conn.get()), CONNECTION_OK);
    const auto fingerprint = scalar(conn.get(), kSchemaFingerprint);
    // korva_versao holds one row per applied version file.
    EXPECT_EQ(*scalar(conn.get(), "select count(*) from public.korva_versao"), std::to_string(files.size()));

    auto second = runTool({"migrate", conninfo});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    // The second run applies nothing, and the fingerprint taken after the first run must match
    // exactly.
    EXPECT_FALSE(second.err.contains("applying")) << second.err.toStdString();
    EXPECT_EQ(scalar(conn.get(), kSchemaFingerprint), fingerprint);
    // Every object belongs to the owner role, none to the superuser that ran the tool.
    EXPECT_EQ(*scalar(conn.get(), "select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace"
                                  " where n.nspname like 'korva%' and c.relowner <> 'korva_owner'::regrole"),
              "0");
    // The connection is closed before the drop; with (force) also ends any other session still
    // attached.
    conn.reset();
    exec(admin.get(), "drop database \"" + fresh + "\" with (force)");
}

TEST(DatabaseTool, PrivateClusterIsCreatedWithDemoDataStartedWhenStoppedAndReused)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The server runs as another user when the tests run as root.
    QFile::setPermissions(tmp.path(), QFile::permissions(tmp.path()) | QFileDevice::ExeOther | QFileDevice::ReadOther);
    const QString dir = tmp.path() + "/cluster";
    // The same env goes to every call below, so all commands address the same private cluster.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("KORVA_PRIVATE_PORT", "55433");
    // Stop runs "cluster stop" in its destructor, so the server is stopped even when an ASSERT
    // returns early.
    struct Stop {
        QString dir;
        QProcessEnvironment env;
        ~Stop() { runTool({"cluster", "stop", dir}, env); }
    } stop{dir, env};

    auto first = runTool({"ensure", dir}, env);
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains("loading the demo plant"));
    // The tool prints the conninfo on stdout; trimmed, it is also compared with the second run's
    // output.
    const QString conninfo = first.out.trimmed();
    ASSERT_TRUE(conninfo.contains("user=planejador")) << conninfo.toStdString();

    {
        PgConnPtr conn(PQconnectdb(conninfo.toUtf8().constData()));
        ASSERT_EQ(PQstatus(conn.get()), CONNECTION_OK) << PQerrorMessage(conn.get());
        // The demo planner sees lines of its permitted companies.
        EXPECT_NE(*scalar(conn.get(), "select count(*) from korva_pcp.linha_producao l"
                                      " join korva_pcp.usuario_linha_producao u on u.id_linha_producao = l.id_linha_producao"
                                      " where u.usuario = korva.usuario() and l.ativa = 1"
                                      " and l.codigo_empresa in (select codigo_empresa from korva.empresas_permitidas)"),
                  "0");
        // The demo login is not a superuser.
        EXPECT_EQ(*scalar(conn.get(), "select rolsuper::text from pg_roles where rolname = session_user"), "false");
    }

    ASSERT_EQ(runTool({"cluster", "stop", dir}, env).exitCode, 0);
    // status fails once the cluster is stopped.
    EXPECT_NE(runTool({"cluster", "status", dir}, env).exitCode, 0);

    // ensure on the existing directory starts the stopped cluster and gives the same conninfo,
    // without reloading demo data or applying migrations.
    auto again = runTool({"ensure", dir}, env);
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(again.out.trimmed(), conninfo);
    EXPECT_FALSE(again.err.contains("loading the demo plant"));
    EXPECT_FALSE(again.err.contains("applying"));
    // After that second ensure, status succeeds again.
    EXPECT_EQ(runTool({"cluster", "status", dir}, env).exitCode, 0);
}
