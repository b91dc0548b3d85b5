// What a screen's code field does with the search: the chosen value goes
// into the field and the field's exit handler runs, as if it had been
// typed; cancelling changes nothing. And both dialogs as pictures.
#include "framework/dbcontrols.h"
#include "lookups/pesquisa_campo.h"
#include "module/U_DataModule_Library.h"
#include "tests/lookups/pesquisa_fixture.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <cstdlib>

using namespace korva::test;
using korva::lookups::F_PesquisaGlobal5;
using korva::lookups::OpcoesPesquisa;
using korva::lookups::pesquisaCampo;

namespace {

// Three products are created, so a search for "mam" finds only the second one, Maminha, whose code
// is codigos[1].
class CampoPesquisa : public SessaoPesquisa {
protected:
    void SetUp() override
    {
        SessaoPesquisa::SetUp();
        codigos = criaProdutos({"Picanha", "Maminha", "Alcatra"});
        // The record is one row on the data module's connection: product code 999 as text and
        // family 7 as a number.
        registro.setConnection(&korva::module::dataModuleLibrary()->Database1.connection());
        registro.setSql("select cast('999' as varchar(20)) codigo_produto, cast(7 as numeric) id_familia");
        registro.open();
    }
    // The user searches "mam" and takes the row found, or cancels.
    void escolhe(DialogScript& dialogs, bool escolher)
    {
        // The script runs when the modal search dialog opens: it either types "mam" with Enter in
        // the search panel or presses Escape on the grid.
        dialogs.expectModal("F_PesquisaGlobal5", [escolher](QDialog& form) {
            auto& pesquisa = static_cast<TF_PesquisaGlobal5&>(form);
            if (escolher)
                procura(pesquisa, "mam");
            else
                QTest::keyClick(pesquisa.DBGrid1, Qt::Key_Escape);
        });
    }

    std::vector<std::string> codigos;
    korva::db::Dataset registro;
};

} // namespace

TEST_F(CampoPesquisa, AChosenCodeGoesIntoTheEditsFieldAndItsExitRuns)
{
    korva::framework::DataSource fonte(&registro);
    korva::framework::DBEdit campo(&fonte, "CODIGO_PRODUTO");
    QStringList saidas;
    campo.onExit = [&](QWidget* sender) {
        saidas << registro.fieldByName("CODIGO_PRODUTO").asString();
        EXPECT_EQ(sender, &campo);
    };
    {
        DialogScript dialogs;
        escolhe(dialogs, false);
        // A cancelled search returns false and leaves the record in Browse, the field at 999 and
        // the exit handler unrun.
        EXPECT_FALSE(pesquisaCampo(campo, produtos(), {.params = params}));
    }
    EXPECT_EQ(registro.state(), korva::db::DatasetState::Browse);
    EXPECT_EQ(campo.text(), "999");
    EXPECT_TRUE(saidas.isEmpty());
    {
        DialogScript dialogs;
        escolhe(dialogs, true);
        // Choosing a row puts the record into Edit and writes the code; the exit handler then runs
        // once and already sees the new value.
        EXPECT_TRUE(pesquisaCampo(campo, produtos(), {.params = params}));
    }
    EXPECT_EQ(registro.state(), korva::db::DatasetState::Edit);
    EXPECT_EQ(campo.text().toStdString(), codigos[1]);
    EXPECT_EQ(saidas, QStringList{QString::fromStdString(codigos[1])});
}

