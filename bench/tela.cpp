/*
 * Drives the scheduling screen offscreen and times what a planner does on it: opening it, the
 * global search dialog, saving and moving orders, saving an item and releasing its order from the
 * detail, and the industrialised grid's selections, plus a separate run of the host executable for
 * its peak memory. Each measurement writes the session rows, opens the screen through abreTela and
 * closes it with fechaTela. Meanwhile DialogosDaBancada replaces the module's dialogs: it answers
 * message boxes with their first button and hands modal forms to a callback set per measurement.
 * Session statistics are reset just before each timed step and read just after it, so each result
 * keeps those of its last repetition.
 */
#include "bench/tela.h"

#include "db/transaction.h"
#include "detail/U_ProgramacaoOrdemProducaoDetalhe.h"
#include "detail/detalhe_instalacao.h"
#include "detail/detalhe_sql.h"
#include "framework/dbgrid.h"
#include "framework/gridmodel.h"
#include "module/errors.h"
#include "lookups/C_PesquisaGlobal5.h"
#include "module/U_DataModule_Library.h"
#include "module/U_Erro.h"
#include "module/dialogs.h"
#include "module/library.h"
#include "scheduling/U_ProgramacaoOrdemProducao.h"
#include "scheduling/programacao_fabrica.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace korva::bench {

namespace {

// Answers every dialog with its first button and keeps the texts: on these
// paths none should come up. Modal forms go to the bench's own callback.
class DialogosDaBancada : public module::Dialogs {
public:
    // Construction installs this object as the module's dialog handler and keeps the one it
    // replaced, and destruction reinstalls that one, so the replacement lasts exactly as long as
    // the object's scope.
    DialogosDaBancada() { anterior_ = install(this); }
    ~DialogosDaBancada() override { install(anterior_); }

    // The text is kept so the report can list every message that came up during a measurement.
    int messageDlg(const QString& text, module::MsgType, module::Buttons buttons) override
    {
        mensagens << text;
        return primeiro(buttons);
    }
    int messageBox(const QString& text, const QString&, module::BoxIcon, module::Buttons buttons) override
    {
        mensagens << text;
        return primeiro(buttons);
    }
    // With no callback set, every modal form counts as rejected without being shown.
    int execModal(QDialog& form) override { return modal ? modal(form) : QDialog::Rejected; }
    // A request for a file name to save to always gets an empty name.
    QString saveFileName(const QString&, const QString&) override { return {}; }

    std::function<int(QDialog&)> modal;
    QStringList mensagens;

private:
    // Checks Ok, Yes, No and Cancel in that order and answers the first one present: Yes|No
    // answers Yes, and a set with none of the four answers 0.
    static int primeiro(module::Buttons b)
    {
        for (auto c : {module::Ok, module::Yes, module::No, module::Cancel})
            if (b.testFlag(c))
                return c;
        return 0;
    }
    Dialogs* anterior_ = nullptr;
};

// What the enterprise system leaves in the session table before DBSync.
void escreveParametrosSessao(PGconn* host)
{
    // The server name is built from the host connection's own host, port and database, and the
    // user name from its user.
    const std::vector<std::pair<std::string, std::string>> linhas = {
        {"*BDE*SERVER NAME", std::string("host='") + PQhost(host) + "' port=" + PQport(host) + " dbname='" + PQdb(host) + "'"},
        {"*BDE*USER NAME", PQuser(host)},
        {"*BDE*SQLPASSTHRU MODE", "SHARED AUTOCOMMIT"},
        {"*BDE*DEFAULT COMPANY", "1"},
        {"*BDE*LANGUAGE", "1"},
    };
    // The third column numbers the rows from 1 in list order, so the server name gets 1 and the
    // language gets 5.
    int ordem = 0;
    for (const auto& [nome, v] : linhas)
        valor(host, "insert into korva.korva_session (name, c_value, n_value) values ($1, $2, $3)",
              {nome, v, std::to_string(++ordem)});
}

// Returns the visible top-level widget with the screen's object name, cast to the screen class; it
// returns null when no such widget is shown or the cast fails.
TF_ProgramacaoOrdemProducao* telaAberta()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_ProgramacaoOrdemProducao") && w->isVisible())
            return qobject_cast<TF_ProgramacaoOrdemProducao*>(w);
    return nullptr;
}

