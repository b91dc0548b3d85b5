/*
 * Builds and wires the detail screen of one production order. Its header is the scheduling
 * screen's MainTable, shared and edited in place. The constructor first gives every dataset the
 * form's connection, SQL and, for ten of them, a cached-update object. It then creates the data
 * sources, panels and tabs, and hooks the dataset events. Leaving the form posts what the grids
 * still hold. It writes the header only when it still differs from the stored row. instalaDetalhe
 * hands the scheduling module a factory that creates this form.
 */
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "detail/detalhe_instalacao.h"
#include "detail/detalhe_sql.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheInsumos.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheItem.h"
#include "framework/dataaware.h"
#include "framework/dbcontrols.h"
#include "module/rotinas.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include <QToolButton>
#include <QVBoxLayout>

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::framework::DataSource;
namespace sql = korva::detail::sql;

TF_ProgramacaoOrdemProducaoDetalhe::TF_ProgramacaoOrdemProducaoDetalhe(TF_ProgramacaoOrdemProducao& programacao)
    : TF_DetailGrid5(&programacao), programacao_(programacao)
{
    setObjectName(QStringLiteral("F_ProgramacaoOrdemProducaoDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Programação de Produção"));
    resize(1016, 681);
    // Must come before criaDatasets, which gives each dataset connection() (the scheduling
    // screen's connection).
    setConnection(&programacao.connection());
    // criaDatasets also runs ligaDatasets, so the DS_ data sources exist before any panel or tab
    // is built.
    criaDatasets();
    criaBarra();
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addWidget(criaPainelLoteAbate(clientArea()));
    layout->addWidget(criaPainelTurno(clientArea()));
    layout->addWidget(criaPainelRecepcao(clientArea()));
    layout->addWidget(criaPainelCabecalho(clientArea()));
    criaAbas(clientArea());
    ligaCabecalho();
    ligaAbas();
    FirstTabField = DBEdit4;
}

TF_ProgramacaoOrdemProducaoDetalhe::~TF_ProgramacaoOrdemProducaoDetalhe() = default;

void TF_ProgramacaoOrdemProducaoDetalhe::criaDatasets()
{
    // One row per dataset: its object name, the form's connection and its SQL, all set by the loop
    // below.
    const struct {
        Dataset* dataset;
        const char* nome;
        QString texto;
    } datasets[] = {
        {&Q_Linha, "Q_Linha", sql::linha()},
        {&Q_Parametros, "Q_Parametros", sql::parametros()},
        {&Q_ParametroMateriais, "Q_ParametroMateriais", sql::parametroMateriais()},
        {&Q_Status, "Q_Status", sql::status()},
        {&Q_MateriaPrima, "Q_MateriaPrima", sql::materiaPrima()},
        {&Q_MateriaPrimaManual, "Q_MateriaPrimaManual", sql::materiaPrimaManual()},
        {&Q_ItemTabelaPCP, "Q_ItemTabelaPCP", sql::itens()},
        {&Q_Insumos, "Q_Insumos", sql::insumos()},
        {&Q_TabelaPcpEncerramento, "Q_TabelaPcpEncerramento", sql::tabelaPcpEncerramento()},
        {&Q_Encerramento, "Q_Encerramento", sql::encerramentos()},
        {&Q_Remessa, "Q_Remessa", sql::remessa()},
        {&Q_RemessaItens, "Q_RemessaItens", sql::remessaItens()},
        {&Q_Retorno, "Q_Retorno", sql::retorno()},
        {&Q_RetornoItens, "Q_RetornoItens", sql::retornoItens()},
        {&Q_MixCorte, "Q_MixCorte", sql::mixCorte()},
        {&Q_TipoRetorno, "Q_TipoRetorno", sql::tipoRetorno()},
        {&Q_TipoCusto, "Q_TipoCusto", sql::tipoCusto()},
        {&Q_TurnoProducao, "Q_TurnoProducao", sql::turnoProducao()},
        {&Q_EspecieEmbalagem, "Q_EspecieEmbalagem", sql::especieEmbalagem()},
        {&Q_EscalaAbate, "Q_EscalaAbate", sql::escalaAbate()},
        {&Q_FechamentoAutomatico, "Q_FechamentoAutomatico", sql::fechamentoAutomatico()},
        {&Q_FechamentoManual, "Q_FechamentoManual", sql::fechamentoManual()},
        {&Q_MPConsumida, "Q_MPConsumida", sql::mpConsumida()},
        {&Q_PesadaSaidaDesossa, "Q_PesadaSaidaDesossa", sql::pesadaSaidaDesossa()},
    };
    for (const auto& d : datasets) {
        d.dataset->setObjectName(QLatin1String(d.nome));
        d.dataset->setConnection(&connection());
        d.dataset->setSql(d.texto);
    }
    // The items' statement kept as one text, its lines joined with newlines.
    sql_item_pcp = Q_ItemTabelaPCP.sql().join(QLatin1Char('\n'));
    ligaDatasets();
}

