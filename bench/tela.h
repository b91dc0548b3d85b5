#pragma once

#include "bench/listas.h"
#include "bench/stats.h"
#include "db/connection.h"

#include <QString>

#include <vector>

// The screen as the host drives it, offscreen: DBSync to the screen shown,
// the search dialog on every order, the statements of the user's actions,
// and the host's own peak memory.
namespace korva::bench {

struct ResultadoTela {
    Resumo abertura;    // DBSync until the screen is shown
    db::Stats sessao;   // of one opening, on the module's session
    QString linha;      // the line the screen opened on
    int ordens = 0;     // rows of its list
    QStringList mensagens; // dialogs that came up, which should be none
};
ResultadoTela medeAbertura(PGconn* host, int repeticoes);

struct ResultadoPesquisa {
    Resumo abertura;    // Open until the dialog shows its first rows
    db::Stats sessao;   // of one opening
    int primeiroLote = 0;
    double leituraCompleta = 0; // ms to read every remaining row, once
    int linhas = 0;             // rows of the whole list
    QString palavra;            // a word typed against "Descrição", "Contendo"
    Resumo busca;               // from "&Localizar" to the list shown again
    int achadas = 0;
};
// palavra: what the user types to find one order; empty for no word search.
ResultadoPesquisa medePesquisa(PGconn* host, int repeticoes, const QString& palavra);

struct ResultadoAcao {
    QString nome;
    Resumo tempo;
    db::Stats sessao;   // of the last repetition
    QStringList mensagens;
};
// Saving a new order and moving it on the planner, on the open screen, and
// recomputing the inputs of the order with most items, listing the items of
// an order on a sales order and saving one of them from the detail, then
// releasing that order and taking it back as the grid does.
std::vector<ResultadoAcao> medeAcoes(PGconn* host, PGconn* admin, int repeticoes);

struct ResultadoMemoria {
    long picoKb = 0;    // the host's peak resident memory
    double ms = 0;      // start to exit, screenshot taken
    int codigo = -1;
};
ResultadoMemoria medeMemoria(const QString& hostExe, const QString& conninfo);

} // namespace korva::bench
