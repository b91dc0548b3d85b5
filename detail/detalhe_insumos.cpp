// The order's inputs: recomputing them from the technical sheets, adding
// and deleting inputs by hand, their flags in the grids and the closing
// filter of the tabs.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "db/dberror.h"
#include "db/transaction.h"
#include "detail/detalhe_grades.h"
#include "detail/detalhe_sql.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheInsumos.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QToolButton>

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::module::Dialogs;
using korva::module::MsgType;
namespace sql = korva::detail::sql;

namespace {

// Shown when an edit changes the discard flag or species of an input the technical sheet does not
// let production change.
const char* const semPermissaoDeAlterar =
    "Operação não permitida! Este item não possui permissão para sofrer alteração na produção no seu cadastro da "
    "ficha técnica.";

void informa(const QString& texto)
{
    Dialogs::current().messageDlg(texto, MsgType::Information, korva::module::Ok);
}

void adverte(const QString& texto)
{
    Dialogs::current().messageDlg(texto, MsgType::Warning, korva::module::Ok);
}

bool vazio(const korva::db::Field& f)
{
    // Null, or only blanks after trimming.
    return f.isNull() || f.asString().trimmed().isEmpty();
}

bool zeroOuVazio(const korva::db::Field& f)
{
    // Also counts a value whose asFloat is 0.
    return vazio(f) || f.asFloat() == 0;
}

// Runs a write over the stored rows of a grid line: every one of them as
// it was read, or none (another user changed or removed one meanwhile).
void todasOuNenhuma(Dataset& escrita, const QString& linhas)
{
    korva::db::runInTransaction(*escrita.connection(), [&] {
        // The rows the write changed must equal the non-empty comma-separated entries. For
        // example, "12,15," counts 2, so exactly two rows must change, or StaleRecord is thrown
        // inside the transaction.
        if (escrita.execSql() != linhas.split(QLatin1Char(','), Qt::SkipEmptyParts).size())
            throw korva::db::StaleRecord();
    });
}

} // namespace

// --- recomputing

std::optional<double> TF_ProgramacaoOrdemProducaoDetalhe::encerramentoParcialAberto()
{
    // Has three outcomes. nullopt means the company does not close orders in preparation, or
    // Q_Empresa is closed or empty. 0.0 means it does but no status row exists. Otherwise the
    // result is the open closing's id. Callers read 0 as "no open closing".
    auto& linha = programacao_.Q_Empresa;
    if (!linha.active() || linha.isEmpty()
        || linha.fieldByName(QStringLiteral("PERMITE_FECHAR_OP_ELABORACAO")).asInteger() != 1)
        return std::nullopt;
    auto& status = programacao_.Q_StatusEncerramentoParcial;
    status.close();
    status.param(QStringLiteral("ID_TABELA_PCP")) = idOrdem();
    status.open();
    if (status.isEmpty())
        return 0.0;
    return status.fieldByName(QStringLiteral("ID_TABELA_PCP_ENCERRAMENTO")).asFloat();
}

void TF_ProgramacaoOrdemProducaoDetalhe::atualizaInsumos(int encerrando)
{
    // A pending edit is posted first, which runs Q_InsumosBeforePost and its refusals before
    // anything is recomputed.
    if (Q_Insumos.state() == DatasetState::Edit || Q_Insumos.state() == DatasetState::Insert)
        Q_Insumos.post();
    // A reclassification moves what was produced; it consumes no inputs.
    if (cab("OPERACAO").asString() == QLatin1String("C"))
        return;
    Dataset calculo(&connection(), QStringLiteral("Q_CalculaInsumos"));
    const std::optional<double> parcial = encerramentoParcialAberto();
    // Without partial closing, the full consumption is computed. With an open partial closing,
    // only that closing's consumption is computed. With partial closing allowed but none open,
    // nothing is recomputed.
    if (!parcial) {
        calculo.setSql(sql::calcFichaTecnicaConsumido());
    } else {
        if (*parcial == 0)
            return;
        calculo.setSql(sql::calcFichaTecnicaConsumParc());
        calculo.param(QStringLiteral("id_encerramento")) = *parcial;
    }
    calculo.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
    // Every caller in this file passes 0.
    calculo.param(QStringLiteral("encerrando")) = double(encerrando);
    calculo.execSql();
    reabre(Q_Insumos);
    cxGridDBTableView1->expandAll();
    cxGridInsumosConjunto->expandAll();
}

bool TF_ProgramacaoOrdemProducaoDetalhe::abaInsumosVisivel() const
{
    return abaVisivel(tbInsumos) || abaVisivel(tbOutrosInsumosConjunto);
}

