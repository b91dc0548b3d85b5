/*
 * Turns libpq text-format results into ordered JSON. Each column's type oid picks one of three
 * renderings: text, number or date. linhasJson repeats linhaJson for every row, and numeroJson
 * keeps whole values as JSON integers and the rest as doubles.
 */
#include "integration/linhas_json.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace korva::integration {

namespace {

// Type oids of the catalogue, stable across PostgreSQL versions.
enum class Tipo { Texto, Numero, Data };

// Any oid not listed, bool, json and arrays among them, renders as text.
Tipo tipoDaColuna(Oid oid)
{
    switch (oid) {
    case 20:   // int8
    case 21:   // int2
    case 23:   // int4
    case 26:   // oid
    case 700:  // float4
    case 701:  // float8
    case 1700: // numeric
        return Tipo::Numero;
    case 1082: // date
    case 1114: // timestamp
    case 1184: // timestamptz
        return Tipo::Data;
    default:
        return Tipo::Texto;
    }
}

std::string minusculas(const char* nome)
{
    std::string s = nome;
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// "yyyy-mm-dd hh:nn:ss" from the ISO text of a date or timestamp; fractions
// of a second and the zone are not part of what the outside systems read.
std::string dataHora(const char* texto)
{
    // Keeps at most the first 19 characters, which drops fractions and zone. A bare date of 10
    // characters gets midnight appended.
    std::string s(texto, std::min<std::size_t>(std::strlen(texto), 19));
    if (s.size() == 10)
        s += " 00:00:00";
    return s;
}

} // namespace

nlohmann::ordered_json numeroJson(const char* texto)
{
    std::string s = texto;
    const bool fracao = s.find_first_of(".eE") != std::string::npos;
    // Zeros are stripped only with a point and no exponent. "600.0000" becomes "600" and then the
    // integer 600, while "100" is left untouched.
    if (fracao && s.find_first_of("eE") == std::string::npos) {
        // 600.0000 is the whole number 600.
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    if (s.find_first_of(".eE") == std::string::npos) {
        long long inteiro = 0;
        auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), inteiro);
        // Text that overflows long long, or keeps a fraction such as "12.50", falls through to
        // strtod on the original text, giving 12.5.
        if (erro == std::errc() && fim == s.data() + s.size())
            return inteiro;
    }
    return std::strtod(texto, nullptr);
}

nlohmann::ordered_json linhaJson(const PGresult* resultado, int linha)
{
    nlohmann::ordered_json objeto = nlohmann::ordered_json::object();
    const int colunas = PQnfields(resultado);
    for (int c = 0; c < colunas; ++c) {
        const std::string nome = minusculas(PQfname(resultado, c));
        const bool nulo = PQgetisnull(resultado, linha, c);
        const char* valor = PQgetvalue(resultado, linha, c);
        switch (tipoDaColuna(PQftype(resultado, c))) {
        case Tipo::Texto:
            // A NULL text becomes "" while a NULL number or date becomes null. Two columns whose
            // lower-cased labels coincide leave only the later value, in the earlier member's
            // place.
            objeto[nome] = nulo ? std::string() : std::string(valor);
            break;
        case Tipo::Numero:
            objeto[nome] = nulo ? nlohmann::ordered_json() : numeroJson(valor);
            break;
        case Tipo::Data:
            objeto[nome] = nulo ? nlohmann::ordered_json() : nlohmann::ordered_json(dataHora(valor));
            break;
        }
    }
    return objeto;
}

nlohmann::ordered_json linhasJson(const PGresult* resultado)
{
    nlohmann::ordered_json linhas = nlohmann::ordered_json::array();
    for (int r = 0; r < PQntuples(resultado); ++r)
        linhas.push_back(linhaJson(resultado, r));
    return linhas;
}

} // namespace korva::integration
