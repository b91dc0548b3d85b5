// What the detail screen decides from an order's header alone.
#include "detail/detalhe_regras.h"
#include "tests/support/dialogs_script.h"

#include <gtest/gtest.h>

using namespace korva::detail;

namespace {

// Turns a braced list of (tab, position) pairs into the vector type that ArranjoAbas::posicoes is
// compared with, so each case below can spell its expected layout inline.
std::vector<std::pair<Aba, int>> posicoes(std::initializer_list<std::pair<Aba, int>> p)
{
    return p;
}

} // namespace

TEST(ArranjoAbas, EachOriginOpensOnItsTabWithTheTabsInItsOrder)
{
    // Each case gives an origin code and an operation code, then the expected active tab, the
    // (tab, position) pairs and whether Sobras is hidden. The operation matters as well as the
    // origin: "M" with "P" opens on EscalaAbate, but "M" with "R" opens on MateriaPrima. "T" is
    // the only case here with no Sobras entry in its positions and ocultaSobras true. "E" expects
    // no active tab and an empty position list.
    const struct {
        const char *origem, *operacao;
        std::optional<Aba> ativa;
        std::vector<std::pair<Aba, int>> posicoes;
        bool ocultaSobras;
    } casos[] = {
        {"M", "P", Aba::EscalaAbate,
         posicoes({{Aba::EscalaAbate, 0}, {Aba::Sobras, 1}, {Aba::Itens, 2}, {Aba::Insumos, 3}, {Aba::Fechamento, 4}}),
         false},
        {"T", "P", Aba::MateriaPrima,
         posicoes({{Aba::MateriaPrima, 0}, {Aba::Itens, 1}, {Aba::Insumos, 2}, {Aba::Fechamento, 3}}), true},
        {"P", "R", Aba::MateriaPrima,
         posicoes({{Aba::MateriaPrima, 0}, {Aba::Sobras, 1}, {Aba::Itens, 2}, {Aba::Insumos, 3}, {Aba::Fechamento, 4}}),
         false},
        {"M", "R", Aba::MateriaPrima,
         posicoes({{Aba::MateriaPrima, 0}, {Aba::Sobras, 1}, {Aba::Itens, 2}, {Aba::Insumos, 3}, {Aba::Fechamento, 4}}),
         false},
        {"I", "P", Aba::Itens,
         posicoes({{Aba::Itens, 0}, {Aba::Sobras, 1}, {Aba::MateriaPrima, 2}, {Aba::Insumos, 3}, {Aba::Fechamento, 4}}),
         false},
        {"B", "P", Aba::Itens,
         posicoes({{Aba::Itens, 0}, {Aba::Sobras, 1}, {Aba::Beneficiamento, 2}, {Aba::Insumos, 3}, {Aba::Fechamento, 4}}),
         false},
        {"E", "P", std::nullopt, {}, false},
    };
    // Streaming the two codes after each expectation names the failing case in the gtest output,
    // since the loop gives no other label.
    for (const auto& c : casos) {
        const ArranjoAbas a = arranjoAbas(QString::fromLatin1(c.origem), QString::fromLatin1(c.operacao));
        EXPECT_EQ(a.ativa, c.ativa) << c.origem << c.operacao;
        EXPECT_EQ(a.posicoes, c.posicoes) << c.origem << c.operacao;
        EXPECT_EQ(a.ocultaSobras, c.ocultaSobras) << c.origem << c.operacao;
    }
    // arranjoMixCorte takes no codes. Its expected layout is the "T" case with MixCorte placed at
    // position 0 and every other tab moved one place later. It also hides Sobras.
    const ArranjoAbas mix = arranjoMixCorte();
    EXPECT_EQ(mix.ativa, Aba::MixCorte);
    EXPECT_EQ(mix.posicoes, posicoes({{Aba::MixCorte, 0}, {Aba::MateriaPrima, 1}, {Aba::Itens, 2}, {Aba::Insumos, 3},
                                      {Aba::Fechamento, 4}}));
    EXPECT_TRUE(mix.ocultaSobras);
}

