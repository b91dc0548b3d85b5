// The raw-material line's links: slaughter lots and terminals removed one
// at a time, allowed slaughter destinations ticked one by one or all at
// once. Each link is written by itself, the line saved first, so a failure
// halfway leaves the links written before it.
#include "editors/U_ProgramacaoOrdemProducaoDetalheMateria.h"

#include "editors/detalhe_item_comum.h"
#include "framework/dataaware.h"
#include "framework/dbgrid.h"
#include "framework/gridmodel.h"
#include "framework/numedit.h"
#include "lookups/C_PesquisaMultiplaSelecao5.h"
#include "lookups/pesquisa_campo.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::framework::DataSource;
using korva::framework::DBGrid;
using korva::framework::GridColumn;
using korva::module::Dialogs;
using korva::module::guardSlot;
using korva::editors::item::reabre;
using korva::editors::item::vazio;

namespace {

// Lists the active destinations of type 'P' by priority, one row each: the lateral min collapses
// any repeated links to a single id. SELECIONADO is 1 when a link exists, and the link id is 0
// otherwise. The order id is echoed back as a column.
const char* const sqlProcedencias = R"(select /*PRG# 7174*/
       case when opp.id_ordem_producao_procedencia is not null then 1 else 0 end as selecionado,
       d.sigla, d.descricao, d.id_destino_abate,
       coalesce(opp.id_ordem_producao_procedencia, 0) as id_ordem_producao_procedencia,
       cast(:ID_ORDEM_PRODUCAO as numeric) as id_ordem_producao
  from korva_pec.destino_abate d
  left join lateral (select min(o.id_ordem_producao_procedencia) as id_ordem_producao_procedencia
                       from korva_pcp.ordem_producao_procedencia o
                      where o.id_destino_abate = d.id_destino_abate
                        and o.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as numeric)) opp on true
 where d.tipo_destino = 'P'
   and d.ativo = 1
 order by d.prioridade, d.id_destino_abate)";

// Unlike the lot and terminal inserts, this one has no not-exists clause; its callers insert only
// for rows read as unticked.
const char* const sqlInsereProcedencia = R"(insert /*PRG# 7174*/ into korva_pcp.ordem_producao_procedencia
       (id_ordem_producao_procedencia, id_ordem_producao, id_destino_abate)
values (nextval('korva_pcp.sq_ordem_producao_procedencia'), cast(:ID_ORDEM_PRODUCAO as numeric),
        cast(:ID_DESTINO_ABATE as numeric)))";

// Deletes by the link's own id, so a row read with link id 0 matches nothing.
const char* const sqlDeletaProcedencia = R"(delete /*PRG# 7174*/ from korva_pcp.ordem_producao_procedencia
 where id_ordem_producao_procedencia = cast(:ID as numeric))";

// Counts the entry-lot rows that tie the slaughter lot to the order's PCP table; any count above
// zero blocks the lot's removal.
const char* const sqlLoteEmEtiquetas = R"(select /*PRG# 7174*/ count(*)
  from korva_pcp.lote_entrada_lote_abate l
  join korva_pcp.lote_entrada le on le.id_lote_entrada = l.id_lote_entrada
 where l.id_lote_abate = cast(:id_lote_abate as numeric)
   and le.id_tabela_pcp = cast(:id_tabela_pcp as numeric))";

const char* const sqlDeletaLote = R"(delete /*PRG# 7174*/ from korva_pcp.ordem_producao_lote
 where id_ordem_producao_lote = cast(:id as numeric))";

// The date is cast to timestamp(0), so every row shares one date and the effective order is by lot
// number.
const char* const sqlLotesDaLinha = R"(select lo.id_lote_abate "Código", lo.numero_lote "Número Lote",
       lo.sequencia "Sequência"
  from korva_pec.lote_abate lo
  join korva_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = lo.id_ordem_compra_gado
 where oc.id_linha_producao = cast(:id_linha_producao as numeric)
   and lo.data = cast(:data_abate as timestamp(0))
 order by lo.data desc, lo.numero_lote)";

