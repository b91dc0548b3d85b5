#include "lookups/pesquisa_sql.h"

#include <stdexcept>

namespace korva::lookups {

namespace {

QString palavra()
{
    return QLatin1Char(':') + QLatin1String(parametroPalavra);
}

// The column as the grid shows it, for LIKE and the letter-case modes: the
// enterprise database turned numbers and dates into text by itself there,
// PostgreSQL wants it said.
QString formaTexto(const QString& coluna, db::FieldType tipo, QChar pontoDecimal)
{
    switch (tipo) {
    case db::FieldType::Float: {
        const QString numero = QStringLiteral("trim_scale(%1::numeric)::text").arg(coluna);
        return pontoDecimal == QLatin1Char('.') ? numero : QStringLiteral("replace(%1, '.', ',')").arg(numero);
    }
    case db::FieldType::Date:
        return QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(coluna);
    case db::FieldType::DateTime:
        // Midnight shows as the day alone, as in the grid.
        return QStringLiteral("to_char(%1, case when %1::time = time '00:00' then 'DD/MM/YYYY'"
                              " else 'DD/MM/YYYY HH24:MI:SS' end)")
            .arg(coluna);
    case db::FieldType::Time:
        return QStringLiteral("to_char(%1, 'HH24:MI:SS')").arg(coluna);
    case db::FieldType::Boolean:
        return QStringLiteral("case when %1 then 'True' when not %1 then 'False' end").arg(coluna);
    case db::FieldType::String:
    case db::FieldType::Blob:
        break;
    }
    return coluna + QLatin1String("::text");
}

// The word as the column compared as it is takes it: a number with the
// user's decimal point, a date as typed in the grid's form.
QString palavraComoValor(db::FieldType tipo, QChar pontoDecimal)
{
    switch (tipo) {
    case db::FieldType::Float:
        return pontoDecimal == QLatin1Char('.')
            ? palavra() + QLatin1String("::numeric")
            : QStringLiteral("replace(%1::text, ',', '.')::numeric").arg(palavra());
    case db::FieldType::Date:
        return QStringLiteral("to_date(%1::text, 'DD/MM/YYYY')").arg(palavra());
    case db::FieldType::DateTime:
        return QStringLiteral("to_timestamp(%1::text, 'DD/MM/YYYY HH24:MI:SS')::timestamp").arg(palavra());
    case db::FieldType::Time:
        return palavra() + QLatin1String("::time");
    case db::FieldType::String:
        return palavra(); // the server gives it the column's type
    case db::FieldType::Boolean:
    case db::FieldType::Blob:
        break;
    }
    return palavra() + QLatin1String("::text");
}

bool comparaComoTexto(db::FieldType tipo)
{
    return tipo == db::FieldType::Boolean || tipo == db::FieldType::Blob;
}

QString comCaixa(const QString& expressao, Caixa caixa)
{
    switch (caixa) {
    case Caixa::Maiusculas: return QStringLiteral("upper(%1)").arg(expressao);
    case Caixa::Minusculas: return QStringLiteral("lower(%1)").arg(expressao);
    case Caixa::Identico: break;
    }
    return expressao;
}

} // namespace

const QStringList& operadores()
{
    static const QStringList lista = {
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>"),
    };
    return lista;
}

QString identificador(const QString& nome)
{
    QString quoted = nome;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList textoPesquisa(const QString& consulta, const QString& campoOrdem)
{
    QStringList sql;
    sql << QStringLiteral("SELECT * FROM (");
    sql << consulta.split(QLatin1Char('\n'));
    sql << QStringLiteral(") pesquisa") << QLatin1String(marcaWhere) << QLatin1String(marcaOrderBy);
    if (!campoOrdem.trimmed().isEmpty())
        sql << QStringLiteral("ORDER BY ") + identificador(campoOrdem.trimmed());
    return sql;
}

void trocaCondicao(QStringList& sql, const QString& condicao)
{
    const qsizetype where = sql.lastIndexOf(QLatin1String(marcaWhere));
    const qsizetype orderBy = sql.lastIndexOf(QLatin1String(marcaOrderBy));
    if (where < 0 || orderBy < where)
        throw std::logic_error("pesquisa: o texto da consulta perdeu suas marcas");
    sql.remove(where + 1, orderBy - where - 1);
    if (!condicao.isEmpty())
        sql.insert(where + 1, QStringLiteral("WHERE ") + condicao);
}

void trocaOrdem(QStringList& sql, const QString& coluna)
{
    const qsizetype orderBy = sql.lastIndexOf(QLatin1String(marcaOrderBy));
    if (orderBy < 0)
        throw std::logic_error("pesquisa: o texto da consulta perdeu suas marcas");
    sql.resize(orderBy + 1);
    sql << QStringLiteral("ORDER BY ") + identificador(coluna);
}

QString condicaoPalavra(const ColunaPesquisa& coluna, int operador, Caixa caixa, QChar pontoDecimal)
{
    if (operador < 0 || operador >= operadores().size())
        throw std::out_of_range("pesquisa: operador inexistente");
    const QString nome = identificador(coluna.nome);
    // Oracle has no escape character in LIKE; PostgreSQL's default one would
    // turn a backslash of the word into an escape.
    const QString like = QStringLiteral("%1 LIKE %2 ESCAPE ''");
    if (operador < 3) {
        const QString w = comCaixa(palavra() + QLatin1String("::text"), caixa);
        // concat skips a null word (an empty one travels as null), so an
        // empty "Contendo" keeps every row that has a value, as '%' || null || '%' did.
        const QString padrao = operador == 0 ? QStringLiteral("concat(%1, '%')").arg(w)
                             : operador == 1 ? QStringLiteral("concat('%', %1)").arg(w)
                                             : QStringLiteral("concat('%', %1, '%')").arg(w);
        return like.arg(comCaixa(formaTexto(nome, coluna.tipo, pontoDecimal), caixa), padrao);
    }
    const QString& comparacao = operadores().at(operador);
    if (caixa == Caixa::Identico && !comparaComoTexto(coluna.tipo))
        return QStringLiteral("%1 %2 %3").arg(nome, comparacao, palavraComoValor(coluna.tipo, pontoDecimal));
    return QStringLiteral("%1 %2 %3")
        .arg(comCaixa(formaTexto(nome, coluna.tipo, pontoDecimal), caixa), comparacao,
             comCaixa(palavra() + QLatin1String("::text"), caixa));
}

} // namespace korva::lookups
