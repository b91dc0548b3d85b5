/*
 * Posts one JSON document to an outside API through libcurl and turns the answer into what the
 * senders expect: the raw body, "OK", or a raised ErroIntegracao. RequestJson picks the method
 * from the operation letter and lets envia run one blocking exchange into a Troca. It masks every
 * credential in the body or failure text, then sorts the outcome into non-2xx answers (returned),
 * in-pattern answers (returned or judged by their status) and the rest (logged and thrown).
 */
#include "integration/requestjson.h"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>

namespace korva::integration {

namespace {

const char* const kForaDoPadrao = "Atenção Json fora do padrão esperado pelo Trevanox ERP! Campos esperados: status e "
                                  "message, por favor verifique!";
// The enterprise system's HTTP client reported a refused connection with the
// Windows socket error; the log and the planners' notes still read it so.
const char* const kRecusada = "Socket Error # 10061\r\nConnection refused.";

// Strips blanks at both ends only: "  a b \n" gives "a b", and a text of nothing but blanks gives
// an empty one.
std::string trim(const std::string& s)
{
    const char* blanks = " \t\r\n\f\v";
    auto first = s.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

// Standard base64 with "=" padding, used to find the basic-auth value in texts. For "ab" the loop
// never runs (0 + 2 < 2 fails), the two-byte branch runs, and the result is "YWI=".
std::string base64(const std::string& in)
{
    static const char table[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < in.size(); i += 3) {
        unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8 | (unsigned char)in[i + 2];
        out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], table[v & 63]};
    }
    if (i + 1 == in.size()) {
        unsigned v = (unsigned char)in[i] << 16;
        out += {table[v >> 18], table[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        unsigned v = (unsigned char)in[i] << 16 | (unsigned char)in[i + 1] << 8;
        out += {table[v >> 18], table[(v >> 12) & 63], table[(v >> 6) & 63], '='};
    }
    return out;
}

// Each search restarts after the inserted text, so a replacement containing the pattern is not
// replaced again; an empty pattern is skipped because it would match everywhere.
void replaceAll(std::string& text, const std::string& what, const std::string& by)
{
    if (what.empty())
        return;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size()))
        text.replace(at, what.size(), by);
}

std::vector<std::string> segredosDaUrl(const std::string& url)
{
    std::vector<std::string> out;
    auto scheme = url.find("://");
    auto start = scheme == std::string::npos ? 0 : scheme + 3;
    auto hostEnd = url.find_first_of("/?#", start);
    auto at = url.rfind('@', hostEnd == std::string::npos ? url.size() : hostEnd);
    if (at != std::string::npos && at >= start) {
        std::string userinfo = url.substr(start, at - start);
        if (auto colon = userinfo.find(':'); colon != std::string::npos)
            out.push_back(userinfo.substr(colon + 1));
        out.push_back(userinfo);
    }
    if (auto q = url.find('?'); q != std::string::npos) {
        std::string query = url.substr(q + 1, url.find('#', q) - q - 1);
        std::size_t pos = 0;
        while (pos <= query.size()) {
            auto amp = query.find('&', pos);
            std::string pair = query.substr(pos, amp == std::string::npos ? std::string::npos : amp - pos);
            if (auto eq = pair.find('='); eq != std::string::npos && eq + 1 < pair.size())
                out.push_back(pair.substr(eq + 1));
            if (amp == std::string::npos)
                break;
            pos = amp + 1;
        }
    }
    return out;
}

struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// What the transport gave back: an HTTP status and body, or why there was none.
struct Troca {
    bool respondeu = false;
    long status = 0;
    std::string corpo;
    std::string falha;
};

std::size_t acumula(char* data, std::size_t size, std::size_t n, void* out)
{
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

// Runs one blocking exchange. On success it sets respondeu with the HTTP status and body;
// otherwise it fills falha and clears the body. CURLOPT_POSTFIELDS makes the method POST, which
// code 1 turns into PUT and code 3 into DELETE.
Troca envia(const DadosApi& api, int codigo, const std::string& url, const std::string& corpo,
            const LimitesHttp& limites)
{
    static std::once_flag iniciado;
    std::call_once(iniciado, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    Troca troca;
    std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
    if (!curl) {
        troca.falha = "Não foi possível iniciar o cliente HTTP.";
        return troca;
    }
    std::unique_ptr<curl_slist, CurlFree> cabecalhos;
    auto cabecalho = [&](const char* linha) { cabecalhos.reset(curl_slist_append(cabecalhos.release(), linha)); };
    cabecalho("Content-Type: application/json");
    cabecalho("Content-Encoding: UTF-8");
    cabecalho("Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    // libcurl would otherwise wait for "100 Continue" on large documents.
    cabecalho("Expect:");

    // libcurl does not copy the header list, this buffer or the POSTFIELDS body, so they must
    // outlive curl_easy_perform, as these locals and the caller's corpo do.
    char erro[CURL_ERROR_SIZE] = {};
    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cabecalhos.get());
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    // Basic credentials go with the first request: the receivers never challenge.
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
    curl_easy_setopt(c, CURLOPT_USERNAME, api.usuario.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, api.senha.c_str());
    // A redirect is an answer outside 2xx, as it was for the enterprise system;
    // following it would also carry the credentials elsewhere.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!limites.certificadosExtras.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, limites.certificadosExtras.c_str());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limites.conexao.count()));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limites.total.count()));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, acumula);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &troca.corpo);
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, corpo.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(corpo.size()));
    if (codigo == 1)
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "PUT");
    else if (codigo == 3)
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "DELETE");

    CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK) {
        troca.respondeu = true;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &troca.status);
        return troca;
    }
    long osErrno = 0;
    curl_easy_getinfo(c, CURLINFO_OS_ERRNO, &osErrno);
    // Only a refused connection gets the fixed text whose "10061" RequestJson turns into a status;
    // other failures keep libcurl's message, or its generic text when the buffer stayed empty.
    if (rc == CURLE_COULDNT_CONNECT && osErrno == ECONNREFUSED)
        troca.falha = kRecusada;
    else
        troca.falha = trim(erro[0] ? std::string(erro) : std::string(curl_easy_strerror(rc)));
    troca.corpo.clear(); // half an answer is no answer
    return troca;
}

} // namespace

// Only the first character counts: "Insert" gives 0, "Delete" 3, and an empty text or any other
// letter 4.
int RetornaCodigoOperacao(const std::string& operacao)
{
    switch (operacao.empty() ? '\0' : operacao.front()) {
    case 'I': return 0;
    case 'U': return 1;
    case 'G': return 2;
    case 'D': return 3;
    default: return 4;
    }
}

std::string RetornaOperacao(const std::string& operacao)
{
    char letra = operacao.empty() ? '\0' : operacao.front();
    return letra == 'D' ? "delete" : letra == 'I' ? "insert" : "update";
}

