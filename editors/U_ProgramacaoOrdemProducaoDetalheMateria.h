#pragma once

#include "db/dataset.h"
#include "framework/C_DetailGrid5.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class QGroupBox;
class QModelIndex;
class QLabel;
class QTabWidget;
class QToolButton;

namespace korva::framework {
class TNumEdit;
class DBGrid;
class DataSource;
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBMemo;
} // namespace korva::framework

namespace korva::editors {

// What the raw-material editor reads of the order around the line and asks
// of the detail screen that opened it.
struct MateriaDaOrdem {
    // A field of the order being detailed: OPERACAO, SITUACAO, ORIGEM,
    // CODIGO_EMPRESA, ID_LINHA_PRODUCAO, CODIGO_FAMILIA, ID_TABELA_PCP,
    // LOTE_ABATE_ETIQUETA, OBRIGA_ORDEM_RECEBIMENTO_OP.
    std::function<QVariant(const char* campo)> ordem;
    // A column of the company's production parameters (RELACIONA_RECEPCAO_COM_OP,
    // EXIGE_PRODUTO_MATERIA_PRIMA_OP, CONTROLA_PRODUCAO_TERMINAL, CERTIFICADO_RECEPCAO_ETIQUETA).
    std::function<QVariant(const char* campo)> parametro;
    // A column of the order's line (POSSUI_ETAPAS_PRODUCAO, UTILIZA_UN_MEDIDA_INSUMO_CONS).
    std::function<QVariant(const char* campo)> linha;
    // A column of the system configuration, as a number (null reads 0).
    std::function<int(const char* coluna)> configuracao;
    // Whether deboning weighings exist for the raw-material line.
    std::function<bool(const QVariant& idOrdemProducao)> existePesagemDesossa;
};

} // namespace korva::editors

// The raw-material editor of an order's detail: one raw-material or
// leftover line (the detail's raw-material dataset) with its product,
// origin, slaughter date and lot, reception and traced item. It owns no
// record: insert, edit, post and cancel are the base form's, the posting
// rules the detail screen's.
class TF_ProgramacaoOrdemProducaoDetalheMateria : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_ProgramacaoOrdemProducaoDetalheMateria(korva::framework::DataSource* materia, korva::editors::MateriaDaOrdem ordem,
                                              QWidget* parent = nullptr);
    ~TF_ProgramacaoOrdemProducaoDetalheMateria() override;

    // Leftover mode: set by the detail screen before every command.
    bool vSobra = false;
    // The order already has production recorded: the SIF stays locked.
    bool vProssuiProducao = false;

    // The cost method of an origin (:ID_PROCEDENCIA); open while an origin is chosen.
    korva::db::Dataset Q_DescricaoValorizacaoCusto;
    // The slaughter lots and weighing terminals linked to the line (:ID_ORDEM_PRODUCAO).
    korva::db::Dataset Q_LoteAbate;
    korva::db::Dataset Q_Terminal;
    // Every active slaughter destination of type "P", ticked where the line
    // links it (:ID_ORDEM_PRODUCAO).
    korva::db::Dataset Q_Procedencias;
    // Reopens the link lists for a raw-material line.
    void abreVinculos(const QVariant& idOrdemProducao);
    // Links or unlinks the destination of a row of the allowed destinations,
    // the line saved first; the list is read again.
    void marcaProcedencia(int linha, bool marcada);
    // The editor's cost method description; empty while the query is closed.
    QString descricaoValorizacao() const;
    bool exibindo() const { return isVisible(); }
    // Moves the focus to a control of the editor while it is shown.
    void foca(const QString& controle);

    korva::framework::DataSource* DS_MateriaPrima = nullptr;
    korva::framework::DBEdit *edtProduto = nullptr, *edtDescricaoProduto = nullptr, *edtUnidade = nullptr;
    korva::framework::DBEdit *edtQuantidade = nullptr, *edtLote = nullptr, *edtDescricaoLote = nullptr;
    korva::framework::DBEdit *edtProcedencia = nullptr, *edtDescricaoProcedencia = nullptr;
    QLabel* lblValorizacao = nullptr;
    korva::framework::DBDateEdit* edtDataAbate = nullptr;
    korva::framework::DBEdit *edtLoteAbate = nullptr, *edtDescricaoLoteAbate = nullptr;
    korva::framework::DBEdit *edtLinhaAbate = nullptr, *edtDescricaoLinhaAbate = nullptr;
    korva::framework::DBEdit *edtRecepcao = nullptr, *edtNomeFornecedor = nullptr, *edtPecuarista = nullptr;
    korva::framework::DBEdit *edtPlaca = nullptr, *edtSif = nullptr, *edtCertificado = nullptr;
    korva::framework::DBEdit *edtRastreamento = nullptr, *edtProcesso = nullptr, *edtDescricaoProcesso = nullptr;
    korva::framework::DBMemo* memoObservacao = nullptr;
    QLabel *lblSif = nullptr, *lblCertificado = nullptr, *lblProduto = nullptr;
    QToolButton *btnProduto = nullptr, *btnLote = nullptr, *btnProcedencia = nullptr, *btnLoteAbate = nullptr,
                *btnLinhaAbate = nullptr, *btnRecepcao = nullptr, *btnRastreamento = nullptr, *btnProcesso = nullptr;
    QWidget *pnlCorpo = nullptr, *pnlLoteAbate = nullptr, *pnlRecepcao = nullptr, *pnlProcesso = nullptr;
    QGroupBox *GroupProdutoRastreado = nullptr, *GroupExcecao = nullptr;
    korva::framework::DBCheckBox *chkSobra = nullptr, *chkIgnoraPesagem = nullptr, *chkIgnoraLeitura = nullptr;
    QTabWidget *PageControlExcecao = nullptr, *PageControlVinculos = nullptr;
    QWidget *TabExcecao = nullptr, *TabProcedencias = nullptr, *TabLoteAbate = nullptr, *TabTerminal = nullptr;
    korva::framework::DataSource *DS_LoteAbate = nullptr, *DS_Terminal = nullptr, *DS_Procedencias = nullptr;
    korva::framework::DBGrid *cxGridLoteAbate = nullptr, *cxGridTerminal = nullptr, *cxGridProcedencias = nullptr;
    QToolButton *btnExcluiLoteAbate = nullptr, *btnExcluiTerminal = nullptr;
    QToolButton *btnAdicionaLoteAbate = nullptr, *btnAdicionaTerminal = nullptr;
    // The slaughter line whose lots are offered, and its description.
    korva::framework::TNumEdit* edtLinhaAbateLotes = nullptr;
    QToolButton* btnLinhaAbateLotes = nullptr;
    QLabel* lblLinhaAbateLotes = nullptr;
    QToolButton *btnSelecionarTodos = nullptr, *btnDesmarcarTodos = nullptr, *btnInverterSelecao = nullptr;

