/*
 * The search form shared by the single search and the multiple selection: a toolbar, a word panel
 * and a read-only grid that PesquisaModel fills from the dialog's PesquisaQuery. abreLista sets
 * the statement, opens the list and shows or hides the word panel. pesquisa turns the chosen
 * column, operator and letter case into a condition, puts it into the statement and reopens; a
 * title click changes the ordering and reopens the same way. The model's reset signals bracket
 * every opening: widths are saved just before, then restored in aposAbrir, which also hides ROWID
 * and makes the first row current.
 */
#include "lookups/pesquisa_dialog.h"

#include "framework/dbgrid.h"
#include "framework/forms_keys.h"
#include "framework/forms_toolbar.h"
#include "module/U_DataModule_Library.h"
#include "module/dialogs.h"
#include "module/errors.h"
#include "module/janelas.h"
#include "module/library.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace korva::lookups {

using module::guardSlot;

namespace {

bool ehRowid(const QString& nome)
{
    // Case-insensitive, so "rowid" or "RowId" is hidden too.
    return nome.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0;
}

// Menu entries show their keys; the keys themselves are the form's (see
// keyPressEvent), since Enter means OK in the form and "Localizar" in the
// word, which two window-wide shortcuts could not tell apart.
QAction* itemMenu(QMenu* menu, const QString& nome, const QString& texto, const QKeySequence& tecla)
{
    QAction* item = menu->addAction(texto);
    item->setObjectName(nome);
    item->setShortcut(tecla);
    item->setShortcutContext(Qt::WidgetShortcut);
    return item;
}

} // namespace

Ampulheta::Ampulheta()
{
    // Qt keeps override cursors on a stack, so nested hourglasses restore in order.
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

Ampulheta::~Ampulheta()
{
    QApplication::restoreOverrideCursor();
}

db::Connection& conexaoSessao()
{
    TDataModule_Library* sessao = module::dataModuleLibrary();
    if (!sessao)
        throw std::logic_error("pesquisa: a biblioteca não foi carregada");
    return sessao->Database1.connection();
}

PesquisaDialog::PesquisaDialog(const QString& nomeLista, PesquisaQuery::Conexao conexao, QWidget* parent)
    : QDialog(parent, module::dialogWindowFlags()), lista_(std::move(conexao), nomeLista)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    resize(620, 420);
    module::lembraJanela(this);
    criaBarra();
    criaPainel();
    DBGrid1 = new framework::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DataSource1 = new PesquisaModel(&lista_, this);
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    DBGrid1->setModel(DataSource1);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    connect(DBGrid1, &framework::DBGrid::titleClicked, this, [this](int column) { DBGrid1TitleClick(column); });
    // A double-click accepts with whatever row the grid stands on.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, &PesquisaDialog::B_OKClick);
    // Widths are read before the reset, while the old columns still exist. Example: a 3-column
    // list sorted by a title saves 3 widths and gets them back; a new statement with 5 columns
    // skips the restore in aposAbrir.
    connect(DataSource1, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        larguras_.clear();
        for (int c = 0; c < DataSource1->columnCount(); ++c)
            larguras_.push_back(DBGrid1->columnWidth(c));
    });
    connect(DataSource1, &QAbstractItemModel::modelReset, this, &PesquisaDialog::aposAbrir);
    // criaMenus uses Word_Search from criaPainel, and montaLayout needs Panel1 and DBGrid1, so
    // these two calls come last.
    criaMenus();
    montaLayout();
}

PesquisaDialog::~PesquisaDialog()
{
    // close() can throw once the session is gone; a destructor must not let that out.
    try {
        lista_.close();
    } catch (...) {
        // Going away with the host's session; nothing is left to end.
    }
}

