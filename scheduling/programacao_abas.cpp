// The four tabs of the scheduling screen and their grids.
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include "framework/dataaware.h"
#include "framework/dbgrid.h"
#include "framework/forms_data.h"
#include "module/errors.h"
#include "scheduling/planner/dbweeksource.h"
#include "scheduling/planner/itemlook.h"
#include "scheduling/planner/weekplanner.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::framework;
using korva::module::guardSlot;

namespace {

// Builds a plain grid column from a field name, a UTF-8 caption and a width. Every column made
// here starts read-only; callers that want an editable column must clear readOnly afterwards, as
// caixa does.
GridColumn coluna(const char* campo, const char* titulo, int largura, bool visivel = true)
{
    GridColumn c;
    c.fieldName = QLatin1String(campo);
    c.caption = QString::fromUtf8(titulo);
    c.width = largura;
    c.readOnly = true;
    c.visible = visivel;
    return c;
}

// Builds a 34-wide check-box column placed in the given band. It overrides the read-only default
// of coluna with somenteLeitura, so a box is editable unless the caller asks otherwise. imediata
// is passed on as postAtOnce.
GridColumn caixa(const char* campo, const char* titulo, int banda, bool imediata, bool somenteLeitura = false)
{
    GridColumn c = coluna(campo, titulo, 34);
    c.checkBox = true;
    c.band = banda;
    c.readOnly = somenteLeitura;
    c.postAtOnce = imediata;
    return c;
}

// Check boxes under a caption longer than the box.
GridColumn larga(GridColumn c)
{
    // 66 replaces the 34 that caixa gives, so only the width of the copy changes.
    c.width = 66;
    return c;
}

QDateEdit* criaData(const char* nome, QWidget* pai)
{
    // Every date editor of the tabs comes from novaData and gets an object name, so each one can
    // be found by name like the other widgets.
    QDateEdit* d = korva::framework::novaData(pai);
    d->setObjectName(QLatin1String(nome));
    return d;
}

} // namespace

QWidget* TF_ProgramacaoOrdemProducao::criaAbaGenerica()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabGenerica"));
    auto* v = new QVBoxLayout(aba);
    auto* h = new QHBoxLayout;
    rbAtiva = new QRadioButton(QStringLiteral("Ativa"), aba);
    rbAtiva->setObjectName(QStringLiteral("rbAtiva"));
    // Ativa starts checked, so the first load asks for situation "A" (see preparaParametrosLista).
    rbAtiva->setChecked(true);
    rbConcluida = new QRadioButton(QStringLiteral("Concluída"), aba);
    rbConcluida->setObjectName(QStringLiteral("rbConcluida"));
    rbPausa = new QRadioButton(QStringLiteral("Pausa"), aba);
    rbPausa->setObjectName(QStringLiteral("rbPausa"));
    for (auto* rb : {rbAtiva, rbConcluida, rbPausa}) {
        h->addWidget(rb);
        // Any of the three radio buttons reloads the list. The situation filter is read from
        // whichever one is checked when B_LocalizaClick builds its parameters.
        connect(rb, &QRadioButton::clicked, this, [this] { guardSlot([this] { B_LocalizaClick(); }); });
    }
    h->addStretch(1);
    v->addLayout(h);
    // The ",0" format string is handed to the grid along with the column.
    GridColumn quantidade = coluna("QUANTIDADE", "Quantidade", 90);
    quantidade.displayFormat = QStringLiteral(",0");
    auto* modelo = new DatasetModel(DS_MainTable,
                                    {coluna("ID_TABELA_PCP", "O.P.", 70), coluna("DATA_ABERTURA", "Data Abertura", 130),
                                     coluna("DESCRICAO", "Descrição", 260), coluna("DESCRICAO_FAMILIA", "Família", 160),
                                     quantidade, coluna("PRIORIDADE", "Prioridade", 70),
                                     coluna("DESC_ORIGEM", "Origem", 90),
                                     coluna("DATA_ENCERRAMENTO", "Data Fechamento", 130),
                                     coluna("SITUACAO", "SITUACAO", 10, false)},
                                    this);
    modelo->setReadOnly(true);
    // Active orders in blue, concluded in black, the rest (paused) in red.
    modelo->setCellColours([modelo](int row, int) -> std::optional<CellColours> {
        const QString s = modelo->value(row, modelo->columnOf(QStringLiteral("SITUACAO"))).toString();
        // Any value other than "A" or "C", an empty one included, falls through to red. The first
        // member of CellColours is left empty.
        return CellColours{{}, s == QLatin1String("A") ? QColor(Qt::blue) : s == QLatin1String("C") ? QColor(Qt::black)
                                                                                                   : QColor(Qt::red)};
    });
    cxGrid1DBTableView1 = new DBGrid(aba);
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1DBTableView1->setDatasetModel(modelo);
    cxGrid1DBTableView1->setReadOnly(true);
    v->addWidget(cxGrid1DBTableView1, 1);
    // Grid is set to the same widget as cxGrid1DBTableView1, so both members refer to the generic
    // tab's grid.
    Grid = cxGrid1DBTableView1;
    return aba;
}

