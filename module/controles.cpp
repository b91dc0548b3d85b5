/*
 * Switches a panel's controls between editable and read-only, and reorders a toolbar's visible
 * controls by their "Tag" property. HabilitaControles walks the widget tree depth-first from a
 * container. OrganizaBarraFerramentas looks only at direct children: it moves them inside the
 * bar's box layout, or, without one, sets their pixel positions side by side.
 */
#include "module/controles.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace korva::module {

void HabilitaControles(QWidget* container, bool habilitado)
{
    if (!container)
        return;
    const auto children = container->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        // Descends only into plain containers. Spin boxes, combo boxes, item views and text edits
        // have inner widgets of their own, which are left as those controls set them.
        if (!child->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).isEmpty()
            && !qobject_cast<QAbstractSpinBox*>(child) && !qobject_cast<QComboBox*>(child)
            && !qobject_cast<QAbstractItemView*>(child) && !qobject_cast<QTextEdit*>(child)
            && !qobject_cast<QPlainTextEdit*>(child))
            HabilitaControles(child, habilitado);
        // The inner panel is handled before the child itself, so a group box's contents get their
        // state first and then the group box is switched too.
        if (auto* edit = qobject_cast<QLineEdit*>(child)) {
            edit->setReadOnly(!habilitado);
        } else if (auto* text = qobject_cast<QTextEdit*>(child)) {
            text->setReadOnly(!habilitado);
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(child)) {
            plain->setReadOnly(!habilitado);
        } else if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QAbstractSpinBox*>(child)
                   || qobject_cast<QComboBox*>(child) || qobject_cast<QAbstractItemView*>(child)
                   || qobject_cast<QGroupBox*>(child)) {
            child->setEnabled(habilitado);
        }
    }
}

void OrganizaBarraFerramentas(QWidget* barra)
{
    if (!barra)
        return;
    const auto controles = barra->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    auto* layout = qobject_cast<QBoxLayout*>(barra->layout());
    int esquerda = 0;
    int posicao = 0;
    // Tags are tried from 0 up to one less than the number of children. With three controls, only
    // tags 0, 1 and 2 are placed, each in the next free slot.
    for (int tag = 0; tag < controles.size(); ++tag) {
        QWidget* primeiro = nullptr;
        for (QWidget* c : controles)
            if (c->property("Tag").toInt() == tag) {
                primeiro = c;
                break;
            }
        if (!primeiro || primeiro->isHidden())
            continue;
        if (layout) {
            layout->removeWidget(primeiro);
            layout->insertWidget(posicao++, primeiro);
        } else {
            primeiro->move(esquerda, primeiro->y());
            esquerda += primeiro->width();
        }
    }
}

} // namespace korva::module