// A lot or terminal the line already has is not linked a second time.
const char* const sqlInsereLote = R"(insert /*PRG# 7174*/ into korva_pcp.ordem_producao_lote
       (id_ordem_producao_lote, id_ordem_producao, id_linha_producao_abate, id_lote_abate)
select nextval('korva_pcp.sq_ordem_producao_lote'), cast(:id_ordem_producao as numeric),
       cast(:id_linha_producao_abate as numeric), cast(:id_lote_abate as numeric)
 where not exists (select 1 from korva_pcp.ordem_producao_lote x
                    where x.id_ordem_producao = cast(:id_ordem_producao as numeric)
                      and x.id_lote_abate = cast(:id_lote_abate as numeric)))";

// Offers only the balance parameters whose utiliza_terminal_desossa flag is 1.
const char* const sqlTerminais = R"(select b.id_parametro_balanca "Código", b.nome_alias "Terminal"
  from korva_pcp.parametro_balanca b
 where b.utiliza_terminal_desossa = 1
 order by b.id_parametro_balanca)";

// Adding a terminal the order already has writes nothing, so picking it again is harmless.
const char* const sqlInsereTerminal = R"(insert /*PRG# 7174*/ into korva_pcp.ordem_producao_terminal
       (id_ordem_producao_terminal, id_ordem_producao, id_parametro_balanca)
select nextval('korva_pcp.sq_ordem_producao_terminal'), cast(:id_ordem_producao as numeric),
       cast(:id_parametro_balanca as numeric)
 where not exists (select 1 from korva_pcp.ordem_producao_terminal x
                    where x.id_ordem_producao = cast(:id_ordem_producao as numeric)
                      and x.id_parametro_balanca = cast(:id_parametro_balanca as numeric)))";

// Uses the same tipo_processo = 'M' filter as the label query in edtLinhaAbateLotesExit, so a line
// picked here always finds its description.
const char* const sqlLinhasAbate = R"(select l.id_linha_producao "Código", l.descricao "Descrição"
  from korva_pcp.linha_producao l
 where l.tipo_processo = 'M'
 order by l.id_linha_producao)";

const char* const sqlDeletaTerminal = R"(delete /*PRG# 7174*/ from korva_pcp.ordem_producao_terminal
 where id_ordem_producao_terminal = cast(:id as numeric))";

// Every column is built read-only; a check column changes only through ProcedenciasModel::setData.
GridColumn coluna(const char* campo, const char* titulo, int largura, bool caixa = false)
{
    GridColumn c;
    c.fieldName = QLatin1String(campo);
    c.caption = QString::fromUtf8(titulo);
    c.width = largura;
    c.readOnly = true;
    c.checkBox = caixa;
    return c;
}

// The allowed destinations' check column: the planner's tick or untick
// links or unlinks the destination at once; the list is read again, its
// dataset never written back.
class ProcedenciasModel : public korva::framework::DatasetModel {
public:
    using Marca = std::function<void(int linha, bool marcada)>;
    ProcedenciasModel(DataSource* fonte, std::vector<GridColumn> colunas, Marca marca)
        : DatasetModel(fonte, std::move(colunas)), marca_(std::move(marca))
    {
    }
    // Adds the user-checkable flag only on check columns, so views offer a toggle there and
    // nowhere else.
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        Qt::ItemFlags f = DatasetModel::flags(i);
        if (i.isValid() && column(i.column()).checkBox)
            f |= Qt::ItemIsUserCheckable;
        return f;
    }
    // Accepts only CheckStateRole on a check column; anything else returns false. If the row
    // already shows the wanted state, it returns true without calling marca_: ticking a row whose
    // SELECIONADO is 1 writes nothing. feito is set only after marca_ returns, so when marca_ does
    // not finish normally setData reports false.
    bool setData(const QModelIndex& i, const QVariant& valor, int papel) override
    {
        if (!i.isValid() || papel != Qt::CheckStateRole || !column(i.column()).checkBox)
            return false;
        const bool marcada = valor.toInt() == Qt::Checked;
        if (isChecked(i.row(), i.column()) == marcada)
            return true;
        bool feito = false;
        guardSlot([&] {
            marca_(i.row(), marcada);
            feito = true;
        });
        return feito;
    }