QWidget* TF_ProgramacaoOrdemProducao::criaAbaProgramada()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabProgramada"));
    auto* v = new QVBoxLayout(aba);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Data Base"), aba));
    // Its date is the DATA_BASE parameter of the list. It also sets where the planner calendar is
    // placed after each load of a line that is not industrialised.
    cxDatePeriodo = criaData("cxDatePeriodo", aba);
    h->addWidget(cxDatePeriodo);
    h->addStretch(1);
    v->addLayout(h);
    DBPlanner2 = new korva::scheduling::WeekPlanner(aba);
    DBPlanner2->setObjectName(QStringLiteral("DBPlanner2"));
    // The planner is set to twelve weeks.
    DBPlanner2->setWeeks(12);
    // Items move to another day by dragging; nothing else about them is edited there.
    DBPlanner2->setReadOnly(false);
    DBWeekSource1 = new korva::scheduling::DBWeekSource(this);
    DBWeekSource1->setObjectName(QStringLiteral("DBWeekSource1"));
    DBWeekSource1->setFields({QStringLiteral("ID_TABELA_PCP"), QStringLiteral("DATA_PROGRAMACAO"),
                              QStringLiteral("CAMPO_RESOURCE"), QStringLiteral("NUMERO_DESCRICAO_OP")});
    // The week source reads DS_MainTable, the same data source as the generic grid. The planner
    // therefore shows whatever B_LocalizaClick last loaded.
    DBWeekSource1->setDataSource(DS_MainTable);
    DBWeekSource1->setLook(&korva::scheduling::itemLookOrdemRow);
    // The week source is tied to the planner after its fields, data source and look are set. Its
    // activity is switched later by mostraAbasDaLinha.
    DBWeekSource1->setPlanner(DBPlanner2);
    v->addWidget(DBPlanner2, 1);
    return aba;
}

