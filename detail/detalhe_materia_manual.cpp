// The order's manual weighings of raw material: adding them one after
// another in their dialog, deleting one, the defaults of a new one and
// what a weighing must be to be saved. Each save or deletion is one
// transaction of its own.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "detail/detalhe_sql.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual.h"
#include "framework/dbgrid.h"
#include "framework/forms_keys.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <iterator>

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::module::Dialogs;
using korva::module::MsgType;
namespace sql = korva::detail::sql;

namespace {

// Keeps the order's manual weighings through an editor built on first use, which reaches the
// screen only through callbacks for header fields, the current raw-material line and positioning
// on a raw-material line. Both commands save pending header edits and refuse a closed production
// before doing anything. The add command opens the dataset for the order if needed and reopens the
// raw-material lines afterwards. Before it is posted, a weighing must name a product among the
// order's raw material, a new one must stay within that line's piece count, and every one gets its
// lot parameter.
[[noreturn]] void recusa(const QString& texto)
{
    Dialogs::current().messageDlg(texto, MsgType::Error, korva::module::Ok);
    korva::module::abortSilently();
}

// A closed production takes no more weighings, nor loses any.
bool producaoEncerrada(const korva::db::Field& dataFechamento)
{
    // An open production passes without a message; only a set closing date shows the warning and
    // returns true, leaving the caller to stop.
    if (dataFechamento.isNull())
        return false;
    Dialogs::current().messageDlg(
        QStringLiteral("Operação não permitida! Esta Ordem de Produção já está com a Produção Encerrada. "
                       "Por favor verifique."),
        MsgType::Warning, korva::module::Ok);
    return true;
}

// Null, empty and whitespace-only values count as empty; a number 0 does not.
bool vazio(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

// Deleter of editorMateriaPrimaManual_, defined in this file where the editor's full type is
// included.
void TF_ProgramacaoOrdemProducaoDetalhe::ApagaEditorMateriaPrimaManual::operator()(
    TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual* editor) const
{
    delete editor;
}

korva::db::Field TF_ProgramacaoOrdemProducaoDetalhe::pesagem(const char* campo)
{
    return Q_MateriaPrimaManual.fieldByName(QLatin1String(campo));
}

TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual& TF_ProgramacaoOrdemProducaoDetalhe::editorMateriaPrimaManual()
{
    // Built on first use, with callbacks that capture this, so the editor must not outlive the
    // screen.
    if (!editorMateriaPrimaManual_) {
        korva::editors::MateriaPrimaManualDaOrdem ordem;
        ordem.ordem = [this](const char* campo) {
            return cabecalho().fieldIndex(QLatin1String(campo)) >= 0 ? cab(campo).value() : QVariant();
        };
        ordem.materiaPrima = [this](const char* campo) {
            // Null when the raw-material dataset is closed, empty or has no such column.
            const int coluna = Q_MateriaPrima.active() && !Q_MateriaPrima.isEmpty()
                                   ? Q_MateriaPrima.fieldIndex(QLatin1String(campo))
                                   : -1;
            return coluna >= 0 ? Q_MateriaPrima.value(Q_MateriaPrima.currentRow(), coluna) : QVariant();
        };
        ordem.posicionaMateriaPrima = [this](const QVariant& idOrdemProducao) {
            // Moves the raw-material cursor to the line with that id and answers false when the
            // dataset is closed or the id is not found.
            return Q_MateriaPrima.active()
                   && Q_MateriaPrima.locate(QStringLiteral("ID_ORDEM_PRODUCAO"), {idOrdemProducao});
        };
        editorMateriaPrimaManual_.reset(
            new TF_ProgramacaoOrdemProducaoDetalheMateriaPrimaManual(DS_MateriaPrimaManual, std::move(ordem), this));
        editorMateriaPrimaManual_->setConnection(&connection());
    }
    return *editorMateriaPrimaManual_;
}

void TF_ProgramacaoOrdemProducaoDetalhe::ligaMateriaPrimaManual()
{
    Q_MateriaPrimaManual.events.afterInsert = [this](Dataset&) { Q_MateriaPrimaManualAfterInsert(); };
    Q_MateriaPrimaManual.events.beforePost = [this](Dataset&) { Q_MateriaPrimaManualBeforePost(); };
    const std::pair<QToolButton*, void (TF_ProgramacaoOrdemProducaoDetalhe::*)()> botoes[] = {
        {btnAdicionaMateriaPrimaManual, &TF_ProgramacaoOrdemProducaoDetalhe::btnAdicionaMateriaPrimaManualClick},
        {btnExcluiMateriaPrimaManual, &TF_ProgramacaoOrdemProducaoDetalhe::btnExcluiMateriaPrimaManualClick}};
    for (const auto& [botao, acao] : botoes)
        connect(botao, &QToolButton::clicked, this,
                [this, acao] { korva::module::guardSlot([this, acao] { (this->*acao)(); }); });
    // The grid's pop-up and its keys press the group's buttons, when they may.
    auto* menu = new QMenu(cxGridMateriaPrimaManual);
    menu->setObjectName(QStringLiteral("PopupMenuMateriaPrimaManual"));
    const std::pair<const char*, QKeySequence> itens[] = {{"Adiciona", QKeySequence(Qt::Key_Insert)},
                                                          {"Exclui", QKeySequence(Qt::CTRL | Qt::Key_Delete)}};
    // Menu item i presses button i of the table above, so both tables must list the add entry
    // first and the delete entry second.
    for (size_t i = 0; i < std::size(itens); ++i) {
        QAction* a = menu->addAction(QString::fromUtf8(itens[i].first));
        a->setShortcut(itens[i].second);
        QToolButton* botao = botoes[i].first;
        // A disabled button ignores the menu item and its shortcut alike.
        connect(a, &QAction::triggered, botao, [botao] {
            if (botao->isEnabled())
                botao->click();
        });
    }
    korva::framework::associaMenuGrade(cxGridMateriaPrimaManual, menu);
    // Showing an order reads its line again: the lot and product carried
    // from one weighing to the next belong to the order shown before.
    connect(&Q_Linha, &Dataset::dataReset, this, [this] {
        // The previous values are forgotten only while an order is being shown and once the editor
        // exists.
        if (exibindo_ && editorMateriaPrimaManual_)
            editorMateriaPrimaManual_->esqueceAnteriores();
    });
}

void TF_ProgramacaoOrdemProducaoDetalhe::btnAdicionaMateriaPrimaManualClick()
{
    if (!btnAdicionaMateriaPrimaManual->isEnabled())
        return;
    gravaCabecalhoAntes();
    if (producaoEncerrada(cab("DATA_FECHAMENTO")))
        return;
    HabilitaBotoes();
    // The dataset is opened on demand with the current order's id; an already open dataset keeps
    // the parameter it was opened with.
    if (!Q_MateriaPrimaManual.active()) {
        Q_MateriaPrimaManual.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
        Q_MateriaPrimaManual.open();
    }
    editorMateriaPrimaManual().NovoRegistro(Q_MateriaPrimaManual);
    reabre(Q_MateriaPrima);
}

void TF_ProgramacaoOrdemProducaoDetalhe::btnExcluiMateriaPrimaManualClick()
{
    if (!btnExcluiMateriaPrimaManual->isEnabled())
        return;
    gravaCabecalhoAntes();
    if (producaoEncerrada(cab("DATA_FECHAMENTO")))
        return;
    HabilitaBotoes();
    // Nothing to delete on a closed or empty dataset; this check comes after the header save and
    // the closed-production check.
    if (!Q_MateriaPrimaManual.active() || Q_MateriaPrimaManual.isEmpty())
        return;
    editorMateriaPrimaManual().ExcluiRegistro(Q_MateriaPrimaManual);
}

void TF_ProgramacaoOrdemProducaoDetalhe::Q_MateriaPrimaManualAfterInsert()
{
    auto& editor = editorMateriaPrimaManual();
    // The key, user, server time and entry form are set at insert, before the user types anything.
    pesagem("ID_PESAGEM_DESOSSA")
        .setValue(korva::module::ProximoValorSequencia(connection(), QStringLiteral("korva_pec.sq_pesagem_desossa")));
    pesagem("USUARIO").setValue(korva::module::RetornaUsuario(connection()));
    pesagem("DATA_MOVIMENTO").setValue(korva::module::DataHoraServidor(connection()));
    pesagem("FORMA_ENTRADA").setValue(QStringLiteral("M"));
    pesagem("ID_TABELA_PCP").setValue(idOrdem());
    editor.desabilitaEdicao();
    // The next carcass is mostly of the lot and product of the one before.
    if (!vazio(editor.vLoteAnterior)) {
        pesagem("NUMERO_LOTE").setValue(editor.vLoteAnterior);
        // The exit handlers are called after each value is set, as when the user leaves that
        // field.
        editor.edtNumeroLoteExit();
    }
    if (!vazio(editor.vProdutoAnterior)) {
        pesagem("CODIGO_PRODUTO").setValue(editor.vProdutoAnterior);
        editor.edtCodigoProdutoExit();
    }
}

void TF_ProgramacaoOrdemProducaoDetalhe::Q_MateriaPrimaManualBeforePost()
{
    const QString codigo = pesagem("CODIGO_PRODUTO").asString().trimmed();
    // Refused when the product is blank, the raw material is closed, or no raw-material line has
    // that code; a successful locate leaves the raw-material cursor on that line, and the reads
    // below use it.
    if (codigo.isEmpty() || !Q_MateriaPrima.active()
        || !Q_MateriaPrima.locate(QStringLiteral("CODIGO_PRODUTO"), {codigo}))
        recusa(QStringLiteral(
            "Este produto não está cadastrado como Matéria-Prima para esta Ordem de Produção! Verifique!"));
    const korva::db::Field produto = Q_MateriaPrima.fieldByName(QStringLiteral("SEQUENCIAL_PRODUTO"));
    // A weighing whose first save failed is still new, though back in edit mode.
    const bool nova = Q_MateriaPrimaManual.state() == DatasetState::Insert
                      || Q_MateriaPrimaManual.updateStatus() == korva::db::UpdateStatus::Inserted;
    if (nova) {
        Dataset pesadas(&connection(), QStringLiteral("Q_QtdePesada"));
        pesadas.setSql(sql::qtdePesada());
        pesadas.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
        pesadas.param(QStringLiteral("sequencial_produto")) = produto.value();
        pesadas.open();
        // With a QUANTIDADE of 10 and 10 pieces already weighed, 10 < 11 refuses the weighing;
        // with 9 weighed, 10 < 10 is false and it passes.
        if (Q_MateriaPrima.fieldByName(QStringLiteral("QUANTIDADE")).asInteger() < pesadas.field(0).asInteger() + 1)
            recusa(QStringLiteral("ATENÇÃO!  Já foi informado a quantidade total de peças para a Matéria-Prima ")
                   + codigo + QStringLiteral("."));
        // Only a new weighing is tied to the located line; an edited one keeps its
        // ID_ORDEM_PRODUCAO and SEQUENCIAL_PRODUTO.
        pesagem("ID_ORDEM_PRODUCAO")
            .setValue(Q_MateriaPrima.fieldByName(QStringLiteral("ID_ORDEM_PRODUCAO")).value());
        pesagem("SEQUENCIAL_PRODUTO").setValue(produto.value());
    }
    Dataset lote(&connection(), QStringLiteral("Q_LotePesagem"));
    lote.setSql(sql::loteDaPesagem());
    lote.param(QStringLiteral("numero_lote")) = pesagem("NUMERO_LOTE").value();
    lote.param(QStringLiteral("codigo_empresa")) = cab("CODIGO_EMPRESA").value();
    lote.open();
    // A lot not found for the header's company clears ID_PARAMETRO_LOTE instead of refusing the
    // save.
    pesagem("ID_PARAMETRO_LOTE").setValue(lote.isEmpty() ? QVariant() : lote.field(0).value());
}