private:
    // Called with the view row and the wanted state; here it is marcaProcedencia.
    Marca marca_;
};

// A non-empty marca gives the grid a ProcedenciasModel, otherwise a plain DatasetModel. The model
// is parented to the grid and goes with it; the grid is read-only with single-row selection.
DBGrid* grade(const char* nome, DataSource* fonte, std::vector<GridColumn> colunas, QWidget* pai,
              ProcedenciasModel::Marca marca = {})
{
    auto* g = new DBGrid(pai);
    g->setObjectName(QLatin1String(nome));
    korva::framework::DatasetModel* modelo =
        marca ? new ProcedenciasModel(fonte, std::move(colunas), std::move(marca))
              : new korva::framework::DatasetModel(fonte, std::move(colunas));
    modelo->setParent(g);
    g->setDatasetModel(modelo);
    g->setReadOnly(true);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // The dialog's height is fixed by what it shows; the lists scroll.
    g->setMinimumHeight(60);
    return g;
}

QToolButton* botao(const char* nome, const char* texto, const char* dica, QWidget* pai)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QString::fromUtf8(texto));
    b->setToolTip(QString::fromUtf8(dica));
    return b;
}

// Builds a fresh dataset named Q_Vinculo for each statement, binds the parameters by name and
// executes it on the given connection. The dataset ends with the call.
void executa(korva::db::Connection& c, const char* texto, std::initializer_list<std::pair<const char*, QVariant>> ps)
{
    Dataset q(&c, QStringLiteral("Q_Vinculo"));
    q.setSql(QString::fromUtf8(texto));
    for (const auto& [p, v] : ps)
        q.param(QLatin1String(p)) = v;
    q.execSql();
}

// True only when the user answers Yes.
bool confirmaExclusao()
{
    return Dialogs::current().messageDlg(QStringLiteral("Deseja excluir o(s) registro(s) selecionado(s)?"),
                                         korva::module::MsgType::Confirmation, korva::module::Yes | korva::module::No)
           == korva::module::Yes;
}

} // namespace

