/*
 * Writes the benchmark results as Markdown tables, one function per report section. Each time cell
 * goes through tempo and ms, and the ratio columns through razao. escreveAcoes also gathers the
 * messages reported by the screen and the actions into one line below its table.
 */
#include "bench/relatorio.h"

namespace korva::bench {

namespace {

QString ms(double v)
{
    // Two decimals below 10 ms and one from there on: 9.876 gives "9.88" and 12.34 gives "12.3".
    return QString::number(v, 'f', v < 10 ? 2 : 1);
}

// Of the medians, then of the best runs: on a machine shared with other
// work the best run is the one the others disturbed least.
QString razao(const Resumo& a, const Resumo& b)
{
    // A zero or negative denominator in either figure gives "-" instead of a division. With
    // medians 30 and 12 and best runs 24 and 10, the cell reads "2.50× (best 2.40×)".
    if (b.mediana <= 0 || b.minimo <= 0)
        return QStringLiteral("-");
    return QStringLiteral("%1× (best %2×)")
        .arg(QString::number(a.mediana / b.mediana, 'f', 2), QString::number(a.minimo / b.minimo, 'f', 2));
}

QString chamadas(const db::Stats& s)
{
    // Two table cells at once: the separator sits inside the returned text.
    return QStringLiteral("%1 | %2").arg(s.statements).arg(s.roundTrips);
}

} // namespace

QString tempo(const Resumo& r)
{
    // Median, then range and spread; a dispersao of 0.053 prints as "±5%".
    return QStringLiteral("%1 (%2–%3, ±%4%)")
        .arg(ms(r.mediana), ms(r.minimo), ms(r.maximo), QString::number(r.dispersao * 100, 'f', 0));
}

void escreveListas(QTextStream& out, const std::vector<ResultadoLista>& listas)
{
    out << "| List | Rows × columns | libpq floor, ms | Dataset, ms | QSqlQuery, ms | Dataset / floor | Dataset / Qt |\n"
           "|---|---|---|---|---|---|---|\n";
    for (const auto& l : listas)
        out << "| " << l.nome << " | " << l.linhas << " × " << l.colunas << " | " << tempo(l.libpq) << " | "
            << tempo(l.nossa) << " | " << tempo(l.qt) << " | " << razao(l.nossa, l.libpq) << " | "
            << razao(l.nossa, l.qt) << " |\n";
    out << "\n";
}

void escreveExplain(QTextStream& out, const std::vector<ResultadoExplain>& planos)
{
    out << "| List | Rows | Server execution, ms | Planning, ms | Buffers | Orders table reached by |\n"
           "|---|---|---|---|---|---|\n";
    for (const auto& p : planos)
        out << "| " << p.nome << " | " << p.linhas << " | " << tempo(p.execucao) << " | " << ms(p.planejamento.mediana)
            << " | " << p.blocos << " | " << p.acessos.join(QStringLiteral(", ")) << " |\n";
    out << "\n";
}

void escreveTela(QTextStream& out, const ResultadoTela& tela, const ResultadoPesquisa* pesquisa)
{
    out << "| Path | ms | What it covers |\n|---|---|---|\n";
    // The screen row is written whatever ResultadoTela holds, default or measured.
    out << "| DBSync to the screen shown | " << tempo(tela.abertura) << " | line \"" << tela.linha << "\", "
        << tela.ordens << " orders listed |\n";
    if (pesquisa) {
        out << "| Search dialog on every order, to its first rows shown | " << tempo(pesquisa->abertura) << " | first batch of "
            << pesquisa->primeiroLote << " rows |\n";
        if (!pesquisa->palavra.isEmpty())
            out << "| A word in \"Descrição\" with \"Contendo\" (\"" << pesquisa->palavra << "\") | "
                << tempo(pesquisa->busca) << " | " << pesquisa->achadas << (pesquisa->achadas == 1 ? " row" : " rows")
                << " found |\n";
        out << "| The same list read to its end (once) | " << ms(pesquisa->leituraCompleta) << " | " << pesquisa->linhas
            << " rows in batches |\n";
    }
    out << "\n";
}

void escreveAcoes(QTextStream& out, const ResultadoTela* tela, const ResultadoPesquisa* pesquisa,
                  const std::vector<ResultadoAcao>& acoes)
{
    out << "| User action | Statements | Round trips | ms |\n|---|---|---|---|\n";
    // The screen and search rows show only the median, the actions their full summary.
    if (tela)
        out << "| Opening the screen (DBSync to shown) | " << chamadas(tela->sessao) << " | " << ms(tela->abertura.mediana)
            << " |\n";
    if (pesquisa)
        out << "| Opening the search on every order | " << chamadas(pesquisa->sessao) << " | "
            << ms(pesquisa->abertura.mediana) << " |\n";
    for (const auto& a : acoes)
        out << "| " << a.nome << " | " << chamadas(a.sessao) << " | " << tempo(a.tempo) << " |\n";
    out << "\n";
    QStringList mensagens;
    // Messages from the search are not gathered; duplicates across the screen and actions appear
    // once.
    if (tela)
        mensagens << tela->mensagens;
    for (const auto& a : acoes)
        mensagens << a.mensagens;
    mensagens.removeDuplicates();
    if (!mensagens.isEmpty())
        out << "Dialogs that came up (none expected): " << mensagens.join(QStringLiteral(" / ")) << "\n\n";
}

void escreveMemoria(QTextStream& out, const ResultadoMemoria& m)
{
    // Peak memory is held in KiB: 204800 prints as 200.0 MiB.
    out << "Host peak resident memory with the screen open: " << QString::number(double(m.picoKb) / 1024, 'f', 1)
        << " MiB (korva-host --screenshot, start to exit " << ms(m.ms) << " ms, exit code " << m.codigo << ")\n\n";
}

} // namespace korva::bench
