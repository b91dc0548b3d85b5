#pragma once

#include "framework/C_DetailGrid5.h"

#include <QString>
#include <QVariant>

#include <functional>

class QToolButton;

namespace korva::framework {
class DBEdit;
class DataSource;
} // namespace korva::framework

namespace korva::editors {

// What the inputs editor asks of the order it adds an input to.
struct InsumosDaOrdem {
    std::function<double()> idOrdem;
    std::function<bool()> producaoConjunta;
    // Whether the order makes the product (its sequential number).
    std::function<bool(const QVariant& produto)> produtoExiste;
    // Whether the order already has an input of the material for the product.
    std::function<bool(const QVariant& produto, const QVariant& material)> materialExiste;
    // Recomputes the order's inputs and shows them again.
    std::function<void()> atualizaInsumos;
};

} // namespace korva::editors

// Adds one input (packaging, seasoning, any material consumed) to an order,
// tied to one of the products it makes, or to the whole order under joint
// production. Edits the order's inputs dataset through ds_insumos.
class TF_ProgramacaoOrdemProducaoDetalheInsumos : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_ProgramacaoOrdemProducaoDetalheInsumos(korva::db::Dataset& insumos, korva::editors::InsumosDaOrdem ordem,
                                              QWidget* parent = nullptr);

    // The product the new input is proposed for; blank for none.
    QString codigo_produto;

    korva::framework::DataSource* ds_insumos;
    korva::framework::DBEdit *DBEditCodigoProduto, *DBEditProduto, *DBEditCodigoMaterial, *DBEditMaterial;
    QToolButton *btnProduto, *btnMaterial;

    // The statements of the two searches (:id_tabela_pcp; the material's
    // also :sequencial_produto).
    static QString sqlPesquisaProduto();
    static QString sqlPesquisaMaterial();

public slots:
    void B_GravaClick() override;
    void btnProdutoClick();
    void btnMaterialClick();
    void DBEditCodigoProdutoExit();
    void DBEditCodigoMaterialExit();

protected:
    void FormShow() override;

private:
    korva::db::Field campo(const char* nome) const;

    korva::db::Dataset& insumos_;
    korva::editors::InsumosDaOrdem ordem_;
};
