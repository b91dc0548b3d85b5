// Which tabs an order shows, in which order, and what entering one reloads.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "detail/detalhe_grades.h"
#include "detail/detalhe_regras.h"
#include "detail/detalhe_sql.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "module/rotinas.h"

#include <QGroupBox>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using korva::db::Dataset;
using korva::detail::Aba;
namespace grades = korva::detail::grades;
namespace regras = korva::detail;
namespace sql = korva::detail::sql;

// --- the page control, changed by the program

QWidget* TF_ProgramacaoOrdemProducaoDetalhe::aba(Aba qual) const
{
    // The screen's rules describe tabs as Aba values, and mostraAba, ativaAba and posicionaAba
    // take widgets, so every arrangement coming from regras is turned into a widget here.
    switch (qual) {
    case Aba::MixCorte: return TabMixCorte;
    case Aba::Itens: return TabItensProduzir;
    case Aba::MateriaPrima: return TabMateriaPrima;
    case Aba::EscalaAbate: return TabEscalaAbate;
    case Aba::Insumos: return tbInsumos;
    case Aba::InsumosConjunto: return tbOutrosInsumosConjunto;
    case Aba::Fechamento: return tbFechamento;
    case Aba::Beneficiamento: return tb_BeneficiamentoEx;
    case Aba::Sobras: return TabSobra;
    }
    // Reached only for a value outside the listed enumerators. The null widget then gives index -1
    // from indexOf, which the helpers below treat as absent.
    return nullptr;
}

bool TF_ProgramacaoOrdemProducaoDetalhe::abaVisivel(QWidget* a) const
{
    // A widget that is not in the page control gives index -1, and QTabWidget::isTabVisible
    // returns false for it.
    return PageControl1->isTabVisible(PageControl1->indexOf(a));
}

// Tabs shown, hidden, moved or activated by the screen's rules are not the
// user changing tabs: the change handler stays out of it.
void TF_ProgramacaoOrdemProducaoDetalhe::mostraAba(QWidget* a, bool visivel)
{
    const QSignalBlocker quieto(PageControl1);
    PageControl1->setTabVisible(PageControl1->indexOf(a), visivel);
}

void TF_ProgramacaoOrdemProducaoDetalhe::ativaAba(QWidget* a)
{
    const QSignalBlocker quieto(PageControl1);
    PageControl1->setCurrentWidget(a);
}

void TF_ProgramacaoOrdemProducaoDetalhe::posicionaAba(QWidget* a, int posicao)
{
    const QSignalBlocker quieto(PageControl1);
    const int de = PageControl1->indexOf(a);
    // Skips widgets missing from the control (index -1), tabs already in place, and targets at or
    // past count(). moveTab shifts the tabs in between, so each call sees the positions left by
    // the previous one.
    if (de >= 0 && de != posicao && posicao < PageControl1->count())
        PageControl1->tabBar()->moveTab(de, posicao);
}

// --- the tab rules

void TF_ProgramacaoOrdemProducaoDetalhe::HabilitaTabMateriaPrima()
{
    // The family row takes the priority's place by itself when the priority is hidden.
    const QString tipo = korva::module::BuscaValor(connection(), QStringLiteral("korva_pcp.linha_producao"),
                                                   QStringLiteral("tipo_processo"), QStringLiteral("id_linha_producao"),
                                                   idLinha())
                             .toString();
    // The raw-material tab is always shown only for a line of process type "T" under stock-control
    // version 2. Any other case follows the header's PESAGEM flag: 1 shows the tab and any other
    // value hides it.
    if (tipo != QLatin1String("T") || v_versao_controle_estoque != 2)
        mostraAba(TabMateriaPrima, cab("PESAGEM").asInteger() == 1);
    else
        mostraAba(TabMateriaPrima, true);
    // The manual raw-material group is decided apart from the tab: it shows only under version 2
    // when the line's default entry form is "M".
    GroupMateriaPrimaManual->setVisible(v_versao_controle_estoque == 2
                                        && vFormaEntradaPadrao.toString() == QLatin1String("M"));
}

