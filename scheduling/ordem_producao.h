#pragma once

#include "db/connection.h"

#include <QString>

// What every screen knows about a production order: its codes and labels,
// the situation derived from the production history, and the few values
// computed from the order and its family.
namespace korva::scheduling {

// Stored situation of an order (SITUACAO) as the lists show it.
QString situacaoLabel(const QString& codigo);
// The label a row gets right after a save, before the list is read again.
QString situacaoLabelGravada(const QString& codigo);
// Origin (ORIGEM); industrialised orders ("I") have no label of their own.
QString origemLabel(const QString& codigo);
// Process type of a line (TIPO_PROCESSO).
QString tipoProcessoLabel(const QString& codigo);

// The situation text of the order list, from the history package's text
// (texto) and the letter of the latest history period (letra, empty when
// there is no history). Mother-order rows have none.
struct SituacaoOrdem {
    QString origem;
    QString texto;
    QString letra;
    bool encerrada = false; // DATA_ENCERRAMENTO set
    bool fechada = false;   // DATA_FECHAMENTO set
    bool mae = false;
};
QString situacaoDerivada(const SituacaoOrdem& ordem);

// Situation of the input or output side: "A" awaiting approval, "I" started, "F" finished.
enum class Lado { Entrada, Saida };
QString situacaoLado(const QString& situacao, const QString& letra, Lado lado);

// Caption of an order in the planner: "OP: n", the process, the description.
QString numeroDescricaoOp(double numero, const QString& tipoProcesso, const QString& descricao, bool mae = false);

// Weights of an order from its family: total and net (after yield).
struct Pesos {
    double total;
    double liquido;
};
Pesos pesosOrdem(double quantidade, double pesoMedio, double rendimentoTotal);

// Flags of the industrialised list for one order, read in one statement.
struct FlagsOrdem {
    int situacaoEncerrado = 0;
    int situacaoFechamento = 0;
    int situacaoInsumos = 0;
    int possuiInsumos = 0;
    QString descPossuiInsumos = QStringLiteral("-");
    int processado = 0;
    QString processo;
};
FlagsOrdem flagsOrdem(db::Connection& connection, double idTabelaPcp);

// True when production of the order is closed. Never fails: an order that
// cannot be read counts as open.
bool ordemEncerrada(db::Connection& connection, double idTabelaPcp) noexcept;

// Priority of a new order: one more than the highest of its line, any date.
double proximaPrioridade(db::Connection& connection, double idLinhaProducao);

// The derived situation of one order, computed in the database from the
// history package, as a saved row needs it before the list is read again.
QString situacaoTabelaPcp(db::Connection& connection, double idTabelaPcp);

} // namespace korva::scheduling
