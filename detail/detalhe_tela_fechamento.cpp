// The tabs of what the order consumes and how it ends: inputs (separate and
// joint production), the closing, and the external processing.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "detail/detalhe_grades.h"
#include "framework/dataaware.h"
#include "framework/dbcontrols.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::framework;
using namespace korva::detail::grades;

namespace {

// Builds the input grid's columns. With agrupadas true, two hidden columns lead the list: PROCESSO
// with groupIndex 0 and DESCRICAO_PRODUTO with groupIndex 1, so rows nest by process, then by
// product. The list then has 2 + 11 = 13 columns; with false it has the 11 plain ones only.
std::vector<GridColumn> colunasInsumos(bool agrupadas)
{
    std::vector<GridColumn> c;
    if (agrupadas) {
        GridColumn processo = coluna("PROCESSO", "Processo", 120);
        processo.visible = false;
        processo.groupIndex = 0;
        GridColumn produto = coluna("DESCRICAO_PRODUTO", "Produto", 200);
        produto.visible = false;
        produto.groupIndex = 1;
        c = {processo, produto};
    }
    // The flags are set in the grid and go to the input at once.
    const auto imediata = [](GridColumn g) {
        // The column comes in by value, so only this copy changes. The three wrapped columns
        // become editable; the others keep whatever readOnly coluna or caixa gave them.
        g.readOnly = false;
        g.postAtOnce = true;
        return g;
    };
    // The columns are appended after any grouping columns, so this is their order in the grid.
    // PERMITE_ALTERACAO and ORIGEM stay in the model as hidden columns because coloreInsumos reads
    // them by field name.
    for (GridColumn g : {coluna("DESCRICAO_MATERIAL", "Descrição", 260), coluna("CODIGO_UNIDADE_MEDIDA", "Und", 40),
                         imediata(coluna("ESPECIE", "Espécie", 80)), imediata(caixa("DESCARTAR", "Descartar", 60)),
                         imediata(caixa("REQUISICAO", "Requisição", 60)),
                         caixa("INSUMO_RASTREADO", "Rastreado", 60),
                         coluna("CONSUMO_PREVISTO", "Consumo Previsto", 100, ",0.00000"),
                         coluna("CONSUMO_TEORICO", "Consumo Teórico", 100, ",0.00000"),
                         coluna("CONSUMO_REAL", "Consumo Real", 100, ",0.00000"), oculta("PERMITE_ALTERACAO"),
                         oculta("ORIGEM")})
        c.push_back(g);
    // This second pass runs once every column is in c, so it finds DESCRICAO_MATERIAL and
    // INSUMO_RASTREADO by field name at whatever position they ended up.
    for (GridColumn& g : c) {
        // Within a product the inputs read in the order of their descriptions.
        if (g.fieldName == QLatin1String("DESCRICAO_MATERIAL"))
            g.sortOrder = 1;
        // "Rastreado" shows only under the BRC standard.
        if (g.fieldName == QLatin1String("INSUMO_RASTREADO"))
            g.visible = false;
    }
    return c;
}

// Discarded in grey, entered by hand in blue, changeable in green.
void coloreInsumos(DBGroupedGrid* grade)
{
    auto* m = grade->datasetModel();
    // The callback ignores the column, so a whole row takes one text colour over a default
    // background. The tests run in order, so the first match wins. For example, DESCARTAR 1 with
    // ORIGEM "M" gives grey, not blue.
    m->setCellColours([m](int row, int) -> std::optional<CellColours> {
        // Each call resolves the column index from the field name, so it needs all three fields to
        // be present in the model.
        const auto valor = [&](const char* campo) { return m->value(row, m->columnOf(QLatin1String(campo))); };
        // A value of 1 means discarded. Any other value, including a null that converts to 0,
        // falls through to the next test.
        if (valor("DESCARTAR").toDouble() == 1)
            return CellColours{QColor(), QColor(Qt::gray)};
        if (valor("ORIGEM").toString() == QLatin1String("M"))
            return CellColours{QColor(), QColor(Qt::blue)};
        if (valor("PERMITE_ALTERACAO").toDouble() == 1)
            return CellColours{QColor(), QColor(Qt::darkGreen)};
        // Rows matching none of the three cases are drawn in black, which the legend does not
        // list.
        return CellColours{QColor(), QColor(Qt::black)};
    });
}

QWidget* legenda(QWidget* pai)
{
    auto* w = new QWidget(pai);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(new QLabel(QStringLiteral("Legenda"), w));
    // These colours mirror coloreInsumos by hand, and nothing links the two, so a change to one
    // must be repeated in the other.
    const std::pair<const char*, QColor> cores[] = {
        {"Inseridos Manualmente", Qt::blue}, {"Permite Alteração", Qt::darkGreen}, {"Descartado", Qt::gray}};
    for (const auto& [texto, cor] : cores) {
        auto* l = new QLabel(QString::fromUtf8(texto), w);
        // Only WindowText is changed, on a copy of the label's own palette, so its other colour
        // roles stay as they were.
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, cor);
        l->setPalette(p);
        h->addWidget(l);
    }
    // The stretch keeps the labels packed to the left.
    h->addStretch(1);
    return w;
}

