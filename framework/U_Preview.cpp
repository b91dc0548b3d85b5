/*
 * Shows a report in a print preview dialog. The dialog has a toolbar for closing, printing and
 * saving a PDF, a paging group, a zoom combo and a status label, plus a context menu with keyboard
 * shortcuts. Execute binds the report, prepares it and runs the dialog through runner_. By default
 * runner_ calls exec, and it also runs every inner dialog and error box. The viewer paints by
 * calling the report's print on its printer whenever asked. The page box steers paging and
 * scrolling through its key filter, and every page change passes through goToPage and
 * previewChanged to refresh the box and status.
 */
#include "framework/U_Preview.h"

#include "framework/report/report.h"
#include "module/janelas.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGraphicsItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace korva::report {
namespace {

// Navigation buttons never take keyboard focus, so clicking them leaves focus in the page box,
// whose keys steer the viewer.
QToolButton* navButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Not auto-default, so Enter in the page box does not press a toolbar button.
QPushButton* toolButton(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setFlat(true);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TF_Preview::TF_Preview(QWidget* parent, Runner runner)
    : QDialog(parent), runner_(std::move(runner)), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("F_Preview"));
    korva::module::lembraJanela(this);
    setWindowTitle(tr("Visualização"));
    // Without a runner, dialogs run modally with exec; a supplied runner decides how every dialog
    // here is run, error boxes included.
    if (!runner_)
        runner_ = [](QDialog& dialog) { return dialog.exec(); };
    onError_ = [this](const QString& text) {
        QMessageBox box(QMessageBox::Critical, tr("Erro"), text, QMessageBox::Ok, this);
        runner_(box);
    };
    // Full page, so the report's coordinates start at the paper's edge rather than at the printer
    // margins.
    printer_->setFullPage(true);
    viewer_ = new QPrintPreviewWidget(printer_.get(), this);
    viewer_->setObjectName(QStringLiteral("ppViewer1"));
    // Nothing is painted until Execute has bound a report.
    connect(viewer_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        if (report_)
            report_->print(*printer);
    });
    connect(viewer_, &QPrintPreviewWidget::previewChanged, this, &TF_Preview::previewChanged);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolbar();
    layout->addWidget(viewer_, 1);
    buildMenu();
}

TF_Preview::~TF_Preview() = default;

void TF_Preview::buildToolbar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Panel1"));
    auto* row = new QHBoxLayout(bar);
    sair_ = toolButton(bar, "B_Sair", tr("&Sair"), tr("Fechar a janela"));
    imprime_ = toolButton(bar, "B_Imprime", tr("&Imprime"), tr("Imprimir o relatório"));
    salvaPdf_ = toolButton(bar, "B_SalvaPDF", tr("Salvar &PDF"), tr("Salvar o relatório em arquivo PDF"));
    connect(sair_, &QPushButton::clicked, this, &TF_Preview::B_SairClick);
    connect(imprime_, &QPushButton::clicked, this, &TF_Preview::B_ImprimeClick);
    connect(salvaPdf_, &QPushButton::clicked, this, &TF_Preview::B_SalvaPDFClick);

    auto* paging = new QGroupBox(tr("Paginação"), bar);
    auto* pagingRow = new QHBoxLayout(paging);
    first_ = navButton(paging, "SpeedButton3", QStyle::SP_MediaSkipBackward, tr("Primeira página"));
    previous_ = navButton(paging, "SpeedButton4", QStyle::SP_MediaSeekBackward, tr("Página anterior"));
    next_ = navButton(paging, "SpeedButton5", QStyle::SP_MediaSeekForward, tr("Próxima página"));
    last_ = navButton(paging, "SpeedButton6", QStyle::SP_MediaSkipForward, tr("Última página"));
    pageBox_ = new QLineEdit(QStringLiteral("1"), paging);
    pageBox_->setObjectName(QStringLiteral("NumEdit1"));
    pageBox_->setToolTip(tr("Ir para a página ..."));
    // Accepts whole numbers from 1 to 999999. The text may still be empty while it is being
    // edited, a case NumEdit1Exit handles.
    pageBox_->setValidator(new QIntValidator(1, 999999, pageBox_));
    pageBox_->setAlignment(Qt::AlignRight);
    pageBox_->setFixedWidth(60);
    // The filter produces pages on the first focus when none exist yet, and routes paging keys to
    // the viewer.
    pageBox_->installEventFilter(this);
    connect(pageBox_, &QLineEdit::editingFinished, this, &TF_Preview::NumEdit1Exit);
    connect(first_, &QToolButton::clicked, this, &TF_Preview::SpeedButton3Click);
    connect(previous_, &QToolButton::clicked, this, &TF_Preview::SpeedButton4Click);
    connect(next_, &QToolButton::clicked, this, &TF_Preview::SpeedButton5Click);
    connect(last_, &QToolButton::clicked, this, &TF_Preview::SpeedButton6Click);
    for (QWidget* w : std::initializer_list<QWidget*>{first_, previous_, pageBox_, next_, last_})
        pagingRow->addWidget(w);

    auto* zoomBox = new QGroupBox(tr("Zoom"), bar);
    auto* zoomRow = new QHBoxLayout(zoomBox);
    zoom_ = new QComboBox(zoomBox);
    zoom_->setObjectName(QStringLiteral("ComboZoom"));
    zoom_->addItems({tr("Largura da Página"), tr("Página Inteira"), tr("Tamanho Normal"), QStringLiteral("10%"),
                     QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"),
                     QStringLiteral("150%")});
    // activated fires only on a user's choice, not on setCurrentIndex, so Execute's reset to index
    // 0 does not reach ZoomChange.
    connect(zoom_, &QComboBox::activated, this, &TF_Preview::ZoomChange);
    zoomRow->addWidget(zoom_);

    status_ = new QLabel(QStringLiteral("..."), bar);
    status_->setObjectName(QStringLiteral("L_Status"));
    for (QWidget* w : std::initializer_list<QWidget*>{sair_, imprime_, salvaPdf_, paging, zoomBox})
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(status_);
    // The bar is added to the dialog's layout before the viewer, so it stands above the viewer.
    layout()->addWidget(bar);
}