// Must run before the tabs are used. Only Q_Procedencias gets its SQL here; Q_LoteAbate and
// Q_Terminal are just wrapped in data sources owned by the form.
void TF_ProgramacaoOrdemProducaoDetalheMateria::criaVinculos()
{
    Q_Procedencias.setObjectName(QStringLiteral("Q_Procedencias"));
    Q_Procedencias.setSql(QString::fromUtf8(sqlProcedencias));
    DS_LoteAbate = new DataSource(&Q_LoteAbate, this);
    DS_Terminal = new DataSource(&Q_Terminal, this);
    DS_Procedencias = new DataSource(&Q_Procedencias, this);

    cxGridLoteAbate = grade("cxGridLoteAbate", DS_LoteAbate,
                            {coluna("DESCRICAO_LINHA", "Linha de Produção Abate", 200), coluna("NUMERO_LOTE", "Lote", 70),
                             coluna("SEQUENCIA", "Sequência", 70), coluna("NOME_FANTASIA", "Pecuárista", 220)},
                            TabLoteAbate);
    btnExcluiLoteAbate = botao("btnExcluiLoteAbate", "Exclui", "Exclui Matéria-Prima", TabLoteAbate);
    btnAdicionaLoteAbate = botao("btnAdicionaLoteAbate", "Inclui", "Inclui Matéria-Prima", TabLoteAbate);
    edtLinhaAbateLotes = new korva::framework::TNumEdit(TabLoteAbate);
    edtLinhaAbateLotes->setObjectName(QStringLiteral("edtLinhaAbateLotes"));
    edtLinhaAbateLotes->setDecimals(0);
    edtLinhaAbateLotes->setShowSeparator(true);
    edtLinhaAbateLotes->setFixedWidth(90);
    btnLinhaAbateLotes = korva::lookups::botaoPesquisa("btnLinhaAbateLotes", TabLoteAbate);
    lblLinhaAbateLotes = new QLabel(QStringLiteral("<Todas>"), TabLoteAbate);
    lblLinhaAbateLotes->setObjectName(QStringLiteral("lblLinhaAbateLotes"));
    korva::lookups::teclaPesquisa(*edtLinhaAbateLotes, *btnLinhaAbateLotes);
    // Leaving the line edit refreshes the label beside it.
    edtLinhaAbateLotes->onExit = [this](QWidget*) { edtLinhaAbateLotesExit(); };
    {
        auto* v = new QVBoxLayout(TabLoteAbate);
        auto* filtro = new QHBoxLayout;
        filtro->addWidget(new QLabel(QStringLiteral("Linha Produção Abate"), TabLoteAbate));
        filtro->addWidget(edtLinhaAbateLotes);
        filtro->addWidget(btnLinhaAbateLotes);
        filtro->addWidget(lblLinhaAbateLotes, 1);
        v->addLayout(filtro);
        auto* barra = new QHBoxLayout;
        barra->addWidget(btnAdicionaLoteAbate);
        barra->addWidget(btnExcluiLoteAbate);
        barra->addStretch(1);
        v->addLayout(barra);
        v->addWidget(cxGridLoteAbate, 1);
    }
    cxGridTerminal = grade("cxGridTerminal", DS_Terminal, {coluna("NOME_TERMINAL", "Terminal", 300)}, TabTerminal);
    btnExcluiTerminal = botao("btnExcluiTerminal", "Exclui", "Exclui Matéria-Prima", TabTerminal);
    btnAdicionaTerminal = botao("btnAdicionaTerminal", "Inclui", "Inclui Matéria-Prima", TabTerminal);
    {
        auto* v = new QVBoxLayout(TabTerminal);
        auto* barra = new QHBoxLayout;
        barra->addWidget(btnAdicionaTerminal);
        barra->addWidget(btnExcluiTerminal);
        barra->addStretch(1);
        v->addLayout(barra);
        v->addWidget(cxGridTerminal, 1);
    }
    // The check column has an empty title and width 30. Passing the lambda is what makes this
    // grid's model a ProcedenciasModel.
    cxGridProcedencias = grade("cxGridProcedencias", DS_Procedencias,
                               {coluna("SELECIONADO", "", 30, true), coluna("SIGLA", "Sigla", 80),
                                coluna("DESCRICAO", "Descricao", 260)},
                               TabProcedencias, [this](int linha, bool marcada) { marcaProcedencia(linha, marcada); });
    btnSelecionarTodos = botao("btnSelecionarTodos", "Todos", "Selecionar Todos", TabProcedencias);
    btnDesmarcarTodos = botao("btnDesmarcarTodos", "Nenhum", "Desmarcar Todos", TabProcedencias);
    btnInverterSelecao = botao("btnInverterSelecao", "Inverter", "Inverter Seleção", TabProcedencias);
    {
        auto* v = new QVBoxLayout(TabProcedencias);
        auto* barra = new QHBoxLayout;
        for (auto* b : {btnSelecionarTodos, btnDesmarcarTodos, btnInverterSelecao})
            barra->addWidget(b);
        barra->addStretch(1);
        v->addLayout(barra);
        v->addWidget(cxGridProcedencias, 1);
    }
    // Maps each button to its handler so all eight share one connection loop.
    const std::pair<QToolButton*, void (TF_ProgramacaoOrdemProducaoDetalheMateria::*)()> botoes[] = {
        {btnExcluiLoteAbate, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnExcluiLoteAbateClick},
        {btnExcluiTerminal, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnExcluiTerminalClick},
        {btnAdicionaLoteAbate, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnAdicionaLoteAbateClick},
        {btnAdicionaTerminal, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnAdicionaTerminalClick},
        {btnLinhaAbateLotes, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnLinhaAbateLotesClick},
        {btnSelecionarTodos, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnSelecionarTodosClick},
        {btnDesmarcarTodos, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnDesmarcarTodosClick},
        {btnInverterSelecao, &TF_ProgramacaoOrdemProducaoDetalheMateria::btnInverterSelecaoClick}};
    // acao is copied into the lambda by an init-capture, and each click runs its handler inside
    // guardSlot.
    for (const auto& [b, acao] : botoes)
        connect(b, &QToolButton::clicked, this, [this, acao = acao] { guardSlot([this, acao] { (this->*acao)(); }); });
}