// The items of the invoices, under each invoice; returns show their cost kind.
DBGroupedGrid* itensDaNota(const char* nome, DataSource* fonte, const char* nota, QWidget* pai, bool custo)
{
    // nota is the name of the document field: NOTA_SAIDA for remittances and NOTA_ENTRADA for
    // returns. That column is hidden and set as group 0, so the invoice number appears only in the
    // group header.
    GridColumn documento = coluna(nota, "Documento", 80);
    documento.visible = false;
    documento.groupIndex = 0;
    std::vector<GridColumn> c = {documento, coluna("CODIGO_MATERIAL", "Cód. Material", 80), coluna("NOME", "Descrição", 240),
                                 coluna("QUANTIDADE", "Quantidade", 90, ",0.00"), coluna("UNIDADE_MEDIDA", "Und.", 40),
                                 coluna("CFOP", "CFOP", 50)};
    // Only criaRetorno passes custo true, so the return item grid has 7 columns and the remittance
    // item grid has 6.
    if (custo)
        c.push_back(coluna("DESCRICAO_TIPO_CUSTO", "Tipo Custo", 100));
    return agrupada(nome, fonte, std::move(c), pai);
}

DBLookupComboBox* seletorEncerramento(const char* nome, DataSource* fonte, QWidget* pai)
{
    // The caller supplies the object name, so the separate and joint input tabs get distinct names
    // for their combos.
    auto* c = new DBLookupComboBox(pai);
    c->setObjectName(QLatin1String(nome));
    c->setListSource(fonte);
    c->setKeyField(QStringLiteral("ID_TABELA_PCP_ENCERRAMENTO"));
    c->setListField(QStringLiteral("DESCRICAO"));
    c->setMinimumWidth(260);
    return c;
}

// A note's list beside its items: side by side both groups of the tab fit
// the detail's height with a few rows each.
QHBoxLayout* notaEItens(QWidget* notas, QWidget* itens)
{
    // With stretch factors 3 and 2, the invoice list takes three fifths of the width and the items
    // two fifths. The layout has no parent; callers install it with addLayout.
    auto* h = new QHBoxLayout;
    h->addWidget(notas, 3);
    h->addWidget(itens, 2);
    return h;
}

} // namespace