void TF_ProgramacaoOrdemProducaoDetalhe::ligaDatasets()
{
    Upd_MateriaPrima = sql::updMateriaPrima();
    Upd_MateriaPrimaManual = sql::updMateriaPrimaManual();
    Upd_ItemTabelaPCP = sql::updItens();
    upd_Insumos = sql::updInsumos();
    upd_FechamentoManual = sql::updFechamentoManual();
    upd_Remessa = sql::updRemessa();
    upd_Retorno = sql::updRetorno();
    upd_RetornoItens = sql::updRetornoItens();
    UpdateSQLMixCorte = sql::updMixCorte();
    updEncerramento = sql::updEncerramento();
    // These datasets keep their edits in a cache until applyUpdates sends them through the paired
    // update object; the save sequence then commits and calls commitUpdates.
    const std::pair<Dataset*, korva::db::UpdateObject*> cache[] = {
        {&Q_MateriaPrima, &Upd_MateriaPrima}, {&Q_MateriaPrimaManual, &Upd_MateriaPrimaManual},
        {&Q_ItemTabelaPCP, &Upd_ItemTabelaPCP}, {&Q_Insumos, &upd_Insumos},
        {&Q_FechamentoManual, &upd_FechamentoManual}, {&Q_Remessa, &upd_Remessa},
        {&Q_Retorno, &upd_Retorno}, {&Q_RetornoItens, &upd_RetornoItens}, {&Q_MixCorte, &UpdateSQLMixCorte},
        {&Q_Encerramento, &updEncerramento}};
    for (const auto& [dataset, update] : cache) {
        dataset->setCachedUpdates(true);
        dataset->setUpdateObject(update);
    }

    const std::pair<DataSource**, Dataset*> fontes[] = {
        {&DS_ItemTabelaPCP, &Q_ItemTabelaPCP}, {&DS_MateriaPrima, &Q_MateriaPrima},
        {&DS_MateriaPrimaManual, &Q_MateriaPrimaManual}, {&DS_Insumos, &Q_Insumos},
        {&DS_TabelaPcpEncerramento, &Q_TabelaPcpEncerramento}, {&DS_EscalaAbate, &Q_EscalaAbate},
        {&DS_Status, &Q_Status}, {&DS_FechamentoAutomatico, &Q_FechamentoAutomatico},
        {&DS_FechamentoManual, &Q_FechamentoManual}, {&DS_MPConsumida, &Q_MPConsumida},
        {&DS_Remessa, &Q_Remessa}, {&DS_RemessaItens, &Q_RemessaItens}, {&DS_Retorno, &Q_Retorno},
        {&DS_RetornoItens, &Q_RetornoItens}, {&DS_MixCorte, &Q_MixCorte}};
    for (const auto& [fonte, dataset] : fontes)
        *fonte = new DataSource(dataset, this);

    Q_Linha.events.afterOpen = [this](Dataset&) { Q_LinhaAfterOpen(); };
    // A closing is written and committed as soon as it is posted.
    Q_Encerramento.events.afterPost = [](Dataset& encerramentos) {
        encerramentos.applyUpdates();
        encerramentos.commitUpdates();
    };
    // The items follow the sales orders of the order's company only when the
    // company says so.
    Q_ItemTabelaPCP.events.beforeOpen = [this](Dataset& itens) {
        // The filter needs Q_Parametros open, not empty and with the flag equal to 1. For example,
        // flag 1 and CODIGO_EMPRESA 5 bind 5.0. A closed or empty Q_Parametros, or any other flag
        // value, binds 0.0.
        const bool filtra = Q_Parametros.active() && !Q_Parametros.isEmpty()
                            && Q_Parametros.fieldByName(QStringLiteral("FILTRAR_ORDEM_VENDA_LINHA")).asInteger() == 1;
        itens.param(QStringLiteral("codigo_empresa")) = filtra ? cab("CODIGO_EMPRESA").asFloat() : 0.0;
    };
    Q_MateriaPrima.events.afterOpen = [this](Dataset&) {
        // The manual weighings are reloaded only while their group is shown. The dataset is closed
        // first, so the new order id is bound before it opens again.
        if (GroupMateriaPrimaManual && !GroupMateriaPrimaManual->isHidden()) {
            Q_MateriaPrimaManual.close();
            Q_MateriaPrimaManual.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
            Q_MateriaPrimaManual.open();
        }
        // Runs whether or not the manual weighings were reloaded.
        expandeGrades();
    };
}