public slots:
    void B_NovoClick() override;
    void edtProcedenciaExit();
    void chkSobraClick();
    // Leaving a field checks what was typed and fills what follows from it.
    void edtProdutoExit();
    void edtLoteExit();
    void edtRecepcaoExit();
    void edtRastreamentoExit();
    void edtLoteAbateExit();
    void edtLinhaAbateExit();
    void edtProcessoExit();
    // The search of each field (F3 in it).
    void btnProdutoClick();
    void btnLoteClick();
    void btnProcedenciaClick();
    void btnRecepcaoClick();
    void btnRastreamentoClick();
    void btnLoteAbateClick();
    void btnLinhaAbateClick();
    void btnProcessoClick();
    // The link tabs.
    void btnExcluiLoteAbateClick();
    void btnAdicionaLoteAbateClick();
    void btnAdicionaTerminalClick();
    void edtLinhaAbateLotesExit();
    void btnLinhaAbateLotesClick();
    void btnExcluiTerminalClick();
    void btnSelecionarTodosClick();
    void btnDesmarcarTodosClick();
    void btnInverterSelecaoClick();

protected:
    void FormShow() override;

private:
    korva::db::Field campo(const char* nome) const;
    void criaTela();
    void aplicaRecepcao();
    void aplicaProducaoRegistrada();
    void aplicaBloqueioDesossa();
    void aplicaProduto();
    void aplicaExcecoes();
    void aplicaVinculos();
    void aplicaSobra();
    void resetDataAbate();
    void ligaCampos();
    // Reception and certificate fields: open where the parameters say, the
    // certificate locked when the reception gives it.
    void habilitaRecepcaoCertificado(bool travaCertificado);
    void habilitaRastreamento(bool habilitado);
    // The slaughter-lot search and exit need a date and a slaughter line.
    bool temDataELinhaAbate();
    QString sqlProduto(bool porCodigo) const;
    void criaVinculos();
    // The line saved and back in edit state before a link is written.
    void gravaAntesDoVinculo();
    // Every destination row toward ticked, unticked, or the opposite (null).
    void marcaTodas(std::optional<bool> alvo);

    korva::editors::MateriaDaOrdem ordem_;
};
