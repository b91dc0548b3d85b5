#pragma once

#include "framework/C_EntryGrid5.h"

#include <functional>
#include <vector>

class QDateEdit;
class QLabel;
class QRadioButton;
class QTabWidget;
class TDataModule_Library;

namespace korva::framework {
class DBGrid;
class DBGroupedGrid;
class DBLookupComboBox;
class DataSource;
class DatasetModel;
} // namespace korva::framework
namespace korva::scheduling {
class WeekPlanner;
class DBWeekSource;
class DetalheProgramacao;
class DetalheMae;
class Ativacao;
} // namespace korva::scheduling
class QAbstractButton;

// The scheduling screen: the orders of one production line, generic ones in
// a grid, scheduled ones on the week planner, industrialised ones in a
// banded grid over a period. Its statements run on the data module's
// Database1.
class TF_ProgramacaoOrdemProducao : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_ProgramacaoOrdemProducao(TDataModule_Library& dataModule, QWidget* parent = nullptr);
    ~TF_ProgramacaoOrdemProducao() override;

    korva::db::Dataset Q_Empresa;
    korva::db::Dataset Q_Parametros;
    korva::db::Dataset Q_Funcionario;
    korva::db::Dataset Q_TabelaMae;
    // Latest closing of an order (parameter ID_TABELA_PCP).
    korva::db::Dataset Q_StatusEncerramentoParcial;
    korva::db::UpdateObject UPD_TabelaMae;
    korva::framework::DataSource* DS_Empresa;
    korva::framework::DataSource* DS_TabelaMae;

    QToolButton* b_copiar;
    QToolButton* btnOPMae;
    QToolButton* B_Encerrar;
    QToolButton* B_Insumos;
    QToolButton* b_fechar;
    QToolButton* SpeedButton1;
    QToolButton* btnLiberarOP;
    QAction* Localiza1;

    korva::framework::DBLookupComboBox* DBLookupComboBox1; // the line bar
    QTabWidget* PageControl1;
    QWidget* TabGenerica;
    QWidget* TabProgramada;
    QWidget* TabIndustrializados;
    QWidget* TabProducaoEncomenda;
    QRadioButton* rbAtiva;
    QRadioButton* rbConcluida;
    QRadioButton* rbPausa;
    korva::framework::DBGrid* cxGrid1DBTableView1;
    QDateEdit* cxDatePeriodo;
    korva::scheduling::WeekPlanner* DBPlanner2;
    korva::scheduling::DBWeekSource* DBWeekSource1;
    QDateEdit* edtDataInicio;
    QDateEdit* edtDataFinal;
    korva::framework::DBGroupedGrid* cxGrid2DBBandedTableView1;
    QToolButton* b_SelecionarTodos;
    QToolButton* b_DesmarcarTodos;
    QToolButton* b_InverterSelecao;

    // The record screens, created with this screen when their builders are
    // installed (see detalhe_programacao.h); null otherwise.
    korva::scheduling::DetalheProgramacao* F_ProgramacaoOrdemProducaoDetalhe = nullptr;
    korva::scheduling::DetalheMae* F_ProgramacaoOrdemProducaoDetalheMae = nullptr;

    bool vAbrindoQuery = false;
    bool v_estoque_on_line = false;
    bool AceitaMotivo = false;

    // Company and key of the line chosen in the line bar (0 without lines).
    double linhaSelecionada() const;
    double empresaSelecionada() const;
    bool linhaIndustrializada() const;
    // Whether the company works with generic orders (read once on showing).
    bool usaOrdemGenerica() const;

    // "&Fechar"/"&Reabrir" (partial variants on lines that close orders in
    // preparation) for the current order.
    void setarCaptionBotaoFechar(QAbstractButton* botao);