// --- what the scheduling screen asks

void TF_ProgramacaoOrdemProducaoDetalhe::habilitaOperacao(bool habilitada)
{
    cxDBRadioGroup1->setEnabled(habilitada);
}

void TF_ProgramacaoOrdemProducaoDetalhe::defineSituacaoAtual(const QString& situacao)
{
    situacao_atual = situacao;
}

void TF_ProgramacaoOrdemProducaoDetalhe::bloqueiaLinha(bool bloqueada)
{
    // The line editor and its search button are locked and released together, so neither path can
    // change the line alone.
    DBEdit6->setReadOnly(bloqueada);
    b_linha->setEnabled(!bloqueada);
}

void TF_ProgramacaoOrdemProducaoDetalhe::AlteraRegistro(Dataset& MTable)
{
    // The situation is read from the record before the base class takes it over.
    situacao_atual = MTable.fieldByName(QStringLiteral("SITUACAO")).asString();
    TF_DetailGrid5::AlteraRegistro(MTable);
}

// --- saving and leaving

void TF_ProgramacaoOrdemProducaoDetalhe::B_GravaClick()
{
    // Only the open ones are checked; a closed remessa or retorno dataset is skipped before the
    // base save runs.
    for (Dataset* d : {&Q_Remessa, &Q_Retorno})
        if (d->active())
            d->checkBrowseMode();
    TF_DetailGrid5::B_GravaClick();
}

void TF_ProgramacaoOrdemProducaoDetalhe::B_NovoClick()
{
    TF_DetailGrid5::B_NovoClick();
    // Runs after the base has started the new record, so the buttons match it.
    HabilitaBotoes();
}

void TF_ProgramacaoOrdemProducaoDetalhe::B_SairClick()
{
    TF_DetailGrid5::B_SairClick();
    // Cancel in the pending-changes question keeps the form open and the
    // order unsaved; only a form that really closed writes what is left.
    if (isVisible() || !connection().alive())
        return;
    gravaCabecalhoRestante();
}

void TF_ProgramacaoOrdemProducaoDetalhe::gravaCabecalhoRestante()
{
    // Only an edited header is written here; a header in Insert or browse mode is left as it is.
    if (cabecalho().state() != DatasetState::Edit)
        return;
    // The pending-changes question has dealt with the planner's changes:
    // what is left was derived by the screen, and a user who may not change
    // orders changes none.
    if (NO_Update || !korva::module::RegistroAlterado(&cabecalho())) {
        // Cancelling drops the screen-derived values, so the stored order is left unchanged.
        cabecalho().cancel();
        return;
    }
    cabecalho().post();
    cabecalho().applyUpdates();
}

