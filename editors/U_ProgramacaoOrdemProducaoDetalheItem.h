#pragma once

#include "framework/C_DetailGrid5.h"

// The item editor of an order's detail: one item of the order (the detail's
// items dataset), saved through the record protocol so that the item, its
// order and its inputs land in one transaction.
class TF_ProgramacaoOrdemProducaoDetalheItem : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_ProgramacaoOrdemProducaoDetalheItem(QWidget* parent = nullptr);
};
