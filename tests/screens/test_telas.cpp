// Every screen and dialog on an office laptop's screen (1366x768): each
// opens within the screen's free area with room for its window frame, on
// every line of the demo plant and every tab. With KORVA_SCREENS_DIR set the
// pictures are kept there to be looked at; otherwise they go to a folder of
// the run.
#include "detail/U_ProgramacaoOrdemProducaoInsumosSemEstoque.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheInsumos.h"
#include "detail/detalhe_sql.h"
#include "editors/U_ControleProducaoMotivo.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheEncerramento.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheEncerrar.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheTara.h"
#include "framework/C_FiltroGlobal2.h"
#include "framework/dbcontrols.h"
#include "module/janelas.h"
#include "lookups/C_PesquisaGlobal5.h"
#include "module/U_DataModule_Library.h"
#include "module/U_Erro.h"
#include "module/library.h"
#include "tests/detail/detalhe_fixture.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

using namespace korva::test;

namespace {

// The widget below `w` whose smallest size is the largest: where a window
// that does not fit gets its height or width from.
QString maiorParte(QWidget* w, bool altura)
{
    // Among the visible direct children it picks the one whose least size in the chosen direction,
    // the larger of minimumSizeHint and minimumSize, is greatest. It records that child as
    // name(class value) and then repeats the search inside it, joined by " > ". This builds a path
    // down to the part that forces the size. Only a strictly larger value replaces the choice, so
    // the first of equal children is kept.
    QString nome;
    int maior = 0;
    for (QWidget* filho : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (filho->isHidden())
            continue;
        const QSize m = filho->minimumSizeHint().expandedTo(filho->minimumSize());
        const int v = altura ? m.height() : m.width();
        if (v > maior) {
            maior = v;
            nome = filho->objectName() + QLatin1Char('(') + filho->metaObject()->className() + QLatin1Char(' ')
                   + QString::number(v) + QLatin1Char(')');
            const QString dentro = maiorParte(filho, altura);
            if (!dentro.isEmpty())
                nome += QStringLiteral(" > ") + dentro;
        }
    }
    return nome;
}

class Telas : public DetalheTeste {
protected:
    void SetUp() override
    {
        DetalheTeste::SetUp();
        const QRect livre = QGuiApplication::primaryScreen()->availableGeometry();
        // Every limit below is measured against this free area, so any other screen size stops the
        // test here.
        ASSERT_EQ(livre.size(), QSize(1366, 768)) << "the test runs on a screen of an office laptop";
        // Without the variable the pictures go to a temporary folder that is removed together with
        // the fixture.
        if (const char* d = std::getenv("KORVA_SCREENS_DIR"))
            pasta_ = QString::fromLocal8Bit(d);
        else
            pasta_ = temporaria_.path();
        QDir().mkpath(pasta_);
    }

    // The window as shown fits the screen with its frame; its picture is kept.
    void confere(QWidget& janela, const QString& nome)
    {
        // Pending layout and show events are applied before any size is read.
        QApplication::processEvents();
        SCOPED_TRACE(nome.toStdString());
        const QSize livre = QGuiApplication::primaryScreen()->availableGeometry().size();
        // size() leaves out the window frame, so MargemMoldura is added before comparing with the
        // free area.
        const QSize comMoldura = janela.size() + korva::module::MargemMoldura;
        EXPECT_LE(comMoldura.height(), livre.height())
            << janela.height() << " px high; tallest part: " << maiorParte(&janela, true).toStdString();
        EXPECT_LE(comMoldura.width(), livre.width())
            << janela.width() << " px wide; widest part: " << maiorParte(&janela, false).toStdString();
        const QRect onde = janela.geometry();
        // Fitting in size is not enough: the window's geometry must also lie inside the free area.
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(onde))
            << "placed at " << onde.x() << "," << onde.y();
        EXPECT_TRUE(janela.grab().save(QDir(pasta_).filePath(nome + QStringLiteral(".png"))));
        ++telas;
    }

    static QString semAcento(QString s)
    {
        // NFD splits an accented letter into its base letter and a mark, and removing everything
        // but ASCII letters and digits drops the mark. "Descrição" becomes "Descricao", usable in
        // a file name.
        s = s.normalized(QString::NormalizationForm_D);
        s.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
        return s;
    }