bool TF_ProgramacaoOrdemProducaoDetalhe::FormClose()
{
    // The field being edited gets its exit check before anything is saved.
    if (PanelCabecalho->isEnabled() && DBEdit4->isEnabled() && DBEdit4->isVisible()
        && DBEdit4->focusPolicy() != Qt::NoFocus)
        DBEdit4->setFocus();
    // A false result from the base keeps the form open, and nothing below runs.
    if (!TF_DetailGrid5::FormClose())
        return false;
    // Leaving after a refusal, or without a session, writes nothing more.
    if (fechandoSemPerguntar() || !connection().alive())
        return true;
    // The item is posted before the header and the other grids.
    if (Q_ItemTabelaPCP.state() == DatasetState::Edit)
        Q_ItemTabelaPCP.post();
    PanelCabecalho->setEnabled(true);
    gravaCabecalhoRestante();
    // Edits and inserts of these four are posted; Q_Remessa is not among them.
    for (Dataset* d : {&Q_Insumos, &Q_FechamentoManual, &Q_Retorno, &Q_RetornoItens})
        if (d->state() == DatasetState::Edit || d->state() == DatasetState::Insert)
            d->post();
    return true;
}

void TF_ProgramacaoOrdemProducaoDetalhe::AtualizaMantendoPosicao(Dataset& dataset)
{
    try {
        // A closed or empty dataset is not reopened at all.
        if (!dataset.active() || dataset.isEmpty())
            return;
        // Rows come back as new records: the key (the first column) finds
        // the one we stood on.
        const QString chave = dataset.fieldName(0);
        const QVariant valor = dataset.field(0).value();
        const int registro = dataset.recNo();
        dataset.close();
        dataset.open();
        // The record number is the fallback when the key is gone. For example, standing on record
        // 7 of 10 whose key has vanished, with 5 rows now, gives setRecNo(min(7, 5)) = 5, the last
        // row. With no rows, the position is not set.
        if (!dataset.locate(chave, {valor}) && !dataset.isEmpty())
            dataset.setRecNo(std::min(registro, dataset.recordCount()));
    } catch (...) {
        // A refresh is a convenience; the screen goes on with what it shows.
    }
}

// --- helpers

Dataset& TF_ProgramacaoOrdemProducaoDetalhe::cabecalho() const
{
    // The scheduling screen's own dataset: moving or editing it here moves or edits that screen's
    // current order.
    return programacao_.MainTable;
}

korva::db::Field TF_ProgramacaoOrdemProducaoDetalhe::cab(const char* campo) const
{
    return cabecalho().fieldByName(QLatin1String(campo));
}

bool TF_ProgramacaoOrdemProducaoDetalhe::cabecalhoEditando() const
{
    const DatasetState s = cabecalho().state();
    // Both Edit and Insert count as editing.
    return s == DatasetState::Edit || s == DatasetState::Insert;
}

double TF_ProgramacaoOrdemProducaoDetalhe::idOrdem() const
{
    return cab("ID_TABELA_PCP").asFloat();
}

double TF_ProgramacaoOrdemProducaoDetalhe::idLinha() const
{
    return cab("ID_LINHA_PRODUCAO").asFloat();
}

int TF_ProgramacaoOrdemProducaoDetalhe::configuracao(const char* coluna) const
{
    // The setting is converted with QVariant::toInt, which yields 0 for a value that is not a
    // number.
    return korva::module::LeConfiguracao(connection(), QLatin1String(coluna)).toInt();
}

void TF_ProgramacaoOrdemProducaoDetalhe::reabre(Dataset& dataset)
{
    // Closing and opening again reruns the statement with the parameters it holds now.
    dataset.close();
    dataset.open();
}

// --- installation

namespace korva::detail {

namespace {

korva::scheduling::DetalheProgramacao* criaDetalhe(TF_ProgramacaoOrdemProducao& programacao)
{
    return new TF_ProgramacaoOrdemProducaoDetalhe(programacao);
}

} // namespace

void instalaDetalhe()
{
    // From here on the scheduling module builds its detail screen through criaDetalhe.
    korva::scheduling::setDetalheFactory(&criaDetalhe);
}

} // namespace korva::detail
