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
    std::vector<QVariantList> chavesNaOrdemDaGrade() const;
    // Each row of the industrialised grid, in display order, found by its
    // key, given its new selection value and posted.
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

    TDataModule_Library& dataModule_;
};