void TF_ProgramacaoOrdemProducaoDetalhe::HabilitaTabEscala()
{
    // The slaughter scale applies only to process type M with operation P, and it then hides raw
    // material. Callers therefore run this after HabilitaTabMateriaPrima; in the opposite order
    // the raw-material tab could reappear.
    const bool escala = cab("TIPO_PROCESSO").asString() == QLatin1String("M")
                        && cab("OPERACAO").asString() == QLatin1String("P");
    mostraAba(TabEscalaAbate, escala);
    if (escala)
        mostraAba(TabMateriaPrima, false);
    // The scale query is closed on every call, so a scale from an earlier order or operation never
    // stays open. It reopens only when the scale applies and a programming date is set.
    Q_EscalaAbate.close();
    if (!escala || cab("DATA_PROGRAMACAO").isNull())
        return;
    Q_EscalaAbate.param(QStringLiteral("DATA_ABATE")) = cab("DATA_PROGRAMACAO").asDateTime().date();
    Q_EscalaAbate.param(QStringLiteral("CODIGO_EMPRESA")) = cab("CODIGO_EMPRESA_LINHA").value();
    Q_EscalaAbate.param(QStringLiteral("ID_FAMILIA")) = cab("ID_FAMILIA").value();
    Q_EscalaAbate.open();
}

void TF_ProgramacaoOrdemProducaoDetalhe::HabilitaTabInsumos()
{
    Dataset q(&connection(), QStringLiteral("Q_InsumosLinha"));
    q.setSql(sql::insumosDaLinha());
    q.param(QStringLiteral("id_linha_producao")) = idLinha();
    q.open();
    // A line with no row counts as not controlling inputs, which hides both input tabs. With
    // control on, the two tabs are exclusive: PRODUCAO_CONJUNTA 1 shows the joint-production tab,
    // and any other value shows the plain one.
    const bool controla = !q.isEmpty() && q.fieldByName(QStringLiteral("CONTROLAR_INSUMO")).asInteger() == 1;
    const bool conjunta = !q.isEmpty() && q.fieldByName(QStringLiteral("PRODUCAO_CONJUNTA")).asInteger() == 1;
    mostraAba(tbInsumos, controla && !conjunta);
    mostraAba(tbOutrosInsumosConjunto, controla && conjunta);
}

void TF_ProgramacaoOrdemProducaoDetalhe::HabilitaLoteAbateEtiqueta()
{
    // A flag reads as 0 while Q_Linha is closed or empty, so regraLoteEtiqueta then sees all three
    // line flags off.
    const auto linha = [this](const char* campo) {
        return Q_Linha.active() && !Q_Linha.isEmpty() ? Q_Linha.fieldByName(QLatin1String(campo)).asInteger() : 0;
    };
    const regras::LoteEtiqueta r = regras::regraLoteEtiqueta(
        linha("LOTE_ABATE_ETIQUETA"), linha("LOTE_ABATE_ETIQUETA_OP"), linha("LOTE_ABATE_ETIQUETA_OP_DEFAULT"),
        abaVisivel(TabMateriaPrima), cab("DESCRICAO").isNull());
    PanelLoteAbate->setVisible(r.visivel);
    PanelLoteAbate->setEnabled(r.habilitado);
    // r.marcado is optional, and an empty value means the rule imposes no checkbox state. The
    // field is written only while the header is being edited and only when its value differs, so
    // an unchanged flag never touches the record.
    if (r.marcado && cabecalhoEditando()) {
        auto campo = cab("LOTE_ABATE_ETIQUETA");
        // An existing order shows what the line imposes; what it holds stays.
        if (campo.asInteger() != (*r.marcado ? 1 : 0)) {
            if (cabecalho().state() == korva::db::DatasetState::Insert)
                campo.setValue(*r.marcado ? 1.0 : 0.0);
            else
                campo.setDerived(*r.marcado ? 1.0 : 0.0);
        }
    }
    // Once the order produced, the labels already printed decide the flag.
    DBCheckBoxObrigatorioLoteAbate->setEnabled(true);
    if (!r.habilitado)
        return;
    Dataset q(&connection(), QStringLiteral("Q_LoteEntrada"));
    q.setSql(sql::possuiLoteEntrada());
    q.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
    q.open();
    // Any nonzero value in the query's first column locks the checkbox for this order.
    DBCheckBoxObrigatorioLoteAbate->setEnabled(q.field(0).asInteger() == 0);
}

