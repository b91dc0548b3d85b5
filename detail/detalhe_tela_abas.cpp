// The page control and the tabs of the order's own records: cut mixes,
// items, raw material, leftovers and the slaughter schedule.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "detail/detalhe_grades.h"
#include "detail/detalhe_regras.h"
#include "framework/dataaware.h"
#include "framework/dbcontrols.h"
#include "framework/forms_keys.h"
#include "module/errors.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::framework;
using namespace korva::detail::grades;
using korva::module::guardSlot;

// The table lists the nine tabs in the order they appear; each entry names the member to fill, the
// builder, the object name and the caption with its '&' mnemonic. The two supply tabs have no
// builder and both come from criaAbaInsumos.
void TF_ProgramacaoOrdemProducaoDetalhe::criaAbas(QWidget* pai)
{
    PageControl1 = new QTabWidget(pai);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    const struct {
        QWidget** aba;
        QWidget* (TF_ProgramacaoOrdemProducaoDetalhe::*cria)();
        const char *nome, *legenda;
    } abas[] = {
        {&TabMixCorte, &TF_ProgramacaoOrdemProducaoDetalhe::criaAbaMixCorte, "TabMixCorte", "Mix Corte "},
        {&TabItensProduzir, &TF_ProgramacaoOrdemProducaoDetalhe::criaAbaItens, "TabItensProduzir", "I&tens a Produzir"},
        {&TabMateriaPrima, &TF_ProgramacaoOrdemProducaoDetalhe::criaAbaMateriaPrima, "TabMateriaPrima", "&Matéria-Prima"},
        {&TabEscalaAbate, &TF_ProgramacaoOrdemProducaoDetalhe::criaAbaEscala, "TabEscalaAbate", "Esc&ala Abate"},
        {&tbInsumos, nullptr, "tbInsumos", "&Outros Insumos"},
        {&tbOutrosInsumosConjunto, nullptr, "tbOutrosInsumosConjunto", "Outros Insumos (Prod. Conjunta)"},
        {&tbFechamento, &TF_ProgramacaoOrdemProducaoDetalhe::criaAbaFechamento, "tbFechamento", "Fe&chamento"},
        {&tb_BeneficiamentoEx, &TF_ProgramacaoOrdemProducaoDetalhe::criaAbaBeneficiamento, "tb_BeneficiamentoEx",
         "Beneficiamento Externo"},
        {&TabSobra, &TF_ProgramacaoOrdemProducaoDetalhe::criaAbaSobras, "TabSobra", "Sobras"},
    };
    for (const auto& a : abas) {
        // The flag passed to criaAbaInsumos is true only for tbOutrosInsumosConjunto, found by
        // comparing member addresses, so that tab gets the joint-production variant and tbInsumos
        // the plain one.
        if (a.cria)
            *a.aba = (this->*a.cria)();
        else
            *a.aba = criaAbaInsumos(a.aba == &tbOutrosInsumosConjunto);
        (*a.aba)->setObjectName(QLatin1String(a.nome));
        // Each page is built without a parent; addTab reparents it to PageControl1, which then
        // owns it. The object name set just above replaces any name the builder gave.
        PageControl1->addTab(*a.aba, QString::fromUtf8(a.legenda));
    }
    // This assumes pai already carries a QVBoxLayout; stretch 1 lets the tabs take whatever height
    // the panels above leave.
    static_cast<QVBoxLayout*>(pai->layout())->addWidget(PageControl1, 1);
}

// A read-only grid over DS_MixCorte sits under a bar with the add and remove buttons; the grid
// takes all the tab's spare height through stretch 1.
QWidget* TF_ProgramacaoOrdemProducaoDetalhe::criaAbaMixCorte()
{
    auto* aba = new QWidget;
    SpeedButton4 = botao("SpeedButton4", "Inclui Mix Corte", "Inclui Mix Corte", aba);
    SpeedButton6 = botao("SpeedButton6", "Exclui Mix Corte", "Exclui Mix Corte", aba);
    cxGridMixCorte = simples("cxGridMixCorte", DS_MixCorte,
                             {coluna("ID_MIX_CORTE", "Código", 70), coluna("DESCRICAO", "Descrição", 300),
                              coluna("QUANTIDADE_PROGRAMADA", "Programado", 100, ",0.000")},
                             aba);
    cxGridMixCorte->setReadOnly(true);
    auto* v = new QVBoxLayout(aba);
    v->addLayout(barra({SpeedButton4, SpeedButton6}));
    v->addWidget(cxGridMixCorte, 1);
    return aba;
}

