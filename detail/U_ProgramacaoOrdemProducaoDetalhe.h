#pragma once

#include "db/dataset.h"
#include "framework/C_DetailGrid5.h"
#include "scheduling/detalhe_programacao.h"

#include <QVariant>

#include <memory>
#include <optional>

class QGroupBox;
class QLabel;
class QSplitter;
class QTabWidget;
class QToolButton;
class TF_ProgramacaoOrdemProducao;
class TF_ProgramacaoOrdemProducaoDetalheInsumos;
class TF_ProgramacaoOrdemProducaoDetalheItem;

namespace korva::framework {
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBGroupedGrid;
class DBLookupComboBox;
class DBMemo;
class DBRadioGroup;
class DataSource;
} // namespace korva::framework

namespace korva::detail {
enum class Aba;
}

// The detail of one production order: its header (the scheduling screen's
// current order, edited in place), items, raw material, inputs, closings,
// external processing and cut mixes. Created once by the scheduling screen
// and shown modally for each order through the record-screen protocol; every
// showing recomputes what the order allows from its header.
class TF_ProgramacaoOrdemProducaoDetalhe : public TF_DetailGrid5, public korva::scheduling::DetalheProgramacao {
    Q_OBJECT
public:
    explicit TF_ProgramacaoOrdemProducaoDetalhe(TF_ProgramacaoOrdemProducao& programacao);
    ~TF_ProgramacaoOrdemProducaoDetalhe() override;

    // What the scheduling screen asks of it.
    TF_DetailGrid5& formulario() override { return *this; }
    void habilitaOperacao(bool habilitada) override;
    void defineSituacaoAtual(const QString& situacao) override;
    void bloqueiaLinha(bool bloqueada) override;
    // Releases the order to the shop floor, or takes it back, as the
    // button's caption says. From the scheduling grid (Sender its
    // btnLiberarOP) nothing is asked, no login is proven and the header is
    // not saved first; the checks of the order still apply.
    void B_LiberarProgramacaoClick(QObject* Sender) override;
    // The release button's caption and hint from the header's flag.
    void aplicaLiberacao() override;

    // Keeps the order's situation as the scheduling screen hands it over.
    void AlteraRegistro(korva::db::Dataset& MTable) override;

    // --- datasets
    korva::db::Dataset Q_Linha, Q_Parametros, Q_ParametroMateriais, Q_Status;
    korva::db::Dataset Q_MateriaPrima, Q_MateriaPrimaManual, Q_ItemTabelaPCP;
    korva::db::Dataset Q_Insumos, Q_TabelaPcpEncerramento, Q_Encerramento;
    korva::db::Dataset Q_Remessa, Q_RemessaItens, Q_Retorno, Q_RetornoItens, Q_MixCorte;
    korva::db::Dataset Q_TipoRetorno, Q_TipoCusto, Q_TurnoProducao, Q_EspecieEmbalagem;
    korva::db::Dataset Q_EscalaAbate;
    korva::db::Dataset Q_FechamentoAutomatico, Q_FechamentoManual, Q_MPConsumida, Q_PesadaSaidaDesossa;
    korva::db::UpdateObject Upd_MateriaPrima, Upd_MateriaPrimaManual, Upd_ItemTabelaPCP, upd_Insumos;
    korva::db::UpdateObject upd_FechamentoManual, upd_Remessa, upd_Retorno, upd_RetornoItens, UpdateSQLMixCorte;
    korva::db::UpdateObject updEncerramento;
    korva::framework::DataSource *DS_ItemTabelaPCP, *DS_MateriaPrima, *DS_MateriaPrimaManual, *DS_Insumos;
    korva::framework::DataSource *DS_TabelaPcpEncerramento, *DS_EscalaAbate, *DS_Status;
    korva::framework::DataSource *DS_FechamentoAutomatico, *DS_FechamentoManual, *DS_MPConsumida;
    korva::framework::DataSource *DS_Remessa, *DS_RemessaItens, *DS_Retorno, *DS_RetornoItens, *DS_MixCorte;