public slots:
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_LocalizaClick() override;
    void B_ExcluiClick() override;
    void btnOPMaeClick();
    void b_copiarClick();
    void DBPlanner2ItemMove(const QVariant& chave, const QDate& dia);
    void DBPlanner2ItemSelect();
    void SpeedButton1Click();
    void SelecionarOP(int valor);
    void InverterSelecaoOP();
    // --- industrialised grid: switching the input and output sides
    // The "Ent" and "Saí" boxes of the industrialised grid, once the grid
    // has put the new value into the row (shown, not written): the selected
    // orders' side is switched through the production history, or the
    // click is undone.
    void cxGrid2DBBandedTableView1Column6PropertiesEditValueChanged();
    void cxGrid2DBBandedTableView1Column7PropertiesEditValueChanged();
    friend class korva::scheduling::Ativacao;
    // --- industrialised grid: switching the input and output sides: end

    // --- industrialised grid: selection, shifts, release, inputs
    // The grid's boxes as the grid hands them over (see escreveCelulaDaGrade):
    // the new value is already shown in the current row, never written by
    // the list's update statement.
    void cxGrid2DBBandedTableView1SELECIONADOPropertiesEditValueChanged();
    void cxGrid2DBBandedTableView1TURNO1PropertiesEditValueChanged();
    void cxGrid2DBBandedTableView1TURNO2PropertiesEditValueChanged();
    void cxGrid2DBBandedTableView1TURNO3PropertiesEditValueChanged();
    void cxGrid2DBBandedTableView1TURNO4PropertiesEditValueChanged();
    void cxGrid2DBBandedTableView1FocusedRecordChanged();
    // Releases or takes back every selected order, by btnLiberarOP's caption,
    // after a permitted user's login.
    void btnLiberarOPClick();
    // Finalising the consumption of inputs of the current order.
    void B_InsumosClick();

public:
    // The selected orders in the order they were selected (display order
    // after "Selecionar Todos" and "Inverter Seleção"), and at the same
    // positions the release caption each one asks of btnLiberarOP.
    QList<double> ListaOPSelecionadas;
    QStringList ListaCaptionLiberacao;

private:
    // Takes over the grid's writes: a box changes the row as shown only,
    // then its handler decides what reaches the database.
    bool escreveCelulaDaGrade(int row, int column, const QVariant& valor);
    // Whether the order boxes (sides and shifts) of a dataset row are open:
    // an order, not a mother row, not yet closed.
    bool caixaDaOrdemEditavel(int row) const;
    // The dataset rows of the grid as the planner sees them, group by group.
    std::vector<int> linhasNaOrdemDaGrade() const;
    bool linhaSelecionadaNaGrade(int row) const;
    void esvaziaSelecao();
    void refazSelecaoPelasCaixas();
    // Leaves a pending row edit of the grid without posting it: nothing the
    // grid shows is the list's to write.
    void saiDaEdicaoDaGrade();
    void atualizaCaptionLiberacao();
    void alteraTurno(int turno);
    void ligaGradeIndustrializados();
    // --- industrialised grid: selection, shifts, release, inputs: end

protected:
    void FormShow() override;

private:
    void criaBarraLinha(QWidget* area);
    void criaBotoesProgramacao();
    void criaAbas(QWidget* area);
    QWidget* criaAbaGenerica();
    QWidget* criaAbaProgramada();
    QWidget* criaAbaIndustrializados();
    void criaDatasets();
    void retranslateProgramacao();
    void ligaEventos();

    void abreEmpresaEParametros();
    void preparaParametrosLista();
    void mostraAbasDaLinha();
    void AjustaQntdTurnos();
    void habilitaBotoesDaLinha();
    void MainTableAfterOpen();
    void MainTableAfterInsert();
    void MainTableBeforePost();
    void MainTableAfterPost();
    void MainTableAfterScroll();
    void Q_TabelaMaeNewRecord();
    void Q_TabelaMaeBeforeDelete();
    void DS_MainTableStateChange();
    // Each order row of the industrialised grid, in display order, given its
    // new selection value as shown only; the lists follow the boxes.
    void marcaSelecao(const std::function<QVariant(const QVariant&)>& novoValor);
    // The order of the planner's selected item; 0 without one.
    double ordemDoPlanejador() const;
    void gravaSelecionadasParaCopia();
    void postaEGrava(korva::db::Dataset& dataset);
    // The current row of the list is a mother order.
    bool linhaMae();
    void criaDetalhes();
    void liberaDetalhes();
    bool detalheVisivel() const;
    // Reads the list again with the same parameters, as after an edit.
    void recarregaMainTable();

    // Steps of MainTableBeforePost.
    void conferirFamilia();
    void conferirLinha();
    void conferirData();
    void conferirLoteAbate();
    void conferirRecepcao();

    // Tells the subscribed outside systems that the order was closed ("I")
    // or reopened ("D"), inside the transaction that did it; raises when one
    // of them did not accept, so the caller rolls back.
    void EnviaWebhooks(const QString& idTabelaPcp, const QString& operacao, const QString& operacaoOrdem);

    TDataModule_Library& dataModule_;
};