// The items grid is banded, with columns grouped under four bands; the shift and sales-order cells
// stay editable inside the grid.
QWidget* TF_ProgramacaoOrdemProducaoDetalhe::criaAbaItens()
{
    auto* aba = new QWidget;
    b_addItem = botao("b_addItem", "Inclui Item", "Inclui Item", aba);
    b_modificaItem = botao("b_modificaItem", "Altera Item", "Altera Item", aba);
    b_excluiItem = botao("b_excluiItem", "Exclui Item", "Exclui Item", aba);
    btnAlterarTara = botao("btnAlterarTara", "Alterar Tara da Caixa", "Alterar Tara da Caixa", aba);
    b_imprime_etiqueta = botao("b_imprime_etiqueta", "Imprime Etiqueta", "Imprime Etiqueta de Identificação", aba);

    GridColumn processo = coluna("DESCRICAO_PROCESSO", "Processo", 120);
    processo.visible = false;
    // The item's sales order is typed or searched in its cell.
    GridColumn ordemVenda = coluna("ID_ORDEM_VENDA", "Ordem Venda", 80);
    ordemVenda.readOnly = false;
    ordemVenda.button = true;
    std::vector<GridColumn> colunas = {processo,
                                       coluna("CODIGO_PRODUTO", "Produto", 70),
                                       coluna("NOME_PRODUTO", "Descrição", 260),
                                       coluna("UNIDADE_MEDIDA", "Und", 40),
                                       ordemVenda,
                                       coluna("TOTAL_ALOCADO", "Programado", 90, ",0.000"),
                                       coluna("SALDO_CONTRATO", "A Programar", 90, ",0.000"),
                                       coluna("QUANTIDADE_PRODUZIR", "Quantidade", 100, ",0.000"),
                                       oculta("ID_ITEM_TABELA_PCP"),
                                       oculta("SITUACAO"),
                                       coluna("SIF", "SIF", 50)};
    // Bands are set by index: 4 to 6 (sales order, programmed, to program) go to band 1, titled
    // "Ordem de Venda"; 7 onward (quantity, the two hidden ids, SIF) go to band 2; the rest go to
    // band 0. For example, i = 5, TOTAL_ALOCADO, gives band 1 and i = 10, SIF, gives band 2, and
    // inserting a column shifts these ranges.
    for (size_t i = 0; i < colunas.size(); ++i)
        colunas[i].band = i >= 4 && i <= 6 ? 1 : i >= 7 ? 2 : 0;
    // The four shift columns are appended after that loop, so its band rule does not touch them.
    // Each starts from caixa with field "TURNO" and is renamed TURNO1 to TURNO4, captioned "1o."
    // to "4o." and put in band 3, the "Turno" band.
    for (int n = 1; n <= 4; ++n) {
        GridColumn t = caixa("TURNO", "", 34);
        t.fieldName = QStringLiteral("TURNO%1").arg(n);
        t.caption = QStringLiteral("%1o.").arg(n);
        t.readOnly = false;
        t.band = 3;
        colunas.push_back(t);
    }
    cxGrid1DBBandedTableView1 = agrupada("cxGrid1DBBandedTableView1", DS_ItemTabelaPCP, std::move(colunas), aba);
    // There is one title per band index, 0 to 3; the empty strings leave bands 0 and 2 untitled.
    cxGrid1DBBandedTableView1->setBands({QString(), QStringLiteral("Ordem de Venda"), QString(), QStringLiteral("Turno")});
    // The select-all, clear and invert buttons at the bottom act on this multiple selection.
    cxGrid1DBBandedTableView1->setMultiSelect(true);
    auto* modelo = cxGrid1DBBandedTableView1->datasetModel();
    // Each cell is coloured from its row's SITUACAO, a hidden column kept in the model so it can
    // be read here, and from whether the cell is in the SALDO_CONTRATO column. A colour from
    // corItem goes in the second CellColours member, with the first left as an invalid QColor; no
    // colour keeps the default look. Both column lookups repeat for every cell.
    modelo->setCellColours([modelo](int row, int column) -> std::optional<CellColours> {
        const QString situacao = modelo->value(row, modelo->columnOf(QStringLiteral("SITUACAO"))).toString();
        const bool aProgramar = column == modelo->columnOf(QStringLiteral("SALDO_CONTRATO"));
        if (const auto cor = korva::detail::corItem(situacao, aProgramar))
            return CellColours{QColor(), *cor};
        return std::nullopt;
    });

    btnSelecionarTodos = botao("btnSelecionarTodos", "Selecionar Todos", "Selecionar Todos", aba);
    btnDesmarcarTodos = botao("btnDesmarcarTodos", "Desmarcar Todos", "Desmarcar Todos", aba);
    btnInverterSelecao = botao("btnInverterSelecao", "Inverter Seleção", "Inverter Seleção", aba);
    auto* v = new QVBoxLayout(aba);
    v->addLayout(barra({b_addItem, b_modificaItem, b_excluiItem, btnAlterarTara, b_imprime_etiqueta}));
    v->addWidget(cxGrid1DBBandedTableView1, 1);
    v->addLayout(barra({btnSelecionarTodos, btnDesmarcarTodos, btnInverterSelecao}));
    return aba;
}

