#pragma once

#include "db/dataset.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QStringList>

#include <array>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

class QComboBox;
class QFrame;
class QLayout;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace korva::db {
class Connection;
}

namespace korva::framework {

class DataSource;

// The twelve operators of a criterion, in the order the operator box lists them.
const QStringList& operadoresFiltro();

// One row of the criteria: CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2.
struct CriterioFiltro {
    QString conector, campo, operador, valor1, valor2;
};

// A field of the list's query as the criteria may name it: the name in the
// field box, the column name the server gives it, and its kind.
struct CampoFiltro {
    QString nome;
    QString coluna;
    db::FieldType tipo = db::FieldType::String;
};

// The WHERE lines of a set of criteria and the values bound to their
// parameters, in the order they appear.
struct ClausulaFiltro {
    QStringList linhas;
    std::vector<std::pair<QString, QVariant>> valores;
};

// A value of a date field that is no date dd/mm/yyyy.
class DataInvalida : public std::runtime_error {
public:
    DataInvalida() : std::runtime_error("Data Inválida!") {}
};

// A criterion naming a field the query does not have, or no operator of the list.
class CriterioRecusado : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of a number field that is no number as the user's locale writes
// it: refused before the statement, like a value the column refuses.
class NumeroInvalido : public CriterioRecusado {
public:
    explicit NumeroInvalido(const QString& campo)
        : CriterioRecusado(QStringLiteral("Número inválido para o campo %1.").arg(campo).toStdString()) {}
};

// The lines "/* Clausula WHERE */", "WHERE " and one condition per criterion.
// No value ever enters the text: each is a parameter KORVA_FILTRO_n of its
// own, whose name avoids nomesOcupados (the statement's own parameters).
// Throws DataInvalida, NumeroInvalido or CriterioRecusado.
ClausulaFiltro montaClausulaFiltro(const std::vector<CriterioFiltro>& criterios, const std::vector<CampoFiltro>& campos,
                                   const QStringList& nomesOcupados);

// Splits a list statement at its markers: from the last ORDER BY marker on,
// the lines move to cauda; from the last WHERE marker on (the conditions of
// an earlier filter), they go. A marker on the very first line does not count.
void separaClausulas(QStringList& linhas, QStringList& cauda);

// Whether the list's statement carries the conditions of a filter.
bool temFiltro(const db::Dataset& MTable);

// Takes a filter's conditions and values out of the list's statement and
// parameters (the ORDER BY lines stay); the list is closed, the caller
// reopens it.
void retiraFiltro(db::Dataset& MTable);

// A date typed as dd/mm/yyyy (or d/m/yy); nothing when it is none.
std::optional<QDate> dataDigitada(const QString& texto);

} // namespace korva::framework

// The filter dialog of the list screens: the user writes criteria on the
// fields of the list's query, and Filtro rewrites the query with a WHERE
// clause after trying it.
class TF_FiltroGlobal2 : public QDialog {
    Q_OBJECT
public:
    static constexpr int LinhasVisiveis = 8;

    explicit TF_FiltroGlobal2(korva::db::Connection& conexao, QWidget* parent = nullptr);
    ~TF_FiltroGlobal2() override;

    // Shows the dialog modally; on OK rebuilds, tries and applies the filter
    // and sets OK. A date that does not convert ends in a silent abort after
    // its message; a failed trial leaves MTable as it was.
    void Filtro(korva::db::Dataset& MTable);

    korva::db::Dataset Q_Criterio;
    korva::framework::DataSource* DS_Criterio;
    korva::db::UpdateObject Upd_Criterio;
    korva::db::Dataset QryTeste;

    // One criterion row of the control grid.
    struct Painel {
        QFrame* frame = nullptr;
        QComboBox* DBComboBox3 = nullptr; // CONECTOR
        QComboBox* DBComboBox1 = nullptr; // CAMPO
        QComboBox* DBComboBox2 = nullptr; // OPERADOR
        QLineEdit* DBEdit1 = nullptr;     // VALOR1
        QLineEdit* DBEdit2 = nullptr;     // VALOR2
    };
    QWidget* DBCtrlGrid1;
    QScrollBar* barraCriterios;
    QWidget* DBNavigator1;
    QToolButton* nbInsert;
    QToolButton* nbDelete;
    QPushButton* B_OK;
    QPushButton* B_Cancela;

    std::vector<std::pair<QString, QVariant>> ParametersValues;
    QString CampoDefault;
    // The caption of each field the list shows (field name → caption): the
    // field box offers the fields by them.
    QHash<QString, QString> Legendas;
    bool OK = false;

    const Painel& painel(int indice) const { return paineis_.at(size_t(indice)); }
    // The criterion row shown in the first panel.
    int primeiraLinha() const { return topo_; }

    void Q_CriterioAfterInsert();
    void DBComboBox2Change(int indice);
    void DBEdit1Click(int indice);
    void DBEdit2Click(int indice);
    void B_OKClick();
    void B_CancelaClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* criaCabecalho();
    QLayout* criaRodape();
    void criaPaineis(QWidget* grade);
    QWidget* criaNavegador();
    void ligaPainel(int indice);
    void preencheCampos(korva::db::Dataset& MTable);
    void mostraCriterios();
    void mostraPainel(int indice);
    void aplicaEstados(int indice);
    bool posiciona(int indice);
    void mudaLinha(int indice, bool abaixo, QWidget* controle);
    void escreve(int indice, const QString& campo, const QVariant& valor);
    QString valorDaLinha(int linha, const QString& campo) const;
    int painelDe(QObject* controle) const;
    std::vector<korva::framework::CriterioFiltro> leCriterios();
    std::vector<korva::framework::CampoFiltro> camposUsados(korva::db::Dataset& MTable,
                                                            const std::vector<korva::framework::CriterioFiltro>& criterios);
    bool tenta(korva::db::Dataset& MTable, const QStringList& linhas, const korva::db::Params& parametros);
    void aplica(korva::db::Dataset& MTable, const QStringList& linhas, const korva::db::Params& parametros);

    korva::db::Connection& conexao_;
    std::array<Painel, LinhasVisiveis> paineis_;
    QWidget* linhaTitulos_ = nullptr;
    int topo_ = 0;
    bool mostrando_ = false;
};
