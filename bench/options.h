#pragma once

#include <QString>
#include <QStringList>

namespace korva::bench {

struct Opcoes {
    QString conninfo;      // the planner's session, as the host would open it
    QString admin;         // a superuser session, to undo what the bench wrote
    QString host;          // korva-host, for its peak memory
    long escala = 0;       // generated orders in the database, for the report
    int repeticoes = 7;    // repetitions of each list load
    int repeticoesTela = 5; // repetitions of opening the screen and the search
    QStringList partes;    // what to run: listas, explain, tela, pesquisa, acoes, memoria
};

// From the command line; exits with a usage message on a mistake.
Opcoes leOpcoes(const QStringList& argumentos);

} // namespace korva::bench
