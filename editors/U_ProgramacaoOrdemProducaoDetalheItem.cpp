/*
 * Edits a production order's item through DS_ItemTabelaPCP. A header holds the product, sales
 * order, lot, process, quantity and order request, and four tabs hold details, additional
 * parameters, label layouts and the product's bill of materials. The constructor gives the helper
 * datasets (Q_*) their SQL but no connection. Without a data source, no controls are built and
 * only the size is set. Saving first requires a sales order for export products and then hands
 * over to the base save. Questions about the order go to the ordem_ callbacks, which are checked
 * before each call.
 */
#include "editors/U_ProgramacaoOrdemProducaoDetalheItem.h"

#include "editors/detalhe_item_comum.h"
#include "editors/item_ficha_tecnica.h"
#include "framework/dataaware.h"
#include "framework/dbcombobox.h"
#include "framework/dbcontrols.h"
#include "lookups/pesquisa_campo.h"
#include "module/errors.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using korva::framework::DataSource;
using korva::framework::DBCheckBox;
using korva::framework::DBEdit;
using korva::framework::DBRadioGroup;
using korva::editors::item::edita;
using korva::editors::item::exibe;
using korva::editors::item::painel;

namespace {

QString produto()
{
    // The inner joins to line and material mean a product missing either one returns no row. The
    // tares are derived. For example, individual packaging 0.02 × quantity 10 + collective 0.5
    // gives tara_embalagem 0.7, and nulls count as 0. A label registration for the company takes
    // priority over the product's own.
    return QStringLiteral(R"(select p.sequencial_produto, p.codigo_produto, p.descricao, p.dias_validade, p.peso_bruto,
       p.quantidade_caixa_pallet, p.sequencial_linha, l.codigo_linha, p.rendimento_padrao,
       p.fator_rastreabilidade_desossa, m.situacao, p.limite_peso_minimo, p.limite_peso_maximo,
       p.quantidade_minima_pecas, p.quantidade_maxima_pecas, p.id_ficha_tecnica, p.forma_movimentacao,
       p.id_endereco_almoxarifado, m.id_layout_exp,
       p.enderecar_automaticamente, p.formato_padrao_data, p.id_idioma_etiqueta, p.id_layout_test_padrao,
       p.id_layout_test_secundario, p.id_layout_etq_interna, p.id_layout_etq_interna_sec, p.id_layout_etq_pallet,
       le.descricao as desc_layout, le.ativo, c.codigo_camara, c.descricao as descricao_camara,
       e.busca as codigo_endereco, e.descricao as descricao_endereco, emb.peso as tara_caixa,
       coalesce(p.embalagem_individual, 0) * coalesce(p.quantidade_embalagem, 0)
         + coalesce(p.embalagem_coletiva, 0) as tara_embalagem,
       coalesce(p.tara_gancheira, 0) + coalesce(p.tara_carretilha, 0) + coalesce(p.tara_vara, 0) as tara_terciaria,
       coalesce((select r.registro_rotulo from korva_ven.produto_registro_rotulo r
                  where r.sequencial_produto = p.sequencial_produto
                    and r.codigo_empresa = cast(:CODIGO_EMPRESA as numeric)), p.registro_rotulo) as registro_rotulo,
       coalesce(p.calcula_validade_sobre, 'E') as calcula_validade_sobre,
       coalesce(p.permite_producao_encomenda, 0) as permite_producao_encomenda
  from korva_ven.produto p
  join korva_ven.linha l on l.sequencial_linha = p.sequencial_linha
  join korva_mat.material m on m.codigo_material = p.codigo_material
  left join korva_ven.layout_exp le on le.id_layout_exp = m.id_layout_exp
  left join korva_mat.camara c on c.id_camara = p.id_camara
  left join korva_mat.endereco_almoxarifado e on e.id_endereco_almoxarifado = p.id_endereco_almoxarifado
  left join korva_ven.embalagem emb on emb.id_embalagem = p.id_embalagem
 where p.codigo_produto = cast(:CODIGO_PRODUTO as varchar))");
}


QString parametros()
{
    // One row of production parameters per company.
    return QStringLiteral(R"(select /*PRG# 7180*/ p.lote_producao, p.percentual_variacao_peso, p.informar_layout_reprocesso,
       p.filtrar_ordem_venda_linha, p.exibir_fator_ficha
  from korva_pcp.parametros p
 where p.codigo_empresa = cast(:codigo_empresa as numeric))");
}

QString layoutExpOv()
{
    // The inner join returns a row only when the sales order item for the product has a label
    // layout that exists.
    return QStringLiteral(R"(select /*PRG# 7180*/ i.layout_testeira, l.descricao as descricao_layout, l.ativo
  from korva_ven.ordem_venda_item i
  join korva_ven.layout_exp l on l.id_layout_exp = i.layout_testeira
 where i.id_ordem_venda = cast(:id_ordem_venda as numeric)
   and i.sequencial_produto = cast(:sequencial_produto as numeric))");
}

// Every slaughter date of the order's raw material with how many distinct
// ones there are, on each row.
QString dataAbateLote()
{
    // The grouping gives one row per date, and each row repeats the total. Example: dates A, A and
    // B give two rows, each with 2.
    return QStringLiteral(R"(select /*PRG# 7180*/ o.data_abate,
       (select count(distinct o2.data_abate) from korva_pcp.ordem_producao o2
         where o2.id_tabela_pcp = cast(:id_tabela_pcp as numeric)) as quantidade_datas_diferentes
  from korva_pcp.ordem_producao o
 where o.id_tabela_pcp = cast(:id_tabela_pcp as numeric)
 group by o.data_abate)");
}

QString idioma()
{
    // union removes duplicates, so a language that is both the product's PCP language and its
    // label language appears once.
    return QStringLiteral(R"(select /*PRG# 7180*/ i.id_idioma, i.descricao
  from korva_ven.produto_pcp pp
  join korva_pcp.idioma i on i.id_idioma = pp.id_idioma
 where pp.sequencial_produto = cast(:SEQUENCIAL_PRODUTO as numeric)
union
select i.id_idioma, i.descricao
  from korva_ven.produto p
  join korva_pcp.idioma i on i.id_idioma = p.id_idioma_etiqueta
 where p.sequencial_produto = cast(:SEQUENCIAL_PRODUTO as numeric))");
}

QString linhaProducaoDestino()
{
    // Active lines the user is linked to, in permitted companies, excluding the given line. A null
    // id becomes -1, which excludes nothing. Lines of the current company sort first (campo_ordem
    // 1), then by description.
    return QStringLiteral(R"(select /*PRG# 7180*/ l.id_linha_producao, l.codigo_empresa, l.descricao,
       l.codigo_almoxarifado_producao, e.uf, e.sif,
       case when l.codigo_empresa = pkg_korva.get_empresa() then 1 else 2 end as campo_ordem
  from korva_pcp.linha_producao l
  join korva_fis.empresa e on e.codigo_empresa = l.codigo_empresa
  join korva_pcp.usuario_linha_producao u
    on u.id_linha_producao = l.id_linha_producao and u.usuario = trim(korva.usuario())
 where l.ativa = 1
   and l.codigo_empresa in (select ep.codigo_empresa from korva.empresas_permitidas ep)
   and l.id_linha_producao <> coalesce(cast(:id_linha_producao as numeric), -1)
 order by campo_ordem, l.descricao)");
}

} // namespace

