#pragma once

#include "db/dataset.h"
#include "framework/C_DetailGrid5.h"

#include <QString>
#include <QVariant>

#include <functional>

class QKeyEvent;
class QToolButton;

namespace korva::framework {
class DataSource;
class DBEdit;
class TNumEdit;
} // namespace korva::framework

namespace korva::editors {

// What the manual weighing dialog reads of the order it weighs for and asks
// of the detail screen that opened it.
struct MateriaPrimaManualDaOrdem {
    // A field of the order being detailed: ID_TABELA_PCP, CODIGO_EMPRESA,
    // ID_LINHA_PRODUCAO, ID_FAMILIA, DESCRICAO_FAMILIA.
    std::function<QVariant(const char* campo)> ordem;
    // A column of the detail screen's current raw-material line
    // (ID_ORDEM_PRODUCAO, DATA); null without one.
    std::function<QVariant(const char* campo)> materiaPrima;
    // Makes the raw-material line of that id the current one; false when
    // the order shows no such line.
    std::function<bool(const QVariant& idOrdemProducao)> posicionaMateriaPrima;
};

} // namespace korva::editors

// Manual deboning weighings of an order, one after another: each one a
// carcass or piece of one of the order's raw-material products, with its
// production lot, its number within the raw-material line and its weight.
// Edits the detail screen's weighings dataset through its data source; the
// save is the base form's, the posting rules the detail screen's. Enter in
// "Peso" with a complete entry saves and starts the next weighing with the
// same lot and product.
class TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual(korva::framework::DataSource* pesagens,
                                                         korva::editors::MateriaPrimaManualDaOrdem ordem,
                                                         QWidget* parent = nullptr);
    ~TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual() override;

    // 1 when yield families are in use; read on every opening.
    int utiliza_rendimento = 0;
    // The number given to the weighing being entered.
    int numero_carcaca = 0;
    // The last lot and product accepted, carried into the next new weighing
    // until the detail screen loads an order again.
    QVariant vLoteAnterior;
    QVariant vProdutoAnterior;

    // The highest number among the weighings of a raw-material line
    // (:ID_ORDEM_PRODUCAO).
    korva::db::Dataset Q_NumeroPesagem;

    korva::framework::DataSource* DS_MateriaPrimaManual;
    korva::framework::DBEdit *edtCodigoProduto, *edtDescricaoProduto, *edtNumero, *edtOP, *edtNumeroLote,
        *edtDescricaoLote;
    korva::framework::TNumEdit* edtPeso;
    QToolButton *btnPesquisaProduto, *btnPesquisaLote;

    // A new weighing may get its lot and product; an existing one only its weight.
    void desabilitaEdicao();
    // Forgets the carried lot and product.
    void esqueceAnteriores();

    // The searches: the products of the order's raw material (:id_tabela_pcp)
    // and the lots of the order's company released to the connected user
    // (:codigo_empresa; of the family :id_familia unless null).
    static QString sqlPesquisaProduto();
    static QString sqlPesquisaLote();

public slots:
    void btnPesquisaProdutoClick();
    void btnPesquisaLoteClick();
    void edtCodigoProdutoExit();
    void edtNumeroLoteExit();

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent& key) override;

private:
    korva::db::Field campo(const char* nome) const;
    bool novaPesagem() const;
    bool entradaCompleta() const;
    // The weight edit follows PESO and writes what the planner types into it.
    void mostraPeso();
    void escrevePeso();
    // The order's family when yield families are in use; null otherwise.
    QVariant familiaEmUso() const;
    void foca(QWidget* controle);

    korva::db::Dataset& pesagens_;
    korva::editors::MateriaPrimaManualDaOrdem ordem_;
};
