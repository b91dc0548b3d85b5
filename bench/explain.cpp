/*
 * Measures what the server spends on one list by running its statement under EXPLAIN ANALYZE with
 * the values the screen would bind. explica translates and binds the parameters once. It then
 * calls explicaUmaVez for one unrecorded warm-up and for each repetition, collecting execution and
 * planning times. From the last run's plan it reads the top node's rows and buffers, and
 * acessosDaTabela walks the plan tree to list how tabela_pcp is reached.
 */
#include "bench/explain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <stdexcept>

namespace korva::bench {

namespace {

// Depth-first walk of a JSON plan node. Every node on tabela_pcp contributes its node type plus
// the index names on it and on its direct children, so a Bitmap Heap Scan over a Bitmap Index Scan
// on ix_a gives "Bitmap Heap Scan ix_a". Identical descriptions are kept once, in the order first
// met. Children are visited whether or not the node matched.
void acessosDaTabela(const QJsonObject& no, QStringList& acessos)
{
    if (no.value(QStringLiteral("Relation Name")).toString() == QLatin1String("tabela_pcp")) {
        QString a = no.value(QStringLiteral("Node Type")).toString();
        if (no.contains(QStringLiteral("Index Name")))
            a += QLatin1Char(' ') + no.value(QStringLiteral("Index Name")).toString();
        // A bitmap scan names its indexes on the nodes below it.
        for (const auto& filho : no.value(QStringLiteral("Plans")).toArray())
            if (filho.toObject().contains(QStringLiteral("Index Name")))
                a += QLatin1Char(' ') + filho.toObject().value(QStringLiteral("Index Name")).toString();
        if (!acessos.contains(a))
            acessos << a;
    }
    for (const auto& filho : no.value(QStringLiteral("Plans")).toArray())
        acessosDaTabela(filho.toObject(), acessos);
}

QJsonObject explicaUmaVez(PGconn* conn, const db::TranslatedSql& sql, const std::vector<std::optional<std::string>>& textos)
{
    const std::string texto = "explain (analyze, timing off, buffers, format json) " + sql.text;
    std::vector<const char*> valores;
    // A parameter without a value is passed as a null pointer, which libpq sends as SQL NULL.
    for (const auto& t : textos)
        valores.push_back(t ? t->c_str() : nullptr);
    PGresult* res = PQexecParams(conn, texto.c_str(), int(valores.size()), nullptr, valores.data(), nullptr, nullptr, 0);
    if (PQresultStatus(res) != PGRES_TUPLES_OK) {
        const std::string erro = PQresultErrorMessage(res);
        PQclear(res);
        throw std::runtime_error("explain: " + erro);
    }
    const QByteArray json(PQgetvalue(res, 0, 0), PQgetlength(res, 0, 0));
    PQclear(res);
    // The JSON format yields one row with one text value holding an array whose first element
    // carries Plan, Planning Time and Execution Time.
    return QJsonDocument::fromJson(json).array().at(0).toObject();
}

} // namespace

ResultadoExplain explica(PGconn* conn, const Lista& lista, int repeticoes)
{
    const auto sql = db::translateParameters(lista.sql);
    std::vector<std::optional<std::string>> textos;
    for (const auto& v : db::bindValues(sql, [&](const QString& n) { return lista.params.value(n); }))
        textos.push_back(db::toParameterText(v));
    ResultadoExplain r;
    r.nome = lista.nome;
    std::vector<double> execucao, planejamento;
    QJsonObject ultimo = explicaUmaVez(conn, sql, textos); // warms the caches
    for (int i = 0; i < repeticoes; ++i) {
        ultimo = explicaUmaVez(conn, sql, textos);
        execucao.push_back(ultimo.value(QStringLiteral("Execution Time")).toDouble());
        planejamento.push_back(ultimo.value(QStringLiteral("Planning Time")).toDouble());
    }
    // KORVA_BENCH_PLAN=1 prints the whole plan, to see where a figure comes from.
    if (qEnvironmentVariableIntValue("KORVA_BENCH_PLAN") == 1)
        std::fprintf(stderr, "%s\n%s\n", qPrintable(lista.nome),
                     QJsonDocument(ultimo).toJson(QJsonDocument::Indented).constData());
    // Rows and buffers come only from the top node of the last repetition. Hit and read blocks are
    // summed into one figure.
    const QJsonObject plano = ultimo.value(QStringLiteral("Plan")).toObject();
    r.linhas = plano.value(QStringLiteral("Actual Rows")).toInt();
    r.blocos = long(plano.value(QStringLiteral("Shared Hit Blocks")).toDouble()
                    + plano.value(QStringLiteral("Shared Read Blocks")).toDouble());
    acessosDaTabela(plano, r.acessos);
    r.execucao = resume(execucao);
    r.planejamento = resume(planejamento);
    return r;
}

} // namespace korva::bench
