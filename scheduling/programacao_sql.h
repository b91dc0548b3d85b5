#pragma once

#include "db/dataset.h"

#include <QString>

#include <string>

// Statements of the scheduling screen. Values always travel as parameters;
// the texts carry the program tags the DBA's traces look for.
namespace korva::scheduling::programacao {

// The user's lines in the permitted companies, the session's company first.
QString sqlEmpresa();
// The company parameters the screen reads once (:CODIGO_EMPRESA).
QString sqlParametros();
// The user's closing permission.
QString sqlFuncionario();
// The order list: generic, scheduled and industrialised orders and the
// line's mother orders, wrapped in "tmp" so that filters can add conditions.
QString sqlMainTable();
// Update statements of the order list, keyed by :OLD_ID_TABELA_PCP.
korva::db::UpdateObject updMainTable();
// A mother order with its line and family (:ID_TABELA_PCP_MAE).
QString sqlTabelaMae();
QString sqlStatusEncerramentoParcial();
korva::db::UpdateObject updTabelaMae();

// The industrialised grid. A shift (TURNO1..TURNO4, anything else throws) set to $1 on the orders
// $2 (numeric[]) each still at its version $3 (text[] of xmin, same order);
// returns the key and new version of each order written.
std::string turnoDasOrdens(const QString& turno);
// The same shift set to $1 on the items and raw material of the orders $2,
// where it differs.
std::string turnoDosItens(const QString& turno);
// The consumption finalisation of an order ($1), as the database holds it.
std::string finalizacaoConsumo();

// The SQL expression of Oracle's ADD_MONTHS over a date expression: the
// last day of a month stays the last day of the target month.
QString addMonthsSql(const QString& dateExpression, int months);

// --- switching the sides of industrialised orders (positional values)
std::string controleProducao();
std::string verificaOpAtiva();
std::string proximoProcesso();
std::string materiaPrimaProcesso();
std::string itensProduzir();
std::string verificaOpDestino();
std::string materiaPrimaOpDestino();
std::string vinculaOpDestino();
std::string ordemEncerrada();
std::string ativaDesativa();
std::string opAbertas();
std::string flagArmazenado(bool entrada);
// --- switching the sides of industrialised orders: end

} // namespace korva::scheduling::programacao
