// The search dialog in the module's life: built first when the library
// loads, before the error dialog and the data module, freed first by
// LibExit; and in the module the host loads, where loading the library
// is what makes it known.
#include "lookups/C_PesquisaGlobal5.h"
#include "module/U_DataModule_Library.h"
#include "module/U_Erro.h"
#include "module/exports.h"
#include "module/library.h"
#include "tests/support/testdb.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>

using namespace korva::module;
using korva::test::TestDatabase;

namespace {

// Written by the factory below when the library builds its search dialog.
bool construidaAntesDasOutras = false;

QWidget* pesquisaQueOlhaEmVolta()
{
    // True only if neither the error dialog nor the data module existed yet, which means the
    // search dialog was built before both.
    construidaAntesDasOutras = errorDialog() == nullptr && dataModuleLibrary() == nullptr;
    return new TF_PesquisaGlobal5;
}

int pesquisasAbertas()
{
    int n = 0;
    // Matching by object name and class name also finds dialogs created inside the library opened
    // with dlopen.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_PesquisaGlobal5")
            && QLatin1String(w->metaObject()->className()) == QLatin1String("TF_PesquisaGlobal5"))
            ++n;
    return n;
}

} // namespace

TEST(CicloPesquisa, BuiltFirstAtLoadAndFreedFirstByLibExit)
{
    setSearchDialogFactory(&pesquisaQueOlhaEmVolta);
    libraryLoad();
    EXPECT_TRUE(construidaAntesDasOutras);
    TF_PesquisaGlobal5& pesquisa = korva::lookups::F_PesquisaGlobal5();
    EXPECT_EQ(searchDialog(), &pesquisa);
    // A second load returns with the same dialog and builds no new one.
    libraryLoad(); // a second call builds nothing more
    EXPECT_EQ(&korva::lookups::F_PesquisaGlobal5(), &pesquisa);

    QStringList liberados;
    QObject::connect(&pesquisa, &QObject::destroyed, [&] { liberados << "pesquisa"; });
    QObject::connect(errorDialog(), &QObject::destroyed, [&] { liberados << "erro"; });
    // Each destroyed signal appends a label, so the list records the order of frees.
    QObject::connect(dataModuleLibrary(), &QObject::destroyed, [&] { liberados << "sessao"; });
    libExit();
    EXPECT_EQ(liberados, QStringList({"pesquisa", "erro", "sessao"}));
    EXPECT_EQ(searchDialog(), nullptr);
    // Once LibExit has run, asking for the dialog throws and no longer returns a dangling one.
    EXPECT_THROW(korva::lookups::F_PesquisaGlobal5(), std::logic_error);

    // LibExit took the factory away too, so it must be installed again before the next load can
    // build a dialog.
    korva::lookups::instalaPesquisaGlobal();
    libraryLoad();
    EXPECT_NE(searchDialog(), nullptr);
    libExit();
}

TEST(CicloPesquisa, TheLoadedModuleHasItsSearchDialogFromDBSyncToLibExit)
{
    const char* path = std::getenv("KORVA_MODULE_PATH");
    ASSERT_TRUE(path && *path) << "KORVA_MODULE_PATH names the module library";
    // RTLD_NOW resolves all of the library's symbols at open, so a missing one fails here and not
    // later.
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // Each export is cast to the type of the declaration this test links against.
    auto dbSyncExport = reinterpret_cast<decltype(&DBSync)>(dlsym(library, "DBSync"));
    auto libExitExport = reinterpret_cast<decltype(&LibExit)>(dlsym(library, "LibExit"));
    ASSERT_NE(dbSyncExport, nullptr);
    ASSERT_NE(libExitExport, nullptr);
    auto host = TestDatabase::instance().connect(TestDatabase::planner());
    const int antes = pesquisasAbertas();
    // DBSync gets the application, the host's planner connection and nullptr, and is expected to
    // add one search dialog.
    dbSyncExport(qApp, host.get(), nullptr);
    EXPECT_EQ(pesquisasAbertas(), antes + 1);
    libExitExport();
    EXPECT_EQ(pesquisasAbertas(), antes);
    // A return of zero from dlclose means the library unloaded cleanly.
    EXPECT_EQ(dlclose(library), 0);
}
