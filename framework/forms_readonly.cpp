/*
 * Two mechanisms for screens that take no input. desativaParaLeitura records the state of toolbar
 * buttons, menu items and data grids, then switches them all off, and restauraSalvos replays that
 * record, so the same vector must go to both. aparenciaDeDados attaches a filter object, parented
 * to the field, that recolours the palette as the field turns read-only and back.
 */
#include "framework/forms_readonly.h"

#include "framework/forms_toolbar.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

namespace korva::framework {

std::vector<ObjetoSalvo> desativaParaLeitura(QWidget* form, const QStringList& excecoes)
{
    std::vector<ObjetoSalvo> salvos;
    // Names in excecoes are kept out of the record entirely, so those objects are neither disabled
    // nor restored.
    const auto guarda = [&](QObject* o, bool estado) {
        if (!excecoes.contains(o->objectName()))
            salvos.push_back({o, QString::fromLatin1(o->metaObject()->className()), estado});
    };
    // Speed buttons are the toolbar buttons (they carry a "Tag"), not the
    // tool buttons inside other controls.
    for (QToolButton* botao : form->findChildren<QToolButton*>())
        if (botao->property("Tag").isValid())
            guarda(botao, botao->isEnabled());
    for (QMenu* menu : form->findChildren<QMenu*>())
        for (QAction* item : menu->actions())
            if (!item->isSeparator())
                guarda(item, item->isEnabled());
    // A grid records its read-only flag rather than its enabled state, and is made read-only
    // instead of being disabled.
    for (QWidget* w : form->findChildren<QWidget*>())
        if (ehGradeDados(w))
            guarda(w, gradeSomenteLeitura(w));
    // Everything is saved before anything changes: a menu item follows its
    // button, and would otherwise be saved already disabled.
    for (const ObjetoSalvo& s : salvos) {
        if (auto* item = qobject_cast<QAction*>(s.component))
            item->setEnabled(false);
        else if (ehGradeDados(s.component))
            setGradeSomenteLeitura(s.component, true);
        else if (auto* w = qobject_cast<QWidget*>(s.component))
            w->setEnabled(false);
    }
    return salvos;
}

void restauraSalvos(const std::vector<ObjetoSalvo>& salvos)
{
    for (const ObjetoSalvo& s : salvos) {
        // QPointer becomes null when its object is destroyed, so components deleted since the save
        // are skipped rather than dereferenced.
        if (!s.component)
            continue;
        if (auto* item = qobject_cast<QAction*>(s.component))
            item->setEnabled(s.state);
        else if (ehGradeDados(s.component))
            setGradeSomenteLeitura(s.component, s.state);
        else if (auto* w = qobject_cast<QWidget*>(s.component))
            w->setEnabled(s.state);
    }
}


namespace {

bool somenteLeitura(const QWidget* w)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->isReadOnly();
    if (const auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return m->isReadOnly();
    return false;
}

// Disabled, the field reads through its palette's disabled colours, set
// once; read-only it follows through its changes and its first showing (by
// then the screen has set its focus policy, which decides the frame).
class AparenciaDeDados : public QObject {
public:
    explicit AparenciaDeDados(QWidget* campo) : QObject(campo), campo_(campo)
    {
        // Disabled text takes the active colours and the disabled base takes the window colour, so
        // a disabled field reads like a normal one on a neutral background.
        QPalette p = campo->palette();
        for (const auto papel : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            p.setColor(QPalette::Disabled, papel, p.color(QPalette::Active, papel));
        p.setColor(QPalette::Disabled, QPalette::Base, p.color(QPalette::Active, QPalette::Window));
        campo->setPalette(p);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ReadOnlyChange:
        case QEvent::Polish:
            aplica();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void aplica()
    {
        const bool leitura = somenteLeitura(campo_);
        if (leitura != leitura_) {
            leitura_ = leitura;
            QPalette p = campo_->palette();
            if (leitura) {
                // The editable background is saved before being overwritten so that leaving
                // read-only can put it back; fundo_ stays invalid until the first switch, so an
                // editable field never gets a background set here.
                fundo_ = p.color(QPalette::Active, QPalette::Base);
                for (const auto grupo : {QPalette::Active, QPalette::Inactive})
                    p.setColor(grupo, QPalette::Base, p.color(grupo, QPalette::Window));
            } else if (fundo_.isValid()) {
                for (const auto grupo : {QPalette::Active, QPalette::Inactive})
                    p.setColor(grupo, QPalette::Base, fundo_);
            }
            campo_->setPalette(p);
        }
        // Reapplied on every event. A read-only line edit without the Tab bit loses its frame:
        // with Qt::ClickFocus (no TabFocus bit) setFrame(false); with Qt::StrongFocus it keeps
        // one.
        if (auto* e = qobject_cast<QLineEdit*>(campo_))
            e->setFrame(!(leitura && !(e->focusPolicy() & Qt::TabFocus)));
    }

    QWidget* campo_;
    bool leitura_ = false;
    QColor fundo_;
};

} // namespace

void aparenciaDeDados(QWidget* campo)
{
    campo->installEventFilter(new AparenciaDeDados(campo));
}

} // namespace korva::framework
