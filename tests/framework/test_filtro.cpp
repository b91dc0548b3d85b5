// The filter dialog on a list screen over real mother orders: criteria typed
// into the dialog, the rewritten statement, the rows it brings, the saved
// criteria, the failures and the editing rules.
#include "framework/C_EntryGrid5.h"
#include "framework/C_FiltroGlobal2.h"
#include "framework/dbgrid.h"
#include "tests/framework/test_forms_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace korva::framework;
using namespace korva::test;
using korva::module::MsgType;

namespace {

// Tests the filter dialog of a list screen against real mother-order rows in the database. SetUp
// inserts five rows, sets families on three of them, and shows the list. Each test calls filtra,
// which registers a script for the modal dialog before clicking B_Filtro. The script fills
// criterion panels through the helpers and then presses OK or Cancela; a message expected after
// the dialog can also be registered. Assertions then check the rewritten statement and its
// parameters, the rows listed, and the criteria saved in Q_Criterio_Filtro2.
const QStringList textoOriginal = {
    "select tmp.*",
    "  from (select m.id_tabela_pcp_mae, m.descricao, m.id_familia, m.data_criacao \"Criação\"",
    "          from korva_pcp.tabela_pcp_mae m",
    "         where m.data_criacao >= :DATA_INICIAL) tmp",
    "/* Clausula WHERE */",
    "/* Clausula ORDER BY */",
    "ORDER BY \"descricao\"",
};

// A list screen written as the filter expects: its real statement as a
// subquery named tmp, with a parameter of its own.
class TF_ListaFiltro : public TF_EntryGrid5 {
public:
    TF_ListaFiltro()
    {
        setObjectName(QStringLiteral("F_ListaFiltro"));
        setWindowTitle(QStringLiteral("Ordens Mãe"));
        MainTable.sql() = textoOriginal;
        // Rows created before 2026-01-01 never appear, so "Caprinos de 2025" is missing from every
        // list and the unfiltered list has four rows.
        MainTable.param(QStringLiteral("DATA_INICIAL")) = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        auto* grade = new DBGrid(clientArea());
        // Only these two columns get captions, so in the dialog's field box ID_FAMILIA and the
        // "Criação" column appear under their own names.
        grade->setDatasetModel(new DatasetModel(DS_MainTable, {{"ID_TABELA_PCP_MAE", "Código"},
                                                               {"DESCRICAO", "Descrição", 200}}, grade));
        Grid = grade;
    }
};

class Filtro : public FormsTest {
protected:
    // Built when the fixture is built, before SetUp, which then gives it a connection and shows
    // it.
    std::unique_ptr<TF_ListaFiltro> lista = std::make_unique<TF_ListaFiltro>();

    void SetUp() override
    {
        FormsTest::SetUp();
        // Families are set by updates after each insert. Ovinos keeps no family, which the NULO
        // test relies on; "Caprinos de 2025" has none either, but DATA_INICIAL hides it.
        mae("Bovinos", "2026-03-01 08:00:00");
        exec(admin.get(), "update korva_pcp.tabela_pcp_mae set id_familia = 1 where descricao = 'Bovinos'");
        mae("Suínos", "2026-12-16 08:00:00");
        exec(admin.get(), "update korva_pcp.tabela_pcp_mae set id_familia = 5 where descricao = 'Suínos'");
        mae("Aves", "2026-06-10 00:00:00");
        exec(admin.get(), "update korva_pcp.tabela_pcp_mae set id_familia = 9 where descricao = 'Aves'");
        mae("Ovinos", "2026-02-01 00:00:00");
        mae("Caprinos de 2025", "2025-05-05 00:00:00"); // before DATA_INICIAL
        lista->setConnection(conn.get());
        lista->show();
    }

    // The descriptions the list shows, in its order.
    QStringList linhas()
    {
        // Reads DESCRICAO row by row, so the result follows the statement's ORDER BY "descricao".
        QStringList d;
        for (int r = 0; r < lista->MainTable.recordCount(); ++r)
            d << lista->MainTable.value(r, lista->MainTable.fieldIndex("DESCRICAO")).toString();
        return d;
    }

