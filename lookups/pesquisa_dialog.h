#pragma once

#include "lookups/pesquisa_model.h"
#include "lookups/pesquisa_query.h"
#include "lookups/pesquisa_sql.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolButton;

namespace korva::framework {
class DBGrid;
}

namespace korva::lookups {

// The session's connection, as the data module holds it; throws
// std::logic_error before the library was loaded.
db::Connection& conexaoSessao();

// The hourglass cursor while it lives.
class Ampulheta {
public:
    Ampulheta();
    ~Ampulheta();
    Ampulheta(const Ampulheta&) = delete;
    Ampulheta& operator=(const Ampulheta&) = delete;
};

// What the single search and the multiple selection share: the list built
// around the caller's query, the word search with its column, operator and
// letter case, sorting by a column title, the toolbar and the keys. A
// descendant opens it with abreLista(), runs it with executa() and reads
// its result from the current or the selected rows.
class PesquisaDialog : public QDialog {
    Q_OBJECT
public:
    ~PesquisaDialog() override;

    QWidget* Panel1;
    QLineEdit* Word_Search;
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QRadioButton* RadioMaiuscula;
    QRadioButton* RadioMinuscula;
    QRadioButton* RadioIdentico;
    framework::DBGrid* DBGrid1;
    PesquisaModel* DataSource1;
    QWidget* ToolBar1;
    QToolButton* B_OK;
    QToolButton* B_Cancela;
    QToolButton* B_Localizar;
    QToolButton* B_Tabela;
    QMenu* PopupMenu1;
    QAction* Localizar1;
    QAction* OK1;
    QAction* Cancela1;
    QMenu* PopupMenu2;
    QAction* Localizar2;

public slots:
    // Search by the word ("&Localizar", F3).
    void B_LocalizarClick();
    // Enter in the word: the search, then the grid.
    void Localizar2Click();
    void B_OKClick();
    void B_CancelaClick();
    // Sort by the column whose title was clicked.
    void DBGrid1TitleClick(int column);

protected:
    PesquisaDialog(const QString& nomeLista, PesquisaQuery::Conexao conexao, QWidget* parent);

    PesquisaQuery& lista() { return lista_; }
    // Steps of Open up to showing: the statement, the list, the search panel.
    void abreLista(const QString& consulta, int defaultField, int defaultOperator, bool buscaPalavra,
                   const QString& orderField, const db::Params& params);
    // Shows the dialog modally; true on OK.
    bool executa();
    // The row the grid stands on; -1 on an empty list.
    int linhaAtual() const;
    // A row's value of the column counted from 1; null outside the list.
    QVariant valor(int linha, int coluna) const;
    // What a search that found a single row does before closing with OK.
    virtual void linhaUnica() {}
    // What a new search does before the list is opened again.
    virtual void antesDaPesquisa() {}
    // The current row after each opening: selected or not.
    virtual bool selecionaLinhaAtual() const { return true; }

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void criaBarra();
    void criaPainel();
    void criaMenus();
    void montaLayout();
    void pesquisa();
    void reabre();
    void preencheColunas(int defaultField);
    void aposAbrir();
    void ajustaLarguras();
    Caixa caixa() const;

    PesquisaQuery lista_;
    bool buscaPalavra_ = false;
    std::vector<int> larguras_;
};

} // namespace korva::lookups