void PesquisaDialog::criaBarra()
{
    const framework::BarraFerramentas barra = framework::criaBarraFerramentas(this);
    ToolBar1 = barra.ToolBar1;
    B_OK = framework::criaBotao(ToolBar1, QStringLiteral("B_OK"), 0);
    B_OK->setText(QStringLiteral("&OK"));
    B_Cancela = framework::criaBotao(ToolBar1, QStringLiteral("B_Cancela"), 1);
    B_Cancela->setText(QStringLiteral("&Cancela"));
    B_Localizar = framework::criaBotao(ToolBar1, QStringLiteral("B_Localizar"), 2);
    B_Localizar->setText(QStringLiteral("&Localizar"));
    B_Localizar->setToolTip(QStringLiteral("Localiza um registro"));
    // Enabled only while the word has text, through the textChanged connection below.
    B_Localizar->setEnabled(false);
    B_Tabela = framework::criaBotao(ToolBar1, QStringLiteral("B_Tabela"), 3);
    B_Tabela->setText(QStringLiteral("&Tabela"));
    B_Tabela->hide();
    connect(B_OK, &QToolButton::clicked, this, &PesquisaDialog::B_OKClick);
    connect(B_Cancela, &QToolButton::clicked, this, &PesquisaDialog::B_CancelaClick);
    connect(B_Localizar, &QToolButton::clicked, this, &PesquisaDialog::B_LocalizarClick);
}

void PesquisaDialog::criaPainel()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    // The filter lets Enter in the word run the search (Localizar2) before the dialog's
    // keyPressEvent can read it as OK.
    Word_Search->installEventFilter(this);
    connect(Word_Search, &QLineEdit::textChanged, this, [this](const QString& text) {
        B_Localizar->setEnabled(!text.isEmpty());
    });
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Column labels run long ("Data Programação"); the list widens to them.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox1->setMinimumContentsLength(12);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The operator's position in this list is what condicaoPalavra receives, and abreLista sets it
    // from a 1-based defaultOperator.
    ComboBox2->addItems(operadores());
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // With no other button checked, caixa() reads upper case.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

    auto* grade = new QGridLayout(Panel1);
    grade->setContentsMargins(6, 6, 6, 4);
    grade->addWidget(Word_Search, 0, 0, 1, 3);
    grade->addWidget(ComboBox1, 0, 3);
    grade->addWidget(ComboBox2, 0, 4);
    grade->addWidget(RadioMaiuscula, 1, 0);
    grade->addWidget(RadioMinuscula, 1, 1);
    grade->addWidget(RadioIdentico, 1, 2);
    grade->setColumnStretch(2, 1);
}

void PesquisaDialog::criaMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Localizar1 = itemMenu(PopupMenu1, QStringLiteral("Localizar1"), QStringLiteral("&Localizar"), Qt::Key_F3);
    OK1 = itemMenu(PopupMenu1, QStringLiteral("OK1"), QStringLiteral("OK"), Qt::Key_Return);
    Cancela1 = itemMenu(PopupMenu1, QStringLiteral("Cancela1"), QStringLiteral("Cancela"), Qt::Key_Escape);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar2 = itemMenu(PopupMenu2, QStringLiteral("Localizar2"), QStringLiteral("Localizar"), Qt::Key_Return);
    connect(Localizar1, &QAction::triggered, this, &PesquisaDialog::B_LocalizarClick);
    connect(OK1, &QAction::triggered, this, &PesquisaDialog::B_OKClick);
    connect(Cancela1, &QAction::triggered, this, &PesquisaDialog::B_CancelaClick);
    connect(Localizar2, &QAction::triggered, this, &PesquisaDialog::Localizar2Click);
    // The custom menu stands in for the line edit's standard context menu.
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this, [this](const QPoint& ponto) {
        PopupMenu2->popup(Word_Search->mapToGlobal(ponto));
    });
}

void PesquisaDialog::montaLayout()
{
    // The toolbar builder laid out the form: toolbar above, client area below.
    auto* area = findChild<QWidget*>(QStringLiteral("clientArea"), Qt::FindDirectChildrenOnly);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);
}