void TF_ProgramacaoOrdemProducaoDetalhe::saiDaLinhaAntesDosInsumos()
{
    // The line's own check runs before anything is computed for it.
    if (DBEdit6->hasFocus())
        DBEdit4->setFocus();
}

void TF_ProgramacaoOrdemProducaoDetalhe::b_AtualizaInsumosClick()
{
    if (!abaInsumosVisivel())
        return;
    saiDaLinhaAntesDosInsumos();
    if (Dialogs::current().messageDlg(QStringLiteral("Deseja Atualizar os Insumos?"), MsgType::Confirmation,
                                      korva::module::Yes | korva::module::No)
        != korva::module::Yes)
        return;
    Dataset semFicha(&connection(), QStringLiteral("Q_VerificaFichaTecnica"));
    semFicha.setSql(sql::verificaFichaTecnica());
    semFicha.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
    semFicha.open();
    QStringList codigos;
    // Collects the products of the order that have no technical sheet, one code per row.
    for (semFicha.first(); !semFicha.eof(); semFicha.next())
        codigos << semFicha.field(0).asString();
    const bool gera = codigos.isEmpty();
    // With products A and B lacking a sheet, the text reads "…Produto(s) \rA, B\r não possuem
    // Ficha Técnica.". The grids and panels are then hidden, the labels show the text, and nothing
    // is recomputed.
    const QString mensagem = gera ? QString()
                                  : QStringLiteral("Não foi Possível gerar os Insumos pois o(s) Produto(s) \r")
                                        + codigos.join(QStringLiteral(", ")) + QStringLiteral("\r")
                                        + QStringLiteral(" não possuem Ficha Técnica.");
    for (QWidget* w : {static_cast<QWidget*>(cxGridDBTableView1), static_cast<QWidget*>(PanelInsumos),
                       static_cast<QWidget*>(cxGridInsumosConjunto), static_cast<QWidget*>(PanelInsumosConjunto)})
        w->setVisible(gera);
    for (QLabel* l : {lblMensagemInsumos, lblMensagemInsumosConjunto}) {
        l->setText(mensagem);
        l->setVisible(!gera);
    }
    if (gera)
        atualizaInsumos(0);
}

// --- adding

void TF_ProgramacaoOrdemProducaoDetalhe::b_adicionarInsumoClick()
{
    if (!abaInsumosVisivel())
        return;
    saiDaLinhaAntesDosInsumos();
    gravaCabecalhoAntes();
    // The editor is built once and reused. Its callbacks read this screen's current order each
    // time they run.
    if (!editorInsumos_) {
        korva::editors::InsumosDaOrdem ordem;
        ordem.idOrdem = [this] { return idOrdem(); };
        ordem.producaoConjunta = [this] { return cab("PRODUCAO_CONJUNTA").asInteger() == 1; };
        ordem.produtoExiste = [this](const QVariant& produto) { return verificaProdutoExisteFicha(produto, idOrdem()); };
        ordem.materialExiste = [this](const QVariant& produto, const QVariant& material) {
            return verificaMaterialExisteFicha(produto, idOrdem(), material);
        };
        ordem.atualizaInsumos = [this] { atualizaInsumos(0); };
        editorInsumos_ = std::make_unique<TF_ProgramacaoOrdemProducaoDetalheInsumos>(Q_Insumos, ordem, this);
    }
    // Seeds the editor with the current input's product, or an empty code when Q_Insumos is closed
    // or empty.
    editorInsumos_->codigo_produto = Q_Insumos.active() && !Q_Insumos.isEmpty()
                                         ? Q_Insumos.fieldByName(QStringLiteral("CODIGO_PRODUTO")).asString()
                                         : QString();
    editorInsumos_->NovoRegistro(Q_Insumos);
    // Recomputes after the editor returns, even when nothing was added.
    atualizaInsumos(0);
}