    // Each saved criterion becomes one string of its fields joined by '|'. The expectations show
    // the order connector, field, operator, first value, second value; an empty second value
    // leaves the trailing bar, as in "E|DESCRICAO|IGUAL|Bovinos|".
    QStringList criteriosSalvos()
    {
        QStringList c;
        auto& q = lista->Q_Criterio_Filtro2;
        for (int r = 0; r < q.recordCount(); ++r) {
            QStringList campos;
            for (int f = 0; f < q.fieldCount(); ++f)
                campos << q.value(r, f).toString();
            c << campos.join('|');
        }
        return c;
    }

    static void escolhe(QComboBox* combo, const QString& texto)
    {
        // The field box shows captions and keeps the field's name as the item's data.
        const int i = combo->findText(texto) >= 0 ? combo->findText(texto) : combo->findData(texto);
        ASSERT_GE(i, 0) << texto.toStdString();
        combo->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt emits only for a user's choice.
        // Emitting it here runs the dialog's handlers, such as the one that clears and locks the
        // value boxes.
        emit combo->activated(i);
    }

    static void digita(QLineEdit* edit, const QString& texto)
    {
        edit->setFocus();
        // Selecting everything and pressing Delete clears old text with real key events. The
        // keyClicks that follow go through the edit's own key handling, so a read-only box refuses
        // them.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, texto);
    }

    // Fills a panel; the connector only when given.
    static void preenche(TF_FiltroGlobal2& f, int painel, const QString& conector, const QString& campo,
                         const QString& operador, const QString& v1 = {}, const QString& v2 = {})
    {
        const auto& p = f.painel(painel);
        escolhe(p.DBComboBox1, campo);
        escolhe(p.DBComboBox2, operador);
        // An empty connector leaves the panel's own value; the first criterion is still saved with
        // E, as the first test shows.
        if (!conector.isEmpty())
            escolhe(p.DBComboBox3, conector);
        // With no value given nothing is typed, which is how IGUAL with an empty box and NULO are
        // tested.
        if (!v1.isEmpty())
            digita(p.DBEdit1, v1);
        if (!v2.isEmpty())
            digita(p.DBEdit2, v2);
    }

    // A new criterion below the last, as Down in a value box adds one.
    static void novaLinha(TF_FiltroGlobal2& f, int painelAtual)
    {
        f.painel(painelAtual).DBEdit1->setFocus();
        // Down in the first value box appends a criterion, and its panel is painelAtual + 1.
        QTest::keyClick(f.painel(painelAtual).DBEdit1, Qt::Key_Down);
    }

    // Runs the dialog from B_Filtro; mensagem is the error it must end with.
    void filtra(const std::function<void(TF_FiltroGlobal2&)>& preencher, bool ok = true, const QString& mensagem = {})
    {
        // Registered before the click because the modal dialog blocks the click until it closes.
        // The lambda runs inside the dialog's loop, so capturing by reference is sound.
        script.expectModal("F_FiltroGlobal2", [&](QDialog& d) {
            FormsTest::ativa(d);
            auto& f = static_cast<TF_FiltroGlobal2&>(d);
            preencher(f);
            (ok ? f.B_OK : f.B_Cancela)->click();
        });
        // An error expected after OK is answered with Ok.
        if (!mensagem.isEmpty())
            script.expectMessage(mensagem, MsgType::Error, korva::module::Ok, korva::module::Ok);
        lista->B_Filtro->click();
        // Fails if the dialog or the expected message never came.
        script.verify();
    }
};

} // namespace

// DESCRICAO = 'Bovinos' OR ID_FAMILIA > 7 keeps Bovinos (family 1) and Aves (family 9).
TEST_F(Filtro, TwoCriteriaRewriteTheStatementAndTheListShowsTheirRows)
{
    ASSERT_EQ(linhas(), QStringList({"Aves", "Bovinos", "Ovinos", "Suínos"}));
    filtra([&](TF_FiltroGlobal2& f) {
        preenche(f, 0, "", "DESCRICAO", "IGUAL", "Bovinos");
        novaLinha(f, 0);
        preenche(f, 1, "OU", "ID_FAMILIA", "MAIOR", "7");
    });
    // mid(0, 4) keeps the statement up to the closing "tmp". The conditions use lower-case quoted
    // column names, and each value gets a numbered parameter. The first condition is indented by
    // two spaces; each later one starts with its connector.
    EXPECT_EQ(lista->MainTable.sql(), textoOriginal.mid(0, 4) + QStringList({
                                          "/* Clausula WHERE */",
                                          "WHERE ",
                                          "  \"descricao\" = :KORVA_FILTRO_1",
                                          "OR  \"id_familia\" > :KORVA_FILTRO_2",
                                          "/* Clausula ORDER BY */",
                                          "ORDER BY \"descricao\"",
                                      }));
    EXPECT_EQ(lista->MainTable.params().value("KORVA_FILTRO_1"), QVariant("Bovinos"));
    // The typed "7" is bound as text, not as a number.
    EXPECT_EQ(lista->MainTable.params().value("KORVA_FILTRO_2"), QVariant("7"));
    // The ORDER BY lines stayed after the conditions and still order the rows.
    EXPECT_EQ(linhas(), QStringList({"Aves", "Bovinos"}));
    EXPECT_EQ(criteriosSalvos(), QStringList({"E|DESCRICAO|IGUAL|Bovinos|", "OU|ID_FAMILIA|MAIOR|7|"}));
}

