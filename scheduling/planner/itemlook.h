#pragma once

#include <QColor>
#include <QVariant>

namespace korva::db {
class Dataset;
}

namespace korva::scheduling {

// How one planner item is painted. An invalid colour leaves the planner's
// own (white background, black text).
struct ItemLook {
    QColor background;
    QColor font;
    int size = 7; // points
    bool bold = false;

    bool operator==(const ItemLook&) const = default;
};

// The columns of an order row that decide its look on the planner, as the
// order list reads them (numbers or texts, nulls as they come).
struct OrdemLookFields {
    QVariant tabelaMae;
    QVariant liberado;
    QVariant processado;
    QVariant dataFechamento;
    QVariant situacao;
};

// The look of an order on the scheduling planner: mother rows orange and
// bold; unreleased orders grey and bold; released orders yellow and bold
// until their gross requirement is processed, then green and regular, their
// text green once finally closed, else blue, black or red for situation
// "A", "C" or "P".
ItemLook itemLookOrdem(const OrdemLookFields& fields);

// The same for a row of an order list carrying TABELA_MAE, LIBERADO,
// PROCESSADO, DATA_FECHAMENTO and SITUACAO; a missing column reads as null.
// Fits DBWeekSource's look callback as it is.
ItemLook itemLookOrdemRow(const db::Dataset& dataset, int row);

} // namespace korva::scheduling
