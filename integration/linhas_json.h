// Rows of a result as the outside systems read them: one object per row,
// one member per column in column order, named by the column's label in
// lower case.
#pragma once

#include <nlohmann/json.hpp>

#include <libpq-fe.h>

namespace korva::integration {

// Texts become strings (NULL ""), numbers JSON numbers (NULL null; whole
// values without decimals), dates "yyyy-mm-dd hh:nn:ss" (NULL null). The
// result must come in text format with the ISO date style.
nlohmann::ordered_json linhaJson(const PGresult* resultado, int linha);
// Every row, in the result's order.
nlohmann::ordered_json linhasJson(const PGresult* resultado);
// A numeric column's text as a JSON number: 1234567, never 1.234567e6;
// 600.0000 as 600.
nlohmann::ordered_json numeroJson(const char* texto);

} // namespace korva::integration
