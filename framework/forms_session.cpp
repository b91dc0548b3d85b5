/*
 * Session helpers for forms: the connection a form uses, the insert, update and delete
 * restrictions read from the database, and the name of the screen in front, held in one
 * process-wide string.
 */
#include "framework/forms_session.h"

#include "db/query.h"
#include "module/U_DataModule_Library.h"
#include "module/library.h"

#include <stdexcept>

namespace korva::framework {

db::Connection& conexaoDoFormulario(db::Connection* dada)
{
    if (dada)
        return *dada;
    TDataModule_Library* dm = module::dataModuleLibrary();
    if (!dm)
        throw std::runtime_error("Sem conexão com o banco de dados.");
    return dm->Database1.connection();
}

Permissoes LePermissoes(db::Connection& conexao)
{
    db::Query q(conexao);
    q.setSql(QStringLiteral("select coalesce(pkg_korva.get_no_insert(),0) no_insert,"
                            " coalesce(pkg_korva.get_no_update(),0) no_update,"
                            " coalesce(pkg_korva.get_no_delete(),0) no_delete"));
    const db::Result r = q.run();
    const auto flag = [&r](int column) {
        return QString::fromUtf8(PQgetvalue(r.get(), 0, column)).toDouble() == 1;
    };
    return {flag(0), flag(1), flag(2)};
}

namespace {
QString& nomeTela()
{
    static QString nome;
    return nome;
}
} // namespace

QString telaAtual()
{
    return nomeTela();
}

void registraTelaAtual(const QString& nome)
{
    nomeTela() = nome;
}

void limpaTelaAtual(const QString& nome)
{
    // A screen closed behind another must not erase the name of the one in front.
    if (nomeTela() == nome)
        nomeTela().clear();
}

} // namespace korva::framework