TEST(Situacao, CaptionsButtonsAndEditingFollowTheSituation)
{
    // Each case gives a situation code, the expected pause and close captions (nullopt means no
    // caption) and which of the two buttons is enabled while editing. "W" and "X" expect no
    // captions and no enabled buttons.
    const struct {
        const char* situacao;
        std::optional<QString> pausar, encerrar;
        bool pausarEditando, encerrarEditando;
    } casos[] = {
        {"A", QStringLiteral("&Pausar"), QStringLiteral("&Encerrar Produção"), true, true},
        {"P", QStringLiteral("&Reativar Produção"), QStringLiteral("&Encerrar Produção"), true, false},
        {"C", QStringLiteral("&Pausar"), QStringLiteral("&Reativar Produção"), false, true},
        {"W", std::nullopt, std::nullopt, false, false},
        {"X", std::nullopt, std::nullopt, false, false},
    };
    for (const auto& c : casos) {
        const QString s = QString::fromLatin1(c.situacao);
        const Legendas l = legendasSituacao(s);
        EXPECT_EQ(l.pausar, c.pausar) << c.situacao;
        EXPECT_EQ(l.encerrar, c.encerrar) << c.situacao;
        // The first argument is the editing flag. While editing, "P" enables only pausar and "C"
        // enables only encerrar.
        const BotoesSituacao editando = botoesSituacao(true, s);
        EXPECT_EQ(editando.pausar, c.pausarEditando) << c.situacao;
        EXPECT_EQ(editando.encerrar, c.encerrarEditando) << c.situacao;
        // When the flag is false, both buttons must be disabled for every situation in the table.
        const BotoesSituacao parado = botoesSituacao(false, s);
        EXPECT_FALSE(parado.pausar || parado.encerrar) << c.situacao;
    }
    // Only "A" and "P" are editable with a second argument of 0. The case ("A", 1) shows that a
    // nonzero second argument makes even an editable situation read-only.
    EXPECT_TRUE(ordemEditavel(QStringLiteral("A"), 0));
    EXPECT_TRUE(ordemEditavel(QStringLiteral("P"), 0));
    EXPECT_FALSE(ordemEditavel(QStringLiteral("C"), 0));
    EXPECT_FALSE(ordemEditavel(QStringLiteral("X"), 0));
    EXPECT_FALSE(ordemEditavel(QStringLiteral("A"), 1));
    EXPECT_TRUE(fechamentoManualEditavel(QStringLiteral("A")));
    EXPECT_FALSE(fechamentoManualEditavel(QStringLiteral("C")));
    EXPECT_FALSE(fechamentoManualEditavel(QStringLiteral("X")));
}

TEST(Reprocesso, UnderTheWorkflowARunningOrderKeepsItsItemsAndJustification)
{
    // botoes is nullopt only for operation "P". Under the workflow, a running "R" order (A, P or
    // C) shows the justification but keeps it disabled, with the item and raw-material buttons
    // off. "R" with "W" under the workflow, or "R" with "A" without the workflow, enables both.
    // materiaConcluida is true only for situation "C", whatever the operation.
    const struct {
        const char *operacao, *situacao;
        bool workflow;
        bool visivel, habilitada;
        std::optional<bool> botoes;
        bool materiaConcluida;
    } casos[] = {
        {"P", "A", true, false, false, std::nullopt, false},
        {"P", "C", false, false, false, std::nullopt, true},
        {"R", "A", true, true, false, false, false},
        {"R", "P", true, true, false, false, false},
        {"R", "C", true, true, false, false, true},
        {"R", "W", true, true, true, true, false},
        {"R", "A", false, true, true, true, false},
    };
    for (const auto& c : casos) {
        const Reprocesso r = regraReprocesso(QString::fromLatin1(c.operacao), QString::fromLatin1(c.situacao), c.workflow);
        EXPECT_EQ(r.justificativaVisivel, c.visivel) << c.operacao << c.situacao << c.workflow;
        EXPECT_EQ(r.justificativaHabilitada, c.habilitada) << c.operacao << c.situacao << c.workflow;
        EXPECT_EQ(r.botoesItensMateria, c.botoes) << c.operacao << c.situacao << c.workflow;
        EXPECT_EQ(r.materiaConcluida, c.materiaConcluida) << c.operacao << c.situacao << c.workflow;
    }
}