void PesquisaDialog::abreLista(const QString& consulta, int defaultField, int defaultOperator, bool buscaPalavra,
                               const QString& orderField, const db::Params& params)
{
    // Closing first ends any cursor still reading the previous search before the statement is
    // replaced.
    lista_.close();
    lista_.sql() = textoPesquisa(consulta, orderField);
    lista_.params() = params;
    lista_.open();
    // Widths are fitted to the rows of the first batch, after aposAbrir ran, so a new search
    // starts from fitted widths rather than restored ones.
    ajustaLarguras();
    buscaPalavra_ = buscaPalavra;
    // One dialog serves every search: a word left from the last one would
    // stand over a list it did not filter.
    Word_Search->clear();
    // Without the word search, F3 also does nothing, because keyPressEvent triggers Localizar1
    // only while it is enabled.
    Panel1->setVisible(buscaPalavra);
    B_Localizar->setVisible(buscaPalavra);
    Localizar1->setEnabled(buscaPalavra);
    if (buscaPalavra) {
        preencheColunas(defaultField);
        // defaultOperator counts from 1: the usual 3 selects index 2.
        ComboBox2->setCurrentIndex(defaultOperator - 1);
    }
}

// The field names in order, the default one chosen before a ROWID leaves
// the list, as the enterprise system did it.
void PesquisaDialog::preencheColunas(int defaultField)
{
    ComboBox1->clear();
    // Each item keeps the query's column index as data, so removing ROWID entries leaves the
    // remaining data correct although their positions shift.
    for (int c = 0; c < lista_.fieldCount(); ++c)
        ComboBox1->addItem(lista_.fieldName(c), c);
    // defaultField counts from 1 over all columns, ROWID included. Example: ROWID, CODIGO, NOME
    // with default 2 selects CODIGO at index 1; removing ROWID moves it to index 0 and it stays
    // current.
    ComboBox1->setCurrentIndex(defaultField - 1);
    for (int i = ComboBox1->count() - 1; i >= 0; --i)
        if (ehRowid(ComboBox1->itemText(i)))
            ComboBox1->removeItem(i);
}

bool PesquisaDialog::executa()
{
    // Accepted comes only from accept(): OK, Enter, a double-click or a search that found one row.
    return module::Dialogs::current().execModal(*this) == QDialog::Accepted;
}

int PesquisaDialog::linhaAtual() const
{
    const QModelIndex atual = DBGrid1->currentIndex();
    if (atual.isValid())
        return atual.row();
    // With no current cell, the first row is taken when the list has any.
    return DataSource1->rowCount() > 0 ? 0 : -1;
}

QVariant PesquisaDialog::valor(int linha, int coluna) const
{
    // coluna counts from 1, so column 1 reads query column 0; a row beyond those read so far gives
    // null.
    if (linha < 0 || linha >= lista_.recordCount() || coluna < 1 || coluna > lista_.fieldCount())
        return {};
    return lista_.value(linha, coluna - 1);
}

Caixa PesquisaDialog::caixa() const
{
    if (RadioMinuscula->isChecked())
        return Caixa::Minusculas;
    return RadioIdentico->isChecked() ? Caixa::Identico : Caixa::Maiusculas;
}

void PesquisaDialog::pesquisa()
{
    // The data is the query's column index stored by preencheColunas, not the combo position.
    const int coluna = ComboBox1->currentData().toInt();
    // An empty combo has index -1 and no data, which toInt turns into 0, hence the separate index
    // check.
    if (ComboBox1->currentIndex() < 0 || coluna >= lista_.fieldCount())
        return;
    const ColunaPesquisa pesquisada{lista_.fieldName(coluna), lista_.fieldType(coluna)};
    const QChar pontoDecimal = QLocale().decimalPoint().at(0);
    const QString condicao = condicaoPalavra(pesquisada, ComboBox2->currentIndex(), caixa(), pontoDecimal);
    // The hook runs before the word and the statement change, while the list still holds the
    // previous search.
    antesDaPesquisa();
    // The word goes in trimmed, as the value of the parametroPalavra parameter, not as part of the
    // statement text.
    lista_.params()[QLatin1String(parametroPalavra)] = Word_Search->text().trimmed();
    trocaCondicao(lista_.sql(), condicao);
    reabre();
    // Only a fully read list of one row closes the dialog; while rows are still loading the user
    // chooses.
    if (lista_.recordCount() == 1 && !lista_.loading()) {
        linhaUnica();
        accept();
    }
}

