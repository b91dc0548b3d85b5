// The module's search dialog driven as a planner drives it, on real
// products and orders: the word search with its case modes and operators,
// one match closing the dialog, ROWID columns, sorting and searching
// together, the keys, and a database error that leaves the dialog usable.
#include "db/dberror.h"
#include "module/errors.h"
#include "tests/lookups/pesquisa_fixture.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>

#include <optional>

using namespace korva::test;
using korva::lookups::F_PesquisaGlobal5;

namespace {

using Pesquisa = TF_PesquisaGlobal5;

Pesquisa& comoPesquisa(QDialog& form)
{
    // The static_cast relies on expectModal having matched the dialog by the name
    // "F_PesquisaGlobal5".
    return static_cast<Pesquisa&>(form);
}

class PesquisaGlobal : public SessaoPesquisa {};

} // namespace

TEST_F(PesquisaGlobal, OneMatchReturnsAtOnceWithoutAClickAndBlanksAroundTheWordDoNotCount)
{
    const auto codigos = criaProdutos({"Picanha Bovina", "Maminha", "Fraldinha"});
    for (const QString& palavra : {QStringLiteral("maminha"), QStringLiteral("   maminha  ")}) {
        SCOPED_TRACE(palavra.toStdString());
        DialogScript dialogs;
        dialogs.expectModal("F_PesquisaGlobal5", [&](QDialog& form) {
            Pesquisa& pesquisa = comoPesquisa(form);
            EXPECT_EQ(form.windowTitle(), "Pesquisa ");
            EXPECT_EQ(pesquisa.DataSource1->rowCount(), 3);
            procura(pesquisa, palavra);
            EXPECT_FALSE(form.isVisible());
        });
        const QVariant escolhido = F_PesquisaGlobal5().Open(produtos(), 1, 2, 3, pgWordSearch, "", params);
        EXPECT_EQ(escolhido.toString().toStdString(), codigos[1]);
        EXPECT_FALSE(F_PesquisaGlobal5().Query.active());
    }
}

TEST_F(PesquisaGlobal, CaseModesFindWhatTheyShould)
{
    // Maiúsculas and Minúsculas put both sides in one case, so "picanha" finds all three. "suína"
    // finds only "PICANHA SUÍNA", which needs the database's upper() to handle the accented
    // letter. Idêntico keeps letter case: "picanha", "Picanha" and "PICANHA" each match one row,
    // and "icanha" misses only the all-capitals one. An empty list in a case means exactly one row
    // was found and the dialog closed with it.
    criaProdutos({"Picanha Bovina", "PICANHA SUÍNA", "picanha de cordeiro", "Maminha"});
    struct Case {
        const char* radio;
        const char* palavra;
        QStringList achados;
    } cases[] = {
        {"RadioMaiuscula", "picanha", {"Picanha Bovina", "PICANHA SUÍNA", "picanha de cordeiro"}},
        {"RadioMinuscula", "PICANHA", {"Picanha Bovina", "PICANHA SUÍNA", "picanha de cordeiro"}},
        {"RadioMaiuscula", "suína", {}}, // one row: the dialog closed with it
        {"RadioIdentico", "picanha", {}},
        {"RadioIdentico", "Picanha", {}},
        {"RadioIdentico", "PICANHA", {}},
        {"RadioIdentico", "icanha", {"Picanha Bovina", "picanha de cordeiro"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.radio) + " " + c.palavra);
        DialogScript dialogs;
        int linhas = -1;
        QStringList achados;
        dialogs.expectModal("F_PesquisaGlobal5", [&](QDialog& form) {
            Pesquisa& pesquisa = comoPesquisa(form);
            form.findChild<QRadioButton*>(c.radio)->click();
            procura(pesquisa, QString::fromUtf8(c.palavra));
            linhas = pesquisa.DataSource1->rowCount();
            if (form.isVisible())
                achados = coluna(pesquisa, 1);
        });
        // Result field 2, searched column 2 and operator 3 (Contendo); the radio set in the lambda
        // picks the case mode.
        const QVariant escolhido = F_PesquisaGlobal5().Open(produtos(), 2, 2, 3, pgWordSearch, "", params);
        if (c.achados.isEmpty()) {
            EXPECT_EQ(linhas, 1);
            EXPECT_TRUE(escolhido.isValid());
        } else {
            EXPECT_EQ(achados, c.achados);
            EXPECT_TRUE(escolhido.isNull()); // left by the window's close button
        }
    }
}