    // --- toolbar
    QToolButton *B_Pausar, *B_Fechar, *b_encerrarOpTendal, *B_LiberarProgramacao;

    // --- above the tabs, top to bottom
    QWidget* PanelLoteAbate;
    korva::framework::DBCheckBox* DBCheckBoxObrigatorioLoteAbate;
    QWidget* PanelTurno;
    korva::framework::DBCheckBox *chkTurno1, *chkTurno2, *chkTurno3, *chkTurno4;
    QWidget* PanelRecepcao;
    korva::framework::DBEdit *DBEditRecepcaoProdiuto, *DBEditNomeFornecedor;
    QToolButton* b_pesquisarecepcao;
    QWidget* PanelCabecalho;
    korva::framework::DBEdit *DBEditOrdem, *DBEditAbertura;
    korva::framework::DBDateEdit* edtDataProgramacao;
    korva::framework::DBEdit *DBEdit4, *DBEdit5, *DBEdit1, *DBEditDescricaoFamilia, *DBEdit6, *DBEditDescricaoLinha;
    QLabel *lblPrioridade, *lblJustificativa, *lblCor;
    QToolButton *b_familia, *b_linha;
    korva::framework::DBRadioGroup* cxDBRadioGroup1;
    korva::framework::DBMemo* DBMemo1;
    korva::framework::DBEdit *DBEditEncerramento, *DBEditFechamento, *DBEditUsuarioFechamento;

    // --- tabs
    QTabWidget* PageControl1;
    QWidget *TabMixCorte, *TabItensProduzir, *TabMateriaPrima, *TabEscalaAbate, *tbInsumos, *tbOutrosInsumosConjunto,
        *tbFechamento, *tb_BeneficiamentoEx, *TabSobra;
    // Items.
    korva::framework::DBGroupedGrid* cxGrid1DBBandedTableView1;
    QToolButton *b_addItem, *b_modificaItem, *b_excluiItem, *btnAlterarTara, *b_imprime_etiqueta;
    QToolButton *btnSelecionarTodos, *btnDesmarcarTodos, *btnInverterSelecao;
    // Raw material, its manual weighings, leftovers.
    korva::framework::DBGroupedGrid *cxGridMateriaPrima, *cxGridSobra;
    QToolButton *b_addMateria, *b_modificaMateria, *b_excluiMateria, *B_AtualizaMateriaPrima;
    QWidget* PanelAtualizaMateriaPrima;
    QGroupBox* GroupMateriaPrimaManual;
    korva::framework::DBGrid* cxGridMateriaPrimaManual;
    QToolButton *btnAdicionaMateriaPrimaManual, *btnExcluiMateriaPrimaManual;
    QToolButton *btnAdicionaSobra, *btnAlteraSobra, *btnExcluiSobra;
    // Slaughter schedule.
    korva::framework::DBGrid* cxGridEscalaAbate;
    // Inputs, and those of joint production.
    korva::framework::DBLookupComboBox *cmbSituacaoParcial, *cmbEncerramentoProdConjunta;
    QWidget *PanelSituacaoParcial, *PanelEncerramentoProdConjunta;
    korva::framework::DBGroupedGrid *cxGridDBTableView1, *cxGridInsumosConjunto;
    QToolButton *b_AtualizaInsumos, *b_adicionarInsumo, *b_excluirInsumo;
    QToolButton *b_AtualizaInsumosConjunto, *b_adicionarInsumoConjunto, *b_excluirInsumoConjunto;
    // The add/delete buttons of each inputs tab, and where a tab says why it
    // has no inputs to show.
    QWidget *PanelInsumos, *PanelInsumosConjunto;
    QLabel *lblMensagemInsumos, *lblMensagemInsumosConjunto;
    // Closing.
    QToolButton *b_EncerrarFechamento, *SpeedButton2;
    QTabWidget* pgFechamento;
    QGroupBox *GroupManual, *GroupAutomatico;
    QSplitter* SplitterFechamento;
    korva::framework::DBGroupedGrid *cxTableViewFechamentoManual, *cxGridFechamentoAutomatico, *cxGridMPConsumida;
    // External processing.
    korva::framework::DBEdit *edtEntidadeTerceira, *DBEditNomeFantasia;
    QToolButton* btnEntidadeTerceira;
    korva::framework::DBGrid *cxGridDBTableView2, *cxGrid5DBTableView1;
    korva::framework::DBGroupedGrid *cxGridRemessaItens, *cxGridRetornoItens;
    QToolButton *SpeedButton1, *SpeedButton3, *SpeedButton5, *SpeedButton7;
    // Cut mixes.
    korva::framework::DBGrid* cxGridMixCorte;
    QToolButton *SpeedButton4, *SpeedButton6;