TEST_F(Filtro, TheNextOpeningOffersTheCriteriaAndASecondFilterReplacesTheFirst)
{
    // INICIADO "Bo" matches Bovinos only.
    filtra([&](TF_FiltroGlobal2& f) { preenche(f, 0, "", "DESCRICAO", "INICIADO", "Bo"); });
    ASSERT_EQ(linhas(), QStringList({"Bovinos"}));
    filtra([&](TF_FiltroGlobal2& f) {
        EXPECT_EQ(f.painel(0).DBComboBox1->currentData().toString(), "DESCRICAO");
        EXPECT_EQ(f.painel(0).DBComboBox2->currentText(), "INICIADO");
        EXPECT_EQ(f.painel(0).DBEdit1->text(), "Bo");
        // One saved criterion fills panel 0; panel 1 stays disabled.
        EXPECT_FALSE(f.painel(1).frame->isEnabled());
        preenche(f, 0, "", "DESCRICAO", "FINALIZADO", "nos");
    });
    const QString texto = lista->MainTable.sql().join('\n');
    // One marker and one WHERE show that the second filter replaced the first instead of adding to
    // it.
    EXPECT_EQ(texto.count("/* Clausula WHERE */"), 1);
    EXPECT_EQ(texto.count("WHERE \n"), 1);
    EXPECT_TRUE(texto.contains("  \"descricao\" LIKE :KORVA_FILTRO_1 ESCAPE ''")) << texto.toStdString();
    // FINALIZADO "nos" matches Bovinos, Ovinos and Suínos; Caprinos also ends in "nos" but is
    // hidden by DATA_INICIAL.
    EXPECT_EQ(linhas(), QStringList({"Bovinos", "Ovinos", "Suínos"}));
}

TEST_F(Filtro, DeletingEveryCriterionRestoresTheUnfilteredList)
{
    // DENTRO "1, 9" matches families 1 and 9: Aves and Bovinos.
    filtra([&](TF_FiltroGlobal2& f) { preenche(f, 0, "", "ID_FAMILIA", "DENTRO", "1, 9"); });
    ASSERT_EQ(linhas(), QStringList({"Aves", "Bovinos"}));
    filtra([&](TF_FiltroGlobal2& f) {
        f.painel(0).DBEdit1->setFocus();
        f.nbDelete->click();
        EXPECT_EQ(f.Q_Criterio.recordCount(), 0);
    });
    // With no criteria left, the statement returns to the original without the WHERE marker line,
    // which is at index 4.
    QStringList semMarcador = textoOriginal;
    semMarcador.removeAt(4);
    EXPECT_EQ(lista->MainTable.sql(), semMarcador);
    EXPECT_EQ(linhas(), QStringList({"Aves", "Bovinos", "Ovinos", "Suínos"}));
    EXPECT_TRUE(criteriosSalvos().isEmpty());
}

TEST_F(Filtro, NuloEmptiesBothValueBoxesAndFindsTheRowsWithoutAValue)
{
    filtra([&](TF_FiltroGlobal2& f) {
        const auto& p = f.painel(0);
        // The value "5" is typed into the second box, which accepts text under ENTRE.
        preenche(f, 0, "", "ID_FAMILIA", "ENTRE", "1", "5");
        EXPECT_EQ(p.DBEdit2->text(), "5");
        escolhe(p.DBComboBox2, "NULO");
        EXPECT_EQ(p.DBEdit1->text(), "");
        EXPECT_EQ(p.DBEdit2->text(), "");
        EXPECT_TRUE(p.DBEdit1->isReadOnly());
        EXPECT_EQ(p.DBEdit1->cursor().shape(), Qt::ForbiddenCursor);
        // Typing into the read-only box under NULO leaves it empty.
        QTest::keyClicks(p.DBEdit1, "3");
        EXPECT_EQ(p.DBEdit1->text(), "");
    });
    EXPECT_TRUE(lista->MainTable.sql().contains("  \"id_familia\" IS NULL"));
    // Ovinos is the only listed row with no family.
    EXPECT_EQ(linhas(), QStringList({"Ovinos"}));
}

