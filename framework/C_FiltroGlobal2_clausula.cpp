// The statement side of the filter: where the criteria go in the list's
// SQL and how each criterion becomes a condition.
#include "framework/C_FiltroGlobal2.h"

#include "core/typednumber.h"
#include "framework/forms_sort.h"

#include <QRegularExpression>

namespace korva::framework {

namespace {

// Every filter parameter name starts with this prefix. temFiltro and retiraFiltro recognise a
// filter by it.
const QString prefixoParametro = QStringLiteral("KORVA_FILTRO_");

// How a value is read: texts as typed, dates as dd/mm/yyyy, numbers as the
// user's locale writes them (compared as numbers), the rest as typed and
// left to the database to convert to the column's type.
enum class Especie { Texto, Data, Numero, Outro };

// Date and DateTime are both read as dates, and every type not listed is bound as typed text.
Especie especieDe(db::FieldType tipo)
{
    switch (tipo) {
    case db::FieldType::String: return Especie::Texto;
    case db::FieldType::Date:
    case db::FieldType::DateTime: return Especie::Data;
    case db::FieldType::Float: return Especie::Numero;
    default: return Especie::Outro;
    }
}

bool ehLike(const QString& operador)
{
    return operador == QLatin1String("CONTENDO") || operador == QLatin1String("INICIADO")
        || operador == QLatin1String("FINALIZADO");
}

// Quotes a column name and doubles any inner quote, so a"b becomes "a""b".
QString aspas(const QString& coluna)
{
    QString nome = coluna;
    return QLatin1Char('"') + nome.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// LIKE on a number or a date compares the text the user reads in the grid:
// dates as dd/mm/yyyy, numbers with a decimal comma and no trailing zeros.
// The enterprise database converted them by itself; PostgreSQL does not.
QString expressaoDoCampo(const CampoFiltro& campo, const QString& operador)
{
    // Without LIKE, and for string columns, the bare quoted column is compared. For example,
    // CONTENDO on a Float column preco compares replace(trim_scale(CAST("preco" AS
    // numeric))::text, '.', ','), so 12.50 reads as 12,5.
    const QString nome = aspas(campo.coluna);
    if (!ehLike(operador) || campo.tipo == db::FieldType::String)
        return nome;
    if (especieDe(campo.tipo) == Especie::Data)
        return QStringLiteral("to_char(%1, 'DD/MM/YYYY')").arg(nome);
    if (campo.tipo == db::FieldType::Float)
        return QStringLiteral("replace(trim_scale(CAST(%1 AS numeric))::text, '.', ',')").arg(nome);
    return QStringLiteral("CAST(%1 AS text)").arg(nome);
}

QVariant curinga(const QString& texto, const QString& operador)
{
    if (operador == QLatin1String("CONTENDO"))
        return QLatin1Char('%') + texto + QLatin1Char('%');
    if (operador == QLatin1String("INICIADO"))
        return texto + QLatin1Char('%');
    // FINALIZADO, the only other operator that reaches this point, puts the wildcard in front.
    return QLatin1Char('%') + texto;
}

// A value as it is bound. An empty text goes as NULL, as the enterprise
// database took it: "IGUAL" with nothing typed finds no row.
QVariant valorLido(const QString& digitado, Especie especie, const QString& operador, const QString& campo)
{
    const QString texto = digitado.trimmed();
    // For numbers, LIKE takes the text as typed, since it is matched against the converted column
    // text. An empty number goes on as empty text.
    if (especie == Especie::Numero && !ehLike(operador) && !texto.isEmpty()) {
        const std::optional<double> numero = korva::core::typedNumber(texto);
        if (!numero)
            throw NumeroInvalido(campo);
        return *numero;
    }
    if (especie == Especie::Data) {
        // A date is always parsed, even when empty, so an empty date throws DataInvalida.
        const std::optional<QDate> data = dataDigitada(texto);
        if (!data)
            throw DataInvalida();
        if (!ehLike(operador))
            return *data;
        // A LIKE on a date matches the normalised text: 1/2/24 is looked for as 01/02/2024.
        return curinga(data->toString(QStringLiteral("dd/MM/yyyy")), operador);
    }
    if (ehLike(operador))
        return curinga(texto, operador);
    return texto;
}

class Montador {
public:
    Montador(const std::vector<CampoFiltro>& campos, const QStringList& ocupados) : campos_(campos)
    {
        // Names are kept in upper case, the case the generated names use, so a clash is caught
        // whatever case the statement uses.
        for (const QString& nome : ocupados)
            ocupados_ << nome.toUpper();
    }

    QString condicao(const CriterioFiltro& c, bool primeiro)
    {
        const CampoFiltro& campo = campoDe(c.campo);
        const QString operador = c.operador.trimmed();
        // The first criterion's connector is ignored. Any connector but "OU" becomes AND.
        const QString conector = primeiro ? QString()
                                 : c.conector.trimmed() == QLatin1String("OU") ? QStringLiteral("OR")
                                                                               : QStringLiteral("AND");
        // For example, a second criterion gives AND  "nome" = :KORVA_FILTRO_2.
        return conector + QStringLiteral("  ") + expressaoDoCampo(campo, operador) + QLatin1Char(' ')
             + comparacao(operador, c, especieDe(campo.tipo), campo.nome);
    }

    std::vector<std::pair<QString, QVariant>> valores;

private:
    const CampoFiltro& campoDe(const QString& nome) const
    {
        for (const CampoFiltro& campo : campos_)
            if (campo.nome.compare(nome.trimmed(), Qt::CaseInsensitive) == 0)
                return campo;
        throw CriterioRecusado("campo fora da consulta: " + nome.toStdString());
    }

    QString comparacao(const QString& operador, const CriterioFiltro& c, Especie especie, const QString& nome)
    {
        const auto lido = [&](const QString& digitado) { return valorLido(digitado, especie, operador, nome); };
        static const QHash<QString, QString> simples = {
            {QStringLiteral("IGUAL"), QStringLiteral("=")},      {QStringLiteral("DIFERENTE"), QStringLiteral("<>")},
            {QStringLiteral("MAIOR"), QStringLiteral(">")},      {QStringLiteral("MAIOR IGUAL"), QStringLiteral(">=")},
            {QStringLiteral("MENOR"), QStringLiteral("<")},      {QStringLiteral("MENOR IGUAL"), QStringLiteral("<=")},
        };
        if (simples.contains(operador))
            return simples.value(operador) + QLatin1Char(' ') + parametro(lido(c.valor1));
        if (ehLike(operador))
            return QStringLiteral("LIKE %1 ESCAPE ''").arg(parametro(lido(c.valor1)));
        if (operador == QLatin1String("ENTRE")) {
            const QString de = parametro(lido(c.valor1));
            const QString ate = parametro(lido(c.valor2));
            // The lower bound takes its parameter name before the upper bound.
            return QStringLiteral("BETWEEN %1 AND %2").arg(de, ate);
        }
        if (operador == QLatin1String("DENTRO")) {
            QStringList lista;
            // Each comma-separated element is read and bound on its own: 1,2,3 gives IN
            // (:KORVA_FILTRO_1, :KORVA_FILTRO_2, :KORVA_FILTRO_3).
            for (const QString& elemento : c.valor1.split(QLatin1Char(',')))
                lista << parametro(lido(elemento));
            return QStringLiteral("IN (%1)").arg(lista.join(QStringLiteral(", ")));
        }
        if (operador == QLatin1String("NULO"))
            return QStringLiteral("IS NULL");
        throw CriterioRecusado("operador desconhecido: " + operador.toStdString());
    }

    QString parametro(const QVariant& valor)
    {
        QString nome;
        // The counter runs across the whole clause and skips taken names. If KORVA_FILTRO_1 is
        // taken, the first value is bound as KORVA_FILTRO_2.
        do
            nome = prefixoParametro + QString::number(++contador_);
        while (ocupados_.contains(nome));
        valores.emplace_back(nome, valor);
        return QLatin1Char(':') + nome;
    }

    const std::vector<CampoFiltro>& campos_;
    QStringList ocupados_;
    int contador_ = 0;
};

qsizetype ultimaLinhaCom(const QStringList& linhas, const char* marcador)
{
    for (qsizetype i = linhas.size() - 1; i > 0; --i)
        if (linhas.at(i).contains(QLatin1String(marcador)))
            return i;
    return -1;
}

} // namespace

const QStringList& operadoresFiltro()
{
    static const QStringList operadores = {
        QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"),      QStringLiteral("DIFERENTE"),
        QStringLiteral("ENTRE"),    QStringLiteral("FINALIZADO"),  QStringLiteral("IGUAL"),
        QStringLiteral("INICIADO"), QStringLiteral("MAIOR"),       QStringLiteral("MAIOR IGUAL"),
        QStringLiteral("MENOR"),    QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO"),
    };
    return operadores;
}

std::optional<QDate> dataDigitada(const QString& texto)
{
    static const QRegularExpression forma(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})$"));
    const QRegularExpressionMatch m = forma.match(texto.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    int ano = m.captured(3).toInt();
    // Two digits: the century that puts the year nearest to this one.
    if (m.captured(3).size() == 2)
        ano += ano + 2000 > QDate::currentDate().year() + 50 ? 1900 : 2000;
    const QDate data(ano, m.captured(2).toInt(), m.captured(1).toInt());
    // A day or month out of range, such as 31/02, gives an invalid QDate and so no date.
    if (!data.isValid())
        return std::nullopt;
    return data;
}

ClausulaFiltro montaClausulaFiltro(const std::vector<CriterioFiltro>& criterios, const std::vector<CampoFiltro>& campos,
                                   const QStringList& nomesOcupados)
{
    ClausulaFiltro clausula;
    Montador montador(campos, nomesOcupados);
    for (size_t i = 0; i < criterios.size(); ++i) {
        // The header lines come only with the first criterion. No criteria give an empty clause
        // with no values.
        if (i == 0)
            clausula.linhas << QLatin1String(marcadorWhere) << QStringLiteral("WHERE ");
        clausula.linhas << montador.condicao(criterios[i], i == 0);
    }
    clausula.valores = std::move(montador.valores);
    return clausula;
}

void separaClausulas(QStringList& linhas, QStringList& cauda)
{
    // ORDER BY is cut first, so the WHERE search sees only the lines before it.
    const qsizetype orderBy = ultimaLinhaCom(linhas, marcadorOrderBy);
    if (orderBy > 0) {
        cauda = linhas.mid(orderBy);
        linhas.erase(linhas.begin() + orderBy, linhas.end());
    }
    const qsizetype where = ultimaLinhaCom(linhas, marcadorWhere);
    if (where > 0)
        linhas.erase(linhas.begin() + where, linhas.end());
}

bool temFiltro(const db::Dataset& MTable)
{
    // Only the parameter names reveal a filter, so a statement that merely has the WHERE marker
    // does not count.
    return MTable.sql().join(QLatin1Char('\n')).contains(prefixoParametro);
}

void retiraFiltro(db::Dataset& MTable)
{
    QStringList linhas = MTable.sql();
    QStringList cauda;
    separaClausulas(linhas, cauda);
    db::Params parametros;
    // The statement's own parameters are kept, and those with the filter prefix are dropped, in
    // any case.
    for (const auto& [nome, valor] : MTable.params().items())
        if (!nome.startsWith(prefixoParametro, Qt::CaseInsensitive))
            parametros[nome] = valor;
    // The dataset is closed before its statement and parameters are replaced.
    MTable.close();
    MTable.sql() = linhas + cauda;
    MTable.params() = parametros;
}

} // namespace korva::framework