// Builds the inputs tab for separate production (conjunta false) or joint production (true). Both
// calls build the same widget tree; conjunta only picks the object names and which set of member
// pointers is filled. Grouping is passed as !conjunta, so only the separate-production grid nests
// rows by process and product. Calling it with the same flag twice would overwrite that set's
// pointers.
QWidget* TF_ProgramacaoOrdemProducaoDetalhe::criaAbaInsumos(bool conjunta)
{
    // The tab is created without a parent; the caller takes ownership of it.
    auto* aba = new QWidget;
    auto* seletor = new QWidget(aba);
    seletor->setObjectName(QLatin1String(conjunta ? "PanelEncerramentoProdConjunta" : "PanelSituacaoParcial"));
    auto* combo = seletorEncerramento(conjunta ? "cmbEncerramentoProdConjunta" : "cmbSituacaoParcial",
                                      DS_TabelaPcpEncerramento, seletor);
    auto* hs = new QHBoxLayout(seletor);
    hs->setContentsMargins(0, 0, 0, 0);
    hs->addWidget(new QLabel(QStringLiteral("Encerramento"), seletor));
    hs->addWidget(combo);
    hs->addStretch(1);
    // The Encerramento selector starts hidden, and nothing in this method shows it.
    seletor->hide();
    auto* atualiza = botao(conjunta ? "b_AtualizaInsumosConjunto" : "b_AtualizaInsumos", "&Atualizar Insumos", "", aba);
    auto* painel = new QWidget(aba);
    painel->setObjectName(QLatin1String(conjunta ? "PanelInsumosConjunto" : "PanelInsumos"));
    auto* adiciona = botao(conjunta ? "b_adicionarInsumoConjunto" : "b_adicionarInsumo", "Inclui Item", "Inclui Item", painel);
    auto* exclui = botao(conjunta ? "b_excluirInsumoConjunto" : "b_excluirInsumo", "Exclui Item", "Exclui Item", painel);
    auto* botoes = new QHBoxLayout(painel);
    botoes->setContentsMargins(0, 0, 0, 0);
    botoes->addWidget(adiciona);
    botoes->addWidget(exclui);
    auto* grade = agrupada(conjunta ? "cxGridInsumosConjunto" : "cxGridDBTableView1", DS_Insumos,
                           colunasInsumos(!conjunta), aba);
    coloreInsumos(grade);
    grade->setMultiSelect(true);
    // The requisition is a choice for inputs, not for packaging.
    auto* modelo = grade->datasetModel();
    // Returns false only for the REQUISICAO cell of a row whose ESPECIE is "E". For example, with
    // ESPECIE "E" in that column, both sides of the || are false, so the cell cannot be edited.
    modelo->setCellEditable([modelo](int row, int column) {
        return modelo->column(column).fieldName != QLatin1String("REQUISICAO")
               || modelo->value(row, modelo->columnOf(QStringLiteral("ESPECIE"))).toString() != QLatin1String("E");
    });
    // The message label starts hidden. It has the same stretch as the grid (1 each), so when it is
    // shown the two share the height.
    auto* mensagem = new QLabel(aba);
    mensagem->setObjectName(QLatin1String(conjunta ? "lblMensagemInsumosConjunto" : "lblMensagemInsumos"));
    mensagem->setWordWrap(true);
    mensagem->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    mensagem->hide();
    auto* topo = new QHBoxLayout;
    topo->setContentsMargins(0, 0, 0, 0);
    topo->addWidget(atualiza);
    topo->addWidget(painel);
    topo->addStretch(1);
    auto* v = new QVBoxLayout(aba);
    v->addWidget(seletor);
    v->addLayout(topo);
    v->addWidget(grade, 1);
    v->addWidget(mensagem, 1);
    v->addWidget(legenda(aba));
    // The member pointers are assigned only after the whole tab is built.
    if (conjunta) {
        PanelEncerramentoProdConjunta = seletor;
        cmbEncerramentoProdConjunta = combo;
        b_AtualizaInsumosConjunto = atualiza;
        b_adicionarInsumoConjunto = adiciona;
        b_excluirInsumoConjunto = exclui;
        cxGridInsumosConjunto = grade;
        PanelInsumosConjunto = painel;
        lblMensagemInsumosConjunto = mensagem;
    } else {
        PanelSituacaoParcial = seletor;
        cmbSituacaoParcial = combo;
        b_AtualizaInsumos = atualiza;
        b_adicionarInsumo = adiciona;
        b_excluirInsumo = exclui;
        cxGridDBTableView1 = grade;
        PanelInsumos = painel;
        lblMensagemInsumos = mensagem;
    }
    return aba;
}