void TF_ProgramacaoOrdemProducaoDetalhe::Q_InsumosAfterInsert()
{
    auto f = [this](const char* campo) { return Q_Insumos.fieldByName(QLatin1String(campo)); };
    // New manual inputs belong to the open partial closing of a line that
    // closes orders in preparation; without one there is none to add to.
    const std::optional<double> parcial = encerramentoParcialAberto();
    // When partial closing is allowed but no closing is open, the insert is cancelled, a warning
    // is shown and abortSilently is called.
    if (parcial && *parcial == 0) {
        Q_Insumos.cancel();
        adverte(QStringLiteral("Operação não permitida! Informe o Encerramento!"));
        korva::module::abortSilently();
    }
    f("ID_ITEM_TABELA_PCP_INSUMO").setValue(
        korva::module::ProximoValorSequencia(connection(), QStringLiteral("korva_pcp.sq_item_tabela_pcp_insumo")));
    for (const char* zero : {"DESCARTAR", "CONSUMO_PREVISTO", "CONSUMO_TEORICO", "CONSUMO_REAL", "REQUISICAO"})
        f(zero).setValue(0.0);
    // Marks the input as manual, changeable and of species I. Only inputs with ORIGEM M may be
    // deleted in b_excluirInsumoClick.
    f("ORIGEM").setValue(QStringLiteral("M"));
    f("PERMITE_ALTERACAO").setValue(1.0);
    f("ESPECIE").setValue(QStringLiteral("I"));
    f("ID_TABELA_PCP").setValue(idOrdem());
    f("CODIGO_OBJETO_CUSTO").setValue(cab("CODIGO_OBJETO_CUSTO").value());
    f("CODIGO_ALMOXARIFADO").setValue(cab("CODIGO_ALMOXARIFADO_INSUMO").value());
    // Null when partial closing is not allowed; otherwise the id of the open closing.
    f("ID_TABELA_PCP_ENCERRAMENTO").setValue(parcial ? QVariant(*parcial) : QVariant());
}

bool TF_ProgramacaoOrdemProducaoDetalhe::verificaProdutoExisteFicha(const QVariant& sequencialProduto, double idFicha)
{
    Dataset q(&connection(), QStringLiteral("Q_ProdutoNaOrdem"));
    q.setSql(sql::produtoNaOrdem());
    q.param(QStringLiteral("id_tabela_pcp")) = idFicha;
    q.param(QStringLiteral("sequencial_produto")) = sequencialProduto;
    q.open();
    // True when the query's count is above zero.
    return q.field(0).asInteger() > 0;
}

bool TF_ProgramacaoOrdemProducaoDetalhe::verificaMaterialExisteFicha(const QVariant& sequencialProduto, double idFicha,
                                                                      const QVariant& codigoMaterial)
{
    Dataset q(&connection(), QStringLiteral("Q_MaterialNaOrdem"));
    q.setSql(sql::materialNaOrdem());
    q.param(QStringLiteral("id_tabela_pcp")) = idFicha;
    q.param(QStringLiteral("sequencial_produto")) = sequencialProduto;
    q.param(QStringLiteral("codigo_material")) = codigoMaterial;
    q.open();
    return q.field(0).asInteger() > 0;
}

// --- posting