void PesquisaDialog::reabre()
{
    // The hourglass ends when open returns or throws.
    Ampulheta ampulheta;
    lista_.open();
}

// After every opening, also a failed one: no ROWID column, the first row
// current, the widths the user gave the columns.
void PesquisaDialog::aposAbrir()
{
    const int colunas = DataSource1->columnCount();
    for (int c = 0; c < colunas; ++c) {
        // Saved widths are reapplied only when the column count did not change.
        if (int(larguras_.size()) == colunas)
            DBGrid1->setColumnWidth(c, larguras_[size_t(c)]);
        DBGrid1->setColumnHidden(c, ehRowid(lista_.fieldName(c)));
    }
    if (DataSource1->rowCount() == 0 || !DBGrid1->selectionModel())
        return;
    int coluna = 0;
    // The first visible column, never past the last: with ROWID as column 0 the current cell goes
    // to column 1; a single hidden column still gives 0.
    while (coluna < colunas - 1 && DBGrid1->isColumnHidden(coluna))
        ++coluna;
    // When the override says no, the current row moves without touching the selection.
    const auto comando = selecionaLinhaAtual() ? QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows
                                               : QItemSelectionModel::NoUpdate;
    DBGrid1->selectionModel()->setCurrentIndex(DataSource1->index(0, coluna), comando);
    DBGrid1->scrollToTop();
}

void PesquisaDialog::ajustaLarguras()
{
    DBGrid1->resizeColumnsToContents();
    // Fitted width plus 8, kept between 48 and 320: content 20 gives 48, 100 gives 108, 400 gives
    // 320.
    for (int c = 0; c < DataSource1->columnCount(); ++c)
        DBGrid1->setColumnWidth(c, qBound(48, DBGrid1->columnWidth(c) + 8, 320));
}

void PesquisaDialog::B_LocalizarClick()
{
    guardSlot([this] { pesquisa(); });
}

void PesquisaDialog::Localizar2Click()
{
    guardSlot([this] {
        pesquisa();
        // A search that found one row has already accepted and hidden the dialog, so focus moves
        // to the grid only while it is still shown.
        if (isVisible())
            DBGrid1->setFocus();
    });
}

void PesquisaDialog::B_OKClick()
{
    guardSlot([this] { accept(); });
}

void PesquisaDialog::B_CancelaClick()
{
    guardSlot([this] { reject(); });
}

void PesquisaDialog::DBGrid1TitleClick(int column)
{
    guardSlot([this, column] {
        // The grid's columns match the query's one to one, so the title index names the query's
        // field.
        if (column < 0 || column >= lista_.fieldCount())
            return;
        trocaOrdem(lista_.sql(), lista_.fieldName(column));
        reabre();
    });
}

void PesquisaDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base showEvent so focus lands on a shown widget.
    if (buscaPalavra_) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void PesquisaDialog::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is ignored so F3 and Escape from any keyboard count as plain keys.
    const bool semModificador = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (event->key() == Qt::Key_F3 && semModificador) {
        if (Localizar1->isEnabled())
            Localizar1->trigger();
    } else if (framework::ehEnter(*event)) {
        OK1->trigger();
    } else if (event->key() == Qt::Key_Escape && semModificador) {
        Cancela1->trigger();
    } else {
        QDialog::keyPressEvent(event);
        return;
    }
    // Handled keys are accepted so they do not reach the parent widget.
    event->accept();
}

bool PesquisaDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Word_Search && event->type() == QEvent::KeyPress
        && framework::ehEnter(*static_cast<QKeyEvent*>(event))) {
        // Enter in the word is consumed here, so it never reaches keyPressEvent as OK.
        Localizar2->trigger();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void PesquisaDialog::contextMenuEvent(QContextMenuEvent* event)
{
    // The word has its own menu (PopupMenu2); right-clicks elsewhere get this one.
    PopupMenu1->popup(event->globalPos());
}

} // namespace korva::lookups