// Delegates with a null data source, so this form builds no controls.
TF_ProgramacaoOrdemProducaoDetalheItem::TF_ProgramacaoOrdemProducaoDetalheItem(QWidget* parent)
    : TF_ProgramacaoOrdemProducaoDetalheItem(nullptr, {}, parent)
{
}

TF_ProgramacaoOrdemProducaoDetalheItem::TF_ProgramacaoOrdemProducaoDetalheItem(DataSource* itens,
                                                                               korva::editors::ItemDaOrdem ordem,
                                                                               QWidget* parent)
    : TF_DetailGrid5(parent), Q_Produto(nullptr, QStringLiteral("Q_Produto")), Q_Linha(nullptr, QStringLiteral("Q_Linha")),
      Q_Rastreabilidade(nullptr, QStringLiteral("Q_Rastreabilidade")),
      Q_ProcessoDestino(nullptr, QStringLiteral("Q_ProcessoDestino")),
      Q_Valida_Produto(nullptr, QStringLiteral("Q_Valida_Produto")),
      Q_Parametros(nullptr, QStringLiteral("Q_Parametros")), Q_Layout_Exp_OV(nullptr, QStringLiteral("Q_Layout_Exp_OV")),
      Q_DataAbateLote(nullptr, QStringLiteral("Q_DataAbateLote")), Q_Idioma(nullptr, QStringLiteral("Q_Idioma")),
      Q_LinhaProducaoDestino(nullptr, QStringLiteral("Q_LinhaProducaoDestino")), DS_ItemTabelaPCP(itens),
      ordem_(std::move(ordem))
{
    setObjectName(QStringLiteral("F_ProgramacaoOrdemProducaoDetalheItem"));
    setWindowTitle(QStringLiteral("Itens Ordem de Produção"));
    Q_Produto.setSql(produto());
    Q_Linha.setSql(QStringLiteral("select codigo_empresa, informar_qtde_pecas, permite_informar_dias_validade"
                                  " from korva_pcp.linha_producao where id_linha_producao = :ID_LINHA_PRODUCAO"));
    Q_Rastreabilidade.setSql(QStringLiteral(
        "select pkg_parametros.formata_cod_rastreabilidade(cast(:codigo_empresa as numeric), cast(:sif as numeric),"
        " cast(:data_abate as timestamp), cast(:numero_lote as text)) as rastreabilidade"));
    Q_ProcessoDestino.setSql(QStringLiteral(R"(select lpp.id_processo, lpp.sequencia, p.descricao as descricao_processo,
       p.pesagem_entrada, p.pesagem_saida,
       case when p.pesagem_entrada = 'A' then 'Automática' else 'Manual' end as descricao_entrada,
       case when p.pesagem_saida = 'A' then 'Automática' else 'Manual' end as descricao_saida
  from korva_pcp.linha_producao_processo lpp
  join korva_pcp.processo p on p.id_processo = lpp.id_processo
 where lpp.id_linha_producao = :ID_LINHA_PRODUCAO
 order by lpp.sequencia)"));
    Q_Valida_Produto.setSql(QStringLiteral(R"(select l.produto_exportacao
  from korva_ven.produto p
  join korva_ven.linha l on l.sequencial_linha = p.sequencial_linha
 where p.codigo_produto = cast(:CODIGO_PRODUTO as varchar))"));
    Q_Parametros.setSql(parametros());
    Q_Layout_Exp_OV.setSql(layoutExpOv());
    Q_DataAbateLote.setSql(dataAbateLote());
    Q_Idioma.setSql(idioma());
    Q_LinhaProducaoDestino.setSql(linhaProducaoDestino());
    // The controls bind to the data source, so they are built only when there is one.
    if (DS_ItemTabelaPCP) {
        criaTela();
        ligaEventos();
    } else {
        resize(900, 600);
    }
}

TF_ProgramacaoOrdemProducaoDetalheItem::~TF_ProgramacaoOrdemProducaoDetalheItem() = default;

namespace {

// Builds the rows of a page: a caption, then the controls side by side.
class Formulario {
public:
    // Lays out a two-column grid: captions in column 0, the controls of each row side by side in
    // column 1.
    explicit Formulario(QWidget* pagina) : pagina_(pagina), grade_(new QGridLayout(pagina))
    {
        grade_->setContentsMargins(8, 8, 8, 8);
        grade_->setHorizontalSpacing(6);
        grade_->setVerticalSpacing(4);
    }
    // The control at index esticar takes the spare width. The default -1 adds a trailing stretch
    // instead, pushing the controls left. Example: {code, button, description} with 2 widens the
    // description. The caption is returned so the caller can keep or rename it.
    QLabel* linha(const QString& rotulo, std::initializer_list<QWidget*> controles, int esticar = -1)
    {
        auto* l = new QLabel(rotulo, pagina_);
        grade_->addWidget(l, linha_, 0);
        auto* caixa = new QHBoxLayout;
        caixa->setSpacing(4);
        int i = 0;
        for (QWidget* c : controles) {
            caixa->addWidget(c, i == esticar ? 1 : 0);
            ++i;
        }
        if (esticar < 0)
            caixa->addStretch(1);
        grade_->addLayout(caixa, linha_++, 1);
        return l;
    }
    // Spans both columns, for controls that carry their own caption.
    void inteira(QWidget* controle) { grade_->addWidget(controle, linha_++, 0, 1, 2); }
    // Stretches the row after the last one so the rows stay at the top, and lets column 1 take the
    // width.
    void fim() { grade_->setRowStretch(linha_, 1); grade_->setColumnStretch(1, 1); }
    QGridLayout* grade() const { return grade_; }

private:
    QWidget* pagina_;
    QGridLayout* grade_;
    int linha_ = 0;
};

DBCheckBox* marca(const QString& texto, DataSource* fonte, const char* campo, const char* nome, QWidget* pai)
{
    auto* c = new DBCheckBox(texto, fonte, QLatin1String(campo), pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}

// Texts and values pair by index. For example, "Unidade" stores "U" in the field.
DBRadioGroup* opcoes(const QString& titulo, DataSource* fonte, const char* campo, const char* nome, QWidget* pai,
                     const QStringList& textos, const QVariantList& valores)
{
    auto* r = new DBRadioGroup(titulo, fonte, QLatin1String(campo), pai);
    r->setObjectName(QLatin1String(nome));
    // Side by side: the editor has many of them and little height.
    if (auto* caixa = qobject_cast<QBoxLayout*>(r->layout())) {
        caixa->setDirection(QBoxLayout::LeftToRight);
        caixa->setContentsMargins(6, titulo.isEmpty() ? 2 : 6, 6, 2);
    }
    r->setItems(textos, valores);
    return r;
}

// Controls side by side in a panel that shows or hides them together.
void lado(QWidget* painel, std::initializer_list<QWidget*> controles, int esticar = -1)
{
    // The layout belongs to the panel itself and has no margins, so hiding the panel hides all its
    // controls.
    auto* l = new QHBoxLayout(painel);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    int i = 0;
    for (QWidget* c : controles)
        l->addWidget(c, i++ == esticar ? 1 : 0);
    if (esticar < 0)
        l->addStretch(1);
}

} // namespace

void TF_ProgramacaoOrdemProducaoDetalheItem::criaTela()
{
    using korva::lookups::botaoPesquisa;
    DataSource* ds = DS_ItemTabelaPCP;
    QWidget* area = clientArea();
    auto* vertical = new QVBoxLayout(area);
    vertical->setContentsMargins(0, 0, 0, 0);
    vertical->setSpacing(0);

    // Header: what is produced, for whom, how much.
    auto* cabecalho = painel("pnlCabecalho", area);
    Formulario topo(cabecalho);
    edtProduto = edita(ds, "CODIGO_PRODUTO", "edtProduto", cabecalho, 90);
    btnProduto = botaoPesquisa("btnProduto", cabecalho);
    edtNomeProduto = exibe(ds, "NOME_PRODUTO", "edtNomeProduto", cabecalho);
    topo.linha(QStringLiteral("Produto"), {edtProduto, btnProduto, edtNomeProduto}, 2);
    edtOrdemVenda = edita(ds, "ID_ORDEM_VENDA", "edtOrdemVenda", cabecalho, 90);
    btnOrdemVenda = botaoPesquisa("btnOrdemVenda", cabecalho);
    edtDescricaoOrdemVenda = exibe(ds, "DESCRICAO_ORDEM_VENDA", "edtDescricaoOrdemVenda", cabecalho);
    // The returned caption is kept in a member, unlike most row captions.
    lblOrdemVenda = topo.linha(QStringLiteral("Ordem Venda"), {edtOrdemVenda, btnOrdemVenda, edtDescricaoOrdemVenda}, 2);
    edtLote = edita(ds, "NUMERO_LOTE", "edtLote", cabecalho, 90);
    btnLote = botaoPesquisa("btnLote", cabecalho);
    edtDescricaoLote = exibe(ds, "DESCRICAO_LOTE", "edtDescricaoLote", cabecalho);
    topo.linha(QStringLiteral("Lote"), {edtLote, btnLote, edtDescricaoLote}, 2);

    // The process row sits in its own panel with its caption inside, and inteira places it across
    // both columns, so the whole row can be shown or hidden together.
    pnlProcesso = painel("pnlProcesso", cabecalho);
    edtProcesso = edita(ds, "ID_PROCESSO", "edtProcesso", pnlProcesso, 90);
    btnProcesso = botaoPesquisa("btnProcesso", pnlProcesso);
    edtDescricaoProcesso = exibe(ds, "DESCRICAO_PROCESSO", "edtDescricaoProcesso", pnlProcesso);
    lado(pnlProcesso, {new QLabel(QStringLiteral("Processo"), pnlProcesso), edtProcesso, btnProcesso, edtDescricaoProcesso},
         3);
    topo.inteira(pnlProcesso);

    edtPrioridade = edita(ds, "PRIORIDADE_PRODUCAO", "edtPrioridade", cabecalho, 70);
    edtQuantidadeProduzir = edita(ds, "QUANTIDADE_PRODUZIR", "edtQuantidadeProduzir", cabecalho, 110);
    // Stores "U" for units or "P" for kilos in TIPO_UNIDADE_MEDIDA.
    rgUnidade = opcoes(QString(), ds, "TIPO_UNIDADE_MEDIDA", "rgUnidade", cabecalho,
                       {QStringLiteral("Unidade"), QStringLiteral("Quilos")}, {QStringLiteral("U"), QStringLiteral("P")});
    rgSituacao = opcoes(QStringLiteral("Situação"), ds, "SITUACAO", "rgSituacao", cabecalho,
                        {QStringLiteral("Ativa"), QStringLiteral("Concluída"), QStringLiteral("Pausa")},
                        {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("P")});
    lblPrioridade = new QLabel(QStringLiteral("Prioridade Produção"), cabecalho);
    lblPrioridade->setObjectName(QStringLiteral("lblPrioridade"));
    // No index is widened, so a stretch keeps these controls packed to the left.
    topo.linha(QStringLiteral("Quantidade a Produzir"),
               {edtQuantidadeProduzir, rgUnidade, lblPrioridade, edtPrioridade, rgSituacao});

    pnlPedido = painel("pnlPedido", cabecalho);
    edtPedido = edita(ds, "SEQUENCIAL_PEDIDO", "edtPedido", pnlPedido, 90);
    btnPedido = botaoPesquisa("btnPedido", pnlPedido);
    edtRazaoSocialCliente = exibe(ds, "RAZAO_SOCIAL_CLIENTE", "edtRazaoSocialCliente", pnlPedido);
    lado(pnlPedido, {new QLabel(QStringLiteral("Pedido"), pnlPedido), edtPedido, btnPedido, edtRazaoSocialCliente}, 3);
    topo.inteira(pnlPedido);
    topo.grade()->setColumnStretch(1, 1);
    vertical->addWidget(cabecalho);

    PageControl1 = new QTabWidget(area);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The tabs take all the height left under the header.
    vertical->addWidget(PageControl1, 1);

    // "&Detalhes": label dates, validity and traceability.
    TabDetalhes = painel("TabDetalhes", PageControl1);
    Formulario det(TabDetalhes);
    edtRastreabilidade = edita(ds, "RASTREABILIDADE", "edtRastreabilidade", TabDetalhes, 160);
    det.linha(QStringLiteral("Rastreabilidade"), {edtRastreabilidade});
    pnlDataAbate = painel("pnlDataAbate", TabDetalhes);
    edtDataAbate = new korva::framework::DBDateEdit(ds, QStringLiteral("DATA_ABATE"), pnlDataAbate);
    edtDataAbate->setObjectName(QStringLiteral("edtDataAbate"));
    edtDataAbate->setFixedWidth(110);
    lado(pnlDataAbate, {edtDataAbate});
    // Index 0 gives the panel the row's width. The "Data de Abate" caption sits outside the panel
    // and is not hidden with it.
    det.linha(QStringLiteral("Data de Abate"), {pnlDataAbate}, 0);
    edtDataProducao = new korva::framework::DBDateEdit(ds, QStringLiteral("DATA_PRODUCAO"), TabDetalhes);
    edtDataProducao->setObjectName(QStringLiteral("edtDataProducao"));
    edtDataProducao->setFixedWidth(110);
    det.linha(QStringLiteral("Data de Produção"), {edtDataProducao});
    edtContraMarca = edita(ds, "CONTRA_MARCA", "edtContraMarca", TabDetalhes, 200);
    // Forces upper case on what is typed.
    edtContraMarca->setCharCase(korva::framework::CharCase::Upper);
    btnContraMarca = new QToolButton(TabDetalhes);
    btnContraMarca->setObjectName(QStringLiteral("btnContraMarca"));
    btnContraMarca->setText(QStringLiteral("+"));
    btnContraMarca->setToolTip(QStringLiteral("Adicionar Contra Marca"));
    // The "+" button takes no focus, so Tab goes from the counter-mark edit straight on.
    btnContraMarca->setFocusPolicy(Qt::NoFocus);
    det.linha(QStringLiteral("Contra Marca"), {edtContraMarca, btnContraMarca});
    edtDataEtiqueta = new korva::framework::DBDateEdit(ds, QStringLiteral("DATA_ETIQUETA"), TabDetalhes);
    edtDataEtiqueta->setObjectName(QStringLiteral("edtDataEtiqueta"));
    edtDataEtiqueta->setFixedWidth(110);
    cbFormatoData = new korva::framework::DBComboBox(
        {QStringLiteral("DD/MM/YYYY"), QStringLiteral("DD/MM/YY"), QStringLiteral("MM/DD/YYYY"), QStringLiteral("MM/YYYY"),
         QStringLiteral("YYYY/MM"), QStringLiteral("YYYY/MM/DD")},
        ds, QStringLiteral("FORMATO_DATA_ETIQUETA"), TabDetalhes);
    cbFormatoData->setObjectName(QStringLiteral("cbFormatoData"));
    det.linha(QStringLiteral("Data  Etiqueta"), {edtDataEtiqueta, new QLabel(QStringLiteral("Formato"), TabDetalhes),
                                                 cbFormatoData});
    edtDiasValidade = edita(ds, "DIAS_VALIDADE", "edtDiasValidade", TabDetalhes, 70);
    lblTituloDataValidade = new QLabel(QStringLiteral("Data de Validade"), TabDetalhes);
    lblTituloDataValidade->setObjectName(QStringLiteral("lblTituloDataValidade"));
    lblDataValidade = new QLabel(TabDetalhes);
    lblDataValidade->setObjectName(QStringLiteral("lblDataValidade"));
    // The returned caption is kept and given its own object name.
    lblDiasValidade = det.linha(QStringLiteral("Dias Validade"), {edtDiasValidade, lblTituloDataValidade, lblDataValidade});
    lblDiasValidade->setObjectName(QStringLiteral("lblDiasValidade"));
    ckImprimeDataProducao = marca(QStringLiteral("Imprime Data de Produção"), ds, "IMPRIME_DATA_PRODUCAO",
                                  "ckImprimeDataProducao", TabDetalhes);
    ckImprimeValidade = marca(QStringLiteral("Imprime Validade"), ds, "IMPRIME_VALIDADE", "ckImprimeValidade", TabDetalhes);
    ckImprimeRastreabilidade = marca(QStringLiteral("Imprime Rastreabilidade"), ds, "IMPRIME_RASTREABILIDADE",
                                     "ckImprimeRastreabilidade", TabDetalhes);
    det.linha(QString(), {ckImprimeDataProducao, ckImprimeValidade, ckImprimeRastreabilidade});
    pnlDataAbateReprocesso = painel("pnlDataAbateReprocesso", TabDetalhes);
    ckImprimirDataAbateReprocesso =
        marca(QStringLiteral("Imprime data abate na saída da produção para ordens de reprocesso"), ds,
              "IMPRIMIR_DATA_ABATE_REPROCESSO", "ckImprimirDataAbateReprocesso", pnlDataAbateReprocesso);
    lado(pnlDataAbateReprocesso, {ckImprimirDataAbateReprocesso});
    det.inteira(pnlDataAbateReprocesso);
    edtSif = edita(ds, "SIF", "edtSif", TabDetalhes, 70);
    edtCodigoLogistica = edita(ds, "CODIGO_LOGISTICA", "edtCodigoLogistica", TabDetalhes, 50);
    edtRegistroRotulo = edita(ds, "REGISTRO_ROTULO", "edtRegistroRotulo", TabDetalhes, 120);
    // Shown but not editable here.
    edtRegistroRotulo->setReadOnly(true);
    edtTolerancia = edita(ds, "TOLERANCIA", "edtTolerancia", TabDetalhes, 70);
    lblTolerancia = new QLabel(QStringLiteral("Tolerância"), TabDetalhes);
    lblTolerancia->setObjectName(QStringLiteral("lblTolerancia"));
    det.linha(QStringLiteral("SIF"), {edtSif, new QLabel(QStringLiteral("Código Logística"), TabDetalhes),
                                      edtCodigoLogistica, new QLabel(QStringLiteral("Registro Rótulo"), TabDetalhes),
                                      edtRegistroRotulo, lblTolerancia, edtTolerancia});
    memoObservacao = new korva::framework::DBMemo(ds, QStringLiteral("OBSERVACAO"), TabDetalhes);
    memoObservacao->setObjectName(QStringLiteral("memoObservacao"));
    memoObservacao->setFixedHeight(54);
    // Index 0 lets the memo take the full width, at a fixed height of 54.
    det.linha(QStringLiteral("Observação"), {memoObservacao}, 0);
    det.fim();
    PageControl1->addTab(TabDetalhes, QStringLiteral("&Detalhes"));

    // "&Parâmetros Adicionais": limits, storage, destination, pallet, tare.
    TabParametros = painel("TabParametros", PageControl1);
    Formulario par(TabParametros);
    edtDiasCongelamento = edita(ds, "DIAS_CONGELAMENTO", "edtDiasCongelamento", TabParametros, 70);
    rgSexo = opcoes(QString(), ds, "SEXO", "rgSexo", TabParametros, {QStringLiteral("Macho"), QStringLiteral("Fêmea")},
                    {QStringLiteral("M"), QStringLiteral("F")});
    edtFatorRastreabilidade =
        edita(ds, "FATOR_RASTREABILIDADE_DESOSSA", "edtFatorRastreabilidade", TabParametros, 70);
    par.linha(QStringLiteral("Dias de Congelamento"),
              {edtDiasCongelamento, new QLabel(QStringLiteral("Sexo"), TabParametros), rgSexo,
               new QLabel(QStringLiteral("Fator Rastreabilidade Desossa"), TabParametros), edtFatorRastreabilidade});
    gbLimites = new QGroupBox(QStringLiteral("Limites"), TabParametros);
    gbLimites->setObjectName(QStringLiteral("gbLimites"));
    {
        auto* l = new QHBoxLayout(gbLimites);
        edtLimiteMinimoPeso = edita(ds, "LIMITE_MINIMO_PESO", "edtLimiteMinimoPeso", gbLimites, 80);
        edtLimiteMaximoPeso = edita(ds, "LIMITE_MAXIMO_PESO", "edtLimiteMaximoPeso", gbLimites, 80);
        edtQtdMinimaPecas = edita(ds, "QTD_MINIMA_PECAS", "edtQtdMinimaPecas", gbLimites, 80);
        edtQtdMaximaPecas = edita(ds, "QTD_MAXIMA_PECAS", "edtQtdMaximaPecas", gbLimites, 100);
        // The captions carry accents and are decoded from UTF-8 below.
        const std::pair<const char*, DBEdit*> campos[] = {{"Peso Mínimo", edtLimiteMinimoPeso},
                                                          {"Peso Máximo", edtLimiteMaximoPeso},
                                                          {"Qtde. Mínima Peças", edtQtdMinimaPecas},
                                                          {"Qtde Máxima Peças", edtQtdMaximaPecas}};
        for (const auto& [rotulo, campo] : campos) {
            l->addWidget(new QLabel(QString::fromUtf8(rotulo), gbLimites));
            l->addWidget(campo);
        }
        l->addStretch(1);
    }
    par.inteira(gbLimites);
    edtCamara = edita(ds, "CODIGO_CAMARA", "edtCamara", TabParametros, 80);
    btnCamara = botaoPesquisa("btnCamara", TabParametros);
    edtDescricaoCamara = exibe(ds, "DESCRICAO_CAMARA", "edtDescricaoCamara", TabParametros);
    par.linha(QStringLiteral("Câmara"), {edtCamara, btnCamara, edtDescricaoCamara}, 2);
    edtEndereco = edita(ds, "CODIGO_ENDERECO", "edtEndereco", TabParametros, 80);
    btnEndereco = botaoPesquisa("btnEndereco", TabParametros);
    edtDescricaoEndereco = exibe(ds, "DESCRICAO_ENDERECO", "edtDescricaoEndereco", TabParametros);
    ckEnderecarAutomaticamente = marca(QStringLiteral("Endereçar Automaticamente"), ds, "ENDERECAR_AUTOMATICAMENTE",
                                       "ckEnderecarAutomaticamente", TabParametros);
    par.linha(QStringLiteral("Endereço"), {edtEndereco, btnEndereco, edtDescricaoEndereco, ckEnderecarAutomaticamente}, 2);
    ckGeraConsumoAutoOpDestino = marca(QStringLiteral("Gerar consumo automático em outra Ordem Produção"), ds,
                                       "GERA_CONSUMO_AUTO_OP_DESTINO", "ckGeraConsumoAutoOpDestino", TabParametros);
    par.inteira(ckGeraConsumoAutoOpDestino);
    // Each combo writes the key of the chosen row into the item. For example, choosing a line
    // stores its ID_LINHA_PRODUCAO in ID_LINHA_PRODUCAO_DESTINO, while the list shows its
    // DESCRICAO.
    DS_LinhaProducaoDestino = new DataSource(&Q_LinhaProducaoDestino, this);
    DS_ProcessoDestino = new DataSource(&Q_ProcessoDestino, this);
    cbLinhaProducaoDestino = new korva::framework::DBLookupComboBox(TabParametros);
    cbLinhaProducaoDestino->setObjectName(QStringLiteral("cbLinhaProducaoDestino"));
    cbLinhaProducaoDestino->setDataSource(ds);
    cbLinhaProducaoDestino->setDataField(QStringLiteral("ID_LINHA_PRODUCAO_DESTINO"));
    cbLinhaProducaoDestino->setListSource(DS_LinhaProducaoDestino);
    cbLinhaProducaoDestino->setKeyField(QStringLiteral("ID_LINHA_PRODUCAO"));
    cbLinhaProducaoDestino->setListField(QStringLiteral("DESCRICAO"));
    cbLinhaProducaoDestino->setMinimumWidth(240);
    // The process list comes from Q_ProcessoDestino, ordered by sequence within a line.
    cbProcessoDestino = new korva::framework::DBLookupComboBox(TabParametros);
    cbProcessoDestino->setObjectName(QStringLiteral("cbProcessoDestino"));
    cbProcessoDestino->setDataSource(ds);
    cbProcessoDestino->setDataField(QStringLiteral("ID_PROCESSO_DESTINO"));
    cbProcessoDestino->setListSource(DS_ProcessoDestino);
    cbProcessoDestino->setKeyField(QStringLiteral("ID_PROCESSO"));
    cbProcessoDestino->setListField(QStringLiteral("DESCRICAO_PROCESSO"));
    cbProcessoDestino->setMinimumWidth(200);
    par.linha(QStringLiteral("Linha Produção Destino"),
              {cbLinhaProducaoDestino, new QLabel(QStringLiteral("Processo Destino"), TabParametros), cbProcessoDestino});
    ckImprimeEtiquetaPallet = marca(QStringLiteral("Gerar etiqueta Pallet"), ds, "IMPRIME_ETIQUETA_PALLET",
                                    "ckImprimeEtiquetaPallet", TabParametros);
    gbPallet = new QGroupBox(TabParametros);
    gbPallet->setObjectName(QStringLiteral("gbPallet"));
    {
        auto* l = new QHBoxLayout(gbPallet);
        edtQuantidadeProduzidaPallet =
            edita(ds, "QUANTIDADE_PRODUZIDA_PALLET", "edtQuantidadeProduzidaPallet", gbPallet, 80);
        rgUnidadePallet = opcoes(QString(), ds, "UNIDADE_PRODUZIDA_PALLET", "rgUnidadePallet", gbPallet,
                                 {QStringLiteral("Caixas Produzidas"), QStringLiteral("Quilos Produzidos")},
                                 {QStringLiteral("C"), QStringLiteral("K")});
        ckPalletDistinto = marca(QStringLiteral("Gerar Pallet distinto nos casos de produção simultânea"), ds,
                                 "PALLET_DISTINTO", "ckPalletDistinto", gbPallet);
        l->addWidget(new QLabel(QStringLiteral("A cada"), gbPallet));
        l->addWidget(edtQuantidadeProduzidaPallet);
        l->addWidget(rgUnidadePallet);
        l->addWidget(ckPalletDistinto);
        l->addStretch(1);
    }
    // Index 1 gives the pallet box the row's spare width, next to its checkbox.
    par.linha(QString(), {ckImprimeEtiquetaPallet, gbPallet}, 1);
    gbTaraPadrao = new QGroupBox(QStringLiteral("Tara Padrão"), TabParametros);
    gbTaraPadrao->setObjectName(QStringLiteral("gbTaraPadrao"));
    {
        auto* l = new QHBoxLayout(gbTaraPadrao);
        edtTaraPrimaria = exibe(ds, "TARA_PRIMARIA", "edtTaraPrimaria", gbTaraPadrao);
        edtTaraSecundaria = exibe(ds, "TARA_SECUNDARIA", "edtTaraSecundaria", gbTaraPadrao);
        edtTaraTerciaria = exibe(ds, "TARA_TERCIARIA", "edtTaraTerciaria", gbTaraPadrao);
        // The standard tares are display-only. The minimum width is cleared so that a fixed width
        // of 60 holds.
        for (auto [rotulo, campo] : {std::pair{"Primária", edtTaraPrimaria}, std::pair{"Secundária", edtTaraSecundaria},
                                     std::pair{"Terciária", edtTaraTerciaria}}) {
            campo->setMinimumWidth(0);
            campo->setFixedWidth(60);
            l->addWidget(new QLabel(QString::fromUtf8(rotulo), gbTaraPadrao));
            l->addWidget(campo);
        }
    }
    gbTara = new QGroupBox(TabParametros);
    gbTara->setObjectName(QStringLiteral("gbTara"));
    {
        auto* l = new QHBoxLayout(gbTara);
        // A plain checkbox, not bound to any field, so its state is not stored in the item.
        ckModificarTara = new QCheckBox(QStringLiteral("Modificar Tara"), gbTara);
        ckModificarTara->setObjectName(QStringLiteral("ckModificarTara"));
        edtTaraEmbalagem = edita(ds, "TARA_EMBALAGEM", "edtTaraEmbalagem", gbTara, 60);
        edtTaraOrdemProducao = edita(ds, "TARA_ORDEM_PRODUCAO", "edtTaraOrdemProducao", gbTara, 60);
        l->addWidget(ckModificarTara);
        l->addWidget(new QLabel(QStringLiteral("Primária"), gbTara));
        l->addWidget(edtTaraEmbalagem);
        l->addWidget(new QLabel(QStringLiteral("Secundária"), gbTara));
        l->addWidget(edtTaraOrdemProducao);
    }
    par.linha(QString(), {gbTaraPadrao, gbTara});
    par.fim();
    PageControl1->addTab(TabParametros, QStringLiteral("&Parâmetros Adicionais"));

    // "&Layout Etiquetas": language and the six layouts.
    TabLayout = painel("TabLayout", PageControl1);
    Formulario lay(TabLayout);
    // Every layout and language code edit gets width 80.
    const auto codigo = [&](const char* campo, const char* nome, QWidget* pai) { return edita(ds, campo, nome, pai, 80); };
    edtIdioma = codigo("ID_IDIOMA", "edtIdioma", TabLayout);
    btnIdioma = botaoPesquisa("btnIdioma", TabLayout);
    edtDescricaoIdioma = exibe(ds, "DESCRICAO_IDIOMA", "edtDescricaoIdioma", TabLayout);
    lay.linha(QStringLiteral("Idioma"), {edtIdioma, btnIdioma, edtDescricaoIdioma}, 2);
    edtLayoutExp = codigo("ID_LAYOUT_EXP", "edtLayoutExp", TabLayout);
    btnLayoutExp = botaoPesquisa("btnLayoutExp", TabLayout);
    edtDescricaoLayout = exibe(ds, "DESCRICAO_LAYOUT", "edtDescricaoLayout", TabLayout);
    lblLayoutExp = lay.linha(QStringLiteral("Layout Testeira Padrão"), {edtLayoutExp, btnLayoutExp, edtDescricaoLayout}, 2);
    edtLayoutExpSecundario = codigo("ID_LAYOUT_EXP_SECUNDARIO", "edtLayoutExpSecundario", TabLayout);
    btnLayoutExpSecundario = botaoPesquisa("btnLayoutExpSecundario", TabLayout);
    edtDescricaoLayoutSecundario = exibe(ds, "DESCRICAO_LAYOUT_SECUNDARIO", "edtDescricaoLayoutSecundario", TabLayout);
    lblLayoutExpSecundario = lay.linha(QStringLiteral("Layout Testeira Secundário"),
                                       {edtLayoutExpSecundario, btnLayoutExpSecundario, edtDescricaoLayoutSecundario}, 2);
    edtLayoutEtqInterna = codigo("ID_LAYOUT_ETQ_INTERNA", "edtLayoutEtqInterna", TabLayout);
    btnLayoutEtqInterna = botaoPesquisa("btnLayoutEtqInterna", TabLayout);
    edtDescricaoLayoutInterna = exibe(ds, "DESCRICAO_LAYOUT_INTERNA", "edtDescricaoLayoutInterna", TabLayout);
    lay.linha(QStringLiteral("Layout Etiqueta Interna"), {edtLayoutEtqInterna, btnLayoutEtqInterna, edtDescricaoLayoutInterna},
              2);
    edtLayoutEtqInternaSec = codigo("ID_LAYOUT_ETQ_INTERNA_SEC", "edtLayoutEtqInternaSec", TabLayout);
    btnLayoutEtqInternaSec = botaoPesquisa("btnLayoutEtqInternaSec", TabLayout);
    edtDescricaoLayoutEtqInternaSec = exibe(ds, "DESC_LAYOUT_ETQ_INTERNA_SEC", "edtDescricaoLayoutEtqInternaSec", TabLayout);
    lay.linha(QStringLiteral("Layout Etiq. Interna Secundária"),
              {edtLayoutEtqInternaSec, btnLayoutEtqInternaSec, edtDescricaoLayoutEtqInternaSec}, 2);
    pnlLayoutReprocesso = painel("pnlLayoutReprocesso", TabLayout);
    edtLayoutExpReprocesso = codigo("ID_LAYOUT_EXP_REPROCESSO", "edtLayoutExpReprocesso", pnlLayoutReprocesso);
    btnLayoutExpReprocesso = botaoPesquisa("btnLayoutExpReprocesso", pnlLayoutReprocesso);
    edtDescricaoLayoutReprocesso =
        exibe(ds, "DESCRICAO_LAYOUT_REPROCESSO", "edtDescricaoLayoutReprocesso", pnlLayoutReprocesso);
    lado(pnlLayoutReprocesso, {edtLayoutExpReprocesso, btnLayoutExpReprocesso, edtDescricaoLayoutReprocesso}, 2);
    lay.linha(QStringLiteral("Layout Reprocesso"), {pnlLayoutReprocesso}, 0)
        ->setObjectName(QStringLiteral("lblLayoutReprocesso"));
    pnlLayoutPallet = painel("pnlLayoutPallet", TabLayout);
    edtLayoutEtiquetaPallet = codigo("ID_LAYOUT_ETIQUETA_PALLET", "edtLayoutEtiquetaPallet", pnlLayoutPallet);
    btnLayoutEtiquetaPallet = botaoPesquisa("btnLayoutEtiquetaPallet", pnlLayoutPallet);
    edtDescricaoLayoutEtqPallet = exibe(ds, "DESC_LAYOUT_ETQ_PALLET", "edtDescricaoLayoutEtqPallet", pnlLayoutPallet);
    lado(pnlLayoutPallet, {edtLayoutEtiquetaPallet, btnLayoutEtiquetaPallet, edtDescricaoLayoutEtqPallet}, 2);
    lay.linha(QStringLiteral("Layout Etiqueta Pallet"), {pnlLayoutPallet}, 0);
    lay.fim();
    PageControl1->addTab(TabLayout, QStringLiteral("&Layout Etiquetas"));

    // "&Ficha Técnica": the product's bill of materials, read only.
    FichaTecnica = new korva::editors::FichaTecnicaItem(PageControl1);
    TabFichaTecnica = FichaTecnica;
    TabFichaTecnica->setObjectName(QStringLiteral("TabFichaTecnica"));
    PageControl1->addTab(TabFichaTecnica, QStringLiteral("&Ficha Técnica"));

    // Focus starts on the product code.
    FirstTabField = edtProduto;
    resize(820, 640);
}

korva::db::Field TF_ProgramacaoOrdemProducaoDetalheItem::item(const char* campo) const
{
    // Needs DS_ItemTabelaPCP and its dataset.
    return DS_ItemTabelaPCP->dataSet()->fieldByName(QLatin1String(campo));
}

QVariant TF_ProgramacaoOrdemProducaoDetalheItem::ordem(const char* campo) const
{
    // Gives an empty QVariant when no ordem callback is set.
    return ordem_.ordem ? ordem_.ordem(campo) : QVariant();
}

bool TF_ProgramacaoOrdemProducaoDetalheItem::editando() const
{
    return DS_ItemTabelaPCP->dataSet()->state() == korva::db::DatasetState::Edit;
}

bool TF_ProgramacaoOrdemProducaoDetalheItem::inserindo() const
{
    return DS_ItemTabelaPCP->dataSet()->state() == korva::db::DatasetState::Insert;
}

bool TF_ProgramacaoOrdemProducaoDetalheItem::editandoOuInserindo() const
{
    return editando() || inserindo();
}

void TF_ProgramacaoOrdemProducaoDetalheItem::B_NovoClick()
{
    // The callback runs before the base inserts the new row.
    if (ordem_.insereItem)
        ordem_.insereItem();
    TF_DetailGrid5::B_NovoClick();
}

void TF_ProgramacaoOrdemProducaoDetalheItem::B_GravaClick()
{
    // An export product is sold abroad: it is produced for a sales order.
    if (!item("CODIGO_PRODUTO").asString().trimmed().isEmpty()) {
        // The connection is set on every call because the constructor gave none. The query is
        // closed first so that the new code takes effect when it reopens.
        Q_Valida_Produto.setConnection(&connection());
        Q_Valida_Produto.close();
        Q_Valida_Produto.param(QStringLiteral("CODIGO_PRODUTO")) = item("CODIGO_PRODUTO").asString();
        Q_Valida_Produto.open();
    }
    // All four must hold: the query is open, has a row, marks the line as export (1), and the
    // sales order edit is blank. The edit's text is checked, not the field.
    if (Q_Valida_Produto.active() && !Q_Valida_Produto.isEmpty()
        && Q_Valida_Produto.fieldByName(QStringLiteral("PRODUTO_EXPORTACAO")).asInteger() == 1
        && edtOrdemVenda->text().trimmed().isEmpty()) {
        korva::module::Dialogs::current().messageDlg(
            QStringLiteral("O Produto ") + item("CODIGO_PRODUTO").asString()
                + QStringLiteral(" pertence a uma linha de exportação, sendo obrigatório informar a Ordem de Venda para "
                                 "produção!"),
            korva::module::MsgType::Warning, korva::module::Ok);
        // Focus goes to the sales order and nothing is saved.
        edtOrdemVenda->setFocus();
        return;
    }
    TF_DetailGrid5::B_GravaClick();
}

double TF_ProgramacaoOrdemProducaoDetalheItem::QuantidadeProduzirEncomenda(const QVariant& sequencialPedido,
                                                                            const QVariant& idItemTabelaPcp,
                                                                            const QVariant& sequencialProduto)
{
    // Sums what other items of the same order request already plan for the product, on Q_Produto's
    // connection. A null item id becomes -1, which excludes no item. Example: items with 10 and 20
    // for the request, the current one being the 20 item, gives 10. With no matching items the
    // result is 0.
    korva::db::Dataset q(Q_Produto.connection(), QStringLiteral("Q_QuantidadeEncomenda"));
    q.setSql(QStringLiteral(R"(select coalesce(sum(coalesce(i.quantidade_produzir, 0)), 0)
  from korva_pcp.item_tabela_pcp i
 where i.sequencial_produto = cast(:sequencial_produto as numeric)
   and i.sequencial_pedido = cast(:sequencial_pedido as numeric)
   and i.id_item_tabela_pcp <> coalesce(cast(:id_item_tabela_pcp as numeric), -1))"));
    q.param(QStringLiteral("sequencial_produto")) = sequencialProduto;
    q.param(QStringLiteral("sequencial_pedido")) = sequencialPedido;
    q.param(QStringLiteral("id_item_tabela_pcp")) = idItemTabelaPcp;
    q.open();
    return q.field(0).asFloat();
}