void TF_Preview::buildMenu()
{
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    // Each action is also added to the dialog with a window context, so its shortcut works while
    // the menu is closed.
    auto add = [this](const QString& text, const QKeySequence& keys, auto slot) {
        QAction* action = popup_->addAction(text);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, slot);
    };
    add(tr("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { imprime_->click(); });
    add(tr("Ir para página ..."), QKeySequence(Qt::CTRL | Qt::Key_G), [this] {
        pageBox_->setFocus();
        pageBox_->selectAll();
    });
    add(tr("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { zoom_->setFocus(); });
    // Esc clicks Sair, which rejects the dialog.
    add(tr("Sair"), QKeySequence(Qt::Key_Escape), [this] { sair_->click(); });
}

int TF_Preview::Execute(Report& report)
{
    // Executed is cleared here and set again by produce, since report_ is now bound.
    report_ = &report;
    report.invalidate();
    // The preview's printer takes the report's page layout and title before the pages are
    // produced.
    printer_->setPageLayout(report.pageLayout());
    printer_->setDocName(report.title());
    Executed = false;
    produce();
    // Index 0 is Largura da Página, which matches the fitToWidth call below.
    zoom_->setCurrentIndex(0);
    viewer_->fitToWidth();
    goToPage(1);
    setWindowState(windowState() | Qt::WindowMaximized);
    // Returns the runner's result; Sair rejects the dialog.
    return runner_(*this);
}

// All pages exist once the report has been produced; the viewer then holds them.
void TF_Preview::produce()
{
    if (!report_)
        return;
    report_->prepare();
    viewer_->updatePreview();
    Executed = true;
}

int TF_Preview::currentPage() const
{
    return viewer_->currentPage();
}

int TF_Preview::pageCount() const
{
    return viewer_->pageCount();
}

void TF_Preview::goToPage(int page)
{
    // Out-of-range pages are clamped: with 5 pages, 9 goes to 5 and 0 goes to 1. With no pages the
    // viewer is left alone, but the box is still refreshed.
    if (pageCount() > 0)
        viewer_->setCurrentPage(std::clamp(page, 1, pageCount()));
    previewChanged();
}

void TF_Preview::previewChanged()
{
    // The box never shows less than 1. While there are no pages, the status keeps its last text.
    pageBox_->setText(QString::number(std::max(1, currentPage())));
    if (pageCount() > 0)
        status_->setText(tr("Página %1 de %2").arg(currentPage()).arg(pageCount()));
}

void TF_Preview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // If the viewer has no pages yet, the first focus on the page box produces them.
    Executed = viewer_->pageCount() > 0;
}

void TF_Preview::B_SairClick()
{
    reject();
}

// Runs an action and shows the text of any std::exception through onError_; other exceptions pass
// through.
void TF_Preview::guarded(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        onError_(QString::fromStdString(e.what()));
    }
}

void TF_Preview::B_ImprimeClick()
{
    if (!report_)
        return;
    guarded([this] {
        // A separate printer gets the report's layout and title, so the dialog's choices do not
        // change the preview's printer.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(report_->pageLayout());
        printer.setDocName(report_->title());
        QPrintDialog dialog(&printer, this);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        // The page range runs from 1 to the page count, and stays at least 1 even when there are
        // no pages.
        dialog.setMinMax(1, std::max(1, pageCount()));
        if (runner_(dialog) == QDialog::Accepted)
            report_->print(printer);
    });
}

void TF_Preview::B_SalvaPDFClick()
{
    if (!report_)
        return;
    guarded([this] {
        QFileDialog dialog(this, tr("Salvar como PDF"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilters({tr("Arquivo PDF (*.pdf)"), tr("Todos os arquivos (*)")});
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        // The suggested file name is the report title, or Relatório when there is none, with .pdf
        // added.
        dialog.selectFile((report_->title().isEmpty() ? tr("Relatório") : report_->title()) + QStringLiteral(".pdf"));
        // A cancelled dialog, or one with no file selected, saves nothing.
        if (runner_(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        report_->exportPdf(dialog.selectedFiles().constFirst());
    });
}

void TF_Preview::SpeedButton3Click()
{
    goToPage(1);
}

void TF_Preview::SpeedButton4Click()
{
    // On the first page this asks for page 0, which goToPage clamps back to 1. The next button
    // likewise stops at the last page.
    goToPage(currentPage() - 1);
}

void TF_Preview::SpeedButton5Click()
{
    goToPage(currentPage() + 1);
}

void TF_Preview::SpeedButton6Click()
{
    goToPage(pageCount());
}

void TF_Preview::ZoomChange(int index)
{
    // Entries from index 3 on are these percentages: index 3 gives 10% (factor 0.1) and index 8
    // gives 150% (factor 1.5). A higher index changes nothing.
    static const double percent[] = {10, 25, 50, 75, 100, 150};
    // Keeps the combo in step when this is called directly rather than from the combo.
    zoom_->setCurrentIndex(index);
    if (index == 0)
        viewer_->fitToWidth();
    else if (index == 1)
        viewer_->fitInView();
    else if (index == 2)
        viewer_->setZoomFactor(1.0);
    else if (index - 3 < int(std::size(percent)))
        viewer_->setZoomFactor(percent[index - 3] / 100);
    // Focus returns to the page box so that the paging keys work at once.
    pageBox_->setFocus();
}

void TF_Preview::NumEdit1Exit()
{
    bool ok = false;
    const int page = pageBox_->text().toInt(&ok);
    // A non-number, such as an emptied box, just restores the current page number.
    if (ok)
        goToPage(page);
    else
        previewChanged();
}

void TF_Preview::contextMenuEvent(QContextMenuEvent* event)
{
    popup_->popup(event->globalPos());
}

bool TF_Preview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == pageBox_ && event->type() == QEvent::FocusIn && !Executed)
        produce();
    if (watched == pageBox_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A handled key is swallowed, so the line edit never sees it; any other key, digits
        // included, reaches the box.
        if (pageBoxKey(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The page box steers the viewer, as the old preview's did.
bool TF_Preview::pageBoxKey(int key, Qt::KeyboardModifiers modifiers)
{
    // The viewer's inner graphics view, found by type. Without it, the arrow keys do nothing.
    QGraphicsView* view = viewer_->findChild<QGraphicsView*>();
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: NumEdit1Exit(); break;
    case Qt::Key_PageUp: pageUp(); break;
    case Qt::Key_PageDown: pageDown(); break;
    case Qt::Key_Home:
        // Home without Ctrl scrolls by the gap between the current page's top and the view's top,
        // which brings the page's top into view. End does the same with the bottoms, and with Ctrl
        // both jump to the first or last page.
        ctrl ? goToPage(1) : scrollBy(pageRect(currentPage()).top() - visibleRect().top());
        break;
    case Qt::Key_End:
        ctrl ? goToPage(pageCount()) : scrollBy(pageRect(currentPage()).bottom() - visibleRect().bottom());
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (view)
            view->verticalScrollBar()->triggerAction(key == Qt::Key_Up ? QAbstractSlider::SliderSingleStepSub
                                                                       : QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (view)
            view->horizontalScrollBar()->triggerAction(key == Qt::Key_Left ? QAbstractSlider::SliderSingleStepSub
                                                                           : QAbstractSlider::SliderSingleStepAdd);
        break;
    default:
        return false;
    }
    return true;
}

// Paper of a page (from 1) in scene coordinates: the viewer's page items
// stand in a column, each with a border of a 25th of the paper's longer side.
QRectF TF_Preview::pageRect(int page) const
{
    QGraphicsView* view = viewer_->findChild<QGraphicsView*>();
    if (!view || !view->scene())
        return {};
    QList<QGraphicsItem*> items = view->scene()->items();
    // Only top-level items count, since children of page items are dropped. They are then sorted
    // by y, then x, so the list follows page order.
    items.erase(std::remove_if(items.begin(), items.end(), [](QGraphicsItem* i) { return i->parentItem(); }),
                items.end());
    std::sort(items.begin(), items.end(), [](QGraphicsItem* a, QGraphicsItem* b) {
        return a->pos().y() != b->pos().y() ? a->pos().y() < b->pos().y() : a->pos().x() < b->pos().x();
    });
    // A page outside 1 to the number of page items gives a null rect, which pageUp and pageDown
    // treat as nothing to do.
    if (page < 1 || page > items.size())
        return {};
    const QRectF outer = items.at(page - 1)->sceneBoundingRect();
    // The outer rect is the paper plus a border on each side, so the border is a 27th of the outer
    // longer side. For example, paper 250 tall has a border of 10 and an outer height of 270, and
    // 270 / 27 = 10.
    const double border = std::max(outer.width(), outer.height()) / 27;
    return outer.adjusted(border, border, -border, -border);
}

QRectF TF_Preview::visibleRect() const
{
    QGraphicsView* view = viewer_->findChild<QGraphicsView*>();
    // The viewport's area in scene coordinates, or an empty rect when there is no view.
    return view ? view->mapToScene(view->viewport()->rect()).boundingRect() : QRectF();
}

void TF_Preview::scrollBy(double sceneDy)
{
    if (QGraphicsView* view = viewer_->findChild<QGraphicsView*>()) {
        QScrollBar* bar = view->verticalScrollBar();
        // A scene distance becomes scroll-bar units through the vertical scale: 20 scene units at
        // scale 0.5 scroll by 10.
        bar->setValue(bar->value() + qRound(sceneDy * view->transform().m22()));
    }
}

void TF_Preview::pageUp()
{
    QGraphicsView* view = viewer_->findChild<QGraphicsView*>();
    const QRectF page = pageRect(currentPage());
    if (!view || page.isNull())
        return;
    const double scale = view->transform().m22();
    const double above = visibleRect().top() - page.top(); // scene units of the page above the view
    // When more than a pixel of the page lies above the view, this scrolls up by that much, but by
    // at most ten single steps. Example: a single step of 20 at scale 0.5 caps a move at 400 scene
    // units, so 150 above scrolls 150. Otherwise the previous page is shown with its bottom at the
    // view's bottom.
    if (above * scale > 1) {
        scrollBy(-std::min(above, 10.0 * view->verticalScrollBar()->singleStep() / scale));
    } else if (currentPage() > 1) {
        const int target = currentPage() - 1;
        goToPage(target);
        scrollBy(pageRect(target).bottom() - visibleRect().bottom());
    }
}

void TF_Preview::pageDown()
{
    QGraphicsView* view = viewer_->findChild<QGraphicsView*>();
    const QRectF page = pageRect(currentPage());
    if (!view || page.isNull())
        return;
    const double scale = view->transform().m22();
    const double below = page.bottom() - visibleRect().bottom();
    // Mirrors pageUp: it scrolls down within the page, then moves to the next page with its top at
    // the view's top.
    if (below * scale > 1) {
        scrollBy(std::min(below, 10.0 * view->verticalScrollBar()->singleStep() / scale));
    } else if (currentPage() < pageCount()) {
        const int target = currentPage() + 1;
        goToPage(target);
        scrollBy(pageRect(target).top() - visibleRect().top());
    }
}

} // namespace korva::report