    // --- state
    double v_versao_controle_estoque = 0;
    bool habilitadoUE = false;
    QVariant vFormaEntradaPadrao;
    QString situacao_anterior;
    QString situacao_atual;
    QString sender_insert;
    QString sql_item_pcp;
    bool alterou_Item = false;
    double vid_linha_producao = 0;
    // On leaving: writes the header only when it still holds a change.
    void gravaCabecalhoRestante();
    // True while the screen is being prepared for an order: what it derives
    // then is shown, never written into an existing order.
    bool exibindo_ = false;
    int distribuiProducaoOrdemVenda = 0;
    // An item as it was when its last edit began, and whether the item being
    // posted is new; the sales order it makes for and that order's company.
    QVariant quantidade_anterior;
    QString Registro_Rotulo_Anterior;
    bool inserindo = false;
    double vIdOrdemVenda = 0;
    QString vEmpresaOrdemVenda;

    // --- operations other screens call
    // One shift flag ("TURNO1".."TURNO4") of every item and raw-material line
    // of the order vOP, written and committed at once, apart from the header.
    void AtualizaTurnoItens(const QString& vTurno, double vValor, double vOP);
    // Reopens a dataset on the record it stood on; any failure is ignored.
    void AtualizaMantendoPosicao(korva::db::Dataset& dataset);
    // Recomputes the order's inputs from the technical sheets (encerrando:
    // 1 while a closing runs) and reopens them. Commits nothing and catches
    // nothing: inside a save its failure undoes the save.
    void atualizaInsumos(int encerrando);
    // Whether the order idFicha makes the product; whether it already has
    // an input of the material for that product (no product counts as 0).
    bool verificaProdutoExisteFicha(const QVariant& sequencialProduto, double idFicha);
    bool verificaMaterialExisteFicha(const QVariant& sequencialProduto, double idFicha, const QVariant& codigoMaterial);
    // How much of its sales order the current item takes ("Programado") and
    // what is left ("A Programar"), counting the item as it is now.
    void AtualizaValoresItem();
    // The item quantities against the sales order's slaughter destination:
    // the current item against sales order p, or every item when p is 0.
    void validaDestinoOP(double pIdOrdemVenda);
    // One more than the highest production priority of the product among
    // the order's other items; 1 when none has one.
    int geraPrioridadeProducao(const QVariant& sequencialProduto, const QVariant& idItemTabelaPcp, double idTabelaPcp);
    // The item editor, made with the first item added or changed.
    TF_ProgramacaoOrdemProducaoDetalheItem& editorItem();
    // The closings dialog: the order's closings and what the dialog may ask
    // of this screen; it stays open until the planner leaves it.
    void mostraEncerramentos();
    struct EncerramentosDaOrdem encerramentosDaOrdem();
    // Whether a raw-material line of the order lacks its slaughter date.
    bool ValidaDataAbateMaterial(double idTabelaPcp);
    // Stops the release at the first item of an export line without a sales
    // order of its own or of the order.
    void ValidaOrdemVendaExportacao(double idTabelaPcp);

