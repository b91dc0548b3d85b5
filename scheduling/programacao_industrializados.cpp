// The industrialised grid's selection, shifts, release and input
// consumption. None of them writes an order through the list's update
// statement: the boxes change the rows as shown, and what reaches the
// database is written by the few statements each operation needs.
#include "scheduling/U_ProgramacaoOrdemProducao.h"

#include "db/connection.h"
#include "db/dberror.h"
#include "editors/U_ProgramacaoOrdemProducaoDetalhePermissaoLiberacao.h"
#include "framework/C_DetailGrid5.h"
#include "framework/dataaware.h"
#include "framework/dbgrid.h"
#include "framework/gridmodel.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "scheduling/detalhe_programacao.h"
#include "scheduling/programacao_sql.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QHash>
#include <QToolButton>

#include <libpq-fe.h>

using korva::module::Dialogs;
using korva::module::guardSlot;
using korva::module::MsgType;
namespace sql = korva::scheduling::programacao;

namespace {

// The button's caption doubles as its mode: btnLiberarOPClick releases when the text equals
// kLiberar and takes back otherwise, and ListaCaptionLiberacao holds one of the two per selected
// order.
const QString kLiberar = QStringLiteral("&Liberar OP");
const QString kDesfazer = QStringLiteral("&Desfazer Liberação");

// Treats an invalid variant, a null and an empty string alike, as needed for DATA_ENCERRAMENTO
// read straight from the rows.
bool vazio(const QVariant& v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// A numeric[] literal of order keys; keys are whole numbers.
QString listaDeChaves(const QList<double>& chaves)
{
    // e.g. keys 12.0 and 305.0 give {12,305}; any fraction is dropped by the cast.
    QStringList textos;
    for (double c : chaves)
        textos << QString::number(qint64(c));
    return QLatin1Char('{') + textos.join(QLatin1Char(',')) + QLatin1Char('}');
}

QString listaDeTextos(const QStringList& textos)
{
    // Each text is wrapped in double quotes, e.g. versions 3 and 7 give {"3","7"}.
    QStringList citados;
    for (const QString& t : textos)
        citados << QLatin1Char('"') + t + QLatin1Char('"');
    return QLatin1Char('{') + citados.join(QLatin1Char(',')) + QLatin1Char('}');
}

} // namespace

// Routes the grid's cell writes through escreveCelulaDaGrade and decides editability per row:
// SELECIONADO on every row that is not a mother row, even a closed one, and the other boxes only
// on open non-mother rows. Each connected slot runs inside guardSlot.
void TF_ProgramacaoOrdemProducao::ligaGradeIndustrializados()
{
    auto* modelo = cxGrid2DBBandedTableView1->datasetModel();
    modelo->setCellWriter(
        [this](int row, int column, const QVariant& valor) { return escreveCelulaDaGrade(row, column, valor); });
    modelo->setCellEditable([this, modelo](int row, int column) {
        const QString campo = modelo->column(column).fieldName.toUpper();
        if (campo == QLatin1String("SELECIONADO"))
            return MainTable.value(row, MainTable.fieldIndex(QStringLiteral("TABELA_MAE"))).toInt() == 0;
        return caixaDaOrdemEditavel(row);
    });
    connect(DS_MainTable, &korva::framework::DataSource::currentChanged, this,
            [this] { guardSlot([this] { cxGrid2DBBandedTableView1FocusedRecordChanged(); }); });
    connect(btnLiberarOP, &QToolButton::clicked, this, [this] { guardSlot([this] { btnLiberarOPClick(); }); });
    connect(B_Insumos, &QToolButton::clicked, this, [this] { guardSlot([this] { B_InsumosClick(); }); });
}

bool TF_ProgramacaoOrdemProducao::caixaDaOrdemEditavel(int row) const
{
    auto& m = const_cast<korva::db::Dataset&>(MainTable);
    // An inactive table and rows out of range are never editable.
    if (!m.active() || row < 0 || row >= m.recordCount())
        return false;
    return m.value(row, m.fieldIndex(QStringLiteral("TABELA_MAE"))).toInt() == 0
           && vazio(m.value(row, m.fieldIndex(QStringLiteral("DATA_ENCERRAMENTO"))));
}

void TF_ProgramacaoOrdemProducao::cxGrid2DBBandedTableView1FocusedRecordChanged()
{
    // The boxes' editing is judged row by row (caixaDaOrdemEditavel), so a
    // row closed meanwhile is shown closed whichever row is focused; the
    // focused row decides the buttons.
    if (PageControl1->currentWidget() == TabIndustrializados && MainTable.active() && !MainTable.isEmpty())
        habilitaBotoesDaLinha();
}

void TF_ProgramacaoOrdemProducao::saiDaEdicaoDaGrade()
{
    // Discards an edit left open on the current row; it is never posted.
    if (MainTable.state() == korva::db::DatasetState::Edit)
        MainTable.cancel();
}

// Handles only the seven box columns and returns false for any other. For a box it makes the
// clicked row current, stores the value with setDerived and runs that box's handler inside
// guardSlot; a mother row takes nothing and still reports the write as handled.
bool TF_ProgramacaoOrdemProducao::escreveCelulaDaGrade(int row, int column, const QVariant& valor)
{
    static const QStringList caixas = {QStringLiteral("SELECIONADO"), QStringLiteral("TURNO1"),
                                       QStringLiteral("TURNO2"),      QStringLiteral("TURNO3"),
                                       QStringLiteral("TURNO4"),      QStringLiteral("ATIVA_ENTRADA"),
                                       QStringLiteral("ATIVA_SAIDA")};
    const QString campo = cxGrid2DBBandedTableView1->datasetModel()->column(column).fieldName.toUpper();
    // The index picks the case in the switch below, so the list's order must match it.
    const int qual = caixas.indexOf(campo);
    if (qual < 0)
        return false;
    saiDaEdicaoDaGrade();
    // setRecNo counts from 1, the grid's rows from 0.
    if (MainTable.currentRow() != row)
        MainTable.setRecNo(row + 1);
    // A mother row is no order: it is never selected, and has nothing else to change.
    if (linhaMae())
        return true;
    MainTable.fieldByName(campo).setDerived(valor);
    guardSlot([this, qual] {
        switch (qual) {
        case 0:
            cxGrid2DBBandedTableView1SELECIONADOPropertiesEditValueChanged();
            break;
        case 1:
            cxGrid2DBBandedTableView1TURNO1PropertiesEditValueChanged();
            break;
        case 2:
            cxGrid2DBBandedTableView1TURNO2PropertiesEditValueChanged();
            break;
        case 3:
            cxGrid2DBBandedTableView1TURNO3PropertiesEditValueChanged();
            break;
        case 4:
            cxGrid2DBBandedTableView1TURNO4PropertiesEditValueChanged();
            break;
        case 5:
            cxGrid2DBBandedTableView1Column6PropertiesEditValueChanged();
            break;
        case 6:
            cxGrid2DBBandedTableView1Column7PropertiesEditValueChanged();
            break;
        }
    });
    return true;
}

// --- selection ---------------------------------------------------------------

std::vector<int> TF_ProgramacaoOrdemProducao::linhasNaOrdemDaGrade() const
{
    // Walks the grouped model depth-first, descending into group rows and collecting each leaf's
    // dataset row, so the result follows the grid's grouping and display order rather than the
    // dataset's; leaves that map to no row are skipped.
    std::vector<int> linhas;
    const auto* grupos = cxGrid2DBBandedTableView1->groupedModel();
    std::function<void(const QModelIndex&)> percorre = [&](const QModelIndex& pai) {
        for (int r = 0; r < grupos->rowCount(pai); ++r) {
            const QModelIndex i = grupos->index(r, 0, pai);
            if (grupos->isGroup(i))
                percorre(i);
            else if (const int linha = grupos->datasetRow(i); linha >= 0)
                linhas.push_back(linha);
        }
    };
    percorre({});
    return linhas;
}

bool TF_ProgramacaoOrdemProducao::linhaSelecionadaNaGrade(int row) const
{
    auto& m = const_cast<korva::db::Dataset&>(MainTable);
    // Mother rows never count as selected, whatever their box holds.
    return m.value(row, m.fieldIndex(QStringLiteral("SELECIONADO"))).toInt() == 1
           && m.value(row, m.fieldIndex(QStringLiteral("TABELA_MAE"))).toInt() == 0;
}

void TF_ProgramacaoOrdemProducao::esvaziaSelecao()
{
    ListaOPSelecionadas.clear();
    ListaCaptionLiberacao.clear();
}

void TF_ProgramacaoOrdemProducao::refazSelecaoPelasCaixas()
{
    // Rebuilds both lists side by side in grid order: entry i of ListaCaptionLiberacao is the
    // caption for the order at entry i of ListaOPSelecionadas.
    esvaziaSelecao();
    const int id = MainTable.fieldIndex(QStringLiteral("ID_TABELA_PCP"));
    const int liberado = MainTable.fieldIndex(QStringLiteral("LIBERADO"));
    for (int r : linhasNaOrdemDaGrade()) {
        if (!linhaSelecionadaNaGrade(r))
            continue;
        ListaOPSelecionadas << MainTable.value(r, id).toDouble();
        ListaCaptionLiberacao << (MainTable.value(r, liberado).toInt() != 0 ? kDesfazer : kLiberar);
    }
}

void TF_ProgramacaoOrdemProducao::atualizaCaptionLiberacao()
{
    // The first selected order sets the mode; with none selected the current row does, and on an
    // empty table the caption stays as it was.
    if (!ListaCaptionLiberacao.isEmpty())
        btnLiberarOP->setText(ListaCaptionLiberacao.first());
    else if (MainTable.active() && !MainTable.isEmpty())
        btnLiberarOP->setText(MainTable.fieldByName(QStringLiteral("LIBERADO")).asInteger() != 0 ? kDesfazer : kLiberar);
}

// Any earlier entry of the order is removed first, so a reselected order moves to the end.
// Example: selected keys 5 and 9, with 5 unticked and ticked again, leaves 9 then 5, and the
// caption follows 9.
void TF_ProgramacaoOrdemProducao::cxGrid2DBBandedTableView1SELECIONADOPropertiesEditValueChanged()
{
    const double chave = MainTable.fieldByName(QStringLiteral("ID_TABELA_PCP")).asFloat();
    const qsizetype onde = ListaOPSelecionadas.indexOf(chave);
    if (onde >= 0) {
        ListaOPSelecionadas.removeAt(onde);
        ListaCaptionLiberacao.removeAt(onde);
    }
    if (MainTable.fieldByName(QStringLiteral("SELECIONADO")).asInteger() == 1) {
        ListaOPSelecionadas << chave;
        ListaCaptionLiberacao << (MainTable.fieldByName(QStringLiteral("LIBERADO")).asInteger() != 0 ? kDesfazer
                                                                                                      : kLiberar);
    }
    atualizaCaptionLiberacao();
}

void TF_ProgramacaoOrdemProducao::marcaSelecao(const std::function<QVariant(const QVariant&)>& novoValor)
{
    if (!MainTable.active() || MainTable.isEmpty())
        return;
    saiDaEdicaoDaGrade();
    // Remembered so the focus returns to this row after the walk.
    const int volta = MainTable.currentRow();
    const int selecionado = MainTable.fieldIndex(QStringLiteral("SELECIONADO"));
    // One repaint at the end, also when something fails on the way.
    MainTable.disableControls();
    try {
        for (int r : linhasNaOrdemDaGrade()) {
            // Mother rows keep their box untouched.
            if (MainTable.value(r, MainTable.fieldIndex(QStringLiteral("TABELA_MAE"))).toInt() != 0)
                continue;
            MainTable.setRecNo(r + 1);
            // novoValor receives the row's current box value, which InverterSelecaoOP needs.
            MainTable.field(selecionado).setDerived(novoValor(MainTable.value(r, selecionado)));
        }
        MainTable.setRecNo(volta + 1);
    } catch (...) {
        MainTable.enableControls();
        throw;
    }
    MainTable.enableControls();
    // The lists are rebuilt from the boxes, so they follow grid order rather than click order.
    refazSelecaoPelasCaixas();
    atualizaCaptionLiberacao();
}

void TF_ProgramacaoOrdemProducao::SelecionarOP(int valor)
{
    // 1 ticks every non-mother row, 0 clears them all.
    marcaSelecao([valor](const QVariant&) { return QVariant(double(valor)); });
}

void TF_ProgramacaoOrdemProducao::InverterSelecaoOP()
{
    // A ticked box becomes 0 and any other value becomes 1.
    marcaSelecao([](const QVariant& atual) { return QVariant(atual.toInt() == 1 ? 0.0 : 1.0); });
}

// --- shifts --------------------------------------------------------------------

void TF_ProgramacaoOrdemProducao::cxGrid2DBBandedTableView1TURNO1PropertiesEditValueChanged() { alteraTurno(1); }
void TF_ProgramacaoOrdemProducao::cxGrid2DBBandedTableView1TURNO2PropertiesEditValueChanged() { alteraTurno(2); }
void TF_ProgramacaoOrdemProducao::cxGrid2DBBandedTableView1TURNO3PropertiesEditValueChanged() { alteraTurno(3); }
void TF_ProgramacaoOrdemProducao::cxGrid2DBBandedTableView1TURNO4PropertiesEditValueChanged() { alteraTurno(4); }

// Applies the clicked box's new value to one shift of every selected open order at once. v is the
// clicked row's value after the toggle; when that row is not selected its box is put back, yet the
// selected orders still take v. Only orders whose box differs from v are rewritten, each checked
// against its VERSAO_REGISTRO, while the items of all selected open orders take v.
void TF_ProgramacaoOrdemProducao::alteraTurno(int turno)
{
    const QString campo = QStringLiteral("TURNO%1").arg(turno);
    const int coluna = MainTable.fieldIndex(campo);
    const int clicada = MainTable.currentRow();
    const double v = MainTable.fieldByName(campo).asFloat() == 1 ? 1.0 : 0.0;
    // The box was toggled: before the click the row held the other value.
    const double antes = v == 1 ? 0.0 : 1.0;
    if (!linhaSelecionadaNaGrade(clicada))
        MainTable.field(coluna).setDerived(antes);

    const int id = MainTable.fieldIndex(QStringLiteral("ID_TABELA_PCP"));
    const int versao = MainTable.fieldIndex(QStringLiteral("VERSAO_REGISTRO"));
    const int encerramento = MainTable.fieldIndex(QStringLiteral("DATA_ENCERRAMENTO"));
    QList<double> ordens, mudam;
    QStringList versoes;
    QHash<qint64, int> linhaDaOrdem;
    for (int r = 0; r < MainTable.recordCount(); ++r) {
        // Orders already closed are left out even when ticked.
        if (!linhaSelecionadaNaGrade(r) || !vazio(MainTable.value(r, encerramento)))
            continue;
        ordens << MainTable.value(r, id).toDouble();
        // The clicked row already holds the toggled value, so antes stands for what it held.
        // Example: A selected with the box at 0 and B selected at 1; clicking A gives v 1, A is
        // rewritten and B is not, and both get 1 on their items.
        const double mostrado = r == clicada ? antes : MainTable.value(r, coluna).toDouble();
        if (mostrado != v) {
            mudam << MainTable.value(r, id).toDouble();
            // Maps each key to its row so the versions returned after the commit land on the right
            // rows.
            linhaDaOrdem.insert(qint64(mudam.back()), r);
            versoes << MainTable.value(r, versao).toString();
        }
    }
    if (ordens.isEmpty())
        return;

    // The orders, their items and their raw material change together: all
    // orders at once, in one transaction, or none.
    auto& c = connection();
    std::vector<std::pair<double, QString>> novas;
    // Inside a caller's transaction the caller commits or rolls back; this method does so only for
    // a transaction it opened.
    const bool propria = !c.inTransaction();
    if (propria)
        c.startTransaction();
    try {
        if (!mudam.isEmpty()) {
            const auto escritas =
                c.exec(sql::turnoDasOrdens(campo), {v, listaDeChaves(mudam), listaDeTextos(versoes)});
            // A returned row count other than the number of keys sent means some order changed
            // since it was read, and the whole change is treated as stale.
            if (PQntuples(escritas.get()) != mudam.size())
                throw korva::db::StaleRecord();
            // Each returned row holds a key, then that order's new version.
            for (int i = 0; i < PQntuples(escritas.get()); ++i)
                novas.emplace_back(QString::fromUtf8(PQgetvalue(escritas.get(), i, 0)).toDouble(),
                                   QString::fromUtf8(PQgetvalue(escritas.get(), i, 1)));
        }
        // Items are set for every selected open order, including those whose own box already held
        // v.
        c.exec(sql::turnoDosItens(campo), {v, listaDeChaves(ordens)});
        if (propria)
            c.commit();
    } catch (...) {
        if (propria && c.inTransaction())
            c.rollback();
        // The clicked box goes back only when the row is selected and still current; an unselected
        // clicked row was reset before the loop.
        if (linhaSelecionadaNaGrade(clicada) && MainTable.currentRow() == clicada)
            MainTable.field(coluna).setDerived(antes);
        throw;
    }

    // Committed: the rows take what the database now holds, as read.
    MainTable.disableControls();
    try {
        // Only the rows written take the new value and version; the others already showed v.
        for (const auto& [chave, nova] : novas) {
            MainTable.setRecNo(linhaDaOrdem.value(qint64(chave)) + 1);
            MainTable.field(coluna).setDerived(v);
            MainTable.field(versao).setDerived(nova);
        }
        MainTable.setRecNo(clicada + 1);
    } catch (...) {
        MainTable.enableControls();
        throw;
    }
    MainTable.enableControls();
    cxGrid2DBBandedTableView1->expandAll();
}

// --- release --------------------------------------------------------------------

void TF_ProgramacaoOrdemProducao::btnLiberarOPClick()
{
    // The mode comes from the caption, which atualizaCaptionLiberacao takes from the first
    // selected order.
    const bool liberar = btnLiberarOP->text() == kLiberar;
    const QString pergunta =
        liberar ? QStringLiteral("Confirma a liberação da Programação de todas as Ordens de Produção selecionadas para "
                                 "iniciar os processos de produção?")
                : QStringLiteral("Confirma Desabilitar Programação de todas as Ordens de Produção selecionadas?");
    const QString recusa = liberar ? QStringLiteral("Usuário sem permissão para realizar a Liberação da Programação!")
                                   : QStringLiteral("Usuário sem permissão para Desabilitar a Programação!");
    if (Dialogs::current().messageDlg(pergunta, MsgType::Confirmation, korva::module::Yes | korva::module::No)
        != korva::module::Yes)
        return;
    // Taking back needs its own permission, as on the order's screen.
    if (!korva::editors::permiteLiberacao(this, connection(), liberar ? QStringLiteral("L") : QStringLiteral("D"),
                                          recusa))
        return;
    // Checked only after both dialogs; an empty table then ends here without a change.
    if (!MainTable.active() || MainTable.isEmpty())
        return;
    saiDaEdicaoDaGrade();
    const int id = MainTable.fieldIndex(QStringLiteral("ID_TABELA_PCP"));
    std::vector<int> linhas;
    // Gathered before the walk, in grid order, because locate moves the current row during it.
    for (int r : linhasNaOrdemDaGrade())
        if (linhaSelecionadaNaGrade(r))
            linhas.push_back(r);

    bool recusada = false;
    MainTable.disableControls();
    // Shared by the normal end, a refusal and any other failure; it also restores the current row
    // and turns the controls back on.
    const auto termina = [this] {
        // Every row leaves the walk unselected, whatever happened on the way.
        if (MainTable.state() == korva::db::DatasetState::Edit)
            MainTable.cancel();
        const int volta = MainTable.currentRow();
        const int selecionado = MainTable.fieldIndex(QStringLiteral("SELECIONADO"));
        for (int r = 0; r < MainTable.recordCount(); ++r) {
            if (MainTable.value(r, selecionado).toInt() == 0)
                continue;
            MainTable.setRecNo(r + 1);
            MainTable.field(selecionado).setDerived(0.0);
        }
        // -1 means no row was current, so none is restored.
        if (volta >= 0)
            MainTable.setRecNo(volta + 1);
        esvaziaSelecao();
        MainTable.enableControls();
        atualizaCaptionLiberacao();
    };
    try {
        auto* detalhe = F_ProgramacaoOrdemProducaoDetalhe;
        auto* botaoDetalhe =
            detalhe ? detalhe->formulario().findChild<QAbstractButton*>(QStringLiteral("B_LiberarProgramacao")) : nullptr;
        for (int r : linhas) {
            // Without the detail screen or its release button the walk stops at once, yet termina
            // still clears every box.
            if (!detalhe || !botaoDetalhe)
                break;
            const QVariant chave = MainTable.value(r, id);
            // Makes the order current by key among non-mother rows; an order no longer found is
            // skipped.
            if (!MainTable.locate(QStringLiteral("ID_TABELA_PCP;TABELA_MAE"), {chave, 0.0}))
                continue;
            MainTable.edit();
            detalhe->aplicaLiberacao();
            // The detail's click handler runs only when its release button shows the same caption
            // as the grid's, so orders already in the other state are passed over.
            if (botaoDetalhe->text() == btnLiberarOP->text())
                detalhe->B_LiberarProgramacaoClick(btnLiberarOP);
            // The release took its flag as read; the row has nothing to post.
            MainTable.cancel();
        }
    } catch (const korva::module::SilentAbort&) {
        // A refusal stops the walk at that order; the orders already walked are not revisited.
        recusada = true;
    } catch (...) {
        termina();
        throw;
    }
    termina();
    // A refusal inside has shown its message and ends the walk there.
    if (recusada)
        korva::module::abortSilently();
}

// --- input consumption -------------------------------------------------------------

void TF_ProgramacaoOrdemProducao::B_InsumosClick()
{
    // An empty table, or a focused mother row, makes the button do nothing.
    if (!MainTable.active() || MainTable.isEmpty() || linhaMae())
        return;
    saiDaEdicaoDaGrade();
    int selecionadas = 0;
    for (int r = 0; r < MainTable.recordCount(); ++r)
        selecionadas += linhaSelecionadaNaGrade(r) ? 1 : 0;
    // More than one ticked order is refused; with one or none ticked, the focused row's order is
    // used, ticked or not.
    if (selecionadas > 1) {
        Dialogs::current().messageDlg(
            QStringLiteral("Atenção! Somente é possível finalizar o Consumo de Insumos de uma O.P. por vez!"),
            MsgType::Error, korva::module::Ok);
        return;
    }
    const double chave = MainTable.fieldByName(QStringLiteral("ID_TABELA_PCP")).asFloat();
    const QString texto = QString::number(qint64(chave));
    // With PERMITE_FECHAR_OP_ELABORACAO at 1 the partial-closing query below must find a row, even
    // for a closed order; at 0 an order not yet closed is refused; any other value passes without
    // either check.
    const bool emElaboracao =
        Q_Empresa.fieldByName(QStringLiteral("PERMITE_FECHAR_OP_ELABORACAO")).asInteger() == 1;
    if (MainTable.fieldByName(QStringLiteral("DATA_ENCERRAMENTO")).isNull()
        && Q_Empresa.fieldByName(QStringLiteral("PERMITE_FECHAR_OP_ELABORACAO")).asInteger() == 0) {
        Dialogs::current().messageDlg(
            QStringLiteral("Atenção! A Ordem de Produção >> ") + texto + QStringLiteral(" << ainda não foi Encerrada!"),
            MsgType::Error, korva::module::Ok);
        return;
    }
    if (!MainTable.fieldByName(QStringLiteral("DATA_FECHAMENTO")).isNull()) {
        Dialogs::current().messageDlg(QStringLiteral("Operação não permitida! A Ordem de Produção >> ") + texto
                                          + QStringLiteral(" << está fechada."),
                                      MsgType::Information, korva::module::Ok);
        return;
    }
    if (emElaboracao) {
        // Closed first so the query reopens with this order's key.
        Q_StatusEncerramentoParcial.close();
        Q_StatusEncerramentoParcial.param(QStringLiteral("ID_TABELA_PCP")) = chave;
        Q_StatusEncerramentoParcial.open();
        if (Q_StatusEncerramentoParcial.isEmpty()) {
            Dialogs::current().messageDlg(QStringLiteral("Atenção! A Ordem de Produção >> ") + texto
                                              + QStringLiteral(" << ainda nao foi encerrada."),
                                          MsgType::Information, korva::module::Ok);
            return;
        }
    }
    // The input-consumption screen for this closing comes with its own
    // work; until then the finalisation is only read back from the database.
    const auto lido = connection().exec(sql::finalizacaoConsumo(), {chave});
    // Applied only when exactly one row comes back and the table has a DATA_FINALIZACAO_CONSUMO
    // field; a database null clears the field.
    if (PQntuples(lido.get()) == 1)
        if (auto campo = MainTable.findField(QStringLiteral("DATA_FINALIZACAO_CONSUMO")))
            campo->setDerived(PQgetisnull(lido.get(), 0, 0)
                                  ? QVariant()
                                  : QVariant(QDateTime::fromString(QString::fromUtf8(PQgetvalue(lido.get(), 0, 0)),
                                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    recarregaMainTable();
    saiDaEdicaoDaGrade();
    // Finds the same order again by key after the reload, among non-mother rows.
    MainTable.locate(QStringLiteral("ID_TABELA_PCP;TABELA_MAE"), {chave, 0.0});
    cxGrid2DBBandedTableView1->expandAll();
}
