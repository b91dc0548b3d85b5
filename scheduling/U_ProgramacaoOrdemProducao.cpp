/*
 * Builds the production scheduling screen: its datasets on the data module's Database1, the extra
 * toolbar buttons, a line-selection bar and the four order tabs. The constructor's call order
 * matters. The datasets and DS_Empresa must exist before the line bar's combo box is bound to
 * them. The buttons and Localiza1 must exist before retranslateProgramacao dereferences them. The
 * vertical layout on clientArea must exist before the bar and tabs cast area->layout() to
 * QVBoxLayout.
 */
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include "framework/dataaware.h"
#include "framework/dbcontrols.h"
#include "framework/forms_toolbar.h"
#include "module/U_DataModule_Library.h"
#include "module/errors.h"
#include "scheduling/planner/dbweeksource.h"
#include "scheduling/planner/weekplanner.h"
#include "scheduling/programacao_sql.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::framework;
using korva::module::guardSlot;
namespace sql = korva::scheduling::programacao;

// The five auxiliary datasets start with no connection and only an object name; criaDatasets
// attaches them to Database1.
TF_ProgramacaoOrdemProducao::TF_ProgramacaoOrdemProducao(TDataModule_Library& dataModule, QWidget* parent)
    : TF_EntryGrid5(parent), Q_Empresa(nullptr, QStringLiteral("Q_Empresa")),
      Q_Parametros(nullptr, QStringLiteral("Q_Parametros")), Q_Funcionario(nullptr, QStringLiteral("Q_Funcionario")),
      Q_TabelaMae(nullptr, QStringLiteral("Q_TabelaMae")),
      Q_StatusEncerramentoParcial(nullptr, QStringLiteral("Q_StatusEncerramentoParcial")), dataModule_(dataModule)
{
    setObjectName(QStringLiteral("F_ProgramacaoOrdemProducao"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1024, 700);
    setConnection(&dataModule_.Database1.connection());
    criaDatasets();
    criaBotoesProgramacao();
    // Both criaBarraLinha and criaAbas static_cast area->layout() to QVBoxLayout, so this must
    // stay a QVBoxLayout and be created first.
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(4, 4, 4, 4);
    criaBarraLinha(clientArea());
    criaAbas(clientArea());
    retranslateProgramacao();
    ligaEventos();
    criaDetalhes();
}

TF_ProgramacaoOrdemProducao::~TF_ProgramacaoOrdemProducao()
{
    // Details are released first, then the week source is switched off, so nothing is left reading
    // MainTable when its rows go.
    liberaDetalhes();
    // The planner and grids watch MainTable; they go before its rows do.
    DBWeekSource1->setActive(false);
}

void TF_ProgramacaoOrdemProducao::criaDatasets()
{
    auto* c = &dataModule_.Database1.connection();
    for (auto* ds : {&Q_Empresa, &Q_Parametros, &Q_Funcionario, &Q_TabelaMae, &Q_StatusEncerramentoParcial})
        ds->setConnection(c);
    Q_Empresa.setSql(sql::sqlEmpresa());
    Q_Parametros.setSql(sql::sqlParametros());
    Q_Funcionario.setSql(sql::sqlFuncionario());
    Q_TabelaMae.setSql(sql::sqlTabelaMae());
    Q_StatusEncerramentoParcial.setSql(sql::sqlStatusEncerramentoParcial());
    UPD_TabelaMae = sql::updTabelaMae();
    // Edits to Q_TabelaMae are held by the dataset and written only through UPD_TabelaMae when
    // applied.
    Q_TabelaMae.setCachedUpdates(true);
    Q_TabelaMae.setUpdateObject(&UPD_TabelaMae);
    MainTable.setSql(sql::sqlMainTable());
    UPD_MainTable = sql::updMainTable();
    // Each of these six MainTable parameters is given a null value here and stays null until it is
    // assigned.
    for (const char* p : {"TIPO", "SITUACAO", "ID_LINHA_PRODUCAO", "DATA_BASE", "DATA_INICIO", "DATA_FINAL"})
        MainTable.param(QLatin1String(p)) = QVariant();
    // The data sources are parented to the screen and deleted with it; the datasets they wrap are
    // members.
    DS_Empresa = new DataSource(&Q_Empresa, this);
    DS_TabelaMae = new DataSource(&Q_TabelaMae, this);
}

void TF_ProgramacaoOrdemProducao::criaBotoesProgramacao()
{
    // After the list buttons, in the order the planners know them.
    int tag = 8;
    auto botao = [this, &tag](const char* nome) { return criaBotao(ToolBar1, QLatin1String(nome), tag++); };
    b_copiar = botao("b_copiar");
    btnOPMae = botao("btnOPMae");
    B_Encerrar = botao("B_Encerrar");
    B_Insumos = botao("B_Insumos");
    b_fechar = botao("b_fechar");
    SpeedButton1 = botao("SpeedButton1");
    SpeedButton1->setEnabled(false);
    btnLiberarOP = botao("btnLiberarOP");
    btnLiberarOP->hide();
    // The locate action sits in PopupMenu1, is tied to B_Localiza and is reached with F9.
    Localiza1 = criaItemMenu(PopupMenu1, this, QStringLiteral("Localiza1"), B_Localiza, {QKeySequence(Qt::Key_F9)});
    // Here only these three buttons get click handlers, each run inside guardSlot.
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { guardSlot([this] { SpeedButton1Click(); }); });
    connect(btnOPMae, &QToolButton::clicked, this, [this] { guardSlot([this] { btnOPMaeClick(); }); });
    connect(b_copiar, &QToolButton::clicked, this, [this] { guardSlot([this] { b_copiarClick(); }); });
}

