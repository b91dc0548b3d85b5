// korva-bench: one scale's numbers, as Markdown on standard output.
//
//   korva-bench --db PLANNER_CONNINFO --admin SUPERUSER_CONNINFO --host korva-host
//               [--scale N] [--reps 7] [--screen-reps 5] [--only listas,explain,...]
//
// bench/run.sh prepares the database and calls it once per scale.
#include "bench/explain.h"
#include "bench/ficha.h"
#include "bench/webhooks.h"
#include "bench/listas.h"
#include "bench/materia.h"
#include "bench/options.h"
#include "bench/relatorio.h"
#include "bench/tela.h"

#include <QApplication>

#include <cstdio>
#include <exception>

using namespace korva::bench;

namespace {

// Exact match of a part name from --only; a misspelt name simply selects nothing.
bool quer(const Opcoes& o, const char* parte)
{
    return o.partes.contains(QLatin1String(parte));
}

// Connections and lists are built once and shared, even when only one of the two parts is
// requested.
void listasEPlanos(const Opcoes& o, QTextStream& out)
{
    auto conexoes = abreConexoes(o.conninfo);
    const auto listas = listasDaTela(conexoes.libpq.get());
    if (quer(o, "listas")) {
        std::vector<ResultadoLista> r;
        for (const auto& l : listas)
            r.push_back(medeLista(l, conexoes, o.repeticoes));
        out << "#### Order list load\n\n";
        escreveListas(out, r);
    }
    if (quer(o, "explain")) {
        std::vector<ResultadoExplain> r;
        for (const auto& l : listas)
            r.push_back(explica(conexoes.libpq.get(), l, o.repeticoes));
        out << "#### Server execution (EXPLAIN ANALYZE)\n\n";
        escreveExplain(out, r);
    }
}

void telaEAcoes(const Opcoes& o, QTextStream& out)
{
    // The planner's session and the superuser's both go through conecta, so a failed connection
    // ends the program with exit code 1.
    auto host = conecta(o.conninfo);
    auto admin = conecta(o.admin);
    std::optional<ResultadoTela> tela;
    std::optional<ResultadoPesquisa> pesquisa;
    std::vector<ResultadoAcao> acoes;
    if (quer(o, "tela"))
        tela = medeAbertura(host.get(), o.repeticoesTela);
    if (quer(o, "pesquisa"))
        // The number of a generated order from the middle of the history.
        pesquisa = medePesquisa(host.get(), o.repeticoesTela,
                                o.escala > 0 ? QStringLiteral("#%1").arg(o.escala / 2 + 7) : QString());
    if (tela || pesquisa) {
        out << "#### Screen and search (offscreen)\n\n";
        // When only the search is requested, the screen row is still written, from a default
        // ResultadoTela.
        escreveTela(out, tela ? *tela : ResultadoTela{}, pesquisa ? &*pesquisa : nullptr);
    }
    if (quer(o, "acoes")) {
        // The actions come first, then the sheet, the raw material and the webhook results, in
        // that order in the report.
        acoes = medeAcoes(host.get(), admin.get(), o.repeticoesTela);
        acoes.push_back(medeFichaTecnica(host.get(), o.repeticoesTela));
        acoes.push_back(medeMateriaPrima(host.get(), o.repeticoesTela));
        for (auto& a : medeWebhooks(host.get(), admin.get(), o.conninfo, o.repeticoesTela))
            acoes.push_back(std::move(a));
    }
    if (tela || pesquisa || !acoes.empty()) {
        out << "#### Statements and round trips per user action\n\n";
        escreveAcoes(out, tela ? &*tela : nullptr, pesquisa ? &*pesquisa : nullptr, acoes);
    }
    // Memory is measured only when --host names the host executable.
    if (quer(o, "memoria") && !o.host.isEmpty())
        escreveMemoria(out, medeMemoria(o.host, o.conninfo));
}

} // namespace

int main(int argc, char** argv)
{
    // The platform must be chosen before QApplication exists; a value already in the environment
    // is left as set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Opcoes o = leOpcoes(app.arguments());
    QTextStream out(stdout);
    try {
        out << "### " << QLocale::c().toString(qlonglong(o.escala)) << " generated orders\n\n";
        listasEPlanos(o, out);
        // Flushing here puts the list tables on stdout before the screen part runs, since
        // conecta's std::exit would skip the stream's buffer.
        out.flush();
        telaEAcoes(o, out);
    } catch (const std::exception& e) {
        // What was already written is flushed before the error, so partial tables survive a
        // failure; the exit code is 1.
        out.flush();
        std::fprintf(stderr, "korva-bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