TF_ProgramacaoOrdemProducao& abreTela(PGconn* host)
{
    // What loading the shared library does: the builders of the screen, the
    // search dialog and the order's detail.
    scheduling::instalaProgramacaoOrdemProducao();
    lookups::instalaPesquisaGlobal();
    detail::instalaDetalhe();
    // Callers write the session rows before calling this, so DBSync runs after them.
    module::dbSync(host);
    module::openProgramacaoOrdemProducao(false);
    // Runs the queued events so the screen the module opened is shown before telaAberta looks for
    // it among the visible widgets.
    QCoreApplication::processEvents();
    auto* tela = telaAberta();
    if (!tela)
        throw std::runtime_error("the module showed no scheduling screen");
    return *tela;
}

void fechaTela()
{
    // The library is exited before any window is deleted.
    module::libExit();
    // Deleting the screen deletes the windows it owns: the list is held by
    // guarded pointers.
    QList<QPointer<QWidget>> janelas;
    // A snapshot is taken first, because deleting one screen can delete other top-level windows
    // while the loop is still running.
    for (QWidget* w : QApplication::topLevelWidgets())
        janelas << w;
    for (const QPointer<QWidget>& w : janelas)
        if (w && w->objectName() == QLatin1String("F_ProgramacaoOrdemProducao"))
            delete w.data();
    // Runs the pending deleteLater requests now, so the next opening does not start while objects
    // of the previous screen are still alive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Statistics of the module's Database1 connection, which is the session the screen's statements
// run on.
db::Stats estatisticas()
{
    return module::dataModuleLibrary()->Database1.connection().stats();
}

void zeraEstatisticas()
{
    module::dataModuleLibrary()->Database1.connection().resetStats();
}

// The industrialised grid on the largest industrialised list of the
// planner's lines: the three selection buttons, which write nothing, and a
// shift box on an order with every order selected, toggled an even number of
// times so that the orders end as they began.
std::pair<ResultadoAcao, ResultadoAcao> medeGradeIndustrializada(TF_ProgramacaoOrdemProducao& tela, PGconn* host,
                                                                int repeticoes, QStringList& mensagens)
{
    // The names are replaced further down with row and order counts once the list is known; an
    // early return keeps these plain names.
    ResultadoAcao selecao{QStringLiteral("Select all, invert, clear on the largest industrialised list"), {}, {}, {}};
    ResultadoAcao turno{QStringLiteral("A shift box with every order of that list selected"), {}, {}, {}};
    QStringList linhas;
    // The planner's lines as whole numbers, so 12.0 becomes "12", joined below into the literal
    // "{12,15}" for the numeric array parameter.
    const int colunaLinha = tela.Q_Empresa.fieldIndex(QStringLiteral("ID_LINHA_PRODUCAO"));
    for (int r = 0; r < tela.Q_Empresa.recordCount(); ++r)
        linhas << QString::number(tela.Q_Empresa.value(r, colunaLinha).toDouble(), 'f', 0);
    // One row gives line;first date;last date for the line with the most industrialised orders;
    // any result that does not split into three parts is taken as no such line.
    const QStringList maior = QString::fromStdString(
                                  valor(host,
                                        "select concat_ws(';', t.id_linha_producao, min(t.data_programacao)::date,"
                                        " max(t.data_programacao)::date) from korva_pcp.tabela_pcp t"
                                        " join korva_pcp.linha_producao l on l.id_linha_producao = t.id_linha_producao"
                                        " where t.origem = 'I' and l.tipo_processo = 'I'"
                                        " and t.data_programacao is not null and t.id_linha_producao = any($1::numeric[])"
                                        " group by t.id_linha_producao order by count(*) desc limit 1",
                                        {("{" + linhas.join(QLatin1Char(',')) + "}").toStdString()}))
                                  .split(QLatin1Char(';'));
    if (maior.size() != 3) {
        selecao.mensagens << QStringLiteral("no industrialised order on the planner's lines");
        return {selecao, turno};
    }
    // Selects that line and sets the date window to its first and last programmed dates before
    // searching, so the grid lists all of the line's industrialised orders.
    tela.Q_Empresa.locate(QStringLiteral("ID_LINHA_PRODUCAO"), {maior[0].toDouble()});
    tela.edtDataInicio->setDate(QDate::fromString(maior[1], Qt::ISODate));
    tela.edtDataFinal->setDate(QDate::fromString(maior[2], Qt::ISODate));
    tela.B_Localiza->click();
    std::vector<double> tSelecao, tTurno;
    // Each sample covers all three clicks together, and the statistics are those of the last
    // repetition.
    for (int i = 0; i < repeticoes; ++i) {
        zeraEstatisticas();
        tSelecao.push_back(cronometra([&] {
            tela.b_SelecionarTodos->click();
            tela.b_InverterSelecao->click();
            tela.b_DesmarcarTodos->click();
        }));
        selecao.sessao = estatisticas();
    }
    // Counts the rows of the list the search left on the screen.
    selecao.nome = QStringLiteral("Select all, invert, clear on the largest industrialised list, %1 rows")
                       .arg(tela.MainTable.recordCount());
    // Every order is selected before the shift box is toggled, which is the case being timed.
    tela.b_SelecionarTodos->click();
    auto* modelo = tela.cxGrid2DBBandedTableView1->datasetModel();
    const int caixa = modelo->columnOf(QStringLiteral("TURNO1"));
    int linha = 0;
    // Finds the first row whose TURNO1 cell is checkable; if no row has one, the shift case is
    // reported with no samples.
    while (linha < modelo->rowCount() && !(modelo->flags(modelo->index(linha, caixa)) & Qt::ItemIsUserCheckable))
        ++linha;
    if (linha == modelo->rowCount()) {
        turno.mensagens << QStringLiteral("no open order on that list");
    } else {
        turno.nome = QStringLiteral("A shift box with every order of that list selected, %1 orders")
                         .arg(tela.ListaOPSelecionadas.size());
        // Toggles the box 2 × repeticoes times, so 3 repetitions give six toggles and six samples,
        // and the box ends in the state it started in.
        for (int i = 0; i < 2 * repeticoes; ++i) {
            const QModelIndex celula = modelo->index(linha, caixa);
            // The state is read again on every pass because the previous toggle changed it, and
            // each toggle sets the opposite state.
            const bool marcada = celula.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            zeraEstatisticas();
            tTurno.push_back(cronometra(
                [&] { modelo->setData(celula, marcada ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole); }));
            turno.sessao = estatisticas();
        }
    }
    // Clears the selection left by the shift case before the screen is closed.
    tela.b_DesmarcarTodos->click();
    // The dialog texts gathered so far are attached to the shift case only.
    turno.mensagens << mensagens;
    selecao.tempo = resume(tSelecao);
    turno.tempo = resume(tTurno);
    return {selecao, turno};
}

} // namespace

