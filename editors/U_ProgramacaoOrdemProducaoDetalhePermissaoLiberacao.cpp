/*
 * Two parts work together here: a login dialog, and permiteLiberacao. permiteLiberacao shows the
 * dialog modally on the given session, then looks the logged-in user up in
 * parametro_usuario_liberacao. It grants only when a row exists with the requested type or with
 * 'A'.
 */
#include "editors/U_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao.h"

#include "db/dataset.h"
#include "module/dialogs.h"

#include <QLineEdit>

// The dialog only gets its name and title here; all login behaviour comes from TCF_Login.
TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao::TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao(
    QWidget* parent)
    : TCF_Login(parent)
{
    setObjectName(QStringLiteral("F_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao"));
    setWindowTitle(QStringLiteral("Permissão Usuário"));
}

namespace korva::editors {

bool permiteLiberacao(QWidget* parent, korva::db::Connection& sessao, const QString& tipo, const QString& recusa)
{
    using korva::module::Dialogs;
    bool conectou = false;
    QString usuario;
    {
        // Released before anything is judged: the password goes with it.
        TF_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao login(parent);
        login.setConnection(&sessao);
        Dialogs::current().execModal(login);
        conectou = login.Conectou;
        usuario = login.Edit1->text();
    }
    if (!conectou) {
        Dialogs::current().messageDlg(QStringLiteral("ATENÇÃO! Informe usuário e senha corretamente!"),
                                      korva::module::MsgType::Warning, korva::module::Ok);
        return false;
    }
    // This runs on the same session the login used. Any row is enough to grant the permission.
    korva::db::Dataset q(&sessao, QStringLiteral("Q_PermissaoUsuario"));
    q.setSql(QStringLiteral(R"(select /*PRG# 7174*/ 1
  from korva_pcp.parametro_usuario_liberacao p
 where p.usuario = :USUARIO
   and (p.tipo_permissao = :TIPO_PERMISSAO or p.tipo_permissao = 'A'))"));
    q.param(QStringLiteral("USUARIO")) = usuario;
    q.param(QStringLiteral("TIPO_PERMISSAO")) = tipo;
    q.open();
    if (q.isEmpty()) {
        Dialogs::current().messageDlg(recusa, korva::module::MsgType::Warning, korva::module::Ok);
        return false;
    }
    return true;
}

} // namespace korva::editors
