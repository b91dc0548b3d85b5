/*
 * Builds one small screen on each base form, adding only widgets, SQL and hooks to what the base
 * provides. TF_DemoListaMae shows korva_pcp.tabela_pcp_mae through MainTable and a read-only grid,
 * with update, insert and delete SQL and a sequence-assigned key on new rows. Its New, Alter and
 * Delete buttons pass MainTable to the one TF_DemoMae it owns. TF_DemoMae edits through DBEdits
 * bound to the list's DataSource, and on FormShow reopens Q_Ordens for the current mother's id to
 * fill its grid of child orders. TF_DemoAviso and TF_DemoDialogo only lay out a label, or three
 * edits and a memo.
 */
#include "tests/framework/demo_screens.h"

#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "module/rotinas.h"

#include <QFormLayout>
#include <QVBoxLayout>

using namespace korva::framework;

TF_DemoAviso::TF_DemoAviso(QWidget* parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_DemoAviso"));
    L_Aviso = new QLabel(QStringLiteral("Ordens do dia liberadas para a produção."), clientArea());
    // A layout given clientArea as parent installs itself there, so the label fills the base
    // form's content area.
    auto* layout = new QVBoxLayout(clientArea());
    layout->addWidget(L_Aviso);
    resize(360, 120);
}

TF_DemoDialogo::TF_DemoDialogo(QWidget* parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_DemoDialogo"));
    setWindowTitle(QStringLiteral("Motivo"));
    auto* layout = new QFormLayout(clientArea());
    edtCodigo = new QLineEdit(clientArea());
    edtNome = new QLineEdit(clientArea());
    memObservacao = new QPlainTextEdit(clientArea());
    edtFim = new QLineEdit(clientArea());
    layout->addRow(QStringLiteral("Código"), edtCodigo);
    layout->addRow(QStringLiteral("Motivo"), edtNome);
    layout->addRow(QStringLiteral("Observação"), memObservacao);
    layout->addRow(QStringLiteral("Usuário"), edtFim);
    resize(380, 240);
}

TF_DemoMae::TF_DemoMae(DataSource* mae, QWidget* parent)
    : TF_DetailGrid5(parent), Q_Ordens(nullptr, QStringLiteral("Q_Ordens"))
{
    setObjectName(QStringLiteral("F_DemoMae"));
    setWindowTitle(QStringLiteral("Ordem Mãe"));
    // Bound to the DataSource passed in by the list, so these edits show and change the list's
    // current row rather than a query of their own.
    DBEditDescricao = new DBEdit(mae, QStringLiteral("DESCRICAO"), clientArea());
    DBEditDescricao->setObjectName(QStringLiteral("DBEditDescricao"));
    DBEditFamilia = new DBEdit(mae, QStringLiteral("ID_FAMILIA"), clientArea());
    DBEditFamilia->setObjectName(QStringLiteral("DBEditFamilia"));
    // Only prepared here; the parameter is filled and the query opened in FormShow.
    Q_Ordens.setSql(QStringLiteral("select id_tabela_pcp, situacao, data_programacao from korva_pcp.tabela_pcp"
                                   " where id_tabela_pcp_mae = :ID_TABELA_PCP_MAE"));
    DS_Ordens = new DataSource(&Q_Ordens, this);
    GridOrdens = new DBGrid(clientArea());
    GridOrdens->setObjectName(QStringLiteral("GridOrdens"));
    // Each column gives field, title and optionally a width, here 90 for the date.
    GridOrdens->setDatasetModel(new DatasetModel(DS_Ordens, {{"ID_TABELA_PCP", "OP"}, {"SITUACAO", "Situação"},
                                                             {"DATA_PROGRAMACAO", "Data", 90}}, GridOrdens));
    associaMenuGrade(GridOrdens);
    // Counts each trigger of the base form's Adiciona1 action in adicionados.
    connect(Adiciona1, &QAction::triggered, this, [this] { ++adicionados; });

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Descrição"), DBEditDescricao);
    campos->addRow(QStringLiteral("Família"), DBEditFamilia);
    auto* layout = new QVBoxLayout(clientArea());
    layout->addLayout(campos);
    layout->addWidget(GridOrdens);
    resize(420, 260);
}