// Opens and closes the screen repeticoes + 1 times, and the first opening is not timed: 5
// repetitions give 6 openings and 5 samples. The line, the row count and the statistics come from
// the last opening.
ResultadoTela medeAbertura(PGconn* host, int repeticoes)
{
    DialogosDaBancada dialogos;
    ResultadoTela r;
    std::vector<double> tempos;
    for (int i = 0; i <= repeticoes; ++i) { // the first opening warms the caches
        // The session rows are written again before every opening, and the timer starts after they
        // are written, so writing them is not counted.
        escreveParametrosSessao(host);
        Cronometro c;
        auto& tela = abreTela(host);
        const double ms = c.ms();
        if (i > 0)
            tempos.push_back(ms);
        r.sessao = estatisticas();
        r.linha = tela.Q_Empresa.fieldByName(QStringLiteral("DESCRICAO")).asString();
        r.ordens = tela.MainTable.recordCount();
        fechaTela();
    }
    r.abertura = resume(tempos);
    r.mensagens = dialogos.mensagens;
    return r;
}

namespace {

// The word typed into the open dialog, searched in "Descrição" with
// "Contendo", the way a planner looks for an order by its number.
double buscaPalavra(QDialog& form, const QString& palavra)
{
    // Assumes the form is the search dialog; this function is only called from medePesquisa's
    // modal callback, which handles the dialog opened by F_PesquisaGlobal5().Open.
    auto& dialogo = static_cast<TF_PesquisaGlobal5&>(form);
    dialogo.ComboBox1->setCurrentIndex(dialogo.ComboBox1->findText(QStringLiteral("Descrição")));
    dialogo.ComboBox2->setCurrentIndex(dialogo.ComboBox2->findText(QStringLiteral("Contendo")));
    dialogo.Word_Search->setText(palavra);
    // The sample runs from the click until the pending non-input events have been processed, so it
    // includes showing the refreshed list.
    return cronometra([&] {
        dialogo.B_LocalizarClick();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 0);
    });
}

} // namespace

