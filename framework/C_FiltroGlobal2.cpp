/*
 * Builds and runs the criteria grid of the filter dialog. Q_Criterio holds the criteria as cached
 * rows of a statement that returns nothing. Eight fixed panels show a window of those rows,
 * starting at topo_. mostraCriterios redraws that window whenever the DataSource reports a change
 * or the scroll bar moves. A user's choice or keystroke in a panel goes through escreve, which
 * first makes that panel's row current and then writes the field. An event filter on every panel
 * control makes the touched row current and turns Up/Down in the value boxes into row moves.
 */
#include "framework/C_FiltroGlobal2.h"

#include "framework/dataaware.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/janelas.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva::framework;

namespace {

// Widths of the criterion columns, shared by the captions and the rows.
constexpr int larguraConector = 48, larguraCampo = 190, larguraOperador = 120, larguraValor = 150;
// With layout spacing 0, the eight panels stack to 8 × 28 = 224 pixels inside the grid's margins.
constexpr int alturaPainel = 28;

// Field names used to read and write Q_Criterio's columns, in valorDaLinha, escreve and the insert
// defaults.
const QString CONECTOR = QStringLiteral("CONECTOR"), CAMPO = QStringLiteral("CAMPO"),
              OPERADOR = QStringLiteral("OPERADOR"), VALOR1 = QStringLiteral("VALOR1"),
              VALOR2 = QStringLiteral("VALOR2");

QComboBox* lista(QWidget* pai, const QString& nome, const QStringList& itens, int largura)
{
    auto* combo = new QComboBox(pai);
    combo->setObjectName(nome);
    combo->addItems(itens);
    // Index -1 leaves the box blank until mostraPainel selects the row's value.
    combo->setCurrentIndex(-1);
    combo->setFixedWidth(largura);
    return combo;
}

QLineEdit* valor(QWidget* pai, const QString& nome)
{
    auto* edit = new QLineEdit(pai);
    edit->setObjectName(nome);
    // Forty characters, the width that Q_Criterio's statement gives valor1 and valor2.
    edit->setMaxLength(40);
    edit->setFixedWidth(larguraValor);
    return edit;
}

} // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(korva::db::Connection& conexao, QWidget* parent)
    : QDialog(parent, korva::module::dialogWindowFlags() | Qt::MSWindowsFixedSizeDialogHint),
      Q_Criterio(&conexao, QStringLiteral("Q_Criterio")), QryTeste(&conexao, QStringLiteral("QryTeste")),
      conexao_(conexao)
{
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    korva::module::lembraJanela(this);
    setWindowTitle(QStringLiteral("Filtro"));
    // The criteria never reach the database: the statements only comment.
    Q_Criterio.setSql(QStringLiteral(
        "select cast(null as varchar(2)) conector, cast(null as varchar(30)) campo,"
        " cast(null as varchar(15)) operador, cast(null as varchar(40)) valor1,"
        " cast(null as varchar(40)) valor2 where 1 = 0"));
    Upd_Criterio = {QStringLiteral("/* alteração local */"), QStringLiteral("/* inclusão local */"),
                    QStringLiteral("/* exclusão local */")};
    Q_Criterio.setCachedUpdates(true);
    Q_Criterio.setUpdateObject(&Upd_Criterio);
    // Each row the dataset inserts gets its defaults from Q_CriterioAfterInsert.
    Q_Criterio.events.afterInsert = [this](korva::db::Dataset&) { Q_CriterioAfterInsert(); };
    DS_Criterio = new DataSource(&Q_Criterio, this);
    // All three signals redraw the whole window of panels, not only the changed row.
    connect(DS_Criterio, &DataSource::dataChanged, this, [this] { mostraCriterios(); });
    connect(DS_Criterio, &DataSource::rowInserted, this, [this] { mostraCriterios(); });
    connect(DS_Criterio, &DataSource::rowRemoved, this, [this] { mostraCriterios(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(criaCabecalho());
    auto* meio = new QHBoxLayout;
    meio->setSpacing(0);
    auto* grade = new QFrame(this);
    grade->setObjectName(QStringLiteral("DBCtrlGrid1"));
    grade->setFrameShape(QFrame::StyledPanel);
    DBCtrlGrid1 = grade;
    criaPaineis(DBCtrlGrid1);
    barraCriterios = new QScrollBar(Qt::Vertical, this);
    barraCriterios->setRange(0, 0);
    // mostraCriterios calls setValue on this bar, which fires this lambda again inside it. The
    // mostrando_ flag makes that inner call return at once.
    connect(barraCriterios, &QScrollBar::valueChanged, this, [this](int topo) {
        topo_ = topo;
        mostraCriterios();
    });
    meio->addWidget(DBCtrlGrid1);
    meio->addWidget(barraCriterios);
    layout->addLayout(meio);

    layout->addLayout(criaRodape());
    // The dialog takes the size of its layout and cannot be resized, which suits the fixed-size
    // window hint.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The first paint may find Q_Criterio inactive. Then total is 0 and every panel is disabled.
    mostraCriterios();
}

TF_FiltroGlobal2::~TF_FiltroGlobal2()
{
    // The criteria go before the panels that show them; nothing may repaint
    // a dialog half taken apart.
    DS_Criterio->setDataSet(nullptr);
}

QLayout* TF_FiltroGlobal2::criaRodape()
{
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(criaNavegador());
    rodape->addStretch(1);
    B_OK = new QPushButton(QStringLiteral("&OK"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_Cancela = new QPushButton(QStringLiteral("&Cancela"), this);
    B_Cancela->setObjectName(QStringLiteral("B_Cancela"));
    for (QPushButton* botao : {B_OK, B_Cancela}) {
        QFont negrito = botao->font();
        negrito.setBold(true);
        botao->setFont(negrito);
        // Without autoDefault, Enter in a criterion box does not press OK or Cancela.
        botao->setAutoDefault(false);
        botao->setMinimumWidth(90);
        rodape->addWidget(botao);
    }
    connect(B_OK, &QPushButton::clicked, this, [this] { korva::module::guardSlot([this] { B_OKClick(); }); });
    connect(B_Cancela, &QPushButton::clicked, this, [this] { korva::module::guardSlot([this] { B_CancelaClick(); }); });
    return rodape;
}

QWidget* TF_FiltroGlobal2::criaCabecalho()
{
    auto* cabecalho = new QWidget(this);
    auto* layout = new QVBoxLayout(cabecalho);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* titulo1 = new QLabel(QStringLiteral("Critério de Seleção"), cabecalho);
    titulo1->setObjectName(QStringLiteral("Label1"));
    QFont negrito = titulo1->font();
    negrito.setBold(true);
    titulo1->setFont(negrito);
    layout->addWidget(titulo1);
    // The captions stand over their columns; they are placed once the rows
    // have their geometry (showEvent).
    linhaTitulos_ = new QWidget(cabecalho);
    // The caption row is one text line high plus 2 pixels.
    linhaTitulos_->setFixedHeight(QFontMetrics(font()).height() + 2);
    for (const QString& texto : {QStringLiteral("Campo"), QStringLiteral("Operador"), QStringLiteral("Valor")})
        new QLabel(texto, linhaTitulos_);
    layout->addWidget(linhaTitulos_);
    return cabecalho;
}

void TF_FiltroGlobal2::criaPaineis(QWidget* grade)
{
    auto* layout = new QVBoxLayout(grade);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    for (int i = 0; i < LinhasVisiveis; ++i) {
        Painel& p = paineis_[size_t(i)];
        p.frame = new QFrame(grade);
        p.frame->setObjectName(QStringLiteral("Painel%1").arg(i + 1));
        p.frame->setFixedHeight(alturaPainel);
        p.frame->setAutoFillBackground(true);
        auto* linha = new QHBoxLayout(p.frame);
        linha->setContentsMargins(4, 1, 4, 1);
        p.DBComboBox3 = lista(p.frame, QStringLiteral("DBComboBox3"), {QStringLiteral("E"), QStringLiteral("OU")},
                              larguraConector);
        // Items carry the field name as data and may show another text. mostraPainel selects by
        // findData, and ligaPainel writes currentData.
        p.DBComboBox1 = lista(p.frame, QStringLiteral("DBComboBox1"), {}, larguraCampo);
        QFont negrito = p.DBComboBox1->font();
        negrito.setBold(true);
        p.DBComboBox1->setFont(negrito);
        p.DBComboBox2 = lista(p.frame, QStringLiteral("DBComboBox2"), operadoresFiltro(), larguraOperador);
        p.DBEdit1 = valor(p.frame, QStringLiteral("DBEdit1"));
        p.DBEdit2 = valor(p.frame, QStringLiteral("DBEdit2"));
        for (QWidget* w : std::initializer_list<QWidget*>{p.DBComboBox3, p.DBComboBox1, p.DBComboBox2, p.DBEdit1,
                                                          p.DBEdit2}) {
            linha->addWidget(w);
            // Every panel control reports its focus, clicks and keys to eventFilter, which finds
            // the panel from the control's parent frame.
            w->installEventFilter(this);
        }
        layout->addWidget(p.frame);
        ligaPainel(i);
    }
}

void TF_FiltroGlobal2::ligaPainel(int i)
{
    const Painel& p = paineis_[size_t(i)];
    // Wraps a body so that the slot runs it through guardSlot. The body is moved into the returned
    // lambda.
    auto guardado = [this](std::function<void()> corpo) {
        return [corpo = std::move(corpo)] { korva::module::guardSlot(corpo); };
    };
    // activated fires only on a user's choice, not on the setCurrentIndex calls in mostraPainel.
    // Redrawing therefore never writes back into Q_Criterio.
    connect(p.DBComboBox3, &QComboBox::activated, this,
            guardado([this, i] { escreve(i, CONECTOR, paineis_[size_t(i)].DBComboBox3->currentText()); }));
    connect(p.DBComboBox1, &QComboBox::activated, this,
            guardado([this, i] { escreve(i, CAMPO, paineis_[size_t(i)].DBComboBox1->currentData().toString()); }));
    connect(p.DBComboBox2, &QComboBox::activated, this, guardado([this, i] { DBComboBox2Change(i); }));
    // textEdited is likewise not emitted by setText, so redrawing a value box writes nothing.
    connect(p.DBEdit1, &QLineEdit::textEdited, this,
            [this, i](const QString& texto) { korva::module::guardSlot([&] { escreve(i, VALOR1, texto); }); });
    connect(p.DBEdit2, &QLineEdit::textEdited, this,
            [this, i](const QString& texto) { korva::module::guardSlot([&] { escreve(i, VALOR2, texto); }); });
}

QWidget* TF_FiltroGlobal2::criaNavegador()
{
    DBNavigator1 = new QWidget(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    auto* layout = new QHBoxLayout(DBNavigator1);
    layout->setContentsMargins(0, 0, 0, 0);
    nbInsert = new QToolButton(DBNavigator1);
    nbInsert->setObjectName(QStringLiteral("nbInsert"));
    nbInsert->setText(QStringLiteral("+"));
    nbInsert->setToolTip(QStringLiteral("Inserir registro"));
    nbDelete = new QToolButton(DBNavigator1);
    nbDelete->setObjectName(QStringLiteral("nbDelete"));
    nbDelete->setText(QStringLiteral("−"));
    nbDelete->setToolTip(QStringLiteral("Excluir registro"));
    for (QToolButton* b : {nbInsert, nbDelete}) {
        b->setFixedSize(32, 24);
        layout->addWidget(b);
    }
    connect(nbInsert, &QToolButton::clicked, this, [this] {
        korva::module::guardSlot([this] {
            Q_Criterio.insert();
            // The new row's panel index is its row minus topo_. std::max keeps that index at 0 or
            // above.
            paineis_[size_t(std::max(0, Q_Criterio.currentRow() - topo_))].DBComboBox1->setFocus();
        });
    });
    // Deleting a criterion asks nothing.
    connect(nbDelete, &QToolButton::clicked, this, [this] {
        korva::module::guardSlot([this] {
            // An inactive or empty list is left alone, so nothing is removed.
            if (Q_Criterio.active() && (!Q_Criterio.isEmpty()))
                Q_Criterio.remove();
        });
    });
    return DBNavigator1;
}

// ---- criteria on the panels

QString TF_FiltroGlobal2::valorDaLinha(int linha, const QString& campo) const
{
    const int coluna = Q_Criterio.fieldIndex(campo);
    // An unknown field or a row past the end gives an empty text. Panels below the last criterion
    // therefore show blanks.
    if (coluna < 0 || linha < 0 || linha >= Q_Criterio.recordCount())
        return {};
    return Q_Criterio.value(linha, coluna).toString();
}

void TF_FiltroGlobal2::mostraCriterios()
{
    if (mostrando_)
        return;
    mostrando_ = true;
    const auto fim = qScopeGuard([this] { mostrando_ = false; });
    const int total = Q_Criterio.active() ? Q_Criterio.recordCount() : 0;
    const int atual = Q_Criterio.currentRow();
    // The window scrolls just enough to keep the current row visible. With 12 rows, topo_ 0 and
    // current row 9, topo_ becomes 9 − 8 + 1 = 2, within the clamp [0, 4]. Panels then show rows
    // 2–9, with the current row in the last one.
    if (atual >= 0 && atual < topo_)
        topo_ = atual;
    else if (atual >= topo_ + LinhasVisiveis)
        topo_ = atual - LinhasVisiveis + 1;
    topo_ = std::clamp(topo_, 0, std::max(0, total - LinhasVisiveis));
    // The bar covers only the rows that do not fit: 12 rows give the range 0–4, and 8 or fewer
    // give 0–0.
    barraCriterios->setRange(0, std::max(0, total - LinhasVisiveis));
    barraCriterios->setValue(topo_);
    for (int i = 0; i < LinhasVisiveis; ++i)
        mostraPainel(i);
}

void TF_FiltroGlobal2::mostraPainel(int i)
{
    const Painel& p = paineis_[size_t(i)];
    const int linha = topo_ + i;
    const int total = Q_Criterio.active() ? Q_Criterio.recordCount() : 0;
    // An empty list still offers its first row: typing there inserts.
    p.frame->setEnabled(linha < total || (linha == 0 && Q_Criterio.active()));
    auto mostra = [&](QComboBox* combo, const QString& campo) {
        // findText returns -1 when nothing matches, which blanks the box.
        combo->setCurrentIndex(combo->findText(valorDaLinha(linha, campo)));
    };
    mostra(p.DBComboBox3, CONECTOR);
    p.DBComboBox1->setCurrentIndex(p.DBComboBox1->findData(valorDaLinha(linha, CAMPO)));
    mostra(p.DBComboBox2, OPERADOR);
    for (auto [edit, campo] : {std::pair{p.DBEdit1, VALOR1}, std::pair{p.DBEdit2, VALOR2}}) {
        const QString texto = valorDaLinha(linha, campo);
        // Each keystroke writes the field, which redraws the panel. Skipping an unchanged setText
        // keeps the cursor where the user is typing.
        if (edit->text() != texto)
            edit->setText(texto);
    }
    QPalette cores = p.frame->palette();
    // Only a real current row is shaded light yellow. Every other panel gets the dialog's own
    // window colour back.
    const bool corrente = linha == Q_Criterio.currentRow() && linha < total;
    cores.setColor(QPalette::Window, corrente ? QColor(255, 255, 225) : palette().color(QPalette::Window));
    p.frame->setPalette(cores);
    aplicaEstados(i);
}

// What a value box takes follows the operator: nothing for "NULO", an upper
// bound only for "ENTRE". The boxes show it as soon as the row shows.
void TF_FiltroGlobal2::aplicaEstados(int i)
{
    const Painel& p = paineis_[size_t(i)];
    // The operator decides which value boxes accept input. For "ENTRE", both boxes accept input.
    // For "NULO", both are read-only. For any other operator, only the first box accepts input.
    const QString operador = valorDaLinha(topo_ + i, OPERADOR);
    const bool semValor = operador == QLatin1String("NULO");
    p.DBEdit1->setReadOnly(semValor);
    p.DBEdit1->setCursor(semValor ? Qt::ForbiddenCursor : Qt::IBeamCursor);
    const bool entre = operador == QLatin1String("ENTRE");
    p.DBEdit2->setReadOnly(!entre);
    p.DBEdit2->setCursor(entre ? Qt::IBeamCursor : Qt::ForbiddenCursor);
}

// Makes the panel's row the current criterion; on an empty list, a new one.
bool TF_FiltroGlobal2::posiciona(int i)
{
    if (!Q_Criterio.active())
        return false;
    const int linha = topo_ + i;
    // On an empty list, only the first panel may create a row. Every other panel refuses.
    if (Q_Criterio.isEmpty()) {
        if (linha != 0)
            return false;
        Q_Criterio.insert();
        return true;
    }
    if (linha >= Q_Criterio.recordCount())
        return false;
    if (linha != Q_Criterio.currentRow())
        Q_Criterio.setRecNo(linha + 1);
    return true;
}

void TF_FiltroGlobal2::escreve(int i, const QString& campo, const QVariant& valor)
{
    if (!posiciona(i))
        return;
    // Only Browse needs edit(). A row still in Insert state is written as it is.
    if (Q_Criterio.state() == korva::db::DatasetState::Browse)
        Q_Criterio.edit();
    Q_Criterio.fieldByName(campo).setValue(valor);
}

int TF_FiltroGlobal2::painelDe(QObject* controle) const
{
    // Each control is a direct child of its panel's frame, so its parent identifies the panel.
    for (int i = 0; i < LinhasVisiveis; ++i)
        if (controle->parent() == paineis_[size_t(i)].frame)
            return i;
    return -1;
}

bool TF_FiltroGlobal2::eventFilter(QObject* watched, QEvent* event)
{
    const int i = painelDe(watched);
    if (i < 0)
        return QDialog::eventFilter(watched, event);
    const auto tipo = event->type();
    // Only line edits take Up/Down as row moves. Combo boxes keep the arrows for their own items.
    if (tipo == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched)) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        if (tecla == Qt::Key_Down || tecla == Qt::Key_Up) {
            korva::module::guardSlot([&] { mudaLinha(i, tecla == Qt::Key_Down, static_cast<QWidget*>(watched)); });
            return true;
        }
    }
    const bool clique = tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonDblClick;
    if (tipo == QEvent::FocusIn || clique) {
        korva::module::guardSlot([&] {
            // The recordCount check stops a mere focus or click on an empty list's first panel
            // from inserting a row. Only writing a value does that.
            if (topo_ + i < Q_Criterio.recordCount() && topo_ + i != Q_Criterio.currentRow())
                posiciona(i);
            // The first value box refreshes its states on a click only, the second on focus as
            // well.
            if (watched == paineis_[size_t(i)].DBEdit1 && clique)
                DBEdit1Click(i);
            if (watched == paineis_[size_t(i)].DBEdit2)
                DBEdit2Click(i);
        });
    }
    // Focus and mouse events continue to the control after the row is positioned.
    return QDialog::eventFilter(watched, event);
}

// Up and Down in a value box move between the criteria, as in the control
// grid they come from; Down on the last one adds a criterion below it.
void TF_FiltroGlobal2::mudaLinha(int i, bool abaixo, QWidget* controle)
{
    if (!posiciona(i))
        return;
    // With 3 rows and row 2 current, Down appends a fourth row. On row 0, Up calls prior(), which
    // gives no new current row.
    if (!abaixo)
        Q_Criterio.prior();
    else if (Q_Criterio.currentRow() == Q_Criterio.recordCount() - 1)
        Q_Criterio.append();
    else
        Q_Criterio.next();
    const int painel = Q_Criterio.currentRow() - topo_;
    // If the new current row falls outside the panels, focus stays where it is.
    if (painel < 0 || painel >= LinhasVisiveis)
        return;
    const Painel& p = paineis_[size_t(painel)];
    (controle == paineis_[size_t(i)].DBEdit2 ? p.DBEdit2 : p.DBEdit1)->setFocus();
}

// ---- the dialog's events

void TF_FiltroGlobal2::Q_CriterioAfterInsert()
{
    Q_Criterio.fieldByName(CONECTOR).setValue(QStringLiteral("E"));
    Q_Criterio.fieldByName(OPERADOR).setValue(QStringLiteral("IGUAL"));
    // The field keeps a value that is already set and takes CampoDefault only when it is empty.
    if (Q_Criterio.fieldByName(CAMPO).asString().isEmpty())
        Q_Criterio.fieldByName(CAMPO).setValue(CampoDefault);
}

void TF_FiltroGlobal2::DBComboBox2Change(int i)
{
    const QString operador = paineis_[size_t(i)].DBComboBox2->currentText();
    escreve(i, OPERADOR, operador);
    // Still being in Browse means posiciona refused the row, so nothing was written to clear.
    if (Q_Criterio.state() == korva::db::DatasetState::Browse)
        return;
    // Values that the new operator does not use are cleared. "NULO" clears both values, and any
    // operator but "ENTRE" clears the upper bound.
    if (operador == QLatin1String("NULO"))
        Q_Criterio.fieldByName(VALOR1).clear();
    if (operador != QLatin1String("ENTRE"))
        Q_Criterio.fieldByName(VALOR2).clear();
    aplicaEstados(i);
}

void TF_FiltroGlobal2::DBEdit1Click(int i)
{
    aplicaEstados(i);
}

void TF_FiltroGlobal2::DBEdit2Click(int i)
{
    aplicaEstados(i);
}

void TF_FiltroGlobal2::B_OKClick()
{
    // What is being typed reaches its criterion before the dialog closes.
    if (QWidget* ativo = focusWidget())
        ativo->clearFocus();
    done(QDialog::Accepted);
}

void TF_FiltroGlobal2::B_CancelaClick()
{
    // Clearing focus here ends the edit in progress before the dialog closes, as in B_OKClick.
    if (QWidget* ativo = focusWidget())
        ativo->clearFocus();
    done(QDialog::Rejected);
}

void TF_FiltroGlobal2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The captions are the direct children in creation order: Campo, Operador, Valor. They line up
    // over the field box, the operator box and the first value box of the first panel.
    const auto titulos = linhaTitulos_->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    const Painel& p = paineis_[0];
    const QWidget* colunas[] = {p.DBComboBox1, p.DBComboBox2, p.DBEdit1};
    for (int i = 0; i < titulos.size() && i < 3; ++i) {
        // Both positions are mapped to dialog coordinates. Their difference is the caption's x
        // inside linhaTitulos_.
        titulos[i]->move(colunas[i]->mapTo(this, QPoint(0, 0)).x() - linhaTitulos_->mapTo(this, QPoint(0, 0)).x(), 0);
        titulos[i]->adjustSize();
    }
    // The dialog is centred only after the base showEvent, once its size is known.
    if (QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
}
