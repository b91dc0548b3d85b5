#include "framework/forms_readonly.h"

#include "framework/forms_toolbar.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace korva::framework {

std::vector<ObjetoSalvo> desativaParaLeitura(QWidget* form, const QStringList& excecoes)
{
    std::vector<ObjetoSalvo> salvos;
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

} // namespace korva::framework