// Builds the closing tab: the two action buttons sit above pgFechamento, whose two pages are the
// produced items and the raw material consumed.
QWidget* TF_ProgramacaoOrdemProducaoDetalhe::criaAbaFechamento()
{
    auto* aba = new QWidget;
    b_EncerrarFechamento = botao("b_EncerrarFechamento", "&Encerrar Produção", "Encerrar/Reativar Produção", aba);
    SpeedButton2 = botao("SpeedButton2", "Consumo Insumos", "Fechar/Reabri Consumo de Insumos", aba);
    pgFechamento = new QTabWidget(aba);
    pgFechamento->setObjectName(QStringLiteral("pgFechamento"));

    auto* produzidos = new QWidget;
    // The splitter is vertical, so GroupManual, created first, sits above GroupAutomatico.
    SplitterFechamento = new QSplitter(Qt::Vertical, produzidos);
    SplitterFechamento->setObjectName(QStringLiteral("SplitterFechamento"));
    GroupManual = new QGroupBox(QStringLiteral("Manual"), SplitterFechamento);
    GroupManual->setObjectName(QStringLiteral("GroupManual"));
    // processo is hidden but gets no groupIndex. The same copy goes into both the manual and the
    // automatic grid, so neither is grouped through this column.
    GridColumn processo = coluna("DESCRICAO_PROCESSO", "Processo", 120);
    processo.visible = false;
    cxTableViewFechamentoManual = agrupada(
        "cxTableViewFechamentoManual", DS_FechamentoManual,
        {processo, coluna("CODIGO_PRODUTO", "Código", 70), coluna("DESCRICAO_PRODUTO", "Descrição", 240),
         coluna("UNIDADE_MEDIDA", "Und", 40), coluna("QUANTIDADE_PRODUZIDA", "Quantidade Produzida", 120, ",0.000"),
         coluna("PECAS_PRODUZIDAS", "Peças Produzidas", 100, ",0"), coluna("TURNO_PRODUCAO", "Turno Produção", 140),
         oculta("TIPO")},
        GroupManual);
    auto* manual = cxTableViewFechamentoManual->datasetModel();
    manual->setCellColours([manual](int row, int) -> std::optional<CellColours> {
        // A TIPO of "M" colours the whole row blue; any other value, including empty, makes it
        // dark green.
        const bool rendimento = manual->value(row, manual->columnOf(QStringLiteral("TIPO"))).toString() != QLatin1String("M");
        return CellColours{QColor(), rendimento ? QColor(Qt::darkGreen) : QColor(Qt::blue)};
    });
    (new QVBoxLayout(GroupManual))->addWidget(cxTableViewFechamentoManual);
    GroupAutomatico = new QGroupBox(QStringLiteral("Automático"), SplitterFechamento);
    GroupAutomatico->setObjectName(QStringLiteral("GroupAutomatico"));
    cxGridFechamentoAutomatico = agrupada(
        "cxGridFechamentoAutomatico", DS_FechamentoAutomatico,
        {processo, coluna("CODIGO_PRODUTO", "Produto", 70), coluna("DESCRICAO_PRODUTO", "Descrição", 240),
         coluna("UNIDADE_MEDIDA", "Und", 40), coluna("DATA_PRODUCAO_ETIQUETA", "Data Etiqueta / Produção", 120),
         coluna("PROGRAMADO", "Programado", 100, "#,0.000"), coluna("QUANTIDADE_PRODUZIDA", "Produzido", 100, ",0.000"),
         coluna("QUANTIDADE_PRODUZIR", "A Produzir", 100, "#,0.000")},
        GroupAutomatico);
    (new QVBoxLayout(GroupAutomatico))->addWidget(cxGridFechamentoAutomatico);
    (new QVBoxLayout(produzidos))->addWidget(SplitterFechamento);
    pgFechamento->addTab(produzidos, QStringLiteral("Itens Produzidos"));

    auto* consumida = new QWidget;
    // Unlike processo above, processoMp does get groupIndex 0, so consumed raw material nests
    // under its process.
    GridColumn processoMp = coluna("PROCESSO", "Processo", 120);
    processoMp.visible = false;
    processoMp.groupIndex = 0;
    cxGridMPConsumida = agrupada("cxGridMPConsumida", DS_MPConsumida,
                                 {processoMp, coluna("CODIGO_PRODUTO", "Produto", 70),
                                  coluna("DESCRICAO_PRODUTO", "Descrição", 240), coluna("UNIDADE_MEDIDA", "Und", 40),
                                  coluna("QUANTIDADE", "Consumido", 110, "#,0.000")},
                                 consumida);
    (new QVBoxLayout(consumida))->addWidget(cxGridMPConsumida);
    pgFechamento->addTab(consumida, QStringLiteral("Matéria-Prima Consumida"));

    auto* v = new QVBoxLayout(aba);
    v->addLayout(barra({b_EncerrarFechamento, SpeedButton2}));
    v->addWidget(pgFechamento, 1);
    return aba;
}

// Builds the external processing tab: a header row of third-party entity fields bound to
// programacao_.DS_MainTable, then the remittance and return groups stacked with equal stretch.
QWidget* TF_ProgramacaoOrdemProducaoDetalhe::criaAbaBeneficiamento()
{
    auto* aba = new QWidget;
    DataSource* cabecalhoFonte = programacao_.DS_MainTable;
    // The entity code and trade name are shown read-only from the main table. The "..." button
    // starts disabled, and nothing here enables it.
    edtEntidadeTerceira = new DBEdit(cabecalhoFonte, QStringLiteral("CODIGO_ENTIDADE_TERC"), aba);
    edtEntidadeTerceira->setObjectName(QStringLiteral("edtEntidadeTerceira"));
    edtEntidadeTerceira->setReadOnly(true);
    btnEntidadeTerceira = new QToolButton(aba);
    btnEntidadeTerceira->setObjectName(QStringLiteral("btnEntidadeTerceira"));
    btnEntidadeTerceira->setText(QStringLiteral("..."));
    btnEntidadeTerceira->setEnabled(false);
    DBEditNomeFantasia = new DBEdit(cabecalhoFonte, QStringLiteral("NOME_FANTASIA"), aba);
    DBEditNomeFantasia->setObjectName(QStringLiteral("DBEditNomeFantasia"));
    DBEditNomeFantasia->setReadOnly(true);
    auto* entidade = new QHBoxLayout;
    entidade->addWidget(new QLabel(QStringLiteral("Entidade Terceira"), aba));
    entidade->addWidget(edtEntidadeTerceira);
    entidade->addWidget(btnEntidadeTerceira);
    // The trade name takes the remaining width of the row.
    entidade->addWidget(DBEditNomeFantasia, 1);

    auto* v = new QVBoxLayout(aba);
    v->addLayout(entidade);
    // criaRemessa and criaRetorno each fill their own member pointers, so they can run in either
    // order.
    v->addWidget(criaRemessa(aba), 1);
    v->addWidget(criaRetorno(aba), 1);
    return aba;
}