    int telas = 0;

private:
    QTemporaryDir temporaria_;
    QString pasta_;
};

} // namespace

TEST_F(Telas, EveryScreenAndDialogFitsAnOfficeLaptopOnEveryLineAndTab)
{
    carregaDemo();
    erroPeloDialogo();
    tela = std::make_unique<TF_ProgramacaoOrdemProducao>(*korva::module::dataModuleLibrary());
    tela->show();
    // The start and end dates are set 31 days either side of the base date, which is the window
    // the industrialised tab lists.
    tela->edtDataInicio->setDate(tela->cxDatePeriodo->date().addDays(-31));
    tela->edtDataFinal->setDate(tela->cxDatePeriodo->date().addDays(31));
    for (int l = 0; l < tela->Q_Empresa.recordCount(); ++l) {
        // setRecNo counts from 1, hence l + 1.
        tela->Q_Empresa.setRecNo(l + 1);
        const QString linha = semAcento(tela->Q_Empresa.fieldByName(QStringLiteral("DESCRICAO")).asString());
        tela->B_Localiza->click();
        confere(*tela, QStringLiteral("programacao-") + linha);
        // The first order of the line in the detail, on each of its tabs.
        auto& m = tela->MainTable;
        for (int r = 0; r < m.recordCount(); ++r) {
            m.setRecNo(r + 1);
            // Mother rows are skipped, and so are rows that cannot be altered. The first remaining
            // row is opened, and the break keeps each line to one detail window.
            if (m.fieldByName(QStringLiteral("TABELA_MAE")).asInteger() != 0 || !tela->B_Altera->isEnabled())
                continue;
            // The handler is registered before the click that opens the modal detail. It checks
            // every visible tab and then closes the dialog with B_Sair, so the click can return
            // and verify can confirm the dialog appeared.
            roteiro.expectModal(QStringLiteral("F_ProgramacaoOrdemProducaoDetalhe"), [&](QDialog& f) {
                auto& d = static_cast<Detalhe&>(f);
                for (int i = 0; i < d.PageControl1->count(); ++i) {
                    if (!d.PageControl1->isTabVisible(i))
                        continue;
                    d.PageControl1->setCurrentIndex(i);
                    confere(d, QStringLiteral("detalhe-%1-%2").arg(linha, semAcento(d.PageControl1->tabText(i))));
                }
                // A detail whose tab control is hidden is checked once, as a whole.
                if (d.PageControl1->isHidden())
                    confere(d, QStringLiteral("detalhe-%1").arg(linha));
                d.B_Sair->click();
            });
            tela->B_Altera->click();
            roteiro.verify();
            break;
        }
    }
    roteiro.expectModal(QStringLiteral("F_FiltroGlobal2"), [&](QDialog& f) { confere(f, QStringLiteral("filtro")); });
    tela->B_Filtro->click();
    roteiro.verify();
    tela->B_Sair->click();

    roteiro.expectModal(QStringLiteral("F_PesquisaGlobal5"), [&](QDialog& f) { confere(f, QStringLiteral("pesquisa")); });
    // The search dialog is opened on a plain query of production lines so that it has rows to lay
    // out.
    korva::lookups::F_PesquisaGlobal5().Open(
        QStringLiteral("select id_linha_producao as \"Código\", descricao as \"Descrição\" from korva_pcp.linha_producao"),
        1, 2, 3, pgWordSearch, QString());
    roteiro.verify();

    TF_Erro erro{[]() -> korva::db::Connection& { return korva::module::dataModuleLibrary()->Database1.connection(); }};
    erro.show();
    confere(erro, QStringLiteral("erro"));
    erro.hide();

    // The small dialogs of the detail.
    TF_ProgramacaoOrdemProducaoDetalheTara tara;
    tara.show();
    confere(tara, QStringLiteral("tara"));
    tara.hide();
    korva::db::Connection& conexao = korva::module::dataModuleLibrary()->Database1.connection();
    // The dialog is filled before it is shown, so its size follows its content.
    TF_ProgramacaoOrdemProducaoInsumosSemEstoque semEstoque(conexao);
    semEstoque.VerificaInsumosSemEstoque();
    semEstoque.show();
    confere(semEstoque, QStringLiteral("insumos-sem-estoque"));
    semEstoque.hide();
    korva::db::Dataset insumos(&conexao, QStringLiteral("Q_Insumos"));
    TF_ProgramacaoOrdemProducaoDetalheInsumos editor(insumos, {[] { return 0.0; }, [] { return false; }, {}, {}, {}});
    editor.show();
    confere(editor, QStringLiteral("insumo"));
    editor.hide();
    // Release, stop and closing dialogs.
    TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao permissao;
    TF_ControleProducaoMotivo motivo;
    TF_ProgramacaoOrdemProducaoDetalheEncerramento dataEncerramento;
    korva::db::Dataset encerramentos(&conexao, QStringLiteral("Q_Encerramento"));
    encerramentos.setSql(korva::detail::sql::encerramentos());
    // The closings dialog needs its dataset and a reopen callback. Here the callback reopens the
    // dataset for key 0.
    EncerramentosDaOrdem ordem;
    ordem.Q_Encerramento = &encerramentos;
    ordem.reabreEncerramentos = [&encerramentos] {
        encerramentos.close();
        encerramentos.param(QStringLiteral("id_tabela_pcp")) = 0;
        encerramentos.open();
    };
    TF_ProgramacaoOrdemProducaoDetalheEncerrar encerrar(ordem);
    // Each dialog is shown, checked and hidden in turn, so only one is on screen at a time.
    for (const auto& [dialogo, nome] : {std::pair<QWidget*, const char*>{&permissao, "permissao"},
                                        {&motivo, "motivo"},
                                        {&dataEncerramento, "data-encerramento"},
                                        {&encerrar, "encerramentos"}}) {
        dialogo->show();
        confere(*dialogo, QLatin1String(nome));
        dialogo->hide();
    }
    // At least 20 windows must have been checked, and no error may have been collected along the
    // way.
    EXPECT_GE(telas, 20);
    EXPECT_TRUE(erros.isEmpty()) << erros.join(QLatin1Char('\n')).toStdString();
}