// A material line that is only being browsed is left alone. After Grava the dataset is put back
// into edit so the form keeps accepting changes.
void TF_ProgramacaoOrdemProducaoDetalheMateria::gravaAntesDoVinculo()
{
    auto& q = *DS_MateriaPrima->dataSet();
    if (q.state() != DatasetState::Edit && q.state() != DatasetState::Insert)
        return;
    Grava();
    q.edit();
}

void TF_ProgramacaoOrdemProducaoDetalheMateria::btnExcluiLoteAbateClick()
{
    // Does nothing on a closed or empty list, or when the user declines.
    if (!Q_LoteAbate.active() || Q_LoteAbate.isEmpty() || !confirmaExclusao())
        return;
    Dataset etiquetas(&connection(), QStringLiteral("Q_LoteEmEtiquetas"));
    etiquetas.setSql(QString::fromUtf8(sqlLoteEmEtiquetas));
    etiquetas.param(QStringLiteral("id_lote_abate")) = Q_LoteAbate.fieldByName(QStringLiteral("ID_LOTE_ABATE")).value();
    // The etiquetas check uses the order's PCP table, so labels made under another table do not
    // block removal.
    etiquetas.param(QStringLiteral("id_tabela_pcp")) = ordem_.ordem("ID_TABELA_PCP");
    etiquetas.open();
    if (etiquetas.field(0).asInteger() > 0) {
        Dialogs::current().messageDlg(QStringLiteral("Operação não permitida! Exitem etiquetas produzidas com este Lote "
                                                     "Abate nesta Ordem de Produção!"),
                                      korva::module::MsgType::Warning, korva::module::Ok);
        return;
    }
    // Removes the current row's link by its ID_ORDEM_PRODUCAO_LOTE, then reloads the list for the
    // line so the row disappears.
    executa(connection(), sqlDeletaLote,
            {{"id", Q_LoteAbate.fieldByName(QStringLiteral("ID_ORDEM_PRODUCAO_LOTE")).value()}});
    reabre(Q_LoteAbate, connection(), {{QStringLiteral("ID_ORDEM_PRODUCAO"), campo("ID_ORDEM_PRODUCAO").value()}});
}

// Unlike lot removal, a terminal link is removed with no etiquetas check.
void TF_ProgramacaoOrdemProducaoDetalheMateria::btnExcluiTerminalClick()
{
    if (!Q_Terminal.active() || Q_Terminal.isEmpty() || !confirmaExclusao())
        return;
    executa(connection(), sqlDeletaTerminal,
            {{"id", Q_Terminal.fieldByName(QStringLiteral("ID_ORDEM_PRODUCAO_TERMINAL")).value()}});
    reabre(Q_Terminal, connection(), {{QStringLiteral("ID_ORDEM_PRODUCAO"), campo("ID_ORDEM_PRODUCAO").value()}});
}