TEST(LoteEtiqueta, TheLineDecidesWhetherTheOrderMayChooseAndWhatANewOrderTakes)
{
    // A 0 in the first argument, or abaMateria false, gives hidden, disabled and unticked. With op
    // 0 the box is shown but disabled and ticked. For a new order (nova true) the tick follows
    // padrao: 1 ticks it, 0 leaves it unticked. For an existing order with op 1, marcado is
    // nullopt, meaning it is left as it is.
    const struct {
        int lote, op, padrao;
        bool abaMateria, nova;
        bool visivel, habilitado;
        std::optional<bool> marcado;
    } casos[] = {
        {0, 1, 1, true, true, false, false, false},
        {1, 1, 1, false, true, false, false, false},
        {1, 0, 0, true, false, true, false, true},
        {1, 1, 1, true, true, true, true, true},
        {1, 1, 0, true, true, true, true, false},
        {1, 1, 1, true, false, true, true, std::nullopt},
    };
    for (const auto& c : casos) {
        const LoteEtiqueta r = regraLoteEtiqueta(c.lote, c.op, c.padrao, c.abaMateria, c.nova);
        EXPECT_EQ(r.visivel, c.visivel) << c.lote << c.op << c.padrao << c.abaMateria << c.nova;
        EXPECT_EQ(r.habilitado, c.habilitado) << c.lote << c.op << c.padrao << c.abaMateria << c.nova;
        EXPECT_EQ(r.marcado, c.marcado) << c.lote << c.op << c.padrao << c.abaMateria << c.nova;
    }
}

