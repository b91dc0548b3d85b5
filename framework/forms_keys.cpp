#include "framework/forms_keys.h"

#include "framework/forms_toolbar.h"
#include "module/errors.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

namespace korva::framework {

namespace {

constexpr char menuGradeProperty[] = "korva_menuGrade";

// The enabled item of a grid menu bound to the widget or one of its parents
// inside the form whose shortcut is the key.
QAction* itemMenuGrade(QWidget* focado, QWidget* form, const QKeyEvent& tecla)
{
    const QKeySequence sequencia(QKeyCombination(tecla.modifiers() & ~Qt::KeypadModifier, Qt::Key(tecla.key())));
    for (QWidget* w = focado; w && w != form; w = w->parentWidget()) {
        auto* menu = qobject_cast<QMenu*>(w->property(menuGradeProperty).value<QObject*>());
        if (!menu)
            continue;
        for (QAction* item : menu->actions())
            if (item->isEnabled() && item->shortcuts().contains(sequencia))
                return item;
    }
    return nullptr;
}

} // namespace

PreviewTeclas::PreviewTeclas(QWidget* form, Handler aoTeclar)
    : QObject(form), form_(form), aoTeclar_(std::move(aoTeclar))
{
    qApp->installEventFilter(this);
}

PreviewTeclas::~PreviewTeclas()
{
    // Forms may outlive the application object at the very end.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool PreviewTeclas::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    auto* alvo = qobject_cast<QWidget*>(watched);
    if (!alvo || alvo->window() != form_)
        return false;
    // A key climbs from the focused control to its parents; the form looks
    // at it only once, where it starts.
    QWidget* focado = QApplication::focusWidget();
    if (alvo != (focado && focado->window() == form_ ? focado : form_))
        return false;
    auto& tecla = static_cast<QKeyEvent&>(*event);
    if (QAction* item = itemMenuGrade(alvo, form_, tecla)) {
        if (event->type() == QEvent::ShortcutOverride)
            event->accept(); // the grid's menu item, not the form's shortcut
        else
            item->trigger();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    // A key handler is a slot like any other: nothing it throws leaves here.
    bool engolida = false;
    korva::module::guardSlot([&] { engolida = aoTeclar_(tecla); });
    return engolida;
}

bool ehEnter(const QKeyEvent& tecla)
{
    const bool enter = tecla.key() == Qt::Key_Return || tecla.key() == Qt::Key_Enter;
    return enter && !(tecla.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier));
}


QAbstractItemView* gradeDeDados(QWidget* widget)
{
    for (QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (ehGradeDados(w))
            return qobject_cast<QAbstractItemView*>(w);
    return nullptr;
}

bool trataEnter(QKeyEvent& tecla, MantemEnter regra, const std::function<void()>& proximoControle)
{
    if (!ehEnter(tecla))
        return false;
    QWidget* focado = QApplication::focusWidget();
    if (gradeDeDados(focado))
        return false;
    const bool memo = ehMemo(focado);
    const bool visao = qobject_cast<QAbstractItemView*>(focado) != nullptr;
    if ((regra == MantemEnter::GradeMemoOuVisao && (memo || visao)) || (regra == MantemEnter::GradeOuMemo && memo))
        return false;
    proximoControle();
    return true;
}

void associaMenuGrade(QAbstractItemView* grade, QMenu* menu)
{
    grade->setProperty(menuGradeProperty, QVariant::fromValue<QObject*>(menu));
    grade->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grade, &QWidget::customContextMenuRequested, menu, [grade, menu](const QPoint& ponto) {
        menu->popup(grade->viewport()->mapToGlobal(ponto));
    });
}

} // namespace korva::framework
