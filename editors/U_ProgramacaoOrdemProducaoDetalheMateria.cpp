// The raw-material editor: its controls, what each may be as it opens (the
// order, the company's parameters, the line's deboning weighings, leftover
// mode), the origin's cost method and the leftover box.
#include "editors/U_ProgramacaoOrdemProducaoDetalheMateria.h"

#include "editors/detalhe_item_comum.h"
#include "framework/numedit.h"
#include "framework/dataaware.h"
#include "framework/dbcontrols.h"
#include "lookups/pesquisa_campo.h"
#include "module/controles.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::framework::DataSource;
using korva::framework::DBCheckBox;
using korva::framework::DBEdit;
using korva::module::guardSlot;
using namespace korva::editors::item;

namespace {

// Returns one row for the origin. Column 0 is the cost method turned into text; a code not in the
// CASE comes back as stored. Column 1 is the origin's description. edtProcedenciaExit compares the
// column 0 texts word for word to choose which controls to unlock, so changing a text here changes
// that choice.
const char* const sqlValorizacao = R"(select /*PRG# 7174*/ case p.metodo_custo_mp
         when 'NF' then 'NOTA FISCAL DE COMPRA'
         when 'AB' then 'ABATE DO DIA SELECIONADO'
         when 'ANT' then 'ABATE DO DIA ANTERIOR'
         when 'MAN' then 'VALORIZAÇÃO MANUAL'
         when 'CMP' then 'CUSTO MÉDIO PONDERADO'
         else p.metodo_custo_mp end as descritivo_valorizacao_custo,
       p.descricao
  from korva_pcp.procedencia p
 where p.id_procedencia = cast(:ID_PROCEDENCIA as numeric))";

// Outer joins: a link whose lot or line went away still shows, to be removed.
const char* const sqlLoteAbate = R"(select /*PRG# 7174*/ e.nome as nome_fantasia, lp.descricao as descricao_linha,
       lo.numero_lote, opl.id_lote_abate, lo.sequencia, opl.id_ordem_producao_lote
  from korva_pcp.ordem_producao_lote opl
  left join korva_pec.lote_abate lo on lo.id_lote_abate = opl.id_lote_abate
  left join korva_pcp.linha_producao lp on lp.id_linha_producao = opl.id_linha_producao_abate
  left join korva_pec.ordem_compra_gado oc on oc.id_ordem_compra_gado = lo.id_ordem_compra_gado
  left join korva_ven.entidade e on e.id_entidade = oc.id_entidade_proprietario
 where opl.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as numeric)
 order by opl.id_ordem_producao_lote)";

// The left join keeps a terminal link whose scale parameter row is gone; it shows with an empty
// name so it can still be removed.
const char* const sqlTerminal = R"(select /*PRG# 7174*/ pl.nome_alias as nome_terminal, opt.id_ordem_producao_terminal
  from korva_pcp.ordem_producao_terminal opt
  left join korva_pcp.parametro_balanca pl on pl.id_parametro_balanca = opt.id_parametro_balanca
 where opt.id_ordem_producao = cast(:ID_ORDEM_PRODUCAO as numeric)
 order by opt.id_ordem_producao_terminal)";

// Counts the entries of the order's PCP table that are production (producao = 1) and not
// cancelled. Any count above zero marks production as registered.
const char* const sqlProducao = R"(select /*PRG# 7174*/ count(*)
  from korva_pcp.lote_entrada le
  join korva_pcp.item_tabela_pcp i on i.id_item_tabela_pcp = le.id_item_tabela_pcp
 where i.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
   and le.producao = 1
   and le.cancelado = 0)";

// One caption and its controls per row of a two-column grid.
void linha(QGridLayout* g, int& n, QLabel* rotulo, std::initializer_list<QWidget*> controles, int esticar = -1)
{
    g->addWidget(rotulo, n, 0);
    auto* caixa = new QHBoxLayout;
    caixa->setSpacing(4);
    // Each control goes side by side in one row box placed in column 1, with the caption in column
    // 0, and n then moves on to the next grid row. The control whose position equals esticar takes
    // all spare width. For example, with esticar 2 and the product row's four controls, the
    // description widens while the code, the button and the unit keep their own widths.
    int i = 0;
    for (QWidget* c : controles)
        caixa->addWidget(c, i++ == esticar ? 1 : 0);
    // With no control chosen to stretch, a trailing stretch takes the spare width instead, so the
    // controls stay packed against the caption.
    if (esticar < 0)
        caixa->addStretch(1);
    g->addLayout(caixa, n++, 1);
}

// A caption gets an object name only when one is given; unnamed captions stay anonymous.
QLabel* rotulo(const QString& texto, QWidget* pai, const char* nome = nullptr)
{
    auto* l = new QLabel(texto, pai);
    if (nome)
        l->setObjectName(QLatin1String(nome));
    return l;
}

