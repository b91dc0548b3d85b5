// The raw material of an order and its leftovers: the commands of both tabs
// through the raw-material editor, the defaults of a new line, what stops
// an insert or a delete, and what the editor and other screens ask.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "db/connection.h"
#include "detail/detalhe_sql.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalheMateria.h"
#include "framework/dbgrid.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include <QToolButton>

using korva::db::Dataset;
using korva::module::Dialogs;
using korva::module::MsgType;
namespace sql = korva::detail::sql;

namespace {

// Serves the raw-material and leftover tabs, which share one dataset and one editor built on first
// use; each pair of commands differs only in the vSobra flag set on the editor before it works.
// The editor reaches this screen only through callbacks: reads of the header, parameters, line and
// configuration, and the desossa-weighing check. The before-insert and before-delete handlers tell
// the user and then stop the change through abortSilently, while after-insert fills the new line
// from the header, the item and the company. Every count runs through one helper that binds a
// single named parameter and reads the first column.
int contagem(korva::db::Connection& c, const QString& texto, const char* parametro, const QVariant& valor)
{
    Dataset q(&c, QStringLiteral("Q_Contagem"));
    q.setSql(texto);
    q.param(QLatin1String(parametro)) = valor;
    q.open();
    return q.field(0).asInteger();
}

// Reads campo from the current row of q and gives a null QVariant when q is closed, empty or has
// no such column, so callers need not check the dataset first.
QVariant valorDe(const Dataset& q, const char* campo)
{
    const int coluna = q.active() && !q.isEmpty() ? q.fieldIndex(QLatin1String(campo)) : -1;
    return coluna >= 0 ? q.value(q.currentRow(), coluna) : QVariant();
}

// Null, empty and whitespace-only values count as empty; a number 0 does not, since it converts to
// the text "0".
bool vazio(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

} // namespace

// Deleter of editorMateria_, defined in this file where the editor's full type is included.
void TF_ProgramacaoOrdemProducaoDetalhe::ApagaEditorMateria::operator()(
    TF_ProgramacaoOrdemProducaoDetalheMateria* editor) const
{
    delete editor;
}

korva::db::Field TF_ProgramacaoOrdemProducaoDetalhe::materia(const char* campo)
{
    return Q_MateriaPrima.fieldByName(QLatin1String(campo));
}

TF_ProgramacaoOrdemProducaoDetalheMateria& TF_ProgramacaoOrdemProducaoDetalhe::editorMateria()
{
    // Built on first use and kept afterwards. Every callback captures this, so the editor must not
    // outlive the screen; the ordem callback gives null for a field the header does not have.
    if (!editorMateria_) {
        korva::editors::MateriaDaOrdem ordem;
        ordem.ordem = [this](const char* campo) {
            return cabecalho().fieldIndex(QLatin1String(campo)) >= 0 ? cab(campo).value() : QVariant();
        };
        ordem.parametro = [this](const char* campo) { return valorDe(Q_Parametros, campo); };
        ordem.linha = [this](const char* campo) { return valorDe(Q_Linha, campo); };
        ordem.configuracao = [this](const char* coluna) { return configuracao(coluna); };
        ordem.existePesagemDesossa = [this](const QVariant& id) { return existePesagemDesossa(id); };
        editorMateria_.reset(new TF_ProgramacaoOrdemProducaoDetalheMateria(DS_MateriaPrima, std::move(ordem), this));
        editorMateria_->setConnection(&connection());
    }
    return *editorMateria_;
}

void TF_ProgramacaoOrdemProducaoDetalhe::focaEditorMateria(const QString& controle)
{
    // Does nothing until the editor has been built.
    if (editorMateria_)
        editorMateria_->foca(controle);
}

void TF_ProgramacaoOrdemProducaoDetalhe::ligaMateriaPrima()
{
    Q_MateriaPrima.events.beforeInsert = [this](Dataset&) { Q_MateriaPrimaBeforeInsert(); };
    Q_MateriaPrima.events.afterInsert = [this](Dataset&) { Q_MateriaPrimaAfterInsert(); };
    Q_MateriaPrima.events.beforePost = [this](Dataset&) { Q_MateriaPrimaBeforePost(); };
    Q_MateriaPrima.events.beforeDelete = [this](Dataset&) { Q_MateriaPrimaBeforeDelete(); };
    const std::pair<QToolButton*, void (TF_ProgramacaoOrdemProducaoDetalhe::*)()> botoes[] = {
        {b_addMateria, &TF_ProgramacaoOrdemProducaoDetalhe::b_addMateriaClick},
        {b_modificaMateria, &TF_ProgramacaoOrdemProducaoDetalhe::b_modificaMateriaClick},
        {b_excluiMateria, &TF_ProgramacaoOrdemProducaoDetalhe::b_excluiMateriaClick},
        {btnAdicionaSobra, &TF_ProgramacaoOrdemProducaoDetalhe::btnAdicionaSobraClick},
        {btnAlteraSobra, &TF_ProgramacaoOrdemProducaoDetalhe::btnAlteraSobraClick},
        {btnExcluiSobra, &TF_ProgramacaoOrdemProducaoDetalhe::btnExcluiSobraClick}};
    // Each button runs its command, taken from the member-pointer table, through guardSlot.
    for (const auto& [botao, acao] : botoes)
        connect(botao, &QToolButton::clicked, this,
                [this, acao] { korva::module::guardSlot([this, acao] { (this->*acao)(); }); });
    // A double click changes the line under it, from either tab.
    connect(cxGridMateriaPrima, &QAbstractItemView::doubleClicked, this, [this] {
        // A double click acts only while the modify button is enabled, so it cannot do what the
        // button would refuse.
        if (b_modificaMateria->isEnabled())
            korva::module::guardSlot([this] { b_modificaMateriaClick(); });
    });
    connect(cxGridSobra, &QAbstractItemView::doubleClicked, this, [this] {
        if (btnAlteraSobra->isEnabled())
            korva::module::guardSlot([this] { btnAlteraSobraClick(); });
    });
}

// --- commands

void TF_ProgramacaoOrdemProducaoDetalhe::b_addMateriaClick() { adicionaMateria(false); }
void TF_ProgramacaoOrdemProducaoDetalhe::b_modificaMateriaClick() { modificaMateria(false); }
void TF_ProgramacaoOrdemProducaoDetalhe::b_excluiMateriaClick() { excluiMateria(false); }
// The leftover buttons run the same three commands as the raw-material ones, with sobra true.
void TF_ProgramacaoOrdemProducaoDetalhe::btnAdicionaSobraClick() { adicionaMateria(true); }
void TF_ProgramacaoOrdemProducaoDetalhe::btnAlteraSobraClick() { modificaMateria(true); }
void TF_ProgramacaoOrdemProducaoDetalhe::btnExcluiSobraClick() { excluiMateria(true); }

void TF_ProgramacaoOrdemProducaoDetalhe::adicionaMateria(bool sobra)
{
    // Pending header edits are saved before the editor inserts a line.
    gravaCabecalhoAntes();
    HabilitaBotoes();
    auto& editor = editorMateria();
    // vSobra must be set before NovoRegistro, because Q_MateriaPrimaAfterInsert reads it to choose
    // the SIF fallback.
    editor.vSobra = sobra;
    editor.NovoRegistro(Q_MateriaPrima);
    AtualizaMantendoPosicao(Q_MateriaPrima);
}

void TF_ProgramacaoOrdemProducaoDetalhe::modificaMateria(bool sobra)
{
    // Nothing to change on a closed or empty dataset.
    if (!Q_MateriaPrima.active() || Q_MateriaPrima.isEmpty())
        return;
    HabilitaBotoes();
    auto& editor = editorMateria();
    editor.vSobra = sobra;
    editor.AlteraRegistro(Q_MateriaPrima);
    AtualizaMantendoPosicao(Q_MateriaPrima);
}

void TF_ProgramacaoOrdemProducaoDetalhe::excluiMateria(bool sobra)
{
    if (!Q_MateriaPrima.active() || Q_MateriaPrima.isEmpty())
        return;
    // With habilitadoUE set and items present, the user is only warned and the deletion goes on.
    if (habilitadoUE && Q_ItemTabelaPCP.active() && !Q_ItemTabelaPCP.isEmpty())
        Dialogs::current().messageBox(QStringLiteral("Necessário excluir os Itens"), QStringLiteral("Excluir!"),
                                      korva::module::BoxIcon::Warning, korva::module::Ok);
    HabilitaBotoes();
    // The links of the line being deleted, not of the one the editor showed last.
    auto& editor = editorMateria();
    editor.abreVinculos(materia("ID_ORDEM_PRODUCAO").value());
    // Lots are checked before terminals, so when both are linked only Lotes is named; either one
    // stops the deletion before the editor is asked to delete.
    const QString vinculados = !editor.Q_LoteAbate.isEmpty() ? QStringLiteral("Lotes")
                               : !editor.Q_Terminal.isEmpty() ? QStringLiteral("Terminais")
                                                               : QString();
    if (!vinculados.isEmpty()) {
        Dialogs::current().messageBox(QStringLiteral("É Necessário excluir os ") + vinculados
                                          + QStringLiteral(" Vinculados a Matéria-Prima"),
                                      QString(), korva::module::BoxIcon::Warning, korva::module::Ok);
        return;
    }
    editor.vSobra = sobra;
    editor.ExcluiRegistro(Q_MateriaPrima);
    AtualizaMantendoPosicao(Q_MateriaPrima);
}

// --- what the editor and other screens ask

bool TF_ProgramacaoOrdemProducaoDetalhe::existePesagemDesossa(const QVariant& idOrdemProducao)
{
    // An empty id answers false without running the query.
    return !vazio(idOrdemProducao)
           && contagem(connection(), sql::pesagemDesossaDaMateria(), "id_ordem_producao", idOrdemProducao) > 0;
}

bool TF_ProgramacaoOrdemProducaoDetalhe::ExisteLoteAbateMateriaPrima(const QVariant& idOrdemProducao)
{
    return !vazio(idOrdemProducao)
           && contagem(connection(), sql::lotesAbateDaMateria(), "id_ordem_producao", idOrdemProducao) > 0;
}

// True when the exigeDataAbate count for the order is above zero.
bool TF_ProgramacaoOrdemProducaoDetalhe::ExigeDataAbate(double idTabelaPcp)
{
    return contagem(connection(), sql::exigeDataAbate(), "id_tabela_pcp", idTabelaPcp) > 0;
}

// --- dataset events

void TF_ProgramacaoOrdemProducaoDetalhe::Q_MateriaPrimaBeforeInsert()
{
    // For operation C an order may have only one raw-material line, so a second insert is refused
    // before the new row exists.
    if (cab("OPERACAO").asString() == QLatin1String("C")
        && contagem(connection(), sql::linhasMateriaPrima(), "id_tabela_pcp", idOrdem()) > 0) {
        Dialogs::current().messageDlg(QStringLiteral("Atenção! Para reclassificação de Produtos só é permitido um "
                                                     "produto de origem para cada Ordem de Produção!"),
                                      MsgType::Error, korva::module::Ok);
        korva::module::abortSilently();
    }
}

void TF_ProgramacaoOrdemProducaoDetalhe::Q_MateriaPrimaAfterInsert()
{
    auto poe = [this](const char* campo, const QVariant& valor) { materia(campo).setValue(valor); };
    // The line's key is taken from the sequence as soon as the row is inserted, before it is
    // posted.
    poe("ID_ORDEM_PRODUCAO",
        korva::module::ProximoValorSequencia(connection(), QStringLiteral("korva_pcp.sq_ordem_producao")));
    poe("CODIGO_EMPRESA", cab("CODIGO_EMPRESA").value());
    poe("ID_TABELA_PCP", idOrdem());
    poe("DATA", cab("DATA_PROGRAMACAO").value());
    poe("SITUACAO", QStringLiteral("P"));
    poe("SOBRA", 0.0);
    poe("IGNORA_PESAGEM_CONFERENCIA", 0.0);
    // Only origin T with operation R skips label reading; every other pair gets 0.
    const bool tendalReprocesso =
        cab("ORIGEM").asString() == QLatin1String("T") && cab("OPERACAO").asString() == QLatin1String("R");
    poe("IGNORA_LEITURA_ETIQUETA", tendalReprocesso ? 1.0 : 0.0);

    const QVariant sifDoItem = valorDe(Q_ItemTabelaPCP, "SIF");
    // SIF comes from the current item when it has one, and from the company otherwise.
    poe("SIF", !vazio(sifDoItem) ? sifDoItem : valorDe(programacao_.Q_Empresa, "SIF"));
    // For a leftover whose SIF is still empty or zero, the SIF of the order's first raw-material
    // line is used when that query returns a non-null value; otherwise the value set above stays.
    if (editorMateria().vSobra && (vazio(materia("SIF").value()) || materia("SIF").asFloat() == 0)) {
        Dataset primeira(&connection(), QStringLiteral("Q_SifMateriaPrima"));
        primeira.setSql(sql::sifPrimeiraMateriaPrima());
        primeira.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
        primeira.open();
        if (!primeira.isEmpty() && !primeira.field(0).isNull())
            poe("SIF", primeira.field(0).value());
    }
    // TURNO1 to TURNO4 copy the header's shifts, and any value other than 1 is stored as 0; for
    // example, a header TURNO3 of 2 becomes 0.
    for (int turno = 1; turno <= 4; ++turno) {
        const QString campo = QStringLiteral("TURNO%1").arg(turno);
        Q_MateriaPrima.fieldByName(campo).setValue(cab(campo.toLatin1().constData()).asInteger() == 1 ? 1.0 : 0.0);
    }
    poe("ID_RECEPCAO_PRODUTO", cab("ID_RECEPCAO_PRODUTO").value());
    poe("NUMERO_CERTIFICADO", cab("CERTIFICADO_SANITARIO").value());
}

void TF_ProgramacaoOrdemProducaoDetalhe::Q_MateriaPrimaBeforeDelete()
{
    // The check uses the line's ID_ORDEM_PRODUCAO, so a line with an empty id passes it.
    if (existePesagemDesossa(materia("ID_ORDEM_PRODUCAO").value())) {
        Dialogs::current().messageDlg(
            QStringLiteral("Atenção! Pesagem Matéria-Prima não pode ser excluída, existe pesagem da Desossa!"),
            MsgType::Warning, korva::module::Ok);
        korva::module::abortSilently();
    }
    // A second refusal applies only when the LOCALIZA_MATERIA_PRIMA_DESOSSA parameter is 1, the
    // order's origin is P and the control query counts at least one row.
    if (valorDe(Q_Parametros, "LOCALIZA_MATERIA_PRIMA_DESOSSA").toDouble() == 1
        && cab("ORIGEM").asString() == QLatin1String("P")
        && contagem(connection(), sql::controleProducaoAtivo(), "id_tabela_pcp", idOrdem()) > 0) {
        Dialogs::current().messageDlg(QStringLiteral("Operação não Permitida! Esta O.P. esta Ativa no Controle de "
                                                     "Produção."),
                                      MsgType::Error, korva::module::Ok);
        korva::module::abortSilently();
    }
}
