#pragma once

#include "framework/C_Login.h"

// The login that authorises disabling or re-enabling an order's
// programming: the caller shows it modally, then reads Conectou and judges
// the permission of the user named in Edit1 itself.
class TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao : public TCF_Login {
    Q_OBJECT
public:
    explicit TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao(QWidget* parent = nullptr);
};