// True only when the value converts to exactly 1. A null or invalid value converts to 0, so it
// counts as false, and so does any other number such as 2. The text "1" counts as true. Every flag
// from the order, the line and the parameters goes through this test.
bool um(const QVariant& v)
{
    return v.toDouble() == 1;
}

// What the opening hid and showed is laid out before the planner sees it,
// not when the event loop comes round: the rows of hidden panels close up
// and the space left goes where the layouts give it. Each panel's own
// layout is done first, then its parent's, which resizes it.
void dispoeAgora(QWidget* w)
{
    // Children that were hidden explicitly are skipped, because their layouts take no space.
    // Visible children are laid out before their parent, so that the parent's activate() sizes
    // them from their up-to-date hints.
    for (QWidget* filho : w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!filho->isHidden())
            dispoeAgora(filho);
    // activate() sets the geometry at once rather than waiting for a later layout request.
    if (w->layout())
        w->layout()->activate();
}

} // namespace

// The three link and valuation queries only get their SQL here and are opened later, by
// abreVinculos and edtProcedenciaExit. criaTela must run before anything touches a control.
TF_ProgramacaoOrdemProducaoDetalheMateria::TF_ProgramacaoOrdemProducaoDetalheMateria(
    DataSource* materia, korva::editors::MateriaDaOrdem ordem, QWidget* parent)
    : TF_DetailGrid5(parent), DS_MateriaPrima(materia), ordem_(std::move(ordem))
{
    setObjectName(QStringLiteral("F_ProgramacaoOrdemProducaoDetalheMateria"));
    setWindowTitle(QStringLiteral("Detalhes Matéria-Prima"));
    Q_DescricaoValorizacaoCusto.setObjectName(QStringLiteral("Q_DescricaoValorizacaoCusto"));
    Q_DescricaoValorizacaoCusto.setSql(QString::fromUtf8(sqlValorizacao));
    Q_LoteAbate.setObjectName(QStringLiteral("Q_LoteAbate"));
    Q_LoteAbate.setSql(QString::fromUtf8(sqlLoteAbate));
    Q_Terminal.setObjectName(QStringLiteral("Q_Terminal"));
    Q_Terminal.setSql(QString::fromUtf8(sqlTerminal));
    criaTela();
    // The height follows the tabs shown (830 or 699 pixels), not the controls' wishes.
    if (layout())
        layout()->setSizeConstraint(QLayout::SetNoConstraint);
    // 699 is the height without the lower tabs; aplicaVinculos later switches to 830 when any of
    // those tabs is left to show.
    resize(760, 699);
}

TF_ProgramacaoOrdemProducaoDetalheMateria::~TF_ProgramacaoOrdemProducaoDetalheMateria() = default;

// Looks the field up by name in the bound dataset on every call, so the data source must already
// have a dataset. The name must match a column of the raw-material query.
korva::db::Field TF_ProgramacaoOrdemProducaoDetalheMateria::campo(const char* nome) const
{
    return DS_MateriaPrima->dataSet()->fieldByName(QLatin1String(nome));
}