void TF_ProgramacaoOrdemProducaoDetalhe::Q_InsumosBeforePost()
{
    auto f = [this](const char* campo) { return Q_Insumos.fieldByName(QLatin1String(campo)); };
    // Each refusal ends with abortSilently. Passing true for desfaz also cancels the row and
    // warns; passing false keeps the edit and only informs.
    const bool novo = Q_Insumos.state() == DatasetState::Insert;
    const bool conjunta = cab("PRODUCAO_CONJUNTA").asInteger() == 1;
    // What the technical sheet fixes stays as the sheet says.
    if (!novo && f("PERMITE_ALTERACAO").asInteger() == 0
        && (f("DESCARTAR").value() != f("DESCARTAR").oldValue() || f("ESPECIE").value() != f("ESPECIE").oldValue())) {
        adverte(QString::fromUtf8(semPermissaoDeAlterar));
        Q_Insumos.cancel();
        korva::module::abortSilently();
    }
    const auto recusa = [this](const QString& texto, bool desfaz) {
        if (desfaz) {
            adverte(texto);
            Q_Insumos.cancel();
        } else {
            informa(texto);
        }
        korva::module::abortSilently();
    };
    // A product is required only for an order that is not joint production.
    if (!conjunta && vazio(f("CODIGO_PRODUTO")))
        recusa(QStringLiteral("ATENÇÃO! É necessário informar um produto."), false);
    if (zeroOuVazio(f("CODIGO_MATERIAL")))
        recusa(QStringLiteral("ATENÇÃO! É necessário informar um material."), false);
    if (!conjunta && !verificaProdutoExisteFicha(f("SEQUENCIAL_PRODUTO").value(), idOrdem()))
        recusa(QStringLiteral("ATENÇÃO! Este produto não está relacionado na lista de \"Produtos a Produzir\"."), false);
    // The duplicate-material check applies only to new rows.
    if (novo && verificaMaterialExisteFicha(f("SEQUENCIAL_PRODUTO").value(), idOrdem(), f("CODIGO_MATERIAL").value()))
        recusa(QStringLiteral("ATENÇÃO! Material já relacionado como insumo para o produto ")
                   + f("CODIGO_PRODUTO").asString() + QStringLiteral("-") + f("PRODUTO").asString(),
               false);

    Dataset conta(&connection(), QStringLiteral("Q_ContaContabil"));
    conta.setSql(sql::contaConsumoInsumo());
    conta.param(QStringLiteral("id_linha_producao")) = idLinha();
    conta.param(QStringLiteral("P_CODIGO_MATERIAL")) = f("CODIGO_MATERIAL").value();
    conta.open();
    // The account is looked up by line and material. A missing or zero account refuses and
    // cancels; a different account overwrites the row's value.
    if (conta.isEmpty() || zeroOuVazio(conta.field(0)))
        recusa(QStringLiteral("Conta Contábil não Cadastrada! Verifique o Cadastro de Linha de Produção."), true);
    if (f("CODIGO_CONTA_CONTABIL").asFloat() != conta.field(0).asFloat())
        f("CODIGO_CONTA_CONTABIL").setValue(conta.field(0).value());

    // The weighing check applies only to manual inputs that are not discarded.
    if (f("ORIGEM").asString() == QLatin1String("M") && f("DESCARTAR").asInteger() != 1) {
        Dataset pesagem(&connection(), QStringLiteral("Q_PesagemMaterial"));
        pesagem.setSql(sql::pesagemDoMaterial());
        pesagem.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
        pesagem.param(QStringLiteral("codigo_material")) = f("CODIGO_MATERIAL").value();
        pesagem.open();
        if (pesagem.field(0).asInteger() > 0)
            recusa(QStringLiteral("\"Operação não permitida! Já existe pesagem registrada para este produto nesta "
                                  "Ordem de Produção!"),
                   true);
    }
    // A cost object of zero is cleared to null.
    if (!f("CODIGO_OBJETO_CUSTO").isNull() && f("CODIGO_OBJETO_CUSTO").asFloat() == 0)
        f("CODIGO_OBJETO_CUSTO").clear();
    if (zeroOuVazio(f("CODIGO_ALMOXARIFADO")))
        recusa(QStringLiteral("Almoxarifado de Insumos não preenchido na Linha Produção: ")
                   + cab("ID_LINHA_PRODUCAO").asString() + QStringLiteral(" - ") + cab("DESCRICAO_LINHA").asString()
                   + QStringLiteral(". Por favor Verifique!"),
               true);
    // An existing row with id 0 stands for several stored rows, listed in LINHAS_INSUMO. It is
    // written through gravaFlagsMescladas instead of a normal post.
    if (!novo && f("ID_ITEM_TABELA_PCP_INSUMO").asFloat() == 0)
        gravaFlagsMescladas();
}

void TF_ProgramacaoOrdemProducaoDetalhe::gravaFlagsMescladas()
{
    auto f = [this](const char* campo) { return Q_Insumos.fieldByName(QLatin1String(campo)); };
    const auto mudou = [&](const char* campo) { return f(campo).value() != f(campo).oldValue(); };
    const QString linhas = f("LINHAS_INSUMO").asString();
    Dataset q(&connection(), QStringLiteral("Q_FlagsInsumos"));
    q.setSql(sql::alteraFlagsInsumos());
    q.param(QStringLiteral("LINHAS")) = linhas;
    // Only flags that changed are sent; the others are sent as null.
    for (const char* campo : {"DESCARTAR", "ESPECIE", "REQUISICAO"})
        q.param(QLatin1String(campo)) = mudou(campo) ? f(campo).value() : QVariant();
    // The values are read before this cancel. The grid row itself is never posted.
    Q_Insumos.cancel();
    try {
        todasOuNenhuma(q, linhas);
    } catch (...) {
        AtualizaMantendoPosicao(Q_Insumos);
        throw;
    }
    // Reloads keeping the position on success and on failure. abortSilently then stops the post
    // that led here.
    AtualizaMantendoPosicao(Q_Insumos);
    gradeInsumos()->expandAll();
    korva::module::abortSilently();
}

void TF_ProgramacaoOrdemProducaoDetalhe::Q_InsumosAfterPost()
{
    // After each post, applies the cached updates and then commits them.
    Q_Insumos.applyUpdates();
    Q_Insumos.commitUpdates();
}

// --- deleting

korva::framework::DBGroupedGrid* TF_ProgramacaoOrdemProducaoDetalhe::gradeInsumos() const
{
    // The joint-production grid is used only when its tab is visible and the input tab is not.
    return abaVisivel(tbOutrosInsumosConjunto) && !abaVisivel(tbInsumos) ? cxGridInsumosConjunto : cxGridDBTableView1;
}