TEST_F(CampoPesquisa, ANumberFieldOfADatasetAndAPlainEditTakeTheValueToo)
{
    int saidas = 0;
    {
        DialogScript dialogs;
        escolhe(dialogs, true);
        // In this overload the callback takes the place of the exit handler; the code goes into a
        // numeric field, so the expected value is a number.
        EXPECT_TRUE(pesquisaCampo(registro, "ID_FAMILIA", produtos(), {.params = params}, [&] { ++saidas; }));
    }
    EXPECT_EQ(registro.fieldByName("ID_FAMILIA").value(), QVariant(std::stod(codigos[1])));
    QLineEdit edit;
    edit.setText("antes");
    {
        DialogScript dialogs;
        escolhe(dialogs, false);
        // Cancelling on a plain edit leaves its text as it was and runs no callback.
        EXPECT_FALSE(pesquisaCampo(edit, produtos(), {.params = params}, [&] { ++saidas; }));
    }
    EXPECT_EQ(edit.text(), "antes");
    {
        DialogScript dialogs;
        dialogs.expectModal("F_PesquisaGlobal5", [](QDialog& form) {
            auto& pesquisa = static_cast<TF_PesquisaGlobal5&>(form);
            EXPECT_EQ(pesquisa.ComboBox1->currentText(), "Código");
            EXPECT_EQ(pesquisa.ComboBox2->currentText(), "Iniciado");
            clicaLinha(pesquisa, 2);
            pesquisa.B_OK->click();
        });
        // With ResultField 2 the description is returned instead of the code; DefaultField 1 and
        // DefaultOperator 1 open the dialog on Código and Iniciado, and row 2 is Alcatra.
        EXPECT_TRUE(pesquisaCampo(edit, produtos(), {.ResultField = 2, .DefaultField = 1, .DefaultOperator = 1,
                                                     .params = params},
                                  [&] { ++saidas; }));
    }
    EXPECT_EQ(edit.text(), "Alcatra");
    // Two callbacks: one for the numeric field and one for the last choice, with none for the
    // cancel.
    EXPECT_EQ(saidas, 2);
}

TEST_F(CampoPesquisa, F3InTheFieldClicksItsSearchButtonWhenEnabled)
{
    QWidget tela;
    auto* campo = new QLineEdit(&tela);
    auto* botao = new QPushButton(&tela);
    int cliques = 0;
    QObject::connect(botao, &QPushButton::clicked, [&] { ++cliques; });
    // F3 in the field clicks the button only while it is enabled, so the second press after
    // disabling adds no click.
    korva::lookups::teclaPesquisa(*campo, *botao);
    tela.show();
    // Key events reach the field only once the window is active, so the test waits for that before
    // pressing F3.
    QApplication::setActiveWindow(&tela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&tela));
    campo->setFocus();
    QTest::keyClick(campo, Qt::Key_F3);
    botao->setEnabled(false);
    QTest::keyClick(campo, Qt::Key_F3);
    EXPECT_EQ(cliques, 1);
}

TEST_F(CampoPesquisa, BothDialogsAsPictures)
{
    QTemporaryDir temporaria;
    const char* pasta = std::getenv("KORVA_LOOKUPS_PNG");
    // If KORVA_LOOKUPS_PNG is unset or empty, the images go into a temporary folder that is
    // deleted when the test ends.
    const QString destino = pasta && *pasta ? QString::fromLocal8Bit(pasta) : temporaria.path();
    QDir().mkpath(destino);
    // The two scripts run in the order the modals open: first the single search, then the multiple
    // selection.
    DialogScript dialogs;
    dialogs.expectModal("F_PesquisaGlobal5", [&](QDialog& form) {
        auto& pesquisa = static_cast<TF_PesquisaGlobal5&>(form);
        QTest::keyClicks(pesquisa.Word_Search, "a");
        const QImage imagem = form.grab().toImage();
        EXPECT_GT(imagem.width(), 400);
        EXPECT_TRUE(imagem.save(destino + "/pesquisa_global.png"));
        form.reject();
    });
    dialogs.expectModal("F_PesquisaMultiplaSelecao5", [&](QDialog& form) {
        auto& pesquisa = static_cast<TF_PesquisaMultiplaSelecao5&>(form);
        clicaLinha(pesquisa, 0);
        // Control-clicking row 2 adds it to row 0, so the second picture shows two rows selected.
        clicaLinha(pesquisa, 2, Qt::ControlModifier);
        EXPECT_TRUE(form.grab().toImage().save(destino + "/pesquisa_multipla.png"));
        form.reject();
    });
    F_PesquisaGlobal5().Open(produtos(), 1, 2, 3, pgWordSearch, "", params);
    TF_PesquisaMultiplaSelecao5 multipla;
    multipla.Open(produtos(), 1, 2, 3, pgWordSearchMultiplaSelecao, "", params);
}
