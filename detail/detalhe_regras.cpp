/*
 * Pure rules for the production-order detail screen. They turn order origin, operation, situation,
 * release flag and line settings into tab arrangements, button captions and enablement, colours,
 * allowed operations, the next situation and layout values. No function touches datasets or
 * widgets: each takes plain values and returns a value struct, an optional or a vector. Codes a
 * function does not know give a default-constructed result, an empty optional or an empty vector.
 */
#include "detail/detalhe_regras.h"

namespace korva::detail {

namespace {

// Exact, case-sensitive match against a Latin-1 code, used by every rule below, so "a" never
// matches "A".
bool eh(const QString& valor, const char* codigo)
{
    return valor == QLatin1String(codigo);
}

} // namespace

// The M-with-P case must be tested before the general P/M case: origin M with operation P opens on
// the slaughter-schedule tab, while M with any other operation falls through to the raw-material
// layout. Only origin T gets a trailing true here, and an unknown origin returns a default
// arrangement.
ArranjoAbas arranjoAbas(const QString& origem, const QString& operacao)
{
    if (eh(origem, "M") && eh(operacao, "P"))
        return {Aba::EscalaAbate,
                {{Aba::EscalaAbate, 0}, {Aba::Sobras, 1}, {Aba::Itens, 2}, {Aba::Insumos, 3}, {Aba::Fechamento, 4}},
                false};
    if (eh(origem, "T"))
        return {Aba::MateriaPrima,
                {{Aba::MateriaPrima, 0}, {Aba::Itens, 1}, {Aba::Insumos, 2}, {Aba::Fechamento, 3}},
                true};
    if (eh(origem, "P") || eh(origem, "M"))
        return {Aba::MateriaPrima,
                {{Aba::MateriaPrima, 0}, {Aba::Sobras, 1}, {Aba::Itens, 2}, {Aba::Insumos, 3}, {Aba::Fechamento, 4}},
                false};
    if (eh(origem, "I"))
        return {Aba::Itens,
                {{Aba::Itens, 0}, {Aba::Sobras, 1}, {Aba::MateriaPrima, 2}, {Aba::Insumos, 3}, {Aba::Fechamento, 4}},
                false};
    if (eh(origem, "B"))
        return {Aba::Itens,
                {{Aba::Itens, 0}, {Aba::Sobras, 1}, {Aba::Beneficiamento, 2}, {Aba::Insumos, 3}, {Aba::Fechamento, 4}},
                false};
    return {};
}

// A fixed arrangement opening on the mix-cut tab, with the same trailing true as origin T.
ArranjoAbas arranjoMixCorte()
{
    return {Aba::MixCorte,
            {{Aba::MixCorte, 0}, {Aba::MateriaPrima, 1}, {Aba::Itens, 2}, {Aba::Insumos, 3}, {Aba::Fechamento, 4}},
            true};
}

// A offers pause and close, P offers reactivate and close, and C offers pause and reactivate; any
// other code gets empty captions.
Legendas legendasSituacao(const QString& situacao)
{
    const QString pausar = QStringLiteral("&Pausar");
    const QString reativar = QStringLiteral("&Reativar Produção");
    const QString encerrar = QStringLiteral("&Encerrar Produção");
    if (eh(situacao, "A"))
        return {pausar, encerrar};
    if (eh(situacao, "P"))
        return {reativar, encerrar};
    if (eh(situacao, "C"))
        return {pausar, reativar};
    return {};
}

// Enablement follows the same codes, but only while editing: A enables both buttons, P only the
// first, and C only the second.
BotoesSituacao botoesSituacao(bool editando, const QString& situacao)
{
    if (!editando)
        return {};
    if (eh(situacao, "A"))
        return {true, true};
    if (eh(situacao, "P"))
        return {true, false};
    if (eh(situacao, "C"))
        return {false, true};
    return {};
}

bool ordemEditavel(const QString& situacao, int liberado)
{
    // Editing is refused for situation C or X, or when liberado is exactly 1; a liberado of 2
    // still allows editing.
    return !eh(situacao, "C") && liberado != 1 && !eh(situacao, "X");
}

bool fechamentoManualEditavel(const QString& situacao)
{
    // Unlike ordemEditavel, the release flag plays no part here.
    return !eh(situacao, "X") && !eh(situacao, "C");
}

// materiaConcluida follows situation C for every operation, but the justification fields matter
// only for operation R. They are free unless the situation is A, C or P with the workflow on. For
// example, R in situation A with the workflow on shows the justification but disables it and the
// item buttons.
Reprocesso regraReprocesso(const QString& operacao, const QString& situacao, bool workflowProducao)
{
    Reprocesso r;
    r.materiaConcluida = eh(situacao, "C");
    if (!eh(operacao, "R"))
        return r;
    r.justificativaVisivel = true;
    const bool emProducao = eh(situacao, "A") || eh(situacao, "C") || eh(situacao, "P");
    const bool livre = !emProducao || !workflowProducao;
    r.justificativaHabilitada = livre;
    r.botoesItensMateria = livre;
    return r;
}

LoteEtiqueta regraLoteEtiqueta(int loteAbateEtiqueta, int loteAbateEtiquetaOp, int loteAbateEtiquetaOpDefault,
                               bool abaMateriaPrimaVisivel, bool ordemNova)
{
    // A line setting of 0, or a hidden raw-material tab, gives all false. A setting of 1 with the
    // order option at 0 returns the fixed triple the line imposes.
    if (loteAbateEtiqueta == 0 || !abaMateriaPrimaVisivel)
        return {false, false, false};
    if (loteAbateEtiqueta == 1 && loteAbateEtiquetaOp == 0)
        return {true, false, true}; // the line imposes it
    // Otherwise the first two flags are true, and marcado stays nullopt unless this is a new order
    // with both flags at 1, in which case it follows the default.
    LoteEtiqueta r{true, true, std::nullopt};
    if (loteAbateEtiqueta == 1 && loteAbateEtiquetaOp == 1 && ordemNova)
        r.marcado = loteAbateEtiquetaOpDefault == 1;
    return r;
}

// Matches whole display words; any other word returns nullopt so the caller keeps its own colours.
std::optional<Cores> corSituacao(const QString& s)
{
    if (eh(s, "Programada") || eh(s, "Desativada"))
        return Cores{QColor(Qt::gray), QColor(Qt::white)};
    if (eh(s, "Ativa"))
        return Cores{QColor(Qt::yellow), QColor(Qt::black)};
    if (eh(s, "Encerrada") || eh(s, "Fechada"))
        return Cores{QColor(Qt::darkGreen), QColor(Qt::white)};
    return std::nullopt;
}

// In the to-be-scheduled column, A and C are red; P is red in every column.
std::optional<QColor> corItem(const QString& situacao, bool colunaAProgramar)
{
    if (eh(situacao, "A"))
        return colunaAProgramar ? QColor(Qt::red) : QColor(Qt::blue);
    if (eh(situacao, "C"))
        return colunaAProgramar ? QColor(Qt::red) : QColor(Qt::black);
    if (eh(situacao, "P"))
        return QColor(Qt::red);
    return std::nullopt;
}

// Entries always come out in the order P, R, C, each included only when its flag is exactly 1.
std::vector<Operacao> operacoesDaLinha(int producao, int reprocesso, int reclassificacao)
{
    std::vector<Operacao> r;
    if (producao == 1)
        r.push_back({QStringLiteral("Produção"), QStringLiteral("P")});
    if (reprocesso == 1)
        r.push_back({QStringLiteral("Reprocesso"), QStringLiteral("R")});
    if (reclassificacao == 1)
        r.push_back({QStringLiteral("Reclassificação"), QStringLiteral("C")});
    return r;
}

std::optional<QString> situacaoPelaOperacao(const QString& operacao, const QString& situacao, bool workflowProducao,
                                            bool inserindo)
{
    // A paused or cancelled order keeps its situation: showing it must not
    // bring it back to production behind the planner's back.
    if (eh(situacao, "P") || eh(situacao, "X"))
        return std::nullopt;
    const QString ativa = QStringLiteral("A");
    // Production activates the order unless it is in W, which is left unchanged.
    if (eh(operacao, "P"))
        return eh(situacao, "W") ? std::nullopt : std::optional<QString>(ativa);
    // Reprocess without the workflow activates the order; with the workflow, a new order goes to W
    // and an existing one keeps its situation.
    if (eh(operacao, "R")) {
        if (!workflowProducao)
            return ativa;
        return inserindo ? std::optional<QString>(QStringLiteral("W")) : std::nullopt;
    }
    return ativa;
}

QString origemDaLinha(const QString& tipoProcesso)
{
    // Process type D maps to origin P; every other type is its own origin.
    return eh(tipoProcesso, "D") ? QStringLiteral("P") : tipoProcesso;
}

LayoutLinha layoutDaLinha(const QString& tipoProcesso, int versaoControleEstoque)
{
    LayoutLinha l;
    // Only type T changes the layout: the priority is hidden, and stock version 1 drops the page
    // control, while any other version gets fixed heights of 155 and 640.
    if (eh(tipoProcesso, "T")) {
        l.prioridade = false;
        if (versaoControleEstoque == 1) {
            l.pageControl = false;
        } else {
            l.alturaCabecalho = 155;
            l.alturaFormulario = 640;
        }
    }
    l.beneficiamento = eh(tipoProcesso, "B");
    return l;
}

std::pair<QString, QString> legendaLiberacao(int liberado)
{
    // Any non-zero value counts as released here, unlike ordemEditavel, which tests for exactly 1.
    if (liberado != 0)
        return {QStringLiteral("&Desfazer Liberação"), QStringLiteral("Voltar OP para Digitação")};
    return {QStringLiteral("&Liberar OP"), QStringLiteral("Liberar a OP para a Produção")};
}

} // namespace korva::detail