// Geometry is kept per object name. The first show at 2000×1200 is cut down to fit the screen. The
// next window with the same name opens where the last one was left, and a window left maximised
// opens maximised.
TEST_F(Telas, AWindowOpensWhereAndAsLargeAsTheUserLeftItAndTheFirstTimeWithinTheScreen)
{
    {
        TF_PesquisaGlobal5 pesquisa;
        pesquisa.setObjectName(QStringLiteral("PesquisaLembrada"));
        pesquisa.resize(2000, 1200);
        pesquisa.show();
        QApplication::processEvents();
        // Larger than the screen the first time: cut to it.
        EXPECT_LE(pesquisa.height() + korva::module::MargemMoldura.height(), 768);
        pesquisa.setGeometry(100, 120, 700, 500);
        pesquisa.hide();
    }
    {
        TF_PesquisaGlobal5 pesquisa;
        pesquisa.setObjectName(QStringLiteral("PesquisaLembrada"));
        pesquisa.show();
        QApplication::processEvents();
        EXPECT_EQ(pesquisa.geometry(), QRect(100, 120, 700, 500));
        pesquisa.showMaximized();
        QApplication::processEvents();
        pesquisa.hide();
    }
    TF_PesquisaGlobal5 pesquisa;
    pesquisa.setObjectName(QStringLiteral("PesquisaLembrada"));
    pesquisa.show();
    QApplication::processEvents();
    EXPECT_TRUE(pesquisa.isMaximized());
}