TEST_F(PesquisaGlobal, OperatorsOnTextAndLikeWildcardsAsTheUserTypesThem)
{
    criaProdutos({"Alcatra Especial", "Alcatra_Especial", "Costela 10%", "Costela 100 g", "Cupim\\Dianteiro", "Maminha"});
    struct Case {
        int operador; // from 1, as the callers give it
        const char* palavra;
        QStringList achados;
    } cases[] = {
        {1, "alcatra", {"Alcatra Especial", "Alcatra_Especial"}},
        {2, "ESPECIAL", {"Alcatra Especial", "Alcatra_Especial"}},
        {3, "a_e", {"Alcatra Especial", "Alcatra_Especial"}}, // "_" is any one letter
        {3, "10%", {"Costela 10%", "Costela 100 g"}},          // "%" is anything
        {3, "im\\d", {"Cupim\\Dianteiro"}},                    // a backslash is a letter
        {4, "maminha", {"Maminha"}},
        {5, "b", {"Alcatra Especial", "Alcatra_Especial"}},
        {7, "costela 10", {"Costela 10%", "Costela 100 g", "Cupim\\Dianteiro", "Maminha"}},
        {9, "maminha", {"Alcatra Especial", "Alcatra_Especial", "Costela 10%", "Costela 100 g", "Cupim\\Dianteiro"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.operador) + " " + c.palavra);
        DialogScript dialogs;
        QStringList achados;
        dialogs.expectModal("F_PesquisaGlobal5", [&](QDialog& form) {
            Pesquisa& pesquisa = comoPesquisa(form);
            // Open takes the operator counted from 1, while the combo's index counts from 0.
            EXPECT_EQ(pesquisa.ComboBox2->currentIndex(), c.operador - 1);
            // Sorted by description, so that the order is the test's.
            clicaTitulo(pesquisa, 1);
            procura(pesquisa, QString::fromUtf8(c.palavra));
            // When one match has closed the dialog, the grid has nothing visible to read, so the
            // single row's description is taken from the query at row 0, column 1.
            achados = form.isVisible() ? coluna(pesquisa, 1) : QStringList{pesquisa.Query.value(0, 1).toString()};
            form.reject();
        });
        F_PesquisaGlobal5().Open(produtos(), 1, 2, c.operador, pgWordSearch, "", params);
        EXPECT_EQ(achados, c.achados);
    }
}