ResultadoPesquisa medePesquisa(PGconn* host, int repeticoes, const QString& palavra)
{
    // The column aliases are the captions the dialog offers; "Descrição" is the one buscaPalavra
    // picks to search in.
    const QString todas = QStringLiteral("select t.id_tabela_pcp \"O.P.\", t.descricao \"Descrição\","
                                         " t.data_programacao \"Programação\", t.id_linha_producao \"Linha\""
                                         " from korva_pcp.tabela_pcp t");
    // The handler has to exist before the screen opens, so the search dialog's modal call reaches
    // the callback set below.
    DialogosDaBancada dialogos;
    escreveParametrosSessao(host);
    // This screen is opened once and stays open for every opening of the search dialog.
    abreTela(host);
    ResultadoPesquisa r;
    r.palavra = palavra;
    std::vector<double> tempos, buscas;
    // Runs repeticoes + 2 openings: index 0 warms up, 1 to repeticoes are timed and may run a word
    // search, and the last one reads the whole list. With 3 repetitions that is 5 openings and 3
    // samples.
    for (int i = 0; i <= repeticoes + 1; ++i) {
        const bool ler = i == repeticoes + 1; // a last opening reads the whole list
        Cronometro c;
        // The callback runs inside Open when the dialog becomes modal, so c measures from the call
        // to Open until the first rows are shown. It is set again on each pass because the timer c
        // is a new variable each time.
        dialogos.modal = [&](QDialog& form) {
            form.show();
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 0);
            const double ms = c.ms();
            auto& consulta = lookups::F_PesquisaGlobal5().Query;
            // The number of rows the query had loaded when the dialog was first shown.
            r.primeiroLote = consulta.recordCount();
            r.sessao = estatisticas();
            if (ler) {
                // The remaining rows are read only once, on the last opening.
                r.leituraCompleta = cronometra([&] { consulta.fetchAll(); });
                r.linhas = consulta.recordCount();
            } else if (i > 0) {
                tempos.push_back(ms);
                if (!palavra.isEmpty()) {
                    buscas.push_back(buscaPalavra(form, palavra));
                    r.achadas = consulta.recordCount();
                }
            }
            form.hide();
            // Rejecting the dialog makes Open return without any order being chosen.
            return int(QDialog::Rejected);
        };
        // Reset just before Open, so the session statistics cover one opening of the dialog.
        zeraEstatisticas();
        lookups::F_PesquisaGlobal5().Open(todas, 1, 2, 3, pgWordSearch, QString());
    }
    // Closes the screen opened before the loop.
    fechaTela();
    r.abertura = resume(tempos);
    r.busca = resume(buscas);
    return r;
}