TEST_F(Filtro, EntreOnADateWithTheThirtyFirstOfFebruaryFailsWithTheDateMessage)
{
    filtra([&](TF_FiltroGlobal2& f) { preenche(f, 0, "", "DESCRICAO", "IGUAL", "Aves"); });
    // The Aves filter is applied first, so the refused date must leave a real filter in place.
    const QStringList antes = lista->MainTable.sql();
    const QStringList salvos = criteriosSalvos();

    filtra([&](TF_FiltroGlobal2& f) { preenche(f, 0, "", "CRIAÇÃO", "ENTRE", "01/02/2026", "31/02/2026"); }, true,
           "Data Inválida!\n\rFormato válido : DD/MM/AAAA");
    EXPECT_EQ(lista->MainTable.sql(), antes);
    EXPECT_EQ(criteriosSalvos(), salvos);
    EXPECT_TRUE(lista->MainTable.active());
    EXPECT_EQ(linhas(), QStringList({"Aves"}));
    // The dialog pointer the list keeps is null once the refused trial ends.
    EXPECT_TRUE(lista->F_FiltroGlobal2.isNull()) << "the dialog is released";
}

TEST_F(Filtro, DatesCompareAsDatesAndLikeReadsThemAsTheGridShowsThem)
{
    filtra([&](TF_FiltroGlobal2& f) { preenche(f, 0, "", "CRIAÇÃO", "ENTRE", "01/02/2026", "10/06/2026"); });
    // The range 01/02 to 10/06 includes both bounds: Ovinos at 2026-02-01 00:00 and Aves at
    // 2026-06-10 00:00 are listed, Suínos in December is not.
    EXPECT_EQ(linhas(), QStringList({"Aves", "Bovinos", "Ovinos"}));
    // CONTENDO reads the date as DD/MM/AAAA text, so "16/12/2026" finds Suínos.
    filtra([&](TF_FiltroGlobal2& f) { preenche(f, 0, "", "CRIAÇÃO", "CONTENDO", "16/12/2026"); });
    EXPECT_EQ(linhas(), QStringList({"Suínos"}));
    // INICIADO on the numeric family reads 5 as text.
    filtra([&](TF_FiltroGlobal2& f) { preenche(f, 0, "", "ID_FAMILIA", "INICIADO", "5"); });
    EXPECT_EQ(linhas(), QStringList({"Suínos"}));
}

TEST_F(Filtro, CancellingLeavesTheQueryAndTheSavedCriteriaUntouched)
{
    // DIFERENTE 'Aves' leaves three rows; the cancelled dialog below must not change that.
    filtra([&](TF_FiltroGlobal2& f) { preenche(f, 0, "", "DESCRICAO", "DIFERENTE", "Aves"); });
    const QStringList antes = lista->MainTable.sql();
    const QStringList salvos = criteriosSalvos();
    filtra(
        [&](TF_FiltroGlobal2& f) {
            preenche(f, 0, "", "ID_FAMILIA", "MENOR", "2");
            novaLinha(f, 0);
            preenche(f, 1, "OU", "DESCRICAO", "IGUAL", "Ovinos");
        },
        false);
    EXPECT_EQ(lista->MainTable.sql(), antes);
    EXPECT_EQ(criteriosSalvos(), salvos);
    EXPECT_EQ(linhas(), QStringList({"Bovinos", "Ovinos", "Suínos"}));
}

TEST_F(Filtro, TheMainQueriesOwnParametersKeepTheirValues)
{
    filtra([&](TF_FiltroGlobal2& f) { preenche(f, 0, "", "DESCRICAO", "CONTENDO", "nos"); });
    // The rewrite keeps the screen's own parameter and its value next to the KORVA_FILTRO ones.
    EXPECT_EQ(lista->MainTable.params().value("DATA_INICIAL"), QVariant(QDateTime(QDate(2026, 1, 1), QTime(0, 0))));
    // "Caprinos de 2025" matches the criterion but not the screen's own parameter.
    EXPECT_EQ(linhas(), QStringList({"Bovinos", "Ovinos", "Suínos"}));
}

