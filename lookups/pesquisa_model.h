#pragma once

#include "lookups/pesquisa_query.h"

#include <QAbstractTableModel>

// A search list as the grid shows it: one column per column of the query,
// titled with the caller's label, cells in the module's text forms
// (numbers to the right). Rows that arrive later are inserted at the end,
// so the grid keeps its current row, selection and scroll position while
// the list fills.
namespace korva::lookups {

class PesquisaModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit PesquisaModel(PesquisaQuery* query, QObject* parent = nullptr);

    PesquisaQuery* query() const { return query_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void reset();
    void append(int first, int last);

    PesquisaQuery* query_;
    int rows_ = 0;
    int columns_ = 0;
};

} // namespace korva::lookups