void TF_DemoMae::FormShow()
{
    // Closed first so setting the parameter and reopening fetches the orders of the row current at
    // this show.
    Q_Ordens.close();
    Q_Ordens.setConnection(&connection());
    Q_Ordens.param(QStringLiteral("ID_TABELA_PCP_MAE")) = MainTable->fieldByName(QStringLiteral("ID_TABELA_PCP_MAE")).value();
    Q_Ordens.open();
    // Called after the reopen, so the base's show handling runs with the child rows already
    // loaded.
    TF_DetailGrid5::FormShow();
}

TF_DemoListaMae::TF_DemoListaMae(QWidget* parent) : TF_EntryGrid5(parent)
{
    setObjectName(QStringLiteral("F_DemoListaMae"));
    setWindowTitle(QStringLiteral("Ordens Mãe"));
    // The creation date is aliased with a quoted name; the grid below refers to that field as
    // CRIAÇÃO.
    MainTable.setSql(QStringLiteral("select m.id_tabela_pcp_mae, m.descricao, m.id_familia,"
                                    " m.data_criacao \"Criação\"\n"
                                    "  from korva_pcp.tabela_pcp_mae m\n"
                                    "/* Clausula ORDER BY */\n"
                                    " order by m.id_tabela_pcp_mae"));
    // Update and delete find the row by :OLD_ID_TABELA_PCP_MAE, while the insert sets data_criacao
    // from the server clock rather than from the screen.
    UPD_MainTable.modifySql = QStringLiteral(
        "update korva_pcp.tabela_pcp_mae set descricao = :DESCRICAO, id_familia = :ID_FAMILIA"
        " where id_tabela_pcp_mae = :OLD_ID_TABELA_PCP_MAE");
    UPD_MainTable.insertSql = QStringLiteral(
        "insert into korva_pcp.tabela_pcp_mae (id_tabela_pcp_mae, descricao, id_familia, data_criacao)"
        " values (:ID_TABELA_PCP_MAE, :DESCRICAO, :ID_FAMILIA, localtimestamp(0))");
    UPD_MainTable.deleteSql = QStringLiteral(
        "delete from korva_pcp.tabela_pcp_mae where id_tabela_pcp_mae = :OLD_ID_TABELA_PCP_MAE");
    // Each new record takes its key from the sequence on the dataset's own connection, giving the
    // insert SQL its :ID_TABELA_PCP_MAE.
    MainTable.events.onNewRecord = [](korva::db::Dataset& ds) {
        ds.fieldByName(QStringLiteral("ID_TABELA_PCP_MAE"))
            .setValue(korva::module::ProximoValorSequencia(*ds.connection(), QStringLiteral("korva_pcp.sq_tabela_pcp_mae")));
    };

    GridMae = new DBGrid(clientArea());
    GridMae->setObjectName(QStringLiteral("GridMae"));
    // The list is read-only; editing happens on F_DemoMae.
    GridMae->setReadOnly(true);
    GridMae->setDatasetModel(new DatasetModel(DS_MainTable, {{"ID_TABELA_PCP_MAE", "Código", 60},
                                                             {"DESCRICAO", "Descrição", 180},
                                                             {"CRIAÇÃO", "Criação", 120}}, GridMae));
    // Hands the grid to the base form through its Grid member.
    Grid = GridMae;
    // Lets clicking a column title change the sort order of MainTable.
    ordenaPeloTitulo(GridMae, MainTable);
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(GridMae);
    // Created once and bound to DS_MainTable, so its edits follow whichever row the list points
    // at.
    F_DemoMae = new TF_DemoMae(DS_MainTable, this);
    resize(640, 300);
}

void TF_DemoListaMae::B_NovoClick()
{
    // The new row is started on MainTable by the detail screen, not by the list.
    F_DemoMae->NovoRegistro(MainTable);
}

void TF_DemoListaMae::B_AlteraClick()
{
    F_DemoMae->AlteraRegistro(MainTable);
}

void TF_DemoListaMae::B_ExcluiClick()
{
    F_DemoMae->ExcluiRegistro(MainTable);
}
