// Showing the scheduling screen and loading its list.
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include "framework/dataaware.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "framework/forms_data.h"
#include "module/errors.h"
#include "module/rotinas.h"
#include "scheduling/planner/dbweeksource.h"
#include "scheduling/planner/weekplanner.h"

#include <QDateEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

using korva::module::guardSlot;

void TF_ProgramacaoOrdemProducao::ligaEventos()
{
    // The MainTable handlers are plain lambdas that ignore the dataset argument. The one on
    // Q_TabelaMae's afterPost is the only one that passes the dataset on, to postaEGrava.
    MainTable.events.afterOpen = [this](korva::db::Dataset&) { MainTableAfterOpen(); };
    MainTable.events.afterInsert = [this](korva::db::Dataset&) { MainTableAfterInsert(); };
    MainTable.events.beforePost = [this](korva::db::Dataset&) { MainTableBeforePost(); };
    MainTable.events.afterPost = [this](korva::db::Dataset&) { MainTableAfterPost(); };
    MainTable.events.afterScroll = [this](korva::db::Dataset&) { MainTableAfterScroll(); };
    Q_TabelaMae.events.onNewRecord = [this](korva::db::Dataset&) { Q_TabelaMaeNewRecord(); };
    Q_TabelaMae.events.afterPost = [this](korva::db::Dataset& d) { postaEGrava(d); };
    Q_TabelaMae.events.beforeDelete = [this](korva::db::Dataset&) { Q_TabelaMaeBeforeDelete(); };
    // The industrialised grid's own handlers are wired along with the dataset events.
    ligaGradeIndustrializados();
    // A filter written for one line means nothing on another: a change of
    // line takes it off (the filter button shows it) before the reload.
    connect(DBLookupComboBox1, QOverload<int>::of(&QComboBox::activated), this, [this](int) {
        guardSlot([this] {
            // The line the list was loaded for is read from MainTable's ID_LINHA_PRODUCAO
            // parameter. preparaParametrosLista writes it from linhaSelecionada, so both values
            // are doubles.
            const QVariant carregada = MainTable.params().value(QStringLiteral("ID_LINHA_PRODUCAO"));
            // The filter is dropped only when a filter is on and the newly chosen line differs
            // from the loaded one. Choosing the same line again reloads and keeps the filter.
            if (filtroAtivo() && carregada.toDouble() != linhaSelecionada())
                limpaFiltro(false);
            B_LocalizaClick();
        });
    });
    connect(DS_MainTable, &korva::framework::DataSource::stateChanged, this,
            [this] { guardSlot([this] { DS_MainTableStateChange(); }); });
    connect(DBPlanner2, &korva::scheduling::WeekPlanner::itemMoved, this,
            [this](const QVariant& chave, const QDate& dia) { guardSlot([&] { DBPlanner2ItemMove(chave, dia); }); });
    connect(DBPlanner2, &korva::scheduling::WeekPlanner::itemSelected, this,
            [this] { guardSlot([this] { DBPlanner2ItemSelect(); }); });
    // A date confirmed in "Data Base" or "Período" reloads the list.
    for (QDateEdit* data : {cxDatePeriodo, edtDataInicio, edtDataFinal})
        korva::framework::aoConfirmarData(data, [this] { guardSlot([this] { B_LocalizaClick(); }); });
    // A double click on an order opens it, on the planner and on the grids.
    const auto abre = [this] {
        guardSlot([this] {
            // A double click opens an order only while B_Altera is enabled. Wherever the screen
            // disables editing, double clicks do nothing.
            if (B_Altera->isEnabled())
                B_AlteraClick();
        });
    };
    connect(DBPlanner2, &korva::scheduling::WeekPlanner::itemDoubleClicked, this, abre);
    connect(cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this, abre);
    connect(cxGrid2DBBandedTableView1, &QAbstractItemView::doubleClicked, this, [this, abre](const QModelIndex& i) {
        // A group's header is no order.
        if (cxGrid2DBBandedTableView1->groupedModel()->datasetRow(i) >= 0)
            abre();
    });
}

double TF_ProgramacaoOrdemProducao::linhaSelecionada() const
{
    // The const_cast is there because fieldByName is called on a non-const Dataset inside a const
    // method.
    auto& e = const_cast<korva::db::Dataset&>(Q_Empresa);
    // Reads the current record of Q_Empresa. The result is 0 while the dataset is closed or empty.
    return e.active() && !e.isEmpty() ? e.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asFloat() : 0.0;
}

double TF_ProgramacaoOrdemProducao::empresaSelecionada() const
{
    auto& e = const_cast<korva::db::Dataset&>(Q_Empresa);
    return e.active() && !e.isEmpty() ? e.fieldByName(QStringLiteral("CODIGO_EMPRESA")).asFloat() : 0.0;
}