void TF_ProgramacaoOrdemProducao::criaBarraLinha(QWidget* area)
{
    auto* barra = new QWidget(area);
    barra->setObjectName(QStringLiteral("Panel_Linha"));
    auto* h = new QHBoxLayout(barra);
    h->setContentsMargins(0, 0, 0, 0);
    auto* rotulo = new QLabel(QStringLiteral("Linha Produção"), barra);
    rotulo->setObjectName(QStringLiteral("Label_Linha"));
    DBLookupComboBox1 = new DBLookupComboBox(barra);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setListSource(DS_Empresa);
    DBLookupComboBox1->setKeyField(QStringLiteral("ID_LINHA_PRODUCAO"));
    DBLookupComboBox1->setListField(QStringLiteral("DESCRICAO"));
    DBLookupComboBox1->setMinimumWidth(320);
    h->addWidget(rotulo);
    h->addWidget(DBLookupComboBox1);
    h->addStretch(1);
    // This cast relies on the constructor having given the area a QVBoxLayout.
    static_cast<QVBoxLayout*>(area->layout())->addWidget(barra);
}

void TF_ProgramacaoOrdemProducao::criaAbas(QWidget* area)
{
    PageControl1 = new QTabWidget(area);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TabGenerica = criaAbaGenerica();
    TabProgramada = criaAbaProgramada();
    TabIndustrializados = criaAbaIndustrializados();
    // Unlike the other three tabs, this one gets a plain empty widget rather than a builder.
    TabProducaoEncomenda = new QWidget;
    TabProducaoEncomenda->setObjectName(QStringLiteral("TabProducaoEncomenda"));
    // The insertion order fixes the tab indexes, from 0 for Genéricas to 3 for Produção por
    // encomenda.
    PageControl1->addTab(TabGenerica, QStringLiteral("Genéricas"));
    PageControl1->addTab(TabProgramada, QStringLiteral("Programadas"));
    PageControl1->addTab(TabIndustrializados, QStringLiteral("Industrializados"));
    PageControl1->addTab(TabProducaoEncomenda, QStringLiteral("Produção por encomenda"));
    // Stretch factor 1 lets the tabs take the remaining height, while the line bar keeps its
    // natural height.
    static_cast<QVBoxLayout*>(area->layout())->addWidget(PageControl1, 1);
}

void TF_ProgramacaoOrdemProducao::retranslateProgramacao()
{
    setWindowTitle(QStringLiteral("Programação de Produção"));
    // Pairs each button with its caption and tooltip; an empty tooltip clears any earlier one.
    const struct {
        QToolButton* botao;
        const char *texto, *dica;
    } textos[] = {
        {b_copiar, "C&opiar", "Copiar uma O.P."},
        {btnOPMae, "N&ova OP Mãe", ""},
        {B_Encerrar, "Encerrar", "Encerrar/Reativar Produção"},
        {B_Insumos, "Insumos", "Finalizar o Consumo de Insumos"},
        {b_fechar, "&Fechar", "Fechar Ordem de Produção"},
        {SpeedButton1, "&Gerar Consumo", ""},
        {btnLiberarOP, "&Liberar OP", "Liberar a OP para a Produção"},
    };
    for (const auto& t : textos) {
        // The literals hold accented text in the source's UTF-8, so they are decoded as UTF-8; "&"
        // marks the mnemonic letter.
        t.botao->setText(QString::fromUtf8(t.texto));
        t.botao->setToolTip(QString::fromUtf8(t.dica));
    }
    Localiza1->setText(QStringLiteral("&Localiza"));
}
