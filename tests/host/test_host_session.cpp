// The host's part in keeping the password to itself: refused on its command
// line, never in the session table, no row left behind when DBSync fails;
// and the module's second session, which takes the password from the
// session the host handed over.
#include "host/session.h"
#include "module/database.h"
#include "module/exports.h"
#include "tests/support/faults.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <optional>

using namespace korva::test;
using korva::host::conninfoRefusal;
using korva::host::handOver;

namespace {

// Closes every dialog the module shows (its error dialog, a message box)
// as soon as it runs, and keeps what it said.
class DialogCloser : public QObject {
public:
    DialogCloser() { qApp->installEventFilter(this); }
    ~DialogCloser() override { qApp->removeEventFilter(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) {
                const auto* box = qobject_cast<QMessageBox*>(dialog);
                seen << (box ? box->text() : dialog->windowTitle());
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// An environment variable set for one test and put back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The planner's session as the host opens it, with the password libpq got
// from somewhere other than the connection string the host prints.
PgConnPtr plannerWithPassword(const std::string& password)
{
    auto& db = TestDatabase::instance();
    PgConnPtr probe = db.connect(TestDatabase::planner());
    const std::string host = PQhost(probe.get()), port = PQport(probe.get());
    const std::string user = TestDatabase::planner();
    const char* keywords[] = {"host", "port", "dbname", "user", "password", nullptr};
    const char* values[] = {host.c_str(), port.c_str(), db.name().c_str(), user.c_str(), password.c_str(), nullptr};
    PgConnPtr conn(PQconnectdbParams(keywords, values, 0));
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect as the planner: ") + PQerrorMessage(conn.get()));
    return conn;
}

std::string serverName(PGconn* conn)
{
    return std::string("host='") + PQhost(conn) + "' port=" + PQport(conn) + " dbname='" + PQdb(conn) + "'";
}

class HandOver : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(secret.empty()) << "the planner has no password in PGPASSFILE";
        const char* path = std::getenv("KORVA_MODULE_PATH");
        ASSERT_TRUE(path && *path) << "KORVA_MODULE_PATH names the module library";
        library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        dbSync = reinterpret_cast<decltype(dbSync)>(dlsym(library, "DBSync"));
        libExit = reinterpret_cast<decltype(libExit)>(dlsym(library, "LibExit"));
        ASSERT_NE(dbSync, nullptr);
        ASSERT_NE(libExit, nullptr);
    }
    void TearDown() override
    {
        if (libExit)
            libExit();
        // Windows of the module go before its code, as the host does it.
        QList<QPointer<QWidget>> janelas;
        for (QWidget* w : QApplication::topLevelWidgets())
            janelas.append(w);
        for (const auto& w : janelas)
            delete w.data();
        if (library)
            dlclose(library);
    }

    int rowsLeft()
    {
        return std::stoi(*scalar(admin.get(), "select count(*) from korva.korva_session"));
    }

    const std::string secret = TestDatabase::password(TestDatabase::planner());
    PgConnPtr admin = TestDatabase::instance().connect();
    PgConnPtr host = plannerWithPassword(secret);
    void* library = nullptr;
    decltype(&DBSync) dbSync = nullptr;
    decltype(&LibExit) libExit = nullptr;
};

} // namespace

TEST(HostCommandLine, AConnectionStringWithAPasswordIsRefusedWithoutQuotingIt)
{
    struct Case {
        const char* conninfo;
        bool refused;
    } cases[] = {
        {"", false},
        {"host=/tmp/sock port=5433 dbname=korva user=planejador", false},
        {"host='/tmp/sock' dbname=korva user=planejador passfile='/tmp/pgpass'", false},
        {"postgresql://planejador@/korva?host=/tmp/sock", false},
        {"host=/tmp/sock user=planejador password=segredo", true},
        {"host=/tmp/sock user=planejador password = 'segr edo'", true},
        {"postgresql://planejador:segredo@/korva?host=/tmp/sock", true},
        {"postgresql:///korva?host=/tmp/sock&password=segredo", true},
        // Unreadable strings are refused too, and libpq's reason, which
        // would quote the piece after the password, is not passed on.
        {"host=/tmp/sock password=segr edo", true},
        {"host=/tmp/sock user planejador segredo", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conninfo);
        const std::string why = conninfoRefusal(c.conninfo);
        EXPECT_EQ(!why.empty(), c.refused) << why;
        EXPECT_EQ(why.find("segr"), std::string::npos) << why;
    }
    EXPECT_NE(conninfoRefusal("password=x").find("PGPASSWORD"), std::string::npos);
    EXPECT_NE(conninfoRefusal("password=x").find("PGPASSFILE"), std::string::npos);
}

TEST_F(HandOver, TheModuleGetsEveryParameterButThePasswordAndTakesThemAll)
{
    DialogCloser closer;
    std::string written;
    const bool taken = handOver(host.get(), "1", "3", [&] {
        // What the module is about to read, seen from the host's own session.
        auto rows = exec(host.get(), "select name || '=' || coalesce(c_value, '') from korva.korva_session order by n_value");
        for (int r = 0; r < PQntuples(rows.get()); ++r)
            written += std::string(PQgetvalue(rows.get(), r, 0)) + "\n";
        dbSync(qApp, host.get(), nullptr);
    });
    EXPECT_TRUE(taken);
    EXPECT_TRUE(closer.seen.isEmpty()) << closer.seen.join(" | ").toStdString();
    EXPECT_NE(written.find("*BDE*USER NAME=" + TestDatabase::planner()), std::string::npos) << written;
    EXPECT_NE(written.find("*BDE*LANGUAGE=3"), std::string::npos) << written;
    EXPECT_EQ(written.find("PASSWORD"), std::string::npos) << written;
    EXPECT_EQ(written.find(secret), std::string::npos);
    EXPECT_EQ(rowsLeft(), 0);
}

TEST_F(HandOver, RowsAreRemovedWhenDBSyncFails)
{
    DialogCloser closer;
    // The module's own delete of the rows it read is the first to reach
    // the table; its failure fails DBSync before it took anything.
    FailingStatement failing("korva.korva_session", "delete", 1);
    const bool taken = handOver(host.get(), "1", "1", [&] { dbSync(qApp, host.get(), nullptr); });
    EXPECT_FALSE(taken);
    EXPECT_GE(failing.seen(), 2);
    EXPECT_EQ(closer.seen.size(), 1) << closer.seen.join(" | ").toStdString();
    EXPECT_EQ(rowsLeft(), 0);
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
}

TEST_F(HandOver, NothingStaysWhenTheRowsCannotAllBeWritten)
{
    // The fourth insert fails: three rows are in, DBSync never runs.
    FailingStatement failing("korva.korva_session", "insert", 4);
    bool called = false;
    EXPECT_FALSE(handOver(host.get(), "1", "1", [&] { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(rowsLeft(), 0);
}

TEST(ModuleSecondSession, TakesThePasswordFromTheHostsSession)
{
    const std::string secret = TestDatabase::password(TestDatabase::planner());
    ASSERT_FALSE(secret.empty());
    PgConnPtr host = plannerWithPassword(secret);
    // From here on no password file helps: only the host's session knows it.
    ScopedEnv noFile("PGPASSFILE", "/nonexistent/pgpass");
    ScopedEnv noHome("HOME", "/nonexistent");
    const QStringList params = {QString::fromStdString("SERVER NAME=" + serverName(host.get())),
                                QString::fromStdString("USER NAME=" + TestDatabase::planner()),
                                QStringLiteral("PASSWORD=nao-e-esta")};
    {
        korva::module::Database database;
        database.setParams(params);
        database.connectWith(host.get());
        ASSERT_EQ(database.adoptedHandle(), host.get());
        korva::db::Connection* second = database.autonomousConnection();
        ASSERT_NE(second, nullptr);
        EXPECT_NE(second->handle(), host.get());
        EXPECT_EQ(std::string(PQuser(second->handle())), TestDatabase::planner());
        const auto role = second->exec("select current_user");
        EXPECT_STREQ(PQgetvalue(role.get(), 0, 0), "korva_user");
    }
    {
        // Without the host's session the list's password is the one tried,
        // and this one is wrong.
        korva::module::Database database;
        database.setParams(params);
        EXPECT_EQ(database.adoptedHandle(), nullptr);
        EXPECT_EQ(database.autonomousConnection(), nullptr);
    }
}