void TF_ProgramacaoOrdemProducaoDetalhe::b_excluirInsumoClick()
{
    auto* grade = gradeInsumos();
    // Refuses when the grid has no selection model or no selection, or when no input is loaded.
    if (!grade->selectionModel() || !grade->selectionModel()->hasSelection() || Q_Insumos.isEmpty()) {
        informa(QStringLiteral("É necessário selecionar o(s) insumo(s) a ser(em) excluído(s)!"));
        return;
    }
    if (Dialogs::current().messageDlg(QStringLiteral("Deseja excluir o(s) registro(s) selecionado(s)?"),
                                      MsgType::Confirmation, korva::module::Yes | korva::module::No)
        != korva::module::Yes)
        return;
    // The origin check runs after the confirmation, on the current input only.
    if (Q_Insumos.fieldByName(QStringLiteral("ORIGEM")).asString() != QLatin1String("M")) {
        adverte(QStringLiteral("Não é permitido excluir um insumo inserido pela Ficha Técnica!"));
        return;
    }
    // Only the current input goes, and exactly the rows it was read from.
    const QString linhas = Q_Insumos.fieldByName(QStringLiteral("LINHAS_INSUMO")).asString();
    Dataset q(&connection(), QStringLiteral("Q_ExcluiInsumo"));
    q.setSql(sql::excluiInsumos());
    q.param(QStringLiteral("LINHAS")) = linhas;
    try {
        todasOuNenhuma(q, linhas);
    } catch (...) {
        // The list reloads whether the delete succeeded or threw.
        reabre(Q_Insumos);
        grade->expandAll();
        throw;
    }
    reabre(Q_Insumos);
    grade->expandAll();
}

// --- closing filter

void TF_ProgramacaoOrdemProducaoDetalhe::cmbSituacaoParcialCloseUp()
{
    // The filter is the id on the current row of the closings list.
    abreInsumos(Q_TabelaPcpEncerramento.fieldByName(QStringLiteral("ID_TABELA_PCP_ENCERRAMENTO")).asFloat());
}

void TF_ProgramacaoOrdemProducaoDetalhe::cmbSituacaoParcialExit()
{
    // Leaving the combo applies the same filter as choosing from it.
    cmbSituacaoParcialCloseUp();
}

// --- wiring

void TF_ProgramacaoOrdemProducaoDetalhe::ligaInsumos()
{
    Q_Insumos.events.afterInsert = [this](Dataset&) { Q_InsumosAfterInsert(); };
    Q_Insumos.events.beforePost = [this](Dataset&) { Q_InsumosBeforePost(); };
    Q_Insumos.events.afterPost = [this](Dataset&) { Q_InsumosAfterPost(); };
    // The ESPECIE choices are refilled in both grids each time the species open.
    Q_EspecieEmbalagem.events.afterOpen = [this](Dataset& especies) {
        for (auto* grade : {cxGridDBTableView1, cxGridInsumosConjunto})
            korva::detail::grades::escolhasDaColuna(grade->datasetModel(), QStringLiteral("ESPECIE"), especies);
    };
    // Each button's slot runs inside guardSlot.
    const auto liga = [this](QToolButton* botao, void (TF_ProgramacaoOrdemProducaoDetalhe::*acao)()) {
        connect(botao, &QToolButton::clicked, this,
                [this, acao] { korva::module::guardSlot([this, acao] { (this->*acao)(); }); });
    };
    for (QToolButton* b : {b_AtualizaInsumos, b_AtualizaInsumosConjunto})
        liga(b, &TF_ProgramacaoOrdemProducaoDetalhe::b_AtualizaInsumosClick);
    for (QToolButton* b : {b_adicionarInsumo, b_adicionarInsumoConjunto})
        liga(b, &TF_ProgramacaoOrdemProducaoDetalhe::b_adicionarInsumoClick);
    for (QToolButton* b : {b_excluirInsumo, b_excluirInsumoConjunto})
        liga(b, &TF_ProgramacaoOrdemProducaoDetalhe::b_excluirInsumoClick);
    // Both combos drive the same filter, each read from Q_TabelaPcpEncerramento.
    for (korva::framework::DBLookupComboBox* combo : {cmbSituacaoParcial, cmbEncerramentoProdConjunta}) {
        connect(combo, QOverload<int>::of(&QComboBox::activated), this,
                [this] { korva::module::guardSlot([this] { cmbSituacaoParcialCloseUp(); }); });
        combo->onExit = [this](QWidget*) { cmbSituacaoParcialExit(); };
    }
}
