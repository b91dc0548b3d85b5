#pragma once

// What the posting rules of an order's items and raw material share: a
// refusal shown and the post stopped silently, numbers in messages as the
// planners write them, and the rules' own queries opened with their values.
#include "db/dataset.h"
#include "editors/detalhe_item_comum.h"
#include "module/dialogs.h"
#include "module/errors.h"

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace korva::detail::regras {

using editors::item::poe;
using editors::item::valorDe;
using editors::item::vazio;
using editors::item::zeroOuVazio;

[[noreturn]] inline void recusa(const QString& texto, module::MsgType tipo)
{
    module::Dialogs::current().messageDlg(texto, tipo, module::Ok);
    module::abortSilently();
}

[[noreturn]] inline void recusaCaixa(const QString& texto, const QString& titulo,
                                     module::BoxIcon icone = module::BoxIcon::Warning)
{
    module::Dialogs::current().messageBox(texto, titulo, icone, module::Ok);
    module::abortSilently();
}

// Numbers in messages as the planners type them: decimal comma, no grouping.
inline QString numero(double v)
{
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

inline QString comCasas(double v, int casas)
{
    return QString::number(v, 'f', casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

inline void abre(db::Dataset& q, const QString& texto, std::initializer_list<std::pair<const char*, QVariant>> parametros)
{
    q.setSql(texto);
    for (const auto& [p, v] : parametros)
        q.param(QLatin1String(p)) = v;
    q.open();
}

} // namespace korva::detail::regras
