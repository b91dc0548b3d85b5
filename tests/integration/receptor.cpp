/*
 * Runs the webhook receiver named by KORVA_WEBHOOK_RECEIVER as a child process and talks to it
 * through files in a temporary directory. The constructor writes the scripted answers, makes a
 * certificate with openssl when TLS is asked, starts the process and waits for it to write its
 * port. pedidos() then parses the records the receiver appends, one JSON object per line. The
 * destructor kills the process. PedidoRecebido answers header queries without regard to case, and
 * portaFechada finds a loopback port that nothing listens on.
 */
#include "tests/integration/receptor.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

std::string minusculas(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Reads the hex digits two at a time: "4142" gives "AB", and a lone trailing digit is dropped, so
// "414" gives "A".
std::string deHex(const std::string& hex)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

} // namespace

std::string PedidoRecebido::cabecalho(const std::string& nome) const
{
    // Both names are lowered on every comparison; with repeated headers the first one wins.
    for (const auto& [n, v] : cabecalhos)
        if (minusculas(n) == minusculas(nome))
            return v;
    return {};
}

int PedidoRecebido::quantos(const std::string& nome) const
{
    // Counts every header of that name, so a test can tell a repeated header from a single one.
    return static_cast<int>(std::count_if(cabecalhos.begin(), cabecalhos.end(),
                                          [&](const auto& c) { return minusculas(c.first) == minusculas(nome); }));
}

Receptor::Receptor(const nlohmann::json& respostas, bool tls)
    : tls_(tls)
{
    const char* programa = std::getenv("KORVA_WEBHOOK_RECEIVER");
    if (!programa)
        throw std::runtime_error("KORVA_WEBHOOK_RECEIVER is not set");
    // Written before the process starts, because the receiver is pointed at this file by --script.
    std::ofstream(pasta_.filePath("script.json").toStdString()) << respostas.dump();
    const QString portFile = pasta_.filePath("port");
    QStringList argumentos{"--script", pasta_.filePath("script.json"), "--records", pasta_.filePath("seen.jsonl"),
                           "--port-file", portFile};
    if (tls) {
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                  "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                  pasta_.filePath("key.pem"), "-out", pasta_.filePath("cert.pem")});
        // Waits up to 30 seconds; a failure throws before the receiver is started, so it never
        // runs with TLS but no certificate.
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
            throw std::runtime_error("openssl could not make the certificate");
        argumentos << "--cert" << pasta_.filePath("cert.pem") << "--key" << pasta_.filePath("key.pem");
    }
    processo_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processo_.start(QString::fromLocal8Bit(programa), argumentos);
    if (!processo_.waitForStarted(5000))
        throw std::runtime_error("the receiver did not start");
    // Polls up to 500 times with a 10 ms sleep after each failed open, about five seconds. If the
    // file opens while still empty, toInt gives 0 and the loop reads it again at once.
    for (int i = 0; i < 500 && porta_ == 0; ++i) {
        QFile f(portFile);
        if (f.open(QIODevice::ReadOnly))
            porta_ = f.readAll().trimmed().toInt();
        else
            QThread::msleep(10);
    }
    if (porta_ == 0)
        throw std::runtime_error("the receiver did not listen");
}

Receptor::~Receptor()
{
    // Members are destroyed after this body in reverse order, so the process is gone before pasta_
    // removes its files.
    processo_.kill();
    processo_.waitForFinished(5000);
}

std::string Receptor::base() const
{
    return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(porta_);
}

std::string Receptor::certificado() const
{
    return pasta_.filePath("cert.pem").toStdString();
}

std::vector<PedidoRecebido> Receptor::pedidos() const
{
    std::vector<PedidoRecebido> out;
    std::ifstream in(pasta_.filePath("seen.jsonl").toStdString());
    std::string linha;
    // Each line is one request; a line that is not JSON makes parse throw out of pedidos().
    while (std::getline(in, linha)) {
        auto j = nlohmann::json::parse(linha);
        PedidoRecebido p;
        p.metodo = j["method"];
        p.alvo = j["target"];
        p.versao = j["version"];
        for (const auto& h : j["headers"])
            p.cabecalhos.emplace_back(h[0], h[1]);
        p.corpo = deHex(j["body_hex"]);
        out.push_back(std::move(p));
    }
    return out;
}

// Binding to port 0, which a{} leaves set, lets the kernel pick a free loopback port. Closing the
// socket leaves that port with no listener, so connecting there is refused unless something else
// takes it in the meantime.
int portaFechada()
{
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}