void TF_ProgramacaoOrdemProducaoDetalhe::OrdenaAbas()
{
    const regras::ArranjoAbas arranjo = regras::arranjoAbas(cab("ORIGEM").asString(), cab("OPERACAO").asString());
    // The positions are applied in list order through posicionaAba, so each move sees the tab
    // order left by the moves before it.
    for (const auto& [qual, posicao] : arranjo.posicoes)
        posicionaAba(aba(qual), posicao);
    // The leftovers tab's visibility and the active tab change only when the arrangement names a
    // tab to activate.
    if (arranjo.ativa) {
        mostraAba(TabSobra, !arranjo.ocultaSobras);
        ativaAba(aba(*arranjo.ativa));
    }
    // When only the joint-production input tab is visible, it takes the index of the hidden plain
    // input tab, so inputs appear at the same place for either kind of line.
    if (!abaVisivel(tbInsumos) && abaVisivel(tbOutrosInsumosConjunto))
        posicionaAba(tbOutrosInsumosConjunto, PageControl1->indexOf(tbInsumos));
    // The mix tab is hidden before the line is checked, so a line without mixes never keeps it
    // from an earlier order.
    mostraAba(TabMixCorte, false);
    const bool mix = Q_Linha.active() && !Q_Linha.isEmpty()
                     && Q_Linha.fieldByName(QStringLiteral("UTILIZA_MIX_CORTE")).asInteger() == 1;
    if (!mix)
        return;
    // Items and raw material follow from the mixes.
    mostraAba(TabMixCorte, true);
    const regras::ArranjoAbas m = regras::arranjoMixCorte();
    for (const auto& [qual, posicao] : m.posicoes)
        posicionaAba(aba(qual), posicao);
    ativaAba(TabMixCorte);
    // Adding or deleting items and raw material by hand is switched off while the line plans by
    // mixes.
    for (QToolButton* b : {b_addItem, b_excluiItem, b_addMateria, b_excluiMateria})
        b->setEnabled(false);
    mostraAba(TabSobra, false);
}

void TF_ProgramacaoOrdemProducaoDetalhe::PageControl1Change()
{
    QWidget* atual = PageControl1->currentWidget();
    // The closing tab reloads its datasets each time it is entered, so it shows the current
    // order's closing data.
    if (atual == tbFechamento)
        CarregaAbaFechamento();
    // Raw material and leftovers share the dataset.
    abreMateriaPrima(atual == TabSobra);
    // The closing query reloads only when the user enters an input tab whose own closing panel is
    // showing: the partial-situation panel for plain inputs, the joint-production panel for joint
    // inputs.
    const bool insumos = (atual == tbInsumos && !PanelSituacaoParcial->isHidden())
                         || (atual == tbOutrosInsumosConjunto && !PanelEncerramentoProdConjunta->isHidden());
    if (!insumos)
        return;
    Q_TabelaPcpEncerramento.close();
    Q_TabelaPcpEncerramento.param(QStringLiteral("ID_TABELA_PCP")) = idOrdem();
    Q_TabelaPcpEncerramento.open();
    Q_TabelaPcpEncerramento.locate(QStringLiteral("ID_TABELA_PCP_ENCERRAMENTO"), {0.0});
    cxGridDBTableView1->expandAll();
    cxGridInsumosConjunto->expandAll();
}

// --- grouping by process

void TF_ProgramacaoOrdemProducaoDetalhe::Q_LinhaAfterOpen()
{
    const auto linha = [this](const char* campo) {
        // Unlike the other line readers, this one checks only isEmpty, because it runs after
        // Q_Linha has opened.
        return Q_Linha.isEmpty() ? 0 : Q_Linha.fieldByName(QLatin1String(campo)).asInteger();
    };
    agrupaPorProcesso(linha("POSSUI_ETAPAS_PRODUCAO") == 1);
    grades::mostraColuna(cxGridMateriaPrima->datasetModel(), QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
                         linha("UTILIZA_UN_MEDIDA_INSUMO_CONS") == 1);
    PanelAtualizaMateriaPrima->setVisible(linha("GERA_MATERIA_PRIMA_PRODUTO") == 1);
}

