#pragma once

#include "db/dataset.h"
#include "framework/C_DetailGrid5.h"

// The item editor of an order's detail: one item of the order (the detail's
// items dataset), saved through the record protocol so that the item, its
// order and its inputs land in one transaction.
class TF_ProgramacaoOrdemProducaoDetalheItem : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_ProgramacaoOrdemProducaoDetalheItem(QWidget* parent = nullptr);

    // What the detail's posting rules read of the editor, as it left them.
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

    // Whether the editor is on screen: posts from the grid happen without it.
    bool exibindo() const { return isVisible(); }

    // What the other items already plan of a customer order's product.
    double QuantidadeProduzirEncomenda(const QVariant& sequencialPedido, const QVariant& idItemTabelaPcp,
                                       const QVariant& sequencialProduto);
};
