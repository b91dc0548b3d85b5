#pragma once

#include "db/dataset.h"
#include "framework/C_DetailGrid5.h"

#include <QString>
#include <QVariant>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QTabWidget;
class QToolButton;

namespace korva::framework {
class DataSource;
class DBCheckBox;
class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBLookupComboBox;
class DBMemo;
class DBRadioGroup;
} // namespace korva::framework

namespace korva::editors {

class FichaTecnicaItem;

// What the item editor reads of the order around the item and asks of the
// detail screen that opened it.
struct ItemDaOrdem {
    // A field of the order being detailed (the scheduling screen's current
    // order): ID_LINHA_PRODUCAO, SITUACAO, LIBERADO, OPERACAO, ORIGEM,
    // TIPO_PROCESSO, ID_ORDEM_VENDA, CODIGO_FAMILIA, DATA_PROGRAMACAO,
    // DATA_PRODUCAO_IGUAL_PROGRAM.
    std::function<QVariant(const char* campo)> ordem;
    // A column of the connected company's line record (UTILIZA_PRODUCAO_ENCOMENDA,
    // CODIGO_ALMOXARIFADO_PRODUCAO).
    std::function<QVariant(const char* campo)> empresa;
    // A column of the detail screen's line (POSSUI_ETAPAS_PRODUCAO,
    // EDITAR_MODIFICAR_TARA).
    std::function<QVariant(const char* campo)> linha;
    // Whether the order has items saved already.
    std::function<bool()> temItensSalvos;
    // The SIF of the detail screen's current raw-material line; null for none.
    std::function<QVariant()> sifMateriaPrima;
    std::function<bool()> habilitadoUE;
    // The priority proposed for an item of the product.
    std::function<int(const QVariant& sequencialProduto, const QVariant& idItemTabelaPcp, double idTabelaPcp)>
        geraPrioridadeProducao;
    // Tells the detail screen the next insert comes from "Inclui Item".
    std::function<void()> insereItem;
    // Hands over the item's quantity and label registration as opened.
    std::function<void(const QVariant& quantidade, const QString& registroRotulo)> valoresAnteriores;
};

} // namespace korva::editors

// The item editor of an order's detail: one item of the order (the detail's
// items dataset) filled from the product, the sales order and the raw
// material, checked field by field and saved through the record protocol so
// that the item, its order and its inputs land in one transaction. It owns
// no record: insert, edit, post and cancel are the base form's and the
// detail screen's.
class TF_ProgramacaoOrdemProducaoDetalheItem : public TF_DetailGrid5 {
    Q_OBJECT
public:
    // Without a data source (the posting rules reading the queries only) the
    // editor has no controls bound.
    explicit TF_ProgramacaoOrdemProducaoDetalheItem(QWidget* parent = nullptr);
    TF_ProgramacaoOrdemProducaoDetalheItem(korva::framework::DataSource* itens, korva::editors::ItemDaOrdem ordem,
                                           QWidget* parent = nullptr);
    ~TF_ProgramacaoOrdemProducaoDetalheItem() override;

    // The product with its line and material (:CODIGO_PRODUTO, :CODIGO_EMPRESA).
    korva::db::Dataset Q_Produto;
    // The order's line (:ID_LINHA_PRODUCAO).
    korva::db::Dataset Q_Linha;
    // The traceability code (:codigo_empresa, :sif, :data_abate, :numero_lote).
    korva::db::Dataset Q_Rastreabilidade;
    // The processes of the destination line (:ID_LINHA_PRODUCAO).
    korva::db::Dataset Q_ProcessoDestino;
    // Whether the product's line is an export line (:CODIGO_PRODUTO).
    korva::db::Dataset Q_Valida_Produto;
    // The company's production parameters (:codigo_empresa).
    korva::db::Dataset Q_Parametros;
    // The sales-order item's front-label layout (:id_ordem_venda, :sequencial_produto).
    korva::db::Dataset Q_Layout_Exp_OV;
    // The slaughter dates of the order's raw material (:id_tabela_pcp).
    korva::db::Dataset Q_DataAbateLote;
    // The languages the product may be labelled in (:SEQUENCIAL_PRODUTO).
    korva::db::Dataset Q_Idioma;
    // The lines an item may feed automatically (:id_linha_producao, the order's own left out).
    korva::db::Dataset Q_LinhaProducaoDestino;

    double vOldProduto = 0;
    double vOldSequencialPedido = 0;
    bool vDesabilitaTodosCamposParaEdicao = false;
    bool vAtivaCadProdutoSuprimento = false;

    // Whether the editor is on screen: posts from the grid happen without it.
    bool exibindo() const { return isVisible(); }