// Builds the remittance group: add and exclude buttons over the outgoing invoices, with their
// items beside them, grouped by NOTA_SAIDA and without a cost kind.
QWidget* TF_ProgramacaoOrdemProducaoDetalhe::criaRemessa(QWidget* pai)
{
    auto* remessa = new QGroupBox(QStringLiteral("Remessa"), pai);
    SpeedButton1 = botao("SpeedButton1", "Inclui Item", "Inclui Item", remessa);
    SpeedButton3 = botao("SpeedButton3", "Exclui Item", "Exclui Item", remessa);
    cxGridDBTableView2 = simples(
        "cxGridDBTableView2", DS_Remessa,
        {coluna("CODIGO", "Mod.", 40), coluna("ESPECIE", "Esp.", 40), coluna("SERIE", "Série", 40),
         coluna("NOTA_SAIDA", "Documento", 80), coluna("DESCRICAO_SITUACAO", "Situação", 80), coluna("MODO", "Modo", 100),
         coluna("SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria", 70), coluna("CODIGO_CLIENTE", "Destinatário", 80),
         coluna("RAZAO_SOCIAL", "Razão Social", 200), coluna("DATA_EMISSAO", "Emissão", 80)},
        remessa);
    cxGridRemessaItens = itensDaNota("cxGridRemessaItens", DS_RemessaItens, "NOTA_SAIDA", remessa, false);
    auto* v = new QVBoxLayout(remessa);
    v->addLayout(barra({SpeedButton1, SpeedButton3}));
    v->addLayout(notaEItens(cxGridDBTableView2, cxGridRemessaItens), 1);
    return remessa;
}

// Builds the return group with the same shape. The invoice list adds the entry date and the return
// kind, and the items are grouped by NOTA_ENTRADA with a Tipo Custo column.
QWidget* TF_ProgramacaoOrdemProducaoDetalhe::criaRetorno(QWidget* pai)
{
    auto* retorno = new QGroupBox(QStringLiteral("Retorno"), pai);
    SpeedButton5 = botao("SpeedButton5", "Inclui Item", "Inclui Item", retorno);
    SpeedButton7 = botao("SpeedButton7", "Exclui Item", "Exclui Item", retorno);
    cxGrid5DBTableView1 = simples(
        "cxGrid5DBTableView1", DS_Retorno,
        {coluna("CODIGO", "Mod.", 40), coluna("ESPECIE", "Esp.", 40), coluna("SERIE", "Série", 40),
         coluna("NOTA_ENTRADA", "Documento", 80), coluna("DESCRICAO_SITUACAO", "Situação", 80), coluna("MODO", "Modo", 100),
         coluna("SEQUENCIAL_CATEGORIA_ENTRADA", "Categoria", 70), coluna("CODIGO_FORNECEDOR", "Remetente", 80),
         coluna("RAZAO_SOCIAL", "Razão Social", 200), coluna("DATA_EMISSAO", "Emissão", 80),
         coluna("DATA_ENTRADA", "Entrada", 80), coluna("DESCRICAO_TIPO_RETORNO", "Tipo Retorno", 100)},
        retorno);
    cxGridRetornoItens = itensDaNota("cxGridRetornoItens", DS_RetornoItens, "NOTA_ENTRADA", retorno, true);
    auto* v = new QVBoxLayout(retorno);
    v->addLayout(barra({SpeedButton5, SpeedButton7}));
    v->addLayout(notaEItens(cxGrid5DBTableView1, cxGridRetornoItens), 1);
    return retorno;
}