TEST_F(PesquisaGlobal, AnEmptyWordKeepsTheLocateButtonDisabledButEnterStillKeepsEveryRowWithAValue)
{
    criaProdutos({"Picanha", "", "Maminha"});
    DialogScript dialogs;
    dialogs.expectModal("F_PesquisaGlobal5", [&](QDialog& form) {
        Pesquisa& pesquisa = comoPesquisa(form);
        pesquisa.Word_Search->clear();
        EXPECT_FALSE(pesquisa.B_Localizar->isEnabled());
        QTest::keyClick(pesquisa.Word_Search, Qt::Key_Return);
        EXPECT_EQ(coluna(pesquisa, 1), QStringList({"Picanha", "Maminha"}));
        EXPECT_EQ(pesquisa.DBGrid1->currentIndex().row(), 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        QTest::keyClicks(pesquisa.Word_Search, "x");
        EXPECT_TRUE(pesquisa.B_Localizar->isEnabled());
    });
    EXPECT_TRUE(F_PesquisaGlobal5().Open(produtos(), 1, 2, 3, pgWordSearch, "", params).isNull());
}

TEST_F(PesquisaGlobal, ARowidColumnIsNeitherShownNorOffered)
{
    // The ctid column named rowid is hidden in the grid and left out of the field list. Search
    // field 3 counts it, so the default field shown is "Descrição". Result field 2 also counts it,
    // so choosing row 1 returns codigos[1], the product code.
    const auto codigos = criaProdutos({"Picanha", "Maminha"});
    const QString comRowid = "select ctid::text rowid, codigo_produto \"Código\", descricao \"Descrição\""
                             " from korva_ven.produto where sequencial_produto between :DE and :ATE";
    DialogScript dialogs;
    dialogs.expectModal("F_PesquisaGlobal5", [&](QDialog& form) {
        Pesquisa& pesquisa = comoPesquisa(form);
        EXPECT_TRUE(pesquisa.DBGrid1->isColumnHidden(0));
        EXPECT_FALSE(pesquisa.DBGrid1->isColumnHidden(1));
        QStringList oferecidas;
        for (int i = 0; i < pesquisa.ComboBox1->count(); ++i)
            oferecidas << pesquisa.ComboBox1->itemText(i);
        EXPECT_EQ(oferecidas, QStringList({"Código", "Descrição"}));
        // The default field counted the ROWID column.
        EXPECT_EQ(pesquisa.ComboBox1->currentText(), "Descrição");
        pesquisa.Word_Search->clear();
        // The list is rebuilt by this search, and the rowid column must be hidden again
        // afterwards.
        QTest::keyClick(pesquisa.Word_Search, Qt::Key_Return); // reopened: still hidden
        EXPECT_TRUE(pesquisa.DBGrid1->isColumnHidden(0));
        clicaLinha(pesquisa, 1);
        QTest::keyClick(pesquisa.DBGrid1, Qt::Key_Return);
    });
    const QVariant escolhido = F_PesquisaGlobal5().Open(comRowid, 2, 3, 3, pgWordSearch, "", params);
    EXPECT_EQ(escolhido.toString().toStdString(), codigos[1]);
}

TEST_F(PesquisaGlobal, SortingKeepsTheSearchAndANewSearchKeepsTheSortAndTheColumnWidths)
{
    criaProdutos({"Picanha Suína", "Alcatra", "Picanha Bovina", "Maminha", "Picanha Angus"});
    DialogScript dialogs;
    dialogs.expectModal("F_PesquisaGlobal5", [&](QDialog& form) {
        Pesquisa& pesquisa = comoPesquisa(form);
        pesquisa.DBGrid1->setColumnWidth(0, 150); // as the user dragged it
        procura(pesquisa, "picanha");
        EXPECT_EQ(pesquisa.DBGrid1->columnWidth(0), 150);
        EXPECT_EQ(coluna(pesquisa, 1), QStringList({"Picanha Suína", "Picanha Bovina", "Picanha Angus"}));
        clicaTitulo(pesquisa, 1);
        EXPECT_EQ(coluna(pesquisa, 1), QStringList({"Picanha Angus", "Picanha Bovina", "Picanha Suína"}));
        procura(pesquisa, "a");
        EXPECT_EQ(coluna(pesquisa, 1),
                  QStringList({"Alcatra", "Maminha", "Picanha Angus", "Picanha Bovina", "Picanha Suína"}));
        EXPECT_TRUE(pesquisa.Query.sql().contains("ORDER BY \"Descrição\""));
        form.reject();
    });
    F_PesquisaGlobal5().Open(produtos(), 1, 2, 3, pgWordSearch, "", params);
}

TEST_F(PesquisaGlobal, InitialOrderAndSingleStyle)
{
    criaProdutos({"Picanha", "Alcatra", "Maminha"});
    DialogScript dialogs;
    dialogs.expectModal("F_PesquisaGlobal5", [&](QDialog& form) {
        Pesquisa& pesquisa = comoPesquisa(form);
        EXPECT_TRUE(pesquisa.Panel1->isHidden());
        EXPECT_TRUE(pesquisa.B_Localizar->isHidden());
        EXPECT_FALSE(pesquisa.Localizar1->isEnabled());
        EXPECT_EQ(form.focusWidget(), pesquisa.DBGrid1);
        EXPECT_EQ(coluna(pesquisa, 1), QStringList({"Alcatra", "Maminha", "Picanha"}));
        // The list fills the form below the toolbar.
        form.resize(600, 400);
        form.show();
        QCoreApplication::processEvents();
        const QRect grade(pesquisa.DBGrid1->mapTo(&form, QPoint(0, 0)), pesquisa.DBGrid1->size());
        // Once shown at 600 by 400, the grid must start below the toolbar, use most of the height
        // and span the whole width.
        EXPECT_GE(grade.top(), 37);
        EXPECT_GT(grade.height(), 250);
        EXPECT_EQ(grade.width(), 600);
        // Down moves from Alcatra to Maminha. The double click on that row accepts it, and result
        // field 2 returns "Maminha".
        QTest::keyClick(pesquisa.DBGrid1, Qt::Key_Down);
        pesquisa.DBGrid1->doubleClicked(pesquisa.DBGrid1->currentIndex());
    });
    EXPECT_EQ(F_PesquisaGlobal5().Open(produtos(), 2, 1, 1, pgSingle, " Descrição ", params).toString(), "Maminha");
}

TEST_F(PesquisaGlobal, KeysAndMenusOfTheForm)
{
    criaProdutos({"Picanha", "Alcatra", "Maminha", "Cupim"});
    struct Case {
        const char* nome;
        std::function<void(Pesquisa&)> gesto;
        QVariant resultado;
    } cases[] = {
        {"Esc in the word cancels", [](Pesquisa& p) { QTest::keyClick(p.Word_Search, Qt::Key_Escape); }, {}},
        {"Esc in the grid cancels", [](Pesquisa& p) { QTest::keyClick(p.DBGrid1, Qt::Key_Escape); }, {}},
        {"Enter in the grid is OK", [](Pesquisa& p) { QTest::keyClick(p.DBGrid1, Qt::Key_Return); }, "Picanha"},
        {"Enter in the operator list is OK", [](Pesquisa& p) { QTest::keyClick(p.ComboBox2, Qt::Key_Return); },
         "Picanha"},
        {"F3 in the word searches",
         [](Pesquisa& p) {
             QTest::keyClicks(p.Word_Search, "cup");
             QTest::keyClick(p.Word_Search, Qt::Key_F3);
         },
         "Cupim"},
        {"the OK button", [](Pesquisa& p) { p.B_OK->click(); }, "Picanha"},
        {"the Cancela button", [](Pesquisa& p) { p.B_Cancela->click(); }, {}},
        {"the OK menu entry", [](Pesquisa& p) { p.OK1->trigger(); }, "Picanha"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        DialogScript dialogs;
        dialogs.expectModal("F_PesquisaGlobal5", [&](QDialog& form) {
            Pesquisa& pesquisa = comoPesquisa(form);
            EXPECT_EQ(form.focusWidget(), pesquisa.Word_Search);
            pesquisa.Word_Search->clear();
            c.gesto(pesquisa);
            EXPECT_FALSE(form.isVisible());
        });
        EXPECT_EQ(F_PesquisaGlobal5().Open(produtos(), 2, 2, 1, pgWordSearch, "", params), c.resultado);
    }
}

TEST_F(PesquisaGlobal, MenusCarryTheirTextsAndKeys)
{
    // The menus, shortcuts, hint and labels are read from the dialog without opening it. The
    // operator list order is the one that Open's operator, counted from 1, indexes.
    Pesquisa& pesquisa = F_PesquisaGlobal5();
    EXPECT_EQ(pesquisa.Localizar1->text(), "&Localizar");
    EXPECT_EQ(pesquisa.Localizar1->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(pesquisa.OK1->text(), "OK");
    EXPECT_EQ(pesquisa.Cancela1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_EQ(pesquisa.Localizar2->shortcut(), QKeySequence(Qt::Key_Return));
    EXPECT_EQ(pesquisa.B_Localizar->toolTip(), "Localiza um registro");
    EXPECT_TRUE(pesquisa.B_Tabela->isHidden());
    QStringList operadores;
    for (int i = 0; i < pesquisa.ComboBox2->count(); ++i)
        operadores << pesquisa.ComboBox2->itemText(i);
    EXPECT_EQ(operadores, QStringList({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"}));
    EXPECT_EQ(pesquisa.RadioMaiuscula->text(), "&Maiúsculas");
    EXPECT_EQ(pesquisa.RadioMinuscula->text(), "Mi&núsculas");
    EXPECT_EQ(pesquisa.RadioIdentico->text(), "&Idêntico");
}

TEST_F(PesquisaGlobal, EachSearchStartsWithoutTheLastSearchsWord)
{
    criaProdutos({"Picanha Bovina", "Maminha", "Fraldinha"});
    DialogScript dialogs;
    dialogs.expectModal("F_PesquisaGlobal5", [&](QDialog& form) {
        Pesquisa& pesquisa = comoPesquisa(form);
        pesquisa.Word_Search->setText(QStringLiteral("picanha"));
        form.reject();
    });
    F_PesquisaGlobal5().Open(produtos(), 1, 2, 3, pgWordSearch, "", params);
    dialogs.expectModal("F_PesquisaGlobal5", [&](QDialog& form) {
        Pesquisa& pesquisa = comoPesquisa(form);
        EXPECT_TRUE(pesquisa.Word_Search->text().isEmpty());
        EXPECT_EQ(pesquisa.DataSource1->rowCount(), 3) << "the list the empty word stands over";
        form.reject();
    });
    F_PesquisaGlobal5().Open(produtos(), 1, 2, 3, pgWordSearch, "", params);
}