    // The product and lot open for typing, as every new showing starts.
    void liberaProdutoELote();

    // What the other items already plan of a customer order's product.
    double QuantidadeProduzirEncomenda(const QVariant& sequencialPedido, const QVariant& idItemTabelaPcp,
                                       const QVariant& sequencialProduto);

    // Controls, named as the screen's components.
    korva::framework::DataSource* DS_ItemTabelaPCP = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget *TabDetalhes = nullptr, *TabParametros = nullptr, *TabLayout = nullptr, *TabFichaTecnica = nullptr;
    korva::editors::FichaTecnicaItem* FichaTecnica = nullptr;

    korva::framework::DBEdit *edtProduto = nullptr, *edtNomeProduto = nullptr, *edtOrdemVenda = nullptr,
                             *edtDescricaoOrdemVenda = nullptr, *edtLote = nullptr, *edtDescricaoLote = nullptr,
                             *edtProcesso = nullptr, *edtDescricaoProcesso = nullptr, *edtPrioridade = nullptr,
                             *edtQuantidadeProduzir = nullptr, *edtPedido = nullptr, *edtRazaoSocialCliente = nullptr;
    QToolButton *btnProduto = nullptr, *btnOrdemVenda = nullptr, *btnLote = nullptr, *btnProcesso = nullptr,
                *btnPedido = nullptr;
    QLabel *lblOrdemVenda = nullptr, *lblPrioridade = nullptr;
    korva::framework::DBRadioGroup *rgSituacao = nullptr, *rgUnidade = nullptr;
    QWidget *pnlProcesso = nullptr, *pnlPedido = nullptr;

    // "&Detalhes"
    korva::framework::DBEdit *edtRastreabilidade = nullptr, *edtContraMarca = nullptr, *edtDiasValidade = nullptr,
                             *edtSif = nullptr, *edtCodigoLogistica = nullptr, *edtRegistroRotulo = nullptr,
                             *edtTolerancia = nullptr;
    korva::framework::DBDateEdit *edtDataAbate = nullptr, *edtDataProducao = nullptr, *edtDataEtiqueta = nullptr;
    QWidget* pnlDataAbate = nullptr;
    QToolButton* btnContraMarca = nullptr;
    korva::framework::DBComboBox* cbFormatoData = nullptr;
    QLabel *lblDiasValidade = nullptr, *lblTituloDataValidade = nullptr, *lblDataValidade = nullptr,
           *lblTolerancia = nullptr;
    korva::framework::DBCheckBox *ckImprimeDataProducao = nullptr, *ckImprimeValidade = nullptr,
                                 *ckImprimirDataAbateReprocesso = nullptr, *ckImprimeRastreabilidade = nullptr;
    QWidget* pnlDataAbateReprocesso = nullptr;
    korva::framework::DBMemo* memoObservacao = nullptr;

    // "&Parâmetros Adicionais"
    korva::framework::DBEdit *edtDiasCongelamento = nullptr, *edtFatorRastreabilidade = nullptr,
                             *edtLimiteMinimoPeso = nullptr, *edtLimiteMaximoPeso = nullptr,
                             *edtQtdMinimaPecas = nullptr, *edtQtdMaximaPecas = nullptr, *edtCamara = nullptr,
                             *edtDescricaoCamara = nullptr, *edtEndereco = nullptr, *edtDescricaoEndereco = nullptr,
                             *edtQuantidadeProduzidaPallet = nullptr, *edtTaraPrimaria = nullptr,
                             *edtTaraSecundaria = nullptr, *edtTaraTerciaria = nullptr, *edtTaraEmbalagem = nullptr,
                             *edtTaraOrdemProducao = nullptr;
    korva::framework::DBRadioGroup *rgSexo = nullptr, *rgUnidadePallet = nullptr;
    QGroupBox *gbLimites = nullptr, *gbPallet = nullptr, *gbTaraPadrao = nullptr, *gbTara = nullptr;
    QToolButton *btnCamara = nullptr, *btnEndereco = nullptr;
    korva::framework::DBCheckBox *ckEnderecarAutomaticamente = nullptr, *ckGeraConsumoAutoOpDestino = nullptr,
                                 *ckPalletDistinto = nullptr, *ckImprimeEtiquetaPallet = nullptr;
    korva::framework::DBLookupComboBox *cbLinhaProducaoDestino = nullptr, *cbProcessoDestino = nullptr;
    korva::framework::DataSource *DS_LinhaProducaoDestino = nullptr, *DS_ProcessoDestino = nullptr;
    QCheckBox* ckModificarTara = nullptr;