// Builds the body panel as a two-column grid of caption and control rows. Below it sit the link
// tabs, which take the remaining height. Finally it wires the lookups and the leftover box.
void TF_ProgramacaoOrdemProducaoDetalheMateria::criaTela()
{
    using korva::lookups::botaoPesquisa;
    DataSource* ds = DS_MateriaPrima;
    QWidget* area = clientArea();
    auto* vertical = new QVBoxLayout(area);
    vertical->setContentsMargins(0, 0, 0, 0);

    pnlCorpo = painel("pnlCorpo", area);
    auto* g = new QGridLayout(pnlCorpo);
    int n = 0;
    edtProduto = edita(ds, "CODIGO_PRODUTO", "edtProduto", pnlCorpo, 90);
    btnProduto = botaoPesquisa("btnProduto", pnlCorpo);
    edtDescricaoProduto = exibe(ds, "DESCRICAO_PRODUTO", "edtDescricaoProduto", pnlCorpo);
    edtUnidade = exibe(ds, "CODIGO_UNIDADE_MEDIDA", "edtUnidade", pnlCorpo);
    // The unit column is kept narrow and fixed, so that the description beside it, set to stretch
    // in the row below, takes the spare width.
    edtUnidade->setMinimumWidth(0);
    edtUnidade->setFixedWidth(50);
    lblProduto = rotulo(QStringLiteral("Produto"), pnlCorpo, "lblProduto");
    linha(g, n, lblProduto, {edtProduto, btnProduto, edtDescricaoProduto, edtUnidade}, 2);
    edtQuantidade = edita(ds, "QUANTIDADE", "edtQuantidade", pnlCorpo, 110);
    linha(g, n, rotulo(QStringLiteral("Quantidade"), pnlCorpo), {edtQuantidade});
    edtLote = edita(ds, "NUMERO_LOTE_PRODUCAO", "edtLote", pnlCorpo, 90);
    btnLote = botaoPesquisa("btnLote", pnlCorpo);
    edtDescricaoLote = exibe(ds, "DESCRICAO_LOTE", "edtDescricaoLote", pnlCorpo);
    linha(g, n, rotulo(QStringLiteral("Lote"), pnlCorpo), {edtLote, btnLote, edtDescricaoLote}, 2);
    edtProcedencia = edita(ds, "ID_PROCEDENCIA", "edtProcedencia", pnlCorpo, 90);
    btnProcedencia = botaoPesquisa("btnProcedencia", pnlCorpo);
    edtDescricaoProcedencia = exibe(ds, "DESCRICAO_PROCEDENCIA", "edtDescricaoProcedencia", pnlCorpo);
    linha(g, n, rotulo(QStringLiteral("Procedência"), pnlCorpo),
          {edtProcedencia, btnProcedencia, edtDescricaoProcedencia}, 2);
    // Starts empty; edtProcedenciaExit fills it with the cost-method text for the origin that was
    // typed.
    lblValorizacao = rotulo(QString(), pnlCorpo, "lblValorizacao");
    lblValorizacao->setMinimumWidth(260);
    linha(g, n, rotulo(QStringLiteral("Valorização do Custo"), pnlCorpo), {lblValorizacao});
    edtDataAbate = new korva::framework::DBDateEdit(ds, QStringLiteral("DATA_ABATE"), pnlCorpo);
    edtDataAbate->setObjectName(QStringLiteral("edtDataAbate"));
    edtDataAbate->setFixedWidth(110);
    // Stays disabled until edtProcedenciaExit finds an origin whose cost method needs a slaughter
    // date.
    edtDataAbate->setEnabled(false);
    linha(g, n, rotulo(QStringLiteral("Data de Abate"), pnlCorpo), {edtDataAbate});

    // Its own grid lines up the slaughter lot and slaughter line rows. It is hidden when lots are
    // linked by label (aplicaVinculos) and in leftover mode (aplicaSobra).
    pnlLoteAbate = painel("pnlLoteAbate", pnlCorpo);
    {
        auto* gl = new QGridLayout(pnlLoteAbate);
        gl->setContentsMargins(0, 0, 0, 0);
        int m = 0;
        edtLoteAbate = edita(ds, "NUMERO_LOTE", "edtLoteAbate", pnlLoteAbate, 90);
        btnLoteAbate = botaoPesquisa("btnLoteAbate", pnlLoteAbate);
        edtDescricaoLoteAbate = exibe(ds, "DESCRICAO_LOTE_ABATE", "edtDescricaoLoteAbate", pnlLoteAbate);
        linha(gl, m, rotulo(QStringLiteral("Lote Abate"), pnlLoteAbate),
              {edtLoteAbate, btnLoteAbate, edtDescricaoLoteAbate}, 2);
        edtLinhaAbate = edita(ds, "ID_LINHA_PRODUCAO_ABATE", "edtLinhaAbate", pnlLoteAbate, 90);
        btnLinhaAbate = botaoPesquisa("btnLinhaAbate", pnlLoteAbate);
        edtDescricaoLinhaAbate = exibe(ds, "DESCRICAO_LINHA_PRODUCAO_ABATE", "edtDescricaoLinhaAbate", pnlLoteAbate);
        linha(gl, m, rotulo(QStringLiteral("Linha Produção Abate"), pnlLoteAbate),
              {edtLinhaAbate, btnLinhaAbate, edtDescricaoLinhaAbate}, 2);
        gl->setColumnStretch(1, 1);
    }
    // Spans both columns of the outer grid, so hiding it takes away a single row.
    g->addWidget(pnlLoteAbate, n++, 0, 1, 2);

    // Shown and enabled only when the company parameter or the order requires a receiving order
    // (aplicaRecepcao), and hidden in leftover mode.
    pnlRecepcao = painel("pnlRecepcao", pnlCorpo);
    {
        auto* l = new QHBoxLayout(pnlRecepcao);
        l->setContentsMargins(0, 0, 0, 0);
        edtRecepcao = edita(ds, "ID_RECEPCAO_PRODUTO", "edtRecepcao", pnlRecepcao, 90);
        btnRecepcao = botaoPesquisa("btnRecepcao", pnlRecepcao);
        edtNomeFornecedor = exibe(ds, "NOME_FORNECEDOR", "edtNomeFornecedor", pnlRecepcao);
        // FormShow shows this field only when editing an existing row whose PECUARISTA value is
        // not empty.
        edtPecuarista = exibe(ds, "PECUARISTA", "edtPecuarista", pnlRecepcao);
        l->addWidget(rotulo(QStringLiteral("Ordem Recebimento"), pnlRecepcao));
        l->addWidget(edtRecepcao);
        l->addWidget(btnRecepcao);
        l->addWidget(edtNomeFornecedor, 1);
        l->addWidget(edtPecuarista, 1);
    }
    g->addWidget(pnlRecepcao, n++, 0, 1, 2);

    edtPlaca = edita(ds, "PLACA", "edtPlaca", pnlCorpo, 90);
    edtPlaca->setCharCase(korva::framework::CharCase::Upper);
    // Three letters, a dash (stored), a digit, a letter or digit, two digits.
    edtPlaca->setInputMask(QStringLiteral(">aaa-0n00;_"));
    linha(g, n, rotulo(QStringLiteral("Placa"), pnlCorpo), {edtPlaca});
    memoObservacao = new korva::framework::DBMemo(ds, QStringLiteral("OBSERVACAO"), pnlCorpo);
    memoObservacao->setObjectName(QStringLiteral("memoObservacao"));
    memoObservacao->setFixedHeight(60);
    linha(g, n, rotulo(QStringLiteral("Observação"), pnlCorpo), {memoObservacao}, 0);
    // Locked by aplicaProducaoRegistrada as soon as the order's table has registered production.
    edtSif = edita(ds, "SIF", "edtSif", pnlCorpo, 90);
    lblSif = rotulo(QStringLiteral("SIF"), pnlCorpo, "lblSif");
    edtCertificado = edita(ds, "NUMERO_CERTIFICADO", "edtCertificado", pnlCorpo, 160);
    lblCertificado = rotulo(QStringLiteral("CSN"), pnlCorpo, "lblCertificado");
    // Its caption changes with the reception ("Número Certificado", the certificate's type).
    lblCertificado->setMinimumWidth(130);
    linha(g, n, lblSif, {edtSif, lblCertificado, edtCertificado});
    edtRastreamento = edita(ds, "ID_RECEPCAO_ITEM_RASTREADO", "edtRastreamento", pnlCorpo, 90);
    btnRastreamento = botaoPesquisa("btnRastreamento", pnlCorpo);
    linha(g, n, rotulo(QStringLiteral("ID Rastreamento"), pnlCorpo), {edtRastreamento, btnRastreamento});

    GroupProdutoRastreado = new QGroupBox(QStringLiteral("Produto Rastreado"), pnlCorpo);
    GroupProdutoRastreado->setObjectName(QStringLiteral("GroupProdutoRastreado"));
    {
        auto* gr = new QGridLayout(GroupProdutoRastreado);
        int m = 0;
        linha(gr, m, rotulo(QStringLiteral("Produto"), GroupProdutoRastreado),
              {exibe(ds, "CODIGO_PRODUTO_RASTREADO", "edtCodigoRastreado", GroupProdutoRastreado),
               exibe(ds, "DESCRICAO_PRODUTO_RASTREADO", "edtDescricaoRastreado", GroupProdutoRastreado)},
              1);
        linha(gr, m, rotulo(QStringLiteral("Lote"), GroupProdutoRastreado),
              {exibe(ds, "LOTE_RASTREADO", "edtLoteRastreado", GroupProdutoRastreado),
               rotulo(QStringLiteral("Data Produção"), GroupProdutoRastreado),
               exibe(ds, "DATA_PRODUCAO_RASTREADO", "edtProducaoRastreado", GroupProdutoRastreado),
               rotulo(QStringLiteral("Data Validade"), GroupProdutoRastreado),
               exibe(ds, "DATA_VALIDADE_RASTREADO", "edtValidadeRastreado", GroupProdutoRastreado)});
    }
    // Starts hidden, so its row takes no space until it is shown.
    GroupProdutoRastreado->hide();
    g->addWidget(GroupProdutoRastreado, n++, 0, 1, 2);

    // Shown only when the order's line has production stages, and always hidden in leftover mode.
    pnlProcesso = painel("pnlProcesso", pnlCorpo);
    {
        auto* l = new QHBoxLayout(pnlProcesso);
        l->setContentsMargins(0, 0, 0, 0);
        edtProcesso = edita(ds, "ID_PROCESSO", "edtProcesso", pnlProcesso, 90);
        btnProcesso = botaoPesquisa("btnProcesso", pnlProcesso);
        edtDescricaoProcesso = exibe(ds, "DESCRICAO_PROCESSO", "edtDescricaoProcesso", pnlProcesso);
        l->addWidget(rotulo(QStringLiteral("Processo"), pnlProcesso));
        l->addWidget(edtProcesso);
        l->addWidget(btnProcesso);
        l->addWidget(edtDescricaoProcesso, 1);
    }
    g->addWidget(pnlProcesso, n++, 0, 1, 2);

    // The Permitted Origins tab is shown only when the order's line has origin validation set to 1
    // (see FormShow).
    PageControlExcecao = new QTabWidget(pnlCorpo);
    PageControlExcecao->setObjectName(QStringLiteral("PageControlExcecao"));
    TabExcecao = painel("TabExcecao", PageControlExcecao);
    {
        auto* l = new QVBoxLayout(TabExcecao);
        GroupExcecao = new QGroupBox(QStringLiteral("Exceção"), TabExcecao);
        GroupExcecao->setObjectName(QStringLiteral("GroupExcecao"));
        auto* c = new QVBoxLayout(GroupExcecao);
        chkSobra = new DBCheckBox(QStringLiteral("Sobra"), ds, QStringLiteral("SOBRA"), GroupExcecao);
        chkSobra->setObjectName(QStringLiteral("chkSobra"));
        chkIgnoraPesagem = new DBCheckBox(QStringLiteral("Ignorar Pesagem de Conferência"), ds,
                                          QStringLiteral("IGNORA_PESAGEM_CONFERENCIA"), GroupExcecao);
        chkIgnoraPesagem->setObjectName(QStringLiteral("chkIgnoraPesagem"));
        chkIgnoraLeitura = new DBCheckBox(QStringLiteral("Ignorar Leitura Etiqueta"), ds,
                                          QStringLiteral("IGNORA_LEITURA_ETIQUETA"), GroupExcecao);
        chkIgnoraLeitura->setObjectName(QStringLiteral("chkIgnoraLeitura"));
        // Each box stores 1 when checked and 0 when not. These are the values that um(),
        // chkSobraClick's test for 1 and the poe calls in this class use.
        for (auto* box : {chkSobra, chkIgnoraPesagem, chkIgnoraLeitura}) {
            box->setValueChecked(1.0);
            box->setValueUnchecked(0.0);
            c->addWidget(box);
        }
        l->addWidget(GroupExcecao);
        l->addStretch(1);
    }
    PageControlExcecao->addTab(TabExcecao, QStringLiteral("Exceção"));
    TabProcedencias = painel("TabProcedencias", PageControlExcecao);
    PageControlExcecao->addTab(TabProcedencias, QStringLiteral("Procedências Permitidas"));
    g->addWidget(PageControlExcecao, n++, 0, 1, 2);
    g->setColumnStretch(1, 1);
    vertical->addWidget(pnlCorpo);

    // The stretch factor of 1 gives the link tabs all the height left after the body panel.
    PageControlVinculos = new QTabWidget(area);
    PageControlVinculos->setObjectName(QStringLiteral("PageControlVinculos"));
    TabLoteAbate = painel("TabLoteAbate", PageControlVinculos);
    TabTerminal = painel("TabTerminal", PageControlVinculos);
    PageControlVinculos->addTab(TabLoteAbate, QStringLiteral("Lote Abate"));
    PageControlVinculos->addTab(TabTerminal, QStringLiteral("Maquina Terminal"));
    vertical->addWidget(PageControlVinculos, 1);
    criaVinculos();

    // Each code edit is paired with the lookup button built beside it.
    for (auto [campo, botao] : {std::pair{edtProduto, btnProduto}, {edtLote, btnLote}, {edtProcedencia, btnProcedencia},
                                {edtLoteAbate, btnLoteAbate}, {edtLinhaAbate, btnLinhaAbate},
                                {edtRecepcao, btnRecepcao}, {edtRastreamento, btnRastreamento},
                                {edtProcesso, btnProcesso}})
        korva::lookups::teclaPesquisa(*campo, *botao);
    // Connected to clicked, so only a click by the user runs the rule, never a state set from
    // code. aplicaExcecoes calls chkSobraClick directly.
    connect(chkSobra, &QCheckBox::clicked, this, [this] { guardSlot([this] { chkSobraClick(); }); });
    ligaCampos();
    FirstTabField = edtProduto;
}