// Reads the destination and link id at the view's row index before anything else runs. It then
// inserts or deletes and reloads, so SELECIONADO and the link id come from the database. Unticking
// uses the link id the row was read with.
void TF_ProgramacaoOrdemProducaoDetalheMateria::marcaProcedencia(int linha, bool marcada)
{
    const QVariant destino = Q_Procedencias.value(linha, Q_Procedencias.fieldIndex(QStringLiteral("ID_DESTINO_ABATE")));
    const QVariant vinculo =
        Q_Procedencias.value(linha, Q_Procedencias.fieldIndex(QStringLiteral("ID_ORDEM_PRODUCAO_PROCEDENCIA")));
    gravaAntesDoVinculo();
    if (marcada)
        executa(connection(), sqlInsereProcedencia,
                {{"ID_ORDEM_PRODUCAO", campo("ID_ORDEM_PRODUCAO").value()}, {"ID_DESTINO_ABATE", destino}});
    else
        executa(connection(), sqlDeletaProcedencia, {{"ID", vinculo}});
    reabre(Q_Procedencias, connection(), {{QStringLiteral("ID_ORDEM_PRODUCAO"), campo("ID_ORDEM_PRODUCAO").value()}});
}

// true ticks every row, false unticks every row, and nullopt flips each one. The list is reloaded
// first, so each choice rests on the database's current links.
void TF_ProgramacaoOrdemProducaoDetalheMateria::marcaTodas(std::optional<bool> alvo)
{
    const QVariant linha = campo("ID_ORDEM_PRODUCAO").value();
    reabre(Q_Procedencias, connection(), {{QStringLiteral("ID_ORDEM_PRODUCAO"), linha}});
    const int selecionado = Q_Procedencias.fieldIndex(QStringLiteral("SELECIONADO"));
    const int destino = Q_Procedencias.fieldIndex(QStringLiteral("ID_DESTINO_ABATE"));
    const int vinculo = Q_Procedencias.fieldIndex(QStringLiteral("ID_ORDEM_PRODUCAO_PROCEDENCIA"));
    // The rows as read: the links below do not move them.
    struct Linha {
        bool marcada;
        QVariant destino, vinculo;
    };
    std::vector<Linha> linhas;
    for (int i = 0; i < Q_Procedencias.recordCount(); ++i)
        linhas.push_back({Q_Procedencias.value(i, selecionado).toInt() == 1, Q_Procedencias.value(i, destino),
                          Q_Procedencias.value(i, vinculo)});
    for (const Linha& l : linhas) {
        // With rows ticked, unticked, ticked and alvo empty, this deletes rows one and three and
        // inserts row two. With alvo true and every row ticked, nothing is written and only the
        // two reloads run.
        const bool quer = alvo ? *alvo : !l.marcada;
        if (quer == l.marcada)
            continue;
        // The line is saved before each change actually made; rows already in the wanted state
        // skip the save too.
        gravaAntesDoVinculo();
        if (quer)
            executa(connection(), sqlInsereProcedencia, {{"ID_ORDEM_PRODUCAO", linha}, {"ID_DESTINO_ABATE", l.destino}});
        else
            executa(connection(), sqlDeletaProcedencia, {{"ID", l.vinculo}});
    }
    reabre(Q_Procedencias, connection(), {{QStringLiteral("ID_ORDEM_PRODUCAO"), linha}});
}

void TF_ProgramacaoOrdemProducaoDetalheMateria::btnSelecionarTodosClick()
{
    marcaTodas(true);
}

void TF_ProgramacaoOrdemProducaoDetalheMateria::btnDesmarcarTodosClick()
{
    marcaTodas(false);
}

void TF_ProgramacaoOrdemProducaoDetalheMateria::btnInverterSelecaoClick()
{
    // An empty alvo makes marcaTodas flip each row.
    marcaTodas(std::nullopt);
}

// --- adding slaughter lots and terminals

void TF_ProgramacaoOrdemProducaoDetalheMateria::edtLinhaAbateLotesExit()
{
    // A zero line clears the label, replacing its initial "<Todas>" text.
    const double linha = edtLinhaAbateLotes->Value();
    if (linha == 0) {
        lblLinhaAbateLotes->clear();
        return;
    }
    Dataset q(&connection(), QStringLiteral("Q_LinhaAbateLotes"));
    q.setSql(QStringLiteral("select /*PRG# 7174*/ l.descricao from korva_pcp.linha_producao l"
                            " where l.id_linha_producao = cast(:id_linha_producao as numeric) and l.tipo_processo = 'M'"));
    q.param(QStringLiteral("id_linha_producao")) = linha;
    q.open();
    // Another kind of line leaves the label as it was.
    if (!q.isEmpty())
        lblLinhaAbateLotes->setText(q.field(0).asString());
}