TEST_F(Filtro, AQuotedValueIsJustAValue)
{
    const QString malicioso = QStringLiteral("x' or '1'='1");
    // The whole string is bound as one parameter. No description equals it, and its quotes never
    // reach the statement text.
    filtra([&](TF_FiltroGlobal2& f) { preenche(f, 0, "", "DESCRICAO", "IGUAL", malicioso); });
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_FALSE(lista->MainTable.sql().join('\n').contains("'1'='1"));

    // After a row with exactly this description is inserted, reopening the same filtered statement
    // lists that row alone.
    mae(malicioso.toStdString(), "2026-07-07 00:00:00");
    lista->MainTable.close();
    lista->MainTable.open();
    EXPECT_EQ(linhas(), QStringList({malicioso}));
}

TEST_F(Filtro, IgualWithNothingTypedFindsNoRowAsTheOldDatabaseDid)
{
    // No value is typed; the comparison with an empty value returns no rows but still runs, and
    // the criterion is saved.
    filtra([&](TF_FiltroGlobal2& f) { preenche(f, 0, "", "ID_FAMILIA", "IGUAL"); });
    EXPECT_TRUE(lista->MainTable.active());
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_EQ(criteriosSalvos().size(), 1);
}

TEST_F(Filtro, AValueTheColumnRefusesFailsTheTrialAndChangesNothing)
{
    const QStringList antes = lista->MainTable.sql();
    // "abc" against the numeric ID_FAMILIA fails when the statement is tried. The statement stays
    // as it was, and with no earlier filter the list shows its four rows.
    filtra([&](TF_FiltroGlobal2& f) { preenche(f, 0, "", "ID_FAMILIA", "MAIOR", "abc"); }, true,
           "Erro no Critério de Seleção!");
    EXPECT_EQ(lista->MainTable.sql(), antes);
    // The refused criterion is kept as typed for the next opening; the list
    // shows no filter (the button counts none).
    EXPECT_EQ(criteriosSalvos(), QStringList({"E|ID_FAMILIA|MAIOR|abc|"}));
    EXPECT_EQ(lista->B_Filtro->text(), "&Filtro");
    EXPECT_EQ(linhas().size(), 4);
}

TEST_F(Filtro, AFailedTrialInsideATransactionLeavesTheTransactionUsable)
{
    conn->startTransaction();
    // The trial fails inside the open transaction; the select after it shows the connection still
    // runs statements.
    filtra([&](TF_FiltroGlobal2& f) { preenche(f, 0, "", "ID_FAMILIA", "MAIOR", "abc"); }, true,
           "Erro no Critério de Seleção!");
    EXPECT_NO_THROW(conn->exec("select 1"));
    conn->rollback();
}

TEST_F(Filtro, ANewCriterionStartsWithEIgualAndTheFirstField)
{
    filtra(
        [&](TF_FiltroGlobal2& f) {
            EXPECT_EQ(f.CampoDefault, "ID_TABELA_PCP_MAE");
            // The four columns of the subquery, the first being CampoDefault.
            EXPECT_EQ(f.painel(0).DBComboBox1->count(), 4);
            f.nbInsert->click();
            const auto& p = f.painel(0);
            EXPECT_EQ(p.DBComboBox3->currentText(), "E");
            EXPECT_EQ(p.DBComboBox2->currentText(), "IGUAL");
            EXPECT_EQ(p.DBComboBox1->currentData().toString(), "ID_TABELA_PCP_MAE");
            // VALOR2 takes text only under ENTRE; other operators empty it.
            EXPECT_TRUE(p.DBEdit2->isReadOnly());
            EXPECT_EQ(p.DBEdit2->cursor().shape(), Qt::ForbiddenCursor);
            escolhe(p.DBComboBox2, "ENTRE");
            EXPECT_FALSE(p.DBEdit2->isReadOnly());
            EXPECT_EQ(p.DBEdit2->cursor().shape(), Qt::IBeamCursor);
            digita(p.DBEdit2, "9");
            // Leaving ENTRE empties the second box and sets VALOR2 to null in the criterion row.
            escolhe(p.DBComboBox2, "MAIOR");
            EXPECT_EQ(p.DBEdit2->text(), "");
            EXPECT_TRUE(f.Q_Criterio.fieldByName("VALOR2").isNull());
        },
        false);
}