// Does nothing while the editor is not showing, or when no child has that object name. The target
// also has to be enabled and able to take focus, otherwise the call is ignored.
void TF_ProgramacaoOrdemProducaoDetalheMateria::foca(const QString& controle)
{
    if (!exibindo())
        return;
    if (auto* w = findChild<QWidget*>(controle); w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
        w->setFocus();
}

// Gives an empty string when the valuation query is closed or found no origin, so that none of the
// text branches in edtProcedenciaExit match.
QString TF_ProgramacaoOrdemProducaoDetalheMateria::descricaoValorizacao() const
{
    return Q_DescricaoValorizacaoCusto.active() && !Q_DescricaoValorizacaoCusto.isEmpty()
               ? Q_DescricaoValorizacaoCusto.value(Q_DescricaoValorizacaoCusto.currentRow(), 0).toString()
               : QString();
}

// The three link queries reopen with the same order id as their single parameter.
void TF_ProgramacaoOrdemProducaoDetalheMateria::abreVinculos(const QVariant& idOrdemProducao)
{
    for (Dataset* q : {&Q_LoteAbate, &Q_Terminal, &Q_Procedencias})
        reabre(*q, connection(), {{QStringLiteral("ID_ORDEM_PRODUCAO"), idOrdemProducao}});
}

void TF_ProgramacaoOrdemProducaoDetalheMateria::B_NovoClick()
{
    TF_DetailGrid5::B_NovoClick();
    // Quantity gets focus only if it is enabled and visible, because the product row may be hidden
    // or the panel may be locked.
    if (edtQuantidade->isEnabled() && edtQuantidade->isVisible())
        edtQuantidade->setFocus();
}

// The order of steps matters. Each step may re-enable or hide what an earlier one set: the
// deboning lock runs after the origin checks, and leftover mode runs after the exception rules and
// overrides them. The final layout pass comes last, so the panel's rows match what all these steps
// left visible.
void TF_ProgramacaoOrdemProducaoDetalheMateria::FormShow()
{
    TF_DetailGrid5::FormShow();
    edtProcedenciaExit();
    aplicaRecepcao();
    const QString operacao = ordem_.ordem("OPERACAO").toString();
    const QString situacao = ordem_.ordem("SITUACAO").toString();
    // A workflow order blocks New. For example, operation "R" with situation "C" and the workflow
    // setting at 1 gives true; operation "P" always gives false.
    const bool workflow = operacao == QLatin1String("R")
                          && (situacao == QLatin1String("A") || situacao == QLatin1String("C")
                              || situacao == QLatin1String("P"))
                          && ordem_.configuracao("UTILIZA_WF_PRODUCAO") == 1;
    B_Grava->setEnabled(true);
    B_Novo->setEnabled(!workflow);
    aplicaProducaoRegistrada();
    // Runs a second time, after production was checked, so the valuation text and the state of the
    // date and reception controls reflect the current row.
    edtProcedenciaExit();
    aplicaBloqueioDesossa();
    aplicaProduto();
    aplicaExcecoes();
    // Shown only when editing an existing row (not inserting) and the stored value is not null and
    // not empty.
    edtPecuarista->setVisible(DS_MateriaPrima->dataSet()->state() == DatasetState::Edit
                              && !campo("PECUARISTA").isNull() && !campo("PECUARISTA").asString().isEmpty());
    aplicaVinculos();
    // Runs after aplicaVinculos, which decides which tabs these queries feed.
    abreVinculos(campo("ID_ORDEM_PRODUCAO").value());
    const bool etapas = um(ordem_.linha("POSSUI_ETAPAS_PRODUCAO"));
    pnlProcesso->setVisible(etapas);
    if (etapas)
        edtProcesso->setFocus();
    // The unit box shows only when the line's flag is exactly 1.
    edtUnidade->setVisible(um(ordem_.linha("UTILIZA_UN_MEDIDA_INSUMO_CONS")));
    aplicaSobra();
    PageControlExcecao->setCurrentIndex(0);
    // Looks up the order line's origin-validation flag; the Permitted Origins tab is shown only
    // when it is 1.
    const QVariant valida = korva::module::BuscaValor(
        connection(), QStringLiteral("korva_pcp.linha_producao"), QStringLiteral("ativar_validacao_procedencia"),
        QStringLiteral("id_linha_producao"), ordem_.ordem("ID_LINHA_PRODUCAO"));
    PageControlExcecao->setTabVisible(PageControlExcecao->indexOf(TabProcedencias), um(valida));
    edtRecepcaoExit();
    // Everything shown or hidden above is laid out now, before the window appears.
    dispoeAgora(this);
}

void TF_ProgramacaoOrdemProducaoDetalheMateria::aplicaRecepcao()
{
    // Either flag at 1 is enough; with both at 0 the reception panel is hidden and disabled.
    const bool relaciona = um(ordem_.parametro("RELACIONA_RECEPCAO_COM_OP"));
    const bool obriga = um(ordem_.ordem("OBRIGA_ORDEM_RECEBIMENTO_OP"));
    pnlRecepcao->setVisible(relaciona || obriga);
    pnlRecepcao->setEnabled(relaciona || obriga);
}

void TF_ProgramacaoOrdemProducaoDetalheMateria::aplicaProducaoRegistrada()
{
    // A query local to this call. Its count sets vProssuiProducao, which stays on the editor for
    // later checks.
    Dataset producao(&connection(), QStringLiteral("Q_ProducaoRegistrada"));
    producao.setSql(QString::fromUtf8(sqlProducao));
    producao.param(QStringLiteral("id_tabela_pcp")) = ordem_.ordem("ID_TABELA_PCP");
    producao.open();
    vProssuiProducao = producao.field(0).asInteger() > 0;
    edtSif->setEnabled(!vProssuiProducao);
    pinta(edtSif, !vProssuiProducao);
}

void TF_ProgramacaoOrdemProducaoDetalheMateria::aplicaBloqueioDesossa()
{
    // When the order already has deboning weighings, every control in the body is disabled, and
    // the edits are tinted with the menu colour instead of the window colour.
    const bool pesada = ordem_.existePesagemDesossa(campo("ID_ORDEM_PRODUCAO").value());
    korva::module::HabilitaControles(pnlCorpo, !pesada);
    for (auto* e : pnlCorpo->findChildren<DBEdit*>()) {
        // What only shows a value found elsewhere never takes typing.
        if (e->focusPolicy() == Qt::ClickFocus)
            e->setReadOnly(true);
        else
            pinta(e, pesada ? Cor::Menu : Cor::Janela);
    }
    // Quantity is re-enabled after the loop, which would otherwise have disabled and tinted it.
    // This keeps it editable even on a weighed order.
    edtQuantidade->setEnabled(true);
    edtQuantidade->setReadOnly(false);
    pinta(edtQuantidade, Cor::Janela);
}

void TF_ProgramacaoOrdemProducaoDetalheMateria::aplicaProduto()
{
    // The product row hides only when the stock-control version is 1 and the company does not
    // require a product. For example, version 1 with the requirement at 0 hides it and sends focus
    // to quantity; any other version shows it.
    const bool exibe = ordem_.configuracao("VERSAO_CONTROLE_ESTOQUE") != 1
                       || um(ordem_.parametro("EXIGE_PRODUTO_MATERIA_PRIMA_OP"));
    for (QWidget* w : std::initializer_list<QWidget*>{lblProduto, edtProduto, btnProduto, edtDescricaoProduto})
        w->setVisible(exibe);
    (exibe ? static_cast<QWidget*>(edtProduto) : edtQuantidade)->setFocus();
}

void TF_ProgramacaoOrdemProducaoDetalheMateria::aplicaExcecoes()
{
    // Origin "T" locks the leftover and ignore-weighing boxes. When editing, both values are also
    // forced to 0.
    const bool tendal = ordem_.ordem("ORIGEM").toString() == QLatin1String("T");
    auto& q = *DS_MateriaPrima->dataSet();
    const bool editando = q.state() == DatasetState::Edit || q.state() == DatasetState::Insert;
    chkSobra->setEnabled(!tendal);
    chkIgnoraPesagem->setEnabled(!tendal);
    if (tendal && editando) {
        poe(campo("SOBRA"), 0.0);
        poe(campo("IGNORA_PESAGEM_CONFERENCIA"), 0.0);
    } else if (!tendal) {
        // On any other origin the leftover rule runs again: a checked leftover box forces
        // ignore-weighing on and locks it.
        chkSobraClick();
    }
    // Operation "P" locks the ignore-label-reading box. When editing, its value is forced to 0.
    const bool producao = ordem_.ordem("OPERACAO").toString() == QLatin1String("P");
    chkIgnoraLeitura->setEnabled(!producao);
    if (producao && editando)
        poe(campo("IGNORA_LEITURA_ETIQUETA"), 0.0);
}

void TF_ProgramacaoOrdemProducaoDetalheMateria::aplicaVinculos()
{
    // Any nonzero value links slaughter lots by label. The Lote Abate tab then shows and the
    // single lot panel in the body hides; at zero it is the other way round.
    const bool porEtiqueta = ordem_.ordem("LOTE_ABATE_ETIQUETA").toDouble() != 0;
    PageControlVinculos->setTabVisible(PageControlVinculos->indexOf(TabLoteAbate), porEtiqueta);
    pnlLoteAbate->setVisible(!porEtiqueta);
    // Once gone, the terminals do not come back while the editor lives.
    if (TabTerminal && ordem_.parametro("CONTROLA_PRODUCAO_TERMINAL").toDouble() == 0) {
        PageControlVinculos->removeTab(PageControlVinculos->indexOf(TabTerminal));
        delete TabTerminal;
        TabTerminal = nullptr;
    }
    if (porEtiqueta)
        PageControlVinculos->setCurrentWidget(TabLoteAbate);
    else if (TabTerminal)
        PageControlVinculos->setCurrentWidget(TabTerminal);
    // When linking by label, the line filter of the lots tab is reset to 0 and its caption
    // cleared.
    if (porEtiqueta) {
        edtLinhaAbateLotes->setValue(0);
        lblLinhaAbateLotes->clear();
    }
    // The lower tab widget stays only when it has a tab to show. For example, with label linking
    // off and terminal control at 0 it hides and the editor shrinks to 699 pixels; otherwise it
    // grows to 830.
    const bool abas = porEtiqueta || TabTerminal;
    PageControlVinculos->setVisible(abas);
    resize(width(), abas ? 830 : 699);
}

// vSobra is leftover mode, held by the editor. In that mode the process, reception and slaughter
// lot panels are hidden and the three exception values are fixed at 1, 1 and 0. All three boxes
// are locked, overriding what aplicaExcecoes set.
void TF_ProgramacaoOrdemProducaoDetalheMateria::aplicaSobra()
{
    auto& q = *DS_MateriaPrima->dataSet();
    const bool editando = q.state() == DatasetState::Edit || q.state() == DatasetState::Insert;
    if (vSobra) {
        pnlProcesso->hide();
        pnlRecepcao->hide();
        pnlLoteAbate->hide();
        chkSobra->setVisible(true);
        chkSobra->setEnabled(false);
        if (editando) {
            poe(campo("SOBRA"), 1.0);
            poe(campo("IGNORA_PESAGEM_CONFERENCIA"), 1.0);
            poe(campo("IGNORA_LEITURA_ETIQUETA"), 0.0);
        }
        // Disabling the group also disables every box inside it, whatever their own enabled state.
        GroupExcecao->setEnabled(false);
        chkIgnoraPesagem->setEnabled(false);
        chkIgnoraLeitura->setEnabled(false);
    } else {
        // Outside leftover mode, a row being edited never keeps SOBRA set.
        if (editando)
            poe(campo("SOBRA"), 0.0);
        // The two other boxes go up into its place by the layout itself.
        chkSobra->hide();
        GroupExcecao->setEnabled(true);
    }
}

// Clears the slaughter date only on a new row that has no slaughter lot (id zero or empty). An
// existing row keeps its stored date.
void TF_ProgramacaoOrdemProducaoDetalheMateria::resetDataAbate()
{
    auto& q = *DS_MateriaPrima->dataSet();
    if (q.state() == DatasetState::Insert && zeroOuVazio(campo("ID_LOTE_ABATE")) && !campo("DATA_ABATE").isNull())
        campo("DATA_ABATE").clear();
}

// Does nothing while the bound dataset is closed. With an empty origin it clears the id, the
// description and a new row's date, closes the valuation query and blanks its caption. Otherwise
// it reopens the query for that origin and unlocks controls by cost method. A method text not
// named in either branch leaves the date and reception controls as they were.
void TF_ProgramacaoOrdemProducaoDetalheMateria::edtProcedenciaExit()
{
    auto& q = *DS_MateriaPrima->dataSet();
    if (!q.active())
        return;
    if (vazio(campo("ID_PROCEDENCIA"))) {
        if (!campo("ID_PROCEDENCIA").isNull())
            campo("ID_PROCEDENCIA").clear();
        poe(campo("DESCRICAO_PROCEDENCIA"), QVariant());
        resetDataAbate();
        Q_DescricaoValorizacaoCusto.close();
        lblValorizacao->clear();
        return;
    }
    reabre(Q_DescricaoValorizacaoCusto, connection(),
           {{QStringLiteral("ID_PROCEDENCIA"), campo("ID_PROCEDENCIA").value()}});
    poe(campo("DESCRICAO_PROCEDENCIA"),
        Q_DescricaoValorizacaoCusto.isEmpty() ? QVariant() : Q_DescricaoValorizacaoCusto.field(1).value());
    const QString metodo = descricaoValorizacao();
    lblValorizacao->setText(metodo);
    // Purchase invoice and weighted average cost take a slaughter date and a receiving order, so
    // both are unlocked.
    if (metodo == QLatin1String("NOTA FISCAL DE COMPRA") || metodo == QLatin1String("CUSTO MÉDIO PONDERADO")) {
        edtDataAbate->setEnabled(true);
        edtRecepcao->setEnabled(true);
        pinta(edtRecepcao, Cor::Janela);
        edtDataAbate->setFocus();
    } else if (metodo == QLatin1String("ABATE DO DIA ANTERIOR") || metodo == QLatin1String("ABATE DO DIA SELECIONADO")
               || metodo == QLatin1String("VALORIZAÇÃO MANUAL")) {
        edtDataAbate->setEnabled(true);
        // With no receiving order (id 0) the supplier name is cleared, because these methods take
        // their cost from slaughter or manual entry.
        if (campo("ID_RECEPCAO_PRODUTO").asFloat() == 0)
            poe(campo("NOME_FORNECEDOR"), QVariant());
        resetDataAbate();
        // The receiving order is locked and tinted only when it is enabled now and the order does
        // not require one; a required receiving order stays editable.
        if (edtRecepcao->isEnabled() && !um(ordem_.ordem("OBRIGA_ORDEM_RECEBIMENTO_OP"))) {
            edtRecepcao->setEnabled(false);
            pinta(edtRecepcao, Cor::Botao);
        }
        edtDataAbate->setFocus();
    }
}

// Acts only while the row is being edited or inserted and the order's origin is not "T". Checking
// leftover forces ignore-weighing to 1 and locks its box. Unchecking unlocks the box but leaves
// its value at 1.
void TF_ProgramacaoOrdemProducaoDetalheMateria::chkSobraClick()
{
    auto& q = *DS_MateriaPrima->dataSet();
    const bool editando = q.state() == DatasetState::Edit || q.state() == DatasetState::Insert;
    if (!editando || ordem_.ordem("ORIGEM").toString() == QLatin1String("T"))
        return;
    const bool sobra = campo("SOBRA").asInteger() == 1;
    if (sobra)
        poe(campo("IGNORA_PESAGEM_CONFERENCIA"), 1.0);
    chkIgnoraPesagem->setEnabled(!sobra);
}