QWidget* TF_ProgramacaoOrdemProducao::criaAbaIndustrializados()
{
    auto* aba = new QWidget;
    aba->setObjectName(QStringLiteral("TabIndustrializados"));
    auto* v = new QVBoxLayout(aba);
    auto* h = new QHBoxLayout;
    h->addWidget(new QLabel(QStringLiteral("Período"), aba));
    edtDataInicio = criaData("edtDataInicio", aba);
    edtDataFinal = criaData("edtDataFinal", aba);
    h->addWidget(edtDataInicio);
    h->addWidget(edtDataFinal);
    h->addStretch(1);
    v->addLayout(h);
    // The selection box has no caption, sits in band 0 and posts at once. Each tick therefore
    // reaches the dataset immediately, where Ativacao and the selection buttons read SELECIONADO.
    GridColumn selecionado = caixa("SELECIONADO", "", 0, true);
    GridColumn mae = coluna("ID_TABELA_PCP_MAE", "OP Mãe", 60, false);
    // The hidden mother-order and process columns carry groupIndex 0 and 1. The grid groups rows
    // by mother order first, then by process.
    mae.groupIndex = 0;
    GridColumn processo = coluna("PROCESSO", "Processo", 60, false);
    processo.groupIndex = 1;
    std::vector<GridColumn> colunas = {selecionado, mae, coluna("ID_TABELA_PCP", "O. P.", 70),
                                       coluna("DATA_PROGRAMACAO", "Programação", 90),
                                       coluna("DESCRICAO", "Descrição", 240), processo,
                                       caixa("ATIVA_ENTRADA", "Ent", 1, false), caixa("ATIVA_SAIDA", "Saí", 1, false),
                                       coluna("SITUACAO_TABELA_PCP", "Situação", 100)};
    for (const char* t : {"TURNO1", "TURNO2", "TURNO3", "TURNO4"})
        colunas.push_back(caixa(t, "", 3, true));
    // Captions are set by position. A column inserted before this point would shift the indexes,
    // and these captions would land on the wrong columns.
    colunas[9].caption = QStringLiteral("1o.");
    colunas[10].caption = QStringLiteral("2o.");
    colunas[11].caption = QStringLiteral("3o.");
    colunas[12].caption = QStringLiteral("4o.");
    colunas.push_back(coluna("DESC_POSSUI_INSUMOS", "Insumos", 60));
    colunas.push_back(larga(caixa("SITUACAO_ENCERRADO", "Encerrada", 5, false, true)));
    colunas.push_back(larga(caixa("SITUACAO_INSUMOS", "Insumos", 5, false, true)));
    colunas.push_back(larga(caixa("SITUACAO_FECHAMENTO", "Fechada", 5, false, true)));
    colunas.push_back(coluna("LIBERADO", "", 10, false));
    colunas.push_back(coluna("TABELA_MAE", "", 10, false));
    // Every column whose band is still negative gets one from its index. Indexes below 6 go to
    // band 0, index 8 (Situação) to band 2, index 13 (the Insumos text) to band 4, and any other
    // index to band 0. The columns made with caixa already hold a band.
    for (size_t i = 0; i < colunas.size(); ++i)
        if (colunas[i].band < 0)
            colunas[i].band = i < 6 ? 0 : i == 8 ? 2 : i == 13 ? 4 : 0;
    auto* modelo = new DatasetModel(DS_MainTable, colunas, this);
    // Mother rows in orange, orders not yet released in grey.
    modelo->setCellColours([modelo](int row, int) -> std::optional<CellColours> {
        // The mother check comes first, so a mother row is orange even when LIBERADO is 0. A row
        // that is neither mother nor unreleased keeps the default colours.
        if (modelo->value(row, modelo->columnOf(QStringLiteral("TABELA_MAE"))).toInt() != 0)
            return CellColours{{}, QColor(0xFF, 0x8F, 0x20)};
        if (modelo->value(row, modelo->columnOf(QStringLiteral("LIBERADO"))).toInt() == 0)
            return CellColours{{}, QColor(Qt::gray)};
        return std::nullopt;
    });
    // Which boxes open and what their clicks write are set up with the
    // grid's handlers (ligaGradeIndustrializados).
    cxGrid2DBBandedTableView1 = new DBGroupedGrid(aba);
    cxGrid2DBBandedTableView1->setObjectName(QStringLiteral("cxGrid2DBBandedTableView1"));
    cxGrid2DBBandedTableView1->setDatasetModel(modelo);
    // The description takes what the other columns leave of the width.
    cxGrid2DBBandedTableView1->gridHeader()->setSectionResizeMode(
        cxGrid2DBBandedTableView1->groupedModel()->columnFromSource(modelo->columnOf(QStringLiteral("DESCRICAO"))),
        QHeaderView::Stretch);
    // The six captions match band numbers 0 to 5. Bands 0, 2 and 4 get empty captions.
    cxGrid2DBBandedTableView1->setBands({QString(), QStringLiteral("Ativação"), QString(), QStringLiteral("Turno"),
                                         QString(), QStringLiteral("Controle Produção")});
    // cxGridBandTV is set to the same widget as cxGrid2DBBandedTableView1.
    cxGridBandTV = cxGrid2DBBandedTableView1;
    v->addWidget(cxGrid2DBBandedTableView1, 1);
    auto* botoes = new QHBoxLayout;
    const struct {
        // Each entry holds the address of the member pointer, so the loop can store the new button
        // in the form's own member.
        QToolButton** botao;
        const char *nome, *dica;
    } sel[] = {{&b_SelecionarTodos, "b_SelecionarTodos", "Selecionar Todos"},
               {&b_DesmarcarTodos, "b_DesmarcarTodos", "Desmarcar Todos"},
               {&b_InverterSelecao, "b_InverterSelecao", "Inverter Seleção"}};
    // Each button uses the same text for its label and its tooltip.
    for (const auto& s : sel) {
        *s.botao = new QToolButton(aba);
        (*s.botao)->setObjectName(QLatin1String(s.nome));
        (*s.botao)->setText(QString::fromUtf8(s.dica));
        (*s.botao)->setToolTip(QString::fromUtf8(s.dica));
        botoes->addWidget(*s.botao);
    }
    botoes->addStretch(1);
    v->addLayout(botoes);
    // Select all and clear all call SelecionarOP with 1 and 0. The invert button calls
    // InverterSelecaoOP.
    connect(b_SelecionarTodos, &QToolButton::clicked, this, [this] { guardSlot([this] { SelecionarOP(1); }); });
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, [this] { guardSlot([this] { SelecionarOP(0); }); });
    connect(b_InverterSelecao, &QToolButton::clicked, this, [this] { guardSlot([this] { InverterSelecaoOP(); }); });
    return aba;
}