    // --- what the header allows
    void HabilitaBotoes();
    void VerificaSituacao();
    void VerificaReprocesso();
    // Raw material weighed by hand.
    // The manual weighing dialog, made with the first weighing added.
    class TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual& editorMateriaPrimaManual();
public slots:
    void btnAdicionaMateriaPrimaManualClick();
    void btnExcluiMateriaPrimaManualClick();
private:
    void ligaMateriaPrimaManual();
    korva::db::Field pesagem(const char* campo);
    void Q_MateriaPrimaManualAfterInsert();
    // A refusal shows its message and ends the post silently: nothing is written.
    void Q_MateriaPrimaManualBeforePost();
    struct ApagaEditorMateriaPrimaManual {
        void operator()(TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual* editor) const;
    };
    std::unique_ptr<TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual, ApagaEditorMateriaPrimaManual>
        editorMateriaPrimaManual_;
public:
    void HabilitaTabMateriaPrima();
    // Raw material rebuilt from the technical sheets.
    void B_AtualizaMateriaPrimaClick();
    void atualizaMateriaPrima();
    void ligaGeracaoMateriaPrima();
    void HabilitaTabEscala();
    void HabilitaTabInsumos();
    void HabilitaLoteAbateEtiqueta();
    void OrdenaAbas();
    void ExibeOperacao();
    void ExibeTurnoProducao();
    void AjustaQntdTurnos();
    void AtualizaTotalPeso();

public slots:
    void B_NovoClick() override;
    void B_GravaClick() override;
    void B_SairClick() override;
    void B_PausarClick();
    void PageControl1Change();
    // The header's fields.
    void DBEdit6Exit();
    void b_linhaClick();
    void DBEdit1Exit();
    void b_familiaClick();
    void cxDBRadioGroup1Exit();
    void edtDataProgramacaoExit();
    void DBEditRecepcaoProdiutoExit();
    void b_pesquisarecepcaoClick();
    void DBCheckBoxObrigatorioLoteAbateClick();
    void chkTurnoClick(int turno);
    // A shift cell of the items grid.
    void cxGrid1DBBandedTableView1TurnoEditValueChanged(int turno);
    // The items tab.
    void b_addItemClick();
    void b_modificaItemClick();
    void b_excluiItemClick();
    void btnAlterarTaraClick();
    // The sales-order cell of the items grid: its search (F3) and a typed value.
    void cxGrid1DBBandedTableView1ID_ORDEM_VENDAPropertiesButtonClick();
    void cxGrid1DBBandedTableView1ID_ORDEM_VENDAPropertiesValidate(const QVariant& valor);
    // The inputs tabs.
    void b_AtualizaInsumosClick();
    void b_adicionarInsumoClick();
    void b_excluirInsumoClick();
    void cmbSituacaoParcialCloseUp();
    void cmbSituacaoParcialExit();

protected:
    void FormShow() override;
    bool FormClose() override;

private:
    // Construction, by area.
    void criaDatasets();
    void ligaDatasets();
    void criaBarra();
    QWidget* criaPainelLoteAbate(QWidget* pai);
    QWidget* criaPainelTurno(QWidget* pai);
    QWidget* criaPainelRecepcao(QWidget* pai);
    QWidget* criaPainelCabecalho(QWidget* pai);
    void montaCabecalho();
    // The family and line rows go up into the priority's place when the
    // priority is hidden, so no blank row stays in the header.
    void posicionaFamiliaELinha(bool prioridade);
    QLabel *lblFamilia_ = nullptr, *lblLinha_ = nullptr;
    QLayout *familiaBusca_ = nullptr, *linhaBusca_ = nullptr;
    void criaAbas(QWidget* pai);
    QWidget* criaAbaMixCorte();
    QWidget* criaAbaItens();
    // Raw material and leftovers: commands, rules and their editor.
public:
    // Whether deboning weighings exist for the raw-material line; whether it
    // has slaughter lots linked; whether a sales order of an item of the
    // order has a slaughter destination that demands a slaughter date.
    bool existePesagemDesossa(const QVariant& idOrdemProducao);
    bool ExisteLoteAbateMateriaPrima(const QVariant& idOrdemProducao);
    bool ExigeDataAbate(double idTabelaPcp);
    // The raw-material editor, made with the first raw-material command.
    class TF_ProgramacaoOrdemProducaoDetalheMateria& editorMateria();
public slots:
    void b_addMateriaClick();
    void b_modificaMateriaClick();
    void b_excluiMateriaClick();
    void btnAdicionaSobraClick();
    void btnAlteraSobraClick();
    void btnExcluiSobraClick();
private:
    void ligaMateriaPrima();
    korva::db::Field materia(const char* campo);
    void adicionaMateria(bool sobra);
    void modificaMateria(bool sobra);
    void excluiMateria(bool sobra);
    void Q_MateriaPrimaBeforeInsert();
    void Q_MateriaPrimaAfterInsert();
    void Q_MateriaPrimaBeforeDelete();
    // Every refusal shows its message and ends the post silently; the save's
    // transaction then rolls back, the slaughter date written to the items too.
    void Q_MateriaPrimaBeforePost();
    void regrasDaDataAbateMateria();
    void DataAbateParaItens();
    void regrasDaProcedenciaMateria();
    void regrasDoProdutoMateria();
    void regrasDoLoteMateria();
    void regrasDoProcessoMateria();
    void regrasDaRecepcaoMateria();
    void regrasDoRastreamentoMateria();
    bool materiaNova() const;
    bool materiaMudou(const char* campo);
    void focaEditorMateria(const QString& controle);
    struct ApagaEditorMateria {
        void operator()(TF_ProgramacaoOrdemProducaoDetalheMateria* editor) const;
    };
    std::unique_ptr<TF_ProgramacaoOrdemProducaoDetalheMateria, ApagaEditorMateria> editorMateria_;
    QWidget* criaAbaMateriaPrima();
    QWidget* criaAbaSobras();
    QWidget* criaAbaEscala();
    QWidget* criaAbaInsumos(bool conjunta);
    QWidget* criaAbaFechamento();
    QWidget* criaAbaBeneficiamento();
    QWidget* criaRemessa(QWidget* pai);
    QWidget* criaRetorno(QWidget* pai);
    void ligaCabecalho();
    void ligaAbas();

