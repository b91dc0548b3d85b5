#pragma once

#include <QString>

namespace korva::db {
class Connection;
}

// What the base forms take from the session: the connection they run on,
// the user's permissions and the name of the screen in front.
namespace korva::framework {

// The connection of a form: the one it was given, else the session's
// (Database1 of the data module). Throws when there is neither.
db::Connection& conexaoDoFormulario(db::Connection* dada);

// The user may not insert, update or delete in the screens.
struct Permissoes {
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;
};
// One statement; a flag is set only by the value 1 (no row, null or any
// other value allows the operation).
Permissoes LePermissoes(db::Connection& conexao);

// Component name of the screen last shown; empty when none.
QString telaAtual();
void registraTelaAtual(const QString& nome);
// Clears the name only when it is still the one this screen recorded.
void limpaTelaAtual(const QString& nome);

} // namespace korva::framework
