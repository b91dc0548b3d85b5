// A stand-in for the outside systems that receive the webhooks. It listens on
// 127.0.0.1, appends every request it gets to a file as one JSON line (method,
// path, headers, body as hex so any bytes survive) before answering, and
// answers from a script: a JSON array of answers taken in turn, the last one
// repeated.
//
//   korva-webhook-receiver --script answers.json --records seen.jsonl
//                          --port-file port.txt [--port N]
//                          [--cert cert.pem --key key.pem]
//
// An answer: {"status": 200, "body": "...", "content_type": "application/json",
//             "delay_ms": 0, "cut": false, "echo_headers": false, "headers": {}}
// "headers" is an object of extra headers for the answer (a Location, say);
// "cut" promises the whole body and closes the connection after half of it;
// "echo_headers" appends the request's headers to the body, as careless
// servers do in their error pages. With --port 0 (the default) the system
// picks the port, which is written to --port-file once the socket listens.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using nlohmann::json;

namespace {

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

struct Receiver {
    json answers = json::array();
    std::size_t next = 0;
    std::string recordsPath;
    std::mutex lock;

    json takeAnswer()
    {
        std::lock_guard guard(lock);
        if (answers.empty())
            return json{{"status", 200}, {"body", R"({"status":"OK","message":"recebido"})"}};
        json answer = answers[std::min(next, answers.size() - 1)];
        ++next;
        return answer;
    }

    void record(const httplib::Request& req)
    {
        json headers = json::array();
        for (const auto& [name, value] : req.headers) {
            // cpp-httplib adds these itself; they were never sent.
            if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
                continue;
            headers.push_back(json::array({name, value}));
        }
        json line{{"method", req.method}, {"target", req.target}, {"path", req.path}, {"version", req.version},
                  {"headers", headers}, {"body_hex", hex(req.body)}};
        std::lock_guard guard(lock);
        std::ofstream out(recordsPath, std::ios::app | std::ios::binary);
        out << line.dump(-1, ' ', true, json::error_handler_t::replace) << '\n';
    }

    void answer(const httplib::Request& req, httplib::Response& res)
    {
        record(req);
        json a = takeAnswer();
        if (int delay = a.value("delay_ms", 0); delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        res.status = a.value("status", 200);
        std::string body = a.value("body", std::string());
        if (a.value("echo_headers", false))
            for (const auto& [name, value] : req.headers)
                body += "\n" + name + ": " + value;
        if (a.contains("headers"))
            for (const auto& [name, value] : a["headers"].items())
                res.set_header(name, value.get<std::string>());
        std::string type = a.value("content_type", std::string("application/json"));
        if (a.value("cut", false)) {
            auto whole = std::make_shared<std::string>(body);
            res.set_content_provider(whole->size(), type,
                                     [whole](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset > 0)
                                             return false; // drops the connection short of the length promised
                                         sink.write(whole->data(), whole->size() / 2);
                                         return true;
                                     });
            return;
        }
        res.set_content(body, type);
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::string scriptPath, portFile, cert, key;
    int port = 0;
    Receiver receiver;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string opt = argv[i];
        if (opt == "--script")
            scriptPath = argv[i + 1];
        else if (opt == "--records")
            receiver.recordsPath = argv[i + 1];
        else if (opt == "--port-file")
            portFile = argv[i + 1];
        else if (opt == "--cert")
            cert = argv[i + 1];
        else if (opt == "--key")
            key = argv[i + 1];
        else if (opt == "--port")
            port = std::stoi(argv[i + 1]);
    }
    if (receiver.recordsPath.empty()) {
        std::cerr << "usage: korva-webhook-receiver --records FILE [--script FILE] [--port N] [--port-file FILE]\n";
        return 2;
    }
    if (!scriptPath.empty()) {
        std::ifstream in(scriptPath);
        try {
            json script = json::parse(in);
            receiver.answers = script.is_array() ? script : json::array({script});
        } catch (const std::exception& e) {
            std::cerr << "korva-webhook-receiver: unreadable script " << scriptPath << ": " << e.what() << '\n';
            return 2;
        }
    }

    // With a certificate it speaks TLS, so the module's verification can be
    // shown to refuse a certificate nobody vouches for.
    std::unique_ptr<httplib::Server> servidor;
    if (!cert.empty())
        servidor = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    else
        servidor = std::make_unique<httplib::Server>();
    if (!servidor->is_valid()) {
        std::cerr << "korva-webhook-receiver: unusable certificate or key\n";
        return 2;
    }
    httplib::Server& server = *servidor;
    auto handler = [&receiver](const httplib::Request& req, httplib::Response& res) { receiver.answer(req, res); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Patch(".*", handler);
    server.set_read_timeout(120, 0);
    server.set_write_timeout(120, 0);

    // Bind first so the port file names a socket that already accepts.
    if (port == 0)
        port = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", port))
        port = -1;
    if (port <= 0) {
        std::cerr << "korva-webhook-receiver: cannot listen on 127.0.0.1\n";
        return 1;
    }
    if (!portFile.empty()) {
        std::string tmp = portFile + ".tmp";
        std::ofstream(tmp) << port << '\n';
        std::rename(tmp.c_str(), portFile.c_str());
    }
    std::cout << "listening on 127.0.0.1:" << port << std::endl;
    return server.listen_after_bind() ? 0 : 1;
}