    // Steps of FormShow.
    void leEstadoDaLinha();
    void abreDatasetsDaOrdem();
    void aplicaLegendas();
    void aplicaDireitosDoCabecalho();
    void aplicaLayoutDaLinha();
    void abreInsumosEFechamento();
    void aplicaColunasDaMateriaPrima();
    void aplicaCorSituacao();
    // Opens the order's items for the header's order, unless they are open on it.
    void abreItensDaOrdem();
    // The two directions of the release and what they share: the login of
    // a user with the permission (a refusal stops silently), the header's
    // pending edit saved first (as before every command that needs the
    // order written), and the writes of one direction in one
    // transaction (confirmou false: only what runs after a No).
    void liberaProgramacao(bool agendamento);
    void desfazLiberacao(bool agendamento);
    void confirmaPermissao(const QString& tipo, const QString& recusa);
    void gravaCabecalhoAntes();
    void gravaLiberacao(bool liberando, bool confirmou);
    void aplicaParametrosDaEmpresa();
    void Q_LinhaAfterOpen();
    void CarregaAbaFechamento();

    // Helpers.
    korva::db::Dataset& cabecalho() const;
    korva::db::Field cab(const char* campo) const;
    bool cabecalhoEditando() const;
    double idOrdem() const;
    double idLinha() const;
    QWidget* aba(korva::detail::Aba qual) const;
    bool abaVisivel(QWidget* aba) const;
    void mostraAba(QWidget* aba, bool visivel);
    // Changes the active tab as the program, not the user: no change handler.
    void ativaAba(QWidget* aba);
    void posicionaAba(QWidget* aba, int posicao);
    void reabre(korva::db::Dataset& dataset);
    void abreMateriaPrima(bool sobra);
    void abreInsumos(double encerramento);
    // The posting rules of an item (Q_ItemTabelaPCPBeforePost and what they use).
    // --- posting rules: begin
    // Every refusal shows its message and ends the post silently; nothing of
    // a refused post stays in the database.
    void ligaRegrasItem();
    void Q_ItemTabelaPCPBeforePost();
    // Rules by concern, in the order they run.
    void regrasDoCadastroItem();
    void regrasDoIdiomaItem();
    void regrasDaOrdemVendaItem();
    void regrasDaProducaoItem();
    void RastreabilidadeItem();
    void regrasDoEditorItem();
    void regrasDoLayoutSecundario();
    void regrasDoProcessoItem();
    // Refuses a process of another group than the one the order's items or
    // raw material use (the group query of either).
    void recusaOutroGrupoProcesso(korva::db::Dataset& grupo);
    void regrasDoDestinoItem();
    void regrasDoPedidoItem();
    // Another item of the order with the product and the priority stops the post.
    void ExistePrioridadeDuplicada(const QVariant& prioridade, const QVariant& sequencialProduto,
                                   const QVariant& idItemTabelaPcp, double idTabelaPcp);
    // The sales order's pre-payment: a payment order is linked where needed
    // and the advance paid covers what the items ask.
    void validaPrePagamento();
    void validaContraMarca();
    // The lot kind the header's operation needs (tag 7180).
    void Q_Lote();
    // A product changed on a produced item starts without production; the
    // clearing goes with the save's transaction.
    void limpaQuantidadeProduzida();
    // Whether the item editor is on screen, and its focus moved to a field
    // of it (nothing while it is not shown).
    bool editorItemExibido() const;
    void focaEditorItem(const QString& controle);
    // --- posting rules: end

