/*
 * Turns the command line into Opcoes with QCommandLineParser. --db and --admin are required, the
 * three counts are checked against their minimums, and --only is split on commas. Any mistake
 * prints the reason and the full help, then exits with code 2.
 */
#include "bench/options.h"

#include <QCommandLineParser>

#include <cstdio>
#include <cstdlib>

namespace korva::bench {

namespace {

[[noreturn]] void recusa(const QCommandLineParser& parser, const QString& erro)
{
    std::fprintf(stderr, "korva-bench: %s\n\n%s", qPrintable(erro), qPrintable(parser.helpText()));
    std::exit(2);
}

// Reads an option as an int no smaller than minimo. Text that is not a whole number, or falls
// short, is refused, so --reps 0 stops with "--reps takes a whole number from 1". The defaults
// pass the same check.
int inteiro(const QCommandLineParser& parser, const QString& nome, int minimo)
{
    bool ok = false;
    const int v = parser.value(nome).toInt(&ok);
    if (!ok || v < minimo)
        recusa(parser, QStringLiteral("--%1 takes a whole number from %2").arg(nome).arg(minimo));
    return v;
}

} // namespace

Opcoes leOpcoes(const QStringList& argumentos)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Hot paths of the scheduling screen on scaled data."));
    parser.addHelpOption();
    parser.addOptions({
        {QStringLiteral("db"), QStringLiteral("The planner's libpq connection string."), QStringLiteral("conninfo")},
        {QStringLiteral("admin"), QStringLiteral("A superuser connection string."), QStringLiteral("conninfo")},
        {QStringLiteral("host"), QStringLiteral("Path of korva-host."), QStringLiteral("path")},
        {QStringLiteral("scale"), QStringLiteral("Generated orders, for the report."), QStringLiteral("n"), QStringLiteral("0")},
        {QStringLiteral("reps"), QStringLiteral("Repetitions of each list load."), QStringLiteral("n"), QStringLiteral("7")},
        {QStringLiteral("screen-reps"), QStringLiteral("Repetitions of opening the screen and the search."),
         QStringLiteral("n"), QStringLiteral("5")},
        {QStringLiteral("only"), QStringLiteral("Comma-separated parts: listas, explain, tela, pesquisa, acoes, memoria."),
         QStringLiteral("parts"), QStringLiteral("listas,explain,tela,pesquisa,acoes,memoria")},
    });
    // process handles --help and unknown options itself, exiting before the checks below.
    parser.process(argumentos);
    Opcoes o;
    o.conninfo = parser.value(QStringLiteral("db"));
    o.admin = parser.value(QStringLiteral("admin"));
    o.host = parser.value(QStringLiteral("host"));
    if (o.conninfo.isEmpty() || o.admin.isEmpty())
        recusa(parser, QStringLiteral("--db and --admin are required"));
    o.escala = inteiro(parser, QStringLiteral("scale"), 0);
    o.repeticoes = inteiro(parser, QStringLiteral("reps"), 1);
    o.repeticoesTela = inteiro(parser, QStringLiteral("screen-reps"), 1);
    // Empty pieces are dropped, so "listas,,explain" selects two parts; names are not checked
    // here.
    o.partes = parser.value(QStringLiteral("only")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    return o;
}

} // namespace korva::bench
