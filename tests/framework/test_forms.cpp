// The base forms on small screens over real mother orders: the list
// screen's buttons and permissions, sorting by column title, keys, menu
// items, languages and how the screens look.
#include "framework/dbgrid.h"
#include "framework/forms_session.h"
#include "framework/forms_sort.h"
#include "module/langdispatcher.h"
#include "tests/framework/demo_screens.h"
#include "tests/framework/test_forms_fixture.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace korva::framework;
using namespace korva::test;
using korva::module::MsgType;

namespace {

// Exercises the base screens through demo descendants: the list screen TF_DemoListaMae, the dialog
// TF_DemoDialogo, the notice TF_DemoAviso and the record screen F_DemoMae. ListScreen's abreLista
// returns the list connected and shown. Tests that need rows or permissions insert them first,
// because button states are read right after showing. primeira moves the main dataset to its first
// row as a side effect. The sort tests check both the row order and the SQL lines that
// reescreveOrdenacao leaves. The language test flushes posted LanguageChange events so the widgets
// are retranslated at once.
class ListScreen : public FormsTest {
protected:
    std::unique_ptr<TF_DemoListaMae> abreLista()
    {
        auto lista = std::make_unique<TF_DemoListaMae>();
        // The connection is set before show, so the screen has a session when it first appears.
        lista->setConnection(conn.get());
        lista->show();
        return lista;
    }

    static QString primeira(TF_DemoListaMae& lista)
    {
        lista.MainTable.first();
        return lista.MainTable.fieldByName("DESCRICAO").asString();
    }
};

} // namespace

TEST_F(ListScreen, NoInsertDisablesNovoAndItsMenuItem)
{
    // Insert alone is forbidden. The screen exposes NO_Insert true and NO_Update false, so Novo
    // and Novo1 go off while Altera and Exclui stay on for the one record.
    permissoes(1, 0, 0);
    mae("Bovinos");
    auto lista = abreLista();
    EXPECT_FALSE(lista->B_Novo->isEnabled());
    EXPECT_FALSE(lista->Novo1->isEnabled());
    EXPECT_TRUE(lista->B_Altera->isEnabled());
    EXPECT_TRUE(lista->B_Exclui->isEnabled());
    EXPECT_TRUE(lista->NO_Insert);
    EXPECT_FALSE(lista->NO_Update);
}

TEST_F(ListScreen, AnEmptyListDisablesAlteraExcluiAndPrintButNovoFollowsThePermission)
{
    // No rows and no permission row, so everything is allowed. Actions that need a record go off,
    // while Novo follows the permission and Sair stays on.
    auto lista = abreLista();
    EXPECT_TRUE(lista->MainTable.isEmpty());
    for (QToolButton* b : {lista->B_Altera, lista->B_Exclui, lista->B_Print})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QAction* a : {lista->Altera1, lista->Exclui1, lista->Imprime1})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    EXPECT_TRUE(lista->B_Novo->isEnabled());
    EXPECT_TRUE(lista->Novo1->isEnabled());
    EXPECT_TRUE(lista->B_Sair->isEnabled());
}

TEST_F(ListScreen, ARecordEnablesTheButtonsAndNoDeleteKeepsExcluiOff)
{
    // Delete is forbidden and one record exists, so Altera and print are on and only the delete
    // button and its menu item are off.
    permissoes(0, 0, 1);
    mae("Bovinos");
    auto lista = abreLista();
    EXPECT_TRUE(lista->B_Altera->isEnabled());
    EXPECT_TRUE(lista->B_Print->isEnabled());
    EXPECT_TRUE(lista->Imprime1->isEnabled());
    EXPECT_FALSE(lista->B_Exclui->isEnabled());
    EXPECT_FALSE(lista->Exclui1->isEnabled());
}