bool TF_ProgramacaoOrdemProducao::linhaIndustrializada() const
{
    auto& e = const_cast<korva::db::Dataset&>(Q_Empresa);
    // A line counts as industrialised only when its TIPO_PROCESSO is exactly "I". A closed or
    // empty Q_Empresa counts as not industrialised.
    return e.active() && !e.isEmpty() && e.fieldByName(QStringLiteral("TIPO_PROCESSO")).asString() == QLatin1String("I");
}

bool TF_ProgramacaoOrdemProducao::usaOrdemGenerica() const
{
    auto& p = const_cast<korva::db::Dataset&>(Q_Parametros);
    // The generic order tab is used only when the parameter is exactly 1. A closed or empty
    // Q_Parametros means no generic tab.
    return p.active() && !p.isEmpty() && p.fieldByName(QStringLiteral("USA_ORDEM_PRODUCAO_GENERICA")).asInteger() == 1;
}

void TF_ProgramacaoOrdemProducao::abreEmpresaEParametros()
{
    Q_Empresa.close();
    Q_Empresa.open();
    // The "estoque_on_line" setting is true only when its value reads as 1.
    v_estoque_on_line = korva::module::LeConfiguracao(connection(), QStringLiteral("estoque_on_line")).toInt() == 1;
    // Read once, for the company of the first line; another line keeps them.
    Q_Parametros.close();
    // empresaSelecionada reads Q_Empresa's current record right after its open. The
    // Q_Empresa.first() call comes only after the parameters are read.
    Q_Parametros.param(QStringLiteral("CODIGO_EMPRESA")) = empresaSelecionada();
    Q_Parametros.open();
    Q_Empresa.first();
    Q_Funcionario.close();
    Q_Funcionario.open();
}

void TF_ProgramacaoOrdemProducao::FormShow()
{
    // The base form's show runs first. Then Q_Empresa and Q_Parametros are opened, and the tab
    // choice below depends on Q_Parametros.
    TF_EntryGrid5::FormShow();
    abreEmpresaEParametros();
    const int generica = PageControl1->indexOf(TabGenerica);
    // The generic tab is hidden, not removed, so indexOf still finds it for later tab checks.
    PageControl1->setTabVisible(generica, usaOrdemGenerica());
    PageControl1->setCurrentWidget(usaOrdemGenerica() ? TabGenerica : TabProgramada);
    const QDate hoje = korva::module::DataHoraServidor(connection()).date();
    for (auto* d : {cxDatePeriodo, edtDataInicio, edtDataFinal})
        d->setDate(hoje);
    B_LocalizaClick();
    setarCaptionBotaoFechar(b_fechar);
    if (!linhaIndustrializada())
        b_fechar->hide();
    const bool consumo = korva::module::LeConfiguracao(connection(), QStringLiteral("GERAR_CONSUMO_TEORICO")).toInt() == 1;
    SpeedButton1->setVisible(consumo);
    SpeedButton1->setEnabled(consumo);
    AjustaQntdTurnos();
    // AceitaMotivo starts false on each show. Ativacao sets it when it switches an order's input
    // or output.
    AceitaMotivo = false;
}

void TF_ProgramacaoOrdemProducao::preparaParametrosLista()
{
    // Concluída gives "C", Pausa gives "P", and any other state (Ativa) gives "A".
    const char* situacao = rbConcluida->isChecked() ? "C" : rbPausa->isChecked() ? "P" : "A";
    MainTable.param(QStringLiteral("SITUACAO")) = QString::fromLatin1(situacao);
    MainTable.param(QStringLiteral("TIPO")) =
        PageControl1->currentWidget() == TabGenerica ? QStringLiteral("G") : QStringLiteral("P");
    // An industrialised line filters by the Período range. Any other line filters by the single
    // Data Base date.
    if (linhaIndustrializada()) {
        MainTable.param(QStringLiteral("DATA_INICIO")) = edtDataInicio->date();
        MainTable.param(QStringLiteral("DATA_FINAL")) = edtDataFinal->date();
    } else {
        MainTable.param(QStringLiteral("DATA_BASE")) = cxDatePeriodo->date();
    }
    MainTable.param(QStringLiteral("ID_LINHA_PRODUCAO")) = linhaSelecionada();
}

void TF_ProgramacaoOrdemProducao::B_LocalizaClick()
{
    TF_EntryGrid5::B_LocalizaClick();
    // vAbrindoQuery stays true from here to the end of the method, covering the close, the reopen
    // and the tab changes.
    vAbrindoQuery = true;
    // checkBrowseMode is called before the close, so the dataset is in browse mode when it closes.
    MainTable.checkBrowseMode();
    MainTable.close();
    preparaParametrosLista();
    MainTable.open();
    if (!linhaIndustrializada())
        DBPlanner2->ReposicionarCalendario(cxDatePeriodo->date());
    setarCaptionBotaoFechar(b_fechar);
    mostraAbasDaLinha();
    PageControl1->setTabVisible(PageControl1->indexOf(TabProducaoEncomenda),
                                Q_Empresa.active() && !Q_Empresa.isEmpty()
                                    && Q_Empresa.fieldByName(QStringLiteral("UTILIZA_PRODUCAO_ENCOMENDA")).asInteger() == 1);
    // mostraAbasDaLinha has already switched to the tab for the line. The release button therefore
    // follows the tab that is actually shown.
    btnLiberarOP->setVisible(PageControl1->currentWidget() == TabIndustrializados);
    vAbrindoQuery = false;
}