    // "&Layout Etiquetas"
    korva::framework::DBEdit *edtIdioma = nullptr, *edtDescricaoIdioma = nullptr, *edtLayoutExp = nullptr,
                             *edtDescricaoLayout = nullptr, *edtLayoutExpSecundario = nullptr,
                             *edtDescricaoLayoutSecundario = nullptr, *edtLayoutEtqInterna = nullptr,
                             *edtDescricaoLayoutInterna = nullptr, *edtLayoutEtqInternaSec = nullptr,
                             *edtDescricaoLayoutEtqInternaSec = nullptr, *edtLayoutExpReprocesso = nullptr,
                             *edtDescricaoLayoutReprocesso = nullptr, *edtLayoutEtiquetaPallet = nullptr,
                             *edtDescricaoLayoutEtqPallet = nullptr;
    QToolButton *btnIdioma = nullptr, *btnLayoutExp = nullptr, *btnLayoutExpSecundario = nullptr,
                *btnLayoutEtqInterna = nullptr, *btnLayoutEtqInternaSec = nullptr, *btnLayoutExpReprocesso = nullptr,
                *btnLayoutEtiquetaPallet = nullptr;
    QLabel *lblLayoutExp = nullptr, *lblLayoutExpSecundario = nullptr;
    QWidget *pnlLayoutReprocesso = nullptr, *pnlLayoutPallet = nullptr;

public slots:
    void B_NovoClick() override;
    void B_GravaClick() override;

    // The sales-order field as the item enters edit state: open while
    // nothing of its product was produced in the order.
    void DS_ItemTabelaPCPStateChange();

    // Derived values.
    void AtualizaDataValidade();
    void AtualizaRastreabilidade();
    void DataAbateDaMateriaPrima();
    void ckImprimeRastreabilidadeClick();
    void ckModificarTaraClick();
    void ckImprimirDataAbateReprocessoClick();
    void rgUnidadeClick();
    void habilitaGeraConsumoAutomaticoOutraOP(bool status);
    void ckGeraConsumoAutoOpDestinoClick();
    void cbLinhaProducaoDestinoCloseUp();
    void QuantidadePallet(bool forcar);
    void ckImprimeEtiquetaPalletClick();
    void rgUnidadePalletClick();
    void edtDiasValidadeExit();
    void edtDataEtiquetaExit();
    void edtDataAbateExit();
    // The technical-sheet tab for the product now in the item.
    void PreparaFichaTecnica();
    // The customer-order panel shows for made-to-order items only.
    void VisibilidadePedido();

    // Field exits and searches.
    void edtProdutoExit();
    void edtOrdemVendaExit();
    void edtPedidoExit();
    void edtLoteExit();
    void edtIdiomaExit();
    void edtLayoutExit(korva::framework::DBEdit* campo);
    void edtCamaraExit();
    void edtEnderecoExit();
    void edtProcessoExit();
    void TravasCadastroProduto();
    void EstadoContraMarca();
    void btnProdutoClick();
    void btnOrdemVendaClick();
    void btnLoteClick();
    void btnIdiomaClick();
    void btnLayoutClick(korva::framework::DBEdit* campo);
    void btnCamaraClick();
    void btnEnderecoClick();
    void btnPedidoClick();
    void btnProcessoClick();
    void btnContraMarcaClick();

protected:
    void FormShow() override;

private:
    void criaTela();
    // What the opening and the derived values react to.
    void ligaEventos();
    // What the fields react to: exits, searches, F3, entering.
    void ligaCampos();
    korva::db::Field item(const char* campo) const;
    QVariant ordem(const char* campo) const;
    bool editandoOuInserindo() const;
    // The record's state as the editor opened it: edit or insert.
    bool editando() const;
    bool inserindo() const;
    // The base of the validity date: the slaughter date for "A", else the label date.
    QVariant baseValidade() const;
    // The product's unique open sales order; 0 when none or several.
    double OrdemVendaUnicaProduto(const QVariant& sequencialProduto);
    void travaLayoutsTesteira(bool travar);
    // Parts of the field exits (detalhe_item_campos.cpp).
    QString pesquisaProduto(korva::db::Params& params, bool soOProduto);
    void verificaOrigemLinha();
    void copiaDoProduto();
    void preencheNovoItem();
    void escolheLayoutTesteira();
    void aplicaEtiquetasDoProduto();
    void semOrdemVenda();
    void layoutsDaOrdemVenda(korva::db::Dataset& itemOv);
    double filtroEmpresaOrdemVenda();
    bool producaoEncomenda() const;

    korva::editors::ItemDaOrdem ordem_;
};