namespace {

// The code of any family used by an order on that line, given to the new orders saved below.
std::string familiaDaLinha(PGconn* conn, double linha)
{
    return valor(conn,
                 "select f.codigo_familia from korva_pcp.tabela_pcp t join korva_pcp.familia f on f.id_familia = t.id_familia"
                 " where t.id_linha_producao = $1 and f.codigo_familia is not null limit 1",
                 {QString::number(linha).toStdString()});
}

} // namespace

std::vector<ResultadoAcao> medeAcoes(PGconn* host, PGconn* admin, int repeticoes)
{
    DialogosDaBancada dialogos;
    escreveParametrosSessao(host);
    auto& tela = abreTela(host);
    const QString familia = QString::fromStdString(familiaDaLinha(host, tela.linhaSelecionada()));
    // Tomorrow is taken from the database's date, not the local clock, as the date every saved
    // order is moved to.
    const QDate amanha = QDate::fromString(QString::fromStdString(valor(host, "select current_date + 1")), Qt::ISODate);
    ResultadoAcao salvar{QStringLiteral("Saving a new order (append, family and description, post)"), {}, {}, {}};
    ResultadoAcao mover{QStringLiteral("Moving an order on the planner (DBPlanner2ItemMove)"), {}, {}, {}};
    std::vector<double> tSalvar, tMover;
    // Each repetition saves one new order and then moves that same order, and each step is timed
    // on its own.
    for (int i = 0; i < repeticoes; ++i) {
        auto& m = tela.MainTable;
        zeraEstatisticas();
        tSalvar.push_back(cronometra([&] {
            m.append();
            m.fieldByName(QStringLiteral("CODIGO_FAMILIA")).setValue(familia);
            // The "BANCADA" prefix is what the delete at the end matches to remove these orders.
            m.fieldByName(QStringLiteral("DESCRICAO")).setValue(QStringLiteral("BANCADA %1").arg(i));
            m.post();
        }));
        salvar.sessao = estatisticas();
        // The key is read after post, so it belongs to the order that was just saved.
        const QVariant chave = m.fieldByName(QStringLiteral("ID_TABELA_PCP")).value();
        zeraEstatisticas();
        tMover.push_back(cronometra([&] { tela.DBPlanner2ItemMove(chave, amanha); }));
        mover.sessao = estatisticas();
    }
    // What follows every save of an item: the order's inputs recomputed
    // from the technical sheets and listed again, on the order with most
    // items.
    ResultadoAcao insumos{QStringLiteral("Recomputing the inputs of the order with most items (atualizaInsumos)"), {}, {}, {}};
    // The order with the most items; ties go to the lowest id. If no order has items, the loop
    // below does not run.
    const std::string maior = valor(host, "select id_tabela_pcp from korva_pcp.item_tabela_pcp"
                                          " group by id_tabela_pcp order by count(*) desc, id_tabela_pcp limit 1");
    std::vector<double> tInsumos;
    for (int i = 0; i < repeticoes && !maior.empty(); ++i) {
        // The datasets are built and given their parameters outside the timer, so each sample
        // covers only the recomputation and the listing.
        db::Dataset calculo(&tela.connection(), QStringLiteral("Q_CalculaInsumos"));
        calculo.setSql(detail::sql::calcFichaTecnicaConsumido());
        calculo.param(QStringLiteral("id_tabela_pcp")) = QString::fromStdString(maior).toDouble();
        calculo.param(QStringLiteral("encerrando")) = 0.0;
        db::Dataset lista(&tela.connection(), QStringLiteral("Q_Insumos"));
        lista.setSql(detail::sql::insumos());
        lista.param(QStringLiteral("ID_TABELA_PCP")) = QString::fromStdString(maior).toDouble();
        lista.param(QStringLiteral("ID_TABELA_PCP_ENCERRAMENTO")) = 0.0;
        zeraEstatisticas();
        tInsumos.push_back(cronometra([&] {
            calculo.execSql();
            lista.open();
        }));
        insumos.sessao = estatisticas();
    }
    // The items tab of an order whose items go to a sales order: each row
    // carries what the sales order has taken of its product.
    ResultadoAcao itens{QStringLiteral("Listing the items of an order on a sales order (items tab)"), {}, {}, {}};
    // Ties between orders with the same number of items go to the highest id.
    const std::string comVenda = valor(host, "select i.id_tabela_pcp from korva_pcp.item_tabela_pcp i"
                                             " join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp"
                                             " where coalesce(i.id_ordem_venda, t.id_ordem_venda) is not null"
                                             " group by i.id_tabela_pcp order by count(*) desc, i.id_tabela_pcp desc limit 1");
    std::vector<double> tItens;
    for (int i = 0; i < repeticoes && !comVenda.empty(); ++i) {
        db::Dataset lista(&tela.connection(), QStringLiteral("Q_ItemTabelaPCP"));
        lista.setSql(detail::sql::itens());
        lista.param(QStringLiteral("id_tabela_pcp")) = QString::fromStdString(comVenda).toDouble();
        lista.param(QStringLiteral("id_linha_producao")) = QString::fromStdString(
            valor(host, "select id_linha_producao from korva_pcp.tabela_pcp where id_tabela_pcp = " + comVenda)).toDouble();
        lista.param(QStringLiteral("tipo_ordem")) = QString();
        lista.param(QStringLiteral("codigo_empresa")) = 0.0;
        zeraEstatisticas();
        tItens.push_back(cronometra([&] { lista.open(); }));
        itens.sessao = estatisticas();
    }
    // The dialog texts from the saves and moves are attached to both cases, then cleared so later
    // cases start with none.
    salvar.mensagens = mover.mensagens = dialogos.mensagens;
    dialogos.mensagens.clear();
    // A quantity changed on an item of that order in the detail and saved:
    // every check of the item, its write, the header, the inputs recomputed
    // and the commit. Quantities go up and down by one, so the
    // order ends as it began.
    ResultadoAcao salvarItem{QStringLiteral("Saving a changed item of an order on a sales order (detail, post)"), {}, {}, {}};
    std::vector<double> tSalvarItem;
    ResultadoAcao liberar{QStringLiteral("Releasing that order from the grid (no login)"), {}, {}, {}};
    ResultadoAcao desfazer{QStringLiteral("Taking that order's release back from the grid"), {}, {}, {}};
    std::vector<double> tLiberar, tDesfazer;
    // An open order of the planner's lines in the screen's window (a month
    // around today), as a planner would change one; the oldest of the
    // busiest, not the demo's late copies made to show refusals.
    QStringList linhas;
    // The same list of the planner's lines as the one built for the industrialised grid.
    const int colunaLinha = tela.Q_Empresa.fieldIndex(QStringLiteral("ID_LINHA_PRODUCAO"));
    for (int r = 0; r < tela.Q_Empresa.recordCount(); ++r)
        linhas << QString::number(tela.Q_Empresa.value(r, colunaLinha).toDouble(), 'f', 0);
    // The coalesce makes an order whose sales order has no slaughter destination count as not
    // requiring counter-mark control.
    const std::string aberta = valor(
        host, "select i.id_tabela_pcp from korva_pcp.item_tabela_pcp i"
              " join korva_pcp.tabela_pcp t on t.id_tabela_pcp = i.id_tabela_pcp"
              " join korva_ven.ordem_venda ov on ov.id_ordem_venda = coalesce(i.id_ordem_venda, t.id_ordem_venda)"
              " left join korva_pec.destino_abate da on da.id_destino_abate = ov.id_destino_abate"
              " where coalesce(da.exige_controle_contra_marca, 0) = 0 and t.situacao = 'A'"
              " and t.id_linha_producao = any($1::numeric[])"
              " and t.data_programacao between current_date - 20 and current_date + 20"
              " group by i.id_tabela_pcp order by count(*) desc, i.id_tabela_pcp limit 1",
        {("{" + linhas.join(QLatin1Char(',')) + "}").toStdString()});
    if (!aberta.empty()) {
        const double ordem = QString::fromStdString(aberta).toDouble();
        // Selects the order's line and searches before locating the order, because the screen's
        // list only holds the selected line.
        tela.Q_Empresa.locate(QStringLiteral("ID_LINHA_PRODUCAO"),
                              {QString::fromStdString(valor(host, "select id_linha_producao from korva_pcp.tabela_pcp"
                                                                  " where id_tabela_pcp = " + aberta))
                                   .toDouble()});
        tela.B_Localiza->click();
        if (!tela.MainTable.locate(QStringLiteral("ID_TABELA_PCP"), {ordem}))
            salvarItem.mensagens << QStringLiteral("order %1 is not in the screen's list").arg(QString::fromStdString(aberta));
        else {
            // The callback writes messages through this pointer, which moves to the release case's
            // list once the item saves are done.
            QStringList* mensagens = &salvarItem.mensagens;
            // The callback runs inside the B_Altera click below, while the detail form is modal.
            dialogos.modal = [&](QDialog& form) {
                if (form.objectName() != QLatin1String("F_ProgramacaoOrdemProducaoDetalhe")) {
                    // Any other form is rejected without being shown: an error form is recorded by
                    // the text it displays, and any other form by its object name.
                    if (auto* erro = qobject_cast<TF_Erro*>(&form))
                        *mensagens << erro->mensagemExibida();
                    else
                        *mensagens << form.objectName();
                    return int(QDialog::Rejected);
                }
                auto& d = static_cast<TF_ProgramacaoOrdemProducaoDetalhe&>(form);
                // The detail reads its order as it is shown, and the items
                // when their tab is.
                d.show();
                d.PageControl1->setCurrentWidget(d.TabItensProduzir);
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 0);
                auto& q = d.Q_ItemTabelaPCP;
                // Its first item on a sales order asking no counter-mark.
                int linha = 0;
                const int marca = q.fieldIndex(QStringLiteral("EXIGE_CONTROLE_CONTRA_MARCA"));
                const int venda = q.fieldIndex(QStringLiteral("ID_ORDEM_VENDA"));
                while (linha + 1 < q.recordCount()
                       && (q.value(linha, marca).toInt() == 1 || q.value(linha, venda).isNull()))
                    ++linha;
                const QVariant item = q.value(linha, q.fieldIndex(QStringLiteral("ID_ITEM_TABELA_PCP")));
                for (int i = 0; i < repeticoes; ++i) {
                    q.locate(QStringLiteral("ID_ITEM_TABELA_PCP"), {item});
                    q.edit();
                    auto quantidade = q.fieldByName(QStringLiteral("QUANTIDADE_PRODUZIR"));
                    // Even repetitions add one and odd ones take it away, so repetitions 0 and 1
                    // together leave the quantity unchanged.
                    quantidade.setValue(quantidade.asFloat() + (i % 2 == 0 ? 1 : -1));
                    zeraEstatisticas();
                    tSalvarItem.push_back(cronometra([&] {
                        // guardSlot wraps the save in the same way as the other timed clicks in
                        // this function.
                        module::guardSlot([&] { db::saveRecord(q); });
                    }));
                    salvarItem.sessao = estatisticas();
                    // If the save left the dataset out of Browse state, the edit is cancelled so
                    // the next repetition starts from Browse.
                    if (q.state() != db::DatasetState::Browse)
                        q.cancel();
                }
                // The same order released and taken back as the grid asks
                // for it (no question, no login): the order's checks, the
                // flag, its history, the certificate and the commit.
                salvarItem.mensagens << dialogos.mensagens;
                dialogos.mensagens.clear();
                mensagens = &liberar.mensagens;
                // aplicaLiberacao updates the button first; its caption then decides whether this
                // click counts as a release or as taking the release back. There are 2 ×
                // repeticoes clicks, which split between the two cases.
                for (int i = 0; i < 2 * repeticoes; ++i) {
                    d.aplicaLiberacao();
                    const bool liberando = d.B_LiberarProgramacao->text() == QLatin1String("&Liberar OP");
                    ResultadoAcao& r = liberando ? liberar : desfazer;
                    zeraEstatisticas();
                    (liberando ? tLiberar : tDesfazer).push_back(cronometra([&] {
                        module::guardSlot([&] { d.B_LiberarProgramacaoClick(tela.btnLiberarOP); });
                    }));
                    r.sessao = estatisticas();
                }
                liberar.mensagens << dialogos.mensagens;
                dialogos.mensagens.clear();
                // Cancela closes the detail form, and the callback then returns Rejected to the
                // module.
                d.Cancela();
                return int(QDialog::Rejected);
            };
            // The click opens the detail through execModal, which calls the callback above. The
            // callback is cleared afterwards, so any modal form shown later is rejected.
            tela.B_Altera->click();
            dialogos.modal = nullptr;
        }
    } else {
        salvarItem.mensagens << QStringLiteral("no open order on a sales order around today on the planner's lines");
    }
    salvarItem.mensagens << dialogos.mensagens;
    dialogos.mensagens.clear();
    // The grid is measured last, on the same open screen, and its dialog texts go into the shift
    // case.
    const auto [selecao, turno] = medeGradeIndustrializada(tela, host, repeticoes, dialogos.mensagens);
    fechaTela();
    // The admin connection removes every order whose description starts with "BANCADA ".
    valor(admin, "delete from korva_pcp.tabela_pcp where descricao like 'BANCADA %'");
    salvar.tempo = resume(tSalvar);
    mover.tempo = resume(tMover);
    insumos.tempo = resume(tInsumos);
    itens.tempo = resume(tItens);
    salvarItem.tempo = resume(tSalvarItem);
    liberar.tempo = resume(tLiberar);
    desfazer.tempo = resume(tDesfazer);
    // The results come in this fixed order, and the grid's two cases are last.
    return {salvar, mover, insumos, itens, salvarItem, liberar, desfazer, selecao, turno};
}