TEST(Operacao, ChoicesFollowTheLineAndTheSituationFollowsTheChoice)
{
    // Folds each choice into one "texto=valor" string, for example "Produção=P", so a whole list
    // can be compared with a single QStringList.
    const auto textos = [](const std::vector<Operacao>& ops) {
        QStringList t;
        for (const auto& o : ops)
            t << o.texto + QLatin1Char('=') + o.valor;
        return t;
    };
    EXPECT_EQ(textos(operacoesDaLinha(1, 1, 1)), QStringList({"Produção=P", "Reprocesso=R", "Reclassificação=C"}));
    // A 0 in the first argument drops Produção and keeps the other two choices in the same order.
    // With all three arguments 0 the list is empty.
    EXPECT_EQ(textos(operacoesDaLinha(0, 1, 1)), QStringList({"Reprocesso=R", "Reclassificação=C"}));
    EXPECT_TRUE(operacoesDaLinha(0, 0, 0).empty());

    // nova is the situation the choice sets, or nullopt when the situation is left unchanged. For
    // example, "R" on an "A" order under the workflow becomes "W" only while inserting. The same
    // case without inserting gives nullopt.
    const struct {
        const char *operacao, *situacao;
        bool workflow, inserindo;
        std::optional<QString> nova;
    } casos[] = {
        {"P", "A", false, false, QStringLiteral("A")},
        {"P", "W", true, false, std::nullopt},
        {"R", "A", true, true, QStringLiteral("W")},
        {"R", "A", true, false, std::nullopt},
        {"R", "W", false, false, QStringLiteral("A")},
        {"C", "W", true, false, QStringLiteral("A")},
        {"P", "P", false, false, std::nullopt},
        {"C", "X", false, false, std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(situacaoPelaOperacao(QString::fromLatin1(c.operacao), QString::fromLatin1(c.situacao), c.workflow,
                                       c.inserindo),
                  c.nova)
            << c.operacao << c.situacao << c.workflow << c.inserindo;
}

TEST(Aparencia, OriginLayoutColoursAndReleaseCaption)
{
    // "D" maps to "P", while "M" and "T" come back as they are.
    EXPECT_EQ(origemDaLinha(QStringLiteral("D")), "P");
    EXPECT_EQ(origemDaLinha(QStringLiteral("M")), "M");
    EXPECT_EQ(origemDaLinha(QStringLiteral("T")), "T");

    // Each case gives a line type and version, then whether the page control and priority are
    // shown, the header and form heights, and whether beneficiamento is shown. Only ("T", 2) gives
    // the shorter 155/640 heights and hides priority. ("T", 1) drops the page control. Only "B"
    // turns on beneficiamento.
    const struct {
        const char* tipo;
        int versao;
        bool pageControl, prioridade;
        int cabecalho, formulario;
        bool beneficiamento;
    } layouts[] = {
        {"D", 1, true, true, 181, 681, false}, {"T", 2, true, false, 155, 640, false},
        {"T", 1, false, false, 181, 681, false}, {"B", 2, true, true, 181, 681, true},
    };
    for (const auto& l : layouts) {
        const LayoutLinha r = layoutDaLinha(QString::fromLatin1(l.tipo), l.versao);
        EXPECT_EQ(r.pageControl, l.pageControl) << l.tipo << l.versao;
        EXPECT_EQ(r.prioridade, l.prioridade) << l.tipo << l.versao;
        EXPECT_EQ(r.alturaCabecalho, l.cabecalho) << l.tipo << l.versao;
        EXPECT_EQ(r.alturaFormulario, l.formulario) << l.tipo << l.versao;
        EXPECT_EQ(r.beneficiamento, l.beneficiamento) << l.tipo << l.versao;
    }

    // corSituacao returns something that is dereferenced with -> and tested as false for
    // "Iniciada". So an unknown caption yields no colour rather than a default. "Fechada" and
    // "Encerrada" share a background colour.
    EXPECT_EQ(corSituacao(QStringLiteral("Ativa"))->fundo, QColor(Qt::yellow));
    EXPECT_EQ(corSituacao(QStringLiteral("Ativa"))->texto, QColor(Qt::black));
    EXPECT_EQ(corSituacao(QStringLiteral("Programada"))->texto, QColor(Qt::white));
    EXPECT_EQ(corSituacao(QStringLiteral("Fechada"))->fundo, corSituacao(QStringLiteral("Encerrada"))->fundo);
    EXPECT_FALSE(corSituacao(QStringLiteral("Iniciada")));

    // The second flag turns "A" and "C" red. "P" is red even without it. "W" with the flag gives
    // no colour at all.
    EXPECT_EQ(corItem(QStringLiteral("A"), false), QColor(Qt::blue));
    EXPECT_EQ(corItem(QStringLiteral("A"), true), QColor(Qt::red));
    EXPECT_EQ(corItem(QStringLiteral("C"), false), QColor(Qt::black));
    EXPECT_EQ(corItem(QStringLiteral("C"), true), QColor(Qt::red));
    EXPECT_EQ(corItem(QStringLiteral("P"), false), QColor(Qt::red));
    EXPECT_FALSE(corItem(QStringLiteral("W"), true));

    // legendaLiberacao(1) yields the take-back caption and hint, and 0 yields the release pair.
    // These are the same captions that the grid tests compare btnLiberarOP's text against.
    EXPECT_EQ(legendaLiberacao(1), std::make_pair(QStringLiteral("&Desfazer Liberação"),
                                                  QStringLiteral("Voltar OP para Digitação")));
    EXPECT_EQ(legendaLiberacao(0), std::make_pair(QStringLiteral("&Liberar OP"),
                                                  QStringLiteral("Liberar a OP para a Produção")));
}