    // The items' dataset events.
    korva::db::Field item(const char* campo);
    void ligaItens();
    void Q_ItemTabelaPCPAfterOpen();
    void Q_ItemTabelaPCPBeforeEdit();
    void Q_ItemTabelaPCPBeforeInsert();
    void Q_ItemTabelaPCPAfterPost();
    void Q_ItemTabelaPCPAfterDelete();
    void Q_ItemTabelaPCPAfterInsert();
    // A raw-material line without slaughter lot, on orders whose labels need
    // one: refused, or offered for correction; true when the item may go on.
    bool ValidaLoteAbateMateriaPrima();
    // The inputs' dataset events and what the tabs share.
    void Q_InsumosAfterInsert();
    void Q_InsumosBeforePost();
    void Q_InsumosAfterPost();
    void ligaInsumos();
    bool abaInsumosVisivel() const;
    void saiDaLinhaAntesDosInsumos();
    // The order's open partial closing when its line closes orders in
    // preparation: nullopt on other lines, 0 when there is none.
    std::optional<double> encerramentoParcialAberto();
    // A merged line of several stored rows: its flags are written over
    // exactly those rows; the list reopens.
    void gravaFlagsMescladas();
    korva::framework::DBGroupedGrid* gradeInsumos() const;
    void habilitaEdicao(bool editavel);
    void botoesItensMateria(bool habilitados);
    void botoesMateria(bool habilitados);
    void agrupaPorProcesso(bool agrupa);
    void expandeGrades();
    int configuracao(const char* coluna) const;

    TF_ProgramacaoOrdemProducao& programacao_;
    std::unique_ptr<TF_ProgramacaoOrdemProducaoDetalheInsumos> editorInsumos_;
    std::unique_ptr<TF_ProgramacaoOrdemProducaoDetalheItem> editorItem_;
};
