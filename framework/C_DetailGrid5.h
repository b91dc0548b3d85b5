#pragma once

#include "db/dataset.h"
#include "framework/forms_readonly.h"
#include "module/dialogs.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <vector>

class QAbstractItemView;
class QAction;
class QFrame;
class QKeyEvent;
class QMenu;
class QToolButton;

namespace korva::db {
class Connection;
}

// Record screens: edit the current record of the caller's dataset, shown
// modally by NovoRegistro, AlteraRegistro or ConsultaRegistro and reused for
// every record. A descendant binds its data-aware controls (in clientArea())
// to the caller's data source, may set OnCommit to write its own tables
// inside the save transaction, binds PopupMenu2's items to its grids
// (associaMenuGrade) and, when its first control is not the first of the
// tab order, sets FirstTabField.
class TF_DetailGrid5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget* parent = nullptr);

    // The connection the permissions are read on; without one, MainTable's,
    // else the session's.
    void setConnection(korva::db::Connection* connection) { connection_ = connection; }
    korva::db::Connection& connection() const;

    korva::db::Dataset* MainTable = nullptr;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
    // Receives the focus whenever the form is shown; when none was set, the
    // first control of the tab order at the first showing.
    QPointer<QWidget> FirstTabField;
    // Inside the save transaction, after the cache is applied: false for a
    // saved record, true for a deleted one.
    std::function<void(bool deleting)> OnCommit;
    std::function<void()> OnCancel;
    // The show handler; read-only mode takes it away until the next NovoRegistro.
    std::function<void()> OnShow;
    bool SaveObjectsNow = false;
    // What read-only mode changed; the first entry stands for the show handler.
    using SavedObject = korva::framework::ObjetoSalvo;
    std::vector<SavedObject> SavedObjects;
    int SavedObjectsCount() const { return int(SavedObjects.size()); }

    QFrame* Panel_ToolBar;
    QWidget* Panel_TopToolBar;
    QWidget* ToolBar1;
    QFrame* Bevel_Panel;
    QToolButton* B_Novo;
    QToolButton* B_Grava;
    QToolButton* B_Sair;
    QMenu* PopupMenu1;
    QAction* Novo1;
    QAction* Grava1;
    QAction* Sair1;
    // For the descendants' grids.
    QMenu* PopupMenu2;
    QAction* Adiciona1;
    QAction* Modifica1;
    QAction* Exclui1;

    QWidget* clientArea() const { return clientArea_; }

    // The four entry points; each takes the caller's dataset as MainTable.
    virtual void NovoRegistro(korva::db::Dataset& MTable);
    virtual void AlteraRegistro(korva::db::Dataset& MTable);
    virtual void ExcluiRegistro(korva::db::Dataset& MTable, bool ask = true, int answer = korva::module::No);
    virtual void ConsultaRegistro(korva::db::Dataset& MTable);

    virtual void Novo();
    virtual void Altera();
    // The save sequence; on failure rolled back, the record in edit mode again.
    virtual void Grava();
    // Drops every pending change of MainTable, then the cancel hook.
    virtual void Cancela();
    // The active data-aware edit writes its text to its field and its exit
    // handler runs exactly once, with the edit as sender.
    void ExecutaOnExit();

    void CliqueTitulo(korva::db::Dataset& dataset, const QString& fieldName);
    void CliqueTituloCxGrid(korva::db::Dataset& dataset, const QString& fieldName, bool wasAscending);

public slots:
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();

public:
    void done(int result) override;

protected:
    // The grid shows PopupMenu2 and its keys run its items.
    void associaMenuGrade(QAbstractItemView* grade);

    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormActivate();
    // The pending-changes question; false keeps the form open.
    virtual bool FormClose();
    // Drops the record and closes without the question: after a refusal that
    // saving again cannot mend (a row another user changed, a lost session).
    void abandona();
    bool fechandoSemPerguntar() const { return fechandoSemPerguntar_; }
    virtual bool FormKeyPress(QKeyEvent& key);

    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    virtual void retranslate();

private:
    void criaBotoes();
    void criaMenus();
    void ligaBotao(QToolButton* botao, void (TF_DetailGrid5::*handler)());
    void tomaMainTable(korva::db::Dataset& MTable);
    void modoSomenteLeitura();
    void restauraObjetos();
    void exibeModal();

    korva::db::Connection* connection_ = nullptr;
    QWidget* clientArea_;
    QString placeholder_;
    std::function<void()> savedOnShow_;
    bool fechandoSemPerguntar_ = false;
};
