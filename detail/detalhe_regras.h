#pragma once

#include <QColor>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// What the order's detail screen decides from the header alone: tab order,
// captions, which commands an order allows, colours. The screen applies
// them to its widgets; tests call them directly.
namespace korva::detail {

// The tabs of the screen by what they show.
enum class Aba { MixCorte, Itens, MateriaPrima, EscalaAbate, Insumos, InsumosConjunto, Fechamento, Beneficiamento, Sobras };

// Where the tabs go for an order of this origin and operation: the active
// tab (none: unchanged), the positions from the left, and whether the
// leftovers tab is hidden. Unknown origins change nothing.
struct ArranjoAbas {
    std::optional<Aba> ativa;
    std::vector<std::pair<Aba, int>> posicoes;
    bool ocultaSobras = false;
};
ArranjoAbas arranjoAbas(const QString& origem, const QString& operacao);
// Lines that plan by cut mixes open on the mix tab.
ArranjoAbas arranjoMixCorte();

// The pause and production-closing captions of a situation; nullopt keeps
// the caption the button has.
struct Legendas {
    std::optional<QString> pausar;
    std::optional<QString> encerrar;
};
Legendas legendasSituacao(const QString& situacao);

// Pause and production-closing buttons for the header's state and situation.
struct BotoesSituacao {
    bool pausar = false;
    bool encerrar = false;
};
BotoesSituacao botoesSituacao(bool editando, const QString& situacao);

// An order can be edited while it is neither concluded, released nor cancelled.
bool ordemEditavel(const QString& situacao, int liberado);
// The manual production of the closing tab ignores the release.
bool fechamentoManualEditavel(const QString& situacao);

// Reprocess orders: the justification and the item and raw-material add
// and delete buttons; concluded orders never add, change or delete raw material.
struct Reprocesso {
    bool justificativaVisivel = false;
    bool justificativaHabilitada = false;
    std::optional<bool> botoesItensMateria; // nullopt: left as they are
    bool materiaConcluida = false;          // raw-material add, change, delete disabled
};
Reprocesso regraReprocesso(const QString& operacao, const QString& situacao, bool workflowProducao);

// The lot-on-label box from the line's flags: shown, enabled, and the value
// a new order takes (nullopt: the box keeps the header's value).
struct LoteEtiqueta {
    bool visivel = false;
    bool habilitado = false;
    std::optional<bool> marcado;
};
LoteEtiqueta regraLoteEtiqueta(int loteAbateEtiqueta, int loteAbateEtiquetaOp, int loteAbateEtiquetaOpDefault,
                               bool abaMateriaPrimaVisivel, bool ordemNova);

// The situation label: text and background; nullopt keeps its design colours.
struct Cores {
    QColor fundo;
    QColor texto;
};
std::optional<Cores> corSituacao(const QString& situacaoTabelaPcp);

// Text colour of an item cell; nullopt keeps the grid's.
std::optional<QColor> corItem(const QString& situacao, bool colunaAProgramar);

// The operations a line allows, in the radio group's order.
struct Operacao {
    QString texto;
    QString valor;
};
std::vector<Operacao> operacoesDaLinha(int producao, int reprocesso, int reclassificacao);

// What the operation does to the situation of an order without closing
// dates: the new SITUACAO, or nullopt to keep it. Paused and cancelled
// orders are never reactivated by merely opening them.
std::optional<QString> situacaoPelaOperacao(const QString& operacao, const QString& situacao, bool workflowProducao,
                                            bool inserindo);

// ORIGEM of an order on a line of this kind.
QString origemDaLinha(const QString& tipoProcesso);

// The screen's layout by the line's kind and the stock-control version.
struct LayoutLinha {
    bool pageControl = true;
    bool prioridade = true;
    int alturaCabecalho = 181;
    int alturaFormulario = 681; // without the page control when it is hidden
    bool beneficiamento = false; // external processing in the raw material's place
};
LayoutLinha layoutDaLinha(const QString& tipoProcesso, int versaoControleEstoque);

// The release button: caption and hint for the header's flag.
std::pair<QString, QString> legendaLiberacao(int liberado);

} // namespace korva::detail
