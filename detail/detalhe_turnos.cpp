// Production shifts: the header's four boxes, the items' shift cells and the
// write that keeps items and raw material on the order's shifts.
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"

#include "db/transaction.h"
#include "detail/detalhe_grades.h"
#include "detail/detalhe_sql.h"
#include "framework/dbcontrols.h"
#include "framework/dbgrid.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"

using korva::db::Dataset;
using korva::db::DatasetState;
namespace grades = korva::detail::grades;
namespace sql = korva::detail::sql;

namespace {

// Returns true only when the dataset is open, has a row, and UTILIZA_TURNO_PRODUCAO is exactly 1.
// A closed or empty dataset gives false without the field being read.
bool usaTurnos(Dataset& linha)
{
    return linha.active() && !linha.isEmpty()
           && linha.fieldByName(QStringLiteral("UTILIZA_TURNO_PRODUCAO")).asInteger() == 1;
}

} // namespace

void TF_ProgramacaoOrdemProducaoDetalhe::ExibeTurnoProducao()
{
    // The shift panel stays hidden whenever the company's row does not turn shifts on.
    PanelTurno->setVisible(usaTurnos(programacao_.Q_Empresa));
}

// Shows a check box and a TURNOn grid column for each shift number from 1 to 4 in the query's
// first column. For example, rows 1, 3 and 7 show shifts 1 and 3 only. With shifts off or no rows,
// all four stay hidden.
void TF_ProgramacaoOrdemProducaoDetalhe::AjustaQntdTurnos()
{
    korva::framework::DBCheckBox* caixas[] = {chkTurno1, chkTurno2, chkTurno3, chkTurno4};
    bool existe[4] = {false, false, false, false};
    if (usaTurnos(programacao_.Q_Empresa)) {
        Dataset q(&connection(), QStringLiteral("Q_Turnos"));
        q.setSql(sql::turnos());
        q.open();
        // Shifts beyond the fourth have no box.
        for (q.first(); !q.eof(); q.next())
            if (const int n = q.field(0).asInteger(); n >= 1 && n <= 4)
                existe[n - 1] = true;
    }
    auto* modelo = cxGrid1DBBandedTableView1->datasetModel();
    for (int n = 1; n <= 4; ++n) {
        caixas[n - 1]->setVisible(existe[n - 1]);
        grades::mostraColuna(modelo, QStringLiteral("TURNO%1").arg(n), existe[n - 1]);
    }
}

void TF_ProgramacaoOrdemProducaoDetalhe::chkTurnoClick(int turno)
{
    // Clicks made while the header is not being edited write nothing.
    if (!cabecalhoEditando())
        return;
    korva::framework::DBCheckBox* caixas[] = {chkTurno1, chkTurno2, chkTurno3, chkTurno4};
    // turno runs from 1 to 4, matching caixas[turno - 1]. The box's state is sent as 1 or 0 for
    // every item of this order.
    AtualizaTurnoItens(QStringLiteral("TURNO%1").arg(turno), caixas[turno - 1]->isChecked() ? 1 : 0, idOrdem());
}

// Runs the update at once, then refreshes the items and raw material datasets while keeping each
// one's position, and expands both grids again.
void TF_ProgramacaoOrdemProducaoDetalhe::AtualizaTurnoItens(const QString& vTurno, double vValor, double vOP)
{
    Dataset q(&connection(), QStringLiteral("Q_AtualizaTurno"));
    q.setSql(sql::atualizaTurno(vTurno));
    q.param(QStringLiteral("VALOR")) = vValor;
    q.param(QStringLiteral("ID_TABELA_PCP")) = vOP;
    q.execSql();
    AtualizaMantendoPosicao(Q_ItemTabelaPCP);
    AtualizaMantendoPosicao(Q_MateriaPrima);
    cxGrid1DBBandedTableView1->expandAll();
    cxGridDBTableView1->expandAll();
}

void TF_ProgramacaoOrdemProducaoDetalhe::cxGrid1DBBandedTableView1TurnoEditValueChanged(int turno)
{
    korva::framework::DBCheckBox* caixas[] = {chkTurno1, chkTurno2, chkTurno3, chkTurno4};
    // When the header's box for this shift is unchecked, the method warns, sets the item's field
    // back to 0, and calls abortSilently.
    if (!caixas[turno - 1]->isChecked()) {
        korva::module::Dialogs::current().messageDlg(
            QStringLiteral("Atenção! Somente é possivel alterar os Turnos informados na Ordem Produção."),
            korva::module::MsgType::Error, korva::module::Ok);
        Q_ItemTabelaPCP.edit();
        Q_ItemTabelaPCP.fieldByName(QStringLiteral("TURNO%1").arg(turno)).setValue(0.0);
        korva::module::abortSilently();
    }
    // The item, its order and its inputs change together or not at all.
    korva::db::runInTransaction(connection(), [this] {
        // A pending edit is posted before its updates are applied and committed in the
        // transaction.
        if (Q_ItemTabelaPCP.state() == DatasetState::Edit)
            Q_ItemTabelaPCP.post();
        Q_ItemTabelaPCP.applyUpdates();
        Q_ItemTabelaPCP.commitUpdates();
    });
    // The item is put back into edit after the write.
    Q_ItemTabelaPCP.edit();
}
