#pragma once

#include "db/dataset.h"

#include <QIcon>
#include <QString>
#include <QTreeWidgetItem>
#include <QVariant>
#include <QWidget>

#include <vector>

class QLabel;
class QTabWidget;
class QTreeWidget;

namespace korva::framework {
class DataSource;
class DBGrid;
} // namespace korva::framework

namespace korva::editors {

// What a node of the items tree stands for: one sheet item, where it hangs
// and what it consumes.
struct TOption {
    double IdFichaTecnicaItem = 0;
    double level = 0; // depth counted from the product's sheet, 1 for its top items
    QString descricao;
    double IdFichaTecnicaComponente = 0; // the sheet of a component item
    QString Tipo;                        // "C" component, "G" group, "M" raw material
    double IdFichaTecnica = 0;           // the sheet the item belongs to
    double Quantidade = 0;               // planned consumption
    double ConsumoReal = 0;
    QString Cor;
    QString Unidade;
};

// A node of the items tree; it owns its record.
class NoFichaTecnica : public QTreeWidgetItem {
public:
    explicit NoFichaTecnica(const TOption& registro) : option(registro) {}
    TOption option;
};

// The "&Ficha Técnica" tab of the item editor: the header of the product's
// technical sheet, and the sub-tabs "Itens" (every item, a component's items
// nested under it to full depth), "Processos" and "Conversão de Unidades".
// Read-only; nothing here is ever written.
class FichaTecnicaItem : public QWidget {
    Q_OBJECT
public:
    explicit FichaTecnicaItem(QWidget* parent = nullptr);

    // True when the tab must show: exibirFator (the company's
    // exibir_fator_ficha) is 1 and idFichaTecnica (the product's sheet) is
    // neither 0 nor null. Then the queries are opened again on `c`, the tree
    // is rebuilt and "Itens" is made the current sub-tab. False leaves the
    // contents as they were. Throws the data layer's errors.
    bool prepara(db::Connection& c, const QVariant& exibirFator, const QVariant& idFichaTecnica);

    // The sheet (:id_ficha_tecnica) with descricao_tipo and descricao_cor.
    db::Dataset qryFichaTecnica;
    // Every item shown in the tree in one statement (:id_ficha_tecnica): the
    // sheet's items and, below each component, its sheet's items, to full
    // depth, in the tree's order. `level` is the depth within the item's own
    // sheet, `level_2` the depth counted from the product's sheet,
    // `nivel_componente` how many components down the item's sheet lies (0
    // for the product's own sheet).
    db::Dataset Q_Item;
    // The sheet's processes and its unit conversions (:id_ficha_tecnica).
    db::Dataset Q_Processo;
    db::Dataset Q_Unidade;

    QLabel *DBTextIdFichaTecnica, *DBTextTipo, *DBTextDescricao, *DBTextUnidadeMedida, *DBTextFator;
    QTabWidget* pgFichaTecnica;
    QWidget *tsItens, *tsProcessos, *tsConversaoUnidades;
    // Columns "Item", "Consumo Previsto", "Consumo Real", "Und", "Cor".
    QTreeWidget* TreeItens;
    framework::DataSource *DS_Processo, *DS_Unidade;
    framework::DBGrid *DBGridProcessos, *DBGridUnidades;
    // The node added last.
    NoFichaTecnica* CurrentNode = nullptr;

    // Builds the product's own sheet from Q_Item, then GeraSubComponentes.
    void create_menu();
    // Adds a node as the last child of `parent` (the last top node without
    // one) and makes it CurrentNode.
    NoFichaTecnica* create_node(QTreeWidget* tree, QTreeWidgetItem* parent, const TOption& values);
    // Hangs the items of every component's sheet under the component's node.
    void GeraSubComponentes();

    // The statements, for the bench and the tests.
    static QString sqlFichaTecnica();
    static QString sqlItens();
    static QString sqlProcessos();
    static QString sqlUnidades();

    // A consumption as the tree shows it: the general number with the
    // locale's decimal separator; 0 as a single blank.
    static QString textoConsumo(double value);
    // The node image of a kind of item: 0 "C", 1 "G", 2 "M", -1 none.
    static int indiceImagem(const QString& tipo);
    // Where a node keeps its image index (-1 without image).
    static constexpr int ImagemRole = Qt::UserRole + 1;

private:
    void mostraCabecalho();
    // The record of a row of Q_Item.
    TOption registro(int row) const;
    // Puts a row of Q_Item under the node of its parent row; a row whose
    // parent was left out is left out too.
    void acrescenta(int row);

    std::vector<QIcon> imagens_;
    // For every row of Q_Item: the row of its parent (-1 for a top item) and
    // its node (null while not added or when left out).
    std::vector<int> linhaPai_;
    std::vector<NoFichaTecnica*> nos_;
};

} // namespace korva::editors