TEST_F(ListScreen, AHiddenButtonIsLeftAsItIsAndTheToolbarClosesTheGap)
{
    auto lista = std::make_unique<TF_DemoListaMae>();
    lista->setConnection(conn.get());
    // B_Print is hidden and enabled before show, and the screen leaves both as set, even though
    // the empty list disables Altera. The hidden button takes no room, so B_Sair sits one 70-pixel
    // button after B_Filtro.
    lista->B_Print->hide();
    lista->B_Print->setEnabled(true);
    lista->show();
    EXPECT_TRUE(lista->B_Print->isEnabled());
    EXPECT_FALSE(lista->B_Altera->isEnabled());
    EXPECT_EQ(lista->B_Sair->x(), lista->B_Filtro->x() + 70);
    EXPECT_FALSE(lista->B_Pesquisa_Principal->isVisible());
}

TEST_F(ListScreen, TheToolbarIsTheWhitePanelWithButtonsInTagOrder)
{
    auto lista = abreLista();
    EXPECT_EQ(lista->Panel_ToolBar->height(), 37);
    EXPECT_EQ(lista->Panel_ToolBar->y(), 0);
    EXPECT_EQ(lista->Panel_ToolBar->palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(lista->Panel_TopToolBar->height(), 5);
    EXPECT_EQ(lista->windowTitle(), "Ordens Mãe");
    // Starting at -1 lets the first button sit at x 0; each following button must lie further
    // right, and each is 70 by 26.
    int x = -1;
    for (QToolButton* b : {lista->B_Novo, lista->B_Altera, lista->B_Exclui, lista->B_Localiza, lista->B_Filtro,
                           lista->B_Print, lista->B_Sair}) {
        EXPECT_EQ(b->size(), QSize(70, 26)) << b->objectName().toStdString();
        EXPECT_GT(b->x(), x) << b->objectName().toStdString();
        x = b->x();
    }
    EXPECT_EQ(lista->B_Novo->text(), "&Novo");
    EXPECT_EQ(lista->B_Novo->toolTip(), "Cria um novo registro");
    EXPECT_EQ(lista->B_Print->text(), "&Imprime");
    EXPECT_EQ(lista->B_Print->toolTip(), "Imprime relatório de conferência");
    EXPECT_EQ(lista->B_Sair->toolTip(), "Fechar a janela");
    // Alt+Enter alters and Alt+F4 leaves.
    EXPECT_EQ(lista->Altera1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Return));
    EXPECT_EQ(lista->Sair1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
    EXPECT_EQ(telaAtual(), "F_DemoListaMae");
}

TEST_F(ListScreen, MenuShortcutsClickTheirButtonsAndFollowTheirState)
{
    mae("Bovinos");
    auto lista = abreLista();
    ativa(*lista);
    int novos = 0, filtros = 0;
    QObject::connect(lista->B_Novo, &QToolButton::clicked, [&] { ++novos; });
    QObject::connect(lista->B_Filtro, &QToolButton::clicked, [&] { ++filtros; });
    // The list's own B_NovoClick would open the record screen.
    lista->B_Novo->disconnect(lista.get());
    // Insert reaches B_Novo through the Novo1 shortcut. Ctrl+F clicks B_Filtro, which opens
    // F_FiltroGlobal2 modally, so the script is armed first to reject it.
    QTest::keyClick(lista->GridMae, Qt::Key_Insert);
    script.expectModal("F_FiltroGlobal2", [](QDialog& d) { d.reject(); });
    QTest::keyClick(lista->GridMae, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(novos, 1);
    EXPECT_EQ(filtros, 1);
    // Disabling the button disables its menu item, so the second Insert leaves the count at 1.
    lista->B_Novo->setEnabled(false);
    EXPECT_FALSE(lista->Novo1->isEnabled());
    QTest::keyClick(lista->GridMae, Qt::Key_Insert);
    EXPECT_EQ(novos, 1);
    // Esc does not close a list screen.
    QTest::keyClick(lista->GridMae, Qt::Key_Escape);
    EXPECT_TRUE(lista->isVisible());
    // Leaving closes the screen and deactivates the criteria dataset.
    lista->Sair1->trigger();
    EXPECT_FALSE(lista->isVisible());
    EXPECT_FALSE(lista->Q_Criterio_Filtro2.active());
}

TEST_F(ListScreen, TheFilterCriteriaAreAnEmptyLocalListWhileTheScreenIsOpen)
{
    auto lista = abreLista();
    // Five fields with CONECTOR first, which matches a criterion's five parts; append and post
    // work on it directly.
    ASSERT_TRUE(lista->Q_Criterio_Filtro2.active());
    EXPECT_TRUE(lista->Q_Criterio_Filtro2.isEmpty());
    EXPECT_EQ(lista->Q_Criterio_Filtro2.fieldCount(), 5);
    EXPECT_EQ(lista->Q_Criterio_Filtro2.fieldName(0), "CONECTOR");
    lista->Q_Criterio_Filtro2.append();
    lista->Q_Criterio_Filtro2.fieldByName("CAMPO").setValue(QString("DESCRICAO"));
    lista->Q_Criterio_Filtro2.post();
    EXPECT_EQ(lista->Q_Criterio_Filtro2.recordCount(), 1);
}

// ---- sorting by column title

TEST(OrderByRewrite, TheLastMarkerEndsTheTextAndTheWhereMarkerIsAddedWhenMissing)
{
    struct Case {
        const char* nome;
        QStringList sql;
        QString sufixo;
        bool whereSoSemOrderBy;
        QStringList esperado;
    };
    // In the cases below, the last ORDER BY marker and everything after it are replaced by the
    // marker plus the new clause. A line that merely contains the marker is removed whole, with
    // all that follows it. The WHERE marker is added when none remains, except that with
    // whereSoSemOrderBy set it is skipped if an ORDER BY marker was present.
    const QString w = marcadorWhere, o = marcadorOrderBy;
    const std::vector<Case> cases = {
        {"no markers", {"select a from t"}, "", false, {"select a from t", w, o, "ORDER BY \"a\""}},
        {"where marker kept", {"select a from t", w, "where a > 1"}, "", false,
         {"select a from t", w, "where a > 1", o, "ORDER BY \"a\""}},
        {"last order marker and all after it go", {"select a from t", w, o, "order by b", o, "order by c desc"}, "DESC",
         false, {"select a from t", w, o, "order by b", o, "ORDER BY \"a\" DESC"}},
        {"a marker inside a line counts", {"select a from t " + o + " order by b"}, "ASC", false,
         {w, o, "ORDER BY \"a\" ASC"}},
        {"record screens add no where marker after an order marker", {"select a from t", o, "order by b"}, "", true,
         {"select a from t", o, "ORDER BY \"a\""}},
        {"record screens without an order marker", {"select a from t"}, "", true, {"select a from t", w, o, "ORDER BY \"a\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        QStringList sql = c.sql;
        // Sorts by the quoted column "a"; a non-empty suffix follows after a space.
        reescreveOrdenacao(sql, "a", c.sufixo, c.whereSoSemOrderBy);
        EXPECT_EQ(sql, c.esperado);
    }
}

TEST_F(ListScreen, ClickingATitleSortsTheRealQueryAndKeepsOneOrderBy)
{
    // Distinct creation times: id order puts Bovinos first and creation order puts Suínos (07:00)
    // first.
    mae("Bovinos", "2026-12-16 09:00:00");
    mae("Aves", "2026-12-16 10:00:00");
    mae("Suínos", "2026-12-16 07:00:00");
    auto lista = abreLista();
    EXPECT_EQ(primeira(*lista), "Bovinos");
    lista->CliqueTitulo(lista->MainTable, "DESCRICAO");
    EXPECT_EQ(primeira(*lista), "Aves");
    lista->CliqueTitulo(lista->MainTable, "descricao");
    EXPECT_EQ(primeira(*lista), "Aves");
    // Clicking twice still leaves two matching lines, the marker and the clause, so each click
    // replaces the ordering instead of stacking it. The lower-case name is accepted, and the
    // clause uses the field's column name.
    EXPECT_EQ(lista->MainTable.sql().filter("ORDER BY", Qt::CaseInsensitive).size(), 2); // marker and clause
    EXPECT_EQ(lista->MainTable.sql().last(), "ORDER BY \"descricao\"");
    // A column named in quotes keeps its case on the server.
    lista->CliqueTitulo(lista->MainTable, "CRIAÇÃO");
    EXPECT_EQ(primeira(*lista), "Suínos");
    EXPECT_EQ(lista->MainTable.sql().last(), "ORDER BY \"Criação\"");
    // The third argument true sorts descending (Suínos first) and false ascending (Aves first).
    // After all the clicks a single marker of each kind remains.
    lista->CliqueTituloCxGrid(lista->MainTable, "DESCRICAO", true);
    EXPECT_EQ(primeira(*lista), "Suínos");
    lista->CliqueTituloCxGrid(lista->MainTable, "DESCRICAO", false);
    EXPECT_EQ(primeira(*lista), "Aves");
    EXPECT_EQ(lista->MainTable.sql().filter(marcadorOrderBy).size(), 1);
    EXPECT_EQ(lista->MainTable.sql().filter(marcadorWhere).size(), 1);
}

TEST_F(ListScreen, TheGridsTitleClickSortsItsDataset)
{
    mae("Bovinos");
    mae("Aves");
    auto lista = abreLista();
    // Header section 1 is DESCRICAO. The click re-sorts the dataset, and row 0 of the model now
    // shows Aves.
    emit lista->GridMae->gridHeader()->sectionClicked(1);
    EXPECT_EQ(primeira(*lista), "Aves");
    EXPECT_EQ(lista->GridMae->model()->data(lista->GridMae->model()->index(0, 1)).toString(), "Aves");
}

TEST_F(ListScreen, TheHourglassGoesAwayWhenTheReopenFails)
{
    auto lista = abreLista();
    // Naming a missing column makes the reopen throw. The wait cursor set for the reopen is
    // cleared anyway, and LePermissoes still runs on the same connection (no row, so NO_Insert is
    // false).
    lista->MainTable.sql().replace(0, "select m.id_tabela_pcp_mae, m.nao_existe");
    EXPECT_ANY_THROW(lista->CliqueTitulo(lista->MainTable, "ID_TABELA_PCP_MAE"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The session goes on.
    EXPECT_EQ(LePermissoes(*conn).NO_Insert, false);
}

TEST_F(ListScreen, ATitleClickInsideATransactionLeavesItUsable)
{
    mae("Bovinos");
    mae("Aves");
    auto lista = abreLista();
    // Sorting inside an open transaction leaves it open and usable: a later statement and the
    // rollback both succeed.
    conn->startTransaction();
    lista->CliqueTitulo(lista->MainTable, "DESCRICAO");
    EXPECT_EQ(primeira(*lista), "Aves");
    EXPECT_TRUE(conn->inTransaction());
    conn->exec("select 1");
    conn->rollback();
}

// ---- keys

TEST_F(FormsTest, EnterMovesToTheNextControlButAMemoKeepsIt)
{
    TF_DemoDialogo dialogo;
    ativa(dialogo);
    dialogo.edtCodigo->setFocus();
    ASSERT_TRUE(dialogo.edtCodigo->hasFocus());
    QTest::keyClick(dialogo.edtCodigo, Qt::Key_Return);
    EXPECT_TRUE(dialogo.edtNome->hasFocus());
    // Keypad Enter moves focus just like Return. In the memo, Return inserts a line break ("a\nb")
    // and focus stays; Escape then closes this dialog, unlike the list screen.
    QTest::keyClick(dialogo.edtNome, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(dialogo.memObservacao->hasFocus());
    QTest::keyClicks(dialogo.memObservacao, "a");
    QTest::keyClick(dialogo.memObservacao, Qt::Key_Return);
    QTest::keyClicks(dialogo.memObservacao, "b");
    EXPECT_TRUE(dialogo.memObservacao->hasFocus());
    EXPECT_EQ(dialogo.memObservacao->toPlainText(), "a\nb");
    EXPECT_EQ(telaAtual(), "F_DemoDialogo");
    QTest::keyClick(dialogo.memObservacao, Qt::Key_Escape);
    EXPECT_FALSE(dialogo.isVisible());
}

TEST_F(ListScreen, EnterInADataGridMovesToTheNextColumnAndWraps)
{
    mae("Bovinos");
    auto lista = abreLista();
    ativa(*lista);
    lista->GridMae->setFocus();
    lista->GridMae->setCurrentIndex(lista->GridMae->model()->index(0, 1));
    // From column 1, Return goes to 2 and then wraps to 0, keeping focus in the grid.
    QTest::keyClick(lista->GridMae, Qt::Key_Return);
    EXPECT_EQ(lista->GridMae->currentIndex().column(), 2);
    QTest::keyClick(lista->GridMae, Qt::Key_Return);
    EXPECT_EQ(lista->GridMae->currentIndex().column(), 0);
    EXPECT_TRUE(lista->GridMae->hasFocus());
}

// ---- languages

TEST_F(ListScreen, TheBaseFormsFollowTheLanguageOfTheDispatcher)
{
    auto lista = abreLista();
    TF_DemoDialogo dialogo;
    TF_DemoAviso aviso;
    korva::module::LangDispatcher idioma;
    idioma.setActiveLanguage(korva::module::LangDispatcher::Spanish);
    // Widgets retranslate only when the posted LanguageChange events are delivered. The screen's
    // own caption "Motivo" stays, while texts the base supplies change, and a screen created after
    // the switch starts in Spanish. The test ends back in Portuguese so later tests see the
    // default texts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(lista->B_Novo->text(), "&Nuevo");
    EXPECT_EQ(lista->Novo1->text(), "&Nuevo");
    EXPECT_EQ(lista->B_Novo->toolTip(), "Crea un nuevo registro");
    EXPECT_EQ(lista->B_Sair->text(), "&Salir");
    EXPECT_EQ(lista->TituloListagem(), "Listado Ordens Mãe");
    EXPECT_EQ(lista->F_DemoMae->B_Grava->text(), "&Graba");
    EXPECT_EQ(lista->F_DemoMae->Adiciona1->text(), "&Agrega");
    EXPECT_EQ(dialogo.B_Sair->text(), "&Salir");
    EXPECT_EQ(dialogo.windowTitle(), "Motivo"); // the screen's own caption stays
    EXPECT_EQ(aviso.windowTitle(), "<Insertar un Título>");
    TF_DemoListaMae nova;
    EXPECT_EQ(nova.B_Exclui->text(), "&Elimina");

    idioma.setActiveLanguage(korva::module::LangDispatcher::English);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(lista->B_Novo->text(), "&New");
    EXPECT_EQ(lista->B_Sair->text(), "E&xit");
    EXPECT_EQ(lista->TituloListagem(), "Report Ordens Mãe");
    EXPECT_EQ(aviso.windowTitle(), "<Insert a Title>");

    idioma.setActiveLanguage(korva::module::LangDispatcher::Portuguese);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(lista->B_Novo->text(), "&Novo");
    EXPECT_EQ(lista->B_Sair->toolTip(), "Fechar a janela");
    EXPECT_EQ(aviso.windowTitle(), "<Inserir um Título>");
    EXPECT_EQ(lista->TituloListagem(), "Listagem Ordens Mãe");
}

// ---- how they look

TEST_F(ListScreen, EveryDemoScreenRendersWithItsToolbar)
{
    mae("Bovinos", "2026-12-16 09:00:00");
    mae("Aves", "2026-12-16 10:00:00");
    QTemporaryDir temporaria;
    // KORVA_SCREENSHOT_DIR keeps the images; otherwise they go to a temporary folder removed at
    // the end of the test.
    const QString pasta = qEnvironmentVariable("KORVA_SCREENSHOT_DIR", temporaria.path());
    QDir().mkpath(pasta);
    const auto salva = [&](QWidget& tela) {
        const QImage imagem = tela.grab().toImage();
        EXPECT_EQ(imagem.size(), tela.size());
        // The toolbar is white where no button is.
        EXPECT_EQ(imagem.pixelColor(tela.width() - 3, 20), QColor(Qt::white)) << tela.objectName().toStdString();
        EXPECT_TRUE(imagem.save(pasta + "/" + tela.objectName() + ".png"));
    };
    TF_DemoAviso aviso;
    aviso.show();
    salva(aviso);
    TF_DemoDialogo dialogo;
    dialogo.show();
    salva(dialogo);
    auto lista = abreLista();
    salva(*lista);
    // B_Altera opens F_DemoMae modally, so the script is armed first; it saves the record screen
    // and closes it with its Sair button.
    script.expectModal("F_DemoMae", [&](QDialog& f) {
        salva(f);
        static_cast<TF_DemoMae&>(f).B_Sair->click();
    });
    lista->B_Altera->click();
}
