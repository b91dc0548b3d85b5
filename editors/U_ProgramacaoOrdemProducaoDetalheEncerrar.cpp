/*
 * Lists a production order's closings and lets the user add or delete one, without touching the
 * data itself. The grid shows the caller's Q_Encerramento through DS_Encerramento, and every
 * change goes out through the callbacks in EncerramentosDaOrdem. FormShow reloads the list and
 * presets the date from the server clock. Encerrar either records a partial "E" closing after
 * confirmation or hands over to encerrarReabrirOP, then reloads the closings and the inputs.
 * Excluir asks first and then delegates. Callbacks left empty are skipped, never called.
 */
#include "editors/U_ProgramacaoOrdemProducaoDetalheEncerrar.h"

#include "db/dataset.h"
#include "framework/dateedit.h"
#include "framework/dbgrid.h"
#include "framework/forms_session.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/rotinas.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using korva::framework::DataSource;
using korva::framework::DatasetModel;
using korva::framework::DateEdit;
using korva::framework::DBGrid;
using korva::framework::GridColumn;
using korva::framework::criaBotao;
using korva::module::Dialogs;
using korva::module::guardSlot;
using korva::module::MsgType;

namespace {

// Calls the callback only when it holds a target. Calling an empty std::function would throw
// std::bad_function_call.
void chama(const std::function<void()>& f)
{
    if (f)
        f();
}

// Builds a grid column that is always read-only. The title is decoded as UTF-8 so that accented
// captions such as "Usuário" survive.
GridColumn coluna(const char* campo, const char* titulo, int largura, const char* formato = "")
{
    GridColumn c;
    c.fieldName = QLatin1String(campo);
    c.caption = QString::fromUtf8(titulo);
    c.width = largura;
    c.readOnly = true;
    c.displayFormat = QLatin1String(formato);
    return c;
}

} // namespace

TF_ProgramacaoOrdemProducaoDetalheEncerrar::TF_ProgramacaoOrdemProducaoDetalheEncerrar(EncerramentosDaOrdem ordem,
                                                                                       QWidget* parent)
    : TF_Single_Form5(parent), ordem_(std::move(ordem))
{
    setObjectName(QStringLiteral("F_ProgramacaoOrdemProducaoDetalheEncerrar"));
    setWindowTitle(QStringLiteral("Programação Ordem Produção - Encerramento"));
    resize(620, 330);

    btnEncerrar = criaBotao(ToolBar1, QStringLiteral("btnEncerrar"), 0);
    btnEncerrar->setText(QStringLiteral("&Encerrar"));
    btnEncerrar->setToolTip(QStringLiteral("Fechar a tela"));
    B_Sair->setProperty("Tag", 1);
    connect(btnEncerrar, &QToolButton::clicked, this, [this] { guardSlot([this] { btnEncerrarClick(); }); });

    // The controls are built before FormCreate, so they already exist when it runs.
    criaControles();
    guardSlot([this] { FormCreate(); });
}

void TF_ProgramacaoOrdemProducaoDetalheEncerrar::criaControles()
{
    rgProducao = new QGroupBox(QStringLiteral("Produção"), clientArea());
    rgProducao->setObjectName(QStringLiteral("rgProducao"));
    rbFinalizado = new QRadioButton(QStringLiteral("Finalizado"), rgProducao);
    rbFinalizado->setObjectName(QStringLiteral("rbFinalizado"));
    rbEmElaboracao = new QRadioButton(QStringLiteral("Em Elaboração"), rgProducao);
    rbEmElaboracao->setObjectName(QStringLiteral("rbEmElaboracao"));
    // The group keeps exactly one of the two options checked.
    auto* tipos = new QButtonGroup(rgProducao);
    tipos->addButton(rbFinalizado);
    tipos->addButton(rbEmElaboracao);
    // Finalizado is checked from the start, so TipoEncerramento returns "F" until the user picks
    // Em Elaboração.
    rbFinalizado->setChecked(true);
    auto* linhaTipos = new QHBoxLayout(rgProducao);
    linhaTipos->addWidget(rbFinalizado);
    linhaTipos->addWidget(rbEmElaboracao);
    linhaTipos->addStretch(1);

    Label1 = new QLabel(QStringLiteral("Data Encerramento"), clientArea());
    Label1->setObjectName(QStringLiteral("Label1"));
    edtDataEncerramento = new DateEdit(clientArea());
    edtDataEncerramento->setObjectName(QStringLiteral("edtDataEncerramento"));
    edtDataEncerramento->setFixedWidth(120);
    Label1->setBuddy(edtDataEncerramento);

    gbEncerramentos = new QGroupBox(QStringLiteral("Encerramentos"), clientArea());
    gbEncerramentos->setObjectName(QStringLiteral("gbEncerramentos"));
    // Needs gbEncerramentos first, because it becomes the parent of the grid and of the delete
    // button.
    criaGrade();

    auto* dia = new QVBoxLayout;
    dia->setSpacing(3);
    dia->addStretch(1);
    dia->addWidget(Label1);
    dia->addWidget(edtDataEncerramento);
    auto* grade = new QGridLayout(clientArea());
    grade->setContentsMargins(8, 6, 8, 8);
    grade->setHorizontalSpacing(12);
    grade->addWidget(rgProducao, 0, 0);
    grade->addLayout(dia, 0, 1);
    // The closings box spans all three columns. Column 2 takes the spare width, so the option box
    // and the date keep their natural widths on the left.
    grade->addWidget(gbEncerramentos, 1, 0, 1, 3);
    grade->setColumnStretch(2, 1);
    grade->setRowStretch(1, 1);
}