TEST_F(Filtro, TheDialogAsTheUserSeesIt)
{
    QTemporaryDir dir;
    const QByteArray keep = qgetenv("KORVA_REPORT_ARTIFACTS");
    // KORVA_REPORT_ARTIFACTS, when set, keeps the image after the test; otherwise it goes into a
    // temporary folder that is deleted with dir.
    const QString pasta = keep.isEmpty() ? dir.path() : QString::fromLocal8Bit(keep);
    QDir().mkpath(pasta);
    filtra(
        [&](TF_FiltroGlobal2& f) {
            preenche(f, 0, "", "DESCRICAO", "CONTENDO", "inos");
            novaLinha(f, 0);
            preenche(f, 1, "OU", "CRIAÇÃO", "ENTRE", "01/01/2026", "31/12/2026");
            novaLinha(f, 1);
            preenche(f, 2, "E", "ID_FAMILIA", "NULO");
            EXPECT_EQ(f.windowTitle(), "Filtro");
            EXPECT_EQ(f.B_OK->text(), "&OK");
            EXPECT_EQ(f.B_Cancela->text(), "&Cancela");
            EXPECT_TRUE(f.B_OK->font().bold());
            const QImage imagem = f.grab().toImage();
            ASSERT_TRUE(imagem.save(pasta + "/filtro.png"));
            // Equal minimum and maximum sizes mean the window cannot be resized.
            EXPECT_EQ(f.minimumSize(), f.maximumSize()) << "fixed border";
        },
        false);
}

TEST_F(Filtro, TheListShowsItsFilterOffersCaptionsKeepsRefusedCriteriaAndClearsIt)
{
    EXPECT_EQ(lista->B_Filtro->text(), "&Filtro");
    EXPECT_TRUE(lista->B_LimpaFiltro->isHidden());
    filtra([&](TF_FiltroGlobal2& f) {
        const auto* campos = f.painel(0).DBComboBox1;
        // Captioned columns by their captions, the others by their names.
        EXPECT_EQ(campos->itemText(campos->findData("DESCRICAO")), "Descrição");
        EXPECT_EQ(campos->itemText(campos->findData("ID_TABELA_PCP_MAE")), "Código");
        EXPECT_EQ(campos->itemText(campos->findData("ID_FAMILIA")), "ID_FAMILIA");
        preenche(f, 0, "", "Descrição", "IGUAL", "Bovinos");
    });
    EXPECT_EQ(linhas(), QStringList({"Bovinos"}));
    // The button counts the criteria in use and turns bold while a filter is active.
    EXPECT_EQ(lista->B_Filtro->text(), "&Filtro (1)");
    EXPECT_TRUE(lista->B_Filtro->font().bold());
    EXPECT_FALSE(lista->B_LimpaFiltro->isHidden());

    // A refused value: the list keeps its filter, the next opening what was typed.
    filtra([&](TF_FiltroGlobal2& f) { preenche(f, 0, "", "ID_FAMILIA", "MAIOR", "abc"); }, true,
           "Erro no Critério de Seleção!");
    EXPECT_EQ(linhas(), QStringList({"Bovinos"}));
    EXPECT_EQ(criteriosSalvos(), QStringList({"E|ID_FAMILIA|MAIOR|abc|"}));
    filtra([&](TF_FiltroGlobal2& f) { EXPECT_EQ(f.painel(0).DBEdit1->text(), "abc"); }, false);

    // Clearing removes the parameters, resets the button, hides itself and empties the saved
    // criteria; the filter after it shows the dialog still works.
    lista->B_LimpaFiltro->click();
    EXPECT_EQ(linhas(), QStringList({"Aves", "Bovinos", "Ovinos", "Suínos"}));
    EXPECT_FALSE(lista->MainTable.sql().join('\n').contains("KORVA_FILTRO"));
    EXPECT_EQ(lista->B_Filtro->text(), "&Filtro");
    EXPECT_TRUE(lista->B_LimpaFiltro->isHidden());
    EXPECT_TRUE(criteriosSalvos().isEmpty());
    filtra([&](TF_FiltroGlobal2& f) { preenche(f, 0, "", "DESCRICAO", "IGUAL", "Aves"); });
    EXPECT_EQ(linhas(), QStringList({"Aves"}));
}