namespace {

// This column list is shared by the raw material and leftovers grids; each call returns a fresh
// vector, so the two grids never share GridColumn objects.
std::vector<GridColumn> colunasMateriaPrima()
{
    GridColumn processo = coluna("DESCRICAO_PROCESSO", "Processo", 120);
    processo.visible = false;
    return {processo,
            coluna("CODIGO_PRODUTO", "Código", 70),
            coluna("DESCRICAO_PRODUTO", "Descrição Produto", 220),
            coluna("QUANTIDADE", "Quantidade", 80, ",0"),
            coluna("CODIGO_UNIDADE_MEDIDA", "Und.", 40),
            caixa("IGNORA_PESAGEM_CONFERENCIA", "Ignorar Pesagem", 60),
            caixa("IGNORA_LEITURA_ETIQUETA", "Ignorar Leitura", 60),
            coluna("DESCRICAO_LOTE", "Descrição Lote", 140),
            coluna("DESCRICAO_PROCEDENCIA", "Procedência", 120),
            coluna("DATA_ABATE", "Data Abate", 80),
            coluna("PLACA", "Placa", 70),
            coluna("OBSERVACAO_REDUZIDA", "Observação", 160),
            coluna("ID_RECEPCAO_PRODUTO", "Código Recepção", 80),
            coluna("NOME_FORNECEDOR", "Fornecedor", 160),
            coluna("PECUARISTA_GRID", "Pecuarista", 160)};
}

} // namespace