void TF_ProgramacaoOrdemProducaoDetalhe::agrupaPorProcesso(bool agrupa)
{
    // Grouping by process is switched on five grids. expandeGrades covers these plus the consumed
    // raw-material grid and both input grids, which are never grouped here.
    for (auto* grade : {cxGrid1DBBandedTableView1, cxGridMateriaPrima, cxGridSobra, cxTableViewFechamentoManual,
                        cxGridFechamentoAutomatico})
        grades::agrupaPor(grade->datasetModel(), QStringLiteral("DESCRICAO_PROCESSO"), agrupa);
    // Grids are expanded only when grouping is turned on. Turning it off leaves their expansion as
    // it is.
    if (agrupa)
        expandeGrades();
}

void TF_ProgramacaoOrdemProducaoDetalhe::expandeGrades()
{
    for (auto* grade : {cxGrid1DBBandedTableView1, cxGridMateriaPrima, cxGridSobra, cxTableViewFechamentoManual,
                        cxGridFechamentoAutomatico, cxGridMPConsumida, cxGridDBTableView1, cxGridInsumosConjunto})
        grade->expandAll();
}

// --- the closing tab

void TF_ProgramacaoOrdemProducaoDetalhe::CarregaAbaFechamento()
{
    // These two need only the order id. The two queries below also filter by the header's family
    // code.
    for (Dataset* d : {&Q_FechamentoAutomatico, &Q_MPConsumida}) {
        d->close();
        d->param(QStringLiteral("id_tabela_pcp")) = idOrdem();
        d->open();
    }
    // The exit weighing opens before the manual closing because its PESO_SAIDA becomes the manual
    // query's peso_saida parameter. With no row, that parameter is null.
    Q_PesadaSaidaDesossa.close();
    Q_PesadaSaidaDesossa.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
    Q_PesadaSaidaDesossa.param(QStringLiteral("codigo_familia")) = cab("CODIGO_FAMILIA").value();
    Q_PesadaSaidaDesossa.open();
    Q_FechamentoManual.close();
    Q_FechamentoManual.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
    Q_FechamentoManual.param(QStringLiteral("codigo_familia")) = cab("CODIGO_FAMILIA").value();
    Q_FechamentoManual.param(QStringLiteral("peso_saida")) =
        Q_PesadaSaidaDesossa.isEmpty() ? QVariant() : Q_PesadaSaidaDesossa.fieldByName(QStringLiteral("PESO_SAIDA")).value();
    Q_FechamentoManual.open();

    // Both groups are shown first, and then at most one is hidden. Automatic rows with no manual
    // rows hide the manual group, and no automatic rows hide the automatic group. When both have
    // rows, or both are empty, only the automatic group is hidden in the second case, so both stay
    // visible when both have rows.
    GroupManual->setVisible(true);
    GroupAutomatico->setVisible(true);
    // The top pane gets 150 px and the bottom gets the rest, but never less than 150. For example,
    // a height of 400 gives {150, 250} and a height of 220 gives {150, 150}.
    SplitterFechamento->setSizes({150, std::max(SplitterFechamento->height() - 150, 150)});
    pgFechamento->setCurrentIndex(0);
    if (!Q_FechamentoAutomatico.isEmpty() && Q_FechamentoManual.isEmpty())
        GroupManual->setVisible(false);
    else if (Q_FechamentoAutomatico.isEmpty())
        GroupAutomatico->setVisible(false);

    const auto linha = [this](const char* campo) {
        return Q_Linha.active() && !Q_Linha.isEmpty() ? Q_Linha.fieldByName(QLatin1String(campo)).asInteger() : 0;
    };
    const bool etapas = linha("POSSUI_ETAPAS_PRODUCAO") == 1;
    // The steps flag is read here through the guarded reader, so a closed Q_Linha counts as no
    // steps and the closing grids are ungrouped.
    for (auto* grade : {cxGridFechamentoAutomatico, cxTableViewFechamentoManual})
        grades::agrupaPor(grade->datasetModel(), QStringLiteral("DESCRICAO_PROCESSO"), etapas);
    for (auto* grade : {cxGridFechamentoAutomatico, cxTableViewFechamentoManual, cxGridMPConsumida})
        grade->expandAll();
    grades::mostraColuna(cxTableViewFechamentoManual->datasetModel(), QStringLiteral("TURNO_PRODUCAO"),
                         linha("UTILIZA_TURNO_PRODUCAO") == 1);
}
