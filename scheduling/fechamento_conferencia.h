// What is checked before an order is finally closed or reopened, before
// anything is written: the line's reopening window, an order already closed,
// production still open, and the day's costs already closed.
#pragma once

#include "db/connection.h"
#include "module/dialogs.h"

#include <QString>

#include <optional>

namespace korva::scheduling {

struct RecusaFechamento {
    QString texto;
    korva::module::MsgType tipo = korva::module::MsgType::Error;
    // The order turned out to be finally closed already: the button is
    // to read "&Reabrir".
    bool jaFechada = false;
};

// The first refusal for closing ("F") or reopening ("R") order idTabelaPcp,
// in the order the planner is told them; nullopt when it may go on. One
// statement, on the server's date.
std::optional<RecusaFechamento> conferenciaFechamento(korva::db::Connection& c, double idTabelaPcp,
                                                      const QString& operacao);

} // namespace korva::scheduling