void TF_ProgramacaoOrdemProducao::mostraAbasDaLinha()
{
    const bool industrializada = linhaIndustrializada();
    const bool generica = PageControl1->currentWidget() == TabGenerica;
    PageControl1->setTabVisible(PageControl1->indexOf(TabProgramada), !industrializada);
    PageControl1->setTabVisible(PageControl1->indexOf(TabIndustrializados), industrializada);
    // While the generic tab is current it stays current. Otherwise the tab for the line's kind is
    // brought forward.
    if (!generica)
        PageControl1->setCurrentWidget(industrializada ? TabIndustrializados : TabProgramada);
    for (auto* b : {B_Encerrar, B_Insumos, b_fechar})
        b->setVisible(industrializada);
    // The week source is active only for a line that is not industrialised, matching the visible
    // programmed tab.
    DBWeekSource1->setActive(!industrializada);
    if (!industrializada)
        return;
    cxGrid2DBBandedTableView1->expandAll();
    const bool turnos = Q_Empresa.fieldByName(QStringLiteral("UTILIZA_TURNO_PRODUCAO")).asInteger() == 1;
    auto* modelo = cxGrid2DBBandedTableView1->groupedModel();
    for (const char* t : {"TURNO1", "TURNO2", "TURNO3", "TURNO4"}) {
        const int c = modelo->columnFromSource(cxGrid2DBBandedTableView1->datasetModel()->columnOf(QLatin1String(t)));
        // All four shift columns are hidden when the company does not use production shifts. When
        // it does, this loop leaves their visibility to AjustaQntdTurnos.
        if (!turnos)
            cxGrid2DBBandedTableView1->setColumnHidden(c, true);
    }
    habilitaBotoesDaLinha();
}

void TF_ProgramacaoOrdemProducao::habilitaBotoesDaLinha()
{
    // Buttons for a single order are enabled only when the current row exists and is not a mother
    // row (TABELA_MAE 0).
    const bool ordem = MainTable.active() && !MainTable.isEmpty()
                       && MainTable.fieldByName(QStringLiteral("TABELA_MAE")).asInteger() == 0;
    for (auto* b : {B_Insumos, B_Encerrar, b_fechar, btnLiberarOP})
        b->setEnabled(ordem);
}

void TF_ProgramacaoOrdemProducao::AjustaQntdTurnos()
{
    auto* grade = cxGrid2DBBandedTableView1;
    auto colunaTurno = [grade](int n) {
        return grade->groupedModel()->columnFromSource(
            grade->datasetModel()->columnOf(QStringLiteral("TURNO%1").arg(n)));
    };
    // All four shift columns are hidden first. Only the shifts that exist are shown again.
    for (int n = 1; n <= 4; ++n)
        grade->setColumnHidden(colunaTurno(n), true);
    korva::db::Dataset q(&connection(), QStringLiteral("Q_Turnos"));
    q.setSql(QStringLiteral("SELECT T.ID_TURNO_PRODUCAO FROM KORVA_PCP.TURNO_PRODUCAO T ORDER BY T.ID_TURNO_PRODUCAO"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        const int n = q.field(0).asInteger();
        // Only IDs 1 to 4 map to columns. For example, rows 1 and 2 show the first two shifts and
        // keep 3 and 4 hidden. An ID of 5 or more changes nothing.
        if (n >= 1 && n <= 4)
            grade->setColumnHidden(colunaTurno(n), false);
    }
}

void TF_ProgramacaoOrdemProducao::MainTableAfterOpen()
{
    // The display formats (",0", ",0.000") belong to the grid columns.
    if (cxGrid2DBBandedTableView1)
        cxGrid2DBBandedTableView1->expandAll();
    // A reload reads every SELECIONADO as 0: no order is selected any more.
    esvaziaSelecao();
}

void TF_ProgramacaoOrdemProducao::MainTableAfterScroll()
{
    // Nothing changes on a closed or empty list; the buttons keep their last state.
    if (!MainTable.active() || MainTable.isEmpty())
        return;
    const bool mae = MainTable.fieldByName(QStringLiteral("TABELA_MAE")).asInteger() != 0;
    // With orders selected the button speaks for the first of them.
    atualizaCaptionLiberacao();
    for (auto* b : {b_copiar, B_Print, B_Insumos, B_Encerrar, b_fechar, btnLiberarOP})
        b->setEnabled(!mae);
}

