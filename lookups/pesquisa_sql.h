#pragma once

#include "db/dataset.h"

#include <QChar>
#include <QString>
#include <QStringList>

// The statement of a search dialog: the caller's query wrapped so that a
// condition and an order can be put between the two marker lines, and the
// condition of a word search. Nothing here talks to the database.
namespace korva::lookups {

inline constexpr char marcaWhere[] = "/* Clausula WHERE */";
inline constexpr char marcaOrderBy[] = "/* Clausula ORDER BY */";
// The word travels as this parameter; callers' queries must not use the name.
inline constexpr char parametroPalavra[] = "PESQUISA_PALAVRA";

// How letter case is treated: the three radio buttons of the search panel.
enum class Caixa { Maiusculas, Minusculas, Identico };

// The operators of the search, in the order of the drop-down list
// ("Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>").
const QStringList& operadores();

// A column of the list as the server reported it.
struct ColunaPesquisa {
    QString nome;
    db::FieldType tipo = db::FieldType::String;
};

// A name of the query's result as an SQL identifier: in double quotes, a
// quote inside doubled, so any name stays one identifier.
QString identificador(const QString& nome);

// The lines of the list's statement: "SELECT * FROM (", the query, ") pesquisa"
// (PostgreSQL wants a name for the inner query), the two markers and, when
// campoOrdem is given, its ORDER BY.
QStringList textoPesquisa(const QString& consulta, const QString& campoOrdem);

// Replaces what stands between the markers by "WHERE " + condicao (nothing
// when empty); the order after the second marker stays.
void trocaCondicao(QStringList& sql, const QString& condicao);
// Replaces what follows the ORDER BY marker by an ORDER BY on the column;
// the condition stays.
void trocaOrdem(QStringList& sql, const QString& coluna);

// The condition of a word search on the column; operador counts from 0 in
// the order of operadores(). The word is the parameter parametroPalavra,
// never part of the text. Numbers and dates meet LIKE and the letter-case
// modes in the text form the grid shows them in (decimal point as given,
// dates as dd/mm/yyyy); compared as they are ("&Idêntico" with "=", "<"...)
// a number or date column takes the word as a number or date, and a word
// that is none fails in the database. Throws std::out_of_range for an
// operator that does not exist.
QString condicaoPalavra(const ColunaPesquisa& coluna, int operador, Caixa caixa, QChar pontoDecimal);

} // namespace korva::lookups