QWidget* TF_ProgramacaoOrdemProducaoDetalhe::criaAbaMateriaPrima()
{
    auto* aba = new QWidget;
    b_addMateria = botao("b_addMateria", "Inclui Matéria-Prima", "Inclui Matéria-Prima", aba);
    b_modificaMateria = botao("b_modificaMateria", "Altera Matéria-Prima", "Altera Matéria-Prima", aba);
    b_excluiMateria = botao("b_excluiMateria", "Exclui Matéria-Prima", "Exclui Matéria-Prima", aba);
    // The update button sits in its own panel, so hiding the panel removes the button and its row
    // together; the panel starts hidden.
    PanelAtualizaMateriaPrima = new QWidget(aba);
    PanelAtualizaMateriaPrima->setObjectName(QStringLiteral("PanelAtualizaMateriaPrima"));
    B_AtualizaMateriaPrima = botao("B_AtualizaMateriaPrima", "&Atualizar Matéria-Prima", "", PanelAtualizaMateriaPrima);
    PanelAtualizaMateriaPrima->setLayout(barra({B_AtualizaMateriaPrima}));
    PanelAtualizaMateriaPrima->hide();
    cxGridMateriaPrima = agrupada("cxGridMateriaPrima", DS_MateriaPrima, colunasMateriaPrima(), aba);

    // The manual raw material group starts hidden; when it is shown, it gets one part of the spare
    // height to the main grid's two.
    GroupMateriaPrimaManual = new QGroupBox(QStringLiteral("Matéria-Prima"), aba);
    GroupMateriaPrimaManual->setObjectName(QStringLiteral("GroupMateriaPrimaManual"));
    btnAdicionaMateriaPrimaManual = botao("btnAdicionaMateriaPrimaManual", "Inclui", "Inclui Matéria-Prima Manual",
                                          GroupMateriaPrimaManual);
    btnExcluiMateriaPrimaManual = botao("btnExcluiMateriaPrimaManual", "Exclui", "Exclui Matéria-Prima Manual",
                                        GroupMateriaPrimaManual);
    cxGridMateriaPrimaManual = simples("cxGridMateriaPrimaManual", DS_MateriaPrimaManual,
                                       {coluna("ID_TABELA_PCP", "OP", 70), coluna("NUMERO_LOTE", "Lote", 60),
                                        coluna("CODIGO_PRODUTO", "Produto", 70), coluna("DESCRICAO_PRODUTO", "Descrição", 220),
                                        coluna("NUMERO", "Número", 60, "0000"), coluna("PESO", "Peso", 90, ",0.000")},
                                       GroupMateriaPrimaManual);
    auto* manual = new QVBoxLayout(GroupMateriaPrimaManual);
    manual->addLayout(barra({btnAdicionaMateriaPrimaManual, btnExcluiMateriaPrimaManual}));
    manual->addWidget(cxGridMateriaPrimaManual);
    GroupMateriaPrimaManual->hide();

    auto* v = new QVBoxLayout(aba);
    v->addLayout(barra({b_addMateria, b_modificaMateria, b_excluiMateria}));
    v->addWidget(PanelAtualizaMateriaPrima);
    v->addWidget(cxGridMateriaPrima, 2);
    v->addWidget(GroupMateriaPrimaManual, 1);
    return aba;
}

QWidget* TF_ProgramacaoOrdemProducaoDetalhe::criaAbaSobras()
{
    auto* aba = new QWidget;
    btnAdicionaSobra = botao("btnAdicionaSobra", "Inclui Matéria-Prima", "Inclui Sobra", aba);
    btnAlteraSobra = botao("btnAlteraSobra", "Altera Matéria-Prima", "Altera Sobra", aba);
    btnExcluiSobra = botao("btnExcluiSobra", "Exclui Matéria-Prima", "Exclui Sobra", aba);
    // Leftovers show the same DS_MateriaPrima source and columns as the raw material tab, in a
    // separate grid with its own buttons.
    cxGridSobra = agrupada("cxGridSobra", DS_MateriaPrima, colunasMateriaPrima(), aba);
    auto* v = new QVBoxLayout(aba);
    v->addLayout(barra({btnAdicionaSobra, btnAlteraSobra, btnExcluiSobra}));
    v->addWidget(cxGridSobra, 1);
    return aba;
}

QWidget* TF_ProgramacaoOrdemProducaoDetalhe::criaAbaEscala()
{
    auto* aba = new QWidget;
    cxGridEscalaAbate = simples("cxGridEscalaAbate", DS_EscalaAbate,
                                {coluna("SEQUENCIA", "Sequência", 70), coluna("NUMERO_LOTE", "Lote", 60),
                                 coluna("CURRAL", "Curral", 90), coluna("ID_ORDEM_COMPRA_GADO", "O.C.", 60),
                                 coluna("PECUARISTA", "Pecuarista", 180), coluna("OBSERVACOES", "Observação", 160),
                                 coluna("ESPECIE", "Espécie", 120), coluna("QUANTIDADE", "Quantidade", 80, ",0.00"),
                                 coluna("LOTE_RASTREAO", "Rastreado", 70), coluna("SIGLA", "Destino", 60),
                                 coluna("PREVISAO_INICIO", "Previsão Início", 130)},
                                aba);
    cxGridEscalaAbate->setReadOnly(true);
    // The summary names its column by index: 7 is QUANTIDADE in the list above, so adding or
    // moving an earlier column moves the sum onto another field.
    cxGridEscalaAbate->setFooterSummaries({{7, SummaryKind::Sum, QStringLiteral(",0.00")}});
    auto* v = new QVBoxLayout(aba);
    v->addWidget(cxGridEscalaAbate, 1);
    return aba;
}