namespace {

// The high-water mark of a process's resident memory, in KiB; 0 once it has
// exited. Its own rusage would not do: a forked child's peak counts the
// bench's pages from before the exec.
long picoResidente(pid_t pid)
{
    // Reads VmHWM from /proc; it returns 0 when the file cannot be opened or has no such line.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& linha : status.readAll().split('\n'))
        if (linha.startsWith("VmHWM:"))
            return linha.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace

ResultadoMemoria medeMemoria(const QString& hostExe, const QString& conninfo)
{
    ResultadoMemoria r;
    // These are converted before fork, so the child only passes ready-made buffers to execl.
    const QByteArray exe = hostExe.toLocal8Bit(), db = conninfo.toUtf8();
    // The picture goes to a folder of this run, removed with it.
    const QTemporaryDir pasta;
    const QByteArray png = QFile::encodeName(pasta.filePath(QStringLiteral("tela.png")));
    Cronometro c;
    const pid_t pid = fork();
    // The child runs the host on the offscreen platform with the database and the screenshot path,
    // and exits with 127 if execl returns.
    if (pid == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(exe.constData(), exe.constData(), "--db", db.constData(), "--screenshot", png.constData(), nullptr);
        _exit(127);
    }
    int status = 0;
    // The mark only grows; the last reading before the exit is the peak.
    while (pid > 0 && waitpid(pid, &status, WNOHANG) == 0) {
        r.picoKb = std::max(r.picoKb, picoResidente(pid));
        usleep(2000);
    }
    // The time covers everything from before the fork until the child has been reaped.
    r.ms = c.ms();
    // A child that did not exit normally, for example one killed by a signal, gives -1.
    r.codigo = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace korva::bench