TEST_F(Telas, TabFollowsTheEyeThroughTheDetailAndAKeyTypedAfterClickingADisplayGoesNowhere)
{
    const double l = linha("D", "pesagem = 1");
    const double o = ordem(l, "descricao = 'DESOSSA TRASEIRO', id_familia = " + n(familia("D")));
    abre();
    altera(o, [&](Detalhe& d) {
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        // Every stop is a field the user sees and can use, in reading order.
        const QList<QWidget*> visual = korva::module::ordemVisual(&d);
        d.DBEdit4->setFocus();
        QStringList paradas;
        QList<QWidget*> vistos;
        // Four Tab presses are recorded. The first two stops must be DBEdit4 and DBEdit5 and the
        // third the detail's tab bar, and every stop must be visible and enabled.
        for (int i = 0; i < 4; ++i) {
            QWidget* atual = d.focusWidget();
            ASSERT_NE(atual, nullptr);
            EXPECT_TRUE(atual->isVisible() && atual->isEnabled()) << atual->objectName().toStdString();
            paradas << atual->objectName();
            vistos << atual;
            QTest::keyClick(atual, Qt::Key_Tab);
        }
        EXPECT_EQ(paradas.mid(0, 2), QStringList({"DBEdit4", "DBEdit5"}));
        EXPECT_EQ(vistos[2], d.PageControl1->tabBar()) << paradas.join(',').toStdString();
        for (int i = 1; i < vistos.size(); ++i)
            EXPECT_LT(visual.indexOf(vistos[i - 1]), visual.indexOf(vistos[i]));

        // The order's number is shown, not typed: no frame, normal text,
        // and a key typed after clicking it changes nothing.
        EXPECT_FALSE(d.DBEditOrdem->hasFrame());
        // The number field's base colour equals the window colour, so it draws as plain text.
        EXPECT_EQ(d.DBEditOrdem->palette().color(QPalette::Base), d.DBEditOrdem->palette().color(QPalette::Window));
        d.DBEdit4->setFocus();
        d.DBEdit4->selectAll();
        // DBEdit4's text is selected first, so a stray "9" reaching it would replace the whole
        // description. The checks then cover the widget, the header dataset and, once the detail
        // closes, the saved row.
        QTest::mouseClick(d.DBEditOrdem, Qt::LeftButton);
        QTest::keyClicks(d.focusWidget(), "9");
        EXPECT_EQ(d.DBEdit4->text(), "DESOSSA TRASEIRO");
        EXPECT_EQ(cabecalho("DESCRICAO").asString(), "DESOSSA TRASEIRO");
    });
    EXPECT_EQ(valor("select descricao from korva_pcp.tabela_pcp where id_tabela_pcp = $1", o), "DESOSSA TRASEIRO");
}

TEST_F(Telas, AClosedOrdersHeaderKeepsItsTextInTheNormalColour)
{
    const double l = linha("D", "pesagem = 1");
    const double o = ordem(l, "situacao = 'C', descricao = 'FECHADA', id_familia = " + n(familia("D")));
    abre();
    altera(o, [&](Detalhe& d) {
        QApplication::processEvents();
        // An order with situation "C" disables the header panel.
        ASSERT_FALSE(d.PanelCabecalho->isEnabled());
        for (QWidget* campo : std::initializer_list<QWidget*>{d.DBEdit4, d.DBEdit1, d.DBEditDescricaoFamilia}) {
            SCOPED_TRACE(campo->objectName().toStdString());
            const QPalette p = campo->palette();
            // Disabled fields keep the active text colour, and their base is not plain white.
            EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), p.color(QPalette::Active, QPalette::Text));
            EXPECT_NE(p.color(QPalette::Disabled, QPalette::Base), QColor(Qt::white));
        }
        const QImage imagem = d.DBEdit4->grab().toImage();
        // The description's letters are drawn dark, not in the pale grey of a disabled field.
        int escuros = 0;
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x)
                escuros += qGray(imagem.pixel(x, y)) < 80;
        EXPECT_GT(escuros, 20);
    });
}