std::string RetornaJsonErro(const std::string& mensagem)
{
    nlohmann::ordered_json erro;
    erro["errorCode"] = "404";
    erro["status"] = "Erro";
    erro["message"] = mensagem;
    // Compact output in insertion order; invalid UTF-8 in the message is replaced instead of
    // making dump throw.
    return erro.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

nlohmann::ordered_json RetornaHeadJson(const std::string& ADocumento, const std::string& AOperacao,
                                       const std::string& Aid_integracao)
{
    // Parsed as JSON so the number keeps its digits (1234567, never 1.234567e6).
    auto id = nlohmann::ordered_json::parse(trim(Aid_integracao), nullptr, false);
    // Parsing without exceptions yields a discarded value on bad input, so "12abc" and "" fail
    // here, while any JSON number passes.
    if (!id.is_number())
        throw ErroIntegracao("'" + Aid_integracao + "' is not a valid integer value");
    nlohmann::ordered_json head;
    head["documento"] = ADocumento;
    head["operacao"] = AOperacao;
    head["id_integracao"] = id;
    return head;
}

std::string montaUrl(const std::string& base, const std::string& servico)
{
    std::string url = base;
    if (!url.empty() && url.back() == '/')
        url.pop_back();
    return url + "/" + servico;
}

// URL secrets are always looked for, the password ones only when it is set; empty entries such as
// an empty user-info are skipped by replaceAll.
std::string mascaraSegredos(std::string texto, const DadosApi& api)
{
    std::vector<std::string> segredos = segredosDaUrl(api.url);
    if (!api.senha.empty()) {
        segredos.push_back(base64(api.usuario + ":" + api.senha));
        segredos.push_back(api.senha);
    }
    // Longest first, so a secret inside another leaves no tail behind.
    std::sort(segredos.begin(), segredos.end(), [](auto& a, auto& b) { return a.size() > b.size(); });
    for (const auto& s : segredos)
        replaceAll(texto, s, "***");
    return texto;
}

// With no API or URL, AStatusCode keeps the caller's value. Otherwise it takes any non-zero HTTP
// status, and becomes 10061 or 404 just before the throw.
std::string RequestJson(const std::optional<DadosApi>& api, const std::string& AOperacao, const std::string& AServico,
                        const std::string& Aid_integracao, const nlohmann::ordered_json& AJson, int& AStatusCode,
                        const std::string& AMetodoLog, const std::string& AJsonRetorno, const GravaLog& grava,
                        const LimitesHttp& limites)
{
    const std::string documento = AJson.dump();
    const int codigo = RetornaCodigoOperacao(AOperacao);
    const int codigoLog = RetornaCodigoOperacao(AMetodoLog);
    if (!api || trim(api->url).empty())
        return RetornaJsonErro("URL API não informado.");

    auto registra = [&](int status, const std::string& resposta, std::optional<std::string> mensagem) {
        if (grava)
            grava(TentativaLog{AServico, codigoLog, status, Aid_integracao, documento, resposta, std::move(mensagem)});
    };

    std::string falha;
    std::optional<std::string> respostaGuardada;
    {
        Troca troca;
        if (codigo == 0 || codigo == 1 || codigo == 3)
            troca = envia(*api, codigo, montaUrl(api->url, AServico), documento, limites);
        else
            troca.respondeu = true; // consult and patch send nothing: an empty answer
        troca.corpo = mascaraSegredos(std::move(troca.corpo), *api);

        // Status 0 means no status was read, so only a real status outside 200–299 is returned
        // here without a throw; its log entry has an empty response.
        if (troca.respondeu && troca.status != 0 && (troca.status < 200 || troca.status > 299)) {
            AStatusCode = static_cast<int>(troca.status);
            // A 403 with a blank body becomes an error object, so the caller still has a message.
            std::string resultado = AStatusCode == 403 && trim(troca.corpo).empty()
                                        ? RetornaJsonErro("403 : Permissão negada")
                                        : troca.corpo;
            registra(AStatusCode, std::string(), std::nullopt);
            return resultado;
        }
        if (!troca.respondeu) {
            falha = mascaraSegredos(troca.falha, *api);
        } else {
            if (troca.status != 0)
                AStatusCode = static_cast<int>(troca.status);
            std::string resposta = std::move(troca.corpo);
            if (auto at = resposta.find("\"mensagem\""); at != std::string::npos)
                resposta.replace(at, 10, "\"message\"");
            // A plain substring test: the words may sit anywhere, even inside values.
            if (resposta.find("status") != std::string::npos && resposta.find("message") != std::string::npos) {
                registra(AStatusCode, resposta, std::nullopt);
                if (AJsonRetorno != "N")
                    return resposta;
                auto lido = nlohmann::json::parse(resposta, nullptr, false);
                if (!lido.is_object()) {
                    // Both words but no object: as out of pattern.
                    falha = kForaDoPadrao;
                    respostaGuardada = resposta;
                } else if (!lido.contains("status")) {
                    return resposta;
                } else if (lido["status"] == "OK") {
                    return "OK";
                } else {
                    const auto& m = lido.contains("message") ? lido["message"] : nlohmann::json();
                    // A string message is used as is, a missing or null one gives an empty text,
                    // and any other JSON value its serialized form.
                    falha = m.is_string() ? m.get<std::string>() : m.is_null() ? std::string() : m.dump();
                }
            } else {
                falha = kForaDoPadrao;
                respostaGuardada = resposta;
            }
        }
    }

    // An out-of-pattern answer is kept as the logged result; other failures log an error object
    // built from the text.
    std::string resultado = respostaGuardada ? *respostaGuardada : RetornaJsonErro(falha);
    std::string aparado = trim(falha);
    // Trimmed, kRecusada reads "Socket Error # 10061..." with "10061" at offsets 15 to 19, so a
    // refused connection gives 10061 and any other failure 404.
    AStatusCode = aparado.size() >= 20 && aparado.compare(15, 5, "10061") == 0 ? 10061 : 404;
    registra(AStatusCode, resultado, respostaGuardada ? std::optional<std::string>(falha) : std::nullopt);
    throw ErroIntegracao(falha);
}

} // namespace korva::integration