// After a pick, the exit handler runs so the label shows the chosen line's description.
void TF_ProgramacaoOrdemProducaoDetalheMateria::btnLinhaAbateLotesClick()
{
    korva::lookups::pesquisaCampo(*edtLinhaAbateLotes, QString::fromUtf8(sqlLinhasAbate), {},
                                  [this] { edtLinhaAbateLotesExit(); });
}

// Needs both a line and the line's slaughter date, since the lot list is filtered by both.
void TF_ProgramacaoOrdemProducaoDetalheMateria::btnAdicionaLoteAbateClick()
{
    const double linha = edtLinhaAbateLotes->Value();
    if (linha == 0) {
        Dialogs::current().messageDlg(QStringLiteral("É Necessário Informar a Linha de Abate para Selecionar os Lotes"),
                                      korva::module::MsgType::Warning, korva::module::Ok);
        edtLinhaAbateLotes->setFocus();
        return;
    }
    if (vazio(campo("DATA_ABATE"))) {
        Dialogs::current().messageDlg(QStringLiteral("É Necessário Informar a Data de Abate para Selecionar os Lotes"),
                                      korva::module::MsgType::Warning, korva::module::Ok);
        foca(QStringLiteral("edtDataAbate"));
        return;
    }
    // The line is saved before the lookup opens, so it stays saved even if the user then cancels.
    gravaAntesDoVinculo();
    const QVariant data = campo("DATA_ABATE").value();
    TF_PesquisaMultiplaSelecao5 dialogo([this]() -> korva::db::Connection& { return connection(); }, this);
    korva::db::Params parametros;
    parametros[QStringLiteral("id_linha_producao")] = linha;
    parametros[QStringLiteral("data_abate")] = data;
    const auto lotes = dialogo.Open(QString::fromUtf8(sqlLotesDaLinha), 1, 2, 3, pgSingleMultiplaSelecao, QString(),
                                    parametros);
    // A cancelled lookup writes no links.
    if (!lotes)
        return;
    // Each link lands by itself: a failure keeps those written before it.
    for (const QString& lote : *lotes)
        executa(connection(), sqlInsereLote,
                {{"id_ordem_producao", campo("ID_ORDEM_PRODUCAO").value()},
                 {"id_linha_producao_abate", linha},
                 {"id_lote_abate", lote}});
    // Lots the order already had were skipped by the insert's not-exists clause; the reload shows
    // the final set.
    reabre(Q_LoteAbate, connection(), {{QStringLiteral("ID_ORDEM_PRODUCAO"), campo("ID_ORDEM_PRODUCAO").value()}});
}

// Needs no line or date: the terminal list is the same for every order.
void TF_ProgramacaoOrdemProducaoDetalheMateria::btnAdicionaTerminalClick()
{
    gravaAntesDoVinculo();
    TF_PesquisaMultiplaSelecao5 dialogo([this]() -> korva::db::Connection& { return connection(); }, this);
    const auto terminais =
        dialogo.Open(QString::fromUtf8(sqlTerminais), 1, 2, 3, pgSingleMultiplaSelecao, QString(), {});
    if (!terminais)
        return;
    for (const QString& terminal : *terminais)
        executa(connection(), sqlInsereTerminal,
                {{"id_ordem_producao", campo("ID_ORDEM_PRODUCAO").value()}, {"id_parametro_balanca", terminal}});
    reabre(Q_Terminal, connection(), {{QStringLiteral("ID_ORDEM_PRODUCAO"), campo("ID_ORDEM_PRODUCAO").value()}});
}
