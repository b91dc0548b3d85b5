#pragma once

// What the record editors of an order's detail share: empty values, writes
// that leave an unchanged record unmodified, queries opened again with their
// values, the looks of locked fields and the making of their fields.
#include "db/dataset.h"
#include "framework/dataaware.h"
#include "framework/dbcontrols.h"

#include <QApplication>
#include <QPalette>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <initializer_list>
#include <utility>

namespace korva::editors::item {

inline bool vazio(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

inline bool vazio(const db::Field& f)
{
    return f.isNull() || f.asString().trimmed().isEmpty();
}

inline bool zeroOuVazio(const db::Field& f)
{
    return vazio(f) || f.asFloat() == 0;
}

// Sets a field only when the value differs, so that working out what is
// already there leaves the record as it was.
inline void poe(const db::Field& f, const QVariant& valor)
{
    if (framework::sameFieldValue(f.value(), valor))
        return;
    auto campo = f;
    campo.setValue(valor);
}

inline void reabre(db::Dataset& q, db::Connection& c, std::initializer_list<std::pair<QString, QVariant>> params)
{
    q.setConnection(&c);
    q.close();
    for (const auto& [nome, valor] : params)
        q.param(nome) = valor;
    q.open();
}

// A column of the query's current row; null without one.
inline QVariant valorDe(const db::Dataset& q, const char* campo)
{
    const int coluna = q.active() && !q.isEmpty() ? q.fieldIndex(QLatin1String(campo)) : -1;
    return coluna >= 0 ? q.value(q.currentRow(), coluna) : QVariant();
}

// The looks the locks give a field: editable (the window's colour), locked
// by the order (the menu's) or locked by a register (a button's face).
enum class Cor { Janela, Menu, Botao };

inline void pinta(QWidget* w, Cor cor)
{
    const QPalette::ColorRole papel = cor == Cor::Janela ? QPalette::Base
                                      : cor == Cor::Menu ? QPalette::AlternateBase
                                                         : QPalette::Button;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(papel));
    w->setPalette(p);
}

inline void pinta(QWidget* w, bool editavel)
{
    pinta(w, editavel ? Cor::Janela : Cor::Botao);
}

// An edit of a field, named as the screen's component.
inline framework::DBEdit* edita(framework::DataSource* fonte, const char* campo, const char* nome, QWidget* pai,
                                int largura = 0)
{
    auto* e = new framework::DBEdit(fonte, QLatin1String(campo), pai);
    e->setObjectName(QLatin1String(nome));
    if (largura > 0)
        e->setFixedWidth(largura);
    return e;
}

// What a code found, shown beside it: it takes a click, no typing, no Tab.
inline framework::DBEdit* exibe(framework::DataSource* fonte, const char* campo, const char* nome, QWidget* pai,
                                int larguraMinima = 160)
{
    framework::DBEdit* e = edita(fonte, campo, nome, pai);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    e->setMinimumWidth(larguraMinima);
    return e;
}

// A panel whose controls show or hide together.
inline QWidget* painel(const char* nome, QWidget* pai)
{
    auto* p = new QWidget(pai);
    p->setObjectName(QLatin1String(nome));
    return p;
}

} // namespace korva::editors::item
