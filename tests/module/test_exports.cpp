// The module as the host uses it: loaded with dlopen, its three exports
// found by name and called in the host's order on a planner's session that
// holds the host's parameters.
#include "module/exports.h"
#include "tests/support/dialogs_watch.h"
#include "tests/support/testdb.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>

using namespace korva::test;

namespace {

QList<QWidget*> visibleScreens()
{
    QList<QWidget*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_ProgramacaoOrdemProducao") && w->isVisible())
            found << w;
    return found;
}

class LoadedModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* path = std::getenv("KORVA_MODULE_PATH");
        ASSERT_TRUE(path && *path) << "KORVA_MODULE_PATH names the module library";
        library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        dbSync = reinterpret_cast<decltype(dbSync)>(dlsym(library, "DBSync"));
        open = reinterpret_cast<decltype(open)>(dlsym(library, "Ex_F_ProgramacaoOrdemProducao"));
        libExit = reinterpret_cast<decltype(libExit)>(dlsym(library, "LibExit"));
        ASSERT_NE(dbSync, nullptr);
        ASSERT_NE(open, nullptr);
        ASSERT_NE(libExit, nullptr);
    }
    void TearDown() override
    {
        // Windows of the module go before its code, as the host does it:
        // every window in the application's order, so the screen's own
        // dialogs may go before the screen.
        QList<QPointer<QWidget>> janelas;
        for (QWidget* w : QApplication::topLevelWidgets())
            janelas.append(w);
        for (const auto& w : janelas)
            delete w.data();
        if (library) {
            EXPECT_EQ(dlclose(library), 0);
        }
    }

    // What the host writes before it hands its connection over.
    void writeHostParameters(const std::string& language)
    {
        exec(host.get(), "call pkg_korva.set_empresa($1)", {"1"});
        const std::vector<std::pair<std::string, std::string>> rows = {
            {"*BDE*SERVER NAME", std::string("host='") + PQhost(host.get()) + "' dbname='" + PQdb(host.get()) + "'"},
            {"*BDE*USER NAME", PQuser(host.get())},
            {"*BDE*SQLPASSTHRU MODE", "SHARED AUTOCOMMIT"},
            {"*BDE*DEFAULT COMPANY", "1"},
            {"*BDE*LANGUAGE", language},
        };
        int order = 0;
        for (const auto& [name, value] : rows)
            exec(host.get(), "insert into korva.korva_session (name, c_value, n_value) values ($1, $2, $3)",
                 {name, value, std::to_string(++order)});
    }
    int parameterRows()
    {
        return std::stoi(*scalar(host.get(), "select count(*) from korva.korva_session where name like '*BDE*%'"));
    }
    // The module's translations are the application's: the title of its
    // warning dialog tells which language it made active.
    static QString warningTitle() { return QCoreApplication::translate("Dialogs", "Aviso"); }

    PgConnPtr host = TestDatabase::instance().connect(TestDatabase::planner());
    void* library = nullptr;
    decltype(&DBSync) dbSync = nullptr;
    decltype(&Ex_F_ProgramacaoOrdemProducao) open = nullptr;
    decltype(&LibExit) libExit = nullptr;
};

} // namespace

TEST_F(LoadedModule, HostCallingOrderOpensIndependentScreensOnTheHostsSession)
{
    DialogWatch watch; // any message box of the module fails the test
    writeHostParameters("3");

    dbSync(qApp, host.get(), nullptr);
    EXPECT_EQ(parameterRows(), 0);
    EXPECT_EQ(warningTitle(), "Warning");

    open(qApp, 0);
    open(qApp, 0);
    const auto screens = visibleScreens();
    ASSERT_EQ(screens.size(), 2);
    EXPECT_NE(screens[0], screens[1]);
    EXPECT_EQ(screens[0]->windowTitle(), "Programação de Produção");

    libExit();
    // The data module and its language went with LibExit; the screens and
    // the host's connection did not.
    EXPECT_EQ(warningTitle(), "Aviso");
    EXPECT_EQ(visibleScreens().size(), 2);
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK);
    EXPECT_EQ(*scalar(host.get(), "select pkg_korva.get_empresa()"), "1");
}

TEST_F(LoadedModule, DBSyncAfterLibExitStartsTheModuleAgain)
{
    DialogWatch watch;
    writeHostParameters("2");
    dbSync(qApp, host.get(), nullptr);
    EXPECT_EQ(warningTitle(), "Advertencia");
    libExit();
    EXPECT_EQ(warningTitle(), "Aviso");

    writeHostParameters("3");
    dbSync(qApp, host.get(), nullptr);
    EXPECT_EQ(parameterRows(), 0);
    EXPECT_EQ(warningTitle(), "Warning");
    libExit();
}