TEST_F(Telas, AChangeOfLineTakesTheFilterOffVisiblyAndListsTheNewLinesOrders)
{
    const double l1 = linha("D", "pesagem = 1");
    const double l2 = linha("D", "pesagem = 1");
    ordem(l1, "descricao = 'PRIMEIRA'");
    const double outra = ordem(l2, "descricao = 'OUTRA LINHA'");
    // The screen opens on the first line, and a filter on description "PRIMEIRA" is applied, so
    // the button caption counts one filter.
    abre(QDate(2024, 3, 15), l1);
    roteiro.expectModal(QStringLiteral("F_FiltroGlobal2"), [&](QDialog& d) {
        auto& f = static_cast<TF_FiltroGlobal2&>(d);
        auto* campos = f.painel(0).DBComboBox1;
        const int i = campos->findData(QStringLiteral("DESCRICAO"));
        ASSERT_GE(i, 0);
        EXPECT_EQ(campos->itemText(i), "Descrição");
        campos->setCurrentIndex(i);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice,
        // so the signal is emitted by hand. textEdited below likewise is not sent by setText.
        emit campos->activated(i);
        auto* valor = f.painel(0).DBEdit1;
        valor->setText(QStringLiteral("PRIMEIRA"));
        emit valor->textEdited(valor->text());
        f.B_OK->click();
    });
    tela->B_Filtro->click();
    roteiro.verify();
    ASSERT_EQ(tela->B_Filtro->text(), "&Filtro (1)");

    // locate only moves the lines dataset, so activated is emitted to act as the user's choice of
    // the second line.
    ASSERT_TRUE(tela->Q_Empresa.locate(QStringLiteral("ID_LINHA_PRODUCAO"), {l2}));
    emit tela->DBLookupComboBox1->activated(tela->DBLookupComboBox1->currentIndex());
    // The filter is taken off visibly: the caption loses its count, the clear button hides, and
    // the second line's order is listed.
    EXPECT_EQ(tela->B_Filtro->text(), "&Filtro");
    EXPECT_TRUE(tela->B_LimpaFiltro->isHidden());
    EXPECT_TRUE(tela->MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {outra}));
}

namespace {

// Walks the window's Tab stops from its first one and, for each, compares
// the control's surroundings while it has the focus with the same place once
// the focus has moved on: the controls whose focus left no mark.
QStringList focoInvisivel(QWidget& janela)
{
    QApplication::setActiveWindow(&janela);
    QApplication::processEvents();
    // The first widget in the focus chain that is visible, enabled and accepts Tab focus starts
    // the walk.
    QWidget* primeiro = janela.nextInFocusChain();
    while (primeiro && !(primeiro->isVisible() && primeiro->isEnabled() && (primeiro->focusPolicy() & Qt::TabFocus)))
        primeiro = primeiro->nextInFocusChain();
    if (!primeiro)
        return {QStringLiteral("no Tab stop")};
    primeiro->setFocus(Qt::TabFocusReason);
    QStringList semMarca;
    QList<QWidget*> vistos;
    // The walk stops when a widget comes round again or after 120 stops. This bounds it on a chain
    // that never closes.
    for (QWidget* atual = janela.focusWidget(); atual && !vistos.contains(atual) && vistos.size() < 120;
         atual = janela.focusWidget()) {
        vistos << atual;
        // The grab takes the control plus 3 pixels around it, so a focus frame drawn just outside
        // the control is still caught.
        const QRect area = QRect(atual->mapTo(&janela, QPoint(0, 0)), atual->size()).adjusted(-3, -3, 3, 3);
        const QImage comFoco = janela.grab(area).toImage();
        QTest::keyClick(atual, Qt::Key_Tab);
        QApplication::processEvents();
        // Tab left the focus where it was, so the walk can go no further.
        if (janela.focusWidget() == atual)
            break;
        // The same image with and without focus means the control showed no sign of having it.
        if (janela.grab(area).toImage() == comFoco)
            semMarca << atual->objectName() + QLatin1Char('(') + atual->metaObject()->className() + QLatin1Char(')');
    }
    return semMarca;
}

} // namespace

TEST_F(Telas, KeyboardFocusIsVisibleOnEveryControlItReaches)
{
    const double l = linha("D", "pesagem = 1");
    const double o = ordem(l, "descricao = 'DESOSSA TRASEIRO', id_familia = " + n(familia("D")));
    abre();
    // The scheduling screen, each visible tab of the detail and the filter dialog must all show
    // focus on every stop. The filter dialog is closed with reject.
    EXPECT_EQ(focoInvisivel(*tela), QStringList()) << "scheduling screen";
    altera(o, [&](Detalhe& d) {
        for (int i = 0; i < d.PageControl1->count(); ++i) {
            if (!d.PageControl1->isTabVisible(i))
                continue;
            d.PageControl1->setCurrentIndex(i);
            EXPECT_EQ(focoInvisivel(d), QStringList()) << d.PageControl1->tabText(i).toStdString();
        }
    });
    roteiro.expectModal(QStringLiteral("F_FiltroGlobal2"), [&](QDialog& f) {
        EXPECT_EQ(focoInvisivel(f), QStringList()) << "filter";
        f.reject();
    });
    tela->B_Filtro->click();
    roteiro.verify();
}
