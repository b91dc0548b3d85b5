#pragma once

#include "framework/C_Login.h"

namespace korva::db {
class Connection;
}

// The login that authorises disabling or re-enabling an order's
// programming: the caller shows it modally, then reads Conectou and judges
// the permission of the user named in Edit1 itself.
class TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao : public TCF_Login {
    Q_OBJECT
public:
    explicit TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao(QWidget* parent = nullptr);
};

namespace korva::editors {

// Shows the login and judges the permission of the user who proved it:
// tipo "L" releases, "D" takes a release back, "A" counts for both. The
// dialog is gone before anything is judged. A failed login shows
// "ATENÇÃO! Informe usuário e senha corretamente!", a missing permission
// the caller's refusal, both as warnings; false then.
bool permiteLiberacao(QWidget* parent, korva::db::Connection& sessao, const QString& tipo, const QString& recusa);

} // namespace korva::editors
