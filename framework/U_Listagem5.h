#pragma once

#include "framework/U_Relatorio_Default5.h"

class QAbstractItemView;

// The listing of a list screen's grid, built at run time: one column title
// and one data field per grid column, left to right. A column wider than a
// portrait page turns the page to landscape (once); one that does not fit
// even then is left out.
class TF_Listagem5 : public TF_Relatorio_Default5 {
public:
    // The three kinds of grid the screens list: a plain data grid, a table
    // view (every column; texts and dates also to the right) and a banded
    // view (the visible columns only).
    enum class Grade { Dados, Tabela, Bandas };

    explicit TF_Listagem5(korva::db::Connection* conexao = nullptr);

    korva::report::Band& ColumnHeaderBand1;
    korva::report::Band& DetailBand1;

    // Lays the columns of a DBGrid or DBGroupedGrid out; a grid without a
    // dataset lays out nothing. Returns the columns listed.
    int CriaRelatorio(QAbstractItemView* grade, Grade tipo);

    // Footer items moved to the right when the page turns, in pixels.
    static constexpr double DeslocamentoPaisagem = 328;

private:
    void viraPaisagem();
    double direitaDoCabecalho() const;
};