void TF_ProgramacaoOrdemProducaoDetalheEncerrar::criaGrade()
{
    // Built over ordem_.Q_Encerramento, so ordem_ has to be set first; the constructor initializer
    // does that.
    DS_Encerramento = new DataSource(ordem_.Q_Encerramento, this);
    grdEncerramentos = new DBGrid(gbEncerramentos);
    grdEncerramentos->setObjectName(QStringLiteral("grdEncerramentos"));
    auto* modelo = new DatasetModel(DS_Encerramento,
                                    {coluna("DATA_ENCERRAMENTO", "Data", 80, "dd/mm/yyyy"),
                                     coluna("USUARIO_ENCERRAMENTO", "Usuário", 110),
                                     coluna("SITUACAO", "Produção", 100),
                                     coluna("DATA_FECHAMENTO", "Data Fechamento", 120, "dd/mm/yyyy"),
                                     coluna("USUARIO_FECHAMENTO", "Usuário Fechamento", 120)},
                                    grdEncerramentos);
    // Read-only in both the model and the grid, so a closing can only be removed with btnExcluir.
    modelo->setReadOnly(true);
    grdEncerramentos->setDatasetModel(modelo);
    grdEncerramentos->setReadOnly(true);

    btnExcluir = new QToolButton(gbEncerramentos);
    btnExcluir->setObjectName(QStringLiteral("btnExcluir"));
    btnExcluir->setText(QStringLiteral("Exclui Item"));
    btnExcluir->setToolTip(QStringLiteral("Exclui Item"));
    btnExcluir->setAutoRaise(true);
    // The button takes no focus, so clicking it leaves focus where it was. The grid's current row
    // is the closing that excluiEncerramento deletes.
    btnExcluir->setFocusPolicy(Qt::NoFocus);
    connect(btnExcluir, &QToolButton::clicked, this, [this] { guardSlot([this] { btnExcluirClick(); }); });

    auto* caixa = new QVBoxLayout(gbEncerramentos);
    caixa->setContentsMargins(6, 4, 6, 6);
    caixa->setSpacing(2);
    caixa->addWidget(btnExcluir, 0, Qt::AlignLeft);
    caixa->addWidget(grdEncerramentos, 1);
}

QString TF_ProgramacaoOrdemProducaoDetalheEncerrar::TipoEncerramento() const
{
    // Either option is checked at all times, so any state other than Em Elaboração gives "F".
    return rbEmElaboracao->isChecked() ? QStringLiteral("E") : QStringLiteral("F");
}

QDate TF_ProgramacaoOrdemProducaoDetalheEncerrar::DataEncerramento() const
{
    return edtDataEncerramento->date();
}

// Reloads the list first, then presets the date. When no dataset is set, nullptr is passed and
// conexaoDoFormulario decides which connection to use.
void TF_ProgramacaoOrdemProducaoDetalheEncerrar::FormShow()
{
    TF_Single_Form5::FormShow();
    chama(ordem_.reabreEncerramentos);
    korva::db::Connection& sessao =
        korva::framework::conexaoDoFormulario(ordem_.Q_Encerramento ? ordem_.Q_Encerramento->connection() : nullptr);
    // Only the date part of the server's date and time is used, so the preset day follows the
    // server and not the local clock.
    edtDataEncerramento->setDate(korva::module::DataHoraServidor(sessao).date());
}

void TF_ProgramacaoOrdemProducaoDetalheEncerrar::btnEncerrarClick()
{
    // An elaboration closing is confirmed here and inserted with type "E" and the edit's date, and
    // only when the answer is Yes. A finished closing gets no question here, and the bool returned
    // by encerrarReabrirOP is not used.
    if (rbEmElaboracao->isChecked()) {
        const int resposta = Dialogs::current().messageDlg(QStringLiteral("Deseja encerrar a Ordem de Produção?"),
                                                           MsgType::Confirmation,
                                                           korva::module::Yes | korva::module::No);
        if (resposta == korva::module::Yes && ordem_.inserirEncerramentoParcial)
            ordem_.inserirEncerramentoParcial(QStringLiteral("E"), DataEncerramento());
    } else if (ordem_.encerrarReabrirOP) {
        ordem_.encerrarReabrirOP();
    }
    // Also after No or a closing that asked and stopped by itself: the list
    // and the inputs show the order as it now is.
    chama(ordem_.reabreEncerramentos);
    chama(ordem_.atualizaInsumos);
}

void TF_ProgramacaoOrdemProducaoDetalheEncerrar::btnExcluirClick()
{
    const int resposta = Dialogs::current().messageDlg(QStringLiteral("Deseja Excluir o Encerramento?"),
                                                       MsgType::Confirmation, korva::module::Yes | korva::module::No);
    // Only Yes deletes; No or closing the box leaves the list unchanged.
    if (resposta == korva::module::Yes)
        chama(ordem_.excluiEncerramento);
}
