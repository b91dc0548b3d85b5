#pragma once

#include "db/dataset.h"

#include <QDialog>
#include <QPointer>

class QAbstractItemView;
class QAction;
class QFrame;
class QKeyEvent;
class QMenu;
class QToolButton;

namespace korva::db {
class Connection;
}
namespace korva::framework {
class DataSource;
}

// List screens over a main dataset. A descendant writes MainTable's SQL
// (with the "/* Clausula WHERE */" marker where filters go) and its update
// statements in UPD_MainTable, puts its grid into clientArea() and points
// Grid (or cxGridTV / cxGridBandTV) at it, and supplies B_NovoClick,
// B_AlteraClick and B_ExcluiClick, usually through a TF_DetailGrid5.
class TF_EntryGrid5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_EntryGrid5(QWidget* parent = nullptr);
    ~TF_EntryGrid5() override;

    // The connection the statements run on; without one, the session's.
    void setConnection(korva::db::Connection* connection);
    korva::db::Connection& connection() const;

    korva::db::Dataset MainTable;
    korva::db::UpdateObject UPD_MainTable;
    korva::framework::DataSource* DS_MainTable;
    korva::db::Dataset Q_Criterio_Filtro2;
    korva::db::UpdateObject Upd_Criterio;

    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    QPointer<QDialog> F_FiltroGlobal2;
    // The grid B_Print lists; a descendant sets one of them.
    QAbstractItemView* Grid = nullptr;
    QAbstractItemView* cxGridTV = nullptr;
    QAbstractItemView* cxGridBandTV = nullptr;

    QFrame* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QFrame* Bevel_Panel;
    QToolButton* B_Novo;
    QToolButton* B_Altera;
    QToolButton* B_Exclui;
    QToolButton* B_Localiza;
    QToolButton* B_Pesquisa_Principal;
    QToolButton* B_Filtro;
    // Shown while a filter is on: takes it off and lists everything again.
    QToolButton* B_LimpaFiltro;
    QToolButton* B_Print;
    QToolButton* B_Sair;
    QMenu* PopupMenu1;
    QAction* Novo1;
    QAction* Altera1;
    QAction* Exclui1;
    QAction* Filtro1;
    QAction* Imprime1;
    QAction* Sair1;

    QWidget* clientArea() const { return clientArea_; }

    // The listing's title: "Listagem " in the user's language and the caption.
    QString TituloListagem() const;

    // Sorting by a column title: ORDER BY the field, then the list reopens.
    void CliqueTitulo(korva::db::Dataset& dataset, const QString& fieldName);
    // The grid view's variant: descending when the column was ascending.
    void CliqueTituloCxGrid(korva::db::Dataset& dataset, const QString& fieldName, bool wasAscending);

public slots:
    virtual void Ativa_Desativa_Botoes();
    virtual void B_NovoClick() {}
    virtual void B_AlteraClick() {}
    virtual void B_ExcluiClick() {}
    virtual void B_LocalizaClick();
    // The filter dialog on MainTable; the criteria stay for the next
    // opening when a filter was applied.
    virtual void B_FiltroClick();
    // Takes the filter off the list: no criteria, the statement without its
    // conditions. The caller reopens the list (reabre false) or it is
    // reopened here.
    void limpaFiltro(bool reabre = true);
    bool filtroAtivo();
    // The listing of the grid (Grid, else cxGridTV, else cxGridBandTV) in
    // the preview; nothing without a grid.
    virtual void B_PrintClick();
    virtual void B_SairClick();

protected:
    // Title clicks of a data grid sort the dataset (CliqueTitulo).
    void ordenaPeloTitulo(QAbstractItemView* grade, korva::db::Dataset& dataset);

    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormClose();
    virtual bool FormKeyPress(QKeyEvent& key);

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    virtual void retranslate();
    // The filter button tells whether a filter is on and with how many criteria.
    void mostraFiltro();

public:
    void done(int result) override;

private:
    void criaBotoes();
    void ligaBotao(QToolButton* botao, void (TF_EntryGrid5::*handler)());

    korva::db::Connection* connection_ = nullptr;
    QWidget* clientArea_;
    QString placeholder_;
};
