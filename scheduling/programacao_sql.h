#pragma once

#include "db/dataset.h"

#include <QString>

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

// The SQL expression of Oracle's ADD_MONTHS over a date expression: the
// last day of a month stays the last day of the target month.
QString addMonthsSql(const QString& dateExpression, int months);

} // namespace korva::scheduling::programacao
