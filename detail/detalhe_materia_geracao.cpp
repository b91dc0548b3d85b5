// The order's raw material rebuilt from its items' technical sheets: the
// planner's confirmation, the refusals that leave the lines as they are, and
// the one stored call that rewrites them.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "detail/detalhe_sql.h"
#include "module/dialogs.h"
#include "module/errors.h"

#include <QToolButton>

using korva::db::Dataset;
using korva::db::DatasetState;
using korva::module::Dialogs;
using korva::module::MsgType;
namespace sql = korva::detail::sql;

// Rebuilds the order's raw-material lines from its items' technical sheets once the planner
// confirms. It refuses while the order is active in production control and stops, without changing
// anything, when any item lacks a technical sheet. The rewrite is one stored call, after which the
// lines are reopened and, while the header is being edited, its QUANTIDADE is taken from the
// current line's QTDE_TOTAL.
void TF_ProgramacaoOrdemProducaoDetalhe::B_AtualizaMateriaPrimaClick()
{
    // The line's own check runs before anything is generated for it.
    saiDaLinhaAntesDosInsumos();
    // The panel's visibility gates the command: while the panel is hidden a click does nothing,
    // even after the line's own check has run.
    if (PanelAtualizaMateriaPrima->isHidden())
        return;
    if (Dialogs::current().messageDlg(QStringLiteral("Deseja Atualizar as Matérias-Primas?"), MsgType::Confirmation,
                                      korva::module::Yes | korva::module::No)
        != korva::module::Yes)
        return;

    Dataset ativa(&connection(), QStringLiteral("Q_ControleProducao"));
    ativa.setSql(sql::controleProducaoAtivo());
    ativa.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
    ativa.open();
    // Any positive count aborts after the error, before anything is generated.
    if (ativa.field(0).asInteger() > 0) {
        Dialogs::current().messageDlg(QStringLiteral("Operação não Permitida! Esta O.P. esta Ativa no Controle de "
                                                     "Produção."),
                                      MsgType::Error, korva::module::Ok);
        korva::module::abortSilently();
    }

    Dataset semFicha(&connection(), QStringLiteral("Q_VerificaFichaTecnica"));
    semFicha.setSql(sql::verificaFichaTecnica());
    semFicha.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
    semFicha.open();
    QStringList codigos;
    // Collects the first column of every row, one product code per row, into one message; for
    // example, codes A1 and B2 appear as "A1, B2".
    for (semFicha.first(); !semFicha.eof(); semFicha.next())
        codigos << semFicha.field(0).asString();
    if (!codigos.isEmpty()) {
        Dialogs::current().messageDlg(QStringLiteral("Não foi Possível gerar as Matérias-Primas pois o(s) Produto(s) \r")
                                          + codigos.join(QStringLiteral(", ")) + QStringLiteral("\r")
                                          + QStringLiteral(" não possuem Ficha Técnica."),
                                      MsgType::Warning, korva::module::Ok);
        return;
    }
    atualizaMateriaPrima();
}

void TF_ProgramacaoOrdemProducaoDetalhe::atualizaMateriaPrima()
{
    // An open edit or insert is posted first, so it is stored before the routine rewrites the
    // lines and is not lost when the dataset is reopened below.
    if (Q_MateriaPrima.state() == DatasetState::Edit || Q_MateriaPrima.state() == DatasetState::Insert)
        Q_MateriaPrima.post();
    // One statement: the lines are rewritten all together or, when the
    // routine fails, not at all.
    Dataset calculo(&connection(), QStringLiteral("Q_CalculaMateriaPrima"));
    calculo.setSql(sql::calcFichaTecnicaMatPrima());
    calculo.param(QStringLiteral("id_tabela_pcp")) = idOrdem();
    calculo.execSql();
    reabre(Q_MateriaPrima);
    // QUANTIDADE is set only while the header is being edited; an empty result clears it to null.
    if (cabecalhoEditando())
        cab("QUANTIDADE").setValue(Q_MateriaPrima.isEmpty()
                                       ? QVariant()
                                       : Q_MateriaPrima.fieldByName(QStringLiteral("QTDE_TOTAL")).value());
}

void TF_ProgramacaoOrdemProducaoDetalhe::ligaGeracaoMateriaPrima()
{
    connect(B_AtualizaMateriaPrima, &QToolButton::clicked, this,
            [this] { korva::module::guardSlot([this] { B_AtualizaMateriaPrimaClick(); }); });
}