// Wires the tabs built by criaAbas, so it must run after it; it ends by handing over to the
// per-tab wiring methods.
void TF_ProgramacaoOrdemProducaoDetalhe::ligaAbas()
{
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { guardSlot([this] { PageControl1Change(); }); });
    // The items' pop-up and double click press the item buttons, when they may.
    auto* menu = new QMenu(cxGrid1DBBandedTableView1);
    menu->setObjectName(QStringLiteral("PopupMenuItens"));
    const struct {
        const char* texto;
        QKeySequence tecla;
        QToolButton* botao;
    } itens[] = {{"Adiciona", QKeySequence(Qt::Key_Insert), b_addItem},
                 {"Modifica", QKeySequence(Qt::ALT | Qt::Key_Return), b_modificaItem},
                 {"Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete), b_excluiItem},
                 {"Imprimir", QKeySequence(Qt::CTRL | Qt::Key_I), b_imprime_etiqueta}};
    // Each action presses its button, so the menu entry, its shortcut and the toolbar button all
    // run one handler, and a disabled button is left alone. For example, Ctrl+Delete presses
    // Exclui Item only while that button is enabled.
    for (const auto& i : itens) {
        QAction* a = menu->addAction(QString::fromUtf8(i.texto));
        a->setShortcut(i.tecla);
        QToolButton* b = i.botao;
        // The button is the connection's context object, so the connection ends when the button is
        // deleted.
        connect(a, &QAction::triggered, b, [b] {
            if (b->isEnabled())
                b->click();
        });
    }
    korva::framework::associaMenuGrade(cxGrid1DBBandedTableView1, menu);
    connect(cxGrid1DBBandedTableView1, &QAbstractItemView::doubleClicked, b_modificaItem, [this] {
        if (b_modificaItem->isEnabled())
            b_modificaItem->click();
    });
    // The three selection buttons act on the grid's multiple selection directly, without a handler
    // method of the form.
    connect(btnSelecionarTodos, &QToolButton::clicked, this, [this] { selecionaTodas(cxGrid1DBBandedTableView1); });
    connect(btnDesmarcarTodos, &QToolButton::clicked, this, [this] { cxGrid1DBBandedTableView1->clearSelection(); });
    connect(btnInverterSelecao, &QToolButton::clicked, this, [this] { inverteSelecao(cxGrid1DBBandedTableView1); });
    // A shift cell posts at once through its own checks.
    auto* modelo = cxGrid1DBBandedTableView1->datasetModel();
    // A finished cell edit is dispatched by field name. For TURNO3, mid(5) drops the five letters
    // of "TURNO" and passes 3; for ID_ORDEM_VENDA, the new cell value goes to its validator; edits
    // in other columns are ignored.
    connect(modelo, &DatasetModel::cellEdited, this, [this, modelo](int row, int column) {
        const QString campo = modelo->column(column).fieldName;
        if (campo.startsWith(QLatin1String("TURNO")))
            guardSlot([&] { cxGrid1DBBandedTableView1TurnoEditValueChanged(campo.mid(5).toInt()); });
        else if (campo == QLatin1String("ID_ORDEM_VENDA"))
            guardSlot([&] { cxGrid1DBBandedTableView1ID_ORDEM_VENDAPropertiesValidate(modelo->value(row, column)); });
    });
    // The button inside the sales-order cell opens its search; the row is not used, and buttons in
    // other columns are ignored.
    connect(cxGrid1DBBandedTableView1, &DBGroupedGrid::buttonClicked, this, [this, modelo](int, int column) {
        if (modelo->column(column).fieldName == QLatin1String("ID_ORDEM_VENDA"))
            guardSlot([this] { cxGrid1DBBandedTableView1ID_ORDEM_VENDAPropertiesButtonClick(); });
    });
    // Each tab's own buttons are wired by these methods, after the item-grid wiring above.
    ligaItens();
    ligaMateriaPrima();
    ligaMateriaPrimaManual();
    ligaInsumos();
    ligaGeracaoMateriaPrima();
}
